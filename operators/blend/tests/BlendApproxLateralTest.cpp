// End conditions of the blend's sections from a lateral boundary curve:
// tangent directions and lengths (derivatives of the section read on [0, 1])
// and the inner control points for curvature continuity.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendApproxInternal.h"
#include "operators/blend/tests/BlendApproxTestSupport.h"

using namespace BlendApproxTestSupport;

namespace {

struct Lateral {
    double deviation = 0.0;
    std::unique_ptr<Krx3DDirection> direction1;
    std::unique_ptr<Krx3DPoint> inner1;
    double length1 = -1.0;
    std::unique_ptr<Krx3DDirection> direction2;
    std::unique_ptr<Krx3DPoint> inner2;
    double length2 = -1.0;
    HevKrRefPtr<KrxNurbsDiPar> strip;
    HevKrRefPtr<KrxNurbsMonoForm> family;
};

Lateral Prepare(int continuity1, int continuity2, int sense, const HevKrRefPtr<KrxCurve>& curve,
                int elevation = 0) {
    auto approx = StraightChain({0.0, 10.0}).Make();
    approx->SetContinuities(continuity1, continuity2);
    Lateral out;
    out.deviation = approx->PrepareLateralBoundary(1, sense, curve, out.strip, out.family, out.direction1, out.inner1,
                                                   out.length1, out.direction2, out.inner2, out.length2, elevation);
    return out;
}

bool Parallel(const Krx3DVector& a, const Krx3DVector& b, double tolerance) {
    return a.GetNormalized().AngleTo(b.GetNormalized()) < tolerance;
}

TEST(BlendApproxLateral, StraightSingleSpanCurveGivesThreeTimesItsLegs) {
    // Legs 1 and 2 along x.
    const std::vector<Krx3DPoint> net = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(4, 0, 0),
                                         Krx3DPoint(6, 0, 0)};
    struct Case {
        const char* name;
        double t0;
        double t1;
        int sense;
        double length1;
        double length2;
        double direction;
    };
    const Case cases[] = {
        {"on [0, 1]", 0.0, 1.0, 1, 3.0, 6.0, 1.0},
        {"on [2, 5]", 2.0, 5.0, 1, 3.0, 6.0, 1.0},
        {"reversed", 0.0, 1.0, -1, 6.0, 3.0, -1.0},
        {"reversed on [2, 5]", 2.0, 5.0, -1, 6.0, 3.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto curve = BezierCurve(net, c.t0, c.t1);
        Lateral l = Prepare(1, 1, c.sense, curve);
        EXPECT_EQ(l.deviation, 0.0);
        EXPECT_NEAR(l.length1, c.length1, 1e-12);
        EXPECT_NEAR(l.length2, c.length2, 1e-12);
        ASSERT_TRUE(l.direction1);
        ASSERT_TRUE(l.direction2);
        EXPECT_LT(((*l.direction1) - Krx3DVector(c.direction, 0, 0)).Length(), 1e-12);
        EXPECT_LT(((*l.direction2) - Krx3DVector(c.direction, 0, 0)).Length(), 1e-12);
        EXPECT_FALSE(l.inner1);
        EXPECT_FALSE(l.inner2);
        EXPECT_EQ(l.family.Get(), curve.Get());
    }
}

TEST(BlendApproxLateral, CurvatureContinuityTakesTheThirdControlPoint) {
    const std::vector<Krx3DPoint> net = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 1, 0), Krx3DPoint(2, 3, 1),
                                         Krx3DPoint(4, 3, 2), Krx3DPoint(5, 1, 2)};
    {
        Lateral l = Prepare(2, 1, 1, BezierCurve(net));
        ASSERT_TRUE(l.inner1);
        EXPECT_LT(l.inner1->DistanceTo(net[2]), 1e-12);
        EXPECT_FALSE(l.inner2);
    }
    {
        // Reversed, the side-1 end is the curve's end: its third point from
        // there.
        Lateral l = Prepare(2, 1, -1, BezierCurve(net));
        ASSERT_TRUE(l.inner1);
        EXPECT_LT(l.inner1->DistanceTo(net[2]), 1e-12);
        Lateral m = Prepare(1, 2, -1, BezierCurve(net));
        ASSERT_TRUE(m.inner2);
        EXPECT_LT(m.inner2->DistanceTo(net[2]), 1e-12);
        EXPECT_FALSE(m.inner1);
    }
}

// A Bezier section with c control points meets a curve of another order:
// its inner points are those of the Bezier with the curve's end point and
// first and second derivatives (on [0, 1]).
TEST(BlendApproxLateral, InnerPointsOfAnotherOrderFollowTheEndDerivatives) {
    const std::vector<Krx3DPoint> net = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 0), Krx3DPoint(3, 3, 1),
                                         Krx3DPoint(5, 1, 2)};
    auto curve = BezierCurve(net, 2.0, 4.0);
    Lateral l = Prepare(2, 2, 1, curve);
    ASSERT_TRUE(l.inner1);
    ASSERT_TRUE(l.inner2);
    // The order-6 Bezier B with B(0) = C(ts), B'(0) = 2 C'(ts), B''(0) = 4
    // C''(ts) has B''(0) = 20 (Q1 - 2 P1 + P0), P1 = P0 + B'(0) / 5.
    std::vector<double> p, d1, d2;
    curve->EvaluateForm(2.0, 0, p, d1, d2);
    const Krx3DPoint p0(p[0], p[1], p[2]);
    const Krx3DVector b1 = Krx3DVector(d1[0], d1[1], d1[2]) * 2.0;
    const Krx3DVector b2 = Krx3DVector(d2[0], d2[1], d2[2]) * 4.0;
    const Krx3DPoint p1 = p0 + b1 * 0.2;
    const Krx3DVector second = (*l.inner1 - p1) * 20.0 - (p1 - p0) * 20.0;
    EXPECT_LT((second - b2).Length(), 1e-9);
    EXPECT_NEAR(l.length1, b1.Length(), 1e-12);
}

TEST(BlendApproxLateral, BezierEndPointsReproduceABezier) {
    // A degree-5 Bezier: its first three control points from the end data.
    const std::vector<Krx3DPoint> net = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0.5, 0.2), Krx3DPoint(2, 2, -1),
                                         Krx3DPoint(3, 1, 0), Krx3DPoint(4, 0, 1), Krx3DPoint(6, 1, 1)};
    auto curve = BezierCurve(net);
    std::vector<double> p, d1, d2;
    curve->EvaluateForm(0.0, 0, p, d1, d2);
    Krx3DPoint q1, q2;
    BezierControlPointsFromDerivatives(Krx3DPoint(p[0], p[1], p[2]), 6, Krx3DVector(d1[0], d1[1], d1[2]),
                                       Krx3DVector(d2[0], d2[1], d2[2]), q1, q2);
    EXPECT_LT(q1.DistanceTo(net[1]), 1e-12);
    EXPECT_LT(q2.DistanceTo(net[2]), 1e-12);
}

// A cubic split into two spans is no single-span curve: it is fitted by one
// Bezier, which reproduces it, so its end derivatives are the cubic's.
TEST(BlendApproxLateral, OtherCurvesAreFittedByOneBezier) {
    const std::vector<Krx3DPoint> net = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 0), Krx3DPoint(3, 3, 1),
                                         Krx3DPoint(5, 1, 2)};
    auto curve = BezierCurve(net);
    curve->InsertKnot(0.4, 1);
    ASSERT_EQ(curve->GetKnotVector()->GetNumberOfKnots(), 3);
    Lateral l = Prepare(1, 1, 1, curve);
    EXPECT_GE(l.deviation, -0.5);
    EXPECT_LE(l.deviation, 0.001);
    EXPECT_NEAR(l.length1, 3.0 * net[1].DistanceTo(net[0]), 1e-6);
    EXPECT_NEAR(l.length2, 3.0 * net[3].DistanceTo(net[2]), 1e-6);
    ASSERT_TRUE(l.direction1);
    EXPECT_TRUE(Parallel(*l.direction1, net[1] - net[0], 1e-6));
    EXPECT_TRUE(Parallel(*l.direction2, net[3] - net[2], 1e-6));
    EXPECT_FALSE(l.inner1);
    EXPECT_FALSE(l.family);
    // Five control points (W = 2, X = 1): no inner point at all.
    Lateral m = Prepare(2, 1, 1, curve);
    EXPECT_FALSE(m.inner1);
    EXPECT_FALSE(m.inner2);
    // Position on both sides: no section derivative to give.
    Lateral n = Prepare(0, 0, 1, curve);
    EXPECT_EQ(n.length1, 0.0);
    EXPECT_EQ(n.length2, 0.0);
    ASSERT_TRUE(n.direction1);
    EXPECT_EQ((*n.direction1)[0], 1.0);
}

TEST(BlendApproxLateral, NoCurveNoConditions) {
    Lateral l = Prepare(1, 1, 1, HevKrRefPtr<KrxCurve>());
    EXPECT_EQ(l.deviation, 0.0);
    EXPECT_EQ(l.length1, 1.0);
    EXPECT_EQ(l.length2, 1.0);
    EXPECT_FALSE(l.direction1);
    EXPECT_FALSE(l.direction2);
    EXPECT_FALSE(l.inner1);
}

// A curve on a plane: the strip along it carries the section's end
// derivatives; the elevation count raises its order along the curve, up
// to 16.
TEST(BlendApproxLateral, CurveOnSurfaceGivesAStripAlongIt) {
    auto plane = Plane(Krx3DPoint(-1, -1, 0), Krx3DVector(12, 0, 0), Krx3DVector(0, 12, 0));
    // (u, v) from (1/12, 1/12) to (0.5, 0.8): a straight chord of the plane.
    const double uv[4] = {1.0 / 12.0, 1.0 / 12.0, 0.5, 0.8};
    const KrxKnotVector knots(2, 0.0, 1.0, 0.001);
    auto curve = HevKrMakeRef<KrxNurbsPCurve>(uv, knots, *plane);
    Krx3DPoint a, b;
    curve->GetEndPointsAndTangents(a, b, nullptr, nullptr);
    for (int elevation : {0, 20}) {
        SCOPED_TRACE(elevation);
        Lateral l = Prepare(1, 1, 1, HevKrRefPtr<KrxCurve>(curve), elevation);
        ASSERT_TRUE(l.strip);
        EXPECT_EQ(l.strip->GetOrderV(), 4 + std::min(elevation, 16));
        // The strip's first row runs along the curve.
        for (int i = 0; i <= 10; ++i) {
            const double at[2] = {l.strip->GetStartU(),
                                  l.strip->GetStartV() + (l.strip->GetEndV() - l.strip->GetStartV()) * i / 10.0};
            Krx3DPoint p;
            l.strip->EvaluatePointTo(at, p);
            double t = 0.0;
            EXPECT_LT(PointCurveDistance(curve.Get(), p, t, false, 0.0), 1e-6);
        }
        ASSERT_TRUE(l.direction1);
        EXPECT_TRUE(Parallel(*l.direction1, b - a, 1e-6));
        EXPECT_NEAR(l.length1, a.DistanceTo(b), 1e-6);
        EXPECT_NEAR(l.length2, a.DistanceTo(b), 1e-6);
    }
}

}  // namespace

namespace {

// Continuities the setters let through unchecked meet every kind of curve:
// finite conditions and unit directions, never a read outside a net.
TEST(BlendApproxLateral, UncheckedContinuitiesStayInsideTheNets) {
    const std::vector<Krx3DPoint> cubic = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 0), Krx3DPoint(3, 3, 1),
                                           Krx3DPoint(5, 1, 2)};
    auto twoSpans = BezierCurve(cubic);
    twoSpans->InsertKnot(0.5, 1);
    const std::vector<HevKrRefPtr<KrxCurve>> curves = {
        HevKrRefPtr<KrxCurve>(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0))),
        HevKrRefPtr<KrxCurve>(BezierCurve(cubic)), HevKrRefPtr<KrxCurve>(twoSpans)};
    const int continuities[][2] = {{5, 5}, {5, -5}, {-1, -1}, {3, 3}, {2, -3}, {0, 2}};
    for (const auto& curve : curves) {
        for (const auto& c : continuities) {
            for (int sense : {1, -1}) {
                Lateral l = Prepare(c[0], c[1], sense, curve);
                EXPECT_TRUE(std::isfinite(l.length1));
                EXPECT_TRUE(std::isfinite(l.length2));
                EXPECT_GE(l.length1, 0.0);
                EXPECT_GE(l.length2, 0.0);
                ASSERT_TRUE(l.direction1);
                ASSERT_TRUE(l.direction2);
                EXPECT_NEAR(l.direction1->Length(), 1.0, 1e-9);
                EXPECT_NEAR(l.direction2->Length(), 1.0, 1e-9);
                if (l.inner1) {
                    EXPECT_TRUE(std::isfinite((*l.inner1)[0]));
                }
            }
        }
    }
}

}  // namespace
