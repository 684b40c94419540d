// The mesh tree: line hits and nearest points against brute force over every triangle,
// computed here by plain plane and edge geometry (not by the tree's methods).
#include "platform/host/mesh/opennurbs_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct Tri {
    ON_3dPoint P[3];
    int face;
};

// The triangles of the valid faces, quads split along the diagonal 0-2.
std::vector<Tri> Triangles(const ON_Mesh& m)
{
    std::vector<Tri> out;
    for (int i = 0; i < m.FaceCount(); ++i) {
        const ON_MeshFace& f = m.m_F[i];
        if (!f.IsValid(m.VertexCount())) continue;
        const ON_3dPoint c[4] = {m.m_V[f.vi[0]], m.m_V[f.vi[1]], m.m_V[f.vi[2]], m.m_V[f.vi[3]]};
        out.push_back({{c[0], c[1], c[2]}, i});
        if (f.IsQuad()) out.push_back({{c[0], c[2], c[3]}, i});
    }
    return out;
}

// A height field of quads and triangles plus a soup of random triangles: a few thousand
// triangles in all.
ON_Mesh RandomMesh(std::mt19937& rng)
{
    ON_Mesh m;
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const int n = 31;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m.SetVertex(m.VertexCount(), ON_3dPoint(i * 0.2, j * 0.2, 0.3 * std::sin(0.7 * i) * std::cos(0.5 * j) + 0.05 * u(rng)));
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            const int a = i * n + j, b = (i + 1) * n + j, c = (i + 1) * n + j + 1, d = i * n + j + 1;
            if ((i + 2 * j) % 3 == 0) {
                m.SetQuad(m.FaceCount(), a, b, c, d);
            } else {
                m.SetTriangle(m.FaceCount(), a, b, c);
                m.SetTriangle(m.FaceCount(), a, c, d);
            }
        }
    for (int k = 0; k < 1200; ++k) {
        const ON_3dPoint c(3.0 + 3.0 * u(rng), 3.0 + 3.0 * u(rng), 1.5 * u(rng));
        const int v0 = m.VertexCount();
        for (int q = 0; q < 3; ++q)
            m.SetVertex(v0 + q, ON_3dPoint(c.x + 0.4 * u(rng), c.y + 0.4 * u(rng), c.z + 0.4 * u(rng)));
        m.SetTriangle(m.FaceCount(), v0, v0 + 1, v0 + 2);
    }
    return m;
}

// Segment/triangle by the plane equation and edge sides. margin: the smallest distance of
// the hit to the triangle's edges over its size (negative outside).
bool PlaneHit(const Tri& t, const ON_Line& l, double& lt, ON_3dPoint& P, double& margin)
{
    const ON_3dVector n = ON_CrossProduct(t.P[1] - t.P[0], t.P[2] - t.P[0]);
    const ON_3dVector d = l.to - l.from;
    const double den = n * d;
    if (std::fabs(den) < 1e-9 * n.Length() * d.Length()) return false;
    lt = (n * (t.P[0] - l.from)) / den;
    if (lt < -1e-9 || lt > 1.0 + 1e-9) return false;
    P = l.from + d * lt;
    margin = 1e300;
    double size = 0.0;
    for (int k = 0; k < 3; ++k) size = std::max(size, t.P[k].DistanceTo(t.P[(k + 1) % 3]));
    for (int k = 0; k < 3; ++k) {
        const ON_3dVector e = t.P[(k + 1) % 3] - t.P[k];
        ON_3dVector inward = ON_CrossProduct(n, e);
        inward.Unitize();
        margin = std::min(margin, ((P - t.P[k]) * inward) / size);
    }
    return true;
}

ON_3dPoint SegmentClosest(const ON_3dPoint& A, const ON_3dPoint& B, const ON_3dPoint& P)
{
    const ON_3dVector d = B - A;
    double s = ((P - A) * d) / (d * d);
    s = std::min(1.0, std::max(0.0, s));
    return A + d * s;
}

// The nearest point of a triangle: the foot on the plane when it lies inside, else the
// nearest of the three edges.
double TriangleDistance(const Tri& t, const ON_3dPoint& P)
{
    ON_3dVector n = ON_CrossProduct(t.P[1] - t.P[0], t.P[2] - t.P[0]);
    n.Unitize();
    const ON_3dPoint F = P - n * ((P - t.P[0]) * n);
    bool inside = true;
    for (int k = 0; k < 3; ++k)
        if (ON_CrossProduct(t.P[(k + 1) % 3] - t.P[k], F - t.P[k]) * n < 0.0) inside = false;
    if (inside) return P.DistanceTo(F);
    double best = 1e300;
    for (int k = 0; k < 3; ++k) best = std::min(best, P.DistanceTo(SegmentClosest(t.P[k], t.P[(k + 1) % 3], P)));
    return best;
}

TEST(MeshTree, LineHitsAgainstBruteForce)
{
    std::mt19937 rng(2024);
    ON_Mesh m = RandomMesh(rng);
    const std::vector<Tri> tris = Triangles(m);
    ASSERT_GT(tris.size(), 2500u);
    const ON_MeshTree* tree = m.MeshTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree, m.MeshTree());  // built once
    EXPECT_EQ(tree->TriangleCount(), static_cast<int>(tris.size()));
    std::uniform_real_distribution<double> u(-1.0, 7.0), z(-2.5, 2.5);
    int checkedHits = 0;
    for (int s = 0; s < 300; ++s) {
        const ON_Line line(ON_3dPoint(u(rng), u(rng), z(rng)), ON_3dPoint(u(rng), u(rng), z(rng)));
        ON_SimpleArray<ON_CMX_EVENT> ev;
        const bool any = tree->IntersectLine(line, ev);
        EXPECT_EQ(any, ev.Count() > 0);
        for (int i = 1; i < ev.Count(); ++i) EXPECT_LE(ev[i - 1].m_C[0].m_t, ev[i].m_C[0].m_t);
        // Every clear brute-force hit is among the events, on the same face.
        for (const Tri& t : tris) {
            double lt, margin;
            ON_3dPoint P;
            if (!PlaneHit(t, line, lt, P, margin) || margin < 1e-7) continue;
            bool found = false;
            for (int i = 0; i < ev.Count(); ++i)
                if (ev[i].m_M[0].m_face_index == t.face && std::fabs(ev[i].m_C[0].m_t - lt) < 1e-9 &&
                    ev[i].m_C[0].m_P.DistanceTo(P) < 1e-9)
                    found = true;
            EXPECT_TRUE(found) << "segment " << s << " face " << t.face;
            ++checkedHits;
        }
        // Every event is a brute-force hit (within rounding of an edge) and its points agree.
        for (int i = 0; i < ev.Count(); ++i) {
            const ON_CMX_EVENT& e = ev[i];
            EXPECT_EQ(e.m_type, ON_CMX_EVENT::cmx_point);
            bool found = false;
            for (const Tri& t : tris) {
                double lt, margin;
                ON_3dPoint P;
                if (t.face == e.m_M[0].m_face_index && PlaneHit(t, line, lt, P, margin) && margin > -1e-9 &&
                    std::fabs(lt - e.m_C[0].m_t) < 1e-9)
                    found = true;
            }
            EXPECT_TRUE(found) << "segment " << s << " event " << i;
            EXPECT_LT(e.m_C[0].m_P.DistanceTo(line.PointAt(e.m_C[0].m_t)), 1e-12);
            // The mesh point is the weighted sum of its face's corners.
            const ON_MeshFace& f = m.m_F[e.m_M[0].m_face_index];
            ON_3dPoint W(0, 0, 0);
            double wsum = 0.0;
            for (int k = 0; k < 4; ++k) {
                if (k == 3 && f.IsTriangle()) break;
                W = W + ON_3dPoint(m.m_V[f.vi[k]]) * e.m_M[0].m_t[k];
                wsum += e.m_M[0].m_t[k];
            }
            EXPECT_NEAR(wsum, 1.0, 1e-9);
            EXPECT_LT(W.DistanceTo(e.m_C[0].m_P), 1e-9);
        }
    }
    EXPECT_GT(checkedHits, 300);
}

TEST(MeshTree, ClosestPointAgainstBruteForce)
{
    std::mt19937 rng(77);
    ON_Mesh m = RandomMesh(rng);
    const std::vector<Tri> tris = Triangles(m);
    std::uniform_real_distribution<double> u(-2.0, 8.0), z(-3.0, 3.0);
    for (int s = 0; s < 200; ++s) {
        const ON_3dPoint P(u(rng), u(rng), z(rng));
        ON_MESH_POINT mp;
        ASSERT_TRUE(m.GetClosestPoint(P, &mp));
        EXPECT_EQ(mp.m_mesh, &m);
        double brute = 1e300;
        for (const Tri& t : tris) brute = std::min(brute, TriangleDistance(t, P));
        EXPECT_NEAR(P.DistanceTo(mp.m_P), brute, 1e-12 * (1.0 + brute)) << s;
        // The answer lies on its face: its distance to that face is the answer's own.
        double own = 1e300;
        for (const Tri& t : tris)
            if (t.face == mp.m_face_index) own = std::min(own, TriangleDistance(t, P));
        EXPECT_NEAR(own, brute, 1e-12 * (1.0 + brute));
        // A maximum distance below the answer refuses; above it accepts.
        ON_3dPoint Q;
        int fi = -1;
        EXPECT_FALSE(m.GetClosestPoint(P, &Q, &fi, 0.5 * brute + 1e-300));
        EXPECT_TRUE(m.GetClosestPoint(P, &Q, &fi, 2.0 * brute + 1e-9));
        EXPECT_EQ(fi, mp.m_face_index);
    }
}

TEST(MeshTree, MutatorsDropTheTree)
{
    ON_Mesh m;
    m.SetVertex(0, ON_3dPoint(0, 0, 0));
    m.SetVertex(1, ON_3dPoint(1, 0, 0));
    m.SetVertex(2, ON_3dPoint(0, 1, 0));
    m.SetTriangle(0, 0, 1, 2);
    const ON_Line probe(ON_3dPoint(0.2, 0.2, -1), ON_3dPoint(0.2, 0.2, 1));
    ON_SimpleArray<ON_CMX_EVENT> ev;
    ASSERT_TRUE(m.MeshTree()->IntersectLine(probe, ev));
    EXPECT_NEAR(ev[0].m_C[0].m_t, 0.5, 1e-15);
    // Moving the mesh up by 0.5 moves the hit.
    ASSERT_TRUE(m.Transform(ON_Xform::TranslationTransformation(ON_3dVector(0, 0, 0.5))));
    ev.Empty();
    ASSERT_TRUE(m.MeshTree()->IntersectLine(probe, ev));
    EXPECT_NEAR(ev[0].m_C[0].m_t, 0.75, 1e-7);
    // An in-place edit followed by DestroyTree is seen too.
    m.m_V[0].z = m.m_V[1].z = m.m_V[2].z = -0.5f;
    m.DestroyTree();
    ev.Empty();
    ASSERT_TRUE(m.MeshTree()->IntersectLine(probe, ev));
    EXPECT_NEAR(ev[0].m_C[0].m_t, 0.25, 1e-7);
    // A copy builds its own tree.
    const ON_Mesh copy = m;
    EXPECT_NE(copy.MeshTree(), m.MeshTree());
    ON_MESH_POINT mp;
    ASSERT_TRUE(copy.GetClosestPoint(ON_3dPoint(0.2, 0.2, 3), &mp));
    EXPECT_EQ(mp.m_mesh, &copy);
}

// Segment against one triangle: a table of the cases.
TEST(MeshTree, LineAndTriangleTable)
{
    const ON_3dPoint A(0, 0, 0), B(2, 0, 0), C(0, 2, 0);
    struct Case {
        ON_Line line;
        int rc;
        double t0, t1;
    };
    const Case cases[] = {
        {ON_Line(ON_3dPoint(0.5, 0.5, -1), ON_3dPoint(0.5, 0.5, 3)), 1, 0.25, 0.25},   // through the inside
        {ON_Line(ON_3dPoint(1.5, 1.5, -1), ON_3dPoint(1.5, 1.5, 1)), 0, 0, 0},         // beside the triangle
        {ON_Line(ON_3dPoint(0.5, 0.5, 1), ON_3dPoint(0.5, 0.5, 2)), 0, 0, 0},          // stops short
        {ON_Line(ON_3dPoint(0.5, 0.5, 1), ON_3dPoint(0.5, 0.5, 0)), 1, 1, 1},          // ends on it
        {ON_Line(ON_3dPoint(-1, 0.5, 1), ON_3dPoint(3, 0.5, 1)), 0, 0, 0},             // parallel above
        {ON_Line(ON_3dPoint(-1, 0.5, 0), ON_3dPoint(3, 0.5, 0)), 2, 0.25, 0.625},      // in the plane, across
        {ON_Line(ON_3dPoint(-2, 5, 0), ON_3dPoint(5, 5, 0)), 0, 0, 0},                 // in the plane, outside
        {ON_Line(ON_3dPoint(1, 0, -1), ON_3dPoint(1, 0, 1)), 1, 0.5, 0.5},             // through an edge
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        ON_3dPoint bc[2];
        double t[2] = {-7, -7};
        const int rc = ON_IntersectLineAndTriangle(A, B, C, c.line, 0.0, bc, t);
        ASSERT_EQ(rc, c.rc) << i;
        if (rc == 0) continue;
        EXPECT_NEAR(t[0], c.t0, 1e-11) << i;
        EXPECT_NEAR(t[1], c.t1, 1e-11) << i;
        for (int k = 0; k < 2; ++k) {
            const ON_3dPoint W = A * bc[k].x + B * bc[k].y + C * bc[k].z;
            EXPECT_LT(W.DistanceTo(c.line.PointAt(t[k])), 1e-14) << i;
        }
    }
    // Degenerate input answers none.
    ON_3dPoint bc[2];
    double t[2];
    EXPECT_EQ(ON_IntersectLineAndTriangle(A, B, A, ON_Line(ON_3dPoint(0, 0, -1), ON_3dPoint(0, 0, 1)), 0.0, bc, t), 0);
    EXPECT_EQ(ON_IntersectLineAndTriangle(A, B, C, ON_Line(ON_3dPoint(0.5, 0.5, 0), ON_3dPoint(0.5, 0.5, 0)), 0.0, bc, t), 0);
    EXPECT_EQ(ON_IntersectLineAndTriangle(A, B, C, ON_Line(ON_3dPoint(std::nan(""), 0.5, 0), ON_3dPoint(0.5, 0.5, 1)), 0.0,
                                          bc, t),
              0);
    // Coordinates whose products overflow answer none rather than a made-up hit.
    const ON_3dPoint far(1e300, 0, 0);
    EXPECT_EQ(ON_IntersectLineAndTriangle(A, far, C, ON_Line(ON_3dPoint(1, 0.5, -1e300), ON_3dPoint(1, 0.5, 1e300)), 0.0,
                                          bc, t),
              0);
    // A tolerance widens the triangle.
    const ON_Line nearMiss(ON_3dPoint(-0.01, 0.5, -1), ON_3dPoint(-0.01, 0.5, 1));
    EXPECT_EQ(ON_IntersectLineAndTriangle(A, B, C, nearMiss, 0.0, bc, t), 0);
    EXPECT_EQ(ON_IntersectLineAndTriangle(A, B, C, nearMiss, 0.02, bc, t), 1);
}

// A segment through a shared edge, and one lying in a face: reported once, and as an overlap.
TEST(MeshTree, SharedEdgesAndOverlaps)
{
    ON_Mesh m;
    m.SetVertex(0, ON_3dPoint(0, 0, 0));
    m.SetVertex(1, ON_3dPoint(1, 0, 0));
    m.SetVertex(2, ON_3dPoint(1, 1, 0));
    m.SetVertex(3, ON_3dPoint(0, 1, 0));
    m.SetTriangle(0, 0, 1, 2);
    m.SetTriangle(1, 0, 2, 3);
    ON_SimpleArray<ON_CMX_EVENT> ev;
    // Through the diagonal shared by both triangles.
    ASSERT_TRUE(m.MeshTree()->IntersectLine(ON_Line(ON_3dPoint(0.3, 0.3, 1), ON_3dPoint(0.3, 0.3, -1)), ev));
    ASSERT_EQ(ev.Count(), 1);
    EXPECT_EQ(ev[0].m_M[0].m_face_index, 0);
    // Lying in the plane across both triangles.
    ev.Empty();
    ASSERT_TRUE(m.MeshTree()->IntersectLine(ON_Line(ON_3dPoint(-1, 0.25, 0), ON_3dPoint(2, 0.25, 0)), ev));
    ASSERT_GE(ev.Count(), 1);
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < ev.Count(); ++i) {
        EXPECT_EQ(ev[i].m_type, ON_CMX_EVENT::cmx_overlap);
        lo = std::min(lo, ev[i].m_C[0].m_t);
        hi = std::max(hi, ev[i].m_C[1].m_t);
    }
    EXPECT_NEAR(lo, 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(hi, 2.0 / 3.0, 1e-12);
    // A quad split on its diagonal reports one hit on the quad.
    ON_Mesh q;
    for (int i = 0; i < 4; ++i) q.SetVertex(i, ON_3dPoint(m.m_V[i]));
    q.SetQuad(0, 0, 1, 2, 3);
    ev.Empty();
    ASSERT_TRUE(q.MeshTree()->IntersectLine(ON_Line(ON_3dPoint(0.5, 0.5, 1), ON_3dPoint(0.5, 0.5, -1)), ev));
    ASSERT_EQ(ev.Count(), 1);
    EXPECT_EQ(ev[0].m_M[0].m_face_index, 0);
    EXPECT_NEAR(ev[0].m_M[0].m_t[0] + ev[0].m_M[0].m_t[2], 1.0, 1e-12);
    // A miss and a degenerate segment.
    ev.Empty();
    EXPECT_FALSE(q.MeshTree()->IntersectLine(ON_Line(ON_3dPoint(2, 2, 1), ON_3dPoint(2, 2, -1)), ev));
    EXPECT_FALSE(q.MeshTree()->IntersectLine(ON_Line(ON_3dPoint(0.5, 0.5, 0), ON_3dPoint(0.5, 0.5, 0)), ev));
    EXPECT_EQ(ev.Count(), 0);
}

}  // namespace
