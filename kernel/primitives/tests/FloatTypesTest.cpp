/*
 * Tests the single-precision geometry types: points, vectors, directions, lines, planes and the
 * 3x3 matrix, together with the functions that work on raw float arrays. Fixed cases pin down
 * thresholds, fallbacks, return codes and which outputs stay untouched on failure. Loops over
 * seeded random input then check geometric properties, for example that an intersection point lies
 * on both planes. Tolerances are wide enough for float rounding, while exact comparisons mark
 * results that must come out without error. The display test works on a shared container and
 * clears it before and after use.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "framework/HevKrFile.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DFLine.h"
#include "kernel/primitives/Krx3DFloat.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/Krx3x3FMatrix.h"
#include "kernel/primitives/KrxMatFPlane.h"
#include "testing/OrvaneTesting.h"

namespace {

const double kDegree = 3.14159265358979323846 / 180.0;

// The angle is evaluated in double and narrowed only at the end, so a tested angle is off by no
// more than float rounding of the components.
Krx3DFVector UnitAt(double angleFromX) {
    return Krx3DFVector(static_cast<float>(std::cos(angleFromX)), static_cast<float>(std::sin(angleFromX)), 0.0f);
}

void ExpectNear(const Krx3DFVector& a, const Krx3DFVector& b, double tol) {
    EXPECT_NEAR(a.GetX(), b.GetX(), tol);
    EXPECT_NEAR(a.GetY(), b.GetY(), tol);
    EXPECT_NEAR(a.GetZ(), b.GetZ(), tol);
}

void ExpectNear(const Krx3DFPoint& a, const Krx3DFPoint& b, double tol) {
    EXPECT_NEAR(a.GetX(), b.GetX(), tol);
    EXPECT_NEAR(a.GetY(), b.GetY(), tol);
    EXPECT_NEAR(a.GetZ(), b.GetZ(), tol);
}

// Normally distributed components make the direction uniform over the sphere; components drawn
// evenly from a cube would favour its corners.
Krx3DFVector RandomUnit(std::mt19937& random) {
    std::normal_distribution<float> g(0.0f, 1.0f);
    Krx3DFVector v(g(random), g(random), g(random));
    v.Normalize();
    return v;
}

}  // namespace

// ------------------------------------------------------------------ tolerances

TEST(FloatToleranceTest, PerpendicularOnBothSidesOfTheThreshold) {
    const Krx3DFVector x(1, 0, 0);
    // The squared dot product is 2.5e-7, below 1e-6; with 0.002 in the next line it is 4e-6 and
    // the test fails.
    EXPECT_TRUE(x.IsPerpendicularTo(Krx3DFVector(0.0005f, 1, 0)));
    EXPECT_FALSE(x.IsPerpendicularTo(Krx3DFVector(0.002f, 1, 0)));
    // (a.b)^2 <= 1e-6 |a|^2 |b|^2, i.e. a component ratio of 1e-3.
    EXPECT_TRUE(x.IsPerpendicularTo(Krx3DFVector(0.00099f, 1, 0)));
    EXPECT_FALSE(x.IsPerpendicularTo(Krx3DFVector(0.00101f, 1, 0)));
    // A zero vector has a zero dot product with everything, so callers must rule it out themselves
    // before they rely on this answer.
    EXPECT_TRUE(x.IsPerpendicularTo(Krx3DFVector()));
    // This vector is parallel to x and the ratio rule alone would refuse it. A vector this short
    // beside the other one counts as perpendicular whatever its direction.
    EXPECT_TRUE(x.IsPerpendicularTo(Krx3DFVector(1e-13f, 0, 0)));  // relatively negligible
}

TEST(FloatToleranceTest, ParallelOnBothSidesOfTheThreshold) {
    const Krx3DFVector x(1, 0, 0);
    // The squared cosine is 1 / 1.0009, about 0.9991, and passes 0.998. With 0.05 it is 1 /
    // 1.0025, about 0.9975, and fails.
    EXPECT_TRUE(x.IsParallelTo(Krx3DFVector(1, 0.03f, 0)));
    EXPECT_FALSE(x.IsParallelTo(Krx3DFVector(1, 0.05f, 0)));
    EXPECT_TRUE(x.IsParallelTo(Krx3DFVector(-1, 0.03f, 0)));  // anti-parallel counts
    EXPECT_TRUE(Krx3DFVector().IsParallelTo(x));
    EXPECT_DOUBLE_EQ(Krx3DFVector::ParallelFactor(), 0.998);
    // The limit angle: squared cosine 0.998.
    const double limit = std::acos(std::sqrt(0.998));
    EXPECT_TRUE(x.IsParallelTo(UnitAt(limit * 0.98)));
    EXPECT_FALSE(x.IsParallelTo(UnitAt(limit * 1.02)));
    // Looser than double precision: a 1-degree pair is parallel in single
    // precision but not in double.
    EXPECT_TRUE(x.IsParallelTo(UnitAt(kDegree)));
    EXPECT_FALSE(Krx3DVector(1, 0, 0).IsParallelTo(Krx3DVector(UnitAt(kDegree))));
}

TEST(FloatToleranceTest, LineLengthThresholdAtOneMillionth) {
    const Krx3DFLine shortLine(Krx3DFPoint(), Krx3DFPoint(0, 0, 5e-7f));
    EXPECT_NEAR(shortLine.GetLength(), 5e-7, 1e-12);
    // Below the threshold the direction is the zero vector, so code that divides by its length or
    // projects on it has to expect that.
    EXPECT_EQ(shortLine.GetDirection(), Krx3DFVector());
    const Krx3DFLine longer(Krx3DFPoint(), Krx3DFPoint(0, 0, 2e-6f));
    EXPECT_EQ(longer.GetDirection(), Krx3DFVector(0, 0, 1));
    Krx3DFLine l;
    EXPECT_FALSE(l.SetVector(Krx3DFVector(9e-7f, 0, 0)));
    EXPECT_TRUE(l.SetVector(Krx3DFVector(2e-6f, 0, 0)));
    // The size decides and not the sign: -9e-7 is too short, while -2 is accepted and turns the
    // direction round to (-1, 0, 0).
    EXPECT_FALSE(l.SetLength(-9e-7f));
    EXPECT_TRUE(l.SetLength(-2.0f));
    EXPECT_EQ(l.GetDirection(), Krx3DFVector(-1, 0, 0));
}

// ------------------------------------------------------------------ points, vectors, directions

TEST(FloatVectorTest, ArithmeticAndConversions) {
    // Dividing a vector by zero gives the zero vector, but a point follows the usual float rules
    // and becomes infinite. Code that switches between the two types must not expect the same
    // result.
    EXPECT_EQ(Krx3DFVector(1, 2, 3) / 0.0f, Krx3DFVector());
    EXPECT_TRUE(std::isinf((Krx3DFPoint(1, 2, 3) / 0.0f).GetX()));
    EXPECT_EQ(Krx3DFVector(2, 4, 6) / 2.0f, Krx3DFVector(1, 2, 3));
    const Krx3DFVector a(1, 0, 0), b(0, 1, 0);
    EXPECT_EQ(Krx3DFVector(a, b), Krx3DFVector(0, 0, 1));
    EXPECT_EQ(Cross(a.GetData(), b), Krx3DFVector(0, 0, 1));
    // Two points give the first minus the second, so swapping them flips the sign; two vectors, as
    // above, give their cross product.
    EXPECT_EQ(Krx3DFVector(Krx3DFPoint(3, 3, 3), Krx3DFPoint(1, 2, 3)), Krx3DFVector(2, 1, 0));
    // Negating 0 gives -0, which compares equal to 0, so only the sign bit can show it.
    EXPECT_TRUE(std::signbit((-Krx3DFVector()).GetZ()));
    float arr[3] = {1, 1, 1};
    arr += Krx3DFVector(1, 2, 3);
    EXPECT_EQ(arr[2], 4.0f);
    EXPECT_EQ(arr - Krx3DFVector(2, 3, 4), Krx3DFVector());
    Krx3DFVector s;
    const float p[3] = {1, 2, 3}, q[3] = {1, 1, 1};
    // One p and four times q are added, so the first component is 1 + 4 = 5.
    EXPECT_EQ(s.SetSum(p, q, q, q, q), Krx3DFVector(5, 6, 7));
    EXPECT_EQ(s.SetScaled(p, 2.0f), Krx3DFVector(2, 4, 6));
    EXPECT_EQ(s.SetNegated(p), Krx3DFVector(-1, -2, -3));
    EXPECT_EQ(Dot(p, Krx3DFVector(1, 1, 1)), 6.0f);

    // Sequences shorter than three read the missing elements as 0.
    EXPECT_EQ(Krx3DFPoint(std::vector<float>{7.0f}), Krx3DFPoint(7, 0, 0));
    EXPECT_EQ(Krx3DFVector(std::vector<float>{}), Krx3DFVector());
    EXPECT_EQ(Krx3DFVector(std::vector<float>{1, 2, 3, 4}), Krx3DFVector(1, 2, 3));

    const Krx3DVector wide(Krx3DFVector(0.1f, 2, 3));
    // Widening keeps the float value exactly, and that value is not the double 0.1; a comparison
    // with plain 0.1 would fail.
    EXPECT_EQ(wide.GetX(), static_cast<double>(0.1f));
    EXPECT_DOUBLE_EQ(Krx3DFPoint(0, 0, 0).DistanceTo(Krx3DFPoint(3, 4, 0)), 5.0);
}

TEST(FloatVectorTest, DirectionsAnglesAndNormalisation) {
    Krx3DFDirection d;
    // Set returns the length from before normalising. A result of 0 tells the caller that the
    // direction is the fallback (1, 0, 0) and not the given one.
    EXPECT_EQ(d.Set(0, 0, 0), 0.0f);
    EXPECT_EQ(d, Krx3DFVector(1, 0, 0));
    EXPECT_EQ(d.Set(0, 3, 4), 5.0f);
    ExpectNear(d, Krx3DFVector(0, 0.6f, 0.8f), 1e-7);
    // Replacing one component normalises again: (0, 0, 0.8) has length 0.8, which is returned, and
    // becomes (0, 0, 1).
    EXPECT_NEAR(d.SetY(0.0f), 0.8f, 1e-7);
    ExpectNear(d, Krx3DFVector(0, 0, 1), 1e-7);
    // Now all three components are 0, so the x axis fallback applies here as well.
    EXPECT_EQ(d.SetZ(0.0f), 0.0f);
    EXPECT_EQ(d, Krx3DFVector(1, 0, 0));
    EXPECT_EQ(Krx3DFDirection(Krx3DFVector()), Krx3DFVector(1, 0, 0));

    Krx3DFVector v(3, 0, 4);
    v.Normalize();
    EXPECT_NEAR(v.Length(), 1.0f, 1e-6);
    Krx3DFVector zero;
    // A plain vector has no fallback: zero stays zero, without a division by its length.
    zero.Normalize();
    EXPECT_EQ(zero, Krx3DFVector());

    EXPECT_NEAR(Krx3DFVector(1, 0, 0).AngleTo(Krx3DFVector(0, 1, 0)), 1.5707964f, 1e-6);
    // The angle is pi - 0.001, as AngleTo respects the sense of the vectors. LineAngleTo ignores
    // it and gives 0.001 for the same pair.
    EXPECT_NEAR(Krx3DFVector(1, 0, 0).AngleTo(Krx3DFVector(-1, 0.001f, 0)), 3.1405927f, 1e-5);
    EXPECT_NEAR(Krx3DFVector(1, 0, 0).LineAngleTo(Krx3DFVector(-1, 0.001f, 0)), 0.001f, 1e-5);
    EXPECT_EQ(Krx3DFVector().AngleTo(Krx3DFVector(1, 1, 1)), 0.0f);
}

TEST(FloatVectorTest, Texts) {
    // The separators differ: a vector has a comma before its third number, a point has semicolons
    // throughout. Text comparisons depend on this.
    EXPECT_TRUE(Krx3DFVector(1, 2, 3).ToString() == "(1.000000;2.000000,3.000000)");
    EXPECT_TRUE(Krx3DFPoint(1, 2, 3).ToString() == "(1.000000;2.000000;3.000000)");
}

TEST(FloatVectorTest, TextsIgnoreTheLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    // The separators are semicolons and the numbers keep their decimal point, so a number written
    // with a decimal comma would break the match.
    EXPECT_TRUE(Krx3DFPoint(1.5f, 2, 3).ToString() == "(1.500000;2.000000;3.000000)");
}

TEST(FloatVectorTest, DumpRoundTripAndForeignBlock) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    OrvaneTesting::TempDir dir;
    const std::string path = dir.File("float.txt").string();
    {
        // The inner block drops the writer's reference before the same path is opened for reading.
        HevKrRefPtr<HevKrFile> out = HevKrMakeRef<HevKrFile>(path.c_str(), false, false, false);
        Krx3DFPoint(0.1f, -2.5f, 1e7f).WriteDump(out);
        Krx3DFVector(0.3f, 0, -7).WriteDump(out);
        Krx3x3FMatrix(1, 2, 3, 4, 5, 6, 7, 8, 0.125f).WriteDump(out);
        Krx3DFPoint(9, 9, 9).WriteDump(out);
    }
    EXPECT_NE(OrvaneTesting::ReadFileBytes(path).find("PX = "), std::string::npos);
    HevKrRefPtr<HevKrFile> in = HevKrMakeRef<HevKrFile>(path.c_str(), true, false, false);
    Krx3DFPoint p;
    p.ReadDump(in);
    // Compared exactly: the written text must carry enough digits to give back the same float,
    // even for 0.1, which has no exact binary form.
    EXPECT_EQ(p, Krx3DFPoint(0.1f, -2.5f, 1e7f));
    Krx3DFVector v;
    v.ReadDump(in);
    EXPECT_EQ(v, Krx3DFVector(0.3f, 0, -7));
    // Starts with a zero diagonal, so the values checked below can only come from the file.
    Krx3x3FMatrix m(0, 0, 0);
    m.ReadDump(in);
    EXPECT_EQ(m.A21, 4.0f);
    EXPECT_EQ(m.A33, 0.125f);
    // A vector reader meeting a point block leaves the vector and reads one line.
    Krx3DFVector untouched(1, 1, 1);
    untouched.ReadDump(in);
    EXPECT_EQ(untouched, Krx3DFVector(1, 1, 1));
    HevKrString line;
    // The refused read has used up just the first line of the block, so the next line is the
    // point's x entry. A caller cannot simply retry with the right type from here.
    in->ReadLine(line);
    EXPECT_TRUE(line.ToStdString().rfind("PX = ", 0) == 0);
}

// ------------------------------------------------------------------ array functions

TEST(FloatArrayTest, SmallFunctions) {
    const float a[3] = {1, 2, 3}, b[3] = {3, 2, 1};
    float out[3];
    Vec3FMidPoint(a, b, out);
    EXPECT_EQ(Krx3DFVector(out), Krx3DFVector(2, 2, 2));
    Vec3FLerp(a, 0.25f, b, out);
    // A quarter of the way from a to b: 1 + 0.25 * 2 = 1.5 and 3 - 0.25 * 2 = 2.5.
    EXPECT_EQ(Krx3DFVector(out), Krx3DFVector(1.5f, 2, 2.5f));
    // The value is a . (b - a) with b - a = (2, 0, -2), so 2 + 0 - 6 = -4.
    EXPECT_EQ(Vec3FDotDifference(a, b, a), 1 * 2.0f + 0 - 3 * 2.0f);
    // Equal points have no direction: the result is false, and out is set to zero and does not
    // keep its old values.
    EXPECT_FALSE(Vec3FUnitDifference(a, a, out));
    EXPECT_EQ(Krx3DFVector(out), Krx3DFVector());
    EXPECT_TRUE(Vec3FUnitDifference(b, a, out));
    EXPECT_NEAR(Vec3FLength(out), 1.0f, 1e-6);
    float v[3] = {1, 2, 3};
    const float n[3] = {0, 0, 1};
    Vec3FRemoveComponent(v, n);
    EXPECT_EQ(Krx3DFVector(v), Krx3DFVector(1, 2, 0));
    float r[3] = {1, 0, 0};
    // The angle is passed as its sine and then its cosine; swapped, these two numbers would mean
    // no turn at all.
    Vec3FRotate(r, n, 1.0f, 0.0f);  // a quarter turn about z
    ExpectNear(Krx3DFVector(r), Krx3DFVector(0, 1, 0), 1e-7);
}

TEST(FloatArrayTest, PerpendicularFrameIsRightHandedAndOrthonormal) {
    float u[3], v[3];
    const float x[3] = {1, 0, 0};
    Vec3FPerpendicularFrame(x, u, v);
    EXPECT_EQ(Krx3DFVector(u), Krx3DFVector(0, 1, 0));
    EXPECT_EQ(Krx3DFVector(v), Krx3DFVector(0, 0, 1));
    std::mt19937 random(3);
    for (int k = 0; k < 300; ++k) {
        Krx3DFVector nv = RandomUnit(random);
        // Two directions are set by hand because random draws hardly ever come near them: one
        // opposite to x, whose cross product with x vanishes, and one almost perpendicular to x.
        if (k == 0) nv = Krx3DFVector(-1, 0, 0);
        if (k == 1) nv = Krx3DFVector(0.0005f, 0.6f, 0.8f);
        nv.Normalize();
        Vec3FPerpendicularFrame(nv.GetData(), u, v);
        const Krx3DFVector uu(u), vv(v);
        ASSERT_NEAR(uu.Length(), 1.0f, 1e-5);
        ASSERT_NEAR(vv.Length(), 1.0f, 1e-5);
        ASSERT_NEAR(uu.Dot(nv), 0.0f, 1e-5);
        ASSERT_NEAR(vv.Dot(nv), 0.0f, 1e-5);
        ASSERT_NEAR(uu.Dot(vv), 0.0f, 1e-5);
        const Krx3DFVector cross = uu.Cross(vv);
        // u × v must equal the normal itself and not its opposite, which fixes the order of u and
        // v as well as the right angles.
        ASSERT_NEAR((cross - nv).Length(), 0.0f, 1e-5);
    }
}

TEST(FloatArrayTest, PlaneIntersectionPoint) {
    const float n0[3] = {1, 0, 0}, n1[3] = {0, 1, 0};
    const float p0[3] = {0, 5, 1}, p1[3] = {1, 0, 3};
    float out[3];
    // The planes meet in the z axis. p0 is 5 away from it with its foot at z = 1, p1 is 1 away
    // with its foot at z = 3, so the nearer p1 gets the weight 5/6 and z is 16/6.
    ASSERT_TRUE(Vec3FPlaneIntersectionPoint(p0, n0, p1, n1, out));
    ExpectNear(Krx3DFPoint(out), Krx3DFPoint(0, 0, 1.0f / 6 + 3 * 5.0f / 6), 1e-5);
    // Parallel planes 1 apart, and the same plane twice.
    const float q[3] = {1, 7, 7};
    EXPECT_FALSE(Vec3FPlaneIntersectionPoint(p0, n0, q, n0, out));
    const float same[3] = {0, -3, 9};
    // On coinciding planes the result is the middle of the two points: (0, 5, 1) and (0, -3, 9)
    // give (0, 1, 5).
    ASSERT_TRUE(Vec3FPlaneIntersectionPoint(p0, n0, same, n0, out));
    ExpectNear(Krx3DFPoint(out), Krx3DFPoint(0, 1, 5), 1e-6);

    // The point lies on both planes, between the two feet.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> c(-10.0f, 10.0f);
    for (int k = 0; k < 200; ++k) {
        const Krx3DFVector a = RandomUnit(random), b = RandomUnit(random);
        // Leaves out pairs without a usable crease. It also keeps the sine of the angle above
        // about 0.044, which limits how far rounding is magnified in the checks below.
        if (a.IsParallelTo(b)) continue;
        const Krx3DFPoint pa(c(random), c(random), c(random)), pb(c(random), c(random), c(random));
        ASSERT_TRUE(Vec3FPlaneIntersectionPoint(pa.GetData(), a.GetData(), pb.GetData(), b.GetData(), out));
        const Krx3DFPoint x(out);
        ASSERT_NEAR(a.Dot(x - pa), 0.0f, 2e-3);
        ASSERT_NEAR(b.Dot(x - pb), 0.0f, 2e-3);
    }
}

// ------------------------------------------------------------------ line

TEST(FloatLineTest, DistancesBetweenLines) {
    const Krx3DFLine x(Krx3DFPoint(), Krx3DFVector(1, 0, 0));
    float tOther = -1, tThis = -1;
    int status = -1;
    // The parameter of the other line comes first in the argument list, then that of this line.
    // The -1 values set beforehand show that all three outputs are written.
    EXPECT_NEAR(x.DistanceToLine(Krx3DFLine(Krx3DFPoint(0, 0, 3), Krx3DFVector(0, 1, 0)), tOther, tThis, status), 3.0f,
                1e-6);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(tThis, 0.0f);
    EXPECT_EQ(tOther, 0.0f);
    EXPECT_NEAR(x.DistanceToLine(Krx3DFLine(Krx3DFPoint(0, 1, 0), Krx3DFVector(2, 0, 0)), tOther, tThis, status), 1.0f,
                1e-6);
    // The status is 0 for parallel lines that lie apart, 1 for lines with one closest pair and 2
    // for the same line.
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(x.DistanceToLine(x, tOther, tThis, status), 0.0f, 1e-7);
    EXPECT_EQ(status, 2);

    // The returned parameters give the closest pair: their distance is the
    // result and their joining vector is perpendicular to both lines.
    std::mt19937 random(9);
    std::uniform_real_distribution<float> c(-5.0f, 5.0f);
    for (int k = 0; k < 200; ++k) {
        const Krx3DFLine a(Krx3DFPoint(c(random), c(random), c(random)), Krx3DFPoint(c(random), c(random), c(random)));
        const Krx3DFLine b(Krx3DFPoint(c(random), c(random), c(random)), Krx3DFPoint(c(random), c(random), c(random)));
        const float distance = a.DistanceToLine(b, tOther, tThis, status);
        // Parallel lines have no single closest pair, so the parameters cannot be checked this
        // way.
        if (status != 1) continue;
        Krx3DFPoint pa, pb;
        // tThis belongs to the line the method was called on and tOther to its argument; mixing
        // them up would give points that are not closest.
        a.PointAt(tThis, pa);
        b.PointAt(tOther, pb);
        const Krx3DFVector join = pb - pa;
        ASSERT_NEAR(join.Length(), distance, 2e-3);
        ASSERT_NEAR(join.Dot(a.GetDirection()), 0.0f, 2e-3);
        ASSERT_NEAR(join.Dot(b.GetDirection()), 0.0f, 2e-3);
    }
}

TEST(FloatLineTest, PointNearAndSegments) {
    const Krx3DFLine segment(Krx3DFPoint(), Krx3DFPoint(10, 0, 0));
    float t = -1;
    // The nearest parameter 1.2 is clamped to 1, and from (10, 0, 0) the point is about 2.06 away,
    // more than the allowed 1. t is written even though the answer is false.
    EXPECT_FALSE(segment.IsPointNear(Krx3DFPoint(12, 0.5f, 0), t, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(t, 1.0f);
    EXPECT_TRUE(segment.IsPointNear(Krx3DFPoint(5, 0.5f, 0), t, 1.0f, 0.0f, 1.0f));
    // Parameters are fractions of the line's vector and not lengths: x = 5 on a line of length 10
    // is 0.5.
    EXPECT_EQ(t, 0.5f);
    EXPECT_FALSE(segment.IsPointNear(Krx3DFPoint(-3, 0, 0), t, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(t, 0.0f);

    float tOther = 7, tThis = 7;
    EXPECT_FALSE(segment.IntersectSegments(Krx3DFLine(Krx3DFPoint(0, 1, 0), Krx3DFPoint(5, 1, 0)), 0, 1, 0, 1, 10.0f,
                                           tOther, tThis));
    EXPECT_EQ(tOther, 7.0f);  // parallel: nothing written
    EXPECT_EQ(tThis, 7.0f);
    const Krx3DFLine crossing(Krx3DFPoint(4, -1, 0.1f), Krx3DFPoint(4, 1, 0.1f));
    // The lines pass at x = 4, which is 0.4 of this segment and the middle of the other. They are
    // 0.1 apart in z, so 0.2 accepts them and 0.05 below does not.
    ASSERT_TRUE(segment.IntersectSegments(crossing, 0, 1, 0, 1, 0.2f, tOther, tThis));
    EXPECT_NEAR(tThis, 0.4f, 1e-6);
    EXPECT_NEAR(tOther, 0.5f, 1e-6);
    EXPECT_FALSE(segment.IntersectSegments(crossing, 0, 1, 0, 1, 0.05f, tOther, tThis));
    // Each parameter is clamped to its own range.
    const Krx3DFLine beyond(Krx3DFPoint(12, -1, 0), Krx3DFPoint(12, 1, 0));
    // x = 12 would need parameter 1.2, which is clamped to 1. The remaining gap from x = 10 to x =
    // 12 is 2, so 1.5 fails and 2.5 passes.
    EXPECT_FALSE(segment.IntersectSegments(beyond, 0, 1, 0, 1, 1.5f, tOther, tThis));
    ASSERT_TRUE(segment.IntersectSegments(beyond, 0, 1, 0, 1, 2.5f, tOther, tThis));
    EXPECT_EQ(tThis, 1.0f);

    Krx3DFLine r(Krx3DFPoint(1, 0, 0), Krx3DFVector(2, 0, 0));
    // The start moves to the old end, 1 + 2 = 3, and the vector is negated, so the line covers the
    // same stretch backwards.
    r.Reverse();
    EXPECT_EQ(r.GetPoint(), Krx3DFPoint(3, 0, 0));
    EXPECT_EQ(r.GetDirection(), Krx3DFVector(-1, 0, 0));
    float parameter = 0;
    // The parameter is both returned and written. From x = 3 towards -x with length 2, the point
    // at x = 2 is halfway; its offset in y plays no part.
    EXPECT_EQ(r.GetParameter(Krx3DFPoint(2, 5, 0), parameter), 0.5f);
    EXPECT_EQ(parameter, 0.5f);
    EXPECT_NEAR(r.DistanceTo(Krx3DFPoint(2, 5, 0)), 5.0f, 1e-6);
}

// ------------------------------------------------------------------ plane

TEST(FloatPlaneTest, ConstructionFallbacks) {
    // Three points on a line span no plane, so the axes fall back to the world x and y axes.
    const KrxMatFPlane collinear(Krx3DFPoint(), Krx3DFPoint(1, 0, 0), Krx3DFPoint(2, 0, 0));
    EXPECT_EQ(collinear.GetXAxis(), Krx3DFVector(1, 0, 0));
    EXPECT_EQ(collinear.GetYAxis(), Krx3DFVector(0, 1, 0));
    // The second axis is turned to a right angle with the first: (1, 1, 0) loses its x part.
    const KrxMatFPlane skewAxes(Krx3DFPoint(), Krx3DFVector(1, 0, 0), Krx3DFVector(1, 1, 0));
    ExpectNear(skewAxes.GetYAxis(), Krx3DFVector(0, 1, 0), 1e-7);
    // Axes that are already perpendicular are only scaled to unit length.
    const KrxMatFPlane direct(Krx3DFPoint(), Krx3DFVector(2, 0, 0), Krx3DFVector(0, 0, 3));
    EXPECT_EQ(direct.GetXAxis(), Krx3DFVector(1, 0, 0));
    EXPECT_EQ(direct.GetYAxis(), Krx3DFVector(0, 0, 1));
    // A single vector is the normal and not an axis; the axes found for it satisfy x × y = (1, 0,
    // 0).
    const KrxMatFPlane fromNormal(Krx3DFPoint(), Krx3DFVector(1, 0, 0));
    EXPECT_EQ(fromNormal.GetYAxis(), Krx3DFVector(0, 0, 1));
    EXPECT_EQ(fromNormal.GetXAxis(), Krx3DFVector(0, 1, 0));
    // The braces are needed: with parentheses this line would declare a function. A zero normal
    // gives zero axes, unlike the collinear points above, which get the world axes.
    const KrxMatFPlane zero{Krx3DFPoint(), Krx3DFVector()};
    EXPECT_EQ(zero.GetXAxis(), Krx3DFVector());
    EXPECT_EQ(zero.GetYAxis(), Krx3DFVector());

    KrxMatFPlane p;
    // Parallel axes are refused, and the plane keeps its default state.
    EXPECT_FALSE(p.SetAxes(Krx3DFVector(1, 0, 0), Krx3DFVector(2, 0, 0)));
    EXPECT_EQ(p, KrxMatFPlane());
    // (0, 1, 1) loses its part along y and leaves (0, 0, 1), so the normal is y × z = (1, 0, 0).
    ASSERT_TRUE(p.SetAxes(Krx3DFVector(0, 2, 0), Krx3DFVector(0, 1, 1)));
    EXPECT_NEAR(p.GetXAxis().Dot(p.GetYAxis()), 0.0f, 1e-7);
    ExpectNear(p.GetNormal(), Krx3DFVector(1, 0, 0), 1e-6);
}

TEST(FloatPlaneTest, DistancesAndProjections) {
    const KrxMatFPlane plane;
    // A point exactly at the tolerance does not count as on the plane; the comparison is strict.
    EXPECT_FALSE(plane.IsOn(Krx3DFPoint(0, 0, 0.1f), 0.1f));
    EXPECT_TRUE(plane.IsOn(Krx3DFPoint(0, 0, 0.09f), 0.1f));
    EXPECT_TRUE(plane.IsAbove(Krx3DFPoint(0, 0, 1)));
    EXPECT_TRUE(plane.IsBelow(Krx3DFPoint(0, 0, -1)));
    EXPECT_EQ(plane.DistanceTo(Krx3DFPoint(3, 3, -2)), 2.0f);
    Krx3DFPoint out(9, 9, 9);
    // A z part of 1e-7 makes the direction count as parallel to the plane, and out must then keep
    // its old values.
    EXPECT_FALSE(plane.ProjectAlong(out, Krx3DFPoint(0, 0, 1), Krx3DFVector(1, 0, 1e-7f)));
    EXPECT_EQ(out, Krx3DFPoint(9, 9, 9));
    // The point is 2 above the plane and drops 1 per step, so two steps take it to (2, 0, 0).
    ASSERT_TRUE(plane.ProjectAlong(out, Krx3DFPoint(0, 0, 2), Krx3DFVector(1, 0, -1)));
    EXPECT_EQ(out, Krx3DFPoint(2, 0, 0));
    // The output is the second argument here but the first one in ProjectAlong; both are points,
    // so the compiler will not notice a swap.
    plane.ProjectPoint(Krx3DFPoint(1, 2, 3), out);
    EXPECT_EQ(out, Krx3DFPoint(1, 2, 0));
    float u = 0, v = 0;
    plane.GetParameters(Krx3DFPoint(1, 2, 3), u, v);
    EXPECT_EQ(u, 1.0f);
    EXPECT_EQ(v, 2.0f);
}

TEST(FloatPlaneTest, LineIntersection) {
    const KrxMatFPlane plane;
    float t = 9, u = 9, v = 9;
    // The return value is 1 for a single hit, 0 for a parallel line off the plane and 2 for a line
    // in the plane. Here 5 - 10 t = 0 gives t = 0.5.
    EXPECT_EQ(plane.IntersectLine(Krx3DFLine(Krx3DFPoint(0, 0, 5), Krx3DFVector(0, 0, -10)), t, u, v), 1);
    EXPECT_EQ(t, 0.5f);
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(plane.IntersectLine(Krx3DFLine(Krx3DFPoint(0, 0, 5), Krx3DFVector(1, 0, 0)), t, u, v), 0);
    // A miss resets t to 0, so the return value has to be tested before t is used.
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(plane.IntersectLine(Krx3DFLine(Krx3DFPoint(0, 0, 0), Krx3DFVector(1, 0, 0)), t, u, v), 2);

    // The point at t is the plane point at (u, v), for tilted planes too.
    std::mt19937 random(21);
    std::uniform_real_distribution<float> c(-4.0f, 4.0f);
    for (int k = 0; k < 200; ++k) {
        const KrxMatFPlane tilted(Krx3DFPoint(c(random), c(random), c(random)), RandomUnit(random));
        const Krx3DFLine line(Krx3DFPoint(c(random), c(random), c(random)), Krx3DFPoint(c(random), c(random), c(random)));
        if (tilted.IntersectLine(line, t, u, v) != 1) continue;
        Krx3DFPoint onLine, onPlane;
        line.PointAt(t, onLine);
        tilted.PointAt(u, v, onPlane);
        // A large t means the line runs nearly along the plane, where rounding in t moves the
        // point further, so the tolerance grows with t.
        ASSERT_NEAR((onLine - onPlane).Length(), 0.0f, 1e-2 * (1.0f + std::fabs(t)));
        ASSERT_NEAR(tilted.SignedDistance(onLine), 0.0f, 1e-2 * (1.0f + std::fabs(t)));
    }
}

TEST(FloatPlaneTest, PlaneIntersection) {
    const KrxMatFPlane ground;
    const KrxMatFPlane wall(Krx3DFPoint(), Krx3DFVector(1, 0, 0));
    // Starts with values unlike the result, to show that a successful call replaces both the point
    // and the vector.
    Krx3DFLine line(Krx3DFPoint(7, 7, 7), Krx3DFVector(0, 0, 3));
    ASSERT_EQ(ground.IntersectPlane(wall, line), 1);
    ExpectNear(line.GetPoint(), Krx3DFPoint(), 1e-7);
    // The direction is the ground normal × the wall normal, (0, 0, 1) × (1, 0, 0) = (0, 1, 0);
    // calling it the other way round would turn the line.
    ExpectNear(line.GetDirection(), Krx3DFVector(0, 1, 0), 1e-7);
    EXPECT_EQ(line.GetLength(), 1.0f);

    // Normals 2 degrees apart count as parallel: the line stays as it was.
    const Krx3DFLine before(Krx3DFPoint(7, 7, 7), Krx3DFVector(0, 0, 3));
    const KrxMatFPlane tilted2(Krx3DFPoint(), Krx3DFVector(0, static_cast<float>(std::sin(2 * kDegree)),
                                                           static_cast<float>(std::cos(2 * kDegree))));
    line = before;
    // The two planes share the origin and 2 degrees is under the limit of about 2.56, so they
    // count as the same plane and the result is 2. The lifted one below lies 1 away and gives 0.
    EXPECT_EQ(ground.IntersectPlane(tilted2, line), 2);
    EXPECT_EQ(line.GetPoint(), before.GetPoint());
    const KrxMatFPlane lifted2(Krx3DFPoint(0, 0, 1), Krx3DFVector(0, static_cast<float>(std::sin(2 * kDegree)),
                                                                  static_cast<float>(std::cos(2 * kDegree))));
    EXPECT_EQ(ground.IntersectPlane(lifted2, line), 0);
    EXPECT_EQ(line.GetPoint(), before.GetPoint());
    // 3 degrees apart: a crossing line on both planes.
    const KrxMatFPlane tilted3(Krx3DFPoint(0, 0, 1), Krx3DFVector(0, static_cast<float>(std::sin(3 * kDegree)),
                                                                  static_cast<float>(std::cos(3 * kDegree))));
    // 3 degrees is beyond the limit of about 2.56 degrees, so the planes now really cross.
    ASSERT_EQ(ground.IntersectPlane(tilted3, line), 1);
    EXPECT_NEAR(ground.SignedDistance(line.GetPoint()), 0.0f, 1e-4);
    EXPECT_NEAR(tilted3.SignedDistance(line.GetPoint()), 0.0f, 1e-4);
    EXPECT_NEAR(line.GetDirection().Dot(ground.GetNormal()), 0.0f, 1e-6);
    EXPECT_NEAR(line.GetDirection().Dot(tilted3.GetNormal()), 0.0f, 1e-6);
}

TEST(FloatPlaneTest, TextAndDisplay) {
    const KrxMatFPlane plane;
    // The two axes come first, in the vector format with its comma, and then the origin in the
    // point format with semicolons.
    EXPECT_TRUE(plane.ToString() == "(1.000000;0.000000,0.000000)   (0.000000;1.000000,0.000000)   "
                                    "(0.000000;0.000000;0.000000)");
    // The container is shared through GetInstance, so elements left over from elsewhere would
    // shift the counts and indices below. It is therefore unlocked and cleared first.
    HevKrTmpDataContainer* c = HevKrTmpDataContainer::GetInstance();
    c->SetLocked(false);
    c->Clear(false, false);
    plane.ShowTmp(3, 2.0f);
    ASSERT_EQ(c->GetElementCount(), 13);
    HevKrRefPtr<HevKrTmpDataElement> last;
    c->GetElement(12, last);
    // The type is asserted before the static_cast below, because a cast to the wrong element type
    // would be undefined behaviour.
    ASSERT_TRUE(HevKrIsA<HevKrTmpDataLine>(last.Get()));
    Krx3DPoint start, end;
    static_cast<HevKrTmpDataLine*>(last.Get())->GetPoints(start, end);
    // The last of the 13 elements runs from the origin along the normal, with the size 2 passed to
    // ShowTmp as its length.
    EXPECT_NEAR(end.DistanceTo(Krx3DPoint(0, 0, 2)), 0.0, 1e-6);  // the normal
    EXPECT_EQ(last->color, 3);

    Krx3DFPoint(1, 2, 3).ShowTmp(MakeTmpDataColor(1, 2, 3));
    Krx3DFPoint(1, 2, 3).ShowTmpInteger(42, 1);
    Krx3DFPoint(1, 2, 3).ShowTmpNumber(3.14159, 1, 0, 2);
    Krx3DFPoint(1, 2, 3).ShowTmpText(HevKrWString(u"t"), 1);
    // Each of the four calls adds one element, in call order, so they are found at indices 13 to
    // 16.
    ASSERT_EQ(c->GetElementCount(), 17);
    HevKrRefPtr<HevKrTmpDataElement> e;
    c->GetElement(13, e);
    ASSERT_TRUE(HevKrIsA<HevKrTmpDataPoint>(e.Get()));
    EXPECT_EQ(static_cast<HevKrTmpDataPoint*>(e.Get())->GetPoint(), Krx3DPoint(1, 2, 3));
    c->GetElement(14, e);
    // Both number texts are padded with spaces on the left to six characters: four before 42, and
    // one before 3.142.
    EXPECT_TRUE(static_cast<HevKrTmpDataText*>(e.Get())->GetWideText() == HevKrWString(u"    42"));
    c->GetElement(15, e);
    EXPECT_TRUE(static_cast<HevKrTmpDataText*>(e.Get())->GetWideText() == HevKrWString(u" 3.142"));
    EXPECT_EQ(static_cast<HevKrTmpDataText*>(e.Get())->GetKind(), 2);
    c->GetElement(16, e);
    EXPECT_EQ(static_cast<HevKrTmpDataText*>(e.Get())->GetKind(), 4);
    c->Clear(false, false);
}

// ------------------------------------------------------------------ matrix

TEST(FloatMatrixTest, InversionThresholdAndProducts) {
    const Krx3x3FMatrix tiny(1e-16f, 1, 1);  // determinant 1e-16
    Krx3x3FMatrix out(5, 5, 5);
    // For a diagonal matrix the determinant is the product of the entries. 1e-16 is refused with
    // out unchanged, while 2e-15 below is accepted, so the limit lies between them.
    EXPECT_FALSE(tiny.Invert(out));
    EXPECT_EQ(out.A11, 5.0f);
    const Krx3x3FMatrix small(2e-15f, 1, 1);
    EXPECT_TRUE(small.Invert(out));

    const Krx3x3FMatrix m(2, 1, 0, 1, 3, 1, 0, 1, 4);
    ASSERT_TRUE(m.Invert(out));
    const Krx3x3FMatrix id = m * out;
    EXPECT_NEAR(id.A11, 1.0f, 1e-6);
    EXPECT_NEAR(id.A12, 0.0f, 1e-6);
    EXPECT_NEAR(id.A23, 0.0f, 1e-6);
    EXPECT_NEAR(id.A33, 1.0f, 1e-6);

    // The array-first product uses the array as a row.
    const Krx3x3FMatrix a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const float x[3] = {1, 0, 0};
    // As a column, the unit vector x picks out the first column, 1, 4, 7; as a row, it picks out
    // the first row, 1, 2, 3.
    EXPECT_EQ(a * x, Krx3DFVector(1, 4, 7));
    EXPECT_EQ(x * a, Krx3DFVector(1, 2, 3));
    // this *= n multiplies with this on the left.
    Krx3x3FMatrix left(a);
    const Krx3x3FMatrix b(0, 1, 0, 0, 0, 1, 1, 0, 0);
    left *= b;
    const Krx3x3FMatrix expected = a * b;
    // b only reorders columns or rows, so the sides are easy to tell apart: A12 is 1 for a * b and
    // 5 for b * a.
    EXPECT_EQ(left.A12, expected.A12);
    EXPECT_NE((b * a).A12, expected.A12);
    EXPECT_EQ(a.Trace(), 15.0f);
    Krx3x3FMatrix t(a);
    t.Transpose();
    EXPECT_EQ(t.A12, 4.0f);
    EXPECT_EQ(t.A31, 3.0f);
    Krx3DFVector c1, c2, c3;
    a.GetColumns(c1, c2, c3);
    EXPECT_EQ(c2, Krx3DFVector(2, 5, 8));
    EXPECT_NEAR(Krx3x3FMatrix().Norm(), std::sqrt(3.0f), 1e-6);
}

TEST(FloatMatrixTest, RotationAngles) {
    // The outer angles may exceed a quarter turn, but the middle one stays within it; otherwise
    // another triple could describe the same rotation and the comparison would fail.
    for (const auto& angles : std::vector<std::array<float, 3>>{{0.3f, -0.7f, 1.1f}, {2.5f, 0.4f, -2.8f}}) {
        Krx3x3FMatrix m;
        m.SetRotationAngles(angles[0], angles[1], angles[2]);
        Krx3x3FMatrix inverse;
        ASSERT_TRUE(m.Invert(inverse));
        Krx3x3FMatrix transposed(m);
        transposed.Transpose();
        // The inverse of a rotation is its transpose, so this checks that the matrix built from
        // the angles really is one.
        EXPECT_NEAR(inverse.A12, transposed.A12, 1e-6);
        float p = 0, q = 0, r = 0;
        ASSERT_TRUE(m.GetRotationAngles(p, q, r));
        EXPECT_NEAR(p, angles[0], 1e-5);
        EXPECT_NEAR(q, angles[1], 1e-5);
        EXPECT_NEAR(r, angles[2], 1e-5);
    }
    Krx3x3FMatrix bad;
    // Just above 1, which no entry of a rotation matrix can be. The call must refuse it and leave
    // the angles at 7.
    bad.A13 = 1.0000002f;
    float p = 7, q = 7, r = 7;
    EXPECT_FALSE(bad.GetRotationAngles(p, q, r));
    EXPECT_EQ(p, 7.0f);
    EXPECT_EQ(q, 7.0f);
    // At the gimbal position the angles rebuild the matrix.
    Krx3x3FMatrix gimbal;
    gimbal.SetRotationAngles(0.0f, -1.5707964f, 0.6f);
    // With the middle angle at a quarter turn, the outer two turn about the same axis and only
    // their combination is fixed. So the rebuilt matrix is compared here and not the angles.
    ASSERT_TRUE(gimbal.GetRotationAngles(p, q, r));
    Krx3x3FMatrix rebuilt;
    rebuilt.SetRotationAngles(p, q, r);
    EXPECT_NEAR(rebuilt.A21, gimbal.A21, 1e-6);
    EXPECT_NEAR(rebuilt.A22, gimbal.A22, 1e-6);
}
