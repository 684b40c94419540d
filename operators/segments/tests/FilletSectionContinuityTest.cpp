// Curvature and curvature-derivative sections against a support whose
// normal section is known in closed form: a floor z = a x^2 + b x^3 extruded
// along y, with a vertical wall x = 10. The fillet runs along y, so every
// section lies in a plane y = const and must continue the floor's profile
// curve. The section polygons are read as Bezier curves and their curvature
// and its arc-length derivative taken by differences of evaluated points'
// derivatives, independent of how the section was built.
#include "operators/segments/HevKrTopFilletSegmentSections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "operators/segments/tests/FilletPairFixture.h"

namespace {

const double kA = 0.01, kB = 0.002;

double F1(double x) { return 2 * kA * x + 3 * kB * x * x; }
double F2(double x) { return 2 * kA + 6 * kB * x; }
double F3(double) { return 6 * kB; }
// Signed curvature of the floor profile (positive bending up) and its
// derivative by arc length in +x.
double FloorCurvature(double x) { return F2(x) / std::pow(1 + F1(x) * F1(x), 1.5); }
double FloorCurvatureRate(double x) {
    const double g = 1 + F1(x) * F1(x);
    const double dk = F3(x) / std::pow(g, 1.5) - 3 * F2(x) * F2(x) * F1(x) / std::pow(g, 2.5);
    return dk / std::sqrt(g);
}

// sign -1 turns the floor over: z = -(a x^2 + b x^3), bending away from
// the fillet.
fillet_pair::Pair FloorAndWall(double r, double sign = 1.0) {
    fillet_pair::Pair s;
    // Bezier ordinates of a x^2 + b x^3 on [0, 10] (by blossoming).
    const double zs[4] = {0.0, 0.0, sign * 100.0 * kA / 3.0, sign * (100.0 * kA + 1000.0 * kB)};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (double y : {0.0, 10.0}) net.insert(net.end(), {10.0 * i / 3.0, y, zs[i]});
    }
    s.a = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, fillet_test::BezierKnots(4, 0.0, 10.0), fillet_test::BezierKnots(2, 0.0, 10.0), 3, false));
    const double o[3] = {10, 0, 0}, du[3] = {0, 1, 0}, dv[3] = {0, 0, 1};
    s.b = fillet_test::MakePlane(o, du, dv, 0.0, 10.0, -2.0, 12.0);
    s.f->SetFirstSurface(s.a.Get(), fillet_test::Keep(*s.a, 0, 0, 1) ? 1 : -1);
    s.f->SetSecondSurface(s.b.Get(), fillet_test::Keep(*s.b, -1, 0, 0) ? 1 : -1);
    fillet_pair::Finish(s, r);
    return s;
}

const double* Pt(const HevKrFilletSection& s, int i) { return &s.coordinates[s.dimension * i]; }

// Derivatives of order 1 and 2 of the Bezier curve of the polygon at t.
void BezierDerivatives(const HevKrFilletSection& s, double t, double* d1, double* d2) {
    const int n = s.count;
    std::vector<double> c(s.coordinates.begin(), s.coordinates.begin() + 3 * n);
    // Hodographs by differences, then de Casteljau.
    auto evaluate = [t](std::vector<double> p, double* out) {
        const int m = int(p.size() / 3);
        for (int r = 1; r < m; ++r) {
            for (int i = 0; i < m - r; ++i) {
                for (int k = 0; k < 3; ++k) p[3 * i + k] = (1 - t) * p[3 * i + k] + t * p[3 * (i + 1) + k];
            }
        }
        for (int k = 0; k < 3; ++k) out[k] = p[k];
    };
    auto hodograph = [](const std::vector<double>& p) {
        const int m = int(p.size() / 3) - 1;
        std::vector<double> h(3 * m);
        for (int i = 0; i < m; ++i) {
            for (int k = 0; k < 3; ++k) h[3 * i + k] = m * (p[3 * (i + 1) + k] - p[3 * i + k]);
        }
        return h;
    };
    const std::vector<double> h1 = hodograph(c), h2 = hodograph(h1);
    evaluate(h1, d1);
    evaluate(h2, d2);
}

// Signed curvature in the plane y = const, positive bending toward +z
// while running in +x (the plane normal is -y).
double PlaneCurvature(const HevKrFilletSection& s, double t) {
    double d1[3], d2[3];
    BezierDerivatives(s, t, d1, d2);
    const double cross = d1[0] * d2[2] - d1[2] * d2[0];  // (d1 x d2) . (0, -1, 0)
    return cross / std::pow(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2], 1.5);
}

double Speed(const HevKrFilletSection& s, double t) {
    double d1[3], d2[3];
    BezierDerivatives(s, t, d1, d2);
    return std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
}

// Arc-length rate of the curvature at an end by a one-sided second-order
// difference.
double CurvatureRate(const HevKrFilletSection& s, bool atEnd) {
    const double h = 1e-5;
    if (!atEnd) {
        const double k0 = PlaneCurvature(s, 0), k1 = PlaneCurvature(s, h), k2 = PlaneCurvature(s, 2 * h);
        return (-3 * k0 + 4 * k1 - k2) / (2 * h) / Speed(s, 0);
    }
    const double k0 = PlaneCurvature(s, 1), k1 = PlaneCurvature(s, 1 - h), k2 = PlaneCurvature(s, 1 - 2 * h);
    return (3 * k0 - 4 * k1 + k2) / (2 * h) / Speed(s, 1);
}

}  // namespace

TEST(FilletSectionContinuity, SectionsContinueTheFloorWithItsCurvatureAndItsRate) {
    fillet_pair::Pair s = FloorAndWall(1.5);
    ASSERT_TRUE(s.ok);
    auto profile = HevKrMakeRef<KrxG2G3FilletProfile>();
    struct Case {
        int start, end, arcFlag, count, result;
    };
    // Arc: 6 points, 8 with G3. Profile: 6 (G2) and 8 (G3). Mixed ends:
    // the cubic raised once per curvature end and once more per G3 end.
    const Case cases[] = {{2, 2, 1, 6, 0}, {3, 3, 1, 8, 0}, {2, 2, 0, 6, 1}, {3, 3, 0, 8, 1},
                          {3, 1, 0, 6, 0}, {1, 3, 0, 6, 0}, {3, 2, 0, 7, 0}, {2, 3, 0, 7, 0},
                          {3, 0, 0, 5, 0}};
    for (const Case& c : cases) {
        for (double x : {0.3, 0.6}) {
            const double t = s.t0 + x * (s.t1 - s.t0);
            HevKrFilletSection out;
            const int result = ComputeFilletSection(t, s.f.Get(), s.a.Get(), t, s.f.Get(), s.b.Get(), profile.Get(),
                                                    0, false, c.start, c.end, 1, c.arcFlag, out, nullptr, -1.0, false);
            ASSERT_EQ(result, c.result) << c.start << c.end << c.arcFlag;
            ASSERT_EQ(out.count, c.count) << c.start << c.end << c.arcFlag;
            const double* p = Pt(out, 0);
            const double* q = Pt(out, out.count - 1);
            ASSERT_NEAR(p[2], kA * p[0] * p[0] + kB * p[0] * p[0] * p[0], 1e-9);
            ASSERT_NEAR(q[0], 10.0, 1e-9);
            // Tangent to the floor at the start, to the wall at the end.
            const double* p1 = Pt(out, 1);
            const double* q1 = Pt(out, out.count - 2);
            EXPECT_NEAR((p1[2] - p[2]) / (p1[0] - p[0]), F1(p[0]), 1e-9) << c.start << c.end;
            if (c.end >= 1) {
                EXPECT_NEAR((q1[0] - q[0]) / std::fabs(q1[2] - q[2]), 0.0, 1e-9) << c.start << c.end;
            }
            const std::string label = std::to_string(c.start) + std::to_string(c.end) + " arc " +
                                      std::to_string(c.arcFlag) + " x " + std::to_string(x);
            if (c.start >= 2) {
                const double k = FloorCurvature(p[0]);
                EXPECT_NEAR(PlaneCurvature(out, 0.0), k, 1e-6 * std::fabs(k)) << label;
                EXPECT_NEAR(out.startCurvature, k, 1e-6 * std::fabs(k)) << label;
            }
            if (c.start == 3) {
                const double rate = FloorCurvatureRate(p[0]);
                ASSERT_GT(std::fabs(rate), 1e-3);
                EXPECT_NEAR(CurvatureRate(out, false), rate, 1e-5 * std::fabs(rate) + 1e-7) << label;
            }
            // The wall is flat: zero curvature and rate where asked.
            if (c.end >= 2) {
                EXPECT_NEAR(PlaneCurvature(out, 1.0), 0.0, 1e-9) << label;
            }
            if (c.end == 3) {
                EXPECT_NEAR(CurvatureRate(out, true), 0.0, 1e-6) << label;
            }
        }
    }
    // Every profile section above was solved and counted where it was
    // built; a fresh output counts from its own start.
    HevKrFilletSection out;
    out.profileSolves = 5;
    EXPECT_EQ(ComputeFilletSection(s.t0 + 0.5 * (s.t1 - s.t0), s.f.Get(), s.a.Get(), s.t0 + 0.5 * (s.t1 - s.t0),
                                   s.f.Get(), s.b.Get(), profile.Get(), 0, false, 2, 2, 1, 0, out, nullptr, -1.0,
                                   false),
              1);
    EXPECT_EQ(out.profileSolves, 6);
    EXPECT_EQ(out.startConflicts, 0);
    EXPECT_EQ(out.endConflicts, 0);
}

TEST(FilletSectionContinuity, ArcLengthRateOfTheProfileCurveAtTheEndRunsWithTheSection) {
    // The same floor as the second support: the section arrives on it, and
    // its curvature rate there must be the floor's, taken in the direction
    // the section travels (toward -x, so the rate changes sign).
    fillet_pair::Pair s;
    {
        fillet_pair::Pair f = FloorAndWall(1.5);
        ASSERT_TRUE(f.ok);
        s.a = f.b;
        s.b = f.a;
        s.f->SetFirstSurface(s.a.Get(), fillet_test::Keep(*s.a, -1, 0, 0) ? 1 : -1);
        s.f->SetSecondSurface(s.b.Get(), fillet_test::Keep(*s.b, 0, 0, 1) ? 1 : -1);
        fillet_pair::Finish(s, 1.5);
        ASSERT_TRUE(s.ok);
    }
    auto profile = HevKrMakeRef<KrxG2G3FilletProfile>();
    for (int arcFlag : {1, 0}) {
        const double t = 0.5 * (s.t0 + s.t1);
        HevKrFilletSection out;
        ComputeFilletSection(t, s.f.Get(), s.a.Get(), t, s.f.Get(), s.b.Get(), profile.Get(), 0, false, 3, 3, 1,
                             arcFlag, out, nullptr, -1.0, false);
        ASSERT_EQ(out.count, 8);
        const double* q = Pt(out, out.count - 1);
        // Running from the wall down to the floor the section turns the
        // other way round in the plane y = const: its curvature about -y is
        // the floor's negated, and so is the rate by arc length in -x.
        const double k = FloorCurvature(q[0]);
        const double rate = FloorCurvatureRate(q[0]);
        EXPECT_NEAR(PlaneCurvature(out, 1.0), -k, 1e-6 * std::fabs(k)) << arcFlag;
        EXPECT_NEAR(CurvatureRate(out, true), rate, 1e-5 * std::fabs(rate) + 1e-7) << arcFlag;
    }
}

TEST(FilletSectionContinuity, TangentCubicLiesOnTheBallsArcOnTheWedge) {
    // On the wedge of z = 0 and y = 0 the ball of radius r touches both
    // half planes, its centre at (x, r, r) and its section the quarter arc
    // between (x, r, 0) and (x, 0, r): the kind 0 cubic leaves both ends
    // in the planes and lies on that arc within the radial error of the
    // cubic of a quarter arc (2.8e-4 r), in the plane x = const, read at
    // 401 points.
    for (double r : {0.8, 1.5, 3.0}) {
        fillet_pair::Pair s = fillet_pair::Wedge(r);
        ASSERT_TRUE(s.ok);
        const double t = 0.4 * s.t0 + 0.6 * s.t1;
        HevKrFilletSection out;
        ASSERT_EQ(ComputeFilletSection(t, s.f.Get(), s.a.Get(), t, s.f.Get(), s.b.Get(), 1, 1, 0, 0, out, nullptr), 0);
        ASSERT_EQ(out.count, 4);
        const double* p0 = Pt(out, 0);
        const double* p1 = Pt(out, 1);
        const double* p2 = Pt(out, 2);
        const double* p3 = Pt(out, 3);
        // The ends on the planes, their legs in them.
        EXPECT_NEAR(std::fabs(p0[2]) + std::fabs(p3[1]), 0.0, 1e-6 * r) << r;
        EXPECT_NEAR(std::fabs(p1[2] - p0[2]) + std::fabs(p2[1] - p3[1]), 0.0, 1e-9 * r) << r;
        const double centre[3] = {p0[0], r, r};
        double radial = 0.0, across = 0.0;
        for (int i = 0; i <= 400; ++i) {
            const double u = i / 400.0, w[4] = {(1 - u) * (1 - u) * (1 - u), 3 * u * (1 - u) * (1 - u),
                                                 3 * u * u * (1 - u), u * u * u};
            double q[3];
            for (int k = 0; k < 3; ++k) q[k] = w[0] * p0[k] + w[1] * p1[k] + w[2] * p2[k] + w[3] * p3[k];
            radial = std::max(radial, std::fabs(std::hypot(q[1] - centre[1], q[2] - centre[2]) - r));
            across = std::max(across, std::fabs(q[0] - centre[0]));
        }
        EXPECT_LE(radial, 2.8e-4 * r + 1e-6 * r) << r;
        EXPECT_LE(across, 1e-6 * r) << r;
    }
}

TEST(FilletSectionContinuity, SpacingSetsTheProfileRatioOnlyWhenSwitchedOn) {
    fillet_pair::Pair s = fillet_pair::Wedge(2.0);
    ASSERT_TRUE(s.ok);
    const double t = 0.5 * (s.t0 + s.t1);
    auto profile = HevKrMakeRef<KrxG2G3FilletProfile>();
    HevKrFilletSection out;
    ComputeFilletSection(t, s.f.Get(), s.a.Get(), t, s.f.Get(), s.b.Get(), profile.Get(), 0, false, 2, 2, 1, 0, out,
                         nullptr, 10.0, false);
    EXPECT_FALSE(profile->HasCurvatureRatio());
    ComputeFilletSection(t, s.f.Get(), s.a.Get(), t, s.f.Get(), s.b.Get(), profile.Get(), 0, false, 2, 2, 1, 0, out,
                         nullptr, -1.0, true);
    EXPECT_FALSE(profile->HasCurvatureRatio());
    // Both contacts lie at the radius from where the radial lines meet.
    EXPECT_EQ(ComputeFilletSection(t, s.f.Get(), s.a.Get(), t, s.f.Get(), s.b.Get(), profile.Get(), 0, false, 2, 2, 1,
                                   0, out, nullptr, 10.0, true),
              1);
    EXPECT_TRUE(profile->HasCurvatureRatio());
    EXPECT_NEAR(profile->GetEffectiveRatio(), 2.0 / 10.0, 1e-6);
    // No profile: nothing is built.
    EXPECT_EQ(ComputeFilletSection(t, s.f.Get(), s.a.Get(), t, s.f.Get(), s.b.Get(), nullptr, 0, false, 1, 1, 1, 0,
                                   out, nullptr, -1.0, false),
              2);
    EXPECT_EQ(out.count, 0);
}

TEST(FilletSectionContinuity, ProfileCountsASupportBendingAwayAsAConflict) {
    for (double sign : {1.0, -1.0}) {
        fillet_pair::Pair s = FloorAndWall(1.5, sign);
        ASSERT_TRUE(s.ok) << sign;
        auto profile = HevKrMakeRef<KrxG2G3FilletProfile>();
        HevKrFilletSection out;
        const double t = 0.5 * (s.t0 + s.t1);
        ComputeFilletSection(t, s.f.Get(), s.a.Get(), t, s.f.Get(), s.b.Get(), profile.Get(), 0, false, 2, 2, 1, 0,
                             out, nullptr, -1.0, false);
        ASSERT_EQ(out.count, 6);
        const double x = out.coordinates[0];
        // The target is the floor's own curvature, whichever way it bends.
        EXPECT_NEAR(out.startCurvature, sign * FloorCurvature(x), 1e-6 * FloorCurvature(x)) << sign;
        EXPECT_EQ(out.startConflicts, sign > 0 ? 0 : 1) << sign;
        // The flat wall never conflicts.
        EXPECT_EQ(out.endConflicts, 0) << sign;
    }
}
