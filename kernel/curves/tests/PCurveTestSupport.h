// Surfaces and 2-D curves shared by the curve-on-surface tests.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <vector>

namespace PCurveTestSupport {

inline KrxKnotVector Knots(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// The plane S(u, v) = (u, v, 0) on [0, 1] x [0, 1].
inline KrxNurbsDiPar Plane() {
    const std::vector<double> net = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    return KrxNurbsDiPar(net, Knots(2, {0, 1}, {2, 2}), Knots(2, {0, 1}, {2, 2}), 3, false);
}

// Quarter of the cylinder x^2 + y^2 = r^2, exact (rational in U), U around
// the axis on [0, 1], V along the axis (z from 0 to height) on [0, 1].
inline KrxNurbsDiPar QuarterCylinder(double r, double height) {
    const double w = std::sqrt(0.5);
    const double ring[3][3] = {{r, 0, 1}, {r * w, r * w, w}, {0, r, 1}};  // (w x, w y, w)
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double z = j * height;
            net.insert(net.end(), {ring[i][0], ring[i][1], z * ring[i][2], ring[i][2]});
        }
    }
    return KrxNurbsDiPar(net, Knots(3, {0, 1}, {3, 3}), Knots(2, {0, 1}, {2, 2}), 4, true);
}

// A bent bicubic surface with an inner knot in each direction.
inline KrxNurbsDiPar Wavy() {
    const KrxKnotVector ku = Knots(4, {0, 0.4, 1}, {4, 1, 4});
    const KrxKnotVector kv = Knots(4, {0, 0.6, 1}, {4, 1, 4});
    std::vector<double> net;
    const int nu = ku.GetNumberOfControlPoints();
    const int nv = kv.GetNumberOfControlPoints();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const double x = i / double(nu - 1);
            const double y = j / double(nv - 1);
            net.insert(net.end(), {x + 0.1 * y * y, y + 0.05 * x, 0.3 * std::sin(2.0 * x + 1.3 * y) + 0.2 * x * y});
        }
    }
    return KrxNurbsDiPar(net, ku, kv, 3, false);
}

// A cubic 2-D curve (two spans) through the inside of [0, 1] x [0, 1].
inline KrxNurbsMonoForm Cubic2D() {
    const KrxKnotVector k = Knots(4, {0, 0.5, 1}, {4, 1, 4});
    const std::vector<double> values = {0.1, 0.2, 0.3, 0.1, 0.5, 0.6, 0.7, 0.4, 0.9, 0.8};
    return KrxNurbsMonoForm(values, k, 2, 1, false);
}

// The 2-D segment from a to b (order 2, one span on [0, 1]).
inline KrxNurbsMonoForm Segment2D(double ua, double va, double ub, double vb) {
    const std::vector<double> values = {ua, va, ub, vb};
    return KrxNurbsMonoForm(values, Knots(2, {0, 1}, {2, 2}), 2, 1, false);
}

}  // namespace PCurveTestSupport
