// Edge matching between control nets and the direction fields of joined
// nets: the closest edge and corner edge searches with the best distance
// carried across candidates, overwriting an edge and its inner row (half
// way, at one ratio), snapping one point, and the averaged normals where a
// net closes on itself. The edge walks below are written out here from the
// net conventions, independently of the knot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshTreeKnot.h"
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"

namespace {

using PointAt = std::function<Krx3DPoint(int, int)>;

// A curved 4 x 4 (or R x C) net over x in [0, 30], y in [0, 30].
Krx3DPoint Curved(int i, int j) { return Krx3DPoint(10.0 * j, 10.0 * i, std::sin(0.4 * i + 0.2) * std::cos(0.3 * j)); }

class MeshTreeKnotMatch : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& t : tools) {
            t->Disconnect();
        }
    }
    // An unbound tool that holds the net, under a leaf knot.
    HevKrRefPtr<HevKrUI3DMeshTreeKnot> Leaf(int rows, int columns, const PointAt& at) {
        auto tool = HevKrMakeRef<HevKrUI3DMeshTool>(nullptr, HevKrString("Mesh"), HevKrWString(), HevKrWString(),
                                                    HevKrWString(), HevKrWString(), false, true);
        tool->SetNetSize(rows, columns);
        std::vector<Krx3DPoint> points;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                points.push_back(at(i, j));
            }
        }
        tool->SetNetPoints(points);
        tools.push_back(tool);
        auto leaf = HevKrMakeRef<HevKrUI3DMeshTreeKnot>(tool.Get(), false);
        EXPECT_EQ(leaf->GetRowCount(), rows);
        EXPECT_EQ(leaf->GetColumnCount(), columns);
        return leaf;
    }
    static std::vector<Krx3DPoint> Net(HevKrUI3DMeshTool& tool) {
        std::vector<Krx3DPoint> out;
        for (int i = 0; i < tool.GetNetRowCount(); ++i) {
            for (int j = 0; j < tool.GetNetColumnCount(); ++j) {
                Krx3DPoint p;
                tool.GetNetPoint(i, j, p);
                out.push_back(p);
            }
        }
        return out;
    }
    static Krx3DPoint At(HevKrUI3DMeshTreeKnot& knot, int i, int j) {
        Krx3DPoint p;
        knot.GetTool()->GetNetPoint(i, j, p);
        return p;
    }
    // Place k of an edge (depth 1: its inner row), walked as the net
    // conventions say.
    static void Place(int rows, int columns, int edge, int k, int depth, int& i, int& j) {
        switch (edge) {
            case 0: i = depth, j = k; break;
            case 1: i = k, j = columns - 1 - depth; break;
            case 2: i = rows - 1 - depth, j = columns - 1 - k; break;
            default: i = rows - 1 - k, j = depth; break;
        }
    }
    static std::vector<Krx3DPoint> Edge(HevKrUI3DMeshTreeKnot& knot, int edge, int depth = 0) {
        const int rows = knot.GetRowCount(), columns = knot.GetColumnCount();
        const int n = edge % 2 == 0 ? columns : rows;
        std::vector<Krx3DPoint> out;
        for (int k = 0; k < n; ++k) {
            int i = 0, j = 0;
            Place(rows, columns, edge, k, depth, i, j);
            out.push_back(At(knot, i, j));
        }
        return out;
    }
    // The searches' measure: the larger point distance, squared, of the
    // better of the two orders.
    static double Measure(const std::vector<Krx3DPoint>& a, const std::vector<Krx3DPoint>& b, bool& reversed) {
        double s = 0.0, r = 0.0;
        for (size_t k = 0; k < a.size(); ++k) {
            s = std::max(s, a[k].SquaredDistanceTo(b[k]));
            r = std::max(r, a[k].SquaredDistanceTo(b[b.size() - 1 - k]));
        }
        reversed = s > r;
        return std::min(s, r);
    }

    std::vector<HevKrRefPtr<HevKrUI3DMeshTool>> tools;
};

TEST_F(MeshTreeKnotMatch, ClosestEdgeIsTheNearestEdgeOfTheSameCountInEitherOrder) {
    auto a = Leaf(4, 4, Curved);
    // B lies beyond A's row 3 (edge 2), 0.5 above it, its row 0 running
    // with increasing column: against A's edge 2 (decreasing column) it is
    // met reversed.
    auto b = Leaf(4, 4, [](int i, int j) { return Curved(3, j) + Krx3DVector(0.3 * i, 10.0 * i, 0.5); });
    double best = 1e30;
    int edge = -1;
    bool reversed = false;
    ASSERT_TRUE(a->FindClosestEdge(b.Get(), best, 2, edge, reversed));
    EXPECT_EQ(edge, 0);
    EXPECT_TRUE(reversed);
    bool rev = false;
    EXPECT_DOUBLE_EQ(best, Measure(Edge(*a, 2), Edge(*b, 0), rev));
    EXPECT_NEAR(best, 0.25, 1e-12);
    // The brute force over all four of B's edges agrees on the choice.
    double bruteBest = 1e30;
    int bruteEdge = -1;
    for (int e = 0; e < 4; ++e) {
        const double d = Measure(Edge(*a, 2), Edge(*b, e), rev);
        if (d < bruteBest) {
            bruteBest = d;
            bruteEdge = e;
        }
    }
    EXPECT_EQ(bruteEdge, edge);

    // From A's edge 0 the same B is farther; with the best distance carried
    // over it is not chosen.
    int other = -1;
    EXPECT_FALSE(a->FindClosestEdge(b.Get(), best, 0, other, reversed));
    EXPECT_EQ(other, -1);
    EXPECT_NEAR(best, 0.25, 1e-12);
    // Nets with a single row find nothing and write nothing.
    auto line = Leaf(1, 4, Curved);
    double untouched = 1e30;
    EXPECT_FALSE(line->FindClosestEdge(b.Get(), untouched, 0, other, reversed));
    EXPECT_EQ(untouched, 1e30);
    EXPECT_FALSE(a->FindClosestEdge(b.Get(), untouched, 4, other, reversed));
    EXPECT_FALSE(a->FindClosestEdge(nullptr, untouched, 0, other, reversed));
    EXPECT_EQ(untouched, 1e30);
}

TEST_F(MeshTreeKnotMatch, AnEdgeOfAnotherCountLowersTheBestDistanceWithoutBeingChosen) {
    auto a = Leaf(4, 4, Curved);
    // C's edge 0 has 5 points; its end points lie 0.2 from those of A's
    // edge 2, its inner points do not count.
    auto c = Leaf(4, 5, [](int i, int j) {
        return Krx3DPoint(30.0 - 7.5 * j, 30.0 + 10.0 * i + 0.2, std::sin(1.4) * std::cos(0.3 * (3 - 0.75 * j)) +
                                                                    (j == 2 ? 9.0 : 0.0));
    });
    double best = 1e30;
    int edge = -1;
    bool reversed = true;
    EXPECT_FALSE(a->FindClosestEdge(c.Get(), best, 2, edge, reversed));
    EXPECT_EQ(edge, -1);
    // Only the end points were compared, in the order that fits.
    EXPECT_FALSE(reversed);
    const std::vector<Krx3DPoint> own = Edge(*a, 2);
    const std::vector<Krx3DPoint> theirs = Edge(*c, 0);
    bool rev = false;
    EXPECT_DOUBLE_EQ(best, Measure({own.front(), own.back()}, {theirs.front(), theirs.back()}, rev));
    EXPECT_LT(best, 0.05);
    // A later candidate with matching counts but 0.5 away is then not taken.
    auto b = Leaf(4, 4, [](int i, int j) { return Curved(3, j) + Krx3DVector(0, 10.0 * i, 0.5); });
    EXPECT_FALSE(a->FindClosestEdge(b.Get(), best, 2, edge, reversed));
    EXPECT_EQ(edge, -1);
    // The corner search does choose an edge of another count.
    best = 1e30;
    bool fromRow = false;
    EXPECT_TRUE(a->FindClosestCornerEdge(c.Get(), best, 3, 3, edge, fromRow, reversed));
    EXPECT_EQ(edge, 0);
    EXPECT_TRUE(fromRow);
}

TEST_F(MeshTreeKnotMatch, CornerSearchComparesTheRowAndTheColumnEdgeThroughTheCorner) {
    auto a = Leaf(4, 4, Curved);
    // D lies left of A's column 0 (edge 3), 0.3 away; E lies below A's row
    // 0 (edge 0), 0.4 away.
    auto d = Leaf(4, 4, [](int i, int j) { return Curved(i, 0) + Krx3DVector(-10.0 * (3 - j) - 0.3, 0, 0); });
    auto e = Leaf(4, 4, [](int i, int j) { return Curved(0, j) + Krx3DVector(0, -10.0 * (3 - i) - 0.4, 0); });
    struct Case {
        HevKrUI3DMeshTreeKnot* other;
        bool fromRow;
        int ownEdge;
    };
    for (const Case c : {Case{d.Get(), false, 3}, Case{e.Get(), true, 0}}) {
        SCOPED_TRACE(c.ownEdge);
        double best = 1e30;
        int edge = -1;
        bool fromRow = !c.fromRow, reversed = false;
        ASSERT_TRUE(a->FindClosestCornerEdge(c.other, best, 0, 0, edge, fromRow, reversed));
        EXPECT_EQ(fromRow, c.fromRow);
        // The brute force over B's edges from the corner's edge.
        double bruteBest = 1e30;
        int bruteEdge = -1;
        bool bruteReversed = false;
        for (int k = 0; k < 4; ++k) {
            bool rev = false;
            const double m = Measure(Edge(*a, c.ownEdge), Edge(*c.other, k), rev);
            if (m < bruteBest) {
                bruteBest = m;
                bruteEdge = k;
                bruteReversed = rev;
            }
        }
        EXPECT_EQ(edge, bruteEdge);
        EXPECT_EQ(reversed, bruteReversed);
        EXPECT_DOUBLE_EQ(best, bruteBest);
        // Searched once more the best distance stands.
        EXPECT_FALSE(a->FindClosestCornerEdge(c.other, best, 0, 0, edge, fromRow, reversed));
    }
    // An interior point has no edge through it.
    double best = 1e30;
    int edge = -1;
    bool fromRow = false, reversed = false;
    EXPECT_FALSE(a->FindClosestCornerEdge(d.Get(), best, 1, 1, edge, fromRow, reversed));
    EXPECT_EQ(best, 1e30);
    EXPECT_EQ(edge, -1);
}

TEST_F(MeshTreeKnotMatch, SetEdgePointsMeetsHalfWayAndMovesTheInnerRowOntoItsLines) {
    // Edge 1 (column 3, increasing row) of A takes the points of a
    // neighbour's column edge, given in reverse.
    std::vector<Krx3DPoint> edge, inner;
    for (int k = 0; k < 4; ++k) {
        edge.push_back(Curved(k, 3) + Krx3DVector(0.4, 0.1 * k, 0.3));
        inner.push_back(Curved(k, 3) + Krx3DVector(10.0, 0.5 * k, 1.0 + 0.2 * k));
    }
    const std::vector<Krx3DPoint> edgeGiven(edge.rbegin(), edge.rend());
    const std::vector<Krx3DPoint> innerGiven(inner.rbegin(), inner.rend());
    for (const bool average : {false, true}) {
        SCOPED_TRACE(average);
        auto a = Leaf(4, 4, Curved);
        const std::vector<Krx3DPoint> before = Net(*a->GetTool());
        a->SetEdgePoints(1, true, false, average, edgeGiven, innerGiven);
        const std::vector<Krx3DPoint> after = Net(*a->GetTool());
        for (int i = 0; i < 4; ++i) {
            const Krx3DPoint& x = before[static_cast<size_t>(i * 4 + 3)];
            const Krx3DPoint e = average ? (x + edge[static_cast<size_t>(i)]) / 2.0 : edge[static_cast<size_t>(i)];
            EXPECT_LT(after[static_cast<size_t>(i * 4 + 3)].DistanceTo(e), 1e-12) << i;
            // The inner point: on the line through the new edge point,
            // along the target's direction from the old inner point (half
            // way) or towards the target, at the foot of the old one.
            const Krx3DPoint& old = before[static_cast<size_t>(i * 4 + 2)];
            const Krx3DPoint& now = after[static_cast<size_t>(i * 4 + 2)];
            const Krx3DVector dir = average ? inner[static_cast<size_t>(i)] - old : inner[static_cast<size_t>(i)] - e;
            EXPECT_LT((now - e).Cross(dir).Length(), 1e-9 * dir.Length() * (now - e).Length() + 1e-12) << i;
            EXPECT_LT(std::fabs((now - old).Dot(dir)), 1e-9 * dir.Length()) << i;
            // Columns 0 and 1 stay.
            for (int j = 0; j < 2; ++j) {
                const size_t at = static_cast<size_t>(i * 4 + j);
                EXPECT_EQ(after[at].DistanceTo(before[at]), 0.0);
            }
        }
    }
    // A list one point too short, or one holding a point that is not a
    // number, changes nothing; an inner list of another count leaves the
    // inner row.
    auto a = Leaf(4, 4, Curved);
    const std::vector<Krx3DPoint> before = Net(*a->GetTool());
    a->SetEdgePoints(1, false, true, true, {edge[0], edge[1], edge[2]}, {inner[0], inner[1], inner[2]});
    std::vector<Krx3DPoint> bad = edge;
    bad[2] = Krx3DPoint(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    a->SetEdgePoints(1, false, true, true, bad, inner);
    a->SetEdgePoints(5, false, true, true, edge, inner);
    const std::vector<Krx3DPoint> same = Net(*a->GetTool());
    for (size_t k = 0; k < same.size(); ++k) {
        EXPECT_EQ(same[k].DistanceTo(before[k]), 0.0) << k;
    }
    a->SetEdgePoints(1, false, false, false, edge, {inner[0]});
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(At(*a, i, 3).DistanceTo(edge[static_cast<size_t>(i)]), 0.0);
        EXPECT_EQ(At(*a, i, 2).DistanceTo(before[static_cast<size_t>(i * 4 + 2)]), 0.0);
    }
}

TEST_F(MeshTreeKnotMatch, WithTheRatioFlagAllInnerPointsEndAtTheMeanRatio) {
    // Row 1 lies 1, 2 and 3 (and 2) from row 0 along y; the targets lie 2
    // from it: ratios 0.5, 1, 1.5, 1, mean 1.
    const double offsets[4] = {1.0, 2.0, 3.0, 2.0};
    auto at = [&](int i, int j) {
        const Krx3DPoint base(10.0 * j, 0.0, 0.1 * j * j);
        return i == 0 ? base : base + Krx3DVector(0, i == 1 ? offsets[j] : 2.0 + 5.0 * i, 0);
    };
    std::vector<Krx3DPoint> edge, target;
    for (int j = 0; j < 4; ++j) {
        edge.push_back(at(0, j));
        target.push_back(at(0, j) + Krx3DVector(0, 2.0, 0));
    }
    for (const bool ratio : {false, true}) {
        SCOPED_TRACE(ratio);
        auto a = Leaf(4, 4, at);
        a->SetEdgePoints(0, false, ratio, false, edge, target);
        for (int j = 0; j < 4; ++j) {
            const double want = ratio ? 2.0 : offsets[j];
            EXPECT_NEAR(At(*a, 1, j).DistanceTo(edge[static_cast<size_t>(j)]), want, 1e-12) << j;
            EXPECT_NEAR(At(*a, 1, j).GetY(), want, 1e-12) << j;
        }
    }
    // The mean of 1, 2, 3 against 2, 2, 2 on its own.
    std::vector<Krx3DPoint> e = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(2, 0, 0)};
    std::vector<Krx3DPoint> i = {Krx3DPoint(0, 1, 0), Krx3DPoint(1, 2, 0), Krx3DPoint(2, 3, 0)};
    const std::vector<Krx3DPoint> t = {Krx3DPoint(0, 2, 0), Krx3DPoint(1, 2, 0), Krx3DPoint(2, 2, 0)};
    HevKrUI3DMeshTreeKnot::AdjustInnerRow(true, false, e, i, t);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_LT(i[k].DistanceTo(t[k]), 1e-12) << k;
    }
    // A target on its edge point gives no ratio: the points stay projected.
    std::vector<Krx3DPoint> j = {Krx3DPoint(0, 1, 1), Krx3DPoint(1, 2, 0), Krx3DPoint(2, 3, 0)};
    HevKrUI3DMeshTreeKnot::AdjustInnerRow(true, false, e, j, {Krx3DPoint(0, 0, 0), t[1], t[2]});
    EXPECT_EQ(j[0].DistanceTo(Krx3DPoint(0, 1, 1)), 0.0);
    EXPECT_EQ(j[2].DistanceTo(Krx3DPoint(2, 3, 0)), 0.0);
    for (const Krx3DPoint& p : j) {
        EXPECT_TRUE(p.IsDefined());
    }
}

TEST_F(MeshTreeKnotMatch, MatchNetPointSnapsToTheNearestPointAndMovesTheInnerNeighbourOfARowEdge) {
    std::vector<Krx3DPoint> edge, inner;
    for (int k = 0; k < 4; ++k) {
        edge.push_back(Curved(0, k) + Krx3DVector(0.2, -0.3, 0.1));
        inner.push_back(Curved(0, k) + Krx3DVector(0.5, -10.0, 2.0));
    }
    struct Case {
        int row, column;
        bool fromRow;
        int neighbourRow, neighbourColumn;  // -1: none moves
    };
    const Case cases[] = {{0, 2, true, 1, 2}, {1, 2, true, -1, -1}, {0, 2, false, -1, -1}, {3, 0, false, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << ", " << c.column << (c.fromRow ? " row" : " column"));
        auto a = Leaf(4, 4, Curved);
        const std::vector<Krx3DPoint> before = Net(*a->GetTool());
        const Krx3DPoint x = before[static_cast<size_t>(c.row * 4 + c.column)];
        size_t nearest = 0;
        for (size_t k = 1; k < edge.size(); ++k) {
            if (edge[k].SquaredDistanceTo(x) < edge[nearest].SquaredDistanceTo(x)) {
                nearest = k;
            }
        }
        a->MatchNetPoint(c.row, c.column, c.fromRow, false, edge, inner);
        const std::vector<Krx3DPoint> after = Net(*a->GetTool());
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const size_t at = static_cast<size_t>(i * 4 + j);
                if (i == c.row && j == c.column) {
                    EXPECT_EQ(after[at].DistanceTo(edge[nearest]), 0.0);
                } else if (i == c.neighbourRow && j == c.neighbourColumn) {
                    const Krx3DVector dir = inner[nearest] - edge[nearest];
                    EXPECT_LT((after[at] - edge[nearest]).Cross(dir).Length(), 1e-9 * dir.Length() * dir.Length());
                    EXPECT_LT(std::fabs((after[at] - before[at]).Dot(dir)), 1e-9 * dir.Length());
                    EXPECT_GT(after[at].DistanceTo(before[at]), 1e-3);
                } else {
                    EXPECT_EQ(after[at].DistanceTo(before[at]), 0.0) << i << ", " << j;
                }
            }
        }
    }
    // Reversed lists are walked backwards; an empty list or a place outside
    // the net changes nothing.
    auto a = Leaf(4, 4, Curved);
    a->MatchNetPoint(0, 3, true, true, edge, inner);
    EXPECT_EQ(At(*a, 0, 3).DistanceTo(edge[3]), 0.0);
    const std::vector<Krx3DPoint> before = Net(*a->GetTool());
    a->MatchNetPoint(0, 1, true, false, {}, inner);
    a->MatchNetPoint(7, 1, true, false, edge, inner);
    const std::vector<Krx3DPoint> after = Net(*a->GetTool());
    for (size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].DistanceTo(before[k]), 0.0) << k;
    }
}

TEST_F(MeshTreeKnotMatch, ANetClosedInRowsGetsOneNormalOnItsSeamAndAScaleAboveOne) {
    // Rows 0 and 4 coincide (a tube cut open along a row); the tool's
    // normals there turn by 2 x 20 degrees against each other.
    const int rows = 5, columns = 4;
    auto at = [](int i, int j) {
        const double a = 2.0 * M_PI * (i % 4) / 4.0;
        return Krx3DPoint(10.0 * std::cos(a), 10.0 * std::sin(a), 10.0 * j);
    };
    auto a = Leaf(rows, columns, at);
    const double half = 20.0 * M_PI / 180.0;
    std::vector<Krx3DVector> normals, alongRows, alongColumns;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const double tilt = i == 0 ? half : i == rows - 1 ? -half : 0.1 * j;
            // Kept at length 3: the knot normalises.
            normals.emplace_back(3.0 * std::cos(tilt), 0.0, 3.0 * std::sin(tilt));
            alongRows.emplace_back(0, 2, 0);
            alongColumns.emplace_back(0, 0, 5);
        }
    }
    a->GetTool()->GetMeshHandle()->GetManipData().SetDirectionFrames(alongRows, alongColumns, normals,
                                                                     std::vector<double>(normals.size(), 1.0));
    std::vector<Krx3DVector> t1, t2, n;
    std::vector<double> scale;
    a->GetDirectionFields(t1, t2, n, scale);
    ASSERT_EQ(n.size(), static_cast<size_t>(rows * columns));
    ASSERT_EQ(scale.size(), n.size());
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            SCOPED_TRACE(testing::Message() << i << ", " << j);
            const size_t k = static_cast<size_t>(i * columns + j);
            EXPECT_NEAR(n[k].Length(), 1.0, 1e-12);
            EXPECT_LT((t1[k] - Krx3DVector(0, 0, 1)).Length(), 1e-12);
            EXPECT_LT((t2[k] - Krx3DVector(0, 1, 0)).Length(), 1e-12);
            if (i == 0 || i == rows - 1) {
                // The mean of both seam normals, and a move along it
                // lengthened by 1 / cos of the half angle.
                EXPECT_LT((n[k] - Krx3DVector(1, 0, 0)).Length(), 1e-12);
                EXPECT_NEAR(scale[k], 1.0 / std::cos(half), 1e-12);
                EXPECT_GT(scale[k], 1.0);
            } else {
                const double tilt = 0.1 * j;
                EXPECT_LT((n[k] - Krx3DVector(std::cos(tilt), 0, std::sin(tilt))).Length(), 1e-12);
                // Columns 0 and 3 do not coincide: no averaging there.
                EXPECT_EQ(scale[k], 1.0);
            }
        }
    }
    // The plain normals: unit, unaveraged.
    std::vector<Krx3DVector> plain;
    a->GetNormals(plain);
    ASSERT_EQ(plain.size(), n.size());
    EXPECT_LT((plain[0] - Krx3DVector(std::cos(half), 0, std::sin(half))).Length(), 1e-12);
    EXPECT_LT((plain[static_cast<size_t>((rows - 1) * columns)] - Krx3DVector(std::cos(half), 0, -std::sin(half)))
                  .Length(),
              1e-12);

    // A net that does not close keeps every normal and a scale of 1.
    auto open = Leaf(rows, columns, [](int i, int j) { return Krx3DPoint(10.0 * j, 10.0 * i, 0.0); });
    open->GetTool()->GetMeshHandle()->GetManipData().SetDirectionFrames(alongRows, alongColumns, normals,
                                                                        std::vector<double>(normals.size(), 1.0));
    open->GetDirectionFields(t1, t2, n, scale);
    for (double s : scale) {
        EXPECT_EQ(s, 1.0);
    }
    EXPECT_LT((n[0] - Krx3DVector(std::cos(half), 0, std::sin(half))).Length(), 1e-12);
}

// Two 4 x 4 nets sharing row 0 join into one 7 x 4 net, the second mirrored
// in its rows; the edge operations of the joined net reach both leaves.
TEST_F(MeshTreeKnotMatch, AnEdgeOfAJoinedNetIsWrittenIntoBothLeaves) {
    auto first = Leaf(4, 4, Curved);
    auto second = Leaf(4, 4, [](int i, int j) { return Curved(0, j) + Krx3DVector(0, -10.0 * i, 0.2 * i * j); });
    int e1 = -1, e2 = -1;
    bool reversed = true, transposed = true, reverseColumns = true, reverseRows = false;
    ASSERT_TRUE(HevKrUI3DMeshTreeKnot::FindJoin(first.Get(), second.Get(), e1, e2, reversed, transposed,
                                                reverseColumns, reverseRows));
    ASSERT_EQ(e1, 0);
    ASSERT_EQ(e2, 0);
    auto knot = HevKrMakeRef<HevKrUI3DMeshTreeKnot>(first.Get(), second.Get(), e1, e2, reversed, transposed,
                                                    reverseColumns, reverseRows);
    ASSERT_EQ(knot->GetRowCount(), 7);
    ASSERT_EQ(knot->GetColumnCount(), 4);

    // Joined edge 1 is column 3 over the joined rows 0 .. 6: rows 0 .. 3
    // are the second net's rows 3 .. 0, rows 3 .. 6 the first net's 0 .. 3.
    std::vector<Krx3DPoint> edge, inner;
    for (int k = 0; k < 7; ++k) {
        edge.push_back(Krx3DPoint(31.0, -30.0 + 10.0 * k, 0.5 * k));
        inner.push_back(Krx3DPoint(41.0, -30.0 + 10.0 * k, 0.5 * k + 1.0));
    }
    knot->SetEdgePoints(1, false, false, false, edge, inner);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(At(*first, i, 3).DistanceTo(edge[static_cast<size_t>(3 + i)]), 0.0) << i;
        EXPECT_EQ(At(*second, i, 3).DistanceTo(edge[static_cast<size_t>(3 - i)]), 0.0) << i;
    }
    // The shared point is one point in both leaves.
    EXPECT_EQ(At(*first, 0, 2).DistanceTo(At(*second, 0, 2)), 0.0);
    // The inner row (column 2) is on the lines towards the targets.
    for (int k = 0; k < 7; ++k) {
        Krx3DPoint p;
        ASSERT_TRUE(knot->GetNetPoint(k, 2, p));
        const Krx3DVector dir = inner[static_cast<size_t>(k)] - edge[static_cast<size_t>(k)];
        EXPECT_LT((p - edge[static_cast<size_t>(k)]).Cross(dir).Length(), 1e-9 * dir.Length() * 20.0) << k;
    }

    // A leaf lying along joined edge 1 spans one patch where the joined
    // edge spans two: the searches do not compare them.
    auto along = Leaf(7, 4, [&](int i, int j) {
        return edge[static_cast<size_t>(i)] + Krx3DVector(10.0 * j, 0, 0.05);
    });
    double best = 1e30;
    int found = -1;
    bool rev = true;
    EXPECT_FALSE(knot->FindClosestEdge(along.Get(), best, 1, found, rev));
    EXPECT_EQ(best, 1e30);
    // Joined edge 0 (the second net's row 3) spans one patch: a leaf 0.05
    // beyond it is found, walked the same way.
    auto below = Leaf(4, 4, [&](int i, int j) {
        Krx3DPoint p;
        knot->GetNetPoint(0, j, p);
        return p + Krx3DVector(0, -10.0 * i, 0.05);
    });
    ASSERT_TRUE(knot->FindClosestEdge(below.Get(), best, 0, found, rev));
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(rev);
    EXPECT_NEAR(best, 0.0025, 1e-12);
}

// The direction fields of a joined net run as the joined net does: the
// second net, mirrored in its rows, turns its row tangent and its normal,
// and on the shared row the two normals are averaged with a scale above 1.
TEST_F(MeshTreeKnotMatch, TheDirectionFieldsOfAJoinedNetRunAsTheJoinedNet) {
    auto first = Leaf(4, 4, Curved);
    auto second = Leaf(4, 4, [](int i, int j) { return Curved(0, j) + Krx3DVector(0, -10.0 * i, 0.0); });
    const double half = 15.0 * M_PI / 180.0;
    // Each net's own frame: rows along its own increasing row (first +y,
    // second -y), columns along +x; the normals of the shared row lean
    // apart by 2 x 15 degrees, the second's facing its own way (down).
    auto frames = [&](HevKrUI3DMeshTreeKnot& leaf, double rowSign, double normalSign) {
        std::vector<Krx3DVector> rowsT, columnsT, normals;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                rowsT.emplace_back(0, 3.0 * rowSign, 0);
                columnsT.emplace_back(2, 0, 0);
                const double lean = i == 0 ? half * rowSign : 0.0;
                normals.emplace_back(0, std::sin(lean) * normalSign, std::cos(lean) * normalSign);
            }
        }
        leaf.GetTool()->GetMeshHandle()->GetManipData().SetDirectionFrames(rowsT, columnsT, normals,
                                                                           std::vector<double>(16, 1.0));
    };
    frames(*first, 1.0, 1.0);
    frames(*second, -1.0, -1.0);
    int e1 = -1, e2 = -1;
    bool reversed = false, transposed = false, reverseColumns = false, reverseRows = false;
    ASSERT_TRUE(HevKrUI3DMeshTreeKnot::FindJoin(first.Get(), second.Get(), e1, e2, reversed, transposed,
                                                reverseColumns, reverseRows));
    auto knot = HevKrMakeRef<HevKrUI3DMeshTreeKnot>(first.Get(), second.Get(), e1, e2, reversed, transposed,
                                                    reverseColumns, reverseRows);
    ASSERT_EQ(knot->GetRowCount(), 7);
    std::vector<Krx3DVector> t1, t2, n;
    std::vector<double> scale;
    knot->GetDirectionFields(t1, t2, n, scale);
    ASSERT_EQ(n.size(), 28u);
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(testing::Message() << i << ", " << j);
            const size_t k = static_cast<size_t>(i * 4 + j);
            // Along the joined rows (+y) and columns (+x) everywhere.
            EXPECT_LT((t2[k] - Krx3DVector(0, 1, 0)).Length(), 1e-12);
            EXPECT_LT((t1[k] - Krx3DVector(1, 0, 0)).Length(), 1e-12);
            EXPECT_LT((n[k] - Krx3DVector(0, 0, 1)).Length(), 1e-12);
            EXPECT_NEAR(scale[k], i == 3 ? 1.0 / std::cos(half) : 1.0, 1e-12);
        }
    }
    std::vector<Krx3DVector> plain;
    knot->GetNormals(plain);
    ASSERT_EQ(plain.size(), 28u);
    // Without averaging the shared row shows the second net's normal.
    EXPECT_LT((plain[12] - Krx3DVector(0, -std::sin(half), std::cos(half))).Length(), 1e-12);
}

}  // namespace
