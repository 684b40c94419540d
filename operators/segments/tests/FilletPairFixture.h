// Kernel fillets between two test supports, shared by the segment and solver
// tests: the wedge of two half planes (straight rails) and the fillet around
// the base of a quarter cylinder standing on a plane (circular rails).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"

namespace fillet_pair {

struct Pair {
    HevKrRefPtr<KrxNurbsDiPar> a, b;
    HevKrRefPtr<KrxRadiusOrChordFillet> f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
    // The faces' part of the trace: between the first and the last boundary
    // crossing (the domain runs on over the extended supports).
    double t0 = 0.0, t1 = 0.0;
    bool ok = false;
};

inline void Finish(Pair& s, double r) {
    s.f->SetRadius(r);
    s.f->SetTolerance(1e-6);
    s.ok = s.f->Compute();
    EXPECT_TRUE(s.ok);
    if (!s.ok) return;
    s.f->SetCurrentSegment(0);
    int code;
    s.f->GetBoundaryCrossing(0, &code, &s.t0);
    s.f->GetBoundaryCrossing(s.f->GetBoundaryCrossingCount() - 1, &code, &s.t1);
}

inline Pair Wedge(double r) {
    using namespace fillet_test;
    Pair s;
    s.a = FirstHalfPlane(10.0, 10.0);
    s.b = SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
    s.f->SetFirstSurface(s.a.Get(), KeepsSide(*s.a, 5, 5, n1) ? 1 : -1);
    s.f->SetSecondSurface(s.b.Get(), KeepsSide(*s.b, 5, 5, n2) ? 1 : -1);
    Finish(s, r);
    return s;
}

inline Pair CylinderBase(double R, double r) {
    using namespace fillet_test;
    Pair s;
    s.b = QuarterCylinder(R, 6.0);
    const double o[3] = {-10, -10, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    s.a = MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
    const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    s.f->SetFirstSurface(s.a.Get(), KeepsSide(*s.a, 10, 10, up) ? 1 : -1);
    s.f->SetSecondSurface(s.b.Get(), KeepsSide(*s.b, 0.5, 1.0, out) ? 1 : -1);
    Finish(s, r);
    return s;
}

// The fillet round the foot of a whole cylinder of radius R about the z
// axis (a closed rational quadratic circle, its seam at (R, 0)) standing on
// the plane z = 0: a ring whose trace runs once round.
inline Pair Ring(double R, double r) {
    using namespace fillet_test;
    Pair s;
    const double w = std::sqrt(0.5);
    const double circle[9][3] = {{R, 0, 1},  {R, R, w},   {0, R, 1},  {-R, R, w}, {-R, 0, 1},
                                 {-R, -R, w}, {0, -R, 1}, {R, -R, w}, {R, 0, 1}};
    std::vector<double> net;
    for (const auto& p : circle) {
        for (double z : {0.0, 6.0}) net.insert(net.end(), {p[2] * p[0], p[2] * p[1], p[2] * z, p[2]});
    }
    const double knots[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const int mult[5] = {3, 2, 2, 2, 3};
    s.b = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(3, 5, knots, mult), BezierKnots(2, 0.0, 6.0), 4, true));
    const double o[3] = {-2 * R, -2 * R, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    s.a = MakePlane(o, du, dv, 0.0, 4 * R, 0.0, 4 * R);
    const double up[3] = {0, 0, 1}, out[3] = {1, 0, 0};
    s.f->SetFirstSurface(s.a.Get(), KeepsSide(*s.a, 2 * R, 2 * R, up) ? 1 : -1);
    s.f->SetSecondSurface(s.b.Get(), KeepsSide(*s.b, 0.0, 3.0, out) ? 1 : -1);
    Finish(s, r);
    return s;
}

}  // namespace fillet_pair
