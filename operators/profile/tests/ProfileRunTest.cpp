// The sweep run's codes, each with the input that produces it, and the
// run's own edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"
#include "testing/OrvaneCurvedPatches.h"
#include "topology/HevKrTopFace.h"

namespace {

using ProfileSweepTest::Circle;
using ProfileSweepTest::CurveBody;
using ProfileSweepTest::Line;
using ProfileSweepTest::ResultSurfaces;
using ProfileSweepTest::Sweep;

// A sweep of straight lines: the spine from a to b, the profile from c to d.
Sweep RunTestLineSweep(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& c, const Krx3DPoint& d) {
    Sweep sweep;
    sweep.spine = CurveBody(Line(a, b));
    sweep.profile = CurveBody(Line(c, d));
    return sweep;
}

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

bool RunOriginTypesDiffer(int a, int b) { return (a == 1 && b == 2) || (a == 2 && b == 1); }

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

struct RunTestOutcome {
    HevKrRefPtr<HevKrTopObject> result;
    int errorCode = -1, warningCode = -1, runs = 0;
    bool threw = false;
};

RunTestOutcome RunTestRun(const Sweep& sweep) {
    RunTestOutcome outcome;
    HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
    try {
        outcome.result = sweep.Run(*op, &outcome.runs);
    } catch (const HevKrException&) {
        // The feature reports an escaping geometry exception on its own;
        // the codes set before it stay readable.
        outcome.threw = true;
    }
    outcome.errorCode = op->errorCode;
    outcome.warningCode = op->warningCode;
    return outcome;
}

TEST(ProfileRunCodes, WeakDirectionAlongTheSpineWarns) {
    // A fixed frame (U strong along X, W weak along Z) and a spine along Z:
    // the weak direction runs along the spine.
    Sweep s = RunTestLineSweep(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 50), Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0));
    s.planeUType = 0;
    const RunTestOutcome weak = RunTestRun(s);
    EXPECT_EQ(weak.errorCode, 0);
    EXPECT_EQ(weak.warningCode, 6);
    // The same frame along X: clear of the spine, no warning.
    s.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(50, 0, 0)));
    s.profile = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 10, 0)));
    const RunTestOutcome clear = RunTestRun(s);
    EXPECT_FALSE(clear.threw);
    EXPECT_TRUE(clear.result);
    EXPECT_EQ(clear.errorCode, 0);
    EXPECT_EQ(clear.warningCode, 0);
}

TEST(ProfileRunCodes, NoFrameMakesNoSurface) {
    // No direction is strong or weak: the settings ask for no frame, the
    // segment cannot be swept and no surface is made.
    Sweep s = RunTestLineSweep(Krx3DPoint(0, 0, 0), Krx3DPoint(50, 0, 0), Krx3DPoint(0, 0, 0), Krx3DPoint(0, 10, 0));
    s.planeUStrongness = 0;
    s.planeVStrongness = 0;
    s.planeWStrongness = 0;
    const RunTestOutcome outcome = RunTestRun(s);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.errorCode, 1);
}

TEST(ProfileRunCodes, ProfilePlaneFarFromTheProfileWarns) {
    Sweep s = RunTestLineSweep(Krx3DPoint(0, 0, 0), Krx3DPoint(50, 0, 0), Krx3DPoint(0, -5, 0), Krx3DPoint(0, 5, 0));
    s.positioning = true;
    // The profile lies in the plane x = 0 and half its extent is 5.
    for (double offset : {3.0, 20.0}) {
        SCOPED_TRACE(offset);
        s.startPlane = KrxMatPlane(Krx3DPoint(offset, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
        s.endPlane = s.startPlane;
        const RunTestOutcome outcome = RunTestRun(s);
        EXPECT_EQ(outcome.errorCode, 0);
        EXPECT_EQ(outcome.warningCode, offset > 5.0 ? 2 : 0);
    }
}

TEST(ProfileRunCodes, ReachAboveSixSpineRadiiWarnsOnlyOnACurvedSpine) {
    // A profile reaching 15 from its ends.
    Sweep s;
    s.profile = CurveBody(Line(Krx3DPoint(2, 0, 0), Krx3DPoint(17, 0, 0)));
    // A quarter circle of radius 2 in the XY plane, starting at (2, 0, 0).
    const KrxCircle arc(Krx3DPoint(0, 0, 0).GetData(), 2.0, Krx3DVector(1, 0, 0).GetData(),
                        Krx3DVector(0, 1, 0).GetData(), false, 0.0, 0.5 * M_PI);
    s.spine = CurveBody(HevKrMakeRef<KrxNurbsMonoForm>(arc, false));
    const RunTestOutcome curved = RunTestRun(s);
    EXPECT_EQ(curved.errorCode, 0);
    EXPECT_EQ(curved.warningCode, 1);
    // A straight spine has no radius: never warning 1, however far the
    // profile reaches.
    s.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(50, 0, 0)));
    s.profile = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 250, 0)));
    const RunTestOutcome straight = RunTestRun(s);
    EXPECT_EQ(straight.errorCode, 0);
    EXPECT_NE(straight.warningCode, 1);
}

TEST(ProfileRunCodes, GuideThatNeverMeetsTheProfilePlaneFailsTheSnap) {
    Sweep s = RunTestLineSweep(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0), Krx3DPoint(0, 10, 0), Krx3DPoint(0, 0, 0));
    // In a plane parallel to the station planes, beyond the spine's end:
    // no station plane meets it, however far it is continued.
    s.guide = CurveBody(Line(Krx3DPoint(100, 0, 5), Krx3DPoint(100, 10, 5)));
    const RunTestOutcome outcome = RunTestRun(s);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.errorCode, 9);
}

// The same for guides parallel to the station planes anywhere beyond the
// spine's end, near or far from the origin, short or long, in any direction
// within their plane: the guide's derivative across the planes is zero only
// up to the rounding of its evaluation, and no guide parameter, however far
// out, may be taken for a crossing.
TEST(ProfileRunCodes, GuidesParallelToTheStationPlanesFailTheSnapWhereverTheyLie) {
    struct Member {
        double x;
        Krx3DPoint start;
        Krx3DVector direction;
        double length;
    };
    const Member members[] = {
        {100.0, Krx3DPoint(0, 0, 5), Krx3DVector(0, 1, 0), 10.0},
        {70.0, Krx3DPoint(0, -3, 2), Krx3DVector(0, 0.6, 0.8), 4.0},
        {400.0, Krx3DPoint(0, 20, -7), Krx3DVector(0, -1, 2), 50.0},
        {100.0, Krx3DPoint(0, 1000, 5), Krx3DVector(0, 1, 1), 1.0},
        {61.0, Krx3DPoint(0, 2, 3), Krx3DVector(0, 3, -1), 25.0},
        {3000.0, Krx3DPoint(0, -40, 40), Krx3DVector(0, 1, -0.2), 7.0},
        {2e4, Krx3DPoint(0, 3, 1), Krx3DVector(0, 1, 0.3), 0.2},
        {1e5, Krx3DPoint(0, 1, -2), Krx3DVector(0, -0.4, 1), 0.5},
        {150.0, Krx3DPoint(0, 300, -200), Krx3DVector(0, 1, 0.7), 0.3},
    };
    for (const Member& m : members) {
        Sweep s =
            RunTestLineSweep(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0), Krx3DPoint(0, 10, 0), Krx3DPoint(0, 0, 0));
        const Krx3DVector d = m.direction * (m.length / m.direction.Length());
        const Krx3DPoint a(m.x, m.start.GetY(), m.start.GetZ());
        s.guide = CurveBody(Line(a, a + d));
        const RunTestOutcome outcome = RunTestRun(s);
        EXPECT_FALSE(outcome.result) << "x " << m.x << " y " << m.start.GetY();
        EXPECT_EQ(outcome.errorCode, 9) << "x " << m.x << " y " << m.start.GetY();
    }
}

TEST(ProfileRunCodes, EndProfileRunningTheOtherWayAsksForASecondRun) {
    Sweep s;
    s.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0)));
    // Planar profiles: the start profile begins on the spine, the end
    // profile ends on it.
    s.profile = CurveBody(ProfileSweepTest::Curve(
        4, {0.0, 1.0}, {4, 4}, {Krx3DPoint(0, 0, 0), Krx3DPoint(0, 3, 2), Krx3DPoint(0, 6, 2), Krx3DPoint(0, 10, 0)}));
    s.profileEnd = CurveBody(ProfileSweepTest::Curve(
        4, {0.0, 1.0}, {4, 4},
        {Krx3DPoint(60, 20, 0), Krx3DPoint(60, 13, 3), Krx3DPoint(60, 6, 3), Krx3DPoint(60, 0, 0)}));
    HevKrRefPtr<HevKrProfileTopOperator320> op = s.Make();
    HevKrRefPtr<HevKrTopObject> first;
    op->Run(first);
    EXPECT_FALSE(first);
    EXPECT_TRUE(op->rerunRequested);
    EXPECT_EQ(op->errorCode, 0);
    EXPECT_TRUE(RunOriginTypesDiffer(op->originType, op->originTypeEnd)) << op->originType << " " << op->originTypeEnd;
    HevKrRefPtr<HevKrTopObject> second;
    op->Run(second);
    ASSERT_TRUE(second);
    EXPECT_FALSE(op->rerunRequested);
    EXPECT_TRUE(op->endProfileReversed);
    EXPECT_EQ(op->errorCode, 0);
    // The end profile taken reversed: the blend runs from [0, 10] to
    // [0, 20] without crossing over.
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(second);
    ASSERT_EQ(surfaces.size(), 1u);
    double u0, u1, v0, v1;
    surfaces[0]->GetDomain(u0, u1, v0, v1);
    for (int k = 0; k <= 10; ++k) {
        const double u = u0 + (u1 - u0) * k / 10.0;
        const double a[2] = {u, v0}, b[2] = {u, v1};
        Krx3DPoint p, q;
        Krx3DVector n;
        surfaces[0]->EvaluatePointNormalTo(a, p, n);
        surfaces[0]->EvaluatePointNormalTo(b, q, n);
        const double t = p[0] / 60.0;
        const double low = std::min(p[1], q[1]), high = std::max(p[1], q[1]);
        EXPECT_NEAR(low, 0.0, 0.02);
        EXPECT_NEAR(high, 10.0 + 10.0 * t, 0.02);
    }
}

TEST(ProfileRunCodes, LaterWarningOverwritesAnEarlierOne) {
    // A fixed frame (U along X strong, W along Z weak) on a quarter circle
    // of radius 2 in the XZ plane that starts along Z: the weak direction
    // runs along the spine at its start (warning 6), and a profile reaching
    // 15 exceeds six spine radii (warning 1, later in the run).
    Sweep s;
    const KrxCircle arc(Krx3DPoint(0, 0, 0).GetData(), 2.0, Krx3DVector(1, 0, 0).GetData(),
                        Krx3DVector(0, 0, 1).GetData(), false, 0.0, 0.5 * M_PI);
    s.spine = CurveBody(HevKrMakeRef<KrxNurbsMonoForm>(arc, false));
    s.profile = CurveBody(Line(Krx3DPoint(2, 0, 0), Krx3DPoint(2, 15, 0)));
    s.planeUType = 0;
    const RunTestOutcome outcome = RunTestRun(s);
    EXPECT_EQ(outcome.errorCode, 0);
    EXPECT_EQ(outcome.warningCode, 1);
    // The same with a short profile: the first warning stays.
    s.profile = CurveBody(Line(Krx3DPoint(2, 0, 0), Krx3DPoint(2, 3, 0)));
    const RunTestOutcome shortProfile = RunTestRun(s);
    EXPECT_EQ(shortProfile.errorCode, 0);
    EXPECT_EQ(shortProfile.warningCode, 6);
}

TEST(ProfileRunCodes, TrimmingRequestedAtTwoGuidesIsDroppedForTheSecondPass) {
    Sweep s = RunTestLineSweep(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0), Krx3DPoint(0, 10, 0), Krx3DPoint(0, -3, 0));
    s.guide = CurveBody(Line(Krx3DPoint(0, 10, 0), Krx3DPoint(60, 10, 0)));
    s.guide2 = CurveBody(Line(Krx3DPoint(0, -3, 0), Krx3DPoint(60, -3, 0)));
    s.trimProfile = true;
    HevKrRefPtr<HevKrProfileTopOperator320> op = s.Make();
    HevKrRefPtr<HevKrTopObject> result = s.Run(*op);
    ASSERT_TRUE(result) << op->errorCode;
    EXPECT_EQ(op->errorCode, 0);
    EXPECT_TRUE(op->segmentsDone);
    // The sections end on the guides and are not cut there: the second
    // pass runs without trimming, says so, and there is no third.
    EXPECT_TRUE(op->trimPossible);
    EXPECT_FALSE(op->trimProfile);
    EXPECT_EQ(op->warningCode, 4);
}

TEST(ProfileRunCodes, ClosedProfilesOfDifferentSpanCountsAreMadeCompatible) {
    // Two circles about the spine, of two and of three spans.
    Sweep s;
    s.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0)));
    const Krx3DPoint centre(0, 0, 0);
    const Krx3DVector y(0, 1, 0), z(0, 0, 1);
    const KrxCircle firstHalf(centre.GetData(), 4.0, y.GetData(), z.GetData(), false, 0.0, M_PI);
    const KrxCircle secondHalf(centre.GetData(), 4.0, y.GetData(), z.GetData(), false, M_PI, 2.0 * M_PI);
    HevKrRefPtr<KrxNurbsMonoForm> two = HevKrMakeRef<KrxNurbsMonoForm>(firstHalf, true);
    HevKrRefPtr<KrxNurbsMonoForm> rest = HevKrMakeRef<KrxNurbsMonoForm>(secondHalf, true);
    rest->SetDomain(two->GetEndParameter(), two->GetEndParameter() + 1.0);
    double junction = 0.0;
    two->Join(*rest, junction);
    s.profile = CurveBody(two);
    HevKrRefPtr<KrxNurbsMonoForm> three = Circle(Krx3DPoint(60, 0, 0), 6.0, Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    s.profileEnd = CurveBody(three);
    ASSERT_NE(two->GetKnotVectorConst().GetNumberOfKnots(), three->GetKnotVectorConst().GetNumberOfKnots());
    const RunTestOutcome outcome = RunTestRun(s);
    // Made compatible without couplings: a blend from the one circle to the
    // other, whose end sections are the two circles.
    ASSERT_TRUE(outcome.result) << outcome.errorCode;
    EXPECT_EQ(outcome.errorCode, 0);
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces = ResultSurfaces(outcome.result);
    ASSERT_EQ(surfaces.size(), 1u);
    double u0, u1, v0, v1;
    surfaces[0]->GetDomain(u0, u1, v0, v1);
    for (int k = 0; k <= 40; ++k) {
        const double v = v0 + (v1 - v0) * k / 40.0;
        for (const double u : {u0, u1}) {
            const double at[2] = {u, v};
            Krx3DPoint p;
            Krx3DVector n;
            surfaces[0]->EvaluatePointNormalTo(at, p, n);
            const double radius = u == u0 ? 4.0 : 6.0;
            EXPECT_NEAR(std::hypot(p[1], p[2]), radius, 0.02);
            EXPECT_NEAR(p[0], u == u0 ? 0.0 : 60.0, 0.02);
        }
    }
}

// The plane z = h over x in [-30, 130], y in [-30, 30], as a body.
HevKrRefPtr<HevKrTopObject> RunTestSupportPlane(double h) {
    std::vector<double> net;
    for (double x : {-30.0, 130.0})
        for (double y : {-30.0, 30.0}) net.insert(net.end(), {x, y, h});
    return HevKrRefPtr<HevKrTopObject>(OrvaneCurvedPatches::Body({HevKrMakeRef<KrxNurbsDiPar>(
        net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false)}));
}

// A spine along X, a guide line at y = 10 on the support plane z = 0 and a
// single-span cubic profile from the guide up to the spine's side, leaving
// the plane at 45 degrees.
Sweep RunTestOnSupportPlane(int continuity) {
    Sweep s;
    s.spine = CurveBody(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0)));
    s.profile = CurveBody(ProfileSweepTest::Curve(
        4, {0.0, 1.0}, {4, 4}, {Krx3DPoint(0, 10, 0), Krx3DPoint(0, 8, 2), Krx3DPoint(0, 4, 4), Krx3DPoint(0, 0, 5)}));
    s.guide = CurveBody(Line(Krx3DPoint(0, 10, 0), Krx3DPoint(60, 10, 0)));
    s.guideSupport = RunTestSupportPlane(0.0);
    s.guideContinuity = continuity;
    return s;
}

// A line profile lying in the support plane: snapped tangent to the
// support it runs along it at every start angle.
Sweep RunTestAlongSupportPlane() {
    Sweep s = RunTestOnSupportPlane(1);
    s.profile = CurveBody(Line(Krx3DPoint(0, 10, 0), Krx3DPoint(0, 0, 0)));
    return s;
}

// The spine along X as two edges meeting at x = 30: two segments.
HevKrRefPtr<HevKrTopObject> RunTestTwoEdgeSpine() {
    return HevKrRefPtr<HevKrTopObject>(
        UtilityTest::WireBody({HevKrRefPtr<KrxCurve>(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(30, 0, 0))),
                               HevKrRefPtr<KrxCurve>(Line(Krx3DPoint(30, 0, 0), Krx3DPoint(60, 0, 0)))}));
}

struct RunTestSegmentCodeCase {
    std::string name;
    Sweep sweep;
    int profileOrder;  // fixed ("OrderTypeProfile" 0)
    int errorCode;
    int warningCode;   // -1: not the subject of the case
    int contactKind;   // of the guide, as the run classified it
    int result;        // 1 a body, 0 none, -1 not the subject of the case
};

std::vector<RunTestSegmentCodeCase> RunTestSegmentCodes() {
    std::vector<RunTestSegmentCodeCase> cases;
    // The order check: continuity 2 at the support needs 2 + 2 conditions
    // at the section's guide end, on a single span the order 4.
    cases.push_back({"continuity 2 at the support, fixed profile order 3", RunTestOnSupportPlane(2), 3, 8, -1, 2, -1});
    cases.push_back({"continuity 2 at the support, fixed profile order 4", RunTestOnSupportPlane(2), 4, 0, -1, 2, 1});
    cases.push_back({"continuity 1 at the support, fixed profile order 3", RunTestOnSupportPlane(1), 3, 0, -1, 2, 1});
    // The twelfth start angle taken although the profile runs along its
    // support: the surface stays, the segment is incomplete.
    cases.push_back({"profile running along its support", RunTestAlongSupportPlane(), 6, 0, 5, 2, 1});
    {
        Sweep s = RunTestAlongSupportPlane();
        s.guideSupport = nullptr;
        s.guideContinuity = 0;
        cases.push_back({"the same profile on the guide curve alone", s, 6, 0, 0, 1, 1});
    }
    // A segment after an incomplete one.
    {
        Sweep s = RunTestAlongSupportPlane();
        s.spine = RunTestTwoEdgeSpine();
        cases.push_back({"second segment after an incomplete one", s, 6, 10, 5, 2, -1});
        s.guideSupport = nullptr;
        s.guideContinuity = 0;
        cases.push_back({"two segments on the guide curve alone", s, 6, 0, 0, 1, 1});
        // Snapping failed inside: the guide turns up at x = 45 into a line
        // parallel to the station planes, which the second segment's planes
        // beyond it never meet.
        s.guide = HevKrRefPtr<HevKrTopObject>(
            UtilityTest::WireBody({HevKrRefPtr<KrxCurve>(Line(Krx3DPoint(0, 10, 0), Krx3DPoint(45, 10, 0))),
                                   HevKrRefPtr<KrxCurve>(Line(Krx3DPoint(45, 10, 0), Krx3DPoint(45, 10, 40)))}));
        cases.push_back({"guide leaving the station planes in the second interval", s, 6, 10, -1, 1, -1});
    }
    // Snapping failed at the start, through a guide on its support: the
    // guide lies beyond the spine's end in a plane parallel to the station
    // planes, on the support plane z = 5.
    {
        Sweep s =
            RunTestLineSweep(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0), Krx3DPoint(0, 10, 0), Krx3DPoint(0, 0, 0));
        s.guide = CurveBody(Line(Krx3DPoint(100, 0, 5), Krx3DPoint(100, 10, 5)));
        s.guideSupport = RunTestSupportPlane(5.0);
        s.guideContinuity = 1;
        cases.push_back({"guide on its support never meeting the profile plane", s, 6, 9, -1, 2, 0});
    }
    return cases;
}

TEST(ProfileRunCodes, SegmentCodesComeFromTheirInputs) {
    for (const RunTestSegmentCodeCase& c : RunTestSegmentCodes()) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrProfileTopOperator320> op = c.sweep.Make();
        op->SetOrders(c.profileOrder, 6, 0, 0, true, false);
        HevKrRefPtr<HevKrTopObject> result;
        ASSERT_NO_THROW(result = c.sweep.Run(*op));
        EXPECT_EQ(op->errorCode, c.errorCode);
        if (c.warningCode >= 0) {
            EXPECT_EQ(op->warningCode, c.warningCode);
        }
        EXPECT_EQ(op->guideContactKind, c.contactKind);
        if (c.result >= 0) {
            EXPECT_EQ(static_cast<bool>(result), c.result == 1);
        }
    }
}

}  // namespace
