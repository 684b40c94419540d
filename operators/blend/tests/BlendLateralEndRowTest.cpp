// The end row of a blend closed by a lateral boundary curve without end
// conditions of its own: the row becomes the curve, checked by sampling the
// surface's end iso-curve against the curve (by parameter, and by distance
// to a dense polyline of the curve).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendApproxPass.h"

namespace {

using LateralRowSurface = HevKrRefPtr<KrxNurbsDiPar>;
using LateralRowCurve = HevKrRefPtr<KrxNurbsMonoForm>;

// A gently bent net: three rows along U (x = 0, 5, 10), the V direction
// across from y = 0 to y = 6.
LateralRowSurface LateralRowNet(const KrxKnotVector& kv) {
    const KrxKnotVector ku(3, 0.0, 10.0, 0.001);
    LateralRowSurface s = LateralRowSurface::Adopt(new KrxNurbsDiPar(ku, kv, 3, false));
    const int n = kv.GetNumberOfControlPoints();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < n; ++j) {
            const double y = 6.0 * j / (n - 1);
            s->SetControlPoint(i, j, Krx3DPoint(5.0 * i, y, 0.1 * i * y));
        }
    }
    return s;
}

// A curve across the blend near x = x0 that bends out of the row's plane,
// with the given knot vector; reversed, it runs from y = 6 to y = 0.
LateralRowCurve LateralRowCurveNear(double x0, const KrxKnotVector& k, bool reversed) {
    const int n = k.GetNumberOfControlPoints();
    std::vector<double> values;
    for (int j = 0; j < n; ++j) {
        const int m = reversed ? n - 1 - j : j;
        const double f = static_cast<double>(m) / (n - 1);
        values.insert(values.end(), {x0 - 0.4 + 0.3 * f * f, 6.0 * f + 0.2 * std::sin(3.0 * f), 1.5 * f * (1.0 - f)});
    }
    return LateralRowCurve::Adopt(new KrxNurbsMonoForm(values, k, 3, 1, false));
}

Krx3DPoint LateralRowAt(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    Krx3DVector n;
    s.EvaluatePointNormalTo(uv, p, n);
    return p;
}

Krx3DPoint LateralRowOnCurve(const KrxNurbsMonoForm& c, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    c.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Distance from p to a polyline of 2000 chords of the curve: independent of
// the curve's own closest-point search.
double LateralRowDistanceToCurve(const KrxNurbsMonoForm& c, const Krx3DPoint& p) {
    const double t0 = c.GetStartParameter();
    const double t1 = c.GetEndParameter();
    const int chords = 2000;
    double best = std::numeric_limits<double>::max();
    Krx3DPoint a = LateralRowOnCurve(c, t0);
    for (int k = 1; k <= chords; ++k) {
        const Krx3DPoint b = LateralRowOnCurve(c, t0 + (t1 - t0) * k / chords);
        const Krx3DVector ab = b - a;
        const double len2 = ab.Dot(ab);
        const double s = len2 > 0.0 ? std::clamp((p - a).Dot(ab) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, p.DistanceTo(a + ab * s));
        a = b;
    }
    return best;
}

// The surface's iso-curve at u against the curve: the largest gap between
// the two at equal fractions of their domains (curve read forwards or
// backwards), and the largest distance of the iso-curve's samples from the
// curve.
struct LateralRowGap {
    double byParameter = 0.0;
    double byDistance = 0.0;
};

LateralRowGap LateralRowCompare(const KrxNurbsDiPar& s, double u, const KrxNurbsMonoForm& c, bool backwards) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    const double t0 = c.GetStartParameter();
    const double t1 = c.GetEndParameter();
    LateralRowGap gap;
    for (int k = 0; k <= 40; ++k) {
        const double f = k / 40.0;
        const Krx3DPoint p = LateralRowAt(s, u, v0 + f * (v1 - v0));
        const double g = backwards ? 1.0 - f : f;
        gap.byParameter = std::max(gap.byParameter, p.DistanceTo(LateralRowOnCurve(c, t0 + g * (t1 - t0))));
        gap.byDistance = std::max(gap.byDistance, LateralRowDistanceToCurve(c, p));
    }
    return gap;
}

std::vector<double> LateralRowPoints(const KrxNurbsDiPar& s) {
    std::vector<double> out;
    for (int i = 0; i < s.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < s.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            s.GetControlPoint(i, j, p);
            out.insert(out.end(), {p[0], p[1], p[2]});
        }
    }
    return out;
}

// Knot vectors of order 4 with five control points: one interior knot at
// the given fraction of [a, b].
KrxKnotVector LateralRowFiveOfOrderFour(double a, double b, double fraction) {
    const double knots[3] = {a, a + fraction * (b - a), b};
    const int multiplicities[3] = {4, 1, 4};
    return KrxKnotVector(4, 3, knots, multiplicities);
}

TEST(BlendLateralEndRow, EndRowBecomesTheCurve) {
    const KrxKnotVector bezier(4, 0.0, 1.0, 0.001);
    struct Case {
        const char* name;
        KrxKnotVector surfaceKnots;
        KrxKnotVector curveKnots;
        bool atStart;
    };
    const Case cases[] = {
        {"start, Bezier row and curve", bezier, bezier, true},
        {"end, Bezier row and curve", bezier, bezier, false},
        {"start, curve on [2, 5]", bezier, KrxKnotVector(4, 2.0, 5.0, 0.001), true},
        {"start, knots spaced differently", LateralRowFiveOfOrderFour(0.0, 1.0, 0.5),
         LateralRowFiveOfOrderFour(-1.0, 3.0, 0.3), true},
        {"end, knots spaced differently", LateralRowFiveOfOrderFour(0.0, 1.0, 0.5),
         LateralRowFiveOfOrderFour(0.0, 2.0, 0.7), false},
    };
    HevKrRefPtr<HevKrBlendApprox310> approx = HevKrRefPtr<HevKrBlendApprox310>::Adopt(new HevKrBlendApprox310(
        {}, {}, {}, {}, {}, {}, {}, {}, {}, 1, {}, {}, {}, {}, {}, 1, {}, HevKrRefPtr<HevKrConfig>()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LateralRowSurface s = LateralRowNet(c.surfaceKnots);
        const double u = c.atStart ? s->GetStartU() : s->GetEndU();
        const LateralRowCurve curve = LateralRowCurveNear(c.atStart ? 0.0 : 10.0, c.curveKnots, false);
        // Far from the curve before (the curve bends 0.375 out of the row).
        EXPECT_GT(LateralRowCompare(*s, u, *curve, false).byDistance, 0.3);
        const std::vector<double> before = LateralRowPoints(*s);
        approx->SetEndRowFromCurve(*curve, *s, c.atStart);
        const LateralRowGap gap = LateralRowCompare(*s, u, *curve, false);
        EXPECT_LT(gap.byParameter, 1e-9);
        EXPECT_LT(gap.byDistance, 1e-6);
        // Where the row and the curve share their knot spacing nothing else
        // moves: the rows other than the end row keep their points.
        if (c.surfaceKnots.GetNumberOfKnots() == c.curveKnots.GetNumberOfKnots() &&
            c.surfaceKnots.GetNumberOfKnots() == 2) {
            const std::vector<double> after = LateralRowPoints(*s);
            const std::size_t rowValues = 3 * static_cast<std::size_t>(s->GetNumberOfControlPointsV());
            const std::size_t endRow = c.atStart ? 0 : 2;
            for (std::size_t r = 0; r < 3; ++r) {
                if (r == endRow) {
                    continue;
                }
                for (std::size_t k = r * rowValues; k < (r + 1) * rowValues; ++k) {
                    EXPECT_EQ(after[k], before[k]) << "row " << r;
                }
            }
        }
    }
}

TEST(BlendLateralEndRow, CurveOfAnotherOrderOrCountLeavesTheSurface) {
    HevKrRefPtr<HevKrBlendApprox310> approx = HevKrRefPtr<HevKrBlendApprox310>::Adopt(new HevKrBlendApprox310(
        {}, {}, {}, {}, {}, {}, {}, {}, {}, 1, {}, {}, {}, {}, {}, 1, {}, HevKrRefPtr<HevKrConfig>()));
    const KrxKnotVector bezier(4, 0.0, 1.0, 0.001);
    const double threeKnots[3] = {0.0, 0.5, 1.0};
    const int threeMultiplicities[3] = {3, 1, 3};
    const KrxKnotVector quadraticOfFour(3, 3, threeKnots, threeMultiplicities);
    for (const KrxKnotVector& k : {quadraticOfFour, LateralRowFiveOfOrderFour(0.0, 1.0, 0.5)}) {
        LateralRowSurface s = LateralRowNet(bezier);
        const std::vector<double> before = LateralRowPoints(*s);
        approx->SetEndRowFromCurve(*LateralRowCurveNear(0.0, k, false), *s, true);
        EXPECT_EQ(LateralRowPoints(*s), before);
    }
}

// The finishing of a single result surface with a lateral boundary curve at
// the start, as the run hands it over.
struct LateralRowFinish {
    HevKrRefPtr<HevKrBlendApprox310> approx;
    LateralRowSurface surface() const { return approx->resultSurfaces.front(); }
};

LateralRowFinish LateralRowFinishWith(const LateralRowCurve& curve, int code1, int code2, int raw) {
    LateralRowFinish f;
    f.approx = HevKrRefPtr<HevKrBlendApprox310>::Adopt(new HevKrBlendApprox310(
        {}, {}, {}, {}, {}, {}, {}, {}, {}, 1, {}, {}, {}, {}, {}, 1, {}, HevKrRefPtr<HevKrConfig>()));
    f.approx->resultSurfaces = {LateralRowNet(KrxKnotVector(4, 0.0, 1.0, 0.001))};
    f.approx->splitAtKinks = false;
    f.approx->knotQuality = 1;
    f.approx->SetContinuities(1, 1);
    f.approx->boundary1Edge1Condition = code1;
    f.approx->boundary1Edge2Condition = code2;
    f.approx->boundary1Edge1ConditionRaw = raw;
    f.approx->boundary1CurveFamily = curve;
    return f;
}

TEST(BlendLateralEndRow, FinishingWithoutEndConditionsEndsOnTheCurve) {
    struct Case {
        const char* name;
        KrxKnotVector curveKnots;
        bool reversed;  // the curve runs from side 2 to side 1
        int addOrder;   // orders the end surface is raised by for the boundary
    };
    const Case cases[] = {
        {"cubic", KrxKnotVector(4, 0.0, 1.0, 0.001), false, 0},
        {"cubic from side 2 to side 1", KrxKnotVector(4, 0.0, 1.0, 0.001), true, 0},
        {"quadratic, raised to the row's order", KrxKnotVector(3, 0.0, 1.0, 0.001), true, 0},
        {"cubic on [0, 4], the surface raised once for the boundary", KrxKnotVector(4, 0.0, 4.0, 0.001), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LateralRowCurve curve = LateralRowCurveNear(0.0, c.curveKnots, c.reversed);
        // The curve as given, kept aside for the check.
        const KrxNurbsMonoForm given(*curve);
        LateralRowFinish f = LateralRowFinishWith(curve, 0, 0, 0);
        f.approx->addOrderForBoundary = c.addOrder;
        f.approx->raiseAllOrders = false;
        HevKrBlendPassState pass;
        double maxCurvature = -1.0;
        HevKrBlendFinishSurfaces(*f.approx, pass, maxCurvature);
        ASSERT_EQ(f.approx->resultSurfaces.size(), 1u);
        const KrxNurbsDiPar& s = *f.surface();
        EXPECT_EQ(s.GetOrderV(), 4 + c.addOrder);
        // The start iso-curve runs along the curve from its side-1 end to its
        // side-2 end, whichever way the curve was given.
        const LateralRowGap gap = LateralRowCompare(s, s.GetStartU(), given, c.reversed);
        EXPECT_LT(gap.byDistance, 1e-6);
        EXPECT_LT(gap.byParameter, 1e-6);
        // A raise of the curve's order is exact, and reported as such.
        EXPECT_LT(f.approx->boundaryDeviation1, 1e-6);
        // The far end has no curve: its row stays where it was.
        const LateralRowSurface original = LateralRowNet(KrxKnotVector(4, 0.0, 1.0, 0.001));
        const LateralRowCurve farRow = LateralRowCurve::Adopt(original->GetIsoCurve(original->GetEndU(), true));
        ASSERT_TRUE(farRow);
        EXPECT_LT(LateralRowCompare(s, s.GetEndU(), *farRow, false).byParameter, 1e-9);
    }
}

TEST(BlendLateralEndRow, EndConditionsOrANegativeRawCodeLeaveTheRowToTheSections) {
    struct Case {
        const char* name;
        int code1, code2, raw;
    };
    const Case cases[] = {
        {"codes 2, 2", 2, 2, 1},
        {"codes 0, 1", 0, 1, 0},
        {"codes 0, 0, raw code -1", 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LateralRowFinish f = LateralRowFinishWith(LateralRowCurveNear(0.0, KrxKnotVector(4, 0.0, 1.0, 0.001), false),
                                                  c.code1, c.code2, c.raw);
        const std::vector<double> before = LateralRowPoints(*f.surface());
        HevKrBlendPassState pass;
        double maxCurvature = -1.0;
        HevKrBlendFinishSurfaces(*f.approx, pass, maxCurvature);
        ASSERT_EQ(f.approx->resultSurfaces.size(), 1u);
        EXPECT_EQ(LateralRowPoints(*f.surface()), before);
    }
}

TEST(BlendLateralEndRow, EveryPassReadsTheCurveAsGiven) {
    // Fitting the row to a curve that runs from side 2 to side 1, or of a
    // lower order, must not turn or raise the approximator's own curve: the
    // next pass prepares its end conditions from it with the same sense.
    for (const int order : {4, 3}) {
        SCOPED_TRACE(order);
        const LateralRowCurve curve = LateralRowCurveNear(0.0, KrxKnotVector(order, 0.0, 1.0, 0.001), true);
        LateralRowFinish f = LateralRowFinishWith(curve, 0, 0, 0);
        HevKrBlendApprox310& a = *f.approx;
        a.boundary1Curve = curve;
        a.boundary1CurveSense = -1;
        const auto prepare = [&a](Krx3DDirection& d1, double& l1, Krx3DDirection& d2, double& l2) {
            HevKrRefPtr<KrxNurbsDiPar> strip;
            std::unique_ptr<Krx3DDirection> direction1, direction2;
            std::unique_ptr<Krx3DPoint> inner1, inner2;
            a.PrepareLateralBoundary(1, a.boundary1CurveSense, a.boundary1Curve, strip, a.boundary1CurveFamily,
                                     direction1, inner1, l1, direction2, inner2, l2, 0);
            ASSERT_TRUE(direction1 && direction2);
            d1 = *direction1;
            d2 = *direction2;
        };
        Krx3DDirection firstD1, firstD2, nextD1, nextD2;
        double firstL1 = 0, firstL2 = 0, nextL1 = 0, nextL2 = 0;
        prepare(firstD1, firstL1, firstD2, firstL2);
        // Read backwards, the section leaves side 1 (y = 0, the curve's end)
        // towards side 2 (y = 6): both directions point along +y.
        EXPECT_GT(firstD1[1], 0.5);
        EXPECT_GT(firstD2[1], 0.5);
        HevKrBlendPassState pass;
        double maxCurvature = -1.0;
        HevKrBlendFinishSurfaces(a, pass, maxCurvature);
        prepare(nextD1, nextL1, nextD2, nextL2);
        EXPECT_LT(Krx3DVector(nextD1).AngleTo(Krx3DVector(firstD1)), 1e-9);
        EXPECT_LT(Krx3DVector(nextD2).AngleTo(Krx3DVector(firstD2)), 1e-9);
        EXPECT_NEAR(nextL1, firstL1, 1e-9);
        EXPECT_NEAR(nextL2, firstL2, 1e-9);
        EXPECT_EQ(a.boundary1CurveFamily->GetOrder(), order);
    }
}

}  // namespace
