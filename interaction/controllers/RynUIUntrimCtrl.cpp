/*
 * Sets up the group "RynUntrim" with four values linked from the operator and makes its input a
 * surface selection. Later changes arrive in OnParameterChanged: code -1 sets the preview and OK
 * states from the check of the selection, and other codes are resolved to the parameter that
 * changed. Once the input holds at least one access, the selection request is ended.
 */
#include "interaction/controllers/RynUIUntrimCtrl.h"
#include "interaction/controllers/RynChangedParameter.h"

#include <iterator>

#include "framework/HevKrParUIValue.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

const char16_t* const kUtLinked[] = {u"Input", u"Geometric", u"KeepInput", u"Deviation"};

}  // namespace

const std::vector<const char16_t*>& RynUIUntrimCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kUtLinked), std::end(kUtLinked));
    return names;
}

RynUIUntrimCtrl::RynUIUntrimCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynUntrim", 9, 26, true);
    for (const char16_t* name : kUtLinked) {
        LinkParameter(operatorList, HevKrWString(name));
    }
    InitDialogParameters(operatorList);
    Group()->storeSettings = true;
    // If "Input" is missing or of another type, the cast gives null and the selection setup is
    // skipped.
    if (auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HevKrWString(u"Input")).Get())) {
        input->SetPrompt(HevKrWString(u"SelectSurface"));
        input->SetSelectionMode(1, 0, false, 0, false, false);
        input->SetAllowedType(6);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
}

RynUIUntrimCtrl::~RynUIUntrimCtrl() = default;

void RynUIUntrimCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // This reference keeps the group alive to the end of the method, whatever the calls below
    // release.
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        const bool valid = ValidateSelection();
        group->SetPreviewEnabled(valid, false);
        group->SetOkEnabled(valid, false);
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    // Null for a parameter that is no feature input, so the pointer is tested before its access
    // count is read.
    const auto* input = dynamic_cast<const HevKrFeatureInput*>(parameter.Get());
    if (parameter->GetName() == HevKrWString(u"Input") && input != nullptr && input->GetBRepAccessCount() > 0 &&
        GetSelectionRequest() != nullptr) {
        GetSelectionRequest()->EndSelection();
    }
}
