/*
 * Checks the Greville abscissae of KrxKnotVector, their derivatives by the knots, and the sample
 * parameters built from them. Expected values come from hand-worked knot means, central
 * differences or, for long vectors, the abscissa getter itself. The sampling tests start from the
 * plain abscissae and add halving levels, merged knots, extra end points and a minimum count,
 * first singly and then combined. Clamped and periodic vectors are both covered, because periodic
 * abscissae wrap into the domain and the gap across the seam is sampled too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"

namespace {

// Takes distinct knots in increasing order with one multiplicity each. Only the length of `knots`
// is passed on, so `mults` must be just as long.
KrxKnotVector GrevilleMake(int order, std::vector<double> knots, std::vector<int> mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// The size check comes first because the loop indexes both vectors. A failed ASSERT leaves only
// this helper; the calling test carries on.
void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "value " << i;
    }
}

// Equal neighbours pass, which matters because end refinement and knot snapping can repeat a
// value.
bool NonDecreasing(const std::vector<double>& v) { return std::is_sorted(v.begin(), v.end()); }

}  // namespace

// Expanded, the knots are 0 0 0 0 1 1 1 1, and abscissa j is the mean of the three knots after
// position j. For j = 1 that is (0 + 0 + 1) / 3. The member, its iterator variant and the free
// function must agree.
TEST(GrevilleAbscissae, BezierAbscissaeAreEquallySpaced) {
    const KrxKnotVector kv(4, 0.0, 1.0, 0.001);
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(kv.GetGrevilleAbscissa(j), j / 3.0, 1e-15);
        EXPECT_NEAR(kv.GetGrevilleAbscissaByIterator(j), j / 3.0, 1e-15);
        EXPECT_NEAR(GrevilleAbscissaByIterator(kv, j), j / 3.0, 1e-15);
    }
}

TEST(GrevilleAbscissae, ClampedEndsAreTheEndKnotsAndInnerOnesTheKnotMeans) {
    const KrxKnotVector kv = GrevilleMake(4, {1.0, 1.5, 2.5, 4.0}, {4, 2, 1, 4});
    // Expanded: 1 1 1 1 1.5 1.5 2.5 4 4 4 4, n = 7.
    const double u[] = {1, 1, 1, 1, 1.5, 1.5, 2.5, 4, 4, 4, 4};
    ASSERT_EQ(kv.GetNumberOfControlPoints(), 7);
    EXPECT_DOUBLE_EQ(kv.GetGrevilleAbscissa(0), 1.0);
    EXPECT_DOUBLE_EQ(kv.GetGrevilleAbscissa(6), 4.0);
    for (int j = 0; j < 7; ++j) {
        // Order 4 averages three expanded knots: j = 1 gives (1 + 1 + 1.5) / 3 = 1.1667 and j = 3
        // gives (1.5 + 1.5 + 2.5) / 3 = 1.8333.
        const double mean = (u[j + 1] + u[j + 2] + u[j + 3]) / 3.0;
        EXPECT_NEAR(kv.GetGrevilleAbscissa(j), mean, 1e-14);
        EXPECT_NEAR(kv.GetGrevilleAbscissaByIterator(j), mean, 1e-14);
        if (j > 0) {
            EXPECT_GE(kv.GetGrevilleAbscissa(j), kv.GetGrevilleAbscissa(j - 1));
        }
    }
}

TEST(GrevilleAbscissae, PeriodicAbscissaeWrapIntoTheDomain) {
    const KrxKnotVector kv = GrevilleMake(4, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1});
    // Control point 0 averages -2, -1 and 0, the first two being knots 3 and 4 less the period 5.
    // The mean -1 lies before the domain and wraps to 4, so the abscissae do not rise with the
    // index here.
    const double expected[] = {4, 0, 1, 2, 3};
    for (int j = 0; j < 5; ++j) {
        EXPECT_NEAR(kv.GetGrevilleAbscissa(j), expected[j], 1e-14) << j;
        EXPECT_NEAR(kv.GetGrevilleAbscissaByIterator(j), expected[j], 1e-14) << j;
    }
}

// An index names a distinct knot, so moving it moves its copies together and the derivative is the
// number of copies in the mean divided by 3. For j = 3 the mean holds 0.7, 0.7 and 1.5, which
// gives 2/3, 1/3 and 0.
TEST(GrevilleAbscissae, KnotDerivativesMatchMovingTheKnots) {
    const KrxKnotVector kv = GrevilleMake(4, {0, 0.7, 1.5, 2.0, 3.0}, {4, 2, 1, 1, 4});
    const std::vector<int> listed = {1, 2, 3};
    const double h = 1e-6;
    for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
        // No true derivative is negative, so an entry left at -1 shows up as a failure.
        std::vector<double> out(listed.size(), -1.0);
        kv.GetGrevilleKnotDerivatives(j, listed.data(), static_cast<int>(listed.size()), out.data());
        for (std::size_t s = 0; s < listed.size(); ++s) {
            std::vector<double> plus = kv.GetKnots();
            std::vector<double> minus = kv.GetKnots();
            plus[static_cast<std::size_t>(listed[s])] += h;
            minus[static_cast<std::size_t>(listed[s])] -= h;
            const KrxKnotVector a = GrevilleMake(4, plus, kv.GetMultiplicities());
            const KrxKnotVector b = GrevilleMake(4, minus, kv.GetMultiplicities());
            // The abscissa is linear in the knots, so the central difference has rounding error
            // only, and the step is far too small to reorder the knots.
            const double fd = (a.GetGrevilleAbscissa(j) - b.GetGrevilleAbscissa(j)) / (2 * h);
            EXPECT_NEAR(out[s], fd, 1e-8) << "j " << j << " knot " << listed[s];
        }
    }
}

TEST(GrevilleAbscissae, PeriodicKnotDerivativesCountTheWrappedCopies) {
    const KrxKnotVector kv = GrevilleMake(4, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1});
    // Control point 0 averages k_3 - P, k_4 - P and k_0: one copy of each.
    const int listed[] = {0, 3, 4, 5};
    double out[4];
    kv.GetGrevilleKnotDerivatives(0, listed, 4, out);
    // These values count copies with the period held fixed. Moving k_0 alone would change the
    // period as well, so a plain difference as in the test above would not match.
    EXPECT_NEAR(out[0], 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(out[1], 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(out[2], 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(out[3], 1.0 / 3.0, 1e-15);  // the last knot is the first one
}

// ---------------------------------------------------------------- sample parameters

TEST(SampleParameters, BezierLevels) {
    const KrxKnotVector kv(4, 0.0, 1.0, 0.001);
    std::vector<double> out;
    // After `out` come the level, whether knots are merged, the extra points per end gap and the
    // minimum count. Each level halves the gaps, so three gaps give 3 * 2^level + 1 values: 4, 7,
    // 13.
    EXPECT_EQ(kv.GetSampleParameters(out, 0, false, 0, 0), 4);
    ExpectValues(out, {0, 1.0 / 3, 2.0 / 3, 1});
    EXPECT_EQ(kv.GetSampleParameters(out, 1, false, 0, 0), 7);
    ExpectValues(out, {0, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6, 1});
    EXPECT_EQ(kv.GetSampleParameters(out, 1, true, 0, 0), 7);
    EXPECT_EQ(out.back(), 1.0);  // replaced by the knot itself
    EXPECT_EQ(kv.GetSampleParameters(out, 2, false, 0, 0), 13);
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i], i / 12.0, 1e-14);
    }
}

TEST(SampleParameters, EndRefinementAndMinimumCount) {
    const KrxKnotVector kv(4, 0.0, 1.0, 0.001);
    std::vector<double> out;
    // Two extra points go into the first gap and two into the last, cutting each into thirds; the
    // middle gap stays whole, so 4 + 2 + 2 = 8.
    EXPECT_EQ(kv.GetSampleParameters(out, 0, false, 2, 0), 8);
    ExpectValues(out, {0, 1.0 / 9, 2.0 / 9, 1.0 / 3, 2.0 / 3, 7.0 / 9, 8.0 / 9, 1});
    // The minimum is a lower bound, not an exact count: each of the three gaps is cut into five
    // equal parts, giving 16 values that stay evenly spaced.
    EXPECT_EQ(kv.GetSampleParameters(out, 0, false, 0, 10), 16);
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i], i / 15.0, 1e-14);
    }
    EXPECT_EQ(kv.GetSampleParameters(out, 0, false, 0, 4), 4);  // enough already
}

TEST(SampleParameters, EndRefinementOfASingleIntervalStaysIncreasing) {
    const KrxKnotVector kv(2, 0.0, 3.0, 0.001);  // Greville 0 and 3 only
    std::vector<double> out;
    EXPECT_EQ(kv.GetSampleParameters(out, 0, false, 2, 0), 6);
    // The only gap is both the first and the last, so 1 and 2 are inserted once for each end. The
    // duplicates are kept, but in sorted order.
    ExpectValues(out, {0, 1, 1, 2, 2, 3});
}

TEST(SampleParameters, KnotsAreMergedOnceAndNearAbscissaeTakeThem) {
    const KrxKnotVector simple = GrevilleMake(3, {0, 0.5, 1}, {3, 1, 3});
    std::vector<double> out;
    simple.GetSampleParameters(out, 0, true, 0, 0);
    // The abscissae are 0, 0.25, 0.75 and 1; the knot 0.5 is near none of them and is inserted as
    // a new value.
    ExpectValues(out, {0, 0.25, 0.5, 0.75, 1});

    // Greville 2 is (0.4985 + 0.5) / 2, within the spacing of 0.4985.
    const KrxKnotVector close = GrevilleMake(3, {0, 0.4985, 0.5, 1}, {3, 1, 1, 3});
    close.GetSampleParameters(out, 0, true, 0, 0);
    // Abscissa 2 is 0.49925 and becomes 0.4985, the first knot it is near; 0.5 then still has to
    // be inserted, so five abscissae give six values.
    ExpectValues(out, {0, 0.24925, 0.4985, 0.5, 0.75, 1});
    EXPECT_EQ(std::count(out.begin(), out.end(), 0.5), 1);
}

TEST(SampleParameters, ClampedResultsDoNotDecreaseAndHoldEveryKnot) {
    const std::vector<KrxKnotVector> vectors = {
        GrevilleMake(4, {0, 0.2, 0.21, 0.9, 1.7, 3}, {4, 1, 2, 3, 1, 4}),
        GrevilleMake(3, {-2, -1.5, 0, 0.002}, {3, 2, 1, 3}),
        GrevilleMake(6, {0, 0.004}, {6, 6}),
        GrevilleMake(2, {0, 1, 2, 3, 4, 5}, {2, 1, 1, 1, 1, 2}),
        // An end span not much longer than the spacing (a curve cut a hair
        // before a knot of its own): abscissae and midpoints in it lie
        // within the spacing of its inner knot.
        GrevilleMake(4, {0.1868, 0.1878, 0.25, 0.3125, 0.5, 1}, {4, 2, 2, 2, 2, 4}),
        GrevilleMake(4, {0, 0.5, 0.6875, 0.75, 0.8122, 0.8132}, {4, 2, 2, 2, 2, 4}),
        GrevilleMake(4, {0, 0.0012, 0.1, 1}, {4, 1, 1, 4}),
        GrevilleMake(5, {2, 2.0011, 2.4, 3}, {5, 3, 1, 5}),
    };
    // Runs 8 vectors through 4 levels, 3 end counts and 2 minimum counts, 192 combinations, since
    // snapping to knots has to hold up together with each kind of refinement.
    for (const KrxKnotVector& kv : vectors) {
        for (int level = 0; level <= 3; ++level) {
            for (int endCount : {0, 1, 3}) {
                for (int minCount : {0, 50}) {
                    std::vector<double> out;
                    const int count = kv.GetSampleParameters(out, level, true, endCount, minCount);
                    ASSERT_EQ(count, static_cast<int>(out.size()));
                    EXPECT_GE(count, minCount);
                    EXPECT_TRUE(NonDecreasing(out));
                    EXPECT_DOUBLE_EQ(out.front(), kv.GetFirstKnot());
                    EXPECT_DOUBLE_EQ(out.back(), kv.GetLastKnot());
                    // The count compares doubles exactly, so an inner knot must appear as its own
                    // stored value, neither missing, nor doubled, nor merely approximated.
                    for (int i = 1; i + 1 < kv.GetNumberOfKnots(); ++i) {
                        EXPECT_EQ(std::count(out.begin(), out.end(), kv.GetKnot(i)), 1)
                            << "knot " << i << " level " << level;
                    }
                    // Values within the spacing of the last knot all take it
                    // (it stays the current knot once reached).
                    EXPECT_GE(std::count(out.begin(), out.end(), kv.GetLastKnot()), 1);
                }
            }
        }
    }
}

TEST(SampleParameters, PeriodicUniformCubic) {
    const KrxKnotVector kv = GrevilleMake(4, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1});
    std::vector<double> out;
    EXPECT_EQ(kv.GetSampleParameters(out, 0, false, 0, 0), 5);
    // The values come out sorted although control point 0 has abscissa 4. The end 5 is absent
    // because it is the same point as 0.
    ExpectValues(out, {0, 1, 2, 3, 4});
    EXPECT_EQ(kv.GetSampleParameters(out, 0, true, 0, 0), 5);
    ExpectValues(out, {0, 1, 2, 3, 4});
    // Level 1: the gap across the seam gets its middle (4.5), at the end.
    EXPECT_EQ(kv.GetSampleParameters(out, 1, false, 0, 0), 10);
    ExpectValues(out, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5});
    // Level 2: every gap halved, the seam gap included.
    kv.GetSampleParameters(out, 2, false, 0, 0);
    ASSERT_EQ(out.size(), 20u);
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i], i * 0.25, 1e-14);
    }
}

TEST(SampleParameters, PeriodicSeamMiddleMayComeFirst) {
    // Shifted domain: the Greville abscissae are 0.5 .. 4.5 and the gap
    // across the seam has its middle at 0 = k_0, which goes in front.
    const KrxKnotVector kv = GrevilleMake(3, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1});
    std::vector<double> out;
    kv.GetSampleParameters(out, 1, false, 0, 0);
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(out.front(), 0.0, 1e-14);
    EXPECT_TRUE(NonDecreasing(out));
    for (double v : out) {
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 5.0);
    }
    // With the options combined, only the minimum size and the order are checked.
    kv.GetSampleParameters(out, 2, true, 1, 40);
    EXPECT_GE(out.size(), 40u);
    EXPECT_TRUE(NonDecreasing(out));
}

TEST(SampleParameters, EmptyVectorGivesNothing) {
    const KrxKnotVector empty;
    // Starts non-empty to show that the call clears old contents. Even a minimum of 100 yields
    // nothing without knots.
    std::vector<double> out = {1.0};
    EXPECT_EQ(empty.GetSampleParameters(out, 2, true, 3, 100), 0);
    EXPECT_TRUE(out.empty());
}

TEST(SampleParameters, LevelZeroValuesAreTheGrevilleAbscissae) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 0; i <= 3000; ++i) {
        // The sine term makes the spacing uneven but changes by less than 0.003 per step, so the
        // knots still increase.
        knots.push_back(i * 0.01 + 0.003 * std::sin(i));
        mults.push_back(1 + i % 2);
    }
    mults.front() = 4;
    mults.back() = 4;
    const KrxKnotVector clamped = GrevilleMake(4, knots, mults);
    std::vector<double> out;
    ASSERT_EQ(clamped.GetSampleParameters(out, 0, false, 0, 0), clamped.GetNumberOfControlPoints());
    for (int j = 0; j < clamped.GetNumberOfControlPoints(); ++j) {
        // Exact equality is intended: sampling must reproduce the getter's result to the last bit,
        // so rounding drift built up along thousands of knots would fail here.
        ASSERT_EQ(out[static_cast<std::size_t>(j)], clamped.GetGrevilleAbscissa(j)) << j;
    }
    // Lowering both end multiplicities from 4 to 2 turns the same knots into a periodic vector.
    mults.front() = 2;
    mults.back() = 2;
    const KrxKnotVector periodic = GrevilleMake(4, knots, mults);
    ASSERT_TRUE(periodic.IsPeriodic());
    std::vector<double> expected;
    for (int j = 0; j < periodic.GetNumberOfControlPoints(); ++j) {
        expected.push_back(periodic.GetGrevilleAbscissa(j));
    }
    // Wrapped abscissae are out of order by index, while the samples are returned sorted.
    std::sort(expected.begin(), expected.end());
    periodic.GetSampleParameters(out, 0, false, 0, 0);
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t j = 0; j < out.size(); ++j) {
        ASSERT_EQ(out[j], expected[j]) << j;
    }
}
