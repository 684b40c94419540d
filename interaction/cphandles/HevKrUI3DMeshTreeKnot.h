// One knot of the forest over the control nets of a mesh array. A leaf knot
// wraps the tool of one surface and is a root until an inner knot joins it
// with a neighbour; the array keeps its knots in one list of counted
// references.
//
// Only leaves exist so far: nets are not joined, so every leaf stays a root
// and keeps its own tool.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrUI3DMeshTool;

class HevKrUI3DMeshTreeKnot : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshTreeKnot, HevKrBaseUnknown)
    // A leaf over one item tool (may be null: an item that is no mesh tool
    // gives a leaf without tool); forceMerge is kept for the join search.
    HevKrUI3DMeshTreeKnot(HevKrUI3DMeshTool* tool, bool forceMerge);
    ~HevKrUI3DMeshTreeKnot() override;
    HevKrUI3DMeshTreeKnot(const HevKrUI3DMeshTreeKnot&) = delete;
    HevKrUI3DMeshTreeKnot& operator=(const HevKrUI3DMeshTreeKnot&) = delete;

    void GetTool(HevKrRefPtr<HevKrUI3DMeshTool>& out) const { out = m_tool; }
    HevKrUI3DMeshTool* GetTool() const { return m_tool.Get(); }
    // The tool's display is suppressed (hidden) or enabled again; nothing
    // without a tool.
    void SetToolHidden(bool hidden);
    bool IsForceMerge() const { return m_forceMerge; }

    bool isLeaf = true;
    bool isRoot = true;

private:
    HevKrRefPtr<HevKrUI3DMeshTool> m_tool;
    bool m_forceMerge;
};
