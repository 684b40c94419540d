// Shared helpers of the surface derivative tests: the index of a partial
// derivative in the evaluation order, a deterministic pseudo-random source,
// knot vectors, and all 21 partial derivatives at one point.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace SurfaceDerivativeTestSupport {

// Index of d^(a+b) / du^a dv^b: derivatives come ordered by total order,
// then by the V order within one total.
constexpr int kOrderStart[7] = {0, 1, 3, 6, 10, 15, 21};
inline int Index(int a, int b) { return kOrderStart[a + b] + b; }

// Deterministic pseudo-random values in [-1, 1].
struct Lcg {
    unsigned long long state;
    explicit Lcg(unsigned long long seed) : state(seed) {}
    double Next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>((state >> 11) & ((1ULL << 53) - 1)) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
    }
};

inline KrxKnotVector Knots(int order, const std::vector<double>& knots, const std::vector<int>& mult) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mult.data());
}

inline KrxKnotVector Bezier(int order, double a = 0.0, double b = 1.0) { return KrxKnotVector(order, a, b, 0.001); }

// Random net of the given storage dimension: coordinate c of point (i, j)
// is (i + 2 j + noise) (c + 1), with i squared when `squareU`, noise in
// [-1, 1]; rational nets get weights in [0.5, 2] and store homogeneous
// values.
inline KrxNurbsDiPar RandomNetSurface(const KrxKnotVector& ku, const KrxKnotVector& kv, int geometricDim,
                                      bool rational, unsigned long long seed, bool squareU) {
    const int dim = geometricDim + (rational ? 1 : 0);
    const int nU = ku.GetNumberOfControlPoints();
    const int nV = kv.GetNumberOfControlPoints();
    std::vector<double> values(static_cast<std::size_t>(nU * nV * dim));
    Lcg r(seed);
    for (int i = 0; i < nU; ++i) {
        const double base = squareU ? i * i : i;
        for (int j = 0; j < nV; ++j) {
            double* p = &values[static_cast<std::size_t>((i * nV + j) * dim)];
            const double w = rational ? 1.25 + 0.75 * r.Next() : 1.0;
            for (int c = 0; c < geometricDim; ++c) {
                p[c] = (base + 2.0 * j + r.Next()) * w * (c + 1);
            }
            if (rational) {
                p[dim - 1] = w;
            }
        }
    }
    return KrxNurbsDiPar(values, ku, kv, dim, rational);
}

// All 21 partial derivatives, GetDimension() values each.
struct Partials {
    explicit Partials(int dim) : dim(dim), values(static_cast<std::size_t>(21 * dim), 0.0) {}
    double* operator[](int k) { return &values[static_cast<std::size_t>(k * dim)]; }
    const double* operator[](int k) const { return &values[static_cast<std::size_t>(k * dim)]; }
    int dim;
    std::vector<double> values;
};

inline Partials EvaluateAll(const KrxNurbsDiPar& s, double u, double v, bool sideU = true, bool sideV = true) {
    Partials d(s.GetDimension());
    const double uv[2] = {u, v};
    s.EvaluateRaw(uv, sideU, sideV, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12],
                  d[13], d[14], d[15], d[16], d[17], d[18], d[19], d[20]);
    return d;
}

// Largest absolute coordinate of partial derivative k.
inline double MaxAbs(const Partials& p, int k) {
    double m = 0.0;
    for (int c = 0; c < p.dim; ++c) {
        m = std::max(m, std::fabs(p[k][c]));
    }
    return m;
}

// Every derivative of order 1 to maxOrder against the fourth-order central
// difference of the one below it (u step when it has a u, else v step). The
// tolerance is relative to the derivative's size, at least 1; with
// scaleByLower also to the size of the differenced derivative.
inline void ExpectDerivativesMatchDifferences(const KrxNurbsDiPar& s, double u, double v, int maxOrder, double h,
                                              double relTol, bool scaleByLower) {
    const Partials p0 = EvaluateAll(s, u, v);
    for (int total = 1; total <= maxOrder; ++total) {
        for (int b = 0; b <= total; ++b) {
            const int a = total - b;
            const bool inU = a > 0;
            const int lower = inU ? Index(a - 1, b) : Index(a, b - 1);
            const double du = inU ? h : 0.0;
            const double dv = inU ? 0.0 : h;
            const Partials pp = EvaluateAll(s, u + du, v + dv);
            const Partials pm = EvaluateAll(s, u - du, v - dv);
            const Partials pp2 = EvaluateAll(s, u + 2 * du, v + 2 * dv);
            const Partials pm2 = EvaluateAll(s, u - 2 * du, v - 2 * dv);
            double scale = std::max(1.0, MaxAbs(p0, Index(a, b)));
            if (scaleByLower) {
                scale = std::max(scale, MaxAbs(p0, lower));
            }
            for (int c = 0; c < p0.dim; ++c) {
                const double fd =
                    (-pp2[lower][c] + 8.0 * pp[lower][c] - 8.0 * pm[lower][c] + pm2[lower][c]) / (12.0 * h);
                EXPECT_NEAR(p0[Index(a, b)][c], fd, relTol * scale)
                    << "derivative (" << a << "," << b << ") coordinate " << c << " at (" << u << "," << v << ")";
            }
        }
    }
}

}  // namespace SurfaceDerivativeTestSupport
