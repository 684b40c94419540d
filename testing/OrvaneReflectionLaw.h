// The law of reflection, worked out on an OpenCASCADE twin apart from the
// reflection-line analysis: for a point of a shown reflection line, the
// view ray from the eye mirrored about the twin's normal must meet the light
// plane on one of the analysis's light lines. For the tests of the analysis
// and of its runs.
#pragma once

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>

#include "kernel/primitives/Krx3DPoint.h"

namespace OrvaneReflectionLaw {

using V3 = gp_Vec;

// The light set-up as the analysis reads it, written apart from it: light
// line i runs along X through O + i * D * Y with Y = N x X.
struct Light {
    gp_Pnt origin;
    V3 normal;
    V3 x;
    gp_Pnt eye;
    int number;
    double distance;
    V3 Y() const { return normal.Crossed(x); }
};

// Where the eye's ray to the surface point p, mirrored about the unit
// normal n, meets the light plane: the signed offset of the hit from light
// line 0 along Y, the ray parameter (negative: behind the surface) and the
// cosine between the ray and the plane's normal. False when the mirrored
// ray runs parallel to the plane.
inline bool HitOffset(const Light& light, const gp_Pnt& p, const V3& n, double& offset, double& rayParameter,
               double& across) {
    const V3 toEye(p, light.eye);
    V3 r = n * (2.0 * toEye.Dot(n)) - toEye;
    if (r.Magnitude() == 0.0) return false;
    r.Normalize();
    across = r.Dot(light.normal);
    if (std::fabs(across) < 1e-12) return false;
    rayParameter = V3(p, light.origin).Dot(light.normal) / across;
    const gp_Pnt hit = p.Translated(r * rayParameter);
    offset = V3(light.origin, hit).Dot(light.Y());
    return true;
}

// The check of one shown point on the twin. The tracer places its points on
// the exact line and its chords within a quarter of the tolerance, and fits
// its curves within the rest of it, so a point of a shown line lies within
// the tolerance of the exact reflection line; the callers check that. A
// point up to twice the tolerance off the twin still counts as on it here,
// so that a stray point is reported by its distance rather than lost. The
// point lies on the surface; its mirrored ray meets the
// plane in front of the surface, or the point lies at a place where the
// tracer cuts the line because the ray parameter changes sign there (the
// ray turns parallel to the plane, so the hit runs off to infinity and
// comes back from behind, or the light line touches the surface); and the
// offset from the nearest light line of the analysis, divided by its rate
// of change along the surface, is the point's distance from the exact
// reflection line.
struct PointCheck {
    double surfaceGap = 0.0;  // from the twin
    bool onSurface = false;
    bool hits = false;
    bool atCut = false;  // behind, but where the tracer cuts the line
    int line = -1;
    double surfaceDistance = 0.0;  // from the exact reflection line
    double rayParameter = 0.0;
};

inline PointCheck CheckPoint(const Handle(Geom_BSplineSurface)& twin, const Light& light, const Krx3DPoint& point,
                      double tolerance) {
    const double bound = 2.0 * tolerance;
    PointCheck check;
    const gp_Pnt p(point[0], point[1], point[2]);
    GeomAPI_ProjectPointOnSurf projection(p, twin);
    if (projection.NbPoints() < 1) return check;
    check.surfaceGap = projection.LowerDistance();
    if (projection.LowerDistance() > bound) return check;
    check.onSurface = true;
    double u = 0.0, v = 0.0;
    projection.LowerDistanceParameters(u, v);
    // The values at (u, v) and beside it, all on the twin.
    struct At {
        double offset = 0.0, t = 0.0, across = 0.0;
    };
    const auto valuesAt = [&](double a, double b, At& at, V3* du, V3* dv) {
        GeomLProp_SLProps props(twin, a, b, 1, 1e-9);
        if (!props.IsNormalDefined()) return false;
        if (du) *du = props.D1U();
        if (dv) *dv = props.D1V();
        return HitOffset(light, props.Value(), V3(props.Normal().XYZ()), at.offset, at.t, at.across);
    };
    At here, uLow, uHigh, vLow, vHigh;
    V3 su, sv;
    const double h = 1e-6;
    if (!valuesAt(u, v, here, &su, &sv) || !valuesAt(u - h, v, uLow, nullptr, nullptr) ||
        !valuesAt(u + h, v, uHigh, nullptr, nullptr) || !valuesAt(u, v - h, vLow, nullptr, nullptr) ||
        !valuesAt(u, v + h, vHigh, nullptr, nullptr)) {
        return check;
    }
    check.rayParameter = here.t;
    // A value's distance from its zero along the surface, to first order:
    // the value over its gradient (central differences in the parameters
    // and the first fundamental form).
    const double E = su.Dot(su), F = su.Dot(sv), G = sv.Dot(sv);
    const auto distanceToZero = [&](double value, double lowU, double highU, double lowV, double highV) {
        const double gu = (highU - lowU) / (2.0 * h), gv = (highV - lowV) / (2.0 * h);
        const double gradient2 = (G * gu * gu - 2.0 * F * gu * gv + E * gv * gv) / (E * G - F * F);
        return std::fabs(value) / std::sqrt(gradient2);
    };
    check.hits = here.t > 0.0;
    if (!check.hits) {
        // The cut is found by a search of its own, within the tolerance,
        // before the chords and the fit add theirs.
        const double toParallel = distanceToZero(here.across, uLow.across, uHigh.across, vLow.across, vHigh.across);
        const double toTouch = distanceToZero(here.t, uLow.t, uHigh.t, vLow.t, vHigh.t);
        check.surfaceDistance = std::min(toParallel, toTouch);
        check.atCut = check.surfaceDistance <= bound + tolerance;
        return check;
    }
    const int count = light.number < 1 ? 1 : light.number;
    const long nearest = std::lround(here.offset / light.distance);
    if (nearest < 0 || nearest >= count) return check;
    check.line = static_cast<int>(nearest);
    const double shift = light.distance * static_cast<double>(nearest);
    check.surfaceDistance = distanceToZero(here.offset - shift, uLow.offset - shift, uHigh.offset - shift,
                                           vLow.offset - shift, vHigh.offset - shift);
    return check;
}

}  // namespace OrvaneReflectionLaw
