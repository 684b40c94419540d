// A pair of supports cut across the chain into strips of their own surfaces
// is the same model as the pair in one piece: the run on the strips gives the
// same joined body (one valid shell, three faces a strip, the same area and
// free boundary) as the run on the pair in one piece, and, where OpenCASCADE's
// fillet builds on the same sewn strips, as its result. The areas and free
// boundaries are measured by OpenCASCADE on the converted bodies. And the
// run's cost along the chain grows in proportion to its strips.
#include <gtest/gtest.h>

#include <time.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/tests/FilletChainPairs.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletTwinRuns.h"

namespace fillet_chain_in_strips_test {

namespace tb = OrvaneTestBreps;

class FilletChainInStrips : public UtilityTest::FreshFactoryTest {};

double Sum(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return s;
}

double AreaOfShape(const TopoDS_Shape& shape) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(shape, properties, 1e-9);
    return properties.Mass();
}

// The joined body of our run on the pair's supports at radius r (not
// converted where the run failed).
fillet_figures::Figures JoinedOf(const tb::FilletPair& pair, double r, bool& built) {
    const tb::FilletTwins twins = tb::BuildPair(pair);
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, r, false);
    int trimmed = 0;
    built = op->Run(trimmed) && trimmed == 3;
    HevKrTopFilletOperator::ObjectHolder assembled;
    op->GetAssembledResult(assembled);
    return built ? fillet_figures::FiguresOf(assembled) : fillet_figures::Figures();
}

TEST_F(FilletChainInStrips, TheRunOnAPairCutIntoStripsIsTheRunOnThePairInOnePieceAndThePeers) {
    using fillet_chain_pairs::FloorAndCylinderWall;
    using fillet_chain_pairs::PairInStrips;
    struct Case {
        tb::FilletPair whole;
        double r;
        bool peer;  // OpenCASCADE's fillet on the sewn strips is asked too
    };
    const std::vector<Case> cases = {
        {tb::Fold(60.0, 1), 5.0, true},
        {tb::Fold(90.0, 1), 6.0, true},
        {tb::Fold(120.0, 1), 8.0, true},
        {FloorAndCylinderWall(40.0), 6.0, true},
        // OpenCASCADE's fillet on a bicubic pair cut into many strips does
        // not end in minutes: against our run in one piece only.
        {tb::BicubicOnSEdge(), 3.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole.name);
        bool built = false;
        const fillet_figures::Figures one = JoinedOf(c.whole, c.r, built);
        ASSERT_TRUE(built) << "the run on the pair in one piece is not built";
        ASSERT_TRUE(one.converted);
        const double oneArea = Sum(one.areas);
        for (const int strips : {4, 16}) {
            SCOPED_TRACE(testing::Message() << strips << " strips, r " << c.r);
            const tb::FilletPair pair = PairInStrips(c.whole, strips);
            const fillet_figures::Figures cut = JoinedOf(pair, c.r, built);
            ASSERT_TRUE(built) << "the run on the strips is not built";
            ASSERT_TRUE(cut.converted);
            EXPECT_TRUE(cut.valid);
            EXPECT_EQ(cut.shells, 1);
            // Each strip of each support trimmed, and a fillet face beside
            // each pair of strips the contacts pass at least (on the bicubic
            // pair the contacts cross the cuts at other places on each
            // support, and the fillet has a face for each pair of faces it
            // rolls on).
            EXPECT_GE(static_cast<int>(cut.areas.size()), 3 * strips);
            EXPECT_NEAR(Sum(cut.areas), oneArea, 1e-2 * oneArea);
            EXPECT_NEAR(cut.freeBoundary, one.freeBoundary, 1e-2 * one.freeBoundary);
            if (!c.peer) continue;
            const fillet_twins::PeerFillet peer = fillet_twins::PeerFilletOf(tb::BuildPair(pair), c.r, true);
            ASSERT_TRUE(peer.done) << peer.error;
            const double peerArea = AreaOfShape(peer.shape);
            const double peerBoundary = fillet_twins::CountOf(peer.shape).freeBoundary;
            EXPECT_NEAR(Sum(cut.areas), peerArea, 1e-2 * peerArea);
            EXPECT_NEAR(cut.freeBoundary, peerBoundary, 1e-2 * peerBoundary);
        }
    }
}

// On supports of several faces the run reads each strip's contacts by the
// fit's own figure where they run along the strip's rail over the face the
// fit measured that rail against, and measures the rest after the join. The
// results it builds so turn their normals by no more than the angle
// tolerance across any edge two faces share (the contacts, the fillet's own
// joints and the supports' joins), as OpenCASCADE reads them at 400 points
// an edge through each face's own curve of it.
TEST_F(FilletChainInStrips, ContactsLeftToTheFitsFigureTurnWithinTheAngleToleranceAsThePeerReadsThem) {
    using fillet_chain_pairs::FloorAndCylinderWall;
    using fillet_chain_pairs::PairInStrips;
    const std::vector<std::pair<tb::FilletPair, double>> cases = {
        {tb::Fold(60.0, 1), 5.0},          {tb::Fold(90.0, 1), 6.0},  {tb::Fold(120.0, 1), 8.0},
        {FloorAndCylinderWall(40.0), 6.0}, {tb::BicubicOnSEdge(), 3.0}, {tb::BicubicOnSEdge(), 7.0},
    };
    for (const auto& [whole, r] : cases) {
        for (const int strips : {2, 5, 16}) {
            SCOPED_TRACE(testing::Message() << whole.name << ", " << strips << " strips, r " << r);
            const tb::FilletTwins twins = tb::BuildPair(PairInStrips(whole, strips));
            HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, r, false);
            int trimmed = 0;
            ASSERT_TRUE(op->Run(trimmed) && trimmed == 3) << "the run on the strips is not built";
            HevKrTopFilletOperator::ObjectHolder assembled;
            op->GetAssembledResult(assembled);
            const fillet_figures::Figures joined = fillet_figures::FiguresOf(assembled);
            ASSERT_TRUE(joined.converted);
            EXPECT_TRUE(joined.valid);
            EXPECT_EQ(joined.shells, 1);
            gp_Pnt where;
            const double turn = fillet_figures::WidestNormalTurn(joined.shape, where);
            EXPECT_LE(turn, op->normalTolerance) << turn * 180.0 / M_PI << " degrees at (" << where.X() << ", "
                                                 << where.Y() << ", " << where.Z() << ")";
        }
    }
}

// The cost of a fold's run as the chain grows from 16 to 64 strips: each
// strip's stages see their own strip and its neighbours, so four times the
// strips cost about four times as much (4.1 times, measured); work over the
// whole chain or body for each strip would take it towards sixteen. Timed on
// the thread's own clock, the least of three runs, so that tests running side
// by side do not count against the bound; the bound leaves half as much
// again as the measured growth.
TEST_F(FilletChainInStrips, AFoldsRunCostsInProportionToItsStrips) {
    const auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
    };
    const tb::FilletTwins sixteenStrips = tb::BuildPair(tb::Fold(90.0, 16));
    const tb::FilletTwins sixtyFourStrips = tb::BuildPair(tb::Fold(90.0, 64));
    const auto timed = [&](const tb::FilletTwins& twins, double& best) {
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, 6.0, false);
        int trimmed = 0;
        const double start = threadMs();
        const bool built = op->Run(trimmed);
        best = std::min(best, threadMs() - start);
        return built;
    };
    // The two in turn, so that a change in the machine's load between them
    // reaches both.
    double sixteen = 1e300, sixtyFour = 1e300;
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(timed(sixteenStrips, sixteen)) << "16 strips";
        EXPECT_TRUE(timed(sixtyFourStrips, sixtyFour)) << "64 strips";
    }
    EXPECT_LE(sixtyFour, 6.0 * sixteen) << "16 strips " << sixteen << " ms, 64 strips " << sixtyFour << " ms";
}

}  // namespace fillet_chain_in_strips_test
