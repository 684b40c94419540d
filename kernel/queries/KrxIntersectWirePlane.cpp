/*
 * Collects the points where a wire meets a plane, together with their wire parameters. Each usable
 * curve is walked in equal parameter steps, and a change of sign in the signed distance hands the
 * bracket to a refinement that tries the NURBS search first and falls back to bisection. Crossings
 * are gathered per curve and moved to the output after the whole curve has proved finite. The
 * wire's parametrisation has to exist before that step, because curve parameters are converted to
 * wire parameters there.
 */
#include "kernel/queries/KrxIntersectWirePlane.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxCrvPlaneIntersect.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples per curve: enough that a curve of a few spans crossing the plane
// several times has each crossing in a bracket of its own.
constexpr int kWpSamples = 256;
// Crossings closer than this are one (the end of a curve and the start of
// the next).
constexpr double kWpSamePoint = 1e-9;
constexpr int kWpBisections = 200;

Krx3DPoint WpPointAt(const KrxCurve& curve, double t) {
    // A family of several forms writes all of them; the first is the curve.
    std::vector<double> out(static_cast<std::size_t>(std::max(3, curve.GetDimension())), 0.0);
    // The buffer has at least three entries, so the three reads below stay in range for a curve of
    // lower dimension, whose unwritten coordinates remain 0.
    curve.Evaluate(t, out.data());
    return Krx3DPoint(out[0], out[1], out[2]);
}

bool WpFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The crossing inside [a, b], where the signed distances fa and fb differ
// in sign.
double WpRefine(KrxCurve& curve, const KrxMatPlane& plane, double a, double b, double fa) {
    Krx3DPoint origin;
    Krx3DVector normal;
    plane.GetOrigin(origin);
    plane.GetNormal(normal);
    // The type test is what makes the static_cast below valid; other curve kinds go straight to
    // the bisection.
    if (curve.IsA(KrxNurbsMonoForm::StaticTypeDescriptor())) {
        KrxCrvPlaneIntersect search(static_cast<KrxNurbsMonoForm*>(&curve));
        search.SetInterval(a, b);
        double t = 0.5 * (a + b);
        try {
            // The search result counts only if it lies in the bracket and its point is within 1e-9
            // of the plane. A failed search, a stray root or an exception leaves a and b
            // untouched, so the bisection can still use them.
            if (search.Intersect(origin, normal, t) && t >= a && t <= b &&
                std::fabs(plane.SignedDistanceTo(WpPointAt(curve, t))) < 1e-9) {
                return t;
            }
        } catch (const HevKrException&) {
        }
    }
    double lo = a, hi = b, flo = fa;
    // The width limit is absolute near 0 and grows with |lo|, which keeps it above the spacing of
    // doubles at large parameters.
    for (int i = 0; i < kWpBisections && hi - lo > 1e-15 * (1.0 + std::fabs(lo)); ++i) {
        const double mid = 0.5 * (lo + hi);
        const double fm = plane.SignedDistanceTo(WpPointAt(curve, mid));
        if (fm == 0.0) return mid;
        // lo moves while the sign matches its own, so the sign change stays between lo and hi.
        if ((fm < 0.0) == (flo < 0.0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

}  // namespace

int IntersectWirePlane(KrxWire& wire, const KrxMatPlane& plane, std::vector<Krx3DPoint>& points,
                       std::vector<double>& parameters) {
    points.clear();
    parameters.clear();
    Krx3DVector normal;
    plane.GetNormal(normal);
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    if (!WpFinite(origin) || !std::isfinite(normal[0]) || !std::isfinite(normal[1]) || !std::isfinite(normal[2]) ||
        normal.Length() < 1e-12 || wire.GetCurveCount() == 0) {
        return 0;
    }
    // CurveToWireParameter below depends on this parametrisation.
    if (!wire.IsParametrised()) wire.BuildFullParametrisation(false, true);
    for (int i = 0; i < wire.GetCurveCount(); ++i) {
        KrxCurve* curve = wire.GetCurves()[static_cast<std::size_t>(i)];
        // Skipped curves still use up their index, so i remains the wire's own curve number for
        // the parameter conversion.
        if (curve == nullptr) continue;
        const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
        if (!std::isfinite(t0) || !std::isfinite(t1) || !(t1 > t0)) continue;
        std::vector<double> found;
        double previousT = t0;
        const Krx3DPoint start = WpPointAt(*curve, t0);
        if (!WpFinite(start)) continue;
        double previousF = plane.SignedDistanceTo(start);
        if (previousF == 0.0) found.push_back(t0);
        bool finite = true;
        for (int k = 1; k <= kWpSamples; ++k) {
            // The last sample is t1 itself, free of rounding, so a crossing at the curve's end is
            // tested exactly there.
            const double t = k == kWpSamples ? t1 : t0 + (t1 - t0) * k / kWpSamples;
            const Krx3DPoint p = WpPointAt(*curve, t);
            if (!WpFinite(p)) {
                finite = false;
                break;
            }
            const double f = plane.SignedDistanceTo(p);
            // A zero sample is stored here, and the test on previousF below keeps the next step
            // from reporting it again: distances -1, 0, 1 give one crossing, while -1, 1 go to the
            // refinement.
            if (f == 0.0) {
                found.push_back(t);
            } else if (previousF != 0.0 && (f < 0.0) != (previousF < 0.0)) {
                found.push_back(WpRefine(*curve, plane, previousT, t, previousF));
            }
            previousT = t;
            previousF = f;
        }
        // One non-finite sample drops all crossings found on this curve; the other curves still
        // count.
        if (!finite) continue;
        for (double t : found) {
            const Krx3DPoint p = WpPointAt(*curve, t);
            // Compared with the last kept point alone, so a wire that returns to the same place
            // after another crossing reports it again.
            if (!points.empty() && points.back().DistanceTo(p) < kWpSamePoint) continue;
            points.push_back(p);
            parameters.push_back(wire.CurveToWireParameter(i, t));
        }
    }
    return static_cast<int>(points.size());
}
