// The fitting of one blend segment through hand-made cross sections: the
// attempt schedule as it ran, and the fitted surface against the sections.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApproxPass.h"

namespace {

// Sections at u = 0 .. count-1 scaled to [0, length]: four control points
// each, from the point function at (u, 0 .. 3).
HevKrBlendSectionArrays MakeSections(int count, double length,
                                     const std::function<Krx3DPoint(double, int)>& point) {
    HevKrBlendSectionArrays a;
    a.formsCount = 4;
    for (int s = 0; s < count; ++s) {
        const double u = length * s / (count - 1);
        for (int f = 0; f < 4; ++f) {
            const Krx3DPoint p = point(u, f);
            a.points.insert(a.points.end(), {p[0], p[1], p[2]});
        }
        a.parameters.push_back(u);
        a.normals.insert(a.normals.end(), {0.0, 0.0, 1.0, 0.0, 0.0, 1.0});
    }
    a.offsets = {0, count};
    a.knots1.assign(1, {});
    a.continuities1.assign(1, {});
    a.knots2.assign(1, {});
    a.continuities2.assign(1, {});
    a.cornerTangents.assign(4, Krx3DVector(1.0, 0.0, 0.0));
    a.cornerCurvatures.assign(4, 0.0);
    return a;
}

Krx3DPoint FlatStrip(double u, int f) { return Krx3DPoint(u, 0.0, 2.0 * f); }

// Sections along a quarter circle of radius 10 in the x-y plane, each
// reaching up in z.
Krx3DPoint CurvedStrip(double u, int f) {
    const double t = u / 20.0 * M_PI / 2.0;
    return Krx3DPoint(10.0 * std::sin(t), 10.0 - 10.0 * std::cos(t), 2.0 * f);
}

HevKrBlendFitSegmentInput WholeRange(const HevKrBlendSectionArrays& a) {
    HevKrBlendFitSegmentInput input;
    input.first = 0;
    input.end = a.SectionCount();
    return input;
}

// Largest distance of the sections' control points from the surface's
// V iso-curve control points would depend on the fit; the section points on
// the first and last form lie on the surface's boundary rows.
double BoundaryDistance(const KrxNurbsDiPar& s, const HevKrBlendSectionArrays& a) {
    double worst = 0.0;
    for (int k = 0; k < a.SectionCount(); ++k) {
        for (const int f : {0, a.formsCount - 1}) {
            const double uv[2] = {a.parameters[static_cast<std::size_t>(k)], f == 0 ? 0.0 : 1.0};
            Krx3DPoint p;
            Krx3DVector n;
            s.EvaluatePointNormalTo(uv, p, n);
            worst = std::max(worst, p.DistanceTo(a.SectionPoint(k, f)));
        }
    }
    return worst;
}

TEST(BlendFittingSchedule, LowestOrderSearchStartsAtOrderTwo) {
    struct Case {
        const char* name;
        Krx3DPoint (*point)(double, int);
        std::vector<int> orders;
    };
    const Case cases[] = {
        {"straight along the blend", FlatStrip, {2}},
        {"bent along the blend", CurvedStrip, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        HevKrBlendSectionArrays a = MakeSections(9, 20.0, c.point);
        HevKrBlendFitSettings settings;
        settings.orderMode = -1;
        settings.approxOrder = 4;
        const HevKrBlendFitOutcome out = HevKrBlendFitSegment(a, 0, WholeRange(a), settings);
        ASSERT_TRUE(out.surface) << c.name;
        EXPECT_FALSE(out.failed) << c.name;
        ASSERT_EQ(out.attempts.size(), c.orders.size()) << c.name;
        for (std::size_t i = 0; i < c.orders.size(); ++i) {
            EXPECT_EQ(out.attempts[i].order, c.orders[i]) << c.name << " " << i;
            EXPECT_EQ(out.attempts[i].attempt, 2 - 4 + static_cast<int>(i)) << c.name << " " << i;
        }
        EXPECT_TRUE(out.attempts.back().accepted) << c.name;
        EXPECT_EQ(out.surface->GetOrderU(), c.orders.back()) << c.name;
        EXPECT_LT(BoundaryDistance(*out.surface, a), 0.01) << c.name;
    }
}

// Sections whose control polygon folds back across the blend: no fit of
// them has a sound control net.
Krx3DPoint FoldedStrip(double u, int f) {
    const double heights[4] = {0.0, 4.0, 2.0, 6.0};
    return Krx3DPoint(u, 0.1 * u * u, heights[f]);
}

TEST(BlendFittingSchedule, LateAttemptsDropTheCornerTangentsAndAnExhaustedScheduleFails) {
    HevKrBlendSectionArrays a = MakeSections(9, 20.0, FoldedStrip);
    HevKrBlendFitSettings settings;
    const HevKrBlendFitOutcome out = HevKrBlendFitSegment(a, 0, WholeRange(a), settings);
    std::vector<int> attempts;
    for (const HevKrBlendFitAttempt& attempt : out.attempts) {
        attempts.push_back(attempt.attempt);
        EXPECT_TRUE(attempt.surface) << attempt.attempt;
        EXPECT_FALSE(attempt.accepted) << attempt.attempt;
        EXPECT_EQ(attempt.tangentMode, attempt.attempt >= 4 ? 0 : 3) << attempt.attempt;
    }
    // The first attempt without a cut goes on with attempt 2.
    EXPECT_EQ(attempts, (std::vector<int>{0, 2, 3, 4, 5}));
    EXPECT_TRUE(out.exhausted);
    EXPECT_TRUE(out.failed);
    EXPECT_FALSE(out.surface);

    // A boundary curve that fails its own check lets the faulty net through
    // at once.
    HevKrBlendFitSegmentInput input = WholeRange(a);
    input.boundaryCurveFlag2 = false;
    const HevKrBlendFitOutcome lenient = HevKrBlendFitSegment(a, 0, input, settings);
    ASSERT_EQ(lenient.attempts.size(), 1u);
    EXPECT_TRUE(lenient.attempts[0].accepted);
    EXPECT_FALSE(lenient.exhausted);
}

TEST(BlendFittingSchedule, SmoothingWeightScalesWithTheParameterLength) {
    struct Case {
        double length;
        double factor;
        double weight;
    };
    for (const Case c : {Case{20.0, 0.001, 0.0002}, Case{40.0, 0.001, 0.0004}, Case{40.0, 0.0001, 0.0004},
                         Case{40.0, 0.01, 0.004}}) {
        HevKrBlendSectionArrays a = MakeSections(9, c.length, FlatStrip);
        HevKrBlendFitSettings settings;
        settings.smoothingFactor = c.factor;
        const HevKrBlendFitOutcome out = HevKrBlendFitSegment(a, 0, WholeRange(a), settings);
        ASSERT_FALSE(out.attempts.empty());
        EXPECT_NEAR(out.attempts[0].smoothingWeight, c.weight, 1e-15) << c.length << " " << c.factor;
    }
}

TEST(BlendFittingSchedule, SectionsThatCannotBeFittedFailHonestly) {
    HevKrBlendSectionArrays a = MakeSections(9, 20.0, FlatStrip);
    a.points[5] = std::numeric_limits<double>::quiet_NaN();
    HevKrBlendFitSettings settings;
    const HevKrBlendFitOutcome out = HevKrBlendFitSegment(a, 0, WholeRange(a), settings);
    EXPECT_FALSE(out.surface);
    EXPECT_TRUE(out.failed);
    EXPECT_LE(out.attempts.size(), 6u);

    // Order 0 or a negative order: no surface can be made, and it says so.
    for (const int order : {-3, 0}) {
        HevKrBlendSectionArrays b = MakeSections(9, 20.0, FlatStrip);
        HevKrBlendFitSettings s;
        s.approxOrder = order;
        HevKrBlendFitSegmentInput input = WholeRange(b);
        input.boundaryOrder = order;
        const HevKrBlendFitOutcome o = HevKrBlendFitSegment(b, 0, input, s);
        EXPECT_FALSE(o.surface) << order;
        EXPECT_TRUE(o.failed) << order;
    }

    // No section: nothing to fit.
    HevKrBlendSectionArrays c = MakeSections(9, 20.0, FlatStrip);
    HevKrBlendFitSegmentInput none;
    none.first = 3;
    none.end = 3;
    const HevKrBlendFitOutcome empty = HevKrBlendFitSegment(c, 0, none, settings);
    EXPECT_FALSE(empty.surface);
    EXPECT_TRUE(empty.attempts.empty());
}

}  // namespace
