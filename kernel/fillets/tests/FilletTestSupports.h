// Support surfaces of known fillets for the fillet tests: two half planes
// meeting along the x axis at a given angle, a horizontal plane, and a
// quarter cylinder about the z axis (exact, rational).
#pragma once

#include <cmath>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace fillet_test {

inline KrxKnotVector BezierKnots(int order, double a, double b) {
    const double knots[2] = {a, b};
    const int mult[2] = {order, order};
    return KrxKnotVector(order, 2, knots, mult);
}

// Bilinear patch through origin + s du + t dv, s in [s0, s1], t in [t0, t1];
// the parameters are the distances along du and dv (unit vectors).
inline HevKrRefPtr<KrxNurbsDiPar> MakePlane(const double* origin, const double* du, const double* dv, double s0,
                                            double s1, double t0, double t1) {
    std::vector<double> net;
    for (double s : {s0, s1}) {
        for (double t : {t0, t1}) {
            for (int k = 0; k < 3; ++k) {
                net.push_back(origin[k] + s * du[k] + t * dv[k]);
            }
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, BezierKnots(2, s0, s1), BezierKnots(2, t0, t1), 3, false));
}

// Half plane z = 0, y >= 0: (u, v) -> (u, v, 0).
inline HevKrRefPtr<KrxNurbsDiPar> FirstHalfPlane(double length, double width) {
    const double o[3] = {0, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    return MakePlane(o, du, dv, 0.0, length, 0.0, width);
}

// Half plane through the x axis turned by angle about it from the first:
// (u, v) -> (u, v cos(angle), v sin(angle)).
inline HevKrRefPtr<KrxNurbsDiPar> SecondHalfPlane(double angle, double length, double width) {
    const double o[3] = {0, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, std::cos(angle), std::sin(angle)};
    return MakePlane(o, du, dv, 0.0, length, 0.0, width);
}

// Quarter cylinder of radius r about the z axis, x, y >= 0, z in [0, h]:
// u in [0, 1] runs along the arc (rational quadratic), v = z.
inline HevKrRefPtr<KrxNurbsDiPar> QuarterCylinder(double r, double h) {
    const double w = std::sqrt(0.5);
    const double arc[3][3] = {{r, 0, 1}, {r, r, w}, {0, r, 1}};
    std::vector<double> net;
    for (const auto& p : arc) {
        for (double z : {0.0, h}) {
            net.insert(net.end(), {p[2] * p[0], p[2] * p[1], p[2] * z, p[2]});
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, BezierKnots(3, 0.0, 1.0), BezierKnots(2, 0.0, h), 4, true));
}

// Whether the surface's own normal at (u, v) points along the wanted
// direction (the orientation flag a fillet passes for that side).
inline bool KeepsSide(const KrxNurbsDiPar& s, double u, double v, const double* wanted) {
    const double uv[2] = {u, v};
    double p[3], n[3], su[3], sv[3], nu[3], nv[3];
    s.EvaluateNormalDerivativesSided(uv, true, true, p, n, su, sv, nu, nv, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr);
    return n[0] * wanted[0] + n[1] * wanted[1] + n[2] * wanted[2] > 0.0;
}

// A curve on the surface: the polynomial parameter curve (one Bezier piece
// on [0, 1]) through the (u, v) control points.
inline HevKrRefPtr<KrxNurbsPCurve> CurveOn(KrxNurbsDiPar* surface, const std::vector<double>& uv) {
    const int order = static_cast<int>(uv.size() / 2);
    KrxNurbsMonoForm planar(uv, BezierKnots(order, 0.0, 1.0), 2, 1, false);
    return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(planar, surface));
}

// A biquadratic patch near the plane y = 0, x = u and z = v over [0, 10]^2
// with a wavy y.
inline HevKrRefPtr<KrxNurbsDiPar> WavyWall() {
    const double ys[3][3] = {{0, 0.8, 0.2}, {0.5, -0.3, 1.0}, {0.1, 0.6, -0.4}};
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            net.insert(net.end(), {5.0 * i, ys[i][j], 5.0 * j});
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, BezierKnots(3, 0.0, 10.0), BezierKnots(3, 0.0, 10.0), 3, false));
}

// KeepsSide at (5, 5) for the wanted direction (x, y, z).
inline bool Keep(const KrxNurbsDiPar& s, double x, double y, double z) {
    const double wanted[3] = {x, y, z};
    return KeepsSide(s, 5.0, 5.0, wanted);
}

}  // namespace fillet_test
