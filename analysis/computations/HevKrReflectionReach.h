// Where the surfaces reflect the eye onto the light plane: for the designer
// who sees no reflection line, the place on the plane that the surfaces show
// him, so that he knows where to move the plane or the eye. Every face is
// sampled on a grid of its surface; from each point the ray from the eye is
// mirrored at the surface's normal and followed to the light plane.
#pragma once

#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrTopBody.h"

struct ReflectionReach {
    // Samples whose mirrored ray meets the plane in front of the surface.
    int hits = 0;
    // The middle of the points met (the median of each coordinate: rays that
    // graze a surface run far out and would pull a mean away), and the
    // range of the middle nine tenths of their offsets from the light plane's
    // origin along the lines' offset direction (the unit of y); the lines lie
    // at offsets i * distance.
    Krx3DPoint centre;
    double nearest = 0.0, farthest = 0.0;
};

// The light plane through `origin` with the normal, its lines along x and
// offset along y; the eye. Bodies without faces add nothing.
ReflectionReach ComputeReflectionReach(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                                       const Krx3DPoint& origin, const Krx3DVector& normal, const Krx3DVector& y,
                                       const Krx3DPoint& eye);
