// The creation commands as a designer runs them, each from its own macro
// testing/macros/construction-<command>.zhm, played headless on
// post-on-floor.zh3dm (the commands run on the headless window: their Qt
// forms do not exist yet): a line through two typed points, a circle
// through three points picked on the floor, a point picked near the floor's
// corner, a curve through points, a curve from control points and a surface
// from four corner points. The plug-in is linked into the program, so the checks
// read the document and the feature manager directly; each run is a child
// process (the plug-in loads once per process).
//
// Per command: it starts by its name (nothing says "not available yet"),
// its macro logs nothing, it adds one valid object, which passes the closed
// form measured here apart from the operators (the line's length is the
// distance of its points, the circle's samples lie 7 from the centre of the
// three picks, the point is the corner, the curve passes through its picks,
// the control-point curve's control points are the picks, the surface spans
// its corners); one undo gives back every object's bytes and the redo the
// made ones; saved and reopened, a feature comes back from the plug-in's
// creator with its operator, and the reopened document writes the saved
// file's bytes again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "features/other/RynArcCreationOperator.h"
#include "features/other/RynLineCreationOperator.h"
#include "features/other/RynPointCreationOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;

struct CreationRun {
    const char* command;  // the host command, also the macro's name in lower case
    std::function<int()> features;  // the features of its operator; null for plain geometry
    std::function<void(const ON_Geometry&, E2eReport&)> check;
    // Objects the macro picks beyond the model's floor and post.
    std::function<void(CRhinoDoc&)> prepare = nullptr;
};

void PrintTo(const CreationRun& run, std::ostream* os) { *os << run.command; }

const ON_Curve* AsCurve(const ON_Geometry& g)
{
    if (const ON_Curve* curve = ON_Curve::Cast(&g)) return curve;
    if (const ON_Brep* brep = ON_Brep::Cast(&g)) return brep->m_C3.Count() > 0 ? brep->m_C3[0] : nullptr;
    return nullptr;
}

template <class Operator>
std::function<int()> FeaturesOf()
{
    return [] { return static_cast<int>(orvane_e2e::E2eDefinitionsOf<Operator>().size()); };
}

const std::vector<ON_3dPoint> kCurvePicks = {{-40, 0, 0}, {-10, 25, 0}, {20, -15, 0}, {50, 10, 0}};

std::vector<CreationRun> Runs()
{
    return {
        {"LineCreation", FeaturesOf<RynLineCreationOperator>(),
         [](const ON_Geometry& g, E2eReport& report) {
             const ON_Curve* curve = AsCurve(g);
             report.Check(curve != nullptr, "the line is no curve");
             if (!curve) return;
             const ON_3dPoint a(10, 20, 5);
             const ON_3dPoint b(40, 60, 5);
             double length = 0.0;
             report.Check(curve->GetLength(&length) && std::fabs(length - a.DistanceTo(b)) < 1e-9,
                          "the line's length is not the distance of its two points");
             report.Check(curve->PointAtStart().DistanceTo(a) < 1e-9 && curve->PointAtEnd().DistanceTo(b) < 1e-9,
                          "the line does not run between the typed points");
         }},
        {"ArcCreation", FeaturesOf<RynArcCreationOperator>(),
         [](const ON_Geometry& g, E2eReport& report) {
             const ON_Curve* curve = AsCurve(g);
             report.Check(curve != nullptr && curve->IsClosed(), "the circle is no closed curve");
             if (!curve) return;
             // The centre of the three picks (17, 10), (10, 17), (3, 10).
             const ON_3dPoint centre(10, 10, 0);
             double worst = 0.0;
             for (int i = 0; i <= 400; ++i) {
                 const ON_3dPoint p = curve->PointAt(curve->Domain().ParameterAt(i / 400.0));
                 worst = std::max(worst, std::max(std::fabs(p.DistanceTo(centre) - 7.0), std::fabs(p.z)));
             }
             report.Check(worst < 1e-3, "the circle strays " + std::to_string(worst) + " from radius 7");
         }},
        {"PointCreation", FeaturesOf<RynPointCreationOperator>(),
         [](const ON_Geometry& g, E2eReport& report) {
             const ON_Point* point = ON_Point::Cast(&g);
             report.Check(point != nullptr && point->point.DistanceTo(ON_3dPoint(-100, -100, 0)) < 1e-9,
                          "the point picked within 0.001 of the floor's corner is not the corner");
             const std::vector<HevKrFeatureDefinition*> made = orvane_e2e::E2eDefinitionsOf<RynPointCreationOperator>();
             if (made.size() == 1) {
                 const int type = made.front()->GetParameterList()->GetInt(HevKrWString(u"Type"));
                 report.Check(type == 2 || type == 4, "the corner pick has the type " + std::to_string(type));
             }
         }},
        {"CurveCreation", nullptr,
         [](const ON_Geometry& g, E2eReport& report) {
             const ON_Curve* curve = AsCurve(g);
             report.Check(curve != nullptr, "the curve through points is no curve");
             if (!curve) return;
             for (const ON_3dPoint& pick : kCurvePicks) {
                 double t = 0.0;
                 report.Check(curve->GetClosestPoint(pick, &t) && curve->PointAt(t).DistanceTo(pick) < 1e-6,
                              "the curve misses a picked point");
             }
         }},
        {"CurveCreationCv", nullptr,
         [](const ON_Geometry& g, E2eReport& report) {
             const ON_NurbsCurve* curve = ON_NurbsCurve::Cast(AsCurve(g));
             report.Check(curve != nullptr && curve->CVCount() == 4, "the control-point curve has not 4 points");
             if (!curve || curve->CVCount() != 4) return;
             for (int i = 0; i < 4; ++i) {
                 ON_3dPoint cv;
                 report.Check(curve->GetCV(i, cv) && cv.DistanceTo(kCurvePicks[static_cast<size_t>(i)]) < 1e-9,
                              "control point " + std::to_string(i) + " is not the pick");
             }
         }},
        {"SurfaceCreation", nullptr,
         [](const ON_Geometry& g, E2eReport& report) {
             const ON_BoundingBox box = g.BoundingBox();
             report.Check(box.IsValid() && box.m_min.DistanceTo(ON_3dPoint(-30, -20, 0)) < 1e-9 &&
                              box.m_max.DistanceTo(ON_3dPoint(40, 30, 0)) < 1e-9,
                          "the surface does not span its four corners");
         },
         [](CRhinoDoc& doc) {
             // The corners as point objects: one object per pick.
             const ON_3dPoint corners[] = {{-30, -20, 0}, {40, -20, 0}, {40, 30, 0}, {-30, 30, 0}};
             for (int i = 0; i < 4; ++i) {
                 ON_3dmObjectAttributes attributes;
                 const std::u16string name = u"Corner" + std::u16string(1, static_cast<char16_t>(u'1' + i));
                 attributes.SetName(ON_wString(name.c_str()), true);
                 doc.AddPointObject(corners[i], &attributes);
             }
         }},
    };
}

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

[[noreturn]] void CreationRunChild(const CreationRun& run)
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    const std::string name = Lower(run.command);
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-" + name + "-", "post-on-floor.zh3dm",
                                                      "--post-on-floor");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);

    if (run.prepare) run.prepare(*opened);
    const fs::path macro = fs::path(ORVANE_E2E_CREATION_MACROS) / ("construction-" + name + ".zhm");
    const std::string text = orvane_e2e::E2eReadFile(macro);
    report.Check(!text.empty(), "no macro " + macro.string());
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    const std::size_t objectsBefore = orvane_e2e::E2eLiveObjects(*opened).size();
    const int steps = opened->UndoRecordCount();
    zh::App::ClearPrintedTexts();
    std::size_t from = zh::InputLog().size();
    const bool clean = E2ePlay(text, macro.filename().string(), nullptr);
    report.Check(clean, "the macro logged:\n" + E2eLogSince(from));
    for (const std::u16string& printed : zh::App::PrintedTexts()) {
        report.Check(printed.find(u"not available") == std::u16string::npos, "the command said it is not available");
    }
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "the command is still running");
    report.Check(orvane_e2e::E2eLiveObjects(*opened).size() == objectsBefore + 1,
                 "the command added " + std::to_string(orvane_e2e::E2eLiveObjects(*opened).size() - objectsBefore) +
                     " objects");
    const std::map<std::string, std::string> made = orvane_test::ObjectBytes(*opened);
    const CRhinoObject* result = nullptr;
    for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(*opened)) result = o;
    report.Check(result != nullptr && result->Geometry() && result->Geometry()->IsValid(), "the result is not valid");
    if (result != nullptr && result->Geometry()) run.check(*result->Geometry(), report);
    if (run.features) report.Check(run.features() == 1, "the command made " + std::to_string(run.features()) + " features");
    report.Check(opened->UndoRecordCount() == steps + 1,
                 "the command left " + std::to_string(opened->UndoRecordCount() - steps) + " undo steps");

    from = zh::InputLog().size();
    report.Check(E2ePlay("!_Undo\n", "undo.zhm", nullptr), "the undo logged:\n" + E2eLogSince(from));
    report.Check(orvane_test::ObjectBytes(*opened) == before, "one undo does not give back every object's bytes");
    if (run.features) report.Check(run.features() == 0, "the undo leaves the feature");
    from = zh::InputLog().size();
    report.Check(E2ePlay("!_Redo\n", "redo.zhm", nullptr), "the redo logged:\n" + E2eLogSince(from));
    report.Check(orvane_test::ObjectBytes(*opened) == made, "the redo does not bring back every object's bytes");

    const fs::path saved = fs::current_path() / (name + ".zh3dm");
    CRhinoDoc* reopened = orvane_e2e::E2eSaveAndReopen(*opened, name + ".zh3dm", report);
    if (reopened != nullptr) {
        report.Check(orvane_test::ObjectBytes(*reopened) == made, "the reopened objects' ids or bytes differ");
        if (run.features) report.Check(run.features() == 1, "the reopened document lost the feature");
        orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, saved, report);
    }
    E2eFinish(report);
}

class ConstructionCreationRun : public ::testing::TestWithParam<CreationRun> {};

TEST_P(ConstructionCreationRun, StartsByNameMakesItsClosedFormInOneUndoStepAndComesBackFromTheFile)
{
    EXPECT_EXIT(CreationRunChild(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, ConstructionCreationRun, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<CreationRun>& info) { return std::string(info.param.command); });

}  // namespace
