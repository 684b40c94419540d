// Target data on a reference curve for matching the end of another curve to
// it: the foot point of the curve end on the reference and, there, the
// point, the tangent (first derivative), the principal normal, the
// curvature kappa, its arc-length derivative kappaPrime and the torsion tau.
// When the matched curve lies on a surface the data can be given in that
// support's parameter plane, as (u, v, 0).
//
// The foot is the normal projection onto the reference; a foot strictly
// inside the domain gives way to an end point that lies nearer the query
// point (the start first).
#pragma once

#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class KrxCurve;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

// The data of a curve-family reference at the foot of the point: P, T (the
// first derivative, not normalised), N (unit principal normal), kappa,
// kappaPrime, tau and the foot parameter; interior is true when the foot lay
// strictly inside the domain and no end point was nearer. When the
// projection fails the nearer end (by the end control points, the start on a
// tie) is taken and interior is false. Nothing for a null reference.
void ReferenceCurveDataAtPoint(const Krx3DPoint& point, KrxNurbsMonoForm* reference, Krx3DPoint& P,
                               Krx3DVector& T, Krx3DVector& N, double& kappa, double& kappaPrime, double& torsion,
                               double& parameter, bool& interior);

// The data in the support's parameter plane: (u, v) the foot on the support
// of the reference point nearest the query point, the tangent direction (the reference's tangent in the
// parameter plane), the side direction (the tangent direction turned by a
// quarter towards the reference's principal normal), the unit principal
// normal in space, the geodesic curvature kappaG and its derivative, and
// kappa, kappaPrime and tau of the reference in space. Always true.
bool ReferenceCurveDataOnSurface(const Krx3DPoint& point, KrxCurve* reference, KrxNurbsDiPar* support,
                                 Krx2DPoint& uv, Krx2DDirection& tangentDirection, Krx2DDirection& sideDirection,
                                 Krx3DVector& normal, double& kappaG, double& kappaGPrime, double& kappa,
                                 double& kappaPrime, double& torsion);

// The target data for matching: in the support's parameter plane when the
// matched curve lies on a surface and inSpace is false, else in space. A
// curve-family reference whose interior foot has a tangent pointing along
// `compare` is used against its own direction (T and kappaPrime negated).
// Outputs a branch does not compute keep the caller's values. False only
// when the support evaluation fails (or for a null reference).
bool EvaluateReferenceCurve(bool inSpace, const Krx3DPoint& point, const Krx3DVector& compare, KrxCurve* reference,
                            KrxCurve* matched, Krx3DPoint& P, Krx3DVector& T, Krx3DVector& N, double& kappa,
                            double& kappaPrime, double& torsion, double& parameter);
