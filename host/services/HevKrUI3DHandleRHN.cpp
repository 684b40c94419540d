/*
 * Turns mouse events from the listener into hover, drag, edit and context menu calls on the
 * handle's implementation, with one small state machine per host side. A move with no button held
 * casts a cursor line, asks the implementation for a pick and lets the best score take the hover;
 * a left press on a hovered side then starts a drag that runs through the manipulator. The hovered
 * side, the pending leave, the drag count and the modifier bits are process-wide statics shared by
 * all instances. State changes go through SetState, which keeps the drag count right, and a hover
 * lost during a move stays open until SettleHover runs or another side takes it.
 */
#include "host/services/HevKrUI3DHandleRHN.h"

#include <cmath>

#include "host/services/HevKrCurrentViewImpl.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "interaction/handles/HevKrUI3DHandle.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"

namespace {

// The record holds a counted reference, so a hovered host side stays alive until the record is
// reset or replaced.
HevKrRefPtr<HevKrUI3DHandleRHN>& Hovered() {
    static HevKrRefPtr<HevKrUI3DHandleRHN> record;
    return record;
}

// The host sides in the dragging state, and the last one that entered it.
struct DragRecord {
    int count = 0;
    // Not a counted reference: SetState clears it when that side stops dragging, and the
    // destructor goes through SetState for the same reason.
    HevKrUI3DHandleRHN* last = nullptr;
};

DragRecord& Dragging() {
    static DragRecord record;
    return record;
}

// The hovered host side that found the pointer off itself in the current
// mouse move. Its hover ends only when the move has visited every host side:
// a handle shown beside it (the parts of its 3D cursor) then takes the
// hover over while it is still shown, instead of being hidden by the leave
// before its own hit test.
HevKrRefPtr<HevKrUI3DHandleRHN>& Leaving() {
    static HevKrRefPtr<HevKrUI3DHandleRHN> record;
    return record;
}

int& Modifiers() {
    static int state = 0;
    return state;
}

void RedrawActiveDocument() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->Redraw();
    }
}

Krx3DPoint StartOf(const Krx3DLine& line) {
    Krx3DPoint p;
    line.PointAt(0.0, p);
    return p;
}

// Gives the point one unit along the line from its start. With PointAt(0) at (0,0,0) and
// PointAt(1) at (0,0,4) the result is (0,0,1); a line of zero length gives its start, which avoids
// the division by zero.
Krx3DPoint StartPlusUnit(const Krx3DLine& line) {
    Krx3DPoint a, b;
    line.PointAt(0.0, a);
    line.PointAt(1.0, b);
    const Krx3DVector d = b - a;
    const double l = d.Length();
    return l > 0.0 ? a + d * (1.0 / l) : a;
}

}  // namespace

// On false the line is left as it was, so the callers drop the event instead of using it.
bool HevKrCursorLine(int screenX, int screenY, Krx3DLine& line) {
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return false;
    }
    // Mouse events carry screen coordinates, while the frustum line is asked for in the view's
    // client pixels.
    POINT p{screenX, screenY};
    view->ScreenToClient(&p);
    ON_Line frustum;
    if (!view->ActiveViewport().VP().GetFrustumLine(p.x, p.y, frustum) || !frustum.IsValid()) {
        return false;
    }
    // The viewport gives far to near; the cursor line runs from the viewer.
    line = Krx3DLine(Krx3DPoint(frustum.to.x, frustum.to.y, frustum.to.z),
                     Krx3DPoint(frustum.from.x, frustum.from.y, frustum.from.z));
    return true;
}

// A new host side subscribes at once and m_listening starts true, so it takes mouse events without
// a call to StartListening. The name is read from the parameter because m_name is initialised
// after m_manipulator, in declaration order.
HevKrUI3DHandleRHN::HevKrUI3DHandleRHN(const HevKrString& name, int dragMode, HevKrUI3DHandleImplInterface* impl)
    : m_manipulator(std::make_unique<HevKrUI3DManipulatorRHN>(name.GetData(), dragMode, this)), m_impl(impl),
      m_name(name), m_viewSide(dragMode == HevKrUI3DManipulatorRHN::kLine) {
    m_manipulator->SetDragPlane(KrxMatPlane(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    Subscribe();
}

// Going idle takes a side destroyed in mid-drag out of the shared drag count.
HevKrUI3DHandleRHN::~HevKrUI3DHandleRHN() { SetState(kIdle); }

void HevKrUI3DHandleRHN::SetState(int state) {
    DragRecord& dragging = Dragging();
    if (m_state == kDragging && state != kDragging) {
        --dragging.count;
        if (dragging.last == this) {
            dragging.last = nullptr;
        }
    } else if (m_state != kDragging && state == kDragging) {
        ++dragging.count;
        dragging.last = this;
    }
    m_state = state;
}

HevKrUI3DHandleRHN* HevKrUI3DHandleRHN::GetSoleDragging() {
    const DragRecord& dragging = Dragging();
    return dragging.count == 1 ? dragging.last : nullptr;
}

void HevKrUI3DHandleRHN::Subscribe() {
    // The flag keeps repeated calls from registering the same handler twice; StartListening calls
    // this even when the constructor has already subscribed.
    if (!m_subscribed) {
        HevKrMouseEventListenerRHN& listener = HevKrMouseEventListenerRHN::GetInstance();
        HevKrEventSubscriber::Subscribe(&listener, listener.GetKey(), &HevKrUI3DHandleRHN::OnMouseEvent, 0);
        m_subscribed = true;
    }
}

void HevKrUI3DHandleRHN::Unsubscribe() {
    if (m_subscribed) {
        HevKrMouseEventListenerRHN& listener = HevKrMouseEventListenerRHN::GetInstance();
        UnsubscribeEvent(&listener, listener.GetKey());
        m_subscribed = false;
    }
}

void HevKrUI3DHandleRHN::StartListening() {
    Subscribe();
    m_listening = true;
}

void HevKrUI3DHandleRHN::StopListening() {
    // Going idle first takes a running drag out of the shared count. The implementation hears
    // nothing of it from here: neither EndEdit nor EndPreactivate is sent.
    SetState(kIdle);
    Unsubscribe();
    m_listening = false;
}

// Changes only the subscription; m_listening and the state stay, so a side stopped by
// StopListening still ignores events after being subscribed this way.
void HevKrUI3DHandleRHN::SetSubscribed(bool subscribed) { subscribed ? Subscribe() : Unsubscribe(); }

void HevKrUI3DHandleRHN::Shutdown() {
    if (m_subscribed) {
        UnsubscribeAll();
        RemoveAllListeners();
        m_subscribed = false;
        m_listening = false;
    }
    // Without a manipulator OnMouseEvent returns at once and the placement setters skip it, so
    // this cannot be undone by StartListening. The hover record is released last because it may
    // hold a reference that keeps this object alive.
    m_manipulator.reset();
    if (Hovered().Get() == this) {
        Hovered().Reset();
    }
}

HevKrUI3DHandleRHN* HevKrUI3DHandleRHN::GetHovered() { return Hovered().Get(); }

int HevKrUI3DHandleRHN::GetModifierState() { return Modifiers(); }

// Takes the hover without a hit test. The former side is closed before this one is reported, so
// the implementations never see two open hovers from this call; if this side already has the hover
// nothing is sent again.
void HevKrUI3DHandleRHN::Hover() {
    HevKrRefPtr<HevKrUI3DHandleRHN>& record = Hovered();
    if (record.Get() == this) {
        return;
    }
    if (record) {
        record->SetState(kIdle);
        if (record->m_impl != nullptr) {
            record->m_impl->EndPreactivate(m_hitPoint, m_linePoint);
        }
        record.Reset();
    }
    record = this;
    SetState(kHovered);
    if (m_impl != nullptr) {
        m_impl->Preactivate(m_hitPoint, m_linePoint);
    }
    RedrawActiveDocument();
}

void HevKrUI3DHandleRHN::EndHover() {
    HevKrRefPtr<HevKrUI3DHandleRHN>& record = Hovered();
    if (!record) {
        return;
    }
    // The local reference keeps the side alive once the record is reset. Resetting before the
    // callback means GetHovered already answers null while EndPreactivate runs.
    const HevKrRefPtr<HevKrUI3DHandleRHN> handle = record;
    handle->SetState(kIdle);
    record.Reset();
    if (handle->m_impl != nullptr) {
        handle->m_impl->EndPreactivate(Krx3DPoint(), Krx3DPoint());
        RedrawActiveDocument();
    }
}

void HevKrUI3DHandleRHN::SettleHover() {
    // The pending leave is taken and cleared before anything else, so a second call in a row finds
    // nothing to do.
    const HevKrRefPtr<HevKrUI3DHandleRHN> leaving = Leaving();
    Leaving().Reset();
    if (!leaving || Hovered().Get() != leaving.Get()) {
        // Nothing left, or the hover went to another host side, which ended
        // this one's when it took it.
        return;
    }
    Hovered().Reset();
    if (leaving->m_state == kHovered) {
        leaving->SetState(kIdle);
    }
    if (leaving->m_impl != nullptr) {
        leaving->m_impl->EndPreactivate(leaving->m_hitPoint, leaving->m_linePoint);
    }
}

void HevKrUI3DHandleRHN::SetAxis(const Krx3DAxis& axis) {
    axis.GetOrigin(m_position);
    if (m_manipulator) {
        m_manipulator->SetLiveFrame(axis);
    }
}

void HevKrUI3DHandleRHN::SetLine(const Krx3DLine& line) {
    if (m_manipulator) {
        m_manipulator->SetRotationLine(line);
    }
}

void HevKrUI3DHandleRHN::SetPosition(const Krx3DPoint& point) {
    if (m_manipulator) {
        m_manipulator->SetRotationCentre(point);
    }
}

void HevKrUI3DHandleRHN::SetDirection(const Krx3DVector& direction) {
    if (m_manipulator) {
        m_manipulator->SetLineDirection(direction);
    }
    m_direction = direction;
    if (!m_viewSide) {
        return;
    }
    const std::shared_ptr<HevKrCurrentViewImpl> view = HevKrCurrentViewImpl::GetShared(false);
    if (!view || !view->HasActiveView()) {
        return;
    }
    KrxMatPlane plane;
    view->GetViewPlane(plane);
    Krx3DVector normal;
    plane.GetNormal(normal);
    // Only the stored copy is turned, not the direction given to the manipulator. With a view
    // normal of (0,0,1), the direction (0,0,-1) is at 180 degrees and is stored as (0,0,1); one at
    // 170 degrees is 10 away from 180 and is stored unchanged.
    const double degrees = normal.AngleTo(direction) * 180.0 / 3.14159265358979323846;
    if (std::fabs(degrees - 180.0) < 5.0) {
        m_direction = direction * -1.0;
    }
}

void HevKrUI3DHandleRHN::SetPlane(const KrxMatPlane& plane) {
    if (m_manipulator) {
        m_manipulator->SetDragPlane(plane);
    }
}

Krx3DAxis HevKrUI3DHandleRHN::GetAxis() const { return m_manipulator ? m_manipulator->GetLiveFrame() : Krx3DAxis(); }

bool HevKrUI3DHandleRHN::HitTest(HevKrMouseEventRHN& event) {
    Krx3DLine line;
    if (m_impl == nullptr || !HevKrCursorLine(event.x, event.y, line)) {
        return false;
    }
    double score = 1e30;
    Krx3DPoint hit;
    // The best score travels in the event from one host side to the next, and lower wins. After a
    // side scored 4, a score of 6 or another 4 is refused and a 2 takes the hover over.
    if (!m_impl->Pick(line, m_tolerance, hit, score) || !(event.bestScore > score)) {
        return false;
    }
    event.bestScore = score;
    m_hitPoint = hit;
    line.ClosestPoint(hit, m_linePoint);
    HevKrRefPtr<HevKrUI3DHandleRHN>& record = Hovered();
    // A side that already has the hover skips the handover, but Preactivate below is still sent at
    // every move so that the implementation gets the fresh points.
    if (record.Get() != this) {
        if (record) {
            record->SetState(kIdle);
            if (record->m_impl != nullptr) {
                record->m_impl->EndPreactivate(m_hitPoint, m_linePoint);
            }
        }
        record = this;
    }
    SetState(kHovered);
    m_impl->Preactivate(m_hitPoint, m_linePoint);
    event.redrawRequest = HevKrMouseEventRHN::kRedrawDocument;
    return true;
}

void HevKrUI3DHandleRHN::OnMouseEvent(HevKrMouseEventRHN& event, HevKrEventSender&, int) {
    if (!m_listening || event.handled || !m_manipulator) {
        return;
    }
    // The callbacks below may drop the last outside reference to this object, and members are used
    // after them.
    const HevKrRefPtr<HevKrUI3DHandleRHN> keep(this);
    Modifiers() = (event.shift ? 2 : 0) + (event.ctrl ? 1 : 0);
    // The handles read the same bits while they take the events below.
    HevKrUI3DHandle::SetGlobalModifiers(Modifiers());
    switch (m_state) {
    case kIdle:
        if (event.kind == HevKrMouseEventRHN::kMove && !event.buttonDown) {
            HitTest(event);
        }
        break;
    case kHovered:
        if (event.kind == HevKrMouseEventRHN::kMove && !event.buttonDown) {
            if (!HitTest(event)) {
                if (Hovered().Get() == this) {
                    // Settled when the move has been everywhere.
                    Leaving() = this;
                } else {
                    // The record can be empty here, since a drag step resets it while the end of
                    // the drag returns to the hovered state. SettleHover would then ignore this
                    // side, so it ends its hover itself.
                    SetState(kIdle);
                    if (m_impl != nullptr) {
                        m_impl->EndPreactivate(m_hitPoint, m_linePoint);
                    }
                }
            }
        } else if (event.kind == HevKrMouseEventRHN::kLeftDown) {
            Krx3DLine line;
            if (!HevKrCursorLine(event.x, event.y, line)) {
                break;
            }
            // The state changes before BeginEdit is called, so GetSoleDragging can already name
            // this side during the callback.
            SetState(kDragging);
            event.handled = true;
            m_manipulator->BeginDrag(line, m_hitPoint);
            m_manipulator->GetLiveFrame().GetOrigin(m_position);
            m_linePoint = StartOf(line);
            if (m_impl != nullptr) {
                // The two points describe the cursor line as a start and a point one unit further
                // on; EndEdit gets the last line start and the handle position instead.
                m_impl->BeginEdit(m_linePoint, StartPlusUnit(line));
            }
        } else if (event.kind == HevKrMouseEventRHN::kLeftDouble) {
            if (m_impl != nullptr) {
                m_impl->Edit();
            }
            event.handled = true;
        } else if (event.kind == HevKrMouseEventRHN::kRightDown && m_impl != nullptr) {
            HevKrUI3DHandleRHN* hovered = Hovered().Get();
            if (hovered != nullptr && hovered->m_impl != nullptr) {
                hovered->m_impl->EndPreactivate(m_hitPoint, m_linePoint);
            }
            event.handled = true;
            m_impl->ContextMenu(event.x, event.y);
            // Idle only after the menu call has returned; the next move must hit the handle again
            // to hover it.
            SetState(kIdle);
        }
        break;
    case kDragging:
        if (event.kind == HevKrMouseEventRHN::kMove && event.buttonDown) {
            Krx3DLine line;
            if (!HevKrCursorLine(event.x, event.y, line)) {
                break;
            }
            event.handled = true;
            m_manipulator->Drag(line);
            m_manipulator->GetLiveFrame().GetOrigin(m_position);
            m_linePoint = StartOf(line);
            if (m_impl != nullptr) {
                m_impl->Drag(m_linePoint, StartPlusUnit(line));
            }
            event.redrawRequest = HevKrMouseEventRHN::kRedrawDocument;
            // No side counts as hovered during a drag; a later hit test fills the record again.
            Hovered().Reset();
        } else if ((event.kind == HevKrMouseEventRHN::kMove && !event.buttonDown) ||
                   event.kind == HevKrMouseEventRHN::kLeftUp) {
            // A move with no button held also ends the drag, for a release that was never
            // delivered here. Only a real button-up is consumed; the move stays unhandled for the
            // other host sides.
            if (event.kind == HevKrMouseEventRHN::kLeftUp) {
                event.handled = true;
            }
            m_manipulator->EndDrag();
            SetState(kHovered);
            if (m_impl != nullptr) {
                m_impl->EndEdit(m_linePoint, m_position);
            }
        }
        break;
    default:
        break;
    }
}
