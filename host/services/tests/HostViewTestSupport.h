// The active view of a new document turned into an oblique perspective view
// of the origin (camera 40 units away, world z up, half-height 2 at the near
// distance 5, far 100), so that no plane of the world is the screen's, and
// the two conversions the drag tests and benchmarks make in it: a world
// point to its client pixel, and a pixel to its cursor line.
#pragma once

#include <cmath>
#include <string>

#include "kernel/primitives/Krx3DPoint.h"
#include "platform/host/document/rhinoSdk.h"

namespace host_test {

// `towardsCamera` points from the origin to the camera (made a unit here).
// Answers false, leaving the view part-set, when the viewport refuses one of
// the settings.
inline bool StartObliqueView(CRhinoView*& view, ON_3dVector towardsCamera = ON_3dVector(1.0, -1.7, 1.2)) {
    zh::App::NewDocument();
    ON_SimpleArray<CRhinoView*> views;
    RhinoApp().ActiveDoc()->GetViewList(views);
    view = views[0];
    RhinoApp().ActiveDoc()->SetActiveView(view);
    towardsCamera.Unitize();
    ON_Viewport vp = view->ActiveViewport().VP();
    vp.SetProjection(ON::perspective_view);
    if (!vp.SetCameraLocation(ON_3dPoint(0, 0, 0) + towardsCamera * 40.0) || !vp.SetCameraDirection(-towardsCamera) ||
        !vp.SetCameraUp(ON_3dVector(0, 0, 1))) {
        return false;
    }
    double aspect = 1.0;
    vp.GetScreenPortAspect(aspect);
    return vp.SetFrustum(-2.0 * aspect, 2.0 * aspect, -2.0, 2.0, 5.0, 100.0) && view->ActiveViewport().SetVP(vp);
}

// The view's screen position of a world point, unrounded.
inline ON_3dPoint ScreenOf(const CRhinoView& view, const Krx3DPoint& p) {
    ON_Xform w2s;
    view.ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
    return w2s * ON_3dPoint(p.GetX(), p.GetY(), p.GetZ());
}

// The client pixel nearest to a world point's screen position.
inline void PixelOf(const CRhinoView& view, const Krx3DPoint& p, int& x, int& y) {
    const ON_3dPoint s = ScreenOf(view, p);
    x = static_cast<int>(std::lround(s.x));
    y = static_cast<int>(std::lround(s.y));
}

// A left-button item of the scripted mouse input at a client pixel, the
// modifier words (" shift", " ctrl") appended.
inline std::string LeftMouseItem(const char* action, int x, int y, const char* mods = "") {
    return std::string("mouse ") + action + " left " + std::to_string(x) + " " + std::to_string(y) + mods + "\n";
}

}  // namespace host_test
