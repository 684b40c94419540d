// Closed and open analytic surfaces as exact NURBS for the projection tests:
// a plane patch, a whole sphere and a whole cylinder (rational quadratic
// circles of four quarters), with the closed-form line intersections that
// the tests compare with.
#pragma once

#include <cmath>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace ClosedShapes {

constexpr double kHalfRoot2 = 0.70710678118654752440;

// The full circle as 9 homogeneous 2-D control points (x, y, w) of four
// rational quadratic quarters on knots 0, 1, 2, 3, 4.
inline void CircleNet(std::vector<double>& x, std::vector<double>& y, std::vector<double>& w) {
    x = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    y = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    w = {1, kHalfRoot2, 1, kHalfRoot2, 1, kHalfRoot2, 1, kHalfRoot2, 1};
}

inline KrxKnotVector CircleKnots() {
    const double k[5] = {0, 1, 2, 3, 4};
    const int m[5] = {3, 2, 2, 2, 3};
    return KrxKnotVector(3, 5, k, m);
}

// The plane patch origin + s X + t Y, (s, t) in [0, 1]^2, bilinear.
inline KrxNurbsDiPar PlanePatch(const Krx3DPoint& origin, const Krx3DVector& X, const Krx3DVector& Y) {
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const Krx3DPoint p = origin + X * i + Y * j;
            net.insert(net.end(), {p.GetX(), p.GetY(), p.GetZ()});
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
}

// The whole sphere: U from the south pole (0) to the north pole (2) in two
// quarter meridians, V once round the z axis (0 to 4).
inline KrxNurbsDiPar Sphere(double r, const Krx3DPoint& centre) {
    const double rho[5] = {0, r, r, r, 0};
    const double z[5] = {-r, -r, 0, r, r};
    const double wu[5] = {1, kHalfRoot2, 1, kHalfRoot2, 1};
    std::vector<double> cx, cy, wv;
    CircleNet(cx, cy, wv);
    std::vector<double> net;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 9; ++j) {
            const double w = wu[i] * wv[j];
            net.push_back(w * (centre.GetX() + rho[i] * cx[j]));
            net.push_back(w * (centre.GetY() + rho[i] * cy[j]));
            net.push_back(w * (centre.GetZ() + z[i]));
            net.push_back(w);
        }
    }
    const double ku[3] = {0, 1, 2};
    const int mu[3] = {3, 2, 3};
    return KrxNurbsDiPar(net, KrxKnotVector(3, 3, ku, mu), CircleKnots(), 4, true);
}

// The whole cylinder of radius r about the z axis from z = 0 to z = h: U along
// the axis (linear, [0, 1]), V once round (0 to 4).
inline KrxNurbsDiPar Cylinder(double r, double h) {
    std::vector<double> cx, cy, wv;
    CircleNet(cx, cy, wv);
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 9; ++j) {
            net.push_back(wv[j] * r * cx[j]);
            net.push_back(wv[j] * r * cy[j]);
            net.push_back(wv[j] * h * i);
            net.push_back(wv[j]);
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(2, 0.0, 1.0, 0.001), CircleKnots(), 4, true);
}

// Parameters s of the points P + s d on the sphere |X - c| = r (ascending);
// the count of real roots (0 or 2; a touching line counts as 2 equal roots).
inline int LineSphere(const Krx3DPoint& p, const Krx3DVector& d, const Krx3DPoint& c, double r, double* s) {
    const Krx3DVector w = p - c;
    const double a = d.Dot(d);
    const double b = 2.0 * d.Dot(w);
    const double q = w.Dot(w) - r * r;
    const double disc = b * b - 4.0 * a * q;
    if (disc < 0.0) {
        return 0;
    }
    s[0] = (-b - std::sqrt(disc)) / (2.0 * a);
    s[1] = (-b + std::sqrt(disc)) / (2.0 * a);
    return 2;
}

// The same for the infinite cylinder x^2 + y^2 = r^2.
inline int LineCylinder(const Krx3DPoint& p, const Krx3DVector& d, double r, double* s) {
    const double a = d.GetX() * d.GetX() + d.GetY() * d.GetY();
    const double b = 2.0 * (p.GetX() * d.GetX() + p.GetY() * d.GetY());
    const double q = p.GetX() * p.GetX() + p.GetY() * p.GetY() - r * r;
    const double disc = b * b - 4.0 * a * q;
    if (a == 0.0 || disc < 0.0) {
        return 0;
    }
    s[0] = (-b - std::sqrt(disc)) / (2.0 * a);
    s[1] = (-b + std::sqrt(disc)) / (2.0 * a);
    return 2;
}

}  // namespace ClosedShapes
