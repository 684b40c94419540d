// Picking and projection queries: nearest control points, ends and curve points
// to a pick line, hits on breps, meshes and surfaces, point projection and the
// projectable intervals of curves.
#include "topology/HevKrPickQueries.h"

#include "HostGeometryTestSupport.h"

#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

const ON_3dVector kDown(0, 0, -1);
const double kOnFace = 0.01;

std::unique_ptr<ON_NurbsCurve> WavyCurve()
{
    auto c = std::make_unique<ON_NurbsCurve>(3, false, 4, 7);
    c->MakeClampedUniformKnotVector();
    const ON_3dPoint cv[] = {{0, 0, 0}, {1, 3, 1}, {2, -2, 2}, {4, 2, -1}, {5, 0, 3}, {7, 1, 0}, {8, -1, 1}};
    for (int i = 0; i < 7; ++i) c->SetCV(i, cv[i]);
    return c;
}

// The smallest distance from points of the curve to the segment, by dense sampling.
double BruteCurveLineDistance(const ON_Curve& c, const ON_Line& line)
{
    const ON_Interval d = c.Domain();
    double best = 1e300;
    for (int i = 0; i <= 20000; ++i) best = std::fmin(best, line.DistanceTo(c.PointAt(d.ParameterAt(i / 20000.0))));
    return best;
}

TEST(PickQueries, NearestControlPointsToALine)
{
    auto curve = WavyCurve();
    const ON_Line line(ON_3dPoint(3, -5, 0), ON_3dPoint(3, 5, 0.5));
    ON_3dPoint p;
    double d = -1.0;
    ASSERT_TRUE(NearestCurveControlPointToLine(line, curve.get(), p, d));
    double best = 1e300;
    ON_3dPoint bestCv;
    for (int i = 0; i < curve->CVCount(); ++i) {
        ON_3dPoint cv;
        curve->GetCV(i, cv);
        if (line.DistanceTo(cv) < best) {
            best = line.DistanceTo(cv);
            bestCv = cv;
        }
    }
    EXPECT_EQ(p, bestCv);
    EXPECT_DOUBLE_EQ(d, best);
    ON_LineCurve notNurbs(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    EXPECT_FALSE(NearestCurveControlPointToLine(line, &notNurbs, p, d));
    EXPECT_FALSE(NearestCurveControlPointToLine(line, nullptr, p, d));

    // A brep of a NURBS face: its control points; a plane face has none to offer.
    ON_NurbsSurface ns(3, false, 2, 2, 3, 3);
    ns.MakeClampedUniformKnotVector(0);
    ns.MakeClampedUniformKnotVector(1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ns.SetCV(i, j, ON_3dPoint(2.0 * i, 2.0 * j, (i == 1 && j == 1) ? 4.0 : 0.0));
    ON_Brep brep;
    ASSERT_NE(brep.NewFace(HostGeometryTest::PlaneSurface(0, 1, 0, 1)), nullptr);
    ASSERT_NE(brep.NewFace(ns), nullptr);
    const ON_Line vertical(ON_3dPoint(2.2, 1.9, -10), ON_3dPoint(2.2, 1.9, 10));
    ASSERT_TRUE(NearestBrepControlPointToLine(vertical, &brep, p, d));
    EXPECT_EQ(p, ON_3dPoint(2, 2, 4));
    EXPECT_NEAR(d, std::hypot(0.2, 0.1), 1e-12);
    auto planeOnly = HostGeometryTest::SquareFace(3.0);
    EXPECT_FALSE(NearestBrepControlPointToLine(vertical, planeOnly.get(), p, d));
    EXPECT_FALSE(NearestBrepControlPointToLine(vertical, nullptr, p, d));
}

TEST(PickQueries, NearestCurveEnd)
{
    // Closed curve: start and end are equally near, the start wins.
    ON_ArcCurve circle(ON_Circle(ON_Plane::World_xy, 2.0));
    ASSERT_TRUE(circle.IsClosed());
    const ON_Line line(ON_3dPoint(5, -1, 0), ON_3dPoint(5, 1, 0));
    ON_3dPoint p;
    double d = 0.0;
    ASSERT_TRUE(NearestCurveEndToLine(line, &circle, p, d, false));
    EXPECT_EQ(p, circle.PointAtStart());
    EXPECT_DOUBLE_EQ(d, line.DistanceTo(circle.PointAtStart()));

    ON_LineCurve open(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0));
    ASSERT_TRUE(NearestCurveEndToLine(line, &open, p, d, false));
    EXPECT_EQ(p, ON_3dPoint(4, 0, 0));
    EXPECT_DOUBLE_EQ(d, 1.0);

    // With segments: the joint of a poly curve may be the nearest end.
    ON_PolyCurve poly;
    poly.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(4.5, 3, 0)));
    poly.Append(new ON_LineCurve(ON_3dPoint(4.5, 3, 0), ON_3dPoint(0, 6, 0)));
    const ON_Line far(ON_3dPoint(5, 3, -1), ON_3dPoint(5, 3, 1));
    ASSERT_TRUE(NearestCurveEndToLine(far, &poly, p, d, true));
    EXPECT_EQ(p, ON_3dPoint(4.5, 3, 0));
    EXPECT_DOUBLE_EQ(d, 0.5);
    ASSERT_TRUE(NearestCurveEndToLine(far, &poly, p, d, false));
    EXPECT_EQ(p, ON_3dPoint(0, 0, 0));
    EXPECT_FALSE(NearestCurveEndToLine(far, nullptr, p, d, true));
}

TEST(PickQueries, NearestCurvePointAgainstBruteForce)
{
    auto curve = WavyCurve();
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> c(-3.0, 9.0);
    for (int trial = 0; trial < 10; ++trial) {
        const ON_Line line(ON_3dPoint(c(rng), c(rng), -8), ON_3dPoint(c(rng), c(rng), 8));
        ON_3dPoint p;
        double d = 0.0;
        ASSERT_TRUE(NearestCurvePointToLine(line, curve.get(), p, d));
        // The answer is a point of the curve ...
        double t = 0.0;
        ASSERT_TRUE(curve->GetClosestPoint(p, &t));
        EXPECT_LT(curve->PointAt(t).DistanceTo(p), 1e-9);
        EXPECT_NEAR(d, line.DistanceTo(p), 1e-12);
        // ... about as near to the line as the nearest one (50 samples, then refined).
        const double brute = BruteCurveLineDistance(*curve, line);
        EXPECT_GE(d, brute - 1e-6);
        EXPECT_LE(d, brute + 0.05) << trial;
    }
    ON_3dPoint p;
    double d = 0.0;
    EXPECT_FALSE(NearestCurvePointToLine(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1)), nullptr, p, d));
}

TEST(PickQueries, NearestPointOfATrimIsOnItsFace)
{
    // A face on the tilted plane: the trim's answer must be a 3-D point of the face.
    ON_Plane plane(ON_3dPoint(0, 0, 2), ON_3dVector(1, 0, 1), ON_3dVector(0, 1, 0));
    ON_PlaneSurface srf(plane);
    srf.SetExtents(0, ON_Interval(0, 4), true);
    srf.SetExtents(1, ON_Interval(0, 4), true);
    ON_Brep brep;
    ASSERT_NE(brep.NewFace(srf), nullptr);
    const ON_BrepTrim* trim = brep.Trim(0);  // the side v = 0, (u, 0) -> plane point
    const ON_Line line(srf.PointAt(2.5, 0) + ON_3dVector(0, -1, 0), srf.PointAt(2.5, 0) + ON_3dVector(0, -1, 3));
    ON_3dPoint p;
    double d = 0.0;
    ASSERT_TRUE(NearestCurvePointToLine(line, trim, p, d));
    EXPECT_NEAR(plane.DistanceTo(p), 0.0, 1e-9);
    const ON_BrepEdge* edge = trim->Edge();
    ASSERT_NE(edge, nullptr);
    EXPECT_NEAR(d, BruteCurveLineDistance(*edge, line), 1e-3);
}

TEST(PickQueries, LinePolylineClosestPointAgainstBruteForce)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> c(-5.0, 5.0);
    for (int trial = 0; trial < 20; ++trial) {
        ON_3dPointArray pts;
        const int n = 2 + trial % 5;
        for (int i = 0; i < n; ++i) pts.Append(ON_3dPoint(c(rng), c(rng), c(rng)));
        const ON_PolylineCurve pl(pts);
        const ON_Line line(ON_3dPoint(c(rng), c(rng), c(rng)), ON_3dPoint(c(rng), c(rng), c(rng)));
        ON_3dPoint p;
        double d = 0.0;
        ASSERT_TRUE(LinePolylineClosestPoint(line, &pl, p, d));
        EXPECT_NEAR(d, line.DistanceTo(p), 1e-12);
        // Never worse than the nearest vertex, and the point lies on the polyline.
        double nearestVertex = 1e300;
        for (int i = 0; i < n; ++i) nearestVertex = std::fmin(nearestVertex, line.DistanceTo(pts[i]));
        EXPECT_LE(d, nearestVertex + 1e-12);
        double t = 0.0;
        ASSERT_TRUE(pl.GetClosestPoint(p, &t));
        EXPECT_LT(pl.PointAt(t).DistanceTo(p), 1e-9);
    }
    // The refinement reaches the crossing inside a segment, where the vertices are far.
    ON_3dPointArray two;
    two.Append(ON_3dPoint(-5, 0, 0));
    two.Append(ON_3dPoint(5, 0, 0));
    const ON_PolylineCurve seg(two);
    ON_3dPoint p;
    double d = 0.0;
    ASSERT_TRUE(LinePolylineClosestPoint(ON_Line(ON_3dPoint(1, -3, 1), ON_3dPoint(1, 3, 1)), &seg, p, d));
    EXPECT_LT(p.DistanceTo(ON_3dPoint(1, 0, 0)), 1e-12);
    EXPECT_NEAR(d, 1.0, 1e-12);
    ON_PolylineCurve onePoint;
    onePoint.m_pline.Append(ON_3dPoint(0, 0, 0));
    EXPECT_FALSE(LinePolylineClosestPoint(ON_Line(ON_3dPoint(1, -3, 1), ON_3dPoint(1, 3, 1)), &onePoint, p, d));
    EXPECT_FALSE(LinePolylineClosestPoint(ON_Line(ON_3dPoint(1, -3, 1), ON_3dPoint(1, 3, 1)), nullptr, p, d));
}

TEST(PickQueries, PointIndices)
{
    ON_SimpleArray<ON_3dPoint> pts;
    pts.Append(ON_3dPoint(0, 0, 0));
    pts.Append(ON_3dPoint(3, 1, 0));
    pts.Append(ON_3dPoint(6, -2, 0));
    pts.Append(ON_3dPoint(3, 1, 0));  // a duplicate: the first one wins
    const ON_Line line(ON_3dPoint(3, 0, -5), ON_3dPoint(3, 0, 5));
    EXPECT_EQ(NearestPointIndexToLine(line, pts), 1);
    EXPECT_EQ(NearestPointIndex(ON_3dPoint(5.5, -1.5, 0), pts), 2);
    EXPECT_EQ(NearestPointIndex(ON_3dPoint(2e8, 0, 0), pts), -1);  // beyond the search's start distance
    const ON_Line along(ON_3dPoint(-10, 0, 0), ON_3dPoint(10, 0, 0));
    EXPECT_EQ(FarthestAlongLineIndex(along, pts), 2);
    ON_SimpleArray<ON_3dPoint> none;
    EXPECT_EQ(NearestPointIndexToLine(line, none), -1);
    EXPECT_EQ(NearestPointIndex(ON_3dPoint(0, 0, 0), none), -1);
    EXPECT_EQ(FarthestAlongLineIndex(along, none), -1);
    const ON_Line degenerate(ON_3dPoint(1, 1, 1), ON_3dPoint(1, 1, 1));
    EXPECT_EQ(FarthestAlongLineIndex(degenerate, pts), -1);
}

TEST(PickQueries, PickThroughOverlappingFacesTakesTheFartherPoint)
{
    auto stacked = HostGeometryTest::StackedFaces(10.0, 1.0);
    ASSERT_TRUE(stacked);
    ON_3dPoint p;
    const ON_Line up(ON_3dPoint(3, 4, -5), ON_3dPoint(3, 4, 5));
    EXPECT_EQ(LineHitOnBrep(up, stacked.get(), p), 1);
    EXPECT_LT(p.DistanceTo(ON_3dPoint(3, 4, 1)), 1e-9);
    const ON_Line down(ON_3dPoint(3, 4, 5), ON_3dPoint(3, 4, -5));
    EXPECT_EQ(LineHitOnBrep(down, stacked.get(), p), 0);
    EXPECT_LT(p.DistanceTo(ON_3dPoint(3, 4, 0)), 1e-9);

    // The same on a mesh of two stacked squares.
    ON_Mesh mesh;
    HostGeometryTest::AddSquare(mesh, 10.0, 0.0, true);
    HostGeometryTest::AddSquare(mesh, 10.0, 1.0, false);
    ASSERT_TRUE(LineHitOnMesh(up, &mesh, p));
    EXPECT_LT(p.DistanceTo(ON_3dPoint(3, 4, 1)), 1e-6);
    ASSERT_TRUE(LineHitOnMesh(down, &mesh, p));
    EXPECT_LT(p.DistanceTo(ON_3dPoint(3, 4, 0)), 1e-6);
    ON_Mesh empty;
    EXPECT_FALSE(LineHitOnMesh(up, &empty, p));
    EXPECT_FALSE(LineHitOnMesh(up, nullptr, p));
}

TEST(PickQueries, AHitOutsideTheTrimsIsNoHit)
{
    auto holed = HostGeometryTest::SquareFace(10.0, 4.0, 6.0);
    const ON_BrepFace* face = holed->Face(0);
    const ON_Line throughHole(ON_3dPoint(5, 5, -3), ON_3dPoint(5, 5, 3));
    ON_3dPoint p(7, 7, 7);
    EXPECT_EQ(LineHitOnBrep(throughHole, holed.get(), p), -1);
    EXPECT_EQ(p, ON_3dPoint(7, 7, 7));  // unchanged
    EXPECT_FALSE(LineHitOnSurface(throughHole, face, p));
    // The face's surface alone is hit there.
    EXPECT_TRUE(LineHitOnSurface(throughHole, face->SurfaceOf(), p));
    EXPECT_LT(p.DistanceTo(ON_3dPoint(5, 5, 0)), 1e-9);
    // Beside the hole the face is hit.
    const ON_Line beside(ON_3dPoint(2, 5, -3), ON_3dPoint(2, 5, 3));
    EXPECT_EQ(LineHitOnBrep(beside, holed.get(), p), 0);
    EXPECT_LT(p.DistanceTo(ON_3dPoint(2, 5, 0)), 1e-9);
    EXPECT_TRUE(LineHitOnSurface(beside, face, p));

    // Curves: through the hole no hit, through the face the crossing point.
    ON_LineCurve curveThroughHole(ON_3dPoint(5, 5, -3), ON_3dPoint(5, 5, 3));
    EXPECT_FALSE(CurveHitOnBrep(&curveThroughHole, holed.get(), p));
    EXPECT_FALSE(CurveHitOnSurface(&curveThroughHole, face, p));
    EXPECT_TRUE(CurveHitOnSurface(&curveThroughHole, face->SurfaceOf(), p));
    ON_LineCurve curveBeside(ON_3dPoint(1, 2, -3), ON_3dPoint(3, 2, 3));
    ASSERT_TRUE(CurveHitOnBrep(&curveBeside, holed.get(), p));
    EXPECT_LT(p.DistanceTo(ON_3dPoint(2, 2, 0)), 1e-9);
    EXPECT_FALSE(CurveHitOnBrep(nullptr, holed.get(), p));
    EXPECT_FALSE(CurveHitOnSurface(&curveBeside, nullptr, p));
    EXPECT_EQ(LineHitOnBrep(beside, nullptr, p), -1);
}

TEST(PickQueries, NormalModeNearTheBrepAnswersWithoutALineTest)
{
    auto square = HostGeometryTest::SquareFace(10.0);
    ON_3dPoint hit;
    // Beside the face, 0.005 from its edge in the face's plane: no line along any
    // normal would hit, but a point that near lies on the brep.
    ASSERT_TRUE(PointProjectsOnBrep(ON_3dPoint(10.005, 5, 0), square.get(), hit, true, ON_3dVector(0, 0, 0)));
    EXPECT_LT(hit.DistanceTo(ON_3dPoint(10, 5, 0)), 1e-9);
    ASSERT_TRUE(PointProjectsOnBrep(ON_3dPoint(3, 3, 0.005), square.get(), hit, true, ON_3dVector(0, 0, 0)));
    EXPECT_LT(hit.DistanceTo(ON_3dPoint(3, 3, 0)), 1e-9);
}

TEST(PickQueries, NormalModeFootOnAnEdgeOrVertexDoesNotProject)
{
    auto square = HostGeometryTest::SquareFace(10.0);
    ON_3dPoint hit;
    struct Case {
        ON_3dPoint point;
        bool projects;
    };
    for (const Case& c : {Case{ON_3dPoint(4, 6, 3), true}, Case{ON_3dPoint(4, 6, -2), true},
                          Case{ON_3dPoint(11, 5, 3), false}, Case{ON_3dPoint(12, 12, 3), false},
                          Case{ON_3dPoint(-1, -1, -1), false}}) {
        const bool got = PointProjectsOnBrep(c.point, square.get(), hit, true, ON_3dVector(0, 0, 0));
        EXPECT_EQ(got, c.projects) << c.point.x << " " << c.point.y << " " << c.point.z;
        if (got) {
            EXPECT_LT(hit.DistanceTo(ON_3dPoint(c.point.x, c.point.y, 0)), 1e-9);
        }
    }
    ON_Brep noFaces;
    EXPECT_FALSE(PointProjectsOnBrep(ON_3dPoint(1, 1, 1), &noFaces, hit, true, kDown));
    EXPECT_FALSE(PointProjectsOnBrep(ON_3dPoint(1, 1, 1), nullptr, hit, true, kDown));
}

TEST(PickQueries, DirectionModeProjectsAlongTheDirectionBothWays)
{
    auto holed = HostGeometryTest::SquareFace(10.0, 4.0, 6.0);
    ON_3dPoint hit;
    ASSERT_TRUE(PointProjectsOnBrep(ON_3dPoint(2, 2, 5), holed.get(), hit, false, kDown));
    EXPECT_LT(hit.DistanceTo(ON_3dPoint(2, 2, 0)), 1e-9);
    ASSERT_TRUE(PointProjectsOnBrep(ON_3dPoint(2, 2, -5), holed.get(), hit, false, kDown));
    // Slanted: along (1, 0, -1) from (1, 2, 3) to (4, 2, 0), beside the hole.
    ASSERT_TRUE(PointProjectsOnBrep(ON_3dPoint(1, 2, 3), holed.get(), hit, false, ON_3dVector(1, 0, -1)));
    EXPECT_LT(hit.DistanceTo(ON_3dPoint(4, 2, 0)), 1e-9);
    EXPECT_FALSE(PointProjectsOnBrep(ON_3dPoint(5, 5, 5), holed.get(), hit, false, kDown));
    EXPECT_FALSE(PointProjectsOnBrep(ON_3dPoint(20, 5, 5), holed.get(), hit, false, kDown));
    EXPECT_FALSE(PointProjectsOnBrep(ON_3dPoint(2, 2, 5), holed.get(), hit, false, ON_3dVector(0, 0, 0)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(PointProjectsOnBrep(ON_3dPoint(2, 2, 5), holed.get(), hit, false, ON_3dVector(0, nan, 1)));
    EXPECT_FALSE(PointProjectsOnBrep(ON_3dPoint(nan, 2, 5), holed.get(), hit, false, kDown));
}

TEST(PickQueries, MeshAndSurfaceProjection)
{
    ON_Mesh mesh;
    HostGeometryTest::AddSquare(mesh, 10.0, 0.0, false);
    ON_3dPoint hit;
    ASSERT_TRUE(PointProjectsOnMesh(ON_3dPoint(3, 7, 2), &mesh, hit, true, ON_3dVector(0, 0, 0)));
    EXPECT_LT(hit.DistanceTo(ON_3dPoint(3, 7, 0)), 1e-6);
    ASSERT_TRUE(PointProjectsOnMesh(ON_3dPoint(3, 7, 0.004), &mesh, hit, true, ON_3dVector(0, 0, 0)));
    EXPECT_FALSE(PointProjectsOnMesh(ON_3dPoint(12, 7, 2), &mesh, hit, true, ON_3dVector(0, 0, 0)));
    ASSERT_TRUE(PointProjectsOnMesh(ON_3dPoint(3, 7, 2), &mesh, hit, false, ON_3dVector(0, 0, 1)));
    EXPECT_FALSE(PointProjectsOnMesh(ON_3dPoint(12, 7, 2), &mesh, hit, false, ON_3dVector(0, 0, 1)));
    ON_Mesh empty;
    EXPECT_FALSE(PointProjectsOnMesh(ON_3dPoint(3, 7, 2), &empty, hit, false, kDown));

    const ON_PlaneSurface plane = HostGeometryTest::PlaneSurface(0, 10, 0, 10);
    ASSERT_TRUE(PointProjectsOnSurface(ON_3dPoint(3, 7, 2), &plane, hit, true, ON_3dVector(0, 0, 0)));
    EXPECT_LT(hit.DistanceTo(ON_3dPoint(3, 7, 0)), 1e-9);
    // Off the side of the plane surface: its foot is on the boundary and the direction
    // from it is not along the normal.
    EXPECT_FALSE(PointProjectsOnSurface(ON_3dPoint(13, 7, 2), &plane, hit, true, ON_3dVector(0, 0, 0)));
    // Direction mode: the direction is unitised for surfaces, so its length does not matter.
    ASSERT_TRUE(PointProjectsOnSurface(ON_3dPoint(3, 7, 2), &plane, hit, false, ON_3dVector(0, 0, -1e-3)));
    EXPECT_LT(hit.DistanceTo(ON_3dPoint(3, 7, 0)), 1e-9);

    // A face whose foot is over its hole uses the given direction (which misses there).
    auto holed = HostGeometryTest::SquareFace(10.0, 4.0, 6.0);
    EXPECT_FALSE(PointProjectsOnSurface(ON_3dPoint(5, 5, 2), holed->Face(0), hit, true, kDown));
    ASSERT_TRUE(PointProjectsOnSurface(ON_3dPoint(5, 5, 2), holed->Face(0), hit, true, ON_3dVector(-1, 0, -1)));
    EXPECT_LT(hit.DistanceTo(ON_3dPoint(3, 5, 0)), 1e-9);
}

TEST(PickQueries, ProjectionBoundaryLiesAtTheEdge)
{
    auto square = HostGeometryTest::SquareFace(10.0);
    const double tol = 0.001;
    ON_3dPoint b;
    // From inside to outside and back: the boundary x = 10 within the tolerance.
    ASSERT_TRUE(ProjectionBoundaryOnBrep(square.get(), ON_3dPoint(9, 5, 2), ON_3dPoint(12, 5, 2), false, kDown,
                                         tol, b));
    EXPECT_NEAR(b.x, 10.0, 2 * tol);
    EXPECT_LE(b.x, 10.0 + 1e-9);  // a point that projects
    ASSERT_TRUE(ProjectionBoundaryOnBrep(square.get(), ON_3dPoint(13, 5, 2), ON_3dPoint(9.5, 5, 2), false, kDown,
                                         tol, b));
    EXPECT_NEAR(b.x, 10.0, 2 * tol);
    // Both project: the second point; neither: false.
    ASSERT_TRUE(ProjectionBoundaryOnBrep(square.get(), ON_3dPoint(1, 1, 1), ON_3dPoint(2, 2, 2), false, kDown, tol,
                                         b));
    EXPECT_EQ(b, ON_3dPoint(2, 2, 2));
    EXPECT_FALSE(ProjectionBoundaryOnBrep(square.get(), ON_3dPoint(11, 1, 1), ON_3dPoint(12, 2, 2), false, kDown,
                                          tol, b));
    // A boundary exactly at a midpoint (x = 10 between 9 and 11): every later midpoint
    // falls outside, yet the end that projects converges onto the boundary.
    ASSERT_TRUE(ProjectionBoundaryOnBrep(square.get(), ON_3dPoint(9, 5, 2), ON_3dPoint(11, 5, 2), false, kDown,
                                         tol, b));
    EXPECT_EQ(b, ON_3dPoint(10, 5, 2));
    // An unreachable tolerance: 30 steps are not enough.
    EXPECT_FALSE(ProjectionBoundaryOnBrep(square.get(), ON_3dPoint(9, 5, 2), ON_3dPoint(12, 5, 2), false, kDown,
                                          1e-12, b));

    ON_Mesh mesh;
    HostGeometryTest::AddSquare(mesh, 10.0, 0.0, true);
    ASSERT_TRUE(ProjectionBoundaryOnMesh(&mesh, ON_3dPoint(5, 9, 2), ON_3dPoint(5, 11, 2), false, kDown, tol, b));
    EXPECT_NEAR(b.y, 10.0, 2 * tol);
    const ON_PlaneSurface plane = HostGeometryTest::PlaneSurface(0, 10, 0, 10);
    ASSERT_TRUE(
        ProjectionBoundaryOnSurface(&plane, ON_3dPoint(-1, 5, 2), ON_3dPoint(1, 5, 2), false, kDown, tol, b));
    EXPECT_NEAR(b.x, 0.0, 2 * tol);
    EXPECT_FALSE(ProjectionBoundaryOnBrep(nullptr, ON_3dPoint(9, 5, 2), ON_3dPoint(12, 5, 2), false, kDown, tol, b));
}

TEST(PickQueries, ProjectableIntervalsOfCurvesOverABrep)
{
    auto holed = HostGeometryTest::SquareFace(10.0, 4.0, 6.0);
    const double tol = 0.001;
    // Wholly over the face: one interval, the whole domain after merging.
    ON_LineCurve over(ON_Line(ON_3dPoint(1, 1, 3), ON_3dPoint(9, 3, 3)), 0.0, 2.0);
    ON_SimpleArray<ON_Interval> iv = ProjectableIntervalsOnBrep(&over, holed.get(), tol, false, kDown);
    ASSERT_EQ(iv.Count(), 1);
    EXPECT_EQ(iv[0], ON_Interval(0.0, 2.0));

    // Leaving the brep once (x = t from 5 to 15): one interval ending at the edge x = 10.
    ON_LineCurve leaving(ON_Line(ON_3dPoint(5, 2, 3), ON_3dPoint(15, 2, 3)), 5.0, 15.0);
    iv = ProjectableIntervalsOnBrep(&leaving, holed.get(), tol, false, kDown);
    ASSERT_EQ(iv.Count(), 1);
    EXPECT_DOUBLE_EQ(iv[0][0], 5.0);
    EXPECT_NEAR(iv[0][1], 10.0, 2 * tol);

    // Over the hole: two intervals, ending and starting at the hole's sides (hits within
    // the on-face tolerance 0.01 of the boundary count as on the face).
    ON_LineCurve across(ON_Line(ON_3dPoint(1, 5, 3), ON_3dPoint(9, 5, 3)), 1.0, 9.0);
    iv = ProjectableIntervalsOnBrep(&across, holed.get(), tol, false, kDown);
    ASSERT_EQ(iv.Count(), 2);
    EXPECT_DOUBLE_EQ(iv[0][0], 1.0);
    EXPECT_NEAR(iv[0][1], 4.0 + kOnFace, kOnFace + 2 * tol);
    EXPECT_NEAR(iv[1][0], 6.0 - kOnFace, kOnFace + 2 * tol);
    EXPECT_DOUBLE_EQ(iv[1][1], 9.0);

    // In normal mode the same curve gives the same intervals.
    iv = ProjectableIntervalsOnBrep(&across, holed.get(), tol, true, ON_3dVector(0, 0, 0));
    ASSERT_EQ(iv.Count(), 2);
    EXPECT_NEAR(iv[0][1], 4.0 + kOnFace, kOnFace + 2 * tol);
    EXPECT_NEAR(iv[1][0], 6.0 - kOnFace, kOnFace + 2 * tol);

    EXPECT_EQ(ProjectableIntervalsOnBrep(nullptr, holed.get(), tol, false, kDown).Count(), 0);
    EXPECT_EQ(ProjectableIntervalsOnBrep(&across, nullptr, tol, false, kDown).Count(), 0);
}

TEST(PickQueries, ProjectableIntervalsOnMeshesAndSurfaces)
{
    ON_Mesh mesh;
    HostGeometryTest::AddSquare(mesh, 10.0, 0.0, false);
    const double tol = 0.001;
    ON_LineCurve leaving(ON_Line(ON_3dPoint(-5, 2, 3), ON_3dPoint(5, 2, 3)), -5.0, 5.0);
    ON_SimpleArray<ON_Interval> iv = ProjectableIntervalsOnMesh(&leaving, &mesh, tol, false, kDown);
    ASSERT_EQ(iv.Count(), 1);
    EXPECT_NEAR(iv[0][0], 0.0, 2 * tol);
    EXPECT_DOUBLE_EQ(iv[0][1], 5.0);

    const ON_PlaneSurface plane = HostGeometryTest::PlaneSurface(0, 10, 0, 10);
    iv = ProjectableIntervalsOnSurface(&leaving, &plane, tol, false, kDown);
    ASSERT_EQ(iv.Count(), 1);
    EXPECT_NEAR(iv[0][0], 0.0, 2 * tol);
    EXPECT_EQ(ProjectableIntervalsOnMesh(&leaving, nullptr, tol, false, kDown).Count(), 0);
    EXPECT_EQ(ProjectableIntervalsOnSurface(nullptr, &plane, tol, false, kDown).Count(), 0);
}

}  // namespace
