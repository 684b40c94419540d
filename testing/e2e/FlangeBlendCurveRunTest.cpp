// The flange and the blend curve from start to end, as a designer makes
// them, played headless from testing/macros/flange-blendcurve.zhm on
// flange.zh3dm (a plate and two lines): the flange off the plate's edge and
// the blend curve between the lines, each picked and set through its command
// and dialog and kept as a feature; the flange undone and redone; the model
// saved and reopened, the flange edited by a double click and the edit
// undone. The plug-in is linked into the program, so the checks read the
// document and the feature manager directly. The run is a child process:
// the plug-in loads once per process.
//
// The flange is measured against its closed form (E2eFlangeStrip.h): the
// strip of the plane y = 0 upright on the plate, as wide as its length. The
// blend is measured against the lines (E2eBlendCurveEnds.h): it starts at
// CurveA's end and ends at CurveB's start within 1e-9, tangent to the lines
// with their curvature 0 there. Each definition is checked input by input
// and with its values; the bytes of every object around the undo, the redo,
// the reopen and the edit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eBlendCurveEnds.h"
#include "testing/e2e/E2eFacingPixel.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eFlangeStrip.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eDefinitionsOfType;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eInputNames;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eResultObject;
using orvane_e2e::E2eToolsPlugIn;

// The one blend-curve definition: status 0, "BlendCrvInput1" CurveA,
// "BlendCrvInput2" CurveB, continuity 2 at both ends; its result a curve
// joining the lines' ends as the closed form says.
HevKrFeatureDefinition* FbcCheckBlendCurve(const std::string& when, E2eReport& report, std::string& figures)
{
    const std::vector<HevKrFeatureDefinition*> blends = E2eDefinitionsOfType(u"HevKrXBlendCrv");
    report.Check(blends.size() == 1, when + ": " + std::to_string(blends.size()) + " blend-curve definitions");
    if (blends.size() != 1) return nullptr;
    HevKrFeatureDefinition* d = blends[0];
    report.Check(d->GetStatus() == 0, when + ": the blend curve's status is " + std::to_string(d->GetStatus()));
    const std::string first = E2eInputNames(*d, u"BlendCrvInput1"), second = E2eInputNames(*d, u"BlendCrvInput2");
    report.Check(first == "[CurveA]", when + ": BlendCrvInput1 holds " + first);
    report.Check(second == "[CurveB]", when + ": BlendCrvInput2 holds " + second);
    if (HevKrParList* list = d->GetParameterList()) {
        for (const char16_t* c : {u"BlendCrvEdgeCond1", u"BlendCrvEdgeCond2"}) {
            report.Check(list->GetInt(HevKrWString(c)) == 2,
                         when + ": " + zh::Utf16ToUtf8(c) + " " + std::to_string(list->GetInt(HevKrWString(c))));
        }
    }
    const CRhinoObject* result = E2eResultObject(d);
    const ON_Curve* curve = result ? ON_Curve::Cast(result->Geometry()) : nullptr;
    report.Check(curve && curve->IsValid(), when + ": the blend curve has no valid result curve");
    if (curve) {
        const orvane_e2e::BceFigures m = orvane_e2e::MeasureBlendCurve(*curve);
        figures += orvane_e2e::BceFigureLine(m, when);
        for (const std::string& fault : orvane_e2e::BceFaults(m, when)) report.Check(false, fault);
    }
    return d;
}

// The values a reopened flange must give back as they were saved.
const char16_t* const kFbcFlangeValues[] = {u"Length1",         u"Length2",         u"Angle1",
                                            u"Angle2",          u"ApproxTolerance", u"NormalTolerance",
                                            u"ResultDeviation", u"StartParameter",  u"EndParameter"};

std::map<std::string, double> FbcFlangeValues(HevKrFeatureDefinition* d)
{
    std::map<std::string, double> out;
    HevKrParList* list = d ? d->GetParameterList() : nullptr;
    if (!list) return out;
    for (const char16_t* name : kFbcFlangeValues) out[zh::Utf16ToUtf8(name)] = list->GetDouble(HevKrWString(name));
    for (const char16_t* name : {u"FlangeIntValue", u"Continuity"})
        out[zh::Utf16ToUtf8(name)] = list->GetInt(HevKrWString(name));
    return out;
}

// The one flange definition: status 0, "FlangeCurve" on the plate's edge 0,
// "SupportSurface" the plate, no target, the length and angle 0, the
// tolerances of a new flange; its result the upright strip of that width.
HevKrFeatureDefinition* FbcCheckFlange(double length, const std::string& when, E2eReport& report,
                                       std::string& figures, bool upToDate = true)
{
    const std::vector<HevKrFeatureDefinition*> flanges = E2eDefinitionsOfType(u"HevKrFlange");
    report.Check(flanges.size() == 1, when + ": " + std::to_string(flanges.size()) + " flange definitions");
    if (flanges.size() != 1) return nullptr;
    HevKrFeatureDefinition* d = flanges[0];
    if (upToDate) report.Check(d->GetStatus() == 0, when + ": the flange's status is " + std::to_string(d->GetStatus()));
    const std::string curve = E2eInputNames(*d, u"FlangeCurve"), support = E2eInputNames(*d, u"SupportSurface"),
                      target = E2eInputNames(*d, u"TargetSurface");
    report.Check(curve == "[Plate]", when + ": FlangeCurve holds " + curve);
    report.Check(support == "[Plate]", when + ": SupportSurface holds " + support);
    report.Check(target.empty(), when + ": TargetSurface holds " + target);
    if (HevKrParList* list = d->GetParameterList()) {
        auto* in = dynamic_cast<HevKrFeatureInput*>(list->FindParameter(HevKrWString(u"FlangeCurve")).Get());
        const HevKrFeatureInfo* info = in && in->GetBRepAccessCount() == 1 && in->GetBRepAccess(0)
                                           ? in->GetBRepAccess(0)->GetEffectiveInfo()
                                           : nullptr;
        const ON_COMPONENT_INDEX ci = info ? info->GetComponentIndexValue() : ON_COMPONENT_INDEX();
        report.Check(ci.m_type == ON_COMPONENT_INDEX::brep_edge && ci.m_index == 0,
                     when + ": the flange curve is not the plate's edge 0");
        for (const char16_t* name : {u"Length1", u"Length2"})
            report.Check(list->GetDouble(HevKrWString(name)) == length,
                         when + ": " + zh::Utf16ToUtf8(name) + " " + std::to_string(list->GetDouble(HevKrWString(name))));
        for (const char16_t* name : {u"Angle1", u"Angle2"})
            report.Check(list->GetDouble(HevKrWString(name)) == 0.0,
                         when + ": " + zh::Utf16ToUtf8(name) + " " + std::to_string(list->GetDouble(HevKrWString(name))));
        report.Check(std::fabs(list->GetDouble(HevKrWString(u"ApproxTolerance")) - orvane_e2e::kFlsFit) <= 1e-12 &&
                         std::fabs(list->GetDouble(HevKrWString(u"NormalTolerance")) - orvane_e2e::kFlsNormal) <= 1e-12,
                     when + ": the flange's tolerances are not a new flange's");
    }
    const CRhinoObject* result = E2eResultObject(d);
    const ON_Brep* body = result ? ON_Brep::Cast(result->Geometry()) : nullptr;
    report.Check(body && body->IsValid(), when + ": the flange has no valid result body");
    if (body) {
        const orvane_e2e::FlsFigures m = orvane_e2e::MeasureFlangeStrip(*body);
        figures += orvane_e2e::FlsFigureLine(m, when);
        for (const std::string& fault : orvane_e2e::FlsFaults(m, length, when)) report.Check(false, fault);
    }
    return d;
}

// The running command that makes flange features, when one runs.
HevKrRefPtr<HevKrCommand> FbcRunningFlange()
{
    HevKrRefPtr<HevKrCommand> command;
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        HevKrWString type;
        std::string key;
        if (running && running->GetFeatureTypeNames(type, key) && type == HevKrWString(u"HevKrFlange")) command = running;
    }
    return command;
}

// A pixel of the active view showing the flange, its face turned to the
// camera best.
bool FbcFlangePixel(const CRhinoView& view, const CRhinoObject& flange, int& x, int& y)
{
    const ON_Viewport& vp = view.ActiveViewport().VP();
    const orvane_e2e::E2eViewPixels pixels(vp);
    const ON_Brep* brep = ON_Brep::Cast(flange.Geometry());
    if (!pixels.projects || !brep) return false;
    return orvane_e2e::E2eFacingPixel(
        vp, *brep, [](const ON_Surface&) { return true; },
        [&](const ON_3dPoint& p, int& px, int& py) { return pixels.Pixel(p, px, py); }, x, y);
}

// The reopened flange edited by a double click on it: the flange command in
// edit mode showing the stored length; "Length1" 30 and OK rebuild the strip
// 30 wide in one undo step; one undo gives back the length-20 bytes.
void FbcEditByDoubleClick(CRhinoDoc& doc, E2eReport& report, std::string& figures)
{
    doc.UnselectAll();
    const std::vector<HevKrFeatureDefinition*> flanges = E2eDefinitionsOfType(u"HevKrFlange");
    const CRhinoObject* flange = flanges.size() == 1 ? E2eResultObject(flanges[0]) : nullptr;
    int x = 0, y = 0;
    report.Check(flange && FbcFlangePixel(*doc.ActiveView(), *flange, x, y), "no pixel of the view shows the flange");
    if (!report.text.empty()) return;
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    const std::map<std::string, std::string> beforeEdit = orvane_test::ObjectBytes(doc);
    const int steps = doc.UndoRecordCount();
    size_t from = zh::InputLog().size();
    const bool clicked = E2ePlay("mouse dbl left " + at + "\nmouse up left " + at + "\n", "flange-edit.zhm", nullptr);
    report.Check(clicked, "the double click logged messages:\n" + E2eLogSince(from));
    HevKrRefPtr<HevKrCommand> command = FbcRunningFlange();
    report.Check(command && command->IsEditMode(), "the double click at " + at + " started no flange edit");
    if (!command) return;
    HevKrParList* shown = command->GetParameterList();
    report.Check(shown && shown->GetDouble(HevKrWString(u"Length1")) == 20.0, "the edit does not show the stored length");
    from = zh::InputLog().size();
    const bool edited = E2ePlay("set Length1=30\ndialog OK\n", "flange-edit.zhm", nullptr);
    report.Check(edited, "the edit logged messages:\n" + E2eLogSince(from));
    report.Check(!FbcRunningFlange(), "the flange command still runs after OK");
    FbcCheckFlange(30.0, "after the edit", report, figures);
    report.Check(doc.UndoRecordCount() == steps + 1,
                 "the edit left " + std::to_string(doc.UndoRecordCount() - steps) + " undo steps");
    report.Check(E2ePlay("!_Undo\n", "flange-edit.zhm", nullptr), "the undo of the edit logged messages");
    report.Check(orvane_test::ObjectBytes(doc) == beforeEdit, "one undo does not give back the length-20 bytes");
    // The undo gives back the length-20 values and result; the definition
    // is left marked for an update (the feature manager's undo of an edit
    // does so), which the next update answers by rebuilding the same strip.
    FbcCheckFlange(20.0, "after the undo of the edit", report, figures, false);
}

// An input moved: the plate replaced by a copy moved by 10 in z, as an edit
// of another tool replaces it, then the update. The flange follows: the
// upright strip on the moved edge, 20 wide.
void FbcMoveThePlate(CRhinoDoc& doc, E2eReport& report, std::string& figures)
{
    const CRhinoObject* plate = nullptr;
    for (const CRhinoObject* o : E2eLiveObjects(doc)) {
        if (o->Attributes().Name() == ON_wString(u"Plate")) plate = o;
    }
    const ON_Brep* brep = plate ? ON_Brep::Cast(plate->Geometry()) : nullptr;
    report.Check(brep != nullptr, "no plate to move");
    if (!brep) return;
    ON_Brep moved(*brep);
    moved.Transform(ON_Xform::TranslationTransformation(ON_3dVector(0, 0, 10)));
    const unsigned int record = doc.BeginUndoRecordEx(u"Move the plate");
    report.Check(doc.ReplaceObject(CRhinoObjRef(plate), moved) != nullptr, "the plate cannot be replaced");
    doc.EndUndoRecord(record);
    zh::App::RunIdle();
    const size_t from = zh::InputLog().size();
    report.Check(E2ePlay("!ZorUpdateAll\n", "move.zhm", nullptr), "the update logged:\n" + E2eLogSince(from));
    const std::vector<HevKrFeatureDefinition*> flanges = E2eDefinitionsOfType(u"HevKrFlange");
    HevKrFeatureDefinition* d = flanges.size() == 1 ? flanges[0] : nullptr;
    report.Check(d && d->GetStatus() == 0, "the flange is not up to date after the plate moved");
    const CRhinoObject* result = E2eResultObject(d);
    const ON_Brep* body = result ? ON_Brep::Cast(result->Geometry()) : nullptr;
    report.Check(body && body->IsValid(), "the flange has no valid result after the plate moved");
    if (!body) return;
    const orvane_e2e::FlsFigures m = orvane_e2e::MeasureFlangeStrip(*body, 10.0);
    figures += orvane_e2e::FlsFigureLine(m, "after the plate moved");
    for (const std::string& fault : orvane_e2e::FlsFaults(m, 20.0, "after the plate moved")) report.Check(false, fault);
}

[[noreturn]] void FlangeBlendCurveRunChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-flange-blendcurve-", "flange.zh3dm",
                                                      "--flange");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eParametricFeaturesWithDoubleClick(report);
    if (!report.text.empty()) E2eFinish(report);

    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    std::map<std::string, std::string> afterFlange, afterBlend, beforeSave;
    std::map<std::string, double> savedFlange;
    std::string figures, blendId;
    const int stepsBefore = opened->UndoRecordCount();
    CRhinoDoc* reopened = nullptr;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_FLANGE_BLENDCURVE_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "flange-blendcurve.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what == "screenshot flange") {
            afterFlange = orvane_test::ObjectBytes(*d);
            report.Check(afterFlange.size() == before.size() + 1,
                         "the flange left " + std::to_string(afterFlange.size()) + " objects");
            report.Check(d->UndoRecordCount() == stepsBefore + 1,
                         "the flange left " + std::to_string(d->UndoRecordCount() - stepsBefore) + " undo steps");
            FbcCheckFlange(20.0, "after OK", report, figures);
        } else if (what == "screenshot blendcurve") {
            afterBlend = orvane_test::ObjectBytes(*d);
            const int steps = d->UndoRecordCount();
            report.Check(afterBlend.size() == afterFlange.size() + 1,
                         "the blend curve left " + std::to_string(afterBlend.size()) + " objects");
            report.Check(steps == stepsBefore + 2,
                         "the blend curve left " + std::to_string(steps - stepsBefore - 1) + " undo steps");
            if (const CRhinoObject* r = E2eResultObject(FbcCheckBlendCurve("after OK", report, figures)))
                blendId = orvane_test::IdText(r->ModelObjectId());
            // The plate, the lines and the flange stay as they were.
            for (const auto& [id, bytes] : afterFlange) {
                const auto now = afterBlend.find(id);
                report.Check(now != afterBlend.end() && now->second == bytes, "an object changed with the blend curve");
            }
        } else if (what == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*d) == before,
                         "one undo does not give back every object's bytes from before the command");
            report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(),
                         "one undo leaves a definition in the feature manager");
        } else if (what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == afterFlange, "one redo does not bring back the ids and bytes");
            FbcCheckFlange(20.0, "after the redo", report, figures);
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
            const std::vector<HevKrFeatureDefinition*> flanges = E2eDefinitionsOfType(u"HevKrFlange");
            savedFlange = FbcFlangeValues(flanges.size() == 1 ? flanges[0] : nullptr);
        } else if (what.rfind("!_Open", 0) == 0) {
            reopened = d;
        }
    });
    orvane_e2e::E2eCheckPlayedAndReopened(clean, logStart, opened, reopened, report);

    // The reopened document: as saved, the flange and the blend curve as
    // stored ("ResultDeviation" kept to five decimals), and a second save
    // writes the file's bytes again.
    report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
    {
        HevKrFeatureDefinition* flange = FbcCheckFlange(20.0, "after the reopen", report, figures);
        const std::map<std::string, double> values = FbcFlangeValues(flange);
        report.Check(!values.empty() && values == savedFlange, "the reopened flange's values differ from the saved ones");
        const double deviation = values.count("ResultDeviation") ? values.at("ResultDeviation") : -1.0;
        report.Check(deviation >= 0.0 && std::round(deviation * 1e5) / 1e5 == deviation,
                     "ResultDeviation " + std::to_string(deviation) + " is not kept to five decimals");
    }
    const CRhinoObject* blend = E2eResultObject(FbcCheckBlendCurve("after the reopen", report, figures));
    report.Check(blend && orvane_test::IdText(blend->ModelObjectId()) == blendId, "the blend curve's id changed");
    orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, fs::current_path() / "flange-blendcurve.zh3dm", report);
    if (report.text.empty()) FbcEditByDoubleClick(*reopened, report, figures);
    if (report.text.empty()) FbcMoveThePlate(*reopened, report, figures);
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"flange", "blendcurve"}, fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR,
                                    orvane_e2e::E2eOutFolder(), report);
    E2eFinish(report);
}

TEST(FlangeBlendCurveRun, TheMacroMakesTheFlangeAndTheBlendCurveUndoesSavesReopensAndEditsTheFlange)
{
    EXPECT_EXIT(FlangeBlendCurveRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
