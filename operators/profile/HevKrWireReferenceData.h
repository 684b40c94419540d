// Reference data on a top object: at the point of the object's oriented edge
// wire nearest to a query point, the point, the first derivative, the unit
// principal normal, the curvature, its derivative and a further derivative
// value.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrTopBody;

// The curve frame at the foot on a top object's wire is not available yet:
// the out point is the query point, the other outputs stay as they were, and
// the answer is false so that a caller never takes the query point for data
// measured on the object.
bool GetWireReferenceData(const Krx3DPoint& query, const HevKrTopBody* object, Krx3DPoint& point,
                          Krx3DVector& tangent, Krx3DVector& normal, double& curvature, double& curvatureDerivative,
                          double& further);
