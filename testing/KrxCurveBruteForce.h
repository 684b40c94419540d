// An independent nearest-point reference for the tests and benchmarks of the
// curve queries, using nothing but plain evaluation (of the span that holds
// the parameter, also just past a knot): a dense grid of distances, every
// grid minimum refined by golden-section search between its neighbours
// (header only, so the benchmarks can use it as well).
#pragma once

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "testing/KrxSpanHoldingSide.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

namespace KrxCurveBruteForce {

using KrxBruteForce::SpanHoldingSide;

// The curve point at t, a family's evaluated on the span that holds t.
inline void Point(const KrxCurve& curve, double t, double* c) {
    const auto* family = dynamic_cast<const KrxNurbsMonoForm*>(&curve);
    if (family != nullptr && family->GetDimension() <= 3 && t > curve.GetStartParameter() &&
        t < curve.GetEndParameter()) {
        double q[3] = {0.0, 0.0, 0.0};
        family->EvaluateFormRaw(t, SpanHoldingSide(family->GetKnotVectorConst(), t), 0, q);
        std::copy(q, q + 3, c);
        return;
    }
    EvaluateCurve3(curve, t, c);
}

// Distance from p to the curve point at t.
inline double Distance(const KrxCurve& curve, const Krx3DPoint& p, double t) {
    double c[3];
    Point(curve, t, c);
    return std::sqrt((c[0] - p[0]) * (c[0] - p[0]) + (c[1] - p[1]) * (c[1] - p[1]) + (c[2] - p[2]) * (c[2] - p[2]));
}

// Minimum of f given its values v on the increasing grid t: every grid
// minimum refined by golden section between its neighbours.
inline double BruteMinimumOnGrid(const std::function<double(double)>& f, const std::vector<double>& t,
                                 const std::vector<double>& v) {
    const int n = static_cast<int>(t.size()) - 1;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= n; ++i) {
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

// Minimum of f over [a, b]: a grid of n + 1 values, every grid minimum
// refined by golden section between its neighbours.
inline double BruteMinimum(const std::function<double(double)>& f, double a, double b, int n) {
    std::vector<double> t(static_cast<std::size_t>(n + 1));
    std::vector<double> v(static_cast<std::size_t>(n + 1));
    for (int i = 0; i <= n; ++i) {
        t[i] = i == n ? b : a + (b - a) * i / n;
        v[i] = f(t[i]);
    }
    return BruteMinimumOnGrid(f, t, v);
}

// Smallest distance from p to the curve over [a, b], from n + 1 grid points.
inline double BruteDistance(const KrxCurve& curve, const Krx3DPoint& p, double a, double b, int n = 1500) {
    return BruteMinimum([&](double t) { return Distance(curve, p, t); }, a, b, n);
}

// Smallest distance between curve 1 over [a1, b1] and curve 2 over
// [a2, b2]: for every point of an (n + 1)-point grid on curve 1 the distance
// to curve 2 (its grid of points computed once, every grid minimum refined by
// golden section), minimised over curve 1 by the same grid-and-golden-section
// search. Plain evaluation only; the curves are evaluated as they are beyond
// their domains.
inline double BrutePairDistance(const KrxCurve& c1, double a1, double b1, const KrxCurve& c2, double a2, double b2,
                                int n = 200) {
    std::vector<double> t2(static_cast<std::size_t>(n + 1));
    std::vector<double> q2(static_cast<std::size_t>(3 * (n + 1)));
    for (int j = 0; j <= n; ++j) {
        t2[j] = j == n ? b2 : a2 + (b2 - a2) * j / n;
        Point(c2, t2[j], &q2[static_cast<std::size_t>(3 * j)]);
    }
    std::vector<double> v(static_cast<std::size_t>(n + 1));
    auto toCurve2 = [&](double s) {
        double c[3];
        Point(c1, s, c);
        const Krx3DPoint p(c[0], c[1], c[2]);
        for (int j = 0; j <= n; ++j) {
            const double* q = &q2[static_cast<std::size_t>(3 * j)];
            v[j] = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                             (q[2] - p[2]) * (q[2] - p[2]));
        }
        return BruteMinimumOnGrid([&](double t) { return Distance(c2, p, t); }, t2, v);
    };
    return BruteMinimum(toCurve2, a1, b1, n);
}

// A miss: an answer farther than the reference by more than max(1e-9 d, 1e-12).
inline bool IsMiss(double answer, double reference) {
    return answer > reference + std::max(1e-9 * reference, 1e-12);
}

}  // namespace KrxCurveBruteForce
