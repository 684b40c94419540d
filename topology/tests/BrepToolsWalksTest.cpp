// Walks over breps, typed views, trim-to-vertex gaps, the representative
// point of host objects and the one-face copy with its ownership.
#include "topology/HevKrBrepTools.h"

#include "testing/breps/OrvaneTestBreps.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"

#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

GeometryRef<ON_Brep> BrepToolsWalksMakeBrep(OrvaneTestBreps::Kind kind) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(kind);
    return GeometryRef<ON_Brep>::Owning(twins.brep.release());
}

// A one-face brep on a bilinear patch spanning [0, sx] x [0, sy] at height z.
ON_Brep* FlatBrep(double sx, double sy, double z) {
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 1;
    s.countU = s.countV = 2;
    s.knotsU = s.knotsV = {0, 0, 1, 1};
    s.poles = {{0, 0, z}, {0, sy, z}, {sx, 0, z}, {sx, sy, z}};
    std::unique_ptr<ON_NurbsSurface> surface(OrvaneTestBreps::ToOnSurface(s));
    ON_Brep* brep = ON_Brep::New();
    brep->NewFace(*surface);
    return brep;
}

double Length(const Krx3DVector& v) { return std::sqrt(v.Dot(v)); }

TEST(BrepToolsWalks, CountsMatchTheBrepAndShareItsHolder) {
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        SCOPED_TRACE(OrvaneTestBreps::KindName(kind));
        GeometryRef<ON_Brep> brep = BrepToolsWalksMakeBrep(kind);
        std::vector<GeometryRef<ON_BrepFace>> faces;
        std::vector<int> senses = {7, 7};
        GetBrepFaces(brep, faces, &senses);
        ASSERT_EQ(static_cast<int>(faces.size()), brep->FaceCount());
        ASSERT_EQ(senses.size(), faces.size());
        for (std::size_t i = 0; i < faces.size(); ++i) {
            EXPECT_EQ(faces[i].Get(), brep->Face(static_cast<int>(i)));
            EXPECT_EQ(senses[i], faces[i]->m_bRev ? -1 : 1);
        }
        std::vector<GeometryRef<ON_BrepEdge>> edges;
        std::vector<int> ones;
        GetBrepEdges(brep, edges, &ones);
        EXPECT_EQ(static_cast<int>(edges.size()), brep->EdgeCount());
        EXPECT_EQ(ones, std::vector<int>(edges.size(), 1));
        std::vector<GeometryRef<ON_Surface>> surfaces;
        GetBrepSurfaces(brep, surfaces);
        EXPECT_EQ(static_cast<int>(surfaces.size()), brep->m_S.Count());
        // One count per entry on the brep's holder, plus the brep's own.
        EXPECT_EQ(brep.UseCount(), 1 + static_cast<std::int64_t>(faces.size() + edges.size() + surfaces.size()));
        // A walk empties its output first: the counts go back.
        GetBrepFaces(GeometryRef<ON_Brep>(), faces);
        GetBrepEdges(GeometryRef<ON_Brep>(), edges);
        GetBrepSurfaces(GeometryRef<ON_Brep>(), surfaces);
        EXPECT_TRUE(faces.empty());
        EXPECT_EQ(brep.UseCount(), 1);
    }
}

TEST(BrepToolsWalks, WalkOutputsKeepTheBrepAlive) {
    std::vector<GeometryRef<ON_BrepEdge>> edges;
    {
        GeometryRef<ON_Brep> brep = BrepToolsWalksMakeBrep(OrvaneTestBreps::Kind::Box);
        GetBrepEdges(brep, edges);
    }
    ASSERT_EQ(edges.size(), 12u);
    // The edges still evaluate: the brep lives while they are held.
    for (const auto& edge : edges) {
        EXPECT_EQ(edge->Brep()->EdgeCount(), 12);
        EXPECT_EQ(edge.UseCount(), 12);
    }
}

TEST(BrepToolsWalks, FaceLoopSelectors) {
    GeometryRef<ON_Brep> brep = BrepToolsWalksMakeBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    GeometryRef<ON_BrepFace> face = GeometryRef<ON_BrepFace>::Share(brep->Face(0), brep);
    const ON_BrepLoop* outer = face->OuterLoop();
    ASSERT_NE(outer, nullptr);
    int outerTrims = 0;
    int innerTrims = 0;
    for (int i = 0; i < face->LoopCount(); ++i) {
        (face->Loop(i) == outer ? outerTrims : innerTrims) += face->Loop(i)->TrimCount();
    }
    struct Case {
        int selector;
        int expected;
        bool outerOnly;
        bool innerOnly;
    };
    const Case cases[] = {{kOuterLoopOnly, outerTrims, true, false},
                          {kAllLoopsButOuter, innerTrims, false, true},
                          {kAllLoops, outerTrims + innerTrims, false, false},
                          {7, outerTrims + innerTrims, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        std::vector<GeometryRef<ON_BrepTrim>> trims;
        GetFaceLoopTrims(face, trims, c.selector);
        EXPECT_EQ(static_cast<int>(trims.size()), c.expected);
        for (const auto& trim : trims) {
            if (c.outerOnly) {
                EXPECT_EQ(trim->Loop(), outer);
            }
            if (c.innerOnly) {
                EXPECT_NE(trim->Loop(), outer);
            }
        }
        std::vector<GeometryRef<ON_BrepEdge>> edges;
        GetFaceLoopEdges(face, edges, c.selector);
        ASSERT_EQ(edges.size(), trims.size());  // every trim of this face has an edge
        for (std::size_t i = 0; i < edges.size(); ++i) {
            EXPECT_EQ(edges[i].Get(), trims[i]->Edge());
        }
    }
    std::vector<GeometryRef<ON_BrepTrim>> none;
    GetFaceLoopTrims(GeometryRef<ON_BrepFace>(), none, kAllLoops);
    EXPECT_TRUE(none.empty());
}

TEST(BrepToolsWalks, VerticesAndEdgesAtVertices) {
    GeometryRef<ON_Brep> brep = BrepToolsWalksMakeBrep(OrvaneTestBreps::Kind::Box);
    for (int i = 0; i < brep->EdgeCount(); ++i) {
        GeometryRef<ON_BrepEdge> edge = GeometryRef<ON_BrepEdge>::Share(brep->Edge(i), brep);
        std::vector<GeometryRef<ON_BrepVertex>> vertices;
        GetBrepEdgeVertices(edge, vertices);
        ASSERT_EQ(vertices.size(), 2u);
        Krx3DPoint start(9, 9, 9);
        Krx3DPoint end(9, 9, 9);
        GetEdgeVertexPoints(edge.Get(), start, end);
        // The vertices lie at the ends of the edge's curve.
        EXPECT_LT(start.DistanceTo(Krx3DPoint(edge->PointAtStart().x, edge->PointAtStart().y, edge->PointAtStart().z)),
                  1e-9);
        EXPECT_LT(end.DistanceTo(Krx3DPoint(edge->PointAtEnd().x, edge->PointAtEnd().y, edge->PointAtEnd().z)), 1e-9);
        for (const auto& vertex : vertices) {
            std::vector<GeometryRef<ON_BrepEdge>> atVertex;
            GetVertexEdges(vertex.Get(), brep, atVertex);
            EXPECT_EQ(atVertex.size(), 3u);  // three edges meet at each corner of a box
            bool found = false;
            for (const auto& e : atVertex) {
                found = found || e.Get() == edge.Get();
            }
            EXPECT_TRUE(found);
        }
    }
    Krx3DPoint untouched(1, 2, 3);
    GetVertexPoint(nullptr, untouched);
    EXPECT_EQ(untouched, Krx3DPoint(1, 2, 3));
}

TEST(BrepToolsWalks, TypedViewsShareTheNode) {
    GeometryRef<ON_Brep> brep = BrepToolsWalksMakeBrep(OrvaneTestBreps::Kind::Box);
    GeometryRef<ON_Object> edgeObject = GeometryRef<ON_Object>::Share(brep->Edge(0), brep);
    GeometryRef<ON_Object> trimObject = GeometryRef<ON_Object>::Share(brep->Trim(0), brep);
    EXPECT_EQ(CastHolderToEdge(edgeObject).Get(), brep->Edge(0));
    EXPECT_FALSE(CastHolderToEdge(trimObject));
    EXPECT_EQ(CastHolderToTrim(trimObject).Get(), brep->Trim(0));
    EXPECT_TRUE(CastHolderToCurveProxy(edgeObject));
    EXPECT_TRUE(CastHolderToCurveProxy(trimObject));
    EXPECT_FALSE(CastHolderToCurveProxy(GeometryRef<ON_Object>::Share(brep->Face(0), brep)));
    const std::int64_t before = brep.UseCount();
    {
        GeometryRef<ON_BrepEdge> view = CastHolderToEdge(edgeObject);
        EXPECT_EQ(brep.UseCount(), before + 1);
    }
    EXPECT_EQ(brep.UseCount(), before);
    GeometryRef<ON_BrepEdge> target = CastHolderToEdge(edgeObject);
    AssignHolder(target, target);
    EXPECT_EQ(brep.UseCount(), before + 1);

    // The surface of a trim is its face's surface, on the same node.
    GeometryRef<ON_Surface> surface = GetCurveSurface(GeometryRef<ON_Curve>::Share(brep->Trim(0), brep));
    EXPECT_EQ(surface.Get(), brep->Trim(0)->SurfaceOf());
    EXPECT_FALSE(GetCurveSurface(GeometryRef<ON_Curve>::Share(brep->Edge(0), brep)));
}

TEST(BrepToolsWalks, TrimVertexGap) {
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        SCOPED_TRACE(OrvaneTestBreps::KindName(kind));
        GeometryRef<ON_Brep> brep = BrepToolsWalksMakeBrep(kind);
        for (int i = 0; i < brep->FaceCount(); ++i) {
            EXPECT_LT(GetFaceTrimVertexGap(brep->Face(i)), 1e-6);
        }
    }
    EXPECT_EQ(GetFaceTrimVertexGap(nullptr), 0.0);
    EXPECT_EQ(GetLoopTrimVertexGap(nullptr), 0.0);

    // Moving one corner of a box face by 0.05 opens a gap of 0.05 at its trims.
    GeometryRef<ON_Brep> box = BrepToolsWalksMakeBrep(OrvaneTestBreps::Kind::Box);
    ON_BrepVertex& v = box->m_V[0];
    const ON_3dPoint p = v.Point();
    v.SetPoint(ON_3dPoint(p.x, p.y, p.z + 0.05));
    double largest = 0.0;
    for (int i = 0; i < box->FaceCount(); ++i) {
        largest = std::max(largest, GetFaceTrimVertexGap(box->Face(i)));
    }
    EXPECT_NEAR(largest, 0.05, 1e-9);

    // A trim without vertices is measured against the origin: a flat face
    // at height 3 whose loop lost its vertex indices.
    std::unique_ptr<ON_Brep> flat(FlatBrep(1.0, 1.0, 3.0));
    for (int i = 0; i < flat->TrimCount(); ++i) {
        flat->m_T[i].m_vi[0] = flat->m_T[i].m_vi[1] = -1;
    }
    // Both missing vertices count as the origin, so the gap is the largest
    // distance of a corner (on the square at z = 3) from the origin.
    EXPECT_NEAR(GetFaceTrimVertexGap(flat->Face(0)), std::sqrt(1.0 + 1.0 + 9.0), 1e-9);
}

TEST(BrepToolsWalks, RepresentativePointOfCurvesPointsAndLoops) {
    Krx3DPoint point(7, 7, 7);
    Krx3DVector direction(7, 7, 7);
    GetRepresentativePointAndDirection(nullptr, point, direction);
    EXPECT_EQ(point, Krx3DPoint(7, 7, 7));

    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0));
    GetRepresentativePointAndDirection(&line, point, direction);
    EXPECT_LT(point.DistanceTo(Krx3DPoint(2, 0, 0)), 1e-12);
    EXPECT_NEAR(direction[0], 1.0, 1e-12);

    ON_Point onPoint(1, 2, 3);
    const Krx3DVector before = direction;
    GetRepresentativePointAndDirection(&onPoint, point, direction);
    EXPECT_EQ(point, Krx3DPoint(1, 2, 3));
    EXPECT_EQ(direction[0], before[0]);  // a point leaves the direction alone

    GeometryRef<ON_Brep> box = BrepToolsWalksMakeBrep(OrvaneTestBreps::Kind::Box);
    // A trim stands for its edge, negated when it runs against it.
    for (int i = 0; i < box->TrimCount(); ++i) {
        const ON_BrepTrim* trim = box->Trim(i);
        const ON_BrepEdge* edge = trim->Edge();
        Krx3DPoint edgePoint;
        Krx3DVector edgeDirection;
        GetRepresentativePointAndDirection(edge, edgePoint, edgeDirection);
        GetRepresentativePointAndDirection(trim, point, direction);
        EXPECT_LT(point.DistanceTo(edgePoint), 1e-12);
        const double sign = trim->m_bRev3d ? -1.0 : 1.0;
        EXPECT_NEAR(direction.Dot(edgeDirection), sign, 1e-12);
    }
    // A loop uses its middle trim's edge.
    const ON_BrepLoop* loop = box->Loop(0);
    const ON_BrepTrim* middle = loop->Trim(loop->TrimCount() / 2);
    Krx3DPoint expected;
    Krx3DVector expectedDirection;
    GetRepresentativePointAndDirection(middle, expected, expectedDirection);
    GetRepresentativePointAndDirection(loop, point, direction);
    EXPECT_LT(point.DistanceTo(expected), 1e-12);
    EXPECT_NEAR(direction.Dot(expectedDirection), 1.0, 1e-12);
}

TEST(BrepToolsWalks, RepresentativePointOfBrepsAndFaces) {
    // No faces: nothing written.
    ON_Brep empty;
    Krx3DPoint point(7, 7, 7);
    Krx3DVector direction(7, 7, 7);
    GetRepresentativePointAndDirection(&empty, point, direction);
    EXPECT_EQ(point, Krx3DPoint(7, 7, 7));

    // Faces at heights 0, 1, 2: two faces use the second, three the second too.
    std::unique_ptr<ON_Brep> brep(FlatBrep(2.0, 2.0, 0.0));
    std::unique_ptr<ON_Brep> second(FlatBrep(2.0, 2.0, 1.0));
    std::unique_ptr<ON_Brep> third(FlatBrep(2.0, 2.0, 2.0));
    brep->Append(*second);
    GetRepresentativePointAndDirection(brep.get(), point, direction);
    EXPECT_LT(point.DistanceTo(Krx3DPoint(1, 1, 1)), 1e-12);
    brep->Append(*third);
    GetRepresentativePointAndDirection(brep.get(), point, direction);
    EXPECT_LT(point.DistanceTo(Krx3DPoint(1, 1, 1)), 1e-12);
    EXPECT_NEAR(Length(direction), 1.0, 1e-12);
    const double up = direction[2];
    EXPECT_NEAR(std::fabs(up), 1.0, 1e-12);

    // A reversed face negates the normal, as a face and inside a brep.
    brep->m_F[1].m_bRev = true;
    GetRepresentativePointAndDirection(brep.get(), point, direction);
    EXPECT_NEAR(direction[2], -up, 1e-12);
    GetRepresentativePointAndDirection(brep->Face(1), point, direction);
    EXPECT_NEAR(direction[2], -up, 1e-12);
    // The face's surface alone is not reversed.
    GetRepresentativePointAndDirection(brep->Face(1)->SurfaceOf(), point, direction);
    EXPECT_NEAR(direction[2], up, 1e-12);
}

TEST(BrepToolsWalks, CopyFaceAsBrepSetsTheOrientationByMode) {
    GeometryRef<ON_Brep> brep = BrepToolsWalksMakeBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    brep->m_F[0].m_bRev = true;
    GeometryRef<ON_BrepFace> face = GeometryRef<ON_BrepFace>::Share(brep->Face(0), brep);
    struct Case {
        int mode;
        bool reversed;
    };
    for (const Case& c : {Case{1, false}, Case{-1, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.mode);
        GeometryRef<ON_Brep> copy;
        CopyFaceAsBrep(copy, face, c.mode);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.Get(), brep.Get());
        ASSERT_EQ(copy->FaceCount(), 1);
        EXPECT_EQ(copy->Face(0)->m_bRev, c.reversed);
        EXPECT_EQ(copy->Face(0)->LoopCount(), 3);
        EXPECT_TRUE(copy->IsValid());
        // The source is untouched.
        EXPECT_TRUE(brep->Face(0)->m_bRev);
    }
    GeometryRef<ON_Brep> none = BrepToolsWalksMakeBrep(OrvaneTestBreps::Kind::Box);
    CopyFaceAsBrep(none, GeometryRef<ON_BrepFace>(), 1);
    EXPECT_FALSE(none);
}

TEST(BrepToolsWalks, CopyFaceAsBrepOwnsTheCopyAndKeepsTheSourceAlive) {
    GeometryRef<ON_Brep> copy;
    ONObjectHolder* sourceNode = nullptr;
    {
        GeometryRef<ON_Brep> brep = BrepToolsWalksMakeBrep(OrvaneTestBreps::Kind::Box);
        sourceNode = brep.holder;
        GeometryRef<ON_BrepFace> face = GeometryRef<ON_BrepFace>::Share(brep->Face(2), brep);
        const std::int64_t before = brep.UseCount();
        CopyFaceAsBrep(copy, face, 1);
        ASSERT_TRUE(copy);
        // The copy has a node of its own that holds one count on the source.
        EXPECT_NE(copy.holder, brep.holder);
        EXPECT_EQ(brep.UseCount(), before + 1);
        EXPECT_EQ(copy.UseCount(), 1);
        EXPECT_FALSE(copy.holder->notOwned);
    }
    // Source references gone: the copy still holds the source's node.
    ASSERT_EQ(copy.holder->dependents.size(), 1u);
    EXPECT_EQ(copy.holder->dependents[0], sourceNode);
    EXPECT_EQ(sourceNode->count, 1);
    EXPECT_EQ(copy->FaceCount(), 1);
    // Releasing the copy frees both (checked for leaks under the sanitizers).
    copy.Reset();
}

// The lines a display call added to the container, start points in order.
std::vector<Krx3DPoint> AddedLineStarts(int from, int* points) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    std::vector<Krx3DPoint> starts;
    *points = 0;
    for (int i = from; i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        if (HevKrIsA<HevKrTmpDataLine>(element.Get())) {
            Krx3DPoint a;
            Krx3DPoint b;
            static_cast<HevKrTmpDataLine*>(element.Get())->GetPoints(a, b);
            starts.push_back(a);
        } else if (HevKrIsA<HevKrTmpDataPoint>(element.Get())) {
            ++*points;
        }
    }
    return starts;
}

TEST(BrepToolsWalks, TemporaryDisplayOfCurvesTrimsAndBreps) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    container->Clear(false, false);
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0));
    int points = 0;
    // Five samples, four lines, a point at the second sample for a positive mark.
    DisplayONCurveTmp(&line, 3, 1);
    std::vector<Krx3DPoint> starts = AddedLineStarts(0, &points);
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(points, 1);
    EXPECT_LT(starts[0].DistanceTo(Krx3DPoint(0, 0, 0)), 1e-12);
    EXPECT_LT(starts[1].DistanceTo(Krx3DPoint(1, 0, 0)), 1e-12);
    // Mark -1 runs from the end to the start, without a point.
    int count = container->GetElementCount();
    DisplayONCurveTmp(&line, 3, -1);
    starts = AddedLineStarts(count, &points);
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(points, 0);
    EXPECT_LT(starts[0].DistanceTo(Krx3DPoint(4, 0, 0)), 1e-12);

    // A trim is drawn on its surface; a 2-D curve without surface not at all.
    GeometryRef<ON_Brep> brep = BrepToolsWalksMakeBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const ON_BrepTrim* trim = brep->Trim(0);
    count = container->GetElementCount();
    DisplayONCurveTmp(trim, 3, 0);
    starts = AddedLineStarts(count, &points);
    ASSERT_EQ(starts.size(), 4u);
    const ON_3dPoint uv = trim->PointAtStart();
    const ON_3dPoint expected = brep->Face(0)->PointAt(uv.x, uv.y);
    EXPECT_LT(starts[0].DistanceTo(Krx3DPoint(expected.x, expected.y, expected.z)), 1e-12);
    std::unique_ptr<ON_Curve> flat(trim->TrimCurveOf()->DuplicateCurve());
    count = container->GetElementCount();
    DisplayONCurveTmp(flat.get(), 3, 0);
    EXPECT_EQ(container->GetElementCount(), count);

    // A brep draws its edges, a face the edges of its trims.
    count = container->GetElementCount();
    DisplayONObjectTmp(brep.Get(), 2, 0, true);
    EXPECT_EQ(container->GetElementCount() - count, 4 * brep->EdgeCount());
    count = container->GetElementCount();
    DisplayONObjectTmp(brep->Face(0), 2, 0, false);
    EXPECT_EQ(container->GetElementCount() - count, 4 * brep->TrimCount());
    container->Clear(false, false);
}

}  // namespace
