/*
 * Checks the vector functions that work on plain arrays of three doubles: relations, normalising,
 * products, projections, small linear solvers, frames and printing. Expected values are either
 * worked out by hand or replaced by a property the result must have, such as a zero dot product or
 * a rebuilt right-hand side. Much of the code covers refusals, where a function returns false or
 * throws; outputs are often filled beforehand to show whether they were touched. The tests are
 * independent of each other and share just a comparison helper and a table row type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"

namespace {

// A tolerance of 0 demands equal values, which is how the tests show that a refused call left an
// array alone.
void ExpectNear3(const double* a, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(a[0], x, tol);
    EXPECT_NEAR(a[1], y, tol);
    EXPECT_NEAR(a[2], z, tol);
}

// One row of a relation table; the name is printed when the row fails, since all rows share one
// check.
struct PairCase {
    const char* name;
    double u[3];
    double v[3];
    bool expected;
};

}  // namespace

TEST(Vec3Relations, ParallelIsStrictAndRejectsZero) {
    // For (1, 0, 0) and (1, 5e-16, 0) the cross product has length 5e-16, just under the limit.
    // Zero vectors also have a zero cross product, so they need a refusal of their own.
    const PairCase cases[] = {
        {"same direction", {1, 0, 0}, {2, 0, 0}, true},
        {"opposite", {1, 0, 0}, {-3, 0, 0}, true},
        {"zero is parallel to nothing", {1, 0, 0}, {0, 0, 0}, false},
        {"both zero", {0, 0, 0}, {0, 0, 0}, false},
        {"cross just below 1e-15", {1, 0, 0}, {1, 5e-16, 0}, true},
        {"cross just above 1e-15", {1, 0, 0}, {1, 2e-15, 0}, false},
        {"small angle 1e-4 is not parallel here", {1, 0, 0}, {1, 1e-4, 0}, false},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(Vec3IsParallel(c.u, c.v), c.expected) << c.name;
    }
    // The vector class is looser and calls a zero vector parallel.
    EXPECT_TRUE(Krx3DVector(1, 0, 0).IsParallelTo(Krx3DVector(0, 0, 0)));
}

TEST(Vec3Relations, PerpendicularOnBothSidesOfThreshold) {
    // In the relatively negligible row the dot product is 10, far above the squared bound, but the
    // second vector is so short beside the first that it counts as perpendicular.
    const PairCase cases[] = {
        {"axes", {1, 0, 0}, {0, 1, 0}, true},
        {"tiny x part", {1, 0, 0}, {1e-13, 1, 0}, true},
        {"x part 0.001", {1, 0, 0}, {0.001, 1, 0}, false},
        // (u·v)² against 1e-15·|u|²·|v|²: cos² just below and above 1e-15.
        {"cos² 0.9e-15", {1, 0, 0}, {std::sqrt(0.9e-15), 1, 0}, true},
        {"cos² 1.1e-15", {1, 0, 0}, {std::sqrt(1.1e-15), 1, 0}, false},
        {"negligible first", {1e-13, 0, 0}, {1, 1, 0}, true},
        {"relatively negligible", {1e7, 1e7, 0}, {1e-6, 0, 0}, true},
        {"parallel", {1, 2, 3}, {2, 4, 6}, false},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(Vec3IsPerpendicular(c.u, c.v), c.expected) << c.name;
    }
    // One failing vector is enough: m is perpendicular to b, but its dot product with a is 1.
    const double a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, n[3] = {0, 0, 1}, m[3] = {1, 0, 1};
    EXPECT_TRUE(Vec3AreBothPerpendicular(a, b, n));
    EXPECT_FALSE(Vec3AreBothPerpendicular(a, b, m));
}

TEST(Vec3Relations, Coplanar) {
    // The triple product of a, b and the third vector is just its z part, so the limit lies
    // between 1e-13 and 1e-11. A zero vector is coplanar with anything.
    const double a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, c[3] = {1, 1, 0}, d[3] = {1, 1, 1e-13}, e[3] = {1, 1, 1e-11},
                 z[3] = {0, 0, 0};
    EXPECT_TRUE(Vec3AreCoplanar(a, b, c));
    EXPECT_TRUE(Vec3AreCoplanar(a, b, d));
    EXPECT_FALSE(Vec3AreCoplanar(a, b, e));
    EXPECT_TRUE(Vec3AreCoplanar(a, z, c));
}

TEST(Vec3Normalising, NormalizeRefusesShortArrays) {
    // Too short to normalise: the call returns false and the array keeps its value.
    double tiny[3] = {1e-13, 0, 0};
    EXPECT_FALSE(Vec3Normalize(tiny));
    ExpectNear3(tiny, 1e-13, 0, 0, 0);
    double v[3] = {0, 3, 4};
    EXPECT_TRUE(Vec3Normalize(v));
    ExpectNear3(v, 0, 0.6, 0.8, 1e-15);

    double out[3] = {7, 7, 7};
    EXPECT_FALSE(Vec3Unit(tiny, out));
    ExpectNear3(out, 7, 7, 7, 0);

    // A refused cross product, unlike a refused Vec3Unit, does write its output: the parallel pair
    // leaves zeros in an array that was never initialised.
    const double u1[3] = {1, 0, 0}, u2[3] = {2, 0, 0}, u3[3] = {0, 2, 0};
    double cross[3];
    EXPECT_FALSE(Vec3UnitCross(u1, u2, cross));
    ExpectNear3(cross, 0, 0, 0, 0);
    EXPECT_TRUE(Vec3UnitCross(u1, u3, cross));
    ExpectNear3(cross, 0, 0, 1);

    // The length is 5, so asking for 10 doubles each component.
    double w[3] = {3, 0, 4};
    EXPECT_TRUE(Vec3SetLength(w, 10));
    EXPECT_NEAR(Vec3Length(w), 10, 1e-12);
    ExpectNear3(w, 6, 0, 8);

    const double p[3] = {1, 1, 1};
    double diff[3];
    EXPECT_FALSE(Vec3NormalizedDifference(p, p, diff));
    // The points differ by about 1e-14, which is enough for one function and too short for the
    // other.
    const double q[3] = {1, 1, 1 + 1e-14};
    // The normalised difference only refuses an exactly zero difference.
    EXPECT_TRUE(Vec3NormalizedDifference(q, p, diff));
    EXPECT_NEAR(Vec3Length(diff), 1, 1e-12);
    EXPECT_FALSE(Vec3UnitDifference(q, p, diff));
}

TEST(Vec3Arithmetic, CombinationsAndProducts) {
    const double u[3] = {1, 2, 3}, v[3] = {-2, 0.5, 4}, w[3] = {0, -1, 2};
    double out[3];
    // By hand for x: 2 * 1 - 1 * (-2) + 0.5 * 0 = 4.
    Vec3Combine3(2, u, -1, v, 0.5, w, out);
    ExpectNear3(out, 4, 3, 3);
    // The parameter is the share of v: x goes a quarter of the way from 1 to -2, which is 0.25.
    Vec3Lerp(u, 0.25, v, out);
    ExpectNear3(out, 0.25, 1.625, 3.25);
    // The product is u × (v × w), and the bracketing matters. Here v × w is (5, 4, 2) and the
    // result is (-8, 13, -6).
    Vec3TripleCross(u, v, w, out);
    double vw[3], expected[3];
    Vec3Cross(v, w, vw);
    Vec3Cross(u, vw, expected);
    ExpectNear3(out, expected[0], expected[1], expected[2]);
    // The same product written as a combination of v and w has the coefficients u·w = 4 and -(u·v)
    // = -11.
    double coefficients[2];
    Vec3TripleCrossCoefficients(u, v, w, coefficients);
    Vec3Combine2(coefficients[0], v, coefficients[1], w, out);
    ExpectNear3(out, expected[0], expected[1], expected[2]);
    EXPECT_NEAR(Vec3TripleProduct(u, v, w), Vec3Dot(u, vw), 1e-12);

    // Opposite vectors give pi; a zero vector has no angle and gives 0 instead of NaN.
    const double x[3] = {1, 0, 0}, y[3] = {-1, 0, 0}, z[3] = {0, 0, 0};
    EXPECT_NEAR(Vec3Angle(x, y), M_PI, 1e-15);
    EXPECT_EQ(Vec3Angle(x, z), 0.0);

    // Negation flips the sign of zero as well, so -0.0 becomes +0.0.
    double a[3] = {1, -0.0, 2};
    Vec3Negate(a);
    EXPECT_TRUE(std::signbit(a[0]));
    EXPECT_FALSE(std::signbit(a[1]));
}

TEST(Vec3Arithmetic, DivisionRefusesTinyDivisors) {
    const double v[3] = {1, 2, 3};
    // The nines prove that the refused division throws before it writes anything.
    double out[3] = {9, 9, 9};
    EXPECT_THROW(Vec3Divide(v, 1e-16, out), HevKrException);
    ExpectNear3(out, 9, 9, 9, 0);
    EXPECT_NO_THROW(Vec3Divide(v, 1e-14, out));
    // Neighbouring doubles near 1e14 are about 0.016 apart, so a tolerance of 1 is still tight.
    EXPECT_NEAR(out[0], 1e14, 1);
    // Two ways to report the same failure: the plain function throws, the Try version returns
    // false and leaves t at 5.
    double d[3] = {0, 0, 0};
    EXPECT_THROW(Vec3ProjectionParameter(v, d), HevKrException);
    double t = 5;
    EXPECT_FALSE(Vec3TryProjectionParameter(v, d, t));
    EXPECT_EQ(t, 5);
    // This direction lies in the plane, so its dot product with the normal is 0 and no parameter
    // exists.
    const double n[3] = {0, 0, 1}, along[3] = {1, 0, 0};
    EXPECT_THROW(Vec3LinePlaneParameter(v, n, along), HevKrException);
    EXPECT_FALSE(Vec3TryLinePlaneParameter(v, n, along, t));
}

TEST(Vec3Projections, PointsLandOnTheirPlanes) {
    // Line p + t·d meets the plane through the origin with normal n.
    const double p[3] = {1, 2, 3}, n[3] = {1, 1, 2}, d[3] = {0.3, -1, 0.7};
    // With n·p = 9 and n·d = 0.7, the line reaches the plane at t = -9 / 0.7, about -12.86.
    double out[3];
    ASSERT_TRUE(Vec3MoveAlongToPlane(p, n, d, out));
    EXPECT_NEAR(Vec3Dot(n, out), 0, 1e-12);
    double rejected[3];
    ASSERT_TRUE(Vec3Reject(p, d, rejected));
    EXPECT_NEAR(Vec3Dot(rejected, d), 0, 1e-12);
    // Line parameter from a line point to a plane point: with o on the plane,
    // q + t·d lies on the plane through o with normal n.
    const double q[3] = {5, -1, 2}, o[3] = {1, 1, 1};
    double qo[3];
    // The difference runs from the line point to the plane point; the opposite order would flip
    // the sign of t. Here n·qo is -4, so t is about -5.71.
    Vec3Subtract(o, q, qo);
    const double t = Vec3LinePlaneParameter(qo, n, d);
    double hit[3];
    Vec3AddScaled(q, t, d, hit);
    EXPECT_NEAR(Vec3DotDifference(n, hit, o), 0, 1e-12);
    double r[3] = {4, 5, 6};
    double unitN[3];
    Vec3Unit(n, unitN);
    Vec3ProjectOntoPlaneInPlace(r, o, unitN);
    EXPECT_NEAR(Vec3DotDifference(unitN, r, o), 0, 1e-12);
}

TEST(Vec3Solvers, SolveBasis3ReproducesItsRightHandSide) {
    const double b[3] = {1, 0.2, 0}, c[3] = {-0.3, 1, 0.5}, d[3] = {0.1, 0.4, 2};
    double a[3];
    // The right-hand side is built from known coefficients, so the solver has to return exactly
    // these, up to rounding.
    Vec3Combine3(1.5, b, -2, c, 0.25, d, a);
    double out[3];
    ASSERT_TRUE(Vec3SolveBasis3(a, b, c, d, out));
    ExpectNear3(out, 1.5, -2, 0.25);
    // This variant gives the second and third coefficients only, in that order.
    double last[2];
    ASSERT_TRUE(Vec3SolveBasis3Last2(a, b, c, d, last));
    EXPECT_NEAR(last[0], -2, 1e-12);
    EXPECT_NEAR(last[1], 0.25, 1e-12);
    // A repeated vector leaves no basis, so there is no unique solution.
    EXPECT_FALSE(Vec3SolveBasis3(a, b, b, d, out));
}

TEST(Vec3Solvers, ReciprocalBasisIsDual) {
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    double oa[3], ob[3], oc[3];
    ASSERT_TRUE(Vec3ReciprocalBasis(x, y, z, oa, ob, oc));
    ExpectNear3(oa, 1, 0, 0);
    ExpectNear3(ob, 0, 1, 0);
    ExpectNear3(oc, 0, 0, 1);

    const double a[3] = {1, 0.5, 0}, b[3] = {0.2, 1, 0.3}, c[3] = {0, -0.4, 2};
    ASSERT_TRUE(Vec3ReciprocalBasis(a, b, c, oa, ob, oc));
    const double* basis[3] = {a, b, c};
    const double* dual[3] = {oa, ob, oc};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Each dual vector gives 1 with its own basis vector and 0 with the other two.
            EXPECT_NEAR(Vec3Dot(dual[i], basis[j]), i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
    }
    // Only the second output asked for; a failure leaves its raw cross product.
    double only[3];
    // Outputs passed as null are skipped, and the one requested must equal the result of the full
    // call.
    EXPECT_TRUE(Vec3ReciprocalBasis(a, b, c, nullptr, only, nullptr));
    ExpectNear3(only, ob[0], ob[1], ob[2]);
    EXPECT_FALSE(Vec3ReciprocalBasis(a, a, c, nullptr, only, nullptr));
    double raw[3];
    // The second dual vector is c × a divided by the triple product. That is zero here, so the
    // division is left out; the comparison is exact, so the factors must keep this order.
    Vec3Cross(c, a, raw);
    ExpectNear3(only, raw[0], raw[1], raw[2], 0);
    // With no outputs at all, the call still tells whether the three vectors are independent.
    EXPECT_TRUE(Vec3ReciprocalBasis(a, b, c, nullptr, nullptr, nullptr));
}

TEST(Vec3Solvers, LeastSquaresInAPlane) {
    struct Case {
        double u[3];
        double v[3];
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},
        {{-1, 2, 0.5}, {0.3, 0.1, -2}},
        {{0, 1, 1}, {0, -1, 1}},     // u.x zero counts as not negative
        {{-3, 0, 0}, {1, 1, 0}},     // negative leading component
        {{1e-3, 5, 0}, {2, -1, 7}},  // small leading component
    };
    for (const Case& c : cases) {
        double p[3];
        // The point is 2u - 3v, so the answer is (2, -3) for every pair in the table.
        Vec3Combine2(2, c.u, -3, c.v, p);
        double st[2];
        ASSERT_TRUE(Vec3SolveLeastSquares2(p, c.u, c.v, st));
        EXPECT_NEAR(st[0], 2, 1e-12);
        EXPECT_NEAR(st[1], -3, 1e-12);

        // An off-plane part does not change the least-squares answer.
        double n[3];
        Vec3Cross(c.u, c.v, n);
        double q[3];
        Vec3AddScaled(p, 0.7, n, q);
        ASSERT_TRUE(Vec3SolveLeastSquares2(q, c.u, c.v, st));
        EXPECT_NEAR(st[0], 2, 1e-12);
        EXPECT_NEAR(st[1], -3, 1e-12);

        double r1[3], r2[3];
        // The two vectors are the rows of the pseudo-inverse: their dot products with a point give
        // its coefficients, for example r1·(2u - 3v) = 2.
        ASSERT_TRUE(Vec3PseudoInverse2(c.u, c.v, r1, r2));
        EXPECT_NEAR(Vec3Dot(r1, c.u), 1, 1e-12);
        EXPECT_NEAR(Vec3Dot(r1, c.v), 0, 1e-12);
        EXPECT_NEAR(Vec3Dot(r2, c.u), 0, 1e-12);
        EXPECT_NEAR(Vec3Dot(r2, c.v), 1, 1e-12);
        EXPECT_NEAR(Vec3Dot(r1, n), 0, 1e-12);  // the rows lie in the plane
        EXPECT_NEAR(Vec3Dot(r2, n), 0, 1e-12);
    }
    // Here v is -2u, and a zero vector spans nothing; neither pair defines a plane, so both
    // solvers refuse.
    const double u[3] = {1, 2, 3}, v[3] = {-2, -4, -6}, z[3] = {0, 0, 0};
    double st[2];
    EXPECT_FALSE(Vec3SolveLeastSquares2(u, u, v, st));
    EXPECT_FALSE(Vec3SolveLeastSquares2(u, z, v, st));
    double r1[3], r2[3];
    EXPECT_FALSE(Vec3PseudoInverse2(u, v, r1, r2));
}

TEST(Vec3Solvers, InPlanePerpendicularIsUnitAndPerpendicular) {
    const double u[3] = {1, 0.3, 0}, v[3] = {0.2, 1, 0.5};
    double st[2];
    // The output holds coefficients, not a vector: st[0] u + st[1] v has length 1 and is
    // perpendicular to w.
    ASSERT_TRUE(Vec3InPlanePerpendicular(0.6, u, -1.2, v, st));
    double w[3], result[3];
    Vec3Combine2(0.6, u, -1.2, v, w);
    Vec3Combine2(st[0], u, st[1], v, result);
    EXPECT_NEAR(Vec3Length(result), 1, 1e-12);
    EXPECT_NEAR(Vec3Dot(result, w), 0, 1e-12);
    // Both directions are the same vector, so there is no plane to turn in.
    EXPECT_FALSE(Vec3InPlanePerpendicular(1, u, 2, u, st));
}

TEST(Vec3Solvers, PlanePairPoint) {
    // Plane x = 0 through (0, 5, 1), plane y = 0 through (1, 0, 3): the
    // point lies on both, between the feet (0, 0, 1) and (0, 0, 3), nearer
    // to the foot of the point that is nearer to the other plane.
    const double p1[3] = {0, 5, 1}, n[3] = {1, 0, 0}, p2[3] = {1, 0, 3}, d[3] = {0, 1, 0};
    double out[3];
    ASSERT_TRUE(Vec3PlanePairPoint(p1, n, p2, d, out));
    // The first point is 5 away from the other plane and the second 1, so the feet get the weights
    // 1/6 and 5/6: z = (1 + 15) / 6, about 2.67.
    ExpectNear3(out, 0, 0, 1.0 * 1 / 6 + 3.0 * 5 / 6);

    // A general pair with a non-unit second normal: the result lies on both.
    double n2[3] = {0.3, -0.4, 0.8};
    Vec3Normalize(n2);
    const double q1[3] = {1, 2, 3}, d2[3] = {2, 1, -0.5}, q2[3] = {-1, 0.5, 4};
    ASSERT_TRUE(Vec3PlanePairPoint(q1, n2, q2, d2, out));
    EXPECT_NEAR(Vec3DotDifference(n2, out, q1), 0, 1e-12);
    EXPECT_NEAR(Vec3DotDifference(d2, out, q2), 0, 1e-12);

    // Identical planes: the midpoint; distinct parallel planes: false.
    const double a[3] = {0, 0, 0}, b[3] = {4, 2, 0}, z[3] = {0, 0, 1}, z2[3] = {0, 0, -3}, c[3] = {0, 0, 1};
    // The normals differ in sign and length but describe the same plane, so only the direction of
    // a normal line counts.
    ASSERT_TRUE(Vec3PlanePairPoint(a, z, b, z2, out));
    ExpectNear3(out, 2, 1, 0);
    EXPECT_FALSE(Vec3PlanePairPoint(a, z, c, z2, out));
    // Both points on the meeting line: the midpoint.
    const double e[3] = {0, 0, 2}, f[3] = {0, 0, 6};
    // Both distances are 0 here, so weights made from them would be 0 / 0; the middle, z = 4, is
    // the defined answer.
    ASSERT_TRUE(Vec3PlanePairPoint(e, n, f, d, out));
    ExpectNear3(out, 0, 0, 4);
}

TEST(Vec3Frames, OrthonormalPair) {
    const struct {
        double n[3];
        double e1[3];
        double e2[3];
    } known[] = {
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    };
    // These frames fix the choice of axes, not just their being orthonormal: +x gives (0, 1, 0) as
    // first axis, while -x gives (0, 0, 1).
    for (const auto& k : known) {
        double a[3], b[3];
        ASSERT_TRUE(Vec3OrthonormalPair(k.n, a, b));
        ExpectNear3(a, k.e1[0], k.e1[1], k.e1[2], 1e-15);
        ExpectNear3(b, k.e2[0], k.e2[1], k.e2[2], 1e-15);
    }
    // Right-handed orthonormal frames on both sides of the 0.001 split.
    const double normals[][3] = {{2, 3, -1}, {0.0011, 1, 0}, {0.0009, 1, 0}, {-4, 0.1, 0.2}, {0, 0, -5}};
    for (const auto& n : normals) {
        double a[3], b[3], unit[3] = {0, 0, 0}, cross[3];
        ASSERT_TRUE(Vec3OrthonormalPair(n, a, b));
        // The normals are not unit vectors, so the frame's cross product is compared with the
        // normalised one. That order, a × b, also fixes the handedness.
        Vec3Unit(n, unit);
        Vec3Cross(a, b, cross);
        EXPECT_NEAR(Vec3Length(a), 1, 1e-12);
        EXPECT_NEAR(Vec3Length(b), 1, 1e-12);
        EXPECT_NEAR(Vec3Dot(a, b), 0, 1e-12);
        ExpectNear3(cross, unit[0], unit[1], unit[2]);
    }
    const double tiny[3] = {1e-13, 0, 0};
    double a[3] = {5, 5, 5}, b[3];
    EXPECT_FALSE(Vec3OrthonormalPair(tiny, a, b));
    ExpectNear3(a, 5, 5, 5, 0);
}

TEST(Vec3Frames, RotateAboutUnitAxis) {
    double v[3] = {1, 0, 0};
    const double k[3] = {0, 0, 1};
    // The sine comes before the cosine: 1 and 0 mean a quarter turn, which takes x to y.
    Vec3Rotate(v, k, 1, 0);
    ExpectNear3(v, 0, 1, 0, 1e-15);
    // Rotation keeps length and the component along the axis.
    double axis[3] = {1, 2, 2};
    Vec3Normalize(axis);
    double w[3] = {0.3, -1, 4};
    // Both values must be taken first, because the rotation overwrites w.
    const double along = Vec3Dot(w, axis), length = Vec3Length(w);
    Vec3Rotate(w, axis, std::sin(0.7), std::cos(0.7));
    EXPECT_NEAR(Vec3Dot(w, axis), along, 1e-12);
    EXPECT_NEAR(Vec3Length(w), length, 1e-12);
}

TEST(Vec3Print, WritesLabelAfterAlignedNumbers) {
    const double a[3] = {1, 2.5, -3};
    // Standard output is redirected until the text is fetched, so only the print call may stand in
    // between.
    testing::internal::CaptureStdout();
    Vec3Print(a, "P");
    const std::string text = testing::internal::GetCapturedStdout();
    // Each number fills 14 columns with six decimals. The line break comes first and none follows
    // the label.
    EXPECT_EQ(text, "\n      1.000000      2.500000     -3.000000  P");
}
