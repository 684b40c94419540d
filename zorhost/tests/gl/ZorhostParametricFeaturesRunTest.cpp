// zorhost's window code and the plug-in in this process play the parametric
// features' macro (testing/macros/parametric-features.zhm) on
// parametric-inputs.zh3dm as a person would: under xvfb-run with Mesa's
// software renderer, a 1024 x 768 window, the explorer's pictures taken of
// the whole screen. At each checkpoint of the macro every feature is
// measured against its inputs apart from the operators
// (testing/e2e/E2eParametricFeatures.h, the same checks as the headless
// run, figures printed; the move undone measures as made, redone as moved),
// and at the explorer's pictures its status column
// is read from the dialog's own list: the curve offset waiting for its
// parent after the move, the features no longer parametric after the side
// was deleted, the copies rebuilt without the deleted parabola. Without a
// display it fails.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <functional>

#include <map>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/e2e/E2eParametricFeatures.h"
#include "zorhost/Host.h"

namespace {

struct ZpfRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    std::vector<std::string> checkpoints;
};

// The shown explorer's object rows: name to the text of its status column.
std::map<std::string, std::string> ZpfExplorerStatuses()
{
    std::map<std::string, std::string> rows;
    QWidget* explorer = zorhost_test::ZwrShownDialog("CmdDlgExplorer");
    auto* view = explorer ? explorer->findChild<QTreeView*>(QStringLiteral("treeViewObjects")) : nullptr;
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    if (model == nullptr || model->columnCount() < 6) return rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        rows[model->index(row, 0).data().toString().toStdString()] = model->index(row, 5).data().toString().toStdString();
    }
    return rows;
}

void ZpfCheckExplorer(const std::string& when, ZpfRun& run)
{
    const std::map<std::string, std::string> rows = ZpfExplorerStatuses();
    if (rows.empty()) {
        run.faults.push_back(when + ": no explorer list with a status column shows");
        return;
    }
    const auto says = [&](const char* name, const std::string& text) {
        const auto row = rows.find(name);
        const std::string shown = row != rows.end() ? row->second : std::string("no row");
        if (shown != text) run.faults.push_back(when + ": the status of " + name + " reads \"" + shown + "\", not \"" + text + "\"");
    };
    if (when == "explorer-moved") says("RynXCrvOffset.1", "Needs update");
    if (when == "explorer-side-deleted") {
        for (const char* name : {"HevKrIntersection.1", "HevKrTrim.1", "HevKrMorphing.1"})
            says(name, "No longer parametric: Side was deleted");
    }
    if (when == "explorer-curve-deleted") {
        says("HevKrTransformation.1", "Rebuilt without SaddleY0");
        says("HevKrXHFill.1", "No longer parametric: SaddleY0 was deleted");
    }
    if (when == "explorer-reopened" || when == "explorer-inputs-back") says("HevKrOffset.1", "Up to date");
}

ZpfRun ZpfRunTheMacro(const QString& folder)
{
    ZpfRun run;
    const auto host = zorhost_test::ZwrStartHost(
        zorhost_test::ZwrRunOptions(folder, "parametric-inputs.zh3dm", ZH_PARAMETRIC_FEATURES_MACRO), run.exitCode);
    if (!host) return run;
    std::function<void(CRhinoDoc&)> pending;
    const std::size_t logged = zh::InputLog().size();
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string&) {
        if (item.kind != zh::InputKind::Screenshot) return;
        run.checkpoints.push_back(item.name);
        if (item.name.rfind("explorer-", 0) == 0) {
            ZpfCheckExplorer(item.name, run);
            return;
        }
        orvane_e2e::PfReport measured;
        orvane_e2e::PfCheck(*doc, item.name, measured);
        run.figures += measured.figures;
        run.faults.insert(run.faults.end(), measured.faults.begin(), measured.faults.end());
    });
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged,
                                              [&run](const std::string& fault) { run.faults.push_back(fault); });
    host->Shutdown();
    for (const char* when : {"made", "moved", "move-undone", "move-redone", "updated", "edited", "reopened",
                             "extended", "deleted", "side-back", "explorer-moved", "explorer-side-deleted",
                             "explorer-curve-deleted"}) {
        if (std::find(run.checkpoints.begin(), run.checkpoints.end(), when) == run.checkpoints.end())
            run.faults.push_back(std::string("the macro never reached ") + when);
    }
    return run;
}

TEST(ZorhostParametricFeaturesRun, FeaturesFollowTheirInputsAndTheExplorerSaysWhatBecameOfThemInZorhost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--parametric-inputs", "parametric-inputs.zh3dm"));
    ZpfRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZpfRunTheMacro, run));
    // The pictures, for a person to look at: kept beside the build.
    const QString keep = qEnvironmentVariable("ORVANE_GOLDEN_OUT");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep + "/parametric-features");
        for (const QString& shot : QDir(folder + "/shots").entryList({"*.png"})) {
            QFile::remove(keep + "/parametric-features/" + shot);
            QFile::copy(folder + "/shots/" + shot, keep + "/parametric-features/" + shot);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
