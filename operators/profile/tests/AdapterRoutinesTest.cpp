// The curve-body routines of the adapter and the curve matching: the split at
// corners (stretches in wire order, a reversal is no corner, a smooth wire stays
// whole), the evenly spaced samples by length against the polyline's own
// arc length, and the curve frame at the foot against closed forms (a line,
// a helix).
#include "operators/profile/HevKrAdapterRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr double kAdapterRoutinesPi = 3.14159265358979323846;

class AdapterRoutines : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

struct AdapterWireSummary {
    int curves = 0;
    Krx3DPoint start;
    Krx3DPoint end;
};

AdapterWireSummary AdapterSummaryOf(const HevKrTopBody& body) {
    AdapterWireSummary out;
    HevKrRefPtr<KrxWire> wire;
    body.GetOrientedEdgeWire(wire);
    if (wire) {
        out.curves = wire->GetCurveCount();
        out.start = wire->GetStartPointAndTangent();
        out.end = wire->GetEndPointAndTangent();
    }
    return out;
}

// The point at arc length s along the polyline, by its own segments.
Krx3DPoint AdapterPolylinePoint(const std::vector<Krx3DPoint>& points, double s) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double length = points[i].DistanceTo(points[i + 1]);
        if (s <= length || i + 2 == points.size()) {
            const double f = length > 0.0 ? s / length : 0.0;
            return points[i] + (points[i + 1] - points[i]) * f;
        }
        s -= length;
    }
    return points.front();
}

TEST_F(AdapterRoutines, SplitAtCornersGivesTheStretchesInWireOrder) {
    struct Case {
        const char* name;
        std::vector<HevKrRefPtr<KrxCurve>> curves;
        std::vector<AdapterWireSummary> expected;
    };
    const Krx3DPoint o(0, 0, 0), a(10, 0, 0), b(20, 0, 0), c(20, 10, 0), back(5, 0, 0);
    // A cubic leaving (10, 0, 0) along x and arriving at (18, 5, 0) along
    // (2, 3, 0), continued by a line in that direction: tangent everywhere.
    const HevKrRefPtr<KrxCurve> bend = UtilityTest::Bezier({a, {13, 0, 0}, {16, 2, 0}, {18, 5, 0}});
    const std::vector<Case> cases = {
        {"one corner of three curves",
         {UtilityTest::Segment(o, a), UtilityTest::Segment(a, b), UtilityTest::Segment(b, c)},
         {{2, o, b}, {1, b, c}}},
        {"a reversal is no corner", {UtilityTest::Segment(o, a), UtilityTest::Segment(a, back)}, {{2, o, back}}},
        {"smooth wire", {UtilityTest::Segment(o, a), bend, UtilityTest::Segment({18, 5, 0}, {20, 8, 0})},
         {{3, o, {20, 8, 0}}}},
        // A closed loop opens at its first corner: every side a body of its own.
        {"closed square",
         {UtilityTest::Segment(o, a), UtilityTest::Segment(a, {10, 10, 0}),
          UtilityTest::Segment({10, 10, 0}, {0, 10, 0}), UtilityTest::Segment({0, 10, 0}, o)},
         {{1, o, a}, {1, a, {10, 10, 0}}, {1, {10, 10, 0}, {0, 10, 0}}, {1, {0, 10, 0}, o}}},
    };
    for (const Case& item : cases) {
        HevKrRefPtr<HevKrTopBody> body = UtilityTest::WireBody(item.curves);
        ASSERT_TRUE(body) << item.name;
        std::vector<HevKrRefPtr<HevKrTopBody>> bodies = {body};  // emptied by the split
        SplitWireAtCorners(body.Get(), bodies, 0.1, 0.0);
        ASSERT_EQ(bodies.size(), item.expected.size()) << item.name;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            ASSERT_TRUE(bodies[i]) << item.name << i;
            const AdapterWireSummary got = AdapterSummaryOf(*bodies[i]);
            EXPECT_EQ(got.curves, item.expected[i].curves) << item.name << i;
            EXPECT_LT(got.start.DistanceTo(item.expected[i].start), 1e-9) << item.name << i;
            EXPECT_LT(got.end.DistanceTo(item.expected[i].end), 1e-9) << item.name << i;
        }
        // The input body keeps its wire.
        EXPECT_EQ(AdapterSummaryOf(*body).curves, static_cast<int>(item.curves.size())) << item.name;
    }

    // Two corners in a row each split; a limit above the corner splits
    // nothing, and so does a limit that is not a number.
    HevKrRefPtr<HevKrTopBody> zigzag = UtilityTest::PolylineBody({o, a, c, {30, 10, 0}});
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    SplitWireAtCorners(zigzag.Get(), bodies, 0.1, 0.0);
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_LT(AdapterSummaryOf(*bodies[1]).start.DistanceTo(a), 1e-9);
    EXPECT_LT(AdapterSummaryOf(*bodies[2]).start.DistanceTo(c), 1e-9);
    for (double limit : {kAdapterRoutinesPi / 2.0, std::numeric_limits<double>::quiet_NaN()}) {
        SplitWireAtCorners(zigzag.Get(), bodies, limit, 0.0);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(AdapterSummaryOf(*bodies[0]).curves, 3);
    }

    // Nothing to split: no object, a body without edges.
    SplitWireAtCorners(nullptr, bodies, 0.1, 0.0);
    EXPECT_TRUE(bodies.empty());
    HevKrRefPtr<HevKrTopBody> empty = HevKrMakeRef<HevKrTopBody>();
    bodies.push_back(zigzag);
    SplitWireAtCorners(empty.Get(), bodies, 0.1, 0.0);
    EXPECT_TRUE(bodies.empty());
}

TEST_F(AdapterRoutines, SamplesLieEvenlySpacedByLength) {
    const std::vector<Krx3DPoint> polyline = {{0, 0, 0}, {30, 0, 0}, {30, 10, 0}};
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody(polyline);
    ASSERT_TRUE(body);
    const double length = 40.0;
    for (int count : {0, 1, 2, 9}) {
        std::vector<Krx3DPoint> points = {{-1, -1, -1}};  // appended to
        SampleEdgePoints(body.Get(), count, points);
        const int n = std::max(count, 2);
        ASSERT_EQ(points.size(), static_cast<std::size_t>(n) + 1) << count;
        for (int i = 0; i < n; ++i) {
            const Krx3DPoint expected = AdapterPolylinePoint(polyline, length * i / (n - 1));
            EXPECT_LT(points[static_cast<std::size_t>(i) + 1].DistanceTo(expected), 1e-9) << count << ' ' << i;
        }
    }
    std::vector<Krx3DPoint> none;
    SampleEdgePoints(nullptr, 5, none);
    HevKrRefPtr<HevKrTopBody> empty = HevKrMakeRef<HevKrTopBody>();
    SampleEdgePoints(empty.Get(), 5, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(AdapterRoutines, CurveFrameOnALineIsFlat) {
    const Krx3DPoint a(1, 2, 3), b(11, 2, 3);
    HevKrRefPtr<HevKrTopBody> line = UtilityTest::WireBody({UtilityTest::Segment(a, b)});
    Krx3DPoint foot;
    Krx3DVector tangent, normal;
    double curvature = -1.0, slope = -1.0, torsion = -1.0;
    ASSERT_TRUE(EvaluateCurveFrameAtFoot({4, 7, -1}, line.Get(), foot, tangent, normal, curvature, slope, torsion));
    EXPECT_LT(foot.DistanceTo({4, 2, 3}), 1e-12);
    EXPECT_LT((tangent - Krx3DVector(1, 0, 0)).Length(), 1e-12);
    EXPECT_EQ(curvature, 0.0);
    EXPECT_EQ(torsion, 0.0);
    EXPECT_LT(normal.Length(), 1e-12);

    // A query point that is not a number has no foot.
    const Krx3DPoint nowhere(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    curvature = 5.0;
    EXPECT_FALSE(EvaluateCurveFrameAtFoot(nowhere, line.Get(), foot, tangent, normal, curvature, slope, torsion));
    EXPECT_EQ(curvature, 5.0);

    // Nothing to measure on: the foot is the query point, the rest stays.
    HevKrRefPtr<HevKrTopBody> empty = HevKrMakeRef<HevKrTopBody>();
    const HevKrTopBody* const objects[] = {nullptr, empty.Get()};
    for (const HevKrTopBody* object : objects) {
        Krx3DVector t(7, 7, 7);
        double k = 5.0, dk = 6.0, tau = 7.0;
        EXPECT_FALSE(EvaluateCurveFrameAtFoot({4, 7, -1}, object, foot, t, normal, k, dk, tau));
        EXPECT_EQ(foot.DistanceTo({4, 7, -1}), 0.0);
        EXPECT_EQ(t[0], 7.0);
        EXPECT_EQ(k, 5.0);
        EXPECT_EQ(dk, 6.0);
        EXPECT_EQ(tau, 7.0);
    }
}

TEST_F(AdapterRoutines, CurveFrameOnAHelixHasItsClosedForm) {
    // Radius r, pitch 2 pi c over one turn, fitted by an order-8 family
    // through dense samples.
    const double r = 1.5;
    const double c = 0.8;
    HevKrRefPtr<KrxNurbsMonoForm> fitted = KrxTestCurves::FittedHelix(r, c);
    ASSERT_TRUE(fitted);
    HevKrRefPtr<HevKrTopBody> helix = UtilityTest::WireBody({HevKrRefPtr<KrxCurve>(fitted.Get())});
    ASSERT_TRUE(helix);

    const double curvatureExpected = r / (r * r + c * c);
    const double torsionExpected = c / (r * r + c * c);
    const double speed = std::sqrt(r * r + c * c);
    for (double t : {0.7, 2.0, 3.4, 5.1}) {
        // Halfway to the axis at the same height: the nearest helix point is
        // the one at t (|p - h(s)|^2 = r^2/4 + r^2 - r^2 cos(s - t) + c^2 (s - t)^2).
        const Krx3DPoint query(0.5 * r * std::cos(t), 0.5 * r * std::sin(t), c * t);
        Krx3DPoint foot;
        Krx3DVector tangent, normal;
        double curvature = 0.0, slope = 1.0, torsion = 0.0;
        ASSERT_TRUE(EvaluateCurveFrameAtFoot(query, helix.Get(), foot, tangent, normal, curvature, slope, torsion));
        EXPECT_LT(foot.DistanceTo({r * std::cos(t), r * std::sin(t), c * t}), 1e-7) << t;
        const Krx3DVector unitTangent(-r * std::sin(t) / speed, r * std::cos(t) / speed, c / speed);
        EXPECT_LT((tangent - unitTangent).Length(), 1e-6) << t;
        EXPECT_LT((normal - Krx3DVector(-std::cos(t), -std::sin(t), 0.0)).Length(), 1e-5) << t;
        EXPECT_NEAR(curvature, curvatureExpected, 1e-5 * curvatureExpected) << t;
        EXPECT_NEAR(torsion, torsionExpected, 1e-4 * torsionExpected) << t;
        EXPECT_NEAR(slope, 0.0, 1e-3) << t;
    }
}

}  // namespace
