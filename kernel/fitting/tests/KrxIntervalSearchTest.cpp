/*
 * Runs the interval search over rising, falling, long and very short tables, with start guesses
 * that are right, wrong or outside the index range. For an ordinary table the answer must not
 * depend on the guess, apart from the tie at an inner node.
 */
#include "kernel/fitting/KrxIntervalSearch.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FindInterval, IncreasingTable) {
    const double p[] = {0.0, 1.0, 2.0, 3.0};
    struct Case {
        double x;
        int expected;
    };
    const Case cases[] = {{-1.0, -1}, {0.0, 0}, {0.5, 0}, {1.0, 1}, {1.5, 1}, {2.0, 2}, {2.5, 2},
                          {3.0, 2},   {3.5, 3}};
    for (const Case& c : cases) {
        for (int guess : {-1, 0, 1, 2, 3, 9}) {
            const int r = KrxFindInterval(c.x, p, 4, guess);
            // A node shared by two intervals may be reported in either when
            // the guess already brackets it.
            if (c.x == 1.0 || c.x == 2.0) {
                EXPECT_TRUE(r == c.expected || r == c.expected - 1) << c.x << " " << guess;
            } else {
                EXPECT_EQ(r, c.expected) << c.x << " " << guess;
            }
        }
    }
}

TEST(FindInterval, DecreasingTable) {
    const double p[] = {3.0, 2.0, 1.0, 0.0};
    // In a falling table, interval j runs from p[j] down to p[j + 1], so 2.5 lies in interval 0.
    // Values before the first node still give -1 and values past the last give 3.
    EXPECT_EQ(KrxFindInterval(2.5, p, 4, 2), 0);
    EXPECT_EQ(KrxFindInterval(0.5, p, 4, 0), 2);
    EXPECT_EQ(KrxFindInterval(4.0, p, 4, -1), -1);
    EXPECT_EQ(KrxFindInterval(-1.0, p, 4, -1), 3);
    EXPECT_EQ(KrxFindInterval(0.0, p, 4, 0), 2);
}

TEST(FindInterval, LongTableHuntsFromEveryHint) {
    std::vector<double> p;
    for (int i = 0; i < 200; ++i) {
        // The squares make the spacing uneven, from 0.01 at the start to 3.97 at the end, so an
        // index cannot be computed from a constant step.
        p.push_back(i * i * 0.01);
    }
    const int n = static_cast<int>(p.size());
    for (int j = 0; j < n - 1; ++j) {
        const double x = 0.5 * (p[j] + p[j + 1]);
        for (int guess : {-1, 0, 3, j, n / 3, n - 2, n + 5}) {
            EXPECT_EQ(KrxFindIntervalInVector(x, p, guess), j) << j << " " << guess;
        }
    }
}

TEST(FindInterval, ShortTables) {
    const double p[] = {0.0, 1.0};
    EXPECT_EQ(KrxFindInterval(5.0, p, 2, 0), 0);
    // With two nodes the answer is 0 even outside the table, where the four-node table above gives
    // -1.
    EXPECT_EQ(KrxFindInterval(-5.0, p, 2, 0), 0);
    EXPECT_EQ(KrxFindIntervalInVector(1.0, {}, -1), 0);
}
