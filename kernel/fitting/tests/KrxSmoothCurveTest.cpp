// Curve fairing: sampling, measurement, the linearised step, knot placement
// and the driver, checked against plain evaluation, brute-force distances
// and an arc-length fairness energy computed here.
#include "kernel/fitting/KrxSmoothCurve.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/tests/KrxSmoothCurveMeasures.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "testing/KrxCurveBruteForce.h"
#include "testing/KrxTestCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Curve = HevKrRefPtr<KrxNurbsMonoForm>;
namespace M = KrxSmoothCurveMeasures;

// A rising, bending space arc as the control points of a clamped uniform
// curve, with Gaussian noise on the inner control points.
std::vector<double> ArcPoints(int n, double noise, unsigned seed, double scale) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<double> p;
    for (int k = 0; k < n; ++k) {
        const double s = static_cast<double>(k) / (n - 1);
        double x = 10.0 * std::cos(2.0 * s);
        double y = 10.0 * std::sin(2.0 * s);
        double z = 3.0 * s * s;
        if (k > 0 && k < n - 1) {
            x += noise * gauss(rng);
            y += noise * gauss(rng);
            z += noise * gauss(rng);
        }
        p.insert(p.end(), {scale * x, scale * y, scale * z});
    }
    return p;
}

Curve NoisyArc(int n, int order, double noise, unsigned seed, double scale = 1.0) {
    return KrxTestCurves::Polynomial(ArcPoints(n, noise, seed, scale), order);
}

Curve Copy(const KrxNurbsMonoForm& c) { return Curve::Adopt(new KrxNurbsMonoForm(c)); }

// A curve on explicit knots (clamped, order `order`).
Curve OnKnots(const std::vector<double>& points, int order, const std::vector<double>& knots) {
    std::vector<int> mult(knots.size(), 1);
    mult.front() = order;
    mult.back() = order;
    KrxKnotVector kv(order, static_cast<int>(knots.size()), knots.data(), mult.data());
    return Curve::Adopt(new KrxNurbsMonoForm(points, kv, 3, 1, false));
}

void ControlPoint(const KrxNurbsMonoForm& c, int k, double* out) { c.GetControlPointRaw(0, k, out); }

bool SameControlPoint(const KrxNurbsMonoForm& a, int i, const KrxNurbsMonoForm& b, int j) {
    double p[3], q[3];
    ControlPoint(a, i, p);
    ControlPoint(b, j, q);
    return std::memcmp(p, q, sizeof p) == 0;
}

double DistanceFromLine(const double* base, const double* direction, const double* q) {
    const double v[3] = {q[0] - base[0], q[1] - base[1], q[2] - base[2]};
    const double dd = direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
    const double along = (v[0] * direction[0] + v[1] * direction[1] + v[2] * direction[2]) / dd;
    const double r[3] = {v[0] - along * direction[0], v[1] - along * direction[1], v[2] - along * direction[2]};
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

// Sine of the angle between the end legs of two curves (start or end), and
// the cosine (to tell a reversed leg).
void EndLegAngle(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b, bool atStart, double& sine, double& cosine) {
    const int na = a.GetNumberOfControlPoints();
    const int nb = b.GetNumberOfControlPoints();
    double a0[3], a1[3], b0[3], b1[3];
    ControlPoint(a, atStart ? 0 : na - 1, a0);
    ControlPoint(a, atStart ? 1 : na - 2, a1);
    ControlPoint(b, atStart ? 0 : nb - 1, b0);
    ControlPoint(b, atStart ? 1 : nb - 2, b1);
    const double u[3] = {a1[0] - a0[0], a1[1] - a0[1], a1[2] - a0[2]};
    const double v[3] = {b1[0] - b0[0], b1[1] - b0[1], b1[2] - b0[2]};
    const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    sine = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / (lu * lv);
    cosine = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (lu * lv);
}

// Both end legs of b point the way of a's (start and end): the sine of
// their angle below tolerance and the cosine positive.
void ExpectSameEndLegDirections(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b, double tolerance,
                                const std::string& label) {
    for (bool atStart : {true, false}) {
        double sine = 1.0, cosine = 0.0;
        EndLegAngle(a, b, atStart, sine, cosine);
        EXPECT_LT(sine, tolerance) << label << (atStart ? " start" : " end");
        EXPECT_GT(cosine, 0.0) << label << (atStart ? " start" : " end");
    }
}

// A random noisy cubic: 8 to 27 control points of a clamped uniform cubic
// along a random smooth space curve (a drift plus three sine waves of
// random amplitude, frequency and phase, a few units across), with Gaussian
// noise of the given size on the inner control points.
Curve RandomNoisyCubic(std::mt19937& rng, double noise) {
    std::uniform_int_distribution<int> count(8, 27);
    std::uniform_real_distribution<double> amplitude(0.0, 1.5);
    std::uniform_real_distribution<double> frequency(0.5, 2.0);
    std::uniform_real_distribution<double> phase(0.0, 6.283185307179586);
    std::uniform_real_distribution<double> drift(-1.0, 1.0);
    std::normal_distribution<double> gauss(0.0, 1.0);
    const int n = count(rng);
    double a[3], f[3], ph[3], d[3];
    for (int r = 0; r < 3; ++r) {
        a[r] = amplitude(rng);
        f[r] = frequency(rng);
        ph[r] = phase(rng);
        d[r] = drift(rng);
    }
    d[0] += 4.0;
    std::vector<double> p;
    for (int k = 0; k < n; ++k) {
        const double s = static_cast<double>(k) / (n - 1);
        for (int r = 0; r < 3; ++r) {
            double x = d[r] * s + a[r] * std::sin(3.141592653589793 * f[r] * s + ph[r]);
            if (k > 0 && k < n - 1) {
                x += noise * gauss(rng);
            }
            p.push_back(x);
        }
    }
    return KrxTestCurves::Polynomial(p, 4);
}

// Sampled targets and parameters of an input for the step tests.
struct Samples {
    std::vector<double> parameters;
    Krx3AxesArray targets;
    std::vector<double> squared;
};

Samples SampleOf(KrxSmoothCurve& s, const KrxNurbsMonoForm& input) {
    Samples out;
    s.SampleCurve(&input, input.GetKnotVectorConst(), 4, out.parameters, out.targets);
    return out;
}

// The squared distances of work from the samples' targets, into
// samples.squared; false when the measure fails.
bool MeasureSquared(KrxSmoothCurve& s, KrxNurbsMonoForm* work, Samples& samples) {
    return s.MeasureDeviation(work, samples.parameters, samples.targets, nullptr, nullptr, &samples.squared);
}

// The knot targets for refitting work to samples of input: work measured
// against the samples, the targets built with the tolerance.
void KnotTargetsOf(KrxSmoothCurve& s, const KrxNurbsMonoForm& input, KrxNurbsMonoForm* work, double tolerance,
                   KrxSmoothCurve::KnotTargets& targets) {
    Samples samples = SampleOf(s, input);
    ASSERT_TRUE(MeasureSquared(s, work, samples));
    s.BuildKnotTargets(work->GetKnotVectorConst(), 1, &samples.parameters, &samples.squared, targets, tolerance);
}

}  // namespace

// ---------------------------------------------------------------- sampling

TEST(KrxSmoothCurve, SampleCurveSpreadsFiveCMinusThreeSamplesOverTheGrevilleAbscissae) {
    struct Case {
        int order;
        std::vector<double> knots;
    };
    const Case cases[] = {
        {3, {0.0, 0.5, 1.0}},                      // c = 4
        {4, {0.0, 0.2, 0.3, 0.7, 1.0}},            // c = 7, uneven
        {6, {0.0, 1.0, 2.5, 3.0, 4.0, 7.0, 9.0}},  // c = 11 on [0, 9]
        {2, {0.0, 0.1, 0.4, 0.5, 2.0}},            // c = 5, polyline
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.knots.size()) - 2 + c.order;
        Curve curve = OnKnots(ArcPoints(n, 0.2, 3, 1.0), c.order, c.knots);
        KrxSmoothCurve s;
        std::vector<double> parameters;
        Krx3AxesArray points;
        s.SampleCurve(curve.Get(), curve->GetKnotVectorConst(), 4, parameters, points);
        ASSERT_EQ(static_cast<int>(parameters.size()), 5 * n - 3) << "order " << c.order;
        ASSERT_EQ(points.GetSize1(), 5 * n - 3);
        ASSERT_EQ(points.GetSize2(), 1);
        ASSERT_EQ(points.GetSize3(), 3);
        const std::vector<double> expected = M::SampleParameters(curve->GetKnotVectorConst());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_NEAR(parameters[k], expected[k], 1e-12 * (1.0 + std::fabs(expected[k])));
            double x[3];
            M::Point(*curve, parameters[k], x);
            for (int r = 0; r < 3; ++r) {
                EXPECT_EQ(points.GetData()[3 * k + r], x[r]);
            }
        }
        EXPECT_EQ(parameters.front(), c.knots.front());
        EXPECT_EQ(parameters.back(), c.knots.back());
    }
}

// ------------------------------------------------------------- measurement

TEST(KrxSmoothCurve, MeasureDeviationAgreesWithBruteForceDistances) {
    Curve input = NoisyArc(12, 4, 0.0, 1);
    Curve moved = NoisyArc(12, 4, 0.05, 2);
    KrxSmoothCurve s;
    Samples samples = SampleOf(s, *input);
    double mean = -1.0, largest = -1.0;
    ASSERT_TRUE(s.MeasureDeviation(moved.Get(), samples.parameters, samples.targets, &mean, &largest,
                                   &samples.squared));
    const int N = static_cast<int>(samples.parameters.size());
    ASSERT_EQ(static_cast<int>(samples.squared.size()), N);
    double sum = 0.0, worst = 0.0;
    for (int i = 0; i < N; ++i) {
        const double* X = samples.targets.GetData() + 3 * i;
        const double brute = KrxCurveBruteForce::BruteDistance(*moved, Krx3DPoint(X), 0.0, 1.0, 400);
        EXPECT_NEAR(std::sqrt(samples.squared[static_cast<std::size_t>(i)]), brute, 1e-7) << i;
        // The stored parameter is the foot of that distance.
        double c[3];
        M::Point(*moved, samples.parameters[static_cast<std::size_t>(i)], c);
        const double d2 = (c[0] - X[0]) * (c[0] - X[0]) + (c[1] - X[1]) * (c[1] - X[1]) + (c[2] - X[2]) * (c[2] - X[2]);
        EXPECT_NEAR(d2, samples.squared[static_cast<std::size_t>(i)], 1e-12);
        sum += d2;
        worst = std::max(worst, std::sqrt(d2));
    }
    EXPECT_NEAR(mean, sum / (N - 1), 1e-12);
    EXPECT_NEAR(largest, worst, 1e-12);
    // The point of largest deviation is the curve point of the worst sample.
    const Krx3DPoint& p = s.GetPointOfLargestDeviation();
    EXPECT_LT(KrxCurveBruteForce::BruteDistance(*moved, p, 0.0, 1.0, 400), 1e-9);
}

TEST(KrxSmoothCurve, AFailedProjectionEndsTheMeasureAtOnce) {
    Curve input = NoisyArc(10, 4, 0.0, 1);
    Curve moved = NoisyArc(10, 4, 0.05, 5);
    KrxSmoothCurve s;
    Samples samples = SampleOf(s, *input);
    const int bad = 9;
    samples.targets.GetData()[3 * bad + 1] = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> before = samples.parameters;
    double mean = -1.0, largest = -1.0;
    EXPECT_FALSE(s.MeasureDeviation(moved.Get(), samples.parameters, samples.targets, &mean, &largest,
                                    &samples.squared));
    // Outputs of a failed measure are not written.
    EXPECT_EQ(mean, -1.0);
    EXPECT_EQ(largest, -1.0);
    int changed = 0;
    for (int i = 0; i < bad; ++i) {
        // Earlier samples already hold their foot parameters: the distance
        // vector is normal to the curve there.
        const double t = samples.parameters[static_cast<std::size_t>(i)];
        changed += t != before[static_cast<std::size_t>(i)] ? 1 : 0;
        double P[4], D1[4];
        moved->EvaluateFormRaw(t, true, 0, P, D1);
        const double* X = samples.targets.GetData() + 3 * i;
        const double dot = (X[0] - P[0]) * D1[0] + (X[1] - P[1]) * D1[1] + (X[2] - P[2]) * D1[2];
        EXPECT_NEAR(dot, 0.0, 1e-6) << i;
    }
    EXPECT_GT(changed, 0);
    for (std::size_t i = bad; i < before.size(); ++i) {
        EXPECT_EQ(samples.parameters[i], before[i]) << i;
    }
}

// ------------------------------------------------------------ linear system

TEST(KrxSmoothCurve, IrregularityRowsOnEqualSpacingsAreTheScaledThirdDifference) {
    // Order 2 on uniform knots: the Greville abscissae are the knots, h apart.
    const int n = 9;
    const double h = 0.25;
    std::vector<double> knots;
    for (int k = 0; k < n; ++k) {
        knots.push_back(h * k);
    }
    Curve curve = OnKnots(ArcPoints(n, 0.3, 11, 1.0), 2, knots);
    KrxSmoothCurve s;
    int row = 0;
    s.BuildIrregularityRows(curve.Get(), row);
    ASSERT_EQ(row, 3 * (n - 3));
    const KrxSparseMatrix& A = s.GetMatrix();
    const double expected[4] = {-3.0, 9.0, -9.0, 3.0};
    const double h4 = h * h * h * h;
    for (int i = 0; i + 3 < n; ++i) {
        for (int r = 0; r < 3; ++r) {
            const int q = 3 * i + r;
            ASSERT_EQ(A.GetRowEntryCount(q), 4);
            EXPECT_EQ(s.GetRowKinds()[static_cast<std::size_t>(q)], KrxSmoothCurve::kIrregularityRow);
            double rhs = 0.0;
            for (int j = 0; j < 4; ++j) {
                EXPECT_NEAR(A.GetRowValues(q)[j] * h4, expected[j], 1e-12);
                EXPECT_EQ(A.GetRowColumns(q)[j], 3 * (i + j) + r);
                double P[3];
                ControlPoint(*curve, i + j, P);
                rhs -= expected[j] / h4 * P[r];
            }
            EXPECT_NEAR(s.GetRightHandSide()[static_cast<std::size_t>(q)], rhs, 1e-9 * std::fabs(rhs) + 1e-9);
        }
    }
}

TEST(KrxSmoothCurve, IrregularityRowsVanishOnControlPointsAffineInTheGrevilleAbscissae) {
    // Uneven knots: a control polygon that is an affine image of the
    // Greville abscissae (a straight, evenly parametrised line) is regular.
    const std::vector<double> knots = {0.0, 0.1, 0.35, 0.4, 0.8, 1.0};
    const int order = 4;
    KrxKnotVector kv(order, 6, knots.data(), std::vector<int>{4, 1, 1, 1, 1, 4}.data());
    const std::vector<double> g = M::Greville(kv);
    std::vector<double> points;
    for (double x : g) {
        points.insert(points.end(), {1.0 + 2.0 * x, -3.0 + 0.5 * x, 4.0 * x});
    }
    Curve curve = Curve::Adopt(new KrxNurbsMonoForm(points, kv, 3, 1, false));
    KrxSmoothCurve s;
    int row = 0;
    s.BuildIrregularityRows(curve.Get(), row);
    const int n = static_cast<int>(g.size());
    ASSERT_EQ(row, 3 * (n - 3));
    for (int q = 0; q < row; ++q) {
        double size = 0.0;
        for (int j = 0; j < 4; ++j) {
            size = std::max(size, std::fabs(s.GetMatrix().GetRowValues(q)[j]));
        }
        EXPECT_NEAR(s.GetRightHandSide()[static_cast<std::size_t>(q)], 0.0, 1e-12 * size * 10.0) << q;
    }
}

TEST(KrxSmoothCurve, RowWeightsGiveEachKindItsTotalWeight) {
    Curve input = NoisyArc(10, 4, 0.0, 1);
    Curve moved = NoisyArc(10, 4, 0.05, 2);
    KrxSmoothCurve s;
    Samples samples = SampleOf(s, *input);
    ASSERT_TRUE(MeasureSquared(s, moved.Get(), samples));
    int row = 0;
    s.BuildPointAndSmoothRows(moved.Get(), samples.parameters, samples.targets, row);
    s.BuildIrregularityRows(moved.Get(), row);
    const int N = static_cast<int>(samples.parameters.size());
    const int n = moved->GetNumberOfControlPoints();
    ASSERT_EQ(row, 3 * n + 6 * N - 24);
    ASSERT_EQ(s.GetRowCount(), row);
    const double w = 0.75;
    s.ComputeRowWeights(w);
    double total[3] = {0.0, 0.0, 0.0};
    int counts[3] = {0, 0, 0};
    for (int q = 0; q < row; ++q) {
        double norm2 = 0.0;
        for (int e = 0; e < s.GetMatrix().GetRowEntryCount(q); ++e) {
            norm2 += s.GetMatrix().GetRowValues(q)[e] * s.GetMatrix().GetRowValues(q)[e];
        }
        const double wq = s.GetRowWeights()[static_cast<std::size_t>(q)];
        const int kind = s.GetRowKinds()[static_cast<std::size_t>(q)];
        const int slot = kind == KrxSmoothCurve::kPointRow ? 0 : kind == KrxSmoothCurve::kSmoothRow ? 1 : 2;
        total[slot] += wq * wq * norm2;
        ++counts[slot];
    }
    EXPECT_EQ(counts[0], 3 * (N - 2));
    EXPECT_EQ(counts[1], 3 * (N - 3));
    EXPECT_EQ(counts[2], 3 * (n - 3));
    EXPECT_NEAR(total[0], 1.0, 1e-12);
    EXPECT_NEAR(total[1], w * w, 1e-12);
    EXPECT_NEAR(total[2], w * w, 1e-12);
}

TEST(KrxSmoothCurve, PointRowsLinearizeTheFootDistance) {
    // One step without fairing weight moves the curve onto its targets: the
    // point rows are the Jacobian of the foot distance.
    Curve input = NoisyArc(9, 4, 0.0, 1);
    Curve moved = NoisyArc(9, 4, 0.02, 4);
    KrxSmoothCurve s;
    Samples samples = SampleOf(s, *input);
    double before = 0.0, after = 0.0;
    ASSERT_TRUE(s.MeasureDeviation(moved.Get(), samples.parameters, samples.targets, nullptr, &before,
                                   &samples.squared));
    ASSERT_TRUE(s.RunSmoothingPass(moved.Get(), samples.parameters, samples.targets, samples.squared, 0.0, 2, 1,
                                   &after, nullptr));
    EXPECT_LT(after, 0.05 * before);
    EXPECT_NEAR(after, M::MaxDistance(M::SamplePoints(*input), *moved), 1e-7);
}

TEST(KrxSmoothCurve, StepsKeepTheEndsAndFromVersion11TheEndTangentLines) {
    struct Case {
        int version;
        int n;
        bool tangentsKept;
    };
    const Case cases[] = {{1, 12, false}, {10, 12, false}, {11, 12, true}, {12, 12, true}, {11, 4, true},
                          {11, 5, true}};
    for (const Case& c : cases) {
        Curve input = NoisyArc(c.n, 4, 0.08, 21);
        Curve work = Copy(*input);
        KrxSmoothCurve s;
        Samples samples = SampleOf(s, *input);
        ASSERT_TRUE(MeasureSquared(s, work.Get(), samples));
        for (int pass = 0; pass < 3; ++pass) {
            s.RunSmoothingPass(work.Get(), samples.parameters, samples.targets, samples.squared, 2.0, 3, c.version,
                               nullptr, nullptr);
        }
        EXPECT_TRUE(SameControlPoint(*input, 0, *work, 0)) << c.version;
        EXPECT_TRUE(SameControlPoint(*input, c.n - 1, *work, c.n - 1)) << c.version;
        double p0[3], p1[3], q1[3], pl[3], pm[3], qm[3];
        ControlPoint(*input, 0, p0);
        ControlPoint(*input, 1, p1);
        ControlPoint(*work, 1, q1);
        ControlPoint(*input, c.n - 1, pl);
        ControlPoint(*input, c.n - 2, pm);
        ControlPoint(*work, c.n - 2, qm);
        const double d1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double dm[3] = {pm[0] - pl[0], pm[1] - pl[1], pm[2] - pl[2]};
        const double offStart = DistanceFromLine(p0, d1, q1);
        const double offEnd = DistanceFromLine(pl, dm, qm);
        const double moveStart = std::hypot(q1[0] - p1[0], q1[1] - p1[1], q1[2] - p1[2]);
        if (c.tangentsKept) {
            EXPECT_LT(offStart, 1e-12 * 10.0) << c.version << " " << c.n;
            EXPECT_LT(offEnd, 1e-12 * 10.0) << c.version << " " << c.n;
        } else {
            EXPECT_GT(offStart + offEnd, 1e-4) << c.version;
        }
        EXPECT_GT(moveStart + offEnd + std::hypot(qm[0] - pm[0], qm[1] - pm[1], qm[2] - pm[2]), 1e-6);
    }
}

TEST(KrxSmoothCurve, StepsAndRefitsThatWantAShorterOrReversedEndLegKeepItAhead) {
    // Samples of a curve whose second (and next-to-last) control point lies
    // on its end, worked on by a curve with end legs of 0.5 along +x at the
    // start and -x at the end: the least-squares step wants those legs gone
    // and, linearised, beyond. From version 11 they keep their sense and do
    // not fall below their floor (a fraction of the leg before the step, or
    // the floors given).
    auto make = [](double startLeg, double endLeg) {
        std::vector<double> p = {0, 0, 0, startLeg, 0, 0};
        for (int k = 1; k <= 6; ++k) {
            p.insert(p.end(), {0.6 * k, 1.0 + 0.3 * std::sin(1.1 * k), 0.1 * k});
        }
        p.insert(p.end(), {4.2 - endLeg, 0.2, 0.7, 4.2, 0.2, 0.7});
        return KrxTestCurves::Polynomial(p, 4);
    };
    Curve target = make(0.0, 0.0);
    struct Case {
        bool floorsGiven;
        double floors[2];
    };
    const Case cases[] = {{false, {0.0, 0.0}}, {true, {0.2, 0.2}}, {true, {0.0, 0.0}}};
    for (const Case& c : cases) {
        Curve work = make(0.5, 0.5);
        const int n = work->GetNumberOfControlPoints();
        KrxSmoothCurve s;
        Samples samples = SampleOf(s, *target);
        ASSERT_TRUE(MeasureSquared(s, work.Get(), samples));
        const double start = M::MaxDistance(M::SamplePoints(*target), *work);
        for (int pass = 0; pass < 6; ++pass) {
            double p0[3], p1[3], pl[3], pm[3];
            ControlPoint(*work, 0, p0);
            ControlPoint(*work, 1, p1);
            ControlPoint(*work, n - 1, pl);
            ControlPoint(*work, n - 2, pm);
            s.RunSmoothingPass(work.Get(), samples.parameters, samples.targets, samples.squared, 0.01, 0, 11, nullptr,
                               nullptr, c.floorsGiven ? c.floors : nullptr);
            double q1[3], qm[3];
            ControlPoint(*work, 1, q1);
            ControlPoint(*work, n - 2, qm);
            // Along +x at the start and -x at the end, before and after.
            const double before[2] = {p1[0] - p0[0], pl[0] - pm[0]};
            const double after[2] = {q1[0] - p0[0], pl[0] - qm[0]};
            for (int end = 0; end < 2; ++end) {
                const double floor = c.floorsGiven ? std::min(c.floors[end], before[end])
                                                   : KrxSmoothCurve::kMinimalLegFraction * before[end];
                EXPECT_GE(after[end], floor * (1.0 - 1e-12)) << "pass " << pass << " end " << end;
                EXPECT_GT(after[end], 0.0) << "pass " << pass << " end " << end;
            }
        }
        // The steps did pull the curve towards the samples.
        EXPECT_LT(M::MaxDistance(M::SamplePoints(*target), *work), start);
    }

    // A curve that leaves its start forwards (+x) and turns back at once,
    // refitted as one cubic span: the least-squares second control point
    // lies behind the first and is put back ahead of it on the old tangent.
    const std::vector<double> back = {0, 0, 0,    0.5, 0, 0,  -1.0, 0.4, 0, -1.2, 1.2, 0, -0.5, 2.0, 0,
                                      0.6, 2.4, 0.1, 1.8, 2.3, 0.2, 3.0, 2.0, 0.3, 3.5, 2.0, 0.3};
    Curve hook = KrxTestCurves::Polynomial(back, 4);
    Curve refitted = Copy(*hook);
    KrxSmoothCurve s;
    s.SetVersion(11);
    KrxSmoothCurve::KnotTargets targets;
    ASSERT_NO_FATAL_FAILURE(KnotTargetsOf(s, *hook, refitted.Get(), 0.1, targets));
    KrxNurbsMonoForm* curves[1] = {refitted.Get()};
    ASSERT_TRUE(s.RefitOnNewKnots(curves, 1, 2, 4, 5, 2, targets));
    ASSERT_EQ(refitted->GetNumberOfControlPoints(), 4);
    ExpectSameEndLegDirections(*hook, *refitted, 1e-9, "refit");
    double q0[3], q1[3];
    ControlPoint(*refitted, 0, q0);
    ControlPoint(*refitted, 1, q1);
    EXPECT_GE(q1[0] - q0[0], KrxSmoothCurve::kMinimalLegFraction * 0.5 * (1.0 - 1e-12));
}

TEST(KrxSmoothCurve, EndTangentReductionOnFourControlPointsMergesAdjacentBlocks) {
    // A full 12-column system and its 8-column reduction give the same
    // products for every reduced vector expanded along the end tangents.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const int rows = 6;
    KrxSparseMatrix A;
    A.SetRowCount(rows);
    A.SetColumnCount(12);
    std::vector<std::vector<double>> dense(rows, std::vector<double>(12, 0.0));
    for (int r = 0; r < rows; ++r) {
        // Rows with entries in both blocks, in one block only, and in none.
        std::vector<int> columns;
        for (int c = 0; c < 12; ++c) {
            const bool inStart = c >= 3 && c < 6;
            const bool inEnd = c >= 6 && c < 9;
            if ((r == 1 && inStart) || (r == 2 && inEnd) || (r == 3 && (inStart || inEnd))) {
                continue;
            }
            if (r == 4 && c % 2 == 1) {
                continue;
            }
            columns.push_back(c);
        }
        A.SetRowSize(r, static_cast<int>(columns.size()), false);
        for (std::size_t e = 0; e < columns.size(); ++e) {
            const double v = u(rng);
            A.GetRowValues(r)[e] = v;
            A.GetRowColumns(r)[e] = columns[e];
            dense[r][static_cast<std::size_t>(columns[e])] = v;
        }
    }
    double dS[3] = {u(rng), u(rng), u(rng)};
    double dE[3] = {u(rng), u(rng), u(rng)};
    for (double* d : {dS, dE}) {
        const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        d[0] /= l;
        d[1] /= l;
        d[2] /= l;
    }
    std::vector<int> flags(12, 1);
    flags[0] = flags[1] = flags[2] = flags[9] = flags[10] = flags[11] = 0;
    KrxSmoothCurve s;
    s.ReduceEndTangentColumns(A, flags, dS, dE);
    ASSERT_EQ(A.GetColumnCount(), 8);
    ASSERT_EQ(flags.size(), 8u);
    const int expectedFlags[8] = {0, 0, 0, 1, 1, 0, 0, 0};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(flags[static_cast<std::size_t>(c)], expectedFlags[c]) << c;
    }
    std::vector<double> x(8);
    for (double& v : x) {
        v = u(rng);
    }
    // Independent expansion: P0, s dS, t dE, P3.
    std::vector<double> full = {x[0], x[1], x[2], x[3] * dS[0], x[3] * dS[1], x[3] * dS[2],
                                x[4] * dE[0], x[4] * dE[1], x[4] * dE[2], x[5], x[6], x[7]};
    for (int r = 0; r < rows; ++r) {
        double reduced = 0.0;
        for (int e = 0; e < A.GetRowEntryCount(r); ++e) {
            ASSERT_LT(A.GetRowColumns(r)[e], 8);
            if (e > 0) {
                ASSERT_LT(A.GetRowColumns(r)[e - 1], A.GetRowColumns(r)[e]);
            }
            reduced += A.GetRowValues(r)[e] * x[static_cast<std::size_t>(A.GetRowColumns(r)[e])];
        }
        double original = 0.0;
        for (int c = 0; c < 12; ++c) {
            original += dense[r][static_cast<std::size_t>(c)] * full[static_cast<std::size_t>(c)];
        }
        EXPECT_NEAR(reduced, original, 1e-14) << r;
    }
    EXPECT_EQ(A.GetRowEntryCount(1), 7);   // no start block: only the end block merged
    EXPECT_EQ(A.GetRowEntryCount(3), 6);   // neither block
    std::vector<double> solution = x;
    s.ExpandEndTangentSolution(solution, flags, dS, dE);
    ASSERT_EQ(solution.size(), 12u);
    ASSERT_EQ(flags.size(), 12u);
    for (int c = 0; c < 12; ++c) {
        EXPECT_NEAR(solution[static_cast<std::size_t>(c)], full[static_cast<std::size_t>(c)], 1e-15) << c;
        EXPECT_EQ(flags[static_cast<std::size_t>(c)] != 0, c >= 3 && c < 9) << c;
    }
}

TEST(KrxSmoothCurve, ThreeControlPointsFromVersion11KeepTheirInnerPoint) {
    // One inner control point is both the second and the next-to-last: to
    // keep both end tangents it stays; below version 11 it is free.
    const std::vector<double> points = {0, 0, 0, 1, 2, 0, 2, 0, 1};
    const std::vector<double> other = {0, 0, 0, 1.3, 1.5, 0.4, 2, 0, 1};
    for (int version : {1, 11}) {
        Curve input = KrxTestCurves::Polynomial(other, 3);
        Curve work = KrxTestCurves::Polynomial(points, 3);
        KrxSmoothCurve s;
        Samples samples = SampleOf(s, *input);
        ASSERT_TRUE(MeasureSquared(s, work.Get(), samples));
        double d = 0.0;
        ASSERT_TRUE(s.RunSmoothingPass(work.Get(), samples.parameters, samples.targets, samples.squared, 0.5, 3,
                                       version, &d, nullptr));
        const bool same = SameControlPoint(*work, 1, *KrxTestCurves::Polynomial(points, 3), 1);
        EXPECT_EQ(same, version >= 11) << version;
        EXPECT_TRUE(std::isfinite(d));
    }
}

// ----------------------------------------------------------- knot placement

TEST(KrxSmoothCurve, TwoKnotsGiveABezierOfTheOrder) {
    for (int order : {4, 5, 6}) {
        Curve input = NoisyArc(14, 4, 0.02, 8);
        Curve work = Copy(*input);
        KrxSmoothCurve s;
        s.SetVersion(11);
        KrxSmoothCurve::KnotTargets targets;
        ASSERT_NO_FATAL_FAILURE(KnotTargetsOf(s, *input, work.Get(), 0.01, targets));
        KrxNurbsMonoForm* curves[1] = {work.Get()};
        ASSERT_TRUE(s.RefitOnNewKnots(curves, 1, 2, order, 10, 2, targets));
        EXPECT_EQ(work->GetKnotVectorConst().GetNumberOfKnots(), 2);
        EXPECT_EQ(work->GetOrder(), order);
        EXPECT_EQ(work->GetNumberOfControlPoints(), order);
        EXPECT_EQ(work->GetStartParameter(), 0.0);
        EXPECT_EQ(work->GetEndParameter(), 1.0);
        EXPECT_TRUE(SameControlPoint(*input, 0, *work, 0));
        EXPECT_TRUE(SameControlPoint(*input, 13, *work, order - 1));
        // Both end tangent directions survive the refit (version 11).
        ExpectSameEndLegDirections(*input, *work, 1e-12, "order " + std::to_string(order));
    }
}

TEST(KrxSmoothCurve, ZeroDistancesPlaceKnotsAtEqualStepsOfTheGrid) {
    // Knots 0, 0.1, 0.5, 1: the grid has ten cells per span, so equal steps
    // of grid index fall on the old knots for three spans, and on a third of
    // each span's cells otherwise.
    const std::vector<double> knots = {0.0, 0.1, 0.5, 1.0};
    Curve input = OnKnots(ArcPoints(6, 0.0, 1, 1.0), 4, knots);
    struct Case {
        int Z;
        std::vector<double> inner;
    };
    const Case cases[] = {{4, {0.1, 0.5}}, {3, {0.3}}, {7, {0.05, 0.1, 0.3, 0.5, 0.75}}};
    for (const Case& c : cases) {
        Curve work = Copy(*input);
        KrxSmoothCurve s;
        Samples samples = SampleOf(s, *input);
        ASSERT_TRUE(MeasureSquared(s, work.Get(), samples));
        for (double& d2 : samples.squared) {
            d2 = 0.0;
        }
        KrxSmoothCurve::KnotTargets targets;
        const double tol = 0.2;
        s.BuildKnotTargets(work->GetKnotVectorConst(), 1, &samples.parameters, &samples.squared, targets, tol);
        ASSERT_EQ(targets.grid.size(), 31u);
        for (std::size_t k = 0; k < targets.mass.size(); ++k) {
            EXPECT_NEAR(targets.mass[k], k * 0.1 * tol * tol, 1e-15);
        }
        KrxNurbsMonoForm* curves[1] = {work.Get()};
        ASSERT_TRUE(s.RefitOnNewKnots(curves, 1, c.Z, 4, 2, 2, targets));
        const KrxKnotVector& kv = work->GetKnotVectorConst();
        ASSERT_EQ(kv.GetNumberOfKnots(), c.Z);
        for (int i = 1; i + 1 < c.Z; ++i) {
            EXPECT_NEAR(kv.GetKnot(i), c.inner[static_cast<std::size_t>(i - 1)], 1e-12) << c.Z << " " << i;
        }
    }
}

TEST(KrxSmoothCurve, SharesCrowdedIntoOneCellStillGiveIncreasingKnots) {
    // One sample far off: nearly all the error mass sits in one grid cell,
    // so several shares fall into it; the later ones move on to the next
    // cells (not before them), the knots increase by at least the kernel's
    // minimal spacing and the refit stays finite.
    Curve input = NoisyArc(8, 4, 0.0, 1);
    Curve work = Copy(*input);
    KrxSmoothCurve s;
    Samples samples = SampleOf(s, *input);
    ASSERT_TRUE(MeasureSquared(s, work.Get(), samples));
    std::fill(samples.squared.begin(), samples.squared.end(), 0.0);
    samples.squared[samples.squared.size() / 2] = 1e6;
    KrxSmoothCurve::KnotTargets targets;
    s.BuildKnotTargets(work->GetKnotVectorConst(), 1, &samples.parameters, &samples.squared, targets, 0.01);
    KrxNurbsMonoForm* curves[1] = {work.Get()};
    ASSERT_TRUE(s.RefitOnNewKnots(curves, 1, 6, 4, 4, 2, targets));
    const KrxKnotVector& kv = work->GetKnotVectorConst();
    ASSERT_EQ(kv.GetNumberOfKnots(), 6);
    for (int i = 1; i < kv.GetNumberOfKnots(); ++i) {
        EXPECT_GE(kv.GetKnot(i) - kv.GetKnot(i - 1), 0.001 - 1e-12) << i;
    }
    // The heavy sample sits at 0.5; the first inner knot lands in its cell,
    // the rest on the following cell bounds.
    EXPECT_GT(kv.GetKnot(1), 0.45);
    EXPECT_LT(kv.GetKnot(4), 0.6);
    const double* data = work->GetControlArray().GetData();
    for (int k = 0; k < 3 * work->GetNumberOfControlPoints(); ++k) {
        EXPECT_TRUE(std::isfinite(data[k]));
    }
}

TEST(KrxSmoothCurve, EnvelopeTakesEachCellsLargestDistanceAndInterpolatesBetween) {
    // A Bezier knot vector on [0, 1]: grid 0, 0.1, ..., 1.
    Curve bezier = KrxTestCurves::Polynomial(ArcPoints(4, 0.0, 1, 1.0), 4);
    KrxSmoothCurve s;
    const std::vector<double> p = {0.05, 0.07, 0.55, 1.0};
    const std::vector<double> d = {1.0, 0.5, 4.0, 0.0};
    std::vector<double> grid, env;
    s.AccumulateErrorEnvelope(bezier->GetKnotVectorConst(), 0, p, d, grid, env);
    ASSERT_EQ(grid.size(), 11u);
    std::vector<double> expected(11, 0.0);
    expected[1] = 1.0;
    expected[6] = 4.0;
    for (int q = 2; q < 6; ++q) {
        expected[q] = ((q - 1) * 4.0 + (6 - q) * 1.0) / 5.0;
    }
    for (int q = 7; q < 10; ++q) {
        expected[q] = (10 - q) * 4.0 / 4.0;
    }
    for (int q = 0; q < 11; ++q) {
        EXPECT_NEAR(env[static_cast<std::size_t>(q)], expected[static_cast<std::size_t>(q)], 1e-14) << q;
    }

    // Two curves: the pointwise maximum of their own envelopes.
    const std::vector<double> p2 = {0.15, 0.33, 0.61, 0.95};
    const std::vector<double> d2 = {2.0, 0.1, 3.0, 5.0};
    std::vector<double> grid2, env2, gridBoth, envBoth;
    s.AccumulateErrorEnvelope(bezier->GetKnotVectorConst(), 0, p2, d2, grid2, env2);
    s.AccumulateErrorEnvelope(bezier->GetKnotVectorConst(), 0, p, d, gridBoth, envBoth);
    s.AccumulateErrorEnvelope(bezier->GetKnotVectorConst(), 1, p2, d2, gridBoth, envBoth);
    for (int q = 0; q < 11; ++q) {
        EXPECT_EQ(envBoth[static_cast<std::size_t>(q)],
                  std::max(env[static_cast<std::size_t>(q)], env2[static_cast<std::size_t>(q)]))
            << q;
    }
}

TEST(KrxSmoothCurve, KnotPlacementThatRunsOutOfGridChangesNothing) {
    // A Bezier input has a grid of ten cells; eleven inner knots cannot be
    // placed one per cell.
    Curve input = KrxTestCurves::Polynomial(ArcPoints(5, 0.1, 2, 1.0), 5);
    Curve work = Copy(*input);
    KrxSmoothCurve s;
    KrxSmoothCurve::KnotTargets targets;
    ASSERT_NO_FATAL_FAILURE(KnotTargetsOf(s, *input, work.Get(), 0.1, targets));
    KrxNurbsMonoForm* curves[1] = {work.Get()};
    EXPECT_FALSE(s.RefitOnNewKnots(curves, 1, 13, 4, 20, 2, targets));
    EXPECT_TRUE(work->IsEqual(*input, 0.0));
    EXPECT_TRUE(work->GetKnotVectorConst().IsEqual(input->GetKnotVectorConst()));
    // Ten inner knots fit.
    EXPECT_TRUE(s.RefitOnNewKnots(curves, 1, 12, 4, 20, 2, targets));
    EXPECT_EQ(work->GetKnotVectorConst().GetNumberOfKnots(), 12);
}

TEST(KrxSmoothCurve, RefitFromVersion11MovesTheSecondPointOntoACoincidentFirst) {
    std::vector<double> points = ArcPoints(10, 0.05, 4, 1.0);
    points[3] = points[0];
    points[4] = points[1];
    points[5] = points[2];
    Curve input = KrxTestCurves::Polynomial(points, 4);
    for (int version : {1, 11}) {
        Curve work = Copy(*input);
        KrxSmoothCurve s;
        s.SetVersion(version);
        KrxSmoothCurve::KnotTargets targets;
        ASSERT_NO_FATAL_FAILURE(KnotTargetsOf(s, *input, work.Get(), 0.1, targets));
        KrxNurbsMonoForm* curves[1] = {work.Get()};
        ASSERT_TRUE(s.RefitOnNewKnots(curves, 1, 4, 4, 6, 2, targets));
        EXPECT_EQ(SameControlPoint(*work, 1, *input, 0), version >= 11) << version;
    }
}

TEST(KrxSmoothCurve, AParabolaFromVersion11MeetsBothEndTangents) {
    // Order 3 with two knots leaves one inner control point for both ends:
    // it goes where the end tangent lines meet.
    Curve input = NoisyArc(9, 4, 0.01, 6);
    Curve work = Copy(*input);
    KrxSmoothCurve s;
    s.SetVersion(11);
    KrxSmoothCurve::KnotTargets targets;
    ASSERT_NO_FATAL_FAILURE(KnotTargetsOf(s, *input, work.Get(), 0.1, targets));
    KrxNurbsMonoForm* curves[1] = {work.Get()};
    ASSERT_TRUE(s.RefitOnNewKnots(curves, 1, 2, 3, 5, 1, targets));
    ASSERT_EQ(work->GetNumberOfControlPoints(), 3);
    // The input's end legs are not coplanar (the arc rises), so the lines
    // only nearly meet: the point lies midway between their nearest points.
    {
        double a[3], a1[3], b[3], b1[3], q[3];
        ControlPoint(*input, 0, a);
        ControlPoint(*input, 1, a1);
        ControlPoint(*input, 8, b);
        ControlPoint(*input, 7, b1);
        ControlPoint(*work, 1, q);
        // Nearest points of a + s u and b + t v by a dense search in s and t
        // along the lines, refined once.
        const double u[3] = {a1[0] - a[0], a1[1] - a[1], a1[2] - a[2]};
        const double v[3] = {b1[0] - b[0], b1[1] - b[1], b1[2] - b[2]};
        double best = 1e300, bs = 0.0, bt = 0.0;
        double span = 200.0, cs = 0.0, ct = 0.0;
        for (int round = 0; round < 8; ++round) {
            for (int i = -50; i <= 50; ++i) {
                for (int j = -50; j <= 50; ++j) {
                    const double s1 = cs + span * i / 50.0;
                    const double t1 = ct + span * j / 50.0;
                    double d2 = 0.0;
                    for (int r = 0; r < 3; ++r) {
                        const double e = a[r] + s1 * u[r] - b[r] - t1 * v[r];
                        d2 += e * e;
                    }
                    if (d2 < best) {
                        best = d2;
                        bs = s1;
                        bt = t1;
                    }
                }
            }
            cs = bs;
            ct = bt;
            span /= 25.0;
        }
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(q[r], 0.5 * (a[r] + bs * u[r] + b[r] + bt * v[r]), 1e-6) << r;
        }
        EXPECT_GT(bs, 0.0);
        EXPECT_GT(bt, 0.0);
    }
    // Planar ends meet exactly.
    const std::vector<double> planar = {0, 0, 0, 1, 1, 0, 2, 1.5, 0, 3, 1, 0, 4, 0, 0};
    Curve flat = KrxTestCurves::Polynomial(planar, 4);
    Curve flatWork = Copy(*flat);
    Samples flatSamples = SampleOf(s, *flat);
    ASSERT_TRUE(MeasureSquared(s, flatWork.Get(), flatSamples));
    s.BuildKnotTargets(flatWork->GetKnotVectorConst(), 1, &flatSamples.parameters, &flatSamples.squared, targets,
                       0.1);
    KrxNurbsMonoForm* flatCurves[1] = {flatWork.Get()};
    ASSERT_TRUE(s.RefitOnNewKnots(flatCurves, 1, 2, 3, 1, 1, targets));
    ExpectSameEndLegDirections(*flat, *flatWork, 1e-12, "planar");
}

// ------------------------------------------------------------------ driver

TEST(KrxSmoothCurve, SmoothingStaysWithinToleranceAndMakesNoisyCurvesFairer) {
    struct Case {
        int n, order, mode, target, continuity, version;
        double noise, tolerance;
    };
    const Case cases[] = {
        {20, 4, 0, 4, 2, 11, 0.03, 0.1},  {20, 4, 1, 4, 2, 11, 0.03, 0.1},  {20, 4, 3, 3, 1, 11, 0.03, 0.1},
        {20, 4, 0, 4, 2, 1, 0.03, 0.1},   {30, 6, 3, 4, 3, 11, 0.01, 0.05}, {12, 5, 1, 5, 1, 10, 0.05, 0.2},
        {40, 4, 1, 4, 2, 11, 0.002, 0.01}, {16, 4, 3, 3, 1, 1, 0.02, 0.05},
    };
    for (const Case& c : cases) {
        Curve input = NoisyArc(c.n, c.order, c.noise, 7);
        Curve output = Copy(*input);
        KrxSmoothCurve s;
        const int status = s.Smooth(input.Get(), output.Get(), c.tolerance, c.mode, c.target, c.continuity, c.version);
        const std::string label = "n " + std::to_string(c.n) + " mode " + std::to_string(c.mode) + " version " +
                                  std::to_string(c.version);
        ASSERT_EQ(status, KrxSmoothCurve::kSmoothed) << label;
        const double d = M::MaxDistance(M::SamplePoints(*input), *output);
        EXPECT_LE(d, c.tolerance * (1.0 + 1e-9)) << label;
        EXPECT_NEAR(s.GetMaxDeviation(), d, 1e-7) << label;
        EXPECT_LT(M::Fairness(*output), 0.5 * M::Fairness(*input)) << label;
        const int m = output->GetNumberOfControlPoints();
        EXPECT_TRUE(SameControlPoint(*input, 0, *output, 0)) << label;
        EXPECT_TRUE(SameControlPoint(*input, c.n - 1, *output, m - 1)) << label;
        if (c.mode == 0) {
            EXPECT_EQ(m, c.n) << label;
            EXPECT_EQ(output->GetOrder(), c.order) << label;
            EXPECT_EQ(output->GetKnotVectorConst().GetNumberOfKnots(), input->GetKnotVectorConst().GetNumberOfKnots());
        }
        if ((c.mode & 1) != 0) {
            EXPECT_LT(m, c.n) << label;
        }
        if ((c.mode & 2) != 0 && c.target < c.order) {
            EXPECT_LE(output->GetOrder(), c.order) << label;
        }
        EXPECT_GE(output->GetOrder(), std::min(c.target, c.order)) << label;
        if (c.version >= 11) {
            ExpectSameEndLegDirections(*input, *output, 1e-9, label);
        }
    }
}

TEST(KrxSmoothCurve, RandomCurvesWithOrderReductionKeepTheSenseOfTheirEndTangents) {
    // Knot and order reduction down to order 3 on random noisy cubics: a
    // refit or a step may want the second (or next-to-last) control point
    // behind its end; it must stay ahead of it on the end tangent line, so
    // a neighbour that met the curve with G1 still does.
    std::mt19937 rng(20261217);
    int checked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Curve input = RandomNoisyCubic(rng, 0.05);
        Curve output = Copy(*input);
        KrxSmoothCurve s;
        const int status = s.Smooth(input.Get(), output.Get(), 0.05, 3, 3, 1, 11);
        const std::string label = "trial " + std::to_string(trial);
        ASSERT_TRUE(status == KrxSmoothCurve::kSmoothed || status == KrxSmoothCurve::kInputKept) << label;
        ExpectSameEndLegDirections(*input, *output, 1e-9, label);
        // Within the tolerance, and the deviation reported is the one of the
        // curve handed out (brute force from the input's samples).
        const double distance = M::MaxDistance(M::SamplePoints(*input), *output);
        EXPECT_LE(distance, 0.05) << label;
        EXPECT_NEAR(s.GetMaxDeviation(), distance, 1e-7) << label;
        // The same seen from the curve itself: its end derivatives point the
        // way of the input's.
        for (bool atStart : {true, false}) {
            double a[4], da[4], b[4], db[4];
            const double ta = atStart ? input->GetStartParameter() : input->GetEndParameter();
            const double tb = atStart ? output->GetStartParameter() : output->GetEndParameter();
            input->EvaluateFormRaw(ta, !atStart, 0, a, da);
            output->EvaluateFormRaw(tb, !atStart, 0, b, db);
            EXPECT_GT(da[0] * db[0] + da[1] * db[1] + da[2] * db[2], 0.0) << label << (atStart ? " start" : " end");
        }
        ++checked;
    }
    EXPECT_EQ(checked, 300);
}

TEST(KrxSmoothCurve, RandomCurvesEndWithinTheToleranceMeasuredApartFromTheSmoother) {
    // Distances of the input's sample points from the output by brute force
    // (not the smoother's own measure), on random curves in every mode.
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> modes(0, 3);
    std::uniform_real_distribution<double> tolerances(0.01, 0.1);
    for (int trial = 0; trial < 60; ++trial) {
        Curve input = RandomNoisyCubic(rng, 0.03);
        Curve output = Copy(*input);
        const int mode = modes(rng);
        const double tolerance = tolerances(rng);
        KrxSmoothCurve s;
        const int status = s.Smooth(input.Get(), output.Get(), tolerance, mode, 3, 1, 11);
        const std::string label = "trial " + std::to_string(trial) + " mode " + std::to_string(mode);
        ASSERT_TRUE(status == KrxSmoothCurve::kSmoothed || status == KrxSmoothCurve::kInputKept) << label;
        const double distance = M::MaxDistance(M::SamplePoints(*input), *output);
        EXPECT_LE(distance, tolerance) << label;
        // The deviation the smoother reports is that of the curve handed out.
        EXPECT_NEAR(s.GetMaxDeviation(), distance, 1e-7) << label;
    }
}

TEST(KrxSmoothCurve, KnotAndOrderReductionWhereTheToleranceAllows) {
    // A smooth arc carried by many control points of order 6 reduces to few
    // control points and a lower order.
    Curve input = NoisyArc(30, 6, 0.0, 1);
    Curve output = Copy(*input);
    KrxSmoothCurve s;
    ASSERT_EQ(s.Smooth(input.Get(), output.Get(), 0.01, 3, 3, 1, 11), KrxSmoothCurve::kSmoothed);
    EXPECT_LE(output->GetNumberOfControlPoints(), 8);
    EXPECT_LT(output->GetOrder(), 6);
    EXPECT_LE(M::MaxDistance(M::SamplePoints(*input), *output), 0.01 * (1.0 + 1e-9));
    // Only the order bit, with a target order not below the curve's own:
    // the same as keeping knots and order.
    Curve a = Copy(*NoisyArc(15, 4, 0.03, 9));
    Curve b = Copy(*a);
    Curve source = Copy(*a);
    KrxSmoothCurve s1, s2;
    s1.Smooth(source.Get(), a.Get(), 0.1, 2, 4, 2, 11);
    s2.Smooth(source.Get(), b.Get(), 0.1, 0, 4, 2, 11);
    EXPECT_TRUE(a->IsEqual(*b, 0.0));
    EXPECT_EQ(a->GetNumberOfControlPoints(), 15);
}

TEST(KrxSmoothCurve, SmoothingInPlaceGivesTheSameCurves) {
    Curve a = NoisyArc(18, 4, 0.03, 12);
    Curve b = NoisyArc(18, 4, 0.02, 13);
    Curve outA = Copy(*a);
    Curve outB = Copy(*b);
    KrxSmoothCurve s;
    KrxNurbsMonoForm* inputs[2] = {a.Get(), b.Get()};
    KrxNurbsMonoForm* outputs[2] = {outA.Get(), outB.Get()};
    ASSERT_EQ(s.SmoothCurves(2, inputs, outputs, 0.08, 3, 3, 1, 11), KrxSmoothCurve::kSmoothed);
    const double separate = s.GetMaxDeviation();
    // Both curves keep one knot vector.
    EXPECT_TRUE(outA->GetKnotVectorConst().IsEqual(outB->GetKnotVectorConst()));
    Curve inA = Copy(*a);
    Curve inB = Copy(*b);
    KrxNurbsMonoForm* same[2] = {inA.Get(), inB.Get()};
    KrxSmoothCurve t;
    ASSERT_EQ(t.SmoothCurves(2, same, same, 0.08, 3, 3, 1, 11), KrxSmoothCurve::kSmoothed);
    EXPECT_TRUE(inA->IsEqual(*outA, 0.0));
    EXPECT_TRUE(inB->IsEqual(*outB, 0.0));
    EXPECT_EQ(t.GetMaxDeviation(), separate);
    const double worst = std::max(M::MaxDistance(M::SamplePoints(*a), *outA), M::MaxDistance(M::SamplePoints(*b), *outB));
    EXPECT_LE(worst, 0.08 * (1.0 + 1e-9));
    EXPECT_NEAR(separate, worst, 1e-7);
}

TEST(KrxSmoothCurve, StiffeningWithoutFreezingEndsAtReachedWeight32) {
    // A fair input within a generous tolerance: no curve ever freezes.
    Curve input = NoisyArc(12, 4, 0.0, 1);
    Curve output = Copy(*input);
    KrxSmoothCurve s;
    ASSERT_EQ(s.Smooth(input.Get(), output.Get(), 0.5, 0, 4, 2, 11), KrxSmoothCurve::kSmoothed);
    EXPECT_EQ(s.GetReachedSmoothingWeight(), 32.0);
    // Pass 0 builds the knot targets, pass 1 accepts the first smoothing
    // (w = 0.5) and enters the stiffening, which judges w = 0.5, 1, 2, 4, 8
    // and 16 in passes 2 to 7, doubling after each, and ends in pass 8 on
    // judging w = 32 > 20.
    EXPECT_EQ(s.GetPassCount(), 9);
    EXPECT_LE(M::MaxDistance(M::SamplePoints(*input), *output), 0.5);
}

TEST(KrxSmoothCurve, ABrokenFirstPassRestartsFromTheInputAt1Over128) {
    // A tolerance no smoothing can keep: the first check fails, the outputs
    // restart from the inputs at w = 1/128, break the tolerance at once and
    // are frozen there, keeping the input shape.
    Curve input = NoisyArc(16, 4, 0.03, 7);
    Curve output = Copy(*input);
    KrxSmoothCurve s;
    EXPECT_EQ(s.Smooth(input.Get(), output.Get(), 1e-7, 3, 3, 1, 11), KrxSmoothCurve::kInputKept);
    EXPECT_EQ(s.GetReachedSmoothingWeight(), 1.0 / 256.0);
    EXPECT_TRUE(output->IsEqual(*input, 0.0));
    EXPECT_LT(s.GetMaxDeviation(), 1e-7);
}

TEST(KrxSmoothCurve, AStraightRequestOnNearlyStraightCurvesGivesLines) {
    auto bent = [](double sag, double z) {
        std::vector<double> p;
        for (int k = 0; k < 8; ++k) {
            const double s = k / 7.0;
            p.insert(p.end(), {5.0 * s, sag * std::sin(3.14159 * s), z + 2.0 * s});
        }
        return KrxTestCurves::Polynomial(p, 4);
    };
    Curve a = bent(0.003, 0.0);
    Curve b = bent(-0.004, 1.0);
    Curve outA = Copy(*a);
    Curve outB = Copy(*b);
    KrxNurbsMonoForm* inputs[2] = {a.Get(), b.Get()};
    KrxNurbsMonoForm* outputs[2] = {outA.Get(), outB.Get()};
    KrxSmoothCurve s;
    ASSERT_EQ(s.SmoothCurves(2, inputs, outputs, 0.01, 3, 2, 1, 11), KrxSmoothCurve::kStraightLines);
    EXPECT_EQ(s.GetReachedSmoothingWeight(), 1.0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(outputs[i]->GetNumberOfControlPoints(), 2);
        EXPECT_EQ(outputs[i]->GetOrder(), 2);
        EXPECT_EQ(outputs[i]->GetStartParameter(), 0.0);
        EXPECT_EQ(outputs[i]->GetEndParameter(), 1.0);
        EXPECT_TRUE(SameControlPoint(*inputs[i], 0, *outputs[i], 0));
        EXPECT_TRUE(SameControlPoint(*inputs[i], 7, *outputs[i], 1));
    }
    // The point of largest chord distance lies on the second input, and its
    // distance from that chord is the reported deviation.
    const Krx3DPoint& p = s.GetPointOfLargestDeviation();
    EXPECT_LT(KrxCurveBruteForce::BruteDistance(*b, p, 0.0, 1.0, 400), 1e-9);
    double b0[3], b1[3];
    ControlPoint(*b, 0, b0);
    ControlPoint(*b, 7, b1);
    const double chord[3] = {b1[0] - b0[0], b1[1] - b0[1], b1[2] - b0[2]};
    const double q[3] = {p.GetX(), p.GetY(), p.GetZ()};
    EXPECT_NEAR(DistanceFromLine(b0, chord, q), s.GetMaxDeviation(), 1e-12);
    EXPECT_GT(s.GetMaxDeviation(), 0.9 * 0.004 * 0.75);
    EXPECT_LE(s.GetMaxDeviation(), 0.004);

    // One curve beyond the tolerance of its chord: no lines for any curve;
    // the call goes on with order 3 as the lowest order.
    Curve c = bent(0.5, 0.0);
    Curve outC = Copy(*c);
    Curve outA2 = Copy(*a);
    KrxNurbsMonoForm* inputs2[2] = {a.Get(), c.Get()};
    KrxNurbsMonoForm* outputs2[2] = {outA2.Get(), outC.Get()};
    KrxSmoothCurve t;
    ASSERT_EQ(t.SmoothCurves(2, inputs2, outputs2, 0.01, 3, 2, 1, 11), KrxSmoothCurve::kSmoothed);
    for (KrxNurbsMonoForm* out : outputs2) {
        EXPECT_GE(out->GetOrder(), 3);
        EXPECT_GT(out->GetNumberOfControlPoints(), 2);
    }
    EXPECT_LE(M::MaxDistance(M::SamplePoints(*c), *outC), 0.01 * (1.0 + 1e-9));
}

TEST(KrxSmoothCurve, AStraightAnswerIsMeasuredFromTheSegmentBetweenTheEnds) {
    // Distance of a point from the segment [a, b], from its definition.
    auto segmentDistance = [](const double* a, const double* b, const double* q) {
        const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {q[0] - a[0], q[1] - a[1], q[2] - a[2]};
        const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        double t = dd > 0.0 ? (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd : 0.0;
        t = std::min(std::max(t, 0.0), 1.0);
        const double r[3] = {v[0] - t * d[0], v[1] - t * d[1], v[2] - t * d[2]};
        return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    };
    auto largestSegmentDistance = [&](const KrxNurbsMonoForm& c) {
        double a[3], b[3], x[3];
        ControlPoint(c, 0, a);
        ControlPoint(c, c.GetNumberOfControlPoints() - 1, b);
        double worst = 0.0;
        for (int i = 0; i <= 4000; ++i) {
            M::Point(c, c.GetStartParameter() + (c.GetEndParameter() - c.GetStartParameter()) * i / 4000.0, x);
            worst = std::max(worst, segmentDistance(a, b, x));
        }
        return worst;
    };

    // Within 0.001 of the x axis, but running out to x = 4.25 and back to
    // its end at x = 3: more than a unit away from the segment [0, 3].
    const std::vector<double> outAndBack = {0, 0, 0, 5, 0.0005, 0, 5, -0.0005, 0, 3, 0, 0};
    Curve hook = KrxTestCurves::Polynomial(outAndBack, 4);
    ASSERT_GT(largestSegmentDistance(*hook), 1.2);
    Curve hookOut = Copy(*hook);
    KrxSmoothCurve s;
    EXPECT_NE(s.Smooth(hook.Get(), hookOut.Get(), 0.001, 3, 2, 1, 11), KrxSmoothCurve::kStraightLines);
    EXPECT_EQ(hookOut->GetNumberOfControlPoints(), 4);
    EXPECT_TRUE(hookOut->IsEqual(*hook, 0.0));

    // On the x axis, running 0.0008 past its end on a plateau and back: a
    // line within the tolerance, and the deviation reported is the one from
    // the segment (the infinite line would report 0).
    const std::vector<double> plateau = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3.0008, 0, 0,
                                         3.0008, 0, 0, 3.0008, 0, 0, 3.0008, 0, 0, 3, 0, 0};
    Curve past = KrxTestCurves::Polynomial(plateau, 4);
    Curve pastOut = Copy(*past);
    KrxSmoothCurve t;
    ASSERT_EQ(t.Smooth(past.Get(), pastOut.Get(), 0.001, 3, 2, 1, 11), KrxSmoothCurve::kStraightLines);
    const double truth = largestSegmentDistance(*past);
    EXPECT_GT(t.GetMaxDeviation(), 0.5 * truth);
    EXPECT_LE(t.GetMaxDeviation(), truth + 1e-12);
    const Krx3DPoint& worst = t.GetPointOfLargestDeviation();
    const double a[3] = {0, 0, 0}, b[3] = {3, 0, 0};
    const double q[3] = {worst.GetX(), worst.GetY(), worst.GetZ()};
    EXPECT_NEAR(segmentDistance(a, b, q), t.GetMaxDeviation(), 1e-12);
    EXPECT_LT(KrxCurveBruteForce::BruteDistance(*past, worst, 0.0, 1.0, 400), 1e-9);
}

TEST(KrxSmoothCurve, FourControlPointsStayUnlessAStraightLineIsAskedFor) {
    const std::vector<double> p = {0, 0, 0, 1, 0.001, 0, 2, -0.001, 0, 3, 0, 0};
    Curve input = KrxTestCurves::Polynomial(p, 4);
    Curve output = Copy(*NoisyArc(9, 4, 0.0, 1));
    KrxSmoothCurve s;
    EXPECT_EQ(s.Smooth(input.Get(), output.Get(), 0.01, 3, 3, 1, 11), KrxSmoothCurve::kTooFewControlPoints);
    EXPECT_TRUE(output->IsEqual(*input, 0.0));
    EXPECT_EQ(s.Smooth(input.Get(), output.Get(), 0.01, 3, 2, 1, 11), KrxSmoothCurve::kStraightLines);
    EXPECT_EQ(output->GetNumberOfControlPoints(), 2);
}

TEST(KrxSmoothCurve, BadInputIsRefusedAndLeavesTheOutputsAlone) {
    Curve good = NoisyArc(10, 4, 0.02, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> withNaN = ArcPoints(10, 0.02, 1, 1.0);
    withNaN[13] = nan;
    Curve nanCurve = KrxTestCurves::Polynomial(withNaN, 4);
    Curve otherKnots = NoisyArc(11, 4, 0.02, 1);
    Curve rational = Copy(*good);
    rational->MakeRational();
    struct Case {
        KrxNurbsMonoForm* a;
        KrxNurbsMonoForm* b;
        double tolerance;
    };
    const Case cases[] = {{nanCurve.Get(), good.Get(), 0.1}, {good.Get(), nanCurve.Get(), 0.1},
                          {good.Get(), otherKnots.Get(), 0.1}, {good.Get(), good.Get(), 0.0},
                          {good.Get(), good.Get(), -1.0},      {good.Get(), good.Get(), nan},
                          {good.Get(), good.Get(), inf},       {rational.Get(), good.Get(), 0.1},
                          {nullptr, good.Get(), 0.1}};
    for (const Case& c : cases) {
        Curve outA = Copy(*NoisyArc(6, 3, 0.0, 1));
        Curve outB = Copy(*outA);
        const Curve keep = Copy(*outA);
        KrxNurbsMonoForm* inputs[2] = {c.a, c.b};
        KrxNurbsMonoForm* outputs[2] = {outA.Get(), outB.Get()};
        KrxSmoothCurve s;
        EXPECT_EQ(s.SmoothCurves(2, inputs, outputs, c.tolerance, 3, 3, 1, 11), KrxSmoothCurve::kInvalidInput);
        EXPECT_TRUE(outA->IsEqual(*keep, 0.0));
        EXPECT_TRUE(outB->IsEqual(*keep, 0.0));
        EXPECT_EQ(s.GetStatus(), KrxSmoothCurve::kInvalidInput);
    }
    KrxSmoothCurve s;
    EXPECT_EQ(s.Smooth(good.Get(), nullptr, 0.1, 3, 3, 1, 11), KrxSmoothCurve::kInvalidInput);
    KrxNurbsMonoForm* none[1] = {nullptr};
    EXPECT_EQ(s.SmoothCurves(0, none, none, 0.1, 3, 3, 1, 11), KrxSmoothCurve::kInvalidInput);
}

TEST(KrxSmoothCurve, CoincidentFirstControlPointsAndScaledDataAreHandled) {
    struct Case {
        double scale;
        bool coincident;
    };
    const Case cases[] = {{1.0, true}, {1e-3, false}, {1e3, false}, {1e-3, true}, {1e3, true}};
    for (const Case& c : cases) {
        std::vector<double> p = ArcPoints(16, 0.03, 17, c.scale);
        if (c.coincident) {
            p[3] = p[0];
            p[4] = p[1];
            p[5] = p[2];
        }
        Curve input = KrxTestCurves::Polynomial(p, 4);
        Curve output = Copy(*input);
        KrxSmoothCurve s;
        const double tol = 0.1 * c.scale;
        const int status = s.Smooth(input.Get(), output.Get(), tol, 3, 3, 1, 11);
        const std::string label = std::to_string(c.scale) + (c.coincident ? " coincident" : "");
        EXPECT_TRUE(status == KrxSmoothCurve::kSmoothed || status == KrxSmoothCurve::kInputKept) << label;
        EXPECT_LE(M::MaxDistance(M::SamplePoints(*input), *output), tol * (1.0 + 1e-9)) << label;
        EXPECT_TRUE(SameControlPoint(*input, 0, *output, 0)) << label;
        EXPECT_TRUE(SameControlPoint(*input, 15, *output, output->GetNumberOfControlPoints() - 1)) << label;
        const double* data = output->GetControlArray().GetData();
        for (int k = 0; k < 3 * output->GetNumberOfControlPoints(); ++k) {
            ASSERT_TRUE(std::isfinite(data[k])) << label;
        }
        if (!c.coincident) {
            EXPECT_EQ(status, KrxSmoothCurve::kSmoothed) << label;
            EXPECT_LT(M::Fairness(*output), 0.5 * M::Fairness(*input)) << label;
        }
    }
}
