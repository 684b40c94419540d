// The context-menu frame through which the user chooses the direction (and
// frame) of a dialog's plane or direction input: model X, Y or Z, the view,
// the construction plane, the compass, an axis of the axis system, the
// surface normal, a typed direction or a custom choice. It mirrors the
// dialog's "GeoCtl" group, so a choice made in the menu or in the dialog has
// the same effect, keeps the resulting frame and publishes it as
// HevKrUI3DPlaneModifyEvent; the plane tool reads it back.
#pragma once

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIDlgEditWindows.h"
#include "kernel/primitives/Krx3DAxis.h"

class HevKrParList;
class HevKrParValue;

class HevKrUIDlgDirectionContext : public HevKrUIContextMenuFrame {
    HEVKR_DECLARE_CLASS(HevKrUIDlgDirectionContext, HevKrUIContextMenuFrame)
    enum Value {
        kGrid, kSetX, kSetY, kSetZ, kSetC, kSetV, kSetCPlane, kSetAX, kSetAY, kSetAZ, kSetNormal, kIsNormal, kVDep,
        kLightManip, kCustom, kEditComponents, kValueCount
    };
    // Entry flags.
    enum { kNormalEntry = 1, kVDepEntry = 2, kLightManipEntry = 4, kCustomGroup = 8 };

    HevKrUIDlgDirectionContext(HevKrUIList* parent, const HevKrString& name, int entryFlags,
                               const HevKrWString& groupPrefix);
    ~HevKrUIDlgDirectionContext() override;

    // Takes the group's sixteen values by name and follows the group's
    // changes from the dialog.
    void BindGroup();
    void UpdateDepFromUI(HevKrParBase* parameter, int state, int modifiers, bool onObject, int itemIndex) override;
    void Disconnect() override;

    void OnGroupChanged(HevKrParUIUpdateDepFromUI& event, HevKrEventSender& sender, int code);
    void OnDirectionTyped(HevKrParModifyEvent& event, HevKrEventSender& sender, int code);

    void SetAxis(const Krx3DAxis& frame, bool isNormal, bool notify);
    void SetCustomIndex(int index);
    void SetGrid(bool on);
    void SetLightManip(bool on);
    void SetVDep(bool on);
    void SetEntriesEnabled(bool enabled);
    // The custom index the standard choices write (-1 at first).
    void SetNoCustomIndex(int index) { m_noCustom = index; }
    int GetNoCustomIndex() const { return m_noCustom; }

    // Answers "IsNormal".
    bool GetAxis(Krx3DAxis& frame) const;
    int GetAxisKind() const { return m_axisKind; }
    bool IsGridOn() const;
    bool IsLightManipActive() const;
    bool IsVDep() const { return m_vdep; }
    int GetCustomIndex() const { return m_customIndex; }
    int GetEntryFlags() const { return m_entryFlags; }

    void EditDirection();
    void UpdateDirectionWindow();
    void AddCustomEntry(int index, const HevKrWString& text);

    HevKrUIDlgEditToolDirWindow* GetDirectionWindow() const { return m_directionWindow.Get(); }
    HevKrParValue* GetGroupValue(int index) const;

private:
    bool GetBool(int index) const;
    void SetBool(int index, bool value);
    void SetInt(int index, int value);
    void ResetCustom();
    void SetAxes(const Krx3DVector& x, const Krx3DVector& y, const Krx3DVector& z);

    HevKrRefPtr<HevKrParValue> m_values[kValueCount];
    HevKrRefPtr<HevKrParList> m_group;
    bool m_lightManip = false;
    int m_axisKind = 0;
    int m_customIndex = -1;
    int m_noCustom = -1;
    bool m_vdep = false;
    int m_entryFlags = 0;
    HevKrWString m_groupName;
    HevKrRefPtr<HevKrUIDlgEditToolDirWindow> m_directionWindow;
    Krx3DAxis m_frame;
};
