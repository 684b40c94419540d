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

// How much of the old content growth carries over. The narrow string carries
// it as a zero-terminated text: bytes after a zero byte inside it become zero.
// The wide string carries all length characters over, zeros included.
int CarriedOnGrowth(const char* data, int length) {
    return static_cast<int>(strnlen(data, static_cast<std::size_t>(length)));
}

int CarriedOnGrowth(const char16_t* /*data*/, int length) { return length; }

// The buffer logic the narrow and the wide string share, applied to one
// string's buffer, length and capacity (sizing rules in the header).
template <class CharT>
class StringBuffer {
public:
    StringBuffer(CharT*& data, std::int32_t& length, std::int32_t& capacity)
        : m_data(data), m_length(length), m_capacity(capacity) {}

    // Exact rule: the buffer is replaced only when count reaches the capacity
    // (or there is none).
    void AssignExact(const CharT* text, int count) {
        if (m_data == nullptr || count >= m_capacity) {
            const int capacity = std::max(count, kMinCapacity);
            CharT* buffer = NewBuffer<CharT>(capacity);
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

    void AssignEmpty() { AssignExact(kEmpty, 0); }

    // A null text gives the empty string, a negative count no characters.
    void Assign(const CharT* text, int count) {
        if (text == nullptr) {
            AssignEmpty();
        } else {
            AssignExact(text, std::max(count, 0));
        }
    }

    // A zero-terminated text; null gives the empty string.
    void AssignText(const CharT* text) {
        if (text == nullptr) {
            AssignEmpty();
        } else {
            AssignExact(text, TextLength(text));
        }
    }

    // n characters, the i-th given by charAt(i), with room by the exact rule.
    template <class CharAt>
    void AssignConverted(int n, CharAt charAt) {
        AssignEmpty();
        Reset(n);
        for (int i = 0; i < n; ++i) {
            m_data[i] = charAt(i);
        }
        m_length = n;
        m_data[n] = 0;
    }

    void Append(const CharT* text, int count) {
        if (text == nullptr) {
            return;
        }
        count = std::max(count, 0);
        const int newLength = m_length + count;
        std::basic_string<CharT> saved;
        if (newLength >= m_capacity || m_data == nullptr) {
            // The text may lie inside the old buffer: keep a copy until it is placed.
            const bool inside = m_data != nullptr && !std::less<const CharT*>()(text, m_data) &&
                                !std::less<const CharT*>()(m_data + m_capacity, text);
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

    void Reset(int n) {
        if (m_data == nullptr || n >= m_capacity) {
            const int capacity = std::max(n, kMinCapacity);
            delete[] m_data;
            m_data = NewBuffer<CharT>(capacity);
            m_capacity = capacity;
        }
        m_length = 0;
        m_data[0] = 0;
    }

    void Clear() {
        delete[] m_data;
        m_data = NewBuffer<CharT>(kMinCapacity);
        m_capacity = kMinCapacity;
        m_length = 0;
    }

    void Reserve(int n) {
        if (n < m_capacity) {
            return;
        }
        Grow(n);
    }

private:
    static constexpr CharT kEmpty[1] = {0};

    // Growth rule: replaces the buffer by one of the grown capacity for
    // newLength characters, carrying the old content over.
    void Grow(int newLength) {
        const int capacity = GrownCapacity(newLength, m_capacity);
        CharT* buffer = NewBuffer<CharT>(capacity);
        if (m_data != nullptr) {
            const int kept = CarriedOnGrowth(m_data, m_length);
            CopyChars(buffer, m_data, kept);
            std::fill(buffer + kept, buffer + m_length, CharT(0));
        }
        buffer[m_length] = 0;
        delete[] m_data;
        m_data = buffer;
        m_capacity = capacity;
    }

    CharT*& m_data;
    std::int32_t& m_length;
    std::int32_t& m_capacity;
};

// Characters from `first` up to (not including) min(last, length).
template <class StringT, class CharT>
StringT MidOf(const CharT* data, int length, int first, int last) {
    first = std::max(first, 0);
    const int count = std::min(length, last) - first;
    return count > 0 ? StringT(data + first, count) : StringT();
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
    StringBuffer(m_data, m_length, m_capacity).AssignText(text);
}

HevKrString::HevKrString(const char* text, int count) : m_data(nullptr), m_length(0), m_capacity(0) {
    StringBuffer(m_data, m_length, m_capacity).Assign(text, count);
}

HevKrString::HevKrString(const char16_t* text) : m_data(nullptr), m_length(0), m_capacity(0) {
    StringBuffer(m_data, m_length, m_capacity)
        .AssignConverted(text != nullptr ? TextLength(text) : 0,
                         [text](int i) { return static_cast<char>(text[i] & 0xFF); });
}

HevKrString::HevKrString(const HevKrWString& other) : m_data(nullptr), m_length(0), m_capacity(0) {
    StringBuffer(m_data, m_length, m_capacity)
        .AssignConverted(other.GetData() != nullptr ? other.GetLength() : 0,
                         [&other](int i) { return static_cast<char>(other.GetAt(i) & 0xFF); });
}

HevKrString::HevKrString(bool value) : HevKrString(value ? "true" : "false") {}

HevKrString::~HevKrString() { delete[] m_data; }

void HevKrString::Assign(const HevKrString& other) {
    if (&other == this) {
        return;
    }
    StringBuffer(m_data, m_length, m_capacity).Assign(other.m_data, other.m_length);
}

void HevKrString::Assign(const char* text, int count) { StringBuffer(m_data, m_length, m_capacity).Assign(text, count); }

HevKrString& HevKrString::operator=(const HevKrString& other) {
    Assign(other);
    return *this;
}

HevKrString& HevKrString::operator=(const char* text) {
    StringBuffer(m_data, m_length, m_capacity).AssignText(text);
    return *this;
}

void HevKrString::Swap(HevKrString& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_length, other.m_length);
    std::swap(m_capacity, other.m_capacity);
}

void HevKrString::Append(const char* text, int count) { StringBuffer(m_data, m_length, m_capacity).Append(text, count); }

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

void HevKrString::Reset(int n) { StringBuffer(m_data, m_length, m_capacity).Reset(n); }

void HevKrString::Clear() { StringBuffer(m_data, m_length, m_capacity).Clear(); }

void HevKrString::Reserve(int n) { StringBuffer(m_data, m_length, m_capacity).Reserve(n); }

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
    return MidOf<HevKrString>(m_data, m_length, first, last);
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
    StringBuffer(m_data, m_length, m_capacity).AssignText(text);
}

HevKrWString::HevKrWString(const char16_t* text, int count) : m_data(nullptr), m_length(0), m_capacity(0) {
    StringBuffer(m_data, m_length, m_capacity).Assign(text, count);
}

HevKrWString::HevKrWString(const char* text) : m_data(nullptr), m_length(0), m_capacity(0) {
    StringBuffer(m_data, m_length, m_capacity)
        .AssignConverted(text != nullptr ? static_cast<int>(std::strlen(text)) : 0,
                         [text](int i) { return static_cast<char16_t>(static_cast<unsigned char>(text[i])); });
}

HevKrWString::HevKrWString(const HevKrString& other) : m_data(nullptr), m_length(0), m_capacity(0) {
    StringBuffer(m_data, m_length, m_capacity)
        .AssignConverted(other.GetData() != nullptr ? other.GetLength() : 0,
                         [&other](int i) { return static_cast<char16_t>(other.GetAt(i)); });
}

HevKrWString::~HevKrWString() { delete[] m_data; }

void HevKrWString::Assign(const HevKrWString& other) {
    if (&other == this) {
        return;
    }
    StringBuffer(m_data, m_length, m_capacity).Assign(other.m_data, other.m_length);
}

void HevKrWString::Assign(const char16_t* text, int count) {
    StringBuffer(m_data, m_length, m_capacity).Assign(text, count);
}

HevKrWString& HevKrWString::operator=(const HevKrWString& other) {
    Assign(other);
    return *this;
}

HevKrWString& HevKrWString::operator=(const char16_t* text) {
    StringBuffer(m_data, m_length, m_capacity).AssignText(text);
    return *this;
}

void HevKrWString::Swap(HevKrWString& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_length, other.m_length);
    std::swap(m_capacity, other.m_capacity);
}

void HevKrWString::Append(const char16_t* text, int count) {
    StringBuffer(m_data, m_length, m_capacity).Append(text, count);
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

void HevKrWString::Reset(int n) { StringBuffer(m_data, m_length, m_capacity).Reset(n); }

void HevKrWString::Clear() { StringBuffer(m_data, m_length, m_capacity).Clear(); }

void HevKrWString::Reserve(int n) { StringBuffer(m_data, m_length, m_capacity).Reserve(n); }

HevKrWString HevKrWString::Mid(int first) const { return Mid(first, m_length); }

HevKrWString HevKrWString::Mid(int first, int last) const {
    return MidOf<HevKrWString>(m_data, m_length, first, last);
}

std::u16string HevKrWString::ToStdWString() const {
    if (m_data == nullptr) {
        return std::u16string();
    }
    return std::u16string(m_data, static_cast<std::size_t>(m_length));
}
