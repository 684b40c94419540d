// Crossings of curves with planes (the Newton search over Greville chords and
// the least-squares section of single curves and wires) against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QueryShapes.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxCrvPlaneIntersect.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxMathSectionPlaneCurve.h"

namespace {

Krx3DPoint PointAt(const KrxCurve& c, double t) {
    double p[3];
    c.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Circle of radius 2 about the origin in z = 0, four quarters on [0, 4].
HevKrRefPtr<KrxNurbsMonoForm> CurvePlaneIntersectCircle() {
    const double centre[3] = {0.0, 0.0, 0.0};
    return QueryShapes::CircleArc(2.0, centre, 4);
}

// A straight cubic from (0, 0, 0) to (3, 1.5, 0.6) with uneven control
// point spacing (so that the parameter is not proportional to length).
HevKrRefPtr<KrxNurbsMonoForm> StraightCubic() {
    std::vector<double> p;
    const double f[6] = {0.0, 0.1, 0.35, 0.5, 0.8, 1.0};
    for (double s : f) {
        p.insert(p.end(), {3.0 * s, 1.5 * s, 0.6 * s});
    }
    return QueryShapes::Polynomial(p, 4);
}

TEST(CurvePlaneIntersect, CircleCrossingNearestToThePlanePoint) {
    HevKrRefPtr<KrxNurbsMonoForm> circle = CurvePlaneIntersectCircle();
    const double root3 = std::sqrt(3.0);
    const struct {
        Krx3DPoint q;
        Krx3DVector n;
        Krx3DPoint expected;
    } cases[] = {
        {Krx3DPoint(1, 1.5, 0), Krx3DVector(1, 0, 0), Krx3DPoint(1, root3, 0)},
        {Krx3DPoint(1, -1.5, 0), Krx3DVector(1, 0, 0), Krx3DPoint(1, -root3, 0)},
        {Krx3DPoint(-1.9, 0.2, 0), Krx3DVector(-3, 0, 0), Krx3DPoint(-1.9, std::sqrt(4.0 - 1.9 * 1.9), 0)},
        // Plane y = x: crossings at 45 and 225 degrees.
        {Krx3DPoint(-1, -1, 0), Krx3DVector(1, -1, 0), Krx3DPoint(-std::sqrt(2.0), -std::sqrt(2.0), 0)},
    };
    for (const auto& c : cases) {
        KrxCrvPlaneIntersect intersect(circle.Get());
        double t = -1.0;
        ASSERT_TRUE(intersect.Intersect(c.q, c.n, t));
        EXPECT_LT(PointAt(*circle, t).DistanceTo(c.expected), 1e-7);
        EXPECT_NEAR(intersect.GetDistanceToReference(), c.q.DistanceTo(PointAt(*circle, t)), 1e-12);
    }
}

TEST(CurvePlaneIntersect, LocalSearchReachesTheCrossingNearItsStart) {
    HevKrRefPtr<KrxNurbsMonoForm> circle = CurvePlaneIntersectCircle();
    const double root3 = std::sqrt(3.0);
    KrxCrvPlaneIntersect intersect(circle.Get());
    // Plane x = 1 crosses at 60 degrees (t in the first quarter) and 300
    // degrees (the last quarter).
    double t = 0.5;
    ASSERT_TRUE(intersect.IntersectNear(Krx3DPoint(1, 0, 0), Krx3DVector(1, 0, 0), t));
    EXPECT_LT(PointAt(*circle, t).DistanceTo(Krx3DPoint(1, root3, 0)), 1e-7);
    t = 3.6;
    ASSERT_TRUE(intersect.IntersectNear(Krx3DPoint(1, 0, 0), Krx3DVector(1, 0, 0), t));
    EXPECT_LT(PointAt(*circle, t).DistanceTo(Krx3DPoint(1, -root3, 0)), 1e-7);
    EXPECT_TRUE(intersect.IsLocalMode());
}

TEST(CurvePlaneIntersect, StraightCurveCrossesWhereThePlaneCutsTheLine) {
    HevKrRefPtr<KrxNurbsMonoForm> line = StraightCubic();
    const Krx3DPoint a(0, 0, 0);
    const Krx3DVector d(3, 1.5, 0.6);
    const Krx3DVector normals[] = {Krx3DVector(1, 0, 0), Krx3DVector(0.3, -0.2, 1), Krx3DVector(1, 1, 1)};
    const double fractions[] = {0.05, 0.42, 0.97};
    for (const Krx3DVector& n : normals) {
        for (double f : fractions) {
            const Krx3DPoint q = a + d * f + n.Cross(Krx3DVector(0.1, 0.7, -0.2));  // a point of the plane
            KrxCrvPlaneIntersect intersect(line.Get());
            double t = 0.0;
            ASSERT_TRUE(intersect.Intersect(q, n, t));
            EXPECT_LT(PointAt(*line, t).DistanceTo(a + d * f), 1e-7);
            EXPECT_GT(intersect.GetParameterAccuracy(), 0.0);
        }
    }
}

TEST(CurvePlaneIntersect, TouchingPlaneIsReachedFromTheSide) {
    HevKrRefPtr<KrxNurbsMonoForm> circle = CurvePlaneIntersectCircle();
    // y = 2 touches the circle at (0, 2, 0), the end of the first quarter.
    KrxCrvPlaneIntersect intersect(circle.Get());
    for (double start : {0.6, 0.95, 1.5}) {
        double t = start;
        ASSERT_TRUE(intersect.IntersectNear(Krx3DPoint(0, 2, 0), Krx3DVector(0, 1, 0), t));
        // |g| < 1e-8 at a touching point leaves the point within about
        // sqrt(2 r 1e-8) of the contact.
        EXPECT_LT(PointAt(*circle, t).DistanceTo(Krx3DPoint(0, 2, 0)), 1e-3);
    }
    double g = 0.0;
    ASSERT_TRUE(intersect.Intersect(Krx3DPoint(0, 2, 0), Krx3DVector(0, 1, 0), g));
    EXPECT_LT(PointAt(*circle, g).DistanceTo(Krx3DPoint(0, 2, 0)), 1e-3);
    // y = 2.1 lies beyond the circle: no crossing.
    double u = 0.8;
    EXPECT_FALSE(intersect.IntersectNear(Krx3DPoint(0, 2.1, 0), Krx3DVector(0, 1, 0), u));
}

TEST(CurvePlaneIntersect, ExtendedIntervalFindsCrossingsBeyondTheDomain) {
    HevKrRefPtr<KrxNurbsMonoForm> line = StraightCubic();
    KrxCrvPlaneIntersect intersect(line.Get());
    double t = 0.0;
    // x = -0.45 lies before the start.
    EXPECT_FALSE(intersect.Intersect(Krx3DPoint(-0.45, 0, 0), Krx3DVector(1, 0, 0), t));
    intersect.SetExtendedDomain(0.5);
    line->SetExtrapolation(0);
    ASSERT_TRUE(intersect.Intersect(Krx3DPoint(-0.45, 0, 0), Krx3DVector(1, 0, 0), t));
    // The curve's own setting is left as it was.
    EXPECT_FALSE(line->GetExtrapolation());
    EXPECT_LT(t, 0.0);
    line->SetExtrapolation(1);
    EXPECT_NEAR(PointAt(*line, t).GetX(), -0.45, 1e-7);
}

TEST(CurvePlaneIntersect, MissesAndBadInputAreFalse) {
    HevKrRefPtr<KrxNurbsMonoForm> circle = CurvePlaneIntersectCircle();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        Krx3DPoint q;
        Krx3DVector n;
    } cases[] = {
        {"plane beside the circle", Krx3DPoint(5, 0, 0), Krx3DVector(1, 0, 0)},
        {"plane parallel to the circle", Krx3DPoint(0, 0, 1), Krx3DVector(0, 0, 1)},
        {"zero normal", Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 0)},
        {"normal not a number", Krx3DPoint(0, 0, 0), Krx3DVector(nan, 1, 0)},
        {"point not a number", Krx3DPoint(nan, 0, 0), Krx3DVector(1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KrxCrvPlaneIntersect intersect(circle.Get());
        double t = 0.5;
        EXPECT_FALSE(intersect.Intersect(c.q, c.n, t));
        double u = 0.5;
        EXPECT_FALSE(intersect.IntersectNear(c.q, c.n, u));
    }
    KrxCrvPlaneIntersect empty;
    double t = 0.0;
    EXPECT_FALSE(empty.Intersect(Krx3DPoint(), Krx3DVector(1, 0, 0), t));
}

TEST(PlaneSection, StartSearchTakesTheBestSampleOrSignChangeMidpoint) {
    HevKrRefPtr<KrxNurbsMonoForm> line = StraightCubic();
    // Plane x = 1.1 crosses the straight curve once.
    const KrxMatPlane plane(Krx3DPoint(1.1, 0, 0), Krx3DVector(1, 0, 0));
    for (int multiplier : {0, 1, 3}) {
        KrxMathSectionPlaneCurve section(plane, line.Get());
        double t = -1.0;
        const double best = section.FindStartValue(t, multiplier);
        // Independent scan: the same samples and sign-change midpoints.
        const int n = 10 * std::max(multiplier, 1);
        double expected = 1e59;
        double previous = 0.0;
        for (int i = 0; i < n; ++i) {
            const double ti = static_cast<double>(i) / (n - 1);
            const double d = PointAt(*line, ti).GetX() - 1.1;
            expected = std::min(expected, std::fabs(d));
            if (i > 0 && d * previous < 0.0) {
                const double tm = (ti + static_cast<double>(i - 1) / (n - 1)) / 2.0;
                expected = std::min(expected, std::fabs(PointAt(*line, tm).GetX() - 1.1));
            }
            previous = d;
        }
        EXPECT_DOUBLE_EQ(best, expected);
        EXPECT_NEAR(std::fabs(PointAt(*line, t).GetX() - 1.1), best, 1e-15);
        // The solve from there lands on the plane.
        section.Solve(&t);
        EXPECT_NEAR(PointAt(*line, t).GetX(), 1.1, 1e-7);
    }
    // A plane the curve never reaches: the start is the nearest sample.
    KrxMathSectionPlaneCurve far(KrxMatPlane(Krx3DPoint(5, 0, 0), Krx3DVector(1, 0, 0)), line.Get());
    double t = -1.0;
    EXPECT_NEAR(far.FindStartValue(t, 1), 2.0, 1e-12);
    EXPECT_EQ(t, 1.0);
}

TEST(PlaneSection, CurveAndWireSectionPoints) {
    HevKrRefPtr<KrxNurbsMonoForm> circle = CurvePlaneIntersectCircle();
    HevKrRefPtr<KrxNurbsMonoForm> line = StraightCubic();
    const KrxMatPlane plane(Krx3DPoint(1, 0, 0), Krx3DVector(1, 0, 0));
    std::vector<Krx3DPoint> points;
    const double d = CurvePlaneSectionPoint(circle.Get(), plane, points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_LT(d, 1e-7);
    EXPECT_NEAR(points[0].GetX(), 1.0, 1e-7);
    EXPECT_NEAR(std::hypot(points[0].GetX(), points[0].GetY()), 2.0, 1e-9);

    // A plane out of reach still gives the nearest point, and its distance.
    const KrxMatPlane far(Krx3DPoint(0, 0, 3), Krx3DVector(0, 0, 1));
    EXPECT_NEAR(CurvePlaneSectionPoint(line.Get(), far, points), 3.0 - 0.6, 1e-6);
    EXPECT_EQ(points.size(), 2u);
    EXPECT_EQ(CurvePlaneSectionPoint(nullptr, plane, points), -1.0);
    EXPECT_EQ(points.size(), 2u);

    KrxCurve* curves[2] = {circle.Get(), line.Get()};
    KrxWire wire(curves, 2);
    // x = 1 meets both curves; z = 0.3 only the straight one (at half way).
    ASSERT_TRUE(WirePlaneSectionPoints(&wire, plane, points));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].DistanceTo(Krx3DPoint(1, 0.5, 0.2)), 0.0, 1e-7);
    ASSERT_TRUE(WirePlaneSectionPoints(&wire, KrxMatPlane(Krx3DPoint(0, 0, 0.3), Krx3DVector(0, 0, 1)), points));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].DistanceTo(Krx3DPoint(1.5, 0.75, 0.3)), 0.0, 1e-7);
    EXPECT_FALSE(WirePlaneSectionPoints(&wire, far, points));
    EXPECT_TRUE(points.empty());
    points.push_back(Krx3DPoint());
    EXPECT_FALSE(WirePlaneSectionPoints(nullptr, plane, points));
    EXPECT_TRUE(points.empty());
}

TEST(PlaneSection, CurveWithoutFinitePointGivesNoSection) {
    std::vector<double> p = {0, 0, 0, 1, std::numeric_limits<double>::quiet_NaN(), 0, 2, 0, 0, 3, 1, 0};
    HevKrRefPtr<KrxNurbsMonoForm> bad = QueryShapes::Polynomial(p, 4);
    std::vector<Krx3DPoint> points;
    const KrxMatPlane plane(Krx3DPoint(1, 0, 0), Krx3DVector(1, 0, 0));
    EXPECT_EQ(CurvePlaneSectionPoint(bad.Get(), plane, points), -1.0);
    EXPECT_TRUE(points.empty());
    KrxCrvPlaneIntersect intersect(bad.Get());
    double t = 0.0;
    EXPECT_FALSE(intersect.Intersect(Krx3DPoint(1, 0, 0), Krx3DVector(1, 0, 0), t));
}

}  // namespace
