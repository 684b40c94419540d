// Extending a family to a target that starts just before the source's end:
// the end is moved out before the start is cut, so the result covers the
// target exactly.
#include "kernel/curves/KrxMonoFormExtrapolation.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<double> PointAt(const KrxNurbsMonoForm& curve, double t) {
    std::vector<double> P(static_cast<std::size_t>(curve.GetDimension()));
    curve.EvaluateFormsRaw(t, true, P.data());
    return P;
}

double Distance(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        s += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return std::sqrt(s);
}

TEST(MonoFormExtrapolationNearEnd, TargetStartingWithinTheEndToleranceKeepsItsDomain) {
    // A space cubic (one Bezier span) on [0, 1].
    const std::vector<double> control = {0.0, 0.0, 0.0, 1.0, 2.0, 0.5, 2.0, -1.0, 1.0, 3.0, 0.5, -0.5};
    HevKrRefPtr<KrxNurbsMonoForm> source = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(control, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false));
    for (int junctionKnots : {0, 1}) {
        SCOPED_TRACE(junctionKnots);
        KrxMonoFormExtrapolation op(source.Get(), 0.9995, 1.5, 0, 1);
        op.SetJunctionKnots(junctionKnots);
        op.Compute();
        HevKrRefPtr<KrxNurbsMonoForm> result;
        op.GetResult(result);
        ASSERT_TRUE(result);
        EXPECT_NEAR(result->GetStartParameter(), 0.9995, 1e-12);
        EXPECT_NEAR(result->GetEndParameter(), 1.5, 1e-12);
        // The fixed end samples: the source's point at the target's start
        // and its extension's point at the target's end.
        EXPECT_LT(Distance(PointAt(*result, 0.9995), PointAt(*source, 0.9995)), 1e-9);
        EXPECT_LT(Distance(PointAt(*result, 1.5), PointAt(*source, 1.5)), 1e-9);
    }
}

}  // namespace
