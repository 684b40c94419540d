/*
 * Builds a parameter group from four linked operator values, registers two pick inputs with the
 * same selection request and answers the group's change notices. A notice carries either a control
 * code, -1 or -2, or the positive id of a parameter. The validity of the whole selection gates the
 * buttons, the end of the pick and the undo step. The constructor has to link the values first,
 * because it then fetches them from the group by name.
 */
#include "interaction/controllers/RynUIIntersectionCtrl.h"

#include <iterator>

#include "framework/HevKrParUIValue.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

const char16_t* const kIsLinked[] = {u"Surface1", u"Surface2", u"Order", u"Deviation"};

HevKrWString IsW(const char16_t* text) { return HevKrWString(text); }

// Gives a null reference when the group lacks the name or the parameter is not a selection input,
// so callers test the result before using it.
HevKrRefPtr<HevKrParUISelInfo> IsInput(HevKrParUI* group, const char16_t* name) {
    return HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(IsW(name)).Get()));
}

}  // namespace

const std::vector<const char16_t*>& RynUIIntersectionCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kIsLinked), std::end(kIsLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIIntersectionCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {{u"Surface1", HevKrParKindFeatureInput},
                                                       {u"Surface2", HevKrParKindFeatureInput},
                                                       {u"Order", HevKrParKindInt}};
    return names;
}

RynUIIntersectionCtrl::RynUIIntersectionCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynIntersection", 15, 26, true);
    for (const char16_t* name : kIsLinked) {
        LinkParameter(operatorList, IsW(name));
    }
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    m_order = group->FindParameter(IsW(u"Order"));
    if (auto* order = dynamic_cast<HevKrParUIValue*>(m_order.Get())) {
        order->SetMinMax(4, 16, 1);
        order->SetDisplayHint(2);
    }
    m_surface1 = IsInput(group, u"Surface1");
    if (m_surface1) {
        m_surface1->SetPrompt(IsW(u"SelectionPromptSurface1"));
        m_surface1->SetSelectionMode(1, 0, true, 0, true, false);
        m_surface1->SetAllowedType(6);
        m_surface1->SetSelectionFlag(true);
        m_surface1->SetSelectionRequest(GetSelectionRequest());
        m_surface1->RegisterWithRequest();
    }
    m_surface2 = IsInput(group, u"Surface2");
    if (m_surface2) {
        m_surface2->SetPrompt(IsW(u"SelectionPromptSurface2"));
        m_surface2->SetSelectionMode(1, 1, true, 2, false, false);
        m_surface2->SetAllowedType(6);
        // Adds to the type set just above, so this input also takes a kind of object that the
        // first input refuses.
        m_surface2->AddAllowedType(12);
        m_surface2->SetSelectionFlag(true);
        m_surface2->SetSelectionRequest(GetSelectionRequest());
        m_surface2->RegisterWithRequest();
    }
}

RynUIIntersectionCtrl::~RynUIIntersectionCtrl() {
    m_surface1.Reset();
    m_surface2.Reset();
    m_order.Reset();
}

void RynUIIntersectionCtrl::OnParameterChanged(bool changed, int idOrCode) {
    // The counted reference keeps the group alive until the handler returns, whatever the calls
    // below release.
    HevKrRefPtr<HevKrParUI> group(Group());
    if (!group) {
        return;
    }
    if (idOrCode == -1) {
        // A selection that is not (yet) valid leaves the buttons as they are.
        if (ValidateSelection()) {
            group->SetPreviewEnabled(true, false);
            group->SetOkEnabled(true, false);
        }
        return;
    }
    if (idOrCode == -2) {
        group->needsApply = false;
        return;
    }
    // Zero and the remaining negative codes name no parameter, so only positive ids reach the
    // lookup.
    if (idOrCode <= 0) {
        return;
    }
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(idOrCode, parameter, -1);
    if (!parameter) {
        return;
    }
    // Runs for unchanged values and invalid selections too; the test after it holds back only this
    // controller's own reactions.
    HandleCommonParameter(changed, parameter.Get());
    if (!changed || !ValidateSelection()) {
        return;
    }
    const HevKrWString& name = parameter->GetName();
    // Reached only with a valid selection, so a filled second input leaves the pick open while the
    // selection as a whole is still invalid.
    if (name == IsW(u"Surface2") && GetSelectionRequest() != nullptr) {
        GetSelectionRequest()->EndSelection();
    }
    if (name != IsW(u"Surface1")) {
        MarkUndoStep();
    }
}
