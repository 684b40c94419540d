// The program commands: "Help" opens the help window on the page it shows,
// "About" runs the UI command "help/aboutOrvane", "GenerateToolbars" writes
// a host tool-bar file holding every plug-in command, and "StartCommand"
// runs a UI command of the registry by the full path typed at its prompt.
// "Options" is a tool command; with "Help" and "GenerateToolbars" it is
// also a UI command: "program/options", "help/orvaneHelpWindow" and
// "rhino/generateToolbars".
#pragma once

#include <string>

#include "platform/host/document/rhinoSdkCommand.h"

// Installs the bodies of "Help", "About", "GenerateToolbars" and
// "StartCommand" and registers the three UI commands (a path that is taken
// keeps its command).
void ZorInstallProgramCommands();

// What "StartCommand" does with the text read at its prompt: blanks at both
// ends removed, the rest looked up as a full UI command path and executed.
// Failure, with a message on the command line, for an empty text, a path
// the registry does not hold and the path of a command group.
CRhinoCommand::result ZorStartUiCommand(const std::u16string& typed);

// The help window on the page it shows, raised and activated; false when no
// help window service is installed (the command line says so).
bool ZorShowHelpWindow();

// The host tool-bar file of the plug-in's command categories, written where
// the file dialog says; failure (cancel for a cancelled dialog) with a
// message when it cannot be written.
CRhinoCommand::result ZorGenerateToolbars();
