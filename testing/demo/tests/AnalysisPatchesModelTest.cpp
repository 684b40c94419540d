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
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/demo/OrvaneAnalysisPatches.h"

namespace {

namespace fs = std::filesystem;
using AP = orvane_demo::AnalysisPatchesLayout;

// Gives the first object of that name that is not deleted, or null when there is none.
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
    // The absolute value makes a deviation to either side count. A brep without faces gives 0.
    double worst = 0.0;
    for (int k = 0; k < brep.m_F.Count(); ++k) {
        const ON_Surface* s = brep.m_S[brep.m_F[k].m_si];
        // The grid spans the whole domain of the underlying surface, ends included, so 441 points
        // a face are measured without regard to trims.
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
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("orvane_analysis_patches_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "analysis-patches.zh3dm";
    // The single quotes hand the path to the shell as one argument, even with spaces in it.
    const int status =
        std::system((std::string(ORVANE_WRITE_DEMO) + " --analysis-patches '" + file.string() + "'").c_str());
    // The exit status means something only after a normal exit, so a writer ended by a signal
    // fails here too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty());
    EXPECT_EQ(doc->ObjectTable().size(), 7u);
    // Null stands both for a missing object and for one that is not a brep.
    auto brep = [&](const char* name) {
        const CRhinoObject* o = PatchesNamed(*doc, name);
        return o ? ON_Brep::Cast(o->Geometry()) : nullptr;
    };
    const double tol = 1e-9;

    const ON_Brep* cylinder = brep("Cylinder");
    ASSERT_NE(cylinder, nullptr);
    // The axis is the y axis, so the radius is measured in x and z.
    EXPECT_LT(PatchesWorst(*cylinder, [](const ON_3dPoint& p) { return std::hypot(p.x, p.z) - AP::kCylinderRadius; }),
              tol);
    // The radius alone would accept a patch anywhere round the axis. This term is 0 where x and z
    // are both non-negative and otherwise the more negative of the two, so x = -0.5 with z = 2
    // counts as 0.5.
    EXPECT_LT(PatchesWorst(*cylinder, [](const ON_3dPoint& p) { return std::min(0.0, std::min(p.x, p.z)); }), tol);

    const ON_Brep* sphere = brep("Sphere");
    ASSERT_NE(sphere, nullptr);
    const ON_3dPoint sc(AP::kSphereCentre[0], AP::kSphereCentre[1], AP::kSphereCentre[2]);
    EXPECT_LT(PatchesWorst(*sphere, [&](const ON_3dPoint& p) { return p.DistanceTo(sc) - AP::kSphereRadius; }), tol);
    // Latitude 0 to 60 degrees: the height above the centre up to R sin 60.
    EXPECT_LT(PatchesWorst(*sphere,
                           [&](const ON_3dPoint& p) {
                               // At most one of the two terms differs from 0: the depth below the
                               // centre, or the excess over the top latitude. With a radius of 10
                               // the limit is 8.66, and a height of 9 would count as 0.34.
                               const double z = p.z - sc.z;
                               return std::min(0.0, z) + std::max(0.0, z - AP::kSphereRadius * std::sqrt(0.75) - tol);
                           }),
              tol);

    const ON_Brep* torus = brep("Torus");
    ASSERT_NE(torus, nullptr);
    const ON_3dPoint tc(AP::kTorusCentre[0], AP::kTorusCentre[1], AP::kTorusCentre[2]);
    EXPECT_LT(PatchesWorst(*torus,
                           [&](const ON_3dPoint& p) {
                               // rho is the signed distance in plan from the tube's centre circle.
                               // With radii 10 and 3, a point 13 out at the centre's height has
                               // rho = 3 and deviation 0.
                               const double rho = std::hypot(p.x - tc.x, p.y - tc.y) - AP::kTorusMajor;
                               return std::hypot(rho, p.z - tc.z) - AP::kTorusMinor;
                           }),
              tol);
    // The implicit equation holds for the whole tube; this keeps the patch to its upper half.
    EXPECT_LT(PatchesWorst(*torus, [&](const ON_3dPoint& p) { return std::min(0.0, p.z - tc.z); }), tol);

    const ON_Brep* ruled = brep("Ruled");
    ASSERT_NE(ruled, nullptr);
    ASSERT_EQ(ruled->m_F.Count(), 2);
    // Two quads sharing one edge: seven edges.
    EXPECT_EQ(ruled->m_E.Count(), 7);
    EXPECT_LT(PatchesWorst(*ruled,
                           [](const ON_3dPoint& p) {
                               // Both cubics have value 0, slope 0 and second derivative 2A at the
                               // joint, so normal and curvature agree there and only the third
                               // derivative, 6b, may jump. Either coefficient would do at x = 0
                               // itself.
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
    // A mesh without vertices would leave the worst deviation at 0, so the size is asked for as
    // well.
    EXPECT_GT(mesh->FaceCount(), 1000);

    // The S-curve: y = x^3 in units of the scale, over x in [-1, 1].
    const CRhinoObject* curveObject = PatchesNamed(*doc, "SCurve");
    ASSERT_NE(curveObject, nullptr);
    const ON_Curve* scurve = ON_Curve::Cast(curveObject->Geometry());
    ASSERT_NE(scurve, nullptr);
    const ON_Interval cd = scurve->Domain();
    double sworst = 0.0;
    for (int i = 0; i <= 100; ++i) {
        const ON_3dPoint p = scurve->PointAt(cd.ParameterAt(i / 100.0));
        // Moving to the centre and dividing by the scale turns the curve into y = x^3; the z
        // deviation below stays in model units.
        const double x = (p.x - AP::kSCurveCentre[0]) / AP::kSCurveScale;
        const double y = (p.y - AP::kSCurveCentre[1]) / AP::kSCurveScale;
        sworst = std::max({sworst, std::fabs(y - x * x * x), std::fabs(p.z - AP::kSCurveCentre[2])});
    }
    EXPECT_LT(sworst, 1e-12);
    // Any piece of the cubic would pass the check above, so the end points fix the range of x and
    // the direction.
    EXPECT_NEAR(scurve->PointAtStart().x, AP::kSCurveCentre[0] - AP::kSCurveScale, 1e-12);
    EXPECT_NEAR(scurve->PointAtEnd().x, AP::kSCurveCentre[0] + AP::kSCurveScale, 1e-12);

    // The two planar faces: one object, one shared edge, the second face
    // rising at the angle from the line x = 0.
    const ON_Brep* faces = brep("Faces2");
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->m_F.Count(), 2);
    // Two quads that did not join along x = 0 would have eight edges.
    EXPECT_EQ(faces->m_E.Count(), 7);
    const double slope = std::tan(AP::kFacesAngle * 3.14159265358979323846 / 180.0);
    // The deviation is taken along z, not square to the face. At an angle of 30 degrees, x = 10
    // would call for z = 5.77, while x = -10 calls for 0.
    EXPECT_LT(PatchesWorst(*faces, [&](const ON_3dPoint& p) { return p.z - (p.x > 0.0 ? p.x * slope : 0.0); }), 1e-9);

    // With an error code the removal does not throw, so a failed cleanup leaves the result alone.
    // A failed ASSERT returns earlier and leaves the directory in place.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
