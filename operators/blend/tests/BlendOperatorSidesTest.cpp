// The side preparation of the blend operator revision: the side's curves,
// their parameter ranges and senses, the support surface of each curve, the
// vertex count and closed flag; the start geometry of a side; closed sides.
#include "operators/blend/HevKrTopBlendOperator310.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"

#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace blend_sides310_test {

using Holder = HevKrRefPtr<HevKrTopObject>;

HevKrRefPtr<HevKrConfig> Config() { return HevKrMakeRef<HevKrConfig>(3, 10); }

Holder Polyline(const std::vector<ON_3dPoint>& points) {
    ON_3dPointArray array;
    for (const ON_3dPoint& p : points) array.Append(p);
    return Holder(OperatorTest::BodyOver(new ON_PolylineCurve(array)));
}

// A support of two faces: the floor z = 0 for 0 <= y <= 5 and a face rising
// from y = 5 along (0, 0.8, 0.6).
Holder FloorAndRamp() {
    auto* brep = OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 20, 5);
    ON_Plane plane(ON_3dPoint(0, 5, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 0.8, 0.6));
    ON_PlaneSurface surface(plane);
    surface.SetExtents(0, ON_Interval(0.0, 20.0), true);
    surface.SetExtents(1, ON_Interval(0.0, 10.0), true);
    brep->NewFace(surface);
    brep->SetTolerancesBoxesAndFlags();
    return Holder(OperatorTest::BodyOver(brep));
}

// The unit normal of the surface in the middle of its domain, sign dropped
// to the first non-zero coordinate being positive.
Krx3DVector NormalOf(const KrxNurbsDiPar& surface) {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    surface.GetDomain(u0, u1, v0, v1);
    const double uv[2] = {0.5 * (u0 + u1), 0.5 * (v0 + v1)};
    Krx3DVector n;
    surface.EvaluateNormal(uv, n);
    n.Normalize();
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(n[i]) > 1e-9) {
            if (n[i] < 0) n = n * -1.0;
            break;
        }
    }
    return n;
}

class BlendOperatorSidesTest : public UtilityTest::FreshFactoryTest {};

// A rail of two pieces over a support of two faces: each curve gets the
// surface of the face it runs on.
TEST_F(BlendOperatorSidesTest, EachCurveGetsTheSurfaceOfItsFace) {
    auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
    const Holder rail = Polyline({{10, 0, 0}, {10, 5, 0}, {10, 9, 3}});
    HevKrBlendSideData side;
    side.curveSigns = {7};
    blend->PrepareSide(rail, FloorAndRamp(), 0.01, side);
    ASSERT_TRUE(side.wire);
    EXPECT_EQ(side.vertexCount, 3);
    EXPECT_EQ(side.closed, 0);
    ASSERT_EQ(side.curves.size(), 2u);
    ASSERT_EQ(side.parameters.size(), 4u);
    EXPECT_EQ(side.curveSigns, (std::vector<int>{1, 1}));
    // Each curve runs over its range from one vertex to the next.
    const Krx3DPoint vertices[3] = {{10, 0, 0}, {10, 5, 0}, {10, 9, 3}};
    for (int i = 0; i < 2; ++i) {
        Krx3DPoint start, end;
        double p[3], q[3];
        side.curves[i]->Evaluate(side.parameters[2 * i], p);
        side.curves[i]->Evaluate(side.parameters[2 * i + 1], q);
        start.SetCoordinates(p);
        end.SetCoordinates(q);
        EXPECT_LT(start.DistanceTo(vertices[i]), 1e-6) << i;
        EXPECT_LT(end.DistanceTo(vertices[i + 1]), 1e-6) << i;
    }
    ASSERT_EQ(side.supportSurfaces.size(), 2u);
    EXPECT_EQ(side.supportCurveIndices, (std::vector<int>{0, 1}));
    const Krx3DVector floorNormal = NormalOf(*side.supportSurfaces[0]);
    const Krx3DVector rampNormal = NormalOf(*side.supportSurfaces[1]);
    EXPECT_LT((floorNormal - Krx3DVector(0, 0, 1)).Length(), 1e-9);
    EXPECT_LT((rampNormal - Krx3DVector(0, 0.6, -0.8)).Length(), 1e-9);
}

// Without support the side has curves but no support surfaces; without an
// edge chain it has nothing at all.
TEST_F(BlendOperatorSidesTest, SideWithoutSupportOrChain) {
    auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
    HevKrBlendSideData side;
    blend->PrepareSide(OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0)), Holder(), 0.01, side);
    ASSERT_TRUE(side.wire);
    EXPECT_EQ(side.curves.size(), 1u);
    EXPECT_EQ(side.vertexCount, 2);
    EXPECT_TRUE(side.supportSurfaces.empty());
    EXPECT_TRUE(side.supportCurveIndices.empty());
    blend->PrepareSide(Holder(), FloorAndRamp(), 0.01, side);
    EXPECT_FALSE(side.wire);
    EXPECT_TRUE(side.curves.empty());
    EXPECT_TRUE(side.supportSurfaces.empty());
}

TEST_F(BlendOperatorSidesTest, ClosedRailIsReportedAndNotRealigned) {
    auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
    const Holder square = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    HevKrBlendSideData side;
    blend->PrepareSide(square, Holder(), 0.01, side);
    ASSERT_TRUE(side.wire);
    EXPECT_EQ(side.closed, side.wire->IsClosed() ? 1 : 0);
    EXPECT_EQ(side.vertexCount, side.wire->GetCurveCount() + 1);
    HevKrTopBlendOperator::CouplingList list{HevKrMakeRef<HevKrBlendCoupling>()};
    EXPECT_EQ(blend->ResolveClosedSides(side.wire, side.wire, square, square, 1.2, list), 0);
    EXPECT_TRUE(list.empty());
}

// The start geometry is the first edge's kernel curve (a polyline is one
// edge, whole).
TEST_F(BlendOperatorSidesTest, StartCurveIsTheFirstEdgesCurve) {
    auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
    HevKrRefPtr<KrxCurve> curve;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    blend->GetSideStartGeometry(Polyline({{10, 0, 0}, {10, 5, 0}, {10, 9, 3}}), FloorAndRamp(), curve, surface);
    ASSERT_TRUE(curve);
    Krx3DPoint start, end;
    curve->GetEndPointsAndTangents(start, end, nullptr, nullptr);
    EXPECT_LT(start.DistanceTo(Krx3DPoint(10, 0, 0)), 1e-6);
    EXPECT_LT(end.DistanceTo(Krx3DPoint(10, 9, 3)), 1e-6);
    double middle[3];
    curve->Evaluate(0.5 * (curve->GetStartParameter() + curve->GetEndParameter()), middle);
    EXPECT_NEAR(middle[0], 10.0, 1e-6);
    blend->GetSideStartGeometry(Holder(), FloorAndRamp(), curve, surface);
    EXPECT_FALSE(curve);
    EXPECT_FALSE(surface);
}

}  // namespace blend_sides310_test
