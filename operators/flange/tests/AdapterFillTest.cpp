// The adapter's fill: only a hole of exactly four boundaries is filled, the
// fill meets its boundaries, and the centre offset pulls a second run's
// middle along the normal.
#include <gtest/gtest.h>

#include <cmath>

#include "AdapterTestSupport.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

using namespace AdapterTestSupport;

// The four sides of the square [0, 10]^2 in z = 0, head to tail, and a
// fifth piece when asked for (the last side split in two).
ObjectList AdapterSquareBoundaries(int count) {
    const Krx3DPoint c[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    ObjectList sides;
    for (int i = 0; i < 3; ++i) sides.push_back(LineBody(c[i], c[i + 1]));
    if (count == 5) {
        sides.push_back(LineBody(c[3], {0, 5, 0}));
        sides.push_back(LineBody({0, 5, 0}, c[0]));
    } else {
        sides.push_back(LineBody(c[3], c[0]));
    }
    sides.resize(static_cast<std::size_t>(count));
    return sides;
}

struct AdapterFillStatistics {
    double deviation, angle, normal, internal;
    int faces, u, v, controlPoints, bad, conflicts, violations, boundaries, status;
};

AdapterFillStatistics AdapterFillStatisticsOf(const OpenAdapterOperator& op) {
    AdapterFillStatistics s{};
    op.GetStatistics(s.deviation, s.angle, s.normal, s.faces, s.u, s.v, s.controlPoints, s.bad, s.conflicts,
                     s.internal, s.violations, s.boundaries, s.status);
    return s;
}

TEST(AdapterFill, AHoleOfOtherThanFourBoundariesIsNotFilled) {
    for (int count : {0, 1, 3, 5}) {
        auto op = MakeOperator();
        op->Boundaries() = AdapterSquareBoundaries(count);
        op->CreateFill(nullptr, nullptr, nullptr, nullptr, nullptr);
        const AdapterFillStatistics s = AdapterFillStatisticsOf(*op);
        EXPECT_EQ(s.status, 1) << count;
        EXPECT_EQ(s.boundaries, count);
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(s.faces, 0);
    }
}

TEST(AdapterFill, NoFillWantedLeavesTheHoleOpen) {
    auto op = MakeOperator();
    op->Boundaries() = AdapterSquareBoundaries(4);
    op->SetFillOptions(true, false, false, false);
    op->CreateFill(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(op->GetResult());
    EXPECT_EQ(AdapterFillStatisticsOf(*op).status, 0);
    EXPECT_EQ(AdapterFillStatisticsOf(*op).boundaries, 4);
}

// The square is filled by one face that runs through its four sides; the
// statistics describe that face.
TEST(AdapterFill, FourBoundariesAreFilledThroughTheirCurves) {
    auto op = MakeOperator();
    op->Boundaries() = AdapterSquareBoundaries(4);
    HevKrRefPtr<KrxNurbsDiPar> first, last;
    // A continuity list of the wrong length is ignored.
    const std::vector<int> three{1, 1, 1};
    op->CreateFill(&three, nullptr, nullptr, &first, &last);
    const AdapterFillStatistics s = AdapterFillStatisticsOf(*op);
    ASSERT_TRUE(op->GetResult()) << "fill status " << s.status;
    EXPECT_EQ(s.status, 0);
    EXPECT_GE(s.faces, 1);
    EXPECT_GT(s.controlPoints, 0);
    EXPECT_EQ(s.internal, s.deviation);
    EXPECT_EQ(s.normal, s.angle);
    ASSERT_TRUE(first);
    ASSERT_TRUE(last);
    HevKrRefPtr<HevKrTopBody> body;
    body = op->GetResult();
    ASSERT_TRUE(body);
    for (const ObjectRef& side : AdapterSquareBoundaries(4)) {
        HevKrRefPtr<HevKrTopBody> curve;
        curve = side;
        Krx3DPoint a, b;
        curve->GetEndPoints(a, b);
        for (double t : {0.0, 0.25, 0.5, 0.8, 1.0}) {
            const Krx3DPoint p = a + (b - a) * t;
            EXPECT_NEAR(body->ClosestPoint(p, nullptr, nullptr, 0.0), 0.0, 0.01) << p[0] << " " << p[1];
        }
    }
    EXPECT_TRUE(PeerValid(op->GetResult()));
    EXPECT_NEAR(PeerArea(op->GetResult()), 100.0, 1e-3);
    // A flat hole gives a flat fill.
    Krx3DPoint middle;
    Krx3DVector normal;
    body->GetMidPoint(middle, normal);
    EXPECT_NEAR(middle[2], 0.0, 1e-6);
}

// An offset of at most 0.001 makes no second run; 0.0011 pulls the fill's
// middle towards the point that far along the normal.
TEST(AdapterFill, CentreOffsetAboveOneThousandthMovesTheMiddle) {
    for (double offset : {0.001, 0.0011, 0.5}) {
        auto op = MakeOperator();
        op->Boundaries() = AdapterSquareBoundaries(4);
        op->SetFourSideBlendParameters(1.0, offset);
        op->CreateFill(nullptr, nullptr, nullptr, nullptr, nullptr);
        HevKrRefPtr<HevKrTopBody> body;
        body = op->GetResult();
        ASSERT_TRUE(body) << offset;
        // The fill's middle over the square's centre.
        Krx3DPoint foot;
        body->ClosestPoint(Krx3DPoint(5, 5, 10), &foot, nullptr, 0.0);
        const double moved = std::fabs(foot[2]);
        if (offset <= 0.001) {
            EXPECT_NEAR(moved, 0.0, 1e-7) << offset;
        } else {
            // The fill approximates its inner point: the middle comes part of
            // the way, never beyond it.
            EXPECT_GT(moved, 0.25 * offset) << offset;
            EXPECT_LT(moved, 1.05 * offset) << offset;
        }
    }
}

}  // namespace
