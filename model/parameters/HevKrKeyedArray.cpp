/*
 * Compares name keys and takes name or id keys from parameters, so that a sorted collection can
 * place and find its entries by the sign of one comparison.
 */
#include "model/parameters/HevKrKeyedArray.h"

int HevKrCompareKeys(const HevKrWString& a, const HevKrWString& b) {
    const char16_t* da = a.GetData();
    const char16_t* db = b.GetData();
    if (da == nullptr || db == nullptr) {
        return da == db ? 0 : (da == nullptr ? -1 : 1);
    }
    const int la = a.GetLength();
    const int lb = b.GetLength();
    const int common = la < lb ? la : lb;
    // For "ab" against "abc" the 2 common units are equal, so the loop ends without an answer and
    // the lengths decide: 2 < 3 gives -1.
    for (int i = 0; i < common; ++i) {
        const auto ca = static_cast<std::uint16_t>(da[i]);
        const auto cb = static_cast<std::uint16_t>(db[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

HevKrWString ParameterNameKey(const HevKrParBase* element) {
    if (element != nullptr) {
        return element->GetName();
    }
    // The missing text: a string whose buffer has been moved away.
    HevKrWString missing;
    HevKrWString taker(std::move(missing));
    return missing;
}

int ParameterIdKey(const HevKrParBase* element) { return element != nullptr ? element->GetFirstId() : 0; }
