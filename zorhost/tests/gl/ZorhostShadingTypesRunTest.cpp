// zorhost's window code and the plug-in in this process play the shading
// types macro (testing/macros/shading-types.zhm) on analysis-patches.zh3dm
// as a person would: under xvfb-run with Mesa's software renderer, a
// 1024 x 768 window. The quarter cylinder and the sphere patch are
// preselected, the highlights command opened and every shading type shown
// in turn (highlights, split lines, flat spots, curvature, rendering, depth,
// radius), the dialog closed with OK, the analysis undone and redone, the
// model saved and reopened with its ids and bytes.
//
// The screenshots are compared with the goldens in testing/golden/ (written
// only by hand: scripts/update-goldens.sh sets ORVANE_UPDATE_GOLDENS=1). The
// program runs twice, with the shading loop on 1 and on 8 threads
// (OMP_NUM_THREADS), against the same goldens: both give the same pictures.
// Without goldens: every shading type's picture differs from the highlights'
// (every type really shades). Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneGoldenImage.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace {

const char* const kZstShots[7] = {"shading-highlights", "shading-splitlines", "shading-flatspots",
                                  "shading-curvature",  "shading-rendering",  "shading-depth",
                                  "shading-radius"};

struct ZstRun {
    int exitCode = -1;
    std::vector<std::string> faults;
};

ZstRun ZstRunTheMacro(const QString& folder)
{
    ZstRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "analysis-patches.zh3dm", ZH_SHADING_TYPES_MACRO);
    run.exitCode = zorhost_test::ZmrPlayMacro(options, 7, run.faults);
    return run;
}

TEST(ZorhostShadingTypesRun, EveryShadingTypeShowsOnTheCylinderAndSphereAsInItsGolden)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/shots") && QDir().mkpath(folder + "/appdata/ZorSettings"));
    qputenv("APPDATA", (folder + "/appdata").toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + "/config").toUtf8());
    const std::string model = (folder + "/analysis-patches.zh3dm").toStdString();
    ASSERT_EQ(std::system((std::string(ZH_WRITE_DEMO) + " --analysis-patches '" + model + "' >/dev/null").c_str()), 0);
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    const ZstRun run = ZstRunTheMacro(folder);
    QDir::setCurrent(before);
    EXPECT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    std::map<std::string, QImage> images;
    for (const char* name : kZstShots) {
        images[name] = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(images[name].isNull()) << "no picture " << name;
    }
    for (const char* name : kZstShots) {
        if (std::string(name) != "shading-highlights") {
            const orvane_golden::ImageDifference d = orvane_golden::CompareImages(images["shading-highlights"], images[name]);
            EXPECT_LT(d.shareWithin, 0.99) << name << " looks like the highlights";
        }
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(images[name], name));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
