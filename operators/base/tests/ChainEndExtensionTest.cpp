// Chain end extensions on a plate x in [0, 4], y in [0, 3]: the straight
// fallback line from the nearest boundary point, and the ends that get none.
#include "operators/base/HevKrChainEndExtension.h"

#include <gtest/gtest.h>

#include "framework/HevKrConfig.h"

#include <cmath>
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrJournal.h"

namespace {

using namespace UtilityTest;

class ChainEndExtension : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        config = HevKrMakeRef<HevKrConfig>();
        journal = HevKrMakeRef<HevKrJournal>();
        plate = SurfaceBody(Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}));
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    void Extend(const HevKrRefPtr<HevKrTopBody>& chain) {
        start = PolylineBody({{9, 9, 9}, {10, 9, 9}});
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
    Extend(PolylineBody({{1, 1.5, 0}, {3, 1.5, 0}}));
    ExpectSegment(start, {0, 1.5, 0}, {1, 1.5, 0});
    ExpectSegment(end, {3, 1.5, 0}, {4, 1.5, 0});
}

TEST_F(ChainEndExtension, ClosedChainsAndEndsOnTheBoundaryGetNone) {
    Extend(PolylineBody({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1.01, 1, 0}}));
    EXPECT_FALSE(start);
    EXPECT_FALSE(end);
    // Starts on the boundary: no start extension, not even the line.
    Extend(PolylineBody({{0, 1.5, 0}, {3, 1.5, 0}}));
    EXPECT_FALSE(start);
    ExpectSegment(end, {3, 1.5, 0}, {4, 1.5, 0});
}

// A chain start 0.5 straight above the plate gets the line up to it; one
// above a point off the plate, whose foot is on the boundary, gets none.
TEST_F(ChainEndExtension, AStartAboveThePlate) {
    Extend(PolylineBody({{1, 1.5, 0.5}, {3, 1.5, 0.5}}));
    ExpectSegment(start, {0, 1.5, 0}, {1, 1.5, 0.5});
    Extend(PolylineBody({{-1, 1.5, 0.5}, {3, 1.5, 0.5}}));
    EXPECT_FALSE(start);
}

TEST_F(ChainEndExtension, MissingInputsMakeNothing) {
    HevKrRefPtr<HevKrTopBody> chain = PolylineBody({{1, 1.5, 0}, {3, 1.5, 0}});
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
