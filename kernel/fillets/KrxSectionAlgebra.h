// Small dense solves shared by the fillet cross-section functions: the
// tangent of a solution curve (the null vector of its m x (m + 1) Jacobian)
// and the minimum-norm second-order step.
#pragma once

// Determinant of a k x k matrix (k <= 5) given row by row, by elimination
// with partial pivoting; the matrix is overwritten.
double KrxDeterminantInPlace(double* a, int k);
// Null vector of an m x (m + 1) matrix (m <= 4, row by row) by signed
// minors.
void KrxNullVectorByMinors(const double* j, int m, double* out);
// Minimum-norm solution x of J x = b for an m x n matrix (m <= 4) of full
// row rank (x = J^T (J J^T)^-1 b); false, x zero, when J J^T is singular.
bool KrxMinimumNormSolve(const double* j, int m, int n, const double* b, double* x);
