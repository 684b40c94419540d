// The matrix base (iterative least squares, products through the interface)
// and the diagonal kind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kernel/linalg/KrxDiagonalMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/tests/DenseTestSupport.h"

TEST(DiagonalMatrix, IdentityAccessAndGrowth) {
    KrxDiagonalMatrix d(3);
    EXPECT_EQ(d.GetKind(), 4);
    EXPECT_EQ(d.Get(1, 1), 1.0);
    EXPECT_EQ(d.Get(0, 1), 0.0);
    // Reading past the end yields 0, not the 1 that the same position holds once the matrix has
    // grown over it.
    EXPECT_EQ(d.Get(3, 3), 0.0);
    EXPECT_FALSE(d.Set(1, 2, 5.0));
    EXPECT_EQ(d.GetRowCount(), 3);
    // Writing a diagonal entry beyond the end enlarges the matrix to index + 1 rows, here from 3
    // to 6. The skipped entries 3 and 4 become 1, so the added part starts as identity. The
    // off-diagonal write above is refused and changes no size.
    EXPECT_TRUE(d.Set(5, 5, 2.0));
    ASSERT_EQ(d.GetRowCount(), 6);
    EXPECT_EQ(d.Get(3, 3), 1.0);
    EXPECT_EQ(d.Get(4, 4), 1.0);
    EXPECT_EQ(d.Get(5, 5), 2.0);
    d.Grow(0);
    d.Grow(-2);
    EXPECT_EQ(d.GetRowCount(), 6);
    d.Grow(2);
    EXPECT_EQ(d.GetRowCount(), 8);
    EXPECT_EQ(d.Get(7, 7), 1.0);
}

TEST(DiagonalMatrix, ClonesScalarsAndNorms) {
    KrxDiagonalMatrix d(3);
    d.Set(1, 1, -4.0);
    // The caller owns the returned clone, hence the unique_ptr. Extra rows are filled with ones on
    // the diagonal, and zero extra rows gives a plain copy.
    std::unique_ptr<KrxMatrix> same(d.CloneWithExtraRows(0));
    std::unique_ptr<KrxMatrix> more(d.CloneWithExtraRows(2));
    EXPECT_EQ(same->GetRowCount(), 3);
    EXPECT_EQ(same->Get(1, 1), -4.0);
    EXPECT_EQ(more->GetRowCount(), 5);
    EXPECT_EQ(more->Get(4, 4), 1.0);
    const KrxDiagonalMatrix z = d * 0.0;
    EXPECT_EQ(z.GetRowCount(), 3);
    EXPECT_EQ(z.Get(1, 1), 0.0);
    const KrxDiagonalMatrix twice = 2.0 * d;
    EXPECT_EQ(twice.Get(1, 1), -8.0);
    KrxNDVector norms;
    d.GetColumnNorms(norms);
    EXPECT_EQ(norms[1], 4.0);
    double arr[3] = {7, 7, 7};
    // Unlike the vector overload, which reports the absolute value 4 for the entry -4, the array
    // overload leaves its argument as it was.
    d.GetColumnNorms(arr);
    EXPECT_EQ(arr[1], 7.0);
    // The squares of 1, -4 and 1 add up to 18.
    EXPECT_DOUBLE_EQ(d.ComputeNorm(), std::sqrt(18.0));
    double qtb[3] = {1, 1, 1}, x[3], norm = 0, lambda = 0;
    EXPECT_EQ(d.FactorAndSolve(qtb, x), 0);
    EXPECT_EQ(d.ComputeLevenbergMarquardtStep(qtb, x, &norm, 1.0, &lambda, 0.1), 0);
    EXPECT_FALSE(d.IsRankDeficient());
    EXPECT_TRUE(d.SolveTransposedTriangular(qtb, 0.0));
    EXPECT_EQ(qtb[0], 1.0);
}

TEST(DiagonalMatrix, FilteringSolves) {
    KrxNDVector w(3);
    w[0] = 2.0;
    w[1] = -0.5;
    w[2] = 0.5;
    KrxDiagonalMatrix d(w);
    double x[3] = {4, 1, 1};
    // Entries whose magnitude does not exceed the threshold give a zero component instead of a
    // quotient. 4 / 2 = 2 survives, while both -0.5 and 0.5 are cut, so the bound itself counts as
    // too small.
    d.SolveTruncated(x, 0.5);
    EXPECT_EQ(x[0], 2.0);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(x[2], 0.0);
    double y[3] = {4, 1, 1};
    d.SolveDamped(y, 1.0);
    // Damping replaces 1/w by w / (w*w + 1), giving 2*4 / 5 = 1.6 where the plain quotient would
    // be 2.
    EXPECT_DOUBLE_EQ(y[0], 2.0 * 4 / 5.0);
    KrxDiagonalMatrix p(w);
    // The bound works differently from the truncated solve: an entry equal to 0.5 is kept and
    // inverted to 2, while -0.5 becomes 0.
    p.PseudoInvert(0.5);
    EXPECT_EQ(p.Get(0, 0), 0.5);
    EXPECT_EQ(p.Get(1, 1), 0.0);
    EXPECT_EQ(p.Get(2, 2), 2.0);
    double b[3] = {2, 1, 1}, s[3];
    // The filtered solves above left the diagonal of d unchanged, so the plain solve still divides
    // by -0.5 and gets -2.
    EXPECT_EQ(d.Solve(b, s), 1);
    EXPECT_EQ(s[1], -2.0);
}

TEST(MatrixInterface, ProductOperatorsGiveRowAndColumnSizedVectors) {
    const double a[] = {1, 2, 3, 4, 5, 6};
    // The array is read row by row as (1, 2), (3, 4), (5, 6). The last row times (1, -1) gives -1,
    // and a vector of ones on the left gives the column sums 9 and 12.
    KrxFullMatrix f(3, 2, a);
    KrxNDVector x(2);
    x[0] = 1;
    x[1] = -1;
    const KrxMatrix& base = f;
    const KrxNDVector y = base * x;
    ASSERT_EQ(y.GetSize(), 3);
    EXPECT_EQ(y[2], -1.0);
    KrxNDVector r(3, 1.0);
    const KrxNDVector z = r * base;
    ASSERT_EQ(z.GetSize(), 2);
    EXPECT_EQ(z[0], 9.0);
    EXPECT_EQ(z[1], 12.0);
    KrxDiagonalMatrix d(2);
    d.Set(1, 1, 3.0);
    const KrxNDVector dy = d * x;
    EXPECT_EQ(dy[1], -3.0);
}

TEST(IterativeSolve, ZeroRightHandSideAndZeroLimit) {
    const DenseTest::Values a = DenseTest::RandomValues(6 * 3, 1);
    KrxFullMatrix f(6, 3, a.data());
    const double zero[6] = {0, 0, 0, 0, 0, 0};
    double x[3] = {5, 5, 5};
    // A zero right-hand side returns 1 and overwrites the fives in x with zeros.
    EXPECT_EQ(f.SolveIterative(zero, x, 0.0, 10, 1e-6, 1e7), 1);
    EXPECT_EQ(x[0], 0.0);
    KrxIterativeSolveWorkspace* first = f.GetIterativeWorkspace();
    ASSERT_NE(first, nullptr);
    const DenseTest::Values b = DenseTest::RandomValues(6, 2);
    // With a limit of zero steps the call returns 4, the code for running out of iterations.
    EXPECT_EQ(f.SolveIterative(b.data(), x, 0.0, 0, 1e-6, 1e7), 4);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(f.GetIterativeWorkspace(), first);  // reused
}

TEST(IterativeSolve, MatchesDirectSolves) {
    // Square well-conditioned: consistent system, converges within n steps.
    const int n = 8;
    DenseTest::Values a = DenseTest::RandomValues(n * n, 3);
    for (int i = 0; i < n; ++i) {
        // The larger diagonal keeps the system well conditioned, so both solvers can agree to
        // 1e-5.
        a[i * n + i] += 4.0;
    }
    const DenseTest::Values b = DenseTest::RandomValues(n, 4);
    KrxFullMatrix direct(n, n, a.data());
    DenseTest::Values ref = b;
    // The solution replaces the right-hand side, so the solve works on a copy and b stays intact
    // for the iterative run.
    ASSERT_EQ(direct.SolveInPlace(ref.data()), 1);
    KrxFullMatrix f(n, n, a.data());
    DenseTest::Values x(n);
    // A negative limit does not mean zero steps: the run must still reach the direct solution.
    const int code = f.SolveIterative(b.data(), x.data(), 0.0, -1, 1e-6, 1e7);
    EXPECT_TRUE(code == 1 || code == 2) << code;
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(x[j], ref[j], 1e-5);
    }
    // Inconsistent over-determined: ends at the least-squares optimum.
    const DenseTest::Values t = DenseTest::RandomValues(12 * 4, 5);
    const DenseTest::Values c = DenseTest::RandomValues(12, 6);
    KrxFullMatrix ls(12, 4, t.data());
    DenseTest::Values lsx = c;
    ASSERT_EQ(ls.SolveInPlace(lsx.data()), 1);
    KrxFullMatrix it(12, 4, t.data());
    DenseTest::Values y(4);
    // The residual cannot reach zero here, so the expected code is 2, the least-squares stop. Only
    // the first four of the twelve entries in lsx hold the solution.
    EXPECT_EQ(it.SolveIterative(c.data(), y.data(), 0.0, 50, 1e-9, 1e7), 2);
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(y[j], lsx[j], 1e-7);
    }
    // Damping shortens the solution.
    KrxFullMatrix dmp(12, 4, t.data());
    DenseTest::Values yd(4);
    dmp.SolveIterative(c.data(), yd.data(), 0.5, 50, 1e-9, 1e7);
    EXPECT_LT(DenseTest::Norm(yd.data(), 4), DenseTest::Norm(y.data(), 4));
}

TEST(IterativeSolve, ConditionLimitCutsTheIterationOff) {
    const DenseTest::Values t = DenseTest::RandomValues(10 * 6, 7);
    const DenseTest::Values c = DenseTest::RandomValues(10, 8);
    KrxFullMatrix f(10, 6, t.data());
    DenseTest::Values y(6);
    // A condition number is never below 1, so a limit of 1e-3 is bound to be exceeded and the code
    // is 3.
    EXPECT_EQ(f.SolveIterative(c.data(), y.data(), 0.0, 50, 1e-12, 1e-3), 3);
}

TEST(IterativeSolve, ExhaustedKrylovSpaceStopsWithoutNaN) {
    // b lies in a one-dimensional invariant space: the second step has beta 0.
    const double a[] = {2, 0, 0, 3};
    KrxFullMatrix f(2, 2, a);
    const double b[] = {4, 0};
    double x[2];
    // The first direction is (1, 0) with beta 4 and alpha 2. The matrix maps it to (2, 0), and
    // subtracting alpha times the left vector leaves nothing, so normalising that remainder would
    // divide by zero. One step already gives x = 4 / 2 = 2.
    const int code = f.SolveIterative(b, x, 0.0, 10, 1e-10, 1e7);
    EXPECT_TRUE(code == 1 || code == 2);
    EXPECT_DOUBLE_EQ(x[0], 2.0);
    EXPECT_EQ(x[1], 0.0);
}

TEST(IterativeSolve, BidiagonalisationRecordsOrthonormalRightVectors) {
    const DenseTest::Values a = DenseTest::RandomValues(10 * 6, 20);
    const DenseTest::Values b = DenseTest::RandomValues(10, 21);
    KrxFullMatrix f(10, 6, a.data());
    KrxIterativeSolveWorkspace ws;
    ASSERT_EQ(ws.Bidiagonalise(f, b.data(), 3, 1e-8), 0);
    // Three steps leave four right vectors, the starting one plus one per step, stored as rows of
    // length 6.
    ASSERT_EQ(ws.GetRightVectors().GetRowCount(), 4);
    ASSERT_EQ(ws.GetAlphas().size(), 4u);
    ASSERT_EQ(ws.GetBetas().size(), 4u);
    EXPECT_NEAR(ws.GetBetas()[0], DenseTest::Norm(b.data(), 10), 1e-14);
    const DenseTest::Values atb = DenseTest::ApplyTransposed(a, 10, 6, b.data());
    // The first left vector is b / beta, and alpha is the norm of the transposed matrix times it,
    // so alpha * beta recovers the norm of the transposed matrix times b.
    EXPECT_NEAR(ws.GetAlphas()[0] * ws.GetBetas()[0], DenseTest::Norm(atb.data(), 6), 1e-13);
    for (int p = 0; p < 4; ++p) {
        for (int q = 0; q < 4; ++q) {
            double s = 0.0;
            for (int j = 0; j < 6; ++j) {
                s += ws.GetRightVectors().Get(p, j) * ws.GetRightVectors().Get(q, j);
            }
            EXPECT_NEAR(s, p == q ? 1.0 : 0.0, 1e-10);
        }
    }
    const double zero[10] = {};
    // A zero b has no direction to start from, which is reported as 1 instead of 0.
    EXPECT_EQ(ws.Bidiagonalise(f, zero, 3, 1e-8), 1);
}
