// The "action <path>" items of a macro while the plug-in is loaded: the
// plug-in's handler executes the UI command of the path, as a click on its
// entry in the plug-in's menu does. The workbench puts its own handler in
// place while it runs (its action for the path) and this one back when it
// ends.
#pragma once

#include <string>

// Executes the UI command of the full path; false, with the reason in why,
// for a path the registry does not hold, the path of a command group and a
// disabled command, when nothing is executed.
bool ZorExecuteUiCommandPath(const std::string& path, std::string& why);

// Installs ZorExecuteUiCommandPath as the host's action handler at load,
// keeping the handler it replaces; the removal at unload puts that one back.
void ZorInstallMacroActionHandler();
void ZorRemoveMacroActionHandler();
