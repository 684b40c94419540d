// zorhost's window code and the plug-in in this process play the macro of a
// fillet whose OK is refused (testing/macros/fillet-refused-ok.zhm) on the
// box leaning back 3 degrees at a radius no curvature-continuous section
// fits, and variants of it: the preview built with circular sections or
// refused, the build's box answered or not; and
// the box corner's second fillet feature (the top against the upright
// fillet, tighter, at curvature continuity). After a step of the
// designer's own (the plate offset, the first feature), the OK is refused
// by a box naming the cause. The macro must end there as a failed script:
// the exit code of a failed script, the refusal logged with the line of the
// OK and the box's reason, nothing after it run (the save after it leaves
// the model file as it was written). The document holds what it held
// before the refused command, object by object, with the undo steps it had:
// no step of the refused command, and one undo takes back the step before
// it. Without a display the run fails.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <iterator>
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

// The box-corner's second fillet feature (box-corner.zh3dm, features on):
// after the upright edge filleted at 2 with tangent continuity (meeting the
// sides with a jump in curvature), the top against it at 6 with the dialog's
// curvature continuity, where the corner cannot be closed.
const char* const kBoxCornerMacro =
    "!ZorFillet\npick Sides face 0 at 20,40,20\nenter\npick Sides face 1 at 40,20,20\nenter\n"
    "set Continuity=1\nset Continuity2=1\nset Radius=2\ndialog OK\n"
    "!ZorFillet\npick Top face 0 at 20,20,40\nenter\npick HevKrXFillet.1 at 20,40,20\nenter\n"
    "set Continuity=2\nset Continuity2=2\nset Radius=6\ndialog OK\nanswer OK\n!_Save\n";

struct ZroCase {
    const char* name;
    const char* flag;      // the model writer's flag
    const char* model;     // the model file, opened at the start and saved by the macro's last line
    const char* settings;  // the global options an earlier session left
    // The macro: the macro file with `from` replaced by `to` (nothing
    // replaced when `from` is empty), or `text` when given.
    const char* text;
    const char* from;
    const char* to;
    // The line of the refused OK, and a part of the reason its box gives.
    int refusedLine;
    const char* reason;
};

const char* const kRadiusReason = "ball of this radius";

const ZroCase kCases[] = {
    {"preview built, box answered", "--nearly-upright-back-box", "nearly-upright-back-box.zh3dm", "", nullptr, "", "", 28,
     kRadiusReason},
    {"preview built, box not answered", "--nearly-upright-back-box", "nearly-upright-back-box.zh3dm", "", nullptr,
     "dialog OK\nanswer OK\n", "dialog OK\n", 28, kRadiusReason},
    // The preview at the dialog's curvature continuity, at radius 80,
    // raises a box of its own, answered; the OK is refused as well.
    {"preview refused", "--nearly-upright-back-box", "nearly-upright-back-box.zh3dm", "", nullptr,
     "set Continuity=1\nset Continuity2=1\npick Plate face 0 at 50,50,0\nenter\npick Sides at -50,0,50\nenter\n",
     "set Radius=80\npick Plate face 0 at 50,50,0\nenter\npick Sides at -50,0,50\nenter\nanswer OK\n", 28, kRadiusReason},
    {"box corner, second feature", "--box-corner", "box-corner.zh3dm", "HevKrFeatureCreationMode=\"2\"\r\n",
     kBoxCornerMacro, "", "", 18, "the corner where it meets a rounded edge of its support"},
};

std::string ZroReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ZroRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
};

ZroRun ZroPlay(const QString& folder, const ZroCase& c)
{
    ZroRun run;
    std::string macro = c.text ? std::string(c.text) : ZroReadFile(ZH_FILLET_REFUSED_OK_MACRO);
    if (*c.from) {
        const std::size_t at = macro.find(c.from);
        if (at == std::string::npos) {
            run.faults.push_back(std::string("the macro holds no \"") + c.from + "\"");
            return run;
        }
        macro.replace(at, std::string(c.from).size(), c.to);
    }
    const std::string script = (folder + "/refused-ok.zhm").toStdString();
    std::ofstream(script, std::ios::binary) << macro;
    const std::string model = (folder + "/" + c.model).toStdString();
    const std::string written = ZroReadFile(model);
    const auto host = zorhost_test::ZwrStartHost(zorhost_test::ZwrRunOptions(folder, c.model, script), run.exitCode);
    if (!host) return run;
    // The objects and the undo steps when each command of the macro began:
    // the last is the refused one, the one before it the designer's step.
    std::vector<std::map<std::string, std::string>> objects;
    std::vector<int> steps;
    bool saveRan = false;
    const std::size_t logged = zh::InputLog().size();
    zh::SetMacroItemListener([&](const zh::InputItem& item) {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        if (!doc) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what.rfind("!Zor", 0) == 0) {
            objects.push_back(orvane_test::ObjectBytes(*doc));
            steps.push_back(doc->UndoRecordCount());
        }
        if (what.rfind("!_Save", 0) == 0) saveRan = true;
    });
    run.exitCode = host->Exec();
    zh::SetMacroItemListener(nullptr);
    std::string log;
    for (std::size_t i = logged; i < zh::InputLog().size(); ++i) log += zh::InputLog()[i] + "\n";
    run.figures += std::string(c.name) + ": exit " + std::to_string(run.exitCode) + "; logged:\n" + log;
    if (saveRan) run.faults.push_back("the save after the refused OK ran");
    if (ZroReadFile(model) != written) run.faults.push_back("the model file was written");
    const std::string refused = "refused-ok.zhm:" + std::to_string(c.refusedLine) + ": dialog OK: the build was refused";
    if (log.find(refused) == std::string::npos || log.find(c.reason) == std::string::npos)
        run.faults.push_back("the refusal is not logged with the OK's line and the reason: " + log);
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!doc || objects.size() != 2) {
        run.faults.push_back("the macro did not reach its second command");
    } else {
        if (objects[1].size() <= objects[0].size()) run.faults.push_back("the first command made nothing");
        if (orvane_test::ObjectBytes(*doc) != objects[1])
            run.faults.push_back("the document holds other objects than before the refused command");
        if (doc->UndoRecordCount() != steps[1])
            run.faults.push_back("undo steps before the refused command " + std::to_string(steps[1]) + ", after it " +
                                 std::to_string(doc->UndoRecordCount()) + " (the last \"" +
                                 doc->UndoRecordName().ToUtf8() + "\")");
        if (doc->UndoRecordingIsActive()) run.faults.push_back("an undo record is left open");
        // Undo takes back the step before the command.
        if (!doc->Undo() || orvane_test::ObjectBytes(*doc) != objects[0])
            run.faults.push_back("undo does not take back the command before the refused one");
    }
    host->Shutdown();
    return run;
}

// One case a process: zorhost loads the plug-in once in a process.
class ZorhostRefusedOkRun : public ::testing::TestWithParam<int> {};

TEST_P(ZorhostRefusedOkRun, ARefusedOkEndsTheMacroAsAFailedScriptAndLeavesNoStepOfTheCommand)
{
    const ZroCase& c = kCases[GetParam()];
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, c.settings));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, c.flag, c.model));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const ZroRun run = ZroPlay(folder, c);
    QDir::setCurrent(before);
    std::printf("%s", run.figures.c_str());
    EXPECT_EQ(run.exitCode, 1) << "a failed script's exit code";
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Cases, ZorhostRefusedOkRun,
                         ::testing::Range(0, static_cast<int>(sizeof(kCases) / sizeof(kCases[0]))));

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
