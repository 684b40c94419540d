// Where the projection lines of points meet an edge: the feet found on a
// rough 3-D edge against OpenCASCADE's closest approach of each line and the
// edge, the line's length, the points whose lines miss, the guess after a
// rejected point, and the edges and modes that give no foot at all.
#include "operators/profile/HevKrProjectionTopOperator210.h"

#include <gtest/gtest.h>

#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>

#include <cmath>
#include <random>
#include <vector>

#include "framework/HevKrConfig.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopEdge.h"

namespace projection_edge_sampling_test {

constexpr double kSentinel = 123.0;

class ProjectionEdgeSampling : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        op = HevKrMakeRef<HevKrProjectionTopOperator210>();
        // Along -Z; the direction is handed over unnormalised on purpose.
        op->SetProjectionMode(false, false, Krx3DDirection(0.0, 0.0, -2.0), false, 0, 6, false);
        edge = MakeEdge();
        ASSERT_TRUE(edge);
        HevKrRefPtr<KrxCurve> kernel;
        edge->GetKernelCurve(kernel, true, false, 0, 0.001);
        curve = kernel;
        ASSERT_TRUE(curve);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    // One edge over a rough cubic of 6 spans running along X, wandering in Y
    // and Z.
    static HevKrRefPtr<HevKrTopEdge> MakeEdge() {
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> wander(-1.5, 1.5);
        std::vector<double> knots = {0, 0.1, 0.35, 0.4, 0.6, 0.85, 1};
        std::vector<int> mults = {4, 1, 1, 1, 1, 1, 4};
        KrxKnotVector K(4, 7, knots.data(), mults.data());
        std::vector<double> values;
        for (int i = 0; i < K.GetNumberOfControlPoints(); ++i) {
            values.push_back(10.0 * i / (K.GetNumberOfControlPoints() - 1));
            values.push_back(wander(rng));
            values.push_back(0.5 * wander(rng));
        }
        HevKrRefPtr<KrxCurve> c(HevKrMakeRef<KrxNurbsMonoForm>(values, K, 3, 1, false));
        HevKrRefPtr<HevKrTopBody> body = UtilityTest::WireBody({c});
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        if (body) body->GetEdges(edges);
        return edges.size() == 1 ? edges[0] : HevKrRefPtr<HevKrTopEdge>();
    }

    Krx3DPoint On(double u) const {
        Krx3DPoint p;
        curve->Evaluate(u, p.GetData());
        return p;
    }

    // OpenCASCADE's closest approach of the vertical line through p and the
    // edge: the edge parameter and the distance.
    double PeerFoot(const Krx3DPoint& p, double& distance) const {
        Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(*curve);
        Handle(Geom_Line) line = new Geom_Line(gp_Pnt(p[0], p[1], p[2]), gp_Dir(0, 0, 1));
        GeomAPI_ExtremaCurveCurve extrema(line, twin, -50.0, 50.0, twin->FirstParameter(), twin->LastParameter());
        if (extrema.NbExtrema() == 0) return std::nan("");
        double w1 = 0.0, w2 = 0.0;
        extrema.LowerDistanceParameters(w1, w2);
        distance = extrema.LowerDistance();
        return w2;
    }

    HevKrRefPtr<HevKrProjectionTopOperator210> op;
    HevKrRefPtr<HevKrTopEdge> edge;
    HevKrRefPtr<KrxNurbsMonoForm> curve;
};

// Points above the edge at several heights, most beside it by a few
// thousandths (so the lines pass the edge skew): every foot is OpenCASCADE's
// closest approach.
TEST_F(ProjectionEdgeSampling, FeetAreTheClosestApproachOfEachLineAndTheEdge) {
    double s = 0.0, e = 0.0;
    curve->GetDomain(s, e);
    std::vector<Krx3DPoint> points;
    std::vector<double> parameters;
    for (int j = 0; j < 25; ++j) {
        const double u = s + (e - s) * (0.02 + 0.96 * j / 24.0);
        const double side = 0.004 * std::sin(1.7 * j);
        points.push_back(On(u) + Krx3DVector(side, -side, 2.0 + 0.25 * j));
        parameters.push_back(0.1 * j);
    }
    std::vector<double> feet(points.size(), kSentinel);
    EXPECT_EQ(op->ProjectPointsOntoEdge(parameters, points, edge.Get(), nullptr, feet, 10.0), 25);
    for (std::size_t j = 0; j < points.size(); ++j) {
        double distance = 0.0;
        const double peer = PeerFoot(points[j], distance);
        EXPECT_LT(distance, 0.01);
        EXPECT_NEAR(feet[j], peer, 1e-6) << "point " << j;
    }
    // No point was rejected: the cache still holds the first guess's samples.
    EXPECT_EQ(op->GetSampleCacheDensity(), 3);
}

TEST_F(ProjectionEdgeSampling, LineRunsAlongTheDirectionWithThePointInItsMiddle) {
    const Krx3DPoint P(1.0, -2.0, 3.0);
    struct LineCase {
        double h;
        double length;
    };
    for (const LineCase c : {LineCase{0.3, 2.2}, LineCase{0.0, 2.2}, LineCase{-4.0, 2.2}, LineCase{1.0, 2.2},
                             LineCase{3.0, 6.6}}) {
        Krx3DLine line;
        ASSERT_TRUE(op->MakeProjectionLine(0.0, P, c.h, nullptr, line));
        EXPECT_NEAR(line.GetLength(), c.length, 1e-12) << "h " << c.h;
        Krx3DPoint start, middle;
        line.GetPoint(start);
        line.PointAt(0.5, middle);
        EXPECT_NEAR((middle - P).Length(), 0.0, 1e-12);
        // It starts above the point and runs along the projection direction.
        EXPECT_NEAR(start[2] - P[2], 0.5 * c.length, 1e-12);
    }
}

// Lines beside the edge by far more than a tenth of the projection distance,
// or past its end: their entries are kept and they do not count.
TEST_F(ProjectionEdgeSampling, PointsWhoseLinesMissKeepTheirValuesAndDoNotCount) {
    double s = 0.0, e = 0.0;
    curve->GetDomain(s, e);
    // On the edge's tangent line 0.8 past its end: the curve's continuation
    // would pass right under it.
    double P[3], D[3];
    curve->Evaluate(e, P, D);
    const Krx3DVector T = Krx3DVector(D[0], D[1], D[2]) * (0.8 / std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]));
    const Krx3DPoint end = Krx3DPoint(P[0], P[1], P[2]) + T;
    const std::vector<Krx3DPoint> points = {
        On(s + 0.3 * (e - s)) + Krx3DVector(0, 0, 2),    // hits
        On(s + 0.4 * (e - s)) + Krx3DVector(0, 1.5, 2),  // beside by 1.5 at height 2
        end + Krx3DVector(0, 0, 1),                      // past the end
        On(s + 0.7 * (e - s)) + Krx3DVector(0, 0, 4),    // hits
    };
    std::vector<double> feet(points.size(), kSentinel);
    EXPECT_EQ(op->ProjectPointsOntoEdge({0, 1, 2, 3}, points, edge.Get(), nullptr, feet, 10.0), 2);
    EXPECT_EQ(feet[1], kSentinel);
    EXPECT_EQ(feet[2], kSentinel);
    double distance = 0.0;
    EXPECT_NEAR(feet[0], PeerFoot(points[0], distance), 1e-6);
    EXPECT_NEAR(feet[3], PeerFoot(points[3], distance), 1e-6);
    // A shorter output list is lengthened; the entries of misses stay 0.
    std::vector<double> shorter;
    EXPECT_EQ(op->ProjectPointsOntoEdge({0, 1, 2, 3}, points, edge.Get(), nullptr, shorter, 10.0), 2);
    ASSERT_EQ(shorter.size(), points.size());
    EXPECT_EQ(shorter[1], 0.0);
    EXPECT_NEAR(shorter[3], feet[3], 1e-12);
}

// After a rejected point the next one starts from the 5-per-span samples of
// the rejected point's line: the cache then holds those samples, and the
// next point still finds its foot.
TEST_F(ProjectionEdgeSampling, AfterARejectedPointTheNextStartsFromTheDensityFiveGuess) {
    double s = 0.0, e = 0.0;
    curve->GetDomain(s, e);
    const double rejectedAt = s + 0.8 * (e - s);
    const std::vector<Krx3DPoint> points = {
        On(s + 0.1 * (e - s)) + Krx3DVector(0, 0, 2),
        On(rejectedAt) + Krx3DVector(0, 2.0, 1),  // misses
        On(s + 0.85 * (e - s)) + Krx3DVector(0, 0, 3),
    };
    std::vector<double> feet(points.size(), kSentinel);
    EXPECT_EQ(op->ProjectPointsOntoEdge({0, 1, 2}, points, edge.Get(), nullptr, feet, 10.0), 2);
    EXPECT_EQ(feet[1], kSentinel);
    double distance = 0.0;
    EXPECT_NEAR(feet[2], PeerFoot(points[2], distance), 1e-6);
    EXPECT_EQ(op->GetSampleCacheDensity(), 5);
    std::vector<double> dense;
    curve->GetKnotVector()->GetSampleParameters(dense, 5, true, 0, 30);
    EXPECT_EQ(op->GetSampleCache().size(), dense.size());
    // The guess itself: the density-5 sample nearest to the rejected line,
    // checked by brute force over those samples.
    Krx3DLine rejected;
    ASSERT_TRUE(op->MakeProjectionLine(1.0, points[1], 10.0, nullptr, rejected));
    double best = 1e30, bestParameter = 0.0;
    for (double t : dense) {
        const double d = rejected.DistanceTo(On(t));
        if (d < best) {
            best = d;
            bestParameter = t;
        }
    }
    double fraction = -1.0;
    EXPECT_NEAR(op->NearestSampleToLine(rejected, *curve, fraction, 5, false), (bestParameter - s) / (e - s), 1e-12);
    double expected = 0.0;
    rejected.GetParameter(On(bestParameter), expected);
    EXPECT_NEAR(fraction, expected, 1e-12);
}

// No kernel curve, no edge, or the normal flag (no direction to project
// along): no foot, entries kept.
TEST_F(ProjectionEdgeSampling, NoCurveNoEdgeOrNormalProjectionGiveNoFoot) {
    double s = 0.0, e = 0.0;
    curve->GetDomain(s, e);
    const std::vector<Krx3DPoint> points = {On(0.5 * (s + e)) + Krx3DVector(0, 0, 2)};
    std::vector<double> feet = {kSentinel};
    auto bare = HevKrMakeRef<HevKrTopEdge>();
    EXPECT_EQ(op->ProjectPointsOntoEdge({0.0}, points, bare.Get(), nullptr, feet, 10.0), 0);
    EXPECT_EQ(op->ProjectPointsOntoEdge({0.0}, points, nullptr, nullptr, feet, 10.0), 0);
    EXPECT_EQ(feet[0], kSentinel);

    op->SetProjectionMode(true, false, Krx3DDirection(0.0, 0.0, -1.0), false, 0, 6, false);
    Krx3DLine line;
    EXPECT_FALSE(op->MakeProjectionLine(0.0, points[0], 10.0, nullptr, line));
    EXPECT_EQ(op->ProjectPointsOntoEdge({0.0}, points, edge.Get(), nullptr, feet, 10.0), 0);
    EXPECT_EQ(feet[0], kSentinel);
}

}  // namespace projection_edge_sampling_test
