// The parameter arrays two lists of one feature type hold under the same name,
// walked element by element: how settings are carried from one copy of a list
// to another.
#pragma once

#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "model/parameters/HevKrParArray.h"

// The array of the name found by the deep search of the list; null when it is
// missing or not an array.
inline HevKrRefPtr<HevKrParArray> HevKrFindParArray(const HevKrParList& list, const HevKrWString& name) {
    HevKrRefPtr<HevKrParBase> found;
    list.FindParameter(name, found, -1);
    if (found && HevKrIsA<HevKrParArray>(found.Get())) {
        return HevKrRefPtr<HevKrParArray>(static_cast<HevKrParArray*>(found.Get()));
    }
    return nullptr;
}

// Calls visit(fromElement, toElement) with element k of the array in from and
// element k of the array in to, for every k of the first that both hold.
// Nothing when either list lacks the array.
template <class Visit>
void HevKrForEachParArrayElementPair(const HevKrParList& from, const HevKrParList& to, const HevKrWString& arrayName,
                                     Visit visit) {
    HevKrRefPtr<HevKrParArray> fromArray = HevKrFindParArray(from, arrayName);
    HevKrRefPtr<HevKrParArray> toArray = HevKrFindParArray(to, arrayName);
    if (!fromArray || !toArray) {
        return;
    }
    for (int k = 0; k < fromArray->GetCount(); ++k) {
        HevKrRefPtr<HevKrParList> fromElement;
        HevKrRefPtr<HevKrParList> toElement;
        if (!fromArray->GetElement(k, fromElement) || !toArray->GetElement(k, toElement) || !fromElement ||
            !toElement) {
            continue;
        }
        visit(*fromElement, *toElement);
    }
}
