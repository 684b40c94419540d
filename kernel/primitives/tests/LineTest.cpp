/*
 * Checks Krx3DLine, which holds a start point, a unit direction and a length, first as geometry
 * and then as temporary display elements. Two small helpers turn its out-parameter getters into
 * values, so that expectations can be written inline. Parameters are fractions of the length: 0 is
 * the start, 1 is the end, and values outside that range lie on the extended line. Exact
 * comparisons serve axis-aligned inputs; general inputs use a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/tests/TmpDisplayTestSupport.h"

namespace {

// The tolerance is absolute and applies to each coordinate by itself, so two accepted points can
// be up to sqrt(3) * tol apart.
void ExpectNearPoint(const Krx3DPoint& p, const Krx3DPoint& q, double tol = 1e-12) {
    EXPECT_NEAR(p.GetX(), q.GetX(), tol);
    EXPECT_NEAR(p.GetY(), q.GetY(), tol);
    EXPECT_NEAR(p.GetZ(), q.GetZ(), tol);
}

Krx3DVector DirectionOf(const Krx3DLine& line) {
    Krx3DVector d;
    line.GetDirection(d);
    return d;
}

Krx3DPoint LineAt(const Krx3DLine& line, double t) {
    Krx3DPoint p;
    line.PointAt(t, p);
    return p;
}

}  // namespace

TEST(Krx3DLineTest, SegmentParametersAreFractionsOfTheLength) {
    const Krx3DLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0));
    EXPECT_EQ(DirectionOf(line), Krx3DVector(1, 0, 0));
    EXPECT_EQ(line.GetLength(), 2.0);
    EXPECT_EQ(LineAt(line, 0.5), Krx3DPoint(1, 0, 0));
    double t = 0;
    // Only the offset along the line counts: x = 3 over length 2 gives 1.5, and y = 5 drops out.
    // The result is not clamped to 1, so the foot below lies past the segment's end.
    line.GetParameter(Krx3DPoint(3, 5, 0), t);
    EXPECT_EQ(t, 1.5);
    Krx3DPoint foot;
    line.ClosestPoint(Krx3DPoint(3, 5, 0), foot);
    EXPECT_EQ(foot, Krx3DPoint(3, 0, 0));
    EXPECT_EQ(line.DistanceTo(Krx3DPoint(3, 5, 0)), 5.0);

    // A general segment: the end point is the start plus the vector, and the
    // foot of any point is its closest point on the infinite line.
    const Krx3DPoint s(1, -2, 0.5), e(4, 2, -1.5);
    const Krx3DLine g(s, e);
    ExpectNearPoint(LineAt(g, 1), e);
    const Krx3DPoint q(-3, 7, 2);
    g.ClosestPoint(q, foot);
    EXPECT_NEAR((q - foot).Dot(DirectionOf(g)), 0, 1e-12);
    EXPECT_NEAR(g.DistanceTo(q), q.DistanceTo(foot), 1e-12);
    // Ties the queries together: the parameter of q, fed back through PointAt, must land on the
    // foot that ClosestPoint found.
    g.GetParameter(q, t);
    ExpectNearPoint(LineAt(g, t), foot);
}

TEST(Krx3DLineTest, DegenerateLineKeepsZeroDirection) {
    const Krx3DPoint p(1, 2, 3);
    const Krx3DLine line(p, p);
    EXPECT_EQ(DirectionOf(line), Krx3DVector());
    EXPECT_EQ(line.GetLength(), 0.0);
    EXPECT_EQ(line.DistanceTo(Krx3DPoint(9, 9, 9)), 0.0);
    EXPECT_EQ(LineAt(line, 0.7), p);
    // A vector of length 1e-16 is kept as length with a zero direction.
    const Krx3DLine tiny(p, Krx3DVector(1e-16, 0, 0));
    EXPECT_EQ(DirectionOf(tiny), Krx3DVector());
    EXPECT_EQ(tiny.GetLength(), 1e-16);
    // Parameters divide by the length untested.
    double t = 0;
    // The projection onto a zero direction is 0 and the length is 0, so the quotient 0/0 is NaN.
    // Callers have to rule out a zero length before they use a parameter.
    line.GetParameter(Krx3DPoint(5, 5, 5), t);
    EXPECT_TRUE(std::isnan(t));
}

TEST(Krx3DLineTest, SettersRefuseTinyValues) {
    Krx3DLine line(Krx3DPoint(), Krx3DVector(1, 0, 0));
    // A negative length turns the line round about its start: the direction flips and 3 is stored,
    // so the stored length stays positive.
    EXPECT_TRUE(line.SetLength(-3));
    EXPECT_EQ(line.GetLength(), 3.0);
    EXPECT_EQ(DirectionOf(line), Krx3DVector(-1, 0, 0));
    Krx3DPoint start;
    line.GetPoint(start);
    EXPECT_EQ(start, Krx3DPoint());
    // Both signs are tried because the magnitude decides. A refused call must leave the earlier
    // length 3 in place.
    EXPECT_FALSE(line.SetLength(1e-16));
    EXPECT_FALSE(line.SetLength(-1e-16));
    EXPECT_EQ(line.GetLength(), 3.0);

    // The setter refuses a vector as short as the one the constructor accepts in the degenerate
    // test, and the old direction survives.
    EXPECT_FALSE(line.SetVector(Krx3DVector(0, 1e-16, 0)));
    EXPECT_EQ(DirectionOf(line), Krx3DVector(-1, 0, 0));
    EXPECT_TRUE(line.SetVector(Krx3DVector(0, 0, 4)));
    EXPECT_EQ(DirectionOf(line), Krx3DVector(0, 0, 1));
    EXPECT_EQ(line.GetLength(), 4.0);
}

TEST(Krx3DLineTest, ReverseExchangesTheEnds) {
    Krx3DLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0));
    line.Reverse();
    Krx3DPoint start;
    line.GetPoint(start);
    EXPECT_EQ(start, Krx3DPoint(2, 0, 0));
    EXPECT_EQ(DirectionOf(line), Krx3DVector(-1, 0, 0));
    EXPECT_EQ(line.GetLength(), 2.0);
    // Parameters run from the new start, so 1 now names the old start point.
    EXPECT_EQ(LineAt(line, 1), Krx3DPoint(0, 0, 0));
}

TEST(Krx3DLineTest, IsPointNearClampsToTheLimits) {
    const Krx3DLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0));
    double t = 0;
    // Beyond the end: clamped to 1, measured to the end point (distance 1).
    EXPECT_FALSE(line.IsPointNear(Krx3DPoint(3, 0, 0), t, 1.0, 0, 1));
    EXPECT_EQ(t, 1.0);
    EXPECT_TRUE(line.IsPointNear(Krx3DPoint(3, 0, 0), t, 1.0001, 0, 1));
    // The raw parameter is -0.5 / 2 = -0.25, clamped to 0. The distance is then taken from the
    // start: sqrt(0.25 + 0.01), about 0.51, which is below 0.6.
    EXPECT_TRUE(line.IsPointNear(Krx3DPoint(-0.5, 0.1, 0), t, 0.6, 0, 1));
    EXPECT_EQ(t, 0.0);
    // Unclamped inside the limits.
    EXPECT_TRUE(line.IsPointNear(Krx3DPoint(1, 0.5, 0), t, 0.6, 0, 1));
    EXPECT_EQ(t, 0.5);
    EXPECT_FALSE(line.IsPointNear(Krx3DPoint(1, 0.5, 0), t, 0.5, 0, 1));  // strict
}

TEST(Krx3DLineTest, DistanceBetweenLines) {
    const Krx3DLine xAxis(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0));
    double tOther = -1, tThis = -1;
    int status = -1;

    const Krx3DLine skew(Krx3DPoint(0, 0, 1), Krx3DVector(0, 1, 0));
    EXPECT_NEAR(xAxis.DistanceToLine(skew, tOther, tThis, status), 1, 1e-15);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(tOther, 0.0);
    EXPECT_EQ(tThis, 0.0);

    // The lines count as infinite: these segments are sqrt(2) apart at their nearest ends, yet the
    // distance is 1. Opposite directions are parallel too, reported as status 0; a line against
    // itself gives status 2.
    const Krx3DLine parallel(Krx3DPoint(5, 1, 0), Krx3DVector(-3, 0, 0));
    EXPECT_NEAR(xAxis.DistanceToLine(parallel, tOther, tThis, status), 1, 1e-15);
    EXPECT_EQ(status, 0);

    EXPECT_EQ(xAxis.DistanceToLine(xAxis, tOther, tThis, status), 0.0);
    EXPECT_EQ(status, 2);

    // General skew lines: the parameters give the common perpendicular.
    const Krx3DLine a(Krx3DPoint(1, 2, 3), Krx3DVector(2, -1, 0.5));
    const Krx3DLine b(Krx3DPoint(-2, 0, 1), Krx3DVector(0.3, 1, 4));
    const double distance = a.DistanceToLine(b, tOther, tThis, status);
    EXPECT_EQ(status, 1);
    // The other line's parameter comes first in the argument list. Each one is a fraction of its
    // own line's length, so mixing them up would give wrong points.
    const Krx3DPoint onA = LineAt(a, tThis);
    const Krx3DPoint onB = LineAt(b, tOther);
    EXPECT_NEAR(onA.DistanceTo(onB), distance, 1e-12);
    EXPECT_NEAR((onA - onB).Dot(DirectionOf(a)), 0, 1e-12);
    EXPECT_NEAR((onA - onB).Dot(DirectionOf(b)), 0, 1e-12);

    // Lines that meet: distance 0 at the meeting point.
    const Krx3DLine c(Krx3DPoint(1, 1, 1), Krx3DPoint(3, 1, 1));
    const Krx3DLine d(Krx3DPoint(2, -4, 1), Krx3DPoint(2, 6, 1));
    EXPECT_NEAR(c.DistanceToLine(d, tOther, tThis, status), 0, 1e-15);
    EXPECT_NEAR(tThis, 0.5, 1e-15);
    EXPECT_NEAR(tOther, 0.5, 1e-15);
}

TEST(Krx3DLineTest, IntersectWithTolerance) {
    const Krx3DLine c(Krx3DPoint(1, 1, 1), Krx3DPoint(3, 1, 1));
    const Krx3DLine d(Krx3DPoint(2, -4, 1.001), Krx3DPoint(2, 6, 1.001));
    double tOther = -7, tThis = -7;
    // The first pair of limits bounds the other line's parameter, the second pair this line's. The
    // lines pass 0.001 apart in z, within the tolerance 0.01.
    EXPECT_EQ(c.IntersectWithTolerance(d, 0, 1, 0, 1, 0.01, tOther, tThis), 1);
    EXPECT_NEAR(tThis, 0.5, 1e-12);
    EXPECT_NEAR(tOther, 0.5, 1e-12);

    // Too far apart: outputs untouched.
    tOther = tThis = -7;
    EXPECT_EQ(c.IntersectWithTolerance(d, 0, 1, 0, 1, 0.0005, tOther, tThis), 0);
    EXPECT_EQ(tOther, -7);
    EXPECT_EQ(tThis, -7);

    // The meeting point lies beyond the other line's limit 0.3: clamped to
    // (2, -1, 1.001), about 2 away from this line's point (2, 1, 1).
    EXPECT_EQ(c.IntersectWithTolerance(d, 0, 0.3, 0, 1, 1.99, tOther, tThis), 0);
    EXPECT_EQ(c.IntersectWithTolerance(d, 0, 0.3, 0, 1, 2.01, tOther, tThis), 1);
    EXPECT_NEAR(tOther, 0.3, 1e-12);

    // Parallel lines never intersect here.
    const Krx3DLine e(Krx3DPoint(0, 1, 1), Krx3DPoint(5, 1, 1));
    // Line e covers the same points as c, so even coincident lines give 0, whatever the limits and
    // tolerance.
    EXPECT_EQ(c.IntersectWithTolerance(e, -10, 10, -10, 10, 1.0, tOther, tThis), 0);
}

TEST(Krx3DLineDisplayTest, LinesAndArrows) {
    const Krx3DLine line(Krx3DPoint(1, 1, 1), Krx3DVector(0, 5, 0));
    auto added = TmpDisplayTestSupport::Added([&] { line.ShowTmp(3); });
    // An ASSERT, not an EXPECT, because the code below reads added[0] and must not run on an empty
    // result.
    ASSERT_EQ(added.size(), 1u);
    Krx3DPoint start, end;
    ASSERT_TRUE(TmpDisplayTestSupport::LineEnds(added[0], start, end));
    EXPECT_EQ(start, Krx3DPoint(1, 1, 1));
    EXPECT_EQ(end, Krx3DPoint(1, 6, 1));
    EXPECT_EQ(added[0]->color, 3);

    added = TmpDisplayTestSupport::Added([&] { line.ShowTmp(3, 7); });
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->lineWidth, 7);

    added = TmpDisplayTestSupport::Added([&] { line.ShowTmpArrow(2, 0.5); });
    ASSERT_EQ(added.size(), 1u);
    // The type has to be confirmed first, since static_cast does no check of its own.
    ASSERT_TRUE(HevKrIsA<HevKrTmpDataArrow>(added[0].Get()));
    const auto* arrow = static_cast<HevKrTmpDataArrow*>(added[0].Get());
    EXPECT_EQ(arrow->GetPoint(), Krx3DPoint(1, 1, 1));
    EXPECT_EQ(arrow->GetDirection(), Krx3DVector(0, 1, 0));
    // The second argument scales the line's length: 5 * 0.5 = 2.5. The arrow's direction stays a
    // unit vector.
    EXPECT_EQ(arrow->GetLength(), 2.5);

    // A degenerate line shows its arrow along (1, 0, 0).
    const Krx3DLine degenerate(Krx3DPoint(2, 2, 2), Krx3DPoint(2, 2, 2));
    added = TmpDisplayTestSupport::Added([&] { degenerate.ShowTmpArrow(2, 1.0); });
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(static_cast<HevKrTmpDataArrow*>(added[0].Get())->GetDirection(), Krx3DVector(1, 0, 0));
}
