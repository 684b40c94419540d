// One-face bodies bounded by kernel wires, the creators of implementation
// objects over shared holders, the enumerations of a body's faces, edges and
// vertices, and the kernel curves made from loops and trims.
#include "topology/HevKrBrepConstruction.h"

#include "topology/HevKrBrepTools.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopVertexImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include "testing/breps/OrvaneTestBreps.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the construction functions against ready-made test breps, mainly a face with two holes
// and a box. The helpers take a kernel surface from a face and build square wires in its (u, v)
// range, either as curves on the surface or as straight space lines; the tests turn these into
// bodies and probe the resulting faces with parameter points inside and outside the expected
// loops. Other tests compare object addresses and holder use counts to see who shares what, and
// the last ones sample kernel curves against the trims they were made from.
GeometryRef<ON_Brep> MakeBrep(OrvaneTestBreps::Kind kind) {
    return GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(kind).brep.release());
}

HevKrRefPtr<KrxNurbsDiPar> SurfaceOf(const ON_Brep& brep, int face) {
    // The conversion returns a new surface that the handle adopts. The cast expects the face to
    // lie on a NURBS surface, as the faces used here do.
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(ON_NurbsSurface::Cast(brep.Face(face)->SurfaceOf())));
}

Krx3DPoint At(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    surface.EvaluatePointTo(uv, p);
    return p;
}

// The square [a, b]^2 in (u, v), counter-clockwise, as curves on the surface.
HevKrRefPtr<KrxWire> SquareOfCurvesOnSurface(KrxNurbsDiPar* surface, double a, double b) {
    const Krx2DPoint corners[4] = {Krx2DPoint(a, a), Krx2DPoint(b, a), Krx2DPoint(b, b), Krx2DPoint(a, b)};
    HevKrRefPtr<KrxWire> wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    for (int i = 0; i < 4; ++i) {
        // The index wraps, so the side with i = 3 runs from (a, b) back to (a, a) and closes the
        // square.
        const KrxNurbsMonoForm line(Krx2DLine(corners[i], corners[(i + 1) % 4]));
        wire->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(line, surface)));
    }
    return wire;
}

// The same square as 3-D straight lines between the surface's corner points.
HevKrRefPtr<KrxWire> SquareOfSpaceLines(const KrxNurbsDiPar& surface, double a, double b) {
    // Only the corners are sure to lie on the surface; between them a straight side may leave it,
    // which is why this wire has to be projected.
    const Krx3DPoint corners[4] = {At(surface, a, a), At(surface, b, a), At(surface, b, b), At(surface, a, b)};
    HevKrRefPtr<KrxWire> wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    for (int i = 0; i < 4; ++i) {
        // The line is wrapped in its NURBS form because a bare KrxLine is refused as a side, as a
        // later test shows.
        wire->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(KrxLine(corners[i], corners[(i + 1) % 4]))));
    }
    return wire;
}

GeometryRef<ON_Brep> BrepOf(const HevKrRefPtr<HevKrTopBodyImpl>& body) { return body->GetBrep(); }

TEST(BrepConstructionBodies, FaceFromAWireOfCurvesOnTheSurfaceIsValid) {
    GeometryRef<ON_Brep> source = MakeBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    HevKrRefPtr<KrxNurbsDiPar> surface = SurfaceOf(*source, 0);
    // The two modes must give the same face and differ only in its reversal flag.
    for (int mode : {1, -1}) {
        SCOPED_TRACE(mode);
        HevKrRefPtr<HevKrTopBodyImpl> body;
        CreateFaceBodyImplFromWire(nullptr, body, nullptr, surface, SquareOfCurvesOnSurface(surface.Get(), 0.2, 0.8),
                                   mode);
        ASSERT_TRUE(body);
        GeometryRef<ON_Brep> brep = BrepOf(body);
        ASSERT_TRUE(brep);
        ON_TextLog log;
        EXPECT_TRUE(brep->IsValid(&log));
        ASSERT_EQ(brep->FaceCount(), 1);
        const ON_BrepFace* face = brep->Face(0);
        EXPECT_EQ(face->m_bRev, mode == -1);
        ASSERT_EQ(face->LoopCount(), 1);
        EXPECT_EQ(face->Loop(0)->TrimCount(), 4);
        // The face is the square of the kernel surface.
        EXPECT_TRUE(RhinoIsPointOnFace(*face, 1e-9, false, 0.5, 0.5));
        // The two probes on the face lie within 0.2 to 0.8 in both parameters. The next two each
        // leave that range in one parameter only, u = 0.1 and then v = 0.9, so both directions of
        // the trimming are tested.
        EXPECT_TRUE(RhinoIsPointOnFace(*face, 1e-9, false, 0.25, 0.75));
        EXPECT_FALSE(RhinoIsPointOnFace(*face, 1e-9, false, 0.1, 0.5));
        EXPECT_FALSE(RhinoIsPointOnFace(*face, 1e-9, false, 0.5, 0.9));
        // The face must keep the kernel surface's parameters as well as its shape. Unequal values
        // for u and v would also show the two being swapped.
        const ON_3dPoint p = face->PointAt(0.37, 0.61);
        EXPECT_LT(At(*surface, 0.37, 0.61).DistanceTo(Krx3DPoint(p.x, p.y, p.z)), 1e-12);
        // Its edges lie on the surface: the corner vertices are surface points.
        for (int i = 0; i < brep->VertexCount(); ++i) {
            const ON_3dPoint v = brep->Vertex(i)->Point();
            // Starts above any expected distance and drops to the distance of the nearest of the
            // four corners, so the order of the vertices in the brep does not matter.
            double best = 1e9;
            for (double u : {0.2, 0.8}) {
                for (double w : {0.2, 0.8}) {
                    best = std::min(best, At(*surface, u, w).DistanceTo(Krx3DPoint(v.x, v.y, v.z)));
                }
            }
            EXPECT_LT(best, 1e-6);
        }
    }
}

TEST(BrepConstructionBodies, FaceFromAWireOfSpaceCurvesProjectsThem) {
    GeometryRef<ON_Brep> source = MakeBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    HevKrRefPtr<KrxNurbsDiPar> surface = SurfaceOf(*source, 0);
    HevKrRefPtr<HevKrTopBodyImpl> body;
    // The sides carry no parameter curves, so the four trims counted below can only come from
    // projecting them onto the surface.
    CreateFaceBodyImplFromWire(nullptr, body, nullptr, surface, SquareOfSpaceLines(*surface, 0.3, 0.7), 1);
    ASSERT_TRUE(body);
    GeometryRef<ON_Brep> brep = BrepOf(body);
    ASSERT_TRUE(brep);
    EXPECT_TRUE(brep->IsValid());
    const ON_BrepFace* face = brep->Face(0);
    EXPECT_EQ(face->Loop(0)->TrimCount(), 4);
    EXPECT_TRUE(RhinoIsPointOnFace(*face, 1e-9, false, 0.5, 0.5));
    // With the square running from 0.3 to 0.7, u = 0.2 is outside although v = 0.5 is not.
    EXPECT_FALSE(RhinoIsPointOnFace(*face, 1e-9, false, 0.2, 0.5));
}

TEST(BrepConstructionBodies, FaceFromAWireRefusesOtherCurveKinds) {
    GeometryRef<ON_Brep> source = MakeBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    HevKrRefPtr<KrxNurbsDiPar> surface = SurfaceOf(*source, 0);
    const Krx3DPoint a = At(*surface, 0.3, 0.3);
    const Krx3DPoint b = At(*surface, 0.7, 0.3);
    const Krx3DPoint c = At(*surface, 0.5, 0.7);
    // A triangle whose last side is a plain line, and one with a circle.
    HevKrRefPtr<KrxWire> withLine = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    withLine->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(KrxLine(a, b))));
    withLine->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(KrxLine(b, c))));
    // The sides before this one are NURBS forms, so this single bare line is what gets the wire
    // refused.
    withLine->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxLine(c, a)));
    // The body starts filled so that the check after the call proves that a refusal empties the
    // output, not merely that it leaves it alone.
    HevKrRefPtr<HevKrTopBodyImpl> body = HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl());
    CreateFaceBodyImplFromWire(nullptr, body, nullptr, surface, withLine, 1);
    EXPECT_FALSE(body);
    HevKrRefPtr<KrxWire> withCircle = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(1));
    CreateFaceBodyImplFromWire(nullptr, body, nullptr, surface, withCircle, 1);
    EXPECT_FALSE(body);
    CreateFaceBodyImplFromWire(nullptr, body, nullptr, surface, HevKrRefPtr<KrxWire>(), 1);
    EXPECT_FALSE(body);
    CreateFaceBodyImplFromWire(nullptr, body, nullptr, HevKrRefPtr<KrxNurbsDiPar>(), withLine, 1);
    EXPECT_FALSE(body);
    // A wire that is not closed makes no loop.
    HevKrRefPtr<KrxWire> open = SquareOfCurvesOnSurface(surface.Get(), 0.2, 0.8);
    // Takes away the side from (0.2, 0.8) to (0.2, 0.2), leaving three connected sides with open
    // ends.
    open->RemoveCurve(3);
    CreateFaceBodyImplFromWire(nullptr, body, nullptr, surface, open, 1);
    EXPECT_FALSE(body);
}

// The face with two holes (a circle about (0.33, 0.5) and a blob about
// (0.66, 0.5)) rebuilt with other loops: a new outer square keeping both
// holes, and its own outer loop with a new square hole and the circle only.
TEST(BrepConstructionBodies, FaceFromWiresTakesNewAndSourceLoops) {
    GeometryRef<ON_Brep> source = MakeBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    HevKrRefPtr<KrxNurbsDiPar> surface = SurfaceOf(*source, 0);
    const ON_BrepFace* from = source->Face(0);
    std::vector<int> holes;
    for (int i = 0; i < from->LoopCount(); ++i) {
        // The holes are kept as loop indices within the face, which is the form the source loops
        // are passed in below.
        if (from->Loop(i)->m_type == ON_BrepLoop::inner) holes.push_back(i);
    }
    ASSERT_EQ(holes.size(), 2u);
    // The circle is the hole holding (0.33, 0.5)'s neighbourhood.
    const int circle = RhinoIsPointOnFace(*from, 1e-9, false, 0.33, 0.5) ? -1 : holes[0];
    ASSERT_GE(circle, 0);
    struct Case {
        bool newOuter;
        bool squareHole;
        std::vector<int> sourceHoles;
        int loops;
    } cases[] = {{true, false, holes, 3}, {false, true, {circle}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newOuter);
        HevKrRefPtr<HevKrTopBodyImpl> body;
        std::vector<HevKrRefPtr<KrxWire>> wires;
        // The square hole surrounds (0.8, 0.8), which the probe below therefore finds off the face
        // in this case only.
        if (c.squareHole) wires.push_back(SquareOfCurvesOnSurface(surface.Get(), 0.75, 0.85));
        // An empty outer wire asks for the outer loop of the source face instead.
        CreateFaceBodyImplFromWires(nullptr, body, surface,
                                    c.newOuter ? SquareOfCurvesOnSurface(surface.Get(), 0.15, 0.85) : HevKrRefPtr<KrxWire>(),
                                    wires, from, c.sourceHoles, 1);
        ASSERT_TRUE(body);
        GeometryRef<ON_Brep> brep = BrepOf(body);
        ASSERT_TRUE(brep);
        ON_TextLog log;
        EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
        ASSERT_EQ(brep->FaceCount(), 1);
        const ON_BrepFace* face = brep->Face(0);
        EXPECT_EQ(face->LoopCount(), c.loops);
        EXPECT_FALSE(RhinoIsPointOnFace(*face, 1e-9, false, 0.33, 0.5));
        // The hole about (0.66, 0.5) is kept only in the first case; in the second it is left out,
        // so the face covers that point again.
        EXPECT_EQ(RhinoIsPointOnFace(*face, 1e-9, false, 0.66, 0.5), !c.newOuter);
        EXPECT_EQ(RhinoIsPointOnFace(*face, 1e-9, false, 0.8, 0.8), c.newOuter);
        // The new outer square begins at 0.15 and cuts off u = 0.12, while the source's own outer
        // loop still contains it.
        EXPECT_EQ(RhinoIsPointOnFace(*face, 1e-9, false, 0.12, 0.5), !c.newOuter);
        // This point is clear of the holes and inside both outer loops, so it belongs to the face
        // in both cases.
        EXPECT_TRUE(RhinoIsPointOnFace(*face, 1e-9, false, 0.5, 0.2));
        // The face's points are the surface's.
        const ON_3dPoint p = face->PointAt(0.5, 0.2);
        EXPECT_LT(At(*surface, 0.5, 0.2).DistanceTo(Krx3DPoint(p.x, p.y, p.z)), 1e-12);
    }
    // Nothing without an outer loop, with the source's outer loop as a hole,
    // or with a hole that does not close.
    HevKrRefPtr<HevKrTopBodyImpl> body;
    // With neither an outer wire nor a source face there is nothing to bound the face.
    CreateFaceBodyImplFromWires(nullptr, body, surface, HevKrRefPtr<KrxWire>(), {}, nullptr, {}, 1);
    EXPECT_FALSE(body);
    int outer = -1;
    for (int i = 0; i < from->LoopCount(); ++i) {
        if (from->Loop(i) == from->OuterLoop()) outer = i;
    }
    // The empty outer wire already selects this loop as the boundary, so naming it again as a hole
    // must fail.
    CreateFaceBodyImplFromWires(nullptr, body, surface, HevKrRefPtr<KrxWire>(), {}, from, {outer}, 1);
    EXPECT_FALSE(body);
    HevKrRefPtr<KrxWire> open = SquareOfCurvesOnSurface(surface.Get(), 0.75, 0.85);
    open->RemoveCurve(3);
    // The outer loop is available from the source here, so the open hole alone causes the refusal.
    CreateFaceBodyImplFromWires(nullptr, body, surface, HevKrRefPtr<KrxWire>(), {open}, from, {}, 1);
    EXPECT_FALSE(body);
}

TEST(BrepConstructionBodies, SurfaceFaceBrep) {
    GeometryRef<ON_Brep> source = MakeBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const ON_Surface* surface = source->Face(0)->SurfaceOf();
    // Mode 0 must act like 1: only -1 sets the reversal flag.
    for (int mode : {1, -1, 0}) {
        ON_Brep* brep = nullptr;
        CreateSurfaceFaceBrep(brep, surface, mode);
        ASSERT_NE(brep, nullptr);
        // The creator hands over a raw pointer; owning it here frees the brep even when a later
        // assertion leaves the test early.
        std::unique_ptr<ON_Brep> owned(brep);
        ASSERT_EQ(brep->FaceCount(), 1);
        EXPECT_EQ(brep->Face(0)->m_bRev, mode == -1);
        // Holds only when the trims follow the surface's natural boundary, so the source's holes
        // must not have come along.
        EXPECT_TRUE(brep->FaceIsSurface(0));
        EXPECT_NE(brep->Face(0)->SurfaceOf(), surface);  // its own copy
        EXPECT_TRUE(brep->IsValid());
    }
    ON_Brep* empty = nullptr;
    // A null surface still yields a brep, one without faces, which the caller has to delete.
    CreateSurfaceFaceBrep(empty, nullptr, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->FaceCount(), 0);
    delete empty;
}

TEST(BrepConstructionBodies, EnumerationsOverABoxShareItsHolder) {
    GeometryRef<ON_Brep> box = MakeBrep(OrvaneTestBreps::Kind::Box);
    // One face is flipped so that its sense stands out from the other five in the checks below.
    box->m_F[3].m_bRev = true;
    HevKrRefPtr<HevKrTopBodyImpl> body;
    CreateBodyImplFromHolder(nullptr, body, box);
    ASSERT_TRUE(body);
    // Taken after the body is made, so the body's own share of the holder is already counted.
    const std::int64_t base = box.UseCount();
    {
        // The objects handed out live in this inner block, so they are gone when the count is
        // compared with the base again.
        std::vector<HevKrRefPtr<HevKrTopFaceImpl>> faces;
        std::vector<int> senses;
        GetBodyFaceImpls(body.Get(), faces, &senses);
        ASSERT_EQ(faces.size(), 6u);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            // Compares addresses: the face objects must refer to the box's own faces, in index
            // order, not to copies.
            EXPECT_EQ(CastGeometryRef<ON_BrepFace>(faces[i]->GetONObject()).Get(), box->Face(static_cast<int>(i)));
            EXPECT_EQ(senses[i], i == 3 ? -1 : 1);
        }
        // Each of the six face objects holds one share of the box.
        EXPECT_EQ(box.UseCount(), base + 6);

        std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
        GetBodyEdgeImpls(body.Get(), nullptr, edges, true);
        EXPECT_TRUE(edges.empty());  // a brep body lists no edges with skip set
        GetBodyEdgeImpls(body.Get(), nullptr, edges, false);
        // Each edge is listed once although two faces meet at it; counting per face would give 6
        // times 4, or 24.
        EXPECT_EQ(edges.size(), 12u);

        std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> faceEdges;
        GetFaceEdgeImpls(faces[0].Get(), faceEdges);
        ASSERT_EQ(faceEdges.size(), 4u);
        for (const auto& e : faceEdges) {
            // Over the trims of the face.
            GeometryRef<ON_BrepTrim> trim = CastGeometryRef<ON_BrepTrim>(e->GetONObject());
            ASSERT_TRUE(trim);
            EXPECT_EQ(trim->Face(), box->Face(0));
        }

        HevKrRefPtr<HevKrTopVertexImpl> vertex;
        // The vertex is part of the box, so its holder shares the box's reference and keeps the
        // whole brep alive.
        CreateVertexImpl(nullptr, vertex, GeometryRef<ON_BrepVertex>::Share(box->Vertex(0), box));
        std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> atVertex;
        GetVertexEdgeImpls(vertex.Get(), body.Get(), 1, atVertex);
        // Three edges meet at a corner of a box.
        EXPECT_EQ(atVertex.size(), 3u);

        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> parts;
        SplitIntoFaceBodyImpls(body.Get(), parts);
        ASSERT_EQ(parts.size(), 6u);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            GeometryRef<ON_Brep> part = parts[i]->GetBrep();
            ASSERT_TRUE(part);
            ASSERT_EQ(part->FaceCount(), 1);
            // A split part keeps the reversal flag of its source face, so only the part from the
            // flipped face is reversed.
            EXPECT_EQ(part->Face(0)->m_bRev, i == 3);
            // Unlike the enumerations above, splitting makes new breps that do not share the box's
            // holder.
            EXPECT_NE(part.Get(), box.Get());
        }
    }
    // Everything handed out is released with its owners.
    EXPECT_EQ(box.UseCount(), base);

    // A body over a curve has no faces.
    HevKrRefPtr<HevKrTopBodyImpl> curveBody;
    CreateBodyImplFromHolder(nullptr, curveBody,
                             GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0))));
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> none;
    // The senses are optional, and null leaves them out.
    GetBodyFaceImpls(curveBody.Get(), none, nullptr);
    EXPECT_TRUE(none.empty());
    // An empty holder gives a body without object.
    HevKrRefPtr<HevKrTopBodyImpl> emptyBody;
    // Creation succeeds without geometry, so a caller must test the body's object as well as the
    // body.
    CreateBodyImplFromHolder(nullptr, emptyBody, GeometryRef<ON_Point>());
    ASSERT_TRUE(emptyBody);
    EXPECT_FALSE(emptyBody->GetONObject());
}

TEST(BrepConstructionBodies, CreatorsOverHolders) {
    GeometryRef<ON_Brep> brep = MakeBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    // The empty holder comes first, so the face checked below is at index 0 of the output but
    // index 1 of the input.
    std::vector<GeometryRef<ON_BrepFace>> holders = {GeometryRef<ON_BrepFace>(),
                                                     GeometryRef<ON_BrepFace>::Share(brep->Face(0), brep)};
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> faces = {HevKrRefPtr<HevKrTopFaceImpl>::Adopt(new HevKrTopFaceImpl())};
    CreateFaceImpls(holders, faces);
    ASSERT_EQ(faces.size(), 1u);  // emptied first; the empty holder skipped
    EXPECT_EQ(CastGeometryRef<ON_BrepFace>(faces[0]->GetONObject()).Get(), brep->Face(0));

    // A reused output slot is released, not leaked (checked under the sanitizers).
    HevKrRefPtr<HevKrTopFaceImpl> slot;
    CreateFaceImpl(nullptr, slot, holders[1]);
    HevKrTopFaceImpl* first = slot.Get();
    CreateFaceImpl(nullptr, slot, holders[1]);
    EXPECT_NE(slot.Get(), first);

    HevKrRefPtr<HevKrTopEdgeImpl> edge;
    CreateEdgeImpl(nullptr, edge, GeometryRef<ON_Curve>::Share(brep->Edge(0), brep));
    // A brep edge is itself a curve, so the edge object must return that very edge, not a
    // duplicate of its geometry.
    EXPECT_EQ(edge->GetONObject().Get(), brep->Edge(0));
    CreateEdgeImpl(nullptr, edge, GeometryRef<ON_Curve>());
    ASSERT_TRUE(edge);  // made also over an empty holder
    EXPECT_FALSE(edge->GetONObject());

    std::vector<GeometryRef<ON_Curve>> curves = {
        GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0))),
        GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0)))};
    HevKrRefPtr<HevKrTopWireImpl> wire;
    CreateWireImpl(nullptr, wire, curves, {1, 1}, 0.02);
    ASSERT_TRUE(wire);
    // One reference is held by the vector and one by the wire.
    EXPECT_EQ(curves[0].UseCount(), 2);  // the wire holds copies of the references
}

TEST(BrepConstructionBodies, LoopToWireFollowsTheLoop) {
    GeometryRef<ON_Brep> brep = MakeBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const ON_BrepFace* face = brep->Face(0);
    for (int li = 0; li < face->LoopCount(); ++li) {
        SCOPED_TRACE(li);
        HevKrRefPtr<KrxWire> wire;
        LoopToWire(face->Loop(li), wire);
        ASSERT_TRUE(wire);
        // Not an equality, because one trim may be turned into several kernel curves.
        ASSERT_GE(wire->GetCurveCount(), face->Loop(li)->TrimCount());
        // Head to tail, closed, and running like the loop's first trim.
        for (int i = 0; i < wire->GetCurveCount(); ++i) {
            HevKrRefPtr<KrxCurve> a;
            HevKrRefPtr<KrxCurve> b;
            wire->GetCurve(a, i);
            // The index wraps, so the last curve is compared with the first and the loop is also
            // checked for closure.
            wire->GetCurve(b, (i + 1) % wire->GetCurveCount());
            Krx3DPoint aStart, aEnd, bStart, bEnd;
            a->GetEndPointsAndTangents(aStart, aEnd, nullptr, nullptr);
            b->GetEndPointsAndTangents(bStart, bEnd, nullptr, nullptr);
            EXPECT_LT(aEnd.DistanceTo(bStart), 2e-3);
        }
        HevKrRefPtr<KrxCurve> first;
        wire->GetCurve(first, 0);
        Krx3DPoint start, end;
        first->GetEndPointsAndTangents(start, end, nullptr, nullptr);
        const ON_BrepTrim* trim = face->Loop(li)->Trim(0);
        // The trim runs in the face's parameter plane, so its start has to be evaluated on the
        // face before it can be compared with the wire's 3-D start.
        const ON_3dPoint uv = trim->PointAtStart();
        const ON_3dPoint expected = face->PointAt(uv.x, uv.y);
        EXPECT_LT(start.DistanceTo(Krx3DPoint(expected.x, expected.y, expected.z)), 2e-3);
    }
    // Filled beforehand so that the check shows a null loop emptying the output.
    HevKrRefPtr<KrxWire> none = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    LoopToWire(nullptr, none);
    EXPECT_FALSE(none);
}

TEST(BrepConstructionBodies, TrimToPCurveReproducesTheTrimOnItsSurface) {
    GeometryRef<ON_Brep> brep = MakeBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    for (int ti = 0; ti < brep->TrimCount(); ++ti) {
        SCOPED_TRACE(ti);
        const ON_BrepTrim* trim = brep->Trim(ti);
        HevKrRefPtr<KrxNurbsPCurve> curve;
        TrimToPCurve(trim, curve);
        ASSERT_TRUE(curve);
        double t0 = 0.0;
        double t1 = 0.0;
        curve->GetDomain(t0, t1);
        const ON_Interval d = trim->Domain();
        // Eleven samples at equal fractions of both domains, ends included: k = 5 compares the two
        // midpoints. The curves must therefore match in parameter as well as in shape, since the
        // same path run at another pace would fail.
        for (int k = 0; k <= 10; ++k) {
            double p[3];
            curve->Evaluate(t0 + (t1 - t0) * k / 10.0, p);
            const ON_3dPoint uv = trim->PointAt(d[0] + (d[1] - d[0]) * k / 10.0);
            // The trim's (u, v) point is carried to space through the face, giving the position
            // the kernel curve must reach.
            const ON_3dPoint q = brep->Face(0)->PointAt(uv.x, uv.y);
            EXPECT_LT(q.DistanceTo(ON_3dPoint(p[0], p[1], p[2])), 2e-3);
        }
    }
    HevKrRefPtr<KrxNurbsPCurve> untouched;
    TrimToPCurve(nullptr, untouched);
    EXPECT_FALSE(untouched);
}

}  // namespace
