// The feature's inputs as a command prepares the edit of a feature: which
// feature inputs it is built from, whether they still reach their objects,
// and how many parameters make it depend on other objects.
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrFeatureInputWalk.h"

#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"

#include <algorithm>

using HevKrFeatureInputWalk::ForEachFeatureInput;

void HevKrFeature::UpdateInputs(HevKrParList* list, bool force) {
    if (!force && !m_inputs.empty()) {
        return;
    }
    m_inputs.clear();
    ForEachFeatureInput(
        list,
        [this](HevKrFeatureInput* input) {
            input->SetCollectedByFeature(true);
            const HevKrRefPtr<HevKrFeatureInput> held(input);
            if (std::find(m_inputs.begin(), m_inputs.end(), held) == m_inputs.end()) {
                m_inputs.push_back(held);
            }
        },
        0);
}

bool HevKrFeature::HasInputError() const {
    for (const HevKrRefPtr<HevKrFeatureInput>& input : m_inputs) {
        if (!input) {
            continue;
        }
        if (input->GetUnresolvedCount() > 0) {
            return true;
        }
        for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
            const HevKrFeatureInfo* info = item ? item->GetEffectiveInfo() : nullptr;
            // An item that names an object which is gone cannot be built from.
            if (info != nullptr && info->GetImplPtr() != nullptr && (info->IsDeleted() || !info->IsValid())) {
                return true;
            }
        }
    }
    return false;
}

void HevKrFeature::SetParameterList(HevKrParList* list) { m_parameterList = HevKrRefPtr<HevKrBaseUnknown>(list); }

HevKrParList* HevKrFeature::GetParameterList() const { return static_cast<HevKrParList*>(m_parameterList.Get()); }

int HevKrFeature::CountDependentParameters() const {
    int count = 0;
    ForEachFeatureInput(
        GetParameterList(),
        [&count](HevKrFeatureInput* input) {
            for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
                if (item && item->GetEffectiveInfo() != nullptr) {
                    ++count;
                    return;
                }
            }
        },
        0);
    return count;
}
