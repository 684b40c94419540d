// Reduction of variable blocks: the row transform is the transpose of the
// expansion, and the banded product A Z equals the dense one.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxBlockReduction.h"
#include "kernel/linalg/tests/BandedTestSupport.h"

namespace {

// Checks a change of variables x = Z p, where a rows x columns block replaces a run of full
// variables by fewer parameters and the variables outside blocks pass through. Hand-worked cases
// pin the order of the parameters and the wrap past the last variable. The other product tests
// build Z explicitly by expanding unit vectors and multiply it out in plain loops as the reference
// for row, matrix and band reductions. Reducing and solving overwrite the band, so its dense copy
// is taken before each of these steps.
KrxFullMatrix Block(int rows, int columns, unsigned seed) {
    const BandedTest::Values v = BandedTest::Random(rows * columns, seed);
    return KrxFullMatrix(rows, columns, v.data());
}

// Dense Z (N x (N - d)) from the expansions of unit parameter vectors.
BandedTest::Values DenseZ(KrxBlockReduction& z, int full) {
    // Each block removes its rows minus its columns, so a 3 x 1 and a 4 x 2 block leave 12 - 2 - 2
    // = 8 parameters.
    const int reduced = full - z.GetReductionCount();
    BandedTest::Values out(static_cast<size_t>(full * reduced), 0.0);
    for (int j = 0; j < reduced; ++j) {
        // Expansion happens in place, so the vector has the full length although only the first
        // reduced entries are input.
        BandedTest::Values p(static_cast<size_t>(full), 0.0);
        p[static_cast<size_t>(j)] = 1.0;
        EXPECT_EQ(full, z.Expand(reduced, p.data(), -1));
        for (int i = 0; i < full; ++i) {
            // Expanding unit vector j gives column j of Z, stored row-major with reduced entries
            // per row.
            out[static_cast<size_t>(i * reduced + j)] = p[static_cast<size_t>(i)];
        }
    }
    return out;
}

}  // namespace

TEST(BlockReduction, TangentBlockMovesTheSecondPointAlongT) {
    const double t[3] = {0.6, 0.0, 0.8};
    // The first point's three coordinates get zero weight, so the single parameter moves only the
    // second point.
    const double column[6] = {0.0, 0.0, 0.0, t[0], t[1], t[2]};
    KrxBlockReduction z(1);
    z.SetBlock(0, 0, KrxFullMatrix(6, 1, column));
    EXPECT_EQ(5, z.GetReductionCount());
    EXPECT_FALSE(z.IsCyclic());
    const double row[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    double reduced[9] = {0};
    // Six variables become one parameter and three pass through: 9 - 5 = 4 entries.
    EXPECT_EQ(4, z.ReduceRow(9, row, reduced));
    EXPECT_DOUBLE_EQ(4 * 0.6 + 6 * 0.8, reduced[0]);
    EXPECT_EQ(7.0, reduced[1]);
    EXPECT_EQ(9.0, reduced[3]);
    std::vector<double> p = {2.0, 7.0, 8.0, 9.0};
    EXPECT_EQ(9, z.ExpandVector(p));
    // Parameter 2 times the column gives 2 * 0.6 = 1.2 and 2 * 0.8 = 1.6. Doubling is exact in
    // binary floating point, so exact comparison holds.
    const std::vector<double> expected = {0, 0, 0, 1.2, 0, 1.6, 7, 8, 9};
    EXPECT_EQ(expected, p);
}

TEST(BlockReduction, NoBlocksChangeNothing) {
    KrxBlockReduction z;
    const double row[3] = {1, 2, 3};
    double out[3] = {9, 9, 9};
    EXPECT_EQ(3, z.ReduceRow(3, row, out));
    // With no blocks the output keeps its 9s: the length is returned but nothing is copied, so a
    // caller must go on using the input row.
    EXPECT_EQ(9.0, out[0]);
    double v[3] = {1, 2, 3};
    EXPECT_EQ(3, z.Expand(3, v, -1));
    EXPECT_EQ(2.0, v[1]);
}

TEST(BlockReduction, ReduceRowIsTheTransposeOfExpand) {
    struct Case {
        const char* name;
        // Offsets and shapes run in parallel: entry k gives block k's first full variable and its
        // (rows, columns). A negative offset makes the block start before variable 0 and wrap.
        std::vector<int> offsets;
        std::vector<std::pair<int, int>> shapes;
    };
    const Case cases[] = {
        {"two blocks", {1, 8}, {{3, 1}, {4, 2}}},
        {"adjacent blocks", {0, 3}, {{3, 2}, {3, 1}}},
        {"cyclic", {-2, 6}, {{4, 2}, {2, 1}}},
    };
    // With 12 variables, the 4-row block at -2 covers 10, 11, 0 and 1, clear of the second block
    // at 6 and 7.
    const int full = 12;
    for (const Case& c : cases) {
        KrxBlockReduction z(static_cast<int>(c.offsets.size()));
        for (size_t k = 0; k < c.offsets.size(); ++k) {
            z.SetBlock(static_cast<int>(k), c.offsets[k],
                       Block(c.shapes[k].first, c.shapes[k].second, 100u + static_cast<unsigned>(k)));
        }
        const int reduced = full - z.GetReductionCount();
        const BandedTest::Values zd = DenseZ(z, full);
        const BandedTest::Values row = BandedTest::Random(full, 7u);
        BandedTest::Values out(static_cast<size_t>(full), 0.0);
        EXPECT_EQ(reduced, z.ReduceRow(full, row.data(), out.data())) << c.name;
        for (int j = 0; j < reduced; ++j) {
            double s = 0.0;
            for (int i = 0; i < full; ++i) {
                // Entry j of the reduced row must be the row times column j of Z, which ties
                // ReduceRow to Expand without a separately written reference.
                s += row[static_cast<size_t>(i)] * zd[static_cast<size_t>(i * reduced + j)];
            }
            EXPECT_NEAR(s, out[static_cast<size_t>(j)], 1e-14) << c.name;
        }
        // Expanding through a copy also checks that copy construction carries the blocks over.
        KrxBlockReduction copy(z);
        // The entries of p past reduced are random too, while the reference uses only the first
        // reduced ones, so a match shows that the tail has no influence.
        BandedTest::Values p = BandedTest::Random(full, 8u);
        BandedTest::Values x(static_cast<size_t>(full));
        EXPECT_EQ(full, copy.ExpandCopy(reduced, p.data(), x.data(), full));
        const BandedTest::Values ref = BandedTest::Apply(zd, full, reduced, BandedTest::Values(p.begin(), p.begin() + reduced), 1);
        EXPECT_LT(BandedTest::MaxDiff(x.data(), ref.data(), full), 1e-14) << c.name;
    }
}

TEST(BlockReduction, CyclicBlockComesFirstAndExpandsAroundTheEnd) {
    KrxBlockReduction z(1);
    const double column[4] = {1.0, 2.0, 3.0, 4.0};
    z.SetBlock(0, -2, KrxFullMatrix(4, 1, column));
    ASSERT_TRUE(z.IsCyclic());
    // Parameters: the block's one parameter first, then full variables 2 .. 5.
    std::vector<double> p = {10.0, 20.0, 30.0, 40.0, 50.0};
    // The block yields 10, 20, 30, 40 for variables 6, 7, 0, 1. Variables 0 and 1 therefore open
    // the result with 30 and 40, and 6 and 7 close it with 10 and 20.
    ASSERT_EQ(8, z.ExpandVector(p));
    EXPECT_EQ((std::vector<double>{30, 40, 20, 30, 40, 50, 10, 20}), p);
}

TEST(BlockReduction, ReduceMatrixMultipliesByZ) {
    KrxBlockReduction z(1);
    z.SetBlock(0, 2, Block(3, 1, 3u));
    const BandedTest::Values a = BandedTest::Random(4 * 7, 4u);
    KrxFullMatrix m(4, 7, a.data());
    const BandedTest::Values zd = DenseZ(z, 7);
    z.ReduceMatrix(m);
    // The 3 x 1 block turns seven columns into five, and the matrix itself is resized.
    ASSERT_EQ(5, m.GetColumnCount());
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            double s = 0.0;
            for (int k = 0; k < 7; ++k) {
                s += a[static_cast<size_t>(i * 7 + k)] * zd[static_cast<size_t>(k * 5 + j)];
            }
            EXPECT_NEAR(s, m.Get(i, j), 1e-14);
        }
    }
}

TEST(BlockReduction, BandedProductKeepsTheBandAndSolvesTheReducedProblem) {
    const int m = 30;
    const int n = 14;
    KrxBandedMatrix a(m, n, 4);
    BandedTest::Fill(a, BandedTest::SpreadStarts(m, 0, n - 4), 9u);
    const BandedTest::Values ad = BandedTest::Dense(a);
    KrxBlockReduction z(2);
    z.SetBlock(0, 0, Block(3, 1, 10u));
    // This block covers variables 9 to 13 and ends exactly at the last column. Together the blocks
    // remove 2 + 3 = 5 of the 14 columns.
    z.SetBlock(1, 9, Block(5, 2, 11u));
    const int reduced = n - z.GetReductionCount();
    const BandedTest::Values zd = DenseZ(z, n);
    ASSERT_TRUE(a.ApplyReduction(z));
    EXPECT_EQ(reduced, a.GetColumnCount());
    // A width below the column count shows that the product is still stored as a band, not widened
    // to full rows.
    EXPECT_LT(a.GetBandWidth(), reduced);
    const BandedTest::Values azd = BandedTest::Dense(a);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < reduced; ++j) {
            double s = 0.0;
            for (int k = 0; k < n; ++k) {
                s += ad[static_cast<size_t>(i * n + k)] * zd[static_cast<size_t>(k * reduced + j)];
            }
            EXPECT_NEAR(s, azd[static_cast<size_t>(i * reduced + j)], 1e-13);
        }
    }
    // Least squares in the parameters, expanded back to the variables.
    const BandedTest::Values b = BandedTest::Random(m, 12u);
    // The reference is solved from the reduced band's own entries, so a mismatch here points to
    // the banded solver and not to the product checked above.
    const BandedTest::Values expected = BandedTest::DenseLeastSquares(azd, m, reduced, b, 1);
    BandedTest::Values x = b;
    ASSERT_TRUE(a.SolveInPlaceMultiple(x.data(), 1));
    EXPECT_LT(BandedTest::MaxDiff(x.data(), expected.data(), reduced), 1e-10);
    BandedTest::Values full(x.begin(), x.begin() + reduced);
    // The solution holds reduced parameters; the vector must grow to n before the in-place
    // expansion writes all the variables.
    full.resize(static_cast<size_t>(n), 0.0);
    z.Expand(reduced, full.data(), n);
    const BandedTest::Values ref = BandedTest::Apply(zd, n, reduced, BandedTest::Values(x.begin(), x.begin() + reduced), 1);
    EXPECT_LT(BandedTest::MaxDiff(full.data(), ref.data(), n), 1e-14);
}

TEST(BlockReduction, WideBandBecomesFullWidth) {
    KrxBandedMatrix a(8, 5, 4);
    BandedTest::Fill(a, BandedTest::SpreadStarts(8, 0, 1), 13u);
    const BandedTest::Values ad = BandedTest::Dense(a);
    KrxBlockReduction z(1);
    z.SetBlock(0, 1, Block(3, 1, 14u));
    const BandedTest::Values zd = DenseZ(z, 5);
    ASSERT_TRUE(a.ApplyReduction(z));
    EXPECT_EQ(3, a.GetColumnCount());
    // Five columns less two leave three, fewer than the original width of 4, so every row spans
    // all columns and starts at 0.
    EXPECT_EQ(3, a.GetBandWidth());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(0, a.GetRowStart(i));
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int k = 0; k < 5; ++k) {
                s += ad[static_cast<size_t>(i * 5 + k)] * zd[static_cast<size_t>(k * 3 + j)];
            }
            EXPECT_NEAR(s, a.Get(i, j), 1e-14);
        }
    }
}

TEST(BlockReduction, BlocksOutsideTheColumnsAreRefused) {
    KrxBandedMatrix a(20, 10, 3);
    BandedTest::Fill(a, BandedTest::SpreadStarts(20, 0, 7), 15u);
    KrxBlockReduction z(1);
    // Four rows from offset 8 would need columns 8 to 11, but the band ends at 9. The refusal must
    // leave the column count as it was.
    z.SetBlock(0, 8, Block(4, 1, 16u));
    EXPECT_FALSE(a.ApplyReduction(z));
    EXPECT_EQ(10, a.GetColumnCount());
}

TEST(BlockReduction, BandRowMatchesTheDenseRowReduction) {
    const int full = 14;
    KrxBlockReduction z(2);
    z.SetBlock(0, 2, Block(3, 1, 20u));
    z.SetBlock(1, 7, Block(4, 2, 21u));
    const int reduced = full - z.GetReductionCount();
    const BandedTest::Values band = BandedTest::Random(5, 22u);
    // The starts cover different overlaps: 0 takes in the whole first block, 3 begins inside it
    // and reaches the second, 5 begins on free columns, and 8 begins inside the second block.
    for (int start : {0, 3, 5, 8}) {
        BandedTest::Values dense(static_cast<size_t>(full), 0.0);
        for (int q = 0; q < 5; ++q) {
            dense[static_cast<size_t>(start + q)] = band[static_cast<size_t>(q)];
        }
        BandedTest::Values expected(static_cast<size_t>(full), 0.0);
        z.ReduceRow(full, dense.data(), expected.data());
        int rowStart = start;
        int rowLength = 5;
        // Filling with ones makes any position that the call fails to write or clear show up in
        // the checks below.
        BandedTest::Values out(8, 1.0);
        // The row length goes in as 5 and comes back as the reduced length. For start 3, columns 3
        // to 7 touch parameters 2 to 6.
        z.ReduceBandRow(0, &rowStart, &rowLength, 8, 0, band.data(), out.data());
        // The reduced index of the row's first parameter.
        int base = 0, count = 0, block = 0;
        z.MapColumn(start, &base, &count, &block);
        for (int j = 0; j < reduced; ++j) {
            const int pos = j - base;
            // Outside the returned range the row counts as zero, so a reduced range that drops a
            // non-zero entry fails too.
            const double got = pos >= 0 && pos < rowLength ? out[static_cast<size_t>(pos)] : 0.0;
            EXPECT_NEAR(expected[static_cast<size_t>(j)], got, 1e-14) << "start " << start << " column " << j;
        }
        for (int pos = rowLength; pos < 8; ++pos) {
            EXPECT_EQ(0.0, out[static_cast<size_t>(pos)]);
        }
    }
}

TEST(BlockReduction, ClosedBandProductMatchesDense) {
    struct Case {
        const char* name;
        std::vector<int> offsets;
        std::vector<std::pair<int, int>> shapes;
    };
    const Case cases[] = {
        {"open reduction of a closed band", {4}, {{3, 1}}},
        {"closed reduction of a closed band", {-2, 6}, {{4, 2}, {2, 1}}},
    };
    const int m = 24;
    const int n = 12;
    for (const Case& c : cases) {
        KrxBandedMatrix a(m, n, 4);
        // Start -1 with width 4 covers columns 11, 0, 1, 2, and start 9 covers 9, 10, 11, 0, so
        // the band wraps at both ends.
        BandedTest::Fill(a, BandedTest::SpreadStarts(m, -1, 9), 40u);
        // The band is made cyclic before the dense copy is taken, so that the copy has the wrapped
        // entries in their real columns.
        ASSERT_TRUE(a.SetCyclic(true));
        const BandedTest::Values ad = BandedTest::Dense(a);
        KrxBlockReduction z(static_cast<int>(c.offsets.size()));
        for (size_t k = 0; k < c.offsets.size(); ++k) {
            z.SetBlock(static_cast<int>(k), c.offsets[k],
                       Block(c.shapes[k].first, c.shapes[k].second, 41u + static_cast<unsigned>(k)));
        }
        const int reduced = n - z.GetReductionCount();
        const BandedTest::Values zd = DenseZ(z, n);
        ASSERT_TRUE(a.ApplyReduction(z)) << c.name;
        EXPECT_EQ(reduced, a.GetColumnCount());
        // The reduced band must stay narrower than its 10 or 9 columns, even where a block itself
        // straddles the seam.
        EXPECT_LT(a.GetBandWidth(), reduced) << c.name;
        const BandedTest::Values azd = BandedTest::Dense(a);
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < reduced; ++j) {
                double s = 0.0;
                for (int k = 0; k < n; ++k) {
                    s += ad[static_cast<size_t>(i * n + k)] * zd[static_cast<size_t>(k * reduced + j)];
                }
                EXPECT_NEAR(s, azd[static_cast<size_t>(i * reduced + j)], 1e-13) << c.name << " " << i << "," << j;
            }
        }
        const BandedTest::Values b = BandedTest::Random(m, 42u);
        const BandedTest::Values expected = BandedTest::DenseLeastSquares(azd, m, reduced, b, 1);
        BandedTest::Values x = b;
        ASSERT_TRUE(a.SolveInPlaceMultiple(x.data(), 1)) << c.name;
        EXPECT_LT(BandedTest::MaxDiff(x.data(), expected.data(), reduced), 1e-10) << c.name;
    }
}
