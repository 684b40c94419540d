// Where a viewport looks, for the tests that turn a view onto a plane: the
// middle of its frustum along the camera direction.
#pragma once

#include "platform/host/geometry/opennurbs_viewport.h"

namespace viewport_test {

// The point halfway between the near and far planes on the camera's line of
// sight, with that direction unitised; false when the viewport has no
// frustum or no direction.
inline bool FrustumMiddle(const ON_Viewport& vp, ON_3dPoint& middle, ON_3dVector& direction) {
    double l, r, b, t, n, f;
    if (!vp.GetFrustum(&l, &r, &b, &t, &n, &f)) {
        return false;
    }
    direction = vp.CameraDirection();
    if (!direction.Unitize()) {
        return false;
    }
    middle = vp.CameraLocation() + direction * (0.5 * (n + f));
    return true;
}

}  // namespace viewport_test
