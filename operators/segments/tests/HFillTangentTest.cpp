// The tangent fill of a dome's hole: a bumpy bicubic dome split into 3 x 3
// pieces with the middle one removed, the four pieces around the hole as
// supports with continuity 1. Along every side, at the 45 samples of the
// default discretisation, the patch lies within 0.001 of the boundary and
// its normal within "NewNormalTolerance" of the support's, measured by the
// kernel's global closest point and the kernel normals; the operator's own
// per-side report agrees with that measurement.
#include <gtest/gtest.h>

#include "operators/segments/tests/HFillTestSupport.h"

using namespace HFillTest;

namespace {

TEST(HFillTangent, DomeHoleIsClosedTangentially) {
    DomeHole hole = MakeDomeHole();
    auto fill = MakeFill(hole.boundaries, {1, 1, 1, 1}, hole.supports);
    fill->SetTolerances(0.001, NewNormalTolerance(), 0.1, 0.1);
    // Relimit mode: every side is measured after the run.
    fill->relimitMode = true;
    const int status = fill->Run();
    ASSERT_EQ(status, 0);
    HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
    ASSERT_TRUE(patch);
    const std::vector<double>*position = nullptr, *tangent = nullptr, *curvature = nullptr;
    fill->GetSideDeviations(&position, &tangent, &curvature);
    ASSERT_EQ(position->size(), 4u);
    for (int s = 0; s < 4; ++s) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        dynamic_cast<HevKrTopBody*>(hole.boundaries[s].Get())->GetEdges(edges);
        ASSERT_EQ(edges.size(), 1u);
        HevKrRefPtr<KrxCurve> curve;
        edges[0]->GetKernelCurve(curve, true);
        ASSERT_TRUE(curve);
        const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
        double largestDistance = 0.0, largestAngle = 0.0;
        for (int k = 0; k < 45; ++k) {
            const Krx3DPoint q = CurveAt(*curve, t0 + (t1 - t0) * k / 44.0);
            double uv[2] = {0.0, 0.0};
            const double d = patch->ClosestPoint(q, uv, false);
            largestDistance = std::max(largestDistance, d);
            // The kernel's global foot is the test's own grid search's foot.
            if (k % 11 == 0) {
                EXPECT_NEAR(ClosestPoint(*patch, q), d, 1e-7);
            }
            double sv[2] = {0.0, 0.0};
            hole.neighbours[s].ClosestPoint(q, sv, false);
            const Krx3DVector n1 = NormalAt(*patch, uv[0], uv[1]);
            const Krx3DVector n2 = NormalAt(hole.neighbours[s], sv[0], sv[1]);
            largestAngle = std::max(largestAngle, n1.LineAngleTo(n2));
        }
        EXPECT_LE(largestDistance, 0.001) << "side " << s;
        EXPECT_LE(largestAngle, NewNormalTolerance()) << "side " << s;
        EXPECT_NEAR((*position)[s], largestDistance, 1e-6) << "side " << s;
        EXPECT_NEAR((*tangent)[s], largestAngle, 1e-6) << "side " << s;
    }
    // The measurement can be run again on the result after the deviations
    // were overwritten: the same per-side values come back.
    const std::vector<double> before = *tangent;
    fill->SetDeviations(0.0, 0.0, {}, {}, {});
    Obj result;
    fill->GetResult(result);
    fill->RemeasureContinuity(result.Get());
    ASSERT_EQ(tangent->size(), 4u);
    for (int s = 0; s < 4; ++s) EXPECT_DOUBLE_EQ((*tangent)[s], before[s]);
    double dp = 0.0, dt = 0.0, dc = 0.0, d4 = 0.0;
    fill->GetDeviations(&dp, &dt, &dc, &d4);
    EXPECT_DOUBLE_EQ(dt, *std::max_element(before.begin(), before.end()));
}

}  // namespace
