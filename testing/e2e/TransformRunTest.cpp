// The transformation and the morphing as a designer runs them, played
// headless from their macros (testing/macros/construction-<command>.zhm)
// on post-on-floor.zh3dm, with the objects each run needs added by the
// test: a line "Line" over the floor, and for the morphing the plane
// "Raised" 10 above the floor. The commands run on the headless window
// (their Qt forms do not exist yet). One child process per run: the
// plug-in loads once per process.
//
// Each run: started by its name (nothing "not available yet"), the
// macro logs nothing, the result is valid and measured apart from the
// operators' code (the line's ends moved by the typed difference, its
// length scaled by the ratio of the typed spans, its points on the raised
// plane), one undo step gives back every object's bytes and the redo
// brings the result again; the features come back from a save and reopen
// through the plug-in's creator, editable, and write the saved file's
// bytes again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "features/other/RynMorphingOperator.h"
#include "features/other/RynTransformationOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_curve.h"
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

// The line every run transforms: across the floor at y = -50.
const ON_3dPoint kTrLineStart(-50, -50, 0);
const ON_3dPoint kTrLineEnd(50, -50, 0);

const CRhinoObject* TrNamed(const CRhinoDoc& doc, const char16_t* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name() == ON_wString(name)) return o;
    }
    return nullptr;
}

std::string TrDescribe(const std::vector<const ON_Curve*>& curves)
{
    std::string out;
    char text[160];
    for (const ON_Curve* c : curves) {
        const ON_3dPoint s = c->PointAtStart();
        const ON_3dPoint e = c->PointAtEnd();
        std::snprintf(text, sizeof text, " (%g,%g,%g)-(%g,%g,%g)", s.x, s.y, s.z, e.x, e.y, e.z);
        out += text;
    }
    return out;
}

// The key ObjectBytes gives the object: its id's digits.
std::string TrKey(const ON_UUID& id)
{
    std::string key;
    for (char c : orvane_test::IdText(id)) {
        if (c == '-') continue;
        key += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    return key;
}

// The live curves not among the ids given.
std::vector<const ON_Curve*> TrNewCurves(const CRhinoDoc& doc, const std::map<std::string, std::string>& before)
{
    std::vector<const ON_Curve*> out;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->IsDeleted() || before.count(TrKey(o->ModelObjectId())) != 0) continue;
        if (const ON_Curve* c = ON_Curve::Cast(o->Geometry())) out.push_back(c);
    }
    return out;
}

struct TrRun {
    const char* name;
    const char* macro;  // file in testing/macros
    bool addRaised;
    // The result's check after OK (and again after the redo and reopen).
    std::function<void(CRhinoDoc&, const std::map<std::string, std::string>& before, const std::string& when,
                        E2eReport&)>
        check;
    // The feature definitions of the run's class; empty when it makes none.
    std::function<std::vector<HevKrFeatureDefinition*>()> features;
    // The check of the run's feature after OK and after the reopen; none
    // when empty.
    std::function<void(const HevKrFeatureDefinition&, const std::string& when, E2eReport&)> featureCheck;
};

// In place: the line keeps its id, its ends moved by (0, 0, 25), and the
// document holds no other new object.
void TrCheckMovedInPlace(CRhinoDoc& doc, const std::map<std::string, std::string>& before, const std::string& when,
                         E2eReport& report)
{
    const CRhinoObject* line = TrNamed(doc, u"Line");
    report.Check(line != nullptr, when + ": no line");
    if (line == nullptr) return;
    report.Check(before.count(TrKey(line->ModelObjectId())) == 1, when + ": the line lost its id");
    report.Check(orvane_test::ObjectBytes(doc).size() == before.size(), when + ": objects were added or removed");
    const ON_Curve* c = ON_Curve::Cast(line->Geometry());
    report.Check(c != nullptr && c->IsValid(), when + ": the line is no valid curve");
    if (c == nullptr) return;
    const ON_3dVector d(0, 0, 25);
    report.Check(c->PointAtStart().DistanceTo(kTrLineStart + d) < 1e-9 &&
                     c->PointAtEnd().DistanceTo(kTrLineEnd + d) < 1e-9,
                 when + ": the line did not move by the typed difference");
}

// A copy twice as long (target span 200 over origin span 100), the line
// itself as it was.
void TrCheckScaledCopy(CRhinoDoc& doc, const std::map<std::string, std::string>& before, const std::string& when,
                       E2eReport& report)
{
    const std::vector<const ON_Curve*> made = TrNewCurves(doc, before);
    report.Check(made.size() == 1, when + ": " + std::to_string(made.size()) + " new curves" + TrDescribe(made));
    if (made.size() != 1) return;
    report.Check(made.front()->IsValid(), when + ": the result is not valid");
    const double length = made.front()->PointAtStart().DistanceTo(made.front()->PointAtEnd());
    report.Check(std::fabs(length - 2.0 * kTrLineStart.DistanceTo(kTrLineEnd)) < 1e-9,
                 when + ": the result's length is " + std::to_string(length) + ", not twice the line's");
}

// The line's copy on the raised plane: every sample at z = 10 over the
// line's own x and y.
void TrCheckMorphedCopy(CRhinoDoc& doc, const std::map<std::string, std::string>& before, const std::string& when,
                        E2eReport& report)
{
    const std::vector<const ON_Curve*> made = TrNewCurves(doc, before);
    report.Check(made.size() == 1, when + ": " + std::to_string(made.size()) + " new curves" + TrDescribe(made));
    if (made.size() != 1) return;
    const ON_Curve& c = *made.front();
    report.Check(c.IsValid(), when + ": the result is not valid");
    const ON_Interval domain = c.Domain();
    double worst = 0.0;
    for (int i = 0; i <= 50; ++i) {
        const ON_3dPoint p = c.PointAt(domain.ParameterAt(i / 50.0));
        worst = std::max(worst, std::fabs(p.z - 10.0));
        worst = std::max(worst, std::fabs(p.y - kTrLineStart.y));
    }
    report.Check(worst < 1e-3, when + ": the result leaves the raised plane over the line by " + std::to_string(worst));
}

// The input's items are typed positions at the points, in order.
void TrCheckPositions(const HevKrFeatureDefinition& feature, const char16_t* name,
                      const std::vector<ON_3dPoint>& points, const std::string& when, E2eReport& report)
{
    const std::string label = when + ": \"" + ToUtf8StdString(HevKrWString(name)) + "\"";
    const HevKrBuildOperator* op = feature.GetOperator().Get();
    const HevKrFeatureInput* input = op != nullptr ? HevKrFindFeatureInput(op->GetParameterList(), name) : nullptr;
    report.Check(input != nullptr, label + " is no input of the feature");
    if (input == nullptr) return;
    report.Check(input->GetBRepAccessCount() == static_cast<int>(points.size()),
                 label + " holds " + std::to_string(input->GetBRepAccessCount()) + " items, not " +
                     std::to_string(points.size()));
    for (int i = 0; i < input->GetBRepAccessCount() && i < static_cast<int>(points.size()); ++i) {
        Krx3DPoint pick;
        const bool has = input->GetPickPoint(pick, i);
        report.Check(has && ON_3dPoint(pick.GetX(), pick.GetY(), pick.GetZ()).DistanceTo(points[static_cast<std::size_t>(i)]) < 1e-9,
                     label + " item " + std::to_string(i) + " is not the typed position");
    }
}

// Both origin positions and both target positions of the macro.
void TrCheckScaledPositions(const HevKrFeatureDefinition& feature, const std::string& when, E2eReport& report)
{
    TrCheckPositions(feature, u"Origin", {ON_3dPoint(-50, -80, 5), ON_3dPoint(50, -80, 5)}, when, report);
    TrCheckPositions(feature, u"Target", {ON_3dPoint(-50, -80, 5), ON_3dPoint(150, -80, 5)}, when, report);
}

const TrRun kTrRuns[] = {
    {"transformation", "construction-transformation.zhm", false, TrCheckMovedInPlace, {}, {}},
    {"transformation-scaled", "construction-transformation-scaled.zhm", false, TrCheckScaledCopy,
     [] { return orvane_e2e::E2eDefinitionsOf<RynTransformationOperator>(); }, TrCheckScaledPositions},
    {"morphing", "construction-morphing.zhm", true, TrCheckMorphedCopy,
     [] { return orvane_e2e::E2eDefinitionsOf<RynMorphingOperator>(); }, {}},
};

[[noreturn]] void TrRunChild(const TrRun& run)
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, std::string("orvane-e2e-") + run.name + "-",
                                                      "post-on-floor.zh3dm", "--post-on-floor");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);

    ON_3dmObjectAttributes attributes;
    attributes.SetName(ON_wString(u"Line"), true);
    report.Check(opened->AddCurveObject(ON_LineCurve(kTrLineStart, kTrLineEnd), &attributes) != nullptr,
                 "the line was refused");
    if (run.addRaised) {
        // The floor's frame 10 up: the morph takes each point of the floor
        // to the point of the same parameters on the raised plane.
        ON_PlaneSurface raised(ON_Plane(ON_3dPoint(0, 0, 10), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        raised.SetExtents(0, ON_Interval(-100, 100), true);
        raised.SetExtents(1, ON_Interval(-100, 100), true);
        ON_Brep brep;
        brep.NewFace(raised);
        ON_3dmObjectAttributes named;
        named.SetName(ON_wString(u"Raised"), true);
        report.Check(opened->AddBrepObject(brep, &named) != nullptr, "the raised plane was refused");
    }

    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    const int steps = opened->UndoRecordCount();
    const std::string macro = orvane_e2e::E2eReadFile(fs::path(ORVANE_E2E_TRANSFORM_MACROS) / run.macro);
    report.Check(!macro.empty(), std::string("no macro ") + run.macro);
    zh::App::ClearPrintedTexts();
    std::size_t from = zh::InputLog().size();
    const bool clean = E2ePlay(macro, run.macro, nullptr);
    report.Check(clean, std::string(run.name) + " logged:\n" + E2eLogSince(from));
    for (const std::u16string& printed : zh::App::PrintedTexts()) {
        report.Check(printed.find(u"not available yet") == std::u16string::npos, "the command is not available");
    }
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "the command is still running after OK");
    report.Check(opened->UndoRecordCount() == steps + 1,
                 "the run left " + std::to_string(opened->UndoRecordCount() - steps) + " undo steps");
    run.check(*opened, before, "after OK", report);
    const std::map<std::string, std::string> made = orvane_test::ObjectBytes(*opened);
    if (run.features) {
        const std::vector<HevKrFeatureDefinition*> created = run.features();
        report.Check(created.size() == 1, "not one feature after OK");
        if (created.size() == 1 && run.featureCheck) run.featureCheck(*created.front(), "after OK", report);
    }

    from = zh::InputLog().size();
    report.Check(E2ePlay("!_Undo\n", "undo.zhm", nullptr), "the undo logged:\n" + E2eLogSince(from));
    report.Check(orvane_test::ObjectBytes(*opened) == before, "one undo does not give back every object's bytes");
    if (run.features) report.Check(run.features().empty(), "the undo leaves the feature");
    from = zh::InputLog().size();
    report.Check(E2ePlay("!_Redo\n", "redo.zhm", nullptr), "the redo logged:\n" + E2eLogSince(from));
    report.Check(orvane_test::ObjectBytes(*opened) == made, "the redo does not bring back every object's bytes");
    run.check(*opened, before, "after the redo", report);

    const std::string file = std::string(run.name) + ".zh3dm";
    const fs::path saved = fs::current_path() / file;
    CRhinoDoc* reopened = orvane_e2e::E2eSaveAndReopen(*opened, file, report);
    if (reopened != nullptr) {
        report.Check(orvane_test::ObjectBytes(*reopened) == made, "the reopened objects' ids or bytes differ");
        if (run.features) {
            const std::vector<HevKrFeatureDefinition*> back = run.features();
            report.Check(back.size() == 1, "the reopened document holds " + std::to_string(back.size()) + " features");
            if (back.size() == 1) {
                report.Check(back.front()->GetOperator().Get() != nullptr, "the reopened feature has no operator to edit");
                if (run.featureCheck) run.featureCheck(*back.front(), "after the reopen", report);
            }
        }
        run.check(*reopened, before, "after the reopen", report);
        orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, saved, report);
    }
    E2eFinish(report);
}

TEST(TransformRun, EachMacroMakesItsResultInOneUndoStepAndItComesBackFromTheFile)
{
    for (const TrRun& run : kTrRuns) {
        SCOPED_TRACE(run.name);
        EXPECT_EXIT(TrRunChild(run), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
