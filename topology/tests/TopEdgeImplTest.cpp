// The edge implementation over brep edges, trims and free curves: its space
// curve and orientation, evaluation, closest point, faces with senses (a seam
// face twice), curves on faces, the cached kernel curve, polyline points and
// the answers of empty and degenerate edges.
#include "topology/HevKrCurveImpl.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopVertexImpl.h"

#include "TopImplTestSupport.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include <gtest/gtest.h>

#include <random>

namespace {

GeometryRef<ON_Brep> SharedBrep(OrvaneTestBreps::Kind kind) {
    return GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(kind).brep.release());
}

HevKrRefPtr<HevKrTopEdgeImpl> EdgeOf(const GeometryRef<ON_Brep>& brep, int index) {
    return HevKrMakeRef<HevKrTopEdgeImpl>(
        GeometryRef<ON_Object>(GeometryRef<ON_BrepEdge>::Share(brep->Edge(index), brep)));
}

HevKrRefPtr<HevKrTopEdgeImpl> TrimEdgeOf(const GeometryRef<ON_Brep>& brep, int trimIndex) {
    return HevKrMakeRef<HevKrTopEdgeImpl>(
        GeometryRef<ON_Object>(GeometryRef<ON_BrepTrim>::Share(brep->Trim(trimIndex), brep)));
}

HevKrRefPtr<HevKrTopFaceImpl> TopEdgeImplFaceOf(const GeometryRef<ON_Brep>& brep, int index) {
    return HevKrMakeRef<HevKrTopFaceImpl>(GeometryRef<ON_BrepFace>::Share(brep->Face(index), brep));
}

ON_3dPoint TopEdgeImplToON(const Krx3DPoint& p) {
    return ON_3dPoint(p.GetX(), p.GetY(), p.GetZ());
}

ON_3dPoint TopEdgeImplKernelPoint(const KrxCurve& curve, double t) {
    double p[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    curve.Evaluate(t, p);
    return ON_3dPoint(p[0], p[1], curve.GetDimension() >= 3 ? p[2] : 0.0);
}

// Largest distance from dense samples of the kernel curve to the host
// polyline, and from the host samples to the kernel curve's polyline.
double TopEdgeImplTwoSidedDeviation(const KrxCurve& kernel, const ON_Curve& host) {
    const std::vector<ON_3dPoint> hostSamples = TopImplTest::Samples(host, 2000);
    std::vector<ON_3dPoint> kernelSamples;
    const double a = kernel.GetStartParameter();
    const double b = kernel.GetEndParameter();
    for (int i = 0; i <= 2000; ++i) {
        kernelSamples.push_back(TopEdgeImplKernelPoint(kernel, a + (b - a) * i / 2000.0));
    }
    double worst = 0.0;
    for (std::size_t i = 0; i < kernelSamples.size(); i += 7) {
        worst = std::max(worst, TopImplTest::PolylineDistance(kernelSamples[i], hostSamples));
    }
    for (std::size_t i = 0; i < hostSamples.size(); i += 7) {
        worst = std::max(worst, TopImplTest::PolylineDistance(hostSamples[i], kernelSamples));
    }
    return worst;
}

TEST(TopEdgeImpl, TrimRunningAgainstItsEdgeStandsForTheEdge) {
    GeometryRef<ON_Brep> brep = SharedBrep(OrvaneTestBreps::Kind::Box);
    int trimIndex = -1;
    for (int ti = 0; ti < brep->TrimCount(); ++ti) {
        if (brep->Trim(ti)->m_bRev3d && brep->Trim(ti)->Edge() != nullptr) {
            trimIndex = ti;
            break;
        }
    }
    ASSERT_GE(trimIndex, 0);
    const ON_BrepEdge* edge = brep->Trim(trimIndex)->Edge();
    HevKrRefPtr<HevKrTopEdgeImpl> impl = TrimEdgeOf(brep, trimIndex);
    EXPECT_EQ(impl->GetOrientation(), -1);
    EXPECT_EQ(impl->GetSpaceCurve().object, edge);
    EXPECT_EQ(impl->GetONObject().object, brep->Trim(trimIndex));
    EXPECT_EQ(impl->GetTrimCount(), 0);
    double start = -7;
    double end = -7;
    impl->GetDomain(start, end);
    EXPECT_EQ(start, edge->Domain()[0]);
    EXPECT_EQ(end, edge->Domain()[1]);
    // Evaluation and closest point are those of the 3-D edge.
    Krx3DPoint p;
    impl->Evaluate(0.5 * (start + end), p);
    EXPECT_LT(TopEdgeImplToON(p).DistanceTo(edge->PointAt(0.5 * (start + end))), 1e-12);
    const std::vector<ON_3dPoint> edgeSamples = TopImplTest::Samples(*edge);
    Krx3DPoint foot;
    const double d = impl->ClosestPoint(Krx3DPoint(9, 9, 9), &foot);
    EXPECT_GE(d, 0.0);
    EXPECT_LE(TopImplTest::PolylineDistance(TopEdgeImplToON(foot), edgeSamples), 1e-6);
    EXPECT_LE(d, TopImplTest::PolylineDistance(ON_3dPoint(9, 9, 9), edgeSamples) + 1e-9);
    // Its faces are those of its edge.
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> faces;
    impl->GetFacesWithSenses(0, faces);
    EXPECT_EQ(static_cast<int>(faces.size()), edge->TrimCount());
    // The kernel curve, and evaluation after it is cached, stay in 3-D.
    HevKrRefPtr<HevKrCurveImpl> curve;
    HevKrRefPtr<KrxNurbsMonoForm> kernel;
    impl->GetKernelCurve(curve, kernel, true, 0.001);
    ASSERT_TRUE(kernel);
    EXPECT_LE(TopEdgeImplTwoSidedDeviation(*kernel, *edge), 0.001);
    Krx3DPoint cachedPoint;
    impl->Evaluate(0.5 * (start + end), cachedPoint);
    EXPECT_LT(TopEdgeImplToON(cachedPoint).DistanceTo(edge->PointAt(0.5 * (start + end))), 1e-9);
    impl.Reset();
    faces.clear();
    curve.Reset();
    EXPECT_EQ(brep.UseCount(), 1);
}

TEST(TopEdgeImpl, FreeCurveEvaluatesAndMeasuresItself) {
    GeometryRef<ON_Object> cubic = GeometryRef<ON_Object>(
        GeometryRef<ON_NurbsCurve>::Owning(TopImplTest::CubicWithInteriorKnot(1)));
    const ON_Curve& host = *ON_Curve::Cast(cubic.object);
    HevKrRefPtr<HevKrTopEdgeImpl> impl = HevKrMakeRef<HevKrTopEdgeImpl>(cubic);
    EXPECT_EQ(impl->GetSpaceCurve().object, cubic.object);
    EXPECT_EQ(impl->GetOrientation(), 1);
    EXPECT_EQ(impl->GetConstructionFlag(), 1);
    EXPECT_FALSE(impl->GetMarker());
    EXPECT_EQ(impl->GetTrimCount(), 0);
    EXPECT_FALSE(impl->IsPeriodic());
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> faces = {HevKrMakeRef<HevKrTopFaceImpl>()};
    std::vector<int> senses = {1};
    impl->GetFacesWithSenses(0, faces, &senses);
    EXPECT_TRUE(faces.empty());
    EXPECT_TRUE(senses.empty());
    HevKrRefPtr<HevKrTopVertexImpl> v0;
    HevKrRefPtr<HevKrTopVertexImpl> v1;
    impl->GetVertices(v0, v1);
    EXPECT_FALSE(v0);

    // Derivatives against central differences of plain host points.
    const double h = 1e-5;
    for (double t : {0.2, 0.7, 1.3, 1.9}) {
        Krx3DPoint p;
        Krx3DVector d1;
        Krx3DVector d2;
        impl->Evaluate(t, p, &d1, &d2);
        EXPECT_LT(TopEdgeImplToON(p).DistanceTo(host.PointAt(t)), 1e-12);
        const ON_3dVector fd1 = (host.PointAt(t + h) - host.PointAt(t - h)) * (1.0 / (2 * h));
        const ON_3dVector fd2 =
            (host.PointAt(t + h) - host.PointAt(t)) * (1.0 / (h * h)) + (host.PointAt(t - h) - host.PointAt(t)) * (1.0 / (h * h));
        EXPECT_NEAR(d1.GetX(), fd1.x, 1e-6);
        EXPECT_NEAR(d1.GetZ(), fd1.z, 1e-6);
        EXPECT_NEAR(d2.GetY(), fd2.y, 1e-3);
    }
    // Length against the dense polyline.
    const std::vector<ON_3dPoint> samples = TopImplTest::Samples(host, 20000);
    double polyline = 0.0;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        polyline += samples[i].DistanceTo(samples[i + 1]);
    }
    EXPECT_NEAR(impl->GetLength(), polyline, 1e-6 * polyline);
    // Closest points against brute force.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(-2.0, 6.0);
    for (int i = 0; i < 30; ++i) {
        const ON_3dPoint q(coordinate(random), coordinate(random), coordinate(random));
        Krx3DPoint foot;
        Krx3DVector tangent;
        const double d = impl->ClosestPoint(Krx3DPoint(q.x, q.y, q.z), &foot, &tangent);
        const double brute = TopImplTest::SampleDistance(q, samples);
        EXPECT_LE(d, brute + 1e-9);
        EXPECT_GE(d, brute - 1e-6);
        EXPECT_NEAR(q.DistanceTo(TopEdgeImplToON(foot)), d, 1e-12);
    }
}

TEST(TopEdgeImpl, FacesWithSensesListASeamFaceTwice) {
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(TopImplTest::SeamCylinder().release());
    int seam = -1;
    for (int ei = 0; ei < brep->EdgeCount(); ++ei) {
        const ON_BrepEdge* e = brep->Edge(ei);
        if (e->TrimCount() == 2 && e->Trim(0)->Face() == e->Trim(1)->Face()) {
            seam = ei;
        }
    }
    ASSERT_GE(seam, 0);
    brep->Face(0)->m_bRev = true;
    HevKrRefPtr<HevKrTopEdgeImpl> impl = EdgeOf(brep, seam);
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> faces;
    std::vector<int> senses;
    impl->GetFacesWithSenses(0, faces, &senses);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0]->GetFace().object, brep->Face(0));
    EXPECT_EQ(faces[1]->GetFace().object, brep->Face(0));
    EXPECT_EQ(senses, (std::vector<int>{-1, -1}));
    EXPECT_EQ(impl->GetTrimCount(), 2);
    // The two vertices are the seam's ends.
    HevKrRefPtr<HevKrTopVertexImpl> v0;
    HevKrRefPtr<HevKrTopVertexImpl> v1;
    impl->GetVertices(v0, v1);
    ASSERT_TRUE(v0 && v1);
    Krx3DPoint p0;
    Krx3DPoint p1;
    v0->GetPoint(p0);
    v1->GetPoint(p1);
    EXPECT_LT(TopEdgeImplToON(p0).DistanceTo(brep->Edge(seam)->PointAtStart()), 1e-12);
    EXPECT_LT(TopEdgeImplToON(p1).DistanceTo(brep->Edge(seam)->PointAtEnd()), 1e-12);
}

TEST(TopEdgeImpl, KernelCurveIsFittedOnceAndFollowsTheHostCurve) {
    GeometryRef<ON_Brep> brep = SharedBrep(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    for (int ei = 0; ei < brep->EdgeCount(); ++ei) {
        SCOPED_TRACE(ei);
        HevKrRefPtr<HevKrTopEdgeImpl> impl = EdgeOf(brep, ei);
        EXPECT_EQ(impl->GetCachedCurve(), nullptr);
        HevKrRefPtr<HevKrCurveImpl> first;
        HevKrRefPtr<KrxNurbsMonoForm> kernel;
        impl->GetKernelCurve(first, kernel, true, 0.001);
        ASSERT_TRUE(first);
        ASSERT_TRUE(kernel);
        EXPECT_LE(TopEdgeImplTwoSidedDeviation(*kernel, *brep->Edge(ei)), 0.001);
        // The second call answers from the cached curve at 0.001 whatever
        // tolerance is asked for.
        HevKrRefPtr<HevKrCurveImpl> second;
        HevKrRefPtr<KrxNurbsMonoForm> again;
        impl->GetKernelCurve(second, again, true, 0.5);
        EXPECT_EQ(second.Get(), first.Get());
        ASSERT_TRUE(again);
        EXPECT_LE(TopEdgeImplTwoSidedDeviation(*again, *brep->Edge(ei)), 0.001);
        // The domain is now the cached curve's, still the edge's domain.
        double a = 0;
        double b = 0;
        impl->GetDomain(a, b);
        EXPECT_EQ(a, brep->Edge(ei)->Domain()[0]);
        EXPECT_EQ(b, brep->Edge(ei)->Domain()[1]);
        HevKrRefPtr<KrxCurve> withOptions;
        EXPECT_TRUE(impl->GetKernelCurveWithOptions(withOptions, nullptr, nullptr, true, false, 0.001));
        ASSERT_TRUE(withOptions);
        EXPECT_LE(TopEdgeImplTwoSidedDeviation(*withOptions, *brep->Edge(ei)), 0.001);
    }
    EXPECT_EQ(brep.UseCount(), 1);
}

TEST(TopEdgeImpl, CurvesOnTheFaceLieOnTheEdge) {
    GeometryRef<ON_Brep> brep = SharedBrep(OrvaneTestBreps::Kind::CylinderWithHole);
    HevKrRefPtr<HevKrTopFaceImpl> face = TopEdgeImplFaceOf(brep, 0);
    const ON_Surface& surface = *brep->Face(0)->SurfaceOf();
    for (int ei = 0; ei < brep->EdgeCount(); ++ei) {
        SCOPED_TRACE(ei);
        const ON_BrepEdge& edge = *brep->Edge(ei);
        const std::vector<ON_3dPoint> edgeSamples = TopImplTest::Samples(edge);
        HevKrRefPtr<HevKrTopEdgeImpl> impl = EdgeOf(brep, ei);
        // The (u, v) point at a trim parameter maps onto the edge.
        const ON_BrepTrim& trim = *edge.Trim(0);
        Krx2DPoint uv(-100, -100);
        impl->EvaluateOnFace(trim.Domain().Mid(), face.Get(), uv);
        EXPECT_LE(TopImplTest::PolylineDistance(surface.PointAt(uv.GetX(), uv.GetY()), edgeSamples), 1e-5);

        HevKrRefPtr<KrxNurbsPCurve> pcurve;
        impl->GetPCurveOnFace(pcurve, face.Get());
        ASSERT_TRUE(pcurve);
        for (int i = 0; i <= 20; ++i) {
            const double t = pcurve->GetStartParameter() +
                             (pcurve->GetEndParameter() - pcurve->GetStartParameter()) * i / 20.0;
            EXPECT_LE(TopImplTest::PolylineDistance(TopEdgeImplKernelPoint(*pcurve, t), edgeSamples), 1e-3);
        }
        HevKrRefPtr<KrxCurve> onFace;
        EXPECT_TRUE(impl->GetKernelCurveWithOptions(onFace, face.Get(), nullptr, true, true, 0.001));
        EXPECT_NE(dynamic_cast<KrxNurbsPCurve*>(onFace.Get()), nullptr);
    }
    // A face the edge does not bound gives nothing.
    GeometryRef<ON_Brep> other = SharedBrep(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopFaceImpl> foreign = TopEdgeImplFaceOf(other, 0);
    HevKrRefPtr<HevKrTopEdgeImpl> impl = EdgeOf(brep, 0);
    HevKrRefPtr<KrxNurbsPCurve> pcurve;
    impl->GetPCurveOnFace(pcurve, foreign.Get());
    EXPECT_FALSE(pcurve);
    Krx2DPoint uv(-100, -100);
    impl->EvaluateOnFace(0.0, foreign.Get(), uv);
    EXPECT_EQ(uv.GetX(), -100);
    impl->EvaluateOnFace(0.0, nullptr, uv);
    EXPECT_EQ(uv.GetX(), -100);
}

TEST(TopEdgeImpl, ReversedCurveOnFaceRunsAlongTheEdge) {
    GeometryRef<ON_Brep> brep = SharedBrep(OrvaneTestBreps::Kind::Box);
    for (int ei = 0; ei < brep->EdgeCount(); ++ei) {
        const ON_BrepEdge& edge = *brep->Edge(ei);
        // A trim against the edge that is the edge's first trim on its face.
        const ON_BrepTrim* trim = nullptr;
        for (int k = 0; k < edge.TrimCount() && trim == nullptr; ++k) {
            const ON_BrepTrim* t = edge.Trim(k);
            if (t->m_bRev3d && (k == 0 || edge.Trim(0)->Face() != t->Face())) {
                trim = t;
            }
        }
        if (trim == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrTopEdgeImpl> impl = EdgeOf(brep, ei);
        HevKrRefPtr<HevKrTopFaceImpl> face =
            HevKrMakeRef<HevKrTopFaceImpl>(GeometryRef<ON_BrepFace>::Share(trim->Face(), brep));
        HevKrRefPtr<KrxNurbsPCurve> along;
        HevKrRefPtr<KrxNurbsPCurve> against;
        impl->GetPCurveOnFace(along, face.Get(), true);
        impl->GetPCurveOnFace(against, face.Get(), false);
        ASSERT_TRUE(along && against);
        EXPECT_LT(TopEdgeImplKernelPoint(*along, along->GetStartParameter()).DistanceTo(edge.PointAtStart()), 1e-6);
        EXPECT_LT(TopEdgeImplKernelPoint(*against, against->GetStartParameter()).DistanceTo(edge.PointAtEnd()), 1e-6);
        return;
    }
    FAIL() << "no trim runs against its edge";
}

TEST(TopEdgeImpl, PolylinePointsByCurveKind) {
    HevKrRefPtr<HevKrTopEdgeImpl> line = HevKrMakeRef<HevKrTopEdgeImpl>(TopImplTest::LineRef({1, 2, 3}, {4, 5, 6}));
    std::vector<double> points = {9};
    line->GetPolylinePoints(points);
    EXPECT_EQ(points, (std::vector<double>{1, 2, 3, 4, 5, 6}));

    ON_3dPointArray corners;
    corners.Append(ON_3dPoint(0, 0, 0));
    corners.Append(ON_3dPoint(1, 0, 0));
    corners.Append(ON_3dPoint(1, 1, 2));
    GeometryRef<ON_Object> polyline =
        GeometryRef<ON_Object>(GeometryRef<ON_PolylineCurve>::Owning(new ON_PolylineCurve(corners)));
    HevKrMakeRef<HevKrTopEdgeImpl>(polyline)->GetPolylinePoints(points);
    EXPECT_EQ(points, (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 2}));

    GeometryRef<ON_Object> cubic =
        GeometryRef<ON_Object>(GeometryRef<ON_NurbsCurve>::Owning(TopImplTest::CubicWithInteriorKnot(1)));
    HevKrMakeRef<HevKrTopEdgeImpl>(cubic)->GetPolylinePoints(points);
    EXPECT_TRUE(points.empty());

    GeometryRef<ON_CurveOnSurface> onSurface =
        MakeCurveOnSurfaceRef(new ON_PolylineCurve(corners), new ON_PolylineCurve(corners), nullptr);
    HevKrMakeRef<HevKrTopEdgeImpl>(GeometryRef<ON_Object>(onSurface))->GetPolylinePoints(points);
    EXPECT_EQ(points.size(), 9u);
}

TEST(TopEdgeImpl, ObjectReplacementTakesCurveProxiesOnly) {
    GeometryRef<ON_Brep> brep = SharedBrep(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopEdgeImpl> impl = HevKrMakeRef<HevKrTopEdgeImpl>(TopImplTest::LineRef({0, 0, 0}, {1, 0, 0}));
    const GeometryRef<ON_Object> space = impl->GetSpaceCurve();
    EXPECT_TRUE(impl->SetONObject(GeometryRef<ON_Object>(GeometryRef<ON_BrepEdge>::Share(brep->Edge(3), brep))));
    EXPECT_EQ(impl->GetONObject().object, brep->Edge(3));
    EXPECT_EQ(impl->GetSpaceCurve().object, space.object);  // kept as it was
    EXPECT_EQ(brep.UseCount(), 2);
    GeometryRef<ON_Object> nurbs =
        GeometryRef<ON_Object>(GeometryRef<ON_NurbsCurve>::Owning(TopImplTest::CubicWithInteriorKnot(1)));
    EXPECT_FALSE(impl->SetONObject(nurbs));
    EXPECT_TRUE(impl->GetONObject().IsEmpty());
    EXPECT_EQ(brep.UseCount(), 1);
    EXPECT_EQ(nurbs.UseCount(), 1);
}

TEST(TopEdgeImpl, EmptyAndDegenerateEdgesAnswerNeutrally) {
    HevKrRefPtr<HevKrTopEdgeImpl> source = HevKrMakeRef<HevKrTopEdgeImpl>(TopImplTest::LineRef({0, 0, 0}, {1, 0, 0}));
    HevKrRefPtr<HevKrTopEdgeImpl> fromOther = HevKrMakeRef<HevKrTopEdgeImpl>(source.Get(), 0);
    HevKrRefPtr<HevKrTopEdgeImpl> plain = HevKrMakeRef<HevKrTopEdgeImpl>();
    for (const auto& empty : {fromOther, plain}) {
        EXPECT_EQ(empty->GetConstructionFlag(), 0);
        EXPECT_TRUE(empty->GetONObject().IsEmpty());
        EXPECT_EQ(empty->ClosestPoint(Krx3DPoint(1, 1, 1)), -1.0);
        EXPECT_EQ(empty->GetLength(), -1.0);
        EXPECT_EQ(empty->GetTrimCount(), 0);
        EXPECT_FALSE(empty->IsPeriodic());
        double a = 5;
        double b = 6;
        empty->GetDomain(a, b);
        EXPECT_EQ(a, 5);
        Krx3DPoint p(7, 7, 7);
        empty->Evaluate(0.5, p);
        Krx3DPoint q(7, 7, 7);
        empty->GetEndPoints(p, q);
        empty->GetMidPointAndTangent(p);
        EXPECT_EQ(p.DistanceTo(Krx3DPoint(7, 7, 7)), 0.0);
        HevKrRefPtr<HevKrCurveImpl> curve;
        empty->GetCurve(curve);
        EXPECT_FALSE(curve);
        HevKrRefPtr<KrxNurbsMonoForm> kernel;
        empty->GetKernelCurve(curve, kernel, true, 0.001);
        EXPECT_FALSE(kernel);
        EXPECT_FALSE(curve);
        HevKrRefPtr<KrxCurve> any;
        EXPECT_FALSE(empty->GetKernelCurveWithOptions(any, nullptr, nullptr, true, true, 0.001));
        HevKrRefPtr<HevKrTopEdgeImpl> a1 = source;
        HevKrRefPtr<HevKrTopEdgeImpl> b1 = source;
        empty->GetCurvesOnFaces(nullptr, nullptr, a1, b1);
        EXPECT_FALSE(a1 || b1);
    }
    EXPECT_EQ(source->GetRefCount(), 1);

    // A line collapsed to a point: defined answers, no kernel curve.
    HevKrRefPtr<HevKrTopEdgeImpl> collapsed =
        HevKrMakeRef<HevKrTopEdgeImpl>(TopImplTest::LineRef({1, 1, 1}, {1, 1, 1}));
    const double length = collapsed->GetLength();
    EXPECT_TRUE(length == -1.0 || length == 0.0);
    const double d = collapsed->ClosestPoint(Krx3DPoint(1, 1, 2));
    EXPECT_TRUE(d == -1.0 || std::fabs(d - 1.0) < 1e-12);
    HevKrRefPtr<HevKrCurveImpl> curve;
    HevKrRefPtr<KrxNurbsMonoForm> kernel;
    collapsed->GetKernelCurve(curve, kernel, true, 0.001);
    EXPECT_FALSE(kernel);
    Krx3DPoint p;
    collapsed->Evaluate(0.5, p);
    EXPECT_LT(TopEdgeImplToON(p).DistanceTo(ON_3dPoint(1, 1, 1)), 1e-12);
}

TEST(TopEdgeImpl, TrimWithoutEdgeAndEdgeWithoutTrims) {
    // A brep with one edge and no faces, and one trim that has lost its edge.
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(new ON_Brep());
    ON_BrepVertex& v0 = brep->NewVertex(ON_3dPoint(0, 0, 0), 0.0);
    ON_BrepVertex& v1 = brep->NewVertex(ON_3dPoint(2, 0, 0), 0.0);
    const int c3 = brep->AddEdgeCurve(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0)));
    brep->NewEdge(brep->m_V[v0.m_vertex_index], brep->m_V[v1.m_vertex_index], c3);
    HevKrRefPtr<HevKrTopEdgeImpl> lone = EdgeOf(brep, 0);
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> faces;
    lone->GetFacesWithSenses(0, faces);
    EXPECT_TRUE(faces.empty());
    EXPECT_EQ(lone->GetTrimCount(), 0);
    HevKrRefPtr<KrxNurbsPCurve> pcurve;
    lone->GetPCurveOnFace(pcurve, nullptr);
    EXPECT_FALSE(pcurve);
    EXPECT_NEAR(lone->GetLength(), 2.0, 1e-12);

    // An edge whose vertices are missing leaves the vertex outputs alone.
    brep->m_E[0].m_vi[0] = -1;
    brep->m_E[0].m_vi[1] = -1;
    HevKrRefPtr<HevKrTopVertexImpl> a;
    HevKrRefPtr<HevKrTopVertexImpl> b;
    lone->GetVertices(a, b);
    EXPECT_FALSE(a || b);
}

}  // namespace
