// Banded blocks of the combined matrix are reduced by their own banded
// factorisation: every solve (plain, constrained, damped, the radius search)
// must give the solution of the same matrix with those blocks held as full
// blocks of the same entries. Also: blocks whose unknowns no row determines
// make the solves fail instead of answering non-finite values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/tests/CombinedTestSupport.h"

namespace {

// A band given by its starts and values; a start + width past the column
// count wraps onto the first columns.
struct BandLayout {
    int rows = 0;
    int cols = 0;
    int width = 0;
    std::vector<int> starts;
    CombinedTest::Vec values;  // rows x width
};

BandLayout MakeBand(int rows, int cols, int width, int overhang, unsigned seed) {
    BandLayout s;
    s.rows = rows;
    s.cols = cols;
    s.width = width;
    const int last = cols - width + overhang;
    for (int r = 0; r < rows; ++r)
        s.starts.push_back(static_cast<int>(static_cast<long>(r) * last / (rows - 1)));
    s.values = CombinedTest::Random(rows * width, seed);
    for (int r = 0; r < rows; ++r) s.values[static_cast<size_t>(r * width + width / 2)] += 2.0;
    return s;
}

void PutBanded(KrxBandedMatrix* band, const BandLayout& s) {
    band->ResizeBand(s.rows, s.cols, s.width, false);
    for (int r = 0; r < s.rows; ++r) {
        band->SetRowStart(r, s.starts[static_cast<size_t>(r)]);
        for (int p = 0; p < s.width; ++p) band->GetRowData(r)[p] = s.values[static_cast<size_t>(r * s.width + p)];
    }
}

void PutFull(KrxFullMatrix* full, const BandLayout& s) {
    full->ResetState();
    full->Resize(s.rows, s.cols, false);
    full->SetZero();
    for (int r = 0; r < s.rows; ++r)
        for (int p = 0; p < s.width; ++p) {
            const int c = (s.starts[static_cast<size_t>(r)] + p) % s.cols;
            full->Set(r, c, full->Get(r, c) + s.values[static_cast<size_t>(r * s.width + p)]);
        }
}

struct CombinedBandedLayout {
    BandLayout b0;  // plain band
    BandLayout b1;  // band wrapping two columns past its end
    int k = 2;
    bool listed = true;
};

CombinedBandedLayout MakeLayout(int n, unsigned seed) {
    CombinedBandedLayout l;
    l.b0 = MakeBand(2 * n, n, 4, 0, seed);
    l.b1 = MakeBand(2 * n + 3, n + 1, 3, 2, seed + 1);
    return l;
}

// Blocks 0 and 1 as bands (banded) or as full blocks of the same entries,
// a full block 2, two shared columns, S; listed rows in blocks 0 and 1 and
// in S when asked for.
void Build(KrxCombinedMatrix& c, const CombinedBandedLayout& l, bool banded, unsigned seed) {
    if (banded) {
        PutBanded(c.GetBandedBlock(0), l.b0);
        PutBanded(c.GetBandedBlock(1), l.b1);
    } else {
        PutFull(c.GetFullBlock(0), l.b0);
        PutFull(c.GetFullBlock(1), l.b1);
    }
    CombinedTest::Fill(c.GetFullBlock(2), 5, 3, seed + 2);
    CombinedTest::Fill(c.GetCouplingBlock(0), l.b0.rows, l.k, seed + 3);
    CombinedTest::Fill(c.GetCouplingBlock(1), l.b1.rows, l.k, seed + 4);
    CombinedTest::Fill(c.GetCouplingBlock(2), 5, l.k, seed + 5);
    CombinedTest::Fill(c.GetExtraMatrix(), 3, l.k, seed + 6);
    if (l.listed) {
        c.GetRowList(0) = {2, l.b0.rows / 2};
        c.GetRowKinds(0) = {0, -1};
        c.GetRowList(1) = {3};
        c.GetExtraRowList() = {1};
    }
    ASSERT_EQ(c.Finalize(), 0);
}

CombinedTest::Vec RightHandSide(const CombinedBandedLayout& l, unsigned seed) {
    CombinedTest::Vec b = CombinedTest::Random(l.b0.rows + l.b1.rows + 5 + 3, seed);
    // The upper bound below what the fit asks for: held.
    b[static_cast<size_t>(l.b0.rows / 2)] = -3.0;
    return b;
}

void ExpectSame(const CombinedTest::Vec& a, const CombinedTest::Vec& b, double tolerance, const char* what) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t j = 0; j < a.size(); ++j) EXPECT_NEAR(a[j], b[j], tolerance) << what << " " << j;
}

}  // namespace

TEST(CombinedMatrixBanded, EverySolveEqualsTheFullBlockPath) {
    for (int n : {12, 40, 90}) {
        for (bool listed : {false, true}) {
            CombinedBandedLayout l = MakeLayout(n, 300u + static_cast<unsigned>(n));
            l.listed = listed;
            const CombinedTest::Vec b = RightHandSide(l, 7u + static_cast<unsigned>(n));
            const int columns = l.b0.cols + l.b1.cols + 3 + l.k;

            // Plain solve.
            CombinedTest::Vec xb(b), xf(b);
            {
                KrxCombinedMatrix cb, cf;
                Build(cb, l, true, 11);
                Build(cf, l, false, 11);
                ASSERT_EQ(cb.SolveInPlace(xb.data()), 0);
                ASSERT_EQ(cf.SolveInPlace(xf.data()), 0);
                xb.resize(static_cast<size_t>(columns));
                xf.resize(static_cast<size_t>(columns));
                ExpectSame(xb, xf, 1e-10, "solve");
            }
            // Independently: the dense (constrained) least squares of the
            // full-block matrix's entries.
            {
                KrxCombinedMatrix cf;
                Build(cf, l, false, 11);
                const KrxFullMatrix dense = CombinedTest::Assembled(cf);
                std::vector<int> rows, kinds;
                if (listed) {
                    const int r1 = l.b0.rows, s0 = l.b0.rows + l.b1.rows + 5;
                    rows = {2, l.b0.rows / 2, r1 + 3, s0 + 1};
                    kinds = {0, -1, 0, 0};
                }
                CombinedTest::Vec ref;
                ASSERT_TRUE(CombinedTest::DenseConstrained(dense, b, rows, kinds, ref));
                ExpectSame(xb, ref, 1e-9, "dense reference");
            }
            // Damped solve.
            {
                KrxCombinedMatrix cb, cf;
                Build(cb, l, true, 11);
                Build(cf, l, false, 11);
                CombinedTest::Vec db(b), df(b);
                ASSERT_EQ(cb.SolveDampedInPlace(db.data(), 0.8), 0);
                ASSERT_EQ(cf.SolveDampedInPlace(df.data(), 0.8), 0);
                db.resize(static_cast<size_t>(columns));
                df.resize(static_cast<size_t>(columns));
                ExpectSame(db, df, 1e-10, "damped");
            }
            // Factor once, then the radius search of the Levenberg-Marquardt
            // step, and the products with the factor.
            {
                KrxCombinedMatrix cb, cf;
                Build(cb, l, true, 11);
                Build(cf, l, false, 11);
                CombinedTest::Vec bb(b), bf(b), pb(static_cast<size_t>(columns)), pf(static_cast<size_t>(columns));
                ASSERT_EQ(cb.FactorAndSolve(bb.data(), pb.data()), 0);
                ASSERT_EQ(cf.FactorAndSolve(bf.data(), pf.data()), 0);
                ExpectSame(pb, pf, 1e-10, "factor and solve");
                if (!listed) {
                    // Without listed rows R x is the transformed right-hand
                    // side (x in the factor's column order), and the
                    // transposed product is the transpose: y.(R x) = (R^T y).x.
                    const CombinedTest::Vec y = CombinedTest::Random(columns, 99);
                    for (int path = 0; path < 2; ++path) {
                        KrxCombinedMatrix& c = path == 0 ? cb : cf;
                        CombinedTest::Vec x(path == 0 ? pb : pf);
                        const CombinedTest::Vec& qtb = path == 0 ? bb : bf;
                        c.ApplyColumnShifts(x.data());
                        CombinedTest::Vec rx(static_cast<size_t>(columns)), ry(static_cast<size_t>(columns));
                        c.Multiply(x.data(), rx.data());
                        c.MultiplyTransposed(y.data(), ry.data());
                        double left = 0.0, right = 0.0;
                        for (int j = 0; j < columns; ++j) {
                            EXPECT_NEAR(rx[j], qtb[j], 1e-10) << path << " " << j;
                            left += y[j] * rx[j];
                            right += ry[j] * x[j];
                        }
                        EXPECT_NEAR(left, right, 1e-10) << path;
                    }
                }
                EXPECT_FALSE(cb.IsRankDeficient());
                const double delta = 0.4 * CombinedTest::Norm(pb);
                double nb = 0, nf = 0, parb = 0, parf = 0;
                ASSERT_EQ(cb.ComputeLevenbergMarquardtStep(bb.data(), pb.data(), &nb, delta, &parb, 0.1), 1);
                ASSERT_EQ(cf.ComputeLevenbergMarquardtStep(bf.data(), pf.data(), &nf, delta, &parf, 0.1), 1);
                EXPECT_NEAR(parb, parf, 1e-8 * parf);
                ExpectSame(pb, pf, 1e-9, "step");
            }
        }
    }
}

TEST(CombinedMatrixBanded, UndeterminedUnknownsMakeTheSolvesFail) {
    // Each case: the matrix, and whether the failure is in a banded block.
    enum Case { ZeroFullBlock, ZeroBandedBlock, ZeroCoupling, BandShortOfRows };
    for (Case which : {ZeroFullBlock, ZeroBandedBlock, ZeroCoupling, BandShortOfRows}) {
        auto build = [&](KrxCombinedMatrix& c) {
            CombinedTest::Fill(c.GetFullBlock(0), 5, 3, 1);
            CombinedTest::FillBand(c.GetBandedBlock(1), 9, 6, 3, 2);
            CombinedTest::Fill(c.GetCouplingBlock(0), 5, 2, 3);
            CombinedTest::Fill(c.GetCouplingBlock(1), 9, 2, 4);
            if (which == ZeroFullBlock) {
                KrxFullMatrix* a = c.GetFullBlock(0);
                a->SetZero();
            } else if (which == ZeroBandedBlock) {
                KrxBandedMatrix* band = c.GetBandedBlock(1);
                band->ZeroValues();
            } else if (which == ZeroCoupling) {
                c.GetCouplingBlock(0)->SetZero();
                c.GetCouplingBlock(1)->SetZero();
            } else {
                // Five of the band's nine rows listed: four rows for six
                // unknowns remain.
                c.GetRowList(1) = {0, 2, 4, 6, 8};
            }
            ASSERT_EQ(c.Finalize(), 0);
        };
        const CombinedTest::Vec b = CombinedTest::Random(14, 5);
        {
            KrxCombinedMatrix c;
            build(c);
            CombinedTest::Vec x(b);
            EXPECT_EQ(c.SolveInPlace(x.data()), -1) << which;
            for (int j = 0; j < 11; ++j) EXPECT_TRUE(std::isfinite(x[j])) << which;
        }
        {
            KrxCombinedMatrix c;
            build(c);
            CombinedTest::Vec bb(b), x(11);
            EXPECT_EQ(c.FactorAndSolve(bb.data(), x.data()), -1) << which;
            for (double v : x) EXPECT_TRUE(std::isfinite(v)) << which;
            // A Levenberg-Marquardt step on it stays finite.
            double norm = 0.0, par = 0.0;
            CombinedTest::Vec p(x);
            c.ComputeLevenbergMarquardtStep(bb.data(), p.data(), &norm, 0.5, &par, 0.1);
            for (double v : p) EXPECT_TRUE(std::isfinite(v)) << which;
            EXPECT_TRUE(std::isfinite(norm)) << which;
        }
    }
}
