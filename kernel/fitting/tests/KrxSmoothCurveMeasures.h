// Independent measures of a faired curve, shared by the fairing tests and
// the fairing benchmark (header only): the sample parameters of a clamped
// curve spread over its Greville abscissae, brute-force distances of sample
// points from a curve, and the fairness energy, the integral over arc length
// of the squared third derivative by arc length, which does not depend on
// how a curve is parametrised (so curves of different fitters compare).
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "testing/KrxCurveBruteForce.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace KrxSmoothCurveMeasures {

// Greville abscissae from their definition: means of order - 1 consecutive
// knots of the expanded sequence (clamped vectors).
inline std::vector<double> Greville(const KrxKnotVector& kv) {
    std::vector<double> expanded;
    for (int i = 0; i < kv.GetNumberOfKnots(); ++i) {
        for (int m = 0; m < kv.GetMultiplicity(i); ++m) {
            expanded.push_back(kv.GetKnot(i));
        }
    }
    const int p = kv.GetOrder() - 1;
    const int n = kv.GetNumberOfControlPoints();
    std::vector<double> g(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int q = 1; q <= p; ++q) {
            s += expanded[static_cast<std::size_t>(j + q)];
        }
        g[static_cast<std::size_t>(j)] = s / p;
    }
    return g;
}

// 5c - 3 parameters, evenly spread over the index space of the c Greville
// abscissae (piecewise linear between them).
inline std::vector<double> SampleParameters(const KrxKnotVector& kv) {
    const std::vector<double> g = Greville(kv);
    const int c = static_cast<int>(g.size());
    const int N = 5 * c - 3;
    std::vector<double> out(static_cast<std::size_t>(N));
    for (int k = 0; k < N; ++k) {
        const double x = static_cast<double>(k) * (c - 1) / (N - 1);
        const int i = std::min(static_cast<int>(x), c - 2);
        out[static_cast<std::size_t>(k)] = g[i] + (x - i) * (g[i + 1] - g[i]);
    }
    return out;
}

inline void Point(const KrxNurbsMonoForm& c, double t, double* out) {
    double buffer[4] = {0.0, 0.0, 0.0, 0.0};
    c.EvaluateFormRaw(t, true, 0, buffer);
    out[0] = buffer[0];
    out[1] = buffer[1];
    out[2] = buffer[2];
}

// The sample points of `input` (at the parameters above), three values each.
inline std::vector<double> SamplePoints(const KrxNurbsMonoForm& input) {
    std::vector<double> points;
    for (double t : SampleParameters(input.GetKnotVectorConst())) {
        double x[3];
        Point(input, t, x);
        points.insert(points.end(), {x[0], x[1], x[2]});
    }
    return points;
}

// Largest brute-force distance of the points from the curve.
inline double MaxDistance(const std::vector<double>& points, const KrxCurve& curve, int grid = 400) {
    double worst = 0.0;
    const double a = curve.GetStartParameter();
    const double b = curve.GetEndParameter();
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        const Krx3DPoint p(points[i], points[i + 1], points[i + 2]);
        worst = std::max(worst, KrxCurveBruteForce::BruteDistance(curve, p, a, b, grid));
    }
    return worst;
}

// Third derivative by arc length from the first three parameter
// derivatives: with v = |C'|, v' = C'.C''/v and
// v'' = (C''.C'' + C'.C''')/v - (C'.C'')^2/v^3,
// C_sss = C'''/v^3 - 3 C'' v'/v^4 - C' (v''/v^4 - 3 v'^2/v^5).
inline void ArcLengthThirdDerivative(const double* d1, const double* d2, const double* d3, double* out,
                                     double* speed) {
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double v = std::sqrt(dot(d1, d1));
    *speed = v;
    if (!(v > 1e-300)) {
        out[0] = out[1] = out[2] = 0.0;
        return;
    }
    const double v1 = dot(d1, d2) / v;
    const double v2 = (dot(d2, d2) + dot(d1, d3)) / v - dot(d1, d2) * dot(d1, d2) / (v * v * v);
    const double v3 = v * v * v;
    const double v4 = v3 * v;
    const double v5 = v4 * v;
    for (int r = 0; r < 3; ++r) {
        out[r] = d3[r] / v3 - 3.0 * d2[r] * v1 / v4 - d1[r] * (v2 / v4 - 3.0 * v1 * v1 / v5);
    }
}

// Integral over arc length of |d^3 C / ds^3|^2 for a curve given by an
// evaluator of its first three derivatives, over the spans between the
// breakpoints: five-point Gauss-Legendre on `cells` equal cells per span.
inline double Fairness(const std::function<void(double, double*, double*, double*)>& derivatives,
                       const std::vector<double>& breakpoints, int cells = 32) {
    static const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                0.9061798459386640};
    static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                0.2369268850561891};
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < breakpoints.size(); ++i) {
        const double a = breakpoints[i];
        const double b = breakpoints[i + 1];
        for (int q = 0; q < cells; ++q) {
            const double lo = a + (b - a) * q / cells;
            const double hi = a + (b - a) * (q + 1) / cells;
            for (int k = 0; k < 5; ++k) {
                const double t = 0.5 * (lo + hi) + 0.5 * (hi - lo) * x[k];
                double d1[3], d2[3], d3[3], j[3], v = 0.0;
                derivatives(t, d1, d2, d3);
                ArcLengthThirdDerivative(d1, d2, d3, j, &v);
                // ds = v dt.
                sum += 0.5 * (hi - lo) * w[k] * v * (j[0] * j[0] + j[1] * j[1] + j[2] * j[2]);
            }
        }
    }
    return sum;
}

inline double Fairness(const KrxNurbsMonoForm& c, int cells = 32) {
    const KrxKnotVector& kv = c.GetKnotVectorConst();
    std::vector<double> breaks;
    for (int i = 0; i < kv.GetNumberOfKnots(); ++i) {
        breaks.push_back(kv.GetKnot(i));
    }
    return Fairness(
        [&](double t, double* d1, double* d2, double* d3) {
            double P[4], D1[4], D2[4], D3[4];
            // Inside a span both sides agree; the Gauss points never hit a knot.
            c.EvaluateFormRaw(t, false, 0, P, D1, D2, D3);
            for (int r = 0; r < 3; ++r) {
                d1[r] = D1[r];
                d2[r] = D2[r];
                d3[r] = D3[r];
            }
        },
        breaks, cells);
}

}  // namespace KrxSmoothCurveMeasures
