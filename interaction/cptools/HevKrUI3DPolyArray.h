// The array of control-polygon tools of a dialog that edits several curves
// at once: one curve-bound copy of the template poly tool per element of the
// dialog's array of edited curves, each reading and writing the "NurbsCurve"
// list of its own element.
//
// While the join switch is on, the item tools are kept in join mode (planar
// modelling off), ready to be chained end to end. Polygons are not joined
// with their neighbours yet: every curve keeps its own tool, shown as that
// tool's own flags say, and a match request of an item tool changes nothing.
#pragma once

#include "interaction/tools/HevKrUIArray.h"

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

    // Every item tool enters join mode.
    void Rebuild();
    // Every item tool leaves join mode.
    void Unjoin();
    // The array listens to the match requests of every item tool, with the
    // item index as code (an earlier registration on the tool is dropped).
    void SubscribeMatchRequests();
    // An end match asked for by an item tool (code: its item index).
    // Matching a polygon end to its neighbours comes with the joining of
    // polygons; until then a request changes nothing.
    void OnMatchRequest(HevKrPolyRequestMatchEvent& event, HevKrEventSender& sender, int code);

    // Item index's tool; null outside the items or for an item that is no
    // poly tool.
    HevKrUI3DPolyTool* GetItemTool(int index) const;
    bool IsJoinEnabled() const { return m_joinEnabled; }
    bool IsJoined() const { return m_joined; }
    bool IsRebuildPending() const { return m_rebuildPending; }
    bool IsArraySuppressed() const { return m_suppressed; }

private:
    HevKrWString m_joinSwitchName;
    bool m_rebuildPending = false;
    bool m_joinEnabled = true;
    bool m_joined = false;
    bool m_suppressed = true;
};
