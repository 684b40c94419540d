// The array of control-polygon tools of a dialog that edits several curves
// at once: one curve-bound copy of the template poly tool per element of the
// dialog's array of edited curves, each reading and writing the "NurbsCurve"
// list of its own element.
//
// While the join switch is on, the array joins polygons whose end points
// coincide (within 0.1) into longer polygons, pairwise and repeatedly, in a
// forest of knots over its tools (leaves first, one per item, then the inner
// knots in the order they were made). Each joined polygon is edited by one
// unbound tool of its own, drawn in blue; the item tools of the joined
// curves are hidden and kept in join mode, and every edit of a joined tool
// is written back into the item tools it covers.
//
// The array also answers the match requests of its item tools: the
// requested end moves onto the nearest end point of any other polygon, in
// tangent mode with its neighbour point aligned, on request both halfway.
#pragma once

#include <vector>

#include "interaction/cphandles/HevKrUI3DPolyTreeKnot.h"
#include "interaction/tools/HevKrUIArray.h"

class HevKrMeshChangeEvent;
class HevKrMeshFixAreaEvent;
class HevKrMeshRequestNormalsEvent;
class HevKrPolyRequestMatchEvent;
class HevKrUI3DPolyTool;

class HevKrUI3DPolyArray : public HevKrUIArray {
    HEVKR_DECLARE_CLASS(HevKrUI3DPolyArray, HevKrUIArray)
    // templateTool is the curve-bound tool that every item copies (it keeps
    // no parent); joinSwitchName names the bool parameter that switches
    // joining on.
    HevKrUI3DPolyArray(HevKrUI3DPolyTool* templateTool, HevKrUIList* parent, const HevKrWString& arrayParameterName,
                       const HevKrWString& joinSwitchName);
    ~HevKrUI3DPolyArray() override;

    void Suppress(bool hide) override;
    void Disconnect() override;
    void OnParModify(HevKrParBase* parameter, bool force) override;
    using HevKrUIArray::OnParModify;
    void OnArrayModify(HevKrParBase* parameter, const HevKrParModifyEvent& event) override;
    void OnArrayVisible(HevKrParBase* parameter) override;

    // The forest anew, every item tool in join mode.
    void Rebuild();
    // The forest taken down; every item tool leaves join mode and may show.
    void Unjoin();
    // The knots dropped with the array's registrations on their tools.
    void DropKnots();
    // The array listens to the match requests of every item tool, with the
    // item index as code (an earlier registration on the tool is dropped).
    void SubscribeMatchRequests();
    void RefreshJoinedHandles();

    // ---- events of the joined tools (code: the knot's index in the list)
    void OnJoinedChange(HevKrMeshChangeEvent& event, HevKrEventSender& sender, int code);
    void OnJoinedFixArea(HevKrMeshFixAreaEvent& event, HevKrEventSender& sender, int code);
    void OnNormalsRequest(HevKrMeshRequestNormalsEvent& event, HevKrEventSender& sender, int code);
    // An end match asked for by an item tool (code: its item index). While
    // joined tools exist the request is left unanswered and the forest
    // stays as it is.
    void OnMatchRequest(HevKrPolyRequestMatchEvent& event, HevKrEventSender& sender, int code);

    // Item index's tool; null outside the items or for an item that is no
    // poly tool.
    HevKrUI3DPolyTool* GetItemTool(int index) const;
    int GetKnotCount() const { return static_cast<int>(m_knots.size()); }
    HevKrUI3DPolyTreeKnot* GetKnot(int index) const;
    // The tool of the index-th joined polygon in list order; null when
    // there are fewer.
    HevKrUI3DPolyTool* GetJoinedTool(int index) const;
    bool IsJoinEnabled() const { return m_joinEnabled; }
    bool IsJoined() const { return m_joined; }
    bool IsRebuildPending() const { return m_rebuildPending; }
    bool IsArraySuppressed() const { return m_suppressed; }

private:
    static bool IsJoinedPolygon(const HevKrUI3DPolyTreeKnot& knot) { return knot.IsRoot() && !knot.IsLeaf(); }
    void DropForest(bool leaveJoinMode);
    void FinishJoinedPolygon(int index);

    HevKrWString m_joinSwitchName;
    bool m_rebuildPending = false;
    bool m_joinEnabled = true;
    bool m_joined = false;
    bool m_suppressed = true;
    std::vector<HevKrRefPtr<HevKrUI3DPolyTreeKnot>> m_knots;
};
