// Stand-in only (namespace zh): the field records that several classes' Write
// and Read share (points, intervals), and the guard that rewinds a record
// that failed part way.
#pragma once

#include <cstdint>

#include "platform/host/archive/opennurbs_archive.h"
#include "platform/host/base/opennurbs_point.h"

namespace zh {

// Undoes a partial read or write: back to where the record began unless
// Done() was called.
class RewindGuard {
public:
    explicit RewindGuard(ON_BinaryArchive& a) : m_a(a), m_start(a.CurrentPosition()) {}
    ~RewindGuard()
    {
        if (!m_done) m_a.SeekBackTo(m_start);
    }
    RewindGuard(const RewindGuard&) = delete;
    RewindGuard& operator=(const RewindGuard&) = delete;
    bool Done()
    {
        m_done = true;
        return true;
    }

private:
    ON_BinaryArchive& m_a;
    std::uint64_t m_start;
    bool m_done = false;
};

// Three doubles.
bool WritePoint(ON_BinaryArchive& a, const ON_3dPoint& p);
bool ReadPoint(ON_BinaryArchive& a, ON_3dPoint& p);
// Two doubles.
bool WriteInterval(ON_BinaryArchive& a, const ON_Interval& i);
bool ReadInterval(ON_BinaryArchive& a, ON_Interval& i);

}  // namespace zh
