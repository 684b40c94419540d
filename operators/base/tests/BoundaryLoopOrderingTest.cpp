// Boundary loop ordering: chains of straight boundaries in shuffled order and
// direction come out head to tail, closed with lines where the Part says.
#include "operators/base/HevKrBoundaryLoopOrdering.h"

#include <gtest/gtest.h>

#include <vector>

#include "operators/base/tests/UtilityTestSupport.h"

namespace {

// Hands shuffled and reversed polyline bodies to OrderBoundaryLoop with a tolerance of 0.01 and
// checks the order, direction and number of the wires that come back. A list of integers travels
// with the bodies: it is reordered in step with the wires, and wires the function makes itself
// carry 0. Start and End read a wire's oriented ends, and ExpectHeadToTail uses them to compare
// neighbouring wires. The fixture releases the factory instance before and after each test, so
// that no test works with one left by another.
class BoundaryLoopOrdering : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

Krx3DPoint Start(const HevKrRefPtr<KrxWire>& w) { return w->GetStartPointAndTangent(nullptr); }
Krx3DPoint End(const HevKrRefPtr<KrxWire>& w) { return w->GetEndPointAndTangent(nullptr); }

void ExpectHeadToTail(const std::vector<HevKrRefPtr<KrxWire>>& wires) {
    // Writing i + 1 < size() keeps an empty list from wrapping the unsigned size. The joint from
    // the last wire back to the first is not covered, so tests that expect a closed loop check it
    // themselves.
    for (std::size_t i = 0; i + 1 < wires.size(); ++i)
        EXPECT_NEAR(End(wires[i]).DistanceTo(Start(wires[i + 1])), 0.0, 1e-9) << i;
}

TEST_F(BoundaryLoopOrdering, ClosedLoopInAnyOrderStartsWithTheFirstInput) {
    // The corners of a 4 by 3 rectangle, so the expected walk is a, b, c, d and back to a.
    const Krx3DPoint a(0, 0, 0), b(4, 0, 0), c(4, 3, 0), d(0, 3, 0);
    // Input order and directions shuffled: c-b reversed, a-d reversed.
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies{UtilityTest::PolylineBody({a, b}), UtilityTest::PolylineBody({c, d}), UtilityTest::PolylineBody({c, b}),
                                                  UtilityTest::PolylineBody({a, d})};
    std::vector<HevKrRefPtr<KrxWire>> wires;
    std::vector<int> values{1, 2, 3, 4};
    OrderBoundaryLoop(0.01, bodies, wires, values);
    ASSERT_EQ(wires.size(), 4u);
    ExpectHeadToTail(wires);
    EXPECT_NEAR(End(wires[3]).DistanceTo(Start(wires[0])), 0.0, 1e-9);
    // Head to tail alone would also accept the loop rotated or run backwards. These two checks pin
    // the first input in first place with its own direction.
    EXPECT_NEAR(Start(wires[0]).DistanceTo(a), 0.0, 1e-9);
    EXPECT_NEAR(End(wires[0]).DistanceTo(b), 0.0, 1e-9);
    // After a-b (1) comes c-b turned round (3), then c-d (2), then a-d turned round (4).
    EXPECT_EQ(values, (std::vector<int>{1, 3, 2, 4}));
}

TEST_F(BoundaryLoopOrdering, AUIsClosedByALineOnlyWhenTheGapIsWide) {
    struct Case {
        double gap;
        std::size_t wires;
    } cases[] = {{10.0, 4}, {0.5, 3}};
    for (const Case& c : cases) {
        // The chain runs a, b, e, f with legs of 5, and the gap between f and a equals c.gap. The
        // base b-e is given last, so the values 5, 6, 7 must come out as 5, 7, 6.
        const Krx3DPoint a(0, 5, 0), b(0, 0, 0), e(c.gap, 0, 0), f(c.gap, 5, 0);
        std::vector<HevKrRefPtr<HevKrTopBody>> bodies{UtilityTest::PolylineBody({a, b}), UtilityTest::PolylineBody({e, f}),
                                                      UtilityTest::PolylineBody({b, e})};
        std::vector<HevKrRefPtr<KrxWire>> wires;
        std::vector<int> values{5, 6, 7};
        OrderBoundaryLoop(0.01, bodies, wires, values);
        // Fatal on purpose, because wires[3] is indexed below when four are expected.
        ASSERT_EQ(wires.size(), c.wires) << c.gap;
        ExpectHeadToTail(wires);
        if (c.wires == 4) {
            // The line closes the loop from the chain's end to its open start.
            EXPECT_NEAR(End(wires[3]).DistanceTo(Start(wires[0])), 0.0, 1e-9);
            // Together with the check above this fixes the direction of the added line, from f to
            // a.
            EXPECT_NEAR(Start(wires[3]).DistanceTo(f), 0.0, 1e-9);
            EXPECT_EQ(values, (std::vector<int>{5, 7, 6, 0}));
        } else {
            EXPECT_EQ(values, (std::vector<int>{5, 7, 6}));
        }
    }
}

// An L of legs 3 and 5 closes into the parallelogram they span.
TEST_F(BoundaryLoopOrdering, AnLBecomesAParallelogram) {
    // The legs are p to corner, 3 along x, and corner to q, 5 along z. The two made sides then run
    // from q to (4, 1, 5) and from there back to p.
    const Krx3DPoint corner(1, 1, 0), p(4, 1, 0), q(1, 1, 5);
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies{UtilityTest::PolylineBody({p, corner}), UtilityTest::PolylineBody({corner, q})};
    std::vector<HevKrRefPtr<KrxWire>> wires;
    std::vector<int> values{8, 9};
    OrderBoundaryLoop(0.01, bodies, wires, values);
    ASSERT_EQ(wires.size(), 4u);
    ExpectHeadToTail(wires);
    EXPECT_NEAR(End(wires[3]).DistanceTo(Start(wires[0])), 0.0, 1e-9);
    // The fourth corner is q + (p - corner).
    EXPECT_NEAR(End(wires[2]).DistanceTo(Krx3DPoint(4, 1, 5)), 0.0, 1e-9);
    // Opposite sides are equal and parallel.
    for (int i = 0; i < 2; ++i) {
        const Krx3DVector s1 = End(wires[i]) - Start(wires[i]);
        const Krx3DVector s2 = End(wires[i + 2]) - Start(wires[i + 2]);
        // Opposite sides of a loop are walked in opposite directions, so they cancel when added:
        // for i = 0 that is (-3, 0, 0) plus (3, 0, 0).
        EXPECT_NEAR((s1 + s2).Length(), 0.0, 1e-9) << i;
    }
    EXPECT_EQ(values, (std::vector<int>{8, 9, 0, 0}));
}

TEST_F(BoundaryLoopOrdering, WiresThatDoNotTouchAreLeftOut) {
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies{UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}}),
                                                  UtilityTest::PolylineBody({{5, 5, 0}, {6, 5, 0}})};
    std::vector<HevKrRefPtr<KrxWire>> wires;
    // No values are given, yet one entry is expected in the result: a placed wire without an input
    // value gets 0.
    std::vector<int> values;
    OrderBoundaryLoop(0.01, bodies, wires, values);
    ASSERT_EQ(wires.size(), 1u);
    EXPECT_NEAR(Start(wires[0]).DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-9);
    EXPECT_EQ(values, (std::vector<int>{0}));
}

TEST_F(BoundaryLoopOrdering, AnOpenChainOfFourGivesThreeWires) {
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies{
        UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}}), UtilityTest::PolylineBody({{1, 0, 0}, {2, 0, 0}}),
        UtilityTest::PolylineBody({{2, 0, 0}, {3, 0, 0}}), UtilityTest::PolylineBody({{3, 0, 0}, {4, 0, 0}})};
    std::vector<HevKrRefPtr<KrxWire>> wires;
    std::vector<int> values{1, 2, 3, 4};
    OrderBoundaryLoop(0.01, bodies, wires, values);
    // The fourth segment touches the third at x = 3, but the expected chain stops at three wires,
    // and the value 4 is dropped with the fourth.
    ASSERT_EQ(wires.size(), 3u);
    ExpectHeadToTail(wires);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
}

// The first wire's start touches the chain and its end is free: it is placed
// as it is, and the chain continues from its start.
TEST_F(BoundaryLoopOrdering, AFirstWireWithAFreeEndIsNotReversed) {
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies{UtilityTest::PolylineBody({{0, 0, 0}, {5, 0, 0}}),
                                                  UtilityTest::PolylineBody({{0, 0, 0}, {0, 4, 0}})};
    std::vector<HevKrRefPtr<KrxWire>> wires;
    std::vector<int> values;
    OrderBoundaryLoop(0.01, bodies, wires, values);
    ASSERT_EQ(wires.size(), 4u);
    EXPECT_NEAR(Start(wires[0]).DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-9);
    EXPECT_NEAR(End(wires[0]).DistanceTo(Krx3DPoint(5, 0, 0)), 0.0, 1e-9);
    // Both inputs start at the origin, so wires[0] and wires[1] share their start points. That is
    // why this test does not call ExpectHeadToTail.
    EXPECT_NEAR(Start(wires[1]).DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-9);
}

TEST_F(BoundaryLoopOrdering, NoBodiesGiveNothing) {
    std::vector<HevKrRefPtr<KrxWire>> wires;
    // The stale 3 shows that values is cleared even when there is nothing to order.
    std::vector<int> values{3};
    OrderBoundaryLoop(0.01, {}, wires, values);
    EXPECT_TRUE(wires.empty());
    EXPECT_TRUE(values.empty());
    // A list holding just a null handle gives no wires, like an empty list.
    OrderBoundaryLoop(0.01, {HevKrRefPtr<HevKrTopBody>()}, wires, values);
    EXPECT_TRUE(wires.empty());
}

}  // namespace
