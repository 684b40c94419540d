// The fill operator's parameters as its table gives them, for the tests of
// the fill controller and of the dialog bound to its group, until the fill
// operator is built: the curves, the common and the four side
// continuities, and the tolerance (a length, 0.01).
#pragma once

#include "model/features/HevKrParFactory.h"

namespace fill_test {

inline void AddFillOperatorTable(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddFeatureInput(list, u"Curves", 1, true, false, false, true);
    f.AddIntParameter(list, u"Continuity", 1, 0);
    for (const char16_t* side : {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}) {
        f.AddIntParameter(list, side, 1, 0);
    }
    f.AddDoubleParameter(list, u"Tolerance", 1, 0.01, 4);
}

// A fresh list of that table; empty when none can be made.
inline HevKrRefPtr<HevKrParList> MakeFillOperatorList() {
    HevKrRefPtr<HevKrParList> list;
    HevKrParFactory::Instance().CreateFromFeatureTemplate(HevKrWString(u"FillOperatorTestType"), AddFillOperatorTable,
                                                          list);
    return list;
}

}  // namespace fill_test
