// Best-fit plane against points placed on known planes, and inflection
// points against a dense scan of the sign of the planar curvature.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "QueryShapes.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxInflectionPoints.h"
#include "kernel/queries/KrxPlaneFromPoints.h"

namespace {

// Checks two queries against independent answers. KrxPlaneFromPoints takes its points in the
// constructor, fits in Execute and leaves the result in its plane member and status; it is
// compared with the plane the points were made on, and with tilted neighbours for scattered
// points. GetInflectionPoints fills a list of parameters, which is compared with a dense scan for
// sign changes of the curvature. FindInflectionPoints is also called directly, to check the list
// it is given and its depth limit.
TEST(KrxPlaneFromPoints, PointsOnAPlaneGiveThatPlaneThroughTheirCentroid) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> d(-5.0, 5.0);
    const Krx3DVector normals[] = {Krx3DVector(0, 0, 1), Krx3DVector(1, 2, -0.5), Krx3DVector(-3, 0.1, 0.2)};
    for (const Krx3DVector& raw : normals) {
        // Three is the smallest count that gives a plane; the next test covers fewer.
        for (int count : {3, 4, 25}) {
            Krx3DVector n = raw;
            n.Normalize();
            // The fixed vector is parallel to none of the three normals, so the cross product
            // cannot vanish. With n and a unit and perpendicular, b needs no normalizing.
            Krx3DVector a = n.Cross(Krx3DVector(0.3, 0.7, 0.1));
            a.Normalize();
            const Krx3DVector b = n.Cross(a);
            const Krx3DPoint origin(1.0, -2.0, 4.0);
            std::vector<Krx3DPoint> points;
            double c[3] = {0, 0, 0};
            for (int i = 0; i < count; ++i) {
                const Krx3DPoint p = origin + a * d(gen) + b * d(gen);
                points.push_back(p);
                c[0] += p.GetX() / count;
                c[1] += p.GetY() / count;
                c[2] += p.GetZ() / count;
            }
            KrxPlaneFromPoints fit(points);
            ASSERT_TRUE(fit.Execute());
            EXPECT_EQ(fit.GetStatus(), 0);
            Krx3DVector normal;
            fit.plane.GetNormal(normal);
            // The fit may return either of the two opposite normals, hence the absolute value.
            EXPECT_NEAR(std::fabs(normal.Dot(n)), 1.0, 1e-10);
            Krx3DPoint o;
            fit.plane.GetOrigin(o);
            // Any point of the plane would do as an origin for the distance check below; this asks
            // for the centroid itself.
            EXPECT_NEAR(o.DistanceTo(Krx3DPoint(c[0], c[1], c[2])), 0.0, 1e-12);
            for (const Krx3DPoint& p : points) {
                EXPECT_NEAR(fit.plane.DistanceTo(p), 0.0, 1e-10);
            }
        }
    }
}

TEST(KrxPlaneFromPoints, FewerThanThreePointsFailWithStatusOne) {
    // The flat list holds x, y, z in turn, so six numbers are two points.
    KrxPlaneFromPoints two(std::vector<double>{0, 0, 0, 1, 2, 3});
    EXPECT_FALSE(two.Execute());
    EXPECT_EQ(two.GetStatus(), 1);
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
        // The spread is 3 in x, 2 in y and 0.3 in z, so the best plane lies close to horizontal;
        // the last term adds a slow rise from 0 to 0.195.
        points.emplace_back(3 * d(gen), 2 * d(gen), 0.3 * d(gen) + 0.2 * i / 40.0);
    }
    KrxPlaneFromPoints fit(points);
    ASSERT_TRUE(fit.Execute());
    auto cost = [&](const KrxMatPlane& pl) {
        double s = 0.0;
        for (const Krx3DPoint& p : points) {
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
        // Noise of 0.05 per component on a unit normal tilts the plane by a few degrees. The
        // origin stays the same, so only the direction of the fit is put to the test.
        Krx3DVector m = n + Krx3DVector(d(gen), d(gen), d(gen)) * 0.05;
        m.Normalize();
        // The slack covers rounding when a random tilt is so small that both sums nearly agree.
        EXPECT_LE(best, cost(KrxMatPlane(o, m)) + 1e-12);
    }
}

// Parameters where the planar curvature (z of C' x C'' in the curve's own
// plane z = 0) changes sign, by a dense scan.
std::vector<double> CurvatureSignChanges(const KrxNurbsMonoForm& c, const Krx3DVector& normal) {
    std::vector<double> out;
    auto signedK = [&](double t) {
        double p[3], d1[3], d2[3];
        c.Evaluate(t, p, d1, d2);
        // Not divided by the speed, because only the sign is used and the speed cannot change it.
        return Krx3DVector(d1[0], d1[1], d1[2]).Cross(Krx3DVector(d2[0], d2[1], d2[2])).Dot(normal);
    };
    // The odd count keeps t = 0.5 off the samples: its neighbours are 1000/2001 and 1001/2001. A
    // sample exactly on the inflection of the symmetric S cubic would give k = 0, and neither
    // product around it would be negative.
    const int n = 2001;
    double prev = signedK(0.0);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double k = signedK(t);
        if (prev * k < 0.0) {
            // Records the later end of the step, so the value is at most 1/2001, about 0.0005,
            // past the change; the tolerance of 2e-3 in the tests leaves room for that.
            out.push_back(t);
        }
        prev = k;
    }
    return out;
}

TEST(GetInflectionPoints, FoundWhereThePlanarCurvatureChangesSign) {
    const struct {
        const char* name;
        std::vector<double> points;
        int order;
    } cases[] = {
        {"S cubic", {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0}, 4},
        {"asymmetric S", {0, 0, 0, 0.5, 2, 0, 2.5, -0.5, 0, 3, 0.2, 0}, 4},
        {"wave of two inflections", {0, 0, 0, 1, 2, 0, 2, -2, 0, 3, 2, 0, 4, 0, 0}, 4},
        {"C arc", {0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0}, 4},
        {"quintic S", {0, 0, 0, 1, 1, 0, 2, 1, 0, 3, -1, 0, 4, -1, 0, 5, 0, 0}, 6},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto curve = QueryShapes::Polynomial(k.points, k.order);
        // The stale 42.0 must be gone afterwards, or the sizes below would not match.
        std::vector<double> found = {42.0};
        const bool ok = GetInflectionPoints(curve.Get(), found);
        const std::vector<double> expected = CurvatureSignChanges(*curve, Krx3DVector(0, 0, 1));
        EXPECT_EQ(ok, !expected.empty());
        ASSERT_EQ(found.size(), expected.size());
        // The scan yields its parameters in rising order; the query's order is not part of the
        // check.
        std::sort(found.begin(), found.end());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i], expected[i], 2e-3);
        }
    }
}

TEST(GetInflectionPoints, SpatialCurveIsTestedOnItsMeanPlane) {
    // The S cubic turned into a tilted plane, its middle control points
    // lifted a little off it on opposite sides.
    Krx3DVector a(1, 0, 1), b(0, 1, 0.5);
    a.Normalize();
    // Removes the part of b along a, which must already be unit for this: b becomes (-0.25, 1,
    // 0.25), perpendicular to a.
    b = b - a * b.Dot(a);
    b.Normalize();
    const Krx3DVector n = a.Cross(b);
    // Columns are the coordinates along a, b and the normal n. The offsets 0.05 and -0.05 keep the
    // point symmetry of the S, so its inflection stays at 0.5.
    const double xy[4][3] = {{0, 0, 0}, {1, 1, 0.05}, {2, -1, -0.05}, {3, 0, 0}};
    std::vector<double> p;
    for (const auto& q : xy) {
        const Krx3DVector v = a * q[0] + b * q[1] + n * q[2];
        p.insert(p.end(), {v.GetX(), v.GetY(), v.GetZ()});
    }
    auto curve = QueryShapes::Polynomial(p, 4);
    std::vector<double> found;
    ASSERT_TRUE(GetInflectionPoints(curve.Get(), found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0], 0.5, 2e-3);
}

TEST(GetInflectionPoints, ParameterAlreadyListedIsNotAddedAgain) {
    auto curve = QueryShapes::Polynomial({0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0}, 4);
    // The curve's inflection is at 0.5, just 0.0004 away, so it counts as listed. The call adds
    // nothing, returns false and leaves the entry as it was, where GetInflectionPoints would start
    // from an empty list.
    std::vector<double> found = {0.5004};
    EXPECT_FALSE(FindInflectionPoints(curve.Get(), found, false, 0, 3));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], 0.5004);
    // Depth at the limit: nothing searched.
    found.clear();
    // The same curve does have an inflection, so the empty list comes from the depth alone.
    EXPECT_FALSE(FindInflectionPoints(curve.Get(), found, false, 3, 3));
    EXPECT_TRUE(found.empty());
}

TEST(GetInflectionPoints, OtherCurvesGiveFalseAndAnEmptyList) {
    // Same control points as the S cubic, but of order 3 instead of 4, and the answer is false.
    auto quadratic = QueryShapes::Polynomial({0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0}, 3);
    const double centre[3] = {0, 0, 0};
    auto circle = QueryShapes::CircleArc(1.0, centre, 4);
    auto line = QueryShapes::Polynomial({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, 4);
    // A leftover entry shows that the list is emptied even when the answer is false.
    std::vector<double> found = {1.0};
    EXPECT_FALSE(GetInflectionPoints(quadratic.Get(), found));
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(GetInflectionPoints(circle.Get(), found));
    EXPECT_FALSE(GetInflectionPoints(line.Get(), found));
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(GetInflectionPoints(nullptr, found));
}

}  // namespace
