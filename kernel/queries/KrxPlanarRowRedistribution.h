// Keeps a row of points in one plane and spreads the turning angles between
// its consecutive segments over the inner points by a law.
//
// The row's plane is the best-fit plane of its points (KrxPlaneFromPoints);
// every point is taken to its foot on that plane. In the plane the turning
// angle at inner point k (1 <= k <= n - 2) is the signed angle from segment
// k - 1 to segment k. The new angles are
//   - laws 0 and 1, and every law while `final` is false and a point is
//     picked: the mean of the angles at every inner point;
//   - laws 2 to 5: a blend from the first angle a to the last angle b,
//     a + (b - a) f(t), t = (k - 1) / (n - 3) the relative position among the
//     inner points, f(t) = t (2), sqrt(t) (3), t^2 (4), (1 - cos(pi t)) / 2 (5).
//
// What stays: the row is rebuilt from its first foot point along the first
// segment's direction with every segment keeping its length and the new
// angles; a similarity of the plane about the first point (a rotation and a
// uniform scale, which keep the angles) then brings the rebuilt last point
// back onto the foot of the old last point. So both ends stay at their feet
// on the plane (exactly where they were when the row was planar before), the
// segment lengths keep their ratios, and the angles are the law's.
//
// Refused (false, points untouched): fewer than 4 points; a law outside 0 to
// 5; `final` false with a picked point that is not an inner point (at either
// end or outside the row); a point that is not finite; a segment or the
// chord between the ends of (nearly) zero length, a rebuilt row whose ends
// meet, or a failing plane fit. The moved index serves only this refusal:
// the redistribution treats all inner points alike.
#pragma once

#include <vector>

#include "kernel/primitives/Krx3DPoint.h"

bool KrxPlanarRowRedistribution(std::vector<Krx3DPoint>& points, int movedIndex, bool pointPicked, int law,
                                bool final);
