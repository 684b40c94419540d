// Elimination of a coupled dense block through the transposed banded factor
// (C := C R^-1, c := c - C R^-1 v, P := P - C R^-1 V) on a band of tiny
// scale: the zero-diagonal rule is an absolute bound (|R[i,i]| <= 1e-12
// contributes nothing), so a band scaled by 1e-8 is eliminated in full and
// one scaled by 1e-14 not at all. The constrained solve of a combined matrix
// with such a band, which runs through this elimination, is checked against
// the dense constrained solve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/tests/CombinedTestSupport.h"

namespace {

double MaxAbs(const CombinedTest::Vec& v) {
    double m = 0.0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

}  // namespace

TEST(BandedCoupledElimination, ScaledBandKeepsTheProductIdentities) {
    const int rows = 14, n = 9, width = 3, count = 4, tail = 2, extra = 2;
    for (double scale : {1.0, 1e-8, 1e-14}) {
        KrxBandedMatrix band;
        CombinedTest::FillBand(&band, rows, n, width, 5, scale);
        CombinedTest::Vec v = CombinedTest::Random(rows, 6);
        ASSERT_TRUE(band.Factorize(v.data(), 1, 0, 1, nullptr, 0, true, nullptr, 0));
        ASSERT_EQ(band.GetState(), 4);
        // R as a dense upper triangle, from the factor's entries.
        CombinedTest::Vec r(static_cast<size_t>(n * n), 0.0);
        bool anyCounts = false;
        for (int i = 0; i < n; ++i) {
            for (int j = i; j < n; ++j) r[static_cast<size_t>(i * n + j)] = band.Get(i, j);
            anyCounts = anyCounts || std::fabs(band.Get(i, i)) > 1e-12;
        }
        ASSERT_EQ(anyCounts, scale > 1e-12) << scale;

        const CombinedTest::Vec c0 = CombinedTest::Random(count * n, 7);
        const CombinedTest::Vec rhs0 = CombinedTest::Random(count + tail, 8);
        const CombinedTest::Vec bigV = CombinedTest::Random(n * extra, 9);
        const CombinedTest::Vec p0 = CombinedTest::Random(count * extra, 10);
        CombinedTest::Vec c(c0), rhs(rhs0), p(p0);
        ASSERT_TRUE(band.EliminateCoupledBlock(v.data(), count, c.data(), rhs.data(), tail, extra,
                                               bigV.data(), p.data()));
        if (!anyCounts) {
            // Every diagonal below the bound: nothing is eliminated.
            for (double x : c) EXPECT_EQ(x, 0.0);
            EXPECT_EQ(rhs, rhs0);
            EXPECT_EQ(p, p0);
            continue;
        }
        const double size = MaxAbs(c);
        for (int q = 0; q < count; ++q) {
            // c R = c0.
            for (int j = 0; j < n; ++j) {
                double s = 0.0;
                for (int i = 0; i <= j; ++i) s += c[static_cast<size_t>(q * n + i)] * r[static_cast<size_t>(i * n + j)];
                EXPECT_NEAR(s, c0[static_cast<size_t>(q * n + j)], 1e-12 * size * scale + 1e-12) << scale;
            }
            // The right-hand sides lose c v, the upper bounds of the last
            // `tail` rows as well, and P loses c V.
            double cv = 0.0;
            for (int i = 0; i < n; ++i) cv += c[static_cast<size_t>(q * n + i)] * v[static_cast<size_t>(i)];
            const double tolerance = 1e-12 * size * MaxAbs(v) * n + 1e-12;
            EXPECT_NEAR(rhs[static_cast<size_t>(q)], rhs0[static_cast<size_t>(q)] - cv, tolerance);
            if (q >= count - tail) {
                EXPECT_NEAR(rhs[static_cast<size_t>(tail + q)], rhs0[static_cast<size_t>(tail + q)] - cv, tolerance);
            }
            for (int k = 0; k < extra; ++k) {
                double cV = 0.0;
                for (int i = 0; i < n; ++i)
                    cV += c[static_cast<size_t>(q * n + i)] * bigV[static_cast<size_t>(i * extra + k)];
                EXPECT_NEAR(p[static_cast<size_t>(q * extra + k)], p0[static_cast<size_t>(q * extra + k)] - cV,
                            1e-12 * size * n + 1e-12);
            }
        }
    }
}

TEST(BandedCoupledElimination, ConstrainedCombinedSolveWithATinyBand) {
    // A banded block of scale 1e-8 with a shared column, one listed equality
    // and one held upper bound in it: the combined solve must be the dense
    // constrained least-squares solution of the same entries.
    KrxCombinedMatrix c;
    CombinedTest::FillBand(c.GetBandedBlock(0), 12, 7, 3, 21, 1e-8);
    CombinedTest::Fill(c.GetFullBlock(1), 5, 2, 22);
    CombinedTest::Fill(c.GetCouplingBlock(0), 12, 1, 23);
    CombinedTest::Fill(c.GetCouplingBlock(1), 5, 1, 24);
    c.GetRowList(0) = {3, 8};
    c.GetRowKinds(0) = {0, -1};
    ASSERT_EQ(c.Finalize(), 0);
    const KrxFullMatrix dense = CombinedTest::Assembled(c);
    CombinedTest::Vec b = CombinedTest::Random(17, 25);
    for (int i = 0; i < 12; ++i) b[static_cast<size_t>(i)] *= 1e-8;
    b[8] = -4e-8;
    CombinedTest::Vec ref;
    ASSERT_TRUE(CombinedTest::DenseConstrained(dense, b, {3, 8}, {0, -1}, ref));
    CombinedTest::Vec x(b);
    ASSERT_EQ(c.SolveInPlace(x.data()), 0);
    x.resize(ref.size());
    const double size = MaxAbs(ref);
    for (size_t j = 0; j < ref.size(); ++j) EXPECT_NEAR(x[j], ref[j], 1e-9 * size) << j;
    // The listed rows hold.
    auto row = [&](int i) {
        double s = 0.0;
        for (int j = 0; j < dense.GetColumnCount(); ++j) s += dense.Get(i, j) * x[static_cast<size_t>(j)];
        return s;
    };
    EXPECT_NEAR(row(3), b[3], 1e-8 * std::fabs(b[3]));
    EXPECT_NEAR(row(8), b[8], 1e-8 * std::fabs(b[8]));
}
