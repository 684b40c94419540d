// The host side of one 3D handle under the mouse: hover (pre-activation)
// by the best pick score among all handles, drag through its manipulator,
// double-click edit and right-click context menu, reported to the handle's
// host implementation.
#pragma once

#include <memory>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"
#include "host/services/HevKrUI3DManipulatorRHN.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DLine.h"

class HevKrMouseEventRHN;

// What a handle's host implementation offers its mouse sides.
class HevKrUI3DHandleImplInterface {
public:
    virtual ~HevKrUI3DHandleImplInterface() = default;
    // The representation's pick in the conduit (score in and out).
    virtual bool Pick(const Krx3DLine& cursorLine, double tolerance, Krx3DPoint& hitPoint, double& score) = 0;
    virtual void Preactivate(const Krx3DPoint& hitPoint, const Krx3DPoint& linePoint) = 0;
    virtual void EndPreactivate(const Krx3DPoint& hitPoint, const Krx3DPoint& linePoint) = 0;
    virtual void BeginEdit(const Krx3DPoint& a, const Krx3DPoint& b) = 0;
    virtual void Drag(const Krx3DPoint& a, const Krx3DPoint& b) = 0;
    virtual void EndEdit(const Krx3DPoint& a, const Krx3DPoint& b) = 0;
    virtual void Edit() = 0;
    virtual void ContextMenu(int x, int y) = 0;
};

class HevKrUI3DHandleRHN : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DHandleRHN, HevKrEventSubscriber)
    enum State { kIdle = 0, kHovered = 1, kDragging = 2 };

    HevKrUI3DHandleRHN(const HevKrString& name, int dragMode, HevKrUI3DHandleImplInterface* impl);
    ~HevKrUI3DHandleRHN() override;

    void StartListening();
    void StopListening();
    void SetSubscribed(bool subscribed);
    void Shutdown();
    void DetachImplementation() { m_impl = nullptr; }
    void Hover();
    static void EndHover();
    // The handle the cursor is over (null: none).
    static HevKrUI3DHandleRHN* GetHovered();
    // 2 for Shift plus 1 for Ctrl at the last accepted mouse event.
    static int GetModifierState();
    // Ends the hover of a host side that lost the pointer in the mouse move
    // just delivered, unless another host side took the hover over in that
    // move. The listener calls it after every delivery (and before the
    // next one, for a delivery that did not finish).
    static void SettleHover();
    // The one host side being dragged (null when none or more than one is):
    // a drag move concerns it alone among the handles.
    static HevKrUI3DHandleRHN* GetSoleDragging();

    void SetAxis(const Krx3DAxis& axis);
    void SetLine(const Krx3DLine& line);
    void SetPosition(const Krx3DPoint& point);
    void SetDirection(const Krx3DVector& direction);
    void SetPlane(const KrxMatPlane& plane);
    Krx3DAxis GetAxis() const;
    // Marked while its handle switches the listening drawable.
    void SetSwitching(bool switching) { m_switching = switching; }
    bool IsSwitching() const { return m_switching; }
    // The hit-test tolerance handed to the handle's pick (10 at first).
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    double GetTolerance() const { return m_tolerance; }
    // Whether drag steps go through the manipulator's projection (the
    // default); kept for the handle that owns the drawable.
    void SetDragProjection(bool on) { m_dragProjection = on; }
    bool GetDragProjection() const { return m_dragProjection; }

    void OnMouseEvent(HevKrMouseEventRHN& event, HevKrEventSender& sender, int code);

    int GetState() const { return m_state; }
    bool IsListening() const { return m_listening; }
    bool IsSubscribed() const { return m_subscribed; }
    const Krx3DPoint& GetHitPoint() const { return m_hitPoint; }
    const Krx3DPoint& GetLinePoint() const { return m_linePoint; }
    const Krx3DPoint& GetHandlePosition() const { return m_position; }
    const Krx3DVector& GetDirection() const { return m_direction; }
    const HevKrString& GetName() const { return m_name; }
    HevKrUI3DManipulatorRHN* GetManipulator() const { return m_manipulator.get(); }

private:
    // The hit test of a move; true when this handle is (again) hovered.
    bool HitTest(HevKrMouseEventRHN& event);
    // Every state change goes through here: it keeps the count of host
    // sides being dragged.
    void SetState(int state);
    void Subscribe();
    void Unsubscribe();

    int m_state = kIdle;
    std::unique_ptr<HevKrUI3DManipulatorRHN> m_manipulator;
    HevKrUI3DHandleImplInterface* m_impl;
    HevKrString m_name;
    bool m_listening = true;
    Krx3DPoint m_position;
    Krx3DPoint m_hitPoint;
    Krx3DPoint m_linePoint;
    bool m_viewSide = false;
    Krx3DVector m_direction{0, 0, 1};
    double m_tolerance = 10.0;
    bool m_subscribed = false;
    bool m_switching = false;
    bool m_dragProjection = true;
};

// The cursor line of a screen position in the active view (near to far);
// false without an active view.
bool HevKrCursorLine(int screenX, int screenY, Krx3DLine& line);
