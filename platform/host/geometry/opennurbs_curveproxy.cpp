// Stands in for the host SDK: implementation of opennurbs_curveproxy.h.
#include "platform/host/geometry/opennurbs_curveproxy.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/zh_curve_common.h"

#include <cmath>
#include <vector>

ON_OBJECT_IMPLEMENT(ON_CurveProxy, ON_Curve)

ON_CurveProxy::ON_CurveProxy(const ON_Curve* c) { SetProxyCurve(c); }

ON_CurveProxy::ON_CurveProxy(const ON_Curve* c, const ON_Interval& domain) { SetProxyCurve(c, domain); }

void ON_CurveProxy::SetProxyCurve(const ON_Curve* c)
{
    m_real_curve = c;
    m_bReversed = false;
    m_real_curve_domain = c ? c->Domain() : ON_Interval();
    m_this_domain = m_real_curve_domain;
}

bool ON_CurveProxy::SetProxyCurve(const ON_Curve* c, const ON_Interval& real_domain)
{
    if (!c || !real_domain.IsIncreasing()) return false;
    const ON_Interval d = c->Domain();
    if (real_domain[0] < d.Min() || real_domain[1] > d.Max()) return false;
    m_real_curve = c;
    m_bReversed = false;
    m_real_curve_domain = real_domain;
    m_this_domain = real_domain;
    return true;
}

bool ON_CurveProxy::IsValid(ON_TextLog* text_log) const
{
    const bool ok = m_real_curve && m_real_curve->IsValid() && m_real_curve_domain.IsIncreasing() &&
                    m_this_domain.IsIncreasing();
    if (!ok && text_log) text_log->Print("ON_CurveProxy: no curve or bad domains.\n");
    return ok;
}

bool ON_CurveProxy::SetDomain(double t0, double t1)
{
    if (!zh::IsDomainOk(t0, t1)) return false;
    m_this_domain.Set(t0, t1);
    return true;
}

namespace {

// Maps t linearly from one domain onto the other (end to opposite end when
// reversed), the ends exactly.
double MapBetween(const ON_Interval& from, const ON_Interval& to, bool reversed, double t)
{
    double s = from.NormalizedParameterAt(t);
    if (reversed) s = 1.0 - s;
    if (s == 0.0) return to[0];
    if (s == 1.0) return to[1];
    return to.ParameterAt(s);
}

}  // namespace

double ON_CurveProxy::RealCurveParameter(double t) const
{
    return MapBetween(m_this_domain, m_real_curve_domain, m_bReversed, t);
}

double ON_CurveProxy::ThisCurveParameter(double real_t) const
{
    return MapBetween(m_real_curve_domain, m_this_domain, m_bReversed, real_t);
}

namespace {

// The real curve's span knots strictly inside the proxy's range, in real
// parameters. The proxy's spans are the pieces between them, so a range
// reaching past the real curve's domain still gets a vector that fits the
// count (the count and the vector come from this one list).
bool InnerSpanKnots(const ON_Curve& real, const ON_Interval& range, std::vector<double>& inner)
{
    const int n = real.SpanCount();
    if (n < 1) return false;
    std::vector<double> sv(static_cast<size_t>(n + 1));
    if (!real.GetSpanVector(sv.data())) return false;
    inner.clear();
    for (double x : sv)
        if (x > range[0] && x < range[1]) inner.push_back(x);
    return true;
}

}  // namespace

int ON_CurveProxy::SpanCount() const
{
    std::vector<double> inner;
    if (!IsValid() || !InnerSpanKnots(*m_real_curve, m_real_curve_domain, inner)) return 0;
    return static_cast<int>(inner.size()) + 1;
}

bool ON_CurveProxy::GetSpanVector(double* knots) const
{
    std::vector<double> inner;
    if (!knots || !IsValid() || !InnerSpanKnots(*m_real_curve, m_real_curve_domain, inner)) return false;
    int k = 0;
    knots[k++] = m_this_domain[0];
    if (m_bReversed)
        for (auto it = inner.rbegin(); it != inner.rend(); ++it) knots[k++] = ThisCurveParameter(*it);
    else
        for (double x : inner) knots[k++] = ThisCurveParameter(x);
    knots[k] = m_this_domain[1];
    return true;
}

bool ON_CurveProxy::IsPeriodic() const
{
    return IsValid() && m_real_curve_domain == m_real_curve->Domain() && m_real_curve->IsPeriodic();
}

bool ON_CurveProxy::Reverse()
{
    m_bReversed = !m_bReversed;
    m_this_domain.Set(-m_this_domain[1], -m_this_domain[0]);
    return true;
}

bool ON_CurveProxy::ViewIsSet() const
{
    return m_real_curve && m_real_curve_domain.IsIncreasing() && m_this_domain.IsIncreasing();
}

// Evaluation runs in every inner loop of the trims and searches, so it checks
// only the view itself: the real curve's own evaluation guards its data (and
// answers false on a broken structure), and values that come out not finite
// (a curve with a NaN control point) fail here, as a full check of the curve
// would have failed them before.
bool ON_CurveProxy::Evaluate(double t, int der_count, int v_stride, double* v, int side, int* hint) const
{
    if (!v || !ViewIsSet() || !std::isfinite(t) || der_count < 0) return false;
    const int dim = Dimension();
    if (v_stride < dim) return false;
    const double rt = RealCurveParameter(t);
    if (!m_real_curve->Evaluate(rt, der_count, v_stride, v, m_bReversed ? -side : side, hint)) return false;
    for (int k = 0; k <= der_count; ++k)
        for (int c = 0; c < dim; ++c)
            if (!std::isfinite(v[k * v_stride + c])) return false;
    const double k = (m_bReversed ? -1.0 : 1.0) * m_real_curve_domain.Length() / m_this_domain.Length();
    zh::ScaleDerivativeRows(k, dim, der_count, v_stride, v);
    return true;
}

bool ON_CurveProxy::RealSubDomain(const ON_Interval* sub_domain, ON_Interval* real) const
{
    *real = m_real_curve_domain;
    if (!sub_domain) return true;
    double a = 0.0, b = 0.0;
    if (!zh::ClipToSubDomain(m_this_domain, sub_domain, &a, &b)) return false;
    const double ra = RealCurveParameter(a), rb = RealCurveParameter(b);
    real->Set(std::fmin(ra, rb), std::fmax(ra, rb));
    return true;
}

bool ON_CurveProxy::GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance,
                                    const ON_Interval* sub_domain) const
{
    ON_Interval real;
    if (!IsValid() || !RealSubDomain(sub_domain, &real)) return false;
    double s = 0.0;
    if (!m_real_curve->GetClosestPoint(p, &s, maximum_distance, &real)) return false;
    if (t) *t = ThisCurveParameter(s);
    return true;
}

bool ON_CurveProxy::GetLength(double* length, double tol, const ON_Interval* sub_domain) const
{
    ON_Interval real;
    if (!IsValid() || !RealSubDomain(sub_domain, &real)) return false;
    return m_real_curve->GetLength(length, tol, &real);
}

int ON_CurveProxy::HasNurbForm() const
{
    return IsValid() ? m_real_curve->HasNurbForm() : 0;
}

int ON_CurveProxy::GetNurbForm(ON_NurbsCurve& nurbs, double tolerance, const ON_Interval* sub_domain) const
{
    if (!IsValid()) return 0;
    ON_NurbsCurve n;
    const int form = m_real_curve->GetNurbForm(n, tolerance, m_real_curve_domain == m_real_curve->Domain()
                                                                  ? nullptr
                                                                  : &m_real_curve_domain);
    if (form <= 0) return 0;
    if (m_bReversed && !n.Reverse()) return 0;
    if (!n.SetDomain(m_this_domain[0], m_this_domain[1])) return 0;
    if (sub_domain && *sub_domain != m_this_domain && !n.Trim(*sub_domain)) return 0;
    nurbs = n;
    return form;
}
