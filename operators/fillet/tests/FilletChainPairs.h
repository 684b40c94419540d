// Support pairs for chain runs: a pair's faces cut across the chain into
// strips of their own surfaces, and the floor with a cylindrical wall.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

#include "testing/breps/OrvaneFilletSupports.h"

namespace fillet_chain_pairs {

namespace tb = OrvaneTestBreps;

// Each face of the description (untrimmed, on [0, 1]^2) as `strips` faces of
// its own surface, each trimmed to a part of the domain across the parameter
// that runs along x (the chain's direction in every pair below).
inline tb::Description InStrips(const tb::Description& whole, int strips) {
    tb::Description out;
    out.name = whole.name;
    for (const tb::Face& face : whole.faces) {
        const tb::Surface& s = face.surface;
        const auto& p00 = s.poles[0];
        const auto& pu = s.poles[static_cast<std::size_t>(s.countV)];  // pole (1, 0)
        const auto& pv = s.poles[1];                                    // pole (0, 1)
        const double alongU = std::fabs(pu[0] - p00[0]) / (1e-300 + std::hypot(pu[0] - p00[0], std::hypot(pu[1] - p00[1], pu[2] - p00[2])));
        const double alongV = std::fabs(pv[0] - p00[0]) / (1e-300 + std::hypot(pv[0] - p00[0], std::hypot(pv[1] - p00[1], pv[2] - p00[2])));
        for (int k = 0; k < strips; ++k) {
            const double a = static_cast<double>(k) / strips, b = static_cast<double>(k + 1) / strips;
            tb::Face part;
            part.surface = s;
            part.loops.push_back(alongU >= alongV ? tb::DomainLoop(a, 0.0, b, 1.0) : tb::DomainLoop(0.0, a, 1.0, b));
            out.faces.push_back(part);
        }
    }
    return out;
}

inline tb::FilletPair PairInStrips(const tb::FilletPair& whole, int strips) {
    tb::FilletPair p = whole;
    p.name = whole.name + " in " + std::to_string(strips) + " strips";
    p.first = InStrips(whole.first, strips);
    p.second = InStrips(whole.second, strips);
    p.chainEdges = whole.chainEdges * strips;
    return p;
}

// The floor z = 0 (x in [0, 60], y in [0, 60]) and a wall rising from the x axis
// as a quarter of the cylinder of radius R about the line y = R, z = 0, bending
// over the floor: one rational quadratic surface, u along x, v round the arc.
inline tb::FilletPair FloorAndCylinderWall(double R) {
    tb::FilletPair p;
    p.name = "floor and cylindrical wall R " + std::to_string(static_cast<int>(R));
    p.first.name = "floor";
    tb::Face floor;
    floor.surface = tb::Bilinear({0, 0, 0}, {60, 0, 0}, {0, 60, 0});
    floor.loops.push_back(tb::DomainLoop(0.0, 0.0, 1.0, 1.0));
    p.first.faces.push_back(floor);
    tb::Surface wall;
    wall.degreeU = 1;
    wall.degreeV = 2;
    wall.countU = 2;
    wall.countV = 3;
    wall.knotsU = {0, 0, 1, 1};
    wall.knotsV = {0, 0, 0, 1, 1, 1};
    const double w = std::sqrt(0.5);
    for (double x : {0.0, 60.0}) {
        wall.poles.push_back({x, 0.0, 0.0});
        wall.poles.push_back({x, 0.0, R});
        wall.poles.push_back({x, R, R});
        wall.weights.insert(wall.weights.end(), {1.0, w, 1.0});
    }
    p.second.name = "cylindrical wall";
    tb::Face face;
    face.surface = wall;
    face.loops.push_back(tb::DomainLoop(0.0, 0.0, 1.0, 1.0));
    p.second.faces.push_back(face);
    p.firstToward = {0, 0, 1};
    // At the middle of the wall, towards the cylinder's axis.
    p.secondToward = {0, w, -w};
    p.chainEdges = 1;
    return p;
}

}  // namespace fillet_chain_pairs
