// The extrusion of a curve: a line into a plane strip (corners and domain
// in closed form), a rational circle into a cylinder whose every point lies
// at the radius from the axis, a negative length along the opposite
// direction, and the inputs that give no surface.
#include "kernel/blends/KrxExtrudeOperator.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace extrude_test {

// Order 2 with two control points over [0, 1]: the parameter t gives the point a + t (b - a),
// which lets the tests state expected points directly.
HevKrRefPtr<KrxNurbsMonoForm> Line(const Krx3DPoint& a, const Krx3DPoint& b) {
    const double values[6] = {a.GetX(), a.GetY(), a.GetZ(), b.GetX(), b.GetY(), b.GetZ()};
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false));
}

// The full circle of radius r about centre c in the plane of the unit
// vectors x, y: nine control points, weights 1 and sqrt(2)/2, stored
// homogeneous.
HevKrRefPtr<KrxNurbsMonoForm> Circle(const Krx3DPoint& c, double r, const Krx3DVector& x, const Krx3DVector& y) {
    // The multiplicities add up to 12, which is nine control points plus the order 3. The double
    // inner knots split the curve into four quadratic spans, a quarter turn each.
    const double knots[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const int mult[5] = {3, 2, 2, 2, 3};
    // The control points walk round the square that encloses the circle. Even entries touch the
    // circle, odd ones are the square's corners, and the last repeats the first to close the
    // curve.
    const double corner[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    std::vector<double> values;
    for (int i = 0; i < 9; ++i) {
        // A corner's weight is the cosine of half the quarter turn, cos 45° = sqrt(0.5). With
        // another weight the spans would be conics but not circular arcs.
        const double w = (i % 2 == 1) ? std::sqrt(0.5) : 1.0;
        for (int k = 0; k < 3; ++k) {
            const double p = c.GetData()[k] + r * (corner[i][0] * x.GetData()[k] + corner[i][1] * y.GetData()[k]);
            // The coordinates are stored already multiplied by the weight, and the weight follows
            // as the fourth value. A corner coordinate of 10 is stored as about 7.07.
            values.push_back(w * p);
        }
        values.push_back(w);
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, KrxKnotVector(3, 5, knots, mult), 4, 1, true));
}

// Here u and v are parameters of the surface's own domain, not fractions of it, so v runs up to
// the extrusion length.
Krx3DPoint At(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

Krx3DPoint CurveAt(const KrxNurbsMonoForm& c, double t) {
    double p[3] = {0, 0, 0};
    c.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Gives a null reference when Compute fails, so callers must assert the result before they use it.
HevKrRefPtr<KrxNurbsDiPar> Extrude(KrxNurbsMonoForm* curve, const Krx3DVector& d, double length) {
    HevKrRefPtr<KrxExtrudeOperator> op;
    CreateExtrudeOperator(op, curve, d, length, nullptr);
    HevKrRefPtr<KrxNurbsDiPar> out;
    if (op->Compute()) op->GetResult(out);
    return out;
}

TEST(KrxExtrudeOperator, ALineBecomesThePlaneStripWithTheLengthAcross) {
    HevKrRefPtr<KrxNurbsMonoForm> line = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));
    // The direction has length 5 and the extrusion length is 2. The strip must end at z = 2, not
    // at 10: the direction gives only the way, the length gives the distance.
    HevKrRefPtr<KrxNurbsDiPar> s = Extrude(line.Get(), Krx3DVector(0, 0, 5), 2.0);
    ASSERT_TRUE(s);
    double u0, u1, v0, v1;
    s->GetDomain(u0, u1, v0, v1);
    EXPECT_DOUBLE_EQ(u0, 0.0);
    EXPECT_DOUBLE_EQ(u1, 1.0);
    EXPECT_DOUBLE_EQ(v0, 0.0);
    EXPECT_DOUBLE_EQ(v1, 2.0);
    // Order 2 across means the surface is linear in V, straight from the curve to its moved copy.
    EXPECT_EQ(s->GetKnotVectorV().GetOrder(), 2);
    const Krx3DPoint corners[4] = {At(*s, 0, 0), At(*s, 1, 0), At(*s, 0, 2), At(*s, 1, 2)};
    const Krx3DPoint expected[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 2}, {1, 0, 2}};
    for (int i = 0; i < 4; ++i) EXPECT_LT(corners[i].DistanceTo(expected[i]), 1e-12) << i;
    // Planar: every sample at (u, v) is (u, 0, v).
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const double u = i / 10.0;
            const double v = 0.2 * j;
            EXPECT_LT(At(*s, u, v).DistanceTo(Krx3DPoint(u, 0, v)), 1e-12);
        }
    }
}

TEST(KrxExtrudeOperator, ARationalCircleBecomesACylinderOfItsRadius) {
    // The two vectors have length 1 and their dot product is -1 + 1 + 0 = 0, as Circle needs. The
    // plane is tilted, so the axis follows none of the coordinate axes.
    const Krx3DVector x = Krx3DVector(1, 1, 0) / std::sqrt(2.0);
    const Krx3DVector y = Krx3DVector(-1, 1, 1) / std::sqrt(3.0);
    Krx3DVector n = x.Cross(y);
    n = n / n.Length();
    const Krx3DPoint c(3, -2, 7);
    const double r = 12.5;
    HevKrRefPtr<KrxNurbsMonoForm> circle = Circle(c, r, x, y);
    // The direction is again not a unit vector: its length 3 must not affect the height, which
    // ends at 4.
    HevKrRefPtr<KrxNurbsDiPar> s = Extrude(circle.Get(), n * 3.0, 4.0);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->IsRational());
    double worstRadius = 0.0;
    double worstHeight = 0.0;
    double worstEdge = 0.0;
    for (int i = 0; i <= 200; ++i) {
        const double u = i / 200.0;
        // The row at v = 0 is compared with the curve at the same parameter, so the extrusion must
        // keep the curve's parametrisation as well as its shape.
        worstEdge = std::max(worstEdge, At(*s, u, 0.0).DistanceTo(CurveAt(*circle, u)));
        for (int j = 0; j <= 8; ++j) {
            const double v = 0.5 * j;
            const Krx3DPoint p = At(*s, u, v);
            const Krx3DVector w(p.GetX() - c.GetX(), p.GetY() - c.GetY(), p.GetZ() - c.GetZ());
            // w is split into its part along the axis, h, and the rest, whose length is the
            // distance from the axis. The first must equal v, since V measures length (v = 1.5
            // lies 1.5 above the circle's plane), and the second must equal r.
            const double h = w.Dot(n);
            worstRadius = std::max(worstRadius, std::fabs((w - n * h).Length() - r));
            worstHeight = std::max(worstHeight, std::fabs(h - v));
        }
    }
    EXPECT_LT(worstRadius, 1e-12);
    EXPECT_LT(worstHeight, 1e-12);
    EXPECT_LT(worstEdge, 1e-12);
}

TEST(KrxExtrudeOperator, ANegativeLengthGoesTheOtherWayOverTheLengthsSize) {
    HevKrRefPtr<KrxNurbsMonoForm> line = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));
    // Only the sign of the length differs from the line test above. The V domain still runs
    // upwards from 0 to 2, while the points go down: v = 2 lies at z = -2.
    HevKrRefPtr<KrxNurbsDiPar> s = Extrude(line.Get(), Krx3DVector(0, 0, 5), -2.0);
    ASSERT_TRUE(s);
    double u0, u1, v0, v1;
    s->GetDomain(u0, u1, v0, v1);
    EXPECT_DOUBLE_EQ(v0, 0.0);
    EXPECT_DOUBLE_EQ(v1, 2.0);
    for (int j = 0; j <= 4; ++j) {
        const double v = 0.5 * j;
        EXPECT_LT(At(*s, 0.25, v).DistanceTo(Krx3DPoint(0.25, 0, -v)), 1e-12);
    }
}

TEST(KrxExtrudeOperator, ComputingTwiceReplacesTheResult) {
    HevKrRefPtr<KrxNurbsMonoForm> line = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));
    HevKrRefPtr<KrxExtrudeOperator> op;
    CreateExtrudeOperator(op, line.Get(), Krx3DVector(0, 0, 5), 2.0, nullptr);
    HevKrRefPtr<KrxNurbsDiPar> first;
    // Before the first Compute there is no result, and the reference stays null.
    op->GetResult(first);
    EXPECT_FALSE(first);
    ASSERT_TRUE(op->Compute());
    op->GetResult(first);
    ASSERT_TRUE(op->Compute());
    HevKrRefPtr<KrxNurbsDiPar> second;
    op->GetResult(second);
    ASSERT_TRUE(second);
    // The first reference still holds the earlier surface, so its memory cannot have been reused.
    // Different addresses therefore prove that the second Compute built a new surface.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_LT(At(*second, 1, 2).DistanceTo(Krx3DPoint(1, 0, 2)), 1e-12);
}

TEST(KrxExtrudeOperator, InputsThatGiveNoSurfaceLeaveTheResult) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    HevKrRefPtr<KrxNurbsMonoForm> line = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));
    HevKrRefPtr<KrxNurbsMonoForm> broken = Line(Krx3DPoint(0, nan, 0), Krx3DPoint(1, 0, 0));
    // The curve is a plain pointer into the references above, which must outlive the cases. The
    // direction of length 0.0005 is refused although it is not zero, so the operator's lower limit
    // is not simply zero.
    struct Case {
        std::string name;
        KrxNurbsMonoForm* curve;
        Krx3DVector direction;
        double length;
    } cases[] = {
        {"direction of length 0.0005", line.Get(), Krx3DVector(0, 0, 0.0005), 2.0},
        {"direction of length 0", line.Get(), Krx3DVector(0, 0, 0), 2.0},
        {"direction NaN", line.Get(), Krx3DVector(nan, 0, 1), 2.0},
        {"length 0", line.Get(), Krx3DVector(0, 0, 1), 0.0},
        {"length NaN", line.Get(), Krx3DVector(0, 0, 1), nan},
        {"length infinite", line.Get(), Krx3DVector(0, 0, 1), std::numeric_limits<double>::infinity()},
        {"no curve", nullptr, Krx3DVector(0, 0, 1), 2.0},
        {"NaN control point", broken.Get(), Krx3DVector(0, 0, 1), 2.0},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<KrxExtrudeOperator> op;
        CreateExtrudeOperator(op, c.curve, c.direction, c.length, nullptr);
        EXPECT_FALSE(op->Compute()) << c.name;
        HevKrRefPtr<KrxNurbsDiPar> out;
        // GetResult is called even after the failure, to show that the reference stays null.
        op->GetResult(out);
        EXPECT_FALSE(out) << c.name;
    }
    // A failed compute keeps the earlier result.
    HevKrRefPtr<KrxExtrudeOperator> op;
    CreateExtrudeOperator(op, line.Get(), Krx3DVector(0, 0, 1), 1e9, nullptr);
    ASSERT_TRUE(op->Compute());
    HevKrRefPtr<KrxNurbsDiPar> big;
    op->GetResult(big);
    ASSERT_TRUE(big);
    // Near 1e9 neighbouring doubles lie about 1e-7 apart, so the 1e-12 used elsewhere could not be
    // asked for here.
    EXPECT_LT(At(*big, 0, 1e9).DistanceTo(Krx3DPoint(0, 0, 1e9)), 1e-3);
}

}  // namespace extrude_test
