// The boundary search of the radius-or-chord fillet with the boundaries out
// of every section's reach left out against the search that solves every
// start: a quarter post standing on floors from just wider than the post to
// far wider (the floor's own sides then lie far from the post), a post
// standing off the floor's middle, floors whose sides pass the post nearer
// than the ball's diameter, a roof over a floor (the ball's contacts nearly
// its diameter apart, the floor's sides that near the roof), a sphere's octant sunk into a floor, a
// fold of planes and a bumpy floor against a wall (every boundary within
// reach there), at several radii and in chord mode (where nothing is left
// out): both searches must give the same solutions and the same traces,
// value for value.
#include "kernel/fillets/KrxRadiusOrChordFillet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/fillets/tests/FilletSameSegments.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

namespace boundary_reach_test {

using Surface = HevKrRefPtr<KrxNurbsDiPar>;

struct ReachCase {
    std::string name;
    Surface first, second;
    double toward1[3], toward2[3];  // the directions the fillet lies in from each support
    double u1, v1, u2, v2;          // where on each support those are checked
    double size;
    bool chord;
    bool someOutOfReach;  // the case has boundaries the check must leave out
};

int SideOf(const KrxNurbsDiPar& s, double u, double v, const double* wanted) {
    return fillet_test::KeepsSide(s, u, v, wanted) ? 1 : -1;
}

// The quarter cylinder of radius 3 and height h about the z axis standing on
// the floor z = 0 over [x0, x0 + w] x [y0, y0 + w].
ReachCase PostOnFloor(double x0, double y0, double w, double h, double size, bool chord, bool far) {
    const double o[3] = {x0, y0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    const double d = std::sqrt(0.5);
    return {"post of height " + std::to_string(h) + " on a floor of width " + std::to_string(w) + " from (" +
                std::to_string(x0) + ", " + std::to_string(y0) + ")" + (chord ? ", chord " : ", radius ") +
                std::to_string(size),
            fillet_test::MakePlane(o, x, y, 0.0, w, 0.0, w),
            fillet_test::QuarterCylinder(3.0, h),
            {0, 0, 1},
            {d, d, 0},
            w / 2, w / 2, 0.5, h / 2,
            size,
            chord,
            far};
}

// The octant of the sphere of radius 20 about (0, 0, -depth) from its pole to
// its equator, sunk into the floor z = 0 (the floor over [-w, w]^2).
ReachCase SphereInFloor(double depth, double w, double size) {
    const double centre[3] = {0.0, 0.0, -depth};
    const double o[3] = {-w, -w, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    Surface sphere = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(SurfaceShapes::SphereOctant(20.0, centre)));
    const double out[3] = {1, 1, 1};
    return {"sphere sunk by " + std::to_string(depth) + " into a floor of half width " + std::to_string(w) +
                ", radius " + std::to_string(size),
            fillet_test::MakePlane(o, x, y, 0.0, 2 * w, 0.0, 2 * w),
            sphere,
            {0, 0, 1},
            {out[0], out[1], out[2]},
            w, w, 0.3, 0.5,
            size,
            false,
            true};
}

ReachCase Fold(double degrees, double size) {
    const double a = degrees * M_PI / 180.0;
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, up[3] = {0, std::cos(a), std::sin(a)};
    return {"fold at " + std::to_string(degrees),
            fillet_test::MakePlane(o, x, y, 0.0, 20.0, 0.0, 20.0),
            fillet_test::MakePlane(o, x, up, 0.0, 20.0, 0.0, 20.0),
            {0, 0, 1},
            {0, std::sin(a), -std::cos(a)},
            10, 10, 10, 10,
            size,
            false,
            false};
}

// A bicubic floor over [0, 20]^2 with bumps (zero along y = 0) against the
// wall y = 0.
ReachCase BumpyFloor(double size) {
    const double bumps[4][4] = {{0, 0.5, -0.4, 0.3}, {0, -0.3, 0.6, 0.1}, {0, 0.4, 0.2, -0.5}, {0, -0.2, -0.3, 0.4}};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) net.insert(net.end(), {20.0 * i / 3.0, 20.0 * j / 3.0, bumps[i][j]});
    }
    Surface floor = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(
        net, fillet_test::BezierKnots(4, 0.0, 20.0), fillet_test::BezierKnots(4, 0.0, 20.0), 3, false));
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    return {"bumpy floor against a wall, radius " + std::to_string(size),
            floor,
            fillet_test::MakePlane(o, x, z, 0.0, 20.0, 0.0, 20.0),
            {0, 0, 1},
            {0, 1, 0},
            10, 10, 10, 10,
            size,
            false,
            false};
}

// A roof over the floor z = 0 (both over x in [0, 20]), rising along y from
// h0 to h1 over 20: the ball of the radius fits between the two where the
// roof stands at about its diameter, the contacts nearly that far apart, the
// floor's sides nearer to the roof than that.
ReachCase RoofOverFloor(double h0, double h1, double size) {
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    const double a = std::atan2(h1 - h0, 20.0), length = std::hypot(20.0, h1 - h0);
    const double ro[3] = {0, 0, h0}, up[3] = {0, std::cos(a), std::sin(a)};
    return {"roof from " + std::to_string(h0) + " to " + std::to_string(h1) + " over a floor, radius " +
                std::to_string(size),
            fillet_test::MakePlane(o, x, y, 0.0, 20.0, 0.0, 20.0),
            fillet_test::MakePlane(ro, x, up, 0.0, 20.0, 0.0, length),
            {0, 0, 1},
            {0, 0, -1},
            10, 10, 10, length / 2,
            size,
            false,
            false};
}

void Configure(KrxRadiusOrChordFillet& f, const ReachCase& c, bool reachCheck) {
    f.SetFirstSurface(c.first.Get(), SideOf(*c.first, c.u1, c.v1, c.toward1));
    f.SetSecondSurface(c.second.Get(), SideOf(*c.second, c.u2, c.v2, c.toward2));
    if (c.chord) {
        f.SetChord(c.size);
    } else {
        f.SetRadius(c.size);
    }
    f.SetTolerance(1e-5);
    f.SetBoundaryReachCheck(reachCheck);
}

}  // namespace boundary_reach_test

TEST(KrxRadiusOrChordBoundaryReach, LeavingOutBoundariesOutOfReachFindsWhatEveryStartFinds) {
    using boundary_reach_test::ReachCase;
    const std::vector<ReachCase> cases = {
        boundary_reach_test::PostOnFloor(-100.0, -100.0, 200.0, 6.0, 1.0, false, true),
        boundary_reach_test::PostOnFloor(-100.0, -100.0, 200.0, 60.0, 2.5, false, true),
        boundary_reach_test::PostOnFloor(-10.0, -10.0, 20.0, 6.0, 0.8, false, true),
        boundary_reach_test::PostOnFloor(-4.0, -4.0, 8.0, 6.0, 1.5, false, false),
        boundary_reach_test::PostOnFloor(-2.0, -30.0, 40.0, 6.0, 1.0, false, true),
        // Floor sides a little way beside the post (nearer than the ball's
        // diameter): within reach.
        boundary_reach_test::PostOnFloor(-1.5, -1.5, 20.0, 6.0, 1.0, false, false),
        boundary_reach_test::PostOnFloor(-1.0, -2.5, 20.0, 6.0, 2.0, false, false),
        boundary_reach_test::PostOnFloor(-0.5, -0.5, 20.0, 6.0, 0.5, false, false),
        boundary_reach_test::PostOnFloor(-100.0, -100.0, 200.0, 6.0, 1.0, true, false),
        boundary_reach_test::SphereInFloor(10.0, 100.0, 4.0),
        boundary_reach_test::SphereInFloor(5.0, 30.0, 1.0),
        boundary_reach_test::RoofOverFloor(1.5, 3.0, 1.0),
        boundary_reach_test::RoofOverFloor(7.0, 4.5, 2.5),
        boundary_reach_test::Fold(90.0, 3.0),
        boundary_reach_test::Fold(120.0, 2.0),
        boundary_reach_test::BumpyFloor(3.0),
    };
    int leftOut = 0;
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto every = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
        auto checked = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
        boundary_reach_test::Configure(*every, c, false);
        boundary_reach_test::Configure(*checked, c, true);
        const bool done = every->Compute();
        ASSERT_EQ(checked->Compute(), done);
        ASSERT_TRUE(done);
        EXPECT_EQ(every->GetBoundariesOutOfReach(), 0);
        if (c.someOutOfReach) {
            EXPECT_GT(checked->GetBoundariesOutOfReach(), 0);
        }
        if (c.chord) {
            EXPECT_EQ(checked->GetBoundariesOutOfReach(), 0);
        }
        leftOut += checked->GetBoundariesOutOfReach();
        fillet_test::ExpectSameSegments(*every, *checked, 0.0);
    }
    EXPECT_GT(leftOut, 0);
}
