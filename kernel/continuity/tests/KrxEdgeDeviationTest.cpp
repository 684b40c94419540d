// Edge deviation measures. The surfaces are built so that the angle between
// the normals along the edge has a closed form: the first surface is the
// plane z = 0 and the second rises as z = u g(v), so its normal at the edge is
// (-g, 0, 1) and the angle there is atan(g(v)).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/continuity/KrxEdgeDeviation.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

constexpr double kEdgeDeviationPi = 3.14159265358979323846;
constexpr double kEdgeDeviationDeg = kEdgeDeviationPi / 180.0;

KrxKnotVector Bezier(int order) { return KrxKnotVector(order, 0.0, 1.0, 0.001); }

// z = 0 over [0, 1] x [0, 1] (x = u, y = v).
KrxNurbsDiPar FlatFirst() {
    const std::vector<double> net = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    return KrxNurbsDiPar(net, Bezier(2), Bezier(2), 3, false);
}

// A quadratic g given by its values at 0 and 1 and its slope at 0.
struct Quadratic {
    double a;  // peak value
    double b;  // curvature: g(v) = a - b (v - peak)^2
    double peak;
    double operator()(double v) const { return a - b * (v - peak) * (v - peak); }
};

// x = 1 + direction * u, y = y0 + scale * v, z = u g(v): linear in u, a
// quadratic Bezier in v.
KrxNurbsDiPar RisingSecond(const Quadratic& g, double direction = 1.0, double y0 = 0.0, double scale = 1.0) {
    const double c0 = g(0.0);
    const double c2 = g(1.0);
    const double c1 = c0 + 0.5 * (2.0 * g.b * g.peak);  // g(0) + g'(0) / 2
    const double c[3] = {c0, c1, c2};
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            net.insert(net.end(), {1.0 + direction * i, y0 + scale * 0.5 * j, i * c[j]});
        }
    }
    return KrxNurbsDiPar(net, Bezier(2), Bezier(3), 3, false);
}

// The quadratic whose sample 7 of 15 (v = 0.5) has the angle alpha and whose
// peak lies 0.45 sample spacings beyond it, about 0.001 degrees higher (g
// stays positive over the whole edge).
Quadratic PeakBetweenSamples(double alpha) {
    const double h = 1.0 / 14.0;
    const double b = 0.02;
    const double offset = 0.45 * h;
    return Quadratic{std::tan(alpha) + b * offset * offset, b, 0.5 + offset};
}

TEST(EdgeDeviation, ResamplingOnlyStrictlyInsideTheBand) {
    struct Case {
        double degrees;
        bool refined;
    };
    const Case cases[] = {{0.3, false}, {0.4, false}, {0.45, true}, {0.42, true}, {0.48, true}, {0.5, false},
                          {0.6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double alpha = c.degrees * kEdgeDeviationDeg;
        const Quadratic g = PeakBetweenSamples(alpha);
        KrxNurbsDiPar first = FlatFirst();
        KrxNurbsDiPar second = RisingSecond(g);
        double gap = -1, angle = -1, difference = -1;
        Krx3DPoint worst;
        ASSERT_TRUE(MeasureEdgeDeviation(first, second, gap, angle, difference, nullptr, nullptr, &worst, nullptr,
                                         nullptr, false, false));
        EXPECT_NEAR(gap, 0.0, 1e-14);
        const double peakAngle = std::atan(g.a);
        if (c.refined) {
            // The window of the re-sampling holds a fraction within 1/14 of a
            // sample spacing of the peak.
            const double d = 1.0 / (14.0 * 14.0);
            EXPECT_GE(angle, std::atan(g.a - g.b * d * d) - 1e-15);
            EXPECT_LE(angle, peakAngle + 1e-15);
            EXPECT_GT(angle, alpha + 1e-5);
            EXPECT_NEAR(worst[1], g.peak, 1.0 / 14.0);
        } else {
            EXPECT_NEAR(angle, alpha, 1e-13);
            EXPECT_NEAR(worst[1], 0.5, 1e-14);
        }
        EXPECT_NEAR(worst[0], 1.0, 1e-14);
        EXPECT_NEAR(worst[2], 0.0, 1e-14);

        // The side measure shares the sampling and the band.
        double sideGap = -1, sideAngle = -1;
        ASSERT_TRUE(MeasureSideDeviation(first, second, 1, 1, 1, 1, sideGap, sideAngle, false));
        EXPECT_NEAR(sideAngle, angle, 1e-13);
        EXPECT_NEAR(sideGap, 0.0, 1e-14);
    }
}

TEST(EdgeDeviation, BandLimitsAreExclusive) {
    EXPECT_FALSE(KrxIsInRefinementBand(0.4 * kEdgeDeviationDeg));
    EXPECT_FALSE(KrxIsInRefinementBand(0.5 * kEdgeDeviationDeg));
    EXPECT_TRUE(KrxIsInRefinementBand(0.4 * kEdgeDeviationDeg + 1e-9));
    EXPECT_TRUE(KrxIsInRefinementBand(0.5 * kEdgeDeviationDeg - 1e-9));
    EXPECT_FALSE(KrxIsInRefinementBand(std::numeric_limits<double>::quiet_NaN()));
}

TEST(EdgeDeviation, EndAnglesAndCurvaturesAcrossTheEdge) {
    const Quadratic g{0.3, 0.2, 0.2};  // positive on [0, 1]
    KrxNurbsDiPar first = FlatFirst();
    KrxNurbsDiPar second = RisingSecond(g);
    for (bool fine : {false, true}) {
        double gap, angle, difference, kFirst = -1, kSecond = -1, atStart = -1, atEnd = -1;
        ASSERT_TRUE(MeasureEdgeDeviation(first, second, gap, angle, difference, &kFirst, &kSecond, nullptr, &atStart,
                                         &atEnd, false, fine));
        EXPECT_NEAR(atStart, std::atan(g(0.0)), 1e-14);
        EXPECT_NEAR(atEnd, std::atan(g(1.0)), 1e-14);
        // The largest g on [0, 1] is at its peak v = 0.2, sample 8 of 41; of
        // 15 samples, 3/14 lies nearest to it.
        EXPECT_NEAR(angle, std::atan(fine ? g.a : g(3.0 / 14.0)), 1e-14);
        // Both surfaces are straight across the edge.
        EXPECT_NEAR(kFirst, 0.0, 1e-12);
        EXPECT_NEAR(kSecond, 0.0, 1e-12);
        EXPECT_NEAR(difference, 0.0, 1e-12);
    }

    // A parabolic cylinder z = c u^2 leaving the plane tangentially: the
    // normal curvature across the edge is 2c, the plane's 0.
    const double c = 0.35;
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            // Bezier of z = c u^2: control heights 0, 0, c.
            net.insert(net.end(), {1.0 + 0.5 * i, double(j), i == 2 ? c : 0.0});
        }
    }
    KrxNurbsDiPar cylinder(net, Bezier(3), Bezier(2), 3, false);
    double gap, angle, difference, kFirst = -1, kSecond = -1;
    ASSERT_TRUE(MeasureEdgeDeviation(first, cylinder, gap, angle, difference, &kFirst, &kSecond, nullptr, nullptr,
                                     nullptr, false, false));
    EXPECT_NEAR(angle, 0.0, 1e-14);
    EXPECT_NEAR(kFirst, 0.0, 1e-12);
    EXPECT_NEAR(kSecond, 2.0 * c, 1e-12);
    EXPECT_NEAR(difference, 1.0, 1e-12);  // relative difference against a flat side
}

TEST(EdgeDeviation, OppositeNormalsAreParallelLinesButOpposedSides) {
    // The second surface folds back over the first: same edge, normal -z.
    KrxNurbsDiPar first = FlatFirst();
    KrxNurbsDiPar folded = RisingSecond(Quadratic{0.0, 0.0, 0.0}, -1.0);
    double gap, angle, difference;
    ASSERT_TRUE(MeasureEdgeDeviation(first, folded, gap, angle, difference, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, false, false));
    EXPECT_NEAR(gap, 0.0, 1e-14);
    EXPECT_NEAR(angle, 0.0, 1e-14);
    double sideGap, sideAngle;
    ASSERT_TRUE(MeasureSideDeviation(first, folded, 1, 1, 1, 1, sideGap, sideAngle, false));
    EXPECT_NEAR(sideGap, 0.0, 1e-14);
    EXPECT_NEAR(sideAngle, kEdgeDeviationPi, 1e-14);
}

TEST(EdgeDeviation, SideMeasureFindsTheRunningDirectionAndAnySide) {
    const Quadratic g{0.12, 0.15, 0.8};  // positive, not symmetric: a wrong direction changes the answer
    KrxNurbsDiPar first = FlatFirst();
    KrxNurbsDiPar second = RisingSecond(g);
    double gap, angle;
    ASSERT_TRUE(MeasureSideDeviation(first, second, 1, 1, 1, 1, gap, angle, false));
    EXPECT_NEAR(gap, 0.0, 1e-14);
    double expected = 0.0;
    for (int i = 0; i < 15; ++i) {
        expected = std::max(expected, std::atan(g(i / 14.0)));
    }
    EXPECT_NEAR(angle, expected, 1e-14);

    // The same side stored the other way round (reversing U as well keeps
    // the normals and moves the side to the last U).
    KrxNurbsDiPar reversed(second);
    reversed.ReverseV();
    reversed.ReverseU();
    double gapR, angleR;
    ASSERT_TRUE(MeasureSideDeviation(first, reversed, 1, 0, 1, 1, gapR, angleR, false));
    EXPECT_NEAR(gapR, gap, 1e-12);
    EXPECT_NEAR(angleR, angle, 1e-12);

    // The same sides addressed as lines of constant v after exchanging U and
    // V, and the second side taken at its last U after reversing U.
    KrxNurbsDiPar firstSwapped(first), secondSwapped(second);
    firstSwapped.SwapUV();
    secondSwapped.SwapUV();
    double gapS, angleS;
    ASSERT_TRUE(MeasureSideDeviation(firstSwapped, secondSwapped, 1, 1, 0, 0, gapS, angleS, false));
    EXPECT_NEAR(gapS, gap, 1e-12);
    // Exchanging U and V flips both normals: the angle between them stays.
    EXPECT_NEAR(angleS, angle, 1e-12);
    KrxNurbsDiPar secondAtEnd(second);
    secondAtEnd.ReverseU();
    double gapE, angleE;
    ASSERT_TRUE(MeasureSideDeviation(first, secondAtEnd, 1, 0, 1, 1, gapE, angleE, false));
    EXPECT_NEAR(gapE, gap, 1e-12);
    // Reversing U flips the second normal: the largest angle is now where g
    // is smallest.
    double smallest = 1e300;
    for (int i = 0; i < 15; ++i) {
        smallest = std::min(smallest, std::atan(g(i / 14.0)));
    }
    EXPECT_NEAR(angleE, kEdgeDeviationPi - smallest, 1e-12);
}

TEST(EdgeDeviation, ProjectionOntoTheSecondSideRemovesAParameterShift) {
    // The second edge runs from y = -0.5 to 1.5: by parameter the points differ
    // by up to 0.5, by projection they coincide.
    KrxNurbsDiPar first = FlatFirst();
    KrxNurbsDiPar second = RisingSecond(Quadratic{0.05, 0.0, 0.0}, 1.0, -0.5, 2.0);
    double gap, angle, difference;
    ASSERT_TRUE(MeasureEdgeDeviation(first, second, gap, angle, difference, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, false, false));
    EXPECT_NEAR(gap, 0.5, 1e-12);
    ASSERT_TRUE(MeasureEdgeDeviation(first, second, gap, angle, difference, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, true, false));
    EXPECT_NEAR(gap, 0.0, 1e-7);
    EXPECT_NEAR(angle, std::atan(0.05), 1e-9);

    double sideGap, sideAngle;
    ASSERT_TRUE(MeasureSideDeviation(first, second, 1, 1, 1, 1, sideGap, sideAngle, false));
    EXPECT_NEAR(sideGap, 0.5, 1e-12);
    ASSERT_TRUE(MeasureSideDeviation(first, second, 1, 1, 1, 1, sideGap, sideAngle, true));
    EXPECT_NEAR(sideGap, 0.0, 1e-7);
    EXPECT_NEAR(sideAngle, std::atan(0.05), 1e-9);
}

TEST(EdgeDeviation, UnmeasurableSurfacesAreRefusedAndLeftAlone) {
    KrxNurbsDiPar first = FlatFirst();
    KrxNurbsDiPar second = RisingSecond(Quadratic{0.1, 0.0, 0.0});
    const KrxNurbsDiPar original(second);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        KrxNurbsDiPar broken(second);
        broken.SetControlPoint(1, 1, Krx3DPoint(bad, 0.0, 0.0));
        double gap = 0, angle = 0, difference = 0;
        EXPECT_FALSE(MeasureEdgeDeviation(first, broken, gap, angle, difference, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, true, false));
        EXPECT_TRUE(std::isinf(gap));
        EXPECT_NEAR(angle, 0.5 * kEdgeDeviationPi, 1e-15);
        EXPECT_FALSE(MeasureSideDeviation(broken, first, 1, 1, 1, 1, gap, angle, true));
        EXPECT_NEAR(angle, kEdgeDeviationPi, 1e-15);
    }
    double gap, angle, difference;
    ASSERT_TRUE(MeasureEdgeDeviation(first, second, gap, angle, difference, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, true, true));
    EXPECT_TRUE(second.IsEqual(original, 0.0));
}

}  // namespace
