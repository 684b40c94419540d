/*
 * Passes a tool command's name, translated label and current dialog factory to one process-wide
 * launcher, and turns its answer into a command result.
 */
#include "host/plugin/ZorToolCommandStart.h"

#include "host/plugin/ZorBaseCommand.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"

namespace {
ZorToolCommandLauncher& LauncherCell() {
    static ZorToolCommandLauncher launcher;
    return launcher;
}
}  // namespace

void SetToolCommandLauncher(ZorToolCommandLauncher launcher) { LauncherCell() = std::move(launcher); }

CRhinoCommand::result ZorStartToolCommand(const std::u16string& name, const char* messageGroup,
                                          const char* labelKey) {
    const ZorToolCommandLauncher& launcher = LauncherCell();
    // Calling an empty std::function would throw, so a missing launcher ends here, before the
    // label is looked up.
    if (!launcher) {
        return ZorCommandNotAvailable(name);
    }
    // Fetched on each start, so a factory installed later reaches the next tool started.
    const std::shared_ptr<HevKrUiDlgFactory> factory = GetCommandDialogFactory();
    HevKrWString label;
    GetNlsText(messageGroup, labelKey, label);
    if (!launcher(name, label, factory)) {
        return ZorCommandNotAvailable(name);
    }
    return CRhinoCommand::success;
}

CRhinoCommand::result ZorCommandNotAvailable(const std::u16string& name) {
    RhinoApp().Print(u"%s: not available yet\n", name.c_str());
    return CRhinoCommand::failure;
}
