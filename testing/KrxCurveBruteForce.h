// An independent nearest-point reference for the tests and benchmarks of the
// curve queries, using nothing but plain evaluation: a dense grid of
// distances, every grid minimum refined by golden-section search between its
// neighbours (header only, so the benchmarks can use it as well).
#pragma once

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxCurveEvaluate3.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

namespace KrxCurveBruteForce {

// Distance from p to the curve point at t.
inline double Distance(const KrxCurve& curve, const Krx3DPoint& p, double t) {
    double c[3];
    EvaluateCurve3(curve, t, c);
    return std::sqrt((c[0] - p[0]) * (c[0] - p[0]) + (c[1] - p[1]) * (c[1] - p[1]) + (c[2] - p[2]) * (c[2] - p[2]));
}

// Minimum of f over [a, b]: a grid of n + 1 values, every grid minimum
// refined by golden section between its neighbours.
inline double BruteMinimum(const std::function<double(double)>& f, double a, double b, int n) {
    std::vector<double> t(static_cast<std::size_t>(n + 1));
    std::vector<double> v(static_cast<std::size_t>(n + 1));
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= n; ++i) {
        t[i] = i == n ? b : a + (b - a) * i / n;
        v[i] = f(t[i]);
        best = std::min(best, v[i]);
    }
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i = 0; i <= n; ++i) {
        if ((i > 0 && v[i] > v[i - 1]) || (i < n && v[i] > v[i + 1])) {
            continue;
        }
        double lo = t[std::max(i - 1, 0)];
        double hi = t[std::min(i + 1, n)];
        double x1 = hi - g * (hi - lo);
        double x2 = lo + g * (hi - lo);
        double f1 = f(x1);
        double f2 = f(x2);
        for (int k = 0; k < 80; ++k) {
            if (f1 < f2) {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - g * (hi - lo);
                f1 = f(x1);
            } else {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + g * (hi - lo);
                f2 = f(x2);
            }
        }
        best = std::min({best, f1, f2});
    }
    return best;
}

// Smallest distance from p to the curve over [a, b], from n + 1 grid points.
inline double BruteDistance(const KrxCurve& curve, const Krx3DPoint& p, double a, double b, int n = 1500) {
    return BruteMinimum([&](double t) { return Distance(curve, p, t); }, a, b, n);
}

// A miss: an answer farther than the reference by more than max(1e-9 d, 1e-12).
inline bool IsMiss(double answer, double reference) {
    return answer > reference + std::max(1e-9 * reference, 1e-12);
}

}  // namespace KrxCurveBruteForce
