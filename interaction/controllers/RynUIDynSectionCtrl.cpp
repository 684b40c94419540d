/*
 * Keeps one movable section plane, its axis switches, the clipping and the add-on display in step
 * while the dialog is open. A change enters through OnParameterChanged, is handled by name in
 * ApplyByName, and the add-on switches are then worked out again. The helpers share their state
 * through the values of the dialog group, read and written by RynSectionCtrlRules. Those that use
 * the group dereference it untested, so they rely on OnParameterChanged having tested and held it.
 * The section operator may be missing; steps that need it are then left out.
 */
#include "interaction/controllers/RynUIDynSectionCtrl.h"

#include <iterator>

#include "features/other/RynSectionOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynSectionCtrlSupport.h"
#include "interaction/controllers/RynSectionAnalysisName.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrClipPlaneFeature.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString DynSectionCtrlW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kDynSectionLinkedNames[] = {
    u"InputAll", u"XType", u"YType", u"ZType", u"Direction", u"Clipping", u"Invert", u"AddOnMode", u"ShowAddOn",
    u"SelectScanReference", u"SuggestScale", u"ScalingFactor", u"RadiusScalingFactor", u"CurvatureScalingFactor",
    u"ScanScaling", u"SectionType", u"FeatureVisible", u"DisplayMode",
};

const char16_t* const kDynSectionDialogValues[] = {u"SaveDefinition"};

const RynLookedUpName kDynSectionLookedUp[] = {
    {u"InputAll", HevKrParKindBool},
    {u"XType", HevKrParKindBool},
    {u"YType", HevKrParKindBool},
    {u"ZType", HevKrParKindBool},
    {u"Direction", HevKrParKindFrame},
    {u"Clipping", HevKrParKindBool},
    {u"Invert", HevKrParKindBool},
    {u"AddOnMode", HevKrParKindInt},
    {u"ShowAddOn", HevKrParKindBool},
    {u"SelectScanReference", HevKrParKindFeatureInput},
    {u"SuggestScale", HevKrParKindBool},
    {u"ScalingFactor", HevKrParKindDouble},
    {u"RadiusScalingFactor", HevKrParKindDouble},
    {u"CurvatureScalingFactor", HevKrParKindDouble},
    {u"ScanScaling", HevKrParKindDouble},
    {u"SectionType", HevKrParKindInt},
    {u"DisplayMode", HevKrParKindInt},
    {u"SaveDefinition", HevKrParKindBool},
};

// The order matters to ApplyByName, which finds the other two switches by counting on from the
// changed one, modulo 3.
const char16_t* const kDynAxisTypes[3] = {u"XType", u"YType", u"ZType"};

}  // namespace

const std::vector<const char16_t*>& RynUIDynSectionCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kDynSectionLinkedNames),
                                                    std::end(kDynSectionLinkedNames));
    return names;
}

const std::vector<const char16_t*>& RynUIDynSectionCtrl::GetDialogValueNames() {
    static const std::vector<const char16_t*> names(std::begin(kDynSectionDialogValues),
                                                    std::end(kDynSectionDialogValues));
    return names;
}

const std::vector<RynLookedUpName>& RynUIDynSectionCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names(std::begin(kDynSectionLookedUp), std::end(kDynSectionLookedUp));
    return names;
}

RynUIDynSectionCtrl::RynUIDynSectionCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynSection", 10, HevKrParKindList, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kDynSectionLinkedNames) {
        // "Direction" carries the plane's frame and is linked with both trailing flags set; the
        // other values pass false.
        const bool frame = DynSectionCtrlW(name) == DynSectionCtrlW(u"Direction");
        LinkParameter(operatorList, DynSectionCtrlW(name), nullptr, frame, frame);
    }
    for (const char16_t* name : kDynSectionDialogValues) {
        // "SaveDefinition" is not among the linked operator values, so the dialog creates it
        // itself, switched off at first.
        auto value = HevKrMakeRef<HevKrParUIValue>(DynSectionCtrlW(name), HevKrParKindBool, true);
        value->SetBool(false);
        group->AddParameter(value);
    }
    InitDialogParameters(operatorList);
    for (const char16_t* name : {u"Direction", u"AddOnMode", u"ShowAddOn", u"RadiusScalingFactor",
                                 u"CurvatureScalingFactor", u"ScanScaling", u"DisplayMode"}) {
        // A name that yields no dialog value is passed over, and the remaining ones still get
        // their hint.
        if (HevKrParUIValue* value = RynSectionCtrlRules::UIValue(*group, name)) {
            value->SetDisplayHint(2);
        }
    }
    if (HevKrParUIValue* scan = RynSectionCtrlRules::UIValue(*group, u"ScanScaling")) {
        scan->SetMinMax(1, 100, 1);
    }
    if (HevKrParUIValue* scaling = RynSectionCtrlRules::UIValue(*group, u"ScalingFactor")) {
        // The lower limit lies just above zero, which keeps zero and negative factors out of the
        // range.
        scaling->SetMinMax(0.000001, 1e10, 1000);
    }
    HevKrRefPtr<HevKrParBase> scanReference = group->FindParameter(DynSectionCtrlW(u"SelectScanReference"));
    // One item of type 11 serves as the reference scan. ValidateSelection and ApplyByName both
    // look for a count of exactly one on this input.
    if (auto* scan = dynamic_cast<HevKrParUISelInfo*>(scanReference.Get())) {
        scan->SetPrompt(DynSectionCtrlW(u"SelectReferenceScan"));
        scan->SetSelectionMode(1, 1, false, 0, false, false);
        scan->SetItemMarkingOff(true);
        scan->AddAllowedType(11);
        scan->SetSelectionFlag(false);
        scan->SetShortcutFlag(true);
        scan->SetSelectionRequest(GetSelectionRequest());
        scan->RegisterWithRequest();
    }
    // A dynamic section is always the one free plane.
    RynSectionCtrlRules::SetInt(*group, u"SectionType", 3);
    group->storeSettings = true;
    group->autoApply = false;
}

RynUIDynSectionCtrl::~RynUIDynSectionCtrl() {
    // The clipping plane goes away with the dialog.
    HevKrClipPlaneFeature::Instance().Disable();
}

RynSectionOperator* RynUIDynSectionCtrl::SectionOperator() const {
    HevKrBuildOperator* op = GetBuildOperator();
    // The type is checked before the static cast. A build operator of another kind gives null,
    // just like a missing one, so callers have one case to test.
    return op != nullptr && HevKrIsA<RynSectionOperator>(op) ? static_cast<RynSectionOperator*>(op) : nullptr;
}

bool RynUIDynSectionCtrl::ValidateSelection() {
    HevKrParUI* group = Group();
    if (group == nullptr || RynSectionCtrlRules::GetInt(*group, u"AddOnMode") != 2) {
        return true;
    }
    auto* scan = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(DynSectionCtrlW(u"SelectScanReference")).Get());
    // A missing input fails in the same way as an empty one, so mode 2 is not valid without its
    // scan.
    return scan != nullptr && scan->GetBRepAccessCount() == 1;
}

void RynUIDynSectionCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        Initialise();
        return;
    }
    // Apart from -1, which is handled above, negative codes and reports without a change are
    // ignored.
    if (idOrCode < 0 || !changed) {
        return;
    }
    HevKrRefPtr<HevKrParBase> parameter;
    // The parameter is tested after the lookup, so an id that yields nothing changes nothing.
    group->FindById(idOrCode, parameter, -1);
    if (parameter) {
        HandleCommonParameter(changed, parameter.Get());
        ApplyByName(parameter.Get());
        // A scan picked or a scale suggested switches the add-on display on
        // too: the mode's switch follows whatever turned it on.
        UpdateAddOnEnabled();
    }
}

void RynUIDynSectionCtrl::ApplyScaling(bool startSelection) {
    HevKrParUI& group = *Group();
    RynSectionCtrlRules::ApplyScalingRule(group);
    // A pick is started only while mode 2 still lacks its scan; once exactly one is there, the
    // user is not asked again.
    if (startSelection && RynSectionCtrlRules::GetInt(group, u"AddOnMode") == 2 && !ValidateSelection() &&
        GetSelectionRequest() != nullptr) {
        GetSelectionRequest()->ActivateFirst(true);
    }
}

void RynUIDynSectionCtrl::Initialise() {
    HevKrParUI& group = *Group();
    ApplyScaling(true);
    // The switches are derived from the frame the group holds at the start. Moving the origin
    // later in this method leaves the normal alone, so they need no second pass.
    SyncAxisTypes();
    UpdateAddOnEnabled();
    group.SetOkEnabled(true, false);
    if (RynSectionOperator* op = SectionOperator()) {
        RynSectionCtrlRules::SetBool(group, u"InputAll", true);
        // Told to the operator before PlaceDirectionAtCentre, which asks it for the box around the
        // analysed objects.
        op->SetAllObjectsOfKind(true);
        PlaceDirectionAtCentre();
        MarkUndoStep();
    }
}

void RynUIDynSectionCtrl::ApplyByName(HevKrParBase* p) {
    HevKrParUI& group = *Group();
    const HevKrWString& name = p->GetName();
    const auto is = [&name](const char16_t* other) { return name == DynSectionCtrlW(other); };
    bool axis = false;
    for (int i = 0; i < 3; ++i) {
        if (!is(kDynAxisTypes[i])) {
            continue;
        }
        axis = true;
        // Switching an axis on clears the other two; switching it off leaves the plane as it is.
        // For "ZType" i is 2, so 3 % 3 = 0 clears "XType" and 4 % 3 = 1 clears "YType".
        if (RynSectionCtrlRules::GetBool(group, kDynAxisTypes[i])) {
            RynSectionCtrlRules::SetBool(group, kDynAxisTypes[(i + 1) % 3], false);
            RynSectionCtrlRules::SetBool(group, kDynAxisTypes[(i + 2) % 3], false);
            ApplyAxisType();
        }
    }
    if (axis) {
        // The axis case is complete here, since ApplyAxisType has already updated the clipping and
        // marked the undo step.
        return;
    }
    if (is(u"Direction") || is(u"Invert") || is(u"Clipping") || is(u"ShowAddOn") || is(u"DisplayMode")) {
        // While the plane is dragged the switches wait for the drag's end.
        if (is(u"Direction") && GetChangeMode() != 2) {
            SyncAxisTypes();
        }
        UpdateClipping();
        UpdateAddOnEnabled();
        MarkUndoStep();
    } else if (is(u"AddOnMode")) {
        ApplyScaling(true);
        MarkUndoStep();
    } else if (is(u"SuggestScale")) {
        RynSectionCtrlRules::SetBool(group, u"ShowAddOn", true);
        // Set to true whatever the incoming value was, so the value works as a request and not as
        // a toggle.
        RynSectionCtrlRules::SetBool(group, u"SuggestScale", true);
        MarkUndoStep();
    } else if (is(u"ScalingFactor")) {
        RynSectionCtrlRules::StoreScalingFactor(group);
        MarkUndoStep();
    } else if (is(u"SelectScanReference")) {
        auto* scan = dynamic_cast<HevKrParUISelInfo*>(p);
        // One picked scan turns the display on and selects mode 2 before the scaling rule runs, so
        // the rule works on the new mode. An input that was emptied leaves the mode alone but
        // still marks an undo step.
        if (scan != nullptr && scan->GetBRepAccessCount() == 1) {
            RynSectionCtrlRules::SetBool(group, u"ShowAddOn", true);
            RynSectionCtrlRules::SetInt(group, u"AddOnMode", 2);
            RynSectionCtrlRules::ApplyScalingRule(group);
        }
        MarkUndoStep();
    } else if (is(u"SaveDefinition")) {
        SaveDefinition();
    }
}

void RynUIDynSectionCtrl::ApplyAxisType() {
    HevKrParUI& group = *Group();
    // Starts from the current frame and hands over new directions without an origin, so choosing
    // an axis turns the plane and does not ask for a new place.
    KrxMatPlane frame = RynSectionCtrlRules::GetFrame(group);
    bool set = false;
    if (RynSectionCtrlRules::GetBool(group, u"XType")) {
        // In each case the cross product of the two axes is the axis of the switch: (0, 1, 0) x
        // (0, 0, 1) = (1, 0, 0) for "XType". SyncAxisTypes tests the normal against the same three
        // directions.
        set = frame.SetAxes(Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    } else if (RynSectionCtrlRules::GetBool(group, u"YType")) {
        set = frame.SetAxes(Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0));
    } else if (RynSectionCtrlRules::GetBool(group, u"ZType")) {
        set = frame.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    }
    // Stays false when no switch is on or the axes are refused; the group then keeps its former
    // frame.
    if (set) {
        RynSectionCtrlRules::SetFrame(group, frame);
    }
    UpdateClipping();
    MarkUndoStep();
}

void RynUIDynSectionCtrl::SyncAxisTypes() {
    HevKrParUI& group = *Group();
    Krx3DVector n;
    RynSectionCtrlRules::GetFrame(group).GetNormal(n);
    // The three axes are perpendicular to each other, so a normal can be parallel to one of them
    // at most. A tilted plane with normal (1, 1, 0) turns all three switches off.
    RynSectionCtrlRules::SetBool(group, u"XType", n.IsParallelTo(Krx3DVector(1, 0, 0)));
    RynSectionCtrlRules::SetBool(group, u"YType", n.IsParallelTo(Krx3DVector(0, 1, 0)));
    RynSectionCtrlRules::SetBool(group, u"ZType", n.IsParallelTo(Krx3DVector(0, 0, 1)));
}

void RynUIDynSectionCtrl::PlaceDirectionAtCentre() {
    HevKrParUI& group = *Group();
    RynSectionOperator* op = SectionOperator();
    if (op == nullptr) {
        // Without an operator there are no objects to place the plane in, so the direction value
        // is hidden.
        RynSectionCtrlRules::SetVisible(group, u"Direction", false);
        return;
    }
    const Krx3DBox box = op->GetAnalysedObjectsBox();
    // With an empty box the origin stays where it was, and the direction is shown all the same.
    if (!box.IsEmpty()) {
        Krx3DPoint centre;
        box.GetCenter(centre);
        KrxMatPlane frame = RynSectionCtrlRules::GetFrame(group);
        // The orientation is kept and the origin alone moves. A box from (0, 0, 0) to (100, 40,
        // 20) puts it at (50, 20, 10).
        frame.SetOrigin(centre);
        RynSectionCtrlRules::SetFrame(group, frame);
    }
    RynSectionCtrlRules::SetVisible(group, u"Direction", true);
}

void RynUIDynSectionCtrl::UpdateClipping() { RynSectionCtrlRules::UpdateClipping(*Group()); }

void RynUIDynSectionCtrl::UpdateAddOnEnabled() { RynSectionCtrlRules::UpdateAddOnEnabled(*Group()); }

void RynUIDynSectionCtrl::SaveDefinition() {
    RynSectionOperator* op = SectionOperator();
    if (op == nullptr) {
        return;
    }
    // The returns from here down to the cast check lie before AddAnalysis, so a save that fails
    // leaves the manager's analyses as they were.
    HevKrRefPtr<HevKrAnalysisDefinition> definition = op->CreateFixedSectionDefinition();
    if (!definition || !definition->GetOperator()) {
        return;
    }
    // The name is made from the definition's own operator and not from the dialog's, so it
    // describes the section that is stored.
    auto* stored = dynamic_cast<RynSectionOperator*>(definition->GetOperator().Get());
    if (stored == nullptr) {
        return;
    }
    HevKrWString name;
    MakeSectionAnalysisName(name, *stored);
    definition->SetName(name);
    // The definition gets its name before the manager receives it. The manager is handed a plain
    // pointer, while the local reference keeps the definition alive through the Execute call that
    // follows.
    HevKrAnalysisManager::Instance().AddAnalysis(definition.Get());
    // Computed once, as the manager computes its analyses.
    definition->Execute(3);
}
