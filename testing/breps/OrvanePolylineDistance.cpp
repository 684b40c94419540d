/*
 * Splits the polyline once into runs of consecutive segments, each with its axis-aligned box. A
 * query scans the runs in order and projects the point onto segments only where the box could
 * still beat the best distance so far. Distances stay squared until the final root.
 */
#include "testing/breps/OrvanePolylineDistance.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace OrvaneTestBreps {

namespace {
constexpr std::size_t kRun = 24;
}

PolylineDistance::PolylineDistance(std::vector<std::array<double, 3>> points) : m_points(std::move(points)) {
    // A run's last point is also the next run's first, so no segment falls between runs: 30 points
    // give runs 0 to 24 and 24 to 29.
    for (std::size_t i = 0; i + 1 < m_points.size(); i += kRun) {
        Run run{i, std::min(i + kRun, m_points.size() - 1), {HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}};
        for (std::size_t j = run.first; j <= run.last; ++j) {
            for (int k = 0; k < 3; ++k) {
                run.lo[k] = std::min(run.lo[k], m_points[j][static_cast<std::size_t>(k)]);
                run.hi[k] = std::max(run.hi[k], m_points[j][static_cast<std::size_t>(k)]);
            }
        }
        m_runs.push_back(run);
    }
}

double PolylineDistance::To(const std::array<double, 3>& p) const {
    double best2 = HUGE_VAL;
    for (const Run& run : m_runs) {
        double box2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            // At most one difference is positive; inside the slab neither is, and the axis adds
            // nothing.
            const double g = std::max(run.lo[k] - p[static_cast<std::size_t>(k)], p[static_cast<std::size_t>(k)] - run.hi[k]);
            if (g > 0.0) box2 += g * g;
        }
        if (box2 >= best2) continue;
        for (std::size_t i = run.first; i < run.last; ++i) {
            const double* a = m_points[i].data();
            const double* b = m_points[i + 1].data();
            const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
            const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
            // A zero-length segment counts as its start point, avoiding a division by zero.
            double t = l2 > 0.0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / l2 : 0.0;
            t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
            const double d[3] = {ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
            best2 = std::min(best2, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        }
    }
    return std::sqrt(best2);
}

}  // namespace OrvaneTestBreps
