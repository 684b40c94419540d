/*
 * Projects points and curves along a direction onto meshes by walking each mesh's triangle tree. A
 * point becomes a segment long enough to pass through the mesh's box, and its hits from all meshes
 * are sorted and thinned together. A curve becomes a polyline, which Frame flattens into the plane
 * across the direction; there CollectPieces clips it against the flattened triangles and lifts the
 * clipped stretches back to 3-D, and Chain joins them into polylines. Both projection functions
 * gather results locally and append to the caller's arrays last, so a false return adds nothing.
 */
#include "platform/host/algorithms/zh_mesh_projection.h"
#include "platform/host/algorithms/zh_projection_hits.h"

#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace zh {
namespace {

// The same bound as the border's: tolerances beyond it are not model tolerances.
constexpr double kMaxTolerance = 1.0e3;
// Caps the halving of one starting interval: at most 2^14 = 16384 chords come from it, so a curve
// that never gets flat enough still ends.
constexpr int kMaxDepth = 14;

bool GoodTolerance(double tol) { return std::isfinite(tol) && tol > 0.0 && tol <= kMaxTolerance; }
bool GoodDirection(const ON_3dVector& d)
{
    // The length floor keeps the later Unitize away from vectors too short to give a direction.
    return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && d.Length() > 1e-12;
}
bool Finite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A point or vector in the plane across the direction, in the coordinates that Frame::Q gives.
struct P2 {
    double x = 0.0, y = 0.0;
    P2() = default;
    P2(double a, double b) : x(a), y(b) {}
    P2 operator+(const P2& o) const { return P2(x + o.x, y + o.y); }
    P2 operator-(const P2& o) const { return P2(x - o.x, y - o.y); }
    double Length() const { return std::hypot(x, y); }
};
P2 operator*(double s, const P2& p) { return P2(s * p.x, s * p.y); }

// Coordinates across the direction: q = (P . e1, P . e2).
struct Frame {
    // Orthonormal: d is the unit direction, e1 and e2 span the plane across it. They need a
    // direction that has passed GoodDirection.
    ON_3dVector d, e1, e2;
    explicit Frame(const ON_3dVector& dir)
    {
        d = dir;
        d.Unitize();
        // Picks an axis well away from d so the cross product cannot vanish: with |d.x| < 0.6 its
        // length is above 0.8, otherwise |d.y| is at most 0.8 and the length at least 0.6. For d =
        // (0, 0, 1) this gives e1 = (0, 1, 0) and e2 = (-1, 0, 0).
        const ON_3dVector a = std::fabs(d.x) < 0.6 ? ON_3dVector(1, 0, 0) : ON_3dVector(0, 1, 0);
        e1 = ON_CrossProduct(d, a);
        e1.Unitize();
        e2 = ON_CrossProduct(d, e1);
        e2.Unitize();
    }
    // Points that differ by a multiple of d get the same Q, which turns projecting along d into an
    // overlap test in 2-D.
    P2 Q(const ON_3dPoint& P) const { return P2(e1.x * P.x + e1.y * P.y + e1.z * P.z, e2.x * P.x + e2.y * P.y + e2.z * P.z); }
    // Signed position along d; differences between two points over the same Q are distances along
    // the direction.
    double Along(const ON_3dPoint& P) const { return d.x * P.x + d.y * P.y + d.z * P.z; }
};

double Cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// One stretch of the polyline over one triangle. The part of segment 3 from a quarter to a half
// has g0 = 3.25 and g1 = 3.5; P0 and P1 are the points on the triangle at those parameters.
struct Piece {
    double g0, g1;  // polyline parameters: segment index + fraction
    ON_3dPoint P0, P1;
};

// The part of the 2-D segment a + s (b - a), s in [0, 1], inside the 2-D triangle t;
// false when it is not crossed along a stretch.
bool ClipToTriangle(const P2& a, const P2& b, const P2 t[3], double area2, double& s0,
                    double& s1)
{
    s0 = 0.0;
    s1 = 1.0;
    // Turns the edge tests the right way round for clockwise triangles, so either winding works.
    const double sign = area2 > 0.0 ? 1.0 : -1.0;
    for (int i = 0; i < 3; ++i) {
        const P2& p = t[i];
        const P2& q = t[(i + 1) % 3];
        // Inside: sign * cross(q - p, x - p) >= 0.
        const double fa = sign * Cross2(q.x - p.x, q.y - p.y, a.x - p.x, a.y - p.y);
        const double fb = sign * Cross2(q.x - p.x, q.y - p.y, b.x - p.x, b.y - p.y);
        if (fa < 0.0 && fb < 0.0) return false;
        // An end exactly on the edge counts as inside. A segment running along a shared edge is
        // therefore kept by both triangles, and Chain drops the second copy.
        if (fa >= 0.0 && fb >= 0.0) continue;
        // One value is negative and the other is not, so the divisor cannot be zero. With fa = -1
        // and fb = 3 the crossing is at s = 0.25; a starts outside, so s0 rises to 0.25.
        const double s = fa / (fa - fb);
        if (fa < 0.0) s0 = std::max(s0, s);
        else s1 = std::min(s1, s);
        // Touching the triangle at a single point leaves no stretch and is refused.
        if (s0 >= s1) return false;
    }
    return s1 > s0;
}

// The 3-D point of the triangle over the 2-D point x.
ON_3dPoint Lift(const P2& x, const P2 t[3], double area2, const double P[3][3])
{
    // Barycentric weights from signed areas: the sign of area2 cancels the winding, and at x =
    // t[0] w0 is 1. The caller must have excluded an area2 near zero. Taking w2 as the remainder
    // makes the weights add up to 1.
    const double w0 = Cross2(t[1].x - x.x, t[1].y - x.y, t[2].x - x.x, t[2].y - x.y) / area2;
    const double w1 = Cross2(t[2].x - x.x, t[2].y - x.y, t[0].x - x.x, t[0].y - x.y) / area2;
    const double w2 = 1.0 - w0 - w1;
    return ON_3dPoint(w0 * P[0][0] + w1 * P[1][0] + w2 * P[2][0], w0 * P[0][1] + w1 * P[1][1] + w2 * P[2][1],
                      w0 * P[0][2] + w1 * P[1][2] + w2 * P[2][2]);
}

// Whether the 2-D segment a..b meets the rectangle [lo, hi] (slab test).
bool SegmentMeetsRect(const P2& a, const P2& b, const double lo[2], const double hi[2])
{
    // The range of the segment's parameter still inside all slabs seen so far. From (0, 0) to (10,
    // 0), the slab x in [2, 4] narrows it to [0.2, 0.4].
    double t0 = 0.0, t1 = 1.0;
    const double o[2] = {a.x, a.y}, dd[2] = {b.x - a.x, b.y - a.y};
    for (int k = 0; k < 2; ++k) {
        // A segment parallel to this slab is inside it for its whole length or not at all; testing
        // that here avoids dividing by zero.
        if (dd[k] == 0.0) {
            if (o[k] < lo[k] || o[k] > hi[k]) return false;
            continue;
        }
        double ta = (lo[k] - o[k]) / dd[k], tb = (hi[k] - o[k]) / dd[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // Equal bounds pass, so a box that is merely touched is still searched.
        if (t0 > t1) return false;
    }
    return true;
}

// The pieces of the projection of the 2-D polyline q (segments k) onto the tree's triangles.
void CollectPieces(const ON_MeshTreeNode& root, const Frame& f, const std::vector<P2>& q,
                   std::vector<Piece>& pieces)
{
    // Absolute axis components: a box with half sizes h reaches |e.x| h.x + |e.y| h.y + |e.z| h.z
    // to either side of its centre along e, whichever way e points.
    const double w[2][3] = {{std::fabs(f.e1.x), std::fabs(f.e1.y), std::fabs(f.e1.z)},
                            {std::fabs(f.e2.x), std::fabs(f.e2.y), std::fabs(f.e2.z)}};
    std::vector<const ON_MeshTreeNode*> stack;
    for (size_t k = 0; k + 1 < q.size(); ++k) {
        const P2& a = q[k];
        const P2& b = q[k + 1];
        // Each segment walks the tree from the root again, so its pieces carry that segment's own
        // index k.
        stack.assign(1, &root);
        while (!stack.empty()) {
            const ON_MeshTreeNode* n = stack.back();
            stack.pop_back();
            if (!n->m_bbox.IsValid()) continue;
            const ON_3dPoint c = n->m_bbox.Center();
            const ON_3dVector h = 0.5 * (n->m_bbox.m_max - n->m_bbox.m_min);
            const P2 qc = f.Q(c);
            const double r0 = w[0][0] * h.x + w[0][1] * h.y + w[0][2] * h.z;
            const double r1 = w[1][0] * h.x + w[1][1] * h.y + w[1][2] * h.z;
            // Widens the rectangle by an amount that grows with the coordinates, so rounding does
            // not discard a box the segment just grazes.
            const double slack = 1e-12 * (1.0 + std::fabs(qc.x) + std::fabs(qc.y) + r0 + r1);
            const double lo[2] = {qc.x - r0 - slack, qc.y - r1 - slack}, hi[2] = {qc.x + r0 + slack, qc.y + r1 + slack};
            if (!SegmentMeetsRect(a, b, lo, hi)) continue;
            if (!n->IsLeaf()) {
                // The second child goes on first, so the first child is visited first.
                stack.push_back(n->m_down[1]);
                stack.push_back(n->m_down[0]);
                continue;
            }
            for (int i = 0; i < n->m_triangle_count; ++i) {
                const MeshTreeTriangle& tri = n->m_triangles[i];
                P2 t[3];
                for (int j = 0; j < 3; ++j) t[j] = f.Q(ON_3dPoint(tri.P[j][0], tri.P[j][1], tri.P[j][2]));
                // Twice the signed area of the flattened triangle; ClipToTriangle uses its sign
                // and Lift divides by it.
                const double area2 = Cross2(t[1].x - t[0].x, t[1].y - t[0].y, t[2].x - t[0].x, t[2].y - t[0].y);
                // The longest flattened edge makes the area test below independent of the model's
                // size. Written as a negated comparison, that test also rejects a NaN area.
                const double e = std::max({(t[1] - t[0]).Length(), (t[2] - t[0]).Length(), (t[2] - t[1]).Length()});
                // A triangle seen edge-on (or of no area) has no point over the strip's inside.
                if (!(std::fabs(area2) > 1e-12 * e * e)) continue;
                double s0, s1;
                if (!ClipToTriangle(a, b, t, area2, s0, s1)) continue;
                // Slivers are dropped before they can become pieces whose two ends practically
                // coincide.
                if (s1 - s0 <= 1e-12) continue;
                const P2 x0 = a + s0 * (b - a), x1 = a + s1 * (b - a);
                // Adding k to the fraction gives one parameter that grows along the whole
                // polyline, so the end of segment 2 and the start of segment 3 are both 3.0 and
                // can be chained.
                pieces.push_back({static_cast<double>(k) + s0, static_cast<double>(k) + s1, Lift(x0, t, area2, tri.P),
                                  Lift(x1, t, area2, tri.P)});
            }
        }
    }
}

// Chains pieces that meet (same polyline parameter, same 3-D point) into polylines.
std::vector<std::vector<ON_3dPoint>> Chain(std::vector<Piece>& pieces, double eps, double last_g, bool closed)
{
    // The rest of the function relies on ascending g0: it lets the recent window be trimmed from
    // the front and lets a chain be closed for good once a piece starts beyond its end.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) { return x.g0 < y.g0; });
    constexpr double kSameG = 1e-9;
    // A chain being built: pts runs from parameter g_start to g_end, and a piece can join it where
    // its own g0 matches g_end.
    struct Open {
        double g_end;
        double g_start;
        std::vector<ON_3dPoint> pts;
    };
    std::vector<Open> open, done;
    std::vector<const Piece*> recent;  // kept pieces starting at about the current parameter
    for (const Piece& p : pieces) {
        // A curve running along a mesh edge sees it in both triangles: keep it once.
        while (!recent.empty() && recent.front()->g0 < p.g0 - kSameG) recent.erase(recent.begin());
        // Both ends must agree in 3-D as well as in parameter, so pieces on different sheets of a
        // folded mesh over the same stretch are not taken for copies.
        bool dup = false;
        for (const Piece* r : recent)
            if (std::fabs(r->g1 - p.g1) <= kSameG && r->P0.DistanceTo(p.P0) <= eps && r->P1.DistanceTo(p.P1) <= eps)
                dup = true;
        if (dup) continue;
        // The pointer stays valid because pieces is not changed after the sort.
        recent.push_back(&p);
        // Chains that can no longer grow are finished.
        for (size_t i = 0; i < open.size();) {
            if (open[i].g_end < p.g0 - kSameG) {
                done.push_back(std::move(open[i]));
                open.erase(open.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        // Several sheets can have chains ending at the same parameter, so the nearest end within
        // eps decides which one the piece continues.
        int best = -1;
        double bestD = eps;
        for (size_t i = 0; i < open.size(); ++i) {
            if (std::fabs(open[i].g_end - p.g0) > kSameG) continue;
            const double dist = open[i].pts.back().DistanceTo(p.P0);
            if (dist <= bestD) {
                bestD = dist;
                best = static_cast<int>(i);
            }
        }
        if (best < 0) {
            open.push_back({p.g1, p.g0, {p.P0, p.P1}});
        } else {
            Open& o = open[static_cast<size_t>(best)];
            // P0 coincides with the chain's last point within eps, so adding P1 alone is enough.
            o.pts.push_back(p.P1);
            o.g_end = p.g1;
        }
    }
    for (Open& o : open) done.push_back(std::move(o));
    if (closed) {
        // A chain reaching the curve's end goes on into the one leaving its start there.
        for (size_t i = 0; i < done.size(); ++i) {
            // last_g is the number of segments. On a square with four of them, a chain covering
            // 3.5 to 4 continues into the one covering 0 to 0.5, because the curve's start lies in
            // the middle of a projected run.
            if (done[i].pts.empty() || std::fabs(done[i].g_end - last_g) > kSameG) continue;
            for (size_t j = 0; j < done.size(); ++j) {
                // A chain that spans the whole closed curve is not joined to itself; its first and
                // last points already meet. An empty pts marks a chain already absorbed by
                // another.
                if (j == i || done[j].pts.empty() || std::fabs(done[j].g_start) > kSameG) continue;
                if (done[i].pts.back().DistanceTo(done[j].pts.front()) > eps) continue;
                // Skips the first point of the second chain, which is the shared one.
                done[i].pts.insert(done[i].pts.end(), done[j].pts.begin() + 1, done[j].pts.end());
                done[i].g_end = done[j].g_end;
                done[j].pts.clear();
                break;
            }
        }
    }
    std::vector<std::vector<ON_3dPoint>> out;
    for (Open& o : done) {
        std::vector<ON_3dPoint> pts;
        // Points closer than eps to the last kept one are dropped, so very short pieces leave no
        // near-zero segments; a chain left with a single point is not handed out.
        for (const ON_3dPoint& P : o.pts)
            if (pts.empty() || pts.back().DistanceTo(P) > eps) pts.push_back(P);
        if (pts.size() >= 2) out.push_back(std::move(pts));
    }
    return out;
}

}  // namespace

bool CurveToProjectionPolyline(const ON_Curve& curve, double tolerance, ON_3dPointArray& points)
{
    points.Empty();
    ON_SimpleArray<ON_3dPoint> pl;
    // A polyline is taken point by point, without sampling, so its corners are kept exactly.
    if (curve.IsPolyline(&pl) >= 2) {
        for (int i = 0; i < pl.Count(); ++i) {
            if (!Finite(pl[i])) return false;
            points.Append(pl[i]);
        }
        return true;
    }
    const ON_Interval dom = curve.Domain();
    if (!dom.IsIncreasing()) return false;
    // Span ends become polyline points, so a kink at a span boundary is not cut off by a chord.
    // Without usable spans the whole domain serves as one.
    const int spans = curve.SpanCount();
    std::vector<double> breaks;
    if (spans > 0 && spans < 100000) {
        breaks.resize(static_cast<size_t>(spans) + 1);
        if (!curve.GetSpanVector(breaks.data())) breaks.clear();
    }
    if (breaks.size() < 2) breaks = {dom[0], dom[1]};
    // The flatness limit for chords is half the tolerance.
    const double chord = 0.5 * tolerance;
    ON_3dPoint P0;
    if (!curve.EvPoint(breaks[0], P0) || !Finite(P0)) return false;
    points.Append(P0);
    struct Item {
        double t0, t1;
        ON_3dPoint a, b;
        int depth;
    };
    std::vector<Item> stack;
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
        if (!(breaks[i + 1] > breaks[i])) continue;
        // Eight starting intervals per span: with a single chord, an S-shaped span whose middle
        // lies on the chord would pass the midpoint test as straight.
        constexpr int kStart = 8;
        std::vector<std::pair<double, ON_3dPoint>> s(kStart + 1);
        for (int k = 0; k <= kStart; ++k) {
            // The last sample uses the break itself rather than a computed value, so neighbouring
            // spans meet at exactly the same parameter.
            const double t = k == kStart ? breaks[i + 1] : breaks[i] + (breaks[i + 1] - breaks[i]) * k / kStart;
            if (!curve.EvPoint(t, s[k].second) || !Finite(s[k].second)) return false;
            s[k].first = t;
        }
        // Pushed in reverse so the stack yields the intervals from the start of the span onward,
        // and points are appended in curve order.
        for (int k = kStart - 1; k >= 0; --k) stack.push_back({s[k].first, s[k + 1].first, s[k].second, s[k + 1].second, 0});
        while (!stack.empty()) {
            const Item it = stack.back();
            stack.pop_back();
            const double tm = 0.5 * (it.t0 + it.t1);
            ON_3dPoint M;
            if (!curve.EvPoint(tm, M) || !Finite(M)) return false;
            const ON_Line chordLine(it.a, it.b);
            // When both ends coincide, as on a small loop, the chord has no direction, so the
            // distance to the point itself is measured.
            const double dev = it.a == it.b ? M.DistanceTo(it.a) : chordLine.DistanceTo(M);
            if (dev > chord && it.depth < kMaxDepth) {
                // The later half goes on first so the earlier half is finished before it.
                stack.push_back({tm, it.t1, M, it.b, it.depth + 1});
                stack.push_back({it.t0, tm, it.a, M, it.depth + 1});
                continue;
            }
            // The start of the interval is already the last point in the list, so the end alone is
            // added.
            points.Append(it.b);
        }
    }
    return points.Count() >= 2;
}

bool ProjectPointsToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes, const ON_3dPointArray& points,
                           const ON_3dVector& direction, ON_3dPointArray& out, ON_SimpleArray<int>& point_indices,
                           double tolerance)
{
    if (!GoodTolerance(tolerance) || !GoodDirection(direction) || meshes.Count() == 0 || points.Count() == 0)
        return false;
    for (int i = 0; i < meshes.Count(); ++i)
        if (!meshes[i]) return false;
    for (int i = 0; i < points.Count(); ++i)
        if (!Finite(points[i])) return false;
    ON_3dVector d = direction;
    d.Unitize();
    std::vector<ON_3dPoint> hits_out;
    std::vector<int> index_out;
    ON_SimpleArray<ON_CMX_EVENT> events;
    for (int i = 0; i < points.Count(); ++i) {
        const ON_3dPoint& P = points[i];
        // Hits on all meshes are collected before thinning, so two meshes touching at one place
        // give one hit there.
        std::vector<std::pair<double, ON_3dPoint>> hits;
        for (int m = 0; m < meshes.Count(); ++m) {
            const ON_MeshTree* tree = meshes[m]->MeshTree();
            if (!tree || !tree->m_bbox.IsValid()) continue;
            // A segment reaching past the mesh's box both ways stands for the line.
            const double L = P.DistanceTo(tree->m_bbox.Center()) + tree->m_bbox.Diagonal().Length() + 1.0;
            const ON_Line line(P - L * d, P + L * d);
            // The array is reused for every mesh and must not carry over the previous one's
            // events.
            events.Empty();
            if (!tree->IntersectLine(line, events)) continue;
            for (int k = 0; k < events.Count(); ++k) {
                const ON_CMX_EVENT& e = events[k];
                // Maps the segment parameter in [0, 1] to a signed distance from P: with L = 10,
                // 0.5 gives 0 and 0.75 gives 5. L differs per mesh, so raw parameters could not be
                // compared between meshes.
                hits.emplace_back((2.0 * e.m_C[0].m_t - 1.0) * L, e.m_M[0].m_P);
            }
        }
        KeepDistinctHits(hits, i, tolerance, hits_out, index_out);
    }
    return HandOutHits(hits_out, index_out, out, point_indices);
}

bool ProjectCurvesToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes, const ON_SimpleArray<const ON_Curve*>& curves,
                           const ON_3dVector& direction, ON_SimpleArray<ON_Curve*>& out,
                           ON_SimpleArray<int>& target_indices, ON_SimpleArray<int>& curve_indices, double tolerance)
{
    if (!GoodTolerance(tolerance) || !GoodDirection(direction) || meshes.Count() == 0 || curves.Count() == 0)
        return false;
    for (int i = 0; i < meshes.Count(); ++i)
        if (!meshes[i]) return false;
    for (int i = 0; i < curves.Count(); ++i)
        if (!curves[i]) return false;
    const Frame f(direction);
    // Holds each curve until every pair is done; unique_ptr frees them if the function is left
    // early.
    struct Result {
        std::unique_ptr<ON_PolylineCurve> curve;
        int mesh, curve_index;
    };
    std::vector<Result> results;
    for (int c = 0; c < curves.Count(); ++c) {
        ON_3dPointArray poly;
        // A curve that cannot be evaluated is passed over, and the others are still projected.
        if (!CurveToProjectionPolyline(*curves[c], tolerance, poly)) continue;
        // Points the direction maps onto one another add nothing to the strip.
        std::vector<P2> q;
        // Runs parallel to q: src[k] is the 3-D point behind q[k], needed later to measure the
        // distance to the curve.
        std::vector<ON_3dPoint> src;
        ON_BoundingBox cbox = poly.BoundingBox();
        const double scale = cbox.IsValid() ? cbox.Diagonal().Length() + 1.0 : 1.0;
        for (int i = 0; i < poly.Count(); ++i) {
            const P2 qi = f.Q(poly[i]);
            if (!q.empty() && (qi - q.back()).Length() <= 1e-12 * scale) continue;
            q.push_back(qi);
            src.push_back(poly[i]);
        }
        // A curve running entirely along the direction flattens to a single point and sweeps no
        // strip.
        if (q.size() < 2) continue;
        // Closure is judged in 3-D: a helix seen along its axis can end over its own start in 2-D
        // without being closed.
        const bool closed = poly[0].DistanceTo(poly[poly.Count() - 1]) <= 1e-12 * scale;
        for (int m = 0; m < meshes.Count(); ++m) {
            const ON_MeshTree* tree = meshes[m]->MeshTree();
            if (!tree || !tree->m_bbox.IsValid()) continue;
            std::vector<Piece> pieces;
            CollectPieces(*tree, f, q, pieces);
            if (pieces.empty()) continue;
            // The meeting distance follows the size of mesh and curve together, because rounding
            // in the lifted points grows with it.
            const double eps = 1e-9 * (tree->m_bbox.Diagonal().Length() + scale);
            std::vector<std::vector<ON_3dPoint>> chains =
                Chain(pieces, eps, static_cast<double>(q.size() - 1), closed);
            // Holds pointers into chains, which must stay unchanged until the curves are built
            // below.
            std::vector<std::pair<double, std::vector<ON_3dPoint>*>> order;
            for (auto& ch : chains) {
                // Distance along the direction from the curve to the chain's middle point:
                // the polyline point with the same cross coordinates.
                const ON_3dPoint& M = ch[ch.size() / 2];
                const P2 qm = f.Q(M);
                double best = HUGE_VAL, along = 0.0;
                for (size_t k = 0; k + 1 < q.size(); ++k) {
                    const P2 ab = q[k + 1] - q[k];
                    const double ll = ab.x * ab.x + ab.y * ab.y;
                    // The foot of the middle point on this segment, clamped to its ends; a
                    // zero-length segment uses its start.
                    double s = ll > 0.0 ? ((qm.x - q[k].x) * ab.x + (qm.y - q[k].y) * ab.y) / ll : 0.0;
                    s = std::clamp(s, 0.0, 1.0);
                    const P2 x = q[k] + s * ab;
                    const double dd = (x - qm).Length();
                    // The strict comparison lets the earliest segment win when several are equally
                    // near.
                    if (dd < best) {
                        best = dd;
                        // The same fraction s applied to the 3-D ends gives the curve point over
                        // the foot.
                        const ON_3dPoint C = src[k] + s * (src[k + 1] - src[k]);
                        along = std::fabs(f.Along(M) - f.Along(C));
                    }
                }
                order.emplace_back(along, &ch);
            }
            std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            for (auto& o : order) {
                ON_3dPointArray pts;
                for (const ON_3dPoint& P : *o.second) pts.Append(P);
                results.push_back({std::make_unique<ON_PolylineCurve>(pts), m, c});
            }
        }
    }
    if (results.empty()) return false;
    for (Result& r : results) {
        // Ownership passes to the caller through the raw pointer. The three arrays grow in step,
        // so entry i of each describes the same curve.
        out.Append(r.curve.release());
        target_indices.Append(r.mesh);
        curve_indices.Append(r.curve_index);
    }
    return true;
}

}  // namespace zh
