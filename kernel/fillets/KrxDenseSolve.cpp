#include "kernel/fillets/KrxDenseSolve.h"

#include <algorithm>
#include <cmath>

namespace KrxDense {

bool SolveSquare(std::vector<double>& a, std::vector<double>& b, int n, int k) {
    double scale = 0.0;
    for (double v : a) {
        scale = std::max(scale, std::fabs(v));
    }
    if (!(scale > 0.0) || !std::isfinite(scale)) {
        return false;
    }
    auto A = [&](int r, int c) -> double& { return a[static_cast<std::size_t>(r * n + c)]; };
    auto B = [&](int r, int c) -> double& { return b[static_cast<std::size_t>(r * k + c)]; };
    for (int col = 0; col < n; ++col) {
        int p = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(A(r, col)) > std::fabs(A(p, col))) {
                p = r;
            }
        }
        if (!(std::fabs(A(p, col)) > 1e-12 * scale)) {
            return false;
        }
        if (p != col) {
            for (int c = 0; c < n; ++c) {
                std::swap(A(p, c), A(col, c));
            }
            for (int c = 0; c < k; ++c) {
                std::swap(B(p, c), B(col, c));
            }
        }
        for (int r = col + 1; r < n; ++r) {
            const double f = A(r, col) / A(col, col);
            if (f == 0.0) {
                continue;
            }
            for (int c = col; c < n; ++c) {
                A(r, c) -= f * A(col, c);
            }
            for (int c = 0; c < k; ++c) {
                B(r, c) -= f * B(col, c);
            }
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        for (int c = 0; c < k; ++c) {
            double s = B(r, c);
            for (int j = r + 1; j < n; ++j) {
                s -= A(r, j) * B(j, c);
            }
            B(r, c) = s / A(r, r);
        }
    }
    return true;
}

bool SolveLeastSquares(std::vector<double>& a, std::vector<double>& b, int m, int n, int k,
                       std::vector<double>& x) {
    if (m < n) {
        return false;
    }
    auto A = [&](int r, int c) -> double& { return a[static_cast<std::size_t>(r) * n + c]; };
    auto B = [&](int r, int c) -> double& { return b[static_cast<std::size_t>(r) * k + c]; };
    std::vector<double> diag(static_cast<std::size_t>(n));
    double largest = 0.0;
    for (int col = 0; col < n; ++col) {
        double norm = 0.0;
        for (int r = col; r < m; ++r) {
            norm += A(r, col) * A(r, col);
        }
        norm = std::sqrt(norm);
        largest = std::max(largest, norm);
        if (!(norm > 1e-14 * largest) || !std::isfinite(norm)) {
            return false;
        }
        const double alpha = A(col, col) > 0.0 ? -norm : norm;
        // v = column - alpha e, stored in place; beta = 1 / (v . v / 2).
        A(col, col) -= alpha;
        double vnorm2 = 0.0;
        for (int r = col; r < m; ++r) {
            vnorm2 += A(r, col) * A(r, col);
        }
        const double beta = 2.0 / vnorm2;
        for (int c = col + 1; c < n; ++c) {
            double s = 0.0;
            for (int r = col; r < m; ++r) {
                s += A(r, col) * A(r, c);
            }
            s *= beta;
            for (int r = col; r < m; ++r) {
                A(r, c) -= s * A(r, col);
            }
        }
        for (int c = 0; c < k; ++c) {
            double s = 0.0;
            for (int r = col; r < m; ++r) {
                s += A(r, col) * B(r, c);
            }
            s *= beta;
            for (int r = col; r < m; ++r) {
                B(r, c) -= s * A(r, col);
            }
        }
        diag[static_cast<std::size_t>(col)] = alpha;
    }
    x.assign(static_cast<std::size_t>(n) * k, 0.0);
    for (int r = n - 1; r >= 0; --r) {
        for (int c = 0; c < k; ++c) {
            double s = B(r, c);
            for (int j = r + 1; j < n; ++j) {
                s -= A(r, j) * x[static_cast<std::size_t>(j) * k + c];
            }
            x[static_cast<std::size_t>(r) * k + c] = s / diag[static_cast<std::size_t>(r)];
        }
    }
    return true;
}

}  // namespace KrxDense
