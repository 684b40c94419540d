// Shared helpers of the dense linear-algebra tests: seeded random matrices
// and the small reference products the property checks need.
#pragma once

#include <cmath>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/tests/LinalgTestSupport.h"

namespace DenseTest {

using Values = std::vector<double>;

using LinalgTest::RandomValues;

// rows x columns values of rank `rank` (a product of two random factors).
inline Values RandomOfRank(int rows, int columns, int rank, unsigned seed) {
    const Values a = RandomValues(rows * rank, seed);
    const Values b = RandomValues(rank * columns, seed + 7919);
    Values out(static_cast<size_t>(rows * columns), 0.0);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            double s = 0.0;
            for (int k = 0; k < rank; ++k) {
                s += a[i * rank + k] * b[k * columns + j];
            }
            out[i * columns + j] = s;
        }
    }
    return out;
}

// y = A x for row-major values.
inline Values Apply(const Values& a, int rows, int columns, const double* x) {
    Values y(static_cast<size_t>(rows), 0.0);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            y[i] += a[i * columns + j] * x[j];
        }
    }
    return y;
}

// y = A^T x for row-major values.
inline Values ApplyTransposed(const Values& a, int rows, int columns, const double* x) {
    Values y(static_cast<size_t>(columns), 0.0);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            y[j] += a[i * columns + j] * x[i];
        }
    }
    return y;
}

inline double Norm(const double* x, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += x[i] * x[i];
    }
    return std::sqrt(s);
}

inline double MaxAbs(const Values& v) {
    double m = 0.0;
    for (double x : v) {
        m = std::max(m, std::fabs(x));
    }
    return m;
}

}  // namespace DenseTest
