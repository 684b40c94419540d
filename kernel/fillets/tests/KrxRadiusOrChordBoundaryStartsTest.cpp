// The boundary solutions of the radius-or-chord fillet searched from a few
// nodes along each boundary (and the nodes between those that reach
// different sections) against the search from every node: on folds of
// planes at several angles, a plane against a cylinder, a bumpy bicubic
// floor against a wall, each as a wide pair and as a narrow, long pair
// (whose boundaries carry many grid nodes), a floor strip across a
// cylinder's foot and one along a winding wall (whose contact crosses the
// strip's long edges again and again), the two searches must give the same
// solutions and so the same traces.
#include "kernel/fillets/KrxRadiusOrChordFillet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/fillets/KrxFilletStartGrid.h"
#include "kernel/fillets/tests/FilletSameSegments.h"
#include "kernel/fillets/tests/FilletTestSupports.h"

namespace {

using Surface = HevKrRefPtr<KrxNurbsDiPar>;

struct PairCase {
    std::string name;
    Surface first, second;
    double toward1[3], toward2[3];  // the directions the fillet lies in from each support
    double u1, v1, u2, v2;          // where on each support those are checked
    double size;
    bool chord;
    bool longBoundaries;  // a boundary carries more grid nodes than the few always solved
};

int Side(const KrxNurbsDiPar& s, double u, double v, const double* wanted) {
    return fillet_test::KeepsSide(s, u, v, wanted) ? 1 : -1;
}

// Floor z = 0 over x in [0, w], y in [0, l] and the wall through the x axis
// turned by the fold's angle, rising l: a strip of the fold, narrow along
// the fillet when w is small.
PairCase Fold(double degrees, double w, double l, double size, bool chord) {
    const double a = degrees * M_PI / 180.0;
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, up[3] = {0, std::cos(a), std::sin(a)};
    PairCase c{"fold at " + std::to_string(static_cast<int>(degrees)) + (chord ? ", chord" : ", radius") +
                   ", width " + std::to_string(w),
               fillet_test::MakePlane(o, x, y, 0.0, w, 0.0, l),
               fillet_test::MakePlane(o, x, up, 0.0, w, 0.0, l),
               {0, 0, 1},
               {0, std::sin(a), -std::cos(a)},
               w / 2, l / 2, w / 2, l / 2,
               size,
               chord,
               w < l / 4};
    return c;
}

// The quarter cylinder of radius 3 standing on the floor z = 0, the fillet
// round its foot; a tall cylinder is narrow along the fillet and long up.
PairCase Post(double height, double size) {
    const double o[3] = {-10, -10, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    const double w = std::sqrt(0.5);
    PairCase c{"cylinder of height " + std::to_string(height),
               fillet_test::MakePlane(o, x, y, 0.0, 20.0, 0.0, 20.0),
               fillet_test::QuarterCylinder(3.0, height),
               {0, 0, 1},
               {w, w, 0},
               10, 10, 0.5, height / 2,
               size,
               false,
               height > 20};
    return c;
}

// A floor strip x in [-h, h], y in [y0, y0 + width] crossing the foot of
// the quarter cylinder of radius 3: the contact circle crosses its long
// edges once each, and starts far from the cylinder reach no section.
PairCase StripAcrossPost(double h, double y0, double width, double size) {
    const double o[3] = {-h, y0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    const double w = std::sqrt(0.5);
    PairCase c{"strip from y " + std::to_string(y0) + " across the cylinder's foot",
               fillet_test::MakePlane(o, x, y, 0.0, 2 * h, 0.0, width),
               fillet_test::QuarterCylinder(3.0, 6.0),
               {0, 0, 1},
               {w, w, 0},
               h, width / 2, 0.5, 3.0,
               size,
               false,
               true};
    return c;
}

// A bicubic floor over x in [0, w], y in [0, l] with bumps of up to 0.6 in z
// (zero along the edge y = 0), against the wall y = 0 rising l.
PairCase BumpyFloor(double w, double l, double size) {
    const double bumps[4][4] = {{0, 0.5, -0.4, 0.3}, {0, -0.3, 0.6, 0.1}, {0, 0.4, 0.2, -0.5}, {0, -0.2, -0.3, 0.4}};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.insert(net.end(), {w * i / 3.0, l * j / 3.0, bumps[i][j]});
        }
    }
    Surface floor = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(
        net, fillet_test::BezierKnots(4, 0.0, w), fillet_test::BezierKnots(4, 0.0, l), 3, false));
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    PairCase c{"bumpy bicubic floor, width " + std::to_string(w),
               floor,
               fillet_test::MakePlane(o, x, z, 0.0, w, 0.0, l),
               {0, 0, 1},
               {0, 1, 0},
               w / 2, l / 2, w / 2, l / 2,
               size,
               false,
               w < l / 4};
    return c;
}

// A wall whose foot winds about y = 0 along x in [0, l] (a cubic B-spline
// of eight columns, y alternating between -a and a), rising 6 in z, and a
// floor strip y in [y0, y0 + width] along it: the contact line on the
// floor crosses the strip's long edges again and again.
PairCase StripAlongWindingWall(double l, double a, double y0, double width, double size) {
    std::vector<double> net;
    const int columns = 8;
    for (int i = 0; i < columns; ++i) {
        const double x = l * i / (columns - 1), y = (i % 2 == 0 ? -a : a) * (i == 0 || i == columns - 1 ? 0 : 1);
        for (double z : {0.0, 6.0}) {
            net.insert(net.end(), {x, y, z});
        }
    }
    const double knots[6] = {0, 1, 2, 3, 4, 5};
    const int mult[6] = {4, 1, 1, 1, 1, 4};
    Surface wall = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(
        net, KrxKnotVector(4, 6, knots, mult), fillet_test::BezierKnots(2, 0.0, 6.0), 3, false));
    const double o[3] = {0, y0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    PairCase c{"strip along a winding wall from y " + std::to_string(y0),
               fillet_test::MakePlane(o, x, y, 0.0, l, 0.0, width),
               wall,
               {0, 0, 1},
               {0, 1, 0},
               l / 2, width / 2, 0.0, 3.0,
               size,
               false,
               true};
    return c;
}

void Configure(KrxRadiusOrChordFillet& f, const PairCase& c, bool exhaustive) {
    f.SetFirstSurface(c.first.Get(), Side(*c.first, c.u1, c.v1, c.toward1));
    f.SetSecondSurface(c.second.Get(), Side(*c.second, c.u2, c.v2, c.toward2));
    if (c.chord) {
        f.SetChord(c.size);
    } else {
        f.SetRadius(c.size);
    }
    f.SetTolerance(1e-5);
    f.SetExhaustiveBoundaryStarts(exhaustive);
}

// The most grid nodes along one boundary of either support, as the fillet
// lays its start grids.
int LongestBoundary(const PairCase& c) {
    KrxFilletStartSurfGrid a(c.first.Get(), 1), b(c.second.Get(), 1);
    a.SetPartnerAsSecond(&b);
    b.SetPartnerAsFirst(&a);
    a.Build();
    b.Build();
    return std::max({a.GetRowCount(), a.GetColumnCount(), b.GetRowCount(), b.GetColumnCount()});
}

}  // namespace

TEST(KrxRadiusOrChordBoundaryStarts, FewStartsFindWhatEveryNodeFinds) {
    const std::vector<PairCase> cases = {
        Fold(60.0, 20.0, 20.0, 3.0, false),   Fold(90.0, 20.0, 20.0, 4.0, false),
        Fold(135.0, 20.0, 20.0, 2.0, false),  Fold(60.0, 1.5, 60.0, 3.0, false),
        Fold(90.0, 1.5, 60.0, 6.0, false),    Fold(120.0, 1.5, 60.0, 4.0, false),
        Fold(90.0, 1.0, 90.0, 5.0, true),     Fold(75.0, 2.0, 40.0, 2.5, true),
        Post(6.0, 0.8),                       Post(60.0, 1.5),
        BumpyFloor(20.0, 20.0, 3.0),          BumpyFloor(2.0, 50.0, 4.0),
        BumpyFloor(3.0, 60.0, 1.5),           StripAcrossPost(10.0, 1.0, 0.6, 0.8),
        StripAcrossPost(10.0, 2.0, 0.5, 0.5), StripAcrossPost(10.0, 0.5, 1.0, 1.0),
        StripAcrossPost(40.0, 1.0, 0.3, 0.8), StripAcrossPost(80.0, 2.0, 0.3, 0.5),
        StripAcrossPost(150.0, 0.5, 0.3, 1.0), StripAcrossPost(60.0, 2.5, 0.2, 0.3),
        StripAlongWindingWall(60.0, 1.0, 0.5, 0.3, 0.5), StripAlongWindingWall(80.0, 1.5, 1.0, 0.2, 0.8),
        StripAlongWindingWall(40.0, 0.8, 0.3, 0.4, 0.4), StripAlongWindingWall(100.0, 2.0, 1.2, 0.3, 1.0),
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.longBoundaries) {
            // The case reaches the thinned search at all.
            ASSERT_GT(LongestBoundary(c), 5);
        }
        auto every = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
        auto few = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
        Configure(*every, c, true);
        Configure(*few, c, false);
        const bool done = every->Compute();
        ASSERT_EQ(few->Compute(), done);
        ASSERT_TRUE(done);
        fillet_test::ExpectSameSegments(*every, *few, 1e-12);
    }
}
