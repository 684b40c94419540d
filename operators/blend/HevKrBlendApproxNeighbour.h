// The rules of the neighbour row matching's smoothing (HevKrBlendApprox310::
// MatchNeighbourRow): how strongly the blend surface is tied to the
// neighbour's curvature across the common row, when the stepwise smoothing
// ends and whether its result is taken. Angles are the largest normal angles
// across the common row, in radians.
#pragma once

// The weight of the boundary curvature rows: 1000 for a surface with five or
// more control points across the blend (V), 0 for fewer.
double HevKrBlendNeighbourCrossWeight(int controlPointsV);

// Whether the smoothing ends after a step that measured `angle`: the step
// failed, the angle is no better than the start angle, it is within the
// normal tolerance, or (after an earlier measured step with angle `previous`
// above 0) it is no better than that one or improves on it by less than a
// tenth.
bool HevKrBlendNeighbourSmoothingEnds(bool stepSucceeded, double angle, double startAngle, double previous,
                                      double normalTolerance);

// Whether the smoothed surface replaces the blend surface: it must be better
// than the start, and either the start was outside the normal tolerance or
// the angle changed by more than half the start angle.
bool HevKrBlendNeighbourTakesSmoothing(double startAngle, double angle, double normalTolerance);
