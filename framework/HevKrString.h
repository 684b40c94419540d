// The framework's own narrow (8-bit) and wide (UTF-16) string values.
//
// Both classes keep a buffer, a signed 32-bit length and a signed 32-bit
// capacity of at least 30; the buffer always holds capacity + 1 characters and
// is zero-terminated at the length. Two sizing rules serve all operations:
//  - exact rule (construction, assignment, Reset, Mid): the buffer is replaced
//    only when the new length reaches the capacity, and then sized to
//    max(n, 30);
//  - growth rule (Append, +, +=, Reserve): the buffer is replaced when the new
//    length reaches the capacity; an overflow of at most 30 characters leaves
//    30 characters of slack, a larger one is sized exactly.
// A moved-from string has no buffer (data null, length 0, capacity 0); every
// operation accepts it as a target, comparisons as an operand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class HevKrWString;

class HevKrString {
public:
    HevKrString();
    HevKrString(const HevKrString& other);
    HevKrString(HevKrString&& other) noexcept;
    // A null text gives the empty string.
    HevKrString(const char* text);
    // Exactly count characters, zero characters included.
    HevKrString(const char* text, int count);
    // Narrowing: each 16-bit character becomes its low byte.
    explicit HevKrString(const char16_t* text);
    explicit HevKrString(const HevKrWString& other);
    // Number and truth-value texts. The format is a printf format ("%d" and
    // "%f" when null); the text never depends on the process locale.
    explicit HevKrString(int value, const char* format = nullptr);
    explicit HevKrString(double value, const char* format = nullptr);
    // "true" or "false".
    explicit HevKrString(bool value);
    ~HevKrString();

    void Assign(const HevKrString& other);
    void Assign(const char* text, int count);
    HevKrString& operator=(const HevKrString& other);
    HevKrString& operator=(const char* text);
    void Swap(HevKrString& other) noexcept;

    void Append(const char* text, int count);
    void Append(const HevKrString& other);
    void Append(const char* text);
    HevKrString& operator+=(const HevKrString& other);
    HevKrString& operator+=(const char* text);
    HevKrString operator+(const HevKrString& other) const;
    HevKrString operator+(const char* text) const;

    // -1, 0 or 1. Characters compare as unsigned bytes up to the first
    // difference or the first zero of this string; the stored length plays no
    // part. A string without buffer ranks before any string with one.
    int Compare(const HevKrString& other) const;
    int Compare(const char* text) const;
    bool operator==(const HevKrString& other) const { return Compare(other) == 0; }
    bool operator!=(const HevKrString& other) const { return Compare(other) != 0; }
    bool operator<(const HevKrString& other) const { return Compare(other) < 0; }
    bool operator<=(const HevKrString& other) const { return Compare(other) <= 0; }
    bool operator>(const HevKrString& other) const { return Compare(other) > 0; }
    bool operator>=(const HevKrString& other) const { return Compare(other) >= 0; }
    bool operator==(const char* text) const { return Compare(text) == 0; }
    bool operator!=(const char* text) const { return Compare(text) != 0; }
    bool operator<(const char* text) const { return Compare(text) < 0; }
    bool operator<=(const char* text) const { return Compare(text) <= 0; }
    bool operator>(const char* text) const { return Compare(text) > 0; }
    bool operator>=(const char* text) const { return Compare(text) >= 0; }

    // The buffer (writable); null only for a moved-from string.
    char* GetData() { return m_data; }
    const char* GetData() const { return m_data; }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }
    // No bounds check.
    char& At(int index) { return m_data[index]; }
    unsigned char GetAt(int index) const { return static_cast<unsigned char>(m_data[index]); }

    // Empty, with room for n characters (exact rule).
    void Reset(int n);
    // A fresh buffer of capacity 30, length 0.
    void Clear();
    // Room for n characters by the growth rule, keeping the content.
    void Reserve(int n);
    // Replaces every `from` among the first length bytes by `to`; returns the length.
    int Replace(char from, char to);
    // Characters from `first` to the end, or up to (not including)
    // min(last, length).
    HevKrString Mid(int first) const;
    HevKrString Mid(int first, int last) const;

    // The length bytes (zero bytes included); empty without buffer.
    std::string ToStdString() const;
    // UTF-8 of a UTF-16 text, each character encoded on its own; a valid
    // surrogate pair becomes its four-byte sequence and a lone surrogate the
    // replacement character U+FFFD, so the conversion cannot fail.
    static HevKrString FromWideUtf8(const char16_t* text, std::int64_t count);
    // Writes the buffer through a printf-style format (default "%s") with
    // fprintf; returns fprintf's result.
    int Print(std::FILE* stream, const char* format = nullptr) const;

private:
    char* m_data;
    std::int32_t m_length;
    std::int32_t m_capacity;
};

class HevKrWString {
public:
    HevKrWString();
    HevKrWString(const HevKrWString& other);
    HevKrWString(HevKrWString&& other) noexcept;
    // A null text gives the empty string.
    HevKrWString(const char16_t* text);
    // Exactly count characters, zero characters included.
    HevKrWString(const char16_t* text, int count);
    // Widening: each byte becomes one 16-bit character of the same value
    // (bytes 0x80 to 0xFF become U+0080 to U+00FF).
    explicit HevKrWString(const char* text);
    explicit HevKrWString(const HevKrString& other);
    // Number texts, formatted as narrow text ("%d" and "%f" when null) and
    // widened; never dependent on the process locale.
    explicit HevKrWString(int value, const char* format = nullptr);
    explicit HevKrWString(double value, const char* format = nullptr);
    ~HevKrWString();

    void Assign(const HevKrWString& other);
    void Assign(const char16_t* text, int count);
    HevKrWString& operator=(const HevKrWString& other);
    HevKrWString& operator=(const char16_t* text);
    void Swap(HevKrWString& other) noexcept;

    void Append(const char16_t* text, int count);
    void Append(const HevKrWString& other);
    void Append(const char16_t* text);
    HevKrWString& operator+=(const HevKrWString& other);
    HevKrWString& operator+=(const char16_t* text);
    HevKrWString operator+(const HevKrWString& other) const;
    HevKrWString operator+(const char16_t* text) const;

    int Compare(const HevKrWString& other) const;
    int Compare(const char16_t* text) const;
    bool operator==(const HevKrWString& other) const { return Compare(other) == 0; }
    bool operator!=(const HevKrWString& other) const { return Compare(other) != 0; }
    bool operator<(const HevKrWString& other) const { return Compare(other) < 0; }
    bool operator<=(const HevKrWString& other) const { return Compare(other) <= 0; }
    bool operator>(const HevKrWString& other) const { return Compare(other) > 0; }
    bool operator>=(const HevKrWString& other) const { return Compare(other) >= 0; }
    bool operator==(const char16_t* text) const { return Compare(text) == 0; }
    bool operator!=(const char16_t* text) const { return Compare(text) != 0; }
    bool operator<(const char16_t* text) const { return Compare(text) < 0; }
    bool operator<=(const char16_t* text) const { return Compare(text) <= 0; }
    bool operator>(const char16_t* text) const { return Compare(text) > 0; }
    bool operator>=(const char16_t* text) const { return Compare(text) >= 0; }

    char16_t* GetData() { return m_data; }
    const char16_t* GetData() const { return m_data; }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }
    char16_t& At(int index) { return m_data[index]; }
    char16_t GetAt(int index) const { return m_data[index]; }

    void Reset(int n);
    void Clear();
    void Reserve(int n);
    HevKrWString Mid(int first) const;
    HevKrWString Mid(int first, int last) const;

    // The length characters; empty without buffer.
    std::u16string ToStdWString() const;

private:
    char16_t* m_data;
    std::int32_t m_length;
    std::int32_t m_capacity;
};

// The string's bytes decoded from UTF-8 into UTF-16. Bytes that are not valid
// UTF-8 are taken one by one instead (each widened to one character).
std::u16string Utf8ToStdWString(const HevKrString& text);
// The same for a standard string, as a wide string.
HevKrWString Utf8ToWString(const std::string& utf8);
// The string's characters encoded from UTF-16 into UTF-8. A text that is not
// valid UTF-16 (a lone surrogate) is taken character by character instead,
// each narrowed to its low byte.
std::string ToUtf8StdString(const HevKrWString& text);
