/*
 * Builds the dialog groups for split lines and inflection lines and reacts to their changes. Each
 * constructor creates its group, links operator values into it, adds the dialog's own values and
 * only then sets ranges and the input pick, because these look parameters up by name. Afterwards
 * OnParameterChanged is the way in: -1 sets up colours, buttons and the first pick, while an id
 * from 0 up is resolved to a parameter and handled by its name. Whether Input holds objects
 * decides what is enabled.
 */
#include "interaction/controllers/RynUISplitlinesCtrl.h"

#include <iterator>
#include <limits>

#include "features/other/RynInflectionsOperator.h"
#include "features/other/RynSplitlinesOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "interaction/controllers/RynUILineAnalysisRules.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString SlW(const char16_t* text) { return HevKrWString(text); }

// Passed for Direction, which gets no numeric bounds. NaN is unequal to every value, itself
// included, so code that looks for it cannot use ==.
constexpr double kSlLeave = std::numeric_limits<double>::quiet_NaN();
constexpr double kSlPi = 3.14159265358979323846;
constexpr double kSlDegree = 0.017453292519943295;

// In link order; the inflection lines' are those of the split lines without
// direction and angle.
const char16_t* const kSplitlinesLinked[] = {
    u"Input",        u"Direction",       u"Angle",           u"Tolerance",      u"IndColor",
    u"DisplayColor", u"IndividualColor", u"RunCreateCurves", u"FeatureVisible",
};
const char16_t* const kInflectionsLinked[] = {
    u"Input", u"Tolerance", u"IndColor", u"DisplayColor", u"IndividualColor", u"RunCreateCurves", u"FeatureVisible",
};
const char16_t* const kSlDialogNames[] = {u"CreateCurves"};

bool SlIs(const HevKrParBase* parameter, const char16_t* name) {
    return parameter != nullptr && parameter->GetName() == SlW(name);
}

// "CreateCurves": a push value, off until objects are chosen.
void SlAddCreateCurves(HevKrUIControl& control) {
    // CreateCurves is in neither linked list: it stays in the dialog, and a press reaches the
    // operator through the linked RunCreateCurves.
    auto value = HevKrMakeRef<HevKrParUIValue>(SlW(u"CreateCurves"), 0, true);
    value->SetBool(false);
    value->SetEnabled(false);
    control.AddDialogParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
}

// The group parameter a change names; null for a code or an unknown id.
HevKrRefPtr<HevKrParBase> SlChangedParameter(HevKrParUI* group, int idOrCode) {
    HevKrRefPtr<HevKrParBase> parameter;
    // Negative numbers are codes such as -1, not ids, so they are not looked up and the result
    // stays null.
    if (group != nullptr && idOrCode >= 0) {
        group->FindById(idOrCode, parameter, -1);
    }
    return parameter;
}

void SlRequestInputSelection(HevKrParUI* group) {
    if (auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(SlW(u"Input")).Get())) {
        input->RequestSelection(false);
    }
}

// The create-curves rule: the next apply makes the curves.
void SlRequestCreateCurves(HevKrUIControl& control, HevKrParUI* group) {
    // The flag goes in before the undo step is marked, so that whatever follows from the step
    // already finds it set.
    if (RynLineAnalysis::HasValue(group, u"RunCreateCurves", HevKrParKindBool)) {
        group->SetBool(SlW(u"RunCreateCurves"), true);
    }
    control.MarkUndoStep();
}

}  // namespace

// ---------------------------------------------------------------- split lines

const std::vector<const char16_t*>& RynUISplitlinesCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kSplitlinesLinked), std::end(kSplitlinesLinked));
    return names;
}

const std::vector<const char16_t*>& RynUISplitlinesCtrl::GetDialogNames() {
    static const std::vector<const char16_t*> names(std::begin(kSlDialogNames), std::end(kSlDialogNames));
    return names;
}

RynUISplitlinesCtrl::RynUISplitlinesCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynSplitlines", 13, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kSplitlinesLinked) {
        // True for Direction alone, which is linked with both last flags on; the eight other names
        // pass false. Wrapping both sides in strings compares their text, where the bare pointers
        // would compare addresses.
        const bool direction = SlW(name) == SlW(u"Direction");
        LinkParameter(operatorList, SlW(name), nullptr, direction, direction);
    }
    m_directionControl = HevKrMakeRef<HevKrGeoSelControl>(SlW(u"DirectionGeoCtl"));
    if (HevKrParUI* choices = m_directionControl->GetParameterList()) {
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(choices));
    }
    SlAddCreateCurves(*this);
    InitDialogParameters(operatorList);
    RynLineAnalysis::SetVisible(group, u"Direction", false);
    RynLineAnalysis::SetRange(group, u"Direction", kSlLeave, kSlLeave, kSlLeave, 2);
    // The angle is held in radians: the bounds are -180 and 180 degrees and the step is one
    // degree, pi / 180 or about 0.01745, so 360 steps lead from one end to the other.
    RynLineAnalysis::SetRange(group, u"Angle", -kSlPi, kSlPi, kSlDegree, 2);
    RynLineAnalysis::SetRange(group, u"Tolerance", 0.001, 1.0, 0.01, 2);
    const int types[] = {6};
    // The count after the array must match its entries: one type here, two for the inflection
    // lines.
    RynLineAnalysis::SetUpAnalysedInput(group, u"Input", types, 1, GetSelectionRequest());
    group->storeSettings = true;
}

RynUISplitlinesCtrl::~RynUISplitlinesCtrl() { m_directionControl.Reset(); }

HevKrAnalysisOperator* RynUISplitlinesCtrl::AnalysisOperator() const {
    return dynamic_cast<RynSplitlinesOperator*>(GetBuildOperator());
}

// One answer drives all three states, so emptying Input hides Direction, turns off its pick input
// and disables CreateCurves together.
void RynUISplitlinesCtrl::UpdateStates() {
    HevKrParUI* group = Group();
    const bool h = RynLineAnalysis::InputHoldsObjects(group, u"Input");
    RynLineAnalysis::SetPickInputEnabled(group, u"Direction", h);
    RynLineAnalysis::SetVisible(group, u"Direction", h);
    RynLineAnalysis::SetEnabled(group, u"CreateCurves", h);
}

// Code -1 is handled whatever the flag says; for an id, an unchanged or unknown parameter ends the
// call. The common handling comes first, then the branch for the name, then UpdateStates.
void RynUISplitlinesCtrl::OnParameterChanged(bool changed, int idOrCode) {
    // This reference keeps the group alive until the call ends, even if a reaction releases it
    // elsewhere.
    HevKrRefPtr<HevKrParUI> group(Group());
    if (!group) {
        return;
    }
    if (idOrCode == -1) {
        auto* op = dynamic_cast<RynSplitlinesOperator*>(GetBuildOperator());
        // The colour is applied only for the matching operator and only if the group has the
        // colour values; the extra reference holds the operator during the call.
        if (op != nullptr && RynLineAnalysis::HasColourValues(group.Get())) {
            HevKrRefPtr<HevKrBuildOperator> held(op);
            op->ApplyGlobalSplitlinesColor();
        }
        group->SetPreviewEnabled(true, false);
        group->SetOkEnabled(true, false);
        UpdateStates();
        // Objects chosen before the dialog opened need no pick; otherwise the dialog starts by
        // asking for them.
        if (!RynLineAnalysis::InputHoldsObjects(group.Get(), u"Input")) {
            SlRequestInputSelection(group.Get());
        }
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = SlChangedParameter(group.Get(), idOrCode);
    if (!changed || !parameter) {
        return;
    }
    HevKrParBase* p = parameter.Get();
    HandleCommonParameter(changed, p);
    const bool h = RynLineAnalysis::InputHoldsObjects(group.Get(), u"Input");
    if (SlIs(p, u"Input")) {
        // Marked even when Input was just emptied, unlike the last branch, which needs objects.
        MarkUndoStep();
        if (h) {
            RynLineAnalysis::MovePlaneToInput(group.Get(), u"Input", u"Direction");
            if (GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
        }
    } else if (SlIs(p, u"CreateCurves")) {
        SlRequestCreateCurves(*this, group.Get());
    } else if (SlIs(p, u"IndColor") || SlIs(p, u"DisplayColor")) {
        // No undo step is marked here for a colour. Passing the changed parameter tells the two
        // colours apart, and the operator may be null.
        RynLineAnalysis::SyncAnalysisColor(group.Get(), p, AnalysisOperator());
    } else if (h) {
        // Direction, Angle, Tolerance and the other remaining values: without objects there is
        // nothing to compute again.
        MarkUndoStep();
    }
    UpdateStates();
}

// ---------------------------------------------------------------- inflection lines

const std::vector<const char16_t*>& RynUIInflectionsCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kInflectionsLinked), std::end(kInflectionsLinked));
    return names;
}

const std::vector<const char16_t*>& RynUIInflectionsCtrl::GetDialogNames() {
    static const std::vector<const char16_t*> names(std::begin(kSlDialogNames), std::end(kSlDialogNames));
    return names;
}

RynUIInflectionsCtrl::RynUIInflectionsCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynInflections", 14, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kInflectionsLinked) {
        LinkParameter(operatorList, SlW(name));
    }
    SlAddCreateCurves(*this);
    InitDialogParameters(operatorList);
    RynLineAnalysis::SetRange(group, u"Tolerance", 0.001, 1.0, 0.01, 2);
    // Curves too: their inflection points are shown.
    const int types[] = {3, 6};
    RynLineAnalysis::SetUpAnalysedInput(group, u"Input", types, 2, GetSelectionRequest());
    group->storeSettings = true;
}

RynUIInflectionsCtrl::~RynUIInflectionsCtrl() = default;

HevKrAnalysisOperator* RynUIInflectionsCtrl::AnalysisOperator() const {
    return dynamic_cast<RynInflectionsOperator*>(GetBuildOperator());
}

void RynUIInflectionsCtrl::UpdateStates() {
    HevKrParUI* group = Group();
    RynLineAnalysis::SetEnabled(group, u"CreateCurves", RynLineAnalysis::InputHoldsObjects(group, u"Input"));
}

// Takes the same path as the split lines' handler, except that a new Input moves no plane, because
// this group has no Direction.
void RynUIInflectionsCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrRefPtr<HevKrParUI> group(Group());
    if (!group) {
        return;
    }
    if (idOrCode == -1) {
        auto* op = dynamic_cast<RynInflectionsOperator*>(GetBuildOperator());
        if (op != nullptr && RynLineAnalysis::HasColourValues(group.Get())) {
            HevKrRefPtr<HevKrBuildOperator> held(op);
            op->ApplyGlobalInflectionsColor();
        }
        group->SetPreviewEnabled(true, false);
        group->SetOkEnabled(true, false);
        // CreateCurves was made disabled, so at the start it is enough to switch it on when
        // objects are there.
        if (RynLineAnalysis::InputHoldsObjects(group.Get(), u"Input")) {
            RynLineAnalysis::SetEnabled(group.Get(), u"CreateCurves", true);
        } else {
            SlRequestInputSelection(group.Get());
        }
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = SlChangedParameter(group.Get(), idOrCode);
    if (!changed || !parameter) {
        return;
    }
    HevKrParBase* p = parameter.Get();
    HandleCommonParameter(changed, p);
    const bool h = RynLineAnalysis::InputHoldsObjects(group.Get(), u"Input");
    if (SlIs(p, u"Input")) {
        MarkUndoStep();
        // The pick ends as soon as Input holds something; without a selection request there is
        // nothing to end.
        if (h && GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
    } else if (SlIs(p, u"CreateCurves")) {
        SlRequestCreateCurves(*this, group.Get());
    } else if (SlIs(p, u"IndColor") || SlIs(p, u"DisplayColor")) {
        RynLineAnalysis::SyncAnalysisColor(group.Get(), p, AnalysisOperator());
    } else if (h) {
        MarkUndoStep();
    }
    UpdateStates();
}
