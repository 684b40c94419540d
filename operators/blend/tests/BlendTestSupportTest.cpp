// The shared blend material itself: each pair's rails lie on the edges the
// operator is given, 20 apart where the plates are, and every support has
// its OpenCASCADE twin.
#include "operators/blend/tests/BlendTestSupport.h"
#include "operators/blend/tests/BlendTestSupportMeasures.h"

#include "kernel/curves/KrxWire.h"
#include "operators/base/tests/FreshFactoryTest.h"

#include <BRepCheck_Analyzer.hxx>

#include <gtest/gtest.h>

#include <cmath>

namespace {

double BlendSupportTestDistance(const BlendTest::Point3& a, const BlendTest::Point3& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The pairs create bodies through the bound topology factory, so they are built inside the test
// bodies, once the fixture has set up, and not as static data.
class BlendTestSupportTest : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(BlendTestSupportTest, EachPairHasEdgeChainsOnItsRailsAndValidTwins) {
    for (const BlendTest::BlendPair& pair : BlendTest::ThreePairs()) {
        for (const BlendTest::BlendSide* side : {&pair.side1, &pair.side2}) {
            // These stop the test, unlike the EXPECT lines, because both bodies are dereferenced
            // below.
            ASSERT_TRUE(side->support) << pair.name;
            ASSERT_TRUE(side->edge) << pair.name;
            EXPECT_EQ(side->support->GetNumberOfFaces(), 1) << pair.name;
            BRepCheck_Analyzer analyzer(side->twins.shape);
            EXPECT_TRUE(analyzer.IsValid()) << pair.name;
            // The chain's oriented wire runs through the rail's points.
            HevKrRefPtr<KrxWire> wire;
            side->edge->GetOrientedEdgeWire(wire);
            ASSERT_TRUE(wire) << pair.name;
            EXPECT_EQ(wire->GetCurveCount(), 1) << pair.name;
            // The rail point is taken from the OpenCASCADE face and the distance from the
            // operator's edge chain, so the two twins are checked against each other, the ends of
            // the rail included.
            for (double t : {0.0, 0.3, 0.5, 0.8, 1.0}) {
                const BlendTest::Point3 p = BlendTest::RailPoint(*side, t);
                const double d = side->edge->ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), nullptr, nullptr, 0.0);
                EXPECT_LT(d, 1e-6) << pair.name << " t " << t;
                const BlendTest::Point3 n = BlendTest::SupportNormal(*side, t);
                EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1.0, 1e-9) << pair.name;
            }
        }
    }
}

TEST_F(BlendTestSupportTest, PlateRailsRunParallelTwentyApartWithTheSecondPlateTilted) {
    const BlendTest::BlendPair pair = BlendTest::TiltedPlates();
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        // Equal fractions are 20 apart only if both rails also run the same way: with one
        // reversed, the points at t = 0 would be about 63.2 apart (20 across and 60 along).
        EXPECT_NEAR(BlendSupportTestDistance(BlendTest::RailPoint(pair.side1, t), BlendTest::RailPoint(pair.side2, t)),
                    20.0, 1e-9);
        const BlendTest::Point3 n1 = BlendTest::SupportNormal(pair.side1, t);
        const BlendTest::Point3 n2 = BlendTest::SupportNormal(pair.side2, t);
        const double cosine = n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2];
        // The sign of the cosine is kept, so this also checks that both normals point to the same
        // side; one turned over would give 150 degrees.
        EXPECT_NEAR(std::acos(cosine) * 180.0 / M_PI, 30.0, 1e-9);
    }
    // The cylinder's rail is an arc of radius 30.
    const BlendTest::BlendPair ring = BlendTest::PlateAndCylinder();
    for (double t : {0.0, 0.4, 1.0}) {
        // The cylinder is the pair's second side; the plate's rail, on side 1, has the radius 50.
        const BlendTest::Point3 p = BlendTest::RailPoint(ring.side2, t);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 30.0, 1e-9);
        EXPECT_NEAR(p[2], 20.0, 1e-12);
    }
}

// The independent measures on a blend made by hand: a cubic across the gap
// of the tilted plates, tangent to both, straight along y.
TEST_F(BlendTestSupportTest, MeasuresOfAHandMadeTangentBlendMatchItsClosedForm) {
    const BlendTest::BlendPair pair = BlendTest::TiltedPlates();
    const double a = 30.0 * M_PI / 180.0;
    const double leg = 6.0;
    // The inner control points set the end tangents. The second lies 6 along plate 1's plane; the
    // third steps 6 back from x = 20 down the tilted plate's line, to about (14.804, 0, -3), so
    // the curve arrives at 30 degrees.
    const BlendTest::Point3 p[4] = {
        {{0, 0, 0}}, {{leg, 0, 0}}, {{20.0 - leg * std::cos(a), 0, -leg * std::sin(a)}}, {{20, 0, 0}}};
    OrvaneTestBreps::Surface s;
    s.degreeU = 3;
    s.degreeV = 1;
    s.countU = 4;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 0, 1, 1, 1, 1};
    s.knotsV = {0, 0, 1, 1};
    // U counts the four points across the gap and V the two ends in y, so this face has its across
    // direction in U, and its v runs along the rails from y = 0 to y = 60.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j) {
            s.poles.push_back({p[i][0], 60.0 * j, p[i][2]});
        }
    }
    OrvaneTestBreps::Description d;
    d.name = "HandBlend";
    d.faces.push_back({s, {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)}});
    const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    const BlendTest::BlendFaces blend = BlendTest::FindBlendFaces(twins.shape, pair);
    ASSERT_EQ(blend.faces.size(), 1u);
    // Neither support's face counts as blend.
    EXPECT_TRUE(BlendTest::FindBlendFaces(pair.side1.twins.shape, pair).faces.empty());

    // Start curvature of the cubic: (2/3) |d0 x d1| / |d0|^3 with the first
    // two legs d0, d1; the end likewise with the last two.
    auto endCurvature = [](const BlendTest::Point3& q0, const BlendTest::Point3& q1, const BlendTest::Point3& q2) {
        const double d0[3] = {q1[0] - q0[0], q1[1] - q0[1], q1[2] - q0[2]};
        const double d1[3] = {q2[0] - q1[0], q2[1] - q1[1], q2[2] - q1[2]};
        const double c[3] = {d0[1] * d1[2] - d0[2] * d1[1], d0[2] * d1[0] - d0[0] * d1[2],
                             d0[0] * d1[1] - d0[1] * d1[0]};
        const double l0 = std::sqrt(d0[0] * d0[0] + d0[1] * d0[1] + d0[2] * d0[2]);
        return 2.0 / 3.0 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / (l0 * l0 * l0);
    };
    // Here d0 = (6, 0, 0) and d1 is about (8.804, 0, -3), so the cross product has length 18 and
    // k1 = 2/3 * 18 / 216 = 1/18, about 0.0556.
    const double k1 = endCurvature(p[0], p[1], p[2]);
    // The points go in reversed because the formula gives the curvature at its first argument. The
    // cross product has length 42, so k2 = 2/3 * 42 / 216, about 0.1296.
    const double k2 = endCurvature(p[3], p[2], p[1]);
    for (int side = 0; side < 2; ++side) {
        const std::vector<BlendTest::RailStation> stations =
            BlendTest::MeasureRail(blend, pair, side + 1, 10);
        ASSERT_EQ(stations.size(), 10u);
        for (const BlendTest::RailStation& st : stations) {
            EXPECT_LT(st.distance, 1e-7);
            // acos is steep near 1: a rounding error of 1e-16 in the cosine already gives an angle
            // of about 1.4e-8, so the limit cannot be as tight as those for lengths.
            EXPECT_LT(st.angle, 1e-6);
            EXPECT_NEAR(st.supportCurvature, 0.0, 1e-12);
            // The surface is straight along y, so its normal curvature across the rail equals the
            // curvature of the cubic itself. The absolute value drops the sign, which depends on
            // the side the normal points to.
            EXPECT_NEAR(std::abs(st.blendCurvature), side == 0 ? k1 : k2, 1e-6);
            // The section's samples include both of its ends, so its peak is at least the larger
            // end curvature; the curve may bend more in between.
            EXPECT_GE(st.sectionMaxCurvature, std::max(k1, k2) - 1e-9);
        }
    }
    const std::vector<BlendTest::BlendSection> sections = BlendTest::CrossSections(blend, pair, 5, 100);
    // One face gives one chain, and five sections are cut from it.
    ASSERT_EQ(sections.size(), 5u);
    for (const BlendTest::BlendSection& section : sections) {
        // From plate 1 (x = 0) to plate 2 (x = 20).
        EXPECT_NEAR(section.startPoint[0], 0.0, 1e-9);
        EXPECT_NEAR(section.endPoint[0], 20.0, 1e-9);
        EXPECT_NEAR(section.curvatures.front(), k1, 1e-6);
        EXPECT_NEAR(section.curvatures.back(), k2, 1e-6);
        // An x component of 1 in a unit vector means that the section leaves in plate 1's plane,
        // heading for plate 2.
        EXPECT_NEAR(section.startTangent[0], 1.0, 1e-9);
    }
    // An upper bound only, since a sharper bend inside the section would make the radius smaller.
    // The larger end curvature, k2, puts it at about 7.71.
    EXPECT_LE(BlendTest::SmallestSectionRadius(sections), 1.0 / std::max(k1, k2) + 1e-9);
}
