// The curve projection operator's run: along a direction through the shell,
// face by face through the tracing, and the finishing of the traced pieces
// (joint codes, merges of short pieces, tangent deviation).
#include "operators/profile/HevKrProjectionTopOperator210.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/tests/TracingTestSupport.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopEdge.h"

namespace {

constexpr double kPi = 3.141592653589793;

HevKrRefPtr<HevKrProjectionTopOperator> MakeOperator() {
    HevKrRefPtr<HevKrProjectionTopOperator> op;
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    CreateProjectionTopOperator(op, config.Get());
    return op;
}

// A flat square face on z = 0 over [-50, 50]^2.
HevKrRefPtr<HevKrTopBody> ProjectionTopOperator210FlatSupport() {
    return UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(-50, -50, 0), Krx3DPoint(50, -50, 0),
                                                          Krx3DPoint(-50, 50, 0), Krx3DPoint(50, 50, 0)));
}

// Two segments of the given lengths at z = 1, the second turned by `degrees`
// in the xy plane.
HevKrRefPtr<HevKrTopBody> Bend(double first, double second, double degrees) {
    const double a = degrees * kPi / 180.0;
    const Krx3DPoint p0(-first, 0, 1), p1(0, 0, 1), p2(second * std::cos(a), second * std::sin(a), 1);
    return UtilityTest::PolylineBody({p0, p1, p2});
}

std::vector<Krx3DPoint> EdgeSamples(const HevKrTopObject* body, int n) {
    std::vector<Krx3DPoint> out;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    static_cast<const HevKrTopBody*>(body)->GetEdges(edges);
    for (const auto& e : edges) {
        double a = 0, b = 0;
        e->GetDomain(a, b);
        for (int i = 0; i <= n; ++i) {
            Krx3DPoint p;
            e->Evaluate(a + (b - a) * i / n, p);
            out.push_back(p);
        }
    }
    return out;
}

double ProjectionTopOperator210BrepDistance(const ON_Brep& brep, const Krx3DPoint& p) {
    ON_3dPoint foot;
    ON_COMPONENT_INDEX ci;
    double s = 0, t = 0;
    if (!RhinoBrepClosestPoint(brep, ON_3dPoint(p[0], p[1], p[2]), &ci, &s, &t, &foot, 0.0)) return 1e30;
    return foot.DistanceTo(ON_3dPoint(p[0], p[1], p[2]));
}

struct Outcome {
    HevKrRefPtr<HevKrTopObject> result;
    int segments = 0;
    double deviation = 0, surface = 0, tangent = 0;
    std::size_t infos = 0;
    std::vector<int> codes;
};

Outcome Trace(HevKrTopObject* curves, HevKrTopObject* support, HevKrJournal* journal, double segmentTolerance = 0.5) {
    HevKrRefPtr<HevKrProjectionTopOperator> op = MakeOperator();
    op->SetInput(curves, support, journal);
    op->SetProjectionMode(true, true, Krx3DDirection(0, 0, -1), false, 0, 6, true);
    op->SetTolerances(0.005, 0.001, segmentTolerance, 0.00872664626, 0.0001, 0.0, true, true, false);
    Outcome o;
    op->Run(o.result);
    o.segments = op->resultSegments;
    o.deviation = op->deviation;
    o.surface = op->surfaceDeviation;
    o.tangent = op->tangentDeviation;
    auto* rev = static_cast<HevKrProjectionTopOperator210*>(op.Get());
    o.infos = rev->GetEdgeInfos().size();
    o.codes = rev->GetJointCodes();
    return o;
}

}  // namespace

TEST(ProjectionTopOperator210, AlongADirectionJoinsTheShellsResultsAndMeasuresNothing) {
    OrvaneTestBreps::Twins twins = TracingTest::TwoByTwo();
    HevKrRefPtr<HevKrTopBody> support = UtilityTest::BrepBody(*twins.brep);
    HevKrRefPtr<HevKrTopBody> curves = UtilityTest::PolylineBody({Krx3DPoint(2, 3, 20), Krx3DPoint(17, 16, 20)});
    HevKrRefPtr<HevKrProjectionTopOperator> op = MakeOperator();
    op->SetInput(curves.Get(), support.Get(), nullptr);
    op->SetProjectionMode(false, false, Krx3DDirection(0, 0, -1), false, 0, 6, false);
    HevKrRefPtr<HevKrTopObject> result;
    ASSERT_TRUE(op->Run(result));
    ASSERT_TRUE(result);
    const std::vector<Krx3DPoint> samples = EdgeSamples(result.Get(), 20);
    ASSERT_FALSE(samples.empty());
    double largest = 0.0;
    for (const Krx3DPoint& p : samples) {
        largest = std::max(largest, ProjectionTopOperator210BrepDistance(*twins.brep, p));
        // Straight above: the input line (x - 2) / 15 = (y - 3) / 13.
        EXPECT_NEAR((p[0] - 2.0) / 15.0, (p[1] - 3.0) / 13.0, 0.01);
    }
    EXPECT_LT(largest, 0.01);
    EXPECT_EQ(op->resultSegments, 0);
    // The figures are measured on the result: never below the distance
    // sampled here, within the tolerance.
    EXPECT_GE(op->surfaceDeviation, largest - 1e-9);
    EXPECT_LT(op->surfaceDeviation, 0.01);
    EXPECT_LT(op->deviation, 0.01);
    EXPECT_EQ(op->tangentDeviation, 0.0);
}

TEST(ProjectionTopOperator210, TracingAChainGivesOneBodyWithThePiecesOfEveryEdge) {
    OrvaneTestBreps::Twins twins = TracingTest::TwoByTwo();
    HevKrRefPtr<HevKrTopBody> support = UtilityTest::BrepBody(*twins.brep);
    // Two edges meeting at a corner, the first crossing from face (0,0) to
    // (1,0), the second from (1,0) to (1,1); lifted 0.5 above the surface.
    const auto above = [](double x, double y) { return Krx3DPoint(x, y, TracingTest::Height(x, y) + 0.5); };
    HevKrRefPtr<HevKrTopBody> curves = UtilityTest::PolylineBody({above(4, 4), above(15, 5), above(16, 16)});
    const Outcome with = Trace(curves.Get(), support.Get(), HevKrMakeRef<HevKrJournal>().Get());
    ASSERT_TRUE(with.result);
    double largest = 0.0;
    for (const Krx3DPoint& p : EdgeSamples(with.result.Get(), 20))
        largest = std::max(largest, ProjectionTopOperator210BrepDistance(*twins.brep, p));
    EXPECT_LT(largest, 0.005 + 1e-6);
    // Four pieces: two faces for each edge; the corner between the edges
    // (about 80 degrees) and the face crossings (smooth) give the codes.
    EXPECT_EQ(with.infos, 4u);
    ASSERT_EQ(with.codes.size(), 3u);
    EXPECT_NE(with.codes[0], 0);
    EXPECT_EQ(with.codes[1], 0);
    EXPECT_NE(with.codes[2], 0);
    EXPECT_GE(with.segments, 4);
    EXPECT_GT(with.deviation, 0.0);
    EXPECT_LT(with.deviation, 0.005 + 1e-6);
    EXPECT_GE(with.surface, largest - 1e-9);
    EXPECT_LT(with.surface, 0.005 + 1e-6);
    // Without a journal the run is the same.
    const Outcome without = Trace(curves.Get(), support.Get(), nullptr);
    EXPECT_EQ(without.infos, with.infos);
    EXPECT_EQ(without.segments, with.segments);
    EXPECT_DOUBLE_EQ(without.deviation, with.deviation);
}

TEST(ProjectionTopOperator210, JointsSmoothAndCornered) {
    HevKrRefPtr<HevKrTopBody> support = ProjectionTopOperator210FlatSupport();
    struct Case {
        const char* name;
        double second;
        double degrees;
        std::size_t infos;
        int code;
        double tangent;
        int segmentDrop;
    };
    const Case cases[] = {
        // Both long: no merge; the smooth joint measures its angle.
        {"smooth joint of 0.3 degrees", 5.0, 0.3, 2, 1, 0.3 * kPi / 180.0, 0},
        // A corner is neither measured nor merged across, however short.
        {"corner of 10 degrees", 5.0, 10.0, 2, 0, 0.0, 0},
        {"short piece behind a corner", 0.3, 10.0, 2, 0, 0.0, 0},
        // A short piece behind a smooth joint is merged into its neighbour.
        {"short piece behind a smooth joint", 0.3, 0.3, 2, 1, -1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrTopBody> curves = Bend(5.0, c.second, c.degrees);
        const Outcome o = Trace(curves.Get(), support.Get(), nullptr);
        ASSERT_TRUE(o.result);
        EXPECT_EQ(o.infos, c.infos);
        if (c.segmentDrop == 0) {
            ASSERT_EQ(o.codes.size(), 1u);
            // Straight pieces: equal curvatures up to rounding, so a smooth
            // joint may read either smooth code.
            if (c.code == 0)
                EXPECT_EQ(o.codes[0], 0);
            else
                EXPECT_NE(o.codes[0], 0);
            EXPECT_NEAR(o.tangent, c.tangent, 1e-4);
        } else {
            // Merged: the joint code went with the merged piece.
            EXPECT_TRUE(o.codes.empty());
        }
        // The result runs from under the first end to under the last.
        Krx3DPoint s0, s1;
        static_cast<HevKrTopBody*>(o.result.Get())->GetEndPoints(s0, s1);
        const double a = c.degrees * kPi / 180.0;
        const Krx3DPoint e0(-5.0, 0, 0), e1(c.second * std::cos(a), c.second * std::sin(a), 0);
        EXPECT_LT(std::min(s0.DistanceTo(e0) + s1.DistanceTo(e1), s0.DistanceTo(e1) + s1.DistanceTo(e0)), 0.01);
        // Every result point lies on the plane under the input.
        for (const Krx3DPoint& p : EdgeSamples(o.result.Get(), 10)) EXPECT_LT(std::fabs(p[2]), 0.005);
    }
}

TEST(ProjectionTopOperator210, CurvesOntoCurvesAndMissingInputsGiveNothing) {
    HevKrRefPtr<HevKrTopBody> a = UtilityTest::PolylineBody({Krx3DPoint(0, 0, 1), Krx3DPoint(5, 0, 1)});
    HevKrRefPtr<HevKrTopBody> b = UtilityTest::PolylineBody({Krx3DPoint(2, -3, 0), Krx3DPoint(2, 3, 0)});
    const Outcome curveOnCurve = Trace(a.Get(), b.Get(), nullptr);
    EXPECT_FALSE(curveOnCurve.result);
    EXPECT_EQ(curveOnCurve.segments, 0);
    EXPECT_EQ(curveOnCurve.deviation, 0.0);
    const Outcome noInput = Trace(nullptr, ProjectionTopOperator210FlatSupport().Get(), nullptr);
    EXPECT_FALSE(noInput.result);
    const Outcome noSupport = Trace(a.Get(), nullptr, nullptr);
    EXPECT_FALSE(noSupport.result);
    // An edge whose shadow misses the support contributes nothing; the
    // other is still projected.
    HevKrRefPtr<HevKrTopBody> support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(
        Krx3DPoint(-1, -1, 0), Krx3DPoint(6, -1, 0), Krx3DPoint(-1, 1, 0), Krx3DPoint(6, 1, 0)));
    HevKrRefPtr<HevKrTopBody> partly =
        UtilityTest::PolylineBody({Krx3DPoint(0, 0, 1), Krx3DPoint(5, 0, 1), Krx3DPoint(5, 40, 1)});
    const Outcome o = Trace(partly.Get(), support.Get(), nullptr);
    ASSERT_TRUE(o.result);
    for (const Krx3DPoint& p : EdgeSamples(o.result.Get(), 10)) {
        EXPECT_LT(std::fabs(p[2]), 1e-6);
        EXPECT_LE(p[1], 1.0 + 1e-6);
    }
}

TEST(ProjectionTopOperator210, ExtrapolationReachesTheFaceBoundary) {
    // The face [-1, 6] x [-1, 1] on z = 0; the curve's shadow stops short of
    // both ends in x.
    HevKrRefPtr<HevKrTopBody> support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(
        Krx3DPoint(-1, -1, 0), Krx3DPoint(6, -1, 0), Krx3DPoint(-1, 1, 0), Krx3DPoint(6, 1, 0)));
    struct Case {
        const char* name;
        Krx3DPoint a, b;
    };
    const Case cases[] = {
        {"short of both ends", Krx3DPoint(0.5, 0.2, 1), Krx3DPoint(4, 0.4, 1)},
        {"start already on the boundary", Krx3DPoint(-1, 0.2, 1), Krx3DPoint(4, 0.4, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrTopBody> curves = UtilityTest::PolylineBody({c.a, c.b});
        HevKrRefPtr<HevKrProjectionTopOperator> op = MakeOperator();
        op->SetInput(curves.Get(), support.Get(), nullptr);
        op->SetProjectionMode(true, true, Krx3DDirection(0, 0, -1), false, 0, 6, true);
        op->SetExtrapolation(true, 0.1);
        HevKrRefPtr<HevKrTopObject> result;
        ASSERT_TRUE(op->Run(result));
        Krx3DPoint s0, s1;
        static_cast<HevKrTopBody*>(result.Get())->GetEndPoints(s0, s1);
        if (s0[0] > s1[0]) std::swap(s0, s1);
        // The line through the shadow, continued to x = -1 and x = 6.
        const double slope = (c.b[1] - c.a[1]) / (c.b[0] - c.a[0]);
        EXPECT_NEAR(s0[0], -1.0, 1e-3);
        EXPECT_NEAR(s0[1], c.a[1] + slope * (-1.0 - c.a[0]), 1e-3);
        EXPECT_NEAR(s1[0], 6.0, 1e-3);
        EXPECT_NEAR(s1[1], c.a[1] + slope * (6.0 - c.a[0]), 1e-3);
        for (const Krx3DPoint& p : EdgeSamples(result.Get(), 20)) EXPECT_LT(std::fabs(p[2]), 1e-6);
        EXPECT_LT(op->surfaceDeviation, 1e-6);
        EXPECT_GE(op->resultSegments, 1);
    }
}
