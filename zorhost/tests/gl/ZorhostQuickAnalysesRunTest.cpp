// zorhost's window code and the plug-in in this process play the quick
// analyses macro (testing/macros/quick-analyses.zhm) as a person would: under
// xvfb-run with Mesa's software renderer, on post-on-floor.zh3dm, with
// "QuickCurvatureLocalSwitch", "QuickGeoInfoLocalSwitch" and
// "QuickIsolinesLocalSwitch" written into the run's settings file before
// zorhost starts. The fillet is started, both supports picked, the picture
// taken while the command runs, the command cancelled.
//
// Without goldens: the picture holds the analyses' colours, pure red (the
// curvature spikes), pure green (the combs, the U labels of planar faces) and
// pure blue (the labels of the NURBS faces), none of which the scene shows
// without the switches; the cancel leaves the model's objects as they were.
// The screenshot is compared with the golden testing/golden/quick-analyses.png
// (written only by hand: scripts/update-goldens.sh sets
// ORVANE_UPDATE_GOLDENS=1). Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneGoldenImage.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace {

struct ZqaRun {
    int exitCode = -1;
    std::vector<std::string> faults;
};

ZqaRun ZqaRunTheMacro(const QString& folder)
{
    ZqaRun run;
    const zorhost::HostOptions options = zorhost_test::ZwrRunOptions(folder, "post-on-floor.zh3dm", ZH_QUICK_MACRO);
    const auto host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    std::map<std::string, std::string> opened;
    zh::SetMacroItemListener([&](const zh::InputItem&) {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        if (doc && opened.empty()) opened = orvane_test::ObjectBytes(*doc);
    });
    run.exitCode = host->Exec();
    zh::SetMacroItemListener(nullptr);
    if (opened.empty()) run.faults.push_back("no document while the macro played");
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        if (orvane_test::ObjectBytes(*doc) != opened) run.faults.push_back("the cancelled command changed the objects");
    }
    host->Shutdown();
    return run;
}

// Pixels of a pure colour channel: that channel above 200, the others below 60.
int ZqaPureCount(const QImage& image, int channel)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int c[3] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
            bool pure = c[channel] > 200;
            for (int k = 0; k < 3; ++k) {
                if (k != channel && c[k] >= 60) pure = false;
            }
            if (pure) ++count;
        }
    }
    return count;
}

TEST(ZorhostQuickAnalysesRun, TheRunningCommandsResultShowsTheSwitchedOnQuickAnalyses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // The switches as a designer leaves them from an earlier session.
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(
        folder, "HevKrFeatureCreationMode=\"2\"\r\nQuickCurvatureLocalSwitch=\"1\"\r\nQuickGeoInfoLocalSwitch=\"1\"\r\n"
                "QuickIsolinesLocalSwitch=\"3\"\r\n"));
    ASSERT_EQ(std::system((std::string(ZH_WRITE_DEMO) + " --post-on-floor '" +
                           (folder + "/post-on-floor.zh3dm").toStdString() + "' >/dev/null")
                              .c_str()),
              0);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const ZqaRun run = ZqaRunTheMacro(folder);
    QDir::setCurrent(before);
    EXPECT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    const QImage picture = QImage(folder + "/shots/quick-analyses.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull()) << "no picture quick-analyses";
    EXPECT_GE(ZqaPureCount(picture, 0), 50) << "no curvature spikes in the picture";
    EXPECT_GE(ZqaPureCount(picture, 1), 500) << "no curvature combs in the picture";
    EXPECT_GE(ZqaPureCount(picture, 2), 20) << "no spans/order labels of the NURBS faces in the picture";
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(picture, "quick-analyses"));
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
