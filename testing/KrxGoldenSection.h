// Golden-section refinement of a scanned minimum, for the plain-evaluation
// references of the tests and benchmarks (header only, so the benchmarks can
// use it as well).
#pragma once

#include <cmath>

namespace KrxGoldenSection {

// Narrows the bracket [a, b] around a minimum of the unimodal function f by
// the given number of golden-section steps (both inner points evaluated
// afresh each step) and answers the middle of the final bracket.
template <class F>
double RefinedArgument(const F& f, double a, double b, int steps) {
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
    return 0.5 * (a + b);
}

// f at the middle of the bracket the golden-section steps narrow [a, b] to.
template <class F>
double RefinedMinimum(const F& f, double a, double b, int steps) {
    return f(RefinedArgument(f, a, b, steps));
}

// Minimum of f on [a, b]: the best of `samples` + 1 even samples, refined by
// the golden-section steps between that sample's neighbours; `at`, when
// given, receives where the refinement ended.
template <class F>
double ScannedMinimum(const F& f, double a, double b, int samples, int steps, double* at = nullptr) {
    int best = 0;
    double bestValue = 1e300;
    for (int i = 0; i <= samples; ++i) {
        const double value = f(a + (b - a) * i / samples);
        if (value < bestValue) {
            bestValue = value;
            best = i;
        }
    }
    const double lo = a + (b - a) * (best > 0 ? best - 1 : 0) / samples;
    const double hi = a + (b - a) * (best < samples ? best + 1 : samples) / samples;
    const double x = RefinedArgument(f, lo, hi, steps);
    if (at != nullptr) {
        *at = x;
    }
    const double refined = f(x);
    return refined < bestValue ? refined : bestValue;
}

// Largest value of f on the span [a, b] as the span itself sees it: `samples`
// + 1 even samples from just inside its start to just inside its end (so a
// function that jumps at the span's ends is read from inside), and every
// sampled peak refined by golden sections between its neighbours.
template <class F>
double LargestOnSpan(const F& f, double a, double b, int samples) {
    const double lo = a + 1e-13 * (b - a), hi = b - 1e-13 * (b - a);
    auto at = [&](int i) { return lo + (hi - lo) * i / samples; };
    auto negative = [&](double t) { return -f(t); };
    double largest = -1e300;
    double previous = f(at(0)), current = f(at(1));
    largest = previous > current ? previous : current;
    for (int i = 1; i <= samples; ++i) {
        const double next = i < samples ? f(at(i + 1)) : -1e300;
        if (current >= previous && current >= next) {
            const double x = RefinedArgument(negative, at(i - 1), at(i < samples ? i + 1 : i), 200);
            const double refined = f(x);
            largest = refined > largest ? refined : largest;
        }
        largest = current > largest ? current : largest;
        previous = current;
        current = next;
    }
    return largest;
}

}  // namespace KrxGoldenSection
