// Small pieces the analysis operators of this folder share: building their
// parameter list, finding a feature input in it, the display colour taken
// from a global option or from the list, drawing the shown curve results and
// carrying a recomputed curve result's content over to the result that keeps
// its place.
#pragma once

#include "framework/HevKrColor.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayManager.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"

#include <cstdint>
#include <vector>

namespace RynAnalysisSupport {

using AddParameters = void (*)(HevKrParFactory&, const HevKrRefPtr<HevKrParList>&);

// The parameter list of an analysis feature of type: the visibility first,
// then the operator's own parameters.
inline void CreateAnalysisParameterList(const char16_t* type, AddParameters add, HevKrRefPtr<HevKrParList>& out,
                                        const char16_t* className) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(
        HevKrWString(type),
        [add](HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list) {
            factory.AddFeatureVisible(list);
            add(factory, list);
        },
        out, HevKrWString(className));
}

// The colour of a global option of three ints; fallback when the option is
// missing or holds fewer.
inline HevKrColor OptionColor(const HevKrParUIValue* option, const HevKrColor& fallback) {
    if (!option || option->GetInts().size() < 3) return fallback;
    const std::vector<std::int32_t>& c = option->GetInts();
    return HevKrColor(c[0], c[1], c[2]);
}

// The colour kept in the three ints of key.
inline HevKrColor ListColor(HevKrParList& list, const char16_t* key) {
    return HevKrColor(list.GetIntAt(key, 0), list.GetIntAt(key, 1), list.GetIntAt(key, 2));
}

// Unless the object shows its own colour ("IndColor"), the colour parameter
// key follows the global colour, so the dialog shows what is drawn.
inline void StoreGlobalColor(HevKrParList* list, const char16_t* key, const HevKrColor& global) {
    if (!list || list->GetBool(u"IndColor")) return;
    list->SetIntAt(key, 0, global.GetRed());
    list->SetIntAt(key, 1, global.GetGreen());
    list->SetIntAt(key, 2, global.GetBlue());
    list->PublishModify();
}

// The curve behind a result that is shown; null for a hidden result or one
// of another kind.
inline HevKrAnalysisResultCurve* VisibleCurve(HevKrAnalysisResult* result) {
    return result && result->IsVisible() ? dynamic_cast<HevKrAnalysisResultCurve*>(result) : nullptr;
}

// Draws the shown curve results anew, all in one colour.
template <class Results>
void ShowCurves(HevKrDisplayManager& display, const Results& results, const HevKrColor& colour) {
    display.ClearDisplay();
    for (const auto& result : results) {
        HevKrAnalysisResultCurve* curve = VisibleCurve(result.Get());
        if (!curve) continue;
        curve->SetColor(colour);
        curve->SetDisplayId(display.AddAnalysisCurve(curve));
    }
    display.RedrawDisplay();
}

// The lines and the graph of a recomputed result go to the one that keeps
// its place and display id; a result without a graph leaves the old graph.
inline void TakeCurveContent(HevKrAnalysisResultCurve& existing, HevKrAnalysisResultCurve& fresh) {
    existing.SetTopObjects(fresh.GetTopObjectList());
    HevKrAnalysisResultCurve::TopObjectList bases, tips;
    if (fresh.GetGraph(bases, tips)) existing.SetGraph(bases, tips);
}

}  // namespace RynAnalysisSupport
