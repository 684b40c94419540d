// Arranges the host's viewport when the full-window workbench starts and
// whenever a document is opened or created while it runs, over the next
// three idle calls: (1) the first standard view becomes the active view and
// the viewport tabs are hidden; (2) an empty document shows the system's
// wireframe mode in a parallel view looking from (-1, -1, 1), and the
// construction planes are listed again; (3) the views are told through a
// host view event. Between arrangements the idle watcher is disabled.
//
// The host stand-in has no maximized views yet: the active view is not
// maximized.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"

class HevKrEndOpenDocumentEvent;
class HevKrNewDocumentEvent;

class ZorOrvaneRhinoViewportSetter : public HevKrEventSubscriber, public CRhinoIsIdle {
    HEVKR_DECLARE_CLASS(ZorOrvaneRhinoViewportSetter, HevKrEventSubscriber)
    // Registers with the host, subscribes to the document watcher's open
    // and new events, and starts an arrangement.
    ZorOrvaneRhinoViewportSetter();
    ~ZorOrvaneRhinoViewportSetter() override;

    void Notify(const CRhinoIsIdle::CParameters& params) override;

    void OnEndOpenDocument(HevKrEndOpenDocumentEvent& event, HevKrEventSender& sender, int code);
    void OnNewDocument(HevKrNewDocumentEvent& event, HevKrEventSender& sender, int code);

    // 0 idle, 1 to 3 the next step.
    int GetStep() const { return m_step; }

private:
    void Arm();
    int m_step = 0;
};
