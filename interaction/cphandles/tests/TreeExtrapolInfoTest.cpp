// The extrapolation chains of joined nets: which leaf edges make up each
// side of a joined net and which of them carries the joined handle, chains
// turned round and put end to end, and a drag of a joined handle that
// extends the middle surface first and then each neighbour from the corner
// its predecessor reached.
#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "interaction/cphandles/tests/JoinedNetTestSupport.h"

using namespace joined_net_test;

namespace {

// The plane z = 0, evenly spaced: x = 10 j, y = 10 i.
Krx3DPoint ExtrapolFlat(int i, int j) { return Krx3DPoint(10.0 * j, 10.0 * i, 0.0); }

struct ExtrapolEntry {
    HevKrUI3DMeshTool* tool;
    int edge;
    bool reversed;
};

void ExtrapolExpectRef(const HevKrExtrapolEdgeRef& got, const ExtrapolEntry& expected) {
    EXPECT_EQ(got.tool.Get(), expected.tool);
    EXPECT_EQ(got.edge, expected.edge);
    EXPECT_EQ(got.reversed, expected.reversed);
}

void ExtrapolExpectChain(const HevKrUI3DExtrapolEdgeListInfo* chain, const std::vector<ExtrapolEntry>& before, const ExtrapolEntry& middle,
                 const std::vector<ExtrapolEntry>& after) {
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->before.size(), before.size());
    ASSERT_EQ(chain->after.size(), after.size());
    for (size_t k = 0; k < before.size(); ++k) {
        SCOPED_TRACE("before " + std::to_string(k));
        ExtrapolExpectRef(chain->before[k], before[k]);
    }
    {
        SCOPED_TRACE("middle");
        ExtrapolExpectRef(chain->middle, middle);
    }
    for (size_t k = 0; k < after.size(); ++k) {
        SCOPED_TRACE("after " + std::to_string(k));
        ExtrapolExpectRef(chain->after[k], after[k]);
    }
}

HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo> ExtrapolMakeChain(const std::vector<ExtrapolEntry>& before, const ExtrapolEntry& middle,
                                                     const std::vector<ExtrapolEntry>& after) {
    auto chain = HevKrMakeRef<HevKrUI3DExtrapolEdgeListInfo>();
    auto ref = [](const ExtrapolEntry& e) {
        HevKrExtrapolEdgeRef r;
        r.tool = e.tool;
        r.edge = e.edge;
        r.reversed = e.reversed;
        return r;
    };
    for (const ExtrapolEntry& e : before) chain->before.push_back(ref(e));
    chain->middle = ref(middle);
    for (const ExtrapolEntry& e : after) chain->after.push_back(ref(e));
    return chain;
}

Krx3DPoint ExtrapolCorner(const LeafSurface& leaf, int edge, bool atHigh) {
    Krx3DPoint p(1e300, 0, 0);
    leaf.tool->GetEdgeCornerPoint(edge, !atHigh, p);
    return p;
}

}  // namespace

TEST(TreeExtrapolInfo, ALeafChainHoldsOneEdgeOfItsSurface) {
    LeafSurface a(SpanNet(4, 4, ExtrapolFlat));
    const auto info = HevKrMakeRef<HevKrUI3DTreeExtrapolInfo>(a.tool.Get());
    EXPECT_TRUE(info->IsA(HevKrUI3DTreeExtrapolInfo::StaticTypeDescriptor()));
    EXPECT_TRUE(info->IsLeaf());
    EXPECT_EQ(info->GetJoinEdge(), -1);
    for (int edge = 0; edge < 4; ++edge) {
        SCOPED_TRACE(edge);
        ExtrapolExpectChain(info->GetChain(edge), {}, {a.tool.Get(), edge, false}, {});
        EXPECT_TRUE(info->GetChain(edge)->IsA(HevKrUI3DExtrapolEdgeListInfo::StaticTypeDescriptor()));
    }
    EXPECT_EQ(info->GetChain(4), nullptr);
    EXPECT_EQ(info->GetChain(-1), nullptr);
    std::vector<Krx3DPoint> positions;
    std::vector<Krx3DVector> first, second;
    info->GetHandleFrames(positions, first, second);
    ASSERT_EQ(positions.size(), 4u);
    for (int edge = 0; edge < 4; ++edge) {
        Krx3DPoint p;
        Krx3DVector d1, d2;
        a.tool->GetBoundaryFrame(edge, p, d1, d2);
        EXPECT_EQ(positions[static_cast<size_t>(edge)].DistanceTo(p), 0.0);
        EXPECT_EQ((first[static_cast<size_t>(edge)] - d1).Length(), 0.0);
    }
    // Without a tool the chains have an empty middle and nothing happens.
    const auto none = HevKrMakeRef<HevKrUI3DTreeExtrapolInfo>(nullptr);
    none->ApplyExtrapolation(HevKrMeshExtrapolateEvent(1, 0, 0), 0, Krx3DPoint());
    none->GetHandleFrames(positions, first, second);
    EXPECT_TRUE(positions.empty());
}

TEST(TreeExtrapolInfo, ReversingAndConcatenatingChains) {
    LeafSurface a(SpanNet(2, 2, ExtrapolFlat));
    HevKrUI3DMeshTool* t = a.tool.Get();
    const auto chain = ExtrapolMakeChain({{t, 0, false}, {t, 1, true}}, {t, 2, false}, {{t, 3, false}});
    const auto reversed = HevKrUI3DTreeExtrapolInfo::ReverseChain(chain.Get());
    ExtrapolExpectChain(reversed.Get(), {{t, 3, true}}, {t, 2, true}, {{t, 1, false}, {t, 0, true}});
    // Five entries then two: seven, the middle one is entry 3.
    const auto tail = ExtrapolMakeChain({}, {t, 1, false}, {{t, 2, true}});
    const auto joined = HevKrUI3DTreeExtrapolInfo::ConcatenateChains(chain.Get(), tail.Get());
    ExtrapolExpectChain(joined.Get(), {{t, 0, false}, {t, 1, true}, {t, 2, false}}, {t, 3, false},
                {{t, 1, false}, {t, 2, true}});
    // Two single edges: the second is the middle one.
    const auto one = ExtrapolMakeChain({}, {t, 0, false}, {});
    const auto other = ExtrapolMakeChain({}, {t, 2, true}, {});
    ExtrapolExpectChain(HevKrUI3DTreeExtrapolInfo::ConcatenateChains(one.Get(), other.Get()).Get(), {{t, 0, false}},
                {t, 2, true}, {});
    EXPECT_FALSE(HevKrUI3DTreeExtrapolInfo::ConcatenateChains(one.Get(), nullptr));
    EXPECT_FALSE(HevKrUI3DTreeExtrapolInfo::ConcatenateChains(nullptr, one.Get()));
    EXPECT_FALSE(HevKrUI3DTreeExtrapolInfo::ReverseChain(nullptr));
}

// Two patches joined at the first's last column carry the second patch's
// edge in the middle of the chains of edges 0 and 2; joined at the first's
// first column the first patch's. The joined edges keep single chains.
TEST(TreeExtrapolInfo, TheMiddleOfAChainOfTwoIsItsSecondEdge) {
    {
        LeafSurface a(SpanNet(4, 4, ExtrapolFlat));
        LeafSurface b(SpanNet(4, 4, [](int i, int j) { return ExtrapolFlat(i, j + 3); }));
        const auto ka = a.Knot();
        const auto kb = b.Knot();
        const auto joined = Join(ka.Get(), kb.Get());
        ASSERT_TRUE(joined);
        ASSERT_EQ(joined->GetFirstPlacement().edge, 1);
        const HevKrUI3DTreeExtrapolInfo* info = joined->GetExtrapolInfo();
        EXPECT_FALSE(info->IsLeaf());
        ExtrapolExpectChain(info->GetChain(0), {{a.tool.Get(), 0, false}}, {b.tool.Get(), 0, false}, {});
        ExtrapolExpectChain(info->GetChain(2), {{a.tool.Get(), 2, false}}, {b.tool.Get(), 2, false}, {});
        ExtrapolExpectChain(info->GetChain(1), {}, {b.tool.Get(), 1, false}, {});
        ExtrapolExpectChain(info->GetChain(3), {}, {a.tool.Get(), 3, false}, {});
    }
    LeafSurface a(SpanNet(4, 4, ExtrapolFlat));
    // The second net lies at the first's column 0 with its columns reversed:
    // its chain of edge 0 comes turned round.
    LeafSurface b(SpanNet(4, 4, [](int i, int j) { return ExtrapolFlat(i, -j); }));
    const auto ka = a.Knot();
    const auto kb = b.Knot();
    const FoundJoin found = FindJoinOf(ka.Get(), kb.Get());
    ASSERT_TRUE(found.found);
    ASSERT_EQ(found.edgeA, 3);
    ASSERT_TRUE(found.reverseColumns);
    ASSERT_FALSE(found.reverseRows);
    ASSERT_FALSE(found.transposed);
    const auto joined = JoinAs(ka.Get(), kb.Get(), found);
    const HevKrUI3DTreeExtrapolInfo* info = joined->GetExtrapolInfo();
    ExtrapolExpectChain(info->GetChain(0), {{b.tool.Get(), 0, true}}, {a.tool.Get(), 0, false}, {});
    ExtrapolExpectChain(info->GetChain(2), {{b.tool.Get(), 2, true}}, {a.tool.Get(), 2, false}, {});
    ExtrapolExpectChain(info->GetChain(3), {}, {b.tool.Get(), 1, false}, {});
    ExtrapolExpectChain(info->GetChain(1), {}, {a.tool.Get(), 1, false}, {});
}

// Patches a, b, c side by side: the chains of edges 0 and 2 hold all three
// with b in the middle; a drag of the edge 0 handle extends b first, then c
// from b's corner at its higher end, then a from b's corner at its lower
// end, so that the three new boundaries meet.
TEST(TreeExtrapolInfo, ADragExtendsTheMiddleSurfaceThenEachNeighbourFromItsCorner) {
    LeafSurface a(SpanNet(4, 4, ExtrapolFlat));
    LeafSurface b(SpanNet(4, 4, [](int i, int j) { return ExtrapolFlat(i, j + 3); }));
    LeafSurface c(SpanNet(4, 4, [](int i, int j) { return ExtrapolFlat(i, j + 6); }));
    const auto ka = a.Knot();
    const auto kb = b.Knot();
    const auto kc = c.Knot();
    const auto ab = Join(ka.Get(), kb.Get());
    ASSERT_TRUE(ab);
    const auto root = Join(ab.Get(), kc.Get());
    ASSERT_TRUE(root);
    ASSERT_EQ(root->GetFirstPlacement().edge, 1);
    const HevKrUI3DTreeExtrapolInfo* info = root->GetExtrapolInfo();
    ExtrapolExpectChain(info->GetChain(0), {{a.tool.Get(), 0, false}}, {b.tool.Get(), 0, false}, {{c.tool.Get(), 0, false}});
    ExtrapolExpectChain(info->GetChain(2), {{a.tool.Get(), 2, false}}, {b.tool.Get(), 2, false}, {{c.tool.Get(), 2, false}});

    // Edge 0 is row 0 at y = 0; the handle is dragged to y = -10.
    for (const int state : {1, 2, 3}) {
        HevKrMeshExtrapolateEvent event(state, 0, 0);
        root->ApplyExtrapolation(event, 0, Krx3DPoint(45.0, -10.0, 0.0));
    }
    EXPECT_LT(ExtrapolCorner(b, 0, false).DistanceTo(Krx3DPoint(30.0, -10.0, 0.0)), 1e-6);
    EXPECT_LT(ExtrapolCorner(b, 0, true).DistanceTo(Krx3DPoint(60.0, -10.0, 0.0)), 1e-6);
    // c followed b's new corner, a the other one.
    EXPECT_LT(ExtrapolCorner(c, 0, false).DistanceTo(Krx3DPoint(60.0, -10.0, 0.0)), 1e-6);
    EXPECT_LT(ExtrapolCorner(c, 0, true).DistanceTo(Krx3DPoint(90.0, -10.0, 0.0)), 1e-6);
    EXPECT_LT(ExtrapolCorner(a, 0, false).DistanceTo(Krx3DPoint(0.0, -10.0, 0.0)), 1e-6);
    EXPECT_LT(ExtrapolCorner(a, 0, true).DistanceTo(Krx3DPoint(30.0, -10.0, 0.0)), 1e-6);
    // The far edges did not move.
    EXPECT_LT(ExtrapolCorner(a, 2, true).DistanceTo(Krx3DPoint(30.0, 30.0, 0.0)), 1e-6);
    EXPECT_LT(ExtrapolCorner(c, 2, false).DistanceTo(Krx3DPoint(60.0, 30.0, 0.0)), 1e-6);

    // The handles of the joined tool stand at the middle leaves' edges.
    const auto tool = JoinedTool();
    root->AttachJoinedTool(tool.Get());
    std::vector<Krx3DPoint> positions;
    std::vector<Krx3DVector> first, second;
    info->GetHandleFrames(positions, first, second);
    ASSERT_EQ(positions.size(), 4u);
    const LeafSurface* middles[4] = {&b, &c, &b, &a};
    for (int edge = 0; edge < 4; ++edge) {
        Krx3DPoint p;
        Krx3DVector d1, d2;
        middles[edge]->tool->GetBoundaryFrame(edge, p, d1, d2);
        EXPECT_EQ(positions[static_cast<size_t>(edge)].DistanceTo(p), 0.0) << edge;
    }
    // A side outside 0 to 3 moves nothing.
    const Krx3DPoint before = ExtrapolCorner(b, 2, true);
    root->ApplyExtrapolation(HevKrMeshExtrapolateEvent(1, 0, 5), 5, Krx3DPoint(45.0, 50.0, 0.0));
    EXPECT_EQ(ExtrapolCorner(b, 2, true).DistanceTo(before), 0.0);
    tool->Disconnect();
}
