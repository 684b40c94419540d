// Stands in for the host SDK: implementation of opennurbs_string.h.
#include "platform/host/base/opennurbs_string.h"
#include "framework/HevKrUserFile.h"

namespace zh {

namespace {
// Converts text between UTF-8 and UTF-16 one code point at a time, and gives ON_String and
// ON_wString their conversions and a compare that folds ASCII case. The two text converters decode
// and check a sequence, then hand the code point to AppendUtf16 or AppendUtf8, which check nothing
// and rely on a value of at most U+10FFFF. Input that cannot be decoded becomes U+FFFD, so the
// conversion goes on but the bad bytes are lost. Path names take a separate route through
// HevKrPathToWide and HevKrWideToPath.
void AppendUtf16(std::u16string& out, unsigned cp)
{
    if (cp < 0x10000u) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // U+1F600 leaves 0xF600 here: the upper bits, 0x3D, give 0xD83D and the low ten, 0x200,
        // give 0xDE00.
        cp -= 0x10000u;
        out.push_back(static_cast<char16_t>(0xD800u + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00u + (cp & 0x3FFu)));
    }
}

void AppendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80u) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800u) {
        out.push_back(static_cast<char>(0xC0u | (cp >> 6)));
        out.push_back(static_cast<char>(0x80u | (cp & 0x3Fu)));
    } else if (cp < 0x10000u) {
        out.push_back(static_cast<char>(0xE0u | (cp >> 12)));
        out.push_back(static_cast<char>(0x80u | ((cp >> 6) & 0x3Fu)));
        out.push_back(static_cast<char>(0x80u | (cp & 0x3Fu)));
    } else {
        out.push_back(static_cast<char>(0xF0u | (cp >> 18)));
        out.push_back(static_cast<char>(0x80u | ((cp >> 12) & 0x3Fu)));
        out.push_back(static_cast<char>(0x80u | ((cp >> 6) & 0x3Fu)));
        out.push_back(static_cast<char>(0x80u | (cp & 0x3Fu)));
    }
}
}  // namespace

std::u16string Utf8ToUtf16(const std::string& s)
{
    std::u16string out;
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned c = static_cast<unsigned char>(s[i]);
        int extra;
        unsigned cp, minimum;
        if (c < 0x80u) { out.push_back(static_cast<char16_t>(c)); ++i; continue; }
        // The lead byte sets the number of continuation bytes and the smallest code point that
        // needs this length. That minimum exposes overlong forms: 0xC0 0xAF decodes to 0x2F, below
        // 0x80.
        if ((c & 0xE0u) == 0xC0u) { extra = 1; cp = c & 0x1Fu; minimum = 0x80u; }
        else if ((c & 0xF0u) == 0xE0u) { extra = 2; cp = c & 0x0Fu; minimum = 0x800u; }
        else if ((c & 0xF8u) == 0xF0u) { extra = 3; cp = c & 0x07u; minimum = 0x10000u; }
        else { out.push_back(u'\uFFFD'); ++i; continue; }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // On failure j stays at the byte that broke the sequence, which is then read afresh as
            // a lead byte: in 0xE2 0x41 the 0x41 still comes out as 'A'.
            if (j >= n || (static_cast<unsigned char>(s[j]) & 0xC0u) != 0x80u) { ok = false; break; }
            cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3Fu);
        }
        if (!ok || cp < minimum || cp > 0x10FFFFu || (cp >= 0xD800u && cp <= 0xDFFFu)) {
            out.push_back(u'\uFFFD');
            i = j;  // a truncated sequence counts once
            continue;
        }
        AppendUtf16(out, cp);
        i = j;
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& s)
{
    std::string out;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned c = s[i];
        // The bound on i + 1 is tested before the next unit is read; a high surrogate at the very
        // end falls through to the lone case.
        if (c >= 0xD800u && c <= 0xDBFFu && i + 1 < n && s[i + 1] >= 0xDC00u && s[i + 1] <= 0xDFFFu) {
            c = 0x10000u + ((c - 0xD800u) << 10) + (static_cast<unsigned>(s[i + 1]) - 0xDC00u);
            ++i;
        } else if (c >= 0xD800u && c <= 0xDFFFu) {
            c = 0xFFFDu;  // lone surrogate
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string PathToUtf16(const std::string& s)
{
    return HevKrPathToWide(s);
}

std::string Utf16ToPath(const std::u16string& s)
{
    return HevKrWideToPath(s);
}

}  // namespace zh

ON_String::ON_String(const ON_wString& w) : m_s(zh::Utf16ToUtf8(w.Str())) {}

ON_wString::ON_wString(const char* utf8) : m_s(zh::Utf8ToUtf16(utf8 ? utf8 : "")) {}

std::string ON_wString::ToUtf8() const { return zh::Utf16ToUtf8(m_s); }

int ON_wString::CompareNoCase(const ON_wString& s) const
{
    // Only the shared length is compared unit by unit. If that part matches, the shorter string
    // sorts first: "ab" against "ABC" gives -1.
    const size_t n = m_s.size() < s.m_s.size() ? m_s.size() : s.m_s.size();
    for (size_t i = 0; i < n; ++i) {
        char16_t a = m_s[i], b = s.m_s[i];
        if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
        if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
        if (a != b) return a < b ? -1 : 1;
    }
    if (m_s.size() == s.m_s.size()) return 0;
    return m_s.size() < s.m_s.size() ? -1 : 1;
}
