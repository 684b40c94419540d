/*
 * Cuts a face with a plane by testing the signed plane distance at the nodes of a (u, v) grid.
 * Compute drops faces whose box misses the plane, sizes the grid and lists the grid segments that
 * change sign; it then takes them off that list one by one, refining each to a point and looking
 * up its neighbour, until chains form. Finished chains become curves directly, or pass through the
 * trim clipping first when the face is trimmed. SetFace has to come before Compute, since it
 * supplies both the surface and the parameter intervals that the grid spans.
 */
#include "operators/base/Sections_Surface.h"

#include <algorithm>
#include <cmath>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "platform/host/geometry/opennurbs_surfaceproxy.h"
#include "topology/HevKrHostGeometry.h"

namespace {

constexpr double kInPlane = 0.001;     // a box within this of the plane lies in it
constexpr double kFlatBox = 0.001;     // extents at most this are degenerate
constexpr double kSameUV = 0.001;      // crossings meet within this in (u, v)
// Bounds the search in RefineCrossing. A level takes at most about five steps before the stride
// shrinks fivefold, so 30 steps narrow a segment to roughly 1/15625 of its length even when the
// crossing sits in the last fifth every time.
constexpr int kRefineSteps = 30;

// Zero counts as the negative side, so a node exactly on the plane is not reported twice when the
// surface passes through: distances 1, 0, -1 give one crossing, between 1 and 0. A segment with
// both ends at zero gives none.
bool Crosses(double a, double b) { return (a > 0.0 && b <= 0.0) || (a <= 0.0 && b > 0.0); }

int DegenerateExtents(const ON_BoundingBox& box)
{
    // Four is more than the three extents a box has, so an invalid box fails the callers' "> 1"
    // test along with lines and points. A single thin extent passes, as a flat face parallel to a
    // coordinate plane needs.
    if (!box.IsValid()) return 4;
    const ON_3dVector d = box.Diagonal();
    return (d.x <= kFlatBox) + (d.y <= kFlatBox) + (d.z <= kFlatBox);
}

}  // namespace

bool PlaneCutsBox(const ON_BoundingBox& box, const ON_Plane& plane)
{
    if (!box.IsValid() || !plane.IsValid()) return false;
    ON_3dPoint corners[8];
    if (!box.GetCorners(corners)) return false;
    // Distance to a plane is linear, so its extremes over the box are at corners and eight
    // evaluations are enough.
    double d0 = plane.DistanceTo(corners[0]), d1 = d0;
    for (int i = 1; i < 8; ++i) {
        const double d = plane.DistanceTo(corners[i]);
        d0 = std::min(d0, d);
        d1 = std::max(d1, d);
    }
    if (!std::isfinite(d0) || !std::isfinite(d1)) return false;
    // Tested before the signs, because a box from -0.0005 to 0.0005 straddles the plane and would
    // otherwise count as cut.
    if (std::fabs(d0) < kInPlane && std::fabs(d1) < kInPlane) return false;
    if (d0 > 0.0 && d1 > 0.0) return false;
    if (d0 < 0.0 && d1 < 0.0) return false;
    return true;
}

bool PlaneCutsGeometryBox(const ON_Geometry* geometry, const ON_Plane& plane)
{
    if (geometry == nullptr) return false;
    const ON_BoundingBox box = geometry->BoundingBox();
    if (DegenerateExtents(box) > 1) return false;
    return PlaneCutsBox(box, plane);
}

void Sections_Surface::SetFace(const GeometryRef<ON_Surface>& face)
{
    // The reference is replaced only for a different surface object, but the trim state and
    // intervals are worked out again on each call. With an empty face the old intervals stay, and
    // Compute stops at its own face check.
    if (face.object != m_face.object) m_face = face;
    m_trimmed = false;
    m_trimmedFace.Reset();
    if (!m_face) return;
    m_trimmedFace = FaceParameterBox(m_face, m_u, m_v);
    m_trimmed = static_cast<bool>(m_trimmedFace);
}

void Sections_Surface::SetSampling(double spacing, int maximumCount)
{
    // A rejected value leaves the earlier setting in place and does not block the other argument.
    // NaN fails the comparison; infinity needs the finite check.
    if (spacing >= 0.001 && std::isfinite(spacing)) m_spacing = spacing;
    if (maximumCount >= 3 && maximumCount <= 500) m_maxLines = maximumCount;
}

void Sections_Surface::SetTolerances(double crossingTolerance, double trimTolerance)
{
    if (crossingTolerance >= 1e-6 && std::isfinite(crossingTolerance)) m_crossTol = crossingTolerance;
    if (trimTolerance >= 1e-6 && std::isfinite(trimTolerance)) m_trimTol = trimTolerance;
}

ON_3dPoint Sections_Surface::At(double u, double v) const { return m_face->PointAt(u, v); }

// Keeps the box in m_box because ComputeGridCounts reads its diagonal. CutsBoundingBox runs the
// same test on a local box and leaves this one alone.
bool Sections_Surface::ComputeBox()
{
    m_box = ON_BoundingBox();
    if (!m_face) return false;
    m_box = m_trimmed ? m_trimmedFace->BoundingBox() : m_face->BoundingBox();
    if (DegenerateExtents(m_box) > 1) return false;
    return PlaneCutsBox(m_box, m_plane);
}

bool Sections_Surface::CutsBoundingBox() const
{
    if (!m_face) return false;
    const ON_BoundingBox box = m_trimmed ? m_trimmedFace->BoundingBox() : m_face->BoundingBox();
    if (DegenerateExtents(box) > 1) return false;
    return PlaneCutsBox(box, m_plane);
}

void Sections_Surface::ComputeGridCounts(int& nu, int& nv, double& m) const
{
    const double us = m_u[0], ue = m_u[1], vs = m_v[0], ve = m_v[1];
    const double um = 0.5 * (us + ue), vm = 0.5 * (vs + ve);
    const double D = m_box.IsValid() ? m_box.Diagonal().Length() : 0.0;
    auto count = [&](double L, double& spacingOut) {
        // Borders may collapse to a point, as at a pole, so a length below the diagonal is
        // replaced by a share of it. With D = 4.5, L = 0 and spacing 1, L becomes 0.3, the step
        // 1/15 and the raw count 4.5, which is cut to 4 and raised to the minimum of 5.
        if (D > L) L = D / 15.0;
        double s = m_spacing, pm = 0.3 * m_spacing;
        if (15.0 * m_spacing >= L) {
            s = m_spacing / 15.0;
            pm = 0.3 * m_spacing / 15.0;
        }
        spacingOut = pm;
        const double raw = L / s;
        // Converting NaN or a value beyond the int range is undefined, so such ratios go straight
        // to the maximum.
        int n = std::isfinite(raw) && raw < 1e9 ? static_cast<int>(raw) : m_maxLines;
        return std::min(std::max(n, m_minLines), m_maxLines);
    };
    // Both opposite borders are measured through their midpoints. A closed border starts and ends
    // at the same point, so its end-to-end distance would be 0, while a full circle of radius 1
    // measures 4 this way.
    const double Lu = At(us, vs).DistanceTo(At(um, vs)) + At(um, vs).DistanceTo(At(ue, vs)) +
                      At(us, ve).DistanceTo(At(um, ve)) + At(um, ve).DistanceTo(At(ue, ve));
    const double Lv = At(us, vs).DistanceTo(At(us, vm)) + At(us, vm).DistanceTo(At(us, ve)) +
                      At(ue, vs).DistanceTo(At(ue, vm)) + At(ue, vm).DistanceTo(At(ue, ve));
    double mu = 0.0, mv = 0.0;
    nu = count(Lu, mu);
    nv = count(Lv, mv);
    m = std::min(mu, mv);
    // At least five lines per span, so a crossing is never missed inside a span: the
    // surface's u spans raise the count of lines of constant u, its v spans the other.
    const int su = std::max(1, m_face->SpanCount(0)), sv = std::max(1, m_face->SpanCount(1));
    // The ceiling is applied last and wins over the span rule: with m_maxLines at 20, 4 spans ask
    // for 20 lines and get them, but 30 spans ask for 150 and get 100. A maximum of 3 still yields
    // 5 lines on a single span.
    nu = std::min(std::max(nu, 5 * su), 5 * m_maxLines);
    nv = std::min(std::max(nv, 5 * sv), 5 * m_maxLines);
}

Sections_Surface::Point Sections_Surface::RefineCrossing(const Sections_Surface_Line& line) const
{
    double u = line.startU, v = line.startV;
    // Walks the segment in fifths, then re-walks the fifth that changes sign in fifths of its own.
    // For distance u - 0.5 on u from 0 to 1, length 1 and tolerance 0.01, it steps to 0.4,
    // restarts there with stride 0.04, restarts at 0.48 with stride 0.008, and returns u = 0.496.
    double du = (line.endU - line.startU) / 5.0, dv = (line.endV - line.startV) / 5.0;
    double t = m_crossTol;
    ON_3dPoint P, Q;
    double a = 0.0, b = 0.0, pu = u, pv = v;
    for (int step = 0; step < kRefineSteps; ++step) {
        pu = u;
        pv = v;
        P = At(u, v);
        u += du;
        v += dv;
        Q = At(u, v);
        a = m_plane.DistanceTo(P);
        b = m_plane.DistanceTo(Q);
        // Distances this small against the step mean the segment meets the plane at a shallow
        // angle, where a small distance can still be a long way along the surface. The tolerance
        // drops to a fifth, for example from 0.01 to 0.002.
        if (step == 0 && 0.2 * line.length > std::fabs(a) + std::fabs(b)) t = 0.2 * t;
        if (std::fabs(a) <= t) return {pu, pv, P};
        if (std::fabs(b) <= t) return {u, v, Q};
        if ((a > 0.0 && b <= 0.0) || (a <= 0.0 && b > 0.0) || (a >= 0.0 && b < 0.0) || (a < 0.0 && b >= 0.0)) {
            // Steps back to the start of the bracketing stride, so the finer walk covers the part
            // holding the sign change.
            u = pu;
            v = pv;
            du /= 5.0;
            dv /= 5.0;
        }
    }
    if (std::fabs(b) > std::fabs(a)) return {pu, pv, P};
    return {u, v, Q};
}

int Sections_Surface::FindNextCrossing(const std::vector<Sections_Surface_Line>& lines,
                                       const Sections_Surface_Line& c) const
{
    auto near = [](double u0, double v0, double u1, double v1) { return std::hypot(u0 - u1, v0 - v1) <= kSameUV; };
    // First choice is a crossing of the other family whose segment shares a grid node with this
    // one, meaning the section turns around a cell corner. The list holds only unused crossings,
    // since Compute removes each as it takes it, so a chain can't walk back.
    for (size_t i = 0; i < lines.size(); ++i) {
        const Sections_Surface_Line& r = lines[i];
        if (r.direction == c.direction) continue;
        if (near(r.startU, r.startV, c.startU, c.startV) || near(r.startU, r.startV, c.endU, c.endV) ||
            near(r.endU, r.endV, c.startU, c.startV) || near(r.endU, r.endV, c.endU, c.endV))
            return static_cast<int>(i);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const Sections_Surface_Line& r = lines[i];
        if (r.direction != c.direction || std::abs(r.lineIndex - c.lineIndex) != 1) continue;
        if (std::fabs(r.startU - c.startU) < kSameUV || std::fabs(r.startV - c.startV) < kSameUV)
            return static_cast<int>(i);
    }
    return -1;
}

GeometryRef<ON_CurveOnSurface> Sections_Surface::MakeSectionCurve(const std::vector<Point>& points) const
{
    if (points.size() < 2 || !m_face) return {};
    ON_3dPointArray uv(static_cast<int>(points.size())), xyz(static_cast<int>(points.size()));
    for (const Point& p : points) {
        uv.Append(ON_3dPoint(p.u, p.v, 0.0));
        // Refined points are only within a tolerance of the plane, so the 3-D vertices are
        // projected onto it. Both arrays are filled in the same order, which keeps vertex i of the
        // two polylines the same section point.
        xyz.Append(m_plane.ClosestPointTo(At(p.u, p.v)));
    }
    auto* curve2d = new ON_PolylineCurve(uv);
    // The points went in with a zero z; a curve on a surface needs its parameter curve to be
    // two-dimensional.
    curve2d->ChangeDimension(2);
    auto* curve3d = new ON_PolylineCurve(xyz);
    // The proxy refers to the surface without owning it, hence the face reference passed along
    // with it below.
    auto* proxy = new ON_SurfaceProxy(m_face.object);
    return MakeDependentCurveOnSurfaceRef(curve2d, curve3d, proxy, GeometryRef<ON_Surface>(m_face));
}

void Sections_Surface::ClipByTrims(const std::vector<Point>& piece,
                                   std::vector<GeometryRef<ON_CurveOnSurface>>& out) const
{
    if (!m_trimmedFace || piece.size() < 2) return;
    const ON_BrepFace* face = m_trimmedFace.object;
    std::vector<std::vector<Point>> runs;
    std::vector<Point> run;
    bool inside = false;
    for (size_t i = 0; i < piece.size(); ++i) {
        double u = piece[i].u, v = piece[i].v;
        // A point on the boundary belongs to the face: the crossings traced on the
        // grid's first and last lines lie on the outer trims, and without them no
        // section would reach the face's edge (the search for a trim crossing
        // answers only between a point on the face and one off it).
        const bool in = IsPointOnFace(face, m_trimTol, true, u, v);
        if (in) {
            // An empty run after the first point means the previous point was off the face, so the
            // run begins at the trim crossing between the two. Points off, on, on, off give
            // crossing, point, point, crossing. If no crossing is found, the run starts at the
            // point itself.
            if (run.empty() && i > 0) {
                ON_2dPoint x;
                if (FindTrimCrossing(face, ON_2dPoint(piece[i - 1].u, piece[i - 1].v), ON_2dPoint(piece[i].u, piece[i].v),
                                     m_trimTol, x))
                    run.push_back({x.x, x.y, At(x.x, x.y)});
            }
            run.push_back(piece[i]);
            inside = true;
        } else {
            if (inside && i > 0) {
                ON_2dPoint x;
                if (FindTrimCrossing(face, ON_2dPoint(piece[i - 1].u, piece[i - 1].v), ON_2dPoint(piece[i].u, piece[i].v),
                                     m_trimTol, x))
                    run.push_back({x.x, x.y, At(x.x, x.y)});
            }
            inside = false;
            // One point makes no curve, so shorter runs are dropped.
            if (run.size() >= 2) runs.push_back(run);
            run.clear();
        }
    }
    if (run.size() >= 2) runs.push_back(run);
    for (const std::vector<Point>& r : runs) {
        GeometryRef<ON_CurveOnSurface> c = MakeSectionCurve(r);
        if (c) out.push_back(std::move(c));
    }
}

bool Sections_Surface::Compute(bool cutTestOnly)
{
    if (!m_face) return false;
    if (!ComputeBox()) return false;
    if (!m_u.IsIncreasing() || !m_v.IsIncreasing()) return false;
    int nu = 0, nv = 0;
    double m = 0.0;
    ComputeGridCounts(nu, nv, m);
    const double us = m_u[0], ue = m_u[1], vs = m_v[0], ve = m_v[1];
    const double du = (ue - us) / nu, dv = (ve - vs) / nv;
    // The last node returns the interval's end itself, so rounding in us + i * du can't put it
    // beside the border or outside the domain.
    auto uAt = [&](int i) { return i == nu ? ue : us + i * du; };
    auto vAt = [&](int j) { return j == nv ? ve : vs + j * dv; };

    // The grid's surface points and their plane distances, evaluated once.
    std::vector<ON_3dPoint> S(static_cast<size_t>(nu + 1) * (nv + 1));
    std::vector<double> d(S.size());
    for (int i = 0; i <= nu; ++i)
        for (int j = 0; j <= nv; ++j) {
            // Nodes are stored with j running fastest: with nv = 4, node (2, 3) is at 2 * 5 + 3 =
            // 13.
            const size_t k = static_cast<size_t>(i) * (nv + 1) + j;
            S[k] = At(uAt(i), vAt(j));
            d[k] = m_plane.DistanceTo(S[k]);
        }
    auto idx = [&](int i, int j) { return static_cast<size_t>(i) * (nv + 1) + j; };

    std::vector<Sections_Surface_Line> lines;
    lines.reserve(static_cast<size_t>(nu) * nv);
    int boundaryCount = 0;
    // Lines of constant u (direction 0) first, then of constant v; each cut
    // span runs from grid node (i0, j0) to (i1, j1).
    for (int direction = 0; direction < 2; ++direction) {
        const int lineCount = direction == 0 ? nu : nv;
        const int spanCount = direction == 0 ? nv : nu;
        for (int line = 0; line <= lineCount; ++line) {
            for (int k = 0; k < spanCount; ++k) {
                const int i0 = direction == 0 ? line : k;
                const int j0 = direction == 0 ? k : line;
                const int i1 = direction == 0 ? line : k + 1;
                const int j1 = direction == 0 ? k + 1 : line;
                if (!Crosses(d[idx(i0, j0)], d[idx(i1, j1)])) continue;
                // One sign change answers the test, so nothing is refined and the stored curves
                // are left as they were.
                if (cutTestOnly) return true;
                Sections_Surface_Line r;
                r.direction = direction;
                r.lineIndex = line;
                r.boundary = (line == 0 || line == lineCount) ? 1 : 0;
                r.startU = uAt(i0);
                r.endU = uAt(i1);
                r.startV = vAt(j0);
                r.endV = vAt(j1);
                r.length = S[idx(i0, j0)].DistanceTo(S[idx(i1, j1)]);
                boundaryCount += r.boundary;
                lines.push_back(r);
            }
        }
    }
    if (cutTestOnly) return false;

    std::vector<std::vector<Point>> pieces;
    auto take = [&](int index, std::vector<Point>& piece) {
        // Copied before the erase, which would invalidate a reference. The erase also shifts later
        // entries, so an index found before a take must not be used after it.
        const Sections_Surface_Line r = lines[static_cast<size_t>(index)];
        lines.erase(lines.begin() + index);
        const Point p = RefineCrossing(r);
        // A point closer than m to the last one kept is skipped, but its crossing is still
        // consumed and the chain goes on from it.
        if (piece.empty() || piece.back().P.DistanceTo(p.P) >= m) piece.push_back(p);
        return r;
    };

    // Open pieces, from border to border.
    while (boundaryCount > 1) {
        int first = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].boundary) {
                first = static_cast<int>(i);
                break;
            }
        if (first < 0) break;
        std::vector<Point> piece;
        Sections_Surface_Line last = take(first, piece);
        // boundaryCount tracks the border crossings left in the list. A completed open piece uses
        // two: one here, the other once the chain reaches a border again.
        --boundaryCount;
        int next = FindNextCrossing(lines, last);
        if (next < 0) break;
        last = take(next, piece);
        bool dropped = false;
        while (!last.boundary) {
            next = FindNextCrossing(lines, last);
            if (next < 0) {
                dropped = true;
                break;
            }
            last = take(next, piece);
        }
        // The chain ran out inside the face, so the piece is discarded. Its crossings are already
        // gone from the list, and only its start was on a border, so the count is not lowered a
        // second time.
        if (dropped) continue;
        --boundaryCount;
        pieces.push_back(std::move(piece));
    }
    // Closed pieces.
    while (lines.size() > 1) {
        std::vector<Point> piece;
        Sections_Surface_Line last = take(0, piece);
        for (int next = FindNextCrossing(lines, last); next >= 0; next = FindNextCrossing(lines, last))
            last = take(next, piece);
        // Appended directly rather than through take, so the spacing test can't reject the closing
        // point.
        if (!piece.empty()) piece.push_back(piece.front());
        pieces.push_back(std::move(piece));
    }

    if (!m_trimmed) m_curves.clear();
    for (const std::vector<Point>& piece : pieces) {
        if (m_trimmed) {
            ClipByTrims(piece, m_curves);
        } else {
            GeometryRef<ON_CurveOnSurface> c = MakeSectionCurve(piece);
            if (c) m_curves.push_back(std::move(c));
        }
    }
    // True means the box test passed and the grid was searched; the piece list may still be empty.
    return true;
}
