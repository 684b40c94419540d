// Our constant-radius fillet against OpenCASCADE's on the same NURBS
// supports: the peer's fillet surface meets the closed form, and our section
// arcs lie on the peer's surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "FilletPeer.h"
#include "FilletTestSupports.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"

namespace {

constexpr double kR = 3.0;  // cylinder radius

struct Case {
    const char* name;
    double r;
    bool cylinder;
};

const Case kCases[] = {
    {"planes at 90 degrees", 1.5, false},
    {"plane and cylinder", 0.8, true},
};

// Distance from p to the closed-form centre line of the case's fillet.
double FromCentreLine(const Case& c, double x, double y, double z) {
    if (c.cylinder) {
        return std::hypot(std::hypot(x, y) - (kR + c.r), z - c.r);
    }
    return std::hypot(y - c.r, z - c.r);
}

fillet_peer::Fillet PeerFillet(const Case& c) {
    const fillet_peer::Shell shell =
        c.cylinder ? fillet_peer::PlaneAndCylinder(kR, 6.0, 10.0) : fillet_peer::Wedge(10.0);
    return fillet_peer::MakeFillet(shell, c.r);
}

// Our trace on the supports of FilletTestSupports.h; the supports live as
// long as the fillet that refers to them.
struct Ours {
    HevKrRefPtr<KrxNurbsDiPar> a, b;
    HevKrRefPtr<KrxRadiusOrChordFillet> fillet =
        HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
    double t0 = 0, t1 = 0;  // the fillet of the supports, between the first and last crossing

    explicit Ours(const Case& c) {
        const double up[3] = {0, 0, 1};
        if (c.cylinder) {
            const double o[3] = {-10, -10, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
            const double out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
            a = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
            b = fillet_test::QuarterCylinder(kR, 6.0);
            fillet->SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 10, 10, up) ? 1 : -1);
            fillet->SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 0.5, 1.0, out) ? 1 : -1);
        } else {
            const double into[3] = {0, 1, 0};
            a = fillet_test::FirstHalfPlane(10.0, 10.0);
            b = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
            fillet->SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, up) ? 1 : -1);
            fillet->SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, into) ? 1 : -1);
        }
        fillet->SetRadius(c.r);
    }

    bool Compute() {
        if (!fillet->Compute() || fillet->GetBoundaryCrossingCount() < 2) {
            return false;
        }
        int code;
        fillet->GetBoundaryCrossing(0, &code, &t0);
        fillet->GetBoundaryCrossing(fillet->GetBoundaryCrossingCount() - 1, &code, &t1);
        return t1 > t0;
    }

    gp_Pnt Arc(double s, double t) {
        double p[3];
        fillet->ComputeSectionArc(s, t, p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr);
        return gp_Pnt(p[0], p[1], p[2]);
    }
};

}  // namespace

// The peer's fillet faces are the tube of radius r about the closed-form
// centre line, and they run along the whole common edge.
TEST(KrxFilletPeer, PeerFilletMeetsTheClosedForm) {
    for (const Case& c : kCases) {
        const fillet_peer::Fillet peer = PeerFillet(c);
        ASSERT_TRUE(peer.error.empty()) << c.name << ": " << peer.error;
        double worst = 0.0, lo = 1e300, hi = -1e300;
        int count = 0;
        fillet_peer::SampleFaces(peer, 50, 20, [&](const gp_Pnt& p) {
            worst = std::max(worst, std::fabs(FromCentreLine(c, p.X(), p.Y(), p.Z()) - c.r));
            // Position along the edge: x for the wedge, the polar angle around
            // the cylinder.
            const double along = c.cylinder ? std::atan2(p.Y(), p.X()) : p.X();
            lo = std::min(lo, along);
            hi = std::max(hi, along);
            ++count;
        });
        std::printf("[ peer     ] %s: largest |distance to the centre line - r| %.3e over %d samples\n", c.name,
                    worst, count);
        EXPECT_LT(worst, 1e-4) << c.name;
        const double end = c.cylinder ? M_PI / 2 : 10.0;
        EXPECT_NEAR(lo, 0.0, 1e-3 * end) << c.name;
        EXPECT_NEAR(hi, end, 1e-3 * end) << c.name;
    }
}

// Every sample of our section arcs, between the trace's first and last
// boundary crossing, lies within 1e-4 of the peer's fillet surface.
TEST(KrxFilletPeer, OurSectionArcsLieOnThePeerFillet) {
    for (const Case& c : kCases) {
        const fillet_peer::Fillet peer = PeerFillet(c);
        ASSERT_TRUE(peer.error.empty()) << c.name << ": " << peer.error;
        Ours ours(c);
        ASSERT_TRUE(ours.Compute()) << c.name;
        double worst = 0.0;
        int misses = 0;
        for (int i = 0; i < 50; ++i) {
            const double t = ours.t0 + (ours.t1 - ours.t0) * i / 49.0;
            for (int k = 0; k < 20; ++k) {
                const gp_Pnt p = ours.Arc(-1.0 + 2.0 * k / 19.0, t);
                const double d = fillet_peer::DistanceToFillet(peer, p);
                if (d < 0.0) {
                    ++misses;
                    ADD_FAILURE() << c.name << ": no projection on the peer for t " << t << ", sample " << k;
                    continue;
                }
                worst = std::max(worst, d);
                EXPECT_LT(d, 1e-4) << c.name << " t " << t << " sample " << k;
                if (k == 10) {
                    // The same point pushed 1e-3 off the tube, away from our
                    // centre line, is found 1e-3 off the peer.
                    double centre[3];
                    ours.fillet->EvaluateCenter(t, centre, nullptr);
                    const gp_Pnt q(centre[0] + (p.X() - centre[0]) * (1.0 + 1e-3 / c.r),
                                   centre[1] + (p.Y() - centre[1]) * (1.0 + 1e-3 / c.r),
                                   centre[2] + (p.Z() - centre[2]) * (1.0 + 1e-3 / c.r));
                    EXPECT_NEAR(fillet_peer::DistanceToFillet(peer, q), 1e-3, 1e-4) << c.name << " t " << t;
                }
            }
        }
        std::printf("[ ours     ] %s: largest distance to the peer's fillet %.3e (%d without projection)\n", c.name,
                    worst, misses);
    }
}
