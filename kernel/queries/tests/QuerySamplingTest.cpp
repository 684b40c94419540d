// Sample location, Greville-following sample parameters and Gauss-Legendre
// integration.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/queries/KrxIntegration.h"
#include "kernel/queries/KrxSampling.h"

namespace {

// The index passed in is only a starting guess, so each t is tried from guesses at the front,
// middle and back, and the interval found must not depend on which one was given.
TEST(QuerySampling, LocateSampleIntervalFindsTheHoldingInterval) {
    const std::vector<double> s = {0.0, 0.1, 0.35, 0.4, 0.7, 0.75, 0.9, 1.0};
    const int n = static_cast<int>(s.size());
    for (double t : {-0.5, 0.0, 0.05, 0.1, 0.2, 0.36, 0.4, 0.6, 0.72, 0.8, 0.9, 0.95, 1.0, 1.5}) {
        for (int start : {0, 2, 3, 5, 7}) {
            int index = start;
            LocateSampleInterval(s, n, t, index);
            if (t < s[1]) {
                EXPECT_EQ(index, 0);
            } else if (t >= s[n - 2]) {
                // From the last interior sample on, the index stays at n - 2: here t = 0.9, 1.0
                // and 1.5 all give 6, so s[index + 1] still exists.
                EXPECT_EQ(index, n - 2);
            } else {
                // Intervals are closed on the left and open on the right: t = 0.4 must give index
                // 3, the interval [0.4, 0.7), and not 2.
                EXPECT_LE(s[index], t) << t << " from " << start;
                EXPECT_LT(t, s[index + 1]) << t << " from " << start;
            }
        }
    }
}

TEST(QuerySampling, GrevilleSampleCountAndDistribution) {
    const double knots[4] = {0.0, 0.2, 0.5, 1.0};
    const int mult[4] = {4, 1, 1, 4};
    const KrxKnotVector kv(4, 4, knots, mult);  // 6 control points
    const int n = kv.GetNumberOfControlPoints();
    EXPECT_EQ(CountGrevilleSamples(&kv, 0.0, 1.0, 0.5), n);
    EXPECT_EQ(CountGrevilleSamples(nullptr, 0.0, 1.0, 0.5), 0);
    // The abscissae are about 0, 0.067, 0.233, 0.567, 0.833 and 1, so this narrow range holds
    // none, and its ends alone do not count as samples.
    EXPECT_EQ(CountGrevilleSamples(&kv, 0.95, 0.96, 0.5), 0);
    // A range that cuts the abscissae: the ones inside, plus the ends when
    // the gap there is large against the neighbouring spacing.
    int inside = 0;
    for (int j = 0; j < n; ++j) {
        const double g = kv.GetGrevilleAbscissa(j);
        // Two abscissae, 0.233 and 0.567, fall in the range, so the count below may be 2 to 4.
        inside += g >= 0.1 && g <= 0.8 ? 1 : 0;
    }
    const int count = CountGrevilleSamples(&kv, 0.1, 0.8, 0.5);
    EXPECT_GE(count, inside);
    EXPECT_LE(count, inside + 2);

    std::vector<double> out;
    DistributeGrevilleSamples(&kv, out, n, 0.0, 1.0);
    ASSERT_EQ(static_cast<int>(out.size()), n);
    // As many samples as abscissae over the whole domain: the abscissae.
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(out[j], kv.GetGrevilleAbscissa(j), 1e-12);
    }
    DistributeGrevilleSamples(&kv, out, 7, 0.15, 0.85);
    ASSERT_EQ(out.size(), 7u);
    // The ends are compared exactly, since samples must start and stop on the range itself rather
    // than a rounding error away.
    EXPECT_EQ(out.front(), 0.15);
    EXPECT_EQ(out.back(), 0.85);
    for (std::size_t k = 1; k < out.size(); ++k) {
        EXPECT_GT(out[k], out[k - 1]);
    }
    // Without enough control points: evenly spaced.
    const KrxKnotVector line(2, 0.0, 2.0, 0.001);
    DistributeGrevilleSamples(&line, out, 5, 0.0, 2.0);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(out[k], 0.5 * k, 1e-15);
    }
}

class Polynomial : public KrxIntegration {
public:
    explicit Polynomial(int degree) : m_degree(degree) {}
    // The added 1 contributes b - a to the integral, which keeps the exact value well above zero
    // for the relative tolerance used below.
    double Integrand(double t) override { return std::pow(t, m_degree) + 1.0; }
    double Exact(double a, double b) const {
        // For degree 3 over [-0.3, 1.1] this is (1.4641 - 0.0081) / 4 + 1.4 = 1.764.
        return (std::pow(b, m_degree + 1) - std::pow(a, m_degree + 1)) / (m_degree + 1) + (b - a);
    }

private:
    int m_degree;
};

TEST(QueryIntegration, GaussLegendreIsExactUpToDegreeTwoNMinusOne) {
    for (int points : {2, 3, 4, 6, 8, 10, 16, 19, 20, 32}) {
        const double* x = nullptr;
        const double* w = nullptr;
        ASSERT_TRUE(GaussLegendreRule(points, x, w));
        double sum = 0.0;
        for (int i = 0; i < points; ++i) {
            sum += w[i];
            EXPECT_GT(x[i], -1.0);
            EXPECT_LT(x[i], 1.0);
        }
        // The weights must add up to the length of [-1, 1], which is what integrating the constant
        // 1 gives.
        EXPECT_NEAR(sum, 2.0, 1e-13);
        // Two points are tested at degree 3 and ten at 19; from 16 points on the cap holds the
        // degree at 25.
        const int degree = std::min(2 * points - 1, 25);
        Polynomial f(degree);
        EXPECT_NEAR(f.GaussLegendre(-0.3, 1.1, points), f.Exact(-0.3, 1.1), 1e-12 * f.Exact(-0.3, 1.1))
            << points;
    }
    const double* x = nullptr;
    const double* w = nullptr;
    EXPECT_FALSE(GaussLegendreRule(0, x, w));
}

class Wiggle : public KrxIntegration {
public:
    // Over [0, 3] the sine runs through about 9.5 periods, so it is far from a low-degree
    // polynomial.
    double Integrand(double t) override { return std::sin(20.0 * t) + 2.0; }
};

TEST(QueryIntegration, AdaptiveIntegrationMeetsTheTolerance) {
    Wiggle f;
    // The sine integrates to (1 - cos 60) / 20 and the constant 2 to 6.
    const double exact = (std::cos(0.0) - std::cos(60.0)) / 20.0 + 6.0;
    for (double tol : {1e-3, 1e-6, 1e-10}) {
        f.SetTolerance(tol);
        f.SetBaseRule(16);
        EXPECT_NEAR(f.Integrate(0.0, 3.0), exact, tol) << tol;
        std::vector<double> spans;
        EXPECT_NEAR(f.IntegrateOverBreaks({0.0, 0.5, 1.7, 3.0}, &spans), exact, tol);
        ASSERT_EQ(spans.size(), 3u);
        // The first span, [0, 0.5], must meet the tolerance by itself, so errors cancelling
        // between spans cannot hide; its constant part is 2 * 0.5 = 1.
        EXPECT_NEAR(spans[0], (1.0 - std::cos(10.0)) / 20.0 + 1.0, tol);
    }
    // An unsupported base rule count means 8.
    f.SetBaseRule(7);
    EXPECT_EQ(f.GetBaseRule(), 8);
}

}  // namespace
