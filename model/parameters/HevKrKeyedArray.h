// A small ordered collection of counted references, sorted by a key that a
// key function takes from each element when it is inserted. The feature side
// keeps the parameters it looks up by name in one: at most one element per
// key, ascending key order, walked with an internal cursor.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrParBase.h"
#include "framework/HevKrString.h"

// Key order of names: code unit by code unit as unsigned 16-bit values, a
// prefix before the longer text, a missing (null) text before every text.
// Unlike a zero-terminated comparison, characters after an embedded zero
// still count, so equal keys are exactly equal length and equal code units.
int HevKrCompareKeys(const HevKrWString& a, const HevKrWString& b);
inline int HevKrCompareKeys(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The key functions of parameters: the name, and the first id. A null
// element has the null name and id 0 (the collection never asks for it).
HevKrWString ParameterNameKey(const HevKrParBase* element);
int ParameterIdKey(const HevKrParBase* element);

template <class Key, class Element = HevKrParBase>
class HevKrKeyedArray {
public:
    using KeyFunction = Key (*)(const Element*);

    struct Entry {
        Key key{};
        HevKrRefPtr<Element> element;
    };

    // An empty collection; the growth step equals the capacity given. A
    // negative capacity counts as 0 (a full array then grows by one entry).
    HevKrKeyedArray(int capacity, KeyFunction keyFunction) { Create(capacity, keyFunction); }
    // A copy holds the same entries and grows by the same step.
    HevKrKeyedArray(const HevKrKeyedArray& other) : m_growthStep(other.m_growthStep) { Assign(other); }
    HevKrKeyedArray& operator=(const HevKrKeyedArray& other) {
        Assign(other);
        return *this;
    }
    // Every entry releases its element when the collection goes.
    ~HevKrKeyedArray() = default;

    // Empties the collection (releasing its elements) and starts it afresh
    // with the capacity, growth step and key function given.
    void Create(int capacity, KeyFunction keyFunction) {
        const int n = capacity > 0 ? capacity : 0;
        std::vector<Entry> fresh;
        m_entries.swap(fresh);
        m_count = 0;
        m_capacity = n;
        m_growthStep = n;
        m_cursor = 0;
        m_keyFunction = keyFunction;
        // The old entries release their elements last, when this object is
        // already consistent again.
    }

    // Exactly the other's entries (keys and elements, in its order) and its
    // key function; the capacity grows to the other's count when smaller,
    // the growth step stays. Assigning a collection to itself changes nothing.
    void Assign(const HevKrKeyedArray& other) {
        if (&other == this) {
            return;
        }
        const int capacity = m_capacity > other.m_count ? m_capacity : other.m_count;
        std::vector<Entry> fresh(other.m_entries.begin(), other.m_entries.begin() + other.m_count);
        m_entries.swap(fresh);
        m_count = other.m_count;
        m_capacity = capacity;
        m_keyFunction = other.m_keyFunction;
        if (m_cursor > m_count) {
            m_cursor = m_count;
        }
    }

    // Sorted insertion. False, and nothing changes, when the element is null,
    // the collection has no key function, an entry with the element's key
    // exists, or the collection cannot grow any further.
    bool Insert(Element* element) {
        if (element == nullptr || m_keyFunction == nullptr) {
            return false;
        }
        Key key = m_keyFunction(element);
        int position = m_count;
        for (int i = 0; i < m_count; ++i) {
            const int order = HevKrCompareKeys(m_entries[i].key, key);
            if (order == 0) {
                return false;
            }
            if (order > 0) {
                position = i;
                break;
            }
        }
        if (m_count + 1 > m_capacity && !Grow(m_count + 1)) {
            return false;
        }
        Entry entry;
        entry.key = std::move(key);
        entry.element = element;
        m_entries.insert(m_entries.begin() + position, std::move(entry));
        ++m_count;
        return true;
    }

    // The element whose key equals key (a new counted reference), or empty.
    HevKrRefPtr<Element> Find(const Key& key) const {
        const int index = IndexOf(key);
        return index >= 0 ? m_entries[index].element : HevKrRefPtr<Element>();
    }
    // The element held under the key of the given element, or empty.
    HevKrRefPtr<Element> Find(const Element* element) const {
        if (element == nullptr || m_keyFunction == nullptr) {
            return HevKrRefPtr<Element>();
        }
        return Find(m_keyFunction(element));
    }

    // Cursor walk: First, then Next until it answers empty.
    HevKrRefPtr<Element> First() {
        m_cursor = 0;
        return m_count > 0 ? m_entries[0].element : HevKrRefPtr<Element>();
    }
    HevKrRefPtr<Element> Next() {
        if (m_cursor < m_count) {
            ++m_cursor;
        }
        return m_cursor < m_count ? m_entries[m_cursor].element : HevKrRefPtr<Element>();
    }

    // Releases every element in use, once the collection is empty again.
    void Clear() {
        std::vector<Entry> released;
        released.swap(m_entries);
        m_count = 0;
        m_cursor = 0;
    }

    // Removes the entry with the key, the later entries moving down; its
    // former index, or -1 when there is none.
    int Remove(const Key& key) {
        const int index = IndexOf(key);
        if (index < 0) {
            return -1;
        }
        RemoveEntries(index, index + 1);
        return index;
    }

    // Removes the entries from the one with key `from` up to, not including,
    // the one with key `to`; the number removed. Nothing is removed when
    // either key is absent or `to` does not come after `from`.
    int RemoveRange(const Key& from, const Key& to) {
        const int first = IndexOf(from);
        const int last = IndexOf(to);
        if (first < 0 || last <= first) {
            return 0;
        }
        RemoveEntries(first, last);
        return last - first;
    }

    // Grows the capacity to at least n; false only when that is impossible.
    bool Reserve(int n) { return n <= m_capacity || Grow(n); }

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    int GetGrowthStep() const { return m_growthStep; }
    int GetCursor() const { return m_cursor; }
    KeyFunction GetKeyFunction() const { return m_keyFunction; }
    // Entry i in key order (0 <= i < count); null key and element outside.
    const Entry* GetEntry(int i) const { return i >= 0 && i < m_count ? &m_entries[i] : nullptr; }

private:
    // Index of the entry with an equal key, or -1. Integer keys are looked
    // up by bisection once there are more than four; the entries are sorted
    // and unique, so both ways find the same entry.
    int IndexOf(const Key& key) const {
        if constexpr (std::is_integral_v<Key>) {
            if (m_count > 4) {
                int low = 0;
                int high = m_count;
                while (low < high) {
                    const int mid = low + (high - low) / 2;
                    const int order = HevKrCompareKeys(m_entries[mid].key, key);
                    if (order == 0) {
                        return mid;
                    }
                    if (order < 0) {
                        low = mid + 1;
                    } else {
                        high = mid;
                    }
                }
                return -1;
            }
        }
        for (int i = 0; i < m_count; ++i) {
            if (HevKrCompareKeys(m_entries[i].key, key) == 0) {
                return i;
            }
        }
        return -1;
    }

    void RemoveEntries(int first, int last) {
        const int removed = last - first;
        m_entries.erase(m_entries.begin() + first, m_entries.begin() + last);
        m_count -= removed;
        if (m_cursor > m_count) {
            m_cursor = m_count;
        }
    }

    // The capacity becomes capacity + growth step, but at least `needed`;
    // the entries stay where they are (the capacity is a count: the storage
    // holds the entries in use only).
    bool Grow(int needed) {
        constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
        std::int64_t capacity = static_cast<std::int64_t>(m_capacity) + m_growthStep;
        if (capacity < needed) {
            capacity = needed;
        }
        if (capacity > kMax) {
            capacity = kMax;
        }
        if (capacity < needed || capacity <= m_capacity) {
            return false;
        }
        m_capacity = static_cast<int>(capacity);
        return true;
    }

    // Only the entries in use: every feature's operator keeps a table of ten
    // slots, and an empty slot would still carry a key (a name's buffer).
    std::vector<Entry> m_entries;
    int m_count = 0;
    int m_capacity = 0;
    int m_growthStep = 0;
    int m_cursor = 0;
    KeyFunction m_keyFunction = nullptr;
};

// The collection the feature side keeps its named parameters in.
using HevKrParNameArray = HevKrKeyedArray<HevKrWString>;
