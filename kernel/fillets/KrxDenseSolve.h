// Small dense solvers of the corner and gap-patch code: square systems by
// Gaussian elimination with partial pivoting (singular below a relative pivot
// of 1e-12), and weighted least-squares systems with several right-hand
// sides by Householder QR.
#pragma once

#include <vector>

namespace KrxDense {

// a: n x n row-major (destroyed), b: n x k row-major, overwritten by the
// solution. False when a pivot falls below 1e-12 times the largest entry.
bool SolveSquare(std::vector<double>& a, std::vector<double>& b, int n, int k);

// a: m x n row-major (m >= n, destroyed), b: m x k row-major (destroyed);
// x receives n x k. False when a column is (numerically) dependent.
bool SolveLeastSquares(std::vector<double>& a, std::vector<double>& b, int m, int n, int k,
                       std::vector<double>& x);

}  // namespace KrxDense
