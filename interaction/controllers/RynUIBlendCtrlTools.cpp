// Where the blend dialog's 3D tools stand: the tension tools at the four
// corners with their curvature tools, the two boundary planes, the closing
// tools and the coupling tools, and the start or end parameter a tension
// tool moves when it is placed against the other side.
#include <cmath>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "interaction/controllers/RynUIBlendCtrlNames.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/KrxToolData.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

namespace {

namespace N = RynBlendName;

HevKrWString BlendToolsW(const char16_t* text) { return HevKrWString(text); }

// The names of one corner's values, in the corner order A1, A2, E1, E2.
struct BlendToolsCorner {
    const char16_t* tension;
    const char16_t* curvature;
    const char16_t* angle;
    const char16_t* scale;
};

// The row order is relied on elsewhere. The kCorner constants index this table, the four tool
// records and m_tensionToolSize alike, and SnapSideParameter adds 0 or 1 to kCornerA1 or kCornerE1
// to pick a side. The two sides of one end must therefore stay next to each other.
const BlendToolsCorner kBlendToolsCorners[4] = {
    {N::TensionSupportA1, N::CurvatureSupportA1, N::AngleA1, N::TensionScaleA1},
    {N::TensionSupportA2, N::CurvatureSupportA2, N::AngleA2, N::TensionScaleA2},
    {N::TensionSupportE1, N::CurvatureSupportE1, N::AngleE1, N::TensionScaleE1},
    {N::TensionSupportE2, N::CurvatureSupportE2, N::AngleE2, N::TensionScaleE2},
};

// The corner of a curvature tool; any name but the first three is E2.
int BlendToolsCornerOfCurvature(const char16_t* name) {
    const HevKrWString n(name != nullptr ? name : u"");
    for (int corner = 0; corner < 3; ++corner) {
        if (n == BlendToolsW(kBlendToolsCorners[corner].curvature)) {
            return corner;
        }
    }
    return RynUIBlendCtrl::kCornerE2;
}

// X cos a + Y sin a with the axes of the named tool's plane.
Krx3DVector BlendToolsTurnedAxis(HevKrParList* group, const char16_t* tensionName, double a) {
    HevKrParValueAccess tension(group, BlendToolsW(tensionName));
    const KrxMatPlane plane = tension.GetPlane();
    Krx3DVector x;
    Krx3DVector y;
    plane.GetAxes(x, y);
    // The angle is in radians and turns from X towards Y: a = 0 gives X, a = pi/2 gives Y. The
    // callers pass the stored corner angle negated, so a positive stored angle turns the tool away
    // from Y.
    return x * std::cos(a) + y * std::sin(a);
}

// Lock-all flag of a value's tool record (the plane tool then locks every
// handle), when it has one.
void BlendToolsLockAll(HevKrParUIValue* value) {
    if (value != nullptr) {
        if (HevKrParUIToolAttr* attributes = value->GetToolAttr<HevKrParUIToolAttr>()) {
            attributes->SetPositionFixed(true);
        }
    }
}

// A null value, or one without a topology record, is passed over silently, so callers can hand in
// the result of a lookup or cast unchecked. The object is forwarded even when its reference is
// empty.
void BlendToolsSnapTo(HevKrParUIValue* value, const HevKrRefPtr<HevKrTopObject>& object) {
    if (value != nullptr) {
        if (HevKrParUITopoAttr* attributes = value->GetTopoAttr<HevKrParUITopoAttr>()) {
            attributes->SetSnapObject(object);
        }
    }
}

// The smaller angle between the lines of the two vectors.
double BlendToolsLineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length();
    const double lb = b.Length();
    // A zero vector has no line, so the angle counts as 0. InitBoundaryPlanes then treats the pair
    // as parallel and averages it instead of using the cross product.
    if (la == 0.0 || lb == 0.0) {
        return 0.0;
    }
    // The absolute value makes opposite vectors count as parallel and keeps the result between 0
    // and pi/2. For (1,0,0) and (-1,1,0) the dot product is -1, c becomes 0.7071 and the angle is
    // 45 degrees, not 135.
    double c = std::fabs(a.Dot(b)) / (la * lb);
    // Rounding can lift the quotient of two parallel vectors slightly above 1, where acos would
    // return NaN.
    if (c > 1.0) {
        c = 1.0;
    }
    return std::acos(c);
}

}  // namespace

// The direction is taken from the plane of the corner's tension tool, so that plane must be set
// before this call. The direction argument is output only and stays untouched when there is no
// group.
void RynUIBlendCtrl::PlaceCurvatureSupport(const char16_t* curvatureName, const Krx3DPoint& point,
                                           Krx3DVector& direction, double size) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const BlendToolsCorner& corner = kBlendToolsCorners[BlendToolsCornerOfCurvature(curvatureName)];
    const double a = -GetDouble(corner.angle);
    direction = BlendToolsTurnedAxis(group, corner.tension, a);
    HevKrParValueAccess curvature(group, BlendToolsW(corner.curvature));
    // The tool points opposite to the direction handed back to the caller, at three quarters of
    // the tension size: a size of 2 gives a curvature tool of 1.5.
    curvature.SetPointDirectionValue(point, Krx3DDirection(-direction), 0.75 * size);
}

// Turns a curvature tool that has already been placed. Only its direction is worked out again,
// from the tension tool's plane and the stored angle; position and size are kept.
void RynUIBlendCtrl::RotateCurvatureSupport(const char16_t* tensionName, const char16_t* angleName,
                                            const char16_t* curvatureName) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrParValueAccess curvature(group, BlendToolsW(curvatureName));
    if (!curvature.IsValid()) {
        return;
    }
    Krx3DPoint point;
    Krx3DDirection current;
    double size = 1.0;
    // The size read here already contains the 0.75 factor of PlaceCurvatureSupport. It is written
    // back unscaled, otherwise the tool would shrink with each turn.
    curvature.GetPointDirectionValue(point, current, size);
    const Krx3DVector d = BlendToolsTurnedAxis(group, tensionName, -GetDouble(angleName));
    curvature.SetPointDirectionValue(point, Krx3DDirection(-d), size);
}

// Resizes the tension tools without moving or turning them. The sizes come from m_tensionToolSize,
// which PlaceCornerTools fills, so that method has to run first for them to match the corners.
void RynUIBlendCtrl::UpdateTensionTools() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const int clcMode = GetInt(N::CLCMode);
    // Without a cross-section law (and with law 7) the tools show the
    // tension sizes; a law draws them at size 1.
    const bool ownSizes = clcMode <= 0 || clcMode == 7;
    for (int corner = 0; corner < 4; ++corner) {
        const BlendToolsCorner& names = kBlendToolsCorners[corner];
        HevKrParValueAccess tension(group, BlendToolsW(names.tension));
        Krx3DPoint point;
        Krx3DDirection direction;
        double size = 1.0;
        tension.GetPointDirectionValue(point, direction, size);
        // The remembered size is not overwritten while a law is active. A corner with size 2.5
        // shows 1 under mode 3 and gets 2.5 back when the mode returns to 0.
        size = ownSizes ? m_tensionToolSize[corner] : 1.0;
        tension.SetPointDirectionValue(point, direction, size);
        SetDouble(names.scale, size);
        Krx3DVector placed;
        // The curvature tool depends on the tension size, so it is placed again with the new one.
        // The direction handed back is not needed here.
        PlaceCurvatureSupport(names.curvature, point, placed, size);
    }
}

// Moves a boundary plane after its tension tools have moved: the origin goes to the side 1 tool
// and the X axis runs to the side 2 tool, while the old normal is kept as far as the new X axis
// allows.
void RynUIBlendCtrl::AlignBoundaryPlane(bool startEnd) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const char16_t* first = startEnd ? N::TensionSupportA1 : N::TensionSupportE1;
    const char16_t* second = startEnd ? N::TensionSupportA2 : N::TensionSupportE2;
    const char16_t* planeName = startEnd ? N::Boundary1Plane : N::Boundary2Plane;
    Krx3DPoint p1;
    Krx3DPoint p2;
    HevKrParValueAccess(group, BlendToolsW(first)).GetPoint(p1);
    HevKrParValueAccess(group, BlendToolsW(second)).GetPoint(p2);
    HevKrParValueAccess access(group, BlendToolsW(planeName));
    if (!access.IsValid()) {
        return;
    }
    KrxMatPlane plane = access.GetPlane();
    plane.SetOrigin(p1);
    Krx3DVector n;
    plane.GetNormal(n);
    const Krx3DVector x = p2 - p1;
    // Crossing the normal with x gives a second axis perpendicular to both. With x = (2,0,0) and n
    // = (0,0,1) it is (0,2,0), and the normal still points along Z. If n is not perpendicular to
    // x, only its part perpendicular to x survives.
    plane.SetAxes(x, n.Cross(x));
    access.SetPlane(plane);
    BlendToolsLockAll(FindValue(planeName));
}

// Lays both boundary planes from four corner records, which must come in corner order; any other
// count changes nothing. Without force, a plane laid earlier keeps its normal and only its origin
// and axes follow the corners. With force the normal is computed again, but a mode of 0 or 1 stays
// as it is.
void RynUIBlendCtrl::InitBoundaryPlanes(const std::vector<KrxToolData>& records, bool force) {
    HevKrParUI* group = Group();
    if (group == nullptr || records.size() != 4) {
        return;
    }
    struct Boundary {
        int first;
        int second;
        const char16_t* plane;
        const char16_t* mode;
    };
    const Boundary boundaries[2] = {
        {kCornerA1, kCornerA2, N::Boundary1Plane, N::Boundary1Planar},
        {kCornerE1, kCornerE2, N::Boundary2Plane, N::Boundary2Planar},
    };
    for (const Boundary& b : boundaries) {
        Krx3DPoint p1;
        Krx3DPoint p2;
        Krx3DDirection unused1;
        Krx3DDirection unused2;
        double size = 0.0;
        records[static_cast<std::size_t>(b.first)].Get(p1, unused1, size);
        records[static_cast<std::size_t>(b.second)].Get(p2, unused2, size);
        const Krx3DVector t1 = records[static_cast<std::size_t>(b.first)].GetVector();
        const Krx3DVector t2 = records[static_cast<std::size_t>(b.second)].GetVector();
        HevKrParValueAccess access(group, BlendToolsW(b.plane));
        if (!access.IsValid()) {
            // A missing plane skips this boundary only, and its mode keeps the "not laid yet"
            // mark.
            continue;
        }
        KrxMatPlane plane = access.GetPlane();
        // -1 and -2 mark a plane not laid yet (to become 0 and 1).
        const int mode = GetInt(b.mode);
        const int c = mode == -1 ? 1 : (mode == -2 ? 2 : 0);
        plane.SetOrigin(p1);
        const Krx3DVector x = p2 - p1;
        Krx3DVector n;
        if (!force && c == 0) {
            plane.GetNormal(n);
        } else if (BlendToolsLineAngle(t1, t2) >= 0.1745329252) {
            // From 10 degrees (0.1745 rad) upwards the two tangents span a usable plane. The
            // double cross product keeps the part of its normal that is perpendicular to x. With x
            // = (2,0,0), t1 = (1,1,0) and t2 = (-1,1,0), t1 x t2 is (0,0,2) and n becomes (0,0,8).
            n = x.Cross(t1.Cross(t2).Cross(x));
        } else {
            // For nearly parallel tangents the cross product is too small to give a reliable
            // normal, so their mean is used with x. Opposed tangents are subtracted so that they
            // do not cancel: (0,1,0) and (0,-1,0) give m = (0,1,0).
            const Krx3DVector m = t1.Dot(t2) > 0.0 ? (t1 + t2) * 0.5 : (t1 - t2) * 0.5;
            n = x.Cross(m);
        }
        plane.SetAxes(x, n.Cross(x));
        // Replacing the mark with the real mode makes the next call without force keep this
        // normal.
        if (c == 1) {
            SetInt(b.mode, 0);
        } else if (c == 2) {
            SetInt(b.mode, 1);
        }
        access.SetPlane(plane);
        BlendToolsLockAll(FindValue(b.plane));
    }
}

// Side by side, the first point of the record goes with support1 and the second with support2.
// Each tool is moved to its point and then given its support as snap object.
void RynUIBlendCtrl::PlaceClosingSupports(const HevKrRefPtr<HevKrTopObject>& support1,
                                          const HevKrRefPtr<HevKrTopObject>& support2,
                                          const KrxCouplingData& record) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    Krx3DPoint points[2];
    record.GetPoints(points[0], points[1]);
    const char16_t* names[2] = {N::ClosingSupport1, N::ClosingSupport2};
    const HevKrRefPtr<HevKrTopObject>* supports[2] = {&support1, &support2};
    for (int side = 0; side < 2; ++side) {
        HevKrParValueAccess(group, BlendToolsW(names[side])).SetPoint(points[side]);
        HevKrParUIValue* value = FindValue(names[side]);
        BlendToolsSnapTo(value, *supports[side]);
        if (value != nullptr) {
            if (HevKrParUIToolAttr* attributes = value->GetToolAttr<HevKrParUIToolAttr>()) {
                attributes->SetColor(123, 123, 255, false);
            }
        }
    }
}

void RynUIBlendCtrl::BindCouplingSupports(const HevKrRefPtr<HevKrTopObject>& support1,
                                          const HevKrRefPtr<HevKrTopObject>& support2) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    auto* array = dynamic_cast<HevKrParArray*>(group->FindParameter(BlendToolsW(N::CouplingParArray)).Get());
    if (array == nullptr) {
        return;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element;
        // Elements that cannot be fetched or are empty are skipped, and the remaining couplings
        // are still bound.
        if (!array->GetElement(i, element) || !element) {
            continue;
        }
        auto* first = dynamic_cast<HevKrParUIValue*>(element->FindParameter(BlendToolsW(N::CouplingSupport1)).Get());
        auto* second = dynamic_cast<HevKrParUIValue*>(element->FindParameter(BlendToolsW(N::CouplingSupport2)).Get());
        if (first != nullptr) {
            first->SetVisible(true);
            BlendToolsSnapTo(first, support1);
        }
        BlendToolsSnapTo(second, support2);
    }
    // This stands after the loop so that it also covers what the binding itself did to the array.
    array->ClearChanged();
}

// Takes the position of the tension tool on the other side at the same end, finds the matching
// point for this side, and writes that point's chain parameter to this side's start or end value.
// Placement 1 uses the closest point on the side's own edge chain, 2 the partner point by normal,
// 3 the partner point in a plane; any other value changes nothing.
void RynUIBlendCtrl::SnapSideParameter(int side, int end, int placement) {
    HevKrParUI* group = Group();
    RynBlendOperator* op = GetBlendOperator();
    const int own = side == 0 ? 0 : 1;
    const int other = 1 - own;
    const int cornerBase = end == 0 ? kCornerA1 : kCornerE1;
    // For side 1 at end 0, own is 1 and cornerBase is kCornerA1, so the tool to move is A2 and the
    // reference is A1.
    const char16_t* ownTool = kBlendToolsCorners[cornerBase + own].tension;
    const char16_t* otherTool = kBlendToolsCorners[cornerBase + other].tension;
    const char16_t* startName = own == 0 ? N::StartParameter1 : N::StartParameter2;
    const char16_t* endName = own == 0 ? N::EndParameter1 : N::EndParameter2;
    HevKrParUIValue* ownValue = FindValue(ownTool);
    // 1.
    if (group == nullptr || op == nullptr || ownValue == nullptr || FindValue(otherTool) == nullptr) {
        return;
    }
    // 2.
    Krx3DPoint q;
    Krx3DDirection qDirection;
    double size = 1.0;
    HevKrParValueAccess(group, BlendToolsW(otherTool)).GetPointDirectionValue(q, qDirection, size);
    // 3.
    Krx3DPoint r;
    if (placement == 1) {
        const HevKrRefPtr<HevKrTopObject> chain =
            op->GetEdgeChain(BlendToolsW(own == 0 ? N::Edge1Input : N::Edge2Input), false);
        auto* body = dynamic_cast<HevKrTopBody*>(chain.Get());
        if (body == nullptr) {
            return;
        }
        body->ClosestPoint(q, &r, nullptr, 0.0);
    } else if (placement == 2 || placement == 3) {
        int sign = 1;
        // The partner searches start from the other chain, so q is first turned into a parameter
        // there. The sign returned here is not used; the one that matters comes from the side's
        // own chain in step 4.
        const double t = op->GetChainParameter(other, q, sign);
        const bool found = placement == 2 ? op->GetPartnerPointNormal(other, t, r)
                                          : op->GetPartnerPointInPlane(other, t, qDirection, r);
        if (!found) {
            return;
        }
    } else {
        return;
    }
    // 4.
    int g = 1;
    const double f = op->GetChainParameter(own, r, g);
    // 5.
    const double s = GetDouble(startName);
    const double e = GetDouble(endName);
    // A parameter within 0.001 of either the start or the end value counts as already there. With
    // s = 0, e = 10 and f = 10.0005 nothing is written and the tool's binding is left alone.
    if (std::fabs(f - s) > 0.001 && std::fabs(f - e) > 0.001) {
        ownValue->SetUnbound(true);
        const int signAtEnd = end == 1 ? g : -g;
        // Chooses the value to write from the end, the chain sign and the order of the two
        // parameters. With s = 0, e = 10 and g = 1, end 1 gives +10 and writes the end value,
        // while end 0 gives -10 and writes the start value. With g = -1 the choice swaps. A sign
        // other than 1 or -1, or equal parameters, selects the end value.
        if ((g != 1 && g != -1) || signAtEnd * (e - s) >= 0.0) {
            SetDouble(endName, f);
        } else {
            SetDouble(startName, f);
        }
    }
}

void RynUIBlendCtrl::UpdateCurvatureToolModes() {
    const char16_t* factors[4] = {N::TensionFactorA1, N::TensionFactorA2, N::TensionFactorE1, N::TensionFactorE2};
    HevKrParUIToolAttr* records[8] = {};
    for (int corner = 0; corner < 4; ++corner) {
        HevKrParUIValue* factor = FindValue(factors[corner]);
        HevKrParUIValue* tool = FindValue(kBlendToolsCorners[corner].tension);
        records[corner] = factor != nullptr ? factor->GetToolAttr<HevKrParUIToolAttr>() : nullptr;
        records[corner + 4] = tool != nullptr ? tool->GetToolAttr<HevKrParUIToolAttr>() : nullptr;
    }
    // All eight records, factors in 0 to 3 and tools in 4 to 7, must exist before anything is
    // changed. One missing record leaves modes, angles and tools as they were.
    for (HevKrParUIToolAttr* record : records) {
        if (record == nullptr) {
            return;
        }
    }
    const bool show = GetBool(N::ShowCurvatureTools);
    const bool clc = GetBool(N::CLCOn);
    // Despite its name, a true flag fixes the orientation of the side's tools. That happens when
    // the curvature tools are hidden, a law is on, or the edge continuity is 0.
    const bool free1 = !show || clc || GetInt(N::Edge1Continuity) == 0;
    const bool free2 = !show || clc || GetInt(N::Edge2Continuity) == 0;
    // Side 1: A1 and E1; side 2: A2 and E2 (factor and tool each).
    for (int corner = 0; corner < 4; ++corner) {
        const bool sideFree = (corner == kCornerA1 || corner == kCornerE1) ? free1 : free2;
        records[corner]->SetOrientationFixed(sideFree);
        records[corner + 4]->SetOrientationFixed(sideFree);
    }
    // The angles must be reset before the rotation below, which reads them. At angle 0 a curvature
    // tool points straight against the X axis of its tension plane.
    if (free1) {
        SetDouble(N::AngleA1, 0.0);
        SetDouble(N::AngleE1, 0.0);
    }
    if (free2) {
        SetDouble(N::AngleA2, 0.0);
        SetDouble(N::AngleE2, 0.0);
    }
    if (show) {
        for (int corner : {kCornerA1, kCornerE1, kCornerA2, kCornerE2}) {
            const BlendToolsCorner& names = kBlendToolsCorners[corner];
            RotateCurvatureSupport(names.tension, names.angle, names.curvature);
        }
    }
}

// An empty chain leaves the side's earlier snap objects in place instead of clearing them.
void RynUIBlendCtrl::BindTensionSnaps(const HevKrRefPtr<HevKrTopObject>& chain1,
                                      const HevKrRefPtr<HevKrTopObject>& chain2) {
    if (chain1) {
        BlendToolsSnapTo(FindValue(N::TensionSupportA1), chain1);
        BlendToolsSnapTo(FindValue(N::TensionSupportE1), chain1);
    }
    if (chain2) {
        BlendToolsSnapTo(FindValue(N::TensionSupportA2), chain2);
        BlendToolsSnapTo(FindValue(N::TensionSupportE2), chain2);
    }
}

// Lays out the dialog's tools from four records in corner order. Within a corner the tension plane
// must be set before the curvature tool, which takes its direction from it; the middle tools need
// all four corners and therefore follow the loop.
void RynUIBlendCtrl::PlaceCornerTools(const std::vector<KrxToolData>& records) {
    HevKrParUI* group = Group();
    if (group == nullptr || records.size() != 4) {
        return;
    }
    Krx3DPoint corners[4];
    for (int corner = 0; corner < 4; ++corner) {
        const BlendToolsCorner& names = kBlendToolsCorners[corner];
        const KrxToolData& record = records[static_cast<std::size_t>(corner)];
        // 1.
        Krx3DPoint p;
        Krx3DDirection d;
        double z = 0.0;
        record.Get(p, d, z);
        const Krx3DVector v = record.GetVector();
        corners[corner] = p;
        // Kept for UpdateTensionTools, which restores this size when no law forces size 1.
        m_tensionToolSize[corner] = z;
        // 2.
        HevKrParValueAccess tension(group, BlendToolsW(names.tension));
        tension.SetPointDirectionValue(p, d, z);
        SetDouble(names.scale, z);
        // 3. The plane in which the curvature tool turns: across the blend
        // for A1 and E2, mirrored for A2 and E1, so that each side's pair
        // turns the same way.
        const bool mirrored = corner == kCornerA2 || corner == kCornerE1;
        // With d = (1,0,0) and v = (0,1,0) the second axis is (0,0,1), or (0,0,-1) for a mirrored
        // corner, so the same angle turns the other way there.
        const Krx3DVector second = mirrored ? (-d).Cross(v) : d.Cross(v);
        KrxMatPlane plane;
        plane.SetOrigin(p);
        plane.SetAxes(d, second);
        tension.SetPlane(plane);
        if (HevKrParUIValue* value = FindValue(names.tension)) {
            value->PublishAttributeChanges();
            value->PublishModify();
        }
        // 4.
        Krx3DVector placed;
        PlaceCurvatureSupport(names.curvature, p, placed, z);
    }
    if (RynBlendOperator* op = GetBlendOperator()) {
        int sign = 1;
        const double t1 = op->GetChainParameter(0, corners[kCornerA1], sign);
        const double t2 = op->GetChainParameter(0, corners[kCornerE1], sign);
        const double u1 = op->GetChainParameter(1, corners[kCornerA2], sign);
        const double u2 = op->GetChainParameter(1, corners[kCornerE2], sign);
        Krx3DPoint p1;
        Krx3DPoint p2;
        // The middle is taken in parameter, not in length: corner parameters 2 and 6 evaluate the
        // chain at 4.
        op->EvaluateChain(0, 0.5 * (t1 + t2), p1);
        op->EvaluateChain(1, 0.5 * (u1 + u2), p2);
        const Krx3DVector f = p2 - p1;
        // The two axes point away from each other along the line joining the chain middles, and
        // the order tool sits halfway between them.
        HevKrParValueAccess(group, BlendToolsW(N::ContToolSupport1)).SetAxis(p1, Krx3DDirection(-f));
        HevKrParValueAccess(group, BlendToolsW(N::ContToolSupport2)).SetAxis(p2, Krx3DDirection(f));
        HevKrParValueAccess(group, BlendToolsW(N::OrderToolSupport)).SetPoint((p1 + p2) * 0.5);
        for (const char16_t* name : {N::ContToolSupport1, N::ContToolSupport2, N::OrderToolSupport}) {
            if (HevKrParUIValue* value = FindValue(name)) {
                value->PublishAttributeChanges();
                value->PublishModify();
            }
        }
    }
    // These two calls come last and in this order. The first applies the size in force and places
    // the curvature tools again; the second may reset angles and then turns those tools, keeping
    // the sizes just set.
    UpdateTensionTools();
    UpdateCurvatureToolModes();
}
