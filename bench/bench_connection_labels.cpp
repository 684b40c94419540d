// Connection labels per frame at level 3 on strips of faces that share
// bulging edges (a known gap and crease along each): the whole analysis as a
// redraw runs it. Goal: under 5 ms per frame on the two-edge strip, and a
// time linear in the number of interior edges.
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/display/HevKrAnalysisDisplay.h"
#include "analysis/display/HevKrConnectionLabels.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

void BM_ConnectionLabelsLevel3(benchmark::State& state) {
    HevKrInstallAnalysisDisplay();
    CRhinoDoc* doc = zh::App::NewDocument();
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views, true, true);
    const OrvaneTestBreps::Twins strip = OrvaneTestBreps::Build(OrvaneTestBreps::BulgingStrip(static_cast<int>(state.range(0)) + 1));
    for (auto _ : state) {
        CRhinoDisplayPipeline pipeline(views[0]->ActiveViewport());
        DrawConnectionLabels(pipeline, strip.brep.get(), nullptr, 3);
        benchmark::DoNotOptimize(zh::DrawCalls(pipeline).size());
    }
    state.counters["interior_edges"] = static_cast<double>(state.range(0));
    HevKrUninstallAnalysisDisplay();
}
BENCHMARK(BM_ConnectionLabelsLevel3)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
