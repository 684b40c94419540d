// Placement of the first control points of a curve so that its start meets a
// target with position, tangent, curvature and curvature-derivative
// continuity, and the spreading of a control-point move over the following
// control points.
//
// Conventions shared by every function here:
// - the matched end is the start of the curve: P0 lies on the joint, P1, P2
//   and P3 are the next control points (a caller matching the end reverses
//   the curve before and after);
// - o is the order of the curve; the placements are the end conditions of a
//   Bezier curve of degree o - 1 (for a B-spline they hold exactly when its
//   first span behaves as a Bezier segment);
// - curvature and its derivative are taken with respect to arc length and
//   measured in the plane of the tangent and a given normal direction n: P2
//   lies on the side of n for a positive curvature.
// The curvature placements need o > 2, the curvature-derivative placements
// o > 3; for lower orders they leave the points as they are.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class KrxMatPlane;
class KrxNurbsMonoForm;

// Moves the control points after `index` (form 0) by a share of the move of
// control point `index` to `position`; that control point itself is not
// written. 0 < mode < 10: the last `mode` control points stay and the share
// falls linearly towards them; mode >= 10: the last mode / 10 stay and
// mode % 10 picks the law (0 linear, 1 quadratic, 2 square root, 3 cosine).
// A negative mode, mode 0 or rigid translates every following control point
// by the full move. greville measures the fall along the Greville abscissae
// instead of the indices. Nothing for an index outside [0, n - 2].
void PropagateControlPointMove(KrxNurbsMonoForm* curve, int index, const Krx3DPoint& position, int mode,
                               bool greville, bool rigid);

// P2 := its foot on the tangent line (P0, P1 - P0) plus the height that gives
// the curvature kappa along unit(n).
void PlaceCurvatureControlPoint(const Krx3DVector& n, double kappa, int order, const Krx3DPoint& P0,
                                const Krx3DPoint& P1, Krx3DPoint& P2);

// P3 := its foot on the tangent line plus the height, in the plane of the
// tangent and n, that gives the arc-length derivative kappaPrime of the
// curvature (measured along t). kappa is not used: P2 already carries the
// curvature. Nothing when |P1 - P0| < 0.001.
void PlaceCurvatureDerivativeControlPoint(const Krx3DVector& n, const Krx3DVector& t, double kappa,
                                          double kappaPrime, int order, const Krx3DPoint& P0, const Krx3DPoint& P1,
                                          const Krx3DPoint& P2, Krx3DPoint& P3);

// P2 placed for kappa with its height measured from the plane through P0 with
// normal n (a unit vector): along the move direction when one is given,
// otherwise by projection onto that plane; then, without a move direction,
// kept in the constraint plane when one is given and it meets the target
// plane.
void PlaceCurvatureControlPointInPlane(const Krx3DVector& n, double kappa, int order, const Krx3DPoint& P0,
                                       const Krx3DPoint& P1, Krx3DPoint& P2, const KrxMatPlane* constraint = nullptr,
                                       const Krx3DVector* direction = nullptr);
// The same on arrays of three doubles; nothing when one of them is null.
void PlaceCurvatureControlPointInPlaneRaw(const Krx3DVector& n, double kappa, int order, const double* P0,
                                          const double* P1, double* P2, const KrxMatPlane* constraint = nullptr,
                                          const Krx3DVector* direction = nullptr);

// P3 placed for kappaPrime with its height measured from the plane through P0
// with normal n; b is the tangent of the side being matched (the offset of P2
// from P1 is measured across it). Nothing when |P1 - P0| < 0.001. The
// points are those of a single Bezier span unless `startSpans` gives the
// distances from the curve's start to the next three knots of its expanded
// knot sequence (a curve of several spans).
void PlaceCurvatureDerivativeControlPointInPlane(const Krx3DVector& n, const Krx3DVector& b, double kappaPrime,
                                                 int order, const Krx3DPoint& P0, const Krx3DPoint& P1,
                                                 const Krx3DPoint& P2, Krx3DPoint& P3,
                                                 const Krx3DVector* direction = nullptr,
                                                 const double* startSpans = nullptr);
// The same on arrays of three doubles; nothing when one of them is null.
void PlaceCurvatureDerivativeControlPointInPlaneRaw(const Krx3DVector& n, const Krx3DVector& b, double kappaPrime,
                                                    int order, const double* P0, const double* P1, const double* P2,
                                                    double* P3, const Krx3DVector* direction = nullptr);

// Orthogonal projection of the point onto the plane (origin, normal).
void ProjectPointOnPlane(const Krx3DVector& normal, const Krx3DPoint& origin, Krx3DPoint& point);
// The same on arrays of three doubles; nothing when one of them is null.
void ProjectPointOnPlaneRaw(const Krx3DVector& normal, const double* origin, double* point);

// Control point `index` of form 0 as a Cartesian point: the geometric
// coordinates (at most three, the rest 0), divided by the weight of a
// rational family. Origin for an index outside the family.
void GetCartesianControlPoint(const KrxNurbsMonoForm& curve, int index, Krx3DPoint& point);
// Writes the point's geometric coordinates into control point `index` of
// form 0, keeping the weight of a rational family and any stored coordinate
// beyond them. Nothing for an index outside the family.
void SetCartesianControlPoint(KrxNurbsMonoForm& curve, int index, const Krx3DPoint& point);
