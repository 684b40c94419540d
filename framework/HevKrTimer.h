// Stopwatch on a monotonic high-resolution clock, and the developer log of
// measured times.
#pragma once

#include <memory>

#include "framework/HevKrString.h"

class HevKrTimer {
public:
    HevKrTimer();
    virtual ~HevKrTimer();

    // Seconds since construction; when `sinceLast` is given, it receives the
    // seconds since the previous reading (or construction).
    double GetElapsedSeconds(double* sinceLast = nullptr);

private:
    double m_start;
    double m_last;
    double m_secondsPerTick;
};

// Developer log of measured times: collects one entry per measured step and
// appends the text to a file. Does nothing at all while disabled.
class HevKrTimeLog {
public:
    // numberFormat: printf format of the seconds (the operators pass "%6.3f");
    // column: width used to align the seconds (the operators pass 60).
    HevKrTimeLog(bool enabled, const HevKrString& numberFormat, int column);

    // Seconds := 0 and a fresh timer.
    void Start();
    // Seconds := the time since Start (0 without Start).
    void Measure();
    // Measures, then appends level*3 blanks, "label: ", the seconds aligned
    // to the column, " seconds", three blanks and the comment (no line end).
    void AddEntry(const HevKrString& label, int level, const HevKrString& comment);
    // Appends the collected text and a line feed to the file, then empties
    // the text.
    void WriteTo(const HevKrString& path);

    double GetSeconds() const { return m_seconds; }
    const HevKrString& GetText() const { return m_text; }
    bool IsEnabled() const { return m_enabled; }

private:
    double m_seconds;
    std::unique_ptr<HevKrTimer> m_timer;
    HevKrString m_text;
    HevKrString m_numberFormat;
    int m_column;
    int m_indent;
    bool m_enabled;
};
