// ON_Mesh::IntersectPlane against the plane itself and the triangles it cuts.
#include "platform/host/mesh/opennurbs_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// A unit sphere as a latitude-longitude mesh of triangles.
ON_Mesh Sphere(int n, int m)
{
    ON_Mesh mesh;
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i <= n; ++i) {
            const double a = 2.0 * ON_PI * i / n, b = -0.5 * ON_PI + ON_PI * j / m;
            mesh.SetVertex(mesh.VertexCount(), ON_3dPoint(std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)));
        }
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            if (j > 0) mesh.SetTriangle(mesh.FaceCount(), a, b, c);
            if (j < m - 1) mesh.SetTriangle(mesh.FaceCount(), a, c, d);
        }
    return mesh;
}

TEST(MeshPlane, OneSegmentPerCutTriangleLyingInThePlaneAndOnTheTriangle)
{
    const ON_Mesh mesh = Sphere(24, 12);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int trial = 0; trial < 20; ++trial) {
        ON_3dVector n(u(rng), u(rng), u(rng));
        ON_PlaneEquation e(3.0 * n.x, 3.0 * n.y, 3.0 * n.z, 0.0);  // not unit: scaled on the way
        const double offset = 0.8 * u(rng);
        e.d = -offset * 3.0 * n.Length();
        n.Unitize();
        ON_SimpleArray<ON_Line> segments;
        ASSERT_TRUE(mesh.IntersectPlane(e, segments));
        // Independent count: faces with corners strictly on both sides.
        int cut = 0;
        for (int fi = 0; fi < mesh.FaceCount(); ++fi) {
            const ON_MeshFace& f = mesh.m_F[fi];
            int pos = 0, neg = 0;
            for (int k = 0; k < 3; ++k) {
                const double v = (mesh.Vertex(f.vi[k]) - ON_3dPoint(0, 0, 0)) * n - offset;
                pos += v > 0.0;
                neg += v < 0.0;
            }
            cut += pos > 0 && neg > 0;
        }
        EXPECT_EQ(segments.Count(), cut);
        double length = 0.0;
        for (int i = 0; i < segments.Count(); ++i) {
            for (const ON_3dPoint& P : {segments[i].from, segments[i].to}) {
                EXPECT_NEAR((P - ON_3dPoint(0, 0, 0)) * n, offset, 1e-12);
                ON_3dPoint Q;
                int fi;
                ASSERT_TRUE(mesh.GetClosestPoint(P, &Q, &fi));
                EXPECT_LT(Q.DistanceTo(P), 1e-12);
            }
            length += segments[i].Length();
        }
        // The segments close around the cut: their length is a little below the circle's.
        const double r = std::sqrt(1.0 - offset * offset);
        EXPECT_LT(length, 2.0 * ON_PI * r + 1e-12);
        EXPECT_GT(length, 0.97 * 2.0 * ON_PI * r);
    }
}

TEST(MeshPlane, CornersAndEdgesInThePlaneAreGivenOnce)
{
    // Two triangles sharing the edge (0,0,0)-(1,0,0) on the plane y = 0, one above, one
    // below; a third touching the plane in its corner only; a fourth lying in it.
    ON_Mesh mesh;
    mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
    mesh.SetVertex(1, ON_3dPoint(1, 0, 0));
    mesh.SetVertex(2, ON_3dPoint(0.5, 1, 0));
    mesh.SetVertex(3, ON_3dPoint(0.5, -1, 0));
    mesh.SetVertex(4, ON_3dPoint(3, 0, 0));
    mesh.SetVertex(5, ON_3dPoint(4, 1, 0));
    mesh.SetVertex(6, ON_3dPoint(2, 1, 0));
    mesh.SetVertex(7, ON_3dPoint(5, 0, 1));
    mesh.SetVertex(8, ON_3dPoint(6, 0, 0));
    mesh.SetTriangle(0, 0, 1, 2);
    mesh.SetTriangle(1, 1, 0, 3);
    mesh.SetTriangle(2, 4, 5, 6);
    mesh.SetTriangle(3, 7, 8, 4);
    ON_SimpleArray<ON_Line> segments;
    ASSERT_TRUE(mesh.IntersectPlane(ON_PlaneEquation(0, 1, 0, 0), segments));
    // The shared edge once and the lying triangle's outline is not a cut.
    ASSERT_EQ(segments.Count(), 1);
    EXPECT_NEAR(segments[0].Length(), 1.0, 1e-15);
    // A quad that is not flat, cut across both of its triangles, gives two segments.
    ON_Mesh quad;
    quad.SetVertex(0, ON_3dPoint(0, 0, 1));
    quad.SetVertex(1, ON_3dPoint(1, 0, -1));
    quad.SetVertex(2, ON_3dPoint(1, 1, 1));
    quad.SetVertex(3, ON_3dPoint(0, 1, -1));
    quad.SetQuad(0, 0, 1, 2, 3);
    ON_SimpleArray<ON_Line> qs;
    ASSERT_TRUE(quad.IntersectPlane(ON_PlaneEquation(0, 0, 1, 0), qs));
    EXPECT_EQ(qs.Count(), 2);
    // A flat quad cut once gives one.
    quad.SetVertex(0, ON_3dPoint(0, 0, 0));
    quad.SetVertex(1, ON_3dPoint(2, 0, 0));
    quad.SetVertex(2, ON_3dPoint(2, 2, 0));
    quad.SetVertex(3, ON_3dPoint(0, 2, 0));
    qs.Empty();
    ASSERT_TRUE(quad.IntersectPlane(ON_PlaneEquation(1, 0, 0, -0.5), qs));
    ASSERT_EQ(qs.Count(), 1);
    EXPECT_NEAR(qs[0].Length(), 2.0, 1e-15);
}

TEST(MeshPlane, BadInputAppendsNothing)
{
    ON_Mesh mesh = Sphere(8, 4);
    ON_SimpleArray<ON_Line> segments;
    segments.Append(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(mesh.IntersectPlane(ON_PlaneEquation(0, 0, 0, 0), segments));
    EXPECT_FALSE(mesh.IntersectPlane(ON_PlaneEquation(nan, 0, 1, 0), segments));
    EXPECT_FALSE(mesh.IntersectPlane(ON_PlaneEquation(0, 0, 1, HUGE_VAL), segments));
    EXPECT_FALSE(mesh.IntersectPlane(ON_PlaneEquation(0, 0, 1, -5.0), segments));  // misses
    // Faces past the vertex count and without area are skipped.
    mesh.m_F[0].vi[1] = 9999;
    mesh.SetTriangle(mesh.FaceCount(), 0, 0, 1);
    EXPECT_TRUE(mesh.IntersectPlane(ON_PlaneEquation(0, 0, 1, 0.1), segments));
    EXPECT_EQ(segments[0].Length(), 1.0);

}

}  // namespace
