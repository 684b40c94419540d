// What saved views and display lists share: ids handed out by a process-wide
// counter, and a manager's ordered vector of items found by id or name with at
// most one of them active.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <unordered_map>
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

// Counts the id changes of items that some manager has indexed, so that the
// manager's index knows when to look at its items again. Items not yet
// indexed (one just made and given its stored id) change nothing here.
class HevKrIdChangeCount {
public:
    void Note(bool indexed) {
        if (indexed) {
            ++m_changes;
        }
    }
    std::uint64_t Get() const { return m_changes; }

private:
    std::uint64_t m_changes = 0;
};

// A manager's index of its items by id: the position of the first item of
// each id, so that finding an item by id does not walk the vector. Items
// appended since the last lookup are taken in at the next one; an id change
// of an item taken in already (Item::GetIdChangeCount) or fewer items than
// were taken in make the next lookup take them all in again. A manager that
// removes or reorders items calls Invalidate.
template <class Item>
class HevKrItemIdIndex {
public:
    using Items = std::vector<HevKrRefPtr<Item>>;

    // The first item with the id; null when none.
    HevKrRefPtr<Item> Find(const Items& items, int id) const {
        if (m_changes != Item::GetIdChangeCount() || m_taken > items.size()) {
            Invalidate();
            m_changes = Item::GetIdChangeCount();
        }
        for (; m_taken < items.size(); ++m_taken) {
            Item& item = *items[m_taken];
            item.MarkIndexed();
            m_first.emplace(item.GetId(), m_taken);  // an earlier item keeps its place
        }
        const auto it = m_first.find(id);
        return it == m_first.end() ? HevKrRefPtr<Item>() : items[it->second];
    }
    // The smallest id >= 1 no item holds. Between two starts over of the
    // index ids are only ever added, so the search goes on from where the
    // last one ended.
    int SmallestFreeId(const Items& items) const {
        Find(items, 0);
        while (m_first.count(m_freeFrom) != 0) {
            ++m_freeFrom;
        }
        return m_freeFrom;
    }
    void Invalidate() const {
        m_first.clear();
        m_taken = 0;
        m_freeFrom = 1;
    }

private:
    mutable std::unordered_map<int, std::size_t> m_first;
    mutable std::size_t m_taken = 0;
    mutable std::uint64_t m_changes = 0;
    mutable int m_freeFrom = 1;
};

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
