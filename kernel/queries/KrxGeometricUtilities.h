// Small stateless geometric measures shared by the fitting, matching and
// analysis code.
#pragma once

#include <functional>
#include <vector>

class Krx3DPoint;
class Krx3DVector;
class Krx3x3Matrix;
class KrxCurve;
class KrxMatPlane;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxWire;

// Signed curvature at the end P0 of a control polygon, measured in the
// direction n: ((m - 2) / (m - 1)) x (distance of P2 from the plane through P0
// with normal n) / |P1 - P0|^2, negative when P2 lies on the side opposite to
// n. m is the number of control points of a Bezier span, so the factor is
// (degree - 1) / degree. 0 when m is below 3, and for a degenerate polygon
// (P1 on P0) or a null normal, where no curvature is defined.
double ControlPolygonEndCurvature(const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2,
                                  const Krx3DVector& n, int m);

// Unsigned curvature at the end P0 of a Bezier control polygon of m points
// whose next points are P1 and P2: d1 = (m - 1)(P1 - P0), d2 = (m - 1)(m -
// 2)(P2 - 2 P1 + P0), |d1 x d2| / |d1|^3; 0 when |d1|^2 < 1e-15 or m < 3.
// The end flag (start or end of the polygon) does not change the value.
double BezierEndCurvature(const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2, int m, bool atStart);

// Relative difference of two curvature magnitudes: ||k1| - |k2|| / max(|k1|,
// |k2|), 0 when the larger magnitude or the difference of the magnitudes is
// not above the null value, the global option
// "QuickConnectCurvatureNullValue" (1e-6 when the option is not there), read
// at every call. Opposite curvatures of equal size differ by 0. When given,
// difference receives the absolute difference ||k1| - |k2|| (0 when the
// result is 0).
double CurvatureDifference(double k1, double k2, double* difference);
double CurvatureDifference(double k1, double k2);
// The same against a null value the caller read once (CurvatureNullValue),
// for loops that compare many curvatures.
double CurvatureDifference(double k1, double k2, double nullValue, double* difference);
// The option "QuickConnectCurvatureNullValue", 1e-6 when it is not there.
double CurvatureNullValue();

// How two curvatures on the two sides of a joint differ, their signs kept:
// a curvature that turns over across the joint (an S joint) is a break, not a
// match of magnitudes. relative = |k1 - k2| / max(|k1|, |k2|) (0 to 2), 0 when
// the difference is not above the null value; where both curvatures are at
// most the null value they count as flat, the relative figure is not taken
// (belowNull) and only the absolute difference |k1 - k2| (1/length) tells
// how they differ.
struct KrxCurvatureJump {
    double relative = 0.0;
    double absolute = 0.0;
    bool belowNull = false;
};
// Normal curvatures of the two sides, both signed against one normal (the
// caller turns the second side's sign when its normal points the other way).
KrxCurvatureJump CompareSignedCurvatures(double k1, double k2, double nullValue);
// Curvature vectors of two curves meeting at a point (their direction of
// travel does not change them).
KrxCurvatureJump CompareCurvatureVectors(const Krx3DVector& k1, const Krx3DVector& k2, double nullValue);

// The acute angle (0 to pi/2) between two lines of slopes s1 and s2, measured
// between the directions (1, 10000 s1) and (1, 10000 s2): the slopes are
// scaled so that small slope differences still give visible angles.
double AcuteAngleBetweenSlopes(double s1, double s2);

// Classifies the parameter box [a0, a1] x [b0, b1] against the reference box
// [us, ue] x [vs, ve] (as a rule a surface domain) with tolerance t.
// Result 0: the box runs along v (no width in u, or relatively taller than
// wide); 1: it runs along u. iso is 1 when the box has no width (result 0) or
// no height (result 1) within t, 0 otherwise. side: for a box without width,
// 1 when it lies on u = ue, 0 when on u = us; for a box without height, 1 on
// v = ve, 0 on v = vs; -1 otherwise. A reference box without extent in a
// direction counts as infinitely small there (no division by zero).
int ClassifyBoundarySide(double us, double vs, double ue, double ve, double a0, double b0, double a1, double b1,
                         int& iso, int& side, double t);

// The order a connecting curve needs next to the curve: the curve family's
// order, at least 7 when it is rational; 4 for a null curve and for curves
// that are not families (lines, circles, curves on surfaces).
int RequiredCurveOrder(const KrxCurve* curve);

// Whether a run of traced points jumped: a spacing after the first one is
// more than factor times the mean spacing (the first may be short where the
// run starts on a rim). False for fewer than three points.
bool HasSpacingJump(const std::vector<Krx3DPoint>& points, double factor);

// Largest distance between the points and their feet on the curve, each foot
// searched from the point's own parameter (clamped to the curve's domain):
// how far a fit through the points strayed from them. 0 without a curve.
double LargestFootDistance(KrxCurve* curve, const std::vector<double>& parameters,
                           const std::vector<Krx3DPoint>& points);
int RequiredMonoFormOrder(const KrxNurbsMonoForm* curve);

// The order a connecting surface needs along a direction (1: U, otherwise V):
// the order of that knot vector, or 7 when the surface is rational and the
// weights of its control row on the start boundary of the other direction
// vary by 0.001 or more; at least minimumOrder. spanCount (when given)
// receives the number of spans in that direction (0 for a null surface, which
// gives minimumOrder).
int RequiredSurfaceOrder(int direction, const KrxNurbsDiPar* surface, int* spanCount, int minimumOrder);

// Inserts x into the ascending vector unless an element lies closer than
// tolerance: before the first greater element, or at the end. A value that is
// not a number leaves the vector unchanged.
void InsertSortedUnique(std::vector<double>& values, double x, double tolerance);

// Section of one curve with the plane: a sampled start (10 samples and the
// midpoints of sign changes) refined by the least-squares solve of the plane
// distance, clamped to the curve's domain. The section point is appended to
// points and its plane distance returned (a curve that does not reach the
// plane gives its nearest point and a positive distance). -1, nothing
// appended, for a null curve and when the curve gives no finite point.
double CurvePlaneSectionPoint(KrxCurve* curve, const KrxMatPlane& plane, std::vector<Krx3DPoint>& points);

// Section points of every curve of the wire with the plane (one per curve,
// kept when it lies within 0.001 of the plane). points is emptied first.
// True when at least one point was found; false for a null wire.
bool WirePlaneSectionPoints(KrxWire* wire, const KrxMatPlane& plane, std::vector<Krx3DPoint>& points);

// Cuts the curve down to the stretch between the points A and B (their foot
// points on the curve; a point within 0.001 of an end control point stands
// for that end). Nothing is cut when the two parameters lie within 0.001 of
// each other, nor at a parameter within 0.001 of a domain end. With reverse
// set, the curve is reversed when B comes before A, so that it runs from A to
// B. A point that is not finite leaves the curve unchanged.
void TrimCurveBetweenPoints(KrxNurbsMonoForm* curve, const Krx3DPoint& a, const Krx3DPoint& b, bool reverse);

// The rotation F_target F_source^-1 with F the matrix of columns X, Y and
// X x Y of a plane (identity when the source matrix is singular), the target
// origin, and the translation target origin - source origin (not rotated).
void FrameToFrameTransform(Krx3DVector& translation, Krx3x3Matrix& rotation, Krx3DPoint& targetOrigin,
                           const KrxMatPlane& source, const KrxMatPlane& target);

// The plane through an ordered point list: origin the first point, X towards
// the last point, Y towards the centroid of the inner points. False, plane
// unchanged, with fewer than 3 points, points that are not finite, or when the
// two directions are parallel.
bool PlaneFromPointList(const std::vector<Krx3DPoint>& points, KrxMatPlane& plane);

// The largest value of f near x1 in [x0, x2], f(x0) = f0, f(x1) = f1 (the
// largest of the three), f(x2) = f2: steps of parabolic interpolation and
// golden sections of the larger part in turn, so that a largest value at a
// kink is bracketed as well as a smooth one. At least f1.
double RefineLargestValue(const std::function<double(double)>& f, double x0, double f0, double x1, double f1,
                          double x2, double f2, int steps);
