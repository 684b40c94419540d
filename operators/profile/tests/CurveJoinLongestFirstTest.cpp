// The curve join starts each chain with the longest curve and runs the chain
// the way that curve runs. Over a table of closed loops of four cubics whose
// two longest curves run against each other and differ in length by a little
// (clearly, barely, at the last digits the join measures), with single-span,
// several-span and rational curves: the chain follows the curve that
// OpenCASCADE measures as the longest.
#include <gtest/gtest.h>

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "testing/KrxTestCurves.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

namespace {

// A cubic from a to b, its inner control points lifted by `bow` along z and
// pushed sideways by `side` (both in proportion at the two inner points).
// spans 2 inserts a knot in the middle (the same curve, two spans); a weight
// other than 1 on the inner points makes it rational.
HevKrRefPtr<KrxNurbsMonoForm> Bowed(const double* a, const double* b, double bow, double side, int spans,
                                    double weight) {
    std::vector<double> points;
    for (int k = 0; k < 4; ++k) {
        const double t = k / 3.0;
        const double lift = (k == 1 || k == 2) ? 1.0 : 0.0;
        points.insert(points.end(), {a[0] + t * (b[0] - a[0]) + lift * side * (b[1] - a[1]) / 10.0,
                                     a[1] + t * (b[1] - a[1]) - lift * side * (b[0] - a[0]) / 10.0,
                                     a[2] + t * (b[2] - a[2]) + lift * bow * (k == 1 ? 1.0 : 0.8)});
    }
    HevKrRefPtr<KrxNurbsMonoForm> curve = KrxTestCurves::Polynomial(points, 4);
    if (weight != 1.0) {
        const std::vector<double> weights{1.0, weight, weight, 1.0};
        std::vector<double> homogeneous;
        for (int k = 0; k < 4; ++k) {
            for (int c = 0; c < 3; ++c) homogeneous.push_back(points[3 * k + c] * weights[k]);
            homogeneous.push_back(weights[k]);
        }
        curve = HevKrMakeRef<KrxNurbsMonoForm>(homogeneous, KrxTestCurves::UniformKnots(4, 4), 4, 1, true);
    }
    if (spans == 2) curve->InsertKnot(0.5 * (curve->GetStartParameter() + curve->GetEndParameter()), 1);
    return curve;
}

double OcctLength(const KrxNurbsMonoForm& curve) {
    const Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(curve);
    GeomAdaptor_Curve adaptor(twin);
    return GCPnts_AbscissaPoint::Length(adaptor, 1e-12);
}

struct Member {
    const char* name;
    double bow0, bow1;  // curve 0 runs with the loop, curve 1 against it
    int spans0, spans1;
    double weight0, weight1;
};

class CurveJoinLongestFirst : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

TEST_F(CurveJoinLongestFirst, TheChainRunsTheWayItsLongestCurveRuns) {
    const Member table[] = {
        {"curve 1 clearly longer", 2.0, 2.6, 1, 1, 1.0, 1.0},
        {"curve 0 clearly longer", 2.6, 2.0, 1, 1, 1.0, 1.0},
        {"curve 1 longer by a little", 2.0, 2.02, 1, 1, 1.0, 1.0},
        {"curve 0 longer by a little", 2.02, 2.0, 1, 1, 1.0, 1.0},
        {"curve 1 longer by 1e-6 of the bow", 2.0, 2.000002, 1, 1, 1.0, 1.0},
        {"curve 0 longer by 1e-6 of the bow", 2.000002, 2.0, 1, 1, 1.0, 1.0},
        {"curve 1 longer, in two spans", 2.0, 2.3, 1, 2, 1.0, 1.0},
        {"curve 0 longer, in two spans", 2.3, 2.0, 2, 1, 1.0, 1.0},
        {"curve 1 longer, rational", 2.0, 2.3, 1, 1, 1.0, 1.4},
        {"curve 0 longer, rational", 2.3, 2.0, 1, 1, 0.7, 1.0},
    };
    const double corners[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    for (const Member& m : table) {
        SCOPED_TRACE(m.name);
        // The loop a b c d: curve 0 a -> b, curve 1 c -> b (against the
        // loop), curves 2 and 3 c -> d and a -> d, short and nearly straight.
        std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves{
            Bowed(corners[0], corners[1], m.bow0, 0.0, m.spans0, m.weight0),
            Bowed(corners[2], corners[1], m.bow1, 0.0, m.spans1, m.weight1),
            Bowed(corners[2], corners[3], 0.3, 0.1, 1, 1.0),
            Bowed(corners[0], corners[3], 0.2, -0.1, 1, 1.0),
        };
        const double l0 = OcctLength(*curves[0]), l1 = OcctLength(*curves[1]);
        ASSERT_GT(std::fabs(l0 - l1), 1e-12 * (l0 + l1)) << "the member does not decide the longest";
        ASSERT_GT(std::min(l0, l1), std::max(OcctLength(*curves[2]), OcctLength(*curves[3])));
        std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
        for (const auto& c : curves) {
            bodies.emplace_back(GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(c.Get()), false));
        }
        HevKrTopAssembleOperator join(bodies, nullptr);
        join.SetMode(true);
        join.SetTolerances(0.001, 0.001);
        join.Execute();
        HevKrRefPtr<HevKrTopObject> result;
        int count = 0;
        join.GetResultInfo(result, count);
        ASSERT_EQ(count, 1);
        HevKrTopBody* body = dynamic_cast<HevKrTopBody*>(result.Get());
        ASSERT_NE(body, nullptr);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        std::vector<int> senses;
        body->GetEdgesWithSenses(edges, 0, &senses);
        ASSERT_EQ(edges.size(), 4u);
        ASSERT_EQ(senses.size(), 4u);
        // The joined edges of curves 0 and 1 by their middles (the bow
        // tells them apart), with their senses in the chain.
        int sense0 = 0, sense1 = 0;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            Krx3DPoint middle;
            edges[i]->GetMidPointAndTangent(middle);
            if (std::fabs(middle[1]) < 1e-6 && middle[2] > 0.5) sense0 = senses[i];
            if (std::fabs(middle[0] - 10.0) < 1e-6 && middle[2] > 0.5) sense1 = senses[i];
        }
        // Each edge keeps its curve's direction; the chain runs the way the
        // longest runs, so the other one of the two runs against it.
        const bool oneLonger = l1 > l0;
        EXPECT_EQ(sense0, oneLonger ? -1 : 1) << "lengths " << l0 << " " << l1;
        EXPECT_EQ(sense1, oneLonger ? 1 : -1) << "lengths " << l0 << " " << l1;
    }
}

}  // namespace
