// Differential geometry of a surface point from partial derivatives that the
// caller already holds: the unit normal and its first derivatives, normal
// curvatures along a parameter direction with their rates of change, the
// principal curvatures and directions, the parameter direction of a 3-D
// tangent, and the derivatives along a parameter direction (a, b):
//   D1 = a Su + b Sv
//   D2 = a^2 Suu + 2ab Suv + b^2 Svv
//   D3 = a^3 Suuu + 3a^2 b Suuv + 3ab^2 Suvv + b^3 Svvv.
//
// The surface's own operations (KrxNurbsDiPar) evaluate and then call these.
// Near-degenerate normals (|Su x Sv| <= 1e-8) are used unnormalised rather
// than rejected.
#pragma once

#include <vector>

#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DVector.h"

// n = unit(Su x Sv) and its derivatives nu, nv. With w = Su x Sv, l = |w|:
// wu = Suu x Sv + Su x Suv, wv = Su x Svv + Suv x Sv, nu = (wu - n (n.wu)) / l
// and likewise nv; when l <= 1e-8 nothing is divided by l.
void UnitNormalDerivatives(const Krx3DVector& Su, const Krx3DVector& Sv, const Krx3DVector& Suu,
                           const Krx3DVector& Suv, const Krx3DVector& Svv, Krx3DVector& n, Krx3DVector& nu,
                           Krx3DVector& nv);

// out = a x b, divided by its length when that exceeds 1e-8.
void UnitCrossProduct(const Krx3DVector& a, const Krx3DVector& b, Krx3DVector& out);

// Normal curvature (n.D2)/(D1.D1) along the direction; 0 when D1.D1 <= 1e-15.
// The unit normal goes to `normal`.
double NormalCurvatureFromDerivatives(const Krx2DVector& direction, const std::vector<double>& Su,
                                      const std::vector<double>& Sv, const std::vector<double>& Suu,
                                      const std::vector<double>& Suv, const std::vector<double>& Svv,
                                      Krx3DVector& normal);
double NormalCurvatureFromDerivatives(const Krx2DVector& direction, const Krx3DVector& Su, const Krx3DVector& Sv,
                                      const Krx3DVector& Suu, const Krx3DVector& Suv, const Krx3DVector& Svv,
                                      Krx3DVector& normal);

// The normal curvature kn and, with d = D1.D1, its rate per parameter
// (dn.D2 + n.D3 - 2 kn (D1.D2)) / d, its rate per arc length (that over
// sqrt(d)) and the third-order term (n.D3 - 3 kn (D1.D2)) / d^1.5. For a zero
// direction (d <= 1e-15) everything is 0.
double NormalCurvatureDerivativesFromDerivatives(const Krx2DVector& direction, const std::vector<double>& Su,
                                                 const std::vector<double>& Sv, const std::vector<double>& Suu,
                                                 const std::vector<double>& Suv, const std::vector<double>& Svv,
                                                 const std::vector<double>& Suuu, const std::vector<double>& Suuv,
                                                 const std::vector<double>& Suvv, const std::vector<double>& Svvv,
                                                 Krx3DVector& normal, double& ratePerParameter,
                                                 double& ratePerArcLength, double& thirdOrderTerm);
double NormalCurvatureDerivativesFromDerivatives(const Krx2DVector& direction, const Krx3DVector& Su,
                                                 const Krx3DVector& Sv, const Krx3DVector& Suu,
                                                 const Krx3DVector& Suv, const Krx3DVector& Svv,
                                                 const Krx3DVector& Suuu, const Krx3DVector& Suuv,
                                                 const Krx3DVector& Suvv, const Krx3DVector& Svvv,
                                                 Krx3DVector& normal, double& ratePerParameter,
                                                 double& ratePerArcLength, double& thirdOrderTerm);

// Principal curvatures and their parameter directions (not ordered by value).
// Both curvatures start at 0; when |Su x Sv| < 1e-8 or the discriminant is
// below -1e-8 nothing else is written. At an umbilic both directions are
// (1, 0) and both curvatures L/E.
void PrincipalCurvaturesFromDerivatives(const double* Su, const double* Sv, const double* Suu, const double* Suv,
                                        const double* Svv, Krx2DDirection& first, double& k1,
                                        Krx2DDirection& second, double& k2);
void PrincipalCurvaturesFromDerivatives(const Krx3DVector& Su, const Krx3DVector& Sv, const Krx3DVector& Suu,
                                        const Krx3DVector& Suv, const Krx3DVector& Svv, Krx2DDirection& first,
                                        double& k1, Krx2DDirection& second, double& k2);

// The parameter direction (du, dv) whose image du Su + dv Sv is the tangent's
// projection onto the tangent plane; (1, 0) when |E G - F^2| <= 1e-12.
void ParameterDirectionFromDerivatives(const Krx3DVector& Su, const Krx3DVector& Sv, const Krx3DVector& tangent,
                                       Krx2DDirection& out);

// Directional derivatives of vectors of any common length (the length of Su
// sets the output length; outputs are resized).
void DirectionalDerivativesUpToThird(const Krx2DVector& direction, const std::vector<double>& Su,
                                     const std::vector<double>& Sv, const std::vector<double>& Suu,
                                     const std::vector<double>& Suv, const std::vector<double>& Svv,
                                     const std::vector<double>& Suuu, const std::vector<double>& Suuv,
                                     const std::vector<double>& Suvv, const std::vector<double>& Svvv,
                                     std::vector<double>& D1, std::vector<double>& D2, std::vector<double>& D3);
void DirectionalDerivativesUpToSecond(const Krx2DVector& direction, const std::vector<double>& Su,
                                      const std::vector<double>& Sv, const std::vector<double>& Suu,
                                      const std::vector<double>& Suv, const std::vector<double>& Svv,
                                      std::vector<double>& D1, std::vector<double>& D2);
void DirectionalDerivativeFirst(const Krx2DVector& direction, const std::vector<double>& Su,
                                const std::vector<double>& Sv, std::vector<double>& D1);
void DirectionalDerivativesUpToThirdTo(const Krx2DVector& direction, const Krx3DVector& Su, const Krx3DVector& Sv,
                                       const Krx3DVector& Suu, const Krx3DVector& Suv, const Krx3DVector& Svv,
                                       const Krx3DVector& Suuu, const Krx3DVector& Suuv, const Krx3DVector& Suvv,
                                       const Krx3DVector& Svvv, Krx3DVector& D1, Krx3DVector& D2,
                                       Krx3DVector& D3);
void DirectionalDerivativesUpToSecondTo(const Krx2DVector& direction, const Krx3DVector& Su, const Krx3DVector& Sv,
                                        const Krx3DVector& Suu, const Krx3DVector& Suv, const Krx3DVector& Svv,
                                        Krx3DVector& D1, Krx3DVector& D2);
