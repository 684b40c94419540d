// zorhost's window code and the plug-in in this process play the stored
// adapter's macro (testing/macros/adapter-reopen.zhm) on adapter.zh3dm as a
// person would: under xvfb-run with Mesa's software renderer, a 1024 x 768
// window. The model is opened with the adapter not built yet, the update
// builds it, and the model is saved and reopened. The document is read
// directly: the objects as stored, the adapter's body after the update and
// after the reopen against the closed forms of its neighbours (the fill
// meets both rounds and both planes, figures printed), the bytes around the
// reopen, and the pictures against testing/golden/adapter-stored.png and
// adapter-updated.png. The headless run of the same macro checks the feature
// definitions. Without a display it fails.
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
#include "testing/e2e/E2eAdapterFill.h"
#include "zorhost/Host.h"

namespace {

struct ZarRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    bool updated = false, reopened = false;
};

// The live objects besides the stored four: the adapter's result.
std::vector<const CRhinoObject*> ZarAdded(const CRhinoDoc& doc)
{
    std::vector<const CRhinoObject*> out;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->IsDeleted()) continue;
        const std::string name = o->Attributes().Name().ToUtf8();
        if (name == "Floor" || name == "Wall" || name == "Fillet.1" || name == "Fillet.2") continue;
        out.push_back(o);
    }
    return out;
}

int ZarLiveCount(const CRhinoDoc& doc)
{
    int count = 0;
    for (const CRhinoObject* o : doc.ObjectTable()) count += o->IsDeleted() ? 0 : 1;
    return count;
}

// The one added object: a valid body whose fill meets its neighbours.
void ZarCheckAdapter(const CRhinoDoc& doc, const std::string& when, ZarRun& run)
{
    const std::vector<const CRhinoObject*> added = ZarAdded(doc);
    const ON_Brep* body = added.size() == 1 ? ON_Brep::Cast(added[0]->Geometry()) : nullptr;
    if (!body || !body->IsValid()) {
        run.faults.push_back(when + ": no one valid adapter body (" + std::to_string(added.size()) + " added objects)");
        return;
    }
    const orvane_e2e::AdrFigures m = orvane_e2e::MeasureAdapterFill(*body);
    for (const std::string& fault : orvane_e2e::AdrFaults(m, when)) run.faults.push_back(fault);
    run.figures += orvane_e2e::AdrFigureLine(m, when);
}

ZarRun ZarRunTheMacro(const QString& folder)
{
    ZarRun run;
    const auto host = zorhost_test::ZwrStartHost(
        zorhost_test::ZwrRunOptions(folder, "adapter.zh3dm", ZH_ADAPTER_REOPEN_MACRO), run.exitCode);
    if (!host) return run;
    zorhost_test::ZmrPlayUpdateAndReopen(
        *host, run, "adapter-updated",
        [&](CRhinoDoc& doc, const std::string& what) {
            if (what != "screenshot adapter-stored") return;
            const std::map<std::string, std::string> stored = orvane_test::ObjectBytes(doc);
            if (stored.size() != 4 || !ZarAdded(doc).empty())
                run.faults.push_back("the stored model holds " + std::to_string(stored.size()) +
                                     " objects, not the planes and the rounds alone");
        },
        [&](CRhinoDoc& d) {
            if (ZarLiveCount(d) != 5)
                run.faults.push_back("the update left " + std::to_string(ZarLiveCount(d)) + " objects");
            ZarCheckAdapter(d, "after the update", run);
        },
        [&](CRhinoDoc& d) { ZarCheckAdapter(d, "after the reopen", run); });
    host->Shutdown();
    return run;
}

TEST(ZorhostAdapterReopenRun, TheStoredAdapterIsBuiltByTheUpdateAndReopensInZorhost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // Parametric features, as scripts/run.sh --demo writes them.
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--adapter", "adapter.zh3dm"));
    ZarRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZarRunTheMacro, run));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGoldens(folder, {"adapter-stored", "adapter-updated"}));
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
