/*
 * Runs the transformation dialog by turning picks into the values the operator builds from. The
 * constructor links the operator's parameters into the group and prepares the three pick inputs;
 * from then on changes arrive in OnParameterChanged, which hands them to a handler by parameter
 * name. The handlers write derived values back into the group, and UpdateDialogState then redraws
 * the markers and sets which fields are open. Origin comes before target: a changed origin empties
 * the target and zeroes the distance. The plane indices and hidden flags stored at the start are
 * needed again at the end to restore the work planes' visibility.
 */
#include "interaction/controllers/RynUITransformationCtrl.h"

#include <iterator>

#include "features/other/RynTransformationOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/win/win_api.h"
#include "topology/HevKrTopObject.h"

namespace {

HevKrWString TfW(const char16_t* text) { return HevKrWString(text); }

// Names linked from the operator's list. "CreateFeature" is looked up but not linked here, which
// is why OnInitEvent tests for it before reading it.
const char16_t* const kTfLinked[] = {
    u"Input",       u"Origin",      u"Target",      u"Scale",             u"ScaleFactor",    u"Direction",
    u"Distance",    u"ModifyInput", u"UseTemporaryPlane", u"TemporaryPlane", u"OriginViewPlane", u"TargetViewPlane",
};

bool TfIs(const HevKrParBase* p, const char16_t* name) { return p != nullptr && p->GetName() == TfW(name); }

// The pick inputs' work planes are reached through the manager of the
// active document.
HevKrCPlanesManagerImpl& Planes() { return HevKrCPlanesManagerImpl::Instance(); }

}  // namespace

const std::vector<const char16_t*>& RynUITransformationCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kTfLinked), std::end(kTfLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUITransformationCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Input", HevKrParKindFeatureInput},    {u"Origin", HevKrParKindFeatureInput},
        {u"Target", HevKrParKindFeatureInput},   {u"Scale", HevKrParKindBool},
        {u"ScaleFactor", HevKrParKindDouble},    {u"Direction", HevKrParKindFrame},
        {u"Distance", HevKrParKindDouble},       {u"ModifyInput", HevKrParKindBool},
        {u"UseTemporaryPlane", HevKrParKindBool}, {u"TemporaryPlane", HevKrParKindFrame},
        {u"OriginViewPlane", HevKrParKindFrame}, {u"TargetViewPlane", HevKrParKindFrame},
        {u"CreateFeature", HevKrParKindInt},
    };
    return names;
}

// The parameters must be linked before anything else, since every later lookup goes by name
// through the group. A name that is absent or of another type gives null, and its block of
// settings is skipped.
RynUITransformationCtrl::RynUITransformationCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynTransformation", 17, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kTfLinked) {
        LinkParameter(operatorList, TfW(name));
    }
    m_directionControl = HevKrMakeRef<HevKrGeoSelControl>(TfW(u"DirectionGeoCtl"));
    if (HevKrParUI* choices = m_directionControl->GetParameterList()) {
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(choices));
    }
    auto value = [group](const char16_t* name) {
        return dynamic_cast<HevKrParUIValue*>(group->FindParameter(TfW(name)).Get());
    };
    if (HevKrParUIValue* factor = value(u"ScaleFactor")) {
        factor->SetMinMax(0.01, 100.0, 1.0);
        factor->SetDisplayHint(2);
    }
    if (HevKrParUIValue* direction = value(u"Direction")) {
        direction->SetDisplayHint(2);
        // The direction plane may also be picked, whether or not the
        // operator's plane asks for it.
        AddMissingDirectionPick(group, TfW(u"Direction"));
    }
    // The range is made symmetric about zero, so a maximum of 500 gives a minimum of -500 and the
    // distance can run against the direction's normal.
    if (HevKrParUIValue* distance = value(u"Distance")) {
        distance->SetMinimum(-distance->GetMaximum());
        distance->SetDisplayHint(2);
    }
    if (HevKrParUIValue* modify = value(u"ModifyInput")) modify->SetDisplayHint(2);
    InitDialogParameters(operatorList);
    group->storeSettings = true;

    if (HevKrParUISelInfo* input = Input(u"Input")) {
        input->SetPrompt(TfW(u"SelectInput"));
        input->SetSelectionMode(1, 0, false, 0, true, false);
        input->SetAllowedType(HevKrSelectSurface);
        input->AddAllowedType(HevKrSelectCurve);
        input->AddAllowedType(HevKrSelectMesh);
        input->AddAllowedType(HevKrSelectPoint);
        // The request has to be set before RegisterWithRequest, which takes no argument and so
        // relies on what the input already holds. The same order applies to Origin and Target
        // below.
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
    // Origin and Target share one setup and differ only in the prompt and in the target's own
    // highlight colour, so their picks can be told apart.
    for (const char16_t* name : {u"Origin", u"Target"}) {
        HevKrParUISelInfo* input = Input(name);
        if (input == nullptr) continue;
        const bool target = TfIs(input, u"Target");
        input->SetPrompt(TfW(target ? u"SelectTarget" : u"SelectOrigin"));
        // Positions, clicked, typed or on objects, or a work plane: the
        // point run of the selection with the kind "a plane or a point" (the
        // plane kind alone would take every point as a plane pick under the
        // cursor, and a typed position would be lost), with the extended
        // types of picks on objects.
        input->SetSelectionMode(1, 3, false, 3, false, false);
        input->SetPointSelection(true);
        input->SetExtendedTypes(true);
        input->SetAllowedType(HevKrSelectAll);
        if (target) input->SetHighlightColorIndex(17);
        input->SetSelectionFlag(false);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
}

RynUITransformationCtrl::~RynUITransformationCtrl() { m_directionControl.Reset(); }

// GetKeyState sets the high bit, 0x8000, while a key is down; the low bit is only the toggle state
// and is masked off. 0x11 is the Ctrl key and 0x10 the Shift key.
bool RynUITransformationCtrl::IsCtrlKeyDown() const { return (GetKeyState(0x11) & 0x8000) != 0; }
bool RynUITransformationCtrl::IsShiftKeyDown() const { return (GetKeyState(0x10) & 0x8000) != 0; }

// Null when there is no build operator or it is of another type, so callers test the result before
// use.
RynTransformationOperator* RynUITransformationCtrl::Operator() const {
    return dynamic_cast<RynTransformationOperator*>(GetBuildOperator());
}

// Null when the group or the name is missing or the parameter is no pick input. Count takes such a
// null as zero items, so a check of Count also guards the pointer.
HevKrParUISelInfo* RynUITransformationCtrl::Input(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(TfW(name)).Get()) : nullptr;
}

int RynUITransformationCtrl::Count(const HevKrParUISelInfo* input) {
    return input != nullptr ? input->GetBRepAccessCount() : 0;
}

// With no item picked the point is left untouched and false comes back. OnPickChanged relies on
// this: it fills in a fallback point first and lets this method replace it.
bool RynUITransformationCtrl::PointOf(const HevKrParUISelInfo* input, Krx3DPoint& point) {
    if (Count(input) < 1) return false;
    KrxMatPlane plane;
    // A work plane is asked for first, because for such a pick its origin counts and not the place
    // that was clicked. A negative index means the item is no work plane.
    if (input->GetCPlaneIndex(plane) >= 0) {
        plane.GetOrigin(point);
        return true;
    }
    return input->GetPickPoint(point, 0);
}

bool RynUITransformationCtrl::ValidateSelection() {
    return HevKrUIControl::ValidateSelection() && !HasCoincidingPositions(Input(u"Origin")) &&
           !HasCoincidingPositions(Input(u"Target"));
}

// Fewer than two positions, or one without a pick point, never count as coinciding. The test has
// no tolerance: (1,0,0) twice is refused, while (1,0,0) and (1.001,0,0) pass.
bool RynUITransformationCtrl::HasCoincidingPositions(const HevKrParUISelInfo* input) {
    Krx3DPoint p0;
    Krx3DPoint p1;
    return Count(input) >= 2 && input->GetPickPoint(p0, 0) && input->GetPickPoint(p1, 1) && p0.DistanceTo(p1) <= 0.0;
}

void RynUITransformationCtrl::ShowMarkers(const HevKrParUISelInfo* input, int color) const {
    for (int i = 0; i < Count(input); ++i) {
        Krx3DPoint p;
        // Labels start at 1 and follow the pick's index, so an item without a pick point leaves a
        // gap: if the second of three has none, 1 and 3 are shown.
        if (input->GetPickPoint(p, i)) p.ShowTmpInteger(i + 1, color);
    }
}

// The index and flag land in the members that the closing code -3 reads later. wasHidden is
// written only when a plane was found, so it has a meaning only together with an index of 0 or
// more.
void RynUITransformationCtrl::ShowPickPoints(const char16_t* name, int color, int& planeIndex, bool& wasHidden) {
    HevKrParUISelInfo* input = Input(name);
    if (input == nullptr) return;
    KrxMatPlane plane;
    planeIndex = Count(input) > 0 ? input->GetCPlaneIndex(plane) : -1;
    if (planeIndex >= 0) {
        // SetVisible's result is taken as the visibility before the call, so its negation tells
        // whether the plane had to be brought into view.
        wasHidden = !Planes().SetVisible(planeIndex, true);
    }
    Krx3DPoint first;
    if (planeIndex < 0 && input->GetPickPoint(first, 0)) {
        ShowMarkers(input, color);
        if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) container->NotifyModified();
    }
}

void RynUITransformationCtrl::ShowOriginPoints() {
    ShowPickPoints(u"Origin", m_originColor, m_originPlane, m_originPlaneHidden);
}

void RynUITransformationCtrl::ShowTargetPoints() {
    ShowPickPoints(u"Target", m_targetColor, m_targetPlane, m_targetPlaneHidden);
}

void RynUITransformationCtrl::OnInitEvent() {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    // The extra reference keeps the group alive until the method returns, even if a step below
    // makes the controller let go of it.
    HevKrRefPtr<HevKrParUI> hold(group);
    // "ModifyInput" may be on only while "CreateFeature" is 2. Stored settings could bring in
    // another pair, so the rule is enforced once at the start and again on each change of either
    // value.
    if (group->FindParameter(TfW(u"CreateFeature")) && group->GetInt(TfW(u"CreateFeature")) != 2) {
        group->SetBool(TfW(u"ModifyInput"), false);
    }
    RefreshCPlaneNames();
    ShowOriginPoints();
    ShowTargetPoints();
    UpdateDialogState();
}

// Derives the direction, distance, scale factor and view planes from the changed pick. The group
// must exist, which OnParameterChanged has checked.
void RynUITransformationCtrl::OnPickChanged(bool originChanged) {
    HevKrParUI* group = Group();
    HevKrParUISelInfo* origin = Input(u"Origin");
    HevKrParUISelInfo* target = Input(u"Target");
    HevKrParValueAccess direction(group, TfW(u"Direction"));
    KrxMatPlane plane = direction.GetPlane();
    Krx3DPoint originPoint;
    // The direction plane's own origin is the fallback start point. A target picked without any
    // origin is therefore measured from where the direction plane stands.
    plane.GetOrigin(originPoint);
    PointOf(origin, originPoint);
    if (originChanged) {
        if (Count(origin) >= 1) {
            // A picked origin and the temporary plane exclude each other; turning the temporary
            // plane on empties both picks in return.
            group->SetBool(TfW(u"UseTemporaryPlane"), false);
            KrxMatPlane cplane;
            // A work plane replaces the whole direction plane, axes included. A point only moves
            // the plane's origin and keeps its orientation.
            if (origin->GetCPlaneIndex(cplane) >= 0) {
                plane = cplane;
            } else {
                plane.SetOrigin(originPoint);
            }
            direction.SetPlane(plane);
            group->SetDouble(TfW(u"Distance"), 0.0);
            // Two positions fix a line but no plane, so the current view plane is stored along
            // with them. It is taken at the time of the pick, and turning the view later does not
            // change it.
            if (Count(origin) == 2) {
                KrxMatPlane view;
                HevKrCurrentView().GetViewPlane(view);
                HevKrParValueAccess(group, TfW(u"OriginViewPlane")).SetPlane(view);
            }
        }
    } else {
        if (target == nullptr) return;
        if (Count(target) >= 1) {
            Krx3DPoint targetPoint;
            PointOf(target, targetPoint);
            // With the origin at (0,0,0) and the target at (3,4,0), the distance becomes 5 and the
            // plane's normal points along (3,4,0).
            const Krx3DVector v = targetPoint - originPoint;
            const double length = v.Length();
            group->SetDouble(TfW(u"Distance"), length);
            // A target on the origin leaves the direction as it was.
            if (length > 0.0) {
                plane.SetNormal(v);
                direction.SetPlane(plane);
            }
            if (Count(target) == 2) {
                KrxMatPlane view;
                HevKrCurrentView().GetViewPlane(view);
                HevKrParValueAccess(group, TfW(u"TargetViewPlane")).SetPlane(view);
            }
            Krx3DPoint o1;
            Krx3DPoint t1;
            // Both sides need a second position for a ratio. Origin positions 2 apart and target
            // positions 5 apart give a factor of 2.5. Third positions play no part in it.
            if (Count(origin) > 1 && Count(target) > 1 && origin->GetPickPoint(o1, 1) && target->GetPickPoint(t1, 1)) {
                const double span = originPoint.DistanceTo(o1);
                // Coinciding origin positions give no ratio: the factor stays.
                if (span > 0.0) group->SetDouble(TfW(u"ScaleFactor"), targetPoint.DistanceTo(t1) / span);
            }
        }
    }
    // An old target was measured from the old origin, so it is dropped and the selection moves on
    // to a new one. Once a target is there, nothing is left to pick and the selection ends.
    if (target != nullptr) {
        if (originChanged) {
            target->RemoveAllBRepAccesses();
            if (Count(origin) >= 1) target->RequestSelection(false);
        } else if (Count(target) >= 1 && GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
    }
}

// Change mode 1 opens an edit that stays pending over the calls that follow, until mode 3 or 0
// closes it; each call in between marks an undo step. Mode 0 opens and closes within one call and
// marks once.
void RynUITransformationCtrl::OnDirectionChanged() {
    const int mode = GetChangeMode();
    // With Ctrl or Shift held no edit is opened, but one that is already pending still runs on and
    // is closed below.
    if ((mode == 0 || mode == 1) && !IsCtrlKeyDown() && !IsShiftKeyDown()) {
        if (RynTransformationOperator* op = Operator()) {
            Krx3DPoint point;
            KrxMatPlane plane;
            // The direction counts only when it has somewhere to start from: an origin point, an
            // origin plane or the temporary plane. The calls are tried in this order and stop at
            // the first success.
            const bool accepted = op->GetOriginPoint(point) ||
                                  op->GetInputPlane(TfW(u"Origin"), TfW(u"OriginViewPlane"), plane) ||
                                  Group()->GetBool(TfW(u"UseTemporaryPlane"));
            if (accepted) {
                if (GetSelectionRequest() != nullptr) GetSelectionRequest()->EndSelection();
                m_directionPending = true;
            }
        }
    }
    if (m_directionPending) {
        // The flag is cleared before the step is marked, so the closing change is still recorded.
        if (mode == 3 || mode == 0) m_directionPending = false;
        MarkUndoStep();
    }
}

void RynUITransformationCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    HevKrRefPtr<HevKrParUI> hold(group);
    // This code has to be handled before the filter below, which drops all negative codes.
    if (idOrCode == -3) {
        // Work planes shown only for the command go out of view again.
        if (m_originPlaneHidden && m_originPlane >= 0) Planes().SetVisible(m_originPlane, false);
        if (m_targetPlaneHidden && m_targetPlane >= 0) Planes().SetVisible(m_targetPlane, false);
        return;
    }
    if (idOrCode < 0 || !changed) return;
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(idOrCode, parameter, -1);
    if (!parameter) return;
    HandleCommonParameter(changed, parameter.Get());
    HevKrParBase* p = parameter.Get();
    if (TfIs(p, u"Input")) {
        HevKrParUISelInfo* input = Input(u"Input");
        if (Count(input) >= 1) {
            if (Count(Input(u"Origin")) >= 1) {
                if (GetSelectionRequest() != nullptr) GetSelectionRequest()->EndSelection();
            } else {
                // With no origin picked yet, the direction plane is moved to the middle of
                // everything selected and keeps its axes. Boxes from (0,0,0) to (2,2,2) and from
                // (4,0,0) to (6,2,2) join into one whose centre is (3,1,1). Items without an
                // object add nothing, and an empty box leaves the plane alone.
                Krx3DBox box;
                for (int i = 0; i < Count(input); ++i) {
                    if (const HevKrRefPtr<HevKrTopObject> object = input->GetItemTopObject(i)) {
                        Krx3DBox part;
                        object->GetBoundingBox(part);
                        box.Union(part);
                    }
                }
                if (!box.IsEmpty()) {
                    Krx3DPoint centre;
                    box.GetCenter(centre);
                    HevKrParValueAccess direction(group, TfW(u"Direction"));
                    KrxMatPlane plane = direction.GetPlane();
                    plane.SetOrigin(centre);
                    direction.SetPlane(plane);
                }
            }
        }
    } else if (TfIs(p, u"Origin") || TfIs(p, u"Target")) {
        OnPickChanged(TfIs(p, u"Origin"));
    } else if (TfIs(p, u"Direction")) {
        OnDirectionChanged();
    } else if (TfIs(p, u"Scale")) {
        if (ValidateSelection()) MarkUndoStep();
    } else if (TfIs(p, u"ModifyInput")) {
        // Turning on "ModifyInput" forces the creation mode to 2, and leaving mode 2 turns
        // "ModifyInput" off, so either value can be changed first without breaking the rule.
        if (group->GetBool(TfW(u"ModifyInput"))) group->SetInt(TfW(u"CreateFeature"), 2);
    } else if (TfIs(p, u"CreateFeature")) {
        if (group->GetInt(TfW(u"CreateFeature")) != 2) group->SetBool(TfW(u"ModifyInput"), false);
    } else if (TfIs(p, u"UseTemporaryPlane")) {
        if (group->GetBool(TfW(u"UseTemporaryPlane"))) {
            if (HevKrParUISelInfo* origin = Input(u"Origin")) origin->RemoveAllBRepAccesses();
            if (HevKrParUISelInfo* target = Input(u"Target")) target->RemoveAllBRepAccesses();
            // The temporary plane starts as a copy of the current direction plane; later changes
            // of the direction are not carried over here.
            const KrxMatPlane direction = HevKrParValueAccess(group, TfW(u"Direction")).GetPlane();
            HevKrParValueAccess(group, TfW(u"TemporaryPlane")).SetPlane(direction);
        }
    }
    // Changes in mode 2 skip the refresh of fields and markers; the next change in another mode
    // makes up for it.
    if (GetChangeMode() != 2) UpdateDialogState();
}

// Brings buttons, fields and markers in line with the current values. It can be called repeatedly,
// since it reads everything afresh and clears the old markers before drawing.
void RynUITransformationCtrl::UpdateDialogState() {
    HevKrParUI* group = Group();
    HevKrParUISelInfo* origin = Input(u"Origin");
    HevKrParUISelInfo* target = Input(u"Target");
    bool f = Count(Input(u"Input")) >= 1;
    // Two positions that coincide span no line, so no plane and no scale:
    // such picks are refused until they are mended.
    const bool ready = f && !HasCoincidingPositions(origin) && !HasCoincidingPositions(target);
    group->SetPreviewEnabled(ready, false);
    group->SetOkEnabled(ready, false);
    // This takes f as "objects are picked". Further down f is widened to include an origin or
    // target pick, so the assignment must stay ahead of that.
    group->needsApply = f;
    auto value = [group](const char16_t* name) {
        return dynamic_cast<HevKrParUIValue*>(group->FindParameter(TfW(name)).Get());
    };
    HevKrParUIValue* direction = value(u"Direction");
    HevKrParUIValue* distance = value(u"Distance");
    RynTransformationOperator* op = Operator();
    if (direction != nullptr && distance != nullptr && op != nullptr) {
        const bool g = Count(origin) >= 1 || Count(target) >= 1;
        KrxMatPlane plane;
        // Planes on both sides: the transformation maps one onto the other.
        const bool p = op->GetInputPlane(TfW(u"Origin"), TfW(u"OriginViewPlane"), plane) &&
                       op->GetInputPlane(TfW(u"Target"), TfW(u"TargetViewPlane"), plane);
        f = f || g;
        // Two planes fix the whole mapping, so the direction is hidden and the distance locked.
        // Otherwise the direction shows as soon as any of the three inputs holds something.
        direction->SetVisible(f && !p);
        distance->SetEnabled(!p);
    }
    if (HevKrParUIValue* temporary = value(u"UseTemporaryPlane")) temporary->SetEnabled(f);
    if (HevKrParUIValue* factor = value(u"ScaleFactor")) factor->SetEnabled(group->GetBool(TfW(u"Scale")));

    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    if (container == nullptr) return;
    // The earlier markers go first; without this, those of dropped picks would stay in the views
    // beside the new ones.
    container->RemoveGroup(container->GetCurrentGroup(), false, false);
    KrxMatPlane cplane;
    // Work planes get no numbered markers, as they are visible themselves. The temporary plane is
    // drawn in the origin's colour because it stands in for the origin.
    if (Count(origin) >= 1 && origin->GetCPlaneIndex(cplane) < 0) {
        ShowMarkers(origin, m_originColor);
    } else if (group->GetBool(TfW(u"UseTemporaryPlane"))) {
        HevKrParValueAccess(group, TfW(u"TemporaryPlane")).GetPlane().ShowTmp(m_originColor, 10.0);
    }
    if (Count(target) >= 1 && target->GetCPlaneIndex(cplane) < 0) ShowMarkers(target, m_targetColor);
    container->NotifyModified();
}
