// The closed-form monic cubic near a double root, at every scale.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/queries/KrxMonicCubic.h"

namespace {

// The real root of x^3 + b x + a near x0 by Newton's method in extended
// precision (independent of the closed form).
long double NewtonRoot(long double a, long double b, long double x0) {
    long double x = x0;
    for (int i = 0; i < 100; ++i) {
        const long double f = (x * x + b) * x + a;
        const long double df = 3.0L * x * x + b;
        const long double step = f / df;
        x -= step;
        if (std::fabs(step) <= 1e-30L * std::fabs(x)) {
            break;
        }
    }
    return x;
}

TEST(MonicCubicScaling, LiftedDoubleRootLeavesOneRealRootAtEveryScale) {
    // (x + k)^2 (x - 2k) - 1e-7 k^3 = x^3 - 3k^2 x - (2 + 1e-7) k^3: the
    // double root at -k is lifted off the axis, the simple root stays near 2k.
    for (double k : {1.0, 1e-4, 1e-8}) {
        const double a = -(2.0 + 1e-7) * k * k * k;
        const double b = -3.0 * k * k;
        double r1 = 0.0;
        double r2 = 0.0;
        double r3 = 0.0;
        const int n = KrxSolveMonicCubic(a, b, 0.0, &r1, &r2, &r3);
        ASSERT_EQ(n, 1) << k;
        const long double reference = NewtonRoot(a, b, 2.0L * k);
        EXPECT_NEAR(r1 / k, static_cast<double>(reference / k), 1e-13) << k;
        EXPECT_NEAR(r1 / k, 2.0, 1e-7) << k;
        // No real root near the lifted double root: the cubic stays below 0
        // around -k.
        for (double x : {-1.5 * k, -k, -0.5 * k}) {
            EXPECT_LT((x * x + b) * x + a, 0.0) << k;
        }
    }
}

}  // namespace
