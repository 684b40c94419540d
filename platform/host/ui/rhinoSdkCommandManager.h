// Stands in for the host SDK: the command table (CRhinoCommandManager), the
// command line (CRhinoApp::RunScript) and the command window (InCommand,
// GetCommandPrompt, the captured prints).
//
// The table is the list of constructed commands (rhinoSdkCommand.h), the
// host's own commands first: New, Open, Save, SaveAs, Undo, Redo,
// ViewportTabs, SetDisplayMode, Zoom, UndoView, RedoView, SetActiveViewport,
// Exit, CopyToClipboard, Cut, Paste, Import, Export and Print. A command is
// found by its English or local name, without regard to ASCII case.
//
// RunScript reads the script as blank-separated tokens (a double-quoted text
// is one token) and runs them in order. A script that is not well formed (a
// quote inside a token, a quoted text glued to the next one, holding a line
// break or never closed) is refused whole: logged, nothing run, false; so is
// a script in which anything but Enter follows the file name of Open or
// SaveAs. So a file name holding a quote or a line break can never run a
// command of its own.
//
// - "!" cancels the innermost waiting getter (zh_input.h); with none waiting
//   the cancel is dropped;
// - while a getter waits, any other script is refused (logged, false);
// - a token naming a command (after the marks '!', '_', '-', '\'') runs it
//   through zh::App::RunCommand; the tokens after it are the command's first
//   input (its getters take them before any macro item); tokens it leaves
//   run as further commands, except "Enter", which is skipped;
// - "ReadCommandFile <path>" runs a macro file (zh::RunMacroFile);
// - an unknown name prints "Unknown command: <name>" and is skipped;
// - commands nest (a command may run a script) at most 32 deep; deeper ones
//   are refused.
// The host's commands:
//   New                           a new, empty document
//   Open <path> / SaveAs <path>   open or save the document file; without a
//                                 path headless answers cancel
//   Save                          save under the document's path (cancel for
//                                 a document never saved)
//   Undo / Redo                   one undo record each
//   ViewportTabs Hide|Show        the appearance settings' viewport tabs
//   SetDisplayMode Viewport=Active Mode=Wireframe|Shaded|Rendered
//   Zoom Extents                  the active view shows every visible object
//   Zoom Target|Window            a rectangle (two points) fills the view;
//                                 Target moves the camera to look straight
//                                 at its middle, Window keeps the camera
//   Zoom Selected                 the selection's box fills the view, touching
//                                 two opposite edges
//   Zoom In|Out                   magnifies by 2 (by 1/2) about the centre;
//                                 without an option Zoom asks for one
//   UndoView / RedoView           the active view's camera history
//                                 (rhinoSdkView.h), one camera each
//   CopyToClipboard / Cut         the selected objects onto the host's own
//                                 clipboard (Cut deletes them: one undo step)
//   Paste                         copies of the clipboard's objects with new
//                                 ids, selected alone: one undo step
//   Import <path>                 a document file's objects, or a file of a
//                                 type a plug-in reads (zh_file_formats.h),
//                                 added and selected in one undo step; a
//                                 damaged file adds nothing
//   Export <path>                 the selected objects into a document file
//                                 or a file of a type a plug-in writes
//   Print <path>                  the active view as drawn, one A4 landscape
//                                 page of a PDF file (the host program's
//                                 view printer)
// Import, Export and Print take the path from the script, else from the
// file dialog (a macro answers it; headless nobody does: cancel). What
// cannot be done (nothing selected or copied, no history, a folder, a
// missing folder or a read-only file as the target, a file that cannot be
// read) is said on the command line and in the input log, and changes
// nothing: no file half-written, the model as it was.
//   SetActiveViewport <name>      the view of that name becomes the active view
//                                 (an unknown name is logged)
//   Exit                          asks the host to quit (zh::RequestQuit)
// Every RunScript call is kept in the script record, in call order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/document/rhinoSdkCommand.h"

class CRhinoCommandManager {
public:
    // The command with that English or local name; null when none.
    CRhinoCommand* FindCommand(const char16_t* name) const;
    // The names of the table's commands in order (local names when
    // bLocalNames); answers their count.
    int GetCommandNames(ON_ClassArray<ON_wString>& names, bool bLocalNames = false,
                        bool bIncludeTestCommands = true) const;
};

namespace zh {

// Takes a command out of the table for good (FindCommand and the names no
// longer see it): the host does this to the commands of a plug-in that was
// refused or failed to load, since its library stays open.
void WithdrawCommand(const CRhinoCommand* command);
bool IsCommandWithdrawn(const CRhinoCommand* command);

// Runs the named command as the command line does (command events, open
// undo records closed at its end). An unknown name prints "Unknown command:
// <name>" and answers nothing (2).
CRhinoCommand::result RunCommandByName(const char16_t* name);

// Opens the document file at the path (UTF-8) as the Open command does. A
// file that cannot be read or is no document is refused, its reasons
// printed. One that does not read whole (damaged, truncated) leaves the open
// document, its undo steps and its modified flag as they were, and says so
// in a box (title "Open", Yes and No, No the default): the file, what it
// lacks, and whether to open what could be read as a new, unnamed document.
// While a macro runs the box goes to the command history and the standard
// error, and unless the macro answers it "Yes" the macro stops and counts as
// failed. True when a document was opened.
bool OpenDocumentFileAsking(const std::string& path);

// One RunScript call as it was made.
struct ScriptRun {
    unsigned int documentSerial = 0;
    std::u16string script;
    int echoMode = 0;
};
// The RunScript calls since the last clear, oldest first.
const std::vector<ScriptRun>& ScriptRecord();
void ClearScriptRecord();

// The host is asked to quit: the request is counted, then the quit handler
// (zorhost closes its main window; none headless) is called.
void RequestQuit();
int QuitRequestCount();
void ClearQuitRequests();
// An empty function removes the handler.
void SetQuitHandler(std::function<void()> handler);

}  // namespace zh
