// Curve strips: the middle line is the curve, the width the end-point
// distance, and the cross directions follow the end directions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fillets/KrxCurveStripSurface.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "testing/KrxTestCurves.h"

namespace {

void Row(const KrxNurbsDiPar& s, int i, int j, double* out) {
    s.GetControlPointRaw(i, j, out);
}

TEST(KrxCurveStripSurface, MiddleLineIsTheCurveAndWidthTheEndDistance) {
    auto curve = KrxTestCurves::Polynomial({0, 0, 0, 1, 2, 0.5, 3, 2.5, -0.5, 5, 1, 0, 6, 0, 1}, 4);
    const double d0[3] = {0, 0, 2}, d1[3] = {0.3, 0, 1};
    KrxCurveStripSurface strip(curve.Get(), d0, d1);
    Krx3DPoint a, b;
    curve->GetControlPoint(0, 0, a);
    curve->GetControlPoint(0, 4, b);
    EXPECT_NEAR(strip.GetHalfWidth(), a.DistanceTo(b), 1e-15);
    EXPECT_NEAR(strip.GetKnotVectorU().GetFirstKnot(), -a.DistanceTo(b), 1e-12);
    for (int j = 0; j < 5; ++j) {
        double lo[3], hi[3];
        Row(strip, 0, j, lo);
        Row(strip, 1, j, hi);
        Krx3DPoint p;
        curve->GetControlPoint(0, j, p);
        EXPECT_NEAR(0.5 * (lo[0] + hi[0]), p.GetX(), 1e-12);
        EXPECT_NEAR(0.5 * (lo[1] + hi[1]), p.GetY(), 1e-12);
        EXPECT_NEAR(0.5 * (lo[2] + hi[2]), p.GetZ(), 1e-12);
    }
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        const double uv[2] = {0.0, t};
        Krx3DPoint p;
        strip.EvaluatePointTo(uv, p);
        double q[3];
        curve->Evaluate(t, q);
        EXPECT_NEAR(p.DistanceTo(Krx3DPoint(q[0], q[1], q[2])), 0.0, 1e-12);
    }
    // End cross directions lie along the end directions.
    double lo[3], hi[3];
    Row(strip, 0, 0, lo);
    Row(strip, 1, 0, hi);
    const double n0 = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    EXPECT_NEAR(std::fabs((hi[2] - lo[2]) / n0), 1.0, 1e-12);
    EXPECT_FALSE(strip.IsParallel());
}

TEST(KrxCurveStripSurface, DirectionsPointAwayFromTheSlidingCentre) {
    // A planar arc about the origin with radial end directions: every cross
    // direction is radial.
    const double r = 3.0;
    std::vector<double> p;
    for (int j = 0; j < 5; ++j) {
        const double a = 1.5707963267948966 * j / 4.0;
        p.insert(p.end(), {r * std::cos(a), r * std::sin(a), 0.0});
    }
    auto curve = KrxTestCurves::Polynomial(p, 3);
    const double d0[3] = {1, 0, 0}, d1[3] = {0, 1, 0};
    KrxCurveStripSurface strip(curve.Get(), d0, d1);
    for (int j = 0; j < 5; ++j) {
        double lo[3], hi[3];
        Row(strip, 0, j, lo);
        Row(strip, 1, j, hi);
        const double v[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
        const double mid[3] = {(hi[0] + lo[0]) / 2, (hi[1] + lo[1]) / 2, 0};
        const double cross = v[0] * mid[1] - v[1] * mid[0];
        EXPECT_NEAR(cross, 0.0, 1e-9);
        EXPECT_GT(v[0] * mid[0] + v[1] * mid[1], 0.0);
    }
}

TEST(KrxCurveStripSurface, ParallelEndDirectionsGiveOneDirection) {
    auto curve = KrxTestCurves::Polynomial({0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0}, 4);
    const double d0[3] = {0, 0, 5}, d1[3] = {0, 0, -1};
    KrxCurveStripSurface strip(curve.Get(), d0, d1);
    EXPECT_TRUE(strip.IsParallel());
    const double w = strip.GetHalfWidth();
    for (int j = 0; j < 4; ++j) {
        double lo[3], hi[3];
        Row(strip, 0, j, lo);
        Row(strip, 1, j, hi);
        EXPECT_NEAR(hi[2] - lo[2], 2.0 * w, 1e-12);
        EXPECT_NEAR(hi[0] - lo[0], 0.0, 1e-12);
    }
    // Moving the start point and rebuilding keeps the middle line on the curve.
    const double d[3] = {0, 0, 1};
    strip.SetStartPoint(Krx3DPoint(-1, 0.5, 0), d);
    strip.Rebuild();
    double lo[3], hi[3];
    Row(strip, 0, 0, lo);
    Row(strip, 1, 0, hi);
    EXPECT_NEAR(0.5 * (lo[0] + hi[0]), -1.0, 1e-12);
    EXPECT_NEAR(0.5 * (lo[1] + hi[1]), 0.5, 1e-12);
}

}  // namespace

// The ribbon of a curve holds the curve along its middle, is made on a copy
// (the caller's curve stays as it was) and reaches the chord length to both
// sides along the end vectors at the ends; zero vectors or a curve of one
// point give none.
TEST(KrxCurveStripSurface, TheNormalRibbonHoldsTheCurveAndLeavesItAlone) {
    auto curve = KrxTestCurves::Polynomial({0, 0, 0, 1, 2, 0.5, 3, 2.5, -0.5, 5, 1, 0, 6, 0, 1}, 4);
    const KrxNurbsMonoForm before(*curve);
    HevKrRefPtr<KrxNurbsDiPar> ribbon = CreateNormalRibbon(*curve, Krx3DVector(0, 0, 2), Krx3DVector(0.3, 0, 1));
    ASSERT_TRUE(ribbon);
    EXPECT_TRUE(*curve == before);
    Krx3DPoint a, b;
    curve->GetControlPoint(0, 0, a);
    curve->GetControlPoint(0, 4, b);
    const double w = a.DistanceTo(b);
    double u0, u1, v0, v1;
    ribbon->GetDomain(u0, u1, v0, v1);
    EXPECT_NEAR(u0, -w, 1e-12);
    EXPECT_NEAR(u1, w, 1e-12);
    for (int i = 0; i <= 20; ++i) {
        const double t = v0 + (v1 - v0) * i / 20.0;
        const double uv[2] = {0.5 * (u0 + u1), t};
        Krx3DPoint p;
        ribbon->EvaluatePointTo(uv, p);
        double q[3];
        curve->Evaluate(t, q);
        EXPECT_NEAR(p.DistanceTo(Krx3DPoint(q[0], q[1], q[2])), 0.0, 1e-12) << t;
    }
    // Across at the start along the start vector, at the end along the end
    // vector, by the chord length to both sides.
    const Krx3DVector ends[2] = {Krx3DVector(0, 0, 1), Krx3DVector(0.3, 0, 1).GetNormalized()};
    for (int k = 0; k < 2; ++k) {
        const double v = k == 0 ? v0 : v1;
        Krx3DPoint lo, hi;
        const double uvLo[2] = {u0, v}, uvHi[2] = {u1, v};
        ribbon->EvaluatePointTo(uvLo, lo);
        ribbon->EvaluatePointTo(uvHi, hi);
        EXPECT_NEAR(lo.DistanceTo(hi), 2.0 * w, 1e-9) << k;
        const Krx3DVector across = (hi - lo).GetNormalized();
        EXPECT_NEAR(std::fabs(across.Dot(ends[k])), 1.0, 1e-12) << k;
    }
    EXPECT_FALSE(CreateNormalRibbon(*curve, Krx3DVector(), Krx3DVector(0, 0, 1)));
    EXPECT_FALSE(CreateNormalRibbon(*curve, Krx3DVector(0, 0, 1), Krx3DVector()));
}
