// The name of a parameter, shared by every parameter that carries the same
// text. A document holds thousands of copies of each feature type's list, so
// its parameters carry a few dozen distinct names thousands of times over:
// each distinct text is kept once, in a process-wide table, with its hash and
// a count of the names that refer to it, and is freed with the last of them.
// Copying a name is a count increment; making one from text looks the text
// up in the table. The text is never changed in place: a parameter that is
// renamed refers to another entry.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/HevKrString.h"

class HevKrParName {
public:
    // The empty name.
    HevKrParName();
    // The shared entry of this text (the whole stored length, zero
    // characters included); a null text is the empty name.
    explicit HevKrParName(const HevKrWString& text);
    HevKrParName(const char16_t* text, int length);
    HevKrParName(const HevKrParName& other) noexcept;
    HevKrParName(HevKrParName&& other) noexcept;
    HevKrParName& operator=(const HevKrParName& other) noexcept;
    HevKrParName& operator=(HevKrParName&& other) noexcept;
    ~HevKrParName();

    // The text, as a copy of it made from the name's characters would hold it.
    const HevKrWString& Text() const { return m_entry->text; }
    // h := h * 31 + u over every 16-bit code unit of the text, in unsigned
    // 64-bit arithmetic, starting at 0 (the child index's name hash).
    std::uint64_t Hash() const { return m_entry->hash; }
    // Equal texts share one entry, so equal names are one pointer.
    bool operator==(const HevKrParName& other) const { return m_entry == other.m_entry; }
    bool operator!=(const HevKrParName& other) const { return m_entry != other.m_entry; }

    // The hash above of any text.
    static std::uint64_t HashText(const char16_t* text, int length);
    // The number of distinct texts held (the table's size), for tests.
    static int CountDistinct();

    struct Entry {
        std::atomic<std::int32_t> count;
        std::uint64_t hash;
        HevKrWString text;
        bool immortal;
    };

private:
    static void Release(Entry* entry) noexcept;

    Entry* m_entry;
};
