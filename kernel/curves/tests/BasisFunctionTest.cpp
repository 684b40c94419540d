/*
 * Checks the basis evaluation of KrxKnotVector against facts that can be worked out without it:
 * partition of unity, central finite differences, Taylor expansion and a plain Cox-de Boor
 * recursion. Make builds a vector from distinct knots and their multiplicities, and an evaluation
 * then fills local arrays of one value per order. FindSpan, called with the same parameter and
 * side, says which control point the first local value belongs to. A side of true takes the
 * interval to the left of a knot, false the one to the right. LocateKnotInterval also updates a
 * cached interval on a const object, so the order of queries is part of what is exercised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "testing/OrvaneAllocationProbe.h"

namespace {

// The two lists are parallel: mults[i] belongs to knots[i]. Only the length of knots is passed on,
// so mults must have at least as many entries.
KrxKnotVector Make(int order, std::vector<double> knots, std::vector<int> mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Evaluates the basis into a vector over all n control points (periodic
// indices wrapped), so that values on either side of a knot can be compared.
std::vector<double> Global(const KrxKnotVector& kv, double t, bool side, int derivative) {
    const int order = kv.GetOrder();
    // One row per derivative, row 0 holding the values and row 5 the fifth derivative, so that the
    // derivative argument can index the rows directly. It must lie in 0 to 5.
    std::vector<std::vector<double>> d(6, std::vector<double>(static_cast<std::size_t>(order)));
    kv.EvaluateBasisRaw(t, side, d[0].data(), d[1].data(), d[2].data(), d[3].data(), d[4].data(), d[5].data());
    // The span has to come from the same t and side as the evaluation. At a knot the two sides
    // have different spans, and mixing them would attach the values to the wrong control points.
    const int span = kv.FindSpan(t, side);
    const int n = kv.GetNumberOfControlPoints();
    std::vector<double> global(static_cast<std::size_t>(n), 0.0);
    for (int j = 0; j < order; ++j) {
        // The modulo folds a periodic index back to the start: with n = 5, span = 4 and j = 2 the
        // value goes to control point 1. Adding rather than assigning keeps both contributions if
        // two local functions fold onto one control point.
        global[static_cast<std::size_t>((span + j) % n)] += d[static_cast<std::size_t>(derivative)][static_cast<std::size_t>(j)];
    }
    return global;
}

// Largest absolute difference of matching entries, 0 for empty input. The length is taken from a,
// so b must be at least as long.
double MaxDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double m = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        m = std::max(m, std::fabs(a[i] - b[i]));
    }
    return m;
}

// Vectors of order 2 to 6 shared by the general tests. The first five are clamped, with end
// multiplicities equal to the order; the last two have smaller end multiplicities and are
// periodic. Inner multiplicities go up to order - 1, as with the knot 2 of multiplicity 5 at order
// 6, where the basis is merely continuous.
std::vector<KrxKnotVector> Samples() {
    std::vector<KrxKnotVector> v;
    v.push_back(Make(2, {0, 1, 2.5, 3}, {2, 1, 1, 2}));
    v.push_back(Make(3, {0, 0.3, 1, 2}, {3, 2, 1, 3}));
    v.push_back(Make(4, {0, 1}, {4, 4}));
    v.push_back(Make(4, {-1, 0, 0.5, 2, 3, 4.5}, {4, 1, 2, 3, 1, 4}));
    v.push_back(Make(6, {0, 0.7, 1.1, 2, 2.2, 3}, {6, 1, 2, 5, 3, 6}));
    v.push_back(Make(4, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}));
    v.push_back(Make(5, {0, 0.5, 2, 3}, {2, 1, 3, 2}));
    return v;
}

}  // namespace

TEST(BasisIntervals, SideFlagDecidesTheIntervalAtAKnot) {
    // Expanded, the knots are 0 0 0 0 1 2 2 2 2. Interval 0 starts at span 0, and interval 1 at
    // span 4 + 1 - 4 = 1, which is why span and interval agree in the checks below.
    const KrxKnotVector kv = Make(4, {0, 1, 2}, {4, 1, 4});
    double u = 0.0;
    EXPECT_EQ(kv.LocateKnotInterval(1.0, true, &u), 0);
    EXPECT_DOUBLE_EQ(u, 1.0);
    EXPECT_EQ(kv.GetCachedInterval(), 0);
    EXPECT_EQ(kv.LocateKnotInterval(1.0, false, &u), 1);
    EXPECT_EQ(kv.GetCachedInterval(), 1);
    EXPECT_EQ(kv.FindSpan(1.0, true), 0);
    EXPECT_EQ(kv.FindSpan(1.0, false), 1);
    // Outside the domain a clamped vector uses its end intervals, t unchanged.
    EXPECT_EQ(kv.LocateKnotInterval(-3.0, false, &u), 0);
    EXPECT_DOUBLE_EQ(u, -3.0);
    EXPECT_EQ(kv.LocateKnotInterval(7.0, true, &u), 1);
    // At the first knot there is no interval on the left and at the last knot none on the right,
    // so the side flag gives way to the nearest interval of the domain. The output pointer may be
    // null.
    EXPECT_EQ(kv.LocateKnotInterval(0.0, true, nullptr), 0);
    EXPECT_EQ(kv.LocateKnotInterval(2.0, false, nullptr), 1);
}

TEST(BasisIntervals, SearchAgreesWithTheKnotsForSweepsAndJumps) {
    std::vector<double> knots;
    std::vector<int> mults;
    // The fixed seed repeats the same knots and parameters on each run of a build, so a failure
    // can be reproduced.
    std::mt19937 random(7);
    // The smallest gap of 0.002 is far wider than the 1e-8 shift used in the check below, so a
    // shifted parameter can cross at most one knot.
    std::uniform_real_distribution<double> step(0.002, 1.0);
    double x = 0.0;
    for (int i = 0; i < 400; ++i) {
        knots.push_back(x);
        // The ends get multiplicity 4, equal to the order, which clamps the vector. Inside, the
        // multiplicities cycle through 1, 2 and 3: index 3 gives 1, index 4 gives 2, index 5 gives
        // 3.
        mults.push_back(i == 0 || i == 399 ? 4 : 1 + i % 3);
        x += step(random);
    }
    const KrxKnotVector kv = Make(4, knots, mults);
    const double last = kv.GetLastKnot();
    auto check = [&](double t, bool side) {
        const int i = kv.LocateKnotInterval(t, side, nullptr);
        // Shifting t towards the requested side turns the side rule into a plain comparison. For t
        // on knot 5 with side true, e lies just below that knot and only interval 4 passes. It
        // also demands that a parameter within 1e-8 of a knot is treated as lying on it.
        const double e = side ? t - 1e-8 : t + 1e-8;
        ASSERT_GE(i, 0);
        ASSERT_LE(i, kv.GetNumberOfKnots() - 2);
        // The outer bound of the first and last interval is not tested, because these two also
        // take the parameters outside the domain.
        if (i > 0) {
            EXPECT_LE(kv.GetKnot(i), e) << t;
        }
        if (i < kv.GetNumberOfKnots() - 2) {
            EXPECT_LT(e, kv.GetKnot(i + 1)) << t;
        }
    };
    // A rising sweep, a falling sweep and random jumps query the same object, so the interval
    // cached by one call is followed by a near one in either direction and by distant ones.
    for (double t = -1.0; t < last + 1.0; t += 0.0137) {
        check(t, true);
        check(t, false);
    }
    for (double t = last + 1.0; t > -1.0; t -= 0.0213) {
        check(t, true);
    }
    std::uniform_real_distribution<double> anywhere(-1.0, last + 1.0);
    for (int k = 0; k < 2000; ++k) {
        check(anywhere(random), (k % 2) == 0);
    }
    // Exact knot values are tested separately, since the sweeps and random parameters would hardly
    // ever hit one.
    for (int i = 0; i < kv.GetNumberOfKnots(); ++i) {
        check(kv.GetKnot(i), true);
        check(kv.GetKnot(i), false);
    }
}

TEST(BasisIntervals, DegenerateParametersTerminate) {
    const KrxKnotVector kv = Make(3, {0, 1, 2, 3, 4, 5, 6}, {3, 1, 1, 1, 1, 1, 3});
    const KrxKnotVector periodic = Make(3, {0, 1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1, 1});
    // These values have no useful interval, yet the search must end with a valid index, 0 to 5 for
    // seven knots. The periodic vector is the harder case: 1e300 - 6 equals 1e300 in double
    // precision, so taking off one period at a time would never reach the domain.
    for (double t : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300}) {
        const int i = kv.LocateKnotInterval(t, true, nullptr);
        EXPECT_GE(i, 0);
        EXPECT_LE(i, 5);
        const int j = periodic.LocateKnotInterval(t, false, nullptr);
        EXPECT_GE(j, 0);
        EXPECT_LE(j, 5);
    }
}

TEST(BasisFunctions, PartitionOfUnityAndDerivativeSums) {
    for (const KrxKnotVector& kv : Samples()) {
        const int order = kv.GetOrder();
        // The vectors start empty and are indexed up to the order after the call, so the test
        // relies on EvaluateBasis to size them for each sample.
        std::vector<double> N, D1, D2, D3;
        const double a = kv.GetFirstKnot();
        const double b = kv.GetLastKnot();
        for (int s = 0; s <= 200; ++s) {
            // The samples include both ends of the domain and some inner knots: on the second
            // vector, s = 30 gives 0.3 and s = 100 gives 1. Both sides are evaluated because the
            // sums must hold in either neighbouring interval.
            const double t = a + (b - a) * s / 200.0;
            for (bool side : {true, false}) {
                kv.EvaluateBasis(t, side, N, D1, D2, D3);
                double sum = 0.0, sum1 = 0.0, sum2 = 0.0, sum3 = 0.0;
                for (int j = 0; j < order; ++j) {
                    sum += N[static_cast<std::size_t>(j)];
                    sum1 += D1[static_cast<std::size_t>(j)];
                    sum2 += D2[static_cast<std::size_t>(j)];
                    sum3 += D3[static_cast<std::size_t>(j)];
                    // The basis is nonnegative inside the domain; the small negative bound leaves
                    // room for rounding.
                    EXPECT_GE(N[static_cast<std::size_t>(j)], -1e-14);
                }
                EXPECT_NEAR(sum, 1.0, 1e-12) << "order " << order << " t " << t;
                // The values add up to the constant 1, so each derivative adds up to 0. The
                // tolerances widen with the derivative because every differentiation divides by
                // knot differences and magnifies rounding.
                EXPECT_NEAR(sum1, 0.0, 1e-9);
                EXPECT_NEAR(sum2, 0.0, 1e-7);
                EXPECT_NEAR(sum3, 0.0, 1e-5);
            }
        }
    }
}

TEST(BasisFunctions, DerivativesMatchFiniteDifferences) {
    for (const KrxKnotVector& kv : Samples()) {
        const int order = kv.GetOrder();
        const double a = kv.GetFirstKnot();
        const double b = kv.GetLastKnot();
        const double h = 1e-6;
        for (int s = 1; s < 40; ++s) {
            // The offset fractions run from about 0.034 to 0.972 of the domain, so the samples
            // stay clear of both ends.
            const double t = a + (b - a) * (s + 0.37) / 40.5;
            // Stay inside one interval for the difference.
            const int i = kv.LocateKnotInterval(t, true, nullptr);
            // The spline is a single polynomial only within an interval. A difference taken across
            // a knot would mix two pieces and, with different spans, compare different functions
            // at the same local index.
            if (kv.LocateKnotInterval(t - h, true, nullptr) != i || kv.LocateKnotInterval(t + h, true, nullptr) != i) {
                continue;
            }
            std::vector<std::vector<double>> at(6, std::vector<double>(static_cast<std::size_t>(order)));
            std::vector<std::vector<double>> lo = at, hi = at;
            kv.EvaluateBasisRaw(t, true, at[0].data(), at[1].data(), at[2].data(), at[3].data(), at[4].data(), at[5].data());
            kv.EvaluateBasisRaw(t - h, true, lo[0].data(), lo[1].data(), lo[2].data(), lo[3].data(), lo[4].data(), lo[5].data());
            kv.EvaluateBasisRaw(t + h, true, hi[0].data(), hi[1].data(), hi[2].data(), hi[3].data(), hi[4].data(), hi[5].data());
            for (int k = 1; k <= 5; ++k) {
                for (int j = 0; j < order; ++j) {
                    const auto kk = static_cast<std::size_t>(k);
                    const auto jj = static_cast<std::size_t>(j);
                    // Derivative k is compared with the difference of the analytic derivative k -
                    // 1, not with a k-fold difference of the values, whose rounding error would
                    // grow with 1 / h to the power k.
                    const double fd = (hi[kk - 1][jj] - lo[kk - 1][jj]) / (2 * h);
                    const double scale = 1.0 + std::fabs(at[kk][jj]);
                    // The tolerance is relative to the derivative and grows tenfold per order,
                    // from 2e-4 for the first to 2 for the fifth, both times scale.
                    EXPECT_NEAR(at[kk][jj], fd, 2e-4 * scale * std::pow(10.0, k - 1))
                        << "order " << order << " derivative " << k << " t " << t;
                }
            }
        }
    }
}

TEST(BasisFunctions, OneSidedValuesAtKnotsOfEveryMultiplicity) {
    // Inner multiplicities 1, 2, 3 and 4 of an order-5 vector: at a knot of
    // multiplicity m the basis is C^(p-m); both sides give the limits of
    // their own pieces.
    const KrxKnotVector kv = Make(5, {0, 1, 2, 3, 4, 5}, {5, 1, 2, 3, 4, 5});
    const int p = 4;
    const double h = 1e-7;
    for (int i = 1; i <= 4; ++i) {
        const int m = kv.GetMultiplicity(i);
        const double k = kv.GetKnot(i);
        for (int d = 0; d <= 3; ++d) {
            // Global vectors are needed here because the span on the right of a knot is m higher
            // than on the left, so local index j names different functions on the two sides.
            const std::vector<double> left = Global(kv, k, true, d);
            const std::vector<double> right = Global(kv, k, false, d);
            const std::vector<double> nearLeft = Global(kv, k - h, true, d);
            const std::vector<double> nearRight = Global(kv, k + h, false, d);
            // At a distance of 1e-7 a value differs from its limit by about 1e-7 times the next
            // derivative, so the bound widens with d.
            const double tol = 1e-4 * std::pow(10.0, d);
            EXPECT_LT(MaxDifference(left, nearLeft), tol) << "knot " << i << " derivative " << d;
            EXPECT_LT(MaxDifference(right, nearRight), tol) << "knot " << i << " derivative " << d;
            if (d <= p - m) {
                EXPECT_LT(MaxDifference(left, right), 1e-9 * std::pow(10.0, d)) << "knot " << i << " d " << d;
            } else if (d == p - m + 1) {
                // The first derivative allowed to jump must really jump, which shows that the two
                // sides use different pieces. With p = 4 this is d = 1 for multiplicity 4 and d =
                // 3 for multiplicity 2; for multiplicity 1 it would be d = 4, beyond this loop.
                EXPECT_GT(MaxDifference(left, right), 1e-3) << "knot " << i << " d " << d;
            }
        }
    }
}

TEST(BasisFunctions, ClampedVectorExtrapolatesWithItsEndPieces) {
    const KrxKnotVector kv = Make(4, {0, 1, 3}, {4, 1, 4});
    std::vector<std::vector<double>> d(6, std::vector<double>(4));
    for (double base : {0.0, 3.0}) {
        // The side is chosen to look into the domain: from the right at 0 and from the left at 3.
        // The derivatives of the end piece at its end are then the coefficients of the expansion
        // below.
        kv.EvaluateBasisRaw(base, base > 1.0, d[0].data(), d[1].data(), d[2].data(), d[3].data());
        const double t = base > 1.0 ? 4.5 : -1.5;
        std::vector<double> out(4);
        kv.EvaluateBasisRaw(t, true, out.data());
        EXPECT_EQ(kv.FindSpan(t, true), base > 1.0 ? 1 : 0);
        for (int j = 0; j < 4; ++j) {
            // The piece is a cubic: its Taylor series at the end is exact.
            const double s = t - base;
            const auto jj = static_cast<std::size_t>(j);
            const double taylor = d[0][jj] + d[1][jj] * s + d[2][jj] * s * s / 2 + d[3][jj] * s * s * s / 6;
            EXPECT_NEAR(out[jj], taylor, 1e-10);
        }
    }
}

TEST(BasisFunctions, DerivativesBeyondTheOrderAreZero) {
    const KrxKnotVector linear = Make(2, {0, 1, 2}, {2, 1, 2});
    // The buffers are filled with 7 so that a zero found later must have been written by the call,
    // not left over.
    std::vector<std::vector<double>> d(6, std::vector<double>(2, 7.0));
    linear.EvaluateBasisRaw(0.5, true, d[0].data(), d[1].data(), d[2].data(), d[3].data(), d[4].data(), d[5].data());
    for (int k = 2; k <= 5; ++k) {
        EXPECT_EQ(d[static_cast<std::size_t>(k)][0], 0.0);
        EXPECT_EQ(d[static_cast<std::size_t>(k)][1], 0.0);
    }
    // On [0, 1] the two linear functions are 1 - t and t, with slopes -1 and 1.
    EXPECT_DOUBLE_EQ(d[1][0], -1.0);
    EXPECT_DOUBLE_EQ(d[1][1], 1.0);

    const KrxKnotVector cubic = Make(4, {0, 1, 2.5}, {4, 1, 4});
    std::vector<std::vector<double>> a(6, std::vector<double>(4, 7.0)), b = a;
    // 1.2 and 2.3 both lie in the interval from 1 to 2.5, so the two evaluations see the same
    // cubic pieces.
    cubic.EvaluateBasisRaw(1.2, true, a[0].data(), a[1].data(), a[2].data(), a[3].data(), a[4].data(), a[5].data());
    cubic.EvaluateBasisRaw(2.3, true, b[0].data(), b[1].data(), b[2].data(), b[3].data(), b[4].data(), b[5].data());
    for (int j = 0; j < 4; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        EXPECT_EQ(a[4][jj], 0.0);
        EXPECT_EQ(a[5][jj], 0.0);
        EXPECT_NEAR(a[3][jj], b[3][jj], 1e-12);  // the third derivative is constant in an interval
    }
}

TEST(BasisFunctions, PeriodicBasisWrapsByThePeriod) {
    const KrxKnotVector kv = Make(4, {0, 1, 2.5, 3, 4, 5}, {1, 1, 2, 1, 1, 1});
    const double period = 5.0;
    std::vector<double> N, D1, M, E1;
    // The sweep starts before the first knot and ends after the last one, so the wrap is exercised
    // at both ends of the domain.
    for (double t = -0.2; t < 5.2; t += 0.173) {
        kv.EvaluateBasis(t, true, N, D1);
        const int span = kv.FindSpan(t, true);
        kv.EvaluateBasis(t + period, true, M, E1);
        // The span is that of the wrapped parameter: one period further on, the same control
        // points are used instead of indices shifted by a full turn.
        EXPECT_EQ(kv.FindSpan(t + period, true), span);
        EXPECT_EQ(kv.LocateKnotInterval(t - 3 * period, true, nullptr), kv.LocateKnotInterval(t, true, nullptr));
        for (std::size_t j = 0; j < N.size(); ++j) {
            EXPECT_NEAR(N[j], M[j], 1e-12);
            EXPECT_NEAR(D1[j], E1[j], 1e-10);
        }
    }
    // The seam is as smooth as any simple knot: C2 for a cubic.
    for (int d = 0; d <= 2; ++d) {
        // The last knot seen from the left and the first knot seen from the right are the two
        // sides of the same seam. Their spans differ, and the folded indices of Global make them
        // comparable.
        EXPECT_LT(MaxDifference(Global(kv, period, true, d), Global(kv, 0.0, false, d)), 1e-9) << d;
        EXPECT_LT(MaxDifference(Global(kv, 0.0, true, d), Global(kv, 0.0, false, d)), 1e-9) << d;
    }
    // The parameter handed back is the one brought into the domain.
    double u = 0.0;
    kv.LocateKnotInterval(7.5, true, &u);
    EXPECT_NEAR(u, 2.5, 1e-12);
}

TEST(BasisFunctions, IteratorVariantGivesTheSameValues) {
    for (const KrxKnotVector& kv : Samples()) {
        const int order = kv.GetOrder();
        std::vector<std::vector<double>> a(4, std::vector<double>(static_cast<std::size_t>(order))), b = a;
        // The range reaches 0.3 beyond the domain on both sides, so the two routes must also agree
        // where clamped vectors extrapolate and periodic ones wrap.
        for (double t = kv.GetFirstKnot() - 0.3; t < kv.GetLastKnot() + 0.3; t += 0.11) {
            kv.EvaluateBasisRaw(t, false, a[0].data(), a[1].data(), a[2].data(), a[3].data());
            kv.EvaluateBasisByIterator(t, false, b[0].data(), b[1].data(), b[2].data(), b[3].data());
            for (std::size_t k = 0; k < 4; ++k) {
                for (std::size_t j = 0; j < a[k].size(); ++j) {
                    EXPECT_NEAR(a[k][j], b[k][j], 1e-9 * (1.0 + std::fabs(a[k][j]))) << "order " << order << " t " << t;
                }
            }
        }
    }
}

TEST(BasisFunctions, HotPathsAllocateNothing) {
    const KrxKnotVector kv = Make(6, {0, 0.7, 1.1, 2, 2.2, 3}, {6, 1, 2, 5, 3, 6});
    std::vector<double> N(6), D1(6), D2(6), D3(6), D4(6), D5(6);
    kv.EvaluateBasis(0.1, true, N, D1, D2, D3);  // vectors sized once
    double sink = 0.0;
    long count = 0;
    {
        // The probe covers just this block. Assertions stay outside it, because anything they
        // allocated would be counted too, and the count is copied out before the probe goes out of
        // scope.
        OrvaneTesting::AllocationProbe probe;
        for (double t = -0.5; t < 3.5; t += 0.001) {
            sink += kv.LocateKnotInterval(t, true, nullptr);
            sink += kv.FindSpan(t, false);
            kv.EvaluateBasisRaw(t, true, N.data(), D1.data(), D2.data(), D3.data(), D4.data(), D5.data());
            kv.EvaluateBasis(t, false, N, D1, D2, D3);
            // With base 3 and limit 4, the parameters above 3 fall into the transition zone. The
            // loop ends at 3.5, so the linear part beyond the limit is not reached here.
            kv.EvaluateBasisExtrapolatedRaw(t, 3.0, 4.0, N.data(), D1.data(), D2.data());
            sink += N[0];
        }
        count = probe.Count();
    }
    EXPECT_EQ(count, 0);
    // Using the accumulated results keeps the calls above from being optimised away, and the check
    // also catches an infinite or NaN value.
    EXPECT_TRUE(std::isfinite(sink));
}

// ---------------------------------------------------------------- continued basis

TEST(ExtrapolatedBasis, MatchesTheBasisAtTheBaseAndTurnsLinearAtTheLimit) {
    const KrxKnotVector kv = Make(5, {0, 0.4, 1.5, 2}, {5, 2, 1, 5});
    const int order = 5;
    struct Ends {
        double base;
        double limit;
    };
    // One continuation to the right and one to the left. The order of base and limit alone tells
    // the direction.
    for (const Ends e : {Ends{2.0, 3.0}, Ends{0.0, -0.5}}) {
        std::vector<std::vector<double>> raw(4, std::vector<double>(order)), ext(6, std::vector<double>(order));
        kv.EvaluateBasisRaw(e.base, true, raw[0].data(), raw[1].data(), raw[2].data(), raw[3].data());
        // At the base the continued basis must match the end piece in value and in its first three
        // derivatives, so the curve goes on smoothly from the domain.
        kv.EvaluateBasisExtrapolatedRaw(e.base, e.base, e.limit, ext[0].data(), ext[1].data(), ext[2].data(),
                                        ext[3].data(), ext[4].data(), ext[5].data());
        for (std::size_t k = 0; k < 4; ++k) {
            for (std::size_t j = 0; j < order; ++j) {
                EXPECT_NEAR(ext[k][j], raw[k][j], 1e-12 * (1 + std::fabs(raw[k][j])));
            }
        }
        // At the limit the second and third derivatives vanish.
        kv.EvaluateBasisExtrapolatedRaw(e.limit, e.base, e.limit, ext[0].data(), ext[1].data(), ext[2].data(),
                                        ext[3].data());
        for (std::size_t j = 0; j < order; ++j) {
            EXPECT_NEAR(ext[2][j], 0.0, 1e-9);
            EXPECT_NEAR(ext[3][j], 0.0, 1e-9);
        }
        const std::vector<double> atLimit = ext[0];
        const std::vector<double> slopeAtLimit = ext[1];
        // Beyond the limit: linear, continuing value and slope of the limit.
        const double dir = e.limit > e.base ? 1.0 : -1.0;
        // z starts at 5 so that the zero second derivative beyond the limit must be written
        // explicitly.
        std::vector<double> v1(order), s1(order), v2(order), s2(order), z(order, 5.0);
        kv.EvaluateBasisExtrapolatedRaw(e.limit + dir * 1.0, e.base, e.limit, v1.data(), s1.data(), z.data());
        kv.EvaluateBasisExtrapolatedRaw(e.limit + dir * 3.0, e.base, e.limit, v2.data(), s2.data());
        double sum = 0.0;
        for (std::size_t j = 0; j < order; ++j) {
            EXPECT_NEAR(s1[j], slopeAtLimit[j], 1e-9);
            EXPECT_NEAR(s2[j], slopeAtLimit[j], 1e-9);
            EXPECT_NEAR(v1[j], atLimit[j] + dir * 1.0 * slopeAtLimit[j], 1e-9);
            EXPECT_NEAR(v2[j], atLimit[j] + dir * 3.0 * slopeAtLimit[j], 1e-9);
            EXPECT_EQ(z[j], 0.0);
            sum += v2[j];
        }
        EXPECT_NEAR(sum, 1.0, 1e-9);  // still a partition of unity
    }
}

TEST(ExtrapolatedBasis, TransitionDerivativesMatchFiniteDifferences) {
    const KrxKnotVector kv = Make(4, {0, 0.6, 1}, {4, 1, 4});
    const int order = 4;
    const double base = 1.0;
    const double limit = 1.8;
    const double h = 1e-5;
    // All three parameters and their neighbours at distance h lie strictly between base and limit,
    // where the continuation is one smooth expression and central differences are valid.
    for (double t : {1.1, 1.35, 1.7}) {
        std::vector<std::vector<double>> at(6, std::vector<double>(order)), lo = at, hi = at;
        auto eval = [&](double x, std::vector<std::vector<double>>& d) {
            kv.EvaluateBasisExtrapolatedRaw(x, base, limit, d[0].data(), d[1].data(), d[2].data(), d[3].data(),
                                            d[4].data(), d[5].data());
        };
        eval(t, at);
        eval(t - h, lo);
        eval(t + h, hi);
        // The fourth and fifth derivatives are also compared with differences; for this cubic they
        // are not simply assumed to be zero in the transition.
        for (std::size_t k = 1; k <= 5; ++k) {
            for (std::size_t j = 0; j < order; ++j) {
                const double fd = (hi[k - 1][j] - lo[k - 1][j]) / (2 * h);
                EXPECT_NEAR(at[k][j], fd, 1e-5 * (1 + std::fabs(at[k][j]))) << "t " << t << " k " << k;
            }
        }
    }
    // Value and slope are continuous at the limit.
    std::vector<double> a(order), da(order), b(order), db(order);
    kv.EvaluateBasisExtrapolatedRaw(limit - 1e-9, base, limit, a.data(), da.data());
    kv.EvaluateBasisExtrapolatedRaw(limit + 1e-9, base, limit, b.data(), db.data());
    for (std::size_t j = 0; j < order; ++j) {
        EXPECT_NEAR(a[j], b[j], 1e-6);  // 2e-9 apart at slopes of some tens
        EXPECT_NEAR(da[j], db[j], 1e-7);
    }
    // The vector form sizes its outputs.
    std::vector<double> N, D1, D2, D3;
    kv.EvaluateBasisExtrapolated(1.2, base, limit, N, D1, D2, D3);
    EXPECT_EQ(N.size(), 4u);
    EXPECT_EQ(D3.size(), 4u);
}

// ---------------------------------------------------------------- knot derivatives

namespace {

// Rebuilds the vector with one distinct knot shifted. The multiplicities stay as they are, so all
// copies of a multiple knot move together. The index must be valid for the knot list, and delta
// must be smaller than the gaps to the neighbours to keep the knots in order.
KrxKnotVector MoveKnot(const KrxKnotVector& kv, int index, double delta) {
    std::vector<double> knots = kv.GetKnots();
    std::vector<int> mults = kv.GetMultiplicities();
    knots[static_cast<std::size_t>(index)] += delta;
    if (kv.IsPeriodic() && index == 0) {
        knots.back() += delta;  // the last knot stands for the first one
    }
    return Make(kv.GetOrder(), knots, mults);
}

// Compares the analytic derivatives by knot position with central differences over rebuilt
// vectors. The parameters must keep well away from the knots: if moving a knot by h carried it
// past t, the span would change and local index j would mean another function.
void CheckKnotDerivatives(const KrxKnotVector& kv, std::vector<int> listed, const std::vector<double>& params) {
    const int order = kv.GetOrder();
    const int count = static_cast<int>(listed.size());
    const auto size = static_cast<std::size_t>(order);
    const auto rows = static_cast<std::size_t>(count) * size;
    const double h = 1e-6;
    for (const double t : params) {
        std::vector<double> N(size), D1(size), D2(size), D3(size);
        std::vector<double> dN(rows), dD1(rows), dD2(rows), dD3(rows);
        // The evaluation may rewrite the indices in place to bring them into range, so each
        // parameter starts from a fresh copy. The rewritten ones are then used to move the knots.
        std::vector<int> indices = listed;
        kv.EvaluateBasisKnotDerivatives(t, true, indices.data(), count, N.data(), dN.data(), D1.data(), dD1.data(),
                                        D2.data(), dD2.data(), D3.data(), dD3.data());
        // The values themselves are those of the plain evaluation.
        std::vector<double> rN(size), r1(size), r2(size), r3(size);
        kv.EvaluateBasisRaw(t, true, rN.data(), r1.data(), r2.data(), r3.data());
        for (std::size_t j = 0; j < size; ++j) {
            EXPECT_NEAR(N[j], rN[j], 1e-12);
            EXPECT_NEAR(D1[j], r1[j], 1e-10);
            EXPECT_NEAR(D2[j], r2[j], 1e-8);
            EXPECT_NEAR(D3[j], r3[j], 1e-6);
        }
        for (int s = 0; s < count; ++s) {
            const KrxKnotVector plus = MoveKnot(kv, indices[static_cast<std::size_t>(s)], h);
            const KrxKnotVector minus = MoveKnot(kv, indices[static_cast<std::size_t>(s)], -h);
            std::vector<std::vector<double>> p(4, std::vector<double>(size)), m = p;
            plus.EvaluateBasisRaw(t, true, p[0].data(), p[1].data(), p[2].data(), p[3].data());
            minus.EvaluateBasisRaw(t, true, m[0].data(), m[1].data(), m[2].data(), m[3].data());
            const std::vector<double>* analytic[4] = {&dN, &dD1, &dD2, &dD3};
            for (std::size_t k = 0; k < 4; ++k) {
                for (std::size_t j = 0; j < size; ++j) {
                    const double fd = (p[k][j] - m[k][j]) / (2 * h);
                    // The results are stored row by row, one row of order values per listed knot.
                    // At order 4 the value for the second knot (s = 1) and j = 2 is element 6.
                    const double value = (*analytic[k])[static_cast<std::size_t>(s) * size + j];
                    EXPECT_NEAR(value, fd, 1e-4 * (1 + std::fabs(fd)))
                        << "t " << t << " knot " << indices[static_cast<std::size_t>(s)] << " k " << k << " j " << j;
                }
            }
        }
    }
}

}  // namespace

TEST(KnotDerivativeBasis, MatchesMovingTheKnots) {
    CheckKnotDerivatives(Make(4, {0, 0.8, 1.5, 2.2, 3}, {4, 1, 2, 1, 4}), {1, 2, 3}, {0.3, 1.0, 1.7, 2.5});
    // Listing indices 0 and 3 covers the end knots as well, where all five copies of a clamped end
    // move at once.
    CheckKnotDerivatives(Make(5, {0, 1, 1.4, 3}, {5, 2, 1, 5}), {0, 1, 2, 3}, {0.5, 1.2, 2.0});
    CheckKnotDerivatives(Make(3, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}), {1, 2, 3}, {0.5, 1.5, 3.5});
}

TEST(KnotDerivativeBasis, PeriodicIndicesAreBroughtIntoRange) {
    const KrxKnotVector kv = Make(3, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1});
    // Five knots make four intervals per turn, so indices repeat modulo 4: -1 becomes 3, while 5
    // and 9 both become 1. Duplicates are kept, each with its own row, hence 3 * 3 entries in dN.
    // Null pointers leave out the results that are not wanted.
    std::vector<int> indices = {-1, 5, 9};
    std::vector<double> N(3), dN(9);
    kv.EvaluateBasisKnotDerivatives(0.5, true, indices.data(), 3, N.data(), dN.data(), nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr);
    EXPECT_EQ(indices[0], 3);
    EXPECT_EQ(indices[1], 1);
    EXPECT_EQ(indices[2], 1);
}

TEST(KnotDerivativeBasis, LowOrdersGiveZeroHigherDerivatives) {
    const KrxKnotVector kv = Make(2, {0, 1, 2}, {2, 1, 2});
    std::vector<int> indices = {1};
    // The second and third derivative buffers start at 9, so the zeros expected of a linear basis
    // must come from the call, for the values as well as for their knot derivatives.
    std::vector<double> N(2), dN(2), D1(2), dD1(2), D2(2, 9.0), dD2(2, 9.0), D3(2, 9.0), dD3(2, 9.0);
    kv.EvaluateBasisKnotDerivatives(0.5, true, indices.data(), 1, N.data(), dN.data(), D1.data(), dD1.data(),
                                    D2.data(), dD2.data(), D3.data(), dD3.data());
    for (std::size_t j = 0; j < 2; ++j) {
        EXPECT_EQ(D2[j], 0.0);
        EXPECT_EQ(dD2[j], 0.0);
        EXPECT_EQ(D3[j], 0.0);
        EXPECT_EQ(dD3[j], 0.0);
    }
    // N_1 = (t - 0) / (1 - 0) on [0, 1]: moving knot 1 changes it by -t.
    EXPECT_NEAR(dN[1], -0.5, 1e-12);
}

// ---------------------------------------------------------------- derivative coefficients

TEST(DerivativeCoefficients, FirstDerivativeIsTheDifferenceQuotient) {
    const KrxKnotVector kv = Make(4, {0, 1, 2.5, 4}, {4, 1, 2, 4});
    std::vector<double> c;
    const int p = 3;
    // Expanded sequence: 0 0 0 0 1 2.5 2.5 4 4 4 4.
    const double u[] = {0, 0, 0, 0, 1, 2.5, 2.5, 4, 4, 4, 4};
    for (int a = 0; a + 1 < kv.GetNumberOfControlPoints(); ++a) {
        ASSERT_TRUE(kv.GetDerivativeCoefficients(a, 1, c)) << a;
        // The coefficients are plain reciprocal knot differences without the factor p. For a = 0
        // the difference is u[4] - u[1] = 1, giving -1 and 1; for a = 3 it is u[7] - u[4] = 3,
        // giving -1/3 and 1/3.
        const double x = 1.0 / (u[a + p + 1] - u[a + 1]);
        EXPECT_NEAR(c[0], -x, 1e-14);
        EXPECT_NEAR(c[1], x, 1e-14);
    }
}

TEST(DerivativeCoefficients, GiveTheCurveDerivativesAtTheEnds) {
    // C^(r)(start) = p!/(p-r)! (c . P_0..P_r) on a clamped vector, and the same
    // at the end with the last r + 1 control points.
    const KrxKnotVector kv = Make(5, {0, 0.6, 1.3, 2}, {5, 1, 2, 5});
    const int order = 5;
    const int p = order - 1;
    const int n = kv.GetNumberOfControlPoints();
    std::vector<double> P(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Irregular control values make a coefficient applied to the wrong point show up in the
        // sum.
        P[static_cast<std::size_t>(i)] = std::sin(1.7 * i) + 0.3 * i * i;
    }
    auto curveDerivative = [&](double t, bool side, int r) {
        std::vector<std::vector<double>> d(6, std::vector<double>(order));
        kv.EvaluateBasisRaw(t, side, d[0].data(), d[1].data(), d[2].data(), d[3].data(), d[4].data(), d[5].data());
        const int span = kv.FindSpan(t, side);
        double sum = 0.0;
        for (int j = 0; j < order; ++j) {
            // No index wrapping is needed, since the vector is clamped and span + j stays below n.
            sum += d[static_cast<std::size_t>(r)][static_cast<std::size_t>(j)] * P[static_cast<std::size_t>(span + j)];
        }
        return sum;
    };
    std::vector<double> c;
    for (int r = 1; r <= 4; ++r) {
        double factor = 1.0;
        for (int k = 0; k < r; ++k) {
            // Builds p! / (p - r)!, which the coefficients leave out: for p = 4 this is 4, 12, 24
            // and 24 for r = 1 to 4.
            factor *= p - k;
        }
        ASSERT_TRUE(kv.GetDerivativeCoefficients(0, r, c));
        double start = 0.0;
        for (int j = 0; j <= r; ++j) {
            start += c[static_cast<std::size_t>(j)] * P[static_cast<std::size_t>(j)];
        }
        EXPECT_NEAR(factor * start, curveDerivative(0.0, false, r), 1e-8 * (1 + std::fabs(factor * start))) << r;
        // The last r + 1 control points begin at n - 1 - r. With n = 8 and r = 2 that is 5, so
        // points 5, 6 and 7 are used.
        ASSERT_TRUE(kv.GetDerivativeCoefficients(n - 1 - r, r, c));
        double end = 0.0;
        for (int j = 0; j <= r; ++j) {
            end += c[static_cast<std::size_t>(j)] * P[static_cast<std::size_t>(n - 1 - r + j)];
        }
        EXPECT_NEAR(factor * end, curveDerivative(2.0, true, r), 1e-8 * (1 + std::fabs(factor * end))) << r;
    }
}

TEST(DerivativeCoefficients, RefuseBadArgumentsAndCoincidingKnots) {
    const KrxKnotVector kv = Make(4, {0, 1, 2}, {4, 1, 4});
    std::vector<double> c;
    EXPECT_FALSE(kv.GetDerivativeCoefficients(0, 0, c));
    // The derivative order must lie between 1 and the degree, here 3.
    EXPECT_FALSE(kv.GetDerivativeCoefficients(0, 4, c));
    EXPECT_FALSE(kv.GetDerivativeCoefficients(-1, 1, c));
    EXPECT_FALSE(kv.GetDerivativeCoefficients(4, 1, c));  // a > n - r - 1
    EXPECT_TRUE(kv.GetDerivativeCoefficients(3, 1, c));
    // Coinciding knots make the derivative control point undefined.
    const KrxKnotVector multiple = Make(3, {0, 1, 2}, {3, 2, 3});
    // The expanded knots are 0 0 0 1 1 2 2 2. Both first derivative points have a knot difference
    // of 1, but the second step divides by u[4] - u[3] = 1 - 1 = 0. The arguments themselves are
    // in range, so the refusal comes from the knots alone.
    EXPECT_FALSE(multiple.GetDerivativeCoefficients(1, 2, c));
}

// ---------------------------------------------------------------- copies

namespace {

// The basis by the Cox-de Boor recursion over the expanded knots (each knot
// repeated by its multiplicity), all functions at once: the value of
// function j of degree p at t, t inside [knot 0, last knot).
std::vector<double> CoxDeBoor(const std::vector<double>& knots, const std::vector<int>& mults, int order, double t) {
    std::vector<double> u;
    for (std::size_t k = 0; k < knots.size(); ++k) u.insert(u.end(), static_cast<std::size_t>(mults[k]), knots[k]);
    const int m = static_cast<int>(u.size());
    std::vector<double> n(static_cast<std::size_t>(m - 1), 0.0);
    // Degree 0 is 1 only in the half-open interval holding t. Repeated knots make empty intervals
    // that stay 0, and at the last knot nothing would be 1, hence the limit on t.
    for (int j = 0; j + 1 < m; ++j) n[j] = (u[j] <= t && t < u[j + 1]) ? 1.0 : 0.0;
    for (int p = 1; p < order; ++p) {
        // Rising j lets the table be updated in place: entry j needs the old values of j and j +
        // 1, and j + 1 is overwritten only afterwards.
        for (int j = 0; j + p + 1 < m; ++j) {
            // A zero knot difference means the lower-degree function is identically zero, so the
            // term is dropped instead of dividing 0 by 0.
            const double a = u[j + p] > u[j] ? (t - u[j]) / (u[j + p] - u[j]) * n[j] : 0.0;
            const double b = u[j + p + 1] > u[j + 1] ? (u[j + p + 1] - t) / (u[j + p + 1] - u[j + 1]) * n[j + 1] : 0.0;
            n[j] = a + b;
        }
    }
    // Each degree shortens the usable part by one, which leaves m - order functions, one per
    // control point. Knots 0, 0.3, 1, 2 with multiplicities 3, 2, 1, 3 at order 3 give 9 - 3 = 6.
    n.resize(static_cast<std::size_t>(m - order));
    return n;
}

}  // namespace

// Knot vectors copied, assigned, moved and copied from, at orders up to and
// beyond those the fast paths take, evaluate the same basis by both routes
// as the Cox-de Boor recursion, their working buffers whatever the copy
// left them.
TEST(BasisFunctions, CopiesWalkTheSameBasis) {
    struct Case {
        int order;
        std::vector<double> knots;
        std::vector<int> mults;
    };
    const Case cases[] = {
        {3, {0, 0.3, 1, 2}, {3, 2, 1, 3}},
        {6, {0, 0.7, 1.1, 2, 2.2, 3}, {6, 1, 2, 5, 3, 6}},
        {18, {0, 1}, {18, 18}},
        {20, {0, 0.4, 1}, {20, 3, 20}},
    };
    for (const Case& c : cases) {
        const KrxKnotVector original = Make(c.order, c.knots, c.mults);
        // The targets start as valid vectors of order 2, so assignment and CopyFrom must replace
        // existing contents of another size, up to order 20.
        KrxKnotVector assigned = Make(2, {0, 1}, {2, 2});
        assigned = original;
        KrxKnotVector copiedFrom = Make(2, {0, 1}, {2, 2});
        copiedFrom.CopyFrom(original);
        // The move takes from a separate copy, so the original stays intact for the comparison,
        // and the moved-from object is not evaluated again.
        KrxKnotVector source(original);
        const KrxKnotVector moved(std::move(source));
        const KrxKnotVector* all[] = {&original, &assigned, &copiedFrom, &moved};
        const int order = c.order;
        for (const KrxKnotVector* kv : all) {
            std::vector<std::vector<double>> a(4, std::vector<double>(static_cast<std::size_t>(order))), b = a;
            for (int s = 0; s < 97; ++s) {
                // The samples lie inside the domain, as the reference needs, and none falls on a
                // knot. There the left side asked for below and the half-open intervals of the
                // reference would pick different pieces.
                const double t = c.knots.front() + (c.knots.back() - c.knots.front()) * (s + 0.31) / 97.0;
                const std::vector<double> reference = CoxDeBoor(c.knots, c.mults, order, t);
                kv->EvaluateBasisRaw(t, true, a[0].data(), a[1].data(), a[2].data(), a[3].data());
                kv->EvaluateBasisByIterator(t, true, b[0].data(), b[1].data(), b[2].data(), b[3].data());
                const int span = kv->FindSpan(t, true);
                for (int j = 0; j < order; ++j) {
                    // All the cases are clamped, so span + j indexes the full list of functions
                    // directly.
                    const double expected = reference[static_cast<std::size_t>(span + j)];
                    EXPECT_NEAR(a[0][static_cast<std::size_t>(j)], expected, 1e-12) << "order " << order << " t " << t;
                    EXPECT_NEAR(b[0][static_cast<std::size_t>(j)], expected, 1e-12) << "order " << order << " t " << t;
                    for (std::size_t k = 1; k < 4; ++k) {
                        // The reference yields values only, so the derivatives are checked by
                        // comparing the two routes with each other, with a tolerance relative to
                        // their size.
                        EXPECT_NEAR(a[k][static_cast<std::size_t>(j)], b[k][static_cast<std::size_t>(j)],
                                    1e-9 * (1.0 + std::fabs(a[k][static_cast<std::size_t>(j)])));
                    }
                }
            }
        }
    }
}
