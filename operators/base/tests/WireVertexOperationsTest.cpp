// The nearest wire vertex: against a brute-force search over the joints and
// ends of rough curved wires, a corner inside one curve counting as a
// vertex, and the refusals (no body, a point that is not finite).
#include "operators/base/HevKrWireVertexOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/tests/UtilityTestSupport.h"

namespace {

using UtilityTest::Bezier;
using UtilityTest::WireBody;

Krx3DPoint Nearest(const std::vector<Krx3DPoint>& candidates, const Krx3DPoint& p) {
    Krx3DPoint best = candidates.front();
    for (const Krx3DPoint& c : candidates) {
        if (c.DistanceTo(p) < best.DistanceTo(p)) best = c;
    }
    return best;
}

TEST(WireVertexOperations, NearestJointOrEndOfRoughWiresAgainstBruteForce) {
    // Wires of wavy cubic pieces; the joints and the two ends are the
    // candidates, queried from points scattered around them.
    for (int pieces : {1, 3, 7}) {
        std::vector<HevKrRefPtr<KrxCurve>> curves;
        std::vector<Krx3DPoint> joints;
        Krx3DPoint a(0, 0, 0);
        joints.push_back(a);
        for (int i = 0; i < pieces; ++i) {
            const Krx3DPoint b(a.GetX() + 7.0 + 3.0 * std::sin(1.7 * i), a.GetY() + 4.0 * std::cos(2.3 * i),
                               a.GetZ() + ((i % 2) != 0 ? 2.5 : -1.5));
            const Krx3DPoint m1 = a + (b - a) * 0.3 + Krx3DVector(0.0, 3.0, 1.0);
            const Krx3DPoint m2 = a + (b - a) * 0.7 + Krx3DVector(1.0, -2.0, 0.5);
            curves.push_back(Bezier({a, m1, m2, b}));
            joints.push_back(b);
            a = b;
        }
        const HevKrRefPtr<HevKrTopObject> body(WireBody(curves));
        HevKrWireVertexOperations operations(body);
        ASSERT_TRUE(operations.HasImplementation());
        for (int k = 0; k < 60; ++k) {
            const Krx3DPoint q(-5.0 + 0.9 * k, 8.0 * std::sin(0.37 * k), 6.0 * std::cos(0.23 * k));
            Krx3DPoint out(1e9, 1e9, 1e9);
            ASSERT_TRUE(operations.Compute(q, out));
            EXPECT_LT(out.DistanceTo(Nearest(joints, q)), 1e-9) << pieces << " " << k;
        }
    }
}

TEST(WireVertexOperations, ACornerInsideOneCurveIsAVertex) {
    // One order-3 curve with a double inner knot: a corner at (5, 5, 0).
    const double knots[] = {0.0, 1.0, 2.0};
    const int multiplicities[] = {3, 2, 3};
    const KrxKnotVector kv(3, 3, knots, multiplicities);
    const std::vector<double> values = {0, 0, 0, 2, 4, 0, 5, 5, 0, 8, 4, 0, 10, 0, 0};
    const HevKrRefPtr<HevKrTopObject> body(
        WireBody({HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsMonoForm>(values, kv, 3, 1, false))}));
    HevKrWireVertexOperations operations(body);
    Krx3DPoint out;
    ASSERT_TRUE(operations.Compute(Krx3DPoint(5.5, 3.0, 1.0), out));
    EXPECT_LT(out.DistanceTo(Krx3DPoint(5, 5, 0)), 1e-9);
}

TEST(WireVertexOperations, RefusalsLeaveTheOutputAlone) {
    const Krx3DPoint keep(1, 2, 3);
    {
        HevKrWireVertexOperations none{HevKrRefPtr<HevKrTopObject>()};
        Krx3DPoint out = keep;
        EXPECT_FALSE(none.HasImplementation());
        EXPECT_FALSE(none.Compute(Krx3DPoint(0, 0, 0), out));
        EXPECT_EQ(out.DistanceTo(keep), 0.0);
    }
    const HevKrRefPtr<HevKrTopObject> body(UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    HevKrWireVertexOperations operations(body);
    for (const Krx3DPoint& bad : {Krx3DPoint(NAN, 0, 0), Krx3DPoint(0, INFINITY, 0)}) {
        Krx3DPoint out = keep;
        EXPECT_FALSE(operations.Compute(bad, out));
        EXPECT_EQ(out.DistanceTo(keep), 0.0);
    }
}

}  // namespace
