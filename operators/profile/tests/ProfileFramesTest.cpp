// Frames, planes and characteristic points of the profile operator: the
// frame at a spine parameter for the axis settings (closed forms on straight
// spines), the turn by the profile rotation, where a profile meets the spine,
// the characteristic points of straight and curved profiles, the default
// planes, the plane origins and the preview of the positioned profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrProfileTopOperator320.h"
#include "operators/profile/tests/ProfileOperatorTestSupport.h"

namespace {

constexpr double kFramesPi = 3.141592653589793;

HevKrRefPtr<KrxNurbsMonoForm> FramesSegment(const Krx3DPoint& a, const Krx3DPoint& b) {
    return ProfileOp::Curve(2, {0.0, 1.0}, {a, b});
}

// A straight cubic spine from a to b, parametrised by arc length.
HevKrRefPtr<KrxNurbsMonoForm> FramesStraightSpine(const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector d = b - a;
    return ProfileOp::Curve(4, {0.0, d.Length()}, {a, a + d * (1.0 / 3.0), a + d * (2.0 / 3.0), b});
}

Krx3DVector FramesColumn(const Krx3x3Matrix& m, int i) {
    Krx3DVector c;
    if (i == 0) m.GetColumn1(c);
    if (i == 1) m.GetColumn2(c);
    if (i == 2) m.GetColumn3(c);
    return c;
}

// Distance from p to a dense sampling of the curve.
double FramesDistanceToCurve(const KrxCurve& curve, const Krx3DPoint& p) {
    const double a = curve.GetStartParameter(), b = curve.GetEndParameter();
    double best = 1e30;
    for (int i = 0; i <= 20000; ++i) best = std::min(best, ProfileOp::At(curve, a + (b - a) * i / 20000).DistanceTo(p));
    return best;
}

// Rotation of v about the unit axis k by the angle r (Rodrigues).
Krx3DVector FramesRotate(const Krx3DVector& v, const Krx3DVector& k, double r) {
    return v * std::cos(r) + k.Cross(v) * std::sin(r) + k * (k.Dot(v) * (1.0 - std::cos(r)));
}

void FramesExpectVector(const Krx3DVector& actual, const Krx3DVector& expected, const char* what) {
    EXPECT_LT((actual - expected).Length(), 1e-12) << what << " " << actual[0] << " " << actual[1] << " " << actual[2];
}

struct SpineFrameCase {
    const char* name;
    int uType, uStrong, vType, vStrong, wType, wStrong;
    // Columns U, X, Y and the strong and weak directions for the spine
    // tangent T = (c, s, 0) of a spine at 30 degrees in the plane z = 0.
    Krx3DVector u, x, y, strong, weak;
    bool orthonormal;
};

TEST(ProfileFrames, SpineFrameForTheAxisSettings) {
    const double a = 30.0 * kFramesPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const Krx3DVector T(c, s, 0), X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1), none(7, 7, 7);
    const SpineFrameCase cases[] = {
        // U along the tangent (strong), W = Z weak: X = Z x T, Y = T x X = Z.
        {"tangent strong, Z weak", 4, 2, 1, 0, 2, 1, T, Krx3DVector(-s, c, 0), Z, T, Z, true},
        // U along the tangent (strong), V = Y weak: X = Y x T (= -Z), Y = T x X.
        {"tangent strong, Y weak", 4, 2, 1, 1, 2, 0, T, Krx3DVector(0, 0, -1), Krx3DVector(-s, c, 0), T, Y, true},
        // U unused: U = V x W = X, X = W x U = Y, Y = W.
        {"Y weak, Z strong", 0, 0, 1, 1, 2, 2, X, Y, Z, Z, Y, true},
        // U = Y weak, W = Z strong: X = Z x Y = -X, Y = W.
        {"Y weak, Z strong, V unused", 1, 1, 0, 0, 2, 2, Y, Krx3DVector(-1, 0, 0), Z, Z, Y, true},
        // The tangent weak, V = Y strong: Y = V, X = V x T (not orthogonal to Y).
        {"tangent weak, Y strong", 4, 1, 1, 2, 2, 0, T, Krx3DVector(0, 0, -1), Y, Y, T, false},
    };
    for (const SpineFrameCase& k : cases) {
        SCOPED_TRACE(k.name);
        HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
        op->spineCurve = FramesStraightSpine(Krx3DPoint(1, 2, 3), Krx3DPoint(1, 2, 3) + T * 40.0);
        op->planeUType = k.uType;
        op->planeUStrongness = k.uStrong;
        op->planeVType = k.vType;
        op->planeVStrongness = k.vStrong;
        op->planeWType = k.wType;
        op->planeWStrongness = k.wStrong;
        KrxMatPlane plane;
        Krx3x3Matrix frame;
        Krx3DVector strong = none, weak = none;
        op->ComputeSpineFrame(10.0, plane, frame, strong, weak);
        FramesExpectVector(FramesColumn(frame, 0), k.u, "U");
        FramesExpectVector(FramesColumn(frame, 1), k.x, "X");
        FramesExpectVector(FramesColumn(frame, 2), k.y, "Y");
        FramesExpectVector(strong, k.strong, "strong");
        FramesExpectVector(weak, k.weak, "weak");
        Krx3DPoint origin;
        plane.GetOrigin(origin);
        EXPECT_LT(origin.DistanceTo(Krx3DPoint(1, 2, 3) + T * 10.0), 1e-12);
        if (k.orthonormal) {
            EXPECT_NEAR(frame.Determinant(), 1.0, 1e-12);
            Krx3DVector px, py;
            plane.GetAxes(px, py);
            FramesExpectVector(px, k.x, "plane X");
            FramesExpectVector(py, k.y, "plane Y");
        }
    }
}

TEST(ProfileFrames, SupportNormalFrameAndItsFallback) {
    // W from the support: without a spine on its support the type becomes Z
    // for good and the frame is the Z frame.
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    op->spineCurve = FramesStraightSpine(Krx3DPoint(0, 0, 0), Krx3DPoint(30, 0, 0));
    op->planeUType = 4;
    op->planeUStrongness = 2;
    op->planeVStrongness = 0;
    op->planeWType = 4;
    op->planeWStrongness = 1;
    KrxMatPlane plane;
    Krx3x3Matrix frame;
    Krx3DVector strong, weak;
    op->ComputeSpineFrame(15.0, plane, frame, strong, weak);
    EXPECT_EQ(op->planeWType, 2);
    FramesExpectVector(FramesColumn(frame, 1), Krx3DVector(0, 1, 0), "X");
    FramesExpectVector(FramesColumn(frame, 2), Krx3DVector(0, 0, 1), "Y");

    // With the spine on a strip tilted by 40 degrees about the spine, W is
    // the strip's normal: Y = U x (W x U) = W.
    const double b = 40.0 * kFramesPi / 180.0;
    std::vector<double> values;
    for (int i = 0; i < 4; ++i) {
        values.insert(values.end(), {10.0 * i, 0.0, 0.0});
        values.insert(values.end(), {10.0 * i, 2.0 * std::cos(b), 2.0 * std::sin(b)});
    }
    const KrxNurbsMonoForm rows(values, KrxKnotVector(4, 0.0, 30.0, 0.001), 3, 2, false);
    auto strip = HevKrMakeRef<KrxNurbsDiPar>(rows, KrxKnotVector(2, 0.0, 2.0, 0.001), 0);
    HevKrRefPtr<HevKrProfileTopOperator320> onSupport = ProfileOp::Operator();
    onSupport->spineCurve = op->spineCurve;
    ASSERT_TRUE(onSupport->BuildSpineSupportPCurve(strip.Get(), onSupport->spinePCurve));
    onSupport->planeWType = 4;
    onSupport->planeWStrongness = 1;
    onSupport->ComputeSpineFrame(15.0, plane, frame, strong, weak);
    EXPECT_EQ(onSupport->planeWType, 4);
    const Krx3DVector normal(0.0, -std::sin(b), std::cos(b));
    EXPECT_NEAR(std::fabs(FramesColumn(frame, 2).Dot(normal)), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(weak.Dot(normal)), 1.0, 1e-12);
    EXPECT_NEAR(frame.Determinant(), 1.0, 1e-12);
}

TEST(ProfileFrames, TurnByTheProfileRotation) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    op->spineCurve = FramesStraightSpine(Krx3DPoint(0, 0, 0), Krx3DPoint(20, 20, 10));
    op->rotation = 0.4;
    op->rotationEnd = -1.1;
    KrxMatPlane plane;
    Krx3x3Matrix frame;
    Krx3DVector strong, weak;
    op->ComputeSpineFrame(5.0, plane, frame, strong, weak);
    struct {
        bool atStart, useStart;
        double r;
    } turns[] = {{true, false, 0.4}, {true, true, 0.4}, {false, true, 0.4}, {false, false, -1.1}};
    for (const auto& t : turns) {
        Krx3x3Matrix turned(frame);
        op->TurnFrameByRotation(t.atStart, turned, t.useStart);
        const Krx3DVector k = FramesColumn(frame, 0);
        // The cross-section axes turn by r about the reversed sweep
        // direction; the sweep direction stays.
        FramesExpectVector(FramesColumn(turned, 0), k, "U");
        FramesExpectVector(FramesColumn(turned, 1), FramesRotate(FramesColumn(frame, 1), k * -1.0, t.r), "X");
        FramesExpectVector(FramesColumn(turned, 2), FramesRotate(FramesColumn(frame, 2), k * -1.0, t.r), "Y");
    }
}

struct LocateCase {
    const char* name;
    std::vector<Krx3DPoint> profile;
    bool extrapolated;
    int index;
    double spineParameter;
};

TEST(ProfileFrames, WhereAProfileMeetsTheSpine) {
    const LocateCase cases[] = {
        {"crossing inside", {{20, -5, 0}, {20, 5, 0}}, false, -1, 20.0},
        {"starting on the spine", {{40, 0, 0}, {40, 0, 5}}, false, 0, 40.0},
        {"ending on the spine, two spans", {{60, 6, 0}, {60, 3, 1}, {60, 0, 0}}, false, 2, 60.0},
        {"crossing, extrapolated: the nearer end", {{20, -5, 0}, {20, 3, 0}}, true, 1, 20.0},
        {"crossing, extrapolated: the start nearer", {{70, -2, 0}, {70, 6, 0}}, true, 0, 70.0},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
        op->spineCurve = FramesStraightSpine(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0));
        op->profileExtrapolated = c.extrapolated;
        std::vector<double> knots;
        for (std::size_t i = 0; i < c.profile.size(); ++i) knots.push_back(static_cast<double>(i));
        HevKrRefPtr<KrxNurbsMonoForm> profile = ProfileOp::Curve(2, knots, c.profile);
        Krx3DPoint point;
        double parameter = -1.0;
        int index = 99;
        ASSERT_TRUE(op->LocateProfileOnSpine(profile.Get(), point, parameter, index));
        EXPECT_EQ(index, c.index);
        EXPECT_NEAR(parameter, c.spineParameter, 1e-6);
        EXPECT_LT(point.DistanceTo(Krx3DPoint(c.spineParameter, 0, 0)), 1e-6);
    }
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    Krx3DPoint point(1, 2, 3);
    double parameter = 7.0;
    int index = 5;
    HevKrRefPtr<KrxNurbsMonoForm> profile = FramesSegment(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0));
    EXPECT_FALSE(op->LocateProfileOnSpine(profile.Get(), point, parameter, index));  // no spine
    op->spineCurve = FramesStraightSpine(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0));
    EXPECT_FALSE(op->LocateProfileOnSpine(nullptr, point, parameter, index));
    EXPECT_LT(point.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0 + 1e-15);
    EXPECT_EQ(parameter, 7.0);
    EXPECT_EQ(index, 5);
}

struct StraightCase {
    const char* name;
    Krx3DPoint a, b;
    int originType;
    Krx3DPoint p0, p1, p2;
};

// Asked again and again about the same curve objects, the answer follows
// every edit made to them in place: a profile moved along the spine, a
// profile moved until its start lies on the spine, the spine itself moved
// along itself and lifted, and the same question twice (the closed form on a straight
// spine along X: the crossing's x is the spine parameter).
TEST(ProfileFrames, WhereAProfileMeetsTheSpineAfterEditsInPlace) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    op->spineCurve = FramesStraightSpine(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0));
    HevKrRefPtr<KrxNurbsMonoForm> profile = ProfileOp::Curve(2, {0.0, 1.0}, {{20, -5, 0}, {20, 5, 0}});
    struct EditCase {
        const char* name;
        Krx3DVector profileMove;
        Krx3DVector spineMove;
        int index;
        double spineParameter;
        Krx3DPoint spinePoint;
    };
    const EditCase cases[] = {
        {"as built", {0, 0, 0}, {0, 0, 0}, -1, 20.0, {20, 0, 0}},
        {"the same again", {0, 0, 0}, {0, 0, 0}, -1, 20.0, {20, 0, 0}},
        {"profile moved along the spine", {15, 0, 0}, {0, 0, 0}, -1, 35.0, {35, 0, 0}},
        {"profile start moved onto the spine", {0, 5, 0}, {0, 0, 0}, 0, 35.0, {35, 0, 0}},
        {"spine moved back along itself", {0, 0, 0}, {-10, 0, 0}, 0, 45.0, {35, 0, 0}},
        {"spine lifted above the profile's middle", {0, -5, 0}, {0, 0, 3}, -1, 45.0, {35, 0, 3}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        profile->Transform(Krx3x3Matrix(), c.profileMove);
        op->spineCurve->Transform(Krx3x3Matrix(), c.spineMove);
        Krx3DPoint point;
        double parameter = -1.0;
        int index = 99;
        ASSERT_TRUE(op->LocateProfileOnSpine(profile.Get(), point, parameter, index));
        EXPECT_EQ(index, c.index);
        EXPECT_NEAR(parameter, c.spineParameter, 1e-6);
        EXPECT_LT(point.DistanceTo(c.spinePoint), 1e-6);
    }
}

TEST(ProfileFrames, CharacteristicPointsOfStraightProfiles) {
    const StraightCase cases[] = {
        // Along Z the third point goes along Y, any other line along Z.
        {"along Z", {0, 0, 0}, {0, 0, 7}, 1, {0, 0, 0}, {0, 0, 7}, {0, 7, 0}},
        {"along -Z", {1, 1, 7}, {1, 1, 0}, 1, {1, 1, 7}, {1, 1, 0}, {1, 8, 7}},
        {"along X", {0, 0, 0}, {7, 0, 0}, 1, {0, 0, 0}, {7, 0, 0}, {0, 0, 7}},
        {"along a diagonal", {0, 0, 0}, {3, 4, 0}, 1, {0, 0, 0}, {3, 4, 0}, {0, 0, 5}},
        // From the end point: the first point is the end, the second lies
        // one profile length further along the end tangent.
        {"along Z from the end", {0, 0, 0}, {0, 0, 7}, 2, {0, 0, 7}, {0, 0, 14}, {0, 7, 7}},
    };
    for (const StraightCase& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
        op->profileCurve = FramesSegment(c.a, c.b);
        op->positioning = true;
        op->originType = c.originType;
        Krx3DPoint p0, p1, p2;
        int type = -5;
        op->ComputeProfileCharacteristicPoints(true, p0, p1, p2, false, type);
        EXPECT_EQ(type, c.originType);
        EXPECT_LT(p0.DistanceTo(c.p0), 1e-12);
        EXPECT_LT(p1.DistanceTo(c.p1), 1e-12);
        EXPECT_LT(p2.DistanceTo(c.p2), 1e-12);
    }
}

TEST(ProfileFrames, CharacteristicPointsOfACurvedProfile) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    op->profileCurve = ProfileOp::Curve(4, {0, 1, 2}, {{5, 0, 0}, {5, 3, 1}, {5, 6, -2}, {5, 9, 4}, {5, 12, 0}});
    // Without a spine and without positioning the first point is the origin,
    // the others lie on the profile and span its plane.
    Krx3DPoint p0(9, 9, 9), p1, p2;
    int type = -5;
    op->ComputeProfileCharacteristicPoints(true, p0, p1, p2, true, type);
    EXPECT_EQ(type, 0);
    EXPECT_LT(p0.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-15);
    EXPECT_LT(FramesDistanceToCurve(*op->profileCurve, p1), 1e-3);
    EXPECT_LT(FramesDistanceToCurve(*op->profileCurve, p2), 1e-3);
    EXPECT_GT((p1 - p0).Cross(p2 - p0).Length(), 1.0);

    // Met by the spine strictly inside, not positioned: origin type 0, the
    // first point on the spine. A profile meeting the spine at the spine's
    // end marks the contact at the spine end.
    op->spineCurve = FramesStraightSpine(Krx3DPoint(0, 6, 1), Krx3DPoint(20, 6, 1));
    op->ComputeProfileCharacteristicPoints(true, p0, p1, p2, true, type);
    EXPECT_EQ(type, 0);
    EXPECT_LT(p0.DistanceTo(Krx3DPoint(5, 6, 1)), 1e-3);
    EXPECT_FALSE(op->spineEndContact);
    op->spineCurve = FramesStraightSpine(Krx3DPoint(-20, 0, 0), Krx3DPoint(5, 0, 0));
    op->ComputeProfileCharacteristicPoints(true, p0, p1, p2, true, type);
    EXPECT_EQ(type, 1);  // meets the spine with its start
    EXPECT_TRUE(op->spineEndContact);
    // The end profile's contact never marks the spine end.
    op->spineEndContact = false;
    op->profileEndCurve = op->profileCurve;
    op->ComputeProfileCharacteristicPoints(false, p0, p1, p2, true, type);
    EXPECT_FALSE(op->spineEndContact);
    // Without the curve of that side nothing is written.
    op->profileEndCurve = nullptr;
    Krx3DPoint q0(1, 1, 1);
    int untouched = 42;
    op->ComputeProfileCharacteristicPoints(false, q0, p1, p2, true, untouched);
    EXPECT_EQ(untouched, 42);
    EXPECT_LT(q0.DistanceTo(Krx3DPoint(1, 1, 1)), 1e-15);
}

TEST(ProfileFrames, DefaultPlanesWithoutAnEndProfile) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    // A planar arc-like profile in the plane z = 3 starting on a spine
    // along Z.
    HevKrRefPtr<KrxCurve> arc = UtilityTest::Bezier({{0, 0, 3}, {5, 4, 3}, {10, 1, 3}, {12, -3, 3}});
    op->profile = UtilityTest::WireBody({arc});
    ASSERT_TRUE(op->profile);
    op->profileCurve = HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(arc.Get()));
    op->spineCurve = FramesStraightSpine(Krx3DPoint(0, 0, 3), Krx3DPoint(0, 0, 50));
    KrxMatPlane start, end(Krx3DPoint(9, 9, 9), Krx3DVector(1, 1, 1)), startFrame, endFrame;
    int startType = -1, endType = -7;
    op->ComputeDefaultPlanes(start, end, startFrame, endFrame, startType, endType, false);

    EXPECT_TRUE(end == start);
    EXPECT_EQ(startType, 1);
    EXPECT_EQ(endType, -7);
    Krx3DVector normal;
    start.GetNormal(normal);
    EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-9);
    for (int i = 0; i <= 20; ++i) EXPECT_LT(start.DistanceTo(ProfileOp::At(*arc, i / 20.0)), 1e-9);
    Krx3DPoint origin;
    start.GetOrigin(origin);
    EXPECT_LT(origin.DistanceTo(Krx3DPoint(0, 0, 3)), 1e-6);
    // The frames at both spine ends.
    startFrame.GetOrigin(origin);
    EXPECT_LT(origin.DistanceTo(Krx3DPoint(0, 0, 3)), 1e-12);
    endFrame.GetOrigin(origin);
    EXPECT_LT(origin.DistanceTo(Krx3DPoint(0, 0, 50)), 1e-12);
    FramesExpectVector(op->strongDirStart, Krx3DVector(0, 0, 1), "strong");
    FramesExpectVector(op->strongDirEnd, Krx3DVector(0, 0, 1), "strong at the end");

    // A straight profile lies in no plane of its own: the plane through its
    // characteristic points contains it.
    HevKrRefPtr<HevKrProfileTopOperator320> straight = ProfileOp::Operator();
    HevKrRefPtr<KrxCurve> line = UtilityTest::Segment(Krx3DPoint(1, 2, 0), Krx3DPoint(11, 2, 0));
    straight->profile = UtilityTest::WireBody({line});
    straight->profileCurve = HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(line.Get()));
    straight->positioning = true;
    straight->originType = 1;
    KrxMatPlane s2, e2;
    int t2 = -1, u2 = -1;
    straight->ComputeDefaultPlanes(s2, e2, startFrame, endFrame, t2, u2, true);
    EXPECT_EQ(t2, 1);
    EXPECT_TRUE(e2 == s2);
    EXPECT_LT(s2.DistanceTo(Krx3DPoint(1, 2, 0)), 1e-12);
    EXPECT_LT(s2.DistanceTo(Krx3DPoint(11, 2, 0)), 1e-12);
    EXPECT_LT(s2.DistanceTo(Krx3DPoint(1, 2, 5)), 1e-12);  // the third point went along Z
}

TEST(ProfileFrames, PlaneOriginsFollowTheOriginTypes) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    HevKrRefPtr<KrxCurve> arc = UtilityTest::Bezier({{2, 0, 3}, {5, 4, 3}, {10, 1, 3}});
    op->profile = UtilityTest::WireBody({arc});
    op->profileCurve = HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(arc.Get()));
    op->profileEndCurve = FramesSegment(Krx3DPoint(0, 0, 40), Krx3DPoint(0, 8, 40));
    op->startPlane = KrxMatPlane(Krx3DPoint(7, 7, 7), Krx3DVector(0, 0, 1));
    op->endPlane = KrxMatPlane(Krx3DPoint(-1, -1, 40), Krx3DVector(0, 0, 1));
    const KrxMatPlane startBefore = op->startPlane, endBefore = op->endPlane;
    op->originType = 1;
    op->originTypeEnd = 2;

    // Not positioned: nothing moves.
    op->positioning = false;
    EXPECT_FALSE(op->UpdatePlaneOrigins(false));
    EXPECT_TRUE(op->startPlane == startBefore);
    EXPECT_TRUE(op->endPlane == endBefore);

    op->positioning = true;
    EXPECT_TRUE(op->UpdatePlaneOrigins(false));
    Krx3DPoint o;
    op->startPlane.GetOrigin(o);
    EXPECT_LT(o.DistanceTo(Krx3DPoint(2, 0, 3)), 1e-12);
    op->endPlane.GetOrigin(o);
    EXPECT_LT(o.DistanceTo(Krx3DPoint(0, 8, 40)), 1e-12);
    EXPECT_FALSE(op->UpdatePlaneOrigins(false));  // already there
    // A reversed end profile takes its other end.
    EXPECT_TRUE(op->UpdatePlaneOrigins(true));
    op->endPlane.GetOrigin(o);
    EXPECT_LT(o.DistanceTo(Krx3DPoint(0, 0, 40)), 1e-12);
    // Type 3: the origin of the plane of the first planar edge, which starts
    // at the edge's start point; other types leave the origin.
    op->startPlane.SetOrigin(Krx3DPoint(7, 7, 7));
    op->originType = 3;
    op->originTypeEnd = 0;
    EXPECT_TRUE(op->UpdatePlaneOrigins(false));
    op->startPlane.GetOrigin(o);
    EXPECT_LT(o.DistanceTo(Krx3DPoint(2, 0, 3)), 1e-9);
    op->endPlane.GetOrigin(o);
    EXPECT_LT(o.DistanceTo(Krx3DPoint(0, 0, 40)), 1e-12);
    // The plane's axes never change.
    Krx3DVector n;
    op->startPlane.GetNormal(n);
    FramesExpectVector(n, Krx3DVector(0, 0, 1), "normal");
}

// The polylines the temporary display holds.
std::vector<std::vector<Krx3DPoint>> FramesShownPolylines() {
    std::vector<std::vector<Krx3DPoint>> out;
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    for (int i = 0; i < display->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        display->GetElement(i, element);
        auto* line = dynamic_cast<HevKrTmpDataPolyLine*>(element.Get());
        if (line == nullptr) continue;
        std::vector<Krx3DPoint> points(static_cast<std::size_t>(line->GetPointCount()));
        for (int j = 0; j < line->GetPointCount(); ++j) line->GetPoint(j, points[static_cast<std::size_t>(j)]);
        out.push_back(points);
    }
    return out;
}

TEST(ProfileFrames, PositionedProfilesShownAtBothSpineEnds) {
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    op->spineCurve = FramesStraightSpine(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0));
    // Met by the spine at its start, 30 along; not positioned, so it is
    // moved along the spine to both ends and turned by the rotations.
    op->profileCurve = FramesSegment(Krx3DPoint(30, 0, 0), Krx3DPoint(30, 5, 0));
    op->rotation = 0.0;
    op->rotationEnd = 0.7;
    op->ShowPositionedProfiles();
    std::vector<std::vector<Krx3DPoint>> shown = FramesShownPolylines();
    ASSERT_EQ(shown.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Krx3DPoint spineEnd = i == 0 ? Krx3DPoint(0, 0, 0) : Krx3DPoint(100, 0, 0);
        const double r = i == 0 ? op->rotation : op->rotationEnd;
        const Krx3DPoint first = shown[i].front(), last = shown[i].back();
        EXPECT_LT(first.DistanceTo(spineEnd), 1e-9) << i;
        // The far end: 5 from the spine end, across the spine, turned by r
        // from its own direction.
        const Krx3DVector d = last - first;
        EXPECT_NEAR(d.Length(), 5.0, 1e-9) << i;
        EXPECT_NEAR(d[0], 0.0, 1e-9) << i;
        EXPECT_NEAR(std::acos(std::min(1.0, d.Dot(Krx3DVector(0, 1, 0)) / 5.0)), r, 1e-9) << i;
    }
    // Once the snap succeeded there is nothing to preview.
    op->snapSuccess = true;
    op->ShowPositionedProfiles();
    EXPECT_TRUE(FramesShownPolylines().empty());
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
}

}  // namespace
