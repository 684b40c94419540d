// zorhost's window code and the plug-in in this process play the joined nets
// and matching macro (testing/macros/joined-nets-matching.zhm) on
// patches.zh3dm as a person would: under xvfb-run with Mesa's software
// renderer, a 1518 x 768 window whose Top view is made active (511 x 314
// pixels with the command's dialog docked beside the views). ZorModeling runs
// on its real Qt dialog "CmdDlgControlPoints" (type 7): "Patch", "PatchB" and
// the two curves picked, joining switched on, the shared row and the curves'
// joint dragged, OK; undone and redone; ZorMatching on its real Qt dialog
// "CmdDlgMatching" (type 8) matches PatchB onto Patch with continuity 1;
// ZorModeling splits Patch; the model saved and reopened.
//
// The dialogs' binding is shown both ways on their widgets: what the
// macro's `set` items write into the group shows in the check buttons, and
// QTest clicks on the tabs, check buttons and the along law's button write
// the group (read through a probe linked against the plug-in) and move the
// combo box bound to the same value; each click that changes a value is
// taken back before the macro goes on. The document is read directly: the
// bytes around the undo, the redo and the reopen, and the checks the
// headless run makes (testing/e2e/E2eJoinedNets.h: the joined net of 7 x 4
// and polygon of 9 shown as one, both patches moved by the one drag and
// sharing their boundary within 1e-9, the joint moved for both curves,
// PatchB meeting Patch with continuity 1 at 41 samples, also by
// OpenCASCADE, the split's two faces covering Patch with the iso-curve as
// their common boundary). Nothing is logged. The
// pictures against testing/golden/joined-nets-matching-*.png. Without a
// display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostDialogClicks.h"
#include "ZorhostMacroRun.h"
#include "ZorhostModelingProbe.h"
#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "platform/host/document/rhinoSdkView.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eJoinedNets.h"
#include "testing/e2e/E2eJoinedNetsPeer.h"
#include "zorhost/Host.h"

namespace {

// The window is wider than 1024 pixels by the room the control-point
// modelling dialog takes when it docks beside the views: with it the views
// are 511 x 314 pixels, the size the macro's pixels were made for.
constexpr int kZjmWindowWidth = 1518;

// The macro's screenshots and the goldens they are compared with.
struct ZjmShot {
    const char* shot;
    const char* golden;
};
constexpr ZjmShot kZjmShots[] = {
    {"joined-nets-shown", "joined-nets-matching-shown"},
    {"joined", "joined-nets-matching-joined"},
    {"joined-nets-edited", "joined-nets-matching-edited"},
    {"matched", "joined-nets-matching-matched"},
    {"joined-nets-split-tool", "joined-nets-matching-split-tool"},
    {"joined-nets-split", "joined-nets-matching-split"},
};

struct ZjmRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    bool modelling = false, clicked = false, matching = false, matchClicked = false, splitting = false;
    bool edited = false, undone = false, redone = false, reopened = false;
};

// The full dialog of the command shows and the other dialogs of the
// control-point commands do not.
QWidget* ZjmOnlyDialog(const char* name, const std::string& when, const zorhost_test::ZdcFault& fault)
{
    QWidget* dialog = zorhost_test::ZwrShownDialog(name);
    if (!dialog) fault(when + ": no Qt dialog " + name + " shows");
    for (const char* other : {"CmdDlgControlPoints", "CmdDlgControlPointsLite", "CmdDlgMatching"}) {
        if (std::string(other) != name && zorhost_test::ZwrShownDialog(other))
            fault(when + ": the dialog " + other + " shows too");
    }
    return dialog;
}

ZjmRun ZjmRunTheMacro(const QString& folder)
{
    ZjmRun run;
    const auto host = zorhost_test::ZwrStartHost(
        zorhost_test::ZwrRunOptions(folder, "patches.zh3dm", ZH_JOINED_NETS_MATCHING_MACRO, kZjmWindowWidth), run.exitCode);
    if (!host) return run;
    auto fault = [&run](const std::string& text) { run.faults.push_back(text); };
    const zorhost_test::ZdcGroup group(fault);
    // The plug-in's joined tools, matching list and tolerances through the
    // probe.
    const auto net = zorhost_test::ZwrLoadProbe<ZjnJoinedNetFn>(ZH_MODELING_PROBE, kZjnJoinedNetName, "the probe");
    const auto polygon =
        zorhost_test::ZwrLoadProbe<ZjnJoinedPolygonFn>(ZH_MODELING_PROBE, kZjnJoinedPolygonName, "the probe");
    const auto matchList = zorhost_test::ZwrLoadProbe<ZjnMatchListFn>(ZH_MODELING_PROBE, kZjnMatchListName, "the probe");
    const auto tolerances =
        zorhost_test::ZwrLoadProbe<ZjnTolerancesFn>(ZH_MODELING_PROBE, kZjnTolerancesName, "the probe");
    for (const std::string* why : {&net.fault, &polygon.fault, &matchList.fault, &tolerances.fault}) {
        if (!why->empty()) fault(*why);
    }
    orvane_e2e::JnToolReads reads;
    reads.joinedNet = net.check;
    reads.joinedPolygon = polygon.check;
    orvane_e2e::JnState state(reads);
    double point = 0.0, normal = 0.0;
    if (tolerances.check && tolerances.check(point, normal)) {
        state.pointTolerance = point;
        state.normalTolerance = normal * 180.0 / ON_PI;
    } else {
        fault("the operator's tolerances cannot be read");
    }
    run.figures += "tolerances: point " + orvane_e2e::CpnNumber(state.pointTolerance) + ", normal " +
                   orvane_e2e::CpnNumber(state.normalTolerance) + " degrees\n";
    const std::size_t logged = zh::InputLog().size();
    int commands = 0;
    bool saved = false, shown = false, opened = false;
    std::function<void(CRhinoDoc&)> pending;
    // The listener hears each item before it runs: what an item did is
    // looked at when the next one comes (the screenshots look at what the
    // items before them did).
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (!opened) {
            opened = true;
            state.Open(*doc);
        }
        if (item.kind == zh::InputKind::Mouse) {
            const CRhinoView* view = RhinoApp().ActiveView();
            if (!view || view->ActiveViewport().Name() != ON_wString(u"Top")) {
                fault(what + ": the active view is not the Top view");
            } else {
                state.Mouse(*doc, view->ActiveViewport().VP(), item, run.figures);
            }
        }
        if (what == "!ZorModeling" || what == "!ZorMatching") ++commands;
        if (what == "set MeshSymmetry=\"0\"" && commands == 1) {
            run.modelling = ZjmOnlyDialog("CmdDlgControlPoints", "ZorModeling", fault) != nullptr;
            if (group.DialogType() != 7) fault("ZorModeling runs a dialog of type " + std::to_string(group.DialogType()));
        } else if (what == "screenshot joined-nets-shown") {
            // One joined net and one joined polygon; the macro's `set` items
            // show in the dialog's check buttons.
            shown = true;
            state.CheckShown(*doc, run.figures);
            if (QWidget* dialog = ZjmOnlyDialog("CmdDlgControlPoints", "with the joined net", fault)) {
                zorhost_test::ZdcCheckShowsBool(*dialog, group, "checkButtonMeshSymmetry", "MeshSymmetry", false, fault);
                zorhost_test::ZdcCheckShowsBool(*dialog, group, "checkButtonCtrlPtMeshGlobal", "CtrlPtMeshGlobal", true,
                                                fault);
            }
        } else if (shown && !run.clicked && item.kind == zh::InputKind::Mouse) {
            // Before the first drag: QTest clicks on the full dialog. Not on
            // the matching page: it starts the host's selection of the
            // surface to match, whose prompt, opened inside this item,
            // would take the macro's next items (the macro's own
            // `set ModelingCmdTabPage=4` and `=2` items leave the net
            // draggable again).
            run.clicked = true;
            if (QWidget* dialog = ZjmOnlyDialog("CmdDlgControlPoints", "before the drag", fault)) {
                zorhost_test::ZdcClickTabs(*dialog, group, {{"tabOptions", 1}, {"tabControlPoints", 2}}, fault);
                zorhost_test::ZdcClickCheckTwice(*dialog, group, "checkButtonMeshOrderVisible", "MeshOrderVisible",
                                                 "tabOptions", fault);
                zorhost_test::ZdcClickToolTwice(*dialog, group, "toolButtonMeshModeAlong", "comboBoxMeshModeAlong",
                                                "MeshModeAlongDlg", fault);
            }
        } else if (what == "screenshot joined") {
            if (state.drags != 1) fault("the shared row's drag did not end before its screenshot");
            state.CheckNets(*doc, "after the drag", run.figures);
        } else if (what == "screenshot joined-nets-edited") {
            run.edited = true;
            if (zorhost_test::ZwrShownDialog("CmdDlgControlPoints")) fault("the control points dialog stays after OK");
            state.CheckEdited(*doc, run.figures);
        } else if (what == "!_Undo") {
            pending = [&](CRhinoDoc& d) {
                run.undone = true;
                state.CheckUndo(d);
            };
        } else if (what == "!_Redo") {
            pending = [&](CRhinoDoc& d) {
                run.redone = true;
                state.CheckRedo(d, run.figures);
            };
        } else if (what == "set MatchContinuity=\"1\"") {
            run.matching = ZjmOnlyDialog("CmdDlgMatching", "ZorMatching", fault) != nullptr;
            if (group.DialogType() != 8) fault("ZorMatching runs a dialog of type " + std::to_string(group.DialogType()));
        } else if (what == "dialog Apply" && !run.matchClicked) {
            // The continuity the macro set; a check button clicked twice
            // writes the group and gives it back. After Apply the matching
            // list holds one set within the tolerances (its tool green).
            run.matchClicked = true;
            if (QWidget* dialog = ZjmOnlyDialog("CmdDlgMatching", "before Apply", fault)) {
                int continuity = -1;
                if (!group.Int("MatchContinuity", continuity) || continuity != 1)
                    fault("MatchContinuity is " + std::to_string(continuity) + " before Apply, not 1");
                zorhost_test::ZdcClickCheckTwice(*dialog, group, "checkButtonMatchAngle", "MatchPlaneMatching", nullptr,
                                                 fault);
            }
            pending = [&](CRhinoDoc&) {
                int names = -1, ok = -1;
                if (!matchList.check || !matchList.check(names, ok)) return fault("after Apply no matching runs");
                run.figures += "after Apply: " + std::to_string(names) + " match sets, MatchTolerancesOK " +
                               std::to_string(ok) + "\n";
                if (names != 1) fault("after Apply the matching list holds " + std::to_string(names) + " sets, not 1");
                if (ok != 1) fault("after Apply the set's \"MatchTolerancesOK\" is " + std::to_string(ok));
            };
        } else if (what == "screenshot matched") {
            if (zorhost_test::ZwrShownDialog("CmdDlgMatching")) fault("the matching dialog stays after OK");
            state.CheckMatched(*doc, run.figures);
            // Measured a second time by OpenCASCADE on the border's
            // conversions.
            std::string why;
            const orvane_e2e::JnSeamFigures peer = orvane_e2e::JnPeerSeam(*doc, why);
            run.figures += "the peer after the matching: " + std::to_string(peer.samples) + " samples, distance " +
                           orvane_e2e::CpnNumber(peer.distance) + ", normal angle " +
                           orvane_e2e::CpnNumber(peer.angle) + " degrees\n";
            if (!why.empty()) fault("the peer cannot measure the matching: " + why);
            if (peer.samples != 41) fault("the peer measured " + std::to_string(peer.samples) + " samples, not 41");
            if (!(peer.distance < state.pointTolerance))
                fault("the peer finds PatchB " + orvane_e2e::CpnNumber(peer.distance) + " off Patch");
            if (!(peer.angle < state.normalTolerance))
                fault("the peer finds the normals " + orvane_e2e::CpnNumber(peer.angle) + " degrees apart");
        } else if (what == "screenshot joined-nets-split-tool") {
            run.splitting = ZjmOnlyDialog("CmdDlgControlPoints", "the split", fault) != nullptr;
            if (group.DialogType() != 7) fault("the split runs a dialog of type " + std::to_string(group.DialogType()));
        } else if (what == "screenshot joined-nets-split") {
            state.CheckSplit(*doc, run.figures);
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            saved = true;
            state.beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what.rfind("!_Open", 0) == 0) {
            pending = [&](CRhinoDoc& d) {
                run.reopened = true;
                if (orvane_test::ObjectBytes(d) != state.beforeSave)
                    fault("the reopened objects' ids or bytes differ from the saved ones");
            };
        }
    });
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged, fault);
    for (const std::string& f : state.faults) fault(f);
    if (state.downs != 3) fault("the macro pressed " + std::to_string(state.downs) + " times, not 3");
    if (!run.modelling || !run.clicked) fault("ZorModeling did not run on its Qt dialog");
    if (!run.matching || !run.matchClicked) fault("ZorMatching did not run on its Qt dialog");
    if (!run.splitting) fault("the split did not run on the control points dialog");
    if (!run.edited) fault("the joined edit did not end with OK");
    if (!run.undone || !run.redone) fault("the undo and redo did not run");
    if (!saved || !run.reopened) fault("the macro did not save and reopen the model");
    host->Shutdown();
    return run;
}

TEST(ZorhostJoinedNetsMatchingRun, TheJoinedNetsAndMatchingMacroPlaysInZorhostThroughTheRealQtDialogs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // As scripts/run.sh --demo leaves the options.
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--patches", "patches.zh3dm"));
    ZjmRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZjmRunTheMacro, run));
    for (const ZjmShot& shot : kZjmShots) {
        const QImage image =
            QImage(folder + "/shots/" + shot.shot + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull()) << "no picture " << shot.shot;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(image, shot.golden));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
