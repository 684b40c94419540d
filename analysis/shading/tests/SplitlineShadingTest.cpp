// Split lines: the angle to the pull direction on a real sphere
// tessellation, the sign rule of host and own meshes, the colour border, the
// fitted pull direction against a brute-force search, bad input and threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/HevKrSplitlineShading.h"
#include "analysis/shading/tests/HighlightParameters.h"
#include "analysis/shading/tests/ShadingOperationFixture.h"
#include "analysis/shading/tests/MapOnThreads.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

constexpr double kSplitPi = 3.14159265358979323846;

struct SplitMesh {
    std::vector<float> vertices;
    std::vector<float> normals;
    int Count() const { return static_cast<int>(vertices.size() / 3); }
    void Add(double px, double py, double pz, double nx, double ny, double nz) {
        vertices.insert(vertices.end(), {float(px), float(py), float(pz)});
        normals.insert(normals.end(), {float(nx), float(ny), float(nz)});
    }
};

std::vector<float> SplitShade(HevKrSplitlineMapping& mapping, const SplitMesh& mesh, int normalCount = -1) {
    std::vector<float> out(2 * mesh.Count(), -1.0f);
    mapping.computeMapping(0, normalCount < 0 ? mesh.Count() : normalCount, mesh.normals.data(), mesh.Count(),
                           mesh.vertices.data(), 0, nullptr, out.data(), 0, nullptr);
    return out;
}

void SplitCollect(HevKrSplitlineMapping& mapping, const SplitMesh& mesh) {
    mapping.computeMapping(1, mesh.Count(), mesh.normals.data(), mesh.Count(), mesh.vertices.data(), 0, nullptr,
                           nullptr, 0, nullptr);
}

// A sphere of radius r about the origin as one rational biquadratic face,
// u around z (counter-clockwise, [0, 4]) and v from the south pole to the
// north pole ([0, 2]), so that du x dv points outwards; the face keeps the
// band v0..v1 away from the poles.
OrvaneTestBreps::Twins SphereBand(double r, double v0, double v1) {
    using namespace OrvaneTestBreps;
    const Curve2d ring = Circle2d(0.0, 0.0, 1.0, false);
    const double h = std::sqrt(0.5);
    const double meridian[5][3] = {{0, -1, 1}, {1, -1, h}, {1, 0, 1}, {1, 1, h}, {0, 1, 1}};
    Surface s;
    s.degreeU = 2;
    s.degreeV = 2;
    s.countU = static_cast<int>(ring.poles.size());
    s.countV = 5;
    s.knotsU = ring.knots;
    s.knotsV = {0, 0, 0, 1, 1, 2, 2, 2};
    for (std::size_t i = 0; i < ring.poles.size(); ++i) {
        for (int j = 0; j < 5; ++j) {
            s.poles.push_back({r * ring.poles[i][0] * meridian[j][0], r * ring.poles[i][1] * meridian[j][0],
                               r * meridian[j][1]});
            s.weights.push_back(ring.weights[i] * meridian[j][2]);
        }
    }
    Description d;
    d.name = "SphereBand";
    d.faces.push_back({s, {DomainLoop(0.0, v0, 4.0, v1)}});
    return Build(d);
}

SplitMesh SplitMeshOf(const ON_Mesh& mesh) {
    SplitMesh out;
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        out.vertices.insert(out.vertices.end(), {mesh.m_V[i].x, mesh.m_V[i].y, mesh.m_V[i].z});
        out.normals.insert(out.normals.end(), {mesh.m_N[i].x, mesh.m_N[i].y, mesh.m_N[i].z});
    }
    return out;
}

double SplitPolarAngle(const float* p) {
    return std::atan2(std::hypot(double(p[0]), double(p[1])), double(p[2]));
}

TEST(SplitlineMapping, SphereTessellationShadesThePolarAngleOverPi) {
    OrvaneTestBreps::Twins sphere = SphereBand(40.0, 0.15, 1.85);
    ON_MeshParameters parameters;
    parameters.m_tolerance = 0.05;
    ON_SimpleArray<ON_Mesh*> meshes;
    ASSERT_TRUE(zh::MeshBrepFaces(*sphere.brep, parameters, meshes));
    ASSERT_EQ(meshes.Count(), 1);
    const SplitMesh mesh = SplitMeshOf(*meshes[0]);
    ASSERT_GT(mesh.Count(), 200);

    auto mapping = HevKrSplitlineMapping::Create();
    mapping->SetDirections(Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1), false, true);
    // The analysis's own tessellation: its normals are taken as they are.
    mapping->SetReTessellated(true);
    const std::vector<float> own = SplitShade(*mapping, mesh);
    // A host mesh: its normals are taken negated.
    mapping->SetReTessellated(false);
    mapping->ResetRange();
    const std::vector<float> host = SplitShade(*mapping, mesh);
    double worst = 0.0, worstHost = 0.0, smallest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < mesh.Count(); ++i) {
        const double theta = SplitPolarAngle(&mesh.vertices[3 * i]);
        worst = std::max(worst, std::fabs(own[2 * i] - theta / kSplitPi));
        worstHost = std::max(worstHost, std::fabs(host[2 * i] - (1.0 - theta / kSplitPi)));
        smallest = std::min(smallest, kSplitPi - theta);
        EXPECT_EQ(own[2 * i + 1], 0.0f);
    }
    EXPECT_LT(worst, 2e-6);
    EXPECT_LT(worstHost, 2e-6);
    // The smallest angle of the host pass is that of the vertex nearest the
    // south pole, and it is kept with that vertex.
    EXPECT_NEAR(mapping->GetMinimumAngle(), smallest, 2e-6);
    const Krx3DPoint at = mapping->GetMinimumPosition();
    EXPECT_NEAR(kSplitPi - std::atan2(std::hypot(at.GetX(), at.GetY()), at.GetZ()), smallest, 2e-6);
    for (int i = 0; i < meshes.Count(); ++i) {
        delete meshes[i];
    }
}

TEST(SplitlineMapping, TheColourBorderFollowsTheSplitAngle) {
    struct Case {
        double degrees;
        int border;
    };
    // (4095 div 2) - round(alpha x 4095 / 180).
    const Case cases[] = {{0.0, 2047}, {3.0, 2047 - 68}, {-3.0, 2047 + 68}, {90.0, 0}, {NAN, 2047}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const auto texture = HevKrSplitlineMapping::BuildTexture(c.degrees * kSplitPi / 180.0);
        ASSERT_EQ(texture->GetWidth(), 4096);
        ASSERT_EQ(texture->GetBytesPerSample(), 3);
        const std::uint8_t* t = texture->GetData();
        int firstRed = -1;
        for (int i = 0; i < 4096; ++i) {
            const bool red = t[3 * i] == 255 && t[3 * i + 1] == 0 && t[3 * i + 2] == 0;
            const bool green = t[3 * i] == 0 && t[3 * i + 1] == 255 && t[3 * i + 2] == 0;
            ASSERT_TRUE(red || green) << i;
            if (red && firstRed < 0) {
                firstRed = i;
            }
            if (firstRed >= 0) {
                ASSERT_TRUE(red) << i;
            }
        }
        EXPECT_EQ(firstRed, c.border);
    }
    // A normal perpendicular to the pull direction falls on the border of
    // the angle 0: s = 1/2, texel 2047 of 4096 wrapped coordinates.
    auto mapping = HevKrSplitlineMapping::Create();
    mapping->SetReTessellated(true);
    SplitMesh side;
    side.Add(1, 0, 0, 1, 0, 0);
    EXPECT_EQ(SplitShade(*mapping, side)[0], 0.5f);
    EXPECT_EQ(static_cast<int>(0.5f * 4095.0f), 2047);
}

TEST(SplitlineMapping, OneNormalColoursEveryVertexAndAdjustedNormalsFaceTheView) {
    auto mapping = HevKrSplitlineMapping::Create();
    mapping->SetDirections(Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1), false, true);
    mapping->SetReTessellated(true);
    SplitMesh plane;
    for (int i = 0; i < 10; ++i) {
        plane.Add(i, 2 * i, 0, 0, 0.6, 0.8);
    }
    const std::vector<float> one = SplitShade(*mapping, plane, 1);
    for (int i = 0; i < plane.Count(); ++i) {
        EXPECT_FLOAT_EQ(one[2 * i], static_cast<float>(std::acos(0.8) / kSplitPi));
    }
    // Seen from behind, with the normals turned towards the viewer: the same
    // colours as from the front.
    mapping->SetViewNormal(Krx3DDirection(0, 0, 1));
    mapping->SetAdjustNormals(true);
    SplitMesh back = plane;
    for (float& n : back.normals) {
        n = -n;
    }
    const std::vector<float> front = SplitShade(*mapping, plane);
    const std::vector<float> behind = SplitShade(*mapping, back);
    EXPECT_EQ(front, behind);
}

// Normals of the height field z = f(x, y), one per grid point.
SplitMesh SplitHeightField(double (*fx)(double, double), double (*fy)(double, double), int n) {
    SplitMesh mesh;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = -1.0 + 2.0 * i / (n - 1), y = -1.0 + 2.0 * j / (n - 1);
            Krx3DVector normal(-fx(x, y), -fy(x, y), 1.0);
            normal.Normalize();
            mesh.Add(x, y, 0.0, normal[0], normal[1], normal[2]);
        }
    }
    return mesh;
}

double SplitSumOfSquares(const std::vector<Krx3DVector>& normals, double alpha, const Krx3DVector& d) {
    HevKrNormalDeviation function(normals, alpha);
    KrxNDVector f(static_cast<int>(normals.size()));
    // Back to the variables (a, b) of the direction.
    const double theta = std::acos(std::clamp(d[2], -1.0, 1.0));
    const double phi = std::atan2(d[0], d[1]);
    const double x[2] = {theta / kSplitPi, phi / (2 * kSplitPi)};
    function.Evaluate(x, f);
    double s = 0.0;
    for (int i = 0; i < f.GetSize(); ++i) {
        s += f[i] * f[i];
    }
    return s;
}

Krx3DVector SplitSpherical(double thetaDegrees, double phiDegrees) {
    const double t = thetaDegrees * kSplitPi / 180.0, p = phiDegrees * kSplitPi / 180.0;
    return Krx3DVector(std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t));
}

TEST(SplitlineMapping, FittedPullDirection) {
    // A cap symmetric about z: the pull direction is z.
    {
        auto mapping = HevKrSplitlineMapping::Create();
        mapping->SetReTessellated(true);
        mapping->SetSplitAngle(3.0 * kSplitPi / 180.0);
        SplitMesh cap;
        for (int ring = 0; ring <= 8; ++ring) {
            for (int k = 0; k < 24; ++k) {
                const Krx3DVector n = SplitSpherical(7.5 * ring, 15.0 * k + 3.0);
                cap.Add(n[0], n[1], n[2], n[0], n[1], n[2]);
            }
        }
        SplitCollect(*mapping, cap);
        ASSERT_EQ(mapping->GetCollectedNormals().size(), cap.normals.size() / 3);
        mapping->SolveBestDirection();
        const Krx3DVector best = mapping->GetBestDirectionVector().GetNormalized();
        EXPECT_GT(best[2], std::cos(1e-4));
    }
    // A bicubic patch z = 1.45 x^2 + 0.1 x^3 - 0.2 x y^2 + 0.1 y^3 over
    // [-1, 1]^2, bent so far (about 140 degrees across) that no direction
    // draws every normal: the split angle is set half a degree short of the
    // best a brute-force search gets, so that the residual measures the fit.
    // The fit is no worse than the best direction of a search on a 0.1 degree
    // grid.
    {
        auto mapping = HevKrSplitlineMapping::Create();
        mapping->SetReTessellated(true);
        const SplitMesh patch = SplitHeightField(
            [](double x, double y) { return 2.9 * x + 0.3 * x * x - 0.2 * y * y; },
            [](double x, double y) { return -0.4 * x * y + 0.3 * y * y; }, 15);
        SplitCollect(*mapping, patch);
        const std::vector<Krx3DVector> normals = mapping->GetCollectedNormals();
        double minimax = kSplitPi;
        for (int t = 0; t <= 180; ++t) {
            for (int p = 0; p < 360; ++p) {
                const Krx3DVector d = SplitSpherical(t, p);
                double worst = 0.0;
                for (const Krx3DVector& n : normals) {
                    worst = std::max(worst, std::acos(std::clamp(n.Dot(d), -1.0, 1.0)));
                }
                minimax = std::min(minimax, worst);
            }
        }
        ASSERT_GT(minimax, 60.0 * kSplitPi / 180.0);
        const double alpha = 0.5 * kSplitPi - minimax + 0.5 * kSplitPi / 180.0;
        mapping->SetSplitAngle(alpha);
        mapping->SolveBestDirection();
        const Krx3DVector fitted = mapping->GetBestDirectionVector();
        ASSERT_NEAR(fitted.Length(), 1.0, 1e-9) << "the fit ran";
        const double fit = SplitSumOfSquares(normals, alpha, fitted);
        // A whole-sphere search on a 1 degree grid finds the basin, a 0.1
        // degree grid around it (and around the fit) its bottom.
        double coarseBest = std::numeric_limits<double>::infinity();
        double coarseTheta = 0.0, coarsePhi = 0.0;
        for (int t = 0; t <= 180; ++t) {
            for (int p = 0; p < 360; ++p) {
                const double s = SplitSumOfSquares(normals, alpha, SplitSpherical(t, p));
                if (s < coarseBest) {
                    coarseBest = s;
                    coarseTheta = t;
                    coarsePhi = p;
                }
            }
        }
        const double fitTheta = std::acos(fitted[2]) * 180.0 / kSplitPi;
        const double fitPhi = std::atan2(fitted[1], fitted[0]) * 180.0 / kSplitPi;
        double fine = coarseBest;
        const double centres[2][2] = {{coarseTheta, coarsePhi}, {fitTheta, fitPhi}};
        for (const auto& c : centres) {
            for (int dt = -20; dt <= 20; ++dt) {
                for (int dp = -20; dp <= 20; ++dp) {
                    const double t = std::round(c[0] * 10.0) / 10.0 + 0.1 * dt;
                    const double p = std::round(c[1] * 10.0) / 10.0 + 0.1 * dp;
                    fine = std::min(fine, SplitSumOfSquares(normals, alpha, SplitSpherical(t, p)));
                }
            }
        }
        EXPECT_LE(fit, fine * (1.0 + 1e-9)) << "fit " << fit << " grid " << fine;
    }
}

TEST(SplitlineMapping, BadNormalsAndCountsGiveDefinedCoordinates) {
    auto mapping = HevKrSplitlineMapping::Create();
    mapping->SetReTessellated(true);
    SplitMesh mesh;
    mesh.Add(0, 0, 0, NAN, 0, 1);
    mesh.Add(1, 0, 0, 0, 0, 0);
    mesh.Add(NAN, 0, 0, 0, 0, 1);
    mesh.Add(1, 1, 0, 0, 0, 3);  // too long: clamped into acos' range
    const std::vector<float> out = SplitShade(*mapping, mesh);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[2], 0.5f);
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_EQ(out[6], 0.0f);
    for (float v : out) {
        EXPECT_TRUE(std::isfinite(v));
    }
    // Counts that disagree write zeros, never past the vertex count.
    std::vector<float> short_(2 * mesh.Count() + 2, 7.0f);
    mapping->computeMapping(0, 3, mesh.normals.data(), mesh.Count(), mesh.vertices.data(), 0, nullptr,
                            short_.data(), 0, nullptr);
    for (int i = 0; i < 2 * mesh.Count(); ++i) {
        EXPECT_EQ(short_[i], 0.0f);
    }
    EXPECT_EQ(short_[2 * mesh.Count()], 7.0f);
    // Collecting leaves out the short and the broken normals; the fit of
    // nothing keeps the zero sum.
    auto empty = HevKrSplitlineMapping::Create();
    SplitCollect(*empty, mesh);
    EXPECT_EQ(empty->GetCollectedNormals().size(), 2u);
    empty->ResetCollectedNormals();
    empty->SolveBestDirection();
    EXPECT_EQ(empty->GetBestDirectionVector().Length(), 0.0);
}

TEST(SplitlineMappingThreads, EightThreadsMatchOneThreadBitForBit) {
    auto mapping = HevKrSplitlineMapping::Create();
    mapping->SetDirections(Krx3DDirection(1, 0, 0), Krx3DDirection(0.3, -0.2, 0.9), false, true);
    std::vector<SplitMesh> meshes;
    for (int m = 0; m < 40; ++m) {
        SplitMesh mesh;
        for (int k = 0; k < 2500; ++k) {
            const Krx3DVector n = SplitSpherical(180.0 * ((k * 37 + m * 11) % 2500) / 2500.0, 0.7 * k + m);
            mesh.Add(n[0] * 5 + m, n[1] * 5, n[2] * 5, n[0], n[1], n[2]);
        }
        meshes.push_back(mesh);
    }
    std::vector<std::vector<float>> single(meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        single[i] = SplitShade(*mapping, meshes[i]);
    }
    const double singleMinimum = mapping->GetMinimumAngle();
    mapping->ResetRange();
    const std::vector<std::vector<float>> parallel =
        MapOnThreads(meshes, 8, [&](const SplitMesh& mesh) { return SplitShade(*mapping, mesh); });
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        ASSERT_EQ(single[i].size(), parallel[i].size());
        EXPECT_EQ(std::memcmp(single[i].data(), parallel[i].data(), single[i].size() * sizeof(float)), 0) << i;
    }
    EXPECT_EQ(mapping->GetMinimumAngle(), singleMinimum);
}

// ---- the operation

void AddSplitlineParameters(const HevKrRefPtr<HevKrParList>& list) {
    HevKrParFactory& f = HevKrParFactory::Instance();
    f.AddDoubleParameter(list, u"SplitlinesAngle", 1, 0.05235987755982988, 5);
    f.AddBoolParameter(list, u"SplitComputeBestDir", 0, false);
    f.AddBoolParameter(list, u"SplitlineAdjNormal", 1, false);
    f.AddDoubleParameter(list, u"SplitlineMinValue", 0, 0.0, 5);
    list->ClearChanged();
}

class SplitlineOperationTest : public shading_test::OperationFixture<HevKrSplitlineMapping, HevKrSplitlineOperation> {
protected:
    void AddOperationParameters() override {
        AddSplitlineParameters(parameters);
    }
};

TEST_F(SplitlineOperationTest, ParametersReachTheMappingTheTextureAndTheOutput) {
    parameters->SetInt(HevKrWString(u"ShadingType"), 1);
    const HevKrWString direction(u"Direction");
    const double pull[3] = {0.0, 0.6, 0.8};
    for (int i = 0; i < 3; ++i) {
        parameters->SetDoubleAt(direction, i, pull[i]);
    }
    operation->Activate(document, HevKrRefPtr<HevKrDspMapping>(mapping), input, true, true, true, false);
    ASSERT_TRUE(operation->IsActive());
    EXPECT_TRUE(operation->GetTextureWrap());
    EXPECT_NEAR(mapping->GetPullDirection()[1], 0.6, 1e-15);
    EXPECT_NEAR(mapping->GetPullDirection()[2], 0.8, 1e-15);
    // Own tessellation ("ReTessellate" on) and its normals as they are.
    EXPECT_TRUE(mapping->IsReTessellated());
    ASSERT_EQ(operation->GetMaterials()->GetCount(), 1);
    const auto* impl = shading_test::ImplOf(operation->GetMaterials()->GetAt(0));
    ASSERT_TRUE(impl->texture);
    EXPECT_EQ(impl->texture.Get(), operation->GetTexture().Get());
    EXPECT_TRUE(impl->textureWrap);
    // "SplitlinesAngle" NaN, negative or zero: a texture with a border, no
    // crash, and the border where the closed form puts it.
    for (double alpha : {double(NAN), -0.1, 0.0}) {
        parameters->SetDouble(HevKrWString(u"SplitlinesAngle"), alpha);
        operation->UpdateMapping(0, false);
        const auto texture = operation->GetTexture();
        ASSERT_TRUE(texture);
        const int border = HevKrSplitlineMapping::BorderTexel(alpha);
        EXPECT_EQ(texture->GetData()[3 * std::clamp(border, 0, 4095)], border <= 4095 ? 255 : 0);
    }
    // The smallest angle goes to "SplitlineMinValue" after a shading pass.
    SplitMesh mesh;
    mesh.Add(3, 4, 5, 0, 0, 1);
    SplitShade(*mapping, mesh);
    operation->UpdateOutput();
    EXPECT_NEAR(parameters->GetDouble(HevKrWString(u"SplitlineMinValue")), std::acos(0.8), 1e-7);
    operation->Deactivate(false);
    EXPECT_FALSE(mapping->IsReTessellated());
}

}  // namespace
