#include "operators/fillet/HevKrFilletSeamProbe.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curveproxy.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/zh_bspline.h"

namespace fillet_contact {

namespace {

// A span is turned into its polynomial only while the magnitude of its
// middle is at most this many half lengths (beyond, the rounding of the
// parameter itself would part the two evaluations), and while the knots
// its basis reads lie within this many span lengths (the polynomial of a
// span far shorter than its neighbours would carry their rounding into
// its high powers).
constexpr double kCentreRatio = 4096.0;
constexpr double kWindowRatio = 48.0;
// How many spans of a surface are kept at once; a walk along a seam goes
// through them one after another.
constexpr size_t kHeldSurfaceSpans = 32;

// Whether the span [lo, hi], whose basis reads the knots from `first` to
// `last`, may be turned into its polynomial: its centre and half length.
bool SpanFit(double lo, double hi, double first, double last, double& centre, double& half) {
    half = 0.5 * (hi - lo);
    centre = lo + half;
    return half > 0.0 && std::isfinite(centre) && std::fabs(centre) <= kCentreRatio * half &&
           last - first <= kWindowRatio * 2.0 * half;
}

// Derivatives 0 .. count - 1 (rows of `width`) at the span's centre scaled
// to the powers of s = (t - centre) / half: row k times half^k / k!.
void ToPowers(double* rows, int count, int width, double half) {
    double f = 1.0;
    for (int k = 1; k < count; ++k) {
        f *= half / k;
        for (int c = 0; c < width; ++c) rows[k * width + c] *= f;
    }
}

// The loops over a point's coordinates (at most four) unrolled where the
// compiler knows their count, so that the chains stay in registers.
#if defined(__GNUC__) && !defined(__clang__)
#define UNROLL_COORDINATES _Pragma("GCC unroll 4")
#elif defined(__clang__)
#define UNROLL_COORDINATES _Pragma("unroll 4")
#else
#define UNROLL_COORDINATES
#endif

bool Finite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Horner's scheme on `order` coefficients of CS values (CS known when
// compiled, so that the loops over the coordinates unroll; 0 for `cs`).
template <int CS>
void HornerCurve(const double* coef, int order, int cs_, double s, double* v) {
    const int cs = CS > 0 ? CS : cs_;
    // The coordinates' chains in registers, side by side (unrolled: left
    // as a loop, each step went through memory).
    double w[4] = {0.0, 0.0, 0.0, 0.0};
    UNROLL_COORDINATES
    for (int c = 0; c < cs; ++c) w[c] = coef[(order - 1) * cs + c];
    for (int k = order - 2; k >= 0; --k) {
        UNROLL_COORDINATES
        for (int c = 0; c < cs; ++c) w[c] = w[c] * s + coef[k * cs + c];
    }
    UNROLL_COORDINATES
    for (int c = 0; c < cs; ++c) v[c] = w[c];
}

void HornerCurveAny(const double* coef, int order, int cs, double s, double* v) {
    switch (cs) {
        case 2: return HornerCurve<2>(coef, order, cs, s, v);
        case 3: return HornerCurve<3>(coef, order, cs, s, v);
        case 4: return HornerCurve<4>(coef, order, cs, s, v);
        default: return HornerCurve<0>(coef, order, cs, s, v);
    }
}

// The same on a span's tensor of coefficients C[b][a] (su^a sv^b): in su
// along each row b, then in sv (orders and CS known when compiled where
// they are the common ones; 0 for those given at run time).
template <int OU, int OV, int CS>
void HornerSurface(const double* coef, int ou_, int ov_, int cs_, double su, double sv, double* h) {
    const int ou = OU > 0 ? OU : ou_, ov = OV > 0 ? OV : ov_, cs = CS > 0 ? CS : cs_;
    double g[4] = {0.0, 0.0, 0.0, 0.0};
    UNROLL_COORDINATES
    for (int c = 0; c < cs; ++c) g[c] = 0.0;
    for (int b = ov - 1; b >= 0; --b) {
        const double* row = coef + static_cast<size_t>(b * ou * cs);
        double q[4] = {0.0, 0.0, 0.0, 0.0};
        UNROLL_COORDINATES
        for (int c = 0; c < cs; ++c) q[c] = row[(ou - 1) * cs + c];
        for (int a = ou - 2; a >= 0; --a) {
            UNROLL_COORDINATES
            for (int c = 0; c < cs; ++c) q[c] = q[c] * su + row[a * cs + c];
        }
        UNROLL_COORDINATES
        for (int c = 0; c < cs; ++c) g[c] = g[c] * sv + q[c];
    }
    UNROLL_COORDINATES
    for (int c = 0; c < cs; ++c) h[c] = g[c];
}

void HornerSurfaceAny(const double* coef, int ou, int ov, int cs, double su, double sv, double* h) {
    if (cs == 3) {
        if (ou == 2 && ov == 2) return HornerSurface<2, 2, 3>(coef, ou, ov, cs, su, sv, h);
        if (ou == 4 && ov == 4) return HornerSurface<4, 4, 3>(coef, ou, ov, cs, su, sv, h);
        if (ou == 6 && ov == 6) return HornerSurface<6, 6, 3>(coef, ou, ov, cs, su, sv, h);
        return HornerSurface<0, 0, 3>(coef, ou, ov, cs, su, sv, h);
    }
    if (cs == 4) return HornerSurface<0, 0, 4>(coef, ou, ov, cs, su, sv, h);
    return HornerSurface<0, 0, 0>(coef, ou, ov, cs, su, sv, h);
}

// Horner's scheme on a span's tensor with the first derivatives alongside:
// in su along each row (its value and slope), then both in sv, with the
// slope in sv too; `g`, `gu` and `gv` the homogeneous value and slopes per
// unit of su and sv (orders and CS known when compiled where they are the
// common ones, so that the coordinates' chains stay in registers).
template <int OU, int OV, int CS>
void HornerSurfaceDer(const double* coef, int ou_, int ov_, int cs_, double su, double sv, double* g, double* gu,
                      double* gv) {
    const int ou = OU > 0 ? OU : ou_, ov = OV > 0 ? OV : ov_, cs = CS > 0 ? CS : cs_;
    double h[4] = {0.0, 0.0, 0.0, 0.0}, hu[4] = {0.0, 0.0, 0.0, 0.0}, hv[4] = {0.0, 0.0, 0.0, 0.0};
    for (int b = ov - 1; b >= 0; --b) {
        const double* row = coef + static_cast<size_t>(b * ou * cs);
        double q[4] = {0.0, 0.0, 0.0, 0.0}, dq[4] = {0.0, 0.0, 0.0, 0.0};
        UNROLL_COORDINATES
        for (int c = 0; c < cs; ++c) q[c] = row[(ou - 1) * cs + c];
        for (int a = ou - 2; a >= 0; --a) {
            UNROLL_COORDINATES
            for (int c = 0; c < cs; ++c) {
                dq[c] = dq[c] * su + q[c];
                q[c] = q[c] * su + row[a * cs + c];
            }
        }
        UNROLL_COORDINATES
        for (int c = 0; c < cs; ++c) {
            hv[c] = hv[c] * sv + h[c];
            h[c] = h[c] * sv + q[c];
            hu[c] = hu[c] * sv + dq[c];
        }
    }
    for (int c = 0; c < 4; ++c) {
        g[c] = h[c];
        gu[c] = hu[c];
        gv[c] = hv[c];
    }
}

void HornerSurfaceDerAny(const double* coef, int ou, int ov, int cs, double su, double sv, double* g, double* gu,
                         double* gv) {
    if (cs == 3) {
        if (ou == 2 && ov == 2) return HornerSurfaceDer<2, 2, 3>(coef, ou, ov, cs, su, sv, g, gu, gv);
        if (ou == 4 && ov == 4) return HornerSurfaceDer<4, 4, 3>(coef, ou, ov, cs, su, sv, g, gu, gv);
        if (ou == 6 && ov == 6) return HornerSurfaceDer<6, 6, 3>(coef, ou, ov, cs, su, sv, g, gu, gv);
        return HornerSurfaceDer<0, 0, 3>(coef, ou, ov, cs, su, sv, g, gu, gv);
    }
    if (cs == 4) return HornerSurfaceDer<0, 0, 4>(coef, ou, ov, cs, su, sv, g, gu, gv);
    if (cs == 2) return HornerSurfaceDer<0, 0, 2>(coef, ou, ov, cs, su, sv, g, gu, gv);
    return HornerSurfaceDer<0, 0, 0>(coef, ou, ov, cs, su, sv, g, gu, gv);
}

}  // namespace

// ---- curves ----

CurvePointsBySpan::CurvePointsBySpan(const ON_Curve& curve) : m_curve(&curve) {
    const ON_Curve* c = &curve;
    for (int depth = 0; depth < 8 && c != nullptr; ++depth) {
        const auto* proxy = dynamic_cast<const ON_CurveProxy*>(c);
        if (proxy == nullptr) break;
        if (!proxy->Domain().IsIncreasing() || !proxy->ProxyCurveDomain().IsIncreasing()) return;
        m_proxies.push_back(proxy);
        c = proxy->ProxyCurve();
    }
    if (c == nullptr || typeid(*c) != typeid(ON_NurbsCurve)) return;
    const auto* n = static_cast<const ON_NurbsCurve*>(c);
    const int cs = n->CVSize();
    if (n->m_dim < 1 || n->m_dim > 3 || n->m_order < 2 || n->m_order > zh::kMaxStackOrder ||
        n->m_cv_count < n->m_order || static_cast<int>(n->m_knot.size()) != n->KnotCount() ||
        n->m_cv_stride < cs || n->m_cv.size() < static_cast<size_t>(n->m_cv_count - 1) * n->m_cv_stride + cs) {
        return;
    }
    m_nurbs = n;
    m_cs = cs;
}

ON_3dPoint CurvePointsBySpan::Direct(double t) const { return m_curve->PointAt(t); }

int CurvePointsBySpan::SpanOf(int i) const {
    const ON_NurbsCurve& n = *m_nurbs;
    const int order = n.m_order, p = order - 1, cs = m_cs;
    if (m_slot.empty()) m_slot.assign(static_cast<size_t>(n.m_cv_count - order + 1), -2);
    const int index = i - (order - 2);
    if (index < 0 || static_cast<size_t>(index) >= m_slot.size()) return -1;
    int& slot = m_slot[static_cast<size_t>(index)];
    if (slot != -2) return slot;
    slot = -1;
    const double* knot = n.m_knot.data();
    const double* a = knot + (i - p + 1);
    const double* cvs = n.m_cv.data() + static_cast<size_t>(i - p + 1) * n.m_cv_stride;
    if (n.m_is_rat) {
        for (int j = 0; j < order; ++j) {
            if (!(cvs[static_cast<size_t>(j) * n.m_cv_stride + n.m_dim] > 0.0)) return slot;
        }
    }
    double centre = 0.0, half = 0.0;
    if (!SpanFit(knot[i], knot[i + 1], a[0], a[2 * p - 1], centre, half)) return slot;
    const size_t offset = m_data.size();
    m_data.resize(offset + 2 + static_cast<size_t>(order * cs));
    double* rows = m_data.data() + offset + 2;
    if (!zh::EvaluatePiece(order, cs, a, cvs, n.m_cv_stride, centre, p, rows)) {
        m_data.resize(offset);
        return slot;
    }
    ToPowers(rows, order, cs, half);
    m_data[offset] = centre;
    m_data[offset + 1] = 1.0 / half;
    slot = static_cast<int>(offset);
    return slot;
}

ON_3dPoint CurvePointsBySpan::PointAt(double t) const {
    if (m_nurbs == nullptr || !std::isfinite(t)) return Direct(t);
    double rt = t;
    for (const ON_CurveProxy* proxy : m_proxies) rt = proxy->RealCurveParameter(rt);
    if (!std::isfinite(rt)) return Direct(t);
    const ON_NurbsCurve& n = *m_nurbs;
    const double* knot = n.m_knot.data();
    int offset = -1;
    // The span the evaluation itself would take (the one starting at a
    // knot, the last one at the domain's end).
    if (m_lastSpan >= 0 && knot[m_lastSpan] <= rt && rt < knot[m_lastSpan + 1]) {
        offset = m_lastOffset;
    } else {
        const int i = zh::FindSpan(n.m_order, n.m_cv_count, knot, rt, 0);
        if (i < 0) return Direct(t);
        offset = SpanOf(i);
        m_lastSpan = i;
        m_lastOffset = offset;
    }
    if (offset < 0) return Direct(t);
    const double* data = m_data.data() + offset;
    const double s = (rt - data[0]) * data[1];
    double v[4];
    HornerCurveAny(data + 2, n.m_order, m_cs, s, v);
    const int dim = n.m_dim;
    if (n.m_is_rat) {
        const double w = v[dim];
        if (!(w != 0.0) || !std::isfinite(w)) return Direct(t);
        for (int c = 0; c < dim; ++c) v[c] = v[c] / w;
    }
    const ON_3dPoint point(v[0], dim > 1 ? v[1] : 0.0, dim > 2 ? v[2] : 0.0);
    return Finite(point) ? point : Direct(t);
}

// ---- surfaces ----

SurfacePointsBySpan::SurfacePointsBySpan(const ON_Surface& surface) : m_surface(&surface) {
    if (typeid(surface) != typeid(ON_NurbsSurface)) return;
    const auto* n = static_cast<const ON_NurbsSurface*>(&surface);
    const int cs = n->CVSize();
    if (n->m_dim < 1 || n->m_dim > 3) return;
    for (int d = 0; d < 2; ++d) {
        if (n->m_order[d] < 2 || n->m_order[d] > zh::kMaxStackOrder || n->m_cv_count[d] < n->m_order[d] ||
            static_cast<int>(n->m_knot[d].size()) != n->KnotCount(d)) {
            return;
        }
    }
    if (n->m_cv_stride[1] != cs || n->m_cv_stride[0] != n->m_cv_count[1] * cs ||
        n->m_cv.size() != static_cast<size_t>(n->m_cv_count[0]) * n->m_cv_count[1] * cs) {
        return;
    }
    m_nurbs = n;
    m_cs = cs;
}

int SurfacePointsBySpan::SpanOf(int iu, int iv) const {
    for (size_t k = m_held.size(); k-- > 0;) {
        if (m_held[k].iu == iu && m_held[k].iv == iv) {
            m_last = static_cast<int>(k);
            return m_held[k].offset;
        }
    }
    const ON_NurbsSurface& n = *m_nurbs;
    const int cs = m_cs, ou = n.m_order[0], ov = n.m_order[1], pu = ou - 1, pv = ov - 1;
    Held held;
    held.iu = iu;
    held.iv = iv;
    // Too many spans held: the oldest ones are dropped with their values.
    if (m_held.size() >= kHeldSurfaceSpans) {
        m_held.clear();
        m_data.clear();
    }
    const double* ku = n.m_knot[0].data() + (iu - pu + 1);
    const double* kv = n.m_knot[1].data() + (iv - pv + 1);
    double uc = 0.0, uh = 0.0, vc = 0.0, vh = 0.0;
    bool fit = SpanFit(n.m_knot[0][size_t(iu)], n.m_knot[0][size_t(iu) + 1], ku[0], ku[2 * pu - 1], uc, uh) &&
               SpanFit(n.m_knot[1][size_t(iv)], n.m_knot[1][size_t(iv) + 1], kv[0], kv[2 * pv - 1], vc, vh);
    auto cv = [&](int i, int j) {
        return n.m_cv.data() + static_cast<size_t>(i) * n.m_cv_stride[0] + static_cast<size_t>(j) * n.m_cv_stride[1];
    };
    if (fit && n.m_is_rat) {
        for (int a = iu - pu + 1; a <= iu + 1 && fit; ++a) {
            for (int b = iv - pv + 1; b <= iv + 1 && fit; ++b) fit = cv(a, b)[n.m_dim] > 0.0;
        }
    }
    if (fit) {
        // The rows of the span's control points (a row: its ov points
        // side by side, one wide control point) in u: rows[a][j][c], the
        // a-th u power of row j; then those in v, all a at once:
        // C[b][a][c], the coefficient of su^a sv^b.
        const int wideU = ov * cs, wideV = ou * cs;
        std::vector<double> rows(static_cast<size_t>(ou * wideU)), columns(static_cast<size_t>(ov * wideV));
        std::vector<double> work(static_cast<size_t>(2 * std::max(ou * wideU, ov * wideV)));
        fit = zh::EvaluatePieceWith(ou, wideU, ku, cv(iu - pu + 1, iv - pv + 1), n.m_cv_stride[0], uc, pu, rows.data(),
                                    work.data());
        if (fit) {
            ToPowers(rows.data(), ou, wideU, uh);
            for (int j = 0; j < ov; ++j) {
                for (int a = 0; a < ou; ++a) {
                    for (int c = 0; c < cs; ++c) columns[size_t((j * ou + a) * cs + c)] = rows[size_t(a * wideU + j * cs + c)];
                }
            }
            const size_t offset = m_data.size();
            m_data.resize(offset + 4 + static_cast<size_t>(ov * wideV));
            double* coef = m_data.data() + offset + 4;
            fit = zh::EvaluatePieceWith(ov, wideV, kv, columns.data(), wideV, vc, pv, coef, work.data());
            if (fit) {
                ToPowers(coef, ov, wideV, vh);
                m_data[offset] = uc;
                m_data[offset + 1] = 1.0 / uh;
                m_data[offset + 2] = vc;
                m_data[offset + 3] = 1.0 / vh;
                held.offset = static_cast<int>(offset);
            } else {
                m_data.resize(offset);
            }
        }
    }
    m_held.push_back(held);
    m_last = static_cast<int>(m_held.size()) - 1;
    return held.offset;
}

int SurfacePointsBySpan::OffsetAt(double u, double v) const {
    if (m_nurbs == nullptr || !std::isfinite(u) || !std::isfinite(v)) return -1;
    const ON_NurbsSurface& n = *m_nurbs;
    const double *ku = n.m_knot[0].data(), *kv = n.m_knot[1].data();
    if (m_last >= 0) {
        // The span last taken, where the evaluation would take it again:
        // inside it, or at the domain's end when it is the last span (the
        // end belongs to the last span; a walk along a boundary iso, a
        // fillet's rail, takes every point there).
        const Held& h = m_held[size_t(m_last)];
        const int hu = n.m_cv_count[0] - 1, hv = n.m_cv_count[1] - 1;
        const bool inU = ku[h.iu] <= u && (u < ku[h.iu + 1] || (h.iu + 1 == hu && u == ku[hu]));
        const bool inV = kv[h.iv] <= v && (v < kv[h.iv + 1] || (h.iv + 1 == hv && v == kv[hv]));
        if (inU && inV) return h.offset;
    }
    // The spans the evaluation itself would take.
    const int iu = zh::FindSpan(n.m_order[0], n.m_cv_count[0], ku, u, 1);
    const int iv = zh::FindSpan(n.m_order[1], n.m_cv_count[1], kv, v, 1);
    if (iu < 0 || iv < 0) return -1;
    return SpanOf(iu, iv);
}

bool SurfacePointsBySpan::Ev1Der(double u, double v, ON_3dPoint& p, ON_3dVector& du, ON_3dVector& dv) const {
    const int offset = OffsetAt(u, v);
    if (offset < 0) return false;
    const ON_NurbsSurface& n = *m_nurbs;
    const int ou = n.m_order[0], ov = n.m_order[1], cs = m_cs, dim = n.m_dim;
    const double* data = m_data.data() + offset;
    const double su = (u - data[0]) * data[1], sv = (v - data[2]) * data[3];
    const double* coef = data + 4;
    // Horner's scheme with the derivative alongside.
    double g[4], gu[4], gv[4];
    HornerSurfaceDerAny(coef, ou, ov, cs, su, sv, g, gu, gv);
    for (int c = 0; c < cs; ++c) {
        gu[c] *= data[1];
        gv[c] *= data[3];
    }
    if (n.m_is_rat) {
        const double w = g[dim];
        if (!(w != 0.0) || !std::isfinite(w)) return false;
        for (int c = 0; c < dim; ++c) {
            g[c] /= w;
            gu[c] = (gu[c] - g[c] * gu[dim]) / w;
            gv[c] = (gv[c] - g[c] * gv[dim]) / w;
        }
    }
    p = ON_3dPoint(g[0], dim > 1 ? g[1] : 0.0, dim > 2 ? g[2] : 0.0);
    du = ON_3dVector(gu[0], dim > 1 ? gu[1] : 0.0, dim > 2 ? gu[2] : 0.0);
    dv = ON_3dVector(gv[0], dim > 1 ? gv[1] : 0.0, dim > 2 ? gv[2] : 0.0);
    return Finite(p) && std::isfinite(du.x) && std::isfinite(du.y) && std::isfinite(du.z) && std::isfinite(dv.x) &&
           std::isfinite(dv.y) && std::isfinite(dv.z);
}

ON_3dPoint SurfacePointsBySpan::PointAt(double u, double v) const {
    const int offset = OffsetAt(u, v);
    if (offset < 0) return m_surface->PointAt(u, v);
    const ON_NurbsSurface& n = *m_nurbs;
    const double* data = m_data.data() + offset;
    const double su = (u - data[0]) * data[1], sv = (v - data[2]) * data[3];
    double h[4];
    HornerSurfaceAny(data + 4, n.m_order[0], n.m_order[1], m_cs, su, sv, h);
    const int dim = n.m_dim;
    if (n.m_is_rat) {
        const double w = h[dim];
        if (!(w != 0.0) || !std::isfinite(w)) return m_surface->PointAt(u, v);
        for (int c = 0; c < dim; ++c) h[c] = h[c] / w;
    }
    const ON_3dPoint point(h[0], dim > 1 ? h[1] : 0.0, dim > 2 ? h[2] : 0.0);
    return Finite(point) ? point : m_surface->PointAt(u, v);
}

// ---- seams ----

SeamPoints::SeamPoints(const ON_BrepEdge& edge, const std::vector<const ON_BrepTrim*>& trims)
    : m_edgeDomain(edge.Domain()), m_edge(edge) {
    m_sides.reserve(trims.size());
    for (const ON_BrepTrim* trim : trims) {
        m_sides.push_back({trim->m_bRev3d, trim->Domain(), CurvePointsBySpan(*trim),
                           SurfacePointsBySpan(*trim->SurfaceOf())});
    }
}

SeamPoints::SeamPoints(const ON_Curve& edge, const ON_Interval& edgeDomain, const std::vector<const ON_BrepTrim*>& trims,
                       const std::vector<const ON_Curve*>& curves)
    : m_edgeDomain(edgeDomain), m_edge(edge) {
    m_sides.reserve(trims.size());
    for (size_t i = 0; i < trims.size() && i < curves.size(); ++i) {
        m_sides.push_back({trims[i]->m_bRev3d, trims[i]->Domain(), CurvePointsBySpan(*curves[i]),
                           SurfacePointsBySpan(*trims[i]->SurfaceOf())});
    }
}

ON_3dPoint SeamPoints::Edge(double s) const { return m_edge.PointAt(m_edgeDomain.ParameterAt(s)); }

ON_3dPoint SeamPoints::Face(size_t i, double s) const {
    const Side& side = m_sides[i];
    const ON_3dPoint uv = side.curve.PointAt(side.domain.ParameterAt(side.reversed ? 1.0 - s : s));
    return side.surface.PointAt(uv.x, uv.y);
}

}  // namespace fillet_contact
