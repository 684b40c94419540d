// The tensions of the segment groups and the length measure of a segment's
// sections.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/HevKrConfig.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendApproxPass.h"
#include "operators/blend/HevKrBlendSolvers.h"

namespace {

// A planar cubic section polygon leaving (0, 0, 0) along x and bending to
// come down at (6, 0, -4): sharp at its ends.
std::vector<double> Cubic() { return {0, 0, 0, 2, 0, 0, 6, 0, -2, 6, 0, -4}; }

// Input of the tension computation, one entry per segment group: a curvature and a section polygon
// for each side. A polygon is a flat list of x, y, z, so four control points take twelve numbers.
struct Groups {
    std::vector<double> k1, k2;
    std::vector<std::vector<double>> q1, q2;
};

// Wraps one curvature and one polygon per side into lists of length one, so the tests can expect
// exactly one tension per side.
Groups OneGroup(double k1, double k2, std::vector<double> q1, std::vector<double> q2) {
    Groups g;
    g.k1 = {k1};
    g.k2 = {k2};
    g.q1 = {std::move(q1)};
    g.q2 = {std::move(q2)};
    return g;
}

TEST(BlendApproxSections, GroupTensionRules) {
    const double radius = 15.0;
    // For radius 15 and curvature 1 the estimate is the square root of 15, about 3.87.
    const double estimate = std::sqrt(radius * 1.0);  // for curvature 1
    struct Case {
        const char* name;
        Groups groups;
        int continuity1, continuity2;
        double expected1, expected2;  // negative: checked below
    };
    // Two and three control points. The first is too short for any estimate, the second is too
    // short when its side has continuity 0.
    const std::vector<double> two = {0, 0, 0, 1, 0, 0};
    const std::vector<double> three = {0, 0, 0, 1, 0, 0, 2, 0, -1};
    // The first four rows expect the neutral tension 1 on both sides. In the first, curvatures
    // 0.01 and 0.02 lie well under 1/15, about 0.067, so nothing needs to be loosened. In the next
    // two, side 2 is flat enough and side 1 has a polygon that cannot be used.
    const Case cases[] = {
        {"below the target", OneGroup(0.01, 0.02, Cubic(), Cubic()), 1, 1, 1.0, 1.0},
        {"too short a polygon", OneGroup(1.0, 0.01, two, Cubic()), 1, 1, 1.0, 1.0},
        {"three points without tangent continuity", OneGroup(1.0, 0.01, three, Cubic()), 0, 1, 1.0, 1.0},
        {"a curvature that is not a number",
         OneGroup(std::numeric_limits<double>::quiet_NaN(), 0.01, Cubic(), Cubic()), 1, 1, 1.0, 1.0},
        {"own estimates when one side has no tangent continuity", OneGroup(1.0, 1.0, Cubic(), Cubic()), 0, 1, -1.0,
         -1.0},
    };
    for (const Case& c : cases) {
        std::vector<double> t1, t2;
        HevKrBlendGroupTensions(radius, 0.0, c.continuity1, c.continuity2, c.groups.k1, c.groups.k2, c.groups.q1,
                                c.groups.q2, t1, t2);
        ASSERT_EQ(t1.size(), 1u) << c.name;
        ASSERT_EQ(t2.size(), 1u) << c.name;
        if (c.expected1 >= 0.0) {
            EXPECT_DOUBLE_EQ(t1[0], c.expected1) << c.name;
            EXPECT_DOUBLE_EQ(t2[0], c.expected2) << c.name;
        } else {
            // The flag tells which end of the polygon is meant, true for side 1 and false for side
            // 2. This single-end tension caps the estimate, so the smaller of the two is expected.
            const double single1 = HevKrBlendSingleEndTension(c.groups.q1[0], true);
            const double single2 = HevKrBlendSingleEndTension(c.groups.q2[0], false);
            EXPECT_DOUBLE_EQ(t1[0], std::min(estimate, single1)) << c.name;
            EXPECT_DOUBLE_EQ(t2[0], std::min(estimate, single2)) << c.name;
        }
    }
}

// With continuity 1 on both sides and both curvatures above 1/15 the sides are solved together.
// The exact values are not fixed here, only their bounds: at least 1, and no more than what each
// end allows alone.
TEST(BlendApproxSections, JointTensionsAreAtLeastOne) {
    const Groups g = OneGroup(1.0, 0.5, Cubic(), Cubic());
    std::vector<double> t1, t2;
    HevKrBlendGroupTensions(15.0, 2.0, 1, 1, g.k1, g.k2, g.q1, g.q2, t1, t2);
    ASSERT_EQ(t1.size(), 1u);
    EXPECT_TRUE(std::isfinite(t1[0]) && std::isfinite(t2[0]));
    EXPECT_GE(t1[0], 1.0);
    EXPECT_GE(t2[0], 1.0);
    EXPECT_LE(t1[0], HevKrBlendSingleEndTension(g.q1[0], true) + 1e-12);
    EXPECT_LE(t2[0], HevKrBlendSingleEndTension(g.q2[0], false) + 1e-12);
}

TEST(BlendApproxSections, NoGroupTensionsWithoutALimit) {
    const Groups g = OneGroup(1.0, 1.0, Cubic(), Cubic());
    struct Case {
        double radius;
        int continuity1, continuity2;
    };
    for (const Case c : {Case{0.001, 1, 1}, Case{-2.0, 1, 1}, Case{15.0, 2, 1}, Case{15.0, 1, 3},
                         Case{std::numeric_limits<double>::quiet_NaN(), 1, 1}}) {
        // The outputs start with a stale value, so the test also shows that they are emptied and
        // not just left untouched when no limit applies.
        std::vector<double> t1 = {7.0}, t2 = {7.0};
        HevKrBlendGroupTensions(c.radius, 0.0, c.continuity1, c.continuity2, g.k1, g.k2, g.q1, g.q2, t1, t2);
        EXPECT_TRUE(t1.empty()) << c.radius;
        EXPECT_TRUE(t2.empty()) << c.radius;
    }
}

TEST(BlendApproxSections, SegmentLengthThroughFourSections) {
    // Seven sections of three control points: side 1 runs straight along x,
    // side 2 zigzags; four sections are used, at indices 0, 2, 4 and 6.
    std::vector<std::vector<double>> sections;
    // The odd entries are decoys. If sections 1, 3 or 5 were used as well, side 2 would come out
    // much longer.
    const double zig[7] = {0.0, 5.0, 1.0, -7.0, 2.0, 9.0, 0.0};
    for (int s = 0; s < 7; ++s) {
        sections.push_back({s * 1.0, 0.0, 0.0, s * 1.0, 1.0, 0.0, s * 1.0, 2.0, zig[s]});
    }
    // Measuring needs only the sections passed in, so the approximation can be made from empty
    // lists and a null configuration.
    HevKrRefPtr<HevKrBlendApprox310> approx = HevKrRefPtr<HevKrBlendApprox310>::Adopt(new HevKrBlendApprox310(
        {}, {}, {}, {}, {}, {}, {}, {}, {}, 1, {}, {}, {}, {}, {}, 1, {}, HevKrRefPtr<HevKrConfig>()));
    const auto leg = [](double dx, double dz) { return std::hypot(dx, dz); };
    // The three legs are 2.236, 2.236 and 2.828, together about 7.30. That exceeds side 1's
    // straight 6, so side 2 decides the result.
    const double side2 = leg(2.0, zig[2] - zig[0]) + leg(2.0, zig[4] - zig[2]) + leg(2.0, zig[6] - zig[4]);
    EXPECT_NEAR(approx->MeasureSegmentLength(sections, 0, 7), std::max(6.0, side2), 1e-12);
    // The same on the pass's arrays.
    HevKrBlendSectionArrays arrays;
    // Three control points per section means nine coordinates each, so section s begins at index 9
    // * s of the flat list. One parameter is added per section, and its value plays no part in the
    // expected length.
    arrays.formsCount = 3;
    for (const std::vector<double>& s : sections) {
        arrays.points.insert(arrays.points.end(), s.begin(), s.end());
        arrays.parameters.push_back(0.0);
    }
    EXPECT_NEAR(HevKrBlendMeasureSegmentLength(arrays, 0, 7), std::max(6.0, side2), 1e-12);
    // Two sections: the straight distance of the longer side.
    EXPECT_NEAR(approx->MeasureSegmentLength(sections, 2, 2), leg(1.0, zig[3] - zig[2]), 1e-12);
    // Ranges outside the list measure nothing.
    EXPECT_EQ(approx->MeasureSegmentLength(sections, 5, 4), 0.0);
}

}  // namespace
