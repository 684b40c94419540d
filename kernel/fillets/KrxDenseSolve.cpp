#include "kernel/fillets/KrxDenseSolve.h"

#include <algorithm>
#include <cmath>

#include "kernel/linalg/KrxFullMatrix.h"

namespace KrxDense {

namespace {

// Householder QR with column pivoting of the dense matrix (its rank decides
// dependence), then every right-hand side through the factors.
bool SolveByQR(const std::vector<double>& a, std::vector<double>& b, int m, int n, int k) {
    for (double v : a) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    KrxFullMatrix matrix(m, n, a.data());
    matrix.FactorQR(true);
    if (matrix.GetRank() < n) {
        return false;
    }
    return matrix.SolveColumns(b.data(), k) != 0;
}

}  // namespace

bool SolveSquare(std::vector<double>& a, std::vector<double>& b, int n, int k) {
    return SolveByQR(a, b, n, n, k);
}

bool SolveLeastSquares(std::vector<double>& a, std::vector<double>& b, int m, int n, int k,
                       std::vector<double>& x) {
    if (m < n || !SolveByQR(a, b, m, n, k)) {
        return false;
    }
    x.assign(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n) * k);
    return true;
}

}  // namespace KrxDense
