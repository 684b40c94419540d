// zorhost's window code and the plug-in in this process play the blend
// macro (testing/macros/blend-highlights.zhm) as a person would: under
// xvfb-run with Mesa's software renderer, a 1024 x 768 window, on
// blend-plates.zh3dm (two plates 30 degrees apart and the blend the operator
// made between their near edges). The three objects are preselected, judged
// with highlight stripes at density 50 and 25, the analysis undone and
// redone, the model saved and reopened with its ids and bytes.
//
// Without goldens: in the picture at density 50, along 10 screen lines
// crossing each rail's projection, the stripes meet across the rail: the
// colour 2 pixels before it is the colour 2 pixels after it, so no stripe
// boundary sits on the rail without continuing on the other side. The model whose blend
// meets the first plate in position only fails that check on that rail.
// The screenshots are compared with the goldens in testing/golden/ (written
// only by hand: scripts/update-goldens.sh sets ORVANE_UPDATE_GOLDENS=1).
// Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "ZorhostRailStripes.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneGoldenImage.h"
#include "testing/OrvaneQtTestSettings.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace {

// blend-plates.zh3dm: rail 1 is x = 0, z = 0 (Plate1's near edge), rail 2
// x = 20, z = 0 (Plate2's), both along y over [0, 60].
constexpr double kZblWidth = 60.0;
constexpr double kZblGap = 20.0;

using zorhost_test::ZrsCheckRail;
using zorhost_test::ZrsRailCheck;

struct ZblRun : zorhost_test::ZrsProjection {
    int exitCode = -1;
    std::vector<std::string> faults;
};

ZblRun ZblRunTheMacro(const QString& folder)
{
    ZblRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "blend-plates.zh3dm", ZH_BLEND_MACRO);
    run.exitCode = zorhost_test::ZmrPlayMacro(options, 3, run.faults, [&](CRhinoDoc&, const std::string& what) {
        if (what == "screenshot blend50") {
            zorhost_test::ZmrNoteActiveProjection(run);
        }
    });
    return run;
}

// Writes the model with the writer's flag, plays the macro, answers the run.
ZblRun ZblPlay(const QString& folder, const char* flag)
{
    return zorhost_test::ZmrWriteAndPlay<ZblRun>(folder, "blend-plates.zh3dm", flag, ZblRunTheMacro);
}

#ifndef ZBL_POSITION_ONLY
TEST(ZorhostBlendRun, TheStripesMeetAcrossBothRailsInTheZorhostPicture)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir dir;
    QString folder;
    ASSERT_TRUE(zorhost_test::ZmrPrepareFolder(dir, folder));
    const ZblRun run = ZblPlay(folder, "--blend-plates");
    EXPECT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    ASSERT_TRUE(run.projected) << "no view at the screenshot";
    // Both densities (the view stays as it was at density 50).
    for (const char* name : {"blend50", "blend25"}) {
        const QImage stripes = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(stripes.isNull()) << "no picture " << name;
        for (const double x : {0.0, kZblGap}) {
            const ZrsRailCheck check = ZrsCheckRail(stripes, run, x, kZblWidth);
            EXPECT_GE(check.lines, 5) << name << ": too few crossing lines clear of the tools at x = " << x;
            EXPECT_EQ(check.unmatched, 0) << name << ": " << check.unmatched << " of " << check.lines
                                          << " crossing lines break the stripes at the rail x = " << x;
        }
    }
    for (const char* name : {"blend50", "blend25"}) {
        const QImage image = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull()) << "no picture " << name;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(image, name));
    }
}

#else
// The program built with ZBL_POSITION_ONLY (the plug-in loads once per
// process, so each model has its own program).
TEST(ZorhostBlendRun, PositionOnlyAtOnePlateFailsThePictureCheckThere)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    QString folder;
    ASSERT_TRUE(zorhost_test::ZmrPrepareFolder(dir, folder));
    const ZblRun run = ZblPlay(folder, "--blend-plates-c0");
    EXPECT_EQ(run.exitCode, 0);
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    ASSERT_TRUE(run.projected);
    // The break shows in at least one of the two densities' pictures, at the
    // first rail only.
    int breaks = 0;
    for (const char* name : {"blend50", "blend25"}) {
        const QImage stripes = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(stripes.isNull()) << "no picture " << name;
        const ZrsRailCheck first = ZrsCheckRail(stripes, run, 0.0, kZblWidth);
        const ZrsRailCheck second = ZrsCheckRail(stripes, run, kZblGap, kZblWidth);
        EXPECT_GE(first.lines, 5) << name;
        breaks += first.unmatched;
        EXPECT_EQ(second.unmatched, 0) << name << ": the stripes break across the tangent rail";
    }
    EXPECT_GT(breaks, 0) << "the check does not see the position-only rail";
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
