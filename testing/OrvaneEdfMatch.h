// Whether a surface record of an EDF file (read by the tests' own reader,
// OrvaneEdfRecords.h) is a host surface: both sampled on an 11 x 11 grid of
// parameters normalised to their domains agree in every coordinate within
// 1e-9, or within what writing the record's values to the last digit the
// file format keeps moves its points where that is coarser. The grid is
// tried in the eight ways a square maps onto itself (U and V swapped or
// reversed), since a record keeps the surface, not the face's orientation.
//
// Each written value lies within half that digit of its own. Its control
// points move a point of the surface by as much at most (the basis sums to
// one); its knots, where the record has them, move it along the surface by
// up to half the digit times the speed of the parameter, for each of the
// 2 (order - 1) knots a span's basis depends on. A ring of 16 quintic rows
// round a post written so lay 1.4 digits off the surface read back.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/host/geometry/opennurbs_surface.h"
#include "testing/OrvaneEdfRecords.h"

namespace orvane_test {

inline bool EdfRecordIsSurface(const EdfRecord& record, const ON_Surface& surface)
{
    EdfSurface s;
    std::string why;
    if (!EdfSurfaceOf(record, s, why)) return false;
    const double unit = EdfWrittenUnit(record);
    // The largest speed of the record's parameter in each direction, from
    // the differences of its control points (a bound of the derivative).
    double speed[2] = {0.0, 0.0};
    if (record.Kind() == 4 || record.Kind() == 5) {
        const auto point = [&](int i, int j) {
            const double* p = &s.points[static_cast<std::size_t>((i + s.u.count * j) * s.dimension)];
            const double w = s.dimension == 4 && p[3] != 0.0 ? p[3] : 1.0;
            return std::array<double, 3>{p[0] / w, p[1] / w, p[2] / w};
        };
        for (int way = 0; way < 2; ++way) {
            const EdfDirection& d = way == 0 ? s.u : s.v;
            const int across = way == 0 ? s.v.count : s.u.count;
            for (int k = 0; k + 1 < d.count; ++k) {
                const double span = d.knots[static_cast<std::size_t>(k + d.order)] - d.knots[static_cast<std::size_t>(k + 1)];
                if (!(span > 0.0)) continue;
                for (int c = 0; c < across; ++c) {
                    const std::array<double, 3> a = way == 0 ? point(k, c) : point(c, k);
                    const std::array<double, 3> b = way == 0 ? point(k + 1, c) : point(c, k + 1);
                    const double apart = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                                   (a[2] - b[2]) * (a[2] - b[2]));
                    speed[way] = std::max(speed[way], (d.order - 1) * apart / span);
                }
            }
        }
    }
    const double written =
        0.5 * unit * (1.0 + 2.0 * (s.u.order - 1) * speed[0] + 2.0 * (s.v.order - 1) * speed[1]);
    const double tolerance = std::max({1e-9, unit, written});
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
