// The feature explorer's lists: the layer tree and the object list (with
// names, visibility codes, push flags and type names) rebuilt and filled for
// 1,000 and 10,000 objects spread over 100 layers (10 top-level layers with
// 9 sub-layers each), all objects listed and one layer chosen. Goal: linear
// growth, 10,000 objects under 0.2 s. A table after the runs gives the times
// against the goal and the growth from 1,000 to 10,000 objects.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "features/other/RynFeatureManagerOperator.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrLayerImpl.h"
#include "model/features/HevKrLayer.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"

#include <cstdio>
#include <vector>

namespace {

struct Explorer {
    HevKrRefPtr<RynFeatureManagerOperator> op;
    int chosenRow = -1;
};

// A new document with n segments over 100 layers, and an explorer over it.
Explorer MakeExplorer(int n) {
    CRhinoDoc* doc = zh::App::NewDocument();
    std::vector<int> layers;
    for (int top = 0; top < 10; ++top) {
        const int parent = HevKrLayer::AddLayer();
        layers.push_back(parent);
        for (int sub = 0; sub < 9; ++sub) layers.push_back(HevKrLayer::AddSubLayer(parent));
    }
    for (int i = 0; i < n; ++i) {
        ON_3dmObjectAttributes attributes;
        attributes.m_layer_index = layers[static_cast<std::size_t>(i) % layers.size()];
        doc->AddCurveObject(ON_LineCurve(ON_3dPoint(i, 0, 0), ON_3dPoint(i, 1, 0)), &attributes);
    }
    Explorer explorer;
    explorer.op = HevKrMakeRef<RynFeatureManagerOperator>();
    HevKrRefPtr<HevKrParList> list;
    explorer.op->CreateParameterList(list);
    explorer.op->SetParameterList(list);
    explorer.op->BuildLayerList();
    explorer.chosenRow = 2;  // the first top-level layer after the document's own
    return explorer;
}

void FillAll(RynFeatureManagerOperator& op) {
    std::vector<HevKrWString> layerNames, names, types;
    std::vector<int> levels, colors, layerVisibility, visibility;
    std::vector<bool> update, edit;
    op.FillLayerLists(layerNames, levels, colors, layerVisibility, true);
    op.FillObjectLists(names, types, visibility, update, edit, true);
    benchmark::DoNotOptimize(names.data());
}

void BM_AllObjects(benchmark::State& state) {
    Explorer explorer = MakeExplorer(static_cast<int>(state.range(0)));
    explorer.op->GetParameterList()->SetInt(u"ExplicitLayer", -1);
    for (auto _ : state) FillAll(*explorer.op);
    state.counters["rows"] = static_cast<double>(explorer.op->GetObjectList().size());
}
BENCHMARK(BM_AllObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ChosenLayer(benchmark::State& state) {
    Explorer explorer = MakeExplorer(static_cast<int>(state.range(0)));
    explorer.op->GetParameterList()->SetInt(u"ExplicitLayer", explorer.chosenRow);
    for (auto _ : state) FillAll(*explorer.op);
    state.counters["rows"] = static_cast<double>(explorer.op->GetObjectList().size());
}
BENCHMARK(BM_ChosenLayer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

class Table : public BenchTableReporter {
public:
    Table() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\n%-44s %12s %10s\n", "case (times in ms)", "time", "goal");
        Row("all objects, 1,000", "BM_AllObjects/1000/iterations:5", -1.0);
        Row("all objects, 10,000", "BM_AllObjects/10000/iterations:5", 200.0);
        Growth("all objects growth 1,000 -> 10,000", "BM_AllObjects/1000/iterations:5",
               "BM_AllObjects/10000/iterations:5");
        Row("one layer of ten chosen, 1,000", "BM_ChosenLayer/1000/iterations:5", -1.0);
        Row("one layer of ten chosen, 10,000", "BM_ChosenLayer/10000/iterations:5", 200.0);
        Growth("chosen layer growth 1,000 -> 10,000", "BM_ChosenLayer/1000/iterations:5",
               "BM_ChosenLayer/10000/iterations:5");
    }

private:
    void Row(const char* label, const char* run, double goal) const {
        const double* time = TimeOf(run);
        std::printf("%-44s ", label);
        if (time == nullptr) {
            std::printf("%12s", "-");
        } else {
            std::printf("%12.2f", *time);
        }
        if (goal > 0.0) {
            const bool met = time != nullptr && *time < goal;
            std::printf(" %10.0f %s\n", goal, time == nullptr ? "" : (met ? "met" : "NOT met"));
        } else {
            std::printf(" %10s\n", "-");
        }
    }

    // Linear growth: a ratio of about 10 (up to 13 allowed for noise).
    void Growth(const char* label, const char* small, const char* large) const {
        const double* a = TimeOf(small);
        const double* b = TimeOf(large);
        std::printf("%-44s ", label);
        if (a == nullptr || b == nullptr || *a <= 0.0) {
            std::printf("%12s %10s\n", "-", "-");
            return;
        }
        const double ratio = *b / *a;
        std::printf("%11.1fx %9.1fx %s\n", ratio, 13.0, ratio <= 13.0 ? "met" : "NOT met");
    }
};

}  // namespace

int main(int argc, char** argv) {
    Table table;
    return RunBenchmarksWithTable(argc, argv, table);
}
