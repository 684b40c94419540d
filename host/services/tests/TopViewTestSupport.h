// The active view of a test document turned into a parallel view from above
// (camera at z = 50 looking down, y up), showing half-height h around the
// origin, so that tests can reason about pixels in world units.
#pragma once

#include "platform/host/document/rhinoSdkDoc.h"

namespace host_test {

inline bool LookFromAbove(CRhinoDoc* doc, double h, CRhinoView*& view) {
    view = nullptr;
    if (doc == nullptr) return false;
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    if (views.Count() == 0) return false;
    view = views[0];
    doc->SetActiveView(view);
    ON_Viewport vp = view->ActiveViewport().VP();
    vp.SetProjection(ON::parallel_view);
    if (!vp.SetCameraLocation(ON_3dPoint(0, 0, 50)) || !vp.SetCameraDirection(ON_3dVector(0, 0, -1)) ||
        !vp.SetCameraUp(ON_3dVector(0, 1, 0))) {
        return false;
    }
    double aspect = 1.0;
    vp.GetScreenPortAspect(aspect);
    return vp.SetFrustum(-h * aspect, h * aspect, -h, h, 1.0, 100.0) && view->ActiveViewport().SetVP(vp);
}

}  // namespace host_test
