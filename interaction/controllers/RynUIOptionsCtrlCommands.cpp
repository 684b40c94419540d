// The commands the keyboard and radial-menu pages offer, the drag switch of
// the workbench's command actions while one of those pages is shown, and
// the keyboard page's dependence on the full-window workbench.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrUiController.h"
#include "interaction/controllers/RynUIOptionsCtrl.h"
#include "interaction/controllers/RynUIOptionsCtrlSupport.h"
#include "model/parameters/HevKrParUI.h"

namespace {

bool OptIsOffered(const HevKrRefPtr<HevKrUiCommand>& command) {
    return command && !command->IsHidden() && command->IsExecutable();
}

}  // namespace

void RynUIOptionsCtrl::FillCommandLists(HevKrParValue* nameList, HevKrParValue* idList) {
    HevKrUiCommandList& registry = HevKrUiCommandList::GetInstance();
    const HevKrUiCommandList* view = registry.FindChildList("ViewController");
    if (view == nullptr) {
        return;
    }
    // (caption, path)
    std::vector<std::pair<std::string, std::string>> offered;
    for (const auto& entry : view->GetEntries()) {
        if (OptIsOffered(entry.second)) {
            offered.emplace_back(entry.second->GetCaption(), entry.second->GetPath());
        }
    }
    for (const char* path : {"zorCmd/repeatLastCommand", "view/mode/ToggleViewMode"}) {
        const HevKrRefPtr<HevKrUiCommand> command = registry.FindCommand(path);
        if (OptIsOffered(command)) {
            offered.emplace_back(command->GetCaption(), command->GetPath());
        }
    }
    std::stable_sort(offered.begin(), offered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> captions;
    std::vector<std::string> paths;
    for (const auto& pair : offered) {
        captions.push_back(pair.first);
        paths.push_back(pair.second);
    }
    if (nameList != nullptr) {
        nameList->SetStdStrings(captions);
    }
    if (idList != nullptr) {
        idList->SetStdStrings(paths);
    }
}

void RynUIOptionsCtrl::OnOptionsCategoryChanged() {
    const int tab = Group() != nullptr ? Group()->GetInt(RynOptionsSupport::W(u"OptionsCategory")) : 0;
    SetDragActionEnabled(tab == 2 || tab == 3);
}

void RynUIOptionsCtrl::SetDragActionEnabled(bool enabled) {
    if (const HevKrRefPtr<HevKrParValue> drag = HevKrUiController::GetInstance().GetValue(RynOptionsSupport::W(u"DragActionEnabled"))) {
        drag->SetBool(enabled);
    }
}

void RynUIOptionsCtrl::UpdateWorkbenchOptionsEnabled() {
    const HevKrRefPtr<HevKrParValue> running = HevKrUiController::GetInstance().GetValue(RynOptionsSupport::W(u"OrvaneUiIsRunning"));
    if (m_workbench) {
        m_workbench->SetEnabled(running && running->GetBool());
    }
}

void RynUIOptionsCtrl::OnWorkbenchRunningChanged(HevKrEventParUIValue::ValueChanged& /*event*/,
                                                 HevKrEventSender& /*sender*/, int /*code*/) {
    UpdateWorkbenchOptionsEnabled();
}
