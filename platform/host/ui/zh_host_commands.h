// Stand-in internals of the host's own commands (rhinoSdkCommandManager.h
// lists them): what their sources share, and the calls that make the
// commands of each source exist before any plug-in runs.
#pragma once

#include <string>

#include "platform/host/base/opennurbs_point.h"

#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/document/rhinoSdkCommand.h"

class ON_Viewport;

namespace zh {
namespace hostcmd {

class HostCommand : public CRhinoCommand {
public:
    HostCommand(const char16_t* name, const char* id) : CRhinoCommand(name, ON_UuidFromString(id)) {}
};

// The name without the host's marks: '!' (cancel first), '_' (English name),
// '-' (no dialog), '\'' (transparent).
std::string StripMarks(const std::string& token);

// Takes the next argument of the running script, if any; a lone "Enter" is
// no argument.
bool ScriptArgument(std::string& arg);

// Whether the argument (its marks dropped) is the word, ASCII case aside.
bool IsWord(const std::string& arg, const char16_t* word);

// Says on the command line what went wrong, "<command>: <text>", and notes
// it in the input log, as the host's file commands do.
void Refuse(const char* command, const std::string& text);

// The two corners of a rectangle, picked as points (in a macro two "point"
// items, or two "x,y,z" arguments); false when a corner is not given.
bool ViewRectangle(const char16_t* firstPrompt, ON_3dPoint corners[2]);

// Where the viewport shows the point, in screen pixels; false when it
// cannot (a point the projection sends to infinity).
bool ViewScreenPoint(const ON_Viewport& vp, const ON_3dPoint& p, double& x, double& y);

// Empties the clipboard of CopyToClipboard and Cut (tests start from it).
void ClearClipboard();

// The commands of the view, edit and file sources (made once, on first use).
void EnsureViewCommands();
void EnsureEditCommands();
void EnsureObjectCommands();
void EnsureFileCommands();

}  // namespace hostcmd
}  // namespace zh
