// The simulated control net stands for a surface or curve with a single
// span of at most the asked order: it meets the geometry at the corners and
// ends, reproduces a geometry that already is such a span (compared by
// sampled points, not control values), and keeps the lower own order.
#include "kernel/continuity/KrxSimulatedCPS.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

double SimulatedCpsDistance(const Krx3DPoint& a, const Krx3DPoint& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A surface over [2, 5] x [-1, 1] with the given orders and spans.
HevKrRefPtr<KrxNurbsDiPar> SimulatedCpsSurface(int orderU, int orderV, int spansU, int spansV) {
    auto knots = [](int order, int spans, double a, double b) {
        std::vector<double> k;
        std::vector<int> m;
        for (int i = 0; i <= spans; ++i) {
            k.push_back(a + (b - a) * i / spans);
            m.push_back(i == 0 || i == spans ? order : 1);
        }
        return KrxKnotVector(order, static_cast<int>(k.size()), k.data(), m.data());
    };
    const KrxKnotVector ku = knots(orderU, spansU, 2.0, 5.0);
    const KrxKnotVector kv = knots(orderV, spansV, -1.0, 1.0);
    std::vector<double> values;
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            values.push_back(4.0 * i);
            values.push_back(3.0 * j + 0.5 * i);
            values.push_back(std::sin(0.9 * i + 0.3) * std::cos(1.7 * j) + 0.1 * i * j);
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, ku, kv, 3, false);
}

double SimulatedCpsDeviation(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    double worst = 0.0;
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const double uv[2] = {a.GetStartU() + (a.GetEndU() - a.GetStartU()) * i / 10.0,
                                  a.GetStartV() + (a.GetEndV() - a.GetStartV()) * j / 10.0};
            Krx3DPoint p, q;
            a.EvaluatePointTo(uv, p);
            b.EvaluatePointTo(uv, q);
            worst = std::max(worst, SimulatedCpsDistance(p, q));
        }
    }
    return worst;
}

TEST(SimulatedCPSTest, ASurfaceNetHasTheAskedOrdersOverTheOwnDomain) {
    struct Case {
        const char* name;
        int orderU, orderV, spansU, spansV;
        int expectU, expectV;
        bool exact;
    };
    const Case cases[] = {
        {"one bicubic span", 4, 4, 1, 1, 4, 4, true},
        {"bicubic, several spans", 4, 4, 3, 2, 4, 4, false},
        {"order 6 by 5, several spans", 6, 5, 2, 3, 4, 4, false},
        {"order 3 by 2, one span: own orders kept", 3, 2, 1, 1, 3, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto surface = SimulatedCpsSurface(c.orderU, c.orderV, c.spansU, c.spansV);
        HevKrRefPtr<KrxNurbsDiPar> net;
        ASSERT_TRUE(KrxSimulatedCPS().SetupSurface(*surface, 4, 4, net));
        ASSERT_TRUE(net);
        EXPECT_EQ(net->GetOrderU(), c.expectU);
        EXPECT_EQ(net->GetOrderV(), c.expectV);
        EXPECT_EQ(net->GetNumberOfControlPointsU(), c.expectU);
        EXPECT_EQ(net->GetNumberOfControlPointsV(), c.expectV);
        EXPECT_DOUBLE_EQ(net->GetStartU(), 2.0);
        EXPECT_DOUBLE_EQ(net->GetEndU(), 5.0);
        EXPECT_DOUBLE_EQ(net->GetStartV(), -1.0);
        EXPECT_DOUBLE_EQ(net->GetEndV(), 1.0);
        // The corners of the net are the surface's corners.
        for (int k = 0; k < 4; ++k) {
            const double uv[2] = {k % 2 == 0 ? 2.0 : 5.0, k < 2 ? -1.0 : 1.0};
            Krx3DPoint p, q;
            surface->EvaluatePointTo(uv, p);
            net->EvaluatePointTo(uv, q);
            EXPECT_LT(SimulatedCpsDistance(p, q), 1e-9);
        }
        if (c.exact) {
            EXPECT_LT(SimulatedCpsDeviation(*net, *surface), 1e-9);
        }
    }
}

// The substitute polygon of a curve is fitted at the curve's Greville
// points (it replaced an interpolation at evenly spaced parameters): it keeps
// both end points and, from order 4, the end tangent directions; a curve
// whose knots already are the substitute's keeps its own control points.
TEST(SimulatedCPSTest, ACurvePolygonKeepsTheEndsAndTheEndTangents) {
    std::vector<double> values;
    for (int i = 0; i < 7; ++i) {
        values.push_back(2.0 * i);
        values.push_back(std::sin(0.8 * i));
        values.push_back(0.1 * i * i);
    }
    // Order 6 with one inner knot: two spans, seven control points.
    const int interiorMult[3] = {6, 1, 6};
    const double interior[3] = {0.0, 1.2, 3.0};
    KrxNurbsMonoForm curve(values, KrxKnotVector(6, 3, interior, interiorMult), 3, 1, false);
    ASSERT_EQ(curve.GetNumberOfControlPoints(), 7);
    HevKrRefPtr<KrxNurbsMonoForm> polygon;
    ASSERT_TRUE(KrxSimulatedCPS().SetupCurve(curve, 4, polygon));
    EXPECT_EQ(polygon->GetOrder(), 4);
    EXPECT_EQ(polygon->GetNumberOfControlPoints(), 4);
    for (double t : {0.0, 3.0}) {
        double p[3], q[3], dp[3], dq[3];
        curve.Evaluate(t, p, dp);
        polygon->Evaluate(t, q, dq);
        EXPECT_LT(SimulatedCpsDistance(Krx3DPoint(p[0], p[1], p[2]), Krx3DPoint(q[0], q[1], q[2])), 1e-12) << t;
        const double cross[3] = {dp[1] * dq[2] - dp[2] * dq[1], dp[2] * dq[0] - dp[0] * dq[2],
                                 dp[0] * dq[1] - dp[1] * dq[0]};
        const double dot = dp[0] * dq[0] + dp[1] * dq[1] + dp[2] * dq[2];
        EXPECT_LT(std::atan2(std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]), dot),
                  1e-9)
            << t;
    }
    // A cubic on the substitute's own knots is its own polygon.
    std::vector<double> cubic = {0, 0, 0, 1, 2, 0, 3, -1, 1, 4, 0, 2};
    KrxNurbsMonoForm single(cubic, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
    ASSERT_TRUE(KrxSimulatedCPS().SetupCurve(single, 4, polygon));
    EXPECT_EQ(polygon->GetOrder(), 4);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(polygon->GetControlArray().GetData()[i], cubic[static_cast<std::size_t>(i)]) << i;
    }
    // An order above the curve's control-point count would leave the fit
    // underdetermined: no substitute.
    EXPECT_FALSE(KrxSimulatedCPS().SetupCurve(single, 6, polygon));
}

}  // namespace
