// Curve-on-surface queries: normal curvature and the second fundamental form
// along the curve, the largest normal curvature, the iso-parametric and
// validity tests, the dominant direction and surface domain changes.
#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Scales the three-component array at d to length 1. The length must not be zero, because each
// component is divided by it; the callers here pass the tangent of a circle.
Krx3DVector Unit(const double* d) {
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return Krx3DVector(d[0] / l, d[1] / l, d[2] / l);
}

}  // namespace

// Checks directional normal curvature against the closed form for a cylinder: 1 / r around it, 0
// along the axis, and a blend in between. Three radii keep a result that ignores r from passing.
TEST(PCurveQueries, CylinderNormalCurvatureAcrossAndAlongTheAxis) {
    for (double r : {0.5, 2.0, 7.0}) {
        // The parameter segment holds v at 0.4 while u runs from 0 to 1, so in space the curve is
        // an arc of radius r around the axis and its tangent is one principal direction.
        const KrxNurbsPCurve around(PCurveTestSupport::Segment2D(0.0, 0.4, 1.0, 0.4), PCurveTestSupport::QuarterCylinder(r, 3.0));
        for (double t : {0.0, 0.3, 0.77, 1.0}) {
            double p[3], d1[3];
            around.Evaluate(t, p, d1);
            // dk starts at 1.0, so the later comparison with 0 passes only if the call really
            // writes the derivative.
            double k = 0.0, dk = 1.0;
            ASSERT_TRUE(around.NormalCurvatureInDirection(t, Unit(d1), k, &dk));
            // Only the magnitude is compared, since the sign of a normal curvature depends on
            // which way the surface normal points.
            EXPECT_NEAR(std::fabs(k), 1.0 / r, 1e-10) << r << " " << t;
            EXPECT_NEAR(dk, 0.0, 1e-8);  // constant along the circle
            // The derivative output is optional: a null pointer asks for the curvature alone.
            ASSERT_TRUE(around.NormalCurvatureInDirection(t, Krx3DVector(0, 0, 1), k, nullptr));
            EXPECT_NEAR(k, 0.0, 1e-12);
            // Euler: 45 degrees between the principal directions gives half.
            const Krx3DVector tangent = Unit(d1);
            // The tangent and the axis are perpendicular unit vectors, so their sum has length
            // sqrt(2) and the division makes it a unit vector again. Euler's formula then gives (1
            // / r) * cos^2(45) + 0 * sin^2(45); for r = 2 that is 0.25.
            const Krx3DVector mixed = (tangent + Krx3DVector(0, 0, 1)) / std::sqrt(2.0);
            ASSERT_TRUE(around.NormalCurvatureInDirection(t, mixed, k, nullptr));
            EXPECT_NEAR(std::fabs(k), 0.5 / r, 1e-10);
        }
    }
}

// Separates two degenerate inputs: a very short but non-zero direction raises an exception, while
// an exactly zero one is reported through the return value.
TEST(PCurveQueries, NormalCurvatureOfATinyDirectionThrows) {
    const KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.0, 0.5, 1.0, 0.5), PCurveTestSupport::Plane());
    double k = 0.0;
    EXPECT_THROW(curve.NormalCurvatureInDirection(0.5, Krx3DVector(1e-9, 0, 0), k, nullptr), HevKrException);
    // The marker value 42 shows that a refused call leaves the output as it was, so a caller must
    // test the return value before reading k.
    k = 42.0;
    EXPECT_FALSE(curve.NormalCurvatureInDirection(0.5, Krx3DVector(0, 0, 0), k, nullptr));
    EXPECT_EQ(k, 42.0);
}

// On a plane all samples tie at zero, which makes visible how the search for the largest value
// breaks ties.
TEST(PCurveQueries, PlaneHasNoNormalCurvatureAndTheFirstSampleWins) {
    const KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Plane());
    for (const Krx3DVector& d : {Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0.6, 0.8, 0)}) {
        double k = 1.0;
        ASSERT_TRUE(curve.NormalCurvatureInDirection(0.4, d, k, nullptr));
        EXPECT_NEAR(k, 0.0, 1e-14);
    }
    // The start value (9, 9, 9) makes sure the point is written even though the largest curvature
    // found is 0.
    Krx3DPoint point(9, 9, 9);
    EXPECT_EQ(FindMaxNormalCurvaturePoint(curve, point), 0.0);
    double first[3];
    // With all samples equal, a later one does not replace the first, so the reported point must
    // be the curve's start.
    curve.Evaluate(curve.GetStartParameter(), first);
    EXPECT_NEAR(point.GetData()[0], first[0], 1e-14);
    EXPECT_NEAR(point.GetData()[1], first[1], 1e-14);
}

TEST(PCurveQueries, LargestNormalCurvatureOnTheCylinder) {
    const double r = 1.5;
    const KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.0, 0.2, 1.0, 0.2), PCurveTestSupport::QuarterCylinder(r, 2.0));
    Krx3DPoint point;
    EXPECT_NEAR(FindMaxNormalCurvaturePoint(curve, point), 1.0 / r, 1e-10);
    // The curvature is the same all along the arc, so the test does not fix which point is
    // returned, only that its distance from the z axis is r.
    EXPECT_NEAR(std::hypot(point.GetData()[0], point.GetData()[1]), r, 1e-12);
}

TEST(PCurveQueries, LargestCurvatureAlongTheCurveInSpace) {
    // Round the cylinder of radius r: a circle, curvature 1 / r everywhere;
    // up the cylinder: a straight generator, curvature 0.
    const double r = 1.5;
    // Here the curvature of the space curve itself is measured. For this circular cross-section it
    // has the same size as the surface's normal curvature, 1 / 1.5 or about 0.667.
    const KrxNurbsPCurve round(PCurveTestSupport::Segment2D(0.0, 0.2, 1.0, 0.2), PCurveTestSupport::QuarterCylinder(r, 2.0));
    Krx3DPoint point(9, 9, 9);
    EXPECT_NEAR(MaxCurvatureAlongPCurve(round, point), 1.0 / r, 1e-9);
    EXPECT_NEAR(std::hypot(point.GetData()[0], point.GetData()[1]), r, 1e-12);
    // With u fixed at 0.3 and v running over 0 to 1, the curve climbs parallel to the axis.
    const KrxNurbsPCurve up(PCurveTestSupport::Segment2D(0.3, 0.0, 0.3, 1.0), PCurveTestSupport::QuarterCylinder(r, 2.0));
    EXPECT_NEAR(MaxCurvatureAlongPCurve(up, point), 0.0, 1e-9);
}

// Compares the analytic derivative of the second fundamental form along the curve with a central
// difference, then ties the value itself to NormalCurvatureInDirection.
TEST(PCurveQueries, SecondFormAlongTheCurveAndItsDerivative) {
    const KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    const double h = 1e-5;
    // The vector field x(t) = tangent d1(t), dx/dt = d2(t).
    auto field = [&](double t, Krx3DVector& x, Krx3DVector& dx) {
        // x and dx must belong together: the derivative of II(x, x) contains a term from the
        // change of x, so a dx that is not the derivative of x would break the comparison with the
        // difference quotient.
        double p[3], d1[3], d2[3];
        curve.Evaluate(t, p, d1, d2);
        x = Krx3DVector(d1[0], d1[1], d1[2]);
        dx = Krx3DVector(d2[0], d2[1], d2[2]);
    };
    for (double t : {0.1, 0.3, 0.65, 0.9}) {
        Krx3DVector x, dx, xa, dxa, xb, dxb;
        field(t, x, dx);
        field(t - h, xa, dxa);
        field(t + h, xb, dxb);
        double value = 0, derivative = 0, va = 0, vb = 0, dummy = 0;
        ASSERT_TRUE(curve.EvaluateSecondFormAlongCurve(t, x, dx, value, derivative));
        // The neighbouring calls are needed only for their values; dummy takes the derivative that
        // the signature requires. Each neighbour uses the field at its own parameter, not the x
        // from t.
        ASSERT_TRUE(curve.EvaluateSecondFormAlongCurve(t - h, xa, dxa, va, dummy));
        ASSERT_TRUE(curve.EvaluateSecondFormAlongCurve(t + h, xb, dxb, vb, dummy));
        EXPECT_NEAR(derivative, (vb - va) / (2 * h), 1e-5) << t;
        // II(x, x) = normal curvature in x's direction times |x|^2.
        double k = 0.0;
        // The direction is scaled to unit length here, and the squared length is put back in the
        // next check because the form is quadratic: a tangent of length 2 gives a value of 4k.
        ASSERT_TRUE(curve.NormalCurvatureInDirection(t, x / x.Length(), k, nullptr));
        EXPECT_NEAR(value, k * x.SquaredLength(), 1e-9);
    }
}

// The size of the result tells which parameter is constant, 1 for v and 2 for u, and its sign
// tells whether the other one increases. 0 means the curve is not a complete iso-parametric line.
TEST(PCurveQueries, IsoParametricDetection) {
    struct Case {
        double ua, va, ub, vb;
        int expected;
        double iso;
    } cases[] = {
        {0.0, 0.5, 1.0, 0.5, 1, 0.5},   // whole constant-v line, increasing u
        {1.0, 0.5, 0.0, 0.5, -1, 0.5},  // reversed
        {0.2, 0.5, 0.7, 0.5, 0, 0.5},   // part of the line: iso still set
        {0.3, 0.0, 0.3, 1.0, 2, 0.3},   // constant u
        {0.3, 1.0, 0.3, 0.0, -2, 0.3},
        {0.0, 0.0, 1.0, 1.0, 0, -7.0},  // diagonal: iso untouched
    };
    for (const Case& c : cases) {
        const KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(c.ua, c.va, c.ub, c.vb), PCurveTestSupport::Plane());
        // Set again for every case, so the diagonal shows that iso is left alone. Since the
        // partial line returns 0 and yet sets iso, a changed iso does not prove a match; the
        // return value decides.
        double iso = -7.0;
        EXPECT_EQ(curve.IsIsoParametric(iso), c.expected) << c.ua << " " << c.va;
        EXPECT_NEAR(iso, c.iso, 1e-12);
    }
    // Two spans: never iso-parametric.
    const std::vector<double> values = {0.0, 0.5, 0.5, 0.5, 1.0, 0.5};
    // The control points lie on the full line v = 0.5, so it is the inner knot at 0.5 that leads
    // to the result 0, not the shape.
    const KrxNurbsMonoForm twoSpans(values, PCurveTestSupport::Knots(2, {0, 0.5, 1}, {2, 1, 2}), 2, 1, false);
    double iso = 0.0;
    EXPECT_EQ(KrxNurbsPCurve(twoSpans, PCurveTestSupport::Plane()).IsIsoParametric(iso), 0);
    // A single-span cubic that leaves the line between its ends.
    const std::vector<double> bulge = {0.0, 0.5, 0.3, 0.9, 0.6, 0.5, 1.0, 0.5};
    // Both ends have v = 0.5 but the second control point has v = 0.9, so comparing the end points
    // alone would wrongly accept this curve.
    const KrxNurbsMonoForm cubic(bulge, PCurveTestSupport::Knots(4, {0, 1}, {4, 4}), 2, 1, false);
    EXPECT_EQ(KrxNurbsPCurve(cubic, PCurveTestSupport::Plane()).IsIsoParametric(iso), 0);
    const std::vector<double> straight = {0.0, 0.5, 0.3, 0.5, 0.6, 0.5, 1.0, 0.5};
    // All four v values are 0.5, while the u values 0, 0.3, 0.6, 1 are unevenly spaced. The result
    // is still 1, so uneven speed along the line does not matter.
    const KrxNurbsMonoForm straightCubic(straight, PCurveTestSupport::Knots(4, {0, 1}, {4, 4}), 2, 1, false);
    EXPECT_EQ(KrxNurbsPCurve(straightCubic, PCurveTestSupport::Plane()).IsIsoParametric(iso), 1);
}

TEST(PCurveQueries, ValidityOfTheControlPolygonOnTheSurface) {
    // The polygon goes right, then back left over itself.
    const std::vector<double> values = {0.1, 0.5, 0.8, 0.5, 0.3, 0.52};
    // The legs are (0.7, 0) and (-0.5, 0.02), almost opposite directions. IsValid(false) rejects
    // this turn-back, while IsValid(true) accepts the same curve.
    const KrxNurbsMonoForm back(values, PCurveTestSupport::Knots(3, {0, 1}, {3, 3}), 2, 1, false);
    const KrxNurbsPCurve curve(back, PCurveTestSupport::Plane());
    EXPECT_FALSE(curve.IsValid(false));
    EXPECT_TRUE(curve.IsValid(true));
    const std::vector<double> forward = {0.1, 0.2, 0.3, 0.3, 0.5, 0.5, 0.7, 0.6, 0.9, 0.8};
    // Order 4 with one simple inner knot needs 4 + 1 = 5 control points, which matches the five
    // pairs. They advance in both u and v, so no leg turns back.
    const KrxNurbsMonoForm ahead(forward, PCurveTestSupport::Knots(4, {0, 0.5, 1}, {4, 1, 4}), 2, 1, false);
    EXPECT_TRUE(KrxNurbsPCurve(ahead, PCurveTestSupport::Plane()).IsValid(false));
}

// The result names the parameter that stays constant or varies least, 0 for u and 1 for v. The
// optional flag tells whether the curve lies near the start of that parameter's range.
TEST(PCurveQueries, DominantDirection) {
    // Starting from false, the first call has to set the flag; the second then finds it true and
    // has to clear it.
    bool nearStart = false;
    // Constant u near the start of U.
    EXPECT_EQ(KrxNurbsPCurve(PCurveTestSupport::Segment2D(0.1, 0.0, 0.1, 1.0), PCurveTestSupport::Plane()).GetDominantDirection(&nearStart), 0);
    EXPECT_TRUE(nearStart);
    // Constant v near the end of V.
    EXPECT_EQ(KrxNurbsPCurve(PCurveTestSupport::Segment2D(0.0, 0.9, 1.0, 0.9), PCurveTestSupport::Plane()).GetDominantDirection(&nearStart), 1);
    EXPECT_FALSE(nearStart);
    // Narrow in v relative to its range.
    EXPECT_EQ(KrxNurbsPCurve(PCurveTestSupport::Segment2D(0.0, 0.4, 1.0, 0.5), PCurveTestSupport::Plane()).GetDominantDirection(nullptr), 1);
    EXPECT_EQ(KrxNurbsPCurve(PCurveTestSupport::Segment2D(0.4, 0.0, 0.5, 1.0), PCurveTestSupport::Plane()).GetDominantDirection(nullptr), 0);
}

// Reads a parameter control point, replaces it and checks that the space curve follows. The end of
// the segment is its last control point, so evaluating at 1.0 shows the new value directly.
TEST(PCurveQueries, ParameterControlPoints) {
    KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.1, 0.2, 0.7, 0.9), PCurveTestSupport::Plane());
    Krx2DPoint p;
    curve.GetParameterControlPoint(0, 1, p);
    EXPECT_DOUBLE_EQ(p.GetData()[0], 0.7);
    EXPECT_DOUBLE_EQ(p.GetData()[1], 0.9);
    const double values[2] = {0.4, 0.6};
    curve.SetParameterControlPoint(0, 1, values);
    double q[3];
    curve.Evaluate(1.0, q);
    EXPECT_NEAR(q[0], 0.4, 1e-14);
    EXPECT_NEAR(q[1], 0.6, 1e-14);
}

// Changing the surface domain must remap the surface's parameters and the curve's control points
// together; if only one moved, the curve would run over a different part of the surface.
TEST(PCurveQueries, SurfaceDomainChangeKeepsTheSpaceCurve) {
    KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.0, 0.0, 1.0, 1.0), PCurveTestSupport::Wavy());
    std::vector<std::vector<double>> before;
    for (int i = 0; i <= 8; ++i) {
        double p[3];
        curve.Evaluate(i / 8.0, p);
        before.push_back({p[0], p[1], p[2]});
    }
    // The old range 0 to 1 maps to u' = 10 + 10u and v' = 5v, so the segment's end (1, 1) must
    // become (20, 5).
    curve.SetSurfaceDomain(10, 20, 0, 5);
    double uS, uE, vS, vE;
    ASSERT_TRUE(curve.GetSurfaceDomain(uS, uE, vS, vE));
    EXPECT_DOUBLE_EQ(uS, 10.0);
    EXPECT_DOUBLE_EQ(uE, 20.0);
    EXPECT_DOUBLE_EQ(vS, 0.0);
    EXPECT_DOUBLE_EQ(vE, 5.0);
    Krx2DPoint a, b;
    curve.GetParameterControlPoint(0, 0, a);
    curve.GetParameterControlPoint(0, 1, b);
    EXPECT_NEAR(a.GetData()[0], 10.0, 1e-12);
    EXPECT_NEAR(a.GetData()[1], 0.0, 1e-12);
    EXPECT_NEAR(b.GetData()[0], 20.0, 1e-12);
    EXPECT_NEAR(b.GetData()[1], 5.0, 1e-12);
    for (int i = 0; i <= 8; ++i) {
        double p[3];
        curve.Evaluate(i / 8.0, p);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(p[k], before[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], 1e-10);
        }
    }
    curve.NormalizeSurfaceDomain();
    ASSERT_TRUE(curve.GetSurfaceDomain(uS, uE, vS, vE));
    EXPECT_DOUBLE_EQ(uE, 1.0);
    double p[3];
    curve.Evaluate(0.5, p);
    // Entry 4 was sampled at 4 / 8 = 0.5, the parameter evaluated here, so this checks that the
    // shape also survives the way back to the unit domain.
    EXPECT_NEAR(p[2], before[4][2], 1e-10);
}

TEST(PCurveQueries, SurfaceDomainChangeOfARationalParameterCurve) {
    // Dividing by the weight, the middle point (0.25, 0.5, 0.5) stands for u = 0.5, v = 1.
    const std::vector<double> values = {0.0, 0.0, 1.0, 0.25, 0.5, 0.5, 1.0, 1.0, 1.0};  // (u w, v w, w)
    const KrxNurbsMonoForm arc(values, PCurveTestSupport::Knots(3, {0, 1}, {3, 3}), 3, 1, true);
    KrxNurbsPCurve curve(arc, PCurveTestSupport::Wavy());
    double before[3];
    curve.Evaluate(0.4, before);
    // For stored values the offset must be multiplied by the weight. The middle point's u becomes
    // 2 + 2 * 0.5 = 3, stored as 2 * 0.5 + 2 * 0.25 = 1.5 with weight 0.5; adding a plain 2 would
    // bend the curve.
    curve.SetSurfaceDomain(2, 4, -1, 1);
    double after[3];
    curve.Evaluate(0.4, after);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(after[k], before[k], 1e-10);
    }
}

// Each surface direction gets a domain from 0 to the length of the iso-curve through a given space
// point, and the curve in space must not change.
TEST(PCurveQueries, ReparametriseSurfaceByIsoLengths) {
    KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    double before[3];
    curve.Evaluate(0.6, before);
    // The iso-curves through (0.25, 0.75).
    const double uv[2] = {0.25, 0.75};
    std::vector<double> foot;
    curve.GetSurfacePtr()->EvaluatePoint(uv, foot);
    // The flag selects the fixed parameter: false holds v at 0.75 and lets u run, true holds u at
    // 0.25 and lets v run.
    KrxNurbsMonoForm* alongU = curve.GetSurfacePtr()->GetIsoCurve(0.75, false);
    KrxNurbsMonoForm* alongV = curve.GetSurfacePtr()->GetIsoCurve(0.25, true);
    // The lengths are measured over 0 to 1, the surface's domain before the change, so this has to
    // come before the reparametrisation.
    const double lengthU = alongU->Length(0.0, 1.0, 0);
    const double lengthV = alongV->Length(0.0, 1.0, 0);
    // The caller holds a reference to each iso-curve and must release it; only the two lengths are
    // used afterwards.
    alongU->Release();
    alongV->Release();
    // Only the space point is passed, so the call has to find the parameters (0.25, 0.75) itself;
    // a wrong foot point would give other iso-curves and, in general, other lengths.
    ASSERT_TRUE(curve.ReparametriseSurfaceByIsoLengths(Krx3DPoint(foot[0], foot[1], foot[2])));
    double uS, uE, vS, vE;
    ASSERT_TRUE(curve.GetSurfaceDomain(uS, uE, vS, vE));
    EXPECT_DOUBLE_EQ(uS, 0.0);
    EXPECT_NEAR(uE, lengthU, 1e-6);
    EXPECT_DOUBLE_EQ(vS, 0.0);
    EXPECT_NEAR(vE, lengthV, 1e-6);
    double after[3];
    curve.Evaluate(0.6, after);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(after[k], before[k], 1e-10);
    }
}
