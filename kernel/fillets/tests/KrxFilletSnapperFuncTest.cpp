// The shared parts of the fillet cross-section functions: the factory, the
// step length on the middle curve, the projection into the spine's normal
// plane and the support bounds.
#include "kernel/fillets/KrxFilletSnapperFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "kernel/fillets/KrxHoldCurveFunc.h"
#include "kernel/fillets/KrxRadiusOrChordFunc.h"
#include "kernel/fillets/tests/FilletTestSupports.h"

TEST(KrxFilletSnapperFunc, FactoryMakesEachKind) {
    for (int kind : {0, 4, -1, 7}) {
        EXPECT_TRUE(KrxFilletSnapperFunc::Create(kind).IsNull()) << kind;
    }
    HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(1);
    ASSERT_FALSE(f.IsNull());
    EXPECT_EQ(f->GetRefCount(), 1);
    EXPECT_EQ(f->GetKind(), 1);
    EXPECT_TRUE(HevKrIsA<KrxRadiusOrChordFunc>(f.Get()));
    EXPECT_TRUE(HevKrIsA<KrxFilletSnapperFunc>(f.Get()));
    EXPECT_TRUE(HevKrIsA<KrxFunctionM1>(f.Get()));
    EXPECT_STREQ(f->GetTypeDescriptor()->name, "KrxRadiusOrChordFunc");
    HevKrRefPtr<KrxFilletSnapperFunc> held = KrxFilletSnapperFunc::Create(2);
    ASSERT_FALSE(held.IsNull());
    EXPECT_EQ(held->GetKind(), 2);
    EXPECT_TRUE(HevKrIsA<KrxHoldCurveFunc>(held.Get()));
    EXPECT_STREQ(held->GetTypeDescriptor()->name, "KrxHoldCurveFunc");
    HevKrRefPtr<KrxFilletSnapperFunc> two = KrxFilletSnapperFunc::Create(3);
    ASSERT_FALSE(two.IsNull());
    EXPECT_EQ(two->GetKind(), 3);
    EXPECT_TRUE(HevKrIsA<KrxHold2CurvesFunc>(two.Get()));
    EXPECT_TRUE(HevKrIsA<KrxFilletSnapperFunc>(two.Get()));
    EXPECT_STREQ(two->GetTypeDescriptor()->name, "KrxHold2CurvesFunc");
}

TEST(KrxFilletSnapperFunc, StepLengthTable) {
    const double zero[3] = {0, 0, 0};
    const double tx[3] = {1, 0, 0};
    // Coincident points.
    EXPECT_EQ(KrxFilletSnapperFunc::ComputeStepLength(zero, tx, zero, tx, 1.0), 0.0);
    // |D|^2 just below 1e-6: the chord over the tangent length, signed by
    // S . D.
    const double near[3] = {0.0, 9.99e-4, 0.0};
    const double chord = 9.99e-4;
    // Tangents across the step: S . D = 0 counts as backwards.
    EXPECT_DOUBLE_EQ(KrxFilletSnapperFunc::ComputeStepLength(zero, tx, near, tx, 2.0), -chord / 2.0);
    const double ty[3] = {0, 1, 0}, tmy[3] = {0, -1, 0};
    EXPECT_DOUBLE_EQ(KrxFilletSnapperFunc::ComputeStepLength(zero, ty, near, ty, 2.0), chord / 2.0);
    EXPECT_DOUBLE_EQ(KrxFilletSnapperFunc::ComputeStepLength(zero, tmy, near, tmy, 2.0), -chord / 2.0);
    // S . D exactly 0 in the general branch: the negative root.
    const double far[3] = {0.0, 2.0, 0.0};
    const double h = KrxFilletSnapperFunc::ComputeStepLength(zero, tx, far, tx, 1.0);
    EXPECT_LT(h, 0.0);
    // (16 - 4) h^2 - 36 * 4 = 0.
    EXPECT_NEAR(h, -std::sqrt(144.0 / 12.0), 1e-14);
    // A straight line with unit tangents: the exact distance, both ways.
    const double dir[3] = {2.0 / 7.0, 3.0 / 7.0, 6.0 / 7.0};
    const double back[3] = {-dir[0], -dir[1], -dir[2]};
    for (double len : {0.01, 0.5, 3.0, 40.0}) {
        const double p[3] = {1.0, -2.0, 0.5};
        const double q[3] = {p[0] + len * dir[0], p[1] + len * dir[1], p[2] + len * dir[2]};
        EXPECT_NEAR(KrxFilletSnapperFunc::ComputeStepLength(p, dir, q, dir, 1.0), len, 1e-12 * (1 + len));
        EXPECT_NEAR(KrxFilletSnapperFunc::ComputeStepLength(p, back, q, back, 1.0), -len, 1e-12 * (1 + len));
    }
}

TEST(KrxFilletSnapperFunc, StepLengthIsTheHermiteMidSpeedParameter) {
    // Quarter circle of radius 1: the Hermite segment of parameter length h
    // with the unit tangents must have speed h at its middle.
    const double m0[3] = {1, 0, 0}, t0[3] = {0, 1, 0};
    const double m1[3] = {0, 1, 0}, t1[3] = {-1, 0, 0};
    const double h = KrxFilletSnapperFunc::ComputeStepLength(m0, t0, m1, t1, 1.0);
    ASSERT_GT(h, 0.0);
    // Derivative of the cubic Hermite at 1/2 (over [0, 1]): 1.5 (m1 - m0) -
    // 0.25 h (t0 + t1).
    double v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = 1.5 * (m1[i] - m0[i]) - 0.25 * h * (t0[i] + t1[i]);
    }
    EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), h, 1e-12);
    // Close to the arc length pi/2.
    EXPECT_NEAR(h, M_PI / 2, 0.05);
}

TEST(KrxFilletSnapperFunc, SpinePlaneProjectionOfAParallelVector) {
    const double t[3] = {0, 0, 2};
    double n[3] = {1e-9, -2e-9, 5.0};
    const double ts[3] = {0, 0, 0};
    double ws[3];
    ProjectOntoSpinePlane(t, n, nullptr, nullptr, ts, ws, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
    EXPECT_NEAR(n[0], 1e6 * 1e-9, 1e-12);
    EXPECT_NEAR(n[1], -1e6 * 2e-9, 1e-12);
    EXPECT_NEAR(n[2], 0.0, 1e-12);
    for (double c : ws) {
        EXPECT_TRUE(std::isfinite(c));
    }
    // An ordinary vector becomes the unit perpendicular part.
    double m[3] = {3.0, 4.0, 7.0};
    ProjectOntoSpinePlaneSingle(t, m, nullptr, ts, ws, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(m[0], 0.6, 1e-15);
    EXPECT_NEAR(m[1], 0.8, 1e-15);
    EXPECT_NEAR(m[2], 0.0, 1e-15);
}

namespace {

// A vector field n(a, b) of the surface parameters and a spine direction
// t(s), both smooth, to differentiate the projection against central
// differences (the spine parameter moves only the plane, as for a support
// normal).
void Field(double a, double b, double /*s*/, double* n) {
    n[0] = std::cos(a) + 0.3 * b;
    n[1] = std::sin(a * b) + 0.2;
    n[2] = 0.7 + a * a - 0.4 * b;
}
void Direction(double s, double* t) {
    t[0] = 0.2 + 0.5 * std::sin(s);
    t[1] = 1.5 * std::cos(0.7 * s);
    t[2] = 0.9 + 0.3 * s;
}
void Projected(double a, double b, double s, double* w) {
    double t[3], ts[3] = {0, 0, 0}, dummy[3];
    Direction(s, t);
    Field(a, b, s, w);
    ProjectOntoSpinePlane(t, w, nullptr, nullptr, ts, dummy, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr);
}

}  // namespace

TEST(KrxFilletSnapperFunc, SpinePlaneProjectionDerivativesAgreeWithDifferences) {
    const double a = 0.4, b = -0.3, s = 0.8;
    const double h = 1e-4;
    auto nAt = [](double x, double y, double z, double* out) { Field(x, y, z, out); };
    // Derivatives of the inputs by central differences of their closed
    // forms (the projection's own derivatives are what is checked).
    auto diff = [&](const std::function<void(double, double*)>& g, double* out) {
        double p[3], m[3];
        g(h, p);
        g(-h, m);
        for (int i = 0; i < 3; ++i) {
            out[i] = (p[i] - m[i]) / (2 * h);
        }
    };
    auto diff2 = [&](const std::function<void(double, double, double*)>& g, double* out) {
        double pp[3], pm[3], mp[3], mm[3];
        g(h, h, pp);
        g(h, -h, pm);
        g(-h, h, mp);
        g(-h, -h, mm);
        for (int i = 0; i < 3; ++i) {
            out[i] = (pp[i] - pm[i] - mp[i] + mm[i]) / (4 * h * h);
        }
    };
    double n[3], t[3], na[3], nb[3], ts[3], tss[3], naa[3], nab[3], nbb[3];
    nAt(a, b, s, n);
    Direction(s, t);
    diff([&](double e, double* o) { nAt(a + e, b, s, o); }, na);
    diff([&](double e, double* o) { nAt(a, b + e, s, o); }, nb);
    diff([&](double e, double* o) { Direction(s + e, o); }, ts);
    diff2([&](double e, double f, double* o) { nAt(a + e + f, b, s, o); }, naa);
    diff2([&](double e, double f, double* o) { nAt(a + e, b + f, s, o); }, nab);
    diff2([&](double e, double f, double* o) { nAt(a, b + e + f, s, o); }, nbb);
    diff2([&](double e, double f, double* o) { Direction(s + e + f, o); }, tss);
    double ws[3], was[3], wbs[3], wss[3];
    ProjectOntoSpinePlane(t, n, na, nb, ts, ws, naa, nab, nbb, tss, was, wbs, wss);

    double w[3];
    Projected(a, b, s, w);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(n[i], w[i], 1e-14);
    }
    double ref[3];
    const double tolerance = 2e-6;
    auto check = [&](const double* got, const double* want, const char* what) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i], want[i], tolerance) << what << " " << i;
        }
    };
    diff([&](double e, double* o) { Projected(a + e, b, s, o); }, ref);
    check(na, ref, "Wa");
    diff([&](double e, double* o) { Projected(a, b + e, s, o); }, ref);
    check(nb, ref, "Wb");
    diff([&](double e, double* o) { Projected(a, b, s + e, o); }, ref);
    check(ws, ref, "Ws");
    diff2([&](double e, double f, double* o) { Projected(a + e + f, b, s, o); }, ref);
    check(naa, ref, "Waa");
    diff2([&](double e, double f, double* o) { Projected(a + e, b + f, s, o); }, ref);
    check(nab, ref, "Wab");
    diff2([&](double e, double f, double* o) { Projected(a, b + e + f, s, o); }, ref);
    check(nbb, ref, "Wbb");
    diff2([&](double e, double f, double* o) { Projected(a + e, b, s + f, o); }, ref);
    check(was, ref, "Was");
    diff2([&](double e, double f, double* o) { Projected(a, b + e, s + f, o); }, ref);
    check(wbs, ref, "Wbs");
    diff2([&](double e, double f, double* o) { Projected(a, b, s + e + f, o); }, ref);
    check(wss, ref, "Wss");
}

TEST(KrxFilletSnapperFunc, SurfaceBounds) {
    using namespace fillet_test;
    // One span in each direction: factor 0 gives the domain twice, factor f
    // widens each end by f times the whole range.
    HevKrRefPtr<KrxNurbsDiPar> plane = FirstHalfPlane(10.0, 4.0);
    double b[8];
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(*plane, b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, 0.0);
    const double want0[8] = {0, 10, 0, 4, 0, 10, 0, 4};
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(b[i], want0[i]) << i;
    }
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(*plane, b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, 0.25);
    const double want1[8] = {0, 10, 0, 4, -2.5, 12.5, -1, 5};
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(b[i], want1[i]) << i;
    }
    // Five distinct knots in U: the first and last three spans set the
    // widening; V has a single span.
    const double ku[5] = {0, 1, 3, 6, 10};
    const int mu[5] = {2, 1, 1, 1, 2};
    KrxKnotVector knotsU(2, 5, ku, mu);
    KrxKnotVector knotsV = BezierKnots(2, -1.0, 1.0);
    std::vector<double> net;
    for (int i = 0; i < knotsU.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < 2; ++j) {
            net.insert(net.end(), {double(i), double(j), 0.0});
        }
    }
    KrxNurbsDiPar spans(net, knotsU, knotsV, 3, false);
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(spans, b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, 0.5);
    EXPECT_DOUBLE_EQ(b[4], 0.0 - 0.5 * (6.0 - 0.0));
    EXPECT_DOUBLE_EQ(b[5], 10.0 + 0.5 * (10.0 - 1.0));
    EXPECT_DOUBLE_EQ(b[6], -1.0 - 0.5 * 2.0);
    EXPECT_DOUBLE_EQ(b[7], 1.0 + 0.5 * 2.0);
}
