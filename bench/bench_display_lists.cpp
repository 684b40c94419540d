// Showing a display list through the display-lists operator: a document of
// N point objects (1,000, 3,000 and 10,000) spread evenly over 10 lists, and
// the operator's "set active" (the list becomes the only shown one and the
// document's visibility is applied) switching between two of the lists, so
// that every iteration changes which objects are shown. Goal: under 50 ms
// for 10,000 objects and linear growth in the object count.
#include "features/other/RynDisplayListsOperator.h"

#include "framework/HevKrParList.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrDisplayListManager.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kListCount = 10;

void BM_ShowDisplayList(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    CRhinoDoc* doc = zh::App::NewDocument();
    HevKrDisplayListManager& manager = HevKrDisplayListManager::GetInstance();
    manager.ClearLists();
    std::vector<HevKrRefPtr<HevKrDisplayList>> lists;
    for (int i = 0; i < kListCount; ++i) lists.push_back(manager.CreateEmptyList());
    for (int i = 0; i < objects; ++i) {
        const CRhinoObject* object = doc->AddPointObject(ON_3dPoint(i % 100, i / 100, 0));
        lists[static_cast<std::size_t>(i % kListCount)]->AddVisibleObject(*HevKrFeatureInfo::FromObject(object),
                                                                           false);
    }
    for (auto& list : lists) list->SetVisible(true);
    auto op = HevKrMakeRef<RynDisplayListsOperator>();
    HevKrRefPtr<HevKrParList> parameters;
    op->CreateParameterList(parameters);
    op->SetParameterList(parameters);
    const int first = lists[0]->GetId();
    const int second = lists[1]->GetId();
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(op->ShowOnlyList(flip ? first : second));
        flip = !flip;
    }
    state.SetComplexityN(objects);
    manager.ClearLists();
}

BENCHMARK(BM_ShowDisplayList)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
