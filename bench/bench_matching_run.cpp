// The edge matching operator's run at G1 and G2 on bicubic patches of 6,
// 12 and 24 control points along the matched side, driven by its builders'
// protocol: CreateMatchingOperator, SetInput, Continuity and
// MatchMaxContinuity, MeasureDeviations before, HevKrMatchingOperator120::Run
// (the solver's order passes included), GetResult and GetDeviations after
// (the 41-sample measure along the edge). A patch's V-start side lies 0.5 off
// a reference face's edge and 5 degrees askew; the reference has as many
// spans along the edge as the patch. The goal: time growing at most linearly
// in the control points along the side.
//
// BM_MatchingRun times the whole protocol; BM_MatchingMeasure the measure
// after the run alone (GetDeviations on a matched operator), to show its
// share. The counters are the deviations after the run (distance, angle in
// radians, curvature relative), "met" (1 when all that the continuity asks
// lies within the operator's tolerances) and the result's control points
// across the side.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTable.h"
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

// The builders' protocol up to the run.
HevKrRefPtr<HevKrMatchingOperator> BenchMatchOperator(const BenchMatchCase& c, HevKrConfig* config, int continuity) {
    HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(config);
    op->SetInput(c.edge.Get(), c.body.Get(), c.referenceEdge.Get(), c.referenceBody.Get());
    op->Continuity = continuity;
    op->MatchMaxContinuity = false;
    return op;
}

// The deviations after the run as counters.
void BenchMatchCounters(benchmark::State& state, HevKrMatchingOperator& op, int along, int continuity) {
    double distance = -1.0, angle = -1.0, curvature = -1.0, g3 = -1.0;
    op.GetDeviations(distance, angle, curvature, g3);
    state.counters["distance"] = distance;
    state.counters["angle"] = angle;
    state.counters["curvature"] = curvature;
    const bool met = distance >= 0.0 && distance < op.DistanceTolerance &&
                     (continuity < 1 || (angle >= 0.0 && angle < op.AngleTolerance)) &&
                     (continuity < 2 || (curvature >= 0.0 && curvature < op.CurvatureTolerance));
    state.counters["met"] = met ? 1.0 : 0.0;
    HevKrRefPtr<KrxNurbsDiPar> result = op.GetResult();
    state.counters["across"] = result ? result->GetKnotVectorV().GetNumberOfControlPoints() : 0;
    state.counters["along"] = along;
}

void BM_MatchingRun(benchmark::State& state) {
    const int along = static_cast<int>(state.range(0));
    const int continuity = static_cast<int>(state.range(1));
    HevKrTopFactory::ReleaseInstance();
    const BenchMatchCase c(along);
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrMatchingOperator> last;
    for (auto _ : state) {
        HevKrRefPtr<HevKrMatchingOperator> op = BenchMatchOperator(c, config.Get(), continuity);
        double distance = -1.0, angle = -1.0, curvature = -1.0, g3 = -1.0;
        op->MeasureDeviations(distance, angle, curvature, g3, -1, false);
        if (!op->Run()) {
            state.SkipWithError("no match");
            break;
        }
        HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
        op->GetDeviations(distance, angle, curvature, g3);
        benchmark::DoNotOptimize(result.Get());
        benchmark::DoNotOptimize(distance);
        last = op;
    }
    if (last) BenchMatchCounters(state, *last, along, continuity);
    HevKrTopFactory::ReleaseInstance();
}

void BM_MatchingMeasure(benchmark::State& state) {
    const int along = static_cast<int>(state.range(0));
    const int continuity = static_cast<int>(state.range(1));
    HevKrTopFactory::ReleaseInstance();
    const BenchMatchCase c(along);
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrMatchingOperator> op = BenchMatchOperator(c, config.Get(), continuity);
    if (!op->Run()) {
        state.SkipWithError("no match");
        return;
    }
    for (auto _ : state) {
        double distance = -1.0, angle = -1.0, curvature = -1.0, g3 = -1.0;
        op->GetDeviations(distance, angle, curvature, g3);
        benchmark::DoNotOptimize(distance);
    }
    BenchMatchCounters(state, *op, along, continuity);
    HevKrTopFactory::ReleaseInstance();
}

// Per continuity: the run's time, per control point along the side, its
// growth from 6 points, and the measure's share.
class BenchMatchTable : public BenchTableReporter {
public:
    BenchMatchTable() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\nMatching run (ms, medians)\n");
        std::printf("%4s %6s %12s %12s %12s %12s\n", "G", "along", "run", "run/point", "growth", "measure");
        for (int g : {1, 2}) {
            const double* base = TimeOf("BM_MatchingRun/along:6/G:" + std::to_string(g));
            for (int along : {6, 12, 24}) {
                const std::string arg = "/along:" + std::to_string(along) + "/G:" + std::to_string(g);
                const double* run = TimeOf("BM_MatchingRun" + arg);
                const double* measure = TimeOf("BM_MatchingMeasure" + arg);
                std::printf("%4d %6d", g, along);
                if (run != nullptr) {
                    std::printf(" %12.3f %12.4f", *run, *run / along);
                } else {
                    std::printf(" %12s %12s", "-", "-");
                }
                if (run != nullptr && base != nullptr && *base > 0.0) {
                    std::printf(" %11.2fx", *run / *base);
                } else {
                    std::printf(" %12s", "-");
                }
                if (measure != nullptr) {
                    std::printf(" %12.3f\n", *measure);
                } else {
                    std::printf(" %12s\n", "-");
                }
            }
        }
    }
};

}  // namespace

BENCHMARK(BM_MatchingRun)
    ->ArgsProduct({{6, 12, 24}, {1, 2}})
    ->ArgNames({"along", "G"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchingMeasure)
    ->ArgsProduct({{6, 12, 24}, {1, 2}})
    ->ArgNames({"along", "G"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BenchMatchTable reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
