#include "interaction/controllers/RynUIConvertCtrl.h"

#include <iterator>

#include "features/other/RynConvertOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString CvW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kCvLinked[] = {u"Input",     u"Type",      u"OrderU",          u"OrderV",  u"Tolerance",
                                     u"MaxOrder",  u"Smoothing", u"SmoothingFactor", u"Chordal", u"Deviation"};

// The values restored from and written back to the settings file, with the
// range the dialog offers (minimum, maximum, step); a step of 0 sets none.
struct CvRange {
    const char16_t* name;
    double minimum, maximum, step;
};
const CvRange kCvRanges[] = {
    {u"Type", 0, 0, 0},          {u"OrderU", 2, 16, 1},         {u"OrderV", 2, 16, 1},
    {u"Tolerance", 0.001, 10, 0.01}, {u"MaxOrder", 2, 16, 1}, {u"SmoothingFactor", 0, 1000, 1},
};

}  // namespace

const std::vector<const char16_t*>& RynUIConvertCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kCvLinked), std::end(kCvLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIConvertCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Input", HevKrParKindFeatureInput}, {u"Type", HevKrParKindInt},         {u"OrderU", HevKrParKindInt},
        {u"OrderV", HevKrParKindInt},         {u"Tolerance", HevKrParKindDouble}, {u"MaxOrder", HevKrParKindInt},
        {u"Smoothing", HevKrParKindBool},     {u"SmoothingFactor", HevKrParKindDouble},
    };
    return names;
}

RynUIConvertCtrl::RynUIConvertCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynConvert", 10, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kCvLinked) {
        LinkParameter(operatorList, CvW(name));
    }
    for (const CvRange& range : kCvRanges) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(CvW(range.name)).Get())) {
            if (range.step > 0) value->SetMinMax(range.minimum, range.maximum, range.step);
            value->SetDisplayHint(2);
        }
    }
    InitDialogParameters(operatorList);
    group->storeSettings = true;
    if (auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(CvW(u"Input")).Get())) {
        input->SetPrompt(CvW(u"SelectInput"));
        input->SetSelectionMode(1, 1, false, 0, false, false);
        input->SetAllowedType(HevKrSelectSurface);
        input->AddAllowedType(HevKrSelectCurve);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
}

RynUIConvertCtrl::~RynUIConvertCtrl() = default;

void RynUIConvertCtrl::UpdateEnabling() {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    auto enable = [group](const char16_t* name, bool on) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(CvW(name)).Get())) {
            value->SetEnabled(on);
        }
    };
    const int type = group->GetInt(CvW(u"Type"));
    enable(u"OrderU", type == 0);
    enable(u"OrderV", type == 0);
    enable(u"MaxOrder", type == 1);
    enable(u"Tolerance", type == 1);
    enable(u"SmoothingFactor", group->GetBool(CvW(u"Smoothing")));
}

void RynUIConvertCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        UpdateEnabling();
        const bool valid = ValidateSelection();
        group->SetPreviewEnabled(valid, false);
        group->SetOkEnabled(valid, false);
        return;
    }
    if (idOrCode < 0) return;
    if (const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode)) {
        HandleCommonParameter(changed, parameter.Get());
        const bool valid = ValidateSelection();
        if (parameter->GetName() == CvW(u"Input")) {
            group->SetPreviewEnabled(valid, false);
            group->SetOkEnabled(valid, false);
        } else if (valid) {
            MarkUndoStep();
        }
        // A conversion that rewrites the selected object itself has to be
        // applied again whenever anything changes.
        if (auto* convert = dynamic_cast<RynConvertOperator*>(GetBuildOperator())) {
            if (convert->RemovesInput()) group->needsApply = true;
        }
    }
    UpdateEnabling();
}
