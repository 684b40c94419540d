/*
 * Lets operators whose result stands in for their input ask about that input's display, build
 * state and origin, and write geometry back to the document. The three queries answer false when
 * their pointer is null. The two writers work through the operator or the current document.
 * Results are matched to input items by position alone, so a caller must keep both lists in the
 * same order.
 */
#include "features/other/RynTrimOperatorServices.h"

#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"

bool RynInputDisplayDiffers(const HevKrFeatureInput* input, bool hide) {
    // With hide false, an input whose highlight flag is off answers false even if its objects are
    // hidden, because it was not this input that hid them.
    if (input == nullptr || (!hide && !input->IsHighlighted())) return false;
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
        if (info && info->IsVisible() == hide) return true;
    }
    return false;
}

bool RynTransactionFailed(const HevKrParList* list) {
    if (list == nullptr) return false;
    const int state = list->GetInt(HevKrWString(u"TransactionSuccess"));
    return state == 3 || state == 4;
}

bool RynAnyFeatureResult(const HevKrFeatureInput* input) {
    if (input == nullptr) return false;
    const HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
        if (info && manager.FindFeature(info.Get()) != nullptr) return true;
    }
    return false;
}

void RynReplaceInputGeometry(HevKrBuildOperator& op, HevKrFeatureInput* input,
                             const std::vector<HevKrRefPtr<HevKrTopObject>>& results) {
    if (results.empty() || input == nullptr) return;
    input->SetHighlighted(false);
    op.ApplyInputVisibility(input);
    const auto infos = input->GetFeatureInfos(false, false);
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!document) return;
    // Stops at the shorter list. An empty entry is skipped without shifting the others: with
    // results a, empty, c, items 0 and 2 are written.
    for (std::size_t i = 0; i < infos.size() && i < results.size(); ++i) {
        if (infos[i] && results[i]) document->ReplaceResultGeometry(infos[i].Get(), results[i].Get());
    }
}

void RynCreateFreeforms(HevKrBuildOperator& op, const std::vector<HevKrRefPtr<HevKrTopObject>>& pieces) {
    for (const HevKrRefPtr<HevKrTopObject>& piece : pieces) {
        HevKrRefPtr<HevKrFeatureInfo> made;
        op.CreateFreeform(made, piece, false);
    }
}
