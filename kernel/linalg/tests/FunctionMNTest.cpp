// Non-linear least-squares function base: standard test problems of
// unconstrained optimisation (More, Garbow and Hillstrom 1981) with their
// known minimisers, the stop codes, and the combined Jacobian kind against
// the full one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kernel/linalg/KrxCombinedMatrix.h"
#include "kernel/linalg/KrxFunctionMN.h"

namespace {

using Residuals = std::function<void(const double*, double*)>;

// Adapter that lets a test supply residuals as a callable and watch the solver from outside. It
// has no derivatives of its own, so ComputeJacobian counts the call and leaves the matrix to the
// base class. The counters accumulate over the life of the object, so tests that compare counts
// create a fresh one per solve.
class TestFunction : public KrxFunctionMN {
public:
    // The default kind 1 goes with the KrxFullMatrix overload of ComputeJacobian below. Elsewhere
    // in these tests 0 leaves no active Jacobian, 2 selects the banded overload and 4 the combined
    // one.
    TestFunction(int m, int n, Residuals r, int kind = 1)
        : KrxFunctionMN(m, n, kind, -1), residuals(std::move(r)) {}
    void Evaluate(const double* x, double* f) override {
        ++evaluations;
        residuals(x, f);
    }
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override {
        ++jacobians;
        KrxFunctionMN::ComputeJacobian(x, j);
    }
    // Both hooks return plain flags that a test sets before Solve, so the answer is the same at
    // every poll during that solve.
    bool IsInterrupted() override { return interrupt; }
    bool IsDone() override { return done; }

    // Several tests pass lambdas that capture local arrays by reference; those arrays must outlive
    // this object.
    Residuals residuals;
    int evaluations = 0;
    int jacobians = 0;
    bool interrupt = false;
    bool done = false;
};

// At the usual start (-1.2, 1) the residuals are 10 (1 - 1.44) = -4.4 and 2.2. Both vanish
// together at (1, 1) alone, because the second one fixes x0 = 1.
void Rosenbrock(const double* x, double* f) {
    f[0] = 10.0 * (x[1] - x[0] * x[0]);
    f[1] = 1.0 - x[0];
}

void HelicalValley(const double* x, double* f) {
    const double pi = 3.14159265358979323846;
    double theta = std::atan(x[1] / x[0]) / (2.0 * pi);
    // atan covers just the half plane x0 > 0, so half a turn is added on the other side. At the
    // start (-1, 0, 0) this gives theta = 0.5 and f[0] = 10 (0 - 5) = -50; without it the angle
    // term would already be zero there.
    if (x[0] < 0.0) theta += 0.5;
    f[0] = 10.0 * (x[2] - 10.0 * theta);
    f[1] = 10.0 * (std::sqrt(x[0] * x[0] + x[1] * x[1]) - 1.0);
    f[2] = x[2];
}

void PowellSingular(const double* x, double* f) {
    f[0] = x[0] + 10.0 * x[1];
    f[1] = std::sqrt(5.0) * (x[2] - x[3]);
    // This residual and the next are squares, so their gradients vanish at the origin and the
    // Jacobian drops to rank 2 at the root. That is what makes the problem singular.
    f[2] = (x[1] - 2.0 * x[2]) * (x[1] - 2.0 * x[2]);
    f[3] = std::sqrt(10.0) * (x[0] - x[3]) * (x[0] - x[3]);
}

// Check of the root (5, 4): -13 + 5 + (1 * 4 - 2) * 4 = 0 and -29 + 5 + (5 * 4 - 14) * 4 = 0.
void FreudensteinRoth(const double* x, double* f) {
    f[0] = -13.0 + x[0] + ((5.0 - x[1]) * x[1] - 2.0) * x[1];
    f[1] = -29.0 + x[0] + ((x[1] + 1.0) * x[1] - 14.0) * x[1];
}

// Gradient of half the squared residual norm by central differences.
std::vector<double> FunctionMNGradient(const Residuals& r, int m, const std::vector<double>& x) {
    const int n = static_cast<int>(x.size());
    std::vector<double> g(static_cast<size_t>(n)), fp(static_cast<size_t>(m)),
        fm(static_cast<size_t>(m));
    for (int i = 0; i < n; ++i) {
        // Fresh copies in each pass keep the displacement to one coordinate at a time.
        std::vector<double> xp(x), xm(x);
        // The step is relative for large coordinates and absolute near zero: x = -11 gives 1.1e-5,
        // while x = 0 gives 1e-6 rather than a zero step that would divide by zero below.
        const double h = 1e-6 * std::max(1.0, std::fabs(x[i]));
        xp[i] += h;
        xm[i] -= h;
        r(xp.data(), fp.data());
        r(xm.data(), fm.data());
        double s = 0.0;
        // Differencing the squares directly yields the gradient of the cost without a Jacobian, so
        // the check does not depend on the derivatives the solver used.
        for (int k = 0; k < m; ++k) s += 0.5 * (fp[k] * fp[k] - fm[k] * fm[k]);
        g[i] = s / (2.0 * h);
    }
    return g;
}

}  // namespace

TEST(FunctionMNSolve, ConsistentProblemsReachTheirRootWithCodeOne) {
    struct Case {
        const char* name;
        int m, n;
        Residuals r;
        std::vector<double> start, root;
    } cases[] = {
        {"Rosenbrock", 2, 2, Rosenbrock, {-1.2, 1.0}, {1.0, 1.0}},
        {"helical valley", 3, 3, HelicalValley, {-1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}},
    };
    for (Case& c : cases) {
        TestFunction f(c.m, c.n, c.r);
        std::vector<double> x = c.start;
        EXPECT_EQ(f.Solve(x.data()), 1) << c.name;
        for (int i = 0; i < c.n; ++i) EXPECT_NEAR(x[i], c.root[i], 1e-7) << c.name;
        // Code 1 is tied to the residual norm being below the tolerance, so both are checked on
        // the same solve.
        EXPECT_LT(f.GetResidualNorm(), f.GetTolerance()) << c.name;
    }
}

TEST(FunctionMNSolve, SingularRootIsApproachedAndReportedAsConvergence) {
    TestFunction f(4, 4, PowellSingular);
    std::vector<double> x = {3.0, -1.0, 0.0, 1.0};
    const int code = f.Solve(x.data());
    EXPECT_GE(code, 1);
    EXPECT_LE(code, 5);
    // The bound on x is much looser than the one on the norm because two residuals are quadratic
    // near the root: an error of 1e-3 in x adds just about 1e-6 to them.
    for (double v : x) EXPECT_NEAR(v, 0.0, 1e-3);
    EXPECT_LT(f.GetResidualNorm(), 1e-6);
}

TEST(FunctionMNSolve, FreudensteinRothEndsAtOneOfItsMinima) {
    // From (0.5, -2) the iteration may reach the root (5, 4) or the local
    // minimum near (11.41, -0.8968) whose squared residual norm is
    // 48.9842...; either way it stops at a stationary point.
    TestFunction f(2, 2, FreudensteinRoth);
    std::vector<double> x = {0.5, -2.0};
    const int code = f.Solve(x.data());
    EXPECT_GE(code, 1);
    EXPECT_LE(code, 5);
    // The gradient is computed from the plain residual function at the returned x, so it tests the
    // end point itself and not a value stored by the solver.
    const std::vector<double> g = FunctionMNGradient(FreudensteinRoth, 2, x);
    // Stationary relative to |J| |f| (about 130 at the local minimum).
    EXPECT_NEAR(g[0], 0.0, 1e-3);
    EXPECT_NEAR(g[1], 0.0, 1e-3);
    // GetResidualNorm is the unsquared norm, about 7.0 at the local minimum, and has to be squared
    // before comparison with 48.98425.
    const double sq = f.GetResidualNorm() * f.GetResidualNorm();
    if (sq < 1e-6) {
        EXPECT_EQ(code, 1);
        EXPECT_NEAR(x[0], 5.0, 1e-6);
        EXPECT_NEAR(x[1], 4.0, 1e-6);
    } else {
        EXPECT_NEAR(sq, 48.98425, 1e-4);
        // At the local minimum the residuals are far from zero, so the code reserved for a small
        // residual norm must not appear.
        EXPECT_NE(code, 1);
    }
}

// The gradient of half the squared norm is x (2.2 + 0.3 x + 0.02 x^2), whose second factor has no
// real zero. The one stationary point is therefore x = 0, with residuals (-1, 1) and norm 1.414,
// which is why the last check can demand a norm above 1.
TEST(FunctionMNSolve, InconsistentProblemEndsWithoutClaimingARoot) {
    // Residuals (x - 1, x + 1 + x^2 / 10): no common root.
    TestFunction f(2, 1, [](const double* x, double* r) {
        r[0] = x[0] - 1.0;
        r[1] = x[0] + 1.0 + 0.1 * x[0] * x[0];
    });
    std::vector<double> x = {3.0};
    const int code = f.Solve(x.data());
    EXPECT_TRUE(code == 2 || code == 3 || code == 4 || code == 5) << code;
    const std::vector<double> g = FunctionMNGradient(f.residuals, 2, x);
    EXPECT_NEAR(g[0], 0.0, 1e-4);
    EXPECT_GT(f.GetResidualNorm(), 1.0);
}

TEST(FunctionMNSolve, LinearLeastSquaresEndsAtTheNormalEquationsSolution) {
    // Residuals A x - b with 4 rows and 2 variables, inconsistent.
    const double a[8] = {1, 0, 1, 1, 1, 2, 1, 3};
    const double b[4] = {0, 1, 3, 3};
    TestFunction f(4, 2, [&](const double* x, double* r) {
        // The matrix a is stored row by row, two entries per row: row i occupies a[2 i] and a[2 i
        // + 1].
        for (int i = 0; i < 4; ++i) r[i] = a[2 * i] * x[0] + a[2 * i + 1] * x[1] - b[i];
    });
    std::vector<double> x = {5.0, -5.0};
    const int code = f.Solve(x.data());
    EXPECT_GE(code, 1);
    EXPECT_LE(code, 5);
    // Normal equations: [4 6; 6 14] x = [7 16].
    EXPECT_NEAR(4.0 * x[0] + 6.0 * x[1], 7.0, 1e-8);
    EXPECT_NEAR(6.0 * x[0] + 14.0 * x[1], 16.0, 1e-8);
}

// The start is the exact root, so the first residual vector is zero. The norm has to be tested
// before any Jacobian is formed, since difference derivatives would cost further evaluations.
TEST(FunctionMNSolve, StartBelowTheToleranceNeedsOneEvaluationAndNoJacobian) {
    TestFunction f(2, 2, Rosenbrock);
    std::vector<double> x = {1.0, 1.0};
    EXPECT_EQ(f.Solve(x.data()), 1);
    EXPECT_EQ(f.evaluations, 1);
    EXPECT_EQ(f.jacobians, 0);
}

TEST(FunctionMNSolve, InterruptedAtOnceReturnsSixWithXUnchanged) {
    TestFunction f(2, 2, Rosenbrock);
    f.interrupt = true;
    std::vector<double> x = {-1.2, 1.0};
    EXPECT_EQ(f.Solve(x.data()), 6);
    // The comparison is exact on purpose: x must keep its start values bit for bit, not merely end
    // close to them.
    EXPECT_EQ(x[0], -1.2);
    EXPECT_EQ(x[1], 1.0);
}

TEST(FunctionMNSolve, DoneAfterTheFirstStepReturnsZeroWithXUnchanged) {
    TestFunction f(2, 2, Rosenbrock);
    f.done = true;
    std::vector<double> x = {-1.2, 1.0};
    EXPECT_EQ(f.Solve(x.data()), 0);
    EXPECT_EQ(x[0], -1.2);
    EXPECT_EQ(x[1], 1.0);
    // More than one evaluation shows that the solver went on past the first residual vector before
    // it honoured the flag, although the caller's x still holds the start.
    EXPECT_GT(f.evaluations, 1);
}

TEST(FunctionMNSolve, IterationLimitEndsWithZero) {
    for (int limit : {1, 3}) {
        // A new function per limit starts the Jacobian counter at zero; the expected counts are 2
        // for limit 1 and 4 for limit 3.
        TestFunction f(2, 2, Rosenbrock);
        f.iterationLimit = limit;
        std::vector<double> x = {-1.2, 1.0};
        EXPECT_EQ(f.Solve(x.data()), 0);
        // One Jacobian at the start and one after every outer iteration.
        EXPECT_EQ(f.jacobians, 1 + limit);
    }
    // With a limit of zero no step may be taken: the result is the same code 0, and x stays at the
    // start.
    TestFunction f(2, 2, Rosenbrock);
    f.iterationLimit = 0;
    std::vector<double> x = {-1.2, 1.0};
    EXPECT_EQ(f.Solve(x.data()), 0);
    EXPECT_EQ(x[0], -1.2);
}

// Constant residuals cancel exactly in a difference quotient, so the Jacobian is zero and so is
// the gradient, although the norm is sqrt(5). The solver has to stop with code 2 before it derives
// a step from all-zero columns.
TEST(FunctionMNSolve, ZeroJacobianStopsAsNegligibleGradient) {
    TestFunction f(2, 2, [](const double*, double* r) {
        r[0] = 1.0;
        r[1] = 2.0;
    });
    std::vector<double> x = {0.3, 0.4};
    EXPECT_EQ(f.Solve(x.data()), 2);
    EXPECT_EQ(x[0], 0.3);
    EXPECT_EQ(x[1], 0.4);
}

TEST(FunctionMNSettings, DefaultsAndSetTolerances) {
    TestFunction f(2, 2, Rosenbrock);
    EXPECT_DOUBLE_EQ(f.GetTolerance(), 1e-8);
    EXPECT_DOUBLE_EQ(f.GetScale(), 100.0);
    EXPECT_DOUBLE_EQ(f.GetTrustFactor(), 5.0);
    EXPECT_EQ(f.iterationLimit, 35);
    EXPECT_TRUE(f.columnScaling);
    // A requested tolerance of zero is raised to 1e-10, while the 1e-4 further down is taken as
    // given. The first argument 1.0 yields a trust factor of 0.05, the same one-twentieth as the
    // default 5.0 at scale 100.0.
    f.SetTolerances(1.0, 0.0);
    EXPECT_DOUBLE_EQ(f.GetTolerance(), 1e-10);
    EXPECT_DOUBLE_EQ(f.GetTrustFactor(), 0.05);
    f.SetTolerances(10.0, 1e-4);
    EXPECT_DOUBLE_EQ(f.GetTolerance(), 1e-4);
    // Kind 0 has no Jacobian to work with: the default tolerance is a different one, the active
    // Jacobian is null, and Solve returns 0 instead of failing.
    TestFunction none(2, 2, Rosenbrock, 0);
    EXPECT_DOUBLE_EQ(none.GetTolerance(), 1e-3);
    EXPECT_EQ(none.GetActiveJacobian(), nullptr);
    std::vector<double> x = {0.0, 0.0};
    EXPECT_EQ(none.Solve(x.data()), 0);
}

TEST(FunctionMNSettings, NumericJacobianOfALinearFunctionIsItsMatrix) {
    const double a[6] = {1.5, -2.0, 0.25, 3.0, 7.0, -1.0};
    TestFunction f(3, 2, [&](const double* x, double* r) {
        // The offset 4.0 must cancel in the differences. As the function is linear there is no
        // truncation error at any step size, so the small bound below allows for rounding.
        for (int i = 0; i < 3; ++i) r[i] = a[2 * i] * x[0] + a[2 * i + 1] * x[1] + 4.0;
    });
    KrxFullMatrix j(3, 2);
    const double x[2] = {0.7, -11.0};
    f.ComputeNumericJacobian(x, j, 1e-6);
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 2; ++c) EXPECT_NEAR(j.Get(i, c), a[2 * i + c], 1e-8);
}

TEST(FunctionMNSettings, ColumnScalingOffStillSolves) {
    TestFunction f(2, 2, Rosenbrock);
    f.columnScaling = false;
    std::vector<double> x = {-1.2, 1.0};
    EXPECT_EQ(f.Solve(x.data()), 1);
    EXPECT_NEAR(x[0], 1.0, 1e-7);
    EXPECT_NEAR(x[1], 1.0, 1e-7);
}

namespace {

// Two independent curve-like groups sharing one offset variable s:
// group g has variables (a_g, b_g) and residuals a_g + b_g t_i + s e^{b_g t_i}
// - y_i; the shared variable also enters a regularising residual 10 (s - 0.2).
struct BlockProblem {
    static constexpr int kPoints = 5;
    double t[kPoints] = {0.0, 0.25, 0.5, 0.75, 1.0};
    double y[2][kPoints];
    BlockProblem() {
        // The data follow a = 1, b = 0.5 and a = -1, b = 2 with s = 0.3, plus small offsets of up
        // to 0.02 that repeat with periods 2 and 3. The offsets keep the curves from fitting
        // exactly, so the minimum has nonzero residuals.
        for (int i = 0; i < kPoints; ++i) {
            y[0][i] = 1.0 + 0.5 * t[i] + 0.3 * std::exp(0.5 * t[i]) + 0.01 * (i % 2);
            y[1][i] = -1.0 + 2.0 * t[i] + 0.3 * std::exp(2.0 * t[i]) - 0.01 * (i % 3);
        }
    }
    // x = (a0, b0, a1, b1, s); f has 2 * kPoints + 1 entries.
    void Residuals(const double* x, double* f) const {
        for (int g = 0; g < 2; ++g)
            for (int i = 0; i < kPoints; ++i)
                f[g * kPoints + i] = x[2 * g] + x[2 * g + 1] * t[i] +
                                     x[4] * std::exp(x[2 * g + 1] * t[i]) - y[g][i];
        // The last residual pulls s towards 0.2 while the data were made with 0.3, where it equals
        // 1. It is also the one residual that depends on s alone.
        f[2 * kPoints] = 10.0 * (x[4] - 0.2);
    }
};

// Supplies the analytic Jacobian of BlockProblem in combined form. Full block g holds the
// derivatives by (a_g, b_g), coupling block g those by s, and the extra matrix the single row of
// the regularising residual, so the zeros between the two groups are never stored.
class CombinedFunction : public KrxFunctionMN {
public:
    explicit CombinedFunction(const BlockProblem& p)
        : KrxFunctionMN(2 * BlockProblem::kPoints + 1, 5, 4, -1), problem(p) {}
    void Evaluate(const double* x, double* f) override { problem.Residuals(x, f); }
    void ComputeJacobian(const double* x, KrxCombinedMatrix& j) override {
        const int n = BlockProblem::kPoints;
        for (int g = 0; g < 2; ++g) {
            KrxFullMatrix* a = j.GetFullBlock(g);
            // The blocks belong to the matrix and are filled again at each call, so state and size
            // are set before the entries are written.
            a->ResetState();
            a->Resize(n, 2, false);
            KrxFullMatrix* c = j.GetCouplingBlock(g);
            c->ResetState();
            c->Resize(n, 1, false);
            for (int i = 0; i < n; ++i) {
                const double e = std::exp(x[2 * g + 1] * problem.t[i]);
                a->Set(i, 0, 1.0);
                // Derivative of a + b t + s e^{b t} by b. At the zero start s = 0, so the column
                // is simply t.
                a->Set(i, 1, problem.t[i] + x[4] * problem.t[i] * e);
                // At the zero start e = 1, so the coupling column equals the column of a_g in both
                // groups. Only the extra row then separates s from the two offsets and keeps the
                // Jacobian at full rank.
                c->Set(i, 0, e);
            }
        }
        KrxFullMatrix* s = j.GetExtraMatrix();
        s->ResetState();
        s->Resize(1, 1, false);
        s->Set(0, 0, 10.0);
        // Finalize comes after every block is filled. ComputeJacobian returns nothing, so its code
        // is kept for the test, and the initial -1 cannot be mistaken for the expected 0.
        finalizeCode = j.Finalize();
    }
    // Held by reference, so the problem must outlive the function.
    const BlockProblem& problem;
    int finalizeCode = -1;
};

}  // namespace

// Both solves use the same residuals and the same zero start and differ in how the Jacobian is
// supplied: by the base class in full form, or analytically in blocks. The gradient check at the
// end guards against both agreeing on a wrong point.
TEST(FunctionMNSolve, CombinedJacobianReachesTheSameMinimumAsTheFullOne) {
    const BlockProblem p;
    const int m = 2 * BlockProblem::kPoints + 1;
    TestFunction full(m, 5, [&](const double* x, double* f) { p.Residuals(x, f); });
    std::vector<double> xf = {0.0, 0.0, 0.0, 0.0, 0.0};
    const int codeFull = full.Solve(xf.data());
    EXPECT_GE(codeFull, 1);

    CombinedFunction combined(p);
    std::vector<double> xc = {0.0, 0.0, 0.0, 0.0, 0.0};
    const int codeCombined = combined.Solve(xc.data());
    EXPECT_EQ(combined.finalizeCode, 0);
    EXPECT_GE(codeCombined, 1);
    EXPECT_LE(codeCombined, 5);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(xc[i], xf[i], 1e-6) << i;
    const std::vector<double> g = FunctionMNGradient([&](const double* x, double* f) { p.Residuals(x, f); },
                                           m, xc);
    for (double v : g) EXPECT_NEAR(v, 0.0, 1e-6);
}

namespace {

// Broyden tridiagonal function: f_i = (3 - 2 x_i) x_i - x_{i-1} - 2 x_{i+1} + 1.
void BroydenTridiagonal(int n, const double* x, double* f) {
    for (int i = 0; i < n; ++i) {
        // Neighbours beyond either end count as zero. For x = -1 throughout, an inner residual is
        // -5 + 1 + 2 + 1 = -1, the first is -2 and the last is -3.
        const double left = i > 0 ? x[i - 1] : 0.0;
        const double right = i + 1 < n ? x[i + 1] : 0.0;
        f[i] = (3.0 - 2.0 * x[i]) * x[i] - left - 2.0 * right + 1.0;
    }
}

class BandedFunction : public KrxFunctionMN {
public:
    // Each row stores three consecutive entries. The size must be at least 3, or the row start
    // computed below would become negative.
    explicit BandedFunction(int n) : KrxFunctionMN(n, n, 2, 3), size(n) {}
    void Evaluate(const double* x, double* f) override { BroydenTridiagonal(size, x, f); }
    void ComputeJacobian(const double* x, KrxBandedMatrix& j) override {
        for (int i = 0; i < size; ++i) {
            // The window of three columns is shifted to stay inside the matrix. With n = 10, row 0
            // starts at column 0, row 5 at column 4, and row 9 at column 7 instead of 8.
            const int start = std::min(std::max(i - 1, 0), size - 3);
            j.SetRowStart(i, start);
            double* row = j.GetRowData(i);
            // The first and last rows have just two nonzero entries, so their third slot would
            // keep an old value if it were not cleared.
            for (int p = 0; p < 3; ++p) row[p] = 0.0;
            if (i > 0) row[i - 1 - start] = -1.0;
            row[i - start] = 3.0 - 4.0 * x[i];
            if (i + 1 < size) row[i + 1 - start] = -2.0;
        }
    }
    int size;
};

}  // namespace

TEST(FunctionMNSolve, BandedJacobianFindsTheRootOfATridiagonalSystem) {
    const int n = 10;
    BandedFunction f(n);
    std::vector<double> x(n, -1.0);
    EXPECT_EQ(f.Solve(x.data()), 1);
    std::vector<double> r(n);
    BroydenTridiagonal(n, x.data(), r.data());
    for (double v : r) EXPECT_NEAR(v, 0.0, 1e-8);
}

namespace {

// The block problem with its first residual listed as an exact row.
class ExactRowFunction : public CombinedFunction {
public:
    explicit ExactRowFunction(const BlockProblem& p) : CombinedFunction(p) {}
    void ComputeJacobian(const double* x, KrxCombinedMatrix& j) override {
        // The row has to be listed before the base class method runs, because that method ends
        // with Finalize. Residual 0 belongs to t = 0, where it reduces to a0 + s - 1.3.
        j.GetRowList(0) = {0};
        j.GetRowKinds(0) = {0};
        CombinedFunction::ComputeJacobian(x, j);
    }
};

}  // namespace

TEST(FunctionMNSolve, CombinedJacobianWithAnExactRowHoldsItAndIsStationaryOtherwise) {
    const BlockProblem p;
    const int m = 2 * BlockProblem::kPoints + 1;
    ExactRowFunction f(p);
    std::vector<double> x = {0.0, 0.0, 0.0, 0.0, 0.0};
    const int code = f.Solve(x.data());
    EXPECT_EQ(f.finalizeCode, 0);
    EXPECT_GE(code, 1);
    EXPECT_LE(code, 5);
    std::vector<double> r(static_cast<size_t>(m));
    p.Residuals(x.data(), r.data());
    EXPECT_NEAR(r[0], 0.0, 1e-9);
    // Stationarity of the other residuals along the curve r0 = 0: the gradient
    // of half their squared norm is parallel to the gradient of r0.
    auto others = [&](const double* v, double* out) {
        std::vector<double> all(static_cast<size_t>(m));
        p.Residuals(v, all.data());
        // Drops residual 0 and shifts the rest down by one, so the vector has m - 1 = 10 entries.
        for (int i = 1; i < m; ++i) out[i - 1] = all[i];
    };
    const std::vector<double> g = FunctionMNGradient(others, m - 1, x);
    std::vector<double> c(5);
    for (int i = 0; i < 5; ++i) {
        std::vector<double> xp(x), xm(x);
        xp[i] += 1e-6;
        xm[i] -= 1e-6;
        std::vector<double> rp(static_cast<size_t>(m)), rm(static_cast<size_t>(m));
        p.Residuals(xp.data(), rp.data());
        p.Residuals(xm.data(), rm.data());
        // Since r0 = a0 + s - 1.3, this gradient comes out close to (1, 0, 0, 0, 1).
        c[i] = (rp[0] - rm[0]) / 2e-6;
    }
    double gc = 0.0, cc = 0.0;
    for (int i = 0; i < 5; ++i) {
        gc += g[i] * c[i];
        cc += c[i] * c[i];
    }
    // Subtracting the projection on c leaves the part of g along the constraint. With c = (1, 0,
    // 0, 0, 1) and cc = 2, a gradient (k, 0, 0, 0, k) has gc = 2k and leaves zero, whatever the
    // size of k.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(g[i] - gc / cc * c[i], 0.0, 1e-6) << i;
    // And the unconstrained fit does not hold the row, so the row mattered.
    CombinedFunction free(p);
    std::vector<double> xf = {0.0, 0.0, 0.0, 0.0, 0.0};
    free.Solve(xf.data());
    p.Residuals(xf.data(), r.data());
    EXPECT_GT(std::fabs(r[0]), 1e-4);
}
