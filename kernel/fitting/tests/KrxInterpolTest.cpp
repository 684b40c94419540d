/*
 * Tests a table of sampled vector functions that joins neighbouring samples by quintic spans, or
 * by cubic ones when second derivatives are left out. Fill loads exact polynomial samples, so
 * evaluation can be compared with exact derivatives. The table remembers the place it last
 * located, and many tests order their calls to show that this memory never yields a stale answer
 * after a new component range, a shift, a reversal or appended samples. The last group covers
 * queries on top of the spans: finding parameters for given values, crossings, tangent agreement
 * of two curves held in one table, and nearest chord midpoints.
 */
#include "kernel/fitting/KrxInterpol.h"

#include "kernel/linalg/Krx2AxesArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A polynomial component: coefficients a[0] + a[1] x + ... (degree up to 5),
// with its derivatives of any order.
struct Poly {
    std::vector<double> a;
    double D(double x, int order) const {
        double s = 0.0;
        // Terms below the requested order vanish, and starting at that order also keeps i - k from
        // wrapping round in unsigned arithmetic. For order 2 and i = 3 the factor is 3 * 2 = 6,
        // giving 6 a[3] x. An order above the degree leaves the sum at 0.
        for (size_t i = static_cast<size_t>(order); i < a.size(); ++i) {
            double f = 1.0;
            for (size_t k = 0; k < static_cast<size_t>(order); ++k) {
                f *= static_cast<double>(i - k);
            }
            s += a[i] * f * std::pow(x, static_cast<double>(i) - order);
        }
        return s;
    }
};

// Fills the table with exact samples of the components at the parameters.
void Fill(KrxInterpol& table, const std::vector<Poly>& comps, const std::vector<double>& xs) {
    // The number of components has to match the table's dimension. Samples are appended, so
    // calling this twice extends a table.
    const int d = static_cast<int>(comps.size());
    std::vector<double> v(d), d1(d), d2(d);
    for (double x : xs) {
        for (int j = 0; j < d; ++j) {
            v[j] = comps[j].D(x, 0);
            d1[j] = comps[j].D(x, 1);
            d2[j] = comps[j].D(x, 2);
        }
        // Second derivatives are handed over even to tables that were set up without them.
        table.AddSample(x, v.data(), d1.data(), d2.data());
    }
}

// Seven uneven nodes make spans 0 to 5; several tests quote these numbers, for example span 3 for
// [0.25, 0.9].
const std::vector<double> kNodes = {-1.0, -0.4, 0.1, 0.25, 0.9, 1.3, 2.0};

std::vector<Poly> Quintics() {
    return {{{0.5, -1.0, 2.0, 0.3, -0.7, 0.25}},
            {{-2.0, 0.1, 0.0, 1.5, 0.2, -0.4}},
            {{1.0, 2.0, -3.0, 0.0, 0.0, 0.1}},
            {{0.0, 0.0, 1.0}}};
}

std::vector<Poly> Cubics() { return {{{0.5, -1.0, 2.0, 0.3}}, {{-2.0, 0.1, 0.0, 1.5}}, {{3.0, 0.0, -1.0}}}; }

void ExpectReproduces(KrxInterpol& table, const std::vector<Poly>& comps) {
    const int d = static_cast<int>(comps.size());
    std::vector<double> out(d);
    // Inside, at nodes, and beyond both ends (extrapolation of the end spans
    // is exact for a polynomial of the table's degree).
    for (double x = -1.6; x <= 2.6; x += 0.0625) {
        for (int order = 0; order <= 3; ++order) {
            // An end component of -1 stands for all components up to the last.
            ASSERT_TRUE(table.Evaluate(x, 0, -1, order, out.data()));
            for (int j = 0; j < d; ++j) {
                const double expected = comps[j].D(x, order);
                // The bound is absolute near zero and relative for large values, which the
                // extrapolated derivatives of degree 5 can reach.
                EXPECT_NEAR(out[j], expected, 1e-9 * (1.0 + std::fabs(expected)))
                    << "x " << x << " order " << order << " component " << j;
            }
        }
    }
}

TEST(KrxInterpolTest, QuinticSpansReproduceQuintics) {
    KrxInterpol table;
    // Room for 3 samples is less than the 7 added, so this also runs through growth.
    table.Reset(3, 4, true);
    Fill(table, Quintics(), kNodes);
    EXPECT_EQ(table.GetCount(), 7);
    ExpectReproduces(table, Quintics());
}

TEST(KrxInterpolTest, CubicSpansWithoutSecondDerivativesReproduceCubics) {
    KrxInterpol table(10, 3, false);
    // Three components with a value and a first derivative each take 6 numbers; second derivatives
    // would make it 9.
    EXPECT_EQ(table.GetRowLength(), 6);
    Fill(table, Cubics(), kNodes);
    ExpectReproduces(table, Cubics());
}

TEST(KrxInterpolTest, QuinticDoesNotReproduceSexticButMatchesAtNodes) {
    KrxInterpol table(10, 1, true);
    const std::vector<Poly> sextic = {{{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0}}};
    Fill(table, sextic, kNodes);
    double v = 0.0;
    for (double x : kNodes) {
        ASSERT_TRUE(table.Evaluate(x, 0, 1, 0, &v));
        EXPECT_NEAR(v, sextic[0].D(x, 0), 1e-12);
    }
    // For x^6 the quintic through both ends differs by (x - a)^3 (x - b)^3. In the middle of [1.3,
    // 2] that is -0.35^6, about -0.0018, well above the threshold, while at the nodes it is zero.
    ASSERT_TRUE(table.Evaluate(1.65, 0, 1, 0, &v));
    EXPECT_GT(std::fabs(v - sextic[0].D(1.65, 0)), 1e-6);
}

TEST(KrxInterpolTest, ComponentRangeAndCache) {
    KrxInterpol table(10, 4, true);
    Fill(table, Quintics(), kNodes);
    double all[4];
    double part[2];
    // Component ranges are half-open. This call locates x = 0.6 for components 0 to 3, and the
    // calls that follow build on that place.
    ASSERT_TRUE(table.Evaluate(0.6, 0, 4, 1, all));
    const int span = table.GetCachedSpan();
    EXPECT_EQ(span, 3);
    // Same x, other range: coefficients recomputed, span kept.
    ASSERT_TRUE(table.Evaluate(0.6, 1, 3, 1, part));
    EXPECT_EQ(table.GetCachedSpan(), span);
    EXPECT_DOUBLE_EQ(part[0], all[1]);
    EXPECT_DOUBLE_EQ(part[1], all[2]);
    // The plain evaluations work on the located place for a range inside the
    // located one, and write nothing for a range outside it.
    double value = 0.0;
    // No x is passed: the component is evaluated at 0.6, where the previous Evaluate left the
    // table for components 1 and 2.
    table.EvaluateValues(2, 3, &value);
    EXPECT_NEAR(value, Quintics()[2].D(0.6, 0), 1e-12);
    double untouched = 42.0;
    table.EvaluateValues(0, 4, &untouched);
    EXPECT_EQ(untouched, 42.0);
    // Bad ranges are refused.
    EXPECT_FALSE(table.Evaluate(0.6, -1, 2, 0, all));
    EXPECT_FALSE(table.Evaluate(0.6, 2, 5, 0, all));
}

TEST(KrxInterpolTest, HuntSearchAgreesWithBisection) {
    std::vector<double> xs;
    double x = 0.0;
    for (int i = 0; i < 200; ++i) {
        // Steps lie between 0.01 and 0.06, so the parameters increase strictly but unevenly, and
        // runs are repeatable without a random generator.
        x += 0.01 + 0.05 * std::fabs(std::sin(1.7 * i));
        xs.push_back(x);
    }
    KrxInterpol table(1, 1, true);
    const std::vector<Poly> line = {{{1.0, 2.0}}};
    // Starts with room for one sample, so the 200 samples force repeated growth.
    Fill(table, line, xs);
    EXPECT_GE(table.GetCapacity(), 200);
    const int n = table.GetCount();
    auto reference = [&](double q) {
        // The last node at or below q, clamped so that places outside the table use the first or
        // last span.
        const int k = static_cast<int>(std::upper_bound(xs.begin(), xs.end(), q) - xs.begin()) - 1;
        return std::clamp(k, 0, n - 2);
    };
    const double lo = xs.front() - 1.0;
    const double hi = xs.back() + 1.0;
    for (int i = 0; i < 400; ++i) {
        // The absolute sine spreads q irregularly over the table and up to 1 beyond either end.
        const double q = lo + (hi - lo) * std::fabs(std::sin(12.345 * i + 0.3));
        // The guesses cover both ends, the middle and the correct span itself; the result may not
        // depend on them.
        for (int guess : {0, 1, 17, n / 2, n - 3, n - 2, reference(q)}) {
            ASSERT_EQ(table.FindSpan(q, guess), reference(q)) << q << " from " << guess;
        }
        // Located spans follow the same rule whatever the previous call.
        double v = 0.0;
        ASSERT_TRUE(table.Evaluate(q, 0, 1, 0, &v));
        EXPECT_EQ(table.GetCachedSpan(), reference(q));
        EXPECT_NEAR(v, 1.0 + 2.0 * q, 1e-9);
    }
    // A sweep after the random access, and random access again.
    for (int i = 0; i < 600; ++i) {
        // The first 400 places sweep evenly from lo to hi, both included; the other 200 jump about
        // again.
        const double q = i < 400 ? lo + (hi - lo) * i / 399.0 : lo + (hi - lo) * std::fabs(std::sin(7.1 * i));
        double v = 0.0;
        ASSERT_TRUE(table.Evaluate(q, 0, 1, 0, &v));
        EXPECT_EQ(table.GetCachedSpan(), reference(q)) << i;
        EXPECT_NEAR(v, 1.0 + 2.0 * q, 1e-9);
    }
}

TEST(KrxInterpolTest, OutsideAndAtNodes) {
    KrxInterpol table(10, 4, true);
    Fill(table, Quintics(), kNodes);
    double v[4];
    // Places outside the table are accepted and extrapolated from the end spans, 0 on the left and
    // 5 on the right.
    ASSERT_TRUE(table.Evaluate(-3.0, 0, -1, 0, v));
    EXPECT_EQ(table.GetCachedSpan(), 0);
    ASSERT_TRUE(table.Evaluate(5.0, 0, -1, 0, v));
    EXPECT_EQ(table.GetCachedSpan(), 5);
    // An interior node approached from the span to its left stays there.
    ASSERT_TRUE(table.Evaluate(0.2, 0, -1, 0, v));
    EXPECT_EQ(table.GetCachedSpan(), 2);
    ASSERT_TRUE(table.Evaluate(0.25, 0, -1, 0, v));
    EXPECT_EQ(table.GetCachedSpan(), 2);
    EXPECT_NEAR(v[0], Quintics()[0].D(0.25, 0), 1e-12);
    // Order 4 writes nothing.
    double sentinel[4] = {7.0, 7.0, 7.0, 7.0};
    EXPECT_FALSE(table.Evaluate(0.3, 0, -1, 4, sentinel));
    for (double s : sentinel) {
        EXPECT_EQ(s, 7.0);
    }
}

TEST(KrxInterpolTest, BadTablesAreRefused) {
    double v = 5.0;
    KrxInterpol empty;
    EXPECT_FALSE(empty.Evaluate(0.0, 0, -1, 0, &v));
    // Negative sizes are treated as zero and not passed on to the storage.
    KrxInterpol negative(-4, -2, true);
    EXPECT_EQ(negative.GetDimension(), 0);
    EXPECT_EQ(negative.GetCapacity(), 0);

    const std::vector<Poly> line = {{{1.0, 2.0}}};
    // A single sample forms no span, so even its own parameter cannot be evaluated.
    KrxInterpol one(4, 1, true);
    Fill(one, line, {0.0});
    EXPECT_FALSE(one.Evaluate(0.0, 0, 1, 0, &v));

    KrxInterpol repeated(4, 1, true);
    // The doubled parameter 1.0 makes a span of zero length. The table is refused as a whole,
    // although 0.5 lies in the sound span [0, 1].
    Fill(repeated, line, {0.0, 1.0, 1.0, 2.0});
    EXPECT_FALSE(repeated.Evaluate(0.5, 0, 1, 0, &v));

    KrxInterpol decreasing(4, 1, true);
    Fill(decreasing, line, {2.0, 1.0, 0.0});
    EXPECT_FALSE(decreasing.Evaluate(0.5, 0, 1, 0, &v));
    // All refused calls above were given v, so this one check shows that none of them wrote to it.
    EXPECT_EQ(v, 5.0);
    // Putting the samples in increasing order is enough to make the table usable; the value is
    // then 1 + 2 * 0.5 = 2.
    decreasing.Reverse();
    ASSERT_TRUE(decreasing.Evaluate(0.5, 0, 1, 0, &v));
    EXPECT_NEAR(v, 2.0, 1e-12);

    KrxInterpol fine(4, 1, true);
    Fill(fine, line, {0.0, 1.0});
    // NaN compares false with every node, so it needs a refusal of its own. The next call shows
    // that it leaves the table usable.
    EXPECT_FALSE(fine.Evaluate(std::numeric_limits<double>::quiet_NaN(), 0, 1, 0, &v));
    EXPECT_TRUE(fine.Evaluate(0.5, 0, 1, 0, &v));
}

TEST(KrxInterpolTest, ReverseSwapsSamplesAndRenumbersSpans) {
    // Two samples are appended below, giving 11 and 12 in all, so the reversal is tried with and
    // without a middle sample.
    for (int n : {9, 10}) {
        KrxInterpol table;
        table.Reset(n, 2, true);
        std::vector<double> xs;
        for (int i = 0; i < n; ++i) {
            xs.push_back(-0.5 * i);  // filled backwards, as a backward trace is
        }
        const std::vector<Poly> comps = {{{1.0, 2.0, -1.0, 0.5}}, {{0.0, 1.0, 0.0, 0.0, 0.2}}};
        Fill(table, comps, xs);
        table.SetLastUnknownIndex(1);
        table.AddInaccurateSpan(2);
        table.AddInaccurateSpan(5);
        // The rows are copied out before appending: the table is already full at n samples, so
        // AppendRow has to enlarge the storage these rows live in.
        const std::vector<double> first(table.GetRow(0), table.GetRow(0) + 6);
        const std::vector<double> second(table.GetRow(1), table.GetRow(1) + 6);
        // The first flag records the value of the component chosen by SetLastUnknownIndex, the
        // second records the parameter as an event. The two calls thus leave one recorded value
        // and two events.
        table.AppendRow(-0.5 * n, first.data(), true, true);
        table.AppendRow(-0.5 * (n + 1), second.data(), false, true);
        const int count = table.GetCount();
        const std::vector<double> rows(table.GetRow(count / 2), table.GetRow(count / 2) + 6);
        table.Reverse();
        EXPECT_EQ(table.GetCachedParameter(), 0.0);
        // The remembered place is forgotten, because the old span number would now point at other
        // samples.
        EXPECT_EQ(table.GetCachedSpan(), -1);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(table.GetParameter(i), -0.5 * (count - 1 - i));
        }
        if (count % 2 == 1) {
            // The middle sample stays where it is.
            EXPECT_EQ(std::vector<double>(table.GetRow(count / 2), table.GetRow(count / 2) + 6), rows);
        }
        // Span k runs from sample k to k + 1, which become count - 1 - k and count - 2 - k, so it
        // is renumbered count - 2 - k. With 11 samples, 2 and 5 become 7 and 4, and the list is in
        // increasing order again.
        EXPECT_EQ(table.GetInaccurateSpans(), (std::vector<int>{count - 2 - 5, count - 2 - 2}));
        EXPECT_TRUE(table.IsInaccurateSpan(count - 2 - 2));
        EXPECT_EQ(table.GetEventParameters(), (std::vector<double>{-0.5 * (n + 1), -0.5 * n}));
        EXPECT_EQ(table.GetRecordedValues().size(), 1u);
        // The reversed table evaluates the functions (samples 0 .. n-1 of the
        // original are exact; the appended copies sit at the left end).
        double v[2];
        // The place lies in [-1.5, -1], between exact samples. Asking for the first derivative
        // shows that reversing the order leaves the stored derivatives unchanged in sign, since
        // they are taken by the parameter itself.
        ASSERT_TRUE(table.Evaluate(-1.3, 0, 2, 1, v));
        EXPECT_NEAR(v[0], comps[0].D(-1.3, 1), 1e-9);
        EXPECT_NEAR(v[1], comps[1].D(-1.3, 1), 1e-9);
    }
    // A 10-sample table: inaccurate span k becomes 8 - k.
    KrxInterpol ten(10, 1, true);
    Fill(ten, {{{0.0, 1.0}}}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    ten.AddInaccurateSpan(3);
    ten.Reverse();
    EXPECT_EQ(ten.GetInaccurateSpans(), std::vector<int>{5});
}

TEST(KrxInterpolTest, GrowthAppendRowAndPeriodicWrap) {
    KrxInterpol table;
    table.PrepareTrace(2, 2);
    EXPECT_EQ(table.GetCapacity(), 2);
    // The component is kept within 1 to 3 by adding or taking off the period 2: 3.3 is stored as
    // 1.3, 0.6 as 2.6, and 2.0 stays as it is.
    table.SetPeriodicComponent(0, 1.0, 3.0);
    table.SetLastUnknownIndex(1);
    const double a[6] = {3.3, 7.0, 0, 0, 0, 0};
    const double b[6] = {0.6, 8.0, 0, 0, 0, 0};
    const double c[6] = {2.0, 9.0, 0, 0, 0, 0};
    table.AppendRow(0.0, a, true, false);
    table.AppendRow(1.0, b, false, true);
    table.AppendRow(2.0, c, true, true);
    EXPECT_EQ(table.GetCount(), 3);
    // The third row exceeds the room for 2, and the capacity grows by 50.
    EXPECT_EQ(table.GetCapacity(), 52);
    EXPECT_NEAR(table.GetRow(0)[0], 1.3, 1e-15);
    EXPECT_NEAR(table.GetRow(1)[0], 2.6, 1e-15);
    EXPECT_EQ(table.GetRow(2)[0], 2.0);
    // Rows a and c were flagged for recording, and component 1 of each is kept; rows b and c were
    // flagged as events and leave their parameters.
    EXPECT_EQ(table.GetRecordedValues(), (std::vector<double>{7.0, 9.0}));
    EXPECT_EQ(table.GetEventParameters(), (std::vector<double>{1.0, 2.0}));
    // Reaching 120 samples takes two more steps of growth, from 52 to 102 to 152. Row 1 is read
    // again afterwards to show that stored values survive the moves.
    for (int i = 3; i < 120; ++i) {
        table.AppendRow(i, c, false, false);
    }
    EXPECT_EQ(table.GetCount(), 120);
    EXPECT_EQ(table.GetCapacity(), 152);
    EXPECT_NEAR(table.GetRow(1)[0], 2.6, 1e-15);
    EXPECT_EQ(table.GetParameter(119), 119.0);

    // Preset to 1 so that a write of 0 by the getter can be seen.
    double pair[2] = {1.0, 1.0};
    EXPECT_EQ(table.GetStartSnap(pair), 3);
    EXPECT_EQ(pair[0], 0.0);
    const double snap[2] = {-0.7, 0.25};
    // A first argument of false addresses the end of the table, so the pair is read back through
    // GetEndSnap.
    table.SetSnap(false, snap);
    EXPECT_EQ(table.GetEndSnap(pair), 3);
    EXPECT_EQ(pair[1], 0.25);

    table.AddInaccurateSpan(4);
    // Clearing drops the samples and the list of inaccurate spans but keeps the storage for reuse.
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_TRUE(table.GetInaccurateSpans().empty());
    EXPECT_EQ(table.GetCapacity(), 152);
}

TEST(KrxInterpolTest, ShiftAndAppendKeepTheCacheHonest) {
    const std::vector<Poly> comps = {{{0.5, -1.0, 2.0, 0.3, -0.7, 0.25}}};
    KrxInterpol table(10, 1, true);
    Fill(table, comps, {0.0, 0.5, 1.0});
    double v = 0.0;
    ASSERT_TRUE(table.Evaluate(0.7, 0, 1, 0, &v));
    // The same 0.7 is asked for before and after the shift. It was in span 1 at first and lies
    // left of the whole table afterwards, so a remembered place that survived the shift would give
    // the wrong span.
    table.ShiftParameters(10.0);
    EXPECT_EQ(table.GetStartParameter(), 10.0);
    ASSERT_TRUE(table.Evaluate(10.7, 0, 1, 0, &v));
    EXPECT_NEAR(v, comps[0].D(0.7, 0), 1e-12);
    ASSERT_TRUE(table.Evaluate(0.7, 0, 1, 0, &v));
    EXPECT_EQ(table.GetCachedSpan(), 0);

    // Evaluate beyond the end, then extend the table to cover that place.
    KrxInterpol grow(10, 1, true);
    const std::vector<Poly> sextic = {{{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0}}};
    Fill(grow, sextic, {0.0, 0.5, 1.0});
    // Extrapolates from the span [0.5, 1], which for x^6 is off by 0.9^3 * 0.4^3, about 0.047.
    ASSERT_TRUE(grow.Evaluate(1.4, 0, 1, 0, &v));
    const double extrapolated = v;
    Fill(grow, sextic, {1.2, 1.5});
    // The same x again, now inside the new span [1.2, 1.5]. Only a fresh search finds it, and the
    // error falls to about 0.2^3 * 0.1^3 = 8e-6.
    ASSERT_TRUE(grow.Evaluate(1.4, 0, 1, 0, &v));
    EXPECT_EQ(grow.GetCachedSpan(), 3);
    EXPECT_NE(v, extrapolated);
    EXPECT_NEAR(v, std::pow(1.4, 6), 1e-3);
}

TEST(KrxInterpolTest, MeanOfRows) {
    KrxInterpol table(4, 2, true);
    const double v0[2] = {1.0, 2.0};
    const double v1[2] = {3.0, 6.0};
    table.AddSample(0.0, v0, v0, v0);
    // A null pointer for the second derivatives stores zeros. A row holds the values, then the
    // first, then the second derivatives, so index 4 is the first of them.
    table.AddSample(1.0, v1, v1, nullptr);
    double out[2] = {0.0, 0.0};
    // Averages row 0 with the row after it: (1 + 3) / 2 = 2 and (2 + 6) / 2 = 4.
    table.MeanOfRows(0, 0, 2, out);
    EXPECT_EQ(out[0], 2.0);
    EXPECT_EQ(out[1], 4.0);
    EXPECT_EQ(table.GetRow(1)[4], 0.0);
}

// ------------------------------------------------------------ queries

// A: (x, x^2 / 2, 0), B: (x, 2 + x^3 / 3, 1) over [0, 2].
KrxInterpol* MakeContactTable(KrxInterpol& table, const std::vector<double>& xs) {
    const std::vector<Poly> comps = {{{0.0, 1.0}}, {{0.0, 0.0, 0.5}}, {{0.0}},
                                     {{0.0, 1.0}}, {{2.0, 0.0, 0.0, 1.0 / 3.0}}, {{1.0}}};
    // Components 0 to 2 hold curve A and 3 to 5 curve B. Both are at most cubic, so the quintic
    // spans reproduce them up to rounding.
    table.Reset(static_cast<int>(xs.size()), 6, true);
    Fill(table, comps, xs);
    return &table;
}

std::vector<double> InterpolGrid(double a, double b, int n) {
    // Gives n + 1 points including both ends; n must be positive.
    std::vector<double> xs;
    for (int i = 0; i <= n; ++i) {
        xs.push_back(a + (b - a) * i / n);
    }
    return xs;
}

TEST(KrxInterpolQueriesTest, ParameterOfValues) {
    KrxInterpol table;
    MakeContactTable(table, InterpolGrid(0.0, 2.0, 16));
    const double target[3] = {1.37, 0.5 * 1.37 * 1.37, 0.0};
    double t = 0.0;
    double residual = 1.0;
    // The solve stops once the residual is below a tenth of the tolerance.
    ASSERT_TRUE(table.FindParameterOfValues(0, 3, target, t, residual, -1));
    EXPECT_LT(residual, 0.1 * table.GetTolerance());
    EXPECT_NEAR(t, 1.37, 0.1 * table.GetTolerance());
    table.SetTolerance(1e-9);
    ASSERT_TRUE(table.FindParameterOfValues(0, 3, target, t, residual, -1));
    EXPECT_NEAR(t, 1.37, 1e-9);
    EXPECT_LT(residual, 1e-10);
    // The table keeps no pointer to the caller's target array once the search is over.
    EXPECT_EQ(table.GetTargetValues(), nullptr);
    // One component, from a given sample; then back to three (the inverse
    // function is rebuilt for the other residual count).
    const double y = 2.0 + 0.4 * 0.4 * 0.4 / 3.0;
    // Sample 12 is at x = 1.5, far from the answer 0.4. Component 4 never falls on [0, 2], so
    // there is only one solution to find.
    ASSERT_TRUE(table.FindParameterOfValues(4, 5, &y, t, residual, 12));
    EXPECT_NEAR(t, 0.4, 1e-7);
    // Bad ranges are refused.
    EXPECT_FALSE(table.FindParameterOfValues(5, 7, target, t, residual, -1));
    // The first range runs past the six components, and this one is empty.
    EXPECT_FALSE(table.FindParameterOfValues(2, 2, target, t, residual, -1));
}

TEST(KrxInterpolQueriesTest, ValueCrossings) {
    // sin on [0, 7]: crossings of 0.5 at asin(0.5) + 2 k pi and pi - asin(0.5) + 2 k pi.
    KrxInterpol table(40, 1, true);
    for (double x : InterpolGrid(0.0, 7.0, 40)) {
        const double v = std::sin(x);
        const double d1 = std::cos(x);
        const double d2 = -v;
        table.AddSample(x, &v, &d1, &d2);
    }
    std::vector<double> out;
    table.FindValueCrossings(0.5, 0, out);
    const double r = std::asin(0.5);
    // The fourth solution, 3 pi - asin(0.5), is about 8.9 and lies beyond the end at 7.
    const std::vector<double> expected = {r, M_PI - r, 2 * M_PI + r};
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i], expected[i], 1e-5);
    }
    // A value never reached gives nothing.
    table.FindValueCrossings(1.5, 0, out);
    EXPECT_TRUE(out.empty());

    // A crossing and a touch exactly at a shared sample are found once.
    KrxInterpol at(10, 2, true);
    Fill(at, {{{-1.0, 1.0}}, {{1.0, -2.0, 1.0}}}, {0.0, 0.5, 1.0, 1.5, 2.0});
    at.FindValueCrossings(0.0, 0, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0], 1.0, 1e-9);
    at.FindValueCrossings(0.0, 1, out);
    ASSERT_EQ(out.size(), 1u);
    // Near a touch, a value error e shifts the parameter by about the square root of e, so 1e-8 in
    // the value can mean 1e-4 here. The plain crossing above is therefore held to a much tighter
    // bound.
    EXPECT_NEAR(out[0], 1.0, 1e-4);
}

TEST(KrxInterpolQueriesTest, ContactCurveEvents) {
    // These vectors are reused by all three calls, so the exact comparisons also show that results
    // replace those of the call before.
    std::vector<int> signs;
    std::vector<double> breaks;
    std::vector<int> loopSigns;
    std::vector<double> loopPairs;
    // Tangents (1, x, 0) and (1, x^2, 0): product 1 + x^3 > 0 on [0, 2].
    KrxInterpol agree;
    MakeContactTable(agree, InterpolGrid(0.0, 2.0, 8));
    EXPECT_TRUE(agree.FindContactCurveEvents(0, 3, signs, breaks, loopSigns, loopPairs));
    EXPECT_EQ(signs, (std::vector<int>{0, 0}));
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 2.0}));

    // Opposite tangents everywhere: B = (-2x, 0, 0) against A = (x, 0, 0).
    const int n = 5;
    KrxInterpol never(n, 6, true);
    Fill(never, {{{0.0, 1.0}}, {{0.0}}, {{0.0}}, {{0.0, -2.0}}, {{0.0}}, {{0.0}}}, InterpolGrid(0.0, 1.0, n - 1));
    EXPECT_FALSE(never.FindContactCurveEvents(0, 3, signs, breaks, loopSigns, loopPairs));
    EXPECT_EQ(signs, (std::vector<int>{-n, -1}));
    EXPECT_TRUE(breaks.empty());

    // B turns back at x = 1: B' = (1 - x^2, 0, 0), A' = (1, 0, 0).
    KrxInterpol turn(20, 6, true);
    Fill(turn, {{{0.0, 1.0}}, {{0.0}}, {{0.0}}, {{0.0, 1.0, 0.0, -1.0 / 3.0}}, {{1.0}}, {{0.0}}},
         InterpolGrid(-0.5, 2.0, 9));
    // The tangent product 1 - x^2 is positive from -0.5 up to 1 and negative beyond. The agreeing
    // stretch thus opens at the table's start, with sign 0, and closes at a zero that lies between
    // two samples.
    EXPECT_FALSE(turn.FindContactCurveEvents(0, 3, signs, breaks, loopSigns, loopPairs));
    ASSERT_EQ(breaks.size(), 2u);
    EXPECT_EQ(breaks[0], -0.5);
    EXPECT_NEAR(breaks[1], 1.0, 1e-6);
    EXPECT_EQ(signs.front(), 0);
    EXPECT_NE(signs.back(), 0);
}

TEST(KrxInterpolQueriesTest, NearestChordMidpoints) {
    // Midpoint of (x, 0, 0) and (x, 2, 0) is (x, 1, 0).
    KrxInterpol table(10, 6, true);
    Fill(table, {{{0.0, 1.0}}, {{0.0}}, {{0.0}}, {{0.0, 1.0}}, {{2.0}}, {{0.0}}}, InterpolGrid(0.0, 1.0, 4));
    // Three points, one per row. The first is level with x = 0.3 and 0.5 above the midpoint line y
    // = 1; the second lies 0.5 before its start; the third is the midpoint of the sample at 0.75.
    const double pts[9] = {0.3, 1.5, 0.0, -0.5, 1.0, 0.0, 0.75, 1.0, 0.0};
    Krx2AxesArray points(pts, 3, 3);
    std::vector<double> distances;
    std::vector<double> parameters;
    table.FindNearestChordMidpoints(0, points, distances, parameters);
    ASSERT_EQ(distances.size(), 3u);
    // The samples are 0.25 apart, so 0.3 is reached only by refining between two of them.
    EXPECT_NEAR(parameters[0], 0.3, 1e-7);
    EXPECT_NEAR(distances[0], 0.5, 1e-7);
    // Beyond the start the first sample stands.
    EXPECT_EQ(parameters[1], 0.0);
    EXPECT_NEAR(distances[1], 0.5, 1e-15);
    // On a sample.
    EXPECT_EQ(parameters[2], 0.75);
    EXPECT_EQ(distances[2], 0.0);
}

TEST(KrxInterpolQueriesTest, TangentDotAndItsDerivative) {
    KrxInterpol table;
    MakeContactTable(table, InterpolGrid(0.0, 2.0, 16));
    // The object multiplies the tangents of components 0 to 2 and 3 to 5: (1, x, 0) times (1, x^2,
    // 0) is 1 + x^3.
    KrxInterpol11FNC f(&table, 0, 3);
    for (double t : {0.1, 0.77, 1.5}) {
        EXPECT_NEAR(f.Value(t), 1.0 + t * t * t, 1e-9);
        const double fd = (f.Value(t + 1e-6) - f.Value(t - 1e-6)) / 2e-6;
        EXPECT_NEAR(f.Derivative(t), fd, 1e-5);
        // The exact derivative 3 t^2 permits a much tighter bound than the difference quotient
        // above, whose step of 1e-6 magnifies rounding errors.
        EXPECT_NEAR(KrxInterpolTangentDotDerivative(table, t, 0, 3), 3.0 * t * t, 1e-8);
    }
    // Two curves of 4 components would need 8, but the table has 6; the product and its derivative
    // are then 0.
    EXPECT_EQ(KrxInterpolTangentDot(table, 0.5, 0, 4), 0.0);
    EXPECT_EQ(KrxInterpol11FNC(&table, 0, 4).Derivative(0.5), 0.0);
}

}  // namespace
