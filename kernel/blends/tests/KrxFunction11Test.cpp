/*
 * Pins down what the function base class does for the methods a subclass leaves out, using small
 * subclasses that each override a different part. Derivative falls back on EvaluateD1, and
 * SecondDerivative on differences of Derivative, while the other defaults seen here answer 0 or
 * false or leave their outputs alone.
 */
#include "kernel/blends/KrxFunction11.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ValueOnly : public KrxFunction11 {
public:
    double Value(double t) override { return 2.0 * t + 1.0; }
};

class Cube : public KrxFunction11 {
public:
    double Value(double t) override { return t * t * t; }
    double Derivative(double t) override { return 3.0 * t * t; }
};

class CubeByEvaluateD1 : public KrxFunction11 {
public:
    void EvaluateD1(double t, double* value, double* d1) override {
        *value = t * t * t;
        *d1 = 3.0 * t * t;
    }
};

class Tracked : public KrxFunction11 {
public:
    explicit Tracked(bool* destroyed) : m_destroyed(destroyed) {}
    ~Tracked() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

}  // namespace

TEST(Function11, ValueOnlyKeepsTheFlaggedDefault) {
    ValueOnly f;
    EXPECT_EQ(f.Value(2.0), 5.0);
    // The flagged form does not forward to the overridden Value, which would give 5; it answers 0
    // for both flags.
    EXPECT_EQ(f.ValueFlagged(2.0, true), 0.0);
    EXPECT_EQ(f.ValueFlagged(2.0, false), 0.0);
    EXPECT_FALSE(f.IsDone());
}

TEST(Function11, BaseDefaultsDoNothing) {
    KrxFunction11 f;
    // Distinct nonzero starts show that the base leaves each output unwritten rather than setting
    // it to zero.
    double v = 7.0, d1 = 8.0, d2 = 9.0;
    f.EvaluateD2(1.0, &v, &d1, &d2);
    f.EvaluateD1(1.0, &v, &d1);
    EXPECT_EQ(v, 7.0);
    EXPECT_EQ(d1, 8.0);
    EXPECT_EQ(d2, 9.0);
    EXPECT_EQ(f.Value(3.0), 0.0);
    EXPECT_FALSE(f.IsDone());
}

TEST(Function11, SecondDerivativeIsCentralDifferenceOfDerivative) {
    Cube f;
    for (double t : {-1.0, 0.25, 1.0, 3.0}) {
        // A central difference of 3t² equals 6t for any step, so the tolerance only has to cover
        // rounding.
        EXPECT_NEAR(f.SecondDerivative(t), 6.0 * t, 1e-6) << t;
    }
}

TEST(Function11, DerivativeGoesThroughEvaluateD1) {
    CubeByEvaluateD1 f;
    EXPECT_EQ(f.Derivative(2.0), 12.0);
    EXPECT_NEAR(f.SecondDerivative(2.0), 12.0, 1e-6);
    // Value is not overridden: the base answers 0.
    EXPECT_EQ(f.Value(2.0), 0.0);
}

TEST(Function11, DestroyingThroughBaseRunsSubclassDestructor) {
    bool destroyed = false;
    // The object is deleted through a base pointer, so the flag is set only if the base destructor
    // is virtual.
    std::unique_ptr<KrxFunction11> f(new Tracked(&destroyed));
    f.reset();
    EXPECT_TRUE(destroyed);
}
