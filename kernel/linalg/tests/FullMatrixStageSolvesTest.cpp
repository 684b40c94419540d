// The fixed-unknown solve, the pseudo-inverse and the interleaved products
// against brute force: normal equations solved by Gaussian elimination and
// products written out element by element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/tests/DenseTestSupport.h"

namespace {

using DenseTest::Values;

// Solves the square system g x = r by Gaussian elimination with partial
// pivoting; g is n x n row-major.
Values GaussSolve(Values g, Values r, int n) {
    // g and r are taken by value, so the elimination can overwrite them while the caller's system
    // stays intact. The system has to be regular, since each pivot is divided by without a test.
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i) {
            if (std::fabs(g[i * n + k]) > std::fabs(g[p * n + k])) {
                p = i;
            }
        }
        for (int j = 0; j < n; ++j) {
            std::swap(g[k * n + j], g[p * n + j]);
        }
        // The right-hand side is kept apart from g, so it has to follow each row exchange itself.
        std::swap(r[k], r[p]);
        for (int i = k + 1; i < n; ++i) {
            const double f = g[i * n + k] / g[k * n + k];
            for (int j = k; j < n; ++j) {
                g[i * n + j] -= f * g[k * n + j];
            }
            r[i] -= f * r[k];
        }
    }
    Values x(static_cast<size_t>(n));
    // Row i needs the unknowns to its right, hence the descending order.
    for (int i = n - 1; i >= 0; --i) {
        double s = r[i];
        for (int j = i + 1; j < n; ++j) {
            s -= g[i * n + j] * x[j];
        }
        x[i] = s / g[i * n + i];
    }
    return x;
}

// Brute force of min |A_f x - b|^2 + lambda^2 |x|^2 over the free columns
// (normal equations), for right-hand-side column c of a block of `count`.
Values BruteFixed(const Values& a, int m, int n, const Values& b, int count, int c,
                  const std::vector<char>& fixed, double lambda) {
    // An empty flag vector counts as nothing fixed, and the size test comes first so that fixed[j]
    // is not read from it.
    std::vector<int> freeCols;
    for (int j = 0; j < n; ++j) {
        if (fixed.empty() || fixed[j] == 0) {
            freeCols.push_back(j);
        }
    }
    const int f = static_cast<int>(freeCols.size());
    Values g(static_cast<size_t>(f * f), 0.0), r(static_cast<size_t>(f), 0.0);
    for (int p = 0; p < f; ++p) {
        for (int q = 0; q < f; ++q) {
            for (int i = 0; i < m; ++i) {
                g[p * f + q] += a[i * n + freeCols[p]] * a[i * n + freeCols[q]];
            }
        }
        // Damping adds lambda^2 to the diagonal of A_f^T A_f. Any nonzero lambda makes this matrix
        // positive definite, so even a wide system such as 4 x 6 with five free columns has one
        // solution.
        g[p * f + p] += lambda * lambda;
        for (int i = 0; i < m; ++i) {
            r[p] += a[i * n + freeCols[p]] * b[i * count + c];
        }
    }
    const Values xf = GaussSolve(g, r, f);
    // Fixed unknowns come out as 0 here: x starts at zero and the loop scatters the reduced
    // solution back to the free columns alone.
    Values x(static_cast<size_t>(n), 0.0);
    for (int p = 0; p < f; ++p) {
        x[freeCols[p]] = xf[p];
    }
    return x;
}

// One solve configuration. The flags hold one entry per column, or none at all, in which case the
// solver is given a null pointer.
struct FixedCase {
    int rows, columns, count;
    std::vector<char> fixed;  // empty: none fixed
    double damping;
};

TEST(FullMatrixStageSolves, FixedUnknownsMatchTheNormalEquationsOfTheFreeColumns) {
    const std::vector<FixedCase> cases = {
        {9, 5, 3, {0, 1, 0, 0, 1}, 0.0},
        {9, 5, 3, {}, 0.0},
        {9, 5, 1, {1, 0, 0, 0, 0}, 0.3},
        {4, 6, 3, {0, 0, 1, 0, 0, 0}, 0.5},  // wide but damped: unique
        {7, 4, 2, {0, 0, 0, 1}, 1e-3},
    };
    // The seed advances with each draw, so every matrix and right-hand side in the loop comes from
    // a seed of its own.
    unsigned seed = 900;
    for (const FixedCase& t : cases) {
        const Values a = DenseTest::RandomValues(t.rows * t.columns, seed++);
        const Values b = DenseTest::RandomValues(t.rows * t.count, seed++);
        KrxFullMatrix mat(t.rows, t.columns, a.data());
        // The block holds the right-hand sides on entry and the solutions on return, so it needs
        // room for the larger of the two. The 4 x 6 case with three sides has 12 values going in
        // and 18 coming out.
        Values x(static_cast<size_t>(std::max(t.rows, t.columns) * t.count), 0.0);
        std::copy(b.begin(), b.end(), x.begin());
        ASSERT_TRUE(mat.SolveWithFixedUnknowns(x.data(), t.fixed.empty() ? nullptr : t.fixed.data(),
                                               t.count, t.damping, 0));
        for (int c = 0; c < t.count; ++c) {
            const Values ref = BruteFixed(a, t.rows, t.columns, b, t.count, c, t.fixed, t.damping);
            for (int j = 0; j < t.columns; ++j) {
                EXPECT_NEAR(x[j * t.count + c], ref[j], 1e-10) << t.rows << "x" << t.columns;
                if (!t.fixed.empty() && t.fixed[j] != 0) {
                    // Exact equality: a fixed unknown is set to zero, not computed as something
                    // close to it.
                    EXPECT_EQ(x[j * t.count + c], 0.0);
                }
            }
        }
        // Left factorised: a second solve without a reset is refused.
        EXPECT_FALSE(mat.SolveWithFixedUnknowns(x.data(), nullptr, t.count, 0.0, 0));
    }
}

TEST(FullMatrixStageSolves, RowsWithoutFreeCoefficientsAreDroppedWithTheirValues) {
    // Row 2 touches only the fixed column: its right-hand side must not
    // reach the solution, which equals the solve without that row.
    const int m = 6, n = 3;
    Values a = DenseTest::RandomValues(m * n, 950);
    // Row 2 becomes (0, a21, 0), and column 1 is the fixed one, so no free unknown appears in it.
    a[2 * n + 0] = 0.0;
    a[2 * n + 2] = 0.0;
    Values b = DenseTest::RandomValues(m, 951);
    // A value this large would swamp the other right-hand sides if the solver let the row through.
    // The reference multiplies it by the two zero coefficients, so it adds nothing there.
    b[2] = 1e6;
    const std::vector<char> fixed = {0, 1, 0};
    KrxFullMatrix mat(m, n, a.data());
    Values x = b;
    ASSERT_TRUE(mat.SolveWithFixedUnknowns(x.data(), fixed.data(), 1, 0.0, 0));
    const Values ref = BruteFixed(a, m, n, b, 1, 0, fixed, 0.0);
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(x[j], ref[j], 1e-10);
    }
}

TEST(FullMatrixStageSolves, IterativeModeApproachesTheDampedSolution) {
    const int m = 12, n = 5;
    const Values a = DenseTest::RandomValues(m * n, 960);
    const Values b = DenseTest::RandomValues(m, 961);
    const std::vector<char> fixed = {0, 0, 1, 0, 0};
    const double lambda = 0.2;
    KrxFullMatrix mat(m, n, a.data());
    Values x = b;
    // The last argument asks for 50 iterations, where 0 selects the direct solve. The result
    // approaches the damped solution step by step, hence the tolerance of 1e-5 below in place of
    // 1e-10.
    ASSERT_TRUE(mat.SolveWithFixedUnknowns(x.data(), fixed.data(), 1, lambda, 50));
    const Values ref = BruteFixed(a, m, n, b, 1, 0, fixed, lambda);
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(x[j], ref[j], 1e-5);
    }
    EXPECT_EQ(x[2], 0.0);
}

TEST(FullMatrixStageSolves, SingularDirectSolveFailsAndPlainStateIsRequired) {
    // Two equal columns and no damping: the direct solve reports failure.
    const int m = 5, n = 3;
    Values a = DenseTest::RandomValues(m * n, 970);
    // Column 2 becomes a copy of column 0, so only the sum of these two unknowns is determined and
    // the undamped problem has no unique solution.
    for (int i = 0; i < m; ++i) {
        a[i * n + 2] = a[i * n + 0];
    }
    const Values b = DenseTest::RandomValues(m, 971);
    KrxFullMatrix mat(m, n, a.data());
    Values x = b;
    EXPECT_FALSE(mat.SolveWithFixedUnknowns(x.data(), nullptr, 1, 0.0, 0));
    // Fixing one of the twins makes the rest solvable.
    KrxFullMatrix again(m, n, a.data());
    const std::vector<char> fixed = {0, 0, 1};
    x = b;
    ASSERT_TRUE(again.SolveWithFixedUnknowns(x.data(), fixed.data(), 1, 0.0, 0));
    const Values ref = BruteFixed(a, m, n, b, 1, 0, fixed, 0.0);
    EXPECT_NEAR(x[0], ref[0], 1e-10);
    EXPECT_NEAR(x[1], ref[1], 1e-10);
}

TEST(FullMatrixStageSolves, PseudoInverseEqualsTheNormalEquationInverse) {
    // Tall: (A^T A)^-1 A^T; wide: A^T (A A^T)^-1.
    for (auto shape : {std::pair<int, int>{7, 3}, std::pair<int, int>{3, 6}, std::pair<int, int>{4, 4}}) {
        const int r = shape.first, c = shape.second;
        const Values a = DenseTest::RandomValues(r * c, 980 + r);
        KrxFullMatrix mat(r, c, a.data());
        // A return of 1 reports full rank; the deficient matrix at the end gives less. The
        // replacement happens in place, so the row and column counts trade places.
        ASSERT_EQ(mat.ReplaceByPseudoInverse(), 1);
        ASSERT_EQ(mat.GetRowCount(), c);
        ASSERT_EQ(mat.GetColumnCount(), r);
        for (int k = 0; k < r; ++k) {
            // Column k of the pseudo-inverse.
            Values ref(static_cast<size_t>(c));
            if (r >= c) {
                Values g(static_cast<size_t>(c * c), 0.0), rhs(static_cast<size_t>(c));
                for (int p = 0; p < c; ++p) {
                    for (int q = 0; q < c; ++q) {
                        for (int i = 0; i < r; ++i) {
                            g[p * c + q] += a[i * c + p] * a[i * c + q];
                        }
                    }
                    // Column k of the inverse solves (A^T A) x = A^T e_k, and A^T e_k is simply
                    // row k of A.
                    rhs[p] = a[k * c + p];
                }
                ref = GaussSolve(g, rhs, c);
            } else {
                Values g(static_cast<size_t>(r * r), 0.0), e(static_cast<size_t>(r), 0.0);
                for (int p = 0; p < r; ++p) {
                    for (int q = 0; q < r; ++q) {
                        for (int j = 0; j < c; ++j) {
                            g[p * r + q] += a[p * c + j] * a[q * c + j];
                        }
                    }
                }
                // For a wide matrix, w solves (A A^T) w = e_k first, and A^T w is then column k of
                // the pseudo-inverse.
                e[k] = 1.0;
                const Values w = GaussSolve(g, e, r);
                for (int j = 0; j < c; ++j) {
                    ref[j] = 0.0;
                    for (int p = 0; p < r; ++p) {
                        ref[j] += a[p * c + j] * w[p];
                    }
                }
            }
            for (int j = 0; j < c; ++j) {
                EXPECT_NEAR(mat.Get(j, k), ref[j], 1e-10);
            }
        }
    }
    // A rank-deficient matrix reports it.
    const Values low = DenseTest::RandomOfRank(5, 3, 2, 990);
    KrxFullMatrix deficient(5, 3, low.data());
    EXPECT_LT(deficient.ReplaceByPseudoInverse(), 1);
}

TEST(FullMatrixStageSolves, InterleavedProductsMatchElementSums) {
    for (auto shape : {std::pair<int, int>{4, 7}, std::pair<int, int>{7, 4}}) {
        const int r = shape.first, c = shape.second, count = 3;
        const Values a = DenseTest::RandomValues(r * c, 1000 + r);
        const Values x = DenseTest::RandomValues(c * count, 1001 + r);
        const Values y0 = DenseTest::RandomValues(r * count, 1002 + r);
        Values expected(static_cast<size_t>(r * count), 0.0);
        for (int i = 0; i < r; ++i) {
            for (int k = 0; k < count; ++k) {
                for (int j = 0; j < c; ++j) {
                    expected[i * count + k] += a[i * c + j] * x[j * count + k];
                }
            }
        }
        KrxFullMatrix mat(r, c, a.data());
        // The buffer starts at 7 so that a product which added to its target would show up. The
        // adding variant is checked separately, starting from y0.
        Values y(static_cast<size_t>(r * count), 7.0);
        mat.MultiplyInterleaved(x.data(), y.data(), count);
        Values sum = y0;
        mat.MultiplyAddInterleaved(x.data(), sum.data(), count);
        // In-place use needs room for both the input of c * count and the output of r * count
        // values. For 7 x 4 with three sides, 12 values go in and 21 come out.
        Values p(static_cast<size_t>(std::max(r, c) * count), 0.0);
        std::copy(x.begin(), x.end(), p.begin());
        mat.MultiplyInterleavedInPlace(p.data(), count);
        // Only the first r * count entries are results. For 4 x 7 the in-place block is longer,
        // and what remains behind them is left unchecked.
        for (int i = 0; i < r * count; ++i) {
            EXPECT_NEAR(y[i], expected[i], 1e-13);
            EXPECT_NEAR(sum[i], y0[i] + expected[i], 1e-13);
            EXPECT_NEAR(p[i], expected[i], 1e-13);
        }
    }
}

}  // namespace
