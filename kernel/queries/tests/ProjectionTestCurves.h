// Curves the projection tests project: polynomial curves through given
// control points and control points of arcs about the z axis.
#pragma once

#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"

namespace projection_test_curves {

// A polynomial curve of the given order through the control points
// (clamped, unit spans: one span per point after the first order - 1).
inline HevKrRefPtr<KrxNurbsMonoForm> Polynomial(const std::vector<Krx3DPoint>& points, int order) {
    const int n = static_cast<int>(points.size());
    const int spans = n - order + 1;
    std::vector<double> net, knots;
    std::vector<int> mult;
    for (const Krx3DPoint& p : points) net.insert(net.end(), {p[0], p[1], p[2]});
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k));
        mult.push_back(k == 0 || k == spans ? order : 1);
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(net, KrxKnotVector(order, spans + 1, knots.data(), mult.data()), 3, 1, false));
}

// Control points of a polynomial arc of radius r about the z axis at height
// z from angle a0 to a1, the inner ones pushed out so the curve keeps near
// the circle (within a few thousandths of its radius, as a fitted contact).
inline std::vector<Krx3DPoint> ArcPoints(double r, double z, double a0, double a1, int count) {
    std::vector<Krx3DPoint> points;
    for (int k = 0; k < count; ++k) {
        const double a = a0 + (a1 - a0) * k / (count - 1);
        const double out = (k == 0 || k == count - 1) ? 1.0 : 1.0 / std::cos(0.5 * (a1 - a0) / (count - 1));
        points.emplace_back(r * out * std::cos(a), r * out * std::sin(a), z);
    }
    return points;
}

}  // namespace projection_test_curves
