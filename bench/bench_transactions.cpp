// Transactions of the model access: closing a transaction takes a snapshot
// (a copy) of the parameter list of every representation in the access's
// table. Measured with 100 to 3,000 representations whose lists are the
// copy operator's list with a handful of settings and a two-element matching
// array (about twenty parameters), so that the growth from 100 to 1,000 shows
// how the snapshot scales. A restore of that snapshot (a local undo) is
// timed beside it. No goal is given; the table prints the times and growth.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"
#include "testing/OrvaneModelSettingsList.h"
#include "testing/OrvaneTestFeatures.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrTransaction.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrFeatureRep.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/document/rhinoSdk.h"

#include <cstdio>
#include <vector>

namespace {

// An access over a fresh document with `count` representations, each with
// its own copy of the template list.
struct Model {
    HevKrRefPtr<HevKrModelAccess> access;
    std::vector<HevKrRefPtr<HevKrFeature>> features;
    std::vector<HevKrRefPtr<HevKrParList>> lists;

    explicit Model(int count) {
        HevKrModelAccess::ReleaseInstance();
        zh::App::NewDocument();
        HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
        access = HevKrModelAccess::GetInstanceForDocument(document);
        // The list every representation gets a copy of (shared parameter ids,
        // as the lists of one feature type have).
        const HevKrRefPtr<HevKrParList> shared = ModelAccessTest::MakeModelSettingsList(u"label", {0, 1, 2, 3});
        for (int i = 0; i < count; ++i) {
            auto feature = HevKrMakeRef<HevKrFeature>(HevKrWString(u"Copy"), document.Get(), true);
            HevKrRefPtr<HevKrParBase> copy;
            shared->CreateClone(copy, false);
            HevKrRefPtr<HevKrParList> list(static_cast<HevKrParList*>(copy.Get()));
            list->SetDouble(HevKrWString(u"Weight"), 1.0 + i);
            access->GetFeatureRep(feature)->SetParameterList(list.Get());
            features.push_back(feature);
            lists.push_back(list);
        }
    }
    ~Model() {
        access->Clean();
        access.Reset();
        HevKrModelAccess::ReleaseInstance();
    }
};

// EndTransaction with close: the snapshot of every representation's list.
void BM_CloseTransaction(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Model model(count);
    for (auto _ : state) {
        state.PauseTiming();
        model.access->ResetTransactions();
        const int tan = model.access->BeginTransaction(1, HevKrWString(u"step"), false);
        state.ResumeTiming();
        const bool closed = model.access->EndTransaction(tan, true);
        benchmark::DoNotOptimize(closed);
    }
    HevKrRefPtr<HevKrTransaction> last = HevKrModelAccess::GetCurrentTransaction();
    if (!last || static_cast<int>(last->GetSnapshot().size()) != count) {
        state.SkipWithError("the snapshot does not hold every representation");
    }
    state.counters["lists"] = count;
}
BENCHMARK(BM_CloseTransaction)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// A local undo: the previous transaction's snapshot written back into every
// representation's list.
void BM_RestoreSnapshot(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Model model(count);
    model.access->CreateTransaction(1, HevKrWString(u"first"));
    for (auto& list : model.lists) {
        list->SetDouble(HevKrWString(u"Offset"), 2.0);
    }
    model.access->CreateTransaction(1, HevKrWString(u"second"));
    bool undo = true;
    for (auto _ : state) {
        const bool done = undo ? model.access->RestorePreviousTransaction() : model.access->RestoreNextTransaction();
        benchmark::DoNotOptimize(done);
        undo = !undo;
    }
    state.counters["lists"] = count;
}
BENCHMARK(BM_RestoreSnapshot)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

class Table : public BenchTableReporter {
public:
    Table() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\n%-48s %12s\n", "case (times in ms)", "time");
        Row("closing a transaction, 100 representations", "BM_CloseTransaction/100");
        Row("closing a transaction, 300 representations", "BM_CloseTransaction/300");
        Row("closing a transaction, 1,000 representations", "BM_CloseTransaction/1000");
        Row("closing a transaction, 3,000 representations", "BM_CloseTransaction/3000");
        Growth("closing: growth 100 -> 1,000", "BM_CloseTransaction/100", "BM_CloseTransaction/1000");
        Growth("closing: growth 300 -> 3,000", "BM_CloseTransaction/300", "BM_CloseTransaction/3000");
        Row("restoring a snapshot, 100 representations", "BM_RestoreSnapshot/100");
        Row("restoring a snapshot, 300 representations", "BM_RestoreSnapshot/300");
        Row("restoring a snapshot, 1,000 representations", "BM_RestoreSnapshot/1000");
        Row("restoring a snapshot, 3,000 representations", "BM_RestoreSnapshot/3000");
        Growth("restoring: growth 100 -> 1,000", "BM_RestoreSnapshot/100", "BM_RestoreSnapshot/1000");
        Growth("restoring: growth 300 -> 3,000", "BM_RestoreSnapshot/300", "BM_RestoreSnapshot/3000");
    }

private:
    void Row(const char* label, const char* run) const {
        const double* time = TimeOf(run);
        std::printf("%-48s ", label);
        if (time == nullptr) {
            std::printf("%12s\n", "-");
        } else {
            std::printf("%12.3f\n", *time);
        }
    }

    // The ratio of the two times; 10 is linear growth.
    void Growth(const char* label, const char* small, const char* large) const {
        const double* a = TimeOf(small);
        const double* b = TimeOf(large);
        std::printf("%-48s ", label);
        if (a == nullptr || b == nullptr || *a <= 0.0) {
            std::printf("%12s\n", "-");
            return;
        }
        std::printf("%11.1fx (linear: 10x)\n", *b / *a);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Table table;
    return RunBenchmarksWithTable(argc, argv, table);
}
