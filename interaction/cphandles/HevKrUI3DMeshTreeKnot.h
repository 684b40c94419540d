// One knot of the forest over the control nets of a mesh array. Surfaces
// whose control nets meet along a whole boundary are edited as one larger
// net: a leaf knot wraps the tool of one surface; an inner knot joins two
// knots (its first and second child) along one boundary edge of each and
// presents the union as one net of rows and columns. The topmost inner knot
// of a tree (a root) is given a joined tool that shows and edits the joined
// net; the knot maps every row and column of it to the child, and so to the
// leaf, that holds the point, in both directions.
//
// Net conventions: a net has R rows (along U) and C columns (along V); point
// (i, j) has the row-major index i x C + j. The boundary edges form one
// closed walk: edge 0 is row 0 (increasing column), edge 1 column C - 1
// (increasing row), edge 2 row R - 1 (decreasing column), edge 3 column 0
// (decreasing row). The inner row of an edge is the row or column next to
// it, walked the same way. The four fix counts of a knot come in the order
// leading columns (at column 0), trailing columns, leading rows (at row 0),
// trailing rows; the tools keep theirs as rows at U start, U end, columns at
// V start, V end (see ToolFixIndex).
//
// The join flags describe how the second child's own rows and columns lie in
// the joined net (the first child is never transformed): reversed (along the
// shared edge point k meets point n - 1 - k), transposed (its rows run along
// the joined columns), reverse columns and reverse rows (the joined column
// or row direction runs against the child's direction that maps onto it).
//
// The array holds its knots in one list of counted references, children
// before the inner knots built over them.
#pragma once

#include <array>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrMeshExtrapolateEvent;
class HevKrUI3DMeshTool;
class HevKrUI3DTreeExtrapolInfo;
class HevKrUI3DTreeOrderInfo;

// The directions of one point of a net: vector 0 the normal, vector 1 the
// tangent along increasing column (V), vector 2 the tangent along increasing
// row (U).
using HevKrNetPointDirections = std::array<Krx3DVector, 3>;

class HevKrUI3DMeshTreeKnot : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshTreeKnot, HevKrBaseUnknown)
    // Where a child lies in the joined net: its block (inclusive ranges), its
    // join edge, and, for the second child only, the placement flags.
    struct Placement {
        int firstRow = 0;
        int lastRow = 0;
        int firstColumn = 0;
        int lastColumn = 0;
        int edge = 0;
        bool reversed = false;
        bool transposed = false;
        bool reverseColumns = false;
        bool reverseRows = false;
        bool flipNormal = false;
        bool negateTangent1 = false;
        bool negateTangent2 = false;

        bool Contains(int row, int column) const {
            return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
        }
    };

    // A leaf over one item tool (may be null: an item that is no mesh tool
    // gives a leaf without tool and an empty net). countAdaptation lets the
    // join search raise this leaf's order so that an edge gets the point
    // count of the edge it is compared with.
    HevKrUI3DMeshTreeKnot(HevKrUI3DMeshTool* tool, bool countAdaptation);
    // An inner knot joining first's edge firstEdge with second's edge
    // secondEdge, as FindJoin reported them; both children stop being roots.
    HevKrUI3DMeshTreeKnot(HevKrUI3DMeshTreeKnot* first, HevKrUI3DMeshTreeKnot* second, int firstEdge,
                          int secondEdge, bool reversed, bool transposed, bool reverseColumns, bool reverseRows);
    ~HevKrUI3DMeshTreeKnot() override;
    HevKrUI3DMeshTreeKnot(const HevKrUI3DMeshTreeKnot&) = delete;
    HevKrUI3DMeshTreeKnot& operator=(const HevKrUI3DMeshTreeKnot&) = delete;

    // ---- joining
    // The first edge pair of a and b (a's edges 0 to 3, within each b's 0 to
    // 3) with the same point and patch counts whose points lie within a's
    // tolerance, in the same or the reversed order. False at once when a
    // has fewer than 2 rows or columns.
    static bool FindJoin(HevKrUI3DMeshTreeKnot* a, HevKrUI3DMeshTreeKnot* b, int& edgeA, int& edgeB, bool& reversed,
                         bool& transposed, bool& reverseColumns, bool& reverseRows);
    // The points of one edge in walk order with their count and the patch
    // count of that side; the inner row's points at the same places when
    // asked for. An edge outside 0 to 3 gives empty lists and counts 0.
    void GetEdgePoints(int edge, int& count, int& patchCount, std::vector<Krx3DPoint>& points,
                       std::vector<Krx3DPoint>* innerPoints = nullptr);
    // A leaf whose surface is a single span in U and V only: raises the
    // order in the direction the edge runs along (U for edges 1 and 3, V for
    // 0 and 2) to count; re-reads the net size and the order information.
    bool RaiseEdgePointCount(int edge, int count);

    // ---- points of the joined net
    // The point at (row, column); with directions, the normal and two
    // tangents, oriented as the joined net runs. On the shared boundary of an
    // inner knot the position is the first child's, the directions the
    // second child's; with scale the normal becomes the mean of both
    // children's normals and scale its lengthening 1 / cos. With check, two
    // copies of a shared point further apart than the tolerance make the
    // result false. A place outside the net leaves the outputs untouched.
    bool GetNetPoint(int row, int column, Krx3DPoint& point, HevKrNetPointDirections* directions = nullptr,
                     bool check = false, double* scale = nullptr);
    // Writes the point into every leaf that holds it (a point of a shared
    // boundary into both children, the first child first).
    void SetNetPoint(int row, int column, const Krx3DPoint& point);

    // ---- fixed areas
    // The fix counts of an inner knot from those of its children.
    void CombineFixCounts();
    // Pushes the fix counts down to the leaves' tools.
    void PropagateFixCounts();
    // Side 0 to 3 (leading columns, trailing columns, leading rows, trailing
    // rows); other sides are ignored.
    void SetFixCount(int side, int value);
    int GetFixCount(int side) const { return side >= 0 && side < 4 ? m_fixCounts[side] : 0; }
    // The index of a knot's fix side in the tool's fix rows (GetFixRows /
    // SetFixRows); -1 outside 0 to 3.
    static int ToolFixIndex(int side);

    // ---- the joined tool
    void GetTool(HevKrRefPtr<HevKrUI3DMeshTool>& out) const;
    HevKrUI3DMeshTool* GetTool() const;
    // Suppressed tools hide their handles; nothing without a tool.
    void SetSuppressed(bool suppressed);
    void SetToolHidden(bool hidden) { SetSuppressed(hidden); }
    // Loads the joined net into the tool of a root inner knot: size, points,
    // fix counts, order labels and their visibility, extrapolation handles.
    void AttachJoinedTool(HevKrUI3DMeshTool* tool);
    // Copies the leaves' current points into the tool; true when some shared
    // point of two children no longer lies within the tolerance. False
    // without a tool.
    bool RefreshJoinedNet();
    // Sends the tool's points (after an edit of the joined net) to the
    // leaves.
    void WriteBackToLeaves();
    // direction 1 = U, 0 = V; index counts the order labels of that
    // direction.
    void ChangeOrder(int direction, int index, int order);
    // Rebuilds the order information and updates the tool's order labels.
    void RefreshOrderHandles();
    // A drag of the joined extrapolation handle of one edge.
    void ApplyExtrapolation(const HevKrMeshExtrapolateEvent& event, int edge, const Krx3DPoint& point);
    // Places the tool's extrapolation handles from the leaf edges that carry
    // them.
    void UpdateExtrapolationHandles();

    // ---- state
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    int GetRowPatchCount() const { return m_rowPatches; }
    int GetColumnPatchCount() const { return m_columnPatches; }
    double GetTolerance() const { return m_tolerance; }
    bool IsForceMerge() const { return m_countAdaptation; }
    bool IsCountAdaptation() const { return m_countAdaptation; }
    HevKrUI3DMeshTreeKnot* GetFirstChild() const { return m_first.Get(); }
    HevKrUI3DMeshTreeKnot* GetSecondChild() const { return m_second.Get(); }
    const Placement& GetFirstPlacement() const { return m_firstPlacement; }
    const Placement& GetSecondPlacement() const { return m_secondPlacement; }
    HevKrUI3DTreeOrderInfo* GetOrderInfo() const { return m_orderInfo.Get(); }
    HevKrUI3DTreeExtrapolInfo* GetExtrapolInfo() const { return m_extrapolInfo.Get(); }

    bool isLeaf = true;
    bool isRoot = true;

private:
    // Re-reads the net size of a leaf from its tool.
    void ReadLeafSize();
    // The second child's own place of joined (row, column), which must lie
    // in its block.
    void MapToSecond(int row, int column, int& secondRow, int& secondColumn) const;
    // One pending net write of a leaf below this knot.
    struct LeafWrite;
    // Routes one point of this knot's net to the leaf buffers that hold it.
    void RoutePoint(int row, int column, const Krx3DPoint& point, std::vector<LeafWrite>& writes);

    bool m_countAdaptation = false;
    int m_columns = 0;
    int m_rows = 0;
    int m_columnPatches = 1;
    int m_rowPatches = 1;
    int m_fixCounts[4] = {0, 0, 0, 0};
    double m_tolerance = 0.1;
    HevKrRefPtr<HevKrUI3DMeshTool> m_tool;
    HevKrRefPtr<HevKrUI3DMeshTreeKnot> m_first;
    HevKrRefPtr<HevKrUI3DMeshTreeKnot> m_second;
    Placement m_firstPlacement;
    Placement m_secondPlacement;
    HevKrRefPtr<HevKrUI3DTreeOrderInfo> m_orderInfo;
    HevKrRefPtr<HevKrUI3DTreeExtrapolInfo> m_extrapolInfo;

    // ---- edge matching and direction fields (HevKrUI3DMeshTreeKnotMatch.cpp)
public:
    // The edge of other closest to own edge ownEdge: best (a squared
    // distance, carried from candidate to candidate) is lowered by every
    // edge of other whose largest point distance, in the same or the
    // reversed order, lies below it; edges of another point count are
    // compared by their end points and lower best without being chosen.
    // True when an edge of the same count was chosen. Nets with fewer than 2
    // rows or columns find nothing.
    bool FindClosestEdge(HevKrUI3DMeshTreeKnot* other, double& best, int ownEdge, int& otherEdge, bool& reversed);
    // The same for the edges through a corner point (row, column): its row
    // edge (0 or 2) and then its column edge (3 or 1) against each edge of
    // other; fromRowEdge tells which of the two came closest. Here an edge
    // of another point count can be chosen. An inner point has no edge.
    bool FindClosestCornerEdge(HevKrUI3DMeshTreeKnot* other, double& best, int row, int column, int& otherEdge,
                               bool& fromRowEdge, bool& reversed);
    // Overwrites edge `edge` with edgePoints (walked backwards when reversed;
    // meeting the current points half way with average) when the list has
    // the edge's point count; with innerPoints of the same count the inner
    // row is moved onto the lines towards them (AdjustInnerRow). Lists that
    // do not fit, or hold points that are not numbers, change nothing.
    void SetEdgePoints(int edge, bool reversed, bool ratio, bool average, const std::vector<Krx3DPoint>& edgePoints,
                       const std::vector<Krx3DPoint>& innerPoints);
    // Projects each current inner point onto the line through its edge
    // point, towards the target inner point (average: along the target's
    // direction from the current point); with ratio, all then lie at the
    // same mean ratio of the target side's distances from the edge.
    static void AdjustInnerRow(bool ratio, bool average, const std::vector<Krx3DPoint>& edgePoints,
                               std::vector<Krx3DPoint>& innerPoints, const std::vector<Krx3DPoint>& targetPoints);
    // Point (row, column) snaps to the nearest of edgePoints; on a boundary
    // of the matched kind (a row edge with fromRowEdge, a column edge
    // without) its inner neighbour goes onto the line towards the matching
    // inner point.
    void MatchNetPoint(int row, int column, bool fromRowEdge, bool reversed, const std::vector<Krx3DPoint>& edgePoints,
                       const std::vector<Krx3DPoint>& innerPoints);
    // The unit normal of every point, at i x C + j (the list is sized R x C).
    void GetNormals(std::vector<Krx3DVector>& normals);
    // The unit tangents, normals and normal scales of every point, at
    // i x C + j; where the net closes on itself (a boundary point that
    // coincides with the opposite boundary's) the normal is the mean of both
    // and the scale lengthens a move along it.
    void GetDirectionFields(std::vector<Krx3DVector>& tangents1, std::vector<Krx3DVector>& tangents2,
                            std::vector<Krx3DVector>& normals, std::vector<double>& scales);
    // Averages normal with the normal at (row, column) when that point lies
    // within 0.001 of point; scale becomes 1 / cos of the normal's turn.
    void AverageSeamNormal(int row, int column, const Krx3DPoint& point, Krx3DVector& normal, double& scale);

private:
    // Net place of point k of an edge (or of its inner row) in walk order;
    // false for an edge outside 0 to 3.
    bool GetEdgePlace(int edge, int k, bool inner, int& row, int& column) const;
    int GetEdgePointCount(int edge) const;
    // The distance of own edge ownEdge to other's edge otherEdge as the
    // searches take it (squared, the smaller of both orders); false when
    // the pair cannot be compared.
    bool CompareEdges(HevKrUI3DMeshTreeKnot* other, int ownEdge, int otherEdge, double& distance, bool& reversed,
                      bool& sameCount);
};
