/*
 * Keeps the highlight tool's shading with the document as an analysis and puts it back on the
 * model after loading. Keep stores a copy of the tool's list in the single definition of type
 * "HevKrXHighlights", updating the one it finds or adding a new one. For a loaded analysis,
 * ComputeResults only subscribes to the document-opened event; OnDocumentOpened then builds
 * operation and mapping from the stored "ShadingType" and hands the result to the global shading
 * registry. m_showQueued is true while that subscription is pending, and m_fromTool, once set,
 * stops this operator from showing anything again.
 */
#include "features/other/RynHighlightsKept.h"

#include "analysis/shading/HevKrCurvatureShading.h"
#include "analysis/shading/HevKrDepthShading.h"
#include "analysis/shading/HevKrFlatSpotShading.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/HevKrHighlightsShading.h"
#include "analysis/shading/HevKrRadiusShading.h"
#include "analysis/shading/HevKrRenderingShading.h"
#include "analysis/shading/HevKrShadingHost.h"
#include "analysis/shading/HevKrSplitlineShading.h"
#include "features/other/RynHighlightsOperator.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"

namespace {

// The tool's list template names the kept analysis's type.
constexpr const char16_t* kKeptType = u"HevKrXHighlights";

// Null for a missing list, a missing "Surface" parameter or one that is not a feature input, so
// callers need a single test. The pointer does not own the input; the list has to outlive its use.
HevKrFeatureInput* KeptSurfaces(const HevKrParList* list) {
    return list != nullptr ? dynamic_cast<HevKrFeatureInput*>(list->FindParameter(HevKrWString(u"Surface")).Get())
                           : nullptr;
}

}  // namespace

HevKrRefPtr<HevKrShadingOperation> RynMakeShadingOperation(int type, const HevKrRefPtr<HevKrParList>& list) {
    // The cases make references to different concrete classes; this turns each into the common
    // base reference that the function returns.
    const auto cell = [](auto operation) { return HevKrRefPtr<HevKrShadingOperation>(operation.Get()); };
    switch (type) {
        case HevKrShadingHighlights:
            return cell(HevKrMakeRef<HevKrHighlightsOperation>(list));
        case HevKrShadingSplitlines:
            return cell(HevKrMakeRef<HevKrSplitlineOperation>(list));
        case HevKrShadingFlatSpots:
            return cell(HevKrMakeRef<HevKrFlatSpotOperation>(list));
        case HevKrShadingCurvature:
            return cell(HevKrMakeRef<HevKrCurvatureOperation>(list));
        case HevKrShadingRendering:
            return cell(HevKrMakeRef<HevKrRenderingOperation>(list));
        case HevKrShadingDepth:
            return cell(HevKrMakeRef<HevKrDepthOperation>(list));
        case HevKrShadingRadius: {
            auto radius = HevKrMakeRef<HevKrRadiusOperation>(list);
            // Set while the concrete type is still at hand, before the conversion to the base
            // reference. The host services are looked up when the factory is called, not here, and
            // without a host it gives no progress object.
            radius->SetProgressFactory([]() -> std::unique_ptr<HevKrProgressCallbackInterface> {
                HevKrShadingHostServices* services = HevKrGetShadingHostServices();
                return services != nullptr ? services->CreateProgress() : nullptr;
            });
            return cell(radius);
        }
        default:
            return HevKrRefPtr<HevKrShadingOperation>();
    }
}

// Has to cover the same types as RynMakeShadingOperation: OnDocumentOpened needs both an operation
// and a mapping and shows nothing when either is null.
HevKrRefPtr<HevKrDspMapping> RynMakeShadingMapping(int type) {
    switch (type) {
        case HevKrShadingHighlights:
            return HevKrRefPtr<HevKrDspMapping>(HevKrHighlightsMapping::Create().Get());
        case HevKrShadingSplitlines:
            return HevKrRefPtr<HevKrDspMapping>(HevKrSplitlineMapping::Create().Get());
        case HevKrShadingFlatSpots:
            return HevKrRefPtr<HevKrDspMapping>(HevKrFlatSpotMapping::Create().Get());
        case HevKrShadingCurvature:
            return HevKrRefPtr<HevKrDspMapping>(HevKrCurvatureMapping::Create().Get());
        case HevKrShadingRendering:
            return HevKrRefPtr<HevKrDspMapping>(HevKrRenderingMapping::Create().Get());
        case HevKrShadingDepth:
            return HevKrRefPtr<HevKrDspMapping>(HevKrDepthMapping::Create().Get());
        case HevKrShadingRadius:
            return HevKrRefPtr<HevKrDspMapping>(HevKrRadiusMapping::Create().Get());
        default:
            return HevKrRefPtr<HevKrDspMapping>();
    }
}

RynHighlightsAnalysisOperator::RynHighlightsAnalysisOperator() { SetObjectKind(2); }

// Defined here because the header only forward-declares HevKrShadingOperation, which the release
// of m_operation needs in full.
RynHighlightsAnalysisOperator::~RynHighlightsAnalysisOperator() = default;

// A temporary tool operator fills the list, so the kept analysis has the tool's parameters without
// a second table to maintain. The list goes out by reference and does not depend on the temporary.
void RynHighlightsAnalysisOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    RynHighlightsOperator tool;
    tool.CreateParameterList(out);
}

HevKrWString RynHighlightsAnalysisOperator::GetFeatureType() const { return HevKrWString(kKeptType); }

// True when the object is one of the stored surfaces, either the same pointer or the same object
// by IsSameObject. Empty entries are skipped, and a null object or a list without the input
// answers false.
bool RynHighlightsAnalysisOperator::AcceptsObject(const HevKrFeatureInfo* object) {
    HevKrFeatureInput* input = KeptSurfaces(GetParameterList());
    if (input == nullptr || object == nullptr) return false;
    for (const HevKrRefPtr<HevKrFeatureInfo>& held : input->GetFeatureInfos(false, false)) {
        if (held && (held.Get() == object || held->IsSameObject(object))) return true;
    }
    return false;
}

// The base class computes first, and a nonzero answer from it goes out unchanged. Nothing is shown
// here; at most one subscription is made, however often the analysis is computed before the
// document is open.
int RynHighlightsAnalysisOperator::ComputeResults(int mode) {
    const int answer = HevKrAnalysisOperator::ComputeResults(mode);
    // The tool's own shading is on the model while the analysis it kept is
    // in this session; a kept analysis read from a file shows it once the
    // document it came with is open (its objects are those of the document
    // in front), then its operation keeps the materials in step with the
    // document.
    if (answer != 0 || m_fromTool || m_operation || m_showQueued) return answer;
    m_showQueued = true;
    Subscribe(&HevKrGlobalShadingInfo::GetInstance(), HevKrGlobalShadingInfo::DocumentOpenedEvent(),
              &RynHighlightsAnalysisOperator::OnDocumentOpened, 0);
    return 0;
}

void RynHighlightsAnalysisOperator::OnDocumentOpened(HevKrEvent&, HevKrEventSender&, int) {
    // Unsubscribing before any test makes this a one-time call even when a return below ends it
    // early. In that case m_fromTool is still false, so a later ComputeResults can queue the
    // showing again.
    Unsubscribe(&HevKrGlobalShadingInfo::GetInstance());
    m_showQueued = false;
    if (m_fromTool || m_operation || !IsVisible()) return;
    // The visible flag is also held by the definition, which is found by its operator. Hidden
    // there means no shading is built, which is how a state stored by FollowShown takes effect.
    for (const auto& analysis : HevKrAnalysisManager::Instance().GetAnalyses()) {
        if (analysis && analysis->GetOperator().Get() == this && !analysis->IsVisible()) return;
    }
    HevKrParList* list = GetParameterList();
    HevKrFeatureInput* input = KeptSurfaces(list);
    if (input == nullptr || input->GetFeatureInfos(false, false).empty()) return;
    const int type = list->GetInt(u"ShadingType");
    const HevKrRefPtr<HevKrDspMapping> mapping = RynMakeShadingMapping(type);
    m_operation = RynMakeShadingOperation(type, HevKrRefPtr<HevKrParList>(list));
    if (!m_operation || !mapping) return;
    // As the tool shows its shading: the registry's entry, the type, the
    // operation on the stored surfaces, the entry shown.
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();
    shading.SelectOrCreateEntry(HevKrRefPtr<HevKrFeature>());
    shading.SetCurrentShadingType(type);
    input->RestoreBReps();
    shading.DetachCurrentMaterials(false, true);
    m_operation->Activate(HevKrPartDocument::GetCurrent(), mapping, HevKrRefPtr<HevKrFeatureInput>(input), true, true,
                          true, false);
    m_operation->UpdateMapping(0, false);
    shading.SetVisible(true, false);
    shading.UnlockCurrent();
    // As a finished run of the tool leaves it: the materials stay with the
    // registry, which keeps them in step with the document.
    m_operation.Reset();
    // Set although the shading came from a file: from here on the registry holds it, and
    // ComputeResults must not queue it a second time.
    m_fromTool = true;
}

// The document's kept highlights, or null.
static HevKrAnalysisDefinition* KeptHighlights() {
    // The first analysis of the kept type that has a parameter list wins, so callers may use the
    // list without a test.
    for (const auto& analysis : HevKrAnalysisManager::Instance().GetAnalyses()) {
        if (analysis && analysis->GetTypeName() == HevKrWString(kKeptType) && analysis->GetParameterList() != nullptr) {
            return analysis.Get();
        }
    }
    return nullptr;
}

// Does nothing without a kept analysis or when its operator is of another class. Otherwise a
// pending showing is dropped, so that a later document-opened event cannot put the stored shading
// over the tool's.
void RynHighlightsAnalysisOperator::HandOverToTool() {
    HevKrAnalysisDefinition* analysis = KeptHighlights();
    auto* kept = analysis != nullptr ? dynamic_cast<RynHighlightsAnalysisOperator*>(analysis->GetOperator().Get())
                                     : nullptr;
    if (kept == nullptr) return;
    if (kept->m_showQueued) kept->Unsubscribe(&HevKrGlobalShadingInfo::GetInstance());
    kept->m_showQueued = false;
    if (kept->m_operation) {
        // The tool starts from its own inputs, as after opening a model
        // without kept shading: the restored materials go with the shading
        // that made them.
        kept->m_operation.Reset();
        HevKrGlobalShadingInfo::GetInstance().DetachCurrentMaterials(false, false);
    }
    kept->m_fromTool = true;
}

void RynHighlightsAnalysisOperator::FollowShown(bool shown) {
    if (HevKrAnalysisDefinition* kept = KeptHighlights()) kept->RestoreVisibleFlag(shown);
}

void RynHighlightsAnalysisOperator::Keep(const HevKrParList& list) {
    HevKrAnalysisManager& manager = HevKrAnalysisManager::Instance();
    HevKrRefPtr<HevKrParList> copy;
    // The copy separates the kept parameters from the tool's list, which the tool may go on
    // changing. If cloning fails, an analysis kept earlier stays as it was.
    HevKrParFactory::Instance().CloneList(copy, HevKrRefPtr<HevKrParBase>(const_cast<HevKrParList*>(&list)));
    if (!copy) return;
    if (HevKrAnalysisDefinition* analysis = KeptHighlights()) {
        // One kept shading per document, as the registry shows one.
        HevKrParFactory::Instance().AssignList(HevKrRefPtr<HevKrParList>(analysis->GetParameterList()), copy);
        analysis->RestoreVisibleFlag(true);
        // Must come before PrepareOperator: it sets m_fromTool, so a computation from there on
        // does not queue a showing over the tool's shading.
        HandOverToTool();
        analysis->PrepareOperator();
        analysis->SetStatus(0);
        return;
    }
    auto op = HevKrMakeRef<RynHighlightsAnalysisOperator>();
    // Set before the operator is prepared, for the same reason as in the update above: the tool's
    // shading is already on the model.
    op->m_fromTool = true;
    op->SetParameterList(copy);
    const HevKrWString type(kKeptType);
    auto definition = HevKrMakeRef<HevKrAnalysisDefinition>();
    definition->Init(HevKrRefPtr<HevKrAnalysisOperator>(op.Get()),
                     manager.MakeUniqueAnalysisName(HevKrWString(u"Highlights"), type), type);
    definition->PrepareOperator();
    // Added last, when the definition has its operator, name, type and list, so the manager does
    // not receive a half-built analysis.
    manager.AddAnalysis(definition.Get());
}
