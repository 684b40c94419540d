// Bodies over damaged or unusual breps: missing vertices, edges without
// trims, faces without loops, zero-length edges and periodic surfaces. Every
// query gives a defined answer, and nothing is kept alive after the body goes.
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopVertexImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include "TopImplTestSupport.h"

#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/algorithms/rhino_algorithms.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

ON_3dPoint ToON(const Krx3DPoint& p) {
    return ON_3dPoint(p.GetX(), p.GetY(), p.GetZ());
}

// Runs every query of the body; answers must be defined (no crash, finite or
// the documented neutral values).
void ExerciseEverything(HevKrTopBodyImpl& body, const Krx3DPoint& probe) {
    EXPECT_GE(body.GetNumberOfFaces(), 0);
    EXPECT_GE(body.GetNumberOfEdges(), 0);
    EXPECT_GE(body.GetNumberOfVertices(), 0);
    // The lowest value a body may answer is -2, which is what one holding no object gives.
    EXPECT_GE(body.GetDimensionKind(), -2);
    Krx3DBox box;
    body.GetBoundingBox(box);
    body.GetEdgesBoundingBox(box);
    Krx3DPoint p;
    Krx3DVector v;
    body.GetRepresentativePoint(p, v);
    // One variable receives both end points, so the call has to cope with its two outputs being
    // the same object. The values are not compared here.
    body.GetEndPoints(p, p, &v);
    const double d = body.ClosestPoint(probe, &p, &v);
    // Exactly -1.0 means that nothing was found; anything else must be a distance. A NaN fails
    // both comparisons, so it is rejected as well.
    EXPECT_TRUE(d == -1.0 || d >= 0.0);
    HevKrTopBodyImpl::EdgeList edges;
    std::vector<int> senses;
    body.GetEdgesWithSenses(edges, 0, &senses);
    // The senses run parallel to the edges, one entry per edge, so the lists must agree in length
    // even when no edge is found.
    EXPECT_EQ(edges.size(), senses.size());
    for (const auto& edge : edges) {
        HevKrTopBodyImpl::FaceList faces;
        body.GetFacesOfEdge(edge.Get(), faces);
        edge->GetFacesWithSenses(0, faces);
        HevKrRefPtr<HevKrTopVertexImpl> a;
        HevKrRefPtr<HevKrTopVertexImpl> b;
        edge->GetVertices(a, b);
        // An edge whose vertex indices are -1 may have no vertex to hand out. The query by vertex
        // is made only with a real one.
        if (a) {
            HevKrTopBodyImpl::EdgeList atVertex;
            body.GetEdgesOfVertex(a.Get(), atVertex);
        }
        edge->ClosestPoint(probe);
        edge->GetLength();
        Krx3DPoint s;
        Krx3DPoint e;
        edge->GetEndPoints(s, e);
        edge->GetMidPointAndTangent(s);
    }
    HevKrTopBodyImpl::FaceList faces;
    body.GetFaces(faces);
    HevKrTopBodyImpl::CellList cells;
    // Cells exist for 0 (points), 1 (edges) and 2 (faces). The loop goes one step past either end,
    // so -1 and 3 must be accepted too.
    for (int dimension = -1; dimension <= 3; ++dimension) {
        body.GetCells(dimension, cells);
        body.GetBoundaryCells(dimension, cells);
        body.GetInnerCells(dimension, cells);
    }
    body.GetOuterLoopEdges(edges);
    body.GetHoleEdges(edges);
    body.GetSharpEdges(edges, 0.001, 0.01);
    // An empty body answers this query with the huge value 1e59 and not with -1, so the bound of 0
    // is meant to hold for breps without edges too.
    EXPECT_GE(body.GetClosestEdges(probe, edges, 0.01), 0.0);
    body.GetEdgesNearPoint(probe, edges, 10.0);
    HevKrRefPtr<HevKrTopFaceImpl> face;
    std::pair<double, double> uv;
    const double df = body.ClosestFace(probe, face, &uv);
    EXPECT_TRUE(df == -1.0 || df >= 0.0);
    std::vector<double> distances;
    // The parameter list is optional and left out here; faces and distances must still be filled
    // in step with each other.
    body.GetFacesAtPoint(probe, faces, distances, nullptr, 0.01);
    EXPECT_EQ(faces.size(), distances.size());
    HevKrRefPtr<HevKrTopVertexImpl> vertex;
    const double dv = body.ClosestVertex(probe, vertex);
    EXPECT_TRUE(dv == -1.0 || dv >= 0.0);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body.GetSurfaces(surfaces);
    body.SelectFaces(faces);
    HevKrRefPtr<KrxWire> wire;
    body.GetOrientedEdgeWire(wire);
    EXPECT_GE(body.CountFoldedEdges(), 0);
    HevKrRefPtr<HevKrTopBodyImpl> copy;
    body.Duplicate(copy);
    body.DisplayTmp(-1, false);
}

// Pairs a trace name with a builder. The brep is built only when the builder is called, so each
// case gets a fresh one and the caller owns it through the unique_ptr.
struct TopBodyImplBadInputDamaged {
    const char* name;
    std::function<std::unique_ptr<ON_Brep>()> make;
};

// Starts from the sound test box and sets the vertex indices of its edges and trims to -1. The
// vertices themselves stay in the brep, so the vertex count is unchanged while no edge leads to a
// vertex any more.
std::unique_ptr<ON_Brep> BoxWithoutVertices() {
    std::unique_ptr<ON_Brep> brep = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep;
    for (int ei = 0; ei < brep->EdgeCount(); ++ei) {
        brep->m_E[ei].m_vi[0] = brep->m_E[ei].m_vi[1] = -1;
    }
    for (int ti = 0; ti < brep->TrimCount(); ++ti) {
        brep->m_T[ti].m_vi[0] = brep->m_T[ti].m_vi[1] = -1;
    }
    return brep;
}

std::unique_ptr<ON_Brep> EdgesWithoutTrims() {
    auto brep = std::make_unique<ON_Brep>();
    ON_BrepVertex& a = brep->NewVertex(ON_3dPoint(0, 0, 0), 0.0);
    ON_BrepVertex& b = brep->NewVertex(ON_3dPoint(1, 2, 0), 0.0);
    const int ia = a.m_vertex_index;
    const int ib = b.m_vertex_index;
    // The new line curve is handed to the brep, which owns it from then on. No trim is made for
    // the edge, so its trim count is 0 and it belongs to no face.
    brep->NewEdge(brep->m_V[ia], brep->m_V[ib],
                  brep->AddEdgeCurve(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 0))));
    return brep;
}

// The surface goes to the brep and a face is put over it, but no loop, trim or edge follows. The
// face therefore has a surface and no boundary, and the brep's edge count is 0.
std::unique_ptr<ON_Brep> FaceWithoutLoops() {
    auto brep = std::make_unique<ON_Brep>();
    ON_NurbsSurface* ring = TopImplTest::PeriodicRing();
    brep->NewFace(brep->AddSurface(ring));
    return brep;
}

// Builds on the brep with one sound edge and adds a second that starts and ends at vertex 0, over
// a line from the origin to the origin. A length of 0 leaves such an edge no tangent direction to
// compute.
std::unique_ptr<ON_Brep> ZeroLengthEdge() {
    std::unique_ptr<ON_Brep> brep = EdgesWithoutTrims();
    const int v = brep->m_V[0].m_vertex_index;
    brep->NewEdge(brep->m_V[v], brep->m_V[v],
                  brep->AddEdgeCurve(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 0))));
    return brep;
}

// Unlike the face without loops, this one comes from the library's own construction over a whole
// surface, so the face has its boundary. The surface passes to the new brep.
std::unique_ptr<ON_Brep> PeriodicFace() {
    ON_Surface* ring = TopImplTest::PeriodicRing();
    return std::unique_ptr<ON_Brep>(ON_Brep::Create(ring));
}

TEST(TopBodyImplBadInput, DamagedBrepsGiveDefinedAnswers) {
    const TopBodyImplBadInputDamaged cases[] = {{"missing vertices", BoxWithoutVertices},
                             {"edges without trims", EdgesWithoutTrims},
                             {"face without loops", FaceWithoutLoops},
                             {"zero-length edge", ZeroLengthEdge},
                             {"periodic surface", PeriodicFace}};
    for (const TopBodyImplBadInputDamaged& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ON_Brep> made = c.make();
        ASSERT_NE(made, nullptr);
        // Both counts are read before release() empties the pointer. They are compared later with
        // what the body reports.
        const int faceCount = made->FaceCount();
        const int edgeCount = made->EdgeCount();
        GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(made.release());
        {
            // The inner scope ends the lives of the body and of its reference before the use count
            // is read. Without it the count below would still include the body.
            GeometryRef<ON_Object> object(brep);
            HevKrRefPtr<HevKrTopBodyImpl> body = HevKrMakeRef<HevKrTopBodyImpl>(std::move(object));
            EXPECT_EQ(body->GetNumberOfFaces(), faceCount);
            EXPECT_EQ(body->GetNumberOfEdges(), edgeCount);
            ExerciseEverything(*body, Krx3DPoint(0.3, 2.5, 0.7));
        }
        // Only the local reference may be left. A higher count would mean that some edge, face or
        // copy made by the queries still holds the brep.
        EXPECT_EQ(brep.UseCount(), 1);
    }
}

TEST(TopBodyImplBadInput, PeriodicFaceClosestPointAgainstDenseSampling) {
    ON_NurbsSurface* ring = TopImplTest::PeriodicRing();
    // The test says something about periodic surfaces only if the helper's ring really is periodic
    // in its first direction, so this is checked before the brep takes the surface.
    ASSERT_TRUE(ring->IsPeriodic(0));
    ON_Surface* surface = ring;
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(ON_Brep::Create(surface));
    ASSERT_TRUE(brep);
    HevKrRefPtr<HevKrTopBodyImpl> body = HevKrMakeRef<HevKrTopBodyImpl>(GeometryRef<ON_Object>(brep));
    const ON_Surface& host = *brep->Face(0)->SurfaceOf();
    for (const ON_3dPoint& p : {ON_3dPoint(4, 0.5, 0.7), ON_3dPoint(-0.5, 3.5, 1.2), ON_3dPoint(0.2, -0.1, 0.4)}) {
        Krx3DPoint foot;
        const double d = body->ClosestPoint(Krx3DPoint(p.x, p.y, p.z), &foot);
        ASSERT_GE(d, 0.0);
        // A grid can only overestimate the true minimum, since it may step over the nearest point.
        // The exact search must therefore never give more than the sampled distance, apart from
        // rounding.
        EXPECT_LE(d, TopImplTest::GridDistance(p, host, 300) + 1e-9);
        // This checks that the foot lies on the surface. A true surface point usually falls
        // between grid points, so the bound allows for the grid's spacing.
        EXPECT_LE(TopImplTest::GridDistance(ToON(foot), host, 300), 0.02);
    }
}

TEST(TopBodyImplBadInput, NonFiniteProbePointsAnswerNothing) {
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    HevKrRefPtr<HevKrTopBodyImpl> body = HevKrMakeRef<HevKrTopBodyImpl>(GeometryRef<ON_Object>(brep));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A single NaN coordinate is enough: it makes every distance NaN, and comparisons with NaN are
    // false.
    const Krx3DPoint bad(nan, 0, 0);
    Krx3DPoint foot(1, 1, 1);
    EXPECT_EQ(body->ClosestPoint(bad, &foot), -1.0);
    // The foot was set to (1, 1, 1) beforehand, so a distance of 0 shows that the failed search
    // did not write to it.
    EXPECT_EQ(foot.DistanceTo(Krx3DPoint(1, 1, 1)), 0.0);
    HevKrRefPtr<HevKrTopFaceImpl> face;
    EXPECT_EQ(body->ClosestFace(bad, face), -1.0);
    EXPECT_FALSE(face);
    HevKrTopBodyImpl::EdgeList edges;
    body->GetClosestEdges(bad, edges, 0.01);
    EXPECT_TRUE(edges.empty());
}

TEST(TopBodyImplBadInput, ProjectionAlongADirectionWhenTheHostAnswers) {
    // The host's projection answers through its test seam: the hit's
    // distance, and the face under the hit.
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    HevKrRefPtr<HevKrTopBodyImpl> body = HevKrMakeRef<HevKrTopBodyImpl>(GeometryRef<ON_Object>(brep));
    zh::PreparedResult prepared;
    prepared.value = 1;
    // The prepared hit lies at z = 1 and the projection starts at z = 4 above the same x and y, so
    // the expected distance is 4 - 1 = 3.
    prepared.points.Append(ON_3dPoint(0.5, 0.5, 1.0));
    prepared.indices[0].Append(0);
    zh::PrepareNextResult(zh::HostOp::ProjectPointsToBreps, std::move(prepared));
    HevKrRefPtr<HevKrTopFaceImpl> face;
    std::pair<double, double> uv;
    EXPECT_NEAR(body->ProjectPointAlongDirection(Krx3DPoint(0.5, 0.5, 4.0), Krx3DVector(0, 0, -1), face, &uv), 3.0,
                1e-12);
    ASSERT_TRUE(face);
    // Evaluating the reported face at the reported parameters must lead back to the hit, which
    // ties face and parameters together.
    EXPECT_LT(face->GetFace()->PointAt(uv.first, uv.second).DistanceTo(ON_3dPoint(0.5, 0.5, 1.0)), 1e-9);
    // A host that fails: no distance, no face.
    zh::PrepareNextResult(zh::HostOp::ProjectPointsToBreps, zh::PreparedResult());
    HevKrRefPtr<HevKrTopFaceImpl> none;
    EXPECT_EQ(body->ProjectPointAlongDirection(Krx3DPoint(0.5, 0.5, 4.0), Krx3DVector(0, 0, -1), none), -1.0);
    EXPECT_FALSE(none);
    // Prepared answers have to be cleared here, because the next projection is meant to be
    // computed by the host itself.
    zh::ClearPreparedResults();
    // Without a prepared answer the host computes the hit itself: the point below on the box's
    // top face, which the face under the hit passes through.
    const ON_BoundingBox box = brep->BoundingBox();
    // The start is 3 above the middle of the box's top, taken from the brep's own bounding box, so
    // a ray straight down travels exactly 3.
    const ON_3dPoint above(0.5 * (box.Min().x + box.Max().x), 0.5 * (box.Min().y + box.Max().y), box.Max().z + 3.0);
    HevKrRefPtr<HevKrTopFaceImpl> hit;
    std::pair<double, double> st;
    EXPECT_NEAR(body->ProjectPointAlongDirection(Krx3DPoint(above.x, above.y, above.z), Krx3DVector(0, 0, -1), hit,
                                                 &st),
                3.0, 1e-6);
    ASSERT_TRUE(hit);
    EXPECT_LT(hit->GetFace()->PointAt(st.first, st.second).DistanceTo(ON_3dPoint(above.x, above.y, box.Max().z)),
              1e-6);
}

}  // namespace
