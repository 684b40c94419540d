// The modelling tools' model read back: the fillet model's floor and post,
// and the half whose edge v = 0 lies on the plane y = 0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/demo/OrvanePeripheryUiModel.h"

namespace {

namespace fs = std::filesystem;

TEST(PeripheryUiModel, FloorPostAndAHalfEndingOnThePlaneYZero)
{
    const fs::path dir = fs::temp_directory_path() / ("orvane_periphery_ui_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "periphery-ui.zh3dm";
    const int status = std::system((std::string(ORVANE_WRITE_DEMO) + " --periphery-ui '" + file.string() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty());
    std::set<std::string> names;
    const ON_Brep* half = nullptr;
    for (const CRhinoObject* o : doc->ObjectTable()) {
        if (o->IsDeleted()) continue;
        names.insert(o->Attributes().Name().ToUtf8());
        if (o->Attributes().Name().ToUtf8() == "Half") half = ON_Brep::Cast(o->Geometry());
    }
    EXPECT_EQ(names, (std::set<std::string>{"Floor", "Post", "Half"}));
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->FaceCount(), 1);
    const ON_Surface* surface = half->Face(0)->SurfaceOf();
    ASSERT_NE(surface, nullptr);
    // The edge v = 0 on y = 0 from x = 40 to 80, the rest of the face on
    // the positive side, and it leaves the plane square (no slope in z).
    const ON_Interval u = surface->Domain(0), v = surface->Domain(1);
    for (int i = 0; i <= 20; ++i) {
        const ON_3dPoint edge = surface->PointAt(u.ParameterAt(i / 20.0), v.Min());
        EXPECT_NEAR(edge.y, 0.0, 1e-12);
        for (int j = 1; j <= 20; ++j) EXPECT_GT(surface->PointAt(u.ParameterAt(i / 20.0), v.ParameterAt(j / 20.0)).y, 0.0);
    }
    EXPECT_NEAR(surface->PointAt(u.Min(), v.Min()).x, 40.0, 1e-12);
    EXPECT_NEAR(surface->PointAt(u.Max(), v.Min()).x, 80.0, 1e-12);
    ON_3dPoint p;
    ON_3dVector du, dv;
    ASSERT_TRUE(surface->Ev1Der(u.Mid(), v.Min(), p, du, dv));
    EXPECT_NEAR(dv.z, 0.0, 1e-12);
    EXPECT_GT(std::fabs(dv.y), 1e-3);
    fs::remove_all(dir);
}

}  // namespace
