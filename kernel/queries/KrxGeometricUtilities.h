// Small stateless geometric measures shared by the fitting, matching and
// analysis code.
#pragma once

class Krx3DPoint;
class Krx3DVector;

// Signed curvature at the end P0 of a control polygon, measured in the
// direction n: ((m - 2) / (m - 1)) x (distance of P2 from the plane through P0
// with normal n) / |P1 - P0|^2, negative when P2 lies on the side opposite to
// n. m is the number of control points of a Bezier span, so the factor is
// (degree - 1) / degree. 0 when m is below 3, and for a degenerate polygon
// (P1 on P0) or a null normal, where no curvature is defined.
double ControlPolygonEndCurvature(const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2,
                                  const Krx3DVector& n, int m);

// Relative difference of two curvature magnitudes: ||k1| - |k2|| / max(|k1|,
// |k2|), 0 when the larger magnitude or the difference of the magnitudes is
// not above the null value, the global option
// "QuickConnectCurvatureNullValue" (1e-6 when the option is not there), read
// at every call. Opposite curvatures of equal size differ by 0. When given,
// difference receives the absolute difference ||k1| - |k2|| (0 when the
// result is 0).
double CurvatureDifference(double k1, double k2, double* difference);
double CurvatureDifference(double k1, double k2);
