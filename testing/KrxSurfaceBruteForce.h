// Random NURBS surfaces and an independent nearest-point reference for the
// tests and benchmarks of the surface projections.
//
// The reference uses nothing but plain evaluation (EvaluateRaw, point only,
// of the span that holds the parameters, also just past a knot line):
// a dense grid over the rectangle (the knot lines included, so creases are
// sampled), its discrete local minima refined by a compass search on the
// distance (eight directions, halving steps) that stays inside the rectangle.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSpanHoldingSide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace KrxSurfaceBruteForce {

// The recipe RandomSurface builds from. spansU and spansV count knot intervals, so a value of 1
// leaves no inner knot and kink has no effect in that direction.
struct RandomSurfaceSpec {
    int orderU = 4;
    int orderV = 4;
    int spansU = 3;
    int spansV = 3;
    // 0: simple inner knots; 1: one C1 knot line per direction; 2: one C0
    // knot line per direction.
    int kink = 0;
    bool rational = false;
    // 0: none; 1: the U start edge collapsed to a point (a pole); 2: the V
    // end edge collapsed as well.
    int poles = 0;
};

// Clamped knot vector on [start, start + length], with end knots of multiplicity order. For order
// 4 and spans 3 the multiplicities are 4, 1, 1, 4, which makes 6 control points; kink 2 turns them
// into 4, 1, 3, 4 and makes 8.
inline KrxKnotVector RandomKnots(std::mt19937& rng, int order, int spans, int kink, double start, double length) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> inner;
    for (int k = 0; k + 1 < spans; ++k) {
        // Fractions between 0.1 and 0.9 keep inner knots off the end knots, whose multiplicity is
        // already full.
        inner.push_back(0.1 + 0.8 * unit(rng));
    }
    std::sort(inner.begin(), inner.end());
    std::vector<double> knots = {start};
    std::vector<int> multiplicities = {order};
    for (std::size_t k = 0; k < inner.size(); ++k) {
        knots.push_back(start + length * inner[k]);
        int m = 1;
        if (k == inner.size() / 2 && kink == 1) {
            // A knot of multiplicity m leaves order - 1 - m continuous derivatives: order 4 gives
            // m = 2 and C1 here, m = 3 and C0 in the branch below. The max keeps at least a simple
            // knot for low orders.
            m = std::max(1, order - 2);
        } else if (k == inner.size() / 2 && kink == 2) {
            m = std::max(1, order - 1);
        }
        multiplicities.push_back(m);
    }
    knots.push_back(start + length);
    multiplicities.push_back(order);
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

inline KrxNurbsDiPar RandomSurface(std::mt19937& rng, const RandomSurfaceSpec& spec) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const KrxKnotVector ku = RandomKnots(rng, spec.orderU, spec.spansU, spec.kink, -0.5 + unit(rng), 0.5 + unit(rng));
    const KrxKnotVector kv = RandomKnots(rng, spec.orderV, spec.spansV, spec.kink, -0.5 + unit(rng), 0.5 + unit(rng));
    const int nU = ku.GetNumberOfControlPoints();
    const int nV = kv.GetNumberOfControlPoints();
    const int dim = spec.rational ? 4 : 3;
    std::vector<double> net;
    const double a1 = 0.3 + 0.6 * unit(rng), a2 = 0.3 + 0.6 * unit(rng);
    const double f1 = 1.0 + 3.0 * unit(rng), f2 = 1.0 + 3.0 * unit(rng);
    const double phase = 6.0 * unit(rng);
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            const double s = nU > 1 ? static_cast<double>(i) / (nU - 1) : 0.5;
            const double t = nV > 1 ? static_cast<double>(j) / (nV - 1) : 0.5;
            double x = 2.0 * s + 0.25 * (unit(rng) - 0.5);
            double y = 2.0 * t + 0.25 * (unit(rng) - 0.5);
            double z = a1 * std::sin(f1 * s + phase) + a2 * std::cos(f2 * t) + 0.4 * (unit(rng) - 0.5);
            // The override comes after the draws for x, y and z, so changing poles leaves the
            // random sequence, and with it the other control points, the same for a given seed.
            if (spec.poles >= 1 && i == 0) {
                x = 0.0;
                y = 1.0;
                z = 0.5;
            }
            if (spec.poles >= 2 && j == nV - 1) {
                x = 1.0;
                y = 2.2;
                z = -0.3;
            }
            // Weights from 0.3 to 3.0 are positive, so the rational denominator cannot vanish. The
            // net holds (wx, wy, wz, w), so collapsed points with different weights still project
            // to one place.
            const double w = spec.rational ? 0.3 + 2.7 * unit(rng) : 1.0;
            net.push_back(w * x);
            net.push_back(w * y);
            net.push_back(w * z);
            if (spec.rational) {
                net.push_back(w);
            }
        }
    }
    return KrxNurbsDiPar(net, ku, kv, dim, spec.rational);
}

using KrxBruteForce::SpanHoldingSide;

inline double PointDistance(const KrxNurbsDiPar& s, const double* P, const double* uv) {
    double S[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    s.EvaluateRaw(uv, SpanHoldingSide(s.GetKnotVectorU(), uv[0]), SpanHoldingSide(s.GetKnotVectorV(), uv[1]), S);
    return std::sqrt((P[0] - S[0]) * (P[0] - S[0]) + (P[1] - S[1]) * (P[1] - S[1]) + (P[2] - S[2]) * (P[2] - S[2]));
}

// Smallest distance from P to the surface over the rectangle; uv (when
// given) receives its parameters.
inline double NearestDistance(const KrxNurbsDiPar& s, const double* P, const double* rect, double* uvOut = nullptr,
                              int samples = 60) {
    // rect is u0, u1, v0, v1, and samples must be at least 1 because it divides. The default 60
    // gives 61 even values per direction before the inner knots join them.
    std::vector<double> us, vs;
    for (int k = 0; k <= samples; ++k) {
        us.push_back(rect[0] + (rect[1] - rect[0]) * k / samples);
        vs.push_back(rect[2] + (rect[3] - rect[2]) * k / samples);
    }
    for (double t : s.GetKnotVectorU().GetKnots()) {
        if (t > rect[0] && t < rect[1]) {
            us.push_back(t);
        }
    }
    for (double t : s.GetKnotVectorV().GetKnots()) {
        if (t > rect[2] && t < rect[3]) {
            vs.push_back(t);
        }
    }
    // The knots were appended at the end; the test for local minima needs neighbours in index to
    // be neighbours in parameter.
    std::sort(us.begin(), us.end());
    std::sort(vs.begin(), vs.end());
    const int nu = static_cast<int>(us.size());
    const int nv = static_cast<int>(vs.size());
    std::vector<double> f(static_cast<std::size_t>(nu * nv));
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const double uv[2] = {us[i], vs[j]};
            f[static_cast<std::size_t>(i * nv + j)] = PointDistance(s, P, uv);
        }
    }
    // Discrete local minima, nearest first.
    std::vector<std::pair<double, int>> minima;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const double x = f[static_cast<std::size_t>(i * nv + j)];
            bool minimum = true;
            for (int di = -1; di <= 1 && minimum; ++di) {
                for (int dj = -1; dj <= 1; ++dj) {
                    const int a = i + di, b = j + dj;
                    // Border cells compare only with neighbours that exist, so a minimum on an
                    // edge or corner of the rectangle counts. The strict comparison lets ties
                    // count too: a flat stretch yields one entry per cell.
                    if ((di || dj) && a >= 0 && a < nu && b >= 0 && b < nv &&
                        f[static_cast<std::size_t>(a * nv + b)] < x) {
                        minimum = false;
                        break;
                    }
                }
            }
            if (minimum) {
                minima.push_back({x, i * nv + j});
            }
        }
    }
    // Pairs sort by distance, then by index. The index is unpacked below: with nv = 61, cell (2,
    // 5) is 127, and 127 / 61 = 2, 127 % 61 = 5.
    std::sort(minima.begin(), minima.end());
    double best = std::numeric_limits<double>::infinity();
    double bestUV[2] = {rect[0], rect[2]};
    const double hu = (rect[1] - rect[0]) / samples;
    const double hv = (rect[3] - rect[2]) / samples;
    const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (std::size_t k = 0; k < minima.size() && k < 8; ++k) {
        const int i = minima[k].second / nv;
        const int j = minima[k].second % nv;
        double uv[2] = {us[i], vs[j]};
        double value = minima[k].first;
        // step is measured in grid spacings. If no direction ever improves, 50 halvings bring it
        // below 1e-15 and end the loop.
        double step = 1.0;
        while (step > 1e-15) {
            int moveTo = -1;
            double moveValue = value;
            double moveUV[2] = {0, 0};
            for (int d = 0; d < 8; ++d) {
                // Clamping turns a direction that points out of the rectangle into a slide along
                // its edge. Where it gives back the current point, the strict comparison below
                // rejects it, so the step can still shrink.
                const double q[2] = {std::min(std::max(uv[0] + step * hu * dirs[d][0], rect[0]), rect[1]),
                                     std::min(std::max(uv[1] + step * hv * dirs[d][1], rect[2]), rect[3])};
                const double fq = PointDistance(s, P, q);
                if (fq < moveValue) {
                    moveValue = fq;
                    moveTo = d;
                    moveUV[0] = q[0];
                    moveUV[1] = q[1];
                }
            }
            if (moveTo >= 0) {
                uv[0] = moveUV[0];
                uv[1] = moveUV[1];
                value = moveValue;
                // Growing after a move lets the search travel beyond its first cell, while a move
                // followed by a failure still shrinks the step: 1.5 * 0.5 = 0.75. Every move
                // strictly lowers value, so the search cannot cycle.
                step *= 1.5;
            } else {
                step *= 0.5;
            }
        }
        // The nearest grid point need not lead to the nearest refined point, so every refined seed
        // competes here.
        if (value < best) {
            best = value;
            bestUV[0] = uv[0];
            bestUV[1] = uv[1];
        }
    }
    if (uvOut != nullptr) {
        uvOut[0] = bestUV[0];
        uvOut[1] = bestUV[1];
    }
    return best;
}

// A miss: a distance above the reference by more than the agreed slack.
inline bool IsMiss(double distance, double reference) {
    // The slack is relative above a reference of 1e-3 and absolute below it: 2e-9 for a reference
    // of 2, 1e-12 for 0. The negated comparison also makes a NaN distance a miss.
    return !(distance <= reference + std::max(1e-9 * reference, 1e-12));
}

}  // namespace KrxSurfaceBruteForce
