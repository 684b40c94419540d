// The extrapolation handles of a joined control net. One side of a joined
// net is made of the edges of several leaf surfaces, one after the other.
// Each tree knot keeps, for each of the four edges of its net, the chain of
// leaf edges that form it: the chain's middle edge carries the joined
// handle, and a drag is applied to the middle leaf edge first and then passed
// on, edge by edge, to both ends of the chain, each leaf edge continuing from
// the corner its predecessor reached.
//
// Edges are numbered as for the tree knots (0 row 0, 1 column C - 1, 2 row
// R - 1, 3 column 0); edge 0 lies at the lowest U of a surface, edge 1 at the
// highest V, edge 2 at the highest U, edge 3 at the lowest V. A chain lists
// its leaf edges in increasing parameter of the joined side.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrMeshExtrapolateEvent;
class HevKrUI3DMeshTool;

// One leaf edge of a chain: the leaf's tool, the edge of its surface (-1
// when empty) and whether the edge runs against the chain.
struct HevKrExtrapolEdgeRef {
    HevKrRefPtr<HevKrUI3DMeshTool> tool;
    int edge = -1;
    bool reversed = false;
};

class HevKrUI3DExtrapolEdgeListInfo : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrUI3DExtrapolEdgeListInfo, HevKrBaseUnknown)
    HevKrUI3DExtrapolEdgeListInfo() = default;
    ~HevKrUI3DExtrapolEdgeListInfo() override;

    // The number of leaf edges of the chain (a middle edge without tool
    // counts as one).
    int GetEdgeCount() const { return static_cast<int>(before.size() + after.size()) + 1; }

    HevKrExtrapolEdgeRef middle;
    std::vector<HevKrExtrapolEdgeRef> before;
    std::vector<HevKrExtrapolEdgeRef> after;
};

class HevKrUI3DTreeExtrapolInfo : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrUI3DTreeExtrapolInfo, HevKrBaseUnknown)
    // A leaf: chain k holds only edge k of the tool's surface.
    explicit HevKrUI3DTreeExtrapolInfo(HevKrUI3DMeshTool* tool);
    // The information of a join: the children's objects, the first child's
    // join edge and the second child's placement flags.
    HevKrUI3DTreeExtrapolInfo(HevKrUI3DTreeExtrapolInfo* first, HevKrUI3DTreeExtrapolInfo* second, int firstEdge,
                              bool transposed, bool reverseColumns, bool reverseRows);
    ~HevKrUI3DTreeExtrapolInfo() override;
    HevKrUI3DTreeExtrapolInfo(const HevKrUI3DTreeExtrapolInfo&) = delete;
    HevKrUI3DTreeExtrapolInfo& operator=(const HevKrUI3DTreeExtrapolInfo&) = delete;

    // Builds the four chains of an inner object from its children; any
    // other join edge leaves them empty.
    void MergeChains();
    // The second child's chain lying on joined edge s, reversed when its
    // direction runs against the joined side; null when the child has none.
    HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo> GetSecondSideChain(int edge) const;
    // A new chain running the other way: before and after exchanged and
    // each reversed in order, every reversed flag inverted.
    static HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo> ReverseChain(const HevKrUI3DExtrapolEdgeListInfo* chain);
    // A then B as one chain whose middle edge is the middle entry of the
    // whole sequence (entry n / 2); null when A or B is null.
    static HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo> ConcatenateChains(const HevKrUI3DExtrapolEdgeListInfo* a,
                                                                        const HevKrUI3DExtrapolEdgeListInfo* b);
    // A drag of the joined handle of edge k to point: the middle leaf edge
    // first, then the leaf edges after it, then those before it, each from
    // the corner its predecessor reached. Nothing for an empty chain.
    void ApplyExtrapolation(const HevKrMeshExtrapolateEvent& event, int edge, const Krx3DPoint& point);
    // Per edge 0 to 3 whose chain has a middle tool: the handle position and
    // its two directions, appended to the lists (emptied first).
    void GetHandleFrames(std::vector<Krx3DPoint>& positions, std::vector<Krx3DVector>& firstDirections,
                         std::vector<Krx3DVector>& secondDirections) const;

    // The chain of edge 0 to 3 (may be null); null outside 0 to 3.
    HevKrUI3DExtrapolEdgeListInfo* GetChain(int edge) const;
    bool IsLeaf() const { return m_leaf != 0; }
    int GetJoinEdge() const { return m_firstEdge; }

private:
    HevKrRefPtr<HevKrUI3DMeshTool> m_tool;
    HevKrRefPtr<HevKrUI3DTreeExtrapolInfo> m_first;
    HevKrRefPtr<HevKrUI3DTreeExtrapolInfo> m_second;
    std::vector<HevKrRefPtr<HevKrUI3DExtrapolEdgeListInfo>> m_chains;
    int m_leaf = 1;
    int m_firstEdge = -1;
    bool m_reverseColumns = false;
    bool m_reverseRows = false;
    bool m_transposed = false;
};
