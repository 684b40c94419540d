// Mesh distance: 10^4 query points (inside, outside, over edges and
// vertices, beyond the boundary, far away) on latitude-longitude spheres of
// about 10^3, 10^4, 10^5 and 10^6 triangles, through the walking first
// generation and the exact second generation of the distance operator; and
// the face tree's build on the same spheres. The counter "per_query" is the
// time per query, "per_face" the build time per face. After the runs a
// summary prints, per sphere, the time per query against the 10^4 sphere
// and the misses of both generations against a brute force over every
// triangle (on all queries up to 10^4 triangles, on a leading subset above).
#include <benchmark/benchmark.h>

#include "kernel/queries/KrxSTLMeshSearch.h"
#include "kernel/queries/KrxSTLModel.h"
#include "kernel/queries/KrxSTLModelOperatorDist.h"
#include "testing/KrxMeshBruteForce.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kQueries = 10000;

// n x n/2 cells of two triangles each: 2 n^2 / 2 = n^2 triangles.
const int kSizes[] = {32, 100, 316, 1000};

struct MeshDistanceSphere {
    HevKrRefPtr<KrxSTLModel> mesh;
    std::vector<Krx3DPoint> queries;
};

MeshDistanceSphere& TheSphere(int n) {
    static std::map<int, std::unique_ptr<MeshDistanceSphere>> spheres;
    auto& slot = spheres[n];
    if (!slot) {
        slot = std::make_unique<MeshDistanceSphere>();
        slot->mesh = HevKrRefPtr<KrxSTLModel>::Adopt(MeshBruteForce::Sphere(40.0, n, n / 2));
        slot->mesh->PrepareForDistance();
        slot->queries = MeshBruteForce::QueryPoints(*slot->mesh, kQueries, 17);
    }
    return *slot;
}

HevKrRefPtr<KrxSTLModelOperatorDistVerBase> MakeGeneration(int generation) {
    if (generation == 1) {
        return HevKrRefPtr<KrxSTLModelOperatorDistVerBase>::Adopt(new KrxSTLModelOperatorDistVer1());
    }
    return HevKrRefPtr<KrxSTLModelOperatorDistVerBase>::Adopt(new KrxSTLModelOperatorDistVer2());
}

std::map<std::pair<int, int>, double>& PerQuery() {
    static std::map<std::pair<int, int>, double> times;
    return times;
}

void BM_MeshDistance(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int generation = static_cast<int>(state.range(1));
    MeshDistanceSphere& s = TheSphere(n);
    KrxSTLModelOperatorDist op(MakeGeneration(generation));
    op.Prepare(s.mesh.Get());
    double sum = 0.0;
    const auto start = std::chrono::steady_clock::now();
    long long iterations = 0;
    for (auto _ : state) {
        for (const Krx3DPoint& q : s.queries) {
            Krx3DPoint foot;
            bool inside = false;
            sum += op.Distance(foot, inside, q);
        }
        ++iterations;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(sum);
    state.counters["faces"] = s.mesh->GetFaceCount();
    state.counters["per_query"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kQueries, benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
    if (iterations > 0) {
        PerQuery()[{n, generation}] = seconds / (static_cast<double>(iterations) * kQueries);
    }
}

void BM_FaceTreeBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    MeshDistanceSphere& s = TheSphere(n);
    Krx3DFBox box = s.mesh->GetFBox();
    box.Inflate(0.001f * box.GetDiagonalLength());
    for (auto _ : state) {
        KrxSTLFaceTree tree;
        benchmark::DoNotOptimize(tree.Build(box, s.mesh->GetFaces(), s.mesh->GetVertices(), 1000));
    }
    state.counters["faces"] = s.mesh->GetFaceCount();
    state.counters["per_face"] = benchmark::Counter(static_cast<double>(state.iterations()) * s.mesh->GetFaceCount(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void MeshDistanceArgs(benchmark::internal::Benchmark* b) {
    for (const int n : kSizes) {
        for (const int g : {1, 2}) {
            b->Args({n, g});
        }
    }
}

void FaceTreeArgs(benchmark::internal::Benchmark* b) {
    for (const int n : kSizes) {
        b->Arg(n);
    }
}

BENCHMARK(BM_MeshDistance)->Apply(MeshDistanceArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceTreeBuild)->Apply(FaceTreeArgs)->Unit(benchmark::kMillisecond);

void PrintSummary() {
    std::printf("\nmesh distance: time per query and misses against the brute force\n");
    std::printf("%10s %12s %12s %10s %10s %14s %14s\n", "faces", "gen1 [us]", "gen2 [us]", "gen2/1e4", "compared",
                "gen1 misses", "gen2 misses");
    const double ref = PerQuery().count({100, 2}) ? PerQuery()[{100, 2}] : 0.0;
    for (const int n : kSizes) {
        MeshDistanceSphere& s = TheSphere(n);
        const double diag = s.mesh->GetBox().GetDiagonalLength();
        const int faces = s.mesh->GetFaceCount();
        // The brute force costs queries x faces: a leading subset above 10^4.
        const int compared = faces <= 10000 ? kQueries : static_cast<int>(1e8 / faces);
        KrxSTLModelOperatorDist walk(MakeGeneration(1));
        KrxSTLModelOperatorDist exact(MakeGeneration(2));
        walk.Prepare(s.mesh.Get());
        exact.Prepare(s.mesh.Get());
        int misses1 = 0, misses2 = 0;
        for (int i = 0; i < compared; ++i) {
            const Krx3DPoint& q = s.queries[static_cast<std::size_t>(i)];
            Krx3DPoint foot;
            bool inside = false;
            const double truth = MeshBruteForce::Nearest(*s.mesh, q, foot);
            const double tol = 1e-6 * diag + 2e-7 * truth;
            misses1 += std::fabs(walk.Distance(foot, inside, q) - truth) > tol ? 1 : 0;
            misses2 += std::fabs(exact.Distance(foot, inside, q) - truth) > tol ? 1 : 0;
        }
        const double t1 = PerQuery().count({n, 1}) ? PerQuery()[{n, 1}] : 0.0;
        const double t2 = PerQuery().count({n, 2}) ? PerQuery()[{n, 2}] : 0.0;
        std::printf("%10d %12.3f %12.3f %10.2f %10d %14d %14d\n", faces, 1e6 * t1, 1e6 * t2,
                    ref > 0.0 ? t2 / ref : 0.0, compared, misses1, misses2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
