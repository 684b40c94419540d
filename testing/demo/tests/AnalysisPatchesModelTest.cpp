// The analysis model read back: every stored surface sampled on a grid and
// measured against its closed form (cylinder, sphere and torus by their
// implicit equations, the ruled pair by its cubic), the ruled pair joined
// along one shared edge with equal normals there, the mesh's vertices on
// its sphere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/demo/OrvaneAnalysisPatches.h"

namespace {

namespace fs = std::filesystem;
using AP = orvane_demo::AnalysisPatchesLayout;

const CRhinoObject* PatchesNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8() == name) return o;
    }
    return nullptr;
}

// The largest |f(p)| over a 21 x 21 grid of every face of the brep.
template <class F>
double PatchesWorst(const ON_Brep& brep, F f)
{
    double worst = 0.0;
    for (int k = 0; k < brep.m_F.Count(); ++k) {
        const ON_Surface* s = brep.m_S[brep.m_F[k].m_si];
        const ON_Interval u = s->Domain(0), v = s->Domain(1);
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                worst = std::max(worst, std::fabs(f(s->PointAt(u.ParameterAt(i / 20.0), v.ParameterAt(j / 20.0)))));
            }
        }
    }
    return worst;
}

TEST(AnalysisPatchesModel, EverySurfaceIsItsClosedForm)
{
    const fs::path dir = fs::temp_directory_path() / ("orvane_analysis_patches_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "analysis-patches.zh3dm";
    const int status =
        std::system((std::string(ORVANE_WRITE_DEMO) + " --analysis-patches '" + file.string() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty());
    EXPECT_EQ(doc->ObjectTable().size(), 5u);
    auto brep = [&](const char* name) {
        const CRhinoObject* o = PatchesNamed(*doc, name);
        return o ? ON_Brep::Cast(o->Geometry()) : nullptr;
    };
    const double tol = 1e-9;

    const ON_Brep* cylinder = brep("Cylinder");
    ASSERT_NE(cylinder, nullptr);
    EXPECT_LT(PatchesWorst(*cylinder, [](const ON_3dPoint& p) { return std::hypot(p.x, p.z) - AP::kCylinderRadius; }),
              tol);
    EXPECT_LT(PatchesWorst(*cylinder, [](const ON_3dPoint& p) { return std::min(0.0, std::min(p.x, p.z)); }), tol);

    const ON_Brep* sphere = brep("Sphere");
    ASSERT_NE(sphere, nullptr);
    const ON_3dPoint sc(AP::kSphereCentre[0], AP::kSphereCentre[1], AP::kSphereCentre[2]);
    EXPECT_LT(PatchesWorst(*sphere, [&](const ON_3dPoint& p) { return p.DistanceTo(sc) - AP::kSphereRadius; }), tol);
    // Latitude 0 to 60 degrees: the height above the centre up to R sin 60.
    EXPECT_LT(PatchesWorst(*sphere,
                           [&](const ON_3dPoint& p) {
                               const double z = p.z - sc.z;
                               return std::min(0.0, z) + std::max(0.0, z - AP::kSphereRadius * std::sqrt(0.75) - tol);
                           }),
              tol);

    const ON_Brep* torus = brep("Torus");
    ASSERT_NE(torus, nullptr);
    const ON_3dPoint tc(AP::kTorusCentre[0], AP::kTorusCentre[1], AP::kTorusCentre[2]);
    EXPECT_LT(PatchesWorst(*torus,
                           [&](const ON_3dPoint& p) {
                               const double rho = std::hypot(p.x - tc.x, p.y - tc.y) - AP::kTorusMajor;
                               return std::hypot(rho, p.z - tc.z) - AP::kTorusMinor;
                           }),
              tol);
    EXPECT_LT(PatchesWorst(*torus, [&](const ON_3dPoint& p) { return std::min(0.0, p.z - tc.z); }), tol);

    const ON_Brep* ruled = brep("Ruled");
    ASSERT_NE(ruled, nullptr);
    ASSERT_EQ(ruled->m_F.Count(), 2);
    // Two quads sharing one edge: seven edges.
    EXPECT_EQ(ruled->m_E.Count(), 7);
    EXPECT_LT(PatchesWorst(*ruled,
                           [](const ON_3dPoint& p) {
                               const double x = p.x - AP::kRuledJoint[0];
                               const double b = x <= 0.0 ? AP::kRuledB1 : AP::kRuledB2;
                               return p.y - AP::kRuledJoint[1] - (AP::kRuledA * x * x + b * x * x * x);
                           }),
              1e-9);

    const CRhinoObject* meshObject = PatchesNamed(*doc, "Mesh");
    ASSERT_NE(meshObject, nullptr);
    const ON_Mesh* mesh = ON_Mesh::Cast(meshObject->Geometry());
    ASSERT_NE(mesh, nullptr);
    const ON_3dPoint mc(AP::kMeshCentre[0], AP::kMeshCentre[1], AP::kMeshCentre[2]);
    double worst = 0.0;
    for (int v = 0; v < mesh->VertexCount(); ++v) {
        worst = std::max(worst, std::fabs(mesh->Vertex(v).DistanceTo(mc) - AP::kMeshRadius));
    }
    EXPECT_LT(worst, 1e-4);  // vertices are stored in single precision
    EXPECT_GT(mesh->FaceCount(), 1000);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
