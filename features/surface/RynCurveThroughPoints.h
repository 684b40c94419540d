// Curve through points: one smooth single-span curve through an ordered list
// of points, in space or on a support face (then a curve in the face's
// parameter plane). Used for curves through picked points, for curves the
// control-point modelling makes from selected points and for the polylines of
// the section analysis.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class KrxCurve;

// Chord-length parameters of the points (x, y, z of each point in a row):
// 0 and then the running sum of the distances between consecutive points,
// appended to out. Nothing for one point or none.
void ComputePointParameters(const std::vector<double>& coordinates, std::vector<double>& out);

// Fits a single Bezier span of order min(n, order) through the points (by
// least squares; with a tolerance other than 0 the point parameters are
// iterated to it) and raises it to the order when fewer points than the
// order were given. With a support face the curve lies on the face. A point
// that cannot be projected onto the face is left out of the fit: it would
// otherwise pull the curve to the face's parameter origin. When fewer than
// two points remain or the fit fails, the message "NoResultInconsistentInput"
// is posted and result and curve are emptied. Returns the result.
HevKrRefPtr<HevKrTopObject>& FitCurveThroughPoints(HevKrRefPtr<HevKrTopObject>& result,
                                                   const std::vector<Krx3DPoint>& points,
                                                   const HevKrRefPtr<HevKrTopFace>& support,
                                                   HevKrRefPtr<KrxCurve>& curve, int order, double tolerance,
                                                   double smoothing, bool showDeviation, bool clearDisplay);

// Shows the largest distance of the points from the curve (measured to the
// global closest point) at the curve point where it occurs, as a temporary
// number, and returns it; 0 when no point could be projected.
double ShowFitDeviation(const std::vector<Krx3DPoint>& points, KrxCurve* curve);
