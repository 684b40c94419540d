// Parameters of a segment's blend points along the rails and the crossings of
// the supports' knot lines, against closed forms of contacts laid out
// linearly or along known steps.
#include <gtest/gtest.h>

#include <cmath>

#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/tests/BlendSegmentTestSupport.h"

using namespace BlendSegmentTestSupport;

namespace {

// The plane x = 10 u, y = 10 v, z = 0 whose U knot vector (order 4) has the
// given interior knots and multiplicities; V is a single span.
HevKrRefPtr<KrxNurbsDiPar> SegParamsPlaneWithUKnots(const std::vector<double>& inner, const std::vector<int>& multiplicities) {
    std::vector<double> knots = {0.0};
    std::vector<int> mult = {4};
    knots.insert(knots.end(), inner.begin(), inner.end());
    mult.insert(mult.end(), multiplicities.begin(), multiplicities.end());
    knots.push_back(1.0);
    mult.push_back(4);
    const KrxKnotVector ku(4, static_cast<int>(knots.size()), knots.data(), mult.data());
    const KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        const double x = 10.0 * ku.GetGrevilleAbscissa(i);
        surface->SetControlPoint(i, 0, Krx3DPoint(x, 0, 0));
        surface->SetControlPoint(i, 1, Krx3DPoint(x, 10, 0));
    }
    return surface;
}

struct SegParamsRun {
    bool ok = false;
    int count = -1;
    std::vector<double> parameters, knots1, knots2;
    std::vector<int> continuities1, continuities2;
    double length = -1.0;
};

SegParamsRun SegParamsCompute(HevKrBlendSegment& segment, int type) {
    SegParamsRun run;
    run.ok = segment.ComputeParameters(type, run.count, run.parameters, run.knots1, run.continuities1, run.knots2,
                                       run.continuities2, run.length);
    return run;
}

// Side-1 contacts at constant v = 0.5 with u from uStart to uEnd, parameters
// from 2 to 5, both linear in the station index.
HevKrRefPtr<HevKrBlendSegment> SegParamsLinearSegment(const HevKrRefPtr<KrxNurbsDiPar>& support, double uStart, double uEnd,
                                             int count) {
    auto segment = MakeSegment(support, nullptr);
    for (int i = 0; i < count; ++i) {
        const double f = double(i) / double(count - 1);
        StationSpec spec;
        spec.parameter = 2.0 + 3.0 * f;
        spec.uv1[0] = uStart + f * (uEnd - uStart);
        spec.uv1[1] = 0.5;
        spec.point2 = Krx3DPoint(0, 0, 5);
        segment->AddPoint(MakeStation(support, nullptr, spec));
    }
    return segment;
}

}  // namespace

TEST(BlendSegmentParameters, KnotCrossingsInterpolateAndCarryTheCrossedKnotsContinuity) {
    // Order 4: a single knot leaves curvature continuity (2), the double
    // knot only tangent continuity (1); the last interior knot is a simple
    // one like the first.
    auto support = SegParamsPlaneWithUKnots({0.3, 0.5, 0.8}, {1, 2, 1});
    for (const bool decreasing : {false, true}) {
        // Twelve stations: none of them falls on a knot.
        auto segment = decreasing ? SegParamsLinearSegment(support, 0.95, 0.05, 12)
                                  : SegParamsLinearSegment(support, 0.05, 0.95, 12);
        const SegParamsRun run = SegParamsCompute(*segment, 0);
        ASSERT_TRUE(run.ok);
        ASSERT_EQ(run.knots1.size(), 3u);
        ASSERT_EQ(run.continuities1.size(), 3u);
        // Parameters are linear in u, so a crossing sits where the line
        // through the two end stations meets the knot.
        std::vector<double> expected;
        for (double k : {0.3, 0.5, 0.8}) {
            const double f = decreasing ? (0.95 - k) / 0.9 : (k - 0.05) / 0.9;
            expected.push_back(2.0 + 3.0 * f);
        }
        const int expectedContinuity[3] = {2, 1, 2};
        for (std::size_t i = 0; i < 3; ++i) {
            // The scan runs with growing u: the knots come in that order.
            EXPECT_NEAR(run.knots1[i], expected[i], 1e-12) << decreasing;
            EXPECT_EQ(run.continuities1[i], expectedContinuity[i]) << decreasing;
        }
        EXPECT_TRUE(run.knots2.empty());
        EXPECT_EQ(run.length, 0.0);
        EXPECT_EQ(run.count, 12);
    }
}

TEST(BlendSegmentParameters, KnotsOutsideTheContactsNearTheEndsOrOnAStationAreNotRecorded) {
    struct Case {
        const char* what;
        std::vector<double> knots;
        std::vector<double> expectedU;  // the knots that give crossings
    };
    const Case cases[] = {
        {"only end knots", {}, {}},
        {"outside the contacts", {0.02, 0.97}, {}},
        {"within 1 % of the range from an end", {0.055, 0.945}, {}},
        {"on a station", {0.5}, {}},
        {"two knots between the same two stations: the second is passed over", {0.3, 0.32, 0.6}, {0.3, 0.6}},
    };
    for (const Case& c : cases) {
        auto support = SegParamsPlaneWithUKnots(c.knots, std::vector<int>(c.knots.size(), 1));
        // Stations every 0.075 in u: 0.05, 0.125, ..., 0.5, ..., 0.95.
        auto segment = SegParamsLinearSegment(support, 0.05, 0.95, 13);
        // The middle station exactly at u = 0.5, whatever the rounding of
        // the layout.
        segment->m_Points[6]->uv1[0] = 0.5;
        const SegParamsRun run = SegParamsCompute(*segment, 5);
        ASSERT_EQ(run.knots1.size(), c.expectedU.size()) << c.what;
        for (std::size_t i = 0; i < c.expectedU.size(); ++i) {
            EXPECT_NEAR(run.knots1[i], 2.0 + 3.0 * (c.expectedU[i] - 0.05) / 0.9, 1e-12) << c.what;
        }
    }
}

TEST(BlendSegmentParameters, LengthParametrisationsFollowTheContactSteps) {
    // Side 1 on the floor along u = 0.3 (iso direction 0), side 2 on the
    // wall along v = 0.4 (its u runs along y): v steps of side 1 and u steps
    // of side 2 are uneven and different.
    auto floor = FloorPlane();
    auto wall = WallPlane();
    const double v1[] = {0.1, 0.2, 0.5, 0.9};
    const double u2[] = {0.0, 0.5, 0.6, 1.0};
    const double own[] = {0.0, 1.0, 2.0, 3.0};
    auto segment = MakeSegment(floor, wall);
    for (int i = 0; i < 4; ++i) {
        StationSpec spec;
        spec.parameter = own[i];
        spec.uv1[0] = 0.3;
        spec.uv1[1] = v1[i];
        spec.uv2[0] = u2[i];
        spec.uv2[1] = 0.4;
        segment->AddPoint(MakeStation(floor, wall, spec));
    }
    ASSERT_EQ(segment->ClassifyContactCurves(), 0);
    ASSERT_EQ(segment->m_IsoDirection1, 0);
    ASSERT_EQ(segment->m_IsoDirection2, 1);

    auto byLength = [](const double* values, int i) { return 3.0 * (values[i] - values[0]) / (values[3] - values[0]); };
    struct Case {
        int type;
        double length;
    };
    for (const Case& c : {Case{1, 0.8}, Case{2, 1.0}, Case{3, 1.0}, Case{4, 0.0}, Case{0, 0.0}}) {
        const SegParamsRun run = SegParamsCompute(*segment, c.type);
        ASSERT_EQ(run.parameters.size(), 4u);
        EXPECT_NEAR(run.length, c.length, 1e-12) << c.type;
        EXPECT_DOUBLE_EQ(run.parameters.front(), 0.0) << c.type;
        EXPECT_DOUBLE_EQ(run.parameters.back(), 3.0) << c.type;
        for (int i = 1; i < 3; ++i) {
            double expected = own[i];
            if (c.type == 1) {
                expected = byLength(v1, i);
            } else if (c.type == 2) {
                expected = byLength(u2, i);
            } else if (c.type == 3) {
                expected = 0.5 * (byLength(v1, i) + byLength(u2, i));
            }
            EXPECT_NEAR(run.parameters[static_cast<std::size_t>(i)], expected, 1e-12) << c.type << " " << i;
        }
    }
}

TEST(BlendSegmentParameters, ContactsWithoutExtentOrWithoutSupportFallBack) {
    auto floor = FloorPlane();
    // All side-1 contacts at one (u, v): the lengths span 0.
    auto still = MakeSegment(floor, nullptr);
    const double own[] = {1.0, 1.5, 3.5};
    for (double p : own) {
        StationSpec spec;
        spec.parameter = p;
        spec.uv1[0] = 0.4;
        spec.uv1[1] = 0.4;
        spec.point2 = Krx3DPoint(0, 0, 5);
        still->AddPoint(MakeStation(floor, nullptr, spec));
    }
    SegParamsRun run = SegParamsCompute(*still, 1);
    ASSERT_EQ(run.parameters.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(run.parameters[i], own[i]);
    }
    EXPECT_EQ(run.length, 0.0);

    // Without support 2 the side-2 steps are those of the rail parameters.
    auto railOnly = MakeSegment(floor, nullptr);
    const double rail[] = {10.0, 10.25, 11.0};
    for (int i = 0; i < 3; ++i) {
        StationSpec spec;
        spec.parameter = own[i];
        spec.uv1[0] = 0.4;
        spec.uv1[1] = 0.1 * i;
        spec.point2 = Krx3DPoint(0, 0, 5);
        spec.railParameter2 = rail[i];
        railOnly->AddPoint(MakeStation(floor, nullptr, spec));
    }
    run = SegParamsCompute(*railOnly, 2);
    ASSERT_EQ(run.parameters.size(), 3u);
    EXPECT_NEAR(run.parameters[1], 1.0 + 2.5 * 0.25, 1e-12);
    EXPECT_NEAR(run.length, 1.0, 1e-12);
}

TEST(BlendSegmentParameters, ASegmentWithoutPointsHasNoParameters) {
    auto segment = MakeSegment(FloorPlane(), WallPlane());
    for (int type : {0, 1, 2, 3}) {
        SegParamsRun run;
        run.parameters = {1.0};
        run.knots1 = {2.0};
        run.continuities2 = {3};
        run.ok = segment->ComputeParameters(type, run.count, run.parameters, run.knots1, run.continuities1,
                                            run.knots2, run.continuities2, run.length);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.count, 0);
        EXPECT_TRUE(run.parameters.empty());
        EXPECT_TRUE(run.knots1.empty());
        EXPECT_TRUE(run.continuities2.empty());
        EXPECT_EQ(run.length, 0.0);
    }
}

TEST(BlendSegmentParameters, TheBaseVersionMapsTheKnotsAlongTheContactLine) {
    auto support = SegParamsPlaneWithUKnots({0.3, 0.5}, {1, 2});
    auto filled = SegParamsLinearSegment(support, 0.05, 0.95, 4);
    auto base = HevKrRefPtr<HevKrBlendSegment>::Adopt(new HevKrBlendSegment(1));
    base->SetInputs(nullptr, support, nullptr, 1, 1);
    for (const auto& point : filled->m_Points) {
        base->AddPoint(point);
    }
    const SegParamsRun run = SegParamsCompute(*base, 1);
    ASSERT_EQ(base->m_IsoDirection1, 1);
    // With only four stations the knots are still placed exactly: mapped
    // from the end contacts, not interpolated between stations.
    ASSERT_EQ(run.knots1.size(), 2u);
    EXPECT_NEAR(run.knots1[0], 2.0 + 3.0 * 0.25 / 0.9, 1e-12);
    EXPECT_NEAR(run.knots1[1], 2.0 + 3.0 * 0.45 / 0.9, 1e-12);
    EXPECT_EQ(run.continuities1[0], 2);
    EXPECT_EQ(run.continuities1[1], 1);
}
