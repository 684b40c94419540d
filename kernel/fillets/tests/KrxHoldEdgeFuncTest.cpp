// End-section functions of the held-curve fillets: analytic Jacobians
// against central differences in every mode, solutions in closed form, the
// stop rules, and the hold-point start of a surface grid.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxFilletStartGrid.h"
#include "kernel/fillets/KrxHold2CurvesEdgeFunc.h"
#include "kernel/fillets/KrxHoldCurveEdgeFunc.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/linalg/KrxFullMatrix.h"

namespace {

using PCurveRef = HevKrRefPtr<KrxNurbsPCurve>;
using SurfaceRef = HevKrRefPtr<KrxNurbsDiPar>;

void ExpectJacobian(KrxFunctionMN& f, const double* x, double h, double tol) {
    const int m = f.GetResidualCount(), n = f.GetVariableCount();
    KrxFullMatrix j(m, n);
    f.ComputeJacobian(x, j);
    for (int c = 0; c < n; ++c) {
        std::vector<double> xp(x, x + n), xm(x, x + n), fp(m), fm(m);
        xp[c] += h;
        xm[c] -= h;
        f.Evaluate(xp.data(), fp.data());
        f.Evaluate(xm.data(), fm.data());
        for (int r = 0; r < m; ++r) {
            const double fd = (fp[r] - fm[r]) / (2 * h);
            EXPECT_NEAR(j.Get(r, c), fd, tol * (1 + std::fabs(fd))) << r << " " << c;
        }
    }
}

}  // namespace

TEST(KrxHoldCurveEdgeFunc, JacobianInEveryMode) {
    SurfaceRef floor = fillet_test::FirstHalfPlane(10.0, 10.0), wall = fillet_test::WavyWall();
    PCurveRef curve = fillet_test::CurveOn(floor.Get(), {0.0, 4.0, 5.0, 7.0, 10.0, 5.0});
    const bool up = fillet_test::Keep(*floor, 0, 0, 1), out = fillet_test::Keep(*wall, 0, 1, 0);
    for (bool projection : {false, true}) {
        for (int mode = 1; mode <= 6; ++mode) {
            KrxHoldCurveEdgeFunc f;
            const bool surfaceFirst = mode == 1 || mode == 2 || mode == 6;
            if (surfaceFirst) {
                f.SetFirstSurface(wall.Get(), out);
                f.SetSecondHoldCurve(curve.Get(), up);
            } else {
                f.SetFirstHoldCurve(curve.Get(), up);
                f.SetSecondSurface(wall.Get(), out);
            }
            f.SetTangentPlaneProjection(projection);
            f.SetFirstDomain(0, 10, 0, 10);
            f.SetSecondDomain(0, 10, 0, 10);
            double P[3], N[3], d1[3];
            curve->EvaluateWithSurfaceFrame(0.4, true, P, N, d1);
            if (!up) {
                N[0] = -N[0], N[1] = -N[1], N[2] = -N[2];
            }
            switch (mode) {
                case 1: f.SetSurfaceEdgeFirst(true, 0.0, 0, 10); break;
                case 2: f.SetSurfaceEdgeFirst(false, 0.0, 0, 10); break;
                case 3: f.SetSurfaceEdgeSecond(true, 10.0, 0, 10); break;
                case 4: f.SetSurfaceEdgeSecond(false, 10.0, 0, 10); break;
                case 5: f.SetFixedFirstPoint(P, N, d1); break;
                default: f.SetFixedSecondPoint(P, N, d1); break;
            }
            EXPECT_EQ(f.GetMode(), mode);
            const double x[2] = {mode == 3 || mode == 4 ? 0.35 : 4.5, mode == 3 || mode == 4 ? 4.5 : 0.35};
            const double y[2] = {4.5, 6.0};
            ExpectJacobian(f, mode >= 5 ? y : x, 1e-6, 1e-6);
        }
    }
}

TEST(KrxHoldCurveEdgeFunc, EndSectionsInClosedForm) {
    // Held line y = 5 on the floor, x from 1 to 9, against the wall y = 0:
    // every section has radius 5 with its wall contact at (x, 0, 5).
    SurfaceRef floor = fillet_test::FirstHalfPlane(10.0, 10.0), wall = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    PCurveRef line = fillet_test::CurveOn(floor.Get(), {1.0, 5.0, 9.0, 5.0});
    const bool up = fillet_test::Keep(*floor, 0, 0, 1), out = fillet_test::Keep(*wall, 0, 1, 0);
    KrxHoldCurveEdgeFunc f;
    f.SetFirstHoldCurve(line.Get(), up);
    f.SetSecondSurface(wall.Get(), out);
    f.SetFirstDomain(-10, 20, -10, 20);
    f.SetSecondDomain(-10, 20, -10, 20);
    // The held point at the line's start: the wall's (u, v) = (1, 5).
    const double P[3] = {1, 5, 0}, N[3] = {0, 0, 1};
    f.SetFixedFirstPoint(P, N, nullptr);
    double uv[2] = {2.0, 3.0};
    ASSERT_EQ(f.Solve(uv), 1);
    EXPECT_NEAR(uv[0], 1.0, 1e-9);
    EXPECT_NEAR(uv[1], 5.0, 1e-9);
    EXPECT_NEAR(f.GetContactMidPoint()[1], 2.5, 1e-9);
    EXPECT_NEAR(f.GetContactMidPoint()[2], 2.5, 1e-9);
    // The wall's edge u = 3 (mode 3: held first): t = 0.25, v = 5.
    f.SetSurfaceEdgeSecond(true, 3.0, 0.0, 10.0);
    f.iterationCounter = 0;
    double x[2] = {0.4, 4.0};
    ASSERT_EQ(f.Solve(x), 1);
    EXPECT_NEAR(x[0], 0.25, 1e-9);
    EXPECT_NEAR(x[1], 5.0, 1e-9);
    // A start far outside the checked domain stops the solve.
    f.SetSecondDomain(0, 10, 0, 10);
    f.SetFixedFirstPoint(P, N, nullptr);
    double far[2] = {40.0, 60.0};
    EXPECT_NE(f.Solve(far), 1);
}

TEST(KrxHoldCurveEdgeFunc, CoincidingNormalsRaise) {
    SurfaceRef floor = fillet_test::FirstHalfPlane(10.0, 10.0);
    const double o[3] = {0, 0, 3}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    SurfaceRef ceiling = fillet_test::MakePlane(o, du, dv, 0, 10, 0, 10);
    KrxHoldCurveEdgeFunc f;
    f.SetSecondSurface(ceiling.Get(), fillet_test::Keep(*ceiling, 0, 0, 1));
    const double P[3] = {1, 5, 0}, N[3] = {0, 0, 1};
    f.SetFixedFirstPoint(P, N, nullptr);
    double x[2] = {2, 2}, r[3];
    EXPECT_THROW(f.Evaluate(x, r), HevKrException);
    // No surface at all.
    KrxHoldCurveEdgeFunc none;
    none.SetFixedFirstPoint(P, N, nullptr);
    EXPECT_THROW(none.Evaluate(x, r), HevKrException);
}

TEST(KrxHold2CurvesEdgeFunc, JacobianAndClosedForm) {
    SurfaceRef floor = fillet_test::FirstHalfPlane(10.0, 10.0), wall = fillet_test::WavyWall();
    PCurveRef c2 = fillet_test::CurveOn(wall.Get(), {0.0, 5.0, 5.0, 3.0, 10.0, 6.0});
    const double P0[3] = {4, 5, 0}, N0[3] = {0, 0, 1}, T0[3] = {1, 0, 0};
    for (bool plane : {false, true}) {
        KrxHold2CurvesEdgeFunc f;
        f.SetHoldCurve(c2.Get(), !fillet_test::Keep(*wall, 0, 1, 0));
        if (plane) {
            f.SetFixedPointWithPlane(P0, N0, T0);
        } else {
            f.SetFixedPoint(P0, N0);
        }
        const double x[3] = {0.42, 3.5, 4.5};
        ExpectJacobian(f, x, 1e-6, 1e-6);
    }
    // The held line z = 4 on the flat wall from the floor point (4, 5, 0):
    // t = 0.4, a = 4, b = 5.
    SurfaceRef flat = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    PCurveRef line = fillet_test::CurveOn(flat.Get(), {0.0, 4.0, 10.0, 4.0});
    KrxHold2CurvesEdgeFunc f;
    f.SetHoldCurve(line.Get(), !fillet_test::Keep(*flat, 0, 1, 0));
    f.SetFixedPoint(P0, N0);
    double x[3] = {0.3, 3.0, 6.0};
    ASSERT_EQ(f.Solve(x), 1);
    EXPECT_NEAR(x[0], 0.4, 1e-9);
    EXPECT_NEAR(x[1], 4.0, 1e-9);
    EXPECT_NEAR(x[2], 5.0, 1e-9);
    EXPECT_NEAR(f.GetContactMidPoint()[0], 4.0, 1e-9);
    // With the normal turned away the lines meet behind the point: the
    // solve answers a negative distance, which the fillet's trace refuses.
    const double down[3] = {0, 0, -1};
    f.SetFixedPoint(P0, down);
    double y[3] = {0.4, 1.0, 5.0};
    if (f.Solve(y) == 1) {
        EXPECT_NEAR(y[1], -4.0, 1e-9);
    }
}

TEST(KrxFilletStartSurfGrid, HoldPointStart) {
    // The wall's grid proposes a start for the held point (x, 5, 0) with
    // normal +z: the contact (x, 0, 5) lies at (u, v) = (x, 5).
    SurfaceRef wall = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    for (bool first : {true, false}) {
        KrxFilletStartSurfGrid grid(wall.Get(), fillet_test::Keep(*wall, 0, 1, 0) ? 1 : -1);
        if (first) {
            grid.SetPartnerAsSecond(nullptr);
        } else {
            grid.SetPartnerAsFirst(nullptr);
        }
        grid.SetRadius(1.0);
        grid.Build();
        for (double x : {1.0, 4.2, 8.5}) {
            const double P[3] = {x, 5, 0}, N[3] = {0, 0, 1}, T[3] = {1, 0, 0};
            double uv[2];
            ASSERT_TRUE(grid.FindHoldPointStart(P, N, T, uv));
            // Within the refinement's reach of the contact.
            EXPECT_NEAR(uv[0], x, 1.0) << x;
            EXPECT_NEAR(uv[1], 5.0, 1.0) << x;
        }
        // A held point behind the wall facing away from it: every ball lies
        // behind one of the two.
        const double behind[3] = {4, -3, 2}, away[3] = {0, -1, 0}, T[3] = {1, 0, 0};
        double uv[2];
        EXPECT_FALSE(grid.FindHoldPointStart(behind, away, T, uv));
        const double P[3] = {4, 5, 0};
        // A held normal equal to the wall's: degenerate.
        double n[3], p[3];
        grid.GetNodePointNormal(0, 0, p, n);
        EXPECT_THROW(grid.FindHoldPointStart(P, n, T, uv), HevKrException);
    }
}
