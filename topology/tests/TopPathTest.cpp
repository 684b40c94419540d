// The topology path: setters, equality over distinct handles, the entity
// queries, boundary matching between edge and face paths of one B-rep, and
// the references it holds.
#include "topology/HevKrTopPath.h"

#include "topology/HevKrTopFactory.h"

#include "TopHandleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Makes a new implementation and a new handle on each call, so two calls with one index give
// distinct handles over the same host edge. The edge lives inside the B-rep's edge array, so the
// reference pairs its address with the B-rep that owns it.
HevKrRefPtr<HevKrTopEdge> EdgeHandleOf(const GeometryRef<ON_Brep>& brep, int index) {
    GeometryRef<ON_Object> edge = GeometryRef<ON_Object>::Share(brep->Edge(index), brep);
    return HevKrMakeRef<HevKrTopEdge>(TopHandleTestSupport::EdgeImplOver(edge).Get());
}

// Same pattern as EdgeHandleOf, but the implementation is built from the typed vertex reference
// directly and not through a support helper.
HevKrRefPtr<HevKrTopVertex> VertexHandleOf(const GeometryRef<ON_Brep>& brep, int index) {
    GeometryRef<ON_BrepVertex> vertex = GeometryRef<ON_BrepVertex>::Share(brep->Vertex(index), brep);
    HevKrRefPtr<HevKrTopVertexImpl> impl = HevKrMakeRef<HevKrTopVertexImpl>(vertex);
    return HevKrMakeRef<HevKrTopVertex>(impl.Get());
}

// The expected answer for the matching test, read from the host topology alone. A host edge does
// not list its faces, so the way to them goes through its trims. The edge index must be valid,
// because the edge is used without a null check.
bool EdgeBoundsFace(const ON_Brep& brep, int edge, int face) {
    const ON_BrepEdge* e = brep.Edge(edge);
    for (int t = 0; t < e->TrimCount(); ++t) {
        // Comparing addresses is enough because both faces come from the same B-rep. An edge used
        // twice by one face still gives a single true.
        if (e->Trim(t)->Face() == brep.Face(face)) {
            return true;
        }
    }
    // Also reached by an edge without trims, which bounds no face.
    return false;
}

}  // namespace

TEST(TopPath, NewPathIsEmptyAndSettersFillWhatTheyName) {
    HevKrRefPtr<HevKrTopPath> path = HevKrMakeRef<HevKrTopPath>();
    // Kind -1 stands for a path without an entity; the same test later sees 2 for a face path and
    // 0 for a vertex path.
    EXPECT_EQ(path->GetKind(), -1);
    EXPECT_EQ(path->IsSet(), 0);
    HevKrRefPtr<HevKrTopObject> out;
    path->GetTopObject(out);
    EXPECT_TRUE(out.IsNull());
    path->GetEntity(out);
    EXPECT_TRUE(out.IsNull());
    path->GetLowestEntity(out);
    EXPECT_TRUE(out.IsNull());

    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(box.brep));
    HevKrRefPtr<HevKrTopFace> face = TopHandleTestSupport::FaceHandleOf(box.brep, 1);

    path->SetFace(body.Get(), nullptr, face.Get());
    EXPECT_EQ(path->GetKind(), 2);
    EXPECT_EQ(path->IsSet(), 1);
    // GetCell returns the address of the reference held in the path, hence the second Get. The
    // path must give back the very handle it was given, not a new one over the same face.
    EXPECT_EQ(path->GetCell()->Get(), face.Get());
    path->GetEntity(out);
    EXPECT_EQ(out.Get(), face.Get());
    path->GetLowestEntity(out);
    EXPECT_EQ(out.Get(), face.Get());

    // Setting the body after a face clears everything else.
    path->SetBody(body.Get());
    // IsSet speaks of the entity and not of the body: it is 0 here although the path holds a body.
    EXPECT_EQ(path->GetKind(), -1);
    EXPECT_EQ(path->IsSet(), 0);
    EXPECT_TRUE(path->GetCell()->IsNull());
    EXPECT_TRUE(path->GetEdge()->IsNull());
    // The variable still holds the face from the query before SetBody, so the null shows that
    // GetEntity empties its argument when there is no entity. GetTopObject and GetLowestEntity
    // fall back to the body instead.
    path->GetEntity(out);
    EXPECT_TRUE(out.IsNull());
    path->GetTopObject(out);
    EXPECT_EQ(out.Get(), body.Get());
    path->GetLowestEntity(out);
    EXPECT_EQ(out.Get(), body.Get());

    // A vertex path answers its vertex as entity and as lowest entity.
    HevKrRefPtr<HevKrTopVertex> vertex = VertexHandleOf(box.brep, 3);
    path->SetVertex(body.Get(), vertex.Get());
    // SetVertex turns a path that held only a body into a full vertex path; no Clear is needed in
    // between.
    EXPECT_EQ(path->GetKind(), 0);
    path->GetEntity(out);
    EXPECT_EQ(out.Get(), vertex.Get());
    path->GetLowestEntity(out);
    EXPECT_EQ(out.Get(), vertex.Get());
    std::vector<HevKrRefPtr<HevKrTopVertex>> vertices;
    path->GetVertices(vertices);
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_EQ(vertices[0].Get(), vertex.Get());

    // A vertex picked through an edge: the entity is the vertex, the cell
    // stays the edge.
    HevKrRefPtr<HevKrTopEdge> edge = EdgeHandleOf(box.brep, 0);
    path->SetVertexOnCell(body.Get(), nullptr, edge.Get(), vertex.Get());
    // The path now holds a cell and a vertex together. GetEntity prefers the vertex, while
    // GetCells below still answers the edge.
    path->GetEntity(out);
    EXPECT_EQ(out.Get(), vertex.Get());
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    path->GetCells(cells, 0);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].Get(), edge.Get());

    // An edge picked through a face: the entity is the edge.
    path->SetEdgeFull(body.Get(), nullptr, face.Get(), nullptr, edge.Get());
    // The path held a vertex until this setter ran. A vertex left over from it would win over the
    // edge here, so this also checks that the setter drops it.
    path->GetEntity(out);
    EXPECT_EQ(out.Get(), edge.Get());
    path->GetLowestEntity(out);
    EXPECT_EQ(out.Get(), edge.Get());
}

TEST(TopPath, PathsOverDistinctHandlesOfOneFaceAreEqualAndCopiesTooHoldReferences) {
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopBody> bodyA = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(box.brep));
    HevKrRefPtr<HevKrTopBody> bodyB = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(box.brep));
    // A and B are separate handles over face 2, and C is over face 3. Equality therefore has to
    // look through the handles, since comparing their addresses would tell A and B apart.
    HevKrRefPtr<HevKrTopFace> faceA = TopHandleTestSupport::FaceHandleOf(box.brep, 2);
    HevKrRefPtr<HevKrTopFace> faceB = TopHandleTestSupport::FaceHandleOf(box.brep, 2);
    HevKrRefPtr<HevKrTopFace> faceC = TopHandleTestSupport::FaceHandleOf(box.brep, 3);

    HevKrRefPtr<HevKrTopPath> a = HevKrMakeRef<HevKrTopPath>();
    HevKrRefPtr<HevKrTopPath> b = HevKrMakeRef<HevKrTopPath>();
    HevKrRefPtr<HevKrTopPath> c = HevKrMakeRef<HevKrTopPath>();
    a->SetFace(bodyA.Get(), nullptr, faceA.Get());
    b->SetFace(bodyB.Get(), nullptr, faceB.Get());
    c->SetFace(bodyA.Get(), nullptr, faceC.Get());
    EXPECT_TRUE(a->IsEqual(*b));
    EXPECT_FALSE(a->IsNotEqual(*b));
    EXPECT_FALSE(a->IsEqual(*c));
    // With the flag off, Matches asks for the same entity and agrees with IsEqual in both cases.
    EXPECT_TRUE(a->Matches(*b, false));
    EXPECT_FALSE(a->Matches(*c, false));

    // Baselines taken while path a already holds faceA and bodyA. The checks below use differences
    // from them, so they do not depend on how many references the other objects hold.
    const int faceCount = faceA->GetRefCount();
    const int bodyCount = bodyA->GetRefCount();
    {
        HevKrRefPtr<HevKrTopPath> copy = HevKrMakeRef<HevKrTopPath>(*a);
        EXPECT_TRUE(copy->IsEqual(*a));
        // The copy has its own reference slot. The handle inside is shared, which is why the face
        // count goes up by one on the next line.
        EXPECT_NE(copy->GetCell(), a->GetCell());
        EXPECT_EQ(faceA->GetRefCount(), faceCount + 1);
        EXPECT_EQ(bodyA->GetRefCount(), bodyCount + 1);
        *copy = *c;
        // Assignment has to release the old face. The body is the same in a and c, so its count is
        // checked only after the copy is gone.
        EXPECT_EQ(faceA->GetRefCount(), faceCount);
        EXPECT_TRUE(copy->IsEqual(*c));
        *copy = *copy;
        // Self-assignment must keep the contents. Releasing the old handles before reading the
        // source would leave the path empty here.
        EXPECT_TRUE(copy->IsEqual(*c));
    }
    EXPECT_EQ(bodyA->GetRefCount(), bodyCount);

    // Reset keeps the body, Clear releases everything.
    a->Reset();
    EXPECT_EQ(a->GetKind(), -1);
    // One below the baseline, because the baseline counted the reference that path a has just
    // given up.
    EXPECT_EQ(faceA->GetRefCount(), faceCount - 1);
    EXPECT_EQ(a->GetBody()->Get(), bodyA.Get());
    a->SetFace(bodyA.Get(), nullptr, faceA.Get());
    a->Clear();
    EXPECT_TRUE(a->GetBody()->IsNull());
    // The local handle and path c still hold the body, so one reference goes and the object stays
    // alive.
    EXPECT_EQ(bodyA->GetRefCount(), bodyCount - 1);
    EXPECT_EQ(faceA->GetRefCount(), faceCount - 1);
}

// Tries each edge of the box with each face and compares Matches with EdgeBoundsFace. With 12
// edges and 6 faces that makes 72 pairs, of which 24 must match.
TEST(TopPath, AnEdgePathMatchesAFacePathExactlyWhenTheEdgeBoundsTheFace) {
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(box.brep));
    int bounding = 0;
    for (int e = 0; e < box.brep->m_E.Count(); ++e) {
        HevKrRefPtr<HevKrTopPath> edgePath = HevKrMakeRef<HevKrTopPath>();
        // The edge handle is a temporary that dies at the end of this statement, so the path must
        // take its own reference to it.
        edgePath->SetEdge(body.Get(), nullptr, EdgeHandleOf(box.brep, e).Get());
        for (int f = 0; f < box.brep->m_F.Count(); ++f) {
            SCOPED_TRACE(testing::Message() << "edge " << e << " face " << f);
            HevKrRefPtr<HevKrTopPath> facePath = HevKrMakeRef<HevKrTopPath>();
            facePath->SetFace(body.Get(), nullptr, TopHandleTestSupport::FaceHandleOf(box.brep, f).Get());
            const bool bounds = EdgeBoundsFace(*box.brep, e, f);
            // Counted so that the test cannot pass with both sides false throughout; the total is
            // checked after the loops.
            bounding += bounds ? 1 : 0;
            EXPECT_EQ(edgePath->Matches(*facePath, true), bounds);
            // Without the flag an edge and a face are different entities and do not match, even
            // where one bounds the other.
            EXPECT_FALSE(edgePath->Matches(*facePath, false));
            // The relation runs one way: the path that is asked must hold the lower entity, so a
            // face path does not match its own edge.
            EXPECT_FALSE(facePath->Matches(*edgePath, true));
        }
    }
    // Every box edge bounds exactly two faces.
    EXPECT_EQ(bounding, 2 * box.brep->m_E.Count());
}

TEST(TopPath, AVertexPathMatchesAnEdgePathExactlyWhenTheVertexEndsTheEdge) {
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(box.brep));
    for (int e = 0; e < box.brep->m_E.Count(); ++e) {
        HevKrRefPtr<HevKrTopPath> edgePath = HevKrMakeRef<HevKrTopPath>();
        edgePath->SetEdge(body.Get(), nullptr, EdgeHandleOf(box.brep, e).Get());
        const ON_BrepEdge* hostEdge = box.brep->Edge(e);
        for (int v = 0; v < box.brep->m_V.Count(); ++v) {
            HevKrRefPtr<HevKrTopPath> vertexPath = HevKrMakeRef<HevKrTopPath>();
            vertexPath->SetVertex(body.Get(), VertexHandleOf(box.brep, v).Get());
            // Host vertices are compared by address, and either end counts, so the direction in
            // which the edge is stored does not matter.
            const bool ends = hostEdge->Vertex(0) == box.brep->Vertex(v) || hostEdge->Vertex(1) == box.brep->Vertex(v);
            EXPECT_EQ(vertexPath->Matches(*edgePath, true), ends) << e << " " << v;
        }
    }
}

TEST(TopPath, EdgesAndFacesOfPaths) {
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(box.brep));
    HevKrRefPtr<HevKrTopFace> face = TopHandleTestSupport::FaceHandleOf(box.brep, 0);
    HevKrRefPtr<HevKrTopEdge> edge = EdgeHandleOf(box.brep, 5);

    // An edge path hands out its edge.
    HevKrRefPtr<HevKrTopPath> edgePath = HevKrMakeRef<HevKrTopPath>();
    edgePath->SetEdge(body.Get(), nullptr, edge.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    edgePath->GetEdges(edges, 0);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].Get(), edge.Get());

    // A face path hands out its face, and asked for edges it asks the
    // factory for the body's edges, which lists none for a B-rep body.
    HevKrRefPtr<HevKrTopPath> facePath = HevKrMakeRef<HevKrTopPath>();
    facePath->SetFace(body.Get(), nullptr, face.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    facePath->GetFaces(faces, 0);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].Get(), face.Get());
    // Emptied by hand so that the check below shows the call added nothing, whatever it does with
    // entries already in the list.
    edges.clear();
    facePath->GetEdges(edges, 0);
    EXPECT_TRUE(edges.empty());

    // A body path lists the body's faces.
    HevKrRefPtr<HevKrTopPath> bodyPath = HevKrMakeRef<HevKrTopPath>();
    bodyPath->SetBody(body.Get());
    faces.clear();
    bodyPath->GetFaces(faces, 0);
    EXPECT_EQ(static_cast<int>(faces.size()), box.brep->m_F.Count());

    // The object a face path builds on: a body of that face alone.
    HevKrRefPtr<HevKrTopObject> object;
    facePath->GetTopObject(object);
    ASSERT_TRUE(object);
    HevKrTopBody* faceBody = dynamic_cast<HevKrTopBody*>(object.Get());
    ASSERT_NE(faceBody, nullptr);
    // The count of one shows that this is not the body given to SetFace, which has all the box's
    // faces. A path holding only a body hands out that body itself.
    EXPECT_EQ(faceBody->GetNumberOfFaces(), 1);
}
