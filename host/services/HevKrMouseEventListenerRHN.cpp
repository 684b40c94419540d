#include "host/services/HevKrMouseEventListenerRHN.h"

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
