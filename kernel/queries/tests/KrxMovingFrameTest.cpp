// Moving frames: every axis must satisfy e' = w x e and w' must be the
// derivative of w (both against central differences along the spine), on
// spines, curves on surfaces and with a rotation law; closed forms on a
// straight spine and a circle; degenerate stations refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QueryShapes.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

using V = Krx3DVector;

// A quarter cylinder of radius 2 about the z axis, z from -1 to 3.
HevKrRefPtr<KrxNurbsPCurve> CurveOnCylinder() {
    const double w = std::sqrt(0.5);
    const double ring[3][3] = {{2, 0, 1}, {2, 2, w}, {0, 2, 1}};
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (double z : {-1.0, 3.0}) {
            const double wt = ring[i][2];
            values.insert(values.end(), {wt * ring[i][0], wt * ring[i][1], wt * z, wt});
        }
    }
    KrxKnotVector ku(3, 0.0, 1.0, 0.001), kv(2, 0.0, 1.0, 0.001);
    KrxNurbsDiPar s(values, ku, kv, 4, true);
    const double uv[8] = {0.1, 0.2, 0.4, 0.35, 0.6, 0.3, 0.9, 0.7};
    KrxKnotVector kc(4, 0.0, 1.0, 0.001);
    return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(uv, kc, s));
}

void Columns(const KrxMovingFrame& f, V* e) {
    f.GetFrame().GetColumns(e[0], e[1], e[2]);
}

void CheckRates(KrxMovingFrame& f, double s0, double s1) {
    const double h = 1e-5;
    for (int i = 0; i <= 6; ++i) {
        // Between knots: the third derivative of a spline jumps at them.
        const double s = s0 + (s1 - s0) * (i + 0.37) / 7.0;
        SCOPED_TRACE(s);
        ASSERT_TRUE(f.ComputeD2(s));
        V e[3];
        Columns(f, e);
        const V w = f.GetAngularVelocity(), wd = f.GetAngularAcceleration();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(e[k].Length(), 1.0, 1e-12);
            EXPECT_NEAR(e[k].Dot(e[(k + 1) % 3]), 0.0, 1e-12);
        }
        EXPECT_NEAR(e[0].Cross(e[1]).Dot(e[2]), 1.0, 1e-12);
        ASSERT_TRUE(f.ComputeD2(s + h));
        V ep[3];
        Columns(f, ep);
        const V wp = f.GetAngularVelocity();
        ASSERT_TRUE(f.ComputeD2(s - h));
        V em[3];
        Columns(f, em);
        const V wm = f.GetAngularVelocity();
        for (int k = 0; k < 3; ++k) {
            const V fd = (ep[k] - em[k]) * (1.0 / (2 * h));
            EXPECT_NEAR((fd - w.Cross(e[k])).Length(), 0.0, 1e-6 * (1.0 + w.Length()));
        }
        EXPECT_NEAR(((wp - wm) * (1.0 / (2 * h)) - wd).Length(), 0.0, 1e-5 * (1.0 + wd.Length()));
    }
}

TEST(KrxMovingFrame, AxesTurnWithTheAngularVelocityInEveryCase) {
    auto spine = QueryShapes::WavyCubic();
    auto pcurve = CurveOnCylinder();
    KrxMovingFrame kind1(spine.Get(), V(0, 0, 1), 1);
    KrxMovingFrame kind2(spine.Get(), V(0.1, 0.2, 1) * (1.0 / V(0.1, 0.2, 1).Length()), 2);
    KrxMovingFrame onSurface(pcurve.Get());
    KrxMovingFrame alongE(pcurve.Get(), V(0, 0, 1));
    KrxMovingFrame rotated(spine.Get(), V(0, 0, 1), 1);
    KrxNurbsBlendLaw law(0.0, 1.0);
    const double angles[2] = {0.3, 1.4};
    rotated.SetRotationLaw(law, 2, angles);
    ASSERT_TRUE(rotated.HasRotationLaw());
    for (KrxMovingFrame* f : {&kind1, &kind2, &onSurface, &alongE, &rotated}) {
        SCOPED_TRACE(testing::Message() << "case " << f->GetCase() << " kind " << f->GetKind());
        CheckRates(*f, 0.05, 0.95);
    }
    // Level 2 twice at the same station gives the same acceleration.
    ASSERT_TRUE(kind1.ComputeD2(0.4));
    const V first = kind1.GetAngularAcceleration();
    ASSERT_TRUE(kind1.ComputeD2(0.4));
    EXPECT_EQ((kind1.GetAngularAcceleration() - first).Length(), 0.0);
}

TEST(KrxMovingFrame, StraightSpineAndCircle) {
    auto line = QueryShapes::Polynomial({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, 4);
    KrxMovingFrame f(line.Get(), V(0, 0, 1), 1);
    ASSERT_TRUE(f.ComputeD2(0.3));
    V e[3];
    Columns(f, e);
    EXPECT_NEAR((e[0] - V(1, 0, 0)).Length(), 0.0, 1e-15);
    EXPECT_NEAR((e[1] - V(0, 1, 0)).Length(), 0.0, 1e-15);
    EXPECT_NEAR((e[2] - V(0, 0, 1)).Length(), 0.0, 1e-15);
    EXPECT_NEAR(f.GetAngularVelocity().Length(), 0.0, 1e-15);
    EXPECT_NEAR(f.GetAngularAcceleration().Length(), 0.0, 1e-15);

    const double r = 3.0, centre[3] = {1, 2, 0.5};
    auto circle = QueryShapes::CircleArc(r, centre, 4);
    KrxMovingFrame c(circle.Get(), V(0, 0, 1), 1);
    for (double s : {0.2, 1.3, 2.7, 3.5}) {
        ASSERT_TRUE(c.ComputeD2(s));
        Columns(c, e);
        const double speed = c.GetFirstDerivative().Length();
        EXPECT_NEAR((c.GetAngularVelocity() - V(0, 0, speed / r)).Length(), 0.0, 1e-12);
        EXPECT_NEAR((e[2] - V(0, 0, 1)).Length(), 0.0, 1e-12);
        // w' = d|C'|/ds / r along z.
        const double dspeed = c.GetFirstDerivative().Dot(c.GetSecondDerivative()) / speed;
        EXPECT_NEAR((c.GetAngularAcceleration() - V(0, 0, dspeed / r)).Length(), 0.0, 1e-10);
    }
}

TEST(KrxMovingFrame, DegenerateStationsAreRefusedAndKeepNoNewFrame) {
    // Kind 2 with the spine along E.
    auto line = QueryShapes::Polynomial({0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3}, 4);
    KrxMovingFrame f(line.Get(), V(0, 0, 1), 2);
    EXPECT_FALSE(f.ComputeD2(0.5));
    // Kind 1 with D along the tangent.
    KrxMovingFrame g(line.Get(), V(0, 0, 1), 1);
    EXPECT_FALSE(g.ComputeD1(0.5));
    // The point is still the station's.
    EXPECT_NEAR(g.GetPoint().GetZ(), 1.5, 1e-12);
    // The smoothed-spine case with a smoothed spine along D: no side axis.
    KrxMovingFrame along(line.Get(), line.Get(), V(0, 0, 1), 1);
    EXPECT_FALSE(along.ComputeD2(0.5));
    // A spine that is its own smoothed spine gives the spine's frame.
    auto spine = QueryShapes::WavyCubic();
    KrxMovingFrame m(spine.Get(), spine.Get(), V(0, 0, 1), 1);
    KrxMovingFrame plain(spine.Get(), V(0, 0, 1), 1);
    ASSERT_TRUE(m.ComputeD2(0.5));
    ASSERT_TRUE(plain.ComputeD2(0.5));
    V a[3], b[3];
    Columns(m, a);
    Columns(plain, b);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((a[i] - b[i]).Length(), 0.0, 1e-10);
    }
    // A fixed frame: the matrix, no rates.
    const Krx3x3Matrix fixed(0, 1, 0, 0, 0, 1, 1, 0, 0);
    KrxMovingFrame k(spine.Get(), fixed);
    ASSERT_TRUE(k.ComputeD2(0.3));
    EXPECT_EQ(k.GetFrame().A12, 1.0);
    EXPECT_EQ(k.GetAngularVelocity().Length(), 0.0);
}

TEST(KrxMovingFrame, RotationLawsThatTurnNothingAreCleared) {
    auto spine = QueryShapes::WavyCubic();
    KrxMovingFrame f(spine.Get(), V(0, 0, 1), 1);
    KrxNurbsBlendLaw law(0.0, 1.0);
    const double one[1] = {0.7};
    f.SetRotationLaw(law, 1, one);
    EXPECT_FALSE(f.HasRotationLaw());
    f.SetRotationLaw(&law, 0.0, 0.0);
    EXPECT_FALSE(f.HasRotationLaw());
    f.SetRotationLaw(nullptr, 1.0, 2.0);
    EXPECT_FALSE(f.HasRotationLaw());
    // Three angles on a law of two weights would be read past: refused.
    const double three[3] = {0.1, 0.2, 0.3};
    f.SetRotationLaw(law, 3, three);
    EXPECT_FALSE(f.HasRotationLaw());
}

}  // namespace
