// Curve builders shared by the kernel's test folders (header only: the
// test executables link the kernel, the testing library does not).
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

namespace KrxTestCurves {

// A polynomial 3-D curve through the given control points with a uniform
// clamped knot vector of the given order on [0, 1].
inline HevKrRefPtr<KrxNurbsMonoForm> Polynomial(const std::vector<double>& points, int order) {
    const int n = static_cast<int>(points.size()) / 3;
    const int spans = n - order + 1;
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mult.push_back(k == 0 || k == spans ? order : 1);
    }
    KrxKnotVector kv(order, spans + 1, knots.data(), mult.data());
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(points, kv, 3, 1, false));
}

}  // namespace KrxTestCurves
