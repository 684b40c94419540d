// What the 3D ruler shows while its measuring handle is dragged in view
// mode, read from its drawing and worked out apart with OpenCASCADE's lines
// and planes: the handle moves in the plane through the ruler's origin
// parallel to the screen, from the point of the grabbed ruler line nearest
// to the press's cursor line, by what the cursor moved in that plane. The
// labels are the distance from the origin and the three coordinates along
// the view's camera axes.
#pragma once

#include <Extrema_ExtElC.hxx>
#include <Extrema_POnCurv.hxx>
#include <IntAna_IntConicQuad.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <array>

#include "host/services/tests/HostCursorLineTestSupport.h"
#include "kernel/primitives/Krx3DPoint.h"

namespace host_test {

// The distance and the three coordinates a drag shows that grabbed the
// ruler's vertical screen line (through the origin, along the camera's Y
// axis) at the press pixel and ended at the last pixel; false when the
// lines do not meet as a drag makes them.
inline bool ExpectedRulerMeasure(const CRhinoView& view, const Krx3DPoint& origin, int pressX, int pressY,
                                 int lastX, int lastY, std::array<double, 4>& expected) {
    const ON_Viewport& vp = view.ActiveViewport().VP();
    const auto dir = [](const ON_3dVector& v) { return gp_Dir(v.x, v.y, v.z); };
    const gp_Pnt o(origin.GetX(), origin.GetY(), origin.GetZ());
    const gp_Pln screen(o, dir(vp.CameraZ()));
    const gp_Lin ruler(o, dir(vp.CameraY()));
    const gp_Lin press = CursorLineOf(view, pressX, pressY);
    const gp_Lin last = CursorLineOf(view, lastX, lastY);
    Extrema_ExtElC nearest(ruler, press, 1e-12);
    if (!nearest.IsDone() || nearest.NbExt() != 1) return false;
    Extrema_POnCurv onRuler, onPress;
    nearest.Points(1, onRuler, onPress);
    IntAna_IntConicQuad a(press, screen, 1e-12);
    IntAna_IntConicQuad b(last, screen, 1e-12);
    if (!a.IsDone() || !b.IsDone() || a.NbPoints() != 1 || b.NbPoints() != 1) return false;
    const gp_Pnt want = onRuler.Value().Translated(gp_Vec(a.Point(1), b.Point(1)));
    const gp_Vec v(o, want);
    expected = {v.Magnitude(), v.Dot(gp_Vec(dir(vp.CameraX()))), v.Dot(gp_Vec(dir(vp.CameraY()))),
                v.Dot(gp_Vec(dir(vp.CameraZ())))};
    return true;
}

}  // namespace host_test
