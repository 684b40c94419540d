/*
 * Every projection here follows one path: check the input, settle a unit direction, lay a finite
 * probe line through the point, collect its hits and keep the nearest one. The direction is either
 * the caller's or, with the closest-point test on, the way from the closest point to the given
 * one. The curve functions wrap one of these projections in a yes-or-no callback and hand it to a
 * shared sampler, which turns the answers into parameter intervals. The plane function stands
 * apart and intersects the curve with a bounded patch of the plane. No state is kept between
 * calls, and every failure is reported through the return value.
 */
#include "topology/HevKrHostDistanceHelpers.h"

#include <cmath>
#include <functional>

#include "platform/host/base/opennurbs_bounding_box.h"
#include "platform/host/base/opennurbs_component_index.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_intersect.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrHostGeometry.h"

namespace {

// A closest point this near is the foot without further test.
constexpr double kDistFootAcceptance = 0.01;
// The trim tolerance of hits on faces.
constexpr double kDistFaceTolerance = 0.01;
// cos 5 degrees: how closely the way from the closest point to the point must follow the normal.
const double kDistNormalCosine = std::cos(5.0 * ON_PI / 180.0);
// The line reaches this many box diagonals to each side of the point.
constexpr double kDistReachFactor = 3.0;
// Pieces of a curve's domain tested for cover.
constexpr int kDistCoverPieces = 99;
// Parts whose ends are this close are one part.
constexpr double kDistMergeGap = 1e-15;

// Finite and set: a failed evaluation leaves the unset point, which is finite but no point.
bool DistFinite(const ON_3dPoint& p) { return p.IsValid(); }
bool DistFinite(const ON_3dVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The unit direction, or false for a zero or non-finite one.
bool DistUnit(const ON_3dVector& v, ON_3dVector& unit)
{
    // On a false return unit may already hold the input vector, so callers must not use it then.
    if (!DistFinite(v)) return false;
    unit = v;
    return unit.Unitize();
}

// Whether the way from the foot to the point runs along the normal (either side).
bool DistAlongNormal(const ON_3dVector& way, const ON_3dVector& normal)
{
    ON_3dVector w, n;
    if (!DistUnit(way, w) || !DistUnit(normal, n)) return false;
    // The absolute value accepts a point on either side of the surface. With normal (0.05, 0, 1)
    // and way (0, 0, 2) the cosine is 0.9988 and passes the limit of about 0.9962; with normal
    // (0.1, 0, 1) it is 0.9950 and fails.
    return std::fabs(w * n) >= kDistNormalCosine;
}

// The line through point along the unit direction, reaching kDistReachFactor box diagonals both ways.
bool DistProbeLine(const ON_3dPoint& point, const ON_3dVector& unit, const ON_BoundingBox& box, ON_Line& line)
{
    if (!box.IsValid()) return false;
    const double reach = kDistReachFactor * box.Diagonal().Length();
    // Written as a negation so that a NaN length is refused too. A box shrunk to one point has
    // reach 0 and gives no line.
    if (!(reach > 0.0) || !std::isfinite(reach)) return false;
    line = ON_Line(point - reach * unit, point + reach * unit);
    return true;
}

// Keeps the candidate when it is nearer to point than the best so far.
void DistKeepNearest(const ON_3dPoint& point, const ON_3dPoint& candidate, double& best, ON_3dPoint& foot)
{
    if (!DistFinite(candidate)) return;
    const double d = point.DistanceTo(candidate);
    // The strict comparison keeps the earlier of two equally near candidates. best has to start at
    // HUGE_VAL, and foot stays as it was until a first candidate is accepted.
    if (d < best) {
        best = d;
        foot = candidate;
    }
}

// The hits of the line on the surface (on the trimmed face when face is set), nearest to point kept.
void DistLineHits(const ON_Line& line, const ON_Surface& surface, const ON_BrepFace* face, const ON_3dPoint& point,
                  double& best, ON_3dPoint& foot)
{
    ON_SimpleArray<ON_X_EVENT> events;
    line.IntersectSurface(&surface, events);
    for (int i = 0; i < events.Count(); ++i) {
        const ON_X_EVENT& e = events[i];
        // An overlap, where the line runs within the surface, offers its two ends as candidates.
        // Their parameters lie in pairs in m_b: entries 0 and 1 for the start, 2 and 3 for the
        // end.
        const int ends = e.IsOverlapEvent() ? 2 : 1;
        for (int k = 0; k < ends; ++k) {
            // IsPointOnFace takes u and v by reference, so it gets local copies and the event
            // stays unchanged.
            double u = e.m_b[2 * k], v = e.m_b[2 * k + 1];
            if (face != nullptr && !IsPointOnFace(face, kDistFaceTolerance, true, u, v)) continue;
            DistKeepNearest(point, e.m_A[k], best, foot);
        }
    }
}

// The surface a face evaluates as (the face itself for anything else).
const ON_Surface* DistEvaluated(const ON_Surface* surface)
{
    // A face is a proxy for an underlying surface. The line is intersected with that full surface,
    // and the trims are applied to each hit afterwards.
    if (const ON_BrepFace* face = ON_BrepFace::Cast(surface)) {
        if (const ON_Surface* s = face->SurfaceOf()) return s;
    }
    return surface;
}

}  // namespace

bool ProjectPointToBrep(const ON_3dPoint& point, const ON_Brep* brep, ON_3dPoint& foot, bool closestPointTest,
                        const ON_3dVector& direction)
{
    if (brep == nullptr || brep->m_F.Count() == 0 || !DistFinite(point)) return false;
    ON_3dVector unit;
    if (closestPointTest) {
        ON_COMPONENT_INDEX ci;
        double s = 0.0, t = 0.0;
        ON_3dPoint closest;
        if (!BrepClosestPoint(brep, point, &ci, &s, &t, &closest, 0.0) || !DistFinite(closest)) return false;
        // This comes before the component test, so a point lying on an edge or vertex still gets
        // its foot.
        if (point.DistanceTo(closest) <= kDistFootAcceptance) {
            foot = closest;
            return true;
        }
        // A closest point on an edge or vertex means that the point is not over the inside of a
        // face.
        if (ci.m_type != ON_COMPONENT_INDEX::brep_face) return false;
        const ON_BrepFace* face = brep->Face(ci.m_index);
        if (face == nullptr || !DistAlongNormal(point - closest, face->NormalAt(s, t))) return false;
        // The distance is above kDistFootAcceptance here, so the difference has a usable length.
        // From here on the caller's direction plays no part.
        if (!DistUnit(point - closest, unit)) return false;
    } else if (!DistUnit(direction, unit)) {
        return false;
    }
    ON_Line line;
    if (!DistProbeLine(point, unit, brep->BoundingBox(), line)) return false;
    // One best value runs through all faces, so the result is the nearest hit on the whole brep
    // and not that of the first face hit. It doubles as the hit flag: still HUGE_VAL at the end
    // means no foot.
    double best = HUGE_VAL;
    for (int fi = 0; fi < brep->m_F.Count(); ++fi) {
        const ON_BrepFace* face = brep->Face(fi);
        const ON_Surface* surface = face != nullptr ? face->SurfaceOf() : nullptr;
        if (surface != nullptr) DistLineHits(line, *surface, face, point, best, foot);
    }
    return best < HUGE_VAL;
}

bool ProjectPointToSurface(const ON_3dPoint& point, const ON_Surface* surface, ON_3dPoint& foot,
                           bool closestPointTest, const ON_3dVector& direction)
{
    if (surface == nullptr || !DistFinite(point)) return false;
    const ON_BrepFace* face = ON_BrepFace::Cast(surface);
    const ON_Surface* evaluated = DistEvaluated(surface);
    ON_3dVector unit;
    // Set when the caller's direction decides the probe line: from the start without the
    // closest-point test, or later when the closest point falls outside the trims. Otherwise unit
    // comes from the closest point.
    bool useGiven = !closestPointTest;
    if (closestPointTest) {
        double u = 0.0, v = 0.0;
        if (!evaluated->GetClosestPoint(point, &u, &v)) return false;
        const ON_3dPoint closest = evaluated->PointAt(u, v);
        if (!DistFinite(closest)) return false;
        if (face != nullptr && !IsPointOnFace(face, kDistFaceTolerance, true, u, v)) {
            useGiven = true;
        } else {
            if (point.DistanceTo(closest) <= kDistFootAcceptance) {
                foot = closest;
                return true;
            }
            if (!DistAlongNormal(point - closest, evaluated->NormalAt(u, v))) return false;
            if (!DistUnit(point - closest, unit)) return false;
        }
    }
    // The given direction is checked only if it is used, so a zero vector does no harm when the
    // closest point has already supplied one.
    if (useGiven && !DistUnit(direction, unit)) return false;
    ON_Line line;
    if (!DistProbeLine(point, unit, surface->BoundingBox(), line)) return false;
    double best = HUGE_VAL;
    DistLineHits(line, *evaluated, face, point, best, foot);
    return best < HUGE_VAL;
}

bool IntersectMeshAlongDirection(const ON_3dPoint& point, const ON_Mesh* mesh, ON_3dPoint& foot,
                                 bool closestPointTest, const ON_3dVector& direction)
{
    if (mesh == nullptr || mesh->FaceCount() == 0 || !DistFinite(point)) return false;
    ON_3dVector unit;
    if (closestPointTest) {
        ON_MESH_POINT closest;
        if (!mesh->GetClosestPoint(point, &closest) || !DistFinite(closest.m_P)) return false;
        if (point.DistanceTo(closest.m_P) <= kDistFootAcceptance) {
            foot = closest.m_P;
            return true;
        }
        ON_3dVector normal;
        // A mesh hit has no component test like the brep's. A point off to the side is turned away
        // because its way to the closest point does not follow the face normal.
        if (!MeshFaceNormal(mesh, closest.m_face_index, normal) || !DistAlongNormal(point - closest.m_P, normal))
            return false;
        if (!DistUnit(point - closest.m_P, unit)) return false;
    } else if (!DistUnit(direction, unit)) {
        return false;
    }
    const ON_MeshTree* tree = mesh->MeshTree();
    ON_Line line;
    if (tree == nullptr || !DistProbeLine(point, unit, mesh->BoundingBox(), line)) return false;
    ON_SimpleArray<ON_CMX_EVENT> events;
    if (!tree->IntersectLine(line, events)) return false;
    double best = HUGE_VAL;
    for (int i = 0; i < events.Count(); ++i) {
        DistKeepNearest(point, events[i].m_M[0].m_P, best, foot);
        // Only an overlap event has a second end to offer; for other events just the first entry
        // is read.
        if (events[i].m_type == ON_CMX_EVENT::cmx_overlap) DistKeepNearest(point, events[i].m_M[1].m_P, best, foot);
    }
    return best < HUGE_VAL;
}

namespace {

using DistProjects = std::function<bool(const ON_3dPoint&)>;

// The covered parts of the curve's domain under the projection test.
ON_SimpleArray<ON_Interval> DistCoveredIntervals(const ON_Curve* curve, double tolerance, const DistProjects& projects)
{
    ON_SimpleArray<ON_Interval> parts;
    if (curve == nullptr) return parts;
    const ON_Interval d = curve->Domain();
    if (!d.IsIncreasing() || !std::isfinite(d[0]) || !std::isfinite(d[1])) return parts;
    // A zero, negative, NaN or infinite tolerance becomes 0.01, since the bisection below needs a
    // positive length to stop at.
    if (!(tolerance > 0.0) || !std::isfinite(tolerance)) tolerance = 0.01;
    double t[kDistCoverPieces + 1];
    ON_3dPoint p[kDistCoverPieces + 1];
    bool on[kDistCoverPieces + 1];
    for (int i = 0; i <= kDistCoverPieces; ++i) {
        // The last sample is set to the domain end itself, so rounding cannot carry it past the
        // curve. A domain of 0 to 9.9 gives steps of 0.1.
        t[i] = i == kDistCoverPieces ? d[1] : d[0] + i * (d[1] - d[0]) / kDistCoverPieces;
        p[i] = curve->PointAt(t[i]);
        // Each sample is projected once and its answer serves both neighbouring pieces.
        on[i] = DistFinite(p[i]) && projects(p[i]);
    }
    // Pieces arrive in increasing order, so comparing with the last part is enough. Neighbours
    // share the same t entry as border, which makes their gap exactly 0.
    auto add = [&parts](double a, double b) {
        if (!(b > a)) return;
        if (parts.Count() > 0 && std::fabs(a - parts[parts.Count() - 1][1]) < kDistMergeGap) {
            parts[parts.Count() - 1].m_t[1] = b;
        } else {
            parts.Append(ON_Interval(a, b));
        }
    };
    for (int i = 0; i < kDistCoverPieces; ++i) {
        if (on[i] && on[i + 1]) {
            add(t[i], t[i + 1]);
            continue;
        }
        // With equal answers here neither end projects, and the piece is dropped without looking
        // at its inside.
        if (on[i] == on[i + 1]) continue;
        // Bisect the chord between the projecting end and the other one.
        ON_3dPoint inside = on[i] ? p[i] : p[i + 1];
        ON_3dPoint outside = on[i] ? p[i + 1] : p[i];
        // Throughout the loop inside projects and outside does not. Each pass halves the chord:
        // length 10 with tolerance 0.01 takes 10 passes (10 / 1024 = 0.0098). The limit of 200
        // ends the loop when the tolerance is finer than the coordinates can resolve.
        for (int k = 0; k < 200 && inside.DistanceTo(outside) > tolerance; ++k) {
            const ON_3dPoint mid = 0.5 * (inside + outside);
            if (projects(mid)) {
                inside = mid;
            } else {
                outside = mid;
            }
        }
        const ON_Interval piece(t[i], t[i + 1]);
        double tc = on[i] ? t[i + 1] : t[i];
        // The search is confined to this piece, so a curve passing the same place twice cannot
        // yield a parameter from its other pass. If it fails, the piece is left out.
        if (!curve->GetClosestPoint(inside, &tc, 0.0, &piece) || !std::isfinite(tc)) continue;
        if (on[i]) {
            add(t[i], tc);
        } else {
            // With steps of 0.1 and a border at 0.37 this adds 0.37 to 0.4; a covered next piece
            // then extends it to 0.5.
            add(tc, t[i + 1]);
        }
    }
    return parts;
}

// Only the surface projection can fall back on this direction, when the closest point lies outside
// a face's trims. With the closest-point test on, the brep and mesh projections do not read it.
const ON_3dVector kDistGivenDirection(0.0, 0.0, 1.0);

}  // namespace

ON_SimpleArray<ON_Interval> CurveIntervalsOverBrep(const ON_Curve* curve, const ON_Brep* brep, double tolerance)
{
    if (brep == nullptr) return {};
    return DistCoveredIntervals(curve, tolerance, [brep](const ON_3dPoint& p) {
        ON_3dPoint foot;
        return ProjectPointToBrep(p, brep, foot, true, kDistGivenDirection);
    });
}

ON_SimpleArray<ON_Interval> CurveIntervalsOverMesh(const ON_Curve* curve, const ON_Mesh* mesh, double tolerance)
{
    // Checked before sampling, which would otherwise ask a hundred times for the same refusal.
    if (mesh == nullptr || mesh->FaceCount() == 0) return {};
    return DistCoveredIntervals(curve, tolerance, [mesh](const ON_3dPoint& p) {
        ON_3dPoint foot;
        return IntersectMeshAlongDirection(p, mesh, foot, true, kDistGivenDirection);
    });
}

ON_SimpleArray<ON_Interval> CurveIntervalsOverSurface(const ON_Curve* curve, const ON_Surface* surface,
                                                      double tolerance)
{
    if (surface == nullptr) return {};
    return DistCoveredIntervals(curve, tolerance, [surface](const ON_3dPoint& p) {
        ON_3dPoint foot;
        return ProjectPointToSurface(p, surface, foot, true, kDistGivenDirection);
    });
}

bool FirstCurvePlaneIntersection(const ON_Curve* curve, const ON_Plane& plane, double tolerance, ON_3dPoint& point)
{
    if (curve == nullptr || !plane.IsValid()) return false;
    const ON_BoundingBox box = curve->BoundingBox();
    if (!box.IsValid()) return false;
    // A plane patch wide enough to meet the curve wherever it crosses the plane.
    const double half = box.Diagonal().Length() + plane.origin.DistanceTo(box.Center()) + 1.0;
    if (!std::isfinite(half)) return false;
    // With a box diagonal of 10 and a plane origin 20 from the box centre, half is 31. The curve
    // stays within 5 of the centre, so its crossings lie within 25 of the origin. The added 1
    // keeps the patch from having no size when the other terms are 0.
    ON_PlaneSurface patch(plane);
    if (!patch.SetExtents(0, ON_Interval(-half, half), true) || !patch.SetExtents(1, ON_Interval(-half, half), true))
        return false;
    ON_SimpleArray<ON_X_EVENT> events;
    if (curve->IntersectSurface(&patch, events, tolerance, tolerance) <= 0) return false;
    int first = -1;
    for (int i = 0; i < events.Count(); ++i) {
        if (!DistFinite(events[i].m_A[0])) continue;
        // The smallest curve parameter is searched for, so the order of the events does not
        // matter.
        if (first < 0 || events[i].m_a[0] < events[first].m_a[0]) first = i;
    }
    if (first < 0) return false;
    point = events[first].m_A[0];
    return true;
}
