// Circle-line-circle profiles: one profile per family (by radii, by chords,
// by weights (1, 1, 1) and with a fixed first radius (-r, 0, 1)) between
// two points of a skew pair of surface normals, as the blend point computes
// them: the core routine alone (the planar solve) and the building routine
// (plane, solve and the three curves). Time per call; no goal.
#include <benchmark/benchmark.h>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxCLCProfile.h"

namespace {

const double kP1[3] = {0, 0, 0}, kN1[3] = {0, 0.98, 0.2};
const double kP2[3] = {10, 0, 1}, kN2[3] = {0.3, 0.95, -0.1};
const double kEqual[3] = {1, 1, 1};
const double kFixed[3] = {-1.5, 0, 1};

struct Directions {
    double t1[3], t2[3], n[3];
    Directions() { CLCProfileDirections(kP1, kN1, kP2, kN2, t1, t2, n); }
};

void BM_CoreRadii(benchmark::State& state) {
    CLCProfileTolerance tol;
    Directions d;
    double l1[3], l2[3], c1[3], c2[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(CLCProfileFromRadii(&tol, kP1, d.t1, 2.0, kP2, d.t2, 3.0, l1, l2, c1, c2));
    }
}

void BM_CoreChords(benchmark::State& state) {
    CLCProfileTolerance tol;
    Directions d;
    double l1[3], l2[3], c1[3], c2[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(CLCProfileFromChords(&tol, kP1, d.t1, 2.5, kP2, d.t2, 2.0, l1, l2, c1, c2));
    }
}

void BM_CoreWeights(benchmark::State& state) {
    CLCProfileTolerance tol;
    Directions d;
    const double* w = state.range(0) == 0 ? kEqual : kFixed;
    double l1[3], l2[3], c1[3], c2[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(CLCProfileFromWeights(&tol, kP1, d.t1, kP2, d.t2, w, l1, l2, c1, c2));
    }
}

void BM_CurvesRadii(benchmark::State& state) {
    CLCProfileTolerance tol;
    HevKrRefPtr<KrxNurbsMonoForm> a, s, b;
    for (auto _ : state) {
        CLCProfileCurvesFromRadii(&tol, kP1, kN1, 2.0, kP2, kN2, 3.0, a, s, b);
        benchmark::DoNotOptimize(a.Get());
    }
}

void BM_CurvesChords(benchmark::State& state) {
    CLCProfileTolerance tol;
    HevKrRefPtr<KrxNurbsMonoForm> a, s, b;
    for (auto _ : state) {
        CLCProfileCurvesFromChords(&tol, kP1, kN1, 2.5, kP2, kN2, 2.0, a, s, b);
        benchmark::DoNotOptimize(a.Get());
    }
}

void BM_CurvesWeights(benchmark::State& state) {
    CLCProfileTolerance tol;
    const double* w = state.range(0) == 0 ? kEqual : kFixed;
    HevKrRefPtr<KrxNurbsMonoForm> a, s, b;
    for (auto _ : state) {
        CLCProfileCurvesFromWeights(&tol, kP1, kN1, kP2, kN2, w, a, s, b);
        benchmark::DoNotOptimize(a.Get());
    }
}

}  // namespace

BENCHMARK(BM_CoreRadii);
BENCHMARK(BM_CoreChords);
BENCHMARK(BM_CoreWeights)->Arg(0)->Arg(1);
BENCHMARK(BM_CurvesRadii);
BENCHMARK(BM_CurvesChords);
BENCHMARK(BM_CurvesWeights)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
