/*
 * Checks the 2D point, vector, direction, line and box classes through their public calls. Results
 * that can be worked out by hand are compared exactly, or with small tolerances where rounding
 * enters. Two tests draw random input from fixed seeds: crossing lines are checked by evaluating
 * both of them at the returned parameters, and the box's segment test is checked against a
 * separate clipping routine. The tests share no mutable state, but inside a test many steps build
 * on the object left by the step before, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "framework/HevKrString.h"
#include "kernel/primitives/Krx2D.h"
#include "testing/OrvaneTesting.h"

namespace {

const double kPi = 3.14159265358979323846;

// Independent answer for the segment test: the parameter range of the
// segment inside each slab of the box (Liang-Barsky).
bool SegmentMeetsBox(const Krx2DPoint& a, const Krx2DPoint& b, double u0, double u1, double v0, double v1) {
    // The range starts as the whole segment and each axis can only shrink it. For (-1, 0.5) to (2,
    // 0.5) and the unit box, x leaves 1/3 to 2/3 and y changes nothing, so they meet.
    double t0 = 0.0, t1 = 1.0;
    const double p[2] = {a.GetX(), a.GetY()};
    const double d[2] = {b.GetX() - a.GetX(), b.GetY() - a.GetY()};
    const double lo[2] = {u0, v0};
    const double hi[2] = {u1, v1};
    for (int k = 0; k < 2; ++k) {
        // With no movement along this axis the divisions below would give infinity, or NaN for a
        // point on the border, so only the position decides.
        if (d[k] == 0.0) {
            if (p[k] < lo[k] || p[k] > hi[k]) return false;
            continue;
        }
        double ta = (lo[k] - p[k]) / d[k];
        double tb = (hi[k] - p[k]) / d[k];
        // A segment running towards smaller coordinates reaches the high side first; the swap
        // keeps ta as entry and tb as exit.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    // Equality counts as meeting, so a segment that only touches a corner is a hit.
    return t0 <= t1;
}

}  // namespace

TEST(Krx2DPointTest, AccessArithmeticAndText) {
    Krx2DPoint p(1.5, -2.0);
    EXPECT_EQ(p[0], 1.5);
    EXPECT_EQ(p[1], -2.0);
    EXPECT_EQ(p[5], -2.0);  // any index but 0 is y
    p[7] = 4.0;
    EXPECT_EQ(p.GetY(), 4.0);
    EXPECT_EQ(p.GetData()[1], 4.0);
    const double a[2] = {3.0, 4.0};
    // Assigning a raw array returns the point itself, so q is a copy of the new value (3, 4).
    const Krx2DPoint q = (p = a);
    EXPECT_EQ(q, Krx2DPoint(3, 4));
    EXPECT_EQ(2.0 * q, Krx2DPoint(6, 8));
    EXPECT_EQ(q - Krx2DPoint(1, 1), Krx2DVector(2, 3));
    EXPECT_EQ(q + Krx2DVector(1, 1), Krx2DPoint(4, 5));
    EXPECT_DOUBLE_EQ(Krx2DPoint().DistanceTo(q), 5.0);
    EXPECT_DOUBLE_EQ(Vec2Distance(a, Krx2DPoint().GetData()), 5.0);
    // Division by zero is not refused: it follows floating-point rules and 3 / 0 is infinite.
    EXPECT_TRUE(std::isinf((q / 0.0).GetX()));
    EXPECT_TRUE(Krx2DPoint(1, 2).ToString() == "(1.000000;2.000000)");
    // Comparison goes by value, so a NaN coordinate makes two points with the same content
    // unequal.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(Krx2DPoint(nan, 0), Krx2DPoint(nan, 0));
}

TEST(Krx2DPointTest, TextIgnoresTheLocale) {
    // Under a decimal comma, locale-dependent formatting would write 1,500000; the text has to
    // keep the point.
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    EXPECT_TRUE(Krx2DPoint(1.5, -0.25).ToString() == "(1.500000;-0.250000)");
}

TEST(Krx2DVectorTest, DirectionsAndNormalisation) {
    // A direction cannot be zero, so a zero vector falls back to the x axis.
    EXPECT_EQ(Krx2DDirection(Krx2DVector(0, 0)), Krx2DVector(1, 0));
    Krx2DDirection d;
    // The return value is the length before normalising, except that the zero fallback reports 1
    // rather than 0.
    EXPECT_EQ(d.Set(0, 0), 1.0);
    EXPECT_EQ(d, Krx2DVector(1, 0));
    EXPECT_EQ(d.Set(3, 4), 5.0);
    EXPECT_DOUBLE_EQ(d.GetX(), 0.6);
    EXPECT_DOUBLE_EQ(d.GetY(), 0.8);
    // Changing one coordinate normalises again: (0.6, 0.8) becomes (0, 0.8), whose length 0.8 is
    // returned, and is then stored as (0, 1).
    EXPECT_DOUBLE_EQ(d.SetX(0.0), 0.8);
    EXPECT_EQ(d, Krx2DVector(0, 1));
    EXPECT_EQ(d.SetY(0.0), 1.0);  // (0, 0) after the change
    EXPECT_EQ(d, Krx2DVector(1, 0));

    // The squared length 1 + 1e-16 rounds to exactly 1 in a double, so normalising must not
    // disturb either coordinate.
    Krx2DVector almostUnit(1, 1e-8);
    almostUnit.Normalize();
    EXPECT_EQ(almostUnit, Krx2DVector(1, 1e-8));
    Krx2DVector v(3, 4);
    v.Normalize();
    EXPECT_NEAR(v.Length(), 1.0, 1e-15);
    // Unlike the direction class, a plain vector stays zero when normalised.
    Krx2DVector zero;
    zero.Normalize();
    EXPECT_EQ(zero, Krx2DVector());
    // Negation has to flip the sign bit even of zero; an equality check could not show this, since
    // -0.0 equals 0.0.
    const Krx2DVector negated = -Krx2DVector(0, 0);
    EXPECT_TRUE(std::signbit(negated.GetX()));
    EXPECT_EQ(Krx2DVector(1, 2).Cross(Krx2DVector(3, 4)), -2.0);
}

TEST(Krx2DVectorTest, SignedAngles) {
    // Counterclockwise turns are positive, and exactly opposite vectors give +pi, not -pi. A zero
    // vector gives 0.
    EXPECT_DOUBLE_EQ(Krx2DVector(1, 0).AngleTo(Krx2DVector(0, 1)), kPi / 2);
    EXPECT_DOUBLE_EQ(Krx2DVector(0, 1).AngleTo(Krx2DVector(1, 0)), -kPi / 2);
    EXPECT_DOUBLE_EQ(Krx2DVector(1, 0).AngleTo(Krx2DVector(-1, 0)), kPi);
    EXPECT_EQ(Krx2DVector().AngleTo(Krx2DVector(1, 1)), 0.0);
    // Rotating a vector by the angle gives the other's direction.
    for (double angle : {0.3, -2.0, 3.0, -0.01}) {
        const Krx2DVector a(2.0, -1.0);
        const Krx2DVector b(std::cos(angle) * a.GetX() - std::sin(angle) * a.GetY(),
                            std::sin(angle) * a.GetX() + std::cos(angle) * a.GetY());
        EXPECT_NEAR(a.AngleTo(b), angle, 1e-12);
    }
}

TEST(Krx2DVectorTest, ParallelAndPerpendicularThresholds) {
    // Parallel while the squared cosine is at least 1 - 2 sqrt(1e-15).
    const double limit = std::acos(std::sqrt(Krx2DVector::ParallelFactor()));
    // The limit angle is about 2.5e-4 radians; factors 0.9 and 1.1 test just inside and just
    // outside it. Because the cosine is squared, a reversed vector counts as parallel too.
    const Krx2DVector x(1, 0);
    EXPECT_TRUE(x.IsParallelTo(Krx2DVector(std::cos(limit * 0.9), std::sin(limit * 0.9))));
    EXPECT_TRUE(x.IsParallelTo(Krx2DVector(-std::cos(limit * 0.9), std::sin(limit * 0.9))));
    EXPECT_FALSE(x.IsParallelTo(Krx2DVector(std::cos(limit * 1.1), std::sin(limit * 1.1))));
    EXPECT_TRUE(Krx2DVector().IsParallelTo(Krx2DVector(1, 1)));
    // Perpendicular while (a.b)^2 <= 1e-15 |a|^2 |b|^2.
    const double p = std::sqrt(1e-15);
    // The squared dot products are 0.81e-15 and 1.21e-15 against a bound of about 1e-15.
    EXPECT_TRUE(x.IsPerpendicularTo(Krx2DVector(p * 0.9, 1)));
    EXPECT_FALSE(x.IsPerpendicularTo(Krx2DVector(p * 1.1, 1)));
    // These two point the same way, and the formula alone would say no: 1e-26 against 1e-41. A
    // vector this small beside the other counts as perpendicular anyway.
    EXPECT_TRUE(x.IsPerpendicularTo(Krx2DVector(1e-13, 0)));  // relatively negligible
    EXPECT_TRUE(Krx2DVector().IsPerpendicularTo(x));
}

TEST(Krx2DLineTest, ConstructionParametersAndDistances) {
    const Krx2DLine line(Krx2DPoint(1, 1), Krx2DPoint(4, 5));
    EXPECT_DOUBLE_EQ(line.GetLength(), 5.0);
    Krx2DPoint end;
    // Parameters run from 0 at the first point to 1 at the second, whatever the length.
    line.PointAt(1.0, end);
    EXPECT_NEAR(end.DistanceTo(Krx2DPoint(4, 5)), 0.0, 1e-14);
    double t = 0;
    line.GetParameter(Krx2DPoint(2.5, 3), t);
    EXPECT_NEAR(t, 0.5, 1e-15);
    Krx2DPoint foot;
    const Krx2DPoint off(5, 0);
    line.ClosestPoint(off, foot);
    Krx2DVector d;
    line.GetDirection(d);
    EXPECT_NEAR((off - foot).Dot(d), 0.0, 1e-14);  // the foot is perpendicular
    EXPECT_NEAR(line.DistanceTo(off), off.DistanceTo(foot), 1e-14);
    double xy[2];
    line.PointAt(0.0, xy);
    EXPECT_EQ(xy[0], 1.0);

    // Coinciding points are accepted, and give a zero direction instead of the x axis fallback of
    // the direction class.
    const Krx2DLine degenerate(Krx2DPoint(1, 1), Krx2DPoint(1, 1));
    degenerate.GetDirection(d);
    EXPECT_EQ(d, Krx2DVector(0, 0));
    EXPECT_EQ(degenerate.GetLength(), 0.0);

    Krx2DLine l;
    // A negative length reverses the line, so the length reads back as 2 and the direction turns
    // from +x to -x.
    EXPECT_TRUE(l.SetLength(-2));
    EXPECT_EQ(l.GetLength(), 2.0);
    l.GetDirection(d);
    EXPECT_EQ(d, Krx2DVector(-1, 0));
    // Near-zero lengths and vectors are refused, and the line keeps its former length of 2.
    EXPECT_FALSE(l.SetLength(1e-16));
    EXPECT_FALSE(l.SetVector(Krx2DVector(1e-16, 0)));
    EXPECT_EQ(l.GetLength(), 2.0);
    EXPECT_TRUE(l.SetVector(Krx2DVector(0, 3)));
    EXPECT_EQ(l.GetLength(), 3.0);
}

TEST(Krx2DLineTest, IntersectionCases) {
    // Starting at -1 shows that the zeros expected below were really written. The result is 1 for
    // a crossing, 2 for the same line and 0 otherwise.
    double tOther = -1, tThis = -1;
    const Krx2DLine a(Krx2DPoint(0, 0), Krx2DPoint(1, 0));
    // Lines are unbounded here: the spans 0 to 1 and 2 to 3 do not overlap, yet both lie on the x
    // axis.
    EXPECT_EQ(a.Intersect(Krx2DLine(Krx2DPoint(2, 0), Krx2DPoint(3, 0)), tOther, tThis), 2);
    EXPECT_EQ(tOther, 0.0);
    EXPECT_EQ(tThis, 0.0);
    EXPECT_EQ(a.Intersect(Krx2DLine(Krx2DPoint(2, 1e-9), Krx2DPoint(3, 1e-9)), tOther, tThis), 0);
    EXPECT_EQ(a.Intersect(Krx2DLine(Krx2DPoint(3, 0), Krx2DPoint(2, 0)), tOther, tThis), 2);  // opposite run

    const Krx2DLine b(Krx2DPoint(0, 0), Krx2DPoint(2, 0));
    ASSERT_EQ(b.Intersect(Krx2DLine(Krx2DPoint(1, -1), Krx2DPoint(1, 1)), tOther, tThis), 1);
    EXPECT_DOUBLE_EQ(tThis, 0.5);
    EXPECT_DOUBLE_EQ(tOther, 0.5);

    // Degenerate lines have no crossing: a defined 0 instead of inf or NaN.
    const Krx2DLine point(Krx2DPoint(1, 0), Krx2DPoint(1, 0));
    tOther = tThis = -1;
    EXPECT_EQ(b.Intersect(point, tOther, tThis), 0);
    EXPECT_EQ(tOther, 0.0);
    EXPECT_EQ(tThis, 0.0);
    EXPECT_EQ(point.Intersect(b, tOther, tThis), 0);
    EXPECT_EQ(point.Intersect(point, tOther, tThis), 0);
}

TEST(Krx2DLineTest, CrossingParametersGiveTheSamePoint) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    int crossings = 0;
    for (int n = 0; n < 500; ++n) {
        const Krx2DLine a(Krx2DPoint(coordinate(random), coordinate(random)),
                          Krx2DPoint(coordinate(random), coordinate(random)));
        const Krx2DLine b(Krx2DPoint(coordinate(random), coordinate(random)),
                          Krx2DPoint(coordinate(random), coordinate(random)));
        double tOther = 0, tThis = 0;
        if (a.Intersect(b, tOther, tThis) != 1) continue;
        ++crossings;
        Krx2DPoint pa, pb;
        // Each parameter belongs to its own line: tThis to the one the call is made on, tOther to
        // the argument.
        a.PointAt(tThis, pa);
        b.PointAt(tOther, pb);
        // Nearly parallel lines cross far away, where rounding errors grow with the parameters, so
        // the tolerance grows too.
        const double scale = 1.0 + std::fabs(tThis) + std::fabs(tOther);
        ASSERT_NEAR(pa.DistanceTo(pb), 0.0, 1e-9 * scale);
        ASSERT_NEAR(b.DistanceTo(pa), 0.0, 1e-9 * scale);
    }
    // Skipped pairs check nothing, so this makes sure that enough crossings were tested.
    EXPECT_GT(crossings, 400);
}

TEST(Krx2DBoxTest, ConstructionSettersAndGrowth) {
    const Krx2DBox empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.Contains(Krx2DPoint(0, 0)));
    // The four numbers are a u pair and a v pair, each sorted: 3, 1 becomes 1 to 3 and 5, 2
    // becomes 2 to 5.
    const Krx2DBox sorted(3, 1, 5, 2);
    double u0, u1, v0, v1;
    sorted.Get(u0, u1, v0, v1);
    EXPECT_EQ(u0, 1.0);
    EXPECT_EQ(u1, 3.0);
    EXPECT_EQ(v0, 2.0);
    EXPECT_EQ(v1, 5.0);
    const Krx2DBox swapped(Krx2DPoint(3, 5), Krx2DPoint(1, 2), true);
    EXPECT_EQ(swapped.GetMin(), Krx2DPoint(1, 2));
    const Krx2DBox kept(Krx2DPoint(3, 5), Krx2DPoint(1, 2), false);
    EXPECT_EQ(kept.GetMin(), Krx2DPoint(3, 5));
    Krx2DBox unsortedSet;
    // Set stores the values unsorted, and an inverted box is still not empty: emptiness does not
    // follow from the corner order.
    unsortedSet.Set(2, 1, 0, 1);
    EXPECT_EQ(unsortedSet.GetMin(), Krx2DPoint(2, 0));
    EXPECT_FALSE(unsortedSet.IsEmpty());

    Krx2DBox box;
    // The first corner set on an empty box becomes both corners; SetMin then moves only the lower
    // one.
    box.SetMax(Krx2DPoint(2, 3));
    EXPECT_EQ(box.GetMin(), Krx2DPoint(2, 3));
    box.SetMin(Krx2DPoint(0, 1));
    EXPECT_TRUE(box.Contains(Krx2DPoint(1, 2)));
    EXPECT_TRUE(box.Contains(Krx2DPoint(2, 3)));  // borders belong to the box
    // Emptying a box leaves its stored corners readable.
    box.SetEmpty();
    EXPECT_EQ(box.GetMax(), Krx2DPoint(2, 3));

    Krx2DBox grown;
    for (const Krx2DPoint& p : {Krx2DPoint(1, 1), Krx2DPoint(-1, 4), Krx2DPoint(3, -2)}) grown.AddPoint(p);
    EXPECT_EQ(grown.GetMin(), Krx2DPoint(-1, -2));
    EXPECT_EQ(grown.GetMax(), Krx2DPoint(3, 4));
    grown.Inflate(0.5);
    EXPECT_EQ(grown.GetMin(), Krx2DPoint(-1.5, -2.5));
    Krx2DBox emptyInflated;
    emptyInflated.Inflate(1.0);
    EXPECT_EQ(emptyInflated.GetMax(), Krx2DPoint(0, 0));

    Krx2DBox u;
    u.Union(Krx2DBox());
    EXPECT_TRUE(u.IsEmpty());
    u.Union(Krx2DBox(0, 1, 0, 1));
    u.Union(Krx2DBox(2, 3, -1, 0));
    EXPECT_EQ(u.GetMin(), Krx2DPoint(0, -1));
    EXPECT_EQ(u.GetMax(), Krx2DPoint(3, 1));
    Krx2DBox s;
    s.SetUnion(Krx2DBox(), Krx2DBox(0, 1, 0, 1));
    EXPECT_EQ(s.GetMax(), Krx2DPoint(1, 1));
    // An empty operand is ignored. Merging its zero corners would pull the minimum down to (0, 0).
    s.SetUnion(Krx2DBox(5, 6, 5, 6), Krx2DBox());
    EXPECT_EQ(s.GetMin(), Krx2DPoint(5, 5));
}

TEST(Krx2DBoxTest, IntersectionWithTolerance) {
    const Krx2DBox a(0, 1, 0, 1);
    const Krx2DBox b(1.05, 2, 0, 1);
    Krx2DBox c;
    // The gap in u is 0.05. Tolerance 0.1 accepts it and keeps the larger minimum, 1.05, beside
    // the smaller maximum, 1.
    c.SetIntersection(a, b, 0.1);
    EXPECT_FALSE(c.IsEmpty());
    EXPECT_EQ(c.GetMin(), Krx2DPoint(1.05, 0));
    EXPECT_EQ(c.GetMax(), Krx2DPoint(1, 1));  // inverted: only near each other
    c.SetIntersection(a, b, 0.01);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_TRUE(a.Intersects(b, 0.06));
    EXPECT_FALSE(a.Intersects(b, 0.04));
    EXPECT_FALSE(a.Intersects(Krx2DBox(), 10.0));
}

TEST(Krx2DBoxTest, OutcodesAndSegments) {
    const Krx2DBox box(0, 1, 0, 1);
    EXPECT_EQ(box.GetOutcode(-1, 0.5), 1);
    EXPECT_EQ(box.GetOutcode(2, 0.5), 2);
    EXPECT_EQ(box.GetOutcode(0.5, -1), 4);
    EXPECT_EQ(box.GetOutcode(0.5, 2), 8);
    // Codes add up per side: 1 for left plus 8 for above. Borders count as inside and give 0.
    EXPECT_EQ(box.GetOutcode(-1, 2), 9);
    EXPECT_EQ(box.GetOutcode(1, 0), 0);
    EXPECT_TRUE(box.IntersectsSegment(Krx2DPoint(-1, 0.5), Krx2DPoint(2, 0.5)));
    EXPECT_FALSE(box.IntersectsSegment(Krx2DPoint(-1, 2), Krx2DPoint(2, 2)));
    // At x = 0 this segment is at y = 0.8 and enters the box; the next one is at 1.33 and passes
    // above the corner, though its end codes 1 and 8 share no side.
    EXPECT_TRUE(box.IntersectsSegment(Krx2DPoint(-1, 0), Krx2DPoint(0.5, 1.2)));
    EXPECT_FALSE(box.IntersectsSegment(Krx2DPoint(-1, 0), Krx2DPoint(0.5, 2)));
    EXPECT_TRUE(box.IntersectsSegment(Krx2DPoint(0.5, 0.5), Krx2DPoint(9, 9)));
    EXPECT_FALSE(Krx2DBox().IntersectsSegment(Krx2DPoint(0, 0), Krx2DPoint(1, 1)));
}

TEST(Krx2DBoxTest, SegmentTestAgreesWithSlabClipping) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-3.0, 4.0);
    const Krx2DBox box(0, 1, -0.5, 2);
    int meeting = 0;
    for (int n = 0; n < 5000; ++n) {
        const Krx2DPoint a(coordinate(random), coordinate(random));
        const Krx2DPoint b(coordinate(random), coordinate(random));
        const bool expected = SegmentMeetsBox(a, b, 0, 1, -0.5, 2);
        ASSERT_EQ(box.IntersectsSegment(a, b), expected) << a.GetX() << " " << a.GetY() << " " << b.GetX() << " " << b.GetY();
        // Swapping the end points must not change the answer.
        ASSERT_EQ(box.IntersectsSegment(b, a), expected);
        meeting += expected ? 1 : 0;
    }
    // Both outcomes have to be common, or agreement would prove little.
    EXPECT_GT(meeting, 500);
    EXPECT_LT(meeting, 4500);
}

TEST(Krx2DBoxTest, ClampPoint) {
    const Krx2DBox box(0, 1, 0, 1);
    Krx2DPoint inside(0.5, 0.5);
    // The result tells whether the point was moved; an empty box moves nothing and returns false.
    EXPECT_FALSE(box.ClampPoint(inside));
    EXPECT_EQ(inside, Krx2DPoint(0.5, 0.5));
    Krx2DPoint left(-3, 0.25);
    EXPECT_TRUE(box.ClampPoint(left));
    EXPECT_EQ(left, Krx2DPoint(0, 0.25));
    Krx2DPoint corner(5, -5);
    EXPECT_TRUE(box.ClampPoint(corner));
    EXPECT_EQ(corner, Krx2DPoint(1, 0));
    EXPECT_TRUE(box.Contains(corner));
    Krx2DPoint any(7, 7);
    EXPECT_FALSE(Krx2DBox().ClampPoint(any));
}
