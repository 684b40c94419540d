// Factorisation and solves of the banded matrix, checked against the dense
// Householder solve built from the same entries and by the orthogonality of
// the residual to the columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/tests/BandedTestSupport.h"

namespace {

// Compares the band's solves with dense reference solutions and checks the conditions that define
// a least-squares solution. Factorize turns the band into a triangular factor R and the right-hand
// side into Q^T b in place; SolveFactoredMultiple then back-substitutes, while calls such as
// SolveInPlaceMultiple do both. Since this replaces the entries, a test takes its dense copy or a
// second matrix beforehand. State 1 means entries and state 4 a factor, and calls made in the
// wrong state return false. The later tests build on the factor: damped steps, exact rows, coupled
// dense columns and constraints.
struct Layout {
    const char* name;
    int m;
    int n;
    int b;
    int firstStart;
    int lastStart;
    bool cyclic;
};

// Solves a random band of the given layout by SolveInPlaceMultiple and by
// the dense solve of the same entries.
void CheckAgainstDense(const Layout& c, int count) {
    KrxBandedMatrix a(c.m, c.n, c.b);
    // The seed depends on the row count alone, so both calls for one layout, with one and with
    // three right-hand sides, see the same matrix.
    BandedTest::Fill(a, BandedTest::SpreadStarts(c.m, c.firstStart, c.lastStart), 11u + static_cast<unsigned>(c.m));
    if (c.cyclic) {
        ASSERT_TRUE(a.SetCyclic(true)) << c.name;
    }
    // Must come before the solve, which overwrites the entries with the factor; the residual check
    // below needs the original ones.
    const BandedTest::Values dense = BandedTest::Dense(a);
    const BandedTest::Values b = BandedTest::Random(c.m * count, 99u);
    const BandedTest::Values expected = BandedTest::DenseLeastSquares(dense, c.m, c.n, b, count);
    // Goes in with m rows of count values and comes back with the solution in the first n rows.
    BandedTest::Values x = b;
    ASSERT_TRUE(a.SolveInPlaceMultiple(x.data(), count)) << c.name;
    EXPECT_EQ(4, a.GetState());
    // Starting at 1.0 makes the tolerance relative for large solutions and absolute for small
    // ones, where a relative bound would be too strict.
    double scale = 1.0;
    for (int j = 0; j < c.n * count; ++j) {
        scale = std::max(scale, std::fabs(expected[static_cast<size_t>(j)]));
    }
    EXPECT_LT(BandedTest::MaxDiff(x.data(), expected.data(), c.n * count), 1e-10 * scale) << c.name;
    // Residual orthogonal to every column.
    BandedTest::Values sol(x.begin(), x.begin() + c.n * count);
    const BandedTest::Values ax = BandedTest::Apply(dense, c.m, c.n, sol, count);
    for (int j = 0; j < c.n; ++j) {
        for (int q = 0; q < count; ++q) {
            double g = 0.0;
            for (int i = 0; i < c.m; ++i) {
                // Sums column j times (A x - b), the gradient of the least-squares problem, which
                // vanishes at the minimum. It checks the solution without relying on the dense
                // solver.
                g += dense[static_cast<size_t>(i * c.n + j)] * (ax[static_cast<size_t>(i * count + q)] - b[static_cast<size_t>(i * count + q)]);
            }
            EXPECT_NEAR(0.0, g, 1e-10 * scale) << c.name << " column " << j;
        }
    }
}

}  // namespace

TEST(BandedSolve, LeastSquaresMatchesDenseOnEveryLayout) {
    // The two numbers before the flag are the first and last row start. In the full-width cyclic
    // case the starts -2 and 3 with width 4 wrap two columns on each side, so w + b = 4 + 4
    // exceeds n = 5.
    const Layout cases[] = {
        {"square plain", 12, 12, 3, 0, 9, false},
        {"plain least squares", 40, 15, 4, 0, 11, false},
        {"plain, rows starting left of column 0", 30, 10, 4, -2, 6, false},
        {"cyclic square", 12, 12, 3, -1, 10, true},
        {"cyclic least squares", 30, 12, 4, -1, 9, true},
        {"cyclic right overhang 2", 20, 10, 4, -1, 8, true},
        {"cyclic full width (n < w + b)", 9, 5, 4, -2, 3, true},
        {"full width", 8, 5, 5, 0, 0, false},
    };
    // A failed ASSERT inside the helper leaves only the helper, so the remaining layouts still
    // run; the layout name in the message tells them apart.
    for (const Layout& c : cases) {
        CheckAgainstDense(c, 1);
        CheckAgainstDense(c, 3);
    }
}

TEST(BandedSolve, CyclicRightOverhangRenumbersInternally) {
    KrxBandedMatrix a(10, 10, 4);
    BandedTest::Fill(a, BandedTest::SpreadStarts(10, -1, 8), 5u);
    ASSERT_TRUE(a.SetCyclic(true));
    // The last row covers 8 .. 11, two columns past the end, while the first starts one column
    // before 0.
    EXPECT_EQ(2, a.GetRightOverhang());
    EXPECT_EQ(1, a.GetLeftOverhang());
    // The wrapped columns are both overhangs together, 1 + 2 = 3.
    EXPECT_EQ(3, a.GetWrappedColumnCount());
    const BandedTest::Values dense = BandedTest::Dense(a);
    BandedTest::Values x = BandedTest::Random(10, 3u);
    const BandedTest::Values b = x;
    ASSERT_EQ(1, a.SolveInPlace(x.data()));
    // The product uses the caller's column order, so a solution left in the internal numbering
    // would fail here.
    const BandedTest::Values ax = BandedTest::Apply(dense, 10, 10, x, 1);
    EXPECT_LT(BandedTest::MaxDiff(ax.data(), b.data(), 10), 1e-10);
}

TEST(BandedSolve, PlainRowsLeftOfColumnZeroAreClipped) {
    KrxBandedMatrix a(20, 8, 4);
    BandedTest::Fill(a, BandedTest::SpreadStarts(20, -2, 4), 21u);
    // Copied before either solve, so both matrices start from identical entries.
    KrxBandedMatrix clipped(a);
    // One matrix is declared open explicitly and the other goes straight to the solve. Both must
    // drop the positions left of column 0: a row starting at -2 keeps columns 0 and 1 of its
    // window -2 .. 1.
    ASSERT_TRUE(clipped.SetCyclic(false));
    BandedTest::Values x1 = BandedTest::Random(20, 8u);
    BandedTest::Values x2 = x1;
    ASSERT_TRUE(a.SolveInPlaceMultiple(x1.data(), 1));
    ASSERT_TRUE(clipped.SolveInPlaceMultiple(x2.data(), 1));
    EXPECT_LT(BandedTest::MaxDiff(x1.data(), x2.data(), 8), 1e-12);
}

TEST(BandedSolve, ZeroPivotGivesZeroComponentAndRankDefect) {
    // The two values sit on either side of the decision: 1e-16 is treated as a zero pivot, 1e-15
    // is still divided by.
    for (double pivot : {1e-16, 1e-15}) {
        KrxBandedMatrix a(3, 3, 1);
        for (int i = 0; i < 3; ++i) {
            a.SetRowStart(i, i);
            a.GetRowData(i)[0] = 1.0;
        }
        a.GetRowData(1)[0] = pivot;
        BandedTest::Values x = {1.0, 1.0, 1.0};
        // The return value is 1 for a regular solve and 0 when a pivot was treated as zero; the
        // solution is written in both cases.
        const int result = a.SolveInPlace(x.data());
        if (pivot < 1e-15) {
            EXPECT_EQ(0, result);
            // The component is set to zero instead of growing to about 1e16, and the other two
            // unknowns are still solved.
            EXPECT_EQ(0.0, x[1]);
            EXPECT_EQ(2, a.GetRank());
            EXPECT_TRUE(a.IsRankDeficient());
        } else {
            EXPECT_EQ(1, result);
            // The magnitude is compared, so the sign does not matter; the tolerance is a
            // thousandth of the expected 1e15.
            EXPECT_NEAR(1.0 / pivot, std::fabs(x[1]), 1e-3 / pivot);
            EXPECT_FALSE(a.IsRankDeficient());
        }
        EXPECT_NEAR(1.0, std::fabs(x[0]), 1e-15);
    }
}

TEST(BandedSolve, ColumnWithoutEntriesFactorisesWithZeroDiagonal) {
    KrxBandedMatrix a(6, 4, 2);
    BandedTest::Fill(a, {0, 0, 1, 1, 2, 2}, 4u);
    for (int i = 0; i < 6; ++i) {
        // Column 1 lies in the windows of rows 0 to 3. Rows 4 and 5 start at column 2 and have no
        // entry there to clear.
        a.Set(i, 1, 0.0);  // column 1 empty
    }
    BandedTest::Values x = BandedTest::Random(6, 2u);
    // An empty column does not stop the factorisation. The defect shows up as a zero on the
    // diagonal of R and is reported by the back-substitution below.
    ASSERT_TRUE(a.Factorize(x.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
    EXPECT_EQ(0.0, a.Get(1, 1));
    EXPECT_FALSE(a.SolveFactoredMultiple(x.data(), 1, 0, 1));
    EXPECT_EQ(0.0, x[1]);
    // Three of the four columns carry a usable pivot.
    EXPECT_EQ(3, a.GetRank());
}

TEST(BandedSolve, RefusedFactorisationLeavesRightHandSideUntouched) {
    KrxBandedMatrix wide(3, 5, 2);
    BandedTest::Fill(wide, {0, 1, 3}, 1u);
    BandedTest::Values x = {1.0, 2.0, 3.0};
    // Three rows cannot determine five columns, so the call is refused, and it must decide that
    // before it touches x.
    EXPECT_FALSE(wide.Factorize(x.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
    EXPECT_EQ((BandedTest::Values{1.0, 2.0, 3.0}), x);

    KrxBandedMatrix a(6, 4, 2);
    BandedTest::Fill(a, {0, 0, 1, 1, 2, 2}, 4u);
    BandedTest::Values y = BandedTest::Random(6, 9u);
    ASSERT_TRUE(a.Factorize(y.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
    const BandedTest::Values before = y;
    // A second call would apply the transformation to data that is already Q^T b; the refusal
    // keeps y usable for back-substitution.
    EXPECT_FALSE(a.Factorize(y.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
    EXPECT_EQ(before, y);
    // The combined solve does not fall back to back-substitution on an existing factor either; the
    // caller has to ask for that explicitly.
    EXPECT_FALSE(a.SolveInPlaceMultiple(y.data(), 1));
}

TEST(BandedSolve, DecreasingStartsAreRefused) {
    KrxBandedMatrix a(5, 4, 2);
    // The starts run 0, 1, 0: row 2 begins left of row 1, which breaks the non-decreasing order
    // the factorisation relies on.
    BandedTest::Fill(a, {0, 1, 0, 2, 2}, 3u);
    EXPECT_FALSE(a.CanFactorize());
    BandedTest::Values x(5, 1.0);
    EXPECT_FALSE(a.SolveInPlaceMultiple(x.data(), 1));
    // After the refusal the matrix still holds its entries, so a caller can reorder the rows and
    // try again.
    EXPECT_EQ(1, a.GetState());
}

TEST(BandedSolve, SecondBackSubstitutionNeedsQtb) {
    KrxBandedMatrix a(15, 6, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(15, 0, 3), 6u);
    const BandedTest::Values dense = BandedTest::Dense(a);
    BandedTest::Values b = BandedTest::Random(15, 7u);
    const BandedTest::Values expected = BandedTest::DenseLeastSquares(dense, 15, 6, b, 1);
    ASSERT_TRUE(a.Factorize(b.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
    // The first n = 6 entries of Q^T b are the right-hand side of R x = Q^T b. The nine after them
    // do not enter the solution.
    BandedTest::Values qtb(b.begin(), b.begin() + 6);
    BandedTest::Values x1 = qtb;
    BandedTest::Values x2 = qtb;
    ASSERT_TRUE(a.SolveFactoredMultiple(x1.data(), 1, 0, 1));
    // On a factorised matrix without weights this call goes straight to back-substitution, so it
    // must be given Q^T b and not b. Input and output may be the same array.
    ASSERT_TRUE(a.FactorAndSolveMultiple(x2.data(), x2.data(), 1, nullptr));
    EXPECT_LT(BandedTest::MaxDiff(x1.data(), expected.data(), 6), 1e-12);
    EXPECT_LT(BandedTest::MaxDiff(x2.data(), expected.data(), 6), 1e-12);
}

TEST(BandedSolve, WeightedSolveIsWeightedLeastSquares) {
    const int m = 18;
    const int n = 7;
    KrxBandedMatrix a(m, n, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(m, 0, 4), 12u);
    // The copy is needed because the first solve turns its matrix into a factor.
    KrxBandedMatrix plain(a);
    const BandedTest::Values dense = BandedTest::Dense(a);
    const BandedTest::Values b = BandedTest::Random(m, 13u);
    BandedTest::Values ones(static_cast<size_t>(m), 1.0);
    // The output arrays have m entries although the solution fills the first n.
    BandedTest::Values x1(static_cast<size_t>(m));
    BandedTest::Values x2(static_cast<size_t>(m));
    // Weights of 1.0 must give the same answer as passing no weights at all.
    ASSERT_TRUE(a.FactorAndSolveMultiple(b.data(), x1.data(), 1, ones.data()));
    ASSERT_TRUE(plain.FactorAndSolveMultiple(b.data(), x2.data(), 1, nullptr));
    EXPECT_LT(BandedTest::MaxDiff(x1.data(), x2.data(), n), 1e-12);

    KrxBandedMatrix w(m, n, 3);
    // The same seed and starts as for the first matrix, so the dense copy taken from that one
    // describes this one too.
    BandedTest::Fill(w, BandedTest::SpreadStarts(m, 0, 4), 12u);
    BandedTest::Values weights = BandedTest::Random(m, 14u);
    for (double& v : weights) {
        v = 1.5 + v;
    }
    BandedTest::Values wd = dense;
    BandedTest::Values wb = b;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            // A weight multiplies the whole equation, matrix row and right-hand side alike. Its
            // square therefore enters the sum of squares: a weight of 2 counts a residual four
            // times.
            wd[static_cast<size_t>(i * n + j)] *= weights[static_cast<size_t>(i)];
        }
        wb[static_cast<size_t>(i)] *= weights[static_cast<size_t>(i)];
    }
    const BandedTest::Values expected = BandedTest::DenseLeastSquares(wd, m, n, wb, 1);
    BandedTest::Values x3(static_cast<size_t>(m));
    ASSERT_TRUE(w.FactorAndSolveMultiple(b.data(), x3.data(), 1, weights.data()));
    EXPECT_LT(BandedTest::MaxDiff(x3.data(), expected.data(), n), 1e-10);
    // Weights belong to the rows of the original matrix, which are gone once it is factorised, so
    // the call is refused here while the weightless one is accepted.
    EXPECT_FALSE(w.FactorAndSolveMultiple(b.data(), x3.data(), 1, weights.data()));
}

TEST(BandedSolve, InterfaceSolveReturnsTheLeastSquaresSolution) {
    const int m = 16;
    const int n = 6;
    KrxBandedMatrix a(m, n, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(m, 0, 3), 15u);
    const BandedTest::Values dense = BandedTest::Dense(a);
    const BandedTest::Values b = BandedTest::Random(m, 16u);
    const BandedTest::Values expected = BandedTest::DenseLeastSquares(dense, m, n, b, 1);
    // Sized for the six unknowns and not for the 16 rows, so Solve may not use x as room for the
    // transformed right-hand side.
    BandedTest::Values x(static_cast<size_t>(n), 0.0);
    KrxMatrix& base = a;
    // Called through the base class, as code that does not know the matrix is banded would do it.
    EXPECT_EQ(1, base.Solve(b.data(), x.data()));
    EXPECT_LT(BandedTest::MaxDiff(x.data(), expected.data(), n), 1e-10);
}

TEST(BandedSolve, SeveralSlabsOfASquareSystem) {
    const int n = 9;
    KrxBandedMatrix a(n, n, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(n, 0, n - 3), 17u);
    const BandedTest::Values dense = BandedTest::Dense(a);
    BandedTest::Values x = BandedTest::Random(2 * n * 2, 18u);  // two slabs of n rows x 2 columns
    const BandedTest::Values b = x;
    // The second argument is the number of columns in a slab and the fourth the number of slabs;
    // both slabs go through one factorisation.
    ASSERT_TRUE(a.Factorize(x.data(), 2, 0, 2, nullptr, 0, true, nullptr, 0));
    ASSERT_TRUE(a.SolveFactoredMultiple(x.data(), 2, 0, 2));
    for (int s = 0; s < 2; ++s) {
        // A slab holds 9 * 2 = 18 values, so slab 1 begins at 18. With m equal to n the solution
        // fills its slab completely.
        const BandedTest::Values sol(x.begin() + s * n * 2, x.begin() + (s + 1) * n * 2);
        const BandedTest::Values ax = BandedTest::Apply(dense, n, n, sol, 2);
        EXPECT_LT(BandedTest::MaxDiff(ax.data(), b.data() + s * n * 2, n * 2), 1e-10);
    }
}

TEST(BandedSolve, BorderedInterpolationKeepsEndValues) {
    const int n = 10;
    KrxBandedMatrix a;
    BandedTest::Collocation(a, n, n, 4);
    const BandedTest::Values dense = BandedTest::Dense(a);
    BandedTest::Values x = BandedTest::Random(n * 3, 20u);
    const BandedTest::Values b = x;
    // Makes the first and last equation determine the first and last unknown on their own; the
    // remaining unknowns are solved afterwards. It has to precede the factorisation.
    a.SetBorders(1, 1);
    ASSERT_TRUE(a.SolveInPlaceMultiple(x.data(), 3));
    for (int q = 0; q < 3; ++q) {
        // The end value comes back unchanged because the end row holds a single entry of one, so
        // its unknown equals the data value.
        EXPECT_DOUBLE_EQ(b[static_cast<size_t>(q)], x[static_cast<size_t>(q)]);
        EXPECT_DOUBLE_EQ(b[static_cast<size_t>((n - 1) * 3 + q)], x[static_cast<size_t>((n - 1) * 3 + q)]);
    }
    const BandedTest::Values ax = BandedTest::Apply(dense, n, n, x, 3);
    EXPECT_LT(BandedTest::MaxDiff(ax.data(), b.data(), n * 3), 1e-10);
}

TEST(BandedSolve, BorderedLeastSquaresFixesEndsAndFitsInterior) {
    const int m = 25;
    const int n = 8;
    KrxBandedMatrix a;
    BandedTest::Collocation(a, m, n, 4);
    const BandedTest::Values dense = BandedTest::Dense(a);
    BandedTest::Values x = BandedTest::Random(m, 22u);
    const BandedTest::Values b = x;
    a.SetBorders(1, 1);
    ASSERT_TRUE(a.SolveInPlaceMultiple(x.data(), 1));
    EXPECT_DOUBLE_EQ(b[0], x[0]);
    // The last of the 25 equations fixes the last of the eight unknowns, so b[24] reappears as
    // x[7].
    EXPECT_DOUBLE_EQ(b[static_cast<size_t>(m - 1)], x[static_cast<size_t>(n - 1)]);
    // The interior rows' residual is orthogonal to the interior columns.
    const BandedTest::Values sol(x.begin(), x.begin() + n);
    const BandedTest::Values ax = BandedTest::Apply(dense, m, n, sol, 1);
    // The end unknowns are fixed and the end rows are left out of the fit, so the gradient
    // vanishes over the interior rows and columns alone.
    for (int j = 1; j < n - 1; ++j) {
        double g = 0.0;
        for (int i = 1; i < m - 1; ++i) {
            g += dense[static_cast<size_t>(i * n + j)] * (ax[static_cast<size_t>(i)] - b[static_cast<size_t>(i)]);
        }
        EXPECT_NEAR(0.0, g, 1e-10);
    }
}

TEST(BandedSolve, BordersCoveringEveryColumnSolveOnlyTheBlocks) {
    KrxBandedMatrix a(4, 4, 2);
    BandedTest::Fill(a, {0, 0, 2, 2}, 30u);
    // Two leading and two trailing unknowns use up all four columns, which leaves no interior
    // system to factorise.
    a.SetBorders(2, 2);
    BandedTest::Values x = BandedTest::Random(4, 31u);
    const BandedTest::Values b = x;
    ASSERT_TRUE(a.SolveInPlaceMultiple(x.data(), 1));
    // The first matrix is a factor by now; the same starts and seed give its entries back for the
    // check.
    KrxBandedMatrix check(4, 4, 2);
    BandedTest::Fill(check, {0, 0, 2, 2}, 30u);
    const BandedTest::Values dense = BandedTest::Dense(check);
    const BandedTest::Values ax = BandedTest::Apply(dense, 4, 4, x, 1);
    EXPECT_LT(BandedTest::MaxDiff(ax.data(), b.data(), 4), 1e-12);
}

TEST(BandedSolve, ExtraBlockSwitchesBordersOff) {
    KrxBandedMatrix a;
    BandedTest::Collocation(a, 12, 6, 3);
    a.SetBorders(1, 1);
    BandedTest::Values rhs = BandedTest::Random(12, 33u);
    BandedTest::Values extra(12, 1.0);
    // The last two arguments pass one further column of m values that is transformed along with
    // the matrix. Borders cannot be kept in that case, and the call still succeeds.
    ASSERT_TRUE(a.Factorize(rhs.data(), 1, 0, 1, nullptr, 0, true, extra.data(), 1));
    EXPECT_FALSE(a.AreBordersActive());
    // The border count is cleared too, so later code that reads it sees a matrix without borders.
    EXPECT_EQ(0, a.GetLeadingBorderCount());
}

TEST(BandedSolve, TransposedTriangularSolveUndoesRTransposed) {
    KrxBandedMatrix a(20, 10, 4);
    BandedTest::Fill(a, BandedTest::SpreadStarts(20, 0, 6), 34u);
    BandedTest::Values rhs = BandedTest::Random(20, 35u);
    ASSERT_TRUE(a.Factorize(rhs.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
    const BandedTest::Values y = BandedTest::Random(10, 36u);
    BandedTest::Values x(10, 0.0);
    for (int j = 0; j < 10; ++j) {
        for (int i = 0; i <= j; ++i) {
            // Builds x = R^T y. R is upper triangular, so column j has entries in rows 0 .. j and
            // the inner loop stops there.
            x[static_cast<size_t>(j)] += a.Get(i, j) * y[static_cast<size_t>(i)];
        }
    }
    // Solves R^T z = x in place, which has to return the y that x was built from.
    ASSERT_TRUE(a.SolveTransposedTriangular(x.data(), 0.0));
    EXPECT_LT(BandedTest::MaxDiff(x.data(), y.data(), 10), 1e-10);
    KrxBandedMatrix plain(20, 10, 4);
    BandedTest::Fill(plain, BandedTest::SpreadStarts(20, 0, 6), 34u);
    // Without a factor there is no R to solve with, so the call refuses a matrix that still holds
    // its entries.
    EXPECT_FALSE(plain.SolveTransposedTriangular(x.data(), 0.0));
}

TEST(BandedSolve, EliminateCoupledBlockMultipliesByRInverse) {
    const int n = 8;
    KrxBandedMatrix a(14, n, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(14, 0, 5), 37u);
    BandedTest::Values rhs = BandedTest::Random(14, 38u);
    ASSERT_TRUE(a.Factorize(rhs.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
    const int count = 2;
    // The block is stored as count rows of n values, one row for each coupled equation.
    const BandedTest::Values c0 = BandedTest::Random(count * n, 39u);
    const BandedTest::Values v = BandedTest::Random(n, 40u);
    BandedTest::Values c = c0;
    BandedTest::Values cv = {0.5, -0.25};
    // Replaces C by C R^-1 and subtracts the new C times v from cv. This removes the band's
    // unknowns from the coupled equations.
    ASSERT_TRUE(a.EliminateCoupledBlock(v.data(), count, c.data(), cv.data(), 0, 0, nullptr, nullptr));
    for (int j = 0; j < count; ++j) {
        double cr = 0.0;
        for (int col = 0; col < n; ++col) {
            double s = 0.0;
            for (int i = 0; i <= col; ++i) {
                // Multiplies the result by R again, which must restore the original block; terms
                // with i > col are zero in R and are left out.
                s += c[static_cast<size_t>(j * n + i)] * a.Get(i, col);
            }
            EXPECT_NEAR(c0[static_cast<size_t>(j * n + col)], s, 1e-10);
            cr += c[static_cast<size_t>(j * n + col)] * v[static_cast<size_t>(col)];
        }
        // Uses the new block, not the original one: for row 0 the expected value is 0.5 minus the
        // new row 0 times v.
        EXPECT_NEAR((j == 0 ? 0.5 : -0.25) - cr, cv[static_cast<size_t>(j)], 1e-10);
    }
}

TEST(BandedSolve, CountZeroAndStateChecks) {
    KrxBandedMatrix a(6, 4, 2);
    BandedTest::Fill(a, {0, 0, 1, 1, 2, 2}, 41u);
    BandedTest::Values x(6, 1.0);
    // With no right-hand sides the call succeeds without factorising, so the matrix stays in state
    // 1 and can still be edited.
    EXPECT_TRUE(a.SolveInPlaceMultiple(x.data(), 0));
    EXPECT_EQ(1, a.GetState());
    EXPECT_EQ(BandedTest::Values(6, 1.0), x);
    // Follows from the line above: no factor was made, so there is nothing to back-substitute
    // with.
    EXPECT_FALSE(a.SolveFactoredMultiple(x.data(), 1, 0, 1));
}

// ---------------------------------------------------- Levenberg-Marquardt

namespace {

// Damped least squares [A; sqrt(lambda) I] x = [b; 0] by the dense solve.
BandedTest::Values DenseDamped(const BandedTest::Values& a, int m, int n, const BandedTest::Values& b, double lambda) {
    BandedTest::Values big(static_cast<size_t>((m + n) * n), 0.0);
    BandedTest::Values rhs(static_cast<size_t>(m + n), 0.0);
    // Both arrays store rows of n values, so A can be copied in one piece and fills the first m
    // rows.
    std::copy(a.begin(), a.end(), big.begin());
    for (int j = 0; j < n; ++j) {
        // Row m + j reads sqrt(lambda) * x_j = 0. Its squared residual is lambda * x_j^2, and the
        // n rows together add lambda |x|^2.
        big[static_cast<size_t>((m + j) * n + j)] = std::sqrt(lambda);
    }
    std::copy(b.begin(), b.end(), rhs.begin());
    return BandedTest::DenseLeastSquares(big, m + n, n, rhs, 1);
}

double Norm(const double* x, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += x[i] * x[i];
    }
    return std::sqrt(s);
}

}  // namespace

TEST(BandedLevenbergMarquardt, StepLandsOnTheTrustRadius) {
    struct Case {
        const char* name;
        int m, n, b, first, last;
        bool cyclic;
    };
    const Case cases[] = {{"plain", 30, 10, 4, 0, 6, false}, {"cyclic", 24, 10, 4, -1, 8, true}};
    for (const Case& c : cases) {
        KrxBandedMatrix a(c.m, c.n, c.b);
        BandedTest::Fill(a, BandedTest::SpreadStarts(c.m, c.first, c.last), 50u);
        if (c.cyclic) {
            ASSERT_TRUE(a.SetCyclic(true));
        }
        const BandedTest::Values dense = BandedTest::Dense(a);
        const BandedTest::Values b = BandedTest::Random(c.m, 51u);
        BandedTest::Values qtb = b;
        BandedTest::Values x(static_cast<size_t>(c.n));
        // Leaves Q^T b in qtb and the undamped solution in x; the step computation below needs
        // both the factor and qtb.
        ASSERT_EQ(1, a.FactorAndSolve(qtb.data(), x.data())) << c.name;
        const double full = Norm(x.data(), c.n);
        // Both radii are shorter than the undamped step, so damping is required. The second pass
        // reuses the factor and qtb, which the first pass must therefore leave intact.
        for (double fraction : {0.5, 0.1}) {
            const double delta = fraction * full;
            double stepNorm = 0.0;
            // A valid parameter is not negative, so -1 shows afterwards whether the call wrote to
            // it.
            double lambda = -1.0;
            ASSERT_EQ(1, a.ComputeLevenbergMarquardtStep(qtb.data(), x.data(), &stepNorm, delta, &lambda, 0.1))
                << c.name;
            // The last argument is a relative tolerance: a step counts as landed when its length
            // is within 10 percent of the radius.
            EXPECT_LT(std::fabs(stepNorm - delta), 0.1 * delta) << c.name;
            EXPECT_NEAR(Norm(x.data(), c.n), stepNorm, 1e-12 * full);
            // A first step already inside the tolerance leaves lambda unwritten.
            const double used = lambda >= 0.0 ? lambda : a.GetLevenbergMarquardtParameter();
            ASSERT_GT(used, 0.0);
            // A length close to the radius would not prove the step right. It must also be the
            // exact damped solution for the parameter that was reported.
            const BandedTest::Values expected = DenseDamped(dense, c.m, c.n, b, used);
            EXPECT_LT(BandedTest::MaxDiff(x.data(), expected.data(), c.n), 1e-9 * full) << c.name;
        }
    }
}

TEST(BandedLevenbergMarquardt, FirstStepWithinToleranceLeavesParameterUnwritten) {
    KrxBandedMatrix a(1, 1, 1);
    a.SetRowStart(0, 0);
    a.GetRowData(0)[0] = 2.0;
    BandedTest::Values qtb = {4.0};
    BandedTest::Values x(1);
    ASSERT_EQ(1, a.FactorAndSolve(qtb.data(), x.data()));
    EXPECT_DOUBLE_EQ(2.0, x[0]);
    double stepNorm = 0.0;
    double lambda = -1.0;
    // The damped solution is 2 * 4 / (4 + lambda), which has length 1 at lambda = 4. The first
    // estimate hits this value at once, so the output argument keeps its -1 although the step is
    // damped.
    EXPECT_EQ(1, a.ComputeLevenbergMarquardtStep(qtb.data(), x.data(), &stepNorm, 1.0, &lambda, 0.1));
    EXPECT_EQ(-1.0, lambda);
    EXPECT_NEAR(1.0, stepNorm, 1e-12);
}

TEST(BandedLevenbergMarquardt, TenScalingsWithoutCrossingFail) {
    KrxBandedMatrix a(12, 6, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(12, 0, 3), 52u);
    BandedTest::Values qtb = BandedTest::Random(12, 53u);
    BandedTest::Values x(6);
    ASSERT_EQ(1, a.FactorAndSolve(qtb.data(), x.data()));
    const double full = Norm(x.data(), 6);
    double stepNorm = 0.0;
    double lambda = 0.0;
    // A reachable radius first, to show that the factor and the right-hand side are in order
    // before the failing call.
    ASSERT_EQ(1, a.ComputeLevenbergMarquardtStep(qtb.data(), x.data(), &stepNorm, 0.5 * full, &lambda, 0.1));
    // A radius 1e12 times smaller needs a parameter beyond ten scalings.
    EXPECT_EQ(0, a.ComputeLevenbergMarquardtStep(qtb.data(), x.data(), &stepNorm, 1e-12 * full, &lambda, 0.1));
    // Even on failure the length of the last step is written, and it is still longer than the
    // radius.
    EXPECT_GT(stepNorm, 1e-12 * full);
}

TEST(BandedLevenbergMarquardt, FactorAndSolveWithoutSolutionOnlyTransforms) {
    KrxBandedMatrix a(10, 5, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(10, 0, 2), 54u);
    const BandedTest::Values dense = BandedTest::Dense(a);
    BandedTest::Values b = BandedTest::Random(10, 55u);
    const BandedTest::Values original = b;
    // A null solution pointer skips the back-substitution: the matrix is factorised and b becomes
    // Q^T b.
    ASSERT_EQ(1, a.FactorAndSolve(b.data(), nullptr));
    EXPECT_EQ(4, a.GetState());
    // Q^T keeps the length of b.
    EXPECT_NEAR(Norm(original.data(), 10), Norm(b.data(), 10), 1e-12);
    BandedTest::Values x(b.begin(), b.begin() + 5);
    // Finishing the solve by hand from the first five entries must give the ordinary least-squares
    // solution.
    ASSERT_TRUE(a.SolveFactoredMultiple(x.data(), 1, 0, 1));
    const BandedTest::Values expected = BandedTest::DenseLeastSquares(dense, 10, 5, original, 1);
    EXPECT_LT(BandedTest::MaxDiff(x.data(), expected.data(), 5), 1e-10);
}

// ----------------------------------------------------------- exact rows

TEST(BandedExactRows, ListedRowsHoldExactlyAndTheRestIsOptimal) {
    const int m = 20;
    const int n = 8;
    const int count = 2;
    KrxBandedMatrix a(m, n, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(m, 0, 5), 60u);
    const BandedTest::Values dense = BandedTest::Dense(a);
    const BandedTest::Values b = BandedTest::Random(m * count, 61u);
    BandedTest::Values x = b;
    const std::vector<int> rows = {3, 11};
    // Rows 3 and 11 are met exactly and the other 18 in the least-squares sense, for two
    // right-hand sides at once.
    ASSERT_TRUE(a.SolveWithExactRows(x.data(), rows, count));
    const BandedTest::Values sol(x.begin(), x.begin() + n * count);
    const BandedTest::Values ax = BandedTest::Apply(dense, m, n, sol, count);
    for (int q = 0; q < count; ++q) {
        for (int r : rows) {
            EXPECT_NEAR(b[static_cast<size_t>(r * count + q)], ax[static_cast<size_t>(r * count + q)], 1e-12);
        }
        // A^T (b - A x) lies in the span of the two exact rows.
        BandedTest::Values g(static_cast<size_t>(n), 0.0);
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < n; ++j) {
                // With equality constraints the gradient need not vanish. At the optimum it is a
                // combination of the constraint rows, with the multipliers as coefficients.
                g[static_cast<size_t>(j)] += dense[static_cast<size_t>(i * n + j)] *
                                             (b[static_cast<size_t>(i * count + q)] - ax[static_cast<size_t>(i * count + q)]);
            }
        }
        BandedTest::Values span(static_cast<size_t>(n * 2));
        for (int j = 0; j < n; ++j) {
            // Places the two exact rows side by side as the columns of an n x 2 matrix, so that
            // fitting g with it yields the multipliers.
            span[static_cast<size_t>(j * 2)] = dense[static_cast<size_t>(rows[0] * n + j)];
            span[static_cast<size_t>(j * 2 + 1)] = dense[static_cast<size_t>(rows[1] * n + j)];
        }
        const BandedTest::Values mu = BandedTest::DenseLeastSquares(span, n, 2, g, 1);
        const BandedTest::Values fit = BandedTest::Apply(span, n, 2, mu, 1);
        // If the fit reproduces g, the gradient lies in the span of the two rows and the solution
        // is optimal among those that meet them.
        EXPECT_LT(BandedTest::MaxDiff(fit.data(), g.data(), n), 1e-10);
    }
}

TEST(BandedExactRows, EmptyListIsThePlainSolve) {
    KrxBandedMatrix a(15, 6, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(15, 0, 3), 62u);
    KrxBandedMatrix b2(a);
    BandedTest::Values x1 = BandedTest::Random(15, 63u);
    BandedTest::Values x2 = x1;
    // With no exact rows the call must reduce to the ordinary solve; it also leaves the matrix
    // factorised.
    ASSERT_TRUE(a.SolveWithExactRows(x1.data(), {}, 1));
    ASSERT_TRUE(b2.SolveInPlaceMultiple(x2.data(), 1));
    EXPECT_LT(BandedTest::MaxDiff(x1.data(), x2.data(), 6), 1e-15);
    EXPECT_FALSE(a.SolveWithExactRows(x1.data(), {2}, 1));  // already factorised
}

// ------------------------------------------------ dense coupled unknowns

TEST(BandedCoupled, BorderedSolveMatchesDenseOfTheWholeSystem) {
    const int m = 20;
    const int n = 6;
    const int d = 2;
    KrxBandedMatrix a(m, n, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(m, 0, 3), 70u);
    const BandedTest::Values band = BandedTest::Dense(a);
    const BandedTest::Values dv = BandedTest::Random(m * d, 71u);
    BandedTest::Values whole(static_cast<size_t>(m * (n + d)));
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            // Builds [A D] row by row with n + d = 8 columns: the band's six unknowns first, then
            // the two dense ones, which is also the order of the solution.
            whole[static_cast<size_t>(i * (n + d) + j)] = band[static_cast<size_t>(i * n + j)];
        }
        for (int j = 0; j < d; ++j) {
            whole[static_cast<size_t>(i * (n + d) + n + j)] = dv[static_cast<size_t>(i * d + j)];
        }
    }
    const BandedTest::Values b = BandedTest::Random(m, 72u);
    const BandedTest::Values expected = BandedTest::DenseLeastSquares(whole, m, n + d, b, 1);
    // Matrix, dense columns and right-hand side are built anew for both tolerances, because the
    // solve overwrites them.
    for (double tolerance : {0.0, 1e-12}) {
        KrxBandedMatrix aa(m, n, 3);
        BandedTest::Fill(aa, BandedTest::SpreadStarts(m, 0, 3), 70u);
        KrxFullMatrix dm(m, d, dv.data());
        BandedTest::Values x = b;
        ASSERT_TRUE(aa.SolveBordered(x.data(), 1, dm, tolerance));
        // The first six values are the band's unknowns and the next two those of the dense
        // columns.
        EXPECT_LT(BandedTest::MaxDiff(x.data(), expected.data(), n + d), 1e-10);
        // The solve works on the dense matrix in place and cuts it from 20 to 6 rows, so a caller
        // that needs the original must keep a copy.
        EXPECT_EQ(n, dm.GetRowCount());
    }
}

TEST(BandedCoupled, TwoCoupledSystemsMatchDense) {
    const int m1 = 15, n1 = 5, m2 = 12, n2 = 4, d = 2;
    KrxBandedMatrix a1(m1, n1, 3);
    KrxBandedMatrix a2(m2, n2, 2);
    BandedTest::Fill(a1, BandedTest::SpreadStarts(m1, 0, 2), 80u);
    BandedTest::Fill(a2, BandedTest::SpreadStarts(m2, 0, 2), 81u);
    const BandedTest::Values d1 = BandedTest::Random(m1 * d, 82u);
    const BandedTest::Values d2 = BandedTest::Random(m2 * d, 83u);
    const BandedTest::Values b1d = BandedTest::Dense(a1);
    const BandedTest::Values b2d = BandedTest::Dense(a2);
    const int cols = n1 + n2 + d;
    // The columns are ordered as unknowns of a1, of a2 and then the shared ones: 5 + 4 + 2 = 11.
    // Zero filling matters because neither system has entries in the other's columns.
    BandedTest::Values whole(static_cast<size_t>((m1 + m2) * cols), 0.0);
    for (int i = 0; i < m1; ++i) {
        for (int j = 0; j < n1; ++j) {
            whole[static_cast<size_t>(i * cols + j)] = b1d[static_cast<size_t>(i * n1 + j)];
        }
        for (int j = 0; j < d; ++j) {
            // The shared columns start at n1 + n2 = 9 for both systems; this common place is what
            // couples them.
            whole[static_cast<size_t>(i * cols + n1 + n2 + j)] = d1[static_cast<size_t>(i * d + j)];
        }
    }
    for (int i = 0; i < m2; ++i) {
        for (int j = 0; j < n2; ++j) {
            whole[static_cast<size_t>((m1 + i) * cols + n1 + j)] = b2d[static_cast<size_t>(i * n2 + j)];
        }
        for (int j = 0; j < d; ++j) {
            whole[static_cast<size_t>((m1 + i) * cols + n1 + n2 + j)] = d2[static_cast<size_t>(i * d + j)];
        }
    }
    const BandedTest::Values r1 = BandedTest::Random(m1, 84u);
    const BandedTest::Values r2 = BandedTest::Random(m2, 85u);
    BandedTest::Values rhs(r1);
    rhs.insert(rhs.end(), r2.begin(), r2.end());
    const BandedTest::Values expected = BandedTest::DenseLeastSquares(whole, m1 + m2, cols, rhs, 1);
    KrxFullMatrix dm1(m1, d, d1.data());
    KrxFullMatrix dm2(m2, d, d2.data());
    BandedTest::Values x1 = r1;
    BandedTest::Values x2 = r2;
    // Both matrices, both dense blocks and both right-hand sides take part; the results come back
    // in x1 and x2.
    ASSERT_TRUE(a1.SolveTwoCoupled(x1.data(), 1, dm1, a2, x2.data(), dm2, 0.0));
    EXPECT_LT(BandedTest::MaxDiff(x1.data(), expected.data(), n1), 1e-10);
    EXPECT_LT(BandedTest::MaxDiff(x2.data(), expected.data() + n1, n2), 1e-10);
    // The shared unknowns are returned once, behind the five of the first system in x1.
    EXPECT_LT(BandedTest::MaxDiff(x1.data() + n1, expected.data() + n1 + n2, d), 1e-10);
}

TEST(BandedCoupled, DampingEliminationMatchesStackedFactor) {
    // R stacked on s I, through the coupled form: the damped rows that
    // remain carry the coupling columns out.
    const int n = 7;
    KrxBandedMatrix a(16, n, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(16, 0, 4), 90u);
    const BandedTest::Values dense = BandedTest::Dense(a);
    BandedTest::Values qtb = BandedTest::Random(16, 91u);
    const BandedTest::Values b = qtb;
    ASSERT_TRUE(a.Factorize(qtb.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
    const double s = 0.7;
    BandedTest::Values x(qtb.begin(), qtb.begin() + n);
    KrxBandedMatrix copy;
    // Copies the factor so that the damping works on its own R and the original stays as it was.
    copy.CopyFactorization(a);
    ASSERT_TRUE(copy.AddDamping(x.data(), s));
    ASSERT_TRUE(copy.SolveFactoredMultiple(x.data(), 1, 0, 1));
    // AddDamping takes the factor of the identity and DenseDamped its square, so s = 0.7
    // corresponds to lambda = 0.49.
    const BandedTest::Values expected = DenseDamped(dense, 16, n, b, s * s);
    EXPECT_LT(BandedTest::MaxDiff(x.data(), expected.data(), n), 1e-10);
    KrxBandedMatrix plain(4, 2, 1);
    // Damping is added to a factor, so a matrix that has not been factorised is refused.
    EXPECT_FALSE(plain.AddDamping(x.data(), s));
}

// ------------------------------------------------------ constrained solves

TEST(BandedConstraints, EqualityRowsMatchTheExactRowSolve) {
    const int m = 20;
    const int n = 8;
    KrxBandedMatrix a(m, n, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(m, 0, 5), 100u);
    KrxBandedMatrix b(a);
    BandedTest::Values x1 = BandedTest::Random(m, 101u);
    BandedTest::Values x2 = x1;
    const std::vector<int> rows = {4, 13};
    std::vector<double> flags;
    // A zero for a listed row makes it an equality, so the result must agree with the exact-row
    // solve.
    ASSERT_TRUE(a.SolveWithConstraintRows(x1.data(), rows, {0, 0}, &flags));
    ASSERT_TRUE(b.SolveWithExactRows(x2.data(), rows, 1));
    EXPECT_LT(BandedTest::MaxDiff(x1.data(), x2.data(), n), 1e-9);
    // The two equalities are reported as holding, with one flag for each listed row.
    EXPECT_EQ((std::vector<double>{1.0, 1.0}), flags);
}

TEST(BandedConstraints, CyclicSolutionComesBackInColumnOrder) {
    const int m = 20;
    const int n = 10;
    KrxBandedMatrix a(m, n, 4);
    BandedTest::Fill(a, BandedTest::SpreadStarts(m, -1, 8), 102u);
    ASSERT_TRUE(a.SetCyclic(true));
    // Confirms that the layout reaches past the last column; without that the columns would need
    // no renumbering and the test would show nothing.
    ASSERT_EQ(2, a.GetRightOverhang());
    const BandedTest::Values dense = BandedTest::Dense(a);
    const BandedTest::Values b = BandedTest::Random(m, 103u);
    BandedTest::Values x = b;
    const std::vector<int> rows = {0, 7};
    // The flags are optional, so null is passed for them.
    ASSERT_TRUE(a.SolveWithConstraintRows(x.data(), rows, {0, 0}, nullptr));
    const BandedTest::Values sol(x.begin(), x.begin() + n);
    const BandedTest::Values ax = BandedTest::Apply(dense, m, n, sol, 1);
    for (int r : rows) {
        // The dense rows are in the caller's column order, so the listed equations hold only if
        // the solution was put back into that order.
        EXPECT_NEAR(b[static_cast<size_t>(r)], ax[static_cast<size_t>(r)], 1e-10);
    }
}

TEST(BandedConstraints, BoundsOfTheWrongShapeChangeNothing) {
    KrxBandedMatrix a(12, 5, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(12, 0, 2), 104u);
    KrxFullMatrix c(1, 5);
    c.SetZero();
    c.Set(0, 2, 1.0);
    // One constraint needs one row with a lower and an upper bound, so three columns do not fit.
    Krx2AxesArray wrong(1, 3);
    BandedTest::Values x = BandedTest::Random(12, 105u);
    const BandedTest::Values before = x;
    // The shape has to be checked before the factorisation starts; otherwise x and the state would
    // already have changed.
    EXPECT_FALSE(a.SolveWithConstraints(x.data(), c, wrong, nullptr));
    EXPECT_EQ(before, x);
    EXPECT_EQ(1, a.GetState());
}

TEST(BandedConstraints, BoundOnOneUnknownIsRespected) {
    const int m = 16;
    const int n = 6;
    KrxBandedMatrix a(m, n, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(m, 0, 3), 106u);
    // Kept for the unconstrained solve, which supplies the reference value for the bound.
    KrxBandedMatrix plain(a);
    const BandedTest::Values b = BandedTest::Random(m, 107u);
    BandedTest::Values free = b;
    ASSERT_TRUE(plain.SolveInPlaceMultiple(free.data(), 1));
    // An upper bound below the free value of unknown 2 becomes active.
    KrxFullMatrix c(1, n);
    c.SetZero();
    // A single 1 in column 2 makes the constraint row times x equal to unknown 2 itself.
    c.Set(0, 2, 1.0);
    Krx2AxesArray bounds(1, 2);
    const double upper = free[2] - 0.5;
    // Column 0 holds the lower and column 1 the upper bound; -1e30 is so low that it has no
    // effect.
    bounds.Set(-1e30, 0, 0);
    bounds.Set(upper, 0, 1);
    BandedTest::Values x = b;
    ASSERT_TRUE(a.SolveWithConstraints(x.data(), c, bounds, nullptr));
    // Equality is expected and not just x[2] <= upper: the free minimum lies beyond the bound, so
    // the convex problem has its constrained minimum on it.
    EXPECT_NEAR(upper, x[2], 1e-9);
}

TEST(BandedSolve, SingularBorderBlockIsReportedByTheBackSubstitution) {
    KrxBandedMatrix a;
    BandedTest::Collocation(a, 12, 8, 4);
    a.GetRowData(0)[0] = 0.0;  // the leading border equation loses its unknown
    a.SetBorders(1, 1);
    BandedTest::Values x = BandedTest::Random(12, 110u);
    // The leading block is a single zero, which offers no pivot, so the failure reaches the caller
    // as the return value of the combined solve.
    EXPECT_FALSE(a.SolveInPlaceMultiple(x.data(), 1));
}

TEST(BandedCoupled, CoupledDampingPreservesTheLeastSquaresForm) {
    // |R u + C y - q|^2 + s^2 |u|^2 is the same quadratic form before and
    // after the elimination, the remaining damped rows carrying y alone.
    const int n = 7;
    const int cc = 2;
    KrxBandedMatrix a(16, n, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(16, 0, 4), 120u);
    BandedTest::Values rhs = BandedTest::Random(16, 121u);
    ASSERT_TRUE(a.Factorize(rhs.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
    // The elimination rewrites R, and the form before it can be evaluated only from this copy.
    KrxBandedMatrix before;
    before.CopyFactorization(a);
    const BandedTest::Values q0(rhs.begin(), rhs.begin() + n);
    const BandedTest::Values c0 = BandedTest::Random(n * cc, 122u);
    BandedTest::Values q = q0;
    BandedTest::Values c = c0;
    // Receives the right-hand sides of the remaining damped rows; dc receives their coefficients
    // for y.
    BandedTest::Values dr(static_cast<size_t>(n));
    BandedTest::Values dc(static_cast<size_t>(n * cc));
    const double s = 0.8;
    ASSERT_TRUE(a.AddDampingCoupled(q.data(), s, dr.data(), c.data(), cc, dc.data()));
    // The two forms are compared at arbitrary u and y, not at the minimum, so agreement shows that
    // the whole form is kept.
    for (unsigned seed : {1u, 2u, 3u}) {
        const BandedTest::Values u = BandedTest::Random(n, 130u + seed);
        const BandedTest::Values y = BandedTest::Random(cc, 140u + seed);
        double f0 = 0.0;
        double f1 = 0.0;
        for (int i = 0; i < n; ++i) {
            double r0 = -q0[static_cast<size_t>(i)];
            double r1 = -q[static_cast<size_t>(i)];
            // R is upper triangular, so the sum for row i begins at the diagonal.
            for (int j = i; j < n; ++j) {
                r0 += before.Get(i, j) * u[static_cast<size_t>(j)];
                r1 += a.Get(i, j) * u[static_cast<size_t>(j)];
            }
            // The remaining damped row is dc y - dr. It has no term in u, which is what the
            // elimination is meant to achieve.
            double d = -dr[static_cast<size_t>(i)];
            for (int k = 0; k < cc; ++k) {
                r0 += c0[static_cast<size_t>(i * cc + k)] * y[static_cast<size_t>(k)];
                r1 += c[static_cast<size_t>(i * cc + k)] * y[static_cast<size_t>(k)];
                d += dc[static_cast<size_t>(i * cc + k)] * y[static_cast<size_t>(k)];
            }
            // Before the elimination the damping counts as s^2 |u|^2; afterwards the same amount
            // is split between the changed R rows and d.
            f0 += r0 * r0 + s * s * u[static_cast<size_t>(i)] * u[static_cast<size_t>(i)];
            f1 += r1 * r1 + d * d;
        }
        EXPECT_NEAR(f0, f1, 1e-10 * f0);
    }
}

TEST(BandedSolve, RandomLayoutsMatchDense) {
    // Many small layouts, open and closed, against the dense solve; layouts
    // the factorisation refuses are skipped, but most must be accepted.
    std::mt19937 gen(2026u);
    int accepted = 0;
    int tried = 0;
    for (int trial = 0; trial < 200; ++trial) {
        // Gives n from 3 to 14. The draws of a trial are finished before it can be skipped, but an
        // added or removed draw changes the later layouts.
        const int n = 3 + static_cast<int>(gen() % 12);
        const int m = n + static_cast<int>(gen() % (2 * n + 1));
        const int b = 1 + static_cast<int>(gen() % std::min(5, n));
        // A band of width 1 is kept open; the generator is asked about wrapping only for wider
        // ones.
        const bool cyclic = b > 1 && gen() % 2 == 0;
        // The start lies between -(b - 1) and 0, so the first row keeps at least one column
        // inside. The cast to int comes before the minus sign, because negating an unsigned value
        // would wrap around.
        const int first = cyclic ? -static_cast<int>(gen() % static_cast<unsigned>(b)) : 0;
        // A closed band may end up to b - 1 columns past the end: n = 10 and b = 4 give a last
        // start from 6 to 9.
        const int last = cyclic ? n - b + static_cast<int>(gen() % static_cast<unsigned>(b)) : n - b;
        KrxBandedMatrix a(m, n, b);
        BandedTest::Fill(a, BandedTest::SpreadStarts(m, first, last), 500u + static_cast<unsigned>(trial));
        // Layouts that cannot be closed are left out before the count of tried ones, so they do
        // not affect the ratio at the end.
        if (cyclic && !a.SetCyclic(true)) {
            continue;
        }
        ++tried;
        // The question is put to a copy, so the matrix that is solved afterwards is the one that
        // was filled.
        KrxBandedMatrix probe(a);
        if (!probe.CanFactorize()) {
            continue;
        }
        ++accepted;
        const BandedTest::Values dense = BandedTest::Dense(a);
        const BandedTest::Values rhs = BandedTest::Random(m, 600u + static_cast<unsigned>(trial));
        const BandedTest::Values expected = BandedTest::DenseLeastSquares(dense, m, n, rhs, 1);
        BandedTest::Values x = rhs;
        ASSERT_TRUE(a.SolveInPlaceMultiple(x.data(), 1)) << "trial " << trial;
        double scale = 1.0;
        for (int j = 0; j < n; ++j) {
            scale = std::max(scale, std::fabs(expected[static_cast<size_t>(j)]));
        }
        EXPECT_LT(BandedTest::MaxDiff(x.data(), expected.data(), n), 1e-9 * scale)
            << "trial " << trial << " m " << m << " n " << n << " b " << b << " cyclic " << cyclic;
    }
    // Skipping refused layouts would let the test pass with nothing compared; this keeps it
    // meaningful.
    EXPECT_GT(accepted, tried / 2);
}

TEST(BandedSolve, RandomBorderedLayoutsMatchDense) {
    // Reference: the border unknowns from their own square blocks (the
    // trailing rows after the leading values are moved right), then the
    // interior by dense least squares with the border values moved right.
    std::mt19937 gen(77u);
    int checked = 0;
    for (int trial = 0; trial < 120; ++trial) {
        const int n = 5 + static_cast<int>(gen() % 10);
        const int m = n + static_cast<int>(gen() % (2 * n + 1));
        const int b = 2 + static_cast<int>(gen() % 3);
        const int lead = static_cast<int>(gen() % 3);
        // At least one trailing border is used. With n >= 5 and at most two borders at each end,
        // one interior unknown or more remains.
        const int trail = 1 + static_cast<int>(gen() % 2);
        KrxBandedMatrix a(m, n, b);
        BandedTest::Fill(a, BandedTest::SpreadStarts(m, 0, n - b), 700u + static_cast<unsigned>(trial));
        const BandedTest::Values dense = BandedTest::Dense(a);
        a.SetBorders(lead, trail);
        KrxBandedMatrix probe(a);
        if (!probe.CanFactorize()) {
            continue;
        }
        const BandedTest::Values rhs = BandedTest::Random(m, 800u + static_cast<unsigned>(trial));
        // Cuts rows r0 .. r1 - 1 and columns c0 .. c1 - 1 out of the dense matrix, row by row as
        // the dense solver expects them.
        auto sub = [&](int r0, int r1, int c0, int c1) {
            BandedTest::Values out;
            for (int i = r0; i < r1; ++i) {
                for (int j = c0; j < c1; ++j) {
                    out.push_back(dense[static_cast<size_t>(i * n + j)]);
                }
            }
            return out;
        };
        // The block is square, so least squares solves it exactly; with no leading border the
        // result stays empty and the loops over lead do nothing.
        const BandedTest::Values xl = lead > 0 ? BandedTest::DenseLeastSquares(sub(0, lead, 0, lead), lead, lead,
                                                       BandedTest::Values(rhs.begin(), rhs.begin() + lead), 1)
                                   : BandedTest::Values();
        // The trailing rows may also involve the leading unknowns.
        BandedTest::Values bt(rhs.end() - trail, rhs.end());
        for (int i = 0; i < trail; ++i) {
            for (int j = 0; j < lead; ++j) {
                // Row i of the trailing block is row m - trail + i of the matrix. What the leading
                // unknowns contribute to it is already known and moves to the right.
                bt[static_cast<size_t>(i)] -= dense[static_cast<size_t>((m - trail + i) * n + j)] * xl[static_cast<size_t>(j)];
            }
        }
        const BandedTest::Values xt = BandedTest::DenseLeastSquares(sub(m - trail, m, n - trail, n), trail, trail, bt, 1);
        const int ri = m - lead - trail;
        const int ci = n - lead - trail;
        BandedTest::Values bi(static_cast<size_t>(ri));
        for (int i = 0; i < ri; ++i) {
            double v = rhs[static_cast<size_t>(lead + i)];
            for (int j = 0; j < lead; ++j) {
                v -= dense[static_cast<size_t>((lead + i) * n + j)] * xl[static_cast<size_t>(j)];
            }
            for (int j = 0; j < trail; ++j) {
                // The last trail columns begin at n - trail, and entry j there belongs to trailing
                // unknown j.
                v -= dense[static_cast<size_t>((lead + i) * n + n - trail + j)] * xt[static_cast<size_t>(j)];
            }
            bi[static_cast<size_t>(i)] = v;
        }
        // The interior has ri >= ci because m >= n, so it is an ordinary least-squares problem.
        const BandedTest::Values xi = BandedTest::DenseLeastSquares(sub(lead, m - trail, lead, n - trail), ri, ci, bi, 1);
        BandedTest::Values x = rhs;
        ASSERT_TRUE(a.SolveInPlaceMultiple(x.data(), 1)) << "trial " << trial;
        // Leading, interior and trailing values are joined in column order, the order in which the
        // solve returns them.
        BandedTest::Values expected(xl);
        expected.insert(expected.end(), xi.begin(), xi.end());
        expected.insert(expected.end(), xt.begin(), xt.end());
        double scale = 1.0;
        for (double v : expected) {
            scale = std::max(scale, std::fabs(v));
        }
        EXPECT_LT(BandedTest::MaxDiff(x.data(), expected.data(), n), 1e-9 * scale)
            << "trial " << trial << " m " << m << " n " << n << " b " << b << " L " << lead << " T " << trail;
        ++checked;
    }
    // More than half of the 120 trials must reach the comparison, so widespread refusals cannot
    // hide behind a pass.
    EXPECT_GT(checked, 60);
}

// A surface fit hands the factorisation one wide block of right-hand sides
// stored row by row (every coordinate of every form of a sample): that block
// is reduced where it stands. A block stored with gaps between its rows is
// gathered first and scattered back, and the gaps are left alone. Both give
// the dense least-squares solution, with and without borders.
TEST(BandedSolve, WideRightHandSidesInPlaceAndStridedMatchDense) {
    struct Case {
        const char* name;
        int m, n, b, count, gap, lead, trail;
    };
    const Case cases[] = {
        {"wide block, plain", 60, 14, 4, 66, 0, 0, 0},
        {"wide block, borders", 73, 19, 4, 66, 0, 1, 1},
        {"strided block, plain", 40, 12, 4, 9, 5, 0, 0},
        {"strided block, borders", 41, 11, 4, 6, 3, 1, 1},
        {"single column, borders", 30, 9, 3, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        KrxBandedMatrix a(c.m, c.n, c.b);
        BandedTest::Fill(a, BandedTest::SpreadStarts(c.m, 0, c.n - c.b), 40u + static_cast<unsigned>(c.m));
        if (c.lead > 0) {
            // End rows as a fit's exact end samples have them: one entry each.
            for (int k = 0; k < c.b; ++k) {
                // Row 0 starts at column 0, so position 0 is the first unknown. The last row
                // starts at n - b, which makes position b - 1 the last one.
                a.GetRowData(0)[k] = k == 0 ? 1.5 : 0.0;
                a.GetRowData(c.m - 1)[k] = k == c.b - 1 ? 0.75 : 0.0;
            }
        }
        const BandedTest::Values dense = BandedTest::Dense(a);
        // For 9 values and a gap of 5 the rows lie 14 apart.
        const int stride = c.count + c.gap;
        const BandedTest::Values b = BandedTest::Random(c.m * c.count, 41u + static_cast<unsigned>(c.count));
        // The array is filled with a marker first and the data then overwrites its own places, so
        // the gaps hold 7.25.
        BandedTest::Values x(static_cast<std::size_t>(c.m) * stride, 7.25);
        for (int i = 0; i < c.m; ++i) {
            for (int q = 0; q < c.count; ++q) {
                x[static_cast<std::size_t>(i * stride + q)] = b[static_cast<std::size_t>(i * c.count + q)];
            }
        }
        BandedTest::Values expected;
        if (c.lead == 0 && c.trail == 0) {
            expected = BandedTest::DenseLeastSquares(dense, c.m, c.n, b, c.count);
        } else {
            // Borders: the first and last rows fix the end unknowns; the rest
            // is the least-squares solution of the interior rows with those
            // unknowns moved to the right-hand side.
            expected.assign(static_cast<std::size_t>(c.n) * c.count, 0.0);
            const int mi = c.m - 2, ni = c.n - 2;
            BandedTest::Values inner(static_cast<std::size_t>(mi) * ni), rhs(static_cast<std::size_t>(mi) * c.count);
            for (int q = 0; q < c.count; ++q) {
                // The end row has one entry, so its equation is solved by a division; dense[0] is
                // the 1.5 set above.
                const double first = b[static_cast<std::size_t>(q)] / dense[0];
                const double last = b[static_cast<std::size_t>((c.m - 1) * c.count + q)] /
                                    dense[static_cast<std::size_t>((c.m - 1) * c.n + c.n - 1)];
                expected[static_cast<std::size_t>(q)] = first;
                expected[static_cast<std::size_t>((c.n - 1) * c.count + q)] = last;
                for (int i = 0; i < mi; ++i) {
                    const double* row = &dense[static_cast<std::size_t>((i + 1) * c.n)];
                    rhs[static_cast<std::size_t>(i * c.count + q)] =
                        b[static_cast<std::size_t>((i + 1) * c.count + q)] - row[0] * first - row[c.n - 1] * last;
                }
            }
            for (int i = 0; i < mi; ++i) {
                for (int j = 0; j < ni; ++j) {
                    // The interior begins one row down and one column in, hence the + 1 in both
                    // indices.
                    inner[static_cast<std::size_t>(i * ni + j)] = dense[static_cast<std::size_t>((i + 1) * c.n + j + 1)];
                }
            }
            const BandedTest::Values y = BandedTest::DenseLeastSquares(inner, mi, ni, rhs, c.count);
            for (int j = 0; j < ni; ++j) {
                for (int q = 0; q < c.count; ++q) {
                    expected[static_cast<std::size_t>((j + 1) * c.count + q)] = y[static_cast<std::size_t>(j * c.count + q)];
                }
            }
            // The border rows must hold a single entry for the reference.
            ASSERT_EQ(0.0, dense[1]) << c.name;
            ASSERT_EQ(0.0, dense[static_cast<std::size_t>((c.m - 1) * c.n + c.n - 2)]) << c.name;
            // Set after the dense copy was taken and before the factorisation, which is where the
            // borders take effect.
            a.SetBorders(c.lead, c.trail);
        }
        // A stride of 0 stands for rows that follow each other directly. The back-substitution
        // must be given the same layout, since it continues on the same array.
        ASSERT_TRUE(a.Factorize(x.data(), c.count, c.gap > 0 ? stride : 0, 1, nullptr, 0, true, nullptr, 0)) << c.name;
        ASSERT_TRUE(a.SolveFactoredMultiple(x.data(), c.count, c.gap > 0 ? stride : 0, 1)) << c.name;
        double scale = 1.0, worst = 0.0;
        for (int j = 0; j < c.n; ++j) {
            for (int q = 0; q < c.count; ++q) {
                const double e = expected[static_cast<std::size_t>(j * c.count + q)];
                scale = std::max(scale, std::fabs(e));
                // The solution keeps the stride of the input while the reference is packed, so the
                // two are indexed differently.
                worst = std::max(worst, std::fabs(x[static_cast<std::size_t>(j * stride + q)] - e));
            }
        }
        EXPECT_LT(worst, 1e-10 * scale) << c.name;
        // Runs over all m rows and not just the n that hold the solution, because the
        // factorisation also writes back the rows below. Cases without a gap skip the loop.
        for (int i = 0; i < c.m && c.gap > 0; ++i) {
            for (int q = c.count; q < stride; ++q) {
                EXPECT_EQ(7.25, x[static_cast<std::size_t>(i * stride + q)]) << c.name << " gap of row " << i;
            }
        }
    }
}
