// Long, rough, wavy curves for the two-curve distance on many spans (tests
// and benchmarks), and a brute-force minimum that does not depend on the
// number of spans being small: a dense sampling of both curves (a fixed
// number of samples per span), every near-minimal sample pair that is a local
// minimum of the sampled distances refined by nested golden-section search.
// Plain evaluation only (header only, so the benchmarks can use it as well).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "testing/KrxCurveBruteForce.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

namespace LongWavyCurves {

// A curve as plain data: distinct knots with multiplicities, Cartesian
// poles (three values each) and weights (all 1 when not rational).
struct CurveData {
    int order = 4;
    bool rational = false;
    std::vector<double> knots;
    std::vector<int> mults;
    std::vector<double> poles;
    std::vector<double> weights;
};

// A curve of `spans` spans running along the direction at `angle` (radians,
// in the xy plane) from `origin`: its poles advance one unit per pole and
// swing sideways and up and down in waves of a few poles' length, each pole
// jittered by up to `roughness`. Interior knots are simple and unevenly
// spaced; rational curves get weights between 0.5 and 2.
inline CurveData MakeWavyCurve(std::mt19937& gen, int order, int spans, bool rational, double angle,
                               const double* origin, double roughness) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    CurveData c;
    c.order = order;
    c.rational = rational;
    double knot = 0.0;
    for (int k = 0; k <= spans; ++k) {
        c.knots.push_back(knot);
        c.mults.push_back(k == 0 || k == spans ? order : 1);
        knot += 0.5 + unit(gen);
    }
    const int poles = spans + order - 1;
    const double phase1 = 6.0 * unit(gen);
    const double phase2 = 6.0 * unit(gen);
    const double wave1 = 0.5 + 0.4 * unit(gen);
    const double wave2 = 0.2 + 0.3 * unit(gen);
    const double ca = std::cos(angle);
    const double sa = std::sin(angle);
    for (int i = 0; i < poles; ++i) {
        const double along = i + roughness * (unit(gen) - 0.5);
        const double side = 2.5 * std::sin(wave1 * i + phase1) + roughness * (2.0 * unit(gen) - 1.0);
        const double up = 1.5 * std::cos(wave2 * i + phase2) + roughness * (2.0 * unit(gen) - 1.0);
        c.poles.push_back(origin[0] + ca * along - sa * side);
        c.poles.push_back(origin[1] + sa * along + ca * side);
        c.poles.push_back(origin[2] + up);
        c.weights.push_back(rational ? std::exp(std::log(0.5) + std::log(4.0) * unit(gen)) : 1.0);
    }
    return c;
}

inline HevKrRefPtr<KrxNurbsMonoForm> MakeOurs(const CurveData& c) {
    const int dim = c.rational ? 4 : 3;
    std::vector<double> values;
    for (std::size_t e = 0; e < c.weights.size(); ++e) {
        const double w = c.weights[e];
        for (int j = 0; j < 3; ++j) {
            values.push_back(c.rational ? w * c.poles[3 * e + j] : c.poles[3 * e + j]);
        }
        if (c.rational) {
            values.push_back(w);
        }
    }
    const KrxKnotVector knots(c.order, static_cast<int>(c.knots.size()), c.knots.data(), c.mults.data());
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, knots, dim, 1, c.rational));
}

// The brute-force minimal distance (plain, not squared) between the curves
// over their domains, from `perSpan` samples per span of each curve.
inline double BruteLongPairDistance(const KrxNurbsMonoForm& c1, const KrxNurbsMonoForm& c2, int perSpan = 8) {
    auto sample = [perSpan](const KrxNurbsMonoForm& c, std::vector<double>& t, std::vector<double>& p,
                            double& step) {
        const KrxKnotVector& kv = c.GetKnotVectorConst();
        const int distinct = kv.GetNumberOfKnots();
        for (int k = 0; k + 1 < distinct; ++k) {
            const double a = kv.GetKnot(k);
            const double b = kv.GetKnot(k + 1);
            for (int s = 0; s < perSpan; ++s) {
                t.push_back(a + (b - a) * s / perSpan);
            }
        }
        t.push_back(kv.GetKnot(distinct - 1));
        p.resize(3 * t.size());
        step = 0.0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            KrxCurveBruteForce::Point(c, t[i], &p[3 * i]);
            if (i > 0) {
                const double* a = &p[3 * (i - 1)];
                const double* b = &p[3 * i];
                step = std::max(step, std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                                (a[2] - b[2]) * (a[2] - b[2])));
            }
        }
    };
    std::vector<double> t1, p1, t2, p2;
    double step1 = 0.0, step2 = 0.0;
    sample(c1, t1, p1, step1);
    sample(c2, t2, p2, step2);
    const int n1 = static_cast<int>(t1.size());
    const int n2 = static_cast<int>(t2.size());
    auto sq = [&](int i, int j) {
        const double* a = &p1[3 * static_cast<std::size_t>(i)];
        const double* b = &p2[3 * static_cast<std::size_t>(j)];
        return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
    };
    double gridMin = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n1; ++i) {
        for (int j = 0; j < n2; ++j) {
            gridMin = std::min(gridMin, sq(i, j));
        }
    }
    // The true minimum lies within half a sample step on each curve of a
    // sample pair, so that pair is no farther than this.
    const double reach = std::sqrt(gridMin) + step1 + step2;
    const double reachSq = reach * reach;
    auto distance = [&](double s, double t) {
        double a[3], b[3];
        KrxCurveBruteForce::Point(c1, s, a);
        KrxCurveBruteForce::Point(c2, t, b);
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    };
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    auto golden = [g](double lo, double hi, auto&& f) {
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        double f1 = f(x1), f2 = f(x2);
        for (int k = 0; k < 60; ++k) {
            if (f1 < f2) {
                hi = x2; x2 = x1; f2 = f1; x1 = hi - g * (hi - lo); f1 = f(x1);
            } else {
                lo = x1; x1 = x2; f1 = f2; x2 = lo + g * (hi - lo); f2 = f(x2);
            }
        }
        return std::min(f1, f2);
    };
    double best = std::sqrt(gridMin);
    for (int i = 0; i < n1; ++i) {
        for (int j = 0; j < n2; ++j) {
            const double v = sq(i, j);
            if (v > reachSq) {
                continue;
            }
            bool local = true;
            for (int di = -1; di <= 1 && local; ++di) {
                for (int dj = -1; dj <= 1 && local; ++dj) {
                    const int a = i + di, b = j + dj;
                    if ((di != 0 || dj != 0) && a >= 0 && a < n1 && b >= 0 && b < n2 && sq(a, b) < v) {
                        local = false;
                    }
                }
            }
            if (!local) {
                continue;
            }
            const double s0 = t1[static_cast<std::size_t>(std::max(i - 1, 0))];
            const double s1 = t1[static_cast<std::size_t>(std::min(i + 1, n1 - 1))];
            const double u0 = t2[static_cast<std::size_t>(std::max(j - 2, 0))];
            const double u1 = t2[static_cast<std::size_t>(std::min(j + 2, n2 - 1))];
            const double refined =
                golden(s0, s1, [&](double s) { return golden(u0, u1, [&](double u) { return distance(s, u); }); });
            best = std::min(best, refined);
        }
    }
    return best;
}

}  // namespace LongWavyCurves
