// zorhost's window code and the plug-in in this process play the
// control-point modelling macro (testing/macros/control-points.zhm) on
// patches.zh3dm as a person would: under xvfb-run with Mesa's software
// renderer, a 1518 x 768 window whose Top view is made active (511 x 314
// pixels with the command's dialog docked beside the views). ZorModeling is
// started, "Patch" and "Panel" picked, their nets shown; Patch's control
// point (1, 2) dragged 60 pixels to the right in three steps with linear
// laws, Panel's (1, 1) 20 pixels up, OK; undone, redone, saved and reopened.
//
// The document is read directly, measured as the headless run measures it
// (testing/e2e/E2eControlPointNet.h). The macro's pixels of the two dragged
// control points must be those the test projects from the view's viewport;
// after each drag the dragged point has moved by the drag's pixels converted
// to the world through that viewport and every other point of the nets
// stays; Panel keeps its hole, its area integrated by us equal to
// OpenCASCADE's and to the closed form of the still flat panel. One undo
// gives back every object's bytes from before the command, the redo the
// edited ones, the reopen those saved. Nothing is logged. The pictures net,
// dragged and edited against testing/golden/control-points-*.png. Without a
// display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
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
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "testing/e2e/E2eOcctFaceArea.h"
#include "zorhost/Host.h"

namespace {

// The window is wider than 1024 pixels by the room the control-point
// modelling dialog takes when it docks beside the views: with it the views
// are 511 x 314 pixels, the size the macro's pixels were made for.
constexpr int kZcpWindowWidth = 1518;

// The macro's pixels are those of this view size.
constexpr int kZcpViewWidth = 511;
constexpr int kZcpViewHeight = 314;

// The macro's drags in their order: the face's control point (i, j) under
// the cursor when the button goes down, carried by (dx, dy) pixels.
struct ZcpDrag {
    const char* name;
    const char16_t* object;
    int i, j;
    int dx, dy;
};
constexpr ZcpDrag kZcpPatchDrag{"Patch", u"Patch", 1, 2, 60, 0};
constexpr ZcpDrag kZcpPanelDrag{"Panel", u"Panel", 1, 1, 0, -20};
constexpr const ZcpDrag* kZcpDrags[] = {&kZcpPatchDrag, &kZcpPanelDrag};

using orvane_e2e::CpnNet;

// The net of the named face; empty when there is none.
CpnNet ZcpNet(const CRhinoDoc& doc, const char16_t* name)
{
    const ON_Brep* brep = orvane_e2e::CpnBrepNamed(doc, name);
    return brep ? orvane_e2e::CpnFaceNet(*brep) : CpnNet();
}

// The drag of point (i, j) of the named face from `before` to `after` by
// the world vector: the dragged point there, the others where they were.
void ZcpCheckMove(const CpnNet& before, const CpnNet& after, const ZcpDrag& drag, const ON_3dVector& move,
                  const std::string& when, std::vector<std::string>& faults, std::string& figures)
{
    const orvane_e2e::CpnMoveFigures m = orvane_e2e::MeasureNetMove(before, after, drag.i, drag.j, move);
    const std::string what = std::string(drag.name) + " " + when;
    figures += orvane_e2e::CpnMoveFigureLine(m, what);
    for (const std::string& fault : orvane_e2e::CpnMoveFaults(m, move, what)) faults.push_back(fault);
}

// The net as it was, within 1e-9.
void ZcpCheckUnchanged(const CpnNet& before, const CpnNet& now, const std::string& what,
                       std::vector<std::string>& faults)
{
    bool same = !before.points.empty() && before.points.size() == now.points.size() &&
                before.count[0] == now.count[0] && before.count[1] == now.count[1];
    for (std::size_t k = 0; same && k < before.points.size(); ++k) same = before.points[k].DistanceTo(now.points[k]) <= 1e-9;
    if (!same) faults.push_back(what + ": the net changed");
}

// The edited panel against the one opened: its hole kept as the model's
// circle in the parameter plane, its area integrated by us against
// OpenCASCADE's and, the panel staying flat, against the closed form; the
// area no longer the flat rectangle's less the hole.
void ZcpCheckPanel(const ON_Brep& opened, const ON_Brep& edited, const std::string& when,
                   std::vector<std::string>& faults, std::string& figures)
{
    using P = orvane_demo::PatchesLayout;
    std::string why;
    const double peer = orvane_e2e::E2eOcctFaceArea(edited, 0, &why);
    if (!std::isfinite(peer)) faults.push_back(when + ": the panel does not convert for the peer: " + why);
    const orvane_e2e::CpnPanelFigures m = orvane_e2e::MeasurePanel(opened, edited, peer);
    figures += orvane_e2e::CpnPanelFigureLine(m, when);
    const double flat = (P::kPanelX1 - P::kPanelX0) * P::kPanelY - ON_PI * P::kHoleRadius * P::kHoleRadius;
    for (const std::string& fault : orvane_e2e::CpnPanelFaults(m, P::kHoleX, P::kHoleY, P::kHoleRadius, flat, when))
        faults.push_back(fault);
    if (!std::isfinite(m.planarArea)) faults.push_back(when + ": the panel is no longer planar");
    if (!(std::fabs(m.planarArea - flat) > 1e-3)) faults.push_back(when + ": the panel's area did not change");
}

struct ZcpRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    bool shown = false, dragged = false, edited = false, undone = false, redone = false, reopened = false;
};

ZcpRun ZcpRunTheMacro(const QString& folder)
{
    ZcpRun run;
    const auto host = zorhost_test::ZwrStartHost(
        zorhost_test::ZwrRunOptions(folder, "patches.zh3dm", ZH_CONTROL_POINTS_MACRO, kZcpWindowWidth), run.exitCode);
    if (!host) return run;
    auto fault = [&run](const std::string& text) { run.faults.push_back(text); };
    const std::size_t logged = zh::InputLog().size();
    std::map<std::string, std::string> opened, edited, beforeSave;
    // The faces as opened and the panel's brep, which the edit must keep
    // the hole of.
    CpnNet patchOpened, panelOpened, patchEdited, panelEdited;
    ON_Brep panelBrep;
    // The world vector of each drag: the cursor's travel from the button's
    // going down to its release, through the view as it was when it went
    // down.
    ON_3dVector patchMove(0, 0, 0), panelMove(0, 0, 0);
    ON_Viewport dragView;
    int downs = 0, downX = 0, downY = 0, undoSteps = 0;
    bool saved = false;
    std::function<void(CRhinoDoc&)> pending;
    // Both faces after OK: Patch's point and Panel's moved by their drags.
    auto checkEdited = [&](CRhinoDoc& d, const std::string& when) {
        ZcpCheckMove(patchOpened, ZcpNet(d, kZcpPatchDrag.object), kZcpPatchDrag, patchMove, when, run.faults, run.figures);
        ZcpCheckMove(panelOpened, ZcpNet(d, kZcpPanelDrag.object), kZcpPanelDrag, panelMove, when, run.faults, run.figures);
        if (const ON_Brep* panel = orvane_e2e::CpnBrepNamed(d, u"Panel"))
            ZcpCheckPanel(panelBrep, *panel, when, run.faults, run.figures);
        else
            fault(when + ": no Panel");
    };
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (opened.empty()) {
            opened = orvane_test::ObjectBytes(*doc);
            undoSteps = doc->UndoRecordCount();
            patchOpened = ZcpNet(*doc, u"Patch");
            panelOpened = ZcpNet(*doc, u"Panel");
            if (const ON_Brep* panel = orvane_e2e::CpnBrepNamed(*doc, u"Panel")) panelBrep = *panel;
            if (patchOpened.points.size() != 16 || panelOpened.points.size() != 30)
                fault("the model has no Patch of 4 x 4 and no Panel of 6 x 5 control points");
        }
        const bool mouse = item.kind == zh::InputKind::Mouse && item.mouseButton == zh::MouseButton::Left;
        if (mouse && item.mouseAction == zh::MouseAction::Down) {
            // The view the macro's pixels are made for, and the pixel of the
            // control point about to be dragged as its viewport projects it.
            const CRhinoView* view = RhinoApp().ActiveView();
            const ZcpDrag* drag = downs < 2 ? kZcpDrags[downs] : nullptr;
            ++downs;
            if (!view || !drag) {
                fault(what + (view ? ": a drag the run does not know" : ": no active view"));
                return;
            }
            const ON_Viewport& vp = view->ActiveViewport().VP();
            int l = 0, r = 0, b = 0, t = 0;
            vp.GetScreenPort(&l, &r, &b, &t);
            if (view->ActiveViewport().Name() != ON_wString(u"Top") || !vp.IsParallelProjection() ||
                r - l != kZcpViewWidth || std::abs(b - t) != kZcpViewHeight)
                fault(what + ": the active view is " + view->ActiveViewport().Name().ToUtf8() + ", " +
                      std::to_string(r - l) + " x " + std::to_string(std::abs(b - t)) +
                      " pixels, not the parallel Top view of 511 x 314");
            const CpnNet net = ZcpNet(*doc, drag->object);
            double x = 0, y = 0;
            if (!net.Has(drag->i, drag->j) || !orvane_e2e::CpnViewPixel(vp, net.At(drag->i, drag->j), x, y)) {
                fault(what + ": no pixel of " + drag->name + "'s control point in the view");
            } else if (!(std::fabs(x - item.x) <= 1.0 && std::fabs(y - item.y) <= 1.0)) {
                fault(what + ": " + drag->name + "'s control point (" + std::to_string(drag->i) + ", " +
                      std::to_string(drag->j) + ") shows at pixel " + orvane_e2e::CpnNumber(x) + ", " +
                      orvane_e2e::CpnNumber(y));
            }
            run.figures += std::string("pixel of ") + drag->name + " (" + std::to_string(drag->i) + ", " +
                           std::to_string(drag->j) + "): " + orvane_e2e::CpnNumber(x) + ", " +
                           orvane_e2e::CpnNumber(y) + ", the macro's " + std::to_string(item.x) + ", " +
                           std::to_string(item.y) + "\n";
            dragView = vp;
            downX = item.x;
            downY = item.y;
        } else if (mouse && item.mouseAction == zh::MouseAction::Up && downs >= 1 && downs <= 2) {
            // The cursor's travel, as the macro gives it, in the world.
            const ZcpDrag& drag = *kZcpDrags[downs - 1];
            if (item.x - downX != drag.dx || item.y - downY != drag.dy)
                fault(what + ": the drag of " + drag.name + " is not the one of " + std::to_string(drag.dx) + ", " +
                      std::to_string(drag.dy) + " pixels");
            if (!orvane_e2e::CpnPixelMove(dragView, item.x - downX, item.y - downY, downs == 1 ? patchMove : panelMove))
                fault(what + ": the view converts no pixels to the world");
        }
        if (what == "screenshot control-points-net") {
            run.shown = true;
            if (orvane_test::ObjectBytes(*doc) != opened) fault("showing the nets changed the objects");
        } else if (what == "screenshot control-points-dragged") {
            run.dragged = true;
            ZcpCheckMove(patchOpened, ZcpNet(*doc, u"Patch"), kZcpPatchDrag, patchMove, "after its drag", run.faults,
                         run.figures);
            ZcpCheckUnchanged(panelOpened, ZcpNet(*doc, u"Panel"), "Panel after Patch's drag", run.faults);
        } else if (what == "screenshot control-points-edited") {
            run.edited = true;
            edited = orvane_test::ObjectBytes(*doc);
            // No feature, no new object: the two faces edited in place.
            if (edited.size() != opened.size()) fault("OK left " + std::to_string(edited.size()) + " objects");
            for (const auto& [id, bytes] : opened) {
                if (edited.find(id) == edited.end()) fault("OK took the object " + id + " away");
            }
            if (doc->UndoRecordCount() != undoSteps + 1)
                fault("the command left " + std::to_string(doc->UndoRecordCount() - undoSteps) + " undo steps, not one");
            checkEdited(*doc, "after OK");
            patchEdited = ZcpNet(*doc, u"Patch");
            panelEdited = ZcpNet(*doc, u"Panel");
        } else if (what == "!_Undo") {
            pending = [&](CRhinoDoc& d) {
                run.undone = true;
                if (orvane_test::ObjectBytes(d) != opened)
                    fault("one undo does not give back every object's bytes from before the command");
            };
        } else if (what == "!_Redo") {
            pending = [&](CRhinoDoc& d) {
                run.redone = true;
                if (orvane_test::ObjectBytes(d) != edited) fault("one redo does not bring back the edited bytes");
                checkEdited(d, "after the redo");
            };
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            saved = true;
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what.rfind("!_Open", 0) == 0) {
            pending = [&](CRhinoDoc& d) {
                run.reopened = true;
                if (orvane_test::ObjectBytes(d) != beforeSave)
                    fault("the reopened objects' ids or bytes differ from the saved ones");
                ZcpCheckUnchanged(patchEdited, ZcpNet(d, u"Patch"), "Patch after the reopen", run.faults);
                ZcpCheckUnchanged(panelEdited, ZcpNet(d, u"Panel"), "Panel after the reopen", run.faults);
            };
        }
    });
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged, fault);
    if (!run.shown) fault("the nets were not shown");
    if (!run.dragged) fault("Patch's control point was not dragged");
    if (!run.edited) fault("the command did not end with OK");
    if (!run.undone || !run.redone) fault("the undo and redo did not run");
    if (!saved || !run.reopened) fault("the macro did not save and reopen the model");
    host->Shutdown();
    return run;
}

TEST(ZorhostControlPointsRun, TheControlPointMacroDragsTheNetsInZorhost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // As scripts/run.sh --demo leaves the options.
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--patches", "patches.zh3dm"));
    ZcpRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZcpRunTheMacro, run));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGoldens(folder, {"control-points-net", "control-points-dragged", "control-points-edited"}));
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
