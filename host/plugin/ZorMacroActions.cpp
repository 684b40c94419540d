#include "host/plugin/ZorMacroActions.h"

#include <utility>

#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/ui/zh_input.h"

namespace {

// What was installed before the plug-in's handler.
zh::ActionHandler& ZorMacroActionsBefore() {
    static zh::ActionHandler before;
    return before;
}

bool& ZorMacroActionsInstalled() {
    static bool installed = false;
    return installed;
}

// A path from a macro line may be long: messages show its start.
std::string ZorMacroActionPathText(const std::string& path) {
    return path.size() > 80 ? path.substr(0, 77) + "..." : path;
}

}  // namespace

bool ZorExecuteUiCommandPath(const std::string& path, std::string& why) {
    const HevKrRefPtr<HevKrUiCommand> command = HevKrUiCommandList::GetInstance().FindCommand(path);
    if (!command || command->IsA(HevKrUiCommandList::StaticTypeDescriptor())) {
        why = "no UI command \"" + ZorMacroActionPathText(path) + "\"";
        return false;
    }
    // A greyed entry takes no click.
    if (!command->IsEnabled()) {
        why = "the UI command \"" + ZorMacroActionPathText(path) + "\" is disabled";
        return false;
    }
    command->Execute();
    return true;
}

void ZorInstallMacroActionHandler() {
    zh::ActionHandler previous = zh::SetActionHandler(&ZorExecuteUiCommandPath);
    // Loaded twice without an unload between, the handler from before the
    // first load stays the one to put back.
    if (!ZorMacroActionsInstalled()) {
        ZorMacroActionsBefore() = std::move(previous);
    }
    ZorMacroActionsInstalled() = true;
}

void ZorRemoveMacroActionHandler() {
    if (!ZorMacroActionsInstalled()) {
        return;
    }
    ZorMacroActionsInstalled() = false;
    zh::SetActionHandler(std::move(ZorMacroActionsBefore()));
    ZorMacroActionsBefore() = nullptr;
}
