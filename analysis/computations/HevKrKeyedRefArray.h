// An array of counted references filed by an int key: ascending keys, each
// key once. The key of an entry comes from the object itself (a key
// function), so a caller files objects without naming their keys and finds
// them again by key.
//
// Searches scan linearly below five entries and bisect from five on; the
// growth step is the initial capacity. References held by the array are its
// own: Insert adds one, Remove, Clear and destruction release them, the
// lookups hand out new ones.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <algorithm>
#include <utility>
#include <vector>

template <class T>
class HevKrKeyedRefArray {
public:
    using KeyFunction = int (*)(const T*);

    struct Entry {
        int key = 0;
        HevKrRefPtr<T> object;
    };

    HevKrKeyedRefArray(int capacity, KeyFunction keyOf)
        : m_capacity(std::max(capacity, 0)), m_growthStep(std::max(capacity, 0)), m_keyOf(keyOf) {
        m_entries.reserve(static_cast<std::size_t>(m_capacity));
    }
    HevKrKeyedRefArray(const HevKrKeyedRefArray& other) { Assign(other); }
    HevKrKeyedRefArray& operator=(const HevKrKeyedRefArray& other) {
        if (this != &other) {
            Assign(other);
        }
        return *this;
    }
    ~HevKrKeyedRefArray() { Clear(); }

    // Same growth step and key function; the entries with references of
    // their own; the cursor starts over.
    void Assign(const HevKrKeyedRefArray& other) {
        Clear();
        m_growthStep = other.m_growthStep;
        m_keyOf = other.m_keyOf;
        Reserve(static_cast<int>(other.m_entries.size()));
        m_entries = other.m_entries;
    }

    // False (nothing changes) for a null pointer, without key function, or
    // when the key is filed already.
    bool Insert(T* object) {
        if (object == nullptr || m_keyOf == nullptr) {
            return false;
        }
        const int key = m_keyOf(object);
        bool present = false;
        const int position = InsertPosition(key, present);
        if (present) {
            return false;
        }
        if (GetCount() >= m_capacity) {
            Reserve(std::max(m_capacity + m_growthStep, GetCount() + 1));
        }
        Entry entry;
        entry.key = key;
        entry.object = HevKrRefPtr<T>(object);
        m_entries.insert(m_entries.begin() + position, std::move(entry));
        return true;
    }

    // Index of the key; -1 when absent.
    int Find(int key) const {
        const int count = GetCount();
        if (count == 0) {
            return -1;
        }
        if (count < 5) {
            for (int i = 0; i < count; ++i) {
                if (m_entries[static_cast<std::size_t>(i)].key == key) {
                    return i;
                }
            }
            return -1;
        }
        int lo = 0;
        int hi = count - 1;
        if (KeyAt(lo) == key) {
            return lo;
        }
        if (KeyAt(hi) == key) {
            return hi;
        }
        if (key < KeyAt(lo) || key > KeyAt(hi)) {
            return -1;
        }
        while (hi - lo > 1) {
            const int probe = lo + (hi - lo + 1) / 2;
            const int k = KeyAt(probe);
            if (k == key) {
                return probe;
            }
            if (k < key) {
                lo = probe;
            } else {
                hi = probe;
            }
        }
        return -1;
    }

    HevKrRefPtr<T> Get(int key) const {
        const int index = Find(key);
        return index < 0 ? HevKrRefPtr<T>() : m_entries[static_cast<std::size_t>(index)].object;
    }
    HevKrRefPtr<T> Get(const T* object) const {
        return object == nullptr || m_keyOf == nullptr ? HevKrRefPtr<T>() : Get(m_keyOf(object));
    }

    // The entry's former index; -1 when absent.
    int Remove(int key) {
        const int index = Find(key);
        if (index >= 0) {
            m_entries.erase(m_entries.begin() + index);
            if (m_cursor > GetCount()) {
                m_cursor = GetCount();
            }
        }
        return index;
    }

    // Iteration over the entries in key order.
    class Iterator {
    public:
        Iterator(const HevKrKeyedRefArray* array, int index) : m_array(array), m_index(index) {}
        void Advance() { ++m_index; }
        // Advances; whether the end is not reached yet.
        bool AdvanceAndCheck() {
            ++m_index;
            return !AtEnd();
        }
        bool AtEnd() const { return m_array == nullptr || m_index >= m_array->GetCount(); }
        // Back to the front; whether there is an entry.
        bool Reset() {
            m_index = 0;
            return !AtEnd();
        }
        const Entry& Current() const { return m_array->m_entries[static_cast<std::size_t>(m_index)]; }
        int GetIndex() const { return m_index; }

    private:
        const HevKrKeyedRefArray* m_array;
        int m_index;
    };

    Iterator Begin() const { return Iterator(this, 0); }
    Iterator End() const { return Iterator(this, GetCount()); }

    // Removes the entries from the first iterator's key up to, not
    // including, the second's (an iterator at the end stands for "all the
    // rest").
    void RemoveRange(const Iterator& from, const Iterator& to) {
        if (from.AtEnd()) {
            return;
        }
        const int fromKey = from.Current().key;
        const bool toEnd = to.AtEnd();
        const int toKey = toEnd ? 0 : to.Current().key;
        std::vector<Entry> kept;
        kept.reserve(m_entries.size());
        for (Entry& e : m_entries) {
            const bool inRange = e.key >= fromKey && (toEnd || e.key < toKey);
            if (!inRange) {
                kept.push_back(std::move(e));
            }
        }
        m_entries = std::move(kept);
        if (m_cursor > GetCount()) {
            m_cursor = GetCount();
        }
    }

    // Cursor to the front; the first object, null when empty.
    HevKrRefPtr<T> First() {
        m_cursor = 0;
        return GetCount() > 0 ? m_entries.front().object : HevKrRefPtr<T>();
    }
    // Advances the cursor while it is below the count; the object there,
    // null past the end (and on every later call).
    HevKrRefPtr<T> Next() {
        if (m_cursor < GetCount()) {
            ++m_cursor;
        }
        return m_cursor < GetCount() ? m_entries[static_cast<std::size_t>(m_cursor)].object : HevKrRefPtr<T>();
    }

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int GetCapacity() const { return m_capacity; }
    int GetKeyAt(int index) const { return KeyAt(index); }
    const HevKrRefPtr<T>& GetAt(int index) const { return m_entries[static_cast<std::size_t>(index)].object; }

    void Clear() {
        // Released one by one with the array already empty, so that an
        // object dying here finds a consistent array.
        std::vector<Entry> old;
        old.swap(m_entries);
        m_cursor = 0;
        old.clear();
    }

    void Reserve(int n) {
        if (n > m_capacity) {
            m_capacity = n;
            m_entries.reserve(static_cast<std::size_t>(n));
        }
    }

private:
    int KeyAt(int index) const { return m_entries[static_cast<std::size_t>(index)].key; }

    // Where the key goes; `present` when it is filed already.
    int InsertPosition(int key, bool& present) const {
        present = false;
        const int count = GetCount();
        if (count < 5) {
            for (int i = 0; i < count; ++i) {
                const int k = KeyAt(i);
                if (k == key) {
                    present = true;
                    return i;
                }
                if (k > key) {
                    return i;
                }
            }
            return count;
        }
        int lo = 0;
        int hi = count - 1;
        if (KeyAt(lo) == key || KeyAt(hi) == key) {
            present = true;
            return KeyAt(lo) == key ? lo : hi;
        }
        if (key < KeyAt(lo)) {
            return 0;
        }
        if (key > KeyAt(hi)) {
            return count;
        }
        // KeyAt(lo) < key < KeyAt(hi) holds throughout.
        while (hi - lo > 1) {
            const int probe = lo + (hi - lo + 1) / 2;
            const int k = KeyAt(probe);
            if (k == key) {
                present = true;
                return probe;
            }
            if (k < key) {
                lo = probe;
            } else {
                hi = probe;
            }
        }
        return hi;
    }

    int m_capacity = 0;
    int m_growthStep = 0;
    std::vector<Entry> m_entries;
    KeyFunction m_keyOf = nullptr;
    int m_cursor = 0;
};
