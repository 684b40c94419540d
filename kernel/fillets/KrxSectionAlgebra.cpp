// Small dense solves of the cross-section functions.
#include "kernel/fillets/KrxSectionAlgebra.h"

#include <algorithm>
#include <cmath>

// Determinant of a k x k matrix (k <= 5) given row by row, by elimination
// with partial pivoting.
double KrxDeterminantInPlace(double* a, int k) {
    double det = 1.0;
    for (int c = 0; c < k; ++c) {
        int p = c;
        for (int r = c + 1; r < k; ++r) {
            if (std::fabs(a[r * k + c]) > std::fabs(a[p * k + c])) {
                p = r;
            }
        }
        if (a[p * k + c] == 0.0) {
            return 0.0;
        }
        if (p != c) {
            for (int j = 0; j < k; ++j) {
                std::swap(a[p * k + j], a[c * k + j]);
            }
            det = -det;
        }
        det *= a[c * k + c];
        for (int r = c + 1; r < k; ++r) {
            const double f = a[r * k + c] / a[c * k + c];
            for (int j = c; j < k; ++j) {
                a[r * k + j] -= f * a[c * k + j];
            }
        }
    }
    return det;
}

// Null vector of an m x (m + 1) matrix (row by row) by signed minors.
void KrxNullVectorByMinors(const double* j, int m, double* out) {
    const int n = m + 1;
    double minor[25];
    for (int k = 0; k < n; ++k) {
        for (int r = 0; r < m; ++r) {
            int cc = 0;
            for (int c = 0; c < n; ++c) {
                if (c != k) {
                    minor[r * m + cc++] = j[r * n + c];
                }
            }
        }
        const double d = KrxDeterminantInPlace(minor, m);
        out[k] = (k % 2 == 0) ? d : -d;
    }
}

// Minimum-norm solution x of J x = b for an m x n matrix of full row rank
// (x = J^T (J J^T)^-1 b); false, x zero, when J J^T is singular.
bool KrxMinimumNormSolve(const double* j, int m, int n, const double* b, double* x) {
    double g[16], y[4];
    for (int r = 0; r < m; ++r) {
        y[r] = b[r];
        for (int c = 0; c < m; ++c) {
            double s = 0.0;
            for (int k = 0; k < n; ++k) {
                s += j[r * n + k] * j[c * n + k];
            }
            g[r * m + c] = s;
        }
    }
    for (int c = 0; c < m; ++c) {
        int p = c;
        for (int r = c + 1; r < m; ++r) {
            if (std::fabs(g[r * m + c]) > std::fabs(g[p * m + c])) {
                p = r;
            }
        }
        if (!(std::fabs(g[p * m + c]) > 1e-300)) {
            std::fill(x, x + n, 0.0);
            return false;
        }
        if (p != c) {
            for (int k = 0; k < m; ++k) {
                std::swap(g[p * m + k], g[c * m + k]);
            }
            std::swap(y[p], y[c]);
        }
        for (int r = c + 1; r < m; ++r) {
            const double f = g[r * m + c] / g[c * m + c];
            for (int k = c; k < m; ++k) {
                g[r * m + k] -= f * g[c * m + k];
            }
            y[r] -= f * y[c];
        }
    }
    for (int r = m - 1; r >= 0; --r) {
        double s = y[r];
        for (int k = r + 1; k < m; ++k) {
            s -= g[r * m + k] * y[k];
        }
        y[r] = s / g[r * m + r];
    }
    for (int k = 0; k < n; ++k) {
        double s = 0.0;
        for (int r = 0; r < m; ++r) {
            s += j[r * n + k] * y[r];
        }
        x[k] = s;
    }
    return true;
}

