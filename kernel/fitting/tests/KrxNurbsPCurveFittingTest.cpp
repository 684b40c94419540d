// Linear fit of curves on surfaces: iso-line samples, the deviation measured
// in space, and the fit to a tolerance checked with plain evaluations.
#include "kernel/fitting/KrxNurbsPCurveFitting.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A bicubic bump on [0, 1]^2, control coordinates multiplied by scale.
HevKrRefPtr<KrxNurbsDiPar> Bump(double scale) {
    std::vector<double> values;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The four inner control points are lifted to 0.8. The others follow 0.1 * i * j, from
            // 0 along two edges up to 0.9 at the far corner.
            const double z = (i == 1 || i == 2) && (j == 1 || j == 2) ? 0.8 : 0.1 * i * j;
            // The 0.05 * i term shears the net. All three coordinates carry the factor scale, so
            // distances on the surface grow exactly with it.
            values.insert(values.end(), {scale * i / 3.0, scale * (j / 3.0 + 0.05 * i), scale * z});
        }
    }
    const KrxKnotVector k(4, 0.0, 1.0, 0.001);
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(values, k, k, 3, false));
}

// A cubic knot vector with one simple inner knot. The multiplicities sum to 9, and less the order
// 4 this leaves 5 control points.
KrxKnotVector TwoSpans() {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int mult[3] = {4, 1, 4};
    return KrxKnotVector(4, 3, knots, mult);
}

void SurfacePoint(const KrxNurbsDiPar& s, const double* uv, double* p) { s.EvaluateRaw(uv, true, true, p); }

TEST(KrxNurbsPCurveFitting, IsoLineSamplesGiveACurveOnThatLine) {
    const HevKrRefPtr<KrxNurbsDiPar> surface = Bump(1.0);
    const int n = 12;
    std::vector<double> t(n), uv;
    for (int i = 0; i < n; ++i) {
        t[i] = i / double(n - 1);
        // u stays at 0.3 while v is quadratic in t, which a cubic can follow exactly. Any drift in
        // u would therefore come from the fit itself.
        uv.insert(uv.end(), {0.3, 0.1 + 0.8 * t[i] * t[i]});
    }
    KrxNurbsPCurveFitting fitting(TwoSpans(), surface, n, t, uv, 0);
    ASSERT_TRUE(fitting.Solve());
    HevKrRefPtr<KrxNurbsPCurve> pc;
    fitting.GetResultPCurve(pc);
    ASSERT_NE(pc.Get(), nullptr);
    const KrxNurbsMonoForm* plane = pc->GetParameterCurvePtr();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetStorageDimension(), 2);
    for (int i = 0; i < plane->GetNumberOfControlPoints(); ++i) {
        double p[2];
        plane->GetControlPointRaw(0, i, p);
        // Basis functions sum to one, so a curve with constant u has that same u in all its
        // control points. This is stricter than checking points on the curve.
        EXPECT_NEAR(p[0], 0.3, 1e-12);
    }
}

// Parameter-plane samples that a two-span cubic cannot follow exactly.
void WavySamples(int n, std::vector<double>& t, std::vector<double>& uv) {
    t.assign(n, 0.0);
    uv.clear();
    for (int i = 0; i < n; ++i) {
        t[i] = i / double(n - 1);
        uv.insert(uv.end(), {0.1 + 0.8 * t[i], 0.5 + 0.2 * std::sin(9.0 * t[i])});
    }
}

TEST(KrxNurbsPCurveFitting, DeviationIsADistanceInSpace) {
    const int n = 25;
    std::vector<double> t, uv;
    WavySamples(n, t, uv);
    double deviation[2];
    // The same samples are fitted on the bump and on one ten times as large. The (u, v) data do
    // not change, so a deviation measured in the parameter plane would come out equal in both
    // runs.
    for (int k = 0; k < 2; ++k) {
        const HevKrRefPtr<KrxNurbsDiPar> surface = Bump(k == 0 ? 1.0 : 10.0);
        KrxNurbsPCurveFitting fitting(TwoSpans(), surface, n, t, uv, 0);
        ASSERT_TRUE(fitting.Solve());
        HevKrRefPtr<KrxNurbsPCurve> pc;
        fitting.GetResultPCurve(pc, &deviation[k]);
        ASSERT_NE(pc.Get(), nullptr);
        // Measured independently: surface at the fitted (u, v) against the
        // surface at the sample's (u, v).
        double worst = 0.0;
        for (int i = 0; i < n; ++i) {
            double fitted[2], a[3], b[3];
            // The curve is evaluated at the sample's own parameter, so this is the distance at
            // equal t and not the distance to the nearest point of the curve.
            pc->GetParameterCurvePtr()->Evaluate(t[i], fitted);
            SurfacePoint(*surface, fitted, a);
            SurfacePoint(*surface, &uv[2 * i], b);
            worst = std::max(worst, Vec3Distance(a, b));
        }
        EXPECT_NEAR(deviation[k], worst, 1e-12 * (1 + worst));
    }
    // The deviation must be clearly above zero, or the ratio tested next would compare rounding
    // errors.
    EXPECT_GT(deviation[0], 1e-4);
    EXPECT_NEAR(deviation[1], 10.0 * deviation[0], 1e-9 * deviation[1]);
}

TEST(KrxNurbsPCurveFitting, FitToToleranceMeetsTheToleranceInSpace) {
    const int n = 60;
    std::vector<double> t, uv;
    WavySamples(n, t, uv);
    const HevKrRefPtr<KrxNurbsDiPar> surface = Bump(1.0);
    KrxNurbsPCurveFitting fitting(TwoSpans(), surface, n, t, uv, 0);
    const double tol = 1e-4;
    ASSERT_TRUE(fitting.FitToTolerance(tol, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.00872664626, 0.1, 0, true));
    HevKrRefPtr<KrxNurbsPCurve> pc;
    double reported = -1.0;
    fitting.GetResultPCurve(pc, &reported);
    ASSERT_NE(pc.Get(), nullptr);
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        double p[3], q[3];
        // The curve on surface gives a point in space here, whereas its parameter curve, used in
        // the test above, gives (u, v).
        pc->Evaluate(t[i], p);
        SurfacePoint(*surface, &uv[2 * i], q);
        worst = std::max(worst, Vec3Distance(p, q));
    }
    // The tiny relative margin absorbs rounding between this measurement and the one made inside
    // the fit.
    EXPECT_LE(worst, tol * (1 + 1e-9));
    EXPECT_LE(reported, tol * (1 + 1e-9));
}

TEST(KrxNurbsPCurveFitting, NoFitNoCurveAndNoSurfaceNoDeviation) {
    std::vector<double> t, uv;
    WavySamples(10, t, uv);
    KrxNurbsPCurveFitting fitting(TwoSpans(), Bump(1.0), 10, t, uv, 0);
    HevKrRefPtr<KrxNurbsPCurve> pc;
    // Solve has not been called, so there is no result to hand over and pc stays null.
    fitting.GetResultPCurve(pc);
    EXPECT_EQ(pc.Get(), nullptr);

    // Without a surface the linear fit still works in the parameter plane and GetResult delivers
    // its curve. What needs the surface is the distance in space and the curve on it.
    KrxNurbsPCurveFitting bare(TwoSpans(), HevKrRefPtr<KrxNurbsDiPar>(), 10, t, uv, 0);
    ASSERT_TRUE(bare.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> family;
    bare.GetResult(family);
    ASSERT_NE(family.Get(), nullptr);
    int form = 0;
    // A distance cannot be negative, so -1.0 is unmistakable as "not measured".
    EXPECT_EQ(bare.PointDeviation(*family, 0, form, 0), -1.0);
    bare.GetResultPCurve(pc);
    EXPECT_EQ(pc.Get(), nullptr);

    // NaN samples: the solve refuses, nothing is delivered.
    uv[5] = std::nan("");
    KrxNurbsPCurveFitting bad(TwoSpans(), Bump(1.0), 10, t, uv, 0);
    EXPECT_FALSE(bad.Solve());
    bad.GetResultPCurve(pc);
    EXPECT_EQ(pc.Get(), nullptr);
}

}  // namespace
