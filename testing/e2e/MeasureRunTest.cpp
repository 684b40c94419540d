// The distance, plane creation, boundary and intersection point commands as
// a designer runs them, each from a short macro of its own played headless
// (the commands run on the headless dialog window until their Qt dialogs
// exist) on the model it needs: post-on-floor.zh3dm for the distance, the
// plane and the boundary, construction.zh3dm for the intersection point of
// its two crossing curves. The plug-in is linked into the program, so the
// checks read the document, the temporary display, the construction planes
// and the feature manager directly; every run is a child process (the
// plug-in loads once per process).
//
// Measured apart from the commands' code:
//   - the distance: the number shown is the distance of the two picked
//     points; with "DistanceType" 1 the second point is the floor's point
//     below the first pick (the floor is z = 0) and the number its height;
//     OK adds no analysis definition, no undo step and changes no object;
//   - the plane: the new construction plane contains the three positions;
//   - the boundary: a valid curve whose samples lie on the floor's square
//     outline, as long as the outline;
//   - the intersection point: a point object on both crossing curves (the
//     curves' own closest points).
// For the features, one undo gives back every object's bytes and the
// feature goes, one redo brings them back, and after a save and a reopen
// the feature is there again, made by the plug-in's creator, editable.
// Bad input (a pick naming no object, a value of the wrong kind, a surface
// picked as the intersection point's curve) is logged and changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "features/other/RynBoundaryOperator.h"
#include "features/other/RynIntersectionPointOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "host/plugin/RynCreators.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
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

const CRhinoObject* MrNamed(const CRhinoDoc& doc, const char16_t* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name() == ON_wString(name)) return o;
    }
    return nullptr;
}

// What the temporary display shows now: points, lines and numbers.
struct MrShown {
    std::vector<ON_3dPoint> points;
    std::vector<std::pair<ON_3dPoint, ON_3dPoint>> lines;
    std::vector<double> numbers;
};
ON_3dPoint MrOn(const Krx3DPoint& p) { return ON_3dPoint(p[0], p[1], p[2]); }
MrShown MrShownNow()
{
    MrShown shown;
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    for (int i = 0; i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> e;
        container->GetElement(i, e);
        if (!e) continue;
        if (auto* p = dynamic_cast<HevKrTmpDataPoint*>(e.Get())) shown.points.push_back(MrOn(p->GetPoint()));
        if (auto* l = dynamic_cast<HevKrTmpDataLine*>(e.Get())) {
            Krx3DPoint a, b;
            l->GetPoints(a, b);
            shown.lines.emplace_back(MrOn(a), MrOn(b));
        }
        if (auto* t = dynamic_cast<HevKrTmpDataText*>(e.Get()); t != nullptr && t->IsNumber()) {
            double value = 0.0;
            int digits = 0;
            t->GetNumber(value, digits);
            shown.numbers.push_back(value);
        }
    }
    return shown;
}

// One measurement on screen: the second point where it must be, the line
// between the two, the number their distance.
void MrCheckMeasurement(const ON_3dPoint& first, const ON_3dPoint& second, const std::string& when, E2eReport& report,
                        std::string& figures)
{
    const MrShown shown = MrShownNow();
    report.Check(shown.points.size() == 2 && shown.lines.size() == 1 && shown.numbers.size() == 1,
                 when + ": shows " + std::to_string(shown.points.size()) + " points, " +
                     std::to_string(shown.lines.size()) + " lines, " + std::to_string(shown.numbers.size()) +
                     " numbers");
    if (shown.points.size() != 2 || shown.lines.size() != 1 || shown.numbers.size() != 1) return;
    const double expected = first.DistanceTo(second);
    char line[200];
    std::snprintf(line, sizeof line, "%s: %.9f (expected %.9f), second point (%.6f, %.6f, %.6f)\n", when.c_str(),
                  shown.numbers[0], expected, shown.points[1].x, shown.points[1].y, shown.points[1].z);
    figures += line;
    report.Check(shown.points[0].DistanceTo(first) < 1e-9, when + ": the first point is not the first pick");
    report.Check(shown.points[1].DistanceTo(second) < 1e-6, when + ": the second point is off");
    report.Check(shown.lines[0].first.DistanceTo(first) < 1e-9 && shown.lines[0].second.DistanceTo(second) < 1e-6,
                 when + ": the line does not join the two points");
    report.Check(std::fabs(shown.numbers[0] - expected) < 1e-6, when + ": the distance shown is off");
}

// One command's run: the model, the macro, and what is checked at its
// screenshots and after its OK.
struct MrCase {
    const char* name;
    const char* modelFile;
    const char* writerFlag;
    const char* macro;
    // A feature whose definitions the run makes (null: none).
    std::function<std::vector<HevKrFeatureDefinition*>()> definitions;
    std::function<void(CRhinoDoc&, const std::string&, E2eReport&, std::string&)> atShot;
    std::function<void(CRhinoDoc&, const std::string&, E2eReport&, std::string&)> result;
};

// Picked at (70, 20) the floor gives its side x = 100, the edge nearest
// to the pick: the boundary does not turn its square corners (they exceed
// the angle tolerance), so the curve is that side, 200 long.
void MrCheckBoundary(CRhinoDoc&, const std::string& when, E2eReport& report, std::string& figures)
{
    const std::vector<HevKrFeatureDefinition*> found = orvane_e2e::E2eDefinitionsOf<RynBoundaryOperator>();
    HevKrFeatureDefinition* d = orvane_e2e::E2eOneUpToDate(found, "boundary", when, report);
    const CRhinoObject* o = d ? orvane_e2e::E2eResultObject(d) : nullptr;
    const ON_Curve* c = o ? ON_Curve::Cast(o->Geometry()) : nullptr;
    report.Check(c != nullptr && c->IsValid(), when + ": the boundary has no valid curve");
    if (!c) return;
    const ON_Interval dom = c->Domain();
    const double h = PL::kFloorHalf;
    double off = 0.0, length = 0.0;
    ON_3dPoint last = c->PointAt(dom.Min());
    for (int i = 0; i <= 400; ++i) {
        const ON_3dPoint p = c->PointAt(dom.ParameterAt(i / 400.0));
        off = std::max({off, std::fabs(p.x - h), std::fabs(p.z), std::max(0.0, std::fabs(p.y) - h)});
        length += p.DistanceTo(last);
        last = p;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%s: boundary within %.3g of the side x = %g, length %.6f\n", when.c_str(), off,
                  h, length);
    figures += line;
    report.Check(off < 1e-6, when + ": the boundary strays " + std::to_string(off) + " off the floor's side x = 100");
    report.Check(std::fabs(length - 2.0 * h) < 1e-6,
                 when + ": the boundary is " + std::to_string(length) + " long, the side " + std::to_string(2.0 * h));
}

void MrCheckIntersectionPoint(CRhinoDoc& doc, const std::string& when, E2eReport& report, std::string& figures)
{
    const std::vector<HevKrFeatureDefinition*> found = orvane_e2e::E2eDefinitionsOf<RynIntersectionPointOperator>();
    HevKrFeatureDefinition* d = orvane_e2e::E2eOneUpToDate(found, "intersection point", when, report);
    const CRhinoObject* o = d ? orvane_e2e::E2eResultObject(d) : nullptr;
    const ON_Point* point = o ? ON_Point::Cast(o->Geometry()) : nullptr;
    report.Check(point != nullptr && point->IsValid(), when + ": the intersection point has no valid point");
    if (!point) return;
    double gap = 0.0;
    for (const char16_t* name : {u"CrossA", u"CrossB"}) {
        const CRhinoObject* curveObject = MrNamed(doc, name);
        const ON_Curve* curve = curveObject ? ON_Curve::Cast(curveObject->Geometry()) : nullptr;
        report.Check(curve != nullptr, when + ": no crossing curve");
        double t = 0.0;
        if (curve && curve->GetClosestPoint(point->point, &t)) {
            gap = std::max(gap, point->point.DistanceTo(curve->PointAt(t)));
        }
    }
    char line[160];
    std::snprintf(line, sizeof line, "%s: intersection point (%.6f, %.6f, %.6f) within %.3g of both curves\n",
                  when.c_str(), point->point.x, point->point.y, point->point.z, gap);
    figures += line;
    report.Check(gap < 1e-3, when + ": the point lies " + std::to_string(gap) + " off a crossing curve");
}

std::vector<MrCase> MrCases()
{
    return {
        {"distance", "post-on-floor.zh3dm", "--post-on-floor", ORVANE_E2E_MEASURE_DISTANCE_MACRO, nullptr,
         [](CRhinoDoc&, const std::string& shot, E2eReport& report, std::string& figures) {
             if (shot == "distance-two-picks")
                 MrCheckMeasurement(ON_3dPoint(20, 0, 30), ON_3dPoint(50, 40, 0), "two picks", report, figures);
             if (shot == "distance-to-floor")
                 MrCheckMeasurement(ON_3dPoint(0, 20, 30), ON_3dPoint(0, 20, 0), "to the floor", report, figures);
         },
         [](CRhinoDoc&, const std::string& when, E2eReport& report, std::string&) {
             report.Check(HevKrAnalysisManager::Instance().GetAnalysisCount() == 0,
                          when + ": the distance left an analysis definition");
         }},
        {"plane creation", "post-on-floor.zh3dm", "--post-on-floor", ORVANE_E2E_MEASURE_PLANE_MACRO, nullptr, nullptr,
         [](CRhinoDoc&, const std::string& when, E2eReport& report, std::string& figures) {
             const HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
             KrxMatPlane plane;
             const bool made = planes.GetPlaneCount() > 0 && planes.GetPlane(planes.GetPlaneCount() - 1, plane);
             report.Check(made, when + ": no construction plane");
             if (!made) return;
             double off = 0.0;
             for (const Krx3DPoint& p : {Krx3DPoint(10, 20, 0), Krx3DPoint(20, 0, 30), Krx3DPoint(-30, 40, 0)}) {
                 off = std::max(off, plane.DistanceTo(p));
             }
             char line[120];
             std::snprintf(line, sizeof line, "%s: the three positions within %.3g of the plane\n", when.c_str(), off);
             figures += line;
             report.Check(off < 1e-9, when + ": a position lies " + std::to_string(off) + " off the plane");
         }},
        {"boundary", "post-on-floor.zh3dm", "--post-on-floor", ORVANE_E2E_MEASURE_BOUNDARY_MACRO,
         [] { return orvane_e2e::E2eDefinitionsOf<RynBoundaryOperator>(); }, nullptr, MrCheckBoundary},
        {"intersection point", "construction.zh3dm", "--construction", ORVANE_E2E_MEASURE_INTERSECTION_POINT_MACRO,
         [] { return orvane_e2e::E2eDefinitionsOf<RynIntersectionPointOperator>(); }, nullptr,
         MrCheckIntersectionPoint},
    };
}

[[noreturn]] void MeasureRunChild(const MrCase& c)
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, std::string("orvane-e2e-measure-") + c.name + "-",
                                                      c.modelFile, c.writerFlag);
    if (!opened) E2eFinish(report);
    // New results become features.
    orvane_e2e::E2eSetCreationMode(2, report);
    HevKrAnalysisManager::Instance().Clear();
    const std::string macro = orvane_e2e::E2eReadFile(c.macro);
    report.Check(!macro.empty(), "the macro cannot be read");
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    const int steps = opened->UndoRecordCount();
    const int planesBefore = HevKrCPlanesManagerImpl::Instance().GetPlaneCount();
    std::string figures;
    zh::App::ClearPrintedTexts();
    std::size_t from = zh::InputLog().size();
    // The screenshots come while the dialog is open: the check takes them.
    zh::SetScreenshotHandler([&](const std::string& name, std::string&) {
        if (c.atShot) c.atShot(*opened, name, report, figures);
        return true;
    });
    const bool clean = E2ePlay(macro, std::string(c.name) + ".zhm", nullptr);
    zh::SetScreenshotHandler({});
    report.Check(clean, std::string(c.name) + ": the macro logged:\n" + E2eLogSince(from));
    for (const std::u16string& printed : zh::App::PrintedTexts()) {
        report.Check(printed.find(u"not available") == std::u16string::npos,
                     std::string(c.name) + " printed \"" + zh::Utf16ToUtf8(printed) + "\"");
    }
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), std::string(c.name) + " still runs");
    c.result(*opened, "after OK", report, figures);
    const std::map<std::string, std::string> made = orvane_test::ObjectBytes(*opened);
    if (!c.definitions) {
        // Nothing in the document: no object, no undo step (the plane goes
        // to the construction planes, which keep no undo).
        report.Check(made == before, std::string(c.name) + " changed the document's objects");
        report.Check(opened->UndoRecordCount() == steps, std::string(c.name) + " left " +
                                                             std::to_string(opened->UndoRecordCount() - steps) +
                                                             " undo steps");
        if (std::string(c.name) == "plane creation") {
            report.Check(HevKrCPlanesManagerImpl::Instance().GetPlaneCount() == planesBefore + 1,
                         "the plane creation added " +
                             std::to_string(HevKrCPlanesManagerImpl::Instance().GetPlaneCount() - planesBefore) +
                             " construction planes");
        }
        std::fprintf(stderr, "%s", figures.c_str());
        E2eFinish(report);
    }
    // A feature: one undo step, undone and redone; saved and reopened.
    report.Check(opened->UndoRecordCount() == steps + 1,
                 std::string(c.name) + " left " + std::to_string(opened->UndoRecordCount() - steps) + " undo steps");
    report.Check(made != before, std::string(c.name) + " changed no object");
    for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(*opened)) {
        report.Check(o->Geometry() && o->Geometry()->IsValid(), o->Attributes().Name().ToUtf8() + " is not valid");
    }
    from = zh::InputLog().size();
    report.Check(E2ePlay("!_Undo\n", "undo.zhm", nullptr), "the undo logged:\n" + E2eLogSince(from));
    report.Check(orvane_test::ObjectBytes(*opened) == before, "one undo does not give back every object's bytes");
    report.Check(c.definitions().empty(), "the undo leaves the " + std::string(c.name));
    from = zh::InputLog().size();
    report.Check(E2ePlay("!_Redo\n", "redo.zhm", nullptr), "the redo logged:\n" + E2eLogSince(from));
    report.Check(orvane_test::ObjectBytes(*opened) == made, "the redo does not bring back every object's bytes");
    c.result(*opened, "after the redo", report, figures);
    CRhinoDoc* reopened = orvane_e2e::E2eSaveAndReopen(*opened, "measured.zh3dm", report);
    if (reopened != nullptr) {
        report.Check(orvane_test::ObjectBytes(*reopened) == made, "the reopened objects' ids or bytes differ");
        report.Check(dynamic_cast<RynFeatureCreator*>(HevKrFeatureManager::Instance().GetFeatureCreator().Get()) !=
                         nullptr,
                     "the feature manager's creator is not the plug-in's");
        const std::vector<HevKrFeatureDefinition*> back = c.definitions();
        report.Check(back.size() == 1 && back[0]->GetOperator() && back[0]->GetParameterList() != nullptr,
                     "the reopened " + std::string(c.name) + " cannot be edited");
        c.result(*reopened, "after the reopen", report, figures);
        orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, fs::current_path() / "measured.zh3dm", report);
    }
    std::fprintf(stderr, "%s", figures.c_str());
    E2eFinish(report);
}

// Bad input: a wrong or missing pick and a value of the wrong kind are
// each logged with their line, the right picks after them are
// taken, and nothing in the document changes.
struct MrBadCase {
    const char* name;
    const char* modelFile;
    const char* writerFlag;
    const char* macro;
    std::vector<const char*> logged;  // each named by the log, which names nothing else
};

[[noreturn]] void MeasureBadInputChild(const MrBadCase& c)
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, std::string("orvane-e2e-measure-bad-") + c.name +
                                                          "-", c.modelFile, c.writerFlag);
    if (!opened) E2eFinish(report);
    HevKrAnalysisManager::Instance().Clear();
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    const int steps = opened->UndoRecordCount();
    std::string figures;
    zh::SetScreenshotHandler([&](const std::string&, std::string&) {
        MrCheckMeasurement(ON_3dPoint(20, 0, 30), ON_3dPoint(20, 0, 0), "after the bad input", report, figures);
        return true;
    });
    const std::size_t from = zh::InputLog().size();
    E2ePlay(c.macro, std::string(c.name) + "-bad.zhm", nullptr);
    zh::SetScreenshotHandler({});
    const std::string log = E2eLogSince(from);
    // Every logged line is about one of the bad items.
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = std::min(log.find('\n', start), log.size());
        const std::string line = log.substr(start, end - start);
        bool named = false;
        for (const char* item : c.logged) named = named || line.find(item) != std::string::npos;
        report.Check(named, std::string(c.name) + ": logged about something else: " + line);
        start = end + 1;
    }
    for (const char* named : c.logged) {
        report.Check(log.find(named) != std::string::npos, std::string(c.name) + ": nothing logged about " + named);
    }
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), std::string(c.name) + " still runs");
    report.Check(orvane_test::ObjectBytes(*opened) == before, std::string(c.name) + ": the bad input changed objects");
    report.Check(opened->UndoRecordCount() == steps, std::string(c.name) + ": the bad input left undo steps");
    report.Check(HevKrAnalysisManager::Instance().GetAnalysisCount() == 0, "an analysis definition was left");
    report.Check(orvane_e2e::E2eDefinitionsOf<RynIntersectionPointOperator>().empty(), "a feature was left");
    E2eFinish(report);
}

TEST(MeasureRun, BadInputIsLoggedAndChangesNothing)
{
    const MrBadCase cases[] = {
        {"distance", "post-on-floor.zh3dm", "--post-on-floor",
         "!ZorDistance\npick NoSuchObject\nset DistanceType=far\npick Post at 20,0,30\npick Floor at 20,0,0\n"
         "screenshot bad-input\ndialog OK\n",
         {"NoSuchObject", "DistanceType"}},
        {"intersection point", "construction.zh3dm", "--construction",
         "!ZorIntersectionPoint\npick Plate\npick CrossA\npick CrossB\ndialog Cancel\n", {"Plate"}},
    };
    for (const MrBadCase& c : cases) {
        EXPECT_EXIT(MeasureBadInputChild(c), ::testing::ExitedWithCode(0), "") << c.name;
    }
}

class MeasureRun : public ::testing::TestWithParam<int> {};

TEST_P(MeasureRun, TheCommandRunsFromItsMacroWithTheClosedFormResult)
{
    const MrCase c = MrCases()[static_cast<size_t>(GetParam())];
    EXPECT_EXIT(MeasureRunChild(c), ::testing::ExitedWithCode(0), "") << c.name;
}

std::string MrCaseName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"Distance", "PlaneCreation", "Boundary", "IntersectionPoint"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Commands, MeasureRun, ::testing::Range(0, 4), MrCaseName);

}  // namespace
