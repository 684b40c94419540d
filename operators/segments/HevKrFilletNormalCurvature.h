// The normal curvature of a fillet surface in a direction of its tangent
// plane, as the corner patches measure it against their strips.
#pragma once

#include <algorithm>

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
