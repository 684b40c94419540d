// The blend curve against independent derivatives: its ends, tangents,
// curvatures and curvature slopes measured on the OpenCASCADE twin of the
// result, against closed forms of the inputs (lines, an arc) or against an
// OpenCASCADE Bezier curve built from the input's own poles.
#include "features/surface/tests/BlendCrvFixture.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include <Geom_BezierCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>

namespace {

using blend_curve::BlendCrvTest;
using blend_curve::MeasurePeer;
using blend_curve::PeerEnd;

class BlendCrvGeometryTest : public BlendCrvTest {};

TEST_F(BlendCrvGeometryTest, BetweenTwoLinesWithCurvatureContinuityTheEndsAreStraightAndTangent) {
    const CRhinoObject* a = AddLine(ON_3dPoint(0, 80, 0), ON_3dPoint(40, 80, 0));
    const CRhinoObject* b = AddLine(ON_3dPoint(60, 100, 0), ON_3dPoint(100, 100, 0));
    blend_curve::SetInput(*op, u"BlendCrvInput1", a);
    blend_curve::SetInput(*op, u"BlendCrvInput2", b);
    Set(u"ToolPosPar1", 1.0);
    Set(u"ToolPosPar2", 0.0);
    // The blend arrives at B's start and continues along B.
    SetBool(u"TensionInvert2", true);
    SetInt(u"BlendCrvEdgeCond1", 2);
    SetInt(u"BlendCrvEdgeCond2", 2);
    SetBool(u"IndividualContinuities", true);
    const auto twins = Build();
    ASSERT_EQ(twins.size(), 1u);
    const Handle(Geom_BSplineCurve)& c = twins.front();
    const PeerEnd s = MeasurePeer(c, c->FirstParameter());
    const PeerEnd e = MeasurePeer(c, c->LastParameter());
    EXPECT_LT(blend_curve::Distance(s.point, 40, 80, 0), 1e-9);
    EXPECT_LT(blend_curve::Distance(e.point, 60, 100, 0), 1e-9);
    const gp_Vec x(1, 0, 0);
    EXPECT_LT(s.tangent.Crossed(x).Magnitude(), 1e-9);
    EXPECT_GT(s.tangent.Dot(x), 0.0) << "leaves A forwards";
    EXPECT_LT(e.tangent.Crossed(x).Magnitude(), 1e-9);
    EXPECT_GT(e.tangent.Dot(x), 0.0) << "arrives along B";
    EXPECT_LT(s.kappa, 1e-9);
    EXPECT_LT(e.kappa, 1e-9);
    // In between the blend turns (an S whose inflection lies in the
    // middle): it is no straight line.
    const PeerEnd m = MeasurePeer(c, 0.75 * c->FirstParameter() + 0.25 * c->LastParameter());
    EXPECT_GT(m.kappa, 1e-4);
    // The result is the plain blend (no trim, no support).
    EXPECT_EQ(op->GetResult().Get(), op->GetPlainBlend().Get());
}

TEST_F(BlendCrvGeometryTest, FromALineOntoAnArcTheCurvatureAndItsSlopeFollowTheArc) {
    const double r = 30.0;
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        op = blend_curve::NewOperator();
        const CRhinoObject* a = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(40, 0, 0));
        // Centre (30, 30), from (60, 30) counter-clockwise to (30, 60).
        const CRhinoObject* b = AddArc(ON_3dPoint(30, 30, 0), r, 0.0, 0.5 * ON_PI);
        blend_curve::SetInput(*op, u"BlendCrvInput1", a);
        blend_curve::SetInput(*op, u"BlendCrvInput2", b);
        Set(u"ToolPosPar1", 1.0);
        Set(u"ToolPosPar2", 0.0);
        SetBool(u"TensionInvert2", true);
        SetInt(u"BlendCrvEdgeCond1", level);
        SetInt(u"BlendCrvEdgeCond2", level);
        const auto twins = Build();
        ASSERT_EQ(twins.size(), 1u);
        const Handle(Geom_BSplineCurve)& c = twins.front();
        const PeerEnd e = MeasurePeer(c, c->LastParameter());
        EXPECT_LT(blend_curve::Distance(e.point, 60, 30, 0), 1e-9);
        EXPECT_LT(e.tangent.Crossed(gp_Vec(0, 1, 0)).Magnitude(), 1e-9);
        EXPECT_GT(e.tangent.Y(), 0.0);
        EXPECT_NEAR(e.kappa, 1.0 / r, 1e-6);
        // Towards the arc's centre.
        EXPECT_NEAR(e.curvature.X(), -1.0 / r, 1e-6);
        EXPECT_NEAR(e.curvature.Y(), 0.0, 1e-6);
        if (level == 3) {
            EXPECT_NEAR(e.kappaSlope, 0.0, 1e-6);
        }
        // The line's end: straight.
        const PeerEnd s = MeasurePeer(c, c->FirstParameter());
        EXPECT_LT(s.kappa, 1e-9);
        if (level == 3) {
            EXPECT_NEAR(s.kappaSlope, 0.0, 1e-6);
        }
    }
}

// A cubic whose curvature changes along it, as a host curve and as an
// OpenCASCADE Bezier curve of the same poles.
const ON_3dPoint kBlendCrvCubic[4] = {{0, 0, 0}, {10, 8, 0}, {25, 10, 0}, {40, 6, 0}};

CRhinoObject* BlendCrvAddCubic(CRhinoDoc* doc) {
    ON_NurbsCurve curve(3, false, 4, 4);
    for (int i = 0; i < 4; ++i) {
        curve.SetCV(i, kBlendCrvCubic[i]);
    }
    curve.MakeClampedUniformKnotVector(1.0);
    return doc->AddCurveObject(curve);
}

Handle(Geom_BezierCurve) BlendCrvCubicPeer() {
    TColgp_Array1OfPnt poles(1, 4);
    for (int i = 0; i < 4; ++i) {
        poles.SetValue(i + 1, gp_Pnt(kBlendCrvCubic[i].x, kBlendCrvCubic[i].y, kBlendCrvCubic[i].z));
    }
    return new Geom_BezierCurve(poles);
}

PeerEnd BlendCrvMeasureBezier(const Handle(Geom_BezierCurve)& curve, double t) {
    GeomLProp_CLProps props(curve, t, 3, 1e-12);
    PeerEnd end;
    const gp_Vec d1 = props.D1();
    const gp_Vec d2 = props.D2();
    const gp_Vec d3 = props.D3();
    const double speed = d1.Magnitude();
    const gp_Vec c = d1.Crossed(d2);
    const double cl = c.Magnitude();
    end.point = props.Value();
    end.tangent = d1 / speed;
    end.kappa = cl / std::pow(speed, 3);
    end.curvature = c.Crossed(d1) / std::pow(speed, 4);
    end.kappaSlope =
        ((c.Dot(d1.Crossed(d3)) / cl) / std::pow(speed, 3) - 3.0 * cl * d1.Dot(d2) / std::pow(speed, 5)) / speed;
    return end;
}

// With "TensionInvert1" the blend leaves the first curve backwards: its
// tangent and the slope of its curvature turn, the curvature vector (the
// second derivative's part across the tangent) stays. Without it the blend
// continues the curve with all three.
TEST_F(BlendCrvGeometryTest, TensionInvertTurnsTangentAndCurvatureSlopeButKeepsTheCurvature) {
    const Handle(Geom_BezierCurve) peer = BlendCrvCubicPeer();
    struct Case {
        bool invert;
        double position;
        double bezierT;
        double sign;
    } cases[] = {{false, 1.0, 1.0, 1.0}, {true, 0.0, 0.0, -1.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.invert);
        op = blend_curve::NewOperator();
        const CRhinoObject* a = BlendCrvAddCubic(Doc());
        const CRhinoObject* b = AddLine(ON_3dPoint(20, -40, 0), ON_3dPoint(60, -40, 0));
        blend_curve::SetInput(*op, u"BlendCrvInput1", a);
        blend_curve::SetInput(*op, u"BlendCrvInput2", b);
        Set(u"ToolPosPar1", k.position);
        Set(u"ToolPosPar2", k.invert ? 0.0 : 1.0);
        SetBool(u"TensionInvert1", k.invert);
        SetBool(u"TensionInvert2", k.invert);
        SetInt(u"BlendCrvEdgeCond1", 3);
        const auto twins = Build();
        ASSERT_EQ(twins.size(), 1u);
        const PeerEnd s = MeasurePeer(twins.front(), twins.front()->FirstParameter());
        const PeerEnd input = BlendCrvMeasureBezier(peer, k.bezierT);
        EXPECT_LT(s.point.Distance(input.point), 1e-9);
        EXPECT_LT((s.tangent - k.sign * input.tangent).Magnitude(), 1e-9);
        EXPECT_LT((s.curvature - input.curvature).Magnitude(), 1e-6 * input.kappa);
        ASSERT_GT(std::fabs(input.kappaSlope), 1e-4) << "the cubic's curvature must change";
        EXPECT_NEAR(s.kappaSlope, k.sign * input.kappaSlope, 1e-6);
    }
}

}  // namespace
