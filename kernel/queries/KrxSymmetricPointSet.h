// Mirror symmetry of the points of a net of rows × columns (point (r, c) at
// r × columns + c). The candidate mirror planes are the bisector of the first
// row's end points and the bisector of the first column's end points; the one
// whose mirror pairs (r, c) ↔ (r, columns − 1 − c), respectively
// (r, c) ↔ (rows − 1 − r, c), fit best is the net's mirror plane.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <vector>

// The best of the two candidate planes into plane; mirrorsColumns tells
// which one (true: the row bisector). Ties choose the column bisector. Nothing
// is written for an empty net or a point count that does not match it.
bool KrxNetMirrorPlane(const std::vector<Krx3DPoint>& points, int rows, int columns, KrxMatPlane& plane,
                       bool& mirrorsColumns);

// True when the net has points and every point's mirror image at the net's
// mirror plane (KrxNetMirrorPlane, written into plane) lies within tolerance
// of one of the points; points within tolerance of the plane are their own
// partners.
bool IsSymmetricPointSet(const std::vector<Krx3DPoint>& points, int rows, int columns, KrxMatPlane& plane,
                         double tolerance = 1e-6);
