// Chain end extensions on a plate x in [0, 4], y in [0, 3] and on a cylinder: the
// support's section from the chain end to the boundary, the straight fallback line
// from the nearest boundary point where no section can be used, and the ends that
// get none.
#include "operators/base/HevKrChainEndExtension.h"

#include <gtest/gtest.h>

#include "framework/HevKrConfig.h"

#include <cmath>
#include "operators/base/HevKrSectionServices.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrJournal.h"

namespace {

class ChainEndExtension : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        config = HevKrMakeRef<HevKrConfig>();
        journal = HevKrMakeRef<HevKrJournal>();
        plate = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}));
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    void Extend(const HevKrRefPtr<HevKrTopBody>& chain) {
        start = UtilityTest::PolylineBody({{9, 9, 9}, {10, 9, 9}});
        end = start;
        ExtendChainToFaceBoundary(config.Get(), journal.Get(), chain, plate, Krx3DPoint(), Krx3DVector(0, 0, 1), start,
                                  end, 0.02);
    }
    static void ExpectSegment(const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& a, const Krx3DPoint& b) {
        ASSERT_TRUE(body);
        Krx3DPoint s, e;
        body->GetEndPoints(s, e);
        EXPECT_NEAR(s.DistanceTo(a), 0.0, 1e-9);
        EXPECT_NEAR(e.DistanceTo(b), 0.0, 1e-9);
    }

    HevKrRefPtr<HevKrConfig> config;
    HevKrRefPtr<HevKrJournal> journal;
    HevKrRefPtr<HevKrTopBody> plate, start, end;
};

// A straight chain inside the plate: the start extension runs from the
// boundary to the chain's start, the end extension from its end to the
// boundary.
TEST_F(ChainEndExtension, AStraightChainInsideThePlateReachesTheBoundary) {
    Extend(UtilityTest::PolylineBody({{1, 1.5, 0}, {3, 1.5, 0}}));
    ExpectSegment(start, {0, 1.5, 0}, {1, 1.5, 0});
    ExpectSegment(end, {3, 1.5, 0}, {4, 1.5, 0});
}

TEST_F(ChainEndExtension, ClosedChainsAndEndsOnTheBoundaryGetNone) {
    Extend(UtilityTest::PolylineBody({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1.01, 1, 0}}));
    EXPECT_FALSE(start);
    EXPECT_FALSE(end);
    // Starts on the boundary: no start extension, not even the line.
    Extend(UtilityTest::PolylineBody({{0, 1.5, 0}, {3, 1.5, 0}}));
    EXPECT_FALSE(start);
    ExpectSegment(end, {3, 1.5, 0}, {4, 1.5, 0});
}

// Where the section fails (a double that finds no section), a chain start 0.5
// straight above the plate gets the line up to it; one above a point off the
// plate, whose foot is on the boundary, gets none.
TEST_F(ChainEndExtension, AStartAboveThePlateWithoutASection) {
    HevKrSectionServices noSections;
    noSections.planeSections = [](HevKrTopObjectList&, const HevKrTopObjectList&, const KrxMatPlane&) {};
    HevKrSectionServices previous = HevKrInstallSectionServices(std::move(noSections));
    Extend(UtilityTest::PolylineBody({{1, 1.5, 0.5}, {3, 1.5, 0.5}}));
    ExpectSegment(start, {0, 1.5, 0}, {1, 1.5, 0.5});
    Extend(UtilityTest::PolylineBody({{-1, 1.5, 0.5}, {3, 1.5, 0.5}}));
    EXPECT_FALSE(start);
    HevKrInstallSectionServices(std::move(previous));
}

// With the plate's real section, the start above the plate is continued on the
// plate, from the boundary to the chain's foot on it.
TEST_F(ChainEndExtension, AStartAboveThePlateIsContinuedAlongItsSection) {
    Extend(UtilityTest::PolylineBody({{1, 1.5, 0.5}, {3, 1.5, 0.5}}));
    ExpectSegment(start, {0, 1.5, 0}, {1, 1.5, 0});
    ExpectSegment(end, {3, 1.5, 0}, {4, 1.5, 0});
}

// On the three-quarter cylinder of radius 1 about z (angles 0 to 270 degrees,
// 0 <= z <= 2): a chain along the circle at z = 0.3 from 60 to 120 degrees is
// continued on the cylinder back to the side at 0 degrees and on to the side at
// 270 degrees, both extensions on the cylinder within 0.01: they are kernel
// curves fitted to the section's polyline.
TEST_F(ChainEndExtension, AChainOnACylinderIsContinuedOnTheCylinder) {
    const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::CylinderWithHole);
    plate = UtilityTest::BrepBody(*tw.brep);
    std::vector<Krx3DPoint> arc;
    for (int i = 0; i <= 60; ++i) {
        const double a = (60.0 + i) * M_PI / 180.0;
        arc.emplace_back(std::cos(a), std::sin(a), 0.3);
    }
    Extend(UtilityTest::PolylineBody(arc));
    ASSERT_TRUE(start);
    ASSERT_TRUE(end);
    Krx3DPoint s, e;
    start->GetEndPoints(s, e);
    EXPECT_NEAR(s[0], 1.0, 2e-3);
    EXPECT_NEAR(s[1], 0.0, 1e-6);
    EXPECT_LT(e.DistanceTo(arc.front()), 5e-3);
    end->GetEndPoints(s, e);
    EXPECT_LT(s.DistanceTo(arc.back()), 5e-3);
    EXPECT_NEAR(e[0], 0.0, 1e-6);
    EXPECT_NEAR(e[1], -1.0, 2e-3);
    for (const HevKrRefPtr<HevKrTopBody>& ext : {start, end}) {
        HevKrRefPtr<KrxWire> wire;
        ext->GetOrientedEdgeWire(wire);
        ASSERT_TRUE(wire);
        ASSERT_TRUE(wire->BuildFullParametrisation(false, true));
        const double length = wire->GetEndParameter();
        EXPECT_GT(length, 0.9);
        for (int i = 0; i <= 50; ++i) {
            double p[3];
            wire->Evaluate(length * i / 50.0, p);
            EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 0.01);
            EXPECT_NEAR(p[2], 0.3, 0.02);
        }
    }
}

TEST_F(ChainEndExtension, MissingInputsMakeNothing) {
    HevKrRefPtr<HevKrTopBody> chain = UtilityTest::PolylineBody({{1, 1.5, 0}, {3, 1.5, 0}});
    start = chain;
    end = chain;
    ExtendChainToFaceBoundary(config.Get(), nullptr, chain, plate, Krx3DPoint(), Krx3DVector(), start, end, 0.02);
    EXPECT_FALSE(start);
    EXPECT_FALSE(end);
    ExtendChainToFaceBoundary(config.Get(), journal.Get(), chain, HevKrRefPtr<HevKrTopBody>(), Krx3DPoint(),
                              Krx3DVector(), start, end, 0.02);
    EXPECT_FALSE(start);
    Krx3DPoint foot(7, 7, 7);
    EXPECT_EQ(GetNearestPointOnEdges(HevKrRefPtr<HevKrTopBody>(), Krx3DPoint(), foot), -1.0);
    EXPECT_EQ(foot, Krx3DPoint(7, 7, 7));
    EXPECT_NEAR(GetNearestPointOnEdges(plate, Krx3DPoint(1, 1.2, 2), foot), std::sqrt(5.0), 1e-9);
    EXPECT_NEAR(foot.DistanceTo(Krx3DPoint(0, 1.2, 0)), 0.0, 1e-9);
    // Without a configuration nothing is made either.
    ExtendChainToFaceBoundary(nullptr, journal.Get(), chain, plate, Krx3DPoint(), Krx3DVector(), start, end, 0.02);
    EXPECT_FALSE(end);
}

}  // namespace
