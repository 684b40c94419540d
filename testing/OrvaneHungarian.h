// A minimum-cost assignment solver for tests: the Hungarian method with row
// and column potentials on a square cost matrix (O(n^3)), and, through it,
// the smallest cost of pairing n rows with m <= n columns so that every
// column is taken at least once.
#pragma once

#include <algorithm>
#include <limits>
#include <vector>

namespace OrvaneHungarian {

// assignment[i]: the column of row i in a minimum-cost perfect assignment
// of the square matrix.
inline std::vector<int> Assign(const std::vector<std::vector<double>>& cost) {
    const int n = static_cast<int>(cost.size());
    const double inf = std::numeric_limits<double>::infinity();
    // 1-based potentials; column 0 is the virtual start.
    std::vector<double> u(n + 1, 0.0), v(n + 1, 0.0);
    std::vector<int> rowOf(n + 1, 0), way(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
        rowOf[0] = i;
        int j0 = 0;
        std::vector<double> minv(n + 1, inf);
        std::vector<bool> used(n + 1, false);
        do {
            used[j0] = true;
            const int i0 = rowOf[j0];
            double delta = inf;
            int j1 = 0;
            for (int j = 1; j <= n; ++j) {
                if (used[j]) continue;
                const double reduced = cost[i0 - 1][j - 1] - u[i0] - v[j];
                if (reduced < minv[j]) {
                    minv[j] = reduced;
                    way[j] = j0;
                }
                if (minv[j] < delta) {
                    delta = minv[j];
                    j1 = j;
                }
            }
            for (int j = 0; j <= n; ++j) {
                if (used[j]) {
                    u[rowOf[j]] += delta;
                    v[j] -= delta;
                } else {
                    minv[j] -= delta;
                }
            }
            j0 = j1;
        } while (rowOf[j0] != 0);
        do {
            const int j1 = way[j0];
            rowOf[j0] = rowOf[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    std::vector<int> assignment(n, -1);
    for (int j = 1; j <= n; ++j)
        if (rowOf[j] > 0) assignment[rowOf[j] - 1] = j - 1;
    return assignment;
}

// The smallest total cost of giving each of the n rows one of the m
// columns with every column used: the square assignment on the columns and
// n - m free columns in which a row costs its cheapest column.
inline double SurjectiveMinimum(const std::vector<std::vector<double>>& cost) {
    const std::size_t n = cost.size();
    std::vector<std::vector<double>> square(n);
    for (std::size_t i = 0; i < n; ++i) {
        square[i] = cost[i];
        const double cheapest = *std::min_element(cost[i].begin(), cost[i].end());
        square[i].resize(n, cheapest);
    }
    const std::vector<int> assignment = Assign(square);
    double total = 0.0;
    for (std::size_t i = 0; i < n; ++i) total += square[i][static_cast<std::size_t>(assignment[i])];
    return total;
}

}  // namespace OrvaneHungarian
