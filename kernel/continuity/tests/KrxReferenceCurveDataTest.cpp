// Target data on a reference curve against closed forms: a circle (curvature
// 1/R, no torsion), a helix of radius a and pitch 2 pi b (curvature
// a / (a^2 + b^2), torsion b / (a^2 + b^2)), a straight reference, the end
// snapping and the direction rule, and the data in a support's parameter
// plane.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ContinuityTestSupport.h"
#include "kernel/continuity/KrxReferenceCurveData.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

constexpr double RefDatakPi = 3.14159265358979323846;

// The quarter circle of radius R about the origin in the XY plane, from
// (R, 0, 0) to (0, R, 0), exact as a rational quadratic.
HevKrRefPtr<KrxNurbsMonoForm> RefDataQuarterCircle(double R) {
    const double w = std::sqrt(0.5);
    const std::vector<double> values = {R, 0.0, 0.0, 1.0, R * w, R * w, 0.0, w, 0.0, R, 0.0, 1.0};
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true));
}

// The helix (a cos t, a sin t, b t) over one turn, fitted closely by a
// quintic spline.
HevKrRefPtr<KrxNurbsMonoForm> RefDataHelix(double a, double b) {
    const int spans = 48;
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(2.0 * RefDatakPi * k / spans);
        mults.push_back(k == 0 || k == spans ? 6 : 1);
    }
    const KrxKnotVector kv(6, static_cast<int>(knots.size()), knots.data(), mults.data());
    std::vector<double> parameters, coordinates;
    const int samples = 600;
    for (int k = 0; k <= samples; ++k) {
        const double t = 2.0 * RefDatakPi * k / samples;
        parameters.push_back(t);
        coordinates.insert(coordinates.end(), {a * std::cos(t), a * std::sin(t), b * t});
    }
    KrxMonoFormFitting fit(kv, 3, 1, samples + 1, parameters, coordinates, 1);
    EXPECT_TRUE(fit.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> out;
    fit.GetResult(out);
    return out;
}

struct RefDataData {
    Krx3DPoint P;
    Krx3DVector T, N;
    double kappa = 0.0, kappaPrime = 0.0, torsion = 0.0, parameter = 0.0;
    bool interior = false;
};

RefDataData RefDataAt(const Krx3DPoint& point, KrxNurbsMonoForm* reference) {
    RefDataData d;
    ReferenceCurveDataAtPoint(point, reference, d.P, d.T, d.N, d.kappa, d.kappaPrime, d.torsion, d.parameter,
                              d.interior);
    return d;
}

TEST(ReferenceCurveData, CircleHasCurvatureOneOverRadiusAndNoTorsion) {
    const double R = 7.0;
    HevKrRefPtr<KrxNurbsMonoForm> circle = RefDataQuarterCircle(R);
    for (double angle : {10.0, 30.0, 61.0}) {
        const double phi = angle * RefDatakPi / 180.0;
        for (double radius : {4.0, 9.5}) {
            const RefDataData d = RefDataAt(Krx3DPoint(radius * std::cos(phi), radius * std::sin(phi), 0.3), circle.Get());
            // The foot lies on the circle at the point's angle.
            EXPECT_NEAR(d.P[0], R * std::cos(phi), 1e-9);
            EXPECT_NEAR(d.P[1], R * std::sin(phi), 1e-9);
            EXPECT_NEAR(d.kappa, 1.0 / R, 1e-12);
            EXPECT_NEAR(d.kappaPrime, 0.0, 1e-10);
            EXPECT_NEAR(d.torsion, 0.0, 1e-12);
            // The principal normal points at the centre; the tangent along
            // the circle.
            EXPECT_NEAR(d.N[0], -std::cos(phi), 1e-9);
            EXPECT_NEAR(d.N[1], -std::sin(phi), 1e-9);
            EXPECT_NEAR(d.T.GetNormalized().Dot(Krx3DVector(-std::sin(phi), std::cos(phi), 0.0)), 1.0, 1e-12);
            EXPECT_TRUE(d.interior);
        }
    }
}

TEST(ReferenceCurveData, HelixCurvatureAndTorsion) {
    for (const auto& ab : {std::pair<double, double>{2.0, 0.5}, {1.0, 1.5}}) {
        const double a = ab.first, b = ab.second;
        HevKrRefPtr<KrxNurbsMonoForm> helix = RefDataHelix(a, b);
        ASSERT_TRUE(helix);
        for (double t : {1.0, 2.5, 4.0}) {
            // Off the helix along the radial direction, which is normal to it.
            const RefDataData d = RefDataAt(Krx3DPoint((a + 0.3) * std::cos(t), (a + 0.3) * std::sin(t), b * t), helix.Get());
            EXPECT_NEAR(d.P.DistanceTo(Krx3DPoint(a * std::cos(t), a * std::sin(t), b * t)), 0.0, 1e-7);
            EXPECT_NEAR(d.kappa, a / (a * a + b * b), 1e-6) << a << " " << b << " " << t;
            EXPECT_NEAR(d.torsion, b / (a * a + b * b), 1e-5) << a << " " << b << " " << t;
            EXPECT_NEAR(d.kappaPrime, 0.0, 1e-5);
        }
    }
}

TEST(ReferenceCurveData, StraightReferenceDoesNotBend) {
    KrxNurbsMonoForm line =
        ContinuityTestSupport::Bezier({{0, 0, 0}, {0.5, 0.25, 0.1}, {2.5, 1.25, 0.5}, {4, 2, 0.8}});
    const RefDataData d = RefDataAt(Krx3DPoint(2.0, 0.0, 3.0), &line);
    EXPECT_NEAR(d.kappa, 0.0, 1e-12);
    EXPECT_NEAR(d.kappaPrime, 0.0, 1e-12);
    EXPECT_TRUE(d.interior);
}

TEST(ReferenceCurveData, FootAtAnEndIsNotInteriorAndIsNotTurned) {
    HevKrRefPtr<KrxNurbsMonoForm> circle = RefDataQuarterCircle(5.0);
    // Beyond the arc's end at 90 degrees.
    const double phi = 100.0 * RefDatakPi / 180.0;
    const Krx3DPoint point(6.0 * std::cos(phi), 6.0 * std::sin(phi), 0.0);
    const RefDataData d = RefDataAt(point, circle.Get());
    EXPECT_FALSE(d.interior);
    EXPECT_NEAR(d.parameter, circle->GetEndParameter(), 1e-12);
    EXPECT_LT(d.P.DistanceTo(Krx3DPoint(0.0, 5.0, 0.0)), 1e-12);
    // The compare direction along the tangent does not turn it at an end.
    Krx3DPoint P;
    Krx3DVector T, N;
    double kappa = 0.0, kappaPrime = 0.0, torsion = 0.0, parameter = 0.0;
    ASSERT_TRUE(EvaluateReferenceCurve(true, point, d.T, circle.Get(), nullptr, P, T, N, kappa, kappaPrime, torsion,
                                       parameter));
    EXPECT_GT(T.Dot(d.T), 0.0);
}

TEST(ReferenceCurveData, InteriorFootWithTheTangentAlongTheCompareDirectionIsTurned) {
    // A plane cubic whose curvature changes along it.
    KrxNurbsMonoForm curve = ContinuityTestSupport::Bezier({{0, 0, 0}, {1, 1, 0}, {3, 1.2, 0}, {4, 3, 0}});
    const Krx3DPoint point(2.0, 1.6, 0.0);
    const RefDataData d = RefDataAt(point, &curve);
    ASSERT_TRUE(d.interior);
    ASSERT_GT(std::fabs(d.kappaPrime), 1e-3);
    for (double sign : {1.0, -1.0}) {
        Krx3DPoint P;
        Krx3DVector T, N;
        double kappa = 0.0, kappaPrime = 0.0, torsion = 0.0, parameter = 0.0;
        ASSERT_TRUE(EvaluateReferenceCurve(true, point, d.T * sign, &curve, nullptr, P, T, N, kappa, kappaPrime,
                                           torsion, parameter));
        EXPECT_LT((T - d.T * -sign).Length(), 1e-12) << sign;
        EXPECT_NEAR(kappaPrime, -sign * d.kappaPrime, 1e-12);
        EXPECT_NEAR(kappa, d.kappa, 1e-15);
        EXPECT_LT(P.DistanceTo(d.P), 1e-15);
    }
}

// The flat support z = 0 over [0, 10] x [0, 20] (u = x, v = y / 2).
KrxNurbsDiPar RefDataFlatSupport() {
    const std::vector<double> net = {0, 0, 0, 0, 20, 0, 10, 0, 0, 10, 20, 0};
    return KrxNurbsDiPar(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
}

TEST(ReferenceCurveData, DataInTheSupportsParameterPlane) {
    KrxNurbsDiPar support = RefDataFlatSupport();
    // A circle of radius 4 about (5, 10) on the support.
    const double R = 4.0;
    HevKrRefPtr<KrxNurbsMonoForm> circle = RefDataQuarterCircle(R);
    circle->Transform(Krx3x3Matrix(), Krx3DVector(5.0, 10.0, 0.0));
    const double phi = 0.6;
    const Krx3DPoint point(5.0 + 3.0 * std::cos(phi), 10.0 + 3.0 * std::sin(phi), 0.0);
    Krx2DPoint uv;
    Krx2DDirection tangent, side;
    Krx3DVector normal;
    double kappaG = -1.0, kappaGPrime = -1.0, kappa = 0.0, kappaPrime = 0.0, torsion = 0.0;
    ASSERT_TRUE(ReferenceCurveDataOnSurface(point, circle.Get(), &support, uv, tangent, side, normal, kappaG,
                                            kappaGPrime, kappa, kappaPrime, torsion));
    // (u, v) of the reference point nearest the query point: on the circle
    // at the query point's angle.
    const double footX = 5.0 + R * std::cos(phi), footY = 10.0 + R * std::sin(phi);
    EXPECT_NEAR(uv.GetX(), footX / 10.0, 1e-9);
    EXPECT_NEAR(uv.GetY(), footY / 20.0, 1e-9);
    // The circle's tangent (-sin, cos) in the parameter plane: (-sin / 10,
    // cos / 20) normalised.
    const Krx2DDirection expected(-std::sin(phi) / 10.0, std::cos(phi) / 20.0);
    EXPECT_NEAR(tangent.GetX(), expected.GetX(), 1e-9);
    EXPECT_NEAR(tangent.GetY(), expected.GetY(), 1e-9);
    // The side direction is a quarter turn of it, towards the centre.
    EXPECT_NEAR(side.Dot(tangent), 0.0, 1e-12);
    EXPECT_GT(side.GetX() * -std::cos(phi) + side.GetY() * -std::sin(phi), 0.0);
    // On a plane the whole curvature is geodesic.
    EXPECT_NEAR(kappa, 1.0 / R, 1e-12);
    EXPECT_NEAR(kappaG, 1.0 / R, 1e-12);
    EXPECT_NEAR(kappaGPrime, 0.0, 1e-10);

    // A straight reference: normal and whole curvature agree (both 0), so the
    // geodesic rate is 0 and the geodesic curvature keeps the caller's value.
    KrxNurbsMonoForm line = ContinuityTestSupport::Bezier({{1, 1, 0}, {3, 4, 0}, {5, 7, 0}});
    kappaG = -1.0;
    kappaGPrime = -1.0;
    ASSERT_TRUE(ReferenceCurveDataOnSurface(Krx3DPoint(3, 4, 0), &line, &support, uv, tangent, side, normal, kappaG,
                                            kappaGPrime, kappa, kappaPrime, torsion));
    EXPECT_EQ(kappaGPrime, 0.0);
    EXPECT_EQ(kappaG, -1.0);

    // Through the matching entry: a curve on the support asks for the data
    // in its parameter plane, as (u, v, 0).
    const std::vector<double> planar = {0.1, 0.1, 0.3, 0.4};
    HevKrRefPtr<KrxNurbsPCurve> matched = HevKrRefPtr<KrxNurbsPCurve>::Adopt(
        new KrxNurbsPCurve(KrxNurbsMonoForm(planar, KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, false), support));
    Krx3DPoint P;
    Krx3DVector T, N;
    double parameter = 42.0;
    ASSERT_TRUE(EvaluateReferenceCurve(false, point, Krx3DVector(), circle.Get(), matched.Get(), P, T, N, kappa,
                                       kappaPrime, torsion, parameter));
    EXPECT_NEAR(P[0], footX / 10.0, 1e-9);
    EXPECT_NEAR(P[1], footY / 20.0, 1e-9);
    EXPECT_EQ(P[2], 0.0);
    EXPECT_NEAR(T[0], expected.GetX(), 1e-9);
    EXPECT_EQ(T[2], 0.0);
    EXPECT_EQ(parameter, 42.0);
}

}  // namespace
