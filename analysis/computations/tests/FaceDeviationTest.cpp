// Face and edge deviation: the largest distance over a sample grid against a
// brute force over the same parameters, and OpenCASCADE's shape distance at
// the reported points.
#include <gtest/gtest.h>

#include "operators/base/tests/DeviationTestSupport.h"
#include "analysis/computations/HevKrTopFaceDeviation.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrTopBodyImpl.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>
#include <vector>

namespace {

// The expected value is a largest of smallest distances: for each of the n x n parameter points
// the nearest distance to the reference is taken, and the largest of these is kept. The operator
// has to reach that value with the margin flag off and on.
TEST(HevKrTopFaceDeviation, LargestDistanceAgainstBruteForceAndPeer) {
    // The reference reaches beyond the measured face on every side, so that
    // every sample has a perpendicular foot inside it.
    const DeviationTest::Spec refSpec = DeviationTest::Bicubic(-4.0, 1.5, 0.5, 18.0, -4.0);
    auto measuredSurface = DeviationTest::Kernel(DeviationTest::Bicubic(0.0, 0.0, 1.0));
    auto refSurface = DeviationTest::Kernel(refSpec);
    const TraceTestSurfaces::FaceBody measured = TraceTestSurfaces::MakeFace(measuredSurface);
    const TraceTestSurfaces::FaceBody reference = TraceTestSurfaces::MakeFace(refSurface);
    const int n = 100;
    double brute = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // j drives the first parameter and i the second, in steps of 1 / 99 from 0 to 1, so
            // the borders of the measured face are sampled too.
            const double uv[2] = {j == n - 1 ? 1.0 : static_cast<double>(j) / (n - 1),
                                  i == n - 1 ? 1.0 : static_cast<double>(i) / (n - 1)};
            Krx3DPoint p;
            measuredSurface->EvaluatePointTo(uv, p);
            const double P[3] = {p[0], p[1], p[2]};
            const double rect[4] = {0, 1, 0, 1};
            double foot[2];
            double d = KrxSurfaceBruteForce::NearestDistance(*refSurface, P, rect, foot, 16);
            // A foot on the border would be merely the nearest border point, not a perpendicular
            // foot. These four checks hold the fixture to the condition stated at the top of the
            // test.
            ASSERT_GT(foot[0], 0.0);
            ASSERT_LT(foot[0], 1.0);
            ASSERT_GT(foot[1], 0.0);
            ASSERT_LT(foot[1], 1.0);
            // The projection starts from the foot of the grid search. Only the smaller of the two
            // distances is kept, so a projection that fails or ends farther away cannot spoil the
            // brute-force value.
            KrxNormalProjOnSurf projection(refSurface.Get());
            if (projection.ProjectPointFrom(p, foot)) {
                d = std::min(d, KrxSurfaceBruteForce::PointDistance(*refSurface, P, foot));
            }
            brute = std::max(brute, d);
        }
    }
    for (bool margin : {false, true}) {
        HevKrTopFaceDeviation op(n, reference.face, measured.face, margin);
        ASSERT_TRUE(op.Execute());
        EXPECT_NEAR(op.GetLargestDistance(), brute, 1e-9);
        Krx3DPoint foot, point;
        op.GetPoints(foot, point);
        // Ties the reported pair to the reported value: both must come from the same sample.
        EXPECT_NEAR((point - foot).Length(), op.GetLargestDistance(), 1e-12);
        // The looser 1e-6 leaves room for the independent extrema solver, which searches the whole
        // reference surface from the reported point.
        EXPECT_NEAR(DeviationTest::PeerDistance(DeviationTest::Occt(refSpec), point), op.GetLargestDistance(), 1e-6);
        // A tolerance above the largest distance: nothing counts.
        HevKrTopFaceDeviation raised(n, reference.face, measured.face, margin);
        // The step of 1e-6 is larger than the 1e-9 agreement checked above, so the tolerance also
        // lies above the operator's own largest distance, not just above the brute-force one.
        raised.Tolerance = brute + 1e-6;
        EXPECT_FALSE(raised.Execute());
    }
}

TEST(HevKrTopFaceDeviation, EdgeCasesOfTheGrid) {
    auto surface = DeviationTest::Kernel(DeviationTest::Bicubic(0.0, 0.0, 1.0));
    const TraceTestSurfaces::FaceBody a = TraceTestSurfaces::MakeFace(surface);
    const TraceTestSurfaces::FaceBody b = TraceTestSurfaces::MakeFace(DeviationTest::Kernel(DeviationTest::Plane(0, 10, 0, 10, -2)));
    // One sample, none, a negative count and one more than the maximum: Execute refuses them and
    // the distance stays at 0.0.
    for (int n : {1, 0, -3, HevKrTopFaceDeviation::kMaxSamples + 1}) {
        HevKrTopFaceDeviation op(n, b.face, a.face, false);
        EXPECT_FALSE(op.Execute());
        EXPECT_EQ(op.GetLargestDistance(), 0.0);
    }
    // A null reference face ends in a plain false.
    EXPECT_FALSE(HevKrTopFaceDeviation(10, HevKrRefPtr<HevKrTopFace>(), a.face, false).Execute());
    {
        // A face on its own reference: every distance within the tolerance.
        HevKrTopFaceDeviation op(20, a.face, a.face, true);
        EXPECT_FALSE(op.Execute());
        // Both points start with values other than the default, so the checks below show that
        // GetPoints overwrites them even when no distance was above the tolerance.
        Krx3DPoint foot(1, 1, 1), point(2, 2, 2);
        op.GetPoints(foot, point);
        EXPECT_EQ(foot, Krx3DPoint());
        EXPECT_EQ(point, Krx3DPoint());
    }
    {
        // 10 samples: 100 parameter points, the outermost on the box; the
        // display shows each foot and its point.
        HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
        // The container is a shared instance and may already hold elements. The test therefore
        // counts from this value, and the new element sits at index before.
        const int before = container->GetElementCount();
        HevKrTopFaceDeviation op(10, b.face, a.face, false);
        op.DisplaySamples = true;
        op.DisplayColor = 5;
        ASSERT_TRUE(op.Execute());
        ASSERT_EQ(container->GetElementCount(), before + 1);
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(before, element);
        auto* line = dynamic_cast<HevKrTmpDataPolyLine*>(element.Get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->color, 5);
        // 10 x 10 samples with two points each.
        ASSERT_EQ(line->GetPointCount(), 200);
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                const double uv[2] = {j / 9.0, i / 9.0};
                Krx3DPoint expected, shown, foot;
                surface->EvaluatePointTo(uv, expected);
                // Sample k = 10 * i + j has its foot at 2 * k and its measured point at 2 * k + 1.
                // For i = 3, j = 4 this is k = 34, with the foot at 68 and the point at 69.
                line->GetPoint(2 * (10 * i + j) + 1, shown);
                line->GetPoint(2 * (10 * i + j), foot);
                EXPECT_NEAR((shown - expected).Length(), 0.0, 1e-12);
                EXPECT_NEAR(foot[2], -2.0, 1e-12);
            }
        }
        // The last sample has both parameters at 1, so its point must be the corner (10, 10)
        // exactly, without a tolerance.
        Krx3DPoint corner;
        line->GetPoint(2 * 99 + 1, corner);
        EXPECT_EQ(corner[0], 10.0);
        EXPECT_EQ(corner[1], 10.0);
        // Takes the polyline out again, so the shared container is back at its former count.
        container->RemoveAt(before);
    }
}

// The same curve in both libraries. The edge stays null when the body yields none, so the test
// asserts on it before use.
struct CurveTwins {
    HevKrRefPtr<HevKrTopEdge> edge;
    TopoDS_Edge peer;
};

// A cubic through the control points, as the single edge of a curve body and
// as an OpenCASCADE edge.
CurveTwins Curve(const std::vector<Krx3DPoint>& cvs) {
    // A cubic needs at least four control points; with four there is a single span.
    const int count = static_cast<int>(cvs.size());
    auto* curve = new ON_NurbsCurve(3, false, 4, count);
    TColgp_Array1OfPnt poles(1, count);
    for (int i = 0; i < count; ++i) {
        curve->SetCV(i, ON_3dPoint(cvs[i][0], cvs[i][1], cvs[i][2]));
        // OpenCASCADE's array counts from 1, the vector and openNURBS from 0.
        poles.SetValue(i + 1, gp_Pnt(cvs[i][0], cvs[i][1], cvs[i][2]));
    }
    // Clamped, uniform inner knots on [0, count - 3].
    const int spans = count - 3;
    // openNURBS lists repeated knots and leaves out one at either end; OpenCASCADE wants distinct
    // knots with full multiplicities. Five control points give two spans: 0 0 0 1 2 2 2 on one
    // side, knots 0 1 2 with multiplicities 4 1 4 on the other.
    TColStd_Array1OfReal knots(1, spans + 1);
    TColStd_Array1OfInteger mults(1, spans + 1);
    int k = 0;
    for (int s = 0; s <= spans; ++s) {
        const int m = (s == 0 || s == spans) ? 3 : 1;
        for (int r = 0; r < m; ++r) {
            curve->SetKnot(k++, s);
        }
        knots.SetValue(s + 1, s);
        mults.SetValue(s + 1, (s == 0 || s == spans) ? 4 : 1);
    }
    std::vector<GeometryRef<ON_Object>> objects;
    auto impl = HevKrMakeRef<HevKrTopBodyImpl>(GeometryRef<ON_Object>::Owning(curve));
    auto body = HevKrMakeRef<HevKrTopBody>(impl.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesWithSenses(edges, 1, nullptr);
    CurveTwins out;
    if (!edges.empty()) {
        out.edge = edges.front();
    }
    Handle(Geom_BSplineCurve) peer = new Geom_BSplineCurve(poles, knots, mults, 3);
    out.peer = BRepBuilderAPI_MakeEdge(peer).Edge();
    return out;
}

TEST(HevKrTopEdgeDeviation, LargestDistanceAgainstBruteForceAndPeer) {
    const std::vector<Krx3DPoint> a{Krx3DPoint(0, 0, 0), Krx3DPoint(2, 1, 0.5), Krx3DPoint(4, -1, 0.2),
                                    Krx3DPoint(6, 0.5, 1.0), Krx3DPoint(8, 0, 0)};
    const std::vector<Krx3DPoint> b{Krx3DPoint(-0.5, 0.3, 0.2), Krx3DPoint(2, 1.8, 0), Krx3DPoint(4.5, -0.2, 0.9),
                                    Krx3DPoint(6, 1.4, 1.3), Krx3DPoint(8.5, 0.4, -0.3)};
    const CurveTwins measured = Curve(a);
    const CurveTwins reference = Curve(b);
    ASSERT_TRUE(measured.edge);
    ASSERT_TRUE(reference.edge);
    HevKrRefPtr<KrxCurve> measuredCurve, referenceCurve;
    measured.edge->GetKernelCurve(measuredCurve, true);
    reference.edge->GetKernelCurve(referenceCurve, true);
    ASSERT_TRUE(measuredCurve && referenceCurve);
    // Brute force: dense sampling of the reference around every sample,
    // refined by golden-section steps.
    const int n = 100;
    const double a0 = measuredCurve->GetStartParameter(), a1 = measuredCurve->GetEndParameter();
    const double b0 = referenceCurve->GetStartParameter(), b1 = referenceCurve->GetEndParameter();
    auto distance = [&](const Krx3DPoint& p, double t) {
        double q[3];
        referenceCurve->Evaluate(t, q);
        return (Krx3DPoint(q) - p).Length();
    };
    double brute = 0.0;
    for (int i = 0; i < n; ++i) {
        // The last sample takes a1 itself, since the formula could round to a value just beside
        // the end of the curve.
        const double c = i == n - 1 ? a1 : a0 + i * (a1 - a0) / (n - 1);
        double pc[3];
        measuredCurve->Evaluate(c, pc);
        const Krx3DPoint p(pc);
        const int dense = 4000;
        int bestK = 0;
        for (int k = 1; k <= dense; ++k) {
            // The strict comparison keeps the first of equal distances; index 0 is the starting
            // candidate, so the start of the curve is covered as well.
            if (distance(p, b0 + (b1 - b0) * k / dense) < distance(p, b0 + (b1 - b0) * bestK / dense)) {
                bestK = k;
            }
        }
        // The minimum is bracketed by the two neighbours of the best dense sample, clamped to the
        // curve: bestK = 0 gives the first step alone.
        double lo = b0 + (b1 - b0) * std::max(0, bestK - 1) / dense;
        double hi = b0 + (b1 - b0) * std::min(dense, bestK + 1) / dense;
        for (int it = 0; it < 200; ++it) {
            // Each pass keeps about 0.618 of the bracket, so 200 passes shrink it to the
            // resolution of a double. This relies on a single minimum within the bracket.
            const double m1 = lo + (hi - lo) * 0.382, m2 = lo + (hi - lo) * 0.618;
            if (distance(p, m1) < distance(p, m2)) {
                hi = m2;
            } else {
                lo = m1;
            }
        }
        brute = std::max(brute, distance(p, 0.5 * (lo + hi)));
    }
    HevKrTopEdgeDeviation op(n, reference.edge, measured.edge, false);
    ASSERT_TRUE(op.Execute());
    EXPECT_NEAR(op.GetLargestDistance(), brute, 1e-9);
    Krx3DPoint foot, point;
    op.GetPoints(foot, point);
    // The peer measures from the reported point to the whole reference edge, so it does not depend
    // on the brute force.
    BRepExtrema_DistShapeShape peer(BRepBuilderAPI_MakeVertex(gp_Pnt(point[0], point[1], point[2])).Vertex(),
                                    reference.peer);
    ASSERT_TRUE(peer.IsDone());
    EXPECT_NEAR(peer.Value(), op.GetLargestDistance(), 1e-6);

    // The same edge against itself with the margin flag: nothing above the tolerance.
    HevKrTopEdgeDeviation self(n, measured.edge, measured.edge, true);
    EXPECT_FALSE(self.Execute());
    // One sample is refused, as for faces, and the distance stays 0.0.
    HevKrTopEdgeDeviation one(1, reference.edge, measured.edge, false);
    EXPECT_FALSE(one.Execute());
    EXPECT_EQ(one.GetLargestDistance(), 0.0);
    HevKrTopEdgeDeviation raised(n, reference.edge, measured.edge, false);
    raised.Tolerance = brute + 1e-6;
    EXPECT_FALSE(raised.Execute());
}

}  // namespace
