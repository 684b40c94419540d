// Distances of a curve body's edge samples to a reference body.
#include <gtest/gtest.h>

#include "DeviationTestSupport.h"
#include "operators/base/HevKrTopDeviationOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrTopFactory.h"

#include <vector>

namespace {

HevKrRefPtr<KrxCurve> CurveDistancesSegment(const Krx3DPoint& a, const Krx3DPoint& b) {
    const std::vector<double> values{a[0], a[1], a[2], b[0], b[1], b[2]};
    return HevKrRefPtr<KrxCurve>(
        HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false));
}

// A plane z = 0 far larger than the curves, so every foot is a perpendicular
// foot and the distance of a point is its height.
TraceTestSurfaces::FaceBody CurveDistancesFloor() {
    return TraceTestSurfaces::MakeFace(DeviationTest::Kernel(DeviationTest::Plane(-50, 50, -50, 50, 0.0)));
}

TEST(HevKrTopDeviationOperator, CurveDistancesOverEveryEdge) {
    // Two edges: heights run 1 -> 4 on the first and 4 -> 2 on the second, so
    // the range over both is [1, 4] (ends are samples, heights are linear).
    std::vector<HevKrRefPtr<KrxCurve>> curves{CurveDistancesSegment(Krx3DPoint(1, 1, 1), Krx3DPoint(5, 5, 4)),
                                              CurveDistancesSegment(Krx3DPoint(5, 5, 4), Krx3DPoint(9, 2, 2))};
    auto wire = HevKrMakeRef<KrxWire>(curves);
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, false, 0.02, 0.001);
    ASSERT_TRUE(body);
    const TraceTestSurfaces::FaceBody floor = CurveDistancesFloor();
    ASSERT_TRUE(floor.body);

    HevKrTopDeviationOperator op;
    double minimum = 0.0, maximum = 0.0;
    ASSERT_TRUE(op.ComputeCurveDistances(body, floor.body, minimum, maximum));
    EXPECT_NEAR(minimum, 1.0, 1e-6);
    EXPECT_NEAR(maximum, 4.0, 1e-6);

    // The second edge alone.
    HevKrRefPtr<HevKrTopBody> single =
        GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, curves[1], false);
    ASSERT_TRUE(single);
    ASSERT_TRUE(op.ComputeCurveDistances(single, floor.body, minimum, maximum));
    EXPECT_NEAR(minimum, 2.0, 1e-6);
    EXPECT_NEAR(maximum, 4.0, 1e-6);
}

TEST(HevKrTopDeviationOperator, CurveDistancesNeedBothBodies) {
    HevKrRefPtr<HevKrTopBody> body =
        GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, CurveDistancesSegment(Krx3DPoint(0, 0, 1),
                                                                                        Krx3DPoint(1, 0, 1)),
                                                         false);
    const TraceTestSurfaces::FaceBody floor = CurveDistancesFloor();
    HevKrTopDeviationOperator op;
    double minimum = 0.0, maximum = 0.0;
    EXPECT_FALSE(op.ComputeCurveDistances(nullptr, floor.body, minimum, maximum));
    EXPECT_EQ(minimum, 1.0e30);
    EXPECT_EQ(maximum, -1.0);
    minimum = maximum = 0.0;
    EXPECT_FALSE(op.ComputeCurveDistances(body, nullptr, minimum, maximum));
    EXPECT_EQ(minimum, 1.0e30);
    EXPECT_EQ(maximum, -1.0);
}

}  // namespace
