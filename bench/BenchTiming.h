// Wall-clock timing of the summaries the benchmark programs print after
// their runs (the peers' times beside ours).
#pragma once

#include <chrono>

namespace BenchTiming {

// Seconds per call, f called the given number of times.
template <class F>
double SecondsPerRun(F&& f, int runs) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

// Seconds per call, f called until half a second has passed (at most 50
// times, at least once).
template <class F>
double SecondsOverHalfASecond(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    int runs = 0;
    double elapsed = 0.0;
    do {
        f();
        ++runs;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } while (elapsed < 0.5 && runs < 50);
    return elapsed / runs;
}

}  // namespace BenchTiming
