// The point where two supports touch, solved as the common point of the
// two surfaces with parallel normals, against closed forms: spheres
// touching from outside and from inside, a sphere resting on a torus's
// tube, crossing pipes whose sides touch (a saddle contact, the branch
// ending at the point or running past it), from starts a few tenths away.
// Surfaces that come closest without touching give their gap and the
// middle of the closest pair; surfaces that touch along a line (a torus on
// a plane) or lie parallel (two planes) fix no point and are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletTouchingPoint.h"
#include "operators/fillet/tests/FilletSupportPairs.h"

namespace {

// The surface swept by a profile of rational quadratic arcs (points
// (radial, axial, weight), knots as given) turned a whole round about the
// axis through `centre` along z: u round the axis, v along the profile.
HevKrRefPtr<KrxNurbsDiPar> Revolved(const Krx3DPoint& centre, const std::vector<std::array<double, 3>>& profile,
                                    const KrxKnotVector& profileKnots) {
    const double w = std::sqrt(0.5);
    std::vector<double> net;
    for (int k = 0; k <= 8; ++k) {
        const double angle = k * M_PI / 4.0;
        const double reach = k % 2 == 0 ? 1.0 : std::sqrt(2.0);
        const double weight = k % 2 == 0 ? 1.0 : w;
        for (const auto& p : profile) {
            const double x = centre[0] + p[0] * reach * std::cos(angle), y = centre[1] + p[0] * reach * std::sin(angle),
                         z = centre[2] + p[1];
            const double wk = weight * p[2];
            net.insert(net.end(), {wk * x, wk * y, wk * z, wk});
        }
    }
    const double knots[5] = {0.0, 1.0, 2.0, 3.0, 4.0};
    const int mult[5] = {3, 2, 2, 2, 3};
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(3, 5, knots, mult), profileKnots, 4, true));
}

HevKrRefPtr<KrxNurbsDiPar> Sphere(const Krx3DPoint& centre, double r) {
    const double w = std::sqrt(0.5);
    const double knots[3] = {0.0, 1.0, 2.0};
    const int mult[3] = {3, 2, 3};
    return Revolved(centre, {{0, -r, 1}, {r, -r, w}, {r, 0, 1}, {r, r, w}, {0, r, 1}}, KrxKnotVector(3, 3, knots, mult));
}

// The torus about the z axis through `centre`: the tube's circle of radius
// a at R from the axis.
HevKrRefPtr<KrxNurbsDiPar> Torus(const Krx3DPoint& centre, double R, double a) {
    const double w = std::sqrt(0.5);
    const double knots[5] = {0.0, 1.0, 2.0, 3.0, 4.0};
    const int mult[5] = {3, 2, 2, 2, 3};
    return Revolved(centre,
                    {{R + a, 0, 1}, {R + a, a, w}, {R, a, 1}, {R - a, a, w}, {R - a, 0, 1}, {R - a, -a, w}, {R, -a, 1},
                     {R + a, -a, w}, {R + a, 0, 1}},
                    KrxKnotVector(3, 5, knots, mult));
}

HevKrRefPtr<KrxNurbsDiPar> Plane(double z, double half) {
    const double o[3] = {-half, -half, z}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    return fillet_test::MakePlane(o, du, dv, 0.0, 2.0 * half, 0.0, 2.0 * half);
}

struct Outcome {
    bool solved = false;
    Krx3DPoint point;
    double gap = -1.0;
};

// The solve from the feet, on each surface, of the expected point moved by
// `offset` (and the other way on the second surface).
Outcome SolveFrom(KrxNurbsDiPar& first, KrxNurbsDiPar& second, const Krx3DPoint& near, const Krx3DVector& offset,
                  double reach = 1.0) {
    double uv1[2] = {0, 0}, uv2[2] = {0, 0};
    first.ClosestPoint(near + offset, uv1, false);
    second.ClosestPoint(near - offset, uv2, false);
    Outcome out;
    out.solved = fillet_touch::SolveTouchingPoint(first, second, uv1, uv2, reach, out.point, out.gap);
    if (out.solved) {
        // The parameters written back are those of the answer.
        Krx3DPoint a, b;
        first.EvaluatePointTo(uv1, a);
        second.EvaluatePointTo(uv2, b);
        EXPECT_NEAR(a.DistanceTo(b), out.gap, 1e-12);
        EXPECT_LT(a.DistanceTo(out.point), 0.5 * out.gap + 1e-12);
    }
    return out;
}

const Krx3DVector kOffsets[] = {Krx3DVector(0.3, 0.0, 0.0), Krx3DVector(0.0, -0.2, 0.25), Krx3DVector(-0.1, 0.3, -0.2),
                                Krx3DVector(0.05, 0.05, 0.05)};

}  // namespace

// Supports that touch at one point: the solve lands on the closed-form
// point with no gap from every start a few tenths away.
TEST(FilletTouchingPoint, TouchingSurfacesGiveTheirClosedFormPoint) {
    const Krx3DVector d(1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);  // a unit direction off every axis
    struct Case {
        std::string name;
        HevKrRefPtr<KrxNurbsDiPar> first, second;
        Krx3DPoint expected;
    };
    std::vector<Case> cases;
    cases.push_back({"spheres 3 and 2 touching from outside", Sphere(Krx3DPoint(0, 0, 0), 3.0),
                     Sphere(Krx3DPoint(0, 0, 0) + d * 5.0, 2.0), Krx3DPoint(0, 0, 0) + d * 3.0});
    cases.push_back({"sphere 2 inside sphere 5", Sphere(Krx3DPoint(1, -1, 2), 5.0),
                     Sphere(Krx3DPoint(1, -1, 2) + d * 3.0, 2.0), Krx3DPoint(1, -1, 2) + d * 5.0});
    // (The spheres' poles lie on their z axes: no point here is a pole.)
    const double c = std::sqrt(0.5);
    cases.push_back({"sphere 3 against the outside of a torus' tube (6, 2)", Torus(Krx3DPoint(0, 0, 0), 6.0, 2.0),
                     Sphere(Krx3DPoint(11.0 * c, 11.0 * c, 0.0), 3.0), Krx3DPoint(8.0 * c, 8.0 * c, 0.0)});
    // Crossing pipes whose sides touch at (0, 10, 0): the main pipe of
    // radius 10 about x, a branch of radius rb about the z line at
    // y = 10 - rb, its two normal curvatures across the contact of
    // opposite signs against the main pipe's (a saddle), the branch either
    // running past the point or ending at it.
    for (const double rb : {9.55, 8.0, 5.0}) {
        for (const double bottom : {-10.0, 0.0}) {
            char name[64];
            std::snprintf(name, sizeof name, "pipes 10 and %g, branch from z %g", rb, bottom);
            cases.push_back({name,
                             fillet_pairs::WholeCylinder(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1),
                                                         Krx3DVector(0, -1, 0), 10.0, -30.0, 30.0),
                             fillet_pairs::WholeCylinder(Krx3DPoint(0, 10.0 - rb, 0), Krx3DVector(0, 0, 1),
                                                         Krx3DVector(0, 1, 0), Krx3DVector(-1, 0, 0), rb, bottom, 30.0),
                             Krx3DPoint(0, 10, 0)});
        }
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Krx3DVector& offset : kOffsets) {
            const Outcome o = SolveFrom(*c.first, *c.second, c.expected, offset);
            ASSERT_TRUE(o.solved) << "from " << offset[0] << ", " << offset[1] << ", " << offset[2];
            EXPECT_LT(o.gap, 1e-10);
            EXPECT_LT(o.point.DistanceTo(c.expected), 1e-9)
                << "at (" << o.point[0] << ", " << o.point[1] << ", " << o.point[2] << ")";
        }
    }
}

// Supports that come closest without touching: the gap between them there
// and the middle of the closest pair, both in closed form.
TEST(FilletTouchingPoint, SurfacesApartGiveTheirGapAndTheMiddleOfTheClosestPair) {
    const Krx3DVector d(2.0 / 7.0, -3.0 / 7.0, 6.0 / 7.0);
    for (const double gap : {1e-6, 0.01, 0.5}) {
        SCOPED_TRACE(testing::Message() << "gap " << gap);
        const auto first = Sphere(Krx3DPoint(0, 0, 0), 4.0), second = Sphere(Krx3DPoint(0, 0, 0) + d * (7.0 + gap), 3.0);
        const Krx3DPoint middle = Krx3DPoint(0, 0, 0) + d * (4.0 + 0.5 * gap);
        for (const Krx3DVector& offset : kOffsets) {
            const Outcome o = SolveFrom(*first, *second, middle, offset);
            ASSERT_TRUE(o.solved);
            EXPECT_NEAR(o.gap, gap, 1e-10);
            EXPECT_LT(o.point.DistanceTo(middle), 1e-9);
        }
    }
    // A plane beside a sphere.
    const double o[3] = {6.25, -20.0, -20.0}, du[3] = {0, 1, 0}, dv[3] = {0, 0, 1};
    const auto plane = fillet_test::MakePlane(o, du, dv, 0.0, 40.0, 0.0, 40.0), ball = Sphere(Krx3DPoint(2, -3, 4), 4.0);
    const Outcome o2 = SolveFrom(*plane, *ball, Krx3DPoint(6.125, -3, 4), Krx3DVector(0.0, 0.2, 0.1));
    ASSERT_TRUE(o2.solved);
    EXPECT_NEAR(o2.gap, 0.25, 1e-10);
    EXPECT_LT(o2.point.DistanceTo(Krx3DPoint(6.125, -3, 4)), 1e-9);
}

// Surfaces that touch along a line or lie parallel have no one point to
// give: the solve says so rather than answer a point of its choosing.
TEST(FilletTouchingPoint, SurfacesTouchingAlongALineOrParallelFixNoPoint) {
    {
        SCOPED_TRACE("a torus (6, 2) lying on a plane along its bottom circle");
        const auto torus = Torus(Krx3DPoint(0, 0, 2), 6.0, 2.0), plane = Plane(0.0, 20.0);
        for (const Krx3DVector& offset : kOffsets) {
            const Outcome o = SolveFrom(*plane, *torus, Krx3DPoint(6, 0, 0), offset);
            EXPECT_FALSE(o.solved) << "at (" << o.point[0] << ", " << o.point[1] << ", " << o.point[2] << ")";
        }
    }
    {
        SCOPED_TRACE("two parallel planes");
        const auto a = Plane(0.0, 20.0), b = Plane(1.0, 20.0);
        const Outcome o = SolveFrom(*a, *b, Krx3DPoint(1, 2, 0.5), Krx3DVector(0.2, 0.1, 0.0));
        EXPECT_FALSE(o.solved);
    }
    {
        SCOPED_TRACE("a sphere against itself");
        const auto a = Sphere(Krx3DPoint(0, 0, 0), 3.0), b = Sphere(Krx3DPoint(0, 0, 0), 3.0);
        const Outcome o = SolveFrom(*a, *b, Krx3DPoint(0, 0, 3), Krx3DVector(0.2, 0.1, 0.0));
        EXPECT_FALSE(o.solved);
    }
}
