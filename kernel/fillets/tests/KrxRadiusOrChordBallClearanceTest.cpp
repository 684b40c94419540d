// Ball clearance of the radius-or-chord sections, decided by the bounded
// search (only the spans within the ball's reach), against the support's
// global closest point re-run at every trace step (the function's audit),
// on supports where nothing else comes near the ball and on supports where
// another part of the same surface reaches into it: a channel whose roof
// comes down along the edge, and a floor with a bump beside the edge.
#include "kernel/fillets/KrxRadiusOrChordFillet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fillets/KrxRadiusOrChordFunc.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

using Surface = HevKrRefPtr<KrxNurbsDiPar>;

// Uniform knots of the given order over [a, b] in `spans` spans.
KrxKnotVector UniformKnots(int order, double a, double b, int spans) {
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(a + (b - a) * k / spans);
        mult.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, spans + 1, knots.data(), mult.data());
}

// The plane z = height over [x0, x1] x [y0, y1] in spans x spans bilinear
// spans (u = x, v = y), a bump of the given height (a bicubic B-spline hill
// of one control point raised) where asked.
Surface Floor(double x0, double x1, double y0, double y1, double height, int spans, double bumpX = 0.0,
              double bumpY = 0.0, double bump = 0.0) {
    if (bump == 0.0) {
        std::vector<double> net;
        for (int i = 0; i <= spans; ++i) {
            for (int j = 0; j <= spans; ++j) {
                net.insert(net.end(), {x0 + (x1 - x0) * i / spans, y0 + (y1 - y0) * j / spans, height});
            }
        }
        return Surface::Adopt(new KrxNurbsDiPar(net, UniformKnots(2, x0, x1, spans), UniformKnots(2, y0, y1, spans),
                                                3, false));
    }
    // Cubic: the control points of a plane lie at the Greville abscissae.
    const KrxKnotVector ku = UniformKnots(4, x0, x1, spans), kv = UniformKnots(4, y0, y1, spans);
    const int n = spans + 3;
    auto greville = [&](double a, double b, int i) {
        std::vector<double> t;
        for (int k = 0; k < 4; ++k) t.push_back(a);
        for (int k = 1; k < spans; ++k) t.push_back(a + (b - a) * k / spans);
        for (int k = 0; k < 4; ++k) t.push_back(b);
        return (t[i + 1] + t[i + 2] + t[i + 3]) / 3.0;
    };
    std::vector<double> net;
    int nearest = 0;
    double best = 1e300;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = greville(x0, x1, i), y = greville(y0, y1, j);
            const double d = std::hypot(x - bumpX, y - bumpY);
            if (d < best) best = d, nearest = i * n + j;
            net.insert(net.end(), {x, y, height});
        }
    }
    net[3 * nearest + 2] += bump;
    return Surface::Adopt(new KrxNurbsDiPar(net, ku, kv, 3, false));
}

// A channel along x over [0, length]: the wall y = 0 from the floor up to
// the roof, the roof across to y = width, the far wall back down, one
// surface (u runs round the profile, one bilinear span per side, v = x in
// `spans` spans). The roof's height runs linearly from roof0 at x = 0 to
// roof1 at x = length.
Surface Channel(double length, double width, double roof0, double roof1, int spans) {
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j <= spans; ++j) {
            const double x = length * j / spans;
            const double roof = roof0 + (roof1 - roof0) * x / length;
            const double y = i < 2 ? 0.0 : width;
            const double z = i == 0 || i == 3 ? 0.0 : roof;
            net.insert(net.end(), {x, y, z});
        }
    }
    return Surface::Adopt(
        new KrxNurbsDiPar(net, UniformKnots(2, 0.0, 3.0, 3), UniformKnots(2, 0.0, length, spans), 3, false));
}

// The upright quarter cylinder of radius r about the line x = y = c, facing
// +x +y, from z = 0 to height in `spans` spans along z.
Surface Upright(double r, double c, double height, int spans) {
    const double w = std::sqrt(0.5);
    const double arc[3][3] = {{c + r, c, 1}, {c + r, c + r, w}, {c, c + r, 1}};
    std::vector<double> net;
    for (const auto& p : arc) {
        for (int j = 0; j <= spans; ++j) {
            const double z = height * j / spans;
            net.insert(net.end(), {p[2] * p[0], p[2] * p[1], p[2] * z, p[2]});
        }
    }
    return Surface::Adopt(
        new KrxNurbsDiPar(net, fillet_test::BezierKnots(3, 0.0, 1.0), UniformKnots(2, 0.0, height, spans), 4, true));
}

int Sign(const KrxNurbsDiPar& s, double u, double v, double x, double y, double z) {
    const double wanted[3] = {x, y, z};
    return fillet_test::KeepsSide(s, u, v, wanted) ? 1 : -1;
}

struct Traced {
    bool computed = false;
    KrxRadiusOrChordFunc::ClearanceAudit audit;
    int refusals = 0;
    // Every section sampled along the segments: centre and both contacts.
    std::vector<std::array<double, 9>> sections;
};

constexpr double kClearance = 0.01;

Traced Trace(KrxNurbsDiPar& first, int sign1, KrxNurbsDiPar& second, int sign2, double r) {
    HevKrRefPtr<KrxRadiusOrChordFillet> fillet = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
    fillet->SetFirstSurface(&first, sign1);
    fillet->SetSecondSurface(&second, sign2);
    fillet->SetRadius(r);
    fillet->SetTolerance(1e-5);
    fillet->SetClearanceTolerance(kClearance);
    fillet->gridSampling = true;
    KrxRadiusOrChordFunc::SetClearanceAudit(true);
    Traced t;
    t.computed = fillet->Compute();
    t.audit = KrxRadiusOrChordFunc::GetClearanceAudit();
    KrxRadiusOrChordFunc::SetClearanceAudit(false);
    t.refusals = fillet->GetClearanceRefusalCount();
    if (!t.computed) return t;
    for (int s = 0; s < fillet->GetSegmentCount(); ++s) {
        fillet->SetCurrentSegment(s);
        double t0 = 0.0, t1 = 0.0;
        fillet->GetDomain(&t0, &t1);
        for (int k = 0; k <= 200; ++k) {
            const double at = t0 + (t1 - t0) * k / 200.0;
            std::array<double, 9> section;
            fillet->EvaluateCenter(at, section.data(), nullptr);
            fillet->EvaluateFirstRail(at, section.data() + 3, nullptr, nullptr);
            fillet->EvaluateSecondRail(at, section.data() + 6, nullptr, nullptr);
            t.sections.push_back(section);
        }
    }
    return t;
}

}  // namespace

namespace {

// The top z = height against an upright fillet of radius ru round the z
// axis at (height - ru, height - ru), the ball of radius rt: every check
// decides as the global search, no section is refused, and the centres on
// the fillet's arc lie on the closed form (ru - rt from its axis, rt below
// the top).
void ExpectTopRollsRoundTheUpright(double height, double ru, double rt, int spans) {
    const double centre = height - ru;
    const Surface top = Floor(0, height, 0, height, height, 4);
    const Surface upright = Upright(ru, centre, height, spans);
    const Traced t =
        Trace(*top, Sign(*top, 1, 1, 0, 0, -1), *upright, Sign(*upright, 0.5, 0.5 * height, -1, -1, 0), rt);
    ASSERT_TRUE(t.computed);
    EXPECT_GT(t.audit.checks, 0);
    EXPECT_EQ(t.audit.disagreements, 0);
    EXPECT_EQ(t.refusals, 0);
    int onArc = 0;
    for (const auto& s : t.sections) {
        // The contact on the cylinder itself (the trace runs on into its
        // extension beyond the quarter).
        if (s[6] < centre - 1e-6 || s[7] < centre - 1e-6) continue;
        ++onArc;
        EXPECT_NEAR(std::hypot(s[0] - centre, s[1] - centre), ru - rt, 1e-3);
        EXPECT_NEAR(s[2], height - rt, 1e-3);
    }
    EXPECT_GT(onArc, 0);
}

}  // namespace

// Corners where nothing but the contacts comes near the ball: the two-edge
// inside corner of floor and wall and the three-edge corner's top against
// the upright fillet (its ball rolling round the cylinder), over box sizes,
// unequal sides and radii. Every check decides as the global search; no
// section is refused; the centres lie on the closed form.
TEST(KrxRadiusOrChordBallClearance, ClearCornersDecideAsTheGlobalSearchAtEveryStep) {
    struct Case {
        double length, depth, r;
    };
    for (const Case& c : {Case{40, 40, 1}, Case{40, 40, 4}, Case{40, 12, 10}, Case{400, 40, 4}, Case{100, 300, 7}}) {
        SCOPED_TRACE(testing::Message() << "floor and wall " << c.length << " x " << c.depth << ", r " << c.r);
        // The floor z = 0 for y in [0, depth] and the wall y = 0 up to depth.
        const Surface floor = Floor(0, c.length, 0, c.depth, 0.0, 8);
        const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ez[3] = {0, 0, 1};
        const Surface wall = fillet_test::MakePlane(o, ex, ez, 0, c.length, 0, c.depth);
        const Traced t = Trace(*floor, Sign(*floor, 1, 1, 0, 0, 1), *wall, Sign(*wall, 1, 1, 0, 1, 0), c.r);
        ASSERT_TRUE(t.computed);
        EXPECT_GT(t.audit.checks, 0);
        EXPECT_EQ(t.audit.disagreements, 0);
        EXPECT_EQ(t.refusals, 0);
        for (const auto& s : t.sections) {
            if (s[0] < 0.0 || s[0] > c.length) continue;
            EXPECT_NEAR(s[1], c.r, 1e-4);
            EXPECT_NEAR(s[2], c.r, 1e-4);
        }
    }
    struct Top {
        double height, ru, rt;
        int spans;
    };
    for (const Top& c : {Top{40, 6, 2, 1}, Top{40, 5, 4, 1}, Top{40, 10, 3, 4}, Top{400, 6, 2, 40}, Top{40, 6, 2, 16}}) {
        SCOPED_TRACE(testing::Message() << "top " << c.height << " on the upright " << c.ru << ", r " << c.rt);
        ExpectTopRollsRoundTheUpright(c.height, c.ru, c.rt, c.spans);
    }
}

// Another part of the same support reaches into the ball. In a channel whose
// roof comes down along the edge, the ball in the corner of floor and wall
// is clear while the roof stays above 2 r less the clearance tolerance, and
// reaches into the roof beyond: the traced sections end there. A bump on
// the floor beside the edge ends the trace before it. Every check decides
// as the global search does.
TEST(KrxRadiusOrChordBallClearance, APartOfTheSupportReachingIntoTheBallEndsTheTrace) {
    struct Case {
        double r, roof0, roof1, width;
        int spans;
    };
    for (const Case& c : {Case{2, 5.0, 3.0, 8, 1}, Case{2, 5.0, 3.0, 8, 16}, Case{4, 10.0, 6.5, 20, 4},
                          Case{1, 2.6, 1.8, 3, 8}}) {
        SCOPED_TRACE(testing::Message() << "channel, r " << c.r << ", roof " << c.roof0 << " to " << c.roof1);
        const double length = 40.0;
        const Surface floor = Floor(0, length, -1, c.width + 1, 0.0, 4);
        const Surface channel = Channel(length, c.width, c.roof0, c.roof1, c.spans);
        // The roof stands 2 r - clearance high at x = limit.
        const double limit = length * (2 * c.r - kClearance - c.roof0) / (c.roof1 - c.roof0);
        const Traced t = Trace(*floor, Sign(*floor, 1, 1, 0, 0, 1), *channel,
                               Sign(*channel, 0.5, 0.5 * length, 0, 1, 0), c.r);
        EXPECT_GT(t.audit.checks, 0);
        EXPECT_EQ(t.audit.disagreements, 0);
        EXPECT_GT(t.refusals, 0);
        ASSERT_TRUE(t.computed);
        double reached = -1.0;
        for (const auto& s : t.sections) {
            if (std::fabs(s[7]) > 1e-6 || s[8] > c.roof0) continue;  // the contacts on the wall y = 0
            EXPECT_LE(s[0], limit + 1e-3);
            reached = std::max(reached, s[0]);
        }
        EXPECT_NEAR(reached, limit, 0.05 * length);
    }
    for (double r : {2.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "bump, r " << r);
        // A narrow hill at x = 25 beside the corner, reaching up into the
        // balls near it.
        const Surface floor = Floor(0, 40, 0, 40, 0.0, 32, 25.0, 2.0 * r, 3.0 * r);
        const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ez[3] = {0, 0, 1};
        const Surface wall = fillet_test::MakePlane(o, ex, ez, 0, 40, 0, 20);
        const Traced t = Trace(*floor, Sign(*floor, 1, 10, 0, 0, 1), *wall, Sign(*wall, 1, 1, 0, 1, 0), r);
        EXPECT_GT(t.audit.checks, 0);
        EXPECT_EQ(t.audit.disagreements, 0);
        EXPECT_GT(t.refusals, 0);
        ASSERT_TRUE(t.computed);
        // The sections kept are clear of the hill: a dense scan of the floor
        // about each (every fifth) finds nothing nearer to its centre than
        // the radius less the clearance tolerance (and the scan's step).
        int scanned = 0;
        for (std::size_t k = 0; k < t.sections.size(); k += 5) {
            const auto& s = t.sections[k];
            if (s[0] < 0.0 || s[0] > 40.0 || s[1] < 0.0) continue;
            double nearest = 1e300;
            for (double x = s[0] - r - 0.5; x <= s[0] + r + 0.5; x += 0.1) {
                for (double y = std::max(0.0, s[1] - r - 0.5); y <= s[1] + r + 0.5; y += 0.1) {
                    const double uv[2] = {std::min(std::max(x, 0.0), 40.0), std::min(y, 40.0)};
                    std::vector<double> p;
                    floor->EvaluatePoint(uv, p);
                    nearest = std::min(nearest, std::sqrt((p[0] - s[0]) * (p[0] - s[0]) + (p[1] - s[1]) * (p[1] - s[1]) +
                                                          (p[2] - s[2]) * (p[2] - s[2])));
                }
            }
            ++scanned;
            EXPECT_GT(nearest, r - kClearance - 0.01) << "the ball at x = " << s[0];
        }
        EXPECT_GT(scanned, 0);
    }
    for (double r : {2.0, 5.0}) {
        SCOPED_TRACE(testing::Message() << "thin channel, r " << r);
        // The far wall stands nearer than the ball's width all along.
        const Surface floor = Floor(0, 40, -1, 2 * r + 1, 0.0, 4);
        const Surface channel = Channel(40, 2 * r - 0.2, 3 * r, 3 * r, 4);
        const Traced t = Trace(*floor, Sign(*floor, 1, 1, 0, 0, 1), *channel, Sign(*channel, 0.5, 20, 0, 1, 0), r);
        EXPECT_GT(t.audit.checks, 0);
        EXPECT_EQ(t.audit.disagreements, 0);
        EXPECT_GT(t.refusals, 0);
        for (const auto& s : t.sections) {
            EXPECT_FALSE(std::fabs(s[7]) < 1e-6 && s[0] > 0.0 && s[0] < 40.0) << "a section on the wall at " << s[0];
        }
    }
}

// A step's clearance work follows the spans within the ball's reach, not
// the support's size: the same corner on supports ten times longer (ten
// times the spans, each as long) costs each check about as much.
TEST(KrxRadiusOrChordBallClearance, AStepCostsTheSameWhateverTheSupportsSize) {
    double perCheck[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        // The upright fillet of run 1 standing far above the top, or just
        // up to it.
        const double length = k == 0 ? 40.0 : 400.0;
        const int spans = k == 0 ? 4 : 40;
        const Surface upright = Upright(6.0, 34.0, length, spans);
        const Surface top = Floor(0, 40, 0, 40, 40.0, 4);
        const Traced t = Trace(*top, Sign(*top, 1, 1, 0, 0, -1), *upright, Sign(*upright, 0.5, 1, -1, -1, 0), 2.0);
        ASSERT_TRUE(t.computed);
        ASSERT_GT(t.audit.checks, 0);
        EXPECT_EQ(t.audit.disagreements, 0);
        perCheck[k] = static_cast<double>(t.audit.work) / t.audit.checks;
    }
    std::printf("clearance work per check: %.2f on the short support, %.2f on the long one\n", perCheck[0],
                perCheck[1]);
    EXPECT_LE(perCheck[1], 1.25 * perCheck[0] + 2.0);
}

namespace {

// The whole cylinder of radius R about the z axis from z = 0 to h, one
// surface closed round the circle (a quarter circle per rational span, u
// over the arc length), its seam turned to the angle `seam`.
Surface TurnedCylinder(double R, double h, double seam) {
    const double w = std::sqrt(0.5);
    std::vector<double> net;
    for (int i = 0; i <= 8; ++i) {
        const double a = seam + 0.25 * M_PI * i;
        const double rho = i % 2 == 0 ? R : R * std::sqrt(2.0);
        const double weight = i % 2 == 0 ? 1.0 : w;
        for (double z : {0.0, h}) {
            net.insert(net.end(), {weight * rho * std::cos(a), weight * rho * std::sin(a), weight * z, weight});
        }
    }
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= 4; ++k) {
        knots.push_back(0.5 * M_PI * R * k);
        mult.push_back(k == 0 || k == 4 ? 3 : 2);
    }
    return Surface::Adopt(new KrxNurbsDiPar(net, KrxKnotVector(3, 5, knots.data(), mult.data()),
                                            fillet_test::BezierKnots(2, 0.0, h), 4, true));
}

// The orientation sign of the cylinder that keeps the ball outside it (a
// post) or inside it (a bore), judged half way round from the seam.
int CylinderSign(const KrxNurbsDiPar& c, double h, double seam, bool outside) {
    const double a = seam + M_PI, s = outside ? 1.0 : -1.0;
    const double wanted[3] = {s * std::cos(a), s * std::sin(a), 0.0};
    return fillet_test::KeepsSide(c, 0.5 * (c.GetStartU() + c.GetEndU()), 0.5 * h, wanted) ? 1 : -1;
}

}  // namespace

// A closed support with its seam turned anywhere: a post standing on a
// floor and a bore sunk into it, the ball rolling round the whole cylinder
// across its seam. Every check decides as the global search does, no
// section is refused, and the centres lie on the closed-form circle (radius
// R + r round a post, R - r in a bore, at height r).
TEST(KrxRadiusOrChordBallClearance, ClosedSupportsWithTheSeamAnywhereDecideAsTheGlobalSearch) {
    const double R = 10.0, h = 30.0;
    struct Case {
        double seam, r;
        bool outside;
    };
    for (const Case& c : {Case{0.0, 1.0, true}, Case{0.7, 4.0, true}, Case{2.0, 10.0, true}, Case{3.9, 2.5, true},
                          Case{5.5, 7.0, true}, Case{0.3, 5.0, false}, Case{4.4, 9.0, false}}) {
        SCOPED_TRACE(testing::Message() << (c.outside ? "post" : "bore") << ", seam at " << c.seam << " rad, r "
                                        << c.r);
        const Surface floor = Floor(-40, 40, -40, 40, 0.0, 4);
        const Surface cylinder = TurnedCylinder(R, h, c.seam);
        const Traced t = Trace(*floor, Sign(*floor, 1, 1, 0, 0, 1), *cylinder,
                               CylinderSign(*cylinder, h, c.seam, c.outside), c.r);
        ASSERT_TRUE(t.computed);
        EXPECT_GT(t.audit.checks, 0);
        EXPECT_EQ(t.audit.disagreements, 0);
        EXPECT_EQ(t.refusals, 0);
        const double rho = c.outside ? R + c.r : R - c.r;
        int onWall = 0;
        for (const auto& s : t.sections) {
            // The contacts on the cylinder itself (a trace may run on into
            // its extension past the seam before it is cut there).
            if (std::fabs(std::hypot(s[6], s[7]) - R) > 1e-6 || s[8] < 0.0 || s[8] > h) continue;
            ++onWall;
            EXPECT_NEAR(std::hypot(s[0], s[1]), rho, 1e-3);
            EXPECT_NEAR(s[2], c.r, 1e-3);
        }
        EXPECT_GT(onWall, 100);
    }
}

// Another part of a support reaching into the ball beside a closed one: a
// hill on the floor beside the post, with the post's seam turned towards
// the hill, away from it and across. The sections by the hill are refused,
// every check decides as the global search does, and the sections kept
// are clear of the floor: a dense scan about each centre finds no floor
// point nearer than the radius less the clearance tolerance (and the
// scan's step). A bound that dropped the hill's spans too soon would keep
// sections the scan finds reaching into it. (A ball much lower than the
// hill rides up onto it instead: those radii are not in the table.)
TEST(KrxRadiusOrChordBallClearance, AHillBesideAClosedPostEndsTheRingWhereverItsSeamLies) {
    const double R = 10.0, h = 30.0;
    struct Case {
        double seam, hill, r;
    };
    for (const Case& c : {Case{0.0, 0.4, 3.0}, Case{0.4, 0.4, 3.0}, Case{3.5, 0.4, 3.0}, Case{1.2, 1.4, 3.0},
                          Case{4.0, 2.2, 4.0}, Case{5.0, 5.1, 3.0}}) {
        SCOPED_TRACE(testing::Message() << "seam at " << c.seam << " rad, hill at " << c.hill << " rad, r " << c.r);
        const double d = R + 2.0 * c.r;
        const Surface floor =
            Floor(-40, 40, -40, 40, 0.0, 32, d * std::cos(c.hill), d * std::sin(c.hill), 3.0 * c.r);
        const Surface cylinder = TurnedCylinder(R, h, c.seam);
        const Traced t =
            Trace(*floor, Sign(*floor, 1, 1, 0, 0, 1), *cylinder, CylinderSign(*cylinder, h, c.seam, true), c.r);
        EXPECT_GT(t.audit.checks, 0);
        EXPECT_EQ(t.audit.disagreements, 0);
        EXPECT_GT(t.refusals, 0);
        ASSERT_TRUE(t.computed);
        int scanned = 0;
        for (std::size_t k = 0; k < t.sections.size(); k += 7) {
            const auto& s = t.sections[k];
            if (std::fabs(std::hypot(s[6], s[7]) - R) > 1e-6) continue;  // on the post itself
            double nearest = 1e300;
            for (double x = s[0] - c.r - 0.5; x <= s[0] + c.r + 0.5; x += 0.1) {
                for (double y = s[1] - c.r - 0.5; y <= s[1] + c.r + 0.5; y += 0.1) {
                    const double uv[2] = {std::min(std::max(x, -40.0), 40.0), std::min(std::max(y, -40.0), 40.0)};
                    std::vector<double> p;
                    floor->EvaluatePoint(uv, p);
                    nearest = std::min(nearest, std::sqrt((p[0] - s[0]) * (p[0] - s[0]) +
                                                          (p[1] - s[1]) * (p[1] - s[1]) +
                                                          (p[2] - s[2]) * (p[2] - s[2])));
                }
            }
            ++scanned;
            EXPECT_GT(nearest, c.r - kClearance - 0.01) << "the ball at " << s[0] << ", " << s[1];
        }
        EXPECT_GT(scanned, 5);
    }
}

// The top against the upright fillet of the same radius: the ball turns
// about one centre all along the arc, step after step at (all but) the same
// place. Every check decides as the global search, none refuses, and the
// centres lie on the closed form; over sizes, radii and spans.
TEST(KrxRadiusOrChordBallClearance, ABallTurningAboutOneCentreDecidesAsTheGlobalSearchAtEveryStep) {
    struct Top {
        double height, r;
        int spans;
    };
    for (const Top& c : {Top{40, 4, 1}, Top{40, 1, 1}, Top{40, 10, 4}, Top{100, 4, 2}, Top{25, 3, 16}}) {
        SCOPED_TRACE(testing::Message() << "top " << c.height << " on the upright of its own radius " << c.r);
        ExpectTopRollsRoundTheUpright(c.height, c.r, c.r, c.spans);
    }
}

// The section's check itself, asked again and again at the same and at
// nearly the same place, sweeping towards a hill that reaches into the ball
// and back: each answer is the one the supports' global closest points give
// at the ball's centre (the corner's closed form), whatever was asked before.
TEST(KrxRadiusOrChordBallClearance, ChecksRepeatedNearOneCentreDecideAsTheGlobalClosestPoint) {
    for (double r : {3.0, 4.0}) {
        SCOPED_TRACE(testing::Message() << "r " << r);
        const Surface floor = Floor(0, 40, 0, 40, 0.0, 32, 25.0, 2.0 * r + 0.5, 5.0 * r);
        const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ez[3] = {0, 0, 1};
        const Surface wall = fillet_test::MakePlane(o, ex, ez, 0, 40, 0, 20);
        HevKrRefPtr<KrxRadiusOrChordFunc> f = HevKrRefPtr<KrxRadiusOrChordFunc>::Adopt(new KrxRadiusOrChordFunc());
        const double up[3] = {0, 0, 1}, out[3] = {0, 1, 0};
        f->SetFirstSurface(floor.Get(), fillet_test::KeepsSide(*floor, 1, 1, up));
        f->SetSecondSurface(wall.Get(), fillet_test::KeepsSide(*wall, 1, 1, out));
        f->SetFirstBounds(0, 40, 0, 40, 0, 40, 0, 40);
        f->SetSecondBounds(0, 40, 0, 20, 0, 40, 0, 20);
        f->SetRadius(r);
        f->SetTolerance(1e-5);
        f->SetClearanceTolerance(kClearance);
        std::vector<double> sweep;
        for (double x = 5.0; x <= 35.0; x += 0.25) sweep.push_back(x);
        for (double x = 35.0; x >= 5.0; x -= 0.1) sweep.push_back(x);
        int compared = 0, refused = 0;
        for (double at : sweep) {
            for (double nudge : {0.0, 0.0, 1e-9, -3e-8, 2e-6, 1e-4}) {
                const double X = at + nudge;
                // The contacts on the floor and on the wall at the corner's
                // closed form, where the floor is flat there.
                const double x[4] = {X, r, X, r};
                std::vector<double> p;
                floor->EvaluatePoint(x, p);
                if (std::fabs(p[2]) > 1e-12) continue;
                const Krx3DPoint centre(X, r, r);
                const double nearest =
                    std::min(floor->ClosestPoint(centre, nullptr, false), wall->ClosestPoint(centre, nullptr, false));
                const double least = r - kClearance;
                if (std::fabs(nearest - least) < 1e-6) continue;
                ++compared;
                refused += nearest < least ? 1 : 0;
                EXPECT_EQ(f->IsBallClear(x), !(nearest < least)) << "at x = " << X << ", nearest " << nearest;
            }
        }
        EXPECT_GT(compared, 500);
        EXPECT_GT(refused, 20);
        EXPECT_GT(compared - refused, 100);
    }
}
