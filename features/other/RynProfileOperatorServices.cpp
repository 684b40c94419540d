// The profile operator's services for its dialog: the couplings between the
// start and the end profile, the profile tools along the spine, the profile
// planes with their origin kinds, the strong and weak directions and the
// snap state. Each works on the operator's list and on the topology operator
// held in its cell.
#include "features/other/RynProfileOperator.h"

#include <cmath>
#include <vector>

#include "framework/HevKrParValue.h"
#include "kernel/curves/KrxWire.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/base/HevKrWireVertexOperations.h"
#include "topology/HevKrTopBody.h"

namespace {

// Parameters closer than this to a profile end or a neighbour are refused.
constexpr double kServiceGap = 0.001;
// Tools closer than this leave no room for one between them.
constexpr double kServiceToolRoom = 0.002;

HevKrWString ServiceText(const char16_t* text) { return HevKrWString(text); }

// Hands out a borrowed pointer: the reference taken here ends with the call, so the array lives
// only as long as the list keeps it. A null list, a missing child and a child of another type all
// give null, so one test at the caller covers the three cases.
HevKrParArray* ServiceArray(const HevKrParList* list, const char16_t* name) {
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(ServiceText(name), child);
    return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
}

// Gives an empty reference for a null array or an index the array refuses. The side getters accept
// the null pointer that comes from it, but SetSideParameter and SetSideOnVertex do not, so code
// that writes must test the element first.
HevKrRefPtr<HevKrParList> ServiceElement(const HevKrParArray* array, int index) {
    HevKrRefPtr<HevKrParList> element;
    if (array == nullptr || !array->GetElement(index, element)) {
        element.Reset();
    }
    return element;
}

const char16_t* ServiceSideName(int side, const char16_t* first, const char16_t* second) {
    return side == 0 ? first : second;
}

HevKrRefPtr<HevKrParValue> SidePointValue(const HevKrParList* element, int side) {
    HevKrRefPtr<HevKrParValue> value;
    if (element != nullptr) {
        element->FindChildValue(ServiceText(ServiceSideName(side, u"CouplingSupport1", u"CouplingSupport2")), value);
    }
    return value;
}

Krx3DPoint SidePoint(const HevKrParList* element, int side) {
    Krx3DPoint point;
    HevKrRefPtr<HevKrParValue> value = SidePointValue(element, side);
    if (value) {
        HevKrParValueAccess access(value);
        access.GetPoint(point);
    }
    return point;
}

void SetSidePoint(const HevKrParList* element, int side, const Krx3DPoint& point) {
    HevKrRefPtr<HevKrParValue> value = SidePointValue(element, side);
    if (value) {
        HevKrParValueAccess access(value);
        access.SetPoint(point);
    }
}

bool SideTied(const HevKrParList* element, int side) {
    HevKrRefPtr<HevKrParValue> value = SidePointValue(element, side);
    return value && !value->IsUnbound();
}

double SideParameter(const HevKrParList* element, int side) {
    return element != nullptr ? element->GetDouble(ServiceText(ServiceSideName(side, u"ChordalParameter1", u"ChordalParameter2")))
                              : 0.0;
}

void SetSideParameter(HevKrParList* element, int side, double t) {
    element->SetDouble(ServiceText(ServiceSideName(side, u"ChordalParameter1", u"ChordalParameter2")), t);
}

void SetSideOnVertex(HevKrParList* element, int side, bool on) {
    element->SetBool(ServiceText(ServiceSideName(side, u"OnVertex1", u"OnVertex2")), on);
}

bool SideOnVertex(const HevKrParList* element, int side) {
    return element != nullptr && element->GetBool(ServiceText(ServiceSideName(side, u"OnVertex1", u"OnVertex2")));
}

// The point at the fraction of the spine's length with its unit tangent;
// false when the spine gives none.
bool ServiceSpinePointAt(const HevKrRefPtr<HevKrTopObject>& spine, double t, Krx3DPoint& point, Krx3DVector& tangent) {
    // The NaN start value is the failure signal: a point that the call leaves untouched stays
    // undefined and gives false. The caller's point and tangent are written only after that test,
    // so on failure they keep what they held.
    Krx3DPoint p(NAN, NAN, NAN);
    Krx3DVector d;
    PointAtRelativeChainParameter(spine, t, p, &d);
    if (!p.IsDefined()) {
        return false;
    }
    point = p;
    d.Normalize();
    tangent = d;
    return true;
}

// The tool plane at the spine point: its own X axis, Y = unit(X x T).
void ServicePlaceToolPlane(KrxMatPlane& plane, const Krx3DPoint& origin, const Krx3DVector& tangent) {
    Krx3DVector x, y;
    plane.GetAxes(x, y);
    // With X = (1,0,0) and the tangent (0,0,1) the product gives Y = (0,-1,0), so the plane's
    // normal X x Y points against the tangent. Swapping the factors would turn the tool planes
    // over.
    Krx3DVector ny = x.Cross(tangent);
    ny.Normalize();
    plane.SetOrigin(origin);
    plane.SetAxes(x, ny);
}

}  // namespace

// ---- queries ----

bool RynProfileOperator::IsGuideAvailable(bool first) {
    PrepareTopOperator(true, false);
    HevKrProfileTopOperator* top = GetTopOperator();
    if (top == nullptr) {
        return false;
    }
    return first ? top->HasGuideSupport() : top->HasGuide2Support();
}

bool RynProfileOperator::AllowsSupportFor(HevKrBaseUnknown* /*object*/) const { return false; }

void RynProfileOperator::GetSpineEndPoints(Krx3DPoint& start, Krx3DPoint& end) {
    // When the preparation fails, both points keep the values the caller gave them.
    if (PrepareTopOperator(false, false)) {
        GetTopOperator()->GetSpineEnds(start, end);
    }
}

// ---- curve preparation ----

void RynProfileOperator::PrepareSpine() {
    if (PrepareTopOperator(false, false)) {
        GetTopOperator()->ExtractCurves(false, false);
    }
}

void RynProfileOperator::PrepareCurves(bool profiles, bool guides) {
    PrepareTopOperator(true, false);
    if (HevKrProfileTopOperator* top = GetTopOperator()) {
        top->ExtractCurves(profiles, guides);
    }
}

void RynProfileOperator::UpdateSnapResults(bool publish) {
    PrepareTopOperator(true, false);
    HevKrProfileTopOperator* top = GetTopOperator();
    HevKrParList* list = GetParameterList();
    if (top == nullptr || list == nullptr) {
        return;
    }
    // The five flags below are members of the topology operator, so this call has to come before
    // they are copied into the list; otherwise the list would get the values of an earlier run.
    top->UpdateSnapInfo();
    list->SetBool(ServiceText(u"SnapSuccess"), top->snapSuccess);
    list->SetBool(ServiceText(u"SnapRotate"), top->snapRotate);
    list->SetBool(ServiceText(u"SnapTranslate"), top->snapTranslate);
    list->SetBool(ServiceText(u"TrimPossible"), top->trimPossible);
    list->SetBool(ServiceText(u"SnapScalingPossible"), top->snapScalingPossible);
    if (publish) {
        Publish();
    }
}

// ---- planes and directions ----

void RynProfileOperator::UpdateOriginTypes(bool publish) {
    // m_busy is shared with ComputeProfilePlanes: while one of the two runs, its Publish included,
    // a nested call of either returns without writing. The preparation stands first in the
    // condition, so it is done even for such a call. A return added between setting and clearing
    // the flag would lock both methods.
    if (!PrepareTopOperator(true, false) || m_busy) {
        return;
    }
    HevKrParList* list = GetParameterList();
    m_busy = true;
    int start = list->GetInt(ServiceText(u"ProfileOriginType"));
    int end = list->GetInt(ServiceText(u"ProfileOriginTypeEnd"));
    GetTopOperator()->GetOriginTypes(start, end);
    list->SetInt(ServiceText(u"ProfileOriginType"), start);
    list->SetInt(ServiceText(u"ProfileOriginTypeEnd"), end);
    if (publish) {
        Publish();
    }
    m_busy = false;
}

// Computes both planes in each run but stores a plane and its origin kind only for the end whose
// flag is set. The state planes and the four direction axes do not depend on the flags, so a call
// with both off still refreshes them. If the preparation fails or m_busy is set, nothing is
// written.
void RynProfileOperator::ComputeProfilePlanes(bool setStart, bool setEnd, KrxMatPlane& startState,
                                              KrxMatPlane& endState, bool publish) {
    if (!PrepareTopOperator(true, false) || m_busy) {
        return;
    }
    HevKrParList* list = GetParameterList();
    HevKrProfileTopOperator* top = GetTopOperator();
    m_busy = true;
    // 1. The two plane-state records are the frame planes at the spine ends.
    KrxMatPlane startPlane, endPlane;
    int startKind = list->GetInt(ServiceText(u"ProfileOriginType"));
    int endKind = list->GetInt(ServiceText(u"ProfileOriginTypeEnd"));
    top->ComputeDefaultPlanes(startPlane, endPlane, startState, endState, startKind, endKind, false);
    // 2. The topology operator of this system never asks for a rational
    // result, so "AllowRational" is never switched on here.
    // 3.
    m_firstPlanesMark = false;
    // 4.
    Krx3DVector strongStart, weakStart, strongEnd, weakEnd;
    top->GetPlaneDirections(strongStart, weakStart, strongEnd, weakEnd);
    Krx3DPoint spineStart, spineEnd;
    top->GetSpineEnds(spineStart, spineEnd);
    // The rows hold references to the locals above, not copies. The strong and the weak direction
    // of one end share that spine end as base point. A name the list does not have is skipped
    // without stopping the others.
    const struct {
        const char16_t* name;
        const Krx3DPoint& point;
        const Krx3DVector& direction;
    } axes[] = {{u"ProfileStrongDirStart", spineStart, strongStart},
                {u"ProfileStrongDirEnd", spineEnd, strongEnd},
                {u"ProfileWeakDirStart", spineStart, weakStart},
                {u"ProfileWeakDirEnd", spineEnd, weakEnd}};
    for (const auto& axis : axes) {
        HevKrParValueAccess access(list, ServiceText(axis.name));
        if (access.IsValid()) {
            access.SetAxis(axis.point, axis.direction);
        }
    }
    // 5.
    if (setStart) {
        HevKrParValueAccess access(list, ServiceText(u"PlaneProfile"));
        if (access.IsValid()) {
            access.SetPlane(startPlane);
        }
        list->SetInt(ServiceText(u"ProfileOriginType"), startKind);
    }
    if (setEnd) {
        HevKrParValueAccess access(list, ServiceText(u"PlaneProfileEnd"));
        if (access.IsValid()) {
            access.SetPlane(endPlane);
        }
        list->SetInt(ServiceText(u"ProfileOriginTypeEnd"), endKind);
    }
    // 6.
    if (publish) {
        Publish();
    }
    m_busy = false;
}

// In contrast to ComputeProfilePlanes this stores the planes that the operator itself holds, for
// both ends at once, and leaves the origin kinds alone. If UpdatePlaneOrigins reports false,
// nothing is published even with publish set.
void RynProfileOperator::TakeComputedPlanes(bool publish) {
    if (!PrepareTopOperator(true, false)) {
        return;
    }
    HevKrProfileTopOperator* top = GetTopOperator();
    if (!top->UpdatePlaneOrigins(false)) {
        return;
    }
    HevKrParList* list = GetParameterList();
    HevKrParValueAccess start(list, ServiceText(u"PlaneProfile"));
    if (start.IsValid()) {
        start.SetPlane(top->startPlane);
    }
    HevKrParValueAccess end(list, ServiceText(u"PlaneProfileEnd"));
    if (end.IsValid()) {
        end.SetPlane(top->endPlane);
    }
    if (publish) {
        Publish();
    }
}

// Flipping only Y reverses the normal: X = (1,0,0) and Y = (0,1,0) have the normal (0,0,1), and
// with Y = (0,-1,0) it becomes (0,0,-1). A second call restores the planes. Publishing is left to
// the caller.
void RynProfileOperator::InvertProfilePlanes() {
    for (const char16_t* name : {u"PlaneProfile", u"PlaneProfileEnd"}) {
        HevKrParValueAccess access(GetParameterList(), ServiceText(name));
        if (!access.IsValid()) {
            continue;
        }
        KrxMatPlane plane = access.GetPlane();
        Krx3DVector x, y;
        plane.GetAxes(x, y);
        plane.SetAxes(x, -y);
        access.SetPlane(plane);
    }
}

// Negating both axes is a half turn about the normal: (-X) x (-Y) equals X x Y, so each plane
// still faces the same way, unlike after InvertProfilePlanes. Publishing is left to the caller
// here too.
void RynProfileOperator::RotateProfilePlanes180() {
    for (const char16_t* name : {u"PlaneProfile", u"PlaneProfileEnd"}) {
        HevKrParValueAccess access(GetParameterList(), ServiceText(name));
        if (!access.IsValid()) {
            continue;
        }
        KrxMatPlane plane = access.GetPlane();
        Krx3DVector x, y;
        plane.GetAxes(x, y);
        plane.SetAxes(-x, -y);
        access.SetPlane(plane);
    }
}

// ---- couplings ----

void RynProfileOperator::ComputeAutomaticCouplings(std::vector<KrxCouplingData>& couplings) {
    HevKrParList* list = GetParameterList();
    HevKrProfileTopOperator* top = GetTopOperator();
    if (list == nullptr || top == nullptr) {
        return;
    }
    top->ComputeAutoCoupling(list->GetDouble(ServiceText(u"CouplingToleranceFactor")), list->GetInt(ServiceText(u"CouplingMode")),
                             couplings);
    HevKrParArray* array = ServiceArray(list, u"CouplingParArray");
    if (array == nullptr) {
        return;
    }
    // The computed couplings replace all existing ones, including those added by hand.
    array->RemoveElements(true, false);
    for (const KrxCouplingData& coupling : couplings) {
        array->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> element = ServiceElement(array, array->GetCount() - 1);
        if (!element) {
            continue;
        }
        Krx3DPoint p1, p2;
        double t1 = 0.0;
        double t2 = 0.0;
        coupling.GetPoints(p1, p2);
        coupling.GetParameters(t1, t2);
        // Both sides are marked as lying on a vertex, so a later UpdateCoupling over all couplings
        // moves each untied side to its nearest vertex before it takes the parameter again.
        SetSideOnVertex(element.Get(), 0, true);
        SetSideOnVertex(element.Get(), 1, true);
        SetSideParameter(element.Get(), 0, t1);
        SetSideParameter(element.Get(), 1, t2);
        SetSidePoint(element.Get(), 0, p1);
        SetSidePoint(element.Get(), 1, p2);
    }
    Publish();
}

void RynProfileOperator::FindNeighbourParameters(bool endSide, double x, double& lo, double& hi) const {
    lo = 0.0;
    hi = 1.0;
    const HevKrParArray* array = ServiceArray(GetParameterList(), u"CouplingParArray");
    if (array == nullptr) {
        return;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        const double a = SideParameter(ServiceElement(array, i).Get(), endSide ? 1 : 0);
        if (a > lo && a < x) {
            lo = a;
        } else if (a > x && a < hi) {
            hi = a;
        }
    }
}

void RynProfileOperator::AddCoupling(int index, bool before) {
    PrepareTopOperator(true, false);
    HevKrParArray* array = ServiceArray(GetParameterList(), u"CouplingParArray");
    HevKrProfileTopOperator* top = GetTopOperator();
    if (array == nullptr) {
        Publish();
        return;
    }
    // An empty array puts the first coupling at 0.5 on both profiles. Otherwise an index out of
    // range, such as -1, stands for the last element, and the new coupling is placed next to that
    // one.
    const int n = array->GetCount();
    double d = 0.5;
    double c = 0.5;
    if (n > 0) {
        const HevKrRefPtr<HevKrParList> current = ServiceElement(array, index >= 0 && index < n ? index : n - 1);
        const double f = SideParameter(current.Get(), 0);
        const double g = SideParameter(current.Get(), 1);
        double h = 0.0;
        double m = 0.0;
        double l = 1.0;
        double o = 1.0;
        // Finds the nearest couplings below and above the chosen one on the start profile and
        // takes the end profile's value from the same element, so both new parameters are formed
        // with the same neighbour. The profile ends 0 and 1 stand in where there is none.
        for (int i = 0; i < n; ++i) {
            const HevKrRefPtr<HevKrParList> element = ServiceElement(array, i);
            const double a = SideParameter(element.Get(), 0);
            if (a < f && a > h) {
                h = a;
                m = SideParameter(element.Get(), 1);
            }
            if (a > f && a < l) {
                l = a;
                o = SideParameter(element.Get(), 1);
            }
        }
        // Example: start values 0.2 and 0.6, end values 0.3 and 0.7, index 1. With before set the
        // new coupling gets (0.2 + 0.6) / 2 = 0.4 and (0.3 + 0.7) / 2 = 0.5. Without it the upper
        // bounds are 1.0, which gives 0.8 and 0.85.
        d = ((before ? h : l) + f) / 2.0;
        c = ((before ? m : o) + g) / 2.0;
    }
    // The new element goes to the end of the array whatever its parameter, so an index says
    // nothing about the place on the profile.
    array->AddElement(-1, -1, false);
    HevKrRefPtr<HevKrParList> element = ServiceElement(array, array->GetCount() - 1);
    if (element) {
        SetSideOnVertex(element.Get(), 0, false);
        SetSideOnVertex(element.Get(), 1, false);
        SetSideParameter(element.Get(), 0, d);
        SetSideParameter(element.Get(), 1, c);
        Krx3DPoint p1 = SidePoint(element.Get(), 0);
        Krx3DPoint p2 = SidePoint(element.Get(), 1);
        if (top != nullptr) {
            top->GetProfilePointAt(true, d, p1);
            top->GetProfilePointAt(false, c, p2);
        }
        SetSidePoint(element.Get(), 0, p1);
        SetSidePoint(element.Get(), 1, p2);
    }
    Publish();
}

void RynProfileOperator::RemoveCoupling(int index) {
    HevKrParArray* array = ServiceArray(GetParameterList(), u"CouplingParArray");
    if (array != nullptr && index >= 0 && index < array->GetCount()) {
        array->RemoveElementAt(index, true, false);
    }
    Publish();
}

void RynProfileOperator::ClearCouplings() {
    if (HevKrParArray* array = ServiceArray(GetParameterList(), u"CouplingParArray")) {
        array->RemoveElements(true, false);
    }
    Publish();
}

void RynProfileOperator::SyncCouplings() {
    HevKrParArray* array = ServiceArray(GetParameterList(), u"CouplingParArray");
    HevKrProfileTopOperator* top = GetTopOperator();
    if (array != nullptr && top != nullptr) {
        for (int i = 0; i < array->GetCount(); ++i) {
            HevKrRefPtr<HevKrParList> element = ServiceElement(array, i);
            if (!element) {
                continue;
            }
            for (int side = 0; side < 2; ++side) {
                // Decides which of the two stored values leads. On a tied side the point leads and
                // the parameter is worked out again; on a free side the parameter leads and the
                // point follows the profile. The other way round, tied points would be
                // overwritten.
                if (SideTied(element.Get(), side)) {
                    double t = SideParameter(element.Get(), side);
                    top->GetProfileChordalParameter(side == 0, SidePoint(element.Get(), side), t);
                    SetSideParameter(element.Get(), side, t);
                } else {
                    Krx3DPoint p = SidePoint(element.Get(), side);
                    top->GetProfilePointAt(side == 0, SideParameter(element.Get(), side), p);
                    SetSidePoint(element.Get(), side, p);
                }
            }
        }
    }
    // The negative index starts the pass over all couplings. It has to come last, since it works
    // on the points and parameters just brought up to date, and it also does the publishing for
    // this method.
    UpdateCoupling(-1, 0, true);
}

// Works in two ways: a negative index goes over all couplings and removes those that reach a
// profile end, while a valid index with side 0 or 1 corrects that one side and removes nothing.
// Any other index or side changes nothing. Each path ends in Publish.
void RynProfileOperator::UpdateCoupling(int index, int side, bool force) {
    HevKrParArray* array = ServiceArray(GetParameterList(), u"CouplingParArray");
    HevKrProfileTopOperator* top = GetTopOperator();
    if (array == nullptr || top == nullptr) {
        Publish();
        return;
    }
    // The nearest vertex of the side's profile, or the point itself when
    // the profile has none to offer.
    auto toVertex = [this](int s, const Krx3DPoint& point) {
        Krx3DPoint moved = point;
        HevKrWireVertexOperations vertices(ProfileBody(s));
        vertices.Compute(point, moved);
        return moved;
    };
    auto project = [top](int s, const Krx3DPoint& point, double fallback) {
        double t = fallback;
        top->GetProfileChordalParameter(s == 0, point, t);
        return t;
    };
    if (index < 0) {
        int i = 0;
        // The index moves on only when nothing was removed, because a removal shifts the following
        // elements down. Of three couplings with number 1 removed, the old number 2 is now at 1
        // and comes next.
        while (i < array->GetCount()) {
            HevKrRefPtr<HevKrParList> element = ServiceElement(array, i);
            bool removed = false;
            for (int s = 0; s < 2 && element; ++s) {
                Krx3DPoint point = SidePoint(element.Get(), s);
                if (SideOnVertex(element.Get(), s) && !SideTied(element.Get(), s)) {
                    point = toVertex(s, point);
                    SetSidePoint(element.Get(), s, point);
                }
                const double t = project(s, point, SideParameter(element.Get(), s));
                // One side too near a profile end is enough to remove the whole coupling: 0.0005
                // and 0.9995 are dropped, 0.002 is kept. The break is needed because the element
                // is no longer in the array.
                if (t < kServiceGap || t > 1.0 - kServiceGap) {
                    array->RemoveElementAt(i, true, false);
                    removed = true;
                    break;
                }
                SetSideParameter(element.Get(), s, t);
            }
            if (!removed) {
                ++i;
            }
        }
    } else if (index < array->GetCount() && (side == 0 || side == 1)) {
        HevKrRefPtr<HevKrParList> element = ServiceElement(array, index);
        if (element) {
            // Here exact means that the point is used as it stands, without looking for a vertex.
            // Tied sides have to go this way, since snapping would move them off what they are
            // bound to.
            bool exact = force || SideTied(element.Get(), side);
            const double e = SideParameter(element.Get(), side);
            double lo = 0.0;
            double hi = 1.0;
            // The range keeps the order of the couplings on this side. With neighbours at 0.2 and
            // 0.8 it becomes 0.201 to 0.799, so a coupling cannot be moved onto another or past
            // it.
            FindNeighbourParameters(side == 1, e, lo, hi);
            lo += kServiceGap;
            hi -= kServiceGap;
            const Krx3DPoint point = SidePoint(element.Get(), side);
            Krx3DPoint moved = point;
            double h = 0.0;
            if (exact) {
                h = project(side, point, e);
            } else {
                moved = toVertex(side, point);
                h = project(side, moved, e);
                // A vertex outside the range does not end the move: the unsnapped point gets a
                // second try, and setting exact keeps the vertex from being stored and clears the
                // vertex flag below. The negated form also catches a NaN.
                if (!(h > lo && h < hi)) {
                    h = project(side, point, e);
                    exact = true;
                }
            }
            if (h > lo && h < hi) {
                if (!exact) {
                    SetSidePoint(element.Get(), side, moved);
                }
                SetSideParameter(element.Get(), side, h);
                SetSideOnVertex(element.Get(), side, !exact);
            } else {
                // The move is refused: the stored parameter e stays and the point is put back to
                // it. With e at 0.5 and a neighbour at 0.8, a point that projects to 0.9 returns
                // to the place at 0.5.
                Krx3DPoint back = point;
                top->GetProfilePointAt(side == 0, e, back);
                SetSidePoint(element.Get(), side, back);
            }
        }
    }
    Publish();
}

// ---- profile tools ----

void RynProfileOperator::InsertProfileTool(int index) {
    // Places the new tool midway between its neighbours in the array, with the spine ends standing
    // in before the first and behind the last. Inserting at the index keeps the tools in rising
    // order along the spine, which the neighbour checks here and in MoveProfileTool count on.
    HevKrParList* list = GetParameterList();
    HevKrParArray* tools = ServiceArray(list, u"ProfileToolParArray");
    const HevKrRefPtr<HevKrTopObject> spine = GetSpineBody();
    if (tools == nullptr || !spine) {
        return;
    }
    const int n = tools->GetCount();
    if (index < 0 || index > n) {
        return;
    }
    double p0 = 0.0;
    double a0 = list->GetDouble(ServiceText(u"ProfileRotation"));
    if (index > 0) {
        const HevKrRefPtr<HevKrParList> previous = ServiceElement(tools, index - 1);
        p0 = previous ? previous->GetDouble(ServiceText(u"FlangeToolChordalParameter")) : 0.0;
        a0 = previous ? previous->GetDouble(ServiceText(u"FlangeToolAngle")) : a0;
    } else {
        Krx3DPoint start, end;
        if (const auto* body = dynamic_cast<const HevKrTopBody*>(spine.Get())) {
            body->GetEndPoints(start, end);
            RelativeChainParameter(spine, start, p0);
        }
    }
    double p1 = 1.0;
    double a1 = list->GetDouble(ServiceText(u"ProfileRotationEnd"));
    if (index < n) {
        const HevKrRefPtr<HevKrParList> next = ServiceElement(tools, index);
        p1 = next ? next->GetDouble(ServiceText(u"FlangeToolChordalParameter")) : 1.0;
        a1 = next ? next->GetDouble(ServiceText(u"FlangeToolAngle")) : a1;
    } else {
        Krx3DPoint start, end;
        if (const auto* body = dynamic_cast<const HevKrTopBody*>(spine.Get())) {
            body->GetEndPoints(start, end);
            // The end point of a closed spine is its start: its place on the
            // spine is then the whole length.
            double t = 1.0;
            RelativeChainParameter(spine, end, t);
            p1 = start.DistanceTo(end) < kServiceGap ? 1.0 : t;
        }
    }
    // Neighbours at 0.4 and 0.401 are refused, since 0.001 is not above 0.002. Any larger distance
    // leaves more than kServiceGap on both sides of the middle. The negated form also refuses a
    // NaN, and the array is still unchanged at this point.
    if (!(p1 - p0 > kServiceToolRoom)) {
        return;
    }
    tools->AddElement(index, -1, false);
    tools->SetActiveIndex(index);
    HevKrRefPtr<HevKrParList> element = ServiceElement(tools, index);
    if (!element) {
        return;
    }
    // Position and angle are plain means: tools at 0.4 and 0.6 with the angles 10 and 30 give a
    // new one at 0.5 with 20. ProfileRotation and ProfileRotationEnd replace the angle of a
    // missing neighbour.
    const double p = (p0 + p1) / 2.0;
    element->SetDouble(ServiceText(u"FlangeToolChordalParameter"), p);
    element->SetDouble(ServiceText(u"FlangeToolAngle"), (a0 + a1) / 2.0);
    const HevKrRefPtr<HevKrTopObject> profile = InputObject(u"ProfileInput");
    // The length is the straight distance between the profile's end points, not the length along
    // the curve.
    if (const auto* body = dynamic_cast<const HevKrTopBody*>(profile.Get())) {
        Krx3DPoint start, end;
        body->GetEndPoints(start, end);
        element->SetDouble(ServiceText(u"FlangeToolLength"), start.DistanceTo(end));
    }
    Krx3DPoint point;
    Krx3DVector tangent;
    if (ServiceSpinePointAt(spine, p, point, tangent)) {
        HevKrParValueAccess start(list, ServiceText(u"PlaneProfile"));
        KrxMatPlane plane = start.IsValid() ? start.GetPlane() : KrxMatPlane();
        ServicePlaceToolPlane(plane, point, tangent);
        HevKrRefPtr<HevKrParValue> position;
        element->FindChildValue(ServiceText(u"ProfileToolPosition"), position);
        if (position) {
            HevKrParValueAccess access(position);
            access.SetPlane(plane);
        }
    }
    Publish();
}

void RynProfileOperator::MoveProfileTool(int index) {
    HevKrParArray* tools = ServiceArray(GetParameterList(), u"ProfileToolParArray");
    const HevKrRefPtr<HevKrTopObject> spine = GetSpineBody();
    if (tools == nullptr || !spine || index < 0 || index >= tools->GetCount()) {
        return;
    }
    HevKrRefPtr<HevKrParList> element = ServiceElement(tools, index);
    HevKrRefPtr<HevKrParValue> position;
    if (element) {
        element->FindChildValue(ServiceText(u"ProfileToolPosition"), position);
    }
    if (!position) {
        return;
    }
    HevKrParValueAccess access(position);
    KrxMatPlane plane = access.GetPlane();
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    // If the projection onto the spine leaves p alone, 0.0 fails the lower test below and the
    // stored parameter is used.
    double p = 0.0;
    RelativeChainParameter(spine, origin, p);
    const double d = index > 0 ? ServiceElement(tools, index - 1)->GetDouble(ServiceText(u"FlangeToolChordalParameter")) : 0.0;
    const double e = index + 1 < tools->GetCount()
                         ? ServiceElement(tools, index + 1)->GetDouble(ServiceText(u"FlangeToolChordalParameter"))
                         : 1.0;
    // With neighbours at 0.3 and 0.7 a tool dropped at 0.5 is taken over, while one dropped at 0.7
    // falls back to its stored parameter. In both cases the plane is placed again below, so a tool
    // dragged off the spine returns to it.
    if (d + kServiceGap < p && p < e - kServiceGap) {
        element->SetDouble(ServiceText(u"FlangeToolChordalParameter"), p);
    } else {
        p = element->GetDouble(ServiceText(u"FlangeToolChordalParameter"));
    }
    Krx3DPoint point;
    Krx3DVector tangent;
    if (ServiceSpinePointAt(spine, p, point, tangent)) {
        ServicePlaceToolPlane(plane, point, tangent);
        access.SetPlane(plane);
    }
    Publish();
}

void RynProfileOperator::UpdateProfileToolPlanes() {
    HevKrParArray* tools = ServiceArray(GetParameterList(), u"ProfileToolParArray");
    const HevKrRefPtr<HevKrTopObject> spine = GetSpineBody();
    if (tools == nullptr || !spine) {
        return;
    }
    for (int i = 0; i < tools->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element = ServiceElement(tools, i);
        HevKrRefPtr<HevKrParValue> position;
        if (element) {
            element->FindChildValue(ServiceText(u"ProfileToolPosition"), position);
        }
        if (!position) {
            continue;
        }
        Krx3DPoint point;
        Krx3DVector tangent;
        if (!ServiceSpinePointAt(spine, element->GetDouble(ServiceText(u"FlangeToolChordalParameter")), point, tangent)) {
            continue;
        }
        HevKrParValueAccess access(position);
        KrxMatPlane plane = access.GetPlane();
        // An unbound position follows the spine point of its parameter. A bound one keeps its own
        // origin, and only its axes are set from the tangent; without this test a tool would leave
        // what it is bound to.
        if (!position->IsUnbound()) {
            plane.GetOrigin(point);
        }
        ServicePlaceToolPlane(plane, point, tangent);
        access.SetPlane(plane);
    }
    Publish();
}

void RynProfileOperator::RemoveProfileTools(int index) {
    HevKrParArray* tools = ServiceArray(GetParameterList(), u"ProfileToolParArray");
    if (tools == nullptr) {
        return;
    }
    // Only -1 clears all tools. Other indices out of range remove nothing but still publish.
    if (index == -1) {
        tools->RemoveElements(true, false);
    } else if (index >= 0 && index < tools->GetCount()) {
        tools->RemoveElementAt(index, true, false);
    }
    Publish();
}
