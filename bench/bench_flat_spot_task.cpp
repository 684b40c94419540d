// The highlights' flat-spot search run as the interruptible task (start,
// then one request per face, then the last one) against the plain search of
// the same body with the same tessellation settings (tessellation and whole
// body search), both over a body of four faces with about 10^4 samples.
// Goal: the task's overhead at most 25 %.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "analysis/computations/HevKrTopFlatSpotOperator.h"
#include "operators/base/HevKrTopTessellateBody.h"
#include "features/other/RynHighlightsOperator.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/OrvaneCurvedPatches.h"

namespace {

namespace ocp = OrvaneCurvedPatches;

constexpr double kControlRadius = 2.0;  // edge 2, sag 0.004: 2,500 samples on each 100 x 100 face

// The four calls differ only in the last argument, which takes 0, 150, 300 and 450. Both
// benchmarks build their geometry here, so their times refer to the same surfaces.
std::vector<HevKrRefPtr<KrxNurbsDiPar>> Surfaces() {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> out;
    for (int i = 0; i < 4; ++i) out.push_back(ocp::FlatMiddleBicubic(100.0, 1.0, 150.0 * i));
    return out;
}

// GetInstance hands out the shared store through its reference argument. Without the clear, points
// of an earlier pass could still be there when the next search runs.
void ClearStore() {
    HevKrRefPtr<HevKrTopFlatPoints> store;
    HevKrTopFlatPoints::GetInstance(store);
    store->Clear();
}

void BM_FlatSpotPlainSearch(benchmark::State& state) {
    HevKrRefPtr<HevKrTopBody> body = ocp::Body(Surfaces());
    auto config = HevKrMakeRef<HevKrConfig>();
    int samples = 0;
    for (auto _ : state) {
        ClearStore();
        // A new tessellation is built in every pass, so its cost counts in the measured time along
        // with the search. Edge length and tolerance have to be set before Execute.
        auto tessellation = HevKrMakeRef<HevKrTopTessellateBody>(body.Get(), config.Get());
        tessellation->SetMaxEdgeLength(kControlRadius);
        tessellation->SetTolerance(kControlRadius / 500.0);
        tessellation->Execute();
        HevKrTopFlatSpotOperator search(config.Get());
        search.SetInputs(body.Get(), tessellation.Get());
        search.SetRadii(10000.0, kControlRadius);
        benchmark::DoNotOptimize(search.SearchBody());
        // Reset in each pass, so the counter shows one body's samples and not a sum over the
        // iterations: 4 faces of 2,500 give 10,000.
        samples = 0;
        for (const auto& face : ocp::Faces(body.Get())) samples += tessellation->GetSampleCount(face.Get());
    }
    state.counters["samples"] = samples;
}
BENCHMARK(BM_FlatSpotPlainSearch)->Unit(benchmark::kMillisecond);

void BM_FlatSpotTask(benchmark::State& state) {
    CRhinoDoc* doc = zh::App::NewDocument();
    std::unique_ptr<ON_Brep> brep(ocp::Brep(Surfaces()));
    CRhinoObject* object = doc->AddBrepObject(*brep);
    auto op = HevKrMakeRef<RynHighlightsOperator>();
    op->CreateParameterList(op->GetParameterListCell());
    HevKrParList* list = op->GetParameterList();
    list->SetInt(u"ShadingType", 2);
    list->SetBool(u"InterruptableTask", true);
    list->SetDouble(u"FlatControlRadius", kControlRadius);
    HevKrRefPtr<HevKrParBase> input = list->FindParameter(HevKrWString(u"Surface"));
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
    static_cast<HevKrFeatureInput*>(input.Get())->AddBRepAccess(item.Get());
    op->SetInteractive(true);
    // The setup's change marks are cleared here and each pass's at the loop's end, so every pass
    // starts alike.
    list->ClearChanged();
    int requests = 0;
    for (auto _ : state) {
        requests = 0;
        list->SetInt(u"TaskState", 1);
        op->Execute(0);
        ++requests;
        // Read only after the start request has run, because the loop below takes its length from
        // what that Execute left in the list.
        const int total = list->GetInt(u"TaskTotalNumSteps");
        for (int i = 0; i < total; ++i) {
            // The last request carries 3 and those before it 2. A total of 5 gives 2, 2, 2, 2, 3
            // and, with the start, 6 requests; a total of 1 sends 3 at once.
            list->SetInt(u"TaskState", i + 1 < total ? 2 : 3);
            op->Execute(0);
            ++requests;
        }
        list->ClearChanged();
    }
    state.counters["requests"] = requests;
    state.counters["flat"] = list->GetInt(u"FlatNumPoints");
}
BENCHMARK(BM_FlatSpotTask)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
