// What the smoothing and the split tools of the control-point modelling
// operator look their tools up with.
#pragma once

#include "framework/HevKrParList.h"

// The tool list of an element of a tool array: the element's child of the
// name, or the element itself when it has none (an element made from the
// tool's prototype is that list).
inline HevKrParList* RynModelingToolListOf(const HevKrRefPtr<HevKrParList>& element, const char16_t* name) {
    if (!element) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> found;
    element->FindChild(HevKrWString(name), found);
    auto* child = dynamic_cast<HevKrParList*>(found.Get());
    return child != nullptr ? child : element.Get();
}
