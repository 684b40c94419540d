#include "kernel/fillets/KrxRootFinding.h"

#include "kernel/blends/KrxFunction11.h"

#include <gtest/gtest.h>

#include <cmath>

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
