// The segment's summaries over its blend points: contact angles, approach
// states, chord crossings, orientation agreement and iso consistency, on the
// floor z = 0 and the wall x = 5.
#include <gtest/gtest.h>

#include <cmath>

#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/tests/BlendSegmentTestSupport.h"

using namespace BlendSegmentTestSupport;

namespace {

constexpr double kSegContactDegrees = 57.29577951308232;

// A station with its floor contact at the floor's parameters (u, v) and no
// second support: side 2 is the point given.
HevKrRefPtr<HevKrBlendPoint> SegContactFloorStation(const HevKrRefPtr<KrxNurbsDiPar>& floor, double parameter,
                                                    double u, double v, const Krx3DPoint& point2) {
    StationSpec spec;
    spec.parameter = parameter;
    spec.uv1[0] = u;
    spec.uv1[1] = v;
    spec.point2 = point2;
    return MakeStation(floor, nullptr, spec);
}

// Line angle in degrees between a support normal and the chord.
double SegContactLineAngle(const Krx3DVector& normal, const Krx3DVector& chord) {
    return std::acos(std::fabs(normal.Dot(chord)) / (normal.Length() * chord.Length())) * kSegContactDegrees;
}

}  // namespace

TEST(BlendSegmentContact, MinimumContactAnglesOnlyFall) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    const double runs[2][2][2] = {{{2.0, 4.0}, {1.0, 3.0}}, {{4.5, 1.0}, {3.0, 6.0}}};  // (x1, z2) per station
    auto segment = MakeSegment(floor, wall);
    double lowest1 = 90.0;
    double lowest2 = 90.0;
    for (const auto& run : runs) {
        segment->m_Points.clear();
        for (int i = 0; i < 2; ++i) {
            const double x1 = run[i][0];
            const double z2 = run[i][1];
            segment->AddPoint(FloorWallStation(floor, wall, i, x1, 2.0 + i, z2));
            const Krx3DVector chord(5.0 - x1, 0.0, z2);
            lowest1 = std::min(lowest1, SegContactLineAngle(Krx3DVector(0, 0, 1), chord));
            lowest2 = std::min(lowest2, SegContactLineAngle(Krx3DVector(1, 0, 0), chord));
        }
        double spread = -1.0;
        const int code = segment->UpdateContactAngles(&spread);
        EXPECT_GE(code, 1);
        EXPECT_LE(code, 6);
        EXPECT_GE(spread, 0.0);
        double angle1 = 0.0;
        double angle2 = 0.0;
        segment->GetMinContactAngles(angle1, angle2);
        EXPECT_NEAR(angle1, lowest1, 1e-9);
        EXPECT_NEAR(angle2, lowest2, 1e-9);
    }
    // Side 1's smallest angle comes from the second run (chord (2, 0, 6)),
    // side 2's from the first (chord (4, 0, 3)): the second run did not
    // raise it.
    EXPECT_NEAR(lowest1, SegContactLineAngle(Krx3DVector(0, 0, 1), Krx3DVector(2.0, 0, 6.0)), 1e-12);
    EXPECT_NEAR(lowest2, SegContactLineAngle(Krx3DVector(1, 0, 0), Krx3DVector(4.0, 0, 3.0)), 1e-12);
}

TEST(BlendSegmentContact, ApproachStatesAreRaisedNeverLowered) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    // Side 2 without a support: a chord straight up from the floor runs
    // along the floor's normal.
    auto segment = MakeSegment(floor, nullptr);
    segment->AddPoint(SegContactFloorStation(floor, 0.0, 0.2, 0.3, Krx3DPoint(2.0, 3.0, 4.0)));
    segment->UpdateApproachStates();
    EXPECT_EQ(segment->m_ApproachState1, 2);
    EXPECT_EQ(segment->m_ApproachState2, -1);

    // A chord across the corner does not lower it.
    segment->m_Points.clear();
    segment->AddPoint(FloorWallStation(floor, wall, 0.0, 2.0, 3.0, 3.0));
    segment->UpdateApproachStates();
    EXPECT_EQ(segment->m_ApproachState1, 2);

    // Across the corner alone: no side lies along its normal.
    auto corner = MakeSegment(floor, wall);
    corner->AddPoint(FloorWallStation(floor, wall, 0.0, 2.0, 3.0, 3.0));
    corner->AddPoint(FloorWallStation(floor, wall, 1.0, 2.0, 4.0, 3.0));
    corner->UpdateApproachStates();
    EXPECT_LT(corner->m_ApproachState1, 2);
    EXPECT_LT(corner->m_ApproachState2, 2);
}

TEST(BlendSegmentContact, AllChordsCrossProperlyFailsAtTheFirstStationThatDoesNot) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    auto segment = MakeSegment(floor, wall);
    segment->AddPoint(FloorWallStation(floor, wall, 0.0, 2.0, 1.0, 3.0));
    segment->AddPoint(FloorWallStation(floor, wall, 1.0, 3.0, 2.0, 1.0));
    EXPECT_EQ(segment->AllChordsCrossProperly(), 1);
    // A station without its second support has no proper crossing.
    segment->AddPoint(SegContactFloorStation(floor, 2.0, 0.2, 0.3, Krx3DPoint(5.0, 3.0, 3.0)));
    EXPECT_EQ(segment->AllChordsCrossProperly(), 0);
}

TEST(BlendSegmentContact, OrientationAgreementTurnsWithTheOrientationAndKeepsDecidedValues) {
    auto floor = FloorPlane();
    // Contacts on the floor's domain start u = 0, the rail along y.
    auto along = [&](int orientation) {
        auto segment = MakeSegment(floor, nullptr);
        segment->m_Orientation1 = orientation;
        for (int i = 0; i < 3; ++i) {
            segment->AddPoint(SegContactFloorStation(floor, i, 0.0, 0.2 + 0.3 * i, Krx3DPoint(0, 0, 5)));
        }
        return segment;
    };
    int plus1 = 0;
    int plus2 = 0;
    along(1)->GetOrientationAgreement(plus1, plus2);
    int minus1 = 0;
    int minus2 = 0;
    along(-1)->GetOrientationAgreement(minus1, minus2);
    EXPECT_NE(plus1, 0);
    EXPECT_EQ(minus1, -plus1);
    // No support on side 2: undecided.
    EXPECT_EQ(plus2, 0);
    EXPECT_EQ(minus2, 0);
    // A decided value is never changed.
    int decided1 = -plus1;
    int decided2 = 7;
    along(1)->GetOrientationAgreement(decided1, decided2);
    EXPECT_EQ(decided1, -plus1);
    EXPECT_EQ(decided2, 7);
    // An orientation of 0 decides nothing.
    int zero1 = 0;
    int zero2 = 0;
    along(0)->GetOrientationAgreement(zero1, zero2);
    EXPECT_EQ(zero1, 0);
}

TEST(BlendSegmentContact, IsoConsistencyGrades) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    // Rails along y: on the floor the cross derivative further from the
    // contact tangent is d/du (direction 0), on the wall d/dv (direction
    // 1), as the classification of the contacts says.
    auto segment = MakeSegment(floor, wall);
    for (int i = 0; i < 5; ++i) {
        segment->AddPoint(FloorWallStation(floor, wall, i, 3.0, 1.0 + 2.0 * i, 2.0));
    }
    int grade1 = -1;
    int grade2 = -1;
    segment->CheckIsoConsistency(grade1, grade2);
    EXPECT_EQ(segment->m_IsoDirection1, 0);
    EXPECT_EQ(segment->m_IsoDirection2, 1);
    EXPECT_EQ(grade1, 2);
    EXPECT_EQ(grade2, 2);
    // The samples agree with each other but not with the segment.
    segment->m_IsoDirection1 = 1;
    segment->CheckIsoConsistency(grade1, grade2);
    EXPECT_EQ(grade1, 1);
    EXPECT_EQ(grade2, 2);
    // One station whose rail runs along x: the samples disagree.
    segment->m_Points[4]->tangent1 = Krx3DVector(1, 0, 0);
    segment->CheckIsoConsistency(grade1, grade2);
    EXPECT_EQ(grade1, 0);
}

TEST(BlendSegmentContact, IsoConsistencyOfASinglePoint) {
    // The single point is sampled five times: the samples agree, but the
    // segment could not classify one point, so a side with a support grades
    // 1 and a side without one 2.
    auto floor = FloorPlane();
    auto segment = MakeSegment(floor, nullptr);
    segment->AddPoint(SegContactFloorStation(floor, 0.0, 0.5, 0.5, Krx3DPoint(0, 0, 5)));
    int grade1 = -1;
    int grade2 = -1;
    segment->CheckIsoConsistency(grade1, grade2);
    EXPECT_EQ(segment->m_IsoDirection1, -1);
    EXPECT_EQ(grade1, 1);
    EXPECT_EQ(grade2, 2);
    // The orientation agreement asks that single point.
    int agreement1 = 0;
    int agreement2 = 0;
    segment->GetOrientationAgreement(agreement1, agreement2);
    EXPECT_EQ(agreement1, 0);  // no iso direction: undecided
}
