// The supports of a cup: the floor z = 0 and a wall standing on it, the
// inside of a cylinder of radius R about the z axis (exact, rational), as
// the half x >= 0 or as the whole circle. A ball of radius r < R rolling
// on the floor against the inside of the wall has its centre on the circle
// of radius R - r at height r; a ball of radius r > R fits nowhere.
#pragma once

#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace fillet_cup {

// The wall from z = 0 to h: u runs along the arc (from (0, -R) through
// (R, 0) to (0, R) for the half, once round from (R, 0) for the whole
// circle) over its length, as the host's conversion of an arc gives it
// (a quarter circle per span), v = z.
inline HevKrRefPtr<KrxNurbsDiPar> Wall(double R, double h, bool whole) {
    const double w = std::sqrt(0.5);
    std::vector<std::vector<double>> arc;  // x, y, weight
    if (whole) {
        arc = {{R, 0, 1}, {R, R, w}, {0, R, 1}, {-R, R, w}, {-R, 0, 1}, {-R, -R, w}, {0, -R, 1}, {R, -R, w}, {R, 0, 1}};
    } else {
        arc = {{0, -R, 1}, {R, -R, w}, {R, 0, 1}, {R, R, w}, {0, R, 1}};
    }
    std::vector<double> net;
    for (const auto& p : arc) {
        for (double z : {0.0, h}) net.insert(net.end(), {p[2] * p[0], p[2] * p[1], p[2] * z, p[2]});
    }
    const int spans = whole ? 4 : 2;
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(0.5 * M_PI * R * k);
        mult.push_back(k == 0 || k == spans ? 3 : 2);
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(
        net, KrxKnotVector(3, spans + 1, knots.data(), mult.data()), fillet_test::BezierKnots(2, 0.0, h), 4, true));
}

// The floor, a square of side 2 half about the axis.
inline HevKrRefPtr<KrxNurbsDiPar> Floor(double half) {
    const double o[3] = {-half, -half, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    return fillet_test::MakePlane(o, du, dv, 0.0, 2 * half, 0.0, 2 * half);
}

// Orientation signs that keep the ball above the floor and inside the wall
// (or outside it, for the convex case of a post standing on the floor).
inline int FloorSign(const KrxNurbsDiPar& floor, double half) {
    const double up[3] = {0, 0, 1};
    return fillet_test::KeepsSide(floor, half, half, up) ? 1 : -1;
}
inline int WallSign(const KrxNurbsDiPar& wall, double h, bool whole, bool inside) {
    // The middle of u lies at (R, 0) on the half, at (-R, 0) on the whole
    // circle.
    const double x = whole ? -1.0 : 1.0;
    const double wanted[3] = {inside ? -x : x, 0, 0};
    return fillet_test::KeepsSide(wall, 0.5 * (wall.GetStartU() + wall.GetEndU()), 0.5 * h, wanted) ? 1 : -1;
}

// Distance of a point from the ball's centre circle (radius R - r, or
// R + r outside, at height r): r on the closed-form fillet.
inline double FromCentreCircle(const double* p, double R, double r, bool inside) {
    const double rho = inside ? R - r : R + r;
    return std::hypot(std::hypot(p[0], p[1]) - rho, p[2] - r);
}

}  // namespace fillet_cup
