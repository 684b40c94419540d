// The three-sided gap patch where three fillets meet: a spherical octant gap
// closed with continuity levels (1, 1, 1) and (3, 3, 3). Prints the time per
// patch and, after the runs, the boundary deviation each level reaches.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "kernel/blends/Krx3SideBlend.h"
#include "kernel/blends/tests/ThreeSideShapes.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Shared by the timed runs and the table in main, so both describe the same gap.
constexpr double kRadius = 5.0;

// The octant boundary is made once, untimed. The blend and patch are new in each iteration, so the
// time includes constructing the blend and no iteration builds on an earlier result.
void RunGap(benchmark::State& state, int level) {
    ThreeSideShapes::Boundary o = ThreeSideShapes::Octant(Krx3DVector(0, 0, 0), kRadius);
    for (auto _ : state) {
        Krx3SideBlend blend(o[0], o[1], o[2]);
        KrxNurbsDiPar patch;
        const bool ok = blend.ComputeGapPatch(level, level, level, patch);
        benchmark::DoNotOptimize(ok);
        // Set inside the loop because the blend lives only there; the last iteration's value is
        // reported.
        state.counters["rows"] = blend.GetGapPatchRowCount();
    }
}

void BM_GapPatchLevel111(benchmark::State& state) { RunGap(state, 1); }
void BM_GapPatchLevel333(benchmark::State& state) { RunGap(state, 3); }

BENCHMARK(BM_GapPatchLevel111)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GapPatchLevel333)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ThreeSideShapes::Boundary o = ThreeSideShapes::Octant(Krx3DVector(0, 0, 0), kRadius);
    std::printf("\nGap patch on a spherical octant of radius %g (tolerance 0.001):\n", kRadius);
    // Builds each patch once more, since the timed runs discard theirs. The levels repeat those of
    // the two benchmarks and have to be kept in step by hand.
    for (int level : {1, 3}) {
        Krx3SideBlend blend(o[0], o[1], o[2]);
        KrxNurbsDiPar patch;
        const bool ok = blend.ComputeGapPatch(level, level, level, patch);
        // The row count, deviation and tolerance verdict are read from the blend, so they follow
        // ComputeGapPatch.
        std::printf("  levels (%d,%d,%d): %s, %d rows, boundary deviation %.3e (%s)\n", level, level, level,
                    ok ? "built" : "failed", blend.GetGapPatchRowCount(), blend.GetGapPatchDeviation(),
                    blend.GapPatchMeetsTolerance() ? "within tolerance" : "tolerance missed");
    }
    return 0;
}
