// Feet along a direction and the covered parts of curves: a trimmed cylinder
// face with a hole, a box, a sphere mesh measured triangle by triangle, and
// curve-plane crossings against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrHostDistanceHelpers.h"

// Named, so that nothing here meets the helpers of the files glued beside it.
namespace host_distance_helpers_test {

const ON_3dVector kZ(0, 0, 1);

// The cylinder of radius 1 about z with a hole about (u, v) = (1.5, 1) of radius 0.45:
// a point 0.3 out along the normal has its foot below it over the material, none
// over the hole (its closest point lies in the hole, and the z direction that then
// takes over runs beside the cylinder). The brep answers the same.
TEST(HostDistanceHelpers, FeetOnATrimmedFaceExistOnlyOverItsMaterial)
{
    const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::CylinderWithHole);
    const ON_Brep& brep = *twins.brep;
    const ON_BrepFace* face = brep.Face(0);
    ASSERT_NE(face, nullptr);
    int over = 0, beside = 0;
    for (int i = 1; i < 30; ++i) {
        for (int j = 1; j < 20; ++j) {
            const double u = 3.0 * i / 30.0, v = 2.0 * j / 20.0;
            const double fromHole = std::hypot(u - 1.5, v - 1.0);
            if (std::fabs(fromHole - 0.45) < 0.06) continue;
            const ON_3dPoint S = face->PointAt(u, v);
            const ON_3dPoint P = S + 0.3 * face->NormalAt(u, v);
            ON_3dPoint onFace, onBrep;
            const bool a = ProjectPointToSurface(P, face, onFace, true, kZ);
            const bool b = ProjectPointToBrep(P, &brep, onBrep, true, kZ);
            if (fromHole < 0.45) {
                EXPECT_FALSE(a) << u << " " << v;
                EXPECT_FALSE(b) << u << " " << v;
                ++beside;
            } else {
                ASSERT_TRUE(a) << u << " " << v;
                ASSERT_TRUE(b) << u << " " << v;
                EXPECT_LT(onFace.DistanceTo(S), 1e-7);
                EXPECT_LT(onBrep.DistanceTo(S), 1e-7);
                ++over;
            }
        }
    }
    EXPECT_GT(over, 300);
    EXPECT_GT(beside, 10);
    // Without the test: the given direction, the hit nearest to the point (the near wall, not the far one).
    ON_3dPoint foot;
    ASSERT_TRUE(ProjectPointToBrep(ON_3dPoint(0.2, 0.5, 0.4), &brep, foot, false, ON_3dVector(0, 1, 0)));
    EXPECT_NEAR(foot.x, 0.2, 1e-9);
    EXPECT_NEAR(foot.y, std::sqrt(1.0 - 0.04), 1e-7);
    EXPECT_NEAR(foot.z, 0.4, 1e-9);
    // Bad input: no brep, a zero or broken direction, a broken point.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(ProjectPointToBrep(ON_3dPoint(0.2, 0.5, 0.4), nullptr, foot, false, kZ));
    EXPECT_FALSE(ProjectPointToBrep(ON_3dPoint(0.2, 0.5, 0.4), &brep, foot, false, ON_3dVector(0, 0, 0)));
    EXPECT_FALSE(ProjectPointToSurface(ON_3dPoint(0.2, 0.5, 0.4), face, foot, false, ON_3dVector(nan, 0, 1)));
    EXPECT_FALSE(ProjectPointToSurface(ON_3dPoint(nan, 0.5, 0.4), face, foot, true, kZ));
}

// A line over the box's top from x = -1 to 3 is covered where it runs over the
// top face (x in [0, 2]): a point beyond has its closest point on an edge.
TEST(HostDistanceHelpers, ALineOverABoxIsCoveredOverItsTopFace)
{
    const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const ON_LineCurve line(ON_3dPoint(-1, 0.75, 2.0), ON_3dPoint(3, 0.75, 2.0));
    for (double tolerance : {0.01, 0.001}) {
        const ON_SimpleArray<ON_Interval> parts = CurveIntervalsOverBrep(&line, twins.brep.get(), tolerance);
        ASSERT_EQ(parts.Count(), 1);
        // The border is found to within the tolerance along the line (length 4 over the domain [0, 1]).
        EXPECT_NEAR(parts[0][0], 0.25, tolerance / 4.0 + 1e-9);
        EXPECT_NEAR(parts[0][1], 0.75, tolerance / 4.0 + 1e-9);
    }
    const ON_LineCurve far(ON_3dPoint(5, 0, 2), ON_3dPoint(9, 0, 2));
    EXPECT_EQ(CurveIntervalsOverBrep(&far, twins.brep.get(), 0.01).Count(), 0);
    EXPECT_EQ(CurveIntervalsOverBrep(nullptr, twins.brep.get(), 0.01).Count(), 0);
    EXPECT_EQ(CurveIntervalsOverBrep(&line, nullptr, 0.01).Count(), 0);
}

// On a sphere mesh: without the closest-point test the foot is the nearest hit of
// the line along the given direction, found here over every triangle; with it, the
// closest point when the point stands over its triangle.
TEST(HostDistanceHelpers, MeshFeetAreTheNearestHitsOfTheLine)
{
    ON_Mesh mesh;
    const int rings = 16, sectors = 32;
    for (int i = 0, k = 0; i <= rings; ++i) {
        const double phi = -ON_PI / 2 + ON_PI * i / rings;
        for (int j = 0; j < sectors; ++j) {
            const double theta = 2.0 * ON_PI * j / sectors;
            mesh.SetVertex(k++, ON_3dPoint(4.0 * std::cos(phi) * std::cos(theta), 4.0 * std::cos(phi) * std::sin(theta),
                                           4.0 * std::sin(phi)));
        }
    }
    for (int i = 0, f = 0; i < rings; ++i) {
        for (int j = 0; j < sectors; ++j) {
            const int a = i * sectors + j, b = i * sectors + (j + 1) % sectors;
            mesh.SetTriangle(f++, a, b, a + sectors);
            mesh.SetTriangle(f++, b, b + sectors, a + sectors);
        }
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coordinate(-6.0, 6.0);
    int hits = 0;
    for (int n = 0; n < 200; ++n) {
        const ON_3dPoint P(coordinate(rng), coordinate(rng), coordinate(rng));
        ON_3dVector d(coordinate(rng), coordinate(rng), coordinate(rng));
        if (!d.Unitize()) continue;
        // Every triangle against the whole line.
        double best = HUGE_VAL;
        ON_3dPoint expected;
        for (int f = 0; f < mesh.FaceCount(); ++f) {
            const ON_3dPoint a = mesh.Vertex(mesh.m_F[f].vi[0]), b = mesh.Vertex(mesh.m_F[f].vi[1]),
                             c = mesh.Vertex(mesh.m_F[f].vi[2]);
            const ON_3dVector e1 = b - a, e2 = c - a, q = ON_CrossProduct(d, e2);
            const double det = e1 * q;
            if (std::fabs(det) < 1e-14) continue;
            const ON_3dVector r = P - a, m = ON_CrossProduct(r, e1);
            const double s = (r * q) / det, t = (d * m) / det, w = -(e2 * m) / det;
            if (s < 0 || t < 0 || s + t > 1) continue;
            if (std::fabs(w) < best) best = std::fabs(w), expected = P - w * d;
        }
        ON_3dPoint foot;
        const bool found = IntersectMeshAlongDirection(P, &mesh, foot, false, d);
        ASSERT_EQ(found, best < HUGE_VAL) << n;
        if (!found) continue;
        ++hits;
        EXPECT_LT(foot.DistanceTo(expected), 1e-9) << n;
    }
    EXPECT_GT(hits, 50);
    // Over the mesh, 2 out along a vertex normal-ish direction: the foot is the closest point.
    const ON_3dPoint P(0.3, 0.2, 6.5);
    ON_3dPoint foot, closest;
    int face = -1;
    ASSERT_TRUE(mesh.GetClosestPoint(P, &closest, &face));
    ASSERT_TRUE(IntersectMeshAlongDirection(P, &mesh, foot, true, ON_3dVector(1, 0, 0)));
    EXPECT_LT(foot.DistanceTo(closest), 1e-9);
    ON_Mesh empty;
    EXPECT_FALSE(IntersectMeshAlongDirection(P, &empty, foot, true, kZ));
    EXPECT_FALSE(IntersectMeshAlongDirection(P, nullptr, foot, false, kZ));
}

// The first crossing of a zigzag with the plane y = 0.5 is on its first segment,
// at x = 0.25; a curve that stays below the plane has none.
TEST(HostDistanceHelpers, FirstCurvePlaneCrossingHasTheSmallestParameter)
{
    ON_3dPointArray zigzag;
    for (int i = 0; i <= 6; ++i) zigzag.Append(ON_3dPoint(i, i % 2 == 0 ? 1.0 : -1.0, 0.0));
    ON_PolylineCurve curve(zigzag);
    const ON_Plane plane(ON_3dPoint(0, 0.5, 0), ON_3dVector(0, 1, 0));
    ON_3dPoint point;
    ASSERT_TRUE(FirstCurvePlaneIntersection(&curve, plane, 0.01, point));
    EXPECT_NEAR(point.x, 0.25, 0.01);
    EXPECT_NEAR(point.y, 0.5, 0.01);
    curve.Reverse();
    ASSERT_TRUE(FirstCurvePlaneIntersection(&curve, plane, 0.01, point));
    EXPECT_NEAR(point.x, 5.75, 0.01);
    const ON_Plane above(ON_3dPoint(0, 3, 0), ON_3dVector(0, 1, 0));
    EXPECT_FALSE(FirstCurvePlaneIntersection(&curve, above, 0.01, point));
    EXPECT_FALSE(FirstCurvePlaneIntersection(nullptr, plane, 0.01, point));
}

}  // namespace host_distance_helpers_test
