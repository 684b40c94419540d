// Vertex handle: location, cached vertex, distances and edge measurements.
#include "TopFaceTestSupport.h"

#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrVertex.h"

#include <gtest/gtest.h>

#include <cmath>

// Goes over the eight corners of a box and compares the handle with the host vertex, first for its
// own point and then for its distance to each corner.
TEST(TopVertex, LocationAndCachedVertexAreTheHostVertexPoint) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    ASSERT_EQ(8, brep->VertexCount());
    for (int v = 0; v < brep->VertexCount(); ++v) {
        HevKrRefPtr<HevKrTopVertex> vertex = topface_test::VertexHandleOf(brep, v);
        // A handle with an implementation answers tag 0; one without answers -1, as the next test
        // shows.
        EXPECT_EQ(0, vertex->GetTag());
        EXPECT_TRUE(vertex->IsVertexReady());
        const ON_3dPoint host = brep->m_V[v].Point();
        Krx3DPoint p;
        vertex->GetPoint(p);
        // Compared without a tolerance: the handle must pass the host coordinates on without any
        // arithmetic that could round them.
        EXPECT_EQ(Krx3DPoint(host.x, host.y, host.z), p);
        HevKrRefPtr<HevKrVertex> cached;
        vertex->GetVertex(cached);
        ASSERT_TRUE(cached);
        EXPECT_EQ(p, cached->GetPoint());
        // The handle keeps one reference of its own.
        EXPECT_EQ(2, cached->GetRefCount());
        // A 3-4-5 triangle: the offset (3, 4, 0) has length sqrt(9 + 16) = 5.
        EXPECT_NEAR(5.0, vertex->DistanceToPoint(p + Krx3DVector(3, 4, 0)), 1e-12);
        vertex->RefreshVertex();
        HevKrRefPtr<HevKrVertex> again;
        vertex->GetVertex(again);
        // After a refresh the vertex must be available again with the same point.
        EXPECT_EQ(p, again->GetPoint());
        for (int w = 0; w < brep->VertexCount(); ++w) {
            HevKrRefPtr<HevKrTopVertex> other = topface_test::VertexHandleOf(brep, w);
            // Includes w equal to v, where two distinct handles over one host vertex must be at
            // distance zero.
            EXPECT_NEAR(host.DistanceTo(brep->m_V[w].Point()), vertex->DistanceTo(other.Get()), 1e-12);
        }
    }
}

TEST(TopVertex, DistanceWithoutACachedVertexAnswersTheNeutralValue) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopVertex> vertex = topface_test::VertexHandleOf(brep, 0);
    auto empty = HevKrRefPtr<HevKrTopVertex>::Adopt(new HevKrTopVertex());
    // Two different large values: 1e30 when no other handle is given, and 1e59 when either handle
    // has no cached vertex. Callers that test for "no distance" have to allow for both.
    EXPECT_EQ(1e30, vertex->DistanceTo(nullptr));
    EXPECT_EQ(1e59, vertex->DistanceTo(empty.Get()));
    EXPECT_EQ(1e59, empty->DistanceTo(vertex.Get()));
    // The same handle on both sides is not treated as distance zero; the missing vertex decides
    // first.
    EXPECT_EQ(1e59, empty->DistanceTo(empty.Get()));
    // Without implementation the point is the origin and nothing is cached.
    EXPECT_NEAR(5.0, empty->DistanceToPoint(Krx3DPoint(3, 4, 0)), 1e-12);
    HevKrRefPtr<HevKrVertex> cached;
    empty->GetVertex(cached);
    EXPECT_FALSE(cached);
    // Started at 0.0 so that the -1.0 values below must have been written by the call.
    double gap = 0.0, angle = 0.0, curvature = 0.0;
    // Both edges are real ones from the box, so the -1.0 answers come from the handle without a
    // vertex and not from its arguments.
    empty->MeasureEdgePair(topface_test::EdgeHandleOf(brep, 0).Get(), topface_test::EdgeHandleOf(brep, 1).Get(), gap, angle, &curvature);
    EXPECT_EQ(-1.0, gap);
    EXPECT_EQ(-1.0, angle);
    EXPECT_EQ(-1.0, curvature);
    EXPECT_EQ(-1, empty->GetTag());
    EXPECT_TRUE(empty->QueryHook());
    EXPECT_EQ(0.0, empty->MeasureEdge(nullptr));
}

TEST(TopVertex, EdgePairAtABoxCornerMeetsAtARightAngle) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    int measured = 0;
    for (int v = 0; v < brep->VertexCount(); ++v) {
        HevKrRefPtr<HevKrTopVertex> vertex = topface_test::VertexHandleOf(brep, v);
        // Copies the host's list of edge indices at this corner, so the pair loops can use
        // ordinary vector indexing.
        const std::vector<int> edges(brep->m_V[v].m_ei.Array(), brep->m_V[v].m_ei.Array() + brep->m_V[v].m_ei.Count());
        ASSERT_EQ(3u, edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            // Starting at i + 1 takes each pair once and keeps an edge from being paired with
            // itself: three edges give 3 pairs.
            for (std::size_t j = i + 1; j < edges.size(); ++j) {
                // The start value -2.0 is neither a right answer nor the -1.0 that means "not
                // measured", so an output left unwritten fails the checks.
                double gap = -2.0, angle = -2.0, curvature = -2.0;
                vertex->MeasureEdgePair(topface_test::EdgeHandleOf(brep, edges[i]).Get(), topface_test::EdgeHandleOf(brep, edges[j]).Get(), gap,
                                        angle, &curvature);
                // Straight, orthogonal box edges that meet at the corner.
                EXPECT_NEAR(0.0, gap, 1e-7);
                // Perpendicular edges give the same angle whichever way each one is stored, so no
                // edge has to be turned to leave the corner.
                EXPECT_NEAR(M_PI / 2, angle, 1e-6);
                EXPECT_NEAR(0.0, curvature, 1e-6);
                ++measured;
            }
        }
        // Without a second edge nothing is measured.
        double gap = 0.0, angle = 0.0;
        vertex->MeasureEdgePair(topface_test::EdgeHandleOf(brep, edges[0]).Get(), nullptr, gap, angle);
        EXPECT_EQ(-1.0, gap);
        EXPECT_EQ(-1.0, angle);
    }
    // 8 corners with 3 pairs each give 24, so the loops cannot have passed without measuring.
    EXPECT_EQ(24, measured);
}

TEST(TopVertex, BoundaryEdgeOnlyOnAnOpenSurface) {
    // An open face: every corner lies on an edge with one face.
    std::unique_ptr<ON_Brep> open = topface_test::LineTrimmedFace(topface_test::PlanarPatch({0, 0, 0}, {2, 0, 0}, {0, 2, 0}), {topface_test::UnitSquareTrims()});
    const GeometryRef<ON_Brep> openBrep = topface_test::Own(open);
    // The implementation reference is a temporary that ends with this statement; the body keeps
    // the implementation alive through its own reference.
    auto openBody = HevKrRefPtr<HevKrTopBody>::Adopt(
        new HevKrTopBody(HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl(GeometryRef<ON_Object>(openBrep)))
                             .Get()));
    for (int v = 0; v < openBrep->VertexCount(); ++v) {
        EXPECT_TRUE(topface_test::VertexHandleOf(openBrep, v)->IsOnBoundaryEdge(openBody.Get())) << "vertex " << v;
    }
    // A closed box: no vertex is.
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const GeometryRef<ON_Brep> box = topface_test::Own(twins.brep);
    auto boxBody = HevKrRefPtr<HevKrTopBody>::Adopt(
        new HevKrTopBody(HevKrRefPtr<HevKrTopBodyImpl>::Adopt(new HevKrTopBodyImpl(GeometryRef<ON_Object>(box))).Get()));
    for (int v = 0; v < box->VertexCount(); ++v) {
        // In a closed box each edge is shared by two faces, so no edge at a corner can count as
        // boundary.
        EXPECT_FALSE(topface_test::VertexHandleOf(box, v)->IsOnBoundaryEdge(boxBody.Get())) << "vertex " << v;
    }
    EXPECT_FALSE(topface_test::VertexHandleOf(box, 0)->IsOnBoundaryEdge(nullptr));
    // The edge asked of a body is a handle without implementation.
    HevKrRefPtr<HevKrTopEdge> edge;
    topface_test::VertexHandleOf(box, 0)->GetEdgeInBody(edge, boxBody.Get());
    ASSERT_TRUE(edge);
    EXPECT_EQ(nullptr, edge->GetEdgeImpl());
    topface_test::VertexHandleOf(box, 0)->GetEdgeInBody(edge, nullptr);
    // The variable still held the handle from the call before, so a null body must clear the
    // output and not leave it alone.
    EXPECT_FALSE(edge);
}
