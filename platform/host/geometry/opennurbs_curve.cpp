// Stands in for the host SDK: implementation of opennurbs_curve.h.
#include "platform/host/geometry/opennurbs_curve.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/zh_bspline.h"
#include "platform/host/geometry/zh_closest.h"
#include "platform/host/geometry/zh_curve_common.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// Supplies the default behaviour of curves on top of the virtual Domain, Evaluate and span
// methods. Point, derivative and tangent queries pass through Eval3, which gives them 3-D values
// whatever the curve's dimension. Closest point and bounding box use the NURBS form when it suits
// them and otherwise search or sample the curve itself, while length is integrated span by span. A
// derived class with an exact answer overrides the virtual ones.
ON_OBJECT_IMPLEMENT(ON_Curve, ON_Geometry)

namespace {
// Evaluates into 3-D values (der + 1 of them), padding missing coordinates with 0.
bool Eval3(const ON_Curve& c, double t, int der, double* out, int side = 0)
{
    const int dim = c.Dimension();
    if (dim < 1) return false;
    double local[16];
    std::vector<double> heap;
    double* buf = local;
    // The stack buffer covers the usual calls, since a point with two derivatives in 3-D takes 9
    // values; only larger requests allocate.
    if ((der + 1) * dim > 16) {
        heap.resize(static_cast<size_t>((der + 1) * dim));
        buf = heap.data();
    }
    if (!c.Evaluate(t, der, dim, buf, side)) return false;
    for (int k = 0; k <= der; ++k)
        for (int i = 0; i < 3; ++i) out[3 * k + i] = i < dim ? buf[k * dim + i] : 0.0;
    return true;
}
}  // namespace

bool ON_Curve::GetDomain(double* t0, double* t1) const
{
    const ON_Interval d = Domain();
    if (!d.IsValid()) return false;
    if (t0) *t0 = d[0];
    if (t1) *t1 = d[1];
    return true;
}

bool ON_Curve::IsClosed() const
{
    const ON_Interval d = Domain();
    if (!d.IsIncreasing()) return false;
    ON_3dPoint a, b, m;
    if (!EvPoint(d[0], a) || !EvPoint(d[1], b) || !EvPoint(d.Mid(), m)) return false;
    // The middle point tells a closed curve from one shrunk to a single point, whose ends coincide
    // as well.
    return a.DistanceTo(b) <= ON_ZERO_TOLERANCE && a.DistanceTo(m) > ON_ZERO_TOLERANCE;
}

int ON_Curve::IsPolyline(ON_SimpleArray<ON_3dPoint>* pts, ON_SimpleArray<double>* ts) const
{
    // The arrays are emptied even though the answer is 0, so a caller reusing them does not see
    // the vertices of an earlier curve.
    if (pts) pts->Empty();
    if (ts) ts->Empty();
    return 0;
}

bool ON_Curve::EvPoint(double t, ON_3dPoint& point, int side, int*) const
{
    double v[3];
    if (!Eval3(*this, t, 0, v, side)) return false;
    point = ON_3dPoint(v);
    return true;
}

bool ON_Curve::Ev1Der(double t, ON_3dPoint& point, ON_3dVector& d1, int side, int*) const
{
    double v[6];
    if (!Eval3(*this, t, 1, v, side)) return false;
    point = ON_3dPoint(v);
    d1 = ON_3dVector(v + 3);
    return true;
}

bool ON_Curve::Ev2Der(double t, ON_3dPoint& point, ON_3dVector& d1, ON_3dVector& d2, int side, int*) const
{
    double v[9];
    if (!Eval3(*this, t, 2, v, side)) return false;
    point = ON_3dPoint(v);
    d1 = ON_3dVector(v + 3);
    d2 = ON_3dVector(v + 6);
    return true;
}

bool ON_Curve::EvTangent(double t, ON_3dPoint& point, ON_3dVector& tangent, int side, int*) const
{
    double v[9];
    // Two derivatives are requested at once so that the fallback below needs no second evaluation;
    // a curve that cannot supply the second one therefore fails here.
    if (!Eval3(*this, t, 2, v, side)) return false;
    point = ON_3dPoint(v);
    ON_3dVector d1(v + 3);
    if (d1.Unitize()) {
        tangent = d1;
        return true;
    }
    // A vanishing first derivative: the second one gives the direction.
    ON_3dVector d2(v + 6);
    // For x = t * t, y = 0 at t = 0 the first derivative is zero and the second is (2, 0), which
    // gives the tangent (1, 0).
    if (d2.Unitize()) {
        tangent = d2;
        return true;
    }
    tangent = ON_3dVector::ZeroVector;
    return false;
}

ON_3dPoint ON_Curve::PointAt(double t) const
{
    ON_3dPoint p;
    if (!EvPoint(t, p)) return ON_3dPoint::UnsetPoint;
    return p;
}

ON_3dVector ON_Curve::DerivativeAt(double t) const
{
    ON_3dPoint p;
    ON_3dVector d;
    if (!Ev1Der(t, p, d)) return ON_3dVector(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
    return d;
}

ON_3dVector ON_Curve::TangentAt(double t) const
{
    ON_3dPoint p;
    ON_3dVector d;
    // The result is not checked: where neither derivative gives a direction, the caller receives
    // the zero vector.
    EvTangent(t, p, d);
    return d;
}

bool ON_Curve::GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance,
                               const ON_Interval* sub_domain) const
{
    if (!p.IsValid() || !IsValid()) return false;
    // Only form 1 will do, because the parameter found on the NURBS curve is returned as a
    // parameter of this one. A form of kind 2 would give the right point with the wrong t.
    if (HasNurbForm() == 1) {
        ON_NurbsCurve n;
        if (GetNurbForm(n) == 1) return n.GetClosestPoint(p, t, maximum_distance, sub_domain);
    }
    // No NURBS form with the same parameters: a dense local search over the spans.
    const ON_Interval d = Domain();
    if (!d.IsIncreasing()) return false;
    double lo = 0.0, hi = 0.0;
    if (!zh::ClipToSubDomain(d, sub_domain, &lo, &hi)) return false;
    const int spans = SpanCount() > 0 ? SpanCount() : 1;
    // The piece count follows the spans of the whole curve, even for a sub-domain: 3 spans give
    // 192 pieces, laid over lo to hi only.
    const int pieces = 64 * spans;
    // The distance limit is the starting best, so only points within it can be accepted. A bt that
    // is still NaN after the loop means that none was.
    double best = maximum_distance > 0.0 ? maximum_distance : std::numeric_limits<double>::infinity();
    double bt = std::numeric_limits<double>::quiet_NaN();
    auto ev = [this](double s, int side, double* v) { return Eval3(*this, s, 2, v, side); };
    for (int i = 0; i < pieces; ++i) {
        // The last piece ends at hi itself, so rounding cannot leave the end of the range out.
        const double a = lo + (hi - lo) * i / pieces, b = i + 1 == pieces ? hi : lo + (hi - lo) * (i + 1) / pieces;
        zh::CurveLocalMin(ev, a, b, p, best, bt);
    }
    if (std::isnan(bt)) return false;
    if (t) *t = bt;
    return true;
}

bool ON_Curve::GetLength(double* length, double fractional_tolerance, const ON_Interval* sub_domain) const
{
    if (!length || !IsValid()) return false;
    const ON_Interval d = Domain();
    double lo = 0.0, hi = 0.0;
    if (!d.IsIncreasing() || !zh::ClipToSubDomain(d, sub_domain, &lo, &hi)) return false;
    const int spans = SpanCount();
    std::vector<double> sv(static_cast<size_t>(spans > 0 ? spans + 1 : 2));
    if (spans <= 0 || !GetSpanVector(sv.data())) {
        // Without usable spans the whole domain is treated as one.
        sv.assign({d[0], d[1]});
    }
    const double tol = fractional_tolerance > 0.0 ? fractional_tolerance : 1e-8;
    double total = 0.0;
    for (size_t i = 0; i + 1 < sv.size(); ++i) {
        // Each span is cut to the requested range, and spans outside it are skipped. Spans [0, 1]
        // and [1, 2] with a range of 0.5 to 1.5 contribute 0.5 to 1 and 1 to 1.5.
        const double a = std::fmax(sv[i], lo), b = std::fmin(sv[i + 1], hi);
        if (!(a < b)) continue;
        // Gauss nodes lie inside the span, so no knot is ever evaluated.
        auto speed = [this](double s, double* y) {
            double v[6];
            if (!Eval3(*this, s, 1, v)) return false;
            *y = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
            return true;
        };
        double part = 0.0;
        // Each span is integrated ten times more tightly than the requested tolerance. One failed
        // span fails the whole call, and *length is not written.
        if (!zh::IntegrateAdaptive(speed, a, b, tol * 0.1, &part)) return false;
        total += part;
    }
    *length = total;
    return std::isfinite(total);
}

int ON_Curve::GetNurbForm(ON_NurbsCurve&, double, const ON_Interval*) const { return 0; }

ON_NurbsCurve* ON_Curve::NurbsCurve(ON_NurbsCurve* nurbs, double tolerance, const ON_Interval* sub_domain) const
{
    // Owns a newly made curve until the conversion succeeds, so a failure frees it. After success
    // the caller owns it; a curve passed in by the caller is never deleted here.
    std::unique_ptr<ON_NurbsCurve> made;
    ON_NurbsCurve* out = nurbs;
    if (!out) {
        made.reset(new ON_NurbsCurve);
        out = made.get();
    }
    if (GetNurbForm(*out, tolerance, sub_domain) <= 0) return nullptr;
    made.release();
    return out;
}

bool ON_Curve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const
{
    if (!boxmin || !boxmax) return false;
    ON_NurbsCurve n;
    // Any NURBS form serves here, even one with other parameters, since a box depends only on the
    // shape.
    if (HasNurbForm() > 0 && GetNurbForm(n) > 0) return n.GetBBox(boxmin, boxmax, bGrowBox);
    const ON_Interval d = Domain();
    if (!d.IsIncreasing()) return false;
    const int dim = Dimension();
    const int count = 64 * (SpanCount() > 0 ? SpanCount() : 1);
    std::vector<double> v(static_cast<size_t>(dim));
    bool first = !bGrowBox;
    // Runs to count inclusive, so both ends of the domain are sampled.
    for (int i = 0; i <= count; ++i) {
        if (!Evaluate(d.ParameterAt(static_cast<double>(i) / count), 0, dim, v.data())) return false;
        zh::AddToBox(dim, v.data(), first, boxmin, boxmax);
    }
    return true;
}
