// Least squares with fixed unknowns and the symmetric tensor, each against
// a brute-force computation written out here.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxSymmetricTensor.h"

namespace {

// Solves the normal equations of the free columns by Gaussian elimination
// with partial pivoting: the reference least-squares solution.
std::vector<double> BruteForce(const std::vector<double>& a, int rows, int cols, const std::vector<double>& b,
                               const std::vector<double>& values, const std::vector<char>& mask, int count) {
    // Indices of the unmasked columns in ascending order. Row and column p of the reduced system
    // stand for column free[p]: a mask of {1, 0, 0, 1, 0} gives free = {1, 2, 4} and n = 3.
    std::vector<int> free;
    for (int j = 0; j < cols; ++j) {
        if (mask[static_cast<size_t>(j)] == 0) {
            free.push_back(j);
        }
    }
    const int n = static_cast<int>(free.size());
    // Starting from a copy of values leaves the masked unknowns at their given numbers, because
    // the back substitution writes to the rows listed in free and nowhere else.
    std::vector<double> out = values;
    for (int c = 0; c < count; ++c) {
        // The fixed columns move to the right-hand side: r = b - A_fixed * values for column c, so
        // the remaining problem has the free unknowns alone.
        std::vector<double> r(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            double s = b[static_cast<size_t>(i * count + c)];
            for (int j = 0; j < cols; ++j) {
                if (mask[static_cast<size_t>(j)] != 0) {
                    s -= a[static_cast<size_t>(i * cols + j)] * values[static_cast<size_t>(j * count + c)];
                }
            }
            r[static_cast<size_t>(i)] = s;
        }
        // Augmented n x (n + 1) system: the first n columns hold A_f^T A_f and the last one A_f^T
        // r, so row swaps and eliminations carry the right-hand side along.
        std::vector<double> m(static_cast<size_t>(n * (n + 1)), 0.0);
        for (int p = 0; p < n; ++p) {
            for (int q = 0; q < n; ++q) {
                double s = 0.0;
                for (int i = 0; i < rows; ++i) {
                    s += a[static_cast<size_t>(i * cols + free[p])] * a[static_cast<size_t>(i * cols + free[q])];
                }
                m[static_cast<size_t>(p * (n + 1) + q)] = s;
            }
            double s = 0.0;
            for (int i = 0; i < rows; ++i) {
                s += a[static_cast<size_t>(i * cols + free[p])] * r[static_cast<size_t>(i)];
            }
            m[static_cast<size_t>(p * (n + 1) + n)] = s;
        }
        for (int p = 0; p < n; ++p) {
            int best = p;
            for (int q = p + 1; q < n; ++q) {
                if (std::fabs(m[static_cast<size_t>(q * (n + 1) + p)]) > std::fabs(m[static_cast<size_t>(best * (n + 1) + p)])) {
                    best = q;
                }
            }
            // The loop runs up to and including k = n so that the right-hand side moves with its
            // row. When best equals p the row is swapped with itself, which changes nothing.
            for (int k = 0; k <= n; ++k) {
                std::swap(m[static_cast<size_t>(p * (n + 1) + k)], m[static_cast<size_t>(best * (n + 1) + k)]);
            }
            for (int q = p + 1; q < n; ++q) {
                // The division needs a nonzero pivot, so callers must pass free columns that are
                // linearly independent.
                const double f = m[static_cast<size_t>(q * (n + 1) + p)] / m[static_cast<size_t>(p * (n + 1) + p)];
                for (int k = p; k <= n; ++k) {
                    m[static_cast<size_t>(q * (n + 1) + k)] -= f * m[static_cast<size_t>(p * (n + 1) + k)];
                }
            }
        }
        // Unknowns are solved from the last to the first, since row p reads the values of free[p +
        // 1] and later from out. In ascending order it would pick up the starting values instead.
        for (int p = n - 1; p >= 0; --p) {
            double s = m[static_cast<size_t>(p * (n + 1) + n)];
            for (int k = p + 1; k < n; ++k) {
                s -= m[static_cast<size_t>(p * (n + 1) + k)] * out[static_cast<size_t>(free[k] * count + c)];
            }
            out[static_cast<size_t>(free[p] * count + c)] = s / m[static_cast<size_t>(p * (n + 1) + p)];
        }
    }
    return out;
}

}  // namespace

TEST(FixedPointsSolve, MatchesBruteForceOnRandomOverdeterminedSystems) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    struct Case {
        int rows, cols, count;
        std::vector<char> mask;
    };
    // Two of five unknowns fixed with three right-hand sides, nothing fixed, and a square matrix
    // whose four fixed unknowns leave three free ones for seven rows.
    const Case cases[] = {
        {9, 5, 3, {1, 0, 0, 1, 0}},
        {12, 6, 1, {0, 0, 0, 0, 0, 0}},
        {7, 7, 2, {1, 1, 0, 0, 0, 1, 1}},
    };
    for (const Case& k : cases) {
        std::vector<double> a(static_cast<size_t>(k.rows * k.cols));
        for (double& v : a) {
            v = uniform(random);
        }
        std::vector<double> b(static_cast<size_t>(k.rows * k.count));
        for (double& v : b) {
            v = uniform(random) * 10.0;
        }
        std::vector<double> values(static_cast<size_t>(k.cols * k.count));
        for (double& v : values) {
            v = uniform(random) * 3.0;
        }
        const std::vector<double> expected = BruteForce(a, k.rows, k.cols, b, values, k.mask, k.count);
        KrxFullMatrix m(k.rows, k.cols, a.data());
        // The array is input and output at once: it brings in the values of the fixed unknowns and
        // takes back the solution, so it has to start as a copy of values.
        std::vector<double> got = values;
        ASSERT_TRUE(m.SolveWithFixedPoints(b.data(), got.data(), k.mask.data(), k.count, 0.0001));
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], expected[i], 1e-10) << "value " << i;
            // The count right-hand sides of one unknown lie next to each other, so entry i belongs
            // to unknown i / count: with count = 3, entries 9 to 11 belong to unknown 3. The
            // comparison is exact because a fixed value must not be recomputed.
            if (k.mask[i / static_cast<size_t>(k.count)] != 0) {
                EXPECT_EQ(got[i], values[i]) << "a fixed unknown moved";
            }
        }
        // The matrix is unchanged and can serve again.
        for (int i = 0; i < k.rows * k.cols; ++i) {
            EXPECT_EQ(m.GetData()[i], a[static_cast<size_t>(i)]);
        }
    }
}

TEST(FixedPointsSolve, UndeterminedUnknownKeepsItsValueAndSingularSystemFails) {
    // Column 2 has no coefficient: its unknown keeps its value.
    const double a[] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0};
    KrxFullMatrix m(3, 3, a);
    // The right-hand side is consistent with the two determined unknowns: rows 0 and 1 give 1 and
    // 2, and row 2 asks for 1 + 2 = 3.
    const double b[] = {1.0, 2.0, 3.0};
    double values[] = {0.0, 0.0, 7.0};
    const char mask[] = {0, 0, 0};
    ASSERT_TRUE(m.SolveWithFixedPoints(b, values, mask, 1, 0.0001));
    EXPECT_NEAR(values[0], 1.0, 1e-12);
    EXPECT_NEAR(values[1], 2.0, 1e-12);
    EXPECT_EQ(values[2], 7.0);

    // Two equal free columns: no unique least-squares solution, refused.
    const double s[] = {1.0, 1.0, 2.0, 2.0, 3.0, 3.0};
    KrxFullMatrix singular(3, 2, s);
    double x[] = {5.0, 6.0};
    const char none[] = {0, 0};
    // The rows only determine x0 + x1, here 1, so the right-hand side has an exact fit and the
    // refusal comes from the missing uniqueness. The two checks below show that a refused solve
    // leaves x as it was.
    EXPECT_FALSE(singular.SolveWithFixedPoints(b, x, none, 1, 0.0001));
    EXPECT_EQ(x[0], 5.0);
    EXPECT_EQ(x[1], 6.0);
}

TEST(SymmetricTensor, ApplyAndBilinearAgreeWithTheFullMatrix) {
    // a11, a12, a22, a13, a23, a33
    const double six[] = {2.0, -1.0, 3.0, 0.5, 4.0, -2.0};
    const double full[3][3] = {{2.0, -1.0, 0.5}, {-1.0, 3.0, 4.0}, {0.5, 4.0, -2.0}};
    // The six values fill the triangle column by column, so six[3] = 0.5 lands at full[0][2] and
    // at its mirror full[2][0].
    const KrxSymmetricTensor k(six);
    const double x[] = {0.3, -1.2, 2.5};
    const double y[] = {-0.7, 0.4, 1.1};
    double kx[3];
    k.Apply(x, kx);
    double bilinear = 0.0;
    for (int i = 0; i < 3; ++i) {
        double row = 0.0;
        for (int j = 0; j < 3; ++j) {
            row += full[i][j] * x[j];
            bilinear += x[i] * full[i][j] * y[j];
        }
        EXPECT_NEAR(kx[i], row, 1e-15);
    }
    EXPECT_NEAR(k.Bilinear(x, y), bilinear, 1e-14);
    // Swapping the arguments must give the same number because the tensor is symmetric; the small
    // tolerance allows for a different order of summation.
    EXPECT_NEAR(k.Bilinear(x, y), k.Bilinear(y, x), 1e-14);
}
