// zorhost's window code and the plug-in in this process play the
// construction commands through their Qt dialogs
// (testing/macros/construction-dialogs.zhm) on post-on-floor.zh3dm as a
// person would: under xvfb-run with Mesa's software renderer, a 1024 x 768
// window. Checked from the document and the window:
//   - while each command of the macro runs, its Qt dialog ("CmdDlg…") shows,
//     and no headless window stands in for it;
//   - the symmetry is one undo step: the undo gives back every object's
//     bytes, the redo the bytes after it;
//   - the reopened objects have the ids and bytes of the save, and the
//     document writes the saved file again;
//   - the whole macro plays without a logged message.
// Every screenshot against its golden testing/golden/<name>.png. The
// headless run of the same macro measures the fillet against the rolling
// ball and the mirror against its reflection. Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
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
#include "testing/OrvaneDocumentBytes.h"
#include "zorhost/Host.h"

namespace {

const char* const kZcdSaved = "construction-dialogs-saved.zh3dm";

struct ZcdRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::vector<std::string> shots;
    std::vector<std::string> dialogs;  // the Qt dialog each command showed
    std::string figures;
    bool reopened = false;
};

ZcdRun ZcdRunTheMacro(const QString& folder)
{
    ZcdRun run;
    const std::unique_ptr<zorhost::Host> host = zorhost_test::ZwrStartHost(
        zorhost_test::ZwrRunOptions(folder, "post-on-floor.zh3dm", ZH_CONSTRUCTION_DIALOGS_MACRO), run.exitCode);
    if (!host) return run;
    std::map<std::string, std::string> beforeSymmetry, afterSymmetry, beforeSave;
    std::string command;
    bool seen = false, inSymmetry = false;
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (item.kind == zh::InputKind::Screenshot) run.shots.push_back(item.name);
        if (what.rfind("!Zor", 0) == 0) {
            command = what;
            seen = false;
            if (what == "!ZorSymmetry") {
                inSymmetry = true;
                beforeSymmetry = orvane_test::ObjectBytes(*doc);
            }
        }
        if (!command.empty() && !seen) {
            const std::vector<QWidget*> shown = zorhost_test::ZmrShownCommandDialogs();
            if (!shown.empty()) {
                seen = true;
                run.dialogs.push_back(command + " " + shown.back()->objectName().toStdString());
            }
        }
        if (what == "dialog OK") {
            if (!seen) run.faults.push_back(command + " showed no Qt dialog");
            command.clear();
        }
        if (inSymmetry && what == "screenshot construction-dialogs-symmetry") {
            afterSymmetry = orvane_test::ObjectBytes(*doc);
        } else if (inSymmetry && what == "!_Undo") {
            pending = zorhost_test::ZmrUndoCheck(beforeSymmetry, item.line, run.faults);
        } else if (inSymmetry && what == "!_Redo") {
            pending = zorhost_test::ZmrRedoCheck(beforeSymmetry, afterSymmetry, item.line, run.faults);
            inSymmetry = false;
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what == std::string("!_Open ") + kZcdSaved) {
            pending = zorhost_test::ZmrReopenCheck(*doc, beforeSave, kZcdSaved, run.reopened, run.faults,
                                                   [](CRhinoDoc&) {});
        }
    });
    const std::size_t logged = zh::InputLog().size();
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged,
                                              [&](const std::string& fault) { run.faults.push_back(fault); });
    if (!run.reopened) run.faults.push_back("the macro did not reopen the model");
    host->Shutdown();
    return run;
}

TEST(ZorhostConstructionDialogsRun, TheCommandsShowTheirQtDialogsAndThePicturesAreAsInTheGoldens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--post-on-floor", "post-on-floor.zh3dm"));
    ZcdRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZcdRunTheMacro, run));
    const std::vector<std::string> dialogs = {
        "!ZorIntersection CmdDlgIntersection", "!ZorTrim CmdDlgTrim",
        "!ZorJoin CmdDlgJoin",                 "!ZorEdgeFillet CmdDlgEdgeFillet",
        "!ZorSymmetry CmdDlgSymmetry",         "!ZorCrvOffset CmdDlgOffsetCurve",
        "!ZorPointCreation CmdDlgPointCreation", "!ZorLineCreation CmdDlgLineCreation"};
    EXPECT_EQ(run.dialogs, dialogs) << "the commands did not show their Qt dialogs";
    const std::vector<std::string> expected = {"construction-dialogs-trimmed", "construction-dialogs-edge-fillet",
                                               "construction-dialogs-symmetry", "construction-dialogs-reopened"};
    EXPECT_EQ(run.shots, expected) << "the run did not take the macro's screenshots in its order";
    for (const std::string& shot : run.shots) {
        const QImage picture =
            QImage(folder + "/shots/" + QString::fromStdString(shot) + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull()) << "no picture " << shot;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(picture, shot.c_str()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
