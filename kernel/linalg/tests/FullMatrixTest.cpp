// The dense matrix: construction and copying, storage operations, products,
// norms, the dump, and the solves with exact rows, masks and pseudo-inverses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxBlockReduction.h"
#include "kernel/linalg/KrxDiagonalMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLinearConstraints.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/linalg/tests/DenseTestSupport.h"
#include "testing/OrvaneTesting.h"

namespace {

// Checks the entry count first so that the loop can't read past the stored values. ASSERT_EQ in a
// helper leaves the helper alone, and the calling test continues. Since i is already advanced when
// a message is built, i - 1 names the failing entry.
void ExpectValues(const KrxFullMatrix& f, std::initializer_list<double> expected) {
    ASSERT_EQ(static_cast<size_t>(f.GetRowCount() * f.GetColumnCount()), expected.size());
    int i = 0;
    for (double v : expected) {
        EXPECT_EQ(f.GetData()[i++], v) << "entry " << i - 1;
    }
}

}  // namespace

TEST(FullMatrix, ConstructionClampsNegativeCountsAndAllocatesNothingWhenEmpty) {
    // A negative count is clamped to 0 while the other count is kept. With no entries there is no
    // storage either, and the data pointer is null.
    KrxFullMatrix a(-3, 4);
    EXPECT_EQ(a.GetRowCount(), 0);
    EXPECT_EQ(a.GetColumnCount(), 4);
    EXPECT_EQ(a.GetValueCapacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    KrxFullMatrix b(2, 0);
    EXPECT_EQ(b.GetValueCapacity(), 0);
    EXPECT_EQ(b.GetKind(), 1);
    EXPECT_EQ(b.GetState(), 1);
}

TEST(FullMatrix, AssignmentCopiesShapeStateAndFactorisation) {
    const double v[] = {1, 2, 3, 4};
    KrxFullMatrix target(2, 2, v);
    target.SetState(4);
    KrxFullMatrix empty(0, 3);
    // Assigning an empty matrix is a special case: the target takes over the 0 x 3 shape but keeps
    // its own state 4.
    target = empty;
    EXPECT_EQ(target.GetRowCount(), 0);
    EXPECT_EQ(target.GetColumnCount(), 3);
    EXPECT_EQ(target.GetState(), 4);  // only the shape changes
    KrxFullMatrix self(2, 2, v);
    // Self-assignment must not release or clear the values before they are copied.
    self = self;
    ExpectValues(self, {1, 2, 3, 4});

    // A copy of a factorised matrix (state 5) solves exactly like its source.
    const DenseTest::Values a = DenseTest::RandomOfRank(7, 4, 2, 5);
    const DenseTest::Values b = DenseTest::RandomValues(7, 6);
    KrxFullMatrix source(7, 4, a.data());
    DenseTest::Values x = b;
    // The rank-2 matrix makes the solve return -2, where full rank gives 1 in these tests. The
    // source is left factorised, and that is the condition the two copies below have to reproduce.
    ASSERT_EQ(source.SolveQR(x.data(), nullptr, true, nullptr), -2);
    KrxFullMatrix copy(source);
    std::unique_ptr<KrxMatrix> clone(source.Clone());
    EXPECT_EQ(copy.GetState(), 5);
    EXPECT_EQ(copy.GetRank(), 2);
    EXPECT_EQ(copy.GetNorm(), source.GetNorm());
    EXPECT_TRUE(copy.IsPivoted());
    // Both copies solve from the copied factor with a fresh right-hand side. The results are
    // compared exactly, since equal factors taken through the same arithmetic give equal bits.
    DenseTest::Values y = b, z = b;
    ASSERT_EQ(copy.SolveQR(y.data(), nullptr, true, nullptr), -2);
    ASSERT_EQ(static_cast<KrxFullMatrix&>(*clone).SolveQR(z.data(), nullptr, true, nullptr), -2);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(y[j], x[j]);
        EXPECT_EQ(z[j], x[j]);
    }
}

TEST(FullMatrix, ConversionFromDiagonalAndCloneWithExtraRows) {
    KrxNDVector d(3);
    d[0] = 2;
    d[1] = -1;
    d[2] = 5;
    const KrxDiagonalMatrix diag(d);
    // The diagonal matrix becomes a full one with explicit zeros off the diagonal, in the plain
    // state 1.
    KrxFullMatrix f(diag);
    EXPECT_EQ(f.GetState(), 1);
    ExpectValues(f, {2, 0, 0, 0, -1, 0, 0, 0, 5});

    const DenseTest::Values v = DenseTest::RandomValues(12, 3);
    KrxFullMatrix g(3, 4, v.data());
    // The extra rows are spare storage and don't enter the shape: the clone is still 3 x 4, but
    // its capacity is (3 + 2) * 4 = 20. Entries 12 to 19 must read as zero.
    std::unique_ptr<KrxMatrix> grown(g.CloneWithExtraRows(2));
    const KrxFullMatrix& h = static_cast<const KrxFullMatrix&>(*grown);
    EXPECT_EQ(h.GetRowCount(), 3);
    EXPECT_EQ(h.GetColumnCount(), 4);
    EXPECT_EQ(h.GetValueCapacity(), 20);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(h.GetData()[i], v[i]);
    }
    for (int i = 12; i < 20; ++i) {
        EXPECT_EQ(h.GetData()[i], 0.0);
    }
}

namespace {

// A matrix that reports the banded or sparse kind code without being one.
class ForeignKind : public KrxDiagonalMatrix {
public:
    // The object underneath is a 2 x 2 diagonal matrix, so code that cast it to the banded or
    // sparse class on the strength of GetKind alone would read an object of another type.
    explicit ForeignKind(int kind) : KrxDiagonalMatrix(2), m_kind(kind) {}
    int GetKind() const override { return m_kind; }

private:
    int m_kind;
};

}  // namespace

TEST(FullMatrix, SparseKindConvertsToTheSameValues) {
    const int m = 6, n = 4;
    DenseTest::Values a = DenseTest::RandomValues(m * n, 40);
    // Every third value is cleared, 8 of the 24, so the sparse form has gaps that the conversion
    // back must fill with zeros.
    for (int i = 0; i < m * n; i += 3) {
        a[i] = 0.0;
    }
    const KrxFullMatrix full(m, n, a.data());
    const KrxSparseMatrix sparse(full);
    KrxFullMatrix fromSparse;
    // State 4 is set beforehand so that the check for state 1 shows the assignment replacing the
    // state and not merely leaving it alone.
    fromSparse.SetState(4);
    EXPECT_TRUE(fromSparse.Assign(sparse));
    EXPECT_EQ(fromSparse.GetState(), 1);
    ASSERT_EQ(fromSparse.GetRowCount(), m);
    ASSERT_EQ(fromSparse.GetColumnCount(), n);
    for (int i = 0; i < m * n; ++i) {
        EXPECT_EQ(fromSparse.GetData()[i], a[i]);
    }
}

TEST(FullMatrix, BandedKindConvertsToTheSameValues) {
    const int m = 6, n = 4;
    DenseTest::Values a(static_cast<size_t>(m * n), 0.0);
    const DenseTest::Values r = DenseTest::RandomValues(m * 2, 41);
    for (int i = 0; i < m; ++i) {
        // Each row holds two neighbouring values. The start is limited to n - 2 so that the pair
        // fits: rows 0 to 5 start at columns 0, 1, 2, 2, 2, 2.
        const int c = std::min(i, n - 2);
        a[i * n + c] = r[i * 2];
        a[i * n + c + 1] = r[i * 2 + 1];
    }
    const KrxFullMatrix full(m, n, a.data());
    const KrxBandedMatrix banded(full);
    ASSERT_EQ(banded.GetRowCount(), m);
    KrxFullMatrix fromBanded;
    fromBanded.SetState(4);
    EXPECT_TRUE(fromBanded.Assign(banded));
    EXPECT_EQ(fromBanded.GetState(), 1);
    ASSERT_EQ(fromBanded.GetColumnCount(), n);
    for (int i = 0; i < m * n; ++i) {
        EXPECT_EQ(fromBanded.GetData()[i], a[i]);
    }
}

// A closed band gives its wrapped values at the first and last columns, a
// factorised band its triangular factor (state and norm with it), and the
// band's constraint block comes along.
TEST(FullMatrix, ClosedAndFactorisedBandsConvertAsTheBandReadsThem) {
    const int m = 7, n = 5, w = 3;
    // First column of each three-wide row. Row 0 starts at -1, so its first value belongs to
    // column 4 once the band is closed. Rows 5 and 6 start at 3 and run one column past the end,
    // back to column 0.
    const std::vector<int> starts = {-1, 0, 1, 1, 2, 3, 3};
    for (bool factorise : {false, true}) {
        SCOPED_TRACE(factorise);
        KrxBandedMatrix band;
        band.ResizeBand(m, n, w, false);
        const DenseTest::Values v = DenseTest::RandomValues(m * w, 43);
        for (int i = 0; i < m; ++i) {
            band.SetRowStart(i, starts[i]);
            // The middle value of each row is raised by 2. It sits at column starts[i] + 1, that
            // is 0, 1, 2, 2, 3, 4, 4 for the seven rows, so every unknown gets at least one such
            // entry.
            for (int t = 0; t < w; ++t) band.GetRowData(i)[t] = v[i * w + t] + (t == 1 ? 2.0 : 0.0);
        }
        ASSERT_TRUE(band.SetCyclic(true));
        const double ones[n] = {1, 1, 1, 1, 1};
        band.GetConstraintSolver().SetScale(1.0);
        Krx2AxesArray bounds;
        bounds.Resize(1, 2, false);
        bounds.GetData()[0] = 0.0;
        bounds.GetData()[1] = 1.0;
        // One constraint row of ones with the bounds 0 and 1: the sum of all five unknowns has to
        // lie between them. It is the single inequality counted after the conversion.
        ASSERT_TRUE(band.GetConstraintSolver().SetFromBounds(KrxFullMatrix(1, n, ones), bounds, 0));
        if (factorise) {
            DenseTest::Values rhs(static_cast<size_t>(m), 1.0);
            ASSERT_TRUE(band.Factorize(rhs.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
        }
        KrxFullMatrix f;
        EXPECT_TRUE(f.Assign(band));
        EXPECT_EQ(f.GetState(), band.GetState());
        // The expected row count is read from the band, not taken as m, because the comparison is
        // with the band as it stands after the factorisation.
        ASSERT_EQ(f.GetRowCount(), band.GetRowCount());
        ASSERT_EQ(f.GetColumnCount(), n);
        double diagonal = 0.0;  // a factor's norm is that of its diagonal
        for (int i = 0; i < f.GetRowCount(); ++i) {
            for (int j = 0; j < n; ++j) {
                EXPECT_EQ(f.Get(i, j), band.Get(i, j)) << i << "," << j;
            }
            // Only rows that have a diagonal entry contribute, so rows from n on are skipped.
            if (i < n) diagonal += f.Get(i, i) * f.Get(i, i);
        }
        if (factorise) {
            EXPECT_NEAR(f.GetNorm(), std::sqrt(diagonal), 1e-12 * std::sqrt(diagonal));
        } else {
            EXPECT_EQ(f.Get(0, n - 1), v[0]);  // the wrapped value of row 0
        }
        ASSERT_NE(f.FindConstraintWorkspace(), nullptr);
        EXPECT_EQ(f.FindConstraintWorkspace()->GetInequalityCount(), 1);
    }
}

TEST(FullMatrix, KindsItCannotReadLeaveItEmpty) {
    for (int kind : {2, 3}) {  // claims the banded or sparse code without being one
        // The target starts with values and state 4, which shows that a refused assignment clears
        // it to 0 x 0 in state 1 and doesn't leave the old contents in place.
        const double v[] = {1, 2, 3, 4};
        KrxFullMatrix f(2, 2, v);
        f.SetState(4);
        EXPECT_FALSE(f.Assign(ForeignKind(kind)));
        EXPECT_EQ(f.GetRowCount(), 0);
        EXPECT_EQ(f.GetColumnCount(), 0);
        EXPECT_EQ(f.GetState(), 1);
    }
}

TEST(FullMatrix, ResizeKeepsTheOverlapAndZeroesTheRest) {
    const double v[] = {1, 2, 3, 4, 5, 6};
    KrxFullMatrix f(3, 2, v);
    // Values are kept by row and column, not by storage position. Going from 3 x 2 to 2 x 3, rows
    // (1, 2) and (3, 4) each gain a zero and the row (5, 6) is dropped.
    f.Resize(2, 3, true);
    ExpectValues(f, {1, 2, 0, 3, 4, 0});
    // Shrinking to one column keeps 1 and 3. The new third row reads 0, so neither the dropped 5
    // nor leftover storage may reappear.
    f.Resize(3, 1, true);
    ExpectValues(f, {1, 3, 0});
    KrxFullMatrix g(3, 2, v);
    g.Resize(4, 4, true);  // grows the storage
    ExpectValues(g, {1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0, 0, 0, 0, 0});
    // Negative counts are clamped in a resize as they are in construction.
    g.Resize(-1, 4, true);
    EXPECT_EQ(g.GetRowCount(), 0);
    EXPECT_EQ(g.GetColumnCount(), 4);
    g.SetState(4);
    // Resizing without keeping the values leaves the state alone as well, so a caller that wants a
    // plain matrix has to reset it separately.
    g.Resize(2, 2, false);
    EXPECT_EQ(g.GetState(), 4);
}

TEST(FullMatrix, StorageOperations) {
    KrxFullMatrix f;
    const double v[] = {1, 2, 3, 4, 5, 6};
    f.SetData(2, 3, v);
    ExpectValues(f, {1, 2, 3, 4, 5, 6});
    // A non-square transpose in place also has to reorder the storage, because the row length
    // changes from 3 to 2. The second call must bring back the original order.
    f.TransposeInPlace();
    EXPECT_EQ(f.GetRowCount(), 3);
    ExpectValues(f, {1, 4, 2, 5, 3, 6});
    f.TransposeInPlace();
    ExpectValues(f, {1, 2, 3, 4, 5, 6});
    // A larger non-square transpose against the definition.
    const DenseTest::Values w = DenseTest::RandomValues(5 * 7, 8);
    KrxFullMatrix t(5, 7, w.data());
    t.TransposeInPlace();
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 7; ++j) {
            EXPECT_EQ(t.Get(j, i), w[i * 7 + j]);
        }
    }
    KrxFullMatrix into;
    KrxFullMatrix s(2, 3, v);
    // The target starts out empty, so the call has to give it the 3 x 2 shape itself; the source
    // is a separate matrix.
    s.TransposeInto(into);
    ExpectValues(into, {1, 4, 2, 5, 3, 6});
    // Setting the diagonal also clears everything else. On a 2 x 3 matrix the two diagonal entries
    // are at positions 0 and 4.
    f.SetDiagonal(2.0);
    ExpectValues(f, {2, 0, 0, 0, 2, 0});
    EXPECT_TRUE(f.Set(0, 2, 9.0));
    EXPECT_EQ(f.Get(0, 2), 9.0);
    f.SetState(4);
    f.ResetState();
    EXPECT_EQ(f.GetState(), 1);
    EXPECT_FALSE(f.IsPivoted());
}

TEST(FullMatrix, TransposedProductsFollowTheState) {
    const double v[] = {1, 2, 3, 4, 5, 6};
    KrxFullMatrix f(3, 2, v);
    const double x[] = {1, 1, 1};
    double y[2] = {0, 0};
    // With x all ones the product is the column sums: 1 + 3 + 5 = 9 and 2 + 4 + 6 = 12. The adding
    // form then doubles the second one to 24, and the subtracting form takes it back to 12.
    f.MultiplyTransposed(x, y);
    EXPECT_EQ(y[0], 9.0);
    EXPECT_EQ(y[1], 12.0);
    f.MultiplyTransposedAdd(x, y);
    EXPECT_EQ(y[1], 24.0);
    f.MultiplyTransposedSubtract(x, y);
    EXPECT_EQ(y[1], 12.0);
    f.SetState(4);  // upper triangle only
    f.MultiplyTransposed(x, y);
    EXPECT_EQ(y[0], 1.0);
    EXPECT_EQ(y[1], 2.0 + 4.0);
    // In state 5 the transposed products leave y alone, so both calls must keep the 7 written just
    // before.
    f.SetState(5);
    y[0] = y[1] = 7.0;
    f.MultiplyTransposed(x, y);
    f.MultiplyTransposedAdd(x, y);
    EXPECT_EQ(y[0], 7.0);
    f.SetState(1);
    double rows[2];
    // The row range excludes its end: rows 1 and 2 give 3 + 5 = 8 and 4 + 6 = 10.
    f.MultiplyRowsTransposed(1, 3, x, rows);
    EXPECT_EQ(rows[0], 8.0);
    EXPECT_EQ(rows[1], 10.0);
    double block[4];
    // Two interleaved vectors, one per column of this 3 x 2 block: (1, 0, 1) and (0, 1, 1). The
    // first output row holds column 0 of the matrix against each of them, 1 + 5 = 6 and 3 + 5 = 8.
    const double xb[] = {1, 0, 0, 1, 1, 1};
    f.MultiplyTransposedBlock(xb, block, 2);
    EXPECT_EQ(block[0], 6.0);   // column 0 . (1, 0, 1)
    EXPECT_EQ(block[1], 8.0);   // column 0 . (0, 1, 1)
}

TEST(FullMatrix, ProductsScalingsAndNorms) {
    const double v[] = {1, 2, 3, 4};
    KrxFullMatrix f(2, 2, v);
    const double bv[] = {1, 0, 2, 0, 1, 3};
    KrxFullMatrix b(2, 3, bv);
    // The product replaces the left factor, which grows from 2 x 2 to 2 x 3. The last column is 1
    // * 2 + 2 * 3 = 8 and 3 * 2 + 4 * 3 = 18.
    EXPECT_TRUE(f.MultiplyRight(b));
    ExpectValues(f, {1, 2, 8, 3, 4, 18});
    KrxFullMatrix c(3, 3);
    c.SetDiagonal(1.0);
    KrxFullMatrix g(2, 2, v);
    // Two columns can't meet three rows, so the product is refused, and the left factor must come
    // through unchanged.
    EXPECT_FALSE(g.MultiplyRight(c));
    ExpectValues(g, {1, 2, 3, 4});
    const KrxFullMatrix p(g, b);
    ExpectValues(p, {1, 2, 8, 3, 4, 18});
    KrxDiagonalMatrix d(2);
    // The first diagonal entry is left as constructed, and the results below show it to be 1. A
    // diagonal factor on the right scales columns, giving 20 and 40, and one on the left scales
    // rows, giving 30 and 40.
    d.Set(1, 1, 10.0);
    const KrxFullMatrix ad(g, d);
    ExpectValues(ad, {1, 20, 3, 40});
    const KrxFullMatrix da(d, g);
    ExpectValues(da, {1, 2, 30, 40});
    KrxDiagonalMatrix wrong(3);
    EXPECT_FALSE(g.ScaleRows(wrong));
    KrxFullMatrix noColumns(2, 0);
    KrxDiagonalMatrix two(2);
    // A matrix without columns has nothing to scale, yet the call succeeds because the sizes
    // agree: two rows and a 2 x 2 diagonal.
    EXPECT_TRUE(noColumns.ScaleRows(two));
    g *= d;
    ExpectValues(g, {1, 20, 3, 40});
    const double scale[] = {1, 10};
    g.DivideColumns(scale);
    ExpectValues(g, {1, 2, 3, 4});
    // The exact comparison needs a true division: 3 / 10 rounds to the same double as the literal
    // 0.3, while 3 * 0.1 differs from it in the last bit.
    g.DivideRows(scale);
    ExpectValues(g, {1, 2, 0.3, 0.4});

    const double t[] = {3, 0, 4, 0};
    KrxFullMatrix n(2, 2, t);
    // Plain state: sqrt(9 + 16) = 5 over all entries. In state 4 the 4 below the diagonal no
    // longer counts, which leaves 3.
    EXPECT_EQ(n.ComputeNorm(), 5.0);
    n.SetState(4);
    EXPECT_EQ(n.ComputeNorm(), 3.0);
    double norms[2];
    KrxFullMatrix s(2, 2, t);
    s.GetColumnNorms(norms);
    EXPECT_EQ(norms[0], 5.0);
    s.GetRowNorms(norms);
    EXPECT_EQ(norms[1], 4.0);
    KrxFullMatrix noRows(0, 3);
    KrxNDVector cn;
    // With no rows there are still three columns, so the vector must be sized to 3 and filled with
    // zeros.
    noRows.GetColumnNorms(cn);
    ASSERT_EQ(cn.GetSize(), 3);
    EXPECT_EQ(cn[2], 0.0);
}

TEST(FullMatrix, VectorProductsPlainAndFactorised) {
    const DenseTest::Values v = DenseTest::RandomValues(6, 12);
    KrxFullMatrix f(2, 3, v.data());
    const double x[] = {1, -1, 2};
    double y[3] = {9, 9, 9};
    // A 2 x 3 matrix takes three values and writes two, so the 9 in y[2] has to survive.
    f.Multiply(x, y);
    EXPECT_EQ(y[2], 9.0);  // two entries only
    const DenseTest::Values ref = DenseTest::Apply(v, 2, 3, x);
    EXPECT_DOUBLE_EQ(y[0], ref[0]);
    double block[6] = {1, 0, 0, 1, 1, 1};  // 3 x 2 block
    double out[4] = {0, 0, 0, 0};
    // Adding and then subtracting the same block product must return to zero, so the two signs are
    // checked against each other without a separate reference.
    f.MultiplyAddColumns(block, out, 2);
    f.MultiplySubtractColumns(block, out, 2);
    for (double o : out) {
        EXPECT_NEAR(o, 0.0, 1e-15);
    }
    // A tall factorised matrix multiplies by R in pivoted column order.
    const DenseTest::Values a = DenseTest::RandomValues(3 * 2, 13);
    KrxFullMatrix g(3, 2, a.data());
    g.FactorQR(true);
    const double u[] = {0.5, 2.0};
    double r[3] = {7, 7, 7};
    // Once factorised, Multiply works with the 2 x 2 triangle R and writes two values, although
    // the matrix has three rows; the 7 in r[2] stays.
    g.Multiply(u, r);
    EXPECT_EQ(r[2], 7.0);
    double pu[2] = {0.5, 2.0};
    // The pivoting exchanged columns, so u has to be put into the same order before R is applied
    // by hand. Without this step the comparison would hold only if no exchange took place.
    g.ApplyPivotPermutation(pu, true);
    EXPECT_DOUBLE_EQ(r[0], g.Get(0, 0) * pu[0] + g.Get(0, 1) * pu[1]);
    EXPECT_DOUBLE_EQ(r[1], g.Get(1, 1) * pu[1]);
    double unchanged[3] = {1, 2, 3};
    // The block form does nothing on the factorised matrix, unlike Multiply above, so the target
    // keeps its first value.
    g.MultiplySubtractColumns(u, unchanged, 1);
    EXPECT_EQ(unchanged[0], 1.0);
}

TEST(FullMatrix, DumpMarksTheFactorAndIgnoresTheLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    const double v[] = {1.5, 2, 3, 4};
    KrxFullMatrix f(2, 2, v);
    f.SetState(4);
    // The dump goes to standard output, so the text is captured around the call. A locale with a
    // decimal comma would print 1,500000, and the search for a comma further down would find it.
    testing::internal::CaptureStdout();
    f.Dump("NEW", nullptr, 0);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find(" The 2x2 full matrix NEW in state 4:"), std::string::npos);
    EXPECT_NE(text.find("      1.500000       *      \n"), std::string::npos) << text;
    EXPECT_EQ(text.find(','), std::string::npos);

    // A tall factor stops at its last column instead of reading on.
    const double t[] = {1, 2, 3, 4, 5, 6};
    KrxFullMatrix tall(3, 2, t);
    tall.SetState(4);
    // The extra array adds one value at the end of each printed row: the last row shows 5 and 6
    // from the matrix, then 9.
    const double extra[] = {7, 8, 9};
    testing::internal::CaptureStdout();
    tall.Dump("T", extra, 1);
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("      5.000000      6.000000            9.000000\n"), std::string::npos)
        << lines;
}

TEST(FullMatrix, ExactRowFitPassesThroughTheFixedPoint) {
    // y = a + b t through (0,0), (1,1), (2,3), (3,3); the row t = 0 holds exactly.
    const double a[] = {1, 0, 1, 1, 1, 2, 1, 3};
    KrxFullMatrix f(4, 2, a);
    double b[] = {0, 1, 3, 3};
    // With the intercept held at 0, the slope is sum(t * y) / sum(t * t) = (1 + 6 + 9) / (1 + 4 +
    // 9) = 8 / 7.
    ASSERT_TRUE(f.SolveWithExactRows(b, {0}, 1));
    EXPECT_NEAR(b[0], 0.0, 1e-15);
    EXPECT_NEAR(b[1], 8.0 / 7.0, 1e-14);
}

TEST(FullMatrix, ExactRowsHoldAndTheRestIsLeastSquares) {
    struct Case {
        int rows, columns, rank;
        std::vector<int> exact;
    };
    const Case cases[] = {
        {10, 4, 4, {1, 5}},     // column form
        {6, 5, 5, {0, 2, 4}},   // fewer remaining rows than columns: row form
        {12, 5, 3, {3}},        // rank-deficient remaining rows
    };
    unsigned seed = 200;
    for (const Case& cs : cases) {
        DenseTest::Values a = DenseTest::RandomOfRank(cs.rows, cs.columns, cs.rank, seed++);
        if (cs.rank < cs.columns) {
            // Exact rows outside the span of the others keep the problem well posed.
            const DenseTest::Values extra = DenseTest::RandomValues(cs.columns, seed++);
            for (int j = 0; j < cs.columns; ++j) {
                // For the 12 x 5 case of rank 3, row 3 is replaced by an independent random row,
                // so this exact condition is not already implied by the remaining rows.
                a[cs.exact[0] * cs.columns + j] = extra[j];
            }
        }
        const DenseTest::Values rhs = DenseTest::RandomValues(cs.rows, seed++);
        KrxFullMatrix f(cs.rows, cs.columns, a.data());
        // The same buffer brings in one value per row and returns one per column, so it is sized
        // for the larger count and the tail starts at zero.
        DenseTest::Values b(static_cast<size_t>(std::max(cs.rows, cs.columns)), 0.0);
        std::copy(rhs.begin(), rhs.end(), b.begin());
        ASSERT_TRUE(f.SolveWithExactRows(b.data(), cs.exact, 1));
        // The untouched copies a and rhs serve for the residual, because the solve overwrites the
        // matrix and the block.
        DenseTest::Values r = DenseTest::Apply(a, cs.rows, cs.columns, b.data());
        for (int i = 0; i < cs.rows; ++i) {
            r[i] -= rhs[i];
        }
        for (int i : cs.exact) {
            EXPECT_NEAR(r[i], 0.0, 1e-11) << cs.rows << "x" << cs.columns;
        }
        // Optimality: the residual of the free rows is orthogonal to every
        // direction that keeps the exact rows satisfied (A_free^T r_free lies
        // in the span of the exact rows).
        DenseTest::Values free = r;
        // Zeroing the exact rows makes the product below A_free^T r_free.
        for (int i : cs.exact) {
            free[i] = 0.0;
        }
        DenseTest::Values g = DenseTest::ApplyTransposed(a, cs.rows, cs.columns, free.data());
        KrxFullMatrix c(static_cast<int>(cs.exact.size()), cs.columns);
        for (size_t k = 0; k < cs.exact.size(); ++k) {
            for (int j = 0; j < cs.columns; ++j) {
                c.Set(static_cast<int>(k), j, a[cs.exact[k] * cs.columns + j]);
            }
        }
        // Project g onto the complement of the exact rows' span.
        KrxFullMatrix ct(c);
        ct.TransposeInPlace();
        DenseTest::Values coef = g;
        ASSERT_NE(ct.SolveQR(coef.data(), nullptr, true, nullptr), 0);
        DenseTest::Values back(static_cast<size_t>(cs.columns), 0.0);
        for (size_t k = 0; k < cs.exact.size(); ++k) {
            for (int j = 0; j < cs.columns; ++j) {
                back[j] += coef[k] * a[cs.exact[k] * cs.columns + j];
            }
        }
        for (int j = 0; j < cs.columns; ++j) {
            EXPECT_NEAR(g[j], back[j], 1e-10) << cs.rows << "x" << cs.columns;
        }
    }
}

TEST(FullMatrix, ExactRowsEdgeCases) {
    const double a[] = {1, 0, 1, 1, 1, 2, 1, 3};
    double b[] = {0, 1, 3, 3};
    KrxFullMatrix f(4, 2, a);
    double c[] = {0, 1, 3, 3};
    KrxFullMatrix g(4, 2, a);
    // With no exact rows the call must reduce to the ordinary QR solve, down to the last bit,
    // which is why the unknowns are compared with EXPECT_EQ.
    ASSERT_TRUE(f.SolveWithExactRows(b, {}, 1));
    ASSERT_EQ(g.SolveQR(c, nullptr, true, nullptr), 1);
    EXPECT_EQ(b[0], c[0]);
    EXPECT_EQ(b[1], c[1]);
    EXPECT_FALSE(f.SolveWithExactRows(b, {0}, 1));  // factorised now

    // Two identical exact rows that disagree by more than the correction
    // limit cannot both hold; a small disagreement is split between them.
    const double d[] = {1, 1, 1, 1, 1, 2, 1, 3, 1, 4};
    KrxFullMatrix h(5, 2, d);
    // Rows 0 and 1 are both (1, 1), so these values ask the same sum to be 0 and 10 at once.
    double e[] = {0, 10, 1, 2, 3};
    EXPECT_FALSE(h.SolveWithExactRows(e, {0, 1}, 1));
    KrxFullMatrix k(5, 2, d);
    // Here the same two rows ask for 1.4 and 1.6. The solve accepts this and meets the mean, so
    // the two unknowns add up to 1.5.
    double close[] = {1.4, 1.6, 1, 2, 3};
    ASSERT_TRUE(k.SolveWithExactRows(close, {0, 1}, 1));
    EXPECT_NEAR(close[0] + close[1], 1.5, 1e-12);
}

TEST(FullMatrix, ExactRowsWithSeveralRightHandSides) {
    const int m = 9, n = 4, count = 2;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 300);
    const DenseTest::Values rhs = DenseTest::RandomValues(m * count, 301);
    const std::vector<int> exact = {2, 6};
    KrxFullMatrix f(m, n, a.data());
    DenseTest::Values block = rhs;
    // Both right-hand sides are solved together from one factorisation. The loop repeats each one
    // alone on a fresh matrix, since a factorised matrix refuses another solve.
    ASSERT_TRUE(f.SolveWithExactRows(block.data(), exact, count));
    for (int c = 0; c < count; ++c) {
        KrxFullMatrix g(m, n, a.data());
        DenseTest::Values single(static_cast<size_t>(m));
        for (int i = 0; i < m; ++i) {
            single[i] = rhs[i * count + c];
        }
        ASSERT_TRUE(g.SolveWithExactRows(single.data(), exact, 1));
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(block[j * count + c], single[j], 1e-11);
        }
    }
    // With at least as many listed rows as columns only those rows are solved.
    const std::vector<int> many = {0, 3, 4, 5, 8};
    KrxFullMatrix h(m, n, a.data());
    DenseTest::Values hb = rhs;
    ASSERT_TRUE(h.SolveWithExactRows(hb.data(), many, count));
    DenseTest::Values sub(static_cast<size_t>(5 * n));
    DenseTest::Values subRhs(static_cast<size_t>(5 * count));
    for (int k = 0; k < 5; ++k) {
        for (int j = 0; j < n; ++j) {
            sub[k * n + j] = a[many[k] * n + j];
        }
        for (int c = 0; c < count; ++c) {
            subRhs[k * count + c] = rhs[many[k] * count + c];
        }
    }
    KrxFullMatrix s(5, n, sub.data());
    DenseTest::Values sx(static_cast<size_t>(n * count));
    ASSERT_EQ(s.SolveColumnsInto(subRhs.data(), sx.data(), count), 1);
    for (int i = 0; i < n * count; ++i) {
        EXPECT_NEAR(hb[i], sx[i], 1e-12);
    }
}

TEST(FullMatrix, PseudoInverseWorkedCases) {
    const double row[] = {3, 4};
    KrxFullMatrix wide(1, 2, row);
    // For a single row the pseudo-inverse is its transpose divided by the squared length: 3 / 25 =
    // 0.12 and 4 / 25 = 0.16. The column version below gives the same numbers as a row.
    EXPECT_EQ(wide.Pseudoinverse(), 1);
    ASSERT_EQ(wide.GetRowCount(), 2);
    ASSERT_EQ(wide.GetColumnCount(), 1);
    EXPECT_NEAR(wide.Get(0, 0), 0.12, 1e-15);
    EXPECT_NEAR(wide.Get(1, 0), 0.16, 1e-15);
    EXPECT_EQ(wide.GetState(), 1);

    KrxFullMatrix tall(2, 1, row);
    EXPECT_EQ(tall.Pseudoinverse(), 1);
    ASSERT_EQ(tall.GetRowCount(), 1);
    EXPECT_NEAR(tall.Get(0, 0), 0.12, 1e-15);
    EXPECT_NEAR(tall.Get(0, 1), 0.16, 1e-15);

    const double dv[] = {2, 0, 0, 0};
    KrxFullMatrix diag(2, 2, dv);
    // The negative return reports the missing rank, yet the result is still valid: 1 / 2 for the
    // nonzero diagonal entry and 0 for the other.
    EXPECT_LT(diag.Pseudoinverse(), 0);
    ExpectValues(diag, {0.5, 0, 0, 0});
}

TEST(FullMatrix, PseudoInverseSatisfiesThePenroseConditions) {
    for (auto shape : {std::pair<int, int>{7, 4}, std::pair<int, int>{3, 6}}) {
        const int m = shape.first, n = shape.second;
        const DenseTest::Values a = DenseTest::RandomOfRank(m, n, 2, 400 + m);
        KrxFullMatrix p(m, n, a.data());
        // Both shapes have rank 2, below their smaller dimension, so the return value would report
        // a deficiency. The two identities checked here hold for a pseudo-inverse of any rank.
        p.Pseudoinverse();
        ASSERT_EQ(p.GetRowCount(), n);
        // A P A = A and P A P = P.
        const KrxFullMatrix am(m, n, a.data());
        const KrxFullMatrix apa(KrxFullMatrix(am, p), am);
        const KrxFullMatrix pap(KrxFullMatrix(p, am), p);
        for (int i = 0; i < m * n; ++i) {
            EXPECT_NEAR(apa.GetData()[i], a[i], 1e-11);
            EXPECT_NEAR(pap.GetData()[i], p.GetData()[i], 1e-10);
        }
    }
}

TEST(FullMatrix, MaskedSolvesDropMaskedVariables) {
    const int m = 6, n = 4;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 500);
    const DenseTest::Values rhs = DenseTest::RandomValues(m, 501);
    const char mask[] = {0, 1, 0, 0};
    // Reference: the least-squares fit over the free columns only.
    DenseTest::Values sub(static_cast<size_t>(m * 3));
    // Columns 0, 2 and 3 are packed together, so rx[0], rx[1] and rx[2] correspond to unknowns 0,
    // 2 and 3 of the full solution.
    for (int i = 0; i < m; ++i) {
        sub[i * 3 + 0] = a[i * n + 0];
        sub[i * 3 + 1] = a[i * n + 2];
        sub[i * 3 + 2] = a[i * n + 3];
    }
    KrxFullMatrix ref(m, 3, sub.data());
    DenseTest::Values rx = rhs;
    ASSERT_EQ(ref.SolveInPlace(rx.data()), 1);

    KrxFullMatrix f(m, n, a.data());
    DenseTest::Values block = rhs;
    ASSERT_TRUE(f.SolveMasked(block.data(), mask, 1, 0.0, 0));
    EXPECT_EQ(block[1], 0.0);
    EXPECT_NEAR(block[0], rx[0], 1e-13);
    EXPECT_NEAR(block[2], rx[1], 1e-13);
    EXPECT_NEAR(block[3], rx[2], 1e-13);
    EXPECT_FALSE(f.SolveMasked(block.data(), mask, 1, 0.0, 0));  // factorised now

    KrxFullMatrix g(m, n, a.data());
    DenseTest::Values r2 = rhs;
    // The solution is added to x, not stored over it. Starting from ones, unknown 3 ends at 1 +
    // rx[2], and the masked unknown 1 keeps its 1.
    DenseTest::Values x = {1, 1, 1, 1};
    ASSERT_TRUE(g.SolveMaskedAdd(r2.data(), x.data(), mask, 1, 0.0));
    EXPECT_EQ(x[1], 1.0);
    EXPECT_NEAR(x[3], 1.0 + rx[2], 1e-13);

    // Fixed values: the masked variable keeps its value, the others fit the rest.
    KrxFullMatrix h(m, n, a.data());
    DenseTest::Values r3 = rhs;
    DenseTest::Values values = {0, 0.5, 0, 0};
    ASSERT_TRUE(h.SolveMaskedWithFixed(r3.data(), values.data(), mask, 1));
    EXPECT_EQ(values[1], 0.5);
    // The expected result moves the fixed unknown to the right-hand side: 0.5 times column 1 is
    // subtracted, and the other three columns are fitted to what is left.
    DenseTest::Values shifted = rhs;
    for (int i = 0; i < m; ++i) {
        shifted[i] -= 0.5 * a[i * n + 1];
    }
    // SolveInPlace has already been run on ref, so the second reference starts from a new matrix
    // with the same values.
    KrxFullMatrix ref2(m, 3, sub.data());
    ASSERT_EQ(ref2.SolveInPlace(shifted.data()), 1);
    EXPECT_NEAR(values[3], shifted[2], 1e-13);

    // Every column masked: all rows drop out and every variable gets zero.
    const char all[] = {1, 1, 1, 1};
    KrxFullMatrix k(m, n, a.data());
    DenseTest::Values kb = rhs;
    // With no free variable there is nothing to factorise, and this still counts as a success. The
    // first n entries must be overwritten with zeros and not keep the right-hand side.
    ASSERT_TRUE(k.SolveMasked(kb.data(), all, 1, 0.0, 0));
    for (int j = 0; j < n; ++j) {
        EXPECT_EQ(kb[j], 0.0);
    }
}

TEST(FullMatrix, DampedColumnsSolveTheDampedNormalEquations) {
    for (auto shape : {std::pair<int, int>{8, 3}, std::pair<int, int>{3, 5}}) {
        const int m = shape.first, n = shape.second, count = 2;
        const double lambda = 0.4;
        const DenseTest::Values a = DenseTest::RandomValues(m * n, 600 + m);
        const DenseTest::Values rhs = DenseTest::RandomValues(m * count, 601 + m);
        KrxFullMatrix f(m, n, a.data());
        // For the 3 x 5 shape the solution is longer than the right-hand side: 6 values go in and
        // 10 come out with two sides.
        DenseTest::Values block(static_cast<size_t>(std::max(m, n) * count), 0.0);
        std::copy(rhs.begin(), rhs.end(), block.begin());
        ASSERT_TRUE(f.SolveDampedColumns(block.data(), lambda, count));
        for (int c = 0; c < count; ++c) {
            DenseTest::Values x(static_cast<size_t>(n)), bc(static_cast<size_t>(m));
            for (int j = 0; j < n; ++j) {
                x[j] = block[j * count + c];
            }
            for (int i = 0; i < m; ++i) {
                bc[i] = rhs[i * count + c];
            }
            DenseTest::Values r = DenseTest::Apply(a, m, n, x.data());
            for (int i = 0; i < m; ++i) {
                r[i] -= bc[i];
            }
            const DenseTest::Values g = DenseTest::ApplyTransposed(a, m, n, r.data());
            for (int j = 0; j < n; ++j) {
                // The gradient of |A x - b|^2 + lambda^2 |x|^2 vanishes at the minimum, so A^T r
                // and lambda^2 x must cancel for each unknown.
                EXPECT_NEAR(g[j] + lambda * lambda * x[j], 0.0, 1e-12);
            }
        }
    }
    KrxFullMatrix none(4, 2);
    none.SetZero();
    none.Set(0, 0, 1.0);
    none.Set(1, 1, 1.0);
    // A call with no right-hand sides may pass a null block. It still factorises the matrix, as
    // the change to state 4 shows.
    EXPECT_TRUE(none.SolveDampedColumns(nullptr, 0.1, 0));
    EXPECT_EQ(none.GetState(), 4);
}

// The damping is folded into the factor four columns at a time: at sizes
// where that runs (and leaves remainders of every length), tall, square and
// wide, dense and sparse, with one and three right-hand sides, each answer
// meets the damped normal equations A^T (A x - b) + lambda^2 x = 0 to 1e-12
// of the size of their terms.
TEST(FullMatrix, DampedColumnsAtSizeSolveTheDampedNormalEquations) {
    struct Case {
        int rows, columns, count;
        bool sparse;
        double lambda;
    };
    // The column counts leave the remainders 1, 3, 0, 1, 2 and 2 when divided by four, so each
    // possible length of the last group occurs.
    const Case cases[] = {{40, 9, 1, false, 0.3},  {90, 23, 3, false, 0.05}, {130, 40, 3, true, 1e-3},
                          {61, 61, 1, false, 0.7}, {20, 34, 3, false, 0.2},  {200, 62, 3, true, 0.01}};
    unsigned seed = 9100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns << (c.sparse ? " sparse" : "") << ", "
                                        << c.count << " sides, lambda " << c.lambda);
        const int m = c.rows, n = c.columns, count = c.count;
        DenseTest::Values a = DenseTest::RandomValues(m * n, seed++);
        if (c.sparse) {
            // Each row keeps a band of four neighbouring unknowns.
            for (int i = 0; i < m; ++i) {
                for (int j = 0; j < n; ++j) {
                    // The band moves by seven columns per row and wraps around at the end. With 40
                    // columns, row 6 keeps columns 2 to 5, and row 11 starts at 77 % 40 = 37 and
                    // keeps 37, 38, 39 and 0.
                    const int start = (i * 7) % n;
                    if ((j - start + n) % n >= 4) a[i * n + j] = 0.0;
                }
            }
        }
        const DenseTest::Values rhs = DenseTest::RandomValues(m * count, seed++);
        KrxFullMatrix f(m, n, a.data());
        DenseTest::Values block(static_cast<size_t>(std::max(m, n) * count), 0.0);
        std::copy(rhs.begin(), rhs.end(), block.begin());
        ASSERT_TRUE(f.SolveDampedColumns(block.data(), c.lambda, count));
        for (int t = 0; t < count; ++t) {
            DenseTest::Values x(static_cast<size_t>(n)), b(static_cast<size_t>(m));
            for (int j = 0; j < n; ++j) x[j] = block[j * count + t];
            for (int i = 0; i < m; ++i) b[i] = rhs[i * count + t];
            DenseTest::Values r = DenseTest::Apply(a, m, n, x.data());
            for (int i = 0; i < m; ++i) r[i] -= b[i];
            const DenseTest::Values g = DenseTest::ApplyTransposed(a, m, n, r.data());
            const DenseTest::Values atb = DenseTest::ApplyTransposed(a, m, n, b.data());
            // The tolerance follows the largest entry of A^T b but doesn't drop below 1e-12, so a
            // small right-hand side can't tighten it beyond rounding error.
            double scale = 0.0;
            for (int j = 0; j < n; ++j) scale = std::max(scale, std::fabs(atb[j]));
            for (int j = 0; j < n; ++j) {
                EXPECT_NEAR(g[j] + c.lambda * c.lambda * x[j], 0.0, 1e-12 * std::max(scale, 1.0)) << "unknown " << j;
            }
        }
    }
}

TEST(FullMatrix, RowsAppendedOneByOneMatchTheRowFactorisation) {
    const DenseTest::Values a = DenseTest::RandomValues(3 * 5, 700);
    KrxFullMatrix ref(3, 5, a.data());
    ref.FactorLQ(false);
    // The matrix starts without rows but with its final width, and each call adds one row to the
    // factor. Since the reference is built without pivoting, the rows stay in the same order and
    // can be compared entry by entry, reflector parts included.
    KrxFullMatrix grown(0, 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(grown.AppendRowToRowForm(a.data() + i * 5));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(grown.GetScaleFactors()[i], ref.GetScaleFactors()[i], 1e-14);
        for (int j = 0; j < 5; ++j) {
            EXPECT_NEAR(grown.Get(i, j), ref.Get(i, j), 1e-13);
        }
    }
    // A row that is zero from the diagonal on gets an identity reflector.
    KrxFullMatrix z(0, 3);
    const double r0[] = {1, 0, 0};
    const double r1[] = {2, 0, 0};
    z.AppendRowToRowForm(r0);
    // The second row is twice the first, so nothing of it remains from its diagonal on, and the
    // scale factor 0 marks a reflector that does nothing.
    z.AppendRowToRowForm(r1);
    EXPECT_EQ(z.GetScaleFactors()[1], 0.0);
}

TEST(FullMatrix, StoredRowsJoinTheFactorisation) {
    const DenseTest::Values a = DenseTest::RandomValues(3 * 6, 710);
    KrxFullMatrix ref(3, 6, a.data());
    ref.FactorLQ(false);
    KrxFullMatrix f(3, 6, a.data());
    // Only the row count drops to 0, and the values must stay in storage. Each append below takes
    // the next stored row into the factor, so a resize that cleared the storage would break the
    // sequence.
    f.Resize(0, 6, false);  // the rows stay stored
    for (int r = 0; r < 3; ++r) {
        f.AppendStoredRow(3, nullptr);
    }
    EXPECT_EQ(f.GetRowCount(), 3);
    EXPECT_EQ(f.GetState(), 4);
    for (int i = 0; i < 3; ++i) {
        // The comparison stops at the diagonal, so it covers the lower triangular factor and
        // leaves out the reflector parts to its right.
        for (int j = 0; j <= i; ++j) {
            EXPECT_NEAR(f.Get(i, j), ref.Get(i, j), 1e-13);
        }
    }
}

TEST(FullMatrix, ConstraintRowsDropDependentRows) {
    const double same[] = {0.6, 0.8, 0.6, 0.8};
    KrxFullMatrix f(2, 2, same);
    double rhs[] = {1, 1};
    // Both rows state the same equation with the same right-hand side, so one of them is
    // redundant. It is dropped, and one row of rank 1 remains.
    EXPECT_TRUE(f.FactorConstraintRows(rhs, 2, 1e-5, 1e-15, 1.0));
    EXPECT_EQ(f.GetRowCount(), 1);
    EXPECT_EQ(f.GetRank(), 1);
    KrxFullMatrix g(2, 2, same);
    double bad[] = {0, 3};
    // The same rows with right-hand sides 0 and 3 contradict each other, so dropping one would
    // lose a condition and the call has to fail.
    EXPECT_FALSE(g.FactorConstraintRows(bad, 2, 1e-5, 1e-15, 1.0));
    KrxFullMatrix plain(2, 2, same);
    KrxFullMatrix target;
    // The source has not been factorised, so it has no lower factor to copy. The refusal leaves
    // the target in the plain state.
    EXPECT_FALSE(target.CopyLowerFactorRows(plain, 0));
    EXPECT_EQ(target.GetState(), 1);
}

TEST(FullMatrix, NullSpaceMethodMatchesTheExactRowSolve) {
    const int m = 9, n = 4, count = 2;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 800);
    const DenseTest::Values rhs = DenseTest::RandomValues(m * count, 801);
    // One flag per row: rows 1 and 5 hold exactly. The reference solve takes the same choice as
    // the index list {1, 5}.
    const int mask[] = {0, 1, 0, 0, 0, 1, 0, 0, 0};
    KrxFullMatrix f(m, n, a.data());
    DenseTest::Values x(static_cast<size_t>(n * count));
    ASSERT_EQ(f.SolveColumnsWithExactRows(rhs.data(), x.data(), mask, count), 1);
    for (int c = 0; c < count; ++c) {
        KrxFullMatrix g(m, n, a.data());
        DenseTest::Values single(static_cast<size_t>(m));
        for (int i = 0; i < m; ++i) {
            single[i] = rhs[i * count + c];
        }
        ASSERT_TRUE(g.SolveWithExactRows(single.data(), {1, 5}, 1));
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(x[j * count + c], single[j], 1e-11);
        }
    }
    // The solution operator gives the same solutions.
    KrxFullMatrix p(m, n, a.data());
    // Here the matrix itself becomes the n x m operator that maps right-hand sides to solutions,
    // so multiplying it by rhs must reproduce x from the direct solve.
    ASSERT_EQ(p.PseudoinverseWithExactRows(mask), 1);
    ASSERT_EQ(p.GetRowCount(), n);
    ASSERT_EQ(p.GetColumnCount(), m);
    for (int c = 0; c < count; ++c) {
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int i = 0; i < m; ++i) {
                s += p.Get(j, i) * rhs[i * count + c];
            }
            EXPECT_NEAR(s, x[j * count + c], 1e-11);
        }
    }
    // No masked row: the plain pseudo-inverse.
    const int none[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    KrxFullMatrix q(m, n, a.data());
    KrxFullMatrix r(m, n, a.data());
    ASSERT_EQ(q.PseudoinverseWithExactRows(none), 1);
    ASSERT_EQ(r.Pseudoinverse(), 1);
    for (int i = 0; i < m * n; ++i) {
        EXPECT_NEAR(q.GetData()[i], r.GetData()[i], 1e-14);
    }
    // As many masked rows as columns: only those rows count.
    const int four[9] = {1, 0, 1, 0, 1, 0, 1, 0, 0};
    KrxFullMatrix w(m, n, a.data());
    DenseTest::Values wx(static_cast<size_t>(n * count));
    ASSERT_EQ(w.SolveColumnsWithExactRows(rhs.data(), wx.data(), four, count), 1);
    for (int c = 0; c < count; ++c) {
        // Gathers right-hand side c from the interleaved block, whose stride is count = 2. The
        // temporary vector lives until the end of this full expression, so its data pointer stays
        // valid during the call.
        DenseTest::Values fit = DenseTest::Apply(a, m, n, std::vector<double>{wx[c], wx[count + c],
                                                                     wx[2 * count + c],
                                                                     wx[3 * count + c]}
                                                     .data());
        for (int i : {0, 2, 4, 6}) {
            EXPECT_NEAR(fit[i], rhs[i * count + c], 1e-11);
        }
    }
    KrxFullMatrix pw(m, n, a.data());
    ASSERT_EQ(pw.PseudoinverseWithExactRows(four), 1);
    for (int j = 0; j < n; ++j) {
        EXPECT_EQ(pw.Get(j, 1), 0.0);  // free rows do not contribute
    }
}

TEST(FullMatrix, BatchOfStoredRowsMatchesTheRowFactorisation) {
    const int m = 3, n = 6;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 820);
    KrxFullMatrix ref(m, n, a.data());
    ref.FactorLQ(false);
    KrxFullMatrix f(m, n, a.data());
    f.Resize(0, n, false);
    // The batch call takes the squared length of every stored row and updates the array as rows
    // join the factor, so it has to be filled before the call.
    DenseTest::Values norms(static_cast<size_t>(m), 0.0);
    for (int j = 0; j < m; ++j) {
        for (int c = 0; c < n; ++c) {
            norms[j] += a[j * n + c] * a[j * n + c];
        }
    }
    // Takes all three stored rows in one call. The result must match the row factorisation to
    // rounding, reflectors and scale factors included.
    f.AppendStoredRows(m, m, n, norms.data(), nullptr);
    EXPECT_EQ(f.GetRowCount(), m);
    for (int i = 0; i < m; ++i) {
        EXPECT_NEAR(f.GetScaleFactors()[i], ref.GetScaleFactors()[i], 1e-14);
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(f.Get(i, j), ref.Get(i, j), 1e-13);
        }
    }
    // The norm of the last row is brought down to its part from the diagonal on.
    EXPECT_NEAR(norms[2], ref.Get(2, 2) * ref.Get(2, 2), 1e-12);

    // A negligible row gets the identity reflector and leaves the rows below.
    const double v[] = {1, 0, 0, 3, 0, 0, 0, 1, 5};
    KrxFullMatrix g(3, 3, v);
    g.Resize(0, 3, false);
    g.AppendStoredRows(3, 1, 3, nullptr, nullptr);  // row 0 only
    // Row 2 is recorded after the first step, because the reflector of row 0 may already have
    // changed it. From here on it must stay the same, since row 1 is three times row 0 and adds no
    // direction.
    const double below[] = {g.Get(2, 0), g.Get(2, 1), g.Get(2, 2)};
    g.AppendStoredRows(3, 1, 3, nullptr, nullptr);  // row 1: dependent on row 0
    EXPECT_EQ(g.GetScaleFactors()[1], 0.0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(g.Get(2, c), below[c]);
    }
}

TEST(FullMatrix, MaskedEdgeCasesAndDampingThreshold) {
    // A row with only a masked coefficient is dropped.
    const double a[] = {1, 0, 2, 0, 5, 0, 3, 1, 1, 0, 1, 4};
    const char mask[] = {0, 1, 0};
    KrxFullMatrix f(4, 3, a);
    double block[] = {1, 2, 3, 4};
    // Row 1 is (0, 5, 0), and its only coefficient belongs to the masked column. The solve
    // compacts the matrix in place, so afterwards it reports three rows and two columns, while the
    // block has its full-length layout with 0 for the masked unknown.
    ASSERT_TRUE(f.SolveMasked(block, mask, 1, 0.0, 0));
    EXPECT_EQ(f.GetRowCount(), 3);
    EXPECT_EQ(f.GetColumnCount(), 2);
    EXPECT_EQ(block[1], 0.0);

    // lambda = 1e-12 is the undamped path, 2e-12 the damped one: the damped
    // elimination reflects every diagonal entry of R once more.
    const DenseTest::Values v = DenseTest::RandomValues(6 * 3, 900);
    const DenseTest::Values rhs = DenseTest::RandomValues(6, 901);
    // Two equal matrices are solved with damping just at and just above the limit. The solutions
    // agree to 1e-10, so the sign of the diagonal is what tells the two paths apart.
    KrxFullMatrix plain(6, 3, v.data()), damped(6, 3, v.data());
    DenseTest::Values r1 = rhs, r2 = rhs, x1(3, 0.0), x2(3, 0.0);
    ASSERT_TRUE(plain.SolveMaskedAdd(r1.data(), x1.data(), nullptr, 1, 1e-12));
    ASSERT_TRUE(damped.SolveMaskedAdd(r2.data(), x2.data(), nullptr, 1, 2e-12));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(damped.Get(i, i), -plain.Get(i, i), 1e-12);
        EXPECT_NEAR(x1[i], x2[i], 1e-10);
    }
}

TEST(FullMatrix, ConstraintRowsWithFullLeadingStartAtRowZero) {
    // Every pivot measure is 1 when the leading count covers all columns, so
    // row 0 is taken first although row 1 is longer.
    const double rows[] = {0.6, 0.8, 0.0, 1.0, 0.0, 0.0};
    KrxFullMatrix f(2, 3, rows);
    double rhs[] = {0.25, 0.5};
    ASSERT_TRUE(f.FactorConstraintRows(rhs, 3, 1e-5, 1e-15, 1.0));
    // The right-hand side still has its original order, which confirms that the rows were not
    // exchanged.
    EXPECT_EQ(rhs[0], 0.25);
    EXPECT_EQ(rhs[1], 0.5);
    EXPECT_EQ(f.GetRowCount(), 2);
    // The factor solves the rows: L y = rhs, then the reflectors give x.
    double x[3] = {0.25, 0.5, 0.0};
    // Forward substitution gives the coordinates along the factor rows. x[2] stays 0, which adds
    // nothing outside their span. The reflectors then turn them into x: row 1 gives x0 = 0.5, and
    // row 0 gives x1 = (0.25 - 0.3) / 0.8 = -0.0625.
    ASSERT_TRUE(f.SolveLower(x, 0.0));
    f.ApplyRowReflectorsReverse(x, true);
    EXPECT_NEAR(0.6 * x[0] + 0.8 * x[1], 0.25, 1e-15);
    EXPECT_NEAR(x[0], 0.5, 1e-15);
}

TEST(FullMatrix, BoundsAreHonouredByTheConstrainedSolve) {
    // min |x - b| with 0 <= x_i <= 1: the clamped right-hand side.
    KrxFullMatrix f(3, 3);
    f.SetDiagonal(1.0);
    KrxFullMatrix c(3, 3);
    c.SetDiagonal(1.0);
    // One line per constraint row, with the lower limit in column 0 and the upper limit in column
    // 1.
    Krx2AxesArray bounds(3, 2);
    for (int i = 0; i < 3; ++i) {
        bounds.Set(0.0, i, 0);
        bounds.Set(1.0, i, 1);
    }
    double x[] = {2.0, -1.0, 0.5};
    // Both matrices are the identity, so each unknown is limited on its own: 2 becomes 1, -1
    // becomes 0, and 0.5 lies inside and stays.
    ASSERT_TRUE(f.SolveWithBounds(x, c, bounds));
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(x[1], 0.0, 1e-12);
    EXPECT_NEAR(x[2], 0.5, 1e-12);
    EXPECT_TRUE(f.HasConstraintSolution());
    std::vector<bool> active;
    EXPECT_TRUE(f.GetActiveConstraints(active));

    // Mismatched sizes are refused; no constraint rows is the plain solve.
    KrxFullMatrix g(3, 3);
    g.SetDiagonal(2.0);
    KrxFullMatrix wrong(2, 2);
    wrong.SetDiagonal(1.0);
    double y[] = {2.0, 4.0, 6.0};
    // The refusal happens before anything is touched. The next call uses the same g and y, and it
    // can give 6 / 2 = 3 only if both still hold their first values.
    EXPECT_FALSE(g.SolveWithBounds(y, wrong, bounds));
    KrxFullMatrix none(0, 3);
    EXPECT_TRUE(g.SolveWithBounds(y, none, bounds));
    EXPECT_NEAR(y[2], 3.0, 1e-14);
    EXPECT_FALSE(g.SolveWithBounds(y, c, bounds));  // factorised now

    KrxFullMatrix h(2, 2);
    // A matrix that has not been through a constrained solve reports no active set and no
    // solution; it answers false in both queries.
    EXPECT_FALSE(h.GetActiveConstraints(active));
    EXPECT_FALSE(h.HasConstraintSolution());
}

TEST(FullMatrix, ConstraintRowsHoldAsEqualitiesOrBounds) {
    // The exact-row fit again, with the row t = 0 given as an equality row.
    const double a[] = {1, 0, 1, 1, 1, 2, 1, 3};
    KrxFullMatrix f(4, 2, a);
    double b[] = {0, 1, 3, 3};
    // The list {0} names the row, and the empty second list makes it an equality. The expected fit
    // is again the line through the origin with slope 8 / 7.
    ASSERT_TRUE(f.SolveWithConstraintRows(b, {0}, {}));
    EXPECT_NEAR(b[0], 0.0, 1e-12);
    EXPECT_NEAR(b[1], 8.0 / 7.0, 1e-12);
    // As a lower bound a >= 0.5 the row is active (the free fit has
    // a = 0.45) and holds with equality.
    KrxFullMatrix g(4, 2, a);
    double c[] = {0.5, 1, 3, 3};
    // The second list now has an entry for the named row, which turns it into a lower bound.
    // Without it the slope would be 4.75 / 5 = 0.95 and the intercept 1.875 - 1.5 * 0.95 = 0.45,
    // below the bound, so the solution settles on 0.5.
    ASSERT_TRUE(g.SolveWithConstraintRows(c, {0}, {1}));
    EXPECT_NEAR(c[0], 0.5, 1e-12);
    // A copy carries the workspace along.
    KrxFullMatrix copy(g);
    EXPECT_NE(copy.FindConstraintWorkspace(), nullptr);
    // The two pointers must differ: the copy has a workspace of its own, so a later solve on one
    // matrix can't disturb the other.
    EXPECT_NE(copy.FindConstraintWorkspace(), g.FindConstraintWorkspace());
}

namespace {

// 3-vector cross product (test reference).
DenseTest::Values Cross(const double* a, const double* b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

// The correction moves x only inside the range of the reduction Z and makes
// the residual orthogonal to the columns of A Z.
TEST(FullMatrix, ReducedCorrectionStaysInTheRangeAndIsStationary) {
    const int m = 9, n = 6;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 201);
    const DenseTest::Values b = DenseTest::RandomValues(m, 202);
    const double g0[2] = {1.0, 2.0};
    const double g1[2] = {1.0, -1.0};
    KrxBlockReduction z(2);
    // Block 0 ties unknowns 1 and 2 to one parameter in the ratio 1 : 2, and block 1 ties 4 and 5
    // in the ratio 1 : -1. Unknowns 0 and 3 stay free, so six unknowns come down to four
    // parameters.
    z.SetBlock(0, 1, KrxFullMatrix(2, 1, g0));
    z.SetBlock(1, 4, KrxFullMatrix(2, 1, g1));
    // Start inside the range: x1 = p, x2 = 2 p, x4 = q, x5 = -q.
    DenseTest::Values x0 = {0.3, -0.2, -0.4, 0.7, 0.5, -0.5};
    DenseTest::Values x(x0);
    DenseTest::Values rhs(b);
    KrxFullMatrix f(m, n, a.data());
    // x is updated, not replaced, so x0 is kept apart to measure the correction. The correction
    // has to respect the same ratios as the blocks.
    ASSERT_TRUE(f.SolveCorrectionReduced(rhs.data(), x.data(), z));
    EXPECT_NEAR(x[2] - x0[2], 2.0 * (x[1] - x0[1]), 1e-13);
    EXPECT_NEAR(x[5] - x0[5], -(x[4] - x0[4]), 1e-13);
    DenseTest::Values r = DenseTest::Apply(a, m, n, x.data());
    for (int i = 0; i < m; ++i) r[i] -= b[i];
    const DenseTest::Values g = DenseTest::ApplyTransposed(a, m, n, r.data());
    // These four sums are Z^T g, the gradient with respect to the parameters. The full gradient g
    // need not vanish, because single unknowns inside a block can't move by themselves.
    const double zg[4] = {g[0], g[1] + 2.0 * g[2], g[3], g[4] - g[5]};
    for (double v : zg) EXPECT_NEAR(v, 0.0, 1e-12);

    KrxFullMatrix factored(m, n, a.data());
    factored.FactorQR(true);
    // The reduction has to combine columns of the original matrix, so one that is already
    // factorised is refused.
    EXPECT_FALSE(factored.SolveCorrectionReduced(rhs.data(), x.data(), z));
}

// Masked columns come out 0, the block's run lies in the range of its
// 3 x 2 block, the elimination's first columns are restored, and the
// residual is orthogonal to every remaining direction; with an exact row
// that row holds exactly.
TEST(FullMatrix, MaskedReducedSolveHonoursMaskBlockAndExactRows) {
    const int m = 10, n = 7;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 211);
    const DenseTest::Values b = DenseTest::RandomValues(m, 212);
    const DenseTest::Values block = DenseTest::RandomValues(3 * 2, 213);
    KrxBlockReduction z(1);
    // The block starts at column 4 and ties the last three unknowns to two parameters. Column 2,
    // which the mask removes, comes before it.
    z.SetBlock(0, 4, KrxFullMatrix(3, 2, block.data()));
    const char mask[n] = {0, 0, 1, 0, 0, 0, 0};
    const double c0[3] = {block[0], block[2], block[4]};
    const double c1[3] = {block[1], block[3], block[5]};
    // The block is stored by rows, so its columns are entries 0, 2, 4 and 1, 3, 5. A vector lies
    // in their plane exactly when its product with this normal is zero, which is how the solution
    // is tested.
    const DenseTest::Values normal = Cross(c0, c1);
    const std::vector<int> exact = {0};
    for (int withExact = 0; withExact < 2; ++withExact) {
        SCOPED_TRACE(withExact);
        KrxFullMatrix f(m, n, a.data());
        DenseTest::Values x(b);
        ASSERT_TRUE(f.SolveMaskedReduced(x.data(), withExact ? &exact : nullptr, &z, mask));
        // Both passes share z, so the solve has to hand it back with the first column it was
        // given. Otherwise the second pass would start from a moved block.
        EXPECT_EQ(z.GetOffset(0), 4);
        EXPECT_EQ(x[2], 0.0);
        EXPECT_NEAR(x[4] * normal[0] + x[5] * normal[1] + x[6] * normal[2], 0.0, 1e-12);
        DenseTest::Values r = DenseTest::Apply(a, m, n, x.data());
        for (int i = 0; i < m; ++i) r[i] -= b[i];
        if (withExact) {
            EXPECT_NEAR(r[0], 0.0, 1e-12);
            // With an exact row the remaining residual may keep a part along that row, so the
            // orthogonality checks below apply to the pass without it alone.
            continue;
        }
        const DenseTest::Values g = DenseTest::ApplyTransposed(a, m, n, r.data());
        // Unknowns 0, 1 and 3 are neither masked nor in the block, so their gradient entries
        // vanish one by one. Inside the block only the two combinations given by its columns do.
        for (int j : {0, 1, 3}) EXPECT_NEAR(g[j], 0.0, 1e-12) << j;
        EXPECT_NEAR(c0[0] * g[4] + c0[1] * g[5] + c0[2] * g[6], 0.0, 1e-12);
        EXPECT_NEAR(c1[0] * g[4] + c1[1] * g[5] + c1[2] * g[6], 0.0, 1e-12);
    }
    // Without mask or elimination it is the plain least-squares solve.
    KrxFullMatrix plain(m, n, a.data());
    KrxFullMatrix reference(m, n, a.data());
    DenseTest::Values x1(b), x2(b);
    ASSERT_TRUE(plain.SolveMaskedReduced(x1.data(), nullptr, nullptr, nullptr));
    ASSERT_NE(reference.SolveInPlace(x2.data()), 0);
    for (int j = 0; j < n; ++j) EXPECT_NEAR(x1[j], x2[j], 1e-14);
}

TEST(FullMatrix, ConstraintWorkspaceOptionFlagLastsOneSolve) {
    const DenseTest::Values a = DenseTest::RandomValues(6 * 3, 221);
    KrxFullMatrix f(6, 3, a.data());
    // The trace flag is switched on in the matrix's own workspace, and GetConstraintWorkspace must
    // return that same object.
    KrxLinearConstraints* w = f.PrepareConstraintWorkspace(true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, f.GetConstraintWorkspace());
    EXPECT_TRUE(w->GetTrace());
    DenseTest::Values x = DenseTest::RandomValues(6, 222);
    ASSERT_TRUE(f.SolveWithConstraintRows(x.data(), {1}, {}));
    // The workspace is read through the pointer obtained before the solve, so the solve has to
    // keep the object and only clear its flag. A caller that wants the trace for another solve
    // must prepare it again.
    EXPECT_FALSE(w->GetTrace());
    EXPECT_TRUE(f.HasConstraintSolution());
}
