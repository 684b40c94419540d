#pragma once

// The bending of an end curve laid on a strip, within the strip's tangent
// plane, where it meets a support's limit at curvature continuity.

#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx2D.h"

namespace fillet_end {

// The curve's curvature within the surface's tangent plane at t (its
// bending across the surface, as a boundary edge bends within its face).
double GeodesicCurvature(const KrxNurbsPCurve& curve, double t);

// The curvature at the start (end) of a curve on a surface, within the
// surface's tangent plane, made equal to k by moving the third control
// point from that end of its parameter curve along the parameter
// direction; false (curve unchanged) when no step reaches it.
bool MatchEndCurvature(KrxNurbsPCurve& curve, const Krx2DDirection& direction, double k, bool atEnd);

}  // namespace fillet_end
