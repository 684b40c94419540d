// Control-polygon modelling from start to end, as a designer shapes curves
// by their control polygons, played headless from
// testing/macros/control-polygons.zhm on patches.zh3dm ("Curve", a cubic of
// 6 control points at z = 10 above "Patch", and "Bent", a curve on Patch
// along its parameter line v = 0.5, kept on it as it is dragged): both curves picked and their polygons shown in
// the Top view, the 3D cursor shown at a control point of "Curve" under the
// mouse and dragged by its X arrow (the point moving along world X only),
// a control point of each curve dragged by scripted mouse items, the
// net edits on "Patch" (testing/e2e/E2eControlNetEdits.h: a knot and a planar
// row through its context popup, the U order label and the U extrapolation
// arrow dragged), OK
// keeping the edited curves (control-point modelling makes no feature), one
// undo and one redo, the model saved and reopened. The plug-in is linked
// into the program, so the checks read the document directly. The run is a
// child process: the plug-in loads once per process.
//
// The macro's pixels are those of zorhost's active view at --size 1518x768
// with the control-point modelling dialog docked beside the views (511 x 314
// pixels); this run gives the Top view that size and the frustum zorhost fits
// to it, and fails when a drag does not start on the control point the macro
// means. Each drag is measured against the viewport: the dragged point moved
// by the cursor's travel converted into the world, every other point where it
// was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrFeatureManager.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/document/zh_view_backend.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "testing/e2e/E2eControlNetEdits.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "testing/e2e/E2eControlPolygon.h"
#include "testing/e2e/E2eControlPolygonCursor.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::CpnNet;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eToolsPlugIn;

void CpgReport(const std::vector<std::string>& faults, E2eReport& report)
{
    for (const std::string& fault : faults) report.Check(false, fault);
}

[[noreturn]] void ControlPolygonsRunChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* opened =
        orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-control-polygons-", "patches.zh3dm", "--patches");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eParametricFeatures(report);
    CRhinoView* top = orvane_e2e::E2eTopViewAsZorhost(*opened, report);
    if (!report.text.empty()) E2eFinish(report);
    // Told each item after it ran; the plug-in's cursor read directly.
    orvane_e2e::CpgState state(true, orvane_e2e::CpgPlugInCursorReads());
    std::string figures;
    state.Open(*opened, figures);
    orvane_e2e::CneState net;
    net.Open(*opened);
    CpgReport(state.faults, report);
    state.faults.clear();

    // The net's context popup takes the macro's "menu" choice, as
    // zh::RunMacro's do.
    zh::ScriptedMenuPresenter menus;
    zh::SetMenuPresenter(&menus);
    std::map<std::string, std::string> afterOk, beforeSave;
    const int stepsBefore = opened->UndoRecordCount();
    CRhinoDoc* reopened = nullptr;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_CONTROL_POLYGONS_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "control-polygons.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        CRhinoView* view = d ? d->ActiveView() : nullptr;
        if (!d || !view) return;
        const std::string what = zh::WriteMacroItem(item);
        if (item.kind == zh::InputKind::Mouse) {
            report.Check(view == top, what + ": the active view is not the Top view");
            // The net's edits come after the curves' drags.
            if (net.clicks == 0) state.Mouse(*d, view->ActiveViewport().VP(), item, what, figures);
            net.Mouse(*d, view->ActiveViewport().VP(), item, figures);
        } else if (what == "screenshot control-polygons-shown") {
            state.CheckShown(*d);
        } else if (what == "screenshot control-polygons-cursor") {
            state.CheckCursor(*d, figures);
        } else if (what == "screenshot control-polygons-dragged") {
            state.CheckDragged(*d, figures);
        } else if (what == "screenshot control-polygons-knot") {
            net.CheckKnot(*d, figures);
            report.Check(menus.PopupCount() == 1, "the right click on Patch's net opened no popup");
        } else if (what == "screenshot control-polygons-order") {
            net.CheckOrder(*d, figures);
        } else if (what == "screenshot control-polygons-extrapolated") {
            net.CheckExtrapolated(*d, figures);
        } else if (what == "screenshot control-polygons-plane") {
            net.CheckPlane(*d, figures);
            report.Check(menus.PopupCount() == 2, "the second right click on Patch's net opened no popup");
        } else if (what == "screenshot control-polygons-edited") {
            state.CheckEdited(*d, "after OK", figures);
            afterOk = orvane_test::ObjectBytes(*d);
            report.Check(afterOk.size() == state.opened.size(),
                         "the command left " + std::to_string(afterOk.size()) + " objects, not " +
                             std::to_string(state.opened.size()));
            report.Check(d->UndoRecordCount() == stepsBefore + 1,
                         "the command left " + std::to_string(d->UndoRecordCount() - stepsBefore) + " undo steps");
            report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(),
                         "control-point modelling left a feature definition");
        } else if (what == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*d) == state.opened,
                         "one undo does not give back every object's bytes from before the command");
        } else if (what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == afterOk, "one redo does not bring back the bytes after OK");
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
        } else if (what.rfind("!_Open", 0) == 0) {
            reopened = d;
        }
    });
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    report.Check(state.drags == orvane_e2e::kCpgDragCount,
                 "the macro made " + std::to_string(state.drags) + " drags, not 2");
    report.Check(state.cursorSeen, "the macro took no screenshot of the cursor");
    report.Check(reopened != nullptr && reopened != opened, "no reopened document");
    if (reopened && reopened != opened) {
        report.Check(!beforeSave.empty() && orvane_test::ObjectBytes(*reopened) == beforeSave,
                     "the reopened objects' ids or bytes differ");
        state.CheckEdited(*reopened, "after the reopen", figures);
    }
    CpgReport(state.faults, report);
    CpgReport(net.faults, report);
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"control-polygons-shown", "control-polygons-cursor", "control-polygons-dragged",
                                     "control-polygons-knot", "control-polygons-plane", "control-polygons-order",
                                     "control-polygons-extrapolated",
                                     "control-polygons-edited"},
                                    fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder(),
                                    report);
    E2eFinish(report);
}

TEST(ControlPolygonsRun, TheMacroShowsTheCursorDragsAControlPointOfEachCurveKeepsThemInOneUndoStepAndReopensThem)
{
    EXPECT_EXIT(ControlPolygonsRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
