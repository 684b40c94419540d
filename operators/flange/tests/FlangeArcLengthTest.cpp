// The flange's arc-length table against closed forms and dense chord sums.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/flange/HevKrTopFlangeArcLength.h"
#include "testing/KrxTestCurves.h"

namespace {

// Chord length of the curve between a and b over `steps` equal parameter
// steps: below the arc length by O(h^2), so 2e5 steps bound it within 1e-7
// on these curves.
double ChordSum(const KrxNurbsMonoForm& curve, double a, double b, int steps) {
    double sum = 0.0;
    double p[3], q[3];
    curve.Evaluate(a, p);
    for (int i = 1; i <= steps; ++i) {
        curve.Evaluate(a + (b - a) * i / steps, q);
        sum += std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
        p[0] = q[0], p[1] = q[1], p[2] = q[2];
    }
    return sum;
}

struct ArcCase {
    const char* name;
    std::vector<double> points;
    int order;
};

class FlangeArcLengthCases : public ::testing::TestWithParam<ArcCase> {};

// Lengths between arbitrary parameters (inside spans, across knots, on
// knots) equal the dense chord sum, and the parameter at a length gives that
// length back.
TEST_P(FlangeArcLengthCases, LengthsMatchADenseChordSumAndInvert) {
    const ArcCase& c = GetParam();
    HevKrRefPtr<KrxNurbsMonoForm> curve = KrxTestCurves::Polynomial(c.points, c.order);
    HevKrFlangeArcLength length(curve.Get());
    const double ranges[][2] = {{0.0, 1.0}, {0.013, 0.987}, {0.25, 0.5}, {0.3, 0.31}, {0.6, 0.999}, {0.0, 0.41}};
    for (const auto& r : ranges) {
        const double dense = ChordSum(*curve, r[0], r[1], 200000);
        EXPECT_NEAR(length.Length(r[0], r[1]), dense, 1e-6 * std::max(1.0, dense)) << c.name << " " << r[0] << " " << r[1];
        const double t = length.ParameterAtLength(r[0], dense);
        EXPECT_NEAR(ChordSum(*curve, r[0], t, 200000), dense, 1e-6 * std::max(1.0, dense)) << c.name;
    }
    EXPECT_NEAR(length.GetTotalLength(), ChordSum(*curve, 0.0, 1.0, 200000), 1e-6 * length.GetTotalLength());
    EXPECT_EQ(length.Length(0.7, 0.2), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, FlangeArcLengthCases,
    ::testing::Values(
        // A cubic with an inflection, one span.
        ArcCase{"s-cubic", {0, 0, 0, 10, 8, 0, 20, -8, 3, 30, 0, 0}, 4},
        // Three spans along a bent line of points, lifted out of plane.
        ArcCase{"three spans", {0, 0, 0, 5, 9, 1, 12, 2, 0, 18, -6, 4, 25, 3, 2, 40, 0, 0}, 4},
        // A control polygon doubling back: the speed nearly vanishes.
        ArcCase{"near cusp", {0, 0, 0, 10, 0, 0, 0, 0.01, 0, 10, 0.02, 0}, 4}),
    [](const ::testing::TestParamInfo<ArcCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The parabola (t, t^2): length in closed form.
TEST(FlangeArcLength, AParabolaHasItsClosedFormLength) {
    HevKrRefPtr<KrxNurbsMonoForm> curve = KrxTestCurves::Polynomial({0, 0, 0, 0.5, 0, 0, 1, 1, 0}, 3);
    HevKrFlangeArcLength length(curve.Get());
    auto exact = [](double t) { return 0.5 * t * std::sqrt(1.0 + 4.0 * t * t) + 0.25 * std::asinh(2.0 * t); };
    for (double a : {0.0, 0.2, 0.55})
        for (double b : {0.6, 0.8, 1.0}) EXPECT_NEAR(length.Length(a, b), exact(b) - exact(a), 1e-12);
    EXPECT_NEAR(length.ParameterAtLength(0.0, exact(0.75)), 0.75, 1e-10);
    // Past the end the end parameter, before the start the start.
    EXPECT_EQ(length.ParameterAtLength(0.5, 10.0), 1.0);
    EXPECT_EQ(length.ParameterAtLength(0.5, -10.0), 0.0);
}

}  // namespace
