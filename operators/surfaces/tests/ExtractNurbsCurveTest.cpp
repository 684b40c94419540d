// Curve extraction from edge chains: the extracted curves checked against the
// geometry of the edges they come from, the knot merging against the knots
// both sides must end up with, and the handle's neutral answers.
#include "operators/surfaces/HevKrExtractNurbsCurve.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "operators/base/HevKrExtractCurve.h"
#include "operators/base/tests/UtilityTestSupport.h"

namespace {

class ExtractNurbsCurve : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

Krx3DPoint At(const KrxNurbsMonoForm& c, double t) {
    std::vector<double> P;
    c.EvaluateForms(t, P);
    return Krx3DPoint(P[0], P[1], P[2]);
}

std::vector<double> DistinctKnots(const KrxKnotVector& k) {
    std::vector<double> out;
    for (int i = 0; i < k.GetNumberOfKnots(); ++i) out.push_back(k.GetKnot(i));
    return out;
}

const std::vector<Krx3DPoint> kCubic = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};

// Raised to the target order without a fit: the same point set on [0, L].
TEST_F(ExtractNurbsCurve, SingleSpanCubicIsRaisedToAQuinticOnItsArcLength) {
    HevKrRefPtr<KrxCurve> cubic = UtilityTest::Bezier(kCubic);
    auto* source = static_cast<KrxNurbsMonoForm*>(cubic.Get());
    const double L = source->Length(0.0, 1.0, 0);
    for (bool keep : {false, true}) {
        HevKrExtractNurbsCurve140 x(nullptr);
        x.SetKeepSingleSpanOrder(keep);
        x.SetTargetOrder(5);
        x.SetInput(UtilityTest::WireBody({cubic}).Get(), false);
        ASSERT_TRUE(x.ExtractCurve(0)) << keep;
        HevKrRefPtr<KrxNurbsMonoForm> c;
        x.GetCurve(c);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->GetOrder(), 5);
        EXPECT_EQ(c->GetKnotVectorConst().GetNumberOfKnots(), 2);
        EXPECT_NEAR(c->GetStartParameter(), 0.0, 1e-12);
        EXPECT_NEAR(c->GetEndParameter(), L, 1e-6);
        EXPECT_EQ(x.GetMaxDeviation(), 0.0);
        ASSERT_EQ(x.GetEdgeOrders().size(), 1u);
        // The order met is the edge's own, before any raise.
        EXPECT_EQ(x.GetEdgeOrders()[0], 4);
        for (double s : {0.0, 0.21, 0.5, 0.83, 1.0}) {
            EXPECT_LT(At(*c, s * L).DistanceTo(At(*source, s)), 1e-9) << s;
        }
    }
}

// Reversed: the last edge comes first and every piece runs backwards.
TEST_F(ExtractNurbsCurve, ReversedInputRunsFromTheLastEdgeToTheFirst) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    HevKrExtractNurbsCurve140 x(nullptr);
    x.SetInput(body.Get(), true);
    ASSERT_TRUE(x.ExtractCurve(0));
    HevKrRefPtr<KrxNurbsMonoForm> c;
    x.GetCurve(c);
    ASSERT_TRUE(c);
    EXPECT_LT(At(*c, c->GetStartParameter()).DistanceTo({3, 4, 0}), 1e-6);
    EXPECT_LT(At(*c, c->GetEndParameter()).DistanceTo({0, 0, 0}), 1e-6);
    ASSERT_EQ(x.GetJoinParameters().size(), 1u);
    EXPECT_LT(At(*c, x.GetJoinParameters()[0]).DistanceTo({3, 0, 0}), 1e-6);
    // Lengths in chain order: 4 then 3.
    EXPECT_NEAR(x.GetJoinParameters()[0] - c->GetStartParameter(), 4.0, 1e-6);
    EXPECT_NEAR(c->GetEndParameter() - c->GetStartParameter(), 7.0, 1e-6);
}

TEST_F(ExtractNurbsCurve, ChainClosesWhenItsEndsAreWithinTheClosureTolerance) {
    struct Case {
        double gap;
        bool closed;
    } cases[] = {{0.0005, true}, {0.0, true}, {0.01, false}};
    for (const Case& k : cases) {
        // Segments without a joining gap so the chain keeps its own ends.
        std::vector<HevKrRefPtr<KrxCurve>> curves = {UtilityTest::Segment({0, 0, 0}, {2, 0, 0}), UtilityTest::Segment({2, 0, 0}, {2, 2, 0}),
                                                     UtilityTest::Segment({2, 2, 0}, {k.gap, 0, 0})};
        HevKrExtractNurbsCurve140 x(nullptr);
        x.SetInput(UtilityTest::WireBody(curves).Get(), false);
        ASSERT_TRUE(x.ExtractCurve(0)) << k.gap;
        EXPECT_EQ(x.IsClosed(), k.closed) << k.gap;
    }
}

// Knot merging: the curve moves onto the vector's domain and takes its knots;
// the vector takes the curve's.
TEST_F(ExtractNurbsCurve, MakeCompatibleMergesBothWays) {
    struct Case {
        std::vector<double> target;
        bool changed;
        std::vector<double> curveKnots;
        std::vector<double> vectorKnots;
    } cases[] = {
        {{0, 2, 4}, false, {0, 2, 4}, {0, 2, 4}},
        {{0, 1, 4}, true, {0, 1, 2, 4}, {0, 1, 2, 4}},
    };
    for (const Case& k : cases) {
        const int mults[] = {4, 1, 4};
        const double own[] = {0.0, 0.5, 1.0};
        KrxKnotVector knots(4, 3, own, mults);
        std::vector<double> values;
        const Krx3DPoint pts[] = {{0, 0, 0}, {1, 1, 0}, {2, -1, 1}, {3, 1, 0}, {4, 0, 2}};
        for (const Krx3DPoint& p : pts)
            for (int d = 0; d < 3; ++d) values.push_back(p[d]);
        KrxNurbsMonoForm curve(values, knots, 3, 1, false);
        const KrxNurbsMonoForm original(curve);
        KrxKnotVector K(4, 3, k.target.data(), mults);
        HevKrExtractNurbsCurve140 x(nullptr);
        EXPECT_EQ(x.MakeCompatible(curve, K), k.changed);
        EXPECT_EQ(DistinctKnots(curve.GetKnotVectorConst()), k.curveKnots);
        EXPECT_EQ(DistinctKnots(K), k.vectorKnots);
        // The shape is kept: the curve at the mapped parameter is the original.
        for (double s : {0.0, 0.1, 0.5, 0.77, 1.0}) {
            EXPECT_LT(At(curve, 4.0 * s).DistanceTo(At(original, s)), 1e-9) << s;
        }
    }
}

TEST_F(ExtractNurbsCurve, PrepareCompatibleKnotsSharesTheRichestVectorPerPosition) {
    HevKrExtractNurbsCurve140 x(nullptr);
    x.AddInput(UtilityTest::PolylineBody({{0, 0, 0}, {3, 0, 0}}).Get(), false);
    EXPECT_FALSE(x.PrepareCompatibleKnots());
    EXPECT_TRUE(x.GetStoredKnots().empty());
    x.AddInput(UtilityTest::PolylineBody({{0, 2, 0}, {3, 2, 0}}).Get(), false);
    EXPECT_TRUE(x.PrepareCompatibleKnots());
    EXPECT_EQ(x.GetStoredKnots().size(), 1u);
    // An input with another edge count is a mismatch.
    x.ResetCompatibility();
    x.AddInput(UtilityTest::PolylineBody({{0, 4, 0}, {1, 4, 0}, {3, 4, 0}}).Get(), false);
    EXPECT_FALSE(x.PrepareCompatibleKnots());
}

TEST_F(ExtractNurbsCurve, FreshAndEmptyInputsGiveTheNeutralAnswers) {
    HevKrExtractNurbsCurve140 x(nullptr);
    EXPECT_EQ(x.GetMaxDeviation(), -1.0);
    EXPECT_EQ(x.GetLastInput(), -1);
    HevKrRefPtr<KrxNurbsMonoForm> c;
    x.GetCurve(c);
    EXPECT_FALSE(c);
    HevKrRefPtr<HevKrTopWire> w;
    x.GetWire(w);
    EXPECT_FALSE(w);
    // Past the inputs or a null input: nothing to do, true; negative: false.
    EXPECT_TRUE(x.ExtractCurve(3));
    EXPECT_FALSE(x.ExtractCurve(-1));
    x.AddInput(nullptr, false);
    EXPECT_TRUE(x.ExtractCurve(0));
    x.GetCurve(c);
    EXPECT_FALSE(c);
    // The coupled split without a second curve: false, both outputs
    // released.
    HevKrRefPtr<KrxNurbsMonoForm> a = HevKrMakeRef<KrxNurbsMonoForm>(), b = HevKrMakeRef<KrxNurbsMonoForm>();
    HevKrRefPtr<KrxNurbsMonoForm> ra = a, rb = a;
    EXPECT_FALSE(x.SplitAtCouplings(a, HevKrRefPtr<KrxNurbsMonoForm>(), {}, ra, rb));
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
}

TEST_F(ExtractNurbsCurve, SetInputsClearsEveryReversalFlag) {
    HevKrExtractNurbsCurve140 x(nullptr);
    x.AddInput(UtilityTest::PolylineBody({{0, 0, 0}, {3, 0, 0}}).Get(), true);
    x.SetInputs({UtilityTest::PolylineBody({{0, 0, 0}, {3, 0, 0}}), UtilityTest::PolylineBody({{0, 1, 0}, {3, 1, 0}}),
                 UtilityTest::PolylineBody({{0, 2, 0}, {3, 2, 0}})});
    ASSERT_TRUE(x.ExtractCurve(0));
    HevKrRefPtr<KrxNurbsMonoForm> c;
    x.GetCurve(c);
    ASSERT_TRUE(c);
    EXPECT_LT(At(*c, c->GetStartParameter()).DistanceTo({0, 0, 0}), 1e-6);
}

TEST_F(ExtractNurbsCurve, HandleForwardsAndWithoutImplementationAnswersNeutrally) {
    HevKrExtractCurve handle(nullptr);
    EXPECT_EQ(handle.GetDeviation(), -1.0);
    handle.SetOrder(5);
    handle.SetKeepOrder(false);
    handle.SetInput(UtilityTest::WireBody({UtilityTest::Bezier(kCubic)}).Get(), 0);
    ASSERT_TRUE(handle.Execute());
    HevKrRefPtr<KrxNurbsMonoForm> c;
    handle.GetCurve(c);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetOrder(), 5);
    EXPECT_EQ(handle.GetDeviation(), 0.0);

    HevKrExtractCurve none(nullptr, nullptr);
    none.SetOrder(3);
    none.SetInput(UtilityTest::WireBody({UtilityTest::Bezier(kCubic)}).Get(), 0);
    none.SetFitSettings(0.1, 0.1, 0, 0);
    EXPECT_FALSE(none.Execute());
    EXPECT_FALSE(none.ExecuteAt(0));
    EXPECT_FALSE(none.ExecuteAll());
    EXPECT_FALSE(none.IsClosed());
    EXPECT_FALSE(none.GetRunFlag());
    EXPECT_EQ(none.GetDeviation(), -1.0);
    HevKrRefPtr<KrxNurbsMonoForm> kept = HevKrMakeRef<KrxNurbsMonoForm>();
    none.GetCurve(kept);
    EXPECT_TRUE(kept);
    HevKrRefPtr<KrxKnotVector> knots = HevKrMakeRef<KrxKnotVector>();
    none.GetWireKnotVector(knots);
    EXPECT_FALSE(knots);
    std::vector<int> orders = {7};
    none.GetOrders(orders);
    EXPECT_EQ(orders, std::vector<int>{7});
}

}  // namespace

namespace {

// A conic as a rational quadratic: control points (x, y) in the XY plane,
// one weight per point, double inner knots.
HevKrRefPtr<KrxNurbsMonoForm> RationalQuadratic(const std::vector<std::array<double, 3>>& pointsAndWeights) {
    const int spans = static_cast<int>(pointsAndWeights.size() - 1) / 2;
    std::vector<double> knots, values;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(k);
        mults.push_back(k == 0 || k == spans ? 3 : 2);
    }
    for (const auto& q : pointsAndWeights) values.insert(values.end(), {q[2] * q[0], q[2] * q[1], 0.0, q[2]});
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(3, spans + 1, knots.data(), mults.data()), 4, 1,
                                          true);
}

Krx3DPoint RawAt(const KrxNurbsMonoForm& c, double t) {
    double p[4] = {0.0, 0.0, 0.0, 0.0};
    c.EvaluateFormsRaw(t, true, p);
    return Krx3DPoint(p);
}

// The largest distance of `fitted` from `input`, measured apart from the
// extractor: dense points of the fit against a dense sampling of the input,
// each nearest sample refined by a ternary search between its neighbours.
double DenseDistance(const KrxNurbsMonoForm& fitted, const KrxNurbsMonoForm& input) {
    const int n = 8000;
    const double a = input.GetStartParameter(), b = input.GetEndParameter();
    std::vector<Krx3DPoint> samples;
    for (int i = 0; i <= n; ++i) samples.push_back(RawAt(input, a + (b - a) * i / n));
    double largest = 0.0;
    const int m = 1000;
    for (int j = 0; j <= m; ++j) {
        const Krx3DPoint q =
            RawAt(fitted, fitted.GetStartParameter() + (fitted.GetEndParameter() - fitted.GetStartParameter()) * j / m);
        int nearest = 0;
        for (int i = 1; i <= n; ++i) {
            if (samples[i].DistanceTo(q) < samples[nearest].DistanceTo(q)) nearest = i;
        }
        double lo = a + (b - a) * std::max(0, nearest - 1) / n, hi = a + (b - a) * std::min(n, nearest + 1) / n;
        for (int k = 0; k < 80; ++k) {
            const double l = lo + (hi - lo) / 3.0, h = hi - (hi - lo) / 3.0;
            if (RawAt(input, l).DistanceTo(q) < RawAt(input, h).DistanceTo(q)) {
                hi = h;
            } else {
                lo = l;
            }
        }
        largest = std::max(largest, RawAt(input, 0.5 * (lo + hi)).DistanceTo(q));
    }
    return largest;
}

}  // namespace

// A rational edge that is not kept is fitted on its own spans: the deviation
// the extractor reports is the fit's largest distance from the edge, as a
// dense measurement finds it (never below it), and within the tolerance.
TEST_F(ExtractNurbsCurve, FitOfARationalEdgeReportsItsDenseDeviation) {
    const double h = std::sqrt(0.5);
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        double tolerance;
    };
    auto circle = [h](double r) {
        return RationalQuadratic({{r, 0, 1}, {r, r, h}, {0, r, 1}, {-r, r, h}, {-r, 0, 1}, {-r, -r, h}, {0, -r, 1},
                                  {r, -r, h}, {r, 0, 1}});
    };
    const Case cases[] = {
        {"circle r 5", circle(5.0), 0.005},
        {"circle r 40", circle(40.0), 0.005},
        {"circle r 40, fine", circle(40.0), 0.0002},
        // Two elliptic arcs and a hyperbolic one, of unequal weights.
        {"conics", RationalQuadratic({{0, 0, 1}, {20, 30, 0.4}, {40, 0, 1}, {55, -10, 0.9}, {70, 0, 1},
                                      {80, 25, 1.6}, {95, 5, 1}}),
         0.001},
    };
    for (const Case& c : cases) {
        HevKrExtractNurbsCurve140 x(nullptr);
        x.SetKeepExactCurves(true, false);
        x.SetTargetOrder(4);
        x.SetFitParameters(c.tolerance, 0.0, 0, 0);
        x.SetInput(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>(c.curve)}).Get(), false);
        ASSERT_TRUE(x.ExtractCurve(0)) << c.name;
        HevKrRefPtr<KrxNurbsMonoForm> fitted;
        x.GetCurve(fitted);
        ASSERT_TRUE(fitted) << c.name;
        EXPECT_FALSE(fitted->IsRational()) << c.name;
        const double dense = DenseDistance(*fitted, *c.curve);
        EXPECT_LE(x.GetMaxDeviation(), c.tolerance) << c.name;
        EXPECT_GE(x.GetMaxDeviation(), dense - 1e-9) << c.name;
        EXPECT_LE(x.GetMaxDeviation(), 1.05 * dense + 1e-9) << c.name;
    }
}
