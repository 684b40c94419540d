// The Euclidean length of a vector of n values, summed in order.
#pragma once

#include <cmath>

inline double KrxNorm2(const double* v, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += v[i] * v[i];
    }
    return std::sqrt(s);
}
