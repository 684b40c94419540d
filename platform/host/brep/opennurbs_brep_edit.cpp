// Stands in for the host SDK: planar face loops from 3-D curves and edges rebuilt from
// their trims.
#include "platform/host/brep/opennurbs_brep.h"

#include "platform/host/brep/zh_brep_util.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/zh_curve_spans.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

// Largest gap closed when a planar loop is assembled.
constexpr double kJoinTolerance = 0.01;

// Moves one end of the curve onto P (end 0 start, 1 end). Curves whose end cannot be
// moved in place are replaced by their NURBS form. False when neither works.
bool SnapEnd(std::unique_ptr<ON_Curve>& c, int end, const ON_3dPoint& P)
{
    const ON_3dPoint now = end == 0 ? c->PointAtStart() : c->PointAtEnd();
    if (now == P) return true;
    if (auto* line = ON_LineCurve::Cast(c.get())) {
        line->m_line[end] = P;
        return true;
    }
    if (auto* pl = ON_PolylineCurve::Cast(c.get())) {
        if (pl->PointCount() < 2) return false;
        pl->m_pline[end == 0 ? 0 : pl->PointCount() - 1] = P;
        return true;
    }
    ON_NurbsCurve* n = ON_NurbsCurve::Cast(c.get());
    if (!n) {
        std::unique_ptr<ON_NurbsCurve> form(new ON_NurbsCurve());
        if (c->GetNurbForm(*form) <= 0) return false;
        form->SetDomain(c->Domain()[0], c->Domain()[1]);
        c.reset(form.release());
        n = static_cast<ON_NurbsCurve*>(c.get());
    }
    if (!n->ClampEnd(end)) return false;
    const int i = end == 0 ? 0 : n->CVCount() - 1;
    const double w = n->IsRational() ? n->Weight(i) : 1.0;
    if (n->IsRational()) return n->SetCV(i, ON_4dPoint(w * P.x, w * P.y, w * P.z, w));
    return n->SetCV(i, P);
}

// Signed area in (x, y) of the chain of curves, sampled densely: from the
// curves' points at 32 samples a span,
// each point the curve's own (PointAt) or, with `bySpan`, its spans'
// polynomials' (zh::CurveSpans, the same to the rounding); `size`, where
// given, the largest coordinate of the points met (at least 1), `count`
// how many points there were.
double ChainSignedArea(const std::vector<std::unique_ptr<ON_Curve>>& chain, bool bySpan = false,
                       double* size = nullptr, size_t* count = nullptr)
{
    double area = 0.0, largest = 1.0;
    size_t points = 0;
    ON_3dPoint first, prev;
    bool have = false;
    for (const auto& c : chain) {
        const std::unique_ptr<zh::CurveSpans> spans(bySpan ? new zh::CurveSpans(*c) : nullptr);
        for (double t : zh::CurveSampleParameters(*c, 32)) {
            ON_3dPoint p = ON_3dPoint::UnsetPoint;
            if (!spans || !spans->EvPoint(t, p)) p = c->PointAt(t);
            largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
            ++points;
            if (have) area += prev.x * p.y - p.x * prev.y;
            else first = p;
            prev = p;
            have = true;
        }
    }
    if (have) area += prev.x * first.y - first.x * prev.y;
    if (size != nullptr) *size = largest;
    if (count != nullptr) *count = points;
    return 0.5 * area;
}

// The sign of the chain's signed area as ChainSignedArea's exact points
// give it (0 where that area is no finite non-zero number). The points are
// taken span by span first: they part from the curves' own by the rounding
// only, and where that area stands clear of zero by more than a millionth
// of the points' largest coordinate squared per point (points off by as
// much as a ten-millionth of that coordinate could not move it so far),
// its sign is the exact points' sign; else the exact points are taken.
int ChainAreaSign(const std::vector<std::unique_ptr<ON_Curve>>& chain)
{
    double size = 1.0;
    size_t samples = 0;
    const double quick = ChainSignedArea(chain, true, &size, &samples);
    const double slack = 1e-6 * static_cast<double>(samples + 1) * size * size;
    const double area = std::isfinite(quick) && std::fabs(quick) > slack ? quick : ChainSignedArea(chain);
    if (!(std::fabs(area) > 0.0) || !std::isfinite(area)) return 0;
    return area > 0.0 ? 1 : -1;
}

}  // namespace

bool ON_Brep::NewPlanarFaceLoop(int face_index, ON_BrepLoop::TYPE loop_type, ON_SimpleArray<ON_Curve*>& boundary,
                                bool bDuplicateCurves)
{
    ON_BrepFace* face = m_F.At(face_index);
    if (!face || face->m_face_index != face_index || !m_S[face->m_si]) return false;
    const int n = boundary.Count();
    if (n < 1) return false;
    // Working copies: nothing in the brep or the caller's array changes until all is known good.
    std::vector<std::unique_ptr<ON_Curve>> chain;
    for (int i = 0; i < n; ++i) {
        const ON_Curve* c = boundary[i];
        if (!c || !c->IsValid() || !c->Domain().IsIncreasing()) return false;
        std::unique_ptr<ON_Curve> copy(c->Duplicate());
        if (!copy) return false;
        if (copy->Dimension() != 3 && !copy->ChangeDimension(3)) return false;
        if (!copy->PointAtStart().IsValid() || !copy->PointAtEnd().IsValid()) return false;
        chain.push_back(std::move(copy));
    }
    if (loop_type == ON_BrepLoop::outer || loop_type == ON_BrepLoop::inner) {
        const int sign = ChainAreaSign(chain);
        if (sign == 0) return false;
        if ((loop_type == ON_BrepLoop::outer) != (sign > 0)) {
            std::reverse(chain.begin(), chain.end());
            for (auto& c : chain)
                if (!c->Reverse()) return false;
        }
    }
    // Joint k sits between the end of curve k and the start of curve k+1.
    std::vector<ON_3dPoint> joint(static_cast<size_t>(n));
    std::vector<double> joint_tol(static_cast<size_t>(n), 0.0);
    std::vector<bool> snap(static_cast<size_t>(n), false);
    for (int k = 0; k < n; ++k) {
        const ON_3dPoint a = chain[static_cast<size_t>(k)]->PointAtEnd();
        const ON_3dPoint b = chain[static_cast<size_t>((k + 1) % n)]->PointAtStart();
        const double gap = a.DistanceTo(b);
        if (!(gap <= kJoinTolerance)) return false;
        // Round-off gaps (a closed arc's ends, say) are left alone, so that the curve
        // keeps its type; the vertex tolerance covers them.
        snap[static_cast<size_t>(k)] = gap > 1e-10 * (1.0 + ON_3dVector(a).Length());
        joint[static_cast<size_t>(k)] = snap[static_cast<size_t>(k)] ? (a + b) * 0.5 : a;
        joint_tol[static_cast<size_t>(k)] = snap[static_cast<size_t>(k)] ? 0.0 : gap;
    }
    for (int k = 0; k < n; ++k) {
        auto& c = chain[static_cast<size_t>(k)];
        const size_t prev = static_cast<size_t>((k + n - 1) % n);
        if (snap[static_cast<size_t>(k)] && !SnapEnd(c, 1, joint[static_cast<size_t>(k)])) return false;
        if (snap[prev] && !SnapEnd(c, 0, joint[prev])) return false;
    }
    std::vector<std::unique_ptr<ON_Curve>> flat;
    for (auto& c : chain) {
        std::unique_ptr<ON_Curve> c2(c->Duplicate());
        if (!c2 || !c2->ChangeDimension(2)) return false;
        flat.push_back(std::move(c2));
    }

    // Commit.
    ON_BrepLoop& loop = NewLoop(loop_type, *face);
    std::vector<int> vi(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) vi[static_cast<size_t>(k)] = NewVertex(joint[static_cast<size_t>(k)], joint_tol[static_cast<size_t>(k)]).m_vertex_index;
    for (int k = 0; k < n; ++k) {
        const int start = vi[static_cast<size_t>((k + n - 1) % n)], end = vi[static_cast<size_t>(k)];
        ON_Curve* c3 = chain[static_cast<size_t>(k)].release();
        const int c3i = AddEdgeCurve(c3);
        ON_BrepEdge& edge = NewEdge(m_V[start], m_V[end], c3i, nullptr, 0.0);
        const int c2i = AddTrimCurve(flat[static_cast<size_t>(k)].release());
        ON_BrepTrim& trim = NewTrim(edge, false, loop, c2i);
        trim.m_tolerance[0] = trim.m_tolerance[1] = 0.0;
        trim.m_iso = zh::TrimIsoFlag(*this, trim);
    }
    if (!bDuplicateCurves) {
        // The brep now holds its own versions of the caller's curves: the caller's are
        // deleted and the array points at the brep's.
        const int first = m_C3.Count() - n;
        for (int k = 0; k < n; ++k) {
            delete boundary[k];
            boundary[k] = nullptr;
        }
        // The chain may have been reversed, so the entries follow the brep's order.
        for (int k = 0; k < n; ++k) boundary[k] = m_C3[first + k];
    }
    return true;
}

namespace {

// The surface's point and first derivatives at (u, v) as Ev1Der gives them, kept for
// the last few parameter pairs met. The Hermite image below meets each node's (u, v)
// from both sides of the trim, and a span's midpoint once more as the node it is
// halved at; the surface, the costly part, is then evaluated once. Only parameters
// equal bit for bit are answered from what is kept, so every answer is the surface's.
class SurfaceFirstDerivatives {
public:
    explicit SurfaceFirstDerivatives(const ON_Surface& s) : m_s(s) {}

    bool At(double u, double v, ON_3dPoint& P, ON_3dVector& Su, ON_3dVector& Sv)
    {
        const std::uint64_t bu = Bits(u), bv = Bits(v);
        for (int i = 0; i < m_count; ++i) {
            const Kept& k = m_kept[i];
            if (k.u != bu || k.v != bv) continue;
            P = k.P;
            Su = k.Su;
            Sv = k.Sv;
            return k.ok;
        }
        Kept& k = m_kept[m_next];
        m_next = (m_next + 1) % kKept;
        m_count = std::min(m_count + 1, kKept);
        k.u = bu;
        k.v = bv;
        k.ok = m_s.Ev1Der(u, v, k.P, k.Su, k.Sv);
        P = k.P;
        Su = k.Su;
        Sv = k.Sv;
        return k.ok;
    }

private:
    static std::uint64_t Bits(double x)
    {
        std::uint64_t b = 0;
        std::memcpy(&b, &x, sizeof b);
        return b;
    }

    struct Kept {
        std::uint64_t u = 0, v = 0;
        bool ok = false;
        ON_3dPoint P;
        ON_3dVector Su, Sv;
    };
    static constexpr int kKept = 8;
    const ON_Surface& m_s;
    Kept m_kept[kKept];
    int m_count = 0, m_next = 0;
};

// The surface point and its derivative along the trim at t (side < 0 from the left).
bool TrimImage(const ON_BrepTrim& trim, SurfaceFirstDerivatives& s, double t, int side, ON_3dPoint& P,
               ON_3dVector& D)
{
    ON_3dPoint uv;
    ON_3dVector d;
    if (!trim.Ev1Der(t, uv, d, side)) return false;
    ON_3dVector Su, Sv;
    if (!s.At(uv.x, uv.y, P, Su, Sv)) return false;
    D = Su * d.x + Sv * d.y;
    return P.IsValid() && D.IsValid();
}

// Exact image of the trim on an affine surface S(u, v) = O + u A + v B.
ON_NurbsCurve* AffineImage(const ON_BrepTrim& trim, const ON_Surface& s)
{
    const ON_Interval du = s.Domain(0), dv = s.Domain(1);
    ON_3dPoint O;
    ON_3dVector A, B;
    if (!s.Ev1Der(du[0], dv[0], O, A, B)) return nullptr;
    ON_NurbsCurve form;
    if (trim.GetNurbForm(form) <= 0 || !form.IsValid()) return nullptr;
    auto* out = new ON_NurbsCurve(3, form.IsRational(), form.Order(), form.CVCount());
    for (int i = 0; i < form.KnotCount(); ++i) out->SetKnot(i, form.Knot(i));
    const ON_3dVector O0 = ON_3dVector(O) - A * du[0] - B * dv[0];
    for (int i = 0; i < form.CVCount(); ++i) {
        ON_4dPoint h;
        form.GetCV(i, h);
        const ON_3dVector p = O0 * h.w + A * h.x + B * h.y;
        if (form.IsRational()) out->SetCV(i, ON_4dPoint(p.x, p.y, p.z, h.w));
        else out->SetCV(i, ON_3dPoint(p.x, p.y, p.z));
    }
    if (!out->IsValid()) {
        delete out;
        return nullptr;
    }
    return out;
}

// The iso-curve under an iso trim on a NURBS surface; null when the trim is not a
// monotone iso line.
ON_NurbsCurve* IsoImage(const ON_BrepTrim& trim, const ON_Surface& s)
{
    if (!ON_NurbsSurface::Cast(&s)) return nullptr;
    const std::vector<double> ts = zh::CurveSampleParameters(trim, 8, 24);
    std::vector<ON_3dPoint> p;
    for (double t : ts) {
        ON_3dPoint q;
        if (!trim.EvPoint(t, q)) return nullptr;
        p.push_back(q);
    }
    for (int k = 0; k < 2; ++k) {
        const ON_Interval d = s.Domain(k);
        const double tol = 1e-13 * (1.0 + std::fabs(d[0]) + std::fabs(d[1]));
        bool constant = true;
        for (const auto& q : p)
            if (std::fabs(q[k] - p.front()[k]) > tol) constant = false;
        if (!constant) continue;
        // Constant coordinate k: the curve runs along the other one, monotone.
        const int o = 1 - k;
        const double a = p.front()[o], b = p.back()[o];
        if (a == b) return nullptr;
        const double sgn = b > a ? 1.0 : -1.0;
        for (size_t i = 1; i < p.size(); ++i)
            if (sgn * (p[i][o] - p[i - 1][o]) < 0.0) return nullptr;
        std::unique_ptr<ON_Curve> iso(s.IsoCurve(o, p.front()[k]));
        auto* n = ON_NurbsCurve::Cast(iso.get());
        if (!n) return nullptr;
        const ON_Interval want(std::min(a, b), std::max(a, b));
        if (want != n->Domain() && !n->Trim(want)) return nullptr;
        if (sgn < 0.0 && !n->Reverse()) return nullptr;
        const ON_Interval td = trim.Domain();
        if (!n->SetDomain(td[0], td[1])) return nullptr;
        iso.release();
        return n;
    }
    return nullptr;
}

// Piecewise cubic Hermite interpolation of the trim's image, spans halved until the
// deviation at each span's midpoint (and quarter points) is within tol.
ON_NurbsCurve* HermiteImage(const ON_BrepTrim& trim, const ON_Surface& surface, double tol, double* deviation)
{
    SurfaceFirstDerivatives s(surface);
    struct Node {
        double t;
        ON_3dPoint P;
        ON_3dVector Dl, Dr;  // derivative from the left and from the right
    };
    auto node = [&](double t, Node& n) {
        n.t = t;
        ON_3dPoint Q;
        return TrimImage(trim, s, t, -1, n.P, n.Dl) && TrimImage(trim, s, t, 1, Q, n.Dr);
    };
    std::vector<double> seeds = zh::CurveSampleParameters(trim, 2);
    if (seeds.size() < 2) return nullptr;
    std::vector<Node> done;
    std::vector<Node> stack;
    Node first;
    if (!node(seeds[0], first)) return nullptr;
    done.push_back(first);
    double worst = 0.0;
    const double span_floor = 1e-12 * (1.0 + std::fabs(trim.Domain().Length()));
    const size_t max_spans = 1u << 14;
    for (size_t i = 1; i < seeds.size(); ++i) {
        Node end;
        if (!node(seeds[i], end)) return nullptr;
        stack.push_back(end);
        while (!stack.empty()) {
            const Node& a = done.back();
            Node b = stack.back();
            const double h = b.t - a.t;
            const ON_3dPoint B1 = a.P + a.Dr * (h / 3.0);
            const ON_3dPoint B2 = b.P - b.Dl * (h / 3.0);
            double dev = 0.0;
            bool ok = true;
            for (double x : {0.25, 0.5, 0.75}) {
                const double y = 1.0 - x;
                const ON_3dPoint H = a.P * (y * y * y) + B1 * (3 * x * y * y) + B2 * (3 * x * x * y) + b.P * (x * x * x);
                ON_3dPoint P;
                ON_3dVector D;
                if (!TrimImage(trim, s, a.t + x * h, 0, P, D)) {
                    ok = false;
                    break;
                }
                dev = std::max(dev, H.DistanceTo(P));
            }
            if (!ok) return nullptr;
            if (dev <= tol || h <= span_floor || done.size() + stack.size() >= max_spans) {
                worst = std::max(worst, dev);
                done.push_back(b);
                stack.pop_back();
            } else {
                Node mid;
                if (!node(a.t + 0.5 * h, mid)) return nullptr;
                stack.push_back(mid);
            }
        }
    }
    const int spans = static_cast<int>(done.size()) - 1;
    auto* c = new ON_NurbsCurve(3, false, 4, 3 * spans + 1);
    int k = 0;
    for (int i = 0; i <= spans; ++i)
        for (int r = 0; r < 3; ++r) c->SetKnot(k++, done[static_cast<size_t>(i)].t);
    for (int i = 0; i < spans; ++i) {
        const Node& a = done[static_cast<size_t>(i)];
        const Node& b = done[static_cast<size_t>(i + 1)];
        const double h = b.t - a.t;
        c->SetCV(3 * i, a.P);
        c->SetCV(3 * i + 1, a.P + a.Dr * (h / 3.0));
        c->SetCV(3 * i + 2, b.P - b.Dl * (h / 3.0));
    }
    c->SetCV(3 * spans, done.back().P);
    if (!c->IsValid()) {
        delete c;
        return nullptr;
    }
    if (deviation) *deviation = worst;
    return c;
}

bool IsAffineSurface(const ON_Surface& s)
{
    if (ON_PlaneSurface::Cast(&s)) return true;
    const ON_SurfaceProxy* px = ON_SurfaceProxy::Cast(&s);
    return px && px->ProxySurface() && ON_PlaneSurface::Cast(px->ProxySurface());
}

}  // namespace

bool ON_Brep::RebuildEdges(ON_BrepFace& face, double tolerance, bool bRebuildSharedEdges, bool bRebuildVertices)
{
    const int fi = face.m_face_index;
    if (fi < 0 || m_F.At(fi) != &face) return false;
    const ON_Surface* s = m_S[face.m_si];
    if (!s || !std::isfinite(tolerance) || !(tolerance > 0.0)) return false;
    // All new curves are made before any edge changes: a trim that cannot be followed
    // leaves the brep as it was.
    struct Rebuilt {
        ON_BrepEdge* edge;
        std::unique_ptr<ON_NurbsCurve> curve;
        double deviation;
        bool shared;
    };
    std::vector<Rebuilt> work;
    std::set<int> seen;
    for (int li = 0; li < face.m_li.Count(); ++li) {
        const ON_BrepLoop* loop = m_L.At(face.m_li[li]);
        if (!loop) continue;
        for (int k = 0; k < loop->m_ti.Count(); ++k) {
            ON_BrepTrim* trim = m_T.At(loop->m_ti[k]);
            if (!trim) continue;
            ON_BrepEdge* edge = m_E.At(trim->m_ei);
            if (!edge || edge->m_edge_index < 0 || seen.count(edge->m_edge_index)) continue;
            if (!trim->ProxyCurve()) return false;
            bool shared = false;
            for (int j = 0; j < edge->m_ti.Count(); ++j) {
                const ON_BrepTrim* other = m_T.At(edge->m_ti[j]);
                const ON_BrepLoop* ol = other ? m_L.At(other->m_li) : nullptr;
                if (ol && ol->m_fi != fi) shared = true;
            }
            if (shared && !bRebuildSharedEdges) continue;
            seen.insert(edge->m_edge_index);
            double dev = 0.0;
            std::unique_ptr<ON_NurbsCurve> c(IsAffineSurface(*s) ? AffineImage(*trim, *s) : IsoImage(*trim, *s));
            if (!c) c.reset(HermiteImage(*trim, *s, tolerance, &dev));
            const ON_Interval ed = edge->Domain();
            if (!c || (trim->m_bRev3d && !c->Reverse()) || !ed.IsIncreasing() || !c->SetDomain(ed[0], ed[1]))
                return false;
            work.push_back(Rebuilt{edge, std::move(c), dev, shared});
        }
    }
    std::set<int> rebuilt;
    for (Rebuilt& r : work) {
        ON_BrepEdge* edge = r.edge;
        ON_NurbsCurve* c = r.curve.release();
        // Replace the curve in place when no other edge uses it.
        bool curve_shared = false;
        for (int j = 0; j < m_E.Count(); ++j)
            if (j != edge->m_edge_index && m_E[j].m_edge_index >= 0 && m_E[j].m_c3i == edge->m_c3i)
                curve_shared = true;
        if (!curve_shared && m_C3[edge->m_c3i]) {
            delete m_C3[edge->m_c3i];
            m_C3[edge->m_c3i] = c;
        } else {
            edge->m_c3i = AddEdgeCurve(c);
        }
        edge->SetProxyCurve(c);
        edge->m_tolerance = r.deviation;
        // The other faces' trims were not consulted: measure how far they are.
        if (r.shared) edge->m_tolerance = std::max(r.deviation, zh::EdgeDeviation(*this, *edge));
        rebuilt.insert(edge->m_edge_index);
    }
    // Vertices: the mean of the new edge ends that meet them.
    std::set<int> touched;
    for (int ei : rebuilt)
        for (int end = 0; end < 2; ++end)
            if (m_V.At(m_E[ei].m_vi[end])) touched.insert(m_E[ei].m_vi[end]);
    for (int vi : touched) {
        ON_BrepVertex& v = m_V[vi];
        if (bRebuildVertices) {
            ON_3dVector sum(0, 0, 0);
            int count = 0;
            for (int ei : rebuilt) {
                const ON_BrepEdge& e = m_E[ei];
                for (int end = 0; end < 2; ++end)
                    if (e.m_vi[end] == vi) {
                        sum += ON_3dVector(end == 0 ? e.PointAtStart() : e.PointAtEnd());
                        ++count;
                    }
            }
            if (count > 0) v.point = ON_3dPoint(sum / count);
        }
        v.m_tolerance = std::max(v.m_tolerance >= 0.0 && !bRebuildVertices ? v.m_tolerance : 0.0,
                                 zh::VertexDeviation(*this, v));
    }
    return true;
}
