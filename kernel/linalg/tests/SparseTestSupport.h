// Shared helpers of the sparse-matrix tests: seeded random sparse patterns,
// dense copies and the dense least-squares reference solve.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/linalg/tests/LinalgTestSupport.h"

namespace SparseTest {

using Values = std::vector<double>;

// rows x columns row-major values, each entry non-zero with the given
// probability; every column and row gets at least one entry.
inline Values RandomSparseValues(int rows, int columns, double density, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    std::uniform_real_distribution<double> pick(0.0, 1.0);
    Values a(static_cast<size_t>(rows * columns), 0.0);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            if (pick(gen) < density) {
                a[i * columns + j] = value(gen);
            }
        }
    }
    for (int j = 0; j < columns; ++j) {
        a[(j % rows) * columns + j] = 1.0 + pick(gen);
    }
    for (int i = 0; i < rows; ++i) {
        a[i * columns + (i % columns)] += 0.5;
    }
    return a;
}

inline Values RandomVector(int n, unsigned seed) { return LinalgTest::RandomValues(n, seed); }

inline KrxSparseMatrix MakeSparse(const Values& a, int rows, int columns) {
    KrxSparseMatrix s(rows, columns, 0);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            s.Set(i, j, a[i * columns + j]);
        }
    }
    return s;
}

// Minimiser of |W (b - A x)|^2 + damping^2 |S (x - x0)|^2 by the dense QR
// solve of the stacked system; S = diag(scale) (identity when empty), W =
// diag(weights) (identity when empty).
inline Values DenseLeastSquares(const Values& a, int rows, int columns, const Values& b,
                                const Values& weights = {}, double damping = 0.0,
                                const Values& scale = {}, const Values& x0 = {}) {
    const bool damped = damping != 0.0;
    const int total = rows + (damped ? columns : 0);
    Values stacked(static_cast<size_t>(total * columns), 0.0);
    Values rhs(static_cast<size_t>(total), 0.0);
    for (int i = 0; i < rows; ++i) {
        const double w = weights.empty() ? 1.0 : weights[i];
        for (int j = 0; j < columns; ++j) {
            stacked[i * columns + j] = w * a[i * columns + j];
        }
        rhs[i] = w * b[i];
    }
    if (damped) {
        for (int j = 0; j < columns; ++j) {
            const double s = scale.empty() ? 1.0 : scale[j];
            stacked[(rows + j) * columns + j] = damping * s;
            rhs[rows + j] = damping * s * (x0.empty() ? 0.0 : x0[j]);
        }
    }
    KrxFullMatrix dense(total, columns, stacked.data());
    Values x(static_cast<size_t>(columns), 0.0);
    dense.Solve(rhs.data(), x.data());
    return x;
}

// Column norms of W A (the scaling the sparse solves use, before the floor).
inline Values WeightedColumnNorms(const Values& a, int rows, int columns,
                                  const Values& weights = {}) {
    Values d(static_cast<size_t>(columns), 0.0);
    for (int i = 0; i < rows; ++i) {
        const double w = weights.empty() ? 1.0 : weights[i];
        for (int j = 0; j < columns; ++j) {
            d[j] += w * w * a[i * columns + j] * a[i * columns + j];
        }
    }
    for (double& x : d) {
        x = std::sqrt(x);
    }
    return d;
}

inline double MaxDifference(const double* a, const double* b, int n) {
    double m = 0.0;
    for (int i = 0; i < n; ++i) {
        m = std::max(m, std::fabs(a[i] - b[i]));
    }
    return m;
}

}  // namespace SparseTest
