/*
 * Checks the conjugate-gradient solves of KrxSparseMatrix against independent answers: a dense
 * least-squares reference, the LSQR solve of the same matrix, or the normal operator applied to
 * the result. Each test builds its own matrix from fixed seeds, so no solver state passes between
 * tests and a failure repeats. The return codes are checked along with the numbers: 0 means there
 * was nothing to iterate on, 1 that the tight tolerance was met, 2 that the iteration limit was
 * reached, and 3 that the loose tolerance ended the run. The helpers rebuild the column scaling
 * outside the solver, because with damping the scaling is part of the problem being minimised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/linalg/tests/SparseTestSupport.h"

namespace {

// Gives the reference solve the diagonal D that the scaled solver is expected to use. Empty
// weights stand for an unweighted problem, and columns must be positive because it divides the
// sum.
SparseTest::Values ScalingOf(const SparseTest::Values& a, int rows, int columns, const SparseTest::Values& weights) {
    SparseTest::Values d = SparseTest::WeightedColumnNorms(a, rows, columns, weights);
    double sum = 0.0;
    for (double x : d) {
        sum += x;
    }
    // The mean is taken before any norm is raised. Norms 10, 2 and 0 sum to 12, so the floor is
    // 0.01 * 12 / 3 = 0.04 and only the third changes. A near-empty column then cannot lead to a
    // division by almost zero.
    const double floor = 0.01 * sum / columns;
    for (double& x : d) {
        x = std::max(x, floor);
    }
    return d;
}

// Every weight is at least 0.5, so no row drops out of the weighted problem and the comparison
// keeps its full set of equations.
SparseTest::Values PositiveWeights(int m, unsigned seed) {
    SparseTest::Values w = SparseTest::RandomVector(m, seed);
    for (double& x : w) {
        x = 0.5 + std::fabs(x);
    }
    return w;
}

}  // namespace

// The normal equations (D^-1 A^T W^2 A D^-1 + damping^2 I) y = D^-1 A^T W^2 b
// with x = D^-1 y: the minimiser of |W (b - A x)|^2 + damping^2 |D x|^2.
TEST(SparseCg, AgreesWithTheDenseLeastSquares) {
    const int m = 30, n = 10;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.3, 201);
    const SparseTest::Values b = SparseTest::RandomVector(m, 202);
    const SparseTest::Values weights = PositiveWeights(m, 203);
    const struct {
        const char* name;
        bool weighted;
        double damping;
        bool scale;
    } cases[] = {{"plain", false, 0.0, false},
                 {"scaled", false, 0.0, true},
                 {"weighted", true, 0.0, false},
                 {"damped", false, 0.3, false},
                 {"weighted damped scaled", true, 0.2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
        // The start flag is false below, so these 4.0 values must have no effect on the result.
        SparseTest::Values x(n, 4.0);
        // The two sides mark an unweighted case differently: the solver takes a null pointer, the
        // dense reference an empty vector.
        const SparseTest::Values w = c.weighted ? weights : SparseTest::Values{};
        // In exact arithmetic conjugate gradients need at most n steps; the cap of 10 * n leaves
        // room for rounding, so code 1 must come from the tolerance and not from the limit.
        const int code = s.SolveLeastSquaresCG(b.data(), x.data(), false,
                                               c.weighted ? weights.data() : nullptr, c.damping,
                                               c.scale, 10 * n, 1e-13, 0, 0.0);
        EXPECT_EQ(code, 1);
        // D matters here only through the damping term. In the undamped scaled case it changes the
        // path of the iteration but not the minimiser.
        const SparseTest::Values expected = SparseTest::DenseLeastSquares(
            a, m, n, b, w, c.damping, c.scale ? ScalingOf(a, m, n, w) : SparseTest::Values{});
        EXPECT_LT(SparseTest::MaxDifference(x.data(), expected.data(), n), 1e-9);
        EXPECT_FALSE(s.IsSolveOpen());
    }
}

TEST(SparseCg, AgreesWithLsqr) {
    const int m = 50, n = 20;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.15, 211);
    const SparseTest::Values b = SparseTest::RandomVector(m, 212);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
    SparseTest::Values cg(n, 0.0), lsqr(n, 0.0);
    // Both solvers run scaled and undamped on one matrix object, CG first, so the second solve
    // also depends on the first leaving nothing behind.
    s.SolveLeastSquaresCG(b.data(), cg.data(), false, nullptr, 0.0, true, 10 * n, 1e-13, 0, 0.0);
    s.SolveLeastSquares(b.data(), lsqr.data(), false, nullptr, 0.0, true, 1e-13, 1e14, 10 * n);
    EXPECT_LT(SparseTest::MaxDifference(cg.data(), lsqr.data(), n), 1e-9);
}

// A limit of 0 runs floor(sqrt(n)) iterations.
TEST(SparseCg, DefaultIterationLimit) {
    for (int n : {10, 100}) {
        SCOPED_TRACE(n);
        const int m = n + 20;
        const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.05, 221 + n);
        const SparseTest::Values b = SparseTest::RandomVector(m, 222 + n);
        KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
        // n = 10 gives floor(3.16) = 3 iterations and n = 100 gives 10. The tolerance of 1e-15 is
        // too tight to be met that early, so the limit is what ends these runs.
        const int expected = static_cast<int>(std::floor(std::sqrt(double(n))));
        SparseTest::Values byDefault(n), explicitLimit(n), oneMore(n);
        EXPECT_EQ(s.SolveLeastSquaresCG(b.data(), byDefault.data(), false, nullptr, 0.0, false, 0,
                                        1e-15, 0, 0.0),
                  2);
        EXPECT_EQ(s.SolveLeastSquaresCG(b.data(), explicitLimit.data(), false, nullptr, 0.0,
                                        false, expected, 1e-15, 0, 0.0),
                  2);
        s.SolveLeastSquaresCG(b.data(), oneMore.data(), false, nullptr, 0.0, false, expected + 1,
                              1e-15, 0, 0.0);
        // Exact equality is intended: equal limits repeat the same arithmetic step for step. The
        // run with one more iteration must differ, otherwise a stalled iteration would pass for
        // any limit.
        EXPECT_EQ(byDefault, explicitLimit);
        EXPECT_NE(byDefault, oneMore);
    }
}

TEST(SparseCg, ZeroRightHandSideBreaksDownAtOnce) {
    const int m = 8, n = 5;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.4, 231);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
    const SparseTest::Values zero(m, 0.0);
    // Filled with 3.0 so that the check below shows the solve writing zeros even though it runs no
    // iteration.
    SparseTest::Values x(n, 3.0);
    EXPECT_EQ(s.SolveLeastSquaresCG(zero.data(), x.data(), false, nullptr, 0.0, true, 0, 1e-10, 0,
                                    0.0),
              0);
    EXPECT_EQ(x, SparseTest::Values(n, 0.0));
}

TEST(SparseCg, LooseToleranceNeedsTheMinimumIterations) {
    const int m = 60, n = 30;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.1, 241);
    const SparseTest::Values b = SparseTest::RandomVector(m, 242);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
    SparseTest::Values x(n);
    // Without a minimum the loose test never applies.
    EXPECT_EQ(s.SolveLeastSquaresCG(b.data(), x.data(), false, nullptr, 0.0, false, 5, 1e-15, 0,
                                    0.999),
              2);
    // With a minimum of 2 it can end the iteration from iteration 3 on: a
    // loose tolerance met at once ends it there.
    EXPECT_EQ(s.SolveLeastSquaresCG(b.data(), x.data(), false, nullptr, 0.0, false, 50, 1e-15, 2,
                                    1.0),
              3);
    // Code 3 names the reason for stopping, not the number of steps. The early end leaves exactly
    // the iterate of a run capped at 4 iterations, which fits iteration 3 being counted from 0.
    SparseTest::Values four(n);
    s.SolveLeastSquaresCG(b.data(), four.data(), false, nullptr, 0.0, false, 4, 1e-15, 0, 0.0);
    EXPECT_EQ(x, four);
}

TEST(SparseCg, StartIsUsed) {
    const int m = 20, n = 6;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.4, 251);
    const SparseTest::Values b = SparseTest::RandomVector(m, 252);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
    const SparseTest::Values solution = SparseTest::DenseLeastSquares(a, m, n, b);
    // Starting at the solution the normal residual is (nearly) zero already.
    SparseTest::Values x = solution;
    // With a single iteration allowed, landing within 1e-9 shows that the start was used; one step
    // from zero would not generally solve for 6 unknowns. Rounding in the dense solution decides
    // whether the run ends by breakdown, tolerance or limit, so all three codes are accepted.
    const int code =
        s.SolveLeastSquaresCG(b.data(), x.data(), true, nullptr, 0.0, true, 1, 1e-6, 0, 0.0);
    EXPECT_TRUE(code == 0 || code == 1 || code == 2) << code;
    EXPECT_LT(SparseTest::MaxDifference(x.data(), solution.data(), n), 1e-9);
}

TEST(SparseCg, SelectedSolves) {
    const int m = 16, n = 6;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.35, 261);
    const SparseTest::Values b = SparseTest::RandomVector(m, 262);
    const SparseTest::Values weights = PositiveWeights(m, 263);
    const SparseTest::Values start = SparseTest::RandomVector(n, 264);
    // No active variable.
    {
        KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
        std::vector<int> flags(n, 0);
        SparseTest::Values x = start;
        EXPECT_EQ(s.SolveSelectedCG(b.data(), flags.data(), x.data(), nullptr, 0.0, true, 0, 1e-8,
                                    0, 0.0),
                  0);
        // Compared exactly, since with nothing selected the start must come back untouched.
        EXPECT_EQ(x, start);
    }
    // All variables: the least-squares solution from the start.
    {
        KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
        std::vector<int> flags(n, 1);
        SparseTest::Values x = start;
        EXPECT_EQ(s.SolveSelectedCG(b.data(), flags.data(), x.data(), weights.data(), 0.0, true,
                                    10 * n, 1e-13, 0, 0.0),
                  1);
        // No scaling is passed although the solve is scaled: without damping the minimiser depends
        // on neither the scaling nor the start.
        const SparseTest::Values expected = SparseTest::DenseLeastSquares(a, m, n, b, weights);
        EXPECT_LT(SparseTest::MaxDifference(x.data(), expected.data(), n), 1e-9);
    }
    // A subset, weighted: the weighted least-squares correction of the
    // residual at the start in the free variables.
    {
        // These flags select columns 1, 2 and 4, so k is 3.
        const std::vector<int> free = {0, 1, 1, 0, 1, 0};
        std::vector<int> columns;
        for (int j = 0; j < n; ++j) {
            if (free[j]) {
                columns.push_back(j);
            }
        }
        const int k = static_cast<int>(columns.size());
        SparseTest::Values sub(m * k), residual(b);
        for (int i = 0; i < m; ++i) {
            for (int q = 0; q < k; ++q) {
                // Both arrays are stored by rows, with widths k and n. For i = 2 and q = 1, sub[7]
                // takes a[14], the entry of row 2 in column 2.
                sub[i * k + q] = a[i * n + columns[q]];
            }
            for (int j = 0; j < n; ++j) {
                // The sum runs over all columns, fixed ones included, because their share of A *
                // start has to leave the right-hand side before the free columns are fitted. The
                // weights are left to the dense solve.
                residual[i] -= a[i * n + j] * start[j];
            }
        }
        for (bool scale : {false, true}) {
            SCOPED_TRACE(scale);
            KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
            // The solver receives a writable flags array, so it gets a copy; free is still needed
            // for the checks and for the next pass.
            std::vector<int> flags = free;
            SparseTest::Values x = start;
            EXPECT_EQ(s.SolveSelectedCG(b.data(), flags.data(), x.data(), weights.data(), 0.0,
                                        scale, 10 * n, 1e-13, 0, 0.0),
                      1);
            const SparseTest::Values delta = SparseTest::DenseLeastSquares(sub, m, k, residual, weights);
            for (int j = 0; j < n; ++j) {
                if (!free[j]) {
                    // Fixed variables must be bit-identical to the start, not merely close to it.
                    EXPECT_EQ(x[j], start[j]);
                }
            }
            for (int q = 0; q < k; ++q) {
                EXPECT_NEAR(x[columns[q]], start[columns[q]] + delta[q], 1e-9);
            }
        }
    }
}

TEST(SparseCg, NormalStep) {
    const int m = 20, n = 7;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.4, 271);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
    // Breakdown at once: slope 0.
    const SparseTest::Values zero(n, 0.0);
    // A nonzero value, so that the check for 0 proves the breakdown path writes the slope.
    double slope = 5.0;
    EXPECT_EQ(s.SolveNormalStep(zero.data(), 0.0, &slope, nullptr, 0, 1e-10, 0, 0.0), 0);
    EXPECT_EQ(slope, 0.0);
    // A solved step: N x = g, and the slope -(g^T x)/|g| is negative.
    const SparseTest::Values g = SparseTest::RandomVector(n, 272);
    EXPECT_EQ(s.SolveNormalStep(g.data(), 0.1, &slope, nullptr, 10 * n, 1e-13, 0, 0.0), 1);
    // The step stays in the solver's own work array, so it is copied out before the matrix is used
    // again.
    const SparseTest::Values x(s.GetSolutionWork(), s.GetSolutionWork() + n);
    SparseTest::Values nx(n);
    // Takes the same damping of 0.1 as the solve; with another value the product would not
    // reproduce g.
    s.ApplyNormalOperator(x.data(), nx.data(), nullptr, 0.1);
    EXPECT_LT(SparseTest::MaxDifference(nx.data(), g.data(), n), 1e-10);
    double gx = 0.0, gg = 0.0;
    for (int k = 0; k < n; ++k) {
        gx += g[k] * x[k];
        gg += g[k] * g[k];
    }
    // The damped operator is positive definite, so g^T x is positive for a nonzero g and the slope
    // must be below zero.
    EXPECT_LT(slope, 0.0);
    // For g = (3, 4) and x = (1, 1) the formula gives -7 / 5 = -1.4.
    EXPECT_NEAR(slope, -gx / std::sqrt(gg), 1e-14);
}
