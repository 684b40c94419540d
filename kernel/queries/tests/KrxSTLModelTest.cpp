// The triangle-mesh model: topology rules, trees built once, the distance
// set and the nearest point over several meshes (against a direct
// computation over every triangle).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/queries/KrxSTLMeshSearch.h"
#include "kernel/queries/KrxSTLModelOperatorDist.h"
#include "kernel/queries/KrxSTLModel.h"
#include "testing/KrxMeshBruteForce.h"

namespace {

struct MeshRef {
    KrxSTLModel* mesh;
    explicit MeshRef(KrxSTLModel* m) : mesh(m) {}
    ~MeshRef() { mesh->Release(); }
};

KrxSTLVertex Vertex(float x, float y, float z, std::vector<std::int32_t> faces) {
    KrxSTLVertex v;
    v.position = Krx3DFPoint(x, y, z);
    v.faces = std::move(faces);
    return v;
}

KrxSTLFace Face(std::vector<std::int32_t> vertices) {
    KrxSTLFace f;
    f.vertices = std::move(vertices);
    f.normal = Krx3DFVector(0.5f, 0.5f, 0.5f);
    return f;
}

TEST(KrxSTLModel, TopologyOfTwoTriangles) {
    const struct {
        std::vector<std::int32_t> second;
        bool neighbours;
    } cases[] = {
        {{0, 2, 3}, true},   // shares edge 0-2 run the other way: neighbours
        {{2, 0, 3}, false},  // the same edge run the same way: inconsistent, not neighbours
    };
    for (const auto& k : cases) {
        MeshRef m(new KrxSTLModel(4, 2));
        m.mesh->AddVertex(Vertex(0, 0, 0, {0, 1}));
        m.mesh->AddVertex(Vertex(1, 0, 0, {0}));
        m.mesh->AddVertex(Vertex(1, 1, 0, {0, 1}));
        m.mesh->AddVertex(Vertex(0, 1, 0.5f, {1}));
        m.mesh->AddFace(Face({0, 1, 2}));
        m.mesh->AddFace(Face(k.second));
        m.mesh->BuildTopology();
        const auto& f = m.mesh->GetFaces();
        // Edge 2 of face 0 runs from vertex 2 to vertex 0.
        EXPECT_EQ(f[0].neighbourFaces[2], k.neighbours ? 1 : -1);
        EXPECT_EQ(f[0].neighbourEdges[2], k.neighbours ? 0 : -1);
        EXPECT_EQ(f[1].neighbourFaces[0], k.neighbours ? 0 : -1);
        // Boundary edges keep -1.
        EXPECT_EQ(f[0].neighbourFaces[0], -1);
        EXPECT_EQ(f[0].neighbourFaces[1], -1);
        // The triangle normal is e1 x e2 of unit edges: (0, 0, sin 45 deg).
        EXPECT_NEAR(f[0].normal[2], std::sqrt(0.5), 1e-6);
        EXPECT_EQ(f[0].normal[0], 0.0f);
        // Vertex 1 belongs to face 0 only: its normal is that face's, made unit.
        const Krx3DFVector& n1 = m.mesh->GetVertices()[1].normal;
        EXPECT_NEAR(n1[2], 1.0, 1e-6);
        KrxSTLVertex a, b;
        ASSERT_TRUE(m.mesh->GetEdgeVertices(0, 2, a, b));
        EXPECT_EQ(a.position, Krx3DFPoint(1, 1, 0));
        EXPECT_EQ(b.position, Krx3DFPoint(0, 0, 0));
        EXPECT_FALSE(m.mesh->GetEdgeVertices(0, 3, a, b));
        EXPECT_FALSE(m.mesh->GetEdgeVertices(2, 0, a, b));
    }
}

TEST(KrxSTLModel, DegenerateAndBadFaces) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MeshRef m(new KrxSTLModel(0, 0));
    m.mesh->AddVertex(Vertex(0, 0, 0, {0, 1}));
    m.mesh->AddVertex(Vertex(1, 1, 1, {0, 1}));
    m.mesh->AddVertex(Vertex(2, 2, 2, {0, 99, -4}));
    m.mesh->AddVertex(Vertex(nan, 0, 0, {2}));
    m.mesh->AddFace(Face({0, 1, 2}));      // collinear
    m.mesh->AddFace(Face({1, 0, 7}));      // a vertex that does not exist
    m.mesh->AddFace(Face({3, 0, 1}));      // a vertex that is not a number
    m.mesh->AddFace(Face({0, 1, 2, 1}));   // not a triangle: normal kept
    m.mesh->BuildTopology();
    const auto& f = m.mesh->GetFaces();
    EXPECT_EQ(f[0].normal, Krx3DFVector(0, 0, 1));
    EXPECT_EQ(f[1].normal, Krx3DFVector(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(f[2].normal, Krx3DFVector(0, 0, 1));
    EXPECT_EQ(f[3].normal, Krx3DFVector(0.5f, 0.5f, 0.5f));
    // The box grows only by finite positions.
    Krx3DPoint lo, hi;
    m.mesh->GetBox().GetMin(lo);
    m.mesh->GetBox().GetMax(hi);
    EXPECT_EQ(lo, Krx3DPoint(0, 0, 0));
    EXPECT_EQ(hi, Krx3DPoint(2, 2, 2));
    EXPECT_TRUE(m.mesh->BuildVertexTree());
    EXPECT_EQ(m.mesh->GetVertexTree()->GetCount(), 3);
    // A face tree over faces that point outside the vertices is refused.
    EXPECT_FALSE(m.mesh->BuildFaceTree());
    EXPECT_EQ(m.mesh->GetFaceTree(), nullptr);

    // No faces, no vertices: nothing to build a face tree over.
    MeshRef empty(new KrxSTLModel(-5, -5));
    empty.mesh->BuildTopology();
    EXPECT_FALSE(empty.mesh->BuildFaceTree());
    EXPECT_TRUE(empty.mesh->GetBox().IsEmpty());
}

TEST(KrxSTLModel, TreesAreBuiltOnce) {
    MeshRef m(MeshBruteForce::GridMesh(4, 3, [](double u, double v) { return Krx3DPoint(u, 2 * v, 0); }));
    EXPECT_EQ(m.mesh->GetVertexTree(), nullptr);
    m.mesh->PrepareForDistance();
    const KrxSTLVertexTree* tree = m.mesh->GetVertexTree();
    ASSERT_NE(tree, nullptr);
    m.mesh->PrepareForDistance();
    m.mesh->Prepare();
    EXPECT_EQ(m.mesh->GetVertexTree(), tree);
    EXPECT_EQ(tree->GetCount(), 20);
    EXPECT_EQ(tree->GetDepth(), 4);
    // The tree's box is the mesh box inflated by 0.001 of its diagonal.
    const Krx3DFPoint lo = tree->GetBox().GetMin();
    EXPECT_NEAR(lo[0], -0.001 * std::sqrt(5.0), 1e-9);
    m.mesh->PrepareForProjection();
    const KrxSTLFaceTree* faces = m.mesh->GetFaceTree();
    ASSERT_NE(faces, nullptr);
    EXPECT_TRUE(m.mesh->BuildFaceTree());
    EXPECT_EQ(m.mesh->GetFaceTree(), faces);
    EXPECT_EQ(faces->GetLeafLimit(), 1000);
    EXPECT_EQ(faces->GetFaceCount(), 24);
    // Every interior edge of the grid found its neighbour: 24 faces with 3
    // edges, 14 boundary edges, so 58 edge sides have a neighbour.
    int paired = 0;
    for (const KrxSTLFace& f : m.mesh->GetFaces()) {
        for (std::int32_t n : f.neighbourFaces) {
            paired += n >= 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(paired, 24 * 3 - 14);
}

TEST(KrxSTLModel, DistanceSetFollowsTheMeshList) {
    MeshRef a(MeshBruteForce::GridMesh(2, 2, [](double u, double v) { return Krx3DPoint(u, v, 0); }));
    KrxSTLModelOperatorsDist set;
    EXPECT_EQ(set.GetOperatorCount(), 0);
    Krx3DPoint foot;
    unsigned char flag = 0;
    a.mesh->PrepareForDistance();
    KrxSTLModelOperatorsDist fresh;
    fresh.SetModels({a.mesh, nullptr, a.mesh});
    ASSERT_EQ(fresh.GetOperatorCount(), 3);
    EXPECT_NEAR(fresh.GetOperator(0)->Distance(foot, flag, Krx3DPoint(0.5, 0.5, 1)), 1.0, 1e-12);
    // A null mesh leaves its operator without one: NaN.
    EXPECT_TRUE(std::isnan(fresh.GetOperator(1)->Distance(foot, flag, Krx3DPoint(0.5, 0.5, 1))));
    KrxSTLModelOperatorDist* second = fresh.GetOperator(2);
    fresh.SetModels({a.mesh});
    EXPECT_EQ(fresh.GetOperatorCount(), 1);
    EXPECT_EQ(fresh.GetOperator(2), nullptr);
    EXPECT_NE(second, nullptr);
}

TEST(KrxSTLModel, NearestPointOverSeveralMeshes) {
    // Two parallel plates 1 below and 1 above z = 0, and a third at z = 3.
    MeshRef low(MeshBruteForce::GridMesh(3, 3, [](double u, double v) { return Krx3DPoint(u, v, -1); }));
    MeshRef high(MeshBruteForce::GridMesh(3, 3, [](double u, double v) { return Krx3DPoint(u, v, 1); }));
    MeshRef far(MeshBruteForce::GridMesh(3, 3, [](double u, double v) { return Krx3DPoint(u, v, 3); }));
    for (KrxSTLModel* m : {low.mesh, high.mesh, far.mesh}) {
        m->PrepareForDistance();
    }
    const std::vector<KrxSTLModel*> list{nullptr, far.mesh, low.mesh, high.mesh};
    KrxSTLModelOperatorsDist set;
    set.SetModels(list);

    double kept = -1.0;
    unsigned char flag = 7;
    unsigned char found = 0;
    Krx3DPoint foot;
    FindNearestMeshPoint(kept, flag, found, Krx3DPoint(0.25, 0.5, 0.0), foot, list, set);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(flag, 1);
    EXPECT_NEAR(kept, 1.0, 1e-12);
    // Equal minima: the first in list order (the low plate) stays.
    EXPECT_NEAR(foot[2], -1.0, 1e-12);
    EXPECT_NEAR(foot[0], 0.25, 1e-7);

    // Only null entries: nothing kept, the found flag untouched.
    kept = -1.0;
    found = 0;
    FindNearestMeshPoint(kept, flag, found, Krx3DPoint(0.5, 0.5, 0.5), foot, {nullptr, nullptr}, set);
    EXPECT_EQ(kept, -1.0);
    EXPECT_EQ(found, 0);

    // Against a direct computation over every triangle of every mesh.
    for (const Krx3DPoint& q : {Krx3DPoint(2.0, -0.5, 0.3), Krx3DPoint(0.1, 0.9, 2.2), Krx3DPoint(0.5, 0.5, 5)}) {
        kept = -1.0;
        found = 0;
        FindNearestMeshPoint(kept, flag, found, q, foot, list, set);
        double best = 1e300;
        for (KrxSTLModel* m : {far.mesh, low.mesh, high.mesh}) {
            Krx3DPoint f;
            best = std::min(best, MeshBruteForce::Nearest(*m, q, f));
        }
        // The meshes are stored in single precision.
        EXPECT_EQ(found, 1);
        EXPECT_NEAR(kept, best, 1e-6);
        EXPECT_NEAR((foot - q).Length(), kept, 1e-6);
    }
}

TEST(KrxSTLModel, NearestPointWithoutMeasurableMeshFindsNothing) {
    // A mesh of vertices without faces, prepared: no face to measure.
    MeshRef a(new KrxSTLModel(2, 0));
    a.mesh->AddVertex(Vertex(0, 0, 0, {}));
    a.mesh->AddVertex(Vertex(1, 1, 0, {}));
    a.mesh->BuildTopology();
    a.mesh->PrepareForDistance();
    KrxSTLModelOperatorsDist set;
    set.SetModels({a.mesh});
    double kept = -1.0;
    unsigned char flag = 0;
    unsigned char found = 0;
    Krx3DPoint foot(4, 5, 6);
    FindNearestMeshPoint(kept, flag, found, Krx3DPoint(0, 0, 1), foot, {a.mesh}, set);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(kept, -1.0);
    EXPECT_EQ(foot, Krx3DPoint(4, 5, 6));
}

}  // namespace
