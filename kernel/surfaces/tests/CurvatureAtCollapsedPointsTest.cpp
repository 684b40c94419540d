// Curvatures where the tangent plane collapses (the pole of a sphere or an
// ellipsoid octant), taken as their limit from inside the surface, against
// the closed forms; and the largest-curvature search along an iso-line that
// crosses C1 and C0 knots, against a dense scan of OpenCASCADE's curvature on
// both sides of every knot.
#include <gtest/gtest.h>

#include <GeomLProp_SLProps.hxx>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "SurfaceShapes.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxGoldenSection.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

// The octant of the ellipsoid x^2/a^2 + y^2/b^2 + z^2/c^2 = 1 over z >= 0,
// x, y >= 0: the sphere octant's net stretched; u = 0 is the pole (0, 0, c).
KrxNurbsDiPar EllipsoidOctant(double a, double b, double c) {
    const double centre[3] = {0.0, 0.0, 0.0};
    const KrxNurbsDiPar unit = SurfaceShapes::SphereOctant(1.0, centre);
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double p[4];
            unit.GetControlPointRaw(i, j, p);
            net.insert(net.end(), {a * p[0], b * p[1], c * p[2], p[3]});
        }
    }
    return KrxNurbsDiPar(net, unit.GetKnotVectorU(), unit.GetKnotVectorV(), 4, true);
}

TEST(CurvatureAtCollapsedPoints, PoleOfASphereOctantHasTheSphereCurvature) {
    const double centre[3] = {5.0, -3.0, 2.0};
    const double R = 40.0;
    const KrxNurbsDiPar octant = SurfaceShapes::SphereOctant(R, centre);
    for (double v : {0.0, 0.3, 0.5, 1.0}) {
        SCOPED_TRACE(testing::Message() << "v " << v);
        const double pole[2] = {0.0, v};
        Krx2DDirection d1, d2;
        double k1 = 0.0, k2 = 0.0;
        octant.PrincipalCurvatures(pole, d1, k1, d2, k2);
        EXPECT_NEAR(std::fabs(k1), 1.0 / R, 1e-9 / R);
        EXPECT_NEAR(std::fabs(k2), 1.0 / R, 1e-9 / R);
        for (const Krx2DVector& direction : {Krx2DVector(1.0, 0.0), Krx2DVector(0.0, 1.0), Krx2DVector(0.6, 0.8)}) {
            double rate = 1.0;
            EXPECT_NEAR(std::fabs(octant.NormalCurvatureInDirection(pole, direction)), 1.0 / R, 1e-9 / R);
            EXPECT_NEAR(std::fabs(octant.NormalCurvatureInDirection(pole, direction, &rate)), 1.0 / R, 1e-9 / R);
            // A sphere's normal curvature does not change along the surface.
            EXPECT_NEAR(rate, 0.0, 1e-7 / R);
        }
        Krx3DPoint point;
        double uv[2];
        EXPECT_NEAR(octant.FindMaxCurvaturePoint(v, 1, point, uv, 1), 1.0 / R, 1e-8 / R);
    }
}

TEST(CurvatureAtCollapsedPoints, PoleOfAnEllipsoidOctantHasItsPrincipalCurvatures) {
    const double a = 30.0, b = 50.0, c = 40.0;
    const KrxNurbsDiPar octant = EllipsoidOctant(a, b, c);
    // At (0, 0, c): c / a^2 along x, c / b^2 along y.
    const double kx = c / (a * a), ky = c / (b * b);
    for (double v : {0.0, 0.25, 0.7, 1.0}) {
        SCOPED_TRACE(testing::Message() << "v " << v);
        const double pole[2] = {0.0, v};
        Krx2DDirection d1, d2;
        double k1 = 0.0, k2 = 0.0;
        octant.PrincipalCurvatures(pole, d1, k1, d2, k2);
        EXPECT_NEAR(std::max(std::fabs(k1), std::fabs(k2)), kx, 1e-8 * kx);
        EXPECT_NEAR(std::min(std::fabs(k1), std::fabs(k2)), ky, 1e-8 * kx);
        // Along the meridian leaving the pole: Euler's formula with the
        // meridian's tangent there.
        std::vector<double> P, Su, Sv;
        octant.EvaluateFirst(pole, P, Su, Sv);
        const double length = std::hypot(Su[0], Su[1]);
        const double cx = Su[0] / length, cy = Su[1] / length;
        const double euler = kx * cx * cx + ky * cy * cy;
        EXPECT_NEAR(std::fabs(octant.NormalCurvatureInDirection(pole, Krx2DVector(1.0, 0.0))), euler, 1e-8 * kx);
    }
}

// The surface swept by a curve with C0 or C1 knots along z (linear in v):
// its largest principal curvature along u is the curve's curvature.
KrxNurbsDiPar Extruded(int order, int inner, bool rational, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int spans = 4;
    std::vector<double> knots = {0.0};
    std::vector<int> mult = {order};
    for (int s = 1; s < spans; ++s) {
        knots.push_back((s + 0.5 * (unit(gen) - 0.5)) / spans);
        mult.push_back(inner);
    }
    knots.push_back(1.0);
    mult.push_back(order);
    const KrxKnotVector ku(order, spans + 1, knots.data(), mult.data());
    const int n = ku.GetNumberOfControlPoints();
    std::vector<double> profile;
    for (int i = 0; i < n; ++i) {
        const double w = rational ? 0.5 + unit(gen) : 1.0;
        profile.insert(profile.end(), {5.0 * i + unit(gen), 4.0 * std::sin(1.7 * i) + unit(gen), w});
    }
    std::vector<double> net;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double w = profile[3 * i + 2];
            const double p[3] = {profile[3 * i], profile[3 * i + 1], 10.0 * j};
            for (double x : p) net.push_back(rational ? w * x : x);
            if (rational) net.push_back(w);
        }
    }
    return KrxNurbsDiPar(net, ku, KrxKnotVector(2, 0.0, 1.0, 0.001), rational ? 4 : 3, rational);
}

TEST(CurvatureAtCollapsedPoints, LargestCurvatureAlongAnIsoLineCrossingC0AndC1Knots) {
    unsigned seed = 9;
    for (int order : {3, 4, 6}) {
        for (int drop : {1, 2}) {
            for (bool rational : {false, true}) {
                const KrxNurbsDiPar s = Extruded(order, order - drop, rational, ++seed);
                SCOPED_TRACE(testing::Message() << "order " << order << (drop == 1 ? " C0" : " C1")
                                                << (rational ? " rational" : "") << " seed " << seed);
                Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(s);
                const double v = 0.4;
                auto peer = [&](double u) {
                    GeomLProp_SLProps props(twin, u, v, 2, 1e-12);
                    return props.IsCurvatureDefined()
                               ? std::max(std::fabs(props.MinCurvature()), std::fabs(props.MaxCurvature()))
                               : 0.0;
                };
                // Per span, from just inside its start to just inside its end,
                // then golden sections about every sampled peak.
                const KrxKnotVector& ku = s.GetKnotVectorU();
                double expected = 0.0;
                for (int i = 1; i < ku.GetNumberOfKnots(); ++i) {
                    expected = std::max(expected, KrxGoldenSection::LargestOnSpan(
                                                      peer, ku.GetKnot(i - 1), ku.GetKnot(i), 3000));
                }
                Krx3DPoint point;
                double uv[2];
                EXPECT_NEAR(s.FindMaxCurvaturePoint(v, 0, point, uv, 1), expected, 1e-9 * expected);
                EXPECT_EQ(uv[1], v);
            }
        }
    }
}

}  // namespace

namespace {

// A quarter of the cone of half-angle alpha about z with its apex at the
// origin, the generators `length` long, as a rational patch (linear along
// the generators, a quadratic quarter circle around). With apexAtEnd the
// parameters are laid out the other way: u around, v from the rim to the
// apex at v = 1.
KrxNurbsDiPar ConeQuarter(double alpha, double length, bool apexAtEnd) {
    const double r = length * std::sin(alpha), h = length * std::cos(alpha);
    const double w = std::sqrt(0.5);
    const double ring[3][3] = {{r, 0, h}, {r, r, h}, {0, r, h}};
    const double ringW[3] = {1.0, w, 1.0};
    std::vector<double> net;
    auto add = [&](int generator, int around) {
        const double t = generator == 0 ? 0.0 : 1.0;
        const double ww = ringW[around];
        net.insert(net.end(), {ww * t * ring[around][0], ww * t * ring[around][1], ww * t * ring[around][2], ww});
    };
    if (!apexAtEnd) {
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 3; ++j) add(i, j);
        }
        return KrxNurbsDiPar(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4, true);
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) add(1 - j, i);
    }
    return KrxNurbsDiPar(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 4, true);
}

}  // namespace

TEST(CurvatureAtCollapsedPoints, ConeApexCurvatureFollowsTheClosedFormAndIsUnboundedAtThePoint) {
    // The largest principal curvature at distance s from a cone's apex is
    // cos(alpha) / (s sin(alpha)), down to the apex, where it has no bound;
    // the one along the generators is 0. Two half-angles, both layouts, at
    // several places around.
    const double length = 50.0;
    for (double alpha : {std::atan(0.75), 1.0}) {
        for (bool apexAtEnd : {false, true}) {
            SCOPED_TRACE(testing::Message() << "alpha " << alpha << (apexAtEnd ? ", apex at v = 1" : ", apex at u = 0"));
            const KrxNurbsDiPar cone = ConeQuarter(alpha, length, apexAtEnd);
            for (double around : {0.0, 0.37, 1.0}) {
                for (double s : {5.0, 0.5, 0.05, 0.005, 0.0005, 5e-5, 5e-6}) {
                    // The generator is linear in its parameter, and the
                    // quarter circle's parameter only moves around it.
                    const double g = s / length;
                    const double uv[2] = {apexAtEnd ? around : g, apexAtEnd ? 1.0 - g : around};
                    double p[3];
                    cone.EvaluateRaw(uv, true, true, p);
                    ASSERT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), s, 1e-9 * length);
                    const double closed = std::cos(alpha) / (s * std::sin(alpha));
                    Krx2DDirection d1, d2;
                    double k1 = 0.0, k2 = 0.0;
                    cone.PrincipalCurvatures(uv, d1, k1, d2, k2);
                    const double largest = std::max(std::fabs(k1), std::fabs(k2));
                    const double smallest = std::min(std::fabs(k1), std::fabs(k2));
                    EXPECT_NEAR(largest, closed, 1e-6 * closed) << "s " << s << " around " << around;
                    EXPECT_LT(smallest, 1e-6 * closed) << "s " << s;
                }
                const double apex[2] = {apexAtEnd ? around : 0.0, apexAtEnd ? 1.0 : around};
                Krx2DDirection d1, d2;
                double k1 = 0.0, k2 = 0.0;
                cone.PrincipalCurvatures(apex, d1, k1, d2, k2);
                EXPECT_TRUE(std::isinf(std::max(std::fabs(k1), std::fabs(k2)))) << k1 << " " << k2;
                EXPECT_FALSE(std::isnan(k1) || std::isnan(k2));
            }
            // The largest curvature along a generator is at the apex, unbounded.
            Krx3DPoint point;
            double uv[2];
            const double largest = cone.FindMaxCurvaturePoint(0.4, apexAtEnd ? 1 : 0, point, uv, 1);
            EXPECT_TRUE(std::isinf(largest)) << largest;
            EXPECT_LT(Krx3DVector(point[0], point[1], point[2]).Length(), 1e-9);
        }
    }
    // A sphere's pole keeps its finite limit: 1 / R down to the pole, and at it.
    const double centre[3] = {0.0, 0.0, 0.0};
    const double R = 40.0;
    const KrxNurbsDiPar octant = SurfaceShapes::SphereOctant(R, centre);
    for (double u : {0.0, 1e-9, 1e-7, 1e-5, 1e-3, 0.1}) {
        const double uv[2] = {u, 0.3};
        Krx2DDirection d1, d2;
        double k1 = 0.0, k2 = 0.0;
        octant.PrincipalCurvatures(uv, d1, k1, d2, k2);
        EXPECT_NEAR(std::fabs(k1), 1.0 / R, 1e-8 / R) << u;
        EXPECT_NEAR(std::fabs(k2), 1.0 / R, 1e-8 / R) << u;
    }
}
