// The end conditions of a segment's section net on degenerate input: blend
// points that share one parameter (no spread for the fading weights), legs
// of zero length, coinciding contacts.
#include <gtest/gtest.h>

#include <cmath>

#include "operators/blend/tests/BlendSegmentSectionsTestSupport.h"

using namespace SegsecTest;

namespace {

// Five stations along the rail that all carry the parameter 0.5.
HevKrRefPtr<HevKrBlendSegment> DegSameParameterSegment(double b) {
    Side1Shape shape;
    shape.b = b;
    auto s1 = MakeSide1(shape);
    auto s2 = MakeSide2();
    auto segment = HevKrRefPtr<HevKrBlendSegment>::Adopt(new HevKrBlendSegment320(1));
    segment->SetInputs(nullptr, s1, s2, -1, -1);
    for (double v : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        segment->AddPoint(MakeStation(s1, v, s2, v, 0.5));
    }
    segment->m_IsoDirection1 = 0;
    segment->m_IsoDirection2 = 0;
    return segment;
}

// Rows in the planes y = const: count points along the chord, lowered, the
// points at the pushed indices moved off the plane by 0.05; with
// collapsed, every point at the side-1 contact instead.
SectionNet DegRows(const HevKrBlendSegment& segment, int count, const std::vector<int>& pushed, bool collapsed) {
    SectionNet net;
    net.sectionCount = segment.GetNumberOfPoints();
    net.formsCount = count;
    for (int k = 0; k < net.sectionCount; ++k) {
        Krx3DPoint c1, c2;
        segment.GetPoint(k)->GetContactPoints(c1, c2);
        for (int i = 0; i < count; ++i) {
            const double f = double(i) / (count - 1);
            Krx3DPoint p = c1 * (1.0 - f) + c2 * f + Krx3DVector(0.0, 0.0, (i > 0 && i < count - 1) ? -2.0 : 0.0);
            for (int j : pushed) {
                if (j == i) {
                    p = p + Krx3DVector(0.0, 0.05, 0.0);
                }
            }
            if (collapsed) {
                p = c1;
            }
            net.coordinates.insert(net.coordinates.end(), {p.GetX(), p.GetY(), p.GetZ()});
        }
    }
    return net;
}

double DegRowMove(const SectionNet& a, const SectionNet& b, int row) {
    double d = 0.0;
    for (int i = 0; i < a.formsCount; ++i) {
        d = std::max(d, a.Point(row, i).DistanceTo(b.Point(row, i)));
    }
    return d;
}

}  // namespace

TEST(BlendSegmentEndDegenerate, PointsSharingOneParameterChangeOnlyTheEndRows) {
    // Without a spread of the blend parameters the fading weights of the
    // inner rows are undefined: the inner rows stay, the end rows still get
    // their own conditions.
    auto segment = DegSameParameterSegment(0.02);
    auto& revision = static_cast<HevKrBlendSegment320&>(*segment);
    segment->m_StartBoundary.m_TangentMode1 = 2;
    segment->m_StartBoundary.m_Tangent1 = Krx3DDirection(Krx3DVector(1.0, 0.4, 0.0));
    segment->m_StartBoundary.m_PointMode1 = 1;
    segment->m_EndBoundary.m_PointMode1 = 1;
    const int n = segment->GetNumberOfPoints();
    {
        SectionNet net = DegRows(*segment, 4, {}, false);
        const SectionNet before = net;
        int modes[4];
        revision.ApplyBoundaryTangents(net.formsCount, net.coordinates, 1, 1, 0.01, nullptr, nullptr, modes);
        EXPECT_TRUE(AllFinite(net.coordinates));
        EXPECT_GT(DegRowMove(net, before, 0), 1e-3);
        for (int k = 1; k < n; ++k) {
            EXPECT_EQ(DegRowMove(net, before, k), 0.0) << "tangents, row " << k;
        }
    }
    {
        SectionNet net = DegRows(*segment, 5, {}, false);
        const SectionNet before = net;
        const int modes[4] = {0, 0, 0, 0};
        revision.ApplyBoundaryCurvatures(net.formsCount, net.coordinates, 2, 1, 0.01, nullptr, nullptr, modes);
        EXPECT_TRUE(AllFinite(net.coordinates));
        EXPECT_GT(DegRowMove(net, before, 0), 1e-3);
        EXPECT_GT(DegRowMove(net, before, n - 1), 1e-3);
        for (int k = 1; k < n - 1; ++k) {
            EXPECT_EQ(DegRowMove(net, before, k), 0.0) << "curvatures, row " << k;
        }
    }
    {
        SectionNet net = DegRows(*segment, 6, {3}, false);
        const SectionNet before = net;
        revision.ApplyBoundaryThirdOrder(net.formsCount, net.coordinates, 3, 1, 0.01, nullptr, nullptr);
        EXPECT_TRUE(AllFinite(net.coordinates));
        EXPECT_NEAR(net.Point(0, 3).GetY(), net.Point(0, 0).GetY(), 1e-12);
        EXPECT_NEAR(net.Point(n - 1, 3).GetY(), net.Point(n - 1, 0).GetY(), 1e-12);
        for (int k = 1; k < n - 1; ++k) {
            EXPECT_EQ(DegRowMove(net, before, k), 0.0) << "third order, row " << k;
        }
    }
}

TEST(BlendSegmentEndDegenerate, LegsOfZeroLengthAreLeftAlone) {
    // Every row collapsed onto its side-1 contact: no leg has a direction, so
    // no end condition can turn or slide it.
    auto segment = MakeSegment(SegmentSpec());
    auto& revision = static_cast<HevKrBlendSegment320&>(*segment);
    segment->m_IsoDirection1 = 0;
    segment->m_IsoDirection2 = 0;
    for (HevKrBlendSegmentBoundary* b : {&segment->m_StartBoundary, &segment->m_EndBoundary}) {
        b->m_TangentMode1 = 2;
        b->m_Tangent1 = Krx3DDirection(Krx3DVector(1.0, 0.5, 0.0));
        b->m_TangentMode2 = 1;
        b->m_PointMode1 = 2;
        b->m_Point1 = Krx3DPoint(1.0, 2.0, 3.0);
        b->m_PointMode2 = 1;
    }
    SectionNet net = DegRows(*segment, 8, {}, true);
    const SectionNet before = net;
    int modes[4];
    revision.ApplyBoundaryTangents(net.formsCount, net.coordinates, 3, 3, 0.01, nullptr, nullptr, modes);
    revision.ApplyBoundaryCurvatures(net.formsCount, net.coordinates, 3, 3, 0.01, nullptr, nullptr, modes);
    revision.ApplyBoundaryThirdOrder(net.formsCount, net.coordinates, 3, 3, 0.01, nullptr, nullptr);
    EXPECT_EQ(net.formsCount, 8);
    EXPECT_EQ(MaxDistance(net.coordinates, before.coordinates), 0.0);
}

TEST(BlendSegmentEndDegenerate, CoincidingContactsGiveAFiniteNet) {
    // Both sides on the same support at the same contacts: every chord has
    // length 0. The whole section computation still answers with finite
    // rows of the usual count, whatever the boundaries ask.
    for (int continuity : {1, 2, 3}) {
        auto s1 = MakeSide1(Side1Shape{0.02, 0.01, 0.001});
        auto segment = HevKrRefPtr<HevKrBlendSegment>::Adopt(new HevKrBlendSegment320(1));
        segment->SetInputs(nullptr, s1, s1, -1, 1);
        for (double v : {0.2, 0.4, 0.6, 0.8}) {
            segment->AddPoint(MakeStation(s1, v, s1, v, v));
        }
        segment->m_StartBoundary.m_TangentMode1 = 1;
        segment->m_StartBoundary.m_PointMode1 = 1;
        segment->m_EndBoundary.m_IsPlanar = true;
        SectionCall call;
        call.continuity1 = continuity;
        call.continuity2 = continuity;
        call.harmoniseTangents = true;
        call.harmoniseCurvatures = true;
        const SectionNet net = Compute(*segment, call, true);
        EXPECT_EQ(net.sectionCount, 4) << "continuity " << continuity;
        EXPECT_EQ(net.coordinates.size(), static_cast<std::size_t>(3 * net.formsCount * net.sectionCount));
        EXPECT_TRUE(AllFinite(net.coordinates)) << "continuity " << continuity;
        EXPECT_EQ(net.normals.size(), 24u);
    }
}
