// The finishing of result surfaces on the approximator: tangent continuity
// across a junction, the adaptation at the blend's start, and the
// curvature survey at the foot of a known sharp point.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendApproxPass.h"

namespace {

using DriverSurface = HevKrRefPtr<KrxNurbsDiPar>;

DriverSurface DriverNet(const KrxKnotVector& ku, const KrxKnotVector& kv,
                   const std::function<Krx3DPoint(int, int)>& point) {
    DriverSurface s = DriverSurface::Adopt(new KrxNurbsDiPar(ku, kv, 3, false));
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            s->SetControlPoint(i, j, point(i, j));
        }
    }
    return s;
}

HevKrRefPtr<HevKrBlendApprox310> DriverEmptyApprox() {
    return HevKrRefPtr<HevKrBlendApprox310>::Adopt(new HevKrBlendApprox310(
        {}, {}, {}, {}, {}, {}, {}, {}, {}, 1, {}, {}, {}, {}, {}, 1, {}, HevKrRefPtr<HevKrConfig>()));
}

// Two cubic patches along U meeting at x = 10 with a small kink about the
// junction line (the second one turned by the angle).
void DriverKinkedPair(double angle, DriverSurface& a, DriverSurface& b) {
    const KrxKnotVector ku(4, 0.0, 10.0, 0.001);
    const KrxKnotVector kv(4, 0.0, 1.0, 0.001);
    a = DriverNet(ku, kv, [](int i, int j) { return Krx3DPoint(i * 10.0 / 3.0, j * 2.0, 0.0); });
    b = DriverNet(ku, kv, [&](int i, int j) {
        const double r = i * 10.0 / 3.0;
        return Krx3DPoint(10.0 + r * std::cos(angle), j * 2.0, r * std::sin(angle));
    });
}

TEST(BlendFinishDriver, TangentContinuityAcrossTheJunction) {
    const double kink = 3.0 * M_PI / 180.0;
    for (const int knotQuality : {1, 0}) {
        HevKrRefPtr<HevKrBlendApprox310> approx = DriverEmptyApprox();
        DriverSurface a, b;
        DriverKinkedPair(kink, a, b);
        approx->resultSurfaces = {a, b};
        approx->junctionCodes = {1};
        approx->knotQuality = knotQuality;
        approx->splitAtKinks = false;
        HevKrBlendPassState pass;
        double maxCurvature = -1.0;
        HevKrBlendFinishSurfaces(*approx, pass, maxCurvature);
        ASSERT_EQ(approx->resultSurfaces.size(), 2u);
        double gap = 0.0;
        double angle = 0.0;
        HevKrBlendMeasureJunction(*approx->resultSurfaces[0], *approx->resultSurfaces[1], gap, angle);
        if (knotQuality == 1) {
            // Switched off: the kink stays and the G1 deviation reads 0.
            EXPECT_NEAR(angle, kink, 1e-9);
            EXPECT_EQ(approx->g1Deviation, 0.0);
        } else {
            // Switched on: the reported deviation is the angle that remains
            // across the junction, no larger than the kink was.
            EXPECT_LE(angle, kink + 1e-9);
            EXPECT_LT(gap, 1e-6);
            EXPECT_NEAR(approx->g1Deviation, angle, 1e-3);
        }
    }
}

TEST(BlendFinishDriver, ChainOfRuledSurfacesIsOvercrowned) {
    // Two flat ruled strips (V order 2) along x, y across 0..4: a length
    // over-crowning of 0.8 bulges every section by 0.8 at its middle, along
    // the strips' normal, and leaves both rails where they were; with a
    // continuity to a support the chain is not crowned.
    const KrxKnotVector ku(4, 0.0, 10.0, 0.001);
    const KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    for (const int continuity : {0, 1}) {
        HevKrRefPtr<HevKrBlendApprox310> approx = DriverEmptyApprox();
        approx->resultSurfaces = {
            DriverNet(ku, kv, [](int i, int j) { return Krx3DPoint(i * 10.0 / 3.0, j * 4.0, 0.0); }),
            DriverNet(ku, kv, [](int i, int j) { return Krx3DPoint(10.0 + i * 10.0 / 3.0, j * 4.0, 0.0); })};
        const double uv[2] = {5.0, 0.5};
        Krx3DPoint p;
        Krx3DVector n;
        approx->resultSurfaces[0]->EvaluatePointNormalTo(uv, p, n);
        approx->splitAtKinks = false;
        approx->knotQuality = 1;
        approx->addOrderForBoundary = 0;
        approx->SetContinuities(continuity, continuity);
        approx->overcrowningType = 0;
        approx->overcrowningLength1 = 0.8;
        approx->overcrowningLength2 = 0.8;
        HevKrBlendPassState pass;
        double maxCurvature = -1.0;
        HevKrBlendFinishSurfaces(*approx, pass, maxCurvature);
        ASSERT_EQ(approx->resultSurfaces.size(), 2u);
        for (const DriverSurface& s : approx->resultSurfaces) {
            for (double t : {0.0, 0.3, 0.5, 1.0}) {
                const double u = s->GetStartU() + t * (s->GetEndU() - s->GetStartU());
                const double middle[2] = {u, 0.5 * (s->GetStartV() + s->GetEndV())};
                const double rail[2] = {u, s->GetEndV()};
                Krx3DPoint top, edge;
                s->EvaluatePointTo(middle, top);
                s->EvaluatePointTo(rail, edge);
                EXPECT_NEAR(top[2] * n[2], continuity == 0 ? 0.8 : 0.0, 1e-9) << continuity << " " << t;
                EXPECT_NEAR(edge[1], 4.0, 1e-9);
                EXPECT_NEAR(edge[2], 0.0, 1e-9);
            }
        }
    }
}

TEST(BlendFinishDriver, NeighbourSurfaceGoesBeforeTheLateralCurveAndOneRaiseOnly) {
    const KrxKnotVector ku(4, 0.0, 10.0, 0.001);
    const KrxKnotVector kv(4, 0.0, 1.0, 0.001);
    const auto flat = [](int i, int j) { return Krx3DPoint(i * 10.0 / 3.0, j * 2.0, 0.0); };
    struct Case {
        bool neighbour;
        bool curve;
        double lift;  // where the inner rows should have gone
    };
    for (const Case c : {Case{true, true, 1.0}, Case{false, true, -1.0}, Case{false, false, 0.0}}) {
        HevKrRefPtr<HevKrBlendApprox310> approx = DriverEmptyApprox();
        approx->resultSurfaces = {DriverNet(ku, kv, flat)};
        approx->splitAtKinks = false;
        approx->knotQuality = 1;
        approx->addOrderForBoundary = 1;
        approx->raiseAllOrders = false;
        approx->SetContinuities(0, 0);
        if (c.neighbour) {
            // The neighbour's first row lies 1 above the blend's start row
            // (it runs into the blend, so it is matched reversed).
            approx->boundary1Surface = DriverNet(ku, KrxKnotVector(5, 0.0, 1.0, 0.001), [](int i, int j) {
                return Krx3DPoint(-1.0 * i, j * 1.5, 1.0);
            });
        }
        if (c.curve) {
            std::vector<double> values;
            for (int j = 0; j < 5; ++j) {
                values.insert(values.end(), {0.0, j * 1.5, -1.0});
            }
            approx->boundary1CurveFamily = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
                new KrxNurbsMonoForm(values, KrxKnotVector(5, 0.0, 1.0, 0.001), 3, 1, false));
            approx->boundary2CurveFamily = approx->boundary1CurveFamily;
        }
        HevKrBlendPassState pass;
        double maxCurvature = -1.0;
        HevKrBlendFinishSurfaces(*approx, pass, maxCurvature);
        ASSERT_EQ(approx->resultSurfaces.size(), 1u);
        const KrxNurbsDiPar& s = *approx->resultSurfaces[0];
        // Raised once at the start, not again at the end.
        EXPECT_EQ(s.GetOrderV(), c.neighbour || c.curve ? 5 : 4);
        Krx3DPoint inner;
        s.GetControlPoint(1, 1, inner);
        if (c.lift == 0.0) {
            EXPECT_NEAR(inner[2], 0.0, 1e-9);
        } else {
            EXPECT_GT(inner[2] * c.lift, 0.1) << c.neighbour;
        }
    }
}

// Iso-curves across (along V) are exact quarter circles whose radius runs
// 5, 2, 5 over the control rows along U: 3.5 in the middle.
DriverSurface DriverWaist() {
    const KrxKnotVector ku(3, 0.0, 10.0, 0.001);
    const KrxKnotVector kv(3, 0.0, 1.0, 0.001);
    DriverSurface s = DriverSurface::Adopt(new KrxNurbsDiPar(ku, kv, 4, true));
    const double w = std::sqrt(0.5);
    const double ys[3] = {1.0, 1.0, 0.0};
    const double zs[3] = {0.0, 1.0, 1.0};
    const double ws[3] = {1.0, w, 1.0};
    const double radii[3] = {5.0, 2.0, 5.0};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double r = radii[i];
            s->SetControlPoint(i, j, std::vector<double>{i * 5.0 * ws[j], r * ys[j] * ws[j], r * zs[j] * ws[j], ws[j]});
        }
    }
    return s;
}

TEST(BlendFinishDriver, SharpPointNearASurfaceAddsAnIsoCurveAtItsFoot) {
    const std::vector<DriverSurface> list = {DriverWaist()};
    const double uv[2] = {5.0, 0.5};
    Krx3DPoint middle;
    Krx3DVector normal;
    list[0]->EvaluatePointNormalTo(uv, middle, normal);
    EXPECT_NEAR(std::hypot(middle[1], middle[2]), 3.5, 1e-9);
    for (const bool near : {true, false}) {
        HevKrBlendMarks marks;
        double maxCurvature = 0.1;
        Krx3DPoint point = near ? middle : Krx3DPoint(100.0, 100.0, 100.0);
        HevKrBlendMeasureResultCurvature(list, 0.0, 0.01, marks, maxCurvature, point);
        if (near) {
            EXPECT_NEAR(maxCurvature, 1.0 / 3.5, 1e-3);
        } else {
            EXPECT_LT(maxCurvature, 1.0 / 3.5 - 0.02);
        }
    }
}

}  // namespace
