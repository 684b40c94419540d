/*
 * Checks how a plane is built, changed, measured, intersected, printed and drawn. The plane hands
 * out its axes, normal and origin through reference arguments, so small helpers turn them into
 * values that fit in one expectation. Results are compared exactly where the inputs lead to plain
 * numbers such as 0 and 1, and within a small tolerance elsewhere. Two rules run through the
 * cases: a constructor given unusable directions falls back to the world axes, while a setter
 * returns false and leaves the plane as it was. Intersections answer with a code: 1 for a proper
 * meeting, 2 for lying in the same plane, 0 for none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrString.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/tests/TmpDisplayTestSupport.h"

namespace {

// The tolerance is absolute and applies per component, which suits unit vectors and coordinates of
// modest size. A mismatch is recorded without ending the calling test.
void PlaneExpectNearVector(const Krx3DVector& a, const Krx3DVector& b, double tol = 1e-12) {
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(a[2], b[2], tol);
}

// Subtracting the same default point from both sides turns the points into vectors, so the vector
// comparison can be reused; the offset cancels out.
void PlaneExpectNearPoint(const Krx3DPoint& a, const Krx3DPoint& b, double tol = 1e-12) {
    PlaneExpectNearVector(a - Krx3DPoint(), b - Krx3DPoint(), tol);
}

// The plane's axes are orthonormal and its normal is unit.
void PlaneExpectOrthonormal(const KrxMatPlane& plane) {
    Krx3DVector x, y, n;
    plane.GetAxes(x, y);
    plane.GetNormal(n);
    EXPECT_NEAR(x.Length(), 1, 1e-12);
    EXPECT_NEAR(y.Length(), 1, 1e-12);
    EXPECT_NEAR(x.Dot(y), 0, 1e-12);
    EXPECT_NEAR(n.Length(), 1, 1e-12);
}

// Returns a copy, so the result stays valid after the plane changes and can be used directly
// inside an expectation.
Krx3DVector NormalOf(const KrxMatPlane& plane) {
    Krx3DVector n;
    plane.GetNormal(n);
    return n;
}

Krx3DVector XOf(const KrxMatPlane& plane) {
    Krx3DVector x;
    plane.GetXAxis(x);
    return x;
}

Krx3DVector YOf(const KrxMatPlane& plane) {
    Krx3DVector y;
    plane.GetYAxis(y);
    return y;
}

}  // namespace

TEST(KrxMatPlaneTest, ThroughThreePoints) {
    // The normal is X × Y: (1, 0, 0) × (0, 1, 0) = (0, 0, 1). Swapping the last two points would
    // turn it round.
    const KrxMatPlane xy(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0));
    EXPECT_EQ(XOf(xy), Krx3DVector(1, 0, 0));
    EXPECT_EQ(YOf(xy), Krx3DVector(0, 1, 0));
    EXPECT_EQ(NormalOf(xy), Krx3DVector(0, 0, 1));

    // General points: all three lie on the plane, X points to the second one
    // and the third lies on the positive Y side.
    const Krx3DPoint o(1, 2, 3), p1(4, 0, 1), p2(-1, 5, 2);
    // Here p1 - o = (3, -2, -2) and p2 - o = (-2, 3, -1) have dot product -10, so they are not
    // perpendicular and Y has to be derived. In plane coordinates p2 lies at u = -10/√17, about
    // -2.43, and v about 2.85.
    const KrxMatPlane plane(o, p1, p2);
    PlaneExpectOrthonormal(plane);
    for (const Krx3DPoint& p : {o, p1, p2}) {
        EXPECT_NEAR(plane.DistanceTo(p), 0, 1e-12);
    }
    // The direction type normalises p1 - o, so a unit axis is compared with a unit vector.
    PlaneExpectNearVector(XOf(plane), Krx3DDirection(p1 - o));
    double u = 0, v = 0;
    plane.GetPlaneCoordinates(p2, u, v);
    EXPECT_GT(v, 0);

    // Collinear points keep the world axes at the given origin.
    const KrxMatPlane collinear(o, Krx3DPoint(2, 3, 4), Krx3DPoint(3, 4, 5));
    EXPECT_EQ(XOf(collinear), Krx3DVector(1, 0, 0));
    EXPECT_EQ(YOf(collinear), Krx3DVector(0, 1, 0));
    Krx3DPoint origin;
    collinear.GetOrigin(origin);
    EXPECT_EQ(origin, o);
}

TEST(KrxMatPlaneTest, FromTwoAxes) {
    // Perpendicular axes are taken as given (made unit).
    const KrxMatPlane a(Krx3DPoint(), Krx3DVector(0, 2, 0), Krx3DVector(0, 0, -3));
    EXPECT_EQ(XOf(a), Krx3DVector(0, 1, 0));
    EXPECT_EQ(YOf(a), Krx3DVector(0, 0, -1));
    // Otherwise Y is the part of y perpendicular to x, on y's side.
    const KrxMatPlane b(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(1, 1, 0));
    PlaneExpectNearVector(YOf(b), Krx3DVector(0, 1, 0));
    // The dot product is 1.5 and the squared length of x is 3, so half of x is removed: (-2, 0.5,
    // 3) - (0.5, 0.5, 0.5) = (-2.5, 0, 2.5). Its dot product with the given y is positive, so Y
    // stays on that side.
    const KrxMatPlane c(Krx3DPoint(), Krx3DVector(1, 1, 1), Krx3DVector(-2, 0.5, 3));
    PlaneExpectOrthonormal(c);
    EXPECT_GT(YOf(c).Dot(Krx3DVector(-2, 0.5, 3)), 0);
    // Parallel axes keep the world axes.
    const KrxMatPlane d(Krx3DPoint(), Krx3DVector(1, 1, 0), Krx3DVector(-2, -2, 0));
    EXPECT_EQ(XOf(d), Krx3DVector(1, 0, 0));
    EXPECT_EQ(YOf(d), Krx3DVector(0, 1, 0));
}

TEST(KrxMatPlaneTest, DegenerateInputKeepsTheWorldAxes) {
    // A zero axis or a zero normal would give a plane without a normal, on
    // which every point lies: the constructors keep the world axes instead.
    const KrxMatPlane zeroAxis(Krx3DPoint(1, 1, 1), Krx3DVector(0, 0, 0), Krx3DVector(0, 1, 0));
    EXPECT_EQ(XOf(zeroAxis), Krx3DVector(1, 0, 0));
    EXPECT_EQ(YOf(zeroAxis), Krx3DVector(0, 1, 0));
    // The point is 4 above the fallback plane z = 1. With a zero normal its distance would come
    // out as 0 and this check would fail.
    EXPECT_FALSE(zeroAxis.IsOnPlane(Krx3DPoint(1, 1, 5), 1e-6));

    const KrxMatPlane zeroNormal(Krx3DPoint(1, 1, 1), Krx3DVector(0, 0, 0));
    EXPECT_EQ(NormalOf(zeroNormal), Krx3DVector(0, 0, 1));
    EXPECT_FALSE(zeroNormal.IsOnPlane(Krx3DPoint(1, 1, 5), 1e-6));

    // A tiny but non-zero normal is still a direction.
    const KrxMatPlane tiny(Krx3DPoint(), Krx3DVector(0, 1e-20, 0));
    PlaneExpectNearVector(NormalOf(tiny), Krx3DVector(0, 1, 0));
}

TEST(KrxMatPlaneTest, FromNormal) {
    const KrxMatPlane z(Krx3DPoint(), Krx3DVector(0, 0, 1));
    EXPECT_EQ(XOf(z), Krx3DVector(1, 0, 0));
    EXPECT_EQ(YOf(z), Krx3DVector(0, 1, 0));
    // A normal along world X cannot share a plane with that axis, so world Z becomes Y and world Y
    // becomes X. The pair is still right-handed: (0, 1, 0) × (0, 0, 1) = (1, 0, 0).
    const KrxMatPlane x(Krx3DPoint(), Krx3DVector(1, 0, 0));
    EXPECT_EQ(YOf(x), Krx3DVector(0, 0, 1));
    EXPECT_EQ(XOf(x), Krx3DVector(0, 1, 0));
    // Covers a general normal, one pointing exactly against a world axis and one close to an axis
    // without being on it. The axes may fall anywhere in the plane, so just their orthonormality
    // and the normal are checked.
    for (const Krx3DVector& n : {Krx3DVector(1, 2, 3), Krx3DVector(-1, 0, 0), Krx3DVector(0.1, -5, 0.2)}) {
        const KrxMatPlane plane(Krx3DPoint(1, 2, 3), n);
        PlaneExpectOrthonormal(plane);
        PlaneExpectNearVector(NormalOf(plane), n.GetNormalized());
    }
}

TEST(KrxMatPlaneTest, Setters) {
    KrxMatPlane plane(Krx3DPoint(0, 0, 5), Krx3DVector(0, 0, 1));
    // X becomes (0, 1, 0) after normalising. Removing the part of (1, 1, 0) along it leaves (1, 0,
    // 0) for Y, which turns the normal to (0, 0, -1).
    EXPECT_TRUE(plane.SetAxes(Krx3DVector(0, 3, 0), Krx3DVector(1, 1, 0)));
    EXPECT_EQ(XOf(plane), Krx3DVector(0, 1, 0));
    PlaneExpectNearVector(YOf(plane), Krx3DVector(1, 0, 0));
    // The copy records the state before the refused calls. The first of them has parallel axes and
    // the second a zero axis; neither may leave a half-written plane behind.
    const KrxMatPlane before(plane);
    EXPECT_FALSE(plane.SetAxes(Krx3DVector(1, 1, 0), Krx3DVector(2, 2, 0)));
    EXPECT_FALSE(plane.SetAxes(Krx3DVector(0, 0, 0), Krx3DVector(0, 1, 0)));
    EXPECT_TRUE(plane == before);

    // SetNormal keeps X where it can.
    KrxMatPlane p2;
    // The default X, (1, 0, 0), is already perpendicular to (0, -1, 1), so it can stay unchanged
    // while Y turns.
    EXPECT_TRUE(p2.SetNormal(Krx3DVector(0, -1, 1)));
    PlaneExpectNearVector(XOf(p2), Krx3DVector(1, 0, 0));
    PlaneExpectNearVector(NormalOf(p2), Krx3DVector(0, -1, 1).GetNormalized());
    // A normal along the current X falls back to the world-based axes.
    KrxMatPlane p3;
    // The new normal is parallel to the default X, so nothing of that axis is left in the plane.
    // The axes expected below are the ones the constructor picks for a normal along world X.
    EXPECT_TRUE(p3.SetNormal(Krx3DVector(2, 0, 0)));
    PlaneExpectNearVector(YOf(p3), Krx3DVector(0, 0, 1));
    PlaneExpectNearVector(XOf(p3), Krx3DVector(0, 1, 0));
    PlaneExpectNearVector(NormalOf(p3), Krx3DVector(1, 0, 0));
    const KrxMatPlane p3before(p3);
    EXPECT_FALSE(p3.SetNormal(Krx3DVector(0, 0, 0)));
    // A length of 1e-16 is refused just like zero, and the comparison after it shows that neither
    // call touched the plane.
    EXPECT_FALSE(p3.SetNormal(Krx3DVector(1e-16, 0, 0)));
    EXPECT_TRUE(p3 == p3before);
}

TEST(KrxMatPlaneTest, DistancesCoordinatesAndProjection) {
    // The unit normal is (1, -1, 0)/√2. From the origin to p is (3, -3, 4), so the signed distance
    // is 6/√2, about 4.24, and the foot of the perpendicular is (1, 2, 7).
    const KrxMatPlane plane(Krx3DPoint(1, 2, 3), Krx3DVector(1, 1, 0), Krx3DVector(0, 0, 1));
    const Krx3DPoint p(4, -1, 7);
    const double signedDistance = plane.SignedDistanceTo(p);
    // A tolerance of 0 demands that both distances agree to the last bit.
    EXPECT_NEAR(std::fabs(signedDistance), plane.DistanceTo(p), 0);
    EXPECT_EQ(plane.IsOnPositiveSide(p), signedDistance > 0);
    EXPECT_EQ(plane.IsOnNegativeSide(p), signedDistance < 0);
    Krx3DPoint foot;
    plane.ProjectPoint(p, foot);
    EXPECT_NEAR(plane.DistanceTo(foot), 0, 1e-12);
    EXPECT_NEAR(p.DistanceTo(foot), std::fabs(signedDistance), 1e-12);
    double u = 0, v = 0;
    // Plane coordinates drop the part along the normal: p gives u = 0 and v = 4. Going back
    // through PointAt therefore reaches the foot and not p itself.
    plane.GetPlaneCoordinates(p, u, v);
    Krx3DPoint back;
    plane.PointAt(u, v, back);
    PlaneExpectNearPoint(back, foot);
    EXPECT_TRUE(plane.IsOnPlane(foot, 1e-9));
    // The two tolerances bracket the true distance by 0.1 percent, so a wrong scale in IsOnPlane
    // would show up in one of them.
    EXPECT_FALSE(plane.IsOnPlane(p, 0.999 * std::fabs(signedDistance)));
    EXPECT_TRUE(plane.IsOnPlane(p, 1.001 * std::fabs(signedDistance)));
    EXPECT_FALSE(KrxMatPlane().IsOnPlane(Krx3DPoint(5, 5, 1), 1.0));  // strictly below the tolerance
}

TEST(KrxMatPlaneTest, IntersectLine) {
    const KrxMatPlane xy;
    double t = -1, u = -1, v = -1;
    // The parameter counts in lengths of the direction vector, not in units of distance: from z =
    // 3 a step of -6 reaches z = 0 at t = 0.5, although the distance travelled is 3.
    const Krx3DLine down(Krx3DPoint(1, 2, 3), Krx3DVector(0, 0, -6));
    EXPECT_EQ(xy.IntersectLine(down, t, u, v), 1);
    EXPECT_NEAR(t, 0.5, 1e-15);
    EXPECT_NEAR(u, 1, 1e-15);
    EXPECT_NEAR(v, 2, 1e-15);

    // General plane and line: the line point at t is the plane point (u, v).
    const KrxMatPlane plane(Krx3DPoint(1, -1, 2), Krx3DVector(1, 2, -1), Krx3DVector(0, 1, 3));
    // The step between the two points is (-3, -4, 7), and the plane is met at (-7, -12, 25), four
    // such steps from the first point. The line is thus treated as endless, not as a segment
    // between its points.
    const Krx3DLine line(Krx3DPoint(5, 4, -3), Krx3DPoint(2, 0, 4));
    // Stops the test on failure, since t, u and v are of no use below without a proper meeting.
    ASSERT_EQ(plane.IntersectLine(line, t, u, v), 1);
    Krx3DPoint onLine, onPlane;
    line.PointAt(t, onLine);
    plane.PointAt(u, v, onPlane);
    PlaneExpectNearPoint(onLine, onPlane);
    EXPECT_NEAR(plane.DistanceTo(onLine), 0, 1e-12);

    // The variables still hold the non-zero values of the general case, so the zeros expected here
    // must have been written by this call.
    const Krx3DLine inPlane(Krx3DPoint(1, 1, 0), Krx3DVector(3, -1, 0));
    EXPECT_EQ(xy.IntersectLine(inPlane, t, u, v), 2);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 0);
    // Parallel to the plane but 1e-6 above it, which is enough to count as apart.
    const Krx3DLine above(Krx3DPoint(1, 1, 1e-6), Krx3DVector(3, -1, 0));
    EXPECT_EQ(xy.IntersectLine(above, t, u, v), 0);
    // A degenerate line has no direction to meet the plane with.
    const Krx3DLine point(Krx3DPoint(1, 1, 1), Krx3DPoint(1, 1, 1));
    EXPECT_EQ(xy.IntersectLine(point, t, u, v), 0);
}

TEST(KrxMatPlaneTest, IntersectLineNearlyParallel) {
    // |X·(Y × D)| against 1e-15: a unit line direction rising by dz.
    const KrxMatPlane xy;
    // The code changes with the slope first and the height second. Below the slope limit the line
    // counts as parallel, and its height decides between 2 and 0; the distance limit lies between
    // 1e-13 and 1e-11.
    const struct {
        const char* name;
        double dz;
        double height;
        int result;
    } cases[] = {
        {"rises 1e-14: meets", 1e-14, 1, 1},
        {"rises 1e-16: in the plane", 1e-16, 0, 2},
        {"rises 1e-16, 1e-13 above: in the plane", 1e-16, 1e-13, 2},
        {"rises 1e-16, 1e-11 above: apart", 1e-16, 1e-11, 0},
    };
    for (const auto& c : cases) {
        // The X component makes up the rest of the unit length, so dz alone is the slope being
        // tested.
        const Krx3DLine line(Krx3DPoint(0, 0, c.height), Krx3DVector(std::sqrt(1 - c.dz * c.dz), 0, c.dz));
        double t = 0, u = 0, v = 0;
        EXPECT_EQ(xy.IntersectLine(line, t, u, v), c.result) << c.name;
        if (c.result == 1) {
            Krx3DPoint hit;
            // For the slope 1e-14 and height 1 the meeting point lies about 1e14 units away, at a
            // negative t. Its z must still come back to zero.
            line.PointAt(t, hit);
            EXPECT_NEAR(hit.GetZ(), 0, 1e-12) << c.name;
        }
    }
}

TEST(KrxMatPlaneTest, IntersectPlane) {
    const KrxMatPlane xy;
    const KrxMatPlane xz(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    // Starts with unrelated contents, so a call that reports success without writing the line
    // would fail the checks below.
    Krx3DLine line(Krx3DPoint(9, 9, 9), Krx3DVector(0, 0, 7));
    ASSERT_EQ(xy.IntersectPlane(xz, line), 1);
    Krx3DPoint start;
    Krx3DVector direction;
    line.GetPoint(start);
    line.GetDirection(direction);
    PlaneExpectNearPoint(start, Krx3DPoint());
    // The expected sense is the normal of xy crossed with the normal of xz: (0, 0, 1) × (0, -1, 0)
    // = (1, 0, 0).
    PlaneExpectNearVector(direction, Krx3DVector(1, 0, 0));
    EXPECT_EQ(line.GetLength(), 1.0);

    // General planes: the line lies in both, and its start is the point of
    // the line nearest the world origin.
    const KrxMatPlane a(Krx3DPoint(1, 2, 3), Krx3DVector(1, -1, 0.5));
    const KrxMatPlane b(Krx3DPoint(-2, 0, 4), Krx3DVector(0.2, 1, 1));
    ASSERT_EQ(a.IntersectPlane(b, line), 1);
    line.GetPoint(start);
    line.GetDirection(direction);
    // The far point at t = -30 magnifies an error in the direction that would hardly show at t =
    // 1.
    for (const double t : {0.0, 1.0, -30.0}) {
        Krx3DPoint p;
        line.PointAt(t, p);
        EXPECT_NEAR(a.DistanceTo(p), 0, 1e-12);
        EXPECT_NEAR(b.DistanceTo(p), 0, 1e-12);
    }
    // The point of a line nearest the world origin is the one whose position vector is
    // perpendicular to the line.
    EXPECT_NEAR((start - Krx3DPoint()).Dot(direction), 0, 1e-12);

    // Parallel planes: 0 when apart, 2 when the same; the line is untouched.
    const Krx3DLine marker(Krx3DPoint(9, 9, 9), Krx3DVector(0, 0, 7));
    line = marker;
    // The normal is the reverse of that of the XY plane, so parallel has to include opposite
    // normals.
    const KrxMatPlane lifted(Krx3DPoint(0, 0, 1), Krx3DVector(0, 0, -1));
    EXPECT_EQ(xy.IntersectPlane(lifted, line), 0);
    // Neither the origin nor the normal matches the default plane, yet both contain the same
    // points, since this origin also has z = 0.
    const KrxMatPlane same(Krx3DPoint(5, -3, 0), Krx3DVector(0, 0, -1));
    EXPECT_EQ(xy.IntersectPlane(same, line), 2);
    Krx3DPoint markerStart;
    line.GetPoint(start);
    marker.GetPoint(markerStart);
    EXPECT_EQ(start, markerStart);
    // A found intersection has length 1, as checked above, so 7 shows that the marker survived
    // both calls.
    EXPECT_EQ(line.GetLength(), 7.0);
}

TEST(KrxMatPlaneTest, TextAndComparison) {
    // The text holds the X axis, the Y axis and then the origin. Axes use the vector form with a
    // semicolon and a comma, the origin the point form with two semicolons.
    EXPECT_EQ(KrxMatPlane().ToString().ToStdString(),
              "(1.000000;0.000000,0.000000)   (0.000000;1.000000,0.000000)   (0.000000;0.000000;0.000000)");
    EXPECT_TRUE(KrxMatPlane() == KrxMatPlane(Krx3DPoint(), Krx3DVector(0, 0, 1)));
    // The axes are equal here, so the origin alone must make the planes differ.
    EXPECT_TRUE(KrxMatPlane() != KrxMatPlane(Krx3DPoint(0, 0, 1), Krx3DVector(0, 0, 1)));
}

TEST(KrxMatPlaneDisplayTest, SquareAxesAndNormal) {
    const KrxMatPlane plane(Krx3DPoint(1, 2, 3), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    const double size = 2.0;
    auto added = TmpDisplayTestSupport::Added([&] { plane.ShowTmp(4, size); });
    // Eight outline pieces and five lines from the origin. The size is checked with an assertion
    // that ends the test, because the loop below counts on that set.
    ASSERT_EQ(added.size(), 13u);
    // Every element is a line of the plane's colour; the outline pieces run
    // along the square's sides, the others start at the origin.
    int outline = 0, fromOrigin = 0;
    double outlineLength = 0;
    Krx3DPoint normalEnd;
    for (const auto& element : added) {
        Krx3DPoint start, end;
        ASSERT_TRUE(TmpDisplayTestSupport::LineEnds(element, start, end));
        EXPECT_EQ(element->color, 4);
        // The starting point tells the two groups apart: the outline keeps at least the given size
        // away from the origin.
        if (start.DistanceTo(Krx3DPoint(1, 2, 3)) < 1e-12) {
            ++fromOrigin;
            EXPECT_NEAR(start.DistanceTo(end), size, 1e-12);
            // With size 2 the tip of the normal is 2 away from the plane, so 1.0 separates it from
            // lines lying in the plane. If no tip is found, normalEnd stays at its default and the
            // last check fails.
            if (plane.DistanceTo(end) > 1.0) {
                normalEnd = end;
            }
        } else {
            ++outline;
            outlineLength += start.DistanceTo(end);
            double u = 0, v = 0;
            plane.GetPlaneCoordinates(end, u, v);
            EXPECT_NEAR(std::fabs(u), size, 1e-12);  // ends at a corner
            EXPECT_NEAR(std::fabs(v), size, 1e-12);
        }
    }
    EXPECT_EQ(outline, 8);
    EXPECT_EQ(fromOrigin, 5);
    // The corners lie at ±2 in both directions, so a side is 4 long and the perimeter 16, which
    // equals 8 times the size.
    EXPECT_NEAR(outlineLength, 8 * size, 1e-12);
    Krx3DVector n;
    plane.GetNormal(n);
    EXPECT_NEAR(normalEnd.DistanceTo(Krx3DPoint(1, 2, 3) + n * size), 0, 1e-12);
}
