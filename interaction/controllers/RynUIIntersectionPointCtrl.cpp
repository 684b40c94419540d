/*
 * Links four operator values into a group, prepares two required pick inputs through one helper
 * and reacts to the group's notices. Code -1 brings the whole dialog up to date, while a
 * parameter's own notice triggers just the reaction tied to its name. The enabled state of the
 * distance type is derived from the switch in both cases, so it is right when the dialog is
 * refreshed as well as after a click.
 */
#include "interaction/controllers/RynUIIntersectionPointCtrl.h"

#include <iterator>

#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString IpW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kIpLinked[] = {u"Curve", u"Reference", u"MinDistance", u"MinDistanceType"};

// Prepares one input and registers it with the request last, when its prompt, mode and types are
// already set. A missing name or a parameter of another class gives a null reference, which the
// members then hold.
HevKrRefPtr<HevKrParUISelInfo> IpSetUpInput(HevKrParUI& group, const char16_t* name, const char16_t* prompt,
                                           const std::vector<int>& types, HevKrParUISelReq* request) {
    HevKrRefPtr<HevKrParUISelInfo> input(dynamic_cast<HevKrParUISelInfo*>(group.FindParameter(IpW(name)).Get()));
    if (!input) return input;
    input->SetPrompt(IpW(prompt));
    input->SetSelectionMode(1, 1, true, 0, false, false);
    for (int type : types) input->AddAllowedType(type);
    input->SetSelectionFlag(true);
    input->SetSelectionRequest(request);
    input->RegisterWithRequest();
    return input;
}

}  // namespace

const std::vector<const char16_t*>& RynUIIntersectionPointCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kIpLinked), std::end(kIpLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIIntersectionPointCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Curve", HevKrParKindFeatureInput},
        {u"Reference", HevKrParKindFeatureInput},
        {u"MinDistance", HevKrParKindBool},
        {u"MinDistanceType", HevKrParKindInt},
    };
    return names;
}

RynUIIntersectionPointCtrl::RynUIIntersectionPointCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynIntersectionPoint", 20, 26, true);
    for (const char16_t* name : kIpLinked) {
        LinkParameter(operatorList, HevKrWString(name));
    }
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    m_curve = IpSetUpInput(*group, u"Curve", u"SelectionPromptCurve", {3, 4}, GetSelectionRequest());
    // The reference accepts type 6 on top of the two types the curve input accepts.
    m_reference = IpSetUpInput(*group, u"Reference", u"SelectionPromptReference", {3, 4, 6}, GetSelectionRequest());
    group->storeSettings = true;
}

RynUIIntersectionPointCtrl::~RynUIIntersectionPointCtrl() {
    m_reference.Reset();
    m_curve.Reset();
}

void RynUIIntersectionPointCtrl::UpdateMinDistanceType() {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    // Does nothing if the group has no such value; otherwise the state is recomputed from the
    // switch, so repeated calls are harmless.
    if (auto* type = dynamic_cast<HevKrParUIValue*>(group->FindParameter(IpW(u"MinDistanceType")).Get())) {
        type->SetEnabled(group->GetBool(IpW(u"MinDistance")));
    }
}

void RynUIIntersectionPointCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Keeps the group alive for the rest of the handler, as the calls below may reach code that
    // releases it.
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        UpdateMinDistanceType();
        const bool valid = ValidateSelection();
        // Validity is passed straight through, so the buttons also go off again when a selection
        // stops being valid.
        group->SetPreviewEnabled(valid, false);
        group->SetOkEnabled(valid, false);
        return;
    }
    if (idOrCode == -2) {
        group->needsApply = false;
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    // The count test keeps the pick running when the notice comes from emptying the input rather
    // than filling it.
    if (name == IpW(u"Reference") && m_reference && m_reference->GetBRepAccessCount() > 0) {
        if (HevKrParUISelReq* request = GetSelectionRequest()) request->EndSelection();
    } else if (name == IpW(u"MinDistance")) {
        UpdateMinDistanceType();
    }
    // Covers every parameter that gets this far, but an incomplete selection leaves no undo step.
    if (ValidateSelection()) MarkUndoStep();
}
