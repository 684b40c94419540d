// Distance solver functions: analytic Jacobians, sampled starts, the
// point-to-trace distance and the search for all minima between two traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/queries/KrxDistanceSolvers.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "QueryShapes.h"
#include "testing/KrxGoldenSection.h"

namespace {

using CurveRef = HevKrRefPtr<KrxNurbsMonoForm>;

Krx3DPoint DistanceSolversPointOf(const KrxCurve& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p);
}

// A two-trace kind over two kernel curves, built on the curve-to-curve
// solver: the interface of the two-trace base for the tests of the parts that
// work on any kind.
class CurvePairTraces : public KrxCurveDistMinSolver {
public:
    CurvePairTraces(const KrxCurve* c1, const KrxCurve* c2) : m_pair(c1, c2), m_c1(c1), m_c2(c2) {}
    using KrxFunctionMN::ComputeJacobian;
    using KrxCurveDistMinSolver::Solve;

    void Evaluate(const double* x, double* f) override { m_pair.Evaluate(x, f); }
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override { m_pair.ComputeJacobian(x, j); }
    void SetInput(const double* r1, const double* r2) override { m_pair.SetInput(r1, r2); }
    void GetSolution(double* r1, double* r2) const override { m_pair.GetSolution(r1, r2); }
    double DistanceAt(const double* x) override { return m_pair.DistanceAt(x); }
    double Solve(double* x, int factor) override { return m_pair.Solve(x, factor, -1); }
    void EvaluateTrace(int trace, double x, double* point, double* d1, double* d2) override {
        double r1[2], r2[2];
        m_pair.GetSolution(r1, r2);
        const double* r = trace == 1 ? r1 : r2;
        const KrxCurve* c = trace == 1 ? m_c1 : m_c2;
        double p[3] = {0, 0, 0}, e1[3] = {0, 0, 0}, e2[3] = {0, 0, 0};
        c->Evaluate(r[0] + x * (r[1] - r[0]), p, e1, e2);
        for (int k = 0; k < 3; ++k) {
            point[k] = p[k];
            if (d1 != nullptr) {
                d1[k] = e1[k];
            }
            if (d2 != nullptr) {
                d2[k] = e2[k];
            }
        }
    }

private:
    KrxMathSpecialSolverCurveDistMin m_pair;
    const KrxCurve* m_c1;
    const KrxCurve* m_c2;
};

// Wave in the plane z = 0 along x from 0 to 8.
CurveRef PlanarWave(double amplitude, double frequency, double phase) {
    std::vector<double> p;
    for (int i = 0; i < 17; ++i) {
        const double x = 0.5 * i;
        p.insert(p.end(), {x, amplitude * std::sin(frequency * x + phase), 0.0});
    }
    return QueryShapes::Polynomial(p, 4);
}

CurveRef DistanceSolversSegment(const Krx3DPoint& a, const Krx3DPoint& b) {
    return QueryShapes::Polynomial({a[0], a[1], a[2], b[0], b[1], b[2]}, 2);
}

// Analytic against central-difference Jacobian.
void DistanceSolversExpectJacobianMatchesDifferences(KrxFunctionMN& f, const std::vector<double>& x) {
    const int m = f.GetResidualCount();
    const int n = f.GetVariableCount();
    KrxFullMatrix analytic(m, n);
    KrxFullMatrix numeric(m, n);
    f.ComputeJacobian(x.data(), analytic);
    f.ComputeNumericJacobian(x.data(), numeric, 1e-6);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(analytic.Get(i, j), numeric.Get(i, j), 1e-5 * (1.0 + std::fabs(numeric.Get(i, j))))
                << "row " << i << " column " << j;
        }
    }
}

}  // namespace

TEST(DistanceSolvers, JacobiansMatchFiniteDifferences) {
    CurveRef a = QueryShapes::WavyCubic();
    CurveRef b = PlanarWave(1.0, 1.3, 0.2);
    KrxMathSpecialSolverCurveDistMin pair(a.Get(), b.Get());
    // A widened range on one side: the derivatives carry the range lengths.
    const double r1[2] = {-0.2, 1.3};
    const double r2[2] = {0.1, 0.9};
    pair.SetInput(r1, r2);
    CurvePairTraces traces(a.Get(), b.Get());
    KrxDistPointToTraceEval toTrace(2, &traces, Krx3DPoint(3.0, 2.0, 1.0));

    const double centre[3] = {0.2, 0.4, -0.1};
    auto patch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(
        [&] {
            std::vector<double> net;
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j) {
                    net.insert(net.end(), {centre[0] + i, centre[1] + j, 0.3 * std::sin(1.0 * i + 0.7 * j)});
                }
            }
            return net;
        }(),
        KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false));
    for (const double x0 : {0.1, 0.5, 0.85}) {
        SCOPED_TRACE(x0);
        DistanceSolversExpectJacobianMatchesDifferences(pair, {x0, 1.0 - x0});
        DistanceSolversExpectJacobianMatchesDifferences(toTrace, {x0});
        for (int side = 0; side < 4; ++side) {
            KrxMathSpecialSolverDistPointToTrace boundary(side, patch.Get(), Krx3DPoint(1.0, 2.0, 1.5));
            DistanceSolversExpectJacobianMatchesDifferences(boundary, {x0});
        }
    }
}

TEST(DistanceSolvers, ChordPairStartsAtCrossingsAndPrefersTheFirstPair) {
    // Two polylines crossing at (1, 1): the crossing chord pair gives 0.
    const std::vector<Krx3DPoint> q1 = {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}};
    const std::vector<Krx3DPoint> q2 = {{0, 2, 0}, {2, 0, 0}};
    double x[2];
    EXPECT_NEAR(ClosestChordPairStart(q1, q2, x), 0.0, 1e-12);
    EXPECT_NEAR(x[0], 0.25, 1e-12);
    EXPECT_NEAR(x[1], 0.5, 1e-12);

    // A point at the same distance from two chords: the first chord wins.
    const std::vector<Krx3DPoint> v = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    double s = -1.0;
    const double d = ClosestChordStart(v, Krx3DPoint(0, 0, 0), s);
    EXPECT_NEAR(d, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(s, 0.25, 1e-12);

    // Repeated samples (a chord of zero length) give finite starts.
    const std::vector<Krx3DPoint> stuck = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const double dz = ClosestChordPairStart(stuck, q2, x);
    EXPECT_TRUE(std::isfinite(dz));
    EXPECT_TRUE(std::isfinite(x[0]) && std::isfinite(x[1]));
    EXPECT_NEAR(dz, 1.0, 1e-12);  // (1, 1, 1) above the crossing point (1, 1, 0)
    const double ds = ClosestChordStart(stuck, Krx3DPoint(0, 0, 0), s);
    EXPECT_NEAR(ds, std::sqrt(3.0), 1e-12);
    EXPECT_TRUE(std::isfinite(s));
}

TEST(DistanceSolvers, CurvePairSampledStartAndRanges) {
    CurveRef a = DistanceSolversSegment({0, 0, 0}, {4, 0, 0});
    CurveRef b = DistanceSolversSegment({1, -1, 1}, {1, 3, 1});
    KrxMathSpecialSolverCurveDistMin pair(a.Get(), b.Get());
    double r1[2], r2[2];
    pair.GetSolution(r1, r2);
    EXPECT_EQ(r1[0], 0.0);
    EXPECT_EQ(r1[1], 1.0);
    double x[2];
    // The chord search on two straight curves is exact; plain distance.
    EXPECT_NEAR(pair.Solve(x, 1, -1), 1.0, 1e-12);
    EXPECT_NEAR(x[0], 0.25, 1e-12);
    EXPECT_NEAR(x[1], 0.25, 1e-12);
    // The measure at the solution is the squared distance.
    EXPECT_NEAR(pair.DistanceAt(x), 1.0, 1e-12);
    const double far[2] = {0.0, 0.0};
    EXPECT_NEAR(pair.DistanceAt(far), 1.0 + 1.0 + 1.0, 1e-12);
}

TEST(DistanceSolvers, PointToTraceDistance) {
    CurveRef wave = PlanarWave(1.0, 1.1, 0.3);
    CurveRef line = DistanceSolversSegment({0, -5, 0}, {8, -5, 0});
    CurvePairTraces traces(line.Get(), wave.Get());

    // Above the middle of the wave: refined, squared, normal foot.
    const Krx3DPoint above(3.3, 0.4, 0.8);
    double t = -1.0;
    const double d = traces.DistanceToPoint(2, above, t);
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i <= 20000; ++i) {
        best = std::min(best, above.SquaredDistanceTo(DistanceSolversPointOf(*wave, i / 20000.0)));
    }
    EXPECT_NEAR(d, best, 1e-7);
    double c[3], d1[3];
    wave->Evaluate(t, c, d1);
    const double w[3] = {above[0] - c[0], above[1] - c[1], above[2] - c[2]};
    EXPECT_NEAR((w[0] * d1[0] + w[1] * d1[1] + w[2] * d1[2]) / std::sqrt(d1[0] * d1[0] + d1[1] * d1[1]), 0.0,
                1e-7);

    // Beyond the end, farther than 1: the sampled end, the plain distance.
    const Krx3DPoint beyond(-3.0, -5.0, 0.0);
    EXPECT_NEAR(traces.DistanceToPoint(1, beyond, t), 3.0, 1e-12);
    EXPECT_EQ(t, 0.0);
    // On the trace at a sample: the small sampled distance, no solve.
    const Krx3DPoint onTrace = DistanceSolversPointOf(*line, 1.0);
    EXPECT_LT(traces.DistanceToPoint(1, onTrace, t), 1e-4);
    EXPECT_NEAR(t, 1.0, 1e-9);
    // Not near the end by less than 1: refined to the squared distance.
    EXPECT_NEAR(traces.DistanceToPoint(1, Krx3DPoint(-0.5, -5.0, 0.0), t), 0.25, 1e-9);
    EXPECT_NEAR(t, 0.0, 1e-9);

    // The range follows the solver's ranges.
    KrxDistPointToTraceEval eval(1, &traces, above);
    double t0 = 0.0, t1 = 0.0;
    eval.GetRange(t0, t1);
    EXPECT_EQ(t0, 0.0);
    EXPECT_EQ(t1, 1.0);
    // Without a solver nothing is evaluated.
    KrxDistPointToTraceEval none(1, nullptr, above);
    double x = 0.5;
    EXPECT_EQ(none.FindStart(x, 1), -1.0);
}

// All near contacts of two wavy traces, one lifted slightly above the other,
// against the local minima of the densely sampled distance. The waves cross
// (in plan) once in each quarter of the parameter square's diagonal.
TEST(DistanceSolvers, AllMinimaOfTwoWavyTracesMatchBruteForce) {
    std::vector<double> pa;
    std::vector<double> pb;
    for (int i = 0; i < 17; ++i) {
        const double x = 0.5 * i;
        pa.insert(pa.end(), {x, std::sin(1.5707963 * (x - 1.0)), 0.0});
        pb.insert(pb.end(), {x, 0.2 * std::sin(0.4 * x), 0.01});
    }
    CurveRef a = QueryShapes::Polynomial(pa, 4);
    CurveRef b = QueryShapes::Polynomial(pb, 4);
    CurvePairTraces traces(a.Get(), b.Get());
    const double range[2] = {0.0, 1.0};
    KrxTraceParameterPairs pairs;
    const double tolerance = 1e-3;  // on the squared distance
    FindTraceDistanceMinima(&traces, range, range, pairs, tolerance, nullptr, nullptr, -1);

    // Brute force: for each sample of trace 1 the nearest sample of trace 2;
    // local minima of that distance below the tolerance.
    const int n = 2000;
    std::vector<Krx3DPoint> qa(n + 1), qb(n + 1);
    for (int i = 0; i <= n; ++i) {
        qa[static_cast<std::size_t>(i)] = DistanceSolversPointOf(*a, static_cast<double>(i) / n);
        qb[static_cast<std::size_t>(i)] = DistanceSolversPointOf(*b, static_cast<double>(i) / n);
    }
    std::vector<double> nearest;
    for (const Krx3DPoint& p : qa) {
        double best = std::numeric_limits<double>::max();
        for (const Krx3DPoint& q : qb) {
            best = std::min(best, p.SquaredDistanceTo(q));
        }
        nearest.push_back(best);
    }
    std::vector<double> minima;
    for (std::size_t i = 1; i < nearest.size() - 1; ++i) {
        const double f = nearest[i];
        if (f < tolerance && f <= nearest[i - 1] && f < nearest[i + 1]) {
            minima.push_back(static_cast<double>(i) / n);
        }
    }
    ASSERT_EQ(minima.size(), 4u);
    ASSERT_EQ(pairs.size(), minima.size());
    std::vector<std::pair<double, double>> sorted(pairs.begin(), pairs.end());
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < minima.size(); ++k) {
        EXPECT_NEAR(sorted[k].first, minima[k], 2.0 / n);
        // A true minimum: the distance vector is normal to both traces, and
        // the squared distance is the lift (0.01 squared).
        double p[3], dp[3], q[3], dq[3];
        a->Evaluate(sorted[k].first, p, dp);
        b->Evaluate(sorted[k].second, q, dq);
        const double w[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        EXPECT_NEAR(w[0] * dp[0] + w[1] * dp[1] + w[2] * dp[2], 0.0, 1e-8);
        EXPECT_NEAR(w[0] * dq[0] + w[1] * dq[1] + w[2] * dq[2], 0.0, 1e-8);
        EXPECT_NEAR(w[0] * w[0] + w[1] * w[1] + w[2] * w[2], 1e-4, 1e-8);
    }
}

TEST(DistanceSolvers, AllMinimaWithParallelSeeds) {
    // Two collinear segments meeting end to start: with parallel tangents
    // at the seeds the range ends decide; the single contact away from the
    // seed comes with the seed pair.
    CurveRef first = DistanceSolversSegment({0, 0, 0}, {2, 0, 0});
    CurveRef second = DistanceSolversSegment({2, 0, 0}, {4, 0, 0});
    CurvePairTraces traces(first.Get(), second.Get());
    const double range[2] = {0.0, 1.0};
    const double seed1 = 0.5;
    const double seed2 = 0.5;
    KrxTraceParameterPairs pairs;
    FindTraceDistanceMinima(&traces, range, range, pairs, 1e-6, &seed1, &seed2, -1);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_NEAR(pairs[0].first, 1.0, 1e-9);
    EXPECT_NEAR(pairs[0].second, 0.0, 1e-9);
    EXPECT_EQ(pairs[1].first, seed1);
    EXPECT_EQ(pairs[1].second, seed2);

    // Parallel but apart: no probe answers, the subdivision finds nothing.
    CurveRef apart = DistanceSolversSegment({0, 1, 0}, {2, 1, 0});
    CurvePairTraces far(first.Get(), apart.Get());
    pairs.clear();
    FindTraceDistanceMinima(&far, range, range, pairs, 1e-6, &seed1, &seed2, -1);
    EXPECT_TRUE(pairs.empty());
}

TEST(DistanceSolvers, AllMinimaOfCrossingSegmentsIsOnePair) {
    // The crossing lies on the midpoint split of the first division: found
    // from several boxes, recorded once.
    CurveRef a = DistanceSolversSegment({0, 0, 0}, {2, 2, 0});
    CurveRef b = DistanceSolversSegment({0, 2, 0}, {2, 0, 0});
    CurvePairTraces traces(a.Get(), b.Get());
    const double range[2] = {0.0, 1.0};
    KrxTraceParameterPairs pairs;
    FindTraceDistanceMinima(&traces, range, range, pairs, 1e-6, nullptr, nullptr, -1);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_NEAR(pairs[0].first, 0.5, 1e-7);
    EXPECT_NEAR(pairs[0].second, 0.5, 1e-7);

    // Ranges narrower than 0.001 are not subdivided: nothing to find.
    const double narrow[2] = {0.2, 0.2005};
    pairs.clear();
    FindTraceDistanceMinima(&traces, narrow, narrow, pairs, 1e-6, nullptr, nullptr, -1);
    EXPECT_TRUE(pairs.empty());
    FindTraceDistanceMinima(nullptr, range, range, pairs, 1e-6, nullptr, nullptr, -1);
    EXPECT_TRUE(pairs.empty());
}

namespace {

// A wavy bicubic patch over [0, 2] x [-1, 1]: u runs along x, v along y.
HevKrRefPtr<KrxNurbsDiPar> WavyBoundaryPatch(double x0, double y0, double z0, double phase) {
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.insert(net.end(), {x0 + 1.1 * i + 0.1 * j, y0 + 0.9 * j - 0.05 * i,
                                   z0 + 0.4 * std::sin(0.9 * i + 0.6 * j + phase)});
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(4, 0.0, 2.0, 0.001), KrxKnotVector(4, -1.0, 1.0, 0.001), 3, false));
}

}  // namespace

TEST(DistanceSolvers, BoundaryPairTracesFollowTheSides) {
    auto s1 = WavyBoundaryPatch(0.0, 0.0, 0.0, 0.0);
    auto s2 = WavyBoundaryPatch(0.5, 1.0, 1.0, 0.7);
    for (int side1 = 0; side1 < 4; ++side1) {
        for (int side2 = 0; side2 < 4; ++side2) {
            SCOPED_TRACE(testing::Message() << "sides " << side1 << " " << side2);
            KrxMathSpecialSolverTraceDistMin solver(side1, s1.Get(), side2, s2.Get());
            EXPECT_EQ(solver.GetSide(1), side1);
            EXPECT_EQ(solver.GetSide(2), side2);
            // The ranges are the varying parameter's domain.
            double r1[2], r2[2];
            solver.GetSolution(r1, r2);
            EXPECT_EQ(r1[0], solver.GetVaryingIndex(1) == 0 ? 0.0 : -1.0);
            EXPECT_EQ(r1[1], solver.GetVaryingIndex(1) == 0 ? 2.0 : 1.0);
            EXPECT_EQ(solver.GetVaryingIndex(2), side2 % 2);
            // Trace 1 is the boundary of surface 1, any other index that of
            // surface 2; derivatives are along the varying parameter.
            for (const int trace : {1, 2, 7}) {
                const KrxNurbsDiPar& s = trace == 1 ? *s1 : *s2;
                const int k = trace == 1 ? 1 : 2;
                double uv[2];
                solver.GetSurfaceParameters(trace, 0.3, uv);
                double point[3], d1[3], d2[3];
                solver.EvaluateTrace(trace, 0.3, point, d1, d2);
                double sU, eU, sV, eV;
                s.GetDomain(sU, eU, sV, eV);
                const int side = solver.GetSide(k);
                if (side == 0 || side == 2) {
                    EXPECT_EQ(uv[1], side == 0 ? sV : eV);
                    EXPECT_NEAR(uv[0], sU + 0.3 * (eU - sU), 1e-15);
                } else {
                    EXPECT_EQ(uv[0], side == 1 ? sU : eU);
                    EXPECT_NEAR(uv[1], sV + 0.3 * (eV - sV), 1e-15);
                }
                Krx3DPoint p;
                s.EvaluatePointTo(uv, p);
                EXPECT_NEAR(p.DistanceTo(Krx3DPoint(point)), 0.0, 1e-14);
                // First derivative by the real parameter: central difference.
                const int varying = solver.GetVaryingIndex(k);
                const double length = varying == 0 ? eU - sU : eV - sV;
                const double h = 1e-6;
                double a[3], b[3];
                solver.EvaluateTrace(trace, 0.3 + h, a, nullptr, nullptr);
                solver.EvaluateTrace(trace, 0.3 - h, b, nullptr, nullptr);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(d1[c], (a[c] - b[c]) / (2.0 * h * length), 1e-6);
                }
            }
            // Analytic against finite-difference Jacobian, also on narrowed
            // ranges.
            DistanceSolversExpectJacobianMatchesDifferences(solver, {0.2, 0.7});
            const double n1[2] = {r1[0] + 0.1, r1[1] - 0.3};
            const double n2[2] = {r2[0] + 0.2, r2[1]};
            solver.SetInput(n1, n2);
            DistanceSolversExpectJacobianMatchesDifferences(solver, {0.6, 0.35});
        }
    }
    // A side outside 0..3 is side 0.
    KrxMathSpecialSolverTraceDistMin odd(9, s1.Get(), -2, s2.Get());
    EXPECT_EQ(odd.GetSide(1), 0);
    EXPECT_EQ(odd.GetSide(2), 0);
}

TEST(DistanceSolvers, BoundaryPairMeasuresAndSampledStart) {
    // Flat patches whose boundaries cross: side 0 of the first along x at
    // y = 0, side 1 of the second along y at x = 1.3, both in z = 0.
    const double knots[2] = {0.0, 1.0};
    const int mult[2] = {2, 2};
    const KrxKnotVector kv(2, 2, knots, mult);
    auto first = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar({0, 0, 0, 0, 1, 0, 4, 0, 0, 4, 1, 0}, kv, kv, 3, false));
    auto second = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar({1.3, -2, 0, 1.3, 2, 0, 3, -2, 1, 3, 2, 1}, kv, kv, 3, false));
    KrxMathSpecialSolverTraceDistMin crossing(0, first.Get(), 1, second.Get());
    double x[2];
    // The chord search already lands on the crossing.
    EXPECT_NEAR(crossing.Solve(x, 1), 0.0, 1e-12);
    EXPECT_NEAR(x[0], 1.3 / 4.0, 1e-12);
    EXPECT_NEAR(x[1], 0.5, 1e-12);

    // Lifted by 2 above the crossing: Solve gives the plain distance,
    // DistanceAt the squared one.
    auto lifted = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar({1.3, -2, 2, 1.3, 2, 2, 3, -2, 3, 3, 2, 3}, kv, kv, 3, false));
    KrxMathSpecialSolverTraceDistMin apart(0, first.Get(), 1, lifted.Get());
    EXPECT_NEAR(apart.Solve(x, 2), 2.0, 1e-12);
    EXPECT_NEAR(apart.DistanceAt(x), 4.0, 1e-12);
    // The point-to-trace distance of the two-trace interface works on the
    // boundaries: from (2, 1, 5) to the boundary u = 0 of the lifted patch.
    double t = -1.0;
    const double d = apart.DistanceToPoint(2, Krx3DPoint(2.0, 1.0, 5.0), t);
    EXPECT_NEAR(t, 0.75, 1e-7);  // (1.3, 1, 2)
    EXPECT_NEAR(d, 0.49 + 9.0, 1e-9);
}

TEST(DistanceSolvers, AllMinimaOfTwoBoundaries) {
    // Side 0 of a flat patch (the x axis) against a boundary that dips to
    // z = 0.01 twice: the subdivision search finds both places.
    const double knots[2] = {0.0, 1.0};
    const int mult[2] = {2, 2};
    auto flat = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(
        {0, 0, 0, 0, 1, 0, 6, 0, 0, 6, 1, 0}, KrxKnotVector(2, 2, knots, mult), KrxKnotVector(2, 2, knots, mult), 3,
        false));
    std::vector<double> net;
    for (int i = 0; i < 7; ++i) {
        const double z = 0.01 + (i == 0 || i == 3 || i == 6 ? 1.0 : 0.0);
        net.insert(net.end(), {1.0 * i, 0.0, z, 1.0 * i, 1.0, z + 1.0});
    }
    // Order 3 along, uniform: the boundary v = 0 comes down to z = 0.01 at
    // the midpoints (1.5, 0, 0.01) and (4.5, 0, 0.01) of two control legs.
    const double along[6] = {0, 1, 2, 3, 4, 5};
    const int alongMult[6] = {3, 1, 1, 1, 1, 3};
    auto dips = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(
        net, KrxKnotVector(3, 6, along, alongMult), KrxKnotVector(2, 2, knots, mult), 3, false));
    KrxMathSpecialSolverTraceDistMin solver(0, flat.Get(), 0, dips.Get());
    double r1[2], r2[2];
    solver.GetSolution(r1, r2);
    KrxTraceParameterPairs pairs;
    FindTraceDistanceMinima(&solver, r1, r2, pairs, 0.01, nullptr, nullptr, -1);
    ASSERT_EQ(pairs.size(), 2u);
    std::sort(pairs.begin(), pairs.end());
    solver.SetInput(r1, r2);  // the search leaves the ranges of its last box
    for (const auto& p : pairs) {
        // A true minimum: the boundary points are normal to both boundaries.
        double x[2] = {(p.first - r1[0]) / (r1[1] - r1[0]), (p.second - r2[0]) / (r2[1] - r2[0])};
        double f[3];
        solver.Evaluate(x, f);
        EXPECT_NEAR(f[0], 0.0, 1e-9);
        EXPECT_NEAR(f[1], 0.0, 1e-9);
        EXPECT_NEAR(f[2], 1e-4, 1e-10);
    }
    // The flat boundary runs over x = 6 u.
    EXPECT_NEAR(6.0 * pairs[0].first, 1.5, 1e-6);
    EXPECT_NEAR(6.0 * pairs[1].first, 4.5, 1e-6);
}

namespace {

// Distance from p to the segment a-b by the clamped foot (a point for a
// segment of zero length).
double PointToSegmentDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector ab = b - a;
    const double length2 = ab.Dot(ab);
    double s = length2 > 0.0 ? (p - a).Dot(ab) / length2 : 0.0;
    s = std::min(1.0, std::max(0.0, s));
    return p.DistanceTo(a + ab * s);
}

// Brute-force distance of two segments: the distance of a point running
// along the first to the second is convex in its fraction, scanned densely
// and refined by golden sections.
double BruteSegmentDistance(const Krx3DPoint& a0, const Krx3DPoint& a1, const Krx3DPoint& b0, const Krx3DPoint& b1) {
    const Krx3DVector u = a1 - a0;
    return KrxGoldenSection::ScannedMinimum(
        [&](double s) { return PointToSegmentDistance(a0 + u * s, b0, b1); }, 0.0, 1.0, 400, 120);
}

}  // namespace

// The chord distance is the distance of the two segments wherever their
// nearest points lie: both inside, one inside and one at an end (side by
// side), both at ends; for parallel, collinear, crossing, zero-length and
// nearly parallel chords, and for random chords at several scales. The
// fractions it answers lie on the chords and give that distance.
TEST(DistanceSolvers, ChordPairDistanceIsTheBruteForceSegmentDistanceForAnyPair) {
    struct Case {
        const char* what;
        Krx3DPoint a0, a1, b0, b1;
    };
    std::vector<Case> cases = {
        {"side by side, slanted away", {0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {3, 3, 0}},
        {"side by side, one end over the other", {0, 0, 0}, {4, 0, 0}, {5, 1, 0.5}, {7, -2, 0.5}},
        {"parallel, overlapping", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {3, 1, 0}},
        {"parallel, apart along", {0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}},
        {"antiparallel, overlapping", {0, 0, 0}, {2, 0, 0}, {3, 0, 1}, {1, 0, 1}},
        {"parallel, one inside the other", {0, 0, 0}, {5, 0, 0}, {2, 0.5, 0.5}, {3, 0.5, 0.5}},
        {"collinear, overlapping", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}},
        {"collinear, apart", {0, 0, 0}, {1, 0, 0}, {2.5, 0, 0}, {3, 0, 0}},
        {"crossing", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}},
        {"skew, crossing over inside", {0, 0, 0}, {2, 0, 0}, {1, -1, 0.3}, {1, 1, 0.3}},
        {"skew, feet beyond both", {0, 0, 0}, {1, 0, 0}, {3, -1, 1}, {3, 1, 1}},
        {"T, end on the other's inside", {0, 0, 0}, {4, 0, 0}, {1.5, 0.2, 0}, {1.5, 3, 0}},
        {"first of zero length", {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {2, 0, 0}},
        {"second of zero length", {0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {3, 1, 0}},
        {"both of zero length", {1, 2, 3}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}},
        {"nearly parallel", {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {1.5, 1 + 1e-9, 1e-9}},
        {"nearly parallel, crossing over", {0, 0, 0}, {1, 0, 0}, {0, -1e-7, 1e-3}, {1, 1e-7, 1e-3}},
        {"short against long", {0, 0, 0}, {1e-6, 0, 0}, {-5, 3, 0}, {5, 3.00001, 0}},
    };
    std::mt19937 random(20270103);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (double scale : {1e-3, 1.0, 100.0}) {
        for (int k = 0; k < 300; ++k) {
            auto point = [&] { return Krx3DPoint(scale * unit(random), scale * unit(random), scale * unit(random)); };
            const Krx3DPoint a0 = point(), a1 = point(), b0 = point(), b1 = point();
            cases.push_back({"random", a0, a1, b0, b1});
            // A parallel copy of the first, shifted: side by side.
            const Krx3DVector shift = b0 - a0;
            cases.push_back({"random parallel", a0, a1, a0 + shift * 0.3 + (a1 - a0) * 0.5, a1 + shift * 0.3});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double tau1 = -1.0;
        double tau2 = -1.0;
        const double d = ChordPairDistance(c.a0, c.a1, c.b0, c.b1, tau1, tau2);
        const double size = std::max({c.a0.DistanceTo(c.a1), c.b0.DistanceTo(c.b1), c.a0.DistanceTo(c.b0), 1e-12});
        const double brute = std::min(BruteSegmentDistance(c.a0, c.a1, c.b0, c.b1),
                                      BruteSegmentDistance(c.b0, c.b1, c.a0, c.a1));
        EXPECT_NEAR(d, brute, 1e-9 * size);
        ASSERT_GE(tau1, 0.0);
        ASSERT_LE(tau1, 1.0);
        ASSERT_GE(tau2, 0.0);
        ASSERT_LE(tau2, 1.0);
        const Krx3DPoint p = c.a0 + (c.a1 - c.a0) * tau1;
        const Krx3DPoint q = c.b0 + (c.b1 - c.b0) * tau2;
        EXPECT_NEAR(p.DistanceTo(q), d, 1e-12 * size);
    }
}

// A trace ending just off the other one, approaching it at a shallow angle
// so that its straight extension meets the other trace farther on: the
// nearest pair is the end against its foot, a minimum on the edge of the
// parameter square below the tolerance. The search must find it wherever
// the foot lies and whichever end rests there (an extension's meeting
// point, cut back to the end, measures the end against the wrong point).
TEST(DistanceSolvers, AllMinimaFindATraceEndRestingBesideTheOtherTrace) {
    struct Case {
        double foot;   // x of the resting end on the first trace (x from 0 to 3)
        double lift;   // its height above the first trace
        Krx3DPoint away;  // from the resting end to the other end of trace 2
        bool endFirst;    // trace 2 starts at the resting end
    };
    const std::vector<Case> cases = {
        {2.0, 0.02, {-2.0, 0.5, 0.0}, false},  {2.0, 0.02, {-2.0, 0.5, 0.0}, true},
        {0.9, 0.015, {2.0, 0.4, 0.1}, false},  {2.6, 0.025, {-1.5, 0.3, -0.2}, true},
        {1.3, 0.01, {1.0, 0.1, 0.05}, false},  {2.3, 0.02, {1.2, 0.25, 0.0}, true},
    };
    const double tolerance = 1e-3;  // on the squared distance
    for (const Case& c : cases) {
        SCOPED_TRACE(c.foot);
        SCOPED_TRACE(c.endFirst);
        CurveRef first = DistanceSolversSegment({0, 0, 0}, {3, 0, 0});
        const Krx3DPoint rest(c.foot, c.lift, 0.0);
        const Krx3DPoint other = rest + Krx3DVector(c.away[0], c.away[1], c.away[2]);
        CurveRef second = c.endFirst ? DistanceSolversSegment(rest, other) : DistanceSolversSegment(other, rest);
        CurvePairTraces traces(first.Get(), second.Get());
        const double range[2] = {0.0, 1.0};
        KrxTraceParameterPairs pairs;
        FindTraceDistanceMinima(&traces, range, range, pairs, tolerance, nullptr, nullptr, -1);
        // The nearest pair over the whole square by brute force: trace 2's
        // points against the straight first trace.
        double at = 0.0;
        const double brute = KrxGoldenSection::ScannedMinimum(
            [&](double u) {
                const Krx3DPoint p = DistanceSolversPointOf(*second, u);
                return PointToSegmentDistance(p, Krx3DPoint(0, 0, 0), Krx3DPoint(3, 0, 0));
            },
            0.0, 1.0, 2000, 100, &at);
        ASSERT_LT(brute * brute, tolerance);
        EXPECT_NEAR(at, c.endFirst ? 0.0 : 1.0, 1e-6);
        bool found = false;
        for (const auto& pair : pairs) {
            const double x[2] = {pair.first, pair.second};
            traces.SetInput(range, range);
            EXPECT_LT(traces.DistanceAt(x), tolerance);
            found = found || (std::fabs(pair.first - c.foot / 3.0) < 1e-6 && std::fabs(pair.second - at) < 1e-6);
        }
        EXPECT_TRUE(found);
    }
}
