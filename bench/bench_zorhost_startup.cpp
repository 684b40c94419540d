// Start-up of zorhost to its first frame, with the offscreen Qt platform:
// zorhost is spawned with --timing, which prints the time of each step (Qt
// start, dlopen of the plug-in, its OnLoadPlugIn, reading the model, the
// first frame, each from the process start). The peer, measured in the same
// run, is zorhost without a plug-in on the empty model.
//
// The plug-in: $ZORHOST_BENCH_PLUGIN, else ZorPlugin.so beside zorhost, else
// the test plug-in of zorhost's tests. The demo model: $ZORHOST_BENCH_MODEL,
// else build/demo/demo.zh3dm when it exists.
// Goals: on the empty model under 1 s in all, the plug-in's share (dlopen and
// OnLoadPlugIn) at most 0.5 s; on the demo model under 1.5 s.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"

namespace {

bool Exists(const std::string& path)
{
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string PlugIn()
{
    if (const char* p = std::getenv("ZORHOST_BENCH_PLUGIN")) return p;
    const std::string beside = std::string(ZORHOST_BENCH_BIN_DIR) + "/ZorPlugin.so";
    if (Exists(beside)) return beside;
    return ZORHOST_BENCH_TEST_PLUGIN;
}

std::string DemoModel()
{
    if (const char* p = std::getenv("ZORHOST_BENCH_MODEL")) return p;
    const std::string demo = std::string(ZORHOST_BENCH_BUILD_DIR) + "/demo/demo.zh3dm";
    return Exists(demo) ? demo : std::string();
}

// Runs zorhost with the arguments; its "timing <step> <seconds>" lines.
bool RunOnce(const std::vector<std::string>& args, std::map<std::string, double>& timing, double& wall)
{
    std::vector<std::string> all = {ZORHOST_BENCH_EXE, "--timing"};
    all.insert(all.end(), args.begin(), args.end());
    bench::ChildRun run;
    const bool ok = bench::RunChild(all, true, run);
    wall = run.wall;
    timing = run.timing;
    return ok && timing.count("first_frame") == 1;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args)
{
    std::map<std::string, double> sum;
    int runs = 0;
    for (auto _ : state) {
        std::map<std::string, double> timing;
        double wall = 0;
        if (!RunOnce(args, timing, wall)) {
            state.SkipWithError("zorhost did not start (see its messages when run by hand)");
            return;
        }
        state.SetIterationTime(wall);
        for (const auto& t : timing) sum[t.first] += t.second;
        ++runs;
    }
    if (runs == 0) return;
    for (const auto& t : sum) state.counters[t.first + "_ms"] = 1000.0 * t.second / runs;
    state.counters["plugin_share_ms"] = 1000.0 * (sum["dlopen"] + sum["on_load"]) / runs;
}

void BM_EmptyModelWithoutPlugIn(benchmark::State& state) { Measure(state, {"--no-plugin"}); }

void BM_EmptyModelWithPlugIn(benchmark::State& state) { Measure(state, {"--plugin", PlugIn()}); }

void BM_DemoModelWithPlugIn(benchmark::State& state)
{
    const std::string model = DemoModel();
    if (model.empty()) {
        state.SkipWithError("no demo model (run scripts/run.sh once, or set ZORHOST_BENCH_MODEL)");
        for (auto _ : state) {
        }
        return;
    }
    Measure(state, {"--plugin", PlugIn(), model});
}

BENCHMARK(BM_EmptyModelWithoutPlugIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EmptyModelWithPlugIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DemoModelWithPlugIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
