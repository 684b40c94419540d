// A scanned-looking host mesh for tests, benchmarks and demo models: the
// upper part of a cylinder of radius r about the y axis (points
// (r sin a, y, r cos a) for a in [-a0, a0], y in [-h, h]), tessellated on a
// regular grid of angle and height, two triangles per cell, optionally with
// a rectangular hole of whole cells. Every vertex lies on the cylinder, so
// the mesh keeps within r (1 - cos(da / 2)) of it (its chord error) and the
// hole's rim seen from above is the rectangle of HoleBox.
#pragma once

#include <cmath>
#include <memory>

#include "platform/host/mesh/opennurbs_mesh.h"

namespace ScanCylinder {

struct Shape {
    double radius = 50.0;
    double halfAngle = 1.0;    // a0, radians
    double halfHeight = 60.0;  // h
    int angleCells = 120;
    int heightCells = 120;
    // The hole: cells [holeA0, holeA1) around, [holeY0, holeY1) along y;
    // no hole while holeA1 <= holeA0.
    int holeA0 = 0, holeA1 = 0, holeY0 = 0, holeY1 = 0;
};

inline double AngleAt(const Shape& s, int i) { return -s.halfAngle + 2.0 * s.halfAngle * i / s.angleCells; }
inline double HeightAt(const Shape& s, int j) { return -s.halfHeight + 2.0 * s.halfHeight * j / s.heightCells; }

// Largest distance between the mesh and the cylinder.
inline double ChordError(const Shape& s) {
    return s.radius * (1.0 - std::cos(s.halfAngle / s.angleCells));
}

inline bool InHole(const Shape& s, int i, int j) {
    return s.holeA1 > s.holeA0 && i >= s.holeA0 && i < s.holeA1 && j >= s.holeY0 && j < s.holeY1;
}

// The hole's rim seen along z: x in [x0, x1], y in [y0, y1].
struct Box {
    double x0, x1, y0, y1;
};
inline Box HoleBox(const Shape& s) {
    return {s.radius * std::sin(AngleAt(s, s.holeA0)), s.radius * std::sin(AngleAt(s, s.holeA1)),
            HeightAt(s, s.holeY0), HeightAt(s, s.holeY1)};
}
// Distance in (x, y) from the rim of the box.
inline double DistanceToRim(const Box& b, double x, double y) {
    const bool inside = x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
    if (inside) return std::fmin(std::fmin(x - b.x0, b.x1 - x), std::fmin(y - b.y0, b.y1 - y));
    const double dx = x < b.x0 ? b.x0 - x : (x > b.x1 ? x - b.x1 : 0.0);
    const double dy = y < b.y0 ? b.y0 - y : (y > b.y1 ? y - b.y1 : 0.0);
    return std::sqrt(dx * dx + dy * dy);
}

inline std::unique_ptr<ON_Mesh> Make(const Shape& s) {
    const int nu = s.angleCells, nv = s.heightCells;
    auto mesh = std::make_unique<ON_Mesh>(2 * nu * nv, (nu + 1) * (nv + 1), false, false);
    int v = 0;
    for (int i = 0; i <= nu; ++i) {
        const double a = AngleAt(s, i);
        for (int j = 0; j <= nv; ++j) mesh->SetVertex(v++, ON_3dPoint(s.radius * std::sin(a), HeightAt(s, j), s.radius * std::cos(a)));
    }
    const auto id = [nv](int i, int j) { return i * (nv + 1) + j; };
    int f = 0;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            if (InHole(s, i, j)) continue;
            mesh->SetTriangle(f++, id(i, j), id(i + 1, j), id(i + 1, j + 1));
            mesh->SetTriangle(f++, id(i, j), id(i + 1, j + 1), id(i, j + 1));
        }
    }
    return mesh;
}

}  // namespace ScanCylinder
