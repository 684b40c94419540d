// Snapped profiles on guides with known answers: a line guide parallel to a
// straight spine, one moving away linearly, a tangent plane guide; the
// analytic Jacobian against central differences; layouts that do not make a
// square system are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QueryShapes.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

using V = Krx3DVector;

HevKrRefPtr<KrxNurbsProfile> SegmentProfile() {
    // In the YZ plane of the frame: from (0, 0, 0) to (0, 1, 0).
    auto curve = QueryShapes::Polynomial({0, 0, 0, 0, 0.5, 0, 0, 1, 0}, 2);
    const Krx3DPoint o(0, 0, 0);
    return HevKrRefPtr<KrxNurbsProfile>::Adopt(
        new KrxNurbsProfile(*curve, o, Krx3x3Matrix(), Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(0, 0, 1)));
}

// Station of the straight spine along x at s.
void Station(KrxSnapProfile& snap, double s) {
    snap.SetStation(s, Krx3DPoint(s, 0, 0), Krx3x3Matrix(), V(1, 0, 0), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0));
}

HevKrRefPtr<KrxNurbsMonoForm> Line(const V& a, const V& b) {
    return QueryShapes::Polynomial({a.GetX(), a.GetY(), a.GetZ(), b.GetX(), b.GetY(), b.GetZ()}, 2);
}

TEST(KrxSnapProfile, LineGuidesGiveTheirOffsetsAndRates) {
    const struct {
        double y0, z0, dy, dz;
    } cases[] = {{2.0, 3.0, 0.0, 0.0}, {2.0, 3.0, 0.1, -0.2}, {-1.0, 0.5, 0.3, 0.05}};
    for (const auto& k : cases) {
        auto profile = SegmentProfile();
        // Guide Q(u) = (20u - 10, y0 + dy x, z0 + dz x) with x = 20u - 10.
        auto guide = Line(V(-10, k.y0 - 10 * k.dy, k.z0 - 10 * k.dz), V(10, k.y0 + 10 * k.dy, k.z0 + 10 * k.dz));
        KrxSnapProfile snap;
        snap.SetProfile(profile.Get());
        snap.SetCurveGuideG(guide.Get());
        snap.SetSnapParameters(true, false, 0.5, false, 0.0);
        ASSERT_TRUE(snap.SetFreedom(2, false, false));
        ASSERT_EQ(snap.GetVariableCount(), 3);
        EXPECT_EQ(snap.GetValueCount(), 12);
        EXPECT_EQ(snap.GetTolerance(), 0.001);
        for (double s : {-2.0, 0.0, 3.5}) {
            Station(snap, s);
            double x[3] = {0.5, 0.0, 0.0}, xd[3] = {9, 9, 9}, xdd[3] = {9, 9, 9};
            const double r = snap.Solve(x, xd, xdd);
            EXPECT_LT(r, 1e-20);
            // Profile point at t = 0.5 is (s, 0.5, 0).
            EXPECT_NEAR(x[1], k.y0 + k.dy * s - 0.5, 1e-10);
            EXPECT_NEAR(x[2], k.z0 + k.dz * s, 1e-10);
            EXPECT_NEAR(xd[1], k.dy, 1e-8);
            EXPECT_NEAR(xd[2], k.dz, 1e-8);
            EXPECT_NEAR(xdd[1], 0.0, 1e-5);
            EXPECT_NEAR(xdd[2], 0.0, 1e-5);
            // Reference points follow: (s, 0, 0) moved by the offsets.
            Krx3DPoint ref[3];
            V rd[3], rdd[3];
            snap.GetResult(x, xd, xdd, ref, rd, rdd);
            EXPECT_NEAR(ref[0].GetY(), x[1], 1e-10);
            EXPECT_NEAR(ref[0].GetZ(), x[2], 1e-10);
            EXPECT_NEAR((rd[0] - V(1, k.dy, k.dz)).Length(), 0.0, 1e-8);
        }
    }
}

TEST(KrxSnapProfile, SpineDerivativesMatchNeighbouringSolutions) {
    // Circular spine of radius 5 about z; guide a wavy closed-ish curve
    // around it; the frame from the moving frame, so w and w' are not 0.
    const double c0[3] = {0, 0, 0}, c1[3] = {0, 0, 0};
    (void)c1;
    auto spine = QueryShapes::CircleArc(5.0, c0, 4);
    std::vector<double> g;
    for (int i = 0; i <= 12; ++i) {
        const double a = -0.3 + 0.25 * i;
        g.insert(g.end(), {7.0 * std::cos(a), 7.0 * std::sin(a), 3.0 + 0.4 * std::sin(2 * a)});
    }
    auto guide = QueryShapes::Polynomial(g, 4);
    auto profile = SegmentProfile();
    KrxMovingFrame frame(spine.Get(), V(0, 0, 1), 1);
    KrxSnapProfile snap;
    snap.SetProfile(profile.Get());
    snap.SetCurveGuideG(guide.Get());
    snap.SetSnapParameters(true, false, 0.5, false, 0.0);
    ASSERT_TRUE(snap.SetFreedom(2, false, false));
    auto solveAt = [&](double s, double* x, double* xd, double* xdd) {
        EXPECT_TRUE(frame.ComputeD2(s));
        snap.SetStation(s, frame.GetPoint(), frame.GetFrame(), frame.GetFirstDerivative(),
                        frame.GetSecondDerivative(), frame.GetAngularVelocity(), frame.GetAngularAcceleration());
        return snap.Solve(x, xd, xdd);
    };
    const double s = 0.7, h = 1e-3;
    double x[3] = {0.3, 2.0, 3.0}, xd[3], xdd[3];
    ASSERT_LT(solveAt(s, x, xd, xdd), 1e-16);
    double xp[3] = {x[0], x[1], x[2]}, xm[3] = {x[0], x[1], x[2]}, dummy[3], dummy2[3];
    ASSERT_LT(solveAt(s + h, xp, dummy, dummy2), 1e-16);
    ASSERT_LT(solveAt(s - h, xm, dummy, dummy2), 1e-16);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(xd[i], (xp[i] - xm[i]) / (2 * h), 1e-5 * (1 + std::fabs(xd[i])));
        EXPECT_NEAR(xdd[i], (xp[i] - 2 * x[i] + xm[i]) / (h * h), 2e-3 * (1 + std::fabs(xdd[i])));
    }
}

TEST(KrxSnapProfile, TangentPlaneGuideIsTouched) {
    // Profile: an arc of the unit circle in the frame's YZ plane around the
    // spine; the guide plane y = h must be touched with the profile tangent
    // in it.
    std::vector<double> pts;
    for (int i = 0; i < 5; ++i) {
        const double a = -1.0 + 0.5 * i;
        pts.insert(pts.end(), {0.0, std::cos(a), std::sin(a)});
    }
    auto curve = QueryShapes::Polynomial(pts, 5);
    auto profile = HevKrRefPtr<KrxNurbsProfile>::Adopt(new KrxNurbsProfile(
        *curve, Krx3DPoint(0, 0, 0), Krx3x3Matrix(), Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(0, 0, 1)));
    const double h = 2.5;
    const std::vector<double> plane = {-10, h, -10, -10, h, 10, 10, h, -10, 10, h, 10};
    KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    KrxNurbsDiPar surface(plane, kv, kv, 3, false);
    KrxSnapProfile snap;
    snap.SetProfile(profile.Get());
    snap.SetSurfaceGuideG(&surface, true);
    snap.SetSnapParameters(true, true, 0.4, false, 0.0);
    ASSERT_TRUE(snap.SetFreedom(1, false, false));
    ASSERT_EQ(snap.GetVariableCount(), 4);
    Station(snap, 1.0);
    double x[4] = {0.4, 0.5, 0.5, 1.0};
    const double r = snap.Solve(x, nullptr, nullptr);
    EXPECT_LT(r, 1e-18);
    double p[3], d[3];
    profile->Evaluate(x[0], true, p, d);
    // Tangent in the plane (no y component) and the point on it.
    EXPECT_NEAR(d[1], 0.0, 1e-8);
    EXPECT_NEAR(p[1] + x[3], h, 1e-9);

    // The analytic Jacobian against central differences, away from the
    // solution.
    const double y[4] = {0.3, 0.45, 0.6, 0.7};
    double j[16], f1[4], f2[4];
    snap.Jacobian(y, j);
    for (int c = 0; c < 4; ++c) {
        double yp[4], ym[4];
        for (int i = 0; i < 4; ++i) {
            yp[i] = ym[i] = y[i];
        }
        yp[c] += 1e-6;
        ym[c] -= 1e-6;
        snap.Residuals(yp, f1);
        snap.Residuals(ym, f2);
        for (int rr = 0; rr < 4; ++rr) {
            EXPECT_NEAR(j[rr * 4 + c], (f1[rr] - f2[rr]) / 2e-6, 1e-6) << rr << " " << c;
        }
    }
}

TEST(KrxSnapProfile, LayoutsThatAreNotSquareAreRefused) {
    auto profile = SegmentProfile();
    auto g = Line(V(-10, 2, 3), V(10, 2, 3));
    KrxNurbsDiPar surface;
    KrxSnapProfile snap;
    snap.SetProfile(profile.Get());
    snap.SetCurveGuideG(g.Get());
    snap.SetSnapParameters(true, false, 0.5, false, 0.0);
    EXPECT_FALSE(snap.SetFreedom(1, false, false));  // 2 variables, 3 residuals
    EXPECT_FALSE(snap.IsSnapping());
    EXPECT_FALSE(snap.SetFreedom(2, true, false));   // 4 variables, 3 residuals
    // Two tangent surface guides: 8 residuals, but only 7 variables here.
    snap.SetSurfaceGuideG(&surface, true);
    snap.SetSurfaceGuideH(&surface, true);
    snap.SetSnapParameters(true, false, 0.2, false, 0.8);
    EXPECT_FALSE(snap.SetFreedom(2, true, false));
    double x[8] = {0};
    EXPECT_EQ(snap.Solve(x, nullptr, nullptr), 0.0);
    // No freedom: no snap, nothing solved.
    EXPECT_TRUE(snap.SetFreedom(0, false, false));
    EXPECT_EQ(snap.GetVariableCount(), 0);
    EXPECT_EQ(snap.GetValueCount(), 9);
}

}  // namespace
