// The adapter's fill: only a hole of four sides is filled (its sides may come
// in pieces), the fill meets its boundaries, and the centre offset pulls a second run's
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

// Fewer than four boundaries (three sides of the square, open) turn at no
// four corners: no fill, status 1.
TEST(AdapterFill, AHoleOfFewerThanFourBoundariesIsNotFilled) {
    for (int count : {0, 1, 3}) {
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

// The pieces of the polygon's sides, each side cut into the given number of
// collinear pieces (head to tail).
ObjectList AdapterPolygonPieces(const std::vector<Krx3DPoint>& corners, const std::vector<int>& pieces) {
    ObjectList out;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Krx3DPoint& a = corners[i];
        const Krx3DPoint& b = corners[(i + 1) % n];
        const int k = pieces[i];
        for (int j = 0; j < k; ++j) {
            // Unequal pieces: the cuts at (j + 0.4) / k.
            const double t0 = j == 0 ? 0.0 : (j + 0.4) / k, t1 = j + 1 == k ? 1.0 : (j + 1.4) / k;
            out.push_back(LineBody(a + (b - a) * t0, a + (b - a) * t1));
        }
    }
    return out;
}

// The surface's point at (u, v).
Krx3DPoint AdapterPointAt(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    std::vector<double> p;
    surface.EvaluatePoint(uv, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// The distance from p to the segment a b.
double AdapterToSegment(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector d = b - a;
    const double t = std::clamp((p - a).Dot(d) / d.Dot(d), 0.0, 1.0);
    return p.DistanceTo(a + d * t);
}

// A ring whose sides come in pieces (eight and more boundaries on the four
// sides of a square) is one hole of four sides: it is filled with the
// square's plane, its border on the square's sides both ways, measured
// densely. A hole of five or six corners is refused with status 1 (which
// the adapter feature reports as needing four sides) and nothing is made.
TEST(AdapterFill, PiecesOnFourSidesAreFilledAndOtherCornerCountsAreRefused) {
    struct Case {
        std::vector<Krx3DPoint> corners;
        std::vector<int> pieces;
        bool filled;
    };
    const std::vector<Krx3DPoint> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const std::vector<Krx3DPoint> pentagon = {{0, 0, 0}, {10, 0, 0}, {13, 6, 0}, {5, 11, 0}, {-3, 6, 0}};
    const std::vector<Krx3DPoint> hexagon = {{0, 0, 0}, {10, 0, 0}, {15, 8, 0}, {10, 16, 0}, {0, 16, 0}, {-5, 8, 0}};
    const Case cases[] = {{square, {2, 2, 2, 2}, true},
                          {square, {1, 2, 3, 2}, true},
                          {square, {3, 1, 1, 1}, true},
                          {pentagon, {1, 1, 1, 1, 1}, false},
                          {pentagon, {2, 1, 2, 1, 2}, false},
                          {hexagon, {1, 1, 1, 1, 1, 1}, false}};
    for (const Case& c : cases) {
        const ObjectList pieces = AdapterPolygonPieces(c.corners, c.pieces);
        SCOPED_TRACE(testing::Message() << c.corners.size() << " corners, " << pieces.size() << " pieces");
        auto op = MakeOperator();
        op->Boundaries() = pieces;
        HevKrRefPtr<KrxNurbsDiPar> surface, last;
        op->CreateFill(nullptr, nullptr, nullptr, &surface, &last);
        const AdapterFillStatistics s = AdapterFillStatisticsOf(*op);
        EXPECT_EQ(s.boundaries, static_cast<int>(pieces.size()));
        if (!c.filled) {
            EXPECT_EQ(s.status, 1);
            EXPECT_FALSE(op->GetResult());
            EXPECT_EQ(s.faces, 0);
            continue;
        }
        ASSERT_TRUE(op->GetResult()) << "fill status " << s.status;
        EXPECT_EQ(s.status, 0);
        ASSERT_TRUE(surface);
        EXPECT_TRUE(PeerValid(op->GetResult()));
        EXPECT_NEAR(PeerArea(op->GetResult()), 100.0, 1e-3);
        double u0, u1, v0, v1;
        surface->GetDomain(u0, u1, v0, v1);
        double offPlane = 0.0, borderOff = 0.0;
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 40; ++j) {
                const Krx3DPoint p = AdapterPointAt(*surface, u0 + (u1 - u0) * i / 40.0, v0 + (v1 - v0) * j / 40.0);
                offPlane = std::max(offPlane, std::fabs(p[2]));
            }
        }
        // The border, 801 points a side, off the square's sides.
        std::vector<Krx3DPoint> border;
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i <= 800; ++i) {
                const double t = i / 800.0;
                const double u = k == 0 ? u0 + (u1 - u0) * t : k == 1 ? u1 : k == 2 ? u1 - (u1 - u0) * t : u0;
                const double v = k == 0 ? v0 : k == 1 ? v0 + (v1 - v0) * t : k == 2 ? v1 : v1 - (v1 - v0) * t;
                border.push_back(AdapterPointAt(*surface, u, v));
                double d = 1e300;
                for (std::size_t q = 0; q < 4; ++q) d = std::min(d, AdapterToSegment(border.back(), square[q], square[(q + 1) % 4]));
                borderOff = std::max(borderOff, d);
            }
        }
        // The square's sides, 401 points each, off the border polyline.
        double sidesOff = 0.0;
        for (std::size_t q = 0; q < 4; ++q) {
            for (int i = 0; i <= 400; ++i) {
                const Krx3DPoint p = square[q] + (square[(q + 1) % 4] - square[q]) * (i / 400.0);
                double d = 1e300;
                for (std::size_t j = 0; j + 1 < border.size(); ++j) d = std::min(d, AdapterToSegment(p, border[j], border[j + 1]));
                sidesOff = std::max(sidesOff, d);
            }
        }
        EXPECT_LT(offPlane, 1e-9);
        EXPECT_LT(borderOff, 1e-9);
        EXPECT_LT(sidesOff, 1e-9);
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
