// A ball rolling along a floor against an upright wall that bends round
// towards the ball, tighter than the ball over a short stretch: the wall's
// profile is the parabola y = a x^2 (curvature radius 1 / (2a) at its
// vertex), the ball of radius r > 1 / (2a) on its inner side. The ball's
// centre path, the profile's offset at r, forms a swallowtail whose
// crossing lies on the axis, at x0 = +-sqrt(4 a^2 r^2 - 1) / (2a) on the
// profile and y* = a x0^2 + 1 / (2a): there the ball touches the wall at
// both x0 and -x0 and cannot reach the wall between them. The trace must
// leave the loop out at that crossing: every ball clear of both supports
// (a dense scan of the profile), the centre path running one way, no wall
// contact between -x0 and x0, and the centre passing the crossing. The
// floor is a plane (the crossing in closed form) or a cylinder across the
// channel, convex or concave under the ball.
#include "kernel/fillets/KrxTraceLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

using Surface = HevKrRefPtr<KrxNurbsDiPar>;

constexpr double kHalf = 3.0;  // the profile over x in [-kHalf, kHalf]

// The wall: the parabola as one quadratic Bezier in x (u = (x + kHalf) /
// (2 kHalf)), with a knot inserted at `knot` (none when outside (0, 1);
// twice when `twice`), extruded from z = -2 up to height.
Surface Wall(double a, double knot, bool twice, double height) {
    const double p[3][2] = {{-kHalf, a * kHalf * kHalf}, {0.0, -a * kHalf * kHalf}, {kHalf, a * kHalf * kHalf}};
    std::vector<std::array<double, 2>> profile;
    std::vector<double> knots;
    std::vector<int> mult;
    if (knot > 0.0 && knot < 1.0) {
        const double k = knot;
        const std::array<double, 2> q1 = {(1 - k) * p[0][0] + k * p[1][0], (1 - k) * p[0][1] + k * p[1][1]};
        const std::array<double, 2> q2 = {(1 - k) * p[1][0] + k * p[2][0], (1 - k) * p[1][1] + k * p[2][1]};
        profile = {{p[0][0], p[0][1]}, q1};
        if (twice) {
            profile.push_back({(1 - k) * q1[0] + k * q2[0], (1 - k) * q1[1] + k * q2[1]});
        }
        profile.push_back(q2);
        profile.push_back({p[2][0], p[2][1]});
        knots = {0.0, k, 1.0};
        mult = {3, twice ? 2 : 1, 3};
    } else {
        profile = {{p[0][0], p[0][1]}, {p[1][0], p[1][1]}, {p[2][0], p[2][1]}};
        knots = {0.0, 1.0};
        mult = {3, 3};
    }
    std::vector<double> net;
    for (const auto& q : profile) {
        for (double z : {-2.0, height}) net.insert(net.end(), {q[0], q[1], z});
    }
    return Surface::Adopt(new KrxNurbsDiPar(net, KrxKnotVector(3, int(knots.size()), knots.data(), mult.data()),
                                            fillet_test::BezierKnots(2, -2.0, height), 3, false));
}

// The floor across the channel: the plane z = 0, or a cylinder of radius
// kFloorRadius about a line along x, bulging up to z = 0 (convex under the
// ball) or hollow up from z = 0 (concave), over y in [kFloorY - kFloorHalf,
// kFloorY + kFloorHalf] (one exact rational quadratic arc), x in [-kHalf,
// kHalf]; u runs across, v = x.
enum class FloorKind { Plane, Convex, Concave };
constexpr double kFloorRadius = 20.0, kFloorY = 1.0, kFloorHalf = 6.0;

Surface Floor(FloorKind kind) {
    const double sign = kind == FloorKind::Convex ? -1.0 : 1.0;  // the axis below or above
    const double half = std::asin(kFloorHalf / kFloorRadius), w = std::cos(half);
    const double rim = sign * (kFloorRadius - kFloorRadius * std::cos(half));
    const double apex = sign * (kFloorRadius - kFloorRadius / std::cos(half));
    double arc[3][3] = {{kFloorY - kFloorHalf, rim, 1}, {kFloorY, apex, w}, {kFloorY + kFloorHalf, rim, 1}};
    if (kind == FloorKind::Plane) {
        arc[0][1] = arc[1][1] = arc[2][1] = 0.0;
        arc[1][2] = 1.0;
    }
    std::vector<double> net;
    for (const auto& q : arc) {
        for (double x : {-kHalf, kHalf}) net.insert(net.end(), {q[2] * x, q[2] * q[0], q[2] * q[1], q[2]});
    }
    return Surface::Adopt(new KrxNurbsDiPar(net, fillet_test::BezierKnots(3, 0.0, 1.0),
                                            fillet_test::BezierKnots(2, -kHalf, kHalf), 4, true));
}

// Height of a point above the floor.
double FloorDistance(FloorKind kind, const double* p) {
    switch (kind) {
    case FloorKind::Convex:
        return std::hypot(p[1] - kFloorY, p[2] + kFloorRadius) - kFloorRadius;
    case FloorKind::Concave:
        return kFloorRadius - std::hypot(p[1] - kFloorY, p[2] - kFloorRadius);
    default:
        return p[2];
    }
}

// Distance in the plane from (x, y) to the profile, by a dense scan and a
// local refinement of the nearest sample.
double ProfileDistance(double a, double x, double y) {
    auto d2 = [&](double s) { return (s - x) * (s - x) + (a * s * s - y) * (a * s * s - y); };
    constexpr int n = 3000;
    double best = 1e300, at = 0.0;
    for (int k = 0; k <= n; ++k) {
        const double s = -kHalf + 2 * kHalf * k / n;
        if (d2(s) < best) best = d2(s), at = s;
    }
    double lo = std::max(-kHalf, at - 2 * kHalf / n), hi = std::min(kHalf, at + 2 * kHalf / n);
    for (int it = 0; it < 100; ++it) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        (d2(m1) < d2(m2) ? hi : lo) = d2(m1) < d2(m2) ? m2 : m1;
    }
    return std::sqrt(std::min(best, d2(0.5 * (lo + hi))));
}

struct Case {
    double a, r;
    double knot;  // where a knot of the wall's profile lies (outside (0, 1): none)
    bool twice;   // that knot doubled: a seam of the wall at it
    bool wallFirst;
    FloorKind floor = FloorKind::Plane;
    double clearance = 0.01;
};

double Distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The spans the fillet hands out where it cut a loop, on the current
// segment over [t0, t1]: pairs in increasing order inside the domain; over
// each the centre stands (a dense scan), and on the plane floor it stands
// at the swallowtail's crossing while the wall contact jumps from one place
// the ball there touches (x = -+x0) to the other. Outside them the rails
// never run opposite ways (a dense scan of their tangents).
void ExpectCutsWhereTheCentreStands(const Case& c, KrxRadiusOrChordFillet& fillet, double t0, double t1, double x0,
                                    const double* crossing, double tolerance) {
    const std::vector<double> cuts = fillet.GetLoopCuts();
    ASSERT_EQ(cuts.size() % 2, 0u);
    for (size_t k = 0; k < cuts.size(); k += 2) {
        SCOPED_TRACE(testing::Message() << "cut over [" << cuts[k] << ", " << cuts[k + 1] << "]");
        EXPECT_LT(cuts[k], cuts[k + 1]);
        EXPECT_GT(cuts[k], t0);
        EXPECT_LT(cuts[k + 1], t1);
        if (k > 0) { EXPECT_LT(cuts[k - 1], cuts[k]); }
        double start[3];
        fillet.EvaluateCenter(cuts[k], start, nullptr);
        double moved = 0.0;
        for (int m = 0; m <= 200; ++m) {
            double centre[3];
            fillet.EvaluateCenter(cuts[k] + (cuts[k + 1] - cuts[k]) * m / 200, centre, nullptr);
            moved = std::max(moved, Distance(centre, start));
        }
        EXPECT_LT(moved, tolerance);
        if (c.floor == FloorKind::Plane) {
            EXPECT_LT(Distance(start, crossing), tolerance);
            double p1[3], p2[3], q1[3], q2[3];
            fillet.EvaluateFirstRail(cuts[k], p1, nullptr, nullptr);
            fillet.EvaluateSecondRail(cuts[k], p2, nullptr, nullptr);
            fillet.EvaluateFirstRail(cuts[k + 1], q1, nullptr, nullptr);
            fillet.EvaluateSecondRail(cuts[k + 1], q2, nullptr, nullptr);
            const double* before = c.wallFirst ? p1 : p2;
            const double* after = c.wallFirst ? q1 : q2;
            // The trace runs either way along x: one end at each place.
            const double touchLow[3] = {-x0, c.a * x0 * x0, c.r}, touchHigh[3] = {x0, c.a * x0 * x0, c.r};
            const double straight = std::max(Distance(before, touchLow), Distance(after, touchHigh));
            const double crossed = std::max(Distance(before, touchHigh), Distance(after, touchLow));
            EXPECT_LT(std::min(straight, crossed), tolerance);
            // The floor contact stands with the centre.
            const double* floorBefore = c.wallFirst ? p2 : p1;
            const double* floorAfter = c.wallFirst ? q2 : q1;
            EXPECT_LT(Distance(floorBefore, floorAfter), tolerance);
        }
    }
    constexpr int n = 4000;
    double worst = 1.0;
    for (int m = 0; m <= n; ++m) {
        const double t = t0 + (t1 - t0) * m / n;
        bool inCut = false;
        for (size_t k = 0; k < cuts.size(); k += 2) inCut = inCut || (t >= cuts[k] - 1e-9 && t <= cuts[k + 1] + 1e-9);
        if (inCut) continue;
        double p[3], d1[3], q[3], d2[3];
        fillet.EvaluateFirstRail(t, p, d1, nullptr);
        fillet.EvaluateSecondRail(t, q, d2, nullptr);
        const double l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
        const double l2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
        if (l1 < 1e-9 || l2 < 1e-9) continue;  // a rail at rest at a cut's end
        worst = std::min(worst, (d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]) / (l1 * l2));
    }
    EXPECT_GT(worst, 0.0) << "the rails run opposite ways outside the cuts";
}

void ExpectLoopLeftOut(const Case& c) {
    const double height = 4 * c.r;
    const Surface wall = Wall(c.a, c.knot, c.twice, height);
    const Surface floor = Floor(c.floor);
    const double up[3] = {0, 0, 1}, inward[3] = {0, 1, 0};
    const int wallSide = fillet_test::KeepsSide(*wall, 0.5, 0.5 * height, inward) ? 1 : -1;
    const int floorSide = fillet_test::KeepsSide(*floor, 0.5, 0.0, up) ? 1 : -1;
    const double tolerance = 1e-4;
    HevKrRefPtr<KrxRadiusOrChordFillet> fillet = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
    if (c.wallFirst) {
        fillet->SetFirstSurface(wall.Get(), wallSide);
        fillet->SetSecondSurface(floor.Get(), floorSide);
    } else {
        fillet->SetFirstSurface(floor.Get(), floorSide);
        fillet->SetSecondSurface(wall.Get(), wallSide);
    }
    fillet->SetRadius(c.r);
    fillet->SetTolerance(tolerance);
    fillet->SetClearanceTolerance(c.clearance);
    fillet->SetLoopCutting(true);
    fillet->gridSampling = true;
    ASSERT_TRUE(fillet->Compute());
    const bool folds = 2 * c.a * c.r > 1.0;
    EXPECT_EQ(fillet->GetLoopCutCount() > 0, folds);
    const double x0 = folds ? std::sqrt(4 * c.a * c.a * c.r * c.r - 1) / (2 * c.a) : 0.0;
    const double crossing[3] = {0.0, c.a * x0 * x0 + 1 / (2 * c.a), c.r};
    double nearestToCrossing = 1e300, lowestClearance = 1e300, worstBack = 0.0, deepestInGroove = -1.0;
    double leastX = 1e300, mostX = -1e300;
    // The wall contacts nearest to the two places the ball at the crossing
    // touches, (-x0, a x0^2, r) and (x0, a x0^2, r).
    double nearestTouch[2] = {1e300, 1e300};
    int bridges = 0;
    for (int s = 0; s < fillet->GetSegmentCount(); ++s) {
        fillet->SetCurrentSegment(s);
        double t0 = 0.0, t1 = 0.0;
        fillet->GetDomain(&t0, &t1);
        ExpectCutsWhereTheCentreStands(c, *fillet, t0, t1, x0, crossing, tolerance);
        bridges += static_cast<int>(fillet->GetLoopCuts().size() / 2);
        // The traced direction along x.
        double cs[3], ce[3];
        fillet->EvaluateCenter(t0, cs, nullptr);
        fillet->EvaluateCenter(t1, ce, nullptr);
        const double way = ce[0] > cs[0] ? 1.0 : -1.0;
        double previous = -1e300;
        constexpr int n = 3000;
        for (int k = 0; k <= n; ++k) {
            const double t = t0 + (t1 - t0) * k / n;
            double centre[3], p1[3], p2[3];
            fillet->EvaluateCenter(t, centre, nullptr);
            fillet->EvaluateFirstRail(t, p1, nullptr, nullptr);
            fillet->EvaluateSecondRail(t, p2, nullptr, nullptr);
            const double* onWall = c.wallFirst ? p1 : p2;
            leastX = std::min(leastX, centre[0]);
            mostX = std::max(mostX, centre[0]);
            const double clearance =
                std::min(FloorDistance(c.floor, centre), ProfileDistance(c.a, centre[0], centre[1])) - c.r;
            // Measured over the supports themselves (a trace running on
            // beyond a support's edge runs on its extension).
            if (std::fabs(centre[0]) <= kHalf && std::fabs(centre[1] - kFloorY) <= kFloorHalf) {
                lowestClearance = std::min(lowestClearance, clearance);
            }
            if (k > 0) worstBack = std::max(worstBack, previous - way * centre[0]);
            previous = way * centre[0];
            nearestToCrossing = std::min(nearestToCrossing, std::sqrt((centre[0] - crossing[0]) * (centre[0] - crossing[0]) +
                                                                      (centre[1] - crossing[1]) * (centre[1] - crossing[1]) +
                                                                      (centre[2] - crossing[2]) * (centre[2] - crossing[2])));
            // A contact on the wall inside the stretch the ball bridges (the
            // cut's own span crosses it off the wall).
            for (int side = 0; side < 2; ++side) {
                const double touch[3] = {side == 0 ? -x0 : x0, c.a * x0 * x0, c.r};
                nearestTouch[side] = std::min(nearestTouch[side], std::sqrt((onWall[0] - touch[0]) * (onWall[0] - touch[0]) +
                                                                            (onWall[1] - touch[1]) * (onWall[1] - touch[1]) +
                                                                            (onWall[2] - touch[2]) * (onWall[2] - touch[2])));
            }
            if (folds && std::fabs(onWall[0]) < x0 - 0.05 &&
                ProfileDistance(c.a, onWall[0], onWall[1]) < tolerance) {
                deepestInGroove = std::max(deepestInGroove, x0 - 0.05 - std::fabs(onWall[0]));
            }
        }
    }
    // The trace runs the whole channel.
    EXPECT_LT(leastX, -kHalf + 1.5);
    EXPECT_GT(mostX, kHalf - 1.5);
    // Every ball clear of the floor and the wall, within the clearance the
    // trace allows.
    EXPECT_GT(lowestClearance, -(c.clearance + tolerance));
    // The centre never runs back: no section folds over another.
    EXPECT_LT(worstBack, tolerance);
    if (folds && c.floor == FloorKind::Plane) {
        // On the plane floor the centre path lies in z = r: the centre
        // passes through the swallowtail's crossing, and the wall contacts
        // through both places the ball there touches.
        EXPECT_LT(nearestToCrossing, tolerance);
        EXPECT_LT(nearestTouch[0], tolerance);
        EXPECT_LT(nearestTouch[1], tolerance);
    }
    if (folds) {
        EXPECT_LT(deepestInGroove, 0.0) << "a wall contact inside (" << -x0 << ", " << x0 << ")";
    }
    // Every loop cut is handed out as a span where the centre stands.
    EXPECT_EQ(bridges, fillet->GetLoopCutCount());
}

}  // namespace

TEST(KrxTraceLoops, ABallTighterThanTheWallOverAStretchLeavesTheLoopOutAtItsCrossing) {
    const Case cases[] = {
        // The dip in the profile's one span, the ball a little and more wider.
        {1.0 / 1.96, 1.0, -1, false, true},
        {1.0 / 1.9, 1.0, -1, false, false},
        // A knot at the dip, single and doubled (a seam of the wall there).
        {1.0 / 1.9, 1.0, 0.5, false, true},
        {1.0 / 1.9, 1.0, 0.5, true, false},
        // A knot beside the dip, and a seam beside it.
        {1.0 / 1.9, 1.0, 0.45, false, true},
        {1.0 / 1.9, 1.0, 0.55, true, true},
        // The floor curving under the ball, convex and concave.
        {1.0 / 1.9, 1.0, -1, false, true, FloorKind::Convex},
        {1.0 / 1.9, 1.0, 0.5, true, false, FloorKind::Concave},
        {1.0 / 1.9, 1.0, 0.45, false, false, FloorKind::Convex},
        // The wall wider than the ball everywhere: nothing to cut.
        {0.45, 1.0, -1, false, true},
        {0.45, 1.0, 0.5, true, false},
        {0.45, 1.0, -1, false, true, FloorKind::Concave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << ", r " << c.r << ", knot " << c.knot
                                        << (c.twice ? " twice" : "") << (c.wallFirst ? ", wall first" : ", floor first")
                                        << ", floor " << int(c.floor));
        ExpectLoopLeftOut(c);
    }
}
