// The presenters of the small floating windows in which the user types what a
// 3D tool shows: the frame of the plane tool (position, three angles and
// nudges by fixed increments), one number behind a value handle, a position
// and a direction. Each presenter owns the parameters its window binds,
// turns the window's edits into its own value and publishes what changed;
// Cancel brings back the value the edit began with. The windows themselves
// come from the process-wide factories of the UI layer; without a factory a
// presenter works the same with no window.
#pragma once

#include <memory>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "kernel/primitives/Krx3DAxis.h"

class HevKrParUI;
class HevKrParUIValue;

// The frame of the plane tool, edited in the edit-plane window.
class HevKrUIDlgEditPlaneToolWindow : public HevKrEventSubscriber, public HevKrEditPresenterInterface {
    HEVKR_DECLARE_CLASS(HevKrUIDlgEditPlaneToolWindow, HevKrEventSubscriber)
    // The parameters of the list, in the order they are made.
    enum Index {
        kXPos, kYPos, kZPos, kXRot, kYRot, kZRot, kPosIncrement, kRotIncrement,
        kXPosIncr, kXPosDecr, kYPosIncr, kYPosDecr, kZPosIncr, kZPosDecr,
        kXRotIncr, kXRotDecr, kYRotIncr, kYRotDecr, kZRotIncr, kZRotDecr, kCount
    };

    HevKrUIDlgEditPlaneToolWindow();
    ~HevKrUIDlgEditPlaneToolWindow() override;

    // ---- presenter slots ----
    // The frame of the six shown values, published, then Close.
    void Accept() override;
    // The frame of BeginEdit, published, then Close.
    void Cancel() override;

    // The frame becomes a copy of the argument and the values show it; no
    // event.
    void SetAxis(const Krx3DAxis& frame);
    void GetAxis(Krx3DAxis& frame) const { frame = m_frame; }
    // Keeps the frame for Cancel and shows the window.
    void BeginEdit();
    // Hides the window, publishes HevKrUI3DPlaneSelectEvent (0) and drops
    // every listener (they get HevKrInvalidateEvent).
    void Close();
    // Kept for the plane tool; they change nothing in this window.
    void SetEnabled(bool enabled) { (void)enabled; }
    void SetFrozen(bool frozen) { (void)frozen; }

    // ---- edits without an event ----
    void SetOriginX(double value);
    void SetOriginY(double value);
    void SetOriginZ(double value);
    void SetRotationX(double angle);
    void SetRotationY(double angle);
    void SetRotationZ(double angle);
    void ApplyValues();
    void ApplyPosition();
    void ApplyRotation();
    void SetPositionStep(double step);
    void SetRotationStep(double step);
    void UpdatePositionStep();
    void UpdateRotationStep();
    void SetVisible(bool visible);
    // Publishes HevKrUI3DPlaneSelectEvent (0) and drops the listeners; the
    // window stays as it is.
    void Detach();

    // The dependency notification of the list: every pending change once,
    // increments first, then buttons, typed positions and typed angles.
    void OnParametersChanged(HevKrParUIUpdateDepFromUI& event, HevKrEventSender& sender, int code);

    HevKrParUI* GetParameterList() const { return m_list.Get(); }
    HevKrParUIValue* GetValue(int index) const;
    HevKrEditPlaneWindowInterface* GetWindow() const { return m_window.get(); }

    // The axes of the three angles (turned about world X by rx, then world Y
    // by ry, then world Z by rz); the angles of a frame's axes, false when
    // they cannot be read.
    static void AxesFromAngles(double rx, double ry, double rz, Krx3DVector& x, Krx3DVector& y, Krx3DVector& z);
    static bool AnglesFromAxis(const Krx3DAxis& frame, double& rx, double& ry, double& rz);

private:
    double Read(int index) const;
    bool TakeModified(int index);
    void MoveAlong(int axis, double distance);
    void RotateAbout(int axis, double angle);
    void SetAngle(int which, double angle);
    void UpdateValuesFromAxis();
    void NotifyAxisModified();

    HevKrRefPtr<HevKrParUIValue> m_values[kCount];
    bool m_busy = false;
    Krx3DAxis m_frame;
    Krx3DAxis m_restoreFrame;
    HevKrRefPtr<HevKrParUI> m_list;
    std::unique_ptr<HevKrEditPlaneWindowInterface> m_window;
};

// Hands a caller's value to the one process-wide edit-value window.
class HevKrUIDlgEditValueWindow {
public:
    // The window gets the value and opens at the cursor.
    explicit HevKrUIDlgEditValueWindow(HevKrParUIValue* value);
    ~HevKrUIDlgEditValueWindow() = default;
    // Installs the process-wide window (owned; replaces and deletes the one
    // before).
    static void SetWindow(HevKrEditValueWindowInterface* window);
};

// A position typed in its own edit-vector window.
class HevKrUIDlgEditToolPosWindow : public HevKrEventSubscriber, public HevKrEditPresenterInterface {
    HEVKR_DECLARE_CLASS(HevKrUIDlgEditToolPosWindow, HevKrEventSubscriber)
    HevKrUIDlgEditToolPosWindow();
    ~HevKrUIDlgEditToolPosWindow() override;

    // Hides the window, publishes HevKrInvalidateEvent.
    void Accept() override;
    // Hides the window, puts back the restore point, publishes
    // HevKrParModifyEvent and HevKrInvalidateEvent.
    void Cancel() override;

    // The first call after construction or Hide keeps the point to restore.
    void SetPosition(const Krx3DPoint& point);
    void GetPosition(Krx3DPoint& point) const;
    void GetComponents(double& x, double& y, double& z) const;
    void SetComponents(double x, double y, double z);
    void Show();
    void Hide();
    bool IsVisible() const;
    void SetVisible(bool visible);

    void OnValueChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);

    HevKrParUIValue* GetValue() const { return m_value.Get(); }
    HevKrEditVectorWindowInterface* GetWindow() const { return m_window.get(); }

private:
    HevKrRefPtr<HevKrParUIValue> m_value;
    std::unique_ptr<HevKrEditVectorWindowInterface> m_window;
    bool m_takeRestore = true;
    Krx3DPoint m_restore;
    HevKrRefPtr<HevKrParUI> m_list;
};

// A direction typed in its own edit-vector window; the window keeps showing
// the length the user typed.
class HevKrUIDlgEditToolDirWindow : public HevKrEventSubscriber, public HevKrEditPresenterInterface {
    HEVKR_DECLARE_CLASS(HevKrUIDlgEditToolDirWindow, HevKrEventSubscriber)
    HevKrUIDlgEditToolDirWindow();
    ~HevKrUIDlgEditToolDirWindow() override;

    virtual bool IsVisible() const;
    // Re-arms the restore direction, hides the window.
    void Accept() override;
    // Re-arms, hides, puts back the restore direction, publishes
    // HevKrParModifyEvent.
    void Cancel() override;

    // Scaled to the length shown (when both lengths allow), tiny components
    // shown as 0; publishes nothing.
    void SetDirection(const Krx3DVector& direction);
    void GetDirection(Krx3DVector& direction) const;
    void GetComponents(double& x, double& y, double& z) const;
    // Hiding re-arms the restore direction.
    void Show(bool visible);

    void OnValueChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);

    HevKrParUIValue* GetValue() const { return m_value.Get(); }
    HevKrEditVectorWindowInterface* GetWindow() const { return m_window.get(); }

private:
    HevKrRefPtr<HevKrParUIValue> m_value;
    std::unique_ptr<HevKrEditVectorWindowInterface> m_window;
    bool m_busy = false;
    bool m_takeRestore = true;
    Krx3DVector m_restore;
    HevKrRefPtr<HevKrParUI> m_list;
};
