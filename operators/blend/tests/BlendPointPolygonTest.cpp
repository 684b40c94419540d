// The section control polygon of a blend point and the cross directions of
// its contacts, against closed forms: the arc through both contacts tangent
// to the legs, the crossing of the leg lines, the projection of the quarter
// chord, and the corner where the tangent planes meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/tests/BlendPointTestSupport.h"

using namespace BlendPointTestSupport;

namespace {

constexpr double kPolygonTestPi = 3.14159265358979323846;

// Contacts (0, 0, 0) and (d, offset, 0) on two planes that contain the
// y direction and rise toward each other at alpha: the legs leave at alpha
// to the chord, in the directions A1 = (cos, 0, sin) and A2 = (-cos, 0, sin).
struct LegFixture {
    double d;
    double alpha;
    Krx3DVector A1, A2;
    PointSpec spec;

    LegFixture(double chord, double angle, double offset = 0.0) : d(chord), alpha(angle) {
        A1 = Krx3DVector(std::cos(alpha), 0, std::sin(alpha));
        A2 = Krx3DVector(-std::cos(alpha), 0, std::sin(alpha));
        const Krx3DVector y(0, 1, 0);
        const Krx3DPoint P1(0, 0, 0);
        const Krx3DPoint P2(d, offset, 0);
        spec.surface1 = PlanePatch(P1 - A1 * 0.5 - y * 0.5, A1, y);
        spec.surface2 = PlanePatch(P2 - A2 * 0.5 - y * 0.5, A2, y);
        spec.uv1[0] = spec.uv1[1] = 0.5;
        spec.uv2[0] = spec.uv2[1] = 0.5;
        spec.tangent1 = y;
        spec.tangent2 = y;
    }
};

struct PolygonCall {
    int sideMode1 = 0, sideMode2 = 0, sectionMode = 0;
    int innerCount1 = 1, isoDirection1 = 0, orientation1 = 1;
    double tension1 = 1.0;
    int innerCount2 = 1, isoDirection2 = 0, orientation2 = 1;
    double tension2 = 1.0;
    bool reEvaluate1 = false, reEvaluate2 = false;
    int approachState1 = 0, approachState2 = 0, legState1 = 0, legState2 = 0;
    int sectionOption = 0;
    int centreChoice = -1;

    int Run(HevKrBlendPoint& p, int& count, std::vector<double>& polygon) {
        return p.BuildSectionPolygon(sideMode1, sideMode2, sectionMode, innerCount1, isoDirection1, orientation1,
                                     tension1, innerCount2, isoDirection2, orientation2, tension2, count, polygon,
                                     reEvaluate1, reEvaluate2, approachState1, approachState2, legState1, legState2,
                                     sectionOption, 0, centreChoice);
    }
};

}  // namespace

TEST(BlendPointPolygon, TheArcRuleGivesTheCircularArcThroughBothContacts) {
    // Legs 2d / (3 (1 + cos alpha)) are the cubic of the arc of radius
    // d / (2 sin alpha): its midpoint lies on the circle, the rest within the
    // cubic's known deviation.
    for (double degrees : {15.0, 30.0, 45.0, 60.0, 90.0}) {
        const double alpha = degrees * kPolygonTestPi / 180.0;
        LegFixture f(10.0, alpha);
        f.spec.tangentLengthMode = 2;
        auto point = MakePoint(f.spec);
        PolygonCall call;
        int count = 0;
        std::vector<double> polygon;
        EXPECT_EQ(call.Run(*point, count, polygon), 0);
        ASSERT_EQ(count, 4);
        const double R = f.d / (2 * std::sin(alpha));
        const Krx3DVector centre(f.d / 2, 0, -(f.d / 2) * std::cos(alpha) / std::sin(alpha));
        EXPECT_NEAR((EvaluateBezier(polygon, 0.5).c - centre).Length(), R, 1e-12 * R) << degrees;
        // The cubic's largest radial deviation for an arc of angle 2 alpha:
        // 2 sin^6(alpha / 2) / (27 cos^2(alpha / 2)) of the radius, outward.
        const double sh = std::sin(alpha / 2), ch = std::cos(alpha / 2);
        const double deviation = 2 * std::pow(sh, 6) / (27 * ch * ch) * R;
        double largest = 0.0;
        for (int k = 0; k <= 200; ++k) {
            const double r = (EvaluateBezier(polygon, k / 200.0).c - centre).Length();
            EXPECT_GE(r, R - 1e-12 * R) << degrees;
            largest = std::max(largest, r - R);
        }
        EXPECT_LE(largest, deviation * 1.0001) << degrees;
        EXPECT_GE(largest, deviation * 0.99) << degrees;
        // The legs leave along the supports' tangent planes.
        const Krx3DVector leg1 = PolygonPoint(polygon, 1) - PolygonPoint(polygon, 0);
        const Krx3DVector leg2 = PolygonPoint(polygon, 2) - PolygonPoint(polygon, 3);
        EXPECT_NEAR(leg1.GetNormalized().AngleTo(f.A1), 0.0, 1e-12);
        EXPECT_NEAR(leg2.GetNormalized().AngleTo(f.A2), 0.0, 1e-12);
        if (degrees == 90.0) {
            // Symmetric legs at 90 degrees: both 2d/3.
            EXPECT_NEAR(leg1.Length(), 2 * f.d / 3, 1e-12);
            EXPECT_NEAR(leg2.Length(), 2 * f.d / 3, 1e-12);
        }
    }
}

TEST(BlendPointPolygon, TheIntersectionRuleReachesTwoThirdsToTheLegsCrossing) {
    struct Case {
        double degrees;
        bool clamped;  // the crossing lies beyond 2d/3 / (2/3)
    };
    const Case cases[] = {{10, false}, {30, false}, {55, false}, {75, true}, {85, true}, {90, true}};
    for (const Case& c : cases) {
        const double alpha = c.degrees * kPolygonTestPi / 180.0;
        LegFixture f(6.0, alpha);
        f.spec.tangentLengthMode = 1;
        auto point = MakePoint(f.spec);
        PolygonCall call;
        int count = 0;
        std::vector<double> polygon;
        call.Run(*point, count, polygon);
        ASSERT_EQ(count, 4);
        const Krx3DPoint P1 = PolygonPoint(polygon, 0);
        const Krx3DPoint P2 = PolygonPoint(polygon, 3);
        // Expected legs: two thirds of the way to the apex of the isosceles
        // triangle on the chord, at most 2d/3.
        const double toApex = (f.d / 2) / std::cos(alpha);
        const double expected = c.clamped ? 2 * f.d / 3 : 2 * toApex / 3;
        if (!c.clamped) {
            ASSERT_LT(2 * toApex / 3, 2 * f.d / 3);
        }
        EXPECT_NEAR((PolygonPoint(polygon, 1) - P1).Length(), expected, 1e-9) << c.degrees;
        EXPECT_NEAR((PolygonPoint(polygon, 2) - P2).Length(), expected, 1e-9) << c.degrees;
        EXPECT_NEAR((PolygonPoint(polygon, 1) - P1).GetNormalized().AngleTo(f.A1), 0.0, 1e-9) << c.degrees;
    }
}

TEST(BlendPointPolygon, TensionsScaleTheLegs) {
    LegFixture f(6.0, 30 * kPolygonTestPi / 180.0);
    f.spec.tangentLengthMode = 2;
    auto point = MakePoint(f.spec);
    PolygonCall plain;
    int count = 0;
    std::vector<double> reference;
    plain.Run(*point, count, reference);
    PolygonCall call;
    call.tension1 = 1.5;
    call.tension2 = 0.5;
    std::vector<double> polygon;
    call.Run(*point, count, polygon);
    const Krx3DPoint P1 = PolygonPoint(polygon, 0);
    const Krx3DPoint P2 = PolygonPoint(polygon, 3);
    EXPECT_NEAR((PolygonPoint(polygon, 1) - P1).Length(), 1.5 * (PolygonPoint(reference, 1) - P1).Length(), 1e-12);
    EXPECT_NEAR((PolygonPoint(polygon, 2) - P2).Length(), 0.5 * (PolygonPoint(reference, 2) - P2).Length(), 1e-12);
    // A tension that is not a number counts as 1.
    PolygonCall nan;
    nan.tension1 = std::numeric_limits<double>::quiet_NaN();
    nan.tension2 = std::numeric_limits<double>::infinity();
    std::vector<double> fallback;
    nan.Run(*point, count, fallback);
    EXPECT_EQ(fallback, reference);
}

TEST(BlendPointPolygon, TheProjectionRuleTakesTheQuarterChordAndStretchesShortLegs) {
    struct Case {
        double degrees;
        int legState;
        bool stretched;
    };
    // The quarter chord projects to d/4 cos(alpha) on the leg line: below
    // d/10 from about 66.4 degrees on.
    const Case cases[] = {{30, 0, false}, {30, 1, false}, {30, 2, true}, {80, 0, false}, {80, 1, true}, {80, 2, true}};
    for (const Case& c : cases) {
        const double alpha = c.degrees * kPolygonTestPi / 180.0;
        LegFixture f(8.0, alpha);
        f.spec.tangentLengthMode = 0;
        auto point = MakePoint(f.spec);
        PolygonCall call;
        call.legState1 = c.legState;
        call.legState2 = c.legState;
        call.tension1 = 1.25;
        call.tension2 = 1.25;
        int count = 0;
        std::vector<double> polygon;
        const int bits = call.Run(*point, count, polygon);
        ASSERT_EQ(count, 4);
        EXPECT_EQ(bits, c.stretched ? 3 : 0) << c.degrees << " " << c.legState;
        const double leg = c.stretched ? f.d / 10 : f.d / 4 * std::cos(alpha);
        const Krx3DVector leg1 = PolygonPoint(polygon, 1) - PolygonPoint(polygon, 0);
        const Krx3DVector leg2 = PolygonPoint(polygon, 2) - PolygonPoint(polygon, 3);
        EXPECT_NEAR(leg1.Length(), 1.25 * leg, 1e-12) << c.degrees << " " << c.legState;
        EXPECT_NEAR(leg2.Length(), 1.25 * leg, 1e-12) << c.degrees << " " << c.legState;
        EXPECT_NEAR(leg1.GetNormalized().AngleTo(f.A1), 0.0, 1e-9);
        EXPECT_NEAR(leg2.GetNormalized().AngleTo(f.A2), 0.0, 1e-9);
    }
}

TEST(BlendPointPolygon, InnerPointsFollowTheInnerCountsAndTheSupports) {
    LegFixture f(5.0, 0.4);
    struct Case {
        int innerCount1, innerCount2;
        bool drop1, drop2;
        int expectedCount;
    };
    const Case cases[] = {
        {0, 0, false, false, 2}, {1, 0, false, false, 3}, {0, 1, false, false, 3}, {1, 1, false, false, 4},
        {1, 1, true, false, 3},  {1, 1, false, true, 3},  {1, 1, true, true, 2},
    };
    for (const Case& c : cases) {
        PointSpec spec = f.spec;
        if (c.drop1) {
            spec.surface1.Reset();
            spec.point1 = Krx3DPoint(0, 0, 0);
        }
        if (c.drop2) {
            spec.surface2.Reset();
            spec.point2 = Krx3DPoint(f.d, 0, 0);
        }
        auto point = MakePoint(spec);
        PolygonCall call;
        call.innerCount1 = c.innerCount1;
        call.innerCount2 = c.innerCount2;
        int count = 0;
        std::vector<double> polygon{1, 2, 3};
        call.Run(*point, count, polygon);
        ASSERT_EQ(count, c.expectedCount);
        ASSERT_EQ(polygon.size(), static_cast<std::size_t>(3 * count));
        EXPECT_EQ(PolygonPoint(polygon, 0), Krx3DPoint(0, 0, 0));
        EXPECT_NEAR(PolygonPoint(polygon, count - 1).DistanceTo(Krx3DPoint(f.d, 0, 0)), 0.0, 1e-14);
    }
}

TEST(BlendPointPolygon, ADegenerateChordGivesEvenlySpacedPoints) {
    struct Case {
        int innerCount1, innerCount2;
        int expectedCount;
    };
    // Inner counts of 2 would be raised by the curvature step; on a chord
    // below 0.001 there is no such step.
    const Case cases[] = {{1, 1, 4}, {1, 0, 3}, {2, 2, 6}, {2, 1, 5}};
    for (const Case& c : cases) {
        LegFixture f(0.0008, 0.5);
        auto point = MakePoint(f.spec);
        PolygonCall call;
        call.innerCount1 = c.innerCount1;
        call.innerCount2 = c.innerCount2;
        int count = 0;
        std::vector<double> polygon;
        EXPECT_EQ(call.Run(*point, count, polygon), 0);
        ASSERT_EQ(count, c.expectedCount);
        const Krx3DPoint P1 = PolygonPoint(polygon, 0);
        const Krx3DPoint P2 = PolygonPoint(polygon, count - 1);
        EXPECT_NEAR(P1.DistanceTo(P2), 0.0008, 1e-15);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / (count - 1);
            EXPECT_NEAR(PolygonPoint(polygon, i).DistanceTo(P1 * (1 - t) + P2 * t), 0.0, 1e-15) << i;
        }
    }
}

TEST(BlendPointPolygon, SideModesChooseTheLegDirection) {
    // A skewed parametrisation: dS/du is not across the rail, so the
    // boundary-perpendicular direction, the cross derivative and the chord's
    // projection all differ.
    PointSpec spec;
    spec.surface1 = PlanePatch(Krx3DPoint(-0.5, -0.5, 0), Krx3DVector(1, 0.6, 0), Krx3DVector(0, 1, 0));
    spec.surface2 = PlanePatch(Krx3DPoint(6, 1, 2), Krx3DVector(0, 1, 0), Krx3DVector(-0.3, 0.2, 1));
    spec.uv1[0] = spec.uv1[1] = 0.5;
    spec.uv2[0] = spec.uv2[1] = 0.5;
    spec.tangent1 = Krx3DVector(0, 1, 0);
    spec.tangent2 = Krx3DVector(0, 1, 0);
    spec.tangentLengthMode = 2;
    auto point = MakePoint(spec);
    const Krx3DVector N1(0, 0, 1);
    const Krx3DVector E1 = spec.tangent1.Cross(N1).GetNormalized();
    const Krx3DVector X1 = Krx3DVector(1, 0.6, 0).GetNormalized();
    const Krx3DVector K = (point->point2 - point->point1).GetNormalized();
    const Krx3DVector L1 = (K - N1 * K.Dot(N1)).GetNormalized();
    struct Case {
        int sideMode;
        int approachState;
        Krx3DVector expected;
    };
    const Case cases[] = {
        {0, 0, L1}, {1, 0, E1}, {2, 0, X1}, {3, 0, L1}, {4, 0, X1},
        {0, 1, X1}, {0, 2, E1}, {3, 2, L1}, {1, 1, E1},
    };
    for (const Case& c : cases) {
        PolygonCall call;
        call.sideMode1 = c.sideMode;
        call.approachState1 = c.approachState;
        call.innerCount2 = 0;
        int count = 0;
        std::vector<double> polygon;
        call.Run(*point, count, polygon);
        ASSERT_EQ(count, 3);
        const Krx3DVector leg = PolygonPoint(polygon, 1) - PolygonPoint(polygon, 0);
        EXPECT_NEAR(leg.GetNormalized().AngleTo(c.expected), 0.0, 1e-9) << c.sideMode << " " << c.approachState;
    }
    // An approach state above 2 leaves no leg direction: the inner point is
    // the contact.
    PolygonCall call;
    call.approachState1 = 3;
    call.innerCount2 = 0;
    int count = 0;
    std::vector<double> polygon;
    call.Run(*point, count, polygon);
    EXPECT_EQ(PolygonPoint(polygon, 1), PolygonPoint(polygon, 0));
}

TEST(BlendPointPolygon, TheCentreChoiceIsDecidedOnceAndThenFollowed) {
    // Contacts offset along the rail: the legs toward the corner where the
    // tangent planes meet differ from the chord's projections.
    const double alpha = 35 * kPolygonTestPi / 180.0;
    LegFixture f(6.0, alpha, 2.5);
    f.spec.tangentLengthMode = 1;
    auto point = MakePoint(f.spec);
    const Krx3DPoint P1 = point->point1;
    const Krx3DPoint C(f.d / 2, 2.5 / 2, (f.d / 2) * std::tan(alpha));
    const Krx3DVector N1 = Krx3DVector(-std::sin(alpha), 0, std::cos(alpha));
    const Krx3DVector K = (point->point2 - P1).GetNormalized();
    const Krx3DVector L1 = (K - N1 * K.Dot(N1)).GetNormalized();
    ASSERT_GT(L1.AngleTo((C - P1).GetNormalized()), 0.05);

    auto run = [&](int cell, int approach, std::vector<double>& polygon) {
        PolygonCall call;
        call.centreChoice = cell;
        call.approachState1 = approach;
        call.approachState2 = approach;
        int count = 0;
        call.Run(*point, count, polygon);
        return call.centreChoice;
    };
    std::vector<double> decided;
    const int choice = run(-1, -1, decided);
    ASSERT_TRUE(choice == 0 || choice == 1);
    std::vector<double> towardCentre, standard;
    EXPECT_EQ(run(1, -1, towardCentre), 1);
    EXPECT_EQ(run(0, -1, standard), 0);
    EXPECT_EQ(decided, choice == 1 ? towardCentre : standard);
    const Krx3DVector leg1 = PolygonPoint(towardCentre, 1) - P1;
    EXPECT_NEAR(leg1.GetNormalized().AngleTo((C - P1).GetNormalized()), 0.0, 1e-9);
    const Krx3DVector leg0 = PolygonPoint(standard, 1) - P1;
    EXPECT_NEAR(leg0.GetNormalized().AngleTo(L1), 0.0, 1e-9);
    // Sides with an approach state of 0 keep their standard legs.
    std::vector<double> kept;
    run(1, 0, kept);
    EXPECT_EQ(kept, standard);
}

TEST(BlendPointPolygon, NearlyParallelNormalsNeverMeasureTheCentre) {
    for (double alpha : {0.0, 0.002, 0.0049, kPolygonTestPi / 2}) {
        LegFixture f(6.0, alpha, 1.0);
        auto point = MakePoint(f.spec);
        PolygonCall call;
        call.approachState1 = -1;
        call.approachState2 = -1;
        int count = 0;
        std::vector<double> polygon;
        call.Run(*point, count, polygon);
        EXPECT_EQ(call.centreChoice, -1) << alpha;
        EXPECT_EQ(count, 4);
    }
}

TEST(BlendPointPolygon, ReEvaluationPutsTheContactsOnTheirSupports) {
    LegFixture f(6.0, 0.5);
    PointSpec spec = f.spec;
    auto point = MakePoint(spec);
    const Krx3DPoint onSupport1 = point->point1;
    const Krx3DPoint onSupport2 = point->point2;
    point->point1 = onSupport1 + Krx3DVector(0, 0, 0.2);
    point->point2 = onSupport2 + Krx3DVector(0, 0, -0.1);
    PolygonCall keep;
    int count = 0;
    std::vector<double> polygon;
    keep.Run(*point, count, polygon);
    EXPECT_EQ(PolygonPoint(polygon, 0), onSupport1 + Krx3DVector(0, 0, 0.2));
    PolygonCall fresh;
    fresh.reEvaluate1 = true;
    fresh.reEvaluate2 = true;
    fresh.Run(*point, count, polygon);
    EXPECT_NEAR(PolygonPoint(polygon, 0).DistanceTo(onSupport1), 0.0, 1e-14);
    EXPECT_NEAR(PolygonPoint(polygon, count - 1).DistanceTo(onSupport2), 0.0, 1e-14);
    EXPECT_NEAR(point->point1.DistanceTo(onSupport1), 0.0, 1e-14);
}

TEST(BlendPointPolygon, TheSectionEndsWithItsCurvatureConditions) {
    // Curvature continuity asked through the inner count of 2 on a plane:
    // the polygon is raised and its third point lies on the leg line (zero
    // curvature of the plane).
    LegFixture f(6.0, 0.5);
    auto point = MakePoint(f.spec);
    PolygonCall call;
    call.innerCount1 = 2;
    call.innerCount2 = 1;
    int count = 0;
    std::vector<double> polygon;
    call.Run(*point, count, polygon);
    ASSERT_EQ(count, 5);
    const Krx3DPoint P0 = PolygonPoint(polygon, 0);
    const Krx3DVector leg = PolygonPoint(polygon, 1) - P0;
    const Krx3DVector third = PolygonPoint(polygon, 2) - P0;
    EXPECT_NEAR(leg.GetNormalized().Cross(third).Length(), 0.0, 1e-12);
}

TEST(BlendPointPolygon, TheEarlierVersionUsesTheStoredNormalsUnlessReEvaluated) {
    // The stored side-1 normal is tilted against the support's: without
    // re-evaluation the leg lies in the plane normal to the stored normal.
    LegFixture f(6.0, 0.5);
    auto point = MakePoint(f.spec);
    const Krx3DVector stored = Krx3DVector(0.3, 0.4, 1).GetNormalized();
    point->normal1 = stored;
    point->tangentLengthMode = 2;
    HevKrBlendPoint& base = *point;
    int count = 0;
    int cell = -1;
    std::vector<double> polygon;
    base.HevKrBlendPoint::BuildSectionPolygon(0, 0, 0, 1, 0, 1, 1.0, 1, 0, 1, 1.0, count, polygon, false, false, 0,
                                              0, 0, 0, 0, 0, cell);
    ASSERT_EQ(count, 4);
    const Krx3DVector leg1 = PolygonPoint(polygon, 1) - PolygonPoint(polygon, 0);
    EXPECT_NEAR(leg1.Dot(stored), 0.0, 1e-12);
    EXPECT_EQ(cell, -1);
    // Re-evaluated, it is the support's own leg, as in the live version.
    std::vector<double> fresh;
    base.HevKrBlendPoint::BuildSectionPolygon(0, 0, 0, 1, 0, 1, 1.0, 1, 0, 1, 1.0, count, fresh, true, true, 0, 0, 0,
                                              0, 0, 0, cell);
    std::vector<double> live;
    PolygonCall call;
    call.Run(*point, count, live);
    for (std::size_t i = 0; i < live.size(); ++i) {
        EXPECT_NEAR(fresh[i], live[i], 1e-12) << i;
    }
}

TEST(BlendPointCrossDirections, UnitDirectionsAcrossTheRail) {
    // Side 1: z = 0 with dS/du = (1, 0.6, 0), dS/dv = (0, 1, 0); rail along y.
    PointSpec spec;
    spec.surface1 = PlanePatch(Krx3DPoint(-0.5, -0.5, 0), Krx3DVector(1, 0.6, 0), Krx3DVector(0, 1, 0));
    spec.surface2 = PlanePatch(Krx3DPoint(5, 0, 0), Krx3DVector(0, 0, 2), Krx3DVector(0, 3, 0));
    spec.uv1[0] = spec.uv1[1] = 0.5;
    spec.uv2[0] = spec.uv2[1] = 0.5;
    auto point = MakePoint(spec);
    struct Case {
        int useV1, orientation1, useV2, orientation2;
        Krx3DVector expected1, expected2;
    };
    // tangent x n decides the side: side 1 normal (0,0,1) -> (1,0,0);
    // side 2 normal (0,0,2) x (0,3,0) -> (-1,0,0), tangent x n -> (0,0,1).
    const Krx3DVector u1 = Krx3DVector(1, 0.6, 0).GetNormalized();
    const Case cases[] = {
        {0, 1, 0, 1, u1, Krx3DVector(0, 0, 1)},
        {0, -1, 0, -1, -u1, Krx3DVector(0, 0, -1)},
        {1, 1, 1, 1, Krx3DVector(0, -1, 0), Krx3DVector(0, -1, 0)},
    };
    for (const Case& c : cases) {
        Krx3DVector d1(9, 9, 9), d2(9, 9, 9);
        point->ComputeCrossDirections(0, 0, 1, c.useV1, c.orientation1, 1, c.useV2, c.orientation2, false, false, d1,
                                      d2);
        EXPECT_NEAR(d1.Length(), 1.0, 1e-14);
        EXPECT_NEAR(d2.Length(), 1.0, 1e-14);
        // Along the chosen derivative, on the side of tangent x normal.
        const Krx3DVector n1 = Krx3DVector(0, 0, c.orientation1 == -1 ? -1 : 1);
        const Krx3DVector n2 = Krx3DVector(c.orientation2 == -1 ? 1 : -1, 0, 0);
        EXPECT_GE(d1.Dot(spec.tangent1.Cross(n1)), 0.0);
        EXPECT_GE(d2.Dot(spec.tangent2.Cross(n2)), 0.0);
        if (c.useV1 == 0) {
            EXPECT_NEAR((d1 - c.expected1).Length(), 0.0, 1e-14);
            EXPECT_NEAR((d2 - c.expected2).Length(), 0.0, 1e-14);
        } else {
            // dS/dv runs along the rail: its sign follows the rule, any unit
            // vector along y qualifies.
            EXPECT_NEAR(std::fabs(d1[1]), 1.0, 1e-14);
            EXPECT_NEAR(std::fabs(d2[1]), 1.0, 1e-14);
        }
    }
}

TEST(BlendPointCrossDirections, ContinuityZeroLeavesTheOutputsAndOneSupportGivesZeroForTheOther) {
    LegFixture f(6.0, 0.5);
    auto point = MakePoint(f.spec);
    Krx3DVector d1(1, 2, 3), d2(4, 5, 6);
    point->ComputeCrossDirections(0, 0, 0, 0, 1, 0, 0, 1, false, false, d1, d2);
    EXPECT_EQ(d1, Krx3DVector(1, 2, 3));
    EXPECT_EQ(d2, Krx3DVector(4, 5, 6));

    PointSpec oneSided = f.spec;
    oneSided.surface2.Reset();
    oneSided.point2 = Krx3DPoint(6, 0, 0);
    auto p = MakePoint(oneSided);
    p->ComputeCrossDirections(0, 0, 1, 0, 1, 1, 0, 1, false, false, d1, d2);
    EXPECT_NEAR(d1.Length(), 1.0, 1e-14);
    EXPECT_NEAR(d1.AngleTo(f.A1), 0.0, 1e-12);
    EXPECT_EQ(d2, Krx3DVector(0, 0, 0));

    // The earlier version gives the same directions; re-evaluation moves the
    // contact onto its support.
    p->point1 = Krx3DPoint(0, 0, 0.3);
    Krx3DVector b1, b2;
    HevKrBlendPoint& base = *p;
    base.HevKrBlendPoint::ComputeCrossDirections(0, 0, 1, 0, 1, 1, 0, 1, true, false, b1, b2);
    EXPECT_EQ(b1, d1);
    EXPECT_NEAR(p->point1.DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-14);
}
