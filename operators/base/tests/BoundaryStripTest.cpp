// Boundary strips along curves on a support: the first row must follow the
// support, the second the support's cross derivative pointing into its
// domain. On a bilinear support both are polynomial along the boundary, so a
// cubic strip reproduces them; the checks evaluate the support itself.
#include "operators/base/HevKrBoundaryStrip.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// A twisted bilinear patch on [0, uEnd] x [0, 1].
KrxNurbsDiPar Support(double uEnd) {
    KrxNurbsDiPar s(KrxKnotVector(2, 0.0, uEnd, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
    s.SetControlPoint(0, 0, Krx3DPoint(0, 0, 0));
    s.SetControlPoint(1, 0, Krx3DPoint(4, 0, 1));
    s.SetControlPoint(0, 1, Krx3DPoint(0, 3, 0.5));
    s.SetControlPoint(1, 1, Krx3DPoint(4, 3, -1));
    return s;
}

HevKrRefPtr<KrxNurbsPCurve> Line2d(const KrxNurbsDiPar& support, double u0, double v0, double u1, double v1) {
    const KrxNurbsMonoForm uv(std::vector<double>{u0, v0, u1, v1}, KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, false);
    return HevKrMakeRef<KrxNurbsPCurve>(uv, support);
}

Krx3DPoint At(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

Krx3DVector Derivative(const KrxNurbsDiPar& s, double u, double v, bool inU) {
    const double uv[2] = {u, v};
    Krx3DVector su, sv;
    s.EvaluateFirstTo(uv, su, sv);
    return inU ? su : sv;
}

struct Case {
    const char* name;
    double uEnd;
    double u0, v0, u1, v1;  // the boundary in the support's parameters
    int direction;
    bool crossInU;
    double sign;  // of the cross derivative
};

class BoundaryStrip : public ::testing::TestWithParam<int> {};

TEST_P(BoundaryStrip, RowsFollowTheSupportAndItsCrossDerivative) {
    const int crossMode = GetParam();
    const Case cases[] = {
        {"V end along u", 1.0, 0, 1, 1, 1, 1, false, -1.0},
        {"V start along u", 1.0, 0, 0, 1, 0, 1, false, 1.0},
        {"U end along v on a wide domain", 10.0, 10, 0, 10, 1, 1, true, -1.0},
        {"U start backwards", 10.0, 0, 0, 0, 1, -1, true, 1.0},
    };
    for (const Case& c : cases) {
        const KrxNurbsDiPar support = Support(c.uEnd);
        HevKrRefPtr<KrxNurbsPCurve> curve = Line2d(support, c.u0, c.v0, c.u1, c.v1);
        HevKrRefPtr<KrxNurbsDiPar> strip;
        double deviation = -1.0;
        FitStripAlongCurveOnSurface(strip, curve, c.direction, 2, KrxKnotVector(4, 0.0, 1.0, 0.001), crossMode,
                                    nullptr, nullptr, deviation);
        ASSERT_TRUE(strip) << c.name;
        EXPECT_EQ(strip->GetNumberOfControlPointsU(), 2) << c.name;
        EXPECT_GE(deviation, 0.0);
        double us, ue, vs, ve;
        strip->GetDomain(us, ue, vs, ve);
        for (int k = 0; k <= 8; ++k) {
            double f = k / 8.0;
            if (c.direction == -1) f = 1.0 - f;
            const double u = c.u0 + f * (c.u1 - c.u0), v = c.v0 + f * (c.v1 - c.v0);
            const double s = vs + (ve - vs) * k / 8.0;
            const Krx3DPoint p = At(support, u, v);
            const Krx3DVector d = Derivative(support, u, v, c.crossInU) * c.sign;
            EXPECT_NEAR(At(*strip, us, s).DistanceTo(p), 0.0, 1e-6) << c.name << " " << k;
            EXPECT_NEAR(At(*strip, ue, s).DistanceTo(p + d), 0.0, 1e-6) << c.name << " " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CrossModes, BoundaryStrip, ::testing::Values(0, 1));

// Directions at the ends: a usable one is an end condition; one parallel to
// the tangent is not, and the strip is still made.
TEST(BoundaryStripEnds, EndDirectionsParallelToTheTangentAreIgnored) {
    const KrxNurbsDiPar support = Support(1.0);
    HevKrRefPtr<KrxNurbsPCurve> curve = Line2d(support, 0, 1, 1, 1);
    const Krx3DVector along(1, 0, 0);
    HevKrRefPtr<KrxNurbsDiPar> strip;
    double deviation = -1.0;
    FitStripAlongCurveOnSurface(strip, curve, 1, 2, KrxKnotVector(4, 0.0, 1.0, 0.001), 1, &along, &along, deviation);
    ASSERT_TRUE(strip);
    double us, ue, vs, ve;
    strip->GetDomain(us, ue, vs, ve);
    EXPECT_NEAR(At(*strip, us, vs).DistanceTo(At(support, 0, 1)), 0.0, 1e-6);
    EXPECT_NEAR(At(*strip, us, ve).DistanceTo(At(support, 1, 1)), 0.0, 1e-6);
}

// Mode 2 with usable end directions refits the boundary with free
// parameters; the first row still lies on the support's boundary.
TEST(BoundaryStripEnds, FreeParameterRefitKeepsTheBoundary) {
    const KrxNurbsDiPar support = Support(1.0);
    HevKrRefPtr<KrxNurbsPCurve> curve = Line2d(support, 0, 1, 1, 1);
    Krx3DVector n0, n1;
    const double uv0[2] = {0, 1}, uv1[2] = {1, 1};
    support.EvaluateNormal(uv0, n0);
    support.EvaluateNormal(uv1, n1);
    HevKrRefPtr<KrxNurbsDiPar> strip;
    double deviation = -1.0;
    FitStripAlongCurveOnSurface(strip, curve, 1, 2, KrxKnotVector(4, 0.0, 1.0, 0.001), 2, &n0, &n1, deviation);
    ASSERT_TRUE(strip);
    double us, ue, vs, ve;
    strip->GetDomain(us, ue, vs, ve);
    for (int k = 0; k <= 8; ++k) {
        const Krx3DPoint p = At(*strip, us, vs + (ve - vs) * k / 8.0);
        double uv[2] = {0.5, 1.0};
        KrxNurbsDiPar copy(support);
        EXPECT_LT(copy.ClosestPoint(p, uv, false), 1e-3) << k;
        EXPECT_NEAR(uv[1], 1.0, 1e-3) << k;
    }
}

TEST(BoundaryStripEnds, AnEmptyCurveGivesNoStrip) {
    HevKrRefPtr<KrxNurbsDiPar> strip = HevKrMakeRef<KrxNurbsDiPar>(Support(1.0));
    double deviation = 7.0;
    FitStripAlongCurveOnSurface(strip, HevKrRefPtr<KrxNurbsPCurve>(), 1, 2, KrxKnotVector(4, 0.0, 1.0, 0.001), 0,
                                nullptr, nullptr, deviation);
    EXPECT_FALSE(strip);
    EXPECT_EQ(deviation, 7.0);
}

}  // namespace
