// The simple blend between two curves, time per call (no goal): two lines,
// two polynomial quarter arcs (eight control points each) paired along the
// knots and coupled by arc length, and two wavy cubic curves of 8, 32 and 128
// control points (pairs along the knots of the finer one; the coupled fit
// refines its knots to 0.001).
#include <benchmark/benchmark.h>

#include "kernel/blends/KrxSimpleBlendOperator.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

HevKrRefPtr<KrxNurbsMonoForm> Line(double y) {
    const std::vector<double> values = {0, y, 0, 10, y, 0};
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
}

HevKrRefPtr<KrxNurbsMonoForm> Arc(double radius, double z) {
    const double centre[3] = {0, 0, z};
    const double x[3] = {1, 0, 0};
    const double y[3] = {0, 1, 0};
    const KrxCircle circle(centre, radius, x, y, true, 0.0, 0.5 * kPi);
    return HevKrMakeRef<KrxNurbsMonoForm>(circle, false);
}

// A cubic curve along x with a sine wave in z, control points evenly spaced.
HevKrRefPtr<KrxNurbsMonoForm> Wave(int controlPoints, double y, double phase) {
    const int order = 4;
    const int spans = controlPoints - order + 1;
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        multiplicities.push_back(k == 0 || k == spans ? order : 1);
    }
    const KrxKnotVector kv(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
    std::vector<double> values;
    for (int i = 0; i < controlPoints; ++i) {
        const double s = static_cast<double>(i) / (controlPoints - 1);
        values.insert(values.end(), {20.0 * s, y, 2.0 * std::sin(6.0 * s + phase)});
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, kv, 3, 1, false);
}

void Run(benchmark::State& state, KrxNurbsMonoForm* a, KrxNurbsMonoForm* b, int sampling) {
    for (auto _ : state) {
        HevKrRefPtr<KrxSimpleBlendOperator> op;
        CreateSimpleBlendOperator(op, a, b, nullptr);
        op->SetOptions(sampling, 0.01);
        const bool ok = op->Compute();
        HevKrRefPtr<KrxNurbsDiPar> result;
        op->GetResult(result);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(result.Get());
        if (!ok) {
            state.SkipWithError("no surface");
            break;
        }
    }
}

void BM_SimpleBlendLines(benchmark::State& state) {
    auto a = Line(0.0);
    auto b = Line(5.0);
    Run(state, a.Get(), b.Get(), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SimpleBlendLines)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_SimpleBlendArcs(benchmark::State& state) {
    auto a = Arc(10.0, 0.0);
    auto b = Arc(13.0, 6.0);
    Run(state, a.Get(), b.Get(), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SimpleBlendArcs)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_SimpleBlendWaves(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto a = Wave(n, 0.0, 0.0);
    auto b = Wave(n, 6.0, 0.7);
    Run(state, a.Get(), b.Get(), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_SimpleBlendWaves)
    ->Args({8, 1})
    ->Args({32, 1})
    ->Args({128, 1})
    ->Args({8, 0})
    ->Args({32, 0})
    ->Args({128, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
