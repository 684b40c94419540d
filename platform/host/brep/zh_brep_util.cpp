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

// Returns an empty list when the domain is not increasing, so callers simply loop over nothing.
// Otherwise the list ends exactly at the domain's end.
std::vector<double> CurveSampleParameters(const ON_Curve& c, int per_span, int min_total)
{
    std::vector<double> out;
    const ON_Interval d = c.Domain();
    if (!d.IsIncreasing()) return out;
    std::vector<double> knots;
    const int n = c.SpanCount();
    if (n > 0) {
        knots.resize(static_cast<size_t>(n + 1));
        // A failed span query drops the knots, and the whole domain is then treated as one span.
        if (!c.GetSpanVector(knots.data())) knots.clear();
    }
    if (knots.size() < 2) knots = {d[0], d[1]};
    const int spans = static_cast<int>(knots.size()) - 1;
    if (per_span < 1) per_span = 1;
    // Rounded-up division: 3 spans at 4 each give 12, below a min_total of 32, so per_span becomes
    // (32 + 3 - 1) / 3 = 11 and the curve gets 33 steps.
    if (min_total > 0 && spans * per_span < min_total) per_span = (min_total + spans - 1) / spans;
    out.reserve(static_cast<size_t>(spans * per_span + 1));
    for (int i = 0; i < spans; ++i) {
        const double a = knots[static_cast<size_t>(i)], b = knots[static_cast<size_t>(i + 1)];
        // Skips empty spans, which would repeat a parameter; the negated test skips a NaN knot as
        // well.
        if (!(b > a)) continue;
        // The span's end b is left out because the next span begins with it; the last end is added
        // once after the loop.
        for (int j = 0; j < per_span; ++j) out.push_back(a + (b - a) * j / per_span);
    }
    out.push_back(d[1]);
    if (out.front() != d[0]) out.front() = d[0];
    return out;
}

// Without a curve the result is a default-constructed box. The z of the box is 0 whatever the
// curve holds.
ON_BoundingBox TrimBox(const ON_Curve* c, const ON_BrepTrim& trim)
{
    ON_BoundingBox box;
    if (!c) return box;
    const ON_Curve* src = c;
    // A trim that views only part of c is evaluated itself, since c's own box would also cover the
    // part outside the trim.
    if (trim.ProxyCurve() == c && trim.ProxyCurveDomain() != c->Domain()) src = &trim;
    double mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
    // GetBBox is asked only for the whole curve; if it fails there, the sampling below serves as
    // the fallback.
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

// The flag comes from how far the sampled curve spreads in u and in v: a spread within tolerance
// means that coordinate is constant, and its value then tells a domain side from an interior iso
// line. A missing curve, loop, face or surface gives not_iso.
ON_BrepTrim::ISO TrimIsoFlag(const ON_Brep& brep, const ON_BrepTrim& trim)
{
    // m_c2i is used as a direct index and must be valid here, while the loop and face are looked
    // up with At and tested for null.
    const ON_Curve* c = brep.m_C2[trim.m_c2i];
    const ON_BrepLoop* loop = brep.m_L.At(trim.m_li);
    const ON_BrepFace* face = loop ? brep.m_F.At(loop->m_fi) : nullptr;
    const ON_Surface* s = face ? brep.m_S[face->m_si] : nullptr;
    if (!c || !s) return ON_BrepTrim::not_iso;
    const ON_Interval dom[2] = {s->Domain(0), s->Domain(1)};
    const std::vector<double> ts = CurveSampleParameters(*c, 16, 32);
    double tol[2];
    // Scales with the size and position of the domain: for [0, 1] it is 1e-12 * (1 + 0 + 1 +
    // 1000), about 1e-9.
    for (int k = 0; k < 2; ++k) tol[k] = 1e-12 * (1.0 + std::fabs(dom[k][0]) + std::fabs(dom[k][1]) + dom[k].Length() * 1e3);
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (double t : ts) {
        ON_3dPoint p;
        if (!c->EvPoint(t, p)) return ON_BrepTrim::not_iso;
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
        // The samples' spread only grows: once it passes the tolerance in
        // both coordinates the trim is along no iso line, whatever the
        // samples still to come (a failing one answers the same).
        if (hi[0] - lo[0] > tol[0] && hi[1] - lo[1] > tol[1]) return ON_BrepTrim::not_iso;
    }
    // u is tested before v, so a trim shrunk to a point, constant in both, is classified by its u
    // value.
    for (int k = 0; k < 2; ++k) {
        if (hi[k] - lo[k] > tol[k]) continue;
        const double x = 0.5 * (lo[k] + hi[k]);
        // Looser than a bare equality with the side. For a u domain of [0, 10] the tolerance is
        // 1.1e-8: a trim at u = 10 is E_iso, one at u = 4 is x_iso.
        const double side_tol = 1e-9 * (1.0 + dom[k].Length());
        if (std::fabs(x - dom[k][0]) <= side_tol) return k == 0 ? ON_BrepTrim::W_iso : ON_BrepTrim::S_iso;
        if (std::fabs(x - dom[k][1]) <= side_tol) return k == 0 ? ON_BrepTrim::E_iso : ON_BrepTrim::N_iso;
        return k == 0 ? ON_BrepTrim::x_iso : ON_BrepTrim::y_iso;
    }
    return ON_BrepTrim::not_iso;
}

// Sums the cross products of successive samples and halves them. For the unit square run
// counter-clockwise the four sides give 0, 1, 1 and 0, so the area is 1; run clockwise it is -1.
double LoopSignedArea(const ON_Brep& brep, const ON_BrepLoop& loop)
{
    double area = 0.0;
    for (int k = 0; k < loop.m_ti.Count(); ++k) {
        const ON_BrepTrim* t = brep.m_T.At(loop.m_ti[k]);
        if (!t || !t->ProxyCurve()) continue;
        // The trim is sampled, not its 2-D curve, so that its direction and its part of the curve
        // count in the sign and the sum.
        const std::vector<double> ts = CurveSampleParameters(*t, 24);
        ON_3dPoint prev;
        // Reset for each trim, so no segment is added between the end of one trim and the start of
        // the next. Within a trim, a failed sample is bridged by the chord between its neighbours.
        bool have = false;
        for (double s : ts) {
            ON_3dPoint p;
            if (!t->EvPoint(s, p)) continue;
            if (have) area += prev.x * p.y - p.x * prev.y;
            prev = p;
            have = true;
        }
    }
    // The polygon closes itself: trim k ends where trim k+1 starts, so the segment sums
    // over the chain equal the shoelace sum of the closed polygon up to the joint gaps.
    return 0.5 * area;
}

// Each trim sample goes from (u, v) to the surface point and then to the closest point of the
// edge. Samples that fail at any stage are left out, so 0 can mean a perfect fit or nothing
// measured.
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
        // Both ends are tested, so a closed edge that starts and ends at this vertex is measured
        // twice.
        for (int end = 0; end < 2; ++end)
            if (e->m_vi[end] == vi) {
                const ON_3dPoint P = end == 0 ? e->PointAtStart() : e->PointAtEnd();
                if (P.IsValid()) worst = std::max(worst, P.DistanceTo(vertex.point));
            }
    }
    // The vertex lists its edges in m_ei but not its trims, so all trims are searched. This also
    // covers trims without an edge.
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

// The map is tried on a duplicate, because a Transform that fails halfway must not damage the
// curve in the slot. On success the old curve is deleted, so proxies that point at it must be
// moved to the new one, as TransformFaceTrims does.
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
    // The NURBS form may come with another domain; restoring the old one keeps the parameters
    // stored in trims and edges meaningful.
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
    // Both directions get the old domain back, since trims address the surface by (u, v) and would
    // otherwise land elsewhere.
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
    // Read before the proxy is changed, because pointing it at another curve resets this state.
    const ON_Interval dom = proxy.Domain(), real = proxy.ProxyCurveDomain();
    const bool rev = proxy.ProxyCurveIsReversed();
    if (!c) {
        proxy.SetProxyCurve(nullptr);
        return;
    }
    // If the new curve does not accept the old real domain, the proxy takes the whole curve.
    if (!proxy.SetProxyCurve(c, real)) proxy.SetProxyCurve(c);
    // Reversing comes before the domain is set, since it turns a domain [a, b] into [-b, -a]: [0,
    // 1] would otherwise end as [-1, 0].
    if (rev) proxy.Reverse();
    if (dom.IsIncreasing()) proxy.SetDomain(dom[0], dom[1]);
}

bool TransformFaceTrims(ON_Brep& brep, ON_BrepFace& face, const ON_Xform& xf)
{
    // These are addresses inside m_T, so nothing below may add trims to the brep while they are in
    // use.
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
        // Several trims of the face can view one curve; it is mapped once, as a second pass would
        // apply xf twice.
        if (mapped.count(t->m_c2i)) continue;
        ON_Curve* copy = c->Duplicate();
        if (!copy || !TransformCurveSlot(copy, xf)) {
            // Up to here the brep is untouched, so dropping the copies made so far is the whole
            // rollback.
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
    // Done after all curves are in place, because TrimBox compares the trim's proxy curve with the
    // curve in the slot.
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
