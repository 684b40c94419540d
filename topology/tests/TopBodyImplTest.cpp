// The body implementation over the shared test B-reps and over curves and
// wires: counts, edges with their faces and senses, closest point, face and
// vertex against independent sampling and OpenCASCADE, the closest-edge
// tolerance rule, the oriented edge wire, and the object-list operations.
#include "topology/HevKrCurveImpl.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopVertexImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/geometry/opennurbs_linecurve.h"

#include "TopImplTestSupport.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

ON_3dPoint TopBodyImplToON(const Krx3DPoint& p) {
    return ON_3dPoint(p.GetX(), p.GetY(), p.GetZ());
}

Krx3DPoint ToKrx(const ON_3dPoint& p) {
    return Krx3DPoint(p.x, p.y, p.z);
}

// Takes a reference of its own and moves it into the body, so the caller's reference stays valid.
// While the body lives, an object with one outside holder has a use count of 2, which several
// tests rely on.
HevKrRefPtr<HevKrTopBodyImpl> BodyOver(const GeometryRef<ON_Object>& object) {
    GeometryRef<ON_Object> copy = object;
    return HevKrMakeRef<HevKrTopBodyImpl>(std::move(copy));
}

// Wraps the point in a one-vertex shape so that OpenCASCADE can measure shape against shape. The
// value is the least distance to the whole shape and serves as a reference computed independently
// of the body.
double OcctDistance(const TopoDS_Shape& shape, const ON_3dPoint& p) {
    BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(gp_Pnt(p.x, p.y, p.z)).Vertex(), shape);
    return distance.Value();
}

// Dense samples of every face of the twins that lie inside the trimmed face
// (classified by OpenCASCADE on the twin, evaluated on the stand-in surface).
std::vector<ON_3dPoint> InFaceSamples(const OrvaneTestBreps::Twins& twins, int n) {
    std::vector<ON_3dPoint> out;
    for (int fi = 0; fi < twins.brep->FaceCount(); ++fi) {
        const ON_Surface& surface = *twins.brep->Face(fi)->SurfaceOf();
        const ON_Interval du = surface.Domain(0);
        const ON_Interval dv = surface.Domain(1);
        // Both ends of the domain are included, so n = 50 tries 51 x 51 = 2601 parameter pairs on
        // each face.
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                const double u = du.ParameterAt(static_cast<double>(i) / n);
                const double v = dv.ParameterAt(static_cast<double>(j) / n);
                // The host surface and the twin face are addressed by the same face index and the
                // same (u, v), so the two lists must be in the same order and parametrised alike.
                BRepClass_FaceClassifier classifier(twins.faces[static_cast<std::size_t>(fi)], gp_Pnt2d(u, v), 1e-9);
                // Points on the boundary are kept along with the inner ones; only those classified
                // as outside are dropped, such as those in a hole.
                if (classifier.State() != TopAbs_OUT) {
                    out.push_back(surface.PointAt(u, v));
                }
            }
        }
    }
    return out;
}

// Carries no state of its own. The parameter names the test brep, and every test builds its own
// twins from it, so changes made to a brep in one test cannot reach another.
class TopBodyImplOverBreps : public ::testing::TestWithParam<OrvaneTestBreps::Kind> {};

TEST_P(TopBodyImplOverBreps, CountsEdgesAndTheirFaces) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(GetParam());
    // From here on twins.brep is null and only the counted reference reaches the brep.
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(twins.brep.release());
    if (brep->FaceCount() > 1) {
        // Reverses one face before the body is made, so kinds with several faces check both -1 and
        // 1 as a face sense. Kinds with a single face check only 1.
        brep->Face(1)->m_bRev = true;
    }
    HevKrRefPtr<HevKrTopBodyImpl> body = BodyOver(GeometryRef<ON_Object>(brep));
    EXPECT_EQ(body->GetNumberOfFaces(), brep->FaceCount());
    EXPECT_EQ(body->GetNumberOfEdges(), brep->EdgeCount());
    EXPECT_EQ(body->GetNumberOfVertices(), brep->VertexCount());
    EXPECT_EQ(body->GetDimensionKind(), 2);
    // The body must refer to the very brep it was given, not to a copy. The pointer comparisons
    // further down depend on this.
    EXPECT_EQ(body->GetBrep().object, brep.object);

    HevKrTopBodyImpl::EdgeList edges;
    std::vector<int> senses;
    body->GetEdgesWithSenses(edges, 0, &senses);
    // Has to stop the test on a mismatch, because the loop indexes edges and senses by the brep's
    // edge number.
    ASSERT_EQ(static_cast<int>(edges.size()), brep->EdgeCount());
    int boundary = 0;
    int inner = 0;
    for (int ei = 0; ei < brep->EdgeCount(); ++ei) {
        const ON_BrepEdge* edge = brep->Edge(ei);
        EXPECT_EQ(edges[ei]->GetONObject().object, edge);
        EXPECT_EQ(senses[ei], 1);
        // One trim makes a boundary edge and two or more an inner one. An edge without trims would
        // count as neither.
        boundary += edge->TrimCount() == 1 ? 1 : 0;
        inner += edge->TrimCount() > 1 ? 1 : 0;
        HevKrTopBodyImpl::FaceList faces;
        body->GetFacesOfEdge(edges[ei].Get(), faces);
        HevKrTopBodyImpl::FaceList facesOfEdge;
        std::vector<int> faceSenses;
        edges[ei]->GetFacesWithSenses(0, facesOfEdge, &faceSenses);
        // One face is listed per trim, not per distinct face, and in the order of the trims. Both
        // routes, through the body and through the edge, must agree on this.
        ASSERT_EQ(static_cast<int>(faces.size()), edge->TrimCount());
        ASSERT_EQ(static_cast<int>(facesOfEdge.size()), edge->TrimCount());
        for (int k = 0; k < edge->TrimCount(); ++k) {
            const ON_BrepFace* face = edge->Trim(k)->Face();
            EXPECT_EQ(faces[k]->GetFace().object, face);
            EXPECT_EQ(facesOfEdge[k]->GetFace().object, face);
            // A face's sense is -1 when the brep marks it reversed and 1 otherwise, whether it is
            // asked through the edge, as a face or as a general cell.
            EXPECT_EQ(faceSenses[k], face->m_bRev ? -1 : 1);
            EXPECT_EQ(body->GetFaceSense(faces[k].Get()), face->m_bRev ? -1 : 1);
            EXPECT_EQ(body->GetCellSense(faces[k].Get()), face->m_bRev ? -1 : 1);
        }
    }
    HevKrTopBodyImpl::CellList cells;
    body->GetBoundaryCells(1, cells);
    EXPECT_EQ(static_cast<int>(cells.size()), boundary);
    // The list still holds the boundary edges at this point, so the count comes out right only if
    // the call replaces the old contents.
    body->GetInnerCells(1, cells);
    EXPECT_EQ(static_cast<int>(cells.size()), inner);
    body->GetBoundaryCells(2, cells);
    EXPECT_TRUE(cells.empty());
    body->GetCells(2, cells);
    EXPECT_EQ(static_cast<int>(cells.size()), brep->FaceCount());
    body->GetCells(1, cells);
    EXPECT_EQ(static_cast<int>(cells.size()), brep->EdgeCount());
    // A brep body lists no cells of dimension 0 even though it has vertices. A body over a single
    // point does give one.
    body->GetCells(0, cells);
    EXPECT_TRUE(cells.empty());
    body->GetCells(3, cells);
    EXPECT_TRUE(cells.empty());

    HevKrTopBodyImpl::FaceList faces;
    std::vector<int> faceSenses;
    body->GetFaces(faces, &faceSenses);
    ASSERT_EQ(static_cast<int>(faces.size()), brep->FaceCount());
    for (int fi = 0; fi < brep->FaceCount(); ++fi) {
        EXPECT_EQ(faces[fi]->GetFace().object, brep->Face(fi));
        EXPECT_EQ(faceSenses[fi], brep->Face(fi)->m_bRev ? -1 : 1);
    }
    // The surfaces convert and evaluate as the host's.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    // One converted surface is expected for each entry of the brep's surface array, which need not
    // equal the number of faces.
    ASSERT_EQ(static_cast<int>(surfaces.size()), brep->m_S.Count());
    for (int si = 0; si < brep->m_S.Count(); ++si) {
        const ON_Surface& host = *brep->m_S[si];
        // The sample is taken at 0.3 and 0.6 of the two domains and not in the middle, so swapped
        // or reversed parameters are likely to show as a different point.
        const ON_3dPoint expected = host.PointAt(host.Domain(0).ParameterAt(0.3), host.Domain(1).ParameterAt(0.6));
        std::vector<double> p;
        const double uv[2] = {host.Domain(0).ParameterAt(0.3), host.Domain(1).ParameterAt(0.6)};
        surfaces[si]->EvaluatePoint(uv, p);
        // The evaluation may return more than three numbers, but the first three must be there
        // before they are read as x, y and z.
        ASSERT_GE(p.size(), 3u);
        EXPECT_LT(expected.DistanceTo(ON_3dPoint(p[0], p[1], p[2])), 1e-9);
    }
    // Everything handed out shares the brep's holder and lets it go again.
    EXPECT_GT(brep.UseCount(), 2);
    // Edges, faces and cells each keep the brep alive, so they go before the body does. The
    // converted surfaces are still alive when the count reaches 1, which shows that they do not
    // hold the brep.
    edges.clear();
    faces.clear();
    cells.clear();
    body.Reset();
    EXPECT_EQ(brep.UseCount(), 1);
}

// The readied search of a body asked many points in turn (near, far, and
// the same again backwards) answers each as the body's own search does, to
// the bit: distance, foot and normal; and the foot lies on the body (against
// OpenCASCADE).
TEST_P(TopBodyImplOverBreps, ReadiedClosestPointsAnswerAsTheBody) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(GetParam());
    const TopoDS_Shape shape = twins.shape;
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(twins.brep.release());
    HevKrRefPtr<HevKrTopBodyImpl> body = BodyOver(GeometryRef<ON_Object>(brep));
    const ON_BoundingBox box = brep->BoundingBox();
    // The fixed seed gives the same points on each run, so a failing index can be reproduced.
    std::mt19937 random(20270103);
    std::vector<ON_3dPoint> points;
    for (int i = 0; i < 16; ++i) {
        // The numbers are fractions of the box size. Points 0, 4, 8 and 12 range from -3 to 4 box
        // widths and so are often far away; the others stay within 0.3 of a box width around it.
        std::uniform_real_distribution<double> unit(i % 4 == 0 ? -3.0 : -0.3, i % 4 == 0 ? 4.0 : 1.3);
        points.emplace_back(box.Min().x + unit(random) * (box.Max().x - box.Min().x),
                            box.Min().y + unit(random) * (box.Max().y - box.Min().y),
                            box.Min().z + unit(random) * (box.Max().z - box.Min().z));
    }
    // Appends the first 16 points in reverse, giving 32. Points 15 and 16 are the same, so the
    // search is asked the same question twice in a row and later meets the others again after
    // different neighbours.
    for (int i = 15; i >= 0; --i) points.push_back(points[static_cast<size_t>(i)]);
    // One search object serves all the points, whereas the body's own query starts afresh each
    // time. Anything wrongly carried over from one point to the next would show as a difference.
    const HevKrBodyClosestPoints search(*body);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        Krx3DPoint foot, ownFoot;
        // Both vectors start at zero, so the comparison below stays meaningful if neither search
        // writes a normal.
        Krx3DVector normal(0.0, 0.0, 0.0), ownNormal(0.0, 0.0, 0.0);
        const double d = search.ClosestPoint(ToKrx(points[i]), &foot, &normal);
        const double own = body->ClosestPoint(ToKrx(points[i]), &ownFoot, &ownNormal);
        ASSERT_GE(d, 0.0);
        // Compared without a tolerance: the prepared search has to return the same doubles, not
        // merely close ones.
        EXPECT_EQ(d, own);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(foot[c], ownFoot[c]);
            EXPECT_EQ(normal[c], ownNormal[c]);
        }
        EXPECT_LT(OcctDistance(shape, TopBodyImplToON(foot)), 1e-6);
        // The tolerance grows with the distance beyond 1, so at d = 5 it is 5e-6, because far
        // points carry larger rounding errors.
        EXPECT_NEAR(d, OcctDistance(shape, points[i]), 1e-6 * std::max(1.0, d));
    }
}

TEST_P(TopBodyImplOverBreps, ClosestPointFaceAndVertex) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(GetParam());
    // Must come before the brep is released from the twins, because the sampling reads the
    // surfaces through twins.brep.
    const std::vector<ON_3dPoint> samples = InFaceSamples(twins, 50);
    const TopoDS_Shape shape = twins.shape;
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(twins.brep.release());
    HevKrRefPtr<HevKrTopBodyImpl> body = BodyOver(GeometryRef<ON_Object>(brep));
    const ON_BoundingBox box = brep->BoundingBox();
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-0.3, 1.3);
    int withFace = 0;
    for (int i = 0; i < 12; ++i) {
        // The extra 0.1 in z matters for flat breps. Their box has no height, so without it every
        // point would lie in the plane of the face.
        const ON_3dPoint p(box.Min().x + unit(random) * (box.Max().x - box.Min().x),
                           box.Min().y + unit(random) * (box.Max().y - box.Min().y),
                           box.Min().z + unit(random) * (box.Max().z - box.Min().z) + 0.1);
        SCOPED_TRACE(i);
        Krx3DPoint foot;
        Krx3DVector normal;
        const double d = body->ClosestPoint(ToKrx(p), &foot, &normal);
        ASSERT_GE(d, 0.0);
        // The returned distance and foot must belong together: measuring from the point to the
        // foot gives the distance again.
        EXPECT_NEAR(p.DistanceTo(TopBodyImplToON(foot)), d, 1e-12);
        // The foot lies on the body, and no dense sample is nearer.
        EXPECT_LT(OcctDistance(shape, TopBodyImplToON(foot)), 1e-6);
        EXPECT_LE(d, TopImplTest::SampleDistance(p, samples) + 1e-9);
        // With the line above this holds d from both sides. The samples limit it from above, and
        // OpenCASCADE's minimum limits it from below.
        EXPECT_GE(d, OcctDistance(shape, p) - 1e-6);

        HevKrRefPtr<HevKrTopFaceImpl> face;
        std::pair<double, double> uv;
        // The search for a face has to report the same distance as the search for a point, since
        // both look for the same foot.
        EXPECT_NEAR(body->ClosestFace(ToKrx(p), face, &uv), d, 1e-12);
        if (face) {
            const ON_BrepFace* found = face->GetFace().object;
            ASSERT_NE(found, nullptr);
            // The face and its parameters must evaluate to the foot found earlier, so a
            // neighbouring face with unrelated parameters would fail.
            EXPECT_LT(found->PointAt(uv.first, uv.second).DistanceTo(TopBodyImplToON(foot)), 1e-6);
            ++withFace;
        } else {
            // Every foot, at a vertex too, lies on a face of the body.
            ADD_FAILURE() << "no face for the foot";
        }

        HevKrRefPtr<HevKrTopVertexImpl> vertex;
        const double dv = body->ClosestVertex(ToKrx(p), vertex);
        double nearest = 1e300;
        for (int vi = 0; vi < brep->VertexCount(); ++vi) {
            nearest = std::min(nearest, p.DistanceTo(brep->Vertex(vi)->Point()));
        }
        // Exact equality is asked for, as both sides are the least of the same point-to-vertex
        // distances.
        EXPECT_EQ(dv, nearest);
        ASSERT_TRUE(vertex);
        Krx3DPoint vp;
        vertex->GetPoint(vp);
        EXPECT_EQ(p.DistanceTo(TopBodyImplToON(vp)), nearest);
    }
    EXPECT_GT(withFace, 0);
    // A host whose projection along a direction fails: -1 and the outputs untouched.
    HevKrRefPtr<HevKrTopFaceImpl> face;
    // The preset 5 makes an unwanted write to the parameters visible after the failed projection.
    std::pair<double, double> uv(5, 5);
    zh::PrepareNextResult(zh::HostOp::ProjectPointsToBreps, zh::PreparedResult());
    EXPECT_EQ(body->ProjectPointAlongDirection(Krx3DPoint(0.5, 0.5, 9), Krx3DVector(0, 0, -1), face, &uv), -1.0);
    EXPECT_FALSE(face);
    EXPECT_EQ(uv.first, 5);
    zh::ClearPreparedResults();
    // The host's own projection: a hit lies on the body below the start point, on the face named.
    const double along = body->ProjectPointAlongDirection(Krx3DPoint(0.5, 0.5, 9), Krx3DVector(0, 0, -1), face, &uv);
    // Not every brep need lie under (0.5, 0.5), so a miss is allowed and must leave the face
    // empty. On the box, whose top is at z = 1, the distance is 8 and the hit is 9 - 8 = 1.
    if (along >= 0.0) {
        const ON_3dPoint hit(0.5, 0.5, 9.0 - along);
        EXPECT_LT(OcctDistance(shape, hit), 1e-6);
        ASSERT_TRUE(face);
        EXPECT_LT(face->GetFace()->PointAt(uv.first, uv.second).DistanceTo(hit), 1e-6);
    } else {
        EXPECT_FALSE(face);
    }
    face.Reset();  // the face holds the body's brep
    body.Reset();
    EXPECT_EQ(brep.UseCount(), 1);
}

// Runs each test above once for each kind of test brep and names the runs after the kinds, so a
// failure tells which brep it concerns.
INSTANTIATE_TEST_SUITE_P(TestBreps, TopBodyImplOverBreps, ::testing::ValuesIn(OrvaneTestBreps::AllKinds()),
                         [](const ::testing::TestParamInfo<OrvaneTestBreps::Kind>& info) {
                             return OrvaneTestBreps::KindName(info.param);
                         });

TEST(TopBodyImpl, SeamEdgeListsItsFaceTwice) {
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(TopImplTest::SeamCylinder().release());
    HevKrRefPtr<HevKrTopBodyImpl> body = BodyOver(GeometryRef<ON_Object>(brep));
    HevKrTopBodyImpl::EdgeList edges;
    body->GetEdgesWithSenses(edges);
    // A cylinder cut along a seam has three edges here: the seam and one closed edge at either
    // end.
    ASSERT_EQ(edges.size(), 3u);
    int seams = 0;
    for (const auto& edge : edges) {
        HevKrTopBodyImpl::FaceList faces;
        body->GetFacesOfEdge(edge.Get(), faces);
        // The seam is trimmed twice by the same face, once on each side of the parameter domain,
        // so the face is listed once per trim. The end edges have a single trim.
        if (faces.size() == 2) {
            ++seams;
            EXPECT_EQ(faces[0]->GetFace().object, brep->Face(0));
            EXPECT_EQ(faces[1]->GetFace().object, brep->Face(0));
        } else {
            EXPECT_EQ(faces.size(), 1u);
        }
    }
    EXPECT_EQ(seams, 1);
    // The foot of a point outside the cylinder lies on it (radius 1).
    Krx3DPoint foot;
    const double d = body->ClosestPoint(Krx3DPoint(3, 0.5, 1.2), &foot);
    // The distance to the axis is the square root of 9.25, about 3.041. Taking off the radius of 1
    // leaves about 2.041. This needs the point's height to lie within the cylinder's, so that the
    // nearest point is straight inwards.
    EXPECT_NEAR(d, std::hypot(3.0, 0.5) - 1.0, 1e-6);
    EXPECT_NEAR(std::hypot(foot.GetX(), foot.GetY()), 1.0, 1e-6);
}

TEST(TopBodyImpl, ClosestEdgesKeepThoseWithinTheTolerance) {
    // Three separate lines at distance 1.0, 1.005 and 2.0 from the origin.
    std::vector<GeometryRef<ON_Curve>> curves = {TopImplTest::LineCurveRef({1.0, -1, 0}, {1.0, 1, 0}),
                                                 TopImplTest::LineCurveRef({-1, 1.005, 0}, {1, 1.005, 0}),
                                                 TopImplTest::LineCurveRef({-1, -1, 2.0}, {1, 1, 2.0})};
    HevKrRefPtr<HevKrTopWireImpl> wire = HevKrMakeRef<HevKrTopWireImpl>(curves, std::vector<int>{1, 1, 1}, 0.001);
    HevKrRefPtr<HevKrTopBodyImpl> body =
        HevKrMakeRef<HevKrTopBodyImpl>(std::vector<HevKrRefPtr<HevKrTopWireImpl>>{wire});
    struct Case {
        double tolerance;
        std::vector<int> kept;
    };
    // The tolerance is added to the nearest distance, 1.0. With 0.01 the limit is 1.01 and the
    // line at 1.005 stays; with 0.001 the limit is 1.001 and only the nearest stays; with 2.0 the
    // limit is 3.0 and all three stay.
    for (const Case& c : {Case{0.01, {0, 1}}, Case{0.001, {0}}, Case{2.0, {0, 1, 2}}}) {
        HevKrTopBodyImpl::EdgeList edges;
        // The returned value is the smallest distance and does not depend on the tolerance, which
        // affects only the list.
        EXPECT_NEAR(body->GetClosestEdges(Krx3DPoint(0, 0, 0), edges, c.tolerance), 1.0, 1e-12);
        ASSERT_EQ(edges.size(), c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(edges[i]->GetONObject().object, curves[static_cast<std::size_t>(c.kept[i])].object);
        }
    }
    HevKrTopBodyImpl::EdgeList near;
    // Here 1.5 is a plain radius around the point and not a margin on top of the nearest distance,
    // so the line at 2.0 drops out.
    body->GetEdgesNearPoint(Krx3DPoint(0, 0, 0), near, 1.5);
    EXPECT_EQ(near.size(), 2u);
    HevKrTopBodyImpl::EdgeList none;
    // Without an edge the result is the huge 1e59 and not -1. Callers cannot tell a miss by
    // testing for a negative value, as they can with the closest point.
    EXPECT_EQ(HevKrMakeRef<HevKrTopBodyImpl>()->GetClosestEdges(Krx3DPoint(0, 0, 0), none, 0.01), 1e59);
}

// An edge's foot within a reach: the edge's closest point where that lies
// nearer than the reach, none otherwise, on cubics with simple, double and
// triple inner knots and a line, at reaches on both sides of the distance;
// a dense sampling of the curve finds nothing nearer than a reach refused.
TEST(TopBodyImpl, AnEdgeFootWithinAReachIsTheClosestPointOrNone) {
    std::vector<GeometryRef<ON_Curve>> curves;
    for (int multiplicity : {1, 2, 3}) {
        curves.push_back(GeometryRef<ON_Curve>::Owning(TopImplTest::CubicWithInteriorKnot(multiplicity)));
    }
    curves.push_back(TopImplTest::LineCurveRef({-1, 4, 0}, {3, 4, 2}));
    std::mt19937 random(20270102);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int refused = 0, found = 0;
    for (const auto& curve : curves) {
        HevKrRefPtr<HevKrTopWireImpl> wire =
            HevKrMakeRef<HevKrTopWireImpl>(std::vector<GeometryRef<ON_Curve>>{curve}, std::vector<int>{1}, 0.001);
        HevKrRefPtr<HevKrTopBodyImpl> body =
            HevKrMakeRef<HevKrTopBodyImpl>(std::vector<HevKrRefPtr<HevKrTopWireImpl>>{wire});
        HevKrTopBodyImpl::EdgeList edges;
        body->GetEdgesWithSenses(edges);
        ASSERT_EQ(edges.size(), 1u);
        const std::vector<ON_3dPoint> samples = TopImplTest::Samples(*curve.object, 4000);
        for (int i = 0; i < 12; ++i) {
            // Starts from a point of the curve and shifts it, so the distance is limited by the
            // shift. Every third point moves by at most 0.05 per axis and the others by up to 1.5.
            const ON_3dPoint& on = samples[static_cast<std::size_t>(random() % samples.size())];
            const double spread = i % 3 == 0 ? 0.05 : 1.5;
            const ON_3dPoint p(on.x + spread * unit(random), on.y + spread * unit(random), on.z + spread * unit(random));
            const double d = edges[0]->ClosestPoint(ToKrx(p));
            ASSERT_GE(d, 0.0);
            // For a point practically on the curve the reaches would all be close to 0 and differ
            // by no more than rounding, so it is passed over.
            if (!(d > 1e-6)) continue;
            // Two reaches fall short of the distance and two go beyond it. With d = 0.8 the close
            // pair is 0.792, which must be refused, and 0.808, which must succeed.
            for (double factor : {0.5, 0.99, 1.01, 2.0}) {
                SCOPED_TRACE(testing::Message() << "point " << i << ", reach " << factor << " x " << d);
                const double reach = factor * d;
                const double within = edges[0]->ClosestPointWithin(ToKrx(p), reach);
                // The comparison is strict: a foot exactly at the reach counts as refused.
                if (d < reach) {
                    EXPECT_NEAR(within, d, 1e-9 * (1.0 + d));
                    ++found;
                } else {
                    EXPECT_EQ(within, -1.0);
                    // Confirms the refusal without using the edge's own answer: if any sample were
                    // clearly nearer than the reach, there would have been a foot to find.
                    EXPECT_GE(TopImplTest::SampleDistance(p, samples), reach - 1e-9);
                    ++refused;
                }
            }
        }
        // No distance is smaller than 0, so a reach of zero or less must give no foot wherever the
        // point lies.
        EXPECT_EQ(edges[0]->ClosestPointWithin(Krx3DPoint(0, 0, 0), 0.0), -1.0);
        EXPECT_EQ(edges[0]->ClosestPointWithin(Krx3DPoint(0, 0, 0), -1.0), -1.0);
    }
    // Guards against an empty success: both branches have to run at least once, or the comparisons
    // above would have shown nothing.
    EXPECT_GT(found, 0);
    EXPECT_GT(refused, 0);
}

TEST(TopBodyImpl, PolyCurveGivesOneEdgePerSegment) {
    GeometryRef<ON_PolyCurve> poly = MakePolyCurveRef(3);
    // The poly curve takes over each appended segment, so the segments live exactly as long as it
    // does and are not deleted here.
    poly->Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    poly->Append(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0)));
    poly->Append(new ON_LineCurve(ON_3dPoint(1, 1, 0), ON_3dPoint(1, 1, 1)));
    HevKrRefPtr<HevKrTopBodyImpl> body = BodyOver(GeometryRef<ON_Object>(poly));
    // The edge list and the senses start with stale entries. A result of exactly three shows that
    // the call discards what was there before.
    HevKrTopBodyImpl::EdgeList edges = {HevKrMakeRef<HevKrTopEdgeImpl>()};
    std::vector<int> senses = {4};
    body->GetEdgesWithSenses(edges, 0, &senses);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(senses, (std::vector<int>{1, 1, 1}));
    for (int s = 0; s < 3; ++s) {
        // The edges refer to the poly curve's own segments and not to copies, in segment order.
        EXPECT_EQ(edges[s]->GetONObject().object, poly->SegmentCurve(s));
    }
    HevKrTopBodyImpl::EdgeList appended = {HevKrMakeRef<HevKrTopEdgeImpl>()};
    body->AppendEdges(appended);
    // Appending keeps the entry already present, so 1 + 3 = 4. The call that gets the edges
    // replaces the list instead.
    EXPECT_EQ(appended.size(), 4u);
    EXPECT_EQ(body->GetDimensionKind(), 1);
    Krx3DPoint start;
    Krx3DPoint end;
    Krx3DVector tangent;
    body->GetEndPoints(start, end, &tangent);
    EXPECT_LT(start.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-12);
    EXPECT_LT(end.DistanceTo(Krx3DPoint(1, 1, 1)), 1e-12);
    // The tangent belongs to the start, where the first segment runs along x. At the end the curve
    // runs along z, and x would be 0.
    EXPECT_NEAR(tangent.GetX(), 1.0, 1e-12);
}

// The number of curves of the oriented edge wire of a body over the cubic
// with one interior knot of the given multiplicity.
TEST(TopBodyImpl, OrientedEdgeWireSplitsAtBreakKnots) {
    struct Case {
        int multiplicity;
        int curves;
    };
    // A cubic is only sure to be continuous in position at a knot of multiplicity 3, so the wire
    // is split there. At multiplicity 2 the first derivative is still continuous, at 1 the second
    // too, and the curve stays whole.
    for (const Case& c : {Case{3, 2}, Case{2, 1}, Case{1, 1}}) {
        SCOPED_TRACE(c.multiplicity);
        ON_NurbsCurve* cubic = TopImplTest::CubicWithInteriorKnot(c.multiplicity);
        const ON_3dPoint a = cubic->PointAtStart();
        const ON_3dPoint b = cubic->PointAtEnd();
        // The interior knot lies at parameter 1.0, so this is where a split curve must break.
        const ON_3dPoint m = cubic->PointAt(1.0);
        HevKrRefPtr<HevKrTopBodyImpl> body =
            BodyOver(GeometryRef<ON_Object>(GeometryRef<ON_NurbsCurve>::Owning(cubic)));
        HevKrRefPtr<KrxWire> wire;
        body->GetOrientedEdgeWire(wire);
        ASSERT_TRUE(wire);
        ASSERT_EQ(wire->GetCurveCount(), c.curves);
        HevKrRefPtr<KrxCurve> first;
        HevKrRefPtr<KrxCurve> last;
        wire->GetCurve(first, 0);
        // With a single curve this is index 0 again, so the checks of start and end then apply to
        // the same curve.
        wire->GetCurve(last, c.curves - 1);
        Krx3DPoint p0;
        Krx3DPoint p1;
        Krx3DPoint q0;
        Krx3DPoint q1;
        first->GetEndPointsAndTangents(p0, p1, nullptr, nullptr);
        last->GetEndPointsAndTangents(q0, q1, nullptr, nullptr);
        EXPECT_LT(TopBodyImplToON(p0).DistanceTo(a), 1e-9);
        EXPECT_LT(TopBodyImplToON(q1).DistanceTo(b), 1e-9);
        // After a split the first part must end and the second part begin at the break, leaving
        // neither gap nor overlap.
        if (c.curves == 2) {
            EXPECT_LT(TopBodyImplToON(p1).DistanceTo(m), 1e-9);
            EXPECT_LT(TopBodyImplToON(q0).DistanceTo(m), 1e-9);
        }
    }
    // A wire's edge used against its curve is reversed.
    std::vector<GeometryRef<ON_Curve>> curves = {TopImplTest::LineCurveRef({0, 0, 0}, {3, 0, 0})};
    // The sense -1 says that the wire runs against the curve. The line goes from x = 0 to x = 3,
    // so the oriented wire must start at x = 3.
    HevKrRefPtr<HevKrTopWireImpl> reversed = HevKrMakeRef<HevKrTopWireImpl>(curves, std::vector<int>{-1}, 0.001);
    HevKrRefPtr<HevKrTopBodyImpl> body =
        HevKrMakeRef<HevKrTopBodyImpl>(std::vector<HevKrRefPtr<HevKrTopWireImpl>>{reversed});
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    ASSERT_TRUE(wire);
    HevKrRefPtr<KrxCurve> only;
    wire->GetCurve(only, 0);
    Krx3DPoint s;
    Krx3DPoint e;
    only->GetEndPointsAndTangents(s, e, nullptr, nullptr);
    EXPECT_LT(s.DistanceTo(Krx3DPoint(3, 0, 0)), 1e-9);
}

TEST(TopBodyImpl, EmptyBodyAnswers) {
    HevKrRefPtr<HevKrTopBodyImpl> body = HevKrMakeRef<HevKrTopBodyImpl>();
    EXPECT_EQ(body->GetDimensionKind(), -2);
    // The wire count is 1 even for an empty body, although asking for wire 0 further down gives
    // none. A count above 0 is therefore no promise that a wire can be had.
    EXPECT_EQ(body->GetNumberOfWires(), 1);
    EXPECT_EQ(body->GetNumberOfFaces(), 0);
    EXPECT_EQ(body->GetNumberOfEdges(), 0);
    EXPECT_EQ(body->GetNumberOfVertices(), 0);
    EXPECT_TRUE(body->GetONObject().IsEmpty());
    EXPECT_TRUE(body->GetONObjects().empty());
    const Krx3DPoint untouched(4, 5, 6);
    // The value is recognisable, so the comparisons below can tell whether a query that found
    // nothing wrote to its output.
    Krx3DPoint foot = untouched;
    Krx3DVector vector(1, 1, 1);
    EXPECT_EQ(body->ClosestPoint(Krx3DPoint(0, 0, 0), &foot, &vector), -1.0);
    EXPECT_EQ(foot.DistanceTo(untouched), 0.0);
    EXPECT_EQ(vector.GetX(), 1.0);
    body->GetEndPoints(foot, foot, &vector);
    body->GetRepresentativePoint(foot, vector);
    EXPECT_EQ(foot.DistanceTo(untouched), 0.0);
    // The box keeps the default host box's corners and is marked filled.
    Krx3DBox box;
    body->GetBoundingBox(box);
    EXPECT_FALSE(box.IsEmpty());
    double l[6];
    // The limits come as minimum and maximum for x, then y, then z, so index 1 is the largest x
    // and index 5 the largest z.
    box.GetLimits(l[0], l[1], l[2], l[3], l[4], l[5]);
    const ON_BoundingBox reference;
    EXPECT_EQ(l[0], reference.Min().x);
    EXPECT_EQ(l[1], reference.Max().x);
    EXPECT_EQ(l[5], reference.Max().z);
    HevKrRefPtr<HevKrTopFaceImpl> face;
    EXPECT_EQ(body->ClosestFace(Krx3DPoint(0, 0, 0), face), -1.0);
    HevKrRefPtr<HevKrTopVertexImpl> vertex;
    EXPECT_EQ(body->ClosestVertex(Krx3DPoint(0, 0, 0), vertex), -1.0);
    // The reference starts out filled, so an empty one afterwards shows that the call clears it
    // and does not just leave it alone.
    HevKrRefPtr<HevKrTopWireImpl> wire = HevKrMakeRef<HevKrTopWireImpl>();
    body->GetWire(wire, 0);
    EXPECT_FALSE(wire);
    EXPECT_FALSE(body->MergeWires());
    // The output first refers to the body itself. Having nothing to copy, the call must empty it,
    // or the caller would take the source for its duplicate.
    HevKrRefPtr<HevKrTopBodyImpl> copy = body;
    body->Duplicate(copy);
    EXPECT_FALSE(copy);
    HevKrRefPtr<KrxWire> kernelWire;
    body->GetOrientedEdgeWire(kernelWire);
    EXPECT_FALSE(kernelWire);
    EXPECT_FALSE(body->IsMesh());
    // A null face has sense 0, but a null cell has sense 1, so code that multiplies by the sense
    // behaves differently for the two.
    EXPECT_EQ(body->GetFaceSense(nullptr), 0);
    EXPECT_EQ(body->GetCellSense(nullptr), 1);
    double gap = 0;
    double angle = 0;
    double third = 0;
    // Without edge and faces there is nothing to measure, so all three outputs must change from 0
    // to -1, the optional third one included.
    body->MeasureEdgeContinuity(nullptr, nullptr, nullptr, gap, angle, &third);
    EXPECT_EQ(gap, -1.0);
    EXPECT_EQ(angle, -1.0);
    EXPECT_EQ(third, -1.0);
    body->DisplayTmp(-1, false);
}

TEST(TopBodyImpl, WireBodyAnswersThroughItsWires) {
    std::vector<GeometryRef<ON_Curve>> first = {TopImplTest::LineCurveRef({0, 0, 0}, {1, 0, 0}),
                                                TopImplTest::LineCurveRef({1, 0, 0}, {1, 2, 0})};
    std::vector<GeometryRef<ON_Curve>> second = {TopImplTest::LineCurveRef({5, 5, 5}, {6, 5, 5})};
    HevKrRefPtr<HevKrTopWireImpl> w0 = HevKrMakeRef<HevKrTopWireImpl>(first, std::vector<int>{1, 1}, 0.001);
    HevKrRefPtr<HevKrTopWireImpl> w1 = HevKrMakeRef<HevKrTopWireImpl>(second, std::vector<int>{1}, 0.001);
    HevKrRefPtr<HevKrTopBodyImpl> body =
        HevKrMakeRef<HevKrTopBodyImpl>(std::vector<HevKrRefPtr<HevKrTopWireImpl>>{w0, w1});
    // One reference is held here and one by the body; the temporary list used for the construction
    // is already gone.
    EXPECT_EQ(w0->GetRefCount(), 2);
    EXPECT_EQ(body->GetDimensionKind(), 1);
    EXPECT_EQ(body->GetNumberOfWires(), 2);
    const std::vector<GeometryRef<ON_Object>> objects = body->GetONObjects();
    // Only one object is reported for two wires, and it is a poly curve, so this list cannot be
    // used to count the wires.
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NE(ON_PolyCurve::Cast(objects[0].object), nullptr);
    // The nearer wire wins.
    Krx3DPoint foot;
    EXPECT_NEAR(body->ClosestPoint(Krx3DPoint(5.5, 5, 6), &foot), 1.0, 1e-12);
    EXPECT_LT(foot.DistanceTo(Krx3DPoint(5.5, 5, 5)), 1e-12);
    // Representative point: the middle curve of the middle wire.
    Krx3DPoint mid;
    Krx3DVector direction;
    body->GetRepresentativePoint(mid, direction);
    // The middle is found by halving the counts: 2 / 2 = 1 picks the second wire, and 1 / 2 = 0
    // picks its only curve, whose midpoint is (5.5, 5, 5).
    EXPECT_LT(mid.DistanceTo(Krx3DPoint(5.5, 5, 5)), 1e-9);
    // End points through the first wire.
    Krx3DPoint start;
    Krx3DPoint end;
    body->GetEndPoints(start, end);
    EXPECT_LT(end.DistanceTo(Krx3DPoint(1, 2, 0)), 1e-12);

    HevKrRefPtr<HevKrTopWireImpl> got;
    // Valid numbers are 0 and 1. The two values just outside must clear the reference, which is
    // refilled before each try.
    for (int number : {-1, 2}) {
        got = w0;
        body->GetWire(got, number);
        EXPECT_FALSE(got);
    }
    body->GetWire(got, 1);
    EXPECT_EQ(got.Get(), w1.Get());
    got.Reset();

    // Merging swaps the two wires for a single new one. The body lets go of the first wire, whose
    // count drops back to 1.
    EXPECT_TRUE(body->MergeWires());
    EXPECT_EQ(body->GetNumberOfWires(), 1);
    EXPECT_EQ(w0->GetRefCount(), 1);
    body->GetWire(got, 0);
    ASSERT_TRUE(got);
    // The first wire's two touching lines have become one curve. The second wire's line lies apart
    // from them and stays a curve of its own.
    EXPECT_EQ(got->GetCurves().size(), 2u);
    // With a single wire left there is nothing to merge, and the call reports that by returning
    // false.
    EXPECT_FALSE(body->MergeWires());
    HevKrTopBodyImpl::EdgeList edges;
    std::vector<int> senses;
    body->GetEdgesWithSenses(edges, 0, &senses);
    EXPECT_EQ(edges.size(), 3u);  // the joined first wire's two segments and the second line
}

TEST(TopBodyImpl, WireThatFindsNothingReportsNoFoot) {
    HevKrRefPtr<HevKrTopWireImpl> empty = HevKrMakeRef<HevKrTopWireImpl>();
    std::vector<GeometryRef<ON_Curve>> curves = {TopImplTest::LineCurveRef({0, 0, 3}, {1, 0, 3})};
    HevKrRefPtr<HevKrTopWireImpl> line = HevKrMakeRef<HevKrTopWireImpl>(curves, std::vector<int>{1}, 0.001);
    const Krx3DPoint untouched(7, 7, 7);
    Krx3DPoint foot = untouched;
    HevKrRefPtr<HevKrTopBodyImpl> onlyEmpty =
        HevKrMakeRef<HevKrTopBodyImpl>(std::vector<HevKrRefPtr<HevKrTopWireImpl>>{empty});
    EXPECT_EQ(onlyEmpty->ClosestPoint(Krx3DPoint(0, 0, 0), &foot), -1.0);
    EXPECT_EQ(foot.DistanceTo(untouched), 0.0);
    HevKrRefPtr<HevKrTopBodyImpl> both =
        HevKrMakeRef<HevKrTopBodyImpl>(std::vector<HevKrRefPtr<HevKrTopWireImpl>>{empty, line});
    // The empty wire's answer of -1 is a sign and not a distance. If it were compared as a number
    // it would beat the 3 of the line, and the foot would be lost.
    EXPECT_NEAR(both->ClosestPoint(Krx3DPoint(0.5, 0, 0), &foot), 3.0, 1e-12);
    EXPECT_LT(foot.DistanceTo(Krx3DPoint(0.5, 0, 3)), 1e-12);
}

TEST(TopBodyImpl, ObjectListOperations) {
    GeometryRef<ON_Object> curve = TopImplTest::LineRef({0, 0, 0}, {1, 0, 0});
    HevKrRefPtr<HevKrTopBodyImpl> body = HevKrMakeRef<HevKrTopBodyImpl>();
    EXPECT_TRUE(body->SetONObject(curve));
    // Setting shares the object: the caller's reference stays valid and the body adds one of its
    // own.
    EXPECT_EQ(curve.UseCount(), 2);
    EXPECT_EQ(body->GetONObject().object, curve.object);
    // An empty reference is refused with false, but the body's old object is dropped all the same,
    // as the emptied body and the lower count show.
    EXPECT_FALSE(body->SetONObject(GeometryRef<ON_Object>()));
    EXPECT_TRUE(body->GetONObject().IsEmpty());
    EXPECT_EQ(curve.UseCount(), 1);

    GeometryRef<ON_Object> moved = curve;
    EXPECT_TRUE(body->TakeONObject(std::move(moved)));
    // Taking moves the reference, so the count rises only by the copy made beforehand and the
    // argument is left empty.
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(curve.UseCount(), 2);
    EXPECT_FALSE(body->TakeONObject(GeometryRef<ON_Object>()));
    EXPECT_EQ(curve.UseCount(), 1);

    GeometryRef<ON_Object> taken = curve;
    HevKrRefPtr<HevKrTopBodyImpl> over = HevKrMakeRef<HevKrTopBodyImpl>(std::move(taken));
    EXPECT_TRUE(taken.IsEmpty());
    EXPECT_EQ(over->GetONObjects().size(), 1u);
    // A single curve gives a wire of its own, whatever the number.
    HevKrRefPtr<HevKrTopWireImpl> wire;
    // The number is ignored for a body over one curve. A number outside the range of a body made
    // of wires gives none.
    over->GetWire(wire, 17);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->GetCurves().front().object, curve.object);
    EXPECT_EQ(wire->GetSenses(), std::vector<int>{1});

    // Same objects in the same order, whatever the holders.
    HevKrRefPtr<HevKrTopBodyImpl> sameObject = BodyOver(curve);
    // The two bodies have separate references to the same curve. The comparison goes by the
    // objects and not by what holds them.
    EXPECT_TRUE(over->HasSameObjects(sameObject.Get()));
    EXPECT_FALSE(over->HasSameObjects(body.Get()));
    GeometryRef<ON_Object> point = GeometryRef<ON_Object>(GeometryRef<ON_Point>::Owning(new ON_Point(1, 2, 3)));
    HevKrRefPtr<HevKrTopBodyImpl> pointBody = BodyOver(point);
    EXPECT_EQ(pointBody->GetDimensionKind(), 0);
    HevKrTopBodyImpl::CellList cells;
    pointBody->GetCells(0, cells);
    ASSERT_EQ(cells.size(), 1u);
    Krx3DPoint p;
    // The cast relies on the rule that a cell of dimension 0 is a vertex.
    static_cast<HevKrTopVertexImpl*>(cells[0].Get())->GetPoint(p);
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
}

TEST(TopBodyImpl, AppendGrowsReplacesOrAdds) {
    GeometryRef<ON_Brep> first = GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    GeometryRef<ON_Brep> second =
        GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles).brep.release());
    HevKrRefPtr<HevKrTopBodyImpl> a = BodyOver(GeometryRef<ON_Object>(first));
    HevKrRefPtr<HevKrTopBodyImpl> b = BodyOver(GeometryRef<ON_Object>(second));
    a->Append(b.Get());
    // Grown in place: every holder of the brep sees the new faces.
    EXPECT_EQ(a->GetBrep().object, first.object);
    // The box has 6 faces and the appended brep 1. The appended brep must keep its own face, so
    // the growth works on copies of its parts.
    EXPECT_EQ(first->FaceCount(), 7);
    EXPECT_EQ(second->FaceCount(), 1);

    // A brep the body does not own is copied before it grows.
    std::unique_ptr<ON_Brep> document = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep;
    // A reference that does not own its object never deletes it; the unique_ptr does. The body is
    // declared later, so it is destroyed before the document.
    HevKrRefPtr<HevKrTopBodyImpl> borrowed =
        BodyOver(GeometryRef<ON_Object>(GeometryRef<ON_Brep>::NotOwned(document.get())));
    borrowed->Append(b.Get());
    EXPECT_EQ(document->FaceCount(), 6);
    // Growing in place would change a brep that belongs to someone else, so the body moves to a
    // copy of its own with 6 + 1 = 7 faces.
    EXPECT_NE(borrowed->GetBrep().object, document.get());
    EXPECT_EQ(borrowed->GetNumberOfFaces(), 7);

    // A curve replaces the brep; into an empty body it is added.
    HevKrRefPtr<HevKrTopBodyImpl> line = BodyOver(TopImplTest::LineRef({0, 0, 0}, {1, 1, 1}));
    a->Append(line.Get());
    EXPECT_EQ(a->GetONObject().object, line->GetONObject().object);
    // Replacing the brep also releases it: the only reference left is the local one.
    EXPECT_EQ(first.UseCount(), 1);
    HevKrRefPtr<HevKrTopBodyImpl> empty = HevKrMakeRef<HevKrTopBodyImpl>();
    // Adding to an empty body shares the other body's brep and makes no copy. A later append to
    // either could therefore change the brep both refer to.
    empty->Append(b.Get());
    EXPECT_EQ(empty->GetBrep().object, second.object);
    empty->Append(nullptr);
    // Neither a null pointer nor an empty body may disturb what is held. The temporary body lives
    // until the end of this statement, so the raw pointer is valid during the call.
    empty->Append(HevKrMakeRef<HevKrTopBodyImpl>().Get());
    EXPECT_EQ(empty->GetBrep().object, second.object);
}

TEST(TopBodyImpl, DuplicateCopiesBrepsAndCurves) {
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    HevKrRefPtr<HevKrTopBodyImpl> body = BodyOver(GeometryRef<ON_Object>(brep));
    HevKrRefPtr<HevKrTopBodyImpl> copy;
    body->Duplicate(copy);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->GetBrep().object, brep.object);
    EXPECT_EQ(copy->GetNumberOfFaces(), 6);
    EXPECT_EQ(copy->GetBrep().UseCount(), 2);  // the copy's own holder and this reference
    // Still the local reference and the body: the duplicate does not hold on to the brep it was
    // copied from.
    EXPECT_EQ(brep.UseCount(), 2);

    HevKrRefPtr<HevKrTopBodyImpl> line = BodyOver(TopImplTest::LineRef({0, 0, 0}, {1, 1, 1}));
    // The output still holds the copy of the box, which has to be replaced by the copy of the
    // line.
    line->Duplicate(copy, false);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->GetONObject().object, line->GetONObject().object);
    Krx3DPoint start;
    Krx3DPoint end;
    copy->GetEndPoints(start, end);
    EXPECT_LT(end.DistanceTo(Krx3DPoint(1, 1, 1)), 1e-12);

    std::vector<GeometryRef<ON_Curve>> curves = {TopImplTest::LineCurveRef({0, 0, 0}, {1, 0, 0})};
    HevKrRefPtr<HevKrTopBodyImpl> wires = HevKrMakeRef<HevKrTopBodyImpl>(
        std::vector<HevKrRefPtr<HevKrTopWireImpl>>{HevKrMakeRef<HevKrTopWireImpl>(curves, std::vector<int>{1}, 0.001)});
    // A body made of wires is not duplicated. The output, filled by the call before, must come
    // back empty, so callers have to check it.
    wires->Duplicate(copy);
    EXPECT_FALSE(copy);
}

TEST(TopBodyImpl, OuterLoopAndHoleEdges) {
    GeometryRef<ON_Brep> brep =
        GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles).brep.release());
    HevKrRefPtr<HevKrTopBodyImpl> body = BodyOver(GeometryRef<ON_Object>(brep));
    // The brep has a single face, and its first loop is taken as the outer one. The edges of its
    // trims are the expected answer.
    const ON_BrepLoop* outer = brep->Loop(0);
    std::vector<const ON_Object*> outerEdges;
    for (int k = 0; k < outer->TrimCount(); ++k) {
        outerEdges.push_back(outer->Trim(k)->Edge());
    }
    HevKrTopBodyImpl::EdgeList edges;
    body->GetOuterLoopEdges(edges);
    EXPECT_EQ(edges.size(), outerEdges.size());
    for (const auto& edge : edges) {
        EXPECT_NE(std::find(outerEdges.begin(), outerEdges.end(), edge->GetONObject().object), outerEdges.end());
    }
    body->GetHoleEdges(edges);
    // Every edge that is not on the outer loop must be a hole edge, so the two lists together
    // cover the brep without overlap. The reused list must have been replaced.
    EXPECT_EQ(static_cast<int>(edges.size()), brep->EdgeCount() - static_cast<int>(outerEdges.size()));
    for (const auto& edge : edges) {
        EXPECT_EQ(std::find(outerEdges.begin(), outerEdges.end(), edge->GetONObject().object), outerEdges.end());
    }
}

// The vector at the foot on a box is the outward normal of a face through
// the foot whether the foot lies inside a face, on an edge or on a corner,
// and the inward one when every face is reversed. The box's faces, feet and
// normals are known in closed form: the foot of an outside point is the
// point clamped into the box, and the faces through it are those across the
// axes on which the point lies outside.
TEST(TopBodyImpl, ClosestPointVectorIsAFaceNormalAtFacesEdgesAndCorners) {
    const double X = 2.0, Y = 1.5, Z = 1.0;
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    // The second body needs a brep of its own, because flipping works in place and would otherwise
    // turn the faces of the first body too.
    GeometryRef<ON_Brep> flippedBrep = GeometryRef<ON_Brep>::Owning(new ON_Brep(*brep));
    flippedBrep->Flip();
    HevKrRefPtr<HevKrTopBodyImpl> body = BodyOver(GeometryRef<ON_Object>(brep));
    HevKrRefPtr<HevKrTopBodyImpl> flipped = BodyOver(GeometryRef<ON_Object>(flippedBrep));

    std::vector<ON_3dPoint> points = {
        {1.0, 0.75, 1.5},     // over the top face
        {2.5, 0.75, 1.4},     // by the edge x = X, z = Z
        {-0.3, -0.4, 0.5},    // by the edge x = 0, y = 0
        {2.3, 1.9, 1.2},      // by the corner (X, Y, Z)
        {-0.5, -0.5, -0.5},   // by the corner at the origin, on its diagonal
        {0.2, 0.75, 0.5},     // inside, nearest the face x = 0
    };
    std::mt19937 rng(2024);
    // The range goes beyond the box on either side of each axis, so the random points fall inside
    // it and next to faces, edges and corners.
    std::uniform_real_distribution<double> coordinate(-1.0, 3.0);
    for (int i = 0; i < 60; ++i) {
        points.emplace_back(coordinate(rng), coordinate(rng), coordinate(rng));
    }
    // Counted by the number of axes on which the point lies outside the box: 0 is inside, 1 over a
    // face, 2 by an edge and 3 by a corner.
    int byKind[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ON_3dPoint& p = points[i];
        SCOPED_TRACE(i);
        // The outward normals of the faces through the foot.
        std::vector<ON_3dVector> expected;
        // For the point (2.5, 0.75, 1.4) the clamped foot is (2, 0.75, 1). The point is too large
        // in x and in z, so the normals (1, 0, 0) and (0, 0, 1) are both acceptable.
        ON_3dPoint foot(std::clamp(p.x, 0.0, X), std::clamp(p.y, 0.0, Y), std::clamp(p.z, 0.0, Z));
        const double lo[3] = {0.0, 0.0, 0.0};
        const double hi[3] = {X, Y, Z};
        for (int axis = 0; axis < 3; ++axis) {
            ON_3dVector n(0, 0, 0);
            if (p[axis] < lo[axis]) {
                n[axis] = -1.0;
                expected.push_back(n);
            } else if (p[axis] > hi[axis]) {
                n[axis] = 1.0;
                expected.push_back(n);
            }
        }
        const bool inside = expected.empty();
        if (inside) {
            // The nearest face; the random points that tie are passed over.
            double gaps[6] = {p.x, X - p.x, p.y, Y - p.y, p.z, Z - p.z};
            // The gaps come in pairs per axis, low side first, so k / 2 is the axis and k % 2 the
            // side. For (0.2, 0.75, 0.5) the least gap is 0.2 at k = 0: the normal is (-1, 0, 0)
            // and the foot moves to x = 0.
            const int k = static_cast<int>(std::min_element(gaps, gaps + 6) - gaps);
            std::vector<double> sorted(gaps, gaps + 6);
            std::sort(sorted.begin(), sorted.end());
            if (sorted[1] - sorted[0] < 1e-6) {
                continue;
            }
            ON_3dVector n(0, 0, 0);
            n[k / 2] = k % 2 == 0 ? -1.0 : 1.0;
            expected.push_back(n);
            foot[k / 2] = k % 2 == 0 ? 0.0 : hi[k / 2];
        }
        // An inside point also has one expected normal, so the size alone could not tell it from a
        // point over a face.
        ++byKind[inside ? 0 : expected.size()];

        Krx3DPoint q;
        Krx3DVector vector(0, 0, 0);
        const double d = body->ClosestPoint(ToKrx(p), &q, &vector);
        EXPECT_NEAR(d, p.DistanceTo(foot), 1e-9);
        EXPECT_LT(TopBodyImplToON(q).DistanceTo(foot), 1e-7);
        const ON_3dVector n(vector.GetX(), vector.GetY(), vector.GetZ());
        double best = 1e300;
        for (const ON_3dVector& e : expected) {
            // On an edge or corner several faces share the foot and none is preferred, so the
            // vector need only match one of their normals.
            best = std::min(best, (n - e).Length());
        }
        EXPECT_LT(best, 1e-9) << n.x << " " << n.y << " " << n.z;
        // The side of the point: over the outward normal from outside, under
        // it from inside.
        const double side = (p - foot) * n;
        if (inside) {
            EXPECT_LT(side, 0.0);
        } else {
            EXPECT_GT(side, 0.0);
        }

        Krx3DPoint qf;
        Krx3DVector reversed(0, 0, 0);
        // Both bodies must choose the same face at an edge or a corner. The vectors could not be
        // exact opposites if the flip changed the choice.
        EXPECT_NEAR(flipped->ClosestPoint(ToKrx(p), &qf, &reversed), d, 1e-12);
        EXPECT_NEAR(reversed.GetX(), -vector.GetX(), 1e-12);
        EXPECT_NEAR(reversed.GetY(), -vector.GetY(), 1e-12);
        EXPECT_NEAR(reversed.GetZ(), -vector.GetZ(), 1e-12);
    }
    // Faces, edges and corners were all met.
    EXPECT_GT(byKind[0], 0);
    EXPECT_GT(byKind[1], 0);
    EXPECT_GT(byKind[2], 0);
    EXPECT_GT(byKind[3], 0);
}

// A point beyond a corner has its foot at the corner: the nearest face is
// one of the faces meeting there, and its parameters give the corner.
TEST(TopBodyImpl, ClosestFaceBeyondACornerIsAFaceAtTheCorner) {
    const double X = 2.0, Y = 1.5, Z = 1.0;
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    HevKrRefPtr<HevKrTopBodyImpl> body = BodyOver(GeometryRef<ON_Object>(brep));
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // The three bits of k choose the low or high side in x, y and z, which covers all eight
        // corners. For k = 5 the corner is (2, 0, 1) and the shift (0.3, -0.4, 0.5).
        const ON_3dPoint corner((k & 1) ? X : 0.0, (k & 2) ? Y : 0.0, (k & 4) ? Z : 0.0);
        const ON_3dVector out((k & 1) ? 0.3 : -0.3, (k & 2) ? 0.4 : -0.4, (k & 4) ? 0.5 : -0.5);
        const ON_3dPoint p = corner + out;
        HevKrRefPtr<HevKrTopFaceImpl> face;
        std::pair<double, double> uv;
        // The shift points outwards on all three axes, so the corner itself is the foot and the
        // distance is the shift's length, the square root of 0.5, about 0.707.
        EXPECT_NEAR(body->ClosestFace(ToKrx(p), face, &uv), out.Length(), 1e-9);
        ASSERT_TRUE(face);
        const ON_BrepFace* found = face->GetFace().object;
        ASSERT_NE(found, nullptr);
        EXPECT_LT(found->PointAt(uv.first, uv.second).DistanceTo(corner), 1e-6);
    }
}

// A foot on a vertex or an edge with no face has no normal to give: the
// distance and foot are answered, the vector is left as it was.
TEST(TopBodyImpl, ClosestPointWithoutAFaceLeavesTheVector) {
    GeometryRef<ON_Brep> lone = GeometryRef<ON_Brep>::Owning(new ON_Brep());
    lone->NewVertex(ON_3dPoint(1, 2, 3), 0.0);
    GeometryRef<ON_Brep> wire = GeometryRef<ON_Brep>::Owning(new ON_Brep());
    wire->NewVertex(ON_3dPoint(0, 0, 0), 0.0);
    wire->NewVertex(ON_3dPoint(4, 0, 0), 0.0);
    const int c3 = wire->AddEdgeCurve(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0)));
    wire->NewEdge(wire->m_V[0], wire->m_V[1], c3);
    // The distances that follow are 2 for the lone vertex, 1 for the point beside the edge and 5
    // for the one beyond its start, where the offset is (-3, 4, 0).
    const struct {
        GeometryRef<ON_Brep> brep;
        ON_3dPoint point, foot;
    } cases[] = {
        {lone, {1, 2, 5}, {1, 2, 3}},
        {wire, {2, 1, 0}, {2, 0, 0}},   // inside the edge
        {wire, {-3, 4, 0}, {0, 0, 0}},  // at its start vertex
    };
    for (const auto& c : cases) {
        HevKrRefPtr<HevKrTopBodyImpl> body = BodyOver(GeometryRef<ON_Object>(c.brep));
        Krx3DPoint q;
        // The preset vector is recognisable, so the exact comparisons below show that no made-up
        // normal was written.
        Krx3DVector vector(7, 8, 9);
        EXPECT_NEAR(body->ClosestPoint(ToKrx(c.point), &q, &vector), c.point.DistanceTo(c.foot), 1e-12);
        EXPECT_LT(TopBodyImplToON(q).DistanceTo(c.foot), 1e-12);
        EXPECT_EQ(vector.GetX(), 7.0);
        EXPECT_EQ(vector.GetY(), 8.0);
        EXPECT_EQ(vector.GetZ(), 9.0);
    }
}

TEST(TopBodyImpl, FacesAndEdgesAtABoxCorner) {
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    HevKrRefPtr<HevKrTopBodyImpl> body = BodyOver(GeometryRef<ON_Object>(brep));
    // Equally far (0.1) from the three faces through the corner at the origin.
    HevKrTopBodyImpl::FaceList faces;
    std::vector<double> distances;
    std::vector<std::pair<double, double>> parameters;
    body->GetFacesAtPoint(Krx3DPoint(0.1, 0.1, 0.1), faces, distances, &parameters, 0.01);
    // The opposite faces are 1.9, 1.4 and 0.9 away, far beyond the nearest distance of 0.1 plus
    // the tolerance of 0.01.
    ASSERT_EQ(faces.size(), 3u);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_NEAR(distances[i], 0.1, 1e-9);
        const ON_3dPoint foot = faces[i]->GetFace()->PointAt(parameters[i].first, parameters[i].second);
        // The parameters belong to the face with the same index, and the point they give must be
        // as far away as the reported distance.
        EXPECT_NEAR(foot.DistanceTo(ON_3dPoint(0.1, 0.1, 0.1)), 0.1, 1e-9);
    }
    HevKrRefPtr<HevKrTopVertexImpl> corner;
    // The offset is 0.1 on each axis, so the corner is the square root of 0.03 away, about 0.173.
    // That vertex then serves the query for its edges.
    EXPECT_NEAR(body->ClosestVertex(Krx3DPoint(0.1, 0.1, 0.1), corner), std::sqrt(0.03), 1e-12);
    HevKrTopBodyImpl::EdgeList edges;
    body->GetEdgesOfVertex(corner.Get(), edges);
    EXPECT_EQ(edges.size(), 3u);
    for (const auto& edge : edges) {
        Krx3DPoint s;
        Krx3DPoint e;
        edge->GetEndPoints(s, e);
        // An edge may start or end at the corner depending on its direction, so the nearer of its
        // two ends is tested.
        EXPECT_LT(std::min(s.DistanceTo(Krx3DPoint(0, 0, 0)), e.DistanceTo(Krx3DPoint(0, 0, 0))), 1e-9);
    }
    // Every box edge is a crease; none is folded.
    body->GetSharpEdges(edges, 0.001, 0.01);
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_EQ(body->CountFoldedEdges(), 0);
    body->DisplayTmp(-1, true);
}

}  // namespace
