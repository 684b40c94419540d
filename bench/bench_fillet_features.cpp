// Fillet features saved and reopened through the plug-in data block in
// memory: 10, 100 and 1,000 surface fillets over pairs of plane objects, each
// with one radius tool. Writing the block and reading it into emptied
// managers (the feature creator recreating every fillet operator with its
// list) are timed. Goal: time linear in the number of features (about 10x
// per step; the third size tells a cost per feature from cache effects of
// the small block).
// The fillet run itself is not part of this benchmark: the feature overhead
// against the bare run is bench_fillet_feature_overhead's.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"
#include "features/surface/RynFilletOperator.h"
#include "host/plugin/RynCreators.h"
#include "model/document/HevKrArchiveReader.h"
#include "model/document/HevKrArchiveWriter.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/tests/PlugInStreamFeatures.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/document/rhinoSdk.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using PlugInStreamTest::ResetStoredManagers;

// Adds a 20 by 20 square to the document, centred on the plane's origin. The true in both
// SetExtents calls makes the parameter domain follow the extents, so u and v also run from -10 to
// 10.
const CRhinoObject* AddPlane(CRhinoDoc* doc, const ON_Plane& plane) {
    ON_PlaneSurface surface(plane);
    surface.SetExtents(0, ON_Interval(-10, 10), true);
    surface.SetExtents(1, ON_Interval(-10, 10), true);
    ON_Brep brep;
    brep.NewFace(surface);
    return doc->AddBrepObject(brep);
}

// Leaves n fillet features in the manager without running any fillet: the operators get inputs and
// settings but no Execute call, and each definition is initialised with a null result. Building
// the model therefore costs no kernel time and needs no geometry that can really be filleted.
void BuildModel(int n) {
    zh::App::NewDocument();
    ResetStoredManagers();
    // Registered once per model; BM_ReopenFillets empties the managers before each read but does
    // not register the creator again.
    HevKrFeatureManager::Instance().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    RynFeatureCreator creator;
    for (int i = 0; i < n; ++i) {
        HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(u"HevKrXFillet"));
        // The cast is unchecked, so the class name passed above has to yield a RynFilletOperator.
        auto* fillet = static_cast<RynFilletOperator*>(op.Get());
        // Pairs stand 30 apart and a plane reaches 10 to either side, which leaves a gap of 10
        // between neighbours: the first ends at x = 10, the second starts at x = 20.
        const double x = 30.0 * i;
        fillet->FindInput(u"Surface1")
            ->SetFeatureInfos({HevKrFeatureInfo::FromObject(AddPlane(doc, ON_Plane(ON_3dPoint(x, 0, 0), ON_3dVector(0, 0, 1))))});
        fillet->FindInput(u"Surface2")
            ->SetFeatureInfos({HevKrFeatureInfo::FromObject(AddPlane(doc, ON_Plane(ON_3dPoint(x, 0, 0), ON_3dVector(1, 0, 0))))});
        // Gives each feature its own radius, from 5.00 for i = 0 to 14.99 for i = 999, so the
        // stored lists differ.
        op->GetParameterList()->SetDouble(HevKrWString(u"Radius"), 5.0 + 0.01 * i);
        fillet->FindToolArray()->AddElement(-1, -1, false);
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, nullptr, HevKrWString(u"Fillet"), HevKrWString(u"HevKrXFillet"));
        HevKrFeatureManager::Instance().AddFeature(definition.Get());
    }
}

// Writes the current managers and returns the bytes by value, so they outlive the local archive.
// In the save benchmark the time covers setting up archive and writer as well as handing over the
// bytes.
std::vector<std::uint8_t> WriteBlock() {
    zh::MemoryArchive archive;
    HevKrArchiveWriter adapter(RhinoApp().ActiveDoc(), archive);
    HevKrDocumentWriter writer(adapter);
    writer.Write();
    return archive.Buffer();
}

// Block size by feature count, filled by BM_SaveFillets and read by PrintTable; a size that was
// not run has no entry.
std::map<int, double> g_bytes;

// The model is built once outside the timed loop, and each iteration writes the same features into
// a new archive.
void BM_SaveFillets(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BuildModel(n);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = WriteBlock().size();
    }
    g_bytes[n] = static_cast<double>(bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
    ResetStoredManagers();
}
// The fixed iteration count becomes part of the benchmark's name, which PrintTable spells out to
// find the times.
BENCHMARK(BM_SaveFillets)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReopenFillets(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BuildModel(n);
    // Written once, untimed; the vector must stay alive through the loop because each iteration's
    // archive views it.
    const std::vector<std::uint8_t> bytes = WriteBlock();
    for (auto _ : state) {
        // Emptying the managers is kept out of the time. It has to come before each read, so that
        // the count checked below comes from this read and not from the one before.
        state.PauseTiming();
        ResetStoredManagers();
        state.ResumeTiming();
        zh::MemoryArchive archive = zh::MemoryArchive::View(bytes.data(), bytes.size());
        HevKrArchiveReader adapter(RhinoApp().ActiveDoc(), archive);
        HevKrDocumentReader reader(adapter);
        if (!reader.Read() || HevKrFeatureManager::Instance().GetFeatureCount() != n) {
            state.SkipWithError("the block did not read back");
            // SkipWithError only marks the run as failed; leaving the loop is up to the caller.
            break;
        }
    }
    ResetStoredManagers();
}
BENCHMARK(BM_ReopenFillets)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

class Table : public BenchTableReporter {
public:
    Table() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\n%-24s %9s %9s %9s %10s %12s\n", "case (times in ms)", "10", "100", "1000", "100 / 10",
                    "1000 / 100");
        for (const char* run : {"BM_SaveFillets/", "BM_ReopenFillets/"}) {
            // These names must match the registered arguments and iteration count exactly. A time
            // that is not found is null and prints as 0.000, with a dash for the ratios that need
            // it.
            const double* t[3] = {TimeOf(std::string(run) + "10/iterations:5"),
                                  TimeOf(std::string(run) + "100/iterations:5"),
                                  TimeOf(std::string(run) + "1000/iterations:5")};
            std::printf("%-24s", run);
            for (const double* time : t) std::printf(" %9.3f", time != nullptr ? *time : 0.0);
            // Compares neighbouring sizes: 2 ms for 10 features and 21 ms for 100 print as 10.5x.
            for (int k = 0; k < 2; ++k) {
                if (t[k] != nullptr && t[k + 1] != nullptr && *t[k] > 0.0) {
                    std::printf(" %9.1fx", *t[k + 1] / *t[k]);
                } else {
                    std::printf(" %10s", "-");
                }
            }
            std::printf("   (linear: 10x)\n");
        }
        // The count test comes first because at() throws on a missing key, as when a filter leaves
        // out the save runs.
        std::printf("%-24s %9.0f %9.0f %9.0f\n", "block bytes", g_bytes.count(10) ? g_bytes.at(10) : 0.0,
                    g_bytes.count(100) ? g_bytes.at(100) : 0.0, g_bytes.count(1000) ? g_bytes.at(1000) : 0.0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Table table;
    return RunBenchmarksWithTable(argc, argv, table);
}
