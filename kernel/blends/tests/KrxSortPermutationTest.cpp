// The sort permutation against std::stable_sort, and its in-place
// application to parallel arrays and table rows and columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "kernel/blends/KrxSortPermutation.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/primitives/Krx3DPoint.h"

namespace {

// Entry k of a permutation names the old index whose value ends up at k: {3, 1, 2} ascending gives
// {1, 2, 0}, since the smallest value sits at index 1. Equal values keep their order, so {2, 1, 2,
// 1} gives {1, 3, 0, 2}. Entries that stay put form no cycle: the sorted list counts 0, and the
// two swaps of {2, 1, 4, 3} count 2.
TEST(KrxSortPermutation, PermutationsOfSmallLists) {
    const struct {
        std::vector<double> values;
        bool ascending;
        std::vector<int> permutation;
        int cycles;
    } cases[] = {
        {{3, 1, 2}, true, {1, 2, 0}, 1},
        {{1, 3, 2}, false, {1, 2, 0}, 1},
        {{2, 1, 2, 1}, true, {1, 3, 0, 2}, 1},
        {{1, 2, 3, 4}, true, {0, 1, 2, 3}, 0},
        {{2, 1, 4, 3}, true, {1, 0, 3, 2}, 2},
    };
    for (const auto& k : cases) {
        KrxSortPermutation p(k.values, k.ascending);
        ASSERT_EQ(p.GetCount(), static_cast<int>(k.values.size()));
        for (std::size_t i = 0; i < k.permutation.size(); ++i) {
            EXPECT_EQ(p.GetPermutation()[i], k.permutation[i]);
        }
        EXPECT_EQ(static_cast<int>(p.GetCycleStarts().size()), k.cycles);
    }
    KrxSortPermutation p({3, 1, 2}, true);
    EXPECT_EQ(p.GetCycleStarts()[0], 0);
    // The single cycle runs through all three entries and takes two moves, one less than its
    // length.
    EXPECT_EQ(p.GetCycleMoves()[0], 2);
    std::vector<double> v = {3, 1, 2};
    std::vector<int> w = {30, 10, 20};
    p.Apply(v);
    p.Apply(w);
    EXPECT_EQ(v, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(w, (std::vector<int>{10, 20, 30}));
}

// A list of one entry reports a count of 0, not 1, so the count cannot be read as the length of
// the list. Apply must still accept the array and leave it alone.
TEST(KrxSortPermutation, FewerThanTwoEntriesGiveNothingToDo) {
    KrxSortPermutation empty(std::vector<double>{}, true);
    KrxSortPermutation single(std::vector<double>{5.0}, true);
    const int one[1] = {0};
    KrxSortPermutation fromPerm(1, one);
    for (const KrxSortPermutation* p : {&empty, &single, &fromPerm}) {
        EXPECT_EQ(p->GetCount(), 0);
        EXPECT_TRUE(p->GetCycleStarts().empty());
    }
    std::vector<double> v = {5.0};
    single.Apply(v);
    EXPECT_EQ(v[0], 5.0);
}

TEST(KrxSortPermutation, RandomListsSortLikeAStableSortAndCarryTheirPartners) {
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> small(0, 9);
    for (int n : {2, 3, 10, 57, 200}) {
        for (bool ascending : {true, false}) {
            std::vector<double> values(static_cast<std::size_t>(n));
            for (double& x : values) {
                // Ten possible values over up to 200 entries force ties, so an unstable order
                // would show up against std::stable_sort.
                x = small(gen);  // many ties
            }
            std::vector<int> order(static_cast<std::size_t>(n));
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return ascending ? values[a] < values[b] : values[a] > values[b];
            });
            KrxSortPermutation p(values, ascending);
            std::vector<int> tags = order;
            // The copy of order only supplies the length; the tags become 0 to n - 1, so after
            // Apply each tag tells which old index landed there.
            std::iota(tags.begin(), tags.end(), 0);
            std::vector<Krx3DPoint> points;
            for (int i = 0; i < n; ++i) {
                // The y coordinate carries the old index, which the checks below read back. Rows
                // and columns carry it as well: row i holds 10i + c and the second entry of column
                // i holds -i.
                points.emplace_back(values[i], i, -i);
            }
            Krx2AxesArray rows(n, 3), cols(2, n);
            for (int i = 0; i < n; ++i) {
                for (int c = 0; c < 3; ++c) {
                    rows.Set(i * 10.0 + c, i, c);
                }
                cols.Set(i, 0, i);
                cols.Set(-i, 1, i);
            }
            std::vector<double> sorted = values;
            p.Apply(sorted);
            p.Apply(tags);
            p.Apply(points.data());
            ASSERT_TRUE(p.ApplyToRows(rows));
            ASSERT_TRUE(p.ApplyToColumns(cols));
            for (int k = 0; k < n; ++k) {
                const int from = order[static_cast<std::size_t>(k)];
                EXPECT_EQ(tags[static_cast<std::size_t>(k)], from);
                EXPECT_EQ(sorted[static_cast<std::size_t>(k)], values[static_cast<std::size_t>(from)]);
                EXPECT_EQ(points[static_cast<std::size_t>(k)].GetY(), from);
                EXPECT_EQ(rows.Get(k, 2), from * 10.0 + 2);
                EXPECT_EQ(cols.Get(1, k), -from);
            }
        }
    }
}

TEST(KrxSortPermutation, TablesOfTheWrongShapeAreRefused) {
    // The keys 5, 1, 3 equal the first column of the table, so sorting by them turns the rows (5,
    // 6), (1, 2), (3, 4) into (1, 2), (3, 4), (5, 6).
    KrxSortPermutation p({5, 1, 3}, true);
    Krx2AxesArray rows(3, 2);
    const double r[6] = {5, 6, 1, 2, 3, 4};
    rows.SetAll(r);
    ASSERT_TRUE(p.ApplyToRows(rows));
    const double expected[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows.GetData()[i], expected[i]);
    }
    // Neither the four rows nor the two columns match the three keys, so both calls have to
    // refuse.
    Krx2AxesArray wrong(4, 2);
    wrong.Fill(1.0);
    EXPECT_FALSE(p.ApplyToRows(wrong));
    EXPECT_FALSE(p.ApplyToColumns(wrong));
}

TEST(KrxSortPermutation, NanNeverSwapsAndSortValuesSortsInPlace) {
    double v[5] = {4, 2, 9, 1, 3};
    SortValues(5, v, true);
    EXPECT_TRUE(std::is_sorted(v, v + 5));
    int idx[3];
    const double withNan[3] = {2.0, NAN, 1.0};
    SortIndices(3, withNan, idx, true);
    // The NaN blocks every comparison through it: nothing moves.
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 1);
    EXPECT_EQ(idx[2], 2);
    // Index 0 appears twice and 2 is absent, so this is no permutation; the object must come out
    // with a count of 0.
    const int broken[3] = {0, 0, 1};
    KrxSortPermutation bad(3, broken);
    EXPECT_EQ(bad.GetCount(), 0);
}

}  // namespace
