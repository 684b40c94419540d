// Selection, fix area and edge queries of a control net's manipulation data.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

// Everything in a namespace of its own: the test sources are compiled in batches.
namespace mesh_manip_selection_test {

using Cell = std::pair<int, int>;

// Reads the net back through IsSelected alone, so a test compares whole selections as sets: a
// missing cell and an extra cell both fail, and the order in which points were selected plays no
// part.
std::set<Cell> SelectedCells(const HevKrUI3DMeshManipData& d) {
    std::set<Cell> cells;
    for (int r = 0; r < d.rowCount; ++r) {
        for (int c = 0; c < d.columnCount; ++c) {
            if (d.IsSelected(r, c)) {
                cells.insert({r, c});
            }
        }
    }
    return cells;
}

// Points come row after row, so point (r, c) sits at index r * columns + c, the layout SetPoints
// is given below. The quadratic terms bend the net and keep its points apart, so a wrong index
// shows up as wrong coordinates: point (3, 4) is (4.9, 5.2, 2.4).
std::vector<Krx3DPoint> BentNet(int rows, int columns) {
    std::vector<Krx3DPoint> pts;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            pts.emplace_back(c + 0.1 * r * r, 2.0 * r - 0.05 * c * c, 0.2 * r * c);
        }
    }
    return pts;
}

TEST(MeshManipDataSelection, TheSelectionOperationsSetExactlyTheirPoints) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(4, 5);
    d.SelectPoint(1, 1);
    d.SelectPoint(3, 4);
    // Selecting a point twice must count once: a selection is a flag per point, not a counter.
    d.SelectPoint(3, 4);
    EXPECT_EQ(SelectedCells(d), (std::set<Cell>{{1, 1}, {3, 4}}));
    EXPECT_EQ(d.CountSelected(), 2);
    // One toggle meets a selected point and the next an unselected one, so both directions of the
    // switch are covered.
    d.ToggleSelection(1, 1);
    d.ToggleSelection(0, 2);
    EXPECT_EQ(SelectedCells(d), (std::set<Cell>{{0, 2}, {3, 4}}));
    d.DeselectPoint(3, 4);
    // Point (2, 2) was not selected; deselecting it must neither select it nor disturb the others.
    d.DeselectPoint(2, 2);
    EXPECT_EQ(SelectedCells(d), (std::set<Cell>{{0, 2}}));
    d.SelectOnly(2, 3);
    EXPECT_EQ(SelectedCells(d), (std::set<Cell>{{2, 3}}));
    // The arguments are first row, first column, last row, last column, with both ends included:
    // rows 1 to 2 and columns 1 to 3 give six points.
    d.SelectRange(1, 1, 2, 3);
    std::set<Cell> range;
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 3; ++c) {
            range.insert({r, c});
        }
    }
    EXPECT_EQ(SelectedCells(d), range);
    // The flags are one per point, row after row.
    std::vector<char> flags;
    d.GetSelection(flags);
    // An ASSERT, because the loop below indexes up to flag 19 and must not run on a shorter list.
    ASSERT_EQ(flags.size(), 20u);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            // The stride is the column count: point (2, 3) is flag 2 * 5 + 3 = 13.
            EXPECT_EQ(flags[static_cast<std::size_t>(r * 5 + c)] != 0, range.count({r, c}) == 1);
        }
    }
    d.ClearSelection();
    EXPECT_EQ(d.CountSelected(), 0);
    // Indices outside the net change nothing.
    d.SelectPoint(4, 0);
    // Row and column have to be checked separately. Column 5 of row 0 would give flat index 5,
    // which is inside the list but belongs to point (1, 0).
    d.SelectPoint(0, 5);
    d.ToggleSelection(-1, 0);
    EXPECT_EQ(d.CountSelected(), 0);
    EXPECT_FALSE(d.IsSelected(7, 7));
}

TEST(MeshManipDataSelection, SelectingThePickedLineAddsItsWholeRowOrColumn) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 4);
    // This point lies outside the row picked next, so it shows that selecting a line adds to the
    // selection instead of replacing it.
    d.SelectPoint(0, 0);
    // A picked point changes nothing.
    d.SetPick(true, true, 1, 2, Krx3DPoint(), 0.0);
    d.SelectPickedLine();
    EXPECT_EQ(SelectedCells(d), (std::set<Cell>{{0, 0}}));
    // Same row and column as before, but the first argument now says that a line is picked. The
    // second one, true, makes it a segment along row 1, so all four points of that row join (0,
    // 0), not just the two ends of the segment.
    d.SetPick(false, true, 1, 2, Krx3DPoint(), 0.4);
    d.SelectPickedLine();
    EXPECT_EQ(SelectedCells(d), (std::set<Cell>{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}));
    d.ClearSelection();
    // With the second argument false the segment runs across the rows, so the whole of column 3 is
    // taken.
    d.SetPick(false, false, 0, 3, Krx3DPoint(), 0.4);
    d.SelectPickedLine();
    EXPECT_EQ(SelectedCells(d), (std::set<Cell>{{0, 3}, {1, 3}, {2, 3}}));
}

TEST(MeshManipDataSelection, FlagsAreTakenOverOnlyWithTheNetsSize) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(3, 3);
    d.SelectPoint(1, 1);
    // A list shorter or longer than the net is ignored.
    d.SetSelection(std::vector<char>(8, 1));
    d.SetSelection(std::vector<char>(10, 1));
    // An empty list counts as a wrong size too; it does not act as a way to clear the selection.
    d.SetSelection({});
    EXPECT_EQ(SelectedCells(d), (std::set<Cell>{{1, 1}}));
    std::vector<char> flags(9, 0);
    // In three columns, flag 2 is point (0, 2) and flag 6 is point (2, 0). Flag 4, the point
    // selected earlier, is 0 here, so a list of the right size replaces the old selection
    // completely.
    flags[2] = 1;
    flags[6] = 1;
    d.SetSelection(flags);
    EXPECT_EQ(SelectedCells(d), (std::set<Cell>{{0, 2}, {2, 0}}));
}

TEST(MeshManipDataSelection, AFixCountThatLeavesNoFreeColumnOrRowIsRefused) {
    struct Case {
        int size;       // columns (rows)
        int otherEnd;   // the count already stored at the other end
        int n;          // the count asked for
        bool accepted;
    };
    // A count is accepted when it is not negative and size - otherEnd - n is at least 1. With size
    // 4 and one line fixed at the other end, 2 leaves one free line and passes, while 3 leaves
    // none. On a net of size 0 even a count of 0 is refused.
    const Case cases[] = {
        {4, 1, 3, false}, {4, 1, 2, true}, {4, 0, 4, false}, {4, 0, 3, true}, {1, 0, 1, false},
        {1, 0, 0, true},  {0, 0, 0, false}, {5, 2, 0, true}, {6, 0, -1, false},
    };
    for (const Case& k : cases) {
        // The same table runs through all four setters: 0 and 1 are the start and end columns, 2
        // and 3 the start and end rows.
        for (int which = 0; which < 4; ++which) {
            HevKrUI3DMeshManipData d;
            const bool columns = which < 2;
            // The direction that is not under test gets 7 lines, so only k.size can cause a
            // refusal.
            d.SetNetSize(columns ? 7 : k.size, columns ? k.size : 7);
            // The other end first (always accepted here: it leaves free lines on its own).
            switch (which) {
                case 0:
                    // The field is written directly, which bypasses the setter. The setter called
                    // next therefore has to work out fixAreaOn from the stored count as well as
                    // its own: in the case {5, 2, 0} the flag must come on although the count
                    // asked for is 0.
                    d.fixedColumnsEnd = k.otherEnd;
                    d.SetFixedColumnsStart(k.n);
                    EXPECT_EQ(d.fixedColumnsStart, k.accepted ? k.n : 0);
                    break;
                case 1:
                    d.fixedColumnsStart = k.otherEnd;
                    d.SetFixedColumnsEnd(k.n);
                    EXPECT_EQ(d.fixedColumnsEnd, k.accepted ? k.n : 0);
                    break;
                case 2:
                    d.fixedRowsEnd = k.otherEnd;
                    d.SetFixedRowsStart(k.n);
                    EXPECT_EQ(d.fixedRowsStart, k.accepted ? k.n : 0);
                    break;
                default:
                    d.fixedRowsStart = k.otherEnd;
                    d.SetFixedRowsEnd(k.n);
                    EXPECT_EQ(d.fixedRowsEnd, k.accepted ? k.n : 0);
                    break;
            }
            if (k.accepted) {
                // Only numbers of the table enter here. The check guards the table itself against
                // a case marked as accepted that leaves no free line.
                EXPECT_GE(k.size - k.otherEnd - k.n, 1) << "size " << k.size << " n " << k.n << " setter " << which;
                EXPECT_EQ(d.fixAreaOn, k.otherEnd + k.n > 0) << "size " << k.size << " n " << k.n;
            }
        }
    }
}

TEST(MeshManipDataSelection, TheFixAreaFlagFollowsTheSumOfTheCounts) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(5, 5);
    d.SetFixedRowsEnd(2);
    EXPECT_TRUE(d.fixAreaOn);
    d.SetFixedColumnsStart(1);
    d.SetFixedRowsEnd(0);
    // The row count is back at 0, but one start column is still fixed, so the flag has to look at
    // rows and columns together.
    EXPECT_TRUE(d.fixAreaOn);
    d.SetFixedColumnsStart(0);
    EXPECT_FALSE(d.fixAreaOn);
    // A refused count leaves the flag as it was.
    d.SetFixedRowsStart(5);
    EXPECT_FALSE(d.fixAreaOn);
    EXPECT_EQ(d.fixedRowsStart, 0);
}

TEST(MeshManipDataSelection, ClearingTheFixedAreaDropsExactlyTheFixedSelectedPoints) {
    HevKrUI3DMeshManipData d;
    d.SetNetSize(5, 6);
    d.SelectRange(0, 0, 4, 5);
    EXPECT_FALSE(d.ClearSelectionInFixedArea());  // no fix area
    EXPECT_EQ(d.CountSelected(), 30);
    d.SetFixedRowsStart(1);
    d.SetFixedColumnsEnd(2);
    ASSERT_TRUE(d.fixAreaOn);
    // The return value tells whether any point was dropped. One row at the start and two columns
    // at the end are fixed, so 16 of the 30 points stay selected.
    EXPECT_TRUE(d.ClearSelectionInFixedArea());
    std::set<Cell> free;
    for (int r = 1; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            free.insert({r, c});
        }
    }
    EXPECT_EQ(SelectedCells(d), free);
    // Nothing left to clear.
    EXPECT_FALSE(d.ClearSelectionInFixedArea());
}

TEST(MeshManipDataSelection, InnerPicksNearAnEdgeSegmentAnswerTheEdgeOrTheOuterPoint) {
    struct Case {
        bool along;
        int row, column;
        // Position on the segment: 0 at (row, column), 1 at the next point along the row or across
        // the rows.
        double t;
        int rows, columns;
        // Edges are numbered 0 for the first row, 1 for the last column, 2 for the last row and 3
        // for the first column; -1 is no edge.
        int edge;
        bool pointFound;
        int pr, pc;
    };
    const Case cases[] = {
        // Along a row, first segment: inner end near -> edge 3; outer end near -> the point (row, 0).
        {true, 2, 0, 0.7, 4, 5, 3, false, -1, -1},
        {true, 2, 0, 0.3, 4, 5, -1, true, 2, 0},
        // Last segment of a row.
        {true, 1, 3, 0.2, 4, 5, 1, false, -1, -1},
        {true, 1, 3, 0.8, 4, 5, -1, true, 1, 4},
        // A middle segment is near no edge.
        {true, 1, 2, 0.8, 4, 5, -1, false, -1, -1},
        // Across the rows.
        {false, 0, 2, 0.6, 4, 5, 0, false, -1, -1},
        {false, 0, 2, 0.4, 4, 5, -1, true, 0, 2},
        {false, 2, 1, 0.4, 4, 5, 2, false, -1, -1},
        {false, 2, 1, 0.9, 4, 5, -1, true, 3, 1},
        // Exactly halfway is neither end.
        {false, 0, 2, 0.5, 4, 5, -1, false, -1, -1},
        // Two columns: a row has no inner segment end.
        {true, 0, 0, 0.7, 4, 2, -1, false, -1, -1},
        // Two rows: a line across is treated by the column rules (and never finds a point).
        {false, 0, 0, 0.7, 2, 5, 3, false, -1, -1},
    };
    for (const Case& k : cases) {
        HevKrUI3DMeshManipData d;
        d.SetNetSize(k.rows, k.columns);
        d.SetPick(false, k.along, k.row, k.column, Krx3DPoint(), k.t);
        EXPECT_EQ(d.GetEdgeOfInnerPick(), k.edge) << k.along << " " << k.row << "," << k.column << " t " << k.t;
        // 9 is neither an index in these nets nor -1, so the checks below prove that both outputs
        // are written even when no point is found.
        int r = 9;
        int c = 9;
        EXPECT_EQ(d.GetEdgePointNearPick(r, c), k.pointFound) << k.along << " " << k.row << "," << k.column;
        EXPECT_EQ(r, k.pr);
        EXPECT_EQ(c, k.pc);
    }
    HevKrUI3DMeshManipData d;
    d.SetNetSize(4, 5);
    // As a line pick, the same numbers would answer edge 3 (first segment, t above one half). A
    // picked point must give no answer from either query.
    d.SetPick(true, true, 0, 0, Krx3DPoint(), 0.7);
    int r = 9;
    int c = 9;
    EXPECT_EQ(d.GetEdgeOfInnerPick(), -1);
    EXPECT_FALSE(d.GetEdgePointNearPick(r, c));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(c, -1);
}

TEST(MeshManipDataSelection, TheEdgeOfAPickFollowsTheDragDirectionAtCorners) {
    struct Case {
        bool point;
        bool along;
        int row, column;
        // Decides only at a corner, where two edges meet: in these cases 1 and 2 choose the row
        // edge, 3 and 4 the column edge, and 0 leaves a picked corner without an edge. Elsewhere
        // on the border the position is enough, and for a picked line its own orientation settles
        // it.
        int direction;
        int edge;
    };
    const Case cases[] = {
        {true, true, 0, 0, 3, 3},  {true, true, 0, 0, 1, 0},  {true, true, 0, 0, 0, -1}, {true, true, 0, 2, 0, 0},
        {true, true, 3, 2, 0, 2},  {true, true, 2, 0, 0, 3},  {true, true, 1, 4, 0, 1},  {true, true, 3, 4, 4, 1},
        {true, true, 3, 4, 2, 2},  {true, true, 1, 2, 1, -1}, {false, true, 0, 0, 0, 0}, {false, false, 0, 0, 0, 3},
        {false, false, 3, 4, 0, 1},
    };
    const std::vector<Krx3DPoint> net = BentNet(4, 5);
    for (const Case& k : cases) {
        HevKrUI3DMeshManipData d;
        d.SetNetSize(4, 5);
        d.SetPoints(net);
        d.SetPick(k.point, k.along, k.row, k.column, Krx3DPoint(), 0.5);
        d.dragDirection = k.direction;
        // Filled beforehand, so that an implementation which appends, or returns early without
        // clearing the list, fails the comparison.
        std::vector<Krx3DPoint> edge(3, Krx3DPoint(1, 1, 1));
        EXPECT_EQ(d.GetEdgeOfPick(edge), k.edge) << k.row << "," << k.column << " dir " << k.direction;
        std::vector<Krx3DPoint> expected;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 5; ++c) {
                // Edge points are expected in the order of the net, by rising index: edge 1 of
                // this net is points 4, 9, 14 and 19.
                const bool on = (k.edge == 0 && r == 0) || (k.edge == 2 && r == 3) || (k.edge == 3 && c == 0) ||
                                (k.edge == 1 && c == 4);
                if (on) {
                    expected.push_back(net[static_cast<std::size_t>(r * 5 + c)]);
                }
            }
        }
        EXPECT_EQ(edge, expected) << k.row << "," << k.column << " dir " << k.direction;
    }
    // A net of one row has no edge to offer.
    HevKrUI3DMeshManipData thin;
    thin.SetNetSize(1, 5);
    thin.SetPoints(BentNet(1, 5));
    thin.SetPick(true, true, 0, 2, Krx3DPoint(), 0.0);
    std::vector<Krx3DPoint> edge(2);
    EXPECT_EQ(thin.GetEdgeOfPick(edge), -1);
    EXPECT_TRUE(edge.empty());
}

TEST(MeshManipDataSelection, TheMiddleOfAnEdgeLiesBetweenItsTwoMiddlePointsWithAUnitInwardDirection) {
    struct Case {
        int rows, columns;
        bool columnEdge, startEdge;
        // The middle is halfway between a and b, and the inward direction runs from e to f. Along
        // an edge of n points, a is the point n / 2 and b the one before it, so five columns give
        // 2 and 1, and six give 3 and 2.
        Cell a, b, e, f;
    };
    const Case cases[] = {
        {4, 5, false, true, {0, 2}, {0, 1}, {0, 1}, {1, 1}},
        {4, 5, false, false, {3, 2}, {3, 1}, {3, 1}, {2, 1}},
        {4, 5, true, true, {2, 0}, {1, 0}, {1, 0}, {1, 1}},
        {4, 5, true, false, {2, 4}, {1, 4}, {1, 4}, {1, 3}},
        {5, 6, false, true, {0, 3}, {0, 2}, {0, 2}, {1, 2}},
        // A single column: B and E are A; a single row: F is A.
        {4, 1, false, true, {0, 0}, {0, 0}, {0, 0}, {1, 0}},
        {1, 4, false, true, {0, 2}, {0, 1}, {0, 1}, {0, 2}},
        {1, 4, true, false, {0, 3}, {0, 3}, {0, 3}, {0, 2}},
        {4, 1, true, true, {2, 0}, {1, 0}, {1, 0}, {2, 0}},
    };
    for (const Case& k : cases) {
        HevKrUI3DMeshManipData d;
        d.SetNetSize(k.rows, k.columns);
        const std::vector<Krx3DPoint> net = BentNet(k.rows, k.columns);
        d.SetPoints(net);
        auto P = [&](Cell x) { return net[static_cast<std::size_t>(x.first * k.columns + x.second)]; };
        Krx3DPoint middle;
        Krx3DDirection inward;
        d.GetEdgeMiddleFrame(k.columnEdge, k.startEdge, middle, inward);
        // For the first row of the 4x5 net, A is (2, -0.2, 0) and B is (1, -0.05, 0), so the
        // middle is (1.5, -0.125, 0).
        const Krx3DPoint expectedMiddle((P(k.a)[0] + P(k.b)[0]) / 2, (P(k.a)[1] + P(k.b)[1]) / 2,
                                        (P(k.a)[2] + P(k.b)[2]) / 2);
        EXPECT_NEAR((middle - expectedMiddle).Length(), 0.0, 1e-12) << k.rows << "x" << k.columns;
        const Krx3DVector ef = P(k.f) - P(k.e);
        EXPECT_NEAR(inward.Length(), 1.0, 1e-12);
        if (ef.Length() > 0) {
            // The dot product of a unit vector with EF reaches the length of EF only when both
            // point the same way. One comparison thus checks the line and the sense; a reversed
            // direction would give the negative length.
            EXPECT_NEAR(inward.Dot(ef), ef.Length(), 1e-12) << k.rows << "x" << k.columns;
        } else {
            EXPECT_EQ(inward, Krx3DVector(1, 0, 0));
        }
    }
}

}  // namespace mesh_manip_selection_test
