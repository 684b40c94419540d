// Stands in for the host SDK: implementation of opennurbs_textlog.h.
#include "platform/host/base/opennurbs_textlog.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace {
// Formats printf-style text for ON_TextLog by switching the calling thread to a cached "C" locale
// and restoring the previous one before returning.
locale_t CLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}
}  // namespace

void ON_TextLog::Print(const char* format, ...)
{
    if (!format) return;
    const bool atLineStart = m_text.empty() || m_text.back() == '\n';
    locale_t old = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, copy);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(copy);
    uselocale(old);
    // Indentation is added once per call; a newline inside the text does not indent what follows
    // it.
    if (atLineStart && !out.empty()) m_text.append(static_cast<size_t>(2 * m_indent), ' ');
    m_text += out;
}
