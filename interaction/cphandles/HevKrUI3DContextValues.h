// The parameters of the control-point tools' context frames: one
// HevKrParUIValue per operation, held in the frame's order and found by
// name. Shared by the control-net and control-polygon frames.
#pragma once

#include <array>
#include <initializer_list>
#include <string>

#include "framework/HevKrParUIValue.h"

namespace hevkr_context {

inline HevKrString Narrow(const char16_t* text) {
    std::string s;
    for (const char16_t* c = text; *c != 0; ++c) {
        s.push_back(static_cast<char>(*c));
    }
    return HevKrString(s.c_str());
}

// Bool parameters, all false, except the one named intName, which holds the int 0.
template <std::size_t N>
void MakeValues(std::array<HevKrRefPtr<HevKrParUIValue>, N>& values, const char16_t* const (&names)[N],
                const char16_t* intName) {
    for (std::size_t i = 0; i < N; ++i) {
        const bool isInt = std::u16string(names[i]) == intName;
        values[i] = HevKrMakeRef<HevKrParUIValue>(HevKrWString(names[i]), isInt ? HevKrParKindInt : HevKrParKindBool);
        // Every value starts off (0).
        if (isInt) {
            values[i]->SetInt(0);
        } else {
            values[i]->SetBool(false);
        }
    }
}

template <std::size_t N>
int IndexOf(const char16_t* const (&names)[N], const HevKrWString& name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == HevKrWString(names[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

template <std::size_t N>
void SetEnabled(std::array<HevKrRefPtr<HevKrParUIValue>, N>& values, const char16_t* const (&names)[N],
                std::initializer_list<const char16_t*> which, bool on) {
    for (const char16_t* name : which) {
        const int i = IndexOf(names, HevKrWString(name));
        if (i >= 0) {
            values[static_cast<std::size_t>(i)]->SetEnabled(on);
        }
    }
}

}  // namespace hevkr_context
