// The profile sweeps and the four-sided match, judged with highlight
// stripes, played headless from testing/macros/profile-sweep-highlights.zhm
// on profile-sweep.zh3dm (a profile swept along a spine of three
// tangent-continuous intervals between two guides with scaling, the same
// profile held by one guide, and a 3 x 3 grid whose middle patch the four-sided matching matched to its
// neighbours with curvature continuity): the sweeps and the grid
// preselected, the stripes at density 50 and 25, the analysis undone and
// redone, the model saved and reopened with its ids and bytes. Each run is a
// child process: the plug-in loads once per process.
//
// Without goldens: across a tangent-continuous joint the stripes run on, so
// the highlight mapping (the texture coordinates of the render meshes) at 50
// points of every joint between two sweep segments (faces of one sweep) and
// of each of the middle patch's four sides (Grid11 against its neighbour)
// agrees within 1e-3. The model whose middle patch is left unmatched must
// fail that check at the middle patch: the check can fail.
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
#include <algorithm>
#include <vector>

#include "model/document/HevKrMessageFile.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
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

constexpr double kPshMappingTolerance = 1e-3;
// How far the neighbour's mesh may lie from the middle patch's side: the
// unmatched middle stands up to 0.3 + its tilt off its neighbours.
constexpr double kPshSideReach = 1.5;

// The child's start: a fresh folder, the model written there with the
// writer's flag, the plug-in loaded, the model opened.
CRhinoDoc* PshStart(E2eToolsPlugIn& plugIn, E2eReport& report, const char* flag)
{
    return orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-profile-sweep-", "profile-sweep.zh3dm", flag);
}

enum class PshChecks { Goldens, Unmatched };

// The middle patch's neighbour across each of its sides (0 U start, 1 V
// start, 2 V end, 3 U end), by name.
constexpr const char* kPshNeighbours[4] = {"Grid01", "Grid10", "Grid12", "Grid21"};

[[noreturn]] void PshRunChild(PshChecks checks)
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* doc =
        PshStart(plugIn, report, checks == PshChecks::Goldens ? "--profile-sweep" : "--profile-sweep-unmatched");
    if (!doc) E2eFinish(report);
    const unsigned int docSerial = doc->RuntimeSerialNumber();
    const std::map<std::string, std::string> opened = orvane_test::ObjectBytes(*doc);
    report.Check(opened.size() == 16, "the model holds " + std::to_string(opened.size()) + " objects");
    std::map<std::string, std::string> beforeSave;
    // The largest mapping difference over the joints between sweep segments
    // and over the middle patch's sides; the number of segment joints.
    double segmentGap = -1.0, sideGap = -1.0;
    int segmentJoints = 0;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_PROFILE_SWEEP_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "profile-sweep-highlights.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what == "screenshot sweep50") {
            const auto meshes = orvane_e2e::E2eShadedMeshes(*d->ActiveView());
            segmentGap = 0.0;
            for (const char* sweep : {"SweepTwoGuides", "SweepOneGuide"}) {
                const CRhinoObject* o = orvane_e2e::E2eNamedObject(*d, sweep);
                for (const std::vector<ON_3dPoint>& joint : orvane_e2e::E2eInnerJointPoints(o)) {
                    const double gap = orvane_e2e::E2eInnerJointMappingGap(meshes, o, joint);
                    segmentGap = gap < 0.0 || segmentGap < 0.0 ? -1.0 : std::max(segmentGap, gap);
                    ++segmentJoints;
                }
            }
            const CRhinoObject* middle = orvane_e2e::E2eNamedObject(*d, "Grid11");
            sideGap = 0.0;
            for (int side = 0; side < 4; ++side) {
                const double gap = orvane_e2e::E2eJointMappingGap(
                    meshes, middle, orvane_e2e::E2eNamedObject(*d, kPshNeighbours[side]),
                    orvane_e2e::E2eSurfaceSidePointsOf(middle, side), kPshSideReach);
                sideGap = gap < 0.0 || sideGap < 0.0 ? -1.0 : std::max(sideGap, gap);
            }
        } else if (what == "!_Undo" || what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == opened, what + " of the analysis changed the objects");
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
        }
    });
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    // Three spine intervals give three segments, so two joints per sweep.
    report.Check(segmentJoints == 4, "the sweeps have " + std::to_string(segmentJoints) + " joints between segments");
    report.Check(segmentGap >= 0.0 && sideGap >= 0.0, "a joint point has no shaded mesh on one side: " +
                                                          std::to_string(segmentGap) + ", " + std::to_string(sideGap));
    report.Check(segmentGap <= kPshMappingTolerance,
                 "the stripes break across a joint between sweep segments by " + std::to_string(segmentGap));
    if (checks == PshChecks::Goldens) {
        report.Check(sideGap <= kPshMappingTolerance,
                     "the stripes break across a side of the matched patch by " + std::to_string(sideGap));
        // The screenshots' texts against their goldens (numbers within 1e-6).
        orvane_e2e::E2eCheckTextGoldens({"sweep50", "sweep25"}, fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR,
                                        fs::path(ORVANE_E2E_OUT_DIR) / "profile-sweep", report);
    } else {
        // Not matched: the stripes break at the middle patch's sides.
        report.Check(sideGap > kPshMappingTolerance,
                     "the check does not see the unmatched patch: the mapping differs by " + std::to_string(sideGap));
    }
    // After the reopen: the objects with their ids and bytes.
    orvane_e2e::E2eCheckReopened(docSerial, beforeSave, opened, report);
    E2eFinish(report);
}

TEST(ProfileSweepHighlightsRun, TheStripesMeetAcrossTheSweepSegmentsAndTheMatchedPatchAndTheModelKeepsItsObjects)
{
    EXPECT_EXIT(PshRunChild(PshChecks::Goldens), ::testing::ExitedWithCode(0), "");
}

TEST(ProfileSweepHighlightsRun, AnUnmatchedMiddlePatchBreaksTheStripesAtItsSides)
{
    EXPECT_EXIT(PshRunChild(PshChecks::Unmatched), ::testing::ExitedWithCode(0), "");
}

}  // namespace
