/*
 * Turns picks and typed values into the parameters of a line or of a point, and keeps the dialog
 * fields in step with them. For a line, the first pick places the "Direction" plane and a second
 * one fixes both its normal and the length. For a point, Classify sorts the pick into a "Type"
 * from 0 to 4, and UpdateState then decides from that type which fields apply. In both controllers
 * a change is worked into the values first and UpdateState runs last, because it reads what was
 * just written.
 */
#include "interaction/controllers/RynUILineCreationCtrl.h"


#include <iterator>

#include "features/other/RynLineCreationOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynSelectionInput.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

const char16_t* const kLineCrLinked[] = {u"Direction",       u"EndPoint", u"SelectionPoint1",
                                         u"SelectionPoint2", u"Length",   u"LineLength"};
const char16_t* const kPointCrLinked[] = {u"Input",         u"Type",          u"CoordinateX",
                                          u"CoordinateY",   u"CoordinateZ",   u"Distance",
                                          u"DistanceValue", u"DistanceUnit",  u"VMax"};

constexpr const char* kLineCrMessages = "ZorLineCreationDlgWnd";
constexpr int kLcKeptInSettings = 2;
constexpr int kLcNotKept = 1;

HevKrWString LcW(const char16_t* text) { return HevKrWString(text); }

HevKrParUIValue* LcValue(HevKrParUI* group, const char16_t* name) {
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(LcW(name)).Get()) : nullptr;
}

// True only for an input that exists and holds at least one pick, so callers need no null test of
// their own.
bool LcHolds(HevKrParUISelInfo* input) { return input != nullptr && input->GetBRepAccessCount() > 0; }

HevKrTopBody* LcBody(const HevKrRefPtr<HevKrTopObject>& object) { return dynamic_cast<HevKrTopBody*>(object.Get()); }

// One position per pick: anywhere (a typed or clicked point), or the place
// on the object under the cursor.
void LcSetUpPositionInput(HevKrParUISelInfo* input, const char16_t* prompt, bool pickOnObjects,
                          HevKrParUISelReq* request) {
    if (input == nullptr) return;
    input->SetPrompt(LcW(prompt));
    input->SetSelectionMode(1, 1, false, 0, false, false);
    input->SetExtendedTypes(pickOnObjects);
    input->SetAllowedType(0);
    input->SetItemMarkingOff(true);
    input->SetSelectionRequest(request);
    input->RegisterWithRequest();
}

}  // namespace

// Returns -1 without a usable pick point, 0 when there is a point but no direction, 3 for a
// direction from a curve and 4 for one from a surface. The direction is written only with 3 or 4,
// so a caller has to check the result before using it.
int RynGetPickGeometry(HevKrFeatureInput* input, int index, Krx3DPoint& point, Krx3DVector& direction) {
    if (input == nullptr || index < 0 || index >= input->GetBRepAccessCount() || !input->GetPickPoint(point, index)) {
        return -1;
    }
    // This reference keeps the object alive while the raw body pointer below is in use.
    HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(index);
    const HevKrTopBody* body = LcBody(object);
    if (body == nullptr || body->IsMesh()) return 0;
    const int kind = body->GetDimensionKind();
    if (kind != 1 && kind != 2) return 0;
    Krx3DPoint foot;
    Krx3DVector vector;
    // A negative distance means that no closest point was found. The length test is written as a
    // negation so that a NaN length is refused along with zero.
    if (body->ClosestPoint(point, &foot, &vector, 0.0) < 0.0 || !(vector.Length() > 0.0)) return 0;
    direction = vector;
    return kind == 1 ? 3 : 4;
}

// ---------------------------------------------------------------- line

const std::vector<const char16_t*>& RynUILineCreationCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kLineCrLinked), std::end(kLineCrLinked));
    return names;
}

// "EndPoint" is linked by the constructor but not listed here, as this controller does not look it
// up.
const std::vector<RynLookedUpName>& RynUILineCreationCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Direction", HevKrParKindFrame},
        {u"SelectionPoint1", HevKrParKindFeatureInput},
        {u"SelectionPoint2", HevKrParKindFeatureInput},
        {u"Length", HevKrParKindBool},
        {u"LineLength", HevKrParKindDouble},
    };
    return names;
}

RynUILineCreationCtrl::RynUILineCreationCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynLineCreationCmd", 18, 26, true);
    for (const char16_t* name : kLineCrLinked) {
        LinkParameter(operatorList, LcW(name));
    }
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    group->storeSettings = true;
    // The line's ends are positions: typed, clicked, or on an object.
    HevKrParUISelInfo* first = RynSelectionInput(group, u"SelectionPoint1");
    HevKrParUISelInfo* second = RynSelectionInput(group, u"SelectionPoint2");
    for (HevKrParUISelInfo* input : {first, second}) {
        if (input != nullptr) input->SetPointSelection(true);
    }
    LcSetUpPositionInput(first, u"SelectionPoint1", false, GetSelectionRequest());
    LcSetUpPositionInput(second, u"SelectionPoint2", false, GetSelectionRequest());
    // Lower bound for typed lengths, so the line cannot be typed down to nothing.
    if (HevKrParUIValue* length = LcValue(group, u"LineLength")) length->SetMinimum(1.0);
}

RynUILineCreationCtrl::~RynUILineCreationCtrl() = default;

void RynUILineCreationCtrl::OnInitEvent() { UpdateState(); }

// False as long as either point is missing, so a single pick never counts as coincident.
bool RynUILineCreationCtrl::PointsCoincide() const {
    HevKrParUI* group = Group();
    Krx3DPoint p1;
    Krx3DPoint p2;
    return RynLineCreationOperator::GetInputPoint(RynSelectionInput(group, u"SelectionPoint1"), p1) &&
           RynLineCreationOperator::GetInputPoint(RynSelectionInput(group, u"SelectionPoint2"), p2) &&
           p1.DistanceTo(p2) < kCoincident;
}

// One point is enough, since "Direction" and "LineLength" then define the line. A second point may
// be absent but must not fall on the first; a second point alone is not accepted.
bool RynUILineCreationCtrl::ValidateSelection() {
    HevKrParUI* group = Group();
    const bool a = LcHolds(RynSelectionInput(group, u"SelectionPoint1"));
    const bool b = LcHolds(RynSelectionInput(group, u"SelectionPoint2"));
    return a && !(b && PointsCoincide());
}

// Derives visibility, enabling and both buttons from the current values alone, so it can be called
// at any time and as often as needed.
void RynUILineCreationCtrl::UpdateState() {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    const bool a = LcHolds(RynSelectionInput(group, u"SelectionPoint1"));
    const bool b = LcHolds(RynSelectionInput(group, u"SelectionPoint2"));
    // The direction can be set by hand only while the first point stands alone; a second point
    // determines it.
    if (HevKrParUIValue* direction = LcValue(group, u"Direction")) direction->SetVisible(a && !b);
    if (HevKrParUIValue* length = LcValue(group, u"LineLength")) {
        HevKrParUIValue* fixed = LcValue(group, u"Length");
        // With two points the distance between them gives the length, so the field opens only if
        // "Length" is on. With fewer points it is open regardless of "Length".
        length->SetEnabled(!b || (fixed != nullptr && fixed->GetBool()));
    }
    const bool offer = ValidateSelection();
    group->SetPreviewEnabled(offer, false);
    group->SetOkEnabled(offer, false);
}

void RynUILineCreationCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    // Negative codes name no parameter and are ignored here, so they do not refresh the buttons
    // either.
    if (group == nullptr || idOrCode < 0) return;
    HevKrRefPtr<HevKrParUI> hold(group);
    if (changed) {
        HevKrRefPtr<HevKrParBase> parameter;
        group->FindById(idOrCode, parameter, -1);
        if (parameter) {
            HandleCommonParameter(changed, parameter.Get());
            const HevKrWString& name = parameter->GetName();
            if ((name == LcW(u"SelectionPoint1") || name == LcW(u"SelectionPoint2")) &&
                HevKrIsA<RynLineCreationOperator>(GetBuildOperator())) {
                HevKrParUISelInfo* first = RynSelectionInput(group, u"SelectionPoint1");
                Krx3DPoint p1;
                Krx3DPoint p2;
                const bool has1 = RynLineCreationOperator::GetInputPoint(first, p1);
                const bool has2 = RynLineCreationOperator::GetInputPoint(RynSelectionInput(group, u"SelectionPoint2"), p2);
                HevKrParValueAccess direction(group, LcW(u"Direction"));
                // A working copy: the parameter changes only at SetPlane below. With only the
                // second point given, that call is not reached and the direction stays as it was.
                KrxMatPlane plane = direction.GetPlane();
                if (has1) {
                    plane.SetOrigin(p1);
                    Krx3DPoint at;
                    Krx3DVector along;
                    const int geometry = RynGetPickGeometry(first, 0, at, along);
                    // A first pick on a curve or surface lends the line its direction there.
                    // Results -1 and 0 leave the normal alone, as along is not filled then.
                    if (geometry >= 1 && geometry <= 4) plane.SetNormal(along);
                    if (has2) {
                        // The pick run stays open after this message so that another point can be
                        // picked; UpdateState withholds Preview and OK meanwhile.
                        if (p1.DistanceTo(p2) < kCoincident) {
                            // No direction and no length: nothing to build.
                            PostErrorMessage("PointsCoincide", kLineCrMessages, HevKrMessageError);
                        } else {
                            // Two points overrule the direction taken from the picked object. From
                            // (0, 0, 0) to (3, 4, 0) the normal is set from (3, 4, 0) and
                            // "LineLength" becomes 5.
                            plane.SetNormal(Krx3DVector(p2.GetX() - p1.GetX(), p2.GetY() - p1.GetY(),
                                                        p2.GetZ() - p1.GetZ()));
                            group->SetDouble(LcW(u"LineLength"), p1.DistanceTo(p2));
                            if (HevKrParUISelReq* request = GetSelectionRequest()) request->EndSelection();
                            MarkUndoStep();
                        }
                    }
                    // Also reached with one point or with two coincident ones, so the plane's
                    // origin follows the first point in each case.
                    direction.SetPlane(plane);
                }
            } else if (name == LcW(u"Direction") || name == LcW(u"LineLength")) {
                MarkUndoStep();
            }
        }
    }
    // Runs for unchanged parameters too, and after the values above are written, since the buttons
    // depend on both points.
    UpdateState();
}

// ---------------------------------------------------------------- point

const std::vector<const char16_t*>& RynUIPointCreationCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kPointCrLinked), std::end(kPointCrLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIPointCreationCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Input", HevKrParKindFeatureInput}, {u"Type", HevKrParKindInt},
        {u"CoordinateX", HevKrParKindDouble}, {u"CoordinateY", HevKrParKindDouble},
        {u"CoordinateZ", HevKrParKindDouble}, {u"Distance", HevKrParKindBool},
        {u"DistanceValue", HevKrParKindDouble}, {u"DistanceUnit", HevKrParKindInt},
        {u"VMax", HevKrParKindBool},
    };
    return names;
}

RynUIPointCreationCtrl::RynUIPointCreationCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynPointCreationCmd", 19, 26, true);
    for (const char16_t* name : kPointCrLinked) {
        LinkParameter(operatorList, LcW(name));
    }
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    group->storeSettings = true;
    // May be null when the group lacks "Input"; the methods below test it before use.
    m_input = HevKrRefPtr<HevKrParUISelInfo>(RynSelectionInput(group, u"Input"));
    LcSetUpPositionInput(m_input.Get(), u"Input", true, GetSelectionRequest());
    for (const char16_t* name : {u"CoordinateX", u"CoordinateY", u"CoordinateZ"}) {
        if (HevKrParUIValue* value = LcValue(group, name)) {
            // The bounds apply to each coordinate separately, in steps of 1.
            value->SetMinMax(-100000.0, 100000.0, 1.0);
            value->SetDisplayHint(kLcNotKept);
        }
    }
    for (const char16_t* name : {u"DistanceValue", u"DistanceUnit"}) {
        if (HevKrParUIValue* value = LcValue(group, name)) value->SetDisplayHint(kLcKeptInSettings);
    }
}

RynUIPointCreationCtrl::~RynUIPointCreationCtrl() { m_input.Reset(); }

// Both buttons are offered from the start, without any pick, because the typed coordinates alone
// give a point. UpdateState does not touch these buttons.
void RynUIPointCreationCtrl::OnInitEvent() {
    UpdateState();
    if (HevKrParUI* group = Group()) {
        group->SetOkEnabled(true, false);
        group->SetPreviewEnabled(true, false);
    }
}

// Gives 1 for a curve and 2 for a surface. No pick, an object that is not a body and a mesh all
// give 0, which UpdateState treats as nothing to choose a type on.
int RynUIPointCreationCtrl::PickedDimension() const {
    if (!m_input || m_input->GetBRepAccessCount() == 0) return 0;
    HevKrRefPtr<HevKrTopObject> object = m_input->GetTopObject(0);
    const HevKrTopBody* body = LcBody(object);
    if (body == nullptr || body->IsMesh()) return 0;
    return body->GetDimensionKind();
}

// Sets "Type" from where the pick lies: 0 without a usable pick on a body, 2 at the first end or
// corner, 4 at the second, 3 at the middle and 1 elsewhere on the object. Ends are tested before
// the middle, and closeness means nearer than kNear.
void RynUIPointCreationCtrl::Classify() {
    HevKrParUI* group = Group();
    // Reset first, so that the early returns below do not leave the type of an earlier pick
    // behind.
    group->SetInt(LcW(u"Type"), 0);
    if (!m_input || m_input->GetBRepAccessCount() == 0) return;
    HevKrRefPtr<HevKrTopObject> object = m_input->GetTopObject(0);
    const HevKrTopBody* body = LcBody(object);
    Krx3DPoint p;
    if (body == nullptr || body->IsMesh() || body->GetDimensionKind() <= 0 || !m_input->GetPickPoint(p, 0)) return;
    const bool curve = body->GetDimensionKind() == 1;
    Krx3DPoint a;
    Krx3DPoint b;
    bool corners = true;
    if (curve) {
        body->GetEndPoints(a, b);
    } else {
        HevKrRefPtr<HevKrTopFace> face;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        // The corners come from the surface of the face nearest to the pick, so on a body with
        // several faces they belong to that face alone.
        corners = body->ClosestFace(p, face) >= 0.0 && face && face->GetSurface(surface, true) && surface;
        if (corners) {
            double u0, u1, v0, v1;
            surface->GetDomain(u0, u1, v0, v1);
            const double a00[2] = {u0, v0};
            const double a10[2] = {u1, v0};
            surface->EvaluatePointTo(a00, a);
            surface->EvaluatePointTo(a10, b);
            // The v0 corners are tried first. Only when the pick is near neither are a and b
            // replaced by the v1 corners, so the tests further down serve both sides.
            if (!(p.DistanceTo(a) < kNear) && !(p.DistanceTo(b) < kNear)) {
                const double a01[2] = {u0, v1};
                const double a11[2] = {u1, v1};
                surface->EvaluatePointTo(a01, a);
                surface->EvaluatePointTo(a11, b);
                // A pick at (u1, v1) ends up with "VMax" on and type 4, one at (u0, v1) with
                // "VMax" on and type 2.
                if (p.DistanceTo(a) < kNear || p.DistanceTo(b) < kNear) group->SetBool(LcW(u"VMax"), true);
            }
        }
    }
    // Without a face to take the corners from (a point cloud, say), the pick
    // is a position on the object, or its middle.
    if (corners && p.DistanceTo(a) < kNear) {
        group->SetInt(LcW(u"Type"), 2);
        return;
    }
    if (corners && p.DistanceTo(b) < kNear) {
        group->SetInt(LcW(u"Type"), 4);
        return;
    }
    Krx3DPoint middle = p;
    // Needed beside the point itself: middle starts out equal to the pick, so without this flag a
    // failed evaluation would give distance 0 and pass for a hit on the middle.
    bool hasMiddle = false;
    if (curve) {
        HevKrRefPtr<KrxWire> wire;
        body->GetOrientedEdgeWire(wire);
        // The parametrisation is built before the end parameter is read. The middle is taken at
        // half of it, so an end parameter of 40 is evaluated at 20.
        if (wire && wire->BuildFullParametrisation(false, true)) {
            double xyz[3] = {0.0, 0.0, 0.0};
            hasMiddle = wire->Evaluate(0.5 * wire->GetEndParameter(), xyz);
            middle = Krx3DPoint(xyz[0], xyz[1], xyz[2]);
        }
    } else {
        Krx3DVector normal;
        body->GetMidPoint(middle, normal);
        hasMiddle = true;
    }
    group->SetInt(LcW(u"Type"), hasMiddle && p.DistanceTo(middle) < kNear ? 3 : 1);
}

// Opens only the fields that fit the picked object and the chosen type, and clears switches that
// no longer apply. Distance belongs to the ends of curves, "VMax" to the corners of surfaces.
void RynUIPointCreationCtrl::UpdateState() {
    HevKrParUI* group = Group();
    HevKrParUIValue* type = LcValue(group, u"Type");
    HevKrParUIValue* distance = LcValue(group, u"Distance");
    HevKrParUIValue* value = LcValue(group, u"DistanceValue");
    HevKrParUIValue* unit = LcValue(group, u"DistanceUnit");
    HevKrParUIValue* vMax = LcValue(group, u"VMax");
    // The rules tie the five values together, so with one missing none of them is applied.
    if (type == nullptr || distance == nullptr || value == nullptr || unit == nullptr || vMax == nullptr) return;
    const int k = PickedDimension();
    type->SetEnabled(k > 0);
    // Types 2 and 4 are the two ends; whether they mean a curve's end or a surface's corner
    // depends on the dimension.
    const bool end = type->GetInt() == 2 || type->GetInt() == 4;
    const bool curveEnd = k == 1 && end;
    const bool corner = k == 2 && end;
    distance->SetEnabled(curveEnd);
    const bool byDistance = curveEnd && distance->GetBool();
    value->SetEnabled(byDistance);
    unit->SetEnabled(byDistance);
    // A disabled switch must not stay on, or a distance would still be set for a pick where it has
    // no meaning.
    if (!curveEnd && distance->GetBool()) distance->SetBool(false);
    vMax->SetEnabled(corner);
    if (!corner && vMax->GetBool()) vMax->SetBool(false);
    double maximum = 100000.0;
    if (unit->GetInt() != 0) {
        // With a unit other than 0 the range ends at 100. A value of 250 is set to 0 instead of
        // being cut to 100, while 80 is kept; this happens before the narrower range is set.
        if (value->GetDouble() > 100.0) value->SetDouble(0.0);
        maximum = 100.0;
    }
    value->SetMinMax(0.0, maximum, 1.0);
}

void RynUIPointCreationCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    // m_clearing is set while this handler empties the input itself; a notice raised by that is
    // dropped here.
    if (group == nullptr || idOrCode < 0 || m_clearing) return;
    HevKrRefPtr<HevKrParUI> hold(group);
    if (changed) {
        HevKrRefPtr<HevKrParBase> parameter;
        group->FindById(idOrCode, parameter, -1);
        if (parameter) {
            HandleCommonParameter(changed, parameter.Get());
            const HevKrWString& name = parameter->GetName();
            if (name == LcW(u"Input")) {
                // Classify has to run before UpdateState, which reads the type it sets.
                Classify();
                // A pick run ended with no pick (Escape at the prompt) leaves
                // the point to the typed coordinates: no point is made at
                // them until one is typed.
                if (!m_input || m_input->GetBRepAccessCount() == 0) {
                    UpdateState();
                    // Leaves before MarkUndoStep, so an empty pick run adds no undo step.
                    return;
                }
            } else if (name == LcW(u"CoordinateX") || name == LcW(u"CoordinateY") || name == LcW(u"CoordinateZ")) {
                // A typed coordinate takes over from the pick. Without the flag, a notice from the
                // removal would re-enter the "Input" branch in the middle of this change.
                m_clearing = true;
                if (m_input) m_input->RemoveAllBRepAccesses();
                m_clearing = false;
                // No object is left to place the point on, so the type goes back to 0, and
                // UpdateState then disables the choice of type.
                group->SetInt(LcW(u"Type"), 0);
            }
            MarkUndoStep();
        }
    }
    UpdateState();
}
