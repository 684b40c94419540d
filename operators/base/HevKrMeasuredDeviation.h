// How far a constructed curve or surface lies from what it was made from,
// measured on the result itself and apart from the operator that made it.
//
// Every figure a construction reports ("Deviation", "SurfaceDeviation", the
// smallest and largest distance) comes from here, so that one measurement
// stands behind all of them and none is taken at a fitter's own samples.
//
// The measurement is dense: every knot span of the measured object is
// sampled (a curve at least HevKrMeasuredDeviationSamples points in all,
// both ends of each span included, and a knot from each of its two sides),
// and the largest samples are then refined by a local search between their
// neighbours, so the answer is where the deviation is largest, not where a
// grid happened to fall.
//
// The reference is anything a point's distance can be asked of: a curve, a
// surface, a body, or the caller's own function. An optional law (the
// distance asked for, e.g. an offset length) is subtracted: the deviation of
// a sample is then |distance - law(position)|, where the position is the
// foot's relative arc-length position on a reference curve (0 at its start,
// 1 at its end) and the measured object's own relative parameter for every
// other reference.
#pragma once

#include <functional>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrTopBody;
class KrxCurve;
class KrxNurbsDiPar;

// Distance of a point from the reference, or -1 when it has no answer there.
// The measurement hands in `position` holding the measured object's relative
// parameter of the point (0 at its start, 1 at its end; the relative U for a
// surface), so that a reference can compare a result with what it should be
// at the same parameter; a reference that knows where along itself the foot
// lies writes the foot's relative position (0 to 1) there instead. Callers of
// their own may pass null.
using HevKrDistanceReference = std::function<double(const Krx3DPoint& point, double* position)>;
// The distance asked for at a relative position (see above); empty: none.
using HevKrDeviationLaw = std::function<double(double position)>;

// The result of a measurement. `valid` is false when nothing could be
// measured (an empty or non-finite object, a reference that never answered);
// callers then refuse the result, never report 0. A measured object that
// evaluates to a point that is not finite anywhere is invalid as a whole.
struct HevKrMeasuredDeviation {
    bool valid = false;
    // Largest |distance - law| (the plain distance without a law).
    double deviation = 0.0;
    // Smallest and largest plain distance of all samples.
    double minDistance = 0.0;
    double maxDistance = 0.0;
    // Where the deviation is largest: the measured object's parameter(s)
    // (one for a curve) and the point.
    double at[2] = {0.0, 0.0};
    Krx3DPoint point;
};

// A reference that is also handed the measured surface's parameters of the
// point (`uv`), for a result made on the reference's own parameters.
using HevKrParameterDistanceReference =
    std::function<double(const Krx3DPoint& point, const double* uv, double* position)>;

// The references the operators need.
HevKrDistanceReference HevKrDistanceToCurve(KrxCurve* curve);
// The surface's foot is searched from the last sample's, globally where
// that answer cannot be the nearest: one reference serves one measurement.
HevKrDistanceReference HevKrDistanceToSurface(KrxNurbsDiPar* surface);
// The surface's foot searched from the measured point's own parameters (an
// offset's or a refit's foot lies near the parameters it was made at), over
// the whole surface where that search finds no foot. Serves any number of
// measurements.
HevKrParameterDistanceReference HevKrDistanceToSurfaceNear(KrxNurbsDiPar* surface);
// The nearest of a body's edge curves, the foot followed from the last
// sample's as on a surface: one reference serves one measurement.
HevKrDistanceReference HevKrDistanceToBodyCurves(const HevKrTopBody& body);
// The nearest of a chain of curves, in the same way; the position written is
// the foot's arc-length position along the whole chain (0 at the first
// curve's start, 1 at the last one's end), each curve `lengths` long where
// given.
HevKrDistanceReference HevKrDistanceToCurves(const std::vector<HevKrRefPtr<KrxCurve>>& curves,
                                             const std::vector<double>& lengths = {});
// A body's closest point (faces, edges or points, whatever it holds).
HevKrDistanceReference HevKrDistanceToBody(const HevKrTopBody* body);
// The nearest of a body's face surfaces, untrimmed (how far a result lies
// from the surfaces it should lie on, wherever their trims run); empty for
// a body without faces. Cheaper than the body's closest point.
HevKrDistanceReference HevKrDistanceToFaceSurfaces(const HevKrTopBody& body);

// A local foot search stops at a parameter step, possibly a little short
// of the foot: Gauss-Newton steps from uv finish it (quadratically for a
// point lying on the surface), uv kept inside the surface's domain and
// moved only where the distance falls, no further once the distance is at
// most `enough`. The distance at the final uv.
double HevKrFinishFoot(const KrxNurbsDiPar& surface, const Krx3DPoint& point, double* uv, double enough = 0.0);

// The measurements. The objects are only evaluated; a reference that fails
// at some samples is measured at the others (the result is invalid only when
// it fails everywhere).
HevKrMeasuredDeviation HevKrMeasureCurveDeviation(const KrxCurve& curve, const HevKrDistanceReference& reference,
                                                  const HevKrDeviationLaw& law = HevKrDeviationLaw());
HevKrMeasuredDeviation HevKrMeasureSurfaceDeviation(const KrxNurbsDiPar& surface,
                                                    const HevKrDistanceReference& reference,
                                                    const HevKrDeviationLaw& law = HevKrDeviationLaw());
// The same with a reference handed each point's parameters on the measured
// surface.
HevKrMeasuredDeviation HevKrMeasureSurfaceDeviationOnParameters(const KrxNurbsDiPar& surface,
                                                                const HevKrParameterDistanceReference& reference,
                                                                const HevKrDeviationLaw& law = HevKrDeviationLaw());
// A body's curves (its edges, each over its own domain, spanned by its
// kernel curve's knots) measured together: the largest deviation of all, the
// smallest and largest distance of all. Invalid when the body has no edge.
HevKrMeasuredDeviation HevKrMeasureBodyCurvesDeviation(const HevKrTopBody& body,
                                                       const HevKrDistanceReference& reference,
                                                       const HevKrDeviationLaw& law = HevKrDeviationLaw());

// `part` taken into `into`: the larger deviation with where it lies, the
// smallest and largest distance of both. An invalid part changes nothing.
void HevKrMergeMeasuredDeviation(HevKrMeasuredDeviation& into, const HevKrMeasuredDeviation& part);

// The least number of samples a curve gets in all.
constexpr int HevKrMeasuredDeviationSamples = 48;
