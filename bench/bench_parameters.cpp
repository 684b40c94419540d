// The parameter tree's hot paths, which a widget change runs through between
// two frames:
//  1. HevKrParList::FindParameter by name on flat lists of 10, 100 and
//     10,000 children (hashed: the time per lookup should stay flat); goal:
//     under 1 us at every size;
//  2. a deep search: a name found below five nested lists and inside an
//     element of a parameter array, by element index;
//  3. HevKrParFactory::CreateFromTemplate("MatchingParameter"), the largest
//     template, and AssignListFrom of one such list back onto another; goal:
//     each under 100 us;
//  4. one publishing pass of a 300-parameter dialog list linked to its
//     operator's list, after one change of a value; goal: under 1 ms.
// A table after the runs gives the times against the goals.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUI.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

HevKrWString Name(const std::string& text) {
    std::u16string wide(text.begin(), text.end());
    return HevKrWString(wide.c_str());
}

HevKrRefPtr<HevKrParList> MakeList(const std::string& name) {
    const HevKrWString text = Name(name);
    return HevKrMakeRef<HevKrParList>(text.GetData(), text.GetLength());
}

// A flat list of `count` doubles named "Value<i>", and the names in a
// shuffled order so that the lookups do not walk the table in insertion order.
struct FlatList {
    HevKrRefPtr<HevKrParList> list;
    std::vector<HevKrWString> names;
};

FlatList MakeFlat(int count) {
    FlatList flat;
    flat.list = MakeList("Flat");
    for (int i = 0; i < count; ++i) {
        const HevKrWString name = Name("Value" + std::to_string(i));
        flat.list->AddParameter(HevKrMakeRef<HevKrParValue>(name, HevKrParKindDouble));
        flat.names.push_back(name);
    }
    std::mt19937 random(7);
    std::shuffle(flat.names.begin(), flat.names.end(), random);
    return flat;
}

void BM_FindParameter(benchmark::State& state) {
    const FlatList flat = MakeFlat(static_cast<int>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state) {
        HevKrRefPtr<HevKrParBase> found;
        flat.list->FindParameter(flat.names[next], found);
        benchmark::DoNotOptimize(found.Get());
        if (!found) {
            state.SkipWithError("name not found");
            break;
        }
        next = next + 1 == flat.names.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_FindParameter)->Arg(10)->Arg(100)->Arg(10000);

// Five nested lists of 20 values each; the innermost holds an array of ten
// elements whose element list holds the searched "Target".
HevKrRefPtr<HevKrParList> MakeDeep() {
    auto root = MakeList("Root");
    HevKrParList* level = root.Get();
    for (int depth = 0; depth < 5; ++depth) {
        for (int i = 0; i < 20; ++i) {
            level->AddParameter(HevKrMakeRef<HevKrParValue>(
                Name("L" + std::to_string(depth) + "V" + std::to_string(i)), HevKrParKindDouble));
        }
        auto sub = MakeList("Level" + std::to_string(depth));
        level->AddParameter(sub);
        level = sub.Get();
    }
    auto prototype = MakeList("Segment");
    prototype->AddParameter(HevKrMakeRef<HevKrParValue>(Name("Width"), HevKrParKindDouble));
    prototype->AddParameter(HevKrMakeRef<HevKrParValue>(Name("Target"), HevKrParKindDouble));
    auto array = HevKrMakeRef<HevKrParArray>(Name("Segments"), HevKrRefPtr<HevKrParBase>(prototype), true, 0);
    for (int i = 0; i < 10; ++i) {
        array->AddElement(-1, i + 1, false);
    }
    level->AddParameter(array);
    return root;
}

void BM_FindParameterDeep(benchmark::State& state) {
    const HevKrRefPtr<HevKrParList> root = MakeDeep();
    const HevKrWString target = Name("Target");
    for (auto _ : state) {
        HevKrRefPtr<HevKrParBase> found;
        root->FindParameter(target, found, 7);
        benchmark::DoNotOptimize(found.Get());
        if (!found) {
            state.SkipWithError("deep name not found");
            break;
        }
    }
}
BENCHMARK(BM_FindParameterDeep);

// An operator list of 300 doubles and its dialog, a UI copy of each, linked
// so that dialog changes are written through.
struct DialogFixture {
    HevKrRefPtr<HevKrParList> op;
    HevKrRefPtr<HevKrParUI> dialog;
    HevKrRefPtr<HevKrParUIValue> changed;
};

DialogFixture MakeDialog(int count) {
    DialogFixture f;
    f.op = MakeList("Operator");
    for (int i = 0; i < count; ++i) {
        auto value = HevKrMakeRef<HevKrParValue>(Name("P" + std::to_string(i)), HevKrParKindDouble);
        value->SetDouble(i);
        value->ClearModified();
        f.op->AddParameter(value);
    }
    f.op->Lock();
    const HevKrWString name = Name("Dialog");
    f.dialog = HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
    for (int i = 0; i < f.op->GetChildCount(); ++i) {
        HevKrRefPtr<HevKrParBase> copy;
        f.op->GetChildAt(i)->CreateClone(copy, true);
        copy->SetFirstId(f.op->GetChildAt(i)->GetFirstId());
        f.dialog->AddParameter(copy);
    }
    f.dialog->Lock();
    f.dialog->SetLinkedList(f.op.Get());
    f.dialog->autoApply = true;
    f.dialog->FindUIValue(Name("P150"), f.changed);
    return f;
}

void BM_DialogPublishingPass(benchmark::State& state) {
    DialogFixture f = MakeDialog(static_cast<int>(state.range(0)));
    if (!f.changed) {
        state.SkipWithError("dialog value not found");
        return;
    }
    double value = 0.0;
    for (auto _ : state) {
        value += 1.0;
        f.changed->SetDouble(value);
        f.dialog->PostUIChange(f.changed.Get(), 1, 0, 0, true);
    }
    if (f.op->GetDouble(Name("P150")) != value) {
        state.SkipWithError("the change did not reach the operator's list");
    }
}
BENCHMARK(BM_DialogPublishingPass)->Arg(300);

// One deep copy of the largest shared template, as every build operator of a
// matching feature makes on construction.
void BM_CreateMatchingFromTemplate(benchmark::State& state) {
    HevKrParFactory& factory = HevKrParFactory::Instance();
    const HevKrWString name(u"MatchingParameter");
    HevKrRefPtr<HevKrParList> copy;
    for (auto _ : state) {
        factory.CreateFromTemplate(name, copy);
        benchmark::DoNotOptimize(copy.Get());
    }
}
BENCHMARK(BM_CreateMatchingFromTemplate);

// Assigning one copy of the template back onto another (same first ids, so
// every child is assigned in place), after one value changed.
void BM_AssignMatchingList(benchmark::State& state) {
    HevKrParFactory& factory = HevKrParFactory::Instance();
    const HevKrWString name(u"MatchingParameter");
    HevKrRefPtr<HevKrParList> source;
    HevKrRefPtr<HevKrParList> target;
    factory.CreateFromTemplate(name, source);
    factory.CreateFromTemplate(name, target);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        source->SetInt(HevKrWString(u"MatchContinuity"), ++round % 3);
        state.ResumeTiming();
        target->AssignListFrom(source.Get());
        benchmark::DoNotOptimize(target.Get());
    }
}
BENCHMARK(BM_AssignMatchingList);

class Table : public BenchTableReporter {
public:
    Table() : BenchTableReporter(Clock::Real, false) {}

    void PrintTable() const override {
        std::printf("\n%-44s %14s %10s\n", "case", "time (ns)", "goal (ns)");
        Row("FindParameter, 10 children", "BM_FindParameter/10", 1000.0);
        Row("FindParameter, 100 children", "BM_FindParameter/100", 1000.0);
        Row("FindParameter, 10,000 children", "BM_FindParameter/10000", 1000.0);
        Row("FindParameter, 5 lists and an array deep", "BM_FindParameterDeep", -1.0);
        Row("CreateFromTemplate(\"MatchingParameter\")", "BM_CreateMatchingFromTemplate", 100000.0);
        Row("AssignListFrom, MatchingParameter", "BM_AssignMatchingList", 100000.0);
        Row("dialog publishing pass, 300 parameters", "BM_DialogPublishingPass/300", 1000000.0);
    }

private:
    void Row(const char* label, const char* run, double goal) const {
        const double* time = TimeOf(run);
        std::printf("%-44s ", label);
        if (time == nullptr) {
            std::printf("%14s", "-");
        } else {
            std::printf("%14.1f", *time);
        }
        if (goal > 0.0) {
            const bool met = time != nullptr && *time < goal;
            std::printf(" %10.0f %s\n", goal, time == nullptr ? "" : (met ? "met" : "NOT met"));
        } else {
            std::printf(" %10s\n", "-");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Table table;
    return RunBenchmarksWithTable(argc, argv, table);
}
