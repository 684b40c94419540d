// Combined (bordered block-diagonal) matrix: the finalising codes, and every
// product, solve, constrained solve and damped step checked against the
// dense matrix assembled from it through Get.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxCombinedMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLinearConstraints.h"
#include "kernel/linalg/tests/LinalgTestSupport.h"

namespace {

using Vec = std::vector<double>;

Vec Random(int n, unsigned seed) { return LinalgTest::RandomValues(n, seed); }

void Fill(KrxFullMatrix* m, int rows, int cols, unsigned seed) {
    const Vec v = Random(rows * cols, seed);
    m->ResetState();
    m->Resize(rows, cols, false);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) m->Set(i, j, v[i * cols + j]);
}

// Two blocks (5 x 2 and 4 x 3), two shared columns and an extra matrix of 3
// rows: 12 rows, 7 columns.
void BuildCoupled(KrxCombinedMatrix& c, unsigned seed, bool withExtra = true) {
    Fill(c.GetFullBlock(0), 5, 2, seed);
    Fill(c.GetFullBlock(1), 4, 3, seed + 1);
    Fill(c.GetCouplingBlock(0), 5, 2, seed + 2);
    Fill(c.GetCouplingBlock(1), 4, 2, seed + 3);
    if (withExtra) Fill(c.GetExtraMatrix(), 3, 2, seed + 4);
}

// Dense least-squares solution of the assembled matrix.
Vec DenseSolve(const KrxFullMatrix& a, const Vec& b) {
    KrxFullMatrix copy(a);
    Vec x(b);
    x.resize(static_cast<size_t>(std::max(a.GetRowCount(), a.GetColumnCount())), 0.0);
    EXPECT_EQ(copy.SolveQR(x.data(), nullptr, false, nullptr), 1);
    x.resize(static_cast<size_t>(a.GetColumnCount()));
    return x;
}

}  // namespace

TEST(CombinedMatrixFinalize, ErrorCodes) {
    {
        KrxCombinedMatrix c;
        Fill(c.GetFullBlock(0), 3, 2, 1);
        Fill(c.GetFullBlock(2), 3, 2, 2);
        EXPECT_EQ(c.Finalize(), 1);
    }
    {
        KrxCombinedMatrix c;
        Fill(c.GetFullBlock(0), 3, 2, 1);
        Fill(c.GetFullBlock(1), 2, 3, 2);
        EXPECT_EQ(c.Finalize(), 101);
    }
    {
        KrxCombinedMatrix c;
        Fill(c.GetFullBlock(0), 3, 2, 1);
        c.GetFullBlock(0)->FactorQR(false);
        EXPECT_EQ(c.Finalize(), 100);
    }
    {
        KrxCombinedMatrix c;
        for (int j = 0; j < 3; ++j) Fill(c.GetFullBlock(j), 3, 2, 10 + j);
        Fill(c.GetCouplingBlock(0), 3, 1, 20);
        Fill(c.GetCouplingBlock(1), 3, 1, 21);
        EXPECT_EQ(c.Finalize(), 2);
        Fill(c.GetCouplingBlock(2), 3, 2, 22);
        EXPECT_EQ(c.Finalize(), 202);
        Fill(c.GetCouplingBlock(2), 2, 1, 22);
        EXPECT_EQ(c.Finalize(), 202);
        Fill(c.GetCouplingBlock(2), 3, 1, 22);
        EXPECT_EQ(c.Finalize(), 0);
        Fill(c.GetExtraMatrix(), 2, 3, 23);
        EXPECT_EQ(c.Finalize(), 3 + 200);
    }
    {
        // 2 x 2 blocks and one shared column: 4 rows, 5 columns.
        KrxCombinedMatrix c;
        Fill(c.GetFullBlock(0), 2, 2, 1);
        Fill(c.GetFullBlock(1), 2, 2, 2);
        Fill(c.GetCouplingBlock(0), 2, 1, 3);
        Fill(c.GetCouplingBlock(1), 2, 1, 4);
        EXPECT_EQ(c.Finalize(), 3);
    }
    {
        KrxCombinedMatrix c;
        Fill(c.GetFullBlock(0), 4, 2, 1);
        Fill(c.GetFullBlock(1), 4, 2, 2);
        c.GetRowList(1) = {3, 1};
        EXPECT_EQ(c.Finalize(), 301);
        c.GetRowList(1) = {1, 4};
        EXPECT_EQ(c.Finalize(), 301);
        c.GetRowList(1) = {1, 3};
        c.GetRowKinds(1) = {0};
        EXPECT_EQ(c.Finalize(), 401);
        c.GetRowKinds(1).clear();
        EXPECT_EQ(c.Finalize(), 0);
        EXPECT_EQ(c.GetRowKinds(1), std::vector<int>({0, 0}));
    }
    {
        // Without any coupling the extra matrix is ignored.
        KrxCombinedMatrix c;
        Fill(c.GetFullBlock(0), 3, 2, 1);
        Fill(c.GetExtraMatrix(), 2, 5, 2);
        EXPECT_EQ(c.Finalize(), 0);
        EXPECT_FALSE(c.HasExtraMatrix());
        EXPECT_EQ(c.GetRowCount(), 3);
        EXPECT_EQ(c.GetColumnCount(), 2);
    }
    {
        KrxCombinedMatrix c;
        BuildCoupled(c, 5);
        c.GetExtraRowList() = {0, 3};
        EXPECT_EQ(c.Finalize(), 2 + 300);
        // Before a successful finalising the counts read 0.
        EXPECT_EQ(c.GetRowCount(), 0);
        EXPECT_EQ(c.Get(0, 0), 0.0);
    }
}

TEST(CombinedMatrixProducts, GetMultiplyAndNormsAgreeWithTheAssembledMatrix) {
    KrxCombinedMatrix c;
    BuildCoupled(c, 7);
    ASSERT_EQ(c.Finalize(), 0);
    ASSERT_EQ(c.GetRowCount(), 12);
    ASSERT_EQ(c.GetColumnCount(), 7);
    EXPECT_EQ(c.GetKind(), 4);
    EXPECT_EQ(c.Clone(), nullptr);
    EXPECT_EQ(c.CloneWithExtraRows(2), nullptr);
    EXPECT_FALSE(c.Set(0, 0, 1.0));
    const KrxFullMatrix dense(c);
    // Structure: zero outside the blocks, coupling values in the shared
    // columns of each block's rows, S in its rows.
    EXPECT_EQ(dense.Get(0, 2), 0.0);
    EXPECT_EQ(dense.Get(6, 0), 0.0);
    EXPECT_EQ(dense.Get(10, 3), 0.0);
    EXPECT_EQ(dense.Get(1, 1), c.GetBlock(0)->Get(1, 1));
    EXPECT_EQ(dense.Get(6, 3), c.GetBlock(1)->Get(1, 1));
    const Vec x = Random(7, 70);
    const Vec y = Random(12, 71);
    Vec cx(12), dx(12), cty(7), dty(7);
    c.Multiply(x.data(), cx.data());
    dense.Multiply(x.data(), dx.data());
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(cx[i], dx[i], 1e-15);
    c.MultiplyTransposed(y.data(), cty.data());
    dense.MultiplyTransposed(y.data(), dty.data());
    for (int j = 0; j < 7; ++j) EXPECT_NEAR(cty[j], dty[j], 1e-14);
    Vec add(cx);
    c.MultiplyAdd(x.data(), add.data());
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(add[i], 2.0 * dx[i], 1e-14);
    // Column norms: the block columns as the dense ones; a shared column
    // gets the sum of the norms of its parts.
    Vec norms(7), dn(7);
    c.GetColumnNorms(norms.data());
    dense.GetColumnNorms(dn.data());
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(norms[j], dn[j], 1e-15);
    for (int s = 0; s < 2; ++s) {
        double parts = 0.0;
        for (int b : {0, 1}) {
            const int r0 = b == 0 ? 0 : 5, r1 = b == 0 ? 5 : 9;
            double q = 0.0;
            for (int i = r0; i < r1; ++i) q += dense.Get(i, 5 + s) * dense.Get(i, 5 + s);
            parts += std::sqrt(q);
        }
        double q = 0.0;
        for (int i = 9; i < 12; ++i) q += dense.Get(i, 5 + s) * dense.Get(i, 5 + s);
        parts += std::sqrt(q);
        EXPECT_NEAR(norms[5 + s], parts, 1e-14);
    }
    // Dividing the columns divides the assembled matrix's columns.
    Vec d = {2, 3, 4, 5, 6, 7, 8};
    c.DivideColumns(d.data());
    const KrxFullMatrix scaled(c);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 7; ++j) EXPECT_NEAR(scaled.Get(i, j), dense.Get(i, j) / d[j], 1e-15);
}

TEST(CombinedMatrixSolve, WithoutCouplingEveryBlockIsSolvedOnItsOwn) {
    KrxCombinedMatrix c;
    Fill(c.GetFullBlock(0), 5, 2, 31);
    Fill(c.GetFullBlock(1), 6, 3, 32);
    ASSERT_EQ(c.Finalize(), 0);
    KrxFullMatrix b0(*c.GetBlock(0)), b1(*c.GetBlock(1));
    const Vec b = Random(11, 33);
    const Vec x0 = DenseSolve(b0, Vec(b.begin(), b.begin() + 5));
    const Vec x1 = DenseSolve(b1, Vec(b.begin() + 5, b.end()));
    Vec x(b);
    EXPECT_EQ(c.SolveInPlace(x.data()), 0);
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(x[j], x0[j], 1e-13);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(x[2 + j], x1[j], 1e-13);
}

TEST(CombinedMatrixSolve, CoupledSolveEqualsTheDenseLeastSquaresSolution) {
    for (bool extra : {true, false}) {
        KrxCombinedMatrix c;
        BuildCoupled(c, 41, extra);
        if (!extra) {
            // Two more rows in block 1 keep rows >= columns without S.
            Fill(c.GetFullBlock(1), 6, 3, 42);
            Fill(c.GetCouplingBlock(1), 6, 2, 44);
        }
        ASSERT_EQ(c.Finalize(), 0);
        const KrxFullMatrix dense(c);
        const int m = c.GetRowCount();
        const Vec b = Random(m, 45);
        const Vec ref = DenseSolve(dense, b);
        Vec bb(b), x(7);
        EXPECT_EQ(c.FactorAndSolve(bb.data(), x.data()), 0);
        EXPECT_EQ(c.GetRowCount(), c.GetColumnCount());
        for (int j = 0; j < 7; ++j) EXPECT_NEAR(x[j], ref[j], 1e-12) << extra << " " << j;
        // The factorised matrix is the triangular R with R x = Q^T b: its
        // product with x gives the transformed right-hand side.
        Vec rx(7);
        c.Multiply(x.data(), rx.data());
        for (int j = 0; j < 7; ++j) EXPECT_NEAR(rx[j], bb[j], 1e-12);
        // A factorised matrix is not factorised again.
        EXPECT_EQ(c.SolveInPlace(bb.data()), -1);
    }
}

TEST(CombinedMatrixSolve, CopyOfAnAssembledMatrixSolvesAlike) {
    KrxCombinedMatrix c;
    BuildCoupled(c, 51);
    ASSERT_EQ(c.Finalize(), 0);
    KrxCombinedMatrix copy(c);
    KrxCombinedMatrix assigned;
    assigned = c;
    const Vec b = Random(12, 52);
    Vec x1(b), x2(b), x3(b);
    ASSERT_EQ(c.SolveInPlace(x1.data()), 0);
    ASSERT_EQ(copy.SolveInPlace(x2.data()), 0);
    ASSERT_EQ(assigned.SolveInPlace(x3.data()), 0);
    for (int j = 0; j < 7; ++j) {
        EXPECT_EQ(x1[j], x2[j]);
        EXPECT_EQ(x1[j], x3[j]);
    }
    c.ResetState();
    EXPECT_EQ(c.GetRowCount(), 0);
    EXPECT_EQ(c.GetBlockCount(), 0);
}

TEST(CombinedMatrixSolve, ListedRowsAgreeWithTheDenseConstrainedSolve) {
    // Block 0 row 1 an equality, block 1 row 2 a lower bound, block 1 row 0
    // an upper bound, S row 0 an equality.
    for (unsigned seed : {61u, 62u, 63u}) {
        KrxCombinedMatrix c;
        BuildCoupled(c, seed);
        Fill(c.GetFullBlock(1), 6, 3, seed + 10);
        Fill(c.GetCouplingBlock(1), 6, 2, seed + 11);
        c.GetRowList(0) = {1};
        c.GetRowList(1) = {0, 2};
        c.GetRowKinds(1) = {-1, 1};
        c.GetExtraRowList() = {0};
        ASSERT_EQ(c.Finalize(), 0);
        const KrxFullMatrix dense(c);
        const int m = c.GetRowCount();
        Vec b = Random(m, seed + 20);
        // Push the inequalities towards activity.
        b[5] -= 1.0;
        b[7] += 1.0;

        KrxFullMatrix dm(dense);
        Vec db(b);
        const int rows[4] = {1, 5, 7, 11};
        const int kinds[4] = {0, -1, 1, 0};
        KrxLinearConstraints ref;
        ref.ExtractRowsFromFull(dm, db.data(), 4, rows, kinds);
        ref.SetScale(dm.ComputeNorm());
        ASSERT_TRUE(ref.SolveFull(dm, db.data()));

        Vec bb(b), x(7);
        ASSERT_EQ(c.FactorAndSolve(bb.data(), x.data()), 0) << seed;
        for (int j = 0; j < 7; ++j) EXPECT_NEAR(x[j], db[j], 1e-11) << seed << " " << j;
        // The listed rows themselves.
        auto row = [&](int i) {
            double s = 0.0;
            for (int j = 0; j < 7; ++j) s += dense.Get(i, j) * x[j];
            return s;
        };
        EXPECT_NEAR(row(1), b[1], 1e-12);
        EXPECT_NEAR(row(11), b[11], 1e-12);
        EXPECT_LE(row(5), b[5] + 1e-12);
        EXPECT_GE(row(7), b[7] - 1e-12);
    }
}

TEST(CombinedMatrixSolve, InfeasibleListedRowsFail) {
    // In block 0 rows 0 and 1 are both x0 + x1 with bounds >= 1 and <= 0.
    KrxCombinedMatrix c;
    Fill(c.GetFullBlock(0), 5, 2, 71);
    Fill(c.GetFullBlock(1), 4, 2, 72);
    KrxFullMatrix* a = c.GetFullBlock(0);
    for (int r : {0, 1})
        for (int j : {0, 1}) a->Set(r, j, 1.0);
    c.GetRowList(0) = {0, 1};
    c.GetRowKinds(0) = {1, -1};
    ASSERT_EQ(c.Finalize(), 0);
    Vec b = Random(9, 73);
    b[0] = 1.0;
    b[1] = 0.0;
    Vec x(b);
    EXPECT_EQ(c.SolveInPlace(x.data()), -1);
}

TEST(CombinedMatrixSolve, DampedSolveEqualsTheDenseDampedSolution) {
    KrxCombinedMatrix c;
    BuildCoupled(c, 81);
    ASSERT_EQ(c.Finalize(), 0);
    const KrxFullMatrix dense(c);
    const Vec b = Random(12, 82);
    const double s = 0.7;
    // Dense reference: [A; s I] x = [b; 0].
    KrxFullMatrix aug(19, 7);
    aug.SetZero();
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 7; ++j) aug.Set(i, j, dense.Get(i, j));
    for (int j = 0; j < 7; ++j) aug.Set(12 + j, j, s);
    Vec rhs(b);
    rhs.resize(19, 0.0);
    const Vec ref = DenseSolve(aug, rhs);
    Vec x(b);
    ASSERT_EQ(c.SolveDampedInPlace(x.data(), s), 0);
    for (int j = 0; j < 7; ++j) EXPECT_NEAR(x[j], ref[j], 1e-12);
}

TEST(CombinedMatrixSolve, LevenbergMarquardtStepHitsTheRadiusAndReusesItsHistory) {
    KrxCombinedMatrix c;
    BuildCoupled(c, 91);
    ASSERT_EQ(c.Finalize(), 0);
    const KrxFullMatrix dense(c);
    const Vec b = Random(12, 92);
    Vec bb(b), x(7);
    ASSERT_EQ(c.FactorAndSolve(bb.data(), x.data()), 0);
    double full = 0.0;
    for (double v : x) full += v * v;
    full = std::sqrt(full);
    auto dampedReference = [&](double lambda) {
        KrxFullMatrix aug(19, 7);
        aug.SetZero();
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 7; ++j) aug.Set(i, j, dense.Get(i, j));
        for (int j = 0; j < 7; ++j) aug.Set(12 + j, j, std::sqrt(lambda));
        Vec rhs(b);
        rhs.resize(19, 0.0);
        return DenseSolve(aug, rhs);
    };
    const double delta = 0.3 * full;
    double norm = 0.0, par = 0.0;
    Vec p(x);
    ASSERT_EQ(c.ComputeLevenbergMarquardtStep(bb.data(), p.data(), &norm, delta, &par, 0.1), 1);
    EXPECT_GT(par, 0.0);
    EXPECT_LT(std::fabs(norm - delta), 0.1 * delta);
    const Vec ref = dampedReference(par);
    double refNorm = 0.0;
    for (int j = 0; j < 7; ++j) {
        EXPECT_NEAR(p[j], ref[j], 1e-10);
        refNorm += ref[j] * ref[j];
    }
    EXPECT_NEAR(norm, std::sqrt(refNorm), 1e-10);
    const int before = c.GetHistoryLength();
    // A radius met by an earlier trial: answered from the history, with the
    // step of the parameter reported.
    const double delta2 = norm / 1.05;
    double norm2 = 0.0, par2 = -1.0;
    Vec p2(7, 0.0);
    ASSERT_EQ(c.ComputeLevenbergMarquardtStep(bb.data(), p2.data(), &norm2, delta2, &par2, 0.1), 1);
    EXPECT_EQ(c.GetHistoryLength(), before);
    EXPECT_LT(std::fabs(norm2 - delta2), 0.1 * delta2);
    const Vec ref2 = dampedReference(par2);
    for (int j = 0; j < 7; ++j) EXPECT_NEAR(p2[j], ref2[j], 1e-10);
}

namespace {

// Band of `rows` x `cols` with width w; row r starts at starts[r].
void FillBand(KrxBandedMatrix* band, int rows, int cols, int w, const std::vector<int>& starts,
              unsigned seed) {
    const Vec v = Random(rows * w, seed);
    band->ResizeBand(rows, cols, w, false);
    for (int r = 0; r < rows; ++r) {
        band->SetRowStart(r, starts[r]);
        for (int p = 0; p < w; ++p) band->GetRowData(r)[p] = v[r * w + p];
    }
}

}  // namespace

TEST(CombinedMatrixSolve, BandedBlocksSolveLikeTheirDenseEntries) {
    KrxCombinedMatrix c;
    FillBand(c.GetBandedBlock(0), 7, 5, 3, {0, 0, 1, 1, 2, 2, 2}, 101);
    Fill(c.GetFullBlock(1), 4, 2, 102);
    Fill(c.GetCouplingBlock(0), 7, 1, 103);
    Fill(c.GetCouplingBlock(1), 4, 1, 104);
    ASSERT_EQ(c.Finalize(), 0);
    const KrxFullMatrix dense(c);
    EXPECT_EQ(dense.Get(0, 3), 0.0);
    const Vec b = Random(11, 105);
    const Vec ref = DenseSolve(dense, b);
    Vec bb(b), x(8);
    ASSERT_EQ(c.FactorAndSolve(bb.data(), x.data()), 0);
    for (int j = 0; j < 8; ++j) EXPECT_NEAR(x[j], ref[j], 1e-12) << j;
}

TEST(CombinedMatrixSolve, WrappedBandGivesTheSolutionInTheCallersColumnOrder) {
    // Five columns, width 3, the last rows running two columns past the end:
    // their entries belong to columns 0 and 1.
    const int rows = 8, cols = 5, w = 3;
    const std::vector<int> starts = {0, 0, 1, 2, 2, 3, 4, 4};
    KrxCombinedMatrix c;
    FillBand(c.GetBandedBlock(0), rows, cols, w, starts, 111);
    // The caller's dense matrix: wrapped columns folded back.
    Vec a(static_cast<size_t>(rows * cols), 0.0);
    const Vec v = Random(rows * w, 111);
    for (int r = 0; r < rows; ++r)
        for (int p = 0; p < w; ++p) a[r * cols + (starts[r] + p) % cols] += v[r * w + p];
    ASSERT_EQ(c.Finalize(), 0);
    const Vec b = Random(rows, 112);
    const Vec ref = DenseSolve(KrxFullMatrix(rows, cols, a.data()), b);
    Vec x(b);
    ASSERT_EQ(c.SolveInPlace(x.data()), 0);
    for (int j = 0; j < cols; ++j) EXPECT_NEAR(x[j], ref[j], 1e-12) << j;
    // The rotation itself: internal position 0 is caller position 2.
    Vec t = {1, 0, 0, 0, 0};
    c.UndoColumnShifts(t.data());
    EXPECT_EQ(t[2], 1.0);
    c.ApplyColumnShifts(t.data());
    EXPECT_EQ(t[0], 1.0);
}

TEST(CombinedMatrixSolve, BlockLeftWithFewerRowsThanColumnsReportsFailure) {
    // Block 0 is 2 x 2 and one of its rows becomes an equality: the rest
    // cannot determine the block's variables on their own, and the solve
    // says so instead of returning a made-up solution.
    KrxCombinedMatrix c;
    Fill(c.GetFullBlock(0), 2, 2, 121);
    Fill(c.GetFullBlock(1), 3, 2, 122);
    c.GetRowList(0) = {0};
    ASSERT_EQ(c.Finalize(), 0);
    Vec x = Random(5, 123);
    EXPECT_EQ(c.SolveInPlace(x.data()), -1);
    for (double v : x) EXPECT_TRUE(std::isfinite(v));
}
