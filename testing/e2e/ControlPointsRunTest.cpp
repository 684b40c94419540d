// Control-point modelling from start to end, as a designer shapes surfaces
// by their control nets, played headless from testing/macros/control-points.zhm
// on patches.zh3dm ("Patch", a raised bicubic face, and "Panel", a flat face
// with a round hole): both faces picked and their nets shown in the Top
// view, a control point of each dragged by scripted mouse items, OK keeping
// the edited faces (control-point modelling makes no feature), one undo and
// one redo, the model saved and reopened. The plug-in is linked into the
// program, so the checks read the document and the feature manager directly.
// The run is a child process: the plug-in loads once per process.
//
// The macro's pixels are those of zorhost's active view at --size 1518x768
// with the control-point modelling dialog docked beside the views (511 x 314
// pixels); this run gives the Top view that size and the frustum zorhost fits
// to it, and fails when a drag does not start on the control point the macro
// means. Each drag is measured against the viewport (E2eControlPointNet.h):
// the dragged point moved by the cursor's travel converted into the world,
// every other point where it was; the panel keeps its hole, and its area,
// integrated by us, agrees with OpenCASCADE's and with Green's theorem on the
// still planar panel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/document/zh_view_backend.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eOcctFaceArea.h"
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

// The control point each of the macro's drags takes: Patch's (1, 2), then
// Panel's (1, 1).
struct CprDrag {
    const char16_t* object;
    int i, j;
};
constexpr CprDrag kCprDrags[] = {{u"Patch", 1, 2}, {u"Panel", 1, 1}};

// The running control-point modelling command, when one runs.
HevKrRefPtr<HevKrCommand> CprRunningModeling()
{
    HevKrRefPtr<HevKrCommand> command;
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        HevKrWString type;
        std::string key;
        if (running && running->GetFeatureTypeNames(type, key) && type == HevKrWString(u"HevKrXModelingCmd"))
            command = running;
    }
    return command;
}

CpnNet CprNet(const CRhinoDoc& doc, const char16_t* name)
{
    const ON_Brep* brep = orvane_e2e::CpnBrepNamed(doc, name);
    return brep ? orvane_e2e::CpnFaceNet(*brep) : CpnNet();
}

// The net is the original one within 1e-9.
void CprCheckUnchanged(const CpnNet& before, const CpnNet& now, const std::string& what, E2eReport& report)
{
    bool same = !before.points.empty() && before.points.size() == now.points.size() &&
                before.count[0] == now.count[0] && before.count[1] == now.count[1];
    for (size_t k = 0; same && k < before.points.size(); ++k) same = before.points[k].DistanceTo(now.points[k]) <= 1e-9;
    report.Check(same, what + ": the net changed");
}

void CprCheckMove(const CpnNet& before, const CpnNet& now, const CprDrag& drag, const ON_3dVector& expected,
                  const std::string& when, E2eReport& report, std::string& figures)
{
    const orvane_e2e::CpnMoveFigures m = orvane_e2e::MeasureNetMove(before, now, drag.i, drag.j, expected);
    figures += orvane_e2e::CpnMoveFigureLine(m, zh::Utf16ToUtf8(drag.object) + " " + when);
    for (const std::string& fault : orvane_e2e::CpnMoveFaults(m, expected, zh::Utf16ToUtf8(drag.object) + " " + when))
        report.Check(false, fault);
}

// The edited panel against the original: its hole kept as the circle of
// the model in the parameter plane, its area as the new surface gives it.
void CprCheckPanel(const ON_Brep& original, const ON_Brep& edited, const std::string& when, E2eReport& report,
                   std::string& figures)
{
    using P = orvane_demo::PatchesLayout;
    std::string why;
    const double peer = orvane_e2e::E2eOcctFaceArea(edited, 0, &why);
    report.Check(std::isfinite(peer), when + ": the panel does not convert for the peer: " + why);
    const orvane_e2e::CpnPanelFigures m = orvane_e2e::MeasurePanel(original, edited, peer);
    figures += orvane_e2e::CpnPanelFigureLine(m, when);
    const double flat = (P::kPanelX1 - P::kPanelX0) * P::kPanelY - ON_PI * P::kHoleRadius * P::kHoleRadius;
    for (const std::string& fault :
         orvane_e2e::CpnPanelFaults(m, P::kHoleX, P::kHoleY, P::kHoleRadius, flat, when)) {
        report.Check(false, fault);
    }
    // The drag moved a point whose patch of influence covers part of the
    // hole, within the panel's plane: the outline stays, the hole's image
    // changes, so the area differs from the flat one by what the closed form
    // says, beyond the integration's error.
    report.Check(std::isfinite(m.planarArea), when + ": the panel is no longer planar");
    report.Check(std::fabs(m.planarArea - flat) > 1e-3, when + ": the panel's area did not change");
}

[[noreturn]] void ControlPointsRunChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* opened =
        orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-control-points-", "patches.zh3dm", "--patches");
    if (!opened) E2eFinish(report);
    const unsigned int openedSerial = opened->RuntimeSerialNumber();
    orvane_e2e::E2eParametricFeatures(report);
    CRhinoView* top = orvane_e2e::E2eTopViewAsZorhost(*opened, report);
    const ON_Brep* panel = orvane_e2e::CpnBrepNamed(*opened, u"Panel");
    report.Check(panel != nullptr, "the model has no panel");
    if (!report.text.empty()) E2eFinish(report);
    const ON_Brep originalPanel(*panel);
    const CpnNet originalNets[2] = {CprNet(*opened, u"Patch"), CprNet(*opened, u"Panel")};
    report.Check(originalNets[0].count[0] == 4 && originalNets[0].count[1] == 4, "Patch's net is not 4 x 4");
    report.Check(originalNets[1].count[0] == 6 && originalNets[1].count[1] == 5, "Panel's net is not 6 x 5");

    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    std::map<std::string, std::string> afterOk, beforeSave;
    const int stepsBefore = opened->UndoRecordCount();
    std::string figures;
    CRhinoDoc* reopened = nullptr;
    int drags = 0, downX = 0, downY = 0;
    ON_3dVector dragged[2] = {ON_3dVector(0, 0, 0), ON_3dVector(0, 0, 0)};
    zh::App::ClearPrintedTexts();
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_CONTROL_POINTS_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "control-points.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        CRhinoView* view = d ? d->ActiveView() : nullptr;
        if (!d || !view) return;
        const ON_Viewport& vp = view->ActiveViewport().VP();
        const std::string what = zh::WriteMacroItem(item);
        const bool left = item.kind == zh::InputKind::Mouse && item.mouseButton == zh::MouseButton::Left;
        if (left && item.mouseAction == zh::MouseAction::Down) {
            // The drag starts on its control point: the macro's pixel is the
            // point's as the viewport projects it, within a pixel.
            report.Check(view == top, what + ": the active view is not the Top view");
            report.Check(drags < 2, what + ": more drags than the macro means");
            if (drags >= 2) return;
            const CprDrag& drag = kCprDrags[drags];
            const CpnNet net = CprNet(*d, drag.object);
            double x = 0.0, y = 0.0;
            const bool projects = net.Has(drag.i, drag.j) && orvane_e2e::CpnViewPixel(vp, net.At(drag.i, drag.j), x, y);
            char text[160];
            std::snprintf(text, sizeof text, "%s's control point (%d, %d) shows at %.2f, %.2f", 
                          zh::Utf16ToUtf8(drag.object).c_str(), drag.i, drag.j, x, y);
            report.Check(projects && std::fabs(x - item.x) <= 1.0 && std::fabs(y - item.y) <= 1.0,
                         what + ": " + text);
            figures += std::string(text) + ", the macro presses at " + std::to_string(item.x) + ", " +
                       std::to_string(item.y) + "\n";
            downX = item.x, downY = item.y;
        } else if (left && item.mouseAction == zh::MouseAction::Up && drags < 2) {
            report.Check(orvane_e2e::CpnPixelMove(vp, item.x - downX, item.y - downY, dragged[drags]),
                         what + ": the Top view's pixels do not convert into the world");
            ++drags;
        } else if (what == "screenshot control-points-net") {
            report.Check(view == top, "the nets do not show in the Top view");
            // The command runs on its dialog, which makes no feature on OK.
            const HevKrRefPtr<HevKrCommand> command = CprRunningModeling();
            auto* dialog = command ? dynamic_cast<HevKrUIDialogModel*>(command->GetDialog()) : nullptr;
            HevKrParUI* group = dialog ? dialog->GetGroup() : nullptr;
            report.Check(group != nullptr, "when the nets show, no control-point modelling dialog runs");
            if (group)
                report.Check(group->GetInt(HevKrWString(u"CreateFeature")) == 0,
                             "the control-point modelling dialog's CreateFeature is " +
                                 std::to_string(group->GetInt(HevKrWString(u"CreateFeature"))));
            CprCheckUnchanged(originalNets[0], CprNet(*d, u"Patch"), "when the nets show, Patch", report);
            CprCheckUnchanged(originalNets[1], CprNet(*d, u"Panel"), "when the nets show, Panel", report);
        } else if (what == "screenshot control-points-dragged") {
            // The face follows the drag in the document while the command
            // runs.
            report.Check(drags == 1, "the first drag did not end before the screenshot");
            CprCheckMove(originalNets[0], CprNet(*d, u"Patch"), kCprDrags[0], dragged[0], "after its drag", report,
                         figures);
            CprCheckUnchanged(originalNets[1], CprNet(*d, u"Panel"), "after Patch's drag, Panel", report);
        } else if (what == "screenshot control-points-edited") {
            report.Check(drags == 2, "the second drag did not end before OK");
            CprCheckMove(originalNets[0], CprNet(*d, u"Patch"), kCprDrags[0], dragged[0], "after OK", report, figures);
            CprCheckMove(originalNets[1], CprNet(*d, u"Panel"), kCprDrags[1], dragged[1], "after OK", report, figures);
            if (const ON_Brep* edited = orvane_e2e::CpnBrepNamed(*d, u"Panel"))
                CprCheckPanel(originalPanel, *edited, "after OK", report, figures);
            else
                report.Check(false, "after OK there is no panel");
            afterOk = orvane_test::ObjectBytes(*d);
            report.Check(afterOk.size() == before.size(),
                         "the command left " + std::to_string(afterOk.size()) + " objects, not " +
                             std::to_string(before.size()));
            report.Check(d->UndoRecordCount() == stepsBefore + 1,
                         "the command left " + std::to_string(d->UndoRecordCount() - stepsBefore) + " undo steps");
            report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(),
                         "control-point modelling left a feature definition");
        } else if (what == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*d) == before,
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
    report.Check(drags == 2, "the macro made " + std::to_string(drags) + " drags, not 2");
    for (const std::u16string& said : zh::App::PrintedTexts())
        report.Check(said != u"Modeling: not available yet", "the command still says it is not available");
    // By serial: the reopened document may take the closed one's address.
    const bool another = reopened != nullptr && reopened->RuntimeSerialNumber() != openedSerial;
    report.Check(another, "no reopened document");
    if (!another) E2eFinish(report);

    // The reopened document: as saved, both faces with their edited
    // control points, and a second save writes the file's bytes again.
    report.Check(!beforeSave.empty() && orvane_test::ObjectBytes(*reopened) == beforeSave,
                 "the reopened objects' ids or bytes differ");
    CprCheckMove(originalNets[0], CprNet(*reopened, u"Patch"), kCprDrags[0], dragged[0], "after the reopen", report,
                 figures);
    CprCheckMove(originalNets[1], CprNet(*reopened, u"Panel"), kCprDrags[1], dragged[1], "after the reopen", report,
                 figures);
    report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(), "the reopened model has a feature definition");
    orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, fs::current_path() / "control-points.zh3dm", report);
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"control-points-net", "control-points-dragged", "control-points-edited"}, fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR,
                                    orvane_e2e::E2eOutFolder(), report);
    E2eFinish(report);
}

TEST(ControlPointsRun, TheMacroDragsAControlPointOfEachFaceKeepsThemInOneUndoStepAndReopensThem)
{
    EXPECT_EXIT(ControlPointsRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
