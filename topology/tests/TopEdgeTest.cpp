// Edge handle: the kernel curve fitted once, curves on faces, tangents at
// vertices, polyline points, closest points, reference counts and the
// neutral answers.
#include "TopFaceTestSupport.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Distance from p to the polyline through the points.
double DistanceToPolyline(const ON_3dPoint& p, const std::vector<ON_3dPoint>& polyline) {
    // This start value is also the answer for fewer than two points, so a sampling that came back
    // empty fails the upper bounds of the tests instead of passing them.
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
        const ON_3dVector d = polyline[i + 1] - polyline[i];
        const double len2 = d.x * d.x + d.y * d.y + d.z * d.z;
        const ON_3dVector w = p - polyline[i];
        // s is the foot of p as a fraction of the segment, clamped below so that the foot stays
        // between the two ends. For the segment (0,0,0) to (4,0,0) and p = (6,3,0), s is 24 / 16 =
        // 1.5, becomes 1, and the distance is taken to (4,0,0), about 3.606. Two equal points
        // would divide by zero, so they count as a single point with s = 0.
        double s = len2 > 0.0 ? (w.x * d.x + w.y * d.y + w.z * d.z) / len2 : 0.0;
        s = std::min(1.0, std::max(0.0, s));
        best = std::min(best, p.DistanceTo(polyline[i] + s * d));
    }
    return best;
}

// Returns count + 1 points at even parameter steps, both ends included.
std::vector<ON_3dPoint> SampleKernelCurve(const KrxCurve& curve, int count) {
    std::vector<ON_3dPoint> points;
    const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
    // p[2] is read below whatever the dimension, so the buffer holds at least three values; a
    // curve of higher dimension gets the room it needs.
    std::vector<double> p(static_cast<std::size_t>(std::max(3, curve.GetDimension())), 0.0);
    for (int i = 0; i <= count; ++i) {
        curve.Evaluate(t0 + (t1 - t0) * i / count, p.data());
        points.emplace_back(p[0], p[1], p[2]);
    }
    return points;
}

// Even steps in the host parameter need not match even steps in the kernel parameter. Points with
// the same index therefore don't pair up, and the tests measure distances to a polyline instead.
std::vector<ON_3dPoint> SampleHostCurve(const ON_Curve& curve, int count) {
    std::vector<ON_3dPoint> points;
    const ON_Interval d = curve.Domain();
    for (int i = 0; i <= count; ++i) {
        points.push_back(curve.PointAt(d[0] + (d[1] - d[0]) * i / count));
    }
    return points;
}

}  // namespace

TEST(TopEdgeKernelCurve, FittedOnceAndWithinToleranceOfTheHostCurve) {
    for (auto kind : OrvaneTestBreps::AllKinds()) {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(kind);
        const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
        for (int e = 0; e < brep->EdgeCount(); ++e) {
            HevKrRefPtr<HevKrTopEdge> edge = topface_test::EdgeHandleOf(brep, e);
            EXPECT_EQ(1, edge->GetTag());
            HevKrRefPtr<KrxCurve> first;
            edge->GetKernelCurve(first, true);
            ASSERT_TRUE(first) << OrvaneTestBreps::KindName(kind) << " edge " << e;
            HevKrRefPtr<KrxCurve> second;
            // The further arguments are spelled out here, yet the very same object is expected:
            // once a curve is cached, a later call hands it out instead of fitting again.
            edge->GetKernelCurve(second, true, false, 0, 1e-6);
            EXPECT_EQ(first.Get(), second.Get()) << "the second call fitted again";

            // Both ways within 0.001: host samples against the kernel curve
            // and kernel samples against the host curve (dense polylines).
            const std::vector<ON_3dPoint> kernelLine = SampleKernelCurve(*first, 1000);
            // 1000 segments keep the polyline's own error far below the 0.001 being tested. On a
            // full circle of radius 1 a segment is about 0.0063 long and leaves the arc by about
            // 5e-6.
            const std::vector<ON_3dPoint> hostLine = SampleHostCurve(brep->m_E[e], 1000);
            double worst = 0.0;
            // Host samples alone would not notice a kernel curve that runs on past the edge's end,
            // and kernel samples alone would not notice one that stops short. The larger of the
            // two deviations is what counts.
            for (const ON_3dPoint& p : SampleHostCurve(brep->m_E[e], 200)) {
                worst = std::max(worst, DistanceToPolyline(p, kernelLine));
            }
            for (const ON_3dPoint& p : SampleKernelCurve(*first, 200)) {
                worst = std::max(worst, DistanceToPolyline(p, hostLine));
            }
            EXPECT_LT(worst, 0.001) << OrvaneTestBreps::KindName(kind) << " edge " << e;
        }
    }
}

TEST(TopEdgeKernelCurve, HandleMadeFromAnotherCellKeepsOnlyTheCurve) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopEdge> source = topface_test::EdgeHandleOf(brep, 0);
    HevKrRefPtr<KrxCurve> curve;
    source->GetKernelCurve(curve, true);  // the source implementation now caches a curve
    ASSERT_TRUE(curve);
    // The new handle gets no object, just the source handle to take its cache from. Adopt takes
    // over the reference that comes with new, so none is left over at the end.
    auto made = HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge(nullptr, source.Get(), true));
    EXPECT_EQ(-1, made->GetTag());
    ASSERT_NE(nullptr, made->GetEdgeImpl());
    EXPECT_NE(source->GetEdgeImpl(), made->GetEdgeImpl());
    EXPECT_EQ(-1.0, made->GetLength());  // the new implementation holds no object
    // Its cached framework curve stands on the source's curve.
    HevKrRefPtr<KrxCurve> fromCache;
    // With no object there is nothing to fit from, so a curve returned here can only come from
    // what was taken over from the source.
    made->GetKernelCurve(fromCache, true);
    ASSERT_TRUE(fromCache);
    Krx3DPoint a, b, c, d;
    source->GetEndPoints(a, b);
    fromCache->GetEndPointsAndTangents(c, d, nullptr, nullptr);
    // Start is compared with start and end with end, so a curve running the wrong way round fails
    // as well.
    EXPECT_LT((a - c).Length(), 1e-3);
    EXPECT_LT((b - d).Length(), 1e-3);
}

TEST(TopEdgeCurveOnFace, AnswersTrueWhenTheCurveWasMade) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    for (int e = 0; e < brep->EdgeCount(); ++e) {
        HevKrRefPtr<HevKrTopEdge> edge = topface_test::EdgeHandleOf(brep, e);
        for (int variant = 0; variant < 2; ++variant) {
            HevKrRefPtr<KrxCurve> curve;
            // Variant 0 names the face and variant 1 passes null; both must produce a curve of the
            // same kind.
            const bool answer = variant == 0 ? edge->GetPCurveOnFaceHandle(curve, face.Get())
                                             : edge->GetPCurveOnBody(curve, nullptr);
            ASSERT_TRUE(answer) << "edge " << e << " variant " << variant;
            ASSERT_TRUE(curve);
            EXPECT_TRUE(HevKrIsA<KrxNurbsPCurve>(curve.Get()));
            // The curve on the face runs along the edge.
            const std::vector<ON_3dPoint> hostLine = SampleHostCurve(brep->m_E[e], 2000);
            // Evaluating the curve on the face gives points in space, not in the face's parameter
            // plane, so they can be measured against the 3D edge directly.
            for (const ON_3dPoint& p : SampleKernelCurve(*curve, 50)) {
                EXPECT_LT(DistanceToPolyline(p, hostLine), 1e-3) << "edge " << e;
            }
        }
    }
    // The face's surface was cached for the curve on the face.
    HevKrRefPtr<KrxNurbsDiPar> cached;
    // No surface mode was set on this handle, so the surface can only have been cached by the
    // calls above.
    EXPECT_TRUE(face->GetCachedSurface(cached));
    // Without a face, or on a handle without implementation: false and null.
    HevKrRefPtr<KrxCurve> curve;
    EXPECT_FALSE(topface_test::EdgeHandleOf(brep, 0)->GetPCurveOnFaceHandle(curve, nullptr));
    auto empty = HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge());
    EXPECT_FALSE(empty->GetPCurveOnBody(curve, nullptr));
    EXPECT_FALSE(curve);
}

TEST(TopEdgeCurveOnFace, GetCurvesOnFacesReleasesOnlyWhatItAdded) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopFace> a = topface_test::FaceHandleOf(brep, 0);
    HevKrRefPtr<HevKrTopFace> b = topface_test::FaceHandleOf(brep, 1);
    HevKrRefPtr<HevKrTopEdge> edge = topface_test::EdgeHandleOf(brep, 0);
    // The counts are taken while the test holds its own references. a and b are passed without
    // being moved, so the same counts must be back after the call.
    const int countA = a->GetRefCount();
    const int countB = b->GetRefCount();
    // Both outputs start with unrelated edges; finding them null afterwards shows that the call
    // clears them rather than leaving them alone.
    HevKrRefPtr<HevKrTopEdge> outA = topface_test::EdgeHandleOf(brep, 1);
    HevKrRefPtr<HevKrTopEdge> outB = topface_test::EdgeHandleOf(brep, 2);
    edge->GetCurvesOnFaces(a, b, outA, outB);
    EXPECT_FALSE(outA);
    EXPECT_FALSE(outB);
    EXPECT_EQ(countA, a->GetRefCount());
    EXPECT_EQ(countB, b->GetRefCount());
    // Handles moved in are released with the call's arguments.
    HevKrRefPtr<HevKrTopFace> moved = topface_test::FaceHandleOf(brep, 2);
    HevKrTopFace* raw = moved.Get();
    // This extra reference keeps the face alive after moved has been given away, so that its count
    // can still be read. A count of 1 then means that just this reference is left.
    raw->AddRef();
    edge->GetCurvesOnFaces(std::move(moved), nullptr, outA, outB);
    EXPECT_EQ(1, raw->GetRefCount());
    // Pairs with the AddRef above and gives up the last reference, so raw must not be used after
    // this line.
    raw->Release();
}

TEST(TopEdgeGeometry, TangentAtVertexAndEndPointsOfStraightEdges) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    for (int e = 0; e < brep->EdgeCount(); ++e) {
        HevKrRefPtr<HevKrTopEdge> edge = topface_test::EdgeHandleOf(brep, e);
        HevKrRefPtr<HevKrTopVertex> start, end;
        edge->GetVertices(start, end);
        ASSERT_TRUE(start);
        ASSERT_TRUE(end);
        Krx3DPoint p0, p1;
        start->GetPoint(p0);
        end->GetPoint(p1);
        const Krx3DVector chord = p1 - p0;
        // The angle to a chord of no length would mean nothing, so a collapsed edge stops the test
        // here.
        ASSERT_GT(chord.Length(), 0.1);
        // The same chord, start to end, is expected at both vertices. At the end vertex the
        // tangent therefore points out of the edge along its direction; a tangent turned back into
        // the edge would be off by pi.
        for (const auto& vertex : {start, end}) {
            // The preset value makes an output that was never written stand out in the angle
            // check.
            Krx3DVector tangent(9, 9, 9);
            ASSERT_TRUE(edge->GetTangentAtVertex(vertex.Get(), tangent));
            // A straight edge: the tangent runs along the chord.
            EXPECT_LT(tangent.AngleTo(chord), 1e-9) << "edge " << e;
        }
        // A separately made handle over the same host vertex counts too.
        HevKrRefPtr<HevKrTopVertex> again = topface_test::VertexHandleOf(brep, brep->m_E[e].m_vi[1]);
        Krx3DVector tangent;
        EXPECT_TRUE(edge->GetTangentAtVertex(again.Get(), tangent));
        // A vertex that is not an end: false, output untouched.
        for (int v = 0; v < brep->VertexCount(); ++v) {
            // One vertex that is neither end is enough, so the loop stops after the first one it
            // finds.
            if (v == brep->m_E[e].m_vi[0] || v == brep->m_E[e].m_vi[1]) {
                continue;
            }
            Krx3DVector untouched(9, 9, 9);
            EXPECT_FALSE(edge->GetTangentAtVertex(topface_test::VertexHandleOf(brep, v).Get(), untouched));
            EXPECT_EQ(9.0, untouched[0]);
            break;
        }
        Krx3DVector none;
        EXPECT_FALSE(edge->GetTangentAtVertex(nullptr, none));
    }
}

TEST(TopEdgeGeometry, PolylinePointsOfALine) {
    const ON_3dPoint a(1, 2, 3), b(4, -2, 5);
    // The implementation holds a free line curve here, not an edge of a brep, so the polyline and
    // the length must work without one. The owning holder deletes the line.
    auto impl = HevKrRefPtr<HevKrTopEdgeImpl>::Adopt(
        new HevKrTopEdgeImpl(GeometryRef<ON_Object>::Owning(new ON_LineCurve(a, b))));
    auto edge = HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge(impl.Get()));
    // The leftover value tells replacing from appending: two points give 6 numbers, while
    // appending would give 7.
    std::vector<double> points{1.0};
    edge->GetPolylinePoints(points);
    ASSERT_EQ(6u, points.size());
    // Compared exactly: the end points must come through without any rounding.
    EXPECT_EQ(0.0, a.DistanceTo(ON_3dPoint(points[0], points[1], points[2])));
    EXPECT_EQ(0.0, b.DistanceTo(ON_3dPoint(points[3], points[4], points[5])));
    EXPECT_NEAR(a.DistanceTo(b), edge->GetLength(), 1e-12);
}

TEST(TopEdgeGeometry, ClosestPointsOfStraightEdges) {
    std::unique_ptr<ON_Brep> built = topface_test::LineTrimmedFace(topface_test::PlanarPatch({1, 2, 3}, {4, 0, 0}, {0, 3, 1}), {topface_test::UnitSquareTrims()});
    const GeometryRef<ON_Brep> brep = topface_test::Own(built);
    // The fixed seed makes a failure repeatable. The range is wider than the patch, so query
    // points can also lie past an edge's ends, where the closest point is an end point.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(-2.0, 6.0);
    for (int e = 0; e < brep->EdgeCount(); ++e) {
        HevKrRefPtr<HevKrTopEdge> edge = topface_test::EdgeHandleOf(brep, e);
        const ON_3dPoint a = brep->m_V[brep->m_E[e].m_vi[0]].Point();
        const ON_3dPoint b = brep->m_V[brep->m_E[e].m_vi[1]].Point();
        EXPECT_NEAR(a.DistanceTo(b), edge->GetLength(), 1e-9);
        // Against the segment's own distance.
        for (int k = 0; k < 10; ++k) {
            const ON_3dPoint q(coordinate(random), coordinate(random), coordinate(random));
            Krx3DPoint foot;
            const double d = edge->ClosestPoint(Krx3DPoint(q.x, q.y, q.z), &foot);
            // With two points the polyline is the edge itself, so this is the exact distance
            // worked out separately from the handle.
            EXPECT_NEAR(DistanceToPolyline(q, {a, b}), d, 1e-9);
            // Ties the returned foot to the returned distance; a foot elsewhere on the edge would
            // lie farther away than d.
            EXPECT_NEAR(d, (foot - Krx3DPoint(q.x, q.y, q.z)).Length(), 1e-9);
        }
    }
}

TEST(TopEdgeNeutral, HandleWithoutImplementationAnswersNeutralValues) {
    auto edge = HevKrRefPtr<HevKrTopEdge>::Adopt(new HevKrTopEdge());
    EXPECT_EQ(-1, edge->GetTag());
    // Length and distance answer -1 because 0 would be a possible real result.
    EXPECT_EQ(-1.0, edge->GetLength());
    EXPECT_EQ(-1.0, edge->ClosestPoint(Krx3DPoint(1, 2, 3)));
    EXPECT_FALSE(edge->IsPeriodic());
    EXPECT_FALSE(edge->GetMarker());
    // The kernel curve output is left as it was.
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<KrxCurve> curve;
    // The output is filled from a real edge first; with a null pointer, leaving it alone and
    // clearing it would look the same.
    topface_test::EdgeHandleOf(brep, 0)->GetKernelCurve(curve, true);
    ASSERT_TRUE(curve);
    KrxCurve* before = curve.Get();
    edge->GetKernelCurve(curve, true);
    EXPECT_EQ(before, curve.Get());
    double s = 5.0, e = 6.0;
    // The domain outputs follow the same rule as the curve: without an implementation they keep
    // the caller's values.
    edge->GetDomain(s, e);
    EXPECT_EQ(5.0, s);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    edge->GetFaces(nullptr, faces);
    EXPECT_TRUE(faces.empty());
}
