// The start of a view controller test: the command registry lives for the
// whole process and keeps a taken name's command, so the commands of a
// controller made by an earlier test would stand in for this test's own.
#pragma once

#include <string>
#include <vector>

#include "interaction/commands/HevKrUiCommand.h"

namespace host_test {

// Removes the view controller's commands from the registry.
inline void ForgetViewControllerCommands() {
    if (HevKrUiCommandList* list = HevKrUiCommandList::GetInstance().FindChildList("ViewController")) {
        std::vector<std::string> names;
        for (const auto& entry : list->GetEntries()) {
            names.push_back(entry.first);
        }
        for (const std::string& name : names) {
            list->RemoveCommand(name);
        }
    }
}

}  // namespace host_test
