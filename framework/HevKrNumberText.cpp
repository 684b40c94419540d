/*
 * Formats and scans text with the "C" locale in force, so numbers are written and read with a
 * decimal point whatever locale the program has set. Each function with "..." passes its arguments
 * to its va_list partner, which checks for null and then works under a CLocaleScope. The scope
 * switches the calling thread alone, so other threads keep their locale.
 */
#include "framework/HevKrNumberText.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

// The "C" locale object, made once for the process and never freed (it may be
// in use by another thread's formatting at exit).
locale_t CLocale() {
    // A function-local static is initialised once even when several threads arrive together.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches the calling thread to the "C" locale for the guard's lifetime.
class CLocaleScope {
public:
    CLocaleScope() {
        const locale_t c = CLocale();
        // uselocale returns the locale it replaces, which lets scopes nest. Null means no switch
        // was made, and the destructor then restores nothing.
        m_previous = c != static_cast<locale_t>(nullptr) ? uselocale(c) : static_cast<locale_t>(nullptr);
    }
    ~CLocaleScope() {
        if (m_previous != static_cast<locale_t>(nullptr)) {
            uselocale(m_previous);
        }
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

}  // namespace

std::string HevKrVFormatC(const char* format, std::va_list args) {
    if (format == nullptr) {
        return std::string();
    }
    CLocaleScope scope;
    char small[128];
    std::va_list measure;
    va_copy(measure, args);
    // The first pass both measures and formats. It reads a copy, because a va_list is spent once
    // used and args is needed for the second pass. A length of 127 still fits with its terminator;
    // 128 goes to the vector with 129 bytes.
    const int needed = std::vsnprintf(small, sizeof small, format, measure);
    va_end(measure);
    if (needed < 0) {
        return std::string();
    }
    if (static_cast<std::size_t>(needed) < sizeof small) {
        return std::string(small, static_cast<std::size_t>(needed));
    }
    std::vector<char> large(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(large.data(), large.size(), format, args);
    return std::string(large.data(), static_cast<std::size_t>(needed));
}

std::string HevKrFormatC(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = HevKrVFormatC(format, args);
    va_end(args);
    return text;
}

int HevKrVSnprintfC(char* buffer, std::size_t size, const char* format, std::va_list args) {
    if (format == nullptr) {
        return -1;
    }
    CLocaleScope scope;
    // The result is the full length wanted, so a value of size or more means the text was cut.
    return std::vsnprintf(buffer, size, format, args);
}

int HevKrSnprintfC(char* buffer, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int result = HevKrVSnprintfC(buffer, size, format, args);
    va_end(args);
    return result;
}

int HevKrVFprintfC(std::FILE* stream, const char* format, std::va_list args) {
    if (stream == nullptr || format == nullptr) {
        return -1;
    }
    CLocaleScope scope;
    return std::vfprintf(stream, format, args);
}

int HevKrFprintfC(std::FILE* stream, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int result = HevKrVFprintfC(stream, format, args);
    va_end(args);
    return result;
}

int HevKrVScanC(const char* text, const char* format, std::va_list args) {
    if (text == nullptr || format == nullptr) {
        // EOF is negative, so a caller that compares with the expected count sees a failure.
        return EOF;
    }
    CLocaleScope scope;
    return std::vsscanf(text, format, args);
}

int HevKrScanC(const char* text, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int result = HevKrVScanC(text, format, args);
    va_end(args);
    return result;
}

double HevKrStrtodC(const char* text, char** end) {
    if (text == nullptr) {
        if (end != nullptr) {
            *end = nullptr;
        }
        return 0.0;
    }
    // Under a locale with a decimal comma, strtod would stop "0.5" at the point and return 0.
    CLocaleScope scope;
    return std::strtod(text, end);
}
