// The least distance between two objects of the deviation analysis that are
// not curves: a brep (its faces, edges and vertices) against a brep or a
// mesh. Where they cross it is 0 at a point of their intersection; where
// they do not, it is found from the nearest pairs of a grid over the first
// object's faces, each pair moved by alternate closest points on the two
// objects until the distance stops falling (every step brings the pair
// nearer, and a pair of mutually closest points is where it ends).
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopObject.h"

// True with the point on the first object and the distance when both hold
// a brep or a mesh (the first a brep) and a distance was found.
bool LeastDistanceBetweenSurfaces(const HevKrRefPtr<HevKrTopObject>& first, const HevKrRefPtr<HevKrTopObject>& second,
                                  Krx3DPoint& onFirst, double& distance);
