// Householder factorisations with pivoting and rank, and the least-squares /
// minimum-norm solves, checked by their defining properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/tests/DenseTestSupport.h"
#include "kernel/linalg/tests/PlainColumnQR.h"

namespace {

// Q [R; 0] rebuilt from a column-form factorisation, compared with A P.
double ColumnFormReconstructionError(const DenseTest::Values& a, int m, int n, const KrxFullMatrix& f) {
    // The block starts as zeros and receives only the upper triangle, because below the diagonal
    // the factored storage keeps the reflector vectors, not entries of R.
    DenseTest::Values block(static_cast<size_t>(m * n), 0.0);
    for (int i = 0; i < std::min(m, n); ++i) {
        for (int j = i; j < n; ++j) {
            block[i * n + j] = f.Get(i, j);
        }
    }
    f.ApplyQ(block.data(), n);
    double err = 0.0;
    for (int orig = 0; orig < n; ++orig) {
        // The second half of the permutation array maps an original column to its place after
        // pivoting. If column 1 of 4 went to the end, entry 4 + 1 is 3, and column 3 of the block
        // is compared with column 1 of the input.
        const int pos = f.IsPivoted() ? f.GetPermutation()[n + orig] : orig;
        for (int r = 0; r < m; ++r) {
            err = std::max(err, std::fabs(block[r * n + pos] - a[r * n + orig]));
        }
    }
    return err;
}

// L Q rebuilt row by row from a row-form factorisation, compared with P A.
double RowFormReconstructionError(const DenseTest::Values& a, int m, int n, const KrxFullMatrix& f) {
    double err = 0.0;
    for (int orig = 0; orig < m; ++orig) {
        // The row form pivots rows, so the second half of the array starts at m here and not at n.
        const int pos = f.IsPivoted() ? f.GetPermutation()[m + orig] : orig;
        DenseTest::Values v(static_cast<size_t>(n), 0.0);
        // L is lower triangular: row pos has entries only up to its diagonal, and what is stored
        // to the right of it belongs to the reflectors.
        for (int k = 0; k <= pos && k < n; ++k) {
            v[k] = f.Get(pos, k);
        }
        // Applying the reflectors to one row of L multiplies it by Q from the right, which turns
        // it back into a row of the input.
        f.ApplyRowReflectorsReverse(v.data(), false);
        for (int c = 0; c < n; ++c) {
            err = std::max(err, std::fabs(v[c] - a[orig * n + c]));
        }
    }
    return err;
}

// Here rank is the rank the matrix is built with and so the one the factorisation is expected to
// find; {9, 5, 3} is a 9 x 5 matrix with only three independent columns.
struct QRSolveShape {
    int rows;
    int columns;
    int rank;
};

}  // namespace

TEST(DenseQR, ColumnFormReproducesPivotedMatrixAndFindsRank) {
    const QRSolveShape shapes[] = {{6, 4, 4}, {9, 5, 3}, {5, 5, 5}, {30, 12, 7}, {12, 12, 1}};
    unsigned seed = 11;
    for (const QRSolveShape& s : shapes) {
        const DenseTest::Values a = DenseTest::RandomOfRank(s.rows, s.columns, s.rank, seed++);
        KrxFullMatrix f(s.rows, s.columns, a.data());
        f.FactorQR(true);
        EXPECT_EQ(f.GetState(), 4);
        EXPECT_TRUE(f.IsPivoted());
        EXPECT_EQ(f.GetRank(), s.rank) << s.rows << "x" << s.columns;
        // A pivoted factorisation stops once it reaches the rank, so the later columns get no
        // reflector. The rebuild from a complete triangle is therefore checked for full-rank
        // shapes only.
        if (s.rank == std::min(s.rows, s.columns)) {
            EXPECT_LT(ColumnFormReconstructionError(a, s.rows, s.columns, f), 1e-12);
        }
        // Diagonal of R does not grow along a pivoted factorisation.
        for (int i = 1; i < f.GetRank(); ++i) {
            // Pivoting takes the largest remaining column norm at each step, and that norm becomes
            // the size of the diagonal entry. The factor leaves room for rounding in norms that
            // are updated and not summed afresh.
            EXPECT_LE(std::fabs(f.Get(i, i)), std::fabs(f.Get(i - 1, i - 1)) * (1 + 1e-12));
        }
    }
}

TEST(DenseQR, UnpivotedColumnFormReproducesMatrixAndKeepsOldRank) {
    const DenseTest::Values a = DenseTest::RandomValues(7 * 4, 5);
    KrxFullMatrix f(7, 4, a.data());
    f.FactorQR(true);
    const int rank = f.GetRank();
    // Factoring overwrites the entries, so the input has to be loaded again before the second run.
    f.SetData(7, 4, a.data());
    f.ResetState();
    f.FactorQR(false);
    EXPECT_FALSE(f.IsPivoted());
    // Without pivoting no rank is determined; the object goes on reporting the one found by the
    // pivoted run.
    EXPECT_EQ(f.GetRank(), rank);
    EXPECT_LT(ColumnFormReconstructionError(a, 7, 4, f), 1e-12);
}

TEST(DenseQR, RowFormReproducesPivotedMatrixAndFindsRank) {
    const QRSolveShape shapes[] = {{3, 5, 3}, {4, 9, 2}, {6, 6, 6}, {10, 25, 4}};
    unsigned seed = 101;
    for (const QRSolveShape& s : shapes) {
        const DenseTest::Values a = DenseTest::RandomOfRank(s.rows, s.columns, s.rank, seed++);
        KrxFullMatrix f(s.rows, s.columns, a.data());
        f.FactorLQ(true);
        EXPECT_EQ(f.GetRank(), s.rank);
        if (s.rank == s.rows) {
            EXPECT_LT(RowFormReconstructionError(a, s.rows, s.columns, f), 1e-12);
        }
        f.SetData(s.rows, s.columns, a.data());
        f.FactorLQ(false);
        // Without pivoting every row is processed, so the rebuild must hold for the deficient
        // shapes too, such as {4, 9, 2}.
        EXPECT_LT(RowFormReconstructionError(a, s.rows, s.columns, f), 1e-12);
    }
}

TEST(DenseQR, ZeroColumnMovesToTheEndAndLowersTheRank) {
    DenseTest::Values a = DenseTest::RandomValues(6 * 4, 21);
    // The entries are stored row by row with four to a row, so this clears column 1.
    for (int r = 0; r < 6; ++r) {
        a[r * 4 + 1] = 0.0;
    }
    KrxFullMatrix f(6, 4, a.data());
    f.FactorQR(true);
    EXPECT_EQ(f.GetRank(), 3);
    // A zero column never has the largest remaining norm while another is left, so column 1 ends
    // up at position 3, the last.
    EXPECT_EQ(f.GetPermutation()[4 + 1], 3);
}

TEST(DenseQR, AllZeroMatrixHasRankZero) {
    // A zero matrix has nothing to pivot on: the pivoted factorisations stop
    // at once in both forms, the solve reports the failure and leaves the
    // right-hand side alone, and the completed solve gives the minimum-norm
    // least-squares solution, which is zero.
    struct QRSolveShape {
        // This local type hides the file's QRSolveShape inside the test; it carries no rank
        // because that is zero for all three shapes.
        int rows, columns;
    } shapes[] = {{1, 1}, {4, 3}, {2, 5}};
    for (const QRSolveShape& s : shapes) {
        const DenseTest::Values a(static_cast<size_t>(s.rows * s.columns), 0.0);
        KrxFullMatrix qr(s.rows, s.columns, a.data());
        qr.FactorQR(true);
        EXPECT_EQ(qr.GetRank(), 0) << s.rows << "x" << s.columns;
        KrxFullMatrix lq(s.rows, s.columns, a.data());
        lq.FactorLQ(true);
        EXPECT_EQ(lq.GetRank(), 0) << s.rows << "x" << s.columns;

        // The solve reads the right-hand side and writes the solution in the same array, so it
        // needs room for the larger of the two: for {2, 5}, two values go in and five come out.
        const int size = std::max(s.rows, s.columns);
        DenseTest::Values b(static_cast<size_t>(size), 3.0);
        KrxFullMatrix plain(s.rows, s.columns, a.data());
        EXPECT_EQ(plain.SolveInPlace(b.data()), 0);
        for (double v : b) EXPECT_EQ(v, 3.0);
        EXPECT_TRUE(plain.IsRankDeficient());

        KrxFullMatrix completed(s.rows, s.columns, a.data());
        // A completed solve returns minus the number of missing ranks: -1, -3 and -2 for the three
        // shapes. b still holds the 3.0s left by the refused solve, so the zeros checked next were
        // really written.
        EXPECT_EQ(completed.SolveQR(b.data(), nullptr, true, nullptr), -std::min(s.rows, s.columns));
        for (int j = 0; j < s.columns; ++j) EXPECT_EQ(b[j], 0.0);
    }
}

TEST(DenseQR, EqualColumnNormsPickTheLowerIndex) {
    const double a[] = {1, 0, 0, 1};  // two unit columns
    KrxFullMatrix f(2, 2, a);
    f.FactorQR(true);
    // With a tie the first of the largest norms wins, so the permutation stays the identity.
    // Another tie rule would change the order of the factors.
    EXPECT_EQ(f.GetPermutation()[2 + 0], 0);
    EXPECT_EQ(f.GetPermutation()[2 + 1], 1);
}

TEST(DenseQR, PermutationRoundTripRestoresVectorAndScratch) {
    const DenseTest::Values a = DenseTest::RandomValues(8 * 6, 3);
    KrxFullMatrix f(8, 6, a.data());
    f.FactorQR(true);
    const double original[] = {1, 2, 3, 4, 5, 6};
    double v[6];
    std::copy(original, original + 6, v);
    // Element i moves to the position given by the second half of the array. The first half must
    // read 0 to 5 again after either direction, since a later call uses the same array.
    KrxFullMatrix::PermuteVector(v, f.GetPermutation(), 6, true);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[f.GetPermutation()[6 + i]], original[i]);
        EXPECT_EQ(f.GetPermutation()[i], i);
    }
    KrxFullMatrix::PermuteVector(v, f.GetPermutation(), 6, false);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i], original[i]);
        EXPECT_EQ(f.GetPermutation()[i], i);
    }
}

TEST(DenseQR, PermutationsDoNothingWithoutPivoting) {
    const DenseTest::Values a = DenseTest::RandomValues(5 * 3, 8);
    KrxFullMatrix f(5, 3, a.data());
    f.FactorQR(false);
    double v[] = {1, 2, 3};
    // An unpivoted factorisation has no column order to apply, so both calls below must leave
    // their data as it was.
    f.ApplyPivotPermutation(v, true);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[2], 3);
    // Only the first six of the fifteen values fill this 2 x 3 matrix.
    KrxFullMatrix other(2, 3, a.data());
    f.PermuteColumnsOf(other, true);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(other.GetData()[i], a[i]);
    }
}

TEST(DenseLeastSquares, FullRankResidualIsOrthogonalToColumns) {
    const QRSolveShape shapes[] = {{1, 1, 1}, {5, 3, 3}, {20, 7, 7}, {60, 20, 20}, {8, 8, 8}};
    unsigned seed = 300;
    for (const QRSolveShape& s : shapes) {
        const DenseTest::Values a = DenseTest::RandomValues(s.rows * s.columns, seed++);
        const DenseTest::Values b = DenseTest::RandomValues(s.rows, seed++);
        KrxFullMatrix f(s.rows, s.columns, a.data());
        // The solve overwrites its argument, and b is still needed for the residual.
        DenseTest::Values x = b;
        ASSERT_EQ(f.SolveQR(x.data(), nullptr, false, nullptr), 1);
        DenseTest::Values r = DenseTest::Apply(a, s.rows, s.columns, x.data());
        for (int i = 0; i < s.rows; ++i) {
            r[i] -= b[i];
        }
        // A least-squares solution is marked by A^T (A x - b) = 0. The residual itself need not
        // vanish when there are more rows than columns.
        const DenseTest::Values g = DenseTest::ApplyTransposed(a, s.rows, s.columns, r.data());
        EXPECT_LT(DenseTest::MaxAbs(g), 1e-11) << s.rows << "x" << s.columns;
    }
}

TEST(DenseLeastSquares, RankDeficientTallGivesMinimumNormLeastSquares) {
    const QRSolveShape shapes[] = {{8, 5, 3}, {15, 6, 1}, {10, 10, 7}};
    unsigned seed = 400;
    for (const QRSolveShape& s : shapes) {
        const DenseTest::Values a = DenseTest::RandomOfRank(s.rows, s.columns, s.rank, seed++);
        const DenseTest::Values b = DenseTest::RandomValues(s.rows, seed++);
        KrxFullMatrix f(s.rows, s.columns, a.data());
        DenseTest::Values x = b;
        // The null space has columns - rank dimensions, two for {8, 5, 3}. The basis is stored row
        // by row with d values to a row, so vector k is read at j * d + k.
        const int d = s.columns - s.rank;
        // The 7.0 fill makes entries left unwritten show up in the unit-length check below.
        DenseTest::Values nullBasis(static_cast<size_t>(s.columns * d), 7.0);
        // The negative return counts the missing ranks, 3 - 5 = -2 for the first shape, and tells
        // a completed deficient solve from a full-rank one (1) and a refused one (0).
        ASSERT_EQ(f.SolveQR(x.data(), nullBasis.data(), true, nullptr), s.rank - s.columns);
        EXPECT_EQ(f.GetState(), 5);
        EXPECT_TRUE(f.IsRankDeficient());
        DenseTest::Values r = DenseTest::Apply(a, s.rows, s.columns, x.data());
        for (int i = 0; i < s.rows; ++i) {
            r[i] -= b[i];
        }
        EXPECT_LT(DenseTest::MaxAbs(DenseTest::ApplyTransposed(a, s.rows, s.columns, r.data())),
                  1e-10);
        for (int k = 0; k < d; ++k) {
            DenseTest::Values nk(static_cast<size_t>(s.columns));
            for (int j = 0; j < s.columns; ++j) {
                nk[j] = nullBasis[j * d + k];
            }
            EXPECT_NEAR(DenseTest::Norm(nk.data(), s.columns), 1.0, 1e-12);
            EXPECT_LT(DenseTest::MaxAbs(DenseTest::Apply(a, s.rows, s.columns, nk.data())), 1e-10);
            double dot = 0.0;
            for (int j = 0; j < s.columns; ++j) {
                dot += nk[j] * x[j];
            }
            EXPECT_NEAR(dot, 0.0, 1e-10);  // minimal norm: no null-space part
        }
    }
}

TEST(DenseLeastSquares, WideSystemsGiveMinimumNormSolutions) {
    const QRSolveShape shapes[] = {{3, 5, 3}, {4, 10, 4}, {5, 9, 2}, {1, 6, 1}};
    unsigned seed = 500;
    for (const QRSolveShape& s : shapes) {
        const DenseTest::Values a = DenseTest::RandomOfRank(s.rows, s.columns, s.rank, seed++);
        const DenseTest::Values b = DenseTest::RandomValues(s.rows, seed++);
        KrxFullMatrix f(s.rows, s.columns, a.data());
        // The array has the length of the solution, and only its first s.rows values are the
        // right-hand side: for {3, 5, 3}, three go in and five come out.
        DenseTest::Values x(static_cast<size_t>(s.columns), 0.0);
        std::copy(b.begin(), b.end(), x.begin());
        // A wide matrix has a null space even at full row rank: {3, 5, 3} has two basis vectors
        // although the solve returns 1.
        const int d = s.columns - s.rank;
        DenseTest::Values nullBasis(static_cast<size_t>(s.columns * d), 0.0);
        // The deficiency is counted against the rows, the smaller dimension here: {5, 9, 2} gives
        // 2 - 5 = -3, while its null basis has 9 - 2 = 7 vectors.
        const int expected = s.rank == s.rows ? 1 : s.rank - s.rows;
        ASSERT_EQ(f.SolveQR(x.data(), nullBasis.data(), true, nullptr), expected);
        DenseTest::Values r = DenseTest::Apply(a, s.rows, s.columns, x.data());
        for (int i = 0; i < s.rows; ++i) {
            r[i] -= b[i];
        }
        // With dependent rows a random b is in general out of reach, so only the least-squares
        // condition below applies to each shape.
        if (s.rank == s.rows) {
            EXPECT_LT(DenseTest::MaxAbs(r), 1e-12);  // consistent: solved exactly
        }
        EXPECT_LT(DenseTest::MaxAbs(DenseTest::ApplyTransposed(a, s.rows, s.columns, r.data())),
                  1e-10);
        for (int k = 0; k < d; ++k) {
            DenseTest::Values nk(static_cast<size_t>(s.columns));
            for (int j = 0; j < s.columns; ++j) {
                nk[j] = nullBasis[j * d + k];
            }
            EXPECT_NEAR(DenseTest::Norm(nk.data(), s.columns), 1.0, 1e-12);
            EXPECT_LT(DenseTest::MaxAbs(DenseTest::Apply(a, s.rows, s.columns, nk.data())), 1e-10);
            double dot = 0.0;
            for (int j = 0; j < s.columns; ++j) {
                dot += nk[j] * x[j];
            }
            // Any part of x along a null vector would lengthen it without changing A x, so the
            // shortest solution has none.
            EXPECT_NEAR(dot, 0.0, 1e-10);
        }
    }
}

TEST(DenseLeastSquares, SmallWorkedCases) {
    {
        const double a[] = {2};
        KrxFullMatrix f(1, 1, a);
        double b[] = {4};
        EXPECT_EQ(f.SolveQR(b, nullptr, false, nullptr), 1);
        EXPECT_DOUBLE_EQ(b[0], 2.0);
    }
    {
        const double a[] = {1, 1};
        KrxFullMatrix f(1, 2, a);
        double b[] = {2, 0};
        double nb[2];
        // Every point of x0 + x1 = 2 solves this, and (1, 1) is the shortest. The basis is written
        // without asking for completion, as the row rank is full; its sign is free, hence the
        // comparison of magnitudes.
        EXPECT_EQ(f.SolveQR(b, nb, false, nullptr), 1);
        EXPECT_NEAR(b[0], 1.0, 1e-15);
        EXPECT_NEAR(b[1], 1.0, 1e-15);
        EXPECT_NEAR(std::fabs(nb[0]), std::sqrt(0.5), 1e-15);
        EXPECT_NEAR(nb[0], -nb[1], 1e-15);
    }
}

TEST(DenseLeastSquares, DependentColumnsWithAndWithoutCompletion) {
    // Read in rows of two, the second column is twice the first, so the rank is 1.
    const double a[] = {1, 2, 2, 4, 3, 6};
    const double rhs[] = {1, 0, 2};
    {
        KrxFullMatrix f(3, 2, a);
        double b[] = {1, 0, 2};
        double nb[2];
        EXPECT_EQ(f.SolveQR(b, nb, true, nullptr), -1);
        EXPECT_EQ(f.GetState(), 5);
        // Minimum-norm least squares: x = (a.b / |a|^2) * c / |c|^2 along c = (1, 2).
        const double t = (1 * 1 + 2 * 0 + 3 * 2) / 14.0;
        // Here t = 7 / 14 = 0.5, so the solution is (0.1, 0.2).
        EXPECT_NEAR(b[0], t / 5.0, 1e-14);
        EXPECT_NEAR(b[1], 2 * t / 5.0, 1e-14);
        EXPECT_NEAR(nb[0] * nb[0] + nb[1] * nb[1], 1.0, 1e-14);
        // The null direction is (2, -1) up to sign and length, since 2 * (1, 2, 3) - (2, 4, 6) =
        // 0.
        EXPECT_NEAR(nb[0], -2 * nb[1], 1e-14);
    }
    {
        KrxFullMatrix f(3, 2, a);
        double b[] = {1, 0, 2};
        // Without completion a deficient matrix is refused, and b must come back unchanged.
        EXPECT_EQ(f.SolveQR(b, nullptr, false, nullptr), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b[i], rhs[i]);
        }
        EXPECT_EQ(f.SolveQR(b, nullptr, true, nullptr), 0);  // not completed afterwards
        // The separate-array solve meets the same stored factorisation and is refused as well.
        EXPECT_EQ(f.Solve(rhs, b), 0);
    }
}

TEST(DenseLeastSquares, SquareFullRankLeavesNullBasisUntouched) {
    const DenseTest::Values a = DenseTest::RandomValues(16, 9);
    KrxFullMatrix f(4, 4, a.data());
    DenseTest::Values b = DenseTest::RandomValues(4, 10);
    double nb[4] = {5, 5, 5, 5};
    // Four columns of rank 4 leave no null space, so there is nothing to write and the 5s must
    // survive.
    EXPECT_EQ(f.SolveQR(b.data(), nb, true, nullptr), 1);
    for (double v : nb) {
        EXPECT_EQ(v, 5.0);
    }
}

TEST(DenseLeastSquares, RhsOutHoldsTransformedOrOriginalRightHandSide) {
    const DenseTest::Values a = DenseTest::RandomValues(6 * 3, 31);
    const DenseTest::Values b = DenseTest::RandomValues(6, 32);
    KrxFullMatrix f(6, 3, a.data());
    DenseTest::Values x = b;
    double out[3];
    ASSERT_EQ(f.SolveQR(x.data(), nullptr, false, out), 1);
    DenseTest::Values qtb = b;
    // The object still holds its factors after the solve, so Q^T b can be formed again and
    // compared with the three values handed out.
    f.ApplyQTransposed(qtb.data(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(out[i], qtb[i], 1e-14);
    }
    const DenseTest::Values w = DenseTest::RandomValues(2 * 4, 33);
    KrxFullMatrix g(2, 4, w.data());
    double y[4] = {0.5, -1.5, 0, 0};
    double wideOut[2];
    // For a wide matrix the extra output is the right-hand side as given. It is compared exactly,
    // although y itself has been overwritten by the solution.
    ASSERT_EQ(g.SolveQR(y, nullptr, false, wideOut), 1);
    EXPECT_EQ(wideOut[0], 0.5);
    EXPECT_EQ(wideOut[1], -1.5);
}

TEST(DenseLeastSquares, RefusesNormalMatrixStateAndEmptyShapes) {
    const double a[] = {2, 1, 1, 2};
    KrxFullMatrix f(2, 2, a);
    // The matrix is invertible and would give 1/3 for both unknowns, so the return of 0 comes from
    // the state alone; b[0] staying 1.0 shows that nothing was solved.
    f.SetState(2);
    double b[] = {1, 1};
    EXPECT_EQ(f.SolveQR(b, nullptr, false, nullptr), 0);
    EXPECT_EQ(b[0], 1.0);
    KrxFullMatrix empty(0, 3);
    EXPECT_EQ(empty.SolveQR(b, nullptr, false, nullptr), 0);
}

TEST(DenseLeastSquares, SeveralRightHandSidesMatchSingleSolves) {
    for (const QRSolveShape& s : {QRSolveShape{7, 4, 4}, QRSolveShape{3, 6, 3}}) {
        const int count = 3;
        // In place, the block needs as many rows as the longer of right-hand side and solution:
        // the 3 x 6 shape reads three rows and writes six. Column c of row i lies at i * count +
        // c.
        const int height = std::max(s.rows, s.columns);
        const DenseTest::Values a = DenseTest::RandomValues(s.rows * s.columns, 41);
        const DenseTest::Values rhs = DenseTest::RandomValues(s.rows * count, 42);
        DenseTest::Values block(static_cast<size_t>(height * count), 0.0);
        std::copy(rhs.begin(), rhs.end(), block.begin());
        KrxFullMatrix f(s.rows, s.columns, a.data());
        ASSERT_EQ(f.SolveColumns(block.data(), count), 1);
        // Each way of solving gets its own matrix, because the first solve replaces the entries by
        // factors.
        KrxFullMatrix g(s.rows, s.columns, a.data());
        DenseTest::Values into(static_cast<size_t>(s.columns * count));
        // With separate arrays the output needs only s.columns rows, and the right-hand sides stay
        // constant.
        ASSERT_EQ(g.SolveColumnsInto(rhs.data(), into.data(), count), 1);
        for (int c = 0; c < count; ++c) {
            KrxFullMatrix h(s.rows, s.columns, a.data());
            DenseTest::Values x(static_cast<size_t>(height), 0.0);
            for (int i = 0; i < s.rows; ++i) {
                x[i] = rhs[i * count + c];
            }
            ASSERT_EQ(h.SolveInPlace(x.data()), 1);
            for (int j = 0; j < s.columns; ++j) {
                EXPECT_NEAR(block[j * count + c], x[j], 1e-13);
                EXPECT_NEAR(into[j * count + c], x[j], 1e-13);
            }
        }
    }
}

TEST(DenseLeastSquares, SolveFromSeparateArraysTallAndWide) {
    const DenseTest::Values a = DenseTest::RandomValues(5 * 3, 51);
    const DenseTest::Values b = DenseTest::RandomValues(5, 52);
    KrxFullMatrix f(5, 3, a.data());
    double x[3];
    // The output has three values while b has five; the in-place form below needs all five places.
    ASSERT_EQ(f.Solve(b.data(), x), 1);
    KrxFullMatrix g(5, 3, a.data());
    DenseTest::Values y = b;
    ASSERT_EQ(g.SolveInPlace(y.data()), 1);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(x[j], y[j], 1e-14);
    }
    // The same fifteen values are now read in rows of five, and only the first three values of b
    // are used.
    KrxFullMatrix w(3, 5, a.data());
    double z[5];
    ASSERT_EQ(w.Solve(b.data(), z), 1);
    DenseTest::Values r = DenseTest::Apply(a, 3, 5, z);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(r[i], b[i], 1e-13);
    }
}

TEST(DenseLeastSquares, TriangularSolvesInvertTheirFactors) {
    const DenseTest::Values a = DenseTest::RandomValues(6 * 4, 61);
    KrxFullMatrix f(6, 4, a.data());
    f.FactorQR(true);
    // R^T y = P^T x, then R (P^T)^-1 ... : check through the products in state 4.
    const double x0[] = {0.3, -1.2, 0.7, 2.0};
    double x[4];
    std::copy(x0, x0 + 4, x);
    ASSERT_TRUE(f.SolveTransposedTriangular(x, 0.0));
    double back[4];
    // In the factored state the product is formed with R^T and not with the original matrix.
    f.MultiplyTransposed(x, back);  // R^T y in pivoted order
    double expected[4];
    std::copy(x0, x0 + 4, expected);
    // The transposed solve takes x in the original column order and permutes it first, so R^T y
    // gives back the permuted x0.
    f.ApplyPivotPermutation(expected, true);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(back[i], expected[i], 1e-13);
    }
    std::copy(x0, x0 + 4, x);
    // This solve does not permute: R times its result is x0 itself, in pivoted order.
    ASSERT_TRUE(f.SolveUpper(x, 0.0));
    f.Multiply(x, back);  // R (x in pivoted order)
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(back[i], x0[i], 1e-13);
    }
}

TEST(DenseLeastSquares, TinyPivotIsZeroedAndReported) {
    const double a[] = {1, 0, 0, 1e-20};
    KrxFullMatrix f(2, 2, a);
    f.FactorQR(false);
    double x[] = {1, 1};
    // Even with 0.0 passed, the pivot 1e-20 counts as zero beside 1. The unknown is set to 0,
    // where a division would give a size of 1e20, and the result is false.
    EXPECT_FALSE(f.SolveUpper(x, 0.0));
    EXPECT_EQ(x[1], 0.0);
}

TEST(DenseLeastSquares, TrailingOperatorMatchesTheFullSolve) {
    const int m = 9, n = 5, count = 2;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 71);
    const DenseTest::Values b = DenseTest::RandomValues(m, 72);
    KrxFullMatrix full(m, n, a.data());
    DenseTest::Values x = b;
    ASSERT_EQ(full.SolveQR(x.data(), nullptr, false, nullptr), 1);
    KrxFullMatrix f(m, n, a.data());
    DenseTest::Values rhs = b;
    DenseTest::Values rows(static_cast<size_t>(count * m));
    // The first count entries of rhs become the last count unknowns: with n = 5 and count = 2,
    // rhs[0] is x[3] and rhs[1] is x[4].
    f.TrailingLeastSquares(rhs.data(), rows.data(), count);
    for (int t = 0; t < count; ++t) {
        EXPECT_NEAR(rhs[t], x[n - count + t], 1e-12);
        double dot = 0.0;
        for (int i = 0; i < m; ++i) {
            // Row t of the operator, applied to the untouched b, must give the same unknown; rhs
            // no longer holds the right-hand side here.
            dot += rows[t * m + i] * b[i];
        }
        EXPECT_NEAR(dot, x[n - count + t], 1e-12);
    }
}

TEST(DenseQR, RowOrderedSweepsGiveTheBitsOfTheColumnAlgorithm) {
    for (auto shape : {std::pair<int, int>{37, 11}, std::pair<int, int>{64, 64},
                       std::pair<int, int>{9, 2}}) {
        const int m = shape.first, n = shape.second;
        std::vector<double> a = DenseTest::RandomValues(m * n, 2000 + m);
        KrxFullMatrix f(m, n, a.data());
        f.FactorQR(true);
        // The reference takes its matrix by value, so a is not changed by the comparison.
        const DenseTest::PlainFactor plain = DenseTest::PlainColumnQR(a, m, n, true);
        for (int i = 0; i < m * n; ++i) {
            // No tolerance is allowed: R and the reflector vectors must agree entry by entry, so a
            // change in the order of summation inside the sweeps can fail here even if it is just
            // as accurate.
            ASSERT_EQ(f.GetData()[i], plain.values[i]) << m << "x" << n << " entry " << i;
        }
        for (int j = 0; j < std::min(m, n); ++j) {
            EXPECT_EQ(f.GetScaleFactors()[j], plain.tau[j]);
        }
        for (int j = 0; j < n; ++j) {
            // Equal positions show that both made the same pivot choices, which rest on the
            // updated norms and can flip on a last-bit difference.
            EXPECT_EQ(f.GetPermutation()[n + j], plain.position[j]);
        }
    }
}
