/*
 * Joins control nets along common edges into a binary tree that can be read and written as one
 * net. A leaf works on the net of its tool; a joined knot stores no points, only where its two
 * children lie, and passes each row and column down to them. FindJoin supplies the edges and
 * orientation flags that the joining constructor takes, and AttachJoinedTool then gives the joined
 * net a tool of its own. After that, WriteBackToLeaves carries points from that tool to the leaves
 * and RefreshJoinedNet carries them back. Fixed-row counts are combined upwards at construction
 * and sent down by PropagateFixCounts.
 */
#include "interaction/cphandles/HevKrUI3DMeshTreeKnot.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrEventsCmd.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DTreeExtrapolInfo.h"
#include "interaction/cphandles/HevKrUI3DTreeOrderInfo.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"

namespace {

// Reverse columns and reverse rows of a match of edge i of the first net
// with edge m of the second, by [i][m][reversed]: the second net's edge is
// laid onto the first's point for point in the order found, and the second
// net lies on the far side of that edge.
constexpr bool kKnotMatchFlags[4][4][2][2] = {
    {{{false, true}, {true, true}}, {{false, false}, {true, false}}, {{true, false}, {false, false}},
     {{true, true}, {false, true}}},
    {{{false, false}, {false, true}}, {{true, false}, {true, true}}, {{true, true}, {true, false}},
     {{false, true}, {false, false}}},
    {{{true, false}, {false, false}}, {{true, true}, {false, true}}, {{false, true}, {true, true}},
     {{false, false}, {true, false}}},
    {{{true, true}, {true, false}}, {{false, true}, {false, false}}, {{false, false}, {false, true}},
     {{true, false}, {true, true}}},
};

}  // namespace

// The whole net of one leaf, row-major, while WriteBackToLeaves gathers its points. The leaf
// pointer does not own the knot; the tree keeps it alive during the write.
struct HevKrUI3DMeshTreeKnot::LeafWrite {
    HevKrUI3DMeshTreeKnot* leaf = nullptr;
    std::vector<Krx3DPoint> points;
};

// ---------------------------------------------------------------- construction

HevKrUI3DMeshTreeKnot::HevKrUI3DMeshTreeKnot(HevKrUI3DMeshTool* tool, bool countAdaptation)
    : m_countAdaptation(countAdaptation), m_tool(tool) {
    // A leaf counts as a root until a joining constructor takes it as a child and clears the flag.
    isLeaf = true;
    isRoot = true;
    m_orderInfo = HevKrMakeRef<HevKrUI3DTreeOrderInfo>(tool);
    m_extrapolInfo = HevKrMakeRef<HevKrUI3DTreeExtrapolInfo>(tool);
    ReadLeafSize();
    if (m_tool) {
        // The tool numbers its fixed rows differently from the sides used here, so each side is
        // read through ToolFixIndex.
        for (int side = 0; side < 4; ++side) {
            m_fixCounts[side] = m_tool->GetFixRows(ToolFixIndex(side));
        }
    }
}

HevKrUI3DMeshTreeKnot::HevKrUI3DMeshTreeKnot(HevKrUI3DMeshTreeKnot* first, HevKrUI3DMeshTreeKnot* second,
                                             int firstEdge, int secondEdge, bool reversed, bool transposed,
                                             bool reverseColumns, bool reverseRows)
    : m_first(first), m_second(second) {
    // The first child keeps its orientation and gives the joined net its row and column
    // directions; the second is turned to fit. The edges and flags are expected as FindJoin
    // reports them.
    isLeaf = false;
    isRoot = true;
    m_countAdaptation = false;
    m_columnPatches = 0;
    m_rowPatches = 0;
    // Without two distinct children the knot stays an empty net.
    if (!m_first || !m_second || m_first == m_second) {
        m_first.Reset();
        m_second.Reset();
        return;
    }
    m_orderInfo = HevKrMakeRef<HevKrUI3DTreeOrderInfo>(m_first->m_orderInfo.Get(), m_second->m_orderInfo.Get(),
                                                       firstEdge, transposed, reverseColumns, reverseRows);
    m_extrapolInfo = HevKrMakeRef<HevKrUI3DTreeExtrapolInfo>(
        m_first->m_extrapolInfo.Get(), m_second->m_extrapolInfo.Get(), firstEdge, transposed, reverseColumns,
        reverseRows);
    // From here on the children are reached through this knot, so they no longer count as roots.
    m_first->isRoot = false;
    m_second->isRoot = false;
    m_firstPlacement.edge = firstEdge;
    Placement& p = m_secondPlacement;
    p.edge = secondEdge;
    p.reversed = reversed;
    p.transposed = transposed;
    p.reverseColumns = reverseColumns;
    p.reverseRows = reverseRows;
    // Reversing one direction mirrors the net, and so does exchanging rows and columns. The normal
    // turns over when the number of these mirrorings is odd: transposed alone flips it, transposed
    // with one reversed direction does not.
    p.flipNormal = (reverseColumns != reverseRows) != transposed;
    p.negateTangent1 = transposed ? reverseRows : reverseColumns;
    p.negateTangent2 = transposed ? reverseColumns : reverseRows;

    const HevKrUI3DMeshTreeKnot& a = *m_first;
    const HevKrUI3DMeshTreeKnot& b = *m_second;
    const int r1 = a.m_rows, c1 = a.m_columns;
    // The second child's size and patch counts as seen in the joined net: when it lies transposed,
    // its columns count as joined rows.
    const int r2 = transposed ? b.m_columns : b.m_rows;
    const int c2 = transposed ? b.m_rows : b.m_columns;
    const int pr2 = transposed ? b.m_columnPatches : b.m_rowPatches;
    const int pc2 = transposed ? b.m_rowPatches : b.m_columnPatches;
    Placement& f = m_firstPlacement;
    // The nets share one row or column, hence the "- 1" in the sizes. Example for edge 0 with 4
    // rows in the first net and 5 in the second: the joined net has 8 rows, the second child holds
    // rows 0 to 4, the first rows 4 to 7, and row 4 belongs to both. For edges 0 and 3 the second
    // net comes first in the index, so the first child's block is shifted; for edges 1 and 2 the
    // first child keeps its own indexes.
    switch (firstEdge) {
        case 0:
            m_rows = r1 + r2 - 1;
            m_columns = c1;
            f.firstRow = r2 - 1, f.lastRow = m_rows - 1, f.firstColumn = 0, f.lastColumn = c1 - 1;
            p.firstRow = 0, p.lastRow = r2 - 1, p.firstColumn = 0, p.lastColumn = c1 - 1;
            // Patch counts simply add up, because the shared boundary lies between patches and
            // belongs to no extra one.
            m_rowPatches = a.m_rowPatches + pr2;
            m_columnPatches = a.m_columnPatches;
            break;
        case 2:
            m_rows = r1 + r2 - 1;
            m_columns = c1;
            f.firstRow = 0, f.lastRow = r1 - 1, f.firstColumn = 0, f.lastColumn = c1 - 1;
            p.firstRow = r1 - 1, p.lastRow = m_rows - 1, p.firstColumn = 0, p.lastColumn = c1 - 1;
            m_rowPatches = a.m_rowPatches + pr2;
            m_columnPatches = a.m_columnPatches;
            break;
        case 3:
            m_rows = r1;
            m_columns = c1 + c2 - 1;
            f.firstRow = 0, f.lastRow = r1 - 1, f.firstColumn = c2 - 1, f.lastColumn = m_columns - 1;
            p.firstRow = 0, p.lastRow = r1 - 1, p.firstColumn = 0, p.lastColumn = c2 - 1;
            m_rowPatches = a.m_rowPatches;
            m_columnPatches = a.m_columnPatches + pc2;
            break;
        case 1:
            m_rows = r1;
            m_columns = c1 + c2 - 1;
            f.firstRow = 0, f.lastRow = r1 - 1, f.firstColumn = 0, f.lastColumn = c1 - 1;
            p.firstRow = 0, p.lastRow = r1 - 1, p.firstColumn = c1 - 1, p.lastColumn = m_columns - 1;
            m_rowPatches = a.m_rowPatches;
            m_columnPatches = a.m_columnPatches + pc2;
            break;
        default:
            // No such edge: an empty net whose blocks hold no place.
            f = Placement();
            f.lastRow = f.lastColumn = -1;
            p.firstRow = p.firstColumn = 0;
            p.lastRow = p.lastColumn = -1;
            break;
    }
    // Has to come after the placements are filled, since it reads the join edge and the
    // orientation flags from them.
    CombineFixCounts();
}

HevKrUI3DMeshTreeKnot::~HevKrUI3DMeshTreeKnot() = default;

// The size is a copy of the tool's, so it must be read again after each order change; bounds tests
// and row-major indexes depend on it.
void HevKrUI3DMeshTreeKnot::ReadLeafSize() {
    m_columns = m_tool ? m_tool->GetNetColumnCount() : 0;
    m_rows = m_tool ? m_tool->GetNetRowCount() : 0;
}

// ---------------------------------------------------------------- tool

void HevKrUI3DMeshTreeKnot::GetTool(HevKrRefPtr<HevKrUI3DMeshTool>& out) const { out = m_tool; }

HevKrUI3DMeshTool* HevKrUI3DMeshTreeKnot::GetTool() const { return m_tool.Get(); }

void HevKrUI3DMeshTreeKnot::SetSuppressed(bool suppressed) {
    // Reaches the tool of this knot only; the children's tools are not touched.
    if (m_tool) {
        m_tool->SetDisplaySuppressed(suppressed);
    }
}

// ---------------------------------------------------------------- edges and joining

void HevKrUI3DMeshTreeKnot::GetEdgePoints(int edge, int& count, int& patchCount, std::vector<Krx3DPoint>& points,
                                          std::vector<Krx3DPoint>* innerPoints) {
    // The outputs are emptied first, so a wrong edge number leaves a count of 0 and no points from
    // an earlier call.
    points.clear();
    if (innerPoints != nullptr) {
        innerPoints->clear();
    }
    count = 0;
    patchCount = 0;
    if (edge < 0 || edge > 3) {
        return;
    }
    const int rows = m_rows, columns = m_columns;
    const bool alongRow = edge == 0 || edge == 2;
    count = alongRow ? columns : rows;
    patchCount = alongRow ? m_columnPatches : m_rowPatches;
    // (row, column) of point k of the edge, and of the inner row.
    auto place = [rows, columns, edge](int k, int depth, int& row, int& column) {
        // The four edges run round the net in one turn. With 3 rows and 4 columns, edge 0 goes
        // from (0,0) to (0,3), edge 1 on to (2,3), edge 2 back to (2,0) and edge 3 up to (0,0). A
        // depth of 1 gives the neighbouring row or column inside the net. FindJoin's flag table
        // relies on this order.
        switch (edge) {
            case 0: row = depth, column = k; break;
            case 1: row = k, column = columns - 1 - depth; break;
            case 2: row = rows - 1 - depth, column = columns - 1 - k; break;
            default: row = rows - 1 - k, column = depth; break;
        }
    };
    // A net with a single row or column across the edge has no inner neighbour; innerPoints then
    // stays empty although points is filled.
    const int depthAvailable = alongRow ? rows : columns;
    points.reserve(static_cast<size_t>(std::max(0, count)));
    for (int k = 0; k < count; ++k) {
        int row = 0, column = 0;
        place(k, 0, row, column);
        Krx3DPoint p;
        // Reading through GetNetPoint makes this work for joined knots too, so a joined net can
        // itself be joined again.
        GetNetPoint(row, column, p);
        points.push_back(p);
        if (innerPoints != nullptr && depthAvailable >= 2) {
            place(k, 1, row, column);
            Krx3DPoint q;
            GetNetPoint(row, column, q);
            innerPoints->push_back(q);
        }
    }
}

// Gives an edge more points by raising the surface's order in that direction. This works only for
// a leaf with a single-span net, where the number of points in a direction equals the order, so
// count can be passed on as the order. It never lowers a count: with 4 rows, edge 1 and count 6
// the tool is asked for order 6 along U, while count 4 returns false at once.
bool HevKrUI3DMeshTreeKnot::RaiseEdgePointCount(int edge, int count) {
    if (!isLeaf || !m_tool || edge < 0 || edge > 3 || !m_tool->IsSingleSpanNet()) {
        return false;
    }
    // Edges 1 and 3 run along U (the rows direction), 0 and 2 along V.
    const bool alongU = edge == 1 || edge == 3;
    const int current = alongU ? m_rows : m_columns;
    if (count <= current) {
        return false;
    }
    m_tool->ChangeOrder(alongU, count);
    // The tool's answer is judged by its net: only a size that now equals count shows that the
    // order was taken.
    ReadLeafSize();
    if ((alongU ? m_rows : m_columns) != count) {
        // The kernel refused the order (beyond its largest): the surface
        // stays as it was.
        m_tool->RestoreOrder();
        ReadLeafSize();
        return false;
    }
    // The order data was built for the former order and has to follow the changed surface.
    m_orderInfo->Rebuild();
    return true;
}

// Tries the edge pairs one after the other and takes the first whose points coincide. The outputs
// are written only on success. The arguments are not interchangeable: the tolerance and the
// permission to adapt point counts both come from a, and the flags describe how b is laid onto a.
bool HevKrUI3DMeshTreeKnot::FindJoin(HevKrUI3DMeshTreeKnot* a, HevKrUI3DMeshTreeKnot* b, int& edgeA, int& edgeB,
                                     bool& reversed, bool& transposed, bool& reverseColumns, bool& reverseRows) {
    // A knot never joins itself.
    if (a == nullptr || b == nullptr || a == b || a->m_rows < 2 || a->m_columns < 2) {
        return false;
    }
    // Both knots are held for the whole search, because raising and restoring orders calls into
    // their tools.
    const HevKrRefPtr<HevKrUI3DMeshTreeKnot> keepA(a), keepB(b);
    const double tolerance = a->m_tolerance;
    // A raise that does not make its pair match is undone at once, so a
    // surface keeps a raised order only for the join it made possible (the
    // tools keep one backup, the surface before their last order change).
    auto undoRaise = [](HevKrUI3DMeshTreeKnot* knot) {
        if (knot->m_tool && knot->m_tool->RestoreOrder()) {
            knot->ReadLeafSize();
            knot->m_orderInfo->Rebuild();
        }
    };
    std::vector<Krx3DPoint> pointsA, pointsB;
    for (int i = 0; i < 4; ++i) {
        for (int m = 0; m < 4; ++m) {
            int g = 0, pa = 0, f = 0, pb = 0;
            a->GetEdgePoints(i, g, pa, pointsA);
            b->GetEdgePoints(m, f, pb, pointsB);
            HevKrUI3DMeshTreeKnot* raised = nullptr;
            // Different counts can be evened out only between edges of one patch each. The edge
            // with fewer points is raised to the larger count and then read again, since its inner
            // points have moved.
            if (pa == 1 && pb == 1 && g != f && a->m_countAdaptation) {
                if (g < f) {
                    if (a->RaiseEdgePointCount(i, f)) {
                        raised = a;
                        a->GetEdgePoints(i, g, pa, pointsA);
                    }
                } else if (b->RaiseEdgePointCount(m, g)) {
                    raised = b;
                    b->GetEdgePoints(m, f, pb, pointsB);
                }
            }
            // The test for a positive count keeps two empty edges from passing as a match, as the
            // loop below would find nothing to object to.
            bool same = g == f && pa == pb && g > 0;
            for (int k = 0; k < g && same; ++k) {
                same = pointsA[static_cast<size_t>(k)].DistanceTo(pointsB[static_cast<size_t>(k)]) <= tolerance;
            }
            // Tried only when the forward comparison failed, so an edge that matches both ways is
            // reported as not reversed.
            bool backwards = !same && g == f && pa == pb && g > 0;
            for (int k = 0; k < g && backwards; ++k) {
                backwards = pointsA[static_cast<size_t>(k)].DistanceTo(pointsB[static_cast<size_t>(g - 1 - k)]) <=
                            tolerance;
            }
            if (same || backwards) {
                edgeA = i;
                edgeB = m;
                reversed = !same;
                // Edges 0 and 2 run along a row, 1 and 3 along a column. A pair from different
                // groups lays the rows of b on the columns of a. Example: two nets side by side in
                // the same orientation meet at edge 1 of a and edge 3 of b. These run in opposite
                // senses, so reversed is true, the sum 4 is even, hence not transposed, and the
                // table gives no reversal of columns or rows.
                transposed = ((i + m) % 2) == 1;
                reverseColumns = kKnotMatchFlags[i][m][reversed ? 1 : 0][0];
                reverseRows = kKnotMatchFlags[i][m][reversed ? 1 : 0][1];
                return true;
            }
            if (raised != nullptr) {
                undoRaise(raised);
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------- points

void HevKrUI3DMeshTreeKnot::MapToSecond(int row, int column, int& secondRow, int& secondColumn) const {
    // Turns a joined place into the second child's own indexes; the place must lie in the second
    // block. The reverse flags name joined directions, so for a transposed child reverseRows acts
    // on its columns. Example: a child of 3 rows and 5 columns, transposed with reverseRows set,
    // maps offset (1, 2) to its row 2 and column 5 - 1 - 1 = 3.
    const Placement& p = m_secondPlacement;
    const int a = row - p.firstRow;
    const int b = column - p.firstColumn;
    const int r2 = m_second->m_rows;
    const int c2 = m_second->m_columns;
    if (!p.transposed) {
        secondRow = p.reverseRows ? r2 - 1 - a : a;
        secondColumn = p.reverseColumns ? c2 - 1 - b : b;
    } else {
        secondRow = p.reverseColumns ? r2 - 1 - b : b;
        secondColumn = p.reverseRows ? c2 - 1 - a : a;
    }
}

// Walks down to the leaves and brings the point back in the joined net's orientation. The result
// is false for a place outside the net and, when check is set, for a shared point whose copies lie
// further apart than the tolerance; in that second case the point is still delivered. A place on
// no shared boundary leaves scale as it was.
bool HevKrUI3DMeshTreeKnot::GetNetPoint(int row, int column, Krx3DPoint& point, HevKrNetPointDirections* directions,
                                        bool check, double* scale) {
    if (isLeaf) {
        if (!m_tool || row < 0 || row >= m_rows || column < 0 || column >= m_columns) {
            return false;
        }
        m_tool->GetNetPoint(row, column, point);
        if (directions != nullptr) {
            Krx3DVector alongRows, alongColumns;
            // The slots are the normal, the tangent along columns and the tangent along rows,
            // while the tool delivers the rows' tangent before the columns'.
            m_tool->GetNetNormal(row, column, (*directions)[0]);
            m_tool->GetNetTangents(row, column, alongRows, alongColumns);
            (*directions)[1] = alongColumns;
            (*directions)[2] = alongRows;
        }
        return true;
    }
    if (!m_first || !m_second) {
        return false;
    }
    // Both are true on the shared row or column, which is the case the last part of this method
    // handles.
    const bool inFirst = m_firstPlacement.Contains(row, column);
    const bool inSecond = m_secondPlacement.Contains(row, column);
    if (!inFirst && !inSecond) {
        return false;
    }
    // In both child calls the call stands left of the "&&", so the second child is read even after
    // the first has reported a gap; its point and directions are still needed below.
    bool result = true;
    Krx3DPoint firstPoint = point;
    HevKrNetPointDirections firstDirections;
    if (directions != nullptr) {
        firstDirections = *directions;
    }
    if (inFirst) {
        result = m_first->GetNetPoint(row - m_firstPlacement.firstRow, column - m_firstPlacement.firstColumn,
                                      firstPoint, directions != nullptr ? &firstDirections : nullptr, check, scale) &&
                 result;
        point = firstPoint;
        if (directions != nullptr) {
            *directions = firstDirections;
        }
    }
    if (!inSecond) {
        return result;
    }
    int r2 = 0, c2 = 0;
    MapToSecond(row, column, r2, c2);
    Krx3DPoint secondPoint = point;
    HevKrNetPointDirections secondDirections;
    if (directions != nullptr) {
        secondDirections = *directions;
    }
    // A gap deeper down the first child is kept: the shared point reports
    // whether any pair of copies on its way to the leaves drifted apart.
    result = m_second->GetNetPoint(r2, c2, secondPoint, directions != nullptr ? &secondDirections : nullptr, check,
                                   scale) &&
             result;
    if (directions != nullptr) {
        const Placement& p = m_secondPlacement;
        // The second child's own frame first: each of its tangents turns
        // when its own index runs against the joined direction it maps onto;
        // then its tangents change places when it lies transposed.
        const bool negateOwnColumnTangent = p.transposed ? p.reverseRows : p.reverseColumns;
        // Example: for a transposed child with only reverseRows set, the joined rows run against
        // its columns. Its column tangent is negated and then swapped into the slot of the row
        // tangent, while the normal stays.
        const bool negateOwnRowTangent = p.transposed ? p.reverseColumns : p.reverseRows;
        if (p.flipNormal) {
            secondDirections[0] = -secondDirections[0];
        }
        if (negateOwnColumnTangent) {
            secondDirections[1] = -secondDirections[1];
        }
        if (negateOwnRowTangent) {
            secondDirections[2] = -secondDirections[2];
        }
        if (p.transposed) {
            std::swap(secondDirections[1], secondDirections[2]);
        }
    }
    if (!inFirst) {
        point = secondPoint;
        if (directions != nullptr) {
            *directions = secondDirections;
        }
        return result;
    }
    // The shared boundary: the first child's position, the second child's
    // directions.
    if (check && firstPoint.DistanceTo(secondPoint) > m_tolerance) {
        result = false;
    }
    if (directions != nullptr) {
        // Saved before the second child's directions replace the output, because the averaging
        // below needs both normals.
        const Krx3DVector firstNormal = firstDirections[0];
        *directions = secondDirections;
        if (scale != nullptr) {
            *scale = 1.0;
            // Where the surfaces meet at an angle, the normal becomes the unit bisector and scale
            // the factor that makes a step along it reach the full distance measured along the
            // first normal. Unit normals 90 degrees apart give a cosine of 0.707 and a scale of
            // 1.414. Opposite normals add up to zero and are left out, so the second child's
            // normal and a scale of 1 remain.
            Krx3DVector sum = firstNormal + secondDirections[0];
            const double sumLength = sum.Length();
            const double firstLength = firstNormal.Length();
            if (sumLength > 0.0 && firstLength > 0.0) {
                sum = sum / sumLength;
                // Rounding can lift the quotient slightly above 1, where acos has no value, hence
                // the upper limit.
                const double cosine = std::min(1.0, std::fabs(firstNormal.Dot(sum)) / firstLength);
                const double angle = std::acos(cosine);
                // Equal directions need no correction, and a cosine close to zero would make the
                // scale grow without bound.
                if (angle > 0.0 && cosine > 1.745329252e-5) {
                    (*directions)[0] = sum;
                    *scale = 1.0 / cosine;
                }
            }
        }
    } else if (scale != nullptr) {
        *scale = 1.0;
    }
    return result;
}

void HevKrUI3DMeshTreeKnot::SetNetPoint(int row, int column, const Krx3DPoint& point) {
    if (isLeaf) {
        if (m_tool) {
            m_tool->SetNetPoint(row, column, point);
        }
        return;
    }
    if (!m_first || !m_second) {
        return;
    }
    // The two tests are independent on purpose: a point on the shared boundary goes to both
    // children, and so on down, or their copies would drift apart.
    if (m_firstPlacement.Contains(row, column)) {
        m_first->SetNetPoint(row - m_firstPlacement.firstRow, column - m_firstPlacement.firstColumn, point);
    }
    if (m_secondPlacement.Contains(row, column)) {
        int r2 = 0, c2 = 0;
        MapToSecond(row, column, r2, c2);
        m_second->SetNetPoint(r2, c2, point);
    }
}

// Takes the same way down as SetNetPoint but stores the point in the leaf's list instead of
// writing to its tool. A leaf gets its entry in writes with the first point that reaches it.
void HevKrUI3DMeshTreeKnot::RoutePoint(int row, int column, const Krx3DPoint& point, std::vector<LeafWrite>& writes) {
    if (isLeaf) {
        if (!m_tool || row < 0 || row >= m_rows || column < 0 || column >= m_columns) {
            return;
        }
        auto it = std::find_if(writes.begin(), writes.end(), [this](const LeafWrite& w) { return w.leaf == this; });
        if (it == writes.end()) {
            LeafWrite w;
            w.leaf = this;
            w.points.reserve(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns));
            // The list starts as a copy of the leaf's present net, so a place that receives no
            // point keeps its value in the later write.
            for (int i = 0; i < m_rows; ++i) {
                for (int j = 0; j < m_columns; ++j) {
                    Krx3DPoint p;
                    m_tool->GetNetPoint(i, j, p);
                    w.points.push_back(p);
                }
            }
            writes.push_back(std::move(w));
            // Adding an element may move the vector's storage, so the iterator is taken anew.
            it = writes.end() - 1;
        }
        // Row-major position: row 2, column 1 in a net of 4 columns is element 9.
        it->points[static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column)] = point;
        return;
    }
    if (!m_first || !m_second) {
        return;
    }
    if (m_firstPlacement.Contains(row, column)) {
        m_first->RoutePoint(row - m_firstPlacement.firstRow, column - m_firstPlacement.firstColumn, point, writes);
    }
    if (m_secondPlacement.Contains(row, column)) {
        int r2 = 0, c2 = 0;
        MapToSecond(row, column, r2, c2);
        m_second->RoutePoint(r2, c2, point, writes);
    }
}

// ---------------------------------------------------------------- fixed areas

int HevKrUI3DMeshTreeKnot::ToolFixIndex(int side) {
    // The tools keep rows at U start and end first, then columns at V start
    // and end.
    static const int kIndex[4] = {2, 3, 0, 1};
    // Sides 0 and 1 are the first and last column, 2 and 3 the first and last row. The mapping is
    // its own inverse: side 0 gives 2 and side 2 gives 0.
    return side >= 0 && side < 4 ? kIndex[side] : -1;
}

// Changes the stored count only; the tools receive it with PropagateFixCounts.
void HevKrUI3DMeshTreeKnot::SetFixCount(int side, int value) {
    if (side >= 0 && side < 4) {
        m_fixCounts[side] = value;
    }
}

namespace {

// Who carries a joined side, by the first child's join edge and the side:
// 0 first, 1 second, 2 both.
int KnotFixSideOwner(int firstEdge, int side) {
    // Example for edge 1, where the second net continues the columns: the first column belongs to
    // the first child, the last column to the second, and the first and last rows run across both.
    static const int kOwner[4][4] = {
        {2, 2, 1, 0},  // edge 0
        {0, 1, 2, 2},  // edge 1
        {2, 2, 0, 1},  // edge 2
        {1, 0, 2, 2},  // edge 3
    };
    return firstEdge >= 0 && firstEdge < 4 && side >= 0 && side < 4 ? kOwner[firstEdge][side] : -1;
}

// The second child's own side that lies on joined side s.
int KnotSecondFixSide(int side, bool transposed, bool reverseColumns, bool reverseRows) {
    // Example: joined side 1, the last column, with transposed and reverseColumns set. The side
    // becomes a row side and trailing turns into leading, so the result is 2, the second child's
    // first row, in agreement with MapToSecond.
    const bool columnSide = side < 2;
    const bool leading = side % 2 == 0;
    // The joined direction's flag decides whether leading and trailing
    // exchange.
    const bool flip = columnSide ? reverseColumns : reverseRows;
    const bool ownColumnSide = transposed ? !columnSide : columnSide;
    const bool ownLeading = flip ? !leading : leading;
    return (ownColumnSide ? 0 : 2) + (ownLeading ? 0 : 1);
}

}  // namespace

void HevKrUI3DMeshTreeKnot::CombineFixCounts() {
    if (isLeaf || !m_first || !m_second) {
        return;
    }
    // A side carried by both children takes the larger count, so neither loses fixed rows: counts
    // of 1 and 2 give 2, and a later PropagateFixCounts sets 2 in both. An unknown join edge has
    // no owner and leaves the counts unchanged.
    const Placement& p = m_secondPlacement;
    for (int side = 0; side < 4; ++side) {
        const int own = KnotFixSideOwner(m_firstPlacement.edge, side);
        const int firstValue = m_first->m_fixCounts[side];
        const int secondValue = m_second->m_fixCounts[KnotSecondFixSide(side, p.transposed, p.reverseColumns,
                                                                    p.reverseRows)];
        if (own == 0) {
            m_fixCounts[side] = firstValue;
        } else if (own == 1) {
            m_fixCounts[side] = secondValue;
        } else if (own == 2) {
            m_fixCounts[side] = std::max(firstValue, secondValue);
        }
    }
}

void HevKrUI3DMeshTreeKnot::PropagateFixCounts() {
    if (isLeaf) {
        if (m_tool) {
            int rows[4];
            for (int side = 0; side < 4; ++side) {
                // The mapping reaches each of the four places once, so the array is completely
                // filled before it is passed on.
                rows[ToolFixIndex(side)] = m_fixCounts[side];
            }
            m_tool->SetFixRows(rows[0], rows[1], rows[2], rows[3]);
        }
        return;
    }
    if (!m_first || !m_second) {
        return;
    }
    const Placement& p = m_secondPlacement;
    // The children's counts are set before they propagate in turn. The two sides that meet at the
    // join lie inside the joined net, belong to no joined side and keep their own counts.
    for (int side = 0; side < 4; ++side) {
        const int own = KnotFixSideOwner(m_firstPlacement.edge, side);
        if (own == 0 || own == 2) {
            m_first->m_fixCounts[side] = m_fixCounts[side];
        }
        if (own == 1 || own == 2) {
            m_second->m_fixCounts[KnotSecondFixSide(side, p.transposed, p.reverseColumns, p.reverseRows)] =
                m_fixCounts[side];
        }
    }
    m_first->PropagateFixCounts();
    m_second->PropagateFixCounts();
}

// ---------------------------------------------------------------- the joined tool

void HevKrUI3DMeshTreeKnot::AttachJoinedTool(HevKrUI3DMeshTool* tool) {
    // Passing null detaches the tool and does nothing more.
    m_tool = tool;
    if (!m_tool) {
        return;
    }
    // The tool is held locally because the calls below work on it while the member could be
    // replaced.
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(m_tool);
    std::vector<Krx3DPoint> points;
    points.reserve(static_cast<size_t>(std::max(0, m_rows)) * static_cast<size_t>(std::max(0, m_columns)));
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            Krx3DPoint p;
            GetNetPoint(i, j, p);
            points.push_back(p);
        }
    }
    // The size is set before the points, which were gathered row by row for exactly this size.
    keep->SetNetSize(m_rows, m_columns);
    keep->SetNetPoints(points);
    int rows[4];
    for (int side = 0; side < 4; ++side) {
        rows[ToolFixIndex(side)] = m_fixCounts[side];
    }
    keep->SetFixRows(rows[0], rows[1], rows[2], rows[3]);
    if (m_orderInfo) {
        // Edge 3 runs along U and edge 0 along V, so each set of positions is paired with the
        // orders of its own direction.
        keep->CreateSegmentOrderHandles(m_orderInfo->GetEdgePositions(3), m_orderInfo->GetOrdersU(),
                                        m_orderInfo->GetEdgePositions(0), m_orderInfo->GetOrdersV());
        keep->SetOrderHandlesShown(m_orderInfo->IsOrderHandlesVisible());
    }
    UpdateExtrapolationHandles();
}

// Returns true when a shared point's copies have drifted apart, not when the refresh succeeded.
// Without a tool or rows the result is false.
bool HevKrUI3DMeshTreeKnot::RefreshJoinedNet() {
    if (!m_tool) {
        return false;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(m_tool);
    if (m_rows <= 0) {
        keep->Redraw();
        return false;
    }
    bool gap = false;
    std::vector<Krx3DPoint> points;
    points.reserve(static_cast<size_t>(m_rows) * static_cast<size_t>(std::max(0, m_columns)));
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            Krx3DPoint p;
            // The point is added even when the check fails, so the list keeps its row-major
            // places; at a gap the joined net shows the first child's copy.
            if (!GetNetPoint(i, j, p, nullptr, true)) {
                gap = true;
            }
            points.push_back(p);
        }
    }
    // One write of the whole net: the same points as one write per point,
    // without copying the net once per point.
    keep->SetNetPoints(points);
    keep->Redraw();
    return gap;
}

void HevKrUI3DMeshTreeKnot::WriteBackToLeaves() {
    if (!m_tool) {
        return;
    }
    // The collected writes point to leaves without owning them, so the tree is held until the last
    // one is written.
    const HevKrRefPtr<HevKrUI3DMeshTreeKnot> keepThis(this);
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(m_tool);
    // A leaf's tool already holds the surface itself, so there is nothing to hand down.
    if (isLeaf) {
        return;
    }
    // Each leaf collects its points first and takes them in one write.
    std::vector<LeafWrite> writes;
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            Krx3DPoint p;
            keep->GetNetPoint(i, j, p);
            // Points on a join reach several leaves: two 4 by 4 nets joined along an edge have 28
            // joined points but fill 32 leaf places.
            RoutePoint(i, j, p, writes);
        }
    }
    for (const LeafWrite& w : writes) {
        HevKrUI3DMeshPosHandle* net = w.leaf->m_tool->GetMeshHandle();
        // The list was laid out with the leaf's stored size. If the handle's net has another size
        // by now, the points would land in wrong places, so that leaf is skipped.
        if (net != nullptr && net->GetRows() == w.leaf->m_rows && net->GetColumns() == w.leaf->m_columns) {
            net->SetNetPoints(w.points);
        }
    }
}

void HevKrUI3DMeshTreeKnot::ChangeOrder(int direction, int index, int order) {
    // A knot without two distinct children has no order data and ignores the change. The handles
    // are not moved here; RefreshOrderHandles does that.
    if (m_orderInfo) {
        m_orderInfo->ChangeOrder(direction, index, order);
    }
}

void HevKrUI3DMeshTreeKnot::RefreshOrderHandles() {
    if (!m_orderInfo) {
        return;
    }
    // The rebuild comes first so that the handles are placed from current positions and orders.
    // They are only placed here; AttachJoinedTool creates them.
    m_orderInfo->Rebuild();
    if (m_tool) {
        m_tool->PlaceSegmentOrderHandles(m_orderInfo->GetEdgePositions(3), m_orderInfo->GetOrdersU(),
                                         m_orderInfo->GetEdgePositions(0), m_orderInfo->GetOrdersV());
    }
}

void HevKrUI3DMeshTreeKnot::ApplyExtrapolation(const HevKrMeshExtrapolateEvent& event, int edge,
                                               const Krx3DPoint& point) {
    if (m_extrapolInfo) {
        // Held for the length of the call, so the data survives even if the knot lets go of it
        // meanwhile.
        const HevKrRefPtr<HevKrUI3DTreeExtrapolInfo> keep(m_extrapolInfo);
        keep->ApplyExtrapolation(event, edge, point);
    }
}

void HevKrUI3DMeshTreeKnot::UpdateExtrapolationHandles() {
    if (!m_extrapolInfo) {
        return;
    }
    std::vector<Krx3DPoint> positions;
    std::vector<Krx3DVector> first, second;
    // Yields a position and two directions per handle, taken from the tree's extrapolation data
    // and passed to this knot's own tool.
    m_extrapolInfo->GetHandleFrames(positions, first, second);
    if (m_tool) {
        m_tool->PlaceExtrapolationHandles(positions, first, second);
    }
}
