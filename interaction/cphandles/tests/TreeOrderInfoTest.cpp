// The order labels of joined nets: one label per patch along each side in
// the joined net's order, and an order change made on a joined label
// reaching the surface (or both surfaces) that carry it, in the direction
// that surface has there.
#include <gtest/gtest.h>

#include <vector>

#include "interaction/cphandles/tests/JoinedNetTestSupport.h"

using namespace joined_net_test;

namespace {

Krx3DPoint OrderFlat(int i, int j) { return Krx3DPoint(10.0 * j, 10.0 * i, 0.1 * i * j); }

Krx3DPoint OrderAnchor(const LeafSurface& leaf, int edge) {
    std::vector<Krx3DPoint> anchors;
    leaf.tool->GetAnchorPoints(anchors);
    return anchors.size() == 4 ? anchors[static_cast<size_t>(edge)] : Krx3DPoint(1e300, 0, 0);
}

void OrderExpectPositions(const std::vector<Krx3DPoint>& got, const std::vector<Krx3DPoint>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].DistanceTo(expected[k]), 0.0) << k;
    }
}

}  // namespace

TEST(TreeOrderInfo, ALeafHoldsItsToolsAnchorsAndOrders) {
    LeafSurface a(GridNet(5, 4, 3, 4, OrderFlat));
    a.tool->SetOrderHandlesShown(true);
    const auto info = HevKrMakeRef<HevKrUI3DTreeOrderInfo>(a.tool.Get());
    EXPECT_TRUE(info->IsA(HevKrUI3DTreeOrderInfo::StaticTypeDescriptor()));
    EXPECT_TRUE(info->IsLeaf());
    EXPECT_EQ(info->GetJoinEdge(), -1);
    EXPECT_EQ(info->GetOrdersU(), (std::vector<int>{3}));
    EXPECT_EQ(info->GetOrdersV(), (std::vector<int>{4}));
    EXPECT_TRUE(info->IsOrderHandlesVisible());
    for (int edge = 0; edge < 4; ++edge) {
        OrderExpectPositions(info->GetEdgePositions(edge), {OrderAnchor(a, edge)});
    }
    EXPECT_GT(OrderAnchor(a, 0).DistanceTo(OrderAnchor(a, 2)), 1.0);
    EXPECT_TRUE(info->GetEdgePositions(4).empty());
    // A rebuild reads the tool again.
    a.tool->ChangeOrder(true, 4);
    info->Rebuild();
    EXPECT_EQ(info->GetOrdersU(), (std::vector<int>{4}));
    ASSERT_EQ(info->GetEdgePositions(0).size(), 1u);
    const auto none = HevKrMakeRef<HevKrUI3DTreeOrderInfo>(nullptr);
    EXPECT_TRUE(none->GetOrdersU().empty());
    none->ChangeOrder(1, 0, 5);
    none->Rebuild();
}

// Two single patches joined at the first's last column: two V labels along
// edges 0 and 2, one U label; a V change at label 1 reaches the second
// patch at its own label 0, in V, or in U when the second lies transposed;
// a U change reaches both.
TEST(TreeOrderInfo, OrderChangesReachEachLeafTransposedOrNot) {
    for (const bool transposed : {false, true}) {
        SCOPED_TRACE(transposed ? "transposed" : "plain");
        LeafSurface a(GridNet(4, 4, 2, 2, OrderFlat));
        // b: world rows 0..3, columns 3..6; transposed its own rows run
        // along the world columns. Its orders: 3 along the world columns,
        // 2 along the world rows.
        const NetSpec bNet = transposed ? GridNet(4, 4, 3, 2, [](int i, int j) { return OrderFlat(j, i + 3); })
                                        : GridNet(4, 4, 2, 3, [](int i, int j) { return OrderFlat(i, j + 3); });
        LeafSurface b(bNet);
        const auto ka = a.Knot();
        const auto kb = b.Knot();
        const FoundJoin found = FindJoinOf(ka.Get(), kb.Get());
        ASSERT_TRUE(found.found);
        ASSERT_EQ(found.edgeA, 1);
        ASSERT_EQ(found.transposed, transposed);
        const auto joined = JoinAs(ka.Get(), kb.Get(), found);
        const HevKrUI3DTreeOrderInfo* info = joined->GetOrderInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->IsLeaf());
        EXPECT_FALSE(info->IsJoinedAcrossRows());
        EXPECT_FALSE(info->IsSecondFirst());
        EXPECT_EQ(info->GetSplitIndex(), 1);
        EXPECT_EQ(info->GetOrdersV(), (std::vector<int>{2, 3}));
        EXPECT_EQ(info->GetOrdersU(), (std::vector<int>{2}));
        OrderExpectPositions(info->GetEdgePositions(0), {OrderAnchor(a, 0), OrderAnchor(b, transposed ? 3 : 0)});
        OrderExpectPositions(info->GetEdgePositions(2), {OrderAnchor(a, 2), OrderAnchor(b, transposed ? 1 : 2)});
        OrderExpectPositions(info->GetEdgePositions(1), {OrderAnchor(b, transposed ? 2 : 1)});
        OrderExpectPositions(info->GetEdgePositions(3), {OrderAnchor(a, 3)});

        joined->ChangeOrder(HevKrUI3DTreeOrderInfo::kDirectionV, 1, 5);
        EXPECT_EQ(a.tool->GetOrderV(), 2);
        EXPECT_EQ(a.tool->GetOrderU(), 2);
        EXPECT_EQ(transposed ? b.tool->GetOrderU() : b.tool->GetOrderV(), 5);
        EXPECT_EQ(transposed ? b.tool->GetOrderV() : b.tool->GetOrderU(), 2);

        joined->ChangeOrder(HevKrUI3DTreeOrderInfo::kDirectionU, 0, 3);
        EXPECT_EQ(a.tool->GetOrderU(), 3);
        EXPECT_EQ(transposed ? b.tool->GetOrderV() : b.tool->GetOrderU(), 3);

        joined->ChangeOrder(HevKrUI3DTreeOrderInfo::kDirectionV, 0, 4);
        EXPECT_EQ(a.tool->GetOrderV(), 4);
        EXPECT_EQ(transposed ? b.tool->GetOrderU() : b.tool->GetOrderV(), 5);

        joined->RefreshOrderHandles();
        EXPECT_EQ(info->GetOrdersV(), (std::vector<int>{4, 5}));
        EXPECT_EQ(info->GetOrdersU(), (std::vector<int>{3}));
    }
}

// A second net that is itself joined, lying below the first with its rows
// reversed: its U labels and its edge 3 and edge 1 positions come in reverse,
// and each label still reaches its own patch.
TEST(TreeOrderInfo, AReversedSecondNetContributesItsLabelsInReverse) {
    // World rows 0..3 the first net f; rows 3..9 the second, made of p (rows
    // 6..9) and q (rows 3..6), each stored with its rows running downwards.
    LeafSurface f(GridNet(4, 4, 4, 4, OrderFlat));
    LeafSurface p(GridNet(4, 4, 3, 4, [](int i, int j) { return OrderFlat(9 - i, j); }));
    LeafSurface q(GridNet(4, 4, 2, 4, [](int i, int j) { return OrderFlat(6 - i, j); }));
    const auto kf = f.Knot();
    const auto kp = p.Knot();
    const auto kq = q.Knot();
    const auto s = Join(kp.Get(), kq.Get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetOrderInfo()->GetOrdersU(), (std::vector<int>{3, 2}));
    const FoundJoin found = FindJoinOf(kf.Get(), s.Get());
    ASSERT_TRUE(found.found);
    ASSERT_EQ(found.edgeA, 2);
    ASSERT_FALSE(found.transposed);
    ASSERT_TRUE(found.reverseRows);
    ASSERT_FALSE(found.reverseColumns);
    const auto root = JoinAs(kf.Get(), s.Get(), found);
    const HevKrUI3DTreeOrderInfo* info = root->GetOrderInfo();
    EXPECT_TRUE(info->IsJoinedAcrossRows());
    EXPECT_TRUE(info->IsReverseUEntries());
    EXPECT_FALSE(info->IsReverseVEntries());
    EXPECT_EQ(info->GetSplitIndex(), 1);
    EXPECT_EQ(info->GetOrdersU(), (std::vector<int>{4, 2, 3}));
    EXPECT_EQ(info->GetOrdersV(), (std::vector<int>{4}));
    OrderExpectPositions(info->GetEdgePositions(3), {OrderAnchor(f, 3), OrderAnchor(q, 3), OrderAnchor(p, 3)});
    OrderExpectPositions(info->GetEdgePositions(1), {OrderAnchor(f, 1), OrderAnchor(q, 1), OrderAnchor(p, 1)});
    OrderExpectPositions(info->GetEdgePositions(2), {OrderAnchor(p, 0)});
    OrderExpectPositions(info->GetEdgePositions(0), {OrderAnchor(f, 0)});

    root->ChangeOrder(HevKrUI3DTreeOrderInfo::kDirectionU, 1, 4);
    EXPECT_EQ(q.tool->GetOrderU(), 4);
    EXPECT_EQ(p.tool->GetOrderU(), 3);
    root->ChangeOrder(HevKrUI3DTreeOrderInfo::kDirectionU, 2, 4);
    EXPECT_EQ(p.tool->GetOrderU(), 4);
    EXPECT_EQ(f.tool->GetOrderU(), 4);
    root->ChangeOrder(HevKrUI3DTreeOrderInfo::kDirectionU, 0, 5);
    EXPECT_EQ(f.tool->GetOrderU(), 5);
    // The shared V label reaches all three.
    root->ChangeOrder(HevKrUI3DTreeOrderInfo::kDirectionV, 0, 5);
    EXPECT_EQ(f.tool->GetOrderV(), 5);
    EXPECT_EQ(p.tool->GetOrderV(), 5);
    EXPECT_EQ(q.tool->GetOrderV(), 5);
}

// Directions other than U and V change nothing; orders the kernel cannot
// give leave the surface as it was.
TEST(TreeOrderInfo, ChangesOfNoDirectionOrOfNoOrderChangeNothing) {
    LeafSurface a(GridNet(4, 4, 3, 3, OrderFlat));
    LeafSurface b(GridNet(4, 4, 3, 3, [](int i, int j) { return OrderFlat(i, j + 3); }));
    const auto ka = a.Knot();
    const auto kb = b.Knot();
    const auto joined = Join(ka.Get(), kb.Get());
    ASSERT_TRUE(joined);
    const std::vector<double> before = mesh_tool_test::Value(a.surface, u"NurbsSrfCtrlPoints")->GetDoubles();
    for (const int direction : {-1, 2, 7}) {
        joined->ChangeOrder(direction, 0, 4);
    }
    joined->ChangeOrder(HevKrUI3DTreeOrderInfo::kDirectionV, 0, 0);
    EXPECT_EQ(a.tool->GetOrderU(), 3);
    EXPECT_EQ(a.tool->GetOrderV(), 3);
    EXPECT_EQ(b.tool->GetOrderU(), 3);
    EXPECT_EQ(mesh_tool_test::Value(a.surface, u"NurbsSrfCtrlPoints")->GetDoubles(), before);
}
