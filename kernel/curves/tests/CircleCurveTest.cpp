/*
 * Checks circle evaluation, construction, angle lookup, editing and control-point export against
 * values that follow from plane geometry. Each test builds its own circles on the stack or through
 * the factory, so the tests share no circle. The recurring theme is the link between angle and
 * parameter: a circle runs either by angle, where one unit is one radian, or by arc length, where
 * one radian covers as many units as the radius. Rejected input is checked through return values,
 * IsValid or an exception, often together with what the object or the outputs still hold
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3x3Matrix.h"

namespace {

double Dist(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
double Norm(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// The tolerance is absolute and applies to each coordinate separately, so it suits the coordinates
// of size about one used here.
void ExpectNear3(const double* a, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(a[0], x, tol);
    EXPECT_NEAR(a[1], y, tol);
    EXPECT_NEAR(a[2], z, tol);
}

}  // namespace

TEST(CircleCurve, DefaultCircleAndFactory) {
    HevKrRefPtr<KrxCircle> circle = MakeKrxCircle();
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->GetRefCount(), 1);
    EXPECT_EQ(circle->GetKind(), KrxCurve::kCircle);
    EXPECT_EQ(circle->GetDimension(), 3);
    EXPECT_TRUE(circle->IsValid());
    EXPECT_DOUBLE_EQ(circle->GetStartParameter(), 0.0);
    EXPECT_DOUBLE_EQ(circle->GetEndParameter(), 2 * M_PI);
    double p[3];
    circle->Evaluate(0.0, p);
    ExpectNear3(p, 1, 0, 0);
    circle->Evaluate(M_PI / 2, p);
    ExpectNear3(p, 0, 1, 0);
    // Curvature is 1 / R, hence 1 at every angle of the unit circle.
    for (double t : {0.0, 0.7, 2.0, 5.5}) EXPECT_NEAR(circle->GetCurvature(t), 1.0, 1e-12);
}

// Points lie on the circle; derivatives match central differences and the
// closed forms |d1| = R / scale, |d2| = R / scale^2.
TEST(CircleCurve, EvaluationMatchesGeometryAndFiniteDifferences) {
    const double center[3] = {1.0, -2.0, 0.5};
    // The axes are neither unit length nor orthogonal (their dot product is 1), so the checks on
    // GetAxes below prove that the constructor builds its own orthonormal frame from them.
    const double x[3] = {1.0, 1.0, 0.0};
    const double y[3] = {0.0, 1.0, 2.0};
    for (bool byAngle : {true, false}) {
        KrxCircle circle(center, 2.0, x, y, byAngle, 0.3, 2.9);
        ASSERT_TRUE(circle.IsValid());
        // Parameter units per radian: 1 by angle, the radius 2 by arc length. The span of 2.6
        // radians is therefore 2.6 or 5.2 parameter units, and by length the three derivative
        // sizes become 2/2 = 1, 2/4 = 0.5 and 2/8 = 0.25.
        const double scale = byAngle ? 1.0 : 2.0;
        double ax[3], ay[3], normal[3];
        circle.GetAxes(ax, ay, normal);
        EXPECT_NEAR(ax[0] * ay[0] + ax[1] * ay[1] + ax[2] * ay[2], 0.0, 1e-15);
        EXPECT_NEAR(Norm(normal), 1.0, 1e-14);
        const double a = circle.GetStartParameter(), b = circle.GetEndParameter();
        EXPECT_NEAR(b - a, 2.6 * scale, 1e-12);
        for (int k = 0; k <= 10; ++k) {
            const double t = a + (b - a) * k / 10.0;
            double p[3], d1[3], d2[3], d3[3];
            circle.Evaluate(t, p, d1, d2, d3);
            EXPECT_NEAR(Dist(p, center), 2.0, 1e-12);
            const double off[3] = {p[0] - center[0], p[1] - center[1], p[2] - center[2]};
            // Distance from the centre alone would also accept points on a sphere; the zero
            // component along the normal pins them to the plane.
            EXPECT_NEAR(off[0] * normal[0] + off[1] * normal[1] + off[2] * normal[2], 0.0, 1e-12);
            EXPECT_NEAR(Norm(d1), 2.0 / scale, 1e-12);
            EXPECT_NEAR(Norm(d2), 2.0 / (scale * scale), 1e-12);
            EXPECT_NEAR(Norm(d3), 2.0 / (scale * scale * scale), 1e-12);
            // The step balances two errors: truncation grows with h squared (about 1e-10 here) and
            // rounding with 1/h (about 1e-11), both well below the 1e-8 allowed. At k = 0 and k =
            // 10 one of the samples lies just outside the range, so Evaluate has to continue the
            // circle smoothly past its ends.
            const double h = 1e-5;
            double pm[3], pp[3], d1m[3], d1p[3], d2m[3], d2p[3];
            circle.Evaluate(t - h, pm, d1m, d2m);
            circle.Evaluate(t + h, pp, d1p, d2p);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR((pp[i] - pm[i]) / (2 * h), d1[i], 1e-8);
                EXPECT_NEAR((d1p[i] - d1m[i]) / (2 * h), d2[i], 1e-8);
                EXPECT_NEAR((d2p[i] - d2m[i]) / (2 * h), d3[i], 1e-8);
            }
        }
    }
}

TEST(CircleCurve, ArcLengthParametrisationOfRadiusTwo) {
    const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    KrxCircle circle(c, 2.0, x, y, false, 0.0, M_PI);
    EXPECT_NEAR(circle.GetStartParameter(), 0.0, 1e-15);
    // Half a turn of radius 2 has length 2 * pi, the same number as a full turn by angle. IsClosed
    // must therefore look at the swept angle and not at the parameter range.
    EXPECT_NEAR(circle.GetEndParameter(), 2 * M_PI, 1e-12);
    EXPECT_FALSE(circle.IsClosed());
    for (double t : {0.0, 1.0, 3.0, 6.0}) {
        double p[3], d1[3], d2[3];
        circle.Evaluate(t, p, d1, d2);
        EXPECT_NEAR(Norm(d1), 1.0, 1e-12);
        // At unit speed the size of the second derivative is the curvature, 1 / 2.
        EXPECT_NEAR(Norm(d2), 0.5, 1e-12);
    }
}

TEST(CircleCurve, SecondDerivativeWithoutFirstWritesOnlyThePoint) {
    KrxCircle circle;
    // The sevens are markers: a null first-derivative pointer ends the output after the point, so
    // d2 must still hold them.
    double p[3], d2[3] = {7, 7, 7};
    circle.Evaluate(1.0, p, nullptr, d2);
    EXPECT_EQ(d2[0], 7.0);
    EXPECT_EQ(d2[2], 7.0);
    EXPECT_NEAR(p[0], std::cos(1.0), 1e-15);
}

TEST(CircleCurve, DegenerateAxesAndNormalGiveInvalidCircles) {
    const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, parallel[3] = {2, 0, 0}, zero[3] = {0, 0, 0};
    // Parallel axes span no plane, so no normal can be formed.
    KrxCircle flat(c, 1.0, x, parallel, true, 0.0, 1.0);
    EXPECT_FALSE(flat.IsValid());
    KrxCircle noNormal(c, 1.0, zero, true);
    EXPECT_FALSE(noNormal.IsValid());
    // A normal of any non-zero length will do: it comes back as (0, 0, -1), with its direction
    // kept. The four-argument form gives a full circle, whose length at radius 1.5 is 3 * pi.
    const double n[3] = {0, 0, -3};
    KrxCircle aboutNormal(c, 1.5, n, false);
    ASSERT_TRUE(aboutNormal.IsValid());
    double normal[3];
    aboutNormal.GetAxes(nullptr, nullptr, normal);
    ExpectNear3(normal, 0, 0, -1, 1e-15);
    EXPECT_NEAR(aboutNormal.GetEndParameter(), 3 * M_PI, 1e-12);
}

TEST(CircleCurve, AngleOfPoint) {
    KrxCircle circle;
    // Both flags start at the opposite of a plausible result, so the check on offCenter shows that
    // the call wrote it. The centre has no direction, and the angle falls back to exactly 0.
    bool inRange = false, offCenter = true;
    const double centre[3] = {0, 0, 0};
    EXPECT_EQ(circle.ClosestAngleOfPoint(centre, inRange, offCenter), 0.0);
    EXPECT_FALSE(offCenter);
    // Every angle of a full circle comes back, off the plane too.
    for (double theta : {0.1, 1.6, 3.0, 4.0, 6.0}) {
        // Distance 3 and height 5 must not matter: the point is dropped onto the plane and its
        // direction alone gives the angle.
        const double p[3] = {3 * std::cos(theta), 3 * std::sin(theta), 5.0};
        EXPECT_NEAR(circle.ClosestAngleOfPoint(p, inRange, offCenter), theta, 1e-12);
        EXPECT_TRUE(offCenter);
    }
    const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    KrxCircle quarter(c, 1.0, x, y, true, 0.0, M_PI / 2);
    const double opposite[3] = {-1, 0, 0};
    // The direction at pi lies outside the quarter 0..pi/2 and may be written as pi or -pi.
    // Without extrapolation the answer is -pi; with extrapolation mode 1 it is pi, so callers must
    // not rely on one fixed representative outside the range.
    EXPECT_NEAR(quarter.ClosestAngleOfPoint(opposite, inRange, offCenter), -M_PI, 1e-12);
    EXPECT_FALSE(inRange);
    quarter.SetExtrapolation(1);
    EXPECT_NEAR(quarter.ClosestAngleOfPoint(opposite, inRange, offCenter), M_PI, 1e-12);
    // The parameter form follows the parametrisation.
    KrxCircle byLength(c, 2.0, x, y, false, 0.0, M_PI);
    const double up[3] = {0, 5, 0};
    // The point is at angle pi/2, which at radius 2 is arc length pi.
    EXPECT_NEAR(byLength.ClosestParameterOfPoint(up, inRange, offCenter), M_PI, 1e-12);
    EXPECT_TRUE(inRange);
}

TEST(CircleCurve, WrapAngle) {
    const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    KrxCircle arc(c, 1.0, x, y, true, 0.0, 1.0);
    // Two whole turns too many; wrapping changes the argument in place to 0.5. The angle 3.0
    // further down has no equivalent in 0..1, since its neighbour 3.0 - 2 * pi is about -3.28.
    double angle = 0.5 + 4 * M_PI;
    EXPECT_TRUE(arc.WrapAngle(angle, 0.0, 1.0));
    EXPECT_NEAR(angle, 0.5, 1e-12);
    angle = 3.0;
    EXPECT_FALSE(arc.WrapAngle(angle, 0.0, 1.0));
    KrxCircle full;
    angle = 2 * M_PI;
    EXPECT_TRUE(full.WrapAngle(angle, 0.0, 2 * M_PI));
    // The seam of a full circle has two names, 0 and 2 * pi. Wrapping settles on 0 exactly, hence
    // the comparison without tolerance.
    EXPECT_EQ(angle, 0.0);
}

TEST(CircleCurve, ThroughThreePoints) {
    const double p[3] = {1, 0, 0}, q[3] = {0, 1, 0}, r[3] = {-1, 0, 0};
    // The arc starts at the first point, passes the second and ends at the third; the last
    // argument asks for the full circle instead. At radius 1 arc length equals angle, so both end
    // values are pi.
    KrxCircle arc(p, q, r, false);
    ASSERT_TRUE(arc.IsValid());
    double centre[3];
    arc.GetCenter(centre);
    ExpectNear3(centre, 0, 0, 0, 1e-12);
    EXPECT_NEAR(arc.GetRadius(), 1.0, 1e-12);
    double a, b;
    arc.GetAngles(a, b);
    EXPECT_NEAR(b, M_PI, 1e-12);
    EXPECT_NEAR(arc.GetEndParameter(), M_PI, 1e-12);

    // A general triangle in space: the arc passes through all three points.
    const double p2[3] = {0.3, 1.2, -0.4}, q2[3] = {2.0, 0.1, 1.0}, r2[3] = {-1.0, -2.0, 0.5};
    KrxCircle general(p2, q2, r2, false);
    ASSERT_TRUE(general.IsValid());
    double s[3], e[3];
    general.Evaluate(general.GetStartParameter(), s);
    general.Evaluate(general.GetEndParameter(), e);
    EXPECT_LT(Dist(s, p2), 1e-12);
    EXPECT_LT(Dist(e, r2), 1e-12);
    bool inRange, offCenter;
    const double tq = general.ClosestParameterOfPoint(q2, inRange, offCenter);
    EXPECT_TRUE(inRange);
    // The middle point strictly inside the range shows that the arc runs through it and does not
    // take the complementary way round from p2 to r2.
    EXPECT_GT(tq, general.GetStartParameter());
    EXPECT_LT(tq, general.GetEndParameter());
    double m[3];
    general.Evaluate(tq, m);
    EXPECT_LT(Dist(m, q2), 1e-12);

    KrxCircle full(p2, q2, r2, true);
    EXPECT_TRUE(full.IsClosed());
    EXPECT_NEAR(full.GetEndParameter(), 2 * M_PI * full.GetRadius(), 1e-12);
}

TEST(CircleCurve, ThroughThreePointsRefusesDegenerateInput) {
    struct Case {
        double p[3], q[3], r[3];
    };
    // The last two triangles are not collinear: gaps of 1e-4 and 1e-5 already count as coincident
    // points, so the refusal works by tolerance and not by an exact zero test.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},        // collinear
        {{0, 0, 0}, {1, 1, 0}, {0, 0, 0.0001}},   // end points together
        {{0, 0, 0}, {0, 0, 0.00001}, {1, 1, 0}},  // short side
    };
    for (const Case& c : cases) {
        KrxCircle circle(c.p, c.q, c.r, false);
        EXPECT_FALSE(circle.IsValid());
        // The untouched default geometry remains usable.
        double p[3];
        circle.Evaluate(0.0, p);
        ExpectNear3(p, 1, 0, 0);
    }
}

TEST(CircleCurve, ReverseRunsBackwardsOverTheSameArc) {
    const double p[3] = {1, 0, 0}, q[3] = {0, 1, 0}, r[3] = {-1, 0, 0};
    KrxCircle arc(p, q, r, false);
    arc.Reverse();
    double s[3], m[3], e[3];
    arc.Evaluate(arc.GetStartParameter(), s);
    arc.Evaluate(0.5 * (arc.GetStartParameter() + arc.GetEndParameter()), m);
    arc.Evaluate(arc.GetEndParameter(), e);
    ExpectNear3(s, -1, 0, 0, 1e-12);
    ExpectNear3(m, 0, 1, 0, 1e-12);
    ExpectNear3(e, 1, 0, 0, 1e-12);

    // A full circle keeps its point at a quarter turn; running backwards from the same start would
    // give (0, -1, 0) there.
    KrxCircle full;
    full.Reverse();
    double f[3];
    full.Evaluate(M_PI / 2, f);
    ExpectNear3(f, 0, 1, 0);
}

TEST(CircleCurve, ParametrisationSettersAndKnotVector) {
    KrxCircle circle;
    circle.SetAngles(0.0, M_PI);
    // The parameter maps linearly onto the angles: 3 units now cover pi radians, so parameter 5 is
    // angle pi, the point (-1, 0, 0). The knot vector mirrors this as a linear one with both ends
    // doubled.
    circle.SetParameterRange(2.0, 5.0);
    EXPECT_NEAR(circle.GetStartParameter(), 2.0, 1e-15);
    EXPECT_NEAR(circle.GetEndParameter(), 5.0, 1e-12);
    KrxKnotVector* knots = circle.GetKnotVector();
    ASSERT_NE(knots, nullptr);
    EXPECT_EQ(knots->GetOrder(), 2);
    EXPECT_EQ(knots->GetNumberOfKnots(), 2);
    EXPECT_NEAR(knots->GetKnot(0), 2.0, 1e-12);
    EXPECT_NEAR(knots->GetKnot(1), 5.0, 1e-12);
    EXPECT_EQ(knots->GetMultiplicity(0), 2);
    EXPECT_EQ(knots->GetMultiplicity(1), 2);
    double p[3];
    circle.Evaluate(5.0, p);
    ExpectNear3(p, -1, 0, 0);

    // Angles are brought near the principal range, the parameters follow.
    KrxCircle turned;
    // Removing whole turns leaves the geometry alone: 7 * pi and pi are the same point, (-1, 0,
    // 0). The test accepts any shift that brings the range within the two bounds.
    turned.SetAngles(7 * M_PI, 7.5 * M_PI);
    double a, b;
    turned.GetAngles(a, b);
    EXPECT_LE(b, 2 * M_PI);
    EXPECT_GT(a, -2 * M_PI);
    turned.Evaluate(turned.GetStartParameter(), p);
    ExpectNear3(p, -1, 0, 0);

    KrxCircle r3;
    r3.SetAngleParametrization(false);
    r3.SetRadius(3.0);
    // Repeated after the radius change so that the range is set with radius 3: a full turn is then
    // 6 * pi long, not 2 * pi.
    r3.SetAngleParametrization(false);
    EXPECT_NEAR(r3.GetEndParameter(), 6 * M_PI, 1e-12);
}

TEST(CircleCurve, MovesCloneAndInertOperations) {
    const double c[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    KrxCircle circle(c, 2.0, x, y, true, 0.0, M_PI);
    KrxCurve* other = nullptr;
    // Split, SetDomain and Scale are accepted through the curve interface but change nothing here:
    // no second curve appears, the end stays pi instead of 10, and the radius stays 2 instead of
    // 6.
    EXPECT_EQ(circle.Split(1.0, true, other), 0);
    EXPECT_EQ(other, nullptr);
    circle.SetDomain(0.0, 10.0);
    circle.Scale(Krx3DPoint(0, 0, 0), 3.0, Krx3DVector(0, 0, 0));
    EXPECT_NEAR(circle.GetEndParameter(), M_PI, 1e-15);
    EXPECT_EQ(circle.GetRadius(), 2.0);

    KrxCurve* copy = nullptr;
    circle.Clone(copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRefCount(), 1);
    // Moving the original after cloning shows that the copy has its own geometry. The caller holds
    // the copy's single reference and must release it.
    circle.Translate(Krx3DVector(1, 0, 0));
    double a[3], b[3];
    copy->Evaluate(0.5, a);
    circle.Evaluate(0.5, b);
    EXPECT_NEAR(b[0] - a[0], 1.0, 1e-12);
    copy->Release();

    // A quarter turn about z with a shift.
    Krx3x3Matrix turn;
    // The matrix acts on column vectors: (1, 0, 0) goes to (0, 1, 0), where the transpose would
    // give (0, -1, 0). The shift then lifts it to z = 1.
    turn.SetRow1(Krx3DVector(0, -1, 0));
    turn.SetRow2(Krx3DVector(1, 0, 0));
    turn.SetRow3(Krx3DVector(0, 0, 1));
    KrxCircle unit;
    unit.Transform(turn, Krx3DVector(0, 0, 1));
    double p[3];
    unit.Evaluate(0.0, p);
    ExpectNear3(p, 0, 1, 1);
}

TEST(CircleCurve, FromCentreAndPoints) {
    KrxCircle circle;
    // The second point sets the radius and angle 0, while the third gives a direction: (-1, 1, 0)
    // lies at 135 degrees, and its length does not affect the radius.
    const double c[3] = {0, 0, 0}, s[3] = {2, 0, 0}, d[3] = {-1, 1, 0};
    ASSERT_TRUE(circle.SetFromCenterAndPoints(c, s, d));
    double a, b;
    circle.GetAngles(a, b);
    EXPECT_NEAR(b, 3 * M_PI / 4, 1e-12);
    EXPECT_NEAR(circle.GetRadius(), 2.0, 1e-15);
    const double collinear[3] = {5, 0, 0};
    EXPECT_FALSE(circle.SetFromCenterAndPoints(c, s, collinear));
    // Two failures are told apart: a third point in line with the first two returns false, but a
    // start point on the centre leaves no radius and throws.
    EXPECT_THROW(circle.SetFromCenterAndPoints(c, c, d), HevKrException);
}

TEST(CircleCurve, Order8PieceCounts) {
    struct Case {
        double span;
        int count;
    };
    // Counts grow as 8, 13, 18, five points for each step up, and wider spans need more. The
    // largest case needs 18 * 3 = 54 doubles, the size of the buffer.
    const Case cases[] = {{M_PI / 2, 8}, {M_PI, 13}, {3.0, 13}, {5.0, 18}, {2 * M_PI, 18}};
    for (const Case& c : cases) {
        KrxCircle circle;
        circle.SetAngles(0.0, c.span);
        double buffer[54];
        int count = 0;
        ASSERT_TRUE(circle.GetOrder8ControlPoints(buffer, count));
        EXPECT_EQ(count, c.count) << c.span;
        // The first and last control points are the arc's ends.
        EXPECT_NEAR(buffer[0], 1.0, 1e-12);
        EXPECT_NEAR(buffer[3 * (count - 1)], std::cos(c.span), 1e-9) << c.span;
        EXPECT_NEAR(buffer[3 * (count - 1) + 1], std::sin(c.span), 1e-9) << c.span;
    }
}

TEST(CircleCurve, Order6RefusesWideArcs) {
    KrxCircle circle;
    circle.SetAngles(0.0, 5.3);
    // The 2 by 2 shape shows both outcomes: a refusal leaves it as it was, and success resizes it
    // to six rows of x, y, z. Row 5, column 1 is then the y of the arc's end, sin(pi/2) = 1.
    Krx2AxesArray points(2, 2);
    EXPECT_FALSE(circle.GetOrder6ControlPoints(points));
    EXPECT_EQ(points.GetRowCount(), 2);
    circle.SetAngles(0.0, M_PI / 2);
    ASSERT_TRUE(circle.GetOrder6ControlPoints(points));
    EXPECT_EQ(points.GetRowCount(), 6);
    EXPECT_EQ(points.GetColumnCount(), 3);
    EXPECT_NEAR(points.Get(5, 1), 1.0, 1e-12);
}

// The curve projection answers circles in closed form: the foot of the
// normal from points inside, outside and off the plane of an arc.
TEST(CircleCurve, ProjectionThroughTheCurveInterface) {
    const double c[3] = {1, 1, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    KrxCircle arc(c, 2.0, x, y, false, 0.0, M_PI);
    for (double theta : {0.3, 1.5, 3.0}) {
        for (double r : {0.5, 2.0, 7.0}) {
            Krx3DPoint p(c[0] + r * std::cos(theta), c[1] + r * std::sin(theta), 4.0);
            double t = 0.0;
            ASSERT_TRUE(arc.ClosestParameter(p, t));
            // By arc length the parameter is radius times angle, independent of the distance r and
            // of the height 4.
            EXPECT_NEAR(t, 2.0 * theta, 1e-12);
            double foot[3], d1[3];
            arc.Evaluate(t, foot, d1);
            const double v[3] = {p.GetX() - foot[0], p.GetY() - foot[1], p.GetZ() - foot[2]};
            // The offset from the foot to the point is perpendicular to the tangent, the condition
            // for a closest point.
            EXPECT_NEAR(v[0] * d1[0] + v[1] * d1[1] + v[2] * d1[2], 0.0, 1e-12);
        }
    }
    // A point beside the open arc is reported as off the arc.
    Krx3DPoint below(1.0, -3.0, 0.0);
    double t = 0.0;
    EXPECT_FALSE(arc.ClosestParameter(below, t));
}

TEST(CircleCurve, DebugDisplayAddsOnePolyLine) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    ASSERT_NE(container, nullptr);
    KrxCircle circle;
    // The container is a shared instance that may already hold elements, so the test compares
    // counts relative to this one.
    const int before = container->GetElementCount();
    circle.DisplayTmp(-1, 0, 0, 2, false, false, 0, false);
    EXPECT_EQ(container->GetElementCount(), before);
    circle.DisplayTmp(3, 0, 0, 2, true, false, 0, false);
    EXPECT_EQ(container->GetElementCount(), before + 1);
}
