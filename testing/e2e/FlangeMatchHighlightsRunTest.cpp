// The flange on a panel and the patch matched to a reference face, judged
// with highlight stripes, played headless from
// testing/macros/flange-match-highlights.zhm on flange-match.zh3dm (a panel
// with the flange the flange operator made on its boundary, continuing it
// with tangent continuity and crowned, and a reference face with a patch the
// edge matching operator matched to its edge with G2): the four objects
// preselected, the stripes at density 50 and 25, the analysis undone and
// redone, the model saved and reopened with its ids and bytes. Each run is a
// child process: the plug-in loads once per process.
//
// Without goldens: across a tangent-continuous joint the stripes run on, so
// the highlight mapping (the texture coordinates of the render meshes) at 50
// points of the flange's base curve (Panel against Flange) and of the
// matched edge (Reference against Patch) agrees within 1e-3. The model
// whose patch is matched in position only must fail that check at the
// matched edge: the check can fail.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/document/HevKrMessageFile.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eJointStripes.h"
#include "testing/e2e/E2eRailStripes.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eToolsPlugIn;

constexpr double kFmhMappingTolerance = 1e-3;

// The child's start: a fresh folder, the model written there with the
// writer's flag, the plug-in loaded, the model opened.
CRhinoDoc* FmhStart(E2eToolsPlugIn& plugIn, E2eReport& report, const char* flag)
{
    return orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-flange-match-", "flange-match.zh3dm", flag);
}

enum class FmhChecks { Goldens, PositionOnly };

[[noreturn]] void FmhRunChild(FmhChecks checks)
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = FmhStart(plugIn, report, checks == FmhChecks::Goldens ? "--flange-match" : "--flange-match-g0");
    if (!doc) E2eFinish(report);
    const unsigned int docSerial = doc->RuntimeSerialNumber();
    const std::map<std::string, std::string> opened = orvane_test::ObjectBytes(*doc);
    report.Check(opened.size() == 4, "the model holds " + std::to_string(opened.size()) + " objects");
    std::map<std::string, std::string> beforeSave;
    double flangeGap = -1.0, matchGap = -1.0;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_FLANGE_MATCH_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "flange-match-highlights.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what == "screenshot flange-match50") {
            const auto meshes = orvane_e2e::E2eShadedMeshes(*d->ActiveView());
            const CRhinoObject* panel = orvane_e2e::E2eNamedObject(*d, "Panel");
            const CRhinoObject* reference = orvane_e2e::E2eNamedObject(*d, "Reference");
            // The flange's base curve is the panel's side V = end, the
            // matched edge the reference's side V = end.
            flangeGap = orvane_e2e::E2eJointMappingGap(meshes, panel, orvane_e2e::E2eNamedObject(*d, "Flange"),
                                                       orvane_e2e::E2eSurfaceSidePoints(panel, true));
            matchGap = orvane_e2e::E2eJointMappingGap(meshes, reference, orvane_e2e::E2eNamedObject(*d, "Patch"),
                                                      orvane_e2e::E2eSurfaceSidePoints(reference, true));
        } else if (what == "!_Undo" || what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == opened, what + " of the analysis changed the objects");
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
        }
    });
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    report.Check(flangeGap >= 0.0 && matchGap >= 0.0, "a joint point has no shaded mesh on one side: " +
                                                          std::to_string(flangeGap) + ", " + std::to_string(matchGap));
    report.Check(flangeGap <= kFmhMappingTolerance,
                 "the stripes break across the flange's base curve by " + std::to_string(flangeGap));
    if (checks == FmhChecks::Goldens) {
        report.Check(matchGap <= kFmhMappingTolerance,
                     "the stripes break across the matched edge by " + std::to_string(matchGap));
        // The screenshots' texts against their goldens (numbers within 1e-6).
        orvane_e2e::E2eCheckTextGoldens({"flange-match50", "flange-match25"}, fs::current_path() / "shots",
                                        ORVANE_E2E_GOLDEN_DIR, fs::path(ORVANE_E2E_OUT_DIR) / "flange-match", report);
    } else {
        // Matched in position only: the stripes break at the matched edge.
        report.Check(matchGap > kFmhMappingTolerance,
                     "the check does not see the position-only edge: the mapping differs by " + std::to_string(matchGap));
    }
    // After the reopen: the four objects with their ids and bytes.
    orvane_e2e::E2eCheckReopened(docSerial, beforeSave, opened, report);
    E2eFinish(report);
}

TEST(FlangeMatchHighlightsRun, TheStripesMeetAcrossTheFlangeAndTheMatchedEdgeAndTheModelKeepsItsObjects)
{
    EXPECT_EXIT(FmhRunChild(FmhChecks::Goldens), ::testing::ExitedWithCode(0), "");
}

TEST(FlangeMatchHighlightsRun, APatchMatchedInPositionOnlyBreaksTheStripesAtItsEdge)
{
    EXPECT_EXIT(FmhRunChild(FmhChecks::PositionOnly), ::testing::ExitedWithCode(0), "");
}

// The matching has its command now: typed, it starts the matching command
// with its dialog and says nothing about not being available; Cancel ends
// it.
[[noreturn]] void FmhCommandsChild()
{
    orvane_e2e::E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    const zh::LoadedPlugIn& loaded = zh::LoadPlugIn(plugIn);
    report.Check(loaded.loaded, "the plug-in did not load: " + loaded.error);
    zh::App::ClearPrintedTexts();
    // The dialog's Cancel is taken only when the command runs on its dialog.
    const size_t logStart = zh::InputLog().size();
    report.Check(zh::RunMacro("!ZorMatching\ndialog Cancel\n", "matching"),
                 "ZorMatching and its dialog's Cancel logged:\n" + orvane_e2e::E2eLogSince(logStart));
    for (const std::u16string& printed : zh::App::PrintedTexts())
        report.Check(printed.find(u"not available yet") == std::u16string::npos,
                     "ZorMatching printed \"" + zh::Utf16ToUtf8(printed) + "\"");
    report.Check(!HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Matching")),
                 "Cancel did not end the matching command");
    orvane_e2e::E2eFinish(report);
}

TEST(FlangeMatchHighlightsRun, TheMatchingCommandStartsWithItsDialog)
{
    EXPECT_EXIT(FmhCommandsChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
