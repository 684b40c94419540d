// Stands in for the host SDK: implementation of opennurbs_linecurve.h.
#include "platform/host/geometry/opennurbs_linecurve.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/zh_curve_common.h"

#include <cmath>

// Implements a curve made of one segment, m_line, run through at constant speed over the domain
// m_t, in 2 or 3 dimensions (m_dim). Evaluation and closest point search convert between the curve
// parameter and the fraction along the segment. Length and NURBS form follow exactly from that
// linear map, so their tolerance arguments are ignored.
ON_OBJECT_IMPLEMENT(ON_LineCurve, ON_Curve)

bool ON_LineCurve::IsValid(ON_TextLog* text_log) const
{
    const bool ok = m_line.IsValid() && m_t.IsIncreasing() && (m_dim == 2 || m_dim == 3);
    if (!ok && text_log) text_log->Print("ON_LineCurve: degenerate line or bad domain.\n");
    return ok;
}

bool ON_LineCurve::Transform(const ON_Xform& xform)
{
    if (!xform.IsValid()) return false;
    m_line.from = xform * m_line.from;
    m_line.to = xform * m_line.to;
    return true;
}

bool ON_LineCurve::SetDomain(double t0, double t1)
{
    if (!zh::IsDomainOk(t0, t1)) return false;
    m_t.Set(t0, t1);
    return true;
}

bool ON_LineCurve::ChangeDimension(int d)
{
    if (d != 2 && d != 3) return false;
    // Flattening discards z for good: going back to 3 leaves both ends at z = 0.
    if (d == 2) m_line.from.z = m_line.to.z = 0.0;
    m_dim = d;
    return true;
}

bool ON_LineCurve::GetSpanVector(double* knots) const
{
    return zh::OneSpanVector(m_t, knots);
}

int ON_LineCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* pts, ON_SimpleArray<double>* ts) const
{
    if (pts) { pts->Empty(); pts->Append(m_line.from); pts->Append(m_line.to); }
    if (ts) { ts->Empty(); ts->Append(m_t[0]); ts->Append(m_t[1]); }
    return 2;
}

bool ON_LineCurve::Reverse()
{
    m_line.Reverse();
    // Negating and swapping the ends keeps the domain increasing: [2, 5] becomes [-5, -2], and the
    // point once at t is now at -t.
    m_t.Set(-m_t[1], -m_t[0]);
    return true;
}

bool ON_LineCurve::Evaluate(double t, int der_count, int v_stride, double* v, int, int*) const
{
    if (!v || der_count < 0 || v_stride < m_dim || !std::isfinite(t) || !m_t.IsIncreasing()) return false;
    if (!m_line.from.IsValid() || !m_line.to.IsValid()) return false;
    // Not clamped, so t outside the domain extrapolates: on [2, 6], t = 3 gives 0.25 and t = 8
    // gives 1.5.
    const double s = (t - m_t[0]) / (m_t[1] - m_t[0]);
    const ON_3dPoint p = m_line.PointAt(s);
    const ON_3dVector d = (m_line.to - m_line.from) / (m_t[1] - m_t[0]);
    zh::WriteLinearRows(p, d, m_dim, der_count, v_stride, v);
    return true;
}

bool ON_LineCurve::GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance,
                                   const ON_Interval* sub_domain) const
{
    if (!p.IsValid() || !IsValid()) return false;
    double lo = 0.0, hi = 0.0;
    if (!zh::ClipToSubDomain(m_t, sub_domain, &lo, &hi)) return false;
    double s = 0.0;
    ON_3dPoint q = m_line.from;
    if (m_dim == 2) q = ON_3dPoint(p.x, p.y, 0.0);
    const ON_3dPoint target = m_dim == 2 ? q : p;
    if (!m_line.ClosestPointTo(target, &s)) return false;
    double tt = m_t.ParameterAt(s);
    // Clamping gives the nearest allowed point, since distance only grows moving away from the
    // foot of the perpendicular. It must precede the distance test, which measures to the point
    // returned.
    tt = tt < lo ? lo : (tt > hi ? hi : tt);
    // A limit of zero or less means no limit; on failure *t is left untouched.
    if (maximum_distance > 0.0 && PointAt(tt).DistanceTo(p) > maximum_distance) return false;
    if (t) *t = tt;
    return true;
}

bool ON_LineCurve::GetLength(double* length, double, const ON_Interval* sub_domain) const
{
    if (!length || !IsValid()) return false;
    double f = 1.0;
    if (!zh::CoveredFraction(m_t, sub_domain, &f)) return false;
    *length = m_line.Length() * f;
    return true;
}

int ON_LineCurve::GetNurbForm(ON_NurbsCurve& nurbs, double, const ON_Interval* sub_domain) const
{
    if (!IsValid()) return 0;
    if (!nurbs.Create(m_dim, false, 2, 2)) return 0;
    // With order 2 and two control points, the domain's ends are the only knots, so the NURBS
    // curve has the same parameters as the line.
    nurbs.SetKnot(0, m_t[0]);
    nurbs.SetKnot(1, m_t[1]);
    nurbs.SetCV(0, m_line.from);
    nurbs.SetCV(1, m_line.to);
    if (sub_domain && *sub_domain != m_t && !nurbs.Trim(*sub_domain)) return 0;
    return 1;
}
