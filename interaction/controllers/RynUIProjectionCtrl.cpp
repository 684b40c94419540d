/*
 * Builds the dialog group for a projection and keeps its values consistent while the user edits.
 * The constructor links the operator's parameters, sets limits and prepares the two selection
 * inputs; OnInitEvent derives the opening state from the stored values, and OnParameterChanged
 * then reacts to single parameters by name. The group is the shared state: the methods look
 * parameters up by name when they need them and skip those not found. Normal and Direction express
 * one choice, a zero direction vector standing for the normal projection, so the handlers adjust
 * one to match the other. ValidateSelection decides whether undo steps are recorded.
 */
#include "interaction/controllers/RynUIProjectionCtrl.h"

#include <iterator>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "topology/HevKrTopBody.h"

namespace {

// The constructor links in exactly this order and GetLinkedNames reports the same order, so moving
// an entry changes both.
const char16_t* const kPjLinked[] = {
    u"InputCurve",     u"Support",          u"Result2D",          u"Normal",
    u"Nearest",        u"Direction",        u"Approximation1_2",  u"AdaptTangents",
    u"UseTolerance",   u"Order",            u"OrderType",         u"Deviation",
    u"SurfaceDeviation", u"TangentDeviation", u"ResultSegments",  u"UseAngleCorrection",
    u"AngleCorrectionLimit", u"AngleOrigParLimit", u"UseExtrapolation", u"RelExtrapolLimit",
    u"NeighbourFacetMaxIter", u"MinPointsPerSegment", u"ExcludeDistFactor"};

// One degree in radians (pi / 180), which lets the angle limits below be written in degrees.
constexpr double kPjDegree = 0.017453292519943295;
constexpr const char* kPjWarningTable = "RynProjectionDialogWnd";

HevKrWString PjW(const char16_t* text) { return HevKrWString(text); }

}  // namespace

const std::vector<const char16_t*>& RynUIProjectionCtrl::GetLinkedNames() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<const char16_t*> names(std::begin(kPjLinked), std::end(kPjLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIProjectionCtrl::GetLookedUpNames() {
    // Kept by hand: code that starts to reach another name, or reads one as another kind, needs a
    // matching entry here.
    static const std::vector<RynLookedUpName> names = {
        {u"InputCurve", HevKrParKindFeatureInput}, {u"Support", HevKrParKindFeatureInput},
        {u"Result2D", HevKrParKindBool},           {u"Normal", HevKrParKindBool},
        {u"Nearest", HevKrParKindBool},            {u"Direction", HevKrParKindAxis},
        {u"Order", HevKrParKindInt},               {u"OrderType", HevKrParKindInt},
        {u"ApproxTolerance", HevKrParKindDouble},  {u"SegmentTolerance", HevKrParKindDouble},
        {u"UseTolerance", HevKrParKindBool},       {u"UseAngleCorrection", HevKrParKindBool},
        {u"AngleCorrectionLimit", HevKrParKindDouble}, {u"AngleOrigParLimit", HevKrParKindDouble},
        {u"UseExtrapolation", HevKrParKindBool},   {u"RelExtrapolLimit", HevKrParKindDouble}};
    return names;
}

RynUIProjectionCtrl::RynUIProjectionCtrl(HevKrParList* operatorList) {
    // The profile's group name: both dialogs read one settings file.
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynProfile", 10, 26, true);
    for (const char16_t* name : kPjLinked) {
        // Linking comes first, because the lookups further down find a parameter by name in the
        // group and skip it when it is absent.
        LinkParameter(operatorList, PjW(name));
        // The dialog's direction box and the plane tool pick the direction.
        if (PjW(name) == PjW(u"Direction")) AddMissingDirectionPick(Group(), PjW(name));
    }
    m_directionControl = HevKrMakeRef<HevKrGeoSelControl>(PjW(u"DirectionGeoCtl"));
    // A control without a parameter list adds nothing to the dialog; the control itself is still
    // kept in the member.
    if (HevKrParUI* choices = m_directionControl->GetParameterList()) {
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(choices));
    }
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    group->storeSettings = true;
    group->optionSettings = true;
    if (HevKrParUIValue* direction = Value(u"Direction")) {
        direction->CreateTopoAttr();
        direction->SetDisplayHint(2);
    }
    for (const char16_t* name : {u"Normal", u"UseTolerance"}) {
        if (HevKrParUIValue* value = Value(name)) value->SetDisplayHint(2);
    }
    if (HevKrParUIValue* tolerance = Value(u"ApproxTolerance")) {
        tolerance->SetMinMax(0.0001, 10, 0.001);
        tolerance->SetDisplayHint(2);
        tolerance->SetOptionLinkFlag(true);
        tolerance->SetOptionLinkName(PjW(u"PointTolerance"));
    }
    if (HevKrParUIValue* segment = Value(u"SegmentTolerance")) {
        segment->SetStepSize(0.1);
        segment->SetOptionLinkFlag(true);
        segment->SetOptionLinkName(PjW(u"Width"));
    }
    // The limits are in radians: 1 to 80 degrees here is about 0.01745 to 1.396, and 50 to 90
    // degrees on the next line is about 0.873 to 1.571.
    if (HevKrParUIValue* limit = Value(u"AngleCorrectionLimit")) limit->SetMinMax(kPjDegree, 80 * kPjDegree, kPjDegree);
    if (HevKrParUIValue* limit = Value(u"AngleOrigParLimit")) limit->SetMinMax(50 * kPjDegree, 90 * kPjDegree, kPjDegree);
    if (HevKrParUIValue* limit = Value(u"RelExtrapolLimit")) limit->SetMinMax(0.01, 1.0, 0.01);
    if (HevKrParUIValue* order = Value(u"Order")) order->SetMinMax(4, 16, 1);

    // Prepares one selection input and returns it, or an empty reference when the name is absent
    // or is not a selection parameter. The members may therefore be empty, which is why later
    // methods test them before use. A negative second type means that only the first is allowed.
    auto setUp = [&](const char16_t* name, const char16_t* prompt, int firstType, int secondType) {
        HevKrRefPtr<HevKrParUISelInfo> input(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(PjW(name)).Get()));
        if (!input) return input;
        input->SetPrompt(PjW(prompt));
        input->SetSelectionMode(1, 0, true, 0, true, false);
        input->SetAllowedType(firstType);
        if (secondType >= 0) input->AddAllowedType(secondType);
        // Prompt, mode and allowed types are already set when the input is given its request and
        // registered with it.
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
        return input;
    };
    m_curve = setUp(u"InputCurve", u"CurveSelection", 3, 4);
    // A scanned mesh is a support too: this system has no separate STL
    // reference objects, so the mesh itself is picked.
    m_support = setUp(u"Support", u"SupportSelection", 6, 11);
}

RynUIProjectionCtrl::~RynUIProjectionCtrl() {
    // Releases the inputs before the direction control; implicit member destruction would run in
    // the reverse order.
    m_curve.Reset();
    m_support.Reset();
    m_directionControl.Reset();
}

// Null covers three cases: no group, no such parameter, or a parameter of another class. Callers
// test the result and use it only within the same function.
HevKrParUIValue* RynUIProjectionCtrl::Value(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(PjW(name)).Get()) : nullptr;
}

void RynUIProjectionCtrl::SetEnabled(const char16_t* name, bool enabled) {
    if (HevKrParUIValue* value = Value(name)) value->SetEnabled(enabled);
}

// Undoes the hiding done by OnInitEvent. OnParameterChanged calls it for any positive id, even
// before the selection is valid.
void RynUIProjectionCtrl::ShowDirection() {
    if (HevKrParUIValue* direction = Value(u"Direction")) direction->SetVisible(true);
    SetValueEnabled(PjW(u"Direction_Sel"), true);
}

// Ties the direction tool to the first selected curve only. With no curve input, no direction
// value or an empty selection it returns early and leaves the tool's current snap object in place.
void RynUIProjectionCtrl::SnapDirectionToCurve() {
    HevKrParUIValue* direction = Value(u"Direction");
    if (!m_curve || direction == nullptr) return;
    HevKrRefPtr<HevKrTopObject> object = m_curve->GetBRepAccessCount() > 0 ? m_curve->GetTopObject(0)
                                                                           : HevKrRefPtr<HevKrTopObject>();
    if (!object) return;
    if (auto* topology = direction->GetTopoAttr()) {
        topology->SetSnapObject(object);
        topology->SetFilterSwitch1(true);
    }
}

// Stops at the first match. Items without an access object or feature information are passed over,
// and an empty support selection gives false.
bool RynUIProjectionCtrl::CollectStlSupports() const {
    if (!m_support) return false;
    for (int i = 0; i < m_support->GetBRepAccessCount(); ++i) {
        HevKrRefPtr<HevKrBRepAccess> item = m_support->GetBRepAccess(i);
        const HevKrFeatureInfo* info = item ? item->GetFeatureInfo() : nullptr;
        if (info != nullptr && info->GetText() == PjW(kStlReference)) return true;
    }
    return false;
}

// With an STL support Nearest is forced on and locked, while UseExtrapolation is only locked and
// keeps its value. Once no STL support is left both are unlocked again, but Nearest stays on until
// the user changes it.
void RynUIProjectionCtrl::ApplyStlRule() {
    const bool stl = CollectStlSupports();
    SetEnabled(u"UseExtrapolation", !stl);
    SetEnabled(u"Nearest", !stl);
    if (stl && Group() != nullptr) Group()->SetBool(PjW(u"Nearest"), true);
}

// Only informs the user: Normal keeps its value. The supports are scanned only if Normal is on.
void RynUIProjectionCtrl::WarnIfNormalOnStl() {
    if (Group() != nullptr && Group()->GetBool(PjW(u"Normal")) && CollectStlSupports()) {
        PostErrorMessage("NoNormalProjectionPossibleOnSTL", kPjWarningTable, 2);
    }
}

void RynUIProjectionCtrl::OnInitEvent() {
    // Holds its own reference so that the group outlives the calls made in this handler.
    HevKrRefPtr<HevKrParUI> group(Group());
    if (!group) return;
    Krx3DPoint point;
    Krx3DVector vector;
    HevKrParValueAccess(group.Get(), PjW(u"Direction")).GetPointAndDirection(point, vector);
    // Brings the two stored values into agreement. If Normal is on, the direction is zeroed but
    // its point is kept; if Normal is off and the vector is shorter than 0.001, as (0, 0, 0.0005)
    // is, Normal is switched on because there is no usable direction.
    if (group->GetBool(PjW(u"Normal"))) {
        HevKrParValueAccess(group.Get(), PjW(u"Direction")).SetAxis(point, Krx3DVector(0, 0, 0));
    } else if (vector.Length() < 0.001) {
        group->SetBool(PjW(u"Normal"), true);
    }
    // Validated after Normal and Direction agree; the result then governs the direction's
    // visibility, the preview and the OK button alike.
    const bool valid = ValidateSelection();
    if (HevKrParUIValue* direction = Value(u"Direction")) direction->SetVisible(valid);
    SnapDirectionToCurve();
    SetValueEnabled(PjW(u"Direction_Sel"), true);
    // Order can be edited only while OrderType is 0. OnParameterChanged repeats this rule, so both
    // places must change together.
    SetEnabled(u"Order", group->GetInt(PjW(u"OrderType")) == 0);
    group->SetPreviewEnabled(valid, false);
    group->SetOkEnabled(valid, false);
    SetEnabled(u"ApproxTolerance", group->GetBool(PjW(u"UseTolerance")));
    // UseAngleCorrection has no setting of its own at opening: it is overwritten with Result2D, as
    // it is again whenever Result2D changes.
    group->SetBool(PjW(u"UseAngleCorrection"), group->GetBool(PjW(u"Result2D")));
    WarnIfNormalOnStl();
    ApplyStlRule();
}

void RynUIProjectionCtrl::OnActionEvent() {
    if (Group() != nullptr) Group()->needsApply = false;
}

void RynUIProjectionCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrRefPtr<HevKrParUI> group(Group());
    // Zero and negative codes are ignored here, so nothing below runs for them.
    if (!group || idOrCode <= 0) return;
    ShowDirection();
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(idOrCode, parameter, -1);
    if (!parameter) return;
    const HevKrWString name = parameter->GetName();
    // A notification without a change does not set needsApply or record an undo step; its one
    // effect is to refresh the option locks for Support.
    if (!changed) {
        if (name == PjW(u"Support")) ApplyStlRule();
        return;
    }
    group->needsApply = true;
    const bool valid = ValidateSelection();
    if (name == PjW(u"InputCurve") || name == PjW(u"Support")) {
        if (m_curve && valid) {
            HevKrRefPtr<HevKrTopObject> object =
                m_curve->GetBRepAccessCount() > 0 ? m_curve->GetTopObject(0) : HevKrRefPtr<HevKrTopObject>();
            // Moves the direction's point to the middle of the first curve and keeps its vector:
            // (0, 0, 1) at the old point becomes (0, 0, 1) at the curve's mid point.
            if (const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get())) {
                Krx3DPoint middle, point;
                Krx3DVector tangent, vector;
                body->GetMidPoint(middle, tangent);
                HevKrParValueAccess access(group.Get(), PjW(u"Direction"));
                access.GetPointAndDirection(point, vector);
                access.SetAxis(middle, vector);
                if (HevKrParUIValue* direction = Value(u"Direction")) direction->SetVisible(true);
            }
            if (GetSelectionRequest() != nullptr) GetSelectionRequest()->EndSelection();
        }
        // Runs even if the selection is not yet valid, so the tool can follow a curve picked
        // before its support.
        if (name == PjW(u"InputCurve")) SnapDirectionToCurve();
    } else if (name == PjW(u"Direction") || (name == PjW(u"Normal") && !group->GetBool(name))) {
        // Reached for Direction, and for Normal only when it has just been switched off. A
        // direction bound to a datum counts as given even if its vector is zero.
        bool tied = false;
        if (HevKrParUIValue* direction = Value(u"Direction")) tied = bool(direction->GetDatum()) && !direction->IsUnbound();
        Krx3DPoint point;
        Krx3DVector vector;
        HevKrParValueAccess(group.Get(), PjW(u"Direction")).GetPointAndDirection(point, vector);
        const bool zero = vector[0] == 0.0 && vector[1] == 0.0 && vector[2] == 0.0;
        // Untied, (0, 0, 0) turns Normal on and (0, 0, 1) turns it off. Switching Normal off
        // without any direction therefore switches it straight back on.
        group->SetBool(PjW(u"Normal"), !tied && zero);
        // Change modes other than 0 and 3 record no undo step here; mode 3 is first set back to 0.
        if ((GetChangeMode() == 0 || GetChangeMode() == 3) && valid) {
            SetChangeMode(0);
            MarkUndoStep();
        }
        WarnIfNormalOnStl();
    } else if (name == PjW(u"OrderType")) {
        SetEnabled(u"Order", group->GetInt(name) == 0);
    } else if (name == PjW(u"Result2D")) {
        group->SetBool(PjW(u"UseAngleCorrection"), group->GetBool(name));
        if (valid) MarkUndoStep();
    } else if (name == PjW(u"UseTolerance")) {
        SetEnabled(u"ApproxTolerance", group->GetBool(name));
        if (valid) MarkUndoStep();
    } else if (name == PjW(u"Nearest") || name == PjW(u"UseExtrapolation")) {
        // These two options need no follow-up in the dialog, only an undo step once the selection
        // is valid.
        if (valid) MarkUndoStep();
    }
}
