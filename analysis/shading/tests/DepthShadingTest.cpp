/*
 * Checks the depth shading of meshes: the coordinate written for each vertex, the largest depth
 * reported, the fitted thinnest direction and the colour bands of the texture. Small helpers turn
 * host tessellations into flat arrays and pass them to a mapping, which carries state from call to
 * call. Against a plane, the meshes are measured first, which settles the lowest level, and only
 * then shaded against that level. With a reference surface, shading runs without measuring.
 * Expected values are worked out here from the same vertices, and a last case repeats both passes
 * on several threads that share one mapping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "analysis/shading/HevKrDepthShading.h"
#include "analysis/shading/tests/MapOnThreads.h"
#include "analysis/shading/tests/ShadingFaces.h"

namespace {

namespace dsf = shading_faces;

// Flat x, y, z triples, laid out as computeMapping takes them. Count() goes by the vertices, so it
// also holds for a mesh without normals, such as the plate grid below.
struct DepthMesh {
    std::vector<float> vertices, normals;
    int Count() const { return static_cast<int>(vertices.size() / 3); }
};

// Copies the coordinates, so the result stays valid after the host mesh and its body are gone;
// DepthTwoFaces relies on this.
DepthMesh DepthFromHostMesh(const ON_Mesh& mesh) {
    DepthMesh m;
    for (int i = 0; i < mesh.m_V.Count(); ++i) m.vertices.insert(m.vertices.end(), {mesh.m_V[i].x, mesh.m_V[i].y, mesh.m_V[i].z});
    for (int i = 0; i < mesh.m_N.Count(); ++i) m.normals.insert(m.normals.end(), {mesh.m_N[i].x, mesh.m_N[i].y, mesh.m_N[i].z});
    return m;
}

// The host's two calls: measuring (no normals) and shading.
void DepthMeasure(HevKrDspMapping& mapping, const DepthMesh& m) {
    // There is no output array: what this call finds stays in the mapping, as the reference level
    // for later shading.
    mapping.computeMapping(0, 0, nullptr, m.Count(), m.vertices.data(), 0, nullptr, nullptr, 0, nullptr);
}

std::vector<float> DepthShade(HevKrDspMapping& mapping, const DepthMesh& m) {
    // Two floats per vertex, the coordinate first. The fill of -1 lies outside the 0 to 1 range of
    // a depth coordinate, so a vertex the mapping skips fails the checks instead of passing as
    // depth 0.
    std::vector<float> out(2 * static_cast<std::size_t>(m.Count()), -1.0f);
    mapping.computeMapping(0, static_cast<int>(m.normals.size() / 3), m.normals.data(), m.Count(), m.vertices.data(),
                           0, nullptr, out.data(), 0, nullptr);
    return out;
}

// Two faces of different shape give two meshes with different lowest vertices, so a level kept per
// mesh instead of over both would show.
std::vector<DepthMesh> DepthTwoFaces() {
    dsf::FaceBody body = dsf::MakeMultiFaceBody({dsf::Bicubic(), dsf::SphereZone(40.0)});
    std::vector<DepthMesh> out;
    for (const auto& mesh : dsf::Meshes(*body.brep, 0.5)) out.push_back(DepthFromHostMesh(*mesh));
    return out;
}

// Over all shaded meshes: s = min(1, d / D5 x 5/6), d the height along the
// plane normal above the lowest vertex of any mesh, measured here in double.
TEST(DepthShading, DepthAboveTheLowestVertexOfAllMeshes) {
    const std::vector<DepthMesh> meshes = DepthTwoFaces();
    ASSERT_EQ(meshes.size(), 2u);
    const Krx3DVector n = Krx3DVector(0.2, 0.3, 0.93).GetNormalized();
    const Krx3DPoint origin(5.0, -3.0, 2.0);
    auto mapping = HevKrDepthMapping::Create();
    const double distances[5] = {10, 20, 30, 40, 50};
    ASSERT_TRUE(mapping->SetDistances(distances));
    mapping->SetPlane(KrxMatPlane(origin, n), false, true);
    // Every mesh is measured before any is shaded: shading the first mesh before the second was
    // measured could use a level that is too high.
    for (const DepthMesh& m : meshes) DepthMeasure(*mapping, m);
    double lowest = HUGE_VAL, largest = 0.0;
    for (const DepthMesh& m : meshes) {
        for (int i = 0; i < m.Count(); ++i) {
            const Krx3DPoint p(m.vertices[3 * i], m.vertices[3 * i + 1], m.vertices[3 * i + 2]);
            lowest = std::min(lowest, n.Dot(p - origin));
        }
    }
    for (const DepthMesh& m : meshes) {
        const std::vector<float> out = DepthShade(*mapping, m);
        for (int i = 0; i < m.Count(); ++i) {
            const Krx3DPoint p(m.vertices[3 * i], m.vertices[3 * i + 1], m.vertices[3 * i + 2]);
            const double d = n.Dot(p - origin) - lowest;
            largest = std::max(largest, d);
            // With D5 = 50 a depth of 30 gives 30 / 50 x 5/6 = 0.5, and 60 or more reaches the cap
            // of 1.
            ASSERT_NEAR(out[2 * i], std::min(1.0, d / 50.0 * 5.0 / 6.0), 1e-6) << i;
            ASSERT_EQ(out[2 * i + 1], 0.0f);
        }
    }
    EXPECT_NEAR(mapping->GetLargestDepth(), largest, 1e-9 * largest);
    // A new plane measures again before the next shading.
    mapping->SetPlane(KrxMatPlane(origin, Krx3DVector(0, 0, 1)), false, true);
    // 1.0e30 is the level before any vertex is measured. Setting a plane has to restore it,
    // because a minimum taken along the old normal means nothing along the new one.
    EXPECT_EQ(mapping->GetReferenceLevel(), 1.0e30);
    for (const DepthMesh& m : meshes) DepthMeasure(*mapping, m);
    double lowestZ = HUGE_VAL;
    // The plane's origin lies at z = 2, so with the normal straight up the level of a vertex is z
    // - 2.
    for (const DepthMesh& m : meshes)
        for (int i = 0; i < m.Count(); ++i) lowestZ = std::min(lowestZ, double(m.vertices[3 * i + 2]) - 2.0);
    EXPECT_NEAR(mapping->GetReferenceLevel(), lowestZ, 1e-9);
}

// With a reference surface (a plane at z = 3) the depth is the distance to
// it along the normal: |z - 3| for a sphere zone below and above it.
TEST(DepthShading, ReferenceSurfaceGivesTheDistanceAlongTheNormal) {
    dsf::FaceBody reference = dsf::MakeFaceBody(dsf::FlatPatch());  // 40 x 30 at z = 3
    dsf::FaceBody shaded = dsf::MakeFaceBody(dsf::RotatedZ(dsf::SphereZone(12.0), 0.2));
    auto meshes = dsf::Meshes(*shaded.brep, 0.2);
    DepthMesh m = DepthFromHostMesh(*meshes[0]);
    // Only x and y move, so the heights and normals stay as tessellated and |z - 3| remains the
    // expected depth.
    for (std::size_t i = 0; i < m.vertices.size(); i += 3) {
        m.vertices[i] += 15.0f;  // over the middle of the plate
        m.vertices[i + 1] += 15.0f;
    }
    auto mapping = HevKrDepthMapping::Create();
    const double distances[5] = {2, 4, 6, 8, 30};
    mapping->SetDistances(distances);
    mapping->SetPlane(KrxMatPlane(Krx3DPoint(), Krx3DVector(0, 0, 1)), false, true);
    // The flag is set while a lowest level still has to be measured. A reference body clears it,
    // which is why the shading below follows without a measuring call.
    EXPECT_TRUE(mapping->GetFirstFlag());
    mapping->SetReferenceBody(HevKrRefPtr<HevKrTopObject>(reference.body.Get()));
    EXPECT_FALSE(mapping->GetFirstFlag());
    const std::vector<float> out = DepthShade(*mapping, m);
    for (int i = 0; i < m.Count(); ++i) {
        const double d = std::fabs(m.vertices[3 * i + 2] - 3.0);
        ASSERT_NEAR(out[2 * i], std::min(1.0, d / 30.0 * 5.0 / 6.0), 1e-6) << i;
    }
    // Off the plate the projection fails: the overflow colour.
    DepthMesh away = m;
    // The plate is 40 wide, so a shift of 500 in x leaves no vertex above or below it.
    for (std::size_t i = 0; i < away.vertices.size(); i += 3) away.vertices[i] += 500.0f;
    const std::vector<float> offPlate = DepthShade(*mapping, away);
    for (std::size_t i = 0; i < offPlate.size(); i += 2) {
        ASSERT_EQ(offPlate[i], 1.0f) << i;
    }
}

// The thinnest direction of a flat plate (tilted by about 8 degrees, so that
// no box axis is its normal) is its normal: the fit starts from the box axis
// of the smallest extent.
TEST(DepthShading, ThinnestDirectionOfAFlatPlateIsItsNormal) {
    const Krx3DVector normal = Krx3DVector(0.08, -0.12, 1.0).GetNormalized();
    const KrxMatPlane plate(Krx3DPoint(3, 4, 5), normal);
    DepthMesh m;
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 15; ++j) {
            Krx3DPoint p;
            plate.PointAt(4.0 * i - 40.0, 3.0 * j - 20.0, p);
            m.vertices.insert(m.vertices.end(), {float(p.GetX()), float(p.GetY()), float(p.GetZ())});
        }
    }
    auto mapping = HevKrDepthMapping::Create();
    mapping->ClearCollectedPoints();
    // The first argument is 3 here, not 0 as in the other calls: the vertices are collected for
    // the fit, without normals or output. The points must be in place before the start vector is
    // chosen, and that vector before the solve.
    mapping->computeMapping(3, 0, nullptr, m.Count(), m.vertices.data(), 0, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(mapping->GetCollectedPoints().size(), static_cast<std::size_t>(m.Count()));
    mapping->StartVectorFromBox();
    mapping->SolveBestDirection();
    const Krx3DVector best = mapping->GetBestDirection().GetNormalized();
    // The sign of the direction is free, hence the absolute value. The limit is half a degree, so
    // the box axis, about 8 degrees off, would not pass: the solve has to improve on its start.
    EXPECT_GT(std::fabs(best.Dot(normal)), std::cos(0.5 * 3.14159265358979 / 180.0)) << best.GetX() << " "
                                                                                        << best.GetY() << " "
                                                                                        << best.GetZ();
}

// The bands: depths up to Dk take colour k, depth D5 maps to 5/6 and takes
// colour 5, deeper the overflow colour; a "Distance5" of 0 is refused.
TEST(DepthShading, BandTextureAndRefusedDistance) {
    const double distances[5] = {100, 200, 300, 400, 500};
    const unsigned char colours[6][3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    std::vector<unsigned char> rgb;
    HevKrDepthOperation::FillTexture(2000, distances, colours, rgb);
    ASSERT_EQ(rgb.size(), 6000u);
    auto colourAtDepth = [&](double d) {
        const double s = std::min(1.0, d / 500.0 * 5.0 / 6.0);
        // Depth 500 gives 5/6, texel 1666, still colour 5; depth 520 gives 0.867, texel 1733,
        // colour 6. Depth 5000 is capped at 1, which would address texel 2000, one past the end,
        // so the index stops at 1999.
        const int texel = std::min(1999, static_cast<int>(s * 2000));
        return static_cast<int>(rgb[3 * texel]);
    };
    EXPECT_EQ(colourAtDepth(50), 1);
    EXPECT_EQ(colourAtDepth(150), 2);
    EXPECT_EQ(colourAtDepth(250), 3);
    EXPECT_EQ(colourAtDepth(350), 4);
    EXPECT_EQ(colourAtDepth(450), 5);
    EXPECT_EQ(colourAtDepth(500), 5);
    EXPECT_EQ(colourAtDepth(520), 6);
    EXPECT_EQ(colourAtDepth(5000), 6);

    auto mapping = HevKrDepthMapping::Create();
    for (double bad : {0.0, -1.0, std::nan("")}) {
        // Only the fifth distance is bad, so the refusal must come from that one.
        const double refused[5] = {1, 2, 3, 4, bad};
        EXPECT_FALSE(mapping->SetDistances(refused)) << bad;
    }
    double kept[5];
    mapping->GetDistances(kept);
    // A new mapping holds 500 as its fifth distance; reading it back shows that the refused calls
    // changed nothing there.
    EXPECT_EQ(kept[4], 500.0);
    // Bad vertices: defined coordinates.
    DepthMesh m;
    m.vertices = {0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 10};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    DepthMeasure(*mapping, m);
    // A NaN fails both comparisons and the fill of -1 fails the first, so this asks for a written,
    // finite coordinate for every vertex, including the one whose x is NaN.
    for (float s : DepthShade(*mapping, m)) ASSERT_TRUE(s >= 0.0f && s <= 1.0f);
    mapping->computeMapping(0, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr);
}

// 10^5 vertices measured and shaded on 1 and 8 threads: bitwise equal
// coordinates and the same largest depth.
TEST(DepthShading, EightThreadsGiveTheCoordinatesOfOne) {
    std::vector<DepthMesh> meshes(100);
    for (int k = 0; k < 100; ++k) {
        for (int i = 0; i < 1000; ++i) {
            // The heights differ from mesh to mesh: mesh 0 is flat at z = 20, while others swing
            // about 20 either way around 0.3 k. The common lowest level therefore has to be
            // gathered across meshes.
            const double x = k + 0.001 * i, y = std::sin(0.37 * i + k), z = std::cos(0.011 * i * k) * 20.0 + k * 0.3;
            meshes[static_cast<std::size_t>(k)].vertices.insert(meshes[static_cast<std::size_t>(k)].vertices.end(),
                                                                {float(x), float(y), float(z)});
            meshes[static_cast<std::size_t>(k)].normals.insert(meshes[static_cast<std::size_t>(k)].normals.end(),
                                                               {0.0f, 0.0f, 1.0f});
        }
    }
    auto run = [&](int threads, double& largest) {
        // Each run has its own mapping, so the second cannot inherit a level or largest depth from
        // the first.
        auto mapping = HevKrDepthMapping::Create();
        mapping->SetPlane(KrxMatPlane(Krx3DPoint(), Krx3DVector(0.1, 0.2, 1.0)), false, true);
        // Measuring is a separate round over all meshes, so that the level is settled before
        // shading starts. The empty vector is returned only because a result per mesh is expected.
        MapOnThreads(meshes, threads, [&](const DepthMesh& m) {
            DepthMeasure(*mapping, m);
            return std::vector<float>();
        });
        auto out = MapOnThreads(meshes, threads, [&](const DepthMesh& m) { return DepthShade(*mapping, m); });
        largest = mapping->GetLargestDepth();
        return out;
    };
    double l1 = 0, l8 = 0;
    const auto one = run(1, l1);
    const auto eight = run(8, l8);
    EXPECT_EQ(l1, l8);
    // Comparing bytes allows no tolerance: a reference level that differed in its last bit between
    // the runs could already show up here.
    for (std::size_t k = 0; k < one.size(); ++k) ASSERT_EQ(0, std::memcmp(one[k].data(), eight[k].data(), one[k].size() * 4)) << k;
}

}  // namespace
