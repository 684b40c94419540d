// The coupled split of a curve pair: two rough curves of 100 spans each (a
// cubic and a quintic, so one is raised first; and two cubics) cut at 50
// couplings spread along both, made knot-compatible piece by piece and
// joined again. Goal: under 10 ms per split.
#include <benchmark/benchmark.h>

#include "operators/surfaces/HevKrExtractNurbsCurve.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kSpans = 100;
constexpr int kCouplings = 50;

HevKrRefPtr<KrxNurbsMonoForm> BenchSplitCurve(int order, unsigned seed, double offset) {
    std::vector<double> knots;
    std::vector<int> mults;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> gap(0.5, 1.5);
    double t = 0.0;
    for (int i = 0; i <= kSpans; ++i) {
        knots.push_back(t);
        mults.push_back(i == 0 || i == kSpans ? order : 1);
        t += gap(rng);
    }
    KrxKnotVector K(order, static_cast<int>(knots.size()), knots.data(), mults.data());
    std::uniform_real_distribution<double> wave(-0.4, 0.4);
    std::vector<double> values;
    for (int i = 0; i < K.GetNumberOfControlPoints(); ++i) {
        values.push_back(0.5 * i);
        values.push_back(offset + wave(rng));
        values.push_back(wave(rng));
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, K, 3, 1, false);
}

// Couplings at fractions spread evenly, the second curve's a little behind
// or ahead of the first's.
std::vector<KrxCouplingData> BenchSplitCouplings() {
    std::vector<KrxCouplingData> couplings;
    for (int i = 0; i < kCouplings; ++i) {
        const double s = (i + 0.5) / kCouplings;
        KrxCouplingData c;
        c.SetParameters(s, s + 0.3 / kCouplings * std::sin(3.0 * i));
        couplings.push_back(c);
    }
    return couplings;
}

void SplitPair(benchmark::State& state, int orderA, int orderB) {
    const HevKrRefPtr<KrxNurbsMonoForm> A = BenchSplitCurve(orderA, 7, 0.0);
    const HevKrRefPtr<KrxNurbsMonoForm> B = BenchSplitCurve(orderB, 8, 5.0);
    const std::vector<KrxCouplingData> couplings = BenchSplitCouplings();
    HevKrExtractNurbsCurve140 split(nullptr);
    for (auto _ : state) {
        HevKrRefPtr<KrxNurbsMonoForm> rA, rB;
        const bool ok = split.SplitAtCouplings(A, B, couplings, rA, rB);
        if (!ok) {
            state.SkipWithError("the split failed");
            break;
        }
        benchmark::DoNotOptimize(rA.Get());
        benchmark::DoNotOptimize(rB.Get());
    }
}

void BM_CoupledSplitCubicCubic(benchmark::State& state) { SplitPair(state, 4, 4); }
void BM_CoupledSplitCubicQuintic(benchmark::State& state) { SplitPair(state, 4, 6); }

}  // namespace

BENCHMARK(BM_CoupledSplitCubicCubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoupledSplitCubicQuintic)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
