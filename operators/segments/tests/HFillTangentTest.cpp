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

// Distance of the point from the curve: 401 samples, then a golden-section
// search between the neighbours of the nearest.
double DistanceToCurve(const KrxCurve& curve, const Krx3DPoint& p) {
    const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
    auto d = [&](double t) { return CurveAt(curve, t).DistanceTo(p); };
    int best = 0;
    for (int k = 1; k <= 400; ++k) {
        if (d(t0 + (t1 - t0) * k / 400.0) < d(t0 + (t1 - t0) * best / 400.0)) best = k;
    }
    double lo = t0 + (t1 - t0) * std::max(best - 1, 0) / 400.0, hi = t0 + (t1 - t0) * std::min(best + 1, 400) / 400.0;
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 60; ++k) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        if (d(x1) < d(x2)) hi = x2; else lo = x1;
    }
    return std::min(d(0.5 * (lo + hi)), d(t0 + (t1 - t0) * best / 400.0));
}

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
    // From the patch's border to the nearest boundary: each border line
    // belongs to the boundary nearest to its middle.
    std::vector<HevKrRefPtr<KrxCurve>> boundaries;
    for (int s = 0; s < 4; ++s) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        dynamic_cast<HevKrTopBody*>(hole.boundaries[s].Get())->GetEdges(edges);
        HevKrRefPtr<KrxCurve> curve;
        edges.at(0)->GetKernelCurve(curve, true);
        boundaries.push_back(curve);
    }
    double borderDistance[4] = {0.0, 0.0, 0.0, 0.0};
    {
        double u0, u1, v0, v1;
        patch->GetDomain(u0, u1, v0, v1);
        for (int line = 0; line < 4; ++line) {
            auto at = [&](double t) {
                double uv[2] = {line == 0 ? u0 : line == 1 ? u1 : u0 + t * (u1 - u0),
                                line == 2 ? v0 : line == 3 ? v1 : v0 + t * (v1 - v0)};
                Krx3DPoint p;
                Krx3DVector n;
                patch->EvaluatePointNormalTo(uv, p, n);
                return p;
            };
            int owner = 0;
            for (int s = 1; s < 4; ++s) {
                if (DistanceToCurve(*boundaries[s], at(0.5)) < DistanceToCurve(*boundaries[owner], at(0.5))) owner = s;
            }
            for (int k = 0; k <= 400; ++k) {
                double nearest = 1e18;
                for (int s = 0; s < 4; ++s) nearest = std::min(nearest, DistanceToCurve(*boundaries[s], at(k / 400.0)));
                borderDistance[owner] = std::max(borderDistance[owner], nearest);
            }
        }
    }
    for (int s = 0; s < 4; ++s) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        dynamic_cast<HevKrTopBody*>(hole.boundaries[s].Get())->GetEdges(edges);
        ASSERT_EQ(edges.size(), 1u);
        HevKrRefPtr<KrxCurve> curve;
        edges[0]->GetKernelCurve(curve, true);
        ASSERT_TRUE(curve);
        const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
        double largestDistance = 0.0, largestAngle = 0.0;
        for (int k = 0; k < 401; ++k) {
            const Krx3DPoint q = CurveAt(*curve, t0 + (t1 - t0) * k / 400.0);
            double uv[2] = {0.0, 0.0};
            const double d = patch->ClosestPoint(q, uv, false);
            largestDistance = std::max(largestDistance, d);
            // The kernel's global foot is the test's own grid search's foot.
            if (k % 100 == 0) EXPECT_NEAR(ClosestPoint(*patch, q), d, 1e-7);
            double sv[2] = {0.0, 0.0};
            hole.neighbours[s].ClosestPoint(q, sv, false);
            const Krx3DVector n1 = NormalAt(*patch, uv[0], uv[1]);
            const Krx3DVector n2 = NormalAt(hole.neighbours[s], sv[0], sv[1]);
            largestAngle = std::max(largestAngle, n1.LineAngleTo(n2));
        }
        largestDistance = std::max(largestDistance, borderDistance[s]);
        EXPECT_LE(largestDistance, 0.001) << "side " << s;
        EXPECT_LE(largestAngle, NewNormalTolerance()) << "side " << s;
        // The figures are the largest values, found at least as densely as
        // here: within 1 % of the test's, never below.
        EXPECT_GE((*position)[s], largestDistance - 1e-9) << "side " << s;
        EXPECT_LE((*position)[s], 1.01 * largestDistance + 1e-9) << "side " << s;
        EXPECT_GE((*tangent)[s], largestAngle - 1e-9) << "side " << s;
        EXPECT_LE((*tangent)[s], 1.01 * largestAngle + 1e-9) << "side " << s;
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
