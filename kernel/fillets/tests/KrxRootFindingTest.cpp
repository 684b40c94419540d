#include "kernel/fillets/KrxRootFinding.h"

#include "kernel/blends/KrxFunction11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using Fn = double (*)(double);

class Lambda : public KrxFunction11 {
public:
    Lambda(Fn f, Fn d) : m_f(f), m_d(d) {}
    double Value(double t) override {
        ++calls;
        return m_f(t);
    }
    double Derivative(double t) override { return m_d(t); }
    int calls = 0;

private:
    Fn m_f;
    Fn m_d;
};

// scale * (t - r1)(t - r2)..., with exact value and derivative.
class Poly : public KrxFunction11 {
public:
    explicit Poly(std::vector<double> roots, double scale = 1.0, double shift = 0.0)
        : m_roots(std::move(roots)), m_scale(scale), m_shift(shift) {}
    double Value(double t) override {
        ++calls;
        double v = m_scale;
        for (double r : m_roots) {
            v *= t - r;
        }
        return v + m_shift;
    }
    double Derivative(double t) override {
        double sum = 0.0;
        for (size_t i = 0; i < m_roots.size(); ++i) {
            double term = m_scale;
            for (size_t j = 0; j < m_roots.size(); ++j) {
                if (j != i) {
                    term *= t - m_roots[j];
                }
            }
            sum += term;
        }
        return sum;
    }
    void EvaluateD1(double t, double* value, double* d1) override {
        *value = Value(t);
        *d1 = Derivative(t);
    }
    int calls = 0;

private:
    std::vector<double> m_roots;
    double m_scale;
    double m_shift;
};

// Residual of c0 + c1 x + c2 x^2 + c3 x^3.
double RootFindingCubic(const double* c, double x) { return ((c[3] * x + c[2]) * x + c[1]) * x + c[0]; }


}  // namespace

TEST(RootInBracket, SolvesMonotoneFunctions) {
    struct Case {
        const char* name;
        Fn f, d;
        double a, b, target;
    };
    const Case cases[] = {
        {"exp", [](double t) { return std::exp(t); }, [](double t) { return std::exp(t); }, 0.0, 1.0, 2.0},
        {"cubic", [](double t) { return t * t * t + t; }, [](double t) { return 3 * t * t + 1; }, -1.0, 2.0, 0.3},
        {"falling", [](double t) { return std::cos(t); }, [](double t) { return -std::sin(t); }, 0.1, 3.0, -0.5},
        {"rational", [](double t) { return (1 + 2 * t) / (1 + 0.5 * t); },
         [](double t) { return 1.5 / ((1 + 0.5 * t) * (1 + 0.5 * t)); }, 0.0, 4.0, 2.0},
    };
    for (const Case& c : cases) {
        Lambda f(c.f, c.d);
        const double t = FindRootInBracket(f, c.target, c.a, c.b, 0.0, 0.0);
        ASSERT_NE(t, kKrxNoRoot) << c.name;
        EXPECT_GE(t, c.a) << c.name;
        EXPECT_LE(t, c.b) << c.name;
        EXPECT_NEAR(c.f(t), c.target, 1e-12) << c.name;
    }
}

TEST(RootInBracket, UsesGivenEndValuesUnlessBothZero) {
    Lambda f([](double t) { return t; }, [](double) { return 1.0; });
    // One end value non-zero: the values given are used as they are; equal
    // values mean a flat function, answered without any evaluation.
    EXPECT_EQ(FindRootInBracket(f, 0.3, 0.0, 1.0, 1.0, 1.0), 0.5);
    EXPECT_EQ(f.calls, 0);
    f.calls = 0;
    EXPECT_NEAR(FindRootInBracket(f, 0.25, 0.0, 1.0, 0.0, 0.0), 0.25, 1e-12);
    EXPECT_GE(f.calls, 2);
}

TEST(RootInBracket, TargetsAtOrBeyondTheEnds) {
    Lambda f([](double t) { return 2.0 * t + 1.0; }, [](double) { return 2.0; });
    // Within the tolerance of an end value: that end.
    EXPECT_EQ(FindRootInBracket(f, 1.0, 0.0, 1.0, 0.0, 0.0), 0.0);
    EXPECT_EQ(FindRootInBracket(f, 3.0, 0.0, 1.0, 0.0, 0.0), 1.0);
    // Beyond: one Newton step from the end, outside the bracket.
    EXPECT_NEAR(FindRootInBracket(f, 0.0, 0.0, 1.0, 0.0, 0.0), -0.5, 1e-9);
    EXPECT_NEAR(FindRootInBracket(f, 4.0, 0.0, 1.0, 0.0, 0.0), 1.5, 1e-9);
}

TEST(RootInBracket, FlatAndTurningFunctions) {
    Lambda flat([](double) { return 3.0; }, [](double) { return 0.0; });
    EXPECT_EQ(FindRootInBracket(flat, 3.0, 1.0, 2.0, 0.0, 0.0), 1.5);
    // Rises to 1 at t = 0.5 and falls back: not monotone on [0, 1.2].
    Lambda hump([](double t) { return 1.0 - 4.0 * (t - 0.5) * (t - 0.5); },
                [](double t) { return -8.0 * (t - 0.5); });
    EXPECT_EQ(FindRootInBracket(hump, -0.5, 0.0, 1.2, 0.0, 0.0), kKrxNoRoot);
}

TEST(RootInBracket, RejectsAnEmptyBracket) {
    Poly f({0.5});
    EXPECT_EQ(FindRootInBracket(f, 0.0, 1.0, 1.0, 0.0, 0.0), kKrxNoRoot);
    EXPECT_EQ(FindRootInBracket(f, 0.0, 1.0, 0.0, 0.0, 0.0), kKrxNoRoot);
}

TEST(AllRoots, FindsKnownRootsOfPolynomials) {
    struct Case {
        const char* name;
        std::vector<double> roots;  // of the polynomial
        double a, b;
        int cells;
        std::vector<double> expected;
        double tolerance;
    };
    const Case cases[] = {
        {"simple", {0.2, 0.55, 0.7}, 0.0, 1.0, 5, {0.2, 0.55, 0.7}, 1e-10},
        {"outside roots ignored", {-1.0, 0.3, 2.0}, 0.0, 1.0, 5, {0.3}, 1e-10},
        {"double", {0.4, 0.4, 0.9}, 0.0, 1.0, 5, {0.4, 0.9}, 1e-6},
        {"close pair", {0.3, 0.3003}, 0.0, 1.0, 5, {0.3, 0.3003}, 1e-9},
        {"ends are roots", {0.0, 0.5, 1.0}, 0.0, 1.0, 5, {0.0, 0.5, 1.0}, 1e-10},
        {"closer than 1e-8 once", {0.5, 0.5 + 4e-9}, 0.0, 1.0, 5, {0.5}, 1e-6},
        {"wide interval", {-30.0, 4.0, 17.5}, -50.0, 50.0, 7, {-30.0, 4.0, 17.5}, 1e-8},
        {"no root", {}, 0.0, 1.0, 5, {}, 0.0},
    };
    for (const Case& c : cases) {
        Poly f(c.roots, 1.0, c.roots.empty() ? 1.0 : 0.0);
        std::vector<double> found = {123.0};  // cleared first
        EXPECT_EQ(FindAllRoots(f, c.a, c.b, found, c.cells), !c.expected.empty()) << c.name;
        ASSERT_EQ(found.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i], c.expected[i], c.tolerance) << c.name << " root " << i;
            if (i > 0) {
                EXPECT_GE(found[i] - found[i - 1], 1e-8) << c.name;
            }
        }
    }
}

TEST(AllRoots, RootExactlyOnAGridPointIsKept) {
    // Both cells next to t = 0.5 are monotone and none of them sees a sign
    // change: the root sits on the shared grid point.
    Poly f({0.5, -9.5});
    ASSERT_EQ(f.Value(0.5), 0.0);
    std::vector<double> found;
    ASSERT_TRUE(FindAllRoots(f, 0.0, 1.0, found, 2));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], 0.5);
    // Also with a second root inside the cell before it.
    Poly g({0.1, 0.5});
    ASSERT_TRUE(FindAllRoots(g, 0.0, 1.0, found, 2));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[0], 0.1, 1e-10);
    EXPECT_EQ(found[1], 0.5);
    // Single-root scans take it too, in both directions.
    double t = -1.0;
    EXPECT_TRUE(ScanRoots(f, 0, 0.0, 1.0, &t, nullptr, 2, false));
    EXPECT_EQ(t, 0.5);
    t = -1.0;
    EXPECT_TRUE(ScanRoots(f, 0, 0.0, 1.0, &t, nullptr, 2, true));
    EXPECT_EQ(t, 0.5);
}

TEST(AllRoots, BadIntervalsOnlyTestTheEnds) {
    Poly f({0.5});
    std::vector<double> found;
    EXPECT_FALSE(FindAllRoots(f, 1.0, 0.0, found, 5));
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(FindAllRoots(f, 0.0, 1.0, found, 0));
    Poly g({0.0});
    EXPECT_TRUE(FindAllRoots(g, 0.0, 0.0, found, 5));
    EXPECT_EQ(found, std::vector<double>({0.0}));
}

TEST(ScanRoots, SingleRootModeStopsAtTheFirstRootInScanOrder) {
    Poly f({0.15, 0.5, 0.85});
    double t = -1.0;
    ASSERT_TRUE(ScanRoots(f, 0, 0.0, 1.0, &t, nullptr, 4, false));
    EXPECT_NEAR(t, 0.15, 1e-10);
    ASSERT_TRUE(ScanRoots(f, 0, 0.0, 1.0, &t, nullptr, 4, true));
    EXPECT_NEAR(t, 0.85, 1e-10);
    // Collect mode records all of them in visiting order.
    std::vector<double> list;
    EXPECT_TRUE(ScanRoots(f, 0, 0.0, 1.0, nullptr, &list, 4, false));
    ASSERT_EQ(list.size(), 3u);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_NEAR(f.Value(list[i]), 0.0, 1e-12);
    }
    // Fewer than one cell, or no root: false, out parameter untouched.
    t = 7.0;
    EXPECT_FALSE(ScanRoots(f, 0, 0.0, 1.0, &t, nullptr, 0, false));
    EXPECT_FALSE(ScanRoots(f, 0, 0.9, 1.0, &t, nullptr, 3, false));
    EXPECT_EQ(t, 7.0);
}

TEST(ScanRoots, FinestDepthSolvesTheCellModel) {
    // At depth 3 a doubtful cell is decided by its Hermite cubic, which is
    // exact for these quadratics: one that misses the axis is passed over,
    // one that touches it within the tolerance gives its touching point.
    Poly miss({0.5, 0.5}, 1.0, 1e-3);
    double t = 7.0;
    EXPECT_FALSE(ScanRoots(miss, 3, 0.0, 1.0, &t, nullptr, 1, false));
    EXPECT_EQ(t, 7.0);
    std::vector<double> list;
    EXPECT_FALSE(ScanRoots(miss, 3, 0.0, 1.0, nullptr, &list, 1, false));
    EXPECT_TRUE(list.empty());
    Poly touch({0.5, 0.5}, 1.0, 1e-10);
    ASSERT_TRUE(ScanRoots(touch, 3, 0.0, 1.0, &t, nullptr, 1, false));
    EXPECT_NEAR(t, 0.5, 1e-12);
    ASSERT_TRUE(ScanRoots(touch, 3, 0.0, 1.0, &t, nullptr, 1, true));
    EXPECT_NEAR(t, 0.5, 1e-12);
}

TEST(RootNear, FollowsTheFallOfTheFunction) {
    Poly f({0.2, 0.5, 0.8});
    struct Case {
        double start;
        double expected;
    };
    // Between 0.2 and 0.5 f is positive and peaks near 0.327; between 0.5
    // and 0.8 it is negative with its lowest point near 0.673.
    const Case cases[] = {{0.3, 0.2}, {0.25, 0.2}, {0.45, 0.5}, {0.6, 0.5}, {0.75, 0.8}, {0.0, 0.2}, {0.95, 0.8}};
    for (const Case& c : cases) {
        double t = c.start;
        const double d = f.Derivative(c.start);
        ASSERT_TRUE(FindRootNear(f, t, 0.0, 1.0, 5)) << c.start;
        EXPECT_NEAR(t, c.expected, 1e-10) << c.start;
        if (c.start > 1e-6) {
            // |f| falls from the start towards the root found.
            EXPECT_LT(f.Value(c.start) * d * (t - c.start), 0.0) << c.start;
        }
    }
}

TEST(RootNear, StartOnARootAndFailures) {
    Poly f({0.5});
    double t = 0.5;
    f.calls = 0;
    EXPECT_TRUE(FindRootNear(f, t, 0.0, 1.0, 5));
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(f.calls, 1);
    // A flat start that is not a root.
    Poly bowl({0.5, 0.5}, 1.0, 1.0);
    t = 0.5;
    EXPECT_FALSE(FindRootNear(bowl, t, 0.0, 1.0, 5));
    EXPECT_EQ(t, 0.5);
    // No root in the direction of the fall.
    t = 0.3;
    EXPECT_FALSE(FindRootNear(bowl, t, 0.0, 1.0, 5));
    EXPECT_EQ(t, 0.3);
    // Bad input.
    t = 2.0;
    EXPECT_FALSE(FindRootNear(f, t, 0.0, 1.0, 5));
    t = 0.2;
    EXPECT_FALSE(FindRootNear(f, t, 0.0, 1.0, 0));
    EXPECT_FALSE(FindRootNear(f, t, 1.0, 0.0, 5));
    EXPECT_EQ(t, 0.2);
}

TEST(Quadratic, KnownRootsAndDegenerateCoefficients) {
    struct Case {
        double c0, c1, c2, tolerance;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {-6.0, 1.0, 1.0, 0.0, {-3.0, 2.0}},
        {6.0, -1.0, -1.0, 0.0, {-3.0, 2.0}},    // negative leading coefficient
        {1.0, -2.0, 1.0, 0.0, {1.0}},           // double root
        {1.0, -2.0, 0.0, 0.0, {0.5}},           // linear
        {0.0, 0.0, 0.0, 0.0, {0.5}},            // holds everywhere
        {1.0, 0.0, 0.0, 0.0, {}},               // never holds
        {1.0, 0.0, 1.0, 0.0, {}},               // negative discriminant
        {1e-9, 0.0, 1.0, 1e-8, {0.0}},          // just misses: vertex accepted
        {-1.0, 2.0, 1e-20, 0.0, {0.5}},         // negligible leading coefficient
        {-1.0, -2.0, -1e-20, 0.0, {-0.5}},
        {-1e-6, 0.0, 1.0, 0.0, {-1e-3, 1e-3}},
    };
    for (const Case& c : cases) {
        double x[2] = {0.0, 0.0};
        const int n = SolveQuadratic(c.c0, c.c1, c.c2, &x[0], &x[1], c.tolerance);
        ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.c0 << " " << c.c1 << " " << c.c2;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(x[i], c.expected[static_cast<size_t>(i)], 1e-12) << c.c0 << " " << c.c1 << " " << c.c2;
        }
    }
    // A rejected vertex is still written.
    double x1 = 9.0;
    double x2 = 9.0;
    EXPECT_EQ(SolveQuadratic(1.0, -2.0, 2.0, &x1, &x2, 1e-8), 0);
    EXPECT_DOUBLE_EQ(x1, 0.5);
}

TEST(Cubic, KnownRootsAndDegenerateCoefficients) {
    struct Case {
        double c[4];
        double tolerance;
        std::vector<double> expected;
        double accuracy;
    };
    const Case cases[] = {
        {{12.0, -22.0, 12.0, -2.0}, 0.0, {1.0, 2.0, 3.0}, 1e-12},  // -2 (x-1)(x-2)(x-3)
        {{0.0, 1.0, 0.0, 1.0}, 0.0, {0.0}, 1e-15},                  // x^3 + x
        {{-1.0, 3.0, -3.0, 1.0}, 0.0, {1.0}, 1e-12},                // triple root
        {{2.0, -3.0, 0.0, 1.0}, 0.0, {-2.0, 1.0}, 1e-7},            // (x-1)^2 (x+2)
        {{-2.0, -3.0, 0.0, 1.0}, 1e-8, {-1.0, 2.0}, 1e-7},          // (x+1)^2 (x-2)
        {{-6.0, 1.0, 1.0, 1e-14}, 0.0, {-3.0, 2.0}, 1e-12},         // negligible cubic term
        {{1.0, 0.0, 0.0, 0.0}, 0.0, {}, 0.0},
        {{-8.0, 0.0, 0.0, 1.0}, 0.0, {2.0}, 1e-14},
    };
    for (const Case& c : cases) {
        double x[3] = {0.0, 0.0, 0.0};
        const int n = SolveCubic(c.c[0], c.c[1], c.c[2], c.c[3], &x[0], &x[1], &x[2], c.tolerance);
        ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.c[0] << " " << c.c[1] << " " << c.c[2] << " " << c.c[3];
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(x[i], c.expected[static_cast<size_t>(i)], c.accuracy) << i;
        }
    }
}

TEST(Cubic, DoubleRootsAreFoundWithoutSpuriousRoots) {
    // (x - a)^2 (x - b): a double root that the closed form reports exactly
    // comes back once; one that rounding splits stays within the square root
    // of the rounding error of the true root (never a root elsewhere).
    const double pairs[][2] = {{0.1, 0.7}, {1.0 / 3.0, -2.0}, {2.5, 0.0}, {-7.0, 3.0}, {0.6, 0.2}, {1.0, -2.0}};
    for (const auto& p : pairs) {
        const double a = p[0];
        const double b = p[1];
        const double c[4] = {-a * a * b, a * a + 2.0 * a * b, -(2.0 * a + b), 1.0};
        double x[3];
        const int n = SolveCubic(c[0], c[1], c[2], c[3], &x[0], &x[1], &x[2], 1e-8);
        ASSERT_GE(n, 2) << a << " " << b;
        bool seenA = false;
        bool seenB = false;
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                EXPECT_LT(x[i - 1], x[i]);
            }
            EXPECT_NEAR(RootFindingCubic(c, x[i]), 0.0, 1e-12) << a << " " << b;
            const bool nearA = std::fabs(x[i] - a) < 1e-7;
            const bool nearB = std::fabs(x[i] - b) < 1e-12;
            EXPECT_TRUE(nearA || nearB) << a << " " << b << " root " << x[i];
            seenA = seenA || nearA;
            seenB = seenB || nearB;
        }
        EXPECT_TRUE(seenA && seenB) << a << " " << b;
    }
}

TEST(Cubic, HermiteFormMatchesThePolynomial) {
    // P(x) = 3 (x - 0.2)(x - 0.45)(x - 0.9) from its values and slopes at 0 and 1.
    Poly p({0.2, 0.45, 0.9}, 3.0);
    double x[3];
    const int n = SolveHermiteCubic(p.Value(0.0), p.Derivative(0.0), p.Value(1.0), p.Derivative(1.0), &x[0], &x[1],
                                    &x[2], 0.0);
    ASSERT_EQ(n, 3);
    EXPECT_NEAR(x[0], 0.2, 1e-12);
    EXPECT_NEAR(x[1], 0.45, 1e-12);
    EXPECT_NEAR(x[2], 0.9, 1e-12);
}

TEST(MonicCubic, ClosedFormCases) {
    struct Case {
        double a, b, c;  // x^3 + c x^2 + b x + a
        std::vector<double> expected;
        double accuracy;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0, {0.0, 0.0, 0.0}, 0.0},
        {-1.0, 0.0, 0.0, {1.0}, 1e-15},
        {-6.0, 11.0, -6.0, {1.0, 2.0, 3.0}, 1e-12},
        {0.0, 1.0, 0.0, {0.0}, 1e-15},
        {2.0, -3.0, 0.0, {-2.0, 1.0, 1.0}, 1e-7},
        {-2.0, -3.0, 0.0, {-1.0, -1.0, 2.0}, 1e-7},
        {8.0, 0.0, 0.0, {-2.0}, 1e-14},
        {-1.0, 3.0, -3.0, {1.0, 1.0, 1.0}, 1e-12},
        {5.0, 2.0, 1.0, {}, 0.0},  // one root, checked by its residual below
        {-5.0, 2.0, 1.0, {}, 0.0},
    };
    for (const Case& c : cases) {
        double r[3] = {0.0, 0.0, 0.0};
        const int n = KrxSolveMonicCubic(c.a, c.b, c.c, &r[0], &r[1], &r[2]);
        if (c.expected.empty()) {
            ASSERT_EQ(n, 1);
            EXPECT_NEAR(((r[0] + c.c) * r[0] + c.b) * r[0] + c.a, 0.0, 1e-12);
            continue;
        }
        ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.a << " " << c.b << " " << c.c;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(r[i], c.expected[static_cast<size_t>(i)], c.accuracy) << c.a << " " << c.b << " " << c.c;
        }
    }
}

TEST(SmoothSteps, ClampedStepsWithMatchingDerivatives) {
    using Step = double (*)(double, double*, double*, double*);
    struct Case {
        const char* name;
        Step step;
        int order;  // derivatives that vanish at both ends
    };
    const Case cases[] = {
        {"3", [](double x, double* d1, double*, double*) { return SmoothStep3D1(x, d1); }, 1},
        {"5", [](double x, double* d1, double* d2, double*) { return SmoothStep5D2(x, d1, d2); }, 2},
        {"7", [](double x, double* d1, double* d2, double* d3) { return SmoothStep7D3(x, d1, d2, d3); }, 3},
    };
    const double h = 1e-6;
    for (const Case& c : cases) {
        double d[3];
        EXPECT_EQ(c.step(-0.5, &d[0], &d[1], &d[2]), 0.0) << c.name;
        EXPECT_EQ(c.step(1.5, &d[0], &d[1], &d[2]), 1.0) << c.name;
        for (int k = 0; k < c.order; ++k) {
            EXPECT_EQ(d[k], 0.0) << c.name;
        }
        EXPECT_DOUBLE_EQ(c.step(0.5, d, d + 1, d + 2), 0.5) << c.name;
        for (double x : {0.0, 1.0}) {
            double e[3];
            EXPECT_NEAR(c.step(x, &e[0], &e[1], &e[2]), x, 1e-15) << c.name;
            for (int k = 0; k < c.order; ++k) {
                EXPECT_NEAR(e[k], 0.0, 1e-12) << c.name << " derivative " << k + 1 << " at " << x;
            }
        }
        double previous = 0.0;
        for (double x = 0.05; x < 1.0; x += 0.1) {
            double lo[3], hi[3], mid[3];
            const double v = c.step(x, &mid[0], &mid[1], &mid[2]);
            EXPECT_GT(v, previous) << c.name;
            previous = v;
            const double vHigh = c.step(x + h, &hi[0], &hi[1], &hi[2]);
            const double vLow = c.step(x - h, &lo[0], &lo[1], &lo[2]);
            EXPECT_NEAR(mid[0], (vHigh - vLow) / (2 * h), 1e-6) << c.name << " at " << x;
            for (int k = 1; k < c.order; ++k) {
                EXPECT_NEAR(mid[k], (hi[k - 1] - lo[k - 1]) / (2 * h), 1e-5) << c.name << " derivative " << k + 1;
            }
        }
    }
    // The plain and lower-order forms agree with the full ones.
    for (double x : {-1.0, 0.2, 0.7, 2.0}) {
        double d1, d2, d3, e1, e2;
        EXPECT_EQ(SmoothStep3(x), SmoothStep3D1(x, &d1));
        EXPECT_EQ(SmoothStep5(x), SmoothStep5D1(x, &e1));
        EXPECT_EQ(SmoothStep5D2(x, &d1, &d2), SmoothStep5(x));
        EXPECT_EQ(d1, e1);
        EXPECT_EQ(SmoothStep7(x), SmoothStep7D1(x, &e1));
        EXPECT_EQ(SmoothStep7D2(x, &e1, &e2), SmoothStep7D3(x, &d1, &d2, &d3));
        EXPECT_EQ(d1, e1);
        EXPECT_EQ(d2, e2);
    }
}

namespace {

// (p + q t) / (1 + r t) and its zero.
struct Fractional {
    double p, q, r;
    double operator()(double t) const { return (p + q * t) / (1.0 + r * t); }
    double Slope(double t) const { return (q - p * r) / ((1.0 + r * t) * (1.0 + r * t)); }
    double Zero() const { return -p / q; }
};

}  // namespace

TEST(ZeroEstimators, ExactForLinearFractionalFunctions) {
    const Fractional cases[] = {{-1.0, 2.0, 0.3}, {0.4, -1.5, -0.2}, {-0.2, 1.0, 0.0}, {-3.0, 5.0, 1.2}};
    for (const Fractional& f : cases) {
        const double t0 = 0.1;
        const double t1 = 0.45;
        const double t2 = 0.9;
        EXPECT_NEAR(RationalZeroFromPoints(t0, f(t0), t1, f(t1), t2, f(t2)), f.Zero(), 1e-12);
        EXPECT_NEAR(RationalZeroFromEnds(t0, f(t0), f.Slope(t0), t2, f(t2), f.Slope(t2)), f.Zero(), 1e-12);
        const double A = 0.35;
        EXPECT_NEAR(SlopeZeroEstimate(A, f(A), f.Slope(A), f(2 * A)), f.Zero(), 1e-12);
    }
}

TEST(ZeroEstimators, RejectionsAndFlatData) {
    // f1 not between f0 and f2, or t1 not between t0 and t2.
    EXPECT_EQ(RationalZeroFromPoints(0.0, -1.0, 0.5, 2.0, 1.0, 1.0), kKrxNoRoot);
    EXPECT_EQ(RationalZeroFromPoints(0.0, -1.0, 1.5, 0.0, 1.0, 1.0), kKrxNoRoot);
    // Collinear points: the zero of the line; flat ones: t1 on the axis, else none.
    EXPECT_NEAR(RationalZeroFromPoints(0.0, -1.0, 0.5, 0.0, 1.0, 1.0), 0.5, 1e-15);
    EXPECT_NEAR(RationalZeroFromPoints(0.0, -1.0, 0.25, -0.5, 1.0, 1.0), 0.5, 1e-15);
    EXPECT_EQ(RationalZeroFromPoints(0.0, 0.0, 0.3, 0.0, 1.0, 0.0), 0.3);
    EXPECT_EQ(RationalZeroFromPoints(0.0, 2.0, 0.3, 2.0, 1.0, 2.0), kKrxNoRoot);
    // Slopes against the direction of the values.
    EXPECT_EQ(RationalZeroFromEnds(0.0, -1.0, 1.0, 1.0, -2.0, 1.0), kKrxNoRoot);
    EXPECT_EQ(RationalZeroFromEnds(0.0, -1.0, 1.0, 1.0, 1.0, -1.0), kKrxNoRoot);
    EXPECT_EQ(RationalZeroFromEnds(0.0, 1.0, -1.0, 1.0, 2.0, -1.0), kKrxNoRoot);
    EXPECT_EQ(SlopeZeroEstimate(0.5, 1.0, 1.0, 0.0), kKrxNoRoot);
    EXPECT_EQ(SlopeZeroEstimate(0.5, -1.0, -1.0, 0.0), kKrxNoRoot);
    // A slope that matches the chord: the zero of the line through A and 2A.
    EXPECT_NEAR(SlopeZeroEstimate(0.5, -1.0, 2.0, 0.0), 1.0, 1e-15);
    EXPECT_EQ(SlopeZeroEstimate(0.5, 0.0, 0.0, 0.0), 0.5);
    EXPECT_EQ(SlopeZeroEstimate(0.5, 1.0, 0.0, 1.0), kKrxNoRoot);
}

TEST(HermiteBound, BoundsTheModelDerivativeFromBelow) {
    struct Case {
        double fl, fr, p, q;
    };
    const Case cases[] = {{0.0, 1.0, 1.0, 1.0},  {0.0, 1.0, 0.1, 0.2},  {0.0, 1.0, 2.5, 2.0}, {1.0, 0.0, -0.5, -3.0},
                          {0.0, 1.0, -1.0, 0.5}, {0.0, 0.0, 1.0, -1.0}, {2.0, 0.5, 0.3, -4.0}};
    for (const Case& c : cases) {
        const double bound = HermiteDerivativeLowerBound(c.fl, c.fr, c.p, c.q);
        ASSERT_TRUE(std::isfinite(bound));
        // Derivative of the model, oriented to rise from fl to fr.
        const double sign = c.fr >= c.fl ? 1.0 : -1.0;
        const double delta = c.fr - c.fl;
        double lowest = 1e300;
        for (int i = 0; i <= 1000; ++i) {
            const double s = i / 1000.0;
            const double d = c.p + 2.0 * (3.0 * delta - 2.0 * c.p - c.q) * s + 3.0 * (c.p + c.q - 2.0 * delta) * s * s;
            lowest = std::min(lowest, sign * d);
        }
        EXPECT_LE(bound, lowest + 1e-12) << c.fl << " " << c.fr << " " << c.p << " " << c.q;
        if (std::fabs(delta) > 1e-12) {
            EXPECT_NEAR(bound, lowest, 1e-5) << c.fl << " " << c.fr << " " << c.p << " " << c.q;
        }
    }
}

TEST(DifferenceQuotients, MatchKnownDerivatives) {
    Poly f({0.1, 0.6, 1.3}, 2.0);  // 2 t^3 - 4 t^2 + ...
    for (double t : {-0.5, 0.3, 1.1}) {
        double d1 = 0.0;
        double d2 = 0.0;
        const double exact2 = 12.0 * t - 2.0 * 2.0 * (0.1 + 0.6 + 1.3);
        EXPECT_EQ(ValueDifferenceD1D2(f, t, &d1, &d2), d2);
        EXPECT_NEAR(d1, f.Derivative(t), 1e-6);
        EXPECT_NEAR(d2, exact2, 1e-2);
        EXPECT_NEAR(SlopeCentralDifference(f, t), exact2, 1e-5);
        EXPECT_NEAR(ValueCentralDifference(f, t), f.Derivative(t), 1e-6);
    }
}
