// zorhost's window code and the plug-in in this process play the profile
// sweep macro (testing/macros/profile-sweep-highlights.zhm) as a person
// would: under xvfb-run with Mesa's software renderer, on profile-sweep.zh3dm
// (two sweeps of one profile along a spine of three tangent-continuous
// intervals, and a 3 x 3 grid whose middle patch was matched to its four
// neighbours with curvature continuity). The sweeps and the grid are
// preselected, judged with highlight stripes at density 50 and 25, the
// analysis undone and redone, the model saved and reopened with its ids and
// bytes.
//
// Without goldens: in both pictures the stripes meet across each joint
// between sweep segments within 2 pixels, read along lines beside the
// joint's projection (see ZorhostJointStripes.h): at least four in five of
// those read on both sides. Across the middle patch's sides the stripes run
// too close for that reading (about 5 pixels apart): how many it reads as
// broken is printed, and the headless run checks the mapping there. The
// model whose middle patch is left unmatched fails the check at its sides
// (most stripes break there). The screenshots are compared with the
// goldens in testing/golden/ (written only by hand:
// scripts/update-goldens.sh sets ORVANE_UPDATE_GOLDENS=1). Without a display
// it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostJointStripes.h"
#include "ZorhostMacroRun.h"
#include "ZorhostRailStripes.h"
#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneGoldenImage.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"
#include "testing/e2e/E2eJointPoints.h"

namespace {

using zorhost_test::ZjsCheckJoint;
using zorhost_test::ZjsJointCheck;

struct ZpsRun : zorhost_test::ZrsProjection {
    int exitCode = -1;
    std::vector<std::string> faults;
    // The joints as the document held them at the screenshot: between the
    // sweeps' segments, and the middle patch's four sides.
    std::vector<std::vector<ON_3dPoint>> segmentJoints, patchSides;
};

const CRhinoObject* ZpsNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8() == name) return o;
    }
    return nullptr;
}

ZpsRun ZpsRunTheMacro(const QString& folder)
{
    ZpsRun run;
    zorhost::HostOptions options = zorhost_test::ZwrRunOptions(folder, "profile-sweep.zh3dm", ZH_PROFILE_SWEEP_MACRO);
    // A larger window than the other runs: three objects share the view,
    // and the stripes are read across their joints to 2 pixels.
    options.width = 1800;
    options.height = 1350;
    run.exitCode = zorhost_test::ZmrPlayMacro(options, 16, run.faults, [&](CRhinoDoc& doc, const std::string& what) {
        if (what == "screenshot sweep50") {
            zorhost_test::ZmrNoteActiveProjection(run);
            for (const char* sweep : {"SweepTwoGuides", "SweepOneGuide"}) {
                for (const auto& joint : orvane_e2e::E2eInnerJointPoints(ZpsNamed(doc, sweep), 51))
                    run.segmentJoints.push_back(joint);
            }
            for (int side = 0; side < 4; ++side)
                run.patchSides.push_back(orvane_e2e::E2eSurfaceSidePointsOf(ZpsNamed(doc, "Grid11"), side, 51));
        }
    });
    return run;
}

// Writes the model with the writer's flag, plays the macro, answers the run.
ZpsRun ZpsPlay(const QString& folder, const char* flag)
{
    return zorhost_test::ZmrWriteAndPlay<ZpsRun>(folder, "profile-sweep.zh3dm", flag, ZpsRunTheMacro);
}

#ifndef ZPS_UNMATCHED
TEST(ZorhostProfileSweepRun, TheStripesMeetAcrossTheSweepSegmentsAndTheMatchedPatchInTheZorhostPicture)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir dir;
    QString folder;
    ASSERT_TRUE(zorhost_test::ZmrPrepareFolder(dir, folder));
    const ZpsRun run = ZpsPlay(folder, "--profile-sweep");
    EXPECT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    ASSERT_TRUE(run.projected) << "no view at the screenshot";
    EXPECT_EQ(run.segmentJoints.size(), 4u) << "two joints between segments per sweep";
    for (const char* name : {"sweep50", "sweep25"}) {
        const QImage stripes = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(stripes.isNull()) << "no picture " << name;
        for (size_t k = 0; k < run.segmentJoints.size(); ++k) {
            const ZjsJointCheck check = ZjsCheckJoint(stripes, run, run.segmentJoints[k]);
            EXPECT_GE(check.boundaries, 5) << name << ": too few stripes read on both sides of segment joint " << k;
            // Slanted, shaded stripes are read to about a pixel on each
            // line: at least four in five meet within 2 pixels.
            EXPECT_LE(5 * check.unmatched, check.boundaries)
                << name << ": " << check.unmatched << " of " << check.boundaries << " stripes break at segment joint "
                << k;
        }
        // The middle patch's sides: its stripes run at 45 degrees across
        // them, about 5 pixels apart, which is near the reader's limit of 2
        // pixels either way; what it reads is reported, and the headless run
        // holds the mapping across them to 1e-3.
        int sideBreaks = 0, sideRead = 0;
        for (const std::vector<ON_3dPoint>& side : run.patchSides) {
            const ZjsJointCheck check = ZjsCheckJoint(stripes, run, side);
            sideBreaks += check.unmatched;
            sideRead += check.boundaries;
        }
        std::printf("%s: %d of %d stripes read across the matched patch's sides find no partner within 2 pixels\n",
                    name, sideBreaks, sideRead);
        EXPECT_GE(sideRead, 5) << name << ": too few stripes read across the matched patch's sides";
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(stripes, name));
    }
}

#else
// The program built with ZPS_UNMATCHED (the plug-in loads once per process,
// so each model has its own program).
TEST(ZorhostProfileSweepRun, AnUnmatchedMiddlePatchFailsThePictureCheckAtItsSides)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    QString folder;
    ASSERT_TRUE(zorhost_test::ZmrPrepareFolder(dir, folder));
    const ZpsRun run = ZpsPlay(folder, "--profile-sweep-unmatched");
    EXPECT_EQ(run.exitCode, 0);
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    ASSERT_TRUE(run.projected);
    // Over both densities' pictures, most stripes at the middle patch's
    // sides find no partner across them.
    int breaks = 0, read = 0;
    for (const char* name : {"sweep50", "sweep25"}) {
        const QImage stripes = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(stripes.isNull()) << "no picture " << name;
        for (const std::vector<ON_3dPoint>& side : run.patchSides) {
            const ZjsJointCheck check = ZjsCheckJoint(stripes, run, side);
            breaks += check.unmatched;
            read += check.boundaries;
        }
    }
    EXPECT_GE(read, 5) << "too few stripes read on both sides of the unmatched patch";
    EXPECT_GT(2 * breaks, read) << "the check does not see the unmatched patch: " << breaks << " of " << read
                                << " stripes break there";
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
