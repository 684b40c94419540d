// Camera moves of the views, on the viewport alone: wheel zoom, orbit,
// pan, zoom extents, and keeping the frustum in the aspect of a resized
// port. Each answers false and leaves the viewport unchanged when the
// result would be no valid camera.
#pragma once

#include "platform/host/base/opennurbs_bounding_box.h"
#include "platform/host/geometry/opennurbs_viewport.h"

namespace zorhost {

// Zooms by the factor (< 1 closer, > 1 farther) about the target: a
// parallel view scales its frustum window, a perspective view moves the
// camera along the line to the target.
bool ZoomView(ON_Viewport& vp, const ON_3dPoint& target, double factor);

// Orbits the camera about the target: dx pixels turn about the world z
// axis, dy pixels tilt about the camera's x axis (0.5 degree per pixel).
bool OrbitView(ON_Viewport& vp, const ON_3dPoint& target, double dx, double dy);

// Moves camera and target so that what was under a pixel follows the mouse
// by (dx, dy) pixels (x right, y down), measured at the target's depth.
bool PanView(ON_Viewport& vp, ON_3dPoint& target, double dx, double dy);

// Frames the box: the camera keeps its direction and looks at the box's
// centre (the new target) from a distance where the whole box fits, with
// near and far planes around it. An invalid box frames nothing (false).
bool ZoomExtents(ON_Viewport& vp, const ON_BoundingBox& box, ON_3dPoint& target);

// Sets the screen port to width x height pixels and widens or narrows the
// frustum window about its centre to the port's aspect, keeping its height.
bool FitViewToPort(ON_Viewport& vp, int width, int height);

// The point the camera looks at at the middle of its near and far planes.
ON_3dPoint DefaultTarget(const ON_Viewport& vp);

}  // namespace zorhost
