// A flange curve along a support's boundary starts and ends at corners of
// the support, where the support's nearest-face search names no face (its
// foot is a vertex). The sections there must still leave the curve at the
// law's length in the direction the law gives, not collapse onto the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FlangeCurvesTestSupport.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopBody.h"

namespace {

using namespace FlangeCurvesTestSupport;

constexpr double kSupportCornerPi = 3.14159265358979323846;

// A bicubic panel over x in [0, 40], y in [-20, 0], bent across y.
HevKrRefPtr<KrxNurbsDiPar> SupportCornerPanel() {
    return HeightPanel([](double x, double y) { return 0.01 * (y + 20.0) * (y + 20.0) + 0.002 * x * x; });
}

TEST(FlangeSupportCorner, SectionsAtTheCornersOfTheSupportKeepTheirLength) {
    auto panel = SupportCornerPanel();
    HevKrRefPtr<KrxNurbsMonoForm> boundary =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel->GetIsoCurve(panel->GetEndV(), false));
    ASSERT_TRUE(boundary);
    constexpr double length = 8.0;
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, HevKrMakeRef<HevKrConfig>(1, 1));
    ASSERT_TRUE(op);
    op->SetInputs(CurveBody(boundary), FaceBody(panel), nullptr, nullptr);
    op->SetOvercrowning(0.0, 0.0, 0, 0);
    op->SetCircular(false, 0.0, 0);
    op->SetApproximation(4, 0, 0.01, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    // 90 degrees: the flange lies in the panel's tangent plane.
    op->SetLaws({0.0, 1.0}, {length, length}, {0.5 * kSupportCornerPi, 0.5 * kSupportCornerPi});
    op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0, 1,
                            0, false, 0.6, true);
    op->SetEdgeExtension(false, false, 0.0, 0.0);
    op->UpdateOneSidedFlag();
    op->SetSegmentationMode(0);
    op->SetUseFixSupportNormal(true);
    op->SetBothSides(0, 1, 1.0);
    op->SetNormalSmoothingFactor(0.0);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    ASSERT_FALSE(surfaces.empty());
    // The ends of the base curve are the panel's corners; the sections
    // there run the law's length square to the curve, in the panel's
    // tangent plane.
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "end" : "start");
        const KrxNurbsDiPar& s = atEnd ? *surfaces.back() : *surfaces.front();
        const double u = atEnd ? s.GetEndU() : s.GetStartU();
        Krx3DPoint base, free;
        const double b[2] = {u, s.GetStartV()}, f[2] = {u, s.GetEndV()};
        s.EvaluatePointTo(b, base);
        s.EvaluatePointTo(f, free);
        Krx3DPoint corner;
        const double c[2] = {atEnd ? panel->GetEndU() : panel->GetStartU(), panel->GetEndV()};
        panel->EvaluatePointTo(c, corner);
        EXPECT_LT((base - corner).Length(), 1e-6);
        EXPECT_NEAR((free - base).Length(), length, 0.01);
        Krx3DPoint p;
        Krx3DVector n;
        panel->EvaluatePointNormalTo(c, p, n);
        EXPECT_LT(std::fabs((free - base).Dot(n)) / length, 0.01);
    }
}

}  // namespace
