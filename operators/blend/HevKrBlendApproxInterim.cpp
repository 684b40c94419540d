// Interim answers of the approximation's run and result matching: the run
// leaves no result and the neighbour matching changes nothing, so that an
// approximation can be made and queried before those steps are in place.
// The junction measure is the one the finishing steps use.
#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"

bool HevKrBlendApprox310::Approximate(int runMode) { return HevKrBlendApprox::Approximate(runMode); }

void HevKrBlendApprox310::SetEndRowFromCurve(const KrxNurbsMonoForm&, KrxNurbsDiPar&, bool) {}

namespace {

void InterimJunctionSample(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, double s, double& gap,
                           double& angle) {
    const double uvF[2] = {first.GetEndU(), first.GetStartV() + s * (first.GetEndV() - first.GetStartV())};
    const double uvS[2] = {second.GetStartU(), second.GetStartV() + s * (second.GetEndV() - second.GetStartV())};
    Krx3DPoint pF;
    Krx3DPoint pS;
    Krx3DVector nF;
    Krx3DVector nS;
    first.EvaluatePointTo(uvF, pF);
    first.EvaluateNormal(uvF, nF);
    second.EvaluatePointTo(uvS, pS);
    second.EvaluateNormal(uvS, nS);
    gap = pF.DistanceTo(pS);
    angle = std::fabs(nF.AngleTo(nS));
}

}  // namespace

void HevKrBlendApprox310::MeasureJunction(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, double& gap,
                                          double& angle) const {
    gap = 0.0;
    angle = 0.0;
    int worst = 0;
    for (int i = 0; i < 15; ++i) {
        double g = 0.0;
        double a = 0.0;
        InterimJunctionSample(first, second, i / 14.0, g, a);
        gap = std::max(gap, g);
        if (a > angle) {
            angle = a;
            worst = i;
        }
    }
    // Close to the half-degree limit the samples are refined around the
    // worst one.
    if (angle > 0.006981317008 && angle < 0.00872664626) {
        const double from = std::max(0.0, (worst - 1) / 14.0);
        const double to = std::min(1.0, (worst + 1) / 14.0);
        for (int i = 0; i < 15; ++i) {
            double g = 0.0;
            double a = 0.0;
            InterimJunctionSample(first, second, from + (to - from) * i / 14.0, g, a);
            gap = std::max(gap, g);
            angle = std::max(angle, a);
        }
    }
}
