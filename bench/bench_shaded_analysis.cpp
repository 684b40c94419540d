// The shaded analysis mode's one parallel loop: a document of B-reps of
// about 10^5 and 10^6 analysis-mesh vertices mapped with the highlight
// mapping on 1, 2, 4 and 8 threads. The one-thread run of the same size is
// the peer. Goals: at least 3x its speed on 8 threads, and a constant time
// per vertex from 10^5 to 10^6. The remeshing through the serialised
// tessellation is timed as well on 1 and 8 threads (one run each; it is
// slow by design: the stand-in's tessellation takes one lock).
//
// The machine may be shared: the thread counts are requests to OpenMP, and
// the figures mean little when other programs hold the cores.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "analysis/shading/HevKrHighlightsMapping.h"
#include "bench/BenchTable.h"
#include "host/services/HevKrShadedAnalysisModeImpl.h"
#include "host/services/HevKrSpecialMaterialImpl.h"
#include "model/document/HevKrFeatureInfo.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

constexpr double kTolerance = 0.01;
constexpr int kThreadCounts[] = {1, 2, 4, 8};
constexpr int kSizes[] = {100000, 1000000};

// A document holding copies of the test B-reps, remeshed for the analysis
// mode, with the material that maps them all.
struct ShadedDocument {
    int target = 0;
    long long vertices = 0;
    int meshes = 0;
    std::vector<const CRhinoObject*> objects;
    HevKrRefPtr<HevKrHighlightsMapping> mapping;
    HevKrRefPtr<HevKrSpecialMaterialImpl> material;
    std::map<int, double> remeshSeconds;  // by thread count
};

ShadedDocument& Document() {
    static ShadedDocument document;
    return document;
}

// What each size's document measured, kept for the table after the next
// size has replaced the document.
std::map<int, double>& KeptVertices() {
    static std::map<int, double> kept;
    return kept;
}
std::map<int, std::map<int, double>>& KeptRemesh() {
    static std::map<int, std::map<int, double>> kept;
    return kept;
}

void CountMeshes(ShadedDocument& d) {
    d.vertices = 0;
    d.meshes = 0;
    for (const CRhinoObject* object : d.objects) {
        std::vector<ON_Mesh*> meshes;
        HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*object, meshes);
        for (const ON_Mesh* mesh : meshes) {
            d.vertices += mesh->m_V.Count();
            ++d.meshes;
        }
    }
}

void AddCopy(ShadedDocument& d) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(kind);
        d.objects.push_back(doc->AddBrepObject(*twins.brep));
    }
}

double Remesh(ShadedDocument& d, int threads) {
    omp_set_num_threads(threads);
    ON_MeshParameters parameters;
    parameters.m_tolerance = kTolerance;
    const auto start = std::chrono::steady_clock::now();
    HevKrShadedAnalysisModeImpl::GetInstance().Remesh(d.material.Get(), parameters, nullptr);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Makes the document of the size (about target vertices) current.
ShadedDocument& DocumentOf(int target) {
    ShadedDocument& d = Document();
    if (d.target == target) {
        return d;
    }
    HevKrShadedAnalysisModeImpl::Destroy();
    d = ShadedDocument();
    d.target = target;
    zh::App::NewDocument();
    d.mapping = HevKrHighlightsMapping::Create();
    AddCopy(d);
    auto makeMaterial = [&d] {
        HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(d.objects[0]);
        d.material = HevKrMakeRef<HevKrSpecialMaterialImpl>(info.Get(), true);
        d.material->Attach(false);
        d.material->SetMapping(d.mapping.Get(), false);
    };
    makeMaterial();
    Remesh(d, 8);
    CountMeshes(d);
    const long long perCopy = d.vertices > 0 ? d.vertices : 1;
    const long long copies = (target + perCopy - 1) / perCopy;
    for (long long i = 1; i < copies; ++i) {
        AddCopy(d);
    }
    // The remeshing of the whole document, timed per thread count; a
    // tolerance step between runs makes each one rebuild every mesh.
    for (int threads : {1, 8}) {
        ON_MeshParameters rough;
        rough.m_tolerance = 0.5;
        HevKrShadedAnalysisModeImpl::GetInstance().Remesh(d.material.Get(), rough, nullptr);
        d.remeshSeconds[threads] = Remesh(d, threads);
    }
    CountMeshes(d);
    KeptVertices()[target] = static_cast<double>(d.vertices);
    KeptRemesh()[target] = d.remeshSeconds;
    return d;
}

void BM_MapShadedDocument(benchmark::State& state) {
    ShadedDocument& d = DocumentOf(static_cast<int>(state.range(0)));
    const int threads = static_cast<int>(state.range(1));
    HevKrShadedAnalysisModeImpl& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    omp_set_num_threads(threads);
    for (auto _ : state) {
        mode.MarkForMapping(d.material.Get());
        mode.ApplyMappingsAll(nullptr);
    }
    state.counters["vertices"] = static_cast<double>(d.vertices);
    state.counters["meshes"] = d.meshes;
    state.counters["ns_per_vertex"] = benchmark::Counter(
        static_cast<double>(d.vertices) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ShadedArguments(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) {
        for (int threads : kThreadCounts) {
            b->Args({size, threads});
        }
    }
}

BENCHMARK(BM_MapShadedDocument)->Apply(ShadedArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string RunName(int size, int threads) {
    return "BM_MapShadedDocument/" + std::to_string(size) + "/" + std::to_string(threads) + "/real_time";
}

class ShadedTable : public BenchTableReporter {
public:
    ShadedTable() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\nMapping (highlight mapping, dynamic schedule), real time; %d cores reported by OpenMP\n",
                    omp_get_num_procs());
        std::printf("%10s %8s %12s %10s %14s\n", "vertices", "threads", "ms", "speed-up", "ns per vertex");
        for (int size : kSizes) {
            const double* one = FastestOf(RunName(size, 1));
            for (int threads : kThreadCounts) {
                const double* time = FastestOf(RunName(size, threads));
                if (time == nullptr) {
                    continue;
                }
                const double vertices = VerticesOf(size);
                std::printf("%10.0f %8d %12.2f %10.2f %14.2f\n", vertices, threads, *time,
                            one != nullptr ? *one / *time : 0.0, vertices > 0 ? *time * 1e6 / vertices : 0.0);
            }
        }
        std::printf("\nRemesh through the serialised tessellation (one run each), seconds\n");
        std::printf("%10s %8s %12s\n", "vertices", "threads", "s");
        for (const auto& [size, seconds] : KeptRemesh()) {
            for (const auto& [threads, s] : seconds) {
                std::printf("%10.0f %8d %12.3f\n", VerticesOf(size), threads, s);
            }
        }
    }

private:
    static double VerticesOf(int size) {
        const auto it = KeptVertices().find(size);
        return it == KeptVertices().end() ? 0.0 : it->second;
    }
};

}  // namespace

int main(int argc, char** argv) {
    ShadedTable table;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&table);
    table.PrintTable();
    benchmark::Shutdown();
    HevKrShadedAnalysisModeImpl::Destroy();
    return 0;
}
