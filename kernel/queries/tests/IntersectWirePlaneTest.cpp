// Every crossing of a wire with a plane: on the plane and on the wire, in
// the wire's order, a junction crossing given once, and as many as a
// brute-force count of sign changes over dense samples finds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QueryShapes.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxIntersectWirePlane.h"

namespace {

// Runs IntersectWirePlane on circle arcs and on a wire of two free-form curves, and checks the
// returned count and the two output vectors. The vectors are read in parallel: points[i] is the
// crossing at wire parameter parameters[i]. Expected values come from closed forms on the circle,
// and on the free-form wire from sampling its curves separately, so the count is not taken from
// the search under test. The last case feeds input with no crossing and expects both vectors
// emptied.
Krx3DPoint WpPointAt(const KrxCurve& c, double t) {
    double p[3];
    c.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// The distance of a point from the curve, by its own nearest-point search.
double WpDistance(KrxCurve& c, const Krx3DPoint& p) {
    // The distance is taken to a real curve point, so a search that ends at the wrong foot can
    // only enlarge it and cannot hide a stray crossing.
    double t = 0.0;
    c.ClosestParameter(p, t);
    return WpPointAt(c, t).DistanceTo(p);
}

// Sign changes of the signed distance over n samples of each curve.
int WpBruteForce(const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves, const KrxMatPlane& plane, int n) {
    int count = 0;
    for (const auto& c : curves) {
        // Restarted for each curve, so the step from one curve's end to the next one's start is
        // not compared.
        double previous = plane.SignedDistanceTo(WpPointAt(*c, c->GetStartParameter()));
        for (int i = 1; i <= n; ++i) {
            const double t = c->GetStartParameter() + (c->GetEndParameter() - c->GetStartParameter()) * i / n;
            const double f = plane.SignedDistanceTo(WpPointAt(*c, t));
            // Zero sides with the positive values, so a crossing that hits a sample exactly gives
            // one change, not two. Two crossings inside one step leave the sign as it was and are
            // not counted, hence the dense sampling.
            if ((f < 0.0) != (previous < 0.0)) ++count;
            previous = f;
        }
    }
    return count;
}

TEST(IntersectWirePlane, ACircleMeetsAPlaneAtItsClosedFormPointsInTheWiresOrder) {
    const double centre[3] = {0.0, 0.0, 0.0};
    HevKrRefPtr<KrxNurbsMonoForm> circle = QueryShapes::CircleArc(2.0, centre, 4);
    KrxWire wire(*circle);
    std::vector<Krx3DPoint> points;
    std::vector<double> parameters;
    // ASSERT, because the lines below index both vectors at 0 and 1.
    ASSERT_EQ(IntersectWirePlane(wire, KrxMatPlane(Krx3DPoint(1, 0, 0), Krx3DVector(1, 0, 0)), points, parameters), 2);
    // On radius 2 at x = 1, y is plus or minus sqrt(4 - 1).
    const double root3 = std::sqrt(3.0);
    // Counter-clockwise from (2, 0): 60 degrees first, then 300.
    EXPECT_LT(points[0].DistanceTo(Krx3DPoint(1, root3, 0)), 1e-9);
    EXPECT_LT(points[1].DistanceTo(Krx3DPoint(1, -root3, 0)), 1e-9);
    // Wire parameters are arc lengths: 2 pi / 3 and 10 pi / 3.
    EXPECT_NEAR(parameters[0], 2.0 * QueryShapes::kPi / 3.0, 1e-6);
    EXPECT_NEAR(parameters[1], 10.0 * QueryShapes::kPi / 3.0, 1e-6);
    double at[3];
    // Evaluating the wire at the returned parameter must land on the returned point, which ties
    // the two vectors together.
    wire.Evaluate(parameters[1], at);
    EXPECT_LT(Krx3DPoint(at[0], at[1], at[2]).DistanceTo(points[1]), 1e-6);
}

TEST(IntersectWirePlane, AWavyWireGivesEveryCrossingOnBothOnce) {
    HevKrRefPtr<KrxNurbsMonoForm> wavy = QueryShapes::WavyCubic();
    HevKrRefPtr<KrxNurbsMonoForm> hairpin = QueryShapes::Hairpin();
    const std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves = {wavy, hairpin};
    KrxWire wire(std::vector<HevKrRefPtr<KrxCurve>>{HevKrRefPtr<KrxCurve>(wavy.Get()), HevKrRefPtr<KrxCurve>(hairpin.Get())});
    // Two of the normals are oblique, so the crossings are not tied to a single coordinate.
    const KrxMatPlane planes[] = {
        KrxMatPlane(Krx3DPoint(0, 0.2, 0), Krx3DVector(0, 1, 0)),
        KrxMatPlane(Krx3DPoint(3.3, 0, 0), Krx3DVector(1, 0.3, 0.1)),
        KrxMatPlane(Krx3DPoint(0, 0, 1.0), Krx3DVector(0.2, 0, 1)),
        KrxMatPlane(Krx3DPoint(5, 0.5, 0), Krx3DVector(1, 0, 0)),
    };
    for (const KrxMatPlane& plane : planes) {
        std::vector<Krx3DPoint> points;
        std::vector<double> parameters;
        const int count = IntersectWirePlane(wire, plane, points, parameters);
        EXPECT_EQ(count, WpBruteForce(curves, plane, 20000));
        ASSERT_EQ(points.size(), static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_LT(std::fabs(plane.SignedDistanceTo(points[i])), 1e-9);
            // The test does not know which curve a crossing belongs to, so the nearer of the two
            // decides.
            EXPECT_LT(std::min(WpDistance(*wavy, points[i]), WpDistance(*hairpin, points[i])), 1e-9);
            if (i > 0) {
                // Strictly greater: a crossing given twice fails here just as one out of order
                // does.
                EXPECT_GT(parameters[i], parameters[i - 1]);
            }
        }
    }
}

TEST(IntersectWirePlane, ACrossingAtAJunctionIsGivenOnce) {
    // Two quarters of the circle as two curves, meeting at (0, 2): the plane
    // x = 0 crosses there.
    const double centre[3] = {0.0, 0.0, 0.0};
    HevKrRefPtr<KrxNurbsMonoForm> half = QueryShapes::CircleArc(2.0, centre, 2);
    KrxCurve* second = nullptr;
    // Afterwards half holds the first quarter and second the remaining one.
    half->Split(1.0, false, second);
    ASSERT_NE(second, nullptr);
    // The raw pointer from Split has no owner yet, so it is adopted; half already has one and is
    // wrapped the plain way.
    HevKrRefPtr<KrxCurve> tail = HevKrRefPtr<KrxCurve>::Adopt(second);
    KrxWire wire(std::vector<HevKrRefPtr<KrxCurve>>{HevKrRefPtr<KrxCurve>(half.Get()), tail});
    std::vector<Krx3DPoint> points;
    std::vector<double> parameters;
    // The half circle runs from (2, 0) to (-2, 0), so x = 0 is met at (0, 2) alone. That point
    // ends one curve and starts the next, so searching curve by curve meets it twice.
    ASSERT_EQ(IntersectWirePlane(wire, KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0)), points, parameters), 1);
    EXPECT_LT(points[0].DistanceTo(Krx3DPoint(0, 2, 0)), 1e-9);
}

TEST(IntersectWirePlane, NothingToCrossGivesNone) {
    const double centre[3] = {0.0, 0.0, 0.0};
    HevKrRefPtr<KrxNurbsMonoForm> circle = QueryShapes::CircleArc(2.0, centre, 4);
    KrxWire wire(*circle);
    KrxWire empty;
    // Filled beforehand, so the empty checks below show that old results are dropped.
    std::vector<Krx3DPoint> points(3);
    std::vector<double> parameters(3);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The circle lies in z = 0, parallel to this plane and one unit away.
    EXPECT_EQ(IntersectWirePlane(wire, KrxMatPlane(Krx3DPoint(0, 0, 1), Krx3DVector(0, 0, 1)), points, parameters), 0);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(parameters.empty());
    EXPECT_EQ(IntersectWirePlane(empty, KrxMatPlane(), points, parameters), 0);
    KrxMatPlane broken;
    // With a NaN origin no signed distance has a usable sign; the expected answer is a plain zero.
    broken.SetOrigin(Krx3DPoint(nan, 0, 0));
    EXPECT_EQ(IntersectWirePlane(wire, broken, points, parameters), 0);
}

}  // namespace
