// The distance from points to a dense polyline (an edge sampled finely), for the
// tests' brute-force searches: every segment is measured, runs of segments whose
// box lies farther than the best distance so far passed over. Compiled with the
// library's optimisation, as the tests' own sources are not.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace OrvaneTestBreps {

class PolylineDistance {
public:
    explicit PolylineDistance(std::vector<std::array<double, 3>> points);
    // The least distance from p to the polyline's segments (HUGE_VAL for fewer
    // than two points).
    double To(const std::array<double, 3>& p) const;

private:
    struct Run {
        std::size_t first, last;
        double lo[3], hi[3];
    };
    std::vector<std::array<double, 3>> m_points;
    std::vector<Run> m_runs;
};

}  // namespace OrvaneTestBreps
