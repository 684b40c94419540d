// Curve shaping: the curve on a surface across two parameter points (in the
// parameter plane, and as a space blend fitted back onto the surface), the
// re-spacing of polygon turns measured from the points, and the cubic shaped
// by a polygon of equal turns and geometric legs, measured from its control
// points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxCurveShaping.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

constexpr double kShapeTestPi = 3.14159265358979323846;

// A bicubic patch over [0, 10] x [0, 10] bent in both directions, on the
// parameter domain [0, span]^2; bend scales its curvature.
HevKrRefPtr<KrxNurbsDiPar> ShapeTestSurface(double span = 1.0, double bend = 1.0) {
    auto s = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(KrxKnotVector(4, 0.0, span, 0.001), KrxKnotVector(4, 0.0, span, 0.001), 3, false));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = i * 10.0 / 3.0, y = j * 10.0 / 3.0;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, bend * (0.08 * (x - 5) * (x - 5) - 0.05 * (y - 4) * (y - 4)) + 0.1 * x));
        }
    }
    return s;
}

Krx3DPoint ShapeTestOnSurface(const KrxNurbsDiPar& s, double u, double v) {
    std::vector<double> S, Su, Sv;
    const double uv[2] = {u, v};
    s.EvaluateFirst(uv, S, Su, Sv);
    return Krx3DPoint(S[0], S[1], S[2]);
}

Krx3DPoint ShapeTestPointOf(const KrxCurve& c, double t) {
    double p[3] = {0, 0, 0};
    c.Evaluate(t, p);
    return Krx3DPoint(p);
}

TEST(CurveShaping, PlaneBlendGivesItsControlPointsOnTheUnitDomain) {
    HevKrRefPtr<KrxNurbsDiPar> surface = ShapeTestSurface();
    const Krx2DPoint A(0.2, 0.3), B(0.8, 0.6);
    const Krx2DVector dA(1.0, 0.4), dB(-0.3, -1.0);
    struct Case {
        int startFlag, endFlag, mode;
    };
    for (const Case c : {Case{0, 0, -1}, Case{1, 0, -1}, Case{1, 1, 0}, Case{1, 1, 2}, Case{0, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.startFlag << c.endFlag << c.mode);
        HevKrRefPtr<KrxNurbsPCurve> out;
        BlendPCurve(out, c.startFlag, A, dA, c.endFlag, B, dB, surface.Get(), c.mode, 0);
        ASSERT_TRUE(out);
        // The plane blend the test builds itself.
        KrxBlendCrvOperator blend(Krx3DPoint(A[0], A[1], 0), Krx3DPoint(B[0], B[1], 0), 1);
        if (c.startFlag > 0) blend.SetStartTangent(Krx3DVector(dA.GetX(), dA.GetY(), 0));
        if (c.endFlag > 0) blend.SetEndTangent(Krx3DVector(dB.GetX(), dB.GetY(), 0));
        if (c.mode >= 0) blend.SetMode(c.mode);
        ASSERT_TRUE(blend.Compute());
        HevKrRefPtr<KrxNurbsMonoForm> R = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
        const KrxNurbsMonoForm* form = out->GetParameterCurvePtr();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->GetNumberOfControlPoints(), R->GetNumberOfControlPoints());
        for (int i = 0; i < R->GetNumberOfControlPoints(); ++i) {
            std::vector<double> mine, theirs;
            form->GetControlPoint(0, i, mine);
            R->GetControlPoint(0, i, theirs);
            EXPECT_EQ(mine[0], theirs[0]);
            EXPECT_EQ(mine[1], theirs[1]);
        }
        EXPECT_EQ(form->GetStartParameter(), 0.0);
        EXPECT_EQ(form->GetEndParameter(), 1.0);
        EXPECT_EQ(out->GetSurfacePtr(), surface.Get());
        // It runs from A to B on the surface, leaving A along dA where asked.
        EXPECT_LT(ShapeTestPointOf(*out, 0.0).DistanceTo(ShapeTestOnSurface(*surface, A[0], A[1])), 1e-12);
        EXPECT_LT(ShapeTestPointOf(*out, 1.0).DistanceTo(ShapeTestOnSurface(*surface, B[0], B[1])), 1e-12);
        double uv[3], duv[3];
        form->Evaluate(0.0, uv, duv);
        if (c.startFlag > 0) {
            EXPECT_LT(Krx3DVector(duv[0], duv[1], 0).AngleTo(Krx3DVector(dA.GetX(), dA.GetY(), 0)), 1e-9);
        }
        form->Evaluate(1.0, uv, duv);
        if (c.endFlag > 0) {
            // The end direction points from B back into the curve.
            EXPECT_LT(Krx3DVector(-duv[0], -duv[1], 0).AngleTo(Krx3DVector(dB.GetX(), dB.GetY(), 0)), 1e-9);
        }
    }
}

// The fit's tolerance is a distance in the parameter plane: on a surface
// whose parameters run with its size, and across a gap short enough for the
// blend to stay near the surface, the image follows the blend.
TEST(CurveShaping, SpaceBlendIsFittedOntoTheSurface) {
    HevKrRefPtr<KrxNurbsDiPar> surface = ShapeTestSurface(10.0, 0.1);
    const Krx2DPoint A(3.0, 3.0), B(7.0, 6.0);
    const Krx2DVector dA(1.0, 0.2), dB(-0.2, -1.0);
    for (int flags = 0; flags < 4; ++flags) {
        SCOPED_TRACE(flags);
        const int startFlag = flags & 1, endFlag = (flags >> 1) & 1;
        HevKrRefPtr<KrxNurbsPCurve> out;
        BlendPCurve(out, startFlag, A, dA, endFlag, B, dB, surface.Get(), -1, 1);
        ASSERT_TRUE(out);
        // The 3-D blend the test builds between the surface points.
        std::vector<double> S, Su, Sv;
        const double uvA[2] = {A[0], A[1]}, uvB[2] = {B[0], B[1]};
        surface->EvaluateFirst(uvA, S, Su, Sv);
        const Krx3DPoint SA(S[0], S[1], S[2]);
        const Krx3DVector tA = Krx3DVector(Su[0], Su[1], Su[2]) * dA.GetX() + Krx3DVector(Sv[0], Sv[1], Sv[2]) * dA.GetY();
        surface->EvaluateFirst(uvB, S, Su, Sv);
        const Krx3DPoint SB(S[0], S[1], S[2]);
        const Krx3DVector tB = Krx3DVector(Su[0], Su[1], Su[2]) * dB.GetX() + Krx3DVector(Sv[0], Sv[1], Sv[2]) * dB.GetY();
        KrxBlendCrvOperator blend(SA, SB, 1);
        if (startFlag) blend.SetStartTangent(tA);
        if (endFlag) blend.SetEndTangent(tB);
        ASSERT_TRUE(blend.Compute());
        HevKrRefPtr<KrxNurbsMonoForm> Q = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
        const double t0 = Q->GetStartParameter(), t1 = Q->GetEndParameter();
        const KrxNurbsMonoForm* form = out->GetParameterCurvePtr();
        EXPECT_EQ(form->GetOrder(), 4);
        EXPECT_DOUBLE_EQ(form->GetStartParameter(), t0);
        EXPECT_DOUBLE_EQ(form->GetEndParameter(), t1);
        // Each of the blend's ten samples lies within 0.1 of the image (its
        // nearest point found by dense sampling).
        double worst = 0.0;
        for (int i = 0; i < 10; ++i) {
            const Krx3DPoint sample = ShapeTestPointOf(*Q, t0 + (i / 9.0) * (t1 - t0));
            double nearest = 1e300;
            for (int k = 0; k <= 4000; ++k) {
                nearest = std::min(nearest, sample.DistanceTo(ShapeTestPointOf(*out, t0 + (k / 4000.0) * (t1 - t0))));
            }
            worst = std::max(worst, nearest);
        }
        EXPECT_LT(worst, 0.1);
        // Not the parameter-plane blend.
        HevKrRefPtr<KrxNurbsPCurve> plane;
        BlendPCurve(plane, startFlag, A, dA, endFlag, B, dB, surface.Get(), -1, 0);
        ASSERT_TRUE(plane);
        EXPECT_FALSE(*plane->GetParameterCurvePtr() == *form);
        double a[3], b[3];
        form->Evaluate(t0, a);
        form->Evaluate(t1, b);
        EXPECT_NEAR(a[0], A[0], 1e-9);
        EXPECT_NEAR(a[1], A[1], 1e-9);
        EXPECT_NEAR(b[0], B[0], 1e-9);
        EXPECT_NEAR(b[1], B[1], 1e-9);
    }
}

TEST(CurveShaping, BlendPCurveRefusesWhatIsNoInput) {
    HevKrRefPtr<KrxNurbsDiPar> surface = ShapeTestSurface();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    HevKrRefPtr<KrxNurbsPCurve> out;
    BlendPCurve(out, 0, Krx2DPoint(0.1, 0.1), Krx2DVector(), 0, Krx2DPoint(0.9, 0.9), Krx2DVector(), surface.Get(), -1, 0);
    ASSERT_TRUE(out);
    // The out reference is cleared first.
    BlendPCurve(out, 0, Krx2DPoint(nan, 0.1), Krx2DVector(), 0, Krx2DPoint(0.9, 0.9), Krx2DVector(), surface.Get(), -1, 1);
    EXPECT_FALSE(out);
    BlendPCurve(out, 1, Krx2DPoint(0.1, 0.1), Krx2DVector(nan, 1), 0, Krx2DPoint(0.9, 0.9), Krx2DVector(), surface.Get(),
                -1, 0);
    EXPECT_FALSE(out);
    BlendPCurve(out, 0, Krx2DPoint(0.1, 0.1), Krx2DVector(), 1, Krx2DPoint(0.9, 0.9),
                Krx2DVector(std::numeric_limits<double>::infinity(), 0), surface.Get(), -1, 1);
    EXPECT_FALSE(out);
    BlendPCurve(out, 0, Krx2DPoint(0.1, 0.1), Krx2DVector(), 0, Krx2DPoint(0.9, 0.9), Krx2DVector(), nullptr, -1, 1);
    EXPECT_FALSE(out);
    // A surface of order 1 has no derivatives to carry a curve.
    auto flat = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(KrxKnotVector(1, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false));
    BlendPCurve(out, 0, Krx2DPoint(0.1, 0.1), Krx2DVector(), 0, Krx2DPoint(0.9, 0.9), Krx2DVector(), flat.Get(), -1, 1);
    EXPECT_FALSE(out);
    // A direction that is not used may be anything.
    BlendPCurve(out, 0, Krx2DPoint(0.1, 0.1), Krx2DVector(nan, nan), 0, Krx2DPoint(0.9, 0.9), Krx2DVector(), surface.Get(),
                -1, 0);
    EXPECT_TRUE(out);
}

// ---- polygon turns

double ShapeTestTurn(const std::vector<Krx3DPoint>& q, size_t j) { return (q[j] - q[j - 1]).AngleTo(q[j + 1] - q[j]); }

// A planar polygon in a tilted plane from its leg lengths and turns (all to
// one side).
std::vector<Krx3DPoint> ShapeTestPolygon(const std::vector<double>& legs, const std::vector<double>& turns) {
    const Krx3DVector ex = Krx3DVector(1, 0.2, 0.3).GetNormalized();
    const Krx3DVector ez = ex.Cross(Krx3DVector(0, 1, 0)).GetNormalized();
    const Krx3DVector ey = ez.Cross(ex);
    std::vector<Krx3DPoint> q = {Krx3DPoint(1, 2, 3)};
    double heading = 0.1;
    for (size_t i = 0; i < legs.size(); ++i) {
        if (i > 0) heading += turns[i - 1];
        q.push_back(q.back() + (ex * std::cos(heading) + ey * std::sin(heading)) * legs[i]);
    }
    return q;
}

TEST(CurveShaping, MeanModeGivesEveryInnerVertexTheMeanTurn) {
    struct Case {
        const char* name;
        std::vector<double> legs, turns;
    };
    const std::vector<Case> cases = {
        {"four points 0.2 / 0.6", {2.0, 1.5, 2.5}, {0.2, 0.6}},
        {"six points", {1.0, 1.2, 0.9, 1.1, 1.0}, {0.2, 0.5, 0.3, 0.4}},
        {"seven points, uneven legs", {3.0, 1.0, 2.0, 1.5, 2.5, 1.0}, {0.1, 0.3, 0.25, 0.35, 0.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Krx3DPoint> q = ShapeTestPolygon(c.legs, c.turns);
        const std::vector<Krx3DPoint> before = q;
        double total = 0.0;
        for (double t : c.turns) total += t;
        ASSERT_TRUE(DistributePolygonAngles(q, 0, false, 0, false));
        const double f = total / static_cast<double>(c.turns.size());
        for (size_t j = 1; j + 1 < q.size(); ++j) {
            EXPECT_NEAR(ShapeTestTurn(q, j), f, 1e-9) << j;
        }
        EXPECT_EQ(q.front(), before.front());
        EXPECT_EQ(q.back(), before.back());
    }
    // Equal legs and equal turns already at the mean stay where they are.
    std::vector<Krx3DPoint> even = ShapeTestPolygon({1, 1, 1, 1, 1}, {0.3, 0.3, 0.3, 0.3});
    const std::vector<Krx3DPoint> evenBefore = even;
    ASSERT_TRUE(DistributePolygonAngles(even, 0, false, 1, false));
    for (size_t i = 0; i < even.size(); ++i) {
        EXPECT_LT(even[i].DistanceTo(evenBefore[i]), 1e-12) << i;
    }
}

// The ramps run from the first end turn to the last by their law and
// average the mean turn.
TEST(CurveShaping, RampModesFollowTheirLawAndAverageTheMean) {
    const std::vector<double> turns = {0.1, 0.3, 0.25, 0.2, 0.35};
    for (int mode : {2, 3, 4, 5, 9}) {
        SCOPED_TRACE(mode);
        std::vector<Krx3DPoint> q = ShapeTestPolygon({1.0, 1.1, 0.9, 1.2, 1.0, 1.05}, turns);
        const size_t n = q.size();
        const double g = (q[1] - q[0]).LineAngleTo(q[2] - q[1]);
        const double h = (q[n - 2] - q[n - 3]).LineAngleTo(q[n - 1] - q[n - 2]);
        const double f = (q[1] - q[0]).AngleTo(q[n - 1] - q[n - 2]) / static_cast<double>(n - 2);
        ASSERT_TRUE(DistributePolygonAngles(q, 0, false, mode, false));
        std::vector<double> a;
        double mean = 0.0;
        for (size_t j = 1; j + 1 < n; ++j) {
            double v = static_cast<double>(j - 1) / static_cast<double>(n - 3);
            if (mode == 3) v = std::sqrt(v);
            if (mode == 4) v = v * v;
            if (mode == 5) v = 0.5 * (1.0 - std::cos(kShapeTestPi * v));
            a.push_back(g + (h - g) * v);
            mean += a.back() / static_cast<double>(n - 2);
        }
        double measuredMean = 0.0;
        for (size_t j = 1; j + 1 < n; ++j) {
            EXPECT_NEAR(ShapeTestTurn(q, j), f * a[j - 1] / mean, 1e-9) << j;
            measuredMean += ShapeTestTurn(q, j) / static_cast<double>(n - 2);
        }
        EXPECT_NEAR(measuredMean, f, 1e-9);
    }
}

TEST(CurveShaping, StraightEndsLeaveARampedPolygonInPlace) {
    // The first two and the last two legs run straight on.
    std::vector<Krx3DPoint> q = ShapeTestPolygon({1, 1, 1, 1, 1}, {0.0, 0.4, 0.3, 0.0});
    const std::vector<Krx3DPoint> before = q;
    EXPECT_TRUE(DistributePolygonAngles(q, 0, false, 2, false));
    EXPECT_EQ(q, before);
}

TEST(CurveShaping, HoldAndSingleFlags) {
    const std::vector<double> legs = {1.0, 1.3, 0.8, 1.1, 1.2};
    const std::vector<double> turns = {0.15, 0.4, 0.2, 0.35};
    const double f = (0.15 + 0.4 + 0.2 + 0.35) / 4.0;
    // Hold with k = 0: rebuilt from the last point backwards, which is the
    // run of the reversed polygon read backwards.
    {
        std::vector<Krx3DPoint> q = ShapeTestPolygon(legs, turns);
        std::vector<Krx3DPoint> reversed(q.rbegin(), q.rend());
        ASSERT_TRUE(DistributePolygonAngles(q, 0, false, 0, true));
        ASSERT_TRUE(DistributePolygonAngles(reversed, 0, false, 0, false));
        for (size_t i = 0; i < q.size(); ++i) {
            EXPECT_LT(q[i].DistanceTo(reversed[q.size() - 1 - i]), 1e-12) << i;
        }
        for (size_t j = 1; j + 1 < q.size(); ++j) {
            EXPECT_NEAR(ShapeTestTurn(q, j), f, 1e-9) << j;
        }
    }
    // Hold with k = 3: vertex 3 stays, the others are placed from it outwards.
    {
        std::vector<Krx3DPoint> q = ShapeTestPolygon(legs, turns);
        const std::vector<Krx3DPoint> before = q;
        ASSERT_TRUE(DistributePolygonAngles(q, 3, false, 0, true));
        EXPECT_EQ(q[3], before[3]);
        EXPECT_EQ(q[0], before[0]);
        EXPECT_EQ(q[5], before[5]);
        EXPECT_NEAR(ShapeTestTurn(q, 1), f, 1e-9);
    }
    // Single: only vertex k moves and turns by the mean; from either end.
    for (int k : {1, 2, 4}) {
        SCOPED_TRACE(k);
        std::vector<Krx3DPoint> q = ShapeTestPolygon(legs, turns);
        const std::vector<Krx3DPoint> before = q;
        ASSERT_TRUE(DistributePolygonAngles(q, k, true, 3, false));
        for (size_t i = 0; i < q.size(); ++i) {
            if (static_cast<int>(i) != k) {
                EXPECT_EQ(q[i], before[i]) << i;
            }
        }
        EXPECT_NEAR(ShapeTestTurn(q, static_cast<size_t>(k)), f, 1e-9);
    }
}

TEST(CurveShaping, PolygonRefusalsLeaveItUnchanged) {
    const std::vector<Krx3DPoint> four = ShapeTestPolygon({1, 1, 1}, {0.2, 0.6});
    std::vector<Krx3DPoint> three(four.begin(), four.begin() + 3);
    const std::vector<Krx3DPoint> threeBefore = three;
    EXPECT_FALSE(DistributePolygonAngles(three, 1, false, 0, false));
    EXPECT_EQ(three, threeBefore);
    for (int k : {0, 3, -1, 7}) {
        std::vector<Krx3DPoint> q = four;
        EXPECT_FALSE(DistributePolygonAngles(q, k, true, 0, false)) << k;
        EXPECT_EQ(q, four);
    }
    // Coincident points leave legs without a direction: their vertices
    // stay, nothing becomes not a number.
    std::vector<Krx3DPoint> doubled = {four[0], four[0], four[1], four[2], four[2], four[3]};
    EXPECT_TRUE(DistributePolygonAngles(doubled, 0, false, 3, false));
    for (const Krx3DPoint& p : doubled) {
        EXPECT_TRUE(std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ()));
    }
    std::vector<Krx3DPoint> bad = four;
    bad[2] = Krx3DPoint(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    EXPECT_FALSE(DistributePolygonAngles(bad, 0, false, 0, false));
    EXPECT_TRUE(std::isnan(bad[2].GetX()));
    EXPECT_EQ(bad[1], four[1]);
}

// A target below the angle the anchor sees cannot be met on the vertex's
// ray: the vertex stays instead of folding the polygon back.
TEST(CurveShaping, AnUnreachableTurnLeavesTheVertex) {
    // An S: a quarter turn left, then right again to a heading of 0.4.
    std::vector<Krx3DPoint> q = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0),
                                 Krx3DPoint(1 + std::cos(0.4), 1 + std::sin(0.4), 0)};
    const std::vector<Krx3DPoint> before = q;
    ASSERT_TRUE(DistributePolygonAngles(q, 1, true, 0, false));
    EXPECT_EQ(q, before);
    ASSERT_TRUE(DistributePolygonAngles(q, 0, false, 0, false));
    for (size_t j = 1; j + 1 < q.size(); ++j) {
        EXPECT_LE(ShapeTestTurn(q, j), kShapeTestPi / 2 + 1e-12) << j;
    }
}

// ---- cubic shaping

KrxNurbsMonoForm ShapeTestBezier(const std::vector<Krx3DPoint>& p) {
    std::vector<double> values;
    for (const Krx3DPoint& q : p) {
        values.push_back(q.GetX());
        values.push_back(q.GetY());
        values.push_back(q.GetZ());
    }
    const int n = static_cast<int>(p.size());
    return KrxNurbsMonoForm(values, KrxKnotVector(n, 0.0, 1.0, 0.001), 3, 1, false);
}

std::vector<Krx3DPoint> ShapeTestControl(const KrxNurbsMonoForm& c) {
    std::vector<Krx3DPoint> p;
    c.GetControlPointList(0, p);
    return p;
}

TEST(CurveShaping, CubicGetsEqualTurnsAndGeometricLegs) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        // A planar convex cubic in a random orientation: start leg along x,
        // end leg turned by th, random leg lengths.
        const double th = 0.3 + 1.2 * (unit(random) + 1.0);
        const double a = 1.0 + 0.8 * unit(random), b = 1.0 + 0.8 * unit(random), chord = 3.0 + unit(random);
        Krx3DVector ex(unit(random), unit(random), unit(random));
        ex = ex.GetNormalized();
        Krx3DVector ey = ex.Cross(Krx3DVector(unit(random), unit(random), 1.0)).GetNormalized();
        const Krx3DPoint o(5 * unit(random), 5 * unit(random), 5 * unit(random));
        const auto at = [&](double x, double y) { return o + ex * x + ey * y; };
        // The end tangent turns by th; the end point lies where both tangent
        // lines meet in front.
        const double e = th * (0.35 + 0.3 * (unit(random) + 1.0) / 2.0);
        const Krx3DPoint P3 = at(chord * std::cos(e), chord * std::sin(e));
        const Krx3DVector endDir = ex * std::cos(th) + ey * std::sin(th);
        const std::vector<Krx3DPoint> p = {o, at(a, 0), P3 - endDir * b, P3};
        KrxNurbsMonoForm curve = ShapeTestBezier(p);
        ASSERT_TRUE(ShapeCubicByGeometricPolygon(&curve));
        const std::vector<Krx3DPoint> q = ShapeTestControl(curve);
        ASSERT_EQ(q.size(), 4u);
        EXPECT_LT(q[0].DistanceTo(p[0]), 1e-12);
        EXPECT_LT(q[3].DistanceTo(p[3]), 1e-12);
        EXPECT_LT((q[1] - q[0]).AngleTo(p[1] - p[0]), 1e-9);
        EXPECT_LT((q[3] - q[2]).AngleTo(p[3] - p[2]), 1e-9);
        const double turn = (p[1] - p[0]).AngleTo(p[3] - p[2]);
        EXPECT_NEAR((q[1] - q[0]).AngleTo(q[2] - q[1]), turn / 2, 1e-9);
        EXPECT_NEAR((q[2] - q[1]).AngleTo(q[3] - q[2]), turn / 2, 1e-9);
        const double l1 = (q[1] - q[0]).Length(), l2 = (q[2] - q[1]).Length(), l3 = (q[3] - q[2]).Length();
        EXPECT_NEAR(l2 / l1, l3 / l2, 1e-9);
        // Still in the plane of the curve.
        for (const Krx3DPoint& r : q) {
            EXPECT_NEAR((r - o).Dot(ex.Cross(ey)), 0.0, 1e-9);
        }
    }
}

TEST(CurveShaping, SymmetricArcGetsEqualLegs) {
    // A symmetric arc with equal end legs but an uneven middle leg.
    const std::vector<Krx3DPoint> p = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0.2, 0), Krx3DPoint(3, 0.2, 0),
                                       Krx3DPoint(4, 0, 0)};
    KrxNurbsMonoForm curve = ShapeTestBezier(p);
    ASSERT_TRUE(ShapeCubicByGeometricPolygon(&curve));
    const std::vector<Krx3DPoint> q = ShapeTestControl(curve);
    const double l1 = (q[1] - q[0]).Length(), l2 = (q[2] - q[1]).Length(), l3 = (q[3] - q[2]).Length();
    EXPECT_NEAR(l2 / l1, 1.0, 1e-7);
    EXPECT_NEAR(l3 / l2, 1.0, 1e-7);
    EXPECT_LT(q[3].DistanceTo(p[3]), 1e-12);
}

TEST(CurveShaping, HigherOrderCurveKeepsItsOrderEndsAndTangents) {
    const std::vector<Krx3DPoint> p = {Krx3DPoint(0, 0, 1), Krx3DPoint(1, 0, 1), Krx3DPoint(2.5, 0.8, 1),
                                       Krx3DPoint(3, 2, 1), Krx3DPoint(3.2, 3, 1)};
    KrxNurbsMonoForm curve = ShapeTestBezier(p);
    ASSERT_TRUE(ShapeCubicByGeometricPolygon(&curve));
    EXPECT_EQ(curve.GetOrder(), 5);
    const std::vector<Krx3DPoint> q = ShapeTestControl(curve);
    ASSERT_EQ(q.size(), 5u);
    EXPECT_LT(q[0].DistanceTo(p[0]), 1e-9);
    EXPECT_LT(q[4].DistanceTo(p[4]), 1e-9);
    EXPECT_LT((q[1] - q[0]).AngleTo(p[1] - p[0]), 1e-9);
    EXPECT_LT((q[4] - q[3]).AngleTo(p[4] - p[3]), 1e-9);
}

TEST(CurveShaping, CubicRefusalsLeaveTheCurve) {
    struct Case {
        const char* name;
        std::vector<Krx3DPoint> points;
    };
    const std::vector<Case> cases = {
        {"parallel end tangents", {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(2, 1, 0), Krx3DPoint(3, 1, 0)}},
        {"opposite end tangents", {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(1, 2, 0), Krx3DPoint(0, 2, 0)}},
        {"skew end tangents", {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(2, 1, 1), Krx3DPoint(2, 2, 1)}},
        {"skew, order 5",
         {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(2, 0.5, 0.5), Krx3DPoint(2, 1, 1), Krx3DPoint(2, 2, 1)}},
        {"three points", {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 1, 0), Krx3DPoint(2, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KrxNurbsMonoForm curve = ShapeTestBezier(c.points);
        const KrxNurbsMonoForm before(curve);
        EXPECT_FALSE(ShapeCubicByGeometricPolygon(&curve));
        EXPECT_TRUE(curve == before);
    }
    EXPECT_FALSE(ShapeCubicByGeometricPolygon(nullptr));
    KrxNurbsMonoForm bad = ShapeTestBezier({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                                            Krx3DPoint(std::numeric_limits<double>::quiet_NaN(), 1, 0),
                                            Krx3DPoint(2, 2, 0)});
    EXPECT_FALSE(ShapeCubicByGeometricPolygon(&bad));
}

}  // namespace
