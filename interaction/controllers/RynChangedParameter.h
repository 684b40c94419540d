// The parameter a controller's change call is about: every controller's
// OnParameterChanged turns (changed, idOrCode) into it the same way.
#pragma once

#include "framework/HevKrParBase.h"
#include "model/parameters/HevKrParUI.h"

// Null for the codes (ids below 0), for calls with changed false and for ids
// the group does not hold.
inline HevKrRefPtr<HevKrParBase> RynFindChangedParameter(HevKrParUI* group, bool changed, int idOrCode) {
    HevKrRefPtr<HevKrParBase> parameter;
    if (group != nullptr && changed && idOrCode >= 0) {
        group->FindById(idOrCode, parameter, -1);
    }
    return parameter;
}
