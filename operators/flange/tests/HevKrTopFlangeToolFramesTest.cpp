#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "operators/base/HevKrEdgeSurfaceOrder.h"
#include "kernel/curves/KrxWire.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/flange/tests/FlangeLawsTestSupport.h"
#include "topology/HevKrTopEdge.h"

namespace HevKrTopFlangeToolFramesTestScope {

using namespace FlangeLawsTestSupport;


namespace {

// An operator whose prepared curve is its flange curve as it stands, so
// that the evaluations can run on the curve pieces set up by a test.
class FlangeOperatorAsPrepared : public HevKrTopFlangeOperator {
public:
    FlangeOperatorAsPrepared() : HevKrTopFlangeOperator(HevKrMakeRef<HevKrConfig>()) {}
    void PrepareFlangeCurve(ObjectHolder& prepared) override { prepared = flangeCurve; }
};

HevKrRefPtr<HevKrTopBody> WireBody(const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves) {
    std::vector<HevKrRefPtr<KrxCurve>> list;
    for (const auto& c : curves) list.push_back(HevKrRefPtr<KrxCurve>(c));
    auto wire = HevKrMakeRef<KrxWire>(list);
    return GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, false, 0.02, 0.001);
}

TEST(HevKrTopFlangeToolFramesTest, EvaluateAtPositionAlongTheCurve) {
    auto op = OperatorOnLine(GroundPlane(), {4.0, 8.0}, {0.1, 0.3});
    for (double x : {0.0, 0.25, 0.6, 1.0}) {
        Krx3DPoint point;
        Krx3DVector normal, tangent;
        double length = -1.0, angle = -1.0;
        op->EvaluateAtPosition(x, point, normal, tangent, length, angle, false);
        EXPECT_LT(point.DistanceTo(Krx3DPoint(10.0 * x, 0, 0)), 1e-9) << x;
        EXPECT_LT((normal - Krx3DVector(0, 0, 1)).Length(), 1e-12);
        EXPECT_LT((tangent - Krx3DVector(1, 0, 0)).Length(), 1e-12);
        EXPECT_NEAR(length, 4.0 + 4.0 * x, 1e-9);
        EXPECT_NEAR(angle, 0.1 + 0.2 * x, 1e-9);
    }
    // Without a flange curve nothing is written.
    auto bare = MakeOperator();
    Krx3DPoint point(1, 2, 3);
    Krx3DVector normal, tangent;
    double length = 5.0, angle = 6.0;
    bare->EvaluateAtPosition(0.5, point, normal, tangent, length, angle, false);
    EXPECT_EQ(point, Krx3DPoint(1, 2, 3));
    EXPECT_EQ(length, 5.0);
}

// With the prepared pieces: a position is a length along the pieces (the
// first piece bends, the second is not parametrised by length); position 1
// is the end of the flange curve, not a point of its first piece.
TEST(HevKrTopFlangeToolFramesTest, EvaluateAtPositionOnPreparedPieces) {
    auto first = Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(2, 2, 0), Krx3DPoint(4, 0, 0)});
    auto second = Bezier({Krx3DPoint(4, 0, 0), Krx3DPoint(4.5, 0, 0), Krx3DPoint(10, 0, 0)});
    // Length of the first piece by a fine polyline.
    double firstLength = 0.0;
    Krx3DPoint previous(0, 0, 0);
    for (int k = 1; k <= 20000; ++k) {
        const double t = k / 20000.0;
        const Krx3DPoint q(4.0 * t, 4.0 * t * (1.0 - t), 0.0);
        firstLength += q.DistanceTo(previous);
        previous = q;
    }
    const double total = firstLength + 6.0;
    // The point at length w along the two pieces, w beyond the first piece.
    const auto onSecond = [&](double w) { return Krx3DPoint(4.0 + w - firstLength, 0, 0); };
    struct Case {
        std::vector<double> positions;
        double x;
        Krx3DPoint expected;
    };
    const Case cases[] = {
        {{0.0, 1.0}, 0.0, Krx3DPoint(0, 0, 0)},   {{0.0, 1.0}, 0.7, onSecond(0.7 * total)},
        {{0.0, 1.0}, 1.0, Krx3DPoint(10, 0, 0)},  {{0.2, 0.8}, 0.5, onSecond(0.5 * total)},
        {{0.2, 0.8}, 0.8, Krx3DPoint(10, 0, 0)},  {{0.2, 0.8}, 0.2, Krx3DPoint(0, 0, 0)},
    };
    for (const Case& c : cases) {
        FlangeOperatorAsPrepared op;
        op.flangeCurve = HevKrTopFlangeOperator::ObjectHolder(WireBody({first, second}));
        op.support = HevKrTopFlangeOperator::ObjectHolder(GroundPlane());
        op.curvePieces = {first, second};
        op.segmentCurves = op.curvePieces;
        op.SetLaws(c.positions, {2.0, 2.0}, {0.0, 0.0});
        Krx3DPoint point(-1, -1, -1);
        Krx3DVector normal, tangent;
        double length = 0.0, angle = 0.0;
        op.EvaluateAtPosition(c.x, point, normal, tangent, length, angle, true);
        EXPECT_LT(point.DistanceTo(c.expected), 1e-5) << c.positions[0] << " " << c.x;
        EXPECT_LT((normal - Krx3DVector(0, 0, 1)).Length(), 1e-12);
        EXPECT_NEAR(tangent.Length(), 1.0, 1e-12);
        if (c.expected[0] >= 4.0) {
            EXPECT_LT((tangent - Krx3DVector(1, 0, 0)).Length(), 1e-9);
        }
        ASSERT_EQ(op.segmentLengths.size(), 2u);
        EXPECT_NEAR(op.segmentLengths.back(), total, 1e-5);
    }
}

TEST(HevKrTopFlangeToolFramesTest, ToolFramesOnAPlane) {
    struct Case {
        Krx3DPoint a, b;
        bool iso;
    };
    const Case cases[] = {{Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0), true},
                          {Krx3DPoint(2, -3, 0), Krx3DPoint(2, 4, 0), true},
                          {Krx3DPoint(0, -2, 0), Krx3DPoint(10, 3, 0), false}};
    for (const Case& c : cases) {
        FlangeOperatorAsPrepared op;
        auto line = Line(c.a, c.b);
        op.flangeCurve = HevKrTopFlangeOperator::ObjectHolder(CurveBody(line));
        op.support = HevKrTopFlangeOperator::ObjectHolder(GroundPlane());
        op.SetLaws({0.0, 1.0}, {5.0, 5.0}, {0.0, 0.0});
        Krx3DPoint startPoint, endPoint, middlePoint;
        Krx3DVector startNormal, startTangent, endNormal, endTangent, middleDirection;
        int order = 0, orientation = 0;
        bool iso = !c.iso;
        op.ComputeToolFrames(startPoint, startNormal, startTangent, endPoint, endNormal, endTangent, middlePoint,
                             middleDirection, order, orientation, iso);
        const Krx3DVector along = (c.b - c.a).GetNormalized();
        EXPECT_LT(startPoint.DistanceTo(c.a), 1e-9);
        EXPECT_LT(endPoint.DistanceTo(c.b), 1e-9);
        EXPECT_LT((startNormal - Krx3DVector(0, 0, 1)).Length(), 1e-12);
        EXPECT_LT((endNormal - Krx3DVector(0, 0, 1)).Length(), 1e-12);
        EXPECT_LT((startTangent - along).Length(), 1e-12);
        EXPECT_LT((endTangent - along).Length(), 1e-12);
        EXPECT_LT(middlePoint.DistanceTo(c.a + (c.b - c.a) * 0.2), 1e-9);
        EXPECT_LT((middleDirection - along).Length(), 1e-12);
        EXPECT_EQ(order, 4);
        EXPECT_EQ(orientation, 1);
        EXPECT_EQ(iso, c.iso);
        // The law was rebuilt over the curve's length.
        ASSERT_TRUE(op.law);
        std::vector<double> knots;
        op.GetLawKnots(knots);
        EXPECT_NEAR(knots.back(), c.a.DistanceTo(c.b), 1e-6);
    }
    // No flange curve: nothing but the starting values.
    FlangeOperatorAsPrepared bare;
    Krx3DPoint p(1, 1, 1), q, m;
    Krx3DVector v1, v2, v3, v4, v5;
    int order = 0, orientation = 0;
    bool iso = true;
    bare.ComputeToolFrames(p, v1, v2, q, v3, v4, m, v5, order, orientation, iso);
    EXPECT_EQ(p, Krx3DPoint(1, 1, 1));
    EXPECT_EQ(order, 4);
    EXPECT_EQ(orientation, 1);
    EXPECT_FALSE(iso);
}

// The order of the surface under an edge, in the direction the edge runs:
// checked against the edge's own direction in space.
TEST(HevKrTopFlangeToolFramesTest, EdgeSurfaceOrderFollowsTheEdge) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3,
                                        false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) s->SetControlPoint(i, j, Krx3DPoint(3.0 * i, 2.0 * j, 0.1 * i * j));
    }
    auto body = SurfaceBody(s);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    ASSERT_EQ(edges.size(), 4u);
    for (const auto& edge : edges) {
        double t0 = 0.0, t1 = 1.0;
        edge->GetDomain(t0, t1);
        Krx3DPoint a, b;
        edge->Evaluate(t0, a);
        edge->Evaluate(t1, b);
        const bool alongU = std::fabs(b[0] - a[0]) > std::fabs(b[1] - a[1]);
        EXPECT_EQ(GetEdgeSurfaceOrder(body, edge), alongU ? 4 : 3);
    }
    auto curve = CurveBody(Line(Krx3DPoint(), Krx3DPoint(1, 0, 0)));
    std::vector<HevKrRefPtr<HevKrTopEdge>> curveEdges;
    curve->GetEdges(curveEdges);
    for (const auto& edge : curveEdges) EXPECT_EQ(GetEdgeSurfaceOrder(curve, edge), -1);
    EXPECT_EQ(GetEdgeSurfaceOrder(HevKrRefPtr<HevKrTopBody>(), HevKrRefPtr<HevKrTopEdge>()), -1);
}

}  // namespace

}  // namespace HevKrTopFlangeToolFramesTestScope

namespace HevKrTopFlangeToolFramesTangentScope {

// Tangent mode: the tool tangent follows the support's parameter line
// along the curve (u on the ground plane, +x), whatever the curve's own
// direction; the orientation flag tells whether the flange side (n x
// tangent) points away from the nearer V end of the face.
TEST(HevKrTopFlangeToolFramesTest, TangentModeFramesFollowTheSupportLines) {
    struct Case {
        Krx3DPoint a, b;
        int orientation;
    };
    // The ground plane runs over y in [-5, 5]: v = 0.5 at y = 0.
    const Case cases[] = {{Krx3DPoint(0, 0.5, 0), Krx3DPoint(10, 1.5, 0), 1},
                          {Krx3DPoint(0, -2, 0), Krx3DPoint(10, -1, 0), -1}};
    for (const Case& c : cases) {
        HevKrTopFlangeToolFramesTestScope::FlangeOperatorAsPrepared op;
        op.flangeCurve = HevKrTopFlangeOperator::ObjectHolder(FlangeLawsTestSupport::CurveBody(
            FlangeLawsTestSupport::Line(c.a, c.b)));
        op.support = HevKrTopFlangeOperator::ObjectHolder(FlangeLawsTestSupport::GroundPlane());
        op.tangentMode = 1;
        op.SetLaws({0.0, 1.0}, {5.0, 5.0}, {0.0, 0.0});
        Krx3DPoint startPoint, endPoint, middlePoint;
        Krx3DVector startNormal, startTangent, endNormal, endTangent, middleDirection;
        int order = 0, orientation = 0;
        bool iso = true;
        op.ComputeToolFrames(startPoint, startNormal, startTangent, endPoint, endNormal, endTangent, middlePoint,
                             middleDirection, order, orientation, iso);
        EXPECT_LT((startTangent - Krx3DVector(1, 0, 0)).Length(), 1e-12);
        EXPECT_LT((endTangent - Krx3DVector(1, 0, 0)).Length(), 1e-12);
        EXPECT_EQ(orientation, c.orientation) << c.a[1];
        EXPECT_FALSE(iso);
        Krx3DPoint point;
        Krx3DVector normal, tangent;
        double length = 0.0, angle = 0.0;
        op.EvaluateAtPosition(0.5, point, normal, tangent, length, angle, false);
        EXPECT_LT((tangent - Krx3DVector(1, 0, 0)).Length(), 1e-12);
        EXPECT_LT(point.DistanceTo(c.a + (c.b - c.a) * 0.5), 1e-9);
    }
}

}  // namespace HevKrTopFlangeToolFramesTangentScope
