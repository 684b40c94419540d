// The surface offset, the conversion, the iso curve and the fillet curve as
// a designer runs them, each played headless from its own macro
// (testing/macros/construction-<command>.zhm) on the surfaces model the
// test writes: started by name, picked, set, OK'd on the headless dialog
// window. Each result passes IsValid and is measured apart from the
// operators on the host's own geometry; the command is one undo step that
// gives back every object's bytes, a redo brings them again, and a save and
// reopen keeps the features editable (each comes back through the plug-in's
// creator as its command's operator). The offset runs with "ModifyInput":
// the three planes take their offsets themselves. Each run is a child
// process: the plug-in loads once per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "features/other/RynConvertOperator.h"
#include "features/other/RynFilletCurveOperator.h"
#include "features/other/RynIsoCurveOperator.h"
#include "features/other/RynOffsetOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "framework/HevKrGlobalOptions.h"
#include "host/plugin/RynCreators.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eResultObject;

constexpr double kWavyX = 200.0;

// The wavy bicubic of the model, moved to x = 200.
ON_NurbsSurface SrWavy()
{
    ON_NurbsSurface s = construction_shapes::WavyBicubic();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            ON_3dPoint p;
            s.GetCV(i, j, p);
            s.SetCV(i, j, ON_3dPoint(p.x + kWavyX, p.y, p.z));
        }
    return s;
}

// Three 10 x 10 planes folded into one connected chain (the offset's
// selection assembles its picks, so they must touch): a floor at z = 0 over
// x in [0, 10], a wall at x = 10 up to z = 10, a roof at z = 10 over x in
// [10, 20]. Each one's offset lies 2 from it along its own normal.
struct SrPlane {
    ON_3dPoint corner;
    ON_3dVector a, b;
    int axis;      // the coordinate along the normal
    double level;  // its value on the plane
};
const SrPlane kSrPlanes[3] = {
    {ON_3dPoint(0, 0, 0), ON_3dVector(10, 0, 0), ON_3dVector(0, 10, 0), 2, 0.0},
    {ON_3dPoint(10, 0, 0), ON_3dVector(0, 0, 10), ON_3dVector(0, 10, 0), 0, 10.0},
    {ON_3dPoint(10, 0, 10), ON_3dVector(10, 0, 0), ON_3dVector(0, 10, 0), 2, 10.0},
};

bool SrBuild(CRhinoDoc& doc, std::string* error)
{
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    ON_3dmObjectAttributes attrs;
    for (int i = 0; i < 3; ++i) {
        ON_Brep brep;
        brep.NewFace(construction_shapes::Parallelogram(kSrPlanes[i].corner, kSrPlanes[i].a, kSrPlanes[i].b));
        const std::u16string name = u"Plane" + std::u16string(1, static_cast<char16_t>(u'1' + i));
        attrs.SetName(ON_wString(name.c_str()), true);
        if (!doc.AddBrepObject(brep, &attrs)) return fail("a plane was refused");
    }
    ON_Brep wavy;
    wavy.NewFace(SrWavy());
    attrs.SetName(ON_wString(u"Wavy"), true);
    if (!doc.AddBrepObject(wavy, &attrs)) return fail("the wavy patch was refused");
    attrs.SetName(ON_wString(u"LineA"), true);
    if (!doc.AddCurveObject(ON_LineCurve(ON_3dPoint(0, 100, 0), ON_3dPoint(20, 100, 0)), &attrs)) return fail("a line");
    attrs.SetName(ON_wString(u"LineB"), true);
    if (!doc.AddCurveObject(ON_LineCurve(ON_3dPoint(0, 100, 0), ON_3dPoint(0, 120, 0)), &attrs)) return fail("a line");
    return true;
}

const CRhinoObject* SrNamed(const CRhinoDoc& doc, const char16_t* name)
{
    for (const CRhinoObject* o : E2eLiveObjects(doc)) {
        if (o->Attributes().Name() == ON_wString(name)) return o;
    }
    return nullptr;
}

// The one feature result of the type, when there is exactly one.
const CRhinoObject* SrOnlyResult(const char16_t* type, const std::string& when, E2eReport& report)
{
    const std::vector<HevKrFeatureDefinition*> found = orvane_e2e::E2eDefinitionsOfType(type);
    report.Check(found.size() == 1, when + ": " + std::to_string(found.size()) + " definitions");
    return found.size() == 1 ? E2eResultObject(found.front()) : nullptr;
}

// ---- the closed forms

// Each plane lies 2 from where it was, along its own normal, and no offset
// object stays beside them.
void SrCheckOffset(const CRhinoDoc& doc, const std::string& when, E2eReport& report)
{
    for (int i = 0; i < 3; ++i) {
        const std::u16string name = u"Plane" + std::u16string(1, static_cast<char16_t>(u'1' + i));
        const CRhinoObject* o = SrNamed(doc, name.c_str());
        const ON_Brep* b = o ? ON_Brep::Cast(o->Geometry()) : nullptr;
        report.Check(b && b->IsValid(), when + ": plane " + std::to_string(i + 1) + " is not a valid brep");
        if (!b) continue;
        const ON_BoundingBox box = b->BoundingBox();
        const int k = kSrPlanes[i].axis;
        report.Check(std::fabs(std::fabs(box.m_min[k] - kSrPlanes[i].level) - 2.0) < 1e-6 &&
                         std::fabs(box.m_max[k] - box.m_min[k]) < 1e-6,
                     when + ": plane " + std::to_string(i + 1) + " does not carry its own offset by 2");
    }
    report.Check(orvane_e2e::E2eDefinitionsOf<RynOffsetOperator>().empty() ||
                     E2eResultObject(orvane_e2e::E2eDefinitionsOf<RynOffsetOperator>().front()) == nullptr,
                 when + ": an offset object stays beside the planes");
}

// Every sample of the converted patches lies on the wavy surface (a dense
// search of its own parameters).
void SrCheckConvert(const CRhinoDoc&, const std::string& when, E2eReport& report)
{
    const CRhinoObject* o = SrOnlyResult(u"HevKrConvert", when, report);
    const ON_Brep* b = o ? ON_Brep::Cast(o->Geometry()) : nullptr;
    report.Check(b && b->IsValid() && b->FaceCount() >= 1, when + ": the conversion has no valid result");
    if (!b) return;
    const ON_NurbsSurface wavy = SrWavy();
    double worst = 0.0;
    for (int f = 0; f < b->FaceCount(); ++f) {
        const ON_Surface* s = b->Face(f)->SurfaceOf();
        if (!s) continue;
        const ON_Interval u = s->Domain(0), v = s->Domain(1);
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                const ON_3dPoint p = s->PointAt(u.ParameterAt(i / 4.0), v.ParameterAt(j / 4.0));
                // x runs linearly with u on the wavy patch, so u is known;
                // v is searched.
                const double uu = (p.x - kWavyX) / 100.0;
                double best = 1e300;
                for (int k = 0; k <= 4000; ++k) best = std::min(best, p.DistanceTo(wavy.PointAt(uu, k / 4000.0)));
                worst = std::max(worst, best);
            }
    }
    report.Check(worst < 1e-3, when + ": a converted patch leaves the surface by " + std::to_string(worst));
}

// The iso curve through the pick at (0.3, 0.6): every sample on the line of
// constant v = 0.6 of the surface ("Direction" 1 runs along u).
void SrCheckIsoCurve(const CRhinoDoc&, const std::string& when, E2eReport& report)
{
    const CRhinoObject* o = SrOnlyResult(u"HevKrIsoCurve", when, report);
    const ON_Curve* c = o ? ON_Curve::Cast(o->Geometry()) : nullptr;
    report.Check(c && c->IsValid(), when + ": the iso curve is no valid curve");
    if (!c) return;
    const ON_NurbsSurface wavy = SrWavy();
    double worstU = 0.0, worstV = 0.0;
    for (int k = 0; k <= 40; ++k) {
        const ON_3dPoint p = c->PointAt(c->Domain().ParameterAt(k / 40.0));
        double onU = 1e300, onV = 1e300;
        for (int s = 0; s <= 4000; ++s) {
            onU = std::min(onU, p.DistanceTo(wavy.PointAt(0.3, s / 4000.0)));
            onV = std::min(onV, p.DistanceTo(wavy.PointAt(s / 4000.0, 0.6)));
        }
        worstU = std::max(worstU, onU);
        worstV = std::max(worstV, onV);
    }
    report.Check(std::min(worstU, worstV) < 0.05,
                 when + ": the iso curve leaves both parameter lines through the pick (" + std::to_string(worstU) +
                     ", " + std::to_string(worstV) + ")");
    const double length = c->PointAtStart().DistanceTo(c->PointAtEnd());
    report.Check(length > 70.0, when + ": the iso curve does not run across the patch");
}

// The arc touches both lines 5 from the corner and keeps 5 from (5, 105).
void SrCheckFilletCurve(const CRhinoDoc&, const std::string& when, E2eReport& report)
{
    const CRhinoObject* o = SrOnlyResult(u"HevKrFilletCurve", when, report);
    const ON_Curve* c = o ? ON_Curve::Cast(o->Geometry()) : nullptr;
    report.Check(c && c->IsValid(), when + ": the fillet is no valid curve");
    if (!c) return;
    double nearX = 1e300, nearY = 1e300, radiusOff = 0.0;
    ON_3dPoint onX, onY;
    for (int k = 0; k <= 2000; ++k) {
        const ON_3dPoint p = c->PointAt(c->Domain().ParameterAt(k / 2000.0));
        if (std::fabs(p.y - 100.0) < nearX) nearX = std::fabs(p.y - 100.0), onX = p;
        if (std::fabs(p.x) < nearY) nearY = std::fabs(p.x), onY = p;
        radiusOff = std::max(radiusOff, std::fabs(p.DistanceTo(ON_3dPoint(5, 105, 0)) - 5.0));
    }
    report.Check(nearX < 1e-6 && std::fabs(onX.x - 5.0) < 1e-3, when + ": the fillet does not touch LineA 5 from the corner");
    report.Check(nearY < 1e-6 && std::fabs(onY.y - 105.0) < 1e-3, when + ": the fillet does not touch LineB 5 from the corner");
    report.Check(radiusOff < 1e-3, when + ": the fillet is off the circle of radius 5 by " + std::to_string(radiusOff));
}

struct SrCase {
    const char* name;
    const char* macro;
    const char16_t* featureType;  // null: the command makes no feature
    void (*check)(const CRhinoDoc&, const std::string&, E2eReport&);
};

const SrCase kSrCases[] = {
    {"offset", ORVANE_E2E_SURFACES_MACRO_DIR "/construction-offset.zhm", nullptr, SrCheckOffset},
    {"convert", ORVANE_E2E_SURFACES_MACRO_DIR "/construction-convert.zhm", u"HevKrConvert", SrCheckConvert},
    {"isocurve", ORVANE_E2E_SURFACES_MACRO_DIR "/construction-isocurve.zhm", u"HevKrIsoCurve", SrCheckIsoCurve},
    {"filletcurve", ORVANE_E2E_SURFACES_MACRO_DIR "/construction-filletcurve.zhm", u"HevKrFilletCurve",
     SrCheckFilletCurve},
};

// The model written into the run's folder before the plug-in loads, as a
// file it opens; the plug-in loaded and the model opened. The document; the
// child ends at a fault.
CRhinoDoc* SrOpenModel(orvane_e2e::E2eToolsPlugIn& plugIn, const fs::path& work, E2eReport& report)
{
    const fs::path model = work / "surfaces.zh3dm";
    std::string error;
    CRhinoDoc* building = zh::App::NewDocument();
    report.Check(building != nullptr && SrBuild(*building, &error), "the model: " + error);
    report.Check(zh::App::SaveDocumentFile(model.u16string(), &error), "the model is not written: " + error);
    if (!report.text.empty()) E2eFinish(report);
    orvane_e2e::E2eLoadPlugIn(plugIn, report);
    CRhinoDoc* opened = orvane_e2e::E2eOpenModel(model, work, report);
    if (!opened) E2eFinish(report);
    return opened;
}

[[noreturn]] void SurfacesRunChild(const SrCase& c)
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    const fs::path work = orvane_e2e::E2eFreshFolder(std::string("orvane-e2e-surfaces-") + c.name + "-");
    CRhinoDoc* opened = SrOpenModel(plugIn, work, report);
    orvane_e2e::E2eSetCreationMode(2, report);

    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    const int steps = opened->UndoRecordCount();
    std::size_t from = zh::InputLog().size();
    const std::string macro = E2eReadFile(c.macro);
    report.Check(!macro.empty(), "the macro cannot be read");
    zh::App::ClearPrintedTexts();
    const bool clean = E2ePlay(macro, fs::path(c.macro).filename().string(), nullptr);
    report.Check(clean, "the macro logged:\n" + E2eLogSince(from));
    for (const std::u16string& printed : zh::App::PrintedTexts()) {
        report.Check(printed.find(u"not available yet") == std::u16string::npos, "the command is not available");
    }
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "the command is still running");
    report.Check(opened->UndoRecordCount() == steps + 1,
                 "the command left " + std::to_string(opened->UndoRecordCount() - steps) + " undo steps");
    c.check(*opened, "after OK", report);
    const std::map<std::string, std::string> made = orvane_test::ObjectBytes(*opened);

    from = zh::InputLog().size();
    report.Check(E2ePlay("!_Undo\n", "undo.zhm", nullptr), "the undo logged:\n" + E2eLogSince(from));
    report.Check(orvane_test::ObjectBytes(*opened) == before, "one undo does not give back every object's bytes");
    from = zh::InputLog().size();
    report.Check(E2ePlay("!_Redo\n", "redo.zhm", nullptr), "the redo logged:\n" + E2eLogSince(from));
    report.Check(orvane_test::ObjectBytes(*opened) == made, "the redo does not bring back every object's bytes");

    const fs::path saved = work / "surfaces-made.zh3dm";
    CRhinoDoc* reopened = orvane_e2e::E2eSaveAndReopen(*opened, "surfaces-made.zh3dm", report);
    if (reopened != nullptr) {
        report.Check(orvane_test::ObjectBytes(*reopened) == made, "the reopened objects' ids or bytes differ");
        if (c.featureType != nullptr) {
            // Editable: the definition comes back with its command's
            // operator, made by the plug-in's creator.
            const std::vector<HevKrFeatureDefinition*> back = orvane_e2e::E2eDefinitionsOfType(c.featureType);
            RynFeatureCreator creator;
            const HevKrRefPtr<HevKrBuildOperator> fresh = creator.CreateOperator(HevKrWString(c.featureType));
            report.Check(back.size() == 1 && fresh && back.front()->GetOperator() &&
                             back.front()->GetOperator()->GetTypeDescriptor() == fresh->GetTypeDescriptor(),
                         "the reopened feature does not come back with its operator");
        }
        c.check(*reopened, "after the reopen", report);
        orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, saved, report);
    }
    E2eFinish(report);
}

// Bad input on the fillet curve: a value of the wrong kind and one below
// the radius's minimum each end their macro at their line, the dialog
// cancelled and nothing made, although the lines after them would have
// made a fillet; a surface picked for a curve is refused and logged, and
// that run goes on to the right fillet.
[[noreturn]] void SurfacesBadInputChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = SrOpenModel(plugIn, orvane_e2e::E2eFreshFolder("orvane-e2e-surfaces-bad-input-"), report);
    if (const HevKrRefPtr<HevKrParUIValue> mode =
            HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"))) {
        mode->SetInt(2);
    }
    const std::string picks = "pick Wavy at 250,40,1.0625\npick LineA at 12,100,0\npick LineB at 0,112,0\n";
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    for (const char* refused : {"abc", "0.01"}) {
        const std::string line = std::string("set Radius=") + refused;
        const std::size_t from = zh::InputLog().size();
        const bool clean = E2ePlay("!ZorFilletCurve\nset Continuity=1\n" + line + "\nset Radius=5\n" + picks +
                                       "dialog OK\n",
                                   "bad-value.zhm", nullptr);
        const std::string log = E2eLogSince(from);
        report.Check(!clean, line + ": nothing was logged");
        report.Check(log.find("bad-value.zhm:3: set Radius=\"" + std::string(refused) + "\"") != std::string::npos &&
                         log.find("the macro stops") != std::string::npos,
                     line + ": the stop is not logged at its line\n" + log);
        report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), line + ": the command still runs");
        report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(), line + ": a fillet was made");
        report.Check(orvane_test::ObjectBytes(*opened) == before, line + ": the objects changed");
    }
    const std::size_t from = zh::InputLog().size();
    const bool clean =
        E2ePlay("!ZorFilletCurve\nset Continuity=1\nset Radius=5\n" + picks + "dialog OK\n", "bad-pick.zhm", nullptr);
    const std::string log = E2eLogSince(from);
    report.Check(!clean && log.find("pick \"Wavy\"") != std::string::npos, "the surface's pick is not logged\n" + log);
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "the command is still running");
    SrCheckFilletCurve(*opened, "after the refused pick", report);
    E2eFinish(report);
}

TEST(SurfacesRun, ARefusedValueEndsItsMacroAndARefusedPickIsLoggedAndTheRunGoesOn)
{
    EXPECT_EXIT(SurfacesBadInputChild(), ::testing::ExitedWithCode(0), "");
}

class SurfacesRun : public ::testing::TestWithParam<int> {};

TEST_P(SurfacesRun, TheCommandRunsFromItsMacroAsOneUndoStepAndComesBackFromTheFile)
{
    EXPECT_EXIT(SurfacesRunChild(kSrCases[GetParam()]), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, SurfacesRun, ::testing::Range(0, static_cast<int>(std::size(kSrCases))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kSrCases[info.param].name); });

}  // namespace
