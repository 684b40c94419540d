// The construction curves as a designer makes them on post-on-floor.zh3dm,
// played headless, one macro per command: the intersection of the floor and
// the post (testing/macros/construction-intersection.zhm), the offset of that
// circle along the floor (construction-crvoffset.zhm) and the projection of a
// ring onto the floor (construction-projection.zhm); each undone and redone;
// the model saved and reopened, and the reopened offset edited to 15. The
// plug-in is linked into the program, so the checks read the document and
// the feature manager directly. The run is a child process: the plug-in
// loads once per process.
//
// Measured apart from the features' code, over each result curve where it
// strays most (2000 samples over its own domain, the worst refined by golden
// section): the distance to the z axis (or the ring's axis) and the height,
// against the closed forms: the foot circle of the post (radius 20 at
// z = 0), its offset on the floor (radius 30, after the edit 35) and the
// ring's circle (radius 10 at z = 0), each within the feature's fit
// tolerance. Every object's bytes around each undo and redo,
// one undo step per command and per edit; after the reopen the three
// features come back through the plug-in's feature creator with their
// values, and each result passes IsValid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/RynIntersectionOperator.h"
#include "features/other/RynProjectionOperator.h"
#include "host/plugin/RynCreators.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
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

using orvane_e2e::E2eDefinitionsOf;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;

// The circle a result must be: centre (cx, cy, z), radius r; the tolerance
// its fit keeps, or the name of the feature's parameter that holds it.
struct CvrCircle {
    double cx, cy, z, r, tolerance;
    const char16_t* toleranceParameter = nullptr;
};

// The samples over each result curve's own domain.
constexpr int kCvrSamples = 2000;

// The one definition of the operator class, its result valid and on the
// circle. Null after a fault.
template <class Operator>
HevKrFeatureDefinition* CvrCheckCircle(const std::string& what, const CvrCircle& circle, const std::string& when,
                                       E2eReport& report, std::string& figures)
{
    HevKrFeatureDefinition* d = orvane_e2e::E2eOneUpToDate(E2eDefinitionsOf<Operator>(), what, when, report);
    if (!d) return nullptr;
    const CRhinoObject* o = orvane_e2e::E2eResultObject(d);
    report.Check(o && o->Geometry() && o->Geometry()->IsValid(), when + ": the " + what + " has no valid result");
    double tolerance = circle.tolerance;
    if (circle.toleranceParameter != nullptr) {
        tolerance = d->GetParameterList()->GetDouble(HevKrWString(circle.toleranceParameter));
        report.Check(tolerance > 0.0 && tolerance < 0.1 * circle.r,
                     when + ": the " + what + "'s fit tolerance is " + std::to_string(tolerance));
    }
    const std::vector<ON_3dPoint> samples = orvane_e2e::E2eCurveSamples(o, kCvrSamples + 1);
    ON_3dPoint where(0, 0, 0);
    const double farthest = orvane_e2e::E2eFarthestRefined(orvane_e2e::E2eCurvesOf(o),
                                                           orvane_e2e::E2eCircle{circle.cx, circle.cy, circle.z, circle.r},
                                                           kCvrSamples + 1, &where);
    double low = 1e300, high = -1e300, lowZ = 1e300, highZ = -1e300;
    double at = 0.0;
    for (const ON_3dPoint& p : samples) {
        const double r = std::hypot(p.x - circle.cx, p.y - circle.cy);
        low = std::min(low, r);
        if (r > high) at = std::atan2(p.y - circle.cy, p.x - circle.cx) * 180.0 / M_PI;
        high = std::max(high, r);
        lowZ = std::min(lowZ, p.z);
        highZ = std::max(highZ, p.z);
    }
    char line[400];
    std::snprintf(line, sizeof line,
                  "%s, %s: farthest from the circle of radius %g: %.3g at %.1f degrees, tolerance %g (radii %.6g to "
                  "%.6g, heights %.3g to %.3g, %zu samples, widest at %.1f degrees)\n",
                  what.c_str(), when.c_str(), circle.r, farthest,
                  std::atan2(where.y - circle.cy, where.x - circle.cx) * 180.0 / M_PI, tolerance, low, high, lowZ,
                  highZ, samples.size(), at);
    figures += line;
    report.Check(farthest <= tolerance, when + ": the " + what + " is off its circle: " + line);
    return d;
}

// One command's run: its macro, the definition it makes and the circle it
// must give.
struct CvrStep {
    const char* macro;
    const char* source;
    std::string what;
    CvrCircle circle;
    std::function<HevKrFeatureDefinition*(const std::string&, E2eReport&, std::string&)> check;
};

constexpr double kCvrPostRadius = 20.0;

[[noreturn]] void CurvesRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened =
        orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-curves-", "post-on-floor.zh3dm", "--post-on-floor");
    if (!opened) E2eFinish(report);
    // New results become features, as a designer's settings make them.
    orvane_e2e::E2eParametricFeatures(report);
    // The ring the projection projects: radius 10 about (50, 50) at z = 30.
    {
        ON_3dmObjectAttributes attributes;
        attributes.SetName(ON_wString(u"Ring"), true);
        ON_ArcCurve ring(ON_Circle(ON_Plane(ON_3dPoint(50, 50, 30), ON_3dVector(0, 0, 1)), 10.0));
        report.Check(opened->AddCurveObject(ring, &attributes) != nullptr, "the ring was refused");
    }
    const CvrCircle foot{0, 0, 0, kCvrPostRadius, RynIntersectionOperator::ToleranceOfOrder(6)};
    // The offset keeps to the tolerance its feature fits to ("ApproxTolerance")
    // all around, at the circle's diagonals too, between the sections of the
    // flange under it, where a smoothed free edge once bulged out by 2.3 %
    // of the radius.
    const CvrCircle offset{0, 0, 0, kCvrPostRadius + 10.0, 0.0, u"ApproxTolerance"};
    const CvrCircle projected{50, 50, 0, 10.0, 0.02};
    const std::vector<CvrStep> steps = {
        {ORVANE_E2E_CONSTRUCTION_INTERSECTION_MACRO, "construction-intersection.zhm", "intersection", foot,
         [&](const std::string& when, E2eReport& r, std::string& f) {
             return CvrCheckCircle<RynIntersectionOperator>("intersection", foot, when, r, f);
         }},
        {ORVANE_E2E_CONSTRUCTION_CRVOFFSET_MACRO, "construction-crvoffset.zhm", "curve offset", offset,
         [&](const std::string& when, E2eReport& r, std::string& f) {
             return CvrCheckCircle<RynCrvOffsetOperator>("curve offset", offset, when, r, f);
         }},
        {ORVANE_E2E_CONSTRUCTION_PROJECTION_MACRO, "construction-projection.zhm", "projection", projected,
         [&](const std::string& when, E2eReport& r, std::string& f) {
             return CvrCheckCircle<RynProjectionOperator>("projection", projected, when, r, f);
         }},
    };
    std::string figures;
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    for (const CvrStep& step : steps) {
        std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened), after;
        const int records = opened->UndoRecordCount();
        const std::size_t logStart = zh::InputLog().size();
        const std::string macro = orvane_e2e::E2eReadFile(step.macro);
        report.Check(!macro.empty(), std::string("the macro ") + step.source + " cannot be read");
        const bool clean = E2ePlay(macro, step.source, [&](const zh::InputItem& item) {
            CRhinoDoc* d = RhinoApp().ActiveDoc();
            if (!d) return;
            const std::string said = zh::WriteMacroItem(item);
            if (said == "dialog OK") {
                after = orvane_test::ObjectBytes(*d);
                report.Check(d->UndoRecordCount() == records + 1,
                             "the " + step.what + " left " + std::to_string(d->UndoRecordCount() - records) +
                                 " undo steps");
                report.Check(after != before, "the " + step.what + " changed no object");
                step.check("after the " + step.what, report, figures);
            } else if (said == "!_Undo") {
                report.Check(orvane_test::ObjectBytes(*d) == before,
                             "one undo of the " + step.what + " does not give back every object's bytes");
            } else if (said == "!_Redo") {
                report.Check(orvane_test::ObjectBytes(*d) == after,
                             "one redo of the " + step.what + " does not bring back the ids and bytes");
                step.check("after the redo of the " + step.what, report, figures);
            }
        });
        report.Check(clean, std::string("the macro ") + step.source + " logged:\n" + E2eLogSince(logStart));
        report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(),
                     "a command still runs after " + std::string(step.source));
        if (!report.text.empty()) {
            std::string names;
            for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(*opened)) names += " [" + o->Attributes().Name().ToUtf8() + "]";
            report.Check(false, "the objects:" + names);
            std::fprintf(stderr, "%s", figures.c_str());
            E2eFinish(report);
        }
    }

    // Saved and reopened: the three features come back with their values.
    const std::map<std::string, std::string> beforeSave = orvane_test::ObjectBytes(*opened);
    CRhinoDoc* reopened = orvane_e2e::E2eSaveAndReopen(*opened, "curves.zh3dm", report);
    if (!reopened) E2eFinish(report);
    report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
    report.Check(dynamic_cast<RynFeatureCreator*>(HevKrFeatureManager::Instance().GetFeatureCreator().Get()) != nullptr,
                 "the feature manager's creator is not the plug-in's");
    for (const CvrStep& step : steps) step.check("after the reopen", report, figures);
    HevKrFeatureDefinition* stored = orvane_e2e::E2eOneUpToDate(E2eDefinitionsOf<RynCrvOffsetOperator>(),
                                                                "curve offset", "after the reopen", report);
    if (stored) {
        report.Check(stored->GetParameterList()->GetDouble(HevKrWString(u"OffsetValue1")) == 10.0,
                     "the reopened offset is not 10");
        report.Check(orvane_e2e::E2eInputNames(*stored, u"Support") == "[Floor]",
                     "the reopened offset's support is " + orvane_e2e::E2eInputNames(*stored, u"Support"));
    }
    if (!report.text.empty()) {
        std::fprintf(stderr, "%s", figures.c_str());
        E2eFinish(report);
    }

    // The reopened offset edited: 15, OK, the circle of radius 35, in one
    // undo step, which one undo takes back.
    const std::map<std::string, std::string> beforeEdit = orvane_test::ObjectBytes(*reopened);
    const int records = reopened->UndoRecordCount();
    report.Check(HevKrFeatureManager::Instance().EditFeature(stored, false), "the offset's edit did not start");
    const std::size_t editLog = zh::InputLog().size();
    report.Check(E2ePlay("set OffsetValue1=15\ndialog OK\n", "curves-edit.zhm", nullptr),
                 "the edit logged:\n" + E2eLogSince(editLog));
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "the edit still runs after OK");
    const CvrCircle edited{0, 0, 0, kCvrPostRadius + 15.0, 0.0, u"ApproxTolerance"};
    CvrCheckCircle<RynCrvOffsetOperator>("curve offset", edited, "after the edit", report, figures);
    report.Check(reopened->UndoRecordCount() == records + 1,
                 "the edit left " + std::to_string(reopened->UndoRecordCount() - records) + " undo steps");
    report.Check(E2ePlay("!_Undo\n", "curves-edit.zhm", nullptr), "the undo of the edit logged");
    report.Check(orvane_test::ObjectBytes(*reopened) == beforeEdit, "one undo does not give back the bytes before the edit");
    std::fprintf(stderr, "%s", figures.c_str());
    E2eFinish(report);
}

// A wrong pick, a value out of range and a cancel: the ring (a curve)
// picked as the intersection's first surface is refused with a logged line
// naming it, the right picks follow, an order of 3 (below the range 4 to
// 16) is refused with the range and the refusal logged, and Cancel leaves every object's bytes, no definition and no undo
// step.
[[noreturn]] void CurvesWrongPickChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-curves-wrong-",
                                                      "post-on-floor.zh3dm", "--post-on-floor");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eParametricFeatures(report);
    {
        ON_3dmObjectAttributes attributes;
        attributes.SetName(ON_wString(u"Ring"), true);
        ON_ArcCurve ring(ON_Circle(ON_Plane(ON_3dPoint(50, 50, 30), ON_3dVector(0, 0, 1)), 10.0));
        report.Check(opened->AddCurveObject(ring, &attributes) != nullptr, "the ring was refused");
    }
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    const int records = opened->UndoRecordCount();
    const std::size_t logStart = zh::InputLog().size();
    E2ePlay("!ZorIntersection\npick Ring\npick Floor\nenter\npick Post\nset Order=3\ndialog Cancel\n",
            "curves-wrong.zhm", nullptr);
    const std::string log = E2eLogSince(logStart);
    std::size_t lines = 0;
    for (char c : log) lines += c == '\n' ? 1 : 0;
    report.Check(lines == 3 && log.find("Ring") != std::string::npos && log.find("Order") != std::string::npos,
                 "the wrong pick and the order out of range logged:\n" + log);
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "the intersection still runs");
    report.Check(E2eDefinitionsOf<RynIntersectionOperator>().empty(), "the cancel left an intersection");
    report.Check(orvane_test::ObjectBytes(*opened) == before, "the cancel changed the objects");
    report.Check(opened->UndoRecordCount() == records, "the cancel left an undo step");
    E2eFinish(report);
}

TEST(CurvesRun, AWrongPickIsRefusedAndACancelLeavesTheModel)
{
    EXPECT_EXIT(CurvesWrongPickChild(), ::testing::ExitedWithCode(0), "");
}

TEST(CurvesRun, IntersectionOffsetAndProjectionMacrosMakeTheirCirclesUndoReopenAndEdit)
{
    EXPECT_EXIT(CurvesRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
