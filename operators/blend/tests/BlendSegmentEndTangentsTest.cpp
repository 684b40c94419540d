// Tangent conditions at the two ends of a segment's section net: the end legs
// turn into the required directions, the inner rows follow with a slide that
// fades toward the other end.
#include <gtest/gtest.h>

#include <cmath>

#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/blend/tests/BlendSegmentSectionsTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

using namespace SegsecTest;

namespace {

constexpr double kTanDeg = kPi / 180.0;

// A hand-made net on a segment's contacts: per row, the side-1 contact, an
// inner point 4 along +x (when side 1 has one), an inner point 4 back along
// plate 2 (when side 2 has one), the side-2 contact.
SectionNet TanHandNet(const HevKrBlendSegment& segment, bool inner1, bool inner2) {
    SectionNet net;
    net.sectionCount = segment.GetNumberOfPoints();
    net.formsCount = 2 + (inner1 ? 1 : 0) + (inner2 ? 1 : 0);
    const Krx3DVector back(-4.0 * std::cos(kPi / 6.0), 0.0, -4.0 * std::sin(kPi / 6.0));
    for (int k = 0; k < net.sectionCount; ++k) {
        Krx3DPoint c1, c2;
        segment.GetPoint(k)->GetContactPoints(c1, c2);
        std::vector<Krx3DPoint> row = {c1};
        if (inner1) {
            row.push_back(c1 + Krx3DVector(4.0, 0.0, 0.0));
        }
        if (inner2) {
            row.push_back(c2 + back);
        }
        row.push_back(c2);
        for (const Krx3DPoint& p : row) {
            net.coordinates.insert(net.coordinates.end(), {p.GetX(), p.GetY(), p.GetZ()});
        }
    }
    return net;
}

void TanApply(HevKrBlendSegment320& segment, SectionNet& net, int continuity1, int continuity2,
                   int modes[4] = nullptr) {
    int local[4];
    segment.ApplyBoundaryTangents(net.formsCount, net.coordinates, continuity1, continuity2, 0.01, nullptr, nullptr,
                                  modes ? modes : local);
}

HevKrBlendSegment320& TanRevision(const HevKrRefPtr<HevKrBlendSegment>& segment) {
    return static_cast<HevKrBlendSegment320&>(*segment);
}

void TanAsk(HevKrBlendSegmentBoundary& boundary, int side, const Krx3DVector& direction) {
    if (side == 1) {
        boundary.m_TangentMode1 = 2;
        boundary.m_Tangent1 = Krx3DDirection(direction);
    } else {
        boundary.m_TangentMode2 = 2;
        boundary.m_Tangent2 = Krx3DDirection(direction);
    }
}

Krx3DVector TanTurned(double degrees) {
    return Krx3DVector(std::cos(degrees * kTanDeg), std::sin(degrees * kTanDeg), 0.0);
}

}  // namespace

// Cases in which the tangent step changes nothing.
struct TanUnchangedCase {
    const char* name;
    bool inner1;
    bool inner2;
    int continuity1;
    int continuity2;
    int mode1;          // start tangent mode of side 1 (0, or 2 with the direction below)
    double direction1;  // degrees from +x in the support's tangent plane
    int mode2;
};

class BlendSegmentEndTangentsUnchanged : public ::testing::TestWithParam<TanUnchangedCase> {};

TEST_P(BlendSegmentEndTangentsUnchanged, NetStaysAsItWas) {
    const TanUnchangedCase& c = GetParam();
    auto segment = MakeSegment(SegmentSpec());
    if (c.mode1 == 2) {
        TanAsk(segment->m_StartBoundary, 1, TanTurned(c.direction1));
        TanAsk(segment->m_EndBoundary, 1, TanTurned(c.direction1));
    }
    if (c.mode2 == 2) {
        TanAsk(segment->m_StartBoundary, 2, TanTurned(150.0));
    }
    SectionNet net = TanHandNet(*segment, c.inner1, c.inner2);
    const std::vector<double> before = net.coordinates;
    TanApply(TanRevision(segment), net, c.continuity1, c.continuity2);
    EXPECT_EQ(MaxDistance(net.coordinates, before), 0.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendSegmentEndTangentsUnchanged,
    ::testing::Values(TanUnchangedCase{"no modes, not planar", true, true, 1, 1, 0, 0.0, 0},
                      TanUnchangedCase{"side 1 of continuity 0 asked", false, true, 0, 1, 2, 30.0, 0},
                      TanUnchangedCase{"side 2 of continuity 0 asked", true, false, 1, 0, 0, 0.0, 2},
                      TanUnchangedCase{"leg within a hundredth of a degree", true, true, 1, 1, 2, 0.005, 0},
                      TanUnchangedCase{"rows of two points", false, false, 1, 1, 2, 30.0, 2}),
    [](const ::testing::TestParamInfo<TanUnchangedCase>& info) { return std::to_string(info.index); });

// The size of the correction decides whether the legs keep their lengths.
struct TanCorrectionCase {
    double degrees;
    bool keepsLengths;
};

class BlendSegmentEndTangentsCorrection : public ::testing::TestWithParam<TanCorrectionCase> {};

TEST_P(BlendSegmentEndTangentsCorrection, EndLegTurnsAndInnerLegsFollowFading) {
    const TanCorrectionCase& c = GetParam();
    SegmentSpec spec;
    spec.stations = {0.1, 0.3, 0.4, 0.7, 0.9};
    auto segment = MakeSegment(spec);
    const Krx3DVector required = TanTurned(c.degrees);
    TanAsk(segment->m_StartBoundary, 1, required);
    SectionNet net = TanHandNet(*segment, true, true);
    const SectionNet before = net;
    TanApply(TanRevision(segment), net, 1, 1);
    const int n = net.sectionCount;
    const Krx3DVector endLeg = net.Point(0, 1) - net.Point(0, 0);
    EXPECT_LT(endLeg.AngleTo(required), 1e-9);
    const double endMove = net.Point(0, 1).DistanceTo(before.Point(0, 1));
    EXPECT_GT(endMove, 1e-3);
    double previousTurn = 1e300;
    for (int k = 0; k < n; ++k) {
        const Krx3DVector legBefore = before.Point(k, 1) - before.Point(k, 0);
        const Krx3DVector legAfter = net.Point(k, 1) - net.Point(k, 0);
        if (c.keepsLengths) {
            EXPECT_NEAR(legAfter.Length(), legBefore.Length(), 1e-9) << "row " << k;
        } else {
            // The slide along the contact tangent, w times the end row's.
            const double w = (spec.stations.back() - spec.stations[k]) / (spec.stations.back() - spec.stations[0]);
            const Krx3DVector move = net.Point(k, 1) - before.Point(k, 1);
            EXPECT_NEAR(move.Length(), w * endMove, 1e-9) << "row " << k;
            EXPECT_LT(move.Cross(Krx3DVector(0.0, 1.0, 0.0)).Length(), 1e-9) << "row " << k;
        }
        // The turn fades from the start row to the last, which stays.
        const double turn = legAfter.AngleTo(legBefore);
        EXPECT_LE(turn, previousTurn + 1e-12) << "row " << k;
        previousTurn = turn;
        // Side 2 is not asked.
        EXPECT_EQ(net.Point(k, 2).DistanceTo(before.Point(k, 2)), 0.0) << "row " << k;
    }
    EXPECT_EQ(previousTurn, 0.0);
    if (!c.keepsLengths) {
        EXPECT_GT(std::fabs(endLeg.Length() - 4.0), 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, BlendSegmentEndTangentsCorrection,
                         ::testing::Values(TanCorrectionCase{3.0, true}, TanCorrectionCase{4.9, true},
                                           TanCorrectionCase{-4.0, true}, TanCorrectionCase{20.0, false},
                                           TanCorrectionCase{-35.0, false}));

TEST(BlendSegmentEndTangents, EndBoundaryTurnsTheLastRowAndFadesTowardTheStart) {
    SegmentSpec spec;
    auto segment = MakeSegment(spec);
    // In the plate's tangent plane, 25 degrees off the leg back along it.
    const double c = std::cos(kPi / 6.0);
    const double s = std::sin(kPi / 6.0);
    const Krx3DVector back(-c, 0.0, -s);
    const Krx3DVector along(0.0, 1.0, 0.0);
    const Krx3DVector required = back * std::cos(25.0 * kTanDeg) + along * std::sin(25.0 * kTanDeg);
    TanAsk(segment->m_EndBoundary, 2, required);
    SectionNet net = TanHandNet(*segment, true, true);
    const SectionNet before = net;
    TanApply(TanRevision(segment), net, 1, 1);
    const int n = net.sectionCount;
    EXPECT_LT((net.Point(n - 1, 2) - net.Point(n - 1, 3)).AngleTo(required), 1e-9);
    EXPECT_EQ(net.Point(0, 2).DistanceTo(before.Point(0, 2)), 0.0);
    for (int k = 1; k < n; ++k) {
        EXPECT_GT(net.Point(k, 2).DistanceTo(before.Point(k, 2)), net.Point(k - 1, 2).DistanceTo(before.Point(k - 1, 2)))
            << "row " << k;
    }
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(net.Point(k, 1).DistanceTo(before.Point(k, 1)), 0.0) << "row " << k;
    }
}

TEST(BlendSegmentEndTangents, TwoPointsChangeOnlyTheirOwnEndRows) {
    SegmentSpec spec;
    spec.count = 2;
    auto segment = MakeSegment(spec);
    TanAsk(segment->m_StartBoundary, 1, TanTurned(30.0));
    const double c = std::cos(kPi / 6.0);
    const double s = std::sin(kPi / 6.0);
    TanAsk(segment->m_EndBoundary, 2,
                 Krx3DVector(-c, 0.0, -s) * std::cos(30.0 * kTanDeg) + Krx3DVector(0.0, 1.0, 0.0) * std::sin(30.0 * kTanDeg));
    SectionNet net = TanHandNet(*segment, true, true);
    const SectionNet before = net;
    TanApply(TanRevision(segment), net, 1, 1);
    EXPECT_GT(net.Point(0, 1).DistanceTo(before.Point(0, 1)), 1e-3);
    EXPECT_EQ(net.Point(0, 2).DistanceTo(before.Point(0, 2)), 0.0);
    EXPECT_EQ(net.Point(1, 1).DistanceTo(before.Point(1, 1)), 0.0);
    EXPECT_GT(net.Point(1, 2).DistanceTo(before.Point(1, 2)), 1e-3);
}

TEST(BlendSegmentEndTangents, ModeOneTakesTheCrossDerivativeAndDropsAShortOne) {
    // Mode 1 asks for the support's cross derivative: on side 1 that is
    // along +x, so a leg turned away from it is turned back.
    auto segment = MakeSegment(SegmentSpec());
    segment->m_StartBoundary.m_TangentMode1 = 1;
    segment->m_IsoDirection1 = 0;
    segment->m_IsoDirection2 = 0;
    SectionNet net = TanHandNet(*segment, true, true);
    // Turn the start row's leg by 10 degrees within the tangent plane.
    const Krx3DPoint p0 = net.Point(0, 0);
    const Krx3DPoint p1 = p0 + TanTurned(10.0) * 4.0;
    net.coordinates[3] = p1.GetX();
    net.coordinates[4] = p1.GetY();
    net.coordinates[5] = p1.GetZ();
    int modes[4] = {-1, -1, -1, -1};
    TanApply(TanRevision(segment), net, 1, 1, modes);
    EXPECT_LT((net.Point(0, 1) - net.Point(0, 0)).AngleTo(Krx3DVector(1.0, 0.0, 0.0)), 1e-9);
    EXPECT_EQ(modes[0], 1);
    EXPECT_EQ(modes[1], 0);
    EXPECT_EQ(modes[2], 0);
    EXPECT_EQ(modes[3], 0);
}

namespace {

// Side 1 on the plane z = 0 parametrised at 20 degrees to the rail, so that
// the support's derivative along the contact and the contact tangent
// differ; the contacts on x = 0 lie on no iso line.
HevKrRefPtr<HevKrBlendSegment> TanTurnedParameterSegment(int count) {
    const double c = std::cos(20.0 * kTanDeg);
    const double s = std::sin(20.0 * kTanDeg);
    const Krx3DPoint origin(5.0, 0.0, 0.0);
    const Krx3DVector du(-10.0 * c, -10.0 * s, 0.0);
    const Krx3DVector dv(-10.0 * s, 10.0 * c, 0.0);
    const KrxKnotVector k2(2, 0.0, 1.0, 0.001);
    auto s1 = HevKrMakeRef<KrxNurbsDiPar>(k2, k2, 3, false);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            s1->SetControlPoint(i, j, origin + du * double(i) + dv * double(j));
        }
    }
    auto s2 = MakeSide2();
    auto segment = HevKrRefPtr<HevKrBlendSegment>::Adopt(new HevKrBlendSegment320(1));
    segment->SetInputs(nullptr, s1, s2, -1, -1);
    for (int k = 0; k < count; ++k) {
        const double y = 1.0 + 7.0 * k / (count - 1);
        const double uv1[2] = {(5.0 * c - y * s) / 10.0, (5.0 * s + y * c) / 10.0};
        const double uv2[2] = {0.0, y / kW};
        Krx3DPoint p1, p2;
        Krx3DVector n1, n2;
        s1->EvaluatePointTo(uv1, p1);
        s1->EvaluateNormal(uv1, n1);
        s2->EvaluatePointTo(uv2, p2);
        s2->EvaluateNormal(uv2, n2);
        HevKrRefPtr<HevKrBlendPoint> point;
        MakeBlendPoint(point, y, s1.Get(), uv1, p1, Krx3DVector(0.0, 1.0, 0.0), n1, 1.0, 0.0, Krx3DVector(), nullptr, y,
                       s2.Get(), uv2, p2, Krx3DVector(0.0, 1.0, 0.0), n2, 1.0, 0.0, Krx3DVector(), nullptr, y, 1);
        segment->AddPoint(point);
    }
    segment->m_IsoDirection1 = 0;
    segment->m_IsoDirection2 = 0;
    return segment;
}

}  // namespace

// A planar boundary asks for the direction in which its plane meets the
// support's tangent plane. When that direction lies within 5 degrees of the
// support's derivative along the contact, the leg's inner point slides along
// the contact tangent instead.
struct TanPlanarCase {
    double planeDegrees;   // the plane holds the normal and this direction (from +y toward -x)
    bool alongTangent;     // the slide runs along the contact tangent
};

class BlendSegmentEndTangentsPlanar : public ::testing::TestWithParam<TanPlanarCase> {};

TEST_P(BlendSegmentEndTangentsPlanar, LegTurnsIntoThePlaneAndSlidesAlongTheChosenDirection) {
    const TanPlanarCase& c = GetParam();
    auto segment = TanTurnedParameterSegment(4);
    SectionNet net = TanHandNet(*segment, true, false);
    const SectionNet before = net;
    const Krx3DVector e(-std::sin(c.planeDegrees * kTanDeg), std::cos(c.planeDegrees * kTanDeg), 0.0);
    segment->m_StartBoundary.m_IsPlanar = true;
    segment->m_StartBoundary.m_Plane = KrxMatPlane(net.Point(0, 0), e, Krx3DVector(0.0, 0.0, 1.0));
    TanApply(TanRevision(segment), net, 1, 0);
    const Krx3DVector leg = net.Point(0, 1) - net.Point(0, 0);
    EXPECT_LT(leg.LineAngleTo(e), 1e-9);
    const Krx3DVector move = net.Point(0, 1) - before.Point(0, 1);
    ASSERT_GT(move.Length(), 1e-3);
    const Krx3DVector slide = c.alongTangent ? Krx3DVector(0.0, 1.0, 0.0)
                                             : Krx3DVector(-std::sin(20.0 * kTanDeg), std::cos(20.0 * kTanDeg), 0.0);
    EXPECT_LT(move.LineAngleTo(slide), 1e-9);
    // Side 2 has no inner point of its own: its contact stays.
    for (int k = 0; k < net.sectionCount; ++k) {
        EXPECT_EQ(net.Point(k, 2).DistanceTo(before.Point(k, 2)), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Planes, BlendSegmentEndTangentsPlanar,
                         ::testing::Values(TanPlanarCase{18.0, true}, TanPlanarCase{22.0, true}, TanPlanarCase{40.0, false},
                                           TanPlanarCase{-10.0, false}));

TEST(BlendSegmentEndTangents, LinesThatNeverCrossLeaveTheSideAtBothEnds) {
    // A support that degenerates into a line along the rail: both of its
    // derivatives run along the contact, so no slide line crosses the
    // required direction along the rail, with either iso direction.
    const KrxKnotVector k2(2, 0.0, 1.0, 0.001);
    auto s1 = HevKrMakeRef<KrxNurbsDiPar>(k2, k2, 3, false);
    s1->SetControlPoint(0, 0, Krx3DPoint(0.0, 0.0, 0.0));
    s1->SetControlPoint(1, 0, Krx3DPoint(0.0, 5.0, 0.0));
    s1->SetControlPoint(0, 1, Krx3DPoint(0.0, 10.0, 0.0));
    s1->SetControlPoint(1, 1, Krx3DPoint(0.0, 15.0, 0.0));
    auto s2 = MakeSide2();
    auto segment = HevKrRefPtr<HevKrBlendSegment>::Adopt(new HevKrBlendSegment320(1));
    segment->SetInputs(nullptr, s1, s2, -1, -1);
    for (int k = 0; k < 4; ++k) {
        const double v = 0.1 + 0.25 * k;
        auto point = MakeStation(s1, v, s2, v, v);
        segment->AddPoint(point);
    }
    segment->m_IsoDirection1 = 0;
    segment->m_IsoDirection2 = 0;
    TanAsk(segment->m_StartBoundary, 1, Krx3DVector(0.0, 1.0, 0.0));
    TanAsk(segment->m_EndBoundary, 1, Krx3DVector(0.0, 1.0, 0.0));
    // Side 2 is asked too and does change.
    const double c = std::cos(kPi / 6.0);
    const double s = std::sin(kPi / 6.0);
    TanAsk(segment->m_StartBoundary, 2,
                 Krx3DVector(-c, 0.0, -s) * std::cos(30.0 * kTanDeg) + Krx3DVector(0.0, 1.0, 0.0) * std::sin(30.0 * kTanDeg));
    SectionNet net = TanHandNet(*segment, true, true);
    const SectionNet before = net;
    TanApply(TanRevision(segment), net, 1, 1);
    for (int k = 0; k < net.sectionCount; ++k) {
        EXPECT_EQ(net.Point(k, 1).DistanceTo(before.Point(k, 1)), 0.0) << "row " << k;
    }
    EXPECT_GT(net.Point(0, 2).DistanceTo(before.Point(0, 2)), 1e-3);
    EXPECT_TRUE(AllFinite(net.coordinates));
}

TEST(BlendSegmentEndTangents, FinishedSectionsLeaveTheSupportsInTheAskedDirections) {
    // Through the whole section computation, with curvature sides: the end
    // sections' derivatives at their contacts, by finite differences, run
    // along the asked directions.
    for (int continuity : {1, 2, 3}) {
        SegmentSpec spec;
        spec.shape.a = 0.02;
        auto segment = MakeSegment(spec);
        const Krx3DVector start = TanTurned(25.0);
        const double c = std::cos(kPi / 6.0);
        const double s = std::sin(kPi / 6.0);
        const Krx3DVector end =
            Krx3DVector(-c, 0.0, -s) * std::cos(15.0 * kTanDeg) + Krx3DVector(0.0, -1.0, 0.0) * std::sin(15.0 * kTanDeg);
        TanAsk(segment->m_StartBoundary, 1, start);
        TanAsk(segment->m_EndBoundary, 2, end);
        SectionCall call;
        call.continuity1 = continuity;
        call.continuity2 = continuity;
        call.harmoniseTangents = true;
        call.harmoniseCurvatures = true;
        const SectionNet net = Compute(*segment, call);
        ASSERT_EQ(net.sectionCount, spec.count);
        Krx3DVector d1, d2;
        EndDerivatives(net.Row(0), true, d1, d2);
        EXPECT_LT(d1.AngleTo(start), 1e-6) << "continuity " << continuity;
        EndDerivatives(net.Row(net.sectionCount - 1), false, d1, d2);
        EXPECT_LT((-d1).AngleTo(end), 1e-6) << "continuity " << continuity;
    }
}

namespace {

// Side 1 on a plane patch whose edge v = 0 leaves the rail's first corner
// at 26.6 degrees to +x while the cross derivative at the first contact
// (v = 0.1) runs at 21.8 degrees: a sharp edge of the support's face gives
// another direction than the support.
struct TanSkewedCornerSegment {
    HevKrRefPtr<KrxNurbsDiPar> s1;
    HevKrRefPtr<HevKrBlendSegment> segment;
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(3, 10);

    TanSkewedCornerSegment() {
        const KrxKnotVector k2(2, 0.0, 1.0, 0.001);
        s1 = HevKrMakeRef<KrxNurbsDiPar>(k2, k2, 3, false);
        s1->SetControlPoint(0, 0, Krx3DPoint(0.0, 0.0, 0.0));
        s1->SetControlPoint(1, 0, Krx3DPoint(-10.0, -5.0, 0.0));
        s1->SetControlPoint(0, 1, Krx3DPoint(0.0, 10.0, 0.0));
        s1->SetControlPoint(1, 1, Krx3DPoint(-10.0, 15.0, 0.0));
        auto s2 = MakeSide2();
        segment = HevKrRefPtr<HevKrBlendSegment>::Adopt(new HevKrBlendSegment320(1));
        segment->SetInputs(nullptr, s1, s2, -1, -1);
        for (double v : {0.1, 0.4, 0.7}) {
            segment->AddPoint(MakeStation(s1, v, s2, v, v));
        }
        segment->m_IsoDirection1 = 0;
        segment->m_IsoDirection2 = 0;
        segment->m_StartBoundary.m_TangentMode1 = 1;
    }
};

}  // namespace

TEST(BlendSegmentEndTangents, ModeOneTakesASharpEdgeOfTheSupportShapeNearTheContact) {
    TanSkewedCornerSegment fixture;
    HevKrRefPtr<HevKrTopObject> shape(
        GetBoundTopFactory(nullptr)->CreateBodyFromSurface(fixture.config.Get(), fixture.s1, 1));
    ASSERT_TRUE(shape);
    const Krx3DVector edge(-10.0, -5.0, 0.0);
    const Krx3DVector cross(-10.0, -4.0, 0.0);
    for (bool withShape : {true, false}) {
        SectionNet net = TanHandNet(*fixture.segment, true, true);
        int modes[4];
        const int referencesBefore = shape->AddRef() - 1;
        shape->Release();
        static_cast<HevKrBlendSegment320&>(*fixture.segment)
            .ApplyBoundaryTangents(net.formsCount, net.coordinates, 1, 1, 1.5,
                                   withShape ? shape : HevKrRefPtr<HevKrTopObject>(), nullptr, modes);
        const int referencesAfter = shape->AddRef() - 1;
        shape->Release();
        EXPECT_EQ(referencesAfter, referencesBefore);
        const Krx3DVector leg = net.Point(0, 1) - net.Point(0, 0);
        EXPECT_LT(leg.LineAngleTo(withShape ? edge : cross), 1e-9) << (withShape ? "with" : "without") << " shape";
    }
}

TEST(BlendSegmentEndTangents, TheBaseVersionAlwaysKeepsTheLegLengths) {
    // The base class's own section computation keeps the legs' lengths also
    // for large corrections, where the revision takes the crossing.
    for (bool base : {true, false}) {
        SegmentSpec spec;
        auto model = MakeSegment(spec);
        HevKrRefPtr<HevKrBlendSegment> segment = base ? HevKrMakeRef<HevKrBlendSegment>(1)
                                                      : HevKrRefPtr<HevKrBlendSegment>::Adopt(new HevKrBlendSegment320(1));
        HevKrRefPtr<KrxNurbsDiPar> s1, s2;
        model->GetSupports(s1, s2);
        segment->SetInputs(nullptr, s1, s2, -1, -1);
        for (const auto& point : model->m_Points) {
            segment->AddPoint(point);
        }
        TanAsk(segment->m_StartBoundary, 1, TanTurned(30.0));
        SectionCall call;
        const SectionNet plain = Compute(*model, call);
        const SectionNet net = Compute(*segment, call);
        ASSERT_EQ(net.sectionCount, plain.sectionCount);
        const Krx3DVector leg = net.Point(0, 1) - net.Point(0, 0);
        const double plainLength = (plain.Point(0, 1) - plain.Point(0, 0)).Length();
        EXPECT_LT(leg.AngleTo(TanTurned(30.0)), 1e-9) << (base ? "base" : "revision");
        if (base) {
            EXPECT_NEAR(leg.Length(), plainLength, 1e-9);
        } else {
            EXPECT_GT(std::fabs(leg.Length() - plainLength), 0.01);
        }
    }
}

TEST(BlendSegmentEndTangents, ACrossingOnTheContactWithoutAnotherSlideLeavesTheLeg) {
    // The start leg runs along the rail; the slide line (the contact
    // tangent, since the direction is given) then meets the required line
    // at the contact itself, and the contact tangent offers no other slide:
    // the leg is left as it is rather than collapsed onto the contact.
    auto segment = MakeSegment(SegmentSpec());
    TanAsk(segment->m_StartBoundary, 1, Krx3DVector(1.0, 0.0, 0.0));
    SectionNet net = TanHandNet(*segment, true, true);
    for (int k = 0; k < net.sectionCount; ++k) {
        const Krx3DPoint p1 = net.Point(k, 0) + Krx3DVector(0.0, 4.0, 0.0);
        const std::size_t at = 3 * (static_cast<std::size_t>(net.formsCount) * k + 1);
        net.coordinates[at] = p1.GetX();
        net.coordinates[at + 1] = p1.GetY();
        net.coordinates[at + 2] = p1.GetZ();
    }
    const SectionNet before = net;
    TanApply(TanRevision(segment), net, 1, 1);
    EXPECT_EQ(MaxDistance(net.coordinates, before.coordinates), 0.0);
}

TEST(BlendSegmentEndTangents, TheSectionComputationHandsBackTheShapesReferences) {
    TanSkewedCornerSegment fixture;
    HevKrRefPtr<HevKrTopObject> shape(
        GetBoundTopFactory(nullptr)->CreateBodyFromSurface(fixture.config.Get(), fixture.s1, 1));
    ASSERT_TRUE(shape);
    const int before = shape->AddRef() - 1;
    shape->Release();
    SectionNet net;
    fixture.segment->ComputeSections(1, 2, 2, 1.0, 1.0, 1, 1, net.formsCount, net.sectionCount, net.coordinates,
                                     nullptr, 1.5, shape, shape, false, false);
    EXPECT_EQ(net.sectionCount, 3);
    const int after = shape->AddRef() - 1;
    shape->Release();
    EXPECT_EQ(after, before);
    // The sharp edge decided the start leg.
    const Krx3DVector leg = net.Point(0, 1) - net.Point(0, 0);
    EXPECT_LT(leg.LineAngleTo(Krx3DVector(-10.0, -5.0, 0.0)), 1e-9);
}
