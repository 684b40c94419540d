// A value equal to a node, searched from a guess that does not bracket it,
// lies in the interval that starts at that node.
#include "kernel/fitting/KrxIntervalSearch.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FindIntervalAtNodes, HuntEndsInTheIntervalStartingAtTheNode) {
    const double nodes[] = {0, 1, 2, 3, 4, 5, 6, 7};
    struct Case {
        double x;
        int guess;
        int expected;
    };
    // Hunting upwards (steps 1, 2, 4) and bisecting: each value is a node and
    // the guess lies below it.
    const Case cases[] = {{2, 0, 2}, {4, 0, 4}, {5, 1, 5}, {4, 2, 4}};
    for (const Case& c : cases) {
        const int r = KrxFindInterval(c.x, nodes, 8, c.guess);
        EXPECT_EQ(r, c.expected) << c.x << " from " << c.guess;
        // The interval found holds the value at its start.
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        EXPECT_EQ(nodes[r], c.x);
    }
    // A value that is not a number ends the search with an index in range.
    const int r = KrxFindInterval(std::nan(""), nodes, 8, 3);
    EXPECT_GE(r, -1);
    EXPECT_LE(r, 7);
}
