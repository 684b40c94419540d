// zorhost's window code and the plug-in in this process play the
// control-polygon modelling macro (testing/macros/control-polygons.zhm) on
// patches.zh3dm as a person would: under xvfb-run with Mesa's software
// renderer, a 1518 x 768 window whose Top view is made active (511 x 314
// pixels with the command's dialog docked beside the views). ZorModeling is
// started, "Curve" and "Bent" picked, their control polygons shown; the mouse
// moved onto Curve's control point 2, where the 3D cursor shows, and dragged
// by the cursor's X arrow 30 pixels to the right (along world X only);
// Curve's control point 4 dragged 30 pixels to the right in three steps,
// Bent's inner point 2 21 pixels up; on "Patch" (picked with the curves) a
// knot inserted and a row made planar through the net's context popup, its U
// order label dragged to " 5", its U extrapolation arrow dragged outwards;
// OK; undone, redone, saved and reopened. The net edits are measured as
// testing/e2e/E2eControlNetEdits.h says.
//
// The document is read directly, measured as the headless run measures it
// (testing/e2e/E2eControlPolygon.h): the macro's pixels of the dragged
// control points must be those the test projects from the view's viewport,
// after the hover the current cursor (read through a probe bound to the
// loaded plug-in) is shown with its frame's origin at point 2; after each
// drag the dragged point has moved by the drag's pixels converted to the
// world through that viewport and every other point stays. One undo
// gives back every object's bytes from before the command, the redo the
// edited ones, the reopen those saved. Nothing is logged. The pictures
// shown, cursor, dragged and edited against testing/golden/control-polygons-*.png.
// Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdio>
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
#include "testing/e2e/E2eControlNetEdits.h"
#include "testing/e2e/E2eControlPolygon.h"
#include "zorhost/Host.h"
#include "zorhost/tests/gl/ZorhostCursorProbe.h"

namespace {

// The window is wider than 1024 pixels by the room the control-point
// modelling dialog takes when it docks beside the views: with it the views
// are 511 x 314 pixels, the size the macro's pixels were made for.
constexpr int kZcgWindowWidth = 1518;

struct ZcgRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    bool shown = false, cursor = false, dragged = false, knot = false, plane = false, order = false;
    bool extrapolated = false, edited = false, undone = false, redone = false, reopened = false;
};

// The cursor probe, loaded once zorhost has loaded the plug-in (it needs
// ZorPlugin.so, and the plug-in already loaded is what its reads bind to).
orvane_e2e::CpgCursorReads ZcgLoadCursorProbe(std::string& fault)
{
    orvane_e2e::CpgCursorReads reads;
    void* plugIn = dlopen(ZH_ORVANE_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    if (plugIn == nullptr) {
        fault = "zorhost has not loaded the plug-in " ZH_ORVANE_PLUGIN;
        return reads;
    }
    dlclose(plugIn);
    void* module = dlopen(ZH_CURSOR_PROBE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        fault = std::string("the cursor probe does not load: ") + (why ? why : "?");
        return reads;
    }
    auto get = reinterpret_cast<decltype(&ZcpGetCursorReads)>(dlsym(module, kZcpGetCursorReadsName));
    if (get == nullptr) {
        fault = std::string("the cursor probe exports no ") + kZcpGetCursorReadsName;
        return reads;
    }
    get(reads);
    return reads;
}

ZcgRun ZcgRunTheMacro(const QString& folder)
{
    ZcgRun run;
    const auto host = zorhost_test::ZwrStartHost(
        zorhost_test::ZwrRunOptions(folder, "patches.zh3dm", ZH_CONTROL_POLYGONS_MACRO, kZcgWindowWidth), run.exitCode);
    if (!host) return run;
    auto fault = [&run](const std::string& text) { run.faults.push_back(text); };
    const std::size_t logged = zh::InputLog().size();
    // Told each item before it runs; the cursor read through the probe.
    orvane_e2e::CpgState state(false, orvane_e2e::CpgCursorReads());
    orvane_e2e::CneState net;
    bool first = true, saved = false;
    int undoSteps = 0;
    std::map<std::string, std::string> edited, beforeSave;
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (first) {
            first = false;
            std::string probeFault;
            state.cursor = ZcgLoadCursorProbe(probeFault);
            if (!probeFault.empty()) fault(probeFault);
            state.Open(*doc, run.figures);
            net.Open(*doc);
            undoSteps = doc->UndoRecordCount();
        }
        if (item.kind == zh::InputKind::Mouse) {
            const CRhinoView* view = RhinoApp().ActiveView();
            if (!view) {
                fault(what + ": no active view");
                return;
            }
            if (view->ActiveViewport().Name() != ON_wString(u"Top"))
                fault(what + ": the active view is " + view->ActiveViewport().Name().ToUtf8() + ", not Top");
            // The net's edits come after the curves' drags.
            if (net.clicks == 0) state.Mouse(*doc, view->ActiveViewport().VP(), item, what, run.figures);
            net.Mouse(*doc, view->ActiveViewport().VP(), item, run.figures);
        } else if (what == "screenshot control-polygons-shown") {
            run.shown = true;
            state.CheckShown(*doc);
        } else if (what == "screenshot control-polygons-cursor") {
            run.cursor = true;
            state.CheckCursor(*doc, run.figures);
        } else if (what == "screenshot control-polygons-dragged") {
            run.dragged = true;
            state.CheckDragged(*doc, run.figures);
        } else if (what == "screenshot control-polygons-knot") {
            run.knot = true;
            net.CheckKnot(*doc, run.figures);
        } else if (what == "screenshot control-polygons-order") {
            run.order = true;
            net.CheckOrder(*doc, run.figures);
        } else if (what == "screenshot control-polygons-extrapolated") {
            run.extrapolated = true;
            net.CheckExtrapolated(*doc, run.figures);
        } else if (what == "screenshot control-polygons-plane") {
            run.plane = true;
            net.CheckPlane(*doc, run.figures);
        } else if (what == "screenshot control-polygons-edited") {
            run.edited = true;
            edited = orvane_test::ObjectBytes(*doc);
            // No feature, no new object: the two curves edited in place.
            if (edited.size() != state.opened.size()) fault("OK left " + std::to_string(edited.size()) + " objects");
            for (const auto& [id, bytes] : state.opened) {
                if (edited.find(id) == edited.end()) fault("OK took the object " + id + " away");
            }
            if (doc->UndoRecordCount() != undoSteps + 1)
                fault("the command left " + std::to_string(doc->UndoRecordCount() - undoSteps) + " undo steps, not one");
            state.CheckEdited(*doc, "after OK", run.figures);
        } else if (what == "!_Undo") {
            pending = [&](CRhinoDoc& d) {
                run.undone = true;
                if (orvane_test::ObjectBytes(d) != state.opened)
                    fault("one undo does not give back every object's bytes from before the command");
            };
        } else if (what == "!_Redo") {
            pending = [&](CRhinoDoc& d) {
                run.redone = true;
                if (orvane_test::ObjectBytes(d) != edited) fault("one redo does not bring back the edited bytes");
                state.CheckEdited(d, "after the redo", run.figures);
            };
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            saved = true;
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what.rfind("!_Open", 0) == 0) {
            pending = [&](CRhinoDoc& d) {
                run.reopened = true;
                if (orvane_test::ObjectBytes(d) != beforeSave)
                    fault("the reopened objects' ids or bytes differ from the saved ones");
                state.CheckEdited(d, "after the reopen", run.figures);
            };
        }
    });
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged, fault);
    for (const std::string& f : state.faults) fault(f);
    for (const std::string& f : net.faults) fault(f);
    if (!run.knot || !run.plane || !run.order || !run.extrapolated) fault("the net's menu choices were not all shown");
    if (!run.shown) fault("the polygons were not shown");
    if (!run.cursor) fault("the cursor's screenshot was not taken");
    if (!run.dragged) fault("Curve's control points were not dragged");
    if (!run.edited) fault("the command did not end with OK");
    if (!run.undone || !run.redone) fault("the undo and redo did not run");
    if (!saved || !run.reopened) fault("the macro did not save and reopen the model");
    host->Shutdown();
    return run;
}

TEST(ZorhostControlPolygonsRun, TheControlPolygonMacroShowsTheCursorAndDragsTheCurvesInZorhost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // As scripts/run.sh --demo leaves the options.
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--patches", "patches.zh3dm"));
    ZcgRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZcgRunTheMacro, run));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGoldens(
        folder, {"control-polygons-shown", "control-polygons-cursor", "control-polygons-dragged",
                 "control-polygons-knot", "control-polygons-plane", "control-polygons-order",
                 "control-polygons-extrapolated", "control-polygons-edited"}));
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
