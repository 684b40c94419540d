// Checks of fitted fillet surfaces across their width, measured against the
// supports by the supports' own global closest points: at stations along a
// surface the cross curve (v from support 1 at v0 to support 2 at v1) must
// end on the supports, run on the circle through its ends and middle, have
// that circle's centre at the radius from both supports, and meet the
// supports' normals; with curvature-continuous ends it must bend at each end
// as its support bends in the section's direction.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace fillet_stations {

struct V3 {
    double x = 0, y = 0, z = 0;
};
inline V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 Add(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 Mul(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Len(const V3& a) { return std::sqrt(Dot(a, a)); }

inline V3 At(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    std::vector<double> p;
    s.EvaluatePoint(uv, p);
    return {p[0], p[1], p[2]};
}

inline V3 Derivative(const KrxNurbsDiPar& s, double u, double v, bool alongV) {
    const double uv[2] = {u, v};
    std::vector<double> p, su, sv;
    s.EvaluateFirst(uv, p, su, sv);
    const std::vector<double>& d = alongV ? sv : su;
    return {d[0], d[1], d[2]};
}

inline V3 NormalAt(const KrxNurbsDiPar& s, double u, double v) {
    const V3 n = Cross(Derivative(s, u, v, false), Derivative(s, u, v, true));
    return Mul(n, 1.0 / Len(n));
}

// Distance to the support with the foot's parameters and the unit normal
// there.
inline double Foot(KrxNurbsDiPar& support, const V3& p, V3* normal, double* footUV = nullptr) {
    double uv[2] = {0, 0};
    const double d = support.ClosestPoint(Krx3DPoint(p.x, p.y, p.z), uv, false);
    if (normal != nullptr) *normal = NormalAt(support, uv[0], uv[1]);
    if (footUV != nullptr) footUV[0] = uv[0], footUV[1] = uv[1];
    return d;
}

// Whether a point lies beyond the support's edge: farther than the
// tolerance, with its foot on the side of the support's domain (a fillet
// run on over the support's extension).
inline bool BeyondSupport(KrxNurbsDiPar& support, const V3& p, double tolerance) {
    double uv[2] = {0, 0};
    if (!(Foot(support, p, nullptr, uv) > tolerance)) return false;
    double u0, u1, v0, v1;
    support.GetDomain(u0, u1, v0, v1);
    const double eu = 1e-7 * (u1 - u0), ev = 1e-7 * (v1 - v0);
    return uv[0] <= u0 + eu || uv[0] >= u1 - eu || uv[1] <= v0 + ev || uv[1] >= v1 - ev;
}

// Centre of the circle through three points.
inline V3 Circumcentre(const V3& a, const V3& b, const V3& c) {
    const V3 ab = Sub(b, a), ac = Sub(c, a);
    const V3 n = Cross(ab, ac);
    const double n2 = Dot(n, n);
    const V3 t = Add(Mul(Cross(n, ab), Dot(ac, ac)), Mul(Cross(ac, n), Dot(ab, ab)));
    return Add(a, Mul(t, 0.5 / n2));
}

// Normal curvature of a surface at (u, v) in the tangent direction t, from
// central differences of its first derivatives.
inline double NormalCurvature(const KrxNurbsDiPar& s, double u, double v, const V3& t) {
    const V3 su = Derivative(s, u, v, false), sv = Derivative(s, u, v, true);
    const V3 n = NormalAt(s, u, v);
    // t = a su + b sv in the tangent plane.
    const double e = Dot(su, su), f = Dot(su, sv), g = Dot(sv, sv);
    const double tu = Dot(t, su), tv = Dot(t, sv), det = e * g - f * f;
    const double a = (tu * g - tv * f) / det, b = (tv * e - tu * f) / det;
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    const double h = 1e-5 * std::max(u1 - u0, v1 - v0);
    const V3 suu = Mul(Sub(Derivative(s, u + h, v, false), Derivative(s, u - h, v, false)), 0.5 / h);
    const V3 suv = Mul(Sub(Derivative(s, u + h, v, true), Derivative(s, u - h, v, true)), 0.5 / h);
    const V3 svv = Mul(Sub(Derivative(s, u, v + h, true), Derivative(s, u, v - h, true)), 0.5 / h);
    const V3 second = Add(Add(Mul(suu, a * a), Mul(suv, 2 * a * b)), Mul(svv, b * b));
    const V3 first = Add(Mul(su, a), Mul(sv, b));
    return Dot(n, second) / Dot(first, first);
}

struct Worst {
    double contact = 0, circle = 0, centre = 0, angle = 0;
    int stations = 0;
};

// The checks at 50 stations of one fitted surface between the supports s1
// (at v0) and s2 (at v1); radiusAt gives the radius the fillet must have for
// a section's circle centre and the middle of its two contacts. With a skip
// tolerance above 0, a station whose contact lies beyond a support's edge is
// not checked (nor counted).
inline void CheckSurface(const KrxNurbsDiPar& surface, KrxNurbsDiPar& s1, KrxNurbsDiPar& s2,
                         const std::function<double(const V3& centre, const V3& middle)>& radiusAt, Worst& w,
                         double skipTolerance = 0.0) {
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    for (int i = 0; i < 50; ++i) {
        const double u = u0 + (u1 - u0) * (i + 0.5) / 50.0;
        const V3 a = At(surface, u, v0), m = At(surface, u, 0.5 * (v0 + v1)), b = At(surface, u, v1);
        if (skipTolerance > 0.0 && (BeyondSupport(s1, a, skipTolerance) || BeyondSupport(s2, b, skipTolerance))) {
            continue;
        }
        V3 n1, n2;
        w.contact = std::max({w.contact, Foot(s1, a, &n1), Foot(s2, b, &n2)});
        const V3 c = Circumcentre(a, m, b);
        const double r = Len(Sub(a, c));
        const V3 planeNormal = Cross(Sub(m, a), Sub(b, a));
        const V3 pn = Mul(planeNormal, 1.0 / Len(planeNormal));
        for (int j = 1; j < 20; ++j) {
            const V3 q = At(surface, u, v0 + (v1 - v0) * j / 20.0);
            const double offPlane = std::fabs(Dot(Sub(q, c), pn));
            const double offCircle = std::fabs(Len(Sub(q, c)) - r);
            w.circle = std::max(w.circle, std::hypot(offPlane, offCircle));
        }
        const double expected = radiusAt(c, Mul(Add(a, b), 0.5));
        w.centre = std::max({w.centre, std::fabs(Foot(s1, c, nullptr) - expected),
                             std::fabs(Foot(s2, c, nullptr) - expected)});
        const V3 f1 = NormalAt(surface, u, v0), f2 = NormalAt(surface, u, v1);
        w.angle = std::max({w.angle, std::acos(std::min(1.0, std::fabs(Dot(f1, n1)))),
                            std::acos(std::min(1.0, std::fabs(Dot(f2, n2))))});
        ++w.stations;
    }
}

// The same for a radius that depends on the centre alone.
inline void CheckSurface(const KrxNurbsDiPar& surface, KrxNurbsDiPar& s1, KrxNurbsDiPar& s2,
                         const std::function<double(const V3&)>& radiusAt, Worst& w, double skipTolerance = 0.0) {
    CheckSurface(surface, s1, s2, [&](const V3& centre, const V3&) { return radiusAt(centre); }, w, skipTolerance);
}

// Curvature-continuous ends at 50 stations: the largest distance of a
// contact from its support, and the largest difference between a cross
// curve's end curvature towards the support's normal and the support's
// normal curvature in the cross curve's direction, relative to the cross
// curve's tightest bend. Stations beyond a support's edge are skipped as
// in CheckSurface.
inline void CheckCurvatureEnds(const KrxNurbsDiPar& s, KrxNurbsDiPar& s1, KrxNurbsDiPar& s2, double& contact,
                               double& worst, double skipTolerance = 0.0) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    for (int i = 0; i < 50; ++i) {
        const double u = u0 + (u1 - u0) * (i + 0.5) / 50.0;
        if (skipTolerance > 0.0 &&
            (BeyondSupport(s1, At(s, u, v0), skipTolerance) || BeyondSupport(s2, At(s, u, v1), skipTolerance))) {
            continue;
        }
        const double h = 1e-5 * (v1 - v0);
        double tightest = 0.0;
        for (int j = 0; j <= 40; ++j) {
            const double v = std::min(v1 - h, std::max(v0 + h, v0 + (v1 - v0) * j / 40.0));
            const V3 d1 = Derivative(s, u, v, true);
            const V3 d2 = Mul(Sub(Derivative(s, u, v + h, true), Derivative(s, u, v - h, true)), 0.5 / h);
            tightest = std::max(tightest, Len(Cross(d1, d2)) / std::pow(Len(d1), 3));
        }
        for (int side = 0; side < 2; ++side) {
            KrxNurbsDiPar& support = side == 0 ? s1 : s2;
            const double v = side == 0 ? v0 : v1;
            const V3 q = At(s, u, v);
            double uv[2] = {0, 0};
            contact = std::max(contact, support.ClosestPoint(Krx3DPoint(q.x, q.y, q.z), uv, false));
            // The cross curve's bend towards the support normal, one-sided
            // at the end.
            const double hv = side == 0 ? h : -h;
            const V3 d1 = Derivative(s, u, v, true);
            const V3 d2 = Mul(Sub(Derivative(s, u, v + hv, true), d1), 1.0 / hv);
            const V3 n = NormalAt(support, uv[0], uv[1]);
            const double own = Dot(n, d2) / Dot(d1, d1);
            const double theirs = NormalCurvature(support, uv[0], uv[1], Mul(d1, 1.0 / Len(d1)));
            worst = std::max(worst, std::fabs(own - theirs) / tightest);
        }
    }
}

// Relative position along the spine of its point nearest to p: the spine
// sampled by arc length at 2000 steps, the nearest sample refined by golden
// section.
inline double ShareAlongSpine(KrxWire& spine, const V3& p) {
    const double length = spine.GetEndParameter();
    auto distance = [&](double w) {
        double q[3];
        spine.Evaluate(w, q);
        return std::hypot(q[0] - p.x, q[1] - p.y, q[2] - p.z);
    };
    constexpr int kSamples = 2000;
    int best = 0;
    double nearest = distance(0.0);
    for (int k = 1; k <= kSamples; ++k) {
        const double d = distance(length * k / kSamples);
        if (d < nearest) nearest = d, best = k;
    }
    double a = length * std::max(0, best - 1) / kSamples, b = length * std::min(kSamples, best + 1) / kSamples;
    for (int it = 0; it < 60; ++it) {
        const double m1 = b - 0.618034 * (b - a), m2 = a + 0.618034 * (b - a);
        if (distance(m1) < distance(m2)) {
            b = m2;
        } else {
            a = m1;
        }
    }
    return 0.5 * (a + b) / length;
}

}  // namespace fillet_stations
