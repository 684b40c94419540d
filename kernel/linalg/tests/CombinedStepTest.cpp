// Levenberg-Marquardt step of the combined matrix under listed rows: the
// step length's derivative against finite differences of the dense
// constrained damped solution, and the radius search, with full and banded
// blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/tests/CombinedTestSupport.h"

namespace {

// Block 0 (full 6 x 3 or banded 8 x 5, width 3), block 1 full 6 x 3, two
// shared columns, S of 3 rows. Listed rows: an equality in block 0, an upper
// bound in block 1 that the data make active, an equality in S.
struct Problem {
    KrxCombinedMatrix c;
    KrxFullMatrix dense;
    CombinedTest::Vec b;
    std::vector<int> rows;   // in the assembled matrix
    std::vector<int> kinds;
    int n = 0;
};

void CombinedStepBuild(Problem& p, bool banded, unsigned seed) {
    KrxCombinedMatrix& c = p.c;
    const int m0 = banded ? 8 : 6;
    if (banded) {
        CombinedTest::FillBand(c.GetBandedBlock(0), m0, 5, 3, seed);
    } else {
        CombinedTest::Fill(c.GetFullBlock(0), m0, 3, seed);
    }
    CombinedTest::Fill(c.GetFullBlock(1), 6, 3, seed + 1);
    CombinedTest::Fill(c.GetCouplingBlock(0), m0, 2, seed + 2);
    CombinedTest::Fill(c.GetCouplingBlock(1), 6, 2, seed + 3);
    CombinedTest::Fill(c.GetExtraMatrix(), 3, 2, seed + 4);
    c.GetRowList(0) = {1};
    c.GetRowList(1) = {2};
    c.GetRowKinds(1) = {-1};
    c.GetExtraRowList() = {0};
    ASSERT_EQ(c.Finalize(), 0);
    p.dense = CombinedTest::Assembled(c);
    p.n = c.GetColumnCount();
    p.b = CombinedTest::Random(c.GetRowCount(), seed + 5);
    p.rows = {1, m0 + 2, m0 + 6};
    p.kinds = {0, -1, 0};
    // A bound below what the other rows ask for: the row is held at it.
    p.b[static_cast<size_t>(m0 + 2)] = -4.0;
}

// The damped constrained step for parameter lambda, densely.
CombinedTest::Vec Reference(const Problem& p, double lambda) {
    const KrxFullMatrix aug = CombinedTest::Damped(p.dense, std::sqrt(lambda));
    CombinedTest::Vec rhs(p.b);
    rhs.resize(static_cast<size_t>(aug.GetRowCount()), 0.0);
    CombinedTest::Vec x;
    EXPECT_TRUE(CombinedTest::DenseConstrained(aug, rhs, p.rows, p.kinds, x));
    return x;
}

}  // namespace

TEST(CombinedMatrixStep, StepLengthDerivativeMatchesFiniteDifferencesUnderListedRows) {
    for (bool banded : {false, true}) {
        for (unsigned seed : {11u, 23u}) {
            Problem p;
            CombinedStepBuild(p, banded, seed);
            CombinedTest::Vec bb(p.b), x(static_cast<size_t>(p.n));
            ASSERT_EQ(p.c.FactorAndSolve(bb.data(), x.data()), 0);
            const CombinedTest::Vec x0 = Reference(p, 0.0);
            for (int j = 0; j < p.n; ++j) EXPECT_NEAR(x[j], x0[j], 1e-10) << banded << " " << j;
            // The upper bound is active: the row meets its bound.
            double row = 0.0;
            for (int j = 0; j < p.n; ++j) row += p.dense.Get(p.rows[1], j) * x[j];
            ASSERT_NEAR(row, p.b[static_cast<size_t>(p.rows[1])], 1e-10);

            for (double lambda : {0.05, 0.4, 3.0}) {
                CombinedTest::Vec step(static_cast<size_t>(p.n));
                p.c.SolveDamped(bb.data(), step.data(), std::sqrt(lambda));
                const CombinedTest::Vec ref = Reference(p, lambda);
                for (int j = 0; j < p.n; ++j) ASSERT_NEAR(step[j], ref[j], 1e-10) << banded << " " << lambda;
                double length = 0.0, derivative = 0.0;
                p.c.EvaluateStep(step.data(), &length, &derivative);
                EXPECT_NEAR(length, CombinedTest::Norm(ref), 1e-12);
                const double h = 1e-5 * lambda;
                const double fd = (CombinedTest::Norm(Reference(p, lambda + h)) - CombinedTest::Norm(Reference(p, lambda - h))) / (2.0 * h);
                EXPECT_LT(derivative, 0.0);
                EXPECT_NEAR(derivative, fd, 1e-6 * std::fabs(fd) + 1e-9)
                    << "banded " << banded << " seed " << seed << " lambda " << lambda;
            }
        }
    }
}

TEST(CombinedMatrixStep, RadiusSearchSucceedsUnderListedRows) {
    for (bool banded : {false, true}) {
        Problem p;
        CombinedStepBuild(p, banded, 37);
        CombinedTest::Vec bb(p.b), x(static_cast<size_t>(p.n));
        ASSERT_EQ(p.c.FactorAndSolve(bb.data(), x.data()), 0);
        const double full = CombinedTest::Norm(x);
        // The constrained step never gets shorter than its limit for a
        // parameter far above every singular value.
        const double shortest = CombinedTest::Norm(Reference(p, 1e8));
        ASSERT_LT(shortest, 0.8 * full);
        for (double t : {0.75, 0.6, 0.45, 0.3, 0.15}) {
            const double delta = shortest + t * (full - shortest);
            double length = 0.0, par = 0.0;
            CombinedTest::Vec step(x);
            EXPECT_EQ(p.c.ComputeLevenbergMarquardtStep(bb.data(), step.data(), &length, delta, &par, 0.1), 1)
                << "banded " << banded << " t " << t;
            // The undamped step is taken when it already lies in the band.
            if (full - delta > 0.1 * delta) {
                EXPECT_GT(par, 0.0);
            }
            EXPECT_LT(std::fabs(length - delta), 0.1 * delta);
            const CombinedTest::Vec ref = Reference(p, par);
            EXPECT_NEAR(length, CombinedTest::Norm(ref), 1e-10);
            for (int j = 0; j < p.n; ++j) EXPECT_NEAR(step[j], ref[j], 1e-9) << banded << " " << t;
        }
    }
}

TEST(CombinedMatrixStep, DampedSolveBeforeTheFirstSearchLeavesItUnchanged) {
    // SolveDamped leaves the matrix itself as it was: a step search after it
    // finds what it finds without it.
    for (bool banded : {false, true}) {
        Problem p, q;
        CombinedStepBuild(p, banded, 53);
        CombinedStepBuild(q, banded, 53);
        CombinedTest::Vec bp(p.b), bq(q.b), xp(static_cast<size_t>(p.n)), xq(static_cast<size_t>(q.n));
        ASSERT_EQ(p.c.FactorAndSolve(bp.data(), xp.data()), 0);
        ASSERT_EQ(q.c.FactorAndSolve(bq.data(), xq.data()), 0);
        CombinedTest::Vec far(static_cast<size_t>(q.n));
        q.c.SolveDamped(bq.data(), far.data(), 1e3);
        const double delta = 0.5 * (CombinedTest::Norm(xp) + CombinedTest::Norm(far));
        double lp = 0.0, lq = 0.0, pp = 0.0, pq = 0.0;
        const int cp = p.c.ComputeLevenbergMarquardtStep(bp.data(), xp.data(), &lp, delta, &pp, 0.1);
        const int cq = q.c.ComputeLevenbergMarquardtStep(bq.data(), xq.data(), &lq, delta, &pq, 0.1);
        EXPECT_EQ(cp, 1);
        EXPECT_EQ(cq, cp);
        EXPECT_NEAR(pq, pp, 1e-12 * pp);
        for (int j = 0; j < p.n; ++j) EXPECT_NEAR(xq[j], xp[j], 1e-12) << banded;
    }
}
