// Iso-lines and boundaries of a surface handed out as curves on the surface.
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The bent test surface on [0, 1] x [2, 5].
KrxNurbsDiPar Stretched() {
    KrxNurbsDiPar surface = PCurveTestSupport::Wavy();
    surface.SetDomain(0.0, 1.0, 2.0, 5.0);
    return surface;
}

// The parameter ranges are asserted first because the samples are taken from the range of a and
// used for both curves. Thirteen points include both ends; on [2, 5] they lie 0.25 apart. Equal
// parameters must give equal points, so a reversed or rescaled curve fails.
void ExpectSameCurve(const KrxCurve& a, const KrxCurve& b) {
    ASSERT_NEAR(a.GetStartParameter(), b.GetStartParameter(), 1e-12);
    ASSERT_NEAR(a.GetEndParameter(), b.GetEndParameter(), 1e-12);
    for (int i = 0; i <= 12; ++i) {
        const double t = a.GetStartParameter() + i / 12.0 * (a.GetEndParameter() - a.GetStartParameter());
        double pa[3], pb[3];
        a.Evaluate(t, pa);
        b.Evaluate(t, pb);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(pa[k], pb[k], 1e-12) << t;
        }
    }
}

}  // namespace

TEST(SurfacePCurve, IsoLineIsASegmentOnThisSurface) {
    KrxNurbsDiPar surface = Stretched();
    // True fixes u, so the curve runs along v and takes over its range [2, 5].
    KrxNurbsPCurve* curve = surface.GetIsoPCurve(0.3, true);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetSurfacePtr(), &surface);
    EXPECT_DOUBLE_EQ(curve->GetStartParameter(), 2.0);
    EXPECT_DOUBLE_EQ(curve->GetEndParameter(), 5.0);
    Krx2DPoint a, b;
    curve->GetParameterControlPoint(0, 0, a);
    curve->GetParameterControlPoint(0, 1, b);
    EXPECT_DOUBLE_EQ(a.GetData()[0], 0.3);
    EXPECT_DOUBLE_EQ(a.GetData()[1], 2.0);
    EXPECT_DOUBLE_EQ(b.GetData()[0], 0.3);
    EXPECT_DOUBLE_EQ(b.GetData()[1], 5.0);
    double iso = 0.0;
    // The return value names the fixed direction, 2 for constant u and 1 for constant v, and iso
    // receives the constant.
    EXPECT_EQ(curve->IsIsoParametric(iso), 2);
    EXPECT_DOUBLE_EQ(iso, 0.3);
    KrxNurbsMonoForm* exact = surface.GetIsoCurve(0.3, true);
    ExpectSameCurve(*curve, *exact);
    // Both curves belong to the caller and are released here, before the surface on the stack goes
    // away.
    exact->Release();
    curve->Release();

    curve = surface.GetIsoPCurve(3.5, false);
    EXPECT_EQ(curve->IsIsoParametric(iso), 1);
    EXPECT_DOUBLE_EQ(iso, 3.5);
    exact = surface.GetIsoCurve(3.5, false);
    ExpectSameCurve(*curve, *exact);
    exact->Release();
    curve->Release();
}

TEST(SurfacePCurve, BoundariesMatchTheBoundaryCurves) {
    KrxNurbsDiPar surface = Stretched();
    // Sides 0 and 3 have constant u, sides 1 and 2 constant v.
    const int expectedIso[4] = {2, 1, 1, 2};
    for (int side = 0; side < 4; ++side) {
        KrxNurbsPCurve* curve = surface.GetBoundaryPCurve(side);
        ASSERT_NE(curve, nullptr) << side;
        KrxNurbsMonoForm* exact = surface.GetBoundaryCurve(side);
        ExpectSameCurve(*curve, *exact);
        double iso = 0.0;
        EXPECT_EQ(curve->IsIsoParametric(iso), expectedIso[side]);
        exact->Release();
        curve->Release();
    }
    EXPECT_EQ(surface.GetBoundaryPCurve(4), nullptr);
    EXPECT_EQ(surface.GetBoundaryPCurve(-1), nullptr);
}

TEST(SurfacePCurve, CurveFollowsChangesOfTheSharedSurface) {
    // Allocated on the heap because its lifetime is governed by Release: the test gives up its own
    // reference while the curve still holds one.
    KrxNurbsDiPar* surface = new KrxNurbsDiPar(Stretched());
    KrxNurbsPCurve* curve = surface->GetBoundaryPCurve(1);
    surface->Release();  // the curve keeps the surface alive
    double before[3];
    curve->Evaluate(0.5, before);
    // Scaling about the origin triples each coordinate. Side 1 runs along u on [0, 1], so 0.5 is
    // its middle.
    curve->GetSurfacePtr()->Scale(Krx3DPoint(0, 0, 0), 3.0, Krx3DVector(0, 0, 0));
    double after[3];
    curve->Evaluate(0.5, after);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(after[k], 3.0 * before[k], 1e-12);
    }
    curve->Release();
}
