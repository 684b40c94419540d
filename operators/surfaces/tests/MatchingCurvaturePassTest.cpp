// The edge matching operator's curvature pass (inside matching and plane
// matching): the boundary of a bicubic patch is rebuilt onto a reference
// face or plane from new cross sections. Checked at 41 samples along the
// matched boundary on the border's OpenCASCADE twins.
#include "operators/surfaces/HevKrMatchingOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "operators/surfaces/tests/MatchingTestSupport.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrTopFactory.h"

namespace {

using KrxTestCurves::UniformKnots;

using Holder = HevKrRefPtr<HevKrTopObject>;

constexpr double kMatchPassPi = 3.14159265358979323846;

class MatchingCurvaturePassTest : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

// A bicubic patch over x in [0, 10] whose V-start side runs at height
// `lift` above z = 0 along y = 0, leaving it rising at 5 degrees (plus a
// wave) towards y = 6.
HevKrRefPtr<KrxNurbsDiPar> MatchPassPatch(double lift) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(UniformKnots(4, 4), UniformKnots(4, 4), 3, false);
    const double slope = std::tan(5.0 * kMatchPassPi / 180.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = 10.0 * i / 3.0, y = 6.0 * j / 3.0;
            const double z = lift + slope * y + 0.4 * std::sin(0.9 * i + 1.1 * j) * (j > 0 ? 1.0 : 0.0);
            s->SetControlPoint(i, j, Krx3DPoint(x, y, z));
        }
    return s;
}

// The curved reference z = 0.01 (x - 5)^2 - 0.02 y^2 over x in [-2, 12],
// y in [-6, 6], exactly as a bicubic (quadratic in each direction).
HevKrRefPtr<KrxNurbsDiPar> MatchPassReference() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(UniformKnots(3, 3), UniformKnots(3, 3), 3, false);
    const double x0 = -2.0, x1 = 12.0, y0 = -6.0, y1 = 6.0;
    // Control points of a product of quadratics: f(x) = a (x - 5)^2 on
    // [x0, x1] has Bezier ordinates f(x0), f(x0) + f'(x0) h / 2, f(x1).
    auto ordinates = [](double t0, double t1, double a, double c) {
        const double f0 = a * (t0 - c) * (t0 - c), f1 = a * (t1 - c) * (t1 - c);
        const double mid = f0 + a * (t0 - c) * (t1 - t0);
        return std::vector<double>{f0, mid, f1};
    };
    const std::vector<double> fx = ordinates(x0, x1, 0.01, 5.0), fy = ordinates(y0, y1, -0.02, 0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s->SetControlPoint(i, j, Krx3DPoint(x0 + (x1 - x0) * i / 2.0, y0 + (y1 - y0) * j / 2.0, fx[i] + fy[j]));
    return s;
}

Holder MatchPassBoundaryBody(const KrxNurbsDiPar& surface, int side) {
    return Holder(GetBoundTopFactory(nullptr)->CreateBodyFromCurve(
        nullptr, HevKrRefPtr<KrxCurve>::Adopt(surface.GetBoundaryCurve(side)), false));
}

// Inside matching of the patch's V-start side onto the curved reference, at
// G0, G1 and G2: the boundary lies on the reference, the normals agree, the
// normal curvatures across agree.
TEST_F(MatchingCurvaturePassTest, InsideMatchingPutsTheBoundaryOnTheReferenceWithTheContinuityAsked) {
    for (int continuity : {0, 1, 2}) {
        auto patch = MatchPassPatch(0.5);
        auto reference = MatchPassReference();
        Holder body(UtilityTest::SurfaceBody(patch));
        Holder referenceBody(UtilityTest::SurfaceBody(reference));
        Holder edge = MatchPassBoundaryBody(*patch, 1);
        HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
        op->SetInput(edge.Get(), body.Get(), nullptr, referenceBody.Get());
        op->SetInside(true, 0, 0, 0, nullptr);
        op->Continuity = continuity;
        op->CrossOrderMode = 3;
        ASSERT_TRUE(op->Run()) << continuity;
        HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
        ASSERT_TRUE(result);
        const TopoDS_Shape twin = MatchingTest::TwinOf(referenceBody.Get());
        const auto samples = MatchingTest::MeasureBoundary(result, 1, twin, 41);
        const MatchingTest::EdgeMaxima m = MatchingTest::Maxima(samples);
        ASSERT_EQ(m.samples, 41);
        EXPECT_EQ(m.onFace, 41);
        EXPECT_LT(m.distance, op->DistanceTolerance) << continuity;
        if (continuity >= 1) {
            EXPECT_LT(m.angle, op->AngleTolerance) << continuity;
        }
        if (continuity >= 2) {
            EXPECT_LT(m.curvature, op->CurvatureTolerance) << continuity;
        }
        // Before matching the boundary was 0.5 off and 5 degrees askew.
        const auto before = MatchingTest::Maxima(MatchingTest::MeasureBoundary(patch, 1, twin, 41));
        EXPECT_GT(before.distance, 0.4);
        EXPECT_GT(before.angle, 0.05);
        // The surface across from the matched side stays where it was.
        Krx3DPoint far0, far1;
        const double far[2] = {0.5, 1.0};
        patch->EvaluatePointTo(far, far0);
        result->EvaluatePointTo(far, far1);
        EXPECT_LT((far0 - far1).Length(), 1e-6) << continuity;
    }
}

// Plane matching at pi/2, by the curvature pass (inside) and by the solver
// against an edge in the plane: along the boundary the surface meets the
// plane y = 0 perpendicularly, its normal lying in the plane.
TEST_F(MatchingCurvaturePassTest, PlaneMatchingAtARightAngleMeetsThePlanePerpendicularly) {
    for (bool inside : {true, false}) {
        // The patch runs away from the plane y = 0: its V-start side at
        // y = 0.5, leaving at 5 degrees from the plane's normal.
        auto patch = HevKrMakeRef<KrxNurbsDiPar>(UniformKnots(4, 4), UniformKnots(4, 4), 3, false);
        const double slope = std::tan(5.0 * kMatchPassPi / 180.0);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double x = 10.0 * i / 3.0, y = 0.5 + 6.0 * j / 3.0;
                patch->SetControlPoint(i, j, Krx3DPoint(x, y, slope * (y - 0.5) + 0.3 * std::sin(i + 0.5 * j)));
            }
        auto plane = UtilityTest::Bilinear({-2, 0, -6}, {12, 0, -6}, {-2, 0, 6}, {12, 0, 6});
        Holder body(UtilityTest::SurfaceBody(patch));
        Holder referenceBody(UtilityTest::SurfaceBody(plane));
        Holder edge = MatchPassBoundaryBody(*patch, 1);
        // The edge the solver matches to: the patch's boundary dropped into the plane.
        auto dropped = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(patch->GetBoundaryCurve(1));
        for (int i = 0; i < dropped->GetNumberOfControlPoints(); ++i) {
            Krx3DPoint p;
            dropped->GetControlPoint(0, i, p);
            dropped->SetControlPoint(0, i, Krx3DPoint(p.GetX(), 0.0, p.GetZ()));
        }
        Holder referenceEdge(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>(dropped)}));
        HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
        op->SetInput(edge.Get(), body.Get(), inside ? nullptr : referenceEdge.Get(), referenceBody.Get());
        op->SetInside(inside, 0, 0, 0, nullptr);
        op->PlaneMatchingActivated = true;
        op->PlaneMatchAngle = 0.5 * kMatchPassPi;
        op->Continuity = 1;
        ASSERT_TRUE(op->Run()) << inside;
        if (inside) {
            // The reference the run was set up with is planar: its plane is y = 0.
            KrxMatPlane found;
            ASSERT_TRUE(op->IsReferencePlanar(found, 0.001));
            Krx3DVector planeNormal;
            found.GetNormal(planeNormal);
            EXPECT_NEAR(std::fabs(planeNormal.GetY()), 1.0, 1e-12);
        }
        HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
        ASSERT_TRUE(result);
        const Handle(Geom_Surface) twin = BRep_Tool::Surface(MatchingTest::FaceTwinOf(result));
        double su, eu, sv, ev;
        result->GetDomain(su, eu, sv, ev);
        for (int i = 0; i < 41; ++i) {
            const double u = su + (eu - su) * i / 40.0;
            GeomLProp_SLProps props(twin, u, sv, 1, 1e-9);
            EXPECT_LT(std::fabs(props.Value().Y()), op->DistanceTolerance) << inside << " " << i;
            // The normal's angle to the plane: asin of its part along the plane's normal.
            EXPECT_LT(std::asin(std::min(1.0, std::fabs(props.Normal().Y()))), op->AngleTolerance)
                << inside << " " << i;
        }
    }
}

// The planarity test of the reference the measurement set up: one flat
// surface is planar, strictly within the tolerance only; a bent one and a
// reference of two surfaces are not.
TEST_F(MatchingCurvaturePassTest, OnlyASingleFlatReferenceSurfaceIsPlanar) {
    auto patch = MatchPassPatch(0.5);
    Holder body(UtilityTest::SurfaceBody(patch));
    Holder edge = MatchPassBoundaryBody(*patch, 1);
    auto planeAt = [](double z1) {
        return UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, z1});
    };
    struct Case {
        double twist, tolerance;
        bool twoSurfaces, planar;
    };
    // The twisted corner lies 0.002 from the mid plane with the twist 0.008.
    const Case cases[] = {{0.0, 0.001, false, true}, {0.008, 0.001, false, false}, {0.008, 0.003, false, true},
                          {0.0, 1.0, true, false}};
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrTopBody> reference = UtilityTest::SurfaceBody(planeAt(c.twist));
        if (c.twoSurfaces) {
            reference->Append(UtilityTest::SurfaceBody(planeAt(0.0)).Get());
            std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
            reference->GetSurfaces(surfaces);
            ASSERT_EQ(surfaces.size(), 2u);
        }
        HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(HevKrMakeRef<HevKrConfig>().Get());
        op->SetInput(edge.Get(), body.Get(), nullptr, reference.Get());
        double d, a, k, g;
        op->MeasureDeviations(d, a, k, g, -1, false);
        KrxMatPlane plane;
        EXPECT_EQ(op->IsReferencePlanar(plane, c.tolerance), c.planar) << c.twist << " " << c.tolerance;
    }
}

}  // namespace
