// The gap between two edges at their nearest ends: of the four pairings of
// an end of one edge with an end of the other, the closest, and the point
// half-way between those two ends, where a chain of the two edges joins.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"

class HevKrTopEdge;

// The distance between the nearest ends of the two edges and the junction
// point half-way between them. False, with both outputs untouched, when
// either edge is missing or its ends cannot be evaluated (no curve, ends not
// finite).
bool EdgeEndDistance(double& distance, const HevKrTopEdge* edgeA, const HevKrTopEdge* edgeB,
                     Krx3DPoint& junction);
