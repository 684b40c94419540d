// Principal axes of point sets: the mean of the points and the eigen-
// decomposition of their scatter matrix (sums of products of the deviations
// from the mean, not divided by the count).
//
// On success the matrix holds the unit eigenvectors as columns, in the order
// of the eigenvalues, which are written in decreasing order. False for an
// empty set or a failed decomposition; the mean is written whenever there is
// at least one point.
#pragma once

#include <vector>

class KrxFullMatrix;
class Krx2AxesArray;

// n planar points, x and y each (2 n doubles); mean and eigenvalues 2 doubles.
bool KrxPrincipalAxes2D(const double* points, int n, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues);
// Points as a flat list (size / 2 points).
bool KrxPrincipalAxes2D(const std::vector<double>& points, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues);
// Rows of an array of exactly two columns; false for any other column count.
bool KrxPrincipalAxes2D(const Krx2AxesArray& points, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues);

// n spatial points (3 n doubles); mean and eigenvalues 3 doubles.
bool KrxPrincipalAxes3D(const double* points, int n, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues);
// Points as a flat list (size / 3 points).
bool KrxPrincipalAxes3D(const std::vector<double>& points, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues);
// Rows of an array of exactly three columns; false for any other column count.
bool KrxPrincipalAxes3D(const Krx2AxesArray& points, double* mean, KrxFullMatrix& matrix,
                        double* eigenvalues);
