// Stands in for the host SDK: implementation of opennurbs_line.h.
#include "platform/host/base/opennurbs_line.h"

#include <cmath>

// Evaluates lines and polylines by parameter and finds closest points on them. The ON_Line
// overload that yields a parameter works on the infinite line; the segment version and the
// polyline search call it and then limit the result to 0..1. A polyline parameter is the segment
// index plus the parameter within that segment, which PointAt and ClosestPointTo both use.
// Degenerate input is reported by a false result or replaced by an end point.
ON_3dVector ON_Line::Tangent() const
{
    ON_3dVector d = Direction();
    if (!d.Unitize()) return ON_3dVector::ZeroVector;
    return d;
}

ON_3dPoint ON_Line::PointAt(double t) const
{
    // Written so that t = 0 and t = 1 give the end points exactly.
    const double s = 1.0 - t;
    // A coordinate shared by both ends is returned as it is, since s * v + t * v may differ from v
    // by rounding.
    return ON_3dPoint(from.x == to.x ? from.x : s * from.x + t * to.x,
                      from.y == to.y ? from.y : s * from.y + t * to.y,
                      from.z == to.z ? from.z : s * from.z + t * to.z);
}

bool ON_Line::ClosestPointTo(const ON_3dPoint& p, double* t) const
{
    const ON_3dVector d = Direction();
    const double dd = d.LengthSquared();
    // Written as a negated comparison so that NaN is refused along with zero. The squared length
    // can also overflow to infinity for a very long direction, which is refused too.
    if (!(dd > 0.0) || !std::isfinite(dd)) return false;
    // Projects p on the direction. For a line from (0, 0, 0) to (4, 0, 0) and p = (1, 3, 0) this
    // is 4 / 16 = 0.25.
    const double s = ((p - from) * d) / dd;
    if (!std::isfinite(s)) return false;
    if (t) *t = s;
    return true;
}

ON_3dPoint ON_Line::ClosestPointTo(const ON_3dPoint& p) const
{
    double t = 0.0;
    if (!ClosestPointTo(p, &t)) return from;
    if (t <= 0.0) return from;
    if (t >= 1.0) return to;
    return PointAt(t);
}

ON_BoundingBox ON_Line::BoundingBox() const
{
    ON_BoundingBox b;
    b.Set(from, false);
    b.Set(to, true);
    return b;
}

ON_BoundingBox ON_3dPointArray::BoundingBox() const
{
    ON_BoundingBox b;
    // The first valid point replaces the empty box and later ones grow it. Invalid points are
    // skipped, so an array without a valid point gives an empty box.
    for (int i = 0; i < Count(); ++i) b.Set((*this)[i], true);
    return b;
}

bool ON_Polyline::IsValid(double tolerance) const
{
    if (Count() < 2) return false;
    for (int i = 0; i < Count(); ++i)
        if (!(*this)[i].IsValid()) return false;
    // With the default tolerance of 0 this rejects only consecutive points that coincide.
    for (int i = 1; i < Count(); ++i)
        if ((*this)[i].DistanceTo((*this)[i - 1]) <= tolerance) return false;
    return true;
}

double ON_Polyline::Length() const
{
    double len = 0.0;
    for (int i = 1; i < Count(); ++i) len += (*this)[i].DistanceTo((*this)[i - 1]);
    return len;
}

bool ON_Polyline::IsClosed(double tolerance) const
{
    // Four points are the least for a closed outline: a triangle with its first point repeated at
    // the end.
    if (Count() < 4) return false;
    return (*this)[0].DistanceTo((*this)[Count() - 1]) <= tolerance;
}

ON_3dPoint ON_Polyline::PointAt(double t) const
{
    const int n = SegmentCount();
    if (n <= 0) return Count() == 1 ? (*this)[0] : ON_3dPoint::UnsetPoint;
    // The negated test also sends a NaN parameter to the first point.
    if (!(t > 0.0)) return (*this)[0];
    if (t >= n) return (*this)[n];
    int i = static_cast<int>(std::floor(t));
    if (i >= n) i = n - 1;
    // With four segments, t = 2.25 evaluates segment 2 at 0.25.
    return ON_Line((*this)[i], (*this)[i + 1]).PointAt(t - i);
}

bool ON_Polyline::ClosestPointTo(const ON_3dPoint& p, double* t) const
{
    if (Count() < 1) return false;
    // Starting from point 0 gives an answer for a single point and when every segment is
    // degenerate.
    double best = p.DistanceTo((*this)[0]), bestT = 0.0;
    for (int i = 0; i + 1 < Count(); ++i) {
        const ON_Line seg((*this)[i], (*this)[i + 1]);
        double s = 0.0;
        if (!seg.ClosestPointTo(p, &s)) continue;
        s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
        const double d = p.DistanceTo(seg.PointAt(s));
        // The strict comparison keeps the earliest of equally near places, so a closed polyline
        // reports its shared end point as parameter 0.
        if (d < best) { best = d; bestT = i + s; }
    }
    if (t) *t = bestT;
    return true;
}

bool ON_Intersect(const ON_Line& lineA, const ON_Line& lineB, double* a, double* b)
{
    if (!lineA.from.IsValid() || !lineA.to.IsValid() || !lineB.from.IsValid() || !lineB.to.IsValid()) return false;
    const ON_3dVector d1 = lineA.Direction(), d2 = lineB.Direction(), r = lineA.from - lineB.from;
    const double aa = d1 * d1, ee = d2 * d2;
    if (!(aa > 0.0) || !(ee > 0.0) || !std::isfinite(aa) || !std::isfinite(ee)) return false;
    const double bb = d1 * d2, cc = d1 * r, ff = d2 * r;
    // The normal equations of min |A(s) - B(t)|^2; their determinant is |d1 x d2|^2, so the
    // relative test below asks for an angle between the lines above about 1e-7 radians.
    const double det = aa * ee - bb * bb;
    if (!(det > 1.0e-14 * aa * ee)) return false;
    // The parameters are not limited to 0..1, and skew lines succeed as well. For A from (0, 0, 0)
    // to (2, 0, 0) and B from (1, -1, 0) to (1, 1, 0), det is 16 and s and t are both 8 / 16 =
    // 0.5, the point (1, 0, 0).
    const double s = (bb * ff - cc * ee) / det, t = (aa * ff - bb * cc) / det;
    if (!std::isfinite(s) || !std::isfinite(t)) return false;
    if (a) *a = s;
    if (b) *b = t;
    return true;
}
