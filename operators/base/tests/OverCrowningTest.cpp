// Over-crowning of fillet strips: heights and circular cross-sections checked
// on the evaluated surfaces against the geometry they should have.
#include "operators/base/HevKrOverCrowning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// A flat strip in the plane z = 0: U along x from x0 to x1 (four columns),
// V across from y = 0 to y = width (two rows). Its normal is +z or -z,
// whichever the surface's own evaluation says; the tests read it there.
HevKrRefPtr<KrxNurbsDiPar> FlatStrip(double x0, double x1, double width) {
    const KrxKnotVector ku(4, 0.0, 1.0, 0.001);
    const KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) s->SetControlPoint(i, j, Krx3DPoint(x0 + (x1 - x0) * i / 3.0, width * j, 0.0));
    return s;
}

Krx3DVector NormalOf(const KrxNurbsDiPar& s) {
    const double uv[2] = {0.5, 0.5};
    Krx3DPoint p;
    Krx3DVector n;
    s.EvaluatePointNormalTo(uv, p, n);
    return n;
}

Krx3DPoint OverCrowningAt(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

int CountMessages(const char* id) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    int n = 0;
    for (const auto& m : messages)
        if (m->GetId() && std::string(m->GetId()) == id) ++n;
    return n;
}

class OverCrowning : public ::testing::Test {
protected:
    void SetUp() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }
};

TEST_F(OverCrowning, HeightRaisesTheMiddleOfEveryCrossSection) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips{FlatStrip(0.0, 10.0, 4.0)};
    const Krx3DVector n = NormalOf(*strips[0]);
    ApplyOverCrowning(nullptr, 1, kOverCrowningHeight, 1.0, 1.0, false, {0.0}, strips, nullptr, 0.01, 0.0);
    ASSERT_EQ(strips[0]->GetNumberOfControlPointsV(), 3);
    for (double u : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        const Krx3DPoint mid = OverCrowningAt(*strips[0], u, 0.5);
        EXPECT_NEAR((mid - Krx3DPoint(10.0 * u, 2.0, 0.0)).Dot(n), 1.0, 1e-9) << u;
        // The contact curves stay where they were.
        EXPECT_NEAR(OverCrowningAt(*strips[0], u, 0.0).DistanceTo(Krx3DPoint(10.0 * u, 0.0, 0.0)), 0.0, 1e-9);
        EXPECT_NEAR(OverCrowningAt(*strips[0], u, 1.0).DistanceTo(Krx3DPoint(10.0 * u, 4.0, 0.0)), 0.0, 1e-9);
    }
    EXPECT_EQ(CountMessages("RadiusOverCrowningFailed"), 0);
}

TEST_F(OverCrowning, RelativeHeightScalesWithTheChord) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips{FlatStrip(0.0, 10.0, 4.0)};
    const Krx3DVector n = NormalOf(*strips[0]);
    ApplyOverCrowning(nullptr, 1, kOverCrowningRelativeHeight, 0.25, 0.25, false, {0.0}, strips, nullptr, 0.01,
                      0.0);
    Krx3DPoint cp;
    strips[0]->GetControlPoint(1, 1, cp);
    EXPECT_NEAR((cp - Krx3DPoint(10.0 / 3.0, 2.0, 0.0)).Dot(n), 2.0, 1e-9);
}

TEST_F(OverCrowning, HeightGrowsLinearlyAlongTheChain) {
    // Two strips of equal length in a row: start 0, end 1.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips{FlatStrip(0.0, 5.0, 4.0), FlatStrip(5.0, 10.0, 4.0)};
    const Krx3DVector n = NormalOf(*strips[0]);
    ApplyOverCrowning(nullptr, 1, kOverCrowningHeight, 0.0, 1.0, false, {0.0, 0.0}, strips, nullptr, 0.01, 0.0);
    // Inner columns of the main pass follow the chain position exactly.
    EXPECT_NEAR((OverCrowningAt(*strips[0], 0.0, 0.5) - Krx3DPoint(0.0, 2.0, 0.0)).Dot(n), 0.0, 1e-9);
    EXPECT_NEAR((OverCrowningAt(*strips[1], 1.0, 0.5) - Krx3DPoint(10.0, 2.0, 0.0)).Dot(n), 1.0, 1e-9);
}

// Signed radius on a chord of 4: circular sections bulging along (positive)
// or against (negative) the surface normal with sagitta 3 - sqrt(5).
TEST_F(OverCrowning, RadiusMakesCircularSections) {
    for (double radius : {3.0, -3.0}) {
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips{FlatStrip(0.0, 10.0, 4.0)};
        const Krx3DVector n = NormalOf(*strips[0]);
        ApplyOverCrowning(nullptr, 1, kOverCrowningRadius, radius, radius, false, {0.0}, strips, nullptr, 0.01, 0.0);
        ASSERT_EQ(strips[0]->GetOrderV(), 6);
        const double sign = radius > 0 ? 1.0 : -1.0;
        const double sagitta = 3.0 - std::sqrt(5.0);
        for (double u : {0.0, 0.4, 1.0}) {
            const Krx3DPoint top = OverCrowningAt(*strips[0], u, 0.5);
            EXPECT_NEAR((top - Krx3DPoint(10.0 * u, 2.0, 0.0)).Dot(n), sign * sagitta, 1e-3) << radius;
            // Every point of the section lies on the circle of radius 3.
            const Krx3DPoint centre = Krx3DPoint(10.0 * u, 2.0, 0.0) + n * (-sign * std::sqrt(5.0));
            for (int k = 0; k <= 10; ++k)
                EXPECT_NEAR(OverCrowningAt(*strips[0], u, k / 10.0).DistanceTo(centre), 3.0, 2e-3) << radius << " " << k;
        }
    }
    EXPECT_EQ(CountMessages("RadiusOverCrowningFailed"), 0);
}

TEST_F(OverCrowning, RadiusBelowHalfTheChordLeavesStraightSectionsAndWarnsOnce) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips{FlatStrip(0.0, 10.0, 4.0), FlatStrip(10.0, 20.0, 4.0)};
    ApplyOverCrowning(nullptr, 1, kOverCrowningRadius, 1.5, 1.5, false, {0.0, 0.0}, strips, nullptr, 0.01, 0.0);
    for (const auto& s : strips)
        for (double u : {0.0, 0.5, 1.0})
            for (double v : {0.1, 0.5, 0.7}) EXPECT_NEAR(OverCrowningAt(*s, u, v)[2], 0.0, 1e-12);
    EXPECT_EQ(CountMessages("RadiusOverCrowningFailed"), 1);
    auto last = HevKrErrorMsgHandler::Instance()->GetLastMessage(0);
    ASSERT_TRUE(last);
    EXPECT_STREQ(last->GetGroup(), "ZorFlangeDlgWnd");
    EXPECT_EQ(last->GetKind(), 2);
}

// A closed chain of three touching strips: the junction pass moves the shared
// columns by the same height, so neighbouring strips still meet.
TEST_F(OverCrowning, ClosedChainKeepsJunctionsTogether) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips{FlatStrip(0.0, 5.0, 4.0), FlatStrip(5.0, 10.0, 4.0),
                                                   FlatStrip(10.0, 15.0, 4.0)};
    const Krx3DVector n = NormalOf(*strips[0]);
    ApplyOverCrowning(nullptr, 1, kOverCrowningHeight, 1.0, 1.0, true, {1.0, 1.0, 1.0}, strips, nullptr, 0.01, 0.0);
    for (int k = 0; k + 1 < 3; ++k) {
        const Krx3DPoint a = OverCrowningAt(*strips[k], 1.0, 0.5);
        const Krx3DPoint b = OverCrowningAt(*strips[k + 1], 0.0, 0.5);
        EXPECT_NEAR(a.DistanceTo(b), 0.0, 1e-9) << k;
        EXPECT_NEAR((a - Krx3DPoint(5.0 * (k + 1), 2.0, 0.0)).Dot(n), 1.0, 1e-9) << k;
    }
    // Last to first is a junction too (the strips do not touch there, so
    // each side is moved by the same height on its own).
    EXPECT_NEAR((OverCrowningAt(*strips[0], 0.0, 0.5) - Krx3DPoint(0.0, 2.0, 0.0)).Dot(n), 1.0, 1e-9);
    EXPECT_NEAR((OverCrowningAt(*strips[2], 1.0, 0.5) - Krx3DPoint(15.0, 2.0, 0.0)).Dot(n), 1.0, 1e-9);
}

// Two touching strips facing opposite ways: the shared normals are half the
// difference with opposite signs, so each junction column still rises along
// its own strip's normal.
TEST_F(OverCrowning, OppositeNeighboursKeepTheirOwnSides) {
    HevKrRefPtr<KrxNurbsDiPar> second = FlatStrip(5.0, 10.0, 4.0);
    for (int i = 0; i < 4; ++i) {  // the same strip with its cross-sections reversed
        Krx3DPoint a, b;
        second->GetControlPoint(i, 0, a);
        second->GetControlPoint(i, 1, b);
        second->SetControlPoint(i, 0, b);
        second->SetControlPoint(i, 1, a);
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips{FlatStrip(0.0, 5.0, 4.0), second};
    const Krx3DVector n0 = NormalOf(*strips[0]);
    const Krx3DVector n1 = NormalOf(*strips[1]);
    ASSERT_LT(n0.Dot(n1), -0.99);
    // The junction corners: strip 0 at (U end, V start) = (5, 0), strip 1 at
    // (U start, V start) = (5, 4); make them touch with a large distance.
    ApplyOverCrowning(nullptr, 1, kOverCrowningHeight, 1.0, 1.0, false, {1.0, 1.0}, strips, nullptr, 10.0, 0.0);
    EXPECT_NEAR((OverCrowningAt(*strips[0], 1.0, 0.5) - Krx3DPoint(5, 2, 0)).Dot(n0), 1.0, 1e-9);
    EXPECT_NEAR((OverCrowningAt(*strips[1], 0.0, 0.5) - Krx3DPoint(5, 2, 0)).Dot(n1), 1.0, 1e-9);
}

TEST_F(OverCrowning, BadInputChangesNothing) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> none;
    ApplyOverCrowning(nullptr, 1, kOverCrowningHeight, 1.0, 1.0, false, {}, none, nullptr, 0.01, 0.0);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> withNull{FlatStrip(0.0, 1.0, 1.0), nullptr};
    ApplyOverCrowning(nullptr, 1, kOverCrowningHeight, 1.0, 1.0, false, {}, withNull, nullptr, 0.01, 0.0);
    EXPECT_EQ(withNull[0]->GetNumberOfControlPointsV(), 2);
}

}  // namespace
