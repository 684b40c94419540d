// The boundary comparison of two surfaces against closed forms: hinged and
// sloped planes (known gap and angle), a cylinder meeting its tangent plane,
// and a parabolic gap re-measured by dense brute force.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "kernel/curves/KrxKnotVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Clamped knot vector on [0, 1] with `spans` equal spans.
KrxKnotVector UniformKnots(int order, int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 0; i <= spans; ++i) {
        knots.push_back(i / double(spans));
        mults.push_back(i == 0 || i == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Polynomial surface whose control points are the given map at the Greville
// points: exact for maps linear in each parameter (order 2 is bilinear).
KrxNurbsDiPar LinearSurface(int spansU, int spansV,
                            const std::function<void(double, double, double*)>& map) {
    const KrxKnotVector ku = UniformKnots(2, spansU);
    const KrxKnotVector kv = UniformKnots(2, spansV);
    std::vector<double> values;
    for (int i = 0; i <= spansU; ++i) {
        for (int j = 0; j <= spansV; ++j) {
            double p[3];
            map(i / double(spansU), j / double(spansV), p);
            values.insert(values.end(), {p[0], p[1], p[2]});
        }
    }
    return KrxNurbsDiPar(values, ku, kv, 3, false);
}

// The plane z = 0 over [0, 1]^2, x = u, y = v, normal +z; `spans` spans
// along U, so its V start boundary (side 1) has that many spans.
KrxNurbsDiPar BasePlane(int spans) {
    return LinearSurface(spans, 1, [](double u, double v, double* p) {
        p[0] = u;
        p[1] = v;
        p[2] = 0.0;
    });
}

struct HingeCase {
    int spans;
    double gap;    // lift of the hinge above the base plane
    double angle;  // dihedral fold from the smooth continuation
};

class CompareHingeTest : public ::testing::TestWithParam<HingeCase> {};

// B(u, v) = (1 - u, -v cos a, d + v sin a): its V start runs along the base
// plane's V start at height d, its normal is (0, sin a, cos a), so the gap is
// d and the oriented normal angle is a at every sample.
TEST_P(CompareHingeTest, GapAndAngleOfAHingedPlane) {
    const HingeCase c = GetParam();
    const KrxNurbsDiPar a = BasePlane(c.spans);
    const KrxNurbsDiPar b = LinearSurface(3, 1, [&](double u, double v, double* p) {
        p[0] = 1.0 - u;
        p[1] = -v * std::cos(c.angle);
        p[2] = c.gap + v * std::sin(c.angle);
    });
    double distance = 0.0;
    double angle = 0.0;
    ASSERT_TRUE(a.CompareAlongBoundary(1, b, 1, distance, angle));
    EXPECT_NEAR(distance, c.gap, 1e-9);
    EXPECT_NEAR(angle, c.angle, 1e-9);
    // Seen from the other surface the answers are the same.
    ASSERT_TRUE(b.CompareAlongBoundary(1, a, 1, distance, angle));
    EXPECT_NEAR(distance, c.gap, 1e-9);
    EXPECT_NEAR(angle, c.angle, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareHingeTest,
                         ::testing::Values(HingeCase{1, 0.0, 0.0}, HingeCase{2, 0.25, 0.3},
                                           HingeCase{5, 1e-4, 0.5 * kPi - 0.1}, HingeCase{3, 0.0, 2.5}));

// A gap growing linearly along the boundary, z = d x on B's edge, is largest
// at the last sample, the middle of the last span (the corner is not
// sampled): d (1 - 1/(2f)) / sqrt(1 + d^2) away from the line. B's normal
// (-d, 0, 1) is tilted by atan d everywhere.
TEST(CompareAlongBoundaryTest, SamplesStopAtTheLastSpanMiddle) {
    const double d = 0.2;
    for (int spans : {1, 2, 4, 7}) {
        const KrxNurbsDiPar a = BasePlane(spans);
        const KrxNurbsDiPar b = LinearSurface(1, 1, [&](double u, double v, double* p) {
            p[0] = 1.0 - u;
            p[1] = -v;
            p[2] = d * (1.0 - u);
        });
        double distance = 0.0;
        double angle = 0.0;
        ASSERT_TRUE(a.CompareAlongBoundary(1, b, 1, distance, angle)) << spans;
        EXPECT_NEAR(distance, d * (1.0 - 0.5 / spans) / std::sqrt(1.0 + d * d), 1e-9) << spans;
        EXPECT_NEAR(angle, std::atan(d), 1e-9) << spans;
    }
}

// A quarter cylinder (rational, exact) of radius 2 leaving the plane z = 0
// tangentially along the x axis: no gap and no angle, with the normals
// opposed when the cylinder's run is reversed (the unoriented flag then
// folds pi back to 0).
TEST(CompareAlongBoundaryTest, CylinderMeetsItsTangentPlane) {
    const double r = 2.0;
    const double w = std::sqrt(0.5);
    // U along x (order 2), V over the quarter circle (order 3, rational):
    // (x, -r sin phi, r - r cos phi), phi from 0 to pi/2.
    const double weights[3] = {1.0, w, 1.0};
    std::vector<double> values;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double x = static_cast<double>(i);
            const double py = j == 0 ? 0.0 : -r;
            const double pz = j == 2 ? r : 0.0;
            values.insert(values.end(), {weights[j] * x, weights[j] * py, weights[j] * pz, weights[j]});
        }
    }
    const KrxNurbsDiPar cylinder(values, UniformKnots(2, 1), UniformKnots(3, 1), 4, true);
    // The cylinder's point at phi = pi/4 lies on the circle (independent check
    // of the net above).
    {
        const double uv[2] = {0.5, 0.5};
        Krx3DPoint p;
        cylinder.EvaluatePointTo(uv, p);
        EXPECT_NEAR(std::hypot(p[1], p[2] - r), r, 1e-12);
    }
    const KrxNurbsDiPar plane = BasePlane(3);
    double distance = 0.0;
    double angle = 0.0;
    ASSERT_TRUE(plane.CompareAlongBoundary(1, cylinder, 1, distance, angle, 0));
    EXPECT_LT(distance, 1e-12);
    // Cylinder normal at phi = 0 from Su x Sv: (1,0,0) x (0,-1,0) r = -z.
    EXPECT_NEAR(angle, kPi, 1e-9);
    ASSERT_TRUE(plane.CompareAlongBoundary(1, cylinder, 1, distance, angle,
                                           KrxNurbsDiPar::kCompareUnorientedNormals));
    EXPECT_LT(distance, 1e-12);
    EXPECT_LT(angle, 1e-9);
}

// A parabolic gap z = 4 h x (1 - x) on B's edge: the largest distance is
// re-measured by brute force over a dense sampling of B's edge at the
// sample points (inner knots and span middles of A's edge).
TEST(CompareAlongBoundaryTest, ParabolicGapMatchesBruteForce) {
    const double h = 0.3;
    const int spans = 3;
    const KrxNurbsDiPar a = BasePlane(spans);
    // B: U across (order 2), V along x (order 3, Bezier):
    // edge (x, 0, 4 h x (1 - x)) has the control points (0,0,0), (0.5,0,2h), (1,0,0).
    std::vector<double> values;
    const double edge[3][3] = {{0.0, 0.0, 0.0}, {0.5, 0.0, 2.0 * h}, {1.0, 0.0, 0.0}};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            values.insert(values.end(), {edge[j][0], edge[j][1] - i, edge[j][2]});
        }
    }
    const KrxNurbsDiPar b(values, UniformKnots(2, 1), UniformKnots(3, 1), 3, false);
    double distance = 0.0;
    double angle = 0.0;
    ASSERT_TRUE(a.CompareAlongBoundary(1, b, 0, distance, angle));
    double brute = 0.0;
    for (int k = 1; k < 2 * spans; ++k) {
        const double x = k / (2.0 * spans);
        double nearest = std::numeric_limits<double>::max();
        for (int s = 0; s <= 200000; ++s) {
            const double t = s / 200000.0;
            const double ex = t;
            const double ez = 4.0 * h * t * (1.0 - t);
            nearest = std::min(nearest, std::hypot(ex - x, ez));
        }
        brute = std::max(brute, nearest);
    }
    EXPECT_NEAR(distance, brute, 1e-6);
    EXPECT_GT(angle, 0.0);
}

TEST(CompareAlongBoundaryTest, RefusesBadInput) {
    const KrxNurbsDiPar a = BasePlane(2);
    const KrxNurbsDiPar b = BasePlane(2);
    // A planar (2-D) surface.
    const KrxNurbsDiPar flat(std::vector<double>{0, 0, 0, 1, 1, 0, 1, 1}, UniformKnots(2, 1), UniformKnots(2, 1), 2,
                             false);
    // A net with a coordinate that is not a number.
    std::vector<double> bad = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, std::nan("")};
    const KrxNurbsDiPar broken(bad, UniformKnots(2, 1), UniformKnots(2, 1), 3, false);
    struct Case {
        const KrxNurbsDiPar* first;
        int side;
        const KrxNurbsDiPar* second;
        int otherSide;
    };
    const Case cases[] = {{&a, -1, &b, 1}, {&a, 4, &b, 1}, {&a, 1, &b, 7}, {&a, 1, &flat, 1},
                          {&flat, 1, &a, 1}, {&a, 1, &broken, 1}, {&broken, 3, &a, 0}};
    for (const Case& c : cases) {
        double distance = 5.0;
        double angle = 5.0;
        EXPECT_FALSE(c.first->CompareAlongBoundary(c.side, *c.second, c.otherSide, distance, angle));
        EXPECT_EQ(distance, -1.0);
        EXPECT_EQ(angle, -1.0);
    }
}

}  // namespace
