// Test helper: projects world points to a viewport's screen from the camera's
// parameters alone (camera frame by Gram-Schmidt, pinhole or orthographic
// projection, port mapping), without the viewport's own transforms.
#pragma once

#include <cmath>

#include "platform/host/geometry/opennurbs_viewport.h"

namespace viewport_projection {

struct Screen {
    double x = 0.0, y = 0.0;
    double depth = 0.0;  // distance in front of the camera
};

inline Screen Project(const ON_Viewport& vp, const ON_3dPoint& p)
{
    ON_3dVector back = -vp.CameraDirection();
    back = back / back.Length();
    ON_3dVector up = vp.CameraUp() - back * (vp.CameraUp() * back);
    up = up / up.Length();
    const ON_3dVector right(up.y * back.z - up.z * back.y, up.z * back.x - up.x * back.z,
                            up.x * back.y - up.y * back.x);
    const ON_3dVector d = p - vp.CameraLocation();
    const double cx = d * right, cy = d * up, depth = -(d * back);
    double l, r, b, t, n, f;
    vp.GetFrustum(&l, &r, &b, &t, &n, &f);
    int pl, pr, pb, pt;
    vp.GetScreenPort(&pl, &pr, &pb, &pt);
    // Point on the near plane's window that the eye sees p through.
    const double wx = vp.IsPerspectiveProjection() ? cx * n / depth : cx;
    const double wy = vp.IsPerspectiveProjection() ? cy * n / depth : cy;
    Screen s;
    s.x = pl + (wx - l) / (r - l) * (pr - pl);
    s.y = pb + (wy - b) / (t - b) * (pt - pb);
    s.depth = depth;
    return s;
}

}  // namespace viewport_projection
