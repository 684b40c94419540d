// The fillet round the foot of a box on its plate in zorhost, as a designer
// makes it with the dialog's curvature-continuous sections: a zorhost
// process on the screen xvfb-run gives opens the box, picks the plate and
// then the sides, sets the radius 5 and presses OK. Leaning 8 degrees over
// its foot (the model writer's --leaning-box) the corner closes: the saved
// model holds the fillet, the plate and both sides trimmed, the corner in
// a shaded close-up (shots/leaning.png). Leaning back 8 degrees
// (--leaning-back-box), once with the dialog's ends and once with their
// geometric trims off (the fillet's ends then cut free of the plate's
// border), the corner closes too: no box about the corner, none at all with
// the dialog's ends and with the free ends only the one box saying the
// fillet's ends could not be cut at the plate's border (as for any box with
// free ends); the saved model holds the fillet and both supports trimmed,
// the corner in a shaded close-up (shots/back-dialog-ends.png). Without a
// display the run fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZorhostProcessRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/zh_document_file.h"
#include "testing/e2e/E2eVisibleFaces.h"

namespace {

struct LeanCase {
    const char* name;      // the saved file's name
    const char* settings;  // the dialog's settings before OK
    const char* answers;   // the boxes the build raises, answered
};

const LeanCase kBack[] = {
    {"back-dialog-ends", "", ""},
    {"back-free-ends", "set GeometricTrim=0\nset GeometricTrim2=0\n", "answer OK\n"},
};

// The one box the free ends raise, as the English message file words it.
const char* const kEndsNotCut = "The fillet could not be cut at its start boundary.";

const char* const kPicks = "!ZorFillet\npick Plate face 0 at 50,50,0\nenter\npick Sides at -50,0,50\nenter\n";

QByteArray Macro()
{
    // The box leaning over its foot: built, saved, its corner shaded close up.
    QByteArray macro = QByteArray("!_Open leaning-box.zh3dm\n") + kPicks +
                       "set Radius=5\ndialog OK\n!_SaveAs leaning.zh3dm\n_SetActiveViewport Perspective\n"
                       "_SetDisplayMode _Viewport=_Active _Mode=Shaded\n!_MaxViewport\n!_Zoom _Target\n"
                       "point -10,-10,0\npoint 10,10,14\nscreenshot leaning screen\n!_MaxViewport\n";
    for (const LeanCase& c : kBack) {
        macro += QByteArray("!_Open leaning-back-box.zh3dm\n") + kPicks + QByteArray(c.settings) +
                 "set Radius=5\ndialog OK\n" + QByteArray(c.answers) + "!_SaveAs " + QByteArray(c.name) + ".zh3dm\n";
        if (&c == &kBack[0]) {
            macro += QByteArray("_SetActiveViewport Perspective\n_SetDisplayMode _Viewport=_Active _Mode=Shaded\n"
                                "!_MaxViewport\n!_Zoom _Target\npoint -10,-10,0\npoint 10,10,14\nscreenshot ") +
                     QByteArray(c.name) + " screen\n!_MaxViewport\n";
        }
    }
    return macro;
}

struct Saved {
    double plate = 0.0, sides = 0.0, rest = 0.0;
    int sideFaces = 0, objects = 0;
    std::string why;
};

Saved Measure(const QString& path)
{
    Saved s;
    EXPECT_TRUE(zh::App::OpenDocumentFile(path.toStdU16String())) << path.toStdString();
    const orvane_e2e::E2eVisibleFaces seen = orvane_e2e::E2eMeasureVisibleFaces(*RhinoApp().ActiveDoc(), 0.01);
    std::printf("%s: %s\n", path.toStdString().c_str(), seen.Describe().c_str());
    s.why = seen.why;
    for (const orvane_e2e::E2eVisibleObject& o : seen.objects) {
        double sum = 0.0;
        for (double a : o.areas) sum += a;
        ++s.objects;
        if (o.name == "Plate") {
            s.plate += sum;
        } else if (o.name == "Sides") {
            s.sides += sum;
            s.sideFaces += static_cast<int>(o.areas.size());
        } else {
            s.rest += sum;
        }
    }
    return s;
}

TEST(FilletLeanRun, ACornerLeaningOverItsFootOrBackClosesWithNoBoxAboutIt)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/shots"));
    ASSERT_TRUE(QDir().mkpath(folder + "/appdata/ZorSettings"));
    ASSERT_TRUE(zorhost_test::WriteDemoModel("--leaning-box", folder + "/leaning-box.zh3dm"));
    ASSERT_TRUE(zorhost_test::WriteDemoModel("--leaning-back-box", folder + "/leaning-back-box.zh3dm"));
    ASSERT_TRUE(zorhost_test::WriteFile(folder + "/run.zhm", Macro()));
    QProcessEnvironment env;
    env.insert("APPDATA", folder + "/appdata");
    const zorhost_test::HostRun run =
        zorhost_test::RunZorhost("xcb", folder,
                                 {"--script", "run.zhm", "--exit-after-script", "--time-limit", "150",
                                  "--screenshot-dir", "shots", "--size", "1280x1000"},
                                 env);
    const std::string output = run.output.toStdString();
    ASSERT_EQ(run.code, 0) << output;
    if (const char* keep = std::getenv("ORVANE_FILLET_LEAN_SHOTS")) {
        QFile::copy(folder + "/shots/leaning.png", QString(keep) + "/leaning.png");
        QFile::copy(folder + "/shots/back-dialog-ends.png", QString(keep) + "/back-dialog-ends.png");
    }
    EXPECT_FALSE(QImage(folder + "/shots/leaning.png").isNull());
    EXPECT_FALSE(QImage(folder + "/shots/back-dialog-ends.png").isNull());
    // Every box the runs raised: the free ends' one, saying the ends could
    // not be cut; none about the corner.
    const QRegularExpression box(QStringLiteral("^(\\w+) box \"([^\"]*)\" \\[[^\\]]*\\]\\n  (.*)$"),
                                 QRegularExpression::MultilineOption);
    int boxes = 0;
    for (auto it = box.globalMatch(run.output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++boxes;
        EXPECT_EQ(m.captured(1).toStdString(), "warning");
        EXPECT_EQ(m.captured(3).toStdString(), kEndsNotCut);
    }
    EXPECT_EQ(boxes, 1) << output;
    EXPECT_EQ(output.find("cannot be closed"), std::string::npos) << output;
    // The plate (200 x 200) and the two sides as written: the upright
    // trapezoid 100 (100 + 100 tan(lean) / 2) and the leaning rectangle
    // 100 x 100 / cos(lean).
    auto sidesOf = [](double lean) {
        const double tl = std::tan(lean * M_PI / 180.0);
        return 100.0 * (100.0 + 50.0 * tl) + 10000.0 / std::cos(lean * M_PI / 180.0);
    };
    const double plate = 40000.0;
    {
        SCOPED_TRACE("leaning");
        // Built: the fillet beside both supports, each trimmed along it.
        const Saved s = Measure(folder + "/leaning.zh3dm");
        EXPECT_TRUE(s.why.empty()) << s.why;
        EXPECT_GT(s.rest, 100.0 * 5.0);
        EXPECT_LT(s.plate, plate - 100.0 * 5.0);
        EXPECT_LT(s.sides, sidesOf(8.0) - 100.0 * 5.0);
    }
    for (const LeanCase& c : kBack) {
        SCOPED_TRACE(c.name);
        const Saved s = Measure(folder + "/" + c.name + ".zh3dm");
        EXPECT_TRUE(s.why.empty()) << s.why;
        EXPECT_GT(s.rest, 100.0 * 5.0);
        EXPECT_LT(s.plate, plate - 100.0 * 5.0);
        EXPECT_LT(s.sides, sidesOf(-8.0) - 100.0 * 5.0);
    }
}

}  // namespace
