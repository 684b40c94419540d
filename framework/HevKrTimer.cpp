/*
 * Turns steady-clock ticks into seconds and builds indented log text from them. A disabled log
 * returns early from each operation that would change it. Start creates the stopwatch, AddEntry
 * takes a reading through Measure and extends the text, and WriteTo hands that text to a file.
 */
#include "framework/HevKrTimer.h"

#include <chrono>

#include "framework/HevKrFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double CounterTicks() {
    return static_cast<double>(Clock::now().time_since_epoch().count());
}

double SecondsPerTick() {
    // The period is a fraction of a second: with a period of 1/1000000000, 1500000000 ticks become
    // 1.5 seconds.
    return static_cast<double>(Clock::period::num) / static_cast<double>(Clock::period::den);
}

}  // namespace

HevKrTimer::HevKrTimer() : m_start(0.0), m_last(0.0), m_secondsPerTick(0.0) {
    const double ticks = CounterTicks();
    m_secondsPerTick = SecondsPerTick();
    m_start = ticks * m_secondsPerTick;
    m_last = m_start;
}

HevKrTimer::~HevKrTimer() = default;

double HevKrTimer::GetElapsedSeconds(double* sinceLast) {
    const double now = CounterTicks() * m_secondsPerTick;
    if (sinceLast != nullptr) {
        *sinceLast = now - m_last;
    }
    // The mark moves even when sinceLast is null, so a plain reading also shortens the next
    // reported interval.
    m_last = now;
    return now - m_start;
}

HevKrTimeLog::HevKrTimeLog(bool enabled, const HevKrString& numberFormat, int column)
    : m_seconds(0.0), m_numberFormat(numberFormat), m_column(column), m_indent(3), m_enabled(enabled) {}

void HevKrTimeLog::Start() {
    if (!m_enabled) {
        return;
    }
    m_seconds = 0.0;
    m_timer = std::make_unique<HevKrTimer>();
}

void HevKrTimeLog::Measure() {
    if (!m_enabled) {
        return;
    }
    m_seconds = m_timer ? m_timer->GetElapsedSeconds() : 0.0;
}

void HevKrTimeLog::AddEntry(const HevKrString& label, int level, const HevKrString& comment) {
    if (!m_enabled) {
        return;
    }
    Measure();
    const int blanks = level * m_indent;
    for (int i = 0; i < blanks; ++i) {
        m_text.Append(" ", 1);
    }
    m_text.Append(label);
    m_text.Append(": ", 2);
    const HevKrString seconds(m_seconds, m_numberFormat.GetData());
    // With column 60, a 4-character label and 6-character seconds, this gives 60 - 4 - 6 + 8 = 58
    // blanks. A negative result adds none.
    const int padding = m_column - label.GetLength() - seconds.GetLength() + 8;
    for (int i = 0; i < padding; ++i) {
        m_text.Append(" ", 1);
    }
    m_text.Append(seconds);
    m_text.Append(" seconds   ");
    m_text.Append(comment);
}

void HevKrTimeLog::WriteTo(const HevKrString& path) {
    if (!m_enabled) {
        return;
    }
    HevKrRefPtr<HevKrFile> file = HevKrMakeRef<HevKrFile>(path, false, false, true);
    file->WriteLine(m_text);
    m_text = "";
}
