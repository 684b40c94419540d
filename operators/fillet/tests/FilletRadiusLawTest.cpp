// The radius law along the spine: values at the law points, the slopes the
// law types promise, linearity, the knots, and positions outside the law.
// Every expectation is computed from the law points alone (interpolation
// formulas and finite differences), not from the law object.
#include "operators/fillet/HevKrTopFilletOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxWire.h"

namespace {

// The law parameters and the evaluated positions run from 0 to 1 along the spine. This length
// turns them into distances: position 0.25 lies 0.25 * 8 = 2 from the start.
constexpr double kLength = 8.0;

// Sets the spine and the law directly on the operator, so the law can be evaluated without
// supports and without running the fillet. The line starts at (1, 2, 3), off the origin, so
// position x must give the point (1 + 8x, 2, 3).
HevKrRefPtr<HevKrTopFilletOperator> OperatorOnLine(const std::vector<double>& parameters,
                                                   const std::vector<double>& values, int type) {
    auto op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
    std::vector<HevKrRefPtr<KrxCurve>> curves{
        HevKrMakeRef<KrxLine>(Krx3DPoint(1, 2, 3), Krx3DPoint(1 + kLength, 2, 3))};
    op->spineWire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(curves));
    op->spineWire->BuildFullParametrisation(false, true);
    op->spineSource = 1;
    op->SetRadiusLaw(parameters, values);
    op->radiusLawType = type;
    return op;
}

// Reads only the radius. A refused position is recorded as a failure and the test goes on with
// whatever r then holds, -1 if the call left it alone.
double Radius(HevKrTopFilletOperator& op, double x) {
    Krx3DPoint p;
    Krx3DVector d, t;
    double r = -1.0;
    EXPECT_TRUE(op.EvaluateRadiusLaw(x, p, d, t, r)) << x;
    return r;
}

// One-sided slope of the radius at x: from the left (-1) or the right (+1).
double Slope(HevKrTopFilletOperator& op, double x, int side) {
    // The side must point into the law, because a step beyond 0 or 1 is refused. On a flat end the
    // quotient shrinks with h: a cubic from 2 to 4 with flat ends gives about 6 * h = 6e-6, well
    // under the 1e-3 the tests allow.
    const double h = 1e-6;
    return side < 0 ? (Radius(op, x) - Radius(op, x - h)) / h : (Radius(op, x + h) - Radius(op, x)) / h;
}

TEST(FilletRadiusLaw, TwoPointsOfType0AreExactlyLinear) {
    auto op = OperatorOnLine({0.0, 1.0}, {2.0, 7.0}, 0);
    for (int i = 0; i <= 100; ++i) {
        const double x = i / 100.0;
        EXPECT_NEAR(Radius(*op, x), 2.0 + 5.0 * x, 1e-12) << x;
    }
}

TEST(FilletRadiusLaw, ThreePointsOfType0InterpolateLinearlyAndPutTheKnotAtTwo) {
    const std::vector<double> p{0.0, 0.25, 1.0};
    const std::vector<double> v{2.0, 6.0, 3.0};
    auto op = OperatorOnLine(p, v, 0);
    for (int i = 0; i <= 100; ++i) {
        const double x = i / 100.0;
        // Both pieces give 6 at 0.25, where the slope jumps from 16 to -4. Halfway, at 0.5, the
        // second piece gives 6 - 3 * 0.25 / 0.75 = 5.
        const double expected = x <= 0.25 ? 2.0 + (6.0 - 2.0) * x / 0.25 : 6.0 + (3.0 - 6.0) * (x - 0.25) / 0.75;
        EXPECT_NEAR(Radius(*op, x), expected, 1e-12) << x;
    }
    HevKrRefPtr<KrxNurbsBlendLaw> law;
    // The law is built over the spine's length, so its knots are distances: the middle law point
    // at 0.25 must appear as a knot at 2.
    op->BuildRadiusLaw(law, kLength);
    ASSERT_TRUE(law);
    const KrxKnotVector& knots = law->GetKnotVectorConst();
    bool found = false;
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
        if (std::fabs(knots.GetKnot(i) - 2.0) < 1e-12) {
            found = true;
        }
    }
    EXPECT_TRUE(found);
    // One weight for each law point is enough for a piecewise linear law.
    EXPECT_EQ(law->GetWeightCount(), 3);
}

TEST(FilletRadiusLaw, TwoPointLawTypesAndTheirFlatEnds) {
    struct Case {
        int type;
        bool flatStart;
        bool flatEnd;
    };
    // With only two points the type decides which end is flat. Type 0 is the straight line with
    // slope 2 at both ends.
    const Case cases[] = {{3, true, true}, {2, false, true}, {1, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        auto op = OperatorOnLine({0.0, 1.0}, {2.0, 4.0}, c.type);
        EXPECT_NEAR(Radius(*op, 0.0), 2.0, 1e-12) << c.type;
        EXPECT_NEAR(Radius(*op, 1.0), 4.0, 1e-12) << c.type;
        const double start = Slope(*op, 0.0, +1);
        const double end = Slope(*op, 1.0, -1);
        // Comparing the two truth values checks both directions: a flat end must be flat, and an
        // end listed as not flat must really have a slope.
        EXPECT_EQ(std::fabs(start) < 1e-3, c.flatStart) << c.type << " " << start;
        EXPECT_EQ(std::fabs(end) < 1e-3, c.flatEnd) << c.type << " " << end;
        // Every law stays between its two values.
        for (int i = 0; i <= 100; ++i) {
            const double r = Radius(*op, i / 100.0);
            EXPECT_GE(r, 2.0 - 1e-12);
            EXPECT_LE(r, 4.0 + 1e-12);
        }
    }
}

// With more than two points, types 1 and 2 no longer leave one end steep: all three types are flat
// at the inner points and at both ends. The values rise and fall, so a law flat only at its
// extremes of position would fail.
TEST(FilletRadiusLaw, CubicLawIsFlatAtEveryLawPoint) {
    const std::vector<double> p{0.0, 0.3, 0.6, 1.0};
    const std::vector<double> v{2.0, 5.0, 3.0, 4.0};
    for (int type : {1, 2, 3}) {
        auto op = OperatorOnLine(p, v, type);
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_NEAR(Radius(*op, p[i]), v[i], 1e-12);
            // The first point has no piece on its left and the last none on its right, so those
            // slopes are not taken.
            if (i > 0) {
                EXPECT_NEAR(Slope(*op, p[i], -1), 0.0, 1e-3) << type << " " << i;
            }
            if (i + 1 < p.size()) {
                EXPECT_NEAR(Slope(*op, p[i], +1), 0.0, 1e-3) << type << " " << i;
            }
        }
    }
}

TEST(FilletRadiusLaw, QuadraticLawFlatnessDependsOnTheCountOfPoints) {
    // Odd count: the pieces before the middle end flat, those after it
    // start flat, so the middle value is met flat from both sides.
    {
        const std::vector<double> p{0.0, 0.5, 1.0};
        auto op = OperatorOnLine(p, {2.0, 6.0, 3.0}, 4);
        EXPECT_NEAR(Radius(*op, 0.5), 6.0, 1e-12);
        EXPECT_NEAR(Slope(*op, 0.5, -1), 0.0, 1e-3);
        EXPECT_NEAR(Slope(*op, 0.5, +1), 0.0, 1e-3);
        // A quadratic that is flat at one end has twice the chord's slope at the other: 2 * 4 /
        // 0.5 = 16 at the start and 2 * -3 / 0.5 = -12 at the end.
        EXPECT_GT(std::fabs(Slope(*op, 0.0, +1)), 1.0);
        EXPECT_GT(std::fabs(Slope(*op, 1.0, -1)), 1.0);
    }
    // Even count: every piece ends flat on its end value and starts steep.
    {
        const std::vector<double> p{0.0, 0.25, 0.5, 1.0};
        const std::vector<double> v{2.0, 6.0, 3.0, 5.0};
        auto op = OperatorOnLine(p, v, 4);
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_NEAR(Radius(*op, p[i]), v[i], 1e-12);
        }
        // Index i stands for the piece from point i - 1 to point i. The steep starts are 32, -24
        // and 8, so the slope jumps at the inner points, at 0.25 from 0 to -24.
        for (std::size_t i = 1; i < p.size(); ++i) {
            EXPECT_NEAR(Slope(*op, p[i], -1), 0.0, 1e-3) << i;
            EXPECT_GT(std::fabs(Slope(*op, p[i - 1], +1)), 1.0) << i;
        }
    }
}

TEST(FilletRadiusLaw, PositionsOutsideTheLawAndMissingSpine) {
    auto op = OperatorOnLine({0.0, 1.0}, {2.0, 4.0}, 0);
    // Recognisable values, so that a refused call that writes to its outputs shows up after the
    // loop.
    Krx3DPoint p(7, 7, 7);
    Krx3DVector d, t;
    double r = -5.0;
    // The range has no tolerance: 1e-9 beyond either end is already outside. NaN compares false
    // with everything, so a range check that only looks for x < 0 or x > 1 would let it through.
    for (double x : {-1e-9, 1.0 + 1e-9, -3.0, std::nan("")}) {
        EXPECT_FALSE(op->EvaluateRadiusLaw(x, p, d, t, r)) << x;
    }
    EXPECT_EQ(r, -5.0);
    EXPECT_EQ(p, Krx3DPoint(7, 7, 7));
    // The ends are inside; the spine point is the line's.
    EXPECT_TRUE(op->EvaluateRadiusLaw(1.0, p, d, t, r));
    EXPECT_NEAR(p.DistanceTo(Krx3DPoint(1 + kLength, 2, 3)), 0.0, 1e-12);
    EXPECT_NEAR(t.Dot(Krx3DVector(1, 0, 0)), 1.0, 1e-12);
    EXPECT_TRUE(op->EvaluateRadiusLaw(0.25, p, d, t, r));
    EXPECT_NEAR(p.DistanceTo(Krx3DPoint(1 + 0.25 * kLength, 2, 3)), 0.0, 1e-12);

    // The law itself is still set; without a spine the evaluation must refuse all the same.
    op->spineWire.Reset();
    EXPECT_FALSE(op->EvaluateRadiusLaw(0.5, p, d, t, r));
}

TEST(FilletRadiusLaw, DirectionIsThePrincipalNormalAndFollowsTheOrientationFlags) {
    // A quarter circle of radius 10 about the origin in the xy plane: the
    // principal normal points to the centre.
    auto op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
    // Coordinate of the arc's middle point at 45 degrees, about 7.071. The array below holds
    // start, middle and end as consecutive x, y, z triples.
    const double h = 10.0 / std::sqrt(2.0);
    const double points[9] = {10.0, 0.0, 0.0, h, h, 0.0, 0.0, 10.0, 0.0};
    const double normal[3] = {0.0, 0.0, 1.0};
    std::vector<HevKrRefPtr<KrxCurve>> curves{HevKrMakeRef<KrxCircle>(points, 3, false, false, normal)};
    op->spineWire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(curves));
    op->spineWire->BuildFullParametrisation(false, true);
    Krx3DPoint p;
    Krx3DVector d, t;
    double r = 0.0;
    for (double x : {0.0, 0.3, 0.7, 1.0}) {
        ASSERT_TRUE(op->EvaluateRadiusLaw(x, p, d, t, r));
        EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, 1e-9);
        Krx3DVector toCentre = Krx3DPoint(0, 0, 0) - p;
        toCentre.Normalize();
        EXPECT_NEAR(d.Dot(toCentre), 1.0, 1e-9) << x;
        EXPECT_NEAR(t.Dot(toCentre), 0.0, 1e-9) << x;
        // No radius law is set in this test, so this is the radius a newly created operator gives
        // at every position.
        EXPECT_NEAR(r, 5.0, 1e-12);
    }
    // Without a result the two flags still apply; together they cancel.
    op->resultOrientation = -1;
    Krx3DVector flipped;
    ASSERT_TRUE(op->EvaluateRadiusLaw(0.5, p, flipped, t, r));
    ASSERT_TRUE(op->EvaluateRadiusLaw(0.5, p, d, t, r));
    // The flag takes effect at the next evaluation with nothing rebuilt, so clearing it gives the
    // unflipped direction as the reference for both comparisons.
    op->resultOrientation = 0;
    ASSERT_TRUE(op->EvaluateRadiusLaw(0.5, p, d, t, r));
    EXPECT_NEAR(flipped.Dot(d), -1.0, 1e-12);
    // Each flag reverses the direction once, and -1 * -1 = 1 brings back the reference direction.
    op->resultOrientation = -1;
    op->resultTrimmed = true;
    op->trimmedResultSide = -1;
    Krx3DVector both;
    ASSERT_TRUE(op->EvaluateRadiusLaw(0.5, p, both, t, r));
    EXPECT_NEAR(both.Dot(d), 1.0, 1e-12);
}

}  // namespace
