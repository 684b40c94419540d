#include "host/services/HevKrMouseEventListenerRHN.h"

#include "host/services/HevKrKeyboardHookRHN.h"

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/win/win_api.h"
#include "platform/win/win_types.h"

namespace {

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
    RemoveAllListeners();
}

namespace {

// Carries out the request when the dispatch ends, also by an exception.
class RedrawOnExit {
public:
    explicit RedrawOnExit(HevKrMouseEventRHN& event) : m_event(event) {}
    ~RedrawOnExit() {
        const int request = m_event.redrawRequest;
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

bool HevKrMouseEventListenerRHN::Dispatch(HevKrMouseEventRHN& event) {
    if (!m_enabled) {
        return false;
    }
    event.bestScore = 1e30;
    {
        const RedrawOnExit redraw(event);
        Publish(event, 0);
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
    const bool down = (message.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
    return HevKrMouseEventRHN(kind, kind != 0 && down, message.pt.x, message.pt.y);
}

bool HevKrPreTranslateViewMessage(const MSG& message) {
    if (message.message < WM_MOUSEFIRST || message.message > WM_MOUSELAST) {
        return HevKrPreTranslateKeyMessage(message);
    }
    HevKrMouseEventRHN event = HevKrMouseEventFromMessage(message);
    if (event.kind == 0) {
        return false;
    }
    return HevKrMouseEventListenerRHN::GetInstance().Dispatch(event);
}
