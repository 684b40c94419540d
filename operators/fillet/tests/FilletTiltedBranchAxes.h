// The frame of a branch pipe leaning from z by a tilt towards +x (or, sideways,
// towards +y, across a main pipe about the x axis): its axis, its seam
// direction and the direction a quarter turn on from it, both square to the
// axis.
#pragma once

#include <BRepAdaptor_Surface.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/primitives/Krx3DVector.h"
#include "operators/fillet/tests/FilletShapeFigures.h"

namespace tilted_branch_axes {

inline Krx3DVector Axis(double tiltDegrees, bool sideways) {
    const double t = tiltDegrees * M_PI / 180.0;
    return sideways ? Krx3DVector(0.0, std::sin(t), std::cos(t)) : Krx3DVector(std::sin(t), 0.0, std::cos(t));
}

inline Krx3DVector First(double tiltDegrees, bool sideways) {
    const double t = tiltDegrees * M_PI / 180.0;
    return sideways ? Krx3DVector(1, 0, 0) : Krx3DVector(std::cos(t), 0.0, -std::sin(t));
}

inline Krx3DVector Second(double tiltDegrees, bool sideways) {
    const double t = tiltDegrees * M_PI / 180.0;
    return sideways ? Krx3DVector(0.0, std::cos(t), -std::sin(t)) : Krx3DVector(0, 1, 0);
}

// A branch of radius rb about the line through (0, offset, 0) along Axis,
// on a main pipe of radius Rm about the x axis, filleted outside both by a
// ball of radius r.
struct Ring {
    double mainRadius, branchRadius, offset, tiltDegrees, r;
    bool sideways;
};

// The ball's centre path in closed form: the point at rb + r from the
// branch's axis in the direction phi round it (from its first direction
// towards its second) and Rm + r from the main axis, the first such point
// up the branch from its foot. The frame is worked out once per ring, the
// point in plain doubles: a dense scan asks for it millions of times.
struct CentrePath {
    explicit CentrePath(const Ring& m) : ring(m) {
        const Krx3DVector axis = Axis(m.tiltDegrees, m.sideways), first = First(m.tiltDegrees, m.sideways),
                          second = Second(m.tiltDegrees, m.sideways);
        for (int k = 0; k < 3; ++k) a[k] = axis[k], f[k] = first[k], s[k] = second[k];
    }
    void At(double phi, double c[3]) const {
        const double reach = ring.branchRadius + ring.r, cp = std::cos(phi), sp = std::sin(phi);
        double q[3];
        for (int k = 0; k < 3; ++k) q[k] = (f[k] * cp + s[k] * sp) * reach;
        q[1] += ring.offset;
        const double A = a[1] * a[1] + a[2] * a[2], B = 2.0 * (q[1] * a[1] + q[2] * a[2]),
                     C = q[1] * q[1] + q[2] * q[2] - (ring.mainRadius + ring.r) * (ring.mainRadius + ring.r);
        const double h = (-B + std::sqrt(B * B - 4.0 * A * C)) / (2.0 * A);
        for (int k = 0; k < 3; ++k) c[k] = q[k] + a[k] * h;
    }
    double DistanceAt(double phi, const double p[3]) const {
        double c[3];
        At(phi, c);
        return std::sqrt((p[0] - c[0]) * (p[0] - c[0]) + (p[1] - c[1]) * (p[1] - c[1]) + (p[2] - c[2]) * (p[2] - c[2]));
    }
    Ring ring;
    double a[3], f[3], s[3];
};

inline Krx3DVector CentreAt(const Ring& m, double phi) {
    double c[3];
    CentrePath(m).At(phi, c);
    return Krx3DVector(c[0], c[1], c[2]);
}

// How far q lies from the rolling ball's centre path sampled evenly round
// the branch in `path` (x, y, z of each sample in turn): the nearest
// sample, then a golden-section search between its neighbours.
inline double DistanceFromCentrePath(const CentrePath& centre, const std::vector<double>& path, const double q[3]) {
    const int steps = static_cast<int>(path.size() / 3);
    int nearest = 0;
    double squared = 1e300;
    for (int t = 0; t < steps; ++t) {
        const double* c = &path[size_t(3 * t)];
        const double d = (q[0] - c[0]) * (q[0] - c[0]) + (q[1] - c[1]) * (q[1] - c[1]) + (q[2] - c[2]) * (q[2] - c[2]);
        if (d < squared) squared = d, nearest = t;
    }
    double a = 2.0 * M_PI * (nearest - 1) / steps, b = 2.0 * M_PI * (nearest + 1) / steps;
    for (int it = 0; it < 60; ++it) {
        const double c = a + (b - a) * 0.382, d = a + (b - a) * 0.618;
        if (centre.DistanceAt(c, q) < centre.DistanceAt(d, q)) {
            b = d;
        } else {
            a = c;
        }
    }
    return std::min(std::sqrt(squared), centre.DistanceAt(0.5 * (a + b), q));
}

// The same from samples and a point given as vectors.
inline double DistanceFromCentrePath(const Ring& m, const std::vector<Krx3DVector>& path, const Krx3DVector& q) {
    std::vector<double> flat;
    flat.reserve(3 * path.size());
    for (const Krx3DVector& c : path) flat.insert(flat.end(), {c[0], c[1], c[2]});
    const double p[3] = {q[0], q[1], q[2]};
    return DistanceFromCentrePath(CentrePath(m), flat, p);
}

// How far the fillet's faces of a result (those on neither pipe) lie from
// the rolling ball's fillet, where farthest: each face sampled on an
// 81 x 81 grid inside its trims, each point's distance from the nearest
// point of the centre path (1,440 steps round the branch, then a
// golden-section search) less the ball's radius; where it is largest goes
// to where. Meant for tangent rings, whose sections are the ball's arcs.
inline double OffTheBall(const Ring& m, const TopoDS_Shape& shape, gp_Pnt& where) {
    const Krx3DVector along = Axis(m.tiltDegrees, m.sideways);
    const auto onAPipe = [&](const gp_Pnt& p) {
        const double h = p.X() * along[0] + (p.Y() - m.offset) * along[1] + p.Z() * along[2];
        const double dx = p.X() - along[0] * h, dy = p.Y() - m.offset - along[1] * h, dz = p.Z() - along[2] * h;
        return std::fabs(std::hypot(p.Y(), p.Z()) - m.mainRadius) < 1e-5 ||
               std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - m.branchRadius) < 1e-5;
    };
    const int steps = 1440;
    const CentrePath centre(m);
    std::vector<double> path(3 * steps);
    for (int i = 0; i < steps; ++i) centre.At(2.0 * M_PI * i / steps, &path[size_t(3 * i)]);
    const auto off = [&](const gp_Pnt& p) {
        const double q[3] = {p.X(), p.Y(), p.Z()};
        return std::fabs(DistanceFromCentrePath(centre, path, q) - m.r);
    };
    return fillet_figures::FarthestOverFreeFaces(shape, 80, onAPipe, off, where);
}

}  // namespace tilted_branch_axes
