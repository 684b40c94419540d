// The profile controller's initialisation, its change rules, and the edits
// of the couplings and profile tools.
#include <vector>

#include "features/other/RynProfileOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIProfileCtrl.h"
#include "kernel/primitives/KrxToolData.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

HevKrWString PcW(const char16_t* text) { return HevKrWString(text); }

// A null parameter matches no name, so rules can test without checking the pointer first.
bool PcIs(const HevKrParBase* p, const char16_t* name) { return p != nullptr && p->GetName() == PcW(name); }

// Null covers three cases: no group, no entry of that name, and an entry that is not an array,
// where the cast fails. One null check at the caller is enough.
HevKrParArray* PcArray(HevKrParUI* group, const char16_t* name) {
    if (group == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> found;
    group->FindArray(PcW(name), found);
    return dynamic_cast<HevKrParArray*>(found.Get());
}

// Goes from the array to its element and then to the element's child by name. A null array, an
// index that GetElement refuses, an empty element and a child of another kind all give null.
HevKrParUIValue* PcElementValue(HevKrParArray* array, int index, const char16_t* name) {
    HevKrRefPtr<HevKrParList> element;
    if (array == nullptr || !array->GetElement(index, element) || !element) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    element->FindChild(PcW(name), child);
    return dynamic_cast<HevKrParUIValue*>(child.Get());
}

// Walks the same path as PcElementValue but leaves out the cast, so a child of any parameter kind
// can be tested. A missing element or child counts as unchanged.
bool PcElementChanged(HevKrParArray* array, int index, const char16_t* name) {
    HevKrRefPtr<HevKrParList> element;
    if (array == nullptr || !array->GetElement(index, element) || !element) {
        return false;
    }
    HevKrRefPtr<HevKrParBase> child;
    element->FindChild(PcW(name), child);
    return child && child->IsChanged();
}

// Accepts a null value, so the result of PcElementValue can be passed straight in. A value without
// topology attributes is left as it is.
void PcSnapTo(HevKrParUIValue* value, const HevKrRefPtr<HevKrTopObject>& object) {
    if (value == nullptr) {
        return;
    }
    if (HevKrParUITopoAttr* attributes = value->GetTopoAttr<HevKrParUITopoAttr>()) {
        attributes->SetSnapObject(object);
    }
}

}  // namespace

// The code is the position in the list plus one: "InsertCenterTool" at 0 gives 1 and
// "CouplingToolDeleteAll" at 6 gives 7. Zero stays free to mean that the name is no coupling edit.
int RynUIProfileCtrl::CouplingEditCode(const HevKrWString& name) {
    // The order is fixed by HandleCouplingEdit, which switches on these codes and also computes
    // with them. Moving a name here changes which edit it triggers.
    const char16_t* const codes[] = {u"InsertCenterTool",        u"CouplingSupport1",        u"CouplingSupport2",
                                     u"CouplingToolInsertBefor", u"CouplingToolInsertAfter", u"CouplingToolDelete",
                                     u"CouplingToolDeleteAll"};
    // The bound has to equal the length of the list above; a name added there is not found until
    // it grows too.
    for (int i = 0; i < 7; ++i) {
        if (name == PcW(codes[i])) {
            return i + 1;
        }
    }
    return 0;
}

// ---- initialisation ----

void RynUIProfileCtrl::OnInitEvent() {
    HevKrRefPtr<HevKrParUI> group(Group());
    if (!group) {
        return;
    }
    // The earlier flag is kept and put back at the end, so a nested call does not end the outer
    // initialisation. A return added between here and the end would leave m_inInit set.
    const bool wasInInit = m_inInit;
    m_inInit = true;
    // 1.-3.
    const HevKrRefPtr<HevKrTopObject> spine = TopOf(u"SpineInput");
    // A spine that is already there is kept; only an empty one may be filled from the first guide.
    // This comes before the supports and curves are refreshed, so those steps already see the
    // copied spine.
    if (!spine) {
        CopyFirstGuideToSpine(false);
    }
    // The last argument tells the two kinds of implicit support apart: the spine and first guide
    // supports use the plane kind, while both profiles and the second guide use the other.
    // Dispatch has to pass the same kind for each pair.
    UpdateImplicitSupport(u"ProfileInput", u"ProfileSupport", false);
    UpdateImplicitSupport(u"ProfileInputEnd", u"ProfileEndSupport", false);
    UpdateImplicitSupport(u"SpineInput", u"SpineSupportInput", true);
    UpdateImplicitSupport(u"GuideInput", u"GuideSupportInput", true);
    UpdateImplicitSupport(u"Guide2Input", u"Guide2SupportInput", false);
    RefreshCurves(true, false);
    RefreshCurves(false, false);
    RefreshCurves(false, true);
    // 4.-7.
    SetDouble(u"SmoothTolerance", 1.0);
    EnableEndRotation();
    UpdateProfilePlanes(true, false, false);
    const bool positioning = GetBool(u"ProfilePositioning");
    UpdateRotationEnables();
    Enable(u"ProfPlaneInvert", positioning);
    Enable(u"ProfPlaneRotate180", positioning);
    UpdateSpineDependents(u"SpineInput");
    BindToolPositions(true);
    // 8.-9.
    if (Holds(u"ProfileInput") && Holds(u"SpineInput")) {
        // The two law values are kept opposite, and "STypeLaws" is the one that decides here.
        // Preview and OK are enabled only in this branch, with both a profile and a spine present.
        SetBool(u"LinearLaws", !GetBool(u"STypeLaws"));
        group->SetPreviewEnabled(true, false);
        group->SetOkEnabled(true, false);
    } else {
        // Without a profile or a spine the pair goes back to a fixed start, S-type on and linear
        // off, whatever was stored.
        SetBool(u"STypeLaws", true);
        SetBool(u"LinearLaws", false);
    }
    // This needs the profile alone, so the planes are taken over even while the spine is still
    // empty.
    if (Holds(u"ProfileInput")) {
        if (RynProfileOperator* op = ProfileOperator()) {
            // Holds a reference so that the operator stays alive until the call has returned.
            HevKrRefPtr<HevKrBuildOperator> hold(op);
            op->TakeComputedPlanes(false);
        }
        RefreshPlaneValues();
        UpdateSnapState(false);
    }
    // 10.-13.
    ConvertImplicitSpineGuide();
    RefreshSnapState(false);
    UpdateSecondGuideAvailability();
    UpdateGuideContinuity();
    UpdateSecondGuideContinuity();
    UpdateOrderEnables(false);
    DeriveMovingFrameType(false);
    for (const char16_t* name : {u"PlaneSpine", u"PlaneSpineEnd"}) {
        if (HevKrParUIValue* plane = Value(name)) {
            if (HevKrParUIToolAttr* attributes = plane->GetToolAttr<HevKrParUIToolAttr>()) {
                attributes->SetPositionFixed(true);
            }
        }
    }
    UpdateCouplingEnables();
    // Binding comes after the operator has synchronised its couplings, because
    // BindCouplingSupports walks the array elements as they stand at that moment. Without the
    // profile operator the existing elements are still bound.
    if (GetBool(u"ManualCoupling")) {
        if (RynProfileOperator* op = ProfileOperator()) {
            HevKrRefPtr<HevKrBuildOperator> hold(op);
            op->SyncCouplings();
        }
        BindCouplingSupports(TopOf(u"ProfileInput"), TopOf(u"ProfileInputEnd"));
    }
    TakeStep(u"PlaneSpine", u"ProfileRotation");
    TakeStep(u"PlaneSpineEnd", u"ProfileRotationEnd");
    // 14. A mode outside the table is the free mode.
    const int stored = GetInt(u"CommandMode");
    // The value is written only if it has to change: a stored 7 becomes 0, while a stored 3 stays
    // and causes no write.
    if (NormalisedCommandMode(stored) != stored) {
        SetInt(u"CommandMode", NormalisedCommandMode(stored));
    }
    // The free mode does not go through ApplyCommandMode. Its row 0 is applied directly, with
    // clear off.
    if (GetInt(u"CommandMode") != 0) {
        ApplyCommandMode(false);
    } else {
        HevKrProfileModeInfo row;
        GetModeTable().GetRow(0, row);
        ApplyModeRow(row, false);
    }
    // 15.-16.
    SetBool(u"SpineRefitC2", GetBool(u"SpineSmoothing"));
    SetInt(u"TabPage", 0);
    PlaceOrderMarkers();
    UpdateDependentEnables();
    UpdateToleranceButton(PcW(u"NewNormalTolerance"));
    // Puts back the flag saved at the start, which matters when this call was nested.
    m_inInit = wasInInit;
}

// ---- change handling ----

void RynUIProfileCtrl::OnParameterChanged(bool f, int id) {
    if (id < 0) {
        return;
    }
    HevKrRefPtr<HevKrParUI> group(Group());
    if (!group) {
        return;
    }
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(id, parameter, -1);
    if (!parameter) {
        return;
    }
    HevKrParBase* p = parameter.Get();
    // Runs whatever f is and whether or not there is a build operator, since it stands before the
    // check that guards the change rules.
    if (PcIs(p, u"UndoRedoToggle")) {
        UpdateToleranceButton(PcW(u"NewNormalTolerance"));
    }
    if (f) {
        group->needsApply = true;
    }
    // A change with f false runs the rules only while there is a build operator of some kind. It
    // need not be the profile operator: with another one the rules still run, and their operator
    // steps are skipped. Validation and the dependent enables below follow in either case.
    if (f || GetBuildOperator() != nullptr) {
        // These two results request an apply even when f is false, which the check above does not
        // do.
        const int transaction = GetInt(u"TransactionSuccess");
        if (transaction == 3 || transaction == 4) {
            group->needsApply = true;
        }
        bool skipCouplingEdit = false;
        Dispatch(f, p, skipCouplingEdit);
        // Coupling edits run after the change rules and only while "ManualCoupling" is on.
        // "CouplingToolDelete", for example, has no rule in Dispatch; it gets code 6 here and goes
        // to HandleCouplingEdit.
        if (f && !skipCouplingEdit) {
            const int t = CouplingEditCode(p->GetName());
            if (t > 0 && GetBool(u"ManualCoupling")) {
                HandleCouplingEdit(t);
            }
        }
    }
    // Selection inputs are validated after their rules, so the check sees inputs that a rule has
    // emptied or filled.
    if (dynamic_cast<HevKrParUISelInfo*>(p) != nullptr) {
        ValidateSelection();
    }
    UpdateDependentEnables();
}

// The rules form one chain in which the first match wins, so their order counts. Names above the
// bare test for !f react to changes from both sides, and each rule looks at f itself where it
// matters. Names below that test are reached only with f true. A name without a rule falls through
// with no effect.
void RynUIProfileCtrl::Dispatch(bool f, HevKrParBase* p, bool& skipCouplingEdit) {
    RynProfileOperator* op = ProfileOperator();
    // One reference covers the whole rule, because a rule may call several controller methods that
    // use the operator again. It may be empty, so each direct call on op below is checked.
    HevKrRefPtr<HevKrBuildOperator> hold(op);
    auto is = [p](const char16_t* name) { return PcIs(p, name); };
    if (is(u"CommandMode") || is(u"ProfileGuideGlobContinuity")) {
        ApplyCommandMode(f);
    } else if (is(u"SpineInput")) {
        const bool i = UpdateImplicitSupport(u"SpineInput", u"SpineSupportInput", true);
        RefreshCurves(false, false);
        // With f false only the two profile planes are brought up to date. The plane type is left
        // alone, so a stored setting is not replaced.
        if (!f) {
            UpdateProfilePlanes(false, true, true);
        } else {
            // An active command mode prescribes the frame itself, so the type is adjusted only
            // outside it. With a support, implicit or selected, the type becomes 4. Without one, a
            // 4 falls back to 2, while another type such as 1 is kept.
            if (!m_commandModeActive) {
                if (i || Holds(u"SpineSupportInput")) {
                    SetInt(u"PlaneWType", 4);
                } else if (GetInt(u"PlaneWType") == 4) {
                    SetInt(u"PlaneWType", 2);
                }
            }
            // Has to follow the change of "PlaneWType" above, since the frame type is derived from
            // the plane types and strengths.
            DeriveMovingFrameType(true);
        }
        if (HevKrParUISelInfo* spine = Input(u"SpineInput")) {
            spine->SetVisible(spine->GetBRepAccessCount() > 0);
        }
        if (GetBool(u"UseSpineAsFirstGuide")) {
            TakeSpineIntoFirstGuide();
        }
        UpdateSpineDependents(u"SpineInput");
        // Tools are removed only when f is true; with f false they survive the new spine.
        DeleteAllProfileTools(f);
        PlaceOrderMarkers();
    } else if (is(u"AllowRational")) {
        RefreshCurves(false, false);
        UpdateProfilePlanes(f, false, false);
        UpdateSpinePlanes();
        RefreshOriginTypes(true);
        RefreshPlaneValues();
        PlaceSpineMarkers();
        DeleteAllProfileTools(f);
    } else if (is(u"SpineSupportInput")) {
        ClearImplicitIfEmpty(u"SpineSupportInput", true);
        HevKrParUISelInfo* support = Input(u"SpineSupportInput");
        // The type falls back from 4 to 2 only when no support of either form is left.
        // ClearImplicitIfEmpty runs first because it can change the implicit state tested here.
        if (support != nullptr && !support->IsImplicitPlane() && support->GetBRepAccessCount() == 0 &&
            GetInt(u"PlaneWType") == 4) {
            SetInt(u"PlaneWType", 2);
            DeriveMovingFrameType(f);
        }
        if (GetBool(u"UseSpineAsFirstGuide")) {
            TakeSpineIntoFirstGuide();
        }
    } else if (is(u"ProfileInput")) {
        RefreshCurves(true, false);
        UpdateProfilePlanes(f, true, false);
        UpdateSpineDependents(u"SpineInput");
        // Manual couplings belong to the pair of profiles they were made on, so a change of either
        // profile drops them. The enables are updated afterwards from the new inputs.
        DropManualCoupling();
        UpdateCouplingEnables();
        UpdateImplicitSupport(u"ProfileInput", u"ProfileSupport", false);
        PlaceOrderMarkers();
        UndoWhenComplete();
    } else if (is(u"ProfileSupport")) {
        ClearImplicitIfEmpty(u"ProfileSupport", false);
    } else if (is(u"ProfileInputEnd")) {
        // Scaling type 4 is not kept without a second profile. It falls back to 1 before the snap
        // state and planes are updated below.
        if (!Holds(u"ProfileInputEnd") && GetInt(u"ProfileScalingType") == 4) {
            SetInt(u"ProfileScalingType", 1);
        }
        EnableEndRotation();
        RefreshCurves(true, false);
        UpdateSnapState(f);
        UpdateProfilePlanes(f, false, true);
        UpdateRotationEnables();
        UpdateSpineDependents(u"SpineInput");
        DropManualCoupling();
        UpdateCouplingEnables();
        UpdateImplicitSupport(u"ProfileInputEnd", u"ProfileEndSupport", false);
        if (Holds(u"ProfileInputEnd")) {
            UndoWhenComplete();
            // The second profile is complete with this pick, so a selection still running is
            // ended. With the input emptied, it goes on.
            if (GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
        }
    } else if (is(u"ProfileEndSupport")) {
        ClearImplicitIfEmpty(u"ProfileEndSupport", false);
    } else if (is(u"ProfileRadiusEnd")) {
        const bool v = GetBool(u"ProfileRadiusEnd");
        // The end radius and a selected second profile exclude each other. Switching the radius on
        // empties the profile and its support, including the implicit mark; switching it off only
        // disables the radius value and brings nothing back.
        if (v) {
            EmptyInput(u"ProfileInputEnd");
            if (HevKrParUISelInfo* support = Input(u"ProfileEndSupport")) {
                support->SetImplicit(false);
            }
            EmptyInput(u"ProfileEndSupport");
        }
        Enable(u"ProfileRadiusE", v);
    } else if (is(u"PipeAngle")) {
        MarkUndoStep();
    } else if (is(u"ProfPlaneInvert") || is(u"ProfPlaneRotate180")) {
        // Only the operator can turn the planes. Without it the refresh and the undo step below
        // still take place.
        if (op != nullptr) {
            if (is(u"ProfPlaneInvert")) {
                op->InvertProfilePlanes();
            } else {
                op->RotateProfilePlanes180();
            }
        }
        RefreshOriginTypes(true);
        RefreshPlaneValues();
        MarkUndoStep();
    } else if (is(u"CopySpineToFirstGuide")) {
        TakeSpineIntoFirstGuide();
    } else if (is(u"UseSpineAsFirstGuide")) {
        // Switching this off only makes the guide inputs editable again; what they hold stays in
        // place.
        if (GetBool(u"UseSpineAsFirstGuide")) {
            TakeSpineIntoFirstGuide();
        } else {
            Enable(u"GuideInput", true);
            Enable(u"GuideSupportInput", true);
        }
    } else if (is(u"GuideInput")) {
        // The second guide is open only while the first one is filled. The state is read once and
        // used again below, where a filled guide may be copied to the spine.
        const bool holds = Holds(u"GuideInput");
        Enable(u"Guide2Input", holds);
        Enable(u"Guide2SupportInput", holds);
        // A support does not outlive its guide: both the selected support and the implicit plane
        // mark are removed with it.
        if (!holds) {
            EmptyInput(u"GuideSupportInput");
            if (HevKrParUISelInfo* support = Input(u"GuideSupportInput")) {
                support->SetImplicitPlane(false);
            }
        } else {
            UpdateImplicitSupport(u"GuideInput", u"GuideSupportInput", true);
        }
        RefreshCurves(false, true);
        UpdateSnapState(f);
        UpdateSecondGuideAvailability();
        UpdateGuideContinuity();
        RefreshSnapState(f);
        // Copying to the spine waits until the curves, the snap state and the continuity reflect
        // the new guide.
        if (holds) {
            CopyFirstGuideToSpine(f);
            if (GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
        }
        PlaceOrderMarkers();
        UndoWhenComplete();
    } else if (is(u"Guide2Input")) {
        // An emptied second guide takes its support along and leaves no undo step. A filled one
        // may produce one through UndoWhenComplete.
        if (!Holds(u"Guide2Input")) {
            EmptyInput(u"Guide2SupportInput");
            if (HevKrParUISelInfo* support = Input(u"Guide2SupportInput")) {
                support->SetImplicit(false);
            }
        } else {
            UpdateImplicitSupport(u"Guide2Input", u"Guide2SupportInput", false);
            UndoWhenComplete();
        }
        RefreshCurves(false, true);
        UpdateSnapState(f);
        UpdateSecondGuideContinuity();
        RefreshSnapState(f);
    } else if (is(u"GuideSupportInput")) {
        ClearImplicitIfEmpty(u"GuideSupportInput", true);
        RefreshCurves(false, true);
        UpdateSnapState(f);
        UpdateGuideContinuity();
        UpdateSecondGuideAvailability();
        CopyGuideSupportToSpine(f);
    } else if (is(u"Guide2SupportInput")) {
        ClearImplicitIfEmpty(u"Guide2SupportInput", false);
        RefreshCurves(false, true);
        UpdateSecondGuideContinuity();
        UpdateSnapState(f);
    } else if (is(u"ProfileGuideContinuity") || is(u"ProfileGuide2Continuity") || is(u"ProfileScalingType") ||
               is(u"ProfileGuideScaling")) {
        UpdateSnapState(f);
    } else if (is(u"SnapScalingPossible")) {
    } else if (is(u"PlaneProfile") || is(u"PlaneProfileEnd")) {
        // Changes with f false are ignored here. While a plane is dragged the profile planes
        // follow each change, but the undo step waits for the end of the drag.
        if (f) {
            RefreshOriginTypes(true);
            UpdateProfilePlanes(true, false, false);
            UndoAtDragEnd();
        }
    } else if (is(u"PlaneSpine") || is(u"PlaneSpineEnd")) {
        // Planes and rotations are kept in step from both sides: a changed spine plane leads to
        // the rotation here, and a changed rotation leads to the planes in the rotation rules
        // below. The argument is true for the start and false for the end.
        RotationsFromSpinePlanes(is(u"PlaneSpine"));
        RefreshPlaneValues();
        UndoAtDragEnd();
    } else if (is(u"GlobalTolerance")) {
        SyncTolerances();
    } else if (is(u"SpineSmoothing")) {
        // The same copy is made in OnInitEvent, so the two values agree from the start.
        SetBool(u"SpineRefitC2", GetBool(u"SpineSmoothing"));
    } else if (is(u"ProfileRotation")) {
        UpdateSpinePlanes();
        if (f) {
            TakeStep(u"PlaneSpine", u"ProfileRotation");
        }
    } else if (is(u"ProfileRotationEnd")) {
        UpdateSpinePlanes();
        if (f) {
            TakeStep(u"PlaneSpineEnd", u"ProfileRotationEnd");
        }
    } else if (is(u"MovingFrameType")) {
        // The frame type has to reach the plane types and strengths before the planes are computed
        // from them.
        ApplyMovingFrameType();
        UpdateProfilePlanes(f, false, false);
        UpdateSpinePlanes();
    } else if (is(u"ProfilePositioning")) {
        // The two plane buttons follow the switch only when f is true, whereas the rotation
        // enables and the plane values are refreshed for both.
        if (f) {
            UpdateProfilePlanes(true, true, true);
            Enable(u"ProfPlaneInvert", GetBool(u"ProfilePositioning"));
            Enable(u"ProfPlaneRotate180", GetBool(u"ProfilePositioning"));
        }
        UpdateRotationEnables();
        RefreshPlaneValues();
    } else if (is(u"Dynamics")) {
        if (HevKrParUI* group = Group()) {
            group->autoApply = GetBool(u"Dynamics");
        }
    } else if (is(u"TrimPossible") || is(u"TrimmedGuide1") || is(u"TrimmedGuide2")) {
    } else if (is(u"LinearLaws")) {
        // Each law value writes the inverse of itself into the other. That settles at once: linear
        // on sets S-type off, and S-type off in turn asks for linear on, which already holds.
        SetBool(u"STypeLaws", !GetBool(u"LinearLaws"));
    } else if (is(u"STypeLaws")) {
        SetBool(u"LinearLaws", !GetBool(u"STypeLaws"));
    } else if (is(u"CouplingParArray") && !f) {
        // A coupling array changed from the parameter side may hold new elements, so all of them
        // are bound to the current profiles again.
        BindCouplingSupports(TopOf(u"ProfileInput"), TopOf(u"ProfileInputEnd"));
        skipCouplingEdit = true;
    } else if (!f) {
        // Nothing else follows a change from the parameter side.
    } else if (is(u"OrderProfile") || is(u"OrderTypeProfile")) {
        RefreshCurves(true, false);
        UpdateOrderEnables(true);
    } else if (is(u"OrderSpine") || is(u"OrderTypeSpine")) {
        RefreshCurves(false, false);
        UpdateOrderEnables(true);
    } else if (is(u"ManualCoupling")) {
        SwitchManualCoupling(GetBool(u"ManualCoupling"));
    } else if (is(u"ApproxTolerance") || is(u"SegmentTolerance")) {
        UpdateToleranceButton(PcW(u"NewNormalTolerance"));
    } else if (is(u"GetTolerances")) {
        ApplyGlobalTolerances(PcW(u"NewNormalTolerance"));
    } else if (is(u"InsertTool")) {
        InsertProfileTool(0);
    } else if (is(u"FlangeToolInsertBefore")) {
        // Inserting before uses the index of the changed element, and inserting after uses the
        // next one: with element 2 changed, these are 2 and 3. The index has to be read before
        // InsertProfileTool, which clears the change marks.
        const int i = FindChangedToolIndex(u"FlangeToolInsertBefore");
        InsertProfileTool(i);
    } else if (is(u"FlangeToolInsertAfter")) {
        const int i = FindChangedToolIndex(u"FlangeToolInsertAfter");
        InsertProfileTool(i + 1);
    } else if (is(u"FlangeToolDelete")) {
        const int i = FindChangedToolIndex(u"FlangeToolDelete");
        // The test for i is essential, because RemoveProfileTools takes -1 as "all tools", as
        // DeleteAllProfileTools uses it. A search without a hit would otherwise wipe the whole
        // array.
        if (i >= 0 && op != nullptr) {
            op->RemoveProfileTools(i);
        }
        // FindChangedToolIndex returns the first marked element, so a mark left behind on a lower
        // element would be taken for the next edit.
        ClearArrayChanges(u"ProfileToolParArray");
    } else if (is(u"DeleteAllTools")) {
        DeleteAllProfileTools(true);
    } else if (is(u"ProfileToolPosition")) {
        const int i = FindChangedToolIndex(u"ProfileToolPosition");
        if (i >= 0) {
            if (op != nullptr) {
                op->MoveProfileTool(i);
            }
            MarkToolStep();
        }
        ClearArrayChanges(u"ProfileToolParArray");
    } else if (is(u"FlangeToolAngle")) {
        MarkToolStep();
        ClearArrayChanges(u"ProfileToolParArray");
    }
}

// ---- couplings and profile tools ----

void RynUIProfileCtrl::DeleteAllProfileTools(bool changed) {
    RynProfileOperator* op = ProfileOperator();
    // Does nothing when changed is false, so callers can pass their own f on without testing it.
    if (changed && op != nullptr) {
        HevKrRefPtr<HevKrBuildOperator> hold(op);
        op->RemoveProfileTools(-1);
    }
}

// Returns the lowest index whose child of this name is marked as changed, or -1 when there is none
// or no array. It relies on the marks being cleared after each tool edit.
int RynUIProfileCtrl::FindChangedToolIndex(const char16_t* name) const {
    HevKrParArray* array = PcArray(Group(), u"ProfileToolParArray");
    for (int i = 0; array != nullptr && i < array->GetCount(); ++i) {
        if (PcElementChanged(array, i, name)) {
            return i;
        }
    }
    return -1;
}

void RynUIProfileCtrl::InsertProfileTool(int index) {
    // A negative index, as a search without a hit gives, inserts nothing, but the change marks are
    // still cleared.
    if (index >= 0) {
        if (RynProfileOperator* op = ProfileOperator()) {
            HevKrRefPtr<HevKrBuildOperator> hold(op);
            op->InsertProfileTool(index);
        }
        // Insertion can add an element that has no snap object yet, so all positions are bound
        // again. The tool planes are not recomputed here.
        BindToolPositions(false);
    }
    ClearArrayChanges(u"ProfileToolParArray");
}

void RynUIProfileCtrl::BindToolPositions(bool placeOnSpine) {
    HevKrParArray* array = PcArray(Group(), u"ProfileToolParArray");
    if (array == nullptr || array->GetCount() == 0) {
        return;
    }
    // The operator's update comes before the spine check, so it also runs when there is no spine
    // to bind to.
    if (placeOnSpine) {
        if (RynProfileOperator* op = ProfileOperator()) {
            HevKrRefPtr<HevKrBuildOperator> hold(op);
            op->UpdateProfileToolPlanes();
        }
    }
    const HevKrRefPtr<HevKrTopObject> spine = TopOf(u"SpineInput");
    if (!spine) {
        return;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        if (HevKrParUIValue* position = PcElementValue(array, i, u"ProfileToolPosition")) {
            PcSnapTo(position, spine);
            position->SetVisible(true);
        }
    }
}

// Needs both profiles and otherwise leaves the array untouched. In each element the first support
// snaps to the start profile and the second to the end profile; only the first is made visible
// here.
void RynUIProfileCtrl::BindCouplingSupports(const HevKrRefPtr<HevKrTopObject>& start,
                                            const HevKrRefPtr<HevKrTopObject>& end) {
    if (!start || !end) {
        return;
    }
    HevKrParArray* array = PcArray(Group(), u"CouplingParArray");
    if (array == nullptr) {
        return;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        if (HevKrParUIValue* first = PcElementValue(array, i, u"CouplingSupport1")) {
            first->SetVisible(true);
            PcSnapTo(first, start);
        }
        PcSnapTo(PcElementValue(array, i, u"CouplingSupport2"), end);
    }
    // Clears the marks so that HandleCouplingEdit does not take an element touched by this binding
    // for the one the user edited.
    array->ClearChanged();
}

void RynUIProfileCtrl::DropManualCoupling() {
    if (!GetBool(u"ManualCoupling")) {
        return;
    }
    // The couplings are cleared before the switch goes off. Without the profile operator only the
    // switch changes.
    if (RynProfileOperator* op = ProfileOperator()) {
        HevKrRefPtr<HevKrBuildOperator> hold(op);
        op->ClearCouplings();
    }
    SetBool(u"ManualCoupling", false);
}

void RynUIProfileCtrl::UpdateCouplingEnables() {
    // Both values must exist in the group; if either is missing, neither is touched.
    if (Value(u"ManualCoupling") == nullptr || Value(u"InsertCenterTool") == nullptr) {
        return;
    }
    const bool both = TopOf(u"ProfileInput") && TopOf(u"ProfileInputEnd");
    Enable(u"ManualCoupling", both);
    Enable(u"InsertCenterTool", both);
}

// Validation is needed only once per drag. The first valid call arms the flag, the following ones
// skip the check, and the call in change mode 3, the end of a drag, releases it. An invalid
// selection leaves it unarmed, so the next call checks again and no undo step is made meanwhile.
void RynUIProfileCtrl::MarkToolStep() {
    if (!m_toolStepArmed) {
        m_toolStepArmed = ValidateSelection();
        if (!m_toolStepArmed) {
            return;
        }
    }
    // With Ctrl held the undo step is left out, but the flag is still released below at the end of
    // the drag.
    if (!IsCtrlKeyDown()) {
        MarkUndoStep();
    }
    if (GetChangeMode() == 3) {
        m_toolStepArmed = false;
    }
}

void RynUIProfileCtrl::SwitchManualCoupling(bool on) {
    const HevKrRefPtr<HevKrTopObject> start = TopOf(u"ProfileInput");
    const HevKrRefPtr<HevKrTopObject> end = TopOf(u"ProfileInputEnd");
    if (!start || !end) {
        return;
    }
    // Switching on has the operator compute the automatic couplings as a starting point, and
    // switching off clears them. The supports are bound afterwards, and only when switching on,
    // since they need the elements in place.
    if (RynProfileOperator* op = ProfileOperator()) {
        HevKrRefPtr<HevKrBuildOperator> hold(op);
        if (on) {
            std::vector<KrxCouplingData> computed;
            op->ComputeAutomaticCouplings(computed);
        } else {
            op->ClearCouplings();
        }
    }
    if (on) {
        BindCouplingSupports(start, end);
    }
    MarkUndoStepNow();
}

// Finds the coupling an edit refers to and passes the edit to the operator. The operator calls
// need both profiles and the profile operator.
void RynUIProfileCtrl::HandleCouplingEdit(int code) {
    HevKrParArray* array = PcArray(Group(), u"CouplingParArray");
    const int n = array != nullptr ? array->GetCount() : 0;
    // Starts with the middle of the array: five couplings give 2, and an empty array gives 0. Code
    // 1 keeps this index for its insertion, and code 7 needs no index.
    int k = n / 2;
    // Codes 2 to 6 take the first element in which one of the three listed children is marked as
    // changed. Without such a mark the middle index stays.
    if (code >= 2 && code <= 6) {
        bool found = false;
        for (int i = 0; i < n && !found; ++i) {
            for (const char16_t* name : {u"CouplingParameter", u"CouplingSupport1", u"CouplingSupport2"}) {
                if (PcElementChanged(array, i, name)) {
                    k = i;
                    found = true;
                    break;
                }
            }
        }
    }
    const HevKrRefPtr<HevKrTopObject> start = TopOf(u"ProfileInput");
    const HevKrRefPtr<HevKrTopObject> end = TopOf(u"ProfileInputEnd");
    RynProfileOperator* op = ProfileOperator();
    HevKrRefPtr<HevKrBuildOperator> hold(op);
    if (start && end) {
        switch (code) {
            case 1:
            case 4:
            case 5:
                if (op != nullptr) {
                    // The flag is true only for code 4, "CouplingToolInsertBefor". The centre
                    // insertion (1) and the insertion after (5) both pass false with their index.
                    op->AddCoupling(k, code == 4);
                }
                BindCouplingSupports(start, end);
                break;
            case 2:
            case 3:
                // A moved support reaches the operator only at the end of the drag. Until then
                // this branch leaves the change marks alone, so the search above can still find
                // the element.
                if (GetChangeMode() == 3) {
                    if (op != nullptr) {
                        // The code turns into the side of the coupling: 2, the first support,
                        // gives 0, and 3, the second, gives 1.
                        op->UpdateCoupling(k, code - 2, !GetChangeFlag());
                    }
                    if (array != nullptr) {
                        array->ClearChanged();
                    }
                }
                break;
            case 6:
                if (op != nullptr) {
                    op->RemoveCoupling(k);
                }
                if (array != nullptr) {
                    array->ClearChanged();
                }
                break;
            case 7:
                if (op != nullptr) {
                    op->ClearCouplings();
                }
                if (array != nullptr) {
                    array->ClearChanged();
                }
                break;
            default:
                break;
        }
    }
    // Mode 3 is the end of a drag. Changes in modes other than 3 and 0 make no undo step, so a
    // drag does not leave one for each movement.
    if (GetChangeMode() == 3 || GetChangeMode() == 0) {
        MarkUndoStepNow();
    }
}
