// Every crossing of a wire with a plane, curve after curve in the wire's
// order. Each curve is sampled densely; every sign change of the signed
// plane distance between two samples brackets one crossing, which the
// curve/plane search refines inside the bracket (NURBS curves), or a
// bisection (other curves, and when the search does not settle inside the
// bracket). A sample lying on the plane is a crossing of its own. Crossings
// repeated at a junction of two curves are given once.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"

#include <vector>

class KrxMatPlane;
class KrxWire;

// The crossing points and their wire parameters (arc length from the
// wire's start, the full parametrisation is built when it is missing).
// Returns their count; 0 for an empty wire, a plane whose normal is not
// finite, a plane origin that is not finite, or curves that are not finite. Both lists are emptied first.
int IntersectWirePlane(KrxWire& wire, const KrxMatPlane& plane, std::vector<Krx3DPoint>& points,
                       std::vector<double>& parameters);
