// The blend segment's construction, boundary conditions, classification of
// its contacts and its small queries.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/tests/BlendSegmentTestSupport.h"

using namespace BlendSegmentTestSupport;

namespace {

// A segment on the floor plane whose side-1 contacts run from (u0, v0) to
// (u1, v1) in count steps.
HevKrRefPtr<HevKrBlendSegment> SegDataAlong(const HevKrRefPtr<KrxNurbsDiPar>& floor, double u0, double v0, double u1,
                                            double v1, int count) {
    auto segment = MakeSegment(floor, nullptr);
    for (int i = 0; i < count; ++i) {
        // A single station sits at the start (u0, v0); without this case the division by count - 1
        // would be 0 / 0.
        const double f = count > 1 ? double(i) / double(count - 1) : 0.0;
        StationSpec spec;
        // The same fraction serves as parameter and as position, so the stations run from 0 to 1
        // evenly along the line.
        spec.parameter = f;
        spec.uv1[0] = u0 + f * (u1 - u0);
        spec.uv1[1] = v0 + f * (v1 - v0);
        spec.point2 = Krx3DPoint(0, 0, 5);
        segment->AddPoint(MakeStation(floor, nullptr, spec));
    }
    return segment;
}

// A curve of the given order on [0, 1] with one span; weights vary when
// rational.
HevKrRefPtr<KrxNurbsMonoForm> SegDataCurve(int order, bool rational, int spans = 1) {
    std::vector<double> knots;
    std::vector<int> multiplicities;
    // The end knots are repeated as often as the order, inner ones stand once. Order 5 with two
    // spans gives the multiplicities 5, 1, 5 and so 11 - 5 = 6 control points.
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(double(k) / spans);
        multiplicities.push_back(k == 0 || k == spans ? order : 1);
    }
    const KrxKnotVector kv(order, spans + 1, knots.data(), multiplicities.data());
    const int count = kv.GetNumberOfControlPoints();
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        const double w = rational ? 1.0 + 0.5 * (i % 2) : 1.0;
        // Rational points are stored multiplied by their weight, with the weight as fourth value.
        // Point i stands for (i, 0.5 * i * i, 0) whatever its weight, and the weights alternate
        // between 1 and 1.5.
        values.insert(values.end(), {w * i, w * 0.5 * i * i, 0.0});
        if (rational) {
            values.push_back(w);
        }
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, kv, rational ? 4 : 3, 1, rational);
}

// A flat patch over the unit square in z = 0. Only U can have several spans; V has one. Both
// orders have to be at least 2, since the control points are spaced by one over their number less
// one.
HevKrRefPtr<KrxNurbsDiPar> SegDataPatch(int orderU, int spansU, int orderV) {
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int k = 0; k <= spansU; ++k) {
        knots.push_back(double(k) / spansU);
        multiplicities.push_back(k == 0 || k == spansU ? orderU : 1);
    }
    const KrxKnotVector ku(orderU, spansU + 1, knots.data(), multiplicities.data());
    const KrxKnotVector kv(orderV, 0.0, 1.0, 0.001);
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            surface->SetControlPoint(i, j,
                                     Krx3DPoint(double(i) / (ku.GetNumberOfControlPoints() - 1),
                                                double(j) / (kv.GetNumberOfControlPoints() - 1), 0.0));
        }
    }
    return surface;
}

}  // namespace

TEST(BlendSegmentData, MakeBlendSegmentBuildsTheRevisionWithTheConfigurationVersion) {
    HevKrRefPtr<HevKrBlendSegment> holder;
    // The first number of the configuration, 3, is the one that must turn up as the segment's
    // m_ConfigVersion.
    MakeBlendSegment(holder, HevKrMakeRef<HevKrConfig>(3, 4));
    ASSERT_TRUE(holder);
    EXPECT_TRUE(HevKrIsA<HevKrBlendSegment320>(holder.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrBlendSegment>(holder.Get()));
    EXPECT_STREQ(holder->GetTypeDescriptor()->name, "HevKrBlendSegment320");
    EXPECT_EQ(holder->m_ConfigVersion, 3);
    // The new segment must come back with the holder as its sole owner; one reference too many
    // would keep it alive for good.
    EXPECT_EQ(holder->GetRefCount(), 1);

    // The holder's old segment is released, a missing configuration counts
    // as the default pair.
    HevKrRefPtr<HevKrBlendSegment> old = holder;
    EXPECT_EQ(old->GetRefCount(), 2);
    MakeBlendSegment(holder, nullptr);
    // Replacing the holder's segment gives back one reference, and the old segment lives on
    // through the second pointer.
    EXPECT_EQ(old->GetRefCount(), 1);
    EXPECT_NE(old.Get(), holder.Get());
    EXPECT_EQ(holder->m_ConfigVersion, 1);
}

TEST(BlendSegmentData, SegmentHoldsItsPointsAndSupportsByReference) {
    auto floor = FloorPlane();
    // The count is taken before any segment exists, so the last check can tell whether every
    // reference taken in between was given back.
    const int before = floor->GetRefCount();
    HevKrRefPtr<HevKrBlendPoint> point;
    {
        auto segment = SegDataAlong(floor, 0.1, 0.1, 0.1, 0.9, 3);
        point = segment->m_Points[1];
        // One reference belongs to the segment and one to the local pointer. RemovePoint has to
        // give back the segment's, which leaves 1.
        EXPECT_EQ(point->GetRefCount(), 2);
        segment->RemovePoint(1);
        EXPECT_EQ(point->GetRefCount(), 1);
        EXPECT_EQ(segment->GetNumberOfPoints(), 2);
        // Two of three points are left, at indices 0 and 1. An index past the end gives null.
        EXPECT_EQ(segment->GetPoint(2), nullptr);
        EXPECT_GT(floor->GetRefCount(), before);
    }
    // The removed station outlives the segment and was itself built on the floor, so it has to be
    // let go before the floor's count is compared.
    point.Reset();
    EXPECT_EQ(floor->GetRefCount(), before);
}

TEST(BlendSegmentData, SetBoundaryTangentStoresAsTheRulesSay) {
    struct Case {
        // A side of 1 or 2 picks the half of a boundary record, and atStart of 1 picks the start
        // record, 0 the end record.
        int side, atStart, mode, pointMode;
        bool withDirection, withLength;
        int expectMode, expectPointMode;
        double expectLength;
    };
    // In the second row the length of 4.5 is kept although the mode falls back to 0: a missing
    // direction changes the mode but does not discard the length.
    const Case cases[] = {
        {1, 1, 2, 1, true, true, 2, 1, 4.5},   // everything given
        {1, 1, 2, 0, false, true, 0, 0, 4.5},  // mode 2 without a direction becomes 0
        {2, 0, 1, 2, false, false, 1, 0, -1.0},  // point mode 2 stored as 0; no length: -1
        {2, 1, 2, 1, true, false, 2, 1, -1.0},
    };
    for (const Case& c : cases) {
        auto segment = MakeSegment(nullptr, nullptr);
        // The length of this direction is 5, so it has to come back as (0, 0.6, 0.8).
        const Krx3DDirection direction(0.0, 3.0, 4.0);
        const double length = 4.5;
        // A null pointer stands for a direction or length that is not given.
        SetBoundaryTangent(segment.Get(), c.side, c.atStart, c.mode, c.pointMode,
                           c.withDirection ? &direction : nullptr, c.withLength ? &length : nullptr);
        const HevKrBlendSegmentBoundary& written = c.atStart == 1 ? segment->m_StartBoundary : segment->m_EndBoundary;
        const HevKrBlendSegmentBoundary& other = c.atStart == 1 ? segment->m_EndBoundary : segment->m_StartBoundary;
        EXPECT_EQ(c.side == 1 ? written.GetTangentMode1() : written.GetTangentMode2(), c.expectMode);
        EXPECT_EQ(c.side == 1 ? written.GetPointMode1() : written.GetPointMode2(), c.expectPointMode);
        EXPECT_EQ(c.side == 1 ? written.GetTangentLength1() : written.GetTangentLength2(), c.expectLength);
        const Krx3DDirection& stored = c.side == 1 ? written.GetTangent1() : written.GetTangent2();
        if (c.withDirection) {
            EXPECT_NEAR(stored[1], 0.6, 1e-15);
            EXPECT_NEAR(stored[2], 0.8, 1e-15);
        } else {
            // Without a direction the record still has its default, whose x is 1.
            EXPECT_EQ(stored[0], 1.0);
        }
        // The other half and the other end keep their defaults.
        EXPECT_EQ(c.side == 1 ? written.GetTangentMode2() : written.GetTangentMode1(), 0);
        EXPECT_EQ(other.GetTangentMode1(), 0);
        EXPECT_EQ(other.GetTangentMode2(), 0);
        EXPECT_EQ(other.GetTangentLength1(), -1.0);
    }
    // Side 3 changes nothing.
    auto segment = MakeSegment(nullptr, nullptr);
    const Krx3DDirection direction(0.0, 1.0, 0.0);
    const double length = 2.0;
    // All other arguments are ones that would be stored for side 1 or 2, so the zero modes below
    // come from the side number alone.
    SetBoundaryTangent(segment.Get(), 3, 1, 2, 1, &direction, &length);
    for (const HevKrBlendSegmentBoundary* record : {&segment->m_StartBoundary, &segment->m_EndBoundary}) {
        EXPECT_EQ(record->GetTangentMode1(), 0);
        EXPECT_EQ(record->GetTangentMode2(), 0);
        EXPECT_EQ(record->GetPointMode1(), 0);
        EXPECT_EQ(record->GetPointMode2(), 0);
    }
    // With a null segment there is nothing to compare; the call just has to return.
    SetBoundaryTangent(nullptr, 1, 1, 2, 1, &direction, &length);
}

TEST(BlendSegmentData, SetBoundaryPointAndPlane) {
    auto segment = MakeSegment(nullptr, nullptr);
    const Krx3DPoint point(1, 2, 3);
    SetBoundaryPoint(segment.Get(), 2, 0, 2, &point);
    EXPECT_EQ(segment->m_EndBoundary.GetPointMode2(), 2);
    EXPECT_EQ(segment->m_EndBoundary.GetPoint2().DistanceTo(point), 0.0);
    // Mode 2 needs a point: without one it is stored as 0. Mode 1 in the next call is kept without
    // a point.
    SetBoundaryPoint(segment.Get(), 1, 1, 2, nullptr);
    EXPECT_EQ(segment->m_StartBoundary.GetPointMode1(), 0);
    SetBoundaryPoint(segment.Get(), 1, 1, 1, nullptr);
    EXPECT_EQ(segment->m_StartBoundary.GetPointMode1(), 1);
    // Side 0 is no side and must not be taken for side 2, whose mode would then become 1.
    SetBoundaryPoint(segment.Get(), 0, 1, 1, &point);
    EXPECT_EQ(segment->m_StartBoundary.GetPointMode2(), 0);

    // The plane keeps its origin and its normal.
    const KrxMatPlane plane(Krx3DPoint(1, 1, 1), Krx3DVector(0, 1, 0), Krx3DVector(0, 1, 1));
    SetBoundaryPlane(segment.Get(), 1, true, plane);
    EXPECT_TRUE(segment->m_StartBoundary.IsPlanar());
    EXPECT_FALSE(segment->m_EndBoundary.IsPlanar());
    Krx3DVector expected;
    Krx3DVector stored;
    // Compared with the normal of the plane that was passed in, sign included: a stored plane
    // facing the other way would give -1.
    plane.GetNormal(expected);
    segment->m_StartBoundary.GetPlane().GetNormal(stored);
    EXPECT_NEAR(stored.Dot(expected), 1.0, 1e-12);
    // Both vectors of the plane have x = 0 and its origin has x = 1, so it is the plane x = 1 and
    // (1, 7, -3) lies in it.
    EXPECT_NEAR(segment->m_StartBoundary.GetPlane().DistanceTo(Krx3DPoint(1, 7, -3)), 0.0, 1e-12);
}

TEST(BlendSegmentData, FlipOrientation) {
    // Just -1 turns to 1. Any other value tried, the undecided 0 and the odd 5 included, becomes
    // -1, so flipping twice does not bring back a 0.
    const int cases[][2] = {{0, -1}, {-1, 1}, {1, -1}, {5, -1}};
    for (const auto& c : cases) {
        auto segment = MakeSegment(nullptr, nullptr);
        segment->m_Orientation1 = c[0];
        segment->m_Orientation2 = c[0];
        segment->FlipOrientation1();
        EXPECT_EQ(segment->m_Orientation1, c[1]);
        // Side 2 started with the same value, so it would show if flipping side 1 touched it.
        EXPECT_EQ(segment->m_Orientation2, c[0]);
        segment->FlipOrientation2();
        EXPECT_EQ(segment->m_Orientation2, c[1]);
    }
}

TEST(BlendSegmentData, ClassifiesHowTheContactsLieOnTheSupport) {
    auto floor = FloorPlane();
    struct Case {
        double u0, v0, u1, v1;
        int blendMode;
        int direction;
        bool onIso;
        int domainEnd;
    };
    // In the fifth row u changes by 0.3 and v by 0.8, so the contacts run rather along v and the
    // direction is 0. The same contacts in blend mode 3 give 1. The seventh row changes more in u,
    // which would be 1, and is turned to 0.
    const Case cases[] = {
        {0.0005, 0.1, 0.0009, 0.9, 2, 0, true, 0},   // along u = 0 (within 0.001)
        {0.9995, 0.1, 0.9992, 0.9, 2, 0, true, 1},   // along u = 1
        {0.5, 0.1, 0.5004, 0.9, 2, 0, true, -1},     // along an inner u line
        {0.1, 0.0002, 0.9, 0.0001, 2, 1, true, 0},   // along v = 0
        {0.2, 0.1, 0.5, 0.9, 2, 0, false, -1},       // spread, running rather along v
        {0.2, 0.1, 0.5, 0.9, 3, 1, false, -1},       // blend mode 3 turns it
        {0.1, 0.2, 0.9, 0.5, 3, 0, false, -1},
        {0.0005, 0.1, 0.0009, 0.9, 3, 0, true, 0},   // on an iso line: no turn
    };
    for (const Case& c : cases) {
        auto segment = SegDataAlong(floor, c.u0, c.v0, c.u1, c.v1, 5);
        // The blend mode has to be set before the classification, which reads it to decide on the
        // turn.
        segment->m_BlendMode1 = c.blendMode;
        // A return value of 0 says that something was classified; the next test shows the 1 for
        // nothing.
        EXPECT_EQ(segment->ClassifyContactCurves(), 0);
        EXPECT_EQ(segment->m_IsoDirection1, c.direction);
        EXPECT_EQ(segment->m_OnIsoLine1, c.onIso);
        EXPECT_EQ(segment->m_DomainEnd1, c.domainEnd);
        // Side 2 has no support and stays unclassified.
        EXPECT_EQ(segment->m_IsoDirection2, -1);
    }
    // The base class's classification never turns the direction.
    auto base = HevKrRefPtr<HevKrBlendSegment>::Adopt(new HevKrBlendSegment(1));
    base->SetInputs(nullptr, floor, nullptr, 1, 1);
    auto filled = SegDataAlong(floor, 0.2, 0.1, 0.5, 0.9, 5);
    for (const auto& point : filled->m_Points) {
        base->AddPoint(point);
    }
    // These are the contacts and the mode of the sixth row above, which gave direction 1. Here the
    // direction stays 0.
    base->m_BlendMode1 = 3;
    EXPECT_EQ(base->ClassifyContactCurves(), 0);
    EXPECT_EQ(base->m_IsoDirection1, 0);
}

TEST(BlendSegmentData, NothingToClassifyWithOnePointOrNoSupport) {
    auto floor = FloorPlane();
    // The contact lies within 0.001 of the edge u = 0, yet one point does not show which way the
    // contacts run. Direction and domain end both stay at -1.
    auto one = SegDataAlong(floor, 0.0005, 0.5, 0.0005, 0.5, 1);
    EXPECT_EQ(one->ClassifyContactCurves(), 1);
    EXPECT_EQ(one->m_IsoDirection1, -1);
    EXPECT_EQ(one->m_DomainEnd1, -1);
    EXPECT_EQ(one->m_IsoDirection2, -1);

    auto bare = SegDataAlong(floor, 0.0005, 0.1, 0.0005, 0.9, 4);
    // The contacts run along u = 0, but the segment's supports are then replaced by nulls. Without
    // a support there is nothing to classify against, so the call returns 1.
    bare->SetInputs(nullptr, nullptr, nullptr, 1, 1);
    EXPECT_EQ(bare->ClassifyContactCurves(), 1);
    EXPECT_EQ(bare->m_IsoDirection1, -1);
}

TEST(BlendSegmentData, ParameterSpanAndSameSupports) {
    auto floor = FloorPlane();
    auto wall = WallPlane();
    auto segment = SegDataAlong(floor, 0.1, 0.1, 0.1, 0.9, 4);
    for (int i = 0; i < 4; ++i) {
        // The parameters become 2, 2.5, 3 and 3.5, so the span is 3.5 - 2 = 1.5. It does not start
        // at 0, so a span taken from the last parameter alone would fail.
        segment->m_Points[static_cast<std::size_t>(i)]->SetParameter(2.0 + 0.5 * i);
    }
    EXPECT_DOUBLE_EQ(segment->GetParameterSpan(), 1.5);
    EXPECT_EQ(SegDataAlong(floor, 0.1, 0.1, 0.1, 0.9, 1)->GetParameterSpan(), 0.0);
    EXPECT_EQ(MakeSegment(nullptr, nullptr)->GetParameterSpan(), 0.0);

    auto a = MakeSegment(floor, wall);
    auto b = MakeSegment(floor, wall);
    auto c = MakeSegment(floor, FloorPlane());
    EXPECT_TRUE(a->HasSameSupports(b.Get()));
    EXPECT_FALSE(a->HasSameSupports(c.Get()));
    // Missing supports on both segments count as the same, while a missing segment does not match.
    EXPECT_TRUE(MakeSegment(nullptr, nullptr)->HasSameSupports(MakeSegment(nullptr, nullptr).Get()));
    EXPECT_FALSE(a->HasSameSupports(nullptr));
    HevKrRefPtr<HevKrBaseUnknown> reference = HevKrMakeRef<HevKrConfig>();
    // Floor and wall are those of the first segment again; the different reference object alone is
    // enough to make the answer false.
    b->SetInputs(reference, floor, wall, 1, 1);
    EXPECT_FALSE(a->HasSameSupports(b.Get()));
}

TEST(BlendSegmentData, BoundaryOrderFromSupportsAndCurves) {
    struct Case {
        const char* what;
        HevKrRefPtr<KrxNurbsMonoForm> curve1;
        HevKrRefPtr<KrxNurbsDiPar> support1;
        // The iso direction to store for side 1. A negative entry marks a row where it does not
        // matter, and 0 is stored instead.
        int isoDirection1;
        int side;
        int order;
        bool singleSpan;
    };
    // The order 4 is a fallback for a side with neither curve nor support, not a lower limit: a
    // support of order 3 alone gives 3. With a curve and a support the larger order counts, and
    // side 0 takes the larger of both sides.
    const Case cases[] = {
        {"neither curves nor supports", nullptr, nullptr, -1, 0, 4, true},
        {"rational curve of order 4, no support", SegDataCurve(4, true), nullptr, -1, 1, 7, true},
        {"rational curve of order 8 keeps its order", SegDataCurve(8, true), nullptr, -1, 1, 8, true},
        {"curve of order 5 with two spans", SegDataCurve(5, false, 2), nullptr, -1, 1, 5, false},
        {"support along u: its U order", nullptr, SegDataPatch(6, 1, 3), 1, 1, 6, true},
        {"support along v: its V order", nullptr, SegDataPatch(6, 1, 3), 0, 1, 3, true},
        {"support of two spans along the contacts", nullptr, SegDataPatch(5, 2, 3), 1, 1, 5, false},
        {"curve order above the support's", SegDataCurve(7, false), SegDataPatch(3, 1, 3), 1, 1, 7, true},
        {"side 2 without anything", SegDataCurve(7, false), nullptr, -1, 2, 4, true},
        {"both sides: the larger", SegDataCurve(7, false), nullptr, -1, 0, 7, true},
    };
    for (const Case& c : cases) {
        auto segment = MakeSegment(c.support1, nullptr);
        segment->SetBoundaryCurves(c.curve1, nullptr);
        // Classified already, so the given direction holds.
        segment->m_IsoDirection1 = c.isoDirection1 < 0 ? 0 : c.isoDirection1;
        segment->m_IsoDirection2 = 0;
        // Starts as the opposite of the expected value, so a call that does not write it fails the
        // check.
        bool single = !c.singleSpan;
        EXPECT_EQ(segment->GetBoundaryOrder(c.side, &single), c.order) << c.what;
        EXPECT_EQ(single, c.singleSpan) << c.what;
        EXPECT_EQ(segment->GetBoundaryOrder(c.side), c.order) << c.what;
    }
}

TEST(BlendSegmentData, CheckBoundaryCurvesIsTrueWithoutCurves) {
    auto segment = MakeSegment(nullptr, nullptr);
    // Both flags start false, so the true values have to come from the call.
    bool valid1 = false;
    bool valid2 = false;
    segment->CheckBoundaryCurves(valid1, valid2);
    EXPECT_TRUE(valid1);
    EXPECT_TRUE(valid2);
    segment->SetBoundaryCurves(SegDataCurve(4, false), nullptr);
    segment->CheckBoundaryCurves(valid1, valid2);
    // The test does not say whether this curve is valid; it asks that the segment gives the same
    // answer as the curve's own check. Side 2 still has no curve and stays true.
    EXPECT_EQ(valid1, segment->m_BoundaryCurve1->CheckControlPoints(false, nullptr));
    EXPECT_TRUE(valid2);
}

TEST(BlendSegmentData, EndNormalCurvaturesOfTheSupportAndOfTheRail) {
    // z = 0.5 v^2 bends with normal curvature 1 along v at v = 0 (normal
    // +z); along u it is flat.
    auto graph = BlendPointTestSupport::QuadraticGraph(0.0, 0.0, 0.5);
    auto segment = MakeSegment(graph, nullptr);
    for (int i = 0; i < 2; ++i) {
        StationSpec spec;
        spec.parameter = i;
        spec.uv1[0] = 0.2 + 0.6 * i;
        spec.uv1[1] = 0.0;
        // The tangent has length 2 on purpose: normal curvature belongs to a direction, so a
        // result that still contained the squared length would be 4 and not 1.
        spec.tangent1 = Krx3DVector(0.0, 2.0, 0.0);
        spec.railCurvature1 = 0.3;
        // This normal is not a unit vector either. Along the support normal the rail's curvature
        // has to come out as 0.3, not 0.6.
        spec.railNormal1 = Krx3DVector(0.0, 0.0, 2.0);
        spec.point2 = Krx3DPoint(0, 0, 5);
        segment->AddPoint(MakeStation(graph, nullptr, spec));
    }
    double f1 = 9.0;
    double f2 = 9.0;
    double l1 = 9.0;
    double l2 = 9.0;
    // With true the curvature is that of the support along the contact tangent, with false that of
    // the rail. The first flag speaks for side 1.
    segment->GetEndNormalCurvatures(true, true, f1, f2, l1, l2);
    EXPECT_NEAR(f1, 1.0, 1e-9);
    EXPECT_NEAR(l1, 1.0, 1e-9);
    EXPECT_EQ(f2, 0.0);  // no support on side 2
    EXPECT_EQ(l2, 0.0);
    segment->GetEndNormalCurvatures(false, false, f1, f2, l1, l2);
    EXPECT_NEAR(f1, 0.3, 1e-12);  // the rail's curvature along the support normal
    segment->m_Orientation1 = -1;
    segment->GetEndNormalCurvatures(true, false, f1, f2, l1, l2);
    // An orientation of -1 turns the support normal round, so the same bend now counts as
    // negative, at both ends of the segment.
    EXPECT_NEAR(f1, -1.0, 1e-9);
    EXPECT_NEAR(l1, -1.0, 1e-9);
}

TEST(BlendSegmentData, EndQueriesWriteNothingWithoutPoints) {
    auto segment = MakeSegment(FloorPlane(), WallPlane());
    // The sevens are marks: a query that wrote a zero vector or any other default would overwrite
    // them.
    Krx3DVector v[4];
    for (Krx3DVector& x : v) {
        x = Krx3DVector(7, 7, 7);
    }
    segment->GetEndNormals(v[0], v[1], v[2], v[3]);
    segment->GetEndTangents(v[0], v[1], v[2], v[3]);
    segment->GetEndCrossDerivatives(v[0], v[1], v[2], v[3]);
    for (const Krx3DVector& x : v) {
        EXPECT_EQ(x[0], 7.0);
    }
    double k[4] = {7, 7, 7, 7};
    segment->GetEndCurvatures(k[0], k[1], k[2], k[3]);
    segment->GetEndNormalCurvatures(true, true, k[0], k[1], k[2], k[3]);
    for (double x : k) {
        EXPECT_EQ(x, 7.0);
    }
    int agreement1 = 0;
    int agreement2 = 0;
    segment->GetOrientationAgreement(agreement1, agreement2);
    EXPECT_EQ(agreement1, 0);
    EXPECT_EQ(agreement2, 0);
    // With no station there is none that fails, so the answer is 1. A caller has to look at the
    // number of points itself to tell this from a real pass.
    EXPECT_EQ(segment->AllChordsCrossProperly(), 1);
    double spread = 5.0;
    // This query differs from the others above: without points it does write, setting the spread
    // from 5 to 0, and its code 0 lies outside the 1 to 6 expected for a segment with stations.
    EXPECT_EQ(segment->UpdateContactAngles(&spread), 0);
    EXPECT_EQ(spread, 0.0);
}
