#include "platform/host/algorithms/src/zh_border_join.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/zh_brep_util.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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

    // False where the edge cannot be evaluated.
    bool Sample(const ON_Brep& b) const
    {
        if (!points.empty()) return true;
        const ON_BrepEdge& e = b.m_E[edge];
        for (double t : CurveSampleParameters(e, 4, 16)) {
            ON_3dPoint P;
            if (!e.EvPoint(t, P)) return false;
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
double FootFrom(const ON_Curve& c, const ON_Interval& d, const ON_3dPoint& P, double& t)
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
// largest, the largest between its neighbours (a golden-section search), since the
// curves part most between samples in general. Local largest values below half the
// largest sampled one are left: between samples a smooth gap grows by far less.
// Twenty steps leave a bracket of 1e-4 of the neighbours' span, where the gap, flat
// at its top, is off by a far smaller part. Stops early once it exceeds `limit`.
double MarchedGap(const JoinEdge& a, const ON_BrepEdge& ea, const ON_BrepEdge& b, bool same, double limit)
{
    const ON_Interval d = b.Domain();
    double t = same ? d[0] : d[1];
    const std::size_t n = a.points.size();
    std::vector<double> gaps(n), feet(n);
    double worst = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        gaps[k] = FootFrom(b, d, a.points[k], t);
        feet[k] = t;
        worst = std::max(worst, gaps[k]);
        if (!(worst <= limit)) return worst;
    }
    auto gapAt = [&](double s, double& foot) {
        ON_3dPoint P;
        if (!ea.EvPoint(s, P)) return 1e300;
        return FootFrom(b, d, P, foot);
    };
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    const double sampled = worst;
    for (std::size_t k = 0; k < n; ++k) {
        if ((k > 0 && gaps[k - 1] > gaps[k]) || (k + 1 < n && gaps[k + 1] > gaps[k]) || gaps[k] < 0.5 * sampled)
            continue;
        double lo = a.params[k > 0 ? k - 1 : k], hi = a.params[k + 1 < n ? k + 1 : k];
        double foot = feet[k];
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        double f1 = gapAt(x1, foot), f2 = gapAt(x2, foot);
        for (int it = 0; it < 20; ++it) {
            if (f1 > f2) {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - g * (hi - lo);
                f1 = gapAt(x1, foot);
            } else {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + g * (hi - lo);
                f2 = gapAt(x2, foot);
            }
        }
        worst = std::max({worst, f1, f2});
        if (!(worst <= limit)) return worst;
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

// Whether a sample of a, away from its ends, lies within tol of edge b: the edges
// overlap along a stretch without meeting end to end, which only sewing's cutting
// decides.
bool RunsAlong(const JoinEdge& a, const ON_BrepEdge& b, const ON_BoundingBox& bBox, double tol)
{
    for (std::size_t k = 1; k + 1 < a.points.size(); ++k) {
        const ON_3dPoint& P = a.points[k];
        if (!bBox.IsPointIn(P)) continue;
        double t = 0.0;
        ON_3dPoint Q;
        if (!b.GetClosestPoint(P, &t) || !b.EvPoint(t, Q) || Q.DistanceTo(P) <= tol) return true;
    }
    return false;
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

// The matching pairs of naked edges; false when sewing must decide: an edge near two
// others, edges whose ends meet but whose curves part, edges running along each other
// without meeting end to end, closed or tiny edges near another, a face's edge near
// another edge of the same face, a naked edge near an edge that already has two
// faces (sewing refuses a third). Pairs are looked at where their boxes meet (a sweep
// along x).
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
            const bool same = a0.DistanceTo(c0) <= tol && a1.DistanceTo(c1) <= tol;
            const bool opposite = a0.DistanceTo(c1) <= tol && a1.DistanceTo(c0) <= tol;
            const bool shortA = a0.DistanceTo(a1) <= 2.0 * tol, shortC = c0.DistanceTo(c1) <= 2.0 * tol;
            if (same || opposite) {
                if (!a.naked || !c.naked || shortA || shortC || a.face == c.face || partner[i] >= 0 ||
                    partner[j] >= 0)
                    return false;
                const double gap = OverOneCurve(ea, ec, same)
                                       ? 0.0
                                       : std::max(MarchedGap(a, ea, ec, same, tol), MarchedGap(c, ec, ea, same, tol));
                if (!(gap <= tol)) return false;
                partner[i] = static_cast<int>(j);
                partner[j] = static_cast<int>(i);
                out.push_back({std::min(a.edge, c.edge), std::max(a.edge, c.edge), same, gap});
            } else if (RunsAlong(a, ec, c.box, tol) || RunsAlong(c, ea, a.box, tol) || (shortA && shortC)) {
                // Along each other without meeting end to end; or two closed or
                // tiny edges whose ends say nothing about where they run.
                return false;
            }
        }
    return true;
}

// Merges the vertices each match pairs (the lowest index stands for its group, its
// tolerance grown to hold the others), then gives each match's trim to the kept edge.
// False when merging would close an edge that was open.
bool MergeMatches(ON_Brep& b, const std::vector<EdgeMatch>& matches)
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
        if (e.m_edge_index >= 0 && e.m_vi[0] != e.m_vi[1] && rep(e.m_vi[0]) == rep(e.m_vi[1])) return false;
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
        t.m_type = ON_BrepTrim::mated;
        b.m_T[k.m_ti[0]].m_type = ON_BrepTrim::mated;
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

}  // namespace

EdgeJoin JoinMatchingEdges(const std::vector<const ON_Brep*>& breps, double tol, std::unique_ptr<ON_Brep>& out)
{
    auto b = std::make_unique<ON_Brep>();
    for (const ON_Brep* in : breps) b->Append(*in);
    if (!ToNurbsForms(*b)) return EdgeJoin::kUndecided;
    std::vector<JoinEdge> edges;
    for (int ei = 0; ei < b->m_E.Count(); ++ei) {
        const ON_BrepEdge& e = b->m_E[ei];
        if (e.m_edge_index < 0 || e.m_ti.Count() == 0) continue;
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
    std::vector<EdgeMatch> matches;
    if (!MatchNakedEdges(*b, edges, tol, matches) || !OrientFaces(*b, matches) || !MergeMatches(*b, matches))
        return EdgeJoin::kUndecided;
    b->Compact();
    std::unique_ptr<ON_Brep> r = InSewnOrder(*b);
    r->SetTolerancesBoxesAndFlags(true, false, false);
    if (!r->IsValid()) return EdgeJoin::kUndecided;
    out = std::move(r);
    return EdgeJoin::kJoined;
}

}  // namespace border
}  // namespace zh
