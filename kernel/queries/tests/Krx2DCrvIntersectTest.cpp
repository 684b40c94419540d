// Crossings of planar curves with segments: every reported crossing must put
// the curve point on the segment at the reported distance from its start, and
// the set of crossings must match a dense sign-change scan of the curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/queries/Krx2DCrvIntersect.h"
#include "testing/KrxTestCurves.h"

namespace {

// A polynomial planar curve through the 2-D control points, uniform clamped
// knots of the given order on [0, 1].
HevKrRefPtr<KrxNurbsMonoForm> Planar(const std::vector<double>& xy, int order) {
    // The values in xy alternate x and y, so {1, -1, 1, 1} with order 2 is the straight line from
    // (1, -1) to (1, 1).
    return KrxTestCurves::Polynomial(xy, order, 2);
}

// n rows evenly spaced from a to b.
Krx2AxesArray Krx2DCrvIntersectSegment(double ax, double ay, double bx, double by, int n) {
    Krx2AxesArray rows(n, 2);
    for (int i = 0; i < n; ++i) {
        // A single row sits at the start point; without this case n == 1 would compute 0 / 0 and
        // store NaN. With n = 5 from x = 0 to x = 2 the rows fall at 0, 0.5, 1, 1.5 and 2.
        const double f = n == 1 ? 0.0 : static_cast<double>(i) / (n - 1);
        rows.Set(ax + f * (bx - ax), i, 0);
        rows.Set(ay + f * (by - ay), i, 1);
    }
    return rows;
}

// Parameters where the curve's signed distance from the segment's line
// changes sign with the foot inside the segment, by a dense scan and
// bisection: the independent reference.
std::vector<double> ScanCrossings(const KrxNurbsMonoForm& c, double ax, double ay, double bx, double by) {
    // The direction is normalised by L, so the two ends must differ; the zero-length case is
    // tested elsewhere without this scan.
    const double L = std::hypot(bx - ax, by - ay);
    const double dx = (bx - ax) / L, dy = (by - ay) / L;
    // Cross product of (p - a) with the unit direction: positive to the right of the segment,
    // negative to the left. For a segment along +x from the origin, the point (1, -1) gives +1.
    auto f = [&](double u) {
        double p[2];
        c.EvaluateFormRaw(u, true, 0, p);
        return (p[0] - ax) * dy - (p[1] - ay) * dx;
    };
    // Distance of the foot from the segment start, measured along the line. It is negative before
    // the start and above L past the end.
    auto s = [&](double u) {
        double p[2];
        c.EvaluateFormRaw(u, true, 0, p);
        return (p[0] - ax) * dx + (p[1] - ay) * dy;
    };
    std::vector<double> out;
    const int n = 3989;  // no grid point on a round crossing parameter
    for (int i = 0; i < n; ++i) {
        double a = static_cast<double>(i) / n, b = static_cast<double>(i + 1) / n;
        double fa = f(a), fb = f(b);
        // A zero exactly on a grid point would be lost by both neighbouring intervals, because
        // each product is then zero. This is why the grid must miss round parameters such as 0.5.
        // A touch without a sign change is not found either.
        if (fa == 0.0 || fa * fb >= 0.0) {
            continue;
        }
        // The root stays between a and b, and fa keeps the sign at a. Sixty halvings of a 1/3989
        // step go below the resolution of double.
        for (int k = 0; k < 60; ++k) {
            const double m = 0.5 * (a + b);
            if (f(m) * fa > 0.0) {
                a = m;
                fa = f(m);
            } else {
                b = m;
            }
        }
        const double u = 0.5 * (a + b);
        // Crossings of the infinite line outside the segment, or within 1e-6 of its ends, are
        // dropped. The rest are stored in ascending u.
        if (s(u) > 1e-6 && s(u) < L - 1e-6) {
            out.push_back(u);
        }
    }
    return out;
}

// The controls are flat x, y pairs, the segment is ax, ay, bx, by, and rows is the number of
// points the segment is sampled into.
struct CrossingCase {
    const char* name;
    std::vector<double> controls;
    int order;
    double segment[4];
    int rows;
};

TEST(Krx2DCrvIntersect, CrossingsLieOnTheSegmentAndMatchADenseScan) {
    // In the arch case y = -1 + 8u - 8u^2, which vanishes at u = 0.1464 and 0.8536, where x = 0.5
    // + 2u is about 0.793 and 2.207; both lie on the segment.
    const std::vector<CrossingCase> cases = {
        {"straight line across the middle", {1, -1, 1, 1}, 2, {0, 0, 2, 0}, 5},
        {"arch crossing twice", {0.5, -1, 1.5, 3, 2.5, -1}, 3, {0, 0, 3, 0}, 7},
        {"wave crossing three times", {0, -1, 1, 2, 2, -2, 3, 1, 4, 2}, 4, {-0.5, 0.1, 4.5, -0.1}, 9},
        {"slanted segment, one crossing", {0, 0, 1, 3, 3, 1, 4, 4}, 4, {0, 4, 4, 0}, 4},
        {"two rows only", {1, -1, 1.5, 0, 1, 1}, 3, {0, 0, 3, 0}, 2},
    };
    for (const CrossingCase& k : cases) {
        SCOPED_TRACE(k.name);
        auto curve = Planar(k.controls, k.order);
        Krx2DCrvIntersect x(curve.Get());
        Krx2AxesArray results;
        const double* s = k.segment;
        const bool ok = x.IntersectSegment(Krx2DCrvIntersectSegment(s[0], s[1], s[2], s[3], k.rows), results);
        const std::vector<double> expected = ScanCrossings(*curve, s[0], s[1], s[2], s[3]);
        // An empty reference would make the comparisons below prove nothing, so each case must
        // really cross.
        ASSERT_FALSE(expected.empty());
        ASSERT_TRUE(ok);
        ASSERT_EQ(results.GetColumnCount(), 2);
        ASSERT_EQ(results.GetRowCount(), static_cast<int>(expected.size()));
        const double L = std::hypot(s[2] - s[0], s[3] - s[1]);
        std::vector<double> found;
        for (int r = 0; r < results.GetRowCount(); ++r) {
            const double u = results.Get(r, 0), c = results.Get(r, 1);
            double p[2];
            curve->EvaluateFormRaw(u, true, 0, p);
            // Column 1 is a length, so it is divided by L to get the fraction along the segment.
            // For c = 1 and L = 2, q is the midpoint.
            const double q[2] = {s[0] + c / L * (s[2] - s[0]), s[1] + c / L * (s[3] - s[1])};
            EXPECT_NEAR(std::hypot(p[0] - q[0], p[1] - q[1]), 0.0, 1e-7);
            EXPECT_GE(c, -1e-6);
            EXPECT_LE(c, L + 1e-6);
            found.push_back(u);
        }
        // The crossing nearest to the segment start comes first.
        for (int r = 1; r < results.GetRowCount(); ++r) {
            // Only the first row's place is checked; the order of the remaining rows is left open.
            EXPECT_LT(results.Get(0, 1), results.Get(r, 1));
        }
        // The scan lists parameters in ascending order while the rows start with the nearest
        // crossing, so sorting is needed before comparing index by index.
        std::sort(found.begin(), found.end());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i], expected[i], 1e-7);
        }
    }
}

// Here y = 2u - 1 and x stays 1, so the crossing is at u = 0.5, at distance 1 along a segment of
// length 2.
TEST(Krx2DCrvIntersect, StraightLineCrossesAtHalfTheSegment) {
    auto curve = Planar({1, -1, 1, 1}, 2);
    Krx2DCrvIntersect x(curve.Get());
    Krx2AxesArray results;
    ASSERT_TRUE(x.IntersectSegment(Krx2DCrvIntersectSegment(0, 0, 2, 0, 3), results));
    ASSERT_EQ(results.GetRowCount(), 1);
    EXPECT_NEAR(results.Get(0, 0), 0.5, 1e-9);
    EXPECT_NEAR(results.Get(0, 1), 1.0, 1e-9);
}

TEST(Krx2DCrvIntersect, FailuresLeaveNoRows) {
    // The arch has y = 1 - u + u^2, never below 0.75, and the third line meets y = 0 at x = 3,
    // past the segment's end at 2.
    const struct {
        const char* name;
        std::vector<double> controls;
        int order;
        double segment[4];
    } cases[] = {
        {"zero-length segment", {1, -1, 1, 1}, 2, {1, 0, 1, 0}},
        {"arch bending away from the segment", {0, 1, 1, 0.5, 2, 1}, 3, {0, 0, 2, 0}},
        {"crossing beyond the segment's end", {3, -1, 3, 1}, 2, {0, 0, 2, 0}},
        {"parallel line, no curvature", {0, 0.5, 2, 0.5}, 2, {0, 0, 2, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto curve = Planar(k.controls, k.order);
        Krx2DCrvIntersect x(curve.Get());
        // Starting with three rows shows that a failed query empties the array, not merely that it
        // adds nothing.
        Krx2AxesArray results(3, 2);
        const double* s = k.segment;
        EXPECT_FALSE(x.IntersectSegment(Krx2DCrvIntersectSegment(s[0], s[1], s[2], s[3], 5), results));
        EXPECT_EQ(results.GetRowCount(), 0);
    }
    // A null curve may be passed to the constructor; the query then reports failure.
    Krx2DCrvIntersect none(nullptr);
    Krx2AxesArray results;
    EXPECT_FALSE(none.IntersectSegment(Krx2DCrvIntersectSegment(0, 0, 1, 0, 3), results));
}

TEST(Krx2DCrvIntersect, TangentTouchIsApproachedFromTheCurvature) {
    // y = (1 - 2u)^2, x = 2u: touches y = 0 at (1, 0) without crossing.
    auto curve = Planar({0, 1, 1, -1, 2, 1}, 3);
    Krx2DCrvIntersect x(curve.Get());
    Krx2AxesArray results;
    ASSERT_TRUE(x.IntersectSegment(Krx2DCrvIntersectSegment(0, 0, 2, 0, 5), results));
    // More than one row is accepted for the same touch. The tolerances are looser because y grows
    // quadratically there: being off by 1e-4 in u lifts the curve by only 4e-8.
    ASSERT_GE(results.GetRowCount(), 1);
    EXPECT_NEAR(results.Get(0, 0), 0.5, 1e-4);
    EXPECT_NEAR(results.Get(0, 1), 1.0, 1e-3);
}

TEST(Krx2DCrvIntersect, SamplesAreKnotsWithTheEndSpanMiddles) {
    Krx2AxesArray results;
    auto single = Planar({1, -1, 1, 1}, 2);
    Krx2DCrvIntersect one(single.Get());
    // The samples are read after a query; its return value and rows do not matter in this test.
    one.IntersectSegment(Krx2DCrvIntersectSegment(0, 0, 2, 0, 3), results);
    // With a single span, the first and last span are the same one, and it is split into thirds
    // instead of halved.
    const std::vector<double> thirds = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    ASSERT_EQ(one.GetSampleCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(one.GetSampleParameters()[static_cast<std::size_t>(i)], thirds[static_cast<std::size_t>(i)],
                    1e-15);
    }
    // Five control points of order 3: knots 0, 1/3, 2/3, 1.
    auto multi = Planar({0, -1, 1, 2, 2, -2, 3, 2, 4, -1}, 3);
    Krx2DCrvIntersect several(multi.Get());
    several.IntersectSegment(Krx2DCrvIntersectSegment(0, 0, 4, 0, 3), results);
    // Only the first and last spans gain a middle, 1/6 and 5/6; the inner span from 1/3 to 2/3
    // gets none. Four knots plus two middles make six samples.
    const std::vector<double> expected = {0.0, 1.0 / 6.0, 1.0 / 3.0, 2.0 / 3.0, 5.0 / 6.0, 1.0};
    ASSERT_EQ(several.GetSampleCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(several.GetSampleParameters()[static_cast<std::size_t>(i)],
                    expected[static_cast<std::size_t>(i)], 1e-12);
    }
}

TEST(Krx2DCrvIntersect, LineSolveReachesTheSameCrossing) {
    auto curve = Planar({0, 0, 1, 3, 3, 1, 4, 4}, 4);
    Krx2DCrvIntersect x(curve.Get());
    x.SetLineWindow(-10.0, 10.0);
    // The direction is deliberately not of unit length. The line meets the curve at (2, 2), u =
    // 0.5, which is t = 2.828 from the point and inside the window of -10 to 10.
    const double point[2] = {0.0, 4.0}, direction[2] = {4.0, -4.0};
    double u = 0.0, t = 0.0;
    ASSERT_TRUE(x.SolveLineCrossing(point, direction, u, t, false));
    double p[2];
    curve->EvaluateFormRaw(u, true, 0, p);
    // Both components of the unit direction have this size, so the checks below require t to be a
    // true length, not a multiple of the given vector.
    const double r = std::sqrt(0.5);
    EXPECT_NEAR(p[0], point[0] + t * r, 1e-8);
    EXPECT_NEAR(p[1], point[1] - t * r, 1e-8);

    // A zero vector defines no line, so the solve must return false.
    const double zero[2] = {0.0, 0.0};
    EXPECT_FALSE(x.SolveLineCrossing(point, zero, u, t, false));
}

}  // namespace
