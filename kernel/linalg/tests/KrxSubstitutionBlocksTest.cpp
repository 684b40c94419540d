// Substitution of coordinates by block parameters, checked against the
// substitution matrix Z written out by hand.
#include "kernel/linalg/KrxSubstitutionBlocks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Two blocks over 10 coordinates: coordinates 1..3 from 1 parameter and
// 6..8 from 2 parameters; full count 10, reduced 10 - 2 - 1 = 7.
struct TwoBlocks {
    KrxSubstitutionBlocks blocks;
    std::vector<double> Z;  // 10 x 7, row-major
    TwoBlocks() {
        blocks.SetBlockCount(2);
        KrxFullMatrix b0(3, 1);
        b0.Set(0, 0, 0.5);
        b0.Set(1, 0, -1.0);
        b0.Set(2, 0, 2.0);
        KrxFullMatrix b1(3, 2);
        const double v1[6] = {1.0, 0.0, 0.3, 0.7, -0.2, 1.5};
        for (int i = 0; i < 6; ++i) b1.Set(i / 2, i % 2, v1[i]);
        blocks.SetBlock(0, 1, b0);
        blocks.SetBlock(1, 6, b1);
        Z.assign(70, 0.0);
        // Parameter order: c0, p(b0), c4, c5, p0(b1), p1(b1), c9.
        Z[0 * 7 + 0] = 1.0;
        Z[1 * 7 + 1] = 0.5;
        Z[2 * 7 + 1] = -1.0;
        Z[3 * 7 + 1] = 2.0;
        Z[4 * 7 + 2] = 1.0;
        Z[5 * 7 + 3] = 1.0;
        for (int i = 0; i < 3; ++i) {
            Z[(6 + i) * 7 + 4] = v1[2 * i];
            Z[(6 + i) * 7 + 5] = v1[2 * i + 1];
        }
        Z[9 * 7 + 6] = 1.0;
    }
};

TEST(KrxSubstitutionBlocks, JacobianAndExpansionAreProductsWithZ) {
    TwoBlocks s;
    EXPECT_EQ(s.blocks.GetReducedCount(), 3);
    EXPECT_EQ(s.blocks.GetBlockStart(1), 6);
    std::mt19937 gen(11u);
    std::uniform_real_distribution<double> U(-1.0, 1.0);
    const int m = 12;
    KrxFullMatrix A(m, 10);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < 10; ++j) A.Set(i, j, U(gen));
    KrxFullMatrix copy(A);
    ASSERT_TRUE(s.blocks.ApplyToJacobian(A));
    ASSERT_EQ(A.GetColumnCount(), 7);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < 7; ++j) {
            double e = 0.0;
            for (int k = 0; k < 10; ++k) e += copy.Get(i, k) * s.Z[k * 7 + j];
            EXPECT_NEAR(A.Get(i, j), e, 1e-14);
        }
    }
    std::vector<double> p(7), full(10), inPlace(10, 0.0);
    for (double& v : p) v = U(gen);
    ASSERT_TRUE(s.blocks.ExpandIncrements(7, p.data(), full.data(), 10));
    std::copy(p.begin(), p.end(), inPlace.begin());
    EXPECT_EQ(s.blocks.ExpandInPlace(7, inPlace.data(), 10), 10);
    for (int k = 0; k < 10; ++k) {
        double e = 0.0;
        for (int j = 0; j < 7; ++j) e += s.Z[k * 7 + j] * p[j];
        EXPECT_NEAR(full[k], e, 1e-15);
        EXPECT_NEAR(inPlace[k], e, 1e-15);
    }
    // Counts that do not match the blocks are refused.
    EXPECT_FALSE(s.blocks.ExpandIncrements(6, p.data(), full.data(), 10));
    EXPECT_EQ(s.blocks.ExpandInPlace(7, inPlace.data(), 11), -1);
}

TEST(KrxSubstitutionBlocks, ReducedUpdateIsTheLeastSquaresSolutionOnTheSubspace) {
    TwoBlocks s;
    std::mt19937 gen(5u);
    std::uniform_real_distribution<double> U(-1.0, 1.0);
    const int m = 15;
    KrxFullMatrix A(m, 10);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < 10; ++j) A.Set(i, j, U(gen));
    const KrxFullMatrix original(A);
    std::vector<double> b(m), x0(10);
    for (double& v : b) v = U(gen);
    for (double& v : x0) v = U(gen);
    const std::vector<double> b0 = b, start = x0;
    ASSERT_TRUE(s.blocks.SolveReducedUpdate(A, b.data(), x0.data()));
    // x - x0 lies in the range of Z: its block coordinates are multiples of
    // the block columns (block 0: coordinates proportional to (0.5, -1, 2)).
    const double a = (x0[1] - start[1]) / 0.5;
    EXPECT_NEAR(x0[2] - start[2], -a, 1e-12);
    EXPECT_NEAR(x0[3] - start[3], 2 * a, 1e-12);
    // Normal equations on the subspace: (A Z)^T (b - A x) = 0.
    std::vector<double> r(m);
    for (int i = 0; i < m; ++i) {
        double s2 = b0[i];
        for (int k = 0; k < 10; ++k) s2 -= original.Get(i, k) * x0[k];
        r[i] = s2;
    }
    for (int j = 0; j < 7; ++j) {
        double g = 0.0;
        for (int i = 0; i < m; ++i) {
            double az = 0.0;
            for (int k = 0; k < 10; ++k) az += original.Get(i, k) * s.Z[k * 7 + j];
            g += az * r[i];
        }
        EXPECT_NEAR(g, 0.0, 1e-12);
    }
}

TEST(KrxSubstitutionBlocks, BlocksThatDoNotFitLeaveTheMatrix) {
    KrxSubstitutionBlocks blocks;
    blocks.SetBlockCount(1);
    KrxFullMatrix b(3, 1);
    b.SetZero();
    blocks.SetBlock(0, 8, b);  // 8 .. 10 over 10 columns
    KrxFullMatrix A(4, 10);
    A.SetZero();
    EXPECT_FALSE(blocks.ApplyToJacobian(A));
    EXPECT_EQ(A.GetColumnCount(), 10);
    std::vector<double> rhs(10, 1.0), x(10, 0.0);
    EXPECT_FALSE(blocks.SolveReducedUpdate(A, rhs.data(), x.data()));
}

}  // namespace
