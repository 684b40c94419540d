// Best-fit plane against points placed on known planes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxPlaneFromPoints.h"

namespace {

// Checks the least-squares plane of KrxPlaneFromPoints in three ways: points made on a known plane
// must give that plane back with their centroid as origin, fewer than three points must fail with
// status 1, and for scattered points no tilted neighbour may have a smaller sum of squared
// distances. In each case the points go in through the constructor, Execute does the fit, and the
// plane is read after it has succeeded.
TEST(KrxPlaneFromPoints, PointsOnAPlaneGiveThatPlaneThroughTheirCentroid) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> d(-5.0, 5.0);
    const Krx3DVector normals[] = {Krx3DVector(0, 0, 1), Krx3DVector(1, 2, -0.5), Krx3DVector(-3, 0.1, 0.2)};
    for (const Krx3DVector& raw : normals) {
        for (int count : {3, 4, 25}) {
            Krx3DVector n = raw;
            n.Normalize();
            Krx3DVector a = n.Cross(Krx3DVector(0.3, 0.7, 0.1));
            a.Normalize();
            // Unit length follows from n and a being unit and perpendicular, so the random factors
            // are true distances within the plane.
            const Krx3DVector b = n.Cross(a);
            const Krx3DPoint origin(1.0, -2.0, 4.0);
            std::vector<Krx3DPoint> points;
            double c[3] = {0, 0, 0};
            for (int i = 0; i < count; ++i) {
                const Krx3DPoint p = origin + a * d(gen) + b * d(gen);
                points.push_back(p);
                // Dividing each term by count builds the mean directly, for comparison with the
                // fitted origin.
                c[0] += p.GetX() / count;
                c[1] += p.GetY() / count;
                c[2] += p.GetZ() / count;
            }
            KrxPlaneFromPoints fit(points);
            ASSERT_TRUE(fit.Execute());
            EXPECT_EQ(fit.GetStatus(), 0);
            Krx3DVector normal;
            fit.plane.GetNormal(normal);
            // Opposite normals describe the same plane, so a dot product of -1 is accepted as
            // well.
            EXPECT_NEAR(std::fabs(normal.Dot(n)), 1.0, 1e-10);
            Krx3DPoint o;
            fit.plane.GetOrigin(o);
            EXPECT_NEAR(o.DistanceTo(Krx3DPoint(c[0], c[1], c[2])), 0.0, 1e-12);
            for (const Krx3DPoint& p : points) {
                EXPECT_NEAR(fit.plane.DistanceTo(p), 0.0, 1e-10);
            }
        }
    }
}

TEST(KrxPlaneFromPoints, FewerThanThreePointsFailWithStatusOne) {
    KrxPlaneFromPoints two(std::vector<double>{0, 0, 0, 1, 2, 3});
    EXPECT_FALSE(two.Execute());
    EXPECT_EQ(two.GetStatus(), 1);
    // An empty list must end in the same status as two points.
    KrxPlaneFromPoints none(std::vector<Krx3DPoint>{});
    EXPECT_FALSE(none.Execute());
    EXPECT_EQ(none.GetStatus(), 1);
}

TEST(KrxPlaneFromPoints, ScatteredPointsMinimiseTheSquaredDistances) {
    // The fitted plane beats every tilted neighbour plane through the centroid.
    std::mt19937 gen(11);
    std::normal_distribution<double> d(0.0, 1.0);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < 40; ++i) {
        points.emplace_back(3 * d(gen), 2 * d(gen), 0.3 * d(gen) + 0.2 * i / 40.0);
    }
    KrxPlaneFromPoints fit(points);
    ASSERT_TRUE(fit.Execute());
    auto cost = [&](const KrxMatPlane& pl) {
        double s = 0.0;
        for (const Krx3DPoint& p : points) {
            // Squaring makes the sum independent of the side of the plane a point lies on.
            s += std::pow(pl.DistanceTo(p), 2);
        }
        return s;
    };
    Krx3DPoint o;
    fit.plane.GetOrigin(o);
    Krx3DVector n;
    fit.plane.GetNormal(n);
    const double best = cost(fit.plane);
    for (int i = 0; i < 200; ++i) {
        // The trial normal must be unit again after the noise, and it is paired with the fitted
        // origin, so the trial planes differ from the fit in direction alone.
        Krx3DVector m = n + Krx3DVector(d(gen), d(gen), d(gen)) * 0.05;
        m.Normalize();
        EXPECT_LE(best, cost(KrxMatPlane(o, m)) + 1e-12);
    }
}

}  // namespace
