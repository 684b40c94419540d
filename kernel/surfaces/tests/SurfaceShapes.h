// Test surfaces with known geometry: exact rational patches of a sphere and a
// cylinder, a general bicubic patch with inner knots and a general rational
// patch.
#pragma once

#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace SurfaceShapes {

constexpr double kHalfRoot2 = 0.70710678118654752440;

// One eighth of the sphere of the given radius about `centre`, biquadratic
// rational on [0, 1] x [0, 1]. U runs from the pole (centre + (0, 0, r)) to
// the equator, V a quarter turn about the z axis; the U start boundary is
// collapsed to the pole.
inline KrxNurbsDiPar SphereOctant(double r, const double* centre) {
    const double rho[3] = {0.0, r, r};
    const double z[3] = {r, r, 0.0};
    const double wu[3] = {1.0, kHalfRoot2, 1.0};
    const double cx[3] = {1.0, 1.0, 0.0};
    const double cy[3] = {0.0, 1.0, 1.0};
    const double wv[3] = {1.0, kHalfRoot2, 1.0};
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = wu[i] * wv[j];
            const double p[3] = {centre[0] + rho[i] * cx[j], centre[1] + rho[i] * cy[j], centre[2] + z[i]};
            net.push_back(w * p[0]);
            net.push_back(w * p[1]);
            net.push_back(w * p[2]);
            net.push_back(w);
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4, true);
}

// A quarter of the cylinder of radius r about the z axis through `base`,
// height h: U along the axis (linear), V a quarter turn (rational quadratic).
inline KrxNurbsDiPar CylinderQuarter(double r, double h, const double* base) {
    const double cx[3] = {1.0, 1.0, 0.0};
    const double cy[3] = {0.0, 1.0, 1.0};
    const double wv[3] = {1.0, kHalfRoot2, 1.0};
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = wv[j];
            net.push_back(w * (base[0] + r * cx[j]));
            net.push_back(w * (base[1] + r * cy[j]));
            net.push_back(w * (base[2] + h * i));
            net.push_back(w);
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4, true);
}

// A wavy bicubic patch, 5 x 6 control points, U knots 0, 0.4, 1 and V knots
// 0, 0.3, 0.7, 1 (inner knots simple: C2), on [0, 1] x [0, 1].
inline KrxNurbsDiPar WavyBicubic() {
    const double ku[3] = {0.0, 0.4, 1.0};
    const int mu[3] = {4, 1, 4};
    const double kv[4] = {0.0, 0.3, 0.7, 1.0};
    const int mv[4] = {4, 1, 1, 4};
    std::vector<double> net;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 6; ++j) {
            net.push_back(i * 0.5 + 0.07 * j);
            net.push_back(j * 0.4 - 0.05 * i * i);
            net.push_back(0.3 * std::sin(1.3 * i + 0.4) * std::cos(0.9 * j - 0.2) + 0.02 * i * j);
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(4, 3, ku, mu), KrxKnotVector(4, 4, kv, mv), 3, false);
}

// A biquadratic rational patch with uneven weights and one inner U knot of
// multiplicity 1, on [0, 2] x [1, 3].
inline KrxNurbsDiPar UnevenRational() {
    const double ku[3] = {0.0, 1.2, 2.0};
    const int mu[3] = {3, 1, 3};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = 0.6 + 0.25 * ((i + 2 * j) % 3) + 0.1 * i;
            const double p[3] = {0.8 * i + 0.1 * j, 0.9 * j + 0.05 * i, 0.4 * std::cos(1.1 * i + 0.7 * j)};
            net.push_back(w * p[0]);
            net.push_back(w * p[1]);
            net.push_back(w * p[2]);
            net.push_back(w);
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(3, 3, ku, mu), KrxKnotVector(3, 1.0, 3.0, 0.001), 4, true);
}

// A flat patch z = 0 over [0, 2] x [0, 3] with an orthogonal, non-uniform
// parametrisation (order 3 in U).
inline KrxNurbsDiPar FlatPatch() {
    std::vector<double> net;
    const double xs[3] = {0.0, 0.5, 2.0};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            net.push_back(xs[i]);
            net.push_back(3.0 * j);
            net.push_back(0.0);
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
}

}  // namespace SurfaceShapes
