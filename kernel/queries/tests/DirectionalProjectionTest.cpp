// Projection of points onto surfaces along a direction, and the directional
// distance, against the closed-form intersections of lines with planes,
// spheres and cylinders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ClosedShapes.h"
#include "kernel/queries/KrxDirProjOnSurf.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Answers are turned back into points through this helper, so the tests can measure them in space
// and need not know how the spheres and cylinders are parameterised.
Krx3DPoint At(const KrxNurbsDiPar& s, const double* uv) {
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

// Distance of q from the line through p along d.
double LineDistance(const Krx3DPoint& q, const Krx3DPoint& p, const Krx3DVector& d) {
    // The cross product with a unit vector has the length of q - p times the sine of the angle
    // between them, which is the perpendicular distance. Normalising here lets callers pass
    // directions of any length.
    return (q - p).Cross(d.GetNormalized()).Length();
}

// The plane patch (0,0,0) + s (4,0,0) + t (0,3,0).
KrxNurbsDiPar Plane() {
    // The edges are 4 long in x and 3 long in y and start at the origin, so a point (x, y, 0) has
    // the parameters u = x / 4 and v = y / 3. The expected values below rest on this.
    return ClosedShapes::PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(4, 0, 0), Krx3DVector(0, 3, 0));
}

TEST(DirectionalProjection, PlaneMeetsTheLineWhereTheClosedFormSays) {
    KrxNurbsDiPar plane = Plane();
    struct Case {
        Krx3DPoint p;
        Krx3DVector d;
    } cases[] = {
        {Krx3DPoint(1, 1, 5), Krx3DVector(0.2, 0.1, -1)},   // towards the plane
        {Krx3DPoint(1, 1, 5), Krx3DVector(-0.2, -0.1, 1)},  // away from it: the line is what counts
        {Krx3DPoint(3, 2, -2), Krx3DVector(0.1, -0.3, 2)},  // from below
    };
    for (const Case& c : cases) {
        // The plane is z = 0, so p + s d meets it at s = -pz / dz. For the first case s = 5 and
        // the foot is (2, 1.5, 0), which is uv = (0.5, 0.5). The second case has the opposite
        // direction, giving s = -5 and the same foot.
        const double s = -c.p.GetZ() / c.d.GetZ();
        const Krx3DPoint foot = c.p + c.d * s;
        KrxDirProjOnSurf projector(&plane, false);
        projector.SetDirection(c.d);
        double uv[2] = {0.0, 0.0};
        ASSERT_EQ(projector.Project(c.p, uv), 1);
        EXPECT_NEAR(uv[0], foot.GetX() / 4.0, 1e-9);
        EXPECT_NEAR(uv[1], foot.GetY() / 3.0, 1e-9);

        double uvd[2] = {0.0, 0.0};
        const double distance = PointSurfaceDirectionalDistance(&plane, c.p, c.d, uvd, false, false);
        // The distance is a length in space, neither signed nor counted in multiples of d. In the
        // first case it is the square root of 26.25, about 5.12, although s is 5; in the second it
        // is the same although s is -5.
        EXPECT_NEAR(distance, c.p.DistanceTo(foot), 1e-9);
        // The two routes to the foot must agree more closely with each other than either has to
        // agree with the closed form.
        EXPECT_NEAR(uvd[0], uv[0], 1e-12);
        EXPECT_NEAR(uvd[1], uv[1], 1e-12);
        // From a given start the local solve reaches the same foot.
        double start[2] = {0.1, 0.9};
        // With the fifth argument true, the array is input as well as output: its values are the
        // start of the solve and are replaced by the foot.
        EXPECT_NEAR(PointSurfaceDirectionalDistance(&plane, c.p, c.d, start, true, false), c.p.DistanceTo(foot),
                    1e-9);
        EXPECT_NEAR(start[0], uv[0], 1e-9);
        EXPECT_NEAR(start[1], uv[1], 1e-9);
    }
}

TEST(DirectionalProjection, SinglySpannedDirectionsAreSampledAtThirds) {
    KrxNurbsDiPar plane = Plane();
    KrxDirProjOnSurf projector(&plane, false);
    projector.SetDirection(Krx3DVector(0, 0, -1));
    double uv[2] = {0.0, 0.0};
    // The projection has to come before the sample parameters are read, because sampling is part
    // of projecting and not of setting the direction.
    ASSERT_EQ(projector.Project(Krx3DPoint(1, 1, 1), uv), 1);
    const std::vector<double> thirds = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    ASSERT_EQ(projector.GetSampleParametersU().size(), thirds.size());
    for (std::size_t i = 0; i < thirds.size(); ++i) {
        EXPECT_NEAR(projector.GetSampleParametersU()[i], thirds[i], 1e-15);
        EXPECT_NEAR(projector.GetSampleParametersV()[i], thirds[i], 1e-15);
    }
    // Knots 0, 1, 2: the distinct knots and the midpoints of the end spans.
    KrxNurbsDiPar sphere = ClosedShapes::Sphere(1.0, Krx3DPoint());
    KrxDirProjOnSurf onSphere(&sphere, false);
    onSphere.SetDirection(Krx3DVector(0, 0, -1));
    ASSERT_GT(onSphere.Project(Krx3DPoint(0.1, 0.2, 3), uv), 0);
    const std::vector<double> expectedU = {0.0, 0.5, 1.0, 1.5, 2.0};
    // Halves are exact in binary, so the lists can be compared without a tolerance, unlike the
    // thirds above.
    EXPECT_EQ(onSphere.GetSampleParametersU(), expectedU);
    // By the same rule, seven values in v mean five distinct knots and two midpoints.
    EXPECT_EQ(onSphere.GetSampleParametersV().size(), 7u);
}

TEST(DirectionalProjection, LineThroughSphereGivesBothPiercingPoints) {
    const Krx3DPoint centre(1, -1, 0.5);
    const double r = 2.0;
    KrxNurbsDiPar sphere = ClosedShapes::Sphere(r, centre);
    const struct {
        Krx3DPoint p;
        Krx3DVector d;
    } cases[] = {
        {centre + Krx3DVector(5, 0.3, 0.2), Krx3DVector(-1, 0.05, 0.02)},
        {centre + Krx3DVector(0.5, 4, -0.3), Krx3DVector(-0.1, -1, 0.15)},
        {centre + Krx3DVector(0.2, 0.1, 0.3), Krx3DVector(0.3, 1, -0.2)},  // from inside
    };
    // The third start lies about 0.37 from the centre, well within the radius 2, so its crossings
    // are on opposite sides of the start and one of them has a negative line parameter. Two
    // answers are still required.
    for (const auto& c : cases) {
        double s[2] = {0.0, 0.0};
        ASSERT_EQ(ClosedShapes::LineSphere(c.p, c.d, centre, r, s), 2);
        const Krx3DPoint near = c.p + c.d * s[0];
        const Krx3DPoint far = c.p + c.d * s[1];

        KrxDirProjOnSurf projector(&sphere, false);
        projector.SetDirection(c.d);
        double uv[2] = {0.0, 0.0};
        ASSERT_EQ(projector.Project(c.p, uv), 2);
        double second[2];
        // The second crossing is kept in the projector and is read after a projection that
        // returned 2; uv holds the first one.
        projector.GetSecondSolution(second);
        const Krx3DPoint a = At(sphere, uv);
        const Krx3DPoint b = At(sphere, second);
        // The order of the two answers is left open here. Whichever closed-form crossing is closer
        // to a is taken by a, and b must then match the other, so returning one point twice fails.
        const bool firstIsNear = a.DistanceTo(near) < a.DistanceTo(far);
        EXPECT_LT(a.DistanceTo(firstIsNear ? near : far), 1e-7);
        EXPECT_LT(b.DistanceTo(firstIsNear ? far : near), 1e-7);
        // The first solution is the one facing against the direction.
        Krx3DVector normal;
        sphere.EvaluateNormal(uv, normal);
        // These spheres have inward normals, as the offset test below shows, so the first solution
        // is where the line leaves the sphere. For a direction near -x the inward normal there is
        // near +x and the product is about -1.
        EXPECT_LT(normal.Dot(c.d), 0.0);

        double uvd[2] = {0.0, 0.0};
        const double distance = PointSurfaceDirectionalDistance(&sphere, c.p, c.d, uvd, false, false);
        // The distance belongs to the first solution, chosen by the normal, and not to the
        // crossing nearest to p.
        EXPECT_NEAR(distance, c.p.DistanceTo(a), 1e-7);
    }
}

TEST(DirectionalProjection, LineThroughCylinderGivesBothPiercingPoints) {
    const double r = 1.5;
    KrxNurbsDiPar cylinder = ClosedShapes::Cylinder(r, 4.0);
    const Krx3DPoint p(0.3, -5, 1.2);
    const Krx3DVector d(0, 1, 0.25);
    double s[2] = {0.0, 0.0};
    // The line keeps x = 0.3, so it crosses at y = -1.47 and y = 1.47, from 2.25 - 0.09 = 2.16 and
    // its root. The heights there are about 2.08 and 2.82, both below the top at 4.
    ASSERT_EQ(ClosedShapes::LineCylinder(p, d, r, s), 2);
    KrxDirProjOnSurf projector(&cylinder, false);
    projector.SetDirection(d);
    double uv[2] = {0.0, 0.0};
    ASSERT_EQ(projector.Project(p, uv), 2);
    double second[2];
    projector.GetSecondSolution(second);
    const Krx3DPoint a = At(cylinder, uv);
    const Krx3DPoint b = At(cylinder, second);
    const Krx3DPoint x0 = p + d * s[0];
    const Krx3DPoint x1 = p + d * s[1];
    EXPECT_LT(std::min(a.DistanceTo(x0), a.DistanceTo(x1)), 1e-7);
    EXPECT_LT(std::min(b.DistanceTo(x0), b.DistanceTo(x1)), 1e-7);
    // The two minima above would also accept the same point twice. The true crossings are about
    // 3.03 apart, so a bound of 1 rules that out without depending on their order.
    EXPECT_GT(a.DistanceTo(b), 1.0);

    // From a start near the far crossing the local solve reaches that one.
    KrxDirProjOnSurf local(&cylinder, false);
    local.SetDirection(d);
    double start[2] = {uv[0], uv[1]};
    // The target is the closed-form crossing that a did not take, so a solve that drifts back to
    // the first solution fails.
    const Krx3DPoint target = a.DistanceTo(x0) < a.DistanceTo(x1) ? x1 : x0;
    start[0] = second[0] + 0.02;
    start[1] = second[1] - 0.05;
    ASSERT_TRUE(local.ProjectFrom(p, start));
    EXPECT_LT(At(cylinder, start).DistanceTo(target), 1e-7);
}

TEST(DirectionalProjection, DirectionsThatMissAreNoAnswer) {
    KrxNurbsDiPar plane = Plane();
    KrxNurbsDiPar sphere = ClosedShapes::Sphere(2.0, Krx3DPoint());
    KrxNurbsDiPar cylinder = ClosedShapes::Cylinder(1.5, 4.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        KrxNurbsDiPar* surface;
        Krx3DPoint p;
        Krx3DVector d;
    } cases[] = {
        {"parallel to the plane", &plane, Krx3DPoint(1, 1, 2), Krx3DVector(1, 0, 0)},
        {"plane beyond the patch", &plane, Krx3DPoint(10, 10, 5), Krx3DVector(0, 0, -1)},
        {"passing the sphere", &sphere, Krx3DPoint(5, 3, 0), Krx3DVector(-1, 0, 0)},
        {"passing the cylinder", &cylinder, Krx3DPoint(3, -5, 1), Krx3DVector(0, 1, 0)},
        {"above the cylinder's end", &cylinder, Krx3DPoint(0.3, -5, 6), Krx3DVector(0, 1, 0)},
        {"zero direction", &sphere, Krx3DPoint(5, 0, 0), Krx3DVector(0, 0, 0)},
        {"direction not a number", &sphere, Krx3DPoint(5, 0, 0), Krx3DVector(nan, 0, -1)},
        {"point not a number", &sphere, Krx3DPoint(nan, 0, 0), Krx3DVector(-1, 0, 0)},
    };
    // The misses are clear ones: the vertical line at (10, 10) would need uv = (2.5, 3.33), the
    // line past the sphere runs at y = 3 against radius 2, and the one past the cylinder at x = 3
    // against radius 1.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KrxDirProjOnSurf projector(c.surface, false);
        projector.SetDirection(c.d);
        double uv[2] = {0.25, 0.75};
        const int found = projector.Project(c.p, uv);
        if (found > 0) {
            // Whatever is answered must be a real crossing.
            EXPECT_LT(LineDistance(At(*c.surface, uv), c.p, c.d), 1e-7);
        }
        EXPECT_EQ(found, 0);
        double uvd[2] = {0.25, 0.75};
        // A miss is reported as -1, which no real distance can equal. The parameters must then
        // keep the values they had on entry, which the exact comparisons below confirm.
        EXPECT_EQ(PointSurfaceDirectionalDistance(c.surface, c.p, c.d, uvd, false, false), -1.0);
        EXPECT_EQ(uvd[0], 0.25);
        EXPECT_EQ(uvd[1], 0.75);
        double start[2] = {0.5, 0.5};
        // The local solve must report the same misses when it is given a start.
        EXPECT_EQ(PointSurfaceDirectionalDistance(c.surface, c.p, c.d, start, true, false), -1.0);
    }
    double uv[2] = {0.0, 0.0};
    EXPECT_EQ(PointSurfaceDirectionalDistance(nullptr, Krx3DPoint(), Krx3DVector(0, 0, 1), uv, false, false), -1.0);
}

TEST(DirectionalProjection, UnboundedProjectorMayLeaveTheDomain) {
    KrxNurbsDiPar plane = Plane();
    // Straight down from here the plane is met at (6, 4.5, 0), which is uv = (1.5, 1.5), half a
    // patch beyond the domain in both directions.
    const Krx3DPoint p(6, 4.5, 5);
    const Krx3DVector d(0, 0, -1);
    KrxDirProjOnSurf bounded(&plane, false);
    bounded.SetDirection(d);
    double uv[2] = {0.0, 0.0};
    EXPECT_EQ(bounded.Project(p, uv), 0);

    // The second constructor argument lifts the limit to the domain. The same line then gets one
    // answer on the continued plane, and the last argument of the distance function does the same
    // further down.
    KrxDirProjOnSurf unbounded(&plane, true);
    unbounded.SetDirection(d);
    double out[2] = {0.0, 0.0};
    ASSERT_EQ(unbounded.Project(p, out), 1);
    EXPECT_GT(out[0], 1.0);
    EXPECT_GT(out[1], 1.0);
    EXPECT_LT(LineDistance(At(plane, out), p, d), 1e-7);
    double uvd[2] = {0.0, 0.0};
    EXPECT_GT(PointSurfaceDirectionalDistance(&plane, p, d, uvd, false, true), 0.0);
}

TEST(DirectionalProjection, OffsetSurfaceIsTargetedAndResampled) {
    KrxNurbsDiPar sphere = ClosedShapes::Sphere(2.0, Krx3DPoint());
    const Krx3DPoint p(6, 0.3, 0.4);
    const Krx3DVector d(-1, 0.02, 0.01);
    KrxDirProjOnSurf projector(&sphere, false);
    projector.SetDirection(d);
    double uv[2] = {0.0, 0.0};
    ASSERT_GT(projector.Project(p, uv), 0);
    EXPECT_TRUE(projector.IsSampled());
    // The normals of this sphere point inwards: an offset of -0.5 is the
    // sphere of radius 2.5.
    projector.SetOffset(-0.5);
    // Samples taken for the old offset do not fit the new surface, so changing the offset must
    // drop them; the next projection takes them afresh, as the last line of the test confirms.
    EXPECT_FALSE(projector.IsSampled());
    ASSERT_EQ(projector.Project(p, uv), 2);
    double second[2];
    projector.GetSecondSolution(second);
    for (const double* q : {static_cast<const double*>(uv), static_cast<const double*>(second)}) {
        Krx3DPoint s;
        Krx3DVector n;
        sphere.EvaluatePointNormalTo(q, s, n);
        // The answers are parameters of the base sphere, not of the offset one. The point on the
        // line therefore has to be built from the base point at radius 2 by moving along the
        // inward normal by -0.5, which ends at radius 2.5.
        const Krx3DPoint offset = s + n * -0.5;
        EXPECT_NEAR(offset.DistanceTo(Krx3DPoint()), 2.5, 1e-7);
        EXPECT_LT(LineDistance(offset, p, d), 1e-7);
    }
    EXPECT_TRUE(projector.IsSampled());
}

}  // namespace
