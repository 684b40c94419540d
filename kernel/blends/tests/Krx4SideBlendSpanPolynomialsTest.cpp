// The span-by-span form of a border curve against the curve's own
// evaluation (points to the rounding) and its derivative against central
// differences of those points, on curves of orders 2 to 8 with uneven and
// repeated knots, densely and at every knot; curves it does not hold
// (rational, beyond the cached orders) answer through the curve itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/blends/Krx4SideBlendSpanPolynomials.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

namespace {

struct SpanCurveCase {
    int order;
    std::vector<double> knots;
    std::vector<int> multiplicities;
};

HevKrRefPtr<KrxNurbsMonoForm> WavyCurve(const SpanCurveCase& c, bool rational) {
    const KrxKnotVector knots(c.order, static_cast<int>(c.knots.size()), c.knots.data(), c.multiplicities.data());
    const int n = knots.GetNumberOfControlPoints();
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        const double w = rational ? 1.0 + 0.3 * std::sin(1.7 * i) : 1.0;
        const double p[3] = {10.0 * i + 3.0 * std::sin(2.1 * i), 5.0 * std::cos(1.3 * i) - 2.0, 4.0 * std::sin(0.9 * i + 1)};
        values.insert(values.end(), {w * p[0], w * p[1], w * p[2]});
        if (rational) values.push_back(w);
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, knots, rational ? 4 : 3, 1, rational));
}

double Size(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

TEST(Krx4SideBlendSpanPolynomials, PointsAndDerivativesAgreeWithTheCurve) {
    const SpanCurveCase cases[] = {
        {2, {0.0, 0.3, 1.0}, {2, 1, 2}},
        {4, {0.0, 1.0}, {4, 4}},
        {4, {-2.0, -1.5, 0.2, 0.25, 3.0}, {4, 1, 2, 1, 4}},
        {6, {0.0, 0.1, 0.5, 0.55, 0.9, 1.0}, {6, 2, 1, 3, 1, 6}},
        {8, {10.0, 11.0, 14.0, 14.5}, {8, 1, 4, 8}},
    };
    for (const SpanCurveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << ", " << c.knots.size() << " knots");
        HevKrRefPtr<KrxNurbsMonoForm> curve = WavyCurve(c, false);
        Krx4SideBlendSpanPolynomials spans(curve.Get());
        ASSERT_TRUE(spans.Holds());
        double scale = 0.0;
        std::vector<double> ts;
        const double a = c.knots.front(), b = c.knots.back();
        for (int k = 0; k <= 997; ++k) ts.push_back(a + (b - a) * k / 997.0);
        ts.insert(ts.end(), c.knots.begin(), c.knots.end());
        // Back and forth, so that spans are left and found again.
        std::vector<double> back(ts.rbegin(), ts.rend());
        ts.insert(ts.end(), back.begin(), back.end());
        for (double t : ts) {
            double p[3];
            curve->Evaluate(t, p);
            scale = std::max(scale, Size(p));
        }
        for (double t : ts) {
            double p[3], d[3], q[3], e[3];
            spans.Evaluate(t, p, d);
            curve->Evaluate(t, q, e);
            const double gap[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
            EXPECT_LE(Size(gap), 1e-12 * scale) << "t " << t;
            // Central differences inside the span of t (the left one at a
            // knot, as the curve's rule): the same polynomial on both sides.
            const double h = 1e-6 * (b - a);
            double lo = a, hi = b;
            for (double k : c.knots) {
                if (k < t) lo = std::max(lo, k);
                if (k >= t && k > a) hi = std::min(hi, k);
            }
            if (t - lo < 2 * h || hi - t < 2 * h) continue;
            double pl[3], pr[3];
            spans.Evaluate(t - h, pl);
            spans.Evaluate(t + h, pr);
            const double fd[3] = {(pr[0] - pl[0]) / (2 * h), (pr[1] - pl[1]) / (2 * h), (pr[2] - pl[2]) / (2 * h)};
            const double miss[3] = {d[0] - fd[0], d[1] - fd[1], d[2] - fd[2]};
            EXPECT_LE(Size(miss), 1e-5 * (Size(d) + scale / (b - a))) << "t " << t;
        }
    }
}

TEST(Krx4SideBlendSpanPolynomials, CurvesNotHeldAnswerThroughTheCurve) {
    const SpanCurveCase rationalCase{4, {0.0, 0.4, 1.0}, {4, 1, 4}};
    const SpanCurveCase highOrder{10, {0.0, 1.0}, {10, 10}};
    for (const auto& [c, rational] : {std::make_pair(rationalCase, true), std::make_pair(highOrder, false)}) {
        HevKrRefPtr<KrxNurbsMonoForm> curve = WavyCurve(c, rational);
        Krx4SideBlendSpanPolynomials spans(curve.Get());
        EXPECT_FALSE(spans.Holds());
        for (double t : {0.0, 0.13, 0.4, 0.77, 1.0}) {
            double p[3], d[3], q[3], e[3];
            spans.Evaluate(t, p, d);
            curve->Evaluate(t, q, e);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(p[k], q[k]);
                EXPECT_EQ(d[k], e[k]);
            }
        }
    }
}

// One form reset over curves of more and fewer spans (and one it does not
// hold between them), then moved, reads every curve as a form made for that
// curve alone does, bit for bit, and as the curve does to the rounding.
TEST(Krx4SideBlendSpanPolynomials, AResetFormReadsOnlyItsNewCurve) {
    const SpanCurveCase cases[] = {
        {6, {0.0, 0.1, 0.5, 0.55, 0.9, 1.0}, {6, 2, 1, 3, 1, 6}},
        {3, {-1.0, 2.0}, {3, 3}},
        {10, {0.0, 1.0}, {10, 10}},
        {4, {-2.0, -1.5, 0.2, 0.25, 1.0, 2.2, 3.0}, {4, 1, 2, 1, 3, 1, 4}},
        {2, {0.0, 0.3, 1.0}, {2, 1, 2}},
    };
    Krx4SideBlendSpanPolynomials reused;
    for (const SpanCurveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << ", " << c.knots.size() << " knots");
        HevKrRefPtr<KrxNurbsMonoForm> curve = WavyCurve(c, false);
        reused.Reset(curve.Get());
        Krx4SideBlendSpanPolynomials alone(curve.Get());
        EXPECT_EQ(reused.Holds(), alone.Holds());
        Krx4SideBlendSpanPolynomials copy = reused;
        Krx4SideBlendSpanPolynomials moved(std::move(copy));
        const double a = c.knots.front(), b = c.knots.back();
        for (int k = 0; k <= 301; ++k) {
            const double t = a + (b - a) * k / 301.0;
            double p[3], d[3], q[3], e[3], m[3], f[3], r[3];
            reused.Evaluate(t, p, d);
            alone.Evaluate(t, q, e);
            moved.Evaluate(t, m, f);
            curve->Evaluate(t, r);
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(p[j], q[j]) << "t " << t;
                EXPECT_EQ(d[j], e[j]) << "t " << t;
                EXPECT_EQ(m[j], q[j]) << "t " << t;
                EXPECT_EQ(f[j], e[j]) << "t " << t;
                EXPECT_NEAR(p[j], r[j], 1e-12 * (1.0 + std::fabs(r[j]))) << "t " << t;
            }
        }
    }
}
