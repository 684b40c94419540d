// Construction geometry between the floor and the post of post-on-floor.zh3dm
// as a designer makes it, played headless from testing/macros/construction.zhm:
// the intersection circle, its offset along the floor, the floor trimmed by
// the offset circle in the "Freeform" mode, a line moved up in place, the 3D
// ruler, a distance; the model saved and reopened and the offset edited. The
// plug-in is linked into the program, so the checks read the document and
// the feature manager directly. The run is a child process: the plug-in
// loads once per process.
//
// Measured apart from the features' code:
//   - the intersection is the post's foot circle, radius 20 at z = 0, and its
//     offset the circle of radius 30 (35 after the edit), on 400 samples,
//     the worst refined by golden section between its neighbours;
//   - the trim writes into the floor itself: the floor keeps its UUID, the
//     document holds no extra object, and the floor's edges are the circle
//     of radius 30; one undo gives back every object's bytes;
//   - the line runs between its two typed points, and the transformation
//     moves that very object 25 up;
//   - the distance leaves no analysis definition;
//   - after the reopen the floor is still the disc, the features come back
//     and the offset's edit is one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/RynIntersectionOperator.h"
#include "features/other/RynLineCreationOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynRulerCmd.h"
#include "interaction/tools/HevKrUI3DRulerTool.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eCircleCheck.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;
using orvane_e2e::E2eCircle;
using orvane_e2e::E2eDefinitionsOf;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;

// The offset's fit tolerance ("ApproxTolerance" as the command starts it).
constexpr double kCnrOffsetTolerance = 0.01;

const CRhinoObject* CnrObjectWithId(const CRhinoDoc& doc, const ON_UUID& id)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->ModelObjectId() == id) return o;
    }
    return nullptr;
}

// The farthest the object's curves lie from the circle: the largest of the
// samples, refined between them; the figures line says where.
double CnrFarthest(const CRhinoObject* o, const E2eCircle& circle, std::string& figures)
{
    const double sampled = orvane_e2e::E2eFarthestFromCircle(orvane_e2e::E2eCurveSamples(o), circle, &figures);
    const double refined = orvane_e2e::E2eFarthestRefined(orvane_e2e::E2eCurvesOf(o), circle);
    char line[80];
    std::snprintf(line, sizeof line, ", refined %.3g", refined);
    figures += line;
    return std::max(sampled, refined);
}

// The one definition of the operator class, its result on the circle.
template <class Operator>
HevKrFeatureDefinition* CnrCheckCircle(const std::string& what, const E2eCircle& circle, double tolerance,
                                       const std::string& when, E2eReport& report)
{
    HevKrFeatureDefinition* d = orvane_e2e::E2eOneUpToDate(E2eDefinitionsOf<Operator>(), what, when, report);
    const CRhinoObject* o = orvane_e2e::E2eResultObject(d);
    report.Check(o && o->Geometry() && o->Geometry()->IsValid(), when + ": the " + what + " has no valid result");
    std::string figures;
    const double farthest = CnrFarthest(o, circle, figures);
    std::fprintf(stderr, "%s, %s: %s\n", what.c_str(), when.c_str(), figures.c_str());
    report.Check(farthest <= tolerance, when + ": the " + what + " is off its circle, " + figures);
    return d;
}

// The floor as the trim left it: the object of the floor's UUID, a valid
// body whose every edge lies on the circle of radius 30.
void CnrCheckTrimmedFloor(const CRhinoDoc& doc, const ON_UUID& floorId, const std::string& when, E2eReport& report)
{
    const CRhinoObject* floor = CnrObjectWithId(doc, floorId);
    report.Check(floor != nullptr, when + ": the floor's UUID is gone");
    const ON_Brep* body = floor ? ON_Brep::Cast(floor->Geometry()) : nullptr;
    report.Check(body && body->IsValid(), when + ": the floor is no valid body");
    if (!body) return;
    std::string figures;
    const double farthest = CnrFarthest(floor, E2eCircle{0, 0, 0, 30.0}, figures);
    std::fprintf(stderr, "trimmed floor's edges, %s: %s\n", when.c_str(), figures.c_str());
    report.Check(farthest <= kCnrOffsetTolerance, when + ": the floor's edges are not the offset circle, " + figures);
}

// Both ends of the line object at the points.
bool CnrLineRuns(const CRhinoObject* o, const ON_3dPoint& a, const ON_3dPoint& b)
{
    const ON_Curve* c = o ? ON_Curve::Cast(o->Geometry()) : nullptr;
    if (!c) return false;
    const ON_3dPoint s = c->PointAtStart(), e = c->PointAtEnd();
    return (s.DistanceTo(a) < 1e-6 && e.DistanceTo(b) < 1e-6) || (s.DistanceTo(b) < 1e-6 && e.DistanceTo(a) < 1e-6);
}

[[noreturn]] void ConstructionRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-construction-",
                                                      "post-on-floor.zh3dm", "--post-on-floor");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eParametricFeatures(report);
    const CRhinoObject* floor = zh::FindMacroObject("Floor");
    report.Check(floor != nullptr, "no floor");
    if (!floor) E2eFinish(report);
    const ON_UUID floorId = floor->ModelObjectId();
    // The ruler is measured with the mouse and driven from its context menu,
    // which take zorhost's window: that run checks them. Here the ruler is
    // started and ended by the next command.
    std::string macro;
    {
        std::istringstream lines(orvane_e2e::E2eReadFile(ORVANE_E2E_CONSTRUCTION_MACRO));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("mouse ", 0) != 0 && line.rfind("menu ", 0) != 0) macro += line + "\n";
        }
    }
    report.Check(macro.find("!ZorRuler") != std::string::npos, "the macro construction.zhm cannot be read");

    const E2eCircle foot{0, 0, 0, 20.0}, offset{0, 0, 0, 30.0};
    const ON_3dPoint lineStart(10, -25, 0), lineEnd(25, -10, 0);
    std::string command;  // the command the items belong to
    std::map<std::string, std::string> beforeCommand, afterCommand;
    int records = 0;
    std::size_t objects = 0;
    // The document as the item before left it: a command's first item may
    // already build a preview.
    std::map<std::string, std::string> lastBytes = orvane_test::ObjectBytes(*opened);
    int lastRecords = opened->UndoRecordCount();
    std::size_t lastObjects = orvane_e2e::E2eLiveObjects(*opened).size();
    const CRhinoObject* line = nullptr;
    ON_UUID lineId = ON_nil_uuid;
    const std::size_t logStart = zh::InputLog().size();
    const bool clean = E2ePlay(macro, "construction.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string said = zh::WriteMacroItem(item);
        const auto keep = [&] {
            lastBytes = orvane_test::ObjectBytes(*d);
            lastRecords = d->UndoRecordCount();
            lastObjects = orvane_e2e::E2eLiveObjects(*d).size();
        };
        if (said.rfind("!Zor", 0) == 0) {
            command = said;
            beforeCommand = lastBytes;
            records = lastRecords;
            objects = lastObjects;
            keep();
            return;
        }
        if (said == "screenshot construction-ruler") {
            // The ruler stands at the middle of the box of the visible
            // surfaces: the floor's disc of radius 30 at z = 0 and the post,
            // 60 high.
            const std::vector<HevKrWString> running = HevKrCommandStarter::Instance().GetRunningNames();
            const HevKrRefPtr<HevKrCommand> found =
                running.empty() ? HevKrRefPtr<HevKrCommand>() : HevKrCommandStarter::Instance().FindCommand(running.back());
            auto* ruler = dynamic_cast<RynRulerCmd*>(found.Get());
            auto* dialog = ruler ? dynamic_cast<RynRulerDlg*>(ruler->GetDialog()) : nullptr;
            HevKrUI3DRulerTool* tool = dialog ? dialog->GetRulerTool() : nullptr;
            Krx3DPoint at(1e9, 1e9, 1e9);
            if (tool) tool->GetPosition(at);
            report.Check(tool && std::fabs(at.GetX()) < 1e-6 && std::fabs(at.GetY()) < 1e-6 &&
                             std::fabs(at.GetZ() - 30.0) < 1e-6,
                         "the ruler does not stand at the middle of the model");
        }
        if (said == "dialog OK") {
            report.Check(d->UndoRecordCount() == records + 1, command + " left " +
                                                                  std::to_string(d->UndoRecordCount() - records) +
                                                                  " undo steps");
            afterCommand = orvane_test::ObjectBytes(*d);
            if (command == "!ZorIntersection") {
                CnrCheckCircle<RynIntersectionOperator>("intersection", foot,
                                                        RynIntersectionOperator::ToleranceOfOrder(6), "after OK",
                                                        report);
            } else if (command == "!ZorCrvOffset") {
                CnrCheckCircle<RynCrvOffsetOperator>("curve offset", offset, kCnrOffsetTolerance, "after OK",
                                                     report);
            } else if (command == "!ZorTrim") {
                report.Check(orvane_e2e::E2eLiveObjects(*d).size() == objects,
                             "the trim changed the object count from " + std::to_string(objects) + " to " +
                                 std::to_string(orvane_e2e::E2eLiveObjects(*d).size()));
                CnrCheckTrimmedFloor(*d, floorId, "after the trim", report);
            } else if (command == "!ZorLineCreation") {
                HevKrFeatureDefinition* made = orvane_e2e::E2eOneUpToDate(
                    E2eDefinitionsOf<RynLineCreationOperator>(), "line", "after OK", report);
                line = orvane_e2e::E2eResultObject(made);
                if (line) lineId = line->ModelObjectId();
                report.Check(CnrLineRuns(line, lineStart, lineEnd), "the line does not run between its points");
            } else if (command == "!ZorTransformation") {
                const ON_3dVector up(0, 0, 25);
                // The same object (its UUID) carries the moved line.
                const CRhinoObject* moved = line ? CnrObjectWithId(*d, lineId) : nullptr;
                report.Check(CnrLineRuns(moved, lineStart + up, lineEnd + up), "the line was not moved 25 up in place");
                report.Check(orvane_e2e::E2eLiveObjects(*d).size() == objects,
                             "the transformation in place changed the object count");
            } else if (command == "!ZorDistance") {
                report.Check(HevKrAnalysisManager::Instance().GetAnalysisCount() == 0,
                             "the distance left an analysis definition");
            }
        } else if (said == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*d) == beforeCommand,
                         "one undo of " + command + " does not give back every object's bytes");
        } else if (said == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == afterCommand,
                         "the redo of " + command + " does not bring back every object's bytes");
        }
        keep();
    });
    report.Check(clean, "the macro logged:\n" + E2eLogSince(logStart));
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "a command still runs after the macro");

    // The reopened model: the trimmed floor, the features, the offset edited.
    CRhinoDoc* reopened = RhinoApp().ActiveDoc();
    report.Check(reopened != nullptr && reopened != opened, "no reopened document");
    if (reopened == nullptr || reopened == opened) E2eFinish(report);
    CnrCheckTrimmedFloor(*reopened, floorId, "after the reopen", report);
    CnrCheckCircle<RynIntersectionOperator>("intersection", foot, RynIntersectionOperator::ToleranceOfOrder(6),
                                            "after the reopen", report);
    HevKrFeatureDefinition* stored =
        CnrCheckCircle<RynCrvOffsetOperator>("curve offset", offset, kCnrOffsetTolerance, "after the reopen", report);
    orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, fs::current_path() / "construction-saved.zh3dm", report);
    if (stored) {
        const std::map<std::string, std::string> beforeEdit = orvane_test::ObjectBytes(*reopened);
        const int editRecords = reopened->UndoRecordCount();
        report.Check(HevKrFeatureManager::Instance().EditFeature(stored, false), "the offset's edit did not start");
        const std::size_t editLog = zh::InputLog().size();
        report.Check(E2ePlay("set OffsetValue1=15\ndialog OK\n", "construction-edit.zhm", nullptr),
                     "the edit logged:\n" + E2eLogSince(editLog));
        CnrCheckCircle<RynCrvOffsetOperator>("curve offset", E2eCircle{0, 0, 0, 35.0}, kCnrOffsetTolerance,
                                             "after the edit", report);
        report.Check(reopened->UndoRecordCount() == editRecords + 1,
                     "the edit left " + std::to_string(reopened->UndoRecordCount() - editRecords) + " undo steps");
        report.Check(E2ePlay("!_Undo\n", "construction-edit.zhm", nullptr), "the undo of the edit logged");
        report.Check(orvane_test::ObjectBytes(*reopened) == beforeEdit,
                     "one undo does not give back the bytes before the edit");
    }
    E2eFinish(report);
}

TEST(ConstructionRun, IntersectionOffsetTrimLineRulerAndDistanceOnTheFilletModel)
{
    EXPECT_EXIT(ConstructionRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
