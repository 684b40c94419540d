// Preparation and splitting of the flange curve, the projectable range, the
// support face and the relative parameter of a point, measured against
// closed forms and dense sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "operators/flange/tests/FlangeCurvesTestSupport.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactoryImpl.h"

// The file's tests and helpers in a scope of their own: the folder's test
// files are compiled in batches.
namespace FlangeCurvesPrepareTests {

using namespace FlangeCurvesTestSupport;

namespace {

constexpr double kFlangeCurvesPi = 3.14159265358979323846;

// Curvature at t from three close points (the circle through them).
double ThreePointCurvature(const KrxCurve& curve, double t, double h) {
    const Krx3DPoint a = PointOf(curve, t - h);
    const Krx3DPoint b = PointOf(curve, t);
    const Krx3DPoint c = PointOf(curve, t + h);
    const double ab = a.DistanceTo(b);
    const double bc = b.DistanceTo(c);
    const double ca = c.DistanceTo(a);
    const double area2 = (b - a).Cross(c - a).Length();
    return 2.0 * area2 / (ab * bc * ca);
}

TEST(FlangeCurvesSplit, JointAnglesAndCurvatureJumpsOfAChain) {
    // Two cubics, tangent at the joint (0, 0) along +x and bending the same
    // way, with curvatures 0.1 (end of the first) and 0.3 (start of the
    // second).
    auto first = Bezier({{-3.0, -0.5, 0.0}, {-2.0, -0.15, 0.0}, {-1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}});
    auto second = Bezier({{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {2.0, 0.45, 0.0}, {3.0, 1.0, 0.0}});
    ASSERT_NEAR(ThreePointCurvature(*first, 1.0 - 1e-4, 1e-4), 0.1, 1e-3);
    ASSERT_NEAR(ThreePointCurvature(*second, 1e-4, 1e-4), 0.3, 1e-3);
    // A third piece leaving at 30 degrees with curvature 0.
    auto third =
        Bezier({{3.0, 1.0, 0.0},
                {3.0 + 2.0 * std::cos(kFlangeCurvesPi / 3.0), 1.0 + 2.0 * std::sin(kFlangeCurvesPi / 3.0), 0.0}});
    // The joint of second and third: the second's end tangent is (1, 0.55)
    // (its last leg), the third's direction 60 degrees from +x.
    const double expectedAngle =
        Krx3DVector(1.0, 0.55, 0.0)
            .AngleTo(Krx3DVector(std::cos(kFlangeCurvesPi / 3.0), std::sin(kFlangeCurvesPi / 3.0), 0.0));

    ClosedFormFlange op;
    HevKrRefPtr<HevKrTopObject> chain(ChainBody({first, second, third}));
    ASSERT_TRUE(chain);
    HevKrRefPtr<KrxWire> wire;
    HevKrTopFlangeOperator::CurveList pieces;
    int closed = -1;
    std::vector<double> angles;
    std::vector<double> jumps;
    op.SplitFlangeCurve(chain, wire, pieces, closed, angles, jumps);
    ASSERT_TRUE(wire);
    EXPECT_EQ(closed, 0);
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_EQ(angles.size(), 2u);
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_NEAR(angles[0], 0.0, 1e-9);
    EXPECT_NEAR(jumps[0], 0.5, 1e-6);
    EXPECT_NEAR(angles[1], expectedAngle, 1e-9);
    // Curvature 0 on the line: the jump is the whole relative difference.
    EXPECT_NEAR(jumps[1], 1.0, 1e-9);
    EXPECT_NEAR(op.baseTangentDeviation, expectedAngle, 1e-9);
}

TEST(FlangeCurvesSplit, AClosedChainMeasuresTheJointBackToItsStart) {
    const std::vector<Krx3DPoint> corners = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> sides;
    for (int i = 0; i < 4; ++i) sides.push_back(Bezier({corners[i], corners[(i + 1) % 4]}));
    ClosedFormFlange op;
    HevKrRefPtr<HevKrTopObject> square(ChainBody(sides));
    HevKrRefPtr<KrxWire> wire;
    HevKrTopFlangeOperator::CurveList pieces;
    int closed = -1;
    std::vector<double> angles;
    std::vector<double> jumps;
    op.SplitFlangeCurve(square, wire, pieces, closed, angles, jumps);
    ASSERT_TRUE(wire);
    ASSERT_TRUE(wire->IsClosed());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(pieces.size(), 4u);
    ASSERT_EQ(angles.size(), 4u);
    for (double a : angles) EXPECT_NEAR(a, kFlangeCurvesPi / 2.0, 1e-9);
}

TEST(FlangeCurvesSplit, NothingWithoutACurve) {
    ClosedFormFlange op;
    HevKrRefPtr<KrxWire> wire;
    HevKrTopFlangeOperator::CurveList pieces;
    int closed = 7;
    std::vector<double> angles{1.0};
    std::vector<double> jumps{1.0};
    op.SplitFlangeCurve(nullptr, wire, pieces, closed, angles, jumps);
    EXPECT_FALSE(wire);
    EXPECT_TRUE(pieces.empty());
    // A face body has no edge curve of its own to split into pieces.
    HevKrRefPtr<HevKrTopObject> face(FaceBody(Plane({0, 0, 0}, {10, 0, 0}, {0, 10, 0})));
    op.SplitFlangeCurve(face, wire, pieces, closed, angles, jumps);
    for (const auto& piece : pieces) EXPECT_TRUE(piece);
}

TEST(FlangeCurvesPrepare, LawPositionsCutTheCurveToTheirRange) {
    struct Case {
        double first;
        double last;
    };
    for (const Case c : {Case{0.2, 0.8}, Case{0.0, 0.5}, Case{0.3, 1.0}, Case{0.0, 1.0}}) {
        // A straight curve of length 20 along x: relative positions are
        // distances over 20.
        auto line = Bezier({{0, 0, 0}, {20, 0, 0}});
        ClosedFormFlange op;
        op.flangeCurve = HevKrRefPtr<HevKrTopObject>(CurveBody(line));
        op.lawPositions = {c.first, 0.5 * (c.first + c.last), c.last};
        HevKrRefPtr<HevKrTopObject> prepared;
        op.PrepareFlangeCurve(prepared);
        HevKrRefPtr<HevKrTopBody> body(prepared);
        ASSERT_TRUE(body);
        HevKrRefPtr<KrxWire> wire;
        body->GetOrientedEdgeWire(wire);
        ASSERT_TRUE(wire);
        Krx3DPoint start = wire->GetStartPointAndTangent(nullptr);
        Krx3DPoint end = wire->GetEndPointAndTangent(nullptr);
        EXPECT_NEAR(start.DistanceTo(Krx3DPoint(20.0 * c.first, 0, 0)), 0.0, 1e-6) << c.first;
        EXPECT_NEAR(end.DistanceTo(Krx3DPoint(20.0 * c.last, 0, 0)), 0.0, 1e-6) << c.last;
    }
}

TEST(FlangeCurvesPrepare, WithoutAFlangeCurveTheResultIsEmpty) {
    ClosedFormFlange op;
    HevKrRefPtr<HevKrTopObject> prepared(CurveBody(Bezier({{0, 0, 0}, {1, 0, 0}})));
    op.PrepareFlangeCurve(prepared);
    EXPECT_FALSE(prepared);
}

TEST(FlangeCurvesRange, ACurveOnTheSupportProjectsWhole) {
    ClosedFormFlange op;
    op.support = HevKrRefPtr<HevKrTopObject>(FaceBody(Plane({0, -5, 0}, {10, 0, 0}, {0, 10, 0})));
    op.flangeCurve =
        HevKrRefPtr<HevKrTopObject>(ChainBody({Bezier({{1, 0, 0}, {4, 1, 0}}), Bezier({{4, 1, 0}, {9, 0, 0}})}));
    double first = -1.0;
    double last = -1.0;
    op.GetProjectableRange(first, last);
    EXPECT_DOUBLE_EQ(first, 0.0);
    EXPECT_DOUBLE_EQ(last, 1.0);
}

TEST(FlangeCurvesRange, WithoutSupportOrOffItTheRangeIsWhole) {
    ClosedFormFlange op;
    op.flangeCurve = HevKrRefPtr<HevKrTopObject>(CurveBody(Bezier({{1, 0, 5}, {9, 0, 5}})));
    double first = -1.0;
    double last = -1.0;
    op.GetProjectableRange(first, last);
    EXPECT_DOUBLE_EQ(first, 0.0);
    EXPECT_DOUBLE_EQ(last, 1.0);
    // A curve that never touches the support changes nothing either.
    op.support = HevKrRefPtr<HevKrTopObject>(FaceBody(Plane({0, -5, 0}, {10, 0, 0}, {0, 10, 0})));
    op.GetProjectableRange(first, last);
    EXPECT_DOUBLE_EQ(first, 0.0);
    EXPECT_DOUBLE_EQ(last, 1.0);
}

TEST(FlangeCurvesRange, ARangeOpenedInsideAPieceEndsOnTheLastPieceOnTheSupport) {
    // The first piece comes down from above, outside the support, onto it
    // at x = 2; the second lies on it to its end. No piece closes the range,
    // so it must end at the end of the curve, the end of the last piece on
    // the support.
    ClosedFormFlange op;
    op.support = HevKrRefPtr<HevKrTopObject>(FaceBody(Plane({0, -5, 0}, {10, 0, 0}, {0, 10, 0})));
    auto down = Bezier({{-5, 0, 2}, {2, 0, 0}});
    auto along = Bezier({{2, 0, 0}, {10, 0, 0}});
    op.flangeCurve = HevKrRefPtr<HevKrTopObject>(ChainBody({down, along}));
    double first = -1.0;
    double last = -1.0;
    op.GetProjectableRange(first, last);
    EXPECT_NEAR(last, 1.0, 1e-6);
    // The range starts above the support's edge x = 0 on the first piece.
    const double downLength = std::sqrt(49.0 + 4.0);
    const double total = downLength + 8.0;
    const double atEdge = downLength * 5.0 / 7.0;
    EXPECT_NEAR(first, atEdge / total, 0.02);
    EXPECT_LT(first, last);
}

TEST(FlangeCurvesRange, ARangeOpenedInsideAPieceEndsWhereTheCurveLeavesTheSupport) {
    // As before, with a third piece rising from the support's far edge away
    // from it: it does not project onto the support, so the range ends at
    // the end of the second piece. (A point straight above the support
    // counts as on it.)
    ClosedFormFlange op;
    op.support = HevKrRefPtr<HevKrTopObject>(FaceBody(Plane({0, -5, 0}, {10, 0, 0}, {0, 10, 0})));
    auto down = Bezier({{-5, 0, 2}, {2, 0, 0}});
    auto along = Bezier({{2, 0, 0}, {10, 0, 0}});
    auto up = Bezier({{10, 0, 0}, {13, 0, 4}});
    op.flangeCurve = HevKrRefPtr<HevKrTopObject>(ChainBody({down, along, up}));
    double first = -1.0;
    double last = -1.0;
    op.GetProjectableRange(first, last);
    const double downLength = std::sqrt(49.0 + 4.0);
    const double total = downLength + 8.0 + 5.0;
    EXPECT_NEAR(last, (downLength + 8.0) / total, 1e-6);
    EXPECT_NEAR(first, downLength * 5.0 / 7.0 / total, 0.02);
}

TEST(FlangeCurvesSupport, TheNearestFaceAndItsDistanceFromTheCurvesMiddle) {
    ClosedFormFlange op;
    auto curve = Bezier({{2, 1, 3}, {6, 1, 5}});
    HevKrTopFlangeOperator::FaceHolder face;
    EXPECT_DOUBLE_EQ(op.FindSupportFace(curve.Get(), face), 0.0);
    EXPECT_FALSE(face);
    op.support = HevKrRefPtr<HevKrTopObject>(FaceBody(Plane({0, -5, 0}, {10, 0, 0}, {0, 10, 0})));
    EXPECT_NEAR(op.FindSupportFace(curve.Get(), face), 4.0, 1e-9);
    EXPECT_TRUE(face);
    // A support without faces answers -1.
    op.support = HevKrRefPtr<HevKrTopObject>(CurveBody(Bezier({{0, 0, 0}, {1, 0, 0}})));
    EXPECT_DOUBLE_EQ(op.FindSupportFace(curve.Get(), face), -1.0);
    EXPECT_FALSE(face);
}

TEST(FlangeCurvesSupport, RelativeParameterOfAPointOnTheFlangeCurve) {
    ClosedFormFlange op;
    op.flangeCurve = HevKrRefPtr<HevKrTopObject>(CurveBody(Bezier({{0, 0, 0}, {10, 0, 0}})));
    for (double x : {0.0, 0.3, 0.75, 1.0}) {
        double parameter = -1.0;
        op.GetParameterOfPoint(Krx3DPoint(10.0 * x, 2.0, 0.0), 0, parameter);
        EXPECT_NEAR(parameter, x, 1e-9) << x;
    }
}

TEST(FlangeCurvesResults, TheFourteenValuesInTheirOrder) {
    ClosedFormFlange op;
    op.fittingDeviation = 1;
    op.internalDeviation = 2;
    op.angleDeviation = 3;
    op.normalDeviation = 4;
    op.segmentCount = 5;
    op.faceCount = 6;
    op.controlPointCount = 7;
    op.baseNormalDeviation = 8;
    op.baseTangentDeviation = 9;
    op.targetDeviation = 10;
    op.polygonsNotOk = 11;
    op.junctionDeviation1 = 12;
    op.flangeAngleDeviation = 13;
    op.supportPointDeviation = 14;
    double d[10];
    int n[4];
    op.GetResultValues(d[0], d[1], d[2], d[3], n[0], n[1], n[2], d[4], d[5], d[6], n[3], d[7], d[8], d[9]);
    const double expected[10] = {1, 2, 3, 4, 8, 9, 10, 12, 13, 14};
    for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(d[i], expected[i]) << i;
    EXPECT_EQ(n[0], 5);
    EXPECT_EQ(n[1], 6);
    EXPECT_EQ(n[2], 7);
    EXPECT_EQ(n[3], 11);
}

}  // namespace

namespace {

// A closed periodic quadratic ring of radius about 2 about the z axis as a
// curve body.
HevKrRefPtr<HevKrTopBody> PeriodicRingCurve() {
    auto* c = new ON_NurbsCurve(3, false, 3, 6);
    for (int i = 0; i < 7; ++i) c->SetKnot(i, static_cast<double>(i));
    const ON_3dPoint ring[4] = {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}};
    for (int i = 0; i < 6; ++i) c->SetCV(i, ring[i % 4]);
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromHolder(factory->GetImpl(), impl, GeometryRef<ON_Curve>::Owning(c));
    return factory->WrapBody(impl.Get());
}

TEST(FlangeCurvesPrepare, APeriodicClosedCurveIsMadeNonPeriodicBeforeItIsSplit) {
    HevKrRefPtr<HevKrTopBody> ring = PeriodicRingCurve();
    ASSERT_TRUE(ring);
    ASSERT_TRUE(ring->IsPeriodic());
    ClosedFormFlange op;
    op.flangeCurve = HevKrRefPtr<HevKrTopObject>(ring);
    HevKrRefPtr<HevKrTopObject> prepared;
    op.PrepareFlangeCurve(prepared);
    HevKrRefPtr<HevKrTopBody> body(prepared);
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->IsPeriodic());
    // The input handle held by the caller is untouched.
    EXPECT_TRUE(ring->IsPeriodic());

    HevKrRefPtr<KrxWire> wire;
    HevKrTopFlangeOperator::CurveList pieces;
    int closed = -1;
    std::vector<double> angles;
    std::vector<double> jumps;
    op.SplitFlangeCurve(prepared, wire, pieces, closed, angles, jumps);
    ASSERT_TRUE(wire);
    EXPECT_EQ(closed, 1);
    ASSERT_GE(pieces.size(), 2u);
    // One joint per piece: the last end meets the first start again, all
    // of them tangent on the smooth ring.
    ASSERT_EQ(angles.size(), pieces.size());
    for (double a : angles) EXPECT_LT(a, 1e-3);
    // The pieces cover the ring: each lies on the periodic curve's circle of
    // points at distance between sqrt(2) and 2 from the axis.
    for (const auto& piece : pieces) {
        for (int i = 0; i <= 10; ++i) {
            const double t =
                piece->GetStartParameter() + (piece->GetEndParameter() - piece->GetStartParameter()) * i / 10;
            const Krx3DPoint p = PointOf(*piece, t);
            const double r = std::hypot(p[0], p[1]);
            EXPECT_GT(r, std::sqrt(2.0) - 1e-3);
            EXPECT_LT(r, 2.0 + 1e-3);
        }
    }
}

}  // namespace

namespace {

TEST(FlangeCurvesPrepare, BadLawRangesLeaveAPartOfTheCurveAndTheInputAlone) {
    const double nan = std::nan("");
    const std::vector<std::vector<double>> ranges = {{0.8, 0.2}, {nan, 1.0}, {0.0, nan}, {-0.5, 1.5}, {0.5, 0.5}};
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        auto line = Bezier({{0, 0, 0}, {20, 0, 0}});
        ClosedFormFlange op;
        HevKrRefPtr<HevKrTopObject> input(CurveBody(line));
        op.flangeCurve = input;
        op.lawPositions = ranges[k];
        HevKrRefPtr<HevKrTopObject> prepared;
        op.PrepareFlangeCurve(prepared);
        EXPECT_EQ(op.flangeCurve.Get(), input.Get()) << k;
        HevKrRefPtr<HevKrTopBody> body(prepared);
        if (!body) continue;
        HevKrRefPtr<KrxWire> wire;
        body->GetOrientedEdgeWire(wire);
        if (!wire) continue;
        // Whatever is left is a part of the input line.
        for (const Krx3DPoint& p : {wire->GetStartPointAndTangent(nullptr), wire->GetEndPointAndTangent(nullptr)}) {
            EXPECT_NEAR(std::hypot(p[1], p[2]), 0.0, 1e-6) << k;
            EXPECT_GT(p[0], -1e-6) << k;
            EXPECT_LT(p[0], 20.0 + 1e-6) << k;
        }
    }
}

}  // namespace

}  // namespace FlangeCurvesPrepareTests
