// The trim that replaces its input, the two joins and the disassembly as a
// designer runs them, played headless on post-on-floor.zh3dm (the commands
// run on the headless window: they have no Qt forms yet), one macro of
// testing/macros/construction-<command>.zhm per command, over objects the
// run adds to the opened model: "Circle30" (radius 30 about the post's axis
// on the floor), the squares "JoinLeft" and "JoinRight" and the lines
// "CurveA" and "CurveB" and the two-face body "TwoFaces", well apart from
// the floor. Each is started by
// name, picked, set and confirmed; one undo gives back every object's
// bytes and one redo the result again. Bad input (a curve picked for the
// surface join, a word for a switch, OK on one surface) changes nothing;
// a curve join made as a feature comes back from the file editable. The
// run is a child process (the plug-in loads once per process).
//
// Measured apart from the commands' code:
//   - the trim in the "Freeform" mode changes the floor itself: its id is
//     kept, the document holds no further object, the floor is one valid
//     face with an outer loop on the square and an inner loop whose every
//     edge sample lies at distance 30 from the post's axis;
//   - the join leaves one valid object of two faces whose area is the two
//     squares' (OpenCASCADE's measure), the squares gone;
//   - the curve join gives one curve from (150, 0, 0) to (160, 10, 0) of
//     length 20 (its own length), the lines kept;
//   - the disassembly of "TwoFaces" (two squares joined into one body)
//     leaves two one-face objects of area 200 together.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/other/RynJoinOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eOcctFaceArea.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;
using PL = orvane_demo::PostOnFloorLayout;

// The tolerance the trim's pieces are fitted within.
constexpr double kJnFitTolerance = 0.01;

const CRhinoObject* JnNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name() == ON_wString(name)) return o;
    }
    return nullptr;
}

bool JnLive(const CRhinoDoc& doc, const ON_UUID& id)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->ModelObjectId() == id) return true;
    }
    return false;
}

ON_3dmObjectAttributes JnNamedAttributes(const char* name)
{
    ON_3dmObjectAttributes attributes;
    attributes.SetName(ON_wString(name), true);
    return attributes;
}

// A flat square of side a at the corner, z = 0, as a one-face B-rep.
ON_Brep JnSquare(double x0, double y0, double a)
{
    ON_NurbsSurface s(3, false, 2, 2, 2, 2);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 2; ++k) s.SetKnot(dir, k, static_cast<double>(k));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(x0 + a * i, y0 + a * j, 0.0));
    ON_Brep brep;
    brep.NewFace(s);
    return brep;
}

// The objects a row's macro works on, added to the opened model.
void JnAddInputs(CRhinoDoc& doc)
{
    const ON_3dmObjectAttributes circle = JnNamedAttributes("Circle30");
    doc.AddCurveObject(ON_ArcCurve(ON_Circle(ON_3dPoint(0, 0, 0), 30.0)), &circle);
    const ON_3dmObjectAttributes left = JnNamedAttributes("JoinLeft");
    const ON_3dmObjectAttributes right = JnNamedAttributes("JoinRight");
    doc.AddBrepObject(JnSquare(150, 50, 10), &left);
    doc.AddBrepObject(JnSquare(160, 50, 10), &right);
    const ON_3dmObjectAttributes a = JnNamedAttributes("CurveA");
    const ON_3dmObjectAttributes b = JnNamedAttributes("CurveB");
    doc.AddCurveObject(ON_LineCurve(ON_3dPoint(150, 0, 0), ON_3dPoint(160, 0, 0)), &a);
    doc.AddCurveObject(ON_LineCurve(ON_3dPoint(160, 0, 0), ON_3dPoint(160, 10, 0)), &b);
    // "TwoFaces": two squares joined into one body, x in [150, 170], y in [100, 110].
    ON_Brep first = JnSquare(150, 100, 10), second = JnSquare(160, 100, 10);
    first.SetTolerancesBoxesAndFlags();
    second.SetTolerancesBoxesAndFlags();
    ON_SimpleArray<ON_Brep*> pieces;
    pieces.Append(&first);
    pieces.Append(&second);
    std::unique_ptr<ON_Brep> joined(RhinoJoinBreps(pieces, 0.001));
    const ON_3dmObjectAttributes two = JnNamedAttributes("TwoFaces");
    if (joined) doc.AddBrepObject(*joined, &two);
}

// What a row knows of the document before its command.
struct JnBefore {
    std::map<std::string, std::string> bytes;
    std::vector<ON_UUID> ids;
    ON_UUID floor = ON_nil_uuid;
};

// The live objects the row's command made (not there before).
std::vector<const CRhinoObject*> JnNewObjects(const CRhinoDoc& doc, const JnBefore& before)
{
    std::vector<const CRhinoObject*> out;
    for (const CRhinoObject* o : E2eLiveObjects(doc)) {
        bool old = false;
        for (const ON_UUID& id : before.ids) old = old || id == o->ModelObjectId();
        if (!old) out.push_back(o);
    }
    return out;
}

// The floor trimmed in place by the circle of radius 30.
void JnCheckTrim(const CRhinoDoc& doc, const JnBefore& before, const std::string& when, E2eReport& report)
{
    report.Check(JnLive(doc, before.floor), when + ": the floor lost its id");
    report.Check(JnNewObjects(doc, before).empty() && E2eLiveObjects(doc).size() == before.ids.size(),
                 when + ": the trim left an object beside the floor");
    const CRhinoObject* floor = JnNamed(doc, "Floor");
    const ON_Brep* brep = floor ? ON_Brep::Cast(floor->Geometry()) : nullptr;
    report.Check(brep && brep->IsValid() && brep->m_F.Count() == 1 && brep->m_L.Count() == 2,
                 when + ": the floor is not one valid face with a hole");
    if (!brep || brep->m_L.Count() != 2) return;
    double worst = 0.0;
    int inner = 0;
    for (int l = 0; l < brep->m_L.Count(); ++l) {
        const ON_BrepLoop& loop = brep->m_L[l];
        if (loop.m_type != ON_BrepLoop::inner) continue;
        for (int t = 0; t < loop.m_ti.Count(); ++t) {
            const ON_BrepTrim& trim = brep->m_T[loop.m_ti[t]];
            const ON_Curve* edge = trim.m_ei >= 0 ? brep->m_E[trim.m_ei].EdgeCurveOf() : nullptr;
            if (!edge) continue;
            ++inner;
            const ON_Interval d = edge->Domain();
            for (int i = 0; i <= 50; ++i) {
                const ON_3dPoint p = edge->PointAt(d.ParameterAt(i / 50.0));
                worst = std::max(worst, std::fabs(std::hypot(p.x, p.y) - 30.0) + std::fabs(p.z));
            }
        }
    }
    report.Check(inner > 0 && worst < kJnFitTolerance,
                 when + ": the hole's edges lie up to " + std::to_string(worst) + " off the circle of radius 30");
}

void JnCheckJoin(const CRhinoDoc& doc, const JnBefore& before, const std::string& when, E2eReport& report)
{
    report.Check(!JnNamed(doc, "JoinLeft") && !JnNamed(doc, "JoinRight"), when + ": a joined square is still there");
    const std::vector<const CRhinoObject*> made = JnNewObjects(doc, before);
    report.Check(made.size() == 1, when + ": the join made " + std::to_string(made.size()) + " objects");
    if (made.size() != 1) return;
    const ON_Brep* brep = ON_Brep::Cast(made[0]->Geometry());
    report.Check(brep && brep->IsValid() && brep->m_F.Count() == 2, when + ": the join is not one valid body of two faces");
    if (brep) {
        double area = 0.0;
        for (int f = 0; f < brep->m_F.Count(); ++f) area += orvane_e2e::E2eOcctFaceArea(*brep, f);
        report.Check(std::fabs(area - 200.0) < 1e-6, when + ": the joined area is " + std::to_string(area));
    }
}

void JnCheckCurveJoin(const CRhinoDoc& doc, const JnBefore& before, const std::string& when, E2eReport& report)
{
    report.Check(JnNamed(doc, "CurveA") && JnNamed(doc, "CurveB"), when + ": the joined lines went");
    const std::vector<const CRhinoObject*> made = JnNewObjects(doc, before);
    report.Check(made.size() == 1, when + ": the curve join made " + std::to_string(made.size()) + " objects");
    if (made.size() != 1) return;
    const ON_Curve* curve = ON_Curve::Cast(made[0]->Geometry());
    report.Check(curve && curve->IsValid(), when + ": the joined curve is not valid");
    if (!curve) return;
    const ON_3dPoint a = curve->PointAtStart(), b = curve->PointAtEnd();
    const bool ends = (a.DistanceTo(ON_3dPoint(150, 0, 0)) < 1e-9 && b.DistanceTo(ON_3dPoint(160, 10, 0)) < 1e-9) ||
                      (b.DistanceTo(ON_3dPoint(150, 0, 0)) < 1e-9 && a.DistanceTo(ON_3dPoint(160, 10, 0)) < 1e-9);
    report.Check(ends, when + ": the joined curve does not run from one line's free end to the other's");
    double length = 0.0;
    report.Check(curve->GetLength(&length) && std::fabs(length - 20.0) < 1e-6,
                 when + ": the joined curve is " + std::to_string(length) + " long");
}

// The objects within x in [150, 170], y in [100, 110] (where "TwoFaces" was).
std::vector<const CRhinoObject*> JnInTwoFacesBox(const CRhinoDoc& doc)
{
    std::vector<const CRhinoObject*> out;
    const ON_BoundingBox region(ON_3dPoint(150 - 1e-6, 100 - 1e-6, -1e-6), ON_3dPoint(170 + 1e-6, 110 + 1e-6, 1e-6));
    for (const CRhinoObject* o : E2eLiveObjects(doc)) {
        const ON_BoundingBox box = o->Geometry()->BoundingBox();
        if (region.IsPointIn(box.m_min) && region.IsPointIn(box.m_max)) out.push_back(o);
    }
    return out;
}

void JnCheckDisassemble(const CRhinoDoc& doc, const JnBefore&, const std::string& when, E2eReport& report)
{
    const std::vector<const CRhinoObject*> pieces = JnInTwoFacesBox(doc);
    double area = 0.0;
    bool single = pieces.size() == 2;
    for (const CRhinoObject* o : pieces) {
        const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
        single = single && brep && brep->IsValid() && brep->m_F.Count() == 1;
        if (brep && brep->m_F.Count() == 1) area += orvane_e2e::E2eOcctFaceArea(*brep, 0);
    }
    report.Check(single && std::fabs(area - 200.0) < 1e-6,
                 when + ": \"TwoFaces\" became " + std::to_string(pieces.size()) +
                     " objects, not two one-face squares of area 200 together (" + std::to_string(area) + ")");
}

struct JnRow {
    const char* what;
    const char* macro;
    std::function<void(const CRhinoDoc&, const JnBefore&, const std::string&, E2eReport&)> check;
};

const JnRow kJnRows[] = {
    {"trim", "construction-trim.zhm", JnCheckTrim},
    {"join", "construction-join.zhm", JnCheckJoin},
    {"curve join", "construction-curvejoin.zhm", JnCheckCurveJoin},
    {"disassemble", "construction-disassemble.zhm", JnCheckDisassemble},
};

bool JnNothingRuns() { return HevKrCommandStarter::Instance().GetRunningNames().empty(); }

// Bad input leaves every object as it was: a curve picked for the surface
// join is refused (and logged), a value of the wrong kind is refused, and
// OK on one surface, which has nothing to join with, keeps the dialog open
// until it is cancelled.
void JnCheckBadInput(CRhinoDoc& doc, E2eReport& report)
{
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(doc);
    const struct {
        const char* what;
        const char* macro;
        bool logs;
    } cases[] = {
        {"a curve picked for the surface join", "!ZorJoin\npick CurveA\nenter\ndialog Cancel\n", true},
        {"a word for RemoveInput", "!ZorJoin\nset RemoveInput=often\ndialog Cancel\n", true},
        {"OK on one surface", "!ZorJoin\npick JoinLeft\nenter\nset CreateFeature=2\ndialog OK\n", false},
    };
    for (const auto& c : cases) {
        const std::size_t from = zh::InputLog().size();
        E2ePlay(c.macro, "bad-input.zhm", nullptr);
        if (c.logs) report.Check(zh::InputLog().size() > from, std::string(c.what) + " was taken without a word");
        if (!c.logs) {
            report.Check(!JnNothingRuns(), std::string(c.what) + ": the join ended");
            E2ePlay("dialog Cancel\n", "cancel.zhm", nullptr);
        }
        report.Check(JnNothingRuns(), std::string(c.what) + ": a command still runs");
        report.Check(orvane_test::ObjectBytes(doc) == before, std::string(c.what) + " changed the document");
    }
}

// A curve join made as a feature comes back from the file editable: its
// operator joins curves, over the two lines it was made of.
void JnCheckFeatureComesBack(CRhinoDoc& doc, E2eReport& report)
{
    const HevKrRefPtr<HevKrParUIValue> creationMode =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
    if (creationMode) creationMode->SetInt(2);
    const ON_3dmObjectAttributes a = JnNamedAttributes("FeatureA");
    const ON_3dmObjectAttributes b = JnNamedAttributes("FeatureB");
    doc.AddCurveObject(ON_LineCurve(ON_3dPoint(150, 200, 0), ON_3dPoint(160, 200, 0)), &a);
    doc.AddCurveObject(ON_LineCurve(ON_3dPoint(160, 200, 0), ON_3dPoint(160, 210, 0)), &b);
    std::size_t from = zh::InputLog().size();
    report.Check(E2ePlay("!ZorCurveJoin\npick FeatureA\npick FeatureB\nenter\ndialog OK\n", "feature.zhm", nullptr),
                 "the curve join feature logged:\n" + E2eLogSince(from));
    const auto check = [&report](const std::string& when) {
        HevKrFeatureDefinition* d =
            orvane_e2e::E2eOneUpToDate(orvane_e2e::E2eDefinitionsOf<RynJoinOperator>(), "join", when, report);
        if (!d) return;
        auto* op = dynamic_cast<RynJoinOperator*>(d->GetOperator().Get());
        report.Check(op && op->IsCurveMode(), when + ": the join does not join curves");
        report.Check(orvane_e2e::E2eInputNames(*d, u"Curves") == "[FeatureA][FeatureB]",
                     when + ": the join's curves are " + orvane_e2e::E2eInputNames(*d, u"Curves"));
        const CRhinoObject* result = orvane_e2e::E2eResultObject(d);
        double length = 0.0;
        const ON_Curve* curve = result ? ON_Curve::Cast(result->Geometry()) : nullptr;
        report.Check(curve && curve->GetLength(&length) && std::fabs(length - 20.0) < 1e-6,
                     when + ": the join's curve is " + std::to_string(length) + " long");
    };
    check("the curve join feature");
    const fs::path saved = fs::current_path() / "joins.zh3dm";
    CRhinoDoc* reopened = orvane_e2e::E2eSaveAndReopen(doc, "joins.zh3dm", report);
    if (!reopened) return;
    check("after the reopen");
    orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, saved, report);
}

[[noreturn]] void JoinsRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc =
        orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-joins-", "post-on-floor.zh3dm", "--post-on-floor");
    if (!doc) E2eFinish(report);
    // Free-form results: a trim replaces its input, a join makes a plain object.
    orvane_e2e::E2eSetCreationMode(0, report);
    JnAddInputs(*doc);
    JnCheckBadInput(*doc, report);
    for (const JnRow& row : kJnRows) {
        const std::string macro = orvane_e2e::E2eReadFile(fs::path(ORVANE_E2E_JOINS_MACROS) / row.macro);
        const std::size_t undoAt = macro.find("\n!_Undo");
        report.Check(!macro.empty() && undoAt != std::string::npos, std::string(row.what) + ": no macro with an undo");
        if (undoAt == std::string::npos) continue;
        JnBefore before;
        before.bytes = orvane_test::ObjectBytes(*doc);
        for (const CRhinoObject* o : E2eLiveObjects(*doc)) before.ids.push_back(o->ModelObjectId());
        if (const CRhinoObject* floor = JnNamed(*doc, "Floor")) before.floor = floor->ModelObjectId();
        const int steps = doc->UndoRecordCount();
        std::size_t from = zh::InputLog().size();
        const bool clean = E2ePlay(macro.substr(0, undoAt + 1), row.macro, nullptr);
        report.Check(clean, std::string(row.what) + " logged:\n" + E2eLogSince(from));
        report.Check(doc->UndoRecordCount() == steps + 1, std::string(row.what) + " left " +
                                                              std::to_string(doc->UndoRecordCount() - steps) +
                                                              " undo steps");
        for (const CRhinoObject* o : E2eLiveObjects(*doc)) {
            report.Check(o->Geometry() && o->Geometry()->IsValid(),
                         std::string(row.what) + ": " + o->Attributes().Name().ToUtf8() + " is not valid");
        }
        row.check(*doc, before, std::string(row.what) + " after OK", report);
        const std::map<std::string, std::string> made = orvane_test::ObjectBytes(*doc);
        from = zh::InputLog().size();
        report.Check(E2ePlay("!_Undo\n", "undo.zhm", nullptr), "the undo logged:\n" + E2eLogSince(from));
        report.Check(orvane_test::ObjectBytes(*doc) == before.bytes,
                     std::string(row.what) + ": one undo does not give back every object's bytes");
        from = zh::InputLog().size();
        report.Check(E2ePlay("!_Redo\n", "redo.zhm", nullptr), "the redo logged:\n" + E2eLogSince(from));
        report.Check(orvane_test::ObjectBytes(*doc) == made,
                     std::string(row.what) + ": the redo does not bring back every object's bytes");
        row.check(*doc, before, std::string(row.what) + " after the redo", report);
    }
    JnCheckFeatureComesBack(*doc, report);
    E2eFinish(report);
}

TEST(JoinsRun, TheTrimReplacesTheFloorAndTheJoinsAndTheDisassemblyAreOneUndoStepEach)
{
    EXPECT_EXIT(JoinsRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
