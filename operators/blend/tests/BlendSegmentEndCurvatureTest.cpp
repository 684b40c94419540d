// Curvature conditions at the two ends of a segment's section net: the
// curvature point of a side slides into the plane that gives the end section
// the support's cross curvature within the tangent plane, or toward a given
// point; the other rows follow with a fading slide.
#include <gtest/gtest.h>

#include <cmath>

#include "operators/blend/tests/BlendSegmentSectionsTestSupport.h"

using namespace SegsecTest;

namespace {

// Rows of a hand-made net on the segment's contacts, side 1 along +x, side 2
// back along plate 2: the side-1 contact, its tangent point, (with a
// curvature side 1) its curvature point, the side-2 points alike, the side-2
// contact.
SectionNet CurvHandNet(const HevKrBlendSegment& segment, int continuity1, int continuity2,
                   const Krx3DVector& leg1 = Krx3DVector(4.0, 0.0, 0.0)) {
    SectionNet net;
    net.sectionCount = segment.GetNumberOfPoints();
    const Krx3DVector back(-std::cos(kPi / 6.0), 0.0, -std::sin(kPi / 6.0));
    for (int k = 0; k < net.sectionCount; ++k) {
        Krx3DPoint c1, c2;
        segment.GetPoint(k)->GetContactPoints(c1, c2);
        std::vector<Krx3DPoint> row = {c1};
        if (continuity1 >= 1) {
            row.push_back(c1 + leg1);
        }
        if (continuity1 >= 2) {
            row.push_back(c1 + leg1 * 2.0 + Krx3DVector(0.0, 0.0, 0.3));
        }
        if (continuity2 >= 2) {
            row.push_back(c2 + back * 8.0 + Krx3DVector(0.0, 0.0, 0.2));
        }
        if (continuity2 >= 1) {
            row.push_back(c2 + back * 4.0);
        }
        row.push_back(c2);
        for (const Krx3DPoint& p : row) {
            net.coordinates.insert(net.coordinates.end(), {p.GetX(), p.GetY(), p.GetZ()});
        }
        net.formsCount = static_cast<int>(row.size());
    }
    return net;
}

void CurvApply(HevKrBlendSegment& segment, SectionNet& net, int continuity1, int continuity2) {
    const int modes[4] = {0, 0, 0, 0};
    static_cast<HevKrBlendSegment320&>(segment).ApplyBoundaryCurvatures(net.formsCount, net.coordinates, continuity1,
                                                                       continuity2, 0.01, nullptr, nullptr, modes);
}

HevKrRefPtr<HevKrBlendSegment> CurvSegment(int count = 5, double b = 0.02) {
    SegmentSpec spec;
    spec.count = count;
    spec.shape.b = b;
    auto segment = MakeSegment(spec);
    segment->m_IsoDirection1 = 0;
    segment->m_IsoDirection2 = 0;
    return segment;
}

}  // namespace

struct CurvatureUnchangedCase {
    const char* name;
    int continuity1;
    int continuity2;
    int pointMode1;
    bool legAlongRail;
    int rowContinuity1;  // the rows are built as for this continuity of side 1
};

class BlendSegmentEndCurvatureUnchanged : public ::testing::TestWithParam<CurvatureUnchangedCase> {};

TEST_P(BlendSegmentEndCurvatureUnchanged, NetStaysAsItWas) {
    const CurvatureUnchangedCase& c = GetParam();
    auto segment = CurvSegment();
    segment->m_StartBoundary.m_PointMode1 = c.pointMode1;
    segment->m_EndBoundary.m_PointMode1 = c.pointMode1;
    SectionNet net = CurvHandNet(*segment, c.rowContinuity1, c.continuity2,
                             c.legAlongRail ? Krx3DVector(0.0, 4.0, 0.0) : Krx3DVector(4.0, 0.0, 0.0));
    const SectionNet before = net;
    CurvApply(*segment, net, c.continuity1, c.continuity2);
    EXPECT_EQ(net.formsCount, before.formsCount) << c.name;
    EXPECT_EQ(MaxDistance(net.coordinates, before.coordinates), 0.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendSegmentEndCurvatureUnchanged,
    ::testing::Values(CurvatureUnchangedCase{"no point condition, not planar", 2, 2, 0, false, 2},
                      CurvatureUnchangedCase{"side of continuity 1", 1, 2, 1, false, 1},
                      CurvatureUnchangedCase{"three points per row", 2, 0, 1, false, 1},
                      CurvatureUnchangedCase{"slide line parallel to the plane", 2, 1, 1, true, 2}),
    [](const ::testing::TestParamInfo<CurvatureUnchangedCase>& info) { return std::to_string(info.index); });

TEST(BlendSegmentEndCurvature, PointModeTwoOnAThirdOrderSideRaisesEveryRowFirst) {
    auto segment = CurvSegment();
    SectionNet net = CurvHandNet(*segment, 2, 1);
    ASSERT_EQ(net.formsCount, 5);
    const SectionNet before = net;
    segment->m_StartBoundary.m_PointMode1 = 2;
    const Krx3DPoint given = before.Point(0, 2) + Krx3DVector(0.5, 0.7, 0.0);
    segment->m_StartBoundary.m_Point1 = given;
    CurvApply(*segment, net, 3, 1);
    ASSERT_EQ(net.formsCount, 3 + 1 + 2);
    ASSERT_EQ(net.coordinates.size(), static_cast<std::size_t>(3 * 6 * net.sectionCount));
    // The last row is not slid by the start: the same curve, one degree up.
    const int n = net.sectionCount;
    for (double t : {0.0, 0.2, 0.5, 0.77, 1.0}) {
        EXPECT_LT(Bezier(net.Row(n - 1), t).DistanceTo(Bezier(before.Row(n - 1), t)), 1e-9) << "t " << t;
    }
    // The start row's curvature point lands above the given point: the slide
    // along the contact (y) and the pull along the cross derivative (x)
    // bring it there, its height (z) stays.
    Krx3DPoint raised = Bezier(before.Row(0), 0.0);
    {
        // The raised row's third point, by degree elevation of the old one.
        const std::vector<Krx3DPoint> r = before.Row(0);
        const int m = static_cast<int>(r.size());  // old point count
        raised = r[1] * (2.0 / m) + r[2] * (1.0 - 2.0 / m);
    }
    const Krx3DPoint p2 = net.Point(0, 2);
    EXPECT_NEAR(p2.GetX(), given.GetX(), 1e-9);
    EXPECT_NEAR(p2.GetY(), given.GetY(), 1e-9);
    EXPECT_NEAR(p2.GetZ(), raised.GetZ(), 1e-9);
}

TEST(BlendSegmentEndCurvature, PlanarBoundarySlidesIntoItsPlaneAndIgnoresTheGivenPoint) {
    SectionNet results[2];
    for (int pointMode : {1, 2}) {
        auto segment = CurvSegment();
        SectionNet net = CurvHandNet(*segment, 2, 1);
        segment->m_StartBoundary.m_IsPlanar = true;
        const Krx3DPoint origin = net.Point(0, 0);
        segment->m_StartBoundary.m_Plane = KrxMatPlane(origin, Krx3DVector(1.0, -0.2, 0.0), Krx3DVector(0.0, 0.1, 1.0));
        segment->m_StartBoundary.m_PointMode1 = pointMode;
        segment->m_StartBoundary.m_Point1 = origin + Krx3DVector(3.0, 2.0, 1.0);
        CurvApply(*segment, net, 2, 1);
        EXPECT_LT(segment->m_StartBoundary.m_Plane.DistanceTo(net.Point(0, 2)), 1e-9) << "point mode " << pointMode;
        results[pointMode - 1] = net;
    }
    EXPECT_EQ(MaxDistance(results[0].coordinates, results[1].coordinates), 0.0);
}

TEST(BlendSegmentEndCurvature, EachEndRowChangesOnlyByItsOwnBoundary) {
    for (bool atStart : {true, false}) {
        auto segment = CurvSegment(2);
        (atStart ? segment->m_StartBoundary : segment->m_EndBoundary).m_PointMode1 = 1;
        SectionNet net = CurvHandNet(*segment, 2, 1);
        const SectionNet before = net;
        CurvApply(*segment, net, 2, 1);
        const int own = atStart ? 0 : 1;
        EXPECT_GT(net.Point(own, 2).DistanceTo(before.Point(own, 2)), 1e-3);
        for (int i = 0; i < net.formsCount; ++i) {
            EXPECT_EQ(net.Point(1 - own, i).DistanceTo(before.Point(1 - own, i)), 0.0) << "point " << i;
        }
    }
}

TEST(BlendSegmentEndCurvature, InnerRowsFollowTheStartSlideFading) {
    SegmentSpec spec;
    spec.shape.b = 0.02;
    spec.stations = {0.1, 0.2, 0.5, 0.6, 0.9};
    auto segment = MakeSegment(spec);
    segment->m_IsoDirection1 = 0;
    segment->m_IsoDirection2 = 0;
    segment->m_StartBoundary.m_PointMode1 = 1;
    SectionNet net = CurvHandNet(*segment, 2, 1);
    const SectionNet before = net;
    CurvApply(*segment, net, 2, 1);
    const Krx3DVector endMove = net.Point(0, 2) - before.Point(0, 2);
    ASSERT_GT(endMove.Length(), 1e-3);
    const int n = net.sectionCount;
    for (int k = 0; k < n; ++k) {
        const double w = (spec.stations.back() - spec.stations[k]) / (spec.stations.back() - spec.stations.front());
        const Krx3DVector move = net.Point(k, 2) - before.Point(k, 2);
        // The support's derivative along the contact is the same everywhere
        // on this patch's rail.
        EXPECT_LT((move - endMove * w).Length(), 1e-9) << "row " << k;
    }
}

TEST(BlendSegmentEndCurvature, FinishedEndSectionsBendWithTheSupportInBothDirections) {
    // Side 1 bends across the rail with normal curvature 2a and within its
    // tangent plane with curvature 2b. With point conditions at both ends,
    // the end sections' curvature at the side-1 contact, by finite
    // differences, has both parts.
    for (double b : {0.02, -0.03}) {
        SegmentSpec spec;
        spec.shape.a = 0.015;
        spec.shape.b = b;
        auto segment = MakeSegment(spec);
        segment->m_StartBoundary.m_PointMode1 = 1;
        segment->m_EndBoundary.m_PointMode1 = 1;
        SectionCall call;
        call.continuity1 = 2;
        call.continuity2 = 1;
        call.harmoniseTangents = true;
        call.harmoniseCurvatures = true;
        const SectionNet net = Compute(*segment, call);
        ASSERT_EQ(net.formsCount, 5);
        for (int k : {0, net.sectionCount - 1}) {
            Krx3DVector d1, d2;
            EndDerivatives(net.Row(k), true, d1, d2);
            const double speed2 = d1.SquaredLength();
            // The leg runs across the rail (x); the normal is z, the in-plane
            // direction across the leg y.
            EXPECT_LT(d1.AngleTo(Krx3DVector(1.0, 0.0, 0.0)), 1e-6);
            EXPECT_NEAR(d2.GetZ() / speed2, 2.0 * spec.shape.a, 1e-5) << "b " << b << " row " << k;
            EXPECT_NEAR(d2.GetY() / speed2, 2.0 * b, 1e-5) << "b " << b << " row " << k;
        }
    }
}
