// Curve difference morphing: space curves, curves on surfaces (in the
// parameter plane, on a copy of M's surface), lines, kinds that differ, and
// the status and empty result of every failing run.
#include "kernel/continuity/KrxCurveMorphing.h"
#include "kernel/continuity/tests/MorphTestSupport.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsPCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct P2 {
    double x, y;
    P2(double a, double b) : x(a), y(b) {}
};

// The factory hands its object back through the reference argument, so a refused creation shows as
// an empty pointer here, and the first call made on it by a test would be on nothing.
HevKrRefPtr<KrxCurveMorphing> Create() {
    HevKrRefPtr<KrxCurveMorphing> morphing;
    CreateCurveMorphing(morphing, HevKrMakeRef<HevKrConfig>());
    return morphing;
}

// A new morphing object is made for each call, so no state passes from one run to the next. The
// status is read from Run before the result is fetched, and the returned reference keeps the curve
// alive once the morphing object goes out of scope.
HevKrRefPtr<KrxCurve> Morph(KrxCurve* s, KrxCurve* t, KrxCurve* m, int& status, bool targetKnots = false) {
    auto morphing = Create();
    morphing->SetCurves(s, t, m, targetKnots);
    status = morphing->Run();
    return morphing->GetResult();
}

// Two unlike shapes, Wave for S and mostly Hook for M. Their sine and cosine parts are not
// polynomial, and Wave(0) = (0, 0, 0) while Hook(0) = (1, 0, 1), so a result that took S's place
// instead of M's would be seen at once.
Krx3DPoint Wave(double s) { return Krx3DPoint(3.0 * s, std::sin(2.0 * s), 0.5 * s * s - 0.2 * s); }
Krx3DPoint Hook(double s) { return Krx3DPoint(1.0 + s, 2.0 * s * s, std::cos(3.0 * s)); }

// B-spline basis functions sum to one, so adding w to every control point translates the whole
// curve by exactly w and leaves the knots as they are. The shift is made on a copy; c keeps its
// own points.
HevKrRefPtr<KrxNurbsMonoForm> MovedCurve(const KrxNurbsMonoForm& c, const Krx3DVector& w) {
    auto copy = HevKrMakeRef<KrxNurbsMonoForm>(c);
    for (int i = 0; i < copy->GetNumberOfControlPoints(); ++i) {
        Krx3DPoint p;
        copy->GetControlPoint(0, i, p);
        copy->SetControlPoint(0, i, p + w);
    }
    return copy;
}

// Largest distance along the curve's domain (n samples) between two curves.
double CurveDistance(const KrxCurve& a, const KrxCurve& b, int n = 41) {
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = a.GetStartParameter() + (a.GetEndParameter() - a.GetStartParameter()) * i / (n - 1);
        worst = std::max(worst, MorphTestSupport::CurveAt(a, t).DistanceTo(MorphTestSupport::CurveAt(b, t)));
    }
    return worst;
}

// A planar parameter curve (u, v) through the given point function.
HevKrRefPtr<KrxNurbsMonoForm> PlaneCurve(const KrxKnotVector& knots, const std::function<P2(double)>& f) {
    std::vector<double> values;
    for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
        // f is sampled at the Greville abscissae scaled to 0 .. 1 and the values become control
        // points, not points on the curve. A linear f is reproduced exactly, a quadratic one is
        // not: 0.3 + 0.2 x^2 at order 3 without inner knots gives 0.3, 0.35, 0.5, and the curve
        // passes 0.375 at the middle where f is 0.35. Expected values must therefore come from
        // evaluating the curve, not from f.
        const P2 p = f((knots.GetGrevilleAbscissa(i) - knots.GetFirstKnot()) / knots.GetLength());
        values.insert(values.end(), {p.x, p.y});
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, knots, 2, 1, false);
}

// The buffer holds two doubles, so the curve passed in must be two-dimensional, as PlaneCurve
// builds it.
P2 Uv(const KrxNurbsMonoForm& planar, double t) {
    double p[2];
    planar.EvaluateFormsRaw(t, true, p);
    return P2(p[0], p[1]);
}

}  // namespace

TEST(KrxCurveMorphing, IdenticalSourceAndTargetGiveACopyOfM) {
    auto s = MorphTestSupport::Curve(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), Wave);
    auto m = MorphTestSupport::Curve(MorphTestSupport::Knots(5, 2.0, 5.0, {0.3, 0.6}), Hook);
    int status = -1;
    // The same object serves as S and T, so the difference is zero and M needs no fit. M's order,
    // domain and knots all differ from S's, which must not matter.
    auto result = Morph(s.Get(), s.Get(), m.Get(), status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphCopied);
    EXPECT_NE(result.Get(), static_cast<KrxCurve*>(m.Get()));
    // Exact zero, not a tolerance: a copied curve goes through no solve that could round its
    // points.
    EXPECT_EQ(CurveDistance(*m, *result), 0.0);
}

TEST(KrxCurveMorphing, TranslatedTargetMovesMOnItsKnotsAtEveryScale) {
    for (double scale : {1e-3, 1.0, 1e3}) {
        SCOPED_TRACE(scale);
        auto scaled = [scale](Krx3DPoint (*f)(double)) {
            return [scale, f](double x) { return f(x) * scale; };
        };
        // The geometry and the parameter domains grow together with scale, and the tolerance below
        // follows, so an absolute threshold inside the morphing would show up at 1e-3 or 1e3.
        auto s = MorphTestSupport::Curve(MorphTestSupport::Knots(4, 0.0, scale, {0.5}), scaled(Wave));
        const Krx3DVector w(0.5 * scale, -1.0 * scale, 0.25 * scale);
        auto t = MovedCurve(*s, w);
        auto m = MorphTestSupport::Curve(MorphTestSupport::Knots(4, 10.0 * scale, 20.0 * scale, {0.2, 0.5, 0.9}), scaled(Hook));
        int status = -1;
        auto result = Morph(s.Get(), t.Get(), m.Get(), status);
        ASSERT_TRUE(result);
        EXPECT_EQ(status, kMorphFitted);
        ASSERT_EQ(result->GetKind(), KrxCurve::kMonoForm);
        // S and T have the same order and T's knots were not asked for, so M's knot vector has to
        // come back unchanged.
        EXPECT_TRUE(result->GetKnotVector()->IsEqual(*m->GetKnotVector()));
        EXPECT_LT(CurveDistance(*MovedCurve(*m, w), *result), 1e-10 * scale);
    }
}

// Every Greville sample of M moves by T - S at the linearly mapped
// parameters (measured by evaluation); the order follows T over S.
TEST(KrxCurveMorphing, SamplesMoveByTheDifferenceAtMappedParameters) {
    struct Case {
        int orderS, orderT, orderM, expected;
    };
    // The result's order is M's order plus T's minus S's: 4 + 6 - 4 = 6 and 3 + 3 - 4 = 2. The
    // last case would give 15 + 5 - 3 = 17 but is held at 16.
    const Case cases[] = {{4, 4, 4, 4}, {4, 6, 4, 6}, {4, 3, 3, 2}, {3, 5, 15, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orderS << " " << c.orderT << " " << c.orderM);
        auto s = MorphTestSupport::Curve(MorphTestSupport::Knots(c.orderS, 0.0, 1.0, {0.5}), Wave);
        auto t = MorphTestSupport::Curve(MorphTestSupport::Knots(c.orderT, -2.0, 2.0, {0.4}), Hook);
        auto m = MorphTestSupport::Curve(MorphTestSupport::Knots(c.orderM, 5.0, 7.0, {0.3, 0.6}), [](double x) { return Wave(x) + Krx3DVector(0, 0, 1); });
        int status = -1;
        auto result = Morph(s.Get(), t.Get(), m.Get(), status);
        ASSERT_TRUE(result);
        EXPECT_EQ(status, kMorphFitted);
        const KrxKnotVector& k = *result->GetKnotVector();
        EXPECT_EQ(k.GetOrder(), c.expected);
        double worst = 0.0;
        // The result is compared at its own Greville abscissae, not on a dense grid: with order 2
        // it is piecewise linear and cannot follow the curved sum between the samples.
        for (int i = 0; i < k.GetNumberOfControlPoints(); ++i) {
            const double x = k.GetGrevilleAbscissa(i);
            // The three domains differ on purpose. For x = 5.5, a quarter of the way along M's 5
            // .. 7, T is read at -1 and S at 0.25.
            const Krx3DPoint expected = MorphTestSupport::CurveAt(*m, x) + (MorphTestSupport::CurveAt(*t, MorphTestSupport::MapTo(x, 5.0, 7.0, -2.0, 2.0)) -
                                                          MorphTestSupport::CurveAt(*s, MorphTestSupport::MapTo(x, 5.0, 7.0, 0.0, 1.0)));
            worst = std::max(worst, MorphTestSupport::CurveAt(*result, x).DistanceTo(expected));
        }
        EXPECT_LT(worst, 1e-9);
    }
}

TEST(KrxCurveMorphing, UnchangedGeometryWithRaisedTargetOrderRaisesMsOrder) {
    auto s = MorphTestSupport::Curve(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), Wave);
    auto t = HevKrMakeRef<KrxNurbsMonoForm>(*s);
    // Raising the order keeps the shape, so T and S differ in order alone, 5 against 4. The run
    // then counts as copied, yet M still goes from order 4 to 5.
    ASSERT_TRUE(t->ElevateOrder(1));
    auto m = MorphTestSupport::Curve(MorphTestSupport::Knots(4, 0.0, 1.0, {0.3, 0.6}), Hook);
    int status = -1;
    auto result = Morph(s.Get(), t.Get(), m.Get(), status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphCopied);
    EXPECT_EQ(result->GetKnotVector()->GetOrder(), 5);
    EXPECT_LT(CurveDistance(*m, *result), 1e-9);
}

TEST(KrxCurveMorphing, TargetKnotsTakeTsKnotVector) {
    auto s = MorphTestSupport::Curve(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), Wave);
    auto t = MorphTestSupport::Curve(MorphTestSupport::Knots(5, 0.0, 1.0, {0.2, 0.5, 0.8}), Wave);
    // M has order 4 and no inner knots while T has order 5 and three of them, so the equality
    // below can hold only if T's knot vector was taken over.
    auto m = MorphTestSupport::Curve(MorphTestSupport::Knots(4, 0.0, 1.0), Hook);
    int status = -1;
    auto result = Morph(s.Get(), t.Get(), m.Get(), status, true);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphFitted);
    EXPECT_TRUE(result->GetKnotVector()->IsEqual(*t->GetKnotVector()));
}

TEST(KrxCurveMorphing, LinesComeOutAsCopies) {
    auto s = HevKrMakeRef<KrxLine>(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));
    // T does differ from S, by (0, 1, 0) at the start and (0, 2, 0) at the end. For lines this
    // difference is not applied: the result stays a line and lies on M.
    auto t = HevKrMakeRef<KrxLine>(Krx3DPoint(0, 1, 0), Krx3DPoint(1, 2, 0));
    auto m = HevKrMakeRef<KrxLine>(Krx3DPoint(0, 0, 3), Krx3DPoint(2, 0, 3));
    int status = -1;
    auto result = Morph(s.Get(), t.Get(), m.Get(), status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphCopied);
    EXPECT_EQ(result->GetKind(), KrxCurve::kLine);
    EXPECT_NE(result.Get(), static_cast<KrxCurve*>(m.Get()));
    EXPECT_EQ(CurveDistance(*m, *result), 0.0);
}

// Curves on a surface: only the parameter curve changes, by the difference
// of T's and S's parameter curves; the result lies on a copy of M's surface
// and M itself stays as it was.
TEST(KrxCurveMorphing, CurvesOnSurfacesMorphInTheParameterPlane) {
    auto surface = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Bumpy());
    auto sp = PlaneCurve(MorphTestSupport::Knots(3, 0.0, 1.0), [](double x) { return P2(0.2 + 0.6 * x, 0.3 + 0.1 * x); });
    // T's parameter curve runs over 0 .. 2 while those of S and M run over 0 .. 1, which is why
    // the expected values below read it at 2x.
    auto tp = PlaneCurve(MorphTestSupport::Knots(3, 0.0, 2.0), [](double x) { return P2(0.2 + 0.6 * x, 0.3 + 0.2 * x * x); });
    auto mp = PlaneCurve(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), [](double x) { return P2(0.1 + 0.3 * x, 0.5 + 0.3 * x); });
    // A deep snapshot taken before the run, compared at the end with zero tolerance to show that
    // M's parameter curve was not written to.
    const KrxNurbsMonoForm mpBefore(*mp);
    auto s = HevKrMakeRef<KrxNurbsPCurve>(sp.Get(), surface.Get());
    auto t = HevKrMakeRef<KrxNurbsPCurve>(tp.Get(), surface.Get());
    auto m = HevKrMakeRef<KrxNurbsPCurve>(mp.Get(), surface.Get());
    int status = -1;
    auto result = Morph(s.Get(), t.Get(), m.Get(), status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphFitted);
    ASSERT_EQ(result->GetKind(), KrxCurve::kPCurve);
    auto* onSurface = static_cast<KrxNurbsPCurve*>(result.Get());
    // The result must own a separate surface object with the same geometry; sharing M's would let
    // later changes to one reach the other.
    EXPECT_NE(onSurface->GetSurfacePtr(), surface.Get());
    EXPECT_EQ(MorphTestSupport::GridDistance(*surface, *onSurface->GetSurfacePtr()), 0.0);
    const KrxNurbsMonoForm& rp = *onSurface->GetParameterCurvePtr();
    const KrxKnotVector& k = rp.GetKnotVectorConst();
    EXPECT_EQ(k.GetOrder(), 4);
    for (int i = 0; i < k.GetNumberOfControlPoints(); ++i) {
        const double x = k.GetGrevilleAbscissa(i);
        const P2 expected(Uv(*mp, x).x + Uv(*tp, 2.0 * x).x - Uv(*sp, x).x,
                                  Uv(*mp, x).y + Uv(*tp, 2.0 * x).y - Uv(*sp, x).y);
        const P2 got = Uv(rp, x);
        EXPECT_NEAR(got.x, expected.x, 1e-10);
        EXPECT_NEAR(got.y, expected.y, 1e-10);
        // The result is the surface point at its parameter-plane point.
        EXPECT_LT(MorphTestSupport::CurveAt(*result, x).DistanceTo(MorphTestSupport::At(*surface, got.x, got.y)), 1e-12);
    }
    EXPECT_TRUE(mp->IsEqual(mpBefore, 0.0));
}

// The order change of an unmoved curve on a surface goes to the result's own
// parameter curve, never to M's.
TEST(KrxCurveMorphing, OrderChangeOfACopiedCurveOnSurfaceLeavesMAlone) {
    auto surface = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    // Here T's parameter curve is S's with the order raised from 3 to 4, so the difference is zero
    // and M's order 4 must become 5 on the result only.
    auto sp = PlaneCurve(MorphTestSupport::Knots(3, 0.0, 1.0), [](double x) { return P2(0.2 + 0.6 * x, 0.3 + 0.1 * x * x); });
    auto tp = HevKrMakeRef<KrxNurbsMonoForm>(*sp);
    ASSERT_TRUE(tp->ElevateOrder(1));
    auto mp = PlaneCurve(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), [](double x) { return P2(0.1 + 0.3 * x, 0.5 + 0.3 * x); });
    auto s = HevKrMakeRef<KrxNurbsPCurve>(sp.Get(), surface.Get());
    auto t = HevKrMakeRef<KrxNurbsPCurve>(tp.Get(), surface.Get());
    auto m = HevKrMakeRef<KrxNurbsPCurve>(mp.Get(), surface.Get());
    int status = -1;
    auto result = Morph(s.Get(), t.Get(), m.Get(), status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphCopied);
    auto* onSurface = static_cast<KrxNurbsPCurve*>(result.Get());
    EXPECT_EQ(onSurface->GetParameterCurvePtr()->GetOrder(), 5);
    EXPECT_NE(onSurface->GetParameterCurvePtr(), mp.Get());
    EXPECT_EQ(mp->GetOrder(), 4);
    EXPECT_LT(CurveDistance(*m, *result), 1e-9);
}

TEST(KrxCurveMorphing, FailingRunsAnswerTheirStatusAndLeaveNoResult) {
    auto s = MorphTestSupport::Curve(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), Wave);
    auto t = MovedCurve(*s, Krx3DVector(0, 0, 1));
    auto m = MorphTestSupport::Curve(MorphTestSupport::Knots(4, 0.0, 1.0), Hook);
    // One object is used for all the runs below, so a result left over from an earlier run would
    // be noticed. The first Run comes before any SetCurves and must report missing input.
    auto morphing = Create();
    EXPECT_EQ(morphing->Run(), kMorphMissingInput);
    morphing->SetCurves(s.Get(), t.Get(), m.Get(), false);
    // A successful run first, so that there is a result for the failing run after it to clear.
    ASSERT_EQ(morphing->Run(), kMorphFitted);
    ASSERT_TRUE(morphing->GetResult());

    // Different kinds: no result, and the earlier one is gone.
    auto surface = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto planar = PlaneCurve(MorphTestSupport::Knots(2, 0.0, 1.0), [](double x) { return P2(x, x); });
    auto onSurface = HevKrMakeRef<KrxNurbsPCurve>(planar.Get(), surface.Get());
    // S and M are space curves but T lies on a surface; a difference between a 3D curve and a
    // parameter curve has no meaning, so the kinds must agree.
    morphing->SetCurves(s.Get(), onSurface.Get(), m.Get(), false);
    EXPECT_EQ(morphing->Run(), kMorphBadInput);
    EXPECT_FALSE(morphing->GetResult());

    // One non-finite coordinate in a single control point of M is enough to reject the run, for
    // NaN as well as infinity.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        auto broken = HevKrMakeRef<KrxNurbsMonoForm>(*m);
        broken->SetControlPoint(0, 1, Krx3DPoint(bad, 0.0, 0.0));
        morphing->SetCurves(s.Get(), t.Get(), broken.Get(), false);
        EXPECT_EQ(morphing->Run(), kMorphBadInput);
        EXPECT_FALSE(morphing->GetResult());
    }
    morphing->SetCurves(nullptr, t.Get(), m.Get(), false);
    EXPECT_EQ(morphing->Run(), kMorphMissingInput);

    HevKrRefPtr<KrxCurveMorphing> none;
    // Without a configuration the factory creates nothing and the reference stays empty, so
    // callers have to test it before use.
    CreateCurveMorphing(none, HevKrRefPtr<HevKrConfig>());
    EXPECT_FALSE(none);
}
