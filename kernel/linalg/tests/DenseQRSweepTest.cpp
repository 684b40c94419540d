// The column-form Householder factorisation is arranged by rows for speed
// (delayed rank-one updates, several rows per pass). These tests hold it to
// a plain column-by-column rendering of the algorithm, bit for bit, on the
// shapes that exercise every path of the arrangement, and check least-squares
// answers of benchmark-like size by their defining properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/tests/DenseTestSupport.h"
#include "kernel/linalg/tests/PlainColumnQR.h"

namespace {

uint64_t Bits(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof(b));
    return b;
}

enum class DenseQRSweepFill { Random, LowRank, WeakColumns };

struct FactorCase {
    int rows;
    int columns;
    DenseQRSweepFill fill;
    int rank;  // for LowRank
};

DenseTest::Values MakeValues(const FactorCase& c, unsigned seed) {
    if (c.fill == DenseQRSweepFill::LowRank) {
        return DenseTest::RandomOfRank(c.rows, c.columns, c.rank, seed);
    }
    DenseTest::Values a = DenseTest::RandomValues(c.rows * c.columns, seed);
    if (c.fill == DenseQRSweepFill::WeakColumns) {
        // A zero column (identity reflector without pivoting), a column far
        // below the identity threshold and two equal columns.
        for (int r = 0; r < c.rows; ++r) {
            a[r * c.columns + 2] = 0.0;
            a[r * c.columns + 4] = 1e-20 * a[r * c.columns + 5];
            a[r * c.columns + 6] = a[r * c.columns + 1];
        }
    }
    return a;
}

}  // namespace

TEST(DenseQRSweep, SameBitsAsThePlainColumnAlgorithm) {
    // Row counts around multiples of four, square and wide shapes, early
    // ends of the pivoted loop, identity reflectors in the middle, single
    // rows and columns. One matrix object serves every case, so its work
    // buffers are reused across shapes as well.
    const FactorCase cases[] = {
        {37, 11, DenseQRSweepFill::Random, 0},    {64, 64, DenseQRSweepFill::Random, 0},   {103, 41, DenseQRSweepFill::Random, 0},
        {8, 5, DenseQRSweepFill::Random, 0},      {9, 9, DenseQRSweepFill::Random, 0},     {6, 13, DenseQRSweepFill::Random, 0},
        {45, 30, DenseQRSweepFill::LowRank, 12},  {30, 30, DenseQRSweepFill::LowRank, 29}, {7, 12, DenseQRSweepFill::LowRank, 3},
        {23, 9, DenseQRSweepFill::WeakColumns, 0}, {12, 12, DenseQRSweepFill::WeakColumns, 0},
        {1, 1, DenseQRSweepFill::Random, 0},      {5, 1, DenseQRSweepFill::Random, 0},     {1, 4, DenseQRSweepFill::Random, 0},
        {2, 2, DenseQRSweepFill::LowRank, 0},
    };
    KrxFullMatrix f;
    unsigned seed = 7100;
    for (const FactorCase& c : cases) {
        const DenseTest::Values a = MakeValues(c, seed++);
        const int m = c.rows;
        const int n = c.columns;
        const int k = std::min(m, n);
        for (bool pivot : {true, false}) {
            SCOPED_TRACE(testing::Message() << m << "x" << n << (pivot ? " pivoted" : " plain"));
            f.SetData(m, n, a.data());
            f.ResetState();
            f.FactorQR(pivot);
            const DenseTest::PlainFactor plain = DenseTest::PlainColumnQR(a, m, n, pivot);
            for (int e = 0; e < m * n; ++e) {
                ASSERT_EQ(Bits(f.GetData()[e]), Bits(plain.values[e])) << "entry " << e;
            }
            for (int i = 0; i < k; ++i) {
                ASSERT_EQ(Bits(f.GetScaleFactors()[i]), Bits(plain.tau[i])) << "reflector " << i;
            }
            EXPECT_EQ(f.GetState(), 4);
            if (pivot) {
                EXPECT_EQ(f.GetRank(), plain.rank);
                for (int j = 0; j < n; ++j) {
                    EXPECT_EQ(f.GetPermutation()[n + j], plain.position[j]) << "column " << j;
                    EXPECT_EQ(f.GetPermutation()[j], j);  // scratch half back to identity
                }
            }
        }
    }
}

namespace {

// A tall sparse system shaped like a fitting's rows: each row touches a few
// neighbouring unknowns (a band that wraps round), some rows are empty, and
// blocks of rows share their support; the values random.
DenseTest::Values SparseValues(int m, int n, int width, int emptyEvery, unsigned seed) {
    const DenseTest::Values random = DenseTest::RandomValues(m * n, seed);
    DenseTest::Values a(static_cast<size_t>(m * n), 0.0);
    for (int r = 0; r < m; ++r) {
        if (emptyEvery > 0 && r % emptyEvery == emptyEvery - 1) continue;
        const int start = ((r / 3) * 5) % n;
        for (int w = 0; w < width; ++w) {
            const int c = (start + w) % n;
            a[r * n + c] = random[r * n + c];
        }
    }
    return a;
}

}  // namespace

// Rows that the sweep's reflectors do not reach yet (both multipliers zero)
// are passed over: on sparse systems, where most rows are such early in the
// sweep, the factor is still the plain algorithm's, value for value (a zero
// may differ in its sign only, which nothing reads), pivoted or not, with
// row counts around multiples of four and bands of several widths.
TEST(DenseQRSweep, SparseRowsGiveThePlainColumnAlgorithmsValues) {
    struct SparseCase {
        int rows, columns, width, emptyEvery;
    };
    const SparseCase cases[] = {{120, 40, 3, 7}, {121, 40, 1, 0}, {203, 60, 6, 5}, {66, 66, 4, 3},
                                {50, 17, 2, 0},  {31, 30, 9, 4},  {9, 12, 2, 2},  {300, 25, 3, 0}};
    KrxFullMatrix f;
    unsigned seed = 8300;
    for (const SparseCase& c : cases) {
        const DenseTest::Values a = SparseValues(c.rows, c.columns, c.width, c.emptyEvery, seed++);
        const int m = c.rows;
        const int n = c.columns;
        const int k = std::min(m, n);
        for (bool pivot : {true, false}) {
            SCOPED_TRACE(testing::Message() << m << "x" << n << " band " << c.width << (pivot ? " pivoted" : " plain"));
            f.SetData(m, n, a.data());
            f.ResetState();
            f.FactorQR(pivot);
            const DenseTest::PlainFactor plain = DenseTest::PlainColumnQR(a, m, n, pivot);
            for (int e = 0; e < m * n; ++e) {
                const double got = f.GetData()[e], want = plain.values[e];
                if (want == 0.0) {
                    ASSERT_EQ(got, 0.0) << "entry " << e;
                } else {
                    ASSERT_EQ(Bits(got), Bits(want)) << "entry " << e;
                }
            }
            for (int i = 0; i < k; ++i) {
                ASSERT_EQ(Bits(f.GetScaleFactors()[i]), Bits(plain.tau[i])) << "reflector " << i;
            }
            if (pivot) {
                EXPECT_EQ(f.GetRank(), plain.rank);
                for (int j = 0; j < n; ++j) EXPECT_EQ(f.GetPermutation()[n + j], plain.position[j]) << "column " << j;
            }
        }
    }
}

TEST(DenseQRSweep, LeastSquaresAtSizeByItsProperties) {
    struct Case {
        int rows;
        int columns;
        int rank;
    };
    // Full rank as in the timing runs, and rank-deficient (minimum-norm
    // least squares through the second stage).
    const Case cases[] = {{500, 100, 100}, {300, 90, 55}, {120, 120, 80}};
    unsigned seed = 7300;
    for (const Case& c : cases) {
        const int m = c.rows;
        const int n = c.columns;
        SCOPED_TRACE(testing::Message() << m << "x" << n << " rank " << c.rank);
        // Rank-deficient values as L R with random L (m x rank) and R
        // (rank x n): the row space of A is that of R.
        const DenseTest::Values left = DenseTest::RandomValues(m * c.rank, seed++);
        const DenseTest::Values right = DenseTest::RandomValues(c.rank * n, seed++);
        DenseTest::Values a(static_cast<size_t>(m * n), 0.0);
        for (int i = 0; i < m; ++i) {
            for (int t = 0; t < c.rank; ++t) {
                const double l = left[i * c.rank + t];
                for (int j = 0; j < n; ++j) {
                    a[i * n + j] += l * right[t * n + j];
                }
            }
        }
        const DenseTest::Values b = DenseTest::RandomValues(m, seed++);
        KrxFullMatrix f(m, n, a.data());
        DenseTest::Values x = b;
        const int code = f.SolveQR(x.data(), nullptr, true, nullptr);
        EXPECT_EQ(f.GetRank(), c.rank);
        EXPECT_EQ(code, c.rank == n ? 1 : c.rank - n);

        // Normal equations: the residual is orthogonal to every column.
        DenseTest::Values r = DenseTest::Apply(a, m, n, x.data());
        for (int i = 0; i < m; ++i) {
            r[i] -= b[i];
        }
        const DenseTest::Values g = DenseTest::ApplyTransposed(a, m, n, r.data());
        double frobenius = 0.0;
        for (double v : a) {
            frobenius += v * v;
        }
        frobenius = std::sqrt(frobenius);
        const double xNorm = DenseTest::Norm(x.data(), n);
        const double bNorm = DenseTest::Norm(b.data(), m);
        EXPECT_LT(DenseTest::MaxAbs(g), 1e-11 * frobenius * (frobenius * xNorm + bNorm));

        // Minimum norm: x lies in the row space of R (Gram-Schmidt on its
        // rows, twice for accuracy); nothing of it is left outside.
        std::vector<DenseTest::Values> basis;
        for (int t = 0; t < c.rank; ++t) {
            DenseTest::Values q(right.begin() + t * n, right.begin() + (t + 1) * n);
            for (int pass = 0; pass < 2; ++pass) {
                for (const DenseTest::Values& e : basis) {
                    double d = 0.0;
                    for (int j = 0; j < n; ++j) {
                        d += e[j] * q[j];
                    }
                    for (int j = 0; j < n; ++j) {
                        q[j] -= d * e[j];
                    }
                }
            }
            const double len = DenseTest::Norm(q.data(), n);
            for (double& v : q) {
                v /= len;
            }
            basis.push_back(q);
        }
        DenseTest::Values outside = x;
        for (const DenseTest::Values& e : basis) {
            double d = 0.0;
            for (int j = 0; j < n; ++j) {
                d += e[j] * x[j];
            }
            for (int j = 0; j < n; ++j) {
                outside[j] -= d * e[j];
            }
        }
        EXPECT_LT(DenseTest::Norm(outside.data(), n), 1e-9 * xNorm);

        // The same problem solved again on a reused object gives the same bits.
        f.SetData(m, n, a.data());
        f.ResetState();
        DenseTest::Values again = b;
        EXPECT_EQ(f.SolveQR(again.data(), nullptr, true, nullptr), code);
        for (int j = 0; j < n; ++j) {
            ASSERT_EQ(Bits(again[j]), Bits(x[j])) << "component " << j;
        }
    }
}
