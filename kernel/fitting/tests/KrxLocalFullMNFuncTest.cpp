// The two-by-two residual function forwards to the owner of its own kind
// only; the owners' closed-form Jacobians agree with central differences of
// their residuals, and the solve through the function reaches their roots.
#include "kernel/fitting/KrxLocalFullMNFunc.h"

#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/linalg/KrxFullMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A quarter circle of radius 2 in the xy plane: start, tangent point, end.
const double kP0[3] = {2.0, 0.0, 0.0};
// The end point. The end tangents of the arc meet at (2, 2, 0).
const double kQ[3] = {0.0, 2.0, 0.0};

// Sets up arc for the quarter circle. The point a lies on the start tangent, halfway from (2, 0,
// 0) to the tangent point (2, 2, 0). The computed control points b2 to b4 are dropped, as the
// tests go on with arc alone.
void PrepareOrder6(KrxOrder6Circle& arc) {
    double a[3] = {2.0, 1.0, 0.0};
    double b2[3], b3[3], b4[3];
    arc.ComputeControlPointsFromCoords(kP0, a, b2, b3, b4, kQ);
}

void PrepareOrder8(KrxOrder8Circle& arc) {
    double a[3] = {2.0, 1.0, 0.0};
    double b[5][3];
    arc.ComputeControlPointsFromCoords(kP0, a, b[0], b[1], b[2], b[3], b[4], kQ);
}

// Compares the analytic Jacobian of f at x with central differences.
void ExpectJacobianMatchesDifferences(KrxLocalFullMNFunc& f, const double* x) {
    // Row r is a residual and column c a variable, the order in which the entries are compared
    // below.
    KrxFullMatrix j(2, 2);
    f.ComputeJacobian(x, j);
    const double h = 1e-6;
    for (int c = 0; c < 2; ++c) {
        // Both points start again from x for each column, so only variable c is shifted and the
        // difference gives column c alone.
        double xm[2] = {x[0], x[1]};
        double xp[2] = {x[0], x[1]};
        xm[c] -= h;
        xp[c] += h;
        double fm[2], fp[2];
        f.Evaluate(xm, fm);
        f.Evaluate(xp, fp);
        for (int r = 0; r < 2; ++r) {
            const double numeric = (fp[r] - fm[r]) / (2.0 * h);
            // The bound is absolute for small entries and relative for large ones: an entry near 0
            // may be off by 1e-6, one near 100 by about 1e-4.
            EXPECT_NEAR(j.Get(r, c), numeric, 1e-6 * (1.0 + std::fabs(numeric))) << r << "," << c;
        }
    }
}

}  // namespace

TEST(KrxLocalFullMNFunc, EachKindCallsOnlyItsOwnOwner) {
    KrxOrder6Circle arc6;
    KrxOrder8Circle arc8;
    PrepareOrder6(arc6);
    PrepareOrder8(arc8);
    // The function keeps the address of the arc, as GetFirstOwner shows below, so the arc has to
    // live at least as long as the function. Declaring the arcs first ensures that.
    KrxLocalFullMNFunc f6(&arc6);
    KrxLocalFullMNFunc f8(&arc8);
    EXPECT_EQ(f6.GetOwnerKind(), 1);
    EXPECT_EQ(f6.GetFirstOwner(), &arc6);
    EXPECT_EQ(f6.GetSecondOwner(), nullptr);
    EXPECT_EQ(f8.GetOwnerKind(), 2);
    EXPECT_EQ(f8.GetFirstOwner(), nullptr);
    EXPECT_EQ(f8.GetSecondOwner(), &arc8);
    EXPECT_EQ(f6.GetResidualCount(), 2);
    EXPECT_EQ(f6.GetVariableCount(), 2);
    EXPECT_EQ(f6.GetKind(), 1);

    const double x[2] = {0.25, 0.2};
    double r6[2], r8[2], own6[2], own8[2];
    f6.Evaluate(x, r6);
    f8.Evaluate(x, r8);
    arc6.EvaluateResiduals(x, own6);
    arc8.EvaluateResiduals(x, own8);
    // Exact equality is meant: forwarding adds no arithmetic of its own, so the two calls must
    // give the same bits.
    EXPECT_EQ(r6[0], own6[0]);
    EXPECT_EQ(r6[1], own6[1]);
    EXPECT_EQ(r8[0], own8[0]);
    EXPECT_EQ(r8[1], own8[1]);
    EXPECT_NE(own6[0], own8[0]);  // the two owners' systems differ here

    KrxFullMatrix j6(2, 2), j8(2, 2), o6(2, 2), o8(2, 2);
    f6.ComputeJacobian(x, j6);
    f8.ComputeJacobian(x, j8);
    arc6.EvaluateJacobian(x, o6);
    arc8.EvaluateJacobian(x, o8);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(j6.Get(r, c), o6.Get(r, c));
            EXPECT_EQ(j8.Get(r, c), o8.Get(r, c));
        }
    }

    // Without an owner nothing is written.
    KrxLocalFullMNFunc none(static_cast<KrxOrder6Circle*>(nullptr));
    EXPECT_EQ(none.GetOwnerKind(), 0);
    // The value 7.0 is a marker, and finding it afterwards shows that Evaluate did not write.
    double r[2] = {7.0, 7.0};
    none.Evaluate(x, r);
    EXPECT_EQ(r[0], 7.0);
    EXPECT_EQ(r[1], 7.0);
}

TEST(KrxLocalFullMNFunc, JacobiansAgreeWithDifferences) {
    KrxOrder6Circle arc6;
    KrxOrder8Circle arc8;
    PrepareOrder6(arc6);
    PrepareOrder8(arc8);
    KrxLocalFullMNFunc f6(&arc6);
    KrxLocalFullMNFunc f8(&arc8);
    const double points[][2] = {{0.25, 0.2}, {0.3, 0.1}, {0.2, 0.25}};
    for (const auto& x : points) {
        ExpectJacobianMatchesDifferences(f6, x);
    }
    // The second system is tried around zero, with both signs, instead of at the points used for
    // the first.
    const double points8[][2] = {{0.01, -0.02}, {0.1, 0.05}, {-0.05, 0.1}};
    for (const auto& x : points8) {
        ExpectJacobianMatchesDifferences(f8, x);
    }
}

TEST(KrxLocalFullMNFunc, SolveReachesTheOwnersRoot) {
    KrxOrder6Circle arc6;
    PrepareOrder6(arc6);
    KrxLocalFullMNFunc f6(&arc6);
    double x[2] = {0.25, 0.2};
    // Solve starts from the values in x and overwrites them with the root.
    EXPECT_GT(f6.Solve(x), 0);
    double r[2];
    // The owner is asked directly, so the root is confirmed without going through the function
    // under test.
    arc6.EvaluateResiduals(x, r);
    EXPECT_LT(std::hypot(r[0], r[1]), 1e-9);
}
