// The dialog group's selection input of that name; null without the group or
// when the name is no selection input.
#pragma once

#include "framework/HevKrString.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

inline HevKrParUISelInfo* RynSelectionInput(HevKrParUI* group, const char16_t* name) {
    return group != nullptr ? dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(HevKrWString(name)).Get())
                            : nullptr;
}
