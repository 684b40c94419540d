// Position-only fills whose opposite sides are polynomial curves on the same
// knots (the patch takes them as they are) and fills with one such pair
// beside a pair that is not: a patch answered as success has every boundary
// point within the tolerance of it and every border point within it of a
// boundary, both searched densely by brute force; the reported figure is no
// smaller than that, and a run that misses the tolerance says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "operators/segments/tests/HFillTestSupport.h"

namespace {

using namespace HFillTest;

struct Case {
    std::string name;
    // Control points of the four sides head to tail, and each one's order
    // and interior knots (on [0, 1]).
    std::vector<std::vector<double>> points;
    std::vector<int> orders;
    std::vector<std::vector<double>> knots;
    // Whether the tolerance must be met (else the run may refuse, with a
    // figure that is the deviation measured).
    bool met;
};

HevKrRefPtr<KrxNurbsMonoForm> SideCurve(const std::vector<double>& points, int order, const std::vector<double>& inner) {
    if (inner.empty()) return KrxTestCurves::Polynomial(points, order);
    std::vector<double> values{0.0};
    std::vector<int> mults{order};
    for (double k : inner) {
        values.push_back(k);
        mults.push_back(1);
    }
    values.push_back(1.0);
    mults.push_back(order);
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(points, PCurveTestSupport::Knots(order, values, mults), 3, 1, false));
}

// The largest distance from the curve to the patch:
// 41 samples off any regular grid, each by the test's own global search.
double LargestFromCurve(const KrxCurve& c, const KrxNurbsDiPar& patch) {
    double largest = 0.0;
    const double t0 = c.GetStartParameter(), t1 = c.GetEndParameter();
    for (int i = 0; i <= 40; ++i) {
        const double f = std::min(1.0, (i + 0.37 * (i % 3)) / 40.0);
        largest = std::max(largest, ClosestPoint(patch, CurveAt(c, t0 + (t1 - t0) * f)));
    }
    return largest;
}

// The largest distance from the patch's border to the nearest boundary
// curve (each curve sampled 4000 times, the best refined by a ternary search).
double LargestFromBorder(const KrxNurbsDiPar& patch, const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves) {
    double u0, u1, v0, v1;
    patch.GetDomain(u0, u1, v0, v1);
    auto toCurves = [&](const Krx3DPoint& p) {
        double best = 1e300;
        for (const auto& c : curves) {
            const double t0 = c->GetStartParameter(), t1 = c->GetEndParameter();
            const int n = 4000;
            int bi = 0;
            double bd = 1e300;
            for (int i = 0; i <= n; ++i) {
                const double d = CurveAt(*c, t0 + (t1 - t0) * i / n).DistanceTo(p);
                if (d < bd) {
                    bd = d;
                    bi = i;
                }
            }
            double lo = t0 + (t1 - t0) * std::max(0, bi - 1) / n, hi = t0 + (t1 - t0) * std::min(n, bi + 1) / n;
            for (int it = 0; it < 60; ++it) {
                const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
                if (CurveAt(*c, a).DistanceTo(p) < CurveAt(*c, b).DistanceTo(p)) {
                    hi = b;
                } else {
                    lo = a;
                }
            }
            best = std::min({best, bd, CurveAt(*c, 0.5 * (lo + hi)).DistanceTo(p)});
        }
        return best;
    };
    double largest = 0.0;
    for (int i = 0; i <= 30; ++i) {
        const double f = (i + 0.41 * (i % 2)) / 30.0, u = u0 + (u1 - u0) * std::min(f, 1.0), v = v0 + (v1 - v0) * std::min(f, 1.0);
        for (const auto& uv : {std::make_pair(u, v0), std::make_pair(u, v1), std::make_pair(u0, v), std::make_pair(u1, v)}) {
            largest = std::max(largest, toCurves(At(patch, uv.first, uv.second)));
        }
    }
    return largest;
}

std::vector<Case> Cases() {
    return {
        {"four twisted cubics",
         {{0, 0, 0, 14, -9, 5, 33, 6, -4, 50, 0, 2},
          {50, 0, 2, 61, 12, 9, 55, 30, -3, 60, 45, 1},
          {60, 45, 1, 40, 58, 7, 15, 38, -6, -4, 47, 3},
          {-4, 47, 3, -12, 30, -2, 8, 12, 11, 0, 0, 0}},
         {4, 4, 4, 4},
         {{}, {}, {}, {}},
         true},
        {"cubics with uneven speed",
         {{0, 0, 0, 2, 1, 1, 4, -1, 2, 80, 0, 0},
          {80, 0, 0, 84, 30, 10, 78, 55, 6, 82, 60, 0},
          {82, 60, 0, 78, 62, 1, 70, 58, -3, 0, 62, 4},
          {0, 62, 4, 5, 40, -8, -6, 3, 2, 0, 0, 0}},
         {4, 4, 4, 4},
         {{}, {}, {}, {}},
         true},
        {"two-span quartics on the same knots",
         {{0, 0, 0, 10, -6, 3, 20, 4, -2, 30, -3, 5, 40, 2, 1, 50, 0, 0},
          {50, 0, 0, 57, 8, 4, 52, 18, -3, 58, 26, 2, 55, 34, 6, 50, 40, 0},
          {50, 40, 0, 40, 46, -4, 30, 38, 3, 20, 45, 5, 10, 41, -2, 0, 40, 1},
          {0, 40, 1, -6, 32, 5, 3, 24, -3, -5, 16, 2, 4, 8, 4, 0, 0, 0}},
         {5, 5, 5, 5},
         {{0.4}, {0.4}, {0.4}, {0.4}},
         false},
        {"one pair of cubics, one of a quadratic and a cubic",
         {{0, 0, 0, 15, -7, 4, 30, 5, -1, 45, 0, 0},
          {45, 0, 0, 55, 20, 3, 45, 40, 0},
          {45, 40, 0, 30, 48, 6, 15, 35, -5, 0, 42, 2},
          {0, 42, 2, -8, 28, 4, 6, 14, -3, 0, 0, 0}},
         {4, 3, 4, 4},
         {{}, {}, {}, {}},
         true},
        {"one pair on different knots",
         {{0, 0, 0, 8, -5, 2, 18, 3, -3, 28, -2, 4, 40, 0, 0},
          {40, 0, 0, 47, 15, 5, 38, 32, -2, 44, 44, 0},
          {44, 44, 0, 34, 50, 3, 20, 40, -4, 10, 47, 2, 0, 44, 1},
          {0, 44, 1, -7, 30, 3, 5, 15, 6, 0, 0, 0}},
         {4, 4, 4, 4},
         {{0.5}, {}, {0.3}, {}},
         false},
    };
}

TEST(HFillCompatibleBoundary, ABuiltPatchMeetsItsBoundariesWithinTheToleranceAndTheFigureIsTheDeviation) {
    const double tolerance = 0.001;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves;
        Handles inputs;
        for (int s = 0; s < 4; ++s) {
            curves.push_back(SideCurve(c.points[s], c.orders[s], c.knots[s]));
            inputs.push_back(CurveBody(curves.back()));
        }
        auto fill = MakeFill(inputs, {0, 0, 0, 0});
        fill->SetTolerances(tolerance, NewNormalTolerance(), 0.1, 0.1);
        const int status = fill->Run();
        HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
        ASSERT_TRUE(patch);
        double measured = 0.0;
        for (const auto& curve : curves) measured = std::max(measured, LargestFromCurve(*curve, *patch));
        measured = std::max(measured, LargestFromBorder(*patch, curves));
        double p = 0.0, t = 0.0, k = 0.0;
        fill->GetDeviations(&p, &t, &k, nullptr);
        EXPECT_GE(p, measured - 1e-7);
        if (c.met) { EXPECT_EQ(status, 0); }
        if (status == 0) {
            EXPECT_LT(measured, tolerance);
        } else {
            EXPECT_GE(p, tolerance);
        }
    }
}

}  // namespace
