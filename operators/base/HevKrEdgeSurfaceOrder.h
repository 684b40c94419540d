// The order of the surface an edge runs on, in the parameter direction it
// runs along.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrTopBody;
class HevKrTopEdge;

// For an edge of the body that lies on a face: the order of the face's
// surface in the direction the edge runs along (u when v stays constant, v
// when u stays constant, the larger of the two otherwise); -1 when the edge
// lies on no face or the face has no surface.
int GetEdgeSurfaceOrder(const HevKrRefPtr<HevKrTopBody>& body, const HevKrRefPtr<HevKrTopEdge>& edge);
