/*
 * Checks the difference Jacobians of KrxFunctionNM against hand-made derivatives, together with
 * their cost in evaluations and their behaviour for empty dimensions. Two small functions count
 * calls to Evaluate, and the counter runs on across successive Jacobians of one object, so later
 * expectations are running totals.
 */
#include <gtest/gtest.h>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxFunctionNM.h"

namespace {

// f(x) = (x0^2, x0 x1), counting its evaluations.
class SquareProduct : public KrxFunctionNM {
public:
    SquareProduct() : KrxFunctionNM(2, 2) {}
    void Evaluate(const double* x, KrxNDVector& f) override {
        ++evaluations;
        f[0] = x[0] * x[0];
        f[1] = x[0] * x[1];
    }
    int evaluations = 0;
};

// A function whose counts the test chooses; residual j is the sum of the
// unknowns times (j + 1).
class Counted : public KrxFunctionNM {
public:
    Counted(int m, int n) : KrxFunctionNM(m, n) {}
    void Evaluate(const double* x, KrxNDVector& f) override {
        ++evaluations;
        double s = 0.0;
        // Both loops read the counts from the base class, so the function stays valid for zero
        // unknowns or residuals: the sum is then 0, or nothing is written.
        for (int i = 0; i < GetUnknownCount(); ++i) {
            s += x[i];
        }
        for (int j = 0; j < GetResidualCount(); ++j) {
            f[j] = (j + 1) * s;
        }
    }
    int evaluations = 0;
};

}  // namespace

TEST(FunctionNM, ForwardDifferenceJacobianMatchesAnalytic) {
    SquareProduct f;
    KrxFullMatrix j(2, 2);
    j.SetZero();
    const double x[2] = {1.0, 2.0};
    f.ComputeJacobian(x, j);
    const double analytic[2][2] = {{2.0, 0.0}, {2.0, 1.0}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            // A forward difference of x0^2 is off by the step itself, so this bound is wider than
            // the one for central differences.
            EXPECT_NEAR(j.Get(r, c), analytic[r][c], 2e-7) << r << "," << c;
        }
    }
    EXPECT_EQ(f.evaluations, 3);  // n + 1
}

TEST(FunctionNM, CentralDifferenceJacobianMatchesAnalytic) {
    SquareProduct f;
    KrxFullMatrix j(2, 2);
    j.SetZero();
    const double x[2] = {1.0, 2.0};
    // Central differences are exact for quadratics apart from rounding, so even the large step
    // 1e-4 meets the tighter bound.
    f.ComputeJacobianCentral(x, j, 1e-4);
    const double analytic[2][2] = {{2.0, 0.0}, {2.0, 1.0}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            EXPECT_NEAR(j.Get(r, c), analytic[r][c], 1e-8) << r << "," << c;
        }
    }
    EXPECT_EQ(f.evaluations, 4);  // 2n
}

TEST(FunctionNM, JacobiansLeaveTheArgumentAndOtherEntriesAlone) {
    SquareProduct f;
    KrxFullMatrix j(3, 3);
    j.SetZero();
    // The function fills a 2 x 2 part of this 3 x 3 matrix; the marks outside that part must
    // survive.
    j.Set(2, 2, 7.0);
    j.Set(0, 2, 5.0);
    const double x[2] = {1.5, -0.5};
    f.ComputeJacobian(x, j);
    EXPECT_EQ(j.Get(2, 2), 7.0);
    EXPECT_EQ(j.Get(0, 2), 5.0);
    f.ComputeJacobianCentral(x, j, 1e-3);
    EXPECT_EQ(j.Get(2, 2), 7.0);
    EXPECT_EQ(x[0], 1.5);
    EXPECT_EQ(x[1], -0.5);
}

TEST(FunctionNM, EmptyDimensions) {
    {
        Counted f(2, 0);
        KrxFullMatrix j(2, 1);
        j.SetZero();
        j.Set(0, 0, 3.0);
        const double x[1] = {0.0};
        f.ComputeJacobian(x, j);
        // Without unknowns the forward form still evaluates its base point once, while the central
        // form has no base point and adds nothing.
        EXPECT_EQ(f.evaluations, 1);
        EXPECT_EQ(j.Get(0, 0), 3.0);
        f.ComputeJacobianCentral(x, j, 1e-4);
        EXPECT_EQ(f.evaluations, 1);
    }
    {
        Counted f(0, 2);
        KrxFullMatrix j(1, 2);
        j.SetZero();
        j.Set(0, 1, 4.0);
        const double x[2] = {1.0, 2.0};
        f.ComputeJacobian(x, j);
        // Without residuals the evaluations still take place: n + 1 = 3 for the forward form, then
        // 2n = 4 more for the central one, making 7.
        EXPECT_EQ(f.evaluations, 3);
        f.ComputeJacobianCentral(x, j, 1e-4);
        EXPECT_EQ(f.evaluations, 7);
        EXPECT_EQ(j.Get(0, 1), 4.0);
    }
}

TEST(FunctionNM, CountsAndDefaults) {
    Counted f(3, 4);
    EXPECT_EQ(f.GetResidualCount(), 3);
    EXPECT_EQ(f.GetUnknownCount(), 4);
    f.SetResidualCount(5);
    f.SetUnknownCount(1);
    EXPECT_EQ(f.GetResidualCount(), 5);
    EXPECT_EQ(f.GetUnknownCount(), 1);
    EXPECT_EQ(f.CreateJacobianMatrix(), nullptr);
    EXPECT_FALSE(f.IsInterrupted());
    EXPECT_FALSE(f.IsDone());
}
