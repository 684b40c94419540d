// The blend feature's inputs by name, for the feature's own sources.
#pragma once

#include "framework/HevKrParList.h"
#include "model/parameters/HevKrFeatureInput.h"

// The feature input of the name in the list; null without a list or when
// the name is no feature input.
inline HevKrFeatureInput* RynBlendFindInput(const HevKrParList* list, const char16_t* name) {
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get())
                                                              : nullptr;
}
