// One point setting shown as a position handle whose coordinates can be
// typed: a click on the handle opens the tool-position window, typing in it
// moves the handle at once (stored exactly as typed, never snapped to
// geometry), and a drag of the handle refreshes the open window.
#pragma once

#include "framework/HevKrEventsPar.h"
#include "interaction/handles/HevKrUI3DCouplingSupportHandle.h"
#include "interaction/tools/HevKrUI3DTool.h"

class HevKrUIDlgEditToolPosWindow;
class HevKrUI3DMoveAbsHandleRep;

class HevKrUI3DPosTool : public HevKrUI3DTool, public HevKrUI3DPositionStoredListener {
    HEVKR_DECLARE_CLASS(HevKrUI3DPosTool, HevKrUI3DTool)
    HevKrUI3DPosTool(HevKrUIList* parent, const HevKrString& name, const HevKrWString& positionSetting);
    ~HevKrUI3DPosTool() override;

    void Show(bool visible) override;
    // The window, when open, is closed and no longer listened to.
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    void SetHandleColor(int red, int green, int blue) override;
    void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) override;
    // An edit state that comes from elsewhere than the position handle (the
    // typed position) is passed to the position handle.
    void OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) override;
    // The process-wide special-vertex-snapping mode to the position handle;
    // the argument is not used.
    void SetSpecialVertexSnapping(bool on) override;
    void OnHandleClick(HevKrUI3DHandle* handle) override;

    // Creates the window on first use, writes the handle's point into it and
    // shows it.
    void OpenPositionWindow();
    // An open window follows every stored position.
    void OnPositionStored(HevKrUI3DCouplingSupportHandle* handle, const Krx3DPoint& point) override;
    // A value typed in the tool's own window moves and stores the handle
    // there, without snapping; events of any other sender change nothing.
    void OnWindowValueChanged(HevKrParModifyEvent& event, HevKrEventSender& sender, int code);

    HevKrUI3DCouplingSupportHandle* GetPositionHandle() const { return m_position.Get(); }
    HevKrUIDlgEditToolPosWindow* GetPositionWindow() const { return m_window.Get(); }
    const HevKrWString& GetPositionSetting() const { return m_setting; }

private:
    // The marker is drawn where it is placed, not where the handle's frame
    // stands: it goes to the handle's point.
    void FollowPositionHandle();

    HevKrRefPtr<HevKrUI3DCouplingSupportHandle> m_position;
    HevKrRefPtr<HevKrUI3DMoveAbsHandleRep> m_marker;
    HevKrRefPtr<HevKrUIDlgEditToolPosWindow> m_window;
    HevKrWString m_setting;
    // Set while the tool itself writes into its window: the window's echo
    // of that write is not a typed value.
    bool m_writingWindow = false;
};
