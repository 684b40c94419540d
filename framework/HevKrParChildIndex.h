// The two indexes through which a parameter list finds its children: by name
// and by first id. Controllers read parameters by name and UI elements route
// notifications by id many times per user action, so both are hashed once a
// list has been searched with more than a handful of children; a small list
// is searched in place. A document holds one list per feature with dozens of
// children, most of which are never searched by key again once read: the
// children are kept in one array, their names are read from the children
// themselves while the name index is just that (each child under its own
// name, no two alike), and the tables of positions are made when a search
// first needs them. Reading a list in its own order finds each child where
// the previous one ended, without any table.
#pragma once

#include <cstdint>
#include <memory>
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
    // Gives back the spare room of the entries and the tables, once a list's
    // children are all in; tables are made again when a search needs them.
    void Fit();
    // A child of this index is about to take another name: the index keeps
    // finding it under the name it was registered with.
    void OnChildRenaming(const HevKrParBase* child);
    // A child of this index is about to take another first id: the index
    // keeps finding it under the id it was registered with.
    void OnChildIdChanging(const HevKrParBase* child);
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
    // The child under exactly this shared name, found without making a
    // table (as a list asks while its children are added).
    HevKrParBase* LookupSharedName(const HevKrParName& name) const;

    // The children of the id index in a fixed order (the order in which their
    // ids were first registered), each once. Every walk over a list's
    // children uses this order, so that two walks of equal lists agree.
    int GetCount() const { return static_cast<int>(m_children.size()); }
    HevKrParBase* GetAt(int position) const;
    // Where the children's references lie (null without children): a walk
    // over many lists asks for it ahead.
    const void* GetChildrenData() const { return m_children.empty() ? nullptr : m_children.data(); }
    int GetNameCount() const { return static_cast<int>(NameEntryCount()); }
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
    // Position tables, made on demand. Each holds position + 1 per slot (0
    // empty); an empty table is not made yet.
    struct Tables {
        std::vector<std::uint16_t> ids;
        std::vector<std::uint16_t> names;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t FindIdPosition(std::int32_t id) const;
    std::size_t FindNamePosition(const HevKrWString& name) const;
    // Materialised names only.
    std::size_t FindEntryPosition(const HevKrWString& name, std::uint64_t hash) const;
    // Derived names only: the child under exactly this shared name.
    std::size_t FindSharedNamePosition(const HevKrParName& name) const;
    const HevKrParName& NameAt(std::size_t position) const;
    HevKrParBase* ChildOfName(std::size_t position) const;
    std::size_t NameEntryCount() const;
    std::int32_t IdAt(std::size_t position) const;
    std::size_t IdCount() const { return m_children.size(); }
    Tables& EditTables() const;
    // The table for the id or name entries, made when missing and the
    // entries are more than can be searched in place; null while they are
    // few.
    const std::vector<std::uint16_t>* IdTable() const;
    const std::vector<std::uint16_t>* NameTable() const;
    // Places the entry just appended in a table that exists, growing it
    // when it is more than half full.
    void PlaceNewId(std::size_t position) const;
    void PlaceNewName(std::size_t position) const;
    void DropNameTable() const;
    // The name index becomes an explicit list, equal to the derived one.
    void Materialise();
    // Insert-or-assign into the explicit list.
    void RegisterEntry(const HevKrParName& name, HevKrParBase* child);
    template <typename KeyHash>
    static void BuildTable(std::vector<std::uint16_t>& table, std::size_t count, KeyHash keyHash);
    static void PlaceInTable(std::vector<std::uint16_t>& table, std::uint64_t hash, std::size_t position);
    // The smallest table size that keeps count entries at most half full.
    static std::size_t FittedTableSize(std::size_t count);

    // Children in registration order of their ids (a replaced id keeps its
    // place).
    std::vector<HevKrRefPtr<HevKrParBase>> m_children;
    // The id each child was registered under: null while that is the id each
    // child has now (the usual case, read from the children); the explicit
    // list once a child held here took another id.
    std::unique_ptr<std::vector<std::int32_t>> m_ids;
    // Null while the name index is each child under its own name (the names
    // all differ); the explicit list otherwise (a name given apart, a name
    // taken over by a later child, names cleared).
    std::unique_ptr<std::vector<NameEntry>> m_names;
    // A table is kept at most half full, so a table of up to 65,536 slots
    // never holds a position above 32,768: such a table has one 16-bit unit
    // per slot, a larger one two (low unit first).
    mutable std::unique_ptr<Tables> m_tables;
    // Where the last search by name ended: the next child is tried first.
    mutable std::uint32_t m_hint = 0;
    // Searches by name that found no table and walked the children: a list
    // searched again and again out of its order gets its table.
    mutable std::uint16_t m_walks = 0;
};
