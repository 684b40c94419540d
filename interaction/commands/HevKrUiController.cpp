/*
 * Builds a group of three boolean switches when the singleton is first asked for, and from then on
 * only hands out the group or one of its values. The constructor does all the work, so a caller of
 * GetInstance finds the group filled and locked.
 */
#include "interaction/commands/HevKrUiController.h"

#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParUI.h"

HevKrUiController::HevKrUiController() {
    CreateParameters();
}

HevKrUiController::~HevKrUiController() = default;

HevKrUiController& HevKrUiController::GetInstance() {
    static HevKrUiController controller;
    return controller;
}

void HevKrUiController::CreateParameters() {
    auto group = HevKrRefPtr<HevKrParUI>::Adopt(new HevKrParUI(u"UiController", 12));
    const struct {
        const char16_t* name;
        bool value;
    } switches[] = {{u"DragActionEnabled", false}, {u"OrvaneUiIsRunning", false}, {u"ParametricEnabled", true}};
    for (const auto& s : switches) {
        auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(s.name), HevKrParKindBool);
        group->AddParameter(value);
        value->SetBool(s.value);
    }
    // The lock comes after the loop, because the group takes no additions once it is closed.
    group->Lock();
    m_group = group;
}

HevKrRefPtr<HevKrParUI> HevKrUiController::GetParameterList() const {
    return m_group;
}

HevKrRefPtr<HevKrParValue> HevKrUiController::GetValue(const HevKrWString& name) const {
    return m_group ? m_group->GetValue(name) : HevKrRefPtr<HevKrParValue>();
}
