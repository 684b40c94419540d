// The mapped parametrisation against closed forms (a curve mapped onto
// itself, a parallel copy of a line, concentric circles) and against an
// independent foot point: OpenCASCADE's projection of C1(x) onto the same
// curve, whose central differences give phi', phi'', phi'''. The moving
// frame along a smoothed spine is checked against the frame of the smoothed
// spine itself at the mapped parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>

#include "QueryShapes.h"
#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxMappedCrvParam.h"
#include "kernel/queries/KrxMovingFrame.h"

namespace MappedCrvParamTesting {

using Ref = HevKrRefPtr<KrxNurbsMonoForm>;
using V = Krx3DVector;

V Vec(const double* p) { return V(p[0], p[1], p[2]); }

V Eval(const KrxCurve& c, double t, int derivative) {
    double p[3], d1[3], d2[3], d3[3];
    c.Evaluate(t, p, d1, d2, d3);
    const double* out[4] = {p, d1, d2, d3};
    return Vec(out[derivative]);
}

struct Mapped {
    double point[3], d1[3], d2[3], d3[3];
};

Mapped EvaluateAll(KrxMappedCrvParam& m, double x) {
    Mapped r;
    m.Evaluate(x, r.point, r.d1, r.d2, r.d3, true);
    return r;
}

KrxMappedCrvParam* Make(KrxCurve* a, KrxCurve* b) {
    KrxCurve* const list[2] = {a, b};
    return new KrxMappedCrvParam(2, list, true);
}

TEST(KrxMappedCrvParam, CurveOntoItselfIsTheIdentity) {
    Ref c = QueryShapes::WavyCubic();
    HevKrRefPtr<KrxMappedCrvParam> m = HevKrRefPtr<KrxMappedCrvParam>::Adopt(Make(c.Get(), c.Get()));
    for (double x : {0.0, 0.13, 0.4, 0.77, 1.0}) {
        const Mapped r = EvaluateAll(*m, x);
        EXPECT_NEAR(m->GetMappedParameter(), x, 1e-10) << x;
        EXPECT_NEAR(m->GetFirstDerivative(), 1.0, 1e-9) << x;
        EXPECT_NEAR(m->GetSecondDerivative(), 0.0, 1e-8) << x;
        EXPECT_NEAR(m->GetThirdDerivative(), 0.0, 1e-5) << x;
        EXPECT_LT((Vec(r.point) - Eval(*c, x, 0)).Length(), 1e-9);
        EXPECT_LT((Vec(r.d1) - Eval(*c, x, 1)).Length(), 1e-8);
        EXPECT_LT((Vec(r.d2) - Eval(*c, x, 2)).Length(), 1e-6);
    }
}

TEST(KrxMappedCrvParam, ParallelCopyOfALineKeepsTheParameter) {
    Ref line = QueryShapes::Polynomial({0, 0, 0, 2.5, 0.5, 0, 5, 1, 0, 7.5, 1.5, 0}, 4);
    // Offset perpendicular to the line (1, 0.2, 0): (-0.2, 1, 0) and z.
    Ref copy = QueryShapes::Polynomial({-0.6, 3, 2, 1.9, 3.5, 2, 4.4, 4, 2, 6.9, 4.5, 2}, 4);
    HevKrRefPtr<KrxMappedCrvParam> m = HevKrRefPtr<KrxMappedCrvParam>::Adopt(Make(line.Get(), copy.Get()));
    for (double x : {0.0, 0.25, 0.6, 1.0}) {
        EvaluateAll(*m, x);
        EXPECT_NEAR(m->GetMappedParameter(), x, 1e-10) << x;
        EXPECT_NEAR(m->GetFirstDerivative(), 1.0, 1e-10) << x;
        EXPECT_NEAR(m->GetSecondDerivative(), 0.0, 1e-10) << x;
        EXPECT_NEAR(m->GetThirdDerivative(), 0.0, 1e-8) << x;
    }
}

TEST(KrxMappedCrvParam, ConcentricCirclesMapByAngle) {
    const double centre[3] = {1, -2, 0.5};
    Ref inner = QueryShapes::CircleArc(10.0, centre, 2);
    Ref outer = QueryShapes::CircleArc(15.0, centre, 2);
    HevKrRefPtr<KrxMappedCrvParam> m = HevKrRefPtr<KrxMappedCrvParam>::Adopt(Make(inner.Get(), outer.Get()));
    // Off the knot at 1, where C2's third derivative jumps.
    for (double x : {0.05, 0.5, 0.93, 1.61}) {
        const Mapped r = EvaluateAll(*m, x);
        EXPECT_NEAR(m->GetMappedParameter(), x, 1e-10) << x;
        // phi(x) = x: the derivatives of C2 o phi are those of C2.
        EXPECT_LT((Vec(r.point) - Eval(*outer, x, 0)).Length(), 1e-9) << x;
        EXPECT_LT((Vec(r.d1) - Eval(*outer, x, 1)).Length(), 1e-8) << x;
        EXPECT_LT((Vec(r.d2) - Eval(*outer, x, 2)).Length(), 1e-6) << x;
        EXPECT_LT((Vec(r.d3) - Eval(*outer, x, 3)).Length(), 1e-4 * (1 + Eval(*outer, x, 3).Length())) << x;
    }
}

// A bicubic Bezier patch's curve v = 0.35 (its control points by the
// Bernstein weights of v) and a cubic above it.
std::vector<double> BicubicIsoCurvePoints() {
    double net[4][4][3];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            net[i][j][0] = 3.0 * i + 0.3 * j;
            net[i][j][1] = 2.0 * j - 0.2 * i;
            net[i][j][2] = std::sin(0.9 * i + 0.5 * j);
        }
    }
    const double v = 0.35, w = 1.0 - v;
    const double b[4] = {w * w * w, 3 * v * w * w, 3 * v * v * w, v * v * v};
    std::vector<double> out;
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) {
            double s = 0.0;
            for (int j = 0; j < 4; ++j) {
                s += b[j] * net[i][j][c];
            }
            out.push_back(s);
        }
    }
    return out;
}

Handle(Geom_BSplineCurve) PeerBezier(const std::vector<double>& p) {
    TColgp_Array1OfPnt poles(1, 4);
    for (int i = 0; i < 4; ++i) {
        poles.SetValue(i + 1, gp_Pnt(p[3 * i], p[3 * i + 1], p[3 * i + 2]));
    }
    TColStd_Array1OfReal knots(1, 2);
    knots.SetValue(1, 0.0);
    knots.SetValue(2, 1.0);
    TColStd_Array1OfInteger mults(1, 2);
    mults.SetValue(1, 4);
    mults.SetValue(2, 4);
    return new Geom_BSplineCurve(poles, knots, mults, 3);
}

TEST(KrxMappedCrvParam, DerivativesMatchAnIndependentFootPoint) {
    const std::vector<double> c2p = BicubicIsoCurvePoints();
    const std::vector<double> c1p = {-0.5, 1.2, 1.5, 3.2, 0.4, 2.2, 6.1, 1.4, 0.9, 9.4, 0.6, 1.8};
    Ref c1 = QueryShapes::Polynomial(c1p, 4);
    Ref c2 = QueryShapes::Polynomial(c2p, 4);
    Handle(Geom_BSplineCurve) peer1 = PeerBezier(c1p);
    Handle(Geom_BSplineCurve) peer2 = PeerBezier(c2p);
    auto foot = [&](double x) {
        GeomAPI_ProjectPointOnCurve projection(peer1->Value(x), peer2);
        return projection.LowerDistanceParameter();
    };
    HevKrRefPtr<KrxMappedCrvParam> m = HevKrRefPtr<KrxMappedCrvParam>::Adopt(Make(c1.Get(), c2.Get()));
    const double h = 1e-2;
    for (double x : {0.2, 0.45, 0.7}) {
        SCOPED_TRACE(x);
        EvaluateAll(*m, x);
        const double f0 = foot(x), fp = foot(x + h), fm = foot(x - h), fpp = foot(x + 2 * h), fmm = foot(x - 2 * h);
        EXPECT_NEAR(m->GetMappedParameter(), f0, 1e-9);
        // Fourth-order differences for phi' and phi'', second order for phi'''.
        const double d1 = (fmm - 8 * fm + 8 * fp - fpp) / (12 * h);
        const double d2 = (-fmm + 16 * fm - 30 * f0 + 16 * fp - fpp) / (12 * h * h);
        const double d3 = (fpp - 2 * fp + 2 * fm - fmm) / (2 * h * h * h);
        EXPECT_NEAR(m->GetFirstDerivative(), d1, 1e-6 * (1 + std::fabs(d1)));
        EXPECT_NEAR(m->GetSecondDerivative(), d2, 1e-4 * (1 + std::fabs(d2)));
        EXPECT_NEAR(m->GetThirdDerivative(), d3, 2e-3 * (1 + std::fabs(d3)));
        EXPECT_GT(std::fabs(m->GetSecondDerivative()), 1e-3);
    }
}

TEST(KrxMappedCrvParam, BadListsAndTheCentreOfCurvature) {
    Ref c = QueryShapes::WavyCubic();
    KrxCurve* const withNull[2] = {c.Get(), nullptr};
    KrxCurve* const nullFirst[2] = {nullptr, c.Get()};
    KrxCurve* const single[1] = {c.Get()};
    EXPECT_THROW(KrxMappedCrvParam(2, withNull, true), HevKrException);
    EXPECT_THROW(KrxMappedCrvParam(2, nullFirst, true), HevKrException);
    EXPECT_THROW(KrxMappedCrvParam(1, single, true), HevKrException);
    KrxMappedCrvParam empty;
    EXPECT_THROW(empty.Init(2, withNull, true), HevKrException);
    double p[3], d[3];
    EXPECT_THROW(empty.Evaluate(0.5, p, d, nullptr, nullptr, true), HevKrException);

    // C1 runs along the axis of a circle C2: every C1(x) is C2's centre of
    // curvature; the derivatives of phi are 0, nothing divides by 0.
    const double centre[3] = {0, 0, 0};
    Ref circle = QueryShapes::CircleArc(10.0, centre, 1);
    Ref axis = QueryShapes::Polynomial({0, 0, -1, 0, 0, 1}, 2);
    HevKrRefPtr<KrxMappedCrvParam> m = HevKrRefPtr<KrxMappedCrvParam>::Adopt(Make(axis.Get(), circle.Get()));
    for (double x : {0.0, 0.5, 1.0}) {
        const Mapped r = EvaluateAll(*m, x);
        EXPECT_NEAR(Vec(r.point).Length(), 10.0, 1e-9);
        EXPECT_EQ(m->GetFirstDerivative(), 0.0);
        EXPECT_EQ(m->GetSecondDerivative(), 0.0);
        EXPECT_EQ(m->GetThirdDerivative(), 0.0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.d1[i], 0.0);
            EXPECT_EQ(r.d3[i], 0.0);
        }
    }
}

TEST(KrxMovingFrame, SmoothedSpineFrameFollowsTheSmoothedSpine) {
    Ref spine = QueryShapes::WavyCubic();
    // The smoothed spine: the spine's control points with the waves damped.
    std::vector<double> p;
    for (int i = 0; i < 9; ++i) {
        p.push_back(i * 1.0 + 0.1 * std::sin(0.5 * i));
        p.push_back(std::sin(1.1 * i) * 0.6);
        p.push_back(0.2 * std::cos(0.7 * i) + 0.05 * i * i + 0.3);
    }
    Ref smoothed = QueryShapes::Polynomial(p, 4);
    const V D(0, 0, 1);
    KrxMovingFrame frame(spine.Get(), smoothed.Get(), D, 1);
    KrxMovingFrame direct(smoothed.Get(), D, 1);
    KrxCurve* const list[2] = {spine.Get(), smoothed.Get()};
    KrxMappedCrvParam mapping(2, list, true);
    for (double s : {0.1, 0.33, 0.6, 0.85}) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(frame.ComputeD2(s));
        // The point and derivatives are the spine's.
        EXPECT_LT((V(frame.GetPoint().GetX(), frame.GetPoint().GetY(), frame.GetPoint().GetZ()) - Eval(*spine, s, 0))
                      .Length(),
                  1e-12);
        EXPECT_LT((frame.GetFirstDerivative() - Eval(*spine, s, 1)).Length(), 1e-12);
        double point[3], d1[3];
        mapping.Evaluate(s, point, d1, nullptr, nullptr, true);
        const double u = mapping.GetMappedParameter();
        const double phi1 = mapping.GetFirstDerivative();
        // The foot really is the foot: the spine point's offset is normal
        // to the smoothed spine there.
        EXPECT_NEAR((Eval(*spine, s, 0) - Eval(*smoothed, u, 0)).Dot(Eval(*smoothed, u, 1)), 0.0, 1e-9);
        ASSERT_TRUE(direct.ComputeD2(u));
        V a[3], b[3];
        frame.GetFrame().GetColumns(a[0], a[1], a[2]);
        direct.GetFrame().GetColumns(b[0], b[1], b[2]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LT((a[k] - b[k]).Length(), 1e-10) << k;
        }
        // By the spine's parameter the frame turns phi' times as fast.
        EXPECT_LT((frame.GetAngularVelocity() - direct.GetAngularVelocity() * phi1).Length(), 1e-8);
        // And the rates are the derivatives of the axes along s.
        const double h = 1e-5;
        V ap[3], am[3];
        ASSERT_TRUE(frame.Compute(s + h));
        frame.GetFrame().GetColumns(ap[0], ap[1], ap[2]);
        ASSERT_TRUE(frame.Compute(s - h));
        frame.GetFrame().GetColumns(am[0], am[1], am[2]);
        ASSERT_TRUE(frame.ComputeD2(s));
        for (int k = 0; k < 3; ++k) {
            const V fd = (ap[k] - am[k]) * (1.0 / (2 * h));
            EXPECT_LT((fd - frame.GetAngularVelocity().Cross(a[k])).Length(), 1e-6) << k;
        }
    }
}

}  // namespace MappedCrvParamTesting
