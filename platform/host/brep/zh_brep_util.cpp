// Stands in for the host SDK: implementation of zh_brep_util.h.
#include "platform/host/brep/zh_brep_util.h"

#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace zh {

std::vector<double> CurveSampleParameters(const ON_Curve& c, int per_span, int min_total)
{
    std::vector<double> out;
    const ON_Interval d = c.Domain();
    if (!d.IsIncreasing()) return out;
    std::vector<double> knots;
    const int n = c.SpanCount();
    if (n > 0) {
        knots.resize(static_cast<size_t>(n + 1));
        if (!c.GetSpanVector(knots.data())) knots.clear();
    }
    if (knots.size() < 2) knots = {d[0], d[1]};
    const int spans = static_cast<int>(knots.size()) - 1;
    if (per_span < 1) per_span = 1;
    if (min_total > 0 && spans * per_span < min_total) per_span = (min_total + spans - 1) / spans;
    out.reserve(static_cast<size_t>(spans * per_span + 1));
    for (int i = 0; i < spans; ++i) {
        const double a = knots[static_cast<size_t>(i)], b = knots[static_cast<size_t>(i + 1)];
        if (!(b > a)) continue;
        for (int j = 0; j < per_span; ++j) out.push_back(a + (b - a) * j / per_span);
    }
    out.push_back(d[1]);
    if (out.front() != d[0]) out.front() = d[0];
    return out;
}

ON_BoundingBox TrimBox(const ON_Curve* c, const ON_BrepTrim& trim)
{
    ON_BoundingBox box;
    if (!c) return box;
    const ON_Curve* src = c;
    if (trim.ProxyCurve() == c && trim.ProxyCurveDomain() != c->Domain()) src = &trim;
    double mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
    if (src != c || !c->GetBBox(mn, mx, false)) {
        // Sampled box, for views of part of a curve.
        const std::vector<double> ts = CurveSampleParameters(*src, 32);
        for (double t : ts) {
            ON_3dPoint p;
            if (src->EvPoint(t, p)) box.Set(ON_3dPoint(p.x, p.y, 0.0), true);
        }
        return box;
    }
    box.m_min = ON_3dPoint(mn[0], mn[1], 0.0);
    box.m_max = ON_3dPoint(mx[0], mx[1], 0.0);
    return box;
}

ON_BrepTrim::ISO TrimIsoFlag(const ON_Brep& brep, const ON_BrepTrim& trim)
{
    const ON_Curve* c = brep.m_C2[trim.m_c2i];
    const ON_BrepLoop* loop = brep.m_L.At(trim.m_li);
    const ON_BrepFace* face = loop ? brep.m_F.At(loop->m_fi) : nullptr;
    const ON_Surface* s = face ? brep.m_S[face->m_si] : nullptr;
    if (!c || !s) return ON_BrepTrim::not_iso;
    const ON_Interval dom[2] = {s->Domain(0), s->Domain(1)};
    const std::vector<double> ts = CurveSampleParameters(*c, 16, 32);
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (double t : ts) {
        ON_3dPoint p;
        if (!c->EvPoint(t, p)) return ON_BrepTrim::not_iso;
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    for (int k = 0; k < 2; ++k) {
        const double tol = 1e-12 * (1.0 + std::fabs(dom[k][0]) + std::fabs(dom[k][1]) + dom[k].Length() * 1e3);
        if (hi[k] - lo[k] > tol) continue;
        const double x = 0.5 * (lo[k] + hi[k]);
        const double side_tol = 1e-9 * (1.0 + dom[k].Length());
        if (std::fabs(x - dom[k][0]) <= side_tol) return k == 0 ? ON_BrepTrim::W_iso : ON_BrepTrim::S_iso;
        if (std::fabs(x - dom[k][1]) <= side_tol) return k == 0 ? ON_BrepTrim::E_iso : ON_BrepTrim::N_iso;
        return k == 0 ? ON_BrepTrim::x_iso : ON_BrepTrim::y_iso;
    }
    return ON_BrepTrim::not_iso;
}

namespace {

// Gauss-Legendre nodes and weights on [-1, 1] for n points (Newton on the Legendre
// polynomial from the usual cosine guesses).
void GaussLegendre(int n, std::vector<double>& x, std::vector<double>& w)
{
    x.assign(static_cast<size_t>(n), 0.0);
    w.assign(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        double z = std::cos(M_PI * (i + 0.75) / (n + 0.5)), dp = 1.0;
        for (int it = 0; it < 100; ++it) {
            double p0 = 1.0, p1 = 0.0;
            for (int k = 1; k <= n; ++k) {
                const double p2 = p1;
                p1 = p0;
                p0 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p2) / k;
            }
            dp = n * (z * p0 - p1) / (z * z - 1.0);
            const double dz = p0 / dp;
            z -= dz;
            if (std::fabs(dz) < 1e-15) break;
        }
        x[static_cast<size_t>(i)] = z;
        w[static_cast<size_t>(i)] = 2.0 / ((1.0 - z * z) * dp * dp);
    }
}

// Whether the curve (or the curve a proxy views) is a polynomial of its degree on each
// span: a non-rational NURBS curve, a line or a polyline.
bool PolynomialSpans(const ON_Curve& c)
{
    const ON_Curve* real = &c;
    if (const auto* proxy = dynamic_cast<const ON_CurveProxy*>(&c)) real = proxy->ProxyCurve();
    if (!real) return false;
    if (const ON_NurbsCurve* n = ON_NurbsCurve::Cast(real)) return !n->IsRational();
    return real->Degree() == 1;
}

}  // namespace

double LoopSignedArea(const ON_Brep& brep, const ON_BrepLoop& loop)
{
    // Green's theorem, 1/2 of the integral of (u dv - v du) over the trims, span by
    // span by Gauss-Legendre: degree-many points integrate a polynomial span exactly
    // (the integrand has degree 2p - 1); rational spans get four more. The trims of a
    // loop meet end to end, so the sum is the loop's area up to the joint gaps.
    // The rules for 1..24 points, built once (a function-local static is initialised
    // once, also when several threads call first).
    struct Rules {
        std::vector<double> x[25], w[25];
        Rules() { for (int n = 1; n <= 24; ++n) GaussLegendre(n, x[n], w[n]); }
    };
    static const Rules rules;
    double area = 0.0;
    std::vector<double> knots;
    for (int k = 0; k < loop.m_ti.Count(); ++k) {
        const ON_BrepTrim* t = brep.m_T.At(loop.m_ti[k]);
        if (!t || !t->ProxyCurve()) continue;
        const int n = std::max(1, std::min(24, t->Degree() + (PolynomialSpans(*t) ? 0 : 4)));
        const std::vector<double>& xs = rules.x[n];
        const std::vector<double>& ws = rules.w[n];
        const int spans = t->SpanCount();
        knots.resize(static_cast<size_t>(std::max(spans, 1) + 1));
        if (spans < 1 || !t->GetSpanVector(knots.data())) {
            knots.assign({t->Domain()[0], t->Domain()[1]});
        }
        for (size_t s = 0; s + 1 < knots.size(); ++s) {
            const double a = knots[s], b = knots[s + 1];
            if (!(b > a)) continue;
            const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
            for (int i = 0; i < n; ++i) {
                ON_3dPoint p;
                ON_3dVector d;
                if (!t->Ev1Der(mid + half * xs[static_cast<size_t>(i)], p, d)) continue;
                area += ws[static_cast<size_t>(i)] * half * (p.x * d.y - p.y * d.x);
            }
        }
    }
    return 0.5 * area;
}

double EdgeDeviation(const ON_Brep& brep, const ON_BrepEdge& edge)
{
    double worst = 0.0;
    if (!edge.ProxyCurve()) return 0.0;
    for (int k = 0; k < edge.m_ti.Count(); ++k) {
        const ON_BrepTrim* t = brep.m_T.At(edge.m_ti[k]);
        const ON_Surface* s = t ? t->SurfaceOf() : nullptr;
        if (!t || !s || !t->ProxyCurve()) continue;
        const std::vector<double> ts = CurveSampleParameters(*t, 4, 16);
        for (double x : ts) {
            ON_3dPoint uv, P;
            if (!t->EvPoint(x, uv) || !s->EvPoint(uv.x, uv.y, P)) continue;
            double e = 0.0;
            if (!edge.GetClosestPoint(P, &e)) continue;
            worst = std::max(worst, P.DistanceTo(edge.PointAt(e)));
        }
    }
    return worst;
}

double VertexDeviation(const ON_Brep& brep, const ON_BrepVertex& vertex)
{
    double worst = 0.0;
    const int vi = vertex.m_vertex_index;
    for (int k = 0; k < vertex.m_ei.Count(); ++k) {
        const ON_BrepEdge* e = brep.m_E.At(vertex.m_ei[k]);
        if (!e || !e->ProxyCurve()) continue;
        for (int end = 0; end < 2; ++end)
            if (e->m_vi[end] == vi) {
                const ON_3dPoint P = end == 0 ? e->PointAtStart() : e->PointAtEnd();
                if (P.IsValid()) worst = std::max(worst, P.DistanceTo(vertex.point));
            }
    }
    for (int i = 0; i < brep.m_T.Count(); ++i) {
        const ON_BrepTrim& t = brep.m_T[i];
        if (t.m_trim_index < 0 || !t.ProxyCurve()) continue;
        const ON_Surface* s = t.SurfaceOf();
        if (!s) continue;
        for (int end = 0; end < 2; ++end)
            if (t.m_vi[end] == vi) {
                const ON_3dPoint uv = end == 0 ? t.PointAtStart() : t.PointAtEnd();
                ON_3dPoint P;
                if (s->EvPoint(uv.x, uv.y, P)) worst = std::max(worst, P.DistanceTo(vertex.point));
            }
    }
    return worst;
}

bool TransformCurveSlot(ON_Curve*& slot, const ON_Xform& xf)
{
    if (!slot) return false;
    {
        std::unique_ptr<ON_Curve> trial(slot->Duplicate());
        if (trial && trial->Transform(xf)) {
            delete slot;
            slot = trial.release();
            return true;
        }
    }
    std::unique_ptr<ON_NurbsCurve> n(new ON_NurbsCurve());
    if (slot->GetNurbForm(*n) <= 0) return false;
    const ON_Interval d = slot->Domain();
    if (n->Domain() != d && !n->SetDomain(d[0], d[1])) return false;
    if (!n->Transform(xf)) return false;
    delete slot;
    slot = n.release();
    return true;
}

bool TransformSurfaceSlot(ON_Surface*& slot, const ON_Xform& xf)
{
    if (!slot) return false;
    {
        std::unique_ptr<ON_Surface> trial(slot->Duplicate());
        if (trial && trial->Transform(xf)) {
            delete slot;
            slot = trial.release();
            return true;
        }
    }
    std::unique_ptr<ON_NurbsSurface> n(new ON_NurbsSurface());
    if (slot->GetNurbForm(*n) <= 0) return false;
    for (int dir = 0; dir < 2; ++dir) {
        const ON_Interval d = slot->Domain(dir);
        if (n->Domain(dir) != d && !n->SetDomain(dir, d[0], d[1])) return false;
    }
    if (!n->Transform(xf)) return false;
    delete slot;
    slot = n.release();
    return true;
}

void RepointCurveProxy(ON_CurveProxy& proxy, const ON_Curve* c)
{
    const ON_Interval dom = proxy.Domain(), real = proxy.ProxyCurveDomain();
    const bool rev = proxy.ProxyCurveIsReversed();
    if (!c) {
        proxy.SetProxyCurve(nullptr);
        return;
    }
    if (!proxy.SetProxyCurve(c, real)) proxy.SetProxyCurve(c);
    if (rev) proxy.Reverse();
    if (dom.IsIncreasing()) proxy.SetDomain(dom[0], dom[1]);
}

bool TransformFaceTrims(ON_Brep& brep, ON_BrepFace& face, const ON_Xform& xf)
{
    std::vector<ON_BrepTrim*> trims;
    for (int i = 0; i < face.m_li.Count(); ++i) {
        const ON_BrepLoop* l = brep.m_L.At(face.m_li[i]);
        if (!l) continue;
        for (int k = 0; k < l->m_ti.Count(); ++k) {
            ON_BrepTrim* t = brep.m_T.At(l->m_ti[k]);
            if (t && t->m_trim_index >= 0) trims.push_back(t);
        }
    }
    // The mapped curves are made first, so that a curve that cannot be mapped leaves
    // everything as it was. The curve's parameters are unchanged by the map (arcs under
    // a non-uniform scale become NURBS curves of the same domain).
    std::set<const ON_BrepTrim*> mine(trims.begin(), trims.end());
    std::map<int, ON_Curve*> mapped;
    for (ON_BrepTrim* t : trims) {
        const ON_Curve* c = brep.m_C2[t->m_c2i];
        if (!c) continue;
        if (mapped.count(t->m_c2i)) continue;
        ON_Curve* copy = c->Duplicate();
        if (!copy || !TransformCurveSlot(copy, xf)) {
            delete copy;
            for (auto& kv : mapped) delete kv.second;
            return false;
        }
        mapped[t->m_c2i] = copy;
    }
    for (auto& kv : mapped) {
        const int old = kv.first;
        bool shared = false;
        for (int i = 0; i < brep.m_T.Count(); ++i)
            if (brep.m_T[i].m_trim_index >= 0 && brep.m_T[i].m_c2i == old && !mine.count(&brep.m_T[i]))
                shared = true;
        int c2i = old;
        if (shared) {
            // Other faces' trims keep the curve; this face's trims get the mapped copy.
            c2i = brep.AddTrimCurve(kv.second);
        } else {
            delete brep.m_C2[old];
            brep.m_C2[old] = kv.second;
        }
        for (ON_BrepTrim* u : trims)
            if (u->m_c2i == old) {
                u->m_c2i = c2i;
                RepointCurveProxy(*u, kv.second);
            }
    }
    for (ON_BrepTrim* t : trims) t->m_pbox = TrimBox(brep.m_C2[t->m_c2i], *t);
    for (int i = 0; i < face.m_li.Count(); ++i) {
        ON_BrepLoop* l = brep.m_L.At(face.m_li[i]);
        if (!l) continue;
        l->m_pbox = ON_BoundingBox();
        for (int k = 0; k < l->m_ti.Count(); ++k) {
            const ON_BrepTrim* t = brep.m_T.At(l->m_ti[k]);
            if (t) l->m_pbox.Union(t->m_pbox);
        }
    }
    return true;
}

}  // namespace zh
