// The plane a framework curve lies in: host and kernel curves in a tilted
// plane, a straight curve and a curve leaving its plane.
#include "topology/HevKrCurve.h"
#include "topology/HevKrCurveImpl.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A point of the plane through (1, 2, 3) spanned by (1, 1, 0) and (0, 1, 2).
Krx3DPoint CurvePlanePoint(double a, double b) {
    return Krx3DPoint(1 + a, 2 + a + b, 3 + 2 * b);
}

HevKrRefPtr<KrxNurbsMonoForm> CurvePlaneKernel(const std::vector<Krx3DPoint>& points, int order) {
    const int n = static_cast<int>(points.size());
    std::vector<double> knots = {0.0};
    std::vector<int> multiplicities = {order};
    for (int i = 1; i <= n - order; ++i) {
        knots.push_back(i);
        multiplicities.push_back(1);
    }
    knots.push_back(n - order + 1);
    multiplicities.push_back(order);
    const int count = static_cast<int>(knots.size());
    KrxKnotVector vector(order, count, std::move(knots), std::move(multiplicities), 0.001);
    std::vector<double> values;
    for (const Krx3DPoint& p : points) values.insert(values.end(), {p[0], p[1], p[2]});
    return HevKrMakeRef<KrxNurbsMonoForm>(values, vector, 3, 1, false);
}

TEST(CurvePlane, KernelCurveInATiltedPlane) {
    const std::vector<Krx3DPoint> points = {CurvePlanePoint(0, 0), CurvePlanePoint(2, 1), CurvePlanePoint(3, -2),
                                            CurvePlanePoint(5, 0), CurvePlanePoint(6, 3)};
    HevKrRefPtr<KrxNurbsMonoForm> kernel = CurvePlaneKernel(points, 4);
    HevKrCurve curve(kernel, 0);
    KrxMatPlane plane;
    ASSERT_TRUE(curve.GetPlane(plane));
    // The normal of the plane, up to sense: (1, 1, 0) x (0, 1, 2).
    Krx3DVector normal;
    plane.GetNormal(normal);
    Krx3DVector expected = Krx3DVector(1, 1, 0).Cross(Krx3DVector(0, 1, 2));
    expected.Normalize();
    EXPECT_NEAR(std::fabs(normal.Dot(expected)), 1.0, 1e-12);
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    EXPECT_LT(origin.DistanceTo(points.front()), 1e-12);
    for (int i = 0; i <= 50; ++i) {
        double p[3];
        kernel->Evaluate(2.0 * i / 50, p);
        EXPECT_LT(plane.DistanceTo(Krx3DPoint(p)), 1e-9);
    }
}

TEST(CurvePlane, HostCurveInAPlaneAndCurvesThatSpanNone) {
    auto* host = new ON_NurbsCurve(3, false, 3, 4);
    const double knots[5] = {0, 0, 1, 2, 2};
    for (int i = 0; i < 5; ++i) host->SetKnot(i, knots[i]);
    const Krx3DPoint cv[4] = {CurvePlanePoint(0, 0), CurvePlanePoint(1, 4), CurvePlanePoint(4, -1),
                              CurvePlanePoint(6, 2)};
    for (int i = 0; i < 4; ++i) host->SetCV(i, ON_3dPoint(cv[i][0], cv[i][1], cv[i][2]));
    auto impl = HevKrRefPtr<HevKrCurveImpl>::Adopt(new HevKrCurveImpl(GeometryRef<ON_Curve>::Owning(host), false));
    HevKrCurve onHost(impl.Get());
    KrxMatPlane plane;
    ASSERT_TRUE(onHost.GetPlane(plane));
    for (const Krx3DPoint& p : cv) EXPECT_LT(plane.DistanceTo(p), 1e-9);

    const KrxMatPlane untouched(Krx3DPoint(9, 9, 9), Krx3DVector(0, 1, 0));
    // A straight curve spans no plane.
    HevKrCurve straight(CurvePlaneKernel({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, 4), 0);
    KrxMatPlane result = untouched;
    EXPECT_FALSE(straight.GetPlane(result));
    EXPECT_TRUE(result == untouched);
    // A curve that leaves the plane of its start by 0.01 somewhere.
    HevKrCurve twisted(CurvePlaneKernel({{0, 0, 0}, {3, 2, 0}, {6, -1, 0}, {9, 1, 0.04}, {12, 0, 0}}, 4), 0);
    EXPECT_FALSE(twisted.GetPlane(result));
    EXPECT_TRUE(result == untouched);
    // No container: nothing to ask.
    HevKrCurve empty;
    EXPECT_FALSE(empty.GetPlane(result));
}

}  // namespace
