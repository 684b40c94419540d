// Matching a surface boundary through its cross curves: the iso-curves that
// start on the side being matched and run into the surface. A cross curve is
// cut at a parameter along the side, its first control points are moved so
// that its start meets reference data (point, tangent plane, normal
// curvature, curvature derivative), and a surface refitted from such curves
// with the side direction as U and the cross direction (from the side
// inwards) as V is turned back into the parametrisation it was cut from.
//
// Sides are numbered 0 (U start), 1 (V start), 2 (V end), 3 (U end). Along
// side s the surface point at parameter t is (StartU, t) for side 0,
// (t, StartV) for side 1, (t, EndV) for side 2 and (EndU, t) for side 3.
//
// Propagation modes are those of PropagateControlPointMove: a negative mode
// moves only the matched control points.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class KrxKnotVector;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

// The iso-curve at t across the side, reversed for sides 2 and 3 so that it
// starts on the side (a new curve; the holder gets its one reference). The
// boundary tangent is +Sv on side 0, -Su on side 1, +Su on side 2 and -Sv on
// side 3, so that walking along it the surface lies on the same hand for
// every side; the optional second derivative along the side is Svv (sides 0
// and 3) or Suu (sides 1 and 2), unsigned. Null for a null surface, a side
// outside 0 .. 3 or a surface that gives no iso-curve; the outputs are then
// left as they were.
HevKrRefPtr<KrxNurbsMonoForm> CrossCurveAtSide(double t, const KrxNurbsDiPar* surface, int side,
                                               Krx3DVector* boundaryTangent,
                                               Krx3DVector* secondDerivative = nullptr);

// Moves control points 0 .. 3 (form 0) of the cross curve so that its start
// meets the reference: flags[0] puts Q0 on P; flags[1] puts Q1, carried
// along by Q0's move, into the tangent plane through Q0 with normal N (along
// the move direction when one is given, else by projection); flags[2] (order
// above 2) sets the height of Q2, carried along the same way, over that
// plane for the normal curvature kappa (the curve's first two knot spans
// taken into account); flags[2] and flags[3]
// (order above 3) place Q3 for the curvature derivative kappaPrime, turning
// N and kappaPrime round first when the curve's start curvature and kappa
// differ in sign (the caller's N is changed). Every move is spread over the
// following control points by the propagation mode; propagation kind 2 makes
// that spread rigid; greville weights it along the Greville abscissae. The
// reference cross derivative does not enter the computation.
void MatchCrossCurve(const bool flags[4], int mode, int propagationKind, KrxNurbsMonoForm* crossCurve,
                     const Krx3DVector& boundaryTangent, const Krx3DPoint& P, Krx3DVector& N,
                     const Krx3DVector& referenceCrossDerivative, double kappa, double kappaPrime,
                     const Krx3DVector* moveDirection, bool greville);

// Moves control point 3 only, for the curvature derivative kappaPrime; N and
// kappaPrime turn round when the start curvature and kappa differ in sign.
// planar > 0 first projects Q3 onto the plane through Q0 spanned by N and
// Q1 - Q0. Nothing below order 4.
void MatchCrossCurveCurvatureDerivative(int mode, KrxNurbsMonoForm* crossCurve, const Krx3DVector& boundaryTangent,
                                        Krx3DVector& N, double kappa, double kappaPrime, int planar);

// The knot vector across the side, oriented from the side inwards: the V
// knots for sides 1 and 2 (reversed for side 2), the U knots for sides 0 and
// 3 (reversed for side 3). A new knot vector (the caller owns it); null for a
// null surface or a side outside 0 .. 3.
HevKrRefPtr<KrxKnotVector> CrossKnotVectorForSide(const KrxNurbsDiPar* surface, int side);

// Turns a surface fitted with the side direction as U and the cross
// direction as V back into the parametrisation of the surface it was cut
// from: side 0 exchanges U and V, side 2 reverses V, side 3 exchanges U and
// V and then reverses U, side 1 stays. Nothing for a null surface or a side
// outside 0 .. 3.
void RestoreSideOrientation(KrxNurbsDiPar* surface, int side);

// The normal curvature across the side at parameter t (the sign of the
// direction does not matter) and, when asked, the unit normal there. 0 for a
// null surface or a side outside 0 .. 3.
double NormalCurvatureAcrossSide(double t, const KrxNurbsDiPar* surface, int side, Krx3DVector* normal);

// A section's start made to meet a target up to a continuity level: the
// first interior knot's multiplicity is first raised up to the level (when
// the section has more than two distinct knots); level 0 puts the first
// control point on P, 1 the second on the line through P along t, 2 (order
// above 2) the third at its foot on that line plus the height of the
// curvature kappa along n, 3 (order above 3) the fourth for kappaPrime. The
// moves drag the following control points by the drag code (negative: no
// dragging; greville weights the drag along the Greville abscissae);
// keepCurvature keeps the third control point and places the fourth with
// the section's own curvature and principal normal (n receives it).
void ApplySectionContinuity(int continuity, int blendOption, KrxNurbsMonoForm* section, const Krx3DPoint& P,
                            Krx3DVector& n, const Krx3DVector& t, double kappa, double kappaPrime = 0.0,
                            bool greville = false, bool keepCurvature = false);
