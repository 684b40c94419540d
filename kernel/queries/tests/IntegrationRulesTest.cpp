// The Simpson rules beside Gauss-Legendre, and the refinement over breaks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kernel/queries/KrxIntegration.h"

namespace {

class FunctionIntegral : public KrxIntegration {
public:
    explicit FunctionIntegral(std::function<double(double)> f) : m_f(std::move(f)) {}
    double Integrand(double t) override {
        ++calls;
        return m_f(t);
    }
    int calls = 0;

private:
    std::function<double(double)> m_f;
};

double Quartic(double t) { return t * t * t * t; }

TEST(IntegrationRules, SimpleAndCompositeSimpsonOnAQuartic) {
    FunctionIntegral f(Quartic);
    // Simple rule: (0 + 4/16 + 1) / 6 = 5/24; composite with h = 1/4:
    // (0 + 4/256 + 2/16 + 4 * 81/256 + 1) / 12 = 77/384.
    EXPECT_NEAR(f.Simpson(0.0, 1.0, 1), 5.0 / 24.0, 1e-15);
    for (int mode : {0, 2, 3, -1}) {
        EXPECT_NEAR(f.Simpson(0.0, 1.0, mode), 77.0 / 384.0, 1e-15) << mode;
    }
    // Both are exact for cubics (checked against the antiderivative).
    FunctionIntegral cubic([](double t) { return 2.0 * t * t * t - t * t + 3.0; });
    const auto exact = [](double a, double b) {
        const auto F = [](double t) { return 0.5 * t * t * t * t - t * t * t / 3.0 + 3.0 * t; };
        return F(b) - F(a);
    };
    EXPECT_NEAR(cubic.Simpson(-0.7, 1.3, 1), exact(-0.7, 1.3), 1e-13);
    EXPECT_NEAR(cubic.Simpson(-0.7, 1.3, 2), exact(-0.7, 1.3), 1e-13);
}

TEST(IntegrationRules, TheModeSelectsTheRuleOfTheRefinement) {
    // With a tolerance above the whole value the first estimate comes back,
    // so the result is one application of the selected rule over [0, 1].
    struct Case {
        int mode;
        double expected;
    };
    for (const Case& c : {Case{0, 0.2}, Case{1, 5.0 / 24.0}, Case{2, 77.0 / 384.0}, Case{7, 77.0 / 384.0}}) {
        FunctionIntegral f(Quartic);
        f.SetMode(c.mode);
        EXPECT_EQ(f.GetMode(), c.mode);
        f.SetTolerance(1.0);
        std::vector<double> spans;
        EXPECT_NEAR(f.IntegrateOverBreaks({0.0, 1.0}, &spans), c.expected, 1e-15) << c.mode;
        // The first estimate leaves the per-interval totals at zero.
        ASSERT_EQ(spans.size(), 1u);
        EXPECT_EQ(spans[0], 0.0);
    }
    // SetSimpson switches between the simple rule and Gauss-Legendre.
    FunctionIntegral f(Quartic);
    f.SetSimpson(true);
    EXPECT_EQ(f.GetMode(), 1);
    f.SetSimpson(false);
    EXPECT_EQ(f.GetMode(), 0);
}

TEST(IntegrationRules, CompositeSimpsonRefinesToTheIntegral) {
    // The composite rule's error falls with h^4: refined over breaks it meets
    // a tight tolerance on a smooth integrand.
    FunctionIntegral f([](double t) { return std::exp(t) * std::cos(3.0 * t); });
    const auto F = [](double t) { return std::exp(t) * (std::cos(3.0 * t) + 3.0 * std::sin(3.0 * t)) / 10.0; };
    f.SetMode(2);
    f.SetTolerance(1e-9);
    std::vector<double> spans;
    const double total = f.IntegrateOverBreaks({0.0, 0.4, 1.5, 2.0}, &spans);
    EXPECT_NEAR(total, F(2.0) - F(0.0), 1e-8);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_NEAR(spans[1], F(1.5) - F(0.4), 1e-8);
}

TEST(IntegrationRules, ASingleSpanIsRefined) {
    FunctionIntegral f([](double t) { return std::sin(20.0 * t) + 2.0; });
    f.SetBaseRule(16);
    f.SetTolerance(1e-6);
    const double exact = (1.0 - std::cos(60.0)) / 20.0 + 6.0;
    // One 16-point rule over the whole span is far off: refinement is needed.
    EXPECT_GT(std::fabs(f.GaussLegendre(0.0, 3.0, 16) - exact), 0.1);
    std::vector<double> spans;
    EXPECT_NEAR(f.IntegrateOverBreaks({0.0, 3.0}, &spans), exact, 1e-12);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NEAR(spans[0], exact, 1e-12);
}

TEST(IntegrationRules, ThePassLimitBoundsTheWork) {
    // An integrand that never settles (NaN) stops after the pass limit.
    FunctionIntegral f([](double) { return std::nan(""); });
    f.SetBaseRule(2);
    f.SetLevelLimit(3);
    const double total = f.IntegrateOverBreaks({0.0, 1.0, 2.0}, nullptr);
    EXPECT_TRUE(std::isnan(total));
    // The whole-range estimate, then 1, 2 and 4 pieces per interval.
    EXPECT_EQ(f.calls, 2 + 2 * (1 + 2 + 4) * 2);
}

}  // namespace
