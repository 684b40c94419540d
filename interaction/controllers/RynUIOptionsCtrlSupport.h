// Small helpers the options controller's sources share.
#pragma once

#include "framework/HevKrString.h"

namespace RynOptionsSupport {

inline HevKrWString W(const char16_t* text) { return HevKrWString(text); }

}  // namespace RynOptionsSupport
