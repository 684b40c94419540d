// Refitting curve families on other knot vectors and orders by least
// squares, and the checks of control points and control polygons.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Values = std::vector<double>;

KrxKnotVector NurbsRefitKnots(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

KrxNurbsMonoForm NurbsRefitFamily(int order, const std::vector<double>& knots, const std::vector<int>& mults, int forms,
                        bool rational) {
    KrxKnotVector kv = NurbsRefitKnots(order, knots, mults);
    Values values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        for (int f = 0; f < forms; ++f) {
            const double w = rational ? 1.0 + 0.4 * std::sin(1.7 * i + f) : 1.0;
            values.insert(values.end(), {w * (i + 0.1 * f), w * std::cos(1.3 * i + f), w * 0.2 * i * i});
            if (rational) {
                values.push_back(w);
            }
        }
    }
    return KrxNurbsMonoForm(values, kv, rational ? 4 : 3, forms, rational);
}

KrxNurbsMonoForm NurbsRefitCubic(int forms = 2, bool rational = false) {
    return NurbsRefitFamily(4, {0.0, 0.6, 1.5, 2.0}, {4, 1, 2, 4}, forms, rational);
}

// Points and first derivatives of `a` and `b` agree at dense parameters,
// relative to the magnitude of the compared values.
void NurbsRefitExpectSameCurves(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b, double tol) {
    const int size = a.GetDimension() * a.GetNumberOfForms();
    ASSERT_EQ(size, b.GetDimension() * b.GetNumberOfForms());
    Values pa(static_cast<std::size_t>(size));
    Values pb(pa);
    Values da(pa);
    Values db(pa);
    const double t0 = a.GetStartParameter();
    const double t1 = a.GetEndParameter();
    for (int i = 0; i <= 300; ++i) {
        const double t = t0 + (t1 - t0) * i / 300;
        a.EvaluateFormsRaw(t, true, pa.data(), da.data());
        b.EvaluateFormsRaw(t, true, pb.data(), db.data());
        for (int v = 0; v < size; ++v) {
            const auto k = static_cast<std::size_t>(v);
            ASSERT_NEAR(pb[k], pa[k], tol * std::max(1.0, std::fabs(pa[k]))) << "t = " << t;
            ASSERT_NEAR(db[k], da[k], 100.0 * tol * std::max(1.0, std::fabs(da[k]))) << "t = " << t;
        }
    }
}

TEST(NurbsRefit, OnItsOwnKnotsOnlyRoundingChanges) {
    for (bool rational : {false, true}) {
        SCOPED_TRACE(rational ? "rational" : "polynomial");
        const KrxNurbsMonoForm original = NurbsRefitCubic(3, rational);
        KrxNurbsMonoForm f(original);
        f.SetLambda(0.25);
        f.SetExtrapolation(0);
        f.SetExtensionMode(1);
        f.SetFormFlags({1, 0, 1});
        double deviation = -1.0;
        ASSERT_TRUE(f.RefitOnKnotVector(original.GetKnotVectorConst(), deviation, 0));
        if (!rational) {
            // For a rational family the deviation compares the divided point
            // with homogeneous samples: a distance only where weights are 1.
            EXPECT_LT(deviation, 1e-12);
        }
        EXPECT_GE(deviation, 0.0);
        EXPECT_TRUE(f.IsEqual(original, 1e-11));
        NurbsRefitExpectSameCurves(original, f, 1e-12);
        EXPECT_EQ(f.IsRational(), rational);
        // The refit takes the fitted family's switches: the defaults.
        EXPECT_EQ(f.GetLambda(), 1.0);
        EXPECT_TRUE(f.GetExtrapolation());
        EXPECT_EQ(f.GetExtensionMode(), 0);
        EXPECT_EQ(f.GetFormFlags().size(), 3u);
    }
}

TEST(NurbsRefit, OnAFinerKnotVectorWithAnotherDomain) {
    const KrxNurbsMonoForm original = NurbsRefitCubic(2, false);
    // The original's breaks 0.6 (simple) and 1.5 (double) mapped onto
    // [10, 14] are 11.2 and 13.0: a vector holding them, with more knots,
    // holds the curve exactly.
    const KrxKnotVector holding = NurbsRefitKnots(4, {10.0, 10.6, 11.2, 12.0, 13.0, 14.0}, {4, 1, 1, 1, 2, 4});
    // One without the double knot at 13.0 cannot.
    const KrxKnotVector finer = NurbsRefitKnots(4, {10.0, 10.3, 10.6, 11.2, 11.5, 12.0, 14.0}, {4, 1, 1, 1, 2, 1, 4});
    KrxNurbsMonoForm f(original);
    double deviation = -1.0;
    ASSERT_TRUE(f.RefitOnKnotVector(holding, deviation, 0));
    EXPECT_LT(deviation, 1e-11);
    EXPECT_DOUBLE_EQ(f.GetStartParameter(), 10.0);
    EXPECT_DOUBLE_EQ(f.GetEndParameter(), 14.0);
    Values a(6);
    Values b(6);
    for (int i = 0; i <= 100; ++i) {
        const double s = 2.0 * i / 100;
        original.EvaluateFormsRaw(s, true, a.data());
        f.EvaluateFormsRaw(10.0 + 2.0 * s, true, b.data());
        for (int v = 0; v < 6; ++v) {
            EXPECT_NEAR(b[static_cast<std::size_t>(v)], a[static_cast<std::size_t>(v)], 1e-11);
        }
    }
    // A knot vector that cannot hold the curve exactly: the deviation says how far.
    KrxNurbsMonoForm g(original);
    ASSERT_TRUE(g.RefitOnKnotVector(finer, deviation, 0));
    EXPECT_GT(deviation, 1e-6);
    EXPECT_LT(deviation, 0.5);
}

TEST(NurbsRefit, RationalFlagFollowsTheStorageDimension) {
    // Polynomial of storage dimension 4 comes back rational.
    KrxNurbsMonoForm four(Values(20, 1.0), NurbsRefitKnots(4, {0.0, 1.0, 2.0}, {4, 1, 4}), 4, 1, false);
    four.SetControlPoint(0, 2, Values{1.0, 2.0, 3.0, 2.0});
    double deviation = 0.0;
    ASSERT_TRUE(four.RefitOnKnotVector(four.GetKnotVectorConst(), deviation, 0));
    EXPECT_TRUE(four.IsRational());
    // Rational of storage dimension 3 (a planar rational curve) comes back
    // polynomial.
    KrxNurbsMonoForm planar(Values{1.0, 0.0, 1.0, 1.0, 1.0, 1.0, 0.0, 1.0, 1.0}, KrxKnotVector(3, 0.0, 1.0, 0.001), 3,
                            1, true);
    ASSERT_TRUE(planar.RefitOnKnotVector(planar.GetKnotVectorConst(), deviation, 0));
    EXPECT_FALSE(planar.IsRational());
}

TEST(NurbsRefit, RaisingTheOrderKeepsTheShape) {
    for (bool rational : {false, true}) {
        for (int count : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << (rational ? "rational" : "polynomial") << ", +" << count);
            const KrxNurbsMonoForm original = NurbsRefitCubic(2, rational);
            KrxNurbsMonoForm f(original);
            ASSERT_TRUE(f.ElevateOrder(count));
            EXPECT_EQ(f.GetOrder(), 4 + count);
            // Inner knots keep their continuity: multiplicities grow by count.
            EXPECT_EQ(f.GetKnotVectorConst().GetMultiplicity(1), 1 + count);
            EXPECT_EQ(f.GetKnotVectorConst().GetMultiplicity(2), 2 + count);
            NurbsRefitExpectSameCurves(original, f, 1e-12);
        }
    }
}

TEST(NurbsRefit, LoweringAnElevatedFamilyGivesItBack) {
    const KrxNurbsMonoForm original = NurbsRefitCubic(1, false);
    KrxNurbsMonoForm f(original);
    ASSERT_TRUE(f.ElevateOrder(2));
    ASSERT_TRUE(f.ElevateOrder(-2));
    EXPECT_EQ(f.GetOrder(), 4);
    EXPECT_EQ(f.GetNumberOfControlPoints(), original.GetNumberOfControlPoints());
    NurbsRefitExpectSameCurves(original, f, 1e-10);
}

TEST(NurbsRefit, OrderChangesThatCannotBeMade) {
    KrxNurbsMonoForm f = NurbsRefitCubic();
    const KrxNurbsMonoForm before(f);
    EXPECT_FALSE(f.ElevateOrder(0));
    EXPECT_FALSE(f.ElevateOrder(-3));  // order 1
    EXPECT_TRUE(f == before);
}

TEST(NurbsRefit, EndMultiplicityDefaultsFollowTheOrder) {
    struct Case {
        int order;
        int expected;
    };
    for (const Case c : {Case{4, 1}, Case{6, 3}, Case{3, 1}}) {
        std::vector<double> knots = {0.0, 0.5, 1.0, 1.5, 2.0};
        KrxNurbsMonoForm f = NurbsRefitFamily(c.order, knots, {c.order, 1, 1, 1, c.order}, 1, false);
        double deviation = -1.0;
        ASSERT_TRUE(f.RefitWithEndMultiplicity(deviation, 0)) << c.order;
        EXPECT_EQ(f.GetKnotVectorConst().GetMultiplicity(0), c.expected) << c.order;
        EXPECT_GE(deviation, 0.0);
    }
    // An explicit multiplicity equal to the order keeps the family.
    const KrxNurbsMonoForm original = NurbsRefitCubic();
    KrxNurbsMonoForm f(original);
    double deviation = -1.0;
    ASSERT_TRUE(f.RefitWithEndMultiplicity(deviation, 4));
    EXPECT_LT(deviation, 1e-12);
    NurbsRefitExpectSameCurves(original, f, 1e-12);
}

TEST(NurbsRefit, ParameterInDomainIsStrict) {
    const KrxNurbsMonoForm f = NurbsRefitCubic();
    EXPECT_FALSE(f.IsParameterInDomain(-0.1, 0.1));
    EXPECT_TRUE(f.IsParameterInDomain(-0.05, 0.1));
    EXPECT_TRUE(f.IsParameterInDomain(2.05, 0.1));
    EXPECT_FALSE(f.IsParameterInDomain(2.1, 0.1));
}

// ---------------------------------------------------------------- checks

KrxNurbsMonoForm FromPolygon(const std::vector<Values>& points, int forms = 1) {
    const int n = static_cast<int>(points.size());
    const int order = std::min(4, n);
    std::vector<double> knots = {0.0};
    std::vector<int> mults = {order};
    for (int i = 1; i <= n - order; ++i) {
        knots.push_back(i);
        mults.push_back(1);
    }
    knots.push_back(n - order + 1);
    mults.push_back(order);
    Values values;
    for (const Values& p : points) {
        for (int f = 0; f < forms; ++f) {
            values.insert(values.end(), p.begin(), p.end());
        }
    }
    return KrxNurbsMonoForm(values, NurbsRefitKnots(order, knots, mults), static_cast<int>(points[0].size()), forms, false);
}

TEST(NurbsRefit, NaNControlValuesFailEvenWithoutTheShapeCheck) {
    KrxNurbsMonoForm f = NurbsRefitCubic();
    EXPECT_TRUE(f.CheckControlPoints(true, nullptr));
    f.SetControlPoint(1, 3, Values{0.0, std::numeric_limits<double>::quiet_NaN(), 0.0});
    EXPECT_FALSE(f.CheckControlPoints(true, nullptr));
    EXPECT_FALSE(f.CheckControlPoints(false, nullptr));
    // Infinities pass.
    KrxNurbsMonoForm g = NurbsRefitCubic();
    g.SetControlPoint(0, 3, Values{std::numeric_limits<double>::infinity(), 0.0, 0.0});
    EXPECT_TRUE(g.CheckControlPoints(true, nullptr));
}

TEST(NurbsRefit, PolygonReversalsAreCounted) {
    // Two 180-degree turn-backs along x.
    const KrxNurbsMonoForm f = FromPolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}});
    int reversals = 0;
    EXPECT_FALSE(f.CheckControlPolygon(&reversals));
    EXPECT_EQ(reversals, 2);
    EXPECT_FALSE(f.CheckControlPolygon(nullptr));
    const KrxNurbsMonoForm straight = FromPolygon({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}});
    EXPECT_TRUE(straight.CheckControlPolygon(nullptr));

    // Only the first and the last form are looked at.
    KrxNurbsMonoForm three = FromPolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 3);
    three.SetControlPoint(1, 2, Values{-5.0, 0.0, 0.0});
    EXPECT_TRUE(three.CheckControlPolygon(nullptr));
    three.SetControlPoint(2, 2, Values{-5.0, 0.0, 0.0});
    EXPECT_FALSE(three.CheckControlPolygon(nullptr));
}

TEST(NurbsRefit, ShortStraightFamilyWithAReversalFails) {
    // Not bent: the mid point lies between the ends (g + h <= 1.5 l), and
    // with 6 points the end legs point apart.
    const KrxNurbsMonoForm f =
        FromPolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1.8, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    int reversals = 0;
    EXPECT_FALSE(f.CheckControlPoints(false, &reversals));
    EXPECT_EQ(reversals, 2);  // the step back and the step forward again
    EXPECT_FALSE(f.CheckControlPolygonElevated(8));
    // Enough control points: no second check.
    EXPECT_FALSE(f.CheckControlPolygonElevated(6));
}

TEST(NurbsRefit, BentShortFamilyGetsTheElevatedCheck) {
    // A hairpin (far from its chord in the middle) with a small kink back
    // at its top.
    const KrxNurbsMonoForm f =
        FromPolygon({{0, 0, 0}, {0, 4, 0}, {1, 5, 0}, {0.9, 5, 0}, {2, 4, 0}, {2, 0, 0}});
    int reversals = 0;
    const bool direct = f.CheckControlPolygon(&reversals);
    EXPECT_FALSE(direct);
    KrxNurbsMonoForm copy(f);
    ASSERT_TRUE(copy.ElevateOrder(8 - 6));
    ASSERT_GE(copy.GetNumberOfControlPoints(), 8);
    const bool elevated = copy.CheckControlPolygon(nullptr);
    EXPECT_EQ(f.CheckControlPolygonElevated(8), elevated);
    EXPECT_EQ(f.CheckControlPoints(false, nullptr), elevated);
}

}  // namespace
