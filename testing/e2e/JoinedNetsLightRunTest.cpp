// Control-point modelling in the reduced mode, played headless from
// testing/macros/joined-nets-light.zhm on patches.zh3dm with ORVANE_LIGHT
// set before the plug-in loads: ZorModeling opens the reduced control
// points dialog (CmdDlgControlPointsLite, not the full one), "Patch" is
// picked, its control point (1, 2) dragged by scripted mouse items and OK
// keeps the edit in one undo step, with no feature. The plug-in is linked
// into the program, so the checks read the document and the shown Qt
// dialogs directly. The run is a child process: the plug-in loads once per
// process, and the mode is chosen at its load.
//
// The macro's pixels are those of zorhost's active view at --size 1346x768
// with the reduced control-point dialog docked beside the views (511 x 314
// pixels); this run gives the Top view that size and the frustum zorhost fits
// to it, and fails when the drag does not start on the control point the
// macro means. The drag is measured against the viewport
// (E2eControlPointNet.h): the dragged point moved by the cursor's travel
// converted into the world, every other point where it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "host/plugin/ZorCommandRegistration.h"
#include "model/document/HevKrFeatureManager.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::CpnNet;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eReport;

CpnNet JnlNet(const CRhinoDoc& doc)
{
    const ON_Brep* brep = orvane_e2e::CpnBrepNamed(doc, u"Patch");
    return brep ? orvane_e2e::CpnFaceNet(*brep) : CpnNet();
}

// The names of the shown top-level Qt dialogs, comma separated.
std::string JnlShownDialogs()
{
    std::string names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->objectName().isEmpty()) continue;
        names += (names.empty() ? "" : ", ") + w->objectName().toStdString();
    }
    return names;
}

// Whether a top-level Qt dialog of exactly that name shows.
bool JnlShows(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String(name)) return true;
    }
    return false;
}

[[noreturn]] void JoinedNetsLightRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    // The reduced mode is chosen when the plug-in loads: set after the fresh
    // folder (which clears it) and before the load.
    const fs::path work = orvane_e2e::E2eFreshFolder("orvane-joined-nets-light-");
    ::setenv("ORVANE_LIGHT", "1", 1);
    const fs::path model = work / "patches.zh3dm";
    {
        QProcess writer;
        writer.start(ORVANE_WRITE_DEMO, {"--patches", QString::fromStdString(model.string())});
        report.Check(writer.waitForFinished(120000) && writer.exitCode() == 0, "the model writer failed");
    }
    if (!report.text.empty()) E2eFinish(report);
    orvane_e2e::E2eLoadPlugIn(plugIn, report);
    report.Check(ZorIsLightMode(), "the plug-in did not load in the reduced mode");
    CRhinoDoc* opened = orvane_e2e::E2eOpenModel(model, work, report);
    if (!opened) E2eFinish(report);
    CRhinoView* top = orvane_e2e::E2eTopViewAsZorhost(*opened, report);
    const CpnNet original = JnlNet(*opened);
    report.Check(original.count[0] == 4 && original.count[1] == 4, "Patch's net is not 4 x 4");
    if (!report.text.empty()) E2eFinish(report);

    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    const int stepsBefore = opened->UndoRecordCount();
    std::string figures;
    int downs = 0, ups = 0, downX = 0, downY = 0;
    bool shown = false, edited = false;
    ON_3dVector dragged(0, 0, 0);
    const size_t logStart = zh::InputLog().size();
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_JOINED_NETS_LIGHT_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = orvane_e2e::E2ePlay(macro, "joined-nets-light.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        CRhinoView* view = d ? d->ActiveView() : nullptr;
        if (!d || !view) return;
        const ON_Viewport& vp = view->ActiveViewport().VP();
        const std::string what = zh::WriteMacroItem(item);
        const bool left = item.kind == zh::InputKind::Mouse && item.mouseButton == zh::MouseButton::Left;
        if (left && item.mouseAction == zh::MouseAction::Down) {
            // The drag starts on Patch's control point (1, 2): the macro's
            // pixel is the point's as the viewport projects it, within a
            // pixel. The items run before the hook, so the pixel is taken
            // from the net as it was opened.
            ++downs;
            report.Check(view == top, what + ": the active view is not the Top view");
            double x = 0.0, y = 0.0;
            const bool projects = original.Has(1, 2) && orvane_e2e::CpnViewPixel(vp, original.At(1, 2), x, y);
            char text[120];
            std::snprintf(text, sizeof text, "Patch's control point (1, 2) shows at %.2f, %.2f", x, y);
            report.Check(projects && std::fabs(x - item.x) <= 1.0 && std::fabs(y - item.y) <= 1.0, what + ": " + text);
            figures += std::string(text) + ", the macro presses at " + std::to_string(item.x) + ", " +
                       std::to_string(item.y) + "\n";
            downX = item.x, downY = item.y;
        } else if (left && item.mouseAction == zh::MouseAction::Up) {
            ++ups;
            report.Check(orvane_e2e::CpnPixelMove(vp, item.x - downX, item.y - downY, dragged),
                         what + ": the Top view's pixels do not convert into the world");
        } else if (what == "screenshot joined-nets-light") {
            shown = true;
            const std::string dialogs = JnlShownDialogs();
            report.Check(JnlShows("CmdDlgControlPointsLite") && !JnlShows("CmdDlgControlPoints"),
                         "ZorModeling in the reduced mode shows the dialogs \"" + dialogs +
                             "\", not CmdDlgControlPointsLite alone");
            report.Check(orvane_test::ObjectBytes(*d) == before, "showing the net changed the objects");
        } else if (what == "screenshot joined-nets-light-dragged") {
            // The face follows the drag while the dialog still runs.
            report.Check(JnlShows("CmdDlgControlPointsLite"), "after the drag no reduced dialog shows");
            const orvane_e2e::CpnMoveFigures m = orvane_e2e::MeasureNetMove(original, JnlNet(*d), 1, 2, dragged);
            for (const std::string& fault : orvane_e2e::CpnMoveFaults(m, dragged, "Patch after its drag"))
                report.Check(false, fault);
        } else if (what == "screenshot joined-nets-light-edited") {
            edited = true;
            const std::string dialogs = JnlShownDialogs();
            report.Check(!JnlShows("CmdDlgControlPointsLite") && !JnlShows("CmdDlgControlPoints"),
                         "after OK the dialogs \"" + dialogs + "\" still show");
            const orvane_e2e::CpnMoveFigures m = orvane_e2e::MeasureNetMove(original, JnlNet(*d), 1, 2, dragged);
            figures += orvane_e2e::CpnMoveFigureLine(m, "Patch after OK");
            for (const std::string& fault : orvane_e2e::CpnMoveFaults(m, dragged, "Patch after OK"))
                report.Check(false, fault);
            report.Check(orvane_test::ObjectBytes(*d).size() == before.size(), "OK changed the number of objects");
            report.Check(d->UndoRecordCount() == stepsBefore + 1,
                         "the command left " + std::to_string(d->UndoRecordCount() - stepsBefore) + " undo steps");
            report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(),
                         "control-point modelling left a feature definition");
        }
    });
    report.Check(clean, "the macro logged messages:\n" + orvane_e2e::E2eLogSince(logStart));
    report.Check(downs == 1 && ups == 1, "the macro made " + std::to_string(downs) + " drags, not one");
    report.Check(shown && edited, "the macro took not both screenshots");
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"joined-nets-light", "joined-nets-light-dragged", "joined-nets-light-edited"},
                                    fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder(),
                                    report);
    E2eFinish(report);
}

TEST(JoinedNetsLightRun, InTheReducedModeTheMacroOpensTheReducedDialogDragsAControlPointAndKeepsIt)
{
    EXPECT_EXIT(JoinedNetsLightRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
