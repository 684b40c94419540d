// Number texts and UTF-8 bridges of the framework strings.
#include "framework/HevKrString.h"

#include "framework/HevKrNumberText.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Strict UTF-8 decoding into UTF-16: no overlong forms, no encoded surrogates,
// nothing above U+10FFFF, no truncated or stray continuation bytes. Returns
// false on the first fault.
bool DecodeUtf8(const std::string& bytes, std::u16string& out) {
    out.clear();
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        unsigned cp = 0;
        int extra = 0;
        unsigned minimum = 0;
        if (b0 < 0x80) {
            out.push_back(static_cast<char16_t>(b0));
            ++i;
            continue;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            cp = b0 & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            cp = b0 & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            cp = b0 & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= n) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const unsigned b = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        if (cp >= 0x10000) {
            const unsigned v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

void AppendCodePoint(unsigned cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsHighSurrogate(unsigned c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(unsigned c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-16 to UTF-8. A lone surrogate is a fault (false) unless `replace` is
// set, in which case it becomes U+FFFD.
bool EncodeUtf8(const char16_t* text, std::size_t n, bool replace, std::string& out) {
    out.clear();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned c = text[i];
        if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(text[i + 1])) {
            const unsigned low = text[i + 1];
            AppendCodePoint(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), out);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            if (!replace) {
                return false;
            }
            AppendCodePoint(0xFFFD, out);
        } else {
            AppendCodePoint(c, out);
        }
    }
    return true;
}

}  // namespace

HevKrString::HevKrString(int value, const char* format) : m_data(nullptr), m_length(0), m_capacity(0) {
    const std::string text = HevKrFormatC(format != nullptr ? format : "%d", value);
    Assign(text.data(), static_cast<int>(text.size()));
}

HevKrString::HevKrString(double value, const char* format) : m_data(nullptr), m_length(0), m_capacity(0) {
    const std::string text = HevKrFormatC(format != nullptr ? format : "%f", value);
    Assign(text.data(), static_cast<int>(text.size()));
}

HevKrWString::HevKrWString(int value, const char* format) : HevKrWString(HevKrString(value, format)) {}

HevKrWString::HevKrWString(double value, const char* format) : HevKrWString(HevKrString(value, format)) {}

std::u16string Utf8ToStdWString(const HevKrString& text) {
    const std::string bytes = text.ToStdString();
    std::u16string wide;
    if (DecodeUtf8(bytes, wide)) {
        return wide;
    }
    // Not UTF-8: take the bytes as they are, one character each.
    return HevKrWString(text).ToStdWString();
}

std::string ToUtf8StdString(const HevKrWString& text) {
    const std::u16string wide = text.ToStdWString();
    std::string bytes;
    if (EncodeUtf8(wide.data(), wide.size(), false, bytes)) {
        return bytes;
    }
    return HevKrString(text).ToStdString();
}

HevKrString HevKrString::FromWideUtf8(const char16_t* text, std::int64_t count) {
    HevKrString result;
    if (text == nullptr || count <= 0) {
        return result;
    }
    // At most three bytes per character; keep the result within an int length.
    const std::int64_t limit = (INT_MAX - 1) / 3;
    const std::size_t n = static_cast<std::size_t>(std::min(count, limit));
    std::string bytes;
    EncodeUtf8(text, n, true, bytes);
    result.Assign(bytes.data(), static_cast<int>(bytes.size()));
    return result;
}

HevKrWString Utf8ToWString(const std::string& utf8) {
    const std::u16string w = Utf8ToStdWString(HevKrString(utf8.c_str(), static_cast<int>(utf8.size())));
    return HevKrWString(w.c_str(), static_cast<int>(w.size()));
}
