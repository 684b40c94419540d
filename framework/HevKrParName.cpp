#include "framework/HevKrParName.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

struct ViewHash {
    std::size_t operator()(std::u16string_view text) const {
        std::uint64_t h = HevKrParName::HashText(text.data(), static_cast<int>(text.size()));
        // The text hash is weak in its low bits; spread it for the buckets.
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }
};

// The table of shared texts. It is never destroyed: parameters of static
// lifetime may release their names after every other static is gone.
struct Table {
    std::mutex mutex;
    std::unordered_map<std::u16string_view, HevKrParName::Entry*, ViewHash> entries;
};

Table& TheTable() {
    static Table* table = new Table();
    return *table;
}

std::u16string_view ViewOf(const HevKrWString& text) {
    return text.GetData() != nullptr ? std::u16string_view(text.GetData(), static_cast<std::size_t>(text.GetLength()))
                                     : std::u16string_view();
}

HevKrParName::Entry* NewEntry(const char16_t* text, int length, bool immortal) {
    auto* entry = new HevKrParName::Entry{{1}, HevKrParName::HashText(text, length), HevKrWString(text, length),
                                          immortal};
    return entry;
}

HevKrParName::Entry* EmptyEntry() {
    static HevKrParName::Entry* entry = NewEntry(u"", 0, true);
    return entry;
}

// Adds a holder to a live entry.
void Retain(HevKrParName::Entry* entry) {
    if (!entry->immortal) {
        entry->count.fetch_add(1, std::memory_order_relaxed);
    }
}

HevKrParName::Entry* Intern(const char16_t* text, int length) {
    if (text == nullptr || length <= 0) {
        return EmptyEntry();
    }
    const std::u16string_view key(text, static_cast<std::size_t>(length));
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.entries.find(key);
    if (found != table.entries.end()) {
        HevKrParName::Entry* entry = found->second;
        // An entry whose count has reached zero is being freed by its last
        // holder: it is not taken back, a new entry replaces it in the table.
        std::int32_t count = entry->count.load(std::memory_order_relaxed);
        while (count > 0) {
            if (entry->count.compare_exchange_weak(count, count + 1, std::memory_order_relaxed)) {
                return entry;
            }
        }
        HevKrParName::Entry* fresh = NewEntry(text, length, false);
        table.entries.erase(found);
        table.entries.emplace(ViewOf(fresh->text), fresh);
        return fresh;
    }
    HevKrParName::Entry* fresh = NewEntry(text, length, false);
    table.entries.emplace(ViewOf(fresh->text), fresh);
    return fresh;
}

}  // namespace

std::uint64_t HevKrParName::HashText(const char16_t* text, int length) {
    std::uint64_t h = 0;
    for (int i = 0; text != nullptr && i < length; ++i) {
        h = h * 31u + static_cast<std::uint16_t>(text[i]);
    }
    return h;
}

int HevKrParName::CountDistinct() {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return static_cast<int>(table.entries.size());
}

void HevKrParName::Release(Entry* entry) noexcept {
    if (entry->immortal || entry->count.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    // The last holder: no copy can be made of it any more, and a lookup of
    // its text no longer takes it. Unlinked when the table still holds it.
    {
        Table& table = TheTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto found = table.entries.find(ViewOf(entry->text));
        if (found != table.entries.end() && found->second == entry) {
            table.entries.erase(found);
        }
    }
    delete entry;
}

HevKrParName::HevKrParName() : m_entry(EmptyEntry()) {}

HevKrParName::HevKrParName(const HevKrWString& text)
    : m_entry(Intern(text.GetData(), text.GetData() != nullptr ? text.GetLength() : 0)) {}

HevKrParName::HevKrParName(const char16_t* text, int length) : m_entry(Intern(text, length)) {}

HevKrParName::HevKrParName(const HevKrParName& other) noexcept : m_entry(other.m_entry) { Retain(m_entry); }

HevKrParName::HevKrParName(HevKrParName&& other) noexcept : m_entry(other.m_entry) {
    other.m_entry = EmptyEntry();
}

HevKrParName& HevKrParName::operator=(const HevKrParName& other) noexcept {
    if (m_entry != other.m_entry) {
        Retain(other.m_entry);
        Release(m_entry);
        m_entry = other.m_entry;
    }
    return *this;
}

HevKrParName& HevKrParName::operator=(HevKrParName&& other) noexcept {
    if (this != &other) {
        Release(m_entry);
        m_entry = other.m_entry;
        other.m_entry = EmptyEntry();
    }
    return *this;
}

HevKrParName::~HevKrParName() { Release(m_entry); }
