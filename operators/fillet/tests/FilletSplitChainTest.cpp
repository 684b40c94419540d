// A sharp-edge chain that stops inside the body is continued along the most
// tangent edges to the boundary before the body is cut along it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using Bodies = HevKrTopFilletOperator::BodyListType;

HevKrRefPtr<HevKrTopBody> FilletSplitChainJoin(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies) {
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(bodies.begin(), bodies.end());
    HevKrTopAssembleOperator join(objects, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    join.GetResultInfo(result, count);
    return HevKrRefPtr<HevKrTopBody>(result);
}

class FilletSplitChain : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    HevKrRefPtr<HevKrTopFilletOperator> op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
};

// Floor z = 0 in two faces (x in [0, 10] and [10, 20], y in [0, 10]) and
// two roof faces below y = 0 that fall away from the floor's edge y = 0 at
// a slope that fades from 0.5 at x = 0 to 0 at x = 20 (the two roof faces
// are one bilinear surface cut at x = 10). With a sharp-edge angle of 17
// degrees only the first half of the crease is sharp: the chain stops at
// (10, 0, 0), inside the body.
HevKrRefPtr<HevKrTopBody> FadingCrease() {
    auto roof = [](double x0, double x1) {
        auto z = [](double x) { return -10.0 * 0.5 * (1.0 - x / 20.0); };
        return UtilityTest::SurfaceBody(UtilityTest::Bilinear({x0, 0, 0}, {x1, 0, 0}, {x0, -10, z(x0)}, {x1, -10, z(x1)}));
    };
    return FilletSplitChainJoin({UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0})),
                 UtilityTest::SurfaceBody(UtilityTest::Bilinear({10, 0, 0}, {20, 0, 0}, {10, 10, 0}, {20, 10, 0})), roof(0, 10),
                 roof(10, 20)});
}

// Which of the bodies contains the point (within 1e-6).
bool FilletSplitChainContains(const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& point) {
    const double d = body ? body->ClosestPoint(point, nullptr, nullptr, 0.0) : -1.0;
    return d >= 0.0 && d < 1e-6;
}

HevKrRefPtr<HevKrTopBody> EdgeBody(const HevKrRefPtr<HevKrTopEdge>& edge) {
    return HevKrTopFactory::Instance()->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(edge), 1);
}

TEST_F(FilletSplitChain, TheFadingCreaseIsContinuedToTheBoundaryAndCutsFloorFromRoof) {
    HevKrRefPtr<HevKrTopBody> body = FadingCrease();
    ASSERT_TRUE(body);
    ASSERT_EQ(body->GetNumberOfFaces(), 4);
    op->sharpEdgeTolerance = 17.0 * M_PI / 180.0;
    std::vector<HevKrRefPtr<HevKrTopEdge>> sharp;
    body->GetSharpEdges(sharp, op->assembleTolerance, op->sharpEdgeTolerance);
    ASSERT_EQ(sharp.size(), 1u);  // only the first half of the crease
    // It stops inside the body.
    Krx3DPoint a, b;
    sharp[0]->GetEndPoints(a, b);
    EXPECT_GT(std::max(body->DistanceToPoint(a, 0.0), body->DistanceToPoint(b, 0.0)), 1.0);

    Bodies pieces, chains;
    EXPECT_TRUE(op->SplitSupport(Holder(body), pieces, chains));
    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_EQ(chains.size(), 1u);
    // The chain now runs the whole crease, from x = 0 to x = 20 along y = 0.
    chains[0]->GetEndPoints(a, b);
    EXPECT_NEAR(std::min(a[0], b[0]), 0.0, 1e-6);
    EXPECT_NEAR(std::max(a[0], b[0]), 20.0, 1e-6);
    for (const Krx3DPoint& p : {a, b}) {
        EXPECT_NEAR(p[1], 0.0, 1e-6);
        EXPECT_NEAR(p[2], 0.0, 1e-6);
    }
    // One piece is the floor, the other the roof, two faces each.
    const Krx3DPoint onFloor(15, 5, 0), onRoof(15, -5, -10.0 * 0.5 * (1.0 - 15.0 / 20.0) * 0.5);
    for (const auto& piece : pieces) {
        EXPECT_EQ(piece->GetNumberOfFaces(), 2);
    }
    EXPECT_NE(FilletSplitChainContains(pieces[0], onFloor), FilletSplitChainContains(pieces[1], onFloor));
    EXPECT_NE(FilletSplitChainContains(pieces[0], onRoof), FilletSplitChainContains(pieces[1], onRoof));
    EXPECT_NE(FilletSplitChainContains(pieces[0], onFloor), FilletSplitChainContains(pieces[0], onRoof));
}

TEST_F(FilletSplitChain, TheChainIsContinuedAlongTheMostTangentInteriorEdges) {
    HevKrRefPtr<HevKrTopBody> body = FadingCrease();
    op->sharpEdgeTolerance = 17.0 * M_PI / 180.0;
    std::vector<HevKrRefPtr<HevKrTopEdge>> sharp;
    body->GetSharpEdges(sharp, op->assembleTolerance, op->sharpEdgeTolerance);
    ASSERT_EQ(sharp.size(), 1u);
    Holder out;
    int count = -1;
    op->ExtendSplitChain(Holder(EdgeBody(sharp[0])), Holder(body), out, count);
    HevKrRefPtr<HevKrTopBody> longer(out);
    ASSERT_TRUE(longer);
    EXPECT_EQ(count, 1);
    // At (10, 0, 0) the straight continuation wins over the floor's and the
    // roof's edges across it; at (0, 0, 0) only boundary edges meet.
    Krx3DPoint a, b;
    longer->GetEndPoints(a, b);
    EXPECT_NEAR(std::min(a[0], b[0]), 0.0, 1e-6);
    EXPECT_NEAR(std::max(a[0], b[0]), 20.0, 1e-6);
    EXPECT_NEAR(a[1], 0.0, 1e-6);
    EXPECT_NEAR(b[1], 0.0, 1e-6);

    // A chain that is no edge of the body, or no chain: nothing is written.
    Holder none;
    count = -1;
    op->ExtendSplitChain(Holder(UtilityTest::PolylineBody({{3, 3, 3}, {4, 4, 4}})), Holder(body), none, count);
    EXPECT_FALSE(none);
    EXPECT_EQ(count, -1);
    op->ExtendSplitChain(Holder(), Holder(body), none, count);
    EXPECT_FALSE(none);
    // A chain that reaches the boundary at both ends has nothing to walk.
    HevKrRefPtr<HevKrTopBody> whole = longer;
    op->ExtendSplitChain(Holder(whole), Holder(body), none, count);
    EXPECT_FALSE(none);
}

// A floor with a wall standing on each of two opposite edges: two separate
// sharp edges. The body is cut along one of them first, and the piece that
// still holds the other is cut along that one.
TEST_F(FilletSplitChain, SeparateSharpChainsAreCutOneAfterTheOther) {
    HevKrRefPtr<HevKrTopBody> body =
        FilletSplitChainJoin({UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0})),
              UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 0, 6}, {10, 0, 6})),
              UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 10, 0}, {10, 10, 0}, {0, 10, 6}, {10, 10, 6}))});
    ASSERT_TRUE(body);
    ASSERT_EQ(body->GetNumberOfFaces(), 3);
    std::vector<HevKrRefPtr<HevKrTopEdge>> sharp;
    body->GetSharpEdges(sharp, op->assembleTolerance, op->sharpEdgeTolerance);
    ASSERT_EQ(sharp.size(), 2u);

    Bodies pieces, chains;
    EXPECT_TRUE(op->SplitSupport(Holder(body), pieces, chains));
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_EQ(chains.size(), 2u);
    const Krx3DPoint onFloor(5, 5, 0), onWall1(5, 0, 3), onWall2(5, 10, 3);
    for (const Krx3DPoint& p : {onFloor, onWall1, onWall2}) {
        int holders = 0;
        for (const auto& piece : pieces) {
            EXPECT_EQ(piece->GetNumberOfFaces(), 1);
            holders += FilletSplitChainContains(piece, p) ? 1 : 0;
        }
        EXPECT_EQ(holders, 1);
    }
    // Each chain is one of the two floor edges y = 0 and y = 10.
    double ys[2];
    for (int k = 0; k < 2; ++k) {
        Krx3DPoint a, b;
        chains[static_cast<std::size_t>(k)]->GetEndPoints(a, b);
        EXPECT_NEAR(a.DistanceTo(b), 10.0, 1e-6);
        EXPECT_NEAR(a[1], b[1], 1e-6);
        ys[k] = a[1];
    }
    EXPECT_NEAR(std::min(ys[0], ys[1]), 0.0, 1e-6);
    EXPECT_NEAR(std::max(ys[0], ys[1]), 10.0, 1e-6);
}

}  // namespace
