// The section grid of the fillet checks answers as the surface's own
// evaluation bit for bit: for pairs of orders with and without a fixed
// kernel, non-rational and rational nets, stations and samples on simple,
// double and C0 knots, beside them and at the ends (and outside the
// domain), at levels 0 to 2; and after the surface changes under it (a
// moved control point, a knot inserted in either direction).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceDerivativeTestSupport.h"
#include "operators/fillet/HevKrFilletSectionGrid.h"

namespace {

namespace Support = SurfaceDerivativeTestSupport;

KrxKnotVector MixedKnots(int order) {
    const int joint = std::max(order - 1, 1);
    return Support::Knots(order, {0.0, 0.4, 0.9, 1.3, 2.0}, {order, 1, joint, std::min(2, order), order});
}

// Parameters on every knot, just beside each and between, plus the ends
// and a little outside.
std::vector<double> Parameters() {
    std::vector<double> t = {-0.05, 2.05};
    for (double k : {0.0, 0.4, 0.9, 1.3, 2.0}) {
        t.insert(t.end(), {k, k - 1e-13, k + 1e-13, k + 0.137});
    }
    return t;
}

// Whether the grid gives the surface's own values, bit for bit, at every
// station and sample.
void ExpectSameAsSurface(const KrxNurbsDiPar& s, HevKrFilletSectionGrid& grid, const std::vector<double>& us,
                         const std::vector<double>& vs, int level, const char* what) {
    const int dim = s.GetDimension();
    const int arrays = (level + 1) * (level + 2) / 2;
    for (double u : us) {
        grid.Station(u);
        for (std::size_t j = 0; j < vs.size(); ++j) {
            std::vector<double> direct(6 * size_t(dim), -7.0), kept(6 * size_t(dim), -7.0);
            double* d[6] = {};
            double* k[6] = {};
            for (int a = 0; a < arrays; ++a) {
                d[a] = &direct[size_t(a * dim)];
                k[a] = &kept[size_t(a * dim)];
            }
            const double uv[2] = {u, vs[j]};
            s.EvaluateRaw(uv, true, true, d[0], d[1], d[2], d[3], d[4], d[5]);
            grid.Evaluate(j, k);
            ASSERT_EQ(0, std::memcmp(direct.data(), kept.data(), direct.size() * sizeof(double)))
                << what << " level " << level << " at (" << u << ", " << vs[j] << ")";
        }
    }
}

TEST(FilletSectionGrid, AnswersAsTheSurfaceBitForBit) {
    const std::vector<double> ts = Parameters();
    int served = 0;
    for (int orderU : {2, 3, 4, 6, 7}) {
        for (int orderV : {2, 5, 6}) {
            for (bool rational : {false, true}) {
                const KrxNurbsDiPar s = Support::RandomNetSurface(MixedKnots(orderU), MixedKnots(orderV), 3, rational,
                                                                  unsigned(orderU * 31 + orderV * 7 + rational), true);
                for (int level = 0; level <= 2; ++level) {
                    HevKrFilletSectionGrid grid(s, ts, level);
                    served += grid.Serves() ? 1 : 0;
                    // Only plain nets of fixed-kernel orders use the kept bases.
                    EXPECT_EQ(grid.Serves(), !rational && orderU <= 6) << orderU << " " << orderV;
                    ExpectSameAsSurface(s, grid, ts, ts, level, rational ? "rational" : "plain");
                }
            }
        }
    }
    EXPECT_GT(served, 0);
}

TEST(FilletSectionGrid, ReadsTheSurfaceAsItIsAfterAChange) {
    const std::vector<double> ts = Parameters();
    for (int change = 0; change < 3; ++change) {
        KrxNurbsDiPar s = Support::RandomNetSurface(MixedKnots(4), MixedKnots(6), 3, false, 11u + unsigned(change), false);
        HevKrFilletSectionGrid grid(s, ts, 2);
        ASSERT_TRUE(grid.Serves());
        grid.Station(0.7);  // a station made before the change
        switch (change) {
        case 0:
            s.SetControlPoint(2, 3, Krx3DPoint(40.0, -3.0, 9.0));
            break;
        case 1:
            s.InsertKnot(0.65, 1, 0);
            break;
        default:
            s.InsertKnot(1.1, 2, 1);
            break;
        }
        // The station already made, then fresh ones.
        std::vector<double> direct(18), kept(18);
        double* d[6];
        double* k[6];
        for (int a = 0; a < 6; ++a) {
            d[a] = &direct[size_t(3 * a)];
            k[a] = &kept[size_t(3 * a)];
        }
        for (std::size_t j = 0; j < ts.size(); ++j) {
            const double uv[2] = {0.7, ts[j]};
            s.EvaluateRaw(uv, true, true, d[0], d[1], d[2], d[3], d[4], d[5]);
            grid.Evaluate(j, k);
            ASSERT_EQ(0, std::memcmp(direct.data(), kept.data(), sizeof(double) * 18)) << change << " " << ts[j];
        }
        ExpectSameAsSurface(s, grid, ts, ts, 2, "changed");
    }
}

}  // namespace
