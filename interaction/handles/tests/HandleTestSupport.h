// A stand-in for a handle's host side in the tests: it listens to the host
// views' mouse listener, hovers when the cursor line passes within a
// tolerance of the handle's origin, and during a drag moves the frame by the
// difference of the cursor line's projections onto the constraint (plane:
// where the line meets it; direction or line: the constraint's point nearest
// to the cursor line). It writes the modifier bits before each event, as a
// host side does.
#pragma once

#include <vector>

#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"
#include "host/services/HevKrUI3DHandleRHN.h"
#include "interaction/handles/HevKrUI3DCursorHandle.h"
#include "interaction/handles/HevKrUI3DHandle.h"
#include "interaction/tools/HevKrUIBase.h"

class TestHandleHost : public HevKrUI3DHandleHost {
    HEVKR_DECLARE_CLASS(TestHandleHost, HevKrUI3DHandleHost)
    enum Constraint { kPlane, kDirection, kLine };

    TestHandleHost() {
        HevKrMouseEventListenerRHN& listener = HevKrMouseEventListenerRHN::GetInstance();
        Subscribe(&listener, listener.GetKey(), &TestHandleHost::OnMouse, 0);
        Live().push_back(this);
    }
    ~TestHandleHost() override {
        for (auto& h : Live()) {
            if (h == this) {
                h = nullptr;
            }
        }
    }
    static std::vector<TestHandleHost*>& Live() {
        static std::vector<TestHandleHost*> hosts;
        return hosts;
    }

    void GetAxis(Krx3DAxis& frame) const override { frame = m_frame; }
    void SetAxis(const Krx3DAxis& frame) override {
        m_frame = frame;
        ++setAxisCalls;
    }
    void SetDragPlane(const KrxMatPlane& plane) override {
        m_kind = kPlane;
        plane.GetNormal(m_normal);
    }
    void SetDragDirection(const Krx3DVector& direction) override {
        m_kind = kDirection;
        m_direction = direction;
    }
    void SetDragLine(const Krx3DLine& line) override {
        m_kind = kLine;
        m_line = line;
    }
    void Show(bool visible) override { m_visible = visible; }
    void ForgetHover() override { m_hovered = false; }
    void Detach() override {
        m_detached = true;
        UnsubscribeAll();
    }
    void GetHoverPoint(Krx3DPoint& point) const override { m_frame.GetOrigin(point); }
    void GetPointerPoint(Krx3DPoint& point) const override { point = m_pointer; }

    // Snapping: a snap to snapPoint while snapOn is set.
    bool GetSnapState(int& kind) const override {
        kind = snapOn ? 1 : 0;
        return snapOn;
    }
    bool GetSnappedPoint(Krx3DPoint& point) const override {
        if (snapOn) {
            point = snapPoint;
        }
        return snapOn;
    }
    bool GetSnapDuringDrag() const override { return m_snapDuringDrag; }
    void SetSnapDuringDrag(bool on) override { m_snapDuringDrag = on; }
    bool snapOn = false;
    Krx3DPoint snapPoint;

    // Back to the world frame, as a tool re-placing its handle would.
    void ResetFrame() { m_frame = Krx3DAxis(); }
    int GetConstraintKind() const { return m_kind; }
    const Krx3DVector& GetNormal() const { return m_normal; }
    const Krx3DVector& GetDirection() const { return m_direction; }
    bool IsHovered() const { return m_hovered; }
    bool IsDetached() const { return m_detached; }
    double tolerance = 0.4;
    int setAxisCalls = 0;

    void OnMouse(HevKrMouseEventRHN& event, HevKrEventSender&, int) {
        if (m_detached || !m_visible) {
            return;
        }
        const HevKrRefPtr<TestHandleHost> keep(this);
        HevKrUI3DHandle::SetGlobalModifiers((event.shift ? 2 : 0) + (event.ctrl ? 1 : 0));
        Krx3DLine line;
        if (!HevKrCursorLine(event.x, event.y, line)) {
            return;
        }
        Krx3DPoint origin;
        m_frame.GetOrigin(origin);
        switch (event.kind) {
        case HevKrMouseEventRHN::kMove:
            if (m_dragging && event.buttonDown) {
                Krx3DPoint p;
                if (Project(line, p)) {
                    m_frame.SetOrigin(m_dragOrigin + (p - m_dragStart));
                }
                m_pointer = p;
                Publish(HevKrUIDlgChangeValueEvent(2), 0);
            } else if (!m_dragging) {
                const bool over = line.DistanceTo(origin) < tolerance;
                if (over && !m_hovered) {
                    m_hovered = true;
                    Publish(HevKrUIPreactivateEvent(), 0);
                } else if (!over && m_hovered) {
                    m_hovered = false;
                    Publish(HevKrUIEndPreactivateEvent(), 0);
                }
            }
            break;
        case HevKrMouseEventRHN::kLeftDown:
            if (m_hovered) {
                m_dragging = true;
                m_dragOrigin = origin;
                if (!Project(line, m_dragStart)) {
                    m_dragStart = origin;
                }
                event.handled = true;
                Publish(HevKrUIDlgChangeValueEvent(1), 0);
            }
            break;
        case HevKrMouseEventRHN::kLeftUp:
            if (m_dragging) {
                m_dragging = false;
                event.handled = true;
                Publish(HevKrUIDlgChangeValueEvent(3), 0);
            }
            break;
        case HevKrMouseEventRHN::kLeftDouble:
            if (m_hovered) {
                event.handled = true;
                Publish(HevKrUIEditEvent(), 0);
            }
            break;
        default:
            break;
        }
    }

private:
    // The cursor line's point on the constraint through the drag's start.
    bool Project(const Krx3DLine& cursor, Krx3DPoint& out) const {
        Krx3DPoint a, b;
        cursor.PointAt(0.0, a);
        cursor.PointAt(1.0, b);
        const Krx3DVector d = b - a;
        if (m_kind == kPlane) {
            const double den = d.Dot(m_normal);
            if (std::fabs(den) < 1e-12 * d.Length() * m_normal.Length()) {
                return false;
            }
            const double t = (m_dragOrigin - a).Dot(m_normal) / den;
            out = a + d * t;
            return true;
        }
        Krx3DPoint p0 = m_dragOrigin;
        Krx3DVector u = m_direction;
        if (m_kind == kLine) {
            m_line.PointAt(0.0, p0);
            Krx3DPoint p1;
            m_line.PointAt(1.0, p1);
            u = p1 - p0;
        }
        // Nearest points of two lines.
        const Krx3DVector w = p0 - a;
        const double A = u.Dot(u), B = u.Dot(d), C = d.Dot(d), D = u.Dot(w), E = d.Dot(w);
        const double den = A * C - B * B;
        if (den <= 1e-14 * A * C) {
            return false;
        }
        const double s = (B * E - C * D) / den;
        out = p0 + u * s;
        return true;
    }

    Krx3DAxis m_frame;
    int m_kind = kPlane;
    Krx3DVector m_normal{0, 0, 1};
    Krx3DVector m_direction{0, 0, 1};
    Krx3DLine m_line;
    Krx3DPoint m_dragOrigin;
    Krx3DPoint m_dragStart;
    Krx3DPoint m_pointer;
    bool m_hovered = false;
    bool m_dragging = false;
    bool m_visible = true;
    bool m_detached = false;
    bool m_snapDuringDrag = false;
};

// A new document with its top view active, the host services installed, the
// views' mouse listener on, and handles made with the test host side above;
// answers the top view, null when the document has none.
inline CRhinoView* StartTopViewWithTestHandles() {
    zh::App::NewDocument();
    ON_SimpleArray<CRhinoView*> views;
    RhinoApp().ActiveDoc()->GetViewList(views);
    CRhinoView* top = nullptr;
    for (int i = 0; i < views.Count(); ++i) {
        const ON_Viewport& vp = views[i]->ActiveViewport().VP();
        if (vp.IsParallelProjection() && vp.CameraDirection().z < -0.99) {
            top = views[i];
        }
    }
    if (top == nullptr) {
        return nullptr;
    }
    RhinoApp().ActiveDoc()->SetActiveView(top);
    HevKrInstallUIHostServices();
    HevKrMouseEventListenerRHN::GetInstance().Enable();
    // The stand-in picks by the handle's origin and cannot tell the 3D
    // cursor's parts (all at that origin) from the handle: they get no host
    // side here.
    HevKrUI3DHandle::SetHostMaker([](HevKrUI3DToolContHost*, const HevKrString& name, HevKrUI3DHandleRepHost*, int,
                                     int, int) {
        if (HevKrUI3DCursorHandle::IsCursorPartName(name)) {
            return HevKrRefPtr<HevKrUI3DHandleHost>();
        }
        return HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new TestHandleHost());
    });
    return top;
}

// Undoes the start above (and a fixture's own host maker): no handle host
// maker, the mouse listener off, the services removed, and no modifier bits
// or input state left for the next test.
inline void StopTestHandles() {
    HevKrUI3DHandle::SetHostMaker(nullptr);
    HevKrMouseEventListenerRHN::GetInstance().Disable();
    HevKrRemoveUIHostServices();
    HevKrUI3DHandle::SetGlobalModifiers(0);
    zh::ResetInputState();
}

// Clones the tool, then lets go of the clone, the dialog and the tool, each
// disconnected first where it is held elsewhere: answers the count of live
// handles while the clone lived, and at the end.
template <class Tool>
void CloneAndLetGo(HevKrRefPtr<Tool>& tool, HevKrRefPtr<HevKrUIList>& root, int& withClone, int& atEnd) {
    HevKrRefPtr<HevKrUIBase> copy;
    tool->Clone(copy);
    withClone = HevKrUI3DHandle::GetLiveCount();
    copy->Disconnect();
    copy.Reset();
    root->Disconnect();
    root.Reset();
    tool.Reset();
    atEnd = HevKrUI3DHandle::GetLiveCount();
}
