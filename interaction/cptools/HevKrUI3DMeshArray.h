// The array of control-net tools of a dialog that edits several NURBS
// surfaces at once: one surface-bound copy of the template mesh tool per
// element of the dialog's array of edited surfaces, each reading and writing
// the "NurbsSurface" list of its own element.
//
// The array keeps a forest of knots over its tools (leaves first, one per
// item in item order), rebuilt while joining is switched on. Nets are not
// joined with their neighbours yet: every surface is a root leaf and keeps
// its own tool, shown as that tool's own flags say.
#pragma once

#include <vector>

#include "interaction/cphandles/HevKrUI3DMeshTreeKnot.h"
#include "interaction/tools/HevKrUIArray.h"

class HevKrMeshRequestMatchEvent;
class HevKrUI3DMeshTool;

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
    // Sets the force-merge mark handed to every leaf; it cannot be cleared.
    virtual void SetForceMerge();

    void Rebuild();
    void Unjoin();
    void DropKnots();
    void SubscribeMatchRequests();
    // A boundary match asked for by an item tool (code: its item index).
    // Matching a net to its neighbours comes with the joining of nets; until
    // then a request changes nothing.
    void OnMatchRequest(HevKrMeshRequestMatchEvent& event, HevKrEventSender& sender, int code);

    int GetKnotCount() const { return static_cast<int>(m_knots.size()); }
    HevKrUI3DMeshTreeKnot* GetKnot(int index) const;
    HevKrUI3DMeshTool* GetItemTool(int index) const;
    bool IsJoinEnabled() const { return m_joinEnabled; }
    bool IsJoined() const { return m_joined; }
    bool IsForceMerge() const { return m_forceMerge; }
    bool IsRebuildPending() const { return m_rebuildPending; }
    bool IsArraySuppressed() const { return m_suppressed; }

private:
    void Dismantle();

    HevKrWString m_joinSwitchName;
    HevKrWString m_forceMergeName;
    bool m_rebuildPending = false;
    bool m_joinEnabled = true;
    bool m_joined = false;
    bool m_suppressed = true;
    bool m_forceMerge = false;
    std::vector<HevKrRefPtr<HevKrUI3DMeshTreeKnot>> m_knots;
};
