// The fill operator's parameter list, for the tests of the fill controller
// and of the dialog bound to its group: the curves, the common and the four
// side continuities, and the tolerance (a length, 0.01).
#pragma once

#include "features/other/RynFillOperator.h"
#include "framework/HevKrParList.h"

namespace fill_test {

// A fresh list of the fill's template; empty when none can be made.
inline HevKrRefPtr<HevKrParList> MakeFillOperatorList() {
    auto op = HevKrMakeRef<RynFillOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    return list;
}

}  // namespace fill_test
