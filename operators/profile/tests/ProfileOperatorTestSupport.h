// Shared set-up of the profile operator tests that call its routines one by
// one: a fresh operator of the revision and curves over distinct knots.
#pragma once

#include <utility>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/profile/HevKrProfileTopOperator320.h"

namespace ProfileOp {

// A fresh profile operator of the revision, made by the factory.
inline HevKrRefPtr<HevKrProfileTopOperator320> Operator() {
    HevKrRefPtr<HevKrProfileTopOperator> base;
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    CreateProfileTopOperator(base, config.Get());
    HevKrRefPtr<HevKrProfileTopOperator320> op;
    op = base;
    return op;
}

// A curve of the given order through control points over distinct knots
// (clamped ends, inner knots simple).
inline HevKrRefPtr<KrxNurbsMonoForm> Curve(int order, std::vector<double> knots,
                                           const std::vector<Krx3DPoint>& points) {
    std::vector<int> multiplicities(knots.size(), 1);
    multiplicities.front() = order;
    multiplicities.back() = order;
    const int count = static_cast<int>(knots.size());
    KrxKnotVector vector(order, count, std::move(knots), std::move(multiplicities), 0.001);
    std::vector<double> values;
    for (const Krx3DPoint& p : points) values.insert(values.end(), {p[0], p[1], p[2]});
    return HevKrMakeRef<KrxNurbsMonoForm>(values, vector, 3, 1, false);
}

// The point of the curve at t.
inline Krx3DPoint At(const KrxCurve& curve, double t) {
    double p[3];
    curve.Evaluate(t, p);
    return Krx3DPoint(p);
}

}  // namespace ProfileOp
