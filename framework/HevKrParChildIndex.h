// The two indexes through which a parameter list finds its children: by name
// and by first id. Controllers read parameters by name and UI elements route
// notifications by id many times per user action, so both are hashed once a
// list has more than a handful of children; a small list is searched in
// place. A document holds one list per feature with dozens of children, so
// the entries are kept in plain arrays with open-addressed tables of their
// positions instead of one allocated node per key.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrParName.h"
#include "framework/HevKrString.h"

class HevKrParBase;
class HevKrParList;
class HevKrParValue;

class HevKrParChildIndex {
public:
    // h := h * 31 + u over every 16-bit code unit of the whole stored length,
    // in unsigned 64-bit arithmetic, starting at 0.
    static std::uint64_t HashName(const HevKrWString& name);
    // 64-bit FNV-1a over the four bytes of the id, lowest byte first.
    static std::uint64_t HashId(std::int32_t id);
    // Names are the same key when their code units are the same over the
    // whole length (case matters).
    static bool SameName(const HevKrWString& a, const HevKrWString& b);

    HevKrParChildIndex();
    ~HevKrParChildIndex();
    HevKrParChildIndex(const HevKrParChildIndex&) = delete;
    HevKrParChildIndex& operator=(const HevKrParChildIndex&) = delete;

    // Insert-or-assign under the child's first id and under its name: a child
    // stored under the same key before is replaced (and released from that
    // index). Each index then maps the key to the child registered last. A
    // null child is not registered.
    void Register(HevKrParBase* child);
    // Empties both indexes, releasing their references.
    void Clear();
    // Room for count children without growing: a copy of a list knows how
    // many children it will get.
    void Reserve(std::size_t count);
    // Gives back the spare room of the entries and sizes the tables for the
    // children held (at most half full), once a list's children are all in.
    void Fit();
    // Empties the name index only; the id index and its order stay.
    void ClearNames();
    // The name index becomes what ClearNames followed by RegisterName of
    // each pair in turn would make of it; left as it is when it already is
    // that (the usual case when a list takes the values of its own copy).
    void ReplaceNames(const std::vector<std::pair<HevKrParName, HevKrParBase*>>& names);
    // Insert-or-assign in the name index alone, under the given name.
    void RegisterName(const HevKrWString& name, HevKrParBase* child);
    void RegisterName(const HevKrParName& name, HevKrParBase* child);

    // Lookups: each fills the caller's holder (releasing what it held) with
    // the child, the child as a list or the child as a value, or null when
    // the key is missing or the child is of another class. No lookup creates
    // an entry.
    void FindChild(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out) const;
    void FindList(const HevKrWString& name, HevKrRefPtr<HevKrParList>& out) const;
    void FindValue(const HevKrWString& name, HevKrRefPtr<HevKrParValue>& out) const;
    void FindChildById(std::int32_t id, HevKrRefPtr<HevKrParBase>& out) const;
    void FindListById(std::int32_t id, HevKrRefPtr<HevKrParList>& out) const;
    void FindValueById(std::int32_t id, HevKrRefPtr<HevKrParValue>& out) const;

    // Raw lookups without a reference; null when missing.
    HevKrParBase* LookupName(const HevKrWString& name) const;
    HevKrParBase* LookupId(std::int32_t id) const;

    // The children of the id index in a fixed order (the order in which their
    // ids were first registered), each once. Every walk over a list's
    // children uses this order, so that two walks of equal lists agree.
    int GetCount() const { return static_cast<int>(m_byIdOrder.size()); }
    HevKrParBase* GetAt(int position) const;
    int GetNameCount() const { return static_cast<int>(m_byName.size()); }
    // True when the child is held by either index.
    bool Holds(const HevKrParBase* child) const;
    // Clears the parent link of every child of either index whose parent is
    // the given one: a child replaced in one index may live on in the other.
    void ClearParentLinks(const HevKrParBase* parent) const;

private:
    struct NameEntry {
        HevKrParName name;
        HevKrRefPtr<HevKrParBase> child;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t FindIdPosition(std::int32_t id) const;
    std::size_t FindNamePosition(const HevKrWString& name) const;
    std::size_t FindNamePosition(const HevKrWString& name, std::uint64_t hash) const;
    // Rebuilds a table of positions for the entries when it is missing or
    // more than half full; nothing while the entries are few.
    template <typename KeyHash>
    static void GrowTable(std::vector<std::uint16_t>& table, std::size_t count, KeyHash keyHash);
    static void PlaceInTable(std::vector<std::uint16_t>& table, std::uint64_t hash, std::size_t position);
    // The smallest table size that keeps count entries at most half full.
    static std::size_t FittedTableSize(std::size_t count);
    void RebuildTables(std::size_t size);

    // Entries in registration order of their keys; a replaced key keeps its
    // entry. Tables hold position + 1 per slot (0 empty) and are empty while
    // the entries are few enough to be searched in place.
    std::vector<std::pair<std::int32_t, HevKrRefPtr<HevKrParBase>>> m_byIdOrder;
    std::vector<NameEntry> m_byName;
    // A table is kept at most half full, so a table of up to 65,536 slots
    // never holds a position above 32,768: such a table has one 16-bit unit
    // per slot, a larger one two (low unit first).
    std::vector<std::uint16_t> m_idTable;
    std::vector<std::uint16_t> m_nameTable;
};
