#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/curves/KrxCircle.h"
#include "kernel/linalg/Krx2AxesArray.h"

namespace {

const double kCentre[3] = {2.0, -1.0, 0.5};
const double kE1[3] = {0.6, 0.0, 0.8};
const double kE2[3] = {0.0, 1.0, 0.0};
const double kRadius = 3.0;

// n points on the arc of kRadius about kCentre from angle a0 to a1.
std::vector<double> ArcPoints(int n, double a0, double a1, double noise = 0.0, unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> jitter(0.0, 1.0);
    std::vector<double> pts;
    for (int i = 0; i < n; ++i) {
        const double t = a0 + (a1 - a0) * i / (n - 1);
        const double r = kRadius + noise * jitter(rng);
        for (int k = 0; k < 3; ++k) pts.push_back(kCentre[k] + r * (std::cos(t) * kE1[k] + std::sin(t) * kE2[k]));
    }
    return pts;
}

double CircleFitDist(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

TEST(CircleFit, ExactArcIsRecoveredByBothModes) {
    const auto pts = ArcPoints(9, 0.4, 2.6);
    for (bool leastSquares : {false, true}) {
        KrxCircle circle(pts, leastSquares, false, nullptr);
        ASSERT_TRUE(circle.IsValid()) << leastSquares;
        double c[3];
        circle.GetCenter(c);
        EXPECT_LT(CircleFitDist(c, kCentre), 1e-9) << leastSquares;
        EXPECT_NEAR(circle.GetRadius(), kRadius, 1e-9);
        // By arc length from 0, from the first point to the last.
        EXPECT_EQ(circle.GetStartParameter(), 0.0);
        EXPECT_NEAR(circle.GetEndParameter(), 2.2 * kRadius, 1e-8);
        double s[3], e[3];
        circle.Evaluate(0.0, s);
        circle.Evaluate(circle.GetEndParameter(), e);
        EXPECT_LT(CircleFitDist(s, &pts[0]), 1e-9);
        EXPECT_LT(CircleFitDist(e, &pts[pts.size() - 3]), 1e-9);
        // Every inner point lies on the result.
        for (size_t i = 3; i + 3 < pts.size(); i += 3) {
            bool inRange, offCenter;
            const double t = circle.ClosestParameterOfPoint(&pts[i], inRange, offCenter);
            double p[3];
            circle.Evaluate(t, p);
            EXPECT_LT(CircleFitDist(p, &pts[i]), 1e-9);
        }
    }
}

TEST(CircleFit, InputFormsAgree) {
    const auto pts = ArcPoints(6, 0.0, 1.5);
    Krx2AxesArray array(pts.data(), 6, 3);
    KrxCircle fromArray(array, false, false, nullptr);
    KrxCircle fromRaw(pts.data(), 6, false, false, nullptr);
    ASSERT_TRUE(fromArray.IsValid());
    ASSERT_TRUE(fromRaw.IsValid());
    EXPECT_NEAR(fromArray.GetRadius(), fromRaw.GetRadius(), 1e-15);
    Krx2AxesArray wrong(pts.data(), 9, 2);
    KrxCircle fromWrong(wrong, false, false, nullptr);
    EXPECT_FALSE(fromWrong.IsValid());
}

TEST(CircleFit, TooFewPointsChangeNothing) {
    KrxCircle circle;
    const auto pts = ArcPoints(2, 0.0, 1.0);
    EXPECT_FALSE(circle.FitToPoints(pts.data(), 2, false, false, nullptr));
    EXPECT_FALSE(circle.FitToPoints(pts.data(), 2, true, false, nullptr));
    double p[3];
    circle.Evaluate(0.0, p);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(circle.GetRadius(), 1.0);
}

TEST(CircleFit, ClockwisePointsAboutGivenNormalFlipTheYAxis) {
    const double normal[3] = {0, 0, 1};
    std::vector<double> pts;
    for (int i = 0; i < 7; ++i) {
        const double t = -0.3 * i;  // clockwise about +z
        pts.insert(pts.end(), {2 * std::cos(t), 2 * std::sin(t), 0.0});
    }
    for (bool leastSquares : {false, true}) {
        KrxCircle circle(pts, leastSquares, false, normal);
        ASSERT_TRUE(circle.IsValid());
        double n[3];
        circle.GetAxes(nullptr, nullptr, n);
        EXPECT_NEAR(n[2], -1.0, 1e-9) << leastSquares;
        double a, b;
        circle.GetAngles(a, b);
        EXPECT_NEAR(b - a, 1.8, 1e-9);
        double e[3];
        circle.Evaluate(circle.GetEndParameter(), e);
        EXPECT_LT(CircleFitDist(e, &pts[18]), 1e-9);
    }
}

TEST(CircleFit, ClosedGivesFullCircle) {
    const auto pts = ArcPoints(5, 0.0, 1.0);
    KrxCircle circle(pts, true, true, nullptr);
    ASSERT_TRUE(circle.IsValid());
    EXPECT_TRUE(circle.IsClosed());
    EXPECT_NEAR(circle.GetEndParameter(), 2 * M_PI * circle.GetRadius(), 1e-9);
}

TEST(CircleFit, DegenerateInputFails) {
    // Collinear points through the chord: no height off the chord.
    std::vector<double> line;
    for (int i = 0; i < 5; ++i) line.insert(line.end(), {1.0 * i, 2.0 * i, 0.0});
    KrxCircle chord(line, false, false, nullptr);
    EXPECT_FALSE(chord.IsValid());
    KrxCircle algebraic(line, true, false, nullptr);
    EXPECT_FALSE(algebraic.IsValid());
    // All points together.
    std::vector<double> same(12, 1.0);
    KrxCircle lump(same, true, false, nullptr);
    EXPECT_FALSE(lump.IsValid());
    KrxCircle lumpChord(same, false, false, nullptr);
    EXPECT_FALSE(lumpChord.IsValid());
}

TEST(CircleFit, PointAtTheCentreIsSkipped) {
    const double normal[3] = {0, 0, 1};
    // First point at the (future) centre: the arc starts at the next point.
    std::vector<double> pts = {0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0};
    KrxCircle circle;
    circle.SetCenter(pts.data());
    ASSERT_TRUE(circle.FitToPoints(pts.data(), 5, true, false, normal));
    EXPECT_NEAR(circle.GetRadius(), 0.8, 1e-12);  // mean distance from the centroid
}

// Noisy samples: the algebraic fit recovers the circle within the noise and
// its residuals are orthogonal to the fitted model's columns (x, y, 1).
TEST(CircleFit, NoisyDataAlgebraicFit) {
    const double sigma = 1e-3;
    const auto pts = ArcPoints(200, 0.0, 4.0, sigma, 7);
    KrxCircle circle(pts, true, false, nullptr);
    ASSERT_TRUE(circle.IsValid());
    double c[3];
    circle.GetCenter(c);
    EXPECT_LT(CircleFitDist(c, kCentre), 20 * sigma);
    EXPECT_NEAR(circle.GetRadius(), kRadius, 20 * sigma);
    double x[3], y[3], n[3];
    circle.GetAxes(x, y, n);
    // The plane normal is +-(e1 x e2) = +-(0.8, 0, -0.6).
    EXPECT_NEAR(std::fabs(n[0] * 0.8 - n[2] * 0.6), 1.0, 1e-4);
    // Kasa normal equations: with u, v the plane coordinates about the fitted
    // centre and k = mean(u^2 + v^2), sum (u^2 + v^2 - k) u = sum (...) v = 0.
    const int m = static_cast<int>(pts.size() / 3);
    std::vector<double> u(m), v(m);
    double k = 0.0;
    for (int i = 0; i < m; ++i) {
        const double d[3] = {pts[3 * i] - c[0], pts[3 * i + 1] - c[1], pts[3 * i + 2] - c[2]};
        u[i] = d[0] * x[0] + d[1] * x[1] + d[2] * x[2];
        v[i] = d[0] * y[0] + d[1] * y[1] + d[2] * y[2];
        k += (u[i] * u[i] + v[i] * v[i]) / m;
    }
    // The centroid-based plane makes the constant column exact only for the
    // in-plane part; the out-of-plane noise is orthogonal by construction.
    double su = 0.0, sv = 0.0, scale = 0.0;
    for (int i = 0; i < m; ++i) {
        const double r = u[i] * u[i] + v[i] * v[i] - k;
        su += r * u[i];
        sv += r * v[i];
        scale += std::fabs(r) * (std::fabs(u[i]) + std::fabs(v[i]));
    }
    EXPECT_LT(std::fabs(su), 1e-9 * std::max(1.0, scale));
    EXPECT_LT(std::fabs(sv), 1e-9 * std::max(1.0, scale));

    // The chord fit passes exactly through the first and the last sample.
    KrxCircle chord(pts, false, false, nullptr);
    ASSERT_TRUE(chord.IsValid());
    double s[3], e[3];
    chord.Evaluate(0.0, s);
    chord.Evaluate(chord.GetEndParameter(), e);
    EXPECT_LT(CircleFitDist(s, &pts[0]), 1e-9);
    EXPECT_LT(CircleFitDist(e, &pts[pts.size() - 3]), 1e-9);
    chord.GetCenter(c);
    EXPECT_LT(CircleFitDist(c, kCentre), 50 * sigma);
}
