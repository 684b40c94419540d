// The context-menu frame of the plane tool: standard orientations of the
// tool's frame (model axes, view, trace in the view, construction plane,
// axis system), the "Normal" choice and the creation of datums from the
// frame. It keeps its own bool parameter per command, a copy of the tool's
// frame and a normal flag; each command changes the copy or asks for a
// datum and publishes one event to the tool.
#pragma once

#include "framework/HevKrEventsCmd.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "kernel/primitives/Krx3DAxis.h"

class HevKrParUIValue;

class HevKrUIPlaneToolContext : public HevKrUIContextMenuFrame {
    HEVKR_DECLARE_CLASS(HevKrUIPlaneToolContext, HevKrUIContextMenuFrame)
    enum Command {
        kPlaneFreeze, kCreatePlaneExplicit, kCreateAxisExplicit, kCreateAxisSystemExplicit, kCreatePointExplicit,
        kCreatePlaneImplicit, kSetX, kSetY, kSetZ, kSetC, kSetV, kSetTrace, kSetCPlane, kSetAX, kSetAY, kSetAZ,
        kNormal, kCommandCount
    };

    // The third argument is not used.
    HevKrUIPlaneToolContext(HevKrUIList* parentMenu, const HevKrString& name, int unused, bool normalEntry);
    ~HevKrUIPlaneToolContext() override;

    // One of the frame's own command names hands out the frame's parameter;
    // any other name leaves out as given.
    void FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) override;
    // The dispatcher of the commands.
    void UpdateDepFromUI(HevKrParBase* parameter, int state, int modifiers, bool onObject, int itemIndex) override;
    void Disconnect() override;

    // With notify a HevKrParModifyEvent (whole value) goes to the listeners.
    void SetPlane(const Krx3DAxis& frame, bool normal, bool notify);
    // Answers the normal flag.
    bool GetPlane(Krx3DAxis& frame) const;
    void SetOrientationEnabled(bool enabled);
    void SetImplicitPlaneEnabled(bool enabled);
    void SetFreezeState(bool frozen);

    HevKrParUIValue* GetCommandValue(int command) const;
    bool GetFreezeState() const { return m_frozen; }
    bool HasNormalEntry() const { return m_normalEntry; }

private:
    void SetEnabled(int command, bool enabled);
    void PublishModify();

    HevKrRefPtr<HevKrParUIValue> m_values[kCommandCount + 1];
    bool m_frozen = false;
    bool m_normal = false;
    bool m_normalEntry = false;
    Krx3DAxis m_frame;
};
