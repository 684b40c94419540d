// The wire implementation: its joined curve, closest point, edges with
// senses (and the rule that senses and curves go in pairs), end points, and
// the answers of a wire without curves.
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include "TopImplTestSupport.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Two curves meeting at (2, 0, 0): a line from the origin and a bent cubic
// that starts there.
std::vector<GeometryRef<ON_Curve>> TwoCurves() {
    std::vector<GeometryRef<ON_Curve>> curves;
    curves.push_back(TopImplTest::LineCurveRef({0, 0, 0}, {2, 0, 0}));
    ON_NurbsCurve* cubic = TopImplTest::NurbsCurve(
        4, {{2, 0, 0}, {3, 1, 0}, {4, -1, 0.5}, {5, 0, 1}}, {0, 0, 0, 1, 1, 1});
    curves.push_back(GeometryRef<ON_Curve>(GeometryRef<ON_NurbsCurve>::Owning(cubic)));
    return curves;
}

TEST(TopImplWire, JoinedCurveRunsBackwardsWhereTheSenseSaysSo) {
    std::vector<GeometryRef<ON_Curve>> curves = TwoCurves();
    const std::vector<ON_3dPoint> cubicSamples = TopImplTest::Samples(*curves[1]);
    HevKrRefPtr<HevKrTopWireImpl> wire = HevKrMakeRef<HevKrTopWireImpl>(curves, std::vector<int>{1, -1}, 0.001);

    GeometryRef<ON_Object> joined = wire->GetONObject();
    const ON_PolyCurve* poly = ON_PolyCurve::Cast(joined.object);
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(poly->Count(), 2);
    const ON_Curve& reversed = *poly->SegmentCurve(1);
    // The second segment starts where the cubic ends and stays on it within
    // the reversal's fitting tolerance.
    EXPECT_LT(reversed.PointAtStart().DistanceTo(curves[1]->PointAtEnd()), 1e-9);
    EXPECT_LT(reversed.PointAtEnd().DistanceTo(curves[1]->PointAtStart()), 1e-9);
    for (const ON_3dPoint& p : TopImplTest::Samples(reversed, 200)) {
        EXPECT_LE(TopImplTest::PolylineDistance(p, cubicSamples), 0.001);
    }
    // Every call builds a new joined curve; the wire's curves are untouched.
    GeometryRef<ON_Object> again = wire->GetONObject();
    EXPECT_NE(again.object, joined.object);
    EXPECT_EQ(curves[1].UseCount(), 2);

    // With fewer senses than curves no segment is reversed.
    HevKrRefPtr<HevKrTopWireImpl> shortSenses = HevKrMakeRef<HevKrTopWireImpl>(curves, std::vector<int>{1}, 0.001);
    GeometryRef<ON_Object> plain = shortSenses->GetONObject();
    const ON_PolyCurve* plainPoly = ON_PolyCurve::Cast(plain.object);
    ASSERT_NE(plainPoly, nullptr);
    ASSERT_EQ(plainPoly->Count(), 2);
    EXPECT_LT(plainPoly->SegmentCurve(1)->PointAtStart().DistanceTo(curves[1]->PointAtStart()), 1e-12);

    // One curve: that very curve, shared.
    std::vector<GeometryRef<ON_Curve>> one = {curves[0]};
    HevKrRefPtr<HevKrTopWireImpl> single = HevKrMakeRef<HevKrTopWireImpl>(std::move(one), std::vector<int>{-1}, 0.001);
    EXPECT_EQ(single->GetONObject().object, curves[0].object);
    EXPECT_FALSE(single->SetONObject(curves[1]));
    EXPECT_EQ(single->GetONObject().object, curves[0].object);
}

TEST(TopImplWire, ClosestPointIsTheNearestOverAllCurves) {
    std::vector<GeometryRef<ON_Curve>> curves = TwoCurves();
    std::vector<ON_3dPoint> all = TopImplTest::Samples(*curves[0], 4000);
    const std::vector<ON_3dPoint> second = TopImplTest::Samples(*curves[1], 4000);
    HevKrRefPtr<HevKrTopWireImpl> wire = HevKrMakeRef<HevKrTopWireImpl>(curves, std::vector<int>{1, 1}, 0.001);
    std::mt19937 random(14);
    std::uniform_real_distribution<double> coordinate(-2.0, 7.0);
    for (int i = 0; i < 40; ++i) {
        const ON_3dPoint p(coordinate(random), coordinate(random), coordinate(random));
        Krx3DPoint foot;
        Krx3DVector tangent;
        const double d = wire->ClosestPoint(Krx3DPoint(p.x, p.y, p.z), &foot, &tangent);
        // Sample points bound the distance from above, closely at this density.
        const double brute = std::min(TopImplTest::SampleDistance(p, all), TopImplTest::SampleDistance(p, second));
        EXPECT_LE(d, brute + 1e-9);
        EXPECT_GE(d, brute - 1e-5);
        const ON_3dPoint f(foot.GetX(), foot.GetY(), foot.GetZ());
        EXPECT_NEAR(p.DistanceTo(f), d, 1e-12);
        EXPECT_LE(std::min(TopImplTest::PolylineDistance(f, all), TopImplTest::PolylineDistance(f, second)), 1e-5);
        EXPECT_GT(tangent.Length(), 0.0);
    }
    HevKrRefPtr<HevKrTopWireImpl> empty = HevKrMakeRef<HevKrTopWireImpl>();
    Krx3DPoint foot(1, 2, 3);
    EXPECT_EQ(empty->ClosestPoint(Krx3DPoint(0, 0, 0), &foot), -1.0);
    EXPECT_EQ(foot.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
}

TEST(TopImplWire, EdgesWithSensesAndTheirCountRule) {
    std::vector<GeometryRef<ON_Curve>> curves = TwoCurves();
    // A poly curve of two segments as a third curve: one edge per segment.
    GeometryRef<ON_PolyCurve> poly = MakePolyCurveRef(2);
    poly->Append(new ON_LineCurve(ON_3dPoint(5, 0, 1), ON_3dPoint(6, 0, 1)));
    poly->Append(new ON_LineCurve(ON_3dPoint(6, 0, 1), ON_3dPoint(6, 1, 1)));
    curves.push_back(GeometryRef<ON_Curve>(poly));
    HevKrRefPtr<HevKrTopWireImpl> wire = HevKrMakeRef<HevKrTopWireImpl>(curves, std::vector<int>{1, -1, -1}, 0.001);
    std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
    std::vector<int> senses = {5};
    wire->GetEdges(edges, senses);
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(senses, (std::vector<int>{1, -1, -1, -1}));
    EXPECT_EQ(edges[0]->GetONObject().object, curves[0].object);
    EXPECT_EQ(edges[2]->GetONObject().object, poly->SegmentCurve(0));
    EXPECT_EQ(edges[3]->GetONObject().object, poly->SegmentCurve(1));
    // The segment edges keep the whole poly curve alive (each edge holds its
    // object and, for a 3-D curve, the same object as its space curve).
    EXPECT_EQ(poly.UseCount(), 3 + 2 * 2);
    edges.clear();
    EXPECT_EQ(poly.UseCount(), 3);

    // Senses and curves go in pairs: fewer (or more) senses give no edges.
    for (const std::vector<int>& wrong : {std::vector<int>{1, 1}, std::vector<int>{1, 1, 1, 1}, std::vector<int>{}}) {
        HevKrRefPtr<HevKrTopWireImpl> mismatched = HevKrMakeRef<HevKrTopWireImpl>(curves, wrong, 0.001);
        edges.push_back(HevKrMakeRef<HevKrTopEdgeImpl>());
        senses = {3};
        mismatched->GetEdges(edges, senses);
        EXPECT_TRUE(edges.empty());
        EXPECT_TRUE(senses.empty());
    }
    HevKrRefPtr<HevKrTopWireImpl> empty = HevKrMakeRef<HevKrTopWireImpl>();
    empty->GetEdges(edges, senses);
    EXPECT_TRUE(edges.empty());
    EXPECT_TRUE(empty->GetONObject().IsEmpty());
}

TEST(TopImplWire, EndPointsAndTangents) {
    std::vector<GeometryRef<ON_Curve>> curves = TwoCurves();
    HevKrRefPtr<HevKrTopWireImpl> wire = HevKrMakeRef<HevKrTopWireImpl>(curves, std::vector<int>{1, 1}, 0.001);
    Krx3DPoint start;
    Krx3DPoint end;
    Krx3DVector startTangent;
    Krx3DVector endTangent;
    wire->GetEndPoints(start, end, &startTangent, &endTangent);
    EXPECT_LT(start.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-12);
    EXPECT_LT(end.DistanceTo(Krx3DPoint(5, 0, 1)), 1e-12);
    // Unit tangents along the curves: the line's direction, and the cubic's
    // last control leg (5,0,1) - (4,-1,0.5).
    EXPECT_NEAR(startTangent.GetX(), 1.0, 1e-12);
    const double leg[3] = {1.0, 1.0, 0.5};
    const double n = std::sqrt(2.25);
    EXPECT_NEAR(endTangent.GetX(), leg[0] / n, 1e-9);
    EXPECT_NEAR(endTangent.GetY(), leg[1] / n, 1e-9);
    EXPECT_NEAR(endTangent.GetZ(), leg[2] / n, 1e-9);

    HevKrRefPtr<HevKrTopWireImpl> empty = HevKrMakeRef<HevKrTopWireImpl>();
    Krx3DPoint untouched(4, 4, 4);
    empty->GetEndPoints(untouched, untouched);
    EXPECT_EQ(untouched.DistanceTo(Krx3DPoint(4, 4, 4)), 0.0);
}

}  // namespace
