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
// up the branch from its foot.
inline Krx3DVector CentreAt(const Ring& m, double phi) {
    const Krx3DVector a = Axis(m.tiltDegrees, m.sideways);
    const Krx3DVector q = Krx3DVector(0, m.offset, 0) + (First(m.tiltDegrees, m.sideways) * std::cos(phi) +
                                                         Second(m.tiltDegrees, m.sideways) * std::sin(phi)) *
                                                            (m.branchRadius + m.r);
    const double A = a[1] * a[1] + a[2] * a[2], B = 2.0 * (q[1] * a[1] + q[2] * a[2]),
                 C = q[1] * q[1] + q[2] * q[2] - (m.mainRadius + m.r) * (m.mainRadius + m.r);
    return q + a * ((-B + std::sqrt(B * B - 4.0 * A * C)) / (2.0 * A));
}

// How far q lies from the rolling ball's centre path (CentreAt) sampled
// evenly round the branch in `path`: the nearest sample, then a
// golden-section search between its neighbours.
inline double DistanceFromCentrePath(const Ring& m, const std::vector<Krx3DVector>& path, const Krx3DVector& q) {
    const int steps = static_cast<int>(path.size());
    int nearest = 0;
    double distance = 1e300;
    for (int t = 0; t < steps; ++t) {
        const double d = (q - path[size_t(t)]).Length();
        if (d < distance) distance = d, nearest = t;
    }
    double a = 2.0 * M_PI * (nearest - 1) / steps, b = 2.0 * M_PI * (nearest + 1) / steps;
    for (int it = 0; it < 60; ++it) {
        const double c = a + (b - a) * 0.382, d = a + (b - a) * 0.618;
        if ((q - CentreAt(m, c)).Length() < (q - CentreAt(m, d)).Length()) {
            b = d;
        } else {
            a = c;
        }
    }
    return std::min(distance, (q - CentreAt(m, 0.5 * (a + b))).Length());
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
    std::vector<Krx3DVector> path;
    for (int i = 0; i < steps; ++i) path.push_back(CentreAt(m, 2.0 * M_PI * i / steps));
    const auto off = [&](const gp_Pnt& p) {
        return std::fabs(DistanceFromCentrePath(m, path, Krx3DVector(p.X(), p.Y(), p.Z())) - m.r);
    };
    return fillet_figures::FarthestOverFreeFaces(shape, 80, onAPipe, off, where);
}

}  // namespace tilted_branch_axes
