// zorhost's window code and the plug-in in this process play the stored
// construction features' macro (testing/macros/construction-update.zhm) on
// construction-features.zh3dm as a person would: under xvfb-run with Mesa's
// software renderer, a 1024 x 768 window. The model is opened with no
// feature built yet, the update builds them all, and the model is saved and
// reopened. The document is read directly: the inputs as stored, every
// feature's result after the update and after the reopen against its closed
// form (E2eConstructionFeatures.h, figures printed), the bytes around the
// reopen, and the picture against testing/golden/construction-features-updated.png.
// The headless run of the same macro checks the feature definitions. Without
// a display it fails.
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

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eConstructionFeatures.h"
#include "zorhost/Host.h"

namespace {

struct ZcuRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    bool updated = false, reopened = false;
};

int ZcuLiveCount(const CRhinoDoc& doc)
{
    int count = 0;
    for (const CRhinoObject* o : doc.ObjectTable()) count += o->IsDeleted() ? 0 : 1;
    return count;
}

void ZcuCheck(const CRhinoDoc& doc, const std::string& when, ZcuRun& run)
{
    orvane_e2e::CfmReport measured;
    orvane_e2e::CfmCheckResults(doc, when, measured);
    run.faults.insert(run.faults.end(), measured.faults.begin(), measured.faults.end());
    run.figures += measured.figures;
}

ZcuRun ZcuRunTheMacro(const QString& folder)
{
    ZcuRun run;
    const auto host = zorhost_test::ZwrStartHost(
        zorhost_test::ZwrRunOptions(folder, "construction-features.zh3dm", ZH_CONSTRUCTION_UPDATE_MACRO), run.exitCode);
    if (!host) return run;
    int count = 0;
    orvane_demo::ConstructionFeatureTiles(&count);
    int stored = -1;
    zorhost_test::ZmrPlayUpdateAndReopen(
        *host, run, "construction-features-updated",
        [&](CRhinoDoc& doc, const std::string& what) {
            if (what != "!ZorUpdateAll") return;
            // Before the update: the named inputs alone.
            stored = ZcuLiveCount(doc);
            if (!orvane_e2e::CfmResults(doc).empty()) run.faults.push_back("the stored model holds a result");
        },
        [&](CRhinoDoc& d) {
            if (ZcuLiveCount(d) != stored + count)
                run.faults.push_back("the update left " + std::to_string(ZcuLiveCount(d)) + " objects");
            ZcuCheck(d, "after the update", run);
        },
        [&](CRhinoDoc& d) { ZcuCheck(d, "after the reopen", run); });
    host->Shutdown();
    return run;
}

TEST(ZorhostConstructionUpdateRun, TheStoredConstructionFeaturesAreBuiltByTheUpdateAndReopenInZorhost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // Parametric features, as scripts/run.sh --demo writes them.
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(
        zorhost_test::ZwrWriteModel(folder, "--construction-features", "construction-features.zh3dm"));
    ZcuRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZcuRunTheMacro, run));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGoldens(folder, {"construction-features-updated"}));
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
