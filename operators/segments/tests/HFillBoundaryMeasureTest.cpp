// Position-only fills measured apart from the fill: the patch's border and
// the given boundaries are each sampled densely (2,001 points per curve) and
// every sample is projected globally onto the other loop (the nearest of 401
// points of every curve of it, refined by a golden section). A patch
// answered as success lies within the tolerance of its boundaries both ways;
// the reported deviation is that largest distance to 1 % and never below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "operators/segments/tests/HFillTestSupport.h"

// Named: the test files of this folder are compiled together.
namespace HFillBoundaryMeasureTest {

using namespace HFillTest;

using Curves = std::vector<HevKrRefPtr<KrxCurve>>;

constexpr int kSamples = 2000;

// The nearest distance from p to the curve: the best of its dense samples,
// then a golden section between that sample's neighbours.
double DistanceToCurve(const KrxCurve& c, const std::vector<Krx3DPoint>& dense, const Krx3DPoint& p) {
    const int n = static_cast<int>(dense.size()) - 1;
    int best = 0;
    double nearest = 1e300;
    for (int i = 0; i <= n; ++i) {
        const double d = dense[static_cast<std::size_t>(i)].DistanceTo(p);
        if (d < nearest) {
            nearest = d;
            best = i;
        }
    }
    const double t0 = c.GetStartParameter(), t1 = c.GetEndParameter();
    double lo = t0 + (t1 - t0) * std::max(0, best - 1) / n, hi = t0 + (t1 - t0) * std::min(n, best + 1) / n;
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int it = 0; it < 60; ++it) {
        const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (CurveAt(c, a).DistanceTo(p) < CurveAt(c, b).DistanceTo(p)) {
            hi = b;
        } else {
            lo = a;
        }
    }
    return std::min(nearest, CurveAt(c, 0.5 * (lo + hi)).DistanceTo(p));
}

std::vector<Krx3DPoint> Dense(const KrxCurve& c, int n = kSamples) {
    std::vector<Krx3DPoint> points;
    const double t0 = c.GetStartParameter(), t1 = c.GetEndParameter();
    for (int i = 0; i <= n; ++i) points.push_back(CurveAt(c, t0 + (t1 - t0) * i / n));
    return points;
}

// The largest distance of the dense samples of every curve of `from` from
// the loop `to`.
double LargestFromLoop(const Curves& from, const Curves& to) {
    // The nearest of 401 points per curve, refined (globally: every curve
    // whose points come within a step of the nearest one is searched).
    std::vector<std::vector<Krx3DPoint>> dense;
    // The longest step between neighbouring dense points.
    double step = 0.0;
    for (const auto& c : to) {
        dense.push_back(Dense(*c, 400));
        for (std::size_t i = 1; i < dense.back().size(); ++i) step = std::max(step, dense.back()[i].DistanceTo(dense.back()[i - 1]));
    }
    double largest = 0.0;
    for (const auto& c : from) {
        for (const Krx3DPoint& p : Dense(*c)) {
            std::vector<double> coarse(to.size(), 1e300);
            for (std::size_t k = 0; k < to.size(); ++k) {
                for (const Krx3DPoint& q : dense[k]) coarse[k] = std::min(coarse[k], q.DistanceTo(p));
            }
            const double best = *std::min_element(coarse.begin(), coarse.end());
            double nearest = best;
            for (std::size_t k = 0; k < to.size(); ++k) {
                if (coarse[k] <= best + step) nearest = std::min(nearest, DistanceToCurve(*to[k], dense[k], p));
            }
            largest = std::max(largest, nearest);
        }
    }
    return largest;
}

Curves BorderOf(const KrxNurbsDiPar& patch) {
    Curves border;
    for (int side = 0; side < 4; ++side) border.push_back(HevKrRefPtr<KrxCurve>::Adopt(patch.GetBoundaryCurve(side)));
    return border;
}

HevKrRefPtr<KrxNurbsMonoForm> Cubic(const std::vector<Krx3DPoint>& p) {
    std::vector<double> values;
    for (const Krx3DPoint& q : p) values.insert(values.end(), {q[0], q[1], q[2]});
    return KrxTestCurves::Polynomial(values, 4);
}

// The conic from a to b with the middle control point m of weight w (an
// ellipse below 1, a hyperbola above).
HevKrRefPtr<KrxNurbsMonoForm> Conic(const Krx3DPoint& a, const Krx3DPoint& m, const Krx3DPoint& b, double w) {
    std::vector<double> values{a[0], a[1], a[2], 1.0, w * m[0], w * m[1], w * m[2], w, b[0], b[1], b[2], 1.0};
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
}

struct Case {
    std::string name;
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> sides;
};

// Four cubics bowed out of their chords (the benchmark's case).
Case Bowed() {
    const Krx3DPoint c[4] = {Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 6), Krx3DPoint(110, 80, -4), Krx3DPoint(-5, 75, 9)};
    const double lift[4][2] = {{4, -2}, {-3, 5}, {6, 1}, {-2, -5}};
    const double mx = (c[0][0] + c[1][0] + c[2][0] + c[3][0]) / 4, my = (c[0][1] + c[1][1] + c[2][1] + c[3][1]) / 4;
    Case out{"bowed cubics", {}};
    for (int s = 0; s < 4; ++s) {
        const Krx3DPoint& a = c[s];
        const Krx3DPoint& b = c[(s + 1) % 4];
        const double ax = 0.5 * (a[0] + b[0]) - mx, ay = 0.5 * (a[1] + b[1]) - my, n = std::hypot(ax, ay);
        std::vector<Krx3DPoint> p{a};
        for (int k = 1; k <= 2; ++k) {
            const double t = k / 3.0, bow = 0.12 * (s % 2 ? 80.0 : 100.0) * (k == 1 ? 1.0 : 0.7);
            p.emplace_back(a[0] + t * (b[0] - a[0]) + bow * ax / n, a[1] + t * (b[1] - a[1]) + bow * ay / n,
                           a[2] + t * (b[2] - a[2]) + lift[s][k - 1]);
        }
        p.push_back(b);
        out.sides.push_back(Cubic(p));
    }
    return out;
}

// A skewed quadrilateral whose sides are conics: two elliptic, one
// parabolic, one hyperbolic, each bulging out of the quadrilateral and
// lifted.
Case SkewedConics() {
    const Krx3DPoint c[4] = {Krx3DPoint(0, 0, 0), Krx3DPoint(70, 12, 5), Krx3DPoint(95, 70, -6), Krx3DPoint(10, 55, 8)};
    const Krx3DPoint m[4] = {Krx3DPoint(38, -14, 9), Krx3DPoint(95, 35, 4), Krx3DPoint(52, 80, -9), Krx3DPoint(-12, 25, 1)};
    const double w[4] = {0.7, 1.0, 1.4, 0.85};
    Case out{"skewed quad of conics", {}};
    for (int s = 0; s < 4; ++s) out.sides.push_back(Conic(c[s], m[s], c[(s + 1) % 4], w[s]));
    return out;
}

// A square-ish patch one of whose sides turns from one side of its chord to
// the other (an inflection), the others plain cubics.
Case Inflection() {
    const Krx3DPoint a(0, 0, 0), b(80, 0, 3), c(85, 60, -2), d(-4, 62, 5);
    Case out{"a side with an inflection", {}};
    out.sides.push_back(Cubic({a, Krx3DPoint(27, -16, 6), Krx3DPoint(53, 17, -4), b}));
    out.sides.push_back(Cubic({b, Krx3DPoint(88, 20, 1), Krx3DPoint(90, 40, 0), c}));
    out.sides.push_back(Cubic({c, Krx3DPoint(55, 66, 2), Krx3DPoint(25, 68, 4), d}));
    out.sides.push_back(Cubic({d, Krx3DPoint(-8, 40, 2), Krx3DPoint(-6, 20, 1), a}));
    return out;
}

void ExpectMeasuredFill(const Handles& inputs, const Curves& given, double tolerance) {
    auto fill = MakeFill(inputs, {0, 0, 0, 0});
    fill->SetTolerances(tolerance, NewNormalTolerance(), 0.1, 0.1);
    const int status = fill->Run();
    HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
    ASSERT_TRUE(patch);
    const Curves border = BorderOf(*patch);
    const double largest = std::max(LargestFromLoop(given, border), LargestFromLoop(border, given));
    double reported = 0.0;
    fill->GetDeviations(&reported, nullptr, nullptr, nullptr);
    // Round-off of exactly kept boundaries aside, the reported figure is the
    // largest distance found densely.
    EXPECT_GE(reported, largest - 1e-12) << "largest " << largest;
    if (status == 0) {
        EXPECT_LT(largest, tolerance);
        EXPECT_LE(reported, 1.01 * largest + 1e-11) << "largest " << largest;
    } else {
        EXPECT_GE(reported, tolerance);
    }
}

TEST(HFillBoundaryMeasure, PositionFillsLieOnTheirBoundariesAndReportTheLargestDistance) {
    for (const Case& c : {Bowed(), SkewedConics(), Inflection()}) {
        SCOPED_TRACE(c.name);
        Handles inputs;
        Curves given;
        for (const auto& side : c.sides) {
            inputs.push_back(CurveBody(side));
            given.push_back(HevKrRefPtr<KrxCurve>(side.Get()));
        }
        ExpectMeasuredFill(inputs, given, 0.001);
    }
}

TEST(HFillBoundaryMeasure, TheDomeHoleFilledByPositionMeetsTheSupportsEdges) {
    const DomeHole hole = MakeDomeHole();
    Curves given;
    for (const Obj& boundary : hole.boundaries) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        dynamic_cast<HevKrTopBody*>(boundary.Get())->GetEdges(edges);
        ASSERT_EQ(edges.size(), 1u);
        HevKrRefPtr<KrxCurve> curve;
        edges[0]->GetKernelCurve(curve, true);
        ASSERT_TRUE(curve);
        given.push_back(curve);
    }
    ExpectMeasuredFill(hole.boundaries, given, 0.001);
}

}  // namespace HFillBoundaryMeasureTest
