// Taylor rows, the orthonormal frame and the uneven difference weights.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/queries/KrxLocalRows.h"

namespace {

// Sums w[i] * f(x[i]), the value a difference formula gives for f at these nodes. Taking f as a
// plain function pointer works because the lambdas passed in capture nothing.
double Apply(const double* w, const double* x, int count, double (*f)(double)) {
    double s = 0.0;
    for (int i = 0; i < count; ++i) {
        s += w[i] * f(x[i]);
    }
    return s;
}

TEST(DifferenceWeights, ThirdDifferenceAnnihilatesQuadraticsAndIsExactOnEvenSpacing) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> spacing(0.05, 2.0);
    for (int trial = 0; trial < 50; ++trial) {
        const double a = spacing(rng), b = spacing(rng), c = spacing(rng);
        // Starting at 0.3 instead of 0 keeps the first node's weight in play for t and t * t,
        // which would vanish there at 0.
        const double x[4] = {0.3, 0.3 + a, 0.3 + a + b, 0.3 + a + b + c};
        double w[4];
        ThirdDifferenceWeights(a, b, c, w);
        // The weights grow like one over the spacing cubed, so cancellation error grows with them.
        // With three spacings of 0.05 the magnitudes add up to about 64000, and a fixed tolerance
        // of 1e-13 would be below rounding.
        const double scale = std::fabs(w[0]) + std::fabs(w[1]) + std::fabs(w[2]) + std::fabs(w[3]);
        EXPECT_NEAR(Apply(w, x, 4, [](double) { return 1.0; }), 0.0, 1e-13 * scale);
        EXPECT_NEAR(Apply(w, x, 4, [](double t) { return t; }), 0.0, 1e-13 * scale);
        EXPECT_NEAR(Apply(w, x, 4, [](double t) { return t * t; }), 0.0, 1e-12 * scale);
    }
    // Equal spacings h: (-1, 3, -3, 1) / h^3, and t^3 gives its third
    // derivative 6.
    const double h = 0.25;
    double w[4];
    ThirdDifferenceWeights(h, h, h, w);
    // At h = 0.25 the factor 1 / h^3 is 64, so the weights are -64, 192, -192 and 64.
    const double expected[4] = {-1.0, 3.0, -3.0, 1.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(w[i], expected[i] / (h * h * h), 1e-10);
    }
    const double x[4] = {1.0, 1.0 + h, 1.0 + 2 * h, 1.0 + 3 * h};
    // The cubes 1, 1.953125, 3.375 and 5.359375 combine to 0.09375, and 64 times that is 6.
    EXPECT_NEAR(Apply(w, x, 4, [](double t) { return t * t * t; }), 6.0, 1e-10);
}

TEST(DifferenceWeights, ZeroSpacingsUseTheCaps) {
    struct Case {
        double a, b, c;
        // A 0 here skips the exact comparison for that factor; such a case is still checked for
        // finite weights.
        double f1, f2, f3;  // expected magnitudes where capped (0: not capped)
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0, 8e20, 1.6e21, 8e20},
        {0.0, 1.0, 1.0, 8e20, 0.0, 0.0},
        {1.0, 0.0, 1.0, 0.0, 1.6e21, 0.0},
        {1.0, 1.0, 0.0, 0.0, 0.0, 8e20},
    };
    for (const Case& k : cases) {
        double w[4];
        ThirdDifferenceWeights(k.a, k.b, k.c, w);
        for (double v : w) {
            EXPECT_TRUE(std::isfinite(v));
        }
        if (k.f1 != 0.0) {
            EXPECT_EQ(w[0], -k.f1);
        }
        if (k.f3 != 0.0) {
            EXPECT_EQ(w[3], k.f3);
        }
        // w[1] carries the first factor with the opposite sign to w[0], so adding the two leaves
        // the middle one. The exact comparison tolerates an ordinary-sized w[0], since doubles
        // near 1.6e21 lie 262144 apart.
        if (k.f2 != 0.0) {
            EXPECT_EQ(w[1] + w[0], k.f2);
        }
    }
    double w[3];
    // Unlike the third difference, coincident points here give tiny weights, not huge ones, still
    // in the 1, -2, 1 pattern.
    SecondDifferenceWeights(0.0, 0.0, w);
    EXPECT_EQ(w[0], 1e-12);
    EXPECT_EQ(w[1], -2e-12);
    EXPECT_EQ(w[2], 1e-12);
}

TEST(DifferenceWeights, SecondDifferenceIsExactOnQuadratics) {
    const double spacings[][2] = {{0.5, 0.5}, {0.1, 0.7}, {2.0, 0.3}};
    for (const auto& s : spacings) {
        double w[3];
        SecondDifferenceWeights(s[0], s[1], w);
        const double x[3] = {-s[0], 0.0, s[1]};
        // One function covers the constant and the linear term together. The middle node sits at
        // 0, so s[0] is the left spacing and s[1] the right one.
        EXPECT_NEAR(Apply(w, x, 3, [](double t) { return 1.0 + t; }), 0.0, 1e-12);
        // For spacings 0.1 and 0.7 the outer weights are 25 and about 3.571, giving 0.25 + 1.75 =
        // 2, the second derivative of t * t.
        EXPECT_NEAR(Apply(w, x, 3, [](double t) { return t * t; }), 2.0, 1e-12);
    }
    double w[3];
    SecondDifferenceWeights(0.5, 0.5, w);
    EXPECT_NEAR(w[0], 4.0, 1e-14);
    EXPECT_NEAR(w[1], -8.0, 1e-14);
}

TEST(OrthonormalFrame, CompletesAnyDirectionToARightHandedFrame) {
    double d[3] = {2.0, 0.0, 0.0}, e1[3], e2[3];
    // The direction is normalised in place, so (2, 0, 0) comes back as (1, 0, 0), and the return
    // value 1.0 reports success.
    EXPECT_EQ(MakeOrthonormalFrame(d, e1, e2), 1.0);
    EXPECT_NEAR(d[0], 1.0, 1e-15);
    EXPECT_NEAR(e1[0], 0.0, 1e-15);
    // Any unit vector perpendicular to d would make a valid frame; these values pin the particular
    // one chosen, including its sign.
    EXPECT_NEAR(e1[1], -1.0 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(e1[2], 1.0 / std::sqrt(2.0), 1e-15);
    std::mt19937 rng(8);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (int trial = 0; trial < 100; ++trial) {
        double v[3] = {normal(rng), normal(rng), normal(rng)};
        ASSERT_EQ(MakeOrthonormalFrame(v, e1, e2), 1.0);
        // v can serve as the first axis because the call has already scaled it to unit length.
        const double* axes[3] = {v, e1, e2};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const double dot = axes[i][0] * axes[j][0] + axes[i][1] * axes[j][1] + axes[i][2] * axes[j][2];
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-14);
            }
        }
        // e2 = d x e1.
        EXPECT_NEAR(e2[0], v[1] * e1[2] - v[2] * e1[1], 1e-14);
    }
    double zero[3] = {0.0, 0.0, 0.0};
    // A zero direction is reported by the return value 0.0 and stays zero instead of turning into
    // NaN through a division by its length.
    EXPECT_EQ(MakeOrthonormalFrame(zero, e1, e2), 0.0);
    EXPECT_EQ(zero[0], 0.0);
}

TEST(TaylorRows, MonomialsOfEachDegree) {
    // Coordinates are interleaved, so the two points are (0.5, -2) and (3, 0.25).
    const double uv[4] = {0.5, -2.0, 3.0, 0.25};
    KrxFullMatrix m;
    FillQuarticTaylorRows(uv, 2, &m);
    ASSERT_EQ(m.GetRowCount(), 2);
    ASSERT_EQ(m.GetColumnCount(), 15);
    for (int k = 0; k < 2; ++k) {
        const double u = uv[2 * k], v = uv[2 * k + 1];
        // Columns run by total degree, 1 + 2 + 3 + 4 + 5 = 15, with falling powers of u inside a
        // degree. The divisor is the product of the factorials of both powers: u * u * v * v has
        // 2! * 2! = 4.
        const double expected[15] = {1.0,
                                     u,
                                     v,
                                     u * u / 2,
                                     u * v,
                                     v * v / 2,
                                     u * u * u / 6,
                                     u * u * v / 2,
                                     u * v * v / 2,
                                     v * v * v / 6,
                                     u * u * u * u / 24,
                                     u * u * u * v / 6,
                                     u * u * v * v / 4,
                                     u * v * v * v / 6,
                                     v * v * v * v / 24};
        for (int c = 0; c < 15; ++c) {
            EXPECT_NEAR(m.Get(k, c), expected[c], 1e-15) << k << " " << c;
        }
    }
    KrxFullMatrix q;
    FillQuadraticTaylorRows(uv, 2, &q);
    EXPECT_EQ(q.GetColumnCount(), 6);
    KrxFullMatrix cubic;
    FillCubicTaylorRows(uv, 2, &cubic);
    EXPECT_EQ(cubic.GetColumnCount(), 10);
    for (int c = 0; c < 10; ++c) {
        // The cubic columns are an exact prefix of the quartic ones, so a column index means the
        // same term in both.
        EXPECT_EQ(cubic.Get(1, c), m.Get(1, c));
    }
    // The matrix still holds two rows from the previous call, so a count of zero has to shrink it.
    FillCubicTaylorRows(uv, 0, &cubic);
    EXPECT_EQ(cubic.GetRowCount(), 0);
    FillCubicTaylorRows(uv, 2, nullptr);  // no matrix: nothing happens
}

}  // namespace
