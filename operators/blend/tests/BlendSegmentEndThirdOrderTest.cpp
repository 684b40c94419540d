// Third-order conditions at the two ends of a segment's section net: the
// third-order points of the end rows slide along the contact tangents into
// the end sections' planes; the inner rows follow with a fading slide.
#include <gtest/gtest.h>

#include <cmath>

#include "operators/blend/tests/BlendSegmentSectionsTestSupport.h"

using namespace SegsecTest;

namespace {

// Rows in the section planes y = const through both contacts: count points,
// the inner ones spread along the chord and lifted; the points at the given
// indices are pushed off the plane by offset along y.
SectionNet ThirdPlaneRows(const HevKrBlendSegment& segment, int count, const std::vector<int>& pushed, double offset) {
    SectionNet net;
    net.sectionCount = segment.GetNumberOfPoints();
    net.formsCount = count;
    for (int k = 0; k < net.sectionCount; ++k) {
        Krx3DPoint c1, c2;
        segment.GetPoint(k)->GetContactPoints(c1, c2);
        for (int i = 0; i < count; ++i) {
            const double f = double(i) / (count - 1);
            Krx3DPoint p = c1 * (1.0 - f) + c2 * f;
            if (i > 0 && i < count - 1) {
                p = p + Krx3DVector(0.0, 0.0, -2.0 - 0.5 * i);
            }
            for (int j : pushed) {
                if (j == i) {
                    p = p + Krx3DVector(0.0, offset, 0.0);
                }
            }
            net.coordinates.insert(net.coordinates.end(), {p.GetX(), p.GetY(), p.GetZ()});
        }
    }
    return net;
}

void ThirdApply(HevKrBlendSegment& segment, SectionNet& net, int continuity1, int continuity2) {
    static_cast<HevKrBlendSegment320&>(segment).ApplyBoundaryThirdOrder(net.formsCount, net.coordinates,
                                                                       continuity1, continuity2, 0.01, nullptr,
                                                                       nullptr);
}

}  // namespace

struct ThirdUnchangedCase {
    const char* name;
    int count;
    int continuity1;
    int continuity2;
    std::vector<int> pushed;
    bool onContactLine;  // the first two inner points on the line through the contacts
};

class BlendSegmentEndThirdOrderUnchanged : public ::testing::TestWithParam<ThirdUnchangedCase> {};

TEST_P(BlendSegmentEndThirdOrderUnchanged, NetStaysAsItWas) {
    const ThirdUnchangedCase& c = GetParam();
    auto segment = MakeSegment(SegmentSpec());
    SectionNet net = ThirdPlaneRows(*segment, c.count, c.pushed, 0.01);
    if (c.onContactLine) {
        for (int k = 0; k < net.sectionCount; ++k) {
            for (int i : {1, 2}) {
                const double f = double(i) / (c.count - 1);
                const Krx3DPoint p = net.Point(k, 0) * (1.0 - f) + net.Point(k, c.count - 1) * f;
                const std::size_t at = 3 * (static_cast<std::size_t>(c.count) * k + i);
                net.coordinates[at] = p.GetX();
                net.coordinates[at + 1] = p.GetY();
                net.coordinates[at + 2] = p.GetZ();
            }
        }
    }
    const SectionNet before = net;
    ThirdApply(*segment, net, c.continuity1, c.continuity2);
    EXPECT_EQ(MaxDistance(net.coordinates, before.coordinates), 0.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendSegmentEndThirdOrderUnchanged,
    ::testing::Values(ThirdUnchangedCase{"four points per row", 4, 3, 3, {1, 2}, false},
                      ThirdUnchangedCase{"second order only", 6, 2, 2, {2, 3}, false},
                      ThirdUnchangedCase{"end row not plane", 6, 3, 1, {2, 3}, false},
                      ThirdUnchangedCase{"inner points on the contact line", 6, 3, 1, {3}, true}),
    [](const ::testing::TestParamInfo<ThirdUnchangedCase>& info) { return std::to_string(info.index); });

TEST(BlendSegmentEndThirdOrder, ThirdOrderPointsSlideAlongTheContactTangentsIntoTheSectionPlane) {
    // Both sides third order: rows of eight, the fourth and fifth points off
    // the section plane. Both ends slide them in; the inner rows receive the
    // fading sum of both ends' slides.
    SegmentSpec spec;
    spec.stations = {0.1, 0.25, 0.3, 0.7, 0.9};
    auto segment = MakeSegment(spec);
    SectionNet net = ThirdPlaneRows(*segment, 8, {3, 4}, 0.05);
    const SectionNet before = net;
    ThirdApply(*segment, net, 3, 3);
    const int n = net.sectionCount;
    for (int k = 0; k < n; ++k) {
        const double y = before.Point(k, 0).GetY();
        for (int i : {3, 4}) {
            const Krx3DVector move = net.Point(k, i) - before.Point(k, i);
            // Along the contact tangents (y) only.
            EXPECT_NEAR(move.GetX(), 0.0, 1e-12);
            EXPECT_NEAR(move.GetZ(), 0.0, 1e-12);
            // The end rows land in their planes; the inner rows get w times
            // the start's slide plus (1 - w) times the end's, both -0.05.
            EXPECT_NEAR(net.Point(k, i).GetY(), y, 1e-9) << "row " << k << " point " << i;
        }
        for (int i : {0, 1, 2, 5, 6, 7}) {
            EXPECT_EQ(net.Point(k, i).DistanceTo(before.Point(k, i)), 0.0) << "row " << k << " point " << i;
        }
    }
}

TEST(BlendSegmentEndThirdOrder, OnlyTheStartRowOffItsPlaneSlidesTheRowsFading) {
    SegmentSpec spec;
    spec.stations = {0.1, 0.25, 0.3, 0.7, 0.9};
    auto segment = MakeSegment(spec);
    SectionNet net = ThirdPlaneRows(*segment, 6, {}, 0.0);
    // Push the start row's fourth point off its plane.
    net.coordinates[3 * 3 + 1] += 0.04;
    const SectionNet before = net;
    ThirdApply(*segment, net, 3, 1);
    const int n = net.sectionCount;
    EXPECT_NEAR(net.Point(0, 3).GetY(), before.Point(0, 0).GetY(), 1e-12);
    for (int k = 1; k < n - 1; ++k) {
        const double w = (spec.stations.back() - spec.stations[k]) / (spec.stations.back() - spec.stations.front());
        EXPECT_NEAR(net.Point(k, 3).GetY() - before.Point(k, 3).GetY(), -0.04 * w, 1e-12) << "row " << k;
    }
    EXPECT_EQ(net.Point(n - 1, 3).DistanceTo(before.Point(n - 1, 3)), 0.0);
}

TEST(BlendSegmentEndThirdOrder, ContactTangentInTheSectionPlaneGivesNoSlide) {
    // A planar boundary whose plane holds the contact tangent (y).
    auto segment = MakeSegment(SegmentSpec());
    SectionNet net = ThirdPlaneRows(*segment, 6, {3}, 0.05);
    segment->m_StartBoundary.m_IsPlanar = true;
    segment->m_StartBoundary.m_Plane =
        KrxMatPlane(net.Point(0, 0), Krx3DVector(0.0, 1.0, 0.0), Krx3DVector(0.0, 0.0, 1.0));
    segment->m_EndBoundary.m_IsPlanar = true;
    segment->m_EndBoundary.m_Plane = segment->m_StartBoundary.m_Plane;
    const SectionNet before = net;
    ThirdApply(*segment, net, 3, 1);
    EXPECT_EQ(MaxDistance(net.coordinates, before.coordinates), 0.0);
}

TEST(BlendSegmentEndThirdOrder, ASecondOrderSideNeverHasItsFourthPointMoved) {
    // Side 1 of continuity 2 beside a third-order side 2 on a planar end:
    // the plane test is the record's, so an off-plane fourth point of side 1
    // stays while side 2's third-order point slides in.
    auto segment = MakeSegment(SegmentSpec());
    SectionNet net = ThirdPlaneRows(*segment, 8, {3, 4}, 0.05);
    for (HevKrBlendSegmentBoundary* b : {&segment->m_StartBoundary, &segment->m_EndBoundary}) {
        b->m_IsPlanar = true;
    }
    const int n = net.sectionCount;
    segment->m_StartBoundary.m_Plane =
        KrxMatPlane(net.Point(0, 0), Krx3DVector(1.0, 0.0, 0.0), Krx3DVector(0.0, 0.0, 1.0));
    segment->m_EndBoundary.m_Plane =
        KrxMatPlane(net.Point(n - 1, 0), Krx3DVector(1.0, 0.0, 0.0), Krx3DVector(0.0, 0.0, 1.0));
    const SectionNet before = net;
    ThirdApply(*segment, net, 2, 3);
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(net.Point(k, 3).DistanceTo(before.Point(k, 3)), 0.0) << "row " << k;
    }
    EXPECT_NEAR(net.Point(0, 4).GetY(), before.Point(0, 0).GetY(), 1e-12);
    EXPECT_NEAR(net.Point(n - 1, 4).GetY(), before.Point(n - 1, 0).GetY(), 1e-12);
}

TEST(BlendSegmentEndThirdOrder, FinishedEndSectionsArePlaneAndFollowTheSupportsCurvatureRate) {
    // Side 1's cross iso-line is z = a x^2 + c3 x^3: its curvature changes
    // at the rail at the rate 6 c3 per unit length. The end sections of a
    // third-order side lie in their planes (y = const) and, measured by
    // finite differences, change their curvature at that rate.
    for (double c3 : {0.002, -0.003}) {
        SegmentSpec spec;
        spec.shape.a = 0.01;
        spec.shape.c3 = c3;
        auto segment = MakeSegment(spec);
        SectionCall call;
        call.continuity1 = 3;
        call.continuity2 = 1;
        call.harmoniseTangents = true;
        call.harmoniseCurvatures = true;
        const SectionNet net = Compute(*segment, call);
        ASSERT_EQ(net.formsCount, 6);
        for (int k : {0, net.sectionCount - 1}) {
            const std::vector<Krx3DPoint> row = net.Row(k);
            for (const Krx3DPoint& p : row) {
                EXPECT_NEAR(p.GetY(), row.front().GetY(), 1e-9) << "c3 " << c3 << " row " << k;
            }
            // Signed curvature in the x-z plane (turning from +x toward +z
            // is positive).
            const Krx3DVector axis(0.0, -1.0, 0.0);
            const double h = 2e-3;
            const double rate = (PlaneCurvature(row, axis, h) - PlaneCurvature(row, axis, -h)) / (2.0 * h);
            Krx3DVector d1, d2;
            EndDerivatives(row, true, d1, d2);
            EXPECT_NEAR(PlaneCurvature(row, axis, 0.0), 2.0 * spec.shape.a, 1e-5) << "c3 " << c3 << " row " << k;
            EXPECT_NEAR(rate / d1.Length(), 6.0 * c3, 0.02 * std::fabs(6.0 * c3)) << "c3 " << c3 << " row " << k;
        }
    }
}
