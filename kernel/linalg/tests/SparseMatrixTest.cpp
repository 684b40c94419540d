/*
 * Exercises a sparse matrix that stores, for each row, its entries as parallel arrays of values
 * and ascending column numbers, and checks its answers against dense arrays or hand-worked
 * results. Tests build a matrix entry by entry, by filling a row's arrays directly, or from seeded
 * random values, then run one operation and read the result back through Get, the row accessors or
 * Dense. Buffers are often preset to odd values such as -1.0, so that an element left unwritten
 * differs from one written as 0. The larger tests compare whole operations with an independent
 * calculation: products with a full matrix, constraint elimination with an explicit matrix T, and
 * assignment from a band with the band's own Get.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxBlockReduction.h"
#include "kernel/linalg/KrxDiagonalMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/linalg/tests/SparseTestSupport.h"

namespace {

// Expands the matrix into a row-major array of rows times columns values. The end index -1 asks
// ExtractBlock for everything up to the last row or column. The -1.0 filling shows up in a
// comparison if a position without an entry is skipped rather than written as 0.
SparseTest::Values Dense(const KrxSparseMatrix& s) {
    SparseTest::Values out(static_cast<size_t>(s.GetRowCount() * s.GetColumnCount()), -1.0);
    s.ExtractBlock(out.data(), 0, -1, 0, -1);
    return out;
}

// Compares neighbouring column numbers within each row. The test is strict, so a column stored
// twice fails as well as one out of order. Rows with no entry or a single one pass, since the
// inner loop starts at the second entry.
bool ColumnsAscend(const KrxSparseMatrix& s) {
    for (int i = 0; i < s.GetRowCount(); ++i) {
        for (int k = 1; k < s.GetRowEntryCount(i); ++k) {
            if (s.GetRowColumns(i)[k - 1] >= s.GetRowColumns(i)[k]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST(SparseMatrix, SetAndGet) {
    // The third argument is the capacity reserved per row; with 0 the first Set has to allocate.
    // Columns arrive as 5, 2, 8, so the entries go in first, then in front, then at the end, and
    // must still come out ascending.
    KrxSparseMatrix s(2, 10, 0);
    EXPECT_TRUE(s.Set(0, 5, 2.0));
    EXPECT_TRUE(s.Set(0, 2, 1.0));
    EXPECT_TRUE(s.Set(0, 8, 3.0));
    EXPECT_EQ(s.GetRowEntryCount(0), 3);
    EXPECT_TRUE(ColumnsAscend(s));
    EXPECT_EQ(s.Get(0, 2), 1.0);
    EXPECT_EQ(s.Get(0, 5), 2.0);
    EXPECT_EQ(s.Get(0, 8), 3.0);
    // Before the first, between two, after the last, in an empty row.
    EXPECT_EQ(s.Get(0, 0), 0.0);
    EXPECT_EQ(s.Get(0, 4), 0.0);
    EXPECT_EQ(s.Get(0, 9), 0.0);
    EXPECT_EQ(s.Get(1, 5), 0.0);
    // Overwrite keeps the count.
    EXPECT_TRUE(s.Set(0, 5, -4.0));
    EXPECT_EQ(s.Get(0, 5), -4.0);
    EXPECT_EQ(s.GetRowEntryCount(0), 3);
    // Setting 0 on the last entry removes it.
    EXPECT_TRUE(s.Set(0, 8, 0.0));
    EXPECT_EQ(s.Get(0, 8), 0.0);
    EXPECT_EQ(s.GetRowEntryCount(0), 2);
    // Setting 0 on the first entry removes it and keeps the order.
    EXPECT_TRUE(s.Set(0, 2, 0.0));
    EXPECT_EQ(s.GetRowEntryCount(0), 1);
    EXPECT_EQ(s.Get(0, 5), -4.0);
    // Setting 0 where nothing is stored changes nothing.
    EXPECT_TRUE(s.Set(0, 3, 0.0));
    EXPECT_EQ(s.GetRowEntryCount(0), 1);
    // NaN is stored (it is not 0).
    EXPECT_TRUE(s.Set(1, 1, std::nan("")));
    // NaN compares unequal to itself, so the check goes through isnan and not through EXPECT_EQ.
    EXPECT_TRUE(std::isnan(s.Get(1, 1)));
}

TEST(SparseMatrix, IndicesOutsideTheMatrixAreRefused) {
    KrxSparseMatrix s(2, 3, 0);
    // This one entry is the witness: after all the refused calls below it must still be the only
    // entry, with its value unchanged.
    s.Set(1, 2, 5.0);
    EXPECT_FALSE(s.Set(2, 0, 1.0));
    EXPECT_FALSE(s.Set(-1, 0, 1.0));
    EXPECT_FALSE(s.Set(0, 3, 1.0));
    EXPECT_FALSE(s.Set(0, -1, 1.0));
    EXPECT_EQ(s.Get(2, 0), 0.0);
    EXPECT_EQ(s.Get(0, 3), 0.0);
    EXPECT_EQ(s.Get(-1, -1), 0.0);
    // Row 5 does not exist in a matrix of two rows, so the call must leave the counts of both real
    // rows as they were.
    s.SetRowSize(5, 3, false);
    EXPECT_EQ(s.GetRowEntryCount(0), 0);
    EXPECT_EQ(s.GetRowEntryCount(1), 1);
    EXPECT_EQ(s.Get(1, 2), 5.0);
}

TEST(SparseMatrix, RowCapacityGrowsByHalfPlusOne) {
    // With 100 columns the limit on the capacity stays out of reach, so the growth steps appear
    // undisturbed. Only changes of capacity are recorded below, not the capacity after every
    // insertion.
    KrxSparseMatrix s(1, 100, 0);
    std::vector<int> capacities;
    int last = s.GetRowCapacity(0);
    for (int j = 0; j < 40; ++j) {
        s.Set(0, j, 1.0 + j);
        if (s.GetRowCapacity(0) != last) {
            last = s.GetRowCapacity(0);
            capacities.push_back(last);
        }
    }
    // A full row that needs n = old capacity + 1 places grows to n + n / 2 + 1 in whole numbers.
    // From 0, n is 1 and gives 2; from 2, n is 3 and gives 3 + 1 + 1 = 5; from 28, n is 29 and
    // gives 29 + 14 + 1 = 44, enough for all 40 entries.
    const std::vector<int> expected = {2, 5, 10, 17, 28, 44};
    EXPECT_EQ(capacities, expected);
    for (int j = 0; j < 40; ++j) {
        EXPECT_EQ(s.Get(0, j), 1.0 + j);
    }
    // Insertions in front and in the middle keep every value.
    KrxSparseMatrix t(1, 12, 0);
    // This order also makes growth and insertion coincide: when 5 arrives, the row holds 0, 3, 7,
    // 9, 11 and its capacity of 5 is used up, so the entries must be moved to larger arrays with a
    // gap left between 3 and 7.
    for (int j : {11, 3, 7, 0, 9, 5, 1}) {
        t.Set(0, j, 10.0 * j + 1.0);
    }
    EXPECT_TRUE(ColumnsAscend(t));
    for (int j : {11, 3, 7, 0, 9, 5, 1}) {
        EXPECT_EQ(t.Get(0, j), 10.0 * j + 1.0);
    }
}

TEST(SparseMatrix, CapacityIsCappedAtTheColumnCount) {
    KrxSparseMatrix s(1, 4, 0);
    for (int j = 0; j < 4; ++j) {
        // The third insertion finds a capacity of 2 used up and would grow it to 5 by the usual
        // step. A row can't hold more entries than there are columns, so it stops at 4.
        s.Set(0, j, 1.0);
        EXPECT_LE(s.GetRowCapacity(0), 4);
    }
    EXPECT_EQ(s.GetRowCapacity(0), 4);
    EXPECT_EQ(s.GetRowEntryCount(0), 4);
}

TEST(SparseMatrix, Construction) {
    KrxSparseMatrix empty;
    EXPECT_EQ(empty.GetRowCount(), 0);
    EXPECT_EQ(empty.GetColumnCount(), 0);
    EXPECT_EQ(empty.GetRowSlotCount(), 0);
    EXPECT_EQ(empty.ComputeNorm(), 0.0);

    // Negative dimensions count as 0, even when a row capacity is requested along with them.
    KrxSparseMatrix negative(-3, -2, 5);
    EXPECT_EQ(negative.GetRowCount(), 0);
    EXPECT_EQ(negative.GetColumnCount(), 0);

    // The capacity argument reserves places only: each row can take two entries before it must
    // grow, but its entry count starts at 0.
    KrxSparseMatrix s(3, 4, 2);
    EXPECT_EQ(s.GetRowSlotCount(), 3);
    EXPECT_EQ(s.GetColumnCapacity(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.GetRowCapacity(i), 2);
        EXPECT_EQ(s.GetRowEntryCount(i), 0);
    }
    EXPECT_EQ(s.ComputeNorm(), 0.0);
}

TEST(SparseMatrix, RowCountShrinksAndGrowsBack) {
    KrxSparseMatrix s(3, 4, 0);
    s.Set(0, 1, 1.0);
    s.Set(2, 3, 2.0);
    s.Set(2, 0, 3.0);
    // Shrinking lowers the row count but keeps the slots of the rows beyond it, together with
    // their entries. That is why row 2 reappears with its old values when the count returns to 3.
    s.SetRowCount(1);
    EXPECT_EQ(s.GetRowCount(), 1);
    EXPECT_EQ(s.GetRowSlotCount(), 3);
    s.SetRowCount(3);
    EXPECT_EQ(s.Get(2, 3), 2.0);
    EXPECT_EQ(s.Get(2, 0), 3.0);
    // Going past the existing three slots adds rows 3 and 4 with no entries and no capacity, while
    // the rows already there keep their contents.
    s.SetRowCount(5);
    EXPECT_EQ(s.GetRowSlotCount(), 5);
    EXPECT_EQ(s.GetRowEntryCount(3), 0);
    EXPECT_EQ(s.GetRowCapacity(4), 0);
    EXPECT_EQ(s.Get(2, 3), 2.0);
    EXPECT_EQ(s.Get(0, 1), 1.0);
    s.SetRowCount(-2);
    EXPECT_EQ(s.GetRowCount(), 0);
}

TEST(SparseMatrix, ColumnCountAndCapacity) {
    KrxSparseMatrix s(1, 6, 0);
    // The return value is the count that took effect, so a negative request reports 0. The column
    // capacity behaves as a high-water mark: it rises from 6 to 9 with the count and does not fall
    // again.
    EXPECT_EQ(s.SetColumnCount(3), 3);
    EXPECT_EQ(s.GetColumnCount(), 3);
    EXPECT_EQ(s.GetColumnCapacity(), 6);
    EXPECT_EQ(s.SetColumnCount(9), 9);
    EXPECT_EQ(s.GetColumnCapacity(), 9);
    EXPECT_EQ(s.SetColumnCount(-1), 0);
    EXPECT_EQ(s.GetColumnCapacity(), 9);
}

TEST(SparseMatrix, RowSizeForDirectFilling) {
    KrxSparseMatrix s(2, 10, 0);
    // keep on a row without arrays allocates without copying.
    s.SetRowSize(0, 3, true);
    EXPECT_EQ(s.GetRowCapacity(0), 3);
    EXPECT_EQ(s.GetRowEntryCount(0), 3);
    // SetRowSize has already declared three entries, so both arrays must be filled before the row
    // is read. The columns are written in ascending order because direct filling bypasses the
    // ordering that Set maintains.
    const int columns[3] = {1, 4, 7};
    for (int k = 0; k < 3; ++k) {
        s.GetRowValues(0)[k] = k + 1.0;
        s.GetRowColumns(0)[k] = columns[k];
    }
    EXPECT_EQ(s.Get(0, 4), 2.0);
    // Growing with keep copies the entries.
    s.SetRowSize(0, 5, true);
    EXPECT_EQ(s.GetRowCapacity(0), 5);
    EXPECT_EQ(s.GetRowValues(0)[2], 3.0);
    EXPECT_EQ(s.GetRowColumns(0)[2], 7);
    // A capacity above n only sets the count.
    s.SetRowSize(0, 2, true);
    EXPECT_EQ(s.GetRowCapacity(0), 5);
    EXPECT_EQ(s.GetRowEntryCount(0), 2);
    // The entry for column 7 was third in the row. With the count cut to 2 it is no longer part of
    // the row, so Get reports 0 although the capacity is still 5.
    EXPECT_EQ(s.Get(0, 7), 0.0);
    EXPECT_EQ(s.Get(0, 4), 2.0);
    // Growing without keep makes fresh arrays of exactly n.
    s.SetRowSize(1, 4, false);
    EXPECT_EQ(s.GetRowCapacity(1), 4);
    // A negative size is taken as 0 entries.
    s.SetRowSize(1, -1, false);
    EXPECT_EQ(s.GetRowEntryCount(1), 0);
}

TEST(SparseMatrix, ProductsAgreeWithTheDenseMatrix) {
    const struct {
        int rows, columns;
    } shapes[] = {{7, 4}, {4, 7}, {9, 9}, {1, 5}, {5, 1}};
    // The seed advances with each random array, so the matrix and both vectors differ within a
    // shape and between shapes, yet every run sees the same numbers.
    unsigned seed = 11;
    for (const auto& shape : shapes) {
        const int m = shape.rows, n = shape.columns;
        SCOPED_TRACE(::testing::Message() << m << "x" << n);
        const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.3, seed++);
        KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
        KrxFullMatrix f(m, n, a.data());
        // Equality is exact here because filling and extracting only move values. The products
        // below are sums of rounded terms, so they get a tolerance instead.
        EXPECT_EQ(Dense(s), a);
        const SparseTest::Values x = SparseTest::RandomVector(n, seed++);
        const SparseTest::Values y = SparseTest::RandomVector(m, seed++);

        SparseTest::Values ys(m), yf(m);
        s.Multiply(x.data(), ys.data());
        f.Multiply(x.data(), yf.data());
        EXPECT_LT(SparseTest::MaxDifference(ys.data(), yf.data(), m), 1e-13);

        // The accumulators start from y, not from zero, so a version that overwrites its target
        // instead of adding to it would fail. The transposed pair below starts from x for the same
        // reason.
        SparseTest::Values acc(y), accF(y);
        s.MultiplyAdd(x.data(), acc.data());
        f.MultiplyAdd(x.data(), accF.data());
        EXPECT_LT(SparseTest::MaxDifference(acc.data(), accF.data(), m), 1e-13);

        SparseTest::Values xs(n), xf(n);
        s.MultiplyTransposed(y.data(), xs.data());
        f.MultiplyTransposed(y.data(), xf.data());
        EXPECT_LT(SparseTest::MaxDifference(xs.data(), xf.data(), n), 1e-13);

        SparseTest::Values tacc(x), taccF(x);
        s.MultiplyTransposedAdd(y.data(), tacc.data());
        f.MultiplyTransposedAdd(y.data(), taccF.data());
        EXPECT_LT(SparseTest::MaxDifference(tacc.data(), taccF.data(), n), 1e-13);

        // In place: the argument holds max(rows, columns) values.
        const int k = std::max(m, n);
        // The same buffer carries the input and the result, whose lengths differ. For the 7 by 4
        // shape it holds 4 values of x on entry and 7 results on return, so a buffer of n values
        // would be too short.
        SparseTest::Values inPlace(k, 0.0);
        std::copy(x.begin(), x.end(), inPlace.begin());
        s.MultiplyInPlace(inPlace.data());
        EXPECT_LT(SparseTest::MaxDifference(inPlace.data(), yf.data(), m), 1e-13);
        SparseTest::Values inPlaceT(k, 0.0);
        std::copy(y.begin(), y.end(), inPlaceT.begin());
        s.MultiplyTransposedInPlace(inPlaceT.data());
        EXPECT_LT(SparseTest::MaxDifference(inPlaceT.data(), xf.data(), n), 1e-13);

        KrxNDVector xv(n, 0.0);
        for (int j = 0; j < n; ++j) {
            xv[j] = x[j];
        }
        const KrxNDVector product = s * xv;
        ASSERT_EQ(product.GetSize(), m);
        EXPECT_LT(SparseTest::MaxDifference(product.GetData(), yf.data(), m), 1e-13);
    }
}

TEST(SparseMatrix, Norms) {
    const SparseTest::Values a = SparseTest::RandomSparseValues(6, 5, 0.4, 3);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, 6, 5);
    double total = 0.0;
    for (double v : a) {
        total += v * v;
    }
    EXPECT_NEAR(s.ComputeNorm(), std::sqrt(total), 1e-13);
    // A null weight pointer means weight 1 for every row, which gives the plain norm.
    EXPECT_NEAR(s.ComputeWeightedNorm(nullptr), std::sqrt(total), 1e-13);
    // Weights multiply the rows before squaring, so they enter the sum squared: weight 3 counts a
    // row's squared norm 9 times, 0.5 counts it a quarter, and the 0 removes the last row
    // altogether.
    const double weights[6] = {1, 2, 0.5, 3, 1, 0};
    double weighted = 0.0;
    std::vector<double> rows(6, -1.0);
    s.GetRowSquaredNorms(rows.data(), 0, -1);
    for (int i = 0; i < 6; ++i) {
        double r = 0.0;
        for (int j = 0; j < 5; ++j) {
            r += a[i * 5 + j] * a[i * 5 + j];
        }
        EXPECT_NEAR(rows[i], r, 1e-13);
        weighted += weights[i] * weights[i] * r;
    }
    EXPECT_NEAR(s.ComputeWeightedNorm(weights), std::sqrt(weighted), 1e-13);
    // A range writes only its rows, indexed by row number.
    std::vector<double> part(6, -1.0);
    // Both ends of the range are included, so rows 2 and 3 are written and their neighbours 1 and
    // 4 must keep the -1.0.
    s.GetRowSquaredNorms(part.data(), 2, 3);
    EXPECT_EQ(part[1], -1.0);
    EXPECT_EQ(part[4], -1.0);
    EXPECT_NEAR(part[2], rows[2], 1e-15);
    EXPECT_NEAR(part[3], rows[3], 1e-15);
}

TEST(SparseMatrix, FamilyOperationsOfTheSparseKind) {
    KrxSparseMatrix s(2, 2, 0);
    s.Set(0, 0, 2.0);
    s.Set(1, 1, 3.0);
    EXPECT_EQ(s.GetKind(), 3);
    EXPECT_EQ(s.CloneWithExtraRows(2), nullptr);
    // The preset 7.0, and likewise the step, lambda and norm values below, let the test see that a
    // call returning 0 or nothing has left its output arguments untouched.
    double b[2] = {1.0, 1.0}, x[2] = {7.0, 7.0};
    EXPECT_EQ(s.FactorAndSolve(b, x), 0);
    EXPECT_EQ(x[0], 7.0);
    double step = 5.0, lambda = 6.0;
    EXPECT_EQ(s.ComputeLevenbergMarquardtStep(b, x, &step, 1.0, &lambda, 0.1), 0);
    EXPECT_EQ(step, 5.0);
    EXPECT_EQ(lambda, 6.0);
    double norms[2] = {-1.0, -1.0};
    s.GetColumnNorms(norms);
    EXPECT_EQ(norms[0], -1.0);
    KrxNDVector nv(2, -1.0);
    s.GetColumnNorms(nv);
    EXPECT_EQ(nv[1], -1.0);
    s.GetRowNorms(norms);
    EXPECT_EQ(norms[1], -1.0);
    // Dividing by 2 would turn the entries 2.0 and 3.0 into 1.0 and 1.5; the checks after these
    // calls expect both entries unchanged for this kind.
    const double d[2] = {2.0, 2.0};
    s.DivideColumns(d);
    s.DivideColumns(KrxNDVector(2, 2.0));
    s.DivideRows(d);
    EXPECT_EQ(s.Get(0, 0), 2.0);
    EXPECT_EQ(s.Get(1, 1), 3.0);
    EXPECT_FALSE(s.IsRankDeficient());
    // Clone hands over a raw pointer that the caller must delete, hence the unique_ptr. Changing
    // the source afterwards shows that the clone has entries of its own.
    std::unique_ptr<KrxMatrix> clone(s.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetKind(), 3);
    EXPECT_EQ(clone->Get(1, 1), 3.0);
    s.Set(1, 1, 4.0);
    EXPECT_EQ(clone->Get(1, 1), 3.0);
}

TEST(SparseMatrix, AssignFromFull) {
    const double values[6] = {1.0, 0.0, 2.0, 0.0, 0.0, 0.0};
    KrxFullMatrix f(2, 3, values);
    KrxSparseMatrix s(f);
    EXPECT_EQ(s.GetRowCount(), 2);
    EXPECT_EQ(s.GetColumnCount(), 3);
    EXPECT_EQ(s.GetRowEntryCount(0), 2);
    EXPECT_EQ(s.GetRowEntryCount(1), 0);  // an all-zero row
    EXPECT_EQ(s.Get(0, 2), 2.0);
    // NaN entries are kept.
    const double withNan[4] = {std::nan(""), 0.0, 0.0, 1.0};
    KrxFullMatrix g(2, 2, withNan);
    KrxSparseMatrix t;
    t = g;
    EXPECT_EQ(t.GetRowEntryCount(0), 1);
    EXPECT_TRUE(std::isnan(t.Get(0, 0)));
    // Reusing a larger matrix replaces its rows.
    KrxSparseMatrix big(4, 6, 3);
    for (int i = 0; i < 4; ++i) {
        // The old entry at (1, 1) lies inside the new 2 by 3 size, where the source holds 0. It
        // would survive as a stray 9.0 if Assign merged into the rows instead of replacing them.
        big.Set(i, i, 9.0);
    }
    EXPECT_TRUE(big.Assign(f));
    EXPECT_EQ(big.GetRowCount(), 2);
    EXPECT_EQ(big.GetColumnCount(), 3);
    EXPECT_EQ(Dense(big), SparseTest::Values(values, values + 6));
}

TEST(SparseMatrix, AssignFromSparseAndSelf) {
    const SparseTest::Values a = SparseTest::RandomSparseValues(5, 6, 0.3, 21);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, 5, 6);
    KrxSparseMatrix t(2, 2, 0);
    t.Set(1, 1, 5.0);
    t = s;
    EXPECT_EQ(Dense(t), a);
    // Self-assignment must not clear the rows before they are read, or the matrix would end up
    // empty.
    t = t;
    EXPECT_EQ(Dense(t), a);
    // The cast to the base class selects construction from a general matrix instead of the
    // ordinary copy constructor, so the source's kind has to be found at run time.
    KrxSparseMatrix u(static_cast<const KrxMatrix&>(s));
    EXPECT_EQ(Dense(u), a);
}

TEST(SparseMatrix, AssignFromDiagonalTakesOnlyTheDimensions) {
    KrxDiagonalMatrix d(3);
    KrxSparseMatrix s(3, 3, 0);
    s.Set(1, 2, 4.0);
    // Assign succeeds and sets the size, but no diagonal values arrive as entries. The former
    // entry at (1, 2) has to go too, which the zero counts below confirm.
    EXPECT_TRUE(s.Assign(d));
    EXPECT_EQ(s.GetRowCount(), 3);
    EXPECT_EQ(s.GetColumnCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.GetRowEntryCount(i), 0);
    }
}

TEST(SparseMatrix, ExtractBlock) {
    const SparseTest::Values a = SparseTest::RandomSparseValues(4, 5, 0.5, 8);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, 4, 5);
    SparseTest::Values block(2 * 3, -1.0);
    // Takes rows 1 to 2 and columns 2 to 4, both ends included, and packs them with the block's
    // own width of 3. For i = 1, j = 2, block[5] must equal a[14], which is row 2, column 4 of the
    // source.
    s.ExtractBlock(block.data(), 1, 2, 2, 4);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(block[i * 3 + j], a[(i + 1) * 5 + j + 2]);
        }
    }
    KrxSparseMatrix empty(3, 2, 0);
    SparseTest::Values zeros(6, -1.0);
    empty.ExtractBlock(zeros.data(), 0, -1, 0, -1);
    EXPECT_EQ(zeros, SparseTest::Values(6, 0.0));
}

TEST(SparseMatrix, BandProfileFallsBackToTheFullBand) {
    // Two columns.
    KrxSparseMatrix two(2, 2, 0);
    two.Set(0, 0, 1.0);
    two.Set(1, 1, 1.0);
    int starts[4] = {-9, -9, -9, -9};
    int width = -1;
    two.ComputeBandProfile(starts, &width);
    // The full band means a start of 0 in each row and a width equal to the number of columns,
    // which covers any pattern.
    EXPECT_EQ(width, 2);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 0);
    // Last row starting at column 0.
    KrxSparseMatrix s(3, 4, 0);
    s.Set(0, 1, 1.0);
    s.Set(1, 2, 1.0);
    s.Set(2, 0, 1.0);
    s.ComputeBandProfile(starts, &width);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 0);
    EXPECT_EQ(starts[2], 0);
}

// Every entry of row i must lie in its band: column c with
// start <= c < start + width, or c - n in it for a wrapped band.
TEST(SparseMatrix, BandProfileCoversEveryEntry) {
    const int n = 12;
    // Banded and periodic banded patterns.
    for (bool periodic : {false, true}) {
        SCOPED_TRACE(periodic);
        KrxSparseMatrix s(n, n, 0);
        for (int i = 0; i < n; ++i) {
            // Row i holds columns i - 2 .. i; the periodic pattern wraps
            // them around in its first rows.
            for (int d = -2; d <= 0; ++d) {
                int j = i + d;
                if (periodic) {
                    // The n is added first because % keeps the sign of a negative operand in C++.
                    // In row 0, d = -2 gives (-2 + 12) % 12 = 10, so that row holds columns 10, 11
                    // and 0.
                    j = (j + n) % n;
                }
                if (j >= 0 && j < n) {
                    // The values are 1.0, 2.0 and 3.0, never 0, because Set would not store a zero
                    // and the pattern would lose an entry.
                    s.Set(i, j, 3.0 + d);
                }
            }
        }
        std::vector<int> starts(n);
        int width = 0;
        s.ComputeBandProfile(starts.data(), &width);
        EXPECT_LT(width, n);
        if (periodic) {
            // Row 0 of the periodic pattern fits a width of 3 only if the band starts left of
            // column 0: columns 10 and 11 count as -2 and -1, next to column 0.
            EXPECT_LT(starts[0], 0);
            EXPECT_EQ(width, 3);
        } else {
            EXPECT_EQ(width, 3);
        }
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                EXPECT_GE(starts[i], starts[i - 1]);
            }
            for (int k = 0; k < s.GetRowEntryCount(i); ++k) {
                const int c = s.GetRowColumns(i)[k];
                const bool inside = c >= starts[i] && c < starts[i] + width;
                const bool wrapped = c - n >= starts[i] && c - n < starts[i] + width;
                EXPECT_TRUE(inside || wrapped) << "row " << i << " column " << c;
            }
        }
    }
}

// The elimination must equal the product A T with the dense T of the groups.
TEST(SparseMatrix, ConstraintEliminationIsTheProductWithT) {
    const int m = 5, n = 9;
    const SparseTest::Values a = SparseTest::RandomSparseValues(m, n, 0.5, 33);
    // Group j replaces the r old columns that begin at first[j] by c new ones, through its r x c
    // matrix. A negative first column wraps around to the end of the row.
    struct Case {
        const char* name;
        std::vector<int> first;
        std::vector<std::pair<int, int>> shapes;  // r x c
    };
    const Case cases[] = {
        {"sizes kept", {1, 5}, {{2, 2}, {3, 3}}},
        {"merging", {0, 4}, {{3, 1}, {3, 2}}},
        {"wrapped", {-2, 3}, {{4, 2}, {2, 1}}},
    };
    unsigned seed = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KrxFullMatrix> groups;
        for (auto shape : c.shapes) {
            const SparseTest::Values b = SparseTest::RandomVector(shape.first * shape.second, seed++);
            groups.emplace_back(shape.first, shape.second, b.data());
        }
        int reduction = 0;
        for (auto shape : c.shapes) {
            reduction += shape.first - shape.second;
        }
        // Each group removes r - c columns. The wrapped case loses 2 + 1, leaving 6 of 9; the
        // first case loses none and only mixes columns.
        const int newColumns = n - reduction;
        // Dense T: old column o contributes to its new columns.
        SparseTest::Values t(static_cast<size_t>(n * newColumns), 0.0);
        std::vector<int> groupOf(n, -1), position(n, 0);
        for (size_t j = 0; j < groups.size(); ++j) {
            for (int l = 0; l < groups[j].GetRowCount(); ++l) {
                // Maps a group's row to its old column, wrapping below 0. With first = -2 and four
                // rows, the group covers columns 7, 8, 0 and 1, in that order, and position keeps
                // this order for the lookup in the group's matrix.
                const int o = (c.first[j] + l + n) % n;
                groupOf[o] = static_cast<int>(j);
                position[o] = l;
            }
        }
        // New numbering: walk the old columns in the order of the reduced
        // vector (a wrapped group 0 first).
        int next = 0;
        std::vector<int> groupStart(groups.size(), -1);
        // A wrapped group must receive the first new numbers, so the walk begins at its first old
        // column. In the wrapped case it starts at 7: the group takes 0 and 1, column 2 becomes 2,
        // the second group takes 3, and columns 5 and 6 become 4 and 5.
        const int begin = c.first[0] < 0 ? c.first[0] + n : 0;
        for (int step = 0; step < n; ++step) {
            const int o = (begin + step) % n;
            const int j = groupOf[o];
            if (j < 0) {
                t[o * newColumns + next] = 1.0;
                ++next;
            } else if (groupStart[j] < 0) {
                // The first member met reserves new columns for the whole group; later members
                // find groupStart set and add nothing. A free column instead gets a single 1.0 in
                // T and passes through unchanged.
                groupStart[j] = next;
                next += groups[j].GetColumnCount();
            }
        }
        ASSERT_EQ(next, newColumns);
        for (int o = 0; o < n; ++o) {
            const int j = groupOf[o];
            if (j >= 0) {
                for (int q = 0; q < groups[j].GetColumnCount(); ++q) {
                    t[o * newColumns + groupStart[j] + q] = groups[j].Get(position[o], q);
                }
            }
        }
        // The same groups as plain arrays and as a block reduction.
        KrxBlockReduction blocks(static_cast<int>(groups.size()));
        for (size_t j = 0; j < groups.size(); ++j) {
            blocks.SetBlock(static_cast<int>(j), c.first[j], groups[j]);
        }
        for (int form = 0; form < 2; ++form) {
            // The elimination rewrites the matrix in place, so each form starts from a newly built
            // copy of the same values.
            KrxSparseMatrix s = SparseTest::MakeSparse(a, m, n);
            if (form == 0) {
                s.ApplyConstraintElimination(static_cast<int>(groups.size()), groups.data(),
                                             c.first.data());
            } else {
                s.ApplyConstraintElimination(blocks);
            }
            ASSERT_EQ(s.GetColumnCount(), newColumns);
            EXPECT_TRUE(ColumnsAscend(s));
            const SparseTest::Values result = Dense(s);
            for (int i = 0; i < m; ++i) {
                for (int q = 0; q < newColumns; ++q) {
                    double expected = 0.0;
                    for (int o = 0; o < n; ++o) {
                        expected += a[i * n + o] * t[o * newColumns + q];
                    }
                    EXPECT_NEAR(result[i * newColumns + q], expected, 1e-13)
                        << form << ": " << i << "," << q;
                }
            }
        }
    }
}

TEST(SparseMatrix, ConstraintEliminationWithoutGroupsChangesNothing) {
    const SparseTest::Values a = SparseTest::RandomSparseValues(3, 4, 0.5, 2);
    KrxSparseMatrix s = SparseTest::MakeSparse(a, 3, 4);
    // With a group count of 0 both array arguments may be null.
    s.ApplyConstraintElimination(0, nullptr, nullptr);
    EXPECT_EQ(s.GetColumnCount(), 4);
    EXPECT_EQ(Dense(s), a);
}

// Rows without entries keep the start of the row below and widen nothing.
TEST(SparseMatrix, BandProfileWithEmptyRows) {
    KrxSparseMatrix s(5, 8, 0);
    s.Set(0, 0, 1.0);
    s.Set(0, 1, 1.0);
    s.Set(2, 2, 1.0);
    s.Set(2, 4, 1.0);
    s.Set(3, 5, 1.0);
    // A start left at -9 would be noticed: in the first row its entries would fall outside the
    // band, and in a later row the starts would no longer be non-decreasing.
    std::vector<int> starts(5, -9);
    int width = 0;
    s.ComputeBandProfile(starts.data(), &width);
    EXPECT_LT(width, 8);
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            EXPECT_GE(starts[i], starts[i - 1]);
        }
        for (int k = 0; k < s.GetRowEntryCount(i); ++k) {
            const int c = s.GetRowColumns(i)[k];
            EXPECT_TRUE(c >= starts[i] && c < starts[i] + width) << i << " " << c;
        }
    }
}

// A band is copied by its values: each sparse entry equals the band's own
// Get, for a plain band (values past the last column dropped), a closed band
// (those values at the first columns) and a factorised band (read element by
// element). Reused rows keep nothing of their former contents.
TEST(SparseMatrix, AssignFromBandedMatchesTheBandsEntries) {
    const int m = 7, n = 6, w = 3;
    struct Case {
        const char* name;
        std::vector<int> starts;
        bool cyclic;
        bool factorised;
    };
    const Case cases[] = {
        {"plain", {0, 0, 1, 2, 3, 3, 3}, false, false},
        {"past the last column", {0, 1, 2, 3, 4, 4, 5}, false, false},
        {"closed", {-2, -1, 0, 1, 2, 3, 4}, true, false},
        {"factorised", {0, 0, 1, 2, 3, 3, 3}, false, true},
    };
    unsigned seed = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KrxBandedMatrix band;
        band.ResizeBand(m, n, w, false);
        const SparseTest::Values v = SparseTest::RandomVector(m * w, seed++);
        for (int i = 0; i < m; ++i) {
            band.SetRowStart(i, c.starts[static_cast<size_t>(i)]);
            // Row i of the band holds w consecutive values beginning at its start column. The 3.0
            // added to the second value comes back in the expected wrapped entry at the end of the
            // test.
            for (int t = 0; t < w; ++t) band.GetRowData(i)[t] = v[i * w + t] + (t == 1 ? 3.0 : 0.0);
        }
        band.GetRowData(3)[2] = 0.0;  // a stored zero is no entry
        if (c.cyclic) {
            ASSERT_TRUE(band.SetCyclic(true));
        }
        if (c.factorised) {
            SparseTest::Values rhs(static_cast<size_t>(m), 1.0);
            ASSERT_TRUE(band.Factorize(rhs.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
        }
        KrxSparseMatrix s(m + 2, n, 0);
        // The target begins with two rows too many and a 9.0 in each row. In row 1 it sits at
        // column 5, outside the plain band's columns 0 to 2, so it would show as a nonzero if old
        // entries were kept.
        for (int i = 0; i < m + 2; ++i) s.Set(i, (i * 5) % n, 9.0);
        EXPECT_TRUE(s.Assign(band));
        ASSERT_EQ(s.GetRowCount(), band.GetRowCount());
        ASSERT_EQ(s.GetColumnCount(), n);
        EXPECT_TRUE(ColumnsAscend(s));
        const SparseTest::Values result = Dense(s);
        for (int i = 0; i < s.GetRowCount(); ++i) {
            for (int j = 0; j < n; ++j) {
                // Equality is exact because assignment copies values and does no arithmetic on
                // them. Comparing with Get also covers positions outside the band.
                EXPECT_EQ(result[i * n + j], band.Get(i, j)) << i << "," << j;
            }
            for (int k = 0; k < s.GetRowEntryCount(i); ++k) EXPECT_NE(s.GetRowValues(i)[k], 0.0);
        }
        if (c.cyclic) {
            // The wrapped values of the first row sit at the last columns.
            EXPECT_EQ(result[0 * n + n - 2], v[0]);
            EXPECT_EQ(result[0 * n + n - 1], v[1] + 3.0);
        }
    }
}
