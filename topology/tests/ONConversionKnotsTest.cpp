// Knot arrays <-> kernel knot vectors: the grouping rule, the clamped-end
// rule, the minimal spacing of the kernel vector, and refused input.
#include "topology/HevKrONConversions.h"

#include "kernel/curves/KrxKnotVector.h"

#include "ONConversionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// One row holds both the input, an openNURBS-style array with its order and `fine` flag, and the
// kernel vector expected from it. `values` and `multiplicities` run in parallel, one entry per
// distinct knot.
struct KnotCase {
    const char* name;
    int order;
    std::vector<double> host;
    bool fine;
    std::vector<double> values;
    std::vector<int> multiplicities;
    // In the clamped cubic row the multiplicities 4 + 1 + 4 less the order 4 give 5, the same as 7
    // host knots - 4 + 2.
    int controlPoints;
};

} // namespace

TEST(ONConversionKnots, HostArraysBecomeDistinctKnots) {
    const double seven = 0.5;
    const std::vector<KnotCase> cases = {
        {"clamped cubic", 4, {0, 0, 0, 1, 2, 2, 2}, false, {0, 1, 2}, {4, 1, 4}, 5},
        {"bezier arc", 3, {0, 0, 1, 1}, false, {0, 1}, {3, 3}, 3},
        // Seven equal interior knots at order 4 make groups of 3, 3, 1, which
        // the kernel's minimal spacing places 0.001 apart.
        {"seven equal",
         4,
         {0, 0, 0, seven, seven, seven, seven, seven, seven, seven, 1, 1, 1},
         false,
         {0, seven, seven + 0.001, (seven + 0.001) + 0.001, 1},
         {4, 3, 3, 1, 4},
         11},
        // 1e-9 lies within 1e-8 of the group's first knot.
        {"near-equal end", 4, {0, 0, 1e-9, 1, 1, 1}, false, {0, 1}, {4, 4}, 4},
        {"close interior", 4, {0, 0, 0, 0.0005, 1, 1, 1}, false, {0, 0.001, 1}, {4, 1, 4}, 5},
        {"close interior fine", 4, {0, 0, 0, 0.0005, 1, 1, 1}, true, {0, 0.0005, 1}, {4, 1, 4}, 5},
        // Order 2: every knot is its own group, whatever the spacing.
        {"order two", 2, {0, 1e-9, 1, 2}, false, {0, 0.001, 1, 2}, {2, 1, 1, 2}, 4},
        {"order two repeated", 2, {0, 1, 1, 2}, false, {0, 1, 1.001, 2}, {2, 1, 1, 2}, 4},
        // An unclamped array keeps end multiplicities of 1.
        {"unclamped", 3, {0, 1, 2, 3, 4, 5}, false, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}, 5},
        // A single group is tested at both ends.
        {"single group", 3, {2, 2}, false, {2}, {3}, 0},
    };
    for (const KnotCase& c : cases) {
        ConversionTestSupport::KernelPtr<KrxKnotVector> kv(
            ONKnotsToKnotVector(c.order, static_cast<int>(c.host.size()), c.host.data(), 12345, c.fine));
        // ASSERT rather than EXPECT, because the checks below dereference the pointer.
        ASSERT_NE(kv, nullptr) << c.name;
        EXPECT_EQ(kv->GetOrder(), c.order) << c.name;
        // The doubles are compared exactly. That is why the "seven equal" row writes its last
        // interior knot as (seven + 0.001) + 0.001: a sum grouped differently could round to a
        // neighbouring double.
        EXPECT_EQ(kv->GetKnots(), c.values) << c.name;
        EXPECT_EQ(kv->GetMultiplicities(), c.multiplicities) << c.name;
        EXPECT_EQ(kv->GetNumberOfControlPoints(), c.controlPoints) << c.name;
    }
}

// Each call spoils one thing about an input that is otherwise accepted: `good` with order 4 and
// count 7 is the "clamped cubic" row above. A refusal can therefore be put down to that one
// argument or array entry.
TEST(ONConversionKnots, RefusedArraysGiveNoVector) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> good = {0, 0, 0, 1, 2, 2, 2};
    const std::vector<double> decreasing = {0, 0, 0, 2, 1, 2, 2};
    const std::vector<double> withNan = {0, 0, 0, nan, 2, 2, 2};
    const std::vector<double> withInf = {0, 0, 0, 1, 2, 2, inf};
    EXPECT_EQ(ONKnotsToKnotVector(4, 0, good.data(), 0, false), nullptr);
    EXPECT_EQ(ONKnotsToKnotVector(4, -3, good.data(), 0, false), nullptr);
    EXPECT_EQ(ONKnotsToKnotVector(4, 7, nullptr, 0, false), nullptr);
    EXPECT_EQ(ONKnotsToKnotVector(1, 7, good.data(), 0, false), nullptr);
    EXPECT_EQ(ONKnotsToKnotVector(4, 7, decreasing.data(), 0, false), nullptr);
    // Every ordered comparison with NaN is false, so a check that only looks for a knot smaller
    // than its predecessor would let this array through.
    EXPECT_EQ(ONKnotsToKnotVector(4, 7, withNan.data(), 0, false), nullptr);
    // The infinity stands last, so the array is still non-decreasing and only a test for finite
    // values can refuse it.
    EXPECT_EQ(ONKnotsToKnotVector(4, 7, withInf.data(), 0, false), nullptr);
}

TEST(ONConversionKnots, KernelVectorsWriteTheCurveRule) {
    // Clamped: n + k - 2 knots, the ends order - 1 times, interior knots in full.
    const double values[] = {0.0, 0.25, 0.5, 1.0};
    // The sum 12 less the order 4 gives 8 control points, hence 8 + 4 - 2 = 10 host knots: 3 + 1 +
    // 3 + 3.
    const int multiplicities[] = {4, 1, 3, 4};
    const KrxKnotVector clamped(4, 4, values, multiplicities);
    int order = 0;
    ON_SimpleArray<double> out;
    out.Append(42.0);  // cleared first
    KnotVectorToONKnots(&clamped, order, out);
    EXPECT_EQ(order, 4);
    // Has to stop the test on a mismatch, since the loop below uses the output's count to index
    // `expected`.
    ASSERT_EQ(out.Count(), clamped.GetNumberOfControlPoints() + 4 - 2);
    const std::vector<double> expected = {0, 0, 0, 0.25, 0.5, 0.5, 0.5, 1, 1, 1};
    for (int i = 0; i < out.Count(); ++i) {
        EXPECT_EQ(out[i], expected[static_cast<std::size_t>(i)]) << i;
    }

    // End multiplicities below the order are written in full.
    const int low[] = {2, 1, 1, 2};
    const KrxKnotVector unclamped(4, 4, values, low);
    // `out` still holds the ten knots of the first call, so the count of 6 (2 + 1 + 1 + 2) also
    // shows that old content is replaced.
    KnotVectorToONKnots(&unclamped, order, out);
    EXPECT_EQ(out.Count(), 6);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[5], 1.0);

    // No vector: order 2 on 0, 1.
    KnotVectorToONKnots(nullptr, order, out);
    EXPECT_EQ(order, 2);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 1.0);
}

// The round trip can be exact only if the kernel side neither moves nor splits a knot, so the
// random arrays are kept within both limits.
TEST(ONConversionKnots, HostToKernelToHostIsExactForSpacedKnots) {
    // The fixed seed makes a failing order and knot repeatable with the same standard library.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> spans(0, 5);
    for (int order = 2; order <= 8; ++order) {
        for (int trial = 0; trial < 8; ++trial) {
            std::vector<int> interior;
            const int count = spans(rng);
            for (int i = 0; i < count; ++i) {
                // Multiplicities run from 1 to order - 1, for example 1 to 3 at order 4. A larger
                // group would be split and its parts moved 0.001 apart, as in the "seven equal"
                // row, and the original array would not come back.
                interior.push_back(1 + static_cast<int>(rng() % static_cast<unsigned>(order - 1)));
            }
            // The gap equals the kernel's minimal spacing when `fine` is false, so no knot needs
            // to be pushed away from its neighbour.
            const std::vector<double> host = ConversionTestSupport::RandomHostKnots(rng, order, interior, 0.001);
            ConversionTestSupport::KernelPtr<KrxKnotVector> kv(
                ONKnotsToKnotVector(order, static_cast<int>(host.size()), host.data(), 0, false));
            ASSERT_NE(kv, nullptr);
            EXPECT_EQ(kv->GetNumberOfControlPoints(), static_cast<int>(host.size()) - order + 2);
            int backOrder = 0;
            ON_SimpleArray<double> back;
            KnotVectorToONKnots(kv.get(), backOrder, back);
            EXPECT_EQ(backOrder, order);
            ASSERT_EQ(back.Count(), static_cast<int>(host.size()));
            for (int i = 0; i < back.Count(); ++i) {
                // Compared without a tolerance: a knot that was recomputed and rounded on the way
                // would fail here.
                EXPECT_EQ(back[i], host[static_cast<std::size_t>(i)]) << "order " << order << " knot " << i;
            }
        }
    }
}
