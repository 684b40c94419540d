// Joined nets, the matching and a split from start to end, as a designer
// edits neighbouring patches as one, played headless from
// testing/macros/joined-nets-matching.zhm on patches.zh3dm ("Patch" and
// "PatchB" sharing their boundary row at x = 60, "CurveB" starting where
// "Curve" ends): all four picked in the control-point command, joining
// switched on so that one net of 7 x 4 points and one polygon of 9 show, a
// point of the shared row and the curves' joint dragged, OK; one undo and
// one redo of the whole command; the matching command matching PatchB onto
// Patch with continuity 1 through Apply and OK; Patch split along its
// middle iso-curve by the split tool; the model saved and reopened. The
// checks are those of zorhost's run (testing/e2e/E2eJoinedNets.h); the
// matching is measured a second time with OpenCASCADE (GeomLProp_SLProps on
// the border's conversions). The run is a child process: the plug-in loads
// once per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eJoinedNets.h"
#include "testing/e2e/E2eJoinedNetsPeer.h"
#include "testing/e2e/E2eJoinedNetsTools.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eFinish;
using orvane_e2e::E2eReport;

[[noreturn]] void JoinedNetsRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened =
        orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-joined-nets-matching-", "patches.zh3dm", "--patches");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eParametricFeatures(report);
    CRhinoView* top = orvane_e2e::E2eTopViewAsZorhost(*opened, report);
    if (!report.text.empty()) E2eFinish(report);

    orvane_e2e::JnState state(orvane_e2e::JnPlugInToolReads());
    // The operator's tolerances, read from the options as it reads them.
    double value = 0.0;
    if (HevKrGlobalOptions::Instance()->GetDouble(u"PointTolerance", value)) state.pointTolerance = value;
    if (HevKrGlobalOptions::Instance()->GetDouble(u"NewNormalTolerance", value))
        state.normalTolerance = value * 180.0 / M_PI;
    state.Open(*opened);
    std::string figures = "tolerances: point " + orvane_e2e::CpnNumber(state.pointTolerance) + ", normal " +
                          orvane_e2e::CpnNumber(state.normalTolerance) + " degrees\n";
    CRhinoDoc* reopened = nullptr;
    zh::App::ClearPrintedTexts();
    const size_t logStart = zh::InputLog().size();
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_JOINED_NETS_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    bool matchingDialog = false;
    const bool clean = orvane_e2e::E2ePlay(macro, "joined-nets-matching.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        CRhinoView* view = d ? d->ActiveView() : nullptr;
        if (!d || !view) return;
        const std::string what = zh::WriteMacroItem(item);
        if (item.kind == zh::InputKind::Mouse) {
            report.Check(view == top, what + ": the active view is not the Top view");
            state.Mouse(*d, view->ActiveViewport().VP(), item, figures);
        } else if (what == "screenshot joined-nets-shown") {
            state.CheckShown(*d, figures);
        } else if (what == "screenshot joined") {
            report.Check(state.drags == 1, "the shared row's drag did not end before its screenshot");
            state.CheckNets(*d, "after the drag", figures);
        } else if (what == "screenshot joined-nets-edited") {
            state.CheckEdited(*d, figures);
            report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(),
                         "control-point modelling left a feature definition");
        } else if (what == "!_Undo") {
            state.CheckUndo(*d);
        } else if (what == "!_Redo") {
            state.CheckRedo(*d, figures);
        } else if (what == "!ZorMatching") {
            RynModelingCmdDlg* dialog = orvane_e2e::JnRunningDialog();
            matchingDialog = dialog && dialog->GetDialogType() == RynModelingCmdDlg::kMatchingType;
        } else if (what == "dialog Apply") {
            // The matching list: one set, by its name, within the tolerances
            // (its tool green).
            RynModelingCmdDlg* dialog = orvane_e2e::JnRunningDialog();
            HevKrParUI* group = dialog ? dialog->GetGroup() : nullptr;
            HevKrRefPtr<HevKrParValue> names;
            if (group) group->FindValue(HevKrWString(u"MatchNameList"), names);
            report.Check(names && names->GetWStrings().size() == 1, "after Apply the matching list does not hold one set");
            HevKrRefPtr<HevKrParBase> ok = group ? group->FindParameter(HevKrWString(u"MatchTolerancesOK"), 0) : nullptr;
            auto* okValue = dynamic_cast<HevKrParValue*>(ok.Get());
            report.Check(okValue && okValue->GetInt() == 1, "after Apply the set's \"MatchTolerancesOK\" is not 1");
        } else if (what == "screenshot matched") {
            state.CheckMatched(*d, figures);
            std::string why;
            const orvane_e2e::JnSeamFigures peer = orvane_e2e::JnPeerSeam(*d, why);
            figures += "the peer after the matching: " + std::to_string(peer.samples) + " samples, distance " +
                       orvane_e2e::CpnNumber(peer.distance) + ", normal angle " +
                       orvane_e2e::CpnNumber(peer.angle) + " degrees\n";
            report.Check(why.empty(), "the peer cannot measure the matching: " + why);
            report.Check(peer.samples == 41, "the peer measured " + std::to_string(peer.samples) + " samples, not 41");
            report.Check(peer.distance < state.pointTolerance,
                         "the peer finds PatchB " + orvane_e2e::CpnNumber(peer.distance) + " off Patch");
            report.Check(peer.angle < state.normalTolerance,
                         "the peer finds the normals " + orvane_e2e::CpnNumber(peer.angle) + " degrees apart");
        } else if (what == "screenshot joined-nets-split") {
            state.CheckSplit(*d, figures);
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            state.beforeSave = orvane_test::ObjectBytes(*d);
        } else if (what.rfind("!_Open", 0) == 0) {
            reopened = d;
        }
    });
    report.Check(clean, "the macro logged messages:\n" + orvane_e2e::E2eLogSince(logStart));
    report.Check(matchingDialog, "ZorMatching did not run on the matching dialog");
    report.Check(state.downs == 3, "the macro pressed " + std::to_string(state.downs) + " times, not 3");
    for (const std::u16string& said : zh::App::PrintedTexts())
        report.Check(said.find(u"not available yet") == std::u16string::npos,
                     "a command said: " + zh::Utf16ToUtf8(said));
    for (const std::string& fault : state.faults) report.Check(false, fault);
    report.Check(reopened != nullptr && reopened != opened, "no reopened document");
    if (reopened && reopened != opened) {
        report.Check(!state.beforeSave.empty() && orvane_test::ObjectBytes(*reopened) == state.beforeSave,
                     "the reopened objects' ids or bytes differ");
        std::vector<std::uint8_t> again;
        report.Check(zh::WriteDocumentBytes(*reopened, again), "the reopened document does not write");
        const std::string file = orvane_e2e::E2eReadFile(fs::current_path() / "joined-nets-matching.zh3dm");
        report.Check(!file.empty() && std::string(again.begin(), again.end()) == file,
                     "save, open and save again do not give the same bytes");
    }
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"joined-nets-shown", "joined", "joined-nets-edited", "matched",
                                     "joined-nets-split-tool", "joined-nets-split"},
                                    fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder(),
                                    report);
    E2eFinish(report);
}

TEST(JoinedNetsMatchingRun, TheJoinedNetAndPolygonMoveAsOneTheMatchingMeetsWithG1AndTheSplitCoversPatch)
{
    EXPECT_EXIT(JoinedNetsRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
