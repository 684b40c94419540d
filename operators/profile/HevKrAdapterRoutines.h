// Routines on curve bodies that the adapter operators and the curve-matching
// operator share: splitting a curve body at its corners, sampling points
// along its edges, and the curve frame at the foot of a query point.
#pragma once

#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrTopBody.h"

// Splits the object's oriented edge wire at every junction where the line
// angle between the tangents on both sides (0 to 90 degrees, so a reversal
// counts as 0) exceeds `angleLimit` (radians). The stretches between those
// corners, in wire order, become curve bodies appended to `out` after it is
// emptied. Nothing for an object without edges. `unused` is not read.
void SplitWireAtCorners(const HevKrTopBody* object, std::vector<HevKrRefPtr<HevKrTopBody>>& out,
                        double angleLimit, double unused);

// max(count, 2) points of the object's oriented edge wire at evenly spaced
// fractions of its length, from its start to its end, appended to `out`.
// Nothing is appended for an object without edges.
void SampleEdgePoints(const HevKrTopBody* object, int count, std::vector<Krx3DPoint>& out);

// The curve frame of the object's oriented edge wire at the foot of the
// query point, by arc length: the foot, the first derivative (unit length
// by arc length), the unit principal normal, the curvature, its derivative
// and the torsion. Without an object or a wire the foot is the query point,
// the other outputs stay as they were and the answer is false, so that a
// caller never takes the query point for data measured on the object.
bool EvaluateCurveFrameAtFoot(const Krx3DPoint& query, const HevKrTopBody* object, Krx3DPoint& foot,
                              Krx3DVector& tangent, Krx3DVector& normal, double& curvature,
                              double& curvatureDerivative, double& torsion);
