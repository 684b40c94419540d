// The sweep run's codes, each with the input that produces it, and the
// run's own edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "operators/profile/tests/ProfileSweepTestSupport.h"

namespace {

using ProfileSweepTest::Circle;
using ProfileSweepTest::CurveBody;
using ProfileSweepTest::Line;
using ProfileSweepTest::Sweep;

// A straight spine along Z and a line profile across it at its start.
Sweep RunTestStraightLineSweep() {
    Sweep sweep;
    sweep.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 50)));
    sweep.profile = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)));
    return sweep;
}

// The same profile as a wire of two edges (a chain another profile of one
// edge cannot be matched to edge by edge).
HevKrRefPtr<HevKrTopObject> RunTestTwoEdgeProfile(double z) {
    return HevKrRefPtr<HevKrTopObject>(UtilityTest::PolylineBody(
        {Krx3DPoint(0, 0, z), Krx3DPoint(5, 1, z), Krx3DPoint(10, 0, z)}));
}

struct RunTestCodeCase {
    std::string name;
    Sweep sweep;
    int errorCode;
};

std::vector<RunTestCodeCase> RunTestEarlyCodes() {
    std::vector<RunTestCodeCase> cases;
    {
        Sweep s = RunTestStraightLineSweep();
        s.spine = nullptr;
        cases.push_back({"no spine", s, 0});
    }
    {
        Sweep s = RunTestStraightLineSweep();
        s.profile = nullptr;
        cases.push_back({"no profile", s, 0});
    }
    {
        // A blend asked for without a second profile.
        Sweep s = RunTestStraightLineSweep();
        s.guideScaling = true;
        s.scalingType = 4;
        cases.push_back({"blend without a second profile", s, 11});
    }
    {
        // One edge against two edges: the profiles cannot be combined.
        Sweep s = RunTestStraightLineSweep();
        s.profileEnd = RunTestTwoEdgeProfile(50.0);
        cases.push_back({"profiles that cannot be made compatible", s, 7});
    }
    {
        // The frame takes its W axis from the spine's support, and the spine
        // (of no length) gives no curve on any support.
        Sweep s = RunTestStraightLineSweep();
        s.spine = CurveBody(Line(Krx3DPoint(1, 1, 1), Krx3DPoint(1, 1, 1)));
        s.planeWType = 4;
        cases.push_back({"frame needs the spine's support, spine has none", s, 3});
    }
    {
        Sweep s = RunTestStraightLineSweep();
        s.spine = CurveBody(Line(Krx3DPoint(1, 1, 1), Krx3DPoint(1, 1, 1)));
        cases.push_back({"spine of zero length", s, 4});
    }
    {
        // A profile of one point, not positioned by its plane.
        Sweep s = RunTestStraightLineSweep();
        s.profile = CurveBody(Line(Krx3DPoint(3, 0, 0), Krx3DPoint(3, 0, 0)));
        cases.push_back({"profile that cannot be positioned", s, 5});
    }
    {
        // The same profile with positioning: an input missing.
        Sweep s = RunTestStraightLineSweep();
        s.profile = CurveBody(Line(Krx3DPoint(3, 0, 0), Krx3DPoint(3, 0, 0)));
        s.positioning = true;
        cases.push_back({"profile of one point with positioning", s, 4});
    }
    return cases;
}

TEST(ProfileRunCodes, EarlyCodesComeFromTheirInputsWithoutResult) {
    for (const RunTestCodeCase& c : RunTestEarlyCodes()) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrProfileTopOperator320> op = c.sweep.Make();
        op->warningCode = 0;
        HevKrRefPtr<HevKrTopObject> result = c.sweep.Run(*op);
        EXPECT_EQ(op->errorCode, c.errorCode);
        EXPECT_FALSE(result);
        EXPECT_FALSE(op->rerunRequested);
        // The inputs stay what they were.
        EXPECT_EQ(op->spine.Get(), c.sweep.spine.Get());
        EXPECT_EQ(op->profile.Get(), c.sweep.profile.Get());
    }
}

TEST(ProfileRunCodes, NoSpineOrNoProfileLeavesTheRunUntouched) {
    // Without a spine nothing is extracted: no curves, no flags.
    Sweep s = RunTestStraightLineSweep();
    s.spine = nullptr;
    HevKrRefPtr<HevKrProfileTopOperator320> op = s.Make();
    op->warningCode = 2;  // a warning of an earlier run is not reset
    HevKrRefPtr<HevKrTopObject> result = s.Run(*op);
    EXPECT_FALSE(result);
    EXPECT_EQ(op->errorCode, 0);
    EXPECT_EQ(op->warningCode, 2);
    EXPECT_FALSE(op->spineCurve);
    EXPECT_FALSE(op->profileCurve);
}

}  // namespace
