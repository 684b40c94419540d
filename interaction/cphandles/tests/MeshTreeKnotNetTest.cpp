// The points, directions and fixed areas of a joined net: a point of the
// shared boundary reaches both surfaces, copies that drifted apart are
// reported, the normal on a kinked boundary is the mean of both sides with
// its lengthening, the fix counts follow the sides each net lies on, and a
// joined tool is loaded with all of it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/tests/JoinedNetTestSupport.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"

using namespace joined_net_test;

namespace {

Krx3DPoint NetFlat(int i, int j) { return Krx3DPoint(10.0 * j, 10.0 * i, 0.0); }

// Two 4 x 4 patches sharing their first rows; the second lies at -y.
struct NetSharedRowPair {
    LeafSurface a{SpanNet(4, 4, NetFlat)};
    LeafSurface b{SpanNet(4, 4, [](int i, int j) { return Krx3DPoint(10.0 * j, -10.0 * i, 0.0); })};
    HevKrRefPtr<HevKrUI3DMeshTreeKnot> ka = a.Knot();
    HevKrRefPtr<HevKrUI3DMeshTreeKnot> kb = b.Knot();
    HevKrRefPtr<HevKrUI3DMeshTreeKnot> joined = Join(ka.Get(), kb.Get());
};

}  // namespace

TEST(MeshTreeKnotNet, APointOfTheSharedRowIsWrittenIntoBothSurfaces) {
    NetSharedRowPair pair;
    ASSERT_TRUE(pair.joined);
    // Joined row 3 is the shared row: the first's row 0, the second's row 0.
    const Krx3DPoint moved(21.0, 0.5, 3.0);
    pair.joined->SetNetPoint(3, 2, moved);
    EXPECT_EQ(pair.a.Point(0, 2).DistanceTo(moved), 0.0);
    EXPECT_EQ(pair.b.Point(0, 2).DistanceTo(moved), 0.0);
    // Away from it only one surface holds the point.
    const Krx3DPoint inner(11.0, 21.0, 1.0);
    pair.joined->SetNetPoint(5, 1, inner);
    EXPECT_EQ(pair.a.Point(2, 1).DistanceTo(inner), 0.0);
    const Krx3DPoint other(1.0, -21.0, -1.0);
    pair.joined->SetNetPoint(1, 0, other);
    EXPECT_EQ(pair.b.Point(2, 0).DistanceTo(other), 0.0);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!(i == 0 && j == 2) && !(i == 2 && j == 1)) {
                EXPECT_EQ(pair.a.Point(i, j).DistanceTo(NetFlat(i, j)), 0.0) << i << "," << j;
            }
        }
    }
    Krx3DPoint p;
    EXPECT_TRUE(pair.joined->GetNetPoint(3, 2, p, nullptr, true));
    EXPECT_EQ(p.DistanceTo(moved), 0.0);
}

// Copies of a shared point 0.2 apart fail the check; the position read is
// the first surface's; 0.1 apart still passes.
TEST(MeshTreeKnotNet, TheCheckReportsSharedCopiesFurtherApartThanTheTolerance) {
    NetSharedRowPair pair;
    ASSERT_TRUE(pair.joined);
    const auto tool = JoinedTool();
    pair.joined->AttachJoinedTool(tool.Get());
    EXPECT_FALSE(pair.joined->RefreshJoinedNet());

    struct Case {
        double gap;
        bool passes;
    };
    for (const Case& k : {Case{0.1, true}, Case{0.2, false}}) {
        SCOPED_TRACE(k.gap);
        pair.b.tool->SetNetPoint(0, 1, Krx3DPoint(10.0, 0.0, k.gap));
        Krx3DPoint p;
        EXPECT_EQ(pair.joined->GetNetPoint(3, 1, p, nullptr, true), k.passes);
        EXPECT_EQ(p.DistanceTo(NetFlat(0, 1)), 0.0);
        // Without the check the point is simply read.
        EXPECT_TRUE(pair.joined->GetNetPoint(3, 1, p));
        // Every other place passes.
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (r != 3 || c != 1) {
                    EXPECT_TRUE(pair.joined->GetNetPoint(r, c, p, nullptr, true)) << r << "," << c;
                }
            }
        }
        EXPECT_EQ(pair.joined->RefreshJoinedNet(), !k.passes);
        Krx3DPoint shown;
        tool->GetNetPoint(3, 1, shown);
        EXPECT_EQ(shown.DistanceTo(NetFlat(0, 1)), 0.0);
    }
    pair.b.tool->SetNetPoint(0, 1, NetFlat(0, 1));
    EXPECT_FALSE(pair.joined->RefreshJoinedNet());
    tool->Disconnect();
}

// A gap between the copies deeper down the first child is not hidden by
// the copies of the shared point of the knot above it.
TEST(MeshTreeKnotNet, AGapBelowTheFirstChildIsReportedThroughTheKnotAbove) {
    // Four patches around the point (20, 0): a above b on the left, c above
    // d on the right; (a, b) and (c, d) joined first, then both columns.
    auto at = [](double x0, double y0, double dy) {
        return [=](int i, int j) { return Krx3DPoint(x0 + 10.0 * j, y0 + dy * i, 0.0); };
    };
    LeafSurface a(SpanNet(3, 3, at(0.0, 0.0, 10.0)));
    LeafSurface b(SpanNet(3, 3, at(0.0, 0.0, -10.0)));
    LeafSurface c(SpanNet(3, 3, at(20.0, 0.0, 10.0)));
    LeafSurface d(SpanNet(3, 3, at(20.0, 0.0, -10.0)));
    const auto ka = a.Knot();
    const auto kb = b.Knot();
    const auto kc = c.Knot();
    const auto kd = d.Knot();
    const auto ab = Join(ka.Get(), kb.Get());
    const auto cd = Join(kc.Get(), kd.Get());
    ASSERT_TRUE(ab);
    ASSERT_TRUE(cd);
    ASSERT_EQ(ab->GetRowCount(), 5);
    const auto root = Join(ab.Get(), cd.Get());
    ASSERT_TRUE(root);
    ASSERT_EQ(root->GetColumnCount(), 5);
    ASSERT_EQ(root->GetFirstPlacement().edge, 1);
    // The point at (20, 0) lies in all four; b's copy drifts.
    b.tool->SetNetPoint(0, 2, Krx3DPoint(20.0, 0.0, 0.5));
    Krx3DPoint p;
    EXPECT_FALSE(root->GetNetPoint(2, 2, p, nullptr, true));
    b.tool->SetNetPoint(0, 2, Krx3DPoint(20.0, 0.0, 0.0));
    EXPECT_TRUE(root->GetNetPoint(2, 2, p, nullptr, true));
}

// On a boundary where the second patch rises at 40 degrees the normal is the
// mean of both patches' normals and the lengthening 1 / cos 20 degrees;
// away from it each patch keeps its own.
TEST(MeshTreeKnotNet, TheNormalOnAKinkedBoundaryIsTheMeanOfBothSides) {
    const double theta = 40.0 * 3.14159265358979323846 / 180.0;
    LeafSurface a(SpanNet(4, 4, NetFlat));
    LeafSurface b(SpanNet(4, 4, [theta](int i, int j) {
        return Krx3DPoint(10.0 * j, -10.0 * i * std::cos(theta), 10.0 * i * std::sin(theta));
    }));
    const auto ka = a.Knot();
    const auto kb = b.Knot();
    const auto joined = Join(ka.Get(), kb.Get());
    ASSERT_TRUE(joined);
    Krx3DPoint p;
    HevKrNetPointDirections first;
    ASSERT_TRUE(ka->GetNetPoint(0, 1, p, &first));
    // The first patch's normal is +-z; the joined net runs the same way over
    // the second patch: its rows towards +y (and down), its columns along +x.
    ASSERT_NEAR(std::fabs(first[0][2]), 1.0, 1e-12);
    const double sign = first[0][2] < 0 ? 1.0 : -1.0;
    const Krx3DVector rowsOnB(0.0, std::cos(theta), -std::sin(theta));
    const Krx3DVector expectedB = (rowsOnB.Cross(Krx3DVector(1, 0, 0))) * sign;
    const Krx3DVector mean = (first[0] + expectedB).GetNormalized();
    for (int c = 0; c < 4; ++c) {
        HevKrNetPointDirections d;
        double scale = -1.0;
        ASSERT_TRUE(joined->GetNetPoint(3, c, p, &d, false, &scale));
        EXPECT_NEAR(scale, 1.0 / std::cos(theta / 2.0), 1e-9) << c;
        EXPECT_LT((d[0] - mean).Length(), 1e-9) << c;
        // Without a scale asked for the shared point has the second patch's
        // directions.
        HevKrNetPointDirections plain;
        ASSERT_TRUE(joined->GetNetPoint(3, c, p, &plain));
        EXPECT_LT((plain[0] - expectedB).Length(), 1e-9) << c;
    }
    HevKrNetPointDirections d;
    ASSERT_TRUE(joined->GetNetPoint(1, 2, p, &d));
    EXPECT_LT((d[0] - expectedB).Length(), 1e-9);
    ASSERT_TRUE(joined->GetNetPoint(5, 2, p, &d));
    EXPECT_LT((d[0] - first[0]).Length(), 1e-9);
    // A flat seam keeps the scale 1 and the normal.
    NetSharedRowPair flat;
    double scale = -1.0;
    ASSERT_TRUE(flat.joined->GetNetPoint(3, 1, p, &d, false, &scale));
    EXPECT_EQ(scale, 1.0);
    EXPECT_LT((d[0] - first[0]).Length(), 1e-12);
}

// A net joined at its last column: the leading columns come from it, the
// trailing columns from the second net, the rows from the larger of both;
// and back down again. The second net lies plain or transposed.
TEST(MeshTreeKnotNet, FixCountsOfANetJoinedAtItsLastColumn) {
    LeafSurface a(SpanNet(5, 5, NetFlat));
    a.tool->SetFixRows(1, 0, 2, 0);  // rows at U start, U end, columns at V start, V end
    ASSERT_EQ(a.tool->GetFixRows(0), 1);
    ASSERT_EQ(a.tool->GetFixRows(2), 2);
    {
        LeafSurface b(SpanNet(5, 5, [](int i, int j) { return NetFlat(i, j + 4); }));
        b.tool->SetFixRows(0, 2, 0, 1);
        const auto ka = a.Knot();
        const auto kb = b.Knot();
        EXPECT_EQ(ka->GetFixCount(0), 2);
        EXPECT_EQ(ka->GetFixCount(2), 1);
        const auto joined = Join(ka.Get(), kb.Get());
        ASSERT_TRUE(joined);
        ASSERT_EQ(joined->GetFirstPlacement().edge, 1);
        EXPECT_EQ(joined->GetFixCount(0), 2);  // leading columns: the first net's
        EXPECT_EQ(joined->GetFixCount(1), 1);  // trailing columns: the second net's
        EXPECT_EQ(joined->GetFixCount(2), 1);  // leading rows: max(1, 0)
        EXPECT_EQ(joined->GetFixCount(3), 2);  // trailing rows: max(0, 2)
        EXPECT_EQ(joined->GetFixCount(4), 0);

        joined->SetFixCount(0, 1);
        joined->SetFixCount(1, 2);
        joined->SetFixCount(2, 2);
        joined->SetFixCount(3, 1);
        joined->SetFixCount(-1, 3);
        joined->SetFixCount(4, 3);
        joined->PropagateFixCounts();
        // a: its columns at V start and both row sides; its V end stays.
        EXPECT_EQ(a.tool->GetFixRows(0), 2);
        EXPECT_EQ(a.tool->GetFixRows(1), 1);
        EXPECT_EQ(a.tool->GetFixRows(2), 1);
        EXPECT_EQ(a.tool->GetFixRows(3), 0);
        // b: its columns at V end and both row sides; its V start stays.
        EXPECT_EQ(b.tool->GetFixRows(0), 2);
        EXPECT_EQ(b.tool->GetFixRows(1), 1);
        EXPECT_EQ(b.tool->GetFixRows(2), 0);
        EXPECT_EQ(b.tool->GetFixRows(3), 2);
    }
    a.tool->SetFixRows(1, 0, 2, 0);
    // Transposed: b's rows run along the joined columns, so its trailing
    // rows are the joined trailing columns and its leading columns lie on
    // the joined leading rows.
    LeafSurface b(GridNet(3, 5, 3, 3, [](int i, int j) { return NetFlat(j, i + 4); }));
    b.tool->SetFixRows(0, 2, 1, 0);
    const auto ka = a.Knot();
    const auto kb = b.Knot();
    const FoundJoin found = FindJoinOf(ka.Get(), kb.Get());
    ASSERT_TRUE(found.found);
    ASSERT_EQ(found.edgeA, 1);
    ASSERT_TRUE(found.transposed);
    ASSERT_FALSE(found.reverseColumns);
    ASSERT_FALSE(found.reverseRows);
    const auto joined = JoinAs(ka.Get(), kb.Get(), found);
    EXPECT_EQ(joined->GetFixCount(0), 2);
    EXPECT_EQ(joined->GetFixCount(1), 2);
    EXPECT_EQ(joined->GetFixCount(2), 1);
    EXPECT_EQ(joined->GetFixCount(3), 0);
    joined->SetFixCount(1, 1);
    joined->SetFixCount(2, 2);
    joined->PropagateFixCounts();
    EXPECT_EQ(b.tool->GetFixRows(1), 1);  // its U end: the joined trailing columns
    EXPECT_EQ(b.tool->GetFixRows(2), 2);  // its V start: the joined leading rows
    EXPECT_EQ(b.tool->GetFixRows(0), 0);
    EXPECT_EQ(a.tool->GetFixRows(0), 2);
}

// Three patches side by side give one 4 x 10 net; its tool gets the points,
// the fix counts, one order label per patch along the rows and one along the
// columns, and the extrapolation arrows of the leaf edges in the middle of
// each side.
TEST(MeshTreeKnotNet, AJoinedToolIsLoadedWithTheWholeNet) {
    LeafSurface a(SpanNet(4, 4, NetFlat));
    LeafSurface b(GridNet(4, 4, 4, 3, [](int i, int j) { return NetFlat(i, j + 3); }));
    LeafSurface c(SpanNet(4, 4, [](int i, int j) { return NetFlat(i, j + 6); }));
    c.tool->SetFixRows(0, 0, 0, 2);
    a.tool->SetOrderHandlesShown(true);
    const auto ka = a.Knot();
    const auto kb = b.Knot();
    const auto kc = c.Knot();
    const auto ab = Join(ka.Get(), kb.Get());
    ASSERT_TRUE(ab);
    const auto root = Join(ab.Get(), kc.Get());
    ASSERT_TRUE(root);
    ASSERT_EQ(root->GetRowCount(), 4);
    ASSERT_EQ(root->GetColumnCount(), 10);
    EXPECT_EQ(root->GetColumnPatchCount(), 3);
    EXPECT_EQ(root->GetRowPatchCount(), 1);
    EXPECT_FALSE(ab->isRoot);
    EXPECT_TRUE(root->isRoot);

    HevKrRefPtr<HevKrUIList> dialog = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    const auto tool = JoinedTool();
    dialog->AddChild(tool.Get());
    root->AttachJoinedTool(tool.Get());
    HevKrRefPtr<HevKrUI3DMeshTool> held;
    root->GetTool(held);
    EXPECT_EQ(held.Get(), tool.Get());
    ASSERT_EQ(tool->GetNetRowCount(), 4);
    ASSERT_EQ(tool->GetNetColumnCount(), 10);
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 10; ++col) {
            Krx3DPoint p;
            tool->GetNetPoint(r, col, p);
            EXPECT_EQ(p.DistanceTo(NetFlat(r, col)), 0.0);
        }
    }
    EXPECT_EQ(tool->GetFixRows(3), 2);  // trailing columns at V end: c's
    const auto& alongRows = tool->GetSegmentOrderHandles(false);
    const auto& alongColumns = tool->GetSegmentOrderHandles(true);
    ASSERT_EQ(alongRows.size(), 3u);
    ASSERT_EQ(alongColumns.size(), 1u);
    EXPECT_EQ(alongRows[0]->GetCurrentIndex() + 2, 4);
    EXPECT_EQ(alongRows[1]->GetCurrentIndex() + 2, 3);
    EXPECT_EQ(alongRows[2]->GetCurrentIndex() + 2, 4);
    EXPECT_EQ(alongColumns[0]->GetCurrentIndex() + 2, 4);
    EXPECT_TRUE(tool->IsOrderHandlesShown());
    // The handle of side 0 stands where b's does, side 1 where c's, side 3
    // where a's.
    struct Arrow {
        int side;
        int index;
        LeafSurface* leaf;
    };
    for (const Arrow& k : {Arrow{0, 0, &b}, Arrow{1, 3, &c}, Arrow{2, 1, &b}, Arrow{3, 2, &a}}) {
        Krx3DPoint expected;
        Krx3DVector out, second;
        k.leaf->tool->GetBoundaryFrame(k.side, expected, out, second);
        ASSERT_NE(tool->GetExtrapolHandle(k.index), nullptr);
        EXPECT_LT(tool->GetExtrapolHandle(k.index)->GetPosition().DistanceTo(expected), 1e-9) << k.side;
    }
    // A change of a leaf's order shows after the refresh of the labels.
    b.tool->ChangeOrder(false, 4);
    root->RefreshOrderHandles();
    EXPECT_EQ(alongRows[1]->GetCurrentIndex() + 2, 4);
    // Suppressed, the tool hides.
    root->SetSuppressed(true);
    EXPECT_FALSE(tool->IsShownNow());
    tool->Disconnect();
    dialog->Disconnect();
}
