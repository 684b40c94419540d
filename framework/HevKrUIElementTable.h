// The small array in which a UI list keeps its child elements with their
// names, so that it can walk them in order and find one by name. A plain
// object owned by its list; entries beyond the count are spare room.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

class HevKrUIElementTable {
public:
    // Gives the name of an element object; the list installs the function
    // that returns a UI element's name.
    using KeyFunction = HevKrString (*)(const HevKrBaseUnknown* element);

    struct Entry {
        HevKrString name;
        HevKrRefPtr<HevKrBaseUnknown> element;
    };

    // Walks the entries in use: Start, then Element and Next while they
    // answer true.
    class Cursor {
    public:
        explicit Cursor(const HevKrUIElementTable* table) : m_table(table) {}

        // Back to the first entry; true when the table has an entry in use.
        bool Start();
        // The element of the entry at the cursor; an empty holder when the
        // cursor is not on an entry in use.
        const HevKrRefPtr<HevKrBaseUnknown>& Element() const;
        // To the next entry; true while the cursor is on an entry in use.
        bool Next();
        int GetIndex() const { return m_index; }

    private:
        const HevKrUIElementTable* m_table;
        int m_index = 0;
    };

    // count 0, capacity and initial capacity n, n empty entries.
    HevKrUIElementTable(int capacity, KeyFunction keyFunction);
    // Capacity 0 and the other's initial capacity, then an assignment: the
    // copy's capacity is the other's count.
    HevKrUIElementTable(const HevKrUIElementTable& other);
    // Grows only when the other's count does not fit; entries at or beyond
    // the new count keep what they held.
    HevKrUIElementTable& operator=(const HevKrUIElementTable& other);
    ~HevKrUIElementTable();

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    int GetInitialCapacity() const { return m_initialCapacity; }
    KeyFunction GetKeyFunction() const { return m_keyFunction; }

    // The list's own operations fill entries and move the count; the count
    // stays within 0 and the capacity.
    void SetCount(int count);
    // Entry by index; no bounds check, the index is below the capacity.
    Entry& EntryAt(int index) { return m_entries[index]; }
    const Entry& EntryAt(int index) const { return m_entries[index]; }

private:
    void DestroyEntries();

    int m_count = 0;
    int m_capacity = 0;
    int m_initialCapacity = 0;
    Entry* m_entries = nullptr;
    KeyFunction m_keyFunction = nullptr;
};
