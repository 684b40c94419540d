// Analyses kept in the model outlive undo, redo, a save and a reopen:
// testing/macros/analyses-survive.zhm played headless on
// parametric-inputs.zh3dm. A fillet of the hood and the side, then on its
// result a connection check, curvature combs, the deviation of the rail, a
// section, reflection lines and the highlight lines. Undo takes back the
// fillet: no analysis shows anything of it (each keeps itself); redo brings
// the fillet back and every analysis shows on it again what it showed
// before; the model saved and opened again holds every analysis naming the
// fillet, with the same figures, and writes the bytes it was read from.
//
// The figures are read from the analyses' results as drawn (every result's
// kind, visibility and the boxes of its curves and graph points, the
// marks' values) and from the connection check's result values; the
// highlight lines from the shading registry: whether it shows, each
// entry's shading type and the objects its materials are on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <algorithm>
#include "analysis/shading/HevKrFeatureShadingInfo.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "framework/HevKrDspMapping.h"
#include "host/services/HevKrShadedAnalysisModeImpl.h"
#include "kernel/primitives/Krx3DBox.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrAnalysisOperator.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eRun.h"
#include "topology/HevKrTopObject.h"

namespace {

namespace fs = std::filesystem;
using orvane_e2e::E2eReport;

// The analyses the macro makes, by type.
const char16_t* const kAsvTypes[] = {u"HevKrConnectChecker", u"HevKrCurvature", u"HevKrDeviation", u"HevKrSection",
                                     u"HevKrReflections", u"HevKrXHighlights"};

const CRhinoObject* AsvNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(doc)) {
        if (o->Attributes().Name().ToUtf8() == name) return o;
    }
    return nullptr;
}

HevKrAnalysisDefinition* AsvAnalysis(const char16_t* type)
{
    for (const auto& a : HevKrAnalysisManager::Instance().GetAnalyses()) {
        if (a && a->GetTypeName() == HevKrWString(type)) return a.Get();
    }
    return nullptr;
}

std::string AsvBox(const HevKrTopObject* object)
{
    if (object == nullptr) return "none";
    Krx3DBox box;
    object->GetBoundingBox(box);
    if (box.IsEmpty()) return "empty";
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
    box.GetLimits(x0, x1, y0, y1, z0, z1);
    char text[200];
    std::snprintf(text, sizeof text, "[%.6f %.6f %.6f | %.6f %.6f %.6f]", x0, y0, z0, x1, y1, z1);
    return text;
}

// What an analysis shows, as numbers: each shown result's kind, the boxes
// of its curves and graph points and its marks.
std::string AsvFigures(const HevKrAnalysisDefinition& analysis)
{
    std::string out;
    const auto* op = dynamic_cast<const HevKrAnalysisOperator*>(analysis.GetOperator().Get());
    if (op == nullptr) return "no operator";
    for (const auto& result : op->GetResults()) {
        if (!result || !result->IsVisible()) continue;
        out += result->GetTypeDescriptor()->name;
        if (const auto* curve = dynamic_cast<const HevKrAnalysisResultCurve*>(result.Get())) {
            for (const auto& top : curve->GetTopObjectList()) out += " " + AsvBox(top.Get());
            HevKrAnalysisResultCurve::TopObjectList bases, tips;
            if (curve->GetGraph(bases, tips)) {
                for (const auto& tip : tips) out += " tip" + AsvBox(tip.Get());
            }
            double value = 0.0;
            Krx3DPoint at;
            char text[120];
            if (curve->GetFirstMark(value, at)) {
                std::snprintf(text, sizeof text, " mark %.6f", value);
                out += text;
            }
            if (curve->GetSecondMark(value, at)) {
                std::snprintf(text, sizeof text, " mark %.6f", value);
                out += text;
            }
        }
        out += "\n";
    }
    return out;
}

// What the highlight shading shows: the shading type of its entries and
// the ids of the objects shown in the shading analyses' mode.
std::string AsvShading(const CRhinoDoc& doc)
{
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();
    std::string out = shading.IsVisible() ? "shown" : "hidden";
    for (int i = 0; i < shading.GetEntryCount(); ++i) {
        if (const HevKrRefPtr<HevKrFeatureShadingInfo> entry = shading.GetEntryAt(i))
            out += " type " + std::to_string(entry->GetShadingType());
    }
    out += ":";
    std::vector<std::string> ids;
    for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(doc)) {
        if (o->IsVisible() && o->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId))
            ids.push_back(orvane_test::IdText(o->ModelObjectId()));
    }
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) out += " " + id;
    return out + "\n";
}

// The ids of the objects the analysis's inputs name.
std::vector<std::string> AsvInputIds(const HevKrAnalysisDefinition& analysis)
{
    std::vector<std::string> ids;
    const HevKrBuildOperator* op = analysis.GetOperator().Get();
    if (op == nullptr) return ids;
    HevKrBuildOperator::InfoList infos;
    op->CollectAllInputInfos(infos, false);
    for (const auto& info : infos) {
        if (info && info->GetObject()) ids.push_back(orvane_test::IdText(info->GetObject()->ModelObjectId()));
    }
    return ids;
}

struct AsvState {
    std::map<std::string, std::string> figures;
    std::map<std::string, std::vector<std::string>> inputs;
    // Each analysis's list as the document stream stores it.
    std::map<std::string, std::string> lists;
};

AsvState AsvRead(const CRhinoDoc* doc)
{
    AsvState state;
    for (const char16_t* type : kAsvTypes) {
        const std::string key = ToUtf8StdString(HevKrWString(type));
        if (HevKrAnalysisDefinition* analysis = AsvAnalysis(type)) {
            state.figures[key] = key == "HevKrXHighlights" && doc ? AsvShading(*doc) : AsvFigures(*analysis);
            state.inputs[key] = AsvInputIds(*analysis);
            state.lists[key] = PlugInStreamTest::DumpList(analysis->GetParameterList());
        } else {
            state.figures[key] = "missing";
            state.lists[key] = "missing";
        }
    }
    return state;
}

[[noreturn]] void AsvRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-analyses-survive-",
                                                      "parametric-inputs.zh3dm", "--parametric-inputs");
    if (!opened) orvane_e2e::E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_ANALYSES_SURVIVE_MACRO);
    report.Check(!macro.empty(), "no macro analyses-survive.zhm");
    std::map<std::string, AsvState> states;
    std::string filletId;
    const std::size_t from = zh::InputLog().size();
    const bool clean = orvane_e2e::E2ePlay(macro, "analyses-survive.zhm", [&](const zh::InputItem& item) {
        if (item.kind != zh::InputKind::Screenshot) return;
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        if (doc == nullptr) return;
        states[item.name] = AsvRead(doc);
        if (item.name == "analyses-made") {
            if (const CRhinoObject* fillet = AsvNamed(*doc, "HevKrXFillet.1"))
                filletId = orvane_test::IdText(fillet->ModelObjectId());
        }
    });
    report.Check(clean, "the macro logged:\n" + orvane_e2e::E2eLogSince(from));
    report.Check(!filletId.empty(), "no fillet after the fillet command");
    const AsvState& made = states["analyses-made"];
    // The section cuts every object of the document; the others name theirs.
    const auto namesFillet = [&filletId](const AsvState& state, const std::string& type) {
        const auto ids = state.inputs.find(type);
        return type == "HevKrSection" || (ids != state.inputs.end() && std::find(ids->second.begin(), ids->second.end(),
                                                                                 filletId) != ids->second.end());
    };
    for (const auto& entry : made.figures) {
        report.Check(entry.second != "missing" && !entry.second.empty(), entry.first + " shows nothing on the fillet");
        report.Check(namesFillet(made, entry.first), entry.first + " does not name the fillet");
    }
    // Undone: each analysis is kept, none shows what it showed on the fillet.
    const AsvState& undone = states["analyses-undone"];
    for (const auto& entry : undone.figures) {
        report.Check(entry.second != "missing", entry.first + " went with the fillet's undo");
        report.Check(entry.second != made.figures.at(entry.first),
                     entry.first + " still shows the undone fillet's figures");
    }
    for (const char* when : {"analyses-redone", "analyses-reopened"}) {
        const AsvState& now = states[when];
        for (const auto& entry : made.figures) {
            const auto found = now.figures.find(entry.first);
            const std::string shown = found != now.figures.end() ? found->second : "missing";
            report.Check(shown == entry.second, std::string(when) + ": " + entry.first + " shows\n" + shown +
                                                    "instead of\n" + entry.second);
            report.Check(namesFillet(now, entry.first), std::string(when) + ": " + entry.first + " no longer names the fillet");
            report.Check(now.lists.at(entry.first) == states["analyses-redone"].lists.at(entry.first),
                         std::string(when) + ": the stored list of " + entry.first + " differs from the one saved");
        }
    }
    if (CRhinoDoc* reopened = RhinoApp().ActiveDoc()) {
        orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, fs::current_path() / "analyses-survive.zh3dm", report);
    }
    orvane_e2e::E2eFinish(report);
}

TEST(AnalysesSurviveRun, AnalysesOnAFeaturesResultOutliveUndoRedoASaveAndAReopen)
{
    EXPECT_EXIT(AsvRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
