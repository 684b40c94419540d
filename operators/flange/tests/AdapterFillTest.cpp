// The adapter's fill: only a hole of exactly four boundaries is filled, the
// fill meets its boundaries, and the centre offset pulls a second run's
// middle along the normal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

// A hole whose four sides wave up and down (quintic curves, corners at the
// square [0, 10]^2 in z = 0): the fill is asked to follow them within the
// adapter's approximation tolerance, not the looser position tolerance of
// the joins, and the deviation it reports is the largest distance of a side
// from the fill, measured here at 801 points a side and 201 of each border (within 1 %, never
// below it). Its cubic net cannot follow these sides that closely: the
// figure then says so.
TEST(AdapterFill, AWavyHoleIsFilledWithinTheApproximationToleranceItReports) {
    const Krx3DPoint c[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const double amplitude[4] = {1.5, -1.0, 2.0, -0.5};
    ObjectList sides;
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves;
    for (int i = 0; i < 4; ++i) {
        const Krx3DPoint& a = c[i];
        const Krx3DPoint& b = c[(i + 1) % 4];
        std::vector<Krx3DPoint> points;
        for (int k = 0; k <= 5; ++k) {
            Krx3DPoint p = a + (b - a) * (k / 5.0);
            if (k > 0 && k < 5) p[2] = amplitude[i] * (k % 2 == 1 ? 1.0 : -1.0);
            points.push_back(p);
        }
        curves.push_back(FlangeLawsTestSupport::Bezier(points));
        sides.push_back(ObjectRef(CurveBody(curves.back()).Get()));
    }
    for (double approx : {0.01, 0.001}) {
        SCOPED_TRACE(approx);
        auto op = MakeOperator();
        op->SetParameters(4, 0, approx, 0.0, 0.01, 0.5, 5.0, 0);
        op->SetTolerances(1.0, 0.1, 0.5);
        op->Boundaries() = sides;
        HevKrRefPtr<KrxNurbsDiPar> surface, last;
        op->CreateFill(nullptr, nullptr, nullptr, &surface, &last);
        const AdapterFillStatistics s = AdapterFillStatisticsOf(*op);
        HevKrRefPtr<HevKrTopBody> body;
        body = op->GetResult();
        ASSERT_TRUE(body) << "fill status " << s.status;
        ASSERT_TRUE(surface);
        // Both ways: each side's points from the fill, and the fill's
        // border from the nearest side point (dense samples of the sides).
        double measured = 0.0;
        std::vector<Krx3DPoint> onSides;
        for (const HevKrRefPtr<KrxNurbsMonoForm>& curve : curves) {
            const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
            for (int k = 0; k <= 800; ++k) {
                double q[3];
                curve->Evaluate(t0 + (t1 - t0) * k / 800.0, q);
                onSides.emplace_back(q);
                measured = std::max(measured, body->ClosestPoint(Krx3DPoint(q), nullptr, nullptr, 0.0));
            }
        }
        double u0, u1, v0, v1;
        surface->GetDomain(u0, u1, v0, v1);
        for (int edge = 0; edge < 4; ++edge) {
            for (int k = 0; k <= 200; ++k) {
                const double a = k / 200.0;
                const double uv[2] = {edge < 2 ? u0 + (u1 - u0) * a : (edge == 2 ? u0 : u1),
                                      edge < 2 ? (edge == 0 ? v0 : v1) : v0 + (v1 - v0) * a};
                std::vector<double> p;
                surface->EvaluatePoint(uv, p);
                double nearest = 1e300;
                for (const Krx3DPoint& q : onSides) nearest = std::min(nearest, q.DistanceTo(Krx3DPoint(p[0], p[1], p[2])));
                measured = std::max(measured, nearest);
            }
        }
        std::printf("approximation tolerance %.3f: fill status %d, deviation %.3e reported, %.3e measured\n", approx,
                    s.status, s.deviation, measured);
        EXPECT_EQ(s.status, 0);
        // Within the tolerance, or a figure that says it is not (the feature
        // then posts that the fill misses its boundaries).
        EXPECT_TRUE(measured <= approx || s.deviation > approx) << measured << " " << s.deviation;
        EXPECT_GE(s.deviation, 0.99 * measured - 1e-9);
        EXPECT_LE(s.deviation, 1.01 * measured + 1e-9);
    }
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
