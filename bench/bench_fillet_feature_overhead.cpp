// What the fillet feature costs beyond the fillet run it drives: on the
// support pairs of the run (two planes at 90 degrees, a quarter cylinder on a
// plane, two bicubic patches, a post on a floor) as host objects, radius 5,
// tangent continuity on both sides.
// - build: the revision-220 operator's build (mode 1: inputs read from the
//   host objects, settings handed over, the run, statistics, trace curves)
//   and the result saved into the document in an undo record;
// - update: the feature manager's update of the feature (mode 3, the result
//   replaced in the document in its undo record).
// The run itself (HevKrTopFilletOperator310::Run, the same operator on the
// same inputs) is timed inside each build; the table gives build, run and
// the overhead (build - run) / run. Goal: overhead at most 20 % of the run.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"
#include "features/surface/RynFilletOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/tests/PlugInStreamFeatures.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "platform/host/document/rhinoSdk.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrONConversions.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

double g_runSeconds = 0.0;

// The run of the revision, its time added up.
class TimedTop : public HevKrTopFilletOperator310 {
public:
    explicit TimedTop(const HevKrRefPtr<HevKrConfig>& config) : HevKrTopFilletOperator310(config) {}
    bool Run(int& trimStatus) override {
        const SteadyClock::time_point start = SteadyClock::now();
        const bool ok = HevKrTopFilletOperator310::Run(trimStatus);
        g_runSeconds += std::chrono::duration<double>(SteadyClock::now() - start).count();
        return ok;
    }
};

class TimedFillet : public RynFilletOperator220 {
public:
    TimedFillet() : RynFilletOperator220(0) {}
    bool CreateTopOperator() override {
        if (!m_topOperator) {
            m_topOperator = HevKrRefPtr<HevKrTopFilletOperator>::Adopt(new TimedTop(GetConfig()));
        }
        return false;
    }
};

struct Pair {
    const char* name;
    std::function<fillet_pairs::Supports()> make;
    // The level of both end boundaries (the list's default is 2): the
    // quarter cylinder is trimmed on both sides with level 1.
    int boundaryMode;
};

const std::vector<Pair>& Pairs() {
    static const std::vector<Pair> pairs = {
        {"planes", [] { return fillet_pairs::Planes(40.0); }, 2},
        {"cylinder", [] { return fillet_pairs::CylinderOnPlane(); }, 1},
        {"bicubic", [] { return fillet_pairs::BicubicPatches(); }, 2},
        {"post", [] { return fillet_pairs::PostOnFloor(); }, 2},
    };
    return pairs;
}

const CRhinoObject* AddSurface(const KrxNurbsDiPar& surface) {
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(&surface);
    if (host.object == nullptr) {
        return nullptr;
    }
    ON_Brep brep;
    brep.NewFace(*host.object);
    return RhinoApp().ActiveDoc()->AddBrepObject(brep);
}

// A fresh document with the pair and a fillet operator on it.
HevKrRefPtr<TimedFillet> MakeModel(const Pair& pair) {
    zh::App::NewDocument();
    PlugInStreamTest::ResetStoredManagers();
    const fillet_pairs::Supports supports = pair.make();
    auto op = HevKrRefPtr<TimedFillet>::Adopt(new TimedFillet());
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    op->FindInput(u"Surface1")->SetFeatureInfos({HevKrFeatureInfo::FromObject(AddSurface(*supports.s1))});
    op->FindInput(u"Surface2")->SetFeatureInfos({HevKrFeatureInfo::FromObject(AddSurface(*supports.s2))});
    list->SetBool(HevKrWString(u"OrientSurface1"), supports.sign1 < 0);
    list->SetBool(HevKrWString(u"OrientSurface2"), supports.sign2 < 0);
    list->SetInt(HevKrWString(u"Continuity"), 1);
    list->SetInt(HevKrWString(u"Continuity2"), 1);
    list->SetDouble(HevKrWString(u"Radius"), 5.0);
    list->SetDouble(HevKrWString(u"Radius2"), 5.0);
    list->SetInt(HevKrWString(u"BoundaryMode"), pair.boundaryMode);
    list->SetInt(HevKrWString(u"BoundaryMode2"), pair.boundaryMode);
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    op->CreateTopOperator();
    return op;
}

struct Figures {
    double total = 0.0;
    double run = 0.0;
    int builds = 0;
    int trimmed = -1;
};
std::map<std::string, Figures> g_figures;

void BM_FeatureBuild(benchmark::State& state) {
    const Pair& pair = Pairs()[static_cast<std::size_t>(state.range(0))];
    HevKrRefPtr<TimedFillet> op = MakeModel(pair);
    Figures& figures = g_figures[std::string("build ") + pair.name];
    figures = Figures();
    for (auto _ : state) {
        g_runSeconds = 0.0;
        const SteadyClock::time_point start = SteadyClock::now();
        const int code = op->Execute(1);
        HevKrRefPtr<HevKrFeatureInfo> cell;
        const bool saved = code == 0 && HevKrPartDocument::GetCurrent()->SaveResult(
                                            op->GetResult().Get(), cell, 0, HevKrWString(u"Fillet"));
        figures.total += std::chrono::duration<double>(SteadyClock::now() - start).count();
        figures.run += g_runSeconds;
        ++figures.builds;
        figures.trimmed = op->GetParameterList()->GetInt(HevKrWString(u"ResultTrimDone"));
        if (!saved) {
            state.SkipWithError("the fillet was not built");
            break;
        }
    }
    PlugInStreamTest::ResetStoredManagers();
}

void BM_FeatureUpdate(benchmark::State& state) {
    const Pair& pair = Pairs()[static_cast<std::size_t>(state.range(0))];
    HevKrRefPtr<TimedFillet> op = MakeModel(pair);
    HevKrRefPtr<HevKrFeatureInfo> result;
    if (op->Execute(1) != 0 ||
        !HevKrPartDocument::GetCurrent()->SaveResult(op->GetResult().Get(), result, 0, HevKrWString(u"Fillet"))) {
        state.SkipWithError("the fillet was not built");
        return;
    }
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(op), result, HevKrWString(u"Fillet"),
                     HevKrWString(u"HevKrXFillet"));
    HevKrFeatureManager::Instance().AddFeature(definition.Get());
    definition->SetStatus(0);
    definition->SetCreateFeatureMode(4);
    definition->WriteCreateFeatureMode();
    definition->StoreParameterSet();
    definition->UpdateResultAttributes();
    Figures& figures = g_figures[std::string("update ") + pair.name];
    figures = Figures();
    for (auto _ : state) {
        definition->SetStatus(1);
        g_runSeconds = 0.0;
        const SteadyClock::time_point start = SteadyClock::now();
        HevKrFeatureManager::Instance().UpdateFeature(definition.Get());
        figures.total += std::chrono::duration<double>(SteadyClock::now() - start).count();
        figures.run += g_runSeconds;
        ++figures.builds;
        if (definition->GetStatus() != 0) {
            state.SkipWithError("the update failed");
            break;
        }
    }
    PlugInStreamTest::ResetStoredManagers();
}

BENCHMARK(BM_FeatureBuild)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FeatureUpdate)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

class Table : public BenchTableReporter {
public:
    Table() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\n%-20s %12s %12s %12s %10s %8s\n", "case (ms per build)", "feature", "run", "overhead", "goal",
                    "trimmed");
        for (const char* kind : {"build ", "update "}) {
            for (const Pair& pair : Pairs()) {
                const auto it = g_figures.find(std::string(kind) + pair.name);
                if (it == g_figures.end() || it->second.builds == 0) {
                    continue;
                }
                const Figures& f = it->second;
                const double total = 1e3 * f.total / f.builds;
                const double run = 1e3 * f.run / f.builds;
                const double overhead = run > 0.0 ? 100.0 * (total - run) / run : 0.0;
                // An update (mode 3) does not write the trim outcome back.
                const std::string trimmed = f.trimmed >= 0 ? std::to_string(f.trimmed) : "-";
                std::printf("%-20s %12.3f %12.3f %11.1f%% %10s %8s\n", it->first.c_str(), total, run, overhead,
                            overhead <= 20.0 ? "met" : "not met", trimmed.c_str());
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Table table;
    return RunBenchmarksWithTable(argc, argv, table);
}
