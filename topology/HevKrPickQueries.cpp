/*
 * Answers pick and projection questions by scanning control points, vertices, samples or
 * intersection events and keeping one winner. Nearest searches keep the smallest distance, while
 * line hits go through BestAlongLine, which keeps the largest line parameter. A projection test
 * shoots a probe line through the point and reuses the line hits for breps and surfaces; meshes
 * query their tree directly. The interval functions wrap such a test in a callback, sample the
 * curve with it and bisect wherever the answer changes between two samples. No state outlives a
 * call.
 */
#include "topology/HevKrPickQueries.h"

#include "topology/HevKrHostGeometry.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_intersect.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <cmath>
#include <functional>

namespace {

constexpr double kOnFaceTolerance = 0.01;
// Starting value of the nearest searches. Since only a strictly smaller distance replaces it, a
// NaN distance is never chosen, and a search whose candidates all fail ends with nothing found.
constexpr double kFarAway = 1e59;
constexpr double kFarAwayPoints = 99999999.999;
// Mesh hits at this distance or more from the tested point are ignored, so the point then counts
// as not projecting.
constexpr double kFarAwayMeshHit = 9999999.999;
constexpr int kCurvePickPoints = 50;
constexpr int kBrepSegments = 99;
constexpr int kMeshSurfaceSegments = 29;
// Thirty halvings shrink a gap by about 1.07e9: ends 1000 apart finish about 1e-6 apart. A
// tolerance finer than that makes ProjectionBoundary fail for such a gap.
constexpr int kBisectionSteps = 30;
constexpr double kNormalWindowDegrees = 5.0;
constexpr double kProbeFactor = 3.0;
constexpr double kOnTargetDistance = 0.01;

bool Finite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool Finite(const ON_3dVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool OnFace(const ON_BrepFace* face, double u, double v)
{
    return IsPointOnFace(face, kOnFaceTolerance, true, u, v);
}

// Keeps the candidate when it lies farther along the line than the best so far.
struct BestAlongLine {
    // Held by reference, so the line must outlive this object; the users here keep both within one
    // call.
    const ON_Line& line;
    bool found = false;
    double t = 0.0;
    ON_3dPoint point;
    int tag = -1;

    explicit BestAlongLine(const ON_Line& l) : line(l) {}
    bool Offer(const ON_3dPoint& p, int candidateTag = -1)
    {
        double s = 0.0;
        if (!Finite(p) || !line.ClosestPointTo(p, &s)) return false;
        // The found flag, not the initial t of 0, admits the first candidate, so a lone point
        // behind the line's start (s below 0) is still kept. After that only a larger s wins:
        // offers at 0.2, 0.7 and 0.7 keep the second one, so the earlier of two equal candidates
        // stays.
        if (!found || s > t) {
            found = true;
            t = s;
            point = p;
            tag = candidateTag;
            return true;
        }
        return false;
    }
};

// Curve points on the surface (on the trimmed face for a brep face); the first one.
bool FirstCurveHit(const ON_Curve& curve, const ON_Surface& surface, const ON_BrepFace* face, ON_3dPoint& point)
{
    ON_SimpleArray<ON_X_EVENT> events;
    curve.IntersectSurface(&surface, events, 1e-15, 0.0);
    for (int i = 0; i < events.Count(); ++i) {
        const ON_X_EVENT& e = events[i];
        // For an overlap event, m_b[0], m_b[1] and m_B[0] describe its start, so an overlap counts
        // only when its start lies on the trimmed face. With no face given, the first event is
        // accepted as it is.
        if (face && !OnFace(face, e.m_b[0], e.m_b[1])) continue;
        point = e.m_B[0];
        return true;
    }
    return false;
}

// Angle in degrees between two non-zero vectors, in [0, 180].
double AngleDegrees(const ON_3dVector& a, const ON_3dVector& b)
{
    const double la = a.Length(), lb = b.Length();
    // Written as a negated comparison so that a NaN length is caught as well as zero. The answer
    // of 90 degrees lies outside both windows of AlongNormal, so a degenerate vector is refused
    // there.
    if (!(la > 0.0) || !(lb > 0.0)) return 90.0;
    double c = (a * b) / (la * lb);
    // Rounding can push the cosine of parallel vectors slightly past 1 or -1, where acos would
    // return NaN.
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return std::acos(c) * 180.0 / ON_PI;
}

// Within the window of the normal or of its opposite.
bool AlongNormal(const ON_3dVector& direction, const ON_3dVector& normal)
{
    const double a = AngleDegrees(direction, normal);
    // Folds the window around 180 degrees onto the one around 0 so that a single comparison serves
    // both sides. An angle of 3 passes directly, 178 becomes 3 and passes, and 90 stays 90 and
    // fails.
    return (a > 180.0 - kNormalWindowDegrees ? a - (180.0 - kNormalWindowDegrees) : a) <= kNormalWindowDegrees;
}

// The probe line through point along direction, reaching h = 3 box diagonals both ways.
bool ProbeLine(const ON_Geometry& target, const ON_3dPoint& point, const ON_3dVector& direction, ON_Line& line)
{
    ON_BoundingBox box;
    if (!target.GetBoundingBox(box) || !box.IsValid()) return false;
    // The reach is h times the length of direction. For a cube of side 10 the diagonal is about
    // 17.3 and h about 52, so a unit direction gives a line running from 52 behind the point to 52
    // ahead of it.
    const double h = kProbeFactor * box.Diagonal().Length();
    if (!std::isfinite(h)) return false;
    line = ON_Line(point - direction * h, point + direction * h);
    return true;
}

bool UsableDirection(const ON_3dVector& d) { return Finite(d) && d.Length() > 0.0; }

using ProjectsFn = std::function<bool(const ON_3dPoint&)>;

// Bisection between a point that projects and one that does not.
bool ProjectionBoundary(const ProjectsFn& projects, const ON_3dPoint& first, const ON_3dPoint& second,
                        double tolerance, ON_3dPoint& point)
{
    // Tests both ends, then halves the straight segment between them, so the answer lies on that
    // segment and not on the target. With first at 0 projecting, second at 8 not, the boundary at
    // 3.5 and a tolerance of 1, the midpoints 4, 2 and 3 leave the ends at 3 and 4, and 3 is
    // returned. If the answer changes several times between the ends, one of the changes is found.
    if (!Finite(first) || !Finite(second)) return false;
    const bool p0 = projects(first), p1 = projects(second);
    if (p0 && p1) {
        point = second;
        return true;
    }
    if (!p0 && !p1) return false;
    // Keep one end that projects and one that does not, so the boundary stays between
    // them; once they are within the tolerance the end that projects is the answer
    // (also when the last midpoint fell just outside, as it does for every step
    // after a boundary that lies exactly on a midpoint).
    ON_3dPoint in = p0 ? first : second;
    ON_3dPoint out = p0 ? second : first;
    for (int i = 0; i < kBisectionSteps; ++i) {
        const ON_3dPoint m = (in + out) * 0.5;
        if (projects(m))
            in = m;
        else
            out = m;
        // Checked after each halving, so at least one midpoint is tested even when the ends start
        // within the tolerance. Returning the projecting end guarantees that the answer itself
        // passed the test.
        if (in.DistanceTo(out) <= tolerance) {
            point = in;
            return true;
        }
    }
    // The gap is still wider than the tolerance after the last step; point has not been written.
    return false;
}

ON_SimpleArray<ON_Interval> ProjectableIntervals(const ON_Curve& curve, int segments, const ProjectsFn& projects,
                                                 double tolerance)
{
    // Walks the curve segment by segment and turns the answers at both ends into intervals. On the
    // domain [0, 3] with 3 segments, projecting at 0, 1 and 3 but not at 2, with boundaries at 1.4
    // and 2.6, the pieces [0, 1], [1, 1.4] and [2.6, 3] become [0, 1.4] and [2.6, 3]. A change of
    // answer that begins and ends between two samples is not noticed.
    ON_SimpleArray<ON_Interval> intervals;
    const ON_Interval domain = curve.Domain();
    const double t0 = domain[0], t1 = domain[1];
    if (!std::isfinite(t0) || !std::isfinite(t1)) return intervals;

    double a = t0;
    ON_3dPoint pa = curve.PointAt(a);
    bool inA = projects(pa);
    for (int i = 0; i < segments; ++i) {
        // The last end is taken as t1 itself, since the computed value could miss the domain's end
        // by rounding.
        const double b = i == segments - 1 ? t1 : t0 + (i + 1) * (t1 - t0) / segments;
        const ON_3dPoint pb = curve.PointAt(b);
        const bool inB = projects(pb);
        bool appended = false;
        // Both ends project, so the whole segment is taken without testing its inside. When
        // neither end projects, nothing is added.
        if (inA && inB) {
            intervals.Append(ON_Interval(a, b));
            appended = true;
        } else if (inA != inB) {
            ON_3dPoint boundary;
            const ON_Interval segment(a, b);
            double t = a;
            // The boundary's curve parameter, searched within the segment: a curve that
            // passes the same place twice must not jump to its other pass.
            if (ProjectionBoundary(projects, pa, pb, tolerance, boundary) &&
                curve.GetClosestPoint(boundary, &t, 0.0, &segment)) {
                // The boundary was found on the chord between the two samples, so the
                // closest-point search above carries it back to a curve parameter. The part kept
                // is the one next to the projecting end; if either search fails, the segment adds
                // nothing.
                intervals.Append(inA ? ON_Interval(a, t) : ON_Interval(t, b));
                appended = true;
            }
        }
        const int n = intervals.Count();
        // Neighbouring pieces share the same b, copied into a below, so their ends match exactly
        // and this tiny threshold is enough to join them. Pieces separated by a real gap stay
        // apart.
        if (appended && n >= 2 && std::fabs(intervals[n - 1][0] - intervals[n - 2][1]) < 1e-15) {
            const ON_Interval joined(intervals[n - 2][0], intervals[n - 1][1]);
            intervals.Remove();
            // n was read before the removal, so n - 2 is now the last element and is overwritten
            // with the joined interval.
            intervals[n - 2] = joined;
        }
        // Carries the end sample over as the next start, so each sample point is evaluated and
        // tested only once in this loop.
        a = b;
        pa = pb;
        inA = inB;
    }
    return intervals;
}

}  // namespace

// ---- nearest to a line

bool NearestBrepControlPointToLine(const ON_Line& line, const ON_Brep* brep, ON_3dPoint& point, double& distance)
{
    if (!brep) return false;
    bool found = false;
    double best = kFarAway;
    for (int fi = 0; fi < brep->m_F.Count(); ++fi) {
        // The control points of the whole underlying surface are looked at, so one lying outside
        // the face's trims can win too.
        const ON_BrepFace* face = brep->Face(fi);
        const ON_NurbsSurface* ns = face ? ON_NurbsSurface::Cast(face->SurfaceOf()) : nullptr;
        if (!ns) continue;
        for (int i = 0; i < ns->CVCount(0); ++i) {
            for (int j = 0; j < ns->CVCount(1); ++j) {
                ON_3dPoint cv;
                // Reading into a 3d point divides by the weight of a rational control point; when
                // that fails, only this control point is passed over.
                if (!ns->GetCV(i, j, cv)) continue;
                const double d = line.DistanceTo(cv);
                if (d < best) {
                    best = d;
                    point = cv;
                    found = true;
                }
            }
        }
    }
    if (found) distance = best;
    return found;
}

bool NearestCurveControlPointToLine(const ON_Line& line, const ON_Curve* curve, ON_3dPoint& point, double& distance)
{
    const ON_NurbsCurve* nc = ON_NurbsCurve::Cast(curve);
    if (!nc) return false;
    bool found = false;
    double best = kFarAway;
    for (int i = 0; i < nc->CVCount(); ++i) {
        ON_3dPoint cv;
        if (!nc->GetCV(i, cv)) continue;
        const double d = line.DistanceTo(cv);
        if (d < best) {
            best = d;
            point = cv;
            found = true;
        }
    }
    if (found) distance = best;
    return found;
}

bool NearestCurveEndToLine(const ON_Line& line, const ON_Curve* curve, ON_3dPoint& point, double& distance,
                           bool segments)
{
    if (!curve) return false;
    // Without the flag, or when the curve is not a poly curve, this stays null and only the two
    // ends of the whole curve are compared below.
    const ON_PolyCurve* poly = segments ? ON_PolyCurve::Cast(curve) : nullptr;
    if (poly) {
        bool found = false;
        double best = kFarAway;
        for (int i = 0; i < poly->Count(); ++i) {
            const ON_Curve* segment = poly->SegmentCurve(i);
            if (!segment) continue;
            for (const ON_3dPoint& p : {segment->PointAtStart(), segment->PointAtEnd()}) {
                const double d = line.DistanceTo(p);
                // A joint is offered twice, as the end of one segment and the start of the next;
                // the strict comparison keeps the first. A poly curve without usable segments
                // leaves the outputs alone and returns false.
                if (d < best) {
                    best = d;
                    point = p;
                    found = true;
                }
            }
        }
        if (found) distance = best;
        return found;
    }
    const ON_3dPoint start = curve->PointAtStart();
    const ON_3dPoint end = curve->PointAtEnd();
    const double ds = line.DistanceTo(start);
    const double de = line.DistanceTo(end);
    if (de < ds) {
        point = end;
        distance = de;
    } else {
        point = start;
        distance = ds;
    }
    return true;
}

bool NearestCurvePointToLine(const ON_Line& line, const ON_Curve* curve, ON_3dPoint& point, double& distance)
{
    if (!curve) return false;
    ON_Polyline samples;
    if (!CurveToPolyline(curve, kCurvePickPoints, samples)) return false;
    // The polyline gives only a first guess: its nearest point may lie on a chord beside the
    // curve. The curve's own closest-point search then pulls it onto the curve, and the distance
    // is measured again from that final point, which is why d is not passed on.
    const ON_PolylineCurve polyline(samples);
    ON_3dPoint nearest;
    double d = 0.0;
    if (!LinePolylineClosestPoint(line, &polyline, nearest, d)) return false;

    // A trim lives in its face's (u, v): find its parameter from the point's
    // parameters on the face, and evaluate the result there.
    const ON_BrepTrim* trim = ON_BrepTrim::Cast(curve);
    const ON_BrepFace* face = trim ? trim->Face() : nullptr;
    ON_3dPoint target = nearest;
    if (face) {
        double u = 0.0, v = 0.0;
        if (!face->GetClosestPoint(nearest, &u, &v)) return false;
        // The trim curve is searched in the parameter plane, so the target becomes (u, v, 0)
        // instead of a point in space. The point found on the trim is likewise a (u, v) pair,
        // which the face turns back into a space point below.
        target = ON_3dPoint(u, v, 0.0);
    }
    double t = 0.0;
    if (!curve->GetClosestPoint(target, &t)) return false;
    ON_3dPoint result = curve->PointAt(t);
    if (face) result = face->PointAt(result.x, result.y);
    if (!Finite(result)) return false;
    point = result;
    distance = line.DistanceTo(result);
    return true;
}

bool LinePolylineClosestPoint(const ON_Line& line, const ON_PolylineCurve* polyline, ON_3dPoint& point,
                              double& distance)
{
    if (!polyline) return false;
    const int n = polyline->PointCount();
    if (n < 2) return false;
    // Finds the nearest vertex first, then tries to improve on it inside the segments that touch
    // it. For the line x = y = 0 and vertices at x = -3, 1 and 5 on the x axis, vertex 1 wins at
    // distance 1; on segment 0 the closest approach is at b = 0.75, the origin, at distance 0.
    int nearest = -1;
    double best = kFarAway;
    for (int i = 0; i < n; ++i) {
        const double d = line.DistanceTo(polyline->Point(i));
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    if (nearest < 0) return false;
    ON_3dPoint result = polyline->Point(nearest);

    // Refines on the segment from vertex i to i + 1; true when it improved.
    auto refine = [&](int i) {
        const ON_Line segment(polyline->Point(i), polyline->Point(i + 1));
        double a = 0.0, b = 0.0;
        // Fails for parallel lines, in which case the vertex already found stands.
        if (!ON_Intersect(line, segment, &a, &b)) return false;
        // Outside [0, 1] the closest approach lies beyond the segment's ends, which are vertices
        // the first pass has already compared.
        if (b < 0.0 || b > 1.0) return false;
        const ON_3dPoint p = segment.PointAt(b);
        const double d = line.DistanceTo(p);
        if (!(d < best)) return false;
        best = d;
        result = p;
        return true;
    };
    // The end vertices touch a single segment, so the index passed on stays between 0 and n - 2.
    // With two points both cases refine segment 0. An inner vertex tries the segment before it,
    // and the one after it only when the first brought no improvement.
    if (nearest == 0)
        refine(0);
    else if (nearest == n - 1)
        refine(n - 2);
    else if (!refine(nearest - 1))
        refine(nearest);

    point = result;
    distance = best;
    return true;
}

namespace {
// Index of the point with the smallest distance (strictly smaller replaces,
// starting from `start`), or -1.
template <class Distance>
int NearestIndex(const ON_SimpleArray<ON_3dPoint>& points, double start, Distance distance)
{
    int index = -1;
    double best = start;
    for (int i = 0; i < points.Count(); ++i) {
        const double d = distance(points[i]);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}
}  // namespace

int NearestPointIndexToLine(const ON_Line& line, const ON_SimpleArray<ON_3dPoint>& points)
{
    return NearestIndex(points, kFarAway, [&](const ON_3dPoint& p) { return line.DistanceTo(p); });
}

int NearestPointIndex(const ON_3dPoint& point, const ON_SimpleArray<ON_3dPoint>& points)
{
    return NearestIndex(points, kFarAwayPoints, [&](const ON_3dPoint& p) { return point.DistanceTo(p); });
}

int FarthestAlongLineIndex(const ON_Line& line, const ON_SimpleArray<ON_3dPoint>& points)
{
    BestAlongLine best(line);
    // The array index travels as the tag, so the winning point's index comes back without a second
    // search.
    for (int i = 0; i < points.Count(); ++i) best.Offer(points[i], i);
    return best.found ? best.tag : -1;
}

// ---- hits

int LineHitOnBrep(const ON_Line& line, const ON_Brep* brep, ON_3dPoint& point)
{
    if (!brep) return -1;
    BestAlongLine overall(line);
    for (int fi = 0; fi < brep->m_F.Count(); ++fi) {
        const ON_BrepFace* face = brep->Face(fi);
        if (!face || !face->SurfaceOf()) continue;
        ON_SimpleArray<ON_X_EVENT> events;
        line.IntersectSurface(face, events, 0.0, 0.0);
        // Two rounds: the best hit within each face, then the best among the faces, tagged with
        // the face index. If face 2 is hit at parameter 0.3 and face 5 at 0.6, the result is 5.
        // When two faces are hit at the same parameter, for example on a shared edge, the lower
        // index stays.
        BestAlongLine onFace(line);
        for (int i = 0; i < events.Count(); ++i) {
            const ON_X_EVENT& e = events[i];
            if (OnFace(face, e.m_b[0], e.m_b[1])) onFace.Offer(e.m_B[0]);
        }
        if (onFace.found) overall.Offer(onFace.point, fi);
    }
    if (!overall.found) return -1;
    point = overall.point;
    return overall.tag;
}

bool CurveHitOnBrep(const ON_Curve* curve, const ON_Brep* brep, ON_3dPoint& point)
{
    if (!curve || !brep) return false;
    for (int fi = 0; fi < brep->m_F.Count(); ++fi) {
        const ON_BrepFace* face = brep->Face(fi);
        const ON_Surface* surface = face ? face->SurfaceOf() : nullptr;
        if (!surface) continue;
        if (FirstCurveHit(*curve, *surface, face, point)) return true;
    }
    return false;
}

bool CurveHitOnSurface(const ON_Curve* curve, const ON_Surface* surface, ON_3dPoint& point)
{
    if (!curve || !surface) return false;
    // For a brep face the cast succeeds and the hits are filtered by its trims; for other surfaces
    // it gives null and the first hit counts.
    return FirstCurveHit(*curve, *surface, ON_BrepFace::Cast(surface), point);
}

bool LineHitOnMesh(const ON_Line& line, const ON_Mesh* mesh, ON_3dPoint& point)
{
    const ON_MeshTree* tree = mesh ? mesh->MeshTree() : nullptr;
    if (!tree) return false;
    ON_SimpleArray<ON_CMX_EVENT> events;
    tree->IntersectLine(line, events);
    BestAlongLine best(line);
    for (int i = 0; i < events.Count(); ++i) best.Offer(events[i].m_C[0].m_P);
    if (!best.found) return false;
    point = best.point;
    return true;
}

bool LineHitOnSurface(const ON_Line& line, const ON_Surface* surface, ON_3dPoint& point)
{
    if (!surface) return false;
    const ON_BrepFace* face = ON_BrepFace::Cast(surface);
    ON_SimpleArray<ON_X_EVENT> events;
    line.IntersectSurface(surface, events, 0.0, 0.0);
    BestAlongLine best(line);
    for (int i = 0; i < events.Count(); ++i) {
        const ON_X_EVENT& e = events[i];
        // The intersection covers the untrimmed surface as well, so hits in holes or outside the
        // outer loop have to be dropped before they compete for the farthest place.
        if (face && !OnFace(face, e.m_b[0], e.m_b[1])) continue;
        best.Offer(e.m_B[0]);
    }
    if (!best.found) return false;
    point = best.point;
    return true;
}

// ---- projection

bool PointProjectsOnBrep(const ON_3dPoint& point, const ON_Brep* brep, ON_3dPoint& hit, bool normalMode,
                         const ON_3dVector& direction)
{
    if (!brep || brep->m_F.Count() == 0 || !Finite(point)) return false;
    ON_3dVector dir = direction;
    if (normalMode) {
        ON_COMPONENT_INDEX ci;
        double s = 0.0, t = 0.0;
        ON_3dPoint foot;
        if (!BrepClosestPoint(brep, point, &ci, &s, &t, &foot, 0.0)) return false;
        // So close to the target, point - foot is too short to give a dependable direction, so the
        // face and normal tests are skipped. A point 0.005 from an edge is therefore accepted,
        // while one 0.5 away whose foot is on that edge is refused below.
        if (point.DistanceTo(foot) < kOnTargetDistance) {
            hit = foot;
            return true;
        }
        // Pointing from the foot to the point makes the farthest hit on the probe the side facing
        // the point. For a point at z = 15 above a cube from z = 0 to 10, the probe runs upwards,
        // meets z = 0 and z = 10, and keeps z = 10.
        dir = point - foot;
        if (!dir.Unitize()) return false;
        // The foot must lie inside a face, and the point along that face's normal.
        const ON_BrepFace* face = ci.m_type == ON_COMPONENT_INDEX::brep_face ? brep->Face(ci.m_index) : nullptr;
        if (!face) return false;
        if (!AlongNormal(dir, face->NormalAt(s, t))) return false;
    }
    if (!UsableDirection(dir)) return false;
    ON_Line probe;
    if (!ProbeLine(*brep, point, dir, probe)) return false;
    ON_3dPoint p;
    // With a given direction, the hit is likewise the one farthest towards that direction, even if
    // another lies nearer to the point; reversing the direction can change which hit is returned.
    if (LineHitOnBrep(probe, brep, p) < 0) return false;
    hit = p;
    return true;
}

bool PointProjectsOnMesh(const ON_3dPoint& point, const ON_Mesh* mesh, ON_3dPoint& hit, bool normalMode,
                         const ON_3dVector& direction)
{
    if (!mesh || mesh->m_F.Count() == 0 || !Finite(point)) return false;
    ON_3dVector dir = direction;
    if (normalMode) {
        ON_3dPoint foot;
        int fi = -1;
        if (!mesh->GetClosestPoint(point, &foot, &fi, 0.0)) return false;
        if (point.DistanceTo(foot) < kOnTargetDistance) {
            hit = foot;
            return true;
        }
        dir = point - foot;
        if (!dir.Unitize()) return false;
        ON_3dVector normal;
        if (!MeshFaceNormal(mesh, fi, normal)) return false;
        if (!AlongNormal(dir, normal)) return false;
    }
    if (!UsableDirection(dir)) return false;
    ON_Line probe;
    if (!ProbeLine(*mesh, point, dir, probe)) return false;
    const ON_MeshTree* tree = mesh->MeshTree();
    if (!tree) return false;
    ON_SimpleArray<ON_CMX_EVENT> events;
    if (!tree->IntersectLine(probe, events)) return false;
    // Unlike the brep and surface versions, this keeps the hit nearest to the point, on whichever
    // side it lies, so the sign of the direction does not decide the choice.
    double best = kFarAwayMeshHit;
    bool found = false;
    for (int i = 0; i < events.Count(); ++i) {
        const ON_3dPoint& p = events[i].m_C[0].m_P;
        const double d = point.DistanceTo(p);
        if (d < best) {
            best = d;
            hit = p;
            found = true;
        }
    }
    return found;
}

bool PointProjectsOnSurface(const ON_3dPoint& point, const ON_Surface* surface, ON_3dPoint& hit, bool normalMode,
                            const ON_3dVector& direction)
{
    if (!surface || !Finite(point)) return false;
    ON_3dVector dir = direction;
    if (normalMode) {
        double u = 0.0, v = 0.0;
        // The foot is sought on the surface without regard to trims, which is why a brep face
        // needs the separate OnFace test below.
        if (!surface->GetClosestPoint(point, &u, &v)) return false;
        const ON_3dPoint foot = surface->PointAt(u, v);
        if (point.DistanceTo(foot) < kOnTargetDistance) {
            hit = foot;
            return true;
        }
        const ON_BrepFace* face = ON_BrepFace::Cast(surface);
        if (!face || OnFace(face, u, v)) {
            dir = point - foot;
            if (!dir.Unitize()) return false;
            if (!AlongNormal(dir, surface->NormalAt(u, v))) return false;
        } else {
            // The foot lies outside the face's trims: the given direction is used.
            if (!dir.Unitize()) return false;
        }
    } else if (!dir.Unitize()) {
        return false;
    }
    if (!UsableDirection(dir)) return false;
    ON_Line probe;
    if (!ProbeLine(*surface, point, dir, probe)) return false;
    ON_3dPoint p;
    if (!LineHitOnSurface(probe, surface, p)) return false;
    hit = p;
    return true;
}

bool ProjectionBoundaryOnBrep(const ON_Brep* brep, const ON_3dPoint& first, const ON_3dPoint& second,
                              bool normalMode, const ON_3dVector& direction, double tolerance, ON_3dPoint& point)
{
    if (!brep) return false;
    // The hit h is only needed to call the test and is dropped. The callback captures the
    // arguments by reference and is used only during this call.
    ProjectsFn projects = [&](const ON_3dPoint& p) {
        ON_3dPoint h;
        return PointProjectsOnBrep(p, brep, h, normalMode, direction);
    };
    return ProjectionBoundary(projects, first, second, tolerance, point);
}

bool ProjectionBoundaryOnMesh(const ON_Mesh* mesh, const ON_3dPoint& first, const ON_3dPoint& second,
                              bool normalMode, const ON_3dVector& direction, double tolerance, ON_3dPoint& point)
{
    if (!mesh) return false;
    ProjectsFn projects = [&](const ON_3dPoint& p) {
        ON_3dPoint h;
        return PointProjectsOnMesh(p, mesh, h, normalMode, direction);
    };
    return ProjectionBoundary(projects, first, second, tolerance, point);
}

bool ProjectionBoundaryOnSurface(const ON_Surface* surface, const ON_3dPoint& first, const ON_3dPoint& second,
                                 bool normalMode, const ON_3dVector& direction, double tolerance, ON_3dPoint& point)
{
    if (!surface) return false;
    ProjectsFn projects = [&](const ON_3dPoint& p) {
        ON_3dPoint h;
        return PointProjectsOnSurface(p, surface, h, normalMode, direction);
    };
    return ProjectionBoundary(projects, first, second, tolerance, point);
}

ON_SimpleArray<ON_Interval> ProjectableIntervalsOnBrep(const ON_Curve* curve, const ON_Brep* brep, double tolerance,
                                                       bool normalMode, const ON_3dVector& direction)
{
    if (!curve || !brep) return {};
    // The curve is tested at 100 points, and each change of answer costs up to 32 further tests:
    // both ends again plus at most 30 midpoints. The direction plays no part in normal mode, where
    // the brep test replaces it.
    ProjectsFn projects = [&](const ON_3dPoint& p) {
        ON_3dPoint h;
        return PointProjectsOnBrep(p, brep, h, normalMode, direction);
    };
    return ProjectableIntervals(*curve, kBrepSegments, projects, tolerance);
}

ON_SimpleArray<ON_Interval> ProjectableIntervalsOnMesh(const ON_Curve* curve, const ON_Mesh* mesh, double tolerance,
                                                       bool normalMode, const ON_3dVector& direction)
{
    if (!curve || !mesh) return {};
    // Works on 30 sample points, so gaps or islands must be wider than one twenty-ninth of the
    // domain to be sure of meeting a sample.
    ProjectsFn projects = [&](const ON_3dPoint& p) {
        ON_3dPoint h;
        return PointProjectsOnMesh(p, mesh, h, normalMode, direction);
    };
    return ProjectableIntervals(*curve, kMeshSurfaceSegments, projects, tolerance);
}

ON_SimpleArray<ON_Interval> ProjectableIntervalsOnSurface(const ON_Curve* curve, const ON_Surface* surface,
                                                          double tolerance, bool normalMode,
                                                          const ON_3dVector& direction)
{
    if (!curve || !surface) return {};
    // In normal mode the direction still has to be usable when the surface is a brep face, because
    // samples whose foot falls outside the trims are probed along it.
    ProjectsFn projects = [&](const ON_3dPoint& p) {
        ON_3dPoint h;
        return PointProjectsOnSurface(p, surface, h, normalMode, direction);
    };
    return ProjectableIntervals(*curve, kMeshSurfaceSegments, projects, tolerance);
}
