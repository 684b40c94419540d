// The fillet between crossing pipes in zorhost, as a new user makes it with
// the default options: a zorhost process on the screen xvfb-run gives picks
// the main pipe and the branch (each one closed face), sets the radius 2 and
// builds the fillet, saves, reopens and shows the model in the four views
// (screenshots shots/<case>.png, the whole screen). Once with the main
// pipe's seam on its top line, through the fillet, once with it below, away
// from it. The saved files are read back and measured by OpenCASCADE:
// where the seam runs must not matter, and both pipes are trimmed along the
// fillet, which closes round the branch: the free boundary of all visible
// faces sewn together is the pipes' three end circles, 2 (2 pi 10) + 2 pi 9.
// Without a display the run fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <string>

#include "ZorhostProcessRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/zh_document_file.h"
#include "testing/e2e/E2eVisibleFaces.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct SeamCase {
    const char* name;    // the saved file's and the screenshot's name
    const char* flag;    // the model writer's flag
    const char* answer;  // the warning boxes the run shows, answered
};

// The dialog starts at the radius of the fillet before: the first case
// builds at radius 2, the second already previews at it. The first case's
// preview, at the dialog's own radius with its default curvature-continuous
// sections and normal tolerance (0.1 degrees), meets the pipes and its own
// joints within that tolerance too: no case shows a box.
const SeamCase kCases[] = {
    {"seam-on-top", "--crossing-pipes", "set Radius=2\ndialog OK\n"},
    {"seam-below", "--crossing-pipes-seam-below", "dialog OK\n"},
};

QByteArray Macro()
{
    QByteArray macro;
    for (const SeamCase& c : kCases) {
        const QByteArray name(c.name);
        macro += "!_Open " + name + "-model.zh3dm\n!ZorFillet\npick Main face 0 at 20,0,10\nenter\n"
                 "pick Branch face 0 at 0,-8.5,20\nenter\n" +
                 QByteArray(c.answer) + "!_SaveAs " + name + ".zh3dm\n!_Open " + name + ".zh3dm\nscreenshot " +
                 name + " screen\n";
    }
    return macro;
}

struct SeamFigures {
    double main = 0.0, branch = 0.0, fillet = 0.0, free = 0.0;
    int objects = 0;
};

// The saved case read back: the areas of the pipes' visible objects and of
// the rest, and the free boundary.
SeamFigures Measure(const QString& folder, const SeamCase& c)
{
    SeamFigures f;
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(zh::App::OpenDocumentFile((folder + "/" + c.name + ".zh3dm").toStdU16String()));
    const orvane_e2e::E2eVisibleFaces seen = orvane_e2e::E2eMeasureVisibleFaces(*RhinoApp().ActiveDoc(), 0.01);
    const std::string figures = seen.Describe();
    std::printf("%s: %s\n", c.name, figures.c_str());
    EXPECT_TRUE(seen.why.empty()) << figures;
    for (const orvane_e2e::E2eVisibleObject& o : seen.objects) {
        double sum = 0.0;
        for (double a : o.areas) sum += a;
        (o.name == "Main" ? f.main : o.name == "Branch" ? f.branch : f.fillet) += sum;
        ++f.objects;
    }
    f.free = seen.freeLength;
    return f;
}

TEST(FilletSeamRun, ThePipesAreFilletedAndTrimmedWhereverTheMainPipesSeamRuns)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/shots"));
    ASSERT_TRUE(QDir().mkpath(folder + "/appdata/ZorSettings"));
    for (const SeamCase& c : kCases) {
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
    if (const char* keep = std::getenv("ORVANE_FILLET_SEAM_SHOTS")) {
        for (const SeamCase& c : kCases) {
            QFile::copy(folder + "/shots/" + c.name + ".png", QString(keep) + "/" + c.name + ".png");
        }
    }
    const double free = 2.0 * (2.0 * kPi * 10.0) + 2.0 * kPi * 9.0;
    // The untrimmed pipes: 2 pi 10 60 and 2 pi 9 30.
    const double wholeMain = 2.0 * kPi * 10.0 * 60.0, wholeBranch = 2.0 * kPi * 9.0 * 30.0;
    // The seam turned away from the fillet is the reference.
    const SeamFigures away = Measure(folder, kCases[1]);
    for (const SeamCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(QImage(folder + "/shots/" + c.name + ".png").isNull());
        const SeamFigures f = Measure(folder, c);
        EXPECT_NEAR(f.free, free, 0.001 * free);
        EXPECT_LT(f.main, wholeMain - 100.0);
        EXPECT_LT(f.branch, wholeBranch - 100.0);
        EXPECT_GT(f.fillet, 100.0);
        EXPECT_NEAR(f.main, away.main, 0.001 * away.main);
        EXPECT_NEAR(f.branch, away.branch, 0.001 * away.branch);
        EXPECT_NEAR(f.fillet, away.fillet, 0.002 * away.fillet);
    }
}

}  // namespace
