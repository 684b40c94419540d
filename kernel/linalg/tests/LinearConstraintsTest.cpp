// Linear constraint block and constrained least squares: the layout of the
// block, and solves checked by their optimality conditions (feasibility,
// stationarity with signed multipliers on the active rows), never by values
// taken from the code.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLinearConstraints.h"
#include "kernel/linalg/tests/BandedTestSupport.h"
#include "kernel/linalg/tests/LinalgTestSupport.h"

namespace {

using Vec = std::vector<double>;

Vec LinearConstraintsRandom(int n, unsigned seed) { return LinalgTest::RandomValues(n, seed); }

// Solves the small square system m x = r by Gaussian elimination with
// partial pivoting (test reference, independent of the code under test).
Vec SolveSquare(Vec m, Vec r) {
    // Both arguments are taken by value, so elimination destroys copies and the caller's data
    // survives. The matrix must be nonsingular, because the pivots are used as divisors.
    const int n = static_cast<int>(r.size());
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int i = c + 1; i < n; ++i)
            if (std::fabs(m[i * n + c]) > std::fabs(m[p * n + c])) p = i;
        for (int j = 0; j < n; ++j) std::swap(m[c * n + j], m[p * n + j]);
        std::swap(r[c], r[p]);
        for (int i = c + 1; i < n; ++i) {
            const double f = m[i * n + c] / m[c * n + c];
            // Columns left of c were cleared in earlier rounds, so the update can start at c. The
            // factor f is computed beforehand because this loop overwrites the entry it comes
            // from.
            for (int j = c; j < n; ++j) m[i * n + j] -= f * m[c * n + j];
            r[i] -= f * r[c];
        }
    }
    Vec x(static_cast<size_t>(n));
    // Back substitution runs from the last row upwards, since x[i] needs the components after it.
    for (int i = n - 1; i >= 0; --i) {
        double s = r[i];
        for (int j = i + 1; j < n; ++j) s -= m[i * n + j] * x[j];
        x[i] = s / m[i * n + i];
    }
    return x;
}

// Unconstrained least squares through the normal equations (full column rank).
Vec LeastSquares(const Vec& a, const Vec& b, int m, int n) {
    // Accumulates A^T A and A^T b row by row. A^T A is singular when columns of A depend on each
    // other, so callers must pass full column rank.
    Vec ata(static_cast<size_t>(n * n), 0.0), atb(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            atb[j] += a[i * n + j] * b[i];
            for (int k = 0; k < n; ++k) ata[j * n + k] += a[i * n + j] * a[i * n + k];
        }
    return SolveSquare(ata, atb);
}

// g = A^T (A x - b): the gradient of half the squared residual.
Vec LinearConstraintsGradient(const Vec& a, const Vec& b, const double* x, int m, int n) {
    Vec g(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < m; ++i) {
        // The residual of row i has to be complete before it is spread over the gradient, hence
        // two separate loops over j.
        double r = -b[i];
        for (int j = 0; j < n; ++j) r += a[i * n + j] * x[j];
        for (int j = 0; j < n; ++j) g[j] += a[i * n + j] * r;
    }
    return g;
}

double Dot(const double* a, const double* b, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
}

// Multipliers lambda with sum lambda_i rows_i = g in the least-squares sense;
// returns the residual norm |sum lambda_i rows_i - g|.
double Multipliers(const std::vector<Vec>& rows, const Vec& g, Vec& lambda) {
    // Solves the normal equations of the multipliers, with the inner products of the rows as
    // matrix, so the rows must be linearly independent. For the single row (1, 0) and g = (3,
    // 0.1), lambda is 3 and the returned residual 0.1.
    const int p = static_cast<int>(rows.size());
    const int n = static_cast<int>(g.size());
    lambda.assign(static_cast<size_t>(p), 0.0);
    // Without active rows lambda stays empty and the result is |g|, so the same call tests plain
    // stationarity of an unconstrained solution.
    if (p > 0) {
        Vec mm(static_cast<size_t>(p * p)), r(static_cast<size_t>(p));
        for (int i = 0; i < p; ++i) {
            r[i] = Dot(rows[i].data(), g.data(), n);
            for (int j = 0; j < p; ++j) mm[i * p + j] = Dot(rows[i].data(), rows[j].data(), n);
        }
        lambda = SolveSquare(mm, r);
    }
    double res = 0.0;
    for (int c = 0; c < n; ++c) {
        double s = -g[c];
        for (int i = 0; i < p; ++i) s += lambda[i] * rows[i][c];
        res += s * s;
    }
    return std::sqrt(res);
}

// Builds one row per constraint with the lower bound in column 0 and the upper bound in column 1,
// the layout passed to SetFromBounds.
Krx2AxesArray Bounds(const std::vector<std::pair<double, double>>& pairs) {
    Krx2AxesArray b(static_cast<int>(pairs.size()), 2);
    for (size_t i = 0; i < pairs.size(); ++i) {
        b.Set(pairs[i].first, static_cast<int>(i), 0);
        b.Set(pairs[i].second, static_cast<int>(i), 1);
    }
    return b;
}

}  // namespace

// ---------------------------------------------------------------- block layout

TEST(LinearConstraintsBlock, BoundsClassifyByTheScaledTolerances) {
    const double s = 4.0;
    const double t = s * 1e-12;
    // Kind 0 is an equality, 1 a lower bound, -1 an upper bound and 2 both. With t = 4e-12, a gap
    // of 2e-12 still counts as an equality and takes the midpoint 1 + 1e-12, while a lower bound
    // 8e-12 above the upper one is refused. A bound of size 4e15 counts as absent.
    struct Case {
        double lo, hi;
        bool ok;
        int kind;  // expected kind when ok
        double value;
    } cases[] = {
        {1.0, 1.0, true, 0, 1.0},
        {1.0, 1.0 + 0.5 * t, true, 0, 1.0 + 0.25 * t},
        {1.0 + 2.0 * t, 1.0, false, 0, 0.0},
        {-1e15 * s, 3.0, true, -1, -3.0},
        {-2.0, 1e15 * s, true, 1, -2.0},
        {-1e15 * s, 1e15 * s, false, 0, 0.0},
        {-1.0, 5.0, true, 2, -1.0},
    };
    for (const Case& c : cases) {
        KrxLinearConstraints block;
        block.SetScale(s);
        const double row[3] = {1.0, 2.0, -1.0};
        KrxFullMatrix cm(1, 3, row);
        const bool ok = block.SetFromBounds(cm, Bounds({{c.lo, c.hi}}), 0);
        ASSERT_EQ(ok, c.ok) << c.lo << " " << c.hi;
        // A refused definition has no kinds or rows to compare, so the loop goes on to the next
        // case.
        if (!ok) continue;
        EXPECT_EQ(block.GetKinds()[0], c.kind);
        if (c.kind == 0) {
            ASSERT_EQ(block.GetEqualityCount(), 1);
            EXPECT_EQ(block.GetEqualityValues()[0], c.value);
            EXPECT_EQ(block.GetEqualityMatrix().Get(0, 1), 2.0);
        } else {
            ASSERT_EQ(block.GetInequalityCount(), 1);
            EXPECT_EQ(block.GetInequalityBounds()[0], c.value);
            // An upper bound is stored as a lower bound on the negated row: c x <= 3 becomes -c x
            // >= -3, so the coefficient 2 turns into -2.
            const double sign = c.kind == -1 ? -1.0 : 1.0;
            EXPECT_EQ(block.GetInequalityMatrix().Get(0, 1), 2.0 * sign);
            if (c.kind == 2) {
                // There is one inequality, so index 0 holds its lower bound and the upper bound
                // follows directly after it at index 1.
                EXPECT_EQ(block.GetInequalityBounds()[1], c.hi);
            }
        }
    }
}

TEST(LinearConstraintsBlock, TwoSidedRowsGoLastWithTheirUpperBoundsAtTheEnd) {
    // Five inequalities, the 2nd and 4th two-sided; one equality in between.
    const int n = 2;
    // Row 3, with both bounds equal to 2, becomes the equality and leaves the inequality matrix.
    // The bounds of size 1e20 stand for an absent side.
    Vec rows = {1, 0, 0, 1, 1, 1, 2, 0, 0, 2, 3, 3};
    KrxFullMatrix c(6, n, rows.data());
    KrxLinearConstraints block;
    ASSERT_TRUE(block.SetFromBounds(
        c, Bounds({{1, 1e20}, {-1, 1}, {-1e20, 7}, {2, 2}, {-3, 3}, {4, 1e20}}), 0));
    EXPECT_EQ(block.GetEqualityCount(), 1);
    EXPECT_EQ(block.GetInequalityCount(), 5);
    EXPECT_EQ(block.GetTwoSidedCount(), 2);
    const KrxFullMatrix& g = block.GetInequalityMatrix();
    const double* d = block.GetInequalityBounds();
    // Single-sided rows in order: row 0, row 2 negated, row 5.
    EXPECT_EQ(g.Get(0, 0), 1.0);
    EXPECT_EQ(g.Get(1, 0), -1.0);
    EXPECT_EQ(g.Get(1, 1), -1.0);
    EXPECT_EQ(g.Get(2, 0), 3.0);
    // Two-sided rows last: row 1 then row 4.
    EXPECT_EQ(g.Get(3, 1), 1.0);
    EXPECT_EQ(g.Get(4, 1), 2.0);
    // Three single-sided bounds come first (1, -7, 4), then the lower bounds of the two-sided rows
    // (-1, -3), then their upper bounds (1, 3). That makes five rows plus two extra entries.
    const double expected[7] = {1, -7, 4, -1, -3, 1, 3};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(d[i], expected[i]) << i;
}

TEST(LinearConstraintsBlock, ColumnShiftRotatesRows) {
    // The values identify their input columns. A shift of 1 gives 11, 12, 13, 10, with column 0
    // wrapping round to the end.
    const double row[4] = {10, 11, 12, 13};
    KrxFullMatrix c(1, 4, row);
    KrxLinearConstraints block;
    ASSERT_TRUE(block.SetFromBounds(c, Bounds({{0, 1e20}}), 1));
    // Input column j lands at (j - 1) mod 4.
    const KrxFullMatrix& g = block.GetInequalityMatrix();
    EXPECT_EQ(g.Get(0, 0), 11.0);
    EXPECT_EQ(g.Get(0, 2), 13.0);
    EXPECT_EQ(g.Get(0, 3), 10.0);
}

TEST(LinearConstraintsBlock, NormalizeRowsScalesRowsAndBounds) {
    Vec v = {3, 4, 1e-15, 0, 0, 2};
    KrxFullMatrix m(3, 2, v.data());
    double d[4] = {5, 1, 4, 8};  // last row two-sided: upper bound 8
    // The last argument counts the two-sided rows at the end, so d has one entry more than m has
    // rows. The norms are 5 for the first row and 2 for the last, and the last row's factor must
    // reach both of its bounds: 4 becomes 2 and 8 becomes 4.
    KrxLinearConstraints::NormalizeRows(m, d, 1);
    EXPECT_NEAR(m.Get(0, 0), 0.6, 1e-15);
    EXPECT_NEAR(d[0], 1.0, 1e-15);
    // Full normalisation would need a factor of 1e15. The row gets only 1e6, so a row of rounding
    // size is not blown up to unit length.
    EXPECT_DOUBLE_EQ(m.Get(1, 0), 1e-9);  // squared norm 1e-30: times 1e6
    EXPECT_DOUBLE_EQ(d[1], 1e6);
    EXPECT_DOUBLE_EQ(d[2], 2.0);
    EXPECT_DOUBLE_EQ(d[3], 4.0);
}

TEST(LinearConstraintsBlock, RowModeWithoutKindsMakesEqualitiesAndKeepsTheOtherRowsInOrder) {
    Vec a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    KrxFullMatrix m(5, 2, a.data());
    double b[5] = {10, 20, 30, 40, 50};
    const int rows[2] = {1, 3};
    KrxLinearConstraints block;
    // Extraction changes the system in place: rows 1 and 3 move into the block, and m and b close
    // up to three rows. Callers must use the reduced row count afterwards.
    block.ExtractRowsFromFull(m, b, 2, rows, nullptr);
    EXPECT_EQ(block.GetEqualityCount(), 2);
    EXPECT_EQ(block.GetInequalityCount(), 0);
    ASSERT_EQ(m.GetRowCount(), 3);
    EXPECT_EQ(m.Get(0, 0), 1.0);
    EXPECT_EQ(m.Get(1, 0), 5.0);
    EXPECT_EQ(m.Get(2, 1), 10.0);
    // Entries of b move together with their rows, so 30 and 50 now stand at positions 1 and 2
    // behind the unchanged 10.
    EXPECT_EQ(b[1], 30.0);
    EXPECT_EQ(b[2], 50.0);
    EXPECT_EQ(block.GetEqualityMatrix().Get(1, 1), 8.0);
    EXPECT_EQ(block.GetEqualityValues()[0], 20.0);
}

TEST(LinearConstraintsBlock, RowModeKindsGiveSignedInequalities) {
    Vec a = {1, 0, 0, 1, 1, 1};
    KrxFullMatrix m(3, 2, a.data());
    double b[3] = {1, 2, 3};
    const int rows[2] = {0, 2};
    // Only the sign of a kind matters here: -5 turns x0 <= 1 into -x0 >= -1, and 3 keeps x0 + x1
    // >= 3 as it stands.
    const int kinds[2] = {-5, 3};
    KrxLinearConstraints block;
    block.ExtractRowsFromFull(m, b, 2, rows, kinds);
    ASSERT_EQ(block.GetInequalityCount(), 2);
    EXPECT_EQ(block.GetInequalityMatrix().Get(0, 0), -1.0);
    EXPECT_EQ(block.GetInequalityBounds()[0], -1.0);
    EXPECT_EQ(block.GetInequalityMatrix().Get(1, 1), 1.0);
    EXPECT_EQ(block.GetInequalityBounds()[1], 3.0);
}

TEST(LinearConstraintsBlock, CopyTakesTheDefinitionButNotTheLastSolve) {
    Vec a = {1, 0, 0, 1, 1, 1};
    KrxFullMatrix m(3, 2, a.data());
    double b[3] = {1, 2, 3};
    const int rows[1] = {2};
    KrxLinearConstraints block;
    block.ExtractRowsFromFull(m, b, 1, rows, nullptr);
    // The remaining rows give x0 = 1 and x1 = 2, which also meets the extracted equality x0 + x1 =
    // 3. The solve succeeds and leaves flags behind for the copy test.
    ASSERT_TRUE(block.SolveFull(m, b));
    KrxLinearConstraints copy(block);
    EXPECT_EQ(copy.GetEqualityCount(), 1);
    EXPECT_EQ(copy.GetEqualityValues()[0], 3.0);
    EXPECT_EQ(copy.GetEqualityMatrix().Get(0, 1), 1.0);
    std::vector<unsigned char> flags;
    EXPECT_TRUE(block.GetActiveFlags(flags));
    // The copy was made after the solve, yet it reports no flags: a solve result belongs to the
    // object that ran it.
    EXPECT_FALSE(copy.GetActiveFlags(flags));
    // Self-assignment must not clear the definition before copying it.
    copy = copy;
    EXPECT_EQ(copy.GetEqualityCount(), 1);
}

// ---------------------------------------------------------------- solves

TEST(LinearConstraintsSolve, WithoutConstraintsItIsThePlainLeastSquaresSolution) {
    const int m = 7, n = 3;
    const Vec a = LinearConstraintsRandom(m * n, 11);
    const Vec b = LinearConstraintsRandom(m, 12);
    const Vec ref = LeastSquares(a, b, m, n);
    KrxFullMatrix am(m, n, a.data());
    // x enters as the right-hand side with m = 7 entries and returns the solution in its first n =
    // 3.
    Vec x(b);
    KrxLinearConstraints block;
    ASSERT_TRUE(block.SolveFull(am, x.data()));
    for (int j = 0; j < n; ++j) EXPECT_NEAR(x[j], ref[j], 1e-12);
}

TEST(LinearConstraintsSolve, EqualitiesHoldToRoundingAndTheGradientLiesInTheirRowSpace) {
    const int m = 9, n = 5;
    const Vec a = LinearConstraintsRandom(m * n, 21);
    const Vec b = LinearConstraintsRandom(m, 22);
    const Vec c = LinearConstraintsRandom(2 * n, 23);
    KrxFullMatrix cm(2, n, c.data());
    KrxLinearConstraints block;
    // SetFromBounds classifies the bounds with the current scale, so one is set before it. The
    // matrix norm replaces it before the solve, taken while am still holds its input entries.
    block.SetScale(1.0);
    ASSERT_TRUE(block.SetFromBounds(cm, Bounds({{0.5, 0.5}, {-0.25, -0.25}}), 0));
    KrxFullMatrix am(m, n, a.data());
    block.SetScale(am.ComputeNorm());
    Vec x(b);
    ASSERT_TRUE(block.SolveFull(am, x.data()));
    EXPECT_NEAR(Dot(c.data(), x.data(), n), 0.5, 1e-13);
    EXPECT_NEAR(Dot(c.data() + n, x.data(), n), -0.25, 1e-13);
    Vec lambda;
    const Vec g = LinearConstraintsGradient(a, b, x.data(), m, n);
    // Equality multipliers may have either sign, so only the distance of the gradient from the row
    // space is tested and lambda itself is ignored.
    EXPECT_LT(Multipliers({Vec(c.begin(), c.begin() + n), Vec(c.begin() + n, c.end())}, g, lambda),
              1e-12);
}

TEST(LinearConstraintsSolve, BoundsSatisfyTheKarushKuhnTuckerConditions) {
    // x_j >= lower_j for every variable, with lower bounds chosen so that
    // some of them cut the unconstrained solution.
    const int m = 12, n = 6;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const Vec a = LinearConstraintsRandom(m * n, 100 + seed);
        const Vec b = LinearConstraintsRandom(m, 200 + seed);
        const Vec free = LeastSquares(a, b, m, n);
        std::vector<std::pair<double, double>> pairs;
        Vec identity(static_cast<size_t>(n * n), 0.0);
        for (int j = 0; j < n; ++j) {
            identity[j * n + j] = 1.0;
            // Even variables get a bound 0.3 above their unconstrained value, which that solution
            // violates; odd ones get a bound 0.3 below. The variables are coupled, so the final
            // active set is read from the flags and not assumed from j.
            pairs.push_back({free[j] + (j % 2 == 0 ? 0.3 : -0.3), 1e20});
        }
        KrxFullMatrix cm(n, n, identity.data());
        KrxFullMatrix am(m, n, a.data());
        KrxLinearConstraints block;
        block.SetScale(am.ComputeNorm());
        ASSERT_TRUE(block.SetFromBounds(cm, Bounds(pairs), 0));
        Vec x(b);
        ASSERT_TRUE(block.SolveFull(am, x.data())) << seed;
        std::vector<unsigned char> flags;
        ASSERT_TRUE(block.GetActiveFlags(flags));
        // In bounds mode a constraint has two flags, the lower side at 2j and the upper side at 2j
        // + 1. There are no upper bounds here, so the second flag has to stay 0.
        ASSERT_EQ(static_cast<int>(flags.size()), 2 * n);
        std::vector<Vec> active;
        for (int j = 0; j < n; ++j) {
            EXPECT_GE(x[j], pairs[j].first - 1e-12);
            EXPECT_EQ(flags[2 * j + 1], 0);
            if (flags[2 * j]) {
                EXPECT_NEAR(x[j], pairs[j].first, 1e-12);
                // Only rows at their bound may carry a multiplier; an inactive bound contributes
                // nothing to the stationarity condition.
                active.push_back(Vec(identity.begin() + j * n, identity.begin() + (j + 1) * n));
            }
        }
        Vec lambda;
        const Vec g = LinearConstraintsGradient(a, b, x.data(), m, n);
        EXPECT_LT(Multipliers(active, g, lambda), 1e-11) << seed;
        // A negative multiplier would mean that moving off the bound into the feasible side lowers
        // the objective, so the point would not be optimal. The small margin allows for rounding.
        for (double l : lambda) EXPECT_GE(l, -1e-12) << seed;
    }
}

TEST(LinearConstraintsSolve, InactiveInequalityLeavesTheUnconstrainedSolution) {
    const int m = 6, n = 3;
    const Vec a = LinearConstraintsRandom(m * n, 31);
    const Vec b = LinearConstraintsRandom(m, 32);
    const Vec ref = LeastSquares(a, b, m, n);
    const double row[3] = {1.0, 1.0, 1.0};
    KrxFullMatrix cm(1, 3, row);
    KrxFullMatrix am(m, n, a.data());
    KrxLinearConstraints block;
    block.SetScale(am.ComputeNorm());
    // The bound lies 1.0 below the sum of the unconstrained solution, so that solution already
    // satisfies it and must come back unchanged.
    ASSERT_TRUE(block.SetFromBounds(cm, Bounds({{ref[0] + ref[1] + ref[2] - 1.0, 1e20}}), 0));
    Vec x(b);
    ASSERT_TRUE(block.SolveFull(am, x.data()));
    for (int j = 0; j < n; ++j) EXPECT_NEAR(x[j], ref[j], 1e-12);
    std::vector<unsigned char> flags;
    ASSERT_TRUE(block.GetActiveFlags(flags));
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
}

TEST(LinearConstraintsSolve, InconsistentInequalitiesFail) {
    // x0 >= 1 and x0 <= 0.
    const Vec a = LinearConstraintsRandom(4 * 2, 41);
    const Vec b = LinearConstraintsRandom(4, 42);
    const double rows[4] = {1, 0, 1, 0};
    KrxFullMatrix cm(2, 2, rows);
    KrxFullMatrix am(4, 2, a.data());
    KrxLinearConstraints block;
    block.SetScale(am.ComputeNorm());
    // Taken alone, both rows have a usable bound, so the definition is accepted. The contradiction
    // between them shows up only in the solve.
    ASSERT_TRUE(block.SetFromBounds(cm, Bounds({{1.0, 1e20}, {-1e20, 0.0}}), 0));
    Vec x(b);
    EXPECT_FALSE(block.SolveFull(am, x.data()));
    EXPECT_FALSE(block.GetLastSolveResult());
    std::vector<unsigned char> flags;
    // Flags describe a successful solve, so a failed one offers none.
    EXPECT_FALSE(block.GetActiveFlags(flags));
}

TEST(LinearConstraintsSolve, ContradictoryEqualitiesFail) {
    // Rows 0 and 1 of the system, x0 + x1 = 1 and x0 + x1 = 2, must hold.
    const Vec a = LinearConstraintsRandom(5 * 2, 43);
    const Vec b = LinearConstraintsRandom(5, 44);
    Vec ext = {1, 1, 1, 1};
    ext.insert(ext.end(), a.begin(), a.end());
    KrxFullMatrix em(7, 2, ext.data());
    double eb[7] = {1, 2, b[0], b[1], b[2], b[3], b[4]};
    const int rows[2] = {0, 1};
    KrxLinearConstraints block;
    // Extraction accepts the two contradicting rows without comparing them, and the solve has to
    // detect the conflict. Five rows remain in em and eb.
    block.ExtractRowsFromFull(em, eb, 2, rows, nullptr);
    block.SetScale(em.ComputeNorm());
    EXPECT_FALSE(block.SolveFull(em, eb));
}

TEST(LinearConstraintsSolve, FewerRowsThanColumnsWithACompatibleEquality) {
    // A x = b has many solutions; the equality picks one and both hold.
    const int m = 2, n = 4;
    const Vec a = LinearConstraintsRandom(m * n, 51);
    const Vec b = LinearConstraintsRandom(m, 52);
    const Vec c = LinearConstraintsRandom(n, 53);
    KrxFullMatrix cm(1, n, c.data());
    KrxFullMatrix am(m, n, a.data());
    KrxLinearConstraints block;
    block.SetScale(am.ComputeNorm());
    ASSERT_TRUE(block.SetFromBounds(cm, Bounds({{0.7, 0.7}}), 0));
    // The right-hand side has two entries but the solution has four, so the buffer is sized for n
    // and padded with zeros.
    Vec x(static_cast<size_t>(n), 0.0);
    std::copy(b.begin(), b.end(), x.begin());
    ASSERT_TRUE(block.SolveFull(am, x.data()));
    // Two rows and one equality leave one degree of freedom in four unknowns, so the conditions
    // are tested and not particular values of x.
    for (int i = 0; i < m; ++i) EXPECT_NEAR(Dot(a.data() + i * n, x.data(), n), b[i], 1e-12);
    EXPECT_NEAR(Dot(c.data(), x.data(), n), 0.7, 1e-12);
}

TEST(LinearConstraintsSolve, OneRowOneEqualityInTwoVariables) {
    // m = 1, N = 2, one equality: the free part is one component, as many as
    // equalities; both conditions still hold.
    const double a[2] = {1.0, 2.0};
    const double c[2] = {1.0, -1.0};
    KrxFullMatrix am(1, 2, a);
    KrxFullMatrix cm(1, 2, c);
    KrxLinearConstraints block;
    block.SetScale(am.ComputeNorm());
    ASSERT_TRUE(block.SetFromBounds(cm, Bounds({{0.5, 0.5}}), 0));
    // The second entry is padding for the two unknowns. The two conditions meet in a single point,
    // x1 = 3.5 / 3 and x0 = x1 + 0.5, about (1.667, 1.167).
    double x[2] = {4.0, 0.0};
    ASSERT_TRUE(block.SolveFull(am, x));
    EXPECT_NEAR(x[0] + 2.0 * x[1], 4.0, 1e-12);
    EXPECT_NEAR(x[0] - x[1], 0.5, 1e-12);
}

TEST(LinearConstraintsSolve, RankDeficientSystemRestoresTheColumnOrder) {
    // Columns 1 and 3 equal: rank 3 of 4; an equality on x1 - x3 decides the
    // split between them. KKT conditions and the equality must hold.
    const int m = 8, n = 4;
    Vec a = LinearConstraintsRandom(m * n, 61);
    // With equal columns the fit depends on x1 + x3 alone, and the equality on x1 - x3 settles the
    // rest. If the sum were 1.0, the split would be 0.65 and 0.35.
    for (int i = 0; i < m; ++i) a[i * n + 3] = a[i * n + 1];
    const Vec b = LinearConstraintsRandom(m, 62);
    const double c[4] = {0.0, 1.0, 0.0, -1.0};
    KrxFullMatrix cm(1, n, c);
    KrxFullMatrix am(m, n, a.data());
    KrxLinearConstraints block;
    block.SetScale(am.ComputeNorm());
    ASSERT_TRUE(block.SetFromBounds(cm, Bounds({{0.3, 0.3}}), 0));
    Vec x(b);
    ASSERT_TRUE(block.SolveFull(am, x.data()));
    EXPECT_NEAR(x[1] - x[3], 0.3, 1e-12);
    // The fit: the gradient lies in the span of the equality row.
    const Vec g = LinearConstraintsGradient(a, b, x.data(), m, n);
    Vec lambda;
    EXPECT_LT(Multipliers({Vec(c, c + 4)}, g, lambda), 1e-11);
    // And it equals the fit with x1 + x3 merged into one column.
    Vec merged(static_cast<size_t>(m * 3));
    for (int i = 0; i < m; ++i) {
        merged[i * 3] = a[i * n];
        merged[i * 3 + 1] = a[i * n + 1];
        merged[i * 3 + 2] = a[i * n + 2];
    }
    // The merged matrix has full column rank, so the normal equations apply again. Comparing
    // component by component would expose a solution left in a permuted column order.
    const Vec ref = LeastSquares(merged, b, m, 3);
    EXPECT_NEAR(x[0], ref[0], 1e-11);
    EXPECT_NEAR(x[1] + x[3], ref[1], 1e-11);
    EXPECT_NEAR(x[2], ref[2], 1e-11);
}

TEST(LinearConstraintsSolve, ActiveFlagsInBoundsModeGivePairsPerConstraint) {
    // Equality, lower bound far from active, two-sided row active above.
    const int m = 6, n = 3;
    const Vec a = LinearConstraintsRandom(m * n, 71);
    const Vec b = LinearConstraintsRandom(m, 72);
    const Vec ref = LeastSquares(a, b, m, n);
    const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    KrxFullMatrix cm(3, 3, rows);
    KrxFullMatrix am(m, n, a.data());
    KrxLinearConstraints block;
    block.SetScale(am.ComputeNorm());
    // The third row's upper bound lies 0.5 below the unconstrained x2, so it should bind, while
    // its lower bound is far away. The second row has a margin of 5, enough to stay inactive when
    // the equality shifts the solution.
    ASSERT_TRUE(block.SetFromBounds(
        cm, Bounds({{0.1, 0.1}, {ref[1] - 5.0, 1e20}, {ref[2] - 10.0, ref[2] - 0.5}}), 0));
    Vec x(b);
    ASSERT_TRUE(block.SolveFull(am, x.data()));
    EXPECT_NEAR(x[0], 0.1, 1e-13);
    EXPECT_NEAR(x[2], ref[2] - 0.5, 1e-12);
    std::vector<unsigned char> flags;
    ASSERT_TRUE(block.GetActiveFlags(flags));
    // The pairs read as follows: an equality reports its first flag, the slack lower bound
    // neither, and the row held from above its second flag.
    const unsigned char expected[6] = {1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(flags[i], expected[i]) << i;
}

TEST(LinearConstraintsSolve, RowModeSolveThroughAnyMatrixKindReportsFlagsPerConstraint) {
    // Rows 0 and 3 of the system become x0 >= 2 (kind 1) and an equality.
    const int m = 7, n = 3;
    Vec a = LinearConstraintsRandom(m * n, 81);
    // Row 0 is rewritten as x0 with right-hand side 2, so extracting it with kind 1 gives the
    // bound x0 >= 2.
    a[0] = 1.0;
    a[1] = 0.0;
    a[2] = 0.0;
    Vec b = LinearConstraintsRandom(m, 82);
    b[0] = 2.0;
    KrxFullMatrix full(m, n, a.data());
    const int rows[2] = {0, 3};
    const int kinds[2] = {1, 0};
    KrxLinearConstraints block;
    block.ExtractRowsFromFull(full, b.data(), 2, rows, kinds);
    block.SetScale(full.ComputeNorm());
    Vec x(b);
    // The start value 9 is neither 0 nor 1, so a flag the solve fails to write would be noticed.
    unsigned char flags[2] = {9, 9};
    // SolveBanded also takes a dense matrix. After row extraction it writes one flag per
    // constraint, in contrast to the pairs of bounds mode.
    ASSERT_TRUE(block.SolveBanded(full, x.data(), flags));
    EXPECT_GE(x[0], 2.0 - 1e-12);
    // Extraction has moved the entries of b, so the right-hand side of row 3 is generated again
    // from its seed. The overwritten b[0] does not affect that entry.
    EXPECT_NEAR(Dot(a.data() + 3 * n, x.data(), n), LinearConstraintsRandom(m, 82)[3], 1e-12);
    EXPECT_EQ(flags[1], 1);
    // The random data decides whether the bound on x0 binds, so both outcomes are accepted as long
    // as the flag was written.
    EXPECT_TRUE(flags[0] == 0 || flags[0] == 1);
    if (flags[0] == 0) {
        EXPECT_GT(x[0], 2.0 - 1e-12);
    }
}

TEST(LeastDistanceSolver, NearestPointOfAHalfPlaneAndFreeComponents) {
    // min |z| with z0 + z1 >= 2: (1, 1), the row active.
    KrxLeastDistanceSolver solver;
    const double g[2] = {1.0, 1.0};
    const double d[1] = {2.0};
    // The absence of equalities is expressed by a matrix with zero rows that still has the right
    // column count; its values pointer can then be null.
    KrxFullMatrix e(0, 2);
    KrxFullMatrix gm(1, 2, g);
    double z[2];
    // The result is the number of active inequalities, here the single row. The nearest point is
    // the multiple of (1, 1) whose components add up to 2.
    ASSERT_EQ(solver.Solve(e, nullptr, gm, d, 0, 0, z, false), 1);
    EXPECT_NEAR(z[0], 1.0, 1e-14);
    EXPECT_NEAR(z[1], 1.0, 1e-14);
    // With z0 free the norm of z1 alone is minimised: z1 = 0, z0 >= 2.
    ASSERT_GE(solver.Solve(e, nullptr, gm, d, 0, 1, z, false), 0);
    // Only z1 is determined in this case. z0 has no cost and may be any value that meets the row,
    // so it is tested as an inequality.
    EXPECT_NEAR(z[1], 0.0, 1e-14);
    EXPECT_GE(z[0] + z[1], 2.0 - 1e-14);
}

TEST(LeastDistanceSolver, TwoSidedRowReportsItsActiveSide) {
    // -3 <= z0 - z1 <= -1 and z0 >= 0.5: the upper side is active.
    KrxLeastDistanceSolver solver;
    const double g[4] = {1.0, 0.0, 1.0, -1.0};
    // The lower bounds of both rows come first and the upper bound of the two-sided row follows,
    // the same order the constraint block uses. Two-sided rows have to be the last ones in the
    // matrix.
    const double d[3] = {0.5, -3.0, -1.0};
    KrxFullMatrix e(0, 2);
    KrxFullMatrix gm(2, 2, g);
    double z[2];
    // Both rows bind, hence the result 2: z0 = 0.5 and z1 = 1.5. With the second row alone the
    // nearest point would be (-0.5, 0.5), which violates z0 >= 0.5.
    ASSERT_EQ(solver.Solve(e, nullptr, gm, d, 1, 0, z, false), 2);
    EXPECT_NEAR(z[0] - z[1], -1.0, 1e-14);
    EXPECT_NEAR(z[0], 0.5, 1e-14);
    // The index counts two-sided rows only, so 0 refers to matrix row 1.
    EXPECT_TRUE(solver.IsUpperSideActive(0));
    unsigned char flags[2];
    EXPECT_EQ(solver.GetActiveFlags(flags), 2);
}

TEST(LinearConstraintsBlock, BandRowsAreExpandedAndTheOthersMoveUp) {
    // 5 x 4 band of width 2.
    KrxBandedMatrix band;
    band.ResizeBand(5, 4, 2, false);
    const int starts[5] = {0, 1, 1, 2, 2};
    for (int r = 0; r < 5; ++r) {
        band.SetRowStart(r, starts[r]);
        // The values encode row and position, so a misplaced row is easy to recognise: row 3 holds
        // 31 and 32.
        band.GetRowData(r)[0] = 10.0 * r + 1.0;
        band.GetRowData(r)[1] = 10.0 * r + 2.0;
    }
    // Extraction moves the rows of the band, so a dense snapshot is taken first as the reference.
    KrxFullMatrix before(5, 4);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) before.Set(r, c, band.Get(r, c));
    double b[5] = {1, 2, 3, 4, 5};
    const int rows[2] = {1, 3};
    const int kinds[2] = {0, -1};
    KrxLinearConstraints block;
    block.ExtractRowsFromBanded(band, b, 2, rows, kinds);
    ASSERT_EQ(block.GetEqualityCount(), 1);
    ASSERT_EQ(block.GetInequalityCount(), 1);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(block.GetEqualityMatrix().Get(0, c), before.Get(1, c));
        // Kind -1 negates the row and its right-hand side, so 4 is stored as the lower bound -4.
        EXPECT_EQ(block.GetInequalityMatrix().Get(0, c), -before.Get(3, c));
    }
    EXPECT_EQ(block.GetEqualityValues()[0], 2.0);
    EXPECT_EQ(block.GetInequalityBounds()[0], -4.0);
    ASSERT_EQ(band.GetRowCount(), 3);
    EXPECT_EQ(band.GetColumnCount(), 4);
    const int kept[3] = {0, 2, 4};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(b[r], kept[r] + 1.0);
        // A row's start column has to move with its data. Old row 4 starts at column 2 and lands
        // at index 2, where the previous row started at column 1.
        for (int c = 0; c < 4; ++c) EXPECT_EQ(band.Get(r, c), before.Get(kept[r], c));
    }
}

TEST(LinearConstraintsSolve, BandMatrixSolveAgreesWithTheDenseSolveOfItsEntries) {
    const int m = 9, n = 5, w = 3;
    KrxBandedMatrix band;
    band.ResizeBand(m, n, w, false);
    const Vec v = LinearConstraintsRandom(m * w, 91);
    for (int r = 0; r < m; ++r) {
        // Pairs of rows advance by one column, and the limit n - w = 2 keeps the window of three
        // inside the five columns.
        band.SetRowStart(r, std::min(r / 2, n - w));
        for (int p = 0; p < w; ++p) band.GetRowData(r)[p] = v[r * w + p];
    }
    // The dense copy is made before the solve, which may overwrite the band.
    Vec dense(static_cast<size_t>(m * n));
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < n; ++c) dense[r * n + c] = band.Get(r, c);
    const Vec b = LinearConstraintsRandom(m, 92);
    const double rows[5] = {1, 1, 1, 1, 1};
    KrxFullMatrix cm(1, n, rows);
    // Sum of the variables held at 1, x2 <= ... via a second bound row.
    KrxLinearConstraints onBand, onDense;
    // Both blocks get the same scale, taken from the band, so they classify the bounds with the
    // same tolerances and differ only in the matrix they solve.
    onBand.SetScale(band.ComputeNorm());
    onDense.SetScale(band.ComputeNorm());
    ASSERT_TRUE(onBand.SetFromBounds(cm, Bounds({{1.0, 1.0}}), 0));
    ASSERT_TRUE(onDense.SetFromBounds(cm, Bounds({{1.0, 1.0}}), 0));
    Vec x1(b), x2(b);
    unsigned char flags[2];
    ASSERT_TRUE(onBand.SolveBanded(band, x1.data(), flags));
    KrxFullMatrix dm(m, n, dense.data());
    ASSERT_TRUE(onDense.SolveFull(dm, x2.data()));
    for (int j = 0; j < n; ++j) EXPECT_NEAR(x1[j], x2[j], 1e-13);
    // The constraint is an equality from bounds, so its first flag is set and its second stays 0.
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
}

TEST(LinearConstraintsSolve, LongBandSolvesInLinearTimeAndMeetsTheOptimalityConditions) {
    // 20,000 unknowns, two rows per unknown in a band of 4; the sum of all
    // unknowns is held at 1 and x0 >= 5 is active. A dense copy would need
    // gigabytes; the band's own factorisation finishes at once. Optimality:
    // the gradient A^T (A x - b) equals lambda * (1, ..., 1) + mu * e0 with
    // mu >= 0 for the lower bound (the gradient points out of the feasible
    // side of an active lower bound: mu = g0 - lambda >= 0 after the sign
    // convention g = A^T r with r = A x - b, i.e. -g is a descent direction).
    const int n = 20000, w = 4, m = 2 * n;
    KrxBandedMatrix band;
    band.ResizeBand(m, n, w, false);
    const Vec v = LinearConstraintsRandom(m * w, 131);
    for (int r = 0; r < m; ++r) {
        band.SetRowStart(r, std::min(r / 2, n - w));
        // Adding 3 moves the first entry of a row to the range [2, 4), while the others stay
        // within [-1, 1), so neighbouring columns are clearly distinct.
        for (int p = 0; p < w; ++p) band.GetRowData(r)[p] = v[r * w + p] + (p == 0 ? 3.0 : 0.0);
    }
    // The optimality check needs the input matrix after the solve has worked on the band, so a
    // copy is kept.
    KrxBandedMatrix original(band);
    const Vec b = LinearConstraintsRandom(m, 132);
    KrxFullMatrix c(2, n);
    c.SetZero();  // the constructor leaves the values uninitialised
    for (int j = 0; j < n; ++j) c.Set(0, j, 1.0);
    c.Set(1, 0, 1.0);
    KrxLinearConstraints block;
    block.SetScale(band.ComputeNorm());
    // Row 0 fixes the sum by equal bounds. Row 1 bounds x0 from below, with 1e300 standing for an
    // absent upper side.
    ASSERT_TRUE(block.SetFromBounds(c, Bounds({{1.0, 1.0}, {5.0, 1e300}}), 0));
    Vec x(b);
    unsigned char flags[4] = {9, 9, 9, 9};
    ASSERT_TRUE(block.SolveBanded(band, x.data(), flags));
    // The buffer came in with m = 40,000 right-hand side entries; the solution occupies the first
    // 20,000.
    x.resize(static_cast<size_t>(n));
    double sum = 0.0;
    for (double xi : x) sum += xi;
    EXPECT_NEAR(sum, 1.0, 1e-9);
    EXPECT_NEAR(x[0], 5.0, 1e-9);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[2], 1);
    Vec r(static_cast<size_t>(m));
    original.Multiply(x.data(), r.data());
    for (int i = 0; i < m; ++i) r[i] -= b[i];
    Vec g(static_cast<size_t>(n));
    original.MultiplyTransposed(r.data(), g.data());
    // The bound on x0 does not touch the last unknown, so this gradient component is the equality
    // multiplier itself.
    const double lambda = g[n - 1];
    double gmax = 0.0;
    for (double gi : g) gmax = std::max(gmax, std::fabs(gi));
    // Index 0 is left out because its gradient also contains mu. The tolerance grows with the
    // largest component, and ASSERT stops at the first mismatch instead of reporting thousands.
    for (int j = 1; j < n; ++j) ASSERT_NEAR(g[j], lambda, 1e-8 * (1.0 + gmax)) << j;
    // Minimising |Ax - b|^2 / 2 with x0 >= 5 active: g0 - lambda = mu with
    // mu >= 0 (a larger x0 would not lower the objective).
    EXPECT_GE(g[0] - lambda, -1e-8 * (1.0 + gmax));
}

TEST(LinearConstraintsSolve, ClosedBandWithARightOverhangAgreesWithTheDenseSolve) {
    // The band's factor numbers its unknowns from the overhang on; the rows
    // and the solution stay in the caller's column order.
    const int m = 20, n = 10, w = 4;
    KrxBandedMatrix band;
    band.ResizeBand(m, n, w, false);
    // The window of a row starting at -1 reaches over the left edge. One starting at 8 with width
    // 4 covers columns 8 to 11 and passes the right edge of ten columns by two, the overhang
    // expected below.
    const std::vector<int> starts = BandedTest::SpreadStarts(m, -1, 8);
    const Vec v = LinearConstraintsRandom(m * w, 141);
    for (int r = 0; r < m; ++r) {
        band.SetRowStart(r, starts[r]);
        for (int p = 0; p < w; ++p) band.GetRowData(r)[p] = v[r * w + p] + (p == 1 ? 2.0 : 0.0);
    }
    ASSERT_TRUE(band.SetCyclic(true));
    ASSERT_EQ(band.GetRightOverhang(), 2);
    // The dense copy is read after SetCyclic, so it describes the closed band in the caller's
    // column order.
    Vec dense(static_cast<size_t>(m * n));
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < n; ++c) dense[r * n + c] = band.Get(r, c);
    const Vec b = LinearConstraintsRandom(m, 142);
    KrxFullMatrix cm(2, n);
    cm.SetZero();
    // The equality joins the first and last unknown, the place where the band closes. A solution
    // returned in the factor's own numbering would break it.
    cm.Set(0, 0, 1.0);
    cm.Set(0, n - 1, 1.0);
    cm.Set(1, 5, 1.0);
    // The second constraint has only an upper side, x5 <= -0.25.
    const auto bounds = Bounds({{1.0, 1.0}, {-1e300, -0.25}});
    KrxLinearConstraints onBand, onDense;
    onBand.SetScale(band.ComputeNorm());
    onDense.SetScale(band.ComputeNorm());
    ASSERT_TRUE(onBand.SetFromBounds(cm, bounds, 0));
    ASSERT_TRUE(onDense.SetFromBounds(cm, bounds, 0));
    Vec x1(b), x2(b);
    // The flags are optional; null skips them.
    ASSERT_TRUE(onBand.SolveBanded(band, x1.data(), nullptr));
    KrxFullMatrix dm(m, n, dense.data());
    ASSERT_TRUE(onDense.SolveFull(dm, x2.data()));
    for (int j = 0; j < n; ++j) EXPECT_NEAR(x1[j], x2[j], 1e-12) << j;
    EXPECT_NEAR(x1[0] + x1[n - 1], 1.0, 1e-12);
    EXPECT_LE(x1[5], -0.25 + 1e-12);
}

TEST(LinearConstraintsSolve, MixedRowsOnTallAndWideSystemsSatisfyTheOptimalityConditions) {
    // Random general rows: two equalities, lower and upper bounds and
    // two-sided rows, all through a point x0 that satisfies them, so the
    // problem is feasible; tall (m > N) and wide (m < N) systems.
    struct Shape {
        int m, n;
    } shapes[] = {{10, 6}, {3, 6}, {6, 6}};
    for (const Shape& shape : shapes) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            const int m = shape.m, n = shape.n, k = 9;
            const Vec a = LinearConstraintsRandom(m * n, 300 + seed);
            const Vec b = LinearConstraintsRandom(m, 400 + seed);
            const Vec c = LinearConstraintsRandom(k * n, 500 + seed);
            const Vec x0 = LinearConstraintsRandom(n, 600 + seed);
            const Vec slack = LinearConstraintsRandom(k, 700 + seed);
            std::vector<std::pair<double, double>> pairs;
            for (int i = 0; i < k; ++i) {
                const double v = Dot(c.data() + i * n, x0.data(), n);
                // The slack lies between 0 and 0.2, so x0 satisfies the constraints while staying
                // close to their bounds, and some are likely to bind.
                const double s = 0.2 * std::fabs(slack[i]);
                // Rows 0 and 1 are equalities, 2 to 4 have a lower bound, 5 and 6 an upper bound,
                // and 7 and 8 have both.
                if (i < 2) pairs.push_back({v, v});
                else if (i < 5) pairs.push_back({v - s, 1e20});
                else if (i < 7) pairs.push_back({-1e20, v + s});
                else pairs.push_back({v - s, v + s});
            }
            KrxFullMatrix cm(k, n, c.data());
            KrxFullMatrix am(m, n, a.data());
            KrxLinearConstraints block;
            block.SetScale(am.ComputeNorm());
            ASSERT_TRUE(block.SetFromBounds(cm, Bounds(pairs), 0));
            // For the 3 x 6 shape the solution is longer than the right-hand side, so the buffer
            // takes the larger dimension.
            Vec x(static_cast<size_t>(std::max(m, n)), 0.0);
            std::copy(b.begin(), b.end(), x.begin());
            ASSERT_TRUE(block.SolveFull(am, x.data())) << m << " " << seed;
            std::vector<unsigned char> flags;
            ASSERT_TRUE(block.GetActiveFlags(flags));
            // Feasibility, and multipliers of the right sign on the active rows
            // (equalities free, lower sides >= 0, upper sides <= 0).
            std::vector<Vec> active;
            std::vector<int> sign;
            for (int i = 0; i < k; ++i) {
                const double v = Dot(c.data() + i * n, x.data(), n);
                EXPECT_GE(v, pairs[i].first - 1e-10) << seed << " row " << i;
                EXPECT_LE(v, pairs[i].second + 1e-10) << seed << " row " << i;
                const Vec row(c.begin() + i * n, c.begin() + (i + 1) * n);
                if (i < 2) {
                    active.push_back(row);
                    // Sign 0 marks an equality, whose multiplier is not restricted. The lists
                    // active and sign grow together, so index i means the same row in both.
                    sign.push_back(0);
                } else if (flags[2 * i] || flags[2 * i + 1]) {
                    // The two bounds of a row lie 2s apart, so a solution cannot rest on both
                    // sides at once.
                    EXPECT_FALSE(flags[2 * i] && flags[2 * i + 1]);
                    // The flag tells which side holds the row, and the value must then agree with
                    // that bound and not merely lie within the limits.
                    const double bound = flags[2 * i] ? pairs[i].first : pairs[i].second;
                    EXPECT_NEAR(v, bound, 1e-10) << seed << " row " << i;
                    active.push_back(row);
                    sign.push_back(flags[2 * i] ? 1 : -1);
                }
            }
            Vec lambda;
            const Vec g = LinearConstraintsGradient(a, b, x.data(), m, n);
            // Stationarity is tested first because the signs below mean something only if these
            // multipliers reproduce the gradient.
            EXPECT_LT(Multipliers(active, g, lambda), 1e-9) << m << " " << seed;
            for (size_t i = 0; i < lambda.size(); ++i) {
                if (sign[i] > 0) {
                    EXPECT_GE(lambda[i], -1e-9) << seed;
                } else if (sign[i] < 0) {
                    // A row held at its upper bound keeps its original sign here, unlike in the
                    // block, where it is negated. Its multiplier is therefore negative or zero.
                    EXPECT_LE(lambda[i], 1e-9) << seed;
                }
            }
        }
    }
}

TEST(LinearConstraintsSolve, RefusedBoundsLeaveABlockThatRefusesToSolveUntilRefilled) {
    const int m = 5, n = 2;
    const Vec a = LinearConstraintsRandom(m * n, 801);
    const Vec b = LinearConstraintsRandom(m, 802);
    const double rows[4] = {1, 0, 0, 1};
    KrxFullMatrix cm(2, 2, rows);
    KrxLinearConstraints block;
    ASSERT_TRUE(block.SetFromBounds(cm, Bounds({{0.5, 0.5}, {0.0, 1e20}}), 0));
    // The second row has neither bound.
    EXPECT_FALSE(block.SetFromBounds(cm, Bounds({{0.5, 0.5}, {-1e20, 1e20}}), 0));
    // The refusal also invalidates the earlier, valid definition, so a solve cannot quietly run
    // with old constraints.
    EXPECT_FALSE(block.IsDefinitionValid());
    KrxFullMatrix am(m, n, a.data());
    Vec x(b);
    EXPECT_FALSE(block.SolveFull(am, x.data()));
    std::vector<unsigned char> flags;
    EXPECT_FALSE(block.GetActiveFlags(flags));
    KrxLinearConstraints copy(block);
    // The invalid mark is part of the definition and travels with a copy.
    EXPECT_FALSE(copy.IsDefinitionValid());
    ASSERT_TRUE(block.SetFromBounds(cm, Bounds({{0.5, 0.5}, {0.0, 1e20}}), 0));
    // Refilling makes the block usable again. The solve gets a new matrix and right-hand side, so
    // nothing depends on what the refused call did to am and x.
    KrxFullMatrix am2(m, n, a.data());
    Vec x2(b);
    EXPECT_TRUE(block.SolveFull(am2, x2.data()));
    EXPECT_NEAR(x2[0], 0.5, 1e-14);
}

TEST(LeastDistanceSolver, EqualityRowWithoutCoefficients) {
    // 0 . z = 0 is met by every point; 0 . z = 1 by none.
    KrxLeastDistanceSolver solver;
    const double e[4] = {0.0, 0.0, 1.0, 1.0};
    KrxFullMatrix em(2, 2, e);
    KrxFullMatrix gm(0, 2);
    double z[2];
    // The first row reads 0 = 0 and drops out. The second, z0 + z1 = 2, has (1, 1) as its nearest
    // point to the origin.
    const double met[2] = {0.0, 2.0};
    ASSERT_GE(solver.Solve(em, met, gm, nullptr, 0, 0, z, false), 0);
    EXPECT_NEAR(z[0], 1.0, 1e-14);
    EXPECT_NEAR(z[1], 1.0, 1e-14);
    const double contradicted[2] = {1.0, 2.0};
    // An unsatisfiable system returns -1, which stays distinct from 0, the count when no
    // inequality is active.
    EXPECT_EQ(solver.Solve(em, contradicted, gm, nullptr, 0, 0, z, false), -1);
}
