// The representation's view of the features its inputs depend on.
#include "model/features/HevKrFeatureRep.h"
#include "model/features/HevKrFeatureInputWalk.h"

#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParArray.h"

#include <algorithm>
#include <vector>

using HevKrFeatureInputWalk::ForEachFeatureInput;

bool HevKrFeatureRep::UpdateInputFeatures() {
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    std::vector<HevKrRefPtr<HevKrFeatureDefinition>> sources;
    ForEachFeatureInput(
        GetParameterList(),
        [&](HevKrFeatureInput* input) {
            for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
                const HevKrFeatureInfo* info = item ? item->GetEffectiveInfo() : nullptr;
                HevKrFeatureDefinition* definition = info != nullptr ? manager.FindFeature(info) : nullptr;
                // The feature being edited is not one of its own sources.
                if (definition == nullptr || definition->GetStatus() == 4) {
                    continue;
                }
                const HevKrRefPtr<HevKrFeatureDefinition> held(definition);
                if (std::find(sources.begin(), sources.end(), held) == sources.end()) {
                    sources.push_back(held);
                }
            }
        },
        0);
    bool upToDate = true;
    for (const HevKrRefPtr<HevKrFeatureDefinition>& definition : sources) {
        if (definition->GetStatus() == 1) {
            manager.UpdateFeature(definition.Get());
        }
        // Still waiting (1) or failed (2); a morphed source (3) is kept as it is.
        const int status = definition->GetStatus();
        if (status == 1 || status == 2) {
            upToDate = false;
        }
    }
    return upToDate;
}
