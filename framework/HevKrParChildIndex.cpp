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

template <typename KeyHash>
void HevKrParChildIndex::GrowTable(std::vector<std::uint16_t>& table, std::size_t count, KeyHash keyHash) {
    if (count <= kInPlaceLimit || count * 2 <= SlotCount(table)) {
        return;
    }
    std::size_t size = 32;
    while (size < count * 4) {
        size *= 2;
    }
    table = NewTable(size);
    for (std::size_t position = 0; position < count; ++position) {
        PlaceInTable(table, keyHash(position), position);
    }
}

std::size_t HevKrParChildIndex::FittedTableSize(std::size_t count) {
    std::size_t size = 32;
    while (size < count * 2) {
        size *= 2;
    }
    return size;
}

void HevKrParChildIndex::RebuildTables(std::size_t size) {
    m_idTable = NewTable(size);
    for (std::size_t position = 0; position < m_byIdOrder.size(); ++position) {
        PlaceInTable(m_idTable, HashId(m_byIdOrder[position].first), position);
    }
    m_nameTable = NewTable(size);
    for (std::size_t position = 0; position < m_byName.size(); ++position) {
        PlaceInTable(m_nameTable, m_byName[position].name.Hash(), position);
    }
}

void HevKrParChildIndex::Reserve(std::size_t count) {
    if (count <= m_byIdOrder.capacity() && count <= m_byName.capacity()) {
        return;
    }
    m_byIdOrder.reserve(count);
    m_byName.reserve(count);
    // Tables sized once for the children to come, as the insertions would
    // otherwise rebuild them on the way.
    if (count > kInPlaceLimit) {
        const std::size_t size = FittedTableSize(count);
        if (size > SlotCount(m_idTable) || size > SlotCount(m_nameTable)) {
            RebuildTables(size);
        }
    }
}

void HevKrParChildIndex::Fit() {
    m_byIdOrder.shrink_to_fit();
    m_byName.shrink_to_fit();
    const std::size_t count = m_byIdOrder.size() > m_byName.size() ? m_byIdOrder.size() : m_byName.size();
    if (count > kInPlaceLimit) {
        const std::size_t size = FittedTableSize(count);
        if (size != SlotCount(m_idTable) || size != SlotCount(m_nameTable)) {
            RebuildTables(size);
        }
    } else {
        m_idTable = std::vector<std::uint16_t>();
        m_nameTable = std::vector<std::uint16_t>();
    }
}

std::size_t HevKrParChildIndex::FindIdPosition(std::int32_t id) const {
    if (m_idTable.empty()) {
        for (std::size_t position = 0; position < m_byIdOrder.size(); ++position) {
            if (m_byIdOrder[position].first == id) {
                return position;
            }
        }
        return kNone;
    }
    const std::size_t mask = SlotCount(m_idTable) - 1;
    for (std::size_t slot = static_cast<std::size_t>(Mix(HashId(id))) & mask; SlotAt(m_idTable, slot) != 0;
         slot = (slot + 1) & mask) {
        const std::size_t position = SlotAt(m_idTable, slot) - 1;
        if (m_byIdOrder[position].first == id) {
            return position;
        }
    }
    return kNone;
}

std::size_t HevKrParChildIndex::FindNamePosition(const HevKrWString& name) const {
    return FindNamePosition(name, m_nameTable.empty() ? 0 : HashName(name));
}

std::size_t HevKrParChildIndex::FindNamePosition(const HevKrWString& name, std::uint64_t hash) const {
    if (m_nameTable.empty()) {
        for (std::size_t position = 0; position < m_byName.size(); ++position) {
            const HevKrWString& text = m_byName[position].name.Text();
            if (&text == &name || SameName(text, name)) {
                return position;
            }
        }
        return kNone;
    }
    const std::size_t mask = SlotCount(m_nameTable) - 1;
    for (std::size_t slot = static_cast<std::size_t>(Mix(hash)) & mask; SlotAt(m_nameTable, slot) != 0;
         slot = (slot + 1) & mask) {
        const std::size_t position = SlotAt(m_nameTable, slot) - 1;
        const HevKrParName& stored = m_byName[position].name;
        if (stored.Hash() == hash && (&stored.Text() == &name || SameName(stored.Text(), name))) {
            return position;
        }
    }
    return kNone;
}

void HevKrParChildIndex::Register(HevKrParBase* child) {
    if (child == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> holder(child);
    const std::int32_t id = child->GetFirstId();
    const std::size_t found = FindIdPosition(id);
    if (found != kNone) {
        // Replaced in place: the key keeps its position in the walk.
        m_byIdOrder[found].second = holder;
    } else {
        m_byIdOrder.emplace_back(id, holder);
        const std::size_t count = m_byIdOrder.size();
        const std::size_t before = m_idTable.size();
        GrowTable(m_idTable, count, [this](std::size_t position) { return HashId(m_byIdOrder[position].first); });
        if (!m_idTable.empty() && m_idTable.size() == before) {
            PlaceInTable(m_idTable, HashId(id), count - 1);
        }
    }
    RegisterName(child->GetSharedName(), child);
}

void HevKrParChildIndex::RegisterName(const HevKrWString& name, HevKrParBase* child) {
    if (child == nullptr) {
        return;
    }
    // The shared name is made only for a new entry: a replacement keeps the
    // entry's own.
    const std::size_t found = FindNamePosition(name);
    if (found != kNone) {
        HevKrRefPtr<HevKrParBase> replaced = std::move(m_byName[found].child);
        m_byName[found].child = child;
        return;
    }
    RegisterName(HevKrParName(name), child);
}

void HevKrParChildIndex::RegisterName(const HevKrParName& name, HevKrParBase* child) {
    if (child == nullptr) {
        return;
    }
    const std::size_t found = FindNamePosition(name.Text(), name.Hash());
    if (found != kNone) {
        // Held until assigned: the old child may own the name given.
        HevKrRefPtr<HevKrParBase> replaced = std::move(m_byName[found].child);
        m_byName[found].child = child;
        return;
    }
    m_byName.push_back(NameEntry{name, HevKrRefPtr<HevKrParBase>(child)});
    const std::size_t count = m_byName.size();
    const std::size_t before = m_nameTable.size();
    GrowTable(m_nameTable, count, [this](std::size_t position) { return m_byName[position].name.Hash(); });
    if (!m_nameTable.empty() && m_nameTable.size() == before) {
        PlaceInTable(m_nameTable, name.Hash(), count - 1);
    }
}

void HevKrParChildIndex::ClearNames() {
    // Moved out first, so the index is already empty while children die.
    auto names = std::move(m_byName);
    m_byName.clear();
    m_nameTable.clear();
    // The names come back right away, as many as there were.
    m_byName.reserve(names.size());
}

void HevKrParChildIndex::ReplaceNames(const std::vector<std::pair<HevKrParName, HevKrParBase*>>& names) {
    // Registering the pairs one by one gives one entry per pair, in their
    // order, unless a name comes twice or a child is null; the same entries
    // as now mean an unchanged index.
    bool same = names.size() == m_byName.size();
    for (std::size_t i = 0; same && i < names.size(); ++i) {
        same = names[i].second != nullptr && names[i].first == m_byName[i].name &&
               names[i].second == m_byName[i].child.Get();
    }
    if (same) {
        return;
    }
    ClearNames();
    for (const auto& entry : names) {
        RegisterName(entry.first, entry.second);
    }
}

void HevKrParChildIndex::Clear() {
    m_idTable.clear();
    m_nameTable.clear();
    // Moved out first, so the index is already empty while children die.
    auto order = std::move(m_byIdOrder);
    m_byIdOrder.clear();
    auto names = std::move(m_byName);
    m_byName.clear();
}

HevKrParBase* HevKrParChildIndex::LookupName(const HevKrWString& name) const {
    const std::size_t found = FindNamePosition(name);
    return found != kNone ? m_byName[found].child.Get() : nullptr;
}

HevKrParBase* HevKrParChildIndex::LookupId(std::int32_t id) const {
    const std::size_t found = FindIdPosition(id);
    return found != kNone ? m_byIdOrder[found].second.Get() : nullptr;
}

HevKrParBase* HevKrParChildIndex::GetAt(int position) const {
    if (position < 0 || position >= GetCount()) {
        return nullptr;
    }
    return m_byIdOrder[static_cast<std::size_t>(position)].second.Get();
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
    for (const auto& entry : m_byIdOrder) {
        if (entry.second && entry.second->GetParent() == parent) {
            entry.second->SetParent(nullptr);
        }
    }
    for (const auto& entry : m_byName) {
        if (entry.child && entry.child->GetParent() == parent) {
            entry.child->SetParent(nullptr);
        }
    }
}
