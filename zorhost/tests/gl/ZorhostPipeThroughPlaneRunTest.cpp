// The fillet between a plane and a pipe lying through it in zorhost, as a
// new user makes it: the demo's model (the plane z = 0 over [-30, 30]^2,
// normal up; the pipe of radius 10 about the x axis, x in [-30, 30], one
// closed face, its seam turned 200 degrees from the top, normal out), a
// zorhost process on the screen xvfb-run gives picks the plane and the
// pipe, sets the radius 2 and builds, each run with a fresh settings
// folder. The dialog takes the ball inside the pipe (most of the plane's
// samples lie inside it); once more with the second support's side turned,
// outside. The fillet is two strips either side of the pipe, each contact on
// the pipe running from one end of it to the other: the dialog holds its
// domain indicator at 1, and the fillet is still built whole. The saved
// files are read back and measured by OpenCASCADE against the closed form
// (circular sections: the ball's centre 2 above the plane at 10 -+ 2 from
// the axis, the plane's contacts at |y| = c = sqrt((10 -+ 2)^2 - 4), the
// pipe's band 2 beta = 2 atan2(c, 2) wide, each strip's section
// alpha = acos(-+2 / (10 -+ 2))); with the dialog's own curvature-continuous
// sections both supports are trimmed. Screenshots shots/<case>.png.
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

struct PipeCase {
    const char* name;  // the saved file's and the screenshot's name
    const char* sets;  // what the macro sets in the dialog before OK
    int continuity;    // 1: circular sections, measured against the closed form
    bool inside;       // the ball inside the pipe
};

const PipeCase kCases[] = {
    {"inside", "set Radius=2\nset Continuity=1\nset Continuity2=1\n", 1, true},
    {"outside", "set OrientSurface2=false\nset Radius=2\nset Continuity=1\nset Continuity2=1\n", 1, false},
    {"default-sections", "set Radius=2\n", 2, true},
};

// The picks, the box of the first preview at the dialog's radius (no ball
// of radius 5 fits inside the pipe over the plane) answered, the settings,
// OK and the box saying the fillet is in two pieces answered, saved.
QByteArray Macro(const PipeCase& c)
{
    return QByteArray("!_Open model.zh3dm\n!ZorFillet\npick Plane face 0 at 20,20,0\nenter\n"
                      "pick Pipe face 0 at 0,0,10\nenter\nanswer OK\n") +
           c.sets + "dialog OK\nanswer OK\n!_SaveAs " + c.name + ".zh3dm\n!_Open " + c.name + ".zh3dm\nscreenshot " +
           c.name + " screen\n";
}

struct PipeFigures {
    double plane = 0.0, pipe = 0.0, fillet = 0.0, free = 0.0;
};

PipeFigures Measure(const QString& path)
{
    PipeFigures f;
    EXPECT_TRUE(zh::App::OpenDocumentFile(path.toStdU16String()));
    const orvane_e2e::E2eVisibleFaces seen = orvane_e2e::E2eMeasureVisibleFaces(*RhinoApp().ActiveDoc(), 0.01);
    const std::string figures = seen.Describe();
    std::printf("%s: %s\n", path.toStdString().c_str(), figures.c_str());
    EXPECT_TRUE(seen.why.empty()) << figures;
    for (const orvane_e2e::E2eVisibleObject& o : seen.objects) {
        double sum = 0.0;
        for (double a : o.areas) sum += a;
        (o.name == "Plane" ? f.plane : o.name == "Pipe" ? f.pipe : f.fillet) += sum;
    }
    f.free = seen.freeLength;
    return f;
}

TEST(PipeThroughPlaneRun, BothStripsAreBuiltAndBothSupportsTrimmed)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/shots"));
    ASSERT_TRUE(zorhost_test::WriteDemoModel("--pipe-through-plane", folder + "/model.zh3dm"));
    const double pi = std::acos(-1.0), wholePlane = 3600.0, wholePipe = 2.0 * pi * 10.0 * 60.0;
    for (const PipeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString settings = folder + "/appdata-" + c.name;
        ASSERT_TRUE(QDir().mkpath(settings + "/ZorSettings"));
        ASSERT_TRUE(zorhost_test::WriteFile(folder + "/" + c.name + ".zhm", Macro(c)));
        QProcessEnvironment env;
        env.insert("APPDATA", settings);
        const zorhost_test::HostRun run =
            zorhost_test::RunZorhost("xcb", folder,
                                     {"--script", QString(c.name) + ".zhm", "--exit-after-script", "--time-limit",
                                      "100", "--screenshot-dir", "shots", "--size", "1280x1000"},
                                     env);
        ASSERT_EQ(run.code, 0) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains("could not be trimmed")) << run.output.toStdString();
        if (const char* keep = std::getenv("ORVANE_PIPE_PLANE_SHOTS")) {
            QFile::copy(folder + "/shots/" + c.name + ".png", QString(keep) + "/" + c.name + ".png");
        }
        EXPECT_FALSE(QImage(folder + "/shots/" + c.name + ".png").isNull());
        const PipeFigures f = Measure(folder + "/" + c.name + ".zh3dm");
        EXPECT_LT(f.plane, wholePlane - 100.0);
        EXPECT_LT(f.pipe, wholePipe - 100.0);
        EXPECT_GT(f.fillet, 100.0);
        if (c.continuity != 1) continue;
        const double r = 2.0, R = c.inside ? 10.0 - r : 10.0 + r, d = r;
        const double cy = std::sqrt(R * R - d * d), theta = 2.0 * std::atan2(cy, d);
        const double alpha = std::acos((c.inside ? -d : d) / R);
        const double plane = c.inside ? 120.0 * cy : 3600.0 - 120.0 * cy, pipe = 600.0 * theta;
        const double fillet = 120.0 * r * alpha;
        const double free =
            (c.inside ? 4.0 * cy : 2.0 * (60.0 + 2.0 * (30.0 - cy))) + 4.0 * r * alpha + 20.0 * theta;
        EXPECT_NEAR(f.plane, plane, 1e-3 * plane);
        EXPECT_NEAR(f.pipe, pipe, 1e-3 * pipe);
        EXPECT_NEAR(f.fillet, fillet, 2e-3 * fillet);
        EXPECT_NEAR(f.free, free, 1e-3 * free);
    }
}

}  // namespace
