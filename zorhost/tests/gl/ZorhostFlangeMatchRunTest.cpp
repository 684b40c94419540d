// zorhost's window code and the plug-in in this process play the flange and
// matching macro (testing/macros/flange-match-highlights.zhm) as a person
// would: under xvfb-run with Mesa's software renderer, on flange-match.zh3dm
// (a panel with the flange the flange operator made on its boundary, and a
// reference face with the patch the edge matching operator matched to its
// edge with G2). The four objects are preselected, judged with highlight
// stripes at density 50 and 25, the analysis undone and redone, the model
// saved and reopened with its ids and bytes.
//
// Without goldens: in both pictures the stripes meet across each joint (the
// flange's base curve, the matched edge) within 2 pixels, read along lines
// beside the joint's projection (see ZorhostJointStripes.h): at least four
// in five of those read on both sides. The model whose patch is matched in
// position only fails that check at the matched edge (most stripes break
// there). The screenshots are compared with the
// goldens in testing/golden/ (written only by hand: scripts/update-goldens.sh
// sets ORVANE_UPDATE_GOLDENS=1). Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostJointStripes.h"
#include "ZorhostRailStripes.h"
#include "ZorhostMacroRun.h"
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

namespace {

using zorhost_test::ZjsCheckJoint;
using zorhost_test::ZjsJointCheck;

struct ZfmRun : zorhost_test::ZrsProjection {
    int exitCode = -1;
    std::vector<std::string> faults;
    // The joints as the document held them at the screenshot.
    std::vector<ON_3dPoint> flangeJoint, matchedJoint;
};

const CRhinoObject* ZfmNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8() == name) return o;
    }
    return nullptr;
}

ZfmRun ZfmRunTheMacro(const QString& folder)
{
    ZfmRun run;
    const zorhost::HostOptions options = zorhost_test::ZwrRunOptions(folder, "flange-match.zh3dm", ZH_FLANGE_MATCH_MACRO);
    run.exitCode = zorhost_test::ZmrPlayMacro(options, 4, run.faults, [&](CRhinoDoc& doc, const std::string& what) {
        if (what == "screenshot flange-match50") {
            zorhost_test::ZmrNoteActiveProjection(run);
            // The flange's base curve is the panel's side V = end, the
            // matched edge the reference's.
            run.flangeJoint = zorhost_test::ZjsSidePoints(ZfmNamed(doc, "Panel"), true, 51);
            run.matchedJoint = zorhost_test::ZjsSidePoints(ZfmNamed(doc, "Reference"), true, 51);
        }
    });
    return run;
}

// Writes the model with the writer's flag, plays the macro, answers the run.
ZfmRun ZfmPlay(const QString& folder, const char* flag)
{
    return zorhost_test::ZmrWriteAndPlay<ZfmRun>(folder, "flange-match.zh3dm", flag, ZfmRunTheMacro);
}

#ifndef ZFM_POSITION_ONLY
TEST(ZorhostFlangeMatchRun, TheStripesMeetAcrossTheFlangeAndTheMatchedEdgeInTheZorhostPicture)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir dir;
    QString folder;
    ASSERT_TRUE(zorhost_test::ZmrPrepareFolder(dir, folder));
    const ZfmRun run = ZfmPlay(folder, "--flange-match");
    EXPECT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    ASSERT_TRUE(run.projected) << "no view at the screenshot";
    for (const char* name : {"flange-match50", "flange-match25"}) {
        const QImage stripes = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(stripes.isNull()) << "no picture " << name;
        const std::pair<const char*, const std::vector<ON_3dPoint>*> joints[] = {
            {"the flange's base curve", &run.flangeJoint}, {"the matched edge", &run.matchedJoint}};
        for (const auto& [joint, points] : joints) {
            const ZjsJointCheck check = ZjsCheckJoint(stripes, run, *points);
            EXPECT_GE(check.boundaries, 5) << name << ": too few stripes read on both sides of " << joint;
            // Slanted, shaded stripes are read to about a pixel on each
            // line: at least four in five meet within 2 pixels.
            EXPECT_LE(5 * check.unmatched, check.boundaries)
                << name << ": " << check.unmatched << " of " << check.boundaries << " stripes break at " << joint;
        }
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(stripes, name));
    }
}

#else
// The program built with ZFM_POSITION_ONLY (the plug-in loads once per
// process, so each model has its own program).
TEST(ZorhostFlangeMatchRun, APatchMatchedInPositionOnlyFailsThePictureCheckAtItsEdge)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    QString folder;
    ASSERT_TRUE(zorhost_test::ZmrPrepareFolder(dir, folder));
    const ZfmRun run = ZfmPlay(folder, "--flange-match-g0");
    EXPECT_EQ(run.exitCode, 0);
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    ASSERT_TRUE(run.projected);
    // The break shows at the matched edge: over both densities' pictures,
    // most stripes there find no partner across it; the flange's joint
    // keeps its stripes.
    int breaks = 0, read = 0;
    for (const char* name : {"flange-match50", "flange-match25"}) {
        const QImage stripes = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(stripes.isNull()) << "no picture " << name;
        const ZjsJointCheck matched = ZjsCheckJoint(stripes, run, run.matchedJoint);
        const ZjsJointCheck flange = ZjsCheckJoint(stripes, run, run.flangeJoint);
        breaks += matched.unmatched;
        read += matched.boundaries;
        EXPECT_GE(flange.boundaries, 5) << name;
        EXPECT_LE(5 * flange.unmatched, flange.boundaries) << name << ": the stripes break across the flange's base curve";
    }
    EXPECT_GE(read, 5) << "too few stripes read on both sides of the position-only edge";
    EXPECT_GT(2 * breaks, read) << "the check does not see the position-only edge: " << breaks << " of " << read
                                << " stripes break there";
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
