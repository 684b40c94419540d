// Reversal, merging, tension laws, curvature ramps and junctions of blend
// segments on the floor z = 0 and the wall x = 5, with stations along y.
#include <gtest/gtest.h>

#include <cmath>

#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/tests/BlendSegmentTestSupport.h"

using namespace BlendSegmentTestSupport;

namespace {

// A station with its floor contact at (2, y, 0) and its wall contact at
// (5, y, 3).
HevKrRefPtr<HevKrBlendPoint> SegMergeStation(const HevKrRefPtr<KrxNurbsDiPar>& floor,
                                             const HevKrRefPtr<KrxNurbsDiPar>& wall, double parameter, double y,
                                             double railCurvature1 = 0.0, double railCurvature2 = 0.0) {
    StationSpec spec;
    spec.parameter = parameter;
    spec.uv1[0] = 0.2;
    spec.uv1[1] = y / 10.0;
    spec.uv2[0] = y / 10.0;
    spec.uv2[1] = 0.3;
    spec.railCurvature1 = railCurvature1;
    spec.railCurvature2 = railCurvature2;
    return MakeStation(floor, wall, spec);
}

// Stations at the given parameters and y values.
HevKrRefPtr<HevKrBlendSegment> SegMergeChain(const HevKrRefPtr<KrxNurbsDiPar>& floor,
                                             const HevKrRefPtr<KrxNurbsDiPar>& wall,
                                             const std::vector<double>& parameters, const std::vector<double>& ys) {
    auto segment = MakeSegment(floor, wall);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        segment->AddPoint(SegMergeStation(floor, wall, parameters[i], ys[i]));
    }
    return segment;
}

HevKrRefPtr<KrxKnotVector> SegMergeKnots(const std::vector<double>& knots, const std::vector<int>& multiplicities) {
    return HevKrRefPtr<KrxKnotVector>::Adopt(
        new KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(), multiplicities.data()));
}

std::vector<double> SegMergeParameters(const HevKrBlendSegment& segment) {
    std::vector<double> out;
    for (const auto& point : segment.m_Points) {
        out.push_back(point->GetParameter());
    }
    return out;
}

// (x, y, z) turned by the angle about the unit axis.
Krx3DVector SegMergeTurned(const Krx3DVector& v, const Krx3DVector& axis, double angle) {
    return v * std::cos(angle) + axis.Cross(v) * std::sin(angle) + axis * (axis.Dot(v) * (1.0 - std::cos(angle)));
}

// The floor turned by 0.2 about the line of direction (1, 1, 0) through the
// floor contact (2, 2, 0) of a junction: its tangent plane meets the floor
// along that line, off the sections' legs. `du` and `dv` are its U and V
// directions.
HevKrRefPtr<KrxNurbsDiPar> SegMergeKinkedFloor(Krx3DVector& du, Krx3DVector& dv) {
    const Krx3DVector axis = Krx3DVector(1, 1, 0) * (1.0 / std::sqrt(2.0));
    du = SegMergeTurned(Krx3DVector(10, 0, 0), axis, 0.2);
    dv = SegMergeTurned(Krx3DVector(0, 10, 0), axis, 0.2);
    return BlendPointTestSupport::PlanePatch(Krx3DPoint(2, 2, 0) - du * 0.2 - dv * 0.2, du, dv);
}

}  // namespace

TEST(BlendSegmentMerge, ReverseMirrorsPointsBoundariesAndTheKnotVector) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    const std::vector<double> parameters = {0.0, 0.5, 1.5, 2.0, 4.0, 5.0};
    const std::vector<double> ys = {0.0, 1.0, 3.0, 4.0, 8.0, 10.0};
    auto segment = SegMergeChain(floor, wall, parameters, ys);
    segment->m_InternalBoundaries = {2};
    auto knots = SegMergeKnots({0.0, 1.0, 3.5, 5.0}, {4, 1, 2, 4});
    segment->SetKnotVector(knots);
    std::vector<HevKrBlendPoint*> before;
    for (const auto& point : segment->m_Points) {
        before.push_back(point.Get());
    }

    segment->Reverse();
    ASSERT_EQ(segment->GetNumberOfPoints(), 6);
    for (int i = 0; i < 6; ++i) {
        // The old last point comes first, with its parameter mirrored in
        // the range [0, 5].
        EXPECT_EQ(segment->GetPoint(i), before[static_cast<std::size_t>(5 - i)]);
        EXPECT_DOUBLE_EQ(segment->GetPoint(i)->GetParameter(), 5.0 - parameters[static_cast<std::size_t>(5 - i)]);
        EXPECT_EQ(before[static_cast<std::size_t>(i)]->GetRefCount(), 1);
    }
    EXPECT_EQ(segment->m_InternalBoundaries, std::vector<int>{3});
    // The knot vector runs the other way now: knots mirrored, their
    // multiplicities in reverse order. The shared original is untouched.
    ASSERT_TRUE(segment->m_KnotVector);
    EXPECT_NE(segment->m_KnotVector.Get(), knots.Get());
    const KrxKnotVector& reversed = *segment->m_KnotVector;
    ASSERT_EQ(reversed.GetNumberOfKnots(), 4);
    const double mirrored[] = {0.0, 1.5, 4.0, 5.0};
    const int multiplicity[] = {4, 2, 1, 4};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(reversed.GetKnot(k), mirrored[k], 1e-12);
        EXPECT_EQ(reversed.GetMultiplicity(k), multiplicity[k]);
    }
    EXPECT_NEAR(knots->GetKnot(1), 1.0, 1e-15);

    // Twice is the identity.
    segment->Reverse();
    EXPECT_EQ(SegMergeParameters(*segment), parameters);
    EXPECT_EQ(segment->m_InternalBoundaries, std::vector<int>{2});
    EXPECT_NEAR(segment->m_KnotVector->GetKnot(1), 1.0, 1e-12);
}

TEST(BlendSegmentMerge, AReversedSegmentMergesWithIncreasingParametersAndKnots) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    // Made running against the chain: its stations go from y = 2 back to
    // 0, its knot line at parameter 0.5 lies at y = 1.5.
    auto against = SegMergeChain(floor, wall, {0.0, 0.5, 1.0, 2.0}, {2.0, 1.5, 1.0, 0.0});
    against->SetKnotVector(SegMergeKnots({0.0, 0.5, 2.0}, {4, 1, 4}));
    auto follower = SegMergeChain(floor, wall, {0.0, 1.0, 2.0}, {2.0, 3.0, 4.0});
    follower->SetKnotVector(SegMergeKnots({0.0, 1.0, 2.0}, {4, 1, 4}));

    against->Reverse();
    ASSERT_EQ(against->MergeWith(follower, 0.6, true), 0);
    const std::vector<double> parameters = SegMergeParameters(*against);
    ASSERT_EQ(parameters.size(), 6u);
    for (std::size_t i = 1; i < parameters.size(); ++i) {
        EXPECT_GT(parameters[i], parameters[i - 1]);
    }
    // The knot vector spans the points' range and its inner knots sit where
    // the knot lines lie along the chain: y = 1.5 (parameter 1.5), the joint
    // (2) and the follower's knot at y = 3 (3).
    const KrxKnotVector& knots = *against->m_KnotVector;
    EXPECT_NEAR(knots.GetFirstKnot(), parameters.front(), 1e-12);
    EXPECT_NEAR(knots.GetLastKnot(), parameters.back(), 1e-12);
    ASSERT_EQ(knots.GetNumberOfKnots(), 5);
    const double expected[] = {0.0, 1.5, 2.0, 3.0, 4.0};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(knots.GetKnot(k), expected[k], 1e-12);
        if (k > 0) {
            EXPECT_GT(knots.GetKnot(k), knots.GetKnot(k - 1));
        }
    }
    // Every station's y runs with its parameter.
    for (std::size_t i = 1; i < against->m_Points.size(); ++i) {
        Krx3DPoint a;
        Krx3DPoint b;
        Krx3DPoint unused;
        against->m_Points[i - 1]->GetContactPoints(a, unused);
        against->m_Points[i]->GetContactPoints(b, unused);
        EXPECT_GT(b[1], a[1]);
    }
}

TEST(BlendSegmentMerge, MergeWithTheFollowerCases) {
    // The relative curvature jump r = |k1 - k2| / (|k1| + |k2|) of a pair
    // k1 = 1, k2 = (1 - r) / (1 + r).
    auto jump = [](double r) { return (1.0 - r) / (1.0 + r); };
    struct Case {
        const char* what;
        double k1, k2;  // rail curvatures of side 1 at the joint
        bool mergeFlag;
        double followerStartY;
        int result;
        std::vector<int> boundaries;
    };
    const Case cases[] = {
        {"no curvature", 0.0, 0.0, true, 2.0, 0, {}},
        {"curvatures 1.0 and 0.2: r = 0.667 above 0.6", 1.0, 0.2, true, 2.0, 1, {}},
        {"a jump of 0.1 is an internal boundary", 1.0, jump(0.1), true, 2.0, 0, {2}},
        {"a jump of 0.05 is not", 1.0, jump(0.05), true, 2.0, 0, {}},
        {"merge flag clear", 0.0, 0.0, false, 2.0, 1, {}},
        {"the follower starts 0.5 away", 0.0, 0.0, true, 2.5, 1, {}},
    };
    for (const Case& c : cases) {
        auto floor = FloorPlane();
        auto wall = WallPlane();
        auto segment = MakeSegment(floor, wall);
        segment->AddPoint(SegMergeStation(floor, wall, 0.0, 0.0));
        segment->AddPoint(SegMergeStation(floor, wall, 1.0, 1.0));
        segment->AddPoint(SegMergeStation(floor, wall, 2.0, 2.0, c.k1));
        auto follower = MakeSegment(floor, wall);
        follower->AddPoint(SegMergeStation(floor, wall, 10.0, c.followerStartY, c.k2));
        follower->AddPoint(SegMergeStation(floor, wall, 10.5, 3.0));
        follower->AddPoint(SegMergeStation(floor, wall, 11.5, 4.0));
        follower->m_InternalBoundaries = {1};
        EXPECT_EQ(segment->MergeWith(follower, 0.6, c.mergeFlag), c.result) << c.what;
        if (c.result == 0) {
            // The follower's first point is this segment's last; the others
            // continue the parameters from there.
            EXPECT_EQ(SegMergeParameters(*segment), (std::vector<double>{0.0, 1.0, 2.0, 2.5, 3.5})) << c.what;
            EXPECT_EQ(segment->GetPoint(3), follower->GetPoint(1));
            std::vector<int> boundaries = c.boundaries;
            boundaries.push_back(3);  // the follower's boundary 1, moved by n - 1
            EXPECT_EQ(segment->m_InternalBoundaries, boundaries) << c.what;
        } else {
            EXPECT_EQ(segment->GetNumberOfPoints(), 3) << c.what;
            EXPECT_TRUE(segment->m_InternalBoundaries.empty()) << c.what;
            EXPECT_EQ(follower->GetPoint(0)->GetParameter(), 10.0) << c.what;
        }
    }
}

TEST(BlendSegmentMerge, TheFollowersOrientationsAgreeWhateverTheResult) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    // Closest ends: this first point and the follower's first point. Same
    // supports: the follower takes this segment's orientations; no merge.
    auto segment = SegMergeChain(floor, wall, {0.0, 1.0, 2.0}, {2.0, 3.0, 4.0});
    segment->m_Orientation1 = -1;
    auto follower = SegMergeChain(floor, wall, {0.0, 1.0}, {2.0, 0.0});
    EXPECT_EQ(segment->MergeWith(follower, 0.6, true), 1);
    EXPECT_EQ(follower->m_Orientation1, -1);
    EXPECT_EQ(follower->m_Orientation2, 1);
    EXPECT_EQ(segment->GetNumberOfPoints(), 3);

    // Other support objects: the follower's orientation turns where its
    // oriented normal points against this segment's.
    auto otherFloor = FloorPlane();
    auto other = SegMergeChain(otherFloor, wall, {0.0, 1.0}, {4.0, 5.0});
    other->SetInputs(nullptr, otherFloor, wall, -1, 1);
    segment->m_Orientation1 = 1;
    EXPECT_EQ(segment->MergeWith(other, 0.6, true), 1);
    EXPECT_EQ(other->m_Orientation1, 1);
    // Already agreeing: kept.
    EXPECT_EQ(segment->MergeWith(other, 0.6, true), 1);
    EXPECT_EQ(other->m_Orientation1, 1);

    // Neither support: no merge, even for a follower that continues.
    auto bare = SegMergeChain(floor, wall, {0.0, 1.0}, {0.0, 1.0});
    bare->SetInputs(nullptr, nullptr, nullptr, 1, 1);
    auto bareFollower = SegMergeChain(floor, wall, {0.0, 1.0}, {1.0, 2.0});
    bareFollower->SetInputs(nullptr, nullptr, nullptr, 1, 1);
    EXPECT_EQ(bare->MergeWith(bareFollower, 0.6, true), 1);
    // No points on either side: 1 at once.
    EXPECT_EQ(MakeSegment(floor, wall)->MergeWith(bareFollower, 0.6, true), 1);
    EXPECT_EQ(bare->MergeWith(MakeSegment(floor, wall), 0.6, true), 1);
}

TEST(BlendSegmentMerge, TensionLawsRampAlongTheChainAndSurviveAMerge) {
    // Tension factors from 1 to 2 over two segments of spans 1 and 3: the
    // first runs 1 -> 1.25, the second 1.25 -> 2, so the tension at chain
    // position s is 1 + s / 4 on both.
    auto floor = FloorPlane();
    auto wall = WallPlane();
    auto first = SegMergeChain(floor, wall, {0.0, 0.25, 1.0}, {0.0, 0.5, 2.0});
    auto second = SegMergeChain(floor, wall, {0.0, 1.0, 2.0, 3.0}, {2.0, 4.0, 6.0, 8.0});
    first->SetTensionLaws(1.0, 1.25, 3.0, 2.5);
    second->SetTensionLaws(1.25, 2.0, 2.5, 1.0);
    for (const auto& point : first->m_Points) {
        const double s = point->GetParameter();
        EXPECT_NEAR(first->GetTensionAt(1, s, -1.0), 1.0 + s / 4.0, 1e-12);
        EXPECT_NEAR(first->GetTensionAt(2, s, -1.0), 3.0 - s / 2.0, 1e-12);
    }
    for (const auto& point : second->m_Points) {
        const double s = 1.0 + point->GetParameter();
        EXPECT_NEAR(second->GetTensionAt(1, point->GetParameter(), -1.0), 1.0 + s / 4.0, 1e-12);
        EXPECT_NEAR(second->GetTensionAt(2, point->GetParameter(), -1.0), 3.0 - s / 2.0, 1e-12);
    }
    ASSERT_EQ(first->MergeWith(second, 0.6, true), 0);
    ASSERT_EQ(first->GetNumberOfPoints(), 6);
    for (const auto& point : first->m_Points) {
        const double s = point->GetParameter();
        EXPECT_NEAR(first->GetTensionAt(1, s, -1.0), 1.0 + s / 4.0, 1e-12);
        EXPECT_NEAR(first->GetTensionAt(2, s, -1.0), 3.0 - s / 2.0, 1e-12);
    }
}

TEST(BlendSegmentMerge, TensionLawsOfShortSegments) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    // Points that share one parameter: the range has no length, the start
    // values hold.
    auto still = SegMergeChain(floor, wall, {2.0, 2.0, 2.0}, {0.0, 1.0, 2.0});
    still->SetTensionLaws(1.5, 4.0, 0.5, 3.0);
    ASSERT_TRUE(still->m_TensionLaw1);
    EXPECT_EQ(still->GetTensionAt(1, 2.0, -1.0), 1.5);
    EXPECT_EQ(still->GetTensionAt(2, 2.0, -1.0), 0.5);
    // One point: the values are cleared, the fallback answers.
    auto one = SegMergeChain(floor, wall, {0.0, 1.0}, {0.0, 1.0});
    one->SetTensionLaws(1.5, 4.0, 0.5, 3.0);
    one->RemovePoint(1);
    one->SetTensionLaws(7.0, 7.0, 7.0, 7.0);
    EXPECT_TRUE(one->m_TensionValues1.empty());
    EXPECT_EQ(one->GetTensionAt(1, 0.0, -1.0), -1.0);
    EXPECT_EQ(MakeSegment(floor, wall)->GetTensionAt(1, 0.0, 5.0), 5.0);
    EXPECT_EQ(one->GetTensionAt(3, 0.0, 5.0), 5.0);
}

TEST(BlendSegmentMerge, CurvatureFactorRamp) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    auto segment = SegMergeChain(floor, wall, {1.0, 1.5, 3.0}, {0.0, 1.0, 2.0});
    segment->SetCurvatureFactorRamp(1.0, 3.0, 2.0, 1.0);
    for (const auto& point : segment->m_Points) {
        const double f = (point->GetParameter() - 1.0) / 2.0;
        EXPECT_NEAR(point->curvatureFactor1, 1.0 + 2.0 * f, 1e-12);
        EXPECT_NEAR(point->curvatureFactor2, 2.0 - f, 1e-12);
    }
    // Points that all share one parameter: nothing changes.
    auto still = SegMergeChain(floor, wall, {2.0, 2.0, 2.0}, {0.0, 1.0, 2.0});
    still->SetCurvatureFactorRamp(5.0, 6.0, 7.0, 8.0);
    for (const auto& point : still->m_Points) {
        EXPECT_EQ(point->curvatureFactor1, 1.0);
        EXPECT_EQ(point->curvatureFactor2, 1.0);
    }
}

TEST(BlendSegmentMerge, JunctionLinksFollowTheNormalAngles) {
    // The second segment's supports turned about the rail by a1 (floor) and
    // a2 (wall) through the junction's contacts. Its wall is parametrised
    // the other way round (normal towards -x) and used with orientation -1.
    struct Case {
        double a1, a2;
        bool linked;
    };
    for (const Case& c : {Case{0.005, 0.02, true}, Case{0.005, 0.004, false}, Case{0.02, 0.0, true}}) {
        auto floor = FloorPlane();
        auto wall = WallPlane();
        const Krx3DVector y(0, 1, 0);
        const Krx3DVector du1 = SegMergeTurned(Krx3DVector(10, 0, 0), y, -c.a1);
        const Krx3DVector dv2 = SegMergeTurned(Krx3DVector(0, 0, 10), y, -c.a2);
        auto floor2 = BlendPointTestSupport::PlanePatch(Krx3DPoint(2, 0, 0) - du1 * 0.2, du1, Krx3DVector(0, 10, 0));
        auto wall2 = BlendPointTestSupport::PlanePatch(Krx3DPoint(5, 0, 3) - dv2 * 0.3, dv2, Krx3DVector(0, 10, 0));
        auto s = SegMergeChain(floor, wall, {0.0, 1.0}, {0.0, 2.0});
        auto t = MakeSegment(floor2, wall2);
        for (int i = 0; i < 2; ++i) {
            StationSpec spec;
            spec.parameter = i;
            spec.uv1[0] = 0.2;
            spec.uv1[1] = 0.2 + 0.2 * i;
            spec.uv2[0] = 0.3;
            spec.uv2[1] = 0.2 + 0.2 * i;
            t->AddPoint(MakeStation(floor2, wall2, spec));
        }
        t->m_Orientation2 = -1;
        // Stale links from an earlier chain are replaced or emptied.
        s->m_NextPoint = s->m_Points[0];
        t->m_PreviousPoint = t->m_Points[1];
        double angle1 = -1.0;
        double angle2 = -1.0;
        ConnectBlendSegments(s, t, 1, 0, 0, 2, 2, angle1, angle2, 1, 0);
        EXPECT_NEAR(angle1, c.a1, 1e-9);
        EXPECT_NEAR(angle2, c.a2, 1e-9);
        if (c.linked) {
            EXPECT_EQ(s->m_NextPoint.Get(), t->m_Points.front().Get());
            EXPECT_EQ(t->m_PreviousPoint.Get(), s->m_Points.back().Get());
            EXPECT_EQ(s->m_NextOrientation1, 1);
            EXPECT_EQ(s->m_NextOrientation2, -1);
            EXPECT_EQ(t->m_PreviousOrientation1, 1);
            EXPECT_EQ(t->m_PreviousOrientation2, 1);
        } else {
            EXPECT_FALSE(s->m_NextPoint);
            EXPECT_FALSE(t->m_PreviousPoint);
        }
    }
    // Below 0.01 on both sides with matching orientations: no links.
    auto floor = FloorPlane();
    auto wall = WallPlane();
    auto s = SegMergeChain(floor, wall, {0.0, 1.0}, {0.0, 2.0});
    auto t = SegMergeChain(floor, wall, {0.0, 1.0}, {2.0, 4.0});
    s->m_NextPoint = s->m_Points[0];
    t->m_PreviousPoint = t->m_Points[1];
    double angle1 = -1.0;
    double angle2 = -1.0;
    ConnectBlendSegments(s, t, 1, 0, 0, 2, 2, angle1, angle2, 1, 1);
    EXPECT_NEAR(angle1, 0.0, 1e-12);
    EXPECT_NEAR(angle2, 0.0, 1e-12);
    EXPECT_FALSE(s->m_NextPoint);
    EXPECT_FALSE(t->m_PreviousPoint);
}

TEST(BlendSegmentMerge, AJunctionOfTwoPositionalSidesSharesNothing) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    Krx3DVector du;
    Krx3DVector dv;
    auto floor2 = SegMergeKinkedFloor(du, dv);
    auto s = SegMergeChain(floor, wall, {0.0, 1.0}, {0.0, 2.0});
    auto t = SegMergeChain(floor2, wall, {0.0, 1.0}, {2.0, 4.0});
    double angle1 = 0.0;
    double angle2 = 0.0;
    ConnectBlendSegments(s, t, 1, 0, 0, 2, 2, angle1, angle2, 0, 0);
    EXPECT_GT(angle1, 0.01);
    for (const HevKrBlendSegmentBoundary* record :
         {&s->m_StartBoundary, &s->m_EndBoundary, &t->m_StartBoundary, &t->m_EndBoundary}) {
        EXPECT_EQ(record->GetTangentMode1(), 0);
        EXPECT_EQ(record->GetTangentMode2(), 0);
        EXPECT_EQ(record->GetPointMode1(), 0);
        EXPECT_EQ(record->GetPointMode2(), 0);
    }
}

TEST(BlendSegmentMerge, AKinkedJunctionSharesATangentHandleInBothTangentPlanes) {
    // The second segment's floor is the kinked one.
    auto floor = FloorPlane();
    auto wall = WallPlane();
    Krx3DVector du;
    Krx3DVector dv;
    auto floor2 = SegMergeKinkedFloor(du, dv);
    auto s = SegMergeChain(floor, wall, {0.0, 1.0}, {0.0, 2.0});
    auto t = MakeSegment(floor2, wall);
    for (int i = 0; i < 2; ++i) {
        StationSpec spec;
        spec.parameter = i;
        spec.uv1[0] = 0.2;
        spec.uv1[1] = 0.2 + 0.2 * i;
        spec.uv2[0] = 0.2 + 0.2 * i;
        spec.uv2[1] = 0.3;
        spec.tangent1 = dv * 0.1;
        t->AddPoint(MakeStation(floor2, wall, spec));
    }
    double angle1 = 0.0;
    double angle2 = 0.0;
    ConnectBlendSegments(s, t, 1, 0, 0, 2, 2, angle1, angle2, 1, 1);
    EXPECT_NEAR(angle1, 0.2, 1e-9);
    EXPECT_NEAR(angle2, 0.0, 1e-12);

    const HevKrBlendSegmentBoundary& end = s->m_EndBoundary;
    const HevKrBlendSegmentBoundary& start = t->m_StartBoundary;
    ASSERT_EQ(end.GetTangentMode1(), 2);
    ASSERT_EQ(start.GetTangentMode1(), 2);
    EXPECT_EQ(end.GetPointMode1(), 0);
    // Both ends describe one handle from the common contact.
    const Krx3DPoint contact(2, 2, 0);
    const Krx3DPoint handleS = contact + end.GetTangent1() * (end.GetTangentLength1() / 3.0);
    const Krx3DPoint handleT = contact + start.GetTangent1() * (start.GetTangentLength1() / 3.0);
    EXPECT_LT(handleS.DistanceTo(handleT), 1e-9);
    EXPECT_GT(end.GetTangentLength1(), 0.0);
    // The handle lies in both supports' tangent planes: the section leaves
    // each support tangentially.
    Krx3DVector normal2 = du.Cross(dv);
    normal2.Normalize();
    EXPECT_NEAR((handleS - contact).Dot(Krx3DVector(0, 0, 1)), 0.0, 1e-9);
    EXPECT_NEAR((handleS - contact).Dot(normal2), 0.0, 1e-9);
    // The start and the other end of the segments are left alone.
    EXPECT_EQ(s->m_StartBoundary.GetTangentMode1(), 0);
    EXPECT_EQ(t->m_EndBoundary.GetTangentMode1(), 0);
}

TEST(BlendSegmentMerge, AJunctionWithAnEmptySideDoesNothing) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    auto s = SegMergeChain(floor, wall, {0.0, 1.0}, {0.0, 2.0});
    auto empty = MakeSegment(floor, wall);
    double angle1 = -1.0;
    double angle2 = -1.0;
    ConnectBlendSegments(s, empty, 1, 0, 0, 2, 2, angle1, angle2, 1, 1);
    EXPECT_EQ(angle1, 0.0);
    EXPECT_EQ(angle2, 0.0);
    ConnectBlendSegments(empty, s, 1, 0, 0, 2, 2, angle1, angle2, 1, 1);
    ConnectBlendSegments(nullptr, s, 1, 0, 0, 2, 2, angle1, angle2, 1, 1);
    EXPECT_FALSE(s->m_NextPoint);
    EXPECT_FALSE(s->m_PreviousPoint);
    EXPECT_EQ(s->m_EndBoundary.GetTangentMode1(), 0);
    EXPECT_EQ(s->m_StartBoundary.GetTangentMode1(), 0);
}
