// The fillet round the foot of a box on its plate in zorhost, as a designer
// makes it with the dialog's curvature-continuous sections: a zorhost
// process on the screen xvfb-run gives opens the box, picks the plate and
// then the sides, sets the radius 5 and presses OK. Leaning 8 degrees over
// its foot (the model writer's --leaning-box) the corner closes: the saved
// model holds the fillet, the plate and both sides trimmed, the corner in
// a shaded close-up (shots/leaning.png). Leaning back 8 degrees
// (--leaning-back-box), once with the dialog's ends and once with their
// geometric trims off (the fillet's ends then cut free of the plate's
// border), the corner closes at tangent continuity only: the preview and
// the build each say so in one box naming the corner, never a box about an
// end the fillet could not cut before it; the refused OK ends its macro as
// a failed script, and the save after it does not run (what the refused
// command leaves in the document is measured object by object by the
// refused-OK run in a window, ZorhostRefusedOkRunTest). Without a display
// the run fails.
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
};

const LeanCase kRefused[] = {
    {"back-dialog-ends", ""},
    {"back-free-ends", "set GeometricTrim=0\nset GeometricTrim2=0\n"},
};

// The corner's reason as the English message file words it, its point
// left open.
const char* const kReasonStart = "The fillet was not built: its corner at (";
const char* const kReasonEnd =
    "), where its strips end apart on a sharp edge of a support, cannot be closed with curvature continuity";

const char* const kPicks = "!ZorFillet\npick Plate face 0 at 50,50,0\nenter\npick Sides at -50,0,50\nenter\n";

// The box leaning over its foot: built, saved, its corner shaded close up.
QByteArray BuiltMacro()
{
    return QByteArray("!_Open leaning-box.zh3dm\n") + kPicks +
           "set Radius=5\ndialog OK\n!_SaveAs leaning.zh3dm\n_SetActiveViewport Perspective\n"
           "_SetDisplayMode _Viewport=_Active _Mode=Shaded\n!_MaxViewport\n!_Zoom _Target\n"
           "point -10,-10,0\npoint 10,10,14\nscreenshot leaning screen\n!_MaxViewport\n";
}

// The box leaning back: the preview after the second support raises the
// first box, OK the second; the refused OK ends the command, the model as
// it was, and the macro with it.
QByteArray RefusedMacro(const LeanCase& c)
{
    return QByteArray("!_Open leaning-back-box.zh3dm\n") + kPicks + "answer OK\n" + QByteArray(c.settings) +
           "set Radius=5\ndialog OK\nanswer OK\n!_SaveAs " + QByteArray(c.name) + ".zh3dm\n";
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

TEST(FilletLeanRun, ALeaningCornerClosesAndOneThatCannotIsSaidAloneTheModelAsItWas)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/shots"));
    ASSERT_TRUE(QDir().mkpath(folder + "/appdata/ZorSettings"));
    ASSERT_TRUE(zorhost_test::WriteDemoModel("--leaning-box", folder + "/leaning-box.zh3dm"));
    ASSERT_TRUE(zorhost_test::WriteDemoModel("--leaning-back-box", folder + "/leaning-back-box.zh3dm"));
    QProcessEnvironment env;
    env.insert("APPDATA", folder + "/appdata");
    const auto play = [&](const char* script, const QByteArray& macro) {
        EXPECT_TRUE(zorhost_test::WriteFile(folder + "/" + script, macro));
        return zorhost_test::RunZorhost("xcb", folder,
                                        {"--script", script, "--exit-after-script", "--time-limit", "150",
                                         "--screenshot-dir", "shots", "--size", "1280x1000"},
                                        env);
    };
    const zorhost_test::HostRun run = play("run.zhm", BuiltMacro());
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    // A refused OK ends its macro: each refused case runs alone, fails
    // at that OK with the corner's reason, and nothing after it runs.
    QString refusedOutput;
    for (const LeanCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        const QByteArray macro = RefusedMacro(c);
        const zorhost_test::HostRun alone = play("refused.zhm", macro);
        const std::string said = alone.output.toStdString();
        EXPECT_EQ(alone.code, 1) << said;
        const int okLine = macro.left(macro.indexOf("dialog OK\n")).count('\n') + 1;
        EXPECT_NE(said.find("refused.zhm:" + std::to_string(okLine) + ": dialog OK: the build was refused (" +
                            kReasonStart),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("Command: !_SaveAs"), std::string::npos) << said;
        EXPECT_FALSE(QFile::exists(folder + "/" + c.name + ".zh3dm"));
        refusedOutput += alone.output;
    }
    const std::string output = (run.output + refusedOutput).toStdString();
    if (const char* keep = std::getenv("ORVANE_FILLET_LEAN_SHOTS")) {
        QFile::copy(folder + "/shots/leaning.png", QString(keep) + "/leaning.png");
    }
    EXPECT_FALSE(QImage(folder + "/shots/leaning.png").isNull());
    // Every box the runs raised: two per refused case, each the corner's
    // reason with a point of the box's edge (x = -z tan 8 degrees, y = 0);
    // none for the box leaning over its foot.
    const double t = -std::tan(8.0 * M_PI / 180.0);
    const QRegularExpression box(QStringLiteral("^(\\w+) box \"([^\"]*)\" \\[[^\\]]*\\]\\n  (.*)$"),
                                 QRegularExpression::MultilineOption);
    int boxes = 0;
    for (auto it = box.globalMatch(run.output + refusedOutput); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++boxes;
        const std::string text = m.captured(3).toStdString();
        SCOPED_TRACE(text);
        EXPECT_EQ(m.captured(1).toStdString(), "error");
        ASSERT_EQ(text.rfind(kReasonStart, 0), 0u);
        ASSERT_NE(text.find(kReasonEnd), std::string::npos);
        double x = 0.0, y = 0.0, z = 0.0;
        ASSERT_EQ(std::sscanf(text.c_str() + std::string(kReasonStart).size() - 1, "(%lf, %lf, %lf)", &x, &y, &z), 3);
        EXPECT_LT(std::hypot(y, (x - t * z) / std::sqrt(1.0 + t * t)), 0.01);
        EXPECT_GT(z, 0.0);
        EXPECT_LT(z, 15.0);
    }
    EXPECT_EQ(boxes, 4) << output;
    EXPECT_EQ(output.find("could not be cut"), std::string::npos) << output;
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
}

}  // namespace
