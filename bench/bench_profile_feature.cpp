// The profile feature's whole build (reading its list, the generated inputs,
// the preparation of the profile topology operator, its run and the results
// written back) against OpenCASCADE's BRepOffsetAPI_MakePipeShell sweeping
// the same circle along the same spine. The spine is a planar cubic curve
// waving along X, cut to 1, 3 and 9 spans; the profile a circle of radius 2
// standing across its start tangent. The goal: at most twice the peer's
// time. Beside the times the table gives the largest distance between the
// two surfaces (our faces sampled 50 x 10, each point measured against the
// peer's shape with BRepExtrema_DistShapeShape).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "BenchTable.h"
#include "features/other/tests/ProfilePeerScene.h"

namespace {

std::map<int, double>& Distances() {
    static std::map<int, double> distances;
    return distances;
}

void BM_ProfileFeature(benchmark::State& state) {
    const int spans = static_cast<int>(state.range(0));
    profile_peer::Scene scene(spans);
    int code = 0;
    for (auto _ : state) {
        code = scene.op->Execute(0);
        benchmark::DoNotOptimize(scene.op->GetResult().Get());
    }
    state.counters["spans"] = spans;
    if (code != 0) {
        state.SkipWithError(("the profile build answered " + std::to_string(code)).c_str());
        return;
    }
    TopoDS_Shape peer;
    if (scene.BuildPeer(peer)) {
        const double distance = scene.LargestDistance(scene.op->GetResult(), peer, 50, 10);
        state.counters["distance"] = distance;
        Distances()[spans] = distance;
    }
}

void BM_ProfileFeaturePipeShellPeer(benchmark::State& state) {
    const int spans = static_cast<int>(state.range(0));
    const profile_peer::Scene scene(spans);
    bool made = true;
    TopoDS_Shape shape;
    for (auto _ : state) {
        made = scene.BuildPeer(shape) && made;
        benchmark::DoNotOptimize(shape);
    }
    state.counters["spans"] = spans;
    if (!made) state.SkipWithError("BRepOffsetAPI_MakePipeShell failed");
}

class BenchProfileFeatureTable : public BenchTableReporter {
public:
    BenchProfileFeatureTable() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\nProfile feature against the pipe shell (ms, medians; goal ours/peer <= 2)\n");
        std::printf("%6s %12s %12s %10s %12s\n", "spans", "ours", "peer", "ours/peer", "distance");
        for (int spans : {1, 3, 9}) {
            const std::string arg = std::to_string(spans);
            const double* ours = TimeOf("BM_ProfileFeature/" + arg);
            const double* peer = TimeOf("BM_ProfileFeaturePipeShellPeer/" + arg);
            std::printf("%6d", spans);
            for (const double* t : {ours, peer}) {
                if (t != nullptr) {
                    std::printf(" %12.3f", *t);
                } else {
                    std::printf(" %12s", "-");
                }
            }
            if (ours != nullptr && peer != nullptr && *peer > 0.0) {
                std::printf(" %10.2f", *ours / *peer);
            } else {
                std::printf(" %10s", "-");
            }
            const auto d = Distances().find(spans);
            if (d != Distances().end()) {
                std::printf(" %12.6f\n", d->second);
            } else {
                std::printf(" %12s\n", "-");
            }
        }
    }
};

}  // namespace

BENCHMARK(BM_ProfileFeature)->Arg(1)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileFeaturePipeShellPeer)->Arg(1)->Arg(3)->Arg(9)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BenchProfileFeatureTable reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
