// How well two surfaces meet along a common edge: the U end of the first and
// the U start of the second.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>

namespace {

// Walks the common edge at 21 stations and keeps the largest point gap, normal angle and
// cross-edge curvature difference, plus the normal angle at both end stations. Stations are paired
// by relative V parameter, so the figures are meaningful only if both surfaces run along the edge
// in the same sense.
constexpr int kPairDeviationStations = 21;

// Normal curvature along U at uv: (Suu . n) / |Su|^2; 0 where Su vanishes.
double PairDeviationCurvatureU(const KrxNurbsDiPar& s, const double* uv, const Krx3DVector& unitNormal) {
    Krx3DVector su, sv, suu, suv, svv;
    s.EvaluateFirstTo(uv, su, sv);
    s.EvaluateSecondTo(uv, suu, suv, svv);
    const double speed = su.SquaredLength();
    // speed holds the squared length, so the bound 1e-24 corresponds to a tangent length of 1e-12.
    return speed > 1e-24 ? suu.Dot(unitNormal) / speed : 0.0;
}

}  // namespace

void KrxNurbsDiPar::MeasurePairDeviations(const KrxNurbsDiPar& neighbour, double& positionDeviation,
                                          double& angleDeviation, double& curvatureDeviation, double& startDeviation,
                                          double& endDeviation) const {
    // On this exit the five outputs keep whatever the caller put in them.
    if (GetDimension() != 3 || neighbour.GetDimension() != 3) {
        return;
    }
    double gap = 0.0, angle = 0.0, curvature = 0.0, first = 0.0, last = 0.0;
    for (int k = 0; k < kPairDeviationStations; ++k) {
        // f runs from 0 to exactly 1: k = 5 gives 0.25, which is V = 2 on a range of 0 to 8.
        const double f = static_cast<double>(k) / (kPairDeviationStations - 1);
        const double uvA[2] = {GetEndU(), GetStartV() + f * (GetEndV() - GetStartV())};
        const double uvB[2] = {neighbour.GetStartU(),
                               neighbour.GetStartV() + f * (neighbour.GetEndV() - neighbour.GetStartV())};
        Krx3DPoint pa, pb;
        Krx3DVector na, nb;
        EvaluatePointNormalTo(uvA, pa, na);
        neighbour.EvaluatePointNormalTo(uvB, pb, nb);
        gap = std::max(gap, pa.DistanceTo(pb));
        double a = 0.0;
        // A vanishing normal has no direction to compare, so the station counts as angle 0, also
        // for the end values.
        if (na.Length() > 1e-8 && nb.Length() > 1e-8) {
            a = na.AngleTo(nb);
        }
        angle = std::max(angle, a);
        if (k == 0) {
            first = a;
        }
        if (k == kPairDeviationStations - 1) {
            last = a;
        }
        if (na.Length() > 1e-8) {
            const double ka = PairDeviationCurvatureU(*this, uvA, na);
            // Measured against na, not nb, so that an oppositely oriented neighbour does not flip
            // the sign of its curvature.
            const double kb = PairDeviationCurvatureU(neighbour, uvB, na);
            curvature = std::max(curvature, std::fabs(ka - kb));
        }
    }
    positionDeviation = gap;
    angleDeviation = angle;
    curvatureDeviation = curvature;
    startDeviation = first;
    endDeviation = last;
}
