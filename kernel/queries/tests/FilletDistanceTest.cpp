// Distances to computed fillets: the two fillet distance functions (analytic
// Jacobians against central differences), and the point and curve queries
// against exact placements and against brute force on dense samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxHold2CurvesFillet.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxDistanceSolvers.h"
#include "kernel/queries/KrxFilletDistanceSolvers.h"

namespace {

using FilletRef = HevKrRefPtr<KrxRadiusOrChordFillet>;
using CurveRef = HevKrRefPtr<KrxNurbsMonoForm>;

// The supports must outlive the fillet's use of them.
struct Fillet {
    // The fillet is given plain pointers to a and b. Members are destroyed in reverse order of
    // declaration, so f, declared last, goes first while both supports are still held.
    HevKrRefPtr<KrxNurbsDiPar> a, b;
    FilletRef f;
};

// Two half planes at 90 degrees along the x axis (z = 0 and y = 0), radius
// r: a quarter cylinder about the line y = z = r.
Fillet WedgeFillet(double r) {
    // The fillet is set up but not computed, and a caller that wants to evaluate it must do that
    // first. The bad input test relies on receiving it in this state.
    Fillet w;
    w.a = fillet_test::FirstHalfPlane(10.0, 10.0);
    w.b = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    w.f = FilletRef::Adopt(new KrxRadiusOrChordFillet());
    const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
    // The side is chosen by a vector in space, +z for the first plane and +y for the second, and
    // turned into a sign. The fillet thus lies in the corner between them, whichever way the
    // helper's planes are oriented.
    w.f->SetFirstSurface(w.a.Get(), fillet_test::KeepsSide(*w.a, 5, 5, n1) ? 1 : -1);
    w.f->SetSecondSurface(w.b.Get(), fillet_test::KeepsSide(*w.b, 5, 5, n2) ? 1 : -1);
    w.f->SetRadius(r);
    w.f->SetTolerance(1e-5);
    return w;
}

// A plane and a quarter cylinder of radius 3 standing on it, radius 0.8
// around the base: part of a torus.
Fillet BaseFillet() {
    Fillet w;
    w.b = fillet_test::QuarterCylinder(3.0, 6.0);
    // The plane starts at (-10, -10, 0) and runs 20 along x and y, so its parameters (10, 10) used
    // below are the origin of space, on the axis of the cylinder.
    const double o[3] = {-10, -10, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    w.a = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
    // The second vector points away from the axis at 45 degrees, the middle of the quarter, so the
    // fillet forms outside the cylinder and above the plane.
    const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    w.f = FilletRef::Adopt(new KrxRadiusOrChordFillet());
    w.f->SetFirstSurface(w.a.Get(), fillet_test::KeepsSide(*w.a, 10, 10, up) ? 1 : -1);
    w.f->SetSecondSurface(w.b.Get(), fillet_test::KeepsSide(*w.b, 0.5, 1.0, out) ? 1 : -1);
    // The ball's centre runs on a circle of radius 3 + 0.8 = 3.8 at height 0.8. The two rails are
    // a circle of radius 3.8 on the plane and one of radius 3 on the cylinder.
    w.f->SetRadius(0.8);
    w.f->SetTolerance(1e-5);
    return w;
}

// The order matters to callers: several tests take element 0 and expect the straight wedge of
// radius 1.5, with its known rail and centre line.
std::vector<Fillet> ComputedFillets() {
    std::vector<Fillet> all;
    all.push_back(WedgeFillet(1.5));
    all.push_back(BaseFillet());
    for (Fillet& w : all) {
        // The fatal ASSERT macros need a function returning void, so this one uses EXPECT: a
        // failure is recorded and the caller goes on.
        EXPECT_TRUE(w.f->Compute());
        // The segment is selected after computing, and the tests read the domain and evaluate
        // rails and sections on that basis.
        EXPECT_TRUE(w.f->SetCurrentSegment(0));
    }
    return all;
}

// Four control points are drawn coordinate by coordinate between lo and hi. The generator is taken
// by reference, so successive calls give different curves, while the fixed seeds in the tests make
// a run repeatable.
CurveRef RandomCubic(std::mt19937& rng, const double* lo, const double* hi) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> values;
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) {
            values.push_back(lo[k] + (hi[k] - lo[k]) * u(rng));
        }
    }
    return CurveRef::Adopt(new KrxNurbsMonoForm(values, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false));
}

// The parameter runs linearly from 0 at a to 1 at b, so a crossing at a known fraction of the
// segment has that fraction as its expected parameter.
CurveRef FilletDistanceSegment(const double* a, const double* b) {
    std::vector<double> values(a, a + 3);
    values.insert(values.end(), b, b + 3);
    return CurveRef::Adopt(new KrxNurbsMonoForm(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false));
}

// The bounding box of the fillet surface, from samples.
void SurfaceBox(KrxGeoFillet& f, double* lo, double* hi) {
    double a, b;
    f.GetDomain(&a, &b);
    for (int k = 0; k < 3; ++k) {
        // Starting from an inverted box makes the first sample set both bounds in each coordinate.
        lo[k] = 1e300;
        hi[k] = -1e300;
    }
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            double p[3];
            // The first parameter goes across the section from -1 to 1, the second along the
            // fillet from a to b. The box can fall slightly short between samples, which does no
            // harm because callers only use it to place random points and curves.
            f.ComputeSectionArc(-1.0 + 0.1 * i, a + (b - a) * j / 20.0, p, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr);
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
    }
}

// Works for any residual and variable count. Each column is checked by moving one variable both
// ways by the step and leaving the others alone, so a wrong entry is reported with its row and
// column.
template <class Function>
void ExpectJacobianMatchesDifferences(Function& function, const double* x, double step, double tolerance) {
    const int m = function.GetResidualCount(), n = function.GetVariableCount();
    KrxFullMatrix j(m, n);
    function.ComputeJacobian(x, j);
    for (int c = 0; c < n; ++c) {
        std::vector<double> xp(x, x + n), xm(x, x + n), fp(m), fm(m);
        xp[c] += step;
        xm[c] -= step;
        function.Evaluate(xp.data(), fp.data());
        function.Evaluate(xm.data(), fm.data());
        for (int r = 0; r < m; ++r) {
            const double fd = (fp[r] - fm[r]) / (2.0 * step);
            // The bound is absolute for small entries and relative for large ones: with a
            // tolerance of 1e-5, an entry of 100 may differ by about 1e-3. Differences of large
            // values carry rounding errors that grow with them.
            EXPECT_NEAR(j.Get(r, c), fd, tolerance * (1.0 + std::fabs(fd))) << "row " << r << " column " << c;
        }
    }
}

}  // namespace

TEST(FilletDistanceSolvers, JacobiansMatchCentralDifferences) {
    std::vector<Fillet> fillets = ComputedFillets();
    std::mt19937 rng(7);
    // The solvers work in variables scaled to [0, 1]. Staying between 0.1 and 0.9 keeps both
    // points of each difference well inside the range.
    std::uniform_real_distribution<double> u(0.1, 0.9);
    for (Fillet& w : fillets) {
        double a, b;
        w.f->GetDomain(&a, &b);
        const double range[2] = {a, b};
        const double lo[3] = {-1, -1, -1}, hi[3] = {4, 4, 4};
        CurveRef curve = RandomCubic(rng, lo, hi);
        // A nonzero selector means the first rail and zero the second, here and in the rail and
        // curve functions below.
        for (int selector : {0, 1}) {
            KrxMathSpecialSolverDistCurveToFillet rail(selector, HevKrRefPtr<KrxGeoFillet>(w.f.Get()), range,
                                                       HevKrRefPtr<KrxCurve>(curve.Get()));
            for (int k = 0; k < 4; ++k) {
                const double x[2] = {u(rng), u(rng)};
                ExpectJacobianMatchesDifferences(rail, x, 1e-6, 1e-5);
            }
        }
        const Krx3DPoint q(1.0, 2.0, 0.5);
        KrxMathSpecialSolverDistPointToFillet surface(HevKrRefPtr<KrxGeoFillet>(w.f.Get()), q);
        for (int k = 0; k < 4; ++k) {
            const double x[2] = {u(rng), u(rng)};
            ExpectJacobianMatchesDifferences(surface, x, 1e-6, 1e-5);
        }
    }
}

TEST(FilletDistanceSolvers, MeasuresAndRanges) {
    std::vector<Fillet> fillets = ComputedFillets();
    Fillet& w = fillets[0];
    double a, b;
    w.f->GetDomain(&a, &b);
    const double range[2] = {a, b};
    // A line parallel to the first rail (y = 1.5, z = 0), 2 below it.
    const double p0[3] = {0, 1.5, -2}, p1[3] = {10, 1.5, -2};
    CurveRef line = FilletDistanceSegment(p0, p1);
    KrxMathSpecialSolverDistCurveToFillet rail(1, HevKrRefPtr<KrxGeoFillet>(w.f.Get()), range,
                                               HevKrRefPtr<KrxCurve>(line.Get()));
    const double x[2] = {0.5, 0.5};
    // The first rail runs on z = 0 at y = 1.5; the rail-to-curve kind
    // measures the plain distance.
    double p[3];
    w.f->EvaluateFirstRail(0.5 * (a + b), p, nullptr, nullptr);
    EXPECT_NEAR(p[1], 1.5, 1e-5);
    EXPECT_NEAR(p[2], 0.0, 1e-5);
    // The middle of the line is (5, 1.5, -2). The rail point has the same y and lies 2 higher, so
    // the x difference and 2 squared = 4 remain. The x of the rail point is read and not assumed
    // to be 5.
    EXPECT_NEAR(rail.DistanceAt(x), std::sqrt((p[0] - 5.0) * (p[0] - 5.0) + 4.0), 1e-5);
    double r1[2], r2[2];
    // Despite its name, this call delivers the intervals behind the scaled variables: the fillet
    // range given to the constructor and the curve's own domain.
    rail.GetSolution(r1, r2);
    EXPECT_EQ(r1[0], a);
    EXPECT_EQ(r1[1], b);
    EXPECT_EQ(r2[0], 0.0);
    EXPECT_EQ(r2[1], 1.0);
    double start[2];
    // Solve picks a start by sampling, stores it in scaled variables and returns the measure
    // there. It is not yet the minimum, so the test asks only that the value fits the start and is
    // not below the true distance of 2.
    const double sampled = rail.Solve(start, 1);
    EXPECT_NEAR(sampled, rail.DistanceAt(start), 1e-9);
    EXPECT_GT(sampled, 2.0 - 1e-5);

    // The point kind measures the squared distance: from the centre of a
    // section, every point of it lies at the radius.
    double c[3];
    w.f->EvaluateCenter(0.5 * (a + b), c, nullptr);
    const Krx3DPoint q(c[0], c[1], c[2]);
    KrxMathSpecialSolverDistPointToFillet surface(HevKrRefPtr<KrxGeoFillet>(w.f.Get()), q);
    for (double x0 : {0.0, 0.3, 1.0}) {
        const double xs[2] = {x0, 0.5};
        // No root is taken for this kind, so the radius of 1.5 shows up as 2.25. Three places
        // across the section give the same value because all of them lie on one arc about q.
        EXPECT_NEAR(surface.DistanceAt(xs), 1.5 * 1.5, 1e-8);
    }
    double st[2];
    const double y[2] = {0.25, 1.0};
    surface.GetSectionParameters(y, st);
    // The scaled pair (0.25, 1) maps to -1 + 2 * 0.25 = -0.5 across the section and to the end b
    // along the fillet.
    EXPECT_EQ(st[0], -0.5);
    EXPECT_EQ(st[1], b);
    // Without a fillet the range is [0, 1] and nothing is evaluated.
    KrxMathSpecialSolverDistPointToFillet none(HevKrRefPtr<KrxGeoFillet>(), q);
    double r[2];
    none.GetSolution(r);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 1.0);
    // With nothing to evaluate, the surface point counts as the origin, so the measure is the
    // squared length of q.
    EXPECT_NEAR(none.DistanceAt(x), q[0] * q[0] + q[1] * q[1] + q[2] * q[2], 1e-12);
}

TEST(FilletDistanceSolvers, RailCurveIsTheTracedRail) {
    std::vector<Fillet> fillets = ComputedFillets();
    for (Fillet& w : fillets) {
        double a, b;
        w.f->GetDomain(&a, &b);
        struct Range {
            // Three kinds of range are tried: the whole segment, a part inside it, and one
            // reaching a tenth of its length beyond both ends.
            double low, high;
        } ranges[] = {{a, b}, {a + 0.3 * (b - a), a + 0.6 * (b - a)}, {a - 0.1 * (b - a), b + 0.1 * (b - a)}};
        for (const Range& r : ranges) {
            for (int selector : {0, 1}) {
                std::vector<double> breaks;
                KrxNurbsMonoForm* rail = MakeFilletRailCurve(*w.f, selector, r.low, r.high, breaks);
                ASSERT_NE(rail, nullptr);
                // The curve covers at least the whole segment, even when a smaller range is asked
                // for. On a segment from 0 to 1, the range 0.3 to 0.6 still gives breaks from 0 to
                // 1, while -0.1 to 1.1 widens them.
                EXPECT_EQ(breaks.front(), std::min(a, r.low));
                EXPECT_EQ(breaks.back(), std::max(b, r.high));
                // The whole segment and any part beyond it, as the table
                // evaluates there.
                for (int k = 0; k <= 200; ++k) {
                    const double t = breaks.front() + (breaks.back() - breaks.front()) * k / 200.0;
                    // The rail curve has a parameter of its own. The breaks link it to the fillet
                    // parameter, and the two conversions must undo each other before the points
                    // can be compared at the same place.
                    const double u = FilletParameterToRailParameter(breaks, t);
                    EXPECT_NEAR(RailParameterToFilletParameter(breaks, u), t, 1e-12);
                    double p[3], q[3];
                    rail->Evaluate(u, p);
                    if (selector != 0) {
                        w.f->EvaluateFirstRail(t, q, nullptr, nullptr);
                    } else {
                        w.f->EvaluateSecondRail(t, q, nullptr, nullptr);
                    }
                    for (int c = 0; c < 3; ++c) {
                        // The bound is far tighter than the fillet's tolerance of 1e-5 because the
                        // curve is compared with the fillet's own rail evaluation and not with the
                        // ideal geometry.
                        EXPECT_NEAR(p[c], q[c], 1e-9 * (1.0 + std::fabs(q[c]))) << t;
                    }
                }
                // The function returns a plain pointer whose reference belongs to the caller, so
                // it has to be given back on each pass.
                rail->Release();
            }
        }
    }
}

TEST(PointFilletDistance, PointsOffTheSurfaceAlongItsNormal) {
    std::vector<Fillet> fillets = ComputedFillets();
    for (Fillet& w : fillets) {
        double a, b;
        w.f->GetDomain(&a, &b);
        // The feet stay clear of the borders in both parameters, so the nearest point is where the
        // normal meets the surface and not a point on an edge.
        for (double s : {-0.9, -0.3, 0.0, 0.55, 0.95}) {
            for (double ft : {0.05, 0.37, 0.5, 0.81}) {
                for (double offset : {-0.3, 0.0, 0.2, 0.5}) {
                    const double t = a + (b - a) * ft;
                    double P[3], n[3];
                    ASSERT_TRUE(w.f->EvaluateSurfaceNormal(s, t, P, n, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                           nullptr, nullptr));
                    // Keep the points on the side of the centre within the
                    // radius of the section (0.8 at least).
                    const Krx3DPoint q(P[0] + offset * n[0], P[1] + offset * n[1], P[2] + offset * n[2]);
                    // The value 7 lies outside the section's range of -1 to 1, so a first
                    // parameter left unwritten cannot pass for an answer.
                    double st[2] = {7.0, 7.0};
                    const double d = PointFilletDistance(w.f.Get(), q, st, 1);
                    // The point query returns the squared distance: an offset of -0.3 must give
                    // 0.09. At offset 0 this bound still admits a point about 1e-5 away, since the
                    // square of that is 1e-10.
                    EXPECT_NEAR(d, offset * offset, 1e-10) << s << " " << t << " " << offset;
                    if (offset != 0.0) {
                        EXPECT_NEAR(st[0], s, 1e-8) << s << " " << t << " " << offset;
                        EXPECT_NEAR(st[1], t, 1e-8) << s << " " << t << " " << offset;
                    }
                }
            }
        }
    }
}

TEST(PointFilletDistance, NoMissAgainstDenseSamples) {
    std::vector<Fillet> fillets = ComputedFillets();
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (Fillet& w : fillets) {
        double a, b;
        w.f->GetDomain(&a, &b);
        double lo[3], hi[3];
        SurfaceBox(*w.f, lo, hi);
        // Dense samples of the surface, once.
        const int ns = 61, nt = 241;
        // The list holds 61 * 241 = 14701 points, three numbers each, and is built once per fillet
        // because all 400 queries search it.
        std::vector<double> samples;
        for (int j = 0; j < nt; ++j) {
            for (int i = 0; i < ns; ++i) {
                double p[3];
                w.f->ComputeSectionArc(-1.0 + 2.0 * i / (ns - 1), a + (b - a) * j / (nt - 1), p, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                samples.insert(samples.end(), p, p + 3);
            }
        }
        int misses = 0, localMisses = 0;
        const int points = 400;
        for (int k = 0; k < points; ++k) {
            double q[3];
            for (int c = 0; c < 3; ++c) {
                // The query points fill the box widened on each side by half its extent plus 0.5.
                // For an extent of 10 the margin is 5.5 and the range 21 wide, which puts points
                // inside, beside and well away from the surface.
                const double margin = 0.5 * (hi[c] - lo[c]) + 0.5;
                q[c] = lo[c] - margin + (hi[c] - lo[c] + 2 * margin) * u(rng);
            }
            double brute = 1e300;
            for (std::size_t i = 0; i < samples.size(); i += 3) {
                const double dx = samples[i] - q[0], dy = samples[i + 1] - q[1], dz = samples[i + 2] - q[2];
                // Each sample lies on the surface, so this minimum can be larger than the true
                // squared distance but not smaller, apart from rounding. A correct global answer
                // therefore does not exceed it.
                brute = std::min(brute, dx * dx + dy * dy + dz * dz);
            }
            const Krx3DPoint point(q[0], q[1], q[2]);
            double st[2];
            const double d = PointFilletDistance(w.f.Get(), point, st, 1);
            // This must come before the comparison with the samples: the failure value -1 is below
            // every squared distance and would count as a hit.
            ASSERT_GE(d, 0.0);
            // The answer is a point of the surface at that distance.
            double p[3];
            w.f->ComputeSectionArc(st[0], st[1], p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
            // A small value alone proves nothing, so the returned parameters are evaluated again
            // and must reproduce the distance. The checks after it keep them within the section
            // and the segment.
            EXPECT_NEAR((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]),
                        d, 1e-12 * (1.0 + d));
            EXPECT_GE(st[0], -1.0);
            EXPECT_LE(st[0], 1.0);
            EXPECT_GE(st[1], a);
            EXPECT_LE(st[1], b);
            if (d > brute + 1e-10) {
                ++misses;
            }
            // The sampled start and local solve alone, for comparison.
            KrxMathSpecialSolverDistPointToFillet solver(HevKrRefPtr<KrxGeoFillet>(w.f.Get()), point);
            double x[2];
            solver.Solve(x, 1);
            // The solve refines x in place and may step outside [0, 1], where the fillet is not
            // part of the question. The result is cut back to the range before its distance is
            // taken.
            SolveDistanceFunction(solver, x);
            x[0] = std::min(std::max(x[0], 0.0), 1.0);
            x[1] = std::min(std::max(x[1], 0.0), 1.0);
            if (solver.DistanceAt(x) > brute + 1e-10) {
                ++localMisses;
            }
        }
        // The global query has to beat the samples at every point. The count for the local solve
        // is printed for information and does not affect the result.
        EXPECT_EQ(misses, 0);
        std::printf("point-to-fillet: %d points, global misses %d, sampled start and local solve alone %d\n", points,
                    misses, localMisses);
    }
}

TEST(CurveFilletDistance, CurveCrossingARail) {
    std::vector<Fillet> fillets = ComputedFillets();
    for (Fillet& w : fillets) {
        double a, b;
        w.f->GetDomain(&a, &b);
        const double range[2] = {a, b};
        for (int side : {0, 1}) {
            for (double ft : {0.2, 0.5, 0.77}) {
                const double t = a + (b - a) * ft;
                double p[3], d1[3];
                if (side != 0) {
                    w.f->EvaluateFirstRail(t, p, d1, nullptr);
                } else {
                    w.f->EvaluateSecondRail(t, p, d1, nullptr);
                }
                // A segment through the rail point, across the rail.
                double across[3] = {d1[1] + 0.3, -d1[0] + 0.2, 0.7};
                const double e0[3] = {p[0] - across[0], p[1] - across[1], p[2] - across[2]};
                // The segment reaches one step before the rail point and two steps after it, so
                // the crossing lies at 1 / (1 + 2) = 1/3 of its length. An uneven split also shows
                // up a reversed curve parameter.
                const double e1[3] = {p[0] + 2 * across[0], p[1] + 2 * across[1], p[2] + 2 * across[2]};
                CurveRef line = FilletDistanceSegment(e0, e1);
                // Both outputs start well away from the expected values, so a call that leaves
                // them unwritten fails.
                double t1 = -7, t2 = -7;
                const double d = CurveFilletDistance(side, w.f.Get(), range, line.Get(), t1, t2, 1);
                EXPECT_NEAR(d, 0.0, 1e-7) << side << " " << ft;
                EXPECT_NEAR(t1, t, 1e-6);
                EXPECT_NEAR(t2, 1.0 / 3.0, 1e-6);
            }
        }
    }
}

TEST(CurveFilletDistance, RangeBeyondTheSegment) {
    // The rail continues its end spans beyond the segment; a curve crossing
    // it there is found when the range reaches that far.
    std::vector<Fillet> fillets = ComputedFillets();
    for (Fillet& w : fillets) {
        double a, b;
        w.f->GetDomain(&a, &b);
        // The range goes a tenth of the segment's length beyond each end and the crossing is
        // placed half as far beyond b, so it is clear of both the segment's end and the range's
        // end.
        const double range[2] = {a - 0.1 * (b - a), b + 0.1 * (b - a)};
        const double t = b + 0.05 * (b - a);
        double p[3], d1[3];
        w.f->EvaluateFirstRail(t, p, d1, nullptr);
        const double across[3] = {d1[1] + 0.3, -d1[0] + 0.2, 0.7};
        const double e0[3] = {p[0] - across[0], p[1] - across[1], p[2] - across[2]};
        const double e1[3] = {p[0] + across[0], p[1] + across[1], p[2] + across[2]};
        CurveRef line = FilletDistanceSegment(e0, e1);
        double t1 = 0, t2 = 0;
        EXPECT_NEAR(CurveFilletDistance(1, w.f.Get(), range, line.Get(), t1, t2, 1), 0.0, 1e-7);
        EXPECT_NEAR(t1, t, 1e-6);
        // The segment reaches equally far on both sides of the rail point, so the crossing is at
        // its middle.
        EXPECT_NEAR(t2, 0.5, 1e-6);
        // Within the segment only, the nearest point is the rail's end.
        const double inside[2] = {a, b};
        const double d = CurveFilletDistance(1, w.f.Get(), inside, line.Get(), t1, t2, 1);
        // The crossing lies beyond b, outside this range, so a distance near zero would mean that
        // the range was ignored.
        EXPECT_GT(d, 1e-3);
        EXPECT_NEAR(t1, b, 1e-9);
    }
}

TEST(CurveFilletDistance, PlainDistanceAndSubRange) {
    std::vector<Fillet> fillets = ComputedFillets();
    Fillet& w = fillets[0];
    double a, b;
    w.f->GetDomain(&a, &b);
    // The first rail is the line y = 1.5, z = 0 from x = 0 to 10; the
    // segment runs 2 below it, from x = 2 to x = 8.
    const double p0[3] = {2, 1.5, -2}, p1[3] = {8, 1.5, -2};
    CurveRef line = FilletDistanceSegment(p0, p1);
    const double range[2] = {a, b};
    double t1, t2;
    // The curve query returns the plain distance, 2, unlike the point query, which would give 4.
    // The parameters are left unchecked because the lines are parallel and many pairs are equally
    // near.
    EXPECT_NEAR(CurveFilletDistance(1, w.f.Get(), range, line.Get(), t1, t2, 1), 2.0, 1e-7);
    // Over the first tenth of the segment the rail covers an x interval
    // apart from [2, 8]: the nearest pair is the rail's end nearer to the
    // segment and the segment's end on that side.
    const double sub[2] = {a, a + (b - a) * 0.1};
    // Whether x grows or falls along the rail is not assumed. Both ends of the short range are
    // evaluated and sorted, and the assertion below confirms that they lie apart from the segment.
    double ra[3], rb[3];
    w.f->EvaluateFirstRail(sub[0], ra, nullptr, nullptr);
    w.f->EvaluateFirstRail(sub[1], rb, nullptr, nullptr);
    const double lowX = std::min(ra[0], rb[0]), highX = std::max(ra[0], rb[0]);
    ASSERT_TRUE(highX < 2.0 || lowX > 8.0);
    // If the short range covers x from 0 to 1, the gap to the segment's start at x = 2 is 1. With
    // the height difference of 2 the distance is the root of 5, about 2.236.
    const double gap = highX < 2.0 ? 2.0 - highX : lowX - 8.0;
    const double d = CurveFilletDistance(1, w.f.Get(), sub, line.Get(), t1, t2, 1);
    EXPECT_NEAR(d, std::sqrt(gap * gap + 4.0), 1e-7);
    // This finds which end of the short range faces the segment. In the same example the end at x
    // = 1 does; if that is rb, the rail parameter must be sub[1] and the segment's parameter 0.
    const bool nearEndIsB = highX < 2.0 ? rb[0] > ra[0] : rb[0] < ra[0];
    EXPECT_NEAR(t1, nearEndIsB ? sub[1] : sub[0], 1e-7);
    EXPECT_NEAR(t2, highX < 2.0 ? 0.0 : 1.0, 1e-9);
}

TEST(CurveFilletDistance, NoMissAgainstDenseSamples) {
    std::vector<Fillet> fillets = ComputedFillets();
    std::mt19937 rng(5);
    int misses = 0, localMisses = 0, total = 0;
    for (Fillet& w : fillets) {
        double a, b;
        w.f->GetDomain(&a, &b);
        const double range[2] = {a, b};
        double lo[3], hi[3];
        SurfaceBox(*w.f, lo, hi);
        for (int side : {0, 1}) {
            // The rail points are stored once for each side and compared with 401 points on each
            // curve, which makes 321201 pairs for every curve.
            const int nr = 801;
            std::vector<double> rail;
            for (int i = 0; i < nr; ++i) {
                double p[3];
                const double t = a + (b - a) * i / (nr - 1);
                if (side != 0) {
                    w.f->EvaluateFirstRail(t, p, nullptr, nullptr);
                } else {
                    w.f->EvaluateSecondRail(t, p, nullptr, nullptr);
                }
                rail.insert(rail.end(), p, p + 3);
            }
            for (int k = 0; k < 15; ++k) {
                // The control points come from the fillet's own box, so the curves run close to
                // the rails and can approach them in several places, which is where a purely local
                // search may settle on the wrong one.
                CurveRef curve = RandomCubic(rng, lo, hi);
                double brute = 1e300;
                for (int j = 0; j <= 400; ++j) {
                    double c[3];
                    curve->Evaluate(j / 400.0, c);
                    for (std::size_t i = 0; i < rail.size(); i += 3) {
                        const double dx = rail[i] - c[0], dy = rail[i + 1] - c[1], dz = rail[i + 2] - c[2];
                        brute = std::min(brute, dx * dx + dy * dy + dz * dz);
                    }
                }
                // The samples are compared by squares to save roots. One root here brings the
                // result to the plain distance that the curve query and the curve solver use.
                brute = std::sqrt(brute);
                double t1, t2;
                const double d = CurveFilletDistance(side, w.f.Get(), range, curve.Get(), t1, t2, 1);
                // A failure value of -1 would otherwise pass as smaller than the sampled distance.
                ASSERT_GE(d, 0.0);
                ++total;
                if (d > brute + 1e-9) {
                    ++misses;
                }
                KrxMathSpecialSolverDistCurveToFillet solver(side, HevKrRefPtr<KrxGeoFillet>(w.f.Get()), range,
                                                             HevKrRefPtr<KrxCurve>(curve.Get()));
                double x[2];
                solver.Solve(x, 1);
                SolveDistanceFunction(solver, x);
                // As in the point test, the refined variables are cut back to [0, 1], so the local
                // result is a point of the rail range and of the curve and can be compared fairly.
                x[0] = std::min(std::max(x[0], 0.0), 1.0);
                x[1] = std::min(std::max(x[1], 0.0), 1.0);
                if (solver.DistanceAt(x) > brute + 1e-9) {
                    ++localMisses;
                }
            }
        }
    }
    // The total comes to 2 fillets * 2 sides * 15 curves = 60. Only the misses of the global query
    // can fail the test.
    EXPECT_EQ(misses, 0);
    std::printf("curve-to-fillet: %d curves, global misses %d, sampled start and local solve alone %d\n", total,
                misses, localMisses);
}

TEST(FilletDistanceQueries, BadInput) {
    std::vector<Fillet> fillets = ComputedFillets();
    Fillet& w = fillets[0];
    const double p0[3] = {0, 0, 0}, p1[3] = {1, 1, 1};
    CurveRef line = FilletDistanceSegment(p0, p1);
    const double range[2] = {0.0, 1.0};
    // All four outputs get the same known value, and every call below is expected to fail, so one
    // comparison of each at the end covers the whole series of calls.
    double st[2] = {7, 7};
    double t1 = 7, t2 = 7;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(PointFilletDistance(nullptr, Krx3DPoint(1, 1, 1), st, 1), -1.0);
    // A coordinate that is not a number must be turned down explicitly: comparisons with it are
    // false, so a search for a minimum would not notice it.
    EXPECT_EQ(PointFilletDistance(w.f.Get(), Krx3DPoint(nan, 1, 1), st, 1), -1.0);
    EXPECT_EQ(PointFilletDistance(w.f.Get(), Krx3DPoint(1, 1, 1), nullptr, 1), -1.0);
    EXPECT_EQ(CurveFilletDistance(1, nullptr, range, line.Get(), t1, t2, 1), -1.0);
    EXPECT_EQ(CurveFilletDistance(1, w.f.Get(), range, nullptr, t1, t2, 1), -1.0);
    EXPECT_EQ(CurveFilletDistance(1, w.f.Get(), nullptr, line.Get(), t1, t2, 1), -1.0);
    const double badRange[2] = {nan, 1.0};
    EXPECT_EQ(CurveFilletDistance(1, w.f.Get(), badRange, line.Get(), t1, t2, 1), -1.0);
    // A fillet that was never computed has no segment.
    Fillet fresh = WedgeFillet(1.0);
    EXPECT_EQ(PointFilletDistance(fresh.f.Get(), Krx3DPoint(1, 1, 1), st, 1), -1.0);
    EXPECT_EQ(CurveFilletDistance(0, fresh.f.Get(), range, line.Get(), t1, t2, 1), -1.0);
    std::vector<double> breaks;
    EXPECT_EQ(MakeFilletRailCurve(*fresh.f, 1, 0.0, 1.0, breaks), nullptr);
    // Outputs unwritten.
    EXPECT_EQ(st[0], 7.0);
    EXPECT_EQ(st[1], 7.0);
    EXPECT_EQ(t1, 7.0);
    EXPECT_EQ(t2, 7.0);
}

TEST(PointFilletDistance, UnequalLegsNoMissAgainstDenseSamples) {
    // Held lines y = 2 on the floor and z = 7 on the wall: sections with legs
    // 7 and 2, whose arcs the fillet surface takes with their mean radius.
    HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> wall = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    // Takes two (u, v) pairs in the surface's parameter plane, joins them by a straight line and
    // places that line on the surface. The surface is passed as a plain pointer, so floor and wall
    // are kept in references for the whole test.
    auto curveOn = [](KrxNurbsDiPar* s, std::vector<double> uv) {
        KrxNurbsMonoForm planar(uv, fillet_test::BezierKnots(2, 0.0, 1.0), 2, 1, false);
        return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(planar, s));
    };
    auto first = curveOn(floor.Get(), {1, 2, 9, 2});
    // The first line covers 1 to 9 and this one 2 to 8, so the two held lines have different
    // lengths and their ends do not face each other.
    auto second = curveOn(wall.Get(), {2, 7, 8, 7});
    const double up[3] = {0, 0, 1}, out[3] = {0, 1, 0};
    auto f = HevKrRefPtr<KrxHold2CurvesFillet>::Adopt(new KrxHold2CurvesFillet());
    f->SetFirstHoldCurve(first.Get(), fillet_test::KeepsSide(*floor, 5, 5, up) ? 1 : -1);
    f->SetSecondHoldCurve(second.Get(), fillet_test::KeepsSide(*wall, 5, 5, out) ? 1 : -1);
    f->SetTolerance(1e-5);
    ASSERT_TRUE(f->Compute());
    double a, b, lo[3], hi[3];
    f->GetDomain(&a, &b);
    SurfaceBox(*f, lo, hi);
    std::vector<double> samples;
    for (int j = 0; j <= 240; ++j) {
        for (int i = 0; i <= 60; ++i) {
            double p[3];
            // The steps are i / 30, so 61 values run from -1 to 1 across the section; with 241
            // along the fillet the samples are as dense as in the point test above.
            f->ComputeSectionArc(-1.0 + i / 30.0, a + (b - a) * j / 240.0, p, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr);
            samples.insert(samples.end(), p, p + 3);
        }
    }
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int misses = 0;
    for (int k = 0; k < 200; ++k) {
        double q[3];
        for (int c = 0; c < 3; ++c) {
            // The margin here is a fixed 3 on every side instead of a share of the box, so each
            // coordinate ranges over the extent plus 6.
            q[c] = lo[c] - 3.0 + (hi[c] - lo[c] + 6.0) * u(rng);
        }
        double brute = 1e300;
        for (std::size_t i = 0; i < samples.size(); i += 3) {
            const double dx = samples[i] - q[0], dy = samples[i + 1] - q[1], dz = samples[i + 2] - q[2];
            brute = std::min(brute, dx * dx + dy * dy + dz * dz);
        }
        double st[2];
        const double d = PointFilletDistance(f.Get(), Krx3DPoint(q[0], q[1], q[2]), st, 1);
        ASSERT_GE(d, 0.0);
        // Both sides are squared distances. The small allowance covers rounding when the nearest
        // point falls on a sample.
        misses += d > brute + 1e-10 ? 1 : 0;
    }
    EXPECT_EQ(misses, 0);
}
