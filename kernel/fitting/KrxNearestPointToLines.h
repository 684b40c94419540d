// The point nearest to straight lines in space, in the least-squares sense:
// to any number of lines, to exactly three lines, and to two lines through
// the midpoint of their common perpendicular. A line is a base point P and a
// direction d (arrays of three doubles); the formulas project with I - d d^T,
// so directions are used as unit vectors (others are normalised first).
// Results are written only when the answer is true or the documented
// fallback applies; input with a non-number, a zero direction or a wrong
// shape is refused with false and X untouched.
#pragma once

class Krx2AxesArray;

// Minimises the sum of squared distances of X to the n lines (points and
// directions: n rows of three). False with X = centroid of the base points
// when the normal matrix has rank below 2; a rank of 2 (parallel lines, a
// single line) gives a least-squares point and true.
bool Vec3NearestPointToLines(const Krx2AxesArray& points, const Krx2AxesArray& directions, double* X);

// The same for three lines given separately; false with X = the mean of the
// base points when the rank is below 2.
bool Vec3NearestPointTo3Lines(const double* P1, const double* d1, const double* P2, const double* d2,
                              const double* P3, const double* d3, double* X);

// Midpoint of the common perpendicular of two lines; false with X = the
// midpoint of the base points for parallel lines (1 - (d1.d2)^2 < 1e-12).
bool Vec3CommonPerpendicularMidpoint(const double* P1, const double* d1, const double* P2, const double* d2,
                                     double* X);
