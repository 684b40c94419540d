// Building and editing meshes: counts, validity, Compact, CombineIdenticalVertices,
// Cleanup, normals and transforms, checked against plain recomputation.
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The corner points of face i, in order (three for a triangle).
std::vector<ON_3dPoint> FacePoints(const ON_Mesh& m, int i)
{
    const ON_MeshFace& f = m.m_F[i];
    std::vector<ON_3dPoint> p;
    const int n = f.IsTriangle() ? 3 : 4;
    for (int k = 0; k < n; ++k) p.push_back(ON_3dPoint(m.m_V[f.vi[k]]));
    return p;
}

// A grid of quads and triangles over an n x n vertex lattice where every face gets its own
// copies of its corners (so that neighbouring faces share no vertex index), plus unused
// vertices sprinkled in between.
ON_Mesh SoupGrid(std::mt19937& rng, int n, bool withNormals)
{
    std::uniform_real_distribution<double> h(-0.5, 0.5);
    std::vector<double> z(static_cast<size_t>(n * n));
    for (double& x : z) x = h(rng);
    ON_Mesh m;
    auto add = [&](int i, int j) {
        const int vi = m.VertexCount();
        m.SetVertex(vi, ON_3dPoint(i, j, z[static_cast<size_t>(i * n + j)]));
        if (withNormals) m.SetVertexNormal(vi, ON_3dVector(0, 0, (i + j) % 2 ? 1.0 : -1.0));
        return vi;
    };
    std::uniform_int_distribution<int> coin(0, 3);
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            if (coin(rng) == 0) {
                // An unused vertex that no face refers to.
                const int vi = m.VertexCount();
                m.SetVertex(vi, ON_3dPoint(100 + i, j, 0));
                if (withNormals) m.SetVertexNormal(vi, ON_3dVector(1, 0, 0));
            }
            const int a = add(i, j), b = add(i + 1, j), c = add(i + 1, j + 1), d = add(i, j + 1);
            if ((i + j) % 3 == 0) {
                EXPECT_TRUE(m.SetQuad(m.FaceCount(), a, b, c, d));
            } else {
                EXPECT_TRUE(m.SetTriangle(m.FaceCount(), a, b, c));
                const int a2 = add(i, j), c2 = add(i + 1, j + 1);
                EXPECT_TRUE(m.SetTriangle(m.FaceCount(), a2, c2, d));
            }
        }
    return m;
}

TEST(MeshEdit, BuildingCountsAndValidity)
{
    ON_Mesh m(2, 5, true, false);
    EXPECT_FALSE(m.IsValid());  // no faces yet
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(m.SetVertex(i, ON_3dPoint(i % 2, i / 2, 0.25 * i)));
    EXPECT_FALSE(m.SetVertex(7, ON_3dPoint(0, 0, 0)));  // beyond the end
    EXPECT_FALSE(m.SetVertex(-1, ON_3dPoint(0, 0, 0)));
    EXPECT_TRUE(m.SetTriangle(0, 0, 1, 2));
    EXPECT_TRUE(m.SetQuad(1, 1, 3, 4, 2));
    EXPECT_FALSE(m.SetTriangle(3, 0, 1, 2));   // face index beyond the end
    EXPECT_FALSE(m.SetTriangle(2, -1, 1, 2));  // negative vertex index
    EXPECT_EQ(m.VertexCount(), 5);
    EXPECT_EQ(m.FaceCount(), 2);
    EXPECT_EQ(m.TriangleCount(), 1);
    EXPECT_EQ(m.QuadCount(), 1);
    EXPECT_TRUE(m.m_F[0].IsTriangle());
    EXPECT_TRUE(m.m_F[1].IsQuad());
    EXPECT_TRUE(m.IsValid());
    EXPECT_EQ(m.Vertex(3).DistanceTo(ON_3dPoint(1, 1, 0.75)), 0.0);
    EXPECT_FALSE(m.Vertex(5).IsValid());
    // Replacing a face keeps the count.
    EXPECT_TRUE(m.SetTriangle(1, 1, 3, 2));
    EXPECT_EQ(m.FaceCount(), 2);
    EXPECT_EQ(m.QuadCount(), 0);

    const ON_BoundingBox box = m.BoundingBox();
    EXPECT_EQ(box.m_min.DistanceTo(ON_3dPoint(0, 0, 0)), 0.0);
    // Vertex 4 is used by no face after the replacement: the box holds the used ones.
    EXPECT_EQ(box.m_max.DistanceTo(ON_3dPoint(1, 1, 0.75)), 0.0);

    ON_Mesh* dup = m.Duplicate();
    ASSERT_NE(dup, nullptr);
    EXPECT_TRUE(dup->IsValid());
    EXPECT_EQ(dup->FaceCount(), 2);
    EXPECT_STREQ(dup->ClassId()->ClassName(), "ON_Mesh");
    const ON_Object* obj = dup;
    EXPECT_EQ(ON_Mesh::Cast(obj), dup);
    EXPECT_EQ(dup->ObjectType(), ON::mesh_object);
    delete dup;
}

TEST(MeshEdit, FaceValidityTable)
{
    struct Case { int vi[4]; int vertex_count; bool valid; };
    const Case cases[] = {
        {{0, 1, 2, 2}, 3, true},     // triangle
        {{0, 1, 2, 3}, 4, true},     // quad
        {{0, 1, 3, 3}, 3, false},    // index = vertex count
        {{0, 1, 2, 3}, 3, false},    // quad corner beyond the vertices
        {{-1, 1, 2, 2}, 3, false},   // negative
        {{0, 0, 2, 2}, 3, false},    // repeated triangle corner
        {{0, 1, 2, 0}, 4, false},    // quad repeating its first corner
        {{0, 1000000, 2, 2}, 3, false},
    };
    for (const Case& c : cases) {
        ON_MeshFace f;
        for (int k = 0; k < 4; ++k) f.vi[k] = c.vi[k];
        EXPECT_EQ(f.IsValid(c.vertex_count), c.valid) << c.vi[0] << " " << c.vi[1] << " " << c.vi[2] << " " << c.vi[3];
    }
}

TEST(MeshEdit, CombineIdenticalVerticesAgainstBruteForce)
{
    for (const bool ignoreNormals : {true, false}) {
        std::mt19937 rng(11);
        ON_Mesh m = SoupGrid(rng, 12, true);
        const ON_Mesh before = m;
        ASSERT_TRUE(m.CombineIdenticalVertices(ignoreNormals, true));
        ASSERT_EQ(m.FaceCount(), before.FaceCount());

        // Brute force: the distinct (point, normal) values in order of first appearance.
        std::vector<int> firsts;
        for (int i = 0; i < before.VertexCount(); ++i) {
            bool seen = false;
            for (int j : firsts)
                if (before.m_V[j] == before.m_V[i] && (ignoreNormals || before.m_N[j] == before.m_N[i])) seen = true;
            if (!seen) firsts.push_back(i);
        }
        ASSERT_EQ(m.VertexCount(), static_cast<int>(firsts.size()));
        for (int k = 0; k < m.VertexCount(); ++k) {
            EXPECT_EQ(m.m_V[k], before.m_V[firsts[static_cast<size_t>(k)]]);
            EXPECT_EQ(m.m_N[k], before.m_N[firsts[static_cast<size_t>(k)]]);
        }
        // Every face keeps its corner points, and faces now share vertices.
        for (int i = 0; i < m.FaceCount(); ++i) {
            EXPECT_EQ(m.m_F[i].IsTriangle(), before.m_F[i].IsTriangle());
            const auto a = FacePoints(m, i), b = FacePoints(before, i);
            ASSERT_EQ(a.size(), b.size());
            for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], b[k]);
        }
        EXPECT_LT(m.VertexCount(), before.VertexCount() / 2);
        EXPECT_TRUE(m.IsValid());
    }
}

TEST(MeshEdit, CompactRemovesUnusedVerticesInOrder)
{
    std::mt19937 rng(5);
    ON_Mesh m = SoupGrid(rng, 9, true);
    // Surface parameters and texture coordinates follow their vertices.
    for (int i = 0; i < m.VertexCount(); ++i) {
        m.m_S.Append(ON_2dPoint(m.m_V[i].x, 2.0 * m.m_V[i].y));
        m.m_T.Append(ON_2fPoint(m.m_V[i].y, m.m_V[i].z));
    }
    const ON_Mesh before = m;
    ASSERT_TRUE(m.Compact());
    std::vector<int> used;
    for (int i = 0; i < before.VertexCount(); ++i) {
        bool u = false;
        for (int f = 0; f < before.FaceCount() && !u; ++f)
            for (int k = 0; k < 4; ++k) u = u || before.m_F[f].vi[k] == i;
        if (u) used.push_back(i);
    }
    ASSERT_EQ(m.VertexCount(), static_cast<int>(used.size()));
    ASSERT_LT(m.VertexCount(), before.VertexCount());
    for (int k = 0; k < m.VertexCount(); ++k) {
        const int o = used[static_cast<size_t>(k)];
        EXPECT_EQ(m.m_V[k], before.m_V[o]);
        EXPECT_EQ(m.m_N[k], before.m_N[o]);
        EXPECT_EQ(m.m_S[k], before.m_S[o]);
        EXPECT_EQ(m.m_T[k], before.m_T[o]);
    }
    for (int i = 0; i < m.FaceCount(); ++i) {
        const auto a = FacePoints(m, i), b = FacePoints(before, i);
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], b[k]);
    }
    EXPECT_TRUE(m.IsValid());
}

// A cone of n triangles made as separate triangles (three new vertices each), combined,
// compacted and given vertex normals: the shared rim and apex vertices are one each.
TEST(MeshEdit, SeparateTrianglesCombineIntoAFan)
{
    const int n = 3;
    ON_Mesh m;
    std::vector<ON_3dPoint> rim;
    for (int k = 0; k <= n; ++k) {
        const double a = 2.0 * ON_PI * (k % n) / n;  // the last rim point repeats the first exactly
        rim.push_back(ON_3dPoint(2.0 * std::cos(a), 2.0 * std::sin(a), 0.0));
    }
    const ON_3dPoint apex(0, 0, 3);
    for (int k = 0; k < n; ++k) {
        m.SetVertex(3 * k, rim[static_cast<size_t>(k)]);
        m.SetVertex(3 * k + 1, apex);
        m.SetVertex(3 * k + 2, rim[static_cast<size_t>(k + 1)]);
        m.SetTriangle(k, 3 * k, 3 * k + 1, 3 * k + 2);
    }
    ASSERT_TRUE(m.CombineIdenticalVertices(true, true));
    ASSERT_TRUE(m.Compact());
    EXPECT_FALSE(m.HasVertexNormals());
    ASSERT_TRUE(m.ComputeVertexNormals());
    EXPECT_TRUE(m.HasVertexNormals());
    EXPECT_EQ(m.FaceCount(), 3);
    EXPECT_EQ(m.VertexCount(), 4);
    // The apex normal is the sum of the three face normals: along the axis, on the side the
    // faces' corner order gives (rim k, apex, rim k + 1 faces down and in).
    int apexIndex = -1;
    for (int i = 0; i < m.VertexCount(); ++i)
        if (ON_3dPoint(m.m_V[i]) == apex) apexIndex = i;
    ASSERT_GE(apexIndex, 0);
    const ON_3dVector na(m.m_N[apexIndex]);
    const double side = ON_CrossProduct(apex - rim[0], rim[1] - rim[0]).z > 0.0 ? 1.0 : -1.0;
    EXPECT_NEAR(na.z, side, 1e-6);
    EXPECT_TRUE(m.IsValid());
}

TEST(MeshEdit, NormalsAgainstCrossProducts)
{
    // A non-planar quad and a triangle.
    ON_Mesh m;
    const ON_3dPoint P[5] = {{0, 0, 0}, {2, 0, 0.3}, {2.2, 1.5, -0.2}, {-0.1, 1.0, 0.1}, {1, -2, 0.5}};
    for (int i = 0; i < 5; ++i) m.SetVertex(i, P[i]);
    m.SetQuad(0, 0, 1, 2, 3);
    m.SetTriangle(1, 0, 4, 1);
    ASSERT_TRUE(m.ComputeFaceNormals());
    ASSERT_TRUE(m.HasFaceNormals());
    auto unit = [](ON_3dVector v) { v.Unitize(); return v; };
    // The quad's normal is perpendicular to both diagonals.
    const ON_3dVector nq(m.m_FN[0]);
    EXPECT_NEAR(nq.Length(), 1.0, 1e-6);
    EXPECT_NEAR(nq * unit(ON_3dPoint(m.m_V[2]) - ON_3dPoint(m.m_V[0])), 0.0, 1e-6);
    EXPECT_NEAR(nq * unit(ON_3dPoint(m.m_V[3]) - ON_3dPoint(m.m_V[1])), 0.0, 1e-6);
    EXPECT_GT(nq.z, 0.0);
    // The triangle's normal is perpendicular to its edges, oriented by the corner order.
    const ON_3dVector nt(m.m_FN[1]);
    const ON_3dPoint A = m.m_V[0], B = m.m_V[4], C = m.m_V[1];
    EXPECT_NEAR(nt * unit(B - A), 0.0, 1e-6);
    EXPECT_NEAR(nt * unit(C - A), 0.0, 1e-6);
    EXPECT_GT(nt * ON_CrossProduct(B - A, C - A), 0.0);

    // Vertex normals of a closed octahedron point outward along the vertex directions.
    ON_Mesh o;
    const ON_3dPoint V[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i) o.SetVertex(i, V[i]);
    const int F[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (int i = 0; i < 8; ++i) o.SetTriangle(i, F[i][0], F[i][1], F[i][2]);
    ASSERT_TRUE(o.IsValid());
    ASSERT_TRUE(o.ComputeVertexNormals());
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ON_3dVector(o.m_N[i]) * ON_3dVector(V[i]), 1.0, 1e-6) << i;
}

TEST(MeshEdit, TransformMovesVerticesAndNormals)
{
    ON_Mesh m;
    m.SetVertex(0, ON_3dPoint(0, 0, 0));
    m.SetVertex(1, ON_3dPoint(1, 0, 0));
    m.SetVertex(2, ON_3dPoint(0, 1, 0));
    m.SetTriangle(0, 0, 1, 2);
    m.ComputeVertexNormals();
    m.ComputeFaceNormals();
    // A non-uniform scale and a translation: normals follow the inverse transpose.
    ON_Xform x = ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), 2.0, 1.0, 3.0);
    x = ON_Xform::TranslationTransformation(ON_3dVector(1, 2, 3)) *
        ON_Xform::RotationTransformation(0.5, ON_3dVector(1, 1, 0), ON_3dPoint(0, 0, 0)) * x;
    ASSERT_TRUE(m.Transform(x));
    for (int i = 0; i < 3; ++i) {
        const ON_3dPoint P = x * ON_3dPoint(i == 1 ? 1 : 0, i == 2 ? 1 : 0, 0);
        EXPECT_LT(ON_3dPoint(m.m_V[i]).DistanceTo(P), 1e-6);
    }
    const ON_3dPoint A = m.m_V[0], B = m.m_V[1], C = m.m_V[2];
    ON_3dVector n = ON_CrossProduct(B - A, C - A);
    n.Unitize();
    EXPECT_NEAR(ON_3dVector(m.m_N[0]) * n, 1.0, 1e-6);
    EXPECT_NEAR(ON_3dVector(m.m_FN[0]) * n, 1.0, 1e-6);
}

// Faces whose indices exceed the vertex count: IsValid says so, every call stays in bounds,
// the renumbering calls refuse and leave the mesh as it was, Cleanup repairs it.
TEST(MeshEdit, FacesBeyondTheVerticesAreSafe)
{
    ON_Mesh m;
    for (int i = 0; i < 4; ++i) m.SetVertex(i, ON_3dPoint(i % 2, i / 2, 0));
    m.SetVertex(4, ON_3dPoint(7, 7, 7));  // unused
    m.SetTriangle(0, 0, 1, 2);
    m.SetTriangle(1, 1, 3, 2);
    m.SetTriangle(2, 2, 3, 1000000);  // beyond the vertices
    m.SetQuad(3, 0, 1, 3, 9);          // one corner beyond
    ON_MeshFace bad;
    bad.vi[0] = -5;
    bad.vi[1] = 1;
    bad.vi[2] = bad.vi[3] = 2;
    m.m_F.Append(bad);  // written directly: SetTriangle refuses negative indices
    ON_TextLog log;
    EXPECT_FALSE(m.IsValid(&log));
    EXPECT_FALSE(log.Text().empty());

    const ON_Mesh before = m;
    EXPECT_FALSE(m.Compact());
    EXPECT_FALSE(m.CombineIdenticalVertices(true, true));
    EXPECT_EQ(m.VertexCount(), before.VertexCount());
    for (int i = 0; i < m.FaceCount(); ++i)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(m.m_F[i].vi[k], before.m_F[i].vi[k]);

    EXPECT_TRUE(m.ComputeFaceNormals());
    EXPECT_EQ(ON_3dVector(m.m_FN[2]).Length(), 0.0);
    EXPECT_TRUE(m.ComputeVertexNormals());
    const ON_BoundingBox box = m.BoundingBox();
    EXPECT_EQ(box.m_max.DistanceTo(ON_3dPoint(1, 1, 0)), 0.0);

    // Queries see the two good faces only.
    const ON_MeshTree* tree = m.MeshTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->TriangleCount(), 2);
    ON_SimpleArray<ON_CMX_EVENT> ev;
    EXPECT_TRUE(tree->IntersectLine(ON_Line(ON_3dPoint(0.7, 0.6, -1), ON_3dPoint(0.7, 0.6, 1)), ev));
    ASSERT_EQ(ev.Count(), 1);
    EXPECT_LT(ev[0].m_C[0].m_P.DistanceTo(ON_3dPoint(0.7, 0.6, 0)), 1e-12);
    ON_3dPoint Q;
    int fi = -1;
    EXPECT_TRUE(m.GetClosestPoint(ON_3dPoint(3, 3, 1), &Q, &fi));
    EXPECT_EQ(Q.DistanceTo(ON_3dPoint(1, 1, 0)), 0.0);
    EXPECT_TRUE(fi == 1);

    ASSERT_TRUE(m.Cleanup(true, true, true));
    EXPECT_TRUE(m.IsValid());
    EXPECT_EQ(m.FaceCount(), 2);
    EXPECT_EQ(m.VertexCount(), 4);

    // A mesh whose faces are all bad has no tree and no closest point.
    ON_Mesh allBad;
    allBad.SetVertex(0, ON_3dPoint(0, 0, 0));
    allBad.SetTriangle(0, 0, 1, 2);
    EXPECT_EQ(allBad.MeshTree(), nullptr);
    EXPECT_FALSE(allBad.GetClosestPoint(ON_3dPoint(0, 0, 0), &Q, &fi));
    EXPECT_EQ(ON_Mesh().MeshTree(), nullptr);
}

TEST(MeshEdit, CleanupTurnsCollapsedQuadsIntoTriangles)
{
    ON_Mesh m;
    m.SetVertex(0, ON_3dPoint(0, 0, 0));
    m.SetVertex(1, ON_3dPoint(1, 0, 0));
    m.SetVertex(2, ON_3dPoint(1, 1, 0));
    m.SetVertex(3, ON_3dPoint(1, 1, 0));  // same place as 2
    m.SetVertex(4, ON_3dPoint(0, 1, 0));
    m.SetVertex(5, ON_3dPoint(std::nan(""), 0, 0));
    m.SetQuad(0, 0, 1, 2, 3);  // collapses to a triangle by coordinates
    m.SetQuad(1, 0, 2, 4, 4);  // a triangle already
    m.SetTriangle(2, 0, 1, 5); // non-finite corner
    m.SetTriangle(3, 0, 2, 3); // two corners at one place: fewer than three distinct
    EXPECT_FALSE(m.IsValid());
    ASSERT_TRUE(m.Cleanup(false, true, true));
    ASSERT_EQ(m.FaceCount(), 2);
    EXPECT_TRUE(m.m_F[0].IsTriangle());
    EXPECT_EQ(m.VertexCount(), 4);
    EXPECT_TRUE(m.IsValid());
}

// Polygons triangulated in their plane: the triangles cover the polygon's area exactly
// once (the areas add up to the shoelace area in the plane and every triangle faces the
// polygon's normal), and contain no other polygon vertex.
TEST(MeshEdit, PolygonTriangulation)
{
    const ON_Xform place = ON_Xform::TranslationTransformation(ON_3dVector(1, -2, 0.5)) *
                           ON_Xform::RotationTransformation(0.7, ON_3dVector(1, 2, 3), ON_3dPoint(0, 0, 0));
    struct Case { std::vector<ON_2dPoint> pts; bool ok; };
    std::vector<ON_2dPoint> hexagon;
    for (int k = 0; k < 6; ++k) hexagon.push_back(ON_2dPoint(std::cos(k * ON_PI / 3), std::sin(k * ON_PI / 3)));
    std::vector<ON_2dPoint> closedHexagon = hexagon;
    closedHexagon.push_back(hexagon[0]);
    const Case cases[] = {
        {hexagon, true},
        {closedHexagon, true},
        // An L shape (concave) with a straight corner on one edge.
        {{{0, 0}, {2, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}, true},
        // A comb with three teeth.
        {{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, true},
        // Clockwise: faces the other way, still fine.
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        // A bow tie crosses itself; collinear points and too few points.
        {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false},
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {{{0, 0}, {1, 0}}, false},
    };
    for (size_t ci = 0; ci < sizeof(cases) / sizeof(cases[0]); ++ci) {
        const Case& c = cases[ci];
        ON_SimpleArray<ON_3dPoint> poly;
        for (const ON_2dPoint& p : c.pts) poly.Append(place * ON_3dPoint(p.x, p.y, 0));
        ON_Mesh* m = ON_Mesh::From3dPolygon(poly, 1e-9);
        ASSERT_EQ(m != nullptr, c.ok) << ci;
        if (!m) continue;
        EXPECT_TRUE(m->IsValid()) << ci;
        EXPECT_TRUE(m->HasVertexNormals());
        // Shoelace area of the input in its own plane.
        double area = 0.0;
        const size_t n = c.pts.size();
        for (size_t i = 0; i < n; ++i) area += c.pts[i].x * c.pts[(i + 1) % n].y - c.pts[(i + 1) % n].x * c.pts[i].y;
        area = 0.5 * std::fabs(area);
        const ON_3dVector normal(m->m_N[0]);
        double sum = 0.0;
        for (int f = 0; f < m->FaceCount(); ++f) {
            const auto P = FacePoints(*m, f);
            const ON_3dVector x = ON_CrossProduct(P[1] - P[0], P[2] - P[0]);
            EXPECT_GT(x * normal, 0.0) << ci << " face " << f;
            sum += 0.5 * x.Length();
            for (int vi = 0; vi < m->VertexCount(); ++vi) {
                const ON_3dPoint Q = m->m_V[vi];
                bool inside = true;
                for (int k = 0; k < 3; ++k)
                    if (ON_CrossProduct(P[(k + 1) % 3] - P[k], Q - P[k]) * normal <= 1e-6) inside = false;
                EXPECT_FALSE(inside) << ci << " vertex " << vi << " inside face " << f;
            }
        }
        EXPECT_NEAR(sum, area, 1e-5 * area) << ci;
        delete m;
    }
    // Points farther from their plane than the tolerance are refused, nearer ones accepted.
    ON_SimpleArray<ON_3dPoint> bent;
    bent.Append(ON_3dPoint(0, 0, 0));
    bent.Append(ON_3dPoint(1, 0, 0));
    bent.Append(ON_3dPoint(1, 1, 0.05));
    bent.Append(ON_3dPoint(0, 1, 0));
    EXPECT_EQ(ON_Mesh::From3dPolygon(bent, 0.001), nullptr);
    ON_Mesh target;
    EXPECT_EQ(ON_Mesh::From3dPolygon(bent, 0.1, &target), &target);
    EXPECT_EQ(target.FaceCount(), 2);
}

}  // namespace
