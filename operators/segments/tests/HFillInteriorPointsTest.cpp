// The fill's interior points: the removed middle of a dome given as a
// reference face and as its triangulated mesh pulls the patch towards it;
// accepted points keep their distance from the boundary, mesh points are the
// hits of the first patch's grid lines along its centre normal; lift points
// and edge samples follow their tables.
#include <gtest/gtest.h>

#include "operators/segments/tests/HFillTestSupport.h"

using namespace HFillTest;

namespace {

// Largest distance of 400 samples of the removed piece from the patch.
double LargestDistanceFrom(const KrxNurbsDiPar& removed, KrxNurbsDiPar& patch) {
    double largest = 0.0;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            double uv[2] = {0.0, 0.0};
            largest = std::max(largest, patch.ClosestPoint(At(removed, (i + 0.5) / 20, (j + 0.5) / 20), uv, false));
        }
    }
    return largest;
}

// Distance of p from the dome hole's boundary by dense sampling of the four
// boundary curves (the test's own measure).
double BoundaryDistance(const DomeHole& hole, const Krx3DPoint& p) {
    double nearest = 1e300;
    for (int k = 0; k <= 2000; ++k) {
        const double t = k / 2000.0;
        const Krx3DPoint q[4] = {At(hole.middle, t, 0), At(hole.middle, 1, t), At(hole.middle, t, 1),
                                 At(hole.middle, 0, t)};
        for (const Krx3DPoint& b : q) nearest = std::min(nearest, b.DistanceTo(p));
    }
    return nearest;
}

HevKrRefPtr<HevKrHFillTopOperator> DomeFill(const DomeHole& hole) {
    auto fill = MakeFill(hole.boundaries, {1, 1, 1, 1}, hole.supports);
    fill->SetTolerances(0.001, NewNormalTolerance(), 0.1, 0.1);
    return fill;
}

TEST(HFillInteriorPoints, ReferenceFaceAndMeshPullThePatchTowardsTheRemovedPiece) {
    DomeHole hole = MakeDomeHole();
    auto plain = DomeFill(hole);
    ASSERT_EQ(plain->Run(), 0);
    HevKrRefPtr<KrxNurbsDiPar> plainPatch = ResultSurface(*plain);
    ASSERT_TRUE(plainPatch);
    const double without = LargestDistanceFrom(hole.middle, *plainPatch);

    for (int source = 0; source < 2; ++source) {
        SCOPED_TRACE(source == 0 ? "reference face" : "mesh");
        auto fill = DomeFill(hole);
        HevKrRefPtr<KrxSTLModel> mesh;
        if (source == 0) {
            fill->SetReferenceObjects({SurfaceBody(hole.middle)});
        } else {
            mesh = MeshOf(hole.middle, 16);
            fill->SetMeshes({mesh});
        }
        const int status = fill->Run();
        ASSERT_TRUE(status == 0 || status == 3 || status == 4) << status;
        const Krx2AxesArray& points = fill->GetInteriorPoints();
        ASSERT_GT(points.GetRowCount(), 0);
        if (source == 0) {
            for (int r = 0; r < points.GetRowCount(); ++r) {
                const Krx3DPoint p(points.Get(r, 0), points.Get(r, 1), points.Get(r, 2));
                EXPECT_GT(BoundaryDistance(hole, p), fill->GetMinimumPointDistance() - 1e-9);
            }
        } else {
            // Each point is where the line of a grid point of the first patch
            // along the patch's centre normal meets a triangle of the mesh.
            KrxNurbsDiPar* first = fill->GetResultSurface();
            ASSERT_NE(first, nullptr);
            double u0, u1, v0, v1;
            first->GetDomain(u0, u1, v0, v1);
            const Krx3DVector n = NormalAt(*first, 0.5 * (u0 + u1), 0.5 * (v0 + v1));
            std::vector<double> us, vs;
            KrxKnotVector ku(first->GetKnotVectorU()), kv(first->GetKnotVectorV());
            ku.GetSampleParameters(us, 0, true, 0, 10);
            kv.GetSampleParameters(vs, 0, true, 0, 10);
            const auto& vertices = mesh->GetVertices();
            for (int r = 0; r < points.GetRowCount(); ++r) {
                const Krx3DPoint p(points.Get(r, 0), points.Get(r, 1), points.Get(r, 2));
                bool onLine = false;
                for (double u : us) {
                    for (double v : vs) {
                        const Krx3DPoint g = At(*first, u, v);
                        const Krx3DVector d(p[0] - g[0], p[1] - g[1], p[2] - g[2]);
                        if (d.Cross(n).Length() < 1e-3) onLine = true;
                    }
                }
                EXPECT_TRUE(onLine) << r;
                // Brute force: p lies in one of the triangles.
                bool inTriangle = false;
                for (const KrxSTLFace& f : mesh->GetFaces()) {
                    Krx3DPoint t[3];
                    for (int c = 0; c < 3; ++c) {
                        const auto& q = vertices[f.vertices[c]].position;
                        t[c] = Krx3DPoint(q[0], q[1], q[2]);
                    }
                    const Krx3DVector e1(t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]);
                    const Krx3DVector e2(t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]);
                    const Krx3DVector w(p[0] - t[0][0], p[1] - t[0][1], p[2] - t[0][2]);
                    const Krx3DVector normal = e1.Cross(e2);
                    const double area2 = normal.Length();
                    if (std::fabs(w.Dot(normal)) / area2 > 1e-3) continue;
                    const double a = e1.Cross(w).Dot(normal) / (area2 * area2);
                    const double b = w.Cross(e2).Dot(normal) / (area2 * area2);
                    if (a >= -1e-4 && b >= -1e-4 && a + b <= 1 + 1e-4) inTriangle = true;
                }
                EXPECT_TRUE(inTriangle) << r;
            }
        }
        HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
        ASSERT_TRUE(patch);
        EXPECT_LT(LargestDistanceFrom(hole.middle, *patch), without);
    }
}

TEST(HFillInteriorPoints, LiftTriplesAndEdgeSamples) {
    // Lift count U = 1 with (2, 0.5, 0.5): the list gains (1, 0.25, 0.5) and
    // (1, 0.75, 0.5); each lifted point lies its height along the first
    // patch's normal above the patch point.
    auto fill = MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0});
    fill->SetLiftPoints({2.0, 0.5, 0.5}, 1, 0);
    // The points lie off the plane of the boundaries: a patch is built, in
    // or out of the blend's tolerances.
    const int status = fill->Run();
    EXPECT_TRUE(status == 0 || status == 3) << status;
    const std::vector<double> expected = {2.0, 0.5, 0.5, 1.0, 0.25, 0.5, 1.0, 0.75, 0.5};
    ASSERT_EQ(fill->GetLiftList().size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_DOUBLE_EQ(fill->GetLiftList()[k], expected[k]);
    const Krx2AxesArray& points = fill->GetInteriorPoints();
    ASSERT_EQ(points.GetRowCount(), 3);
    // The quadrilateral is planar in z = 0: lifted points sit at |z| = h.
    EXPECT_NEAR(std::fabs(points.Get(0, 2)), 2.0, 1e-9);
    EXPECT_NEAR(std::fabs(points.Get(1, 2)), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(points.Get(2, 2)), 1.0, 1e-9);

    // Ten samples per reference edge, both ends included: a straight edge
    // across the middle gives the points 0, 1/9, ..., 1 of the way, and those
    // farther than the minimum distance from the boundary are kept.
    auto edges = MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0});
    const Krx3DPoint p(1, 4, 3), q(10, 4, 3);
    edges->SetReferenceObjects({LineBody(p, q)});
    const int edgeStatus = edges->Run();
    EXPECT_TRUE(edgeStatus == 0 || edgeStatus == 3) << edgeStatus;
    const Krx2AxesArray& samples = edges->GetInteriorPoints();
    ASSERT_GT(samples.GetRowCount(), 0);
    for (int r = 0; r < samples.GetRowCount(); ++r) {
        const double t = (samples.Get(r, 0) - 1.0) / 9.0;
        EXPECT_NEAR(t * 9.0, std::round(t * 9.0), 1e-9);
        EXPECT_NEAR(samples.Get(r, 2), 3.0, 1e-12);
    }
    EXPECT_EQ(samples.GetRowCount(), 10);
}

}  // namespace

namespace {

TEST(HFillInteriorPoints, TheFillHoldsItsMeshesForTheRun) {
    // The caller releases its own reference before the run: the fill's
    // reference keeps the mesh alive through the projection and after it.
    DomeHole hole = MakeDomeHole();
    auto fill = DomeFill(hole);
    {
        HevKrRefPtr<KrxSTLModel> mesh = MeshOf(hole.middle, 8);
        fill->SetMeshes({mesh});
        EXPECT_EQ(mesh->GetRefCount(), 2);
    }
    ASSERT_EQ(fill->GetMeshes().size(), 1u);
    EXPECT_EQ(fill->GetMeshes()[0]->GetRefCount(), 1);
    const int status = fill->Run();
    EXPECT_TRUE(status == 0 || status == 3 || status == 4) << status;
    EXPECT_GT(fill->GetInteriorPoints().GetRowCount(), 0);
    EXPECT_EQ(fill->GetMeshes()[0]->GetRefCount(), 1);
    EXPECT_EQ(fill->GetMeshes()[0]->GetFaceCount(), 2 * 8 * 8);
}

}  // namespace
