#include "platform/host/algorithms/src/zh_border_join.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/zh_brep_util.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/zh_curve_spans.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace zh {
namespace border {

namespace {

// An edge of the joined brep: naked (one trim) or not, its first trim's face, the box
// of its curve's control points grown by the tolerance, and its samples (taken when
// first asked for).
struct JoinEdge {
    int edge = -1;
    int face = -1;
    bool naked = false;
    ON_BoundingBox box;
    mutable std::vector<ON_3dPoint> points;
    mutable std::vector<double> params;  // the points' parameters on the edge
    // The edge's curve span by span, for the feet marched along it (made when
    // first asked for; the brep's curves do not change while edges are matched).
    mutable std::shared_ptr<const CurveSpans> spans;

    const CurveSpans& Spans(const ON_Brep& b) const
    {
        if (!spans) spans = std::make_shared<const CurveSpans>(b.m_E[edge]);
        return *spans;
    }

    // False where the edge cannot be evaluated. (The spans the samples make
    // are those the feet are marched along.)
    bool Sample(const ON_Brep& b) const
    {
        if (!points.empty()) return true;
        const ON_BrepEdge& e = b.m_E[edge];
        const std::vector<double> at = CurveSampleParameters(e, 4, 16);
        const CurveSpans& spans = Spans(b);
        points.reserve(at.size());
        params.reserve(at.size());
        for (double t : at) {
            ON_3dPoint P;
            if (!spans.EvPoint(t, P)) return false;
            points.push_back(P);
            params.push_back(t);
        }
        return points.size() >= 2;
    }
};

// A pair of naked edges found to be one: `keep` takes the trim of `drop`; `same`
// when they run the same way.
struct EdgeMatch {
    int keep = -1, drop = -1;
    bool same = true;
    double gap = 0.0;
};

bool SameInterval(const ON_Interval& a, const ON_Interval& b) { return a[0] == b[0] && a[1] == b[1]; }

// Replaces every curve and surface that is not NURBS by its exact NURBS form over the
// same domain, re-pointing the components that view it. False when one has none.
bool ToNurbsForms(ON_Brep& b)
{
    for (int si = 0; si < b.m_S.Count(); ++si) {
        ON_Surface*& s = b.m_S[si];
        if (!s || ON_NurbsSurface::Cast(s)) continue;
        auto n = std::make_unique<ON_NurbsSurface>();
        if (s->GetNurbForm(*n) != 1 || !SameInterval(n->Domain(0), s->Domain(0)) ||
            !SameInterval(n->Domain(1), s->Domain(1)))
            return false;
        delete s;
        s = n.release();
        for (int fi = 0; fi < b.m_F.Count(); ++fi)
            if (b.m_F[fi].m_si == si) b.m_F[fi].ChangeSurface(si, false);
    }
    for (int pass = 0; pass < 2; ++pass) {
        ON_CurveArray& curves = pass == 0 ? b.m_C2 : b.m_C3;
        for (int ci = 0; ci < curves.Count(); ++ci) {
            ON_Curve*& c = curves[ci];
            if (!c || ON_NurbsCurve::Cast(c)) continue;
            auto n = std::make_unique<ON_NurbsCurve>();
            if (c->GetNurbForm(*n) != 1 || !SameInterval(n->Domain(), c->Domain())) return false;
            delete c;
            c = n.release();
            if (pass == 0) {
                for (int ti = 0; ti < b.m_T.Count(); ++ti)
                    if (b.m_T[ti].m_c2i == ci) RepointCurveProxy(b.m_T[ti], c);
            } else {
                for (int ei = 0; ei < b.m_E.Count(); ++ei)
                    if (b.m_E[ei].m_c3i == ci) RepointCurveProxy(b.m_E[ei], c);
            }
        }
    }
    return true;
}

// The foot of P on the curve near parameter t (Newton's method on (C - P).C' from t,
// kept in the domain); t becomes the foot's parameter. The distance from P to it, or
// a huge value where the curve cannot be evaluated.
double FootFrom(const CurveSpans& c, const ON_Interval& d, const ON_3dPoint& P, double& t)
{
    ON_3dPoint Q;
    ON_3dVector d1, d2;
    for (int it = 0; it < 8; ++it) {
        if (!c.Ev2Der(t, Q, d1, d2)) return 1e300;
        const ON_3dVector r = Q - P;
        const double g = r * d1;
        double h = d1 * d1 + r * d2;
        if (!(h > 0.0)) h = d1 * d1;
        if (!(h > 0.0)) break;
        const double next = std::min(std::max(t - g / h, d.Min()), d.Max());
        const bool settled = std::fabs(next - t) <= 1e-11 * d.Length();
        t = next;
        if (settled) break;
    }
    if (!c.EvPoint(t, Q)) return 1e300;
    return Q.DistanceTo(P);
}

// The largest distance from edge a to edge b: from a's samples, marching b's feet
// from the end that meets a's start, then at each sample whose distance is a local
// largest, the largest between its neighbours (Brent's search: parabolas through
// the best three points, golden-section steps where a parabola does not help),
// since the curves part most between samples in general. Local largest values
// below half the largest sampled one are left: between samples a smooth gap grows
// by far less. The search stops with its bracket narrower than 1e-4 of the
// neighbours' span, where the gap, flat at its top, is off by a far smaller part.
// A local largest that stands above both neighbours by no more than a
// hundred-millionth of `limit` is no peak to search: were the gap a parabola
// through the three samples, its top would lie within a small multiple of that
// rise above the sample (edges that coincide, whose gaps are rounding noise at
// every sample, or a gap constant along the edges). Stops early once it exceeds
// `limit`.
double MarchedGap(const JoinEdge& a, const CurveSpans& aSpans, const ON_BrepEdge& b, const CurveSpans& bSpans,
                  bool same, double limit)
{
    const ON_Interval d = b.Domain();
    double t = same ? d[0] : d[1];
    const std::size_t n = a.points.size();
    std::vector<double> gaps(n), feet(n);
    double worst = 0.0;
    // A foot marched from its neighbour's may stick where b curls back on
    // itself (at b's end, clamped there while b first turns away from a): a
    // gap beyond the limit is taken only once a foot searched again from
    // the point of b as far along it as the sample is along a says so too,
    // the march going on from the nearer foot. (Sought from that point, not
    // anywhere on b, the foot keeps the way the edges are taken to run: a
    // ring met at one point runs one way round only.)
    const double a0 = a.params.empty() ? 0.0 : a.params.front();
    const double aLength = a.params.empty() ? 0.0 : a.params.back() - a0;
    auto footOf = [&](double s, const ON_3dPoint& P, double& foot) {
        const double marched = FootFrom(bSpans, d, P, foot);
        if (marched <= limit || !(std::fabs(aLength) > 0.0)) return marched;
        const double share = std::min(std::max((s - a0) / aLength, 0.0), 1.0);
        double again = same ? d.ParameterAt(share) : d.ParameterAt(1.0 - share);
        const double found = FootFrom(bSpans, d, P, again);
        if (!(found < marched)) return marched;
        foot = again;
        return found;
    };
    for (std::size_t k = 0; k < n; ++k) {
        gaps[k] = footOf(a.params[k], a.points[k], t);
        feet[k] = t;
        worst = std::max(worst, gaps[k]);
        if (!(worst <= limit)) return worst;
    }
    auto gapAt = [&](double s, double& foot) {
        ON_3dPoint P;
        if (!aSpans.EvPoint(s, P)) return 1e300;
        return footOf(s, P, foot);
    };
    const double sampled = worst;
    const double flat = std::isfinite(limit) ? 1e-8 * std::fabs(limit) : 0.0;
    const double golden = 0.5 * (3.0 - std::sqrt(5.0));
    for (std::size_t k = 0; k < n; ++k) {
        if ((k > 0 && gaps[k - 1] > gaps[k]) || (k + 1 < n && gaps[k + 1] > gaps[k]) || gaps[k] < 0.5 * sampled)
            continue;
        const double rise = std::max(k > 0 ? gaps[k] - gaps[k - 1] : 0.0, k + 1 < n ? gaps[k] - gaps[k + 1] : 0.0);
        if (rise <= flat) continue;
        double lo = a.params[k > 0 ? k - 1 : k], hi = a.params[k + 1 < n ? k + 1 : k];
        double foot = feet[k];
        // Brent's minimum of the negated gap in [lo, hi] from the sample: x the best
        // point so far, w the second best, v the one before.
        const double tol = 2.5e-5 * (hi - lo);
        double x = a.params[k], w = x, v = x;
        double fx = -gaps[k], fw = fx, fv = fx;
        double step = 0.0, before = 0.0;
        for (int it = 0; it < 40; ++it) {
            const double mid = 0.5 * (lo + hi);
            if (std::fabs(x - mid) <= 2.0 * tol - 0.5 * (hi - lo)) break;
            bool parabolic = false;
            if (std::fabs(before) > tol) {
                const double r = (x - w) * (fx - fv);
                double q = (x - v) * (fx - fw);
                double p = (x - v) * q - (x - w) * r;
                q = 2.0 * (q - r);
                if (q > 0.0) p = -p;
                q = std::fabs(q);
                const double older = before;
                before = step;
                if (std::fabs(p) < std::fabs(0.5 * q * older) && p > q * (lo - x) && p < q * (hi - x)) {
                    step = p / q;
                    const double u = x + step;
                    if (u - lo < 2.0 * tol || hi - u < 2.0 * tol) step = mid >= x ? tol : -tol;
                    parabolic = true;
                }
            }
            if (!parabolic) {
                before = x >= mid ? lo - x : hi - x;
                step = golden * before;
            }
            const double u = std::fabs(step) >= tol ? x + step : x + (step >= 0.0 ? tol : -tol);
            const double gu = gapAt(u, foot);
            worst = std::max(worst, gu);
            if (!(worst <= limit)) return worst;
            const double fu = -gu;
            if (fu <= fx) {
                (u >= x ? lo : hi) = x;
                v = w, fv = fw;
                w = x, fw = fx;
                x = u, fx = fu;
            } else {
                (u < x ? lo : hi) = u;
                if (fu <= fw || w == x) {
                    v = w, fv = fw;
                    w = u, fw = fu;
                } else if (fu <= fv || v == x || v == w) {
                    v = u, fv = fu;
                }
            }
        }
    }
    return worst;
}

// Whether the two edges run over one curve: both over the whole of NURBS curves with
// the same order, knots and control points (mirrored when they run opposite ways),
// as neighbouring faces built from one boundary have. Their gap is then nothing.
bool OverOneCurve(const ON_BrepEdge& a, const ON_BrepEdge& c, bool same)
{
    const ON_NurbsCurve* p = ON_NurbsCurve::Cast(a.ProxyCurve());
    const ON_NurbsCurve* q = ON_NurbsCurve::Cast(c.ProxyCurve());
    if (!p || !q || a.ProxyCurveIsReversed() || c.ProxyCurveIsReversed() ||
        !SameInterval(a.ProxyCurveDomain(), p->Domain()) || !SameInterval(c.ProxyCurveDomain(), q->Domain()) ||
        p->Order() != q->Order() || p->CVCount() != q->CVCount() || p->IsRational() || q->IsRational() ||
        p->Dimension() != 3 || q->Dimension() != 3)
        return false;
    const int n = p->CVCount(), nk = p->KnotCount();
    const double lo = p->Knot(0), hi = p->Knot(nk - 1);
    for (int i = 0; i < nk; ++i)
        if (q->Knot(same ? i : nk - 1 - i) != (same ? p->Knot(i) : lo + hi - p->Knot(i))) return false;
    for (int i = 0; i < n; ++i) {
        const double* x = p->CV(i);
        const double* y = q->CV(same ? i : n - 1 - i);
        if (!x || !y || x[0] != y[0] || x[1] != y[1] || x[2] != y[2]) return false;
    }
    return true;
}

// The box of the control points acting on each span of an edge's curve, grown by a
// little over tol: with positive weights every point of a span lies in the hull of
// its control points, so a point outside every box lies farther than tol from the
// whole curve.
struct SpanBoxes {
    std::vector<ON_BoundingBox> boxes;

    // Made only for a valid edge on a valid NURBS curve with positive weights, on
    // which the closest-point search cannot fail; else empty (nothing ruled out).
    SpanBoxes(const ON_BrepEdge& e, double tol)
    {
        const ON_NurbsCurve* c = ON_NurbsCurve::Cast(e.EdgeCurveOf());
        if (!c || !e.IsValid() || !c->IsValid() || c->Dimension() != 3 || c->Order() < 2 || c->Order() > 64) return;
        const int order = c->Order();
        for (int i = 0; i + order <= c->CVCount(); ++i) {
            ON_BoundingBox box;
            for (int r = 0; r < order; ++r) {
                ON_3dPoint X;
                if ((c->IsRational() && !(c->Weight(i + r) > 0.0)) || !c->GetCV(i + r, X) || !X.IsValid()) {
                    boxes.clear();
                    return;
                }
                box.Set(X, r > 0);
            }
            // A little over tol, for the rounding of the curve's evaluated points.
            const double size = std::max({std::fabs(box.m_min.x), std::fabs(box.m_min.y), std::fabs(box.m_min.z),
                                          std::fabs(box.m_max.x), std::fabs(box.m_max.y), std::fabs(box.m_max.z)});
            const double grow = tol * (1.0 + 1e-6) + 1e-9 * size;
            box.m_min = box.m_min - ON_3dVector(grow, grow, grow);
            box.m_max = box.m_max + ON_3dVector(grow, grow, grow);
            boxes.push_back(box);
        }
    }

    // False where P lies outside every box (farther than tol from the curve); true
    // where the boxes cannot tell (or there are none).
    bool MayReach(const ON_3dPoint& P) const
    {
        if (boxes.empty()) return true;
        for (const ON_BoundingBox& box : boxes)
            if (P.x >= box.m_min.x && P.x <= box.m_max.x && P.y >= box.m_min.y && P.y <= box.m_max.y &&
                P.z >= box.m_min.z && P.z <= box.m_max.z)
                return true;
        return false;
    }
};

// How far apart two edges leaving a corner they both end at must lie, as a share
// of the way from that corner, for the nearness there to be the corner's (a turn
// of a little over one degree between them).
constexpr double kCornerParting = 0.02;

// Whether a sample of a, away from its ends, lies within tol of edge b: the edges
// overlap along a stretch without meeting end to end, which only sewing's cutting
// decides. With `awayFromEnds`, samples bunched within 2 tol of a's ends (where b
// may end too) say nothing.
bool RunsAlong(const JoinEdge& a, const ON_BrepEdge& b, const ON_BoundingBox& bBox, double tol,
               bool awayFromEnds = false, const ON_3dPoint* shared = nullptr)
{
    // The box's own test, its validity asked once: a sample outside it (or not a
    // number) is no point along b.
    if (!bBox.IsValid()) return false;
    const ON_3dPoint lo = bBox.m_min, hi = bBox.m_max;
    // A sample outside every span's box is farther than tol from b: no search of
    // b is needed to tell (the boxes made when a sample first gets that far).
    std::unique_ptr<SpanBoxes> spans;
    auto mayReach = [&](const ON_3dPoint& P) {
        if (!spans) spans = std::make_unique<SpanBoxes>(b, tol);
        return spans->MayReach(P);
    };
    for (std::size_t k = 1; k + 1 < a.points.size(); ++k) {
        const ON_3dPoint& P = a.points[k];
        if (!(P.x >= lo.x && P.x <= hi.x && P.y >= lo.y && P.y <= hi.y && P.z >= lo.z && P.z <= hi.z) ||
            !P.IsValid())
            continue;
        if (awayFromEnds && (P.DistanceTo(a.points.front()) <= 2.0 * tol || P.DistanceTo(a.points.back()) <= 2.0 * tol))
            continue;
        // Near a corner both edges end at, every point of either lies near
        // the other whichever way they run from it: a sample there (on a
        // span shorter than the tolerance) tells nothing.
        if (shared != nullptr && P.DistanceTo(*shared) <= 2.0 * tol) continue;
        if (!mayReach(P)) continue;
        double t = 0.0;
        ON_3dPoint Q;
        if (!b.GetClosestPoint(P, &t) || !b.EvPoint(t, Q)) return true;
        // Two edges leaving the corner at an angle part by its sine of the
        // way out, so that they lie within tol of each other up to tol over
        // that sine from it, however they run on: the two sides of a face
        // whose section closes to a point there (a fillet pinched between
        // supports that touch) meet at 5 to 15 degrees, and lie within tol
        // of each other up to 4 to 11 tol out. A sample parted from b by at
        // least a fixed share of its way from the corner is the corner's;
        // edges that run along each other part by far less.
        if (shared != nullptr && Q.DistanceTo(P) >= kCornerParting * P.DistanceTo(*shared)) continue;
        if (Q.DistanceTo(P) <= tol) return true;
    }
    return false;
}

// Whether naked edges a and c run along each other anywhere (either's samples
// within tol of the other), their ends not meeting pair to pair. Where one
// end of each meets one of the other's (a corner of two faces' loops), the
// samples within twice tol of that corner are not counted: two edges leaving
// one vertex at an angle are near each other there however they run on.
bool RunsAlongPastCorner(const JoinEdge& a, const ON_BrepEdge& ea, const JoinEdge& c, const ON_BrepEdge& ec, double tol)
{
    const ON_3dPoint* shared = nullptr;
    for (const ON_3dPoint* p : {&a.points.front(), &a.points.back()}) {
        if (p->DistanceTo(c.points.front()) <= tol || p->DistanceTo(c.points.back()) <= tol) {
            // Both of a's ends at c's: no single corner to set aside.
            if (shared != nullptr) return RunsAlong(a, ec, c.box, tol) || RunsAlong(c, ea, a.box, tol);
            shared = p;
        }
    }
    return RunsAlong(a, ec, c.box, tol, false, shared) || RunsAlong(c, ea, a.box, tol, false, shared);
}

int Root(std::vector<int>& parent, int i)
{
    while (parent[static_cast<std::size_t>(i)] != i)
        i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    return i;
}

// +1 when the trim runs along its edge as its face's oriented boundary does (the
// face's normal after m_bRev), -1 when against it.
int BoundarySense(const ON_BrepTrim& t)
{
    const ON_BrepFace* f = t.Face();
    return (t.m_bRev3d ? -1 : 1) * (f && f->m_bRev ? -1 : 1);
}

// Turns faces so that every edge of two faces runs opposite ways in them: the first
// face of each connected group keeps its side. The inputs' own edges keep their
// faces' relative sides; a joined edge asks its two faces to agree. False when the
// faces cannot all agree (sewing decides then).
bool OrientFaces(ON_Brep& b, const std::vector<EdgeMatch>& matches)
{
    struct Link {
        int other;
        bool turn;  // the faces must end on opposite turns
    };
    const int n = b.m_F.Count();
    std::vector<std::vector<Link>> links(static_cast<std::size_t>(n));
    auto link = [&](int f, int g, bool turn) {
        links[static_cast<std::size_t>(f)].push_back({g, turn});
        links[static_cast<std::size_t>(g)].push_back({f, turn});
    };
    for (int ei = 0; ei < b.m_E.Count(); ++ei) {
        const ON_BrepEdge& e = b.m_E[ei];
        for (int k = 1; k < e.m_ti.Count(); ++k) {
            const ON_BrepFace* f = b.m_T[e.m_ti[0]].Face();
            const ON_BrepFace* g = b.m_T[e.m_ti[k]].Face();
            if (f && g && f != g) link(f->m_face_index, g->m_face_index, false);
        }
    }
    for (const EdgeMatch& m : matches) {
        const ON_BrepTrim& tk = b.m_T[b.m_E[m.keep].m_ti[0]];
        const ON_BrepTrim& td = b.m_T[b.m_E[m.drop].m_ti[0]];
        const int along = BoundarySense(tk) * BoundarySense(td) * (m.same ? 1 : -1);
        link(tk.Face()->m_face_index, td.Face()->m_face_index, along > 0);
    }
    std::vector<int> turn(static_cast<std::size_t>(n), -1);
    std::vector<int> stack;
    for (int root = 0; root < n; ++root) {
        if (turn[static_cast<std::size_t>(root)] >= 0) continue;
        turn[static_cast<std::size_t>(root)] = 0;
        stack.push_back(root);
        while (!stack.empty()) {
            const int f = stack.back();
            stack.pop_back();
            for (const Link& l : links[static_cast<std::size_t>(f)]) {
                const int want = turn[static_cast<std::size_t>(f)] ^ (l.turn ? 1 : 0);
                int& have = turn[static_cast<std::size_t>(l.other)];
                if (have < 0) {
                    have = want;
                    stack.push_back(l.other);
                } else if (have != want) {
                    return false;
                }
            }
        }
    }
    for (int fi = 0; fi < n; ++fi)
        if (turn[static_cast<std::size_t>(fi)] == 1) b.m_F[fi].m_bRev = !b.m_F[fi].m_bRev;
    return true;
}

// The parameter on trim t whose point on its face lies nearest P: the nearest of
// samples along the trim, then a golden-section search between its neighbours. The
// distance there, or a huge value where the trim or face cannot be evaluated.
double TrimFootOf(const ON_BrepTrim& t, const ON_3dPoint& P, double& s)
{
    const ON_BrepFace* f = t.Face();
    if (!f) return 1e300;
    auto gap = [&](double x) {
        ON_3dPoint uv;
        if (!t.EvPoint(x, uv)) return 1e300;
        return f->PointAt(uv.x, uv.y).DistanceTo(P);
    };
    const ON_Interval d = t.Domain();
    const int n = 64;
    int best = 0;
    double bestGap = 1e300;
    for (int i = 0; i <= n; ++i) {
        const double g = gap(d.ParameterAt(static_cast<double>(i) / n));
        if (g < bestGap) bestGap = g, best = i;
    }
    double lo = d.ParameterAt(static_cast<double>(std::max(best - 1, 0)) / n);
    double hi = d.ParameterAt(static_cast<double>(std::min(best + 1, n)) / n);
    const double r = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = hi - r * (hi - lo), x2 = lo + r * (hi - lo);
    double f1 = gap(x1), f2 = gap(x2);
    for (int it = 0; it < 60 && hi - lo > 1e-14 * (1.0 + d.Length()); ++it) {
        if (f1 > f2) {
            lo = x1, x1 = x2, f1 = f2, x2 = lo + r * (hi - lo), f2 = gap(x2);
        } else {
            hi = x2, x2 = x1, f2 = f1, x1 = hi - r * (hi - lo), f1 = gap(x1);
        }
    }
    s = f1 < f2 ? x1 : x2;
    return std::min(f1, f2);
}

// Splits naked edge ei (with its trim) at the sorted edge parameters `cuts`,
// inside its domain: one piece per stretch, each with its own trim where the old
// one stood in its loop, new vertices at the cuts. False (the brep unchanged) where
// the trim cannot be cut at the same points.
bool SplitNakedEdgeAt(ON_Brep& b, int ei, const std::vector<double>& cuts, double tol)
{
    const ON_BrepEdge& e = b.m_E[ei];
    if (e.m_ti.Count() != 1 || e.m_vi[0] < 0 || e.m_vi[1] < 0 || cuts.empty()) return false;
    const ON_Interval d = e.Domain();
    if (!(cuts.front() > d[0] && cuts.back() < d[1])) return false;
    const int ti = e.m_ti[0];
    const ON_BrepTrim& t = b.m_T[ti];
    if (!t.Face() || t.m_li < 0) return false;
    const bool rev = t.m_bRev3d;
    const ON_Interval td = t.Domain();
    const int k = static_cast<int>(cuts.size());
    std::vector<double> S(static_cast<std::size_t>(k) + 2);
    S.front() = rev ? td[1] : td[0];
    S.back() = rev ? td[0] : td[1];
    for (int i = 0; i < k; ++i) {
        double s = 0.0;
        if (!(TrimFootOf(t, e.PointAt(cuts[static_cast<std::size_t>(i)]), s) <= tol)) return false;
        S[static_cast<std::size_t>(i) + 1] = s;
    }
    for (std::size_t i = 0; i + 1 < S.size(); ++i)
        if (!(rev ? S[i] > S[i + 1] : S[i] < S[i + 1])) return false;
    std::vector<double> T(static_cast<std::size_t>(k) + 2);
    T.front() = d[0];
    T.back() = d[1];
    std::copy(cuts.begin(), cuts.end(), T.begin() + 1);
    for (std::size_t i = 0; i + 1 < T.size(); ++i)
        if (!(T[i] < T[i + 1])) return false;
    std::vector<std::unique_ptr<ON_NurbsCurve>> curves3, curves2;
    for (int j = 0; j <= k; ++j) {
        const ON_Interval ej(T[static_cast<std::size_t>(j)], T[static_cast<std::size_t>(j) + 1]);
        const ON_Interval tj(std::min(S[static_cast<std::size_t>(j)], S[static_cast<std::size_t>(j) + 1]),
                             std::max(S[static_cast<std::size_t>(j)], S[static_cast<std::size_t>(j) + 1]));
        auto c3 = std::make_unique<ON_NurbsCurve>();
        auto c2 = std::make_unique<ON_NurbsCurve>();
        if (e.GetNurbForm(*c3, 0.0, &ej) <= 0 || t.GetNurbForm(*c2, 0.0, &tj) <= 0) return false;
        curves3.push_back(std::move(c3));
        curves2.push_back(std::move(c2));
    }
    const double edgeTol = e.m_tolerance;
    const double trimTol[2] = {t.m_tolerance[0], t.m_tolerance[1]};
    const ON_BrepTrim::ISO iso = t.m_iso;
    const int li = t.m_li;
    const int v1 = e.m_vi[1];
    std::vector<int> vertices{e.m_vi[0]};
    for (double x : cuts) vertices.push_back(b.NewVertex(b.m_E[ei].PointAt(x), std::max(edgeTol, 0.0)).m_vertex_index);
    vertices.push_back(v1);
    std::vector<int> pieces;
    for (int j = 0; j <= k; ++j) {
        b.m_C3.Append(curves3[static_cast<std::size_t>(j)].release());
        ON_BrepEdge& piece = b.NewEdge(b.m_V[vertices[static_cast<std::size_t>(j)]],
                                       b.m_V[vertices[static_cast<std::size_t>(j) + 1]], b.m_C3.Count() - 1, nullptr,
                                       edgeTol);
        pieces.push_back(piece.m_edge_index);
    }
    std::vector<int> trims;
    for (int m = 0; m <= k; ++m) {
        const int j = rev ? k - m : m;
        b.m_C2.Append(curves2[static_cast<std::size_t>(j)].release());
        ON_BrepTrim& nt = b.NewTrim(b.m_E[pieces[static_cast<std::size_t>(j)]], rev, b.m_L[li], b.m_C2.Count() - 1);
        nt.m_iso = iso;
        nt.m_tolerance[0] = trimTol[0];
        nt.m_tolerance[1] = trimTol[1];
        trims.push_back(nt.m_trim_index);
    }
    ON_BrepLoop& loop = b.m_L[li];
    ON_SimpleArray<int> order;
    for (int i = 0; i < loop.m_ti.Count(); ++i) {
        const int x = loop.m_ti[i];
        if (std::find(trims.begin(), trims.end(), x) != trims.end()) continue;
        if (x == ti) {
            for (int y : trims) order.Append(y);
        } else {
            order.Append(x);
        }
    }
    loop.m_ti = order;
    b.DeleteEdge(b.m_E[ei], false);
    return true;
}

// Splits a naked closed edge where other naked edges that lie along it end, so that
// a ring of edges (a hole's two halves, say) pairs off with its pieces end to end:
// one piece per stretch between ends, each with its own trim in the loop's order.
// The edge is left as it is where nothing ends on it away from its vertex, or where
// its trim cannot be cut at the same points.
void SplitClosedEdgeAtEnds(ON_Brep& b, int ei, double tol)
{
    const ON_BrepEdge& e = b.m_E[ei];
    if (e.m_ti.Count() != 1 || e.m_vi[0] < 0 || e.m_vi[1] < 0) return;
    const ON_Interval d = e.Domain();
    ON_3dPoint start, end, mid;
    if (!e.EvPoint(d[0], start) || !e.EvPoint(d[1], end) || !e.EvPoint(d.Mid(), mid) ||
        !(start.DistanceTo(end) <= tol) || !(start.DistanceTo(mid) > 2.0 * tol))
        return;
    const int ti = e.m_ti[0];
    const ON_BrepTrim& t = b.m_T[ti];
    const ON_BrepFace* face = t.Face();
    if (!face || t.m_li < 0) return;
    ON_BoundingBox box = e.BoundingBox();
    box.m_min = box.m_min - ON_3dVector(tol, tol, tol);
    box.m_max = box.m_max + ON_3dVector(tol, tol, tol);
    auto along = [&](const ON_3dPoint& P, double& at) {
        ON_3dPoint Q;
        return box.IsPointIn(P) && e.GetClosestPoint(P, &at) && e.EvPoint(at, Q) && Q.DistanceTo(P) <= tol;
    };
    std::vector<double> cuts;
    for (int ci = 0; ci < b.m_E.Count(); ++ci) {
        const ON_BrepEdge& c = b.m_E[ci];
        if (ci == ei || c.m_edge_index < 0 || c.m_ti.Count() != 1) continue;
        const ON_BrepFace* cf = b.m_T[c.m_ti[0]].Face();
        if (!cf || cf == face) continue;
        const ON_Interval cd = c.Domain();
        ON_3dPoint ends[2], middle;
        if (!c.EvPoint(cd[0], ends[0]) || !c.EvPoint(cd[1], ends[1]) || !c.EvPoint(cd.Mid(), middle)) continue;
        double at = 0.0;
        if (!along(middle, at)) continue;
        for (const ON_3dPoint& P : ends) {
            if (!along(P, at)) continue;
            if (P.DistanceTo(start) <= tol || P.DistanceTo(end) <= tol) continue;
            ON_3dPoint Q;
            if (!e.EvPoint(at, Q)) return;
            bool known = false;
            for (double x : cuts) known = known || e.PointAt(x).DistanceTo(Q) <= tol;
            if (!known) cuts.push_back(at);
        }
    }
    if (cuts.empty()) return;
    std::sort(cuts.begin(), cuts.end());
    SplitNakedEdgeAt(b, ei, cuts, tol);
}

// Whether the edge's samples close on themselves away from their first point (a
// closed edge, not a tiny one).
bool IsRing(const JoinEdge& e, double tol)
{
    const std::size_t n = e.points.size();
    return n >= 3 && e.points.front().DistanceTo(e.points.back()) <= tol &&
           e.points.front().DistanceTo(e.points[n / 2]) > 2.0 * tol;
}

// The matching pairs of naked edges; false when sewing must decide: an edge near two
// others, edges whose ends meet but whose curves part, edges running along each other
// without meeting end to end, closed or tiny edges near another, a face's edge near
// another edge of the same face without meeting it end to end, a naked edge near an
// edge that already has two faces (sewing refuses a third). Pairs are looked at where
// their boxes meet (a sweep along x).
bool MatchNakedEdges(const ON_Brep& b, const std::vector<JoinEdge>& edges, double tol, std::vector<EdgeMatch>& out)
{
    std::vector<std::size_t> byX(edges.size());
    std::iota(byX.begin(), byX.end(), 0);
    std::sort(byX.begin(), byX.end(),
              [&](std::size_t x, std::size_t y) { return edges[x].box.m_min.x < edges[y].box.m_min.x; });
    std::vector<int> partner(edges.size(), -1);
    for (std::size_t ii = 0; ii < byX.size(); ++ii)
        for (std::size_t jj = ii + 1; jj < byX.size(); ++jj) {
            const std::size_t i = byX[ii], j = byX[jj];
            const JoinEdge& a = edges[i];
            const JoinEdge& c = edges[j];
            if (c.box.m_min.x > a.box.m_max.x) break;
            if (!a.naked && !c.naked) continue;
            if (c.box.m_min.y > a.box.m_max.y || a.box.m_min.y > c.box.m_max.y || c.box.m_min.z > a.box.m_max.z ||
                a.box.m_min.z > c.box.m_max.z)
                continue;
            if (!a.Sample(b) || !c.Sample(b)) return false;
            const ON_BrepEdge& ea = b.m_E[a.edge];
            const ON_BrepEdge& ec = b.m_E[c.edge];
            const ON_3dPoint a0 = a.points.front(), a1 = a.points.back(), c0 = c.points.front(), c1 = c.points.back();
            bool same = a0.DistanceTo(c0) <= tol && a1.DistanceTo(c1) <= tol;
            const bool opposite = a0.DistanceTo(c1) <= tol && a1.DistanceTo(c0) <= tol;
            const bool shortA = a0.DistanceTo(a1) <= 2.0 * tol, shortC = c0.DistanceTo(c1) <= 2.0 * tol;
            if (same || opposite) {
                // Two rings from one point (closed edges of a hole and of the
                // face standing in it) run the way whose gap holds.
                const bool rings = IsRing(a, tol) && IsRing(c, tol);
                if (!a.naked || !c.naked || ((shortA || shortC) && !rings)) return false;
                auto gapOf = [&](bool along) {
                    return OverOneCurve(ea, ec, along) ? 0.0
                                                       : std::max(MarchedGap(a, a.Spans(b), ec, c.Spans(b), along, tol),
                                                                  MarchedGap(c, c.Spans(b), ea, a.Spans(b), along, tol));
                };
                double gap = gapOf(same);
                if (rings && !(gap <= tol)) {
                    same = false;
                    gap = gapOf(false);
                }
                if (!(gap <= tol)) {
                    // Ends that meet on curves that part everywhere between (a
                    // ring's two halves against one half of another face's ring)
                    // make no pair; curves that part only in places sewing decides.
                    if (RunsAlong(a, ec, c.box, tol, true) || RunsAlong(c, ea, a.box, tol, true)) return false;
                    continue;
                }
                // Each edge pairs once; two sides of one face may pair (a seam,
                // where its surface closes on itself).
                if (partner[i] >= 0 || partner[j] >= 0) return false;
                partner[i] = static_cast<int>(j);
                partner[j] = static_cast<int>(i);
                out.push_back({std::min(a.edge, c.edge), std::max(a.edge, c.edge), same, gap});
            } else if (RunsAlongPastCorner(a, ea, c, ec, tol) || (shortA && shortC)) {
                // Along each other without meeting end to end; or two closed or
                // tiny edges whose ends say nothing about where they run.
                return false;
            }
        }
    return true;
}

// Merges the vertices each match pairs (the lowest index stands for its group, its
// tolerance grown to hold the others), then gives each match's trim to the kept edge
// (a seam where both trims are of one face). False when merging would close an edge
// that was open, unless the edge's own ends lie within tol and it runs away from
// them (a ring on a surface closing on itself).
bool MergeMatches(ON_Brep& b, const std::vector<EdgeMatch>& matches, double tol)
{
    const int nv = b.m_V.Count();
    std::vector<int> parent(static_cast<std::size_t>(nv));
    std::iota(parent.begin(), parent.end(), 0);
    auto unite = [&](int x, int y) {
        const int rx = Root(parent, x), ry = Root(parent, y);
        if (rx != ry) parent[static_cast<std::size_t>(std::max(rx, ry))] = std::min(rx, ry);
    };
    for (const EdgeMatch& m : matches) {
        const ON_BrepEdge& k = b.m_E[m.keep];
        const ON_BrepEdge& d = b.m_E[m.drop];
        unite(k.m_vi[0], d.m_vi[m.same ? 0 : 1]);
        unite(k.m_vi[1], d.m_vi[m.same ? 1 : 0]);
    }
    auto rep = [&](int vi) { return vi >= 0 ? Root(parent, vi) : vi; };
    for (int ei = 0; ei < b.m_E.Count(); ++ei) {
        const ON_BrepEdge& e = b.m_E[ei];
        if (e.m_edge_index < 0 || e.m_vi[0] == e.m_vi[1] || rep(e.m_vi[0]) != rep(e.m_vi[1])) continue;
        const ON_Interval d = e.Domain();
        ON_3dPoint P0, P1, Pm;
        if (!e.EvPoint(d[0], P0) || !e.EvPoint(d[1], P1) || !e.EvPoint(d.Mid(), Pm) || !(P0.DistanceTo(P1) <= tol) ||
            !(P0.DistanceTo(Pm) > 2.0 * tol))
            return false;
    }
    for (int vi = 0; vi < nv; ++vi) {
        const int r = rep(vi);
        if (r == vi) continue;
        ON_BrepVertex& into = b.m_V[r];
        const ON_BrepVertex& v = b.m_V[vi];
        into.m_tolerance =
            std::max({into.m_tolerance, 0.0, std::max(v.m_tolerance, 0.0) + v.point.DistanceTo(into.point)});
    }
    for (const EdgeMatch& m : matches) {
        ON_BrepEdge& k = b.m_E[m.keep];
        ON_BrepEdge& d = b.m_E[m.drop];
        const int ti = d.m_ti[0];
        ON_BrepTrim& t = b.m_T[ti];
        t.m_ei = m.keep;
        t.m_bRev3d = t.m_bRev3d != !m.same;
        const bool seam = t.Face() == b.m_T[k.m_ti[0]].Face();
        t.m_type = seam ? ON_BrepTrim::seam : ON_BrepTrim::mated;
        b.m_T[k.m_ti[0]].m_type = t.m_type;
        k.m_ti.Append(ti);
        k.m_tolerance = std::max({k.m_tolerance, d.m_tolerance, m.gap});
        d.m_ti.Empty();
        b.DeleteEdge(d, false);
    }
    // Every edge and trim on its group's vertex; the vertices' edge lists anew.
    for (int vi = 0; vi < nv; ++vi) b.m_V[vi].m_ei.Empty();
    for (int ei = 0; ei < b.m_E.Count(); ++ei) {
        ON_BrepEdge& e = b.m_E[ei];
        if (e.m_edge_index < 0) continue;
        for (int end = 0; end < 2; ++end) {
            e.m_vi[end] = rep(e.m_vi[end]);
            b.m_V[e.m_vi[end]].m_ei.Append(ei);
        }
    }
    for (int ti = 0; ti < b.m_T.Count(); ++ti) {
        ON_BrepTrim& t = b.m_T[ti];
        if (t.m_trim_index < 0) continue;
        if (t.m_ei >= 0) {
            const ON_BrepEdge& e = b.m_E[t.m_ei];
            t.m_vi[0] = e.m_vi[t.m_bRev3d ? 1 : 0];
            t.m_vi[1] = e.m_vi[t.m_bRev3d ? 0 : 1];
        } else {
            t.m_vi[0] = rep(t.m_vi[0]);
            t.m_vi[1] = rep(t.m_vi[1]);
        }
    }
    for (int vi = 0; vi < nv; ++vi)
        if (rep(vi) != vi) b.m_V[vi].m_vertex_index = -1;
    return true;
}

// The brep renumbered as the conversion from OpenCASCADE numbers a sewn shell (its
// callers and stored models know that order): faces as they are, each with a surface
// of its own; loops face by face; trims loop by loop, each with a 2-D curve of its
// own; edges where a trim first meets them, each with a 3-D curve of its own;
// vertices where an edge (start, then end) or a singular trim first meets them. The
// curves and surfaces move out of `b`.
std::unique_ptr<ON_Brep> InSewnOrder(ON_Brep& b)
{
    ON_Brep r;
    std::vector<int> newVertex(static_cast<std::size_t>(b.m_V.Count()), -1);
    std::vector<int> newEdge(static_cast<std::size_t>(b.m_E.Count()), -1);
    auto vertex = [&](int vi) {
        int& nv = newVertex[static_cast<std::size_t>(vi)];
        if (nv < 0) {
            nv = r.m_V.Count();
            ON_BrepVertex v = b.m_V[vi];
            v.m_vertex_index = nv;
            v.m_ei.Empty();
            r.m_V.Append(v);
        }
        return nv;
    };
    // A curve or surface another component already took is copied.
    auto take = [](ON_Curve*& slot, const ON_Curve* viewed, ON_CurveArray& to) {
        to.Append(slot ? slot : viewed->DuplicateCurve());
        slot = nullptr;
        return to.Count() - 1;
    };
    for (int fi = 0; fi < b.m_F.Count(); ++fi) {
        ON_BrepFace f = b.m_F[fi];
        ON_Surface*& s = b.m_S[f.m_si];
        r.m_S.Append(s ? s : b.m_F[fi].ProxySurface()->DuplicateSurface());
        s = nullptr;
        f.m_si = r.m_S.Count() - 1;
        f.m_li.Empty();
        for (int k = 0; k < b.m_F[fi].m_li.Count(); ++k) {
            ON_BrepLoop l = b.m_L[b.m_F[fi].m_li[k]];
            l.m_loop_index = r.m_L.Count();
            l.m_fi = fi;
            l.m_ti.Empty();
            for (int j = 0; j < b.m_L[b.m_F[fi].m_li[k]].m_ti.Count(); ++j) {
                ON_BrepTrim t = b.m_T[b.m_L[b.m_F[fi].m_li[k]].m_ti[j]];
                t.m_trim_index = r.m_T.Count();
                t.m_li = l.m_loop_index;
                t.m_c2i = take(b.m_C2[t.m_c2i], b.m_T[b.m_L[b.m_F[fi].m_li[k]].m_ti[j]].ProxyCurve(), r.m_C2);
                if (t.m_ei >= 0) {
                    int& ne = newEdge[static_cast<std::size_t>(t.m_ei)];
                    if (ne < 0) {
                        ON_BrepEdge e = b.m_E[t.m_ei];
                        ne = r.m_E.Count();
                        e.m_edge_index = ne;
                        e.m_ti.Empty();
                        e.m_vi[0] = vertex(e.m_vi[0]);
                        e.m_vi[1] = vertex(e.m_vi[1]);
                        e.m_c3i = take(b.m_C3[e.m_c3i], b.m_E[t.m_ei].ProxyCurve(), r.m_C3);
                        r.m_E.Append(e);
                    }
                    t.m_ei = ne;
                    t.m_vi[0] = r.m_E[ne].m_vi[t.m_bRev3d ? 1 : 0];
                    t.m_vi[1] = r.m_E[ne].m_vi[t.m_bRev3d ? 0 : 1];
                    r.m_E[ne].m_ti.Append(t.m_trim_index);
                } else {
                    t.m_vi[0] = t.m_vi[1] = vertex(t.m_vi[0]);
                }
                l.m_ti.Append(t.m_trim_index);
                r.m_T.Append(t);
            }
            f.m_li.Append(l.m_loop_index);
            r.m_L.Append(l);
        }
        r.m_F.Append(f);
    }
    for (int ei = 0; ei < r.m_E.Count(); ++ei)
        for (int end = 0; end < 2; ++end) r.m_V[r.m_E[ei].m_vi[end]].m_ei.Append(ei);
    return std::make_unique<ON_Brep>(r);
}

// Whether naked edge ei is tiny: its ends within 2 tol of each other and every
// sample of it within 2 tol of both (not a ring closing on itself).
bool IsTinyNakedEdge(const ON_Brep& b, int ei, double tol)
{
    const ON_BrepEdge& e = b.m_E[ei];
    if (e.m_edge_index < 0 || e.m_ti.Count() != 1) return false;
    ON_3dPoint P0, P1;
    const ON_Interval d = e.Domain();
    if (!e.EvPoint(d[0], P0) || !e.EvPoint(d[1], P1) || !(P0.DistanceTo(P1) <= 2.0 * tol)) return false;
    for (double x : CurveSampleParameters(e, 4, 16)) {
        ON_3dPoint P;
        if (!e.EvPoint(x, P) || !(P.DistanceTo(P0) <= 2.0 * tol) || !(P.DistanceTo(P1) <= 2.0 * tol)) return false;
    }
    return true;
}

// The largest distance of a's samples from edge c (each sample's closest point).
double SampledGap(const ON_BrepEdge& a, const ON_BrepEdge& c)
{
    double gap = 0.0;
    for (double x : CurveSampleParameters(a, 8, 32)) {
        ON_3dPoint P, Q;
        double t = 0.0;
        if (!a.EvPoint(x, P) || !c.GetClosestPoint(P, &t) || !c.EvPoint(t, Q)) return 1e300;
        gap = std::max(gap, P.DistanceTo(Q));
    }
    return gap;
}

}  // namespace

// The breps to join as one, every curve in NURBS form and every naked closed
// edge split where other naked edges end on it; null where a curve has no
// NURBS form.
static std::unique_ptr<ON_Brep> InputsForJoin(const std::vector<const ON_Brep*>& breps, double tol)
{
    auto b = std::make_unique<ON_Brep>();
    for (const ON_Brep* in : breps) b->Append(*in);
    if (!ToNurbsForms(*b)) return nullptr;
    for (int ei = 0, n = b->m_E.Count(); ei < n; ++ei)
        if (b->m_E[ei].m_edge_index >= 0) SplitClosedEdgeAtEnds(*b, ei, tol);
    return b;
}

// The rest of a join once `matches` holds the pairs already decided (their
// edges marked in `paired`, or none where it is empty): every other edge
// boxed and matched, the faces oriented, the pairs merged, the result
// compacted into sewn order and checked.
static EdgeJoin MatchTheRestAndMerge(std::unique_ptr<ON_Brep> b, const std::vector<bool>& paired,
                                     std::vector<EdgeMatch>& matches, double tol, std::unique_ptr<ON_Brep>& out)
{
    std::vector<JoinEdge> edges;
    edges.reserve(static_cast<std::size_t>(b->m_E.Count()));
    for (int ei = 0; ei < b->m_E.Count(); ++ei) {
        const ON_BrepEdge& e = b->m_E[ei];
        if (e.m_edge_index < 0 || e.m_ti.Count() == 0) continue;
        if (!paired.empty() && paired[static_cast<std::size_t>(ei)]) continue;
        const ON_BrepFace* f = b->m_T[e.m_ti[0]].Face();
        const ON_NurbsCurve* c = ON_NurbsCurve::Cast(e.EdgeCurveOf());
        if (!f || !c) return EdgeJoin::kUndecided;
        JoinEdge j;
        j.edge = ei;
        j.face = f->m_face_index;
        j.naked = e.m_ti.Count() == 1;
        for (int i = 0; i < c->CVCount(); ++i) {
            ON_3dPoint P;
            if (!c->GetCV(i, P)) return EdgeJoin::kUndecided;
            j.box.Set(P, true);
        }
        j.box.m_min = j.box.m_min - ON_3dVector(tol, tol, tol);
        j.box.m_max = j.box.m_max + ON_3dVector(tol, tol, tol);
        edges.push_back(std::move(j));
    }
    if (!MatchNakedEdges(*b, edges, tol, matches) || !OrientFaces(*b, matches) || !MergeMatches(*b, matches, tol))
        return EdgeJoin::kUndecided;
    b->Compact();
    std::unique_ptr<ON_Brep> r = InSewnOrder(*b);
    r->SetTolerancesBoxesAndFlags(true, false, false);
    if (!r->IsValid()) return EdgeJoin::kUndecided;
    out = std::move(r);
    return EdgeJoin::kJoined;
}

EdgeJoin JoinMatchingEdges(const std::vector<const ON_Brep*>& breps, double tol, std::unique_ptr<ON_Brep>& out)
{
    std::unique_ptr<ON_Brep> b = InputsForJoin(breps, tol);
    if (!b) return EdgeJoin::kUndecided;
    std::vector<EdgeMatch> matches;
    return MatchTheRestAndMerge(std::move(b), {}, matches, tol, out);
}

}  // namespace border
}  // namespace zh

namespace zh {
namespace border {

EdgeJoin JoinAlongTinyEdges(const std::vector<const ON_Brep*>& breps, double tol, std::unique_ptr<ON_Brep>& out)
{
    std::unique_ptr<ON_Brep> b = InputsForJoin(breps, tol);
    if (!b) return EdgeJoin::kUndecided;
    auto faceOf = [&](int ei) {
        const ON_BrepTrim& t = b->m_T[b->m_E[ei].m_ti[0]];
        return t.m_li >= 0 ? t.Face() : nullptr;
    };
    std::vector<int> tiny;
    for (int ei = 0; ei < b->m_E.Count(); ++ei)
        if (IsTinyNakedEdge(*b, ei, tol)) tiny.push_back(ei);
    if (tiny.empty()) return EdgeJoin::kUndecided;
    // Where the tiny edges' ends lie on other faces' naked edges away from
    // those edges' ends: the cuts each such edge takes.
    std::vector<std::vector<double>> cuts(static_cast<std::size_t>(b->m_E.Count()));
    for (int ti : tiny) {
        const ON_BrepEdge& t = b->m_E[ti];
        const ON_BrepFace* tf = faceOf(ti);
        for (int end = 0; end < 2; ++end) {
            // An end of another edge within tol of P but nearer the tiny edge's
            // other end is that end's, not P's.
            const ON_3dPoint P = b->m_V[t.m_vi[end]].point, other = b->m_V[t.m_vi[1 - end]].point;
            auto endsAt = [&](const ON_3dPoint& X) {
                return X.DistanceTo(P) <= tol && X.DistanceTo(P) <= X.DistanceTo(other);
            };
            for (int ei = 0; ei < b->m_E.Count(); ++ei) {
                const ON_BrepEdge& e = b->m_E[ei];
                if (e.m_edge_index < 0 || e.m_ti.Count() != 1 || faceOf(ei) == tf || IsTinyNakedEdge(*b, ei, tol))
                    continue;
                const ON_Interval d = e.Domain();
                ON_3dPoint E0, E1, Q;
                double at = 0.0;
                if (!e.EvPoint(d[0], E0) || !e.EvPoint(d[1], E1) || endsAt(E0) || endsAt(E1))
                    continue;
                ON_BoundingBox box = e.BoundingBox();
                box.m_min = box.m_min - ON_3dVector(tol, tol, tol);
                box.m_max = box.m_max + ON_3dVector(tol, tol, tol);
                // The foot must lie inside the edge: one at (or by) an end is P
                // beyond that end.
                if (!box.IsPointIn(P) || !e.GetClosestPoint(P, &at) || !e.EvPoint(at, Q) || !(Q.DistanceTo(P) <= tol) ||
                    !(Q.DistanceTo(E0) > 0.01 * tol && Q.DistanceTo(E1) > 0.01 * tol))
                    continue;
                std::vector<double>& c = cuts[static_cast<std::size_t>(ei)];
                bool known = false;
                for (double x : c) known = known || e.PointAt(x).DistanceTo(Q) <= tol;
                if (!known) c.push_back(at);
            }
        }
    }
    for (int ei = 0, n = b->m_E.Count(); ei < n; ++ei) {
        std::vector<double>& c = cuts[static_cast<std::size_t>(ei)];
        if (c.empty()) continue;
        std::sort(c.begin(), c.end());
        if (!SplitNakedEdgeAt(*b, ei, c, tol)) return EdgeJoin::kUndecided;
    }
    // Each tiny edge with the one tiny naked edge of another face meeting it end
    // to end; the pairing of ends is the nearer one, since both ends of each lie
    // within the tolerance of each other.
    tiny.clear();
    for (int ei = 0; ei < b->m_E.Count(); ++ei)
        if (IsTinyNakedEdge(*b, ei, tol)) tiny.push_back(ei);
    std::vector<EdgeMatch> matches;
    std::vector<bool> paired(static_cast<std::size_t>(b->m_E.Count()), false);
    for (std::size_t i = 0; i < tiny.size(); ++i) {
        const int ai = tiny[i];
        if (paired[static_cast<std::size_t>(ai)]) continue;
        const ON_BrepEdge& a = b->m_E[ai];
        const ON_3dPoint a0 = b->m_V[a.m_vi[0]].point, a1 = b->m_V[a.m_vi[1]].point;
        int partner = -1;
        bool same = true;
        for (std::size_t j = 0; j < tiny.size(); ++j) {
            const int ci = tiny[j];
            if (ci == ai || faceOf(ci) == faceOf(ai)) continue;
            const ON_BrepEdge& c = b->m_E[ci];
            const ON_3dPoint c0 = b->m_V[c.m_vi[0]].point, c1 = b->m_V[c.m_vi[1]].point;
            const double along = std::max(a0.DistanceTo(c0), a1.DistanceTo(c1));
            const double against = std::max(a0.DistanceTo(c1), a1.DistanceTo(c0));
            if (!(std::min(along, against) <= tol)) continue;
            if (partner >= 0 || paired[static_cast<std::size_t>(ci)]) return EdgeJoin::kUndecided;
            partner = ci;
            same = along <= against;
        }
        if (partner < 0) continue;  // left to the matching below, which refuses it
        const ON_BrepEdge& c = b->m_E[partner];
        const double gap = std::max(SampledGap(a, c), SampledGap(c, a));
        if (!(gap <= tol)) return EdgeJoin::kUndecided;
        paired[static_cast<std::size_t>(ai)] = paired[static_cast<std::size_t>(partner)] = true;
        matches.push_back({std::min(ai, partner), std::max(ai, partner), same, gap});
    }
    if (matches.empty()) return EdgeJoin::kUndecided;
    return MatchTheRestAndMerge(std::move(b), paired, matches, tol, out);
}

}  // namespace border
}  // namespace zh
