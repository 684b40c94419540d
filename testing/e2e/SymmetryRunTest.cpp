// The symmetry as a designer makes it, played headless on post-on-floor.zh3dm
// (the command on the headless window; zorhost shows its Qt dialog): the post
// picked, the plane x = 60 set by its type and offset, OK; undone and
// redone; the model saved and reopened. The plug-in is linked into the
// program, so the checks read the document and the feature manager
// directly; the run is a child process (the plug-in loads once per
// process).
//
// Measured apart from the feature's code: the mirrored post's box is the
// post's box reflected about x = 60 (x from 120 - 20 to 120 + 20), one undo
// step gives back every object's bytes, and the reopened document holds a
// symmetry feature whose operator the plug-in's creator made, with the
// stored values, which writes the saved file's bytes again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "features/other/RynSymmetryOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;
using PL = orvane_demo::PostOnFloorLayout;

// The only symmetry's object box; false when there is not exactly one
// symmetry with an object.
bool SymmetryBox(ON_BoundingBox& box)
{
    const std::vector<HevKrFeatureDefinition*> found = orvane_e2e::E2eDefinitionsOf<RynSymmetryOperator>();
    if (found.size() != 1 || !found.front()->GetResult() || !found.front()->GetResult()->GetObject()) return false;
    box = found.front()->GetResult()->GetObject()->Geometry()->BoundingBox();
    return box.IsValid();
}

void CheckMirroredPost(const std::string& when, E2eReport& report)
{
    ON_BoundingBox box;
    if (!SymmetryBox(box)) {
        report.Check(false, when + ": no single symmetry with a result");
        return;
    }
    const double r = PL::kPostRadius;
    const bool mirrored = std::fabs(box.m_min.x - (120.0 - r)) < 1e-6 && std::fabs(box.m_max.x - (120.0 + r)) < 1e-6 &&
                          std::fabs(box.m_min.y + r) < 1e-6 && std::fabs(box.m_max.y - r) < 1e-6 &&
                          std::fabs(box.m_min.z) < 1e-6 && std::fabs(box.m_max.z - PL::kPostHeight) < 1e-6;
    report.Check(mirrored, when + ": the symmetry's box is not the post's mirrored about x = 60");
}

[[noreturn]] void SymmetryRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened =
        orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-symmetry-", "post-on-floor.zh3dm", "--post-on-floor");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);

    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    const int steps = opened->UndoRecordCount();
    std::size_t from = zh::InputLog().size();
    const bool madeClean =
        E2ePlay("!ZorSymmetry\npick Post\nenter\nset PlaneType=0\nset PlaneOffset=60\ndialog OK\n", "symmetry.zhm", nullptr);
    report.Check(madeClean, "the symmetry logged:\n" + E2eLogSince(from));
    report.Check(opened->UndoRecordCount() == steps + 1,
                 "the symmetry left " + std::to_string(opened->UndoRecordCount() - steps) + " undo steps");
    CheckMirroredPost("after OK", report);
    const std::map<std::string, std::string> made = orvane_test::ObjectBytes(*opened);

    from = zh::InputLog().size();
    const bool undone = E2ePlay("!_Undo\n", "undo.zhm", nullptr);
    report.Check(undone, "the undo logged:\n" + E2eLogSince(from));
    report.Check(orvane_test::ObjectBytes(*opened) == before, "one undo does not give back every object's bytes");
    report.Check(orvane_e2e::E2eDefinitionsOf<RynSymmetryOperator>().empty(), "the undo leaves the symmetry");
    from = zh::InputLog().size();
    const bool redone = E2ePlay("!_Redo\n", "redo.zhm", nullptr);
    report.Check(redone, "the redo logged:\n" + E2eLogSince(from));
    report.Check(orvane_test::ObjectBytes(*opened) == made, "the redo does not bring back every object's bytes");
    CheckMirroredPost("after the redo", report);

    const fs::path saved = fs::current_path() / "symmetry.zh3dm";
    CRhinoDoc* reopened = orvane_e2e::E2eSaveAndReopen(*opened, "symmetry.zh3dm", report);
    if (reopened != nullptr) {
        report.Check(orvane_test::ObjectBytes(*reopened) == made, "the reopened objects' ids or bytes differ");
        const std::vector<HevKrFeatureDefinition*> back = orvane_e2e::E2eDefinitionsOf<RynSymmetryOperator>();
        report.Check(back.size() == 1, "the reopened document holds " + std::to_string(back.size()) + " symmetries");
        if (back.size() == 1) {
            const HevKrParList* list = back.front()->GetParameterList();
            report.Check(list->GetInt(HevKrWString(u"PlaneType")) == 0 &&
                             list->GetDouble(HevKrWString(u"PlaneOffset")) == 60.0,
                         "the reopened symmetry lost its plane");
        }
        CheckMirroredPost("after the reopen", report);
        orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, saved, report);
    }
    E2eFinish(report);
}

TEST(SymmetryRun, ThePostMirroredAboutXSixtyIsOneUndoStepAndComesBackFromTheFile)
{
    EXPECT_EXIT(SymmetryRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
