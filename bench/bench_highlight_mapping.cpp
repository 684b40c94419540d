// The highlight mapping path (HevKrHighlightsMapping::computeMapping) on 10^6
// vertices against a direct call of the kernel's highlight mapping set up the
// same way. Goal: the path at most 1.1x the direct call (the wrapper adds a
// lock and a copy of the kernel mapping per mesh, nothing per vertex). The
// same vertices split into 8 meshes mapped on 8 threads are timed as well.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "analysis/shading/HevKrHighlightsMapping.h"

namespace {

// Times the mapping of one shared cloud of vertices and normals to two floats per vertex, through
// the mapping object, through the kernel object it configures, and through the mapping object from
// several threads. All three take their settings from Mapping() and their input from Vertices(),
// so the times differ only by the way the call is made. The output is allocated before the timed
// loops.
constexpr int kVertices = 1000000;

struct Cloud {
    std::vector<float> vertices;
    std::vector<float> normals;
};

const Cloud& Vertices() {
    // Built once on first use and then shared read-only; the fixed seed gives the same cloud in
    // every run.
    static const Cloud cloud = [] {
        Cloud c;
        std::mt19937 rng(11);
        std::normal_distribution<double> g(0.0, 1.0);
        c.vertices.reserve(3 * kVertices);
        c.normals.reserve(3 * kVertices);
        for (int i = 0; i < kVertices; ++i) {
            double n[3] = {g(rng), g(rng), g(rng)};
            const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int k = 0; k < 3; ++k) {
                c.normals.push_back(static_cast<float>(n[k] / len));
                // The vertices lie on a sphere of radius 5 about the origin, each along its own
                // normal: normal (0, 0.6, 0.8) gives vertex (0, 3, 4).
                c.vertices.push_back(static_cast<float>(5.0 * n[k] / len));
            }
        }
        return c;
    }();
    return cloud;
}

HevKrRefPtr<HevKrHighlightsMapping> Mapping() {
    auto mapping = HevKrHighlightsMapping::Create();
    mapping->SetFrame(Krx3DDirection(1, 0, 0), Krx3DDirection(0.2, 0.5, 0.9), false, true);
    mapping->SetAngleDistribution(true);
    mapping->UpdateForView();
    return mapping;
}

void BM_MappingPath(benchmark::State& state) {
    const Cloud& c = Vertices();
    auto mapping = Mapping();
    std::vector<float> out(2 * kVertices);
    for (auto _ : state) {
        mapping->computeMapping(0, kVertices, c.normals.data(), kVertices, c.vertices.data(), 0, nullptr,
                                out.data(), 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_MappingPath)->Unit(benchmark::kMillisecond);

void BM_DirectKernelMapping(benchmark::State& state) {
    const Cloud& c = Vertices();
    // Kept by value, since the temporary mapping is released at the end of this statement.
    const HevKrComputeHighlightsMapping compute = Mapping()->GetConfiguredCompute();
    std::vector<float> out(2 * kVertices);
    for (auto _ : state) {
        compute.Compute(kVertices, c.normals.data(), kVertices, c.vertices.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_DirectKernelMapping)->Unit(benchmark::kMillisecond);

void BM_MappingPath8Threads(benchmark::State& state) {
    const Cloud& c = Vertices();
    auto mapping = Mapping();
    std::vector<float> out(2 * kVertices);
    constexpr int kThreads = 8;
    // 1,000,000 / 8 = 125,000 without remainder; a thread count that does not divide kVertices
    // would leave the last vertices unmapped.
    const int chunk = kVertices / kThreads;
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // Thread 3 starts at vertex 375,000, which is float 1,125,000 of the input and
                // float 750,000 of the output. The output ranges do not overlap, so the threads
                // need no lock for them.
                const std::size_t first = static_cast<std::size_t>(t) * chunk;
                mapping->computeMapping(0, chunk, c.normals.data() + 3 * first, chunk, c.vertices.data() + 3 * first,
                                        0, nullptr, out.data() + 2 * first, 0, nullptr);
            });
        }
        // Starting and joining the threads is part of the measured time.
        for (auto& thread : threads) {
            thread.join();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
// Wall time is needed here, as the CPU time of the calling thread would leave out the work of the
// eight others.
BENCHMARK(BM_MappingPath8Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
