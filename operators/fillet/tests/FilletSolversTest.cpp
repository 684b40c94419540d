// Distance solvers on computed kernel fillets (the fillet around the base of
// a quarter cylinder standing on a plane, circular rails), each checked
// against a brute force over dense samples of the trace and the curve.
#include "operators/fillet/HevKrTopFilletSolvers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/tests/FilletPairFixture.h"
#include "testing/KrxGoldenSection.h"
#include "topology/HevKrCurve.h"

namespace {

// A cubic Bezier framework curve through the given control points.
HevKrRefPtr<HevKrCurve> Cubic(const std::vector<double>& points) {
    auto form = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(points, fillet_test::BezierKnots(4, 0.0, 1.0), 3, 1, false));
    return HevKrRefPtr<HevKrCurve>::Adopt(new HevKrCurve(form, 0));
}

void RailPoint(KrxGeoFillet& f, bool side, double t, double* p) {
    if (side) {
        f.EvaluateFirstRail(t, p, nullptr, nullptr);
    } else {
        f.EvaluateSecondRail(t, p, nullptr, nullptr);
    }
}

double Dist2(const double* a, const double* b) {
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

// Brute-force minimum of a function of one parameter on [a, b]: dense samples
// then golden-section refinement around the best.
template <class F>
double Minimise1(F f, double a, double b, double* at) {
    return KrxGoldenSection::ScannedMinimum(f, a, b, 4000, 200, at);
}

// The usual calling order of the one-unknown solvers: start search, the
// iteration when the start is interior or not close, clamp.
template <class S>
double RunOneUnknown(S& solver, double* x) {
    double d = solver.FindStart(x, 1);
    if ((0.0 < *x && *x < 1.0) || d < 1.0) {
        try {
            solver.SetTolerances(1.0, 0.0);
            solver.KrxFunctionMN::Solve(x);
        } catch (const HevKrException&) {
            solver.SetTolerances(10.0, 0.0);
            solver.KrxFunctionMN::Solve(x);
        }
        *x = std::min(1.0, std::max(0.0, *x));
    }
    return solver.SquaredDistanceAt(*x);
}

}  // namespace

TEST(FilletSolvers, PointToTraceFindsTheBruteForceFoot) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    const double points[][3] = {{3.0, 3.0, 2.0}, {6.0, 0.5, 0.3}, {-1.0, 7.0, 1.0}, {5.2, 1.0, 1.0}};
    for (bool side : {true, false}) {
        for (const auto& q : points) {
            HevKrTopFilletSolverDistPointToTrace solver(side, s.f.Get(), 0, q);
            const double faces[2] = {s.t0, s.t1};
            solver.SetDomain(faces);
            double x = 0.0;
            const double d2 = RunOneUnknown(solver, &x);
            double at;
            const double brute = Minimise1(
                [&](double t) {
                    double p[3];
                    RailPoint(*s.f, side, t, p);
                    return Dist2(p, q);
                },
                s.t0, s.t1, &at);
            EXPECT_NEAR(std::sqrt(d2), std::sqrt(brute), 1e-8) << side << " " << q[0];
            EXPECT_NEAR(solver.DistanceAt(x), std::sqrt(d2), 1e-12);
            // The free function answers the same foot.
            double t = 0.0;
            const double range[2] = {s.t0, s.t1};
            const double d = DistancePointToFilletTrace(side, s.f.Get(), 0, q, range, &t, 1);
            EXPECT_NEAR(d, std::sqrt(brute), 1e-8);
            double p[3];
            RailPoint(*s.f, side, t, p);
            EXPECT_NEAR(std::sqrt(Dist2(p, q)), d, 1e-10);
        }
    }
}

TEST(FilletSolvers, PointToCurveFindsTheBruteForceFoot) {
    auto curve = Cubic({0, 0, 0, 2, 3, 0, 5, -1, 1, 7, 2, 2});
    const double points[][3] = {{3.0, 3.0, 2.0}, {6.0, 0.5, 0.3}, {-1.0, -1.0, 0.0}, {4.0, 1.0, -3.0}};
    for (const auto& q : points) {
        HevKrTopFilletSolverDistPointToCurve solver(q, curve.Get(), 0.0, 1.0);
        double x = 0.0;
        const double d2 = RunOneUnknown(solver, &x);
        double at;
        const double brute = Minimise1(
            [&](double t) {
                std::vector<double> p;
                curve->EvaluatePoint(t, p);
                return Dist2(p.data(), q);
            },
            0.0, 1.0, &at);
        EXPECT_NEAR(std::sqrt(d2), std::sqrt(brute), 1e-8) << q[0];
    }
}

TEST(FilletSolvers, TraceOnUVReachesTheTargetAndNeverProposesTheStart) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    // The second rail runs along u of the cylinder.
    double uv0[2], uv1[2];
    s.f->EvaluateSecondContact(s.t0, uv0, nullptr, nullptr);
    s.f->EvaluateSecondContact(s.t1, uv1, nullptr, nullptr);
    for (double frac : {0.13, 0.5, 0.77}) {
        const double target = uv0[0] + frac * (uv1[0] - uv0[0]);
        HevKrTopFilletSolverTraceOnUV solver(false, true, s.f.Get(), 0, target);
        const double faces[2] = {s.t0, s.t1};
        solver.SetDomain(faces);
        double x = 0.0;
        const double d2 = RunOneUnknown(solver, &x);
        // The solver's measure is the squared deviation.
        EXPECT_LT(d2, 1e-8);
        // Independent: the brute-force parameter of the target value.
        double at;
        Minimise1(
            [&](double t) {
                double uv[2];
                s.f->EvaluateSecondContact(t, uv, nullptr, nullptr);
                return std::fabs(uv[0] - target);
            },
            s.t0, s.t1, &at);
        EXPECT_NEAR(s.t0 + x * (s.t1 - s.t0), at, 1e-4 * (s.t1 - s.t0));
    }
    // The target reached at the interval start: the start search still
    // proposes the first interior sample.
    HevKrTopFilletSolverTraceOnUV atStart(false, true, s.f.Get(), 0, uv0[0]);
    const double faces[2] = {s.t0, s.t1};
    atStart.SetDomain(faces);
    double x = -1.0;
    atStart.FindStart(&x, 1);
    EXPECT_DOUBLE_EQ(x, 1.0 / 9.0);
    atStart.FindStart(&x, 2);
    EXPECT_DOUBLE_EQ(x, 1.0 / 19.0);
    atStart.FindStart(&x, 0);  // factors below 1 count as 1
    EXPECT_DOUBLE_EQ(x, 1.0 / 9.0);
}

TEST(FilletSolvers, TraceAgainstCurveMatchesTheBruteForcePair) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    // Curves passing near the first rail (the circle of radius 5 on z = 0).
    const std::vector<std::vector<double>> curves = {
        {6, -2, 2, 5.5, 2, 1, 4, 5, 0.5, 1, 7, 2},
        {0, 0, 3, 3, 3, 1, 6, 6, 1, 9, 9, 3},
    };
    for (const auto& points : curves) {
        auto curve = Cubic(points);
        HevKrTopFilletSolverDistMin solver(true, s.f.Get(), curve.Get(), 0.0, 1.0);
        solver.SetTraceDomain(s.t0, s.t1);
        double x[2];
        solver.Solve(x, 1);
        try {
            solver.SetTolerances(1.0, 0.0);
            solver.KrxFunctionMN::Solve(x);
        } catch (const HevKrException&) {
        }
        x[0] = std::min(1.0, std::max(0.0, x[0]));
        x[1] = std::min(1.0, std::max(0.0, x[1]));
        const double d2 = solver.DistanceAt(x);
        // Brute force: for every curve parameter the closest rail point.
        double at;
        const double brute = Minimise1(
            [&](double c) {
                std::vector<double> q;
                curve->EvaluatePoint(c, q);
                double inner;
                return Minimise1(
                    [&](double t) {
                        double p[3];
                        RailPoint(*s.f, true, t, p);
                        return Dist2(p, q.data());
                    },
                    s.t0, s.t1, &inner);
            },
            0.0, 1.0, &at);
        EXPECT_NEAR(std::sqrt(d2), std::sqrt(brute), 1e-7) << points[0];
    }
}

// Curves set about the trace where its closest chord pair, the solve's
// start, lies anywhere along both: far off, crossing the rail near either
// end or in the middle, skimming the rail. The
// pair the solve ends on is the nearest pair a dense search of both finds.
TEST(FilletSolvers, TraceAgainstCurvesAnywhereAboutItMatchesTheBruteForcePair) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    ASSERT_TRUE(s.ok);
    auto railAt = [&](double f) {
        std::array<double, 3> p;
        RailPoint(*s.f, true, s.t0 + f * (s.t1 - s.t0), p.data());
        return p;
    };
    // A straight cubic from p + d0 to p + d1.
    auto line = [](const std::array<double, 3>& p, const std::array<double, 3>& d0, const std::array<double, 3>& d1) {
        std::vector<double> points;
        for (int k = 0; k < 4; ++k) {
            for (int c = 0; c < 3; ++c) points.push_back(p[c] + d0[c] + (d1[c] - d0[c]) * k / 3.0);
        }
        return points;
    };
    const auto a = railAt(0.0), q = railAt(0.1), m = railAt(0.5), e = railAt(0.93);
    struct Case {
        const char* what;
        std::vector<double> points;
    };
    const std::vector<Case> cases = {
        {"far off", line(m, {30, 0, 10}, {0, 30, 12})},
        {"crossing near the end", line(e, {-3, -1, -2}, {3, 1, 2})},
        {"crossing near the start", line(q, {2, -3, 1}, {-2, 3, -1})},
        {"crossing the middle", line(m, {0, 0, -4}, {0, 0, 4})},
        {"skimming above the rail", {a[0], a[1], a[2] + 0.5, m[0], m[1], m[2] + 0.7, m[0], m[1], m[2] + 0.7,
                                     e[0], e[1], e[2] + 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto curve = Cubic(c.points);
        HevKrTopFilletSolverDistMin solver(true, s.f.Get(), curve.Get(), 0.0, 1.0);
        solver.SetTraceDomain(s.t0, s.t1);
        double x[2];
        solver.Solve(x, 1);
        try {
            solver.SetTolerances(1.0, 0.0);
            solver.KrxFunctionMN::Solve(x);
        } catch (const HevKrException&) {
        }
        x[0] = std::min(1.0, std::max(0.0, x[0]));
        x[1] = std::min(1.0, std::max(0.0, x[1]));
        const double d2 = solver.DistanceAt(x);
        double at;
        const double brute = KrxGoldenSection::ScannedMinimum(
            [&](double u) {
                std::vector<double> point;
                curve->EvaluatePoint(u, point);
                double inner;
                return KrxGoldenSection::ScannedMinimum(
                    [&](double t) {
                        double p[3];
                        RailPoint(*s.f, true, t, p);
                        return Dist2(p, point.data());
                    },
                    s.t0, s.t1, 600, 120, &inner);
            },
            0.0, 1.0, 600, 120, &at);
        EXPECT_NEAR(std::sqrt(d2), std::sqrt(brute), 1e-6);
    }
}

TEST(FilletSolvers, CornerPairsAreTestedInOrderAndTheFirstBelowTheToleranceDecides) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    double a[3], b[3];
    RailPoint(*s.f, true, s.t0, a);
    RailPoint(*s.f, true, s.t1, b);
    // A straight curve from the rail's start away from the rail, then back to
    // the rail's end: the ends lie on both rail ends, (0, 0) and (1, 1).
    const std::vector<double> loop = {a[0], a[1], a[2],  a[0], a[1], a[2] + 30,
                                      b[0], b[1], b[2] + 30, b[0], b[1], b[2]};
    auto curve = Cubic(loop);
    HevKrTopFilletSolverDistMin solver(true, s.f.Get(), curve.Get(), 0.0, 1.0);
    solver.SetTraceDomain(s.t0, s.t1);
    double x[2] = {0.5, 0.5};
    const double corner[2] = {0.0, 0.0};
    const double d = solver.Solve(x, 1);
    // No interior pair comes within 0.01: the corner (0, 0), tested before
    // (1, 1), stands with its squared distance.
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_NEAR(d, solver.DistanceAt(corner), 1e-15);
    EXPECT_LT(d, 1e-8);

    // A straight curve from the rail's start through an interior rail point:
    // the polylines cross near that point, an interior pair within 0.01
    // becomes the start.
    double m[3];
    RailPoint(*s.f, true, 0.5 * (s.t0 + s.t1), m);
    std::vector<double> along;
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 3; ++c) {
            along.push_back(a[c] + (m[c] - a[c]) * 2.0 * k / 3.0);
        }
    }
    auto near = Cubic(along);
    HevKrTopFilletSolverDistMin second(true, s.f.Get(), near.Get(), 0.0, 1.0);
    second.SetTraceDomain(s.t0, s.t1);
    const double d2 = second.Solve(x, 1);
    EXPECT_LE(d2, 0.01);
    EXPECT_FALSE(x[0] <= 1e-8 && x[1] <= 1e-8);
}

TEST(FilletSolvers, TwoSegmentsOfTwoFilletsAndTheirSelection) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    fillet_pair::Pair t = fillet_pair::CylinderBase(4.0, 1.5);
    HevKrTopFilletTraceDistMin solver(true, s.f.Get(), 0, true, t.f.Get(), 0);
    const double ra[2] = {s.t0, s.t1};
    const double rb[2] = {t.t0, t.t1};
    solver.SetInput(ra, rb);
    double x[2];
    const double start = solver.Solve(x, 1);
    solver.SetTolerances(1.0, 0.0);
    solver.KrxFunctionMN::Solve(x);
    x[0] = std::min(1.0, std::max(0.0, x[0]));
    x[1] = std::min(1.0, std::max(0.0, x[1]));
    double at;
    const double brute = Minimise1(
        [&](double ta) {
            s.f->SetCurrentSegment(0);
            double p[3];
            RailPoint(*s.f, true, ta, p);
            double inner;
            return Minimise1(
                [&](double tb) {
                    double q[3];
                    RailPoint(*t.f, true, tb, q);
                    return Dist2(p, q);
                },
                t.t0, t.t1, &inner);
        },
        s.t0, s.t1, &at);
    EXPECT_NEAR(std::sqrt(solver.DistanceAt(x)), std::sqrt(brute), 1e-7);
    // The polyline start is the distance of the two sampled polylines (ten
    // points over each range), and each polyline lies within its largest
    // chord height of its rail: the start is the true distance within the
    // two heights (chords cut inside the round rails, so it may be less).
    auto chordHeight = [](fillet_pair::Pair& f, double t0, double t1) {
        auto rail = [&](double t) {
            f.f->SetCurrentSegment(0);
            std::array<double, 3> p;
            RailPoint(*f.f, true, t, p.data());
            return p;
        };
        double height = 0.0;
        for (int i = 1; i < 10; ++i) {
            const double u0 = t0 + (t1 - t0) * (i - 1) / 9.0, u1 = t0 + (t1 - t0) * i / 9.0;
            const auto a = rail(u0), b = rail(u1);
            for (int k = 0; k <= 100; ++k) {
                const auto p = rail(u0 + (u1 - u0) * k / 100.0);
                double ab2 = 0.0, dot = 0.0;
                for (int c = 0; c < 3; ++c) {
                    ab2 += (b[c] - a[c]) * (b[c] - a[c]);
                    dot += (p[c] - a[c]) * (b[c] - a[c]);
                }
                const double s = std::min(1.0, std::max(0.0, dot / ab2));
                double off[3];
                for (int c = 0; c < 3; ++c) off[c] = p[c] - (a[c] + s * (b[c] - a[c]));
                height = std::max(height, std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]));
            }
        }
        return height;
    };
    const double heights = chordHeight(s, s.t0, s.t1) + chordHeight(t, t.t0, t.t1);
    EXPECT_GT(heights, 0.0);
    EXPECT_NEAR(start, std::sqrt(brute), heights + 1e-9);
    double ga[2], gb[2];
    solver.GetSolution(ga, gb);
    EXPECT_EQ(ga[1], s.t1);
    EXPECT_EQ(gb[0], t.t0);
}

TEST(FilletSolvers, MissingFilletsAndCurvesAreRefusedEverywhere) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    auto curve = Cubic({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0});
    const double q[3] = {1, 2, 3};
    double x[2] = {0.3, 0.3};
    double f[3] = {7, 7, 7};
    {
        HevKrTopFilletSolverDistMin a(true, nullptr, curve.Get(), 0, 1);
        EXPECT_EQ(a.Solve(x, 1), -1.0);
        EXPECT_EQ(a.DistanceAt(x), -1.0);
        a.Evaluate(x, f);
        EXPECT_EQ(f[2], 0.0);
        HevKrTopFilletSolverDistMin b(true, s.f.Get(), nullptr, 0, 1);
        EXPECT_EQ(b.Solve(x, 1), -1.0);
        EXPECT_EQ(b.FindStartByPolylines(x, 1, false), -1.0);
    }
    {
        HevKrTopFilletTraceDistMin a(true, nullptr, 0, false, s.f.Get(), 0);
        EXPECT_EQ(a.Solve(x, 1), -1.0);
        EXPECT_EQ(a.DistanceAt(x), -1.0);
    }
    {
        HevKrTopFilletSolverDistPointToTrace a(true, nullptr, 0, q);
        EXPECT_EQ(a.FindStart(x, 1), -1.0);
        EXPECT_EQ(a.SquaredDistanceAt(0.5), -1.0);
        EXPECT_EQ(a.DistanceAt(0.5), -1.0);
    }
    {
        HevKrTopFilletSolverTraceOnUV a(true, true, nullptr, 0, 0.5);
        EXPECT_EQ(a.FindStart(x, 1), -1.0);
        EXPECT_EQ(a.SquaredDistanceAt(0.5), -1.0);
    }
    {
        HevKrTopFilletSolverDistPointToCurve a(q, nullptr, 0, 1);
        EXPECT_EQ(a.FindStart(x, 1), -1.0);
        EXPECT_EQ(a.SquaredDistanceAt(0.5), -1.0);
    }
    const double range[2] = {0, 1};
    double t = 42.0;
    EXPECT_EQ(DistancePointToFilletTrace(true, nullptr, 0, q, range, &t, 1), -1.0);
    EXPECT_EQ(t, 42.0);
}

// The closest pair within both ranges, for curves about either rail of the
// fillet round a cylinder's foot and the straight rail of a wedge's fillet:
// lines and bends crossing or skimming past either end of the trace, passing
// beyond either end, crossing the middle, stopping short of it, far off.
// Where the closest pair of the extended trace lies beyond an end, the pair
// within the ranges is an end against the curve, not the extended pair cut
// back to the end. Checked against a dense search of both.
TEST(FilletSolvers, TraceAgainstCurveWithinTheRangesIsTheBruteForcePairWhereverTheCurvePasses) {
    using P3 = std::array<double, 3>;
    auto add = [](const P3& p, const P3& d) { return P3{p[0] + d[0], p[1] + d[1], p[2] + d[2]}; };
    auto cubic = [](const P3& a, const P3& b, const P3& c, const P3& d) {
        return std::vector<double>{a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2], d[0], d[1], d[2]};
    };
    auto line = [&](const P3& p, const P3& d0, const P3& d1) {
        const P3 a = add(p, d0), d = add(p, d1);
        P3 b, c;
        for (int k = 0; k < 3; ++k) {
            b[k] = a[k] + (d[k] - a[k]) / 3.0;
            c[k] = a[k] + 2.0 * (d[k] - a[k]) / 3.0;
        }
        return cubic(a, b, c, d);
    };
    struct Trace {
        const char* what;
        fillet_pair::Pair pair;
        bool side;
    };
    std::vector<Trace> traces;
    traces.push_back({"round, first rail", fillet_pair::CylinderBase(4.0, 1.0), true});
    traces.push_back({"round, second rail", fillet_pair::CylinderBase(4.0, 1.0), false});
    traces.push_back({"wedge, first rail", fillet_pair::Wedge(1.0), true});
    for (Trace& trace : traces) {
        SCOPED_TRACE(trace.what);
        fillet_pair::Pair& s = trace.pair;
        ASSERT_TRUE(s.ok);
        const bool side = trace.side;
        auto at = [&](double f) {
            P3 p;
            RailPoint(*s.f, side, s.t0 + f * (s.t1 - s.t0), p.data());
            return p;
        };
        // The unit direction along the rail from f towards f + h.
        auto along = [&](double f, double h) {
            const P3 p = at(f), q = at(f + h);
            P3 d;
            double n = 0.0;
            for (int k = 0; k < 3; ++k) n += (q[k] - p[k]) * (q[k] - p[k]);
            for (int k = 0; k < 3; ++k) d[k] = (q[k] - p[k]) / std::sqrt(n);
            return d;
        };
        const P3 out0 = along(0.0, -0.01), out1 = along(1.0, 0.01);
        auto scaled = [](const P3& d, double k) { return P3{d[0] * k, d[1] * k, d[2] * k}; };
        const P3 a = at(0.0), e = at(1.0), m = at(0.5);
        struct Case {
            const char* what;
            std::vector<double> points;
        };
        const std::vector<Case> cases = {
            {"across beyond the start", line(at(-0.3), {0, 0, -4}, {0, 0, 4})},
            {"slanted beyond the start", line(at(-0.3), {3, -2, -4}, {-3, 2, 4})},
            {"just beyond the start", line(at(-0.03), {1, 1, -3}, {-1, -1, 3})},
            {"far beyond the start", line(at(-0.3), {-6, -8, 7}, {6, 8, 7})},
            {"slanted beyond the end", line(at(1.3), {2, 3, -3}, {-2, -3, 3})},
            {"just beyond the end", line(at(1.04), {-1, 2, -2}, {1, -2, 2})},
            {"crossing at the start", line(a, {2, -1, -2}, {-2, 1, 2})},
            {"crossing near the end", line(at(0.97), {-3, -1, -2}, {3, 1, 2})},
            {"crossing the middle", line(m, {0, 0, -4}, {0, 0, 4})},
            {"stopping short of the middle", line(m, {2.5, 1.5, 3.5}, {0.4, 0.3, 0.6})},
            {"skimming past the start", line(add(a, {0, 0, 0.4}), scaled(out0, -3.0), scaled(out0, 3.0))},
            {"skimming past the end", line(add(e, {0.2, 0.1, 0.5}), scaled(out1, -2.0), scaled(out1, 4.0))},
            {"far off", line(m, {30, 0, 10}, {0, 30, 12})},
            {"bend round beyond the start", cubic(add(at(-0.2), {-3, 0, 3}), add(at(-0.2), {0, 0, -1}),
                                                  add(at(-0.2), {0, 0, -1}), add(at(-0.2), {3, 0, 3}))},
            {"bend round the end", cubic(add(e, {-2, -2, 2}), add(e, scaled(out1, 3.0)), add(e, scaled(out1, 3.0)),
                                         add(e, {2, -2, -2}))},
            {"bend over the middle", cubic(add(at(0.2), {0, 0, 1}), add(m, {0, 0, -2}), add(m, {0, 0, 3}),
                                           add(at(0.8), {0, 0, 0.7}))},
        };
        // The round's first rail also against a part of each curve.
        std::vector<std::array<double, 2>> parts = {{0.0, 1.0}};
        if (&trace == &traces.front()) parts.push_back({0.15, 0.6});
        for (const Case& c : cases) {
            for (const auto& part : parts) {
                SCOPED_TRACE(c.what);
                SCOPED_TRACE(part[0]);
                auto curve = Cubic(c.points);
                HevKrTopFilletSolverDistMin solver(side, s.f.Get(), curve.Get(), part[0], part[1]);
                solver.SetTraceDomain(s.t0, s.t1);
                double x[2] = {-1.0, -1.0};
                const double d2 = solver.SolveWithinRanges(x, 1);
                ASSERT_GE(x[0], 0.0);
                ASSERT_LE(x[0], 1.0);
                ASSERT_GE(x[1], 0.0);
                ASSERT_LE(x[1], 1.0);
                EXPECT_NEAR(solver.DistanceAt(x), d2, 1e-14);
                double where;
                const double brute = KrxGoldenSection::ScannedMinimum(
                    [&](double u) {
                        std::vector<double> point;
                        curve->EvaluatePoint(u, point);
                        double inner;
                        return KrxGoldenSection::ScannedMinimum(
                            [&](double t) {
                                double p[3];
                                RailPoint(*s.f, side, t, p);
                                return Dist2(p, point.data());
                            },
                            s.t0, s.t1, 600, 120, &inner);
                    },
                    part[0], part[1], 600, 120, &where);
                EXPECT_NEAR(std::sqrt(d2), std::sqrt(brute), 1e-6);
            }
        }
    }
}

// The edge-crossing distance is the nearest pair of the contact (over the
// fillet's domain) and the edge (over its domain), and it decides a crossing
// (squared distance below 0.001 strictly inside the contact's domain) as a
// dense search of both decides it: edges ending just off the contact at a
// shallow angle, whose straight run onwards would meet the contact farther
// along (their nearest pair is the edge's end against its foot, not that
// meeting point cut back to the end), either way round and on either rail;
// edges crossing or passing the contact; an edge passing just beyond the
// contact's end, whose nearest pair is the contact's end (no crossing).
TEST(FilletSolvers, EdgeCrossingDistanceDecidesAsTheBruteForcePairWhereverTheEdgeEnds) {
    using P3 = std::array<double, 3>;
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    ASSERT_TRUE(s.ok);
    s.f->SetCurrentSegment(0);
    double d0 = 0.0, d1 = 0.0;
    s.f->GetDomain(&d0, &d1);
    for (bool side : {true, false}) {
        SCOPED_TRACE(side);
        auto at = [&](double f) {
            P3 p;
            RailPoint(*s.f, side, d0 + f * (d1 - d0), p.data());
            return p;
        };
        auto tangent = [&](double f) {
            const P3 p = at(f - 1e-4), q = at(f + 1e-4);
            P3 d;
            double n = 0.0;
            for (int k = 0; k < 3; ++k) n += (q[k] - p[k]) * (q[k] - p[k]);
            for (int k = 0; k < 3; ++k) d[k] = (q[k] - p[k]) / std::sqrt(n);
            return d;
        };
        auto plus = [](const P3& p, const P3& d, double k) { return P3{p[0] + k * d[0], p[1] + k * d[1], p[2] + k * d[2]}; };
        auto line = [](const P3& a, const P3& b) {
            std::vector<double> points;
            for (int k = 0; k < 4; ++k) {
                for (int c = 0; c < 3; ++c) points.push_back(a[c] + (b[c] - a[c]) * k / 3.0);
            }
            return points;
        };
        // The rail's normal out of its plane (the rails run about the z axis).
        const P3 up = {0.0, 0.0, 1.0};
        struct Case {
            const char* what;
            std::vector<double> points;
        };
        std::vector<Case> cases;
        for (double f : {0.3, 0.55, 0.8}) {
            for (double gap : {0.012, 0.025}) {
                // Ending gap above the rail at f, coming down at a slope of
                // 0.3 along the rail's tangent.
                const P3 end = plus(at(f), up, gap);
                const P3 start = plus(plus(end, tangent(f), -2.0), up, 0.6);
                cases.push_back({"ending above, running down", line(start, end)});
                cases.push_back({"starting above, running up", line(end, start)});
                const P3 back = plus(plus(end, tangent(f), 1.5), up, 0.45);
                cases.push_back({"ending above from ahead", line(back, end)});
            }
            cases.push_back({"crossing", line(plus(at(f), up, -1.0), plus(at(f), up, 1.0))});
            cases.push_back({"passing above", line(plus(plus(at(f), tangent(f), -1.0), up, 0.3),
                                                   plus(plus(at(f), tangent(f), 1.0), up, 0.3))});
        }
        {
            // Beyond the end: down through the rail's tangent line past the
            // end, within 0.02 of the end itself.
            const P3 past = plus(plus(at(1.0), tangent(1.0), 0.06), up, 0.0);
            cases.push_back({"passing beyond the end", line(plus(past, {0.3, 0.2, 1.0}, -1.0), plus(past, {0.3, 0.2, 1.0}, 1.0))});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            auto curve = Cubic(c.points);
            double t = -1.0, u = -1.0;
            const double d =
                HevKrTopFilletOperator::ContactCurveToEdgeCurveDistance(side, s.f.Get(), curve.Get(), &t, &u, 0, 2);
            ASSERT_GE(t, d0);
            ASSERT_LE(t, d1);
            ASSERT_GE(u, 0.0);
            ASSERT_LE(u, 1.0);
            std::vector<double> q;
            curve->EvaluatePoint(u, q);
            double p[3];
            RailPoint(*s.f, side, t, p);
            EXPECT_NEAR(Dist2(p, q.data()), d, 1e-12);
            double bruteT = 0.0, bruteU = 0.0;
            const double brute = KrxGoldenSection::ScannedMinimum(
                [&](double v) {
                    std::vector<double> point;
                    curve->EvaluatePoint(v, point);
                    return KrxGoldenSection::ScannedMinimum(
                        [&](double w) {
                            double r[3];
                            RailPoint(*s.f, side, w, r);
                            return Dist2(r, point.data());
                        },
                        d0, d1, 600, 120, &bruteT);
                },
                0.0, 1.0, 600, 120, &bruteU);
            EXPECT_NEAR(std::sqrt(d), std::sqrt(brute), 1e-6);
            // The brute force's rail parameter at its best edge parameter.
            std::vector<double> best;
            curve->EvaluatePoint(bruteU, best);
            KrxGoldenSection::ScannedMinimum(
                [&](double w) {
                    double r[3];
                    RailPoint(*s.f, side, w, r);
                    return Dist2(r, best.data());
                },
                d0, d1, 600, 120, &bruteT);
            const double margin = 1e-6 * (d1 - d0);
            const bool bruteCrossing = brute < 0.001 && d0 + margin < bruteT && bruteT < d1 - margin;
            EXPECT_EQ(d < 0.001 && d0 < t && t < d1, bruteCrossing);
        }
    }
}

// The closest chord pair of two polylines measures only the chord pairs
// whose boxes come as near as the pair kept so far: it finds the pair a full
// scan of every chord pair finds (the same pair, the same distance), and
// that distance is the polylines' distance by brute force; for random walks,
// polylines side by side and parallel, crossing, with repeated points, and
// with the corners left out.
TEST(FilletSolvers, ClosestPolylinePairIsTheFullScanPairAndTheBruteForceDistance) {
    std::mt19937 random(110);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    auto walk = [&](const Krx3DPoint& from, int n, double step) {
        std::vector<Krx3DPoint> q = {from};
        for (int i = 1; i < n; ++i) {
            q.push_back(q.back() + Krx3DVector(step * unit(random), step * unit(random), step * unit(random)));
        }
        return q;
    };
    auto shifted = [](std::vector<Krx3DPoint> q, const Krx3DVector& d) {
        for (Krx3DPoint& p : q) p = p + d;
        return q;
    };
    struct Case {
        const char* what;
        std::vector<Krx3DPoint> q1, q2;
    };
    std::vector<Case> cases;
    for (int k = 0; k < 40; ++k) {
        cases.push_back({"random walks", walk({0, 0, 0}, 20, 1.0), walk({unit(random), 2.0, 0.5}, 20, 1.0)});
        const auto q = walk({0, 0, 0}, 15, 1.0);
        cases.push_back({"side by side", q, shifted(q, Krx3DVector(0.05 * unit(random), 0.3, 0.02))});
    }
    std::vector<Krx3DPoint> straight, beside, across, repeated;
    for (int i = 0; i < 12; ++i) {
        straight.push_back({0.5 * i, 0.0, 0.0});
        beside.push_back({0.5 * i + 0.2, 0.4, 0.0});
        across.push_back({2.6, -3.0 + 0.5 * i, 0.1});
        repeated.push_back({1.0 + 0.3 * (i / 3), 0.7, 0.2});
    }
    cases.push_back({"parallel", straight, beside});
    cases.push_back({"crossing over", straight, across});
    cases.push_back({"repeated points", straight, repeated});
    cases.push_back({"repeated points first", repeated, across});
    for (const Case& c : cases) {
        for (bool excludeCorners : {false, true}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(excludeCorners);
            double x[2] = {-1.0, -1.0};
            const double d = ClosestPolylinePair(c.q1, c.q2, excludeCorners, x);
            // The full scan, every chord pair in the same order.
            const int n1 = static_cast<int>(c.q1.size()), n2 = static_cast<int>(c.q2.size());
            double full = std::numeric_limits<double>::max(), fx[2] = {0.0, 0.0};
            double brute = std::numeric_limits<double>::max();
            for (int i = 1; i < n1; ++i) {
                for (int j = 1; j < n2; ++j) {
                    double ua = 0.0, ub = 0.0;
                    const double e = ChordPairDistance(c.q1[i - 1], c.q1[i], c.q2[j - 1], c.q2[j], ua, ub);
                    const double xa = (i - 1 + ua) / (n1 - 1), xb = (j - 1 + ub) / (n2 - 1);
                    auto corner = [](double v) { return std::fabs(v) <= 1e-8 || std::fabs(v - 1.0) <= 1e-8; };
                    if (excludeCorners && corner(xa) && corner(xb)) continue;
                    if (e < full) {
                        full = e;
                        fx[0] = xa;
                        fx[1] = xb;
                    }
                    if (!excludeCorners) {
                        // Brute force: points along chord a against chord b's
                        // clamped feet, scanned.
                        const Krx3DVector ab = c.q2[j] - c.q2[j - 1];
                        const double l2 = ab.Dot(ab);
                        brute = std::min(brute, KrxGoldenSection::ScannedMinimum(
                                                    [&](double sa) {
                                                        const Krx3DPoint p = c.q1[i - 1] + (c.q1[i] - c.q1[i - 1]) * sa;
                                                        double sb = l2 > 0.0 ? (p - c.q2[j - 1]).Dot(ab) / l2 : 0.0;
                                                        sb = std::min(1.0, std::max(0.0, sb));
                                                        return p.DistanceTo(c.q2[j - 1] + ab * sb);
                                                    },
                                                    0.0, 1.0, 200, 80));
                    }
                }
            }
            EXPECT_EQ(d, full);
            EXPECT_EQ(x[0], fx[0]);
            EXPECT_EQ(x[1], fx[1]);
            if (!excludeCorners) {
                EXPECT_NEAR(d, brute, 1e-9);
            }
        }
    }
}
