// Stands in for the host SDK: ON_TextLog, a text sink for IsValid and Dump.
// Numbers are formatted under the "C" locale whatever the process locale is.
#pragma once

#include <string>

class ON_TextLog {
public:
    ON_TextLog() = default;
    virtual ~ON_TextLog() = default;
    // printf-style; the text is appended to the log.
    void Print(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void PushIndent() { ++m_indent; }
    void PopIndent() { if (m_indent > 0) --m_indent; }
    const std::string& Text() const { return m_text; }
    void Clear() { m_text.clear(); }

private:
    std::string m_text;
    int m_indent = 0;
};
