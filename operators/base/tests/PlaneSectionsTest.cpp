// Plane sections of faces, breps and meshes against closed forms, the trims and
// OpenCASCADE's section of the same shapes; the refit of the sections against the body.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "operators/base/HevKrSectionGeometry.h"
#include "operators/base/HevKrSectionServices.h"
#include "operators/base/Sections_Surface.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

GeometryRef<ON_Brep> BrepOf(OrvaneTestBreps::Kind kind, OrvaneTestBreps::Twins* twins = nullptr)
{
    OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(kind);
    GeometryRef<ON_Brep> ref = GeometryRef<ON_Brep>::Owning(new ON_Brep(*tw.brep));
    if (twins) *twins = std::move(tw);
    return ref;
}

ON_Plane Horizontal(double z) { return ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(0, 0, 1)); }

struct PiecePoints {
    ON_SimpleArray<ON_3dPoint> uv, xyz;
};

PiecePoints PointsOf(const ON_CurveOnSurface& c)
{
    PiecePoints p;
    c.Curve2d()->IsPolyline(&p.uv);
    c.Curve3d()->IsPolyline(&p.xyz);
    return p;
}

// A bicubic bump over [0, 3] x [0, 3] whose inner control points rise to 1.
ON_NurbsSurface* Bump()
{
    auto* s = new ON_NurbsSurface(3, false, 4, 4, 4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const bool inner = i > 0 && i < 3 && j > 0 && j < 3;
            s->SetCV(i, j, ON_3dPoint(i, j, inner ? 1.0 : 0.0));
        }
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 6; ++k) s->SetKnot(dir, k, k < 3 ? 0.0 : 1.0);
    return s;
}

TEST(FaceSection, CylinderCutAcrossItsAxisLiesOnTheCircleInsideTheTrims)
{
    const GeometryRef<ON_Brep> brep = BrepOf(OrvaneTestBreps::Kind::CylinderWithHole);
    const ON_BrepFace& face = *brep->Face(0);
    struct Row {
        double h;
        size_t curves;
    };
    // Below the hole, through it (the hole spans v in [0.55, 1.45] about u = 1.5), above.
    for (const Row& r : {Row{0.3, 1}, Row{1.0, 2}, Row{1.7, 1}}) {
        SCOPED_TRACE(r.h);
        const std::vector<GeometryRef<ON_CurveOnSurface>> pieces = SectionBrepByPlane(brep, Horizontal(r.h));
        ASSERT_EQ(pieces.size(), r.curves);
        double angle = 0.0;
        for (const auto& piece : pieces) {
            const PiecePoints p = PointsOf(*piece);
            ASSERT_GE(p.xyz.Count(), 2);
            ASSERT_EQ(p.uv.Count(), p.xyz.Count());
            for (int i = 0; i < p.xyz.Count(); ++i) {
                EXPECT_NEAR(std::hypot(p.xyz[i].x, p.xyz[i].y), 1.0, 1e-9);
                EXPECT_NEAR(p.xyz[i].z, r.h, 1e-12);
                // The 3-D point comes from the (u, v) point within the crossing tolerance.
                EXPECT_LT(face.PointAt(p.uv[i].x, p.uv[i].y).DistanceTo(p.xyz[i]), 0.001 + 1e-12);
                EXPECT_TRUE(RhinoIsPointOnFace(face, 1e-3, true, p.uv[i].x, p.uv[i].y)) << p.uv[i].x << " " << p.uv[i].y;
                if (i > 0) angle += std::fabs(std::atan2(p.xyz[i - 1].x * p.xyz[i].y - p.xyz[i - 1].y * p.xyz[i].x,
                                                          p.xyz[i - 1].x * p.xyz[i].x + p.xyz[i - 1].y * p.xyz[i].y));
            }
        }
        // The face spans three quarters of the circle; the hole takes the arc where
        // its circle crosses the height.
        double expected = 1.5 * ON_PI;
        if (std::fabs(r.h - 1.0) < 0.45) {
            const double half = std::sqrt(0.45 * 0.45 - (r.h - 1.0) * (r.h - 1.0));  // in u, a quarter per unit
            expected -= 2.0 * half * 0.5 * ON_PI;
        }
        // Rational quarter arcs: u is not proportional to the angle, so allow for that
        // on the hole's arc, and for the trim tolerance at its ends.
        EXPECT_NEAR(angle, expected, r.curves == 2 ? 0.08 : 1e-9);
    }
}

TEST(FaceSection, FaceWithTwoHolesCutThroughItsHolesGivesACurvePerStretch)
{
    const GeometryRef<ON_Brep> brep = BrepOf(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const ON_BrepFace& face = *brep->Face(0);
    // On this face x depends on u alone and y on v alone: the plane x = x(u0) cuts along
    // u = u0, the plane y = y(v0) along v = v0. The holes: a circle about (0.33, 0.5) of
    // radius 0.14 and a blob about (0.66, 0.5) 0.13 wide and 0.2 high.
    struct Row {
        int dir;  // 0: along v at u = at; 1: along u at v = at
        double at;
        size_t curves;
    };
    for (const Row& r : {Row{0, 0.33, 2}, Row{1, 0.47, 3}, Row{0, 0.5, 1}}) {
        SCOPED_TRACE(r.at);
        const ON_3dPoint P = r.dir == 0 ? face.PointAt(r.at, 0.5) : face.PointAt(0.5, r.at);
        const ON_Plane plane = r.dir == 0 ? ON_Plane(ON_3dPoint(P.x, 0, 0), ON_3dVector(1, 0, 0))
                                          : ON_Plane(ON_3dPoint(0, P.y, 0), ON_3dVector(0, 1, 0));
        const std::vector<GeometryRef<ON_CurveOnSurface>> pieces = SectionBrepByPlane(brep, plane);
        ASSERT_EQ(pieces.size(), r.curves);
        double last = -1.0;
        for (const auto& piece : pieces) {
            const PiecePoints p = PointsOf(*piece);
            for (int i = 0; i < p.uv.Count(); ++i) {
                EXPECT_NEAR(r.dir == 0 ? p.uv[i].x : p.uv[i].y, r.at, 2e-3);
                EXPECT_NEAR(plane.DistanceTo(p.xyz[i]), 0.0, 1e-12);
                EXPECT_TRUE(RhinoIsPointOnFace(face, 1e-3, true, p.uv[i].x, p.uv[i].y));
            }
            // Pieces come in order along the traced line, and each ends on a trim.
            const int n = p.uv.Count() - 1;
            const double a = r.dir == 0 ? p.uv[0].y : p.uv[0].x, b = r.dir == 0 ? p.uv[n].y : p.uv[n].x;
            EXPECT_GT(std::min(a, b), last);
            last = std::max(a, b);
            for (int end : {0, n}) {
                EXPECT_TRUE(RhinoIsPointOnFace(face, 2e-3, true, p.uv[end].x, p.uv[end].y));
                EXPECT_FALSE(RhinoIsPointOnFace(face, 2e-3, false, p.uv[end].x, p.uv[end].y));
            }
        }
    }
}

TEST(FaceSection, ClosedCutRepeatsItsFirstPointAndAFaceInThePlaneGivesNone)
{
    GeometryRef<ON_Surface> bump = GeometryRef<ON_Surface>::Owning(Bump());
    Sections_Surface tracer;
    tracer.SetFace(bump);
    tracer.SetPlane(Horizontal(0.3));
    tracer.SetSampling(1.0, 50);
    tracer.SetTolerances(0.001, 1e-4);
    ASSERT_TRUE(tracer.Compute(false));
    ASSERT_EQ(tracer.GetCurves().size(), 1u);
    const PiecePoints p = PointsOf(*tracer.GetCurves()[0]);
    ASSERT_GT(p.xyz.Count(), 8);
    EXPECT_EQ(p.xyz[0], p.xyz[p.xyz.Count() - 1]);
    EXPECT_EQ(p.uv[0], p.uv[p.uv.Count() - 1]);
    for (int i = 0; i < p.uv.Count(); ++i) EXPECT_NEAR(bump->PointAt(p.uv[i].x, p.uv[i].y).z, 0.3, 1e-3);
    EXPECT_TRUE(tracer.Compute(true));

    // A flat face in the plane: no section, in either mode.
    const GeometryRef<ON_Brep> box = BrepOf(OrvaneTestBreps::Kind::Box);
    for (int fi = 0; fi < box->FaceCount(); ++fi) {
        const ON_BoundingBox b = box->Face(fi)->BoundingBox();
        if (b.Diagonal().z > 1e-9) continue;
        Sections_Surface flat;
        flat.SetFace(GeometryRef<ON_Surface>::Share(box->Face(fi), box));
        flat.SetPlane(Horizontal(b.m_min.z));
        EXPECT_FALSE(flat.Compute(false));
        EXPECT_FALSE(flat.Compute(true));
        EXPECT_TRUE(flat.GetCurves().empty());
    }
    // Settings outside their ranges are ignored.
    Sections_Surface s;
    s.SetSampling(0.0005, 2);
    s.SetSampling(0.5, 501);
    EXPECT_EQ(s.TargetSpacing(), 0.5);
    EXPECT_EQ(s.MaximumLineCount(), 20);
    s.SetTolerances(0.0, 1e-7);
    EXPECT_EQ(s.CrossingTolerance(), 0.01);
    EXPECT_EQ(s.TrimTolerance(), 0.02);
}

TEST(MeshSection, OneLinePerCutTriangleAndNoneTooShort)
{
    ON_Mesh mesh;
    // A strip of triangles crossing x = 0.5, and one tiny triangle the plane cuts by 5e-5.
    for (int i = 0; i <= 4; ++i) {
        mesh.SetVertex(mesh.VertexCount(), ON_3dPoint(0, i, 0));
        mesh.SetVertex(mesh.VertexCount(), ON_3dPoint(1, i, 0.3 * i));
    }
    for (int i = 0; i < 4; ++i) {
        mesh.SetTriangle(mesh.FaceCount(), 2 * i, 2 * i + 1, 2 * i + 3);
        mesh.SetTriangle(mesh.FaceCount(), 2 * i, 2 * i + 3, 2 * i + 2);
    }
    const int t = mesh.VertexCount();
    mesh.SetVertex(t, ON_3dPoint(0.49998, 7, 0));
    mesh.SetVertex(t + 1, ON_3dPoint(0.50003, 7, 0));
    mesh.SetVertex(t + 2, ON_3dPoint(0.49998, 7.00002, 0));
    mesh.SetTriangle(mesh.FaceCount(), t, t + 1, t + 2);
    const ON_Plane plane(ON_3dPoint(0.5, 0, 0), ON_3dVector(1, 0, 0));
    const std::vector<GeometryRef<ON_LineCurve>> lines = SectionMeshByPlane(&mesh, plane);
    ASSERT_EQ(lines.size(), 8u);
    for (const auto& l : lines) {
        EXPECT_GT(l->m_line.Length(), 1e-4);
        EXPECT_NEAR(l->m_line.from.x, 0.5, 1e-12);
        EXPECT_NEAR(l->m_line.to.x, 0.5, 1e-12);
    }
    // A plane missing the mesh's box.
    EXPECT_TRUE(SectionMeshByPlane(&mesh, ON_Plane(ON_3dPoint(5, 0, 0), ON_3dVector(1, 0, 0))).empty());
}

// Point sets: every sample of a within tol of the polyline b.
double LargestDistance(const std::vector<ON_3dPoint>& a, const std::vector<ON_3dPoint>& b)
{
    double worst = 0.0;
    for (const ON_3dPoint& p : a) {
        double best = HUGE_VAL;
        for (size_t i = 0; i + 1 < b.size(); ++i) best = std::min(best, ON_Line(b[i], b[i + 1]).DistanceTo(p));
        worst = std::max(worst, best);
    }
    return worst;
}

// OpenCASCADE's section of the shape as polylines, one per section edge.
std::vector<std::vector<ON_3dPoint>> OcctSection(const TopoDS_Shape& shape, const ON_Plane& plane, int perEdge)
{
    std::vector<std::vector<ON_3dPoint>> polylines;
    BRepAlgoAPI_Section section(shape, gp_Pln(gp_Pnt(plane.origin.x, plane.origin.y, plane.origin.z),
                                              gp_Dir(plane.zaxis.x, plane.zaxis.y, plane.zaxis.z)));
    section.Build();
    for (TopExp_Explorer ex(section.Shape(), TopAbs_EDGE); ex.More(); ex.Next()) {
        BRepAdaptor_Curve c(TopoDS::Edge(ex.Current()));
        std::vector<ON_3dPoint> points;
        for (int i = 0; i <= perEdge; ++i) {
            const gp_Pnt p = c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * i / perEdge);
            points.emplace_back(p.X(), p.Y(), p.Z());
        }
        polylines.push_back(points);
    }
    return polylines;
}

// Samples of the curves of a body by its wires, n per wire.
std::vector<std::vector<ON_3dPoint>> WireSamples(const HevKrTopObject* object, int n)
{
    std::vector<std::vector<ON_3dPoint>> out;
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    if (body == nullptr) return out;
    for (int w = 0; w < body->GetNumberOfWires(); ++w) {
        HevKrRefPtr<HevKrTopDomain> wire;
        body->GetWire(wire, w);
        HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(object);
        HevKrRefPtr<HevKrTopBody> one = wire ? factory->GetBodyOf(HevKrRefPtr<HevKrTopObject>(wire)) : nullptr;
        HevKrRefPtr<KrxWire> kw;
        if (one) one->GetOrientedEdgeWire(kw);
        if (!kw || !kw->BuildFullParametrisation(false, true)) continue;
        std::vector<ON_3dPoint> pts;
        const double end = kw->GetEndParameter();
        for (int i = 0; i <= n; ++i) {
            double p[3];
            if (!kw->Evaluate(end * i / n, p) && i > 0 && i < n) continue;
            pts.emplace_back(p[0], p[1], p[2]);
        }
        out.push_back(pts);
    }
    return out;
}

// The section operator on the shared test B-reps, plain and refitted, against the body
// and against OpenCASCADE's section of the twin.
TEST(SectionOperatorOnBreps, SectionsAndFittedSectionsMatchTheBodyAndOpenCascade)
{
    HevKrTopFactory::ReleaseInstance();
    struct Row {
        OrvaneTestBreps::Kind kind;
        ON_Plane plane;
    };
    const Row rows[] = {
        {OrvaneTestBreps::Kind::CylinderWithHole, Horizontal(1.7)},
        {OrvaneTestBreps::Kind::CylinderWithHole, ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0.3, 1, 0.2))},
        {OrvaneTestBreps::Kind::FaceWithTwoHoles, ON_Plane(ON_3dPoint(2, 1.5, 0), ON_3dVector(1, 0.2, 0))},
        {OrvaneTestBreps::Kind::FaceWithFourHoles, ON_Plane(ON_3dPoint(5, 4, 0), ON_3dVector(0.2, 1, 0.1))},
        {OrvaneTestBreps::Kind::Box, ON_Plane(ON_3dPoint(0.4, 0.3, 0.2), ON_3dVector(1, 1, 1))},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(OrvaneTestBreps::KindName(r.kind));
        OrvaneTestBreps::Twins twins;
        const GeometryRef<ON_Brep> brep = BrepOf(r.kind, &twins);
        HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(brep);
        ASSERT_TRUE(body);
        const KrxMatPlane plane(Krx3DPoint(r.plane.origin.x, r.plane.origin.y, r.plane.origin.z),
                                Krx3DVector(r.plane.xaxis.x, r.plane.xaxis.y, r.plane.xaxis.z),
                                Krx3DVector(r.plane.yaxis.x, r.plane.yaxis.y, r.plane.yaxis.z));
        HevKrTopSectionOperator op(plane, body, nullptr);
        ASSERT_TRUE(op.Execute());
        HevKrRefPtr<HevKrTopObject> result;
        op.GetResult(result);
        ASSERT_TRUE(result);
        const std::vector<std::vector<ON_3dPoint>> occt = OcctSection(twins.shape, r.plane, 400);
        ASSERT_FALSE(occt.empty());

        HevKrRefPtr<HevKrTopObject> fitted;
        op.ComputeFittedSection(fitted);

        ASSERT_TRUE(fitted);
        const std::vector<std::vector<ON_3dPoint>> ours = WireSamples(fitted.Get(), 400);
        ASSERT_FALSE(ours.empty());
        std::vector<ON_3dPoint> all;
        for (const auto& w : ours) {
            for (const ON_3dPoint& P : w) {
                all.push_back(P);
                // Within 0.01 of the body (its global closest point) and in the plane.
                ON_COMPONENT_INDEX ci;
                double s, t;
                ON_3dPoint Q;
                ASSERT_TRUE(RhinoBrepClosestPoint(*brep, P, &ci, &s, &t, &Q, 0.0));
                EXPECT_LT(Q.DistanceTo(P), 0.01);
                EXPECT_LT(std::fabs(r.plane.DistanceTo(P)), 0.01);
            }
        }
        // The same point sets as OpenCASCADE's section, both ways.
        double toOurs = 0.0;
        for (const auto& edge : occt) {
            for (const ON_3dPoint& q : edge) {
                double best = HUGE_VAL;
                for (const auto& w : ours) best = std::min(best, LargestDistance({q}, w));
                toOurs = std::max(toOurs, best);
            }
        }
        EXPECT_LT(toOurs, 0.01);
        double toOcct = 0.0;
        for (const ON_3dPoint& P : all) {
            double best = HUGE_VAL;
            for (const auto& edge : occt) best = std::min(best, LargestDistance({P}, edge));
            toOcct = std::max(toOcct, best);
        }
        EXPECT_LT(toOcct, 0.01);
    }
    HevKrTopFactory::ReleaseInstance();
}

TEST(SectionOperatorOnBreps, CurveSurfacePointIsTheLinesHitOnTheFace)
{
    HevKrTopFactory::ReleaseInstance();
    const GeometryRef<ON_Brep> brep = BrepOf(OrvaneTestBreps::Kind::FaceWithFourHoles);
    HevKrRefPtr<HevKrTopBody> face = MakeBodyFromBrep(brep);
    // A vertical line through the material between the holes.
    const ON_3dPoint S = brep->Face(0)->PointAt(0.5, 0.5);
    HevKrRefPtr<HevKrTopBody> line = MakeBodyFromObject(GeometryRef<ON_Object>::Owning(
        new ON_LineCurve(ON_3dPoint(S.x, S.y, -5), ON_3dPoint(S.x, S.y, 5))));
    HevKrTopSectionOperator op(line, face, nullptr);
    Krx3DPoint hit(9, 9, 9);
    ASSERT_TRUE(op.GetCurveSurfacePoint(hit));
    EXPECT_LT(std::hypot(hit[0] - S.x, hit[1] - S.y), 1e-6);
    EXPECT_NEAR(hit[2], S.z, 1e-3);
    // Through a hole: nothing, and the point stays.
    const ON_3dPoint H = brep->Face(0)->PointAt(0.25, 0.27);
    HevKrRefPtr<HevKrTopBody> through = MakeBodyFromObject(GeometryRef<ON_Object>::Owning(
        new ON_LineCurve(ON_3dPoint(H.x, H.y, -5), ON_3dPoint(H.x, H.y, 5))));
    HevKrTopSectionOperator miss(through, face, nullptr);
    Krx3DPoint kept(9, 9, 9);
    EXPECT_FALSE(miss.GetCurveSurfacePoint(kept));
    EXPECT_EQ(kept[0], 9.0);
    HevKrTopFactory::ReleaseInstance();
}

TEST(SectionGeometry, MeshFlagsMirrorAndBadInput)
{
    HevKrTopFactory::ReleaseInstance();
    const GeometryRef<ON_Brep> brep = BrepOf(OrvaneTestBreps::Kind::CylinderWithHole);
    HevKrRefPtr<HevKrTopBody> cylinder = MakeBodyFromBrep(brep);
    ON_Mesh mesh;
    mesh.SetVertex(0, ON_3dPoint(5, 0, 0));
    mesh.SetVertex(1, ON_3dPoint(6, 0, 0));
    mesh.SetVertex(2, ON_3dPoint(5, 0, 2));
    mesh.SetTriangle(0, 0, 1, 2);
    HevKrRefPtr<HevKrTopBody> meshBody = MakeBodyFromMesh(GeometryRef<ON_Mesh>::Owning(new ON_Mesh(mesh)));
    HevKrRefPtr<HevKrTopBody> curve = MakeBodyFromObject(
        GeometryRef<ON_Object>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 3))));
    const KrxMatPlane plane(Krx3DPoint(0, 0, 1.7), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    // Mirrored across x = 3: the cylinder's copy stands about x = 6.
    const KrxMatPlane mirror(Krx3DPoint(3, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    std::vector<unsigned char> flags;
    HevKrTopObjectList c1, c2;
    CombExtremes extremes;
    extremes.minimum = 42.0;
    const HevKrTopObjectList made = ComputeSectionCurves({cylinder, curve, meshBody, nullptr}, plane, flags, true,
                                                         kSectionCombCurvature, nullptr, true, mirror, c1, c2, extremes);
    // The cylinder's piece, its mirrored piece, the mesh's line, the mirrored mesh's line;
    // the curve body gives nothing.
    ASSERT_EQ(made.size(), 4u);
    ASSERT_EQ(flags.size(), 4u);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[3], 1);
    // The mirrored piece is a plain 3-D polyline on the mirrored circle.
    const GeometryRef<ON_Object> mirrored = GetONObjectOf(made[1].Get());
    const auto* poly = ON_PolylineCurve::Cast(mirrored.object);
    ASSERT_NE(poly, nullptr);
    ON_SimpleArray<ON_3dPoint> pts;
    poly->IsPolyline(&pts);
    for (int i = 0; i < pts.Count(); ++i) EXPECT_NEAR(std::hypot(pts[i].x - 6.0, pts[i].y), 1.0, 1e-9);
    // The rational cylinder's piece is combed with the surface's normal curvature
    // along it, the mirrored piece likewise on the mirrored copy: 1 on the unit
    // circle.
    ASSERT_EQ(c1.size(), 2u);
    ASSERT_EQ(c2.size(), 2u);
    EXPECT_NEAR(extremes.minimum, 1.0, 0.02);
    EXPECT_NEAR(extremes.maximum, 1.0, 0.02);

    // Bad input: nothing, flags padded to the results only.
    std::vector<unsigned char> none;
    HevKrTopObjectList e1, e2;
    CombExtremes untouched;
    untouched.minimum = 7.0;
    EXPECT_TRUE(ComputeSectionCurves({}, plane, none, true, kSectionCombMeshDistance, nullptr, false, mirror, e1, e2,
                                     untouched)
                    .empty());
    EXPECT_EQ(untouched.minimum, 7.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const KrxMatPlane degenerate(Krx3DPoint(0, 0, 1), Krx3DVector(nan, 0, 0), Krx3DVector(0, 1, 0));
    EXPECT_TRUE(ComputeSectionCurves({cylinder}, degenerate, none, false, 0, nullptr, false, mirror, e1, e2, untouched)
                    .empty());
    EXPECT_TRUE(none.empty());
    HevKrTopFactory::ReleaseInstance();
}

}  // namespace

namespace {

// The refit on single pieces: a traced arc, a two-point piece, bad settings.
TEST(FitSectionCurves, PiecesAreRefitAsTheirLengthAndSettingsAsk)
{
    HevKrTopFactory::ReleaseInstance();
    const GeometryRef<ON_Brep> brep = BrepOf(OrvaneTestBreps::Kind::CylinderWithHole);
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(brep);
    const KrxMatPlane plane(Krx3DPoint(0, 0, 0.3), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    std::vector<GeometryRef<ON_CurveOnSurface>> pieces = SectionBrepByPlane(brep, Horizontal(0.3));
    ASSERT_EQ(pieces.size(), 1u);
    HevKrRefPtr<HevKrTopBody> arc = MakeBodyFromObject(GeometryRef<ON_Object>(pieces[0]));
    ASSERT_TRUE(arc);
    auto orderOf = [](const HevKrTopObject* object) {
        const auto* b = dynamic_cast<const HevKrTopBody*>(object);
        HevKrRefPtr<KrxWire> wire;
        if (b) b->GetOrientedEdgeWire(wire);
        if (!wire || wire->GetCurveCount() != 1) return -1;
        HevKrRefPtr<KrxCurve> c;
        wire->GetCurve(c, 0);
        const auto* m = dynamic_cast<const KrxNurbsMonoForm*>(c.Get());
        return m ? m->GetOrder() : -1;
    };
    HevKrTopObjectList fitted;
    FitSectionCurves(fitted, arc.Get(), body.Get(), plane, 0.01, 6);
    ASSERT_EQ(fitted.size(), 1u);
    // Three quarters of a circle in one span within 0.01 needs a high order.
    const int order = orderOf(fitted[0].Get());
    EXPECT_GE(order, 4);
    EXPECT_LE(order, 6);

    // A two-point piece becomes a straight order-2 curve; one 0.001 long or less gives
    // nothing. The pieces run up the cylinder (along v, straight on the surface).
    for (double dv : {0.5, 0.0008}) {
        ON_SimpleArray<ON_2dPoint> uv;
        uv.Append(ON_2dPoint(0.2, 0.3));
        uv.Append(ON_2dPoint(0.2, 0.3 + dv));
        GeometryRef<ON_CurveOnSurface> two =
            CurveOnSurfaceFromUVPoints(GeometryRef<ON_Surface>::Share(brep->Face(0), brep), uv);
        ASSERT_TRUE(two);
        HevKrRefPtr<HevKrTopBody> piece = MakeBodyFromObject(GeometryRef<ON_Object>(two));
        HevKrTopObjectList out;
        FitSectionCurves(out, piece.Get(), body.Get(), plane, 0.01, 6);
        if (dv > 0.001) {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(orderOf(out[0].Get()), 2);
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
    // Bad settings: no curves, nothing thrown.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double tol : {0.0, -0.01, nan}) {
        HevKrTopObjectList out;
        FitSectionCurves(out, arc.Get(), body.Get(), plane, tol, 6);
        EXPECT_TRUE(out.empty());
    }
    HevKrTopObjectList none;
    FitSectionCurves(none, arc.Get(), body.Get(), plane, 0.01, 2);
    EXPECT_TRUE(none.empty());
    FitSectionCurves(none, arc.Get(), nullptr, plane, 0.01, 6);
    EXPECT_TRUE(none.empty());
    HevKrTopFactory::ReleaseInstance();
}

// Whether a segment's midpoint lies within the tolerance of the body is
// answered as the body's own nearest point answers it, also where the piece
// tells the face it was traced on: a piece on the face and its twin on the
// bare surface (which names no face, so every midpoint is asked of the body
// as a whole) are refit alike. Pieces up the cylinder beside and across its
// hole, and over the face with two holes across one, across both (where a
// midpoint's parameters lie in a hole, whose surface is no part of the body,
// and the body's nearest point asks for a point inserted) and slanting past
// them; last a piece on the face of another body of the same shape.
TEST(FitSectionCurves, MidpointsAreJudgedAsTheBodysNearestPointsJudgeThem)
{
    HevKrTopFactory::ReleaseInstance();
    using OrvaneTestBreps::Kind;
    struct Piece {
        const char* name;
        Kind kind;
        std::vector<ON_2dPoint> uv;
        bool onOther;
    };
    auto along = [](double u0, double v0, double u1, double v1, int n) {
        std::vector<ON_2dPoint> uv;
        for (int i = 0; i <= n; ++i) uv.emplace_back(u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * i / n);
        return uv;
    };
    const Piece pieces[] = {
        {"cylinder, up a ruling beside the hole", Kind::CylinderWithHole, along(0.5, 0.3, 0.5, 1.7, 1), false},
        {"cylinder, up a ruling across the hole", Kind::CylinderWithHole, along(1.5, 0.3, 1.5, 1.7, 1), false},
        {"cylinder, up a ruling across the hole in steps", Kind::CylinderWithHole, along(1.5, 0.3, 1.5, 1.7, 7), false},
        {"two holes, across the round one", Kind::FaceWithTwoHoles, along(0.33, 0.2, 0.33, 0.8, 6), false},
        {"two holes, across both", Kind::FaceWithTwoHoles, along(0.15, 0.5, 0.85, 0.5, 10), false},
        {"two holes, slanting past them", Kind::FaceWithTwoHoles, along(0.15, 0.15, 0.85, 0.85, 12), false},
        {"two holes, on another body's face", Kind::FaceWithTwoHoles, along(0.15, 0.5, 0.85, 0.5, 10), true},
    };
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        const GeometryRef<ON_Brep> brep = BrepOf(piece.kind);
        const GeometryRef<ON_Brep> other = BrepOf(piece.kind);
        HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(brep);
        ASSERT_TRUE(body);
        ON_SimpleArray<ON_2dPoint> uv;
        for (const ON_2dPoint& q : piece.uv) uv.Append(q);
        const GeometryRef<ON_Brep>& owner = piece.onOther ? other : brep;
        ON_BrepFace* face = owner->Face(0);
        // The piece's plane: through its ends and upright.
        const ON_3dPoint first = face->PointAt(uv[0].x, uv[0].y), last = face->PointAt(uv[uv.Count() - 1].x, uv[uv.Count() - 1].y);
        const KrxMatPlane plane(Krx3DPoint(first.x, first.y, first.z),
                                Krx3DVector(last.x - first.x, last.y - first.y, 0), Krx3DVector(0, 0, 1));
        const GeometryRef<ON_CurveOnSurface> onFace =
            CurveOnSurfaceFromUVPoints(GeometryRef<ON_Surface>::Share(face, owner), uv);
        const GeometryRef<ON_CurveOnSurface> onSurface = CurveOnSurfaceFromUVPoints(
            GeometryRef<ON_Surface>::Share(const_cast<ON_Surface*>(face->SurfaceOf()), owner), uv);
        ASSERT_TRUE(onFace && onSurface);
        HevKrRefPtr<HevKrTopBody> a = MakeBodyFromObject(GeometryRef<ON_Object>(onFace));
        HevKrRefPtr<HevKrTopBody> b = MakeBodyFromObject(GeometryRef<ON_Object>(onSurface));
        ASSERT_TRUE(a && b);
        HevKrTopObjectList fittedA, fittedB;
        FitSectionCurves(fittedA, a.Get(), body.Get(), plane, 0.01, 6);
        FitSectionCurves(fittedB, b.Get(), body.Get(), plane, 0.01, 6);
        ASSERT_EQ(fittedA.size(), 1u);
        ASSERT_EQ(fittedB.size(), 1u);
        const std::vector<std::vector<ON_3dPoint>> sa = WireSamples(fittedA[0].Get(), 400);
        const std::vector<std::vector<ON_3dPoint>> sb = WireSamples(fittedB[0].Get(), 400);
        ASSERT_EQ(sa.size(), 1u);
        ASSERT_EQ(sb.size(), 1u);
        ASSERT_EQ(sa[0].size(), sb[0].size());
        double apart = 0.0;
        for (std::size_t i = 0; i < sa[0].size(); ++i) apart = std::max(apart, sa[0][i].DistanceTo(sb[0][i]));
        EXPECT_LE(apart, 1e-12);
    }
    HevKrTopFactory::ReleaseInstance();
}

}  // namespace

namespace {

// Normal curvature along (du, dv) from the fundamental forms of the host's surface
// evaluation: an independent measure of the comb's teeth.
double NormalCurvature(const ON_Surface& s, double u, double v, double du, double dv)
{
    ON_3dPoint P;
    ON_3dVector Su, Sv, Suu, Suv, Svv;
    s.Ev2Der(u, v, P, Su, Sv, Suu, Suv, Svv);
    ON_3dVector N = ON_CrossProduct(Su, Sv);
    N.Unitize();
    const double E = Su * Su, F = Su * Sv, G = Sv * Sv, L = Suu * N, M = Suv * N, Nn = Svv * N;
    return (L * du * du + 2 * M * du * dv + Nn * dv * dv) / (E * du * du + 2 * F * du * dv + G * dv * dv);
}

TEST(SectionCombs, TeethAreTheNormalCurvatureAlongTheSectionOrItsRadius)
{
    HevKrTopFactory::ReleaseInstance();
    const GeometryRef<ON_Brep> brep = BrepOf(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(brep);
    const KrxMatPlane plane(Krx3DPoint(2.2, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    const ON_Plane onPlane(ON_3dPoint(2.2, 0, 0), ON_3dVector(1, 0, 0));
    for (int kind : {kSectionCombCurvature, kSectionCombRadius}) {
        SCOPED_TRACE(kind);
        std::vector<unsigned char> flags;
        SharedPieceList pieces;
        SharedPolylineList bases, tips;
        CombExtremes extremes;
        ComputeSections({body}, plane, flags, true, kind, nullptr, false, KrxMatPlane(), pieces, bases, tips, extremes);
        ASSERT_FALSE(pieces.empty());
        ASSERT_EQ(bases.size(), pieces.size());
        ASSERT_EQ(tips.size(), pieces.size());
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const auto* cos = ON_CurveOnSurface::Cast(pieces[k].object);
            ASSERT_NE(cos, nullptr);
            ON_SimpleArray<ON_3dPoint> uv, base, tip;
            cos->Curve2d()->IsPolyline(&uv);
            bases[k]->IsPolyline(&base);
            tips[k]->IsPolyline(&tip);
            ASSERT_EQ(base.Count(), uv.Count());
            ASSERT_EQ(tip.Count(), uv.Count());
            for (int i = 0; i < uv.Count(); ++i) {
                const int a = i == 0 ? 0 : (i == uv.Count() - 1 ? i - 1 : i - 1);
                const int b = i == 0 ? 1 : (i == uv.Count() - 1 ? i : i + 1);
                const double c = NormalCurvature(*brep->Face(0), uv[i].x, uv[i].y, uv[b].x - uv[a].x, uv[b].y - uv[a].y);
                const double expected = kind == kSectionCombCurvature ? std::fabs(c) : (c > 1e-6 ? 1.0 / c : 0.0);
                const double length = base[i].DistanceTo(tip[i]);
                EXPECT_NEAR(length, expected, 1e-6 * (1.0 + expected));
                // Bases and tips lie in the section plane.
                EXPECT_NEAR(onPlane.DistanceTo(base[i]), 0.0, 1e-9);
                EXPECT_NEAR(onPlane.DistanceTo(tip[i]), 0.0, 1e-9);
                lo = std::min(lo, length);
                hi = std::max(hi, length);
            }
        }
        EXPECT_NEAR(extremes.minimum, lo, 1e-12);
        EXPECT_NEAR(extremes.maximum, hi, 1e-12);
    }
    HevKrTopFactory::ReleaseInstance();
}

TEST(SectionCombs, RationalSphereAndCylinderAreCombedWithTheirClosedFormCurvature)
{
    // Exact rational nets: a sphere patch of radius 40 and a cylinder of
    // radius 50 about the z axis, cut by a horizontal plane. Along the cut
    // the normal curvature is 1/40 and 1/50 (OpenCASCADE's curvatures of the
    // same nets agree); the teeth point away from the centre of curvature.
    HevKrTopFactory::ReleaseInstance();
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double radius;
        double z;
    };
    const double origin[3] = {0.0, 0.0, 0.0};
    const Case cases[] = {
        {"sphere", OrvaneCurvedPatches::SpherePatch(40.0, origin, 0.7, 0.8), 40.0, 10.0},
        {"cylinder", OrvaneCurvedPatches::CylinderPatch(50.0, origin, 0.7, 30.0), 50.0, 7.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.surface->IsRational());
        HevKrRefPtr<HevKrTopBody> body = OrvaneCurvedPatches::Body({c.surface});
        ASSERT_TRUE(body);
        const KrxMatPlane plane(Krx3DPoint(0, 0, c.z), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
        const Handle(Geom_BSplineSurface) peer = OrvaneOcctTwins::SurfaceTwin(*c.surface);
        for (int kind : {kSectionCombCurvature, kSectionCombRadius}) {
            std::vector<unsigned char> flags;
            SharedPieceList pieces;
            SharedPolylineList bases, tips;
            CombExtremes extremes;
            std::vector<SectionCombMiss> misses;
            ComputeSections({body}, plane, flags, true, kind, nullptr, false, KrxMatPlane(), pieces, bases, tips,
                            extremes, &misses);
            ASSERT_EQ(pieces.size(), 1u);
            ASSERT_EQ(bases.size(), 1u);
            EXPECT_TRUE(misses.empty());
            ON_SimpleArray<ON_3dPoint> base, tip;
            bases[0]->IsPolyline(&base);
            tips[0]->IsPolyline(&tip);
            ASSERT_GT(base.Count(), 10);
            const double expected = kind == kSectionCombCurvature ? 1.0 / c.radius : c.radius;
            for (int i = 0; i < base.Count(); ++i) {
                EXPECT_NEAR(base[i].DistanceTo(tip[i]), expected, 1e-9 * expected) << i;
                // Away from the axis (the centre of curvature lies inside).
                EXPECT_GT(std::hypot(tip[i].x, tip[i].y), std::hypot(base[i].x, base[i].y)) << i;
                // The peer's normal curvature along the horizontal tangent.
                GeomAPI_ProjectPointOnSurf foot(gp_Pnt(base[i].x, base[i].y, base[i].z), peer);
                ASSERT_GT(foot.NbPoints(), 0);
                double u = 0.0, v = 0.0;
                foot.LowerDistanceParameters(u, v);
                GeomLProp_SLProps props(peer, u, v, 2, 1e-12);
                ASSERT_TRUE(props.IsCurvatureDefined());
                const gp_Vec n(props.Normal());
                gp_Vec t = gp_Vec(0, 0, 1).Crossed(n);
                t.Normalize();
                gp_Dir dmax, dmin;
                double k = props.MaxCurvature();
                if (!props.IsUmbilic()) {
                    props.CurvatureDirections(dmax, dmin);
                    const double cs = t.Dot(gp_Vec(dmax));
                    k = props.MaxCurvature() * cs * cs + props.MinCurvature() * (1.0 - cs * cs);
                }
                EXPECT_NEAR(std::fabs(k), 1.0 / c.radius, 1e-9) << i;
            }
        }
    }
    HevKrTopFactory::ReleaseInstance();
}



// A sphere octant of radius R about the origin as a rational biquadratic,
// pole (u = 0) at +z, equator quarter from +x to +y, turned by `rot` (rows).
HevKrRefPtr<KrxNurbsDiPar> SectionOctant(double R, const double (&rot)[3][3], bool inward = false)
{
    const double h = std::sqrt(0.5);
    const double rho[3] = {0.0, R, R}, z[3] = {R, R, 0.0}, wu[3] = {1.0, h, 1.0};
    const double cx[3] = {1.0, 1.0, 0.0}, cy[3] = {0.0, 1.0, 1.0}, wv[3] = {1.0, h, 1.0};
    std::vector<double> net;
    // Inward: the net transposed (u around, v from the pole), which turns
    // the normal Su x Sv towards the centre.
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const int i = inward ? b : a, j = inward ? a : b;
            const double p[3] = {rho[i] * cx[j], rho[i] * cy[j], z[i]};
            const double w = wu[i] * wv[j];
            for (int r = 0; r < 3; ++r) net.push_back(w * (rot[r][0] * p[0] + rot[r][1] * p[1] + rot[r][2] * p[2]));
            net.push_back(w);
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

TEST(SectionCombs, AMirroredHalfCarriesTheMirrorImageOfItsOriginalsComb)
{
    // The half hemisphere x >= 0 of radius 40 as two octants, cut by planes
    // the mirror at x = 0 maps onto themselves, mirrored there: on a sphere
    // the normal curvature along any section is 1/40, so every tooth of both
    // halves is 1/40 long, lies in the section plane and points away from
    // the centre along the plane's share of the normal; the extremes are
    // those of either half. As radii both halves read 40 where the surface
    // bends towards its normal and 0 where it bends away (the radius comb
    // shows no radius against the normal), the mirrored half as its original.
    HevKrTopFactory::ReleaseInstance();
    const double R = 40.0;
    const double quarterA[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double quarterB[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
  for (bool inward : {false, true}) {
    SCOPED_TRACE(inward ? "normals inward" : "normals outward");
    HevKrRefPtr<HevKrTopBody> half =
        OrvaneCurvedPatches::Body({SectionOctant(R, quarterA, inward), SectionOctant(R, quarterB, inward)});
    ASSERT_TRUE(half);
    const KrxMatPlane mirror(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    struct Cut {
        const char* name;
        Krx3DPoint origin;
        Krx3DVector x, y;
    };
    const double t = 0.3;
    const Cut cuts[] = {
        {"z = 20", Krx3DPoint(0, 0, 20), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)},
        {"z = 5", Krx3DPoint(0, 0, 5), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)},
        {"z = 35", Krx3DPoint(0, 0, 35), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)},
        {"tilted about x", Krx3DPoint(0, 0, 18), Krx3DVector(1, 0, 0), Krx3DVector(0, std::cos(t), std::sin(t))},
        {"y = 12", Krx3DPoint(0, 12, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1)},
    };
    for (const Cut& cut : cuts) {
        for (int kind : {kSectionCombCurvature, kSectionCombRadius}) {
            SCOPED_TRACE(std::string(cut.name) + (kind == kSectionCombCurvature ? ", curvature" : ", radius"));
            const KrxMatPlane plane(cut.origin, cut.x, cut.y);
            Krx3DVector pn;
            plane.GetNormal(pn);
            const ON_3dVector planeNormal(pn[0] / pn.Length(), pn[1] / pn.Length(), pn[2] / pn.Length());
            std::vector<unsigned char> flags;
            SharedPieceList pieces;
            SharedPolylineList bases, tips;
            CombExtremes extremes;
            std::vector<SectionCombMiss> misses;
            ComputeSections({half}, plane, flags, true, kind, nullptr, true, mirror, pieces, bases, tips, extremes,
                            &misses);
            EXPECT_TRUE(misses.empty());
            ASSERT_EQ(bases.size(), tips.size());
            // The octants the plane cuts and their mirror images.
            ASSERT_GE(bases.size(), 2u);
            ASSERT_EQ(bases.size() % 2, 0u);
            const double expected = kind == kSectionCombCurvature ? 1.0 / R : (inward ? R : 0.0);
            int onPositive = 0, onNegative = 0;
            for (std::size_t k = 0; k < bases.size(); ++k) {
                ON_SimpleArray<ON_3dPoint> base, tip;
                bases[k]->IsPolyline(&base);
                tips[k]->IsPolyline(&tip);
                ASSERT_EQ(base.Count(), tip.Count());
                ASSERT_GT(base.Count(), 3);
                (base[base.Count() / 2].x > 0.0 ? onPositive : onNegative) += base.Count();
                for (int i = 0; i < base.Count(); ++i) {
                    const ON_3dPoint& B = base[i];
                    const ON_3dVector tooth = tip[i] - B;
                    EXPECT_NEAR(tooth.Length(), expected, 1e-6 * expected + 1e-12) << k << " " << i;
                    if (expected == 0.0) continue;
                    // The outward normal's share in the plane, as a unit.
                    ON_3dVector out = ON_3dVector(B.x, B.y, B.z) / R;
                    out = out - (out * planeNormal) * planeNormal;
                    ASSERT_TRUE(out.Unitize());
                    EXPECT_NEAR(tooth * out, expected, 1e-6 * expected) << k << " " << i;
                }
            }
            // The mirrored half is there and as dense as the original.
            EXPECT_EQ(onPositive, onNegative);
            EXPECT_NEAR(extremes.minimum, expected, 1e-6 * expected + 1e-12);
            EXPECT_NEAR(extremes.maximum, expected, 1e-6 * expected + 1e-12);
        }
    }
  }
    HevKrTopFactory::ReleaseInstance();
}

}  // namespace
