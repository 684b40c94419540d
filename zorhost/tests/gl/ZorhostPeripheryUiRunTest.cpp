// zorhost's window code and the plug-in in this process play the modelling
// tools' and options' macro (testing/macros/periphery-ui.zhm) on
// periphery-ui.zh3dm as a person would: under xvfb-run with Mesa's software
// renderer, a 1024 x 768 window, the display options and the marking menus
// enabled in the run's global options as a person leaves them from an
// earlier session. The half is mirrored and its net scaled by a drag, undone
// and redone; F5 is bound to the fillet and pressed; the radial menu opened
// with Ctrl+Alt and the left button; the view compass hovered and clicked;
// F1 pressed in the fillet's dialog; the model saved and reopened.
//
// The document is read directly: the half's net pairs off about y = 0 after
// the command, the redo and the reopen (1e-12), and has more points than
// the half's 4 x 4; the bytes around the undo, the redo and the reopen. The
// radial menu shows while the button is held, and is gone after the
// release; after the compass click the active view looks along (0, 0, -1)
// (1e-9); after F1 the help window shows. The pictures modelling-tools,
// radial-menu and compass-hover are compared with the goldens in
// testing/golden/. Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "zorhost/Host.h"

namespace {

constexpr const char* kZpuSaved = "periphery-ui-mirrored.zh3dm";

struct ZpuRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    bool mirrored = false, menuShown = false, lookedDown = false, helpShown = false, reopened = false;
};

// The shown widgets of that class, windows or docked beside the views (the
// plug-in's own classes are known here by name only: the plug-in is a
// module zorhost loaded).
int ZpuShown(const char* className)
{
    int shown = 0;
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->isVisible() && std::string(w->metaObject()->className()) == className) ++shown;
    }
    return shown;
}

// The half's net after a step: symmetric about y = 0, grown from 4 x 4.
void ZpuCheckMirrored(const CRhinoDoc& doc, const std::string& when, ZpuRun& run)
{
    const ON_Brep* half = orvane_e2e::CpnBrepNamed(doc, u"Half");
    const orvane_e2e::CpnNet net = half ? orvane_e2e::CpnFaceNet(*half) : orvane_e2e::CpnNet();
    if (net.points.size() <= 16) {
        run.faults.push_back(when + ": the half's net has " + std::to_string(net.points.size()) +
                             " control points, not more than 4 x 4");
        return;
    }
    const double worst = orvane_e2e::CpnWorstMirrorPairAboutY0(net.points);
    if (!(worst <= 1e-12))
        run.faults.push_back(when + ": a control point's mirror image is " + std::to_string(worst) +
                             " from every control point");
    run.figures += when + ": " + std::to_string(net.count[0]) + " x " + std::to_string(net.count[1]) +
                   " control points, mirror pairs within " + std::to_string(worst) + "\n";
}

ZpuRun ZpuRunTheMacro(const QString& folder)
{
    ZpuRun run;
    const zorhost::HostOptions options = zorhost_test::ZwrRunOptions(folder, "periphery-ui.zh3dm", ZH_PERIPHERY_UI_MACRO);
    const std::unique_ptr<zorhost::Host> host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    std::map<std::string, std::string> before, after, beforeSave;
    std::function<void(CRhinoDoc&)> pending;
    bool compassClicked = false;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        (void)item;
        if (compassClicked) {
            // The item after the compass's click: the view turned.
            compassClicked = false;
            CRhinoView* view = RhinoApp().ActiveView();
            ON_3dVector direction = view ? view->ActiveViewport().VP().CameraDirection() : ON_3dVector(0, 0, 0);
            direction.Unitize();
            run.lookedDown = (direction - ON_3dVector(0.0, 0.0, -1.0)).Length() <= 1e-9;
            if (!run.lookedDown)
                run.faults.push_back("after the compass click the view looks along (" + std::to_string(direction.x) +
                                     ", " + std::to_string(direction.y) + ", " + std::to_string(direction.z) + ")");
        }
        if (what == "!ZorModeling") {
            before = orvane_test::ObjectBytes(*doc);
        } else if (what == "screenshot modelling-tools") {
            after = orvane_test::ObjectBytes(*doc);
            run.mirrored = true;
            ZpuCheckMirrored(*doc, "after the command", run);
        } else if (what == "!_Undo") {
            pending = zorhost_test::ZmrUndoCheck(before, item.line, run.faults);
        } else if (what == "!_Redo") {
            pending = [&, line = item.line](CRhinoDoc& d) {
                zorhost_test::ZmrRedoCheck(before, after, line, run.faults)(d);
                ZpuCheckMirrored(d, "after the redo", run);
            };
        } else if (what == "screenshot radial-menu screen") {
            run.menuShown = ZpuShown("ZorRadialMenu") == 1;
            if (!run.menuShown) run.faults.push_back("no radial menu shows while the button is held");
        } else if (what == "mouse up left 280 190") {
            pending = [&](CRhinoDoc&) {
                if (ZpuShown("ZorRadialMenu") != 0) run.faults.push_back("the radial menu stays after the release");
            };
        } else if (what == "mouse up left 411 70") {
            compassClicked = true;
        } else if (what == "screenshot fillet-help screen") {
            run.helpShown = ZpuShown("OrvaneHelpWindow") == 1;
            if (!run.helpShown) run.faults.push_back("F1 in the fillet's dialog shows no help window");
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what == std::string("!_Open ") + kZpuSaved) {
            pending = zorhost_test::ZmrReopenCheck(*doc, beforeSave, kZpuSaved, run.reopened, run.faults,
                                                   [&](CRhinoDoc& d) { ZpuCheckMirrored(d, "after the reopen", run); });
        }
    });
    const std::size_t logged = zh::InputLog().size();
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged,
                                              [&](const std::string& fault) { run.faults.push_back(fault); });
    if (!run.mirrored) run.faults.push_back("the modelling tools' screenshot was not taken");
    if (!run.menuShown || !run.lookedDown || !run.helpShown) run.faults.push_back("a step of the macro did not run");
    if (!run.reopened) run.faults.push_back("the macro did not reopen the model");
    host->Shutdown();
    return run;
}

TEST(ZorhostPeripheryUiRun, TheMirroredHalfTheRadialMenuTheCompassAndTheHelpInZorhostAreAsInTheGoldens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder,
                                                              "HevKrFeatureCreationMode=\"2\"\r\n"
                                                              "CadSystemUiEnableDisplayOptions=\"1\"\r\n"
                                                              "CadSystemUiEnableRadialMenu=\"1\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--periphery-ui", "periphery-ui.zh3dm"));
    ZpuRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZpuRunTheMacro, run));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGoldens(folder, {"modelling-tools", "radial-menu", "compass-hover"}));
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
