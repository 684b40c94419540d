// Tessellation of many breps at once (zh::MeshBrepsFaces): the sag taken at the
// scale of the whole model, the same meshes on any number of threads, and each
// brep's failure kept to that brep.
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/algorithms/tests/BorderTestSupport.h"
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Batch {
    std::vector<ON_SimpleArray<ON_Mesh*>> meshes;
    std::vector<char> ok;
    Batch() = default;
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch()
    {
        for (auto& list : meshes) bordertest::DeleteAll(list);
    }
};

// Every test brep, and each again moved and scaled down, spread over a region
// far larger than any of them.
std::vector<std::unique_ptr<ON_Brep>> Model()
{
    std::vector<std::unique_ptr<ON_Brep>> breps;
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds())
        breps.push_back(std::move(OrvaneTestBreps::Build(OrvaneTestBreps::Describe(kind)).brep));
    breps.push_back(bordertest::Sphere(2.5));
    breps.push_back(bordertest::Cone(1.5, 3.0));
    breps.push_back(bordertest::PeriodicCylinder(1.0, 2.0));
    const std::size_t n = breps.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto copy = std::make_unique<ON_Brep>(*breps[i]);
        const ON_Xform move = ON_Xform::TranslationTransformation(ON_3dVector(40.0 + 7.0 * i, -30.0, 12.0)) *
                              ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), 0.3);
        EXPECT_TRUE(copy->Transform(move));
        breps.push_back(std::move(copy));
    }
    return breps;
}

std::vector<const ON_Brep*> Pointers(const std::vector<std::unique_ptr<ON_Brep>>& breps)
{
    std::vector<const ON_Brep*> out;
    for (const auto& b : breps) out.push_back(b.get());
    return out;
}

// Bit for bit: every array of the two meshes.
::testing::AssertionResult SameMesh(const ON_Mesh& x, const ON_Mesh& y)
{
    if (x.VertexCount() != y.VertexCount() || x.FaceCount() != y.FaceCount() || x.m_N.Count() != y.m_N.Count() ||
        x.m_FN.Count() != y.m_FN.Count() || x.m_S.Count() != y.m_S.Count())
        return ::testing::AssertionFailure() << "counts differ";
    for (int k = 0; k < x.VertexCount(); ++k) {
        if (x.m_V[k].x != y.m_V[k].x || x.m_V[k].y != y.m_V[k].y || x.m_V[k].z != y.m_V[k].z)
            return ::testing::AssertionFailure() << "vertex " << k;
        if (x.m_N[k].x != y.m_N[k].x || x.m_N[k].y != y.m_N[k].y || x.m_N[k].z != y.m_N[k].z)
            return ::testing::AssertionFailure() << "normal " << k;
        if (x.m_S[k].x != y.m_S[k].x || x.m_S[k].y != y.m_S[k].y)
            return ::testing::AssertionFailure() << "surface parameters " << k;
    }
    for (int k = 0; k < x.FaceCount(); ++k) {
        for (int j = 0; j < 4; ++j)
            if (x.m_F[k].vi[j] != y.m_F[k].vi[j]) return ::testing::AssertionFailure() << "face " << k;
        if (x.m_FN[k].x != y.m_FN[k].x || x.m_FN[k].y != y.m_FN[k].y || x.m_FN[k].z != y.m_FN[k].z)
            return ::testing::AssertionFailure() << "face normal " << k;
    }
    return ::testing::AssertionSuccess();
}

TEST(BorderMeshModel, ModelScaleIsTheDiagonalOfTheBoxAroundAllBreps)
{
    auto a = bordertest::Box(1.0, 2.0, 3.0);
    auto b = bordertest::Box(1.0, 1.0, 1.0);
    ASSERT_TRUE(b->Transform(ON_Xform::TranslationTransformation(ON_3dVector(9.0, -4.0, 0.0))));
    // [0, 10] x [-4, 2] x [0, 3]
    const ON_Brep* both[] = {a.get(), b.get()};
    EXPECT_NEAR(zh::MeshModelScale(both, 2), std::sqrt(100.0 + 36.0 + 9.0), 1e-9);
    EXPECT_NEAR(zh::MeshModelScale(both, 1), std::sqrt(1.0 + 4.0 + 9.0), 1e-9);
    // A brep the border cannot take (beyond its coordinate range) does not widen the model.
    auto far = bordertest::Box(1.0, 1.0, 1.0);
    ASSERT_TRUE(far->Transform(ON_Xform::TranslationTransformation(ON_3dVector(10.0 * zh::kBorderMaxCoordinate, 0, 0))));
    const ON_Brep* withFar[] = {a.get(), nullptr, far.get(), b.get()};
    EXPECT_NEAR(zh::MeshModelScale(withFar, 4), std::sqrt(100.0 + 36.0 + 9.0), 1e-9);
    EXPECT_EQ(zh::MeshModelScale(withFar + 1, 2), 0.0);
    EXPECT_EQ(zh::MeshModelScale(nullptr, 0), 0.0);
}

// One thread or eight: the same meshes, bit for bit, and each the one a single
// call gives the brep with the sag the model's scale makes absolute.
TEST(BorderMeshModel, SameMeshesOnOneThreadAsOnEightAsAloneAtTheModelSag)
{
    const auto model = Model();
    const std::vector<const ON_Brep*> breps = Pointers(model);
    const int n = static_cast<int>(breps.size());
    const double scale = zh::MeshModelScale(breps.data(), n);
    ASSERT_GT(scale, 80.0);
    std::vector<ON_MeshParameters> parameters(breps.size());
    // One with an absolute sag of its own, one with a relative sag, the others the defaults.
    parameters[1].m_tolerance = 0.01;
    parameters[2].m_relative_tolerance = 2.0e-4;

    Batch one, eight;
    zh::MeshBrepsFaces(breps.data(), parameters.data(), n, scale, 1, one.meshes, one.ok);
    zh::MeshBrepsFaces(breps.data(), parameters.data(), n, scale, 8, eight.meshes, eight.ok);
    ASSERT_EQ(one.meshes.size(), breps.size());
    ASSERT_EQ(eight.meshes.size(), breps.size());
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE("brep " + std::to_string(i));
        ASSERT_TRUE(one.ok[i]);
        ASSERT_TRUE(eight.ok[i]);
        ASSERT_EQ(one.meshes[i].Count(), breps[i]->m_F.Count());
        ASSERT_EQ(eight.meshes[i].Count(), breps[i]->m_F.Count());
        ON_MeshParameters alone = parameters[i];
        if (alone.m_tolerance == 0.0)
            alone.m_tolerance = (alone.m_relative_tolerance > 0.0 ? alone.m_relative_tolerance : 1.0e-3) * scale;
        ON_SimpleArray<ON_Mesh*> single;
        ASSERT_TRUE(zh::MeshBrepFaces(*breps[i], alone, single));
        ASSERT_EQ(single.Count(), one.meshes[i].Count());
        for (int f = 0; f < single.Count(); ++f) {
            EXPECT_TRUE(SameMesh(*one.meshes[i][f], *eight.meshes[i][f])) << "face " << f;
            EXPECT_TRUE(SameMesh(*single[f], *one.meshes[i][f])) << "face " << f;
        }
        bordertest::DeleteAll(single);
    }
}

// A small curved face in a large model: fewer triangles than at its own scale,
// its centroids within the model's sag of the surface, and still no triangle
// spanning more of the surface's turn than the angle allows (the density a
// coarse sag cannot undercut).
TEST(BorderMeshModel, SmallFaceInALargeModelIsCoarserButKeepsTheAngle)
{
    auto sphere = bordertest::Sphere(1.0);
    auto ground = bordertest::PlaneFace(-100.0, 100.0, -100.0, 100.0, -2.0);
    const ON_Brep* breps[] = {sphere.get(), ground.get()};
    const double scale = zh::MeshModelScale(breps, 2);
    ON_MeshParameters mp[2];
    const double angle = mp[0].m_refine_angle;
    Batch model;
    zh::MeshBrepsFaces(breps, mp, 2, scale, 2, model.meshes, model.ok);
    ASSERT_TRUE(model.ok[0]);
    ASSERT_TRUE(model.ok[1]);
    Batch own;
    zh::MeshBrepsFaces(breps, mp, 1, 0.0, 1, own.meshes, own.ok);
    ASSERT_TRUE(own.ok[0]);

    const ON_Mesh& coarse = *model.meshes[0][0];
    const ON_Mesh& fine = *own.meshes[0][0];
    EXPECT_LT(4 * coarse.FaceCount(), fine.FaceCount());
    const double sag = 1.0e-3 * scale;
    // Closed forms on the unit sphere: the surface point nearest a centroid is
    // along its direction from the centre, and the turn of the surface across a
    // triangle is the angle between its corners' directions.
    double worstSag = 0.0, worstTurn = 0.0;
    for (int t = 0; t < coarse.FaceCount(); ++t) {
        const ON_MeshFace& f = coarse.m_F[t];
        const ON_3dPoint c[3] = {coarse.Vertex(f.vi[0]), coarse.Vertex(f.vi[1]), coarse.Vertex(f.vi[2])};
        const ON_3dPoint centroid = (c[0] + c[1] + c[2]) / 3.0;
        worstSag = std::max(worstSag, 1.0 - ON_3dVector(centroid).Length());
        for (int k = 0; k < 3; ++k) {
            ON_3dVector a(c[k]), b(c[(k + 1) % 3]);
            a.Unitize();
            b.Unitize();
            worstTurn = std::max(worstTurn, std::acos(std::min(1.0, a * b)));
        }
    }
    EXPECT_LE(worstSag, sag);
    // The mesher holds the angle along the edges and twice it inside a face.
    EXPECT_LE(worstTurn, 2.0 * angle);
    EXPECT_GT(worstTurn, angle / 2.0);
}

// A null or bad brep fails alone; a prepared result and an injected border
// failure go to the first brep the batch meshes, as to the first of separate calls.
TEST(BorderMeshModel, FailuresAndPreparedResultsStayWithTheirBrep)
{
    auto box = bordertest::Box(1.0, 1.0, 1.0);
    auto sphere = bordertest::Sphere(0.5);
    ON_Brep empty;
    const ON_Brep* breps[] = {nullptr, box.get(), &empty, sphere.get(), box.get()};
    ON_MeshParameters mp[5];
    {
        Batch b;
        zh::MeshBrepsFaces(breps, mp, 5, 0.0, 4, b.meshes, b.ok);
        const std::vector<char> expected = {0, 1, 0, 1, 1};
        EXPECT_EQ(b.ok, expected);
        EXPECT_EQ(b.meshes[0].Count(), 0);
        EXPECT_EQ(b.meshes[2].Count(), 0);
        EXPECT_EQ(b.meshes[1].Count(), 6);
        EXPECT_EQ(b.meshes[3].Count(), 1);
    }
    {
        zh::PreparedResult r;
        r.value = 1;
        r.meshes.Append(new ON_Mesh());
        zh::PrepareNextResult(zh::HostOp::MeshBrepFaces, std::move(r));
        Batch b;
        zh::MeshBrepsFaces(breps, mp, 5, 0.0, 4, b.meshes, b.ok);
        ASSERT_TRUE(b.ok[1]);
        ASSERT_EQ(b.meshes[1].Count(), 1);
        EXPECT_EQ(b.meshes[1][0]->FaceCount(), 0);  // the prepared one
        EXPECT_TRUE(b.ok[3]);
        EXPECT_TRUE(b.ok[4]);
        EXPECT_EQ(b.meshes[4].Count(), 6);
    }
    {
        zh::ThrowInNextBorderCallForTesting();
        Batch b;
        zh::MeshBrepsFaces(breps, mp, 5, 0.0, 4, b.meshes, b.ok);
        const std::vector<char> expected = {0, 0, 0, 1, 1};
        EXPECT_EQ(b.ok, expected);
        EXPECT_EQ(b.meshes[1].Count(), 0);
        EXPECT_EQ(b.meshes[4].Count(), 6);
    }
}

}  // namespace
