// The small geometric functions on openNURBS objects: polylines and meshes,
// trimmed faces, boxes and directions, and the reference factories.
#include "topology/HevKrHostGeometry.h"

#include "HostGeometryTestSupport.h"

#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_surfaceproxy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

// Between unit vectors this is close to the angle in radians when small and reaches 2 for opposite
// ones, so a flipped sign fails as clearly as a wrong direction.
double Gap(const ON_3dVector& a, const ON_3dVector& b) { return (a - b).Length(); }

// Three spans over the domain [0, 3], with end knots repeated three times so that the curve starts
// and ends on its first and last control points. The tests rely on both the domain and the span
// count.
std::unique_ptr<ON_NurbsCurve> CubicCurve()
{
    auto c = std::make_unique<ON_NurbsCurve>(3, false, 4, 6);
    // openNURBS keeps order + control points - 2 knots, here 4 + 6 - 2 = 8, without the extra knot
    // at each end that other conventions carry.
    const double knots[] = {0, 0, 0, 1, 2, 3, 3, 3};
    for (int i = 0; i < 8; ++i) c->SetKnot(i, knots[i]);
    const ON_3dPoint cv[] = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {5, 1, 2}, {6, -1, 1}, {8, 0, 0}};
    for (int i = 0; i < 6; ++i) c->SetCV(i, cv[i]);
    return c;
}

TEST(HostGeometryFunctions, CurveToPolylineSamplesAtEqualParameterSteps)
{
    auto curve = CubicCurve();
    ON_Polyline pl;
    ASSERT_TRUE(CurveToPolyline(curve.get(), 7, pl));
    ASSERT_EQ(pl.Count(), 7);
    for (int k = 0; k < 7; ++k) {
        // Seven points make six steps of 0.5 over [0, 3]. Point 3 is at t = 1.5, inside the middle
        // span, so steps equal in length or counted per span would not match.
        const double t = 3.0 * k / 6.0;
        ON_3dPoint p;
        curve->EvPoint(t, p);
        EXPECT_LT(pl[k].DistanceTo(p), 1e-12) << k;
    }
    // Compared exactly: the last point has to be the curve's end itself, with no rounding left
    // over from the parameter steps.
    EXPECT_EQ(pl[6], curve->PointAtEnd());

    // A refused call must leave the caller's polyline alone. The one point put in beforehand would
    // be lost if the output were cleared before the arguments are checked.
    ON_Polyline untouched;
    untouched.Append(ON_3dPoint(1, 1, 1));
    EXPECT_FALSE(CurveToPolyline(curve.get(), 1, untouched));
    EXPECT_FALSE(CurveToPolyline(nullptr, 10, untouched));
    EXPECT_EQ(untouched.Count(), 1);
}

// A trim is a curve in the parameter plane of its face, so its points have to go through the
// surface before they mean anything in space.
TEST(HostGeometryFunctions, CurveToPolylineEvaluatesATrimOnItsFace)
{
    // A face on the plane z = 0 tilted by its own plane: (u, v) maps to 3-D off the
    // xy plane, so evaluating the trim itself would be visibly wrong.
    ON_Plane plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 0, 1), ON_3dVector(0, 1, 0));
    ON_PlaneSurface srf(plane);
    // The third argument makes the domain follow the extents, so a parameter is also a length
    // along the plane's axes.
    srf.SetExtents(0, ON_Interval(0, 4), true);
    srf.SetExtents(1, ON_Interval(0, 4), true);
    ON_Brep brep;
    ASSERT_NE(brep.NewFace(srf), nullptr);
    const ON_BrepTrim* trim = brep.Trim(1);
    ASSERT_NE(trim, nullptr);
    ON_Polyline pl;
    ASSERT_TRUE(CurveToPolyline(trim, 5, pl));
    const ON_Interval d = trim->Domain();
    for (int k = 0; k < 5; ++k) {
        // The trim yields (u, v), which the surface then lifts. With the unitised x axis (0.707,
        // 0, 0.707), the parameters (4, 2) become about (3.83, 4, 5.83), far from the flat point
        // (4, 2, 0).
        const ON_3dPoint uv = trim->PointAt(d.ParameterAt(k / 4.0));
        EXPECT_LT(pl[k].DistanceTo(srf.PointAt(uv.x, uv.y)), 1e-12);
        // And the point lies on the plane.
        EXPECT_NEAR(plane.DistanceTo(pl[k]), 0.0, 1e-12);
    }
}

// Distance from the centre and from the plane shows that the points are on the circle; the angle
// check adds that they are evenly spaced and run the right way.
TEST(HostGeometryFunctions, ArcPolylineLiesOnTheArc)
{
    const ON_Plane plane(ON_3dPoint(1, -2, 5), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1));
    std::unique_ptr<ON_Polyline> pl(ArcPolyline(8, plane, 2.5, 0.25, 2.0));
    ASSERT_TRUE(pl);
    // The first argument counts segments, so 8 of them need 9 points, both ends included.
    ASSERT_EQ(pl->Count(), 9);
    for (int k = 0; k < 9; ++k) {
        EXPECT_NEAR((*pl)[k].DistanceTo(plane.origin), 2.5, 1e-12);
        EXPECT_NEAR(plane.DistanceTo((*pl)[k]), 0.0, 1e-12);
        double s = 0.0, t = 0.0;
        plane.ClosestPointTo((*pl)[k], &s, &t);
        // The step is 1.75 / 8 = 0.21875, which puts point 4 at 1.125. The range 0.25 to 2.0 stays
        // below pi, so atan2 returns the angle without a jump of 2 pi.
        EXPECT_NEAR(std::atan2(t, s), 0.25 + k * (1.75 / 8.0), 1e-12);
    }
    struct Bad {
        int n;
        double r, a0, a1;
    };
    // Each row spoils one thing: a single segment, a radius of practically zero, equal angles, an
    // end before the start, and a radius that is not a number. The answer is a null pointer, not
    // an empty polyline.
    for (const Bad& b : {Bad{1, 1, 0, 1}, Bad{4, 1e-16, 0, 1}, Bad{4, 1, 1, 1}, Bad{4, 1, 2, 1},
                         Bad{4, std::numeric_limits<double>::quiet_NaN(), 0, 1}})
        EXPECT_EQ(ArcPolyline(b.n, plane, b.r, b.a0, b.a1), nullptr);
}

TEST(HostGeometryFunctions, ConeMeshWithThreeSegmentsSharesItsVertices)
{
    const ON_Plane plane(ON_3dPoint(1, 1, 1), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0));
    // Height 2 and rim radius 1.5 about the plane's origin: the rim lies at z = 1 and the apex at
    // (1, 1, 3). Only the side is meshed, with one triangle per segment and no base.
    std::unique_ptr<ON_Mesh> mesh(ConeMesh(plane, 2.0, 1.5, 3));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->FaceCount(), 3);
    EXPECT_EQ(mesh->TriangleCount(), 3);
    // Three rim vertices and one apex: every shared vertex combined, the rim closed.
    EXPECT_EQ(mesh->VertexCount(), 4);
    EXPECT_TRUE(mesh->HasVertexNormals());
    EXPECT_TRUE(mesh->IsValid());
    int apexCount = 0;
    // The order of the vertices is left open, so each is sorted by position: it is either the apex
    // or a point that must satisfy both rim conditions.
    for (int i = 0; i < mesh->VertexCount(); ++i) {
        const ON_3dPoint p = mesh->Vertex(i);
        if (p.DistanceTo(ON_3dPoint(1, 1, 3)) < 1e-6)
            ++apexCount;
        else {
            EXPECT_NEAR(p.z, 1.0, 1e-6);
            EXPECT_NEAR(p.DistanceTo(ON_3dPoint(1, 1, 1)), 1.5, 1e-6);
        }
    }
    EXPECT_EQ(apexCount, 1);
    // Every face uses the apex: triangles (rim k, apex, rim k + 1).
    for (int f = 0; f < 3; ++f) {
        EXPECT_TRUE(mesh->m_F[f].IsTriangle());
        // The apex in the middle slot fixes the winding of the triangles, and with it the side
        // their normals point to.
        EXPECT_LT(mesh->Vertex(mesh->m_F[f].vi[1]).DistanceTo(ON_3dPoint(1, 1, 3)), 1e-6);
    }

    // About the world origin the rim's last point, at angle 2 pi, is a rounding error
    // away from the first; the rim must still close.
    for (int n : {3, 7, 24}) {
        std::unique_ptr<ON_Mesh> cone(ConeMesh(ON_Plane::World_xy, 1.0, 1.0, n));
        ASSERT_TRUE(cone);
        // In double precision sin(2 pi) is about -2.4e-16 and not 0. If rim points were merged
        // only when exactly equal, the seam would keep two vertices and the count would be n + 2.
        EXPECT_EQ(cone->VertexCount(), n + 1) << n;
        EXPECT_EQ(cone->FaceCount(), n);
    }
    // Refused in turn: two segments, which enclose nothing, a radius of practically zero, and an
    // infinite height.
    EXPECT_EQ(ConeMesh(plane, 1.0, 1.0, 2), nullptr);
    EXPECT_EQ(ConeMesh(plane, 1.0, 1e-16, 8), nullptr);
    EXPECT_EQ(ConeMesh(plane, std::numeric_limits<double>::infinity(), 1.0, 8), nullptr);
}

TEST(HostGeometryFunctions, MeshFaceNormalOfAQuadUsesTheDiagonals)
{
    // A non-planar quad: the edge pair at corner 0 and the diagonals give different normals.
    ON_Mesh mesh;
    mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
    mesh.SetVertex(1, ON_3dPoint(2, 0, 1));
    mesh.SetVertex(2, ON_3dPoint(2, 2, 0));
    mesh.SetVertex(3, ON_3dPoint(0, 1, 0.5));
    mesh.SetQuad(0, 0, 1, 2, 3);
    mesh.SetTriangle(1, 0, 1, 2);
    const ON_3dPoint p0 = mesh.Vertex(0), p1 = mesh.Vertex(1), p2 = mesh.Vertex(2), p3 = mesh.Vertex(3);
    // For this quad the diagonals (2, 2, 0) and (-2, 1, -0.5) give (-1, 1, 6), while the edges at
    // corner 0 give (-1, -1, 2).
    ON_3dVector diagonals = ON_CrossProduct(p2 - p0, p3 - p1);
    diagonals.Unitize();
    ON_3dVector edges = ON_CrossProduct(p1 - p0, p3 - p0);
    edges.Unitize();
    // Guards the fixture: were the two normals nearly equal, the check below would pass whichever
    // formula is used. Here they differ by about 0.64.
    ASSERT_GT(Gap(diagonals, edges), 0.05);

    ON_3dVector n;
    ASSERT_TRUE(MeshFaceNormal(&mesh, 0, n));
    EXPECT_LT(Gap(n, diagonals), 1e-12);
    // openNURBS stores a triangle with its last index repeated. The diagonals are then p2 - p0 and
    // p2 - p1, whose cross product equals that of the two edges from p0, so one formula can serve
    // both kinds of face.
    ASSERT_TRUE(MeshFaceNormal(&mesh, 1, n));
    ON_3dVector tri = ON_CrossProduct(p1 - p0, p2 - p0);
    tri.Unitize();
    EXPECT_LT(Gap(n, tri), 1e-12);

    // Stored face normals are used as they are (unitised).
    mesh.m_FN.Append(ON_3fVector(0, 0, 2));
    mesh.m_FN.Append(ON_3fVector(0, 3, 0));
    // The geometry of face 1 would give the direction (-2, 2, 4), so (0, 1, 0) can only come from
    // the stored array. Its length of 3 shows that the result is unitised.
    ASSERT_TRUE(MeshFaceNormal(&mesh, 1, n));
    EXPECT_LT(Gap(n, ON_3dVector(0, 1, 0)), 1e-12);

    // The mesh has two faces, so index 2 is the first one past the end.
    EXPECT_FALSE(MeshFaceNormal(&mesh, 2, n));
    EXPECT_FALSE(MeshFaceNormal(&mesh, -1, n));
    EXPECT_FALSE(MeshFaceNormal(nullptr, 0, n));
    // A face whose indices exceed the vertex array is refused, not read.
    ON_Mesh broken;
    broken.SetVertex(0, ON_3dPoint(0, 0, 0));
    broken.SetTriangle(0, 0, 5, 9);
    EXPECT_FALSE(MeshFaceNormal(&broken, 0, n));
}

TEST(HostGeometryFunctions, BoxesGrowAndSnapTowardsZero)
{
    // The layout is the three minima followed by the three maxima. Growing therefore subtracts
    // from the first three numbers and adds to the last three.
    double box[6] = {-1.25, 0.5, 2.0, 3.75, 4.0, 5.5};
    GrowBox(box, 0.5);
    const double grown[6] = {-1.75, 0.0, 1.5, 4.25, 4.5, 6.0};
    // Exact comparison is fair here, since all these values are multiples of 0.25 and carry no
    // rounding error.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], grown[k]);
    // Each number is cut towards zero to a multiple of the step: -1.75 becomes -1 and 4.5 becomes
    // 4. Rounding down would give -2 for the first. The snapped box can thus be smaller than the
    // one passed in, so it must not be taken as a bound of the same content.
    SnapBoxToStep(box, 1.0);
    const double snapped[6] = {-1.0, 0.0, 1.0, 4.0, 4.0, 6.0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], snapped[k]);
    // A step of practically zero leaves the box as it is, where dividing by it would produce huge
    // quotients.
    SnapBoxToStep(box, 1e-16);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], snapped[k]);
    // Nothing to compare: these two calls only have to return without touching the null pointer.
    GrowBox(nullptr, 1.0);
    SnapBoxToStep(nullptr, 1.0);
}

// What is measured is the least distance from the eight corners to the segment. A line that passes
// through the box, or close to the middle of a face, therefore still gets a distance above zero.
TEST(HostGeometryFunctions, BoxLineDistanceIsTheNearestCorner)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-5.0, 5.0);
    for (int trial = 0; trial < 20; ++trial) {
        ON_BoundingBox box;
        // The first call starts the box afresh and the second grows it to take in the other point,
        // so the random corners need no sorting into minima and maxima.
        box.Set(ON_3dPoint(u(rng), u(rng), u(rng)), false);
        box.Set(ON_3dPoint(u(rng), u(rng), u(rng)), true);
        const ON_Line line(ON_3dPoint(u(rng), u(rng), u(rng)), ON_3dPoint(u(rng), u(rng), u(rng)));
        double best = 1e300;
        for (int c = 0; c < 8; ++c) {
            // The three bits of c choose the maximum or minimum in x, y and z, so 0 to 7 visits
            // each corner once; c = 5 is (max, min, max).
            const ON_3dPoint p((c & 1) ? box.m_max.x : box.m_min.x, (c & 2) ? box.m_max.y : box.m_min.y,
                               (c & 4) ? box.m_max.z : box.m_min.z);
            // Distance to the segment by dense sampling.
            for (int s = 0; s <= 2000; ++s) best = std::fmin(best, p.DistanceTo(line.PointAt(s / 2000.0)));
        }
        // The segment is at most about 17.3 long, so samples are no more than 0.0087 apart and the
        // nearest one is within 0.0044 of the true foot. That error fits into the 1e-2 allowed.
        EXPECT_NEAR(BoxLineDistance(box, line), best, 1e-2);
        // Sampling can only overestimate the distance, so the function may fall below the sampled
        // value but not rise above it.
        EXPECT_LE(BoxLineDistance(box, line), best + 1e-12);
    }
    // An empty box has no corners to measure, and the answer is then exactly 1e59 instead of a
    // length.
    EXPECT_EQ(BoxLineDistance(ON_BoundingBox(), ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0))), 1e59);
}

TEST(HostGeometryFunctions, DirectionsInPlaneAndAlongAVector)
{
    const ON_Plane plane(ON_3dPoint(3, 1, -2), ON_3dVector(1, 1, 0), ON_3dVector(0, 0, 1));
    const ON_3dVector v(1, 2, 3);
    // The plane's normal is (1, -1, 0) / sqrt(2). Taking the part along it out of (1, 2, 3) leaves
    // (1.5, 1.5, 3), which unitises to about (0.41, 0.41, 0.82).
    const ON_3dVector d = DirectionInPlane(v, plane);
    EXPECT_NEAR(d.Length(), 1.0, 1e-12);
    EXPECT_NEAR(d * plane.Normal(), 0.0, 1e-12);
    // The in-plane part of v, unitised.
    ON_3dVector inPlane = v - plane.Normal() * (v * plane.Normal());
    inPlane.Unitize();
    EXPECT_LT(Gap(d, inPlane), 1e-9);
    EXPECT_TRUE(DirectionInPlane(ON_3dVector(0, 0, 0), plane).IsZero());
    EXPECT_TRUE(DirectionInPlane(plane.Normal() * 3.0, plane).IsZero());  // no direction, not noise

    const ON_3dVector q(0, 2, 0);
    // The result is q unitised, with the sign of the dot product: (1, 1, 0) gives +2 and keeps q's
    // direction, while (1, -1, 5) gives -2 and turns it round. The length of either argument has
    // no influence.
    EXPECT_LT(Gap(DirectionAlong(ON_3dVector(1, 1, 0), q), ON_3dVector(0, 1, 0)), 1e-12);
    EXPECT_LT(Gap(DirectionAlong(ON_3dVector(1, -1, 5), q), ON_3dVector(0, -1, 0)), 1e-12);
    // At a right angle neither sign is right, and a zero q has no direction; both give the zero
    // vector, which callers must expect in place of a unit one.
    EXPECT_TRUE(DirectionAlong(ON_3dVector(1, 0, 0), q).IsZero());
    EXPECT_TRUE(DirectionAlong(ON_3dVector(1, 0, 0), ON_3dVector(0, 0, 0)).IsZero());
}

TEST(HostGeometryFunctions, BezierTests)
{
    auto cubic = CubicCurve();
    EXPECT_FALSE(IsBezierCurve(cubic.get()));  // three spans
    // Order 4 with 4 control points is a single span. The points themselves are never set, because
    // the answer must depend on the structure alone.
    ON_NurbsCurve bezier(3, false, 4, 4);
    bezier.MakeClampedUniformKnotVector();
    EXPECT_TRUE(IsBezierCurve(&bezier));
    // The same structure with weights is refused, so a true result also tells the caller that the
    // curve is not rational.
    ON_NurbsCurve rational(3, true, 4, 4);
    rational.MakeClampedUniformKnotVector();
    EXPECT_FALSE(IsBezierCurve(&rational));
    EXPECT_FALSE(IsBezierCurve(nullptr));

    ON_NurbsSurface patch(3, false, 3, 4, 3, 4);
    patch.MakeClampedUniformKnotVector(0);
    patch.MakeClampedUniformKnotVector(1);
    EXPECT_TRUE(IsBezierSurface(&patch));
    // Four control points at order 3 make two spans in u, while v stays a single span. One divided
    // direction is enough to refuse the surface.
    ON_NurbsSurface twoSpans(3, false, 3, 4, 4, 4);
    twoSpans.MakeClampedUniformKnotVector(0);
    twoSpans.MakeClampedUniformKnotVector(1);
    EXPECT_FALSE(IsBezierSurface(&twoSpans));
    EXPECT_FALSE(IsBezierSurface(nullptr));
}

TEST(HostGeometryFunctions, NearDomainBoundary)
{
    // The domain is [0, 10] in u and [-2, 2] in v; its unequal sides and offset origin expose a
    // mix-up of the two directions.
    const ON_PlaneSurface s = HostGeometryTest::PlaneSurface(0, 10, -2, 2);
    struct Case {
        double u, v;
        bool near;
    };
    // With a distance of 0.1, each of the four sides is approached to 0.05 in turn. The last case
    // is 0.2 from two sides at once, which does not add up to being near.
    for (const Case& c : {Case{5, 0, false}, Case{0.05, 0, true}, Case{9.95, 0, true}, Case{5, -1.95, true},
                          Case{5, 1.95, true}, Case{0.2, 1.8, false}})
        EXPECT_EQ(IsNearDomainBoundary(&s, c.u, c.v, 0.1), c.near) << c.u << " " << c.v;
    EXPECT_FALSE(IsNearDomainBoundary(nullptr, 0, 0, 1));
}

TEST(HostGeometryFunctions, TrimmedFacesAreRecognised)
{
    // The three faces share the domain [0, 10] squared: one bounded by the domain's own sides, one
    // with a square hole from 4 to 6, and one whose outer loop runs from 2 to 8.
    auto plain = HostGeometryTest::SquareFace(10.0);
    auto holed = HostGeometryTest::SquareFace(10.0, 4.0, 6.0);
    auto smaller = HostGeometryTest::TrimmedSquareFace(10.0, 2.0, 8.0);
    ASSERT_TRUE(plain && holed && smaller);
    // This face has a loop of trims as well, but the loop follows the sides of the domain and cuts
    // nothing away, so it does not count as trimmed.
    EXPECT_FALSE(IsTrimmedFace(plain->Face(0)));
    EXPECT_TRUE(IsTrimmedFace(holed->Face(0)));
    EXPECT_TRUE(IsTrimmedFace(smaller->Face(0)));
    EXPECT_TRUE(IsTrimmedFaceObject(holed->Face(0)));
    // The brep contains a trimmed face but is not a face itself; the object version looks at the
    // type first and does not search inside.
    EXPECT_FALSE(IsTrimmedFaceObject(holed.get()));
    EXPECT_FALSE(IsTrimmedFaceObject(nullptr));
    EXPECT_FALSE(IsTrimmedFace(nullptr));
}

TEST(HostGeometryFunctions, FaceParameterBox)
{
    auto owner = std::shared_ptr<ON_Brep>(HostGeometryTest::TrimmedSquareFace(10.0, 2.0, 8.0).release());
    auto holedBrep = HostGeometryTest::SquareFace(10.0, 4.0, 6.0);
    auto plainBrep = HostGeometryTest::SquareFace(10.0);
    ASSERT_TRUE(owner && holedBrep && plainBrep);
    // This reference does not delete the brep, so owner has to outlive it and whatever shares its
    // holder.
    GeometryRef<ON_Brep> brepRef = GeometryRef<ON_Brep>::NotOwned(owner.get());

    // A face trimmed inside its domain: the outer loop's box.
    GeometryRef<ON_Surface> face = GeometryRef<ON_Surface>::Share<ON_Brep>(owner->Face(0), brepRef);
    ON_Interval u, v;
    GeometryRef<ON_BrepFace> ref = FaceParameterBox(face, u, v);
    ASSERT_EQ(ref.Get(), owner->Face(0));
    // The same holder as the brep's reference: the returned face is a part of the brep and must
    // keep the whole of it alive.
    EXPECT_EQ(ref.holder, brepRef.holder);
    EXPECT_NEAR(u[0], 2.0, 1e-9);
    EXPECT_NEAR(u[1], 8.0, 1e-9);
    EXPECT_NEAR(v[0], 2.0, 1e-9);
    EXPECT_NEAR(v[1], 8.0, 1e-9);

    // A face trimmed only by a hole: its outer loop is the domain, so the domain stays,
    // but the face reference still comes back.
    GeometryRef<ON_Brep> holedRef = GeometryRef<ON_Brep>::NotOwned(holedBrep.get());
    GeometryRef<ON_Surface> holed = GeometryRef<ON_Surface>::Share<ON_Brep>(holedBrep->Face(0), holedRef);
    ref = FaceParameterBox(holed, u, v);
    EXPECT_EQ(ref.Get(), holedBrep->Face(0));
    // u and v still hold [2, 8] from the previous call, so the domain has to be written and not
    // merely left unchanged.
    EXPECT_EQ(u, ON_Interval(0, 10));
    EXPECT_EQ(v, ON_Interval(0, 10));

    // An outer loop within 0.001 of the domain keeps the domain; just beyond, its box.
    for (double inset : {0.0005, 0.002}) {
        auto nearly = HostGeometryTest::TrimmedSquareFace(10.0, inset, 10.0 - inset);
        ASSERT_TRUE(nearly);
        GeometryRef<ON_Brep> nearlyRef = GeometryRef<ON_Brep>::NotOwned(nearly.get());
        GeometryRef<ON_Surface> f = GeometryRef<ON_Surface>::Share<ON_Brep>(nearly->Face(0), nearlyRef);
        EXPECT_EQ(FaceParameterBox(f, u, v).Get(), nearly->Face(0));
        // An inset of 0.0005 counts as the full domain and gives 0 and 10; one of 0.002 is kept
        // and gives 0.002 and 9.998.
        const double expected = inset < 0.001 ? 0.0 : inset;
        EXPECT_NEAR(u[0], expected, 1e-12) << inset;
        EXPECT_NEAR(v[1], 10.0 - expected, 1e-12) << inset;
    }

    // Untrimmed face and plain surface: domains, empty reference.
    GeometryRef<ON_Brep> plainRef = GeometryRef<ON_Brep>::NotOwned(plainBrep.get());
    GeometryRef<ON_Surface> plain = GeometryRef<ON_Surface>::Share<ON_Brep>(plainBrep->Face(0), plainRef);
    const std::int64_t before = plainRef.UseCount();
    EXPECT_FALSE(FaceParameterBox(plain, u, v));
    // The empty result must not leave a count behind on the brep, or the brep would never be
    // released.
    EXPECT_EQ(plainRef.UseCount(), before);
    GeometryRef<ON_Surface> surface = GeometryRef<ON_Surface>::Owning(new ON_PlaneSurface(HostGeometryTest::PlaneSurface(1, 3, 4, 9)));
    EXPECT_FALSE(FaceParameterBox(surface, u, v));
    EXPECT_EQ(u, ON_Interval(1, 3));
    EXPECT_EQ(v, ON_Interval(4, 9));
    EXPECT_FALSE(FaceParameterBox(GeometryRef<ON_Surface>(), u, v));
}

TEST(HostGeometryFunctions, FaceCastSharesTheHolder)
{
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(HostGeometryTest::SquareFace(4.0).release());
    GeometryRef<ON_Surface> face = GeometryRef<ON_Surface>::Share<ON_Brep>(brep->Face(0), brep);
    const std::int64_t count = brep.UseCount();
    GeometryRef<ON_BrepFace> cast = CastGeometryRef<ON_BrepFace>(face);
    EXPECT_EQ(cast.Get(), brep->Face(0));
    // The cast reference counts as one more user of the brep, next to the face reference it was
    // made from.
    EXPECT_EQ(brep.UseCount(), count + 1);
    GeometryRef<ON_Object> trim = GeometryRef<ON_Object>::Share<ON_Brep>(brep->Trim(0), brep);
    const std::int64_t count2 = brep.UseCount();
    // A trim shares the brep's holder just as the face does, but it is of another class, so the
    // cast comes back empty. The unchanged count below shows that the failed cast gave back
    // whatever it took.
    EXPECT_FALSE(CastGeometryRef<ON_BrepFace>(trim));
    EXPECT_EQ(brep.UseCount(), count2);
}

TEST(HostGeometryFunctions, CurveIntervalsOnAnUntrimmedFaceAreTheWholeDomain)
{
    auto plain = HostGeometryTest::SquareFace(10.0);
    // Far away from the face: without sampling the answer is still the whole domain.
    ON_LineCurve far(ON_Line(ON_3dPoint(100, 100, 50), ON_3dPoint(200, 100, 50)), 2.0, 7.0);
    // The curve is nowhere near the face, so an answer based on distance would be empty. The
    // domain [2, 7] also shows that the curve's own parameters are returned and not a range of 0
    // to 1.
    ON_SimpleArray<ON_Interval> iv = CurveIntervalsOnFace(&far, plain->Face(0), 0.01);
    ASSERT_EQ(iv.Count(), 1);
    EXPECT_EQ(iv[0], ON_Interval(2.0, 7.0));
    iv = CurveIntervalsOnFace(&far, plain.get(), 0.01);  // not a face at all
    ASSERT_EQ(iv.Count(), 1);
    EXPECT_EQ(iv[0], ON_Interval(2.0, 7.0));
    // Without a curve there is no domain to fall back on, so the array is empty.
    EXPECT_EQ(CurveIntervalsOnFace(nullptr, plain->Face(0), 0.01).Count(), 0);
}

TEST(HostGeometryFunctions, CurveLeavingAndReenteringATrimmedFaceGivesTwoIntervals)
{
    auto holed = HostGeometryTest::SquareFace(10.0, 4.0, 6.0);
    const ON_BrepFace* face = holed->Face(0);
    // Across the hole at y = 5, above the face; x = t.
    ON_LineCurve across(ON_Line(ON_3dPoint(0.5, 5, 1), ON_3dPoint(9.5, 5, 1)), 0.5, 9.5);
    const double tol = 0.01;
    ON_SimpleArray<ON_Interval> iv = CurveIntervalsOnFace(&across, face, tol);
    // Since x = t on this curve, the intervals can be read as positions: about [0.5, 4] and [6,
    // 9.5].
    ASSERT_EQ(iv.Count(), 2);
    // The outer ends are those of the curve's domain and need no search, hence the tight
    // comparison; only the inner ends carry the search tolerance.
    EXPECT_DOUBLE_EQ(iv[0][0], 0.5);
    EXPECT_DOUBLE_EQ(iv[1][1], 9.5);
    // The interval ends sit at the hole's sides, within the search tolerance (the
    // boundary counts as on the face, so the ends may reach into the hole by tol).
    EXPECT_NEAR(iv[0][1], 4.0, 2 * tol);
    EXPECT_NEAR(iv[1][0], 6.0, 2 * tol);
    // Every sample inside the intervals lies on the face.
    for (int i = 0; i < iv.Count(); ++i)
        for (int k = 0; k <= 20; ++k) {
            const double t = iv[i].ParameterAt(k / 20.0);
            const double x = across.PointAt(t).x;
            EXPECT_TRUE(x <= 4.0 + 2 * tol || x >= 6.0 - 2 * tol) << t;
        }

    // Wholly on the face: the 29 segments merge into the whole domain.
    ON_LineCurve inside(ON_Line(ON_3dPoint(1, 1, 2), ON_3dPoint(9, 2, 2)), 0.0, 1.0);
    iv = CurveIntervalsOnFace(&inside, face, tol);
    ASSERT_EQ(iv.Count(), 1);
    EXPECT_EQ(iv[0], ON_Interval(0.0, 1.0));

    // Wholly over the hole: nothing.
    ON_LineCurve inHole(ON_Line(ON_3dPoint(4.5, 4.5, 1), ON_3dPoint(5.5, 5.5, 1)), 0.0, 1.0);
    EXPECT_EQ(CurveIntervalsOnFace(&inHole, face, tol).Count(), 0);
}

TEST(HostGeometryFunctions, CurveIntervalsKeepTheirEndsOnAPassOverTheSamePlace)
{
    // A curve that passes over the hole's edge x = 4 twice at the same (x, y), out at
    // z = 0.5 and back at z = 1.5: the return crossing's nearest curve point overall
    // lies on the lower pass, yet its parameter must come from its own pass, so that
    // the intervals run forwards.
    auto holed = HostGeometryTest::SquareFace(10.0, 4.0, 6.0);
    ON_3dPointArray pts;
    pts.Append(ON_3dPoint(1, 5, 0.5));
    pts.Append(ON_3dPoint(5, 5, 0.5));
    pts.Append(ON_3dPoint(5, 5, 1.5));
    pts.Append(ON_3dPoint(1, 5, 1.5));
    // The polyline's parameter is the index of its points, so x = 4 is met at t = 0.75 on the way
    // out and at t = 2.25 on the way back. The expected intervals are about [0, 0.75] and [2.25,
    // 3].
    ON_PolylineCurve hairpin(pts);
    ON_SimpleArray<ON_Interval> iv = CurveIntervalsOnFace(&hairpin, holed->Face(0), 0.01);
    ASSERT_EQ(iv.Count(), 2);
    for (int i = 0; i < iv.Count(); ++i) EXPECT_LT(iv[i][0], iv[i][1]);
    // If the return crossing took its parameter from the lower pass, the second interval would
    // start near 0.75 instead of 2.25 and no longer lie clear of the first.
    EXPECT_LT(iv[0][1], iv[1][0]);
    EXPECT_NEAR(hairpin.PointAt(iv[0][1]).x, 4.0, 0.02);
    EXPECT_NEAR(hairpin.PointAt(iv[1][0]).x, 4.0, 0.02);
}

TEST(HostGeometryFunctions, TrimCrossingLiesOnTheTrim)
{
    auto holed = HostGeometryTest::SquareFace(10.0, 4.0, 6.0);
    const ON_BrepFace* face = holed->Face(0);
    const double tol = 0.001;
    ON_2dPoint crossing;
    // The segment starts on the face and ends in the hole. It meets the side x = 4 three quarters
    // of the way along, at y = 5.375.
    ASSERT_TRUE(FindTrimCrossing(face, ON_2dPoint(1, 5), ON_2dPoint(5, 5.5), tol, crossing));
    EXPECT_NEAR(crossing.x, 4.0, 2 * tol);
    // The crossing may be off along the segment by the tolerance but not sideways, so y is
    // computed from the x that was found and compared tightly.
    EXPECT_NEAR(crossing.y, 5.0 + 0.5 * (crossing.x - 1.0) / 4.0, 1e-12);  // on the segment
    // The reverse direction finds the same side.
    ASSERT_TRUE(FindTrimCrossing(face, ON_2dPoint(5, 5.5), ON_2dPoint(1, 5), tol, crossing));
    EXPECT_NEAR(crossing.x, 4.0, 2 * tol);
    // Both on, both off, or no face: false.
    EXPECT_FALSE(FindTrimCrossing(face, ON_2dPoint(1, 1), ON_2dPoint(2, 2), tol, crossing));
    // Both ends lie in the hole, so there is no change from on to off for the search to close in
    // on.
    EXPECT_FALSE(FindTrimCrossing(face, ON_2dPoint(4.5, 4.5), ON_2dPoint(5.5, 5.5), tol, crossing));
    EXPECT_FALSE(FindTrimCrossing(nullptr, ON_2dPoint(1, 5), ON_2dPoint(5, 5), tol, crossing));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(FindTrimCrossing(face, ON_2dPoint(nan, 5), ON_2dPoint(5, 5), tol, crossing));
}

TEST(HostGeometryFunctions, ClosestPointOnTrimmedFaceAgainstBruteForce)
{
    auto holed = HostGeometryTest::SquareFace(10.0, 4.0, 6.0);
    const ON_BrepFace* face = holed->Face(0);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> xy(-2.0, 12.0), z(-3.0, 3.0);
    for (int trial = 0; trial < 20; ++trial) {
        const ON_3dPoint p(xy(rng), xy(rng), z(rng));
        const ON_3dPoint q = ClosestPointOnTrimmedFace(p, face);
        // Brute force over a fine grid of the trimmed face (hole excluded).
        double best = 1e300;
        for (int i = 0; i <= 200; ++i)
            for (int j = 0; j <= 200; ++j) {
                const double x = i * 0.05, y = j * 0.05;
                // The strict comparisons keep grid points on the hole's sides, since the boundary
                // still belongs to the face and is often where the nearest point lies.
                if (x > 4.0 && x < 6.0 && y > 4.0 && y < 6.0) continue;
                best = std::fmin(best, p.DistanceTo(ON_3dPoint(x, y, 0)));
            }
        // With a grid of 0.05 the nearest grid point is at most 0.05 * sqrt(2) / 2 = 0.035 from
        // the true foot, so the brute force distance is too large by no more than that.
        EXPECT_NEAR(p.DistanceTo(q), best, 0.04) << p.x << " " << p.y << " " << p.z;
        EXPECT_NEAR(q.z, 0.0, 1e-9);
    }
    // Over the hole the answer is on the hole's boundary.
    const ON_3dPoint q = ClosestPointOnTrimmedFace(ON_3dPoint(5, 4.4, 2), face);
    // The point is 0.4 from the side y = 4, 1 from the sides in x and 1.6 from y = 6, so the foot
    // is unique.
    EXPECT_LT(q.DistanceTo(ON_3dPoint(5, 4, 0)), 1e-6);
    // Without a face the point itself comes back, so a caller cannot tell this case from a point
    // lying on the face.
    EXPECT_EQ(ClosestPointOnTrimmedFace(ON_3dPoint(1, 2, 3), nullptr), ON_3dPoint(1, 2, 3));
}

TEST(HostGeometryFunctions, CurveOnSurfaceFromParameterPointsKeepsTheSurfaceAlive)
{
    // Counts how many of these surfaces exist, so the test can see the moment of deletion itself
    // and not just the reference count.
    struct CountingSurface : ON_PlaneSurface {
        int* live;
        CountingSurface(const ON_PlaneSurface& s, int* l) : ON_PlaneSurface(s), live(l) { ++*live; }
        ~CountingSurface() override { --*live; }
    };
    int live = 0;
    GeometryRef<ON_Surface> surface =
        GeometryRef<ON_Surface>::Owning(new CountingSurface(HostGeometryTest::PlaneSurface(0, 4, 0, 4, 1.5), &live));
    ON_SimpleArray<ON_2dPoint> uv;
    uv.Append(ON_2dPoint(0, 0));
    uv.Append(ON_2dPoint(1, 2));
    uv.Append(ON_2dPoint(3, 3));
    GeometryRef<ON_CurveOnSurface> cos = CurveOnSurfaceFromUVPoints(surface, uv);
    ASSERT_TRUE(cos);
    EXPECT_EQ(surface.UseCount(), 2);  // the caller's and the curve's dependent
    ASSERT_NE(cos->Curve2d(), nullptr);
    ASSERT_NE(cos->Curve3d(), nullptr);
    EXPECT_EQ(cos->Curve2d()->Dimension(), 2);
    const auto* c3 = ON_PolylineCurve::Cast(cos->Curve3d());
    ASSERT_NE(c3, nullptr);
    // The surface lies at z = 1.5 with u and v as its x and y, so each parameter point must
    // reappear in the 3-D curve at that height.
    for (int i = 0; i < 3; ++i) EXPECT_LT(c3->Point(i).DistanceTo(ON_3dPoint(uv[i].x, uv[i].y, 1.5)), 1e-12);

    surface.Reset();
    EXPECT_EQ(live, 1);  // still held by the curve
    // Evaluated after the caller's reference is gone, so the curve must still be usable and not
    // merely counted.
    EXPECT_LT(cos->PointAtEnd().DistanceTo(ON_3dPoint(3, 3, 1.5)), 1e-12);
    cos.Reset();
    EXPECT_EQ(live, 0);

    GeometryRef<ON_Surface> s2 = GeometryRef<ON_Surface>::Owning(new ON_PlaneSurface(HostGeometryTest::PlaneSurface(0, 1, 0, 1)));
    ON_SimpleArray<ON_2dPoint> one;
    one.Append(ON_2dPoint(0.5, 0.5));
    // A single point makes no curve, an empty surface reference gives nothing to lie on, and one
    // broken coordinate among good points spoils the whole curve.
    EXPECT_FALSE(CurveOnSurfaceFromUVPoints(s2, one));
    EXPECT_FALSE(CurveOnSurfaceFromUVPoints(GeometryRef<ON_Surface>(), uv));
    ON_SimpleArray<ON_2dPoint> bad = uv;
    bad[1].x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(CurveOnSurfaceFromUVPoints(s2, bad));
    EXPECT_EQ(s2.UseCount(), 1);

    // The dependent factory with a missing piece gives nothing and keeps no count.
    GeometryRef<ON_Surface> s3 = s2;
    // s3 raised the count to 2 and is handed over here. With the second curve missing the factory
    // returns nothing, and the count of 1 below shows that it let go of the reference it was
    // given.
    EXPECT_FALSE(MakeDependentCurveOnSurfaceRef(new ON_PolylineCurve(), nullptr, new ON_SurfaceProxy(s2.Get()),
                                                std::move(s3)));
    EXPECT_EQ(s2.UseCount(), 1);
}

TEST(HostGeometryFunctions, Factories)
{
    // The factories return bare pointers that the caller must delete, which is why each is wrapped
    // at once.
    std::unique_ptr<ON_Mesh> mesh(NewONMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->VertexCount(), 0);
    std::unique_ptr<ON_Polyline> pl(NewONPolyline(16));
    ASSERT_TRUE(pl);
    EXPECT_EQ(pl->Count(), 0);
    // The argument reserves room only; the polyline starts with no points. A negative number is
    // accepted too and still gives a polyline instead of null.
    EXPECT_GE(pl->Capacity(), 16);
    std::unique_ptr<ON_Polyline> none(NewONPolyline(-3));
    ASSERT_TRUE(none);
}

}  // namespace
