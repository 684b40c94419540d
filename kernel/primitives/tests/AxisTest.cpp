/*
 * Checks how a Krx3DAxis forms its axes from three, two or one given vectors or from a plane, and
 * when SetAxes refuses its input. The tests read the frame back through AxesOf and compare it with
 * expected vectors or test it for unit length and right angles. Degenerate input ends in two ways:
 * a constructor may leave three zero axes, while SetAxes returns false and keeps the frame it had.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/KrxMatPlane.h"

namespace {

struct Axes {
    Krx3DVector x, y, z;
};

Axes AxesOf(const Krx3DAxis& frame) {
    Axes a;
    frame.GetAxes(a.x, a.y, a.z);
    return a;
}

void ExpectNearVector(const Krx3DVector& a, const Krx3DVector& b, double tol = 1e-12) {
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(a[2], b[2], tol);
}

// Handedness is not tested here, so a left-handed frame passes too; callers that care compare x ×
// y with z themselves.
void ExpectOrthonormal(const Axes& a) {
    EXPECT_NEAR(a.x.Length(), 1, 1e-12);
    EXPECT_NEAR(a.y.Length(), 1, 1e-12);
    EXPECT_NEAR(a.z.Length(), 1, 1e-12);
    EXPECT_TRUE(a.x.IsPerpendicularTo(a.y));
    EXPECT_TRUE(a.x.IsPerpendicularTo(a.z));
    EXPECT_TRUE(a.y.IsPerpendicularTo(a.z));
}

bool AllZero(const Axes& a) {
    return a.x == Krx3DVector() && a.y == Krx3DVector() && a.z == Krx3DVector();
}

}  // namespace

TEST(Krx3DAxisTest, DefaultsAreTheWorldAxes) {
    const Axes world = AxesOf(Krx3DAxis());
    EXPECT_EQ(world.x, Krx3DVector(1, 0, 0));
    EXPECT_EQ(world.y, Krx3DVector(0, 1, 0));
    EXPECT_EQ(world.z, Krx3DVector(0, 0, 1));
    const Krx3DAxis at(Krx3DPoint(1, 2, 3));
    Krx3DPoint o;
    at.GetOrigin(o);
    EXPECT_EQ(o, Krx3DPoint(1, 2, 3));
    EXPECT_EQ(AxesOf(at).z, Krx3DVector(0, 0, 1));
}

// In the first two cases y = (1, 1, 0) loses its part along x and becomes (0, 1, 0), while z keeps
// its side. Three zero vectors fall back to the world axes, but coplanar ones give a zero frame.
TEST(Krx3DAxisTest, ConstructionCases) {
    const struct {
        const char* name;
        Krx3DVector x, y, z;
        Krx3DVector ex, ey, ez;
    } cases[] = {
        {"y straightened", {1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"left-handed z kept", {1, 0, 0}, {1, 1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"perpendicular taken as given", {0, 2, 0}, {0, 0, 3}, {4, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"three zero vectors", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"coplanar", {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Axes a = AxesOf(Krx3DAxis(Krx3DPoint(), c.x, c.y, c.z));
        SCOPED_TRACE(c.name);
        ExpectNearVector(a.x, c.ex);
        ExpectNearVector(a.y, c.ey);
        ExpectNearVector(a.z, c.ez);
    }
}

TEST(Krx3DAxisTest, GeneralAxesAreOrthonormalisedOnTheCallersSide) {
    const Krx3DVector x(1, 0.2, -0.1), y(0.3, 1, 0.4), z(-0.2, 0.1, 1);
    const Axes a = AxesOf(Krx3DAxis(Krx3DPoint(), x, y, z));
    ExpectOrthonormal(a);
    // x is only scaled to unit length and keeps its direction; y and z are the ones that get
    // turned.
    ExpectNearVector(a.x, x.GetNormalized());
    EXPECT_GT(a.y.Dot(y), 0);
    EXPECT_GT(a.z.Dot(z), 0);
    ExpectNearVector(a.x.Cross(a.y), a.z);  // right-handed here

    // With z against x × y the frame comes out left-handed.
    const Axes left = AxesOf(Krx3DAxis(Krx3DPoint(), x, y, -z));
    ExpectOrthonormal(left);
    ExpectNearVector(left.x.Cross(left.y), -left.z);
}

TEST(Krx3DAxisTest, ShorterConstructors) {
    const Axes diagonal = AxesOf(Krx3DAxis(Krx3DPoint(), Krx3DVector(1, 1, 0)));
    ExpectNearVector(diagonal.x, Krx3DVector(1, 1, 0) / std::sqrt(2.0));
    ExpectNearVector(diagonal.y, Krx3DVector(-1, 1, 0) / std::sqrt(2.0));
    ExpectNearVector(diagonal.z, Krx3DVector(0, 0, 1));
    // x along the implied z: n = x × (0, 1, 0) is perpendicular to z.
    EXPECT_TRUE(AllZero(AxesOf(Krx3DAxis(Krx3DPoint(), Krx3DVector(0, 0, 1)))));

    // (1, 3, 0) loses its part along x, which leaves (0, 3, 0), and then becomes the unit vector
    // (0, 1, 0).
    const Axes two = AxesOf(Krx3DAxis(Krx3DPoint(), Krx3DVector(2, 0, 0), Krx3DVector(1, 3, 0)));
    ExpectNearVector(two.y, Krx3DVector(0, 1, 0));
    ExpectNearVector(two.z, Krx3DVector(0, 0, 1));

    const KrxMatPlane plane(Krx3DPoint(1, 2, 3), Krx3DVector(1, -2, 0.5));
    const Krx3DAxis fromPlane(plane);
    Krx3DVector n;
    plane.GetNormal(n);
    // Compared exactly, so the frame must take over the plane's normal without another rounding
    // step.
    EXPECT_EQ(AxesOf(fromPlane).z, n);
    Krx3DPoint o;
    fromPlane.GetOrigin(o);
    EXPECT_EQ(o, Krx3DPoint(1, 2, 3));
}

TEST(Krx3DAxisTest, SetAxesRefusesDegenerateAxes) {
    Krx3DAxis frame(Krx3DPoint(4, 5, 6));
    // y has the part 0.5 along x = (0, 1, 0); without it (-1, 0, 0) remains. z only loses its
    // length 2.
    EXPECT_TRUE(frame.SetAxes(Krx3DVector(0, 1, 0), Krx3DVector(-1, 0.5, 0), Krx3DVector(0, 0, 2)));
    const Axes set = AxesOf(frame);
    ExpectOrthonormal(set);
    ExpectNearVector(set.x, Krx3DVector(0, 1, 0));
    ExpectNearVector(set.y, Krx3DVector(-1, 0, 0));
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_EQ(o, Krx3DPoint(4, 5, 6));

    const struct {
        const char* name;
        Krx3DVector x, y, z;
    } refused[] = {
        {"coplanar", {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
        // Zero vectors count as perpendicular to everything; they must not
        // pass for a frame (the caller would get zero axes and success).
        {"three zero vectors", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"one zero vector", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
        {"zero first", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    // Each case starts from a fresh copy of the accepted frame, so one refused call cannot
    // influence the next. The axes are compared exactly because a refusal must not even normalise
    // them again.
    for (const auto& c : refused) {
        Krx3DAxis copy(frame);
        EXPECT_FALSE(copy.SetAxes(c.x, c.y, c.z)) << c.name;
        const Axes after = AxesOf(copy);
        EXPECT_EQ(after.x, set.x) << c.name;
        EXPECT_EQ(after.y, set.y) << c.name;
        EXPECT_EQ(after.z, set.z) << c.name;
    }
}
