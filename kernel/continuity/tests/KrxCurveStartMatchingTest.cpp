// Matching the start of a curve family and of a curve on a surface to a
// point, tangent, curvature and curvature derivative.
#include "kernel/continuity/KrxCurveStartMatching.h"

#include "ContinuityTestSupport.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Target data of a reference: the start of a helix-like arc near the curve.
struct Target {
    Krx3DPoint P{0.05, 0.3, -0.02};
    Krx3DVector t{1.0, 0.4, -0.1};
    Krx3DVector n;
    double kappa = 0.6;
    double rate = -0.8;
    Target() {
        // This vector is not yet perpendicular to t: their dot product is -0.3 + 0.4 - 0.05 =
        // 0.05. Subtracting the part along the unit tangent makes it a true normal direction. It
        // is not scaled to unit length, so the tests run with an n of length about 1.16.
        n = Krx3DVector(-0.3, 1.0, 0.5);
        const Krx3DVector u = t.GetNormalized();
        n = n - u * n.Dot(u);
    }
};

double AngleBetween(const Krx3DVector& a, const Krx3DVector& b) {
    return a.AngleTo(b);
}

// The levels are cumulative: 0 sets the position, 1 adds the tangent direction, 2 the curvature
// and 3 its derivative. Each check below is therefore guarded by the lowest level that promises
// it.
TEST(CurveStartMatching, EachLevelMeetsItsTargetsAtTheStart) {
    const Target target;
    struct Case {
        int order;
        std::vector<double> inner;
        int mode;
        bool greville;
        double kappa;
    };
    // Negative kappa values such as -0.9 ask the curve to bend away from n, so the sign is tested
    // as well as the size. The row of order 5 without inner knots covers a single Bezier segment.
    const Case cases[] = {{4, {0.3, 0.6}, -1, false, 0.6}, {4, {0.3, 0.6}, 22, true, 0.6},
                          {4, {0.5}, 0, false, -0.9},      {6, {0.4}, 3, false, 1.4},
                          {5, {}, 2, true, 0.6},           {6, {0.2, 0.5, 0.8}, 33, true, -0.5}};
    for (const Case& c : cases) {
        for (int level = 0; level <= 3; ++level) {
            KrxNurbsMonoForm curve = ContinuityTestSupport::SpaceCurve(c.order, c.inner);
            // The matcher can write to n, so it gets a copy. With the last argument false the copy
            // has to come back unchanged, which the closing EXPECT_EQ checks.
            Krx3DVector n = target.n;
            MatchNurbsCurveStart(level, c.mode, &curve, target.P, n, target.t, c.kappa, target.rate, c.greville,
                                 false);
            const ContinuityTestSupport::StartData d = ContinuityTestSupport::AtStart(curve);
            const std::string where = "order " + std::to_string(c.order) + " mode " + std::to_string(c.mode) +
                                      " level " + std::to_string(level);
            EXPECT_NEAR((d.point - target.P).Length(), 0.0, 1e-12) << where;
            if (level >= 1) {
                EXPECT_LT(AngleBetween(d.tangent, target.t), 1e-10) << where;
            }
            if (level >= 2) {
                double k = 0.0;
                double kPrime = 0.0;
                // Curvature is measured against the target n, so k carries a sign and compares
                // directly with the negative rows; a plain magnitude could not tell -0.9 from 0.9.
                ContinuityTestSupport::SignedStartCurvature(curve, target.n, target.t, k, kPrime);
                EXPECT_NEAR(k, c.kappa, 1e-9) << where;
                // The bending plane holds the tangent and n.
                EXPECT_NEAR(d.binormal.GetNormalized().Dot(target.n.GetNormalized()), 0.0, 1e-9) << where;
                if (level == 3) {
                    EXPECT_NEAR(kPrime, target.rate, 1e-8) << where;
                }
            }
            EXPECT_EQ(n, target.n);
        }
    }
}

TEST(CurveStartMatching, PositionOnlyWithoutPropagationMovesTheFirstControlPoint) {
    const KrxNurbsMonoForm before = ContinuityTestSupport::SpaceCurve(4, {0.3, 0.6});
    KrxNurbsMonoForm curve(before);
    Krx3DVector n;
    // Mode -1 switches propagation off, so the move of the first point is not passed on and the
    // Greville flag has nothing to weight. Level 0 needs no directions, hence the
    // default-constructed n and tangent.
    MatchNurbsCurveStart(0, -1, &curve, Krx3DPoint(-1, 2, 3), n, Krx3DVector(), 0.0, 0.0, true, false);
    EXPECT_EQ(ContinuityTestSupport::ControlPoint(curve, 0), Krx3DPoint(-1, 2, 3));
    for (int i = 1; i < before.GetNumberOfControlPoints(); ++i) {
        EXPECT_EQ(ContinuityTestSupport::ControlPoint(curve, i), ContinuityTestSupport::ControlPoint(before, i)) << i;
    }
}

TEST(CurveStartMatching, ZeroCurvatureOnABezierPutsTheThirdPointOnTheTangentLine) {
    KrxNurbsMonoForm curve = ContinuityTestSupport::Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0.5, 0), Krx3DPoint(2, 1.5, 0.5),
                                     Krx3DPoint(3, 0, 1)});
    Krx3DVector n(0, 0, 1);
    const Krx3DPoint P(0.1, 0.1, 0);
    const Krx3DVector t(1, 0, 0);
    // Zero curvature gives no offset along n, so the third point is dropped at right angles onto
    // the line through P along t. The old point (2, 1.5, 0.5) keeps x = 2 and takes y = 0.1 and z
    // = 0 from that line.
    MatchNurbsCurveStart(2, -1, &curve, P, n, t, 0.0, 0.0, false, false);
    const Krx3DPoint Q2 = ContinuityTestSupport::ControlPoint(curve, 2);
    EXPECT_NEAR(Q2[1], 0.1, 1e-14);
    EXPECT_NEAR(Q2[2], 0.0, 1e-14);
    EXPECT_NEAR(Q2[0], 2.0, 1e-14);
}

TEST(CurveStartMatching, CurvatureDerivativeRaisesTheFirstInnerKnotToThreeFold) {
    const KrxNurbsMonoForm before = ContinuityTestSupport::SpaceCurve(4, {0.5});
    KrxNurbsMonoForm curve(before);
    const Target target;
    Krx3DVector n = target.n;
    // Level 3 places four control points. With multiplicity 3 at 0.5 the first span of an order 4
    // curve is a Bezier segment defined by just those four, so the simple knot has to be raised by
    // two first.
    MatchNurbsCurveStart(3, -1, &curve, target.P, n, target.t, target.kappa, target.rate, false, false);
    const KrxKnotVector& knots = curve.GetKnotVectorConst();
    ASSERT_EQ(knots.GetNumberOfKnots(), 3);
    EXPECT_EQ(knots.GetKnot(1), 0.5);
    EXPECT_EQ(knots.GetMultiplicity(1), 3);
    // Knot insertion keeps the curve; the match moved the first four control
    // points only, so the rest of the polygon is that of the refined curve.
    KrxNurbsMonoForm refined(before);
    refined.InsertKnot(0.5, 2);
    ASSERT_EQ(refined.GetNumberOfControlPoints(), curve.GetNumberOfControlPoints());
    for (int i = 4; i < curve.GetNumberOfControlPoints(); ++i) {
        EXPECT_NEAR((ContinuityTestSupport::ControlPoint(curve, i) - ContinuityTestSupport::ControlPoint(refined, i)).Length(), 0.0, 1e-12) << i;
    }
    // With a knot already of multiplicity at least the level nothing is added.
    KrxNurbsMonoForm again(curve);
    // Level 2 finds multiplicity 3 where 2 is enough. The knot must not grow to 4, which in an
    // order 4 curve would allow a break at 0.5.
    MatchNurbsCurveStart(2, -1, &again, target.P, n, target.t, target.kappa, 0.0, false, false);
    EXPECT_EQ(again.GetKnotVectorConst().GetMultiplicity(1), 3);
}

TEST(CurveStartMatching, KeepCurvatureLeavesTheThirdPointAndReturnsTheNormal) {
    KrxNurbsMonoForm curve = ContinuityTestSupport::Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(2, 0.8, 0.1),
                                     Krx3DPoint(3, 1.0, 0.6), Krx3DPoint(4, 0.5, 0.2)});
    const Krx3DPoint Q2 = ContinuityTestSupport::ControlPoint(curve, 2);
    const double kappaBefore = ContinuityTestSupport::AtStart(curve).curvature;
    Krx3DVector expectedNormal;
    curve.GetFormPrincipalNormal(0.0, 0, expectedNormal);
    Krx3DVector n(0, 0, -1);  // overwritten by the curve's own normal
    const double rate = 0.45;
    // The final true keeps the curve's own curvature, so the passed 5.0 and the passed n do not
    // count. Start point and tangent direction already agree with the curve, and its curvature
    // stays at 3/4 * |(0, 0.8, 0.1)| / 1^2, about 0.605. That leaves the fourth point to meet the
    // rate.
    MatchNurbsCurveStart(3, -1, &curve, Krx3DPoint(0, 0, 0), n, Krx3DVector(2, 0, 0), 5.0, rate, false, true);
    EXPECT_EQ(ContinuityTestSupport::ControlPoint(curve, 2), Q2);
    EXPECT_NEAR((n - expectedNormal).Length(), 0.0, 1e-14);
    EXPECT_NEAR(n.Length(), 1.0, 1e-14);
    const ContinuityTestSupport::StartData d = ContinuityTestSupport::AtStart(curve);
    EXPECT_NEAR(d.curvature, kappaBefore, 1e-12);
    EXPECT_NEAR(d.curvatureRate, rate, 1e-9);
}

TEST(CurveStartMatching, MatchCurveStartOnFamiliesAndOtherKinds) {
    const Target target;
    HevKrRefPtr<KrxCurve> curve = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(ContinuityTestSupport::SpaceCurve(4, {0.5})));
    // MatchCurveStart receives the reference itself and could replace the object behind it; the
    // raw pointer shows that a NURBS curve is changed in place.
    KrxCurve* const same = curve.Get();
    Krx3DVector n = target.n;
    MatchCurveStart(3, 22, curve, target.P, n, target.t, target.kappa, target.rate, true, false);
    EXPECT_EQ(curve.Get(), same);
    double k = 0.0;
    double kPrime = 0.0;
    ContinuityTestSupport::SignedStartCurvature(static_cast<const KrxNurbsMonoForm&>(*curve), target.n, target.t, k, kPrime);
    EXPECT_NEAR(k, target.kappa, 1e-9);
    EXPECT_NEAR(kPrime, target.rate, 1e-8);

    HevKrRefPtr<KrxCurve> line = HevKrRefPtr<KrxCurve>::Adopt(new KrxLine(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0)));
    KrxCurve* const lineBefore = line.Get();
    // A KrxLine is left alone, object and geometry: its start stays at (0, 0, 0) although the
    // target is (0.05, 0.3, -0.02).
    MatchCurveStart(1, 0, line, target.P, n, target.t, 0.0, 0.0, false, false);
    EXPECT_EQ(line.Get(), lineBefore);
    double p[3];
    line->Evaluate(line->GetStartParameter(), p);
    EXPECT_EQ(Krx3DPoint(p), Krx3DPoint(0, 0, 0));

    HevKrRefPtr<KrxCurve> none;
    // An empty reference is accepted and stays empty; no curve is created for it.
    MatchCurveStart(3, 0, none, target.P, n, target.t, 1.0, 1.0, false, false);
    EXPECT_TRUE(none.IsNull());
}

// A cubic curve on the wavy surface, as a shared kernel curve.
HevKrRefPtr<KrxCurve> CurveOnWavySurface() {
    const KrxNurbsDiPar surface = PCurveTestSupport::Wavy();
    const KrxNurbsMonoForm planar = PCurveTestSupport::Cubic2D();
    return HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(planar, surface));
}

TEST(CurveStartMatching, CurveOnSurfaceMatchesInTheParameterPlaneAndInSpace) {
    const Krx3DPoint P(0.12, 0.18, 0.0);
    const Krx3DVector t(1.0, -0.2, 0.0);
    // P, t and side are (u, v) data with a zero third coordinate, and side is perpendicular to t:
    // 1.0 * 0.2 - 0.2 * 1.0 = 0. In contrast, kappa and rate below refer to the curve in space.
    const Krx3DVector side(0.2, 1.0, 0.0);
    for (int level = 0; level <= 3; ++level) {
        HevKrRefPtr<KrxCurve> curve = CurveOnWavySurface();
        const HevKrRefPtr<KrxNurbsDiPar> surface = static_cast<KrxNurbsPCurve&>(*curve).GetSurface();
        double kappa0 = 0.0;
        {
            double p[3], d1[3], d2[3];
            curve->Evaluate(0.0, p, d1, d2);
            kappa0 = CurvatureFromDerivatives(d1, d2);
        }
        const double kappa = kappa0 + 0.3;
        const double rate = 0.7;
        Krx3DVector n = side;
        MatchCurveStart(level, 22, curve, P, n, t, kappa, rate, true, false);
        // This check has to be fatal: the static_cast below is valid only while the object is
        // still a curve on a surface.
        ASSERT_EQ(curve->GetKind(), KrxCurve::kPCurve);
        const KrxNurbsPCurve& onSurface = static_cast<const KrxNurbsPCurve&>(*curve);
        EXPECT_EQ(onSurface.GetSurfacePtr(), surface.Get()) << "the surface is shared";
        const KrxNurbsMonoForm& planar = *onSurface.GetParameterCurvePtr();
        EXPECT_EQ(planar.GetDimension(), 2);
        double uv[2], duv[2];
        onSurface.EvaluateParameterCurve(0.0, true, uv, duv);
        EXPECT_NEAR(uv[0], P[0], 1e-12) << level;
        EXPECT_NEAR(uv[1], P[1], 1e-12) << level;
        if (level >= 1) {
            EXPECT_LT(Krx3DVector(duv[0], duv[1], 0.0).AngleTo(t), 1e-10) << level;
        }
        double p[3], d1[3], d2[3], d3[3];
        curve->Evaluate(0.0, p, d1, d2, d3);
        Krx3DPoint point;
        const double target[2] = {P[0], P[1]};
        surface->EvaluatePointTo(target, point);
        EXPECT_NEAR((Krx3DPoint(p) - point).Length(), 0.0, 1e-12);
        double dKdt = 0.0;
        double dKds = 0.0;
        // dKdt depends on how the curve is parametrised, dKds is per arc length; the prescribed
        // rate is compared with the latter.
        const double k = CurvatureAndDerivativeFromDerivatives(d1, d2, d3, dKdt, dKds);
        if (level >= 2) {
            EXPECT_NEAR(k, kappa, 1e-7) << level;
        }
        if (level >= 3) {
            // The curvature-derivative solve works on a squared residual: its
            // stopping rule leaves about the square root of its tolerance.
            EXPECT_NEAR(dKds, rate, 2e-4) << level;
        }
    }
}

TEST(CurveStartMatching, CurveOnSurfaceWithoutDirectionsMatchesPositionOnly) {
    HevKrRefPtr<KrxCurve> curve = CurveOnWavySurface();
    const KrxNurbsMonoForm before = *static_cast<KrxNurbsPCurve&>(*curve).GetParameterCurvePtr();
    Krx3DVector n;
    // Level 3 is requested, but the default-constructed n and t give no direction, so the match
    // falls back to the position and the values 2.0 and 1.0 have no effect.
    MatchCurveStart(3, -1, curve, Krx3DPoint(0.15, 0.25, 0.0), n, Krx3DVector(), 2.0, 1.0, false, false);
    const KrxNurbsMonoForm& after = *static_cast<KrxNurbsPCurve&>(*curve).GetParameterCurvePtr();
    // An equal count also shows that no knot was inserted, and it makes the index loop below valid
    // for both curves.
    ASSERT_EQ(after.GetNumberOfControlPoints(), before.GetNumberOfControlPoints());
    std::vector<double> a, b;
    after.GetControlPoint(0, 0, a);
    EXPECT_EQ(a, (std::vector<double>{0.15, 0.25}));
    for (int i = 1; i < before.GetNumberOfControlPoints(); ++i) {
        after.GetControlPoint(0, i, a);
        before.GetControlPoint(0, i, b);
        EXPECT_EQ(a, b) << i;
    }
}

TEST(CurveStartMatching, CurveOnSurfaceSolvesLeaveLowOrdersAlone) {
    // A straight parameter segment has no third control point to vary.
    const KrxNurbsMonoForm segment = PCurveTestSupport::Segment2D(0.1, 0.1, 0.9, 0.8);
    HevKrRefPtr<KrxNurbsPCurve> curve =
        HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(segment, PCurveTestSupport::Wavy()));
    // Both solves are called directly, without going through MatchCurveStart. The segment's two
    // control points are the ones that carry position and tangent, so each solve has to return
    // with the curve as it was, whatever curvature is asked.
    MatchCurveOnSurfaceCurvature(curve, Krx2DDirection(0, 1), 3.0);
    MatchCurveOnSurfaceCurvatureDerivative(curve, Krx2DDirection(0, 1), 3.0);
    EXPECT_TRUE(*curve->GetParameterCurvePtr() == segment);
}

}  // namespace
