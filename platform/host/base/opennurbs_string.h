// Stands in for the host SDK: ON_String (UTF-8 bytes) and ON_wString (UTF-16).
// Conversions between them are our own; an invalid sequence becomes U+FFFD.
#pragma once

#include <string>

class ON_wString;

class ON_String {
public:
    ON_String() = default;
    ON_String(const char* s) : m_s(s ? s : "") {}
    ON_String(const std::string& s) : m_s(s) {}
    explicit ON_String(const ON_wString& w);

    int Length() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const char* Array() const { return m_s.c_str(); }
    operator const char*() const { return m_s.c_str(); }
    const std::string& Str() const { return m_s; }
    ON_String& operator+=(const ON_String& s) { m_s += s.m_s; return *this; }
    bool operator==(const ON_String& s) const { return m_s == s.m_s; }
    bool operator!=(const ON_String& s) const { return m_s != s.m_s; }
    bool operator<(const ON_String& s) const { return m_s < s.m_s; }

private:
    std::string m_s;
};

class ON_wString {
public:
    ON_wString() = default;
    ON_wString(const char16_t* s) : m_s(s ? s : u"") {}
    ON_wString(const std::u16string& s) : m_s(s) {}
    // From UTF-8.
    ON_wString(const char* utf8);
    explicit ON_wString(const ON_String& s) : ON_wString(s.Array()) {}

    int Length() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const char16_t* Array() const { return m_s.c_str(); }
    operator const char16_t*() const { return m_s.c_str(); }
    const std::u16string& Str() const { return m_s; }
    // Code unit i; 0 outside the string.
    char16_t operator[](int i) const { return i >= 0 && i < Length() ? m_s[static_cast<size_t>(i)] : u'\0'; }
    ON_wString& operator+=(const ON_wString& s) { m_s += s.m_s; return *this; }
    ON_wString operator+(const ON_wString& s) const { ON_wString r(*this); r += s; return r; }
    bool operator==(const ON_wString& s) const { return m_s == s.m_s; }
    bool operator!=(const ON_wString& s) const { return m_s != s.m_s; }
    bool operator<(const ON_wString& s) const { return m_s < s.m_s; }
    // Case-insensitive compare over ASCII letters; <0, 0, >0.
    int CompareNoCase(const ON_wString& s) const;
    std::string ToUtf8() const;

private:
    std::u16string m_s;
};

namespace zh {
std::u16string Utf8ToUtf16(const std::string& s);
std::string Utf16ToUtf8(const std::u16string& s);
// A file name is bytes: these two carry a name that is not UTF-8 through a
// wide string and back unchanged (HevKrPathToWide, HevKrWideToPath).
std::u16string PathToUtf16(const std::string& bytes);
std::string Utf16ToPath(const std::u16string& name);
}  // namespace zh
