// The array of control-net tools of a dialog that edits several NURBS
// surfaces at once: one surface-bound copy of the template mesh tool per
// element of the dialog's array of edited surfaces, each reading and writing
// the "NurbsSurface" list of its own element.
//
// While joining is switched on, the array joins surfaces whose nets share a
// whole boundary row into one larger net, pairwise and repeatedly, in a
// forest of knots over its tools (leaves first, one per item in item order,
// then the inner knots in the order they were made). Each joined net is
// edited by one unbound tool of its own, drawn in blue; the item tools of the
// joined surfaces are hidden, and every edit of a joined tool is written back
// into the item tools it covers, each of which writes its own surface.
//
// The array also answers the match requests of its item tools: the nearest
// boundary row of another surface (within 10 model units) is matched onto
// the requesting row, on request with the inner row and both halfway; at a
// free planar boundary the tangent mode makes the surface leave the
// boundary's plane at a right angle.
#pragma once

#include <vector>

#include "interaction/cphandles/HevKrUI3DMeshTreeKnot.h"
#include "interaction/tools/HevKrUIArray.h"

class HevKrMeshChangeEvent;
class HevKrMeshExtrapolateEvent;
class HevKrMeshFixAreaEvent;
class HevKrMeshOrderChangeEvent;
class HevKrMeshRequestDirectionEvent;
class HevKrMeshRequestMatchEvent;
class HevKrUI3DMeshTool;
struct HevKrUIEditState;

class HevKrUI3DMeshArray : public HevKrUIArray {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshArray, HevKrUIArray)
    // templateTool is the surface-bound tool that every item copies (it keeps
    // no parent); joinSwitchName names the bool parameter that switches
    // joining on, forceMergeName (empty for none) one whose switching on
    // forces a rebuild of the forest.
    HevKrUI3DMeshArray(HevKrUI3DMeshTool* templateTool, HevKrUIList* parent, const HevKrWString& arrayParameterName,
                       const HevKrWString& joinSwitchName, const HevKrWString& forceMergeName);
    ~HevKrUI3DMeshArray() override;

    void Suppress(bool hide) override;
    void Disconnect() override;
    void OnParModify(HevKrParBase* parameter, bool force) override;
    using HevKrUIArray::OnParModify;
    void OnArrayModify(HevKrParBase* parameter, const HevKrParModifyEvent& event) override;
    void OnArrayVisible(HevKrParBase* parameter) override;
    // Sets the force-merge mark handed to every leaf; it cannot be cleared.
    virtual void SetForceMerge();

    // The forest anew: leaves, joins in passes, a joined tool per joined net.
    void Rebuild();
    // The forest taken down; the item tools may show again.
    void Unjoin();
    // The knots dropped with the array's registrations on their tools;
    // hidden item tools stay hidden.
    void DropKnots();
    void SubscribeMatchRequests();
    void RefreshJoinedHandles();
    void RefreshJoinedOrder();
    void RefreshJoinedExtrapolation();

    // ---- events of the joined tools (code: the knot's index in the list)
    void OnJoinedChange(HevKrMeshChangeEvent& event, HevKrEventSender& sender, int code);
    void OnJoinedFixArea(HevKrMeshFixAreaEvent& event, HevKrEventSender& sender, int code);
    void OnDirectionRequest(HevKrMeshRequestDirectionEvent& event, HevKrEventSender& sender, int code);
    void OnJoinedOrderChange(HevKrMeshOrderChangeEvent& event, HevKrEventSender& sender, int code);
    void OnJoinedExtrapolate(HevKrMeshExtrapolateEvent& event, HevKrEventSender& sender, int code);
    // A boundary match asked for by an item tool (code: its item index),
    // answered while the tool's publish call runs. While joined tools exist
    // the request is left unanswered and the forest stays as it is.
    void OnMatchRequest(HevKrMeshRequestMatchEvent& event, HevKrEventSender& sender, int code);

    int GetKnotCount() const { return static_cast<int>(m_knots.size()); }
    HevKrUI3DMeshTreeKnot* GetKnot(int index) const;
    HevKrUI3DMeshTool* GetItemTool(int index) const;
    // The tool of the index-th joined net (root inner knot) in list order;
    // null when there are fewer.
    HevKrUI3DMeshTool* GetJoinedTool(int index) const;
    bool IsJoinEnabled() const { return m_joinEnabled; }
    bool IsJoined() const { return m_joined; }
    bool IsForceMerge() const { return m_forceMerge; }
    bool IsRebuildPending() const { return m_rebuildPending; }
    bool IsArraySuppressed() const { return m_suppressed; }
    bool IsSeamCheckOn() const { return m_seamCheck; }
    bool IsDragging() const { return m_dragging; }

private:
    void Dismantle();
    static bool IsJoinedNet(const HevKrUI3DMeshTreeKnot& knot) { return knot.isRoot && !knot.isLeaf; }
    void FinishJoinedNet(int index);
    void RefreshJoinedHandle(HevKrUI3DMeshTool& tool);
    // Every leaf's tool redraws its net and (with writeNets) writes its
    // surface without a commit; the last one visited then commits once.
    // False when no leaf holds a tool.
    bool ForwardToLeaves(const HevKrUIEditState& edit, bool writeNets);
    void CommitLastLeaf(HevKrUIEditState edit);

    HevKrWString m_joinSwitchName;
    HevKrWString m_forceMergeName;
    bool m_rebuildPending = false;
    bool m_joinEnabled = true;
    bool m_joined = false;
    bool m_seamCheck = true;
    bool m_suppressed = true;
    bool m_dragging = false;
    bool m_forceMerge = false;
    std::vector<HevKrRefPtr<HevKrUI3DMeshTreeKnot>> m_knots;
    // The last item tool a forwarded record reached, for the closing record.
    HevKrRefPtr<HevKrUI3DMeshTool> m_lastVisited;
};
