// The boundary-to-boundary distance on the corners a fillet chain leaves
// between two consecutive strips: exact quarter-circle strips (rational) along
// two lines that meet at an angle, apart, touching or overlapping, checked
// against dense sampling of both boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

using SurfaceRef = HevKrRefPtr<KrxNurbsDiPar>;

KrxKnotVector Bezier(int order, double a, double b) {
    const double knots[2] = {a, b};
    const int mult[2] = {order, order};
    return KrxKnotVector(order, 2, knots, mult);
}

// A fillet strip of radius r between the floor z = 0 (v = 0) and a wall
// (v = 1), running along u in [0, length] from `start` in the direction at
// `angle` to the x axis; the wall lies on the strip's left.
SurfaceRef Strip(const double* start, double angle, double length, double r) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double w = std::sqrt(0.5);
    // Section in local (along, left, up): (0, r, 0) -> (0, 0, 0) -> (0, 0, r).
    const double section[3][3] = {{r, 0, 1}, {0, 0, w}, {0, r, 1}};
    std::vector<double> net;
    for (double u : {0.0, length}) {
        for (const auto& q : section) {
            const double left = q[0], up = q[1], weight = q[2];
            const double x = start[0] + u * c - left * s;
            const double y = start[1] + u * s + left * c;
            net.insert(net.end(), {weight * x, weight * y, weight * up, weight});
        }
    }
    return SurfaceRef::Adopt(new KrxNurbsDiPar(net, Bezier(2, 0.0, length), Bezier(3, 0.0, 1.0), 4, true));
}

Krx3DPoint PointOf(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

std::vector<Krx3DPoint> SampleBoundary(const KrxNurbsDiPar& s, int side, int n) {
    double sU = 0, eU = 0, sV = 0, eV = 0;
    s.GetDomain(sU, eU, sV, eV);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i <= n; ++i) {
        const double f = static_cast<double>(i) / n;
        const double u = side == 1 ? sU : side == 3 ? eU : sU + f * (eU - sU);
        const double v = side == 0 ? sV : side == 2 ? eV : sV + f * (eV - sV);
        points.push_back(PointOf(s, u, v));
    }
    return points;
}

}  // namespace

TEST(DistanceQueries, BoundaryBoundaryDistanceOnFilletGapCornersAgainstSampling) {
    struct Case {
        double gap;    // where B starts on the x axis (A ends at 0)
        double angle;  // B's direction
    };
    // Apart at 60 and 90 degrees, touching at the corner, overlapping rails
    // (B starts inside A's range), and turning the other way.
    const Case cases[] = {{1.0, M_PI / 3}, {0.2, M_PI / 2}, {0.0, M_PI / 4}, {-0.5, M_PI / 4}, {0.5, -M_PI / 3}};
    const double r = 1.5;
    for (const Case& c : cases) {
        const double a0[3] = {-10, 0, 0}, b0[3] = {c.gap, 0, 0};
        SurfaceRef A = Strip(a0, 0.0, 10.0, r);
        SurfaceRef B = Strip(b0, c.angle, 10.0, r);
        // The gap rail (v = 0, side 0) and the inner rail (v = 1, side 2) of
        // both, and the end of A against the start of B.
        const int pairs[][2] = {{0, 0}, {2, 2}, {3, 1}, {0, 2}};
        for (const auto& pair : pairs) {
            SCOPED_TRACE(testing::Message() << "gap " << c.gap << " angle " << c.angle << " sides " << pair[0] << " "
                                            << pair[1]);
            const std::vector<Krx3DPoint> q1 = SampleBoundary(*A, pair[0], 1500);
            const std::vector<Krx3DPoint> q2 = SampleBoundary(*B, pair[1], 1500);
            double sampled = std::numeric_limits<double>::max();
            for (const Krx3DPoint& a : q1)
                for (const Krx3DPoint& b : q2) sampled = std::min(sampled, a.SquaredDistanceTo(b));
            double uv1[2] = {0, 0}, uv2[2] = {0, 0};
            const double d = BoundaryBoundaryDistance(pair[0], A.Get(), pair[1], B.Get(), uv1, uv2);
            ASSERT_GE(d, 0.0);
            EXPECT_NEAR(d, PointOf(*A, uv1[0], uv1[1]).SquaredDistanceTo(PointOf(*B, uv2[0], uv2[1])), 1e-10);
            // Never worse than the samples, and no better than their spacing
            // allows (10 / 1500 along u, a quarter circle over 1500 in v).
            EXPECT_LE(std::sqrt(d), std::sqrt(sampled) + 1e-9);
            EXPECT_GE(std::sqrt(d), std::sqrt(sampled) - 0.01);
        }
    }
}
