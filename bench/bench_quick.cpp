// The connection checker as a viewer update runs it: strips of faces that
// share bulging edges (a known crease along each), every level measured and
// drawn with combs and labels. Prints the time per shared edge (goal: under
// 1 ms), for the plain run (two passes) and with the warning pass (three).
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/computations/HevKrTopConnectChecker.h"
#include "framework/HevKrGlobalOptions.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

namespace {

void Run(benchmark::State& state, bool warning) {
    const int edges = static_cast<int>(state.range(0));
    OrvaneTestBreps::Twins strip = OrvaneTestBreps::Build(OrvaneTestBreps::BulgingStrip(edges + 1));
    const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(strip.brep.release()));
    HevKrRefPtr<HevKrGlobalOptions> options = HevKrMakeRef<HevKrGlobalOptions>();
    for (const char16_t* key : {u"QuickConnectG0Switch", u"QuickConnectG1Switch", u"QuickConnectG2Switch",
                                u"QuickConnectG3Switch", u"QuickConnectGraphicSwitch", u"QuickConnectCombSwitch",
                                u"QuickConnectDataSwitch"}) {
        options->GetOption(HevKrWString(key))->SetBool(true);
    }
    options->GetOption(HevKrWString(u"QuickConnectWarningSwitch"))->SetBool(warning);
    const HevKrRefPtr<HevKrParList> root = options->GetRootList();
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    for (auto _ : state) {
        HevKrTopConnectChecker checker({body}, {}, {}, root.Get(), false);
        benchmark::DoNotOptimize(checker.Run());
        state.PauseTiming();
        container->Clear(false, false);
        state.ResumeTiming();
    }
    // Seconds per shared edge (printed with an SI prefix: 440u is 0.44 ms).
    state.counters["per_edge"] =
        benchmark::Counter(edges, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ConnectCheckerPerEdge(benchmark::State& state) { Run(state, false); }
void BM_ConnectCheckerPerEdgeWithWarningPass(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_ConnectCheckerPerEdge)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectCheckerPerEdgeWithWarningPass)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
