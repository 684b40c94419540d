// How a host command body reaches the tools. A tool command hands a recipe
// (its name, a label and the installed dialog factory) to the command
// starter; the starter and the tools' command objects come from the command
// framework, which installs the launcher below once it offers them.
//
// Until a tool's command object is offered, its host command answers failure
// and prints "<English name>: not available yet"; so does every command whose
// body is not offered yet.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/HevKrString.h"
#include "platform/host/document/rhinoSdkCommand.h"

class HevKrUiDlgFactory;

// Starts (or brings forward) the named tool with the label and factory;
// answers false when the tool's command object is not offered.
using ZorToolCommandLauncher = std::function<bool(const std::u16string& name, const HevKrWString& label,
                                                  const std::shared_ptr<HevKrUiDlgFactory>& factory)>;

// Installs the launcher (an empty function removes it).
void SetToolCommandLauncher(ZorToolCommandLauncher launcher);

// The body of a tool command: the label is the text of labelKey in the
// message group. Success when the launcher took the tool (whatever the
// starter then did), else the "not available yet" failure.
CRhinoCommand::result ZorStartToolCommand(const std::u16string& name, const char* messageGroup,
                                          const char* labelKey);

// Prints "<name>: not available yet" and answers failure.
CRhinoCommand::result ZorCommandNotAvailable(const std::u16string& name);
