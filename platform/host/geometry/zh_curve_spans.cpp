#include "platform/host/geometry/zh_curve_spans.h"

#include <cmath>
#include <typeinfo>

#include "platform/host/geometry/zh_bspline.h"

namespace zh {

namespace {

// A span is turned into its polynomial only while the magnitude of its
// middle is at most this many half lengths (beyond, the rounding of the
// parameter itself would part the two evaluations), and while the knots its
// basis reads lie within this many span lengths (the polynomial of a span
// far shorter than its neighbours would carry their rounding into its high
// powers).
constexpr double kCentreRatio = 4096.0;
constexpr double kWindowRatio = 48.0;

// Horner's scheme on `order` coefficients of CS values for the polynomial
// (v), its first derivative (w) and half its second (x) in s; the
// coordinates' count known when compiled, so that their chains stay in
// registers.
template <int CS>
void HornerWithDerivatives(const double* coef, int order, double s, double* v, double* w, double* x) {
    double a[CS], b[CS], c[CS];
    for (int i = 0; i < CS; ++i) {
        a[i] = coef[(order - 1) * CS + i];
        b[i] = 0.0;
        c[i] = 0.0;
    }
    for (int k = order - 2; k >= 0; --k) {
        for (int i = 0; i < CS; ++i) {
            c[i] = c[i] * s + b[i];
            b[i] = b[i] * s + a[i];
            a[i] = a[i] * s + coef[k * CS + i];
        }
    }
    for (int i = 0; i < CS; ++i) {
        v[i] = a[i];
        w[i] = b[i];
        x[i] = c[i];
    }
}

}  // namespace

CurveSpans::CurveSpans(const ON_Curve& curve) : m_curve(&curve) {
    const ON_Curve* c = &curve;
    double scale = 1.0;
    for (int depth = 0; depth < 8 && c != nullptr; ++depth) {
        const auto* proxy = dynamic_cast<const ON_CurveProxy*>(c);
        if (proxy == nullptr) break;
        const ON_Interval mine = proxy->Domain(), real = proxy->ProxyCurveDomain();
        if (!mine.IsIncreasing() || !real.IsIncreasing() || proxy->ProxyCurve() == nullptr) return;
        scale *= (proxy->ProxyCurveIsReversed() ? -1.0 : 1.0) * real.Length() / mine.Length();
        m_proxies.push_back(proxy);
        c = proxy->ProxyCurve();
    }
    if (c == nullptr || typeid(*c) != typeid(ON_NurbsCurve)) return;
    const auto* n = static_cast<const ON_NurbsCurve*>(c);
    const int cs = n->CVSize();
    if (n->m_dim < 2 || n->m_dim > 3 || n->m_order < 2 || n->m_order > kMaxStackOrder || n->m_cv_count < n->m_order ||
        static_cast<int>(n->m_knot.size()) != n->KnotCount() || n->m_cv_stride < cs ||
        n->m_cv.size() < static_cast<size_t>(n->m_cv_count - 1) * n->m_cv_stride + cs || !std::isfinite(scale)) {
        return;
    }
    m_nurbs = n;
    m_dim = n->m_dim;
    m_cs = cs;
    m_scale = scale;
}

int CurveSpans::SpanOf(int i) const {
    const ON_NurbsCurve& n = *m_nurbs;
    const int order = n.m_order, p = order - 1;
    if (m_slot.empty()) m_slot.assign(static_cast<size_t>(n.m_cv_count - order + 1), -2);
    const int index = i - (order - 2);
    if (index < 0 || static_cast<size_t>(index) >= m_slot.size()) return -1;
    int& slot = m_slot[static_cast<size_t>(index)];
    if (slot != -2) return slot;
    slot = -1;
    const double* knot = n.m_knot.data();
    const double* a = knot + (i - p + 1);
    const double* cvs = n.m_cv.data() + static_cast<size_t>(i - p + 1) * n.m_cv_stride;
    const int cs = m_cs;
    if (n.m_is_rat) {
        for (int j = 0; j < order; ++j) {
            if (!(cvs[static_cast<size_t>(j) * n.m_cv_stride + n.m_dim] > 0.0)) return slot;
        }
    }
    const double half = 0.5 * (knot[i + 1] - knot[i]), centre = knot[i] + half;
    if (!(half > 0.0) || !std::isfinite(centre) || !(std::fabs(centre) <= kCentreRatio * half) ||
        !(a[2 * p - 1] - a[0] <= kWindowRatio * 2.0 * half)) {
        return slot;
    }
    const size_t offset = m_data.size();
    m_data.resize(offset + 2 + static_cast<size_t>(order * cs));
    double* rows = m_data.data() + offset + 2;
    if (!EvaluatePiece(order, cs, a, cvs, n.m_cv_stride, centre, p, rows)) {
        m_data.resize(offset);
        return slot;
    }
    // Row k, the k-th derivative at the middle, times half^k / k!: the
    // coefficients of the powers of s = (t - centre) / half.
    double f = 1.0;
    for (int k = 1; k < order; ++k) {
        f *= half / k;
        for (int c = 0; c < cs; ++c) rows[k * cs + c] *= f;
    }
    m_data[offset] = centre;
    m_data[offset + 1] = 1.0 / half;
    slot = static_cast<int>(offset);
    return slot;
}

int CurveSpans::OffsetAt(double rt) const {
    const ON_NurbsCurve& n = *m_nurbs;
    const double* knot = n.m_knot.data();
    // The span the curve's own evaluation takes (the one starting at a knot,
    // the last one at the domain's end).
    if (m_lastSpan >= 0 && knot[m_lastSpan] <= rt && rt < knot[m_lastSpan + 1]) return m_lastOffset;
    const int i = FindSpan(n.m_order, n.m_cv_count, knot, rt, 0);
    if (i < 0) return -1;
    m_lastSpan = i;
    m_lastOffset = SpanOf(i);
    return m_lastOffset;
}

bool CurveSpans::Ev2Der(double t, ON_3dPoint& p, ON_3dVector& d1, ON_3dVector& d2) const {
    if (m_nurbs == nullptr || !std::isfinite(t)) return m_curve->Ev2Der(t, p, d1, d2);
    double rt = t;
    for (const ON_CurveProxy* proxy : m_proxies) rt = proxy->RealCurveParameter(rt);
    const int offset = std::isfinite(rt) ? OffsetAt(rt) : -1;
    if (offset < 0) return m_curve->Ev2Der(t, p, d1, d2);
    const double* data = m_data.data() + offset;
    const double* coef = data + 2;
    const double s = (rt - data[0]) * data[1];
    const int order = m_nurbs->m_order, cs = m_cs;
    double v[4], w[4], x[4];
    if (cs == 3) {
        HornerWithDerivatives<3>(coef, order, s, v, w, x);
    } else if (cs == 4) {
        HornerWithDerivatives<4>(coef, order, s, v, w, x);
    } else {
        HornerWithDerivatives<2>(coef, order, s, v, w, x);
    }
    // In the real parameter: d/drt = (1 / half) d/ds.
    const double k1 = data[1], k2 = 2.0 * k1 * k1;
    // A curve in the plane has z = 0.
    const int dim = m_dim;
    double P[3] = {0.0, 0.0, 0.0}, D1[3] = {0.0, 0.0, 0.0}, D2[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < dim; ++c) {
        P[c] = v[c];
        D1[c] = k1 * w[c];
        D2[c] = k2 * x[c];
    }
    if (cs > dim) {
        // The quotient of the homogeneous form by its weight, term by term.
        const double W = v[dim], W1 = k1 * w[dim], W2 = k2 * x[dim];
        if (!(W > 0.0)) return m_curve->Ev2Der(t, p, d1, d2);
        for (int c = 0; c < dim; ++c) {
            P[c] /= W;
            D1[c] = (D1[c] - W1 * P[c]) / W;
            D2[c] = (D2[c] - 2.0 * W1 * D1[c] - W2 * P[c]) / W;
        }
    }
    // Through the views: d/dt = (d rt / dt) d/drt.
    const double m1 = m_scale, m2 = m_scale * m_scale;
    for (int c = 0; c < 3; ++c) {
        D1[c] *= m1;
        D2[c] *= m2;
        if (!std::isfinite(P[c]) || !std::isfinite(D1[c]) || !std::isfinite(D2[c])) return m_curve->Ev2Der(t, p, d1, d2);
    }
    p = ON_3dPoint(P[0], P[1], P[2]);
    d1 = ON_3dVector(D1[0], D1[1], D1[2]);
    d2 = ON_3dVector(D2[0], D2[1], D2[2]);
    return true;
}

bool CurveSpans::EvPoint(double t, ON_3dPoint& p) const {
    if (m_nurbs == nullptr || !std::isfinite(t)) return m_curve->EvPoint(t, p);
    double rt = t;
    for (const ON_CurveProxy* proxy : m_proxies) rt = proxy->RealCurveParameter(rt);
    const int offset = std::isfinite(rt) ? OffsetAt(rt) : -1;
    if (offset < 0) return m_curve->EvPoint(t, p);
    const double* data = m_data.data() + offset;
    const double* coef = data + 2;
    const double s = (rt - data[0]) * data[1];
    const int order = m_nurbs->m_order, cs = m_cs;
    double v[4];
    for (int c = 0; c < cs; ++c) v[c] = coef[(order - 1) * cs + c];
    for (int k = order - 2; k >= 0; --k) {
        for (int c = 0; c < cs; ++c) v[c] = v[c] * s + coef[k * cs + c];
    }
    const int dim = m_dim;
    if (cs > dim) {
        if (!(v[dim] > 0.0)) return m_curve->EvPoint(t, p);
        for (int c = 0; c < dim; ++c) v[c] /= v[dim];
    }
    if (dim == 2) v[2] = 0.0;
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return m_curve->EvPoint(t, p);
    p = ON_3dPoint(v[0], v[1], v[2]);
    return true;
}

}  // namespace zh
