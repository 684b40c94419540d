// Golden-section refinement of a scanned minimum, for the plain-evaluation
// references of the tests and benchmarks (header only, so the benchmarks can
// use it as well).
#pragma once

#include <cmath>

namespace KrxGoldenSection {

// Narrows the bracket [a, b] around a minimum of the unimodal function f by
// the given number of golden-section steps (both inner points evaluated
// afresh each step) and answers f at the middle of the final bracket.
template <class F>
double RefinedMinimum(const F& f, double a, double b, int steps) {
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int it = 0; it < steps; ++it) {
        const double c = b - g * (b - a);
        const double d = a + g * (b - a);
        if (f(c) < f(d)) {
            b = d;
        } else {
            a = c;
        }
    }
    return f(0.5 * (a + b));
}

}  // namespace KrxGoldenSection
