// Fillets between faces of real bodies in zorhost, as a new user makes them:
// each run is a zorhost process on the screen xvfb-run gives, with the
// default options (the fillet kept as plain surfaces) or with parametric
// features ("HevKrFeatureCreationMode" 2). The runs fillet the demo's L
// (floor and wall, two faces of one object) floor first and wall first, the
// L with a back panel as its third face, and the floor with its back panel
// as one object and the wall as another; each is saved, reopened and shown
// in the four views (screenshots shots/<case>.png, the whole screen). The
// saved files are read back and what a designer sees is measured by
// OpenCASCADE: every visible face's area and the free boundary of all
// visible faces sewn together, against the closed form. A fillet of radius
// r that reaches w across each support leaves the floor 30 (20 - w) and the
// wall 30 (15 - w); with circular sections (continuity 1) w = r and the
// fillet's area is 30 pi r / 2; at the dialog's default continuity (2) the
// fillet meets its supports at w = 1.5 r and its section is its area / 30
// long. A face no support consumes (the back panel) is visible and whole.
// Without a display the runs fail.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

#include "ZorhostProcessRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/zh_document_file.h"
#include "testing/e2e/E2eVisibleFaces.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The demo's L: floor [0, 30] x [0, 20] in z = 0, wall and back panel 15
// high over x in [0, 30] in y = 0 and y = 20.
constexpr double kLength = 30.0;
constexpr double kDepth = 20.0;
constexpr double kHeight = 15.0;
constexpr double kRadius = 3.0;

struct FilletCase {
    const char* name;    // the saved file's and the screenshot's name
    const char* flag;    // the model writer's flag ("" the demo model)
    const char* first;   // the pick of the first support
    const char* second;  // the pick of the second
    int continuity;      // 1 circular sections, 2 the dialog's default
    bool backPanel;
};

const char* const kFloor = "pick L face 0 at 15,10,0";
const char* const kWall = "pick L face 1 at 15,0,7.5";

const FilletCase kCases[] = {
    {"l-floor-first", "", kFloor, kWall, 2, false},
    {"l-wall-first", "", kWall, kFloor, 1, false},
    {"l-back-panel", "--l-back-panel", kFloor, kWall, 2, true},
    {"l-back-panel-wall-first", "--l-back-panel", kWall, kFloor, 1, true},
    {"l-split", "--l-split", "pick Floor face 0 at 15,10,0", "pick Wall at 15,0,7.5", 2, true},
    {"l-split-wall-first", "--l-split", "pick Wall at 15,0,7.5", "pick Floor face 0 at 15,10,0", 1, true},
};

// The macro that makes, saves, reopens and shows every case.
QByteArray Macro()
{
    QByteArray macro;
    for (const FilletCase& c : kCases) {
        const QByteArray name(c.name);
        macro += "!_Open " + name + "-model.zh3dm\n!ZorFillet\n" + c.first + "\nenter\n" + c.second + "\nenter\n";
        // The dialog keeps the continuity of the fillet before.
        macro += "set Continuity=" + QByteArray::number(c.continuity) + "\n";
        macro += "set Radius=" + QByteArray::number(kRadius) + "\ndialog OK\n!_SaveAs " + name + ".zh3dm\n!_Open " +
                 name + ".zh3dm\nscreenshot " + name + " screen\n";
    }
    return macro;
}

// The saved case read back against the closed form.
void CheckSaved(const QString& folder, const FilletCase& c, bool parametric)
{
    const char* mode = parametric ? "parametric" : "plain";
    SCOPED_TRACE(std::string(mode) + " " + c.name);
    ASSERT_TRUE(zh::App::OpenDocumentFile((folder + "/" + c.name + ".zh3dm").toStdU16String()));
    // The demo's patch stands apart from the L.
    const orvane_e2e::E2eVisibleFaces seen =
        orvane_e2e::E2eMeasureVisibleFaces(*RhinoApp().ActiveDoc(), 0.01, {"Patch"});
    const std::string figures = seen.Describe();
    std::printf("%s %s: %s\n", mode, c.name, figures.c_str());
    ASSERT_TRUE(seen.why.empty()) << figures;
    const double w = c.continuity == 1 ? kRadius : 1.5 * kRadius;
    const double floorArea = kLength * (kDepth - w);
    const double wallArea = kLength * (kHeight - w);
    const double panelArea = kLength * kHeight;
    const double within = 0.005 * panelArea;
    EXPECT_EQ(seen.CountAreas(floorArea, within), 1) << figures;
    EXPECT_EQ(seen.CountAreas(wallArea, within), 1) << figures;
    EXPECT_EQ(seen.CountAreas(panelArea, within), c.backPanel ? 1 : 0) << figures;
    // The fillet: every other visible face.
    double fillet = 0.0;
    int filletFaces = 0;
    for (const orvane_e2e::E2eVisibleObject& o : seen.objects) {
        for (double a : o.areas) {
            if (std::fabs(a - floorArea) > within && std::fabs(a - wallArea) > within &&
                std::fabs(a - panelArea) > within) {
                fillet += a;
                ++filletFaces;
            }
        }
    }
    EXPECT_GE(filletFaces, 1) << figures;
    const double section = fillet / kLength;
    if (c.continuity == 1) {
        EXPECT_NEAR(fillet, kLength * kPi * kRadius / 2.0, 0.005 * fillet) << figures;
    } else {
        // Longer than the chord between its contacts, shorter than the way
        // round the corner.
        EXPECT_GT(section, w * std::sqrt(2.0)) << figures;
        EXPECT_LT(section, 2.0 * w) << figures;
    }
    // Joined where they meet: the fillet with both supports when they are
    // one object with it, the back panel with the floor.
    int joined = 0;
    for (const orvane_e2e::E2eVisibleObject& o : seen.objects) joined += o.joinedEdges;
    EXPECT_EQ(joined, (parametric ? 2 : 0) + (c.backPanel ? 1 : 0)) << figures;
    // The floor's and the wall's sides and far edges, the fillet's two end
    // sections; the back panel takes the floor's back edge and adds its own
    // sides and top.
    double free = 2.0 * (kDepth - w) + 2.0 * (kHeight - w) + 2.0 * kLength + 2.0 * section;
    if (c.backPanel) free += 2.0 * kHeight;
    EXPECT_NEAR(seen.freeLength, free, 0.005 * free) << figures;
}

class FilletFacesRun : public ::testing::TestWithParam<int> {};

TEST_P(FilletFacesRun, EveryFaceNotConsumedIsVisibleAndTrimmedWhereTheFilletMeetsIt)
{
    const int creationMode = GetParam();
    const char* mode = creationMode == 2 ? "parametric" : "plain";
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/shots"));
    ASSERT_TRUE(QDir().mkpath(folder + "/appdata/ZorSettings"));
    if (creationMode != 0) {
        ASSERT_TRUE(zorhost_test::WriteFile(folder + "/appdata/ZorSettings/GlobalOptions.settings",
                                            "HevKrFeatureCreationMode=\"" + QByteArray::number(creationMode) +
                                                "\"\r\n"));
    }
    for (const FilletCase& c : kCases) {
        ASSERT_TRUE(zorhost_test::WriteDemoModel(c.flag, folder + "/" + c.name + "-model.zh3dm")) << c.name;
    }
    ASSERT_TRUE(zorhost_test::WriteFile(folder + "/run.zhm", Macro()));
    QProcessEnvironment env;
    env.insert("APPDATA", folder + "/appdata");
    const zorhost_test::HostRun run =
        zorhost_test::RunZorhost("xcb", folder,
                                 {"--script", "run.zhm", "--exit-after-script", "--time-limit", "100",
                                  "--screenshot-dir", "shots", "--size", "1280x1000"},
                                 env);
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    if (const char* keep = std::getenv("ORVANE_FILLET_FACES_SHOTS")) {
        for (const FilletCase& c : kCases) {
            QFile::copy(folder + "/shots/" + c.name + ".png", QString(keep) + "/" + mode + "-" + c.name + ".png");
        }
    }
    for (const FilletCase& c : kCases) {
        EXPECT_FALSE(QImage(folder + "/shots/" + c.name + ".png").isNull()) << c.name;
        CheckSaved(folder, c, creationMode == 2);
    }
}

INSTANTIATE_TEST_SUITE_P(CreationModes, FilletFacesRun, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 2 ? "Parametric" : "Plain");
                         });

}  // namespace
