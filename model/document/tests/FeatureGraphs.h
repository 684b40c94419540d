// Feature graphs for the update tests, each feature's parents by index.
#pragma once

#include <vector>

namespace feature_graphs {

// Each feature over the one before it.
inline std::vector<std::vector<int>> Chain(int n) {
    std::vector<std::vector<int>> parents(n);
    for (int i = 1; i < n; ++i) {
        parents[i] = {i - 1};
    }
    return parents;
}

// Every feature over the first.
inline std::vector<std::vector<int>> Fan(int n) {
    std::vector<std::vector<int>> parents(n);
    for (int i = 1; i < n; ++i) {
        parents[i] = {0};
    }
    return parents;
}

}  // namespace feature_graphs
