// What saved views and display lists share: ids handed out by a process-wide
// counter, and a manager's ordered vector of items found by id or name with at
// most one of them active.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

// Ids 1, 2, ... in order. A counter at the top has no id left: it answers 0
// (unassigned) rather than wrapping to an id that is already in use.
class HevKrIdCounter {
public:
    int Next() {
        if (m_last == std::numeric_limits<int>::max()) {
            return 0;
        }
        return ++m_last;
    }
    // An id given from outside (a restored item): later ids come after it.
    void Claim(int id) {
        if (m_last < id) {
            m_last = id;
        }
    }
    void Reset() { m_last = 0; }
    int Last() const { return m_last; }

private:
    int m_last = 0;
};

// The smallest id >= 1 no item holds.
template <class Item>
int HevKrSmallestFreeItemId(const std::vector<HevKrRefPtr<Item>>& items) {
    std::set<int> used;
    for (const HevKrRefPtr<Item>& item : items) {
        used.insert(item->GetId());
    }
    int id = 1;
    while (used.count(id) != 0) {
        ++id;
    }
    return id;
}

// The first item with the id; null when none.
template <class Item>
HevKrRefPtr<Item> HevKrFindItemById(const std::vector<HevKrRefPtr<Item>>& items, int id) {
    for (const HevKrRefPtr<Item>& item : items) {
        if (item->GetId() == id) {
            return item;
        }
    }
    return HevKrRefPtr<Item>();
}

// The first item whose name (by the getter) equals the name exactly.
template <class Item>
HevKrRefPtr<Item> HevKrFindItemByName(const std::vector<HevKrRefPtr<Item>>& items, const HevKrWString& name,
                                      HevKrWString (Item::*getName)() const) {
    for (const HevKrRefPtr<Item>& item : items) {
        if (((*item).*getName)() == name) {
            return item;
        }
    }
    return HevKrRefPtr<Item>();
}

// Removes the first item with the id, keeping the order of the others; false
// when none has it.
template <class Item>
bool HevKrEraseItemById(std::vector<HevKrRefPtr<Item>>& items, int id) {
    auto it = std::find_if(items.begin(), items.end(),
                           [id](const HevKrRefPtr<Item>& item) { return item->GetId() == id; });
    if (it == items.end()) {
        return false;
    }
    items.erase(it);
    return true;
}

// baseName + ".n" for the smallest n >= 1 that no item is named by the getter;
// never the base name itself. At most one candidate per item is taken, so the
// walk ends.
template <class Item>
HevKrWString HevKrUniqueItemName(const std::vector<HevKrRefPtr<Item>>& items, const HevKrWString& baseName,
                                 HevKrWString (Item::*getName)() const) {
    for (int n = 1;; ++n) {
        HevKrWString candidate = baseName + HevKrWString(n, ".%d");
        if (!HevKrFindItemByName(items, candidate, getName)) {
            return candidate;
        }
    }
}

// The position of the first active item; -1 when none.
template <class Item>
int HevKrActiveItemIndex(const std::vector<HevKrRefPtr<Item>>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->IsActive()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Makes the target the only active item: the others active are switched off,
// and the target, when it was not active, is switched on and handed to
// onActivated. True when the target was switched on.
template <class Item, class OnActivated>
bool HevKrActivateOnlyItem(const std::vector<HevKrRefPtr<Item>>& items, const HevKrRefPtr<Item>& target,
                           OnActivated onActivated) {
    bool changed = false;
    for (const HevKrRefPtr<Item>& item : items) {
        if (item == target) {
            if (!item->IsActive()) {
                item->SetActive(true);
                onActivated(*item);
                changed = true;
            }
        } else if (item->IsActive()) {
            item->SetActive(false);
        }
    }
    return changed;
}
