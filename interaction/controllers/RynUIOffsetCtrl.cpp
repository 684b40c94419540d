/*
 * Builds the surface offset dialog and keeps its tool, its buttons and its dependent values in
 * step with the selection. The constructor links the operator's parameters, sets their ranges and
 * registers the surface input. OnParameterChanged then drives everything: a new selection goes to
 * UpdateOffsetTool, and "ModifyInput" and "CreateFeature" correct each other. The values live in
 * the dialog group and are looked up by name each time, so a parameter that is not there is
 * skipped.
 */
#include "interaction/controllers/RynUIOffsetCtrl.h"

#include <iterator>

#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "topology/HevKrTopBody.h"

namespace {

HevKrWString OfW(const char16_t* text) { return HevKrWString(text); }

// The parameters the constructor takes over from the operator's list. "CreateFeature" is not among
// them, although the reactions below read and set it.
const char16_t* const kOfLinked[] = {u"Input",    u"Offset",      u"OffsetTool",  u"Tolerance",  u"MaxTolerance",
                                     u"MaxOrder", u"MinDistance", u"MaxDistance", u"ModifyInput"};

struct OfRange {
    const char16_t* name;
    double minimum, maximum, step;
};
// The values kept in the settings file, with their ranges (a step of 0 sets
// none).
const OfRange kOfRanges[] = {
    {u"Offset", -10000, 10000, 1}, {u"Tolerance", 0, 0, 0},  {u"MaxTolerance", 0.001, 10, 0.01},
    {u"MaxOrder", 2, 16, 1},       {u"ModifyInput", 0, 0, 0},
};

// The "CreateFeature" value with which the input may be rewritten.
constexpr int kFreeform = 2;

}  // namespace

const std::vector<const char16_t*>& RynUIOffsetCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kOfLinked), std::end(kOfLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIOffsetCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Input", HevKrParKindFeatureInput},      {u"OffsetTool", HevKrParKindPointDirValue},
        {u"Tolerance", HevKrParKindBool},          {u"MaxTolerance", HevKrParKindDouble},
        {u"MaxOrder", HevKrParKindInt},            {u"ModifyInput", HevKrParKindBool},
        {u"CreateFeature", HevKrParKindInt},
    };
    return names;
}

RynUIOffsetCtrl::RynUIOffsetCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynOffset", 9, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kOfLinked) {
        LinkParameter(operatorList, OfW(name));
    }
    // Has to follow the linking, since a name that is not yet in the group is skipped without
    // notice.
    for (const OfRange& range : kOfRanges) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(OfW(range.name)).Get())) {
            // "MaxOrder" runs from 2 to 16 in steps of 1, while the two switches have step 0 and
            // get no range.
            if (range.step > 0) value->SetMinMax(range.minimum, range.maximum, range.step);
            value->SetDisplayHint(2);
        }
    }
    InitDialogParameters(operatorList);
    group->storeSettings = true;
    // The tolerance is a distance: the dialog shows it in the document's
    // length unit, as the offset itself.
    if (auto* tolerance = dynamic_cast<HevKrParUIValue*>(group->FindParameter(OfW(u"MaxTolerance")).Get())) {
        tolerance->SetMagnitude(4);
    }
    if (auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(OfW(u"Input")).Get())) {
        input->SetPrompt(OfW(u"SelectInput"));
        // The input is set to assemble its items. UpdateOffsetTool relies on this when it takes
        // object 0 for the whole selection.
        input->SetSelectionMode(1, 0, false, 0, true, false);
        input->SetAllowedType(HevKrSelectSurface);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
}

RynUIOffsetCtrl::~RynUIOffsetCtrl() = default;

// Without a body, which covers a missing input, an empty selection and an object of another type,
// the tool is hidden with its last value, and preview and OK are withdrawn.
void RynUIOffsetCtrl::UpdateOffsetTool() {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    HevKrRefPtr<HevKrTopObject> object;
    auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(OfW(u"Input")).Get());
    // The assembled input gives all its items as one object.
    if (input != nullptr && input->GetBRepAccessCount() > 0) object = input->GetTopObject(0);
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    auto* tool = dynamic_cast<HevKrParUIValue*>(group->FindParameter(OfW(u"OffsetTool")).Get());
    if (body != nullptr && tool != nullptr) {
        Krx3DPoint point;
        Krx3DVector normal;
        // Point and normal come from the same spot on the body, so the tool stands on the surface
        // and points along its normal, with a start value of 1.0.
        body->GetMidPoint(point, normal);
        HevKrRefPtr<HevKrParValue> value(tool);
        HevKrParValueAccess access(value);
        access.SetPointDirectionValue(point, Krx3DDirection(normal), 1.0);
    }
    if (tool != nullptr) {
        tool->SetVisible(body != nullptr);
        // Published after both value and visibility are set, so that listeners find the finished
        // state.
        tool->PublishModify();
    }
    group->SetPreviewEnabled(body != nullptr, false);
    group->SetOkEnabled(body != nullptr, false);
    group->needsApply = group->GetBool(OfW(u"ModifyInput"));
}

// Only the enabling changes; the two numbers keep their values while "Tolerance" is off.
void RynUIOffsetCtrl::UpdateToleranceEnabling() {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    const bool tolerance = group->GetBool(OfW(u"Tolerance"));
    for (const char16_t* name : {u"MaxTolerance", u"MaxOrder"}) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(OfW(name)).Get())) {
            value->SetEnabled(tolerance);
        }
    }
}

void RynUIOffsetCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        // A remembered "ModifyInput" only holds where no feature is made.
        if (group->GetInt(OfW(u"CreateFeature")) != kFreeform) group->SetBool(OfW(u"ModifyInput"), false);
        UpdateOffsetTool();
        UpdateToleranceEnabling();
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) return;
    HandleCommonParameter(changed, parameter.Get());
    // A reference into the parameter, which the pointer above keeps alive to the end of the
    // method.
    const HevKrWString& name = parameter->GetName();
    if (name == OfW(u"Input")) {
        UpdateOffsetTool();
    } else if (name == OfW(u"ModifyInput")) {
        // Turning the switch on forces mode 2, and leaving mode 2 turns the switch off. Returning
        // to mode 2 does not turn it on again.
        if (group->GetBool(OfW(u"ModifyInput"))) group->SetInt(OfW(u"CreateFeature"), kFreeform);
    } else if (name == OfW(u"CreateFeature")) {
        if (group->GetInt(OfW(u"CreateFeature")) != kFreeform) group->SetBool(OfW(u"ModifyInput"), false);
    }
    UpdateToleranceEnabling();
    // An incomplete selection still updates the dialog but leaves no undo step.
    if (ValidateSelection()) MarkUndoStep();
}
