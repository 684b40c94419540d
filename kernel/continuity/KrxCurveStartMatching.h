// Matching the start of a curve to target data: a point (G0), a tangent line
// (G1), a curvature (G2) and a curvature derivative (G3). The matched end is
// always the start; callers reverse a curve before and after to match its end.
//
// Arguments shared by the matchers: P the target point; t the target tangent
// direction (any length); n a direction on the side towards which the curve
// must bend (in and out: see keepCurvature); kappa the target curvature and
// kappaPrime the target arc-length derivative of curvature. mode and greville
// are the propagation mode and weighting of PropagateControlPointMove (a
// negative mode moves only the placed control points); propagation is never
// rigid here. keepCurvature leaves the curvature as it is: control point 2 is
// not placed and the G3 step uses the curve's own curvature and principal
// normal at the start (n receives that normal).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class KrxCurve;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;

// Places the first control points of form 0 (up to four, by continuity 0 .. 3
// and the order); first raises the multiplicity of the first interior knot to
// the continuity level so that the first span acts as a Bezier segment.
void MatchNurbsCurveStart(int continuity, int mode, KrxNurbsMonoForm* curve, const Krx3DPoint& P, Krx3DVector& n,
                          const Krx3DVector& t, double kappa, double kappaPrime, bool greville, bool keepCurvature);

// Any kernel curve: a curve family is matched by MatchNurbsCurveStart; a curve
// on a surface has position and tangent matched in the surface's parameter
// plane (P, n and t given as (u, v, 0)) and is replaced by a new curve on the
// same surface, then curvature and curvature derivative (values of the curve
// in space) are matched by one-unknown least-squares solves. With both n and
// t null only the position of a curve on a surface is matched. Other kinds
// and a null curve are left as they are.
void MatchCurveStart(int continuity, int mode, HevKrRefPtr<KrxCurve>& curve, const Krx3DPoint& P, Krx3DVector& n,
                     const Krx3DVector& t, double kappa, double kappaPrime, bool greville, bool keepCurvature);

// G2 at the start of a curve on a surface: moves the third control point of
// the parameter curve along the parameter-plane direction until the curve's
// curvature in space at its start is kappa (as near as the solve gets).
void MatchCurveOnSurfaceCurvature(HevKrRefPtr<KrxNurbsPCurve>& curve, const Krx2DDirection& direction,
                                  double kappa);

// G3 at the start of a curve on a surface: the same with the fourth control
// point and the arc-length derivative of curvature; the caller's curve takes
// over the parameter curve and surface of the solved curve.
void MatchCurveOnSurfaceCurvatureDerivative(HevKrRefPtr<KrxNurbsPCurve>& curve, const Krx2DDirection& direction,
                                            double kappaPrime);
