// Test curves with known geometry for the query tests.
#pragma once

#include <cmath>
#include <vector>

#include "testing/KrxTestCurves.h"
#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

namespace QueryShapes {

constexpr double kPi = 3.14159265358979323846;

// A circular arc of `quarters` quarter turns (1 to 4) of radius r about the
// centre in the plane z = centre z, starting at angle 0: rational quadratic,
// one span per quarter, knots 0, 1, ..., quarters.
inline HevKrRefPtr<KrxNurbsMonoForm> CircleArc(double r, const double* centre, int quarters) {
    const double h = std::sqrt(0.5);
    std::vector<double> values;
    auto push = [&](double x, double y, double w) {
        values.push_back(w * (centre[0] + x));
        values.push_back(w * (centre[1] + y));
        values.push_back(w * centre[2]);
        values.push_back(w);
    };
    for (int q = 0; q < quarters; ++q) {
        const double a0 = q * kPi / 2.0;
        const double a1 = a0 + kPi / 2.0;
        if (q == 0) {
            push(r * std::cos(a0), r * std::sin(a0), 1.0);
        }
        // Corner of the quarter: the meeting point of the end tangents.
        push(r * (std::cos(a0) - std::sin(a0)), r * (std::sin(a0) + std::cos(a0)), h);
        push(r * std::cos(a1), r * std::sin(a1), 1.0);
    }
    std::vector<double> knots;
    std::vector<int> mult;
    for (int q = 0; q <= quarters; ++q) {
        knots.push_back(q);
        mult.push_back(q == 0 || q == quarters ? 3 : 2);
    }
    KrxKnotVector kv(3, quarters + 1, knots.data(), mult.data());
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, kv, 4, 1, true));
}

using KrxTestCurves::Polynomial;

// A wavy cubic space curve with 9 control points (6 spans).
inline HevKrRefPtr<KrxNurbsMonoForm> WavyCubic() {
    std::vector<double> p;
    for (int i = 0; i < 9; ++i) {
        p.push_back(i * 1.0);
        p.push_back(std::sin(1.1 * i) * 1.5);
        p.push_back(0.4 * std::cos(0.7 * i) + 0.05 * i * i);
    }
    return Polynomial(p, 4);
}

// A hairpin: runs out along +x at y = 0, turns round and comes back along +x
// at y = 1 (a curve that comes back on itself).
inline HevKrRefPtr<KrxNurbsMonoForm> Hairpin() {
    const std::vector<double> p = {0, 0, 0, 2, 0, 0, 4, 0, 0, 6, 0, 0, 7, 0.5, 0,
                                   6, 1, 0, 4, 1, 0, 2, 1, 0, 0, 1, 0};
    return Polynomial(p, 4);
}

}  // namespace QueryShapes
