// Which side of a knot the brute-force references evaluate a B-spline at:
// always the span that holds the parameter (header only, for the tests and
// the benchmarks).
#pragma once

#include "kernel/curves/KrxKnotVector.h"

#include <algorithm>
#include <vector>

namespace KrxBruteForce {

// False when t lies within the side offset above a knot: the evaluators
// take the limit from the left there, and would give the span below it
// continued past the knot; the reference evaluates the span that holds t.
inline bool SpanHoldingSide(const KrxKnotVector& knots, double t) {
    const std::vector<double>& K = knots.GetKnots();
    const auto above = std::upper_bound(K.begin(), K.end(), t);
    if (above == K.begin() || above == K.end()) {
        return true;  // before the domain or at or past its end
    }
    const double below = *(above - 1);
    return !(below < t && t - KrxKnotVector::kSideOffset < below);
}

}  // namespace KrxBruteForce
