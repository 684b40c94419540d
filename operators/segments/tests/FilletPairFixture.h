// Kernel fillets between two test supports, shared by the segment and solver
// tests: the wedge of two half planes (straight rails) and the fillet around
// the base of a quarter cylinder standing on a plane (circular rails).
#pragma once

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace fillet_pair
