// The blend curve: handle placement rules, end continuity measured with an
// independent evaluator (OpenCASCADE's local properties on the same poles),
// overcrowning heights found by dense sampling, and refused input.
#include <gtest/gtest.h>

#include <Geom_BezierCurve.hxx>
#include <GeomLProp_CLProps.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

namespace {

struct CurveHolder {
    KrxNurbsMonoForm* curve = nullptr;
    explicit CurveHolder(KrxNurbsMonoForm* c) : curve(c) {}
    ~CurveHolder() {
        if (curve) {
            curve->Release();
        }
    }
};

std::vector<Krx3DPoint> Poles(const KrxNurbsMonoForm& c) {
    std::vector<Krx3DPoint> out;
    for (int i = 0; i < c.GetNumberOfControlPoints(); ++i) {
        Krx3DPoint p;
        c.GetControlPoint(0, i, p);
        out.push_back(p);
    }
    return out;
}

Handle(Geom_BezierCurve) Peer(const std::vector<Krx3DPoint>& poles) {
    TColgp_Array1OfPnt a(1, static_cast<int>(poles.size()));
    for (std::size_t i = 0; i < poles.size(); ++i) {
        a.SetValue(static_cast<int>(i) + 1, gp_Pnt(poles[i][0], poles[i][1], poles[i][2]));
    }
    return new Geom_BezierCurve(a);
}

double PeerCurvature(const Handle(Geom_Curve)& c, double t) {
    GeomLProp_CLProps props(c, t, 2, 1e-12);
    return props.Curvature();
}

// Arc-length derivative of the curvature by central differences of the
// peer's curvature values.
double PeerCurvatureSlope(const Handle(Geom_Curve)& c, double t, double h) {
    gp_Pnt p;
    gp_Vec d1;
    c->D1(t, p, d1);
    return (PeerCurvature(c, t + h) - PeerCurvature(c, t - h)) / (2.0 * h * d1.Magnitude());
}

Krx3DVector V(const gp_Vec& v) { return Krx3DVector(v.X(), v.Y(), v.Z()); }
Krx3DPoint P(const gp_Pnt& p) { return Krx3DPoint(p.X(), p.Y(), p.Z()); }

// Two space curves to join: A ends at t = 1 where the blend starts, B starts
// at t = 0 where the blend ends. Both bend with varying curvature.
Handle(Geom_BezierCurve) CurveA() {
    return Peer({Krx3DPoint(-4, -1, 0), Krx3DPoint(-3, 0.5, 0.2), Krx3DPoint(-2, 0.2, 0.6), Krx3DPoint(-1, 1.0, 0.4),
                 Krx3DPoint(0, 0, 0)});
}
Handle(Geom_BezierCurve) CurveB() {
    return Peer({Krx3DPoint(5, 1, 1), Krx3DPoint(6, 2.5, 1.2), Krx3DPoint(7.5, 2.2, 0.3), Krx3DPoint(8, 4, 0.9),
                 Krx3DPoint(9, 3, 2)});
}

// Sets the ends of the operator from A's end and B's start up to the level;
// B's derivatives are taken by its reversed parameter so that its tangent
// points into the blend.
void SetEnds(KrxBlendCrvOperator& op, int level) {
    gp_Pnt p;
    gp_Vec a1, a2, a3, b1, b2, b3;
    CurveA()->D3(1.0, p, a1, a2, a3);
    CurveB()->D3(0.0, p, b1, b2, b3);
    if (level >= 1) {
        op.SetStartTangent(V(a1));
        op.SetEndTangent(-V(b1));
    }
    if (level >= 2) {
        op.SetStartSecondDerivative(V(a2));
        op.SetEndSecondDerivative(V(b2));
    }
    if (level >= 3) {
        op.SetStartThirdDerivative(V(a3));
        op.SetEndThirdDerivative(-V(b3));
    }
}

double DistanceToChordLine(const Krx3DPoint& q, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector d = (b - a).GetNormalized();
    return (q - a).Cross(d).Length();
}

TEST(KrxBlendCrvOperator, PositionOnlyGivesTheChordLine) {
    for (const Krx3DPoint& end : {Krx3DPoint(0.3, 0.4, 0.0), Krx3DPoint(3.0, 4.0, 12.0)}) {
        const Krx3DPoint start(0, 0, 0);
        KrxBlendCrvOperator op(start, end, 1);
        EXPECT_EQ(op.GetResult(), nullptr);
        ASSERT_TRUE(op.Compute());
        CurveHolder r(op.GetResult());
        ASSERT_NE(r.curve, nullptr);
        EXPECT_EQ(r.curve->GetOrder(), 2);
        EXPECT_EQ(r.curve->GetStartParameter(), 0.0);
        EXPECT_NEAR(r.curve->GetEndParameter(), std::max((end - start).Length(), 1.0), 1e-15);
        const std::vector<Krx3DPoint> poles = Poles(*r.curve);
        ASSERT_EQ(poles.size(), 2u);
        EXPECT_EQ(poles[0], start);
        EXPECT_EQ(poles[1], end);
    }
}

TEST(KrxBlendCrvOperator, HandlesFollowTheTensionModes) {
    const Krx3DPoint P0(0, 0, 0);
    const Krx3DPoint P1(3, 0, 0);
    const Krx3DVector along(1, 0, 0);
    const struct {
        int mode;
        Krx3DVector t0, t1;
        Krx3DPoint h0, h1;
    } cases[] = {
        // along the chord: thirds in mode 2, quarters in mode 0
        {2, along, -along, Krx3DPoint(1, 0, 0), Krx3DPoint(2, 0, 0)},
        {0, along, -along, Krx3DPoint(0.75, 0, 0), Krx3DPoint(2.25, 0, 0)},
        // perpendicular tangents meeting at X = (1.5, 1.5, 0): two thirds of
        // the way from each end to X
        {1, Krx3DVector(1, 1, 0) * 5.0, Krx3DVector(-1, 1, 0) * 0.1, Krx3DPoint(1, 1, 0), Krx3DPoint(2, 1, 0)},
        // parallel tangents: a third of the chord each
        {1, Krx3DVector(0, 2, 0), Krx3DVector(0, 1, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(3, 1, 0)},
    };
    for (const auto& k : cases) {
        KrxBlendCrvOperator op(P0, k.t0, P1, k.t1, 7);
        EXPECT_EQ(op.GetStartLevel(), 0);
        op.SetStartTangent(k.t0);
        op.SetEndTangent(k.t1);
        op.SetMode(k.mode);
        ASSERT_TRUE(op.Compute());
        CurveHolder r(op.GetResult());
        ASSERT_EQ(r.curve->GetOrder(), 4);
        const std::vector<Krx3DPoint> poles = Poles(*r.curve);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(poles[1][c], k.h0[c], 1e-12) << "mode " << k.mode;
            EXPECT_NEAR(poles[2][c], k.h1[c], 1e-12) << "mode " << k.mode;
        }
        EXPECT_EQ(poles[0], P0);
        EXPECT_EQ(poles[3], P1);
    }
    // The tension scales the handle.
    KrxBlendCrvOperator op(P0, P1, 0);
    op.SetStartTangent(along);
    op.SetEndTangent(-along);
    op.SetTensions(0.5, 2.0);
    ASSERT_TRUE(op.Compute());
    CurveHolder r(op.GetResult());
    EXPECT_NEAR(Poles(*r.curve)[1][0], 0.5, 1e-12);
    EXPECT_NEAR(Poles(*r.curve)[2][0], 1.0, 1e-12);
}

TEST(KrxBlendCrvOperator, SettersOnlyRaiseTheLevel) {
    KrxBlendCrvOperator op(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), 0);
    op.SetStartThirdDerivative(Krx3DVector(0, 0, 1));
    op.SetStartTangent(Krx3DVector(1, 0, 0));
    EXPECT_EQ(op.GetStartLevel(), 3);
    op.SetEndSecondDerivative(Krx3DVector(0, 1, 0));
    EXPECT_EQ(op.GetEndLevel(), 2);
}

TEST(KrxBlendCrvOperator, CurvatureContinuousEndsForAnyCurvatureTension) {
    const Handle(Geom_BezierCurve) a = CurveA();
    const Handle(Geom_BezierCurve) b = CurveB();
    const double k0 = PeerCurvature(a, 1.0);
    const double k1 = PeerCurvature(b, 0.0);
    for (double c : {0.0, 0.4, -0.3, 1.5}) {
        for (int mode : {0, 1, 2}) {
            gp_Pnt p0 = a->Value(1.0);
            gp_Pnt p1 = b->Value(0.0);
            KrxBlendCrvOperator op(P(p0), P(p1), 0);
            SetEnds(op, 2);
            op.SetCurvatureTensions(c, -c);
            op.SetMode(mode);
            ASSERT_TRUE(op.Compute());
            CurveHolder r(op.GetResult());
            ASSERT_EQ(r.curve->GetOrder(), 6);
            const Handle(Geom_BezierCurve) blend = Peer(Poles(*r.curve));
            EXPECT_NEAR(PeerCurvature(blend, 0.0), k0, 1e-9 * k0) << c << " " << mode;
            EXPECT_NEAR(PeerCurvature(blend, 1.0), k1, 1e-9 * k1) << c << " " << mode;
            // Tangent directions continue through both joints.
            gp_Pnt q;
            gp_Vec ta, tb, s0, s1;
            a->D1(1.0, q, ta);
            b->D1(0.0, q, tb);
            blend->D1(0.0, q, s0);
            blend->D1(1.0, q, s1);
            EXPECT_LT(ta.Angle(s0), 1e-12);
            EXPECT_LT(tb.Angle(s1), 1e-12);
        }
    }
}

TEST(KrxBlendCrvOperator, CurvatureDerivativeMatchesAtBothEnds) {
    const Handle(Geom_BezierCurve) a = CurveA();
    const Handle(Geom_BezierCurve) b = CurveB();
    // Central differences straight at the joints: the polynomial pieces
    // continue beyond their ends.
    const double h = 1e-4;
    const double target0 = PeerCurvatureSlope(a, 1.0, h);
    const double target1 = PeerCurvatureSlope(b, 0.0, h);
    for (double shift : {0.0, 0.2}) {
        KrxBlendCrvOperator op(P(a->Value(1.0)), P(b->Value(0.0)), 0);
        SetEnds(op, 3);
        op.SetThirdOrderShifts(shift, -shift);
        ASSERT_TRUE(op.Compute());
        CurveHolder r(op.GetResult());
        ASSERT_EQ(r.curve->GetOrder(), 8);
        const Handle(Geom_BezierCurve) blend = Peer(Poles(*r.curve));
        EXPECT_NEAR(PeerCurvature(blend, 0.0), PeerCurvature(a, 1.0), 1e-9 * PeerCurvature(a, 1.0));
        EXPECT_NEAR(PeerCurvature(blend, 1.0), PeerCurvature(b, 0.0), 1e-9 * PeerCurvature(b, 0.0));
        const double slope0 = PeerCurvatureSlope(blend, 0.0, h);
        const double slope1 = PeerCurvatureSlope(blend, 1.0, h);
        EXPECT_NEAR(slope0, target0, 1e-5 * (1.0 + std::fabs(target0))) << shift;
        EXPECT_NEAR(slope1, target1, 1e-5 * (1.0 + std::fabs(target1))) << shift;
    }
    // Without the third-order condition the slope is something else.
    KrxBlendCrvOperator g2(P(a->Value(1.0)), P(b->Value(0.0)), 0);
    SetEnds(g2, 2);
    ASSERT_TRUE(g2.Compute());
    CurveHolder r(g2.GetResult());
    const double free0 = PeerCurvatureSlope(Peer(Poles(*r.curve)), 0.0, h);
    EXPECT_GT(std::fabs(free0 - target0), 1e-2 * (1.0 + std::fabs(target0)));
}

TEST(KrxBlendCrvOperator, OvercrowningHeights) {
    const Krx3DPoint P0(1, 2, 3);
    const Krx3DPoint P1(9, 2, 3);  // chord 8 along x
    // Normal tilted out of the chord: only its part across the chord counts.
    const KrxMatPlane plane(Krx3DPoint(0, 0, 0), Krx3DVector(0.6, 0.0, 0.8));
    const Krx3DVector bulge(0, 0, 1);
    const struct {
        int type;
        double value;
        double height;
    } cases[] = {{0, 1.25, 1.25}, {0, -0.5, 0.5}, {1, 10.0, 0.8}};
    for (const auto& k : cases) {
        for (double t : {1.0, 0.2}) {
            KrxBlendCrvOperator op(P0, P1, 0);
            op.SetOvercrowning(true, k.value, k.type, plane);
            if (t != 1.0) {
                op.SetTensions(0.2, 0.2);
                op.SetCurvatureTensions(-0.8, -0.8);
            }
            ASSERT_TRUE(op.Compute());
            CurveHolder r(op.GetResult());
            ASSERT_EQ(r.curve->GetOrder(), 6);
            double best = 0.0;
            double side = 0.0;
            const double a = r.curve->GetStartParameter();
            const double b = r.curve->GetEndParameter();
            for (int i = 0; i <= 20000; ++i) {
                double q[3];
                r.curve->Evaluate(a + (b - a) * i / 20000.0, q);
                const double d = DistanceToChordLine(Krx3DPoint(q), P0, P1);
                if (d > best) {
                    best = d;
                    side = (Krx3DPoint(q) - P0).Dot(bulge);
                }
            }
            EXPECT_NEAR(best, k.height, 1e-7) << k.type << " " << k.value;
            EXPECT_GT(side * (k.value > 0 ? 1.0 : -1.0), 0.0);
            if (t != 1.0) {
                // Tensions 0.2 and curvature tensions -0.8: the inner control
                // points stand over the chord's fifths.
                const std::vector<Krx3DPoint> poles = Poles(*r.curve);
                for (int i = 1; i <= 4; ++i) {
                    EXPECT_NEAR(poles[i][0] - P0[0], 8.0 * i / 5.0, 1e-12);
                }
            }
        }
    }
}

TEST(KrxBlendCrvOperator, SmallRadiusGivesTheHalfCircle) {
    const Krx3DPoint P0(0, 0, 0);
    const Krx3DPoint P1(4, 0, 0);
    const Krx3DPoint M(2, 0, 0);
    const KrxMatPlane plane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0));
    for (double radius : {1.0, -0.5}) {
        KrxBlendCrvOperator op(P0, P1, 0);
        op.SetOvercrowning(true, radius, 2, plane);
        ASSERT_TRUE(op.Compute());
        CurveHolder r(op.GetResult());
        ASSERT_EQ(r.curve->GetOrder(), 6);
        const double a = r.curve->GetStartParameter();
        const double b = r.curve->GetEndParameter();
        double q[3];
        r.curve->Evaluate(0.5 * (a + b), q);
        // The middle lies on the half circle, on the side the radius's sign gives.
        EXPECT_NEAR(q[1], radius > 0 ? 2.0 : -2.0, 1e-9);
        for (int i = 0; i <= 200; ++i) {
            r.curve->Evaluate(a + (b - a) * i / 200.0, q);
            EXPECT_NEAR((Krx3DPoint(q) - M).Length(), 2.0, 2e-3);
        }
        Krx3DPoint where;
        EXPECT_NEAR(op.GetMinimumRadius(where), 2.0, 2e-2);
    }
}

TEST(KrxBlendCrvOperator, RefusedInputLeavesNoCurve) {
    const KrxMatPlane plane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1));
    {
        // The arc of a radius over a chord of length 0 cannot be built.
        KrxBlendCrvOperator op(Krx3DPoint(1, 1, 1), Krx3DPoint(1, 1, 1), 0);
        op.SetOvercrowning(true, 2.0, 2, plane);
        EXPECT_FALSE(op.Compute());
        EXPECT_EQ(op.GetResult(), nullptr);
    }
    {
        // A result of an earlier run does not survive a refused one.
        KrxBlendCrvOperator op(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), 0);
        ASSERT_TRUE(op.Compute());
        op.SetStartTangent(Krx3DVector(1, 0, 0));
        op.SetMode(3);
        EXPECT_FALSE(op.Compute());
        EXPECT_EQ(op.GetResult(), nullptr);
        op.SetMode(-1);
        EXPECT_FALSE(op.Compute());
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    {
        KrxBlendCrvOperator op(Krx3DPoint(nan, 0, 0), Krx3DPoint(1, 0, 0), 0);
        EXPECT_FALSE(op.Compute());
        EXPECT_EQ(op.GetResult(), nullptr);
    }
    {
        KrxBlendCrvOperator op(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), 0);
        op.SetStartTangent(Krx3DVector(1, 0, 0));
        op.SetStartSecondDerivative(Krx3DVector(0, inf, 0));
        EXPECT_FALSE(op.Compute());
    }
    {
        // Coincident ends and zero tangents are degenerate but valid: the
        // handles stay on the end points.
        KrxBlendCrvOperator op(Krx3DPoint(2, 2, 2), Krx3DPoint(2, 2, 2), 0);
        op.SetStartTangent(Krx3DVector(0, 0, 0));
        op.SetEndTangent(Krx3DVector(0, 0, 0));
        ASSERT_TRUE(op.Compute());
        CurveHolder r(op.GetResult());
        for (const Krx3DPoint& p : Poles(*r.curve)) {
            EXPECT_EQ(p, Krx3DPoint(2, 2, 2));
        }
        Krx3DPoint where;
        EXPECT_EQ(op.GetMinimumRadius(where), 0.0);
    }
}

TEST(KrxBlendCrvOperator, HandleLengthRules) {
    const Krx3DVector D(1, 0, 0);
    const double g = 6.0;
    // Tangent lines meeting at X = (60/11, 60/11), farther from the start
    // than the chord: the start handle is held at two thirds of the chord,
    // the end handle reaches two thirds of the way to X.
    double s = 0.0, e = 0.0;
    const Krx3DPoint P1(g, 0, 0);
    const Krx3DPoint X(60.0 / 11.0, 60.0 / 11.0, 0);
    IntersectionHandleLengths(g, Krx3DVector(1, 1, 0).GetNormalized(), Krx3DVector(-0.1, 1, 0).GetNormalized(), D,
                              s, e);
    EXPECT_NEAR(s, 2.0 * g / 3.0, 1e-12);
    EXPECT_NEAR(e, 2.0 / 3.0 * (X - P1).Length(), 1e-12);
    // Meeting just ahead of the start: the start handle is held at 0.1 g.
    const Krx3DVector t0 = Krx3DVector(1, 20, 0).GetNormalized();
    const Krx3DVector t1 = Krx3DVector(-g, 0.3, 0).GetNormalized();
    IntersectionHandleLengths(g, t0, t1, D, s, e);
    EXPECT_NEAR(s, 0.1 * g, 1e-12);
    // Opposite to the direction: the whole chord; along it: a third.
    EXPECT_EQ(DefaultHandleLength(g, -D, D), g);
    EXPECT_NEAR(DefaultHandleLength(g, D, D), g / 3.0, 1e-15);
    // At right angles: two thirds.
    EXPECT_NEAR(DefaultHandleLength(g, Krx3DVector(0, 1, 0), D), 2.0 * g / 3.0, 1e-15);
    KrxKnotVector* knots = MakeBezierKnotVector(5, 2.0, 2.0);
    ASSERT_NE(knots, nullptr);
    EXPECT_EQ(knots->GetOrder(), 5);
    EXPECT_EQ(knots->GetNumberOfControlPoints(), 5);
    EXPECT_NEAR(knots->GetLastKnot() - knots->GetFirstKnot(), 0.001, 1e-15);
    delete knots;
}

TEST(KrxBlendCrvOperator, EndTangentClasses) {
    const Krx3DPoint P0(0, 0, 0);
    // Ends closer than 0.001.
    EXPECT_EQ(ClassifyEndTangents(P0, Krx3DVector(1, 0, 0), Krx3DPoint(0.0009, 0, 0), Krx3DVector(0, 1, 0)), 1);
    const Krx3DPoint P1(4, 0, 0);
    // Tangents meeting ahead of both ends, on one side: class 1, mode 1.
    const Krx3DVector in0(1, 1, 0);
    const Krx3DVector in1(-1, 1, 0);
    EXPECT_EQ(ClassifyEndTangents(P0, in0, P1, in1), 1);
    EXPECT_EQ(SuggestTensionMode(P0, in0, P1, in1), 1);
    // Both pointing away: the lines meet behind both ends.
    EXPECT_EQ(ClassifyEndTangents(P0, -in0, P1, -in1), 2);
    EXPECT_EQ(SuggestTensionMode(P0, -in0, P1, -in1), 2);
    // An S shape: the tangents point to opposite sides of the chord.
    EXPECT_EQ(ClassifyEndTangents(P0, in0, P1, Krx3DVector(-1, -2, 0)), 3);
}

}  // namespace
