// The edge matching operator's run (HevKrMatchingOperator120::Run, the
// solver's order passes and the 41-sample measure after the run included)
// at G1 and G2 on bicubic patches of 6, 12 and 24 control points along the
// matched side. A patch's V-start side lies 0.5 off a reference face's edge
// and 5 degrees askew; the reference has as many spans along the edge as
// the patch. The goal: time growing at most linearly in the control points
// along the side.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrRefPtr<HevKrTopObject>;
constexpr double kBenchMatchPi = 3.14159265358979323846;

KrxKnotVector BenchMatchKnots(int order, int controlPoints) {
    std::vector<double> knots;
    std::vector<int> mults;
    const int spans = controlPoints - order + 1;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mults.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

struct BenchMatchCase {
    Holder body, referenceBody, edge, referenceEdge;

    explicit BenchMatchCase(int along) {
        const double length = 10.0 * along / 6.0;
        auto reference = HevKrMakeRef<KrxNurbsDiPar>(BenchMatchKnots(4, along), BenchMatchKnots(4, 4), 3, false);
        for (int i = 0; i < along; ++i)
            for (int j = 0; j < 4; ++j) {
                const double x = -1.0 + (length + 2.0) * i / (along - 1), y = -8.0 + 8.0 * j / 3.0;
                reference->SetControlPoint(i, j, Krx3DPoint(x, y, -0.012 * y * y + 0.1 * std::sin(0.7 * i) * y * 0.1));
            }
        auto patch = HevKrMakeRef<KrxNurbsDiPar>(BenchMatchKnots(4, along), BenchMatchKnots(4, 7), 3, false);
        const double turn = 5.0 * kBenchMatchPi / 180.0;
        for (int i = 0; i < along; ++i)
            for (int j = 0; j < 7; ++j) {
                const double x = length * i / (along - 1) - 0.5 * length, y = 8.0 * j / 6.0;
                const double z = 0.5 + 0.02 * y * y + 0.05 * std::sin(0.8 * i) * y;
                patch->SetControlPoint(i, j, Krx3DPoint(0.5 * length + x * std::cos(turn) - y * std::sin(turn),
                                                        x * std::sin(turn) + y * std::cos(turn), z));
            }
        body = Holder(UtilityTest::SurfaceBody(patch));
        referenceBody = Holder(UtilityTest::SurfaceBody(reference));
        edge = Holder(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(patch->GetBoundaryCurve(1))}));
        referenceEdge = Holder(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(reference->GetBoundaryCurve(2))}));
    }
};

void BM_MatchingRun(benchmark::State& state) {
    const int along = static_cast<int>(state.range(0));
    const int continuity = static_cast<int>(state.range(1));
    HevKrTopFactory::ReleaseInstance();
    BenchMatchCase c(along);
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    double distance = -1.0, angle = -1.0, curvature = -1.0, g3 = -1.0;
    for (auto _ : state) {
        HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(config.Get());
        op->SetInput(c.edge.Get(), c.body.Get(), c.referenceEdge.Get(), c.referenceBody.Get());
        op->Continuity = continuity;
        const bool ok = op->Run();
        op->GetDeviations(distance, angle, curvature, g3);
        if (!ok) {
            state.SkipWithError("no match");
            break;
        }
        benchmark::DoNotOptimize(distance);
    }
    state.counters["distance"] = distance;
    state.counters["angle"] = angle;
    state.counters["curvature"] = curvature;
    HevKrTopFactory::ReleaseInstance();
}

}  // namespace

BENCHMARK(BM_MatchingRun)
    ->ArgsProduct({{6, 12, 24}, {1, 2}})
    ->ArgNames({"along", "G"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
