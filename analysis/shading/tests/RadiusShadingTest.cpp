#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <gp_Vec.hxx>

#include "analysis/shading/HevKrRadiusShading.h"
#include "analysis/shading/tests/MapOnThreads.h"
#include "analysis/shading/tests/ShadingFaces.h"
#include "model/features/HevKrParFactory.h"

namespace {

namespace rsf = shading_faces;

struct RadiusMesh {
    std::vector<float> vertices, normals;
    std::vector<double> parameters;
    int faceIndex = 0;
    int Count() const { return static_cast<int>(vertices.size() / 3); }
};

RadiusMesh RadiusFromHostMesh(const ON_Mesh& mesh, int faceIndex) {
    RadiusMesh m;
    m.faceIndex = faceIndex;
    for (int i = 0; i < mesh.m_V.Count(); ++i) m.vertices.insert(m.vertices.end(), {mesh.m_V[i].x, mesh.m_V[i].y, mesh.m_V[i].z});
    for (int i = 0; i < mesh.m_N.Count(); ++i) m.normals.insert(m.normals.end(), {mesh.m_N[i].x, mesh.m_N[i].y, mesh.m_N[i].z});
    for (int i = 0; i < mesh.m_S.Count(); ++i) m.parameters.insert(m.parameters.end(), {mesh.m_S[i].x, mesh.m_S[i].y});
    return m;
}

std::vector<float> RadiusRun(HevKrDspMapping& mapping, int mode, const RadiusMesh& m, bool withParameters = true) {
    std::vector<float> out(2 * static_cast<std::size_t>(m.Count()), -1.0f);
    const int nS = withParameters ? static_cast<int>(m.parameters.size() / 2) : 0;
    mapping.computeMapping(mode, static_cast<int>(m.normals.size() / 3), m.normals.data(), m.Count(),
                           m.vertices.data(), nS, nS > 0 ? m.parameters.data() : nullptr,
                           mode == 0 ? out.data() : nullptr, m.faceIndex, nullptr);
    return out;
}

KrxMatPlane RadiusPlane(const Krx3DVector& normal) { return KrxMatPlane(Krx3DPoint(), normal); }

// A cylinder of radius R with the reference normal along its axis measures R
// at every vertex: the range is [R, R], and a range of no width shades every
// vertex in the first band.
TEST(RadiusShading, CylinderAlongItsAxisMeasuresItsRadiusEverywhere) {
    rsf::FaceBody body = rsf::MakeFaceBody(rsf::QuarterCylinder(50.0, 80.0));
    auto meshes = rsf::Meshes(*body.brep, 0.5);
    const RadiusMesh mesh = RadiusFromHostMesh(*meshes[0], 0);
    auto mapping = HevKrRadiusMapping::Create();
    mapping->SetFaces(body.faces);
    mapping->SetReferencePlane(RadiusPlane(Krx3DVector(0, 0, 1)));
    for (bool withParameters : {true, false}) {
        mapping->ResetRadiusRange();
        RadiusRun(*mapping, 4, mesh, withParameters);
        EXPECT_NEAR(mapping->GetMinimumRadius(), 50.0, 1e-6 * 50.0) << withParameters;
        EXPECT_NEAR(mapping->GetMaximumRadius(), 50.0, 1e-6 * 50.0) << withParameters;
        const std::vector<float> out = RadiusRun(*mapping, 0, mesh, withParameters);
        for (int i = 0; i < mesh.Count(); ++i) {
            ASSERT_EQ(out[2 * i], 0.0f) << i;
            ASSERT_EQ(out[2 * i + 1], 0.0f) << i;
        }
    }
}

// Across the axis the sections along the axis measure 1e30: the maximum is
// capped by the limit.
TEST(RadiusShading, CylinderAcrossItsAxisCapsTheMaximumAtTheLimit) {
    rsf::FaceBody body = rsf::MakeFaceBody(rsf::QuarterCylinder(50.0, 80.0));
    auto meshes = rsf::Meshes(*body.brep, 0.5);
    const RadiusMesh mesh = RadiusFromHostMesh(*meshes[0], 0);
    auto mapping = HevKrRadiusMapping::Create();
    mapping->SetFaces(body.faces);
    mapping->SetRadiusLimit(10000.0);
    mapping->SetReferencePlane(RadiusPlane(Krx3DVector(1, 0, 0)));
    mapping->ResetRadiusRange();
    RadiusRun(*mapping, 4, mesh);
    EXPECT_EQ(mapping->GetMaximumRadius(), 10000.0);
    EXPECT_GE(mapping->GetMinimumRadius(), 50.0 - 1e-6);
}

// A sphere of radius R with a horizontal reference plane: the section through
// a vertex at latitude phi is a circle of radius R cos(phi).
TEST(RadiusShading, SphereWithAHorizontalPlaneGivesTheLatitudeCircle) {
    const double R = 40.0;
    rsf::FaceBody body = rsf::MakeFaceBody(rsf::SphereZone(R));
    auto meshes = rsf::Meshes(*body.brep, 0.2);
    const RadiusMesh mesh = RadiusFromHostMesh(*meshes[0], 0);
    auto mapping = HevKrRadiusMapping::Create();
    mapping->SetFaces(body.faces);
    mapping->SetReferencePlane(RadiusPlane(Krx3DVector(0, 0, 1)));
    mapping->ResetRadiusRange();
    RadiusRun(*mapping, 4, mesh);
    const double low = mapping->GetMinimumRadius(), high = mapping->GetMaximumRadius();
    EXPECT_NEAR(low, R * 0.5, 1e-6);  // latitude 60 degrees
    ASSERT_GT(high, low);
    const std::vector<float> out = RadiusRun(*mapping, 0, mesh);
    for (int i = 0; i < mesh.Count(); ++i) {
        const double u = mesh.parameters[2 * i], v = mesh.parameters[2 * i + 1];
        ON_3dPoint p;
        ASSERT_TRUE(body.brep->m_S[0]->EvPoint(u, v, p));
        const double expected = std::sqrt(p.x * p.x + p.y * p.y);  // R cos(phi)
        ASSERT_NEAR(low + out[2 * i] * (high - low), expected, 2e-5 * R) << i;
    }
}

TEST(RadiusShading, IncrementFromABandCount) {
    struct Case {
        double low, high;
        int bands;
        double increment;
    };
    for (const Case& c : {Case{0, 12, 5, 2.4}, Case{0, 1000, 5, 200}, Case{0, 57, 5, 10}, Case{0, 3300, 5, 600},
                          Case{3, 4, 5, 1}, Case{0, 12, 0, 10}, Case{0, 12, -4, 10}}) {
        EXPECT_NEAR(HevKrRadiusOperation::IncrementForBands(c.low, c.high, c.bands), c.increment, 1e-12)
            << c.low << " " << c.high << " " << c.bands;
    }
}

class RadiusTexture : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrParFactory& f = HevKrParFactory::Instance();
        parameters = HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrXHighlights"));
        const int red[3] = {255, 0, 0}, green[3] = {0, 255, 0}, white[3] = {255, 255, 255};
        f.AddIntArrayParameter(parameters, u"RadiusMinColor", 1, 3, red);
        f.AddIntArrayParameter(parameters, u"RadiusMaxColor", 1, 3, green);
        f.AddIntArrayParameter(parameters, u"RadiusIntColor", 1, 3, white);
        f.AddBoolParameter(parameters, u"RadiusUseIntColor", 1, false);
        f.AddDoubleParameter(parameters, u"RadiusIncrement", 1, 100.0);
        f.AddDoubleParameter(parameters, u"RadiusMinValue", 1, 100.0);
        f.AddDoubleParameter(parameters, u"RadiusMaxValue", 1, 10000.0);
        operation = HevKrMakeRef<HevKrRadiusOperation>(parameters);
    }
    void Set(double increment, double low, double high) {
        parameters->SetDouble(HevKrWString(u"RadiusIncrement"), increment);
        parameters->SetDouble(HevKrWString(u"RadiusMinValue"), low);
        parameters->SetDouble(HevKrWString(u"RadiusMaxValue"), high);
    }
    HevKrRefPtr<HevKrParList> parameters;
    HevKrRefPtr<HevKrRadiusOperation> operation;
};

// Borders at the whole multiples of the increment inside the range; texel i
// at S = i / (n + 1) (w - u) + u takes the colour of the band holding S,
// from red through yellow to green.
TEST_F(RadiusTexture, BandsFollowTheBordersFromRedToGreen) {
    Set(10.0, 5.0, 47.0);
    std::vector<unsigned char> rgb;
    std::vector<double> borders;
    operation->FillTexture(4096, rgb, borders);
    EXPECT_EQ(borders, std::vector<double>({10, 20, 30, 40}));
    ASSERT_EQ(rgb.size(), 3u * 4096u);
    auto at = [&](double S) {
        const int i = static_cast<int>(std::ceil((S - 5.0) / 42.0 * 4097));
        return std::vector<int>{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    };
    EXPECT_EQ(at(6.0), std::vector<int>({255, 0, 0}));    // below the first border: band 0
    EXPECT_EQ(at(46.0), std::vector<int>({0, 255, 0}));   // above the last: band 5
    EXPECT_EQ(at(25.0), std::vector<int>({255, 255, 0}));  // the middle band: yellow
    // Colours change only at the borders.
    for (int i = 1; i < 4096; ++i) {
        const double S0 = (i - 1) / 4097.0 * 42.0 + 5.0, S1 = i / 4097.0 * 42.0 + 5.0;
        const bool crosses = std::floor(S0 / 10.0) != std::floor(S1 / 10.0);
        const bool same = std::equal(&rgb[3 * i - 3], &rgb[3 * i], &rgb[3 * i]);
        ASSERT_EQ(same, !crosses) << i;
    }
    // With the intermediate colour the texels next to a border are white.
    parameters->SetBool(HevKrWString(u"RadiusUseIntColor"), true);
    operation->FillTexture(4096, rgb, borders);
    EXPECT_EQ(at(20.0), std::vector<int>({255, 255, 255}));
    EXPECT_EQ(at(25.0), std::vector<int>({255, 255, 0}));
}

// An increment larger than the range leaves a single border in the middle;
// increments below 1 (or not a number) are taken as 1; nothing divides by 0.
TEST_F(RadiusTexture, OversizedAndTinyIncrements) {
    std::vector<unsigned char> rgb;
    std::vector<double> borders;
    Set(1000.0, 120.0, 480.0);
    operation->FillTexture(4096, rgb, borders);
    EXPECT_EQ(borders, std::vector<double>({300.0}));
    for (double increment : {0.5, 0.0, -7.0, std::nan("")}) {
        Set(increment, 2.0, 6.5);
        operation->FillTexture(4096, rgb, borders);
        EXPECT_EQ(borders, std::vector<double>({3, 4, 5, 6})) << increment;
        EXPECT_EQ(rgb.size(), 3u * 4096u);
    }
}

// The points where the radius along a section crosses a label lie on their
// section and have that radius: checked against the circle through three
// points of the section found on the OpenCASCADE twin.
TEST(RadiusShading, IsoPointsLieOnTheirSectionWithTheirRadius) {
    ON_NurbsSurface* surface = rsf::Bicubic();
    Handle(Geom_BSplineSurface) twin = rsf::Twin(*surface);
    rsf::FaceBody body = rsf::MakeFaceBody(surface);
    auto meshes = rsf::Meshes(*body.brep, 0.2);
    const RadiusMesh mesh = RadiusFromHostMesh(*meshes[0], 0);
    auto mapping = HevKrRadiusMapping::Create();
    mapping->SetFaces(body.faces);
    mapping->SetReferencePlane(RadiusPlane(Krx3DVector(0.0, 1.0, 0.0)));
    RadiusRun(*mapping, 5, mesh);
    mapping->SetLabelRadii({20.0, 40.0, 60.0, 80.0});
    mapping->SetDisplayData(true);
    mapping->ResetRadiusRange();
    RadiusRun(*mapping, 4, mesh);
    std::vector<Krx3DPoint> points;
    std::vector<double> values;
    mapping->GetIsoPoints(points);
    mapping->GetIsoValues(values);
    ASSERT_EQ(points.size(), values.size());
    ASSERT_GE(points.size(), 3u);
    const Krx3DBox box = mapping->GetVertexBox();
    double lo[3], hi[3];
    box.GetCorners(lo, hi);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double y = points[k].GetY();
        // On one of the three section planes y = lo + (hi - lo) / 3 (i + 0.5).
        double nearest = 1e300;
        for (int i = 0; i < 3; ++i) {
            nearest = std::min(nearest, std::fabs(y - (lo[1] + (hi[1] - lo[1]) / 3.0 * (i + 0.5))));
        }
        ASSERT_LT(nearest, 1e-6) << k;
        // Three points of the section y = const around the iso point, on the
        // twin: (u, v) with S.y = y and S.x = x + dx, by Newton from the
        // iso point's foot.
        // The wire is the section within its tolerance; the radius is the
        // one at the iso point's foot on the face. Three points of the
        // section through the foot (y constant) on the twin, by Newton.
        GeomAPI_ProjectPointOnSurf project(gp_Pnt(points[k].GetX(), y, points[k].GetZ()), twin);
        ASSERT_TRUE(project.NbPoints() > 0);
        ASSERT_LT(project.LowerDistance(), 0.01) << k;
        double u0 = 0, v0 = 0;
        project.LowerDistanceParameters(u0, v0);
        const gp_Pnt foot = project.NearestPoint();
        const double footY = foot.Y();
        auto onSection = [&](double x) {
            double u = u0, v = v0;
            for (int it = 0; it < 50; ++it) {
                gp_Pnt p;
                gp_Vec du, dv;
                twin->D1(u, v, p, du, dv);
                const double fx = p.X() - x, fy = p.Y() - footY;
                const double det = du.X() * dv.Y() - du.Y() * dv.X();
                u -= (fx * dv.Y() - fy * dv.X()) / det;
                v -= (du.X() * fy - du.Y() * fx) / det;
            }
            return twin->Value(u, v);
        };
        const double h = 0.05;
        const gp_Pnt a = onSection(foot.X() - h), b = onSection(foot.X()), c = onSection(foot.X() + h);
        const double ab = a.Distance(b), bc = b.Distance(c), ca = c.Distance(a);
        const gp_Vec cross = gp_Vec(a, b).Crossed(gp_Vec(a, c));
        const double circumradius = ab * bc * ca / (2.0 * cross.Magnitude());
        EXPECT_NEAR(circumradius, values[k], 0.001 + 2e-4 * values[k]) << k;
    }
}

// 10^5 vertices on 1 and 8 threads: the box, range and shading passes give
// the same box, range and bitwise the same coordinates.
TEST(RadiusShading, EightThreadsGiveTheRangeAndCoordinatesOfOne) {
    rsf::FaceBody body = rsf::MakeFaceBody(rsf::Bicubic());
    std::vector<RadiusMesh> meshes(100);
    for (int m = 0; m < 100; ++m) {
        RadiusMesh& mesh = meshes[static_cast<std::size_t>(m)];
        for (int k = 0; k < 1000; ++k) {
            const double u = (m + (k % 25) / 25.0) / 100.0, v = (k / 25) / 40.0;
            ON_3dPoint p;
            ON_3dVector n;
            body.brep->m_S[0]->EvNormal(u, v, p, n);
            mesh.parameters.insert(mesh.parameters.end(), {u, v});
            mesh.vertices.insert(mesh.vertices.end(), {float(p.x), float(p.y), float(p.z)});
            mesh.normals.insert(mesh.normals.end(), {float(n.x), float(n.y), float(n.z)});
        }
    }
    auto run = [&](int threads, double& low, double& high, Krx3DBox& box) {
        auto mapping = HevKrRadiusMapping::Create();
        mapping->SetFaces(body.faces);
        mapping->SetReferencePlane(RadiusPlane(Krx3DVector(0.0, 1.0, 0.0)));
        mapping->ClearVertexBox();
        MapOnThreads(meshes, threads, [&](const RadiusMesh& mesh) { return RadiusRun(*mapping, 5, mesh); });
        mapping->ResetRadiusRange();
        MapOnThreads(meshes, threads, [&](const RadiusMesh& mesh) { return RadiusRun(*mapping, 4, mesh); });
        low = mapping->GetMinimumRadius();
        high = mapping->GetMaximumRadius();
        box = mapping->GetVertexBox();
        return MapOnThreads(meshes, threads, [&](const RadiusMesh& mesh) { return RadiusRun(*mapping, 0, mesh); });
    };
    double low1 = 0, high1 = 0, low8 = 0, high8 = 0;
    Krx3DBox box1, box8;
    const auto one = run(1, low1, high1, box1);
    const auto eight = run(8, low8, high8, box8);
    EXPECT_EQ(low1, low8);
    EXPECT_EQ(high1, high8);
    EXPECT_GT(high1, low1);
    double a[3], b[3], c[3], d[3];
    box1.GetCorners(a, b);
    box8.GetCorners(c, d);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i], c[i]);
        EXPECT_EQ(b[i], d[i]);
    }
    for (std::size_t m = 0; m < one.size(); ++m) {
        ASSERT_EQ(one[m], eight[m]) << m;
    }
}

// Vertices or parameters that are not numbers, zero normals, empty meshes
// and a mapping without faces: defined coordinates in 0..1, never NaN.
TEST(RadiusShading, BadInputGivesDefinedCoordinates) {
    rsf::FaceBody body = rsf::MakeFaceBody(rsf::SphereZone(40.0));
    auto meshes = rsf::Meshes(*body.brep, 0.5);
    RadiusMesh mesh = RadiusFromHostMesh(*meshes[0], 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    mesh.parameters[0] = nan;
    mesh.vertices[4] = static_cast<float>(nan);
    std::fill(mesh.normals.begin() + 6, mesh.normals.begin() + 9, 0.0f);
    auto mapping = HevKrRadiusMapping::Create();
    mapping->SetFaces(body.faces);
    mapping->SetReferencePlane(RadiusPlane(Krx3DVector(0, 0, 1)));
    RadiusRun(*mapping, 5, mesh);
    mapping->ResetRadiusRange();
    RadiusRun(*mapping, 4, mesh);
    EXPECT_TRUE(std::isfinite(mapping->GetMinimumRadius()));
    for (bool withParameters : {true, false}) {
        const std::vector<float> out = RadiusRun(*mapping, 0, mesh, withParameters);
        for (int i = 0; i < mesh.Count(); ++i) {
            ASSERT_TRUE(out[2 * i] >= 0.0f && out[2 * i] <= 1.0f) << i;
        }
    }
    mapping->computeMapping(0, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr);
    mapping->computeMapping(4, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr);
    mapping->computeMapping(5, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr);
    auto empty = HevKrRadiusMapping::Create();
    const std::vector<float> out = RadiusRun(*empty, 0, mesh);
    EXPECT_EQ(out[0], -1.0f);
}

}  // namespace
