// Stands in for the host SDK: implementation of opennurbs_arccurve.h.
#include "platform/host/geometry/opennurbs_arccurve.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/zh_curve_common.h"

#include <algorithm>
#include <cmath>

// Maps a curve parameter linearly from m_t to an angle of the arc, and bases evaluation, closest
// point and NURBS form on that map. The arc alone fixes the shape; m_t only decides how fast it is
// traversed, so changing the domain moves no point. Methods that divide by the domain's length
// check IsValid first, which rejects an empty or decreasing domain.
ON_OBJECT_IMPLEMENT(ON_ArcCurve, ON_Curve)

bool ON_ArcCurve::IsValid(ON_TextLog* text_log) const
{
    const bool ok = m_arc.IsValid() && m_t.IsIncreasing() && (m_dim == 2 || m_dim == 3);
    if (!ok && text_log) text_log->Print("ON_ArcCurve: invalid arc or domain.\n");
    return ok;
}

bool ON_ArcCurve::SetDomain(double t0, double t1)
{
    if (!zh::IsDomainOk(t0, t1)) return false;
    m_t.Set(t0, t1);
    return true;
}

bool ON_ArcCurve::ChangeDimension(int d)
{
    if (d != 2 && d != 3) return false;
    m_dim = d;
    return true;
}

bool ON_ArcCurve::GetSpanVector(double* knots) const
{
    return zh::OneSpanVector(m_t, knots);
}

bool ON_ArcCurve::Transform(const ON_Xform& xform)
{
    // An arc stays an arc under a transformation that scales its plane
    // uniformly; any other image is an ellipse, which this class cannot hold.
    ON_Plane plane;
    double sx = 0.0, sy = 0.0;
    if (!IsValid() || !zh::TransformPlaneFrame(xform, m_arc.plane, &plane, &sx, &sy)) return false;
    // The tolerance is relative to the larger factor, so it works at any scale. Factors 2 and 2
    // pass and double the radius; 2 and 3 are refused. The members are assigned only after the
    // last test, so a refusal leaves the arc untouched.
    if (std::fabs(sx - sy) > 1e-12 * std::max(sx, sy)) return false;
    const double radius = m_arc.radius * 0.5 * (sx + sy);
    if (!std::isfinite(radius) || !(radius > 0.0)) return false;
    m_arc.plane = plane;
    m_arc.radius = radius;
    return true;
}

bool ON_ArcCurve::Reverse()
{
    m_arc.Reverse();
    // The domain is mirrored just as the arc mirrors its angles, so the point formerly at t is now
    // at -t: on [0, 2], what was at 0.5 is found at -0.5 on [-2, 0].
    m_t.Set(-m_t[1], -m_t[0]);
    return true;
}

bool ON_ArcCurve::Evaluate(double t, int der_count, int v_stride, double* v, int, int*) const
{
    if (!v || der_count < 0 || v_stride < m_dim || !std::isfinite(t) || !IsValid()) return false;
    // The angle is linear in t, so each derivative order brings one more factor k, collected in f.
    // A half circle over [0, 1] has k = pi, and its second derivative is scaled by pi squared.
    const double k = m_arc.AngleRadians() / m_t.Length();
    const double a = AngleAt(t);
    const double c = std::cos(a), s = std::sin(a), r = m_arc.radius;
    double f = 1.0;
    for (int n = 0; n <= der_count; ++n) {
        // d^n/da^n (cos a, sin a) cycles through (c, s), (-s, c), (-c, -s), (s, -c).
        double dc, ds;
        switch (n % 4) {
        case 0: dc = c; ds = s; break;
        case 1: dc = -s; ds = c; break;
        case 2: dc = -c; ds = -s; break;
        default: dc = s; ds = -c; break;
        }
        ON_3dVector w = m_arc.plane.xaxis * (r * f * dc) + m_arc.plane.yaxis * (r * f * ds);
        // The origin belongs to the point only; derivatives are directions and do not depend on
        // it.
        if (n == 0) w += ON_3dVector(m_arc.plane.origin);
        for (int i = 0; i < m_dim; ++i) v[n * v_stride + i] = w[i];
        f *= k;
    }
    return true;
}

bool ON_ArcCurve::GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance,
                                  const ON_Interval* sub_domain) const
{
    if (!p.IsValid() || !IsValid()) return false;
    double lo = 0.0, hi = 0.0;
    if (!zh::ClipToSubDomain(m_t, sub_domain, &lo, &hi)) return false;
    const ON_3dPoint q = m_dim == 2 ? ON_3dPoint(p.x, p.y, 0.0) : p;
    // The ends are measured first because they are the answer whenever the circle's nearest point
    // falls outside the arc.
    double best_t = lo, best = PointAt(lo).DistanceTo(p);
    const double dhi = PointAt(hi).DistanceTo(p);
    if (dhi < best) { best = dhi; best_t = hi; }
    double x = 0.0, y = 0.0;
    m_arc.plane.ClosestPointTo(q, &x, &y);
    // A projection onto the centre gives no direction for atan2, and the whole circle is equally
    // near, so the end already chosen stands.
    if (x != 0.0 || y != 0.0) {
        // The nearest point of the whole circle, when it lies on the (sub-)arc.
        double a = std::atan2(y, x);
        // atan2 returns an angle within half a turn of 0, while the arc may start anywhere. Whole
        // turns bring it into the single turn that begins at a0: with a0 = 3, an angle of -2
        // becomes about 4.28.
        const double a0 = m_arc.m_angle.ParameterAt(m_t.NormalizedParameterAt(lo));
        while (a < a0) a += 2.0 * ON_PI;
        while (a >= a0 + 2.0 * ON_PI) a -= 2.0 * ON_PI;
        const double tt = m_t.ParameterAt(m_arc.m_angle.NormalizedParameterAt(a));
        if (tt >= lo && tt <= hi) {
            const double d = PointAt(tt).DistanceTo(p);
            if (d < best) { best = d; best_t = tt; }
        }
    }
    if (maximum_distance > 0.0 && best > maximum_distance) return false;
    if (t) *t = best_t;
    return true;
}

bool ON_ArcCurve::GetLength(double* length, double, const ON_Interval* sub_domain) const
{
    if (!length || !IsValid()) return false;
    double f = 1.0;
    // Speed along the arc is constant, so length is proportional to the covered part of the domain
    // and no integration is needed.
    if (!zh::CoveredFraction(m_t, sub_domain, &f)) return false;
    *length = m_arc.Length() * f;
    return true;
}

int ON_ArcCurve::GetNurbForm(ON_NurbsCurve& nurbs, double, const ON_Interval* sub_domain) const
{
    if (!IsValid()) return 0;
    double t0 = m_t[0], t1 = m_t[1];
    if (sub_domain) {
        // A sub-domain that reaches outside the domain is refused here, not clipped.
        if (!sub_domain->IsIncreasing() || sub_domain->Min() < m_t[0] || sub_domain->Max() > m_t[1]) return 0;
        t0 = sub_domain->Min();
        t1 = sub_domain->Max();
    }
    const double a0 = AngleAt(t0), a1 = AngleAt(t1);
    const double sweep = a1 - a0;
    if (!(sweep > 0.0)) return 0;
    // Rounds up to segments of at most 90 degrees: a sweep of 100 degrees gives two of 50. The
    // small subtraction stops rounding noise from adding a segment to an exact multiple.
    int nseg = static_cast<int>(std::ceil(sweep / (0.5 * ON_PI) - 1e-12));
    if (nseg < 1) nseg = 1;
    const double delta = sweep / nseg;
    const double w = std::cos(0.5 * delta);
    // Neighbouring segments share an end point: a full circle has 4 segments, 9 control points and
    // 10 knots, with each interior knot doubled.
    if (!nurbs.Create(m_dim, true, 3, 2 * nseg + 1)) return 0;
    int k = 0;
    nurbs.SetKnot(k++, t0);
    nurbs.SetKnot(k++, t0);
    for (int s = 1; s < nseg; ++s) {
        const double ts = t0 + (t1 - t0) * s / nseg;
        nurbs.SetKnot(k++, ts);
        nurbs.SetKnot(k++, ts);
    }
    nurbs.SetKnot(k++, t1);
    nurbs.SetKnot(k++, t1);
    const ON_Plane& pl = m_arc.plane;
    const double r = m_arc.radius;
    for (int s = 0; s <= nseg; ++s) {
        // The last point uses a1 itself, so the end does not drift by the rounding of repeated
        // steps.
        const double a = s == nseg ? a1 : a0 + delta * s;
        const ON_3dPoint e = pl.PointAt(r * std::cos(a), r * std::sin(a));
        double he[4] = {e.x, e.y, e.z, 1.0};
        // The weight follows the last coordinate, so for a 2-D curve it replaces z in slot 2.
        he[m_dim] = 1.0;
        nurbs.SetCV(2 * s, ON::homogeneous_rational, he);
        if (s < nseg) {
            // The middle control point: where the end tangents meet, weight cos(delta / 2).
            const double am = a + 0.5 * delta, rm = r / w;
            const ON_3dPoint m = pl.PointAt(rm * std::cos(am), rm * std::sin(am));
            double hm[4] = {m.x * w, m.y * w, m.z * w, w};
            hm[m_dim] = w;
            nurbs.SetCV(2 * s + 1, ON::homogeneous_rational, hm);
        }
    }
    return 2;
}
