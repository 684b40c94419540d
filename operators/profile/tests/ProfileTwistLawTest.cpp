// The profile's twist law on the moving frame (closed form on a straight
// spine: the frame at a sample parameter is the frame without the law
// turned about the sweep direction by the sample's angle), and the order
// check against the continuity needed at the profile's ends.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/queries/KrxMovingFrame.h"
#include "operators/profile/HevKrProfileTopOperator320.h"
#include "testing/KrxTestCurves.h"

namespace {

constexpr double kTwistTestPi = 3.14159265358979323846;

// A straight spine along (1, 1, 0) whose parameters run over [2, 5].
HevKrRefPtr<KrxNurbsMonoForm> TwistTestStraightSpine() {
    const KrxKnotVector kv = KrxTestCurves::UniformKnots(2, 2, 2.0, 5.0);
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm({0, 0, 0, 3, 3, 0}, kv, 3, 1, false));
}

// The turn of the law's frame against the plain frame at s, measured in the
// plain frame's second and third axes.
double TwistTestTurnAt(KrxMovingFrame& plain, KrxMovingFrame& turned, double s) {
    EXPECT_TRUE(plain.Compute(s));
    EXPECT_TRUE(turned.Compute(s));
    Krx3DVector a1, a2, a3, b1, b2, b3;
    plain.GetFrame().GetColumns(a1, a2, a3);
    turned.GetFrame().GetColumns(b1, b2, b3);
    EXPECT_NEAR((a1 - b1).Length(), 0.0, 1e-12) << "the sweep direction stays";
    return std::atan2(b2.Dot(a3), b2.Dot(a2));
}

struct TwistTestFixture {
    HevKrRefPtr<KrxNurbsMonoForm> spine = TwistTestStraightSpine();
    KrxMovingFrame plain{spine.Get(), Krx3DVector(0, 0, 1), 1};
    KrxMovingFrame turned{spine.Get(), Krx3DVector(0, 0, 1), 1};
    HevKrRefPtr<HevKrProfileTopOperator320> op = HevKrMakeRef<HevKrProfileTopOperator320>();
    void Build() { op->BuildTwistLaw(spine->GetKnotVectorConst(), turned); }
};

}  // namespace

TEST(ProfileTwistLaw, FrameAtEachSampleIsTurnedByItsAngle) {
    struct Case {
        std::vector<double> parameters, angles;
    };
    const std::vector<Case> cases = {
        {{0.0, 0.2, 0.5, 1.0}, {0.3, 1.0, -0.5, 0.8}},
        {{0.1, 0.4, 0.9}, {-1.0, 0.5, 2.0}},  // samples not reaching 0 and 1 stretch onto the spine
        {{0.0, 1.0}, {0.0, 1.2}},
    };
    for (const Case& c : cases) {
        TwistTestFixture f;
        f.op->SetRotationLaw(c.parameters, c.angles);
        f.Build();
        ASSERT_TRUE(f.turned.HasRotationLaw());
        const double p0 = c.parameters.front(), p1 = c.parameters.back();
        for (std::size_t j = 0; j < c.parameters.size(); ++j) {
            const double s = 2.0 + 3.0 * (c.parameters[j] - p0) / (p1 - p0);
            EXPECT_NEAR(TwistTestTurnAt(f.plain, f.turned, s), c.angles[j] - c.angles.front(), 1e-9) << j;
        }
        // Between two samples the turn runs from one value to the next.
        for (std::size_t j = 0; j + 1 < c.parameters.size(); ++j) {
            const double s = 2.0 + 3.0 * (0.5 * (c.parameters[j] + c.parameters[j + 1]) - p0) / (p1 - p0);
            const double a = c.angles[j] - c.angles.front(), b = c.angles[j + 1] - c.angles.front();
            const double mid = TwistTestTurnAt(f.plain, f.turned, s);
            EXPECT_GE(mid, std::min(a, b) - 1e-12);
            EXPECT_LE(mid, std::max(a, b) + 1e-12);
        }
    }
}

TEST(ProfileTwistLaw, SampleAnglesAreWrappedOnce) {
    TwistTestFixture f;
    f.op->SetRotationLaw({0.0, 1.0}, {3.0, -3.0});
    f.Build();
    EXPECT_NEAR(TwistTestTurnAt(f.plain, f.turned, 5.0), -6.0 + 2.0 * kTwistTestPi, 1e-9);
    EXPECT_NEAR(-6.0 + 2.0 * kTwistTestPi, 0.283, 0.001);
}

TEST(ProfileTwistLaw, TooFewSamplesLeaveNoLaw) {
    TwistTestFixture f;
    f.turned.SetRotationLaw(KrxNurbsBlendLaw(2.0, 5.0), 2, std::vector<double>{0.0, 1.0}.data());
    ASSERT_TRUE(f.turned.HasRotationLaw());
    f.op->toolRotationLaw = true;
    f.op->toolParameters = {0.5};
    f.op->toolAngles = {0.7};
    f.Build();
    EXPECT_FALSE(f.turned.HasRotationLaw());
    // Lists of different lengths written directly: no law either.
    f.op->toolParameters = {0.0, 1.0};
    f.op->toolAngles = {0.7, 0.1, 0.3};
    f.Build();
    EXPECT_FALSE(f.turned.HasRotationLaw());
}

TEST(ProfileTwistLaw, WithoutSamplesFromStartToEndRotation) {
    // Equal start and end rotation: no law.
    {
        TwistTestFixture f;
        f.op->rotation = 0.4;
        f.op->rotationEnd = 0.4;
        f.Build();
        EXPECT_FALSE(f.turned.HasRotationLaw());
    }
    // Linear, and with "STypeLaws" a smooth step over the same range.
    for (bool sType : {false, true}) {
        TwistTestFixture f;
        f.op->rotation = 0.5;
        f.op->rotationEnd = -0.3;
        f.op->sTypeLaws = sType;
        f.Build();
        ASSERT_TRUE(f.turned.HasRotationLaw());
        EXPECT_NEAR(TwistTestTurnAt(f.plain, f.turned, 2.0), 0.0, 1e-12);
        EXPECT_NEAR(TwistTestTurnAt(f.plain, f.turned, 5.0), -0.8, 1e-12);
        EXPECT_NEAR(TwistTestTurnAt(f.plain, f.turned, 3.5), -0.4, 1e-12);
        const double x = 0.25, step = sType ? x * x * (3.0 - 2.0 * x) : x;
        EXPECT_NEAR(TwistTestTurnAt(f.plain, f.turned, 2.75), -0.8 * step, 1e-12) << sType;
    }
    // Start and end rotation more than half a turn apart: the short way.
    TwistTestFixture f;
    f.op->rotation = 3.0;
    f.op->rotationEnd = -3.0;
    f.Build();
    EXPECT_NEAR(TwistTestTurnAt(f.plain, f.turned, 5.0), 2.0 * kTwistTestPi - 6.0, 1e-9);
}

TEST(ProfileOrderCheck, RaisesTheEndsOrReportsTooLowAFixedOrder) {
    struct Case {
        int orderType, orderProfile, startNeed, endNeed;
        std::vector<int> orders, expected;
        int code;
    };
    const std::vector<Case> cases = {
        {0, 6, 4, 3, {6}, {6}, 8},  // one span: needs 4 + 3 = 7
        {0, 6, 3, 3, {6}, {6}, 0},
        {0, 6, 4, 3, {6, 6}, {6, 6}, 0},  // several spans: max(4, 3)
        {0, 3, 4, 3, {3, 3}, {3, 3}, 8},
        {0, 6, 0, 0, {}, {}, 0},
        {1, 6, 4, 3, {4}, {7}, 0},
        {1, 6, 0, 0, {4}, {4}, 0},
        {1, 6, 2, 0, {2}, {6}, 0},  // raised to the curve's order 6
        {1, 6, 4, 0, {4, 4, 4}, {6, 4, 4}, 0},
        {1, 6, 0, 5, {2, 3}, {2, 6}, 0},
        {1, 6, 3, 5, {2, 3}, {6, 6}, 0},
    };
    const HevKrRefPtr<KrxNurbsMonoForm> curve =
        KrxTestCurves::Polynomial({0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0, 5, 1, 0}, 6);
    ASSERT_EQ(curve->GetOrder(), 6);
    for (const Case& c : cases) {
        auto op = HevKrMakeRef<HevKrProfileTopOperator320>();
        op->orderTypeProfile = c.orderType;
        op->orderProfile = c.orderProfile;
        std::vector<int> orders = c.orders;
        op->CheckOrderForContinuity(curve.Get(), c.startNeed, c.endNeed, orders);
        EXPECT_EQ(orders, c.expected) << c.orderType << " " << c.startNeed << " " << c.endNeed;
        EXPECT_EQ(op->errorCode, c.code) << c.orderType << " " << c.startNeed << " " << c.endNeed;
    }
}
