#include "framework/HevKrParChildIndex.h"

#include <cstring>

#include "framework/HevKrParBase.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"

std::uint64_t HevKrParChildIndex::HashName(const HevKrWString& name) {
    const char16_t* data = name.GetData();
    return HevKrParName::HashText(data, data != nullptr ? name.GetLength() : 0);
}

std::uint64_t HevKrParChildIndex::HashId(std::int32_t id) {
    std::uint64_t h = 14695981039346656037ull;
    const std::uint32_t bits = static_cast<std::uint32_t>(id);
    for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xFFu;
        h *= 1099511628211ull;
    }
    return h;
}

bool HevKrParChildIndex::SameName(const HevKrWString& a, const HevKrWString& b) {
    const int lengthA = a.GetData() != nullptr ? a.GetLength() : 0;
    const int lengthB = b.GetData() != nullptr ? b.GetLength() : 0;
    if (lengthA != lengthB) {
        return false;
    }
    return lengthA == 0 || std::memcmp(a.GetData(), b.GetData(), sizeof(char16_t) * lengthA) == 0;
}

namespace {

// Children up to this count are searched in place, without a table.
constexpr std::size_t kInPlaceLimit = 8;

// While registering, whether a key is new is asked by a walk over the ids
// and the shared names (a word compare each) up to this many children, so
// that building a list makes no table.
constexpr std::size_t kWalkOnRegisterLimit = 64;

// A search by name that misses the next child tries this many after it
// before it asks a table: a reader that skips a few unstored children
// stays on the walk.
constexpr std::size_t kHintReach = 4;

// Searches by name out of order that walk a list before it gets a table.
constexpr std::uint16_t kWalksBeforeTable = 16;

// Spreads the key hashes over the low bits the table uses.
std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// Tables of up to this many slots have one unit a slot.
constexpr std::size_t kNarrowSlots = 65536;

std::size_t SlotCount(const std::vector<std::uint16_t>& table) {
    return table.size() <= kNarrowSlots ? table.size() : table.size() / 2;
}

std::uint32_t SlotAt(const std::vector<std::uint16_t>& table, std::size_t slot) {
    if (table.size() <= kNarrowSlots) {
        return table[slot];
    }
    return static_cast<std::uint32_t>(table[2 * slot]) | (static_cast<std::uint32_t>(table[2 * slot + 1]) << 16);
}

void SetSlot(std::vector<std::uint16_t>& table, std::size_t slot, std::uint32_t value) {
    if (table.size() <= kNarrowSlots) {
        table[slot] = static_cast<std::uint16_t>(value);
        return;
    }
    table[2 * slot] = static_cast<std::uint16_t>(value & 0xFFFFu);
    table[2 * slot + 1] = static_cast<std::uint16_t>(value >> 16);
}

// An empty table of that many slots.
std::vector<std::uint16_t> NewTable(std::size_t slots) {
    return std::vector<std::uint16_t>(slots <= kNarrowSlots ? slots : 2 * slots, 0);
}

}  // namespace

HevKrParChildIndex::HevKrParChildIndex() = default;

HevKrParChildIndex::~HevKrParChildIndex() = default;

void HevKrParChildIndex::PlaceInTable(std::vector<std::uint16_t>& table, std::uint64_t hash, std::size_t position) {
    const std::size_t mask = SlotCount(table) - 1;
    std::size_t slot = static_cast<std::size_t>(Mix(hash)) & mask;
    while (SlotAt(table, slot) != 0) {
        slot = (slot + 1) & mask;
    }
    SetSlot(table, slot, static_cast<std::uint32_t>(position + 1));
}

std::size_t HevKrParChildIndex::FittedTableSize(std::size_t count) {
    std::size_t size = 32;
    while (size < count * 2) {
        size *= 2;
    }
    return size;
}

template <typename KeyHash>
void HevKrParChildIndex::BuildTable(std::vector<std::uint16_t>& table, std::size_t count, KeyHash keyHash) {
    // Room to grow to twice the count before the next rebuild.
    table = NewTable(FittedTableSize(2 * count));
    for (std::size_t position = 0; position < count; ++position) {
        PlaceInTable(table, keyHash(position), position);
    }
}

HevKrParChildIndex::Tables& HevKrParChildIndex::EditTables() const {
    if (!m_tables) {
        m_tables = std::make_unique<Tables>();
    }
    return *m_tables;
}

const HevKrParName& HevKrParChildIndex::NameAt(std::size_t position) const {
    return m_names ? (*m_names)[position].name : m_children[position]->GetSharedName();
}

HevKrParBase* HevKrParChildIndex::ChildOfName(std::size_t position) const {
    return m_names ? (*m_names)[position].child.Get() : m_children[position].Get();
}

std::size_t HevKrParChildIndex::NameEntryCount() const { return m_names ? m_names->size() : m_children.size(); }

std::int32_t HevKrParChildIndex::IdAt(std::size_t position) const {
    return m_ids ? (*m_ids)[position] : m_children[position]->GetFirstId();
}

const std::vector<std::uint16_t>* HevKrParChildIndex::IdTable() const {
    const std::size_t count = IdCount();
    if (count <= kInPlaceLimit) {
        return nullptr;
    }
    Tables& tables = EditTables();
    if (tables.ids.empty()) {
        BuildTable(tables.ids, count, [this](std::size_t position) { return HashId(IdAt(position)); });
    }
    return &tables.ids;
}

const std::vector<std::uint16_t>* HevKrParChildIndex::NameTable() const {
    const std::size_t count = NameEntryCount();
    if (count <= kInPlaceLimit) {
        return nullptr;
    }
    Tables& tables = EditTables();
    if (tables.names.empty()) {
        BuildTable(tables.names, count, [this](std::size_t position) { return NameAt(position).Hash(); });
    }
    return &tables.names;
}

void HevKrParChildIndex::PlaceNewId(std::size_t position) const {
    if (!m_tables || m_tables->ids.empty()) {
        return;
    }
    std::vector<std::uint16_t>& table = m_tables->ids;
    if ((position + 1) * 2 > SlotCount(table)) {
        table.clear();  // made again, larger, by the next search
        return;
    }
    PlaceInTable(table, HashId(IdAt(position)), position);
}

void HevKrParChildIndex::PlaceNewName(std::size_t position) const {
    if (!m_tables || m_tables->names.empty()) {
        return;
    }
    std::vector<std::uint16_t>& table = m_tables->names;
    if ((position + 1) * 2 > SlotCount(table)) {
        table.clear();
        return;
    }
    PlaceInTable(table, NameAt(position).Hash(), position);
}

void HevKrParChildIndex::DropNameTable() const {
    if (m_tables) {
        m_tables->names = std::vector<std::uint16_t>();
    }
}

void HevKrParChildIndex::Reserve(std::size_t count) {
    if (count > m_children.capacity()) {
        m_children.reserve(count);
        if (m_ids) {
            m_ids->reserve(count);
        }
    }
    if (m_names && count > m_names->capacity()) {
        m_names->reserve(count);
    }
}

void HevKrParChildIndex::Fit() {
    m_walks = 0;
    m_children.shrink_to_fit();
    if (m_ids) {
        m_ids->shrink_to_fit();
    }
    if (m_names) {
        m_names->shrink_to_fit();
    }
    m_tables.reset();
}

std::size_t HevKrParChildIndex::FindIdPosition(std::int32_t id) const {
    // A walk over a few dozen ids in one array costs no more than a table.
    const std::size_t count = IdCount();
    const std::vector<std::uint16_t>* table = count > kWalkOnRegisterLimit ? IdTable() : nullptr;
    if (table == nullptr) {
        if (m_ids) {
            for (std::size_t position = 0; position < count; ++position) {
                if ((*m_ids)[position] == id) {
                    return position;
                }
            }
            return kNone;
        }
        for (std::size_t position = 0; position < count; ++position) {
            if (m_children[position]->GetFirstId() == id) {
                return position;
            }
        }
        return kNone;
    }
    const std::size_t mask = SlotCount(*table) - 1;
    for (std::size_t slot = static_cast<std::size_t>(Mix(HashId(id))) & mask; SlotAt(*table, slot) != 0;
         slot = (slot + 1) & mask) {
        const std::size_t position = SlotAt(*table, slot) - 1;
        if (IdAt(position) == id) {
            return position;
        }
    }
    return kNone;
}

std::size_t HevKrParChildIndex::FindNamePosition(const HevKrWString& name) const {
    const std::size_t count = NameEntryCount();
    if (count <= kInPlaceLimit) {
        for (std::size_t position = 0; position < count; ++position) {
            const HevKrWString& text = NameAt(position).Text();
            if (&text == &name || SameName(text, name)) {
                return position;
            }
        }
        return kNone;
    }
    const std::uint64_t hash = HashName(name);
    std::size_t found = kNone;
    if (m_tables && !m_tables->names.empty()) {
        // Searched out of order before: the table answers.
        found = FindEntryPosition(name, hash);
    } else {
        if (!m_names) {
            // Each name is held once: the next children after the last one
            // found are tried first, as a list is mostly read in its own
            // order.
            for (std::size_t k = 0; k < kHintReach; ++k) {
                const std::size_t position = static_cast<std::size_t>(m_hint) + k;
                if (position >= count) {
                    break;
                }
                const HevKrParName& stored = m_children[position]->GetSharedName();
                if (stored.Hash() == hash && (&stored.Text() == &name || SameName(stored.Text(), name))) {
                    m_hint = static_cast<std::uint32_t>(position + 1);
                    return position;
                }
            }
        }
        if (count <= kWalkOnRegisterLimit && m_walks < kWalksBeforeTable) {
            // A few searches out of order (a flag asked after reading) walk
            // the children, comparing the names' hashes first, rather than
            // make a table the list may never need again.
            ++m_walks;
            for (std::size_t position = 0; position < count; ++position) {
                const HevKrParName& stored = NameAt(position);
                if (stored.Hash() == hash && (&stored.Text() == &name || SameName(stored.Text(), name))) {
                    found = position;
                    break;
                }
            }
        } else {
            found = FindEntryPosition(name, hash);
        }
    }
    if (found != kNone && !m_names) {
        m_hint = static_cast<std::uint32_t>(found + 1);
    }
    return found;
}

std::size_t HevKrParChildIndex::FindEntryPosition(const HevKrWString& name, std::uint64_t hash) const {
    const std::vector<std::uint16_t>* table =
        m_tables && !m_tables->names.empty() ? &m_tables->names : NameTable();
    if (table == nullptr) {
        for (std::size_t position = 0; position < NameEntryCount(); ++position) {
            const HevKrWString& text = NameAt(position).Text();
            if (&text == &name || SameName(text, name)) {
                return position;
            }
        }
        return kNone;
    }
    const std::size_t mask = SlotCount(*table) - 1;
    for (std::size_t slot = static_cast<std::size_t>(Mix(hash)) & mask; SlotAt(*table, slot) != 0;
         slot = (slot + 1) & mask) {
        const std::size_t position = SlotAt(*table, slot) - 1;
        const HevKrParName& stored =
            m_names ? (*m_names)[position].name : m_children[position]->GetSharedName();
        if (stored.Hash() == hash && (&stored.Text() == &name || SameName(stored.Text(), name))) {
            return position;
        }
    }
    return kNone;
}

std::size_t HevKrParChildIndex::FindSharedNamePosition(const HevKrParName& name) const {
    // Equal texts share one entry, so a word compare decides.
    if (m_children.size() <= kWalkOnRegisterLimit) {
        for (std::size_t position = 0; position < m_children.size(); ++position) {
            if (m_children[position]->GetSharedName() == name) {
                return position;
            }
        }
        return kNone;
    }
    return FindEntryPosition(name.Text(), name.Hash());
}

void HevKrParChildIndex::Materialise() {
    if (m_names) {
        return;
    }
    auto names = std::make_unique<std::vector<NameEntry>>();
    names->reserve(m_children.capacity());
    for (const auto& child : m_children) {
        names->push_back(NameEntry{child->GetSharedName(), child});
    }
    m_names = std::move(names);
    // Positions stay those of the children, so a table made stays right.
}

void HevKrParChildIndex::OnChildRenaming(const HevKrParBase* child) {
    if (m_names || child == nullptr) {
        return;
    }
    for (const auto& held : m_children) {
        if (held.Get() == child) {
            Materialise();
            return;
        }
    }
}

void HevKrParChildIndex::OnChildIdChanging(const HevKrParBase* child) {
    if (m_ids || child == nullptr) {
        return;
    }
    for (const auto& held : m_children) {
        if (held.Get() == child) {
            auto ids = std::make_unique<std::vector<std::int32_t>>();
            ids->reserve(m_children.capacity());
            for (const auto& each : m_children) {
                ids->push_back(each->GetFirstId());
            }
            m_ids = std::move(ids);
            return;
        }
    }
}

void HevKrParChildIndex::Register(HevKrParBase* child) {
    if (child == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> holder(child);
    const std::int32_t id = child->GetFirstId();
    const HevKrParName& name = child->GetSharedName();
    const std::size_t found = FindIdPosition(id);
    if (found != kNone) {
        // Replaced in place: the key keeps its position in the walk. Under
        // derived names the child takes the name's place too when it comes
        // with the same name (nobody else holds it); with another name the
        // one replaced stays findable under its own.
        if (!m_names && m_children[found]->GetSharedName() != name) {
            Materialise();
        }
        HevKrRefPtr<HevKrParBase> replaced = std::move(m_children[found]);
        m_children[found] = holder;
        if (m_names) {
            RegisterEntry(name, child);
        }
        return;
    }
    if (!m_names && FindSharedNamePosition(name) != kNone) {
        // The name passes to the new child; the earlier one keeps its id.
        Materialise();
    }
    m_children.push_back(holder);
    if (m_ids) {
        m_ids->push_back(id);
    }
    PlaceNewId(m_children.size() - 1);
    if (m_names) {
        RegisterEntry(name, child);
    } else {
        PlaceNewName(m_children.size() - 1);
    }
}

void HevKrParChildIndex::RegisterEntry(const HevKrParName& name, HevKrParBase* child) {
    const std::size_t found = FindEntryPosition(name.Text(), name.Hash());
    if (found != kNone) {
        // Held until assigned: the old child may own the name given.
        HevKrRefPtr<HevKrParBase> replaced = std::move((*m_names)[found].child);
        (*m_names)[found].child = child;
        return;
    }
    m_names->push_back(NameEntry{name, HevKrRefPtr<HevKrParBase>(child)});
    PlaceNewName(m_names->size() - 1);
}

void HevKrParChildIndex::RegisterName(const HevKrWString& name, HevKrParBase* child) {
    if (child == nullptr) {
        return;
    }
    Materialise();
    // The shared name is made only for a new entry: a replacement keeps the
    // entry's own.
    const std::size_t found = FindEntryPosition(name, HashName(name));
    if (found != kNone) {
        HevKrRefPtr<HevKrParBase> replaced = std::move((*m_names)[found].child);
        (*m_names)[found].child = child;
        return;
    }
    RegisterEntry(HevKrParName(name), child);
}

void HevKrParChildIndex::RegisterName(const HevKrParName& name, HevKrParBase* child) {
    if (child == nullptr) {
        return;
    }
    Materialise();
    RegisterEntry(name, child);
}

void HevKrParChildIndex::ClearNames() {
    // Moved out first, so the index is already empty while children die.
    const std::size_t count = NameEntryCount();
    std::unique_ptr<std::vector<NameEntry>> names = std::move(m_names);
    m_names = std::make_unique<std::vector<NameEntry>>();
    DropNameTable();
    // The names come back right away, as many as there were.
    m_names->reserve(count);
    names.reset();
}

void HevKrParChildIndex::ReplaceNames(const std::vector<std::pair<HevKrParName, HevKrParBase*>>& names) {
    // Registering the pairs one by one gives one entry per pair, in their
    // order, unless a name comes twice or a child is null; the same entries
    // as now mean an unchanged index.
    bool same = names.size() == NameEntryCount();
    for (std::size_t i = 0; same && i < names.size(); ++i) {
        same = names[i].second != nullptr && names[i].first == NameAt(i) && names[i].second == ChildOfName(i);
    }
    if (same) {
        return;
    }
    ClearNames();
    for (const auto& entry : names) {
        RegisterName(entry.first, entry.second);
    }
    // Each child under its own name, once each, in the children's order: the
    // derived index again.
    bool derived = m_names->size() == m_children.size();
    for (std::size_t i = 0; derived && i < m_children.size(); ++i) {
        derived = (*m_names)[i].child.Get() == m_children[i].Get() &&
                  (*m_names)[i].name == m_children[i]->GetSharedName();
    }
    if (derived) {
        m_names.reset();
        DropNameTable();
    }
}

void HevKrParChildIndex::Clear() {
    m_tables.reset();
    m_hint = 0;
    m_walks = 0;
    // Moved out first, so the index is already empty while children die.
    auto children = std::move(m_children);
    m_children.clear();
    auto ids = std::move(m_ids);
    auto names = std::move(m_names);
    m_names.reset();
}

HevKrParBase* HevKrParChildIndex::LookupName(const HevKrWString& name) const {
    const std::size_t found = FindNamePosition(name);
    return found != kNone ? ChildOfName(found) : nullptr;
}

HevKrParBase* HevKrParChildIndex::LookupSharedName(const HevKrParName& name) const {
    if (m_names) {
        const std::size_t found = FindEntryPosition(name.Text(), name.Hash());
        return found != kNone ? (*m_names)[found].child.Get() : nullptr;
    }
    const std::size_t found = FindSharedNamePosition(name);
    return found != kNone ? m_children[found].Get() : nullptr;
}

HevKrParBase* HevKrParChildIndex::LookupId(std::int32_t id) const {
    const std::size_t found = FindIdPosition(id);
    return found != kNone ? m_children[found].Get() : nullptr;
}

HevKrParBase* HevKrParChildIndex::GetAt(int position) const {
    if (position < 0 || position >= GetCount()) {
        return nullptr;
    }
    return m_children[static_cast<std::size_t>(position)].Get();
}

void HevKrParChildIndex::FindChild(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out) const {
    out = LookupName(name);
}

void HevKrParChildIndex::FindList(const HevKrWString& name, HevKrRefPtr<HevKrParList>& out) const {
    out = dynamic_cast<HevKrParList*>(LookupName(name));
}

void HevKrParChildIndex::FindValue(const HevKrWString& name, HevKrRefPtr<HevKrParValue>& out) const {
    out = dynamic_cast<HevKrParValue*>(LookupName(name));
}

void HevKrParChildIndex::FindChildById(std::int32_t id, HevKrRefPtr<HevKrParBase>& out) const {
    out = LookupId(id);
}

void HevKrParChildIndex::FindListById(std::int32_t id, HevKrRefPtr<HevKrParList>& out) const {
    out = dynamic_cast<HevKrParList*>(LookupId(id));
}

void HevKrParChildIndex::FindValueById(std::int32_t id, HevKrRefPtr<HevKrParValue>& out) const {
    out = dynamic_cast<HevKrParValue*>(LookupId(id));
}

bool HevKrParChildIndex::Holds(const HevKrParBase* child) const {
    if (child == nullptr) {
        return false;
    }
    return LookupId(child->GetFirstId()) == child || LookupName(child->GetName()) == child;
}

void HevKrParChildIndex::ClearParentLinks(const HevKrParBase* parent) const {
    for (const auto& child : m_children) {
        if (child && child->GetParent() == parent) {
            child->SetParent(nullptr);
        }
    }
    if (m_names) {
        for (const auto& entry : *m_names) {
            if (entry.child && entry.child->GetParent() == parent) {
                entry.child->SetParent(nullptr);
            }
        }
    }
}
