/*
 * Arranges the view as a small state machine driven by the host's idle calls. Arm() enables the
 * idle watcher and sets step 1; Notify() does one step per call, advances m_step and disables the
 * watcher after the third. An open or new document event arms it again, so an arrangement still
 * under way starts over from step 1.
 */
#include "host/plugin/ZorOrvaneRhinoViewportSetter.h"

#include <cmath>

#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"

namespace {

// Step 1: the first standard view active, the viewport tabs hidden.
void ShowFirstView() {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        return;
    }
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views, true, false);
    if (views.Count() > 0) {
        doc->SetActiveView(views[0]);
    }
    RhinoApp().RunScript(u"_ViewportTabs _Hide", 0);
}

// Step 2: an empty document (or none) looks at the origin from (-1, -1, 1)
// in the system's wireframe mode.
void PrepareEmptyView() {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    // A valid bounding box means the document has content, and its view is then left alone. Having
    // no document counts as empty and goes on.
    if (doc != nullptr && doc->TightBoundingBox().IsValid()) {
        return;
    }
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return;
    }
    view->ActiveViewport().SetDisplayModeId(HevKrDisplayManagerAttributes::GetWireframeModeId());
    if (doc != nullptr) {
        doc->Redraw();
    }
    // This is a local copy: none of the changes below reach the view until SetVP() at the end.
    ON_Viewport vp = view->ActiveViewport().VP();
    const ON_3dPoint location = vp.CameraLocation();
    // The camera's distance from the origin, kept when the camera is moved below.
    const double distance = std::sqrt(location.x * location.x + location.y * location.y + location.z * location.z);
    // A perspective frustum is given at the near plane; the parallel one
    // keeps the size it showed at the origin's distance.
    double left = 0, right = 0, bottom = 0, top = 0, nearDist = 0, farDist = 0;
    // This has to come before the switch to parallel projection, since it asks whether the view is
    // still in perspective. The last two tests prevent a division by zero and a frustum of no
    // size.
    if (vp.IsPerspectiveProjection() && vp.GetFrustum(&left, &right, &bottom, &top, &nearDist, &farDist) &&
        nearDist > 0 && distance > 0) {
        // With the near plane at 1, a half width of 0.5 and the camera 50 from the origin, the
        // scale is 50 and the parallel half width becomes 25, which is what the perspective view
        // spanned at that distance.
        const double scale = distance / nearDist;
        vp.SetFrustum(left * scale, right * scale, bottom * scale, top * scale, nearDist, farDist);
    }
    vp.SetProjection(ON::parallel_view);
    // About 0.577, which gives (-1, -1, 1) length 1. At a distance of 100 the camera stands at
    // about (-57.7, -57.7, 57.7), and the reversed vector points it back at the origin.
    const double unit = 1.0 / std::sqrt(3.0);
    const ON_3dVector from(-unit, -unit, unit);
    vp.SetCameraLocation(ON_3dPoint(distance * from.x, distance * from.y, distance * from.z));
    vp.SetCameraDirection(ON_3dVector(-from.x, -from.y, -from.z));
    vp.SetCameraUp(ON_3dVector(0, 0, 1));
    view->ActiveViewport().SetVP(vp);
}

}  // namespace

// Registers with the host before Arm() enables the watcher. Arming here makes the first
// arrangement run without waiting for a document event.
ZorOrvaneRhinoViewportSetter::ZorOrvaneRhinoViewportSetter() : CRhinoIsIdle(GetPlugInUuid()) {
    Register();
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    Subscribe(&watcher, HevKrEndOpenDocumentEvent(), &ZorOrvaneRhinoViewportSetter::OnEndOpenDocument, 0);
    Subscribe(&watcher, HevKrNewDocumentEvent(), &ZorOrvaneRhinoViewportSetter::OnNewDocument, 0);
    Arm();
}

// Subscriptions go first, so that no document event can arm the watcher after it is unregistered.
ZorOrvaneRhinoViewportSetter::~ZorOrvaneRhinoViewportSetter() {
    UnsubscribeAll();
    UnRegister();
}

void ZorOrvaneRhinoViewportSetter::Arm() {
    Enable(true);
    m_step = 1;
}

void ZorOrvaneRhinoViewportSetter::OnEndOpenDocument(HevKrEndOpenDocumentEvent&, HevKrEventSender&, int) { Arm(); }

void ZorOrvaneRhinoViewportSetter::OnNewDocument(HevKrNewDocumentEvent&, HevKrEventSender&, int) { Arm(); }

void ZorOrvaneRhinoViewportSetter::Notify(const CRhinoIsIdle::CParameters&) {
    switch (m_step) {
        case 1:
            ShowFirstView();
            m_step = 2;
            break;
        case 2:
            PrepareEmptyView();
            HevKrCPlanesManagerImpl::Instance().Reload();
            m_step = 3;
            break;
        case 3: {
            HevKrViewEventImpl event;
            HevKrDocumentEventWatcher::Instance().Publish(event, 0);
            m_step = 0;
            Enable(false);
            break;
        }
        // Step 0 has no work left; a call that still arrives only disables the watcher again.
        default:
            Enable(false);
            break;
    }
}
