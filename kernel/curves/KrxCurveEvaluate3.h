// Evaluation of any kernel curve as a space curve, for code that works in
// three coordinates whatever the curve's own dimension.
#pragma once

#include <algorithm>
#include <vector>

#include "kernel/curves/KrxCurve.h"

// Point and derivatives up to the highest one asked for (each output may be
// null) as 3-D vectors: missing coordinates are 0, further ones (and further
// forms of a family) dropped.
inline void EvaluateCurve3(const KrxCurve& curve, double t, double* point, double* d1 = nullptr,
                           double* d2 = nullptr, double* d3 = nullptr) {
    const int level = d3 != nullptr ? 3 : d2 != nullptr ? 2 : d1 != nullptr ? 1 : 0;
    const int dimension = curve.GetDimension();
    // What Evaluate writes per output: a family of several forms writes
    // every form, so only a single 3-D curve goes straight to the outputs.
    const int width = KrxCurveEvaluationWidth(curve);
    double* out[4] = {point, d1, d2, d3};
    if (dimension == 3 && width == 3 && (level < 2 || d1 != nullptr) && (level < 3 || d2 != nullptr)) {
        curve.Evaluate(t, point, d1, d2, d3);
        return;
    }
    // Other curves go through a buffer sized by what Evaluate writes (on
    // the heap only beyond eight values); the first form's coordinates are
    // taken.
    constexpr int kLocal = 8;
    const int size = std::max(width, 3);
    double local[4 * kLocal] = {};
    std::vector<double> wide;
    double* buffer = local;
    if (size > kLocal) {
        wide.assign(static_cast<std::size_t>(4 * size), 0.0);
        buffer = wide.data();
    }
    const int stride = size > kLocal ? size : kLocal;
    if (dimension >= 1) {
        curve.Evaluate(t, buffer, level >= 1 ? buffer + stride : nullptr, level >= 2 ? buffer + 2 * stride : nullptr,
                       level >= 3 ? buffer + 3 * stride : nullptr);
    }
    for (int k = 0; k < 4; ++k) {
        if (out[k] != nullptr) {
            for (int c = 0; c < 3; ++c) {
                out[k][c] = c < dimension ? buffer[k * stride + c] : 0.0;
            }
        }
    }
}
