// Surface data along a curve on surface: the curve derivatives by the chain
// rule together with the surface's normal and curvature blocks at the curve
// point.
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Data {
    bool ok = false;
    double p[3], n[3], K[6], B[8], d1[3], d2[3], d3[3];
};

Data Extended(const KrxNurbsPCurve& c, double t, bool side = true) {
    Data d{};
    d.ok = c.EvaluateSurfaceDataExtended(t, side, d.p, d.n, d.K, d.B, d.d1, d.d2, d.d3);
    return d;
}

double MaxDiff(const double* a, const double* b, int n) {
    double m = 0.0;
    for (int i = 0; i < n; ++i) {
        m = std::max(m, std::fabs(a[i] - b[i]));
    }
    return m;
}

// K v for the six stored values xx, xy, yy, xz, yz, zz.
void Apply(const double* K, const double* v, double* out) {
    out[0] = K[0] * v[0] + K[1] * v[1] + K[3] * v[2];
    out[1] = K[1] * v[0] + K[2] * v[1] + K[4] * v[2];
    out[2] = K[3] * v[0] + K[4] * v[1] + K[5] * v[2];
}

}  // namespace

TEST(PCurveSurfaceData, ChainRuleDerivativesMatchFiniteDifferences) {
    const KrxNurbsPCurve onWavy(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    const KrxNurbsPCurve onCylinder(PCurveTestSupport::Cubic2D(), PCurveTestSupport::QuarterCylinder(2.5, 4.0));
    const double h = 1e-5;
    for (const KrxNurbsPCurve* curve : {&onWavy, &onCylinder}) {
        for (double t : {0.05, 0.23, 0.37, 0.71, 0.93}) {
            SCOPED_TRACE(testing::Message() << "t=" << t);
            const Data a = Extended(*curve, t - h);
            const Data b = Extended(*curve, t + h);
            const Data m = Extended(*curve, t);
            ASSERT_TRUE(a.ok && b.ok && m.ok);
            double p[3];
            curve->Evaluate(t, p);
            EXPECT_EQ(0.0, MaxDiff(p, m.p, 3));
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(m.d1[k], (b.p[k] - a.p[k]) / (2 * h), 1e-6);
                EXPECT_NEAR(m.d2[k], (b.d1[k] - a.d1[k]) / (2 * h), 1e-5);
                EXPECT_NEAR(m.d3[k], (b.d2[k] - a.d2[k]) / (2 * h), 1e-4);
                // The normal turns by -K d1 along the curve.
                double turn[3];
                Apply(m.K, m.d1, turn);
                EXPECT_NEAR(-turn[k], (b.n[k] - a.n[k]) / (2 * h), 1e-6);
            }
        }
    }
}

TEST(PCurveSurfaceData, NormalAndBlocksAreTheSurfaces) {
    const KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    const KrxNurbsDiPar& surface = *curve.GetSurfacePtr();
    for (double t : {0.1, 0.45, 0.8}) {
        SCOPED_TRACE(testing::Message() << "t=" << t);
        const Data d = Extended(curve, t);
        ASSERT_TRUE(d.ok);
        double uv[2];
        curve.EvaluateParameterCurve(t, true, uv);
        double S[3], N[3], K[6], Suu[3], Suv[3], Svv[3];
        surface.EvaluateCurvatureTensor(uv, S, N, K, Suu, Suv, Svv);
        EXPECT_LT(MaxDiff(S, d.p, 3), 1e-15);
        EXPECT_LT(MaxDiff(N, d.n, 3), 1e-15);
        EXPECT_LT(MaxDiff(K, d.K, 6), 1e-13);
        double B[8];
        ASSERT_TRUE(surface.EvaluateNormalDataExtended(uv, true, true, S, N, K, B));
        EXPECT_EQ(0.0, MaxDiff(B, d.B, 8));

        // The plain and the unadjusted forms agree away from surface knots.
        double p[3], n[3], k6[6], d1[3], d2[3], d3[3], b8[8];
        ASSERT_TRUE(curve.EvaluateSurfaceData(t, true, p, n, k6, d1, d2));
        EXPECT_EQ(0.0, MaxDiff(p, d.p, 3));
        EXPECT_EQ(0.0, MaxDiff(n, d.n, 3));
        EXPECT_LT(MaxDiff(k6, d.K, 6), 1e-13);
        EXPECT_LT(MaxDiff(d1, d.d1, 3), 1e-15);
        EXPECT_LT(MaxDiff(d2, d.d2, 3), 1e-13);
        ASSERT_TRUE(curve.EvaluateSurfaceDataRight(t, p, n, k6, d1, d2));
        EXPECT_EQ(0.0, MaxDiff(n, d.n, 3));
        EXPECT_LT(MaxDiff(d2, d.d2, 3), 1e-13);
        ASSERT_TRUE(curve.EvaluateSurfaceDataExtendedRight(t, p, n, k6, b8, d1, d2, d3));
        EXPECT_EQ(0.0, MaxDiff(b8, d.B, 8));
        EXPECT_EQ(0.0, MaxDiff(d3, d.d3, 3));
    }
}

TEST(PCurveSurfaceData, OutputsAreOptional) {
    const KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    const double t = 0.3;
    const Data all = Extended(curve, t);
    double p[3], n[3], d1[3], d3[3];
    // d3 without d2, no blocks.
    ASSERT_TRUE(curve.EvaluateSurfaceDataExtended(t, true, p, n, nullptr, nullptr, d1, nullptr, d3));
    EXPECT_EQ(0.0, MaxDiff(d1, all.d1, 3));
    EXPECT_LT(MaxDiff(d3, all.d3, 3), 1e-13);
    // d2 and d3 need d1: without it they are left alone.
    double d2[3] = {7, 7, 7};
    d3[0] = d3[1] = d3[2] = 7;
    ASSERT_TRUE(curve.EvaluateSurfaceDataExtended(t, true, p, n, nullptr, nullptr, nullptr, d2, d3));
    EXPECT_EQ(0.0, MaxDiff(p, all.p, 3));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(7.0, d2[k]);
        EXPECT_EQ(7.0, d3[k]);
    }
}

TEST(PCurveSurfaceData, PlaneHasAConstantNormalAndNoCurvature) {
    const KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0, 0, 1, 1), PCurveTestSupport::Plane());
    for (double t : {0.0, 0.4, 1.0}) {
        const Data d = Extended(curve, t);
        ASSERT_TRUE(d.ok);
        const double p[3] = {t, t, 0.0};
        const double n[3] = {0.0, 0.0, 1.0};
        const double d1[3] = {1.0, 1.0, 0.0};
        const double zero[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_LT(MaxDiff(p, d.p, 3), 1e-15);
        EXPECT_LT(MaxDiff(n, d.n, 3), 1e-15);
        EXPECT_LT(MaxDiff(d1, d.d1, 3), 1e-15);
        EXPECT_LT(MaxDiff(zero, d.d2, 3), 1e-15);
        EXPECT_LT(MaxDiff(zero, d.d3, 3), 1e-15);
        EXPECT_LT(MaxDiff(zero, d.K, 6), 1e-15);
        EXPECT_LT(MaxDiff(zero, d.B, 8), 1e-15);
    }
}

TEST(PCurveSurfaceData, SurfaceKnotCrossedBackwardsUsesTheUpperSpan) {
    // u runs from 0.8 down to 0 and meets the inner U knot 0.4 of the
    // (C2, bicubic) surface at t = 0.5, where the third derivatives jump.
    const KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.8, 0.3, 0.0, 0.5), PCurveTestSupport::Wavy());
    const double t = 0.5;
    double uv[2];
    curve.EvaluateParameterCurve(t, true, uv);
    ASSERT_EQ(0.4, uv[0]);

    double p[3], d1[3], d2[3], d3[3];
    curve.EvaluateSided(t, true, p, d1, d2, d3);
    const Data sided = Extended(curve, t, true);
    ASSERT_TRUE(sided.ok);
    EXPECT_LT(MaxDiff(d3, sided.d3, 3), 1e-13);
    EXPECT_LT(MaxDiff(d2, sided.d2, 3), 1e-13);

    // The unadjusted form keeps the lower span at the knot.
    Data right{};
    ASSERT_TRUE(curve.EvaluateSurfaceDataExtendedRight(t, right.p, right.n, right.K, right.B, right.d1, right.d2,
                                                       right.d3));
    EXPECT_GT(MaxDiff(right.d3, sided.d3, 3), 1e-6);
    // Point, normal and curvature are continuous across the knot.
    EXPECT_LT(MaxDiff(right.p, sided.p, 3), 1e-15);
    EXPECT_LT(MaxDiff(right.n, sided.n, 3), 1e-14);
    EXPECT_LT(MaxDiff(right.K, sided.K, 6), 1e-12);
    // ... and the sided form follows the curve: just above the knot, where
    // the curve comes from, the third derivative approaches its value.
    const Data above = Extended(curve, t - 1e-7, true);
    EXPECT_LT(MaxDiff(above.d3, sided.d3, 3), 1e-4);
}

TEST(PCurveSurfaceData, NoNormalGivesFalse) {
    // A surface collapsed to one point.
    std::vector<double> net(2 * 2 * 3, 1.0);
    const KrxNurbsDiPar point(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
    const KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.1, 0.2, 0.9, 0.7), point);
    double p[3], n[3], K[6], B[8], d1[3] = {7, 7, 7};
    EXPECT_FALSE(curve.EvaluateSurfaceData(0.5, true, p, n, K, d1));
    EXPECT_FALSE(curve.EvaluateSurfaceDataRight(0.5, p, n, K, d1));
    EXPECT_FALSE(curve.EvaluateSurfaceDataExtended(0.5, true, p, n, K, B, d1));
    EXPECT_FALSE(curve.EvaluateSurfaceDataExtendedRight(0.5, p, n, K, B, d1));
    for (double x : d1) {
        EXPECT_EQ(7.0, x);
    }
}
