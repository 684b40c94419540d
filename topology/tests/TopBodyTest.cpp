// The body handle: neutral answers without implementation and for an empty
// body, counts and lists over the shared test B-reps, and the distance
// queries checked against OpenCASCADE and dense sampling of the faces.
#include "topology/HevKrTopBody.h"

#include "topology/HevKrTopWire.h"
#include "topology/HevKrTopWireImpl.h"

#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_surface.h"

#include "TopHandleTestSupport.h"
#include "testing/KrxGoldenSection.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Measures how far a point lies from a shape by asking OpenCASCADE, as an answer independent of
// the body's own. A computation that does not finish gives infinity, which fails the near and
// less-than checks of the callers instead of slipping through them.
double TopBodyOcctDistance(const TopoDS_Shape& shape, const Krx3DPoint& p) {
    const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(p.GetX(), p.GetY(), p.GetZ()));
    BRepExtrema_DistShapeShape dist(vertex, shape);
    return dist.IsDone() ? dist.Value() : std::numeric_limits<double>::infinity();
}

// A dense grid of surface points that OpenCASCADE classifies as inside the
// twin face (or on its boundary).
std::vector<gp_Pnt> SampleFace(const TopoDS_Face& face, const OrvaneTestBreps::Surface& description, int n) {
    // The grid runs over the full parameter rectangle of the untrimmed surface, so the
    // classification below is what drops the points that fall in holes or outside the outer
    // boundary.
    Handle(Geom_BSplineSurface) surface = OrvaneTestBreps::ToOcctSurface(description);
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    std::vector<gp_Pnt> samples;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            // The product is taken in double before the division, so i / n does not truncate to
            // zero. With n = 40 the steps are fortieths of the range and both ends are included,
            // 41 by 41 candidates.
            const double u = u0 + (u1 - u0) * i / n;
            const double v = v0 + (v1 - v0) * j / n;
            BRepClass_FaceClassifier classifier(face, gp_Pnt2d(u, v), 1e-9);
            if (classifier.State() == TopAbs_IN || classifier.State() == TopAbs_ON) {
                samples.push_back(surface->Value(u, v));
            }
        }
    }
    return samples;
}

// Gives the distance to the closest sample by trying each one. An empty list gives infinity, which
// would make an upper bound pass for nothing, so the caller asserts that it has samples first.
double NearestSample(const std::vector<gp_Pnt>& samples, const Krx3DPoint& p) {
    double best = std::numeric_limits<double>::infinity();
    for (const gp_Pnt& q : samples) {
        best = std::min(best, q.Distance(gp_Pnt(p.GetX(), p.GetY(), p.GetZ())));
    }
    return best;
}

// Draws points in and around a box from a seeded generator, so a failing point comes up again on
// the next run of the same build.
std::vector<Krx3DPoint> QueryPoints(const Krx3DBox& box, int count, unsigned seed) {
    std::mt19937 rng(seed);
    // Fractions of the box extent: 0 is the low side, 1 the high side, and the rest reaches half
    // an extent beyond either. For an extent from 0 to 2, a draw of 1.5 gives 3 and a draw of -0.5
    // gives -1.
    std::uniform_real_distribution<double> unit(-0.5, 1.5);
    Krx3DPoint lo, hi;
    box.GetMin(lo);
    box.GetMax(hi);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < count; ++i) {
        // The extra 0.25 in z matters for a flat box: there the extent is zero, every draw gives
        // the same height, and without the shift all points would lie in the plane of the body.
        points.emplace_back(lo.GetX() + unit(rng) * (hi.GetX() - lo.GetX()),
                            lo.GetY() + unit(rng) * (hi.GetY() - lo.GetY()),
                            lo.GetZ() + unit(rng) * (hi.GetZ() - lo.GetZ()) + 0.25);
    }
    return points;
}

// Distance to the nearest edge of the brep, naked or shared. The tests use it to tell a foot
// inside a face from one on a face boundary. Edges whose search fails are passed over, and with no
// answer at all the result is infinity, which reads as inside.
double BoundaryDistance(const ON_Brep& brep, const Krx3DPoint& p) {
    double best = std::numeric_limits<double>::infinity();
    const ON_3dPoint q(p.GetX(), p.GetY(), p.GetZ());
    for (int i = 0; i < brep.m_E.Count(); ++i) {
        double t = 0.0;
        if (brep.Edge(i)->GetClosestPoint(q, &t)) {
            best = std::min(best, q.DistanceTo(brep.Edge(i)->PointAt(t)));
        }
    }
    return best;
}

// Gives the address of the object behind a handle, or null without an implementation, so tests can
// check identity against the brep's own faces and vertices. The pointer carries no ownership: the
// brep must outlive its use.
const ON_Object* WrappedObject(const HevKrTopObject* handle) {
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    handle->GetImpl(impl);
    return impl ? impl->GetONObject().object : nullptr;
}

}  // namespace

TEST(TopBody, WithoutImplementationEveryAnswerIsNeutral) {
    // The explicit null leaves the handle without an implementation. The default constructor used
    // further down is a different case, as it makes an empty implementation.
    HevKrRefPtr<HevKrTopBody> body = HevKrMakeRef<HevKrTopBody>(nullptr);
    EXPECT_FALSE(body->IsValid());
    EXPECT_EQ(body->GetNumberOfFaces(), 0);
    EXPECT_EQ(body->GetNumberOfEdges(), 0);
    EXPECT_EQ(body->GetNumberOfVertices(), 0);
    EXPECT_EQ(body->GetNumberOfWires(), 0);
    EXPECT_EQ(body->GetDimensionKind(), 0);
    // The closest queries report failure as -1, which no distance can be, while DistanceToPoint
    // reports a huge value that loses every comparison for a minimum. Callers have to test the two
    // in different ways.
    EXPECT_EQ(body->ClosestPoint(Krx3DPoint(1, 2, 3), nullptr, nullptr, 0.0), -1.0);
    EXPECT_EQ(body->DistanceToPoint(Krx3DPoint(1, 2, 3), 0.0), 1e59);
    HevKrRefPtr<HevKrTopFace> someFace;
    EXPECT_EQ(body->ClosestFace(Krx3DPoint(), someFace), -1.0);
    HevKrRefPtr<HevKrTopVertex> someVertex;
    EXPECT_EQ(body->ClosestVertex(Krx3DPoint(), someVertex), -1.0);
    std::vector<HevKrRefPtr<HevKrTopEdge>> closeEdges;
    EXPECT_EQ(body->GetClosestEdges(Krx3DPoint(), closeEdges, 0.01), -1.0);

    // The list starts with one handle, so a size of one afterwards shows that the call neither
    // cleared the list nor added to it.
    std::vector<HevKrRefPtr<HevKrTopFace>> faces{HevKrMakeRef<HevKrTopFace>()};
    body->GetFaces(faces);
    EXPECT_EQ(faces.size(), 1u);

    // Values that differ from a default point and vector, so that a reset of the arguments would
    // show.
    Krx3DPoint mid(7, 8, 9);
    Krx3DVector dir(1, 0, 0);
    body->GetMidPoint(mid, dir);
    EXPECT_EQ(mid.GetX(), 7.0);
    EXPECT_EQ(dir.GetX(), 1.0);

    // Starts as a real handle, because only then does a null afterwards prove that the call reset
    // it. The wire below is set up the same way.
    HevKrRefPtr<HevKrTopBody> copy = HevKrMakeRef<HevKrTopBody>();
    body->Duplicate(copy, false);
    EXPECT_TRUE(copy.IsNull());

    HevKrRefPtr<HevKrTopDomain> wire = HevKrMakeRef<HevKrTopDomain>();
    body->GetWire(wire, 0);
    EXPECT_TRUE(wire.IsNull());

    // Two bodies without implementation are equal; one with is not.
    EXPECT_TRUE(body->IsEqual(HevKrMakeRef<HevKrTopBody>(nullptr).Get()));
    // The default-constructed body has an empty implementation, and that is enough to make it
    // unequal to a body with none.
    EXPECT_FALSE(body->IsEqual(HevKrMakeRef<HevKrTopBody>().Get()));
    // The cell is the slot that holds the implementation. It exists even while the slot is empty,
    // and the free function hands out the same address as the method.
    EXPECT_NE(body->GetImplCell(), nullptr);
    EXPECT_EQ(GetBodyImplCell(body.Get()), body->GetImplCell());
}

TEST(TopBody, EmptyBodyAnswersAsAnEmptyImplementation) {
    HevKrRefPtr<HevKrTopBody> body = HevKrMakeRef<HevKrTopBody>();
    EXPECT_TRUE(body->IsValid());
    // An empty implementation answers -2 here, unlike the 0 of a body with no implementation at
    // all, so the two states can be told apart.
    EXPECT_EQ(body->GetDimensionKind(), -2);
    // One wire is counted although there are no faces, edges or vertices, so a wire count above
    // zero does not mean that the body has geometry.
    EXPECT_EQ(body->GetNumberOfWires(), 1);
    EXPECT_EQ(body->GetNumberOfFaces(), 0);
    EXPECT_EQ(body->GetNumberOfEdges(), 0);
    EXPECT_EQ(body->GetNumberOfVertices(), 0);
    EXPECT_EQ(body->ClosestPoint(Krx3DPoint(1, 1, 1), nullptr, nullptr, 0.0), -1.0);
    EXPECT_EQ(body->DistanceToPoint(Krx3DPoint(1, 1, 1), 0.0), 1e59);

    Krx3DPoint mid(7, 8, 9);
    Krx3DVector dir(0, 0, 1);
    body->GetMidPoint(mid, dir);
    EXPECT_EQ(mid.GetY(), 8.0);
    EXPECT_EQ(dir.GetZ(), 1.0);

    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    // The return value is a dimension, not a count: for the shared breps below the same call
    // returns 2 however many faces they have.
    EXPECT_EQ(body->GetTopCells(cells, 0), 0);
    EXPECT_TRUE(cells.empty());

    // Numbers below, at and above the start of the range. The handle is filled before each call,
    // so the null has to come from the call.
    for (int number : {-1, 0, 1, 5}) {
        HevKrRefPtr<HevKrTopCell> vertex = HevKrMakeRef<HevKrTopCell>();
        body->GetVertex(vertex, number);
        EXPECT_TRUE(vertex.IsNull()) << number;
    }
    HevKrRefPtr<HevKrTopDomain> wire;
    // With a count of one this asks for number 1, the first past the end.
    body->GetWire(wire, body->GetNumberOfWires());
    EXPECT_TRUE(wire.IsNull());
}

TEST(TopBody, CopiesAssignmentsAndEqualityShareImplementations) {
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    TopHandleTestSupport::SharedBrep holes = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    HevKrRefPtr<HevKrTopBody> a = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(box.brep));
    HevKrRefPtr<HevKrTopBody> b = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(box.brep));  // same object, other implementation
    HevKrRefPtr<HevKrTopBody> c = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(holes.brep));
    // Two bodies over one brep hold separate implementations and still compare equal, so both
    // comparisons below look at the wrapped object and not at the address of the implementation.
    EXPECT_NE(a->GetBodyImpl(), b->GetBodyImpl());
    EXPECT_TRUE(a->IsEqual(b.Get()));
    EXPECT_TRUE(a->HasSameImpl(b.Get()));
    EXPECT_FALSE(a->IsEqual(c.Get()));
    EXPECT_FALSE(a->HasSameImpl(nullptr));

    HevKrTopBodyImpl* impl = a->GetBodyImpl();
    // The checks that follow compare with this starting count, so they do not depend on how many
    // references the setup itself holds.
    const int count = impl->GetRefCount();
    {
        // Copying a handle shares the implementation and adds one reference, but gives the copy a
        // cell of its own. That is why the assignment below can redirect the copy and leave the
        // original as it was.
        HevKrRefPtr<HevKrTopBody> copy = HevKrMakeRef<HevKrTopBody>(*a);
        EXPECT_EQ(copy->GetBodyImpl(), impl);
        EXPECT_NE(copy->GetImplCell(), a->GetImplCell());
        EXPECT_EQ(impl->GetRefCount(), count + 1);
        *copy = *c;
        // Assigning dropped the copy's reference to the first implementation, which brings the
        // count back to where it started.
        EXPECT_EQ(impl->GetRefCount(), count);
        EXPECT_TRUE(copy->IsEqual(c.Get()));
        *copy = *copy;
        // Self-assignment has to keep the implementation alive; releasing the old reference before
        // taking the new one could destroy the very object being assigned.
        EXPECT_TRUE(copy->IsEqual(c.Get()));
    }
    // By now the copy refers to the other body's implementation, so leaving the scope must not
    // take a second reference away from this one.
    EXPECT_EQ(impl->GetRefCount(), count);

    // Whoever holds the cell sees what is put into it later.
    HevKrTopBody::ImplCell* cell = GetBodyImplCell(b.Get());
    *cell = HevKrRefPtr<HevKrTopBodyImpl>(c->GetBodyImpl());
    // The write went through the cell and not through the handle, so equality with the other body
    // shows that the handle reads its cell anew instead of keeping a private pointer.
    EXPECT_TRUE(b->IsEqual(c.Get()));

    // A duplicate holds copies: same counts, other objects.
    HevKrRefPtr<HevKrTopBody> duplicate;
    // The handle starts null here and must come back filled, the reverse of the case without
    // implementation, where a filled handle came back null.
    a->Duplicate(duplicate, false);
    ASSERT_TRUE(duplicate);
    EXPECT_FALSE(duplicate->IsEqual(a.Get()));
    EXPECT_EQ(duplicate->GetNumberOfFaces(), a->GetNumberOfFaces());
    EXPECT_EQ(duplicate->GetNumberOfEdges(), a->GetNumberOfEdges());
}

// Carries nothing but the kind of brep. Each test builds its own brep from the parameter, so one
// that damages its brep does not disturb the others.
class TopBodyOverBrep : public ::testing::TestWithParam<OrvaneTestBreps::Kind> {};

TEST_P(TopBodyOverBrep, CountsAndListsMatchTheBrep) {
    TopHandleTestSupport::SharedBrep shared = TopHandleTestSupport::MakeSharedBrep(GetParam());
    const ON_Brep& brep = *shared.brep;
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(shared.brep));

    EXPECT_EQ(body->GetDimensionKind(), 2);
    EXPECT_EQ(body->GetNumberOfFaces(), brep.m_F.Count());
    EXPECT_EQ(body->GetNumberOfEdges(), brep.m_E.Count());
    EXPECT_EQ(body->GetNumberOfVertices(), brep.m_V.Count());

    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses;
    // The two lists run in parallel: entry i of the senses belongs to entry i of the faces, and
    // both follow the face order of the brep.
    body->GetFaces(faces, &senses);
    ASSERT_EQ(static_cast<int>(faces.size()), brep.m_F.Count());
    ASSERT_EQ(senses.size(), faces.size());
    for (int i = 0; i < brep.m_F.Count(); ++i) {
        EXPECT_EQ(WrappedObject(faces[i].Get()), brep.Face(i));
        // A reversed face has sense -1, any other +1. Asking for the sense of a single face
        // further down must agree with the list.
        EXPECT_EQ(senses[i], brep.Face(i)->m_bRev ? -1 : 1);
        EXPECT_EQ(faces[i]->GetTag(), 2);
        EXPECT_EQ(body->GetFaceSense(faces[i].Get()), senses[i]);
    }

    std::vector<HevKrRefPtr<HevKrTopCell>> top;
    EXPECT_EQ(body->GetTopCells(top, 0), 2);
    EXPECT_EQ(top.size(), faces.size());

    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    // The loop pairs handle i with brep edge i, so it needs equal counts before it may index.
    ASSERT_EQ(static_cast<int>(edges.size()), brep.m_E.Count());
    for (int i = 0; i < brep.m_E.Count(); ++i) {
        SCOPED_TRACE(i);
        // Each edge lists the faces of its trims: a seam edge lists its face
        // twice.
        std::vector<const ON_Object*> expected;
        const ON_BrepEdge* hostEdge = brep.Edge(i);
        for (int t = 0; t < hostEdge->TrimCount(); ++t) {
            expected.push_back(hostEdge->Trim(t)->Face());
        }
        std::vector<HevKrRefPtr<HevKrTopFace>> edgeFaces;
        body->GetFacesOfEdge(edges[i].Get(), edgeFaces);
        std::vector<const ON_Object*> got;
        for (const HevKrRefPtr<HevKrTopFace>& f : edgeFaces) {
            got.push_back(WrappedObject(f.Get()));
        }
        // The order of the faces is left open, so both lists are sorted before comparing. Sorting
        // keeps duplicates: a seam on face F gives F, F on both sides, and an answer naming F once
        // would fail.
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }

    // Cells by number are never supplied.
    for (int number = 0; number < 3; ++number) {
        HevKrRefPtr<HevKrTopCell> vertex;
        body->GetVertex(vertex, number);
        EXPECT_TRUE(vertex.IsNull());
    }
}

TEST_P(TopBodyOverBrep, ClosestPointLiesOnTheBodyAndBeatsDenseSampling) {
    TopHandleTestSupport::SharedBrep shared = TopHandleTestSupport::MakeSharedBrep(GetParam());
    // Supplies the untrimmed surface of each face, matched by index with the OpenCASCADE twin that
    // knows the trimming.
    const OrvaneTestBreps::Description description = OrvaneTestBreps::Describe(GetParam());
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(shared.brep));
    Krx3DBox box;
    body->GetBoundingBox(box);
    ASSERT_FALSE(box.IsEmpty());

    // Random points around the body and its box centre, whose foot lies
    // inside a face or on an edge.
    std::vector<Krx3DPoint> points = QueryPoints(box, 4, 1234u);
    Krx3DPoint centre;
    box.GetCenter(centre);
    points.push_back(centre);
    std::vector<gp_Pnt> samples;
    for (std::size_t i = 0; i < shared.twins.faces.size(); ++i) {
        // A face's samples come from its own surface and twin, and are pooled with those of the
        // other faces, since the nearest point of the body may lie on any of them.
        const std::vector<gp_Pnt> face = SampleFace(shared.twins.faces[i], description.faces[i].surface, 40);
        samples.insert(samples.end(), face.begin(), face.end());
    }
    ASSERT_FALSE(samples.empty());
    int withFace = 0;
    for (const Krx3DPoint& p : points) {
        Krx3DPoint foot;
        const double d = body->ClosestPoint(p, &foot, nullptr, 0.0);
        // Also rules out the failure answer -1, which would otherwise satisfy the upper bound
        // below.
        ASSERT_GE(d, 0.0);
        EXPECT_NEAR(d, p.DistanceTo(foot), 1e-9);
        // The foot lies on the body.
        EXPECT_LT(TopBodyOcctDistance(shared.twins.shape, foot), 1e-6);
        // And no sampled point of any face is nearer.
        EXPECT_LE(d, NearestSample(samples, p) + 1e-9);
        EXPECT_NEAR(d, TopBodyOcctDistance(shared.twins.shape, p), 1e-6);

        // The nearest vertex, against all vertices.
        HevKrRefPtr<HevKrTopVertex> vertex;
        const double dv = body->ClosestVertex(p, vertex);
        // The reference search visits every vertex of the brep, so it does not rely on any
        // shortcut the body may take.
        double bestVertex = std::numeric_limits<double>::infinity();
        for (int i = 0; i < shared.brep->m_V.Count(); ++i) {
            const ON_3dPoint v = shared.brep->Vertex(i)->Point();
            bestVertex = std::min(bestVertex, p.DistanceTo(Krx3DPoint(v.x, v.y, v.z)));
        }
        EXPECT_TRUE(vertex);
        EXPECT_NEAR(dv, bestVertex, 1e-9);

        // The nearest face gives the same distance and parameters on it.
        // Only a foot inside a face is asked for here (one on the boundary
        // names its face through the edge or not at all).
        HevKrRefPtr<HevKrTopFace> face;
        std::pair<double, double> uv;
        const double df = body->ClosestFace(p, face, &uv);
        EXPECT_NEAR(df, d, 1e-6);
        // The distance has been checked by now; only the face and its parameters are skipped when
        // the foot is on an edge.
        if (BoundaryDistance(*shared.brep, foot) < 1e-6) {
            continue;
        }
        ASSERT_TRUE(face);
        ++withFace;
        const ON_BrepFace* hostFace = ON_BrepFace::Cast(WrappedObject(face.Get()));
        ASSERT_NE(hostFace, nullptr);
        // Evaluating the face at the returned parameters must give a point at the returned
        // distance, which ties the parameters to this face and not to a neighbour.
        const ON_3dPoint q = hostFace->PointAt(uv.first, uv.second);
        EXPECT_NEAR(p.DistanceTo(Krx3DPoint(q.x, q.y, q.z)), df, 1e-6);
    }
    // Without this, a brep whose feet all fell on edges would pass with the face and parameter
    // checks never run.
    EXPECT_GT(withFace, 0);
}

TEST_P(TopBodyOverBrep, PointsThatAreNotFiniteFindNothing) {
    TopHandleTestSupport::SharedBrep shared = TopHandleTestSupport::MakeSharedBrep(GetParam());
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(shared.brep));
    // Handles found for a finite point, which a failed query must leave as they are.
    const Krx3DPoint inside(0.5, 0.5, 0.5);
    HevKrRefPtr<HevKrTopVertex> foundVertex;
    ASSERT_GE(body->ClosestVertex(inside, foundVertex), 0.0);
    ASSERT_TRUE(foundVertex);
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Puts a NaN in each coordinate in turn, then an infinity of either sign, then both kinds
    // together, so a check of one coordinate alone is not enough.
    const Krx3DPoint points[] = {Krx3DPoint(nan, 0.5, 0.5), Krx3DPoint(0.5, nan, 0.5), Krx3DPoint(0.5, 0.5, nan),
                                 Krx3DPoint(inf, 0.5, 0.5), Krx3DPoint(0.5, -inf, 0.5), Krx3DPoint(nan, inf, 0.0)};
    for (const Krx3DPoint& p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1] << " " << p[2]);
        // Starts from the handle found earlier, so the comparison below can tell an untouched
        // handle from one that was cleared or replaced.
        HevKrRefPtr<HevKrTopVertex> vertex = foundVertex;
        EXPECT_EQ(body->ClosestVertex(p, vertex), -1.0);
        EXPECT_EQ(vertex.Get(), foundVertex.Get());
        // The other distance queries give their own failure answers.
        Krx3DPoint foot;
        EXPECT_EQ(body->ClosestPoint(p, &foot, nullptr, 0.0), -1.0);
        HevKrRefPtr<HevKrTopFace> face;
        EXPECT_EQ(body->ClosestFace(p, face, nullptr), -1.0);
        EXPECT_FALSE(face);
        // Written as a negated less-than so that 1e59, infinity and NaN all count as nothing
        // found, while a finite distance or -1 fails.
        EXPECT_FALSE(body->DistanceToPoint(p, 0.0) < 1e59);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        EXPECT_FALSE(body->GetClosestEdges(p, edges, 0.01) < 1e59);
        EXPECT_TRUE(edges.empty());
        // A radius this large would take in every edge at a finite distance, so an empty list
        // shows that the point itself was turned down. The face query below uses the same radius.
        body->GetEdgesNearPoint(p, edges, 1e300);
        EXPECT_TRUE(edges.empty());
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        std::vector<double> distances;
        body->GetFacesAtPoint(p, faces, distances, nullptr, 1e300);
        EXPECT_TRUE(faces.empty());
        std::pair<double, double> uv(7.0, 8.0);
        // First a bad point with a good direction, then a good point with the bad values as
        // direction: either one alone must make the projection fail.
        EXPECT_EQ(body->ProjectPointAlongDirection(p, Krx3DVector(0, 0, 1), face, &uv), -1.0);
        EXPECT_FALSE(face);
        EXPECT_EQ(body->ProjectPointAlongDirection(Krx3DPoint(0.5, 0.5, 5.0), Krx3DVector(p[0], p[1], p[2]), face,
                                                   &uv),
                  -1.0);
        EXPECT_FALSE(face);
    }
}

TEST_P(TopBodyOverBrep, ClosestVertexPassesOverADamagedVertex) {
    // The first vertex's point is not a number; the nearest of the others is
    // still found, whichever vertex that is.
    TopHandleTestSupport::SharedBrep shared = TopHandleTestSupport::MakeSharedBrep(GetParam());
    // With a single vertex there would be nothing left to find once it is damaged.
    ASSERT_GE(shared.brep->m_V.Count(), 2);
    // Comparisons with NaN are false, so a search that began with this vertex's distance as its
    // best would find no later one smaller. Damaging the first vertex aims at exactly that.
    shared.brep->m_V[0].point = ON_3dPoint(std::nan(""), 0.0, 0.0);
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(shared.brep));
    Krx3DBox box;
    body->GetBoundingBox(box);
    for (const Krx3DPoint& p : QueryPoints(box, 6, 99u)) {
        double best = std::numeric_limits<double>::infinity();
        // The reference search starts at 1 to leave out the damaged vertex.
        for (int i = 1; i < shared.brep->m_V.Count(); ++i) {
            const ON_3dPoint v = shared.brep->Vertex(i)->Point();
            best = std::min(best, p.DistanceTo(Krx3DPoint(v.x, v.y, v.z)));
        }
        HevKrRefPtr<HevKrTopVertex> vertex;
        EXPECT_NEAR(body->ClosestVertex(p, vertex), best, 1e-12);
        ASSERT_TRUE(vertex);
        EXPECT_NE(WrappedObject(vertex.Get()), shared.brep->Vertex(0));
    }
}

// The distance to the nearest naked edge is the smallest over all the
// body's boundary edges, whichever edge answers first: against a dense
// scan of every boundary edge (refined by golden sections) and against
// each edge's own nearest point, at points round the body and at points
// just off its boundary (where edges meet at a corner and the nearest
// changes from one to the next).
TEST_P(TopBodyOverBrep, NakedEdgeDistanceIsTheSmallestOverTheBoundaryEdges) {
    TopHandleTestSupport::SharedBrep shared = TopHandleTestSupport::MakeSharedBrep(GetParam());
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(shared.brep));
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    body->GetBoundaryCells(1, cells);
    // Plain pointers into the cells above: that list holds the references and has to stay alive
    // while these are used.
    std::vector<HevKrTopEdge*> edges;
    for (const auto& cell : cells) {
        if (auto* edge = dynamic_cast<HevKrTopEdge*>(cell.Get())) edges.push_back(edge);
    }
    Krx3DBox box;
    body->GetBoundingBox(box);
    Krx3DPoint lo, hi;
    box.GetMin(lo);
    box.GetMax(hi);
    // The box diagonal sets the scale for the offsets and tolerances below, so they keep their
    // meaning for a small or a large body.
    const double size = lo.DistanceTo(hi);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i <= 5; ++i)
        for (int j = 0; j <= 5; ++j)
            for (int k = 0; k <= 3; ++k) {
                // Fractions from -0.2 to 1.2 of each extent, so the grid covers the box and a
                // margin of a fifth around it: i = 0 gives -0.2 and i = 5 gives 1.2. In all 6 by 6
                // by 4 points, 144.
                const double f[3] = {-0.2 + 1.4 * i / 5, -0.2 + 1.4 * j / 5, -0.2 + 1.4 * k / 3};
                points.emplace_back(lo[0] + f[0] * (hi[0] - lo[0]), lo[1] + f[1] * (hi[1] - lo[1]),
                                    lo[2] + f[2] * (hi[2] - lo[2]));
            }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (HevKrTopEdge* edge : edges) {
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        // Takes both ends, places close to them and the interior. Near the ends the closest edge
        // can switch to the neighbour at the corner.
        for (const double f : {0.0, 0.01, 0.37, 0.5, 0.99, 1.0}) {
            Krx3DPoint p;
            edge->Evaluate(t0 + (t1 - t0) * f, p);
            // Moves each coordinate by at most a thousandth of the diagonal, so with a diagonal of
            // 2 by up to 0.002.
            points.emplace_back(p[0] + 1e-3 * size * unit(random), p[1] + 1e-3 * size * unit(random),
                                p[2] + 1e-3 * size * unit(random));
        }
    }
    for (const Krx3DPoint& p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1] << " " << p[2]);
        // Both minima start at the value the body gives when it has no boundary edge.
        double scanned = 1e59, each = 1e59;
        for (HevKrTopEdge* edge : edges) {
            const double d = edge->ClosestPoint(p, nullptr, nullptr);
            // A negative result means that the edge found nothing; taken into the minimum it would
            // win over every real distance.
            if (d >= 0.0) each = std::min(each, d);
        }
        // The scan runs over the brep's own edge curves (an edge of one
        // trim is naked).
        for (int e = 0; e < shared.brep->EdgeCount(); ++e) {
            const ON_BrepEdge& edge = shared.brep->m_E[e];
            // A negative index marks an edge deleted from the brep but still in its array. Edges
            // with two or more trims join faces or form a seam and are not part of the open
            // boundary.
            if (edge.m_edge_index < 0 || edge.TrimCount() != 1) continue;
            const ON_Interval domain = edge.Domain();
            const auto distance = [&](double t) {
                const ON_3dPoint q = edge.PointAt(t);
                return std::sqrt((q.x - p[0]) * (q.x - p[0]) + (q.y - p[1]) * (q.y - p[1]) + (q.z - p[2]) * (q.z - p[2]));
            };
            // A closed edge's nearest point beside its start would be
            // bracketed from its end: its ends are scanned apart.
            const double a = domain[0], b = domain[1], h = 0.01 * (b - a);
            scanned = std::min({scanned, KrxGoldenSection::ScannedMinimum(distance, a, b, 400, 80),
                                KrxGoldenSection::ScannedMinimum(distance, a, a + h, 100, 80),
                                KrxGoldenSection::ScannedMinimum(distance, b - h, b, 100, 80)});
        }
        const double d = body->DistanceToPoint(p, 0.0);
        // A closed body reaches this for every point. The answer must then be exactly the huge
        // value, and the scaled comparisons below do not apply.
        if (edges.empty()) {
            EXPECT_EQ(d, 1e59);
            continue;
        }
        EXPECT_NEAR(d, each, 1e-12 * (1.0 + size));
        EXPECT_NEAR(d, scanned, 1e-9 * (1.0 + size));
        // The scan measures real points of the boundary, so it can only lie at or above the true
        // minimum. The body may therefore come out lower than the scan, but not higher beyond
        // rounding.
        EXPECT_LE(d, scanned + 1e-12 * (1.0 + size));
    }
}

// The last argument names each instance after its kind, so a failure shows which brep it came from
// instead of a bare index.
INSTANTIATE_TEST_SUITE_P(SharedBreps, TopBodyOverBrep,
                         ::testing::Values(OrvaneTestBreps::Kind::Box, OrvaneTestBreps::Kind::CylinderWithHole, OrvaneTestBreps::Kind::FaceWithTwoHoles),
                         [](const ::testing::TestParamInfo<OrvaneTestBreps::Kind>& info) { return OrvaneTestBreps::KindName(info.param); });

TEST(TopBody, DistanceToPointMeasuresNakedEdgesOfSurfaceBodiesOnly) {
    TopHandleTestSupport::SharedBrep holes = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(holes.brep));
    const Krx3DPoint p(0.3, 0.2, 1.5);
    const double d = body->DistanceToPoint(p, 0.0);

    // Independently: dense samples of every edge with one trim.
    double sampled = std::numeric_limits<double>::infinity();
    // Counts the edges that took part, so that the test cannot pass on a brep without any.
    int naked = 0;
    for (int i = 0; i < holes.brep->m_E.Count(); ++i) {
        const ON_BrepEdge* edge = holes.brep->Edge(i);
        if (edge->TrimCount() != 1) {
            continue;
        }
        ++naked;
        const ON_Interval domain = edge->Domain();
        for (int k = 0; k <= 2000; ++k) {
            // Dividing by 2000.0 keeps the fraction in double; an integer division would give 0
            // for all but the last step.
            const ON_3dPoint q = edge->PointAt(domain.ParameterAt(k / 2000.0));
            sampled = std::min(sampled, p.DistanceTo(Krx3DPoint(q.x, q.y, q.z)));
        }
    }
    ASSERT_GT(naked, 0);
    // The samples are a subset of the edge points, so the exact distance may not exceed the best
    // of them. The lower bound below allows for the gap between neighbouring samples.
    EXPECT_LE(d, sampled + 1e-12);
    EXPECT_GT(d, sampled - 1e-3);

    // The closed box has no naked edge; a curve body measures nothing.
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    EXPECT_EQ(TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(box.brep))->DistanceToPoint(p, 0.0), 1e59);
    GeometryRef<ON_Object> line =
        GeometryRef<ON_Object>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    HevKrRefPtr<HevKrTopBody> curveBody = TopHandleTestSupport::BodyOver(line);
    // The body has a curve, yet its distance is still the huge value: the query depends on the
    // dimension, not on whether there is geometry.
    EXPECT_EQ(curveBody->GetDimensionKind(), 1);
    EXPECT_EQ(curveBody->DistanceToPoint(p, 0.0), 1e59);
}

TEST(TopBody, MidPointOfTheBoxLiesOnTheFirstOfItsEquallyCentredFaces) {
    TopHandleTestSupport::SharedBrep box = TopHandleTestSupport::MakeSharedBrep(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopBody> body = TopHandleTestSupport::BodyOver(GeometryRef<ON_Object>(box.brep));
    // Starts far outside the box, so a coordinate below 1e8 proves that the call wrote the point.
    Krx3DPoint mid(1e9, 1e9, 1e9);
    Krx3DVector normal;
    body->GetMidPoint(mid, normal);
    ASSERT_LT(mid.GetX(), 1e8);
    // Measured against the first face alone and not the whole box, so a tie settled in favour of
    // another face fails.
    EXPECT_LT(TopBodyOcctDistance(box.twins.faces[0], mid), 1e-6);
    EXPECT_NEAR(normal.Length(), 1.0, 1e-9);
}

TEST(TopBody, OpenChainOfThreeCurvesHasThreeEdgesAndFourVertices) {
    std::vector<GeometryRef<ON_Curve>> curves;
    // The three lines run head to tail from the origin to (1, 1, 1). Neighbours share a point, so
    // three edges have 3 + 1 = 4 vertices; a closed chain would have only three.
    curves.push_back(GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0))));
    curves.push_back(GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0))));
    curves.push_back(GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(1, 1, 0), ON_3dPoint(1, 1, 1))));
    // The curves are moved into the wire, so the local list must not be read after this.
    HevKrRefPtr<HevKrTopWireImpl> wire =
        HevKrMakeRef<HevKrTopWireImpl>(std::move(curves), std::vector<int>{1, 1, 1}, 0.001);
    HevKrRefPtr<HevKrTopBodyImpl> impl =
        HevKrMakeRef<HevKrTopBodyImpl>(std::vector<HevKrRefPtr<HevKrTopWireImpl>>{wire});
    HevKrRefPtr<HevKrTopBody> body = HevKrMakeRef<HevKrTopBody>(impl.Get());

    EXPECT_EQ(body->GetNumberOfFaces(), 0);
    EXPECT_EQ(body->GetNumberOfEdges(), 3);
    EXPECT_EQ(body->GetNumberOfVertices(), 4);
    EXPECT_EQ(body->GetNumberOfWires(), 1);

    HevKrRefPtr<HevKrTopDomain> domain;
    body->GetWire(domain, 0);
    ASSERT_TRUE(domain);
    EXPECT_TRUE(HevKrIsA<HevKrTopWire>(domain.Get()));
    // The handle wraps the very wire the body was built from and not a copy.
    EXPECT_EQ(domain->GetDomainImpl(), wire.Get());
    HevKrRefPtr<HevKrTopWire> outer;
    // The body has a single wire, number 0, so number 1 is past the end and the handle stays null.
    body->GetOuterWire(outer, 1);
    EXPECT_TRUE(outer.IsNull());
}
