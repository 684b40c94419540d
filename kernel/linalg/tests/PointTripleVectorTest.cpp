// Point-triple vector and raw-triple arithmetic: geometric properties
// (orthogonality of cross products, reconstruction by the solves, frames
// that are orthonormal and right-handed) and the zero-length rules.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/linalg/KrxP3DVector.h"

namespace {

// The generator is passed by reference so that successive calls go on along one sequence; a copy
// would give the same triple each time.
void RandomTriple(std::mt19937& gen, double* t) {
    std::uniform_real_distribution<double> dist(-2.0, 2.0);
    for (int i = 0; i < 3; ++i) t[i] = dist(gen);
}

// A tolerance of 0.0 turns this into an exact comparison, which the callers use where no rounding
// may occur.
void ExpectTriple(const double* a, double x, double y, double z, double tol = 1e-15) {
    EXPECT_NEAR(a[0], x, tol);
    EXPECT_NEAR(a[1], y, tol);
    EXPECT_NEAR(a[2], z, tol);
}

}  // namespace

TEST(PointTripleVector, ArithmeticAndTheZeroRules) {
    const KrxP3DVector v(1.0, 2.0, 3.0);
    const double t[3] = {0.5, -1.0, 4.0};
    // Dividing by zero yields the zero vector, not infinities. Normalizing a zero triple, or
    // asking it for length 5, likewise yields zero, as there is no direction to scale.
    KrxP3DVector w = v / 0.0;
    ExpectTriple(w.GetData(), 0.0, 0.0, 0.0, 0.0);
    const double zero[3] = {0.0, 0.0, 0.0};
    w.SetNormalized(zero);
    ExpectTriple(w.GetData(), 0.0, 0.0, 0.0, 0.0);
    w.SetLength(zero, 5.0);
    ExpectTriple(w.GetData(), 0.0, 0.0, 0.0, 0.0);
    // t - w equals -(w - t).
    const KrxP3DVector a = t - v;
    const KrxP3DVector b = -(v - t);
    ExpectTriple(a.GetData(), b.x, b.y, b.z, 0.0);
    // A vector's own coordinates may be an argument.
    KrxP3DVector u(1.0, 1.0, 1.0);
    // The argument points at the coordinates being changed, so each must be read before it is
    // overwritten: 1 + 1 = 2.
    u += u.GetData();
    ExpectTriple(u.GetData(), 2.0, 2.0, 2.0, 0.0);
    // The first summand is the target itself. With u = (2, 2, 2) the result is u + 2t = (3, 0,
    // 10); clearing the target first would lose the 2s.
    u.SetSum(u.GetData(), t, t);
    ExpectTriple(u.GetData(), 3.0, 0.0, 10.0, 0.0);
    EXPECT_DOUBLE_EQ(v * t, 0.5 - 2.0 + 12.0);
    EXPECT_DOUBLE_EQ(t * v, v * t);
    // The product is (11, -2.5, -2): against v it gives 11 - 5 - 6 = 0, and against t it gives 5.5
    // + 2.5 - 8 = 0.
    const KrxP3DVector c = v ^ t;
    EXPECT_NEAR(c * v, 0.0, 1e-14);
    EXPECT_NEAR(c * t, 0.0, 1e-14);
    w.SetLength(v.GetData(), 2.0);
    EXPECT_NEAR(KrxTripleLength(w.GetData()), 2.0, 1e-15);
    double raw[3] = {1.0, 0.0, 0.0};
    raw += v;
    ExpectTriple(raw, 2.0, 2.0, 3.0, 0.0);
}

TEST(PointTripleVector, AnglesParallelismOrthogonalityCoplanarity) {
    const double x[3] = {1, 0, 0}, mx[3] = {-1, 0, 0}, x2[3] = {2, 0, 0}, y[3] = {0, 1, 0},
                 z0[3] = {0, 0, 0}, xy[3] = {1, 1, 0};
    // Opposite directions are pi apart, so the angle belongs to directed vectors and is not folded
    // to that between lines. The parallel test below does accept opposite directions.
    EXPECT_DOUBLE_EQ(KrxTripleAngle(x, mx), std::acos(-1.0));
    EXPECT_EQ(KrxTripleAngle(x, z0), 0.0);
    EXPECT_NEAR(KrxTripleAngle(x, xy), std::acos(-1.0) / 4.0, 1e-15);
    EXPECT_TRUE(KrxTripleAreParallel(x, x2));
    EXPECT_TRUE(KrxTripleAreParallel(x, mx));
    // A zero triple is not parallel even to itself, but it does count as orthogonal and as
    // coplanar. Callers that test for parallelism therefore need no separate zero check to reject
    // it.
    EXPECT_FALSE(KrxTripleAreParallel(z0, x));
    EXPECT_FALSE(KrxTripleAreParallel(z0, z0));
    EXPECT_TRUE(KrxTripleAreOrthogonal(z0, xy));
    EXPECT_TRUE(KrxTripleAreOrthogonal(x, y));
    EXPECT_FALSE(KrxTripleAreOrthogonal(x, xy));
    EXPECT_TRUE(KrxTripleBothOrthogonal(x, x2, y));
    EXPECT_TRUE(KrxTripleAreCoplanar(x, y, xy));
    EXPECT_TRUE(KrxTripleAreCoplanar(x, y, z0));
    const double zz[3] = {0, 0, 1};
    EXPECT_FALSE(KrxTripleAreCoplanar(x, y, zz));
}

TEST(PointTripleVector, FrameFromNormalIsOrthonormalAndRightHanded) {
    double n1[3] = {1, 0, 0}, a[3], b[3];
    EXPECT_EQ(KrxTripleFrameFromNormal(n1, a, b), 0);
    ExpectTriple(a, 0, 1, 0);
    ExpectTriple(b, 0, 0, 1);
    double n2[3] = {-1, 0, 0};
    // For the negative axis the two frame vectors trade places, since z x y = -x; keeping y and z
    // in that order would make the frame left-handed.
    KrxTripleFrameFromNormal(n2, a, b);
    ExpectTriple(a, 0, 0, 1);
    ExpectTriple(b, 0, 1, 0);
    std::mt19937 gen(5);
    for (int k = 0; k < 50; ++k) {
        double n[3];
        RandomTriple(gen, n);
        // The random normal is not of unit length on entry; the call normalizes it in place, which
        // the first check below relies on.
        KrxTripleFrameFromNormal(n, a, b);
        EXPECT_NEAR(KrxTripleLength(n), 1.0, 1e-15);
        EXPECT_NEAR(KrxTripleLength(a), 1.0, 1e-14);
        EXPECT_NEAR(KrxTripleLength(b), 1.0, 1e-14);
        EXPECT_NEAR(KrxTripleDot(a, b), 0.0, 1e-14);
        EXPECT_NEAR(KrxTripleDot(a, n), 0.0, 1e-14);
        double c[3];
        // The dot products alone would also accept a and b swapped; only a x b = n settles the
        // handedness.
        KrxTripleCross(a, b, c);
        ExpectTriple(c, n[0], n[1], n[2], 1e-14);
    }
}

TEST(PointTripleVector, SolvesReproduceTheirRightHandSides) {
    std::mt19937 gen(9);
    for (int k = 0; k < 20; ++k) {
        double c1[3], c2[3], c3[3], r[3], out[3];
        RandomTriple(gen, c1);
        RandomTriple(gen, c2);
        RandomTriple(gen, c3);
        RandomTriple(gen, r);
        // The solution holds the coefficients of the three columns, so combining c1, c2 and c3
        // with them must give r back.
        KrxTripleSolve3x3(r, c1, c2, c3, out);
        double back[3];
        for (int i = 0; i < 3; ++i) back[i] = out[0] * c1[i] + out[1] * c2[i] + out[2] * c3[i];
        ExpectTriple(back, r[0], r[1], r[2], 1e-12);

        // In the span of c1, c2 the 3 x 2 solve is exact.
        const double s = 0.75, t = -1.25;
        double inSpan[3];
        for (int i = 0; i < 3; ++i) inSpan[i] = s * c1[i] + t * c2[i];
        double st[2];
        const double r22 = KrxTripleSolve3x2(inSpan, c1, c2, st);
        EXPECT_NEAR(st[0], s, 1e-12);
        EXPECT_NEAR(st[1], t, 1e-12);
        // |r22| is the distance of c2 from the line of c1.
        double cr[3];
        KrxTripleCross(c1, c2, cr);
        // The cross product's length is the area of the parallelogram on c1 and c2; divided by the
        // base |c1| it leaves the height. The sign of r22 is left open.
        EXPECT_NEAR(std::fabs(r22), KrxTripleLength(cr) / KrxTripleLength(c1), 1e-12);
        // Outside the span: the residual is orthogonal to both columns, and the
        // pseudo-inverse rows give the same coefficients.
        KrxTripleSolve3x2(r, c1, c2, st);
        double res[3];
        for (int i = 0; i < 3; ++i) res[i] = st[0] * c1[i] + st[1] * c2[i] - r[i];
        EXPECT_NEAR(KrxTripleDot(res, c1), 0.0, 1e-12);
        EXPECT_NEAR(KrxTripleDot(res, c2), 0.0, 1e-12);
        double p1[3], p2[3];
        const double p2x = KrxTriplePseudoInverse3x2(c1, c2, p1, p2);
        EXPECT_EQ(p2x, p2[0]);
        // The rows p1 and p2 depend on the columns alone, so one computation can serve several
        // right-hand sides.
        EXPECT_NEAR(KrxTripleDot(p1, r), st[0], 1e-12);
        EXPECT_NEAR(KrxTripleDot(p2, r), st[1], 1e-12);

        // Reciprocal basis: a_i . out_j = delta_ij.
        double d1[3], d2[3], d3[3];
        KrxTripleDualBasis(c1, c2, c3, d1, d2, d3);
        EXPECT_NEAR(KrxTripleDot(c1, d1), 1.0, 1e-12);
        EXPECT_NEAR(KrxTripleDot(c2, d1), 0.0, 1e-12);
        EXPECT_NEAR(KrxTripleDot(c3, d3), 1.0, 1e-12);
        EXPECT_NEAR(KrxTripleDot(c1, d2), 0.0, 1e-12);
        double only2[3];
        // A null output skips that vector, and the one asked for must not depend on the others
        // being stored.
        KrxTripleDualBasis(c1, c2, c3, nullptr, only2, nullptr);
        ExpectTriple(only2, d2[0], d2[1], d2[2], 1e-12);
    }
}

TEST(PointTripleVector, ProjectionsAndLengthHelpers) {
    const double a[3] = {3, 4, 12}, n[3] = {0, 0, 2};
    double p[3];
    // The normal has length 2 and need not be a unit vector: (3, 4, 12) - 6 * (0, 0, 2) = (3, 4,
    // 0).
    KrxTripleProjectOnPlane(a, n, p);
    ExpectTriple(p, 3, 4, 0);
    // The factor is a.n / n.n = 24 / 4 = 6, the multiple of n that the projection above removes.
    EXPECT_DOUBLE_EQ(KrxTripleProjectionFactor(a, n), 6.0);
    const double d[3] = {0, 0, -4};
    // Here a.n is divided by d.n: 24 / -8 = -3.
    EXPECT_DOUBLE_EQ(KrxTripleProjectionRatio(a, n, d), -3.0);
    double b[3] = {3, 4, 12};
    // The return value is the length before the change, here sqrt(9 + 16 + 144) = 13.
    // KrxTripleSetLength and KrxTripleUnitCross report the earlier length in the same way.
    EXPECT_DOUBLE_EQ(KrxTripleNormalize(b), 13.0);
    EXPECT_NEAR(KrxTripleLength(b), 1.0, 1e-15);
    double c[3] = {0, 3, 4};
    EXPECT_DOUBLE_EQ(KrxTripleSetLength(c, 10.0), 5.0);
    ExpectTriple(c, 0, 6, 8, 1e-14);
    const double e[3] = {1, 0, 0}, f[3] = {0, 2, 0};
    double u[3];
    EXPECT_DOUBLE_EQ(KrxTripleUnitCross(e, f, u), 2.0);
    ExpectTriple(u, 0, 0, 1);
    EXPECT_DOUBLE_EQ(KrxTripleDistance(a, e), std::sqrt(4.0 + 16.0 + 144.0));
}
