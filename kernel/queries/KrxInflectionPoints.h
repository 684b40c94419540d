// Inflection points of a NURBS curve: the parameters where the curve changes
// the side to which it bends, i.e. where the signed curvature of its planar
// image changes sign. A spatial curve is taken in the best-fit plane of its
// control points: the sign is that of (C' x C'') . n with n the plane's
// normal, which is the sign of the curvature of the curve projected onto the
// plane. A curve that does not lie in a plane inflects only where its 3-D
// curvature vanishes: of the sign changes in the best-fit plane only those
// where the curve is straight for an instant count (a helix or a twisted
// cubic, bending to one side all along, has none).
//
// The search samples every span densely, takes both one-sided values at
// every inner knot (where a C1 or C0 joint may flip the sign), brackets each
// sign change between two samples, and bisects it to rounding. Where the
// signed curvature dips towards zero between samples without a sampled sign
// change, the dip is searched for a pair of close sign changes. A piece along
// which the curvature is zero within rounding (a straight piece) carries no
// sign: a sign change across it counts once, a kept sign across it not at
// all. Never throws.
#pragma once

#include <vector>

class KrxCurve;

// Clears the list; for a NURBS family (first form) of geometric dimension 2
// or 3 fills it with its inflection parameters in ascending order. True when
// at least one was found; other curves give false and an empty list.
bool GetInflectionPoints(KrxCurve* curve, std::vector<double>& parameters);
