// Wires of bowed cubics shared by the wire repair tests.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"

#include <utility>
#include <vector>

namespace WireTestSupport {

using CurveList = std::vector<HevKrRefPtr<KrxCurve>>;

// A cubic with one inner knot from a to b, bowed sideways by `bow` along
// `side` (its inner control points are off the chord).
inline HevKrRefPtr<KrxCurve> Cubic(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DVector& side, double bow) {
    const std::vector<double> knots = {0.0, 0.5, 1.0};
    const std::vector<int> mults = {4, 1, 4};
    const KrxKnotVector kv(4, 3, knots.data(), mults.data());
    std::vector<double> values;
    const double bows[5] = {0.0, 0.6, 1.0, 0.6, 0.0};
    for (int i = 0; i < 5; ++i) {
        const double s = i / 4.0;
        const Krx3DPoint p = a + (b - a) * s + side * (bow * bows[i]);
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    return HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(values, kv, 3, 1, false));
}

inline HevKrRefPtr<KrxWire> MakeWire(CurveList curves) {
    return HevKrRefPtr<KrxWire>::Adopt(new KrxWire(std::move(curves)));
}

// An open chain of five bowed cubics along the x axis, joined at x = 2, 4, 6, 8
// (each of length about 2).
inline HevKrRefPtr<KrxWire> Chain() {
    CurveList curves;
    for (int i = 0; i < 5; ++i) {
        curves.push_back(Cubic(Krx3DPoint(2.0 * i, 0, 0), Krx3DPoint(2.0 * i + 2.0, 0, 0), Krx3DVector(0, 1, 0),
                               i % 2 == 0 ? 0.4 : -0.4));
    }
    return MakeWire(curves);
}

}  // namespace WireTestSupport
