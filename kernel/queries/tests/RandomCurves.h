// Random curve families for the query tests: clamped knots on [0, 1] with
// jittered interior knots of a chosen continuity, random control points and
// weights.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Random clamped knots on [0, 1] with `spans` spans; interior knots get
// multiplicity 1, or order - 2 (C1) / order - 1 (C0) where asked.
inline KrxKnotVector RandomKnots(std::mt19937& rng, int order, int spans, int continuity) {
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= spans; ++k) {
        double x = static_cast<double>(k) / spans;
        if (k > 0 && k < spans) {
            x += jitter(rng) / spans;
        }
        knots.push_back(x);
        int m = 1;
        if (k == 0 || k == spans) {
            m = order;
        } else if (continuity == 0) {
            m = std::max(order - 1, 1);
        } else if (continuity == 1) {
            m = std::max(order - 2, 1);
        }
        mult.push_back(m);
    }
    return KrxKnotVector(order, spans + 1, knots.data(), mult.data());
}

// continuity 0 and 1 make C0 and C1 interior knots, anything else simple
// ones.
inline HevKrRefPtr<KrxNurbsMonoForm> RandomCurve(std::mt19937& rng, int order, int spans, bool rational,
                                                 int continuity) {
    const KrxKnotVector knots = RandomKnots(rng, order, spans, continuity);
    const int n = knots.GetNumberOfControlPoints();
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    std::uniform_real_distribution<double> weight(0.2, 4.0);
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        const double w = rational ? weight(rng) : 1.0;
        for (int c = 0; c < 3; ++c) {
            values.push_back(w * coordinate(rng));
        }
        if (rational) {
            values.push_back(w);
        }
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, knots, rational ? 4 : 3, 1, rational));
}

// Knots 0, 0.7, 1.5, 2, 3.1, 4 all of multiplicity 1, the ends included:
// the knots of a periodic family of the order.
inline KrxKnotVector PeriodicKnots(int order) {
    const std::vector<double> knots = {0.0, 0.7, 1.5, 2.0, 3.1, 4.0};
    const std::vector<int> mult(knots.size(), 1);
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mult.data());
}

// A polynomial curve on the knots with random control points in [-5, 5]^3.
inline HevKrRefPtr<KrxNurbsMonoForm> RandomPolynomialCurve(std::mt19937& rng, const KrxKnotVector& knots) {
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    std::vector<double> values;
    for (int i = 0; i < knots.GetNumberOfControlPoints() * 3; ++i) {
        values.push_back(coordinate(rng));
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, knots, 3, 1, false));
}

}  // namespace
