// Projection coefficients, component removal and the crease point of two
// tangent planes.
#include "kernel/primitives/KrxVec3Projections.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/HevKrException.h"

TEST(Vec3ProjectionCoefficient, CoefficientsAndComponentRemoval) {
    const double a[3] = {3, 4, 5}, b[3] = {0, 2, 0}, zero[3] = {0, 0, 0}, tiny[3] = {1e-13, 0, 0};
    EXPECT_DOUBLE_EQ(Vec3ProjectionCoefficient(a, b), 2.0);
    EXPECT_THROW(Vec3ProjectionCoefficient(a, zero), HevKrException);
    EXPECT_THROW(Vec3ProjectionCoefficient(a, tiny), HevKrException);
    double out = 7.0;
    EXPECT_TRUE(Vec3TryProjectionCoefficient(a, b, &out));
    EXPECT_DOUBLE_EQ(out, 2.0);
    out = 7.0;
    EXPECT_FALSE(Vec3TryProjectionCoefficient(a, tiny, &out));
    EXPECT_EQ(out, 7.0);
    double v[3] = {3, 4, 5};
    const double t[3] = {1, 1, 0};
    ASSERT_TRUE(Vec3ProjectOutInPlace(v, t));
    EXPECT_NEAR(v[0] + v[1], 0.0, 1e-15);
    EXPECT_NEAR(v[0], -0.5, 1e-15);
    EXPECT_NEAR(v[2], 5.0, 1e-15);
    double w[3] = {3, 4, 5};
    EXPECT_FALSE(Vec3ProjectOutInPlace(w, tiny));
    EXPECT_EQ(w[0], 3.0);
}

TEST(TangentPlanesCreasePoint, CreasePointOfTwoPlanes) {
    // Planes z = 0 and y = 0 meet on the x axis.
    const double n1[3] = {0, 0, 1}, n2[3] = {0, 2, 0};
    const double p1[3] = {1, 3, 0}, p2[3] = {5, 0, 1};
    double x[3];
    ASSERT_TRUE(TangentPlanesCreasePoint(p1, n1, p2, n2, x));
    // Feet at x = 1 (distance 3) and x = 5 (distance 1): the nearer foot
    // weighs more, (1 * 1 + 5 * 3) / 4 = 4.
    EXPECT_NEAR(std::fabs(x[0]), 4.0, 1e-12);
    EXPECT_NEAR(x[0], 4.0, 1e-12);
    EXPECT_NEAR(x[1], 0.0, 1e-12);
    EXPECT_NEAR(x[2], 0.0, 1e-12);
    // Both points on the crease: the middle of them.
    const double q1[3] = {2, 0, 0}, q2[3] = {6, 0, 0};
    ASSERT_TRUE(TangentPlanesCreasePoint(q1, n1, q2, n2, x));
    EXPECT_NEAR(x[0], 4.0, 1e-12);
    // A general pair: X lies on both planes.
    const double m1[3] = {0.3, -0.2, 0.9}, m2[3] = {-0.5, 0.7, 0.1};
    const double r1[3] = {1, 2, 3}, r2[3] = {-2, 0.5, 4};
    ASSERT_TRUE(TangentPlanesCreasePoint(r1, m1, r2, m2, x));
    EXPECT_NEAR(m1[0] * (x[0] - r1[0]) + m1[1] * (x[1] - r1[1]) + m1[2] * (x[2] - r1[2]), 0.0, 1e-12);
    EXPECT_NEAR(m2[0] * (x[0] - r2[0]) + m2[1] * (x[1] - r2[1]) + m2[2] * (x[2] - r2[2]), 0.0, 1e-12);
    // Parallel planes: the same plane gives the middle, two planes none.
    const double s1[3] = {0, 0, 0}, s2[3] = {4, 2, 0}, s3[3] = {4, 2, 1};
    ASSERT_TRUE(TangentPlanesCreasePoint(s1, n1, s2, n1, x));
    EXPECT_NEAR(x[0], 2.0, 1e-15);
    EXPECT_NEAR(x[1], 1.0, 1e-15);
    EXPECT_FALSE(TangentPlanesCreasePoint(s1, n1, s3, n1, x));
}
