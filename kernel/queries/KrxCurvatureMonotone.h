// Makes the curvature of a curve monotone along it.
//
// The curve is brought to order 4 (raised or lowered by a least-squares
// refit), then its inner control points are moved as little as needed for
// the curvature |C' x C''| / |C'|^3, sampled densely along the curve, to
// grow (or fall) monotonically from start to end; the direction is that of
// the curvature at the two ends. The first and the last control point stay.
//
// Refused (false, curve unchanged): fewer than 4 control points, a rational
// curve or one of several forms, a curve that is not 2- or 3-D, values that
// are not finite, an order change that fails, or a curvature that could not
// be made monotone.
#pragma once

class KrxNurbsMonoForm;

bool MakeCurvatureMonotone(KrxNurbsMonoForm& curve);

// Whether the sampled curvature of the curve is monotone within a relative
// tolerance (of the largest sampled curvature). samples < 2 uses the default
// sample count.
bool KrxIsCurvatureMonotone(const KrxNurbsMonoForm& curve, int samples = 0);
