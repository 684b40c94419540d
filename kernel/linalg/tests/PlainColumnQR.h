// A plain column-by-column rendering of the Householder factorisation (pivoted or not),
// the bit-for-bit reference for the row-ordered sweeps of the dense matrix.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/linalg/tests/DenseTestSupport.h"

namespace DenseTest {

struct PlainFactor {
    Values values;
    Values tau;
    std::vector<int> position;  // position after pivoting of each column
    int rank = -1;              // -1: unpivoted
};

// A P = Q R by Householder reflections, one column after the other, each
// dot product summed in increasing row order; pivoting on the largest
// downdated partial norm, stopping when the chosen column's remaining sum of
// squares is below 1e-30 of the squared Frobenius norm (or exactly zero).
inline PlainFactor PlainColumnQR(Values a, int m, int n, bool pivot) {
    const int k = std::min(m, n);
    PlainFactor out;
    Values partial(static_cast<size_t>(n), 0.0);
    for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int r = 0; r < m; ++r) {
            s += a[r * n + j] * a[r * n + j];
        }
        partial[j] = std::sqrt(s) * std::sqrt(s);
    }
    double total = 0.0;
    for (int j = 0; j < n; ++j) {
        total += partial[j];
    }
    const double norm = std::sqrt(total);
    std::vector<int> order(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        order[j] = j;
    }
    out.tau.assign(static_cast<size_t>(k), 0.0);
    int computed = 0;
    for (int i = 0; i < k; ++i) {
        const int best =
            pivot ? static_cast<int>(std::max_element(partial.begin() + i, partial.end()) -
                                     partial.begin())
                  : i;
        double s = 0.0;
        for (int r = i; r < m; ++r) {
            s += a[r * n + best] * a[r * n + best];
        }
        if (pivot && (s < 1e-30 * total || s == 0.0)) {
            break;
        }
        if (best != i) {
            std::swap(order[i], order[best]);
            partial[best] = partial[i];
            for (int r = 0; r < m; ++r) {
                std::swap(a[r * n + i], a[r * n + best]);
            }
        }
        const double g = a[i * n + i];
        const double h = std::sqrt(s);
        const double beta = g < 0.0 ? h : -h;
        a[i * n + i] = beta;
        double scale = 0.0;
        double t = 0.0;
        if (h > 1e-15 * norm) {
            scale = 1.0 / (g - beta);
            t = 1.0 - g / beta;
        }
        out.tau[i] = t;
        for (int r = i + 1; r < m; ++r) {
            a[r * n + i] *= scale;
        }
        for (int j = i + 1; j < n && t != 0.0; ++j) {
            double w = a[i * n + j];
            for (int r = i + 1; r < m; ++r) {
                w += a[r * n + i] * a[r * n + j];
            }
            const double wt = w * t;
            for (int r = i + 1; r < m; ++r) {
                a[r * n + j] -= wt * a[r * n + i];
            }
            a[i * n + j] -= wt;
        }
        if (pivot) {
            for (int j = i + 1; j < n; ++j) {
                partial[j] -= a[i * n + j] * a[i * n + j];
            }
        }
        computed = i + 1;
    }
    out.values = a;
    if (pivot) {
        out.rank = computed;
        out.position.resize(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) {
            out.position[order[j]] = j;
        }
    }
    return out;
}

}  // namespace DenseTest
