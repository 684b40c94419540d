#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/linalg/tests/SparseTestSupport.h"

namespace {

// The scaling the solves use: weighted column norms raised to one hundredth
// of their mean.
SparseTest::Values SparseLsqrScalingOf(const SparseTest::Values& a, int rows, int columns, const SparseTest::Values& weights,
                 const std::vector<int>& active = {}) {
    SparseTest::Values d = SparseTest::WeightedColumnNorms(a, rows, columns, weights);
    double sum = 0.0;
    int n = 0;
    for (int j = 0; j < columns; ++j) {
        if (active.empty() || active[j]) {
            sum += d[j];
            ++n;
        }
    }
    const double floor = 0.01 * sum / n;
    for (double& x : d) {
        x = std::max(x, floor);
    }
    return d;
}

bool AllFinite(const double* x, int n) {
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(SparseLsqr, SolveAgreesWithTheDenseLeastSquares) {
    const struct {
        int rows, columns;
        double density;
    } shapes[] = {{20, 8, 0.3}, {40, 15, 0.2}, {12, 12, 0.4}, {60, 30, 0.1}};
    unsigned seed = 100;
    for (const auto& shape : shapes) {
        const int m = shape.rows, n = shape.columns;
        SCOPED_TRACE(::testing::Message() << m << "x" << n);
        const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, shape.density, seed++);
        const SparseTest::Values b = SparseTest::RandomVector(m, seed++);
        KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
        SparseTest::Values x(n, 5.0);
        const int code = s.Solve(b.data(), x.data());
        EXPECT_TRUE(code == 1 || code == 2) << code;
        const SparseTest::Values expected = SparseTest::DenseLeastSquares(a, m, n, b);
        EXPECT_LT(SparseTest::MaxDifference(x.data(), expected.data(), n), 1e-6);

        // In place, with room for max(rows, columns) values.
        SparseTest::Values bx(std::max(m, n), 0.0);
        std::copy(b.begin(), b.end(), bx.begin());
        EXPECT_EQ(s.SolveInPlace(bx.data()), code);
        EXPECT_LT(SparseTest::MaxDifference(bx.data(), x.data(), n), 1e-12);

        // The solve is closed afterwards: the products are the plain ones.
        EXPECT_FALSE(s.IsSolveOpen());
        EXPECT_FALSE(s.IsColumnScaling());
        SparseTest::Values y(m), yd(m);
        s.Multiply(x.data(), y.data());
        KrxFullMatrix f(m, n, a.data());
        f.Multiply(x.data(), yd.data());
        EXPECT_LT(SparseTest::MaxDifference(y.data(), yd.data(), m), 1e-12);
    }
}

// Weights, damping and column scaling: the solve minimises
// |W (b - A x)|^2 + damping^2 |D (x - x0)|^2 with D the column scaling (or the
// identity), x0 the start (or 0 without it).
TEST(SparseLsqr, WeightsDampingAndScaling) {
    const int m = 30, n = 10;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.3, 7);
    const SparseTest::Values b = SparseTest::RandomVector(m, 8);
    SparseTest::Values weights = SparseTest::RandomVector(m, 9);
    for (double& w : weights) {
        w = 0.5 + std::fabs(w);
    }
    const SparseTest::Values start = SparseTest::RandomVector(n, 10);
    const struct {
        const char* name;
        bool weighted;
        double damping;
        bool scale;
        bool useStart;
    } cases[] = {
        {"plain", false, 0.0, false, false},
        {"weighted", true, 0.0, false, false},
        {"damped", false, 0.3, false, false},
        {"damped scaled", false, 0.3, true, false},
        {"weighted damped scaled from start", true, 0.2, true, true},
        {"damped from start", false, 0.5, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
        SparseTest::Values x = start;
        const SparseTest::Values w = c.weighted ? weights : SparseTest::Values{};
        const int code = s.SolveLeastSquares(b.data(), x.data(), c.useStart,
                                             c.weighted ? weights.data() : nullptr, c.damping,
                                             c.scale, 1e-12, 1e12, 10 * n);
        EXPECT_TRUE(code == 1 || code == 2) << code;
        const SparseTest::Values scale = c.scale ? SparseLsqrScalingOf(a, m, n, w) : SparseTest::Values{};
        const SparseTest::Values expected = SparseTest::DenseLeastSquares(
            a, m, n, b, w, c.damping, scale, c.useStart ? start : SparseTest::Values{});
        EXPECT_LT(SparseTest::MaxDifference(x.data(), expected.data(), n), 1e-8);
    }
}

TEST(SparseLsqr, EarlyAnswers) {
    const int m = 8, n = 4;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.5, 17);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
    // A zero right-hand side answers 1 at once with x = 0.
    SparseTest::Values zero(m, 0.0), x(n, 3.0);
    EXPECT_EQ(s.Solve(zero.data(), x.data()), 1);
    EXPECT_EQ(x, SparseTest::Values(n, 0.0));
    // A start whose residual is zero answers 1 and keeps the start.
    const SparseTest::Values start = SparseTest::RandomVector(n, 18);
    SparseTest::Values rhs(m, 0.0);
    KrxFullMatrix f(m, n, a.data());
    f.Multiply(start.data(), rhs.data());
    SparseTest::Values y = start;
    EXPECT_EQ(s.SolveLeastSquares(rhs.data(), y.data(), true, nullptr, 0.0, false, 1e-8, 1e8, -1),
              1);
    EXPECT_EQ(y, start);
    // An iteration limit of 0 answers 4 after the start, x unchanged.
    SparseTest::Values r = SparseTest::RandomVector(m, 19);
    SparseTest::Values z = start;
    EXPECT_EQ(s.SolveLeastSquares(r.data(), z.data(), true, nullptr, 0.0, false, 1e-8, 1e8, 0), 4);
    EXPECT_EQ(z, start);
    // A small iteration limit answers 4.
    EXPECT_EQ(s.SolveLeastSquares(r.data(), z.data(), false, nullptr, 0.0, true, 1e-14, 1e12, 1),
              4);
}

TEST(SparseLsqr, ConditionLimitAnswersThree) {
    // Two nearly equal columns.
    const int m = 6, n = 2;
    SparseTest::Values a(m * n);
    for (int i = 0; i < m; ++i) {
        a[i * n] = 1.0 + i;
        a[i * n + 1] = 1.0 + i + 1e-7 * (i % 2);
    }
    KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
    const SparseTest::Values b = SparseTest::RandomVector(m, 4);
    SparseTest::Values x(n, 0.0);
    EXPECT_EQ(s.SolveLeastSquares(b.data(), x.data(), false, nullptr, 0.0, false, 1e-14, 10.0, 50),
              3);
    EXPECT_TRUE(AllFinite(x.data(), n));
}

// An exact breakdown of the bidiagonalisation must end the solve cleanly.
TEST(SparseLsqr, ExactBreakdownGivesNoNaN) {
    // A = I: u becomes exactly zero after the first step (beta = 0).
    KrxSparseMatrix identity(3, 3, 0);
    for (int i = 0; i < 3; ++i) {
        identity.Set(i, i, 1.0);
    }
    const double b[3] = {1.0, -2.0, 0.5};
    double x[3] = {0.0, 0.0, 0.0};
    const int code =
        identity.SolveLeastSquares(b, x, false, nullptr, 0.0, false, 1e-8, 1e8, 10);
    EXPECT_EQ(code, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(x[i], b[i], 1e-14);
    }
    // A^T b = 0 (alpha = 0): the start is already the least-squares solution.
    KrxSparseMatrix column(2, 1, 0);
    column.Set(0, 0, 1.0);
    const double orthogonal[2] = {0.0, 1.0};
    double y[1] = {0.0};
    EXPECT_EQ(column.SolveLeastSquares(orthogonal, y, false, nullptr, 0.0, true, 1e-8, 1e8, 10),
              2);
    EXPECT_EQ(y[0], 0.0);
    // Damped, with a residual that the damping keeps from reaching zero.
    double z[3] = {0.0, 0.0, 0.0};
    identity.SolveLeastSquares(b, z, false, nullptr, 1.0, false, 1e-10, 1e8, 10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(z[i], b[i] / 2.0, 1e-12);
    }
}

TEST(SparseLsqr, SelectionWithoutActiveVariables) {
    const int m = 6, n = 4;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.5, 23);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
    const SparseTest::Values b = SparseTest::RandomVector(m, 24);
    std::vector<int> flags(n, 0);
    SparseTest::Values x = SparseTest::RandomVector(n, 25);
    const SparseTest::Values start = x;
    EXPECT_EQ(s.SolveSelected(b.data(), flags.data(), x.data(), nullptr, 0.0, true, 1e-8, 1e8, -1),
              0);
    EXPECT_EQ(x, start);
    EXPECT_EQ(flags, std::vector<int>(n, 0));
    EXPECT_FALSE(s.IsSolveOpen());
}

// All variables selected: the whole-system solve from the start, damping
// about the start in scaled variables; the flags become 1 .. columns.
TEST(SparseLsqr, SelectionOfAllVariables) {
    const int m = 25, n = 8;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.3, 41);
    const SparseTest::Values b = SparseTest::RandomVector(m, 42);
    const SparseTest::Values start = SparseTest::RandomVector(n, 43);
    for (double damping : {0.0, 0.4}) {
        for (bool scale : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "damping " << damping << " scale " << scale);
            KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
            std::vector<int> flags(n, 7);
            SparseTest::Values x = start;
            const int code = s.SolveSelected(b.data(), flags.data(), x.data(), nullptr, damping,
                                             scale, 1e-12, 1e12, 10 * n);
            EXPECT_TRUE(code == 1 || code == 2) << code;
            for (int j = 0; j < n; ++j) {
                EXPECT_EQ(flags[j], j + 1);
            }
            const SparseTest::Values expected = SparseTest::DenseLeastSquares(
                a, m, n, b, {}, damping, scale ? SparseLsqrScalingOf(a, m, n, {}) : SparseTest::Values{}, start);
            EXPECT_LT(SparseTest::MaxDifference(x.data(), expected.data(), n), 1e-8);
            EXPECT_FALSE(s.IsSolveOpen());
        }
    }
}

// A proper subset: the free variables get the least-squares correction of the
// residual at the start, the others keep their values; rows without an entry
// in a free column take no part.
TEST(SparseLsqr, SelectionOfASubset) {
    const int m = 12, n = 6;
    SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.35, 61);
    // Rows 0 and 1 only touch column 1, which stays fixed.
    for (int j = 0; j < n; ++j) {
        a[0 * n + j] = j == 1 ? 2.0 : 0.0;
        a[1 * n + j] = j == 1 ? -1.0 : 0.0;
    }
    const std::vector<int> free = {1, 0, 1, 1, 0, 1};
    const SparseTest::Values b = SparseTest::RandomVector(m, 62);
    SparseTest::Values weights = SparseTest::RandomVector(m, 63);
    for (double& w : weights) {
        w = 0.5 + std::fabs(w);
    }
    const SparseTest::Values start = SparseTest::RandomVector(n, 64);
    // Columns of the subset and the residual at the start.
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
            sub[i * k + q] = a[i * n + columns[q]];
        }
        for (int j = 0; j < n; ++j) {
            residual[i] -= a[i * n + j] * start[j];
        }
    }
    const struct {
        const char* name;
        bool weighted;
        double damping;
        bool scale;
    } cases[] = {{"plain", false, 0.0, false},
                 {"weighted scaled", true, 0.0, true},
                 {"damped scaled", false, 0.3, true},
                 {"weighted damped", true, 0.2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
        std::vector<int> flags = free;
        SparseTest::Values x = start;
        const SparseTest::Values w = c.weighted ? weights : SparseTest::Values{};
        const int code = s.SolveSelected(b.data(), flags.data(), x.data(),
                                         c.weighted ? weights.data() : nullptr, c.damping,
                                         c.scale, 1e-12, 1e12, 10 * n);
        EXPECT_TRUE(code == 1 || code == 2) << code;
        const std::vector<int> compact = {1, 0, 2, 3, 0, 4};
        EXPECT_EQ(flags, compact);
        const SparseTest::Values scale = c.scale ? SparseLsqrScalingOf(sub, m, k, w) : SparseTest::Values{};
        const SparseTest::Values delta =
            SparseTest::DenseLeastSquares(sub, m, k, residual, w, c.damping, scale);
        for (int j = 0; j < n; ++j) {
            if (!free[j]) {
                EXPECT_EQ(x[j], start[j]);
            }
        }
        for (int q = 0; q < k; ++q) {
            EXPECT_NEAR(x[columns[q]], start[columns[q]] + delta[q], 1e-8);
        }
        // The selection used can be restored: two rows took no part.
        s.RestoreSelection();
        EXPECT_TRUE(s.IsSolveOpen());
        EXPECT_EQ(s.GetActiveColumnCount(), k);
        EXPECT_EQ(s.GetActiveRowCount(), m - 2);
        EXPECT_EQ(s.IsRowActive(0), 0);
        EXPECT_EQ(s.IsRowActive(1), 0);
        EXPECT_EQ(s.IsRowActive(2), 1);
        EXPECT_EQ(s.ClearSelection(), 0);
        EXPECT_FALSE(s.IsSolveOpen());
        EXPECT_EQ(s.IsRowActive(0), 1);
    }
}

// When every row touches a selected column the row selection stays off.
TEST(SparseLsqr, RowSelectionStaysOffWhenEveryRowTakesPart) {
    const int m = 5, n = 3;
    SparseTest::Values a(m * n, 0.0);
    for (int i = 0; i < m; ++i) {
        a[i * n] = 1.0 + i;
        a[i * n + 2] = 0.5 * i;
    }
    KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
    std::vector<int> rowFlags(m, 9), flags = {1, 0, 0};
    int activeRows = -1, activeColumns = -1;
    EXPECT_EQ(s.AnalyseSelection(rowFlags.data(), &activeRows, flags.data(), &activeColumns), 1);
    EXPECT_EQ(activeColumns, 1);
    EXPECT_EQ(activeRows, 0);
    s.ClearSelection();
}

// The scaling raises columns below one hundredth of the mean column norm to
// that floor.
TEST(SparseLsqr, ColumnScalingFloor) {
    const int m = 6, n = 3;
    SparseTest::Values a(m * n, 0.0);
    for (int i = 0; i < m; ++i) {
        a[i * n] = 3.0 + i;
        a[i * n + 1] = 2.0 - i;
        a[i * n + 2] = 1e-6 * (i + 1);
    }
    KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
    const SparseTest::Values b = SparseTest::RandomVector(m, 3);
    SparseTest::Values x(n, 0.0);
    s.SolveLeastSquares(b.data(), x.data(), false, nullptr, 0.1, true, 1e-12, 1e14, 50);
    const SparseTest::Values norms = SparseTest::WeightedColumnNorms(a, m, n);
    const double floor = 0.01 * (norms[0] + norms[1] + norms[2]) / 3.0;
    s.RestoreSelection();
    ASSERT_TRUE(s.IsColumnScaling());
    EXPECT_NEAR(s.GetColumnScaleNorms()[0], norms[0], 1e-12);
    EXPECT_NEAR(s.GetColumnScaleNorms()[2], floor, 1e-15);
    // Scaled, the norm of the matrix is answered as sqrt(columns).
    EXPECT_DOUBLE_EQ(s.ComputeNorm(), std::sqrt(3.0));
    s.ClearSelection();
    const SparseTest::Values expected = SparseTest::DenseLeastSquares(a, m, n, b, {}, 0.1,
                                                          {norms[0], norms[1], floor});
    EXPECT_LT(SparseTest::MaxDifference(x.data(), expected.data(), n), 1e-8);
}

// Selected columns that hold no entries: nothing to solve for, and no
// infinite scaling.
TEST(SparseLsqr, SelectionOfEmptyColumns) {
    const int m = 4, n = 4;
    KrxSparseMatrix s(m, n, 0);
    for (int i = 0; i < m; ++i) {
        s.Set(i, 0, 1.0 + i);
        s.Set(i, 3, 2.0 - i);
    }
    std::vector<int> flags = {0, 1, 1, 0};
    const double b[4] = {1.0, 2.0, 3.0, 4.0};
    double x[4] = {0.5, 0.25, -0.25, 1.0};
    const int code = s.SolveSelected(b, flags.data(), x, nullptr, 0.0, true, 1e-8, 1e8, -1);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(x[0], 0.5);
    EXPECT_EQ(x[1], 0.25);
    EXPECT_EQ(x[2], -0.25);
    EXPECT_EQ(x[3], 1.0);
    s.RestoreSelection();
    EXPECT_TRUE(AllFinite(s.GetColumnScaleNorms(), 2));
    s.ClearSelection();
}

// A restored selection uses the compact map of its solve even when the
// caller has since rebuilt its flags array.
TEST(SparseLsqr, RestoredSelectionKeepsItsColumnMap) {
    const int m = 6, n = 4;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.6, 71);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
    const SparseTest::Values b = SparseTest::RandomVector(m, 72);
    std::vector<int> flags = {1, 0, 1, 0};
    SparseTest::Values x(n, 0.0);
    s.SolveSelected(b.data(), flags.data(), x.data(), nullptr, 0.0, false, 1e-8, 1e8, -1);
    EXPECT_EQ(flags, (std::vector<int>{1, 0, 2, 0}));
    flags.assign(n, 0);  // the caller rebuilds its flags for another pass
    s.RestoreSelection();
    const double compact[2] = {10.0, 20.0};
    double full[4] = {-1.0, -2.0, -3.0, -4.0};
    s.ExpandSolution(compact, full);
    EXPECT_EQ(full[0], 10.0);
    EXPECT_EQ(full[1], -2.0);
    EXPECT_EQ(full[2], 20.0);
    EXPECT_EQ(full[3], -4.0);
    double back[2] = {0.0, 0.0};
    s.CompressVector(full, back);
    EXPECT_EQ(back[0], 10.0);
    EXPECT_EQ(back[1], 20.0);
    // In place: inactive entries become 0.
    double inPlace[4] = {10.0, 20.0, 99.0, 99.0};
    s.ExpandSolution(inPlace, nullptr);
    EXPECT_EQ(inPlace[0], 10.0);
    EXPECT_EQ(inPlace[1], 0.0);
    EXPECT_EQ(inPlace[2], 20.0);
    EXPECT_EQ(inPlace[3], 0.0);
    s.SaveSelection();
    EXPECT_FALSE(s.IsSolveOpen());
    // Closed: the moves do nothing.
    double untouched[4] = {1.0, 2.0, 3.0, 4.0};
    s.ExpandSolution(compact, untouched);
    EXPECT_EQ(untouched[0], 1.0);
    s.ClearSelection();
}

// Assignment clears the selection state.
TEST(SparseLsqr, AssignmentClearsTheSelection) {
    const SparseTest::Values a = SparseTest::RandomSparseValues(5, 3, 0.6, 81);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, 5, 3);
    const SparseTest::Values b = SparseTest::RandomVector(5, 82);
    SparseTest::Values x(3, 0.0);
    s.Solve(b.data(), x.data());
    s.RestoreSelection();
    EXPECT_TRUE(s.IsSolveOpen());
    KrxSparseMatrix t = SparseTest::MakeSparse(a, 5, 3);
    s = t;
    EXPECT_FALSE(s.IsSolveOpen());
    EXPECT_FALSE(s.IsColumnScaling());
}
