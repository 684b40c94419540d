// Crossing between handles and shared openNURBS objects: the object behind a
// handle comes back sharing the holder's node, objects stored into handles
// are found again, bodies and cell handles made around objects see the same
// geometry, and casts move or share holders without losing or adding counts.
#include "topology/HevKrONObjectBridges.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

#include "testing/breps/OrvaneTestBreps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

GeometryRef<ON_Brep> BoxRef() {
    return GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
}

GeometryRef<ON_Object> LineRef(double length) {
    return GeometryRef<ON_Object>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(length, 0, 0)));
}

double ONObjectBridgeDistance(const ON_3dPoint& a, const Krx3DPoint& b) {
    return std::sqrt((a.x - b[0]) * (a.x - b[0]) + (a.y - b[1]) * (a.y - b[1]) + (a.z - b[2]) * (a.z - b[2]));
}

// A handle id drawn now: ids grow by one per new handle, so two probes tell
// how many handles were made in between.
int NextId() { return HevKrMakeRef<HevKrTopVertex>()->GetId(); }

}  // namespace

TEST(ONObjectBridgeTest, CastsMoveOrShareTheHolder) {
    GeometryRef<ON_Brep> box = BoxRef();
    ON_BrepEdge* edge = box->Edge(0);
    ON_BrepFace* face = box->Face(0);
    ASSERT_NE(edge, nullptr);
    ASSERT_NE(face, nullptr);

    // A moved edge: the source is emptied, the count stays.
    GeometryRef<ON_Object> edgeRef = GeometryRef<ON_Object>::Share(edge, box);
    EXPECT_EQ(box.UseCount(), 2);
    GeometryRef<ON_BrepFace> notFace = MoveCastToBrepFace(edgeRef);
    EXPECT_TRUE(notFace.IsEmpty());
    EXPECT_EQ(edgeRef.Get(), edge);  // a failed cast leaves the source with the caller
    EXPECT_EQ(box.UseCount(), 2);
    GeometryRef<ON_BrepEdge> moved = MoveCastToBrepEdge(edgeRef);
    EXPECT_EQ(moved.Get(), edge);
    EXPECT_TRUE(edgeRef.IsEmpty());
    EXPECT_EQ(box.UseCount(), 2);

    GeometryRef<ON_Object> faceRef = GeometryRef<ON_Object>::Share(face, box);
    EXPECT_TRUE(MoveCastToBrepEdge(faceRef).IsEmpty());
    EXPECT_EQ(faceRef.Get(), face);
    GeometryRef<ON_BrepFace> movedFace = MoveCastToBrepFace(faceRef);
    EXPECT_EQ(movedFace.Get(), face);
    EXPECT_TRUE(faceRef.IsEmpty());
    EXPECT_EQ(box.UseCount(), 3);

    // Shared casts add one on success and nothing on failure.
    auto* nurbs = new ON_NurbsCurve(3, false, 2, 2);
    GeometryRef<ON_Object> nurbsRef = GeometryRef<ON_Object>::Owning(nurbs);
    EXPECT_EQ(CastToNurbsCurve(nurbsRef).Get(), nurbs);
    GeometryRef<ON_NurbsCurve> kept = CastToNurbsCurve(nurbsRef);
    EXPECT_EQ(nurbsRef.UseCount(), 2);
    EXPECT_TRUE(CastToPolyCurve(nurbsRef).IsEmpty());
    EXPECT_EQ(nurbsRef.UseCount(), 2);

    GeometryRef<ON_Brep> copy = CopyGeometryRef(box);
    EXPECT_EQ(copy.Get(), box.Get());
    EXPECT_EQ(box.UseCount(), 4);
}

TEST(ONObjectBridgeTest, PlanesKeepOriginAndAxes) {
    std::unique_ptr<ON_Plane> plane(NewONPlane(ON_3dPoint(1, 2, 3), ON_3dVector(2, 0, 0), ON_3dVector(0, 0, 5)));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->origin.x, 1.0);
    EXPECT_EQ(plane->origin.z, 3.0);
    EXPECT_NEAR(plane->xaxis.x, 1.0, 1e-15);
    EXPECT_NEAR(plane->yaxis.z, 1.0, 1e-15);
    EXPECT_NEAR(plane->zaxis.y, -1.0, 1e-15);  // x cross z

    const double s = std::sqrt(0.5);
    const KrxMatPlane kernel(Krx3DPoint(4, 5, 6), Krx3DVector(s, s, 0), Krx3DVector(0, 0, 1));
    std::unique_ptr<ON_Plane> converted(NewONPlaneFromKrxPlane(kernel));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->origin.y, 5.0);
    EXPECT_NEAR(converted->xaxis.x, s, 1e-15);
    EXPECT_NEAR(converted->xaxis.y, s, 1e-15);
    EXPECT_NEAR(converted->yaxis.z, 1.0, 1e-15);
}

TEST(ONObjectBridgeTest, BodiesHandBackTheirObjectsByKind) {
    GeometryRef<ON_Brep> box = BoxRef();
    HevKrRefPtr<HevKrTopBody> brepBody = MakeBodyFromBrep(box);
    ASSERT_TRUE(brepBody);
    EXPECT_EQ(box.UseCount(), 2);  // the body keeps one

    GeometryRef<ON_Object> object = GetONObjectOf(brepBody);
    EXPECT_EQ(object.Get(), box.Get());
    EXPECT_EQ(box.UseCount(), 3);
    object.Reset();
    EXPECT_EQ(GetONBrepOf(brepBody.Get()).Get(), box.Get());
    EXPECT_TRUE(GetONCurveOf(brepBody.Get()).IsEmpty());
    EXPECT_TRUE(GetONMeshOf(brepBody.Get()).IsEmpty());
    EXPECT_TRUE(GetONBrepFaceOf(brepBody.Get()).IsEmpty());
    EXPECT_TRUE(GetBodyONCurves(brepBody.Get()).empty());
    EXPECT_EQ(box.UseCount(), 2);

    // A poly curve comes back as itself.
    auto* poly = new ON_PolyCurve(2);
    poly->Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    poly->Append(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0)));
    GeometryRef<ON_Object> polyRef = GeometryRef<ON_Object>::Owning(poly);
    HevKrRefPtr<HevKrTopBody> polyBody = MakeBodyFromObject(polyRef);
    ASSERT_TRUE(polyBody);
    EXPECT_EQ(GetONCurveOf(polyBody.Get()).Get(), poly);
    EXPECT_TRUE(GetONBrepOf(polyBody.Get()).IsEmpty());
    const std::vector<GeometryRef<ON_Curve>> curves = GetBodyONCurves(polyBody.Get());
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].Get(), poly);

    // A line curve is neither a NURBS nor a poly curve.
    HevKrRefPtr<HevKrTopBody> lineBody = MakeBodyFromObject(LineRef(2.0));
    ASSERT_TRUE(lineBody);
    EXPECT_TRUE(GetONCurveOf(lineBody.Get()).IsEmpty());
    EXPECT_EQ(GetBodyONCurves(lineBody.Get()).size(), 1u);

    auto* mesh = new ON_Mesh();
    GeometryRef<ON_Mesh> meshRef = GeometryRef<ON_Mesh>::Owning(mesh);
    HevKrRefPtr<HevKrTopBody> meshBody = MakeBodyFromMesh(meshRef);
    ASSERT_TRUE(meshBody);
    EXPECT_EQ(GetONMeshOf(meshBody.Get()).Get(), mesh);

    GeometryRef<ON_Point> pointRef = GeometryRef<ON_Point>::Owning(new ON_Point(1, 2, 3));
    HevKrRefPtr<HevKrTopBody> pointBody = MakeBodyFromObject(pointRef);
    ASSERT_TRUE(pointBody);
    EXPECT_EQ(GetONObjectOf(pointBody.Get()).Get(), pointRef.Get());

    EXPECT_TRUE(GetONObjectOf(static_cast<const HevKrTopObject*>(nullptr)).IsEmpty());
    EXPECT_TRUE(GetONBrepOf(nullptr).IsEmpty());
}

TEST(ONObjectBridgeTest, EmptyHoldersMakeNoHandleAtAll) {
    const int before = NextId();
    EXPECT_FALSE(MakeBodyFromBrep(GeometryRef<ON_Brep>()));
    EXPECT_FALSE(MakeBodyFromMesh(GeometryRef<ON_Mesh>()));
    EXPECT_FALSE(MakeBodyFromObject(GeometryRef<ON_Object>()));
    EXPECT_FALSE(MakeBodyFromObject(GeometryRef<ON_Point>()));
    EXPECT_FALSE(MakeBodyFromGeometry(GeometryRef<ON_Object>()));
    EXPECT_FALSE(MakeFaceFromBrepFace(GeometryRef<ON_BrepFace>()));
    EXPECT_FALSE(MakeEdgeFromCurveProxy(GeometryRef<ON_BrepEdge>()));
    EXPECT_FALSE(MakeEdgeFromCurveProxy(GeometryRef<ON_BrepTrim>()));
    EXPECT_FALSE(MakeVertexFromBrepVertex(GeometryRef<ON_BrepVertex>()));
    // Only the two probes drew ids: nothing was created in between.
    EXPECT_EQ(NextId(), before + 1);
}

TEST(ONObjectBridgeTest, GeometryBecomesABodyByItsKind) {
    // A surface has a B-rep form: one face on an equal surface.
    const OrvaneTestBreps::Description description = OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    ON_NurbsSurface* surface = OrvaneTestBreps::ToOnSurface(description.faces[0].surface);
    GeometryRef<ON_Object> surfaceRef = GeometryRef<ON_Object>::Owning(surface);
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromGeometry(surfaceRef);
    ASSERT_TRUE(body);
    EXPECT_EQ(surfaceRef.UseCount(), 1);  // the form is a copy with a holder of its own
    GeometryRef<ON_Brep> brep = GetONBrepOf(body.Get());
    ASSERT_TRUE(brep);
    ASSERT_EQ(brep->m_F.Count(), 1);
    const ON_Surface* formSurface = brep->m_F[0].SurfaceOf();
    ASSERT_NE(formSurface, nullptr);
    EXPECT_NE(formSurface, surface);
    for (double u : {0.1, 0.5, 0.9}) {
        for (double v : {0.2, 0.7}) {
            const ON_3dPoint a = surface->PointAt(u, v);
            const ON_3dPoint b = formSurface->PointAt(u, v);
            EXPECT_LT(a.DistanceTo(b), 1e-12);
        }
    }
    EXPECT_EQ(body->GetNumberOfFaces(), 1);

    // A B-rep gives a body over a copy with as many faces.
    GeometryRef<ON_Brep> box = BoxRef();
    HevKrRefPtr<HevKrTopBody> boxBody = MakeBodyFromGeometry(GeometryRef<ON_Object>(box));
    ASSERT_TRUE(boxBody);
    EXPECT_EQ(boxBody->GetNumberOfFaces(), box->m_F.Count());
    EXPECT_EQ(box.UseCount(), 1);

    // A valid curve or point: a body holding that very object.
    GeometryRef<ON_Object> line = LineRef(3.0);
    HevKrRefPtr<HevKrTopBody> curveBody = MakeBodyFromGeometry(line);
    ASSERT_TRUE(curveBody);
    EXPECT_EQ(GetONObjectOf(curveBody.Get()).Get(), line.Get());
    EXPECT_EQ(line.UseCount(), 2);
    GeometryRef<ON_Object> point = GeometryRef<ON_Object>::Owning(new ON_Point(1, 1, 1));
    HevKrRefPtr<HevKrTopBody> pointBody = MakeBodyFromGeometry(point);
    ASSERT_TRUE(pointBody);
    EXPECT_EQ(GetONObjectOf(pointBody.Get()).Get(), point.Get());

    // Invalid geometry: no body.
    const int before = NextId();
    EXPECT_FALSE(MakeBodyFromGeometry(LineRef(0.0)));  // degenerate line
    EXPECT_FALSE(MakeBodyFromGeometry(GeometryRef<ON_Object>::Owning(new ON_NurbsCurve())));
    EXPECT_FALSE(MakeBodyFromGeometry(GeometryRef<ON_Object>::Owning(new ON_Point(NAN, 0, 0))));
    EXPECT_EQ(NextId(), before + 1);
}

TEST(ONObjectBridgeTest, StoringIntoHandlesKeepsOrReleasesTheHolder) {
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromObject(LineRef(1.0));
    ASSERT_TRUE(body);

    // A B-rep handed in as a copy: the caller's holder stays as it was.
    GeometryRef<ON_Brep> box = BoxRef();
    ON_Brep* const boxObject = box.Get();
    EXPECT_TRUE(SetONBrepOf(body.Get(), box));
    EXPECT_EQ(box.Get(), boxObject);
    EXPECT_EQ(box.UseCount(), 2);
    EXPECT_EQ(GetONBrepOf(body.Get()).Get(), boxObject);

    GeometryRef<ON_Mesh> mesh = GeometryRef<ON_Mesh>::Owning(new ON_Mesh());
    EXPECT_TRUE(SetONMeshOf(body.Get(), mesh));
    EXPECT_EQ(mesh.UseCount(), 2);
    EXPECT_EQ(box.UseCount(), 1);  // the body let go of the B-rep

    // By value: stored, the body keeps it; refused, it is released.
    GeometryRef<ON_Object> line = LineRef(2.0);
    GeometryRef<ON_Object> watch = line;
    EXPECT_TRUE(SetONObjectOf(body.Get(), std::move(line)));
    EXPECT_EQ(watch.UseCount(), 2);

    HevKrRefPtr<HevKrTopFace> face = MakeFaceFromBrepFace(GeometryRef<ON_BrepFace>::Share(box->Face(0), box));
    ASSERT_TRUE(face);
    GeometryRef<ON_Object> refused = LineRef(4.0);
    GeometryRef<ON_Object> refusedWatch = refused;
    EXPECT_FALSE(SetONObjectOf(face.Get(), std::move(refused)));
    EXPECT_EQ(refusedWatch.UseCount(), 1);
    EXPECT_FALSE(SetONBrepOf(face.Get(), GeometryRef<ON_Brep>()));
    EXPECT_FALSE(SetONObjectOf(static_cast<HevKrTopObject*>(nullptr), LineRef(1.0)));

    // A handle without implementation stores nothing.
    auto bare = HevKrMakeRef<HevKrTopFace>();
    GeometryRef<ON_Object> again = LineRef(5.0);
    EXPECT_FALSE(SetONObjectOf(bare.Get(), again));
    EXPECT_EQ(again.UseCount(), 1);
}

TEST(ONObjectBridgeTest, CellHandlesShareTheBrepAndSeeItsGeometry) {
    GeometryRef<ON_Brep> box = BoxRef();
    ON_BrepFace* face = box->Face(0);
    ON_BrepEdge* edge = box->Edge(0);
    ON_BrepVertex* vertex = box->Vertex(0);
    ON_BrepTrim* trim = box->Trim(0);
    {
        HevKrRefPtr<HevKrTopFace> faceHandle = MakeFaceFromBrepFace(GeometryRef<ON_BrepFace>::Share(face, box));
        HevKrRefPtr<HevKrTopEdge> edgeHandle = MakeEdgeFromCurveProxy(GeometryRef<ON_BrepEdge>::Share(edge, box));
        HevKrRefPtr<HevKrTopEdge> trimHandle = MakeEdgeFromCurveProxy(GeometryRef<ON_BrepTrim>::Share(trim, box));
        HevKrRefPtr<HevKrTopVertex> vertexHandle =
            MakeVertexFromBrepVertex(GeometryRef<ON_BrepVertex>::Share(vertex, box));
        ASSERT_TRUE(faceHandle && edgeHandle && trimHandle && vertexHandle);
        EXPECT_GE(box.UseCount(), 5);  // at least one per handle

        EXPECT_EQ(GetONBrepFaceOf(faceHandle.Get()).Get(), face);
        EXPECT_EQ(GetONBrepEdgeOf(edgeHandle.Get()).Get(), edge);
        EXPECT_EQ(GetEdgeONCurve(edgeHandle.Get()).Get(), static_cast<ON_Curve*>(edge));

        // The handles evaluate the B-rep's own geometry.
        const ON_Interval ud = face->Domain(0);
        const ON_Interval vd = face->Domain(1);
        const double u = ud.ParameterAt(0.3);
        const double v = vd.ParameterAt(0.6);
        Krx3DPoint p;
        faceHandle->EvaluatePointTo(u, v, p);
        EXPECT_LT(ONObjectBridgeDistance(face->PointAt(u, v), p), 1e-12);

        Krx3DPoint start, end;
        edgeHandle->GetEndPoints(start, end);
        EXPECT_LT(ONObjectBridgeDistance(edge->PointAtStart(), start), 1e-9);
        EXPECT_LT(ONObjectBridgeDistance(edge->PointAtEnd(), end), 1e-9);

        Krx3DPoint location;
        vertexHandle->GetPoint(location);
        EXPECT_LT(ONObjectBridgeDistance(vertex->Point(), location), 1e-12);
    }
    EXPECT_EQ(box.UseCount(), 1);  // all released with the handles
}

TEST(ONObjectBridgeTest, EdgeCurveAndBodyCurvesNeedABoundFactory) {
    GeometryRef<ON_Brep> box = BoxRef();
    HevKrRefPtr<HevKrTopEdge> edge = MakeEdgeFromCurveProxy(GeometryRef<ON_BrepEdge>::Share(box->Edge(1), box));
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromObject(LineRef(1.0));
    ASSERT_TRUE(edge && body);

    // A fresh factory is unbound: these two answer empty and bind nothing.
    HevKrTopFactory::ReleaseInstance();
    ASSERT_FALSE(HevKrTopFactory::Instance()->IsBound());
    EXPECT_TRUE(GetEdgeONCurve(edge.Get()).IsEmpty());
    EXPECT_TRUE(GetBodyONCurves(body.Get()).empty());
    EXPECT_FALSE(HevKrTopFactory::Instance()->IsBound());

    // Reading an object binds the factory to the handle; then both answer.
    EXPECT_EQ(GetONObjectOf(edge.Get()).Get(), box->Edge(1));
    EXPECT_TRUE(HevKrTopFactory::Instance()->IsBound());
    EXPECT_EQ(GetEdgeONCurve(edge.Get()).Get(), static_cast<ON_Curve*>(box->Edge(1)));
    EXPECT_EQ(GetBodyONCurves(body.Get()).size(), 1u);
}
