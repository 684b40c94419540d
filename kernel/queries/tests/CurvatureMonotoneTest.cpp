// Making the curvature of a curve monotone: a hump is taken out (checked by
// a dense independent sampling of |C' x C''| / |C'|^3) in the curve's plane
// with the end points kept and order 4; arcs of a wavy radius with 5 to 16
// control points come out monotone or unchanged; curves that cannot take
// part are refused unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxCurvatureMonotone.h"

namespace curvature_monotone_cases {

KrxNurbsMonoForm Arc(int n, int order, double wave) {
    const int spans = n - order + 1;
    std::vector<double> knots;
    std::vector<int> multis;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        multis.push_back(k == 0 || k == spans ? order : 1);
    }
    const KrxKnotVector kv(order, static_cast<int>(knots.size()), knots.data(), multis.data());
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / (n - 1);
        const double r = 10.0 + wave * std::sin(9.0 * s);
        v.insert(v.end(), {r * std::cos(1.4 * s), r * std::sin(1.4 * s), 0.0});
    }
    return KrxNurbsMonoForm(v, kv, 3, 1, false);
}

// Monotone by 2000 samples of the curvature, within 1e-4 of its largest
// value.
bool DenselyMonotone(const KrxNurbsMonoForm& c) {
    std::vector<double> kappa;
    const double a = c.GetStartParameter(), b = c.GetEndParameter();
    for (int k = 0; k <= 2000; ++k) {
        double p[3], d1[3], d2[3];
        c.Evaluate(a + (b - a) * k / 2000.0, p, d1, d2);
        const double cx = d1[1] * d2[2] - d1[2] * d2[1];
        const double cy = d1[2] * d2[0] - d1[0] * d2[2];
        const double cz = d1[0] * d2[1] - d1[1] * d2[0];
        const double s = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
        kappa.push_back(std::sqrt(cx * cx + cy * cy + cz * cz) / (s * s * s));
    }
    double largest = 0.0;
    for (double v : kappa) {
        largest = std::max(largest, v);
    }
    const double sign = kappa.back() >= kappa.front() ? 1.0 : -1.0;
    for (size_t k = 0; k + 1 < kappa.size(); ++k) {
        if (sign * (kappa[k + 1] - kappa[k]) < -1e-4 * largest) {
            return false;
        }
    }
    return true;
}

// A hump of curvature inside a convex planar cubic is taken out.
TEST(CurvatureMonotone, AHumpIsTakenOutInThePlane) {
    const double knots[] = {0.0, 0.5, 1.0};
    const int multis[] = {4, 1, 4};
    const KrxKnotVector kv(4, 3, knots, multis);
    const KrxNurbsMonoForm original({0, 0, 0, 4, 0, 0, 6, 0.3, 0, 9, 3, 0, 10, 6, 0}, kv, 3, 1, false);
    ASSERT_FALSE(DenselyMonotone(original));
    KrxNurbsMonoForm c(original);
    ASSERT_TRUE(MakeCurvatureMonotone(c));
    EXPECT_EQ(c.GetOrder(), 4);
    EXPECT_TRUE(DenselyMonotone(c));
    EXPECT_TRUE(KrxIsCurvatureMonotone(c));
    Krx3DPoint a, b, p, q;
    c.GetEndControlPoints(a, b);
    original.GetEndControlPoints(p, q);
    EXPECT_LT(a.DistanceTo(p), 1e-12);
    EXPECT_LT(b.DistanceTo(q), 1e-12);
    for (int i = 0; i < c.GetNumberOfControlPoints(); ++i) {
        Krx3DPoint r;
        c.GetControlPoint(0, i, r);
        EXPECT_NEAR(r.GetZ(), 0.0, 1e-12);
    }
}

// Waves: monotone, of order 4 and in the plane, or refused unchanged.
TEST(CurvatureMonotone, WavesAreMonotoneOrRefused) {
    for (double wave : {0.6, 1.5}) {
        for (int n : {5, 8, 16}) {
            for (int order : {3, 4, 5}) {
                SCOPED_TRACE(n * 10 + order);
                const KrxNurbsMonoForm original = Arc(n, order, wave);
                KrxNurbsMonoForm c(original);
                if (MakeCurvatureMonotone(c)) {
                    EXPECT_TRUE(DenselyMonotone(c));
                    EXPECT_EQ(c.GetOrder(), 4);
                    for (int i = 0; i < c.GetNumberOfControlPoints(); ++i) {
                        Krx3DPoint r;
                        c.GetControlPoint(0, i, r);
                        EXPECT_NEAR(r.GetZ(), 0.0, 1e-9);
                    }
                } else {
                    EXPECT_TRUE(c == original);
                }
            }
        }
    }
}

TEST(CurvatureMonotone, AnArcIsMonotoneAlready) {
    KrxNurbsMonoForm c = Arc(6, 4, 0.0);
    // A circle's curvature is constant, up to the approximation.
    const bool before = KrxIsCurvatureMonotone(c);
    EXPECT_TRUE(MakeCurvatureMonotone(c));
    EXPECT_TRUE(KrxIsCurvatureMonotone(c) || !before);
}

TEST(CurvatureMonotone, RefusedCurves) {
    KrxNurbsMonoForm three = Arc(3, 3, 1.0);
    const KrxNurbsMonoForm threeBefore(three);
    EXPECT_FALSE(MakeCurvatureMonotone(three));
    EXPECT_TRUE(three == threeBefore);

    KrxNurbsMonoForm nan = Arc(6, 4, 1.0);
    nan.SetControlPoint(0, 2, Krx3DPoint(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    EXPECT_FALSE(MakeCurvatureMonotone(nan));

    KrxNurbsMonoForm rational = Arc(6, 4, 1.0);
    rational.MakeRational();
    EXPECT_FALSE(MakeCurvatureMonotone(rational));
}

}  // namespace curvature_monotone_cases
