/*
 * Manages an owned array of named element references, with a count of entries in use that is
 * separate from the capacity. Copying goes through assignment, which reuses the array when it is
 * large enough. The cursor reads the table's current count at each step and does not own the
 * table, which must outlive it.
 */
#include "framework/HevKrUIElementTable.h"

HevKrUIElementTable::HevKrUIElementTable(int capacity, KeyFunction keyFunction)
    : m_capacity(capacity > 0 ? capacity : 0),
      m_initialCapacity(capacity),
      m_keyFunction(keyFunction) {
    // A zero or negative capacity allocates nothing, although the initial capacity keeps the
    // number as given.
    if (m_capacity > 0) {
        m_entries = new Entry[m_capacity];
    }
}

HevKrUIElementTable::HevKrUIElementTable(const HevKrUIElementTable& other)
    : m_initialCapacity(other.m_initialCapacity) {
    *this = other;
}

HevKrUIElementTable& HevKrUIElementTable::operator=(const HevKrUIElementTable& other) {
    if (this == &other) {
        return *this;
    }
    // The old entries can go because all those in use are overwritten below. With capacity 4, a
    // source count of 6 reallocates to 6, while a count of 3 keeps the array and leaves the last
    // entry untouched.
    if (other.m_count > 0 && m_capacity < other.m_count) {
        DestroyEntries();
        m_entries = new Entry[other.m_count];
        m_capacity = other.m_count;
    }
    m_count = other.m_count;
    for (int i = 0; i < m_count; ++i) {
        m_entries[i].name = other.m_entries[i].name;
        // The holder takes its reference before it lets go of the old one.
        m_entries[i].element = other.m_entries[i].element;
    }
    m_keyFunction = other.m_keyFunction;
    return *this;
}

HevKrUIElementTable::~HevKrUIElementTable() {
    m_keyFunction = nullptr;
    DestroyEntries();
}

void HevKrUIElementTable::SetCount(int count) {
    if (count < 0) {
        count = 0;
    }
    if (count > m_capacity) {
        count = m_capacity;
    }
    // Lowering the count does not clear entries, so those beyond it still hold their element
    // references.
    m_count = count;
}

void HevKrUIElementTable::DestroyEntries() {
    delete[] m_entries;
    m_entries = nullptr;
    m_capacity = 0;
}

bool HevKrUIElementTable::Cursor::Start() {
    m_index = 0;
    return m_table != nullptr && m_table->m_count > 0;
}

const HevKrRefPtr<HevKrBaseUnknown>& HevKrUIElementTable::Cursor::Element() const {
    // The result is a reference, so the empty holder must outlive the call.
    static const HevKrRefPtr<HevKrBaseUnknown> none;
    if (m_table == nullptr || m_index < 0 || m_index >= m_table->m_count) {
        return none;
    }
    return m_table->m_entries[m_index].element;
}

bool HevKrUIElementTable::Cursor::Next() {
    ++m_index;
    return m_table != nullptr && m_index < m_table->m_count;
}
