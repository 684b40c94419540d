// Small dense solves of the corner, gap-patch and snapped-profile code, in
// row-major arrays: square and least-squares systems with several right-hand
// sides, both through the kernel's Householder QR with column pivoting
// (KrxFullMatrix); a matrix of lower numerical rank, or one holding a value
// that is not finite, has no solution.
#pragma once

#include <vector>

namespace KrxDense {

// a: n x n row-major, b: n x k row-major, overwritten by the solution.
// False when a is singular.
bool SolveSquare(std::vector<double>& a, std::vector<double>& b, int n, int k);

// a: m x n row-major (m >= n), b: m x k row-major (overwritten); x
// receives n x k. False when a column is (numerically) dependent.
bool SolveLeastSquares(std::vector<double>& a, std::vector<double>& b, int m, int n, int k,
                       std::vector<double>& x);

}  // namespace KrxDense
