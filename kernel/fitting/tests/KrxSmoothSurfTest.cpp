// Surface fairing driver: rings that stay fixed, the pass rules, the result
// held within the tolerance of its samples (measured here by brute force,
// independently of the driver's projection) and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fitting/KrxSmoothSurf.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "testing/KrxSurfaceCurvature.h"

namespace {

// Clamped uniform knot vector of the order with n control points on [a, b].
KrxKnotVector UniformKnots(int order, int n, double a = 0.0, double b = 1.0) {
    const int spans = n - order + 1;
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(a + (b - a) * k / spans);
        mult.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mult.data());
}

// A gently curved surface over [0, 1]^2 (scaled), with control points at
// the Greville positions plus optional noise in z.
KrxNurbsDiPar WavySurface(int nU, int nV, int order, double noise, unsigned seed, double scale = 1.0) {
    const KrxKnotVector ku = UniformKnots(std::min(order, nU), nU);
    const KrxKnotVector kv = UniformKnots(std::min(order, nV), nV);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> net;
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            const double u = ku.GetGrevilleAbscissa(i);
            const double v = kv.GetGrevilleAbscissa(j);
            const double z = 0.3 * std::sin(2.0 * u) + 0.2 * std::cos(1.5 * v) + 0.1 * u * v + noise * unit(rng);
            net.push_back(scale * u);
            net.push_back(scale * (v + 0.1 * u));
            net.push_back(scale * z);
        }
    }
    return KrxNurbsDiPar(net, ku, kv, 3, false);
}

void SmoothSurfControlPoint(const KrxNurbsDiPar& s, int i, int j, double* p) {
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    s.GetControlPointRaw(i, j, values);
    p[0] = values[0];
    p[1] = values[1];
    p[2] = values[2];
}

// Largest brute-force distance of the given points from the surface.
double LargestDistance(const KrxNurbsDiPar& s, const std::vector<double>& points) {
    const double rect[4] = {s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV()};
    double largest = 0.0;
    for (std::size_t k = 0; k + 2 < points.size(); k += 3) {
        largest = std::max(largest, KrxSurfaceBruteForce::NearestDistance(s, &points[k], rect, nullptr, 16));
    }
    return largest;
}

// The interior samples that the driver fits: 2 n per direction, spread over
// the Greville abscissae, evaluated on the reference.
std::vector<double> InteriorSamplePoints(const KrxSmoothSurf& smoother) {
    const Krx3AxesArray& points = smoother.GetSamplePoints();
    std::vector<double> out;
    for (int i = 1; i + 1 < points.GetSize1(); ++i) {
        for (int j = 1; j + 1 < points.GetSize2(); ++j) {
            for (int c = 0; c < 3; ++c) {
                out.push_back(points.Get(i, j, c));
            }
        }
    }
    return out;
}

// Sum of squared third differences of the net along both directions: the
// irregularity that fairing lowers.
double NetIrregularity(const KrxNurbsDiPar& s) {
    const int nU = s.GetNumberOfControlPointsU();
    const int nV = s.GetNumberOfControlPointsV();
    double sum = 0.0;
    double a[3], b[3], c[3], d[3];
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j + 3 < nV; ++j) {
            SmoothSurfControlPoint(s, i, j, a);
            SmoothSurfControlPoint(s, i, j + 1, b);
            SmoothSurfControlPoint(s, i, j + 2, c);
            SmoothSurfControlPoint(s, i, j + 3, d);
            for (int k = 0; k < 3; ++k) {
                const double t = d[k] - 3 * c[k] + 3 * b[k] - a[k];
                sum += t * t;
            }
        }
    }
    for (int j = 0; j < nV; ++j) {
        for (int i = 0; i + 3 < nU; ++i) {
            SmoothSurfControlPoint(s, i, j, a);
            SmoothSurfControlPoint(s, i + 1, j, b);
            SmoothSurfControlPoint(s, i + 2, j, c);
            SmoothSurfControlPoint(s, i + 3, j, d);
            for (int k = 0; k < 3; ++k) {
                const double t = d[k] - 3 * c[k] + 3 * b[k] - a[k];
                sum += t * t;
            }
        }
    }
    return sum;
}

// Largest differences along the four boundaries between two surfaces on the
// same domain: position, angle of the normals, curvature tensor.
struct BoundaryGap {
    double position = 0.0;
    double normal = 0.0;
    double tensor = 0.0;
};

// The point at the fraction f along boundary side (0: u = start, 1: v =
// start, 2: v = end, 3: u = end) of the surface's domain.
void BoundaryPoint(const KrxNurbsDiPar& s, int side, double f, double* uv) {
    const double u0 = s.GetStartU(), u1 = s.GetEndU(), v0 = s.GetStartV(), v1 = s.GetEndV();
    switch (side) {
    case 0: uv[0] = u0; uv[1] = v0 + f * (v1 - v0); break;
    case 1: uv[0] = u0 + f * (u1 - u0); uv[1] = v0; break;
    case 2: uv[0] = u0 + f * (u1 - u0); uv[1] = v1; break;
    default: uv[0] = u1; uv[1] = v0 + f * (v1 - v0); break;
    }
}

// Widens the gap's normal angle and tensor difference by those of a at uvA
// and b at uvB.
void AddNormalAndTensorGap(const KrxNurbsDiPar& a, const double* uvA, const KrxNurbsDiPar& b, const double* uvB,
                           BoundaryGap& gap) {
    double na[3], nb[3], Ta[6], Tb[6];
    KrxSurfaceCurvature::NormalAndTensor(a, uvA[0], uvA[1], na, Ta);
    KrxSurfaceCurvature::NormalAndTensor(b, uvB[0], uvB[1], nb, Tb);
    const double cross[3] = {na[1] * nb[2] - na[2] * nb[1], na[2] * nb[0] - na[0] * nb[2],
                             na[0] * nb[1] - na[1] * nb[0]};
    const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    gap.normal = std::max(gap.normal, std::atan2(sine, na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2]));
    for (int c = 0; c < 6; ++c) {
        gap.tensor = std::max(gap.tensor, std::fabs(Ta[c] - Tb[c]));
    }
}

BoundaryGap CompareBoundaries(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    BoundaryGap gap;
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k <= 40; ++k) {
            const double f = k / 40.0;
            double uv[2];
            BoundaryPoint(a, side, f, uv);
            double Pa[3], Pb[3];
            a.EvaluateRaw(uv, true, true, Pa);
            b.EvaluateRaw(uv, true, true, Pb);
            gap.position = std::max(gap.position, std::sqrt((Pa[0] - Pb[0]) * (Pa[0] - Pb[0]) +
                                                            (Pa[1] - Pb[1]) * (Pa[1] - Pb[1]) +
                                                            (Pa[2] - Pb[2]) * (Pa[2] - Pb[2])));
            AddNormalAndTensorGap(a, uv, b, uv, gap);
        }
    }
    return gap;
}

// The same along the reference's boundaries, each reference point compared
// with the nearest point of the other surface (found by brute force).
BoundaryGap CompareMatchedBoundaries(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    BoundaryGap gap;
    const double rect[4] = {b.GetStartU(), b.GetEndU(), b.GetStartV(), b.GetEndV()};
    for (int side = 0; side < 4; ++side) {
        for (int k = 1; k < 12; ++k) {
            const double f = k / 12.0;
            double uv[2];
            BoundaryPoint(a, side, f, uv);
            double P[3];
            a.EvaluateRaw(uv, true, true, P);
            double foot[2];
            gap.position = std::max(gap.position, KrxSurfaceBruteForce::NearestDistance(b, P, rect, foot, 24));
            AddNormalAndTensorGap(a, uv, b, foot, gap);
        }
    }
    return gap;
}

bool SameNet(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    if (a.GetNumberOfControlPointsU() != b.GetNumberOfControlPointsU() ||
        a.GetNumberOfControlPointsV() != b.GetNumberOfControlPointsV()) {
        return false;
    }
    for (int i = 0; i < a.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < a.GetNumberOfControlPointsV(); ++j) {
            double p[3], q[3];
            SmoothSurfControlPoint(a, i, j, p);
            SmoothSurfControlPoint(b, i, j, q);
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST(KrxSmoothSurf, TypeZeroOnThreeByThreeMovesOnlyTheMiddlePoint) {
    KrxNurbsDiPar reference = WavySurface(3, 3, 3, 0.0, 1);
    // Lift the middle point so that the net is irregular.
    double p[3];
    SmoothSurfControlPoint(reference, 1, 1, p);
    p[2] += 0.5;
    reference.SetControlPointRaw(1, 1, p);
    KrxNurbsDiPar working;
    KrxSmoothSurf smoother;
    // The samples are the reference's own points and a 3 x 3 net has no
    // 4 x 4 block to regularise: one pass, nothing to gain.
    EXPECT_EQ(smoother.Smooth(&reference, &working, 0.05, 0, 4, 1, 0), KrxSmoothSurf::kWithinTolerance);
    EXPECT_EQ(smoother.GetPassCount(), 1);
    EXPECT_LT(smoother.GetDeviation(), 1e-12);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double a[3], b[3];
            SmoothSurfControlPoint(reference, i, j, a);
            SmoothSurfControlPoint(working, i, j, b);
            if (i == 1 && j == 1) {
                continue;
            }
            EXPECT_EQ(a[0], b[0]);
            EXPECT_EQ(a[1], b[1]);
            EXPECT_EQ(a[2], b[2]);
        }
    }
}

TEST(KrxSmoothSurf, NetsTooSmallForTheTypeStayCopies) {
    struct Case {
        int nU, nV, type;
    };
    const Case cases[] = {{2, 3, 0}, {3, 2, 0}, {4, 6, 1}, {6, 6, 2}, {7, 6, 2}};
    for (const Case& c : cases) {
        const KrxNurbsDiPar reference = WavySurface(c.nU, c.nV, 4, 0.05, 3);
        KrxNurbsDiPar working;
        KrxSmoothSurf smoother;
        EXPECT_EQ(smoother.Smooth(&reference, &working, 0.01, 0, 4, 1, c.type), KrxSmoothSurf::kTooFewControlPoints)
            << c.nU << " x " << c.nV << " type " << c.type;
        EXPECT_TRUE(SameNet(reference, working));
        EXPECT_EQ(smoother.GetPassCount(), 0);
    }
}

TEST(KrxSmoothSurf, ResultStaysWithinToleranceAndNetBecomesRegular) {
    struct Case {
        int n, order, type;
        double tolerance;
    };
    const Case cases[] = {{8, 4, 0, 0.02}, {9, 4, 1, 0.02}, {10, 5, 2, 0.02}, {12, 4, 0, 0.005}};
    for (const Case& c : cases) {
        const KrxNurbsDiPar reference = WavySurface(c.n, c.n, c.order, 0.03, 7 + c.n);
        KrxNurbsDiPar working;
        KrxSmoothSurf smoother;
        const int result = smoother.Smooth(&reference, &working, c.tolerance, 0, 4, 1, c.type);
        ASSERT_EQ(result, KrxSmoothSurf::kWithinTolerance) << "n " << c.n << " type " << c.type;
        EXPECT_LE(smoother.GetDeviation(), c.tolerance);
        EXPECT_LE(LargestDistance(working, InteriorSamplePoints(smoother)), c.tolerance * (1 + 1e-9));
        EXPECT_LT(NetIrregularity(working), NetIrregularity(reference));
        EXPECT_GE(smoother.GetPassCount(), 1);
        EXPECT_LE(smoother.GetPassCount(), KrxSmoothSurf::kMaxPasses);
    }
}

TEST(KrxSmoothSurf, FixedRingsKeepTheirBoundaryConditions) {
    // Type 0 keeps the boundary curves, 1 also the tangent planes, 2 also the
    // curvature along the boundary: checked by evaluation on both surfaces.
    for (int type = 0; type <= 2; ++type) {
        const KrxNurbsDiPar reference = WavySurface(10, 9, 4, 0.04, 11 + type);
        KrxNurbsDiPar working;
        KrxSmoothSurf smoother;
        smoother.Smooth(&reference, &working, 0.02, 0, 4, 1, type);
        ASSERT_GE(smoother.GetPassCount(), 1);
        const BoundaryGap gap = CompareBoundaries(reference, working);
        EXPECT_LT(gap.position, 1e-12) << type;
        if (type >= 1) {
            EXPECT_LT(gap.normal, 1e-9) << type;
        }
        if (type >= 2) {
            EXPECT_LT(gap.tensor, 1e-7) << type;
        }
        // Something inside did move.
        EXPECT_FALSE(SameNet(reference, working)) << type;
    }
}

TEST(KrxSmoothSurf, PassRules) {
    // A generous tolerance is met after the first pass, which is then the last.
    {
        const KrxNurbsDiPar reference = WavySurface(8, 8, 4, 0.02, 5);
        KrxNurbsDiPar working;
        KrxSmoothSurf smoother;
        EXPECT_EQ(smoother.Smooth(&reference, &working, 0.5, 0, 4, 1, 0), KrxSmoothSurf::kWithinTolerance);
        EXPECT_EQ(smoother.GetPassCount(), 1);
        EXPECT_LT(smoother.GetPassDeviations()[0], 0.5);
    }
    // The regularity weight starts at the tolerance's value, so large models
    // with large tolerances regularise hard and need several passes. Every
    // pass but the last continues; the last meets the stop rule expected:
    // within the tolerance, from pass 4 on a gain below 10 percent, or the
    // ninth pass.
    enum Stop { kTolerance, kSmallGain, kNinePasses };
    struct Case {
        double scale, tolerance;
        int type;
        Stop stop;
    };
    const Case cases[] = {{1000.0, 10.0, 1, kTolerance},
                          {10000.0, 30.0, 0, kTolerance},
                          {10000.0, 10.0, 0, kSmallGain},
                          {10000.0, 10.0, 1, kSmallGain},
                          {100000.0, 100.0, 0, kNinePasses}};
    for (const Case& c : cases) {
        const KrxNurbsDiPar reference = WavySurface(10, 9, 4, 0.05, 21, c.scale);
        KrxNurbsDiPar working;
        KrxSmoothSurf smoother;
        const int result = smoother.Smooth(&reference, &working, c.tolerance, 0, 4, 1, c.type);
        const std::vector<double>& d = smoother.GetPassDeviations();
        ASSERT_GE(d.size(), 2u);
        ASSERT_LE(d.size(), 9u);
        auto smallGain = [&](std::size_t k) { return k >= 4 && d[k - 1] > d[k] && d[k] > 0.9 * d[k - 1]; };
        for (std::size_t k = 0; k + 1 < d.size(); ++k) {
            EXPECT_FALSE(d[k] < c.tolerance || smallGain(k)) << c.scale << " pass " << k;
        }
        const std::size_t last = d.size() - 1;
        if (c.stop == kTolerance) {
            EXPECT_LT(d[last], c.tolerance) << c.scale;
            EXPECT_EQ(result, KrxSmoothSurf::kWithinTolerance);
        } else {
            if (c.stop == kSmallGain) {
                EXPECT_TRUE(smallGain(last)) << c.scale;
            } else {
                EXPECT_EQ(d.size(), 9u) << c.scale;
            }
            EXPECT_GE(d[last], c.tolerance);
            EXPECT_EQ(result, KrxSmoothSurf::kAboveTolerance);
        }
        EXPECT_EQ(smoother.GetDeviation(), d.back());
        // The reported deviation is what an independent measure finds.
        EXPECT_NEAR(LargestDistance(working, InteriorSamplePoints(smoother)), smoother.GetDeviation(),
                    1e-6 * c.scale + 1e-3 * smoother.GetDeviation());
    }
}

TEST(KrxSmoothSurf, RowWeightsGiveEveryKindItsTotal) {
    KrxSparseMatrix matrix(6, 3, 0);
    const int kinds[6] = {1, 1, 10, 10, 4, 7};
    const double values[6][2] = {{1.0, 2.0}, {3.0, 0.5}, {4.0, -1.0}, {0.25, 2.0}, {5.0, 1.0}, {1.0, 1.0}};
    for (int r = 0; r < 6; ++r) {
        matrix.SetRowSize(r, 2, false);
        matrix.GetRowValues(r)[0] = values[r][0];
        matrix.GetRowValues(r)[1] = values[r][1];
        matrix.GetRowColumns(r)[0] = 0;
        matrix.GetRowColumns(r)[1] = 2;
    }
    const std::vector<int> rowKinds(kinds, kinds + 6);
    std::vector<double> weights;
    const double h = 0.3, B = 7.0;
    KrxSmoothSurf::ComputeRowWeights(matrix, rowKinds, 6, h, B, weights);
    ASSERT_EQ(weights.size(), 6u);
    // The weighted rows of each kind have the kind's total norm.
    auto total = [&](int kind) {
        double s = 0.0;
        for (int r = 0; r < 6; ++r) {
            if (kinds[r] == kind) {
                s += weights[r] * weights[r] * (values[r][0] * values[r][0] + values[r][1] * values[r][1]);
            }
        }
        return std::sqrt(s);
    };
    EXPECT_NEAR(total(1), 1.0, 1e-14);
    EXPECT_NEAR(total(10), h, 1e-14);
    EXPECT_NEAR(total(4), B, 1e-14);
    EXPECT_EQ(weights[5], 0.0);
}

TEST(KrxSmoothSurf, BadInputIsRefusedWithoutChangingTheWorkingSurface) {
    const KrxNurbsDiPar good = WavySurface(6, 6, 4, 0.02, 2);
    KrxNurbsDiPar nan = good;
    const double bad[3] = {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0};
    nan.SetControlPointRaw(2, 3, bad);
    KrxNurbsDiPar working = WavySurface(4, 4, 3, 0.0, 9);
    const KrxNurbsDiPar before = working;
    KrxSmoothSurf smoother;
    EXPECT_EQ(smoother.Smooth(&nan, &working, 0.01, 0, 4, 1, 0), KrxSmoothSurf::kInvalidInput);
    EXPECT_TRUE(SameNet(before, working));
    EXPECT_EQ(smoother.GetDeviation(), -1.0);
    EXPECT_EQ(smoother.Smooth(nullptr, &working, 0.01, 0, 4, 1, 0), KrxSmoothSurf::kInvalidInput);
    EXPECT_EQ(smoother.Smooth(&good, nullptr, 0.01, 0, 4, 1, 0), KrxSmoothSurf::kInvalidInput);
    const double tolerances[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()};
    for (double t : tolerances) {
        EXPECT_EQ(smoother.Smooth(&good, &working, t, 0, 4, 1, 0), KrxSmoothSurf::kInvalidInput) << t;
        EXPECT_TRUE(SameNet(before, working));
    }
    // An unknown type copies the reference and says so.
    EXPECT_EQ(smoother.Smooth(&good, &working, 0.01, 0, 4, 1, 5), KrxSmoothSurf::kUnknownType);
    EXPECT_TRUE(SameNet(good, working));
}

TEST(KrxSmoothSurf, ScaledDataStaysWithinItsScaledTolerance) {
    for (double scale : {1e-3, 1.0, 1e3}) {
        const KrxNurbsDiPar reference = WavySurface(9, 9, 4, 0.03, 31, scale);
        KrxNurbsDiPar working;
        KrxSmoothSurf smoother;
        const double tolerance = 0.01 * scale;
        const int result = smoother.Smooth(&reference, &working, tolerance, 0, 4, 1, 1);
        ASSERT_TRUE(result == KrxSmoothSurf::kWithinTolerance || result == KrxSmoothSurf::kAboveTolerance) << scale;
        const double measured = LargestDistance(working, InteriorSamplePoints(smoother));
        EXPECT_NEAR(measured, smoother.GetDeviation(), 1e-6 * scale) << scale;
        if (result == KrxSmoothSurf::kWithinTolerance) {
            EXPECT_LE(measured, tolerance * (1 + 1e-9)) << scale;
        }
    }
}

TEST(KrxSmoothSurf, BoundaryCurveTypesFairTheBoundaryAndPullTheContinuityBack) {
    // Types 10 to 12 fair the boundary curves and rebuild the net; 11 and 12
    // then pull the boundary normals (and curvature) back towards the input's.
    const KrxNurbsDiPar reference = WavySurface(10, 9, 4, 0.0, 41);
    const double tolerance = 0.02;
    BoundaryGap gaps[3];
    for (int type = 10; type <= 12; ++type) {
        KrxNurbsDiPar working;
        KrxSmoothSurf smoother;
        ASSERT_EQ(smoother.Smooth(&reference, &working, tolerance, 0, 4, 1, type), KrxSmoothSurf::kWithinTolerance)
            << type;
        EXPECT_LE(LargestDistance(working, InteriorSamplePoints(smoother)), tolerance * (1 + 1e-9)) << type;
        gaps[type - 10] = CompareMatchedBoundaries(reference, working);
        EXPECT_LE(gaps[type - 10].position, tolerance) << type;
        // Continuity asked for is imposed in at least one pass.
        if (type > 10) {
            EXPECT_GE(smoother.GetPassCount(), 2) << type;
        }
    }
    EXPECT_LT(gaps[1].normal, 0.5 * gaps[0].normal);
    EXPECT_LT(gaps[2].normal, 0.5 * gaps[0].normal);
    EXPECT_LT(gaps[2].tensor, gaps[0].tensor);
}

TEST(KrxSmoothSurf, TypeTwelveOnFourBySixRunsAsTypeEleven) {
    const KrxNurbsDiPar reference = WavySurface(4, 6, 4, 0.01, 43);
    KrxNurbsDiPar eleven;
    KrxNurbsDiPar twelve;
    KrxSmoothSurf a;
    KrxSmoothSurf b;
    const int ra = a.Smooth(&reference, &eleven, 0.02, 0, 4, 1, 11);
    const int rb = b.Smooth(&reference, &twelve, 0.02, 0, 4, 1, 12);
    EXPECT_EQ(ra, rb);
    EXPECT_TRUE(SameNet(eleven, twelve));
    EXPECT_EQ(a.GetPassDeviations(), b.GetPassDeviations());
}

TEST(KrxSmoothSurf, StraightBoundariesGiveABilinearPatchOrARaisedOne) {
    // Straight boundary requests (target order 2) on a twisted bilinear patch
    // with a bump inside: a small bump keeps the bilinear patch, a large one
    // raises both orders and smooths the 3 x 3 net.
    struct Case {
        double bump;
        int count;
        int result;
    };
    const Case cases[] = {{0.0, 2, KrxSmoothSurf::kWithinTolerance},
                          {0.002, 2, KrxSmoothSurf::kWithinTolerance},
                          {0.2, 3, KrxSmoothSurf::kAboveTolerance}};
    const double tolerance = 0.01;
    for (const Case& c : cases) {
        const KrxKnotVector ku = UniformKnots(4, 6);
        const KrxKnotVector kv = UniformKnots(4, 6);
        std::vector<double> net;
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                const double u = ku.GetGrevilleAbscissa(i), v = kv.GetGrevilleAbscissa(j);
                net.push_back(u);
                net.push_back(v);
                net.push_back(0.2 * u * v + ((i == 2 || i == 3) && (j == 2 || j == 3) ? c.bump : 0.0));
            }
        }
        const KrxNurbsDiPar reference(net, ku, kv, 3, false);
        KrxNurbsDiPar working;
        KrxSmoothSurf smoother;
        EXPECT_EQ(smoother.Smooth(&reference, &working, tolerance, 3, 2, 1, 10), c.result) << c.bump;
        EXPECT_EQ(working.GetNumberOfControlPointsU(), c.count) << c.bump;
        EXPECT_EQ(working.GetNumberOfControlPointsV(), c.count) << c.bump;
        if (c.count == 2) {
            // The 8 x 8 check points of the reference lie within the tolerance.
            std::vector<double> points;
            for (int a = 1; a <= 8; ++a) {
                for (int b = 1; b <= 8; ++b) {
                    const double uv[2] = {0.1 * a, 0.1 * b};
                    double P[3];
                    reference.EvaluateRaw(uv, true, true, P);
                    points.insert(points.end(), P, P + 3);
                }
            }
            const double measured = LargestDistance(working, points);
            EXPECT_LE(measured, tolerance) << c.bump;
            EXPECT_NEAR(smoother.GetDeviation(), measured, 1e-7) << c.bump;
        } else {
            EXPECT_EQ(working.GetOrderU(), 3);
            EXPECT_GT(smoother.GetDeviation(), tolerance);
            EXPECT_NEAR(LargestDistance(working, InteriorSamplePoints(smoother)), smoother.GetDeviation(),
                        1e-7 + 1e-3 * smoother.GetDeviation());
        }
    }
}

TEST(KrxSmoothSurf, CollapsedEdgeStaysFinite) {
    // A pole (the U start edge collapsed to a point): no tangent plane there,
    // no chord length along that column. The smoothing ends with a code and a
    // finite net, never with values that are not numbers.
    std::mt19937 rng(77);
    KrxSurfaceBruteForce::RandomSurfaceSpec spec;
    spec.spansU = 5;
    spec.spansV = 4;
    spec.poles = 1;
    const KrxNurbsDiPar reference = KrxSurfaceBruteForce::RandomSurface(rng, spec);
    for (int type : {0, 1, 10, 11, 12}) {
        KrxNurbsDiPar working;
        KrxSmoothSurf smoother;
        const int result = smoother.Smooth(&reference, &working, 0.02, 0, 4, 1, type);
        EXPECT_TRUE(result == KrxSmoothSurf::kWithinTolerance || result == KrxSmoothSurf::kAboveTolerance ||
                    result == KrxSmoothSurf::kBoundaryFailed)
            << type << " " << result;
        for (int i = 0; i < working.GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < working.GetNumberOfControlPointsV(); ++j) {
                double p[3];
                SmoothSurfControlPoint(working, i, j, p);
                EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) << type;
            }
        }
        EXPECT_TRUE(std::isfinite(smoother.GetDeviation())) << type;
        if (result != KrxSmoothSurf::kBoundaryFailed) {
            EXPECT_NEAR(LargestDistance(working, InteriorSamplePoints(smoother)), smoother.GetDeviation(),
                        1e-6 + 1e-3 * smoother.GetDeviation())
                << type;
        }
    }
}

TEST(KrxSmoothSurf, InPlaceSmoothingEqualsSmoothingACopy) {
    for (int type : {0, 11}) {
        const KrxNurbsDiPar reference = WavySurface(8, 7, 4, 0.03, 53);
        KrxNurbsDiPar copy;
        KrxSmoothSurf a;
        const int ra = a.Smooth(&reference, &copy, 0.01, 0, 4, 1, type);
        KrxNurbsDiPar inPlace = reference;
        KrxSmoothSurf b;
        const int rb = b.Smooth(&inPlace, &inPlace, 0.01, 0, 4, 1, type);
        EXPECT_EQ(ra, rb) << type;
        EXPECT_TRUE(SameNet(copy, inPlace)) << type;
        EXPECT_EQ(a.GetPassDeviations(), b.GetPassDeviations()) << type;
    }
}
