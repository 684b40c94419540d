// The four-sided fill over the hole of a dome split 3 x 3 (middle piece
// removed, the four pieces beside it as supports) against OpenCASCADE on the
// same boundaries: position only against GeomFill_ConstrainedFilling, tangent
// to the supports against BRepOffsetAPI_MakeFilling. Prints the time per
// patch and, for every patch, its largest distance from the boundaries and
// its largest normal angle to the supports at 45 samples per side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/BenchTiming.h"
#include "operators/segments/tests/HFillPeers.h"

namespace {

using namespace HFillTest;

const DomeHole& Hole() {
    static const DomeHole hole = MakeDomeHole();
    return hole;
}

HevKrRefPtr<KrxNurbsDiPar> RunFill(int continuity) {
    const DomeHole& hole = Hole();
    auto fill = MakeFill(hole.boundaries, {continuity, continuity, continuity, continuity}, hole.supports);
    fill->SetTolerances(0.001, NewNormalTolerance(), 0.1, 0.1);
    fill->Run();
    return ResultSurface(*fill);
}

void BM_FillG0(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RunFill(0).Get());
}
void BM_ConstrainedFillingG0(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(HFillPeers::ConstrainedFilling(Hole()).get());
}
void BM_FillG1(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RunFill(1).Get());
}
void BM_MakeFillingG1(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(HFillPeers::MakeFilling(Hole()).IsNull());
}

BENCHMARK(BM_FillG0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstrainedFillingG0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillG1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFillingG1)->Unit(benchmark::kMillisecond);

void Report(const char* name, double seconds, const Handle(Geom_Surface) & surface) {
    const HFillPeers::Deviations d = HFillPeers::Measure(Hole(), surface);
    std::printf("  %-34s %9.3f ms   G0 %.3e   G1 %.3e rad\n", name, 1000.0 * seconds, d.position, d.angle);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nFour-sided fill of the dome hole (tolerances 0.001, 0.1 deg; 45 samples per side):\n");
    const double tFill0 = BenchTiming::SecondsOverHalfASecond([] { RunFill(0); });
    const double tCf = BenchTiming::SecondsOverHalfASecond([] { HFillPeers::ConstrainedFilling(Hole()); });
    const double tFill1 = BenchTiming::SecondsOverHalfASecond([] { RunFill(1); });
    const double tMf = BenchTiming::SecondsOverHalfASecond([] { HFillPeers::MakeFilling(Hole()); });
    Report("fill, continuity 0", tFill0, OrvaneOcctTwins::SurfaceTwin(*RunFill(0)));
    Report("GeomFill_ConstrainedFilling", tCf, HFillPeers::ConstrainedFilling(Hole()));
    Report("fill, continuity 1", tFill1, OrvaneOcctTwins::SurfaceTwin(*RunFill(1)));
    Report("BRepOffsetAPI_MakeFilling (G1)", tMf, HFillPeers::SurfaceOf(HFillPeers::MakeFilling(Hole())));
    std::printf("  time ratio G0 %.2f, G1 %.2f (goal at most 2)\n", tFill0 / tCf, tFill1 / tMf);
    return 0;
}
