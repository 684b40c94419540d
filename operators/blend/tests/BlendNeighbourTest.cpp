// Neighbour row matching of a blend result surface: the common row, the
// smoothing against a fixed neighbour and its rules. Junction angles are
// measured here on 29 stations along the row from the two surfaces' normals.

#include "operators/blend/HevKrBlendApproxNeighbour.h"

#include "kernel/continuity/KrxC0ToGn.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/tests/BlendPointTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kNeighbourPi = 3.14159265358979323846;

HevKrRefPtr<HevKrBlendApprox310> NeighbourApprox() {
    const HevKrBlendApprox::SurfaceList noSurfaces;
    const HevKrBlendApprox::CurveList noCurves;
    const std::vector<int> noInts;
    const std::vector<double> noDoubles;
    return HevKrMakeRef<HevKrBlendApprox310>(noSurfaces, noInts, noInts, noInts, noInts, noCurves, noDoubles, noInts,
                                             noSurfaces, 1, noInts, noCurves, noDoubles, noInts, noSurfaces, 1,
                                             noInts, HevKrRefPtr<HevKrConfig>());
}

// The blend surface: x from -4 to 0 along U (four rows), y along V; it
// meets the neighbour at x = 0 turned by `degrees` about the y axis, with a
// slight sag across so that it is not a plane.
HevKrRefPtr<KrxNurbsDiPar> NeighbourBlendSurface(int orderV, double degrees) {
    const double slope = std::tan(degrees * kNeighbourPi / 180.0);
    return BlendPointTestSupport::BezierPatch(4, orderV, [&](int i, int j) {
        const double x = -4.0 + 4.0 * i / 3.0;
        const double y = 6.0 * j / (orderV - 1);
        return Krx3DPoint(x, y, -slope * x + 0.05 * (y - 3.0) * (y - 3.0) / 9.0 * (i < 2 ? 1.0 : 0.0));
    });
}

// The neighbour: the plane z = 0 for x from 0 to 4, y along V.
HevKrRefPtr<KrxNurbsDiPar> NeighbourPlane(int orderV, double x0 = 0.0) {
    return BlendPointTestSupport::BezierPatch(3, orderV, [&](int i, int j) {
        return Krx3DPoint(x0 + 2.0 * i, 6.0 * j / (orderV - 1), 0.0);
    });
}

// A smooth bicubic patch (three spans along U, x from x0 to x0 + 3, and
// nV control points along V, y from 0 to 3) on the tilted plane of a
// gentle twist; two of them side by side share their common row.
KrxNurbsDiPar NeighbourSmoothPatch(double x0, int nV) {
    const std::vector<double> knots = {0.0, 1.0, 2.0, 3.0};
    const std::vector<int> mults = {4, 1, 1, 4};
    const KrxKnotVector ku(4, 4, knots.data(), mults.data());
    const std::vector<double> knotsV = nV == 4 ? std::vector<double>{0.0, 3.0} : nV == 5 ? std::vector<double>{0.0, 1.5, 3.0}
                                                                                           : std::vector<double>{0.0, 1.0, 2.0, 3.0};
    const std::vector<int> multsV = nV == 4 ? std::vector<int>{4, 4} : nV == 5 ? std::vector<int>{4, 1, 4}
                                                                                : std::vector<int>{4, 1, 1, 4};
    const KrxKnotVector kv(4, static_cast<int>(knotsV.size()), knotsV.data(), multsV.data());
    std::vector<double> values;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < nV; ++j) {
            const double x = x0 + ku.GetGrevilleAbscissa(i);
            const double y = kv.GetGrevilleAbscissa(j);
            values.insert(values.end(), {x, y, 0.1 + 0.2 * x - 0.1 * y + 0.02 * x * y});
        }
    }
    return KrxNurbsDiPar(values, ku, kv, 3, false);
}

// Raises the inner control points of U row i by h: a kink across the
// neighbour's edge.
void NeighbourBump(KrxNurbsDiPar& s, int i, double h) {
    for (int j = 1; j + 1 < s.GetNumberOfControlPointsV(); ++j) {
        double p[3];
        s.GetControlPointRaw(i, j, p);
        p[2] += h;
        s.SetControlPointRaw(i, j, p);
    }
}

// One smoothing step of the continuity engine as the matching asks for it
// (weight 200, boundary normals 1000, the given cross weight, the knots along
// V left alone), on a copy.
KrxNurbsDiPar NeighbourEngineStep(const KrxNurbsDiPar& s, const KrxNurbsDiPar* before, const KrxNurbsDiPar* after,
                                  double crossWeight) {
    KrxNurbsDiPar w(s);
    KrxC0ToGn engine(false);
    engine.ignoreInnerKnotsV = true;
    engine.Compute(&w, 200.0, 0.0, 1000.0, crossWeight, before, after, nullptr, nullptr);
    return w;
}

// Largest normal angle between F at its U end and S at its U start.
double NeighbourJunctionAngle(const KrxNurbsDiPar& f, const KrxNurbsDiPar& s) {
    double worst = 0.0;
    for (int k = 0; k <= 28; ++k) {
        const double t = k / 28.0;
        const double a[2] = {f.GetEndU(), f.GetStartV() + t * (f.GetEndV() - f.GetStartV())};
        const double b[2] = {s.GetStartU(), s.GetStartV() + t * (s.GetEndV() - s.GetStartV())};
        Krx3DVector na, nb;
        f.EvaluateNormal(a, na);
        s.EvaluateNormal(b, nb);
        worst = std::max(worst, na.AngleTo(nb));
    }
    return worst;
}

std::vector<double> NeighbourNet(const KrxNurbsDiPar& s) {
    std::vector<double> v;
    for (int i = 0; i < s.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < s.GetNumberOfControlPointsV(); ++j) {
            std::vector<double> p;
            s.GetControlPoint(i, j, p);
            v.insert(v.end(), p.begin(), p.end());
        }
    }
    return v;
}

std::vector<double> NeighbourRow(const KrxNurbsDiPar& s, int i) {
    std::vector<double> v;
    for (int j = 0; j < s.GetNumberOfControlPointsV(); ++j) {
        Krx3DPoint p;
        s.GetControlPoint(i, j, p);
        v.insert(v.end(), {p[0], p[1], p[2]});
    }
    return v;
}

bool NeighbourNetSound(const KrxNurbsDiPar& s) {
    int u = 0, v = 0;
    s.CheckControlPolygons(0, &u, true, false, nullptr, nullptr, 8);
    s.CheckControlPolygons(1, &v, true, false, nullptr, nullptr, 8);
    return u == 0 && v == 0;
}

}  // namespace

TEST(BlendNeighbourRow, SmoothingTurnsTheBlendTowardTheFixedNeighbourWithTheCrossWeightOfItsCount) {
    // Four V control points: smoothed with cross weight 0; six: with 1000.
    // In both cases the first step brings the angle within the normal
    // tolerance, so the result is that one step of the smoothing engine.
    for (int nV : {4, 6}) {
        auto approx = NeighbourApprox();
        KrxNurbsDiPar blend = NeighbourSmoothPatch(0.0, nV);
        KrxNurbsDiPar neighbour = NeighbourSmoothPatch(3.0, nV);
        NeighbourBump(neighbour, 1, 0.005);
        const KrxNurbsDiPar input(blend);
        const std::vector<double> neighbourBefore = NeighbourNet(neighbour);
        const double before = NeighbourJunctionAngle(blend, neighbour);
        ASSERT_GT(before, 0.01);
        int c = 1;
        approx->MatchNeighbourRow(c, blend, neighbour, 1);
        EXPECT_EQ(c, 1);
        EXPECT_EQ(NeighbourNet(neighbour), neighbourBefore) << nV;
        EXPECT_EQ(NeighbourRow(blend, 0), NeighbourRow(input, 0)) << nV;
        EXPECT_EQ(NeighbourRow(blend, 5), NeighbourRow(neighbour, 0)) << nV;
        const double after = NeighbourJunctionAngle(blend, neighbour);
        EXPECT_LT(after, approx->newNormalTolerance) << nV;
        EXPECT_LT(after, 0.5 * before) << nV;
        EXPECT_TRUE(NeighbourNetSound(blend)) << nV;
        const double weight = nV >= 5 ? 1000.0 : 0.0;
        EXPECT_EQ(NeighbourNet(blend), NeighbourNet(NeighbourEngineStep(input, nullptr, &neighbour, weight))) << nV;
        EXPECT_NE(NeighbourNet(blend), NeighbourNet(NeighbourEngineStep(input, nullptr, &neighbour, 1000.0 - weight)))
            << nV;
    }
}

TEST(BlendNeighbourRow, ModeTwoChangesTheSecondSurface) {
    // At the start of the blend the neighbour comes first: it is A, and the
    // blend surface B is smoothed against it.
    auto approx = NeighbourApprox();
    KrxNurbsDiPar neighbour = NeighbourSmoothPatch(-3.0, 6);
    NeighbourBump(neighbour, 4, 0.005);
    KrxNurbsDiPar blend = NeighbourSmoothPatch(0.0, 6);
    const KrxNurbsDiPar input(blend);
    const std::vector<double> neighbourBefore = NeighbourNet(neighbour);
    const double before = NeighbourJunctionAngle(neighbour, blend);
    ASSERT_GT(before, 0.01);
    int c = 2;
    approx->MatchNeighbourRow(c, neighbour, blend, 2);
    EXPECT_EQ(NeighbourNet(neighbour), neighbourBefore);
    EXPECT_EQ(NeighbourRow(blend, 0), NeighbourRow(neighbour, 5));
    EXPECT_EQ(NeighbourRow(blend, 5), NeighbourRow(input, 5));
    EXPECT_LT(NeighbourJunctionAngle(neighbour, blend), 0.5 * before);
    EXPECT_TRUE(NeighbourNetSound(blend));
    EXPECT_EQ(NeighbourNet(blend), NeighbourNet(NeighbourEngineStep(input, &neighbour, nullptr, 1000.0)));
}

TEST(BlendNeighbourRow, StepThatAddsFaultyLegsIsTakenBack) {
    // A stronger kink: the engine's first step folds the blend's net (five
    // V control points), so the blend stays as it was.
    auto approx = NeighbourApprox();
    KrxNurbsDiPar blend = NeighbourSmoothPatch(0.0, 5);
    KrxNurbsDiPar neighbour = NeighbourSmoothPatch(3.0, 5);
    NeighbourBump(neighbour, 1, 0.01);
    ASSERT_FALSE(NeighbourNetSound(NeighbourEngineStep(blend, nullptr, &neighbour, 1000.0)));
    const std::vector<double> blendBefore = NeighbourNet(blend);
    int c = 1;
    approx->MatchNeighbourRow(c, blend, neighbour, 1);
    EXPECT_EQ(NeighbourNet(blend), blendBefore);
}

TEST(BlendNeighbourRow, CommonRowWithoutSmoothing) {
    struct Case {
        int c;
        int orderVA, orderVB;
        double degrees;
        bool rowShared;
    };
    // c = 0: the row is made, nothing is smoothed. Different V counts: no
    // common row. A start angle below the initial tolerance (0.01 degree):
    // the row only. Fewer than four V control points: the row only.
    for (const Case& cs : {Case{0, 5, 5, 4.0, true}, Case{0, 5, 4, 4.0, false}, Case{-1, 5, 5, 4.0, false},
                           Case{1, 5, 5, 0.005, true}, Case{1, 3, 3, 4.0, true}}) {
        auto approx = NeighbourApprox();
        auto blend = NeighbourBlendSurface(cs.orderVA, cs.degrees);
        auto neighbour = NeighbourPlane(cs.orderVB);
        // The neighbour's row lies a little off the blend's last row.
        for (int j = 0; j < cs.orderVB; ++j) {
            Krx3DPoint p;
            neighbour->GetControlPoint(0, j, p);
            neighbour->SetControlPoint(0, j, p + Krx3DVector(0.0, 0.0, 1e-5));
        }
        const std::vector<double> blendBefore = NeighbourNet(*blend);
        const std::vector<double> neighbourBefore = NeighbourNet(*neighbour);
        int c = cs.c;
        approx->MatchNeighbourRow(c, *blend, *neighbour, 1);
        EXPECT_EQ(c, cs.c);
        EXPECT_EQ(NeighbourNet(*neighbour), neighbourBefore);
        std::vector<double> blendAfter = NeighbourNet(*blend);
        if (cs.rowShared) {
            EXPECT_EQ(NeighbourRow(*blend, 3), NeighbourRow(*neighbour, 0));
            // Everything but the common row is as it was.
            const std::size_t rowStart = 3 * static_cast<std::size_t>(cs.orderVA) * 3;
            std::copy(blendBefore.begin() + rowStart, blendBefore.end(), blendAfter.begin() + rowStart);
        }
        EXPECT_EQ(blendAfter, blendBefore) << cs.c << " " << cs.orderVA << " " << cs.degrees;
    }
}

TEST(BlendNeighbourRow, RowThatSpoilsASoundNetIsTakenBack) {
    auto approx = NeighbourApprox();
    auto blend = NeighbourBlendSurface(5, 4.0);
    // The neighbour's first row lies behind the blend's third row: put on
    // it, the blend's last leg along U would run backward.
    auto neighbour = NeighbourPlane(5, -3.5);
    ASSERT_TRUE(NeighbourNetSound(*blend));
    const std::vector<double> blendBefore = NeighbourNet(*blend);
    const std::vector<double> neighbourBefore = NeighbourNet(*neighbour);
    int c = 1;
    approx->MatchNeighbourRow(c, *blend, *neighbour, 1);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(NeighbourNet(*blend), blendBefore);
    EXPECT_EQ(NeighbourNet(*neighbour), neighbourBefore);
}

TEST(BlendNeighbourRow, RationalPairsShareTheMeanOfTheirWeightedPoints) {
    auto approx = NeighbourApprox();
    auto blend = NeighbourBlendSurface(4, 0.0);
    auto neighbour = NeighbourPlane(4);
    std::vector<std::vector<double>> expected;
    for (KrxNurbsDiPar* s : {blend.Get(), neighbour.Get()}) {
        s->MakeRational();
    }
    for (int j = 0; j < 4; ++j) {
        std::vector<double> a, b;
        blend->GetControlPoint(3, j, a);
        neighbour->GetControlPoint(0, j, b);
        b[2] += 0.01 * j;  // homogeneous z
        b[3] = 1.0 + 0.1 * j;
        neighbour->SetControlPoint(0, j, b);
        std::vector<double> mean(4);
        for (int k = 0; k < 4; ++k) {
            mean[k] = 0.5 * (a[k] + b[k]);
        }
        expected.push_back(mean);
    }
    int c = 0;
    approx->MatchNeighbourRow(c, *blend, *neighbour, 1);
    for (int j = 0; j < 4; ++j) {
        std::vector<double> a, b;
        blend->GetControlPoint(3, j, a);
        neighbour->GetControlPoint(0, j, b);
        for (int k = 0; k < 4; ++k) {
            EXPECT_DOUBLE_EQ(a[k], expected[j][k]);
            EXPECT_DOUBLE_EQ(b[k], expected[j][k]);
        }
    }
}

TEST(BlendNeighbourRules, SmoothingStopsWhenItNoLongerImprovesByATenth) {
    const double tolerance = 0.008722, start = 0.02;
    // A first step to 0.015 goes on; a second to 0.0148 improves by less
    // than a tenth and ends it; the result is taken because the start lay
    // outside the tolerance.
    EXPECT_FALSE(HevKrBlendNeighbourSmoothingEnds(true, 0.015, start, -1.0, tolerance));
    EXPECT_TRUE(HevKrBlendNeighbourSmoothingEnds(true, 0.0148, start, 0.015, tolerance));
    EXPECT_TRUE(HevKrBlendNeighbourTakesSmoothing(start, 0.0148, tolerance));
    struct Case {
        bool succeeded;
        double angle, previous;
        bool ends;
    };
    for (const Case& cs : {Case{false, 0.01, -1.0, true}, Case{true, 0.02, -1.0, true}, Case{true, 0.025, -1.0, true},
                           Case{true, 0.008, -1.0, true}, Case{true, 0.012, 0.015, false},
                           Case{true, 0.016, 0.015, true}, Case{true, 0.015, 0.015, true}}) {
        EXPECT_EQ(HevKrBlendNeighbourSmoothingEnds(cs.succeeded, cs.angle, start, cs.previous, tolerance), cs.ends)
            << cs.angle << " after " << cs.previous;
    }
    // Taking the result: better than the start, and either the start was
    // outside the tolerance or the change exceeds half the start angle.
    EXPECT_FALSE(HevKrBlendNeighbourTakesSmoothing(0.008, 0.006, tolerance));
    EXPECT_TRUE(HevKrBlendNeighbourTakesSmoothing(0.008, 0.003, tolerance));
    EXPECT_FALSE(HevKrBlendNeighbourTakesSmoothing(0.02, 0.02, tolerance));
    EXPECT_FALSE(HevKrBlendNeighbourTakesSmoothing(0.02, 0.03, tolerance));
}
