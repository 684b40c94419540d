// Nets and an independent model of the modelling laws for the tests of the
// control-net moves: chord-length parameters and law shapes computed here
// from their definitions, not through the manipulation data.
#pragma once

#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include <cmath>
#include <vector>

namespace netmoves_test {

constexpr double kPi = 3.14159265358979323846;

// A curved net with uneven spacing in both directions.
inline std::vector<Krx3DPoint> CurvedNet(int rows, int columns) {
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const double x = 10.0 * j + 0.9 * j * j + 0.7 * i;
            const double y = 8.0 * i + 0.6 * i * i + 0.4 * j + 0.3 * std::sin(1.1 * j);
            const double z = 2.0 * std::sin(0.7 * i + 0.3 * j) + 0.05 * i * j;
            pts.emplace_back(x, y, z);
        }
    }
    return pts;
}

inline double Shape(int law, double x) {
    switch (law) {
    case 3:
        return std::sqrt(x);
    case 4:
        return x * x;
    case 5:
        return (1.0 - std::cos(kPi * x)) / 2.0;
    default:
        return x;
    }
}

// Chord-length parameter of every point along its row (alongRow) or its
// column, over the whole lane; a lane of coincident points gives 0 inside.
inline std::vector<double> Chords(const std::vector<Krx3DPoint>& pts, int rows, int columns, bool alongRow) {
    std::vector<double> out(pts.size(), 0.0);
    const int lanes = alongRow ? rows : columns;
    const int count = alongRow ? columns : rows;
    for (int lane = 0; lane < lanes; ++lane) {
        auto at = [&](int a) { return static_cast<size_t>(alongRow ? lane * columns + a : a * columns + lane); };
        std::vector<double> run(static_cast<size_t>(count), 0.0);
        for (int a = 1; a < count; ++a) {
            run[static_cast<size_t>(a)] = run[static_cast<size_t>(a - 1)] + pts[at(a)].DistanceTo(pts[at(a - 1)]);
        }
        const double total = run.back();
        for (int a = 0; a < count; ++a) {
            double value = total > 0.0 ? run[static_cast<size_t>(a)] / total : 0.0;
            if (a == count - 1) {
                value = 1.0;
            }
            out[at(a)] = value;
        }
    }
    return out;
}

// The ramp of a lane: 1 at parameter h, falling linearly to 0 at both lane
// ends (0 and 1).
inline double Ramp(double h, double p) {
    if (h < p) {
        return 1.0 - h <= 0.0 ? 1.0 : (1.0 - p) / (1.0 - h);
    }
    return h <= 0.0 ? 1.0 : p / h;
}

inline std::vector<char> AllSelected(int rows, int columns) {
    return std::vector<char>(static_cast<size_t>(rows * columns), 1);
}

inline Krx3DVector Displacement(const Krx3DPoint& from, const Krx3DPoint& to) { return to - from; }

}  // namespace netmoves_test
