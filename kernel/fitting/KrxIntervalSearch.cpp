/*
 * Finds the interval of a monotonic array that holds a value, trying the caller's guess first,
 * then doubling steps outwards from it and bisecting the bracket.
 */
#include "kernel/fitting/KrxIntervalSearch.h"

#include <algorithm>

int KrxFindInterval(double x, const double* p, int n, int guess) {
    if (n < 3 || p == nullptr) {
        return 0;
    }
    if (guess < 0) {
        guess = n / 2;
    }
    const int g = std::clamp(guess, 0, n - 2);
    // A decreasing (or constant) array is searched as the increasing array
    // of its negated entries.
    const double s = p[n - 1] > p[0] ? 1.0 : -1.0;
    const double v = s * x;
    auto at = [p, s](int i) { return s * p[i]; };
    // Both ends count as inside, so on an inner entry the guess decides: in {0, 1, 2}, x = 1 gives
    // 0 from guess 0 but 1 from guess 1.
    if (at(g) <= v && v <= at(g + 1)) {
        return g;
    }
    // -1 and n - 1 are not interval indices; in a decreasing array -1 means x lies above p[0].
    if (v < at(0)) {
        return -1;
    }
    if (v > at(n - 1)) {
        return n - 1;
    }
    // Hunt a bracket lo < hi with at(lo) <= v < at(hi) outwards from g.
    int lo;
    int hi;
    int step = 1;
    if (v < at(g)) {
        hi = g;
        lo = hi - step;
        while (lo > 0 && v < at(lo)) {
            hi = lo;
            step *= 2;
            lo = hi - step;
        }
        lo = std::max(lo, 0);
    } else {
        lo = g + 1;
        hi = lo + step;
        while (hi < n - 1 && v >= at(hi)) {
            lo = hi;
            step *= 2;
            hi = lo + step;
        }
        // An x equal to the last entry stops here and ends as n - 2.
        hi = std::min(hi, n - 1);
    }
    while (hi > lo + 1) {
        const int mid = (lo + hi) / 2;
        if (v >= at(mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

int KrxFindIntervalInVector(double x, const std::vector<double>& list, int guess) {
    return KrxFindInterval(x, list.data(), static_cast<int>(list.size()), guess);
}
