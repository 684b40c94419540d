// Test support shared by the matrix tests of every kind: the seeded random
// values that the kind-specific helpers (dense, banded, sparse) and the
// constraint and combined-matrix tests draw their data from.
#pragma once

#include <random>
#include <vector>

namespace LinalgTest {

using Values = std::vector<double>;

// count values uniform in [-1, 1), the same sequence for the same seed.
inline Values RandomValues(int count, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    Values v(static_cast<size_t>(count));
    for (double& x : v) {
        x = dist(gen);
    }
    return v;
}

}  // namespace LinalgTest
