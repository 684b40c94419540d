// Where along a fillet's trim wires the adapter begins: positions snapped to
// wire junctions, moved to picked points, and the cross-section there; and
// the corners of neighbouring elements brought together.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AdapterTestSupport.h"

namespace {

using namespace AdapterTestSupport;

// A strip of one face over [0, 10] x [0, 4] (z = 0) running along x; its
// first trim wire has a junction at x = 6, the second is one line.
struct AdapterStripFixture {
    HevKrRefPtr<OpenAdapterOperator> op = MakeOperator();
    ObjectRef face = PlaneBody({0, 0, 0}, {10, 0, 0}, {0, 4, 0});
    HevKrRefPtr<OpenAdapterElement> element = MakeElement();

    explicit AdapterStripFixture(const ObjectRef& edge1 = PolylineBody({{0, 0, 0}, {6, 0, 0}, {10, 0, 0}}),
                          const ObjectRef& edge2 = LineBody({0, 4, 0}, {10, 4, 0})) {
        ObjectList strip{face};
        std::vector<int> signs{1}, cross{1};
        element->SetStrip(face, &strip, &signs, &cross, false, 0);
        element->SetTrimEdges(edge1, Krx3DPoint(0, 0, 0), edge2, Krx3DPoint(0, 4, 0));
        op->Elements() = {HevKrTopAdapterOperator::ElementRef(element.Get())};
    }

    int Run(double& p1, double& p2, int wires, int snapMode, double tolerance,
            HevKrTopAdapterOperator::TrimPositionOutputs& out, const Krx3DPoint* target = nullptr, int sign = -1) {
        return op->ComputeTrimPositions(face, ObjectRef(), p1, p2, wires, snapMode, tolerance, sign, 1, 1, false, out,
                                        -1, target);
    }
};

TEST(AdapterTrimPositions, SnappingNeedsTheNamedWireAndAJunctionWithinTheTolerance) {
    struct Case {
        double p;
        int snapMode;
        double tolerance;
        double expected;
        int result;
        double distance;
    };
    const Case cases[] = {
        {0.58, 1, 0.05, 0.6, 2, 0.0},    // 0.2 from the junction, 0.5 allowed
        {0.58, 2, 0.05, 0.58, 0, 0.2},   // the snap names the other wire
        {0.58, 0, 0.05, 0.58, 0, 0.2},   // no snap
        {0.58, 1, 0.01, 0.58, 0, 0.2},   // 0.1 allowed only
        {0.97, 1, 0.05, 1.0, 2, 0.0},    // the wire's end is a junction too
        {0.02, 1, 0.05, 0.0, 2, 0.0},    // and its start
    };
    for (const Case& c : cases) {
        AdapterStripFixture f;
        double p1 = c.p, p2 = 0.5;
        HevKrTopAdapterOperator::TrimPositionOutputs out;
        EXPECT_EQ(f.Run(p1, p2, 0, c.snapMode, c.tolerance, out), c.result) << c.p << " " << c.snapMode;
        EXPECT_NEAR(p1, c.expected, 1e-12);
        EXPECT_NEAR(out.junctionDistance, c.distance, 1e-9);
        EXPECT_EQ(p2, 0.5) << "the second wire was not selected";
    }
}

TEST(AdapterTrimPositions, APickedPointMovesThePositionToItsFoot) {
    AdapterStripFixture f;
    double p1 = 0.9, p2 = 0.9;
    const Krx3DPoint picked(3, 1.5, 0.7);
    HevKrTopAdapterOperator::TrimPositionOutputs out;
    EXPECT_EQ(f.Run(p1, p2, 2, 1, 0.5, out, &picked), 1);
    EXPECT_NEAR(p1, 0.3, 1e-9);
    EXPECT_NEAR(p2, 0.3, 1e-9);

    // A wire shorter than 0.001 keeps its position.
    AdapterStripFixture shortWire(LineBody({0, 0, 0}, {0.0005, 0, 0}), LineBody({0, 4, 0}, {0.0005, 4, 0}));
    p1 = 0.9;
    EXPECT_EQ(shortWire.Run(p1, p2, 0, 0, 0.05, out, &picked), 0);
    EXPECT_EQ(p1, 0.9);
}

// At x = 3 the cross-section runs from (3, 0) to (3, 4): its middle is the
// point, its ends go to the wires they are nearer, the running direction is
// the normal direction output (negated for orientation sign +1).
TEST(AdapterTrimPositions, TheCrossSectionAtThePositionGivesTheOutputs) {
    for (int sign : {-1, 1}) {
        AdapterStripFixture f;
        double p1 = 0.3, p2 = 0.3;
        HevKrTopAdapterOperator::TrimPositionOutputs out;
        EXPECT_EQ(f.Run(p1, p2, 2, 0, 0.05, out, nullptr, sign), 0);
        EXPECT_NEAR((out.point - Krx3DPoint(3, 2, 0)).Length(), 0.0, 1e-9);
        EXPECT_NEAR((out.firstNearEnd - Krx3DPoint(3, 0, 0)).Length(), 0.0, 1e-9);
        EXPECT_NEAR((out.firstFarEnd - Krx3DPoint(3, 4, 0)).Length(), 0.0, 1e-9);
        EXPECT_NEAR((out.secondNearEnd - Krx3DPoint(3, 4, 0)).Length(), 0.0, 1e-9);
        EXPECT_NEAR((out.secondFarEnd - Krx3DPoint(3, 0, 0)).Length(), 0.0, 1e-9);
        EXPECT_NEAR(out.normalDirection.Dot(Krx3DVector(sign == 1 ? -1 : 1, 0, 0)), 1.0, 1e-9);
        // Along the section away from each wire.
        EXPECT_NEAR(out.furtherDirection1.Dot(Krx3DVector(0, 1, 0)), 1.0, 1e-9);
        EXPECT_NEAR(out.furtherDirection2.Dot(Krx3DVector(0, -1, 0)), 1.0, 1e-9);
        EXPECT_NEAR(std::fabs(out.firstNearVector[2]), 1.0, 1e-9);
        // One strip face: the nearer end of each position's curve.
        EXPECT_EQ(out.segmentIndex1, 0);
        EXPECT_EQ(out.segmentIndex2, 0);
        EXPECT_NEAR(out.firstJunctionFraction, 0.6, 1e-9);
        EXPECT_NEAR(out.secondJunctionFraction, 0.0, 1e-9);
        EXPECT_TRUE(out.trimEdge1);
        EXPECT_TRUE(out.trimEdge2);
    }
}

// Without a working element the strip comes from a fresh extraction of the
// fillet face: halfway along both trim wires the cross-section's middle is
// the face's centre.
TEST(AdapterTrimPositions, WithoutAnElementTheFilletIsExtracted) {
    auto op = MakeOperator();
    const ObjectRef face = PlaneBody({0, 0, 0}, {10, 0, 0}, {0, 4, 0});
    double p1 = 0.5, p2 = 0.5;
    HevKrTopAdapterOperator::TrimPositionOutputs out;
    EXPECT_EQ(op->ComputeTrimPositions(face, ObjectRef(), p1, p2, 2, 0, 0.05, -1, 0, 0, false, out), 0);
    ASSERT_TRUE(out.trimEdge1);
    ASSERT_TRUE(out.trimEdge2);
    EXPECT_NEAR((out.point - Krx3DPoint(5, 2, 0)).Length(), 0.0, 1e-6);
    // The two trim edges are opposite sides of the face.
    const auto* edge1 = dynamic_cast<const HevKrTopBody*>(out.trimEdge1.Get());
    const auto* edge2 = dynamic_cast<const HevKrTopBody*>(out.trimEdge2.Get());
    ASSERT_NE(edge1, nullptr);
    ASSERT_NE(edge2, nullptr);
    Krx3DPoint a, b;
    edge1->GetEndPoints(a, b);
    EXPECT_GT(edge2->ClosestPoint(a, nullptr, nullptr, 0.0), 3.9);
}

TEST(AdapterTrimPositions, CurvesAndBadPositionsChangeNothing) {
    // A curve fillet gives its ends and middle.
    auto op = MakeOperator();
    double p1 = 0.4, p2 = 0.6;
    HevKrTopAdapterOperator::TrimPositionOutputs out;
    EXPECT_EQ(op->ComputeTrimPositions(LineBody({0, 0, 0}, {8, 0, 0}), ObjectRef(), p1, p2, 2, 1, 0.5, 1, 0, 0,
                                       false, out),
              0);
    EXPECT_EQ(out.firstNearEnd, Krx3DPoint(0, 0, 0));
    EXPECT_EQ(out.secondNearEnd, Krx3DPoint(8, 0, 0));
    EXPECT_NEAR((out.point - Krx3DPoint(4, 0, 0)).Length(), 0.0, 1e-9);
    EXPECT_EQ(p1, 0.4);
    // No fillet.
    EXPECT_EQ(op->ComputeTrimPositions(ObjectRef(), ObjectRef(), p1, p2, 2, 1, 0.5, 1, 0, 0, false, out), 0);
    // Positions outside [0, 1] or not numbers are left alone.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1.2, -0.5}) {
        AdapterStripFixture f;
        double q1 = bad, q2 = 0.5;
        const Krx3DPoint picked(3, 1, 0);
        EXPECT_EQ(f.Run(q1, q2, 0, 1, 0.5, out, &picked), 0);
        EXPECT_TRUE(std::isnan(bad) ? std::isnan(q1) : q1 == bad);
    }
    // An element without trim edges skips its wires.
    AdapterStripFixture none{ObjectRef(), ObjectRef()};
    double q1 = 0.58, q2 = 0.5;
    EXPECT_EQ(none.Run(q1, q2, 2, 1, 0.5, out), 0);
    EXPECT_EQ(q1, 0.58);
}

// Two elements meeting on the floor: element A's first side and element B's
// second side. The corners move to the closest points of the two trim edges
// and each corner direction takes the other edge's tangent.
TEST(AdapterCornerAlignment, NeighbouringCornersMeetWhenTheirEdgesAreWithinSnapping) {
    const ObjectRef floor = PlaneBody({-50, -50, 0}, {100, 0, 0}, {0, 100, 0});
    const ObjectRef wall = PlaneBody({0, 5, 0}, {20, 0, 0}, {0, 0, 20});
    struct Case {
        double gap;
        int snapA;
        bool moves;
    };
    for (const Case& c : {Case{0.01, 1, true}, Case{0.01, 0, false}, Case{1.0, 1, false}}) {
        auto op = MakeOperator();
        op->SetTolerances(1.0, 0.05, 0.5);
        auto a = MakeElement();
        auto b = MakeElement();
        a->SetSideSupports(floor, 1, 0, 1, 0, 0, wall, 1, 1, 1, 0, 0);
        b->SetSideSupports(wall, 1, 1, 1, 0, 0, floor, 1, 0, 1, 0, 0);
        a->SetTrimParameters(0.5, 0.5, c.snapA, 0);
        a->SetTrimEdges(LineBody({0, 0, 0}, {10, 0, 0}), Krx3DPoint(), LineBody({0, 5, 3}, {10, 5, 3}),
                        Krx3DPoint());
        b->SetTrimEdges(LineBody({10 + c.gap, 5, 3}, {20, 5, 3}), Krx3DPoint(),
                        LineBody({10 + c.gap, 0, 0}, {20, 0, 0}), Krx3DPoint());
        op->Elements() = {HevKrTopAdapterOperator::ElementRef(a.Get()), HevKrTopAdapterOperator::ElementRef(b.Get())};
        op->AlignElementCorners();
        Krx3DPoint aStart, aEnd, bStart, bEnd;
        a->GetTrimPoints(aStart, aEnd);
        b->GetTrimPoints(bStart, bEnd);
        Krx3DDirection aDirStart, aDirEnd, bDirStart, bDirEnd;
        a->GetCornerDirections(aDirStart, aDirEnd);
        b->GetCornerDirections(bDirStart, bDirEnd);
        if (c.moves) {
            EXPECT_NEAR((aStart - Krx3DPoint(10, 0, 0)).Length(), 0.0, 1e-9);
            EXPECT_NEAR((bEnd - Krx3DPoint(10 + c.gap, 0, 0)).Length(), 0.0, 1e-9);
            EXPECT_NEAR(std::fabs(aDirStart.Dot(Krx3DVector(1, 0, 0))), 1.0, 1e-9);
            EXPECT_NEAR(std::fabs(bDirEnd.Dot(Krx3DVector(1, 0, 0))), 1.0, 1e-9);
        } else {
            EXPECT_EQ(aStart, Krx3DPoint()) << c.gap << " " << c.snapA;
            EXPECT_EQ(bEnd, Krx3DPoint());
        }
        // The sides on the wall have no snap position: they stay.
        EXPECT_EQ(aEnd, Krx3DPoint());
        EXPECT_EQ(bStart, Krx3DPoint());
    }
}

}  // namespace
