// Choosing the two crossings of an adapter along a fillet chain and removing
// the segments between them, on open and closed chains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operators/fillet/HevKrFilletAdapterCuts.h"

namespace {

HevKrAdapterHit Hit(int segment, double parameter, double x, int side = 1) {
    HevKrAdapterHit h;
    h.segment = segment;
    h.parameter = parameter;
    h.point[0] = x;
    h.side = side;
    return h;
}

}  // namespace

TEST(FilletAdapterCuts, CrossingsOnSegmentsTwoAndFiveOfAnOpenChainOfEight) {
    std::vector<HevKrAdapterHit> hits{Hit(5, 0.3, 50.0), Hit(2, 0.6, 20.0)};
    HevKrAdapterHit a, b;
    ASSERT_TRUE(PairAdapterHits(hits, 8, false, &a, &b));
    EXPECT_EQ(a.segment, 2);
    EXPECT_EQ(b.segment, 5);
    EXPECT_TRUE(hits.empty());
    // Segments 3 and 4 go with the junctions after them.
    std::vector<std::string> segments{"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7"};
    std::vector<int> flags{0, 1, 2, 3, 4, 5, 6};
    std::vector<std::string> transitions{"t0", "t1", "t2", "t3", "t4", "t5", "t6"};
    int ia = a.segment, ib = b.segment;
    RemoveSegmentsBetween(segments, flags, transitions, &ia, &ib);
    EXPECT_EQ(segments, (std::vector<std::string>{"s0", "s1", "s2", "s5", "s6", "s7"}));
    EXPECT_EQ(flags, (std::vector<int>{0, 1, 2, 5, 6}));
    EXPECT_EQ(transitions, (std::vector<std::string>{"t0", "t1", "t2", "t5", "t6"}));
    EXPECT_EQ(ia, 2);
    EXPECT_EQ(ib, 3);
}

TEST(FilletAdapterCuts, TwoCrossingsOnOneSegmentKeepEverySegment) {
    std::vector<HevKrAdapterHit> hits{Hit(3, 0.8, 38.0), Hit(3, 0.2, 32.0)};
    HevKrAdapterHit a, b;
    ASSERT_TRUE(PairAdapterHits(hits, 6, false, &a, &b));
    EXPECT_EQ(a.parameter, 0.2);
    EXPECT_EQ(b.parameter, 0.8);
    std::vector<int> segments{0, 1, 2, 3, 4, 5}, flags{0, 1, 2, 3, 4}, transitions{0, 1, 2, 3, 4};
    int ia = 3, ib = 3;
    RemoveSegmentsBetween(segments, flags, transitions, &ia, &ib);
    EXPECT_EQ(segments.size(), 6u);
    EXPECT_EQ(ia, 3);
    EXPECT_EQ(ib, 3);
}

TEST(FilletAdapterCuts, AClosedChainOfSixCutAcrossItsSeam) {
    // Hits on segment 1 (listed first) and segment 5: segment 5 holds cut A.
    std::vector<HevKrAdapterHit> hits{Hit(1, 0.4, 10.0), Hit(5, 0.5, 50.0)};
    HevKrAdapterHit a, b;
    ASSERT_TRUE(PairAdapterHits(hits, 6, true, &a, &b));
    EXPECT_EQ(a.segment, 5);
    EXPECT_EQ(b.segment, 1);
    std::vector<std::string> segments{"s0", "s1", "s2", "s3", "s4", "s5"};
    std::vector<std::string> flags{"j0", "j1", "j2", "j3", "j4", "j5"};
    std::vector<std::string> transitions = flags;
    int ia = a.segment, ib = b.segment;
    RemoveSegmentsBetween(segments, flags, transitions, &ia, &ib);
    // Segment 0 goes; the former segment 5 is followed (across the seam) by
    // the former segment 1.
    EXPECT_EQ(segments, (std::vector<std::string>{"s1", "s2", "s3", "s4", "s5"}));
    EXPECT_EQ(flags, (std::vector<std::string>{"j1", "j2", "j3", "j4", "j5"}));
    EXPECT_EQ(segments[ia], "s5");
    EXPECT_EQ(segments[ib], "s1");
    EXPECT_EQ(static_cast<size_t>(ia), segments.size() - 1);
}

TEST(FilletAdapterCuts, TheRulesOfAClosedChainAndTheHitsNearACut) {
    struct Case {
        int first, second;  // segments of the earlier and the later hit
        int cutA;
    };
    // n = 6: inner pairs take the lower index; against the last or 0 the
    // half of the chain decides.
    for (const Case& c : {Case{2, 4, 2}, Case{4, 2, 2}, Case{4, 0, 4}, Case{2, 0, 0}, Case{2, 5, 5},
                          Case{4, 5, 4}, Case{0, 4, 4}, Case{0, 2, 0}, Case{5, 4, 4}, Case{5, 1, 5}}) {
        std::vector<HevKrAdapterHit> hits{Hit(c.first, 0.5, 0.0), Hit(c.second, 0.5, 10.0)};
        HevKrAdapterHit a, b;
        ASSERT_TRUE(PairAdapterHits(hits, 6, true, &a, &b));
        EXPECT_EQ(a.segment, c.cutA) << c.first << " " << c.second;
        EXPECT_EQ(b.segment, c.cutA == c.first ? c.second : c.first);
    }
    // A third hit at cut A's crossing on a lower segment takes its place; one
    // at cut B's on a higher segment takes that.
    {
        std::vector<HevKrAdapterHit> hits{Hit(3, 0.1, 0.0), Hit(5, 0.9, 10.0), Hit(2, 0.95, 0.05),
                                          Hit(6, 0.05, 10.02)};
        HevKrAdapterHit a, b;
        ASSERT_TRUE(PairAdapterHits(hits, 8, false, &a, &b));
        EXPECT_EQ(a.segment, 2);
        EXPECT_EQ(b.segment, 6);
    }
    // All hits within the pairing distance: the outermost along the chain.
    {
        std::vector<HevKrAdapterHit> hits{Hit(3, 0.5, 0.0), Hit(1, 0.7, 0.05), Hit(1, 0.2, 0.02), Hit(4, 0.1, 0.03)};
        HevKrAdapterHit a, b;
        ASSERT_TRUE(PairAdapterHits(hits, 8, false, &a, &b));
        EXPECT_EQ(a.segment, 1);
        EXPECT_EQ(a.parameter, 0.2);
        EXPECT_EQ(b.segment, 4);
    }
    // Fewer than two hits: nothing to cut.
    std::vector<HevKrAdapterHit> one{Hit(1, 0.5, 0.0)};
    HevKrAdapterHit a, b;
    EXPECT_FALSE(PairAdapterHits(one, 8, false, &a, &b));
}
