// Slope angles, box classification, required orders, sorted insertion,
// trimming a curve between two points, frame transforms and planes through
// point lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ClosedShapes.h"
#include "QueryShapes.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxSampling.h"

namespace {

// Runs the geometric helper functions on small inputs and compares the results with values worked
// out by hand or computed along another path. Local builders feed the tests: one makes spline
// curves from a simple formula, one makes knot vectors from a list of interior multiplicities, and
// one turns a curve parameter into a point. Curves to be trimmed are copied first, so that the
// untouched original stays the reference. Some outputs start at impossible values, which turns a
// result that was never written into a failure. The tests share no changing state, so they can run
// in any order.
constexpr double kPi = 3.14159265358979323846;

TEST(GeometricUtilityFunctions, AcuteAngleBetweenSlopesMatchesTheLineAngle) {
    const double pairs[][2] = {{0.0, 0.0}, {1e-4, 1e-4}, {1e-4, -1e-4}, {0.3, -0.002}, {-5.0, 2.0}, {1e-5, 0.0}};
    for (const auto& p : pairs) {
        // Independent: the angle between the lines of slopes 1e4 s1 and 1e4 s2.
        double e = std::fabs(std::atan(1e4 * p[0]) - std::atan(1e4 * p[1]));
        // Two lines enclose two angles that add up to pi, and the smaller one counts. Slopes -5
        // and 2 scale to -50000 and 20000; their arctangents lie almost pi apart, which folds to
        // about 7e-5.
        e = std::min(e, kPi - e);
        EXPECT_NEAR(AcuteAngleBetweenSlopes(p[0], p[1]), e, 1e-12);
        EXPECT_GE(AcuteAngleBetweenSlopes(p[0], p[1]), 0.0);
        EXPECT_LE(AcuteAngleBetweenSlopes(p[0], p[1]), kPi / 2 + 1e-15);
    }
    const double s = 0.37;
    // The scaled slopes are 3700 and -1/3700. Their product is -1, so the lines are perpendicular
    // and the angle reaches its upper limit.
    EXPECT_NEAR(AcuteAngleBetweenSlopes(s, -1.0 / (1e8 * s)), kPi / 2, 1e-12);
}

// A side held constant within the tolerance sets iso to 1, and side then tells the low bound (0),
// the high bound (1) or neither (-1). Otherwise the larger extent relative to the reference box
// decides the direction: the wide box has 1.6/2 = 0.8 against 0.5/3, giving 1, and a tie such as
// 1/2 against 1.5/3 also gives 1. A single point is constant both ways and is answered for u,
// hence direction 0 at the corners.
TEST(GeometricUtilityFunctions, ClassifyBoundarySideTable) {
    // Reference box [0, 2] x [1, 4], tolerance 0.001.
    const struct {
        const char* what;
        double a0, b0, a1, b1;
        int direction, iso, side;
    } cases[] = {
        {"on u = ue", 2.0, 1.5, 2.0, 3.0, 0, 1, 1},
        {"on u = us", 0.0005, 1.0, 0.0008, 4.0, 0, 1, 0},
        {"u constant inside", 1.0, 1.5, 1.0, 3.0, 0, 1, -1},
        {"on v = ve", 0.2, 4.0, 1.8, 4.0, 1, 1, 1},
        {"on v = vs", 0.2, 1.0, 1.8, 1.0002, 1, 1, 0},
        {"v constant inside", 0.2, 2.0, 1.8, 2.0, 1, 1, -1},
        {"wide box inside", 0.2, 2.0, 1.8, 2.5, 1, 0, -1},
        {"tall box inside", 0.9, 1.2, 1.1, 3.9, 0, 0, -1},
        {"box across the high corner", 1.5, 3.5, 2.5, 4.5, 1, 0, -1},
        {"box across the low corner, taller", -0.1, 0.5, 0.1, 1.5, 0, 0, -1},
        {"point on the high corner", 2.0, 4.0, 2.0, 4.0, 0, 1, 1},
        {"point on the low corner", 0.0, 1.0, 0.0, 1.0, 0, 1, 0},
        {"point on the corner (us, ve)", 0.0, 4.0, 0.0, 4.0, 0, 1, 0},
        {"equal relative extents", 0.5, 1.5, 1.5, 3.0, 1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither output can legitimately be -7, so a call that leaves one unwritten fails below.
        int iso = -7;
        int side = -7;
        EXPECT_EQ(ClassifyBoundarySide(0.0, 1.0, 2.0, 4.0, c.a0, c.b0, c.a1, c.b1, iso, side, 0.001), c.direction);
        EXPECT_EQ(iso, c.iso);
        EXPECT_EQ(side, c.side);
    }
    // A reference box without extent and values that are not numbers give
    // an answer, not a fault.
    int iso = 0;
    int side = 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int d = ClassifyBoundarySide(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, iso, side, 0.001);
    EXPECT_TRUE(d == 0 || d == 1);
    // With a NaN as the low u value the expected answer is that of the tie case, direction 1 and
    // not constant. The side is left unchecked here.
    EXPECT_EQ(ClassifyBoundarySide(0.0, 1.0, 2.0, 4.0, nan, 1.0, 1.0, 2.0, iso, side, 0.001), 1);
    EXPECT_EQ(iso, 0);
}

// Builds a clamped curve through the control points (i, sin(0.7 i), 0.1 i^2) with uniform knots 0,
// 1, 2 and so on. A rational curve gets the repeating weights 1, 1.1 and 1.2, stored with
// coordinates already multiplied by the weight. It needs at least as many points as the order, or
// no span is left.
HevKrRefPtr<KrxNurbsMonoForm> Family(int order, int points, bool rational) {
    std::vector<double> values;
    for (int i = 0; i < points; ++i) {
        const double w = rational ? 1.0 + 0.1 * (i % 3) : 1.0;
        values.insert(values.end(), {w * i, w * std::sin(i * 0.7), w * 0.1 * i * i});
        if (rational) {
            values.push_back(w);
        }
    }
    // The multiplicities must add up to points + order. Order 4 with 6 points gives 3 spans and
    // multiplicities 4, 1, 1, 4, which sum to 10.
    const int spans = points - order + 1;
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(k);
        mult.push_back(k == 0 || k == spans ? order : 1);
    }
    KrxKnotVector kv(order, spans + 1, knots.data(), mult.data());
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, kv, rational ? 4 : 3, 1, rational));
}

// A rational curve of order 4 needs 7, while one of order 9 keeps its 9; polynomial curves keep
// their own order. A line and a null curve both give 4. That 4 is no lower limit for spline curves
// in the mono form query, since the polynomial of order 3 still gives 3.
TEST(GeometricUtilityFunctions, RequiredCurveOrders) {
    EXPECT_EQ(RequiredCurveOrder(Family(4, 6, true).Get()), 7);
    EXPECT_EQ(RequiredCurveOrder(Family(9, 10, true).Get()), 9);
    EXPECT_EQ(RequiredCurveOrder(Family(5, 7, false).Get()), 5);
    EXPECT_EQ(RequiredMonoFormOrder(Family(3, 5, false).Get()), 3);
    KrxLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 3));
    EXPECT_EQ(RequiredCurveOrder(&line), 4);
    EXPECT_EQ(RequiredCurveOrder(nullptr), 4);
    EXPECT_EQ(RequiredMonoFormOrder(nullptr), 4);
}

TEST(GeometricUtilityFunctions, RequiredSurfaceOrders) {
    int spans = -1;
    // The sphere is rational with varying weights in both directions.
    KrxNurbsDiPar sphere = ClosedShapes::Sphere(1.0, Krx3DPoint());
    // The last argument is a lower limit on the order: with 2 the sphere gives 7, with 8 it gives
    // 8. The span count is a separate output and differs between the two directions.
    EXPECT_EQ(RequiredSurfaceOrder(1, &sphere, &spans, 2), 7);
    EXPECT_EQ(spans, 2);
    EXPECT_EQ(RequiredSurfaceOrder(0, &sphere, &spans, 8), 8);
    EXPECT_EQ(spans, 4);
    // The cylinder's rows along U have constant weights on the start
    // boundary of V; along V they vary.
    KrxNurbsDiPar cylinder = ClosedShapes::Cylinder(1.0, 2.0);
    EXPECT_EQ(RequiredSurfaceOrder(1, &cylinder, &spans, 1), 2);
    EXPECT_EQ(spans, 1);
    // The span output may be null when just the order is wanted.
    EXPECT_EQ(RequiredSurfaceOrder(2, &cylinder, nullptr, 1), 7);
    // A polynomial patch keeps its orders.
    KrxNurbsDiPar plane = ClosedShapes::PlanePatch(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    EXPECT_EQ(RequiredSurfaceOrder(1, &plane, &spans, 1), 2);
    EXPECT_EQ(RequiredSurfaceOrder(0, &plane, &spans, 4), 4);
    // Without a surface the lower limit itself comes back and the span count is set to 0,
    // replacing the value of the call before.
    EXPECT_EQ(RequiredSurfaceOrder(1, nullptr, &spans, 5), 5);
    EXPECT_EQ(spans, 0);
}

TEST(GeometricUtilityFunctions, InsertSortedUniqueKeepsOrderAndSkipsNearDuplicates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x, tolerance;
        std::vector<double> expected;
    } cases[] = {
        {2.5, 0.001, {1, 2, 2.5, 3}}, {2.0004, 0.001, {1, 2, 3}},          {4.0, 0.001, {1, 2, 3, 4}},
        {0.5, 0.001, {0.5, 1, 2, 3}}, {2.0004, 0.0001, {1, 2, 2.0004, 3}}, {nan, 0.001, {1, 2, 3}},
    };
    // The tolerance decides whether 2.0004 is a duplicate of 2: within 0.001 it is dropped, within
    // 0.0001 it is inserted. A NaN has no place in a sorted list and must leave it as it was.
    for (const auto& c : cases) {
        std::vector<double> values = {1, 2, 3};
        InsertSortedUnique(values, c.x, c.tolerance);
        // Exact comparison is right here, because values are inserted as given and never averaged
        // with a neighbour.
        EXPECT_EQ(values, c.expected);
    }
    std::vector<double> empty;
    InsertSortedUnique(empty, 7.0, 0.001);
    EXPECT_EQ(empty, std::vector<double>{7.0});
}

Krx3DPoint GeometricUtilityFunctionsPointAt(const KrxCurve& c, double t) {
    // The buffer has room for three coordinates and starts uninitialised, so this suits curves
    // that evaluate to exactly three.
    double p[3];
    c.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// The flag matters only when the first point lies after the second along the curve. Then it turns
// the result around so that it runs from the first point to the second; without it the curve keeps
// its direction. Points already in order are never reversed.
TEST(GeometricUtilityFunctions, TrimCurveBetweenPointsKeepsTheStretchBetween) {
    HevKrRefPtr<KrxNurbsMonoForm> original = QueryShapes::WavyCubic();
    const Krx3DPoint a = GeometricUtilityFunctionsPointAt(*original, 0.3);
    const Krx3DPoint b = GeometricUtilityFunctionsPointAt(*original, 0.72);
    const Krx3DPoint inside = GeometricUtilityFunctionsPointAt(*original, 0.5);
    const struct {
        const char* what;
        Krx3DPoint first, second;
        bool reverse;
        Krx3DPoint start, end;
    } cases[] = {
        {"in order", a, b, false, a, b},
        {"in order, reverse flag", a, b, true, a, b},
        {"B before A, no flag", b, a, false, a, b},
        {"B before A, reversed", b, a, true, b, a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Trimming changes the curve in place, so each case starts from its own copy.
        HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*original));
        TrimCurveBetweenPoints(curve.Get(), c.first, c.second, c.reverse);
        double s = 0.0;
        double e = 0.0;
        // The ends are read back from the trimmed curve, because its domain need not be 0.3 to
        // 0.72 any more, above all after a reversal.
        curve->GetDomain(s, e);
        EXPECT_LT(GeometricUtilityFunctionsPointAt(*curve, s).DistanceTo(c.start), 1e-7);
        EXPECT_LT(GeometricUtilityFunctionsPointAt(*curve, e).DistanceTo(c.end), 1e-7);
        // The kept stretch is the original's: its middle point lies on it and
        // the length is the original's length between the two points.
        double t = 0.0;
        curve->ClosestParameter(inside, t);
        EXPECT_LT(GeometricUtilityFunctionsPointAt(*curve, t).DistanceTo(inside), 1e-7);
        // Length does not depend on direction or parametrization, so one comparison serves the
        // reversed case too.
        EXPECT_NEAR(curve->Length(s, e, 0), original->Length(0.3, 0.72, 0), 1e-6);
    }
}

// When the two points leave nothing to cut off, or do not define a stretch, the shape must stay
// the same. The first case is 0.0004 away from the start and still counts as the end. Swapped ends
// with the flag set reverse the curve without trimming it; a repeated point or a NaN does not even
// reverse it.
TEST(GeometricUtilityFunctions, TrimCurveAtTheEndsOrWithBadPointsKeepsTheCurve) {
    HevKrRefPtr<KrxNurbsMonoForm> original = QueryShapes::WavyCubic();
    Krx3DPoint e0;
    Krx3DPoint e1;
    original->GetEndControlPoints(e0, e1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        Krx3DPoint a, b;
        bool reverse, reversed;
    } cases[] = {
        {"ends", e0 + Krx3DVector(0.0004, 0, 0), e1, false, false},
        {"ends swapped, reversed", e1, e0, true, true},
        {"ends swapped, no flag", e1, e0, false, false},
        {"same point twice", GeometricUtilityFunctionsPointAt(*original, 0.4), GeometricUtilityFunctionsPointAt(*original, 0.4), true, false},
        {"point not a number", Krx3DPoint(nan, 0, 0), GeometricUtilityFunctionsPointAt(*original, 0.4), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*original));
        TrimCurveBetweenPoints(curve.Get(), c.a, c.b, c.reverse);
        // Cutting at an inner parameter could leave the shape right but change the number of
        // control points, so the count is checked as well.
        EXPECT_EQ(curve->GetNumberOfControlPoints(), original->GetNumberOfControlPoints());
        for (double t : {0.0, 0.25, 0.6, 1.0}) {
            // For the reversed case the sample at 0.25 has to match the original at 0.75. The
            // original is evaluated directly at these values, which relies on its domain being 0
            // to 1.
            const Krx3DPoint expected = GeometricUtilityFunctionsPointAt(*original, c.reversed ? 1.0 - t : t);
            double s = 0.0;
            double e = 0.0;
            curve->GetDomain(s, e);
            EXPECT_LT(GeometricUtilityFunctionsPointAt(*curve, s + t * (e - s)).DistanceTo(expected), 1e-9);
        }
    }
    // A null curve must be accepted and ignored; returning at all is the check.
    TrimCurveBetweenPoints(nullptr, e0, e1, true);
}

TEST(GeometricUtilityFunctions, FrameToFrameTransformCarriesOneFrameOntoTheOther) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 20; ++i) {
        // C++ leaves the order in which these arguments are evaluated open, so the frames may
        // differ between compilers despite the fixed seed. The checks below hold for whatever
        // frames result.
        const KrxMatPlane source(Krx3DPoint(unit(rng), unit(rng), unit(rng)),
                                 Krx3DVector(unit(rng), unit(rng), unit(rng)),
                                 Krx3DVector(unit(rng), unit(rng), unit(rng)));
        const KrxMatPlane target(Krx3DPoint(unit(rng), unit(rng), unit(rng)),
                                 Krx3DVector(unit(rng), unit(rng), unit(rng)),
                                 Krx3DVector(unit(rng), unit(rng), unit(rng)));
        Krx3DVector translation;
        Krx3x3Matrix rotation;
        Krx3DPoint origin;
        FrameToFrameTransform(translation, rotation, origin, source, target);
        Krx3DVector sx, sy, tx, ty;
        // The axes are read back from the planes, since the random vectors passed in are neither
        // unit length nor perpendicular.
        source.GetAxes(sx, sy);
        target.GetAxes(tx, ty);
        EXPECT_LT((rotation * sx - tx).Length(), 1e-12);
        EXPECT_LT((rotation * sy - ty).Length(), 1e-12);
        // The third axes must match too. Together with the determinant of 1 this rules out a
        // mirrored frame, which matching X and Y alone would not.
        EXPECT_LT((rotation * sx.Cross(sy) - tx.Cross(ty)).Length(), 1e-12);
        EXPECT_NEAR(rotation.Determinant(), 1.0, 1e-12);
        Krx3DPoint so, to;
        source.GetOrigin(so);
        target.GetOrigin(to);
        EXPECT_EQ(origin, to);
        // The translation is the plain difference of the origins, not mixed with the rotation.
        // Moving by it first and then turning about the returned origin takes the source origin to
        // the target origin and leaves it there.
        EXPECT_LT((translation - (to - so)).Length(), 1e-15);
    }
}

TEST(GeometricUtilityFunctions, PlaneFromPointList) {
    KrxMatPlane plane;
    const std::vector<Krx3DPoint> three = {Krx3DPoint(1, 1, 1), Krx3DPoint(1, 3, 1), Krx3DPoint(4, 1, 1)};
    ASSERT_TRUE(PlaneFromPointList(three, plane));
    Krx3DPoint o;
    Krx3DVector x, y;
    plane.GetOrigin(o);
    plane.GetAxes(x, y);
    EXPECT_EQ(o, three[0]);
    // X runs from the first point to the last, here from (1, 1, 1) to (4, 1, 1), although the
    // second point lies along Y. The middle point only settles which side Y points to.
    EXPECT_LT((x - Krx3DVector(1, 0, 0)).Length(), 1e-15);
    EXPECT_LT((y - Krx3DVector(0, 1, 0)).Length(), 1e-15);

    // Five points: Y towards the centroid of the three inner ones; every
    // point of the (planar) list lies on the plane.
    const std::vector<Krx3DPoint> five = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 1), Krx3DPoint(2, 3, 2),
                                          Krx3DPoint(3, 1, 3), Krx3DPoint(4, 0, 4)};
    ASSERT_TRUE(PlaneFromPointList(five, plane));
    for (const Krx3DPoint& p : five) {
        EXPECT_LT(plane.DistanceTo(p), 1e-12);
    }
    plane.GetAxes(x, y);
    // The inner points have the centroid (2, 2, 2). Y must lean towards it from the origin, which
    // fixes the sign of the normal.
    EXPECT_GT(y.Dot(Krx3DVector(2, 2, 2) - Krx3DVector(0, 0, 0)), 0.0);

    // Too few points, collinear points, points that are not numbers: false,
    // and the plane keeps every value it had.
    const KrxMatPlane before = plane;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<Krx3DPoint>> bad = {
        {Krx3DPoint(9, 9, 9), Krx3DPoint(1, 0, 0)},
        {Krx3DPoint(9, 9, 9), Krx3DPoint(10, 10, 10), Krx3DPoint(11, 11, 11)},
        {Krx3DPoint(9, 9, 9), Krx3DPoint(nan, 0, 0), Krx3DPoint(1, 0, 0)},
    };
    for (const auto& points : bad) {
        EXPECT_FALSE(PlaneFromPointList(points, plane));
        // The bad lists all begin at (9, 9, 9), which is not the plane's origin, so an origin
        // stored before the list is rejected would be noticed.
        EXPECT_EQ(plane, before);
    }
}

// Builds a clamped knot vector with knots at 0, 1, 2 and so on, where the list gives the
// multiplicity of each interior knot. An empty list leaves the knots 0 and 1, a single span.
KrxKnotVector Knots(int order, const std::vector<int>& interior) {
    std::vector<double> k = {0.0};
    std::vector<int> m = {order};
    for (std::size_t i = 0; i < interior.size(); ++i) {
        k.push_back(static_cast<double>(i + 1));
        m.push_back(interior[i]);
    }
    k.push_back(static_cast<double>(interior.size() + 1));
    m.push_back(order);
    return KrxKnotVector(order, static_cast<int>(k.size()), k.data(), m.data());
}

// At a knot of multiplicity m a curve of order k is continuous up to derivative k - 1 - m, so m =
// k - 3 means exactly C2. At order 5 that is multiplicity 2; the simple knot there is C3 and is
// not counted. Orders 3 and 2 would need multiplicity 0 or -1, so they count none.
TEST(GeometricUtilityFunctions, CountC2InteriorKnotsCountsKnotsOfMultiplicityOrderMinusThree) {
    const struct {
        int order;
        std::vector<int> interior;
        int expected;
    } cases[] = {
        {4, {1, 2, 3, 1}, 2},        // simple knots of a cubic are C2
        {5, {1, 2, 3, 4, 2, 2}, 3},  // multiplicity 2 at order 5
        {6, {1, 2, 3, 4, 5, 3}, 2},
        {7, {4, 4, 1, 6}, 2},
        {3, {1, 2, 1}, 0},  // no multiplicity is 0
        {2, {1, 1}, 0},
        {4, {}, 0},  // a single span
        {8, {5, 5, 5, 5}, 4},
    };
    for (const auto& c : cases) {
        const KrxKnotVector knots = Knots(c.order, c.interior);
        EXPECT_EQ(CountC2InteriorKnots(&knots), c.expected) << "order " << c.order;
    }
    EXPECT_EQ(CountC2InteriorKnots(nullptr), 0);
}

}  // namespace
