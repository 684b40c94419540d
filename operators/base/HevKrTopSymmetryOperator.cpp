/*
 * Run checks the input and the plane, picks the brep or the curve path by the native object's
 * type, and writes the outcome into the parameter record. On the brep path each face becomes a
 * NURBS surface, which is measured against the plane, edited if alignment is wanted and accepted,
 * and then mirrored in place. Each stage appends its own one-face copy to a single result brep. On
 * the curve path the mirrored segments become separate bodies that are joined at the end. The
 * geometry helpers hold no state, so the record is all that a run leaves behind.
 */
#include "operators/base/HevKrTopSymmetryOperator.h"

#include "operators/base/HevKrTopAssembleOperator.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The angle tolerance arrives in degrees but is compared with acos results in radians: 5 degrees
// becomes about 0.0873.
constexpr double kRadiansPerDegree = kPi / 180.0;
// Tolerance of the edges rebuilt on an edited face.
constexpr double kEdgeTolerance = 0.001;

// The foot of the perpendicular is the midpoint between a point and its image, so the image is 2 *
// foot - p. With the plane z = 0, (1, 2, 3) has the foot (1, 2, 0) and the image (1, 2, -3).
ON_3dPoint MirrorPoint(const ON_Plane& plane, const ON_3dPoint& p) {
    const ON_3dPoint r = plane.ClosestPointTo(p);
    return ON_3dPoint(2.0 * r.x - p.x, 2.0 * r.y - p.y, 2.0 * r.z - p.z);
}

// Mirrors a homogeneous control point: the mirror is affine, so the
// Euclidean point is mirrored and the weight kept.
ON_4dPoint MirrorCV(const ON_Plane& plane, const ON_4dPoint& cv) {
    const double w = cv.w;
    // A zero weight has no Euclidean point to divide out, so such a control point comes back
    // unchanged.
    if (w == 0.0) return cv;
    // With the plane z = 0, the homogeneous (2, 4, 6, 2) is the point (1, 2, 3); its image (1, 2,
    // -3) goes back as (2, 4, -6, 2).
    const ON_3dPoint m = MirrorPoint(plane, ON_3dPoint(cv.x / w, cv.y / w, cv.z / w));
    return ON_4dPoint(m.x * w, m.y * w, m.z * w, w);
}

// Only control points change. Knots and domain stay as they are, so parameters on the surface keep
// their meaning.
void MirrorSurface(const ON_Plane& plane, ON_NurbsSurface& surface) {
    for (int i = 0; i < surface.CVCount(0); ++i) {
        for (int j = 0; j < surface.CVCount(1); ++j) {
            ON_4dPoint cv;
            if (surface.GetCV(i, j, cv)) surface.SetCV(i, j, MirrorCV(plane, cv));
        }
    }
}

// Moves a control point to a new Euclidean place, keeping its weight.
void PlaceCV(ON_NurbsSurface& surface, int i, int j, const ON_3dPoint& p) {
    ON_4dPoint cv;
    if (!surface.GetCV(i, j, cv)) return;
    // Weight 0 counts as 1 here, since multiplying by it would lose the new position.
    const double w = cv.w != 0.0 ? cv.w : 1.0;
    surface.SetCV(i, j, ON_4dPoint(p.x * w, p.y * w, p.z * w, w));
}

ON_3dPoint CVPoint(const ON_NurbsSurface& surface, int i, int j) {
    ON_3dPoint p;
    surface.GetCV(i, j, p);
    return p;
}

// The boundary row nearest the plane and its neighbour: a row of fixed v
// (index along v) or a column of fixed u.
struct BoundaryRow {
    bool fixedV = true;
    int index = 0;
    int neighbour = 1;
    // A row of fixed v runs along u, so its length is the control point count in u, and the other
    // way round for a column.
    int Count(const ON_NurbsSurface& s) const { return s.CVCount(fixedV ? 0 : 1); }
    int I(int k, int row) const { return fixedV ? k : row; }
    int J(int k, int row) const { return fixedV ? row : k; }
};

BoundaryRow FindBoundaryRow(const ON_NurbsSurface& s, const ON_Plane& plane) {
    const int lu = s.CVCount(0) - 1;
    const int lv = s.CVCount(1) - 1;
    // a, b, c, d: the corners (0, 0), (last u, 0), (0, last v), (last u, last v).
    const std::array<double, 4> distance = {
        std::fabs(plane.DistanceTo(CVPoint(s, 0, 0))), std::fabs(plane.DistanceTo(CVPoint(s, lu, 0))),
        std::fabs(plane.DistanceTo(CVPoint(s, 0, lv))), std::fabs(plane.DistanceTo(CVPoint(s, lu, lv)))};
    std::array<int, 4> order = {0, 1, 2, 3};
    // The sort is stable, so equal distances keep corner order: a surface parallel to the plane
    // yields corners 0 and 1, hence the row v = 0.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return distance[x] < distance[y]; });
    auto nearest = [&](int x, int y) {
        return (order[0] == x && order[1] == y) || (order[0] == y && order[1] == x);
    };
    // Two diagonal corners: the column u = 0 with itself as neighbour.
    BoundaryRow row{false, 0, 0};
    // The two nearest corners name one side, so at most one of these four tests holds. Distances
    // 0.1, 0.2, 5 and 5 put corners 0 and 1 first and choose the row v = 0 with row 1 as its
    // neighbour.
    if (nearest(0, 1)) row = {true, 0, 1};
    if (nearest(0, 2)) row = {false, 0, 1};
    if (nearest(3, 2)) row = {true, lv, lv - 1};
    if (nearest(3, 1)) row = {false, lu, lu - 1};
    return row;
}

struct AlignedRow {
    std::vector<ON_3dPoint> moved;
    // The direction each neighbouring control point is put along.
    std::vector<ON_3dVector> across;
    // Holds for the whole row: one point beyond the angle tolerance clears it.
    bool angleMet = true;
};

// Moves the boundary row onto the plane; false when a point would move
// farther than the tolerance (or cannot reach the plane).
bool MoveRowOntoPlane(const ON_NurbsSurface& s, const BoundaryRow& row, const ON_Plane& plane,
                      const HevKrTopSymmetryParameter& p, AlignedRow& out) {
    // The surface is only read in this function. A refusal halfway along the row therefore leaves
    // it unedited, and the caller can still mirror it as it was.
    ON_3dVector normal = plane.Normal();
    if (!normal.Unitize()) return false;
    const double angleTolerance = p.m_angleTolerance * kRadiansPerDegree;
    for (int k = 0; k < row.Count(s); ++k) {
        const ON_3dPoint point = CVPoint(s, row.I(k, row.index), row.J(k, row.index));
        const ON_3dPoint next = CVPoint(s, row.I(k, row.neighbour), row.J(k, row.neighbour));
        ON_3dPoint target = plane.ClosestPointTo(point);
        if (p.m_projectionMode == 1) {
            double u = 0.0;
            double v = 0.0;
            ON_3dPoint foot;
            ON_3dVector du;
            ON_3dVector dv;
            if (!s.GetClosestPoint(point, &u, &v) || !s.Ev1Der(u, v, foot, du, dv)) return false;
            const ON_3dVector d = row.fixedV ? dv : du;
            const double along = d * normal;
            // A derivative that runs along the plane would make the division below blow up. The
            // negated test refuses NaN as well.
            if (!(std::fabs(along) > 1e-12 * std::max(1.0, d.Length()))) return false;
            target = point - d * (plane.DistanceTo(point) / along);
        }
        const double moved = (target - point).Length();
        // The limit itself is refused: with a tolerance of 10, a move of 9.9 passes and one of
        // exactly 10 fails the whole row. Written as a negation so that NaN fails too.
        if (!(moved < p.m_absoluteTolerance)) return false;
        out.moved.push_back(target);

        ON_3dVector direction = next - target;
        // Starts at the worst case, a right angle to the normal. A neighbour that coincides with
        // the target has no direction and keeps this value, which fails any tolerance below 90
        // degrees.
        double deviation = kPi / 2.0;
        if (direction.Unitize()) {
            // Rounding can push the product of two unit vectors just past 1, where acos would give
            // NaN, hence the clamp. An angle of 176 degrees flips the normal and leaves a
            // deviation of 4, within a tolerance of 5.
            const double t = std::acos(std::max(-1.0, std::min(1.0, direction * normal)));
            deviation = t;
            if (t > kPi / 2.0) {
                // The surface leaves the plane on its back: measure against
                // the reversed normal from here on.
                normal = -normal;
                deviation = kPi - t;
            }
        }
        // Too large an angle does not stop the loop. The row can still be moved onto the plane;
        // only the perpendicular correction is dropped.
        if (!(deviation <= angleTolerance)) out.angleMet = false;
        out.across.push_back(normal);
    }
    return true;
}

void ApplyAlignment(ON_NurbsSurface& s, const BoundaryRow& row, const AlignedRow& aligned) {
    // In the diagonal case the neighbour is the row itself, and correcting it would push the
    // points just placed off the plane again.
    const bool perpendicular = aligned.angleMet && row.neighbour != row.index;
    for (int k = 0; k < row.Count(s); ++k) {
        const ON_3dPoint next = CVPoint(s, row.I(k, row.neighbour), row.J(k, row.neighbour));
        PlaceCV(s, row.I(k, row.index), row.J(k, row.index), aligned.moved[k]);
        if (perpendicular) {
            // The neighbour keeps its distance from the moved point and changes direction only.
            // With the moved point at the origin and the normal along z, a neighbour at (0.3, 0,
            // 4) is about 4.3 degrees off and goes to about (0, 0, 4.01).
            const double distance = (next - aligned.moved[k]).Length();
            PlaceCV(s, row.I(k, row.neighbour), row.J(k, row.neighbour), aligned.moved[k] + aligned.across[k] * distance);
        }
    }
}

// A one-face copy of face fi on the surface, appended to the result. A
// mirror image is reversed: mirroring the control points turns the
// surface's own normal against the mirror image of the face's normal, and
// the reversal gives the mirrored face the mirrored material side.
bool AppendFaceOnSurface(const ON_Brep& input, int fi, const ON_NurbsSurface& surface, bool mirrored,
                         ON_Brep& result) {
    // Works on a one-face brep without the render meshes, so the result is touched only once every
    // step that can refuse has passed.
    std::unique_ptr<ON_Brep> single(input.DuplicateFace(fi, false));
    if (!single || single->m_F.Count() < 1) return false;
    const int si = single->AddSurface(new ON_NurbsSurface(surface));
    ON_BrepFace* face = single->Face(0);
    if (si < 0 || face == nullptr || !face->ChangeSurface(si)) return false;
    single->CullUnusedSurfaces();
    // The duplicated edges still carry the 3D curves of the unedited surface, so edges and
    // vertices are rebuilt from the new one.
    single->RebuildEdges(*single->Face(0), kEdgeTolerance, true, true);
    if (mirrored) single->Flip();
    result.Append(*single);
    return true;
}

HevKrRefPtr<HevKrTopObject> WrapImpl(HevKrTopFactory* factory, HevKrRefPtr<HevKrTopBodyImpl>& impl) {
    if (!factory || !impl) return HevKrRefPtr<HevKrTopObject>();
    return HevKrRefPtr<HevKrTopObject>(factory->WrapBody(impl.Get()));
}

// The faces are appended side by side, not joined. A two-face body gives two mirrored faces, or
// four faces when both are aligned as well.
int MirrorBrep(const ON_Brep& brep, const ON_Plane& plane, HevKrTopFactory* factory, HevKrTopFactoryImpl* factoryImpl,
               HevKrTopSymmetryParameter& p) {
    auto result = std::make_unique<ON_Brep>();
    int status = HevKrTopSymmetryParameter::kAligned;
    for (int fi = 0; fi < brep.m_F.Count(); ++fi) {
        const ON_BrepFace* face = brep.Face(fi);
        ON_NurbsSurface surface;
        if (face == nullptr || !face->GetNurbForm(surface, 0.0) || !surface.IsValid()) continue;
        // Alignment needs a boundary row and a neighbour in either direction, so at least two
        // control points each way.
        if (p.m_align && surface.CVCount(0) >= 2 && surface.CVCount(1) >= 2) {
            const BoundaryRow row = FindBoundaryRow(surface, plane);
            AlignedRow aligned;
            if (MoveRowOntoPlane(surface, row, plane, p, aligned)) {
                // Aligning before mirroring matters: the mirror image below is made from the
                // edited surface, so both faces share the row on the plane.
                ApplyAlignment(surface, row, aligned);
                AppendFaceOnSurface(brep, fi, surface, false, *result);
                if (!aligned.angleMet) status = HevKrTopSymmetryParameter::kAngleToleranceNotMet;
                p.m_alignSuccess = true;
            } else {
                // A refused face is still mirrored, from its unaligned surface, but no copy of the
                // face itself is added. The warning outlasts later faces that align without one.
                status = HevKrTopSymmetryParameter::kAbsoluteToleranceNotMet;
            }
        }
        // Overwrites the surface in place. The aligned face appended above has its own copy and is
        // not affected.
        MirrorSurface(plane, surface);
        AppendFaceOnSurface(brep, fi, surface, true, *result);
    }
    if (result->m_F.Count() == 0) return HevKrTopSymmetryParameter::kNoResult;
    result->SetTolerancesBoxesAndFlags();
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromHolder(factoryImpl, impl, GeometryRef<ON_Brep>::Owning(result.release()));
    p.m_result = WrapImpl(factory, impl);
    return p.m_result ? status : HevKrTopSymmetryParameter::kNoResult;
}

int MirrorCurve(const ON_Curve& curve, const ON_Plane& plane, HevKrTopFactory* factory,
                HevKrTopFactoryImpl* factoryImpl, HevKrTopSymmetryParameter& p) {
    std::vector<const ON_Curve*> segments;
    if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(&curve)) {
        // The segments are borrowed from the poly-curve, which must outlive this list. A nested
        // poly-curve counts as one segment.
        for (int i = 0; i < poly->Count(); ++i) segments.push_back(poly->SegmentCurve(i));
    } else {
        segments.push_back(&curve);
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    for (const ON_Curve* segment : segments) {
        if (segment == nullptr) continue;
        std::unique_ptr<ON_NurbsCurve> nurbs(segment->NurbsCurve(nullptr, 0.0));
        if (!nurbs || !nurbs->IsValid()) continue;
        for (int i = 0; i < nurbs->CVCount(); ++i) {
            ON_4dPoint cv;
            if (nurbs->GetCV(i, cv)) nurbs->SetCV(i, MirrorCV(plane, cv));
        }
        HevKrRefPtr<HevKrTopBodyImpl> impl;
        CreateBodyImplFromHolder(factoryImpl, impl, GeometryRef<ON_Curve>(GeometryRef<ON_NurbsCurve>::Owning(nurbs.release())));
        HevKrRefPtr<HevKrTopObject> body = WrapImpl(factory, impl);
        if (body) bodies.push_back(body);
    }
    if (bodies.empty()) return HevKrTopSymmetryParameter::kNoResult;
    if (bodies.size() == 1) {
        p.m_result = bodies.front();
    } else {
        HevKrTopAssembleOperator assemble(bodies, nullptr);
        assemble.Execute();
        HevKrRefPtr<HevKrTopObject> joined;
        int count = 0;
        assemble.GetResultInfo(joined, count);
        // A join that hands out nothing leaves the result empty, which the return below reports as
        // kNoResult.
        p.m_result = joined;
    }
    return p.m_result ? HevKrTopSymmetryParameter::kAligned : HevKrTopSymmetryParameter::kNoResult;
}

}  // namespace

int HevKrTopSymmetryOperator::Run(HevKrTopSymmetryParameter& p) {
    // Outputs are reset first, so each early return below reports kNothingToMirror with no result
    // left over from an earlier run.
    p.m_result.Reset();
    p.m_alignSuccess = false;
    p.m_status = HevKrTopSymmetryParameter::kNothingToMirror;
    if (!p.m_input) return p.m_status;
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(p.m_input.Get());
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(factory.Get(), p.m_input.Get());
    if (!factory || !impl || !impl->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) return p.m_status;
    HevKrRefPtr<HevKrTopFactoryImpl> factoryImpl = CreateTopFactoryImpl(impl.Get(), false);
    const GeometryRef<ON_Object> object = impl->GetONObject();
    if (!factoryImpl || !object) return p.m_status;

    Krx3DPoint origin;
    Krx3DVector x;
    Krx3DVector y;
    p.m_plane.GetOrigin(origin);
    p.m_plane.GetAxes(x, y);
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(origin[k]) || !std::isfinite(x[k]) || !std::isfinite(y[k])) return p.m_status;
    }
    const ON_Plane plane(ON_3dPoint(origin[0], origin[1], origin[2]), ON_3dVector(x[0], x[1], x[2]),
                         ON_3dVector(y[0], y[1], y[2]));
    if (!plane.IsValid()) return p.m_status;

    if (const ON_Brep* brep = ON_Brep::Cast(object.Get())) {
        p.m_status = MirrorBrep(*brep, plane, factory.Get(), factoryImpl.Get(), p);
    } else if (const ON_Curve* curve = ON_Curve::Cast(object.Get())) {
        p.m_alignSuccess = false;
        p.m_status = MirrorCurve(*curve, plane, factory.Get(), factoryImpl.Get(), p);
    }
    // Codes from 3 up promise an empty result. The align flag is cleared too, because a face may
    // have been aligned before wrapping the body failed.
    if (p.m_status >= HevKrTopSymmetryParameter::kNothingToMirror) {
        p.m_result.Reset();
        p.m_alignSuccess = false;
    }
    return p.m_status;
}
