// The full-window workbench on the fillet model, played headless from
// testing/macros/workbench.zhm on post-on-floor.zh3dm: into the workbench,
// the fillet from the command bar's button, undone and redone from the
// tool bar, the system's shading, the command prompt window toggled, out
// of the workbench and in and out once more. The plug-in is linked into
// the program, so the checks read the document, the switch and the
// workbench's windows directly. The run is a child process: the plug-in
// loads once per process.
//
// Measured apart from the workbench's code:
//   - the whole-screen screenshots (the workbench's widget tree and the
//     window operations recorded so far) against their text goldens; the
//     one before the workbench is empty;
//   - after the fillet one more object, one fillet definition of radius 5
//     with its result, one undo step; the workbench's undo gives back every
//     object's bytes as opened, its redo the bytes after the fillet;
//   - the document the workbench's undo and redo leave writes the same
//     records as the document "!_Undo" and "!_Redo" leave in the fillet's own
//     macro (testing/macros/fillet-highlights.zhm), played in a child of its
//     own with the same ids: every record of the file but the views', which
//     the workbench arranges when it starts;
//   - the prompt window hidden and shown again by its command, at the same
//     place and size, the command's check mark with it;
//   - the workbench ends at the switch's last action, and no window of it is
//     left once the event loop has turned.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/plugin/ZorChangeWorkbench.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "qtui/app/OrvaneMainWindow.h"
#include "qtui/app/OrvaneRhinoUi.h"
#include "qtui/app/OrvaneUiActions.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"
#include "testing/e2e/checks/E2eFeatureChecks.h"

namespace {

namespace fs = std::filesystem;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;

// Both children draw the same ids, so that their documents can be compared
// byte for byte.
constexpr const char* kWbUuidSeed = "72";

// Where both children leave the bytes their documents write after the undo
// and after the redo.
fs::path WbBytesFolder()
{
    return orvane_e2e::E2eOutFolder() / "workbench-bytes";
}

// The document's file as its records, the views' left out: the workbench
// arranges the views when it starts (the active view's display mode and
// construction plane), which the host's run does not.
void WbWriteDocument(CRhinoDoc& doc, const std::string& name, E2eReport& report)
{
    std::string records;
    for (const auto& chunk : orvane_test::DocumentChunks(doc)) {
        if (chunk.first == zh::kChunkView) continue;
        records += std::to_string(chunk.first) + " " + std::to_string(chunk.second.size()) + "\n" + chunk.second;
    }
    report.Check(!records.empty(), "the document does not write (" + name + ")");
    fs::create_directories(WbBytesFolder());
    std::ofstream(WbBytesFolder() / name, std::ios::binary) << records;
}

// The child's Qt settings in its own folder: the workbench keeps its
// windows' places there.
void WbOwnQtSettings()
{
    const fs::path folder = fs::current_path() / "qtsettings";
    fs::create_directories(folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.string()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder.string()));
}

OrvaneMainWindow* WbMainWindow()
{
    auto* ui = dynamic_cast<OrvaneRhinoUi*>(RhinoToggle::Instance().Workbench());
    return ui != nullptr ? ui->mainWindow() : nullptr;
}

// By its object name: the prompt window has no meta-object of its own, so
// a cast by class would take any floating dialog.
QWidget* WbPromptWindow()
{
    OrvaneMainWindow* window = WbMainWindow();
    return window != nullptr ? window->findChild<QWidget*>("OrvaneRhinoCmdPrompt") : nullptr;
}

QAction* WbPromptAction()
{
    OrvaneMainWindow* window = WbMainWindow();
    return window != nullptr && window->actions() ? window->actions()->getAction("tools/commandprompt") : nullptr;
}

// The visible top-level widgets of the workbench's classes, by class name.
int WbVisibleWorkbenchWindows()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && QString(w->metaObject()->className()).startsWith("Orvane")) ++count;
    }
    return count;
}

[[noreturn]] void WorkbenchRunChild()
{
    ::setenv("ZH_UUID_SEED", kWbUuidSeed, 1);
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened =
        orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-workbench-", "post-on-floor.zh3dm", "--post-on-floor");
    if (!opened) E2eFinish(report);
    WbOwnQtSettings();
    orvane_e2e::E2eParametricFeatures(report);
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_WORKBENCH_MACRO);
    report.Check(macro.find("action zorCmd/surfaces/Fillet") != std::string::npos, "the macro workbench.zhm cannot be read");

    const std::map<std::string, std::string> beforeFillet = orvane_test::ObjectBytes(*opened);
    std::map<std::string, std::string> afterFillet;
    const int steps = opened->UndoRecordCount();
    int entered = 0, toggles = 0;
    QRect promptPlace;
    const std::size_t logStart = zh::InputLog().size();
    const bool clean = E2ePlay(macro, "workbench.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string said = zh::WriteMacroItem(item);
        if (said == "!ZorOrvane") {
            ++entered;
            report.Check(RhinoToggle::Instance().IsRunning() && WbMainWindow() != nullptr &&
                             WbMainWindow()->isVisible(),
                         "entry " + std::to_string(entered) + ": no workbench window shows");
        } else if (said == "dialog OK") {
            afterFillet = orvane_test::ObjectBytes(*d);
            report.Check(afterFillet.size() == beforeFillet.size() + 1,
                         "after the fillet: " + std::to_string(afterFillet.size()) + " objects");
            report.Check(d->UndoRecordCount() == steps + 1,
                         "the fillet left " + std::to_string(d->UndoRecordCount() - steps) + " undo steps");
            orvane_e2e::E2eCheckDefinition(5.0, report, "after the fillet");
            const CRhinoObject* fillet = orvane_e2e::E2eFilletObject();
            report.Check(fillet != nullptr, "after the fillet: no fillet object");
        } else if (said == "action document/undo") {
            report.Check(orvane_test::ObjectBytes(*d) == beforeFillet,
                         "the workbench's undo does not give back the bytes before the fillet");
            WbWriteDocument(*d, "workbench-undo.zh3dm", report);
        } else if (said == "action document/redo") {
            report.Check(orvane_test::ObjectBytes(*d) == afterFillet,
                         "the workbench's redo does not bring back the fillet's ids and bytes");
            WbWriteDocument(*d, "workbench-redo.zh3dm", report);
        } else if (said == "action view/mode/orvaneShading") {
            QWidget* prompt = WbPromptWindow();
            report.Check(prompt != nullptr, "the workbench has no prompt window");
            if (prompt) promptPlace = prompt->isVisible() ? prompt->geometry() : QRect();
        } else if (said == "action tools/commandprompt") {
            ++toggles;
            QWidget* prompt = WbPromptWindow();
            QAction* command = WbPromptAction();
            report.Check(prompt != nullptr && command != nullptr, "no prompt window or no action for it");
            if (prompt && command) {
                // The first toggle turns the window the other way, the
                // second gives it back as it was.
                const bool shownBefore = !promptPlace.isNull();
                const bool shouldShow = toggles == 1 ? !shownBefore : shownBefore;
                report.Check(prompt->isVisible() == shouldShow && command->isChecked() == shouldShow,
                             "toggle " + std::to_string(toggles) + ": the prompt window is " +
                                 (prompt->isVisible() ? "shown" : "hidden") + ", its action " +
                                 (command->isChecked() ? "checked" : "unchecked"));
                if (toggles == 2 && shownBefore) {
                    report.Check(prompt->geometry() == promptPlace, "the prompt window came back elsewhere");
                }
            }
        }
    });
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    report.Check(entered == 2, "the workbench was entered " + std::to_string(entered) + " times");
    report.Check(!RhinoToggle::Instance().IsRunning(), "the workbench still runs after the macro");
    // The workbench's windows go one event-loop turn after it ends.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    report.Check(WbVisibleWorkbenchWindows() == 0, "a window of the workbench is left");

    // Before the workbench the screen shows the host's own windows (the
    // plug-in's dock bar) and no window operation has been made.
    const std::string before = orvane_e2e::E2eReadFile(fs::current_path() / "shots" / "host-before.txt");
    report.Check(before.rfind("QWinWidget \"HevKrDockbarViewOptions\"", 0) == 0 &&
                     before.find("\nGetForegroundWindow") == std::string::npos &&
                     before.find("\nShowWindow") == std::string::npos,
                 "host-before does not show the dock bar alone:\n" + before);
    orvane_e2e::E2eCheckTextGoldens({"workbench", "workbench-fillet", "host-before", "host-after"},
                                    fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder(),
                                    report);
    E2eFinish(report);
}

// The fillet's own macro up to its redo, with the same ids: the bytes the
// host's undo and redo leave.
[[noreturn]] void WorkbenchReferenceChild()
{
    ::setenv("ZH_UUID_SEED", kWbUuidSeed, 1);
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-workbench-reference-",
                                                      "post-on-floor.zh3dm", "--post-on-floor");
    if (!opened) E2eFinish(report);
    WbOwnQtSettings();
    orvane_e2e::E2eParametricFeatures(report);
    std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_MACRO);
    const std::size_t redo = macro.find("!_Redo\n");
    report.Check(redo != std::string::npos, "the fillet macro has no redo");
    if (redo == std::string::npos) E2eFinish(report);
    macro.resize(redo + 7);
    const std::size_t logStart = zh::InputLog().size();
    const bool clean = E2ePlay(macro, "fillet-highlights.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string said = zh::WriteMacroItem(item);
        if (said == "!_Undo") WbWriteDocument(*d, "host-undo.zh3dm", report);
        if (said == "!_Redo") WbWriteDocument(*d, "host-redo.zh3dm", report);
    });
    report.Check(clean, "the fillet macro logged messages:\n" + E2eLogSince(logStart));
    E2eFinish(report);
}

std::string WbRead(const fs::path& path)
{
    return orvane_e2e::E2eReadFile(path);
}

TEST(WorkbenchRun, TheWorkbenchFilletsUndoesRedoesAndGivesTheHostBack)
{
    fs::remove_all(WbBytesFolder());
    EXPECT_EXIT(WorkbenchRunChild(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(WorkbenchReferenceChild(), ::testing::ExitedWithCode(0), "");
    // The workbench's undo and redo leave the documents the host's do.
    for (const char* step : {"undo", "redo"}) {
        const std::string workbench = WbRead(WbBytesFolder() / (std::string("workbench-") + step + ".zh3dm"));
        const std::string host = WbRead(WbBytesFolder() / (std::string("host-") + step + ".zh3dm"));
        EXPECT_FALSE(workbench.empty()) << step;
        EXPECT_TRUE(workbench == host) << "the documents after the " << step << " differ: " << workbench.size()
                                       << " bytes against " << host.size();
    }
}

}  // namespace
