// The normal curvature of a fillet surface in a direction of its tangent
// plane, as the corner patches measure it against their strips.
#pragma once

#include <algorithm>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

// The normal curvature of the surface at uv in the direction d of its
// tangent plane (the parameter direction whose image is nearest to d),
// signed against the unit normal n; false where the surface has no tangent
// plane there.
inline bool FilletNormalCurvature(const KrxNurbsDiPar& s, const double* uv, const Krx3DVector& d,
                                  const Krx3DVector& n, double& curvature) {
    Krx3DVector su, sv, suu, suv, svv;
    s.EvaluateFirstTo(uv, su, sv);
    s.EvaluateSecondTo(uv, suu, suv, svv);
    const double a = su.Dot(su), b = su.Dot(sv), c = sv.Dot(sv);
    const double det = a * c - b * b;
    if (!(det > 1e-24 * std::max(1e-300, a * c))) return false;
    const double pu = d.Dot(su), pv = d.Dot(sv);
    const double du = (c * pu - b * pv) / det, dv = (a * pv - b * pu) / det;
    const Krx3DVector step = su * du + sv * dv;
    const double length = step.Dot(step);
    if (!(length > 1e-300)) return false;
    curvature = n.Dot(suu * (du * du) + suv * (2.0 * du * dv) + svv * (dv * dv)) / length;
    return true;
}

namespace fillet_surface {

// The surface's point at (u, v).
inline Krx3DPoint PointOf(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

// The unit normal at (u, v); false where the surface has none (its first
// derivatives parallel, or one of them vanishing).
inline bool NormalOf(const KrxNurbsDiPar& s, double u, double v, Krx3DVector& n) {
    const double uv[2] = {u, v};
    Krx3DVector su, sv;
    s.EvaluateFirstTo(uv, su, sv);
    n = su.Cross(sv);
    const double length = n.Length();
    if (!(length > 1e-12 * std::max(1.0, su.Length() * sv.Length()))) return false;
    n = n * (1.0 / length);
    return true;
}

// Whether the surface's rail on support 1 (v start) or 2 (v end) lies
// within the tolerance of its first point all along (17 points).
inline bool RailIsPoint(const KrxNurbsDiPar& s, bool first, double tolerance) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    s.GetDomain(u0, u1, v0, v1);
    constexpr int kSamples = 16;
    const Krx3DPoint start = PointOf(s, u0, first ? v0 : v1);
    for (int k = 1; k <= kSamples; ++k) {
        if (!(PointOf(s, u0 + (u1 - u0) * k / kSamples, first ? v0 : v1).DistanceTo(start) <= tolerance)) return false;
    }
    return true;
}

}  // namespace fillet_surface
