/*
 * Checks a one-variable map that samples a function into spans, each a quintic fixed by the value
 * and first two derivatives at its ends, and that also evaluates the inverse. The small functions
 * below have known derivatives; Build takes its samples from their EvaluateD2, and in the monotone
 * builds their IsDone answer steers how far steps are halved. Results are compared with the exact
 * function, with finite differences or with hand-computed numbers. The last tests skip Build and
 * load samples or span coefficients directly, or call the free span searches on a plain array.
 */
#include "kernel/fitting/KrxInterpol11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// y = x + 0.3 sin 2x (y' >= 0.4), or its negation, with exact derivatives; it
// reports its own accuracy as met, so monotone builds accept full steps.
class Wavy : public KrxFunction11 {
public:
    // A done value of false makes every monotone step fail its test, which drives the build to its
    // finest steps.
    explicit Wavy(double sign = 1.0, bool done = true) : m_sign(sign), m_done(done) {}
    void EvaluateD2(double t, double* v, double* d1, double* d2) override {
        *v = m_sign * (t + 0.3 * std::sin(2 * t));
        *d1 = m_sign * (1 + 0.6 * std::cos(2 * t));
        *d2 = m_sign * (-1.2 * std::sin(2 * t));
        ++evaluations;
    }
    double Value(double t) override { return m_sign * (t + 0.3 * std::sin(2 * t)); }
    bool IsDone() override { return m_done; }
    double Exact(double t) const { return m_sign * (t + 0.3 * std::sin(2 * t)); }
    double ExactD1(double t) const { return m_sign * (1 + 0.6 * std::cos(2 * t)); }
    int evaluations = 0;

private:
    double m_sign;
    bool m_done;
};

// exp(-x): decreasing; no accuracy test of its own.
class Decay : public KrxFunction11 {
public:
    // The exponential is its own derivative up to sign, so all three outputs come from one exp
    // call. IsDone is not overridden, and the test using this class passes false as the last Build
    // argument.
    void EvaluateD2(double t, double* v, double* d1, double* d2) override {
        *v = std::exp(-t);
        *d1 = -*v;
        *d2 = *v;
    }
    double Value(double t) override { return std::exp(-t); }
};

// A straight line that reports success.
class Straight : public KrxFunction11 {
public:
    Straight(double y0, double slope) : m_y0(y0), m_slope(slope) {}
    void EvaluateD2(double t, double* v, double* d1, double* d2) override {
        *v = m_y0 + m_slope * t;
        *d1 = m_slope;
        *d2 = 0.0;
    }
    bool IsDone() override { return true; }

private:
    double m_y0, m_slope;
};

// Records what the builder publishes while it samples.
class Observer : public KrxFunction11 {
public:
    // The map is only read and not owned. It has to be declared before the observer and outlive
    // it, because each evaluation asks it for its current state.
    explicit Observer(const KrxInterpol11* map) : m_map(map) {}
    void EvaluateD2(double t, double* v, double* d1, double* d2) override {
        // Each evaluation pushes one entry to all three vectors, so an index names the same call
        // in each. IsDone relies on this: it compares the latest abscissa with the node current at
        // that call, and needs at least one evaluation before it.
        nodes.push_back(m_map->GetLastX());
        abscissae.push_back(t);
        scales.push_back(m_map->GetRefinementFactor());
        *v = t * t * t + t;
        *d1 = 3 * t * t + 1;
        *d2 = 6 * t;
    }
    // Rejects every step longer than 0.1.
    bool IsDone() override { return abscissae.back() - nodes.back() <= 0.1 + 1e-12; }
    std::vector<double> nodes, abscissae, scales;

private:
    const KrxInterpol11* m_map;
};

// Returns n + 1 evenly spaced points with both ends included; n must be positive because it is the
// divisor.
std::vector<double> Grid(double a, double b, int n) {
    std::vector<double> x;
    for (int i = 0; i <= n; ++i) {
        x.push_back(a + (b - a) * i / n);
    }
    return x;
}

}  // namespace

TEST(Interpol11, MonotoneBuildReproducesFunctionAndInverse) {
    Wavy f;
    KrxInterpol11 map;
    // Twenty accepted steps of 0.1 give 21 samples. Grid's 97 intervals share only the two end
    // points with those nodes, so the comparisons below fall inside the spans and not on stored
    // samples.
    map.Build(&f, 20, 0.0, 2.0, 1e-6, 1, true);
    ASSERT_TRUE(map.IsBuilt());
    EXPECT_TRUE(map.IsIncreasing());
    EXPECT_EQ(map.GetSampleCount(), 21);
    EXPECT_EQ(map.GetIrregularSpanCount(), 0);
    EXPECT_EQ(map.GetStartParameter(), 0.0);
    EXPECT_EQ(map.GetEndParameter(), 2.0);
    EXPECT_NEAR(map.GetEndValue(), f.Exact(2.0), 1e-15);
    for (double x : Grid(0.0, 2.0, 97)) {
        EXPECT_NEAR(map.Value(x), f.Exact(x), 1e-8) << x;
        EXPECT_NEAR(map.Derivative(x), f.ExactD1(x), 1e-6) << x;
        // A round trip through the map's own value tests the inverse solve alone, hence the tight
        // bound. The next check starts from the exact function value and so also carries the
        // interpolation error.
        EXPECT_NEAR(map.Inverse(map.Value(x)), x, 1e-12) << x;
        EXPECT_NEAR(map.InverseValue(f.Exact(x)), x, 1e-8) << x;
    }
}

// First, second and third derivatives d1, d2, d3 at 'at' against central
// differences (step h) of evaluate2(at, value, first, second).
template <class Evaluate2>
void ExpectDerivativesMatchDifferences(double at, double h, double d1, double d2, double d3, Evaluate2 evaluate2) {
    // Only the first derivative is differenced from values; the second and third come from
    // differencing the next lower derivative. That avoids dividing rounding errors by h squared or
    // h cubed.
    double vp, d1p, d2p, vm, d1m, d2m;
    evaluate2(at + h, vp, d1p, d2p);
    evaluate2(at - h, vm, d1m, d2m);
    EXPECT_NEAR(d1, (vp - vm) / (2 * h), 1e-8) << at;
    EXPECT_NEAR(d2, (d1p - d1m) / (2 * h), 1e-6) << at;
    EXPECT_NEAR(d3, (d2p - d2m) / (2 * h), 1e-4) << at;
}

TEST(Interpol11, DerivativesMatchFiniteDifferences) {
    Wavy f;
    KrxInterpol11 map;
    map.Build(&f, 20, 0.0, 2.0, 1e-6, 1, true);
    const double h = 1e-5;
    // Each point is at least 0.01 from a node at a multiple of 0.1, far more than h. Quintic spans
    // agree at a node only up to the second derivative, so a difference taken across one could
    // miss the third. In the inverse, a step h in y moves x by at most h / 0.4.
    for (double x : {0.013, 0.55, 0.77, 1.31, 1.99}) {
        double y, d1, d2, d3;
        map.ValueAndDerivatives3(x, y, d1, d2, d3);
        ExpectDerivativesMatchDifferences(x, h, d1, d2, d3, [&map](double at, double& v, double& e1, double& e2) {
            map.ValueAndDerivatives2(at, v, e1, e2);
        });
        // The inverse's derivatives against differences of the inverse.
        double xi, dx, ddx, dddx;
        ASSERT_TRUE(map.InverseAndDerivatives3(y, xi, dx, ddx, dddx));
        EXPECT_NEAR(xi, x, 1e-12);
        ExpectDerivativesMatchDifferences(y, h, dx, ddx, dddx, [&map](double at, double& v, double& e1, double& e2) {
            map.InverseAndDerivatives2(at, v, e1, e2);
        });
        // This call takes a value and returns the parameter with its derivative, so the expected
        // slope is the reciprocal of the forward one.
        double xe, dxe;
        ASSERT_TRUE(map.EvaluateWithDerivative(y, xe, dxe));
        EXPECT_NEAR(dxe, 1.0 / d1, 1e-12);
    }
}

TEST(Interpol11, AccuracyBuildOfDecreasingFunction) {
    Decay f;
    KrxInterpol11 map;
    // Five coarse steps of 0.6 would leave 6 samples; the tolerance of 1e-7 forces more. The sixth
    // argument is 0 here, yet the map must still come out decreasing.
    map.Build(&f, 5, 0.0, 3.0, 1e-7, 0, false);
    EXPECT_FALSE(map.IsIncreasing());
    EXPECT_EQ(map.GetIrregularSpanCount(), 0);
    EXPECT_GT(map.GetSampleCount(), 6);  // refined beyond the coarse steps
    EXPECT_EQ(map.GetEndParameter(), 3.0);
    for (double x : Grid(0.0, 3.0, 113)) {
        EXPECT_NEAR(map.Value(x), std::exp(-x), 1e-7) << x;
        EXPECT_LT(map.Derivative(x), 0.0) << x;
        // Near x = 3 the slope is only about -0.05, so a value error can grow twentyfold in the
        // parameter. The bound is therefore ten times wider than for the values.
        EXPECT_NEAR(map.Inverse(std::exp(-x)), x, 1e-6) << x;
    }
}

TEST(Interpol11, BuildPublishesNodeAndStepScale) {
    KrxInterpol11 map;
    Observer f(&map);
    // The step 0.5 / 8 = 0.0625 is the first halving not above 0.1. Sixteen of these cover [0, 1],
    // and the start sample makes 17.
    map.Build(&f, 2, 0.0, 1.0, 1e-6, 1, true);
    // Steps of 0.5 are halved twice (0.125), then thrice, to pass.
    EXPECT_EQ(map.GetSampleCount(), 1 + 16);
    EXPECT_EQ(map.GetIrregularSpanCount(), 0);
    ASSERT_EQ(f.nodes.size(), f.scales.size());
    // Entry 0 is the evaluation of the start itself, which has no node to its left.
    for (size_t i = 1; i < f.nodes.size(); ++i) {
        // Always sampled to the right of the current node, which is the
        // last stored sample.
        EXPECT_GT(f.abscissae[i], f.nodes[i]);
        const double step = f.abscissae[i] - f.nodes[i];
        // The number of halvings is recovered from the step: 0.125 gives log2(4) = 2 and an
        // expected scale of 0.5, 0.0625 gives 3 and about 0.354. Rounding removes the noise of the
        // subtraction.
        const double level = std::round(std::log2(0.5 / step));
        EXPECT_NEAR(f.scales[i], std::pow(0.70710678118655, level), 1e-12);
    }
    for (int k = 1; k < map.GetSampleCount(); ++k) {
        EXPECT_NEAR(map.GetSampleParameter(k) - map.GetSampleParameter(k - 1), 1.0 / 16, 1e-15);
    }
    // The scale belongs to a step in progress and must be back at 1 once the build ends.
    EXPECT_EQ(map.GetRefinementFactor(), 1.0);
}

TEST(Interpol11, FailingStepsBecomeIrregularButStayMonotone) {
    Wavy f(1.0, false);  // never reports success
    KrxInterpol11 map;
    map.Build(&f, 2, 0.0, 2.0, 1e-6, 1, true);
    // Both unit steps end as 128 pieces of 1/128, which is seven halvings. The build then stores
    // the samples anyway and marks each of the 256 spans irregular.
    EXPECT_EQ(map.GetSampleCount(), 1 + 2 * 128);
    EXPECT_EQ(map.GetIrregularSpanCount(), 2 * 128);
    EXPECT_FALSE(map.IsRegularSpan(0));
    // Starts below the first value, 0, so the strict comparison also holds for the first point.
    double previous = -1.0;
    for (double x : Grid(0.0, 2.0, 1001)) {
        const double y = map.Value(x);
        EXPECT_GT(y, previous);
        // Irregular spans are held to 1e-5 only, although they are far shorter than the regular
        // ones that meet 1e-8 in the first test.
        EXPECT_NEAR(y, f.Exact(x), 1e-5);
        previous = y;
    }
}

TEST(Interpol11, RescaleFlipsDirection) {
    Straight f(5.0, -1.0);  // 5 down to 3 on [0, 2]
    KrxInterpol11 map;
    map.Build(&f, 4, 0.0, 2.0, 1e-6, -1, true);
    EXPECT_FALSE(map.IsIncreasing());
    // Maps the start value 5 to 0 and the end value 3 to 1, that is v to (5 - v) / 2. The negative
    // factor turns slope -1 into 0.5 and makes the map increasing; at x = 0.5 the old value 4.5
    // becomes 0.25.
    ASSERT_TRUE(map.Rescale(0.0, 1.0));
    EXPECT_TRUE(map.IsIncreasing());
    EXPECT_NEAR(map.Value(0.0), 0.0, 1e-15);
    EXPECT_NEAR(map.Value(2.0), 1.0, 1e-15);
    EXPECT_NEAR(map.Value(0.5), 0.25, 1e-14);
    EXPECT_NEAR(map.Derivative(1.3), 0.5, 1e-14);
    EXPECT_NEAR(map.Inverse(0.75), 1.5, 1e-12);
    // The tolerance is a distance in values, so it shrinks by the size of the factor, 0.5, without
    // taking its sign.
    EXPECT_NEAR(map.GetTolerance(), 0.5e-6, 1e-20);
    // Degenerate target range: refused, map unchanged.
    EXPECT_FALSE(map.Rescale(2.0, 2.0));
    EXPECT_NEAR(map.Value(2.0), 1.0, 1e-15);
}

TEST(Interpol11, LinearMode) {
    KrxInterpol11 map;
    // The arguments are start, end, value at the start and slope, so y = 2 + 0.5 (x - 1). All
    // numbers are exact in binary, which allows exact comparisons.
    map.SetLinear(1.0, 3.0, 2.0, 0.5);
    EXPECT_TRUE(map.IsBuilt());
    EXPECT_TRUE(map.IsLinear());
    EXPECT_EQ(map.Value(2.0), 2.5);
    EXPECT_EQ(map.Value(5.0), 4.0);  // any x
    EXPECT_EQ(map.Derivative(0.0), 0.5);
    EXPECT_EQ(map.GetEndValue(), 3.0);
    EXPECT_EQ(map.GetLastValue(), 3.0);
    EXPECT_EQ(map.Inverse(2.75), 2.5);
    double x, dx, ddx;
    EXPECT_TRUE(map.InverseAndDerivatives2(3.0, x, dx, ddx));
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(dx, 2.0);
    EXPECT_EQ(ddx, 0.0);
    // The values 2 to 3 are stretched to 0 to 10, while the parameters stay at 1 to 3.
    ASSERT_TRUE(map.Rescale(0.0, 10.0));
    EXPECT_EQ(map.Value(1.0), 0.0);
    EXPECT_EQ(map.Value(3.0), 10.0);

    // A flat line has no inverse: Inverse falls back to the start parameter, even for a value the
    // line never takes.
    map.SetLinear(1.0, 3.0, 2.0, 0.0);
    EXPECT_EQ(map.Inverse(7.0), 1.0);
    // The preset 9.0 shows that the refused call still writes both outputs, the start parameter
    // and a zero derivative.
    x = dx = 9.0;
    EXPECT_FALSE(map.InverseAndDerivative(7.0, x, dx));
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(dx, 0.0);
    EXPECT_FALSE(map.Rescale(0.0, 1.0));  // flat range

    map.Reset();
    EXPECT_FALSE(map.IsLinear());
    EXPECT_FALSE(map.IsBuilt());
}

TEST(Interpol11, InverseOutsideTheRangeUsesEndSpans) {
    Wavy f;
    KrxInterpol11 map;
    map.Build(&f, 10, 0.0, 2.0, 1e-6, 1, true);
    // Both values lie 0.01 outside the range. The limits of 0.2 below are one span length, 2 / 10.
    const double below = map.Inverse(f.Exact(0.0) - 0.01);
    const double above = map.Inverse(f.Exact(2.0) + 0.01);
    EXPECT_LT(below, 0.0);
    EXPECT_GT(below, -0.2);
    EXPECT_GT(above, 2.0);
    EXPECT_LT(above, 2.2);
    // One Newton step beyond the end of the first or last span.
    EXPECT_NEAR(below, -0.01 / f.ExactD1(0.0), 1e-6);
    // The slope at 2 is about 0.608, giving an overshoot of about 0.01645. The second derivative
    // there is about 0.91, so solving the curved span fully would land some 2e-4 lower; the bound
    // of 1e-6 tells the two apart.
    EXPECT_NEAR(above, 2.0 + 0.01 / f.ExactD1(2.0), 1e-6);
}

TEST(Interpol11, EmptyRangeAndClear) {
    Wavy f;
    KrxInterpol11 map;
    // A range of zero length still counts as built: its single sample serves as a constant for any
    // x, and the inverse returns its parameter for any value.
    map.Build(&f, 5, 1.0, 1.0, 1e-6, 1, true);
    EXPECT_TRUE(map.IsBuilt());
    EXPECT_EQ(map.GetSampleCount(), 1);
    EXPECT_EQ(map.Value(1.5), f.Exact(1.0));
    EXPECT_EQ(map.Inverse(3.0), 1.0);
    // A null function drops the earlier content, and evaluation then yields 0.
    map.Build(nullptr, 5, 0.0, 1.0, 1e-6, 1, true);
    EXPECT_FALSE(map.IsBuilt());
    EXPECT_EQ(map.GetSampleCount(), 0);
    EXPECT_EQ(map.Value(0.5), 0.0);
    // Builds again so that Clear has samples to remove, which also shows that a failed build does
    // not block a later one.
    map.Build(&f, 5, 0.0, 1.0, 1e-6, 1, true);
    map.Clear();
    EXPECT_EQ(map.GetSampleCount(), 0);
    EXPECT_FALSE(map.IsBuilt());
}

TEST(Interpol11, SpansAndMonotonyTests) {
    // p(t) = t^5: end triples (0, 0, 0) and (1, 5, 20) with h = 1; the
    // derivative 5 t^4 has Bernstein ordinates 0, 0, 0, 0, 5.
    double q[5];
    // Here q0 = 0, q1 = 0 + 0 / 4, q3 = 5 - 20 / 4 = 0 and q4 = 5. The five ordinates average to
    // the rise over h, so q2 = 5 * 1 - 5 = 0.
    KrxDerivativeOrdinates(0.0, 0.0, 0.0, 1.0, 5.0, 20.0, q);
    const double expected[5] = {0, 0, 0, 0, 5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(q[i], expected[i], 1e-14);
    }
    EXPECT_FALSE(KrxInterpol11::IsStrictlyMonotone(q, 1e-8, true, 5));  // flat start
    const double rising[5] = {1, 0.2, -0.1, 0.2, 1};                    // dips, stays positive
    // The ordinate -0.1 fails the plain sign test although the polynomial is 0.1875 at its middle.
    // One split there gives 1, 0.6, 0.325, 0.1875, 0.1875, all positive, and with a last argument
    // of 5 the same ordinates pass.
    EXPECT_FALSE(KrxInterpol11::IsStrictlyMonotone(rising, 1e-8, true, 0));
    EXPECT_TRUE(KrxInterpol11::IsStrictlyMonotone(rising, 1e-8, true, 5));
    const double falling[5] = {-1, -1, -1, -1, -1};
    EXPECT_TRUE(KrxInterpol11::IsStrictlyMonotone(falling, 1e-8, false, 0));
    EXPECT_FALSE(KrxInterpol11::IsStrictlyMonotone(falling, 1e-8, true, 5));

    // The span polynomial through two samples of y = t^5 reproduces it.
    KrxInterpol11 map;
    const double left[3] = {0, 0, 0};
    const double right[3] = {1, 5, 20};
    const double mid[3] = {std::pow(0.5, 5), 5 * std::pow(0.5, 4), 20 * std::pow(0.5, 3)};
    EXPECT_TRUE(map.IsAccurateAt(left, right, 0.5, mid, 1e-12, 2, 1.0));
    // Only the value is moved, by a thousand times the tolerance. The sixth argument decides the
    // outcome: 0 refuses this sample and 3 accepts it.
    const double off[3] = {mid[0] + 1e-3, mid[1], mid[2]};
    EXPECT_FALSE(map.IsAccurateAt(left, right, 0.5, off, 1e-6, 0, 1.0));
    EXPECT_TRUE(map.IsAccurateAt(left, right, 0.5, off, 1e-6, 3, 1.0));
    // Must come before the Span calls and the function object g, which all evaluate the
    // coefficients loaded here. With a length of 1 the local parameter equals t.
    map.SetSpanCoefficients(left, right, 1.0);
    EXPECT_NEAR(map.SpanValue(0.3), std::pow(0.3, 5), 1e-14);
    EXPECT_NEAR(map.SpanDerivative(0.3), 5 * std::pow(0.3, 4), 1e-14);
    EXPECT_NEAR(map.SpanSecondDerivative(0.3), 20 * std::pow(0.3, 3), 1e-13);
    EXPECT_NEAR(map.SpanThirdDerivative(0.3), 60 * 0.09, 1e-12);
    KrxInterpol11Func g(&map);
    EXPECT_NEAR(g.Value(0.3), std::pow(0.3, 5), 1e-14);
    EXPECT_NEAR(g.Derivative(0.3), 5 * std::pow(0.3, 4), 1e-14);
}

TEST(Interpol11, SpanSearchFromGuess) {
    KrxInterpol11 map;
    for (int k = 0; k < 9; ++k) {
        // Nine samples at 0, 0.5, ..., 4 make spans 0 to 7. The guesses include -3 and 20, which
        // name no span and must not change the answer.
        const double triple[3] = {10.0 - k, -1.0, 0.0};
        map.AddSample(k * 0.5, triple);
    }
    for (int guess : {-3, 0, 4, 7, 20}) {
        EXPECT_EQ(map.FindSpan(-1.0, guess), 0);
        EXPECT_EQ(map.FindSpan(0.7, guess), 1);
        EXPECT_EQ(map.FindSpan(2.25, guess), 4);
        // A parameter on an inner node belongs to the span that starts there; 9.0 lies past the
        // end and is clamped to the last span.
        EXPECT_EQ(map.FindSpan(3.5, guess), 7);
        EXPECT_EQ(map.FindSpan(9.0, guess), 7);
    }
    // Values 10 .. 2 decrease: the value search is mirrored.
    KrxInterpol11 dec;
    // The line drops 1 per step of 0.5, so node k has the value 10 - k. The value 8.5 lies between
    // nodes 1 and 2, and 3.0 sits on node 7; values above 10 go to the first span and values below
    // 2 to the last.
    Straight g(10.0, -2.0);
    dec.Build(&g, 8, 0.0, 4.0, 1e-6, -1, true);
    for (int guess : {0, 3, 7}) {
        EXPECT_EQ(dec.FindSpanOfValue(11.0, guess), 0);
        EXPECT_EQ(dec.FindSpanOfValue(8.5, guess), 1);
        EXPECT_EQ(dec.FindSpanOfValue(3.5, guess), 6);
        EXPECT_EQ(dec.FindSpanOfValue(3.0, guess), 7);
        EXPECT_EQ(dec.FindSpanOfValue(1.0, guess), 7);
    }
}

// The span from every guess (and without one), for values at the nodes,
// between them and outside, is the one a plain search of the sorted
// parameters gives: the last node at or below the value, within 0 .. n - 2.
TEST(Interpol11, HuntSpanAgreesWithASortedSearchFromEveryGuess) {
    std::vector<double> p;
    double t = -2.0;
    for (int i = 0; i < 37; ++i) {
        p.push_back(t);
        // The steps cycle through 0.1, 0.24, 0.38, 0.17 and 0.31, which keeps the nodes strictly
        // increasing but unevenly spaced.
        t += 0.1 + 0.07 * ((i * 7) % 5);
    }
    const int n = static_cast<int>(p.size());
    std::vector<double> xs{p.front() - 1.0, p.back() + 1.0};
    for (int i = 0; i < n; ++i) {
        xs.push_back(p[static_cast<size_t>(i)]);
        if (i + 1 < n) {
            xs.push_back(0.5 * (p[static_cast<size_t>(i)] + p[static_cast<size_t>(i + 1)]));
        }
    }
    for (double x : xs) {
        // upper_bound finds the first node above x, and one less is the last node at or below it.
        // Outside the table that gives -1 or n - 1, which the clamp brings back to a real span.
        int expected = static_cast<int>(std::upper_bound(p.begin(), p.end(), x) - p.begin()) - 1;
        expected = std::min(std::max(expected, 0), n - 2);
        for (int guess = -1; guess <= n; ++guess) {
            const int k = KrxHuntSpan(x, p.data(), n, guess);
            // A value on an inner node may also be given the span that ends there.
            const bool onNode = k + 1 == expected && x == p[static_cast<size_t>(expected)];
            EXPECT_TRUE(k == expected || onNode) << x << " from " << guess << ": " << k;
        }
        // The search without a guess gets no leeway at nodes: it must return the span that starts
        // there.
        EXPECT_EQ(KrxBisectSpan(x, p.data(), n), expected) << x;
    }
}
