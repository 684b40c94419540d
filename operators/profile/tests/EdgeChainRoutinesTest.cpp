// Edge-chain and fillet routines on the test box (2 x 1.5 x 1, every edge a
// right-angled crease between two faces) and on single plates.
#include "operators/profile/HevKrEdgeChainRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopVertex.h"

namespace {

class EdgeChainRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        box = UtilityTest::BrepBody(*OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep);
        ASSERT_TRUE(box);
        box->GetEdges(edges);
        ASSERT_EQ(edges.size(), 12u);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    static Krx3DPoint Mid(const HevKrRefPtr<HevKrTopEdge>& e) {
        Krx3DPoint p;
        e->GetMidPointAndTangent(p);
        return p;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> EdgesWhere(bool (*keep)(const Krx3DPoint&)) const {
        std::vector<HevKrRefPtr<HevKrTopEdge>> out;
        for (const auto& e : edges)
            if (keep(Mid(e))) out.push_back(e);
        return out;
    }

    HevKrRefPtr<HevKrTopBody> box;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
};

bool OnTop(const Krx3DPoint& p) { return std::fabs(p[2] - 1.0) < 1e-9; }
bool Vertical(const Krx3DPoint& p) { return std::fabs(p[2] - 0.5) < 1e-9; }

TEST_F(EdgeChainRoutines, SharpestEdgeIsTheFirstOfEqualCreasesAndLeavesTheList) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> list = edges;
    HevKrRefPtr<HevKrTopEdge> out;
    TakeSharpestEdge(list, box, out);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->IsEqual(edges[0].Get()));
    EXPECT_EQ(list.size(), 11u);
    EXPECT_TRUE(list[0]->IsEqual(edges[1].Get()));
}

// Edges shorter than a tenth of the mean length are never taken; a plate's
// edges have one face and are never taken either.
TEST_F(EdgeChainRoutines, ShortEdgesAndEdgesWithOneFaceAreNeverTaken) {
    HevKrRefPtr<HevKrTopBody> plate = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}));
    std::vector<HevKrRefPtr<HevKrTopEdge>> plateEdges;
    plate->GetEdges(plateEdges);
    ASSERT_FALSE(plateEdges.empty());
    std::vector<HevKrRefPtr<HevKrTopEdge>> list = plateEdges;
    HevKrRefPtr<HevKrTopEdge> out;
    TakeSharpestEdge(list, plate, out);
    EXPECT_FALSE(out);
    EXPECT_EQ(list.size(), plateEdges.size());

    // A box edge among the edges of a plate a hundred times larger lies below
    // a tenth of the mean length; the plate's edges have no second face.
    HevKrRefPtr<HevKrTopBody> big = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 50}, {400, 0, 50}, {0, 300, 50}, {400, 300, 50}));
    std::vector<HevKrRefPtr<HevKrTopEdge>> bigEdges;
    big->GetEdges(bigEdges);
    list.clear();
    list.push_back(edges[0]);
    for (const auto& e : bigEdges) list.push_back(e);
    TakeSharpestEdge(list, box, out);
    EXPECT_FALSE(out);
}

TEST_F(EdgeChainRoutines, AClosedLoopOfPrimaryEdgesIsChainedOnce) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> primary = EdgesWhere(OnTop);
    ASSERT_EQ(primary.size(), 4u);
    std::vector<HevKrRefPtr<HevKrTopEdge>> chain;
    BuildEdgeChainFromSharpest(primary, box, chain, nullptr);
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_TRUE(primary.empty());
    for (std::size_t i = 0; i < chain.size(); ++i)
        for (std::size_t j = i + 1; j < chain.size(); ++j) EXPECT_FALSE(chain[i]->IsEqual(chain[j].Get()));
    // Consecutive chain edges share a vertex after the first.
    for (std::size_t i = 1; i + 1 < chain.size(); ++i) {
        HevKrRefPtr<HevKrTopVertex> a0, a1, b0, b1;
        chain[i]->GetVertices(a0, a1);
        chain[i + 1]->GetVertices(b0, b1);
        const bool shared = a0->IsEqual(b0.Get()) || a0->IsEqual(b1.Get()) || a1->IsEqual(b0.Get()) ||
                            a1->IsEqual(b1.Get());
        EXPECT_TRUE(shared) << i;
    }
}

// At a vertex where a primary and a secondary edge meet, the primary one is
// taken; secondary edges are used only where no primary edge goes on.
TEST_F(EdgeChainRoutines, PrimaryEdgesWinOverSecondaryOnes) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> top = EdgesWhere(OnTop);
    // A top edge meeting top[0] at a vertex, where a vertical edge meets too.
    HevKrRefPtr<HevKrTopVertex> s0, e0;
    top[0]->GetVertices(s0, e0);
    HevKrRefPtr<HevKrTopEdge> neighbour;
    bool atStart = false;
    for (std::size_t i = 1; i < top.size() && !neighbour; ++i) {
        HevKrRefPtr<HevKrTopVertex> s, e;
        top[i]->GetVertices(s, e);
        atStart = s->IsEqual(s0.Get()) || e->IsEqual(s0.Get());
        if (atStart || s->IsEqual(e0.Get()) || e->IsEqual(e0.Get())) neighbour = top[i];
    }
    ASSERT_TRUE(neighbour);
    std::vector<HevKrRefPtr<HevKrTopEdge>> primary{top[0], neighbour};
    std::vector<HevKrRefPtr<HevKrTopEdge>> secondary = EdgesWhere(Vertical);
    std::vector<HevKrRefPtr<HevKrTopEdge>> chain;
    BuildEdgeChainFromSharpest(primary, box, chain, &secondary);
    // top[0]; from its start vertex outwards, then from its end vertex: at
    // the shared corner the top neighbour, at the free corners a vertical
    // edge each, and nothing below them.
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_TRUE(chain[0]->IsEqual(top[0].Get()));
    const std::size_t n = atStart ? 1 : 2;
    EXPECT_TRUE(chain[n]->IsEqual(neighbour.Get()));
    for (std::size_t i = 1; i < 4; ++i)
        if (i != n) {
            EXPECT_TRUE(Vertical(Mid(chain[i]))) << i;
        }
    EXPECT_TRUE(primary.empty());
    EXPECT_EQ(secondary.size(), 2u);
}

TEST_F(EdgeChainRoutines, MajoritySideCountsPointsOnEitherSide) {
    HevKrRefPtr<HevKrTopBody> plate = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}));
    Krx3DPoint foot;
    Krx3DVector normal;
    plate->ClosestPoint(Krx3DPoint(1, 1, 1), &foot, &normal, 0.0);
    const double up = normal[2] > 0 ? 1.0 : -1.0;  // +1 when +z is the positive side
    // Polylines above and below the plate: the segments' middles are the
    // sample points, at the mean height of their ends.
    const std::vector<std::vector<double>> cases = {
        {1, 1, 1, -1}, {-1, -1, -1, 1}, {1, -1}, {1, 1, -1, -1}, {-1, -1, -2}};
    for (const auto& heights : cases) {
        std::vector<Krx3DPoint> points;
        for (std::size_t i = 0; i < heights.size(); ++i) points.emplace_back(0.5 + i, 1.0 + 0.3 * i, heights[i]);
        int negative = 0, positive = 0;
        for (std::size_t i = 0; i + 1 < heights.size(); ++i)
            ((heights[i] + heights[i + 1]) * up < 0.0 ? negative : positive)++;
        EXPECT_EQ(MajoritySideOfBody(plate, plate, UtilityTest::PolylineBody(points)), negative > positive ? -1 : 1);
    }
    EXPECT_EQ(MajoritySideOfBody(HevKrRefPtr<HevKrTopBody>(), plate, HevKrRefPtr<HevKrTopBody>()), 1);
    // Without an edge body the faces' middles are used: on the plate, d = 0.
    EXPECT_EQ(MajoritySideOfBody(plate, plate, HevKrRefPtr<HevKrTopBody>()), 1);
}

// One face: start and end at the middles of its U sides, the middle frames at
// the middles of its V sides, normals of the surface.
TEST_F(EdgeChainRoutines, StripEndFramesOfASingleFace) {
    HevKrRefPtr<HevKrTopBody> plate = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}));
    unsigned char closed = 7;
    Krx3DPoint sp, ep, m1, m2;
    Krx3DVector sn, en, n1, n2;
    GetFilletStripEndFrames(plate, closed, sp, sn, ep, en, m1, n1, m2, n2);
    EXPECT_EQ(closed, 0);
    EXPECT_NEAR(sp.DistanceTo(Krx3DPoint(0, 1.5, 0)), 0.0, 1e-9);
    EXPECT_NEAR(ep.DistanceTo(Krx3DPoint(4, 1.5, 0)), 0.0, 1e-9);
    EXPECT_NEAR(m1.DistanceTo(Krx3DPoint(2, 0, 0)), 0.0, 1e-9);
    EXPECT_NEAR(m2.DistanceTo(Krx3DPoint(2, 3, 0)), 0.0, 1e-9);
    for (const Krx3DVector& n : {sn, en, n1, n2}) EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-9);

    Krx3DPoint untouched(9, 9, 9);
    GetFilletStripEndFrames(HevKrRefPtr<HevKrTopBody>(), closed, untouched, sn, ep, en, m1, n1, m2, n2);
    EXPECT_EQ(untouched, Krx3DPoint(9, 9, 9));
}

TEST_F(EdgeChainRoutines, ListsAndInertRoutines) {
    HevKrRefPtr<HevKrTopObject> out(box);
    LastTopObject(out, {});
    EXPECT_FALSE(out);
    LastTopObject(out, {HevKrRefPtr<HevKrTopObject>(edges[0]), HevKrRefPtr<HevKrTopObject>(box)});
    EXPECT_EQ(out.Get(), box.Get());

    std::vector<HevKrRefPtr<KrxCurve>> curves{UtilityTest::Segment({0, 0, 0}, {1, 0, 0})};
    std::vector<HevKrRefPtr<HevKrTopObject>> first{HevKrRefPtr<HevKrTopObject>(box)}, second(2);
    std::vector<double> v1{1.0}, v2{2.0, 3.0};
    ResetChainLists(nullptr, nullptr, curves, first, v1, second, v2);
    EXPECT_TRUE(curves.empty() && first.empty() && v1.empty() && second.empty() && v2.empty());
    JournalNoOp(nullptr, 1);
    NoOpHook(2);
    NoOpHook2(3);
}

}  // namespace
