// The shared blend material itself: each pair's rails lie on the edges the
// operator is given, 20 apart where the plates are, and every support has
// its OpenCASCADE twin.
#include "operators/blend/tests/BlendTestSupport.h"

#include "kernel/curves/KrxWire.h"
#include "operators/base/tests/FreshFactoryTest.h"

#include <BRepCheck_Analyzer.hxx>

#include <gtest/gtest.h>

#include <cmath>

namespace {

double BlendSupportTestDistance(const BlendTest::Point3& a, const BlendTest::Point3& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

class BlendTestSupportTest : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(BlendTestSupportTest, EachPairHasEdgeChainsOnItsRailsAndValidTwins) {
    for (const BlendTest::BlendPair& pair : BlendTest::ThreePairs()) {
        for (const BlendTest::BlendSide* side : {&pair.side1, &pair.side2}) {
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
        EXPECT_NEAR(BlendSupportTestDistance(BlendTest::RailPoint(pair.side1, t), BlendTest::RailPoint(pair.side2, t)),
                    20.0, 1e-9);
        const BlendTest::Point3 n1 = BlendTest::SupportNormal(pair.side1, t);
        const BlendTest::Point3 n2 = BlendTest::SupportNormal(pair.side2, t);
        const double cosine = n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2];
        EXPECT_NEAR(std::acos(cosine) * 180.0 / M_PI, 30.0, 1e-9);
    }
    // The cylinder's rail is an arc of radius 30.
    const BlendTest::BlendPair ring = BlendTest::PlateAndCylinder();
    for (double t : {0.0, 0.4, 1.0}) {
        const BlendTest::Point3 p = BlendTest::RailPoint(ring.side2, t);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 30.0, 1e-9);
        EXPECT_NEAR(p[2], 20.0, 1e-12);
    }
}
