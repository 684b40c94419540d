// The curve offset on a plane against the true offset, measured apart from
// the operator: exact (rational) circles and arcs offset on the plane z = 0
// give the concentric circle or arc, every point of the result at the input
// radius plus or minus the length from the centre; a free-form (not
// circular) curve gives a curve each of whose points lies at the length from
// the input curve, by a global closest-point search on an independent copy
// of it. Both within the feature's fit tolerance, with the largest deviation
// searched over the whole result (a dense grid refined by golden section)
// rather than read at a few samples: an offset that keeps the circle at its
// sections but strays between them is caught where it strays most.
#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/CrvOffsetOnPlateTest.h"
#include "features/other/tests/OperatorTestFixture.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "model/document/tests/StandInDocument.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "testing/KrxCurveBruteForce.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopEdge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace crv_offset_true_offset_test {

using namespace construction_curves;

constexpr double kTrueOffsetPi = 3.14159265358979323846;

// The largest value of a deviation over every edge of the result, where it
// is largest: a grid of 2000 spans per edge, its maxima refined by golden
// section; the point where it was found goes out.
double LargestDeviation(const HevKrRefPtr<HevKrTopObject>& result,
                        const std::function<double(const Krx3DPoint&)>& deviation, Krx3DPoint& where) {
    double largest = -1.0;
    HevKrTopBody* body = AsBody(result);
    if (body == nullptr) return largest;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (const auto& edge : edges) {
        double a = 0.0, b = 0.0;
        edge->GetDomain(a, b);
        auto at = [&](double t) {
            Krx3DPoint p;
            edge->Evaluate(std::min(std::max(t, a), b), p);
            return p;
        };
        constexpr int kSpans = 2000;
        std::vector<double> grid(kSpans + 1), negated(kSpans + 1);
        int worst = 0;
        for (int i = 0; i <= kSpans; ++i) {
            grid[i] = i == kSpans ? b : a + (b - a) * i / kSpans;
            negated[i] = -deviation(at(grid[i]));
            if (negated[i] < negated[worst]) worst = i;
        }
        const double refined = KrxCurveBruteForce::BruteMinimumOnGrid(
            [&](double t) { return -deviation(at(t)); }, grid, negated);
        if (-refined > largest) {
            largest = -refined;
            where = at(grid[worst]);
        }
    }
    return largest;
}

class CrvOffsetTrueOffsetTest : public CrvOffsetOnPlateTest {
protected:
    // The tolerance the feature fits its offset to.
    double FitTolerance() { return List().GetDouble(W(u"ApproxTolerance")); }
};

struct CircleRow {
    double cx, cy, radius, length;
    // The arc's angle in degrees (360 for the whole circle).
    double degrees;
};

TEST_F(CrvOffsetTrueOffsetTest, RationalCirclesAndArcsGiveTheConcentricCircleOnBothSides) {
    const CircleRow rows[] = {
        {0.0, 0.0, 20.0, 10.0, 360.0},    // the post's foot on the floor, offset to 10 and 30
        {0.0, 0.0, 20.0, 15.0, 360.0},    // 5 and 35
        {40.0, -25.0, 7.5, 2.5, 360.0},   // a small circle away from the origin
        {10.0, 10.0, 20.0, 6.0, 200.0},   // an arc of three rational spans of other weights
    };
    const double tolerance = FitTolerance();
    EXPECT_DOUBLE_EQ(tolerance, 0.01);
    for (const CircleRow& row : rows) {
        const ON_Plane plane(ON_3dPoint(row.cx, row.cy, 0.0), ON_3dVector(0, 0, 1));
        const ON_Arc arc(ON_Circle(plane, row.radius), row.degrees * kTrueOffsetPi / 180.0);
        ON_NurbsCurve input;
        ASSERT_TRUE(ON_ArcCurve(arc).GetNurbForm(input) > 0);
        ASSERT_TRUE(input.IsRational());
        SetInput(u"InputCurve", Doc()->AddCurveObject(input));
        SetLength(row.length);
        std::vector<double> radii;
        for (bool toggle : {false, true}) {
            const std::string trace = "circle r " + std::to_string(row.radius) + " at (" + std::to_string(row.cx) +
                                      ", " + std::to_string(row.cy) + "), length " + std::to_string(row.length) +
                                      ", arc " + std::to_string(row.degrees) + (toggle ? ", toggled" : "");
            SCOPED_TRACE(trace);
            List().SetBool(W(u"ToggleSide"), toggle);
            ASSERT_EQ(op->Execute(0), 0);
            const std::vector<Krx3DPoint> samples = Samples(op->GetResult(), 400);
            ASSERT_GT(samples.size(), 100u);
            auto fromCentre = [&](const Krx3DPoint& p) { return std::hypot(p[0] - row.cx, p[1] - row.cy); };
            // The side: inside or outside of the input circle.
            const double expected =
                fromCentre(samples.front()) > row.radius ? row.radius + row.length : row.radius - row.length;
            radii.push_back(expected);
            Krx3DPoint where;
            const double radial = LargestDeviation(
                op->GetResult(), [&](const Krx3DPoint& p) { return std::fabs(fromCentre(p) - expected); }, where);
            EXPECT_LE(radial, tolerance) << "radius " << fromCentre(where) << " instead of " << expected << " at "
                                         << std::atan2(where[1] - row.cy, where[0] - row.cx) * 180.0 / kTrueOffsetPi
                                         << " degrees";
            const double height =
                LargestDeviation(op->GetResult(), [](const Krx3DPoint& p) { return std::fabs(p[2]); }, where);
            EXPECT_LE(height, tolerance);
            // The result follows the whole input: its angles, counted from
            // the input's start and in its sense, leave no gap of more than
            // two degrees over the input's angles.
            const ON_3dPoint start = input.PointAtStart();
            const double startAngle = std::atan2(start.y - row.cy, start.x - row.cx);
            std::vector<double> angles;
            for (const Krx3DPoint& p : samples) {
                double angle = (std::atan2(p[1] - row.cy, p[0] - row.cx) - startAngle) * 180.0 / kTrueOffsetPi;
                while (angle < -1e-6) angle += 360.0;
                while (angle >= 360.0 - 1e-6 && row.degrees < 360.0) angle -= 360.0;
                angles.push_back(angle);
            }
            std::sort(angles.begin(), angles.end());
            double gap = angles.front();
            for (std::size_t i = 1; i < angles.size(); ++i) gap = std::max(gap, angles[i] - angles[i - 1]);
            if (row.degrees >= 360.0) {
                gap = std::max(gap, 360.0 - angles.back());
            } else {
                EXPECT_NEAR(angles.back(), row.degrees, 0.1);
            }
            EXPECT_LT(gap, 2.0);
        }
        // ToggleSide gives the other side.
        ASSERT_EQ(radii.size(), 2u);
        EXPECT_NE(radii[0], radii[1]);
    }
}

TEST_F(CrvOffsetTrueOffsetTest, AFreeFormCurveIsOffsetByTheLengthEverywhere) {
    // A quartic that waves across the x axis; its radius of curvature stays
    // above 18, so the offset by 4 has no cusps on either side.
    const std::vector<ON_3dPoint> points = {{0, 0, 0}, {25, 30, 0}, {50, -30, 0}, {75, 25, 0}, {100, 0, 0}};
    const ON_NurbsCurve host = Bezier(points);
    SetInput(u"InputCurve", Doc()->AddCurveObject(host));
    // The independent copy the distances are measured on, checked against
    // the document's curve.
    std::vector<double> values;
    for (const ON_3dPoint& p : points) values.insert(values.end(), {p.x, p.y, p.z});
    const KrxNurbsMonoForm reference(values, KrxKnotVector(5, 0.0, 1.0, 0.001), 3, 1, false);
    for (int i = 0; i <= 10; ++i) {
        double q[3];
        KrxCurveBruteForce::Point(reference, i / 10.0, q);
        const ON_3dPoint h = host.PointAt(i / 10.0);
        ASSERT_LT(std::hypot(q[0] - h.x, q[1] - h.y, q[2] - h.z), 1e-12) << i;
    }
    const double tolerance = FitTolerance();
    const double length = 4.0;
    SetLength(length);
    std::vector<double> sides;
    for (bool toggle : {false, true}) {
        SCOPED_TRACE(toggle ? "toggled" : "as given");
        List().SetBool(W(u"ToggleSide"), toggle);
        ASSERT_EQ(op->Execute(0), 0);
        auto distance = [&](const Krx3DPoint& p) {
            return KrxCurveBruteForce::BruteDistance(reference, p, 0.0, 1.0, 400);
        };
        Krx3DPoint where;
        const double largest = LargestDeviation(
            op->GetResult(), [&](const Krx3DPoint& p) { return std::fabs(distance(p) - length); }, where);
        EXPECT_LE(largest, tolerance) << "at (" << where[0] << ", " << where[1] << ", " << where[2]
                                      << "): " << distance(where) << " from the curve";
        // In the plane, along the whole curve, on one side of it.
        const std::vector<Krx3DPoint> samples = Samples(op->GetResult(), 200);
        ASSERT_GT(samples.size(), 100u);
        double first = 1e9, last = -1e9;
        for (const Krx3DPoint& p : samples) {
            EXPECT_NEAR(p[2], 0.0, tolerance);
            first = std::min(first, p[0]);
            last = std::max(last, p[0]);
        }
        // The ends of the offset lie square to the curve's ends.
        EXPECT_LT(first, 5.0);
        EXPECT_GT(last, 95.0);
        // The side: where the offset crosses x = 50 (the input is at y = 0
        // there, going down).
        double side = 0.0;
        for (const Krx3DPoint& p : samples) {
            if (std::fabs(p[0] - 50.0) < 1.0) side = p[1];
        }
        sides.push_back(side);
    }
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_LT(sides[0] * sides[1], 0.0);
}

}  // namespace crv_offset_true_offset_test
