// Typed access by name to the direct values of a parameter list, for the
// operators that keep their whole state in their list (saved views, display
// lists). A missing list or value is quiet: getters answer false or empty,
// setters do nothing.
#pragma once

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrString.h"

// The direct child value of the name; null when the list or the value is
// missing.
inline HevKrRefPtr<HevKrParValue> HevKrNamedChildValue(const HevKrParList* list, const char16_t* name) {
    HevKrRefPtr<HevKrParValue> value;
    if (list != nullptr) {
        list->FindChildValue(HevKrWString(name), value);
    }
    return value;
}

inline bool HevKrGetNamedBool(const HevKrParList* list, const char16_t* name) {
    HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(list, name);
    return value ? value->GetBool() : false;
}

inline void HevKrSetNamedBool(const HevKrParList* list, const char16_t* name, bool state) {
    if (HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(list, name)) {
        value->SetBool(state);
    }
}

inline HevKrWString HevKrGetNamedWString(const HevKrParList* list, const char16_t* name) {
    HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(list, name);
    return value ? value->GetWString() : HevKrWString();
}

inline void HevKrSetNamedWString(const HevKrParList* list, const char16_t* name, const HevKrWString& text) {
    if (HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(list, name)) {
        value->SetWString(text);
    }
}
