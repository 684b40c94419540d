/*
 * Drives the section dialog: it links the operator's values into a group, sets up the picks and
 * translates changes into a consistent layout before the sections are computed again. Start and
 * changes both enter through OnParameterChanged, which hands over to Initialise or ApplyByName.
 * The layout rests on SectionType, where 3 is the free plane held in Direction and other values
 * cut along the axis that is switched on. UpdateSectionMode keeps type, axis switches and clipping
 * in agreement, so it follows a change of type; m_lastAxis and m_planePlaced carry what the group
 * itself does not hold.
 */
#include "interaction/controllers/RynUISectionCtrl.h"

#include <iterator>

#include "features/other/RynSectionOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynSectionCtrlSupport.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "topology/HevKrTopBody.h"

namespace {

HevKrWString SectionCtrlW(const char16_t* text) { return HevKrWString(text); }

// Names taken over from the operator's list by LinkParameter. CreateCurves and CreatePlane are not
// among them because the constructor makes them itself as dialog values.
const char16_t* const kSectionLinkedNames[] = {
    u"Input", u"InputAll", u"Hidden", u"SelectPosition", u"Position1", u"Position2", u"Position3",
    u"TrueSection", u"XType", u"YType", u"ZType", u"Direction", u"SectionType", u"Number", u"XDistance",
    u"YDistance", u"ZDistance", u"Distance", u"Position", u"Invert", u"Clipping", u"RunCreateCurves",
    u"AddOnMode", u"ShowAddOn", u"IndColor", u"SectionColor", u"IndividualColor", u"SelectScanReference",
    u"SuggestScale", u"ScalingFactor", u"RadiusScalingFactor", u"CurvatureScalingFactor", u"ScanScaling",
    u"FeatureVisible", u"DisplayMode",
};

const char16_t* const kSectionDialogValues[] = {u"CreateCurves", u"CreatePlane"};

const RynLookedUpName kSectionLookedUp[] = {
    {u"Input", HevKrParKindFeatureInput},
    {u"InputAll", HevKrParKindBool},
    {u"Hidden", HevKrParKindBool},
    {u"SelectPosition", HevKrParKindFeatureInput},
    {u"Position1", HevKrParKindFeatureInput},
    {u"Position2", HevKrParKindFeatureInput},
    {u"Position3", HevKrParKindFeatureInput},
    {u"TrueSection", HevKrParKindBool},
    {u"XType", HevKrParKindBool},
    {u"YType", HevKrParKindBool},
    {u"ZType", HevKrParKindBool},
    {u"Direction", HevKrParKindFrame},
    {u"SectionType", HevKrParKindInt},
    {u"Number", HevKrParKindInt},
    {u"XDistance", HevKrParKindDouble},
    {u"YDistance", HevKrParKindDouble},
    {u"ZDistance", HevKrParKindDouble},
    {u"Distance", HevKrParKindDouble},
    {u"Position", HevKrParKindDouble},
    {u"Invert", HevKrParKindBool},
    {u"Clipping", HevKrParKindBool},
    {u"RunCreateCurves", HevKrParKindBool},
    {u"AddOnMode", HevKrParKindInt},
    {u"ShowAddOn", HevKrParKindBool},
    {u"IndColor", HevKrParKindBool},
    {u"SectionColor", HevKrParKindInts},
    {u"IndividualColor", HevKrParKindInts},
    {u"SelectScanReference", HevKrParKindFeatureInput},
    {u"SuggestScale", HevKrParKindBool},
    {u"ScalingFactor", HevKrParKindDouble},
    {u"RadiusScalingFactor", HevKrParKindDouble},
    {u"CurvatureScalingFactor", HevKrParKindDouble},
    {u"ScanScaling", HevKrParKindDouble},
    {u"DisplayMode", HevKrParKindInt},
    {u"CreateCurves", HevKrParKindBool},
    {u"CreatePlane", HevKrParKindBool},
};

// Limits and step for a numeric entry; stored marks the values that also get display hint 2 in the
// constructor.
struct SectionCtrlRange {
    const char16_t* name;
    double minimum;
    double maximum;
    double step;
    bool stored;
};

const SectionCtrlRange kSectionRanges[] = {
    {u"XDistance", 1, 1000, 10, true},       {u"YDistance", 1, 1000, 10, true},
    {u"ZDistance", 1, 1000, 10, true},       {u"Distance", 1, 1000, 10, true},
    {u"Position", -100000, 100000, 1, true}, {u"Number", 1, 100, 1, true},
    {u"ScalingFactor", 0.000001, 1e10, 1000, false}, {u"ScanScaling", 1, 100, 1, true},
};

const char16_t* const kSectionStoredOnly[] = {
    u"XType",     u"YType",     u"ZType", u"SectionType", u"AddOnMode", u"ShowAddOn", u"RadiusScalingFactor",
    u"CurvatureScalingFactor", u"Direction", u"DisplayMode",
};

// The order carries meaning: index 0, 1, 2 is also the offset from 'X' in m_lastAxis and the
// coordinate read from a point in UpdatePositionFromPick.
const char16_t* const kSectionAxisTypes[3] = {u"XType", u"YType", u"ZType"};

// A missing parameter counts as empty, so after a true result the pointer can be used without
// another null test.
bool SectionHoldsObjects(const HevKrParUISelInfo* input) { return input != nullptr && input->GetBRepAccessCount() > 0; }

void SectionClearInput(HevKrParUISelInfo* input) {
    if (input != nullptr) {
        input->RemoveAllBRepAccesses();
    }
}

HevKrParUITopoAttr* SectionDirectionTopology(HevKrParUI& group) {
    HevKrParUIValue* direction = RynSectionCtrlRules::UIValue(group, u"Direction");
    return direction != nullptr ? direction->GetTopoAttr() : nullptr;
}

// The axis switch that is on: 0, 1, 2; -1 when none is.
int SectionAxisOn(HevKrParUI& group) {
    // The lowest index wins should more than one switch be on: with YType and ZType both true the
    // result is 1.
    for (int i = 0; i < 3; ++i) {
        if (RynSectionCtrlRules::GetBool(group, kSectionAxisTypes[i])) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid; the two functions below work the same way.
const std::vector<const char16_t*>& RynUISectionCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kSectionLinkedNames), std::end(kSectionLinkedNames));
    return names;
}

const std::vector<const char16_t*>& RynUISectionCtrl::GetDialogValueNames() {
    static const std::vector<const char16_t*> names(std::begin(kSectionDialogValues), std::end(kSectionDialogValues));
    return names;
}

const std::vector<RynLookedUpName>& RynUISectionCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names(std::begin(kSectionLookedUp), std::end(kSectionLookedUp));
    return names;
}

RynUISectionCtrl::RynUISectionCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynSection", 10, HevKrParKindList, true);
    HevKrParUI* group = Group();
    // Linking comes first: the limits, hints and pick settings below find their parameters in the
    // group by name and skip a name that is not there.
    for (const char16_t* name : kSectionLinkedNames) {
        const bool frame = SectionCtrlW(name) == SectionCtrlW(u"Direction");
        LinkParameter(operatorList, SectionCtrlW(name), nullptr, frame, frame);
    }
    for (const char16_t* name : kSectionDialogValues) {
        auto value = HevKrMakeRef<HevKrParUIValue>(SectionCtrlW(name), HevKrParKindBool, true);
        value->SetBool(false);
        group->AddParameter(value);
    }
    InitDialogParameters(operatorList);
    for (const SectionCtrlRange& r : kSectionRanges) {
        if (HevKrParUIValue* value = RynSectionCtrlRules::UIValue(*group, r.name)) {
            value->SetMinimum(r.minimum);
            value->SetMaximum(r.maximum);
            value->SetStepSize(r.step);
            if (r.stored) {
                value->SetDisplayHint(2);
            }
        }
    }
    for (const char16_t* name : kSectionStoredOnly) {
        if (HevKrParUIValue* value = RynSectionCtrlRules::UIValue(*group, name)) {
            value->SetDisplayHint(2);
        }
    }
    // The six picks; none of them is needed for the dialog to be complete.
    bool multiple = false;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        options->GetBool(u"MultipleSelection", multiple);
    }
    const struct {
        const char16_t* name;
        const char16_t* prompt;
        int minimum;
        int maximum;
        int kind;
        bool assemble;
        int types[2];  // -1: none
        bool meshOption;
        bool notHighlighted;
    } inputs[] = {
        {u"Input", u"SelectInput", 1, 0, 0, false, {6, 11}, false, true},
        {u"SelectScanReference", u"SelectReferenceScan", 1, 1, 0, false, {11, -1}, false, true},
        {u"SelectPosition", u"SelectPosition", 1, 1, 0, false, {0, -1}, true, false},
        {u"Position1", u"SelectPosition1", 1, 0, 2, multiple, {0, -1}, false, true},
        {u"Position2", u"SelectPosition2", 1, 1, 0, false, {0, -1}, true, false},
        {u"Position3", u"SelectPosition3", 1, 1, 0, false, {0, -1}, true, false},
    };
    for (const auto& in : inputs) {
        HevKrParUISelInfo* input = Input(in.name);
        if (input == nullptr) {
            continue;
        }
        input->SetPrompt(SectionCtrlW(in.prompt));
        input->SetSelectionMode(in.minimum, in.maximum, false, in.kind, in.assemble, false);
        // The mesh option widens "any object" to meshes and analysis curves.
        input->SetExtendedTypes(in.meshOption);
        // Entries of -1 are skipped: {6, 11} allows two types, {11, -1} just the one.
        for (int type : in.types) {
            if (type >= 0) {
                input->AddAllowedType(type);
            }
        }
        input->SetItemMarkingOff(in.notHighlighted);
        input->SetSelectionFlag(false);
        input->SetShortcutFlag(true);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
    group->storeSettings = true;
    group->autoApply = false;
}

RynUISectionCtrl::~RynUISectionCtrl() = default;

// Null when there is no build operator or it is of another class. The reactions then still adjust
// the group but leave out the operator calls.
RynSectionOperator* RynUISectionCtrl::SectionOperator() const {
    HevKrBuildOperator* op = GetBuildOperator();
    return op != nullptr && HevKrIsA<RynSectionOperator>(op) ? static_cast<RynSectionOperator*>(op) : nullptr;
}

HevKrParUISelInfo* RynUISectionCtrl::Input(const char16_t* name) const {
    return Group() != nullptr ? dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(SectionCtrlW(name)).Get())
                              : nullptr;
}

// Something to cut means either the switch for all objects or at least one picked object; the
// picks for position, plane and scan reference play no part.
bool RynUISectionCtrl::ValidateSelection() {
    return Group() != nullptr &&
           (RynSectionCtrlRules::GetBool(*Group(), u"InputAll") || SectionHoldsObjects(Input(u"Input")));
}

void RynUISectionCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        Initialise();
    } else if (idOrCode >= 0 && changed) {
        // A code of 0 or more is a parameter id and counts only with changed set. An id that finds
        // nothing falls through to the add-on update at the end, which runs whatever the code was.
        HevKrRefPtr<HevKrParBase> parameter;
        group->FindById(idOrCode, parameter, -1);
        if (parameter) {
            HandleCommonParameter(changed, parameter.Get());
            ApplyByName(parameter.Get());
        }
    }
    UpdateAddOnEnabled();
}

void RynUISectionCtrl::Initialise() {
    HevKrParUI& group = *Group();
    RynSectionCtrlRules::ApplyScalingRule(group);
    // A first point picked before: the free plane goes through its foot on
    // the picked object and looks along the direction found there.
    HevKrParUISelInfo* position1 = Input(u"Position1");
    if (SectionHoldsObjects(position1)) {
        // Marks the plane as placed by the pick, so that a later switch to the free mode does not
        // move it to the middle of the objects.
        m_planePlaced = true;
        const HevKrRefPtr<HevKrTopObject> top = position1->GetTopObject(0);
        if (auto* body = dynamic_cast<HevKrTopBody*>(top.Get())) {
            KrxMatPlane frame = RynSectionCtrlRules::GetFrame(group);
            Krx3DPoint origin;
            frame.GetOrigin(origin);
            Krx3DPoint foot = origin;
            Krx3DVector direction;
            body->ClosestPoint(origin, &foot, &direction, 0.0);
            frame.SetOrigin(foot);
            frame.SetNormal(direction);
            RynSectionCtrlRules::SetFrame(group, frame);
        }
        if (HevKrParUITopoAttr* topology = SectionDirectionTopology(group)) {
            topology->SetSnapObjects(top ? HevKrParUITopoAttr::ObjectList{top} : HevKrParUITopoAttr::ObjectList{});
        }
    }
    if (RynSectionOperator* op = SectionOperator()) {
        op->UpdateInputMode();
        op->ApplyGlobalSectionColor();
    }
    RynSectionCtrlRules::SetEnabled(group, u"Hidden", !RynSectionCtrlRules::GetBool(group, u"InputAll"));
    // Takes over the axis that is on at the start, so that leaving the free mode later returns to
    // it; YType on gives 'X' + 1 = 'Y'.
    if (SectionAxisOn(group) >= 0) {
        m_lastAxis = static_cast<char>('X' + SectionAxisOn(group));
    }
    // With false the call brings the group into agreement without clearing the axis switches or
    // centring the plane, even when the free mode is already on.
    UpdateSectionMode(false);
    UpdateAddOnEnabled();
    group.SetOkEnabled(true, false);
    group.SetPreviewEnabled(true, false);
    // Opened with something to cut (all objects, or a selection taken
    // over), the sections show at once, not only after a first change.
    if (ValidateSelection()) {
        MarkUndoStep();
    }
    HevKrParUISelInfo* input = Input(u"Input");
    if (!RynSectionCtrlRules::GetBool(group, u"InputAll") && input != nullptr && !SectionHoldsObjects(input)) {
        input->RequestSelection(false);
    }
}

// Reacts to one changed parameter by name. In the branches below, related values are written
// before MarkUndoStep is called; the branches that alter just the display or add a construction
// plane do not call it.
void RynUISectionCtrl::ApplyByName(HevKrParBase* p) {
    HevKrParUI& group = *Group();
    const HevKrWString& name = p->GetName();
    const auto is = [&name](const char16_t* other) { return name == SectionCtrlW(other); };
    RynSectionOperator* op = SectionOperator();
    HevKrParUISelReq* request = GetSelectionRequest();
    const auto endSelection = [request] {
        if (request != nullptr) {
            request->EndSelection();
        }
    };
    if (is(u"Input")) {
        // A pick of single objects overrules the switch for all objects, both in the group and in
        // the operator.
        RynSectionCtrlRules::SetBool(group, u"InputAll", false);
        RynSectionCtrlRules::SetEnabled(group, u"Hidden", true);
        if (op != nullptr) {
            op->SetAllObjectsOfKind(false);
        }
        // The free mode may have been entered while nothing was chosen, which left the plane
        // unplaced; now that there may be objects, the centring is tried again.
        if (RynSectionCtrlRules::GetInt(group, u"SectionType") == 3 && !m_planePlaced) {
            UpdateSectionMode(true);
        }
        MarkUndoStep();
        if (SectionHoldsObjects(Input(u"Input"))) {
            endSelection();
        }
    } else if (is(u"InputAll")) {
        const bool all = RynSectionCtrlRules::GetBool(group, u"InputAll");
        RynSectionCtrlRules::SetEnabled(group, u"Hidden", !all);
        if (op != nullptr) {
            op->SetAllObjectsOfKind(all);
        }
        if (!all) {
            if (HevKrParUISelInfo* input = Input(u"Input")) {
                input->RequestSelection(false);
            }
        } else {
            // Taking all objects makes the picks pointless: a running selection ends, picked
            // objects are dropped and Hidden is reset, matching its disabled state.
            endSelection();
            SectionClearInput(Input(u"Input"));
            RynSectionCtrlRules::SetBool(group, u"Hidden", false);
        }
        MarkUndoStep();
    } else if (is(u"Hidden")) {
        MarkUndoStep();
    } else if (is(u"XType") || is(u"YType") || is(u"ZType") || is(u"XDistance") || is(u"YDistance") ||
               is(u"ZDistance") || is(u"SectionType") || is(u"Number") || is(u"Distance") || is(u"Position") ||
               is(u"ShowAddOn")) {
        // The mode has to be settled before the axis test further down. Leaving the free mode
        // finds no axis on; UpdateSectionMode switches the last one back on, and without that the
        // test would return the dialog to the free mode.
        if (is(u"SectionType")) {
            UpdateSectionMode(RynSectionCtrlRules::GetInt(group, u"SectionType") == 3);
        } else if (is(u"Distance")) {
            const double distance = RynSectionCtrlRules::GetDouble(group, u"Distance");
            // The common distance overwrites the three axis distances; a change of a single one is
            // not copied back. Distance 25 gives 25 for X, Y and Z.
            for (const char16_t* axis : {u"XDistance", u"YDistance", u"ZDistance"}) {
                RynSectionCtrlRules::SetDouble(group, axis, distance);
            }
        } else if (is(u"Position")) {
            // A typed position replaces the picked one, so the old pick must not remain as its
            // source.
            SectionClearInput(Input(u"SelectPosition"));
        }
        for (int i = 0; i < 3; ++i) {
            if (is(kSectionAxisTypes[i]) && RynSectionCtrlRules::GetBool(group, kSectionAxisTypes[i])) {
                // The axis to come back to when the free mode is left: the
                // last one switched on (switching it off is what enters
                // the free mode, so it is no longer on then).
                m_lastAxis = static_cast<char>('X' + i);
                // Wraps round to the other two switches: for YType, i = 1, these are index 2 and
                // index 0, so Z and X go off.
                RynSectionCtrlRules::SetBool(group, kSectionAxisTypes[(i + 1) % 3], false);
                RynSectionCtrlRules::SetBool(group, kSectionAxisTypes[(i + 2) % 3], false);
                // Runs after the other switches are off, because it reads the coordinate of the
                // first axis found on.
                UpdatePositionFromPick();
            }
        }
        // No axis on means the free mode. This is reached by switching off the active axis, and
        // also by other changes in this branch made while the free mode is on, where the type
        // simply stays 3.
        if (SectionAxisOn(group) < 0) {
            RynSectionCtrlRules::SetInt(group, u"SectionType", 3);
            UpdateSectionMode(true);
        }
        MarkUndoStep();
    } else if (is(u"SuggestScale")) {
        // Acts as a button: both switches are set to true whatever value the change brought.
        RynSectionCtrlRules::SetBool(group, u"ShowAddOn", true);
        RynSectionCtrlRules::SetBool(group, u"SuggestScale", true);
        MarkUndoStep();
    } else if (is(u"AddOnMode")) {
        RynSectionCtrlRules::ApplyScalingRule(group);
        const int mode = RynSectionCtrlRules::GetInt(group, u"AddOnMode");
        HevKrParUISelInfo* scan = Input(u"SelectScanReference");
        // Modes 0 and 1 drop the scan reference; mode 2 needs one and asks for it unless one is
        // held. Other values leave it alone.
        if (mode == 0 || mode == 1) {
            SectionClearInput(scan);
        } else if (mode == 2) {
            endSelection();
            if (scan != nullptr && !SectionHoldsObjects(scan)) {
                scan->RequestSelection(false);
            }
        }
        MarkUndoStep();
    } else if (is(u"ScalingFactor") || is(u"Invert") || is(u"DisplayMode") || is(u"IndColor") ||
               is(u"SectionColor")) {
        // Only the display follows: the sections are not computed again.
        if (is(u"IndColor") && RynSectionCtrlRules::GetBool(group, u"IndColor")) {
            // The two colours mirror each other: switching IndColor on brings the kept individual
            // colour back into SectionColor, while editing SectionColor saves it as the individual
            // colour and switches IndColor on.
            for (int i = 0; i < 3; ++i) {
                group.SetIntAt(SectionCtrlW(u"SectionColor"), i, group.GetIntAt(SectionCtrlW(u"IndividualColor"), i));
            }
        } else if (is(u"SectionColor")) {
            for (int i = 0; i < 3; ++i) {
                group.SetIntAt(SectionCtrlW(u"IndividualColor"), i, group.GetIntAt(SectionCtrlW(u"SectionColor"), i));
            }
            RynSectionCtrlRules::SetBool(group, u"IndColor", true);
        }
        if (op != nullptr) {
            RynSectionCtrlRules::StoreScalingFactor(group);
            op->UpdateDisplay();
            if (is(u"IndColor") || is(u"SectionColor")) {
                op->PublishColorChange();
            }
        }
    } else if (is(u"SelectScanReference")) {
        HevKrParUISelInfo* scan = Input(u"SelectScanReference");
        if (scan != nullptr && scan->GetBRepAccessCount() == 1) {
            RynSectionCtrlRules::SetBool(group, u"ShowAddOn", true);
            RynSectionCtrlRules::SetInt(group, u"AddOnMode", 2);
            RynSectionCtrlRules::ApplyScalingRule(group);
            endSelection();
        }
        MarkUndoStep();
    } else if (is(u"SelectPosition")) {
        // An emptied pick is no position: the layout stays.
        if (SectionHoldsObjects(Input(u"SelectPosition"))) {
            endSelection();
            // The type has to leave 3 first: in the free mode UpdatePositionFromPick reads the
            // plane's origin and would pass over the pick. UpdateSectionMode also makes sure an
            // axis is on, without which no coordinate could be taken.
            if (RynSectionCtrlRules::GetInt(group, u"SectionType") != 2) {
                RynSectionCtrlRules::SetInt(group, u"SectionType", 2);
                UpdateSectionMode(false);
            }
            UpdatePositionFromPick();
            MarkUndoStep();
        }
    } else if (is(u"Position1")) {
        OnPosition1();
    } else if (is(u"Position2")) {
        HevKrParUISelInfo* position2 = Input(u"Position2");
        Krx3DPoint pick;
        // The second point gives the normal as the direction from the plane's origin: origin (0,
        // 0, 0) and pick (0, 0, 5) turn the plane to face along Z.
        if (SectionHoldsObjects(position2) && position2->GetPickPoint(pick, 0)) {
            KrxMatPlane frame = RynSectionCtrlRules::GetFrame(group);
            Krx3DPoint origin;
            frame.GetOrigin(origin);
            // A pick on the origin gives no normal: the frame stays.
            if (frame.SetNormal(pick - origin)) {
                RynSectionCtrlRules::SetFrame(group, frame);
            }
            UpdateClipping();
            MarkUndoStep();
        }
    } else if (is(u"Position3")) {
        HevKrParUISelInfo* position3 = Input(u"Position3");
        Krx3DPoint pick;
        if (SectionHoldsObjects(position3) && position3->GetPickPoint(pick, 0)) {
            KrxMatPlane frame = RynSectionCtrlRules::GetFrame(group);
            Krx3DPoint origin;
            frame.GetOrigin(origin);
            Krx3DVector n;
            frame.GetNormal(n);
            const Krx3DVector v = pick - origin;
            // The third point fixes how the plane is turned about its normal, so it must differ
            // from the origin and not lie along the normal. With normal (0, 0, 1), an offset of
            // (0, 0, 4) is refused, while (3, 0, 4) goes on to SetAxes.
            if (v.SquaredLength() > 0.0 && !v.IsParallelTo(n) && frame.SetAxes(n, v)) {
                RynSectionCtrlRules::SetFrame(group, frame);
                UpdateClipping();
                MarkUndoStep();
            }
        }
        endSelection();
    } else if (is(u"TrueSection")) {
        OnTrueSection();
    } else if (is(u"Clipping")) {
        // Clipping works with the free plane and without TrueSection, so switching it on forces
        // both; switching it off leaves the layout as it is. OnTrueSection keeps the other half of
        // this rule.
        if (RynSectionCtrlRules::GetBool(group, u"Clipping") &&
            (RynSectionCtrlRules::GetInt(group, u"SectionType") != 3 ||
             RynSectionCtrlRules::GetBool(group, u"TrueSection"))) {
            RynSectionCtrlRules::SetInt(group, u"SectionType", 3);
            RynSectionCtrlRules::SetBool(group, u"TrueSection", false);
            UpdateSectionMode(true);
        }
        UpdateClipping();
        MarkUndoStep();
    } else if (is(u"Direction")) {
        UpdateClipping();
        MarkUndoStep();
    } else if (is(u"CreatePlane")) {
        KrxMatPlane plane;
        if (op != nullptr && op->GetSinglePlane(plane)) {
            HevKrCPlanesManagerImpl::Instance().AddPlane(plane);
        }
    } else if (is(u"CreateCurves")) {
        // CreateCurves belongs to the dialog; the request reaches the operator through its linked
        // value RunCreateCurves.
        RynSectionCtrlRules::SetBool(group, u"RunCreateCurves", true);
        MarkUndoStep();
    }
}

void RynUISectionCtrl::OnPosition1() {
    HevKrParUI& group = *Group();
    HevKrParUISelInfo* position1 = Input(u"Position1");
    // The second and third points are measured from the origin that the first one sets, so a new
    // first point makes them stale.
    SectionClearInput(Input(u"Position2"));
    SectionClearInput(Input(u"Position3"));
    HevKrParUITopoAttr* topology = SectionDirectionTopology(group);
    const auto endSelection = [this] {
        if (GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
    };
    if (!SectionHoldsObjects(position1)) {
        if (topology != nullptr) {
            topology->SetSnapObjects({});
        }
    } else {
        // Done before the frame is written below: entering the free mode can move the plane to the
        // middle of the objects, and the pick must have the last word.
        if (RynSectionCtrlRules::GetInt(group, u"SectionType") != 3) {
            RynSectionCtrlRules::SetInt(group, u"SectionType", 3);
            UpdateSectionMode(true);
        }
        KrxMatPlane cplane;
        // An index below 0 means the pick is not a construction plane, and the plane is then built
        // from the picked point.
        if (position1->GetCPlaneIndex(cplane) < 0) {
            Krx3DPoint point;
            bool control = false;
            Krx3DVector tangent;
            Krx3DVector surfaceDirection;
            const int code = position1->ProjectPickPoint(point, 0, control, tangent, surfaceDirection);
            // Codes 1 and 3 take the curve tangent as normal, 2 and 4 the surface direction; code
            // 0 moves the origin and keeps the normal, and a negative code changes neither.
            const bool onCurve = code == 1 || code == 3;
            if (!onCurve) {
                RynSectionCtrlRules::SetBool(group, u"TrueSection", false);
            }
            KrxMatPlane frame = RynSectionCtrlRules::GetFrame(group);
            // Without a pick point there is nothing to place the plane at.
            if (code >= 0) {
                frame.SetOrigin(point);
            }
            if (onCurve) {
                frame.SetNormal(tangent);
            } else if (code == 2 || code == 4) {
                frame.SetNormal(surfaceDirection);
            }
            RynSectionCtrlRules::SetFrame(group, frame);
            if (topology != nullptr) {
                const HevKrRefPtr<HevKrTopObject> top = position1->GetTopObject(0);
                topology->SetSnapObjects(top ? HevKrParUITopoAttr::ObjectList{top} : HevKrParUITopoAttr::ObjectList{});
            }
            UpdateClipping();
            MarkUndoStep();
            if (RynSectionCtrlRules::GetBool(group, u"TrueSection")) {
                endSelection();
            }
        } else {
            // A construction plane is taken over whole, origin and axes, and leaves no curve to
            // cut across.
            RynSectionCtrlRules::SetBool(group, u"TrueSection", false);
            RynSectionCtrlRules::SetFrame(group, cplane);
            MarkUndoStep();
            endSelection();
        }
    }
    UpdateSectionMode(false);
}

void RynUISectionCtrl::OnTrueSection() {
    HevKrParUI& group = *Group();
    if (!RynSectionCtrlRules::GetBool(group, u"TrueSection")) {
        MarkUndoStep();
    } else {
        RynSectionCtrlRules::SetInt(group, u"SectionType", 3);
        if (RynSectionCtrlRules::GetBool(group, u"Clipping")) {
            // The switch goes off before UpdateClipping, which is handed nothing but the group and
            // so has to find the new value there.
            RynSectionCtrlRules::SetBool(group, u"Clipping", false);
            UpdateClipping();
        }
        HevKrParUISelInfo* position1 = Input(u"Position1");
        const HevKrRefPtr<HevKrTopObject> top = position1 != nullptr ? position1->GetTopObject(0) : nullptr;
        const auto* body = dynamic_cast<const HevKrTopBody*>(top.Get());
        if (body == nullptr || body->GetDimensionKind() != 1) {
            // A section across a curve needs a curve: it is asked for again.
            SectionClearInput(position1);
            if (position1 != nullptr) {
                position1->RequestSelection(false);
            }
        } else {
            if (GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
            MarkUndoStep();
        }
    }
    UpdateSectionMode(false);
}

// Brings axis switches, clipping and the visibility of Direction into line with SectionType. Pass
// true when the free mode is being entered: that clears the switches and centres a plane not yet
// placed. With false a free layout keeps both as they are.
void RynUISectionCtrl::UpdateSectionMode(bool enteringFree) {
    HevKrParUI& group = *Group();
    RynSectionOperator* op = SectionOperator();
    const bool free = op != nullptr && RynSectionCtrlRules::GetInt(group, u"SectionType") == 3;
    if (free && enteringFree) {
        const int axis = SectionAxisOn(group);
        // Saved before the loop clears the switches; when the user has already switched the axis
        // off, none is found and the earlier value stays.
        if (axis >= 0) {
            m_lastAxis = static_cast<char>('X' + axis);
        }
        for (const char16_t* type : kSectionAxisTypes) {
            RynSectionCtrlRules::SetBool(group, type, false);
        }
        if (!m_planePlaced) {
            // Placed once there are objects to place it among.
            const Krx3DBox box = op->GetAnalysedObjectsBox();
            // An empty box leaves m_planePlaced false, so a later entry or the next change of
            // Input tries again.
            if (!box.IsEmpty()) {
                Krx3DPoint centre;
                box.GetCenter(centre);
                KrxMatPlane frame = RynSectionCtrlRules::GetFrame(group);
                frame.SetOrigin(centre);
                RynSectionCtrlRules::SetFrame(group, frame);
                m_planePlaced = true;
            }
        }
    }
    if (free) {
        if (RynSectionCtrlRules::GetBool(group, u"Clipping")) {
            UpdateClipping();
        }
    } else {
        if (RynSectionCtrlRules::GetBool(group, u"Clipping")) {
            RynSectionCtrlRules::SetBool(group, u"Clipping", false);
            UpdateClipping();
        }
        if (SectionAxisOn(group) < 0) {
            // Outside the free mode one axis has to be on. m_lastAxis must hold 'X', 'Y' or 'Z',
            // as it is turned into an index: 'Z' - 'X' = 2 picks ZType.
            RynSectionCtrlRules::SetBool(group, kSectionAxisTypes[m_lastAxis - 'X'], true);
        }
    }
    HevKrParUISelInfo* position1 = Input(u"Position1");
    KrxMatPlane cplane;
    // A construction plane picked as first point already settles the orientation, so Direction is
    // hidden for it, as it is for TrueSection.
    const bool onCPlane = SectionHoldsObjects(position1) && position1->GetCPlaneIndex(cplane) >= 0;
    const bool freeLayout = RynSectionCtrlRules::GetInt(group, u"SectionType") == 3;
    RynSectionCtrlRules::SetVisible(group, u"Direction",
                                    freeLayout && !RynSectionCtrlRules::GetBool(group, u"TrueSection") && !onCPlane);
}

// Sets Position from a point's coordinate along the active axis. Coming from the free mode the
// point is the plane's origin and the type becomes 2; otherwise it is the SelectPosition pick, and
// without one Position stays. With origin (12, 30, 5) and Z just switched on, Position becomes 5.
void RynUISectionCtrl::UpdatePositionFromPick() {
    HevKrParUI& group = *Group();
    Krx3DPoint p;
    if (RynSectionCtrlRules::GetInt(group, u"SectionType") == 3) {
        RynSectionCtrlRules::GetFrame(group).GetOrigin(p);
        RynSectionCtrlRules::SetInt(group, u"SectionType", 2);
        UpdateSectionMode(false);
    } else {
        HevKrParUISelInfo* pick = Input(u"SelectPosition");
        if (pick == nullptr || !pick->GetPickPoint(p, 0)) {
            return;
        }
    }
    const int axis = SectionAxisOn(group);
    if (axis >= 0) {
        RynSectionCtrlRules::SetDouble(group, u"Position", p[axis]);
    }
}

void RynUISectionCtrl::UpdateClipping() { RynSectionCtrlRules::UpdateClipping(*Group()); }

void RynUISectionCtrl::UpdateAddOnEnabled() {
    if (Group() != nullptr) {
        RynSectionCtrlRules::UpdateAddOnEnabled(*Group());
    }
}
