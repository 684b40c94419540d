// Joining two control nets along a shared edge: for every side of the first
// net and every way the second net's rows and columns can lie against it,
// the join search finds the side, the joined net is the grid of both, every
// point carries directions that run with the joined net, and an edit of the
// joined net reaches the right point of each surface. Then the tolerance,
// the point-count adaptation and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/tests/JoinedNetTestSupport.h"

using namespace joined_net_test;

namespace {

// The world grid both nets are cut from: row r at y = 10 r, column c at
// x = 10 c, gently curved in z.
Krx3DPoint JoinWorld(int r, int c) {
    return Krx3DPoint(10.0 * c, 10.0 * r, 0.6 * std::sin(0.3 * r + 0.2) + 0.4 * std::cos(0.25 * c));
}

struct JoinLayout {
    int side;  // side of the first net the second lies against
    bool transposed;
    bool flipRows;
    bool flipColumns;
};

std::string JoinDescribe(const JoinLayout& l) {
    return "side " + std::to_string(l.side) + (l.transposed ? " transposed" : "") + (l.flipRows ? " flipRows" : "") +
           (l.flipColumns ? " flipColumns" : "");
}

// The first net: world rows 0..3, columns 0..4.
constexpr int kRowsA = 4;
constexpr int kColumnsA = 5;

struct JoinSecondNet {
    int worldRows;
    int worldColumns;
    int rowOffset;
    int columnOffset;
    JoinLayout layout;

    int OwnRows() const { return layout.transposed ? worldColumns : worldRows; }
    int OwnColumns() const { return layout.transposed ? worldRows : worldColumns; }
    // JoinWorld place of the net's own point (r2, c2).
    void WorldPlace(int r2, int c2, int& row, int& column) const {
        int lr = 0, lc = 0;
        if (!layout.transposed) {
            lr = layout.flipRows ? worldRows - 1 - r2 : r2;
            lc = layout.flipColumns ? worldColumns - 1 - c2 : c2;
        } else {
            lr = layout.flipRows ? worldRows - 1 - c2 : c2;
            lc = layout.flipColumns ? worldColumns - 1 - r2 : r2;
        }
        row = lr + rowOffset;
        column = lc + columnOffset;
    }
};

JoinSecondNet JoinSecondFor(const JoinLayout& l) {
    switch (l.side) {
        case 0: return {3, kColumnsA, -2, 0, l};
        case 2: return {3, kColumnsA, kRowsA - 1, 0, l};
        case 3: return {kRowsA, 3, 0, -2, l};
        default: return {kRowsA, 3, 0, kColumnsA - 1, l};
    }
}

std::vector<JoinLayout> JoinAllLayouts() {
    std::vector<JoinLayout> out;
    for (int side = 0; side < 4; ++side) {
        for (int t = 0; t < 2; ++t) {
            for (int fr = 0; fr < 2; ++fr) {
                for (int fc = 0; fc < 2; ++fc) {
                    out.push_back({side, t == 1, fr == 1, fc == 1});
                }
            }
        }
    }
    return out;
}

}  // namespace

TEST(MeshTreeKnotJoin, EveryLayoutOfTheSecondNetJoinsIntoTheGridOfBoth) {
    for (const JoinLayout& layout : JoinAllLayouts()) {
        SCOPED_TRACE(JoinDescribe(layout));
        const JoinSecondNet b = JoinSecondFor(layout);
        LeafSurface first(GridNet(kRowsA, kColumnsA, 3, 3, [](int i, int j) { return JoinWorld(i, j); }));
        LeafSurface second(GridNet(b.OwnRows(), b.OwnColumns(), 3, 3, [&b](int i, int j) {
            int r = 0, c = 0;
            b.WorldPlace(i, j, r, c);
            return JoinWorld(r, c);
        }));
        const auto ka = first.Knot();
        const auto kb = second.Knot();
        int ea = -1, eb = -1;
        bool rev = false, tr = false, rc = false, rr = false;
        ASSERT_TRUE(HevKrUI3DMeshTreeKnot::FindJoin(ka.Get(), kb.Get(), ea, eb, rev, tr, rc, rr));
        EXPECT_EQ(ea, layout.side);
        EXPECT_EQ(tr, layout.transposed);
        EXPECT_EQ(rr, layout.flipRows);
        EXPECT_EQ(rc, layout.flipColumns);
        EXPECT_EQ(tr, (ea + eb) % 2 == 1);

        const auto joined = HevKrMakeRef<HevKrUI3DMeshTreeKnot>(ka.Get(), kb.Get(), ea, eb, rev, tr, rc, rr);
        EXPECT_FALSE(ka->isRoot);
        EXPECT_FALSE(kb->isRoot);
        EXPECT_TRUE(joined->isRoot);
        EXPECT_FALSE(joined->isLeaf);
        const bool acrossRows = layout.side == 0 || layout.side == 2;
        ASSERT_EQ(joined->GetRowCount(), acrossRows ? kRowsA + b.worldRows - 1 : kRowsA);
        ASSERT_EQ(joined->GetColumnCount(), acrossRows ? kColumnsA : kColumnsA + b.worldColumns - 1);
        EXPECT_EQ(joined->GetRowPatchCount(), acrossRows ? 2 : 1);
        EXPECT_EQ(joined->GetColumnPatchCount(), acrossRows ? 1 : 2);
        const int rowShift = layout.side == 0 ? b.rowOffset : 0;
        const int columnShift = layout.side == 3 ? b.columnOffset : 0;

        // The first net's normal side: every point of the joined net keeps it.
        HevKrNetPointDirections reference;
        Krx3DPoint unused;
        ASSERT_TRUE(ka->GetNetPoint(1, 1, unused, &reference));
        ASSERT_GT(reference[0].Length(), 0.5);
        for (int r = 0; r < joined->GetRowCount(); ++r) {
            for (int c = 0; c < joined->GetColumnCount(); ++c) {
                Krx3DPoint p;
                HevKrNetPointDirections d;
                ASSERT_TRUE(joined->GetNetPoint(r, c, p, &d, true));
                EXPECT_LT(p.DistanceTo(JoinWorld(r + rowShift, c + columnShift)), 1e-12) << r << "," << c;
                // Tangent 1 runs with the joined columns (+x), tangent 2
                // with the joined rows (+y), the normal to the first net's
                // side.
                EXPECT_GT(d[1].Dot(Krx3DVector(1, 0, 0)), 0.5 * d[1].Length()) << r << "," << c;
                EXPECT_GT(d[2].Dot(Krx3DVector(0, 1, 0)), 0.5 * d[2].Length()) << r << "," << c;
                EXPECT_GT(d[0].Dot(reference[0]), 0.5 * d[0].Length()) << r << "," << c;
            }
        }

        // An edit of the joined net reaches each surface's own point, on the
        // shared boundary both.
        auto lift = [](int r, int c) { return Krx3DVector(0.0, 0.0, 0.01 * (7 * r + c + 1)); };
        const auto tool = JoinedTool();
        joined->AttachJoinedTool(tool.Get());
        ASSERT_EQ(tool->GetNetRowCount(), joined->GetRowCount());
        ASSERT_EQ(tool->GetNetColumnCount(), joined->GetColumnCount());
        std::vector<Krx3DPoint> moved;
        for (int r = 0; r < joined->GetRowCount(); ++r) {
            for (int c = 0; c < joined->GetColumnCount(); ++c) {
                Krx3DPoint p;
                tool->GetNetPoint(r, c, p);
                EXPECT_LT(p.DistanceTo(JoinWorld(r + rowShift, c + columnShift)), 1e-12);
                moved.push_back(p + lift(r, c));
            }
        }
        tool->SetNetPoints(moved);
        joined->WriteBackToLeaves();
        for (int i = 0; i < kRowsA; ++i) {
            for (int j = 0; j < kColumnsA; ++j) {
                const Krx3DPoint expected = JoinWorld(i, j) + lift(i - rowShift, j - columnShift);
                EXPECT_LT(first.Point(i, j).DistanceTo(expected), 1e-12) << "first " << i << "," << j;
            }
        }
        for (int i = 0; i < b.OwnRows(); ++i) {
            for (int j = 0; j < b.OwnColumns(); ++j) {
                int r = 0, c = 0;
                b.WorldPlace(i, j, r, c);
                const Krx3DPoint expected = JoinWorld(r, c) + lift(r - rowShift, c - columnShift);
                EXPECT_LT(second.Point(i, j).DistanceTo(expected), 1e-12) << "second " << i << "," << j;
            }
        }
        tool->Disconnect();
    }
}

// Two 4 x 4 nets whose rows 0 coincide, both walked with increasing column:
// the second is mirrored in its rows above the first.
TEST(MeshTreeKnotJoin, CoincidentFirstRowsGiveASevenByFourNet) {
    LeafSurface a(SpanNet(4, 4, [](int i, int j) { return JoinWorld(i, j); }));
    LeafSurface b(SpanNet(4, 4, [](int i, int j) { return JoinWorld(-i, j); }));
    const auto ka = a.Knot();
    const auto kb = b.Knot();
    int ea = -1, eb = -1;
    bool rev = true, tr = true, rc = true, rr = false;
    ASSERT_TRUE(HevKrUI3DMeshTreeKnot::FindJoin(ka.Get(), kb.Get(), ea, eb, rev, tr, rc, rr));
    EXPECT_EQ(ea, 0);
    EXPECT_EQ(eb, 0);
    EXPECT_FALSE(rev);
    EXPECT_FALSE(tr);
    EXPECT_FALSE(rc);
    EXPECT_TRUE(rr);
    const auto joined = HevKrMakeRef<HevKrUI3DMeshTreeKnot>(ka.Get(), kb.Get(), ea, eb, rev, tr, rc, rr);
    ASSERT_EQ(joined->GetRowCount(), 7);
    ASSERT_EQ(joined->GetColumnCount(), 4);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 4; ++c) {
            Krx3DPoint p;
            ASSERT_TRUE(joined->GetNetPoint(r, c, p));
            EXPECT_LT(p.DistanceTo(JoinWorld(r - 3, c)), 1e-12);
        }
    }
    // The edges of the joined net in walk order.
    int count = 0, patches = 0;
    std::vector<Krx3DPoint> edge, inner;
    joined->GetEdgePoints(1, count, patches, edge, &inner);
    ASSERT_EQ(count, 7);
    EXPECT_EQ(patches, 2);
    ASSERT_EQ(edge.size(), 7u);
    ASSERT_EQ(inner.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        EXPECT_LT(edge[static_cast<size_t>(k)].DistanceTo(JoinWorld(k - 3, 3)), 1e-12);
        EXPECT_LT(inner[static_cast<size_t>(k)].DistanceTo(JoinWorld(k - 3, 2)), 1e-12);
    }
    joined->GetEdgePoints(2, count, patches, edge);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(patches, 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_LT(edge[static_cast<size_t>(k)].DistanceTo(JoinWorld(3, 3 - k)), 1e-12);
    }
    joined->GetEdgePoints(7, count, patches, edge);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(edge.empty());
}

// The shared edge may differ by the tolerance, not more.
TEST(MeshTreeKnotJoin, APointOnTheSharedEdgeMayLieAtMostTheToleranceAway) {
    struct Case {
        double gap;
        bool joins;
    };
    for (const Case& k : {Case{0.05, true}, Case{0.1, true}, Case{0.1000001, false}, Case{0.2, false}}) {
        SCOPED_TRACE(k.gap);
        LeafSurface a(SpanNet(4, 4, [](int i, int j) { return Krx3DPoint(10.0 * j, 10.0 * i, 0.0); }));
        LeafSurface b(SpanNet(4, 4, [&k](int i, int j) {
            // Point 2 of the shared row lifted by the gap.
            return Krx3DPoint(10.0 * j, -10.0 * i, i == 0 && j == 2 ? k.gap : 0.0);
        }));
        ASSERT_EQ(a.Point(0, 2).DistanceTo(b.Point(0, 2)), k.gap);
        const auto ka = a.Knot();
        const auto kb = b.Knot();
        EXPECT_EQ(static_cast<bool>(Join(ka.Get(), kb.Get())), k.joins);
        EXPECT_EQ(ka->isRoot, !k.joins);
        EXPECT_EQ(kb->isRoot, !k.joins);
    }
}

// A 4 x 4 single span against a 5 x 5 one: with the count adaptation the
// first net's order is raised along the tested edge so that the edges meet
// point for point (the surface itself stays); without it the pair is skipped.
TEST(MeshTreeKnotJoin, CountAdaptationRaisesTheOrderOfASingleSpanAlongTheTestedEdge) {
    // Both first rows run evenly along x from 0 to 30: a cubic raised to a
    // quartic keeps the line's points evenly spaced.
    auto a4 = [](int i, int j) { return Krx3DPoint(10.0 * j, 10.0 * i, 0.3 * i * i); };
    auto b5 = [](int i, int j) { return Krx3DPoint(7.5 * j, -7.5 * i, 0.2 * i * j); };
    {
        LeafSurface a(SpanNet(4, 4, a4));
        LeafSurface b(SpanNet(5, 5, b5));
        const auto ka = a.Knot(false);
        const auto kb = b.Knot(false);
        int ea = -1, eb = -1;
        bool rev = false, tr = false, rc = false, rr = false;
        EXPECT_FALSE(HevKrUI3DMeshTreeKnot::FindJoin(ka.Get(), kb.Get(), ea, eb, rev, tr, rc, rr));
        EXPECT_EQ(a.tool->GetNetColumnCount(), 4);
        EXPECT_EQ(a.tool->GetOrderV(), 4);
    }
    LeafSurface a(SpanNet(4, 4, a4));
    LeafSurface b(SpanNet(5, 5, b5));
    std::vector<Krx3DPoint> samples;
    for (int k = 0; k <= 8; ++k) {
        samples.push_back(a.SurfacePoint(k / 8.0, (8 - k) / 8.0 * 0.7));
    }
    const auto ka = a.Knot(true);
    const auto kb = b.Knot(false);
    int ea = -1, eb = -1;
    bool rev = false, tr = false, rc = false, rr = false;
    ASSERT_TRUE(HevKrUI3DMeshTreeKnot::FindJoin(ka.Get(), kb.Get(), ea, eb, rev, tr, rc, rr));
    EXPECT_EQ(ea, 0);
    EXPECT_EQ(eb, 0);
    EXPECT_FALSE(rev);
    EXPECT_EQ(ka->GetColumnCount(), 5);
    EXPECT_EQ(ka->GetRowCount(), 4);
    EXPECT_EQ(a.tool->GetOrderV(), 5);
    EXPECT_EQ(a.tool->GetOrderU(), 4);
    for (int k = 0; k <= 8; ++k) {
        EXPECT_LT(a.SurfacePoint(k / 8.0, (8 - k) / 8.0 * 0.7).DistanceTo(samples[static_cast<size_t>(k)]), 1e-9);
    }
    const auto joined = HevKrMakeRef<HevKrUI3DMeshTreeKnot>(ka.Get(), kb.Get(), ea, eb, rev, tr, rc, rr);
    EXPECT_EQ(joined->GetRowCount(), 8);
    EXPECT_EQ(joined->GetColumnCount(), 5);
    EXPECT_EQ(joined->GetOrderInfo()->GetOrdersV(), (std::vector<int>{5}));
}

// A raise that found no partner is undone; an order change the user made
// earlier (the tool's own backup) is not.
TEST(MeshTreeKnotJoin, AFailedSearchUndoesOnlyTheRaiseItMade) {
    auto a4 = [](int i, int j) { return Krx3DPoint(10.0 * j, 10.0 * i, 0.0); };
    auto far5 = [](int i, int j) { return Krx3DPoint(500.0 + 7.5 * j, 7.5 * i, 0.0); };
    LeafSurface a(SpanNet(4, 4, a4));
    LeafSurface b(SpanNet(5, 5, far5));
    const auto ka = a.Knot(true);
    const auto kb = b.Knot(false);
    int ea = -1, eb = -1;
    bool rev = false, tr = false, rc = false, rr = false;
    EXPECT_FALSE(HevKrUI3DMeshTreeKnot::FindJoin(ka.Get(), kb.Get(), ea, eb, rev, tr, rc, rr));
    EXPECT_EQ(a.tool->GetOrderU(), 4);
    EXPECT_EQ(a.tool->GetOrderV(), 4);
    EXPECT_EQ(ka->GetRowCount(), 4);
    EXPECT_EQ(ka->GetColumnCount(), 4);

    // The user's own raise of b's V order stays through a failed search.
    b.tool->ChangeOrder(false, 6);
    ASSERT_EQ(b.tool->GetOrderV(), 6);
    const auto kb6 = b.Knot(false);
    EXPECT_FALSE(HevKrUI3DMeshTreeKnot::FindJoin(ka.Get(), kb6.Get(), ea, eb, rev, tr, rc, rr));
    EXPECT_EQ(b.tool->GetOrderV(), 6);
    EXPECT_EQ(kb6->GetColumnCount(), 6);
}

// A first knot of a single row or column, or without a net, never joins,
// whatever the second.
TEST(MeshTreeKnotJoin, AFirstKnotWithASingleRowOrColumnDoesNotJoin) {
    struct Case {
        int rows;
        int columns;
    };
    LeafSurface b(SpanNet(4, 4, [](int i, int j) { return Krx3DPoint(10.0 * j, 10.0 * i, 0.0); }));
    for (const Case& k : {Case{1, 4}, Case{4, 1}}) {
        SCOPED_TRACE(std::to_string(k.rows) + " x " + std::to_string(k.columns));
        HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        const auto line = JoinedTool();
        root->AddChild(line.Get());
        line->SetNetSize(k.rows, k.columns);
        std::vector<Krx3DPoint> points;
        for (int i = 0; i < k.rows; ++i) {
            for (int j = 0; j < k.columns; ++j) {
                // The very points of b's first row or first column.
                points.push_back(b.Point(i, j));
            }
        }
        line->SetNetPoints(points);
        ASSERT_EQ(line->GetNetRowCount(), k.rows);
        ASSERT_EQ(line->GetNetColumnCount(), k.columns);
        const auto ka = HevKrMakeRef<HevKrUI3DMeshTreeKnot>(line.Get(), true);
        const auto kb = b.Knot(true);
        int ea = -7, eb = -7;
        bool rev = false, tr = false, rc = false, rr = false;
        EXPECT_FALSE(HevKrUI3DMeshTreeKnot::FindJoin(ka.Get(), kb.Get(), ea, eb, rev, tr, rc, rr));
        EXPECT_EQ(ea, -7);
        EXPECT_EQ(b.tool->GetOrderU(), 4);
        line->Disconnect();
        root->Disconnect();
    }
    const auto empty = HevKrMakeRef<HevKrUI3DMeshTreeKnot>(nullptr, true);
    const auto kb = b.Knot();
    int ea = 0, eb = 0;
    bool rev = false, tr = false, rc = false, rr = false;
    EXPECT_FALSE(HevKrUI3DMeshTreeKnot::FindJoin(empty.Get(), kb.Get(), ea, eb, rev, tr, rc, rr));
    EXPECT_FALSE(HevKrUI3DMeshTreeKnot::FindJoin(nullptr, kb.Get(), ea, eb, rev, tr, rc, rr));
    EXPECT_FALSE(HevKrUI3DMeshTreeKnot::FindJoin(kb.Get(), nullptr, ea, eb, rev, tr, rc, rr));
    // A knot without a net answers nothing and changes nothing.
    Krx3DPoint p(1, 2, 3);
    EXPECT_FALSE(empty->GetNetPoint(0, 0, p));
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
    empty->SetNetPoint(0, 0, p);
    EXPECT_FALSE(empty->RaiseEdgePointCount(0, 5));
    EXPECT_FALSE(empty->RefreshJoinedNet());
    empty->WriteBackToLeaves();
    empty->PropagateFixCounts();
}

// Shared edges whose point counts differ never join without the adaptation,
// nor do nets whose shared boundary has drifted beyond the tolerance; a net
// closed in its rows joins an open one along one of its coincident rows and
// the result is the plain union.
TEST(MeshTreeKnotJoin, BadPairsAreRefusedAndAClosedNetJoinsAtItsFirstMatchingRow) {
    {
        LeafSurface a(GridNet(4, 5, 3, 3, [](int i, int j) { return Krx3DPoint(10.0 * j, 10.0 * i, 0.0); }));
        LeafSurface b(GridNet(4, 6, 3, 3, [](int i, int j) { return Krx3DPoint(8.0 * j, -10.0 * i, 0.0); }));
        const auto ka = a.Knot(true);
        const auto kb = b.Knot(true);
        // Not single spans: the adaptation cannot help.
        EXPECT_FALSE(Join(ka.Get(), kb.Get()));
        EXPECT_EQ(a.tool->GetNetColumnCount(), 5);
        EXPECT_EQ(b.tool->GetNetColumnCount(), 6);
    }
    // Closed in rows: the last row is the first row again (a tube around
    // the x axis).
    auto tube = [](int i, int j) {
        const double angle = 2.0 * 3.14159265358979 * i / 5.0;
        return i == 5 ? Krx3DPoint(10.0 * j, 10.0, 0.0)
                      : Krx3DPoint(10.0 * j, 10.0 * std::cos(angle), 10.0 * std::sin(angle));
    };
    LeafSurface closed(GridNet(6, 4, 3, 4, tube));
    LeafSurface open(SpanNet(4, 4, [](int i, int j) { return Krx3DPoint(10.0 * j, 10.0 + 10.0 * i, 0.0); }));
    ASSERT_LT(closed.Point(0, 2).DistanceTo(closed.Point(5, 2)), 1e-12);
    const auto kc = closed.Knot();
    const auto ko = open.Knot();
    int ea = -1, eb = -1;
    bool rev = false, tr = false, rc = false, rr = false;
    ASSERT_TRUE(HevKrUI3DMeshTreeKnot::FindJoin(kc.Get(), ko.Get(), ea, eb, rev, tr, rc, rr));
    EXPECT_EQ(ea, 0);
    EXPECT_EQ(eb, 0);
    const auto joined = HevKrMakeRef<HevKrUI3DMeshTreeKnot>(kc.Get(), ko.Get(), ea, eb, rev, tr, rc, rr);
    ASSERT_EQ(joined->GetRowCount(), 9);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 4; ++c) {
            Krx3DPoint p;
            ASSERT_TRUE(joined->GetNetPoint(r, c, p, nullptr, true));
            const Krx3DPoint expected = r < 3 ? open.Point(3 - r, c) : closed.Point(r - 3, c);
            EXPECT_EQ(p.DistanceTo(expected), 0.0);
        }
    }
    // Places outside the joined net change nothing.
    Krx3DPoint p(4, 5, 6);
    EXPECT_FALSE(joined->GetNetPoint(9, 0, p));
    EXPECT_FALSE(joined->GetNetPoint(-1, 0, p));
    EXPECT_FALSE(joined->GetNetPoint(0, 4, p));
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(4, 5, 6)), 0.0);
    joined->SetNetPoint(9, 0, p);
    joined->SetNetPoint(0, -1, p);
    EXPECT_LT(closed.Point(5, 0).DistanceTo(Krx3DPoint(0.0, 10.0, 0.0)), 1e-12);
}

// A knot does not join itself; the order raise refuses inner knots, nets of
// more than one span, counts that are no raise, and a count the kernel
// refuses leaves the surface as it was.
TEST(MeshTreeKnotJoin, SelfJoinsAndImpossibleRaisesAreRefused) {
    LeafSurface a(SpanNet(4, 4, [](int i, int j) { return JoinWorld(i, j); }));
    LeafSurface b(SpanNet(4, 4, [](int i, int j) { return JoinWorld(-i, j); }));
    LeafSurface multi(GridNet(5, 5, 3, 3, [](int i, int j) { return JoinWorld(i + 10, j); }));
    const auto ka = a.Knot(true);
    const auto kb = b.Knot(true);
    int ea = -1, eb = -1;
    bool rev = false, tr = false, rc = false, rr = false;
    EXPECT_FALSE(HevKrUI3DMeshTreeKnot::FindJoin(ka.Get(), ka.Get(), ea, eb, rev, tr, rc, rr));
    EXPECT_EQ(ea, -1);
    const auto self = HevKrMakeRef<HevKrUI3DMeshTreeKnot>(ka.Get(), ka.Get(), 0, 0, false, false, false, true);
    EXPECT_TRUE(ka->isRoot);
    EXPECT_EQ(self->GetRowCount(), 0);
    EXPECT_EQ(self->GetFirstChild(), nullptr);
    Krx3DPoint p;
    EXPECT_FALSE(self->GetNetPoint(0, 0, p));

    EXPECT_FALSE(ka->RaiseEdgePointCount(0, 4));
    EXPECT_FALSE(ka->RaiseEdgePointCount(0, 3));
    EXPECT_FALSE(ka->RaiseEdgePointCount(4, 6));
    EXPECT_FALSE(multi.Knot()->RaiseEdgePointCount(0, 7));
    EXPECT_EQ(multi.tool->GetNetColumnCount(), 5);
    const auto joined = Join(ka.Get(), kb.Get());
    ASSERT_TRUE(joined);
    EXPECT_FALSE(joined->RaiseEdgePointCount(0, 9));
    EXPECT_EQ(joined->GetColumnCount(), 4);

    // Along edge 1 (the rows direction): rows 4 to 6, the surface the same.
    const Krx3DPoint middle = a.SurfacePoint(0.3, 0.6);
    EXPECT_TRUE(ka->RaiseEdgePointCount(1, 6));
    EXPECT_EQ(ka->GetRowCount(), 6);
    EXPECT_EQ(ka->GetColumnCount(), 4);
    EXPECT_EQ(a.tool->GetOrderU(), 6);
    EXPECT_EQ(ka->GetOrderInfo()->GetOrdersU(), (std::vector<int>{6}));
    EXPECT_LT(a.SurfacePoint(0.3, 0.6).DistanceTo(middle), 1e-9);
    // Far beyond any order: either done completely or not at all.
    const bool done = ka->RaiseEdgePointCount(0, 60);
    EXPECT_EQ(ka->GetColumnCount(), done ? 60 : 4);
    EXPECT_EQ(a.tool->GetNetColumnCount(), done ? 60 : 4);
    EXPECT_LT(a.SurfacePoint(0.3, 0.6).DistanceTo(middle), 1e-6);
}
