// Storage, element access, conversions and products of the banded matrix,
// checked against the dense matrix with the same entries.
#include <gtest/gtest.h>

#include <memory>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/linalg/tests/BandedTestSupport.h"

// Builds small bands row by row or through the shared helpers and compares element reads with raw
// row storage, a dense copy or hand-worked numbers. A row is a window of fixed width that begins
// at its row start, so the tests set the starts first, then the values, and declare the matrix
// cyclic before anything reads or factorises it. Later tests factorise the band and look at what
// the state change does to copies, writes and reads. The tests share no matrices, so their order
// is free.
TEST(BandedMatrix, CyclicRowReadsWrappedColumns) {
    KrxBandedMatrix a(10, 10, 4);
    BandedTest::Fill(a, BandedTest::SpreadStarts(10, -2, 8), 1u);
    ASSERT_TRUE(a.SetCyclic(true));
    // The row starts at -2, so its four positions stand for columns -2, -1, 0, 1, and the negative
    // ones wrap to 8 and 9.
    const double* r = a.GetRowData(0);
    EXPECT_EQ(r[0], a.Get(0, 8));
    EXPECT_EQ(r[1], a.Get(0, 9));
    EXPECT_EQ(r[2], a.Get(0, 0));
    EXPECT_EQ(r[3], a.Get(0, 1));
    EXPECT_EQ(0.0, a.Get(0, 5));
    EXPECT_EQ(2, a.GetLeftOverhang());
    // The last row starts at 8 and covers 8 .. 11, two positions past column 9.
    EXPECT_EQ(2, a.GetRightOverhang());
    EXPECT_TRUE(a.IsCyclic());
}

TEST(BandedMatrix, SetRespectsTheBandAndTheState) {
    KrxBandedMatrix a(6, 6, 3);
    // The starts below bring no values with them; zeroing makes the positions that no Set reaches
    // count as zeros in the solve.
    a.ZeroValues();
    for (int i = 0; i < 6; ++i) {
        a.SetRowStart(i, i - 1);
    }
    a.SetRowStart(5, 4);  // window 4 .. 6 runs past the last column
    EXPECT_TRUE(a.Set(2, 2, 5.0));
    EXPECT_EQ(5.0, a.Get(2, 2));
    // Row 2 starts at 1 and covers columns 1 .. 3, so column 5 has no storage and Set reports that
    // instead of writing elsewhere.
    EXPECT_FALSE(a.Set(2, 5, 1.0));
    // Accepted before SetCyclic has been called: column 0 is also column 6, which lies in the
    // window 4 .. 6.
    EXPECT_TRUE(a.Set(5, 0, 7.0));
    EXPECT_EQ(7.0, a.GetRowData(5)[2]);  // column 0 lands at the position of column n
    BandedTest::Values rhs(6, 1.0);
    a.SetCyclic(false);
    for (int i = 0; i < 6; ++i) {
        // Replaces the 5.0 at (2, 2) as well and gives the other rows a nonzero diagonal, so the
        // solve finds a pivot in each column.
        a.Set(i, i, 1.0);
    }
    ASSERT_TRUE(a.SolveInPlaceMultiple(rhs.data(), 1));
    // Row 1 covered columns 0 .. 2 before the solve, so this refusal comes from the factorised
    // state and not from the band.
    EXPECT_FALSE(a.Set(1, 1, 3.0));
    EXPECT_EQ(0.0, a.Get(3, 1));  // below the diagonal of the factor
}

TEST(BandedMatrix, NormIsKeptUntilTheStorageIsRebuilt) {
    KrxBandedMatrix a(4, 4, 2);
    a.ZeroValues();
    for (int i = 0; i < 4; ++i) {
        // The clamp keeps the last window inside the matrix: row 3 starts at 2 and covers columns
        // 2 and 3.
        a.SetRowStart(i, std::min(i, 2));
        a.GetRowData(i)[0] = 2.0;
    }
    // Four entries of 2.0 give sqrt(4 * 4) = 4. This call also stores the result that the next one
    // returns.
    EXPECT_DOUBLE_EQ(4.0, a.ComputeNorm());
    // A write through the raw pointer goes unnoticed by the stored norm, so code that edits
    // storage this way keeps getting the old value until the storage is rebuilt.
    a.GetData()[1] = 100.0;
    EXPECT_DOUBLE_EQ(4.0, a.ComputeNorm());
    a.ZeroValues();
    EXPECT_DOUBLE_EQ(0.0, a.ComputeNorm());
}

TEST(BandedMatrix, InterfaceNoOps) {
    KrxBandedMatrix a(3, 3, 2);
    BandedTest::Fill(a, {0, 1, 1}, 2u);
    // A null result tells the caller that no copy with extra rows exists, so it has to be tested
    // before use.
    EXPECT_EQ(nullptr, a.CloneWithExtraRows(2));
    BandedTest::Values x = {1.0, 2.0, 3.0};
    // Both in-place products leave the vector as it was; a caller that needs A x must use the
    // block products.
    a.MultiplyInPlace(x.data());
    a.MultiplyTransposedInPlace(x.data());
    EXPECT_EQ((BandedTest::Values{1.0, 2.0, 3.0}), x);
    EXPECT_EQ(2, a.GetKind());
    // The caller owns the clone, hence the unique_ptr.
    std::unique_ptr<KrxMatrix> clone(a.Clone());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(a.Get(1, 2), clone->Get(1, 2));
}

TEST(BandedMatrix, AssignFromFullMatrix) {
    KrxFullMatrix wide(3, 5);
    wide.SetZero();
    KrxBandedMatrix a(4, 4, 2);
    BandedTest::Fill(a, {0, 1, 2, 2}, 3u);
    // The source has 3 rows and 5 columns, fewer rows than columns, and is refused; the 5 x 3
    // source below is taken.
    EXPECT_FALSE(a.Assign(wide));
    EXPECT_EQ(4, a.GetRowCount());  // a refused source changes nothing
    EXPECT_EQ(4, a.GetColumnCount());
    const BandedTest::Values v = BandedTest::Random(15, 4u);
    KrxFullMatrix tall(5, 3, v.data());
    ASSERT_TRUE(a.Assign(tall));
    // A full source becomes a band as wide as its 3 columns with each row starting at 0, so
    // nothing of it is dropped.
    EXPECT_EQ(3, a.GetBandWidth());
    EXPECT_EQ(1, a.GetState());
    EXPECT_FALSE(a.IsCyclic());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(0, a.GetRowStart(i));
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(tall.Get(i, j), a.Get(i, j));
        }
    }
}

TEST(BandedMatrix, AssignFromBandedKeepsTheFactor) {
    KrxBandedMatrix a(12, 8, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(12, -1, 6), 5u);
    ASSERT_TRUE(a.SetCyclic(true));
    BandedTest::Values rhs = BandedTest::Random(12, 6u);
    ASSERT_TRUE(a.Factorize(rhs.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
    KrxBandedMatrix copy;
    copy = a;
    // State 4 marks a factorised matrix; the assignment carries the factor over, not just the
    // entries.
    EXPECT_EQ(4, copy.GetState());
    // Back-substitution needs the first n = 8 entries of the transformed right-hand side; the
    // other four belong to the residual.
    BandedTest::Values x1(rhs.begin(), rhs.begin() + 8);
    BandedTest::Values x2 = x1;
    ASSERT_TRUE(a.SolveFactoredMultiple(x1.data(), 1, 0, 1));
    ASSERT_TRUE(copy.SolveFactoredMultiple(x2.data(), 1, 0, 1));
    // Exact equality is justified because both solves run the same arithmetic on the same factor.
    EXPECT_EQ(x1, x2);
}

TEST(BandedMatrix, ExpandByDimensionIsAKroneckerProduct) {
    KrxBandedMatrix a(2, 2, 2);
    a.SetRowStart(0, 0);
    a.SetRowStart(1, 0);
    a.GetRowData(0)[0] = 1.0;
    a.GetRowData(0)[1] = 2.0;
    a.GetRowData(1)[0] = 3.0;
    a.GetRowData(1)[1] = 4.0;
    KrxBandedMatrix e;
    // Each entry becomes a 3 x 3 multiple of the identity, so sizes and band width triple from 2
    // to 6.
    a.ExpandByDimension(e, 3);
    EXPECT_EQ(6, e.GetRowCount());
    EXPECT_EQ(6, e.GetColumnCount());
    EXPECT_EQ(6, e.GetBandWidth());
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            // Entry (4, 1) has equal remainders 1 and 1 and equals a(1, 0) = 3; entry (4, 2) has
            // remainders 1 and 2 and is zero.
            const double expected = (i % 3 == j % 3) ? a.Get(i / 3, j / 3) : 0.0;
            EXPECT_EQ(expected, e.Get(i, j)) << i << "," << j;
        }
    }
}

TEST(BandedMatrix, ProductsAndNormsMatchTheDenseMatrix) {
    struct Case {
        int m, n, b, first, last;
        bool cyclic;
    };
    // The open case ends with window 6 .. 8 inside nine columns; the cyclic one starts at -2 and
    // ends with 7 .. 10, so it wraps on both sides.
    for (const Case& c : {Case{15, 9, 3, 0, 6, false}, Case{12, 9, 4, -2, 7, true}}) {
        KrxBandedMatrix a(c.m, c.n, c.b);
        BandedTest::Fill(a, BandedTest::SpreadStarts(c.m, c.first, c.last), 7u);
        if (c.cyclic) {
            ASSERT_TRUE(a.SetCyclic(true));
        }
        // Taken before DivideColumns changes the matrix, since the checks at the end still need
        // the old entries.
        const BandedTest::Values d = BandedTest::Dense(a);
        const BandedTest::Values x = BandedTest::Random(c.n * 2, 8u);
        const BandedTest::Values y = BandedTest::Random(c.m * 2, 9u);
        BandedTest::Values ax(static_cast<size_t>(c.m * 2));
        // Two vectors are multiplied at once and stored interleaved: component j of vector q sits
        // at j * 2 + q.
        a.MultiplyBlocks(x.data(), ax.data(), 2, 1, 0, 0, -1, false);
        const BandedTest::Values ref = BandedTest::Apply(d, c.m, c.n, x, 2);
        EXPECT_LT(BandedTest::MaxDiff(ax.data(), ref.data(), c.m * 2), 1e-14);
        BandedTest::Values aty(static_cast<size_t>(c.n * 2));
        a.MultiplyTransposedBlocks(y.data(), aty.data(), 2, 1, 0, false);
        for (int j = 0; j < c.n; ++j) {
            for (int q = 0; q < 2; ++q) {
                double s = 0.0;
                for (int i = 0; i < c.m; ++i) {
                    s += d[static_cast<size_t>(i * c.n + j)] * y[static_cast<size_t>(i * 2 + q)];
                }
                EXPECT_NEAR(s, aty[static_cast<size_t>(j * 2 + q)], 1e-14);
            }
        }
        KrxNDVector norms;
        a.GetColumnNorms(norms);
        ASSERT_EQ(c.n, norms.GetSize());
        for (int j = 0; j < c.n; ++j) {
            double s = 0.0;
            for (int i = 0; i < c.m; ++i) {
                s += d[static_cast<size_t>(i * c.n + j)] * d[static_cast<size_t>(i * c.n + j)];
            }
            EXPECT_NEAR(std::sqrt(s), norms[j], 1e-14);
        }
        // Divides column j by norms[j], which leaves columns of length one.
        a.DivideColumns(norms);
        for (int j = 0; j < c.n; ++j) {
            for (int i = 0; i < c.m; ++i) {
                EXPECT_NEAR(d[static_cast<size_t>(i * c.n + j)] / norms[j], a.Get(i, j), 1e-14);
            }
        }
    }
}

TEST(BandedMatrix, FactorCopiedToDenseEqualsElementReads) {
    KrxBandedMatrix a(14, 9, 4);
    BandedTest::Fill(a, BandedTest::SpreadStarts(14, -1, 6), 10u);
    ASSERT_TRUE(a.SetCyclic(true));
    BandedTest::Values rhs = BandedTest::Random(14, 11u);
    ASSERT_TRUE(a.Factorize(rhs.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
    const BandedTest::Values r = BandedTest::Dense(a);
    // The factor has n = 9 rows, so the comparison stops there although the matrix was built with
    // 14.
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            EXPECT_EQ(r[static_cast<size_t>(i * 9 + j)], a.Get(i, j));
        }
    }
    EXPECT_GT(a.ComputeDiagonalNorm(), 0.0);
}

TEST(BandedMatrix, AssemblyOperations) {
    KrxBandedMatrix a(10, 6, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(10, 0, 3), 12u);
    BandedTest::Values sq(10);
    // Starts at row 4, so sq[k] belongs to row 4 + k and the last six of the ten rows are covered.
    a.GetRowSquaredNorms(sq.data(), 4, 0);
    for (int k = 0; k < 6; ++k) {
        double s = 0.0;
        for (int q = 0; q < 3; ++q) {
            s += a.GetRowData(4 + k)[q] * a.GetRowData(4 + k)[q];
        }
        EXPECT_DOUBLE_EQ(s, sq[static_cast<size_t>(k)]);
    }
    BandedTest::Values rhs(10, 1.0);
    BandedTest::Values factors(10, 2.0);
    const double before = a.GetRowData(3)[1];
    // A row and its right-hand side are scaled by the same factor, which keeps the equation
    // consistent: 1.0 becomes 2.0 in rhs.
    ASSERT_TRUE(a.ScaleRows(rhs.data(), 1, factors.data(), 0));
    EXPECT_EQ(2.0, rhs[3]);
    EXPECT_EQ(2.0 * before, a.GetRowData(3)[1]);
    const double* storage = a.GetData();
    a.ResizeBand(5, 4, 3, true);
    // The new shape needs 5 * 3 = 15 values where 10 * 3 = 30 were held, so the buffer is reused
    // and earlier pointers still refer to it.
    EXPECT_EQ(storage, a.GetData());
    EXPECT_EQ(5, a.GetRowCount());
    EXPECT_EQ(4, a.GetColumnCount());
    // Full width means band width equal to the column count and each row starting at 0.
    a.ResetFullWidth(4, 4);
    EXPECT_EQ(4, a.GetBandWidth());
    EXPECT_EQ(0, a.GetRowStart(3));
}

TEST(BandedMatrix, IterativeSolveRunsOnTheBand) {
    KrxBandedMatrix a(20, 8, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(20, 0, 5), 13u);
    const BandedTest::Values d = BandedTest::Dense(a);
    const BandedTest::Values b = BandedTest::Random(20, 14u);
    const BandedTest::Values expected = BandedTest::DenseLeastSquares(d, 20, 8, b, 1);
    BandedTest::Values x(8, 0.0);
    a.SolveIterative(b.data(), x.data(), 0.0, 200, 1e-14, 1e12);
    // The bound is looser than for the direct solves because the iteration approaches the solution
    // and stops at a tolerance.
    EXPECT_LT(BandedTest::MaxDiff(x.data(), expected.data(), 8), 1e-8);
}

TEST(BandedMatrix, AssignFromSparseKeepsTheEntriesAndFindsTheWrap) {
    struct Case {
        const char* name;
        bool wrap;
    };
    for (const Case& c : {Case{"open band", false}, Case{"closed band", true}}) {
        const int m = 10;
        const int n = 10;
        KrxSparseMatrix sparse(m, n, 4);
        const BandedTest::Values v = BandedTest::Random(m * 3, 30u);
        for (int i = 0; i < m; ++i) {
            // The closed band: the first two rows reach into the last columns.
            const int first = c.wrap ? i - 2 : std::min(i, n - 3);
            for (int k = 0; k < 3; ++k) {
                // The remainder of a negative number is negative in C++, so n is added before the
                // second one: -2 gives -2 + 10 = 8.
                const int col = ((first + k) % n + n) % n;
                sparse.Set(i, col, v[static_cast<size_t>(i * 3 + k)] + 2.0);
            }
        }
        KrxBandedMatrix a;
        ASSERT_TRUE(a.Assign(sparse)) << c.name;
        EXPECT_EQ(1, a.GetState());
        // A full-width result would also pass the entry comparison below; this line demands that a
        // real band is found.
        EXPECT_LT(a.GetBandWidth(), n) << c.name;
        EXPECT_EQ(c.wrap, a.IsCyclic()) << c.name;
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < n; ++j) {
                EXPECT_EQ(sparse.Get(i, j), a.Get(i, j)) << c.name << " " << i << "," << j;
            }
        }
    }
}
