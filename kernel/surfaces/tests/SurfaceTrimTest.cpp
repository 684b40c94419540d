// Simple trim of a surface along a curve running across it: the kept part
// reproduces the original surface over its region, the automatic choice of
// the iso-curve family and of the side, and the runs that must fail.
#include "kernel/surfaces/KrxNurbsDiParTrim.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Bicubic, three spans along U (inner knots 0.35, 0.7), one span along V, on
// [0, 1] x [0, 1]; gently curved.
KrxNurbsDiPar Sheet() {
    const double ku[4] = {0.0, 0.35, 0.7, 1.0};
    const int mu[4] = {4, 1, 1, 4};
    std::vector<double> net;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.push_back(2.0 * i + 0.1 * j);
            net.push_back(3.0 * j - 0.05 * i);
            net.push_back(0.6 * std::sin(0.9 * i + 0.3) * std::cos(0.8 * j) + 0.05 * i * j);
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(4, 4, ku, mu), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
}

// The same sheet with U and V exchanged (one span along U).
KrxNurbsDiPar SheetSwapped() {
    KrxNurbsDiPar s = Sheet();
    s.SwapUV();
    return s;
}

HevKrRefPtr<KrxNurbsMonoForm> Iso(const KrxNurbsDiPar& s, double t, bool fixedU) {
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(s.GetIsoCurve(t, fixedU));
}

Krx3DPoint SurfaceTrimAt(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

// Largest distance between the result and the original over a dense grid,
// the result's domain mapped linearly onto [u0, u1] x [v0, v1].
double Deviation(const KrxNurbsDiPar& result, const KrxNurbsDiPar& original, double u0, double u1, double v0,
                 double v1) {
    double sU = 0, eU = 0, sV = 0, eV = 0;
    result.GetDomain(sU, eU, sV, eV);
    double worst = 0.0;
    const int n = 40;
    for (int a = 0; a <= n; ++a) {
        for (int b = 0; b <= n; ++b) {
            const double x = static_cast<double>(a) / n;
            const double y = static_cast<double>(b) / n;
            const Krx3DPoint p = SurfaceTrimAt(result, sU + x * (eU - sU), sV + y * (eV - sV));
            const Krx3DPoint q = SurfaceTrimAt(original, u0 + x * (u1 - u0), v0 + y * (v1 - v0));
            worst = std::max(worst, p.DistanceTo(q));
        }
    }
    return worst;
}

}  // namespace

// One-sided runs with every mode: the trim curve is the iso-line at a fixed
// parameter, so the kept part is the original surface over a sub-rectangle.
TEST(SurfaceTrim, KeptPartReproducesTheSurface) {
    struct Case {
        int mode;
        bool swapped;  // constant-v cases use the sheet with U and V exchanged
        double u0, u1, v0, v1;
    };
    const double c = 0.45;
    const Case cases[] = {
        {1, false, 0.0, 1.0, c, 1.0},
        {2, false, 0.0, 1.0, 0.0, c},
        {0, true, c, 1.0, 0.0, 1.0},
        {3, true, 0.0, c, 0.0, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        auto surface = HevKrMakeRef<KrxNurbsDiPar>(k.swapped ? SheetSwapped() : Sheet());
        // The cut runs across the iso-curves of the family: along U at v = c
        // (constant-u family) or along V at u = c (constant-v family).
        auto curve = Iso(*surface, c, k.swapped);
        for (double weight : {0.0, 0.1}) {
            SCOPED_TRACE(weight);
            auto op = KrxSimpleTrimOperator::Create(curve.Get(), surface.Get(), k.mode, nullptr);
            op->SetSmoothingWeight(weight);
            ASSERT_TRUE(op->Run());
            HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
            ASSERT_TRUE(result);
            EXPECT_EQ(result->GetDimension(), 3);
            EXPECT_FALSE(result->IsRational());
            // The fitted direction keeps the surface's knot vector.
            if (k.swapped) {
                EXPECT_TRUE(result->GetKnotVectorV().IsEqual(surface->GetKnotVectorV()));
            } else {
                EXPECT_TRUE(result->GetKnotVectorU().IsEqual(surface->GetKnotVectorU()));
            }
            const double deviation = Deviation(*result, *surface, k.u0, k.u1, k.v0, k.v1);
            EXPECT_LT(deviation, weight == 0.0 ? 1e-8 : 0.01);
        }
    }
}

// A cut that is not an iso-line. The sheet is x = 10 u, y = 9 v, z = h(u)
// (h a cubic spline on the U knots); the trim curve is the surface curve over
// the parameter line v = 0.3 + 0.3 u, itself a spline on the U knots. The
// kept pieces then vary within the U spline space, so without smoothing the
// result is the original surface over the region beyond the cut.
TEST(SurfaceTrim, SlantedCutReproducesTheRegionBeyondIt) {
    const double ku[4] = {0.0, 0.35, 0.7, 1.0};
    const int mu[4] = {4, 1, 1, 4};
    const KrxKnotVector knotsU(4, 4, ku, mu);
    const KrxKnotVector knotsV(4, 0.0, 1.0, 0.001);
    const double h[6] = {0.0, 0.8, -0.3, 0.5, 1.1, 0.2};
    std::vector<double> net;
    std::vector<double> cut;
    for (int i = 0; i < 6; ++i) {
        const double g = knotsU.GetGrevilleAbscissa(i);
        for (int j = 0; j < 4; ++j) {
            net.insert(net.end(), {10.0 * g, 9.0 * knotsV.GetGrevilleAbscissa(j), h[i]});
        }
        cut.insert(cut.end(), {10.0 * g, 9.0 * (0.3 + 0.3 * g), h[i]});
    }
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(net, knotsU, knotsV, 3, false);
    auto curve = HevKrMakeRef<KrxNurbsMonoForm>(cut, knotsU, 3, 1, false);

    for (double weight : {0.0, 0.1}) {
        SCOPED_TRACE(weight);
        auto op = KrxSimpleTrimOperator::Create(curve.Get(), surface.Get(), 1, nullptr);
        op->SetSmoothingWeight(weight);
        ASSERT_TRUE(op->Run());
        HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
        ASSERT_TRUE(result);
        double sU = 0, eU = 0, sV = 0, eV = 0;
        result->GetDomain(sU, eU, sV, eV);
        double worst = 0.0;
        double worstOff = 0.0;
        const int n = 40;
        for (int a = 0; a <= n; ++a) {
            const double u = static_cast<double>(a) / n;
            const double v0 = 0.3 + 0.3 * u;
            for (int b = 0; b <= n; ++b) {
                const double y = static_cast<double>(b) / n;
                const Krx3DPoint p = SurfaceTrimAt(*result, sU + u * (eU - sU), sV + y * (eV - sV));
                worst = std::max(worst, p.DistanceTo(SurfaceTrimAt(*surface, u, v0 + y * (1.0 - v0))));
                double uv[2] = {0.0, 0.0};
                worstOff = std::max(worstOff, surface->ClosestPoint(p, uv, false));
                // On the kept side of the cut line.
                EXPECT_GT(uv[1], 0.3 + 0.3 * uv[0] - 0.01);
            }
        }
        EXPECT_LT(worst, weight == 0.0 ? 1e-8 : 0.01);
        EXPECT_LT(worstOff, weight == 0.0 ? 1e-8 : 0.01);
    }
}

TEST(SurfaceTrim, AutomaticRunChoosesFamilyAndSide) {
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(Sheet());
    auto config = HevKrMakeRef<HevKrConfig>();
    // Across U from edge to edge: the iso-curves of constant u are cut.
    auto curve = Iso(*surface, 0.45, false);
    // A point above the far part (v near 1).
    const Krx3DPoint far = SurfaceTrimAt(*surface, 0.5, 0.95);
    struct Case {
        bool keepNear;
        double v0, v1;
    };
    for (const Case& k : {Case{true, 0.45, 1.0}, Case{false, 0.0, 0.45}}) {
        SCOPED_TRACE(k.keepNear);
        auto op = KrxSimpleTrimOperator::Create(curve.Get(), surface.Get(), far, k.keepNear, config.Get());
        op->SetSmoothingWeight(0.0);
        ASSERT_TRUE(op->Run());
        HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
        ASSERT_TRUE(result);
        EXPECT_LT(Deviation(*result, *surface, 0.0, 1.0, k.v0, k.v1), 1e-8);
    }
}

TEST(SurfaceTrim, CurveOverTheMiddleOnlyFailsAutomatically) {
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(Sheet());
    const Krx3DPoint a = SurfaceTrimAt(*surface, 0.25, 0.25);
    const Krx3DPoint b = SurfaceTrimAt(*surface, 0.75, 0.75);
    const std::vector<double> values = {a.GetX(), a.GetY(), a.GetZ(), b.GetX(), b.GetY(), b.GetZ()};
    auto curve = HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
    auto op = KrxSimpleTrimOperator::Create(curve.Get(), surface.Get(), Krx3DPoint(), false, nullptr);
    EXPECT_FALSE(op->Run());
    EXPECT_FALSE(op->GetResult());
}

TEST(SurfaceTrim, MaximalDistanceOfTheTwoConstructors) {
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(Sheet());
    auto curve = Iso(*surface, 0.45, false);
    curve->Transform(Krx3x3Matrix(), Krx3DVector(0.0, 0.0, 15.0));  // 15 units above
    auto withMode = KrxSimpleTrimOperator::Create(curve.Get(), surface.Get(), 1, nullptr);
    EXPECT_TRUE(withMode->Run());
    EXPECT_TRUE(withMode->GetResult());
    auto withPoint = KrxSimpleTrimOperator::Create(curve.Get(), surface.Get(), Krx3DPoint(), false, nullptr);
    EXPECT_FALSE(withPoint->Run());
    EXPECT_FALSE(withPoint->GetResult());
    // The limit can be changed.
    withPoint->SetMaxDistance(20.0);
    EXPECT_TRUE(withPoint->Run());
}

TEST(SurfaceTrim, RunsThatFail) {
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(Sheet());
    auto across = Iso(*surface, 0.45, false);
    // Missing inputs and unknown modes.
    EXPECT_FALSE(KrxSimpleTrimOperator::Create(nullptr, surface.Get(), 1, nullptr)->Run());
    EXPECT_FALSE(KrxSimpleTrimOperator::Create(across.Get(), nullptr, 1, nullptr)->Run());
    for (int mode : {-2, 4, 7}) {
        auto op = KrxSimpleTrimOperator::Create(across.Get(), surface.Get(), mode, nullptr);
        EXPECT_FALSE(op->Run()) << mode;
        EXPECT_FALSE(op->GetResult());
    }
    // A curve along the V end: nothing is split off past the cut.
    auto atEnd = Iso(*surface, 1.0, false);
    EXPECT_FALSE(KrxSimpleTrimOperator::Create(atEnd.Get(), surface.Get(), 1, nullptr)->Run());
    // A curve beyond the V end that the iso-curves, extended, would meet
    // only outside the surface.
    auto beyond = Iso(*surface, 1.0, false);
    beyond->Transform(Krx3x3Matrix(), Krx3DVector(0.0, 4.0, 0.0));
    EXPECT_FALSE(KrxSimpleTrimOperator::Create(beyond.Get(), surface.Get(), 1, nullptr)->Run());
    // The surface itself is not changed by a run.
    auto op = KrxSimpleTrimOperator::Create(across.Get(), surface.Get(), 1, nullptr);
    ASSERT_TRUE(op->Run());
    EXPECT_TRUE(surface->IsEqual(Sheet(), 0.0));
}

// Automatic runs pick the family whose iso-curves the curve crosses from
// near one edge to near the other (within 20 % of the domain at each end).
TEST(SurfaceTrim, AutomaticRunPicksTheCrossedFamily) {
    struct Case {
        const char* name;
        bool swapped;
        bool curveFixedU;  // the curve is the iso-line along V at u = 0.45
        bool expectConstantU;
    };
    const Case cases[] = {
        {"across U", false, false, true},
        {"across V", true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto surface = HevKrMakeRef<KrxNurbsDiPar>(k.swapped ? SheetSwapped() : Sheet());
        auto curve = Iso(*surface, 0.45, k.curveFixedU);
        // Only the part over [0.1, 0.9] of the crossed direction.
        KrxCurve* rest = nullptr;
        ASSERT_NE(curve->Split(0.9, false, rest), 0);
        HevKrRefPtr<KrxCurve>::Adopt(rest);
        rest = nullptr;
        ASSERT_NE(curve->Split(0.1, true, rest), 0);
        HevKrRefPtr<KrxCurve>::Adopt(rest);
        auto op = KrxSimpleTrimOperator::Create(curve.Get(), surface.Get(), Krx3DPoint(), false, nullptr);
        ASSERT_TRUE(op->Run());
        HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
        ASSERT_TRUE(result);
        // The fitted direction carries the surface's knot vector.
        if (k.expectConstantU) {
            EXPECT_TRUE(result->GetKnotVectorU().IsEqual(surface->GetKnotVectorU()));
        } else {
            EXPECT_TRUE(result->GetKnotVectorV().IsEqual(surface->GetKnotVectorV()));
        }
    }
}

// The developer switches write their lines to the standard output.
TEST(SurfaceTrim, TraceLinesBehindSwitches) {
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(Sheet());
    auto curve = Iso(*surface, 0.45, false);
    curve->Transform(Krx3x3Matrix(), Krx3DVector(0.0, 0.0, 15.0));
    auto op = KrxSimpleTrimOperator::Create(curve.Get(), surface.Get(), 1, nullptr);
    op->SetMaxDistance(2.0);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(op->Run());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // switches off

    g_simpleTrimStopTrace = 1;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(op->Run());
    const std::string out = testing::internal::GetCapturedStdout();
    g_simpleTrimStopTrace = 0;
    const std::string prefix = "   uTrim - stop at 0 = ";
    ASSERT_EQ(out.rfind(prefix, 0), 0u) << out;
    EXPECT_GT(std::atof(out.c_str() + prefix.size()), 2.0);
    EXPECT_EQ(out.back(), '\n');
}
