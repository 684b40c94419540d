// Curvature with its derivatives and the binormals of curve families, and
// the curvature formulas on derivative vectors of any dimension.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "framework/HevKrException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Values = std::vector<double>;

KrxKnotVector NurbsCurvatureKnots(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Quarter circle of radius r in the xy plane, exact (rational), on [0, length].
KrxNurbsMonoForm QuarterCircle(double r, double length) {
    const double w = std::sqrt(0.5);
    const Values values = {r, 0.0, 0.0, 1.0, r * w, r * w, 0.0, w, 0.0, r, 0.0, 1.0};
    KrxNurbsMonoForm f(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
    f.SetDomain(0.0, length);
    return f;
}

// A twisted cubic family of two 3-D forms with an inner knot.
KrxNurbsMonoForm TwistedCubic() {
    KrxKnotVector kv = NurbsCurvatureKnots(4, {0.0, 0.4, 1.0}, {4, 1, 4});
    Values values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        for (int f = 0; f < 2; ++f) {
            values.insert(values.end(), {1.0 * i + f, (i - 2.0) * (i - 2.0) * (1 + f), 0.3 * i * i * i});
        }
    }
    return KrxNurbsMonoForm(values, kv, 3, 2, false);
}

Values Cross(const Values& a, const Values& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double NurbsCurvatureNorm(const Values& a) {
    double s = 0.0;
    for (double v : a) {
        s += v * v;
    }
    return std::sqrt(s);
}

TEST(NurbsCurvature, CircleHasCurvatureOneOverRadiusAtAnySpeed) {
    for (double radius : {0.5, 1.0, 7.0}) {
        for (double length : {1.0, 0.1, 25.0}) {
            const KrxNurbsMonoForm f = QuarterCircle(radius, length);
            for (double s : {0.0, 0.3, 0.5, 1.0}) {
                const double t = s * length;
                double dKdt = 1.0;
                double dKds = 1.0;
                EXPECT_NEAR(f.CurvatureAt(t, 0, &dKdt, &dKds), 1.0 / radius, 1e-10 / radius);
                EXPECT_NEAR(dKds, 0.0, 1e-8);
                EXPECT_NEAR(dKdt * length, 0.0, 1e-8);
                EXPECT_NEAR(f.CurvatureAt(t, 0), 1.0 / radius, 1e-10 / radius);
            }
        }
    }
}

TEST(NurbsCurvature, CurvatureMatchesTheCrossProductAndItsDerivativeTheDifference) {
    const KrxNurbsMonoForm f = TwistedCubic();
    const double h = 1e-6;
    for (double t : {0.1, 0.25, 0.7, 0.95}) {
        Values K, dKdt, dKds;
        f.CurvaturesAt(t, K, dKdt, dKds);
        ASSERT_EQ(K.size(), 2u);
        for (int form = 0; form < 2; ++form) {
            Values p, d1, d2;
            f.EvaluateForm(t, form, p, d1, d2);
            const double expected = NurbsCurvatureNorm(Cross(d1, d2)) / std::pow(NurbsCurvatureNorm(d1), 3);
            EXPECT_NEAR(K[form], expected, 1e-12 * (1 + expected));
            const double fd = (f.CurvatureAt(t + h, form) - f.CurvatureAt(t - h, form)) / (2 * h);
            EXPECT_NEAR(dKdt[form], fd, 1e-5 * (1 + std::fabs(fd)));
            EXPECT_NEAR(dKds[form], dKdt[form] / NurbsCurvatureNorm(d1), 1e-12 * (1 + std::fabs(dKds[form])));
        }
    }
}

TEST(NurbsCurvature, StraightAndCuspGiveZero) {
    // A straight cubic (unevenly spaced points on a line): curvature and its
    // derivatives are 0. At t = 0.5 the derivatives are exact binary numbers,
    // so no rounding leaves a trace.
    Values line;
    for (int i = 0; i < 4; ++i) {
        line.insert(line.end(), {1.0 * i * i, 2.0 * i * i, -1.0 * i * i});
    }
    KrxNurbsMonoForm straight(line, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
    double dKdt = 5.0;
    double dKds = 5.0;
    EXPECT_EQ(straight.CurvatureAt(0.5, 0, &dKdt, &dKds), 0.0);
    EXPECT_EQ(dKdt, 0.0);
    EXPECT_EQ(dKds, 0.0);
    EXPECT_NEAR(straight.CurvatureAt(0.37, 0), 0.0, 1e-7);

    // Coincident first control points: zero speed at the start.
    const Values cusp = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 2.0, 0.0, 0.0};
    KrxNurbsMonoForm c(cusp, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
    dKdt = dKds = 5.0;
    EXPECT_EQ(c.CurvatureAt(0.0, 0, &dKdt, &dKds), 0.0);
    EXPECT_EQ(dKdt, 0.0);
    EXPECT_EQ(dKds, 0.0);
}

TEST(NurbsCurvature, CurvatureDerivativesAreWrittenOnlyAsAsked) {
    const KrxNurbsMonoForm f = TwistedCubic();
    double K[2] = {0.0, 0.0};
    double dKds[2] = {-9.0, -9.0};
    f.CurvaturesAtRaw(0.3, K, nullptr, dKds);
    EXPECT_GT(K[0], 0.0);
    EXPECT_EQ(dKds[0], -9.0);
    EXPECT_EQ(dKds[1], -9.0);
    double dKdt[2] = {0.0, 0.0};
    f.CurvaturesAtRaw(0.3, K, dKdt, nullptr);
    EXPECT_NE(dKdt[0], 0.0);
    double only = -9.0;
    f.CurvatureAt(0.3, 1, nullptr, &only);
    EXPECT_EQ(only, -9.0);
    Values k1;
    f.CurvaturesAt(0.3, k1);
    EXPECT_EQ(k1.size(), 2u);
    EXPECT_EQ(k1[0], K[0]);
}

TEST(NurbsCurvature, BinormalsOfThreeDimensionalForms) {
    const KrxNurbsMonoForm f = TwistedCubic();
    Values all;
    f.GetBinormals(0.6, all);
    ASSERT_EQ(all.size(), 6u);
    for (int form = 0; form < 2; ++form) {
        Values p, d1, d2;
        f.EvaluateForm(0.6, form, p, d1, d2);
        const Values b(all.begin() + 3 * form, all.begin() + 3 * form + 3);
        EXPECT_NEAR(NurbsCurvatureNorm(b), 1.0, 1e-14);
        EXPECT_NEAR(b[0] * d1[0] + b[1] * d1[1] + b[2] * d1[2], 0.0, 1e-12);
        EXPECT_NEAR(b[0] * d2[0] + b[1] * d2[1] + b[2] * d2[2], 0.0, 1e-12);
        Krx3DVector v;
        f.GetFormBinormal(0.6, form, v);
        EXPECT_NEAR(v[0], b[0], 1e-15);
        Values one;
        f.GetFormBinormal(0.6, form, one);
        EXPECT_EQ(one, b);
    }
}

TEST(NurbsCurvature, BinormalOfOtherDimensionsIsZero) {
    // 2-D: two zeros; 4-D polynomial: four zeros; the 3-D overload (0, 0, 0).
    const Values flat = {0.0, 0.0, 1.0, 2.0, 3.0, 0.0};
    KrxNurbsMonoForm f2(flat, KrxKnotVector(3, 0.0, 1.0, 0.001), 2, 1, false);
    Values b;
    f2.GetFormBinormal(0.5, 0, b);
    EXPECT_EQ(b, Values(2, 0.0));
    Krx3DVector v(1.0, 1.0, 1.0);
    f2.GetFormBinormal(0.5, 0, v);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[2], 0.0);
    const Values wide = {0, 0, 0, 1, 1, 2, 0, 1, 2, 0, 3, 1};
    KrxNurbsMonoForm f4(wide, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, false);
    f4.GetFormBinormal(0.5, 0, b);
    EXPECT_EQ(b, Values(4, 0.0));
}

TEST(NurbsCurvature, CurvatureBinormalHasTheLengthOfTheCurvature) {
    const KrxNurbsMonoForm f = QuarterCircle(2.0, 1.0);
    double b[3];
    EXPECT_TRUE(f.GetFormCurvatureBinormalRaw(0.4, b, 0));
    EXPECT_NEAR(b[0], 0.0, 1e-14);
    EXPECT_NEAR(b[1], 0.0, 1e-14);
    EXPECT_NEAR(b[2], 0.5, 1e-12);
}

TEST(NurbsCurvature, CurvatureBinormalOfATinyFormThrowsOrRefuses) {
    // |D1| = 1e-6: the division by |D1|^3 = 1e-18 is refused with an
    // exception; |D1| = 1e-13 returns false.
    const Values tiny = {0.0, 0.0, 0.0, 1e-6, 0.0, 0.0};
    KrxNurbsMonoForm a(tiny, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
    double b[3];
    EXPECT_THROW(a.GetFormCurvatureBinormalRaw(0.5, b, 0), HevKrException);
    const Values tinier = {0.0, 0.0, 0.0, 1e-13, 0.0, 0.0};
    KrxNurbsMonoForm c(tinier, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
    EXPECT_FALSE(c.GetFormCurvatureBinormalRaw(0.5, b, 0));
}

TEST(NurbsCurvature, RationalCurvatureUsesTheDividedDerivatives) {
    // The homogeneous coordinates of the circle read as a polynomial family
    // would not be a circle; the rational family is.
    const KrxNurbsMonoForm f = QuarterCircle(3.0, 1.0);
    for (double t : {0.0, 0.25, 0.6, 1.0}) {
        EXPECT_NEAR(f.CurvatureAt(t, 0), 1.0 / 3.0, 1e-12);
    }
}

TEST(NurbsCurvature, FormulasOnVectorsInTwoAndFourDimensions) {
    // A circle of radius r at speed v: D1 = r v (-sin, cos), D2 = -r v^2 (cos, sin),
    // D3 = r v^3 (sin, -cos); the same embedded in 4-D by a rotation.
    const double r = 1.7;
    const double v = 2.3;
    const double a = 0.4;
    const Values d1 = {-r * v * std::sin(a), r * v * std::cos(a)};
    const Values d2 = {-r * v * v * std::cos(a), -r * v * v * std::sin(a)};
    const Values d3 = {r * v * v * v * std::sin(a), -r * v * v * v * std::cos(a)};
    EXPECT_NEAR(CurvatureFromDerivativesND(d1, d2), 1.0 / r, 1e-12);
    double dKdt = 1.0;
    double dKds = 1.0;
    EXPECT_NEAR(CurvatureAndDerivativeFromDerivativesND(d1, d2, d3, dKdt, dKds), 1.0 / r, 1e-12);
    EXPECT_NEAR(dKdt, 0.0, 1e-12);
    EXPECT_NEAR(dKds, 0.0, 1e-12);
    // Into 4-D: x' = (x c, y, x s, 0.5 y) normalised so the plane keeps its metric.
    auto embed = [](const Values& p) {
        const double c = std::cos(0.3), s = std::sin(0.3);
        return Values{p[0] * c, p[1] * 0.6, p[0] * s, p[1] * 0.8};
    };
    EXPECT_NEAR(CurvatureFromDerivativesND(embed(d1), embed(d2)), 1.0 / r, 1e-12);
    // Zero speed gives 0.
    EXPECT_EQ(CurvatureFromDerivativesND(Values{0.0, 0.0}, Values{1.0, 0.0}), 0.0);
    // The 3-D formula on arrays agrees.
    const double a3[3] = {d1[0], d1[1], 0.0};
    const double b3[3] = {d2[0], d2[1], 0.0};
    EXPECT_NEAR(CurvatureFromDerivatives(a3, b3), 1.0 / r, 1e-12);
}

TEST(NurbsCurvature, EndCurvatureFromControlPoints) {
    // Bezier on [0, 1]: unit parameter spacing at both ends.
    const Values values = {0.0, 0.0, 0.0, 1.0, 0.5, 0.0, 2.5, 0.7, 0.3, 3.0, 2.0, 1.0, 4.0, 2.5, 0.0};
    KrxNurbsMonoForm f(values, KrxKnotVector(5, 0.0, 1.0, 0.001), 3, 1, false);
    auto point = [&](int i) { return Krx3DPoint(values[3 * i], values[3 * i + 1], values[3 * i + 2]); };
    EXPECT_NEAR(CurvatureFromControlPoints(point(0), point(1), point(2), 5, true), f.CurvatureAt(0.0, 0), 1e-12);
    EXPECT_NEAR(CurvatureFromControlPoints(point(4), point(3), point(2), 5, false), f.CurvatureAt(1.0, 0),
                1e-12);
    EXPECT_EQ(CurvatureFromControlPoints(point(0), point(0), point(2), 5, true), 0.0);
}

TEST(NurbsCurvature, CrossProductHelper) {
    const double a[3] = {1.0, 2.0, 3.0};
    const double b[3] = {-2.0, 0.5, 4.0};
    double out[3];
    Vec3CrossProduct(a, b, out);
    EXPECT_DOUBLE_EQ(out[0], 2.0 * 4.0 - 3.0 * 0.5);
    EXPECT_DOUBLE_EQ(out[1], 3.0 * -2.0 - 1.0 * 4.0);
    EXPECT_DOUBLE_EQ(out[2], 1.0 * 0.5 - 2.0 * -2.0);
}

}  // namespace
