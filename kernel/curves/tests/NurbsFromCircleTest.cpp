/*
 * Builds curve families from circular arcs and measures how far they stray from the arc, both out
 * of its plane and in radius. One helper makes a tilted arc about an off-origin centre, the other
 * samples a family densely and returns the largest error. The constructor's flag picks the order:
 * true gives a single piece of order 6, false gives order 8 with more pieces as the arc's angle
 * grows. The tests fix point counts, knots and error bounds, and also what remains when order 6
 * cannot take the arc.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

namespace {

// Largest distance of the family's points from the circle (radius and plane).
double NurbsFromCircleMaxDeviation(KrxNurbsMonoForm& family, const KrxCircle& circle) {
    double c[3], normal[3];
    circle.GetCenter(c);
    // Only the normal is wanted, so the two in-plane axes are passed as null.
    circle.GetAxes(nullptr, nullptr, normal);
    const double a = family.GetStartParameter(), b = family.GetEndParameter();
    double worst = 0.0;
    for (int k = 0; k <= 3000; ++k) {
        double p[3];
        family.Evaluate(a + (b - a) * k / 3000.0, p);
        const double v[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        // The signed height over the circle's plane. By Pythagoras the distance from the axis
        // follows as the root of |v|^2 - h^2, which requires a normal of unit length.
        const double h = v[0] * normal[0] + v[1] * normal[1] + v[2] * normal[2];
        const double radial = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] - h * h);
        worst = std::max(worst, std::max(std::fabs(h), std::fabs(radial - circle.GetRadius())));
    }
    return worst;
}

KrxCircle NurbsFromCircleTiltedArc(double radius, double span) {
    // The x axis has length sqrt(2); the checks against GetRadius expect that this does not
    // stretch the arc.
    const double c[3] = {1, 2, -1}, x[3] = {1, 0, 1}, y[3] = {0, 1, 0};
    return KrxCircle(c, radius, x, y, true, 0.0, span);
}

}  // namespace

TEST(NurbsFromCircle, Order6FamilyLiesOnTheArc) {
    KrxCircle arc = NurbsFromCircleTiltedArc(2.0, M_PI / 2);
    KrxNurbsMonoForm family(arc, true);
    EXPECT_EQ(family.GetDimension(), 3);
    const KrxKnotVector& knots = family.GetKnotVectorConst();
    EXPECT_EQ(knots.GetOrder(), 6);
    // Six points at order 6 mean one piece without inner knots.
    EXPECT_EQ(family.GetNumberOfControlPoints(), 6);
    EXPECT_NEAR(family.GetStartParameter(), 0.0, 1e-15);
    EXPECT_NEAR(family.GetEndParameter(), 1.0, 1e-15);
    EXPECT_LT(NurbsFromCircleMaxDeviation(family, arc), 1e-7);
    double s[3], e[3], cs[3], ce[3];
    family.Evaluate(0.0, s);
    family.Evaluate(1.0, e);
    arc.Evaluate(arc.GetStartParameter(), cs);
    arc.Evaluate(arc.GetEndParameter(), ce);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(s[i], cs[i], 1e-12);
        EXPECT_NEAR(e[i], ce[i], 1e-12);
    }
}

TEST(NurbsFromCircle, Order8PiecesByArcAngle) {
    struct Case {
        double span;
        int points;
        int knots;
        double bound;
    };
    // Each further piece adds five points: 8, 13, 18. With two pieces the multiplicities 8 + 5 + 8
    // = 21 less order 8 give 13. A full circle needs three pieces, the same as 5 radians.
    const Case cases[] = {{M_PI / 2, 8, 2, 1e-9}, {3.0, 13, 3, 1e-6}, {5.0, 18, 4, 1e-6}, {2 * M_PI, 18, 4, 1e-6}};
    for (const Case& c : cases) {
        KrxCircle arc = NurbsFromCircleTiltedArc(1.5, c.span);
        KrxNurbsMonoForm family(arc, false);
        const KrxKnotVector& knots = family.GetKnotVectorConst();
        EXPECT_EQ(knots.GetOrder(), 8);
        EXPECT_EQ(family.GetNumberOfControlPoints(), c.points) << c.span;
        ASSERT_EQ(knots.GetNumberOfKnots(), c.knots) << c.span;
        for (int i = 0; i < c.knots; ++i) {
            // Every piece takes one unit of parameter, whatever angle it covers. Multiplicity 5 at
            // degree 7 leaves two continuous derivatives at the joints.
            EXPECT_NEAR(knots.GetKnot(i), i, 1e-12);
            EXPECT_EQ(knots.GetMultiplicity(i), (i == 0 || i == c.knots - 1) ? 8 : 5);
        }
        const double deviation = NurbsFromCircleMaxDeviation(family, arc);
        std::printf("order 8, span %.3f: %d points, max deviation %.3e\n", c.span, c.points, deviation);
        EXPECT_LT(deviation, c.bound) << c.span;
    }
}

TEST(NurbsFromCircle, Order6RefusedArcGivesPointsAtOrigin) {
    // An arc of 5.3 radians is too wide for the single order 6 piece. The family still has its six
    // points, all zero, so a caller has to look at the points to notice the refusal.
    KrxCircle wide = NurbsFromCircleTiltedArc(1.0, 5.3);
    KrxNurbsMonoForm family(wide, true);
    ASSERT_EQ(family.GetNumberOfControlPoints(), 6);
    for (int k = 0; k < 6; ++k) {
        Krx3DPoint p;
        family.GetControlPoint(0, k, p);
        EXPECT_EQ(p.GetX(), 0.0);
        EXPECT_EQ(p.GetY(), 0.0);
        EXPECT_EQ(p.GetZ(), 0.0);
    }
}

// By arc length the pieces still follow the arc's angle.
TEST(NurbsFromCircle, ArcLengthParametrisedCircle) {
    const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    KrxCircle arc(c, 2.0, x, y, false, 0.0, 3.0);
    KrxNurbsMonoForm family(arc, false);
    // With radius 2 the arc is 6 long, yet the count is that of the 3 radian case above.
    EXPECT_EQ(family.GetNumberOfControlPoints(), 13);
    EXPECT_LT(NurbsFromCircleMaxDeviation(family, arc), 1e-9);
    // The circle is a temporary here, so an equal one is built again for the measurement.
    KrxNurbsMonoForm quintic(KrxCircle(c, 2.0, x, y, false, 0.0, 1.5), true);
    EXPECT_LT(NurbsFromCircleMaxDeviation(quintic, KrxCircle(c, 2.0, x, y, false, 0.0, 1.5)), 1e-6);
}
