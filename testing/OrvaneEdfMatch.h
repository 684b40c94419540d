// Whether a surface record of an EDF file (read by the tests' own reader,
// OrvaneEdfRecords.h) is a host surface: both sampled on an 11 x 11 grid of
// parameters normalised to their domains agree in every coordinate within
// 1e-9, or within the last digit the file format keeps for the record's
// largest value where that is coarser. The grid is tried in the eight ways a
// square maps onto itself (U and V swapped or reversed), since a record
// keeps the surface, not the face's orientation.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/host/geometry/opennurbs_surface.h"
#include "testing/OrvaneEdfRecords.h"

namespace orvane_test {

inline bool EdfRecordIsSurface(const EdfRecord& record, const ON_Surface& surface)
{
    EdfSurface s;
    std::string why;
    if (!EdfSurfaceOf(record, s, why)) return false;
    const double tolerance = std::max(1e-9, EdfWrittenUnit(record));
    const ON_Interval du = surface.Domain(0), dv = surface.Domain(1);
    constexpr int n = 10;
    for (int way = 0; way < 8; ++way) {
        bool same = true;
        for (int i = 0; i <= n && same; ++i) {
            for (int j = 0; j <= n && same; ++j) {
                double a = static_cast<double>(i) / n, b = static_cast<double>(j) / n;
                if (way & 1) a = 1.0 - a;
                if (way & 2) b = 1.0 - b;
                if (way & 4) std::swap(a, b);
                const std::array<double, 3> p = EdfSurfacePoint(s, a, b);
                const ON_3dPoint q = surface.PointAt(du.ParameterAt(static_cast<double>(i) / n),
                                                     dv.ParameterAt(static_cast<double>(j) / n));
                same = std::fabs(p[0] - q.x) <= tolerance && std::fabs(p[1] - q.y) <= tolerance &&
                       std::fabs(p[2] - q.z) <= tolerance;
            }
        }
        if (same) return true;
    }
    return false;
}

}  // namespace orvane_test
