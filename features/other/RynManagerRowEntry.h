// What the manager operators over a cached entry list (display lists, named
// views) share: the entry a row value of their parameter list designates.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/HevKrParList.h"

// The id of the entry at the row the list's int value rowName holds; 0 (no
// entry) when the list or the value is missing or the row is outside the
// entries.
template <class Entry>
int RynRowEntryId(const HevKrParList* list, const char16_t* rowName, const std::vector<Entry>& entries) {
    if (list == nullptr || !list->FindParameter(HevKrWString(rowName))) {
        return 0;
    }
    const int row = list->GetInt(HevKrWString(rowName));
    if (row < 0 || row >= static_cast<int>(entries.size())) {
        return 0;
    }
    return entries[static_cast<std::size_t>(row)].id;
}
