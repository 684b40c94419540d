// Shared helpers of the surface fitting tests: clamped knot vectors, seeded
// random values and nets, and the rows of a net sampled along U.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace SurfaceFittingTestSupport {

inline KrxKnotVector ClampedKnots(int order, const std::vector<double>& knots, const std::vector<int>& inner = {}) {
    std::vector<int> multiplicities(knots.size(), 1);
    for (std::size_t i = 0; i < inner.size() && i + 1 < knots.size(); ++i) {
        multiplicities[i + 1] = inner[i];
    }
    multiplicities.front() = order;
    multiplicities.back() = order;
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

inline std::vector<double> RandomValues(std::size_t count, unsigned seed, double lo, double hi) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> dist(lo, hi);
    std::vector<double> v(count);
    for (double& x : v) {
        x = dist(engine);
    }
    return v;
}

inline std::vector<double> SpreadParameters(int count, double a, double b, unsigned seed) {
    std::vector<double> t = RandomValues(static_cast<std::size_t>(count - 2), seed, a, b);
    t.push_back(a);
    t.push_back(b);
    std::sort(t.begin(), t.end());
    return t;
}

// Control net (U index, V index, coordinate) of a random surface; with
// dimension 4 the values are homogeneous with weights in [0.5, 2].
inline std::vector<double> RandomNet(int nU, int nV, int dimension, unsigned seed) {
    std::vector<double> net = RandomValues(static_cast<std::size_t>(nU * nV * dimension), seed, -5.0, 5.0);
    if (dimension == 4) {
        const std::vector<double> w = RandomValues(static_cast<std::size_t>(nU * nV), seed + 1, 0.5, 2.0);
        for (int p = 0; p < nU * nV; ++p) {
            double* v = net.data() + p * 4;
            v[3] = w[static_cast<std::size_t>(p)];
            for (int k = 0; k < 3; ++k) {
                v[k] *= v[3];
            }
        }
    }
    return net;
}

// The V control polygons of the surface at each U parameter: for sample i
// and V index j, sum over a of N_a(u_i) P(a, j), laid out sample, form,
// coordinate (homogeneous values as stored).
inline std::vector<double> SampleRows(const KrxKnotVector& knotsU, const std::vector<double>& net, int nV, int dimension,
                               const std::vector<double>& parameters, int firstRow = 0, int rowCount = -1) {
    if (rowCount < 0) {
        rowCount = nV;
    }
    const int order = knotsU.GetOrder();
    const int m = nV * dimension;
    std::vector<double> out(parameters.size() * static_cast<std::size_t>(m), 0.0);
    std::vector<double> basis;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int first = knotsU.FindSpan(parameters[i], true);
        knotsU.EvaluateBasis(parameters[i], true, basis);
        for (int j = 0; j < order; ++j) {
            for (int k = firstRow * dimension; k < (firstRow + rowCount) * dimension; ++k) {
                out[i * m + k] +=
                    basis[static_cast<std::size_t>(j)] * net[static_cast<std::size_t>((first + j) * m + k)];
            }
        }
    }
    return out;
}

inline double LargestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) {
        return 1e300;
    }
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    }
    return largest;
}

inline std::vector<double> NetOf(const KrxNurbsDiPar& surface) {
    const Krx3AxesArray& net = surface.GetControlArray();
    const int count = surface.GetNumberOfControlPointsU() * surface.GetNumberOfControlPointsV() *
                      surface.GetStorageDimension();
    return std::vector<double>(net.GetData(), net.GetData() + count);
}

}  // namespace SurfaceFittingTestSupport
