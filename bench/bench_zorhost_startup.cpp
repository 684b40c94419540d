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
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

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
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::istringstream lines(out);
    std::string word, step;
    double seconds = 0;
    while (lines >> word >> step >> seconds) {
        if (word == "timing") timing[step] = seconds;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && timing.count("first_frame") == 1;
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
