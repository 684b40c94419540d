// The order labels of a joined control net. A joined net is made of several
// surface patches, each with its own order in U (along the rows) and in V
// (along the columns); its tool shows one U-order label per patch stacked
// along edge 3 (column 0) and one V-order label per patch side by side along
// edge 0 (row 0). One object per tree knot collects the label positions and
// the orders of its net from its children, in the order of the joined net,
// and sends an order change made on a joined label down to the leaf whose
// surface has to change.
//
// Net conventions are those of the tree knots: edge 0 is row 0, edge 1
// column C - 1, edge 2 row R - 1, edge 3 column 0; rows run along U. The
// object holds copies, not references into the tools.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrUI3DMeshTool;

class HevKrUI3DTreeOrderInfo : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrUI3DTreeOrderInfo, HevKrBaseUnknown)
    // Direction codes of ChangeOrder.
    static constexpr int kDirectionV = 0;
    static constexpr int kDirectionU = 1;

    // A leaf over the tool of one surface (null gives empty lists).
    explicit HevKrUI3DTreeOrderInfo(HevKrUI3DMeshTool* tool);
    // The information of a join: the children's objects, the first child's
    // join edge and the second child's placement flags.
    HevKrUI3DTreeOrderInfo(HevKrUI3DTreeOrderInfo* first, HevKrUI3DTreeOrderInfo* second, int firstEdge,
                           bool transposed, bool reverseColumns, bool reverseRows);
    ~HevKrUI3DTreeOrderInfo() override;
    HevKrUI3DTreeOrderInfo(const HevKrUI3DTreeOrderInfo&) = delete;
    HevKrUI3DTreeOrderInfo& operator=(const HevKrUI3DTreeOrderInfo&) = delete;

    // Reads everything again: a leaf from its tool (positions and orders,
    // not the visible setting), an inner object from its children, first,
    // then second, then merged.
    void Rebuild();
    // direction 1 = U (rows), 0 = V (columns); index counts entries of the
    // U or V order list of this object. The change reaches the leaf (or, for
    // a shared list, the leaves) whose surface has that order; an index
    // outside the lists is passed on unchanged.
    void ChangeOrder(int direction, int index, int order);
    // Fills the lists, the flags and the split index from the children.
    void Merge();
    // The second child's list of handle positions lying on joined edge s
    // (returned reversed when needed); records the reversal in the reverse
    // U or V entries flag.
    std::vector<Krx3DPoint> GetSecondSideList(int edge);

    // The handle positions along one edge, in increasing column (edges 0
    // and 2) or row (edges 1 and 3) order; empty outside 0 to 3.
    const std::vector<Krx3DPoint>& GetEdgePositions(int edge) const;
    const std::vector<int>& GetOrdersU() const { return m_ordersU; }
    const std::vector<int>& GetOrdersV() const { return m_ordersV; }
    bool IsOrderHandlesVisible() const { return m_orderHandlesVisible; }

    bool IsLeaf() const { return m_leaf; }
    bool IsJoinedAcrossRows() const { return m_joinedAcrossRows; }
    bool IsSecondFirst() const { return m_secondFirst; }
    bool IsReverseUEntries() const { return m_reverseUEntries; }
    bool IsReverseVEntries() const { return m_reverseVEntries; }
    bool IsTransposed() const { return m_transposed; }
    int GetSplitIndex() const { return m_split; }
    int GetJoinEdge() const { return m_firstEdge; }
    HevKrUI3DMeshTool* GetTool() const { return m_tool.Get(); }

private:
    void ReadTool();
    void CopyFirst();

    HevKrRefPtr<HevKrUI3DMeshTool> m_tool;
    HevKrRefPtr<HevKrUI3DTreeOrderInfo> m_first;
    HevKrRefPtr<HevKrUI3DTreeOrderInfo> m_second;
    int m_firstEdge = -1;
    bool m_reverseColumns = false;
    bool m_reverseRows = false;
    // Positions per edge, kept in the order edge 0, edge 2, edge 3, edge 1.
    std::vector<Krx3DPoint> m_edge0;
    std::vector<Krx3DPoint> m_edge2;
    std::vector<Krx3DPoint> m_edge3;
    std::vector<Krx3DPoint> m_edge1;
    std::vector<int> m_ordersU;
    std::vector<int> m_ordersV;
    bool m_joinedAcrossRows = false;
    bool m_transposed = false;
    bool m_leaf = true;
    bool m_secondFirst = false;
    bool m_reverseUEntries = false;
    bool m_reverseVEntries = false;
    bool m_orderHandlesVisible = false;
    int m_split = 0;
};
