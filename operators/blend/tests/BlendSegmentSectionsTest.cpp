// The section net of a blend segment: rows per blend point, leg harmonisation,
// the curvature and third-order steps, tension laws, normals and the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "operators/blend/HevKrBlendSegmentSectionsInternal.h"
#include "operators/blend/tests/BlendSegmentSectionsTestSupport.h"

using namespace SegsecTest;

namespace {

// The polygon a blend point builds for itself with the segment's settings
// (what a row holds before any segment step).
std::vector<double> SecOwnPolygon(HevKrBlendSegment& segment, int k, const SectionCall& call, double tension1,
                               double tension2) {
    HevKrBlendPoint* point = segment.GetPoint(k);
    int cell = segment.m_SectionStatus;
    int count = 0;
    std::vector<double> polygon;
    point->SetTangentLengthMode(static_cast<unsigned int>(call.tangentLengthMode));
    point->BuildSectionPolygon(call.sideMode1, call.sideMode2, segment.m_G2Alignment, std::min(call.continuity1, 1),
                               segment.m_IsoDirection1, segment.m_Orientation1, tension1, std::min(call.continuity2, 1),
                               segment.m_IsoDirection2, segment.m_Orientation2, tension2, count, polygon,
                               segment.m_WithinTolerance1, segment.m_WithinTolerance2, segment.m_ApproachState1,
                               segment.m_ApproachState2, segment.m_SectionState1, segment.m_SectionState2,
                               segment.m_SectionOption, 0, cell);
    return polygon;
}

std::vector<double> SecRowValues(const SectionNet& net, int k) {
    const auto begin = net.coordinates.begin() + 3 * net.formsCount * k;
    return std::vector<double>(begin, begin + 3 * net.formsCount);
}

}  // namespace

TEST(BlendSegmentSections, SegmentWithoutPointsGivesAnEmptyNet) {
    HevKrBlendSegment320 segment(1);
    SectionNet net;
    net.coordinates = {1.0, 2.0, 3.0};
    net.normals = {4.0};
    segment.ComputeSections(1, 2, 2, 1.0, 1.0, 2, 2, net.formsCount, net.sectionCount, net.coordinates,
                            &net.normals, 0.01, nullptr, nullptr, true, true);
    EXPECT_EQ(net.sectionCount, 0);
    EXPECT_EQ(net.formsCount, 0);
    EXPECT_TRUE(net.coordinates.empty());
    EXPECT_TRUE(net.normals.empty());
}

// Control points per row for the edge continuities of both sides: the two
// contacts and one inner point per tangent side; a curvature side adds one;
// third order adds one more per third-order side only when the rows hold
// more than four points after the curvature step.
struct SecRowCountCase {
    int continuity1;
    int continuity2;
    int formsCount;
};

class BlendSegmentSectionsRowCount : public ::testing::TestWithParam<SecRowCountCase> {};

TEST_P(BlendSegmentSectionsRowCount, EveryRowHasTheReportedCountAndKeepsItsContacts) {
    const SecRowCountCase& c = GetParam();
    SegmentSpec spec;
    spec.shape.a = 0.02;
    spec.shape.c3 = 0.001;
    auto segment = MakeSegment(spec);
    SectionCall call;
    call.continuity1 = c.continuity1;
    call.continuity2 = c.continuity2;
    call.harmoniseTangents = true;
    call.harmoniseCurvatures = true;
    const SectionNet net = Compute(*segment, call);
    ASSERT_EQ(net.sectionCount, spec.count);
    EXPECT_EQ(net.formsCount, c.formsCount);
    ASSERT_EQ(net.coordinates.size(), static_cast<std::size_t>(3 * net.formsCount * net.sectionCount));
    EXPECT_TRUE(AllFinite(net.coordinates));
    for (int k = 0; k < net.sectionCount; ++k) {
        Krx3DPoint c1, c2;
        segment->GetPoint(k)->GetContactPoints(c1, c2);
        EXPECT_LT(net.Point(k, 0).DistanceTo(c1), 1e-12) << "row " << k;
        EXPECT_LT(net.Point(k, net.formsCount - 1).DistanceTo(c2), 1e-12) << "row " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Continuities, BlendSegmentSectionsRowCount,
                         ::testing::Values(SecRowCountCase{0, 0, 2}, SecRowCountCase{1, 0, 3}, SecRowCountCase{0, 1, 3},
                                           SecRowCountCase{1, 1, 4}, SecRowCountCase{2, 1, 5}, SecRowCountCase{1, 2, 5},
                                           SecRowCountCase{2, 2, 6}, SecRowCountCase{2, 0, 4}, SecRowCountCase{3, 0, 4},
                                           SecRowCountCase{3, 1, 6}, SecRowCountCase{3, 3, 8},
                                           // Settings out of range: a negative continuity asks for nothing,
                                           // one above 3 counts as third order with its own point count.
                                           SecRowCountCase{-1, 1, 3}, SecRowCountCase{-4, -2, 2},
                                           SecRowCountCase{5, 1, 8}, SecRowCountCase{5, 5, 12}));

TEST(BlendSegmentSections, TangentRowsWithoutConditionsAreThePointsOwnPolygons) {
    // Continuity 1 on both sides, no boundary condition, no harmonisation:
    // nothing of the segment changes the rows (one row for one point).
    for (int count : {1, 2, 5}) {
        SegmentSpec spec;
        spec.count = count;
        spec.skew = 4.0;
        auto segment = MakeSegment(spec);
        SectionCall call;
        const SectionNet net = Compute(*segment, call);
        ASSERT_EQ(net.sectionCount, count);
        ASSERT_EQ(net.formsCount, 4);
        for (int k = 0; k < count; ++k) {
            EXPECT_LT(MaxDistance(SecRowValues(net, k), SecOwnPolygon(*segment, k, call, 1.0, 1.0)), 1e-12)
                << count << " points, row " << k;
        }
    }
}

TEST(BlendSegmentSections, OnePointIsNotHarmonised) {
    SegmentSpec spec;
    spec.count = 1;
    spec.shape.a = 0.03;
    auto segment = MakeSegment(spec);
    SectionCall call;
    call.continuity1 = 2;
    call.continuity2 = 2;
    call.harmoniseTangents = true;
    call.harmoniseCurvatures = true;
    const SectionNet withHarmony = Compute(*segment, call);
    call.harmoniseTangents = false;
    call.harmoniseCurvatures = false;
    const SectionNet without = Compute(*segment, call);
    ASSERT_EQ(withHarmony.sectionCount, 1);
    EXPECT_EQ(MaxDistance(withHarmony.coordinates, without.coordinates), 0.0);
}

TEST(BlendSegmentSections, OneOrTwoPointsDecideTheCentreChoiceByTheirEndsAlone) {
    // One point is probed as the first and as the last; two points skip the
    // middle probe.
    int seen[2] = {0, 0};
    for (int count : {1, 2})
    for (double tilt : {30.0, -60.0, 5.0, 1.0})
    for (double skew : {0.0, 30.0}) {
        SegmentSpec spec;
        spec.count = count;
        spec.skew = skew;
        spec.tilt = tilt;
        auto segment = MakeSegment(spec);
        SectionCall call;
        Compute(*segment, call);
        // Each end decides on its own with a fresh cell.
        auto probe = [&](int k) {
            auto fresh = MakeSegment(spec);
            fresh->UpdateApproachStates();
            fresh->ClassifyContactCurves();
            HevKrBlendPoint* point = fresh->GetPoint(k);
            int cell = -1;
            int count = 0;
            std::vector<double> polygon;
            point->SetTangentLengthMode(1);
            point->BuildSectionPolygon(2, 2, 0, 1, fresh->m_IsoDirection1, -1, 1.0, 1, fresh->m_IsoDirection2, -1,
                                       1.0, count, polygon, true, true, fresh->m_ApproachState1,
                                       fresh->m_ApproachState2, 1, 1, 0, 0, cell);
            return cell;
        };
        ++seen[segment->m_SectionStatus == 1 ? 1 : 0];
        EXPECT_EQ(segment->m_SectionStatus, (probe(0) == 1 && probe(count - 1) == 1) ? 1 : 0)
            << count << " points, tilt " << tilt << ", skew " << skew;
    }
    // Both choices occur among the cases.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST(BlendSegmentSections, CentreChoiceOnceSetStaysSet) {
    SegmentSpec spec;
    auto segment = MakeSegment(spec);
    segment->m_SectionStatus = 1;
    Compute(*segment, SectionCall());
    EXPECT_EQ(segment->m_SectionStatus, 1);
    Compute(*segment, SectionCall());
    EXPECT_EQ(segment->m_SectionStatus, 1);
}

TEST(BlendSegmentSections, TensionsFollowTheSegmentLawsLinearly) {
    // Legs sized by the arc rule grow in proportion to the tension; the
    // law runs linearly from the start to the end value over the points'
    // parameters.
    SegmentSpec spec;
    spec.stations = {0.1, 0.2, 0.45, 0.8, 0.9};
    SectionCall call;
    auto plain = MakeSegment(spec);
    const SectionNet reference = Compute(*plain, call);

    auto constant = MakeSegment(spec);
    call.tension1 = 1.5;
    call.tension2 = 0.5;
    const SectionNet scaled = Compute(*constant, call);

    auto ramped = MakeSegment(spec);
    ramped->SetTensionLaws(1.0, 2.0, 3.0, 1.0);
    call.tension1 = 1.0;
    call.tension2 = 1.0;
    const SectionNet lawNet = Compute(*ramped, call);

    const double t0 = spec.stations.front();
    const double t1 = spec.stations.back();
    for (int k = 0; k < reference.sectionCount; ++k) {
        auto legs = [k](const SectionNet& net) {
            return std::make_pair(net.Point(k, 1).DistanceTo(net.Point(k, 0)),
                                  net.Point(k, 2).DistanceTo(net.Point(k, 3)));
        };
        const auto ref = legs(reference);
        const auto sc = legs(scaled);
        const auto lw = legs(lawNet);
        EXPECT_NEAR(sc.first / ref.first, 1.5, 1e-9) << "row " << k;
        EXPECT_NEAR(sc.second / ref.second, 0.5, 1e-9) << "row " << k;
        const double f = (spec.stations[k] - t0) / (t1 - t0);
        EXPECT_NEAR(lw.first / ref.first, 1.0 + f, 1e-9) << "row " << k;
        EXPECT_NEAR(lw.second / ref.second, 3.0 - 2.0 * f, 1e-9) << "row " << k;
    }
}

TEST(BlendSegmentSections, NormalsGiveTheOrientedSupportNormalsOfEveryRow) {
    SegmentSpec spec;
    spec.count = 4;
    auto segment = MakeSegment(spec);
    const SectionNet net = Compute(*segment, SectionCall(), true);
    ASSERT_EQ(net.normals.size(), static_cast<std::size_t>(6 * net.sectionCount));
    // Side 1: the patch's own normal points down, orientation -1 turns it
    // up; side 2: the plate's normal (-sin 30, 0, cos 30) turned.
    const double s = std::sin(kPi / 6.0);
    const double c = std::cos(kPi / 6.0);
    const double expected[6] = {0.0, 0.0, 1.0, s, 0.0, -c};
    for (int k = 0; k < net.sectionCount; ++k) {
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(net.normals[6 * k + i], expected[i], 1e-12) << "row " << k << " value " << i;
        }
    }
}

TEST(BlendSegmentSections, TraceLinesOnlyAboveLevelZero) {
    SegmentSpec spec;
    spec.count = 3;
    auto segment = MakeSegment(spec);
    ASSERT_EQ(HevKrBlendSegmentTraceLevel(), 0);
    ::testing::internal::CaptureStdout();
    Compute(*segment, SectionCall());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    HevKrBlendSegmentTraceLevel() = 1;
    ::testing::internal::CaptureStdout();
    Compute(*segment, SectionCall());
    const std::string out = ::testing::internal::GetCapturedStdout();
    HevKrBlendSegmentTraceLevel() = 0;
    EXPECT_EQ(out.find("  BlendSegment DirTanFromCenterA: "), 0u);
    std::size_t rows = 0;
    for (std::size_t at = out.find("  BlendPoint("); at != std::string::npos; at = out.find("  BlendPoint(", at + 1)) {
        ++rows;
    }
    EXPECT_EQ(rows, 3u);
    EXPECT_NE(out.find("  BlendPoint(  2) align: 2, 2; crossDir: "), std::string::npos);
}

// Tangent-leg harmonisation per side: only sides of continuity 1 or more
// are evened out, and a side without an inner point keeps its rows.
struct SecHarmonyCase {
    int continuity1;
    int continuity2;
};

class BlendSegmentSectionsHarmony : public ::testing::TestWithParam<SecHarmonyCase> {};

TEST_P(BlendSegmentSectionsHarmony, TangentLegsRunLinearlyWithContactDistance) {
    // A widening gap gives longer legs further along; unevenly spaced
    // stations tell the distance along the contacts from the row index.
    const SecHarmonyCase& c = GetParam();
    SegmentSpec spec;
    spec.skew = 12.0;
    spec.stations = {0.05, 0.15, 0.5, 0.6, 0.95};
    SectionCall call;
    call.continuity1 = c.continuity1;
    call.continuity2 = c.continuity2;
    auto plain = MakeSegment(spec);
    const SectionNet before = Compute(*plain, call);
    auto evened = MakeSegment(spec);
    call.harmoniseTangents = true;
    const SectionNet after = Compute(*evened, call);
    const int n = after.sectionCount;
    const int f = after.formsCount;
    ASSERT_EQ(n, 5);
    for (int side = 0; side < 2; ++side) {
        if ((side == 0 ? c.continuity1 : c.continuity2) < 1) {
            continue;
        }
        const int contact = side == 0 ? 0 : f - 1;
        const int inner = side == 0 ? 1 : f - 2;
        std::vector<double> s(n, 0.0);
        for (int k = 1; k < n; ++k) {
            s[k] = s[k - 1] + after.Point(k, contact).DistanceTo(after.Point(k - 1, contact));
        }
        const double first = after.Point(0, inner).DistanceTo(after.Point(0, contact));
        const double last = after.Point(n - 1, inner).DistanceTo(after.Point(n - 1, contact));
        EXPECT_GT(std::fabs(last - first), 0.1);
        for (int k = 0; k < n; ++k) {
            const Krx3DVector legBefore = before.Point(k, inner) - before.Point(k, contact);
            const Krx3DVector legAfter = after.Point(k, inner) - after.Point(k, contact);
            EXPECT_LT(legBefore.AngleTo(legAfter), 1e-9) << "side " << side + 1 << " row " << k;
            const double w = (s[n - 1] - s[k]) / (s[n - 1] - s[0]);
            EXPECT_NEAR(legAfter.Length(), (1.0 - w) * last + w * first, 1e-9) << "side " << side + 1 << " row " << k;
        }
        // The legs of the inner rows really were changed.
        EXPECT_GT(std::fabs((before.Point(2, inner) - before.Point(2, contact)).Length() -
                            (after.Point(2, inner) - after.Point(2, contact)).Length()),
                  1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Continuities, BlendSegmentSectionsHarmony,
                         ::testing::Values(SecHarmonyCase{1, 1}, SecHarmonyCase{0, 1}, SecHarmonyCase{1, 0},
                                           SecHarmonyCase{2, 1}));

TEST(BlendSegmentSections, ContactsWithoutSpreadLeaveTheInnerLegsOfThatSide) {
    // Every side-1 contact at one place: the distance weights of side 1
    // are undefined, so its inner legs stay; side 2 is evened out.
    SegmentSpec spec;
    spec.skew = 12.0;
    spec.side1At = 0.5;
    SectionCall call;
    auto plain = MakeSegment(spec);
    const SectionNet before = Compute(*plain, call);
    auto evened = MakeSegment(spec);
    call.harmoniseTangents = true;
    const SectionNet after = Compute(*evened, call);
    ASSERT_EQ(after.sectionCount, spec.count);
    EXPECT_TRUE(AllFinite(after.coordinates));
    for (int k = 0; k < after.sectionCount; ++k) {
        EXPECT_LT(after.Point(k, 1).DistanceTo(before.Point(k, 1)), 1e-12) << "row " << k;
    }
    EXPECT_GT(after.Point(2, 2).DistanceTo(before.Point(2, 2)), 1e-3);
}

TEST(BlendSegmentSections, HarmonisedCurvatureHeightsRunLinearlyWithContactDistance) {
    // The curvature points keep their feet on the normal plane of their
    // tangent leg; their heights above it run linearly.
    SegmentSpec spec;
    spec.skew = 12.0;
    spec.shape.a = 0.03;
    spec.stations = {0.05, 0.15, 0.5, 0.6, 0.95};
    SectionCall call;
    call.continuity1 = 2;
    call.continuity2 = 2;
    auto plain = MakeSegment(spec);
    const SectionNet before = Compute(*plain, call);
    auto evened = MakeSegment(spec);
    call.harmoniseCurvatures = true;
    const SectionNet after = Compute(*evened, call);
    const int n = after.sectionCount;
    ASSERT_EQ(after.formsCount, 6);
    const int idx[2][3] = {{0, 1, 2}, {5, 4, 3}};
    for (int side = 0; side < 2; ++side) {
        const int p = idx[side][0];
        const int q = idx[side][1];
        const int r = idx[side][2];
        auto height = [&](const SectionNet& net, int k) {
            const Krx3DVector leg = (net.Point(k, q) - net.Point(k, p)).GetNormalized();
            return std::fabs((net.Point(k, r) - net.Point(k, q)).Dot(leg));
        };
        std::vector<double> s(n, 0.0);
        for (int k = 1; k < n; ++k) {
            s[k] = s[k - 1] + after.Point(k, p).DistanceTo(after.Point(k - 1, p));
        }
        const double first = height(after, 0);
        const double last = height(after, n - 1);
        for (int k = 1; k < n - 1; ++k) {
            const double w = (s[n - 1] - s[k]) / (s[n - 1] - s[0]);
            EXPECT_NEAR(height(after, k), (1.0 - w) * last + w * first, 1e-9) << "side " << side + 1 << " row " << k;
            const Krx3DVector move = after.Point(k, r) - before.Point(k, r);
            const Krx3DVector leg = before.Point(k, q) - before.Point(k, p);
            EXPECT_LT(move.Cross(leg).Length(), 1e-9 * leg.Length()) << "side " << side + 1 << " row " << k;
        }
    }
}

TEST(BlendSegmentSections, TensionsThatAreNotNumbersCountAsOne) {
    SegmentSpec spec;
    SectionCall call;
    call.continuity1 = 2;
    call.continuity2 = 2;
    call.harmoniseTangents = true;
    call.harmoniseCurvatures = true;
    auto one = MakeSegment(spec);
    const SectionNet reference = Compute(*one, call);
    auto bad = MakeSegment(spec);
    call.tension1 = std::numeric_limits<double>::quiet_NaN();
    call.tension2 = std::numeric_limits<double>::infinity();
    const SectionNet net = Compute(*bad, call);
    ASSERT_EQ(net.sectionCount, reference.sectionCount);
    EXPECT_TRUE(AllFinite(net.coordinates));
    EXPECT_EQ(MaxDistance(net.coordinates, reference.coordinates), 0.0);
}

TEST(BlendSegmentSections, TheSameSegmentTwiceGivesTheSameNet) {
    SegmentSpec spec;
    spec.shape.a = 0.02;
    spec.shape.b = 0.01;
    spec.skew = 5.0;
    SectionCall call;
    call.continuity1 = 3;
    call.continuity2 = 2;
    call.harmoniseTangents = true;
    call.harmoniseCurvatures = true;
    auto a = MakeSegment(spec);
    auto b = MakeSegment(spec);
    const SectionNet na = Compute(*a, call, true);
    const SectionNet nb = Compute(*b, call, true);
    EXPECT_EQ(na.coordinates, nb.coordinates);
    EXPECT_EQ(na.normals, nb.normals);
}

TEST(BlendSegmentSections, CurvatureSideMatchesTheSupportsNormalCurvature) {
    // Side 1 bends with normal curvature 2a across the rail; the end
    // sections of a curvature side bend with it at the contact.
    for (double a : {0.0, 0.02, -0.05}) {
        SegmentSpec spec;
        spec.shape.a = a;
        auto segment = MakeSegment(spec);
        SectionCall call;
        call.continuity1 = 2;
        call.continuity2 = 1;
        const SectionNet net = Compute(*segment, call);
        ASSERT_EQ(net.formsCount, 5);
        for (int k : {0, net.sectionCount - 1}) {
            Krx3DVector d1, d2;
            EndDerivatives(net.Row(k), true, d1, d2);
            const double kappa = d2.Dot(Krx3DVector(0.0, 0.0, 1.0)) / d1.SquaredLength();
            EXPECT_NEAR(kappa, 2.0 * a, 1e-5) << "a " << a << " row " << k;
        }
    }
}

TEST(BlendSegmentSections, RowsOfDifferentLengthsMakeNoNet) {
    // A station whose second support is missing builds a polygon without a
    // side-2 inner point: its row would not fit the others, so the net is
    // not made at all (rather than read across row boundaries).
    SegmentSpec spec;
    auto segment = MakeSegment(spec);
    HevKrRefPtr<KrxNurbsDiPar> s1, s2;
    segment->GetSupports(s1, s2);
    const double uv[2] = {0.0, 0.95};
    Krx3DPoint p1;
    s1->EvaluatePointTo(uv, p1);
    HevKrRefPtr<HevKrBlendPoint> lonely;
    MakeBlendPoint(lonely, 0.95, s1.Get(), uv, p1, Krx3DVector(0.0, kW, 0.0), Krx3DVector(0.0, 0.0, -1.0), kW, 0.0,
                   Krx3DVector(), nullptr, 0.95, nullptr, uv, Krx3DPoint(20.0, 9.5, 5.0), Krx3DVector(0.0, kW, 0.0),
                   Krx3DVector(), kW, 0.0, Krx3DVector(), nullptr, 0.95, 1);
    segment->AddPoint(lonely);
    SectionNet net = Compute(*segment, SectionCall(), true);
    EXPECT_EQ(net.sectionCount, 0);
    EXPECT_EQ(net.formsCount, 0);
    EXPECT_TRUE(net.coordinates.empty());
    EXPECT_TRUE(net.normals.empty());
}
