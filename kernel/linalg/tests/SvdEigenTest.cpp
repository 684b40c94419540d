// Singular value and symmetric eigen decompositions: reproduction of the
// matrix, orthogonality, order, and the solves built on them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/KrxDiagonalMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/tests/DenseTestSupport.h"

namespace {

// max |A - U diag(w) V^T| and the orthogonality defects of U and V.
struct SvdCheck {
    double reproduction = 0.0;
    // Covers only the columns of U whose singular value is not exactly zero; it stays 0 when every
    // pair is skipped.
    double orthoU = 0.0;
    double orthoV = 0.0;
};

// Rebuilds A entry by entry as the sum over k of U(i,k) w(k) V(j,k). The caller passes the
// row-major original in a, because ComputeSVDWithV overwrites the matrix it is called on with U. U
// is read as m x n and V as n x n, also when m < n.
SvdCheck CheckSvd(const DenseTest::Values& a, int m, int n, const KrxFullMatrix& u,
                  const KrxDiagonalMatrix& w, const KrxFullMatrix& v) {
    SvdCheck c;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int k = 0; k < n; ++k) {
                s += u.Get(i, k) * w.Get(k, k) * v.Get(j, k);
            }
            c.reproduction = std::max(c.reproduction, std::fabs(s - a[i * n + j]));
        }
    }
    // Columns of length m hold at most m orthonormal ones, so a wide matrix has only its first m
    // columns of U checked: for 3 x 5, columns 3 and 4 are left out.
    const int rankU = std::min(m, n);
    for (int p = 0; p < rankU; ++p) {
        for (int q = 0; q < rankU; ++q) {
            // The exact comparison exempts only columns whose value is precisely 0. A value at
            // rounding level, such as 1e-17, still takes part, so its column has to be orthonormal
            // too.
            if (w.Get(p, p) == 0.0 || w.Get(q, q) == 0.0) {
                continue;
            }
            double s = 0.0;
            for (int i = 0; i < m; ++i) {
                s += u.Get(i, p) * u.Get(i, q);
            }
            c.orthoU = std::max(c.orthoU, std::fabs(s - (p == q ? 1.0 : 0.0)));
        }
    }
    // V is square, so all n columns must be orthonormal, including those that belong to zero
    // singular values.
    for (int p = 0; p < n; ++p) {
        for (int q = 0; q < n; ++q) {
            double s = 0.0;
            for (int j = 0; j < n; ++j) {
                s += v.Get(j, p) * v.Get(j, q);
            }
            c.orthoV = std::max(c.orthoV, std::fabs(s - (p == q ? 1.0 : 0.0)));
        }
    }
    return c;
}

}  // namespace

TEST(DenseSvd, ReproducesMatrixWithSortedSingularValues) {
    struct Case {
        int rows, columns, rank;
    };
    // The 12 x 6 case of rank 4 is rank-deficient and 3 x 5 is wide; both must end in two
    // vanishing values. The other cases have full column rank.
    const Case cases[] = {{5, 3, 3}, {8, 8, 8}, {12, 6, 4}, {3, 5, 3}, {1, 1, 1}, {20, 9, 9}};
    unsigned seed = 900;
    for (const Case& cs : cases) {
        const DenseTest::Values a = DenseTest::RandomOfRank(cs.rows, cs.columns, cs.rank, seed++);
        KrxFullMatrix u(cs.rows, cs.columns, a.data());
        KrxDiagonalMatrix w;
        KrxFullMatrix v;
        u.ComputeSVDWithV(w, &v);
        // These assertions stop the test before the loops below index w and v by column number.
        // For the 3 x 5 case both must have 5 rows, not 3.
        ASSERT_EQ(w.GetRowCount(), cs.columns);
        ASSERT_EQ(v.GetRowCount(), cs.columns);
        for (int k = 0; k < cs.columns; ++k) {
            EXPECT_GE(w.Get(k, k), 0.0);
            if (k > 0) {
                EXPECT_GE(w.Get(k - 1, k - 1), w.Get(k, k));
            }
        }
        const SvdCheck c = CheckSvd(a, cs.rows, cs.columns, u, w, v);
        EXPECT_LT(c.reproduction, 1e-12) << cs.rows << "x" << cs.columns;
        EXPECT_LT(c.orthoU, 1e-12);
        EXPECT_LT(c.orthoV, 1e-12);
        // The values of a rank-r matrix beyond r vanish.
        for (int k = cs.rank; k < cs.columns; ++k) {
            EXPECT_LT(w.Get(k, k), 1e-12);
        }
    }
}

// The values of diag(1, 3) come in the wrong order, so sorting them to 3, 1 must exchange the
// columns of U and V as well. The first column of each then is the second unit vector. A pair of
// singular vectors may change sign together, hence the absolute values.
TEST(DenseSvd, DiagonalInputSwapsVectorsIntoOrder) {
    const double a[] = {1, 0, 0, 3};
    KrxFullMatrix u(2, 2, a);
    KrxDiagonalMatrix w;
    KrxFullMatrix v;
    u.ComputeSVDWithV(w, &v);
    EXPECT_NEAR(w.Get(0, 0), 3.0, 1e-15);
    EXPECT_NEAR(w.Get(1, 1), 1.0, 1e-15);
    EXPECT_NEAR(std::fabs(u.Get(1, 0)), 1.0, 1e-15);
    EXPECT_NEAR(std::fabs(v.Get(1, 0)), 1.0, 1e-15);
    EXPECT_NEAR(std::fabs(u.Get(0, 1)), 1.0, 1e-15);
}

// Singular values are not negative, so the sign of -2 has to move into U or V. The product check
// accepts either place: 2 times one factor of -1 gives -2.
TEST(DenseSvd, NegativeEntryBecomesPositiveValueWithFlippedVector) {
    const double a[] = {-2};
    KrxFullMatrix u(1, 1, a);
    KrxDiagonalMatrix w;
    KrxFullMatrix v;
    u.ComputeSVDWithV(w, &v);
    EXPECT_DOUBLE_EQ(w.Get(0, 0), 2.0);
    EXPECT_DOUBLE_EQ(u.Get(0, 0) * w.Get(0, 0) * v.Get(0, 0), -2.0);
}

// For twice the identity nothing needs sorting. An order step that also exchanged equal values
// would put zeros on the diagonal of V.
TEST(DenseSvd, EqualValuesKeepTheirOrder) {
    const double a[] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    KrxFullMatrix u(3, 3, a);
    KrxDiagonalMatrix w;
    KrxFullMatrix v;
    u.ComputeSVDWithV(w, &v);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(std::fabs(v.Get(k, k)), 1.0, 1e-15);
    }
}

// Mode 1 leaves U in the matrix and mode 0 leaves V; for mode -1 only the singular values are
// checked. Each call gets a fresh copy of A because the decomposition overwrites its matrix.
TEST(DenseSvd, ModesLeaveUOrVInTheMatrix) {
    const DenseTest::Values a = DenseTest::RandomValues(6 * 4, 77);
    KrxFullMatrix ref(6, 4, a.data());
    KrxDiagonalMatrix w;
    KrxFullMatrix v;
    ref.ComputeSVDWithV(w, &v);

    KrxFullMatrix onlyU(6, 4, a.data());
    KrxDiagonalMatrix w1;
    onlyU.ComputeSVDMode(w1, 1);
    KrxFullMatrix onlyV(6, 4, a.data());
    KrxDiagonalMatrix w2;
    onlyV.ComputeSVDMode(w2, 0);
    // The matrix changes shape here: it went in with 6 rows and comes out with the 4 rows of V.
    EXPECT_EQ(onlyV.GetRowCount(), 4);
    KrxFullMatrix none(6, 4, a.data());
    KrxDiagonalMatrix w3;
    none.ComputeSVDMode(w3, -1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(w1.Get(k, k), w.Get(k, k), 1e-13);
        EXPECT_NEAR(w2.Get(k, k), w.Get(k, k), 1e-13);
        EXPECT_NEAR(w3.Get(k, k), w.Get(k, k), 1e-13);
        for (int i = 0; i < 6; ++i) {
            // Compared without absolute values, so the modes must also agree with the full
            // decomposition in the sign of every vector.
            EXPECT_NEAR(onlyU.Get(i, k), ref.Get(i, k), 1e-13);
        }
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(onlyV.Get(j, k), v.Get(j, k), 1e-13);
        }
    }
    double smallest = 0.0, largest = 0.0;
    KrxFullMatrix ext(6, 4, a.data());
    // The smallest value comes first in the argument list. As the values decrease, the largest is
    // w(0,0) and the smallest w(3,3).
    ext.GetExtremeSingularValues(smallest, largest);
    EXPECT_NEAR(largest, w.Get(0, 0), 1e-13);
    EXPECT_NEAR(smallest, w.Get(3, 3), 1e-13);
}

TEST(DenseSvd, TruncatedAndDampedSolvesAgreeWithLeastSquares) {
    const int m = 7, n = 4;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 81);
    const DenseTest::Values b = DenseTest::RandomValues(m, 82);
    KrxFullMatrix ls(m, n, a.data());
    DenseTest::Values ref = b;
    // The solve overwrites the right-hand side: b has 7 entries and the solution takes the first
    // 4. The return value 1 is required before ref serves as the reference.
    ASSERT_EQ(ls.SolveInPlace(ref.data()), 1);

    KrxFullMatrix t(m, n, a.data());
    DenseTest::Values x = b;
    // The cut-off is far below the singular values expected of a full-rank random matrix, so no
    // value is dropped and the result must equal the plain least-squares solution.
    t.SolveSVDTruncated(x.data(), 1e-12);
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(x[j], ref[j], 1e-12);
    }
    // Damped: (A^T A + l^2 I) x = A^T b.
    const double lambda = 0.3;
    KrxFullMatrix d(m, n, a.data());
    DenseTest::Values y = b;
    d.SolveSVDDamped(y.data(), lambda);
    // Builds the residual r = A y - b and then g = A^T r. The damped normal equation, rearranged,
    // reads g + lambda^2 y = 0, here with lambda^2 = 0.09, so no second solver is needed as a
    // reference.
    DenseTest::Values r = DenseTest::Apply(a, m, n, y.data());
    for (int i = 0; i < m; ++i) {
        r[i] -= b[i];
    }
    DenseTest::Values g = DenseTest::ApplyTransposed(a, m, n, r.data());
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(g[j] + lambda * lambda * y[j], 0.0, 1e-12);
    }
}

TEST(DenseSvd, PseudoInverseWithCutOffMatchesTheMinimumNormSolve) {
    const int m = 6, n = 5;
    // With 5 columns and rank 3, two singular values are only rounding noise. Inverting them would
    // give huge entries, so the cut-off of 1e-10 must drop them.
    const DenseTest::Values a = DenseTest::RandomOfRank(m, n, 3, 91);
    KrxFullMatrix p(m, n, a.data());
    p.PseudoInvertSVD(1e-10);
    // The pseudo-inverse has the transposed shape, 5 x 6 for the 6 x 5 input, and replaces the
    // input in the same object.
    ASSERT_EQ(p.GetRowCount(), n);
    ASSERT_EQ(p.GetColumnCount(), m);
    const DenseTest::Values b = DenseTest::RandomValues(m, 92);
    KrxFullMatrix s(m, n, a.data());
    DenseTest::Values x = b;
    // A negative result is expected for this rank-deficient matrix, yet x still holds a usable
    // solution, which the loop below compares with the pseudo-inverse applied to b.
    ASSERT_LT(s.SolveQR(x.data(), nullptr, true, nullptr), 0);
    for (int j = 0; j < n; ++j) {
        double v = 0.0;
        for (int i = 0; i < m; ++i) {
            v += p.Get(j, i) * b[i];
        }
        EXPECT_NEAR(v, x[j], 1e-10);
    }
}

TEST(DenseEigen, ReproducesSymmetricMatrixWithDecreasingValues) {
    for (int n : {1, 2, 3, 6, 15}) {
        const DenseTest::Values r = DenseTest::RandomValues(n * n, 1000 + n);
        DenseTest::Values s(static_cast<size_t>(n * n));
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                // Adding the transpose gives an exactly symmetric matrix, since the floating-point
                // sum of two numbers does not depend on their order.
                s[i * n + j] = r[i * n + j] + r[j * n + i];
            }
        }
        KrxFullMatrix z(n, n, s.data());
        z.SetSymmetricState(true);
        KrxDiagonalMatrix d;
        ASSERT_EQ(z.ComputeSymmetricEigen(d, true), 1);
        EXPECT_EQ(z.GetState(), 1);
        double err = 0.0, ortho = 0.0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                double v = 0.0, o = 0.0;
                for (int k = 0; k < n; ++k) {
                    // v sums over the eigenvector columns to rebuild S as Z D Z^T, while o
                    // multiplies columns i and j of Z to test Z^T Z against the identity. Swapping
                    // the indices in either would test something else.
                    v += z.Get(i, k) * d.Get(k, k) * z.Get(j, k);
                    o += z.Get(k, i) * z.Get(k, j);
                }
                err = std::max(err, std::fabs(v - s[i * n + j]));
                ortho = std::max(ortho, std::fabs(o - (i == j ? 1.0 : 0.0)));
            }
        }
        EXPECT_LT(err, 1e-12) << n;
        EXPECT_LT(ortho, 1e-12) << n;
        for (int k = 1; k < n; ++k) {
            EXPECT_GE(d.Get(k - 1, k - 1), d.Get(k, k));
        }
        // Values only: the same eigenvalues.
        KrxFullMatrix y(n, n, s.data());
        // A new matrix is needed because z now holds eigenvectors instead of S.
        y.SetSymmetricState(true);
        KrxDiagonalMatrix d2;
        ASSERT_EQ(y.ComputeSymmetricEigen(d2, false), 1);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(d2.Get(k, k), d.Get(k, k), 1e-12);
        }
    }
}

TEST(DenseEigen, SmallWorkedCasesAndRefusal) {
    const double a[] = {2, 0, 1, 2};  // lower triangle 2, 1, 2
    KrxFullMatrix z(2, 2, a);
    z.SetSymmetricState(true);
    KrxDiagonalMatrix d;
    ASSERT_EQ(z.ComputeSymmetricEigen(d, true), 1);
    // The matrix [2 1; 1 2] has the eigenvalues 2 + 1 and 2 - 1. Reading the upper triangle, whose
    // entry is 0, would give 2 twice, so this also proves which triangle is used.
    EXPECT_NEAR(d.Get(0, 0), 3.0, 1e-14);
    EXPECT_NEAR(d.Get(1, 1), 1.0, 1e-14);

    const double one[] = {4.5};
    KrxFullMatrix o(1, 1, one);
    o.SetSymmetricState(true);
    // d still holds the 2 x 2 result and is used again, so the call must overwrite it.
    ASSERT_EQ(o.ComputeSymmetricEigen(d, true), 1);
    // Exact comparison is intended: a 1 x 1 matrix is its own eigenvalue, and the vector must be
    // +1, not -1.
    EXPECT_EQ(d.Get(0, 0), 4.5);
    EXPECT_EQ(o.Get(0, 0), 1.0);

    const double wide[] = {1, 2, 3, 4, 5, 6};
    KrxFullMatrix w(2, 3, wide);
    w.SetSymmetricState(true);
    // After SetSymmetricState the 2 x 3 matrix reports state 1, the same state a matrix has once
    // it holds eigenvectors. The eigen solve then refuses it with 0, where success gives 1.
    EXPECT_EQ(w.GetState(), 1);
    EXPECT_EQ(w.ComputeSymmetricEigen(d, true), 0);
}

TEST(DenseEigen, NormalMatrixHoldsTheLowerTriangleOfAtA) {
    // The 2 x 4 shape gives a 4 x 4 product of rank 2 at most, larger than the storage of its
    // input.
    for (auto shape : {std::pair<int, int>{5, 3}, std::pair<int, int>{2, 4}}) {
        const int m = shape.first, n = shape.second;
        const DenseTest::Values a = DenseTest::RandomValues(m * n, 1200 + m);
        KrxFullMatrix f(m, n, a.data());
        f.FormNormalMatrix();
        EXPECT_EQ(f.GetState(), 2);
        ASSERT_EQ(f.GetRowCount(), n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                double s = 0.0;
                for (int l = 0; l < m; ++l) {
                    s += a[l * n + i] * a[l * n + j];
                }
                // Above the diagonal Get must return 0 and not the mirrored value, so a caller who
                // wants the full symmetric matrix has to read entry (j, i) there.
                EXPECT_NEAR(f.Get(i, j), j <= i ? s : 0.0, 1e-14);
            }
        }
    }
}

TEST(DenseSvd, WideMatrixKeepsVInItsStorageAndSolvesMinimumNorm) {
    const int m = 3, n = 5;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 1300);
    KrxFullMatrix ref(m, n, a.data());
    KrxDiagonalMatrix w;
    KrxFullMatrix v;
    ref.ComputeSVDWithV(w, &v);
    KrxFullMatrix inPlace(m, n, a.data());
    KrxDiagonalMatrix w2;
    // V needs 25 entries while the 3 x 5 input has 15, so the matrix has to grow in place.
    inPlace.ComputeSVDMode(w2, 0);
    ASSERT_EQ(inPlace.GetRowCount(), n);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(w2.Get(k, k), w.Get(k, k), 1e-13);
        for (int j = 0; j < n; ++j) {
            // Columns 3 and 4 belong to zero singular values, where any basis of the null space
            // would be valid. Both ways of computing V must still choose the same one.
            EXPECT_NEAR(inPlace.Get(j, k), v.Get(j, k), 1e-13);
        }
    }
    // Truncated solve of a wide system: the minimum-norm solution, although
    // the right-hand side array beyond its m entries holds rubbish.
    const DenseTest::Values b = DenseTest::RandomValues(m, 1301);
    DenseTest::Values x(static_cast<size_t>(n), 123.0);
    std::copy(b.begin(), b.end(), x.begin());
    KrxFullMatrix t(m, n, a.data());
    t.SolveSVDTruncated(x.data(), 1e-12);
    KrxFullMatrix qr(m, n, a.data());
    // The entries beyond m are 0 here but 123 in x, so a solve that read them would make the two
    // results differ.
    DenseTest::Values y(static_cast<size_t>(n), 0.0);
    std::copy(b.begin(), b.end(), y.begin());
    ASSERT_EQ(qr.SolveInPlace(y.data()), 1);
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(x[j], y[j], 1e-12);
    }
}

TEST(DenseSvd, PseudoInverseOfZeroMatrixIsZero) {
    KrxFullMatrix z(3, 2);
    z.SetZero();
    // Every singular value is 0 and so is the cut-off. A value equal to the cut-off must therefore
    // be dropped, as 1 / 0 would fill the result with infinities or NaN.
    z.PseudoInvertSVD(0.0);
    ASSERT_EQ(z.GetRowCount(), 2);
    ASSERT_EQ(z.GetColumnCount(), 3);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(z.GetData()[i], 0.0);
    }
}
