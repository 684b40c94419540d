// How well two surfaces meet along a common edge: the largest gap between
// corresponding points and the largest angle between the surface normals,
// sampled evenly along the edge. When the worst angle falls just below half a
// degree the neighbourhood of the worst sample is sampled again, so that a
// result near the usual half-degree acceptance limit is not missed between
// two samples.
//
// Both functions answer false, with gap and angle at their worst values
// (infinity, and the largest angle the measure can give), when a surface
// cannot be measured: not three-dimensional, too few control points, or a
// control value or domain end that is not finite. Neither changes the
// surfaces (the projection may fill their evaluation caches).
#pragma once

class KrxNurbsDiPar;
class Krx3DPoint;

// Whether a largest angle lies in the band of the local re-sampling: strictly
// between 0.4 and 0.5 degrees. The ends are guarded by 1e-12 rad so that an
// angle of exactly 0.4 or 0.5 degrees, measured with rounding, stays outside.
bool KrxIsInRefinementBand(double angle);

// The U-end side of `first` against the U-start side of `second`, both run
// over their V domains in the same direction. The angle of a sample is that of
// the normal lines (0 to pi/2, opposite normals count as parallel).
// curvatureDifference is the largest CurvatureDifference of the normal
// curvatures across the edge (along U), curvatureFirst/Second the largest
// absolute ones; worstPoint is the point of `first` at the largest angle;
// firstAngle/lastAngle the angles at the edge ends. Optional outputs may be
// null. projectOnSecond takes the point of `second` as the nearest point of
// its U-start side instead of by parameter; fineSampling takes 41 samples
// instead of 15.
bool MeasureEdgeDeviation(KrxNurbsDiPar& first, KrxNurbsDiPar& second, double& gap, double& angle,
                          double& curvatureDifference, double* curvatureFirst, double* curvatureSecond,
                          Krx3DPoint* worstPoint, double* firstAngle, double* lastAngle, bool projectOnSecond,
                          bool fineSampling);

// Any side of either surface. firstAtEnd 1: the side of `first` lies at the
// last parameter of its direction (otherwise the first); secondAtStart 1: the
// side of `second` lies at the first parameter (otherwise the last);
// firstAlongV / secondAlongV 1: the side is a line of constant u, running
// along V (otherwise constant v, running along U). The running direction of
// the second side is found from the end points. The angle is that between the
// oriented normals (0 to pi). projectOnSecond moves each point of `second` to
// the foot of the perpendicular from the point of `first` onto its side curve.
bool MeasureSideDeviation(KrxNurbsDiPar& first, KrxNurbsDiPar& second, int firstAtEnd, int secondAtStart,
                          int firstAlongV, int secondAlongV, double& gap, double& angle, bool projectOnSecond);
