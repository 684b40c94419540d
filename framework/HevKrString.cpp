#include "framework/HevKrString.h"

#include "framework/HevKrNumberText.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

constexpr int kMinCapacity = 30;
constexpr int kSlack = 30;

template <class CharT>
CharT* NewBuffer(int capacity) {
    CharT* buffer = new CharT[static_cast<std::size_t>(capacity) + 1];
    buffer[0] = 0;
    return buffer;
}

template <class CharT>
int TextLength(const CharT* text) {
    int n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

template <class CharT>
void CopyChars(CharT* to, const CharT* from, int count) {
    if (count > 0) {
        std::memmove(to, from, static_cast<std::size_t>(count) * sizeof(CharT));
    }
}

// Pairwise unsigned comparison up to the first difference or the first zero
// of `a`; the stored lengths play no part.
template <class UCharT, class CharT>
int CompareTexts(const CharT* a, const CharT* b) {
    if (b == nullptr) {
        return a != nullptr ? 1 : 0;
    }
    if (a == nullptr) {
        return -1;
    }
    int i = 0;
    while (a[i] == b[i] && a[i] != 0) {
        ++i;
    }
    const UCharT ca = static_cast<UCharT>(a[i]);
    const UCharT cb = static_cast<UCharT>(b[i]);
    if (ca == cb) {
        return 0;
    }
    return ca < cb ? -1 : 1;
}

int GrownCapacity(int newLength, int oldCapacity) {
    return newLength - oldCapacity <= kSlack ? newLength + kSlack : newLength;
}

}  // namespace

// ---------------------------------------------------------------------------
// HevKrString

HevKrString::HevKrString() : m_data(NewBuffer<char>(kMinCapacity)), m_length(0), m_capacity(kMinCapacity) {}

HevKrString::HevKrString(const HevKrString& other) : m_data(nullptr), m_length(0), m_capacity(0) {
    Assign(other);
}

HevKrString::HevKrString(HevKrString&& other) noexcept
    : m_data(other.m_data), m_length(other.m_length), m_capacity(other.m_capacity) {
    other.m_data = nullptr;
    other.m_length = 0;
    other.m_capacity = 0;
}

HevKrString::HevKrString(const char* text) : m_data(nullptr), m_length(0), m_capacity(0) {
    if (text == nullptr) {
        AssignExact("", 0);
    } else {
        AssignExact(text, static_cast<int>(std::strlen(text)));
    }
}

HevKrString::HevKrString(const char* text, int count) : m_data(nullptr), m_length(0), m_capacity(0) {
    AssignExact(text != nullptr ? text : "", text != nullptr ? std::max(count, 0) : 0);
}

HevKrString::HevKrString(const char16_t* text) : m_data(nullptr), m_length(0), m_capacity(0) {
    const int n = text != nullptr ? TextLength(text) : 0;
    AssignExact("", 0);
    Reset(n);
    for (int i = 0; i < n; ++i) {
        m_data[i] = static_cast<char>(text[i] & 0xFF);
    }
    m_length = n;
    m_data[n] = 0;
}

HevKrString::HevKrString(const HevKrWString& other) : m_data(nullptr), m_length(0), m_capacity(0) {
    const int n = other.GetData() != nullptr ? other.GetLength() : 0;
    AssignExact("", 0);
    Reset(n);
    for (int i = 0; i < n; ++i) {
        m_data[i] = static_cast<char>(other.GetAt(i) & 0xFF);
    }
    m_length = n;
    m_data[n] = 0;
}

HevKrString::HevKrString(bool value) : HevKrString(value ? "true" : "false") {}

HevKrString::~HevKrString() { delete[] m_data; }

void HevKrString::AssignExact(const char* text, int count) {
    if (m_data == nullptr || count >= m_capacity) {
        const int capacity = std::max(count, kMinCapacity);
        char* buffer = NewBuffer<char>(capacity);
        CopyChars(buffer, text, count);
        delete[] m_data;
        m_data = buffer;
        m_capacity = capacity;
    } else {
        CopyChars(m_data, text, count);
    }
    m_length = count;
    m_data[count] = 0;
}

void HevKrString::Assign(const HevKrString& other) {
    if (&other == this) {
        return;
    }
    if (other.m_data == nullptr) {
        AssignExact("", 0);
        return;
    }
    AssignExact(other.m_data, other.m_length);
}

void HevKrString::Assign(const char* text, int count) {
    if (text == nullptr) {
        AssignExact("", 0);
        return;
    }
    AssignExact(text, std::max(count, 0));
}

HevKrString& HevKrString::operator=(const HevKrString& other) {
    Assign(other);
    return *this;
}

HevKrString& HevKrString::operator=(const char* text) {
    if (text == nullptr) {
        AssignExact("", 0);
    } else {
        AssignExact(text, static_cast<int>(std::strlen(text)));
    }
    return *this;
}

void HevKrString::Swap(HevKrString& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_length, other.m_length);
    std::swap(m_capacity, other.m_capacity);
}

// Replaces the buffer by one of the grown capacity for newLength characters.
// The old content is carried over as a zero-terminated text: bytes after a
// zero byte inside it become zero. The old buffer is returned, not freed, so
// that a caller appending from it can still read it.
void HevKrString::Grow(int newLength) {
    const int capacity = GrownCapacity(newLength, m_capacity);
    char* buffer = NewBuffer<char>(capacity);
    if (m_data != nullptr) {
        const int kept = static_cast<int>(strnlen(m_data, static_cast<std::size_t>(m_length)));
        CopyChars(buffer, m_data, kept);
        std::memset(buffer + kept, 0, static_cast<std::size_t>(m_length - kept));
    }
    buffer[m_length] = 0;
    delete[] m_data;
    m_data = buffer;
    m_capacity = capacity;
}

void HevKrString::Append(const char* text, int count) {
    if (text == nullptr) {
        return;
    }
    count = std::max(count, 0);
    const int newLength = m_length + count;
    std::string saved;
    if (newLength >= m_capacity || m_data == nullptr) {
        // The text may lie inside the old buffer: keep a copy until it is placed.
        const bool inside = m_data != nullptr && !std::less<const char*>()(text, m_data) &&
                            !std::less<const char*>()(m_data + m_capacity, text);
        if (inside) {
            saved.assign(text, static_cast<std::size_t>(count));
            text = saved.data();
        }
        Grow(newLength);
    }
    CopyChars(m_data + m_length, text, count);
    m_length = newLength;
    m_data[newLength] = 0;
}

void HevKrString::Append(const HevKrString& other) { Append(other.m_data, other.m_length); }

void HevKrString::Append(const char* text) {
    if (text != nullptr) {
        Append(text, static_cast<int>(std::strlen(text)));
    }
}

HevKrString& HevKrString::operator+=(const HevKrString& other) {
    Append(other);
    return *this;
}

HevKrString& HevKrString::operator+=(const char* text) {
    Append(text);
    return *this;
}

HevKrString HevKrString::operator+(const HevKrString& other) const {
    HevKrString result(*this);
    result.Append(other);
    return result;
}

HevKrString HevKrString::operator+(const char* text) const {
    HevKrString result(*this);
    result.Append(text);
    return result;
}

int HevKrString::Compare(const HevKrString& other) const {
    return CompareTexts<unsigned char>(m_data, other.m_data);
}

int HevKrString::Compare(const char* text) const { return CompareTexts<unsigned char>(m_data, text); }

void HevKrString::Reset(int n) {
    if (m_data == nullptr || n >= m_capacity) {
        const int capacity = std::max(n, kMinCapacity);
        delete[] m_data;
        m_data = NewBuffer<char>(capacity);
        m_capacity = capacity;
    }
    m_length = 0;
    m_data[0] = 0;
}

void HevKrString::Clear() {
    delete[] m_data;
    m_data = NewBuffer<char>(kMinCapacity);
    m_capacity = kMinCapacity;
    m_length = 0;
}

void HevKrString::Reserve(int n) {
    if (n < m_capacity) {
        return;
    }
    Grow(n);
}

int HevKrString::Replace(char from, char to) {
    for (int i = 0; i < m_length; ++i) {
        if (m_data[i] == from) {
            m_data[i] = to;
        }
    }
    return m_length;
}

HevKrString HevKrString::Mid(int first) const { return Mid(first, m_length); }

HevKrString HevKrString::Mid(int first, int last) const {
    HevKrString result;
    first = std::max(first, 0);
    const int count = std::min(m_length, last) - first;
    if (count > 0) {
        result.AssignExact(m_data + first, count);
    }
    return result;
}

std::string HevKrString::ToStdString() const {
    if (m_data == nullptr) {
        return std::string();
    }
    return std::string(m_data, static_cast<std::size_t>(m_length));
}

int HevKrString::Print(std::FILE* stream, const char* format) const {
    return HevKrFprintfC(stream, format != nullptr ? format : "%s", m_data != nullptr ? m_data : "");
}

// ---------------------------------------------------------------------------
// HevKrWString

HevKrWString::HevKrWString() : m_data(NewBuffer<char16_t>(kMinCapacity)), m_length(0), m_capacity(kMinCapacity) {}

HevKrWString::HevKrWString(const HevKrWString& other) : m_data(nullptr), m_length(0), m_capacity(0) {
    Assign(other);
}

HevKrWString::HevKrWString(HevKrWString&& other) noexcept
    : m_data(other.m_data), m_length(other.m_length), m_capacity(other.m_capacity) {
    other.m_data = nullptr;
    other.m_length = 0;
    other.m_capacity = 0;
}

HevKrWString::HevKrWString(const char16_t* text) : m_data(nullptr), m_length(0), m_capacity(0) {
    if (text == nullptr) {
        AssignExact(u"", 0);
    } else {
        AssignExact(text, TextLength(text));
    }
}

HevKrWString::HevKrWString(const char16_t* text, int count) : m_data(nullptr), m_length(0), m_capacity(0) {
    AssignExact(text != nullptr ? text : u"", text != nullptr ? std::max(count, 0) : 0);
}

HevKrWString::HevKrWString(const char* text) : m_data(nullptr), m_length(0), m_capacity(0) {
    const int n = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    AssignExact(u"", 0);
    Reset(n);
    for (int i = 0; i < n; ++i) {
        m_data[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    }
    m_length = n;
    m_data[n] = 0;
}

HevKrWString::HevKrWString(const HevKrString& other) : m_data(nullptr), m_length(0), m_capacity(0) {
    const int n = other.GetData() != nullptr ? other.GetLength() : 0;
    AssignExact(u"", 0);
    Reset(n);
    for (int i = 0; i < n; ++i) {
        m_data[i] = static_cast<char16_t>(other.GetAt(i));
    }
    m_length = n;
    m_data[n] = 0;
}

HevKrWString::~HevKrWString() { delete[] m_data; }

void HevKrWString::AssignExact(const char16_t* text, int count) {
    if (m_data == nullptr || count >= m_capacity) {
        const int capacity = std::max(count, kMinCapacity);
        char16_t* buffer = NewBuffer<char16_t>(capacity);
        CopyChars(buffer, text, count);
        delete[] m_data;
        m_data = buffer;
        m_capacity = capacity;
    } else {
        CopyChars(m_data, text, count);
    }
    m_length = count;
    m_data[count] = 0;
}

void HevKrWString::Assign(const HevKrWString& other) {
    if (&other == this) {
        return;
    }
    if (other.m_data == nullptr) {
        AssignExact(u"", 0);
        return;
    }
    AssignExact(other.m_data, other.m_length);
}

void HevKrWString::Assign(const char16_t* text, int count) {
    if (text == nullptr) {
        AssignExact(u"", 0);
        return;
    }
    AssignExact(text, std::max(count, 0));
}

HevKrWString& HevKrWString::operator=(const HevKrWString& other) {
    Assign(other);
    return *this;
}

HevKrWString& HevKrWString::operator=(const char16_t* text) {
    if (text == nullptr) {
        AssignExact(u"", 0);
    } else {
        AssignExact(text, TextLength(text));
    }
    return *this;
}

void HevKrWString::Swap(HevKrWString& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_length, other.m_length);
    std::swap(m_capacity, other.m_capacity);
}

// The wide string carries all length characters over, zeros included.
void HevKrWString::Grow(int newLength) {
    const int capacity = GrownCapacity(newLength, m_capacity);
    char16_t* buffer = NewBuffer<char16_t>(capacity);
    if (m_data != nullptr) {
        CopyChars(buffer, m_data, m_length);
    }
    buffer[m_length] = 0;
    delete[] m_data;
    m_data = buffer;
    m_capacity = capacity;
}

void HevKrWString::Append(const char16_t* text, int count) {
    if (text == nullptr) {
        return;
    }
    count = std::max(count, 0);
    const int newLength = m_length + count;
    std::u16string saved;
    if (newLength >= m_capacity || m_data == nullptr) {
        // The text may lie inside the old buffer: keep a copy until it is placed.
        const bool inside = m_data != nullptr && !std::less<const char16_t*>()(text, m_data) &&
                            !std::less<const char16_t*>()(m_data + m_capacity, text);
        if (inside) {
            saved.assign(text, static_cast<std::size_t>(count));
            text = saved.data();
        }
        Grow(newLength);
    }
    CopyChars(m_data + m_length, text, count);
    m_length = newLength;
    m_data[newLength] = 0;
}

void HevKrWString::Append(const HevKrWString& other) { Append(other.m_data, other.m_length); }

void HevKrWString::Append(const char16_t* text) {
    if (text != nullptr) {
        Append(text, TextLength(text));
    }
}

HevKrWString& HevKrWString::operator+=(const HevKrWString& other) {
    Append(other);
    return *this;
}

HevKrWString& HevKrWString::operator+=(const char16_t* text) {
    Append(text);
    return *this;
}

HevKrWString HevKrWString::operator+(const HevKrWString& other) const {
    HevKrWString result(*this);
    result.Append(other);
    return result;
}

HevKrWString HevKrWString::operator+(const char16_t* text) const {
    HevKrWString result(*this);
    result.Append(text);
    return result;
}

int HevKrWString::Compare(const HevKrWString& other) const {
    return CompareTexts<char16_t>(m_data, other.m_data);
}

int HevKrWString::Compare(const char16_t* text) const { return CompareTexts<char16_t>(m_data, text); }

void HevKrWString::Reset(int n) {
    if (m_data == nullptr || n >= m_capacity) {
        const int capacity = std::max(n, kMinCapacity);
        delete[] m_data;
        m_data = NewBuffer<char16_t>(capacity);
        m_capacity = capacity;
    }
    m_length = 0;
    m_data[0] = 0;
}

void HevKrWString::Clear() {
    delete[] m_data;
    m_data = NewBuffer<char16_t>(kMinCapacity);
    m_capacity = kMinCapacity;
    m_length = 0;
}

void HevKrWString::Reserve(int n) {
    if (n < m_capacity) {
        return;
    }
    Grow(n);
}

HevKrWString HevKrWString::Mid(int first) const { return Mid(first, m_length); }

HevKrWString HevKrWString::Mid(int first, int last) const {
    HevKrWString result;
    first = std::max(first, 0);
    const int count = std::min(m_length, last) - first;
    if (count > 0) {
        result.AssignExact(m_data + first, count);
    }
    return result;
}

std::u16string HevKrWString::ToStdWString() const {
    if (m_data == nullptr) {
        return std::u16string();
    }
    return std::u16string(m_data, static_cast<std::size_t>(m_length));
}
