#include "framework/HevKrParChildIndex.h"

#include <cstring>

#include "framework/HevKrParBase.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"

std::uint64_t HevKrParChildIndex::HashName(const HevKrWString& name) {
    std::uint64_t h = 0;
    const char16_t* data = name.GetData();
    const int length = data != nullptr ? name.GetLength() : 0;
    for (int i = 0; i < length; ++i) {
        h = h * 31u + static_cast<std::uint16_t>(data[i]);
    }
    return h;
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

HevKrParChildIndex::HevKrParChildIndex() = default;

HevKrParChildIndex::~HevKrParChildIndex() = default;

void HevKrParChildIndex::Register(HevKrParBase* child) {
    if (child == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> holder(child);
    const std::int32_t id = child->GetFirstId();
    const auto found = m_byId.find(id);
    if (found != m_byId.end()) {
        // Replaced in place: the key keeps its position in the walk.
        m_byIdOrder[found->second].second = holder;
    } else {
        m_byId.emplace(id, m_byIdOrder.size());
        m_byIdOrder.emplace_back(id, holder);
    }
    m_byName.insert_or_assign(child->GetName(), holder);
}

void HevKrParChildIndex::Clear() {
    m_byId.clear();
    // Moved out first, so the index is already empty while children die.
    auto order = std::move(m_byIdOrder);
    m_byIdOrder.clear();
    auto names = std::move(m_byName);
    m_byName.clear();
}

HevKrParBase* HevKrParChildIndex::LookupName(const HevKrWString& name) const {
    const auto found = m_byName.find(name);
    return found != m_byName.end() ? found->second.Get() : nullptr;
}

HevKrParBase* HevKrParChildIndex::LookupId(std::int32_t id) const {
    const auto found = m_byId.find(id);
    return found != m_byId.end() ? m_byIdOrder[found->second].second.Get() : nullptr;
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
        if (entry.second && entry.second->GetParent() == parent) {
            entry.second->SetParent(nullptr);
        }
    }
}
