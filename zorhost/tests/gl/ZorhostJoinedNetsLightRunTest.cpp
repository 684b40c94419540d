// zorhost's window code and the plug-in in this process play the reduced
// mode's control-point macro (testing/macros/joined-nets-light.zhm) on
// patches.zh3dm as a person would: ORVANE_LIGHT set before zorhost loads the
// plug-in, under xvfb-run with Mesa's software renderer, a window of 1346 x
// 768 whose Top view is made active (511 x 314 pixels with the dialog docked
// beside the views). ZorModeling opens the reduced Qt dialog
// "CmdDlgControlPointsLite" (the full "CmdDlgControlPoints" does not show);
// "Patch" is picked, its control point (1, 2) dragged 60 pixels to the right,
// OK.
//
// The dialog's binding is shown both ways on the real widgets: the values
// the dialog and the macro's `set` items write into the group show in the
// check button and the combo boxes, and QTest clicks on the tab bar, a
// check button and the along law's button write the group (read through a
// probe linked against the plug-in) and move the combo box bound to the
// same value; each click is taken back by a second one before the drag.
// The document is read directly: the dragged point moved by the drag's
// pixels converted to the world through the view, every other point where
// it was, one undo step. Nothing is logged. The pictures against
// testing/golden/joined-nets-light*.png. Without a display it fails.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostDialogClicks.h"
#include "ZorhostMacroRun.h"
#include "ZorhostModelingProbe.h"
#include "ZorhostWindowRun.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "zorhost/Host.h"

namespace {

// The window is wider than 1024 pixels by the room the reduced control-point
// dialog takes when it docks beside the views: with it the views are 511 x
// 314 pixels, the size the macro's pixels were made for.
constexpr int kZjlWindowWidth = 1346;

using orvane_e2e::CpnNet;

CpnNet ZjlNet(const CRhinoDoc& doc)
{
    const ON_Brep* brep = orvane_e2e::CpnBrepNamed(doc, u"Patch");
    return brep ? orvane_e2e::CpnFaceNet(*brep) : CpnNet();
}

struct ZjlRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    bool opened = false, shown = false, clicked = false, edited = false;
    int drags = 0;
};

ZjlRun ZjlRunTheMacro(const QString& folder)
{
    ZjlRun run;
    const auto host = zorhost_test::ZwrStartHost(
        zorhost_test::ZwrRunOptions(folder, "patches.zh3dm", ZH_JOINED_NETS_LIGHT_MACRO, kZjlWindowWidth), run.exitCode);
    if (!host) return run;
    auto fault = [&run](const std::string& text) { run.faults.push_back(text); };
    const zorhost_test::ZdcGroup group(fault);
    const std::size_t logged = zh::InputLog().size();
    std::map<std::string, std::string> opened;
    CpnNet original;
    ON_3dVector move(0, 0, 0);
    ON_Viewport dragView;
    int downX = 0, downY = 0, undoSteps = 0;
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (opened.empty()) {
            opened = orvane_test::ObjectBytes(*doc);
            undoSteps = doc->UndoRecordCount();
            original = ZjlNet(*doc);
            if (original.count[0] != 4 || original.count[1] != 4) fault("the model has no Patch of 4 x 4 points");
        }
        const bool left = item.kind == zh::InputKind::Mouse && item.mouseButton == zh::MouseButton::Left;
        if (what == "set MeshSymmetry=\"0\"") {
            // The reduced dialog shows, and it shows the symmetry the
            // dialog switched on for the mirror-symmetric patch.
            run.opened = true;
            QWidget* dialog = zorhost_test::ZwrShownDialog("CmdDlgControlPointsLite");
            if (!dialog) fault("ZorModeling in the reduced mode shows no CmdDlgControlPointsLite");
            if (zorhost_test::ZwrShownDialog("CmdDlgControlPoints"))
                fault("ZorModeling in the reduced mode shows the full CmdDlgControlPoints");
            if (group.DialogType() != 7) fault("ZorModeling runs a dialog of type " + std::to_string(group.DialogType()));
            if (dialog) zorhost_test::ZdcCheckShowsBool(*dialog, group, "checkButtonMeshSymmetry", "MeshSymmetry", true, fault);
        } else if (what == "screenshot joined-nets-light") {
            run.shown = true;
            if (orvane_test::ObjectBytes(*doc) != opened) fault("showing the net changed the objects");
        } else if (run.shown && !run.clicked && item.kind == zh::InputKind::Mouse) {
            // Before the drag, with the net shown: the binding both ways.
            run.clicked = true;
            QWidget* dialog = zorhost_test::ZwrShownDialog("CmdDlgControlPointsLite");
            if (!dialog) {
                fault("before the drag no CmdDlgControlPointsLite shows");
            } else {
                zorhost_test::ZdcCheckShowsBool(*dialog, group, "checkButtonMeshSymmetry", "MeshSymmetry", false, fault);
                zorhost_test::ZdcCheckShowsInt(*dialog, group, "comboBoxMeshModeAlong", "MeshModeAlongDlg", 1, fault);
                zorhost_test::ZdcCheckShowsInt(*dialog, group, "comboBoxMeshModeAcross", "MeshModeAcross", 1, fault);
                zorhost_test::ZdcClickTabs(*dialog, group, {{"tabOptions", 1}, {"tabControlPoints", 2}}, fault);
                zorhost_test::ZdcClickCheckTwice(*dialog, group, "checkButtonMeshOrderVisible", "MeshOrderVisible",
                                                 "tabOptions", fault);
                zorhost_test::ZdcClickToolTwice(*dialog, group, "toolButtonMeshModeAlong", "comboBoxMeshModeAlong",
                                                "MeshModeAlongDlg", fault);
            }
        }
        if (left && item.mouseAction == zh::MouseAction::Down) {
            ++run.drags;
            const CRhinoView* view = RhinoApp().ActiveView();
            if (!view || view->ActiveViewport().Name() != ON_wString(u"Top")) {
                fault(what + ": the active view is not the Top view");
                return;
            }
            dragView = view->ActiveViewport().VP();
            double x = 0, y = 0;
            const CpnNet net = ZjlNet(*doc);
            if (!net.Has(1, 2) || !orvane_e2e::CpnViewPixel(dragView, net.At(1, 2), x, y) ||
                !(std::fabs(x - item.x) <= 1.0 && std::fabs(y - item.y) <= 1.0))
                fault(what + ": Patch's control point (1, 2) shows at pixel " + orvane_e2e::CpnNumber(x) + ", " +
                      orvane_e2e::CpnNumber(y));
            run.figures += "pixel of Patch (1, 2): " + orvane_e2e::CpnNumber(x) + ", " + orvane_e2e::CpnNumber(y) +
                           ", the macro's " + std::to_string(item.x) + ", " + std::to_string(item.y) + "\n";
            downX = item.x;
            downY = item.y;
        } else if (left && item.mouseAction == zh::MouseAction::Up) {
            if (!orvane_e2e::CpnPixelMove(dragView, item.x - downX, item.y - downY, move))
                fault(what + ": the view converts no pixels to the world");
        } else if (what == "screenshot joined-nets-light-dragged") {
            // The face follows the drag while the dialog still runs.
            if (!zorhost_test::ZwrShownDialog("CmdDlgControlPointsLite")) fault("after the drag no reduced dialog shows");
            const orvane_e2e::CpnMoveFigures m = orvane_e2e::MeasureNetMove(original, ZjlNet(*doc), 1, 2, move);
            run.figures += orvane_e2e::CpnMoveFigureLine(m, "Patch after its drag");
            for (const std::string& f : orvane_e2e::CpnMoveFaults(m, move, "Patch after its drag")) fault(f);
        } else if (what == "screenshot joined-nets-light-edited") {
            run.edited = true;
            if (zorhost_test::ZwrShownDialog("CmdDlgControlPointsLite")) fault("the reduced dialog stays after OK");
            const orvane_e2e::CpnMoveFigures m = orvane_e2e::MeasureNetMove(original, ZjlNet(*doc), 1, 2, move);
            run.figures += orvane_e2e::CpnMoveFigureLine(m, "Patch after OK");
            for (const std::string& f : orvane_e2e::CpnMoveFaults(m, move, "Patch after OK")) fault(f);
            if (orvane_test::ObjectBytes(*doc).size() != opened.size()) fault("OK changed the number of objects");
            if (doc->UndoRecordCount() != undoSteps + 1)
                fault("the command left " + std::to_string(doc->UndoRecordCount() - undoSteps) + " undo steps, not one");
        }
    });
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged, fault);
    if (!run.opened) fault("the dialog was not looked at when it opened");
    if (!run.shown) fault("the net was not shown");
    if (!run.clicked) fault("the dialog's widgets were not clicked");
    if (run.drags != 1) fault("the macro made " + std::to_string(run.drags) + " drags, not one");
    if (!run.edited) fault("the command did not end with OK");
    host->Shutdown();
    return run;
}

TEST(ZorhostJoinedNetsLightRun, InTheReducedModeZorModelingOpensTheReducedQtDialogAndKeepsTheDrag)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, ""));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--patches", "patches.zh3dm"));
    // The reduced mode, chosen when zorhost loads the plug-in (the tests'
    // main clears what the caller's environment carried).
    qputenv("ORVANE_LIGHT", "1");
    ZjlRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZjlRunTheMacro, run));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGoldens(
        folder, {"joined-nets-light", "joined-nets-light-dragged", "joined-nets-light-edited"}));
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
