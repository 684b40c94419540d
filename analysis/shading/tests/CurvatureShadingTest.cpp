#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "analysis/shading/HevKrCurvatureShading.h"
#include "analysis/shading/tests/MapOnThreads.h"
#include "analysis/shading/tests/ShadingFaces.h"

namespace {

namespace sfc = shading_faces;

struct CurvMesh {
    std::vector<float> vertices, normals;
    std::vector<double> parameters;
    int faceIndex = 0;
    int Count() const { return static_cast<int>(vertices.size() / 3); }
};

CurvMesh CurvFromHostMesh(const ON_Mesh& mesh, int faceIndex) {
    CurvMesh m;
    m.faceIndex = faceIndex;
    for (int i = 0; i < mesh.m_V.Count(); ++i) {
        m.vertices.insert(m.vertices.end(), {mesh.m_V[i].x, mesh.m_V[i].y, mesh.m_V[i].z});
    }
    for (int i = 0; i < mesh.m_N.Count(); ++i) {
        m.normals.insert(m.normals.end(), {mesh.m_N[i].x, mesh.m_N[i].y, mesh.m_N[i].z});
    }
    for (int i = 0; i < mesh.m_S.Count(); ++i) {
        m.parameters.insert(m.parameters.end(), {mesh.m_S[i].x, mesh.m_S[i].y});
    }
    return m;
}

std::vector<float> CurvMap(HevKrDspMapping& mapping, const CurvMesh& m, bool withParameters = true) {
    std::vector<float> out(2 * static_cast<std::size_t>(m.Count()), -1.0f);
    const int nS = withParameters ? static_cast<int>(m.parameters.size() / 2) : 0;
    mapping.computeMapping(0, static_cast<int>(m.normals.size() / 3), m.normals.data(), m.Count(), m.vertices.data(),
                           nS, nS > 0 ? m.parameters.data() : nullptr, out.data(), m.faceIndex, nullptr);
    return out;
}

double CurvClamped(double s) { return std::min(std::max(s, 0.0), 0.9999); }

struct CurvRealFace {
    std::string name;
    std::function<ON_NurbsSurface*()> make;
    double closedForm;  // NaN: the peer only
    bool pole = false;  // the tessellation has vertices at a pole
};

class CurvatureOnCurvRealFaces : public ::testing::TestWithParam<CurvRealFace> {};

// Every vertex of the host tessellation: the coordinate is r / (2 radius 2)
// clamped, with r = 1 / max(|k1|, |k2|) from OpenCASCADE at the vertex's
// (u, v); the smallest and largest radius are those of the peer. Where the
// peer has no curvature (a pole, where the tangent plane collapses) the
// closed form stands in: the surface is smooth there.
TEST_P(CurvatureOnCurvRealFaces, RadiusPerVertexMatchesThePeer) {
    const CurvRealFace& face = GetParam();
    ON_NurbsSurface* surface = face.make();
    Handle(Geom_BSplineSurface) twin = sfc::Twin(*surface);
    ON_Surface* owned = surface;
    sfc::FaceBody body = sfc::MakeFaceBody(owned);
    ASSERT_EQ(body.faces.size(), 1u);
    auto meshes = sfc::Meshes(*body.brep, 0.5);
    ASSERT_EQ(meshes.size(), 1u);
    const CurvMesh mesh = CurvFromHostMesh(*meshes[0], 0);
    ASSERT_GT(mesh.Count(), 20);
    ASSERT_EQ(mesh.parameters.size(), 2 * static_cast<std::size_t>(mesh.Count()));

    auto mapping = HevKrCurvatureMapping::Create();
    const double radius2 = 40.0;
    mapping->SetRadius2(radius2);
    mapping->SetFaces(body.faces);
    mapping->ResetRange();
    const std::vector<float> out = CurvMap(*mapping, mesh);

    double peerMin = HUGE_VAL, peerMax = 0.0;
    int poles = 0;
    for (int i = 0; i < mesh.Count(); ++i) {
        const double u = mesh.parameters[2 * i], v = mesh.parameters[2 * i + 1];
        double r = sfc::PeerRadius(twin, u, v);
        if (std::isnan(r) && std::isfinite(face.closedForm)) {
            r = face.closedForm;
            ++poles;
        }
        ASSERT_TRUE(std::isfinite(r) || r == HUGE_VAL) << face.name << " vertex " << i;
        if (std::isfinite(face.closedForm)) {
            ASSERT_NEAR(r, face.closedForm, 1e-6 * face.closedForm) << face.name << " peer at vertex " << i;
        }
        peerMin = std::min(peerMin, r);
        peerMax = std::max(peerMax, r);
        ASSERT_NEAR(out[2 * i], CurvClamped(r / (2.0 * radius2)), 1e-6) << face.name << " vertex " << i;
        ASSERT_EQ(out[2 * i + 1], 0.0f);
    }
    EXPECT_NEAR(mapping->GetMinimumValue(), peerMin, 1e-6 * peerMin) << face.name;
    EXPECT_NEAR(mapping->GetMaximumValue(), peerMax, 1e-6 * peerMax) << face.name;
    EXPECT_EQ(mapping->GetFailedCount(), 0);
    EXPECT_EQ(poles > 0, face.pole) << face.name;
}

INSTANTIATE_TEST_SUITE_P(
    Faces, CurvatureOnCurvRealFaces,
    ::testing::Values(CurvRealFace{"cylinder", [] { return sfc::QuarterCylinder(50.0, 80.0); }, 50.0},
                      CurvRealFace{"sphere", [] { return sfc::SphereZone(40.0); }, 40.0},
                      CurvRealFace{"torus", [] { return sfc::TorusPatch(60.0, 15.0); }, 15.0},
                      CurvRealFace{"torus_outer",
                                   [] { return sfc::Revolved(sfc::ProfileArc(60.0, 0.0, 15.0, -sfc::kPi / 3.0,
                                                                             sfc::kPi / 3.0),
                                                             0.5 * sfc::kPi); },
                                   15.0},
                      CurvRealFace{"torus_top",
                                   [] { return sfc::Revolved(sfc::ProfileArc(60.0, 0.0, 15.0, sfc::kPi / 3.0,
                                                                             2.0 * sfc::kPi / 3.0),
                                                             0.5 * sfc::kPi); },
                                   15.0},
                      CurvRealFace{"torus_inner",
                                   [] { return sfc::Revolved(sfc::ProfileArc(60.0, 0.0, 15.0, 2.0 * sfc::kPi / 3.0,
                                                                             4.0 * sfc::kPi / 3.0),
                                                             0.5 * sfc::kPi); },
                                   15.0},
                      CurvRealFace{"octant_with_pole",
                                   [] { return sfc::Revolved(sfc::ProfileArc(0.0, 0.0, 40.0, 0.0, 0.5 * sfc::kPi),
                                                             0.5 * sfc::kPi); },
                                   40.0, true},
                      CurvRealFace{"bicubic", [] { return sfc::Bicubic(); }, std::nan("")}),
    [](const ::testing::TestParamInfo<CurvRealFace>& info) { return info.param.name; });

// A quarter cone of half-angle 36.87 degrees (apex at the origin, rim of
// radius 30 at height 40): the smallest radius of curvature at a vertex at
// distance rho from the axis is rho / cos(alpha), down to the apex, where
// the curvature has no bound and the radius reads 0.
TEST(CurvatureShading, ConeReadsItsClosedFormRadiusDownToTheApexWhereItIsZero) {
    ON_NurbsSurface* surface = sfc::Revolved({{0.0, 0.0, 1.0}, {30.0, 40.0, 1.0}}, 0.5 * sfc::kPi);
    ON_Surface* owned = surface;
    sfc::FaceBody body = sfc::MakeFaceBody(owned);
    ASSERT_EQ(body.faces.size(), 1u);
    auto meshes = sfc::Meshes(*body.brep, 0.5);
    ASSERT_EQ(meshes.size(), 1u);
    const CurvMesh mesh = CurvFromHostMesh(*meshes[0], 0);
    ASSERT_GT(mesh.Count(), 20);
    auto mapping = HevKrCurvatureMapping::Create();
    const double radius2 = 40.0;
    mapping->SetRadius2(radius2);
    mapping->SetFaces(body.faces);
    mapping->ResetRange();
    const std::vector<float> out = CurvMap(*mapping, mesh);
    const double cosAlpha = 0.8;
    int apex = 0;
    for (int i = 0; i < mesh.Count(); ++i) {
        const double x = mesh.vertices[3 * i], y = mesh.vertices[3 * i + 1];
        const double rho = std::hypot(x, y);
        apex += rho < 1e-9 ? 1 : 0;
        ASSERT_NEAR(out[2 * i], CurvClamped(rho / cosAlpha / (2.0 * radius2)), 1e-6) << "vertex " << i;
    }
    EXPECT_GT(apex, 0);
    EXPECT_EQ(mapping->GetMinimumValue(), 0.0);
    EXPECT_NEAR(mapping->GetMaximumValue(), 30.0 / cosAlpha, 1e-6);
    EXPECT_EQ(mapping->GetFailedCount(), 0);
}

TEST(CurvatureShading, FlatPatchShadesInTheOkBandAndRaisesTheMaximumToInfinity) {
    sfc::FaceBody body = sfc::MakeFaceBody(sfc::FlatPatch());
    auto meshes = sfc::Meshes(*body.brep, 0.5);
    ASSERT_EQ(meshes.size(), 1u);
    const CurvMesh mesh = CurvFromHostMesh(*meshes[0], 0);
    auto mapping = HevKrCurvatureMapping::Create();
    mapping->SetFaces(body.faces);
    const std::vector<float> out = CurvMap(*mapping, mesh);
    for (int i = 0; i < mesh.Count(); ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], 0.9999f);
    }
    EXPECT_EQ(mapping->GetMaximumValue(), HUGE_VAL);
}

// Without surface parameters each vertex is projected onto its face: the
// same radii as at the tessellation's parameters.
TEST(CurvatureShading, VerticesWithoutParametersAreProjectedOntoTheFace) {
    sfc::FaceBody body = sfc::MakeFaceBody(sfc::SphereZone(40.0));
    auto meshes = sfc::Meshes(*body.brep, 0.5);
    const CurvMesh mesh = CurvFromHostMesh(*meshes[0], 0);
    auto mapping = HevKrCurvatureMapping::Create();
    mapping->SetRadius2(30.0);
    mapping->SetFaces(body.faces);
    const std::vector<float> out = CurvMap(*mapping, mesh, false);
    for (int i = 0; i < mesh.Count(); ++i) {
        ASSERT_NEAR(out[2 * i], 40.0 / 60.0, 1e-5) << i;
    }
    EXPECT_NEAR(mapping->GetMinimumValue(), 40.0, 1e-5);
}

// The ramp: a radius up to radius 1 takes colour 1, up to radius 2 colour 2,
// larger ones the OK colour, read at the texel the coordinate r / (2 r2)
// addresses.
TEST(CurvatureShading, RampColoursTheRadiusBands) {
    const unsigned char c1[3] = {255, 0, 0}, c2[3] = {255, 255, 0}, ok[3] = {0, 255, 0};
    struct Case {
        double r1, r2;
    };
    for (const Case& c : {Case{2.0, 3.0}, Case{10.0, 50.0}, Case{0.5, 0.75}}) {
        std::vector<unsigned char> rgb;
        HevKrCurvatureOperation::FillRamp(2048, c.r1, c.r2, false, c1, c2, ok, rgb);
        ASSERT_EQ(rgb.size(), 3u * 2048u);
        for (double r : {0.1 * c.r1, 0.9 * c.r1, 1.1 * c.r1, 0.5 * (c.r1 + c.r2), 0.95 * c.r2, 1.05 * c.r2, 5.0 * c.r2,
                         HUGE_VAL}) {
            const double s = CurvClamped(r / (2.0 * c.r2));
            const int texel = static_cast<int>(s * 2048);
            const unsigned char* expected = r <= c.r1 ? c1 : (r <= c.r2 ? c2 : ok);
            EXPECT_EQ(0, std::memcmp(&rgb[3 * texel], expected, 3)) << "r1 " << c.r1 << " r2 " << c.r2 << " r " << r;
        }
    }
    // Head impact (and a radius 2 of 0.001 or less) split at a quarter.
    std::vector<unsigned char> rgb;
    HevKrCurvatureOperation::FillRamp(2048, 2.0, 3.0, true, c1, c2, ok, rgb);
    EXPECT_EQ(0, std::memcmp(&rgb[3 * 512], c1, 3));
    EXPECT_EQ(0, std::memcmp(&rgb[3 * 513], c2, 3));
    EXPECT_EQ(0, std::memcmp(&rgb[3 * 1025], ok, 3));
    HevKrCurvatureOperation::FillRamp(2048, 2.0, 0.0, false, c1, c2, ok, rgb);
    EXPECT_EQ(0, std::memcmp(&rgb[3 * 512], c1, 3));
}

// The head (diameter 165) outside a convex cylinder of radius 50 touches it
// only where it stands: never blocked, a contact value of at most 1 (colour
// 1 of the head ramp, which splits at a quarter).
TEST(CurvatureShading, HeadOnAConvexCylinderIsNeverBlocked) {
    sfc::FaceBody body = sfc::MakeFaceBody(sfc::QuarterCylinder(50.0, 80.0));
    auto meshes = sfc::Meshes(*body.brep, 1.0);
    const CurvMesh mesh = CurvFromHostMesh(*meshes[0], 0);
    auto mapping = HevKrCurvatureMapping::Create();
    mapping->SetBody(body.body);
    mapping->SetFaces(body.faces);
    mapping->SetHeadImpact(true);
    mapping->SetRadius1(60.0);
    mapping->SetReTessellated(true);  // the tessellation's normals point outwards
    const std::vector<float> out = CurvMap(*mapping, mesh);
    for (int i = 0; i < mesh.Count(); ++i) {
        ASSERT_GT(out[2 * i], 0.0f) << i;
        ASSERT_LE(out[2 * i], 0.25f) << i;
        double q = 0.0, d = 0.0;
        const Krx3DPoint p(mesh.vertices[3 * i], mesh.vertices[3 * i + 1], mesh.vertices[3 * i + 2]);
        const Krx3DVector n(-mesh.normals[3 * i], -mesh.normals[3 * i + 1], -mesh.normals[3 * i + 2]);
        ASSERT_FALSE(mapping->HeadTest(p, n, 165.0, q, d)) << i;
    }
    EXPECT_TRUE(mapping->IsHeadImpacted());
    EXPECT_EQ(mapping->GetMaximumValue(), 0.0);
}

// Inside a tube of radius 50 the head (radius 82.5) sinks into the opposite
// wall everywhere: blocked, colour 2, and no vertex counts as reachable.
TEST(CurvatureShading, HeadInsideANarrowTubeIsBlockedEverywhere) {
    std::vector<ON_Surface*> quarters;
    for (int k = 0; k < 4; ++k) {
        quarters.push_back(sfc::RotatedZ(sfc::QuarterCylinder(50.0, 80.0), k * 0.5 * sfc::kPi));
    }
    sfc::FaceBody body = sfc::MakeMultiFaceBody(quarters);
    ASSERT_EQ(body.faces.size(), 4u);
    auto meshes = sfc::Meshes(*body.brep, 1.0);
    ASSERT_EQ(meshes.size(), 4u);
    auto mapping = HevKrCurvatureMapping::Create();
    mapping->SetBody(body.body);
    mapping->SetFaces(body.faces);
    mapping->SetHeadImpact(true);
    mapping->SetRadius1(60.0);
    mapping->SetReTessellated(true);
    mapping->SetInvertNormals(true);  // the head inside
    for (int f = 0; f < 4; ++f) {
        const CurvMesh mesh = CurvFromHostMesh(*meshes[static_cast<std::size_t>(f)], f);
        const std::vector<float> out = CurvMap(*mapping, mesh);
        for (int i = 0; i < mesh.Count(); ++i) {
            // q = R - (t + 0.01) + 1 with t = 100 - 82.5 the gap to the far wall.
            ASSERT_GT(out[2 * i], 0.25f) << f << " " << i;
            ASSERT_LE(out[2 * i], 0.475f + 1e-6f) << f << " " << i;
        }
    }
    EXPECT_FALSE(mapping->IsHeadImpacted());
}

// Each mesh of a body of several faces is shaded against its own face, found
// by the brep face index the host passes with it.
TEST(CurvatureShading, EachMeshOfABodyIsShadedAgainstTheFaceOfItsIndex) {
    sfc::FaceBody body = sfc::MakeMultiFaceBody(
        {sfc::QuarterCylinder(50.0, 80.0), sfc::SphereZone(40.0), sfc::RotatedZ(sfc::TorusPatch(60.0, 15.0), sfc::kPi)});
    ASSERT_EQ(body.faces.size(), 3u);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(body.faces[static_cast<std::size_t>(f)]->GetFaceIndex(), f);
    }
    auto meshes = sfc::Meshes(*body.brep, 0.5);
    ASSERT_EQ(meshes.size(), 3u);
    auto mapping = HevKrCurvatureMapping::Create();
    mapping->SetRadius2(100.0);
    mapping->SetBody(body.body);
    mapping->SetFaces(body.faces);
    const double radii[3] = {50.0, 40.0, 15.0};
    for (int f = 0; f < 3; ++f) {
        const CurvMesh mesh = CurvFromHostMesh(*meshes[static_cast<std::size_t>(f)], f);
        const std::vector<float> out = CurvMap(*mapping, mesh);
        for (int i = 0; i < mesh.Count(); ++i) {
            ASSERT_NEAR(out[2 * i], radii[f] / 200.0, 1e-6) << "face " << f << " vertex " << i;
        }
    }
    // An index no face has shades nothing.
    CurvMesh stray = CurvFromHostMesh(*meshes[0], 7);
    const std::vector<float> out = CurvMap(*mapping, stray);
    EXPECT_EQ(out[0], -1.0f);
}

// Bad input: parameters or vertices that are not numbers, zero normals, empty
// meshes and limits the coordinate cannot be divided by give defined
// coordinates (the OK band for what cannot be evaluated), never NaN.
TEST(CurvatureShading, BadInputGivesDefinedCoordinates) {
    sfc::FaceBody body = sfc::MakeFaceBody(sfc::SphereZone(40.0));
    auto meshes = sfc::Meshes(*body.brep, 0.5);
    CurvMesh mesh = CurvFromHostMesh(*meshes[0], 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    mesh.parameters[0] = nan;
    mesh.parameters[3] = nan;
    mesh.parameters[9] = HUGE_VAL;
    auto mapping = HevKrCurvatureMapping::Create();
    mapping->SetFaces(body.faces);
    std::vector<float> out = CurvMap(*mapping, mesh);
    EXPECT_FLOAT_EQ(out[0], 0.9999f);
    EXPECT_FLOAT_EQ(out[2], 0.9999f);
    EXPECT_FLOAT_EQ(out[8], 0.9999f);
    EXPECT_EQ(mapping->GetFailedCount(), 3);
    mapping->ResetRange();

    // Vertices that are not numbers do not project: OK band, counted.
    CurvMesh noParameters = CurvFromHostMesh(*meshes[0], 0);
    noParameters.vertices[0] = static_cast<float>(nan);
    out = CurvMap(*mapping, noParameters, false);
    EXPECT_FLOAT_EQ(out[0], 0.9999f);
    EXPECT_EQ(mapping->GetFailedCount(), 1);

    // Zero normals with head impact, and a radius 2 of 0 or NaN.
    CurvMesh zeroNormals = CurvFromHostMesh(*meshes[0], 0);
    std::fill(zeroNormals.normals.begin(), zeroNormals.normals.end(), 0.0f);
    for (double radius2 : {0.0, -3.0, nan}) {
        for (bool head : {false, true}) {
            mapping->SetRadius2(radius2);
            mapping->SetRadius1(head ? 50.0 : 2.0);
            mapping->SetHeadImpact(head);
            out = CurvMap(*mapping, zeroNormals);
            for (int i = 0; i < zeroNormals.Count(); ++i) {
                ASSERT_TRUE(out[2 * i] >= 0.0f && out[2 * i] <= 0.9999f) << radius2 << " " << head << " " << i;
            }
        }
    }

    // Empty meshes and missing arrays write nothing and keep the statistics.
    mapping->SetHeadImpact(false);
    mapping->computeMapping(0, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr);
    float untouched[2] = {-1.0f, -1.0f};
    mapping->computeMapping(0, 1, nullptr, 1, nullptr, 1, nullptr, untouched, 0, nullptr);
    EXPECT_EQ(untouched[0], -1.0f);
    // A mapping without faces shades nothing.
    auto empty = HevKrCurvatureMapping::Create();
    out = CurvMap(*empty, mesh);
    EXPECT_EQ(out[0], -1.0f);
}

// 10^5 vertices mapped on 1 and on 8 threads: bitwise equal coordinates and
// equal statistics.
TEST(CurvatureShading, EightThreadsGiveTheCoordinatesAndStatisticsOfOne) {
    sfc::FaceBody body = sfc::MakeFaceBody(sfc::Bicubic());
    std::vector<CurvMesh> meshes(100);
    for (int m = 0; m < 100; ++m) {
        CurvMesh& mesh = meshes[static_cast<std::size_t>(m)];
        for (int k = 0; k < 1000; ++k) {
            const double u = (m + (k % 25) / 25.0) / 100.0, v = (k / 25) / 40.0;
            mesh.parameters.insert(mesh.parameters.end(), {u, v});
            mesh.vertices.insert(mesh.vertices.end(), {float(60 * u), float(40 * v), 0.0f});
            mesh.normals.insert(mesh.normals.end(), {0.0f, 0.0f, 1.0f});
        }
    }
    auto run = [&](int threads, double& minimum, double& maximum) {
        auto mapping = HevKrCurvatureMapping::Create();
        mapping->SetRadius2(20.0);
        mapping->SetFaces(body.faces);
        mapping->ResetRange();
        auto out = MapOnThreads(meshes, threads, [&](const CurvMesh& mesh) { return CurvMap(*mapping, mesh); });
        minimum = mapping->GetMinimumValue();
        maximum = mapping->GetMaximumValue();
        return out;
    };
    double min1 = 0, max1 = 0, min8 = 0, max8 = 0;
    const auto one = run(1, min1, max1);
    const auto eight = run(8, min8, max8);
    ASSERT_EQ(one.size(), eight.size());
    for (std::size_t m = 0; m < one.size(); ++m) {
        ASSERT_EQ(0, std::memcmp(one[m].data(), eight[m].data(), one[m].size() * sizeof(float))) << m;
    }
    EXPECT_EQ(min1, min8);
    EXPECT_EQ(max1, max8);
    EXPECT_GT(max1, min1);
}

}  // namespace
