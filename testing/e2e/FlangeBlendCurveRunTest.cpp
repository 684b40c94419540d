// The blend curve from start to end, as a designer makes it, played
// headless from testing/macros/flange-blendcurve.zhm on flange.zh3dm (a
// plate and two lines): the blend curve picked and set through its command
// and dialog and kept as a feature, undone and redone, saved and reopened.
// The plug-in is linked into the program, so the checks read the document
// and the feature manager directly. The run is a child process: the plug-in
// loads once per process.
//
// The blend is measured against the lines (E2eBlendCurveEnds.h): it starts
// at CurveA's end and ends at CurveB's start within 1e-9, tangent to the
// lines with their curvature 0 there. The definition is checked input by
// input and with its continuities; the bytes of every object around the
// undo, the redo and the reopen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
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

// The feature manager's definitions of the type.
std::vector<HevKrFeatureDefinition*> FbcDefinitions(const char16_t* type)
{
    std::vector<HevKrFeatureDefinition*> out;
    for (const auto& d : HevKrFeatureManager::Instance().GetDefinitions()) {
        if (d && d->GetTypeName() == HevKrWString(type)) out.push_back(d.Get());
    }
    return out;
}

// The names of the objects the input's items reference.
std::string FbcInputNames(HevKrFeatureDefinition& d, const char16_t* input)
{
    std::string out;
    HevKrParList* list = d.GetParameterList();
    auto* in = list ? dynamic_cast<HevKrFeatureInput*>(list->FindParameter(HevKrWString(input)).Get()) : nullptr;
    if (!in) return "(no input)";
    for (const HevKrRefPtr<HevKrBRepAccess>& item : in->GetItems()) {
        const HevKrFeatureInfo* info = item ? item->GetFeatureInfo() : nullptr;
        const CRhinoObject* o = info ? info->GetObject() : nullptr;
        out += "[" + (o ? o->Attributes().Name().ToUtf8() : std::string("?")) + "]";
    }
    return out;
}

const CRhinoObject* FbcResult(HevKrFeatureDefinition* d)
{
    return d && d->GetResult() ? d->GetResult()->GetObject() : nullptr;
}

// The one blend-curve definition: status 0, "BlendCrvInput1" CurveA,
// "BlendCrvInput2" CurveB, continuity 2 at both ends; its result a curve
// joining the lines' ends as the closed form says.
HevKrFeatureDefinition* FbcCheckBlendCurve(const std::string& when, E2eReport& report, std::string& figures)
{
    const std::vector<HevKrFeatureDefinition*> blends = FbcDefinitions(u"HevKrXBlendCrv");
    report.Check(blends.size() == 1, when + ": " + std::to_string(blends.size()) + " blend-curve definitions");
    if (blends.size() != 1) return nullptr;
    HevKrFeatureDefinition* d = blends[0];
    report.Check(d->GetStatus() == 0, when + ": the blend curve's status is " + std::to_string(d->GetStatus()));
    const std::string first = FbcInputNames(*d, u"BlendCrvInput1"), second = FbcInputNames(*d, u"BlendCrvInput2");
    report.Check(first == "[CurveA]", when + ": BlendCrvInput1 holds " + first);
    report.Check(second == "[CurveB]", when + ": BlendCrvInput2 holds " + second);
    if (HevKrParList* list = d->GetParameterList()) {
        for (const char16_t* c : {u"BlendCrvEdgeCond1", u"BlendCrvEdgeCond2"}) {
            report.Check(list->GetInt(HevKrWString(c)) == 2,
                         when + ": " + zh::Utf16ToUtf8(c) + " " + std::to_string(list->GetInt(HevKrWString(c))));
        }
    }
    const CRhinoObject* result = FbcResult(d);
    const ON_Curve* curve = result ? ON_Curve::Cast(result->Geometry()) : nullptr;
    report.Check(curve && curve->IsValid(), when + ": the blend curve has no valid result curve");
    if (curve) {
        const orvane_e2e::BceFigures m = orvane_e2e::MeasureBlendCurve(*curve);
        figures += orvane_e2e::BceFigureLine(m, when);
        for (const std::string& fault : orvane_e2e::BceFaults(m, when)) report.Check(false, fault);
    }
    return d;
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
    std::map<std::string, std::string> afterBlend, beforeSave;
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
        if (what == "screenshot blendcurve") {
            afterBlend = orvane_test::ObjectBytes(*d);
            report.Check(afterBlend.size() == before.size() + 1,
                         "the blend curve left " + std::to_string(afterBlend.size()) + " objects");
            report.Check(d->UndoRecordCount() == stepsBefore + 1,
                         "the blend curve left " + std::to_string(d->UndoRecordCount() - stepsBefore) + " undo steps");
            if (const CRhinoObject* r = FbcResult(FbcCheckBlendCurve("after OK", report, figures)))
                blendId = orvane_test::IdText(r->ModelObjectId());
            // The plate and the lines stay as they were.
            for (const auto& [id, bytes] : before) {
                const auto now = afterBlend.find(id);
                report.Check(now != afterBlend.end() && now->second == bytes, "an input changed with the blend curve");
            }
        } else if (what == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*d) == before,
                         "one undo does not give back every object's bytes from before the command");
            report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(),
                         "one undo leaves a definition in the feature manager");
        } else if (what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == afterBlend, "one redo does not bring back the ids and bytes");
            FbcCheckBlendCurve("after the redo", report, figures);
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
        } else if (what.rfind("!_Open", 0) == 0) {
            reopened = d;
        }
    });
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    report.Check(reopened != nullptr && reopened != opened, "no reopened document");
    if (!reopened || reopened == opened) E2eFinish(report);

    // The reopened document: as saved, the blend curve as stored, and a
    // second save writes the file's bytes again.
    report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
    const CRhinoObject* blend = FbcResult(FbcCheckBlendCurve("after the reopen", report, figures));
    report.Check(blend && orvane_test::IdText(blend->ModelObjectId()) == blendId, "the blend curve's id changed");
    {
        std::vector<std::uint8_t> again;
        report.Check(zh::WriteDocumentBytes(*reopened, again), "the reopened document does not write");
        const std::string file = E2eReadFile(fs::current_path() / "flange-blendcurve.zh3dm");
        report.Check(!file.empty() && std::string(again.begin(), again.end()) == file,
                     "save, open and save again do not give the same bytes");
    }
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"blendcurve"}, fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR,
                                    orvane_e2e::E2eOutFolder(), report);
    E2eFinish(report);
}

TEST(FlangeBlendCurveRun, TheMacroMakesTheBlendCurveUndoesRedoesSavesAndReopensIt)
{
    EXPECT_EXIT(FlangeBlendCurveRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
