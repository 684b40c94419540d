#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "operators/flange/HevKrTopFlangeLawsInternal.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/flange/tests/FlangeLawsTestSupport.h"

namespace HevKrTopFlangeLawsTestScope {

using namespace FlangeLawsTestSupport;


namespace {

std::vector<double> LawWeights(HevKrTopFlangeOperator& op, double s) {
    std::vector<double> w(static_cast<std::size_t>(op.law->GetWeightCount()), 0.0);
    op.law->Evaluate(s, true, w.data());
    return w;
}

// Every law is a partition of unity with non-negative weights, one weight
// per position, and interpolates: at the (scaled) position i weight i is 1.
TEST(HevKrTopFlangeLawsTest, LawIsAnInterpolatingPartitionOfUnity) {
    struct Case {
        std::vector<double> positions;
        int lawType;
        bool lawFlag;
    };
    const Case cases[] = {
        {{0.0, 1.0}, 2, true},           {{0.0, 1.0}, 3, true},          {{0.0, 1.0}, 3, false},
        {{0.0, 1.0}, 4, true},           {{0.0, 0.3, 1.0}, 2, true},     {{0.0, 0.3, 1.0}, 3, true},
        {{0.0, 0.3, 1.0}, 4, false},     {{0.2, 0.4, 0.5, 0.8}, 3, true}, {{0.2, 0.4, 0.5, 0.8}, 3, false},
        {{0.2, 0.4, 0.5, 0.8}, 4, true}, {{0.0, 0.1, 0.2, 0.6, 1.0}, 3, true}, {{0.0, 0.1, 0.2, 0.6, 1.0}, 7, true},
        {{0.0, 0.5, 1.0}, 0, true}};
    const double total = 8.0;
    for (const Case& c : cases) {
        auto op = MakeOperator();
        op->lawType = c.lawType;
        op->lawFlag = c.lawFlag;
        op->lawPositions = c.positions;
        op->BuildLaw(total);
        ASSERT_TRUE(op->law);
        const int n = static_cast<int>(c.positions.size());
        ASSERT_EQ(op->law->GetWeightCount(), n);
        for (int k = 0; k <= 80; ++k) {
            const std::vector<double> w = LawWeights(*op, total * k / 80.0);
            double sum = 0.0;
            for (double x : w) {
                EXPECT_GE(x, -1e-12);
                sum += x;
            }
            EXPECT_NEAR(sum, 1.0, 1e-12);
        }
        const double p0 = c.positions.front(), span = c.positions.back() - p0;
        for (int i = 0; i < n; ++i) {
            const double s = total * (c.positions[static_cast<std::size_t>(i)] - p0) / span;
            EXPECT_NEAR(LawWeights(*op, s)[static_cast<std::size_t>(i)], 1.0, 1e-9)
                << "type " << c.lawType << " position " << i;
        }
    }
}

TEST(HevKrTopFlangeLawsTest, ConstantAndLinearLaws) {
    auto single = OperatorOnLine(HevKrRefPtr<HevKrTopBody>(), {7.0}, {0.0});
    single->direction = Krx3DDirection(0, 1, 1);
    for (double t : {0.0, 0.4, 1.0}) {
        const FlangePoint f = Evaluate(*single, t);
        ASSERT_EQ(f.result, 0);
        EXPECT_NEAR(f.length, 7.0, 1e-12);
        EXPECT_NEAR(f.point.DistanceTo(f.basePointCopy), 7.0, 1e-12);
    }
    // Linear law 5 -> 10 over the length of 10: at relative position t the
    // free point lies 5 + 5t from the base curve, the angle blends likewise.
    auto linear = OperatorOnLine(GroundPlane(), {5.0, 10.0}, {Degrees(10), Degrees(30)});
    for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        const FlangePoint f = Evaluate(*linear, t, 10.0 * t);
        ASSERT_EQ(f.result, 0);
        EXPECT_NEAR(f.point.DistanceTo(Krx3DPoint(10.0 * t, 0, 0)), 5.0 + 5.0 * t, 1e-9);
        EXPECT_NEAR(f.angle, Degrees(10 + 20 * t), 1e-12);
    }
}

TEST(HevKrTopFlangeLawsTest, LawKnotsAndPositionRange) {
    auto op = MakeOperator();
    op->lawType = 3;
    op->lawPositions = {0.2, 0.4, 0.5, 0.8};
    op->BuildLaw(6.0);
    std::vector<double> knots = {99.0};
    op->GetLawKnots(knots);
    const std::vector<double> expected = {0.0, 6.0 * 0.2 / 0.6, 6.0 * 0.3 / 0.6, 6.0};
    ASSERT_EQ(knots.size(), expected.size());
    for (std::size_t i = 0; i < knots.size(); ++i) EXPECT_NEAR(knots[i], expected[i], 1e-12);
    double first = -1.0, last = -1.0;
    op->GetPositionRange(first, last);
    EXPECT_EQ(first, 0.2);
    EXPECT_EQ(last, 0.8);
    op->lawPositions = {0.3};
    op->GetPositionRange(first, last);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(last, 1.0);
    op->law.reset();
    op->GetLawKnots(knots);
    EXPECT_TRUE(knots.empty());
}

// Positions that do not ascend, or are no numbers, give no law; a table
// that does not fit the law or angles that are no numbers fail the point.
TEST(HevKrTopFlangeLawsTest, BadTablesGiveNoFlangePoint) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<double>> badPositions = {{0.5, 0.2, 1.0}, {0.0, 0.5, 0.5, 1.0}, {1.0, 0.0},
                                                          {0.0, nan, 1.0}, {0.3, 0.3}};
    for (const std::vector<double>& positions : badPositions) {
        auto op = OperatorOnLine(GroundPlane(), {5.0, 5.0}, {0.0, 0.0});
        op->SetLaws(positions, std::vector<double>(positions.size(), 5.0), std::vector<double>(positions.size(), 0.0));
        op->BuildLaw(10.0);
        EXPECT_FALSE(op->law);
        EXPECT_EQ(Evaluate(*op, 0.5).result, 1);
    }
    auto more = OperatorOnLine(GroundPlane(), {5.0, 5.0}, {0.0, 0.0});
    more->SetLaws({0.0, 0.5, 1.0}, {5.0, 5.0}, {0.0, 0.0});
    more->BuildLaw(10.0);
    EXPECT_EQ(Evaluate(*more, 0.5).result, 1);
    auto nanAngle = OperatorOnLine(GroundPlane(), {5.0, 5.0}, {0.0, nan});
    EXPECT_EQ(Evaluate(*nanAngle, 0.5).result, 1);
    auto noLaw = OperatorOnLine(GroundPlane(), {5.0, 5.0}, {0.0, 0.0});
    noLaw->law.reset();
    EXPECT_EQ(Evaluate(*noLaw, 0.5).result, 1);
    // A negative length puts the point on the other side of the base curve.
    auto negative = OperatorOnLine(GroundPlane(), {-4.0, -4.0}, {0.0, 0.0});
    const FlangePoint f = Evaluate(*negative, 0.5);
    ASSERT_EQ(f.result, 0);
    EXPECT_NEAR((f.point - f.basePointCopy).Dot(f.direction), -4.0, 1e-12);
}

TEST(HevKrTopFlangeLawsTest, OneSidedAngleLaws) {
    struct Case {
        std::vector<double> degrees;
        bool oneSided;
    };
    const Case cases[] = {{{80, 100}, false},     {{80, 89.9}, true},        {{100, 95}, true},
                          {{89.7, 100}, true},    {{80, 89.7, 100}, false},  {{-100, 80}, false},
                          {{-60, 60}, true},      {{90.2}, true},            {{}, true}};
    for (const Case& c : cases) {
        auto op = MakeOperator();
        for (double d : c.degrees) op->angles.push_back(Degrees(d));
        EXPECT_EQ(op->IsAngleLawOneSided(), c.oneSided) << (c.degrees.empty() ? 0.0 : c.degrees.back());
    }
}

// On the plane z = 0 (normal +z) along the x axis: the flange leaves the
// base point along u = n cos(-A) + N sin(-A), n the support normal and
// N = T x n, over the law length.
TEST(HevKrTopFlangeLawsTest, DirectionRuleOnAPlane) {
    const Krx3DVector n(0, 0, 1), tangent(1, 0, 0);
    const Krx3DVector side = tangent.Cross(n);
    for (double degrees : {0.0, 30.0, 90.0, -45.0, 135.0}) {
        const double a = Degrees(degrees);
        auto op = OperatorOnLine(GroundPlane(), {10.0, 10.0}, {a, a});
        for (double t : {0.0, 0.3, 1.0}) {
            const FlangePoint f = Evaluate(*op, t, 10.0 * t);
            ASSERT_EQ(f.result, 0);
            const Krx3DPoint base(10.0 * t, 0, 0);
            const Krx3DPoint expected = base + (n * std::cos(-a) + side * std::sin(-a)) * 10.0;
            EXPECT_LT(f.point.DistanceTo(expected), 1e-9) << degrees << " " << t;
            EXPECT_LT(f.basePointCopy.DistanceTo(base), 1e-12);
            EXPECT_LT((f.normal - n).Length(), 1e-12);
            EXPECT_LT((f.supportNormal - n).Length(), 1e-12);
            EXPECT_NEAR(f.supportDistance, 0.0, 1e-12);
            EXPECT_EQ(f.sense, 1);
            EXPECT_TRUE(f.face);
        }
    }
    // Angle 0 stands along the support normal: the rectangle x in [0, 10]
    // in the plane y = 0 reaching 10 from z = 0.
    auto upright = OperatorOnLine(GroundPlane(), {10.0, 10.0}, {0.0, 0.0});
    for (int k = 0; k <= 20; ++k) {
        const FlangePoint f = Evaluate(*upright, k / 20.0, k / 2.0);
        EXPECT_NEAR(f.point[1], 0.0, 1e-12);
        EXPECT_NEAR(f.point[2], 10.0, 1e-12);
        EXPECT_NEAR(f.point[0], k / 2.0, 1e-12);
    }
}

// "SchachtMass": with a one-sided law the length is measured along the
// normal, so 10 at 60 degrees gives a section of 20.
TEST(HevKrTopFlangeLawsTest, ShaftMeasureDividesByTheCosine) {
    auto op = OperatorOnLine(GroundPlane(), {10.0, 10.0}, {Degrees(60), Degrees(60)});
    op->shaftMode = true;
    op->UpdateOneSidedFlag();
    ASSERT_TRUE(op->oneSidedAngleLaw);
    const FlangePoint f = Evaluate(*op, 0.5, 5.0);
    ASSERT_EQ(f.result, 0);
    EXPECT_NEAR(f.length, 20.0, 1e-9);
    EXPECT_NEAR(f.point.DistanceTo(f.basePointCopy), 20.0, 1e-9);
    EXPECT_NEAR((f.point - f.basePointCopy).Dot(f.normal), 10.0, 1e-9);
}

// The overcrowning correction, measured as the angle between the section
// and the support normal.
TEST(HevKrTopFlangeLawsTest, OvercrowningCorrectsTheAngle) {
    struct Case {
        int type;
        int angleMode;
        double h;
        double expectedCorrection;
    };
    const double a0 = Degrees(40);
    const Case cases[] = {
        {0, 1, 1.0, std::atan(0.2)},  // length 1 on a flange of 20
        {0, 2, 1.0, -std::atan(0.2)},
        {0, 0, 1.0, 0.0},
        {1, 1, 0.05, std::atan(0.2)},
        {2, 1, 3.0, kPi / 2.0},  // 3 is below half of 20: raised to 10
        {2, 1, 20.0, kPi / 2.0 - std::acos(0.5)},
    };
    for (const Case& c : cases) {
        auto op = OperatorOnLine(GroundPlane(), {20.0, 20.0}, {a0, a0});
        op->SetOvercrowning(c.h, c.h, c.angleMode, c.type);
        const FlangePoint f = Evaluate(*op, 0.5, 5.0);
        ASSERT_EQ(f.result, 0);
        const double expected = a0 - c.expectedCorrection;
        EXPECT_NEAR(f.angle, expected, 1e-12) << c.type << " " << c.angleMode;
        const Krx3DVector section = f.point - f.basePointCopy;
        EXPECT_NEAR(section.AngleTo(f.normal), std::fabs(expected), 1e-9) << c.type << " " << c.angleMode;
        EXPECT_NEAR(section.Length(), 20.0, 1e-9);
    }
}

// A circular section of radius R: it leaves the base point tangent to the
// support (perpendicular to n), lies on the circle about P + sigma R n in
// the plane of n and N, and arrives in the direction the straight flange
// would take, u = n cos(-A) + N sin(-A).
TEST(HevKrTopFlangeLawsTest, CircularFlangePoint) {
    const double r = 4.0;
    const Krx3DVector n(0, 0, 1), tangent(1, 0, 0);
    const Krx3DVector side = tangent.Cross(n);
    for (double degrees : {0.0, 20.0, 60.0, -30.0, 120.0, 170.0}) {
        const double a = Degrees(degrees);
        auto op = OperatorOnLine(GroundPlane(), {10.0, 10.0}, {a, a});
        op->SetCircular(true, r, 0);
        const FlangePoint f = Evaluate(*op, 0.5, 5.0);
        ASSERT_EQ(f.result, 0);
        const double sigma = std::fabs(a) < kPi / 2.0 ? 1.0 : -1.0;
        EXPECT_EQ(op->normalSignFactor, sigma);
        const Krx3DPoint p(5, 0, 0);
        const Krx3DPoint centre = p + n * (sigma * r);
        EXPECT_NEAR(f.point.DistanceTo(centre), r, 1e-9) << degrees;
        EXPECT_NEAR(f.point[0], 5.0, 1e-12);
        // The arc's direction of travel at its end: about the curve tangent,
        // in the sense that leads from the base point towards the end.
        Krx3DVector travel = tangent.Cross(f.point - centre);
        if (tangent.Cross(p - centre).Dot(f.point - p) < 0.0) travel = -travel;
        const Krx3DVector straight = n * std::cos(-a) + side * std::sin(-a);
        EXPECT_LT((travel.GetNormalized() - straight).Length(), 1e-9) << degrees;
        EXPECT_NEAR(f.length, f.point.DistanceTo(p), 1e-12);
        EXPECT_NEAR(f.angle, -(f.point - p).AngleTo(n), 1e-12);
    }
    auto op = OperatorOnLine(GroundPlane(), {10.0, 10.0}, {0.0, 0.0});
    op->SetCircular(true, r, 0);
    const FlangePoint f = Evaluate(*op, 0.5, 5.0);
    EXPECT_LT(f.point.DistanceTo(Krx3DPoint(5, 0, 0) + n * r + side * r), 1e-12);
}

TEST(HevKrTopFlangeLawsTest, TargetIsHitAlongTheFlangeDirection) {
    auto op = OperatorOnLine(GroundPlane(), {3.0, 3.0}, {Degrees(20), Degrees(20)});
    auto targetSurface = PlanePatch(Krx3DPoint(-5, -20, 6), Krx3DVector(30, 0, 0), Krx3DVector(0, 40, 0));
    op->target = HevKrTopFlangeOperator::ObjectHolder(SurfaceBody(targetSurface));
    const FlangePoint f = Evaluate(*op, 0.5, 5.0);
    ASSERT_EQ(f.result, 0);
    EXPECT_NEAR(f.point[2], 6.0, 1e-9);
    const Krx3DVector section = f.point - Krx3DPoint(5, 0, 0);
    EXPECT_LT(section.Cross(f.direction).Length(), 1e-9);
    EXPECT_GT(section.Dot(f.direction), 0.0);
    ASSERT_TRUE(f.targetSurface);
    const double uv[2] = {f.targetUV[0], f.targetUV[1]};
    Krx3DPoint onTarget;
    f.targetSurface->EvaluatePointTo(uv, onTarget);
    EXPECT_LT(onTarget.DistanceTo(f.point), 1e-9);
    // A target beside the flange is missed: the point fails.
    auto missed = OperatorOnLine(GroundPlane(), {3.0, 3.0}, {Degrees(20), Degrees(20)});
    missed->target = HevKrTopFlangeOperator::ObjectHolder(
        SurfaceBody(PlanePatch(Krx3DPoint(100, 100, 6), Krx3DVector(5, 0, 0), Krx3DVector(0, 5, 0))));
    EXPECT_EQ(Evaluate(*missed, 0.5, 5.0).result, 1);
}

TEST(HevKrTopFlangeLawsTest, PointOnSupportAndSupportWithoutFaces) {
    auto op = OperatorOnLine(GroundPlane(), {2.0, 2.0}, {0.0, 0.0});
    auto lifted = Line(Krx3DPoint(0, 0, 0.3), Krx3DPoint(10, 0, 0.3));
    op->currentSegmentCurve = HevKrRefPtr<KrxCurve>(lifted);
    FlangePoint f = Evaluate(*op, 0.5, 5.0);
    ASSERT_EQ(f.result, 0);
    EXPECT_NEAR(f.supportDistance, 0.3, 1e-9);
    EXPECT_NEAR(f.point.DistanceTo(Krx3DPoint(5, 0, 2.3)), 0.0, 1e-9);
    op->usePointOnSupport = 1;
    f = Evaluate(*op, 0.5, 5.0);
    ASSERT_EQ(f.result, 0);
    EXPECT_LT(f.base.DistanceTo(Krx3DPoint(5, 0, 0)), 1e-9);
    EXPECT_LT(f.point.DistanceTo(Krx3DPoint(5, 0, 2)), 1e-9);
    // An empty support: no face, zero normal, the flange point is the base.
    auto empty = OperatorOnLine(HevKrMakeRef<HevKrTopBody>(), {2.0, 2.0}, {0.0, 0.0});
    f = Evaluate(*empty, 0.5, 5.0);
    ASSERT_EQ(f.result, 0);
    EXPECT_FALSE(f.face);
    EXPECT_EQ(f.supportDistance, -1.0);
    EXPECT_LT(f.point.DistanceTo(Krx3DPoint(5, 0, 0)), 1e-12);
}

// Without a support: the fixed direction made perpendicular to the
// tangent, or the fixed direction itself without the normal type.
TEST(HevKrTopFlangeLawsTest, FixedDirectionWithoutSupport) {
    auto slanted = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(6, 0, 8));
    auto op = OperatorOnLine(HevKrRefPtr<HevKrTopBody>(), {2.0, 2.0}, {0.0, 0.0});
    op->currentSegmentCurve = HevKrRefPtr<KrxCurve>(slanted);
    op->direction = Krx3DDirection(0, 0, 1);
    FlangePoint f = Evaluate(*op, 0.5);
    ASSERT_EQ(f.result, 0);
    EXPECT_NEAR(f.normal.Dot(Krx3DVector(0.6, 0, 0.8)), 0.0, 1e-12);
    EXPECT_GT(f.normal[2], 0.0);
    op->normalType = false;
    f = Evaluate(*op, 0.5);
    EXPECT_LT((f.normal - Krx3DVector(0, 0, 1)).Length(), 1e-12);
    // A reference vector against the normal turns it over.
    const Krx3DVector down(0, 0, -1);
    f = Evaluate(*op, 0.5, -1.0, &down);
    EXPECT_LT((f.normal - down).Length(), 1e-12);
}

// Normal mode 2 keeps the initial normal on a straight curve and carries
// it perpendicular to the tangent along a bent one.
TEST(HevKrTopFlangeLawsTest, TransportFrameOfNormalMode2) {
    auto op = OperatorOnLine(HevKrRefPtr<HevKrTopBody>(), {2.0, 2.0}, {0.0, 0.0});
    op->normalMode = 2;
    op->direction = Krx3DDirection(0.3, 0.2, 1.0);
    const Krx3DVector start = Krx3DVector(0, 0.2, 1.0).GetNormalized();
    for (double t : {0.0, 0.5, 1.0}) {
        const FlangePoint f = Evaluate(*op, t);
        ASSERT_EQ(f.result, 0);
        EXPECT_LT((f.normal - start).Length(), 1e-12) << t;
    }
    auto bent = Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(5, 0, 0), Krx3DPoint(5, 5, 2), Krx3DPoint(9, 6, 3)});
    auto op2 = OperatorOnLine(HevKrRefPtr<HevKrTopBody>(), {2.0, 2.0}, {0.0, 0.0});
    op2->normalMode = 2;
    op2->direction = Krx3DDirection(0, 0, 1);
    op2->referenceDirection = Krx3DDirection(0.2, 1.0, 0.4);
    op2->currentSegmentCurve = HevKrRefPtr<KrxCurve>(bent);
    for (int k = 0; k <= 10; ++k) {
        const FlangePoint f = Evaluate(*op2, k / 10.0);
        ASSERT_EQ(f.result, 0);
        EXPECT_NEAR(f.normal.Dot(f.curveTangent.GetNormalized()), 0.0, 1e-9) << k;
        EXPECT_NEAR(f.normal.Length(), 1.0, 1e-12);
    }
}

// The start angle turns the best-fitting normal onto the fixed direction
// at the start of the curve, so that normal mode 3 starts there.
TEST(HevKrTopFlangeLawsTest, StartAngleBringsTheBestFittingNormalOntoTheDirection) {
    for (double tilt : {0.4, -0.7, 1.2}) {
        auto op = OperatorOnLine(HevKrRefPtr<HevKrTopBody>(), {2.0, 2.0}, {0.0, 0.0});
        op->direction = Krx3DDirection(0, 0.3, 1.0);
        op->bestFittingPlane = KrxMatPlane(Krx3DPoint(), Krx3DVector(0, -std::sin(tilt), std::cos(tilt)));
        KrxWire wire(*Line(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)));
        op->ComputeStartAngle(&wire);
        op->normalMode = 3;
        const FlangePoint f = Evaluate(*op, 0.0);
        ASSERT_EQ(f.result, 0);
        EXPECT_LT((f.normal - Krx3DVector(0, 0.3, 1.0).GetNormalized()).Length(), 1e-9) << tilt;
        EXPECT_NEAR(std::fabs(op->startAngle), std::fabs(tilt - std::atan2(-0.3, 1.0)), 1e-9);
    }
    auto op = MakeOperator();
    op->startAngle = 3.0;
    op->ComputeStartAngle(nullptr);
    EXPECT_EQ(op->startAngle, 0.0);
}

TEST(HevKrTopFlangeLawsTest, InterpolatedPlaneAngle) {
    const Krx3DVector z(0, 0, 1), x(1, 0, 0);
    for (double theta : {0.0, 0.3, 1.2, 2.0}) {
        const Krx3DVector w(std::cos(theta), std::sin(theta), 0);
        const double expected = std::min(theta, kPi - theta);
        EXPECT_NEAR(HevKrTopFlangeOperator::InterpolatedPlaneAngle(0.5, z, z, x, z, z, w), expected, 1e-12);
        EXPECT_NEAR(HevKrTopFlangeOperator::InterpolatedPlaneAngle(0.5, -z, z, x, z, -z, w), expected, 1e-12);
    }
    // The blend of two tilted normals: at weight 0 the first, at 1 the second.
    const Krx3DVector a1 = Krx3DVector(0, 1, 1).GetNormalized(), a2(0, 0, 1);
    const double at0 = HevKrTopFlangeOperator::InterpolatedPlaneAngle(0.0, a1, a2, x, a2, a2, x);
    const double at1 = HevKrTopFlangeOperator::InterpolatedPlaneAngle(1.0, a1, a2, x, a2, a2, x);
    EXPECT_NEAR(at0, kPi / 4.0, 1e-12);
    EXPECT_NEAR(at1, 0.0, 1e-12);
}

}  // namespace

namespace {

// Tangent mode: the section turns to the support's cross parameter line,
// so that at 90 degrees the flange runs along the cross partial itself.
TEST(HevKrTopFlangeLawsTest, TangentModeFollowsTheCrossPartial) {
    struct Case {
        int selector;
        Krx3DVector cross;
    };
    const Case cases[] = {{-1, Krx3DVector(0, 1, 0)}, {1, Krx3DVector(0, 1, 0)}, {0, Krx3DVector(1, 0, 0)}};
    for (const Case& c : cases) {
        auto op = OperatorOnLine(GroundPlane(), {3.0, 3.0}, {Degrees(90), Degrees(90)});
        op->tangentMode = 1;
        auto skew = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 3, 0));
        op->currentSegmentCurve = HevKrRefPtr<KrxCurve>(skew);
        Krx3DPoint point, base;
        Krx3DVector normal, direction, cross;
        HevKrTopFlangeOperator::FaceHolder face;
        HevKrRefPtr<KrxNurbsDiPar> targetSurface;
        int sense = 0;
        double distance = 0.0, reserved = 1.0;
        Krx2DPoint uv;
        const HevKrTopFlangeOperator::FaceHolder none;
        const double s = 5.0;
        ASSERT_EQ(op->ComputeFlangePoint(nullptr, 0.5, nullptr, point, normal, direction, &s, face, sense, c.selector,
                                         distance, reserved, uv, nullptr, targetSurface, none, nullptr, &cross,
                                         nullptr, nullptr, &base, nullptr, nullptr, nullptr),
                  0);
        EXPECT_EQ(reserved, 0.0);
        EXPECT_LT((cross - c.cross).Length(), 1e-12) << c.selector;
        EXPECT_NEAR(std::fabs(direction.Dot(c.cross)), 1.0, 1e-12) << c.selector;
        EXPECT_NEAR(point.DistanceTo(base), 3.0, 1e-12);
    }
}

// Special rotation: the side direction points away from the axis through
// the direction origin along the fixed direction.
TEST(HevKrTopFlangeLawsTest, SpecialRotationTurnsTheSideAwayFromTheAxis) {
    auto op = OperatorOnLine(HevKrRefPtr<HevKrTopBody>(), {4.0, 4.0}, {Degrees(-90), Degrees(-90)});
    op->normalType = false;
    op->direction = Krx3DDirection(0, 0, 1);
    op->directionOrigin = Krx3DPoint(1, 1, 0);
    op->specialRotation = 1;
    auto line = Line(Krx3DPoint(6, -5, 2), Krx3DPoint(6, 5, 2));
    op->currentSegmentCurve = HevKrRefPtr<KrxCurve>(line);
    for (double t : {0.0, 0.3, 0.8}) {
        const FlangePoint f = Evaluate(*op, t);
        ASSERT_EQ(f.result, 0);
        const Krx3DPoint p = f.basePointCopy;
        const Krx3DVector radial = Krx3DVector(p[0] - 1.0, p[1] - 1.0, 0.0).GetNormalized();
        EXPECT_LT(((f.point - p) - radial * 4.0).Length(), 1e-9) << t;
    }
}

TEST(HevKrTopFlangeLawsTest, FreeSupportNormalIsMadePerpendicularToTheTangent) {
    auto op = OperatorOnLine(GroundPlane(), {2.0, 2.0}, {0.0, 0.0});
    auto slanted = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 1));
    op->currentSegmentCurve = HevKrRefPtr<KrxCurve>(slanted);
    op->useFixSupportNormal = false;
    const FlangePoint f = Evaluate(*op, 0.5, 5.0);
    ASSERT_EQ(f.result, 0);
    EXPECT_NEAR(f.normal.Dot(Krx3DVector(10, 0, 1).GetNormalized()), 0.0, 1e-12);
    EXPECT_NEAR(f.normal.Length(), 1.0, 1e-12);
    EXPECT_LT((f.supportNormal - Krx3DVector(0, 0, 1)).Length(), 1e-12);
}

TEST(HevKrTopFlangeLawsTest, TimedPointsAreCounted) {
    auto op = OperatorOnLine(GroundPlane(), {2.0, 2.0}, {0.0, 0.0});
    op->timeMeasurement = true;
    for (int k = 0; k < 3; ++k) Evaluate(*op, k / 2.0);
    EXPECT_TRUE(op->timer);
    EXPECT_EQ(op->pointsWithoutFace, 3);
    EXPECT_EQ(op->pointsWithFace, 0);
    EXPECT_GE(op->flangePointTime, 0.0);

    // A given face with its sense is used as it is, and counted.
    HevKrTopFlangeOperator::FaceHolder given;
    HevKrFlangeLaws::AsBody(op->support)->ClosestFace(Krx3DPoint(5, 0, 0), given);
    ASSERT_TRUE(given);
    Krx3DPoint point;
    Krx3DVector normal, direction;
    HevKrTopFlangeOperator::FaceHolder face;
    HevKrRefPtr<KrxNurbsDiPar> targetSurface;
    int sense = 0;
    const int givenSense = -1;
    double distance = -5.0, reserved = 0.0;
    Krx2DPoint uv;
    ASSERT_EQ(op->ComputeFlangePoint(nullptr, 0.5, nullptr, point, normal, direction, nullptr, face, sense, -1,
                                     distance, reserved, uv, nullptr, targetSurface, given, &givenSense, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(face.Get(), given.Get());
    EXPECT_EQ(sense, -1);
    EXPECT_NEAR(distance, 0.0, 1e-12);
    EXPECT_LT((normal - Krx3DVector(0, 0, -1)).Length(), 1e-12);
    EXPECT_LT(point.DistanceTo(Krx3DPoint(5, 0, -2)), 1e-12);
    EXPECT_EQ(op->pointsWithFace, 1);
}

}  // namespace

}  // namespace HevKrTopFlangeLawsTestScope

namespace HevKrTopFlangeLawsCylinderScope {

// Along a circle z = 0 on the cylinder of radius 30 the flange at angle 0
// leaves along the cylinder's normal: its points lie in the plane z = 0 at
// radius 38, beside their base points (a planar annulus).
TEST(HevKrTopFlangeLawsTest, FlangeOnACylinderIsAnAnnulus) {
    const double r = 30.0, w = std::sqrt(0.5);
    const double ring[3][3] = {{r, 0, 1}, {r * w, r * w, w}, {0, r, 1}};  // (w x, w y, w)
    std::vector<double> net, circle;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double z = -10.0 + 20.0 * j;
            net.insert(net.end(), {ring[i][0], ring[i][1], z * ring[i][2], ring[i][2]});
        }
        circle.insert(circle.end(), {ring[i][0], ring[i][1], 0.0, ring[i][2]});
    }
    auto cylinder = HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(3, 0.0, 1.0, 0.001),
                                               KrxKnotVector(2, 0.0, 1.0, 0.001), 4, true);
    auto arc = HevKrMakeRef<KrxNurbsMonoForm>(circle, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
    auto op = FlangeLawsTestSupport::OperatorOnLine(FlangeLawsTestSupport::SurfaceBody(cylinder), {8.0, 8.0},
                                                    {0.0, 0.0});
    op->currentSegmentCurve = HevKrRefPtr<KrxCurve>(arc);
    for (int k = 0; k < 200; ++k) {
        const FlangeLawsTestSupport::FlangePoint f = FlangeLawsTestSupport::Evaluate(*op, k / 199.0);
        ASSERT_EQ(f.result, 0) << k;
        const Krx3DPoint& p = f.point;
        const Krx3DPoint& b = f.basePointCopy;
        EXPECT_NEAR(std::hypot(b[0], b[1]), 30.0, 1e-9) << k;
        EXPECT_NEAR(std::hypot(p[0], p[1]), 38.0, 1e-6) << k;
        EXPECT_NEAR(p[2], 0.0, 1e-9) << k;
        EXPECT_NEAR(p[0] * b[1] - p[1] * b[0], 0.0, 1e-6) << k;
    }
}

}  // namespace HevKrTopFlangeLawsCylinderScope
