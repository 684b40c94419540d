/*
 * Turns a view's window messages into events and delivers them. The message hook sends anything
 * outside the mouse range to the keyboard hook; a mouse message becomes an event that Dispatch
 * gives to the subscribers. The event carries the answers back: subscribers set its handled flag
 * and redraw request, and the redraw runs before Dispatch returns. A move with a button held can
 * go straight to the one handle being dragged, while everything else is published. The listener
 * starts disabled, and until Enable is called Dispatch delivers nothing.
 */
#include "host/services/HevKrMouseEventListenerRHN.h"

#include "host/services/HevKrKeyboardHookRHN.h"
#include "host/services/HevKrUI3DHandleRHN.h"

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/win/win_api.h"
#include "platform/win/win_types.h"

#include <algorithm>

namespace {

// The high bit tells whether the key is down now; the low bit is masked out because it can be set
// for a key already released.
bool Down(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

HevKrMouseEventRHN::HevKrMouseEventRHN() { ReadKeys(); }

HevKrMouseEventRHN::HevKrMouseEventRHN(int kind, bool buttonDown, int x, int y)
    : kind(kind), x(x), y(y), buttonDown(buttonDown) {
    ReadKeys();
}

void HevKrMouseEventRHN::ReadKeys() {
    shift = Down(VK_SHIFT);
    ctrl = Down(VK_CONTROL);
    alt = Down(VK_LMENU) || Down(VK_RMENU);
}

HevKrMouseEventListenerRHN& HevKrMouseEventListenerRHN::GetInstance() {
    // Held for the process: subscribers keep links to it.
    static HevKrMouseEventListenerRHN* instance = [] {
        auto* made = new HevKrMouseEventListenerRHN();
        made->AddRef();
        return made;
    }();
    return *instance;
}

void HevKrMouseEventListenerRHN::Disable() {
    m_enabled = false;
    // m_others needs no clearing here: its links are weak, so dropped ones no longer match and the
    // next drag move erases them.
    RemoveAllListeners();
}

namespace {

// Carries out the request when the dispatch ends, also by an exception.
class RedrawOnExit {
public:
    explicit RedrawOnExit(HevKrMouseEventRHN& event) : m_event(event) {}
    ~RedrawOnExit() {
        const int request = m_event.redrawRequest;
        // Cleared before the redraw runs, so an event dispatched again does not repeat an old
        // request.
        m_event.redrawRequest = HevKrMouseEventRHN::kNoRedraw;
        if (request == HevKrMouseEventRHN::kRedrawView) {
            // The stand-in redraws a view through its document.
            if (CRhinoView* view = RhinoApp().ActiveView()) {
                if (CRhinoDoc* doc = view->GetDocument()) {
                    doc->Redraw();
                }
            }
        } else if (request == HevKrMouseEventRHN::kRedrawDocument) {
            if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
                doc->Redraw();
            }
        }
    }

private:
    HevKrMouseEventRHN& m_event;
};

}  // namespace

HevKrSubscriberEntry* HevKrMouseEventListenerRHN::GetSubscriberEntry(HevKrEventSubscriber* listener) {
    HevKrSubscriberEntry* entry = HevKrEventSubscriber::GetSubscriberEntry(listener);
    // Handles' host sides are not noted, since DeliverDragMove finds the dragged one by itself and
    // m_others must stay empty for its short way.
    if (entry == nullptr || dynamic_cast<HevKrUI3DHandleRHN*>(listener) != nullptr) {
        return entry;
    }
    for (const auto& other : m_others) {
        // An expired link locks to null and entry is not null here, so a dead link never counts as
        // a match.
        if (other.lock().get() == entry) {
            return entry;
        }
    }
    // Rare (a compass, a test host): the shared link is looked up once.
    for (const HevKrSubscriberEntryRef& link : GetListenerEntries()) {
        if (link.get() == entry) {
            m_others.push_back(link);
            break;
        }
    }
    return entry;
}

bool HevKrMouseEventListenerRHN::DeliverDragMove(HevKrMouseEventRHN& event) {
    // buttonDown is true for any of the three buttons; a move with none held is a hover and has to
    // reach every handle.
    if (event.kind != HevKrMouseEventRHN::kMove || !event.buttonDown) {
        return false;
    }
    HevKrUI3DHandleRHN* dragging = HevKrUI3DHandleRHN::GetSoleDragging();
    if (dragging == nullptr || !dragging->IsListening() || dragging->GetManipulator() == nullptr ||
        dragging->GetRefCount() < 1) {
        return false;
    }
    // Expired links go before the emptiness test; otherwise a subscriber long gone would keep
    // forcing the full publication.
    m_others.erase(std::remove_if(m_others.begin(), m_others.end(),
                                  [](const std::weak_ptr<HevKrSubscriberEntry>& other) { return other.expired(); }),
                   m_others.end());
    if (!m_others.empty()) {
        return false;
    }
    bool linked = false;
    // The direct call bypasses Publish, so the link and its acceptance of this event are checked
    // here.
    for (const HevKrSubscriberEntryRef& link : dragging->GetSubscriptionEntries()) {
        if (link && link->GetPublisher() == this && link->Accepts(event)) {
            linked = true;
            break;
        }
    }
    if (!linked) {
        return false;
    }
    HevKrEventSender sender;
    // The sender stays empty for a listener nobody holds a reference to; the process-wide one has
    // the reference taken in GetInstance.
    if (GetRefCount() > 0) {
        sender = this;
    }
    dragging->OnMouseEvent(event, sender, 0);
    // True means delivered, not handled: the subscriber's answer is in event.handled.
    return true;
}

bool HevKrMouseEventListenerRHN::Dispatch(HevKrMouseEventRHN& event) {
    if (!m_enabled) {
        return false;
    }
    event.bestScore = 1e30;
    {
        // The inner block ends before the return, so the redraw comes after the last SettleHover.
        const RedrawOnExit redraw(event);
        // A leave that an earlier delivery left open (it threw).
        HevKrUI3DHandleRHN::SettleHover();
        // A drag move used to visit every handle's host side, and all but
        // the dragged one pass over it: with many tools that walk was most
        // of the step.
        if (!DeliverDragMove(event)) {
            Publish(event, 0);
            HevKrUI3DHandleRHN::SettleHover();
        }
    }
    return event.handled;
}

HevKrMouseEventRHN HevKrMouseEventFromMessage(const MSG& message) {
    int kind = 0;
    switch (message.message) {
    case WM_MOUSEMOVE:
        kind = HevKrMouseEventRHN::kMove;
        break;
    case WM_LBUTTONDOWN:
        kind = HevKrMouseEventRHN::kLeftDown;
        break;
    case WM_LBUTTONUP:
        kind = HevKrMouseEventRHN::kLeftUp;
        break;
    case WM_LBUTTONDBLCLK:
        kind = HevKrMouseEventRHN::kLeftDouble;
        break;
    case WM_RBUTTONDOWN:
        kind = HevKrMouseEventRHN::kRightDown;
        break;
    case WM_RBUTTONUP:
        kind = HevKrMouseEventRHN::kRightUp;
        break;
    case WM_RBUTTONDBLCLK:
        kind = HevKrMouseEventRHN::kRightDouble;
        break;
    case WM_MBUTTONDOWN:
        kind = HevKrMouseEventRHN::kMiddleDown;
        break;
    case WM_MBUTTONUP:
        kind = HevKrMouseEventRHN::kMiddleUp;
        break;
    case WM_MBUTTONDBLCLK:
        kind = HevKrMouseEventRHN::kMiddleDouble;
        break;
    default:
        break;
    }
    // wParam holds the buttons down after the message: a left press gives MK_LBUTTON and so true,
    // while releasing the only held button gives false.
    const bool down = (message.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
    return HevKrMouseEventRHN(kind, kind != 0 && down, message.pt.x, message.pt.y);
}

bool HevKrPreTranslateViewMessage(const MSG& message) {
    if (message.message < WM_MOUSEFIRST || message.message > WM_MOUSELAST) {
        return HevKrPreTranslateKeyMessage(message);
    }
    HevKrMouseEventRHN event = HevKrMouseEventFromMessage(message);
    // Messages in the mouse range without a kind, such as the wheel, are left to the host.
    if (event.kind == 0) {
        return false;
    }
    return HevKrMouseEventListenerRHN::GetInstance().Dispatch(event);
}
