// The unsigned end curvature of a Bezier control polygon against the
// curvature of the Bezier curve itself at that end, evaluated by de
// Casteljau's construction on the whole polygon (first and second
// derivatives from the difference polygons).

#include "kernel/queries/KrxGeometricUtilities.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// k-th derivative of the Bezier curve of the points at t.
Krx3DVector BezierEndDerivative(std::vector<Krx3DPoint> pts, double t, int k) {
    double factor = 1.0;
    std::vector<Krx3DVector> v;
    for (const Krx3DPoint& p : pts) {
        v.emplace_back(p[0], p[1], p[2]);
    }
    for (int d = 0; d < k; ++d) {
        const int n = static_cast<int>(v.size()) - 1;
        factor *= n;
        for (int i = 0; i < n; ++i) {
            v[i] = v[i + 1] - v[i];
        }
        v.pop_back();
    }
    while (v.size() > 1) {
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            v[i] = v[i] * (1.0 - t) + v[i + 1] * t;
        }
        v.pop_back();
    }
    return v[0] * factor;
}

double BezierEndCurveCurvature(const std::vector<Krx3DPoint>& pts, double t) {
    const Krx3DVector d1 = BezierEndDerivative(pts, t, 1), d2 = BezierEndDerivative(pts, t, 2);
    const double s = d1.Length();
    return d1.Cross(d2).Length() / (s * s * s);
}

}  // namespace

TEST(BezierEndCurvature, EqualsTheCurvatureOfTheCurveAtEitherEnd) {
    const std::vector<std::vector<Krx3DPoint>> polygons = {
        {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}},
        {{0, 0, 0}, {0.5, 0.2, 0.7}, {1.5, -0.3, 1.0}},
        {{1, 2, 3}, {1.4, 2.1, 3.5}, {2.0, 2.9, 3.6}, {3.1, 3.0, 3.2}, {3.5, 2.0, 2.0}, {3.6, 1.0, 1.5}},
    };
    for (const auto& p : polygons) {
        const int m = static_cast<int>(p.size());
        EXPECT_NEAR(BezierEndCurvature(p[0], p[1], p[2], m, true), BezierEndCurveCurvature(p, 0.0), 1e-12);
        EXPECT_NEAR(BezierEndCurvature(p[m - 1], p[m - 2], p[m - 3], m, false), BezierEndCurveCurvature(p, 1.0),
                    1e-12);
    }
    // The cubic (0,0,0), (1,0,0), (2,1,0), (3,1,0) starts with curvature 2/3.
    EXPECT_NEAR(BezierEndCurvature({0, 0, 0}, {1, 0, 0}, {2, 1, 0}, 4, true), 2.0 / 3.0, 1e-15);
}

TEST(BezierEndCurvature, DegeneratePolygonsGiveZero) {
    // A first leg of no length, a straight polygon, fewer than three points.
    EXPECT_EQ(BezierEndCurvature({1, 1, 1}, {1, 1, 1}, {2, 3, 1}, 4, true), 0.0);
    EXPECT_EQ(BezierEndCurvature({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 5, true), 0.0);
    EXPECT_EQ(BezierEndCurvature({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 2, true), 0.0);
}
