// Ours against a peer on the same input, in one process pinned to one core: the two
// sides alternate run by run (so that both see the same load of a shared machine),
// each run timing calls until it has lasted a while, a set-up before each call left
// out of the time. Per side the fastest and the median run; ours / peer of both.
#pragma once

#include <sched.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace benchpeer {

// Pins the process to the core it runs on now; the core, or -1 when it cannot.
inline int PinToOneCore()
{
    const int cpu = sched_getcpu();
    if (cpu < 0) return -1;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0 ? cpu : -1;
}

struct Figures {
    double min = 0.0;
    double median = 0.0;
};

inline Figures Summarise(std::vector<double> v)
{
    Figures f;
    if (v.empty()) return f;
    std::sort(v.begin(), v.end());
    f.min = v.front();
    f.median = v[v.size() / 2];
    return f;
}

// Milliseconds per call of `call` over one run: calls until `seconds` of them have
// passed (at least one), `setup` before each one, not timed. False when a call fails.
inline bool MillisecondsPerCall(const std::function<void()>& setup, const std::function<bool()>& call,
                                double seconds, double& ms)
{
    using Clock = std::chrono::steady_clock;
    double spent = 0.0;
    int calls = 0;
    do {
        if (setup) setup();
        const Clock::time_point t0 = Clock::now();
        const bool ok = call();
        spent += std::chrono::duration<double>(Clock::now() - t0).count();
        ++calls;
        if (!ok) return false;
    } while (spent < seconds);
    ms = 1000.0 * spent / calls;
    return true;
}

// One side of a comparison: what it calls and what it does first each time.
struct Side {
    std::function<bool()> call;
    std::function<void()> setup;
};

struct Row {
    std::string name;
    Figures ours, peer;
    bool ok = false;
};

// `runs` runs per side, alternating ours and the peer.
inline Row Compare(const std::string& name, const Side& ours, const Side& peer, int runs = 9, double seconds = 0.05)
{
    Row row;
    row.name = name;
    std::vector<double> a, b;
    row.ok = true;
    for (int r = 0; r < runs && row.ok; ++r) {
        double ms = 0.0;
        row.ok = MillisecondsPerCall(ours.setup, ours.call, seconds, ms);
        a.push_back(ms);
        row.ok = row.ok && MillisecondsPerCall(peer.setup, peer.call, seconds, ms);
        b.push_back(ms);
    }
    row.ours = Summarise(a);
    row.peer = Summarise(b);
    return row;
}

inline void PrintHeader(const char* title, int runs = 9)
{
    std::printf("\n%s (ms; %d alternating runs per side, pinned to one core)\n", title, runs);
    std::printf("  %-44s %9s %9s %9s %9s   %s\n", "", "ours min", "median", "peer min", "median", "ours / peer min / median");
}

inline void Print(const Row& row)
{
    if (!row.ok) {
        std::printf("  %-44s failed\n", row.name.c_str());
        return;
    }
    std::printf("  %-44s %9.3f %9.3f %9.3f %9.3f   %.2f / %.2f\n", row.name.c_str(), row.ours.min, row.ours.median,
                row.peer.min, row.peer.median, row.ours.min / row.peer.min, row.ours.median / row.peer.median);
}

// A benchmark program's main: pinned to one core, the registered benchmarks, then
// `table` (ours against the peer).
inline int RunPinned(int argc, char** argv, const std::function<void()>& table)
{
    PinToOneCore();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (table) table();
    return 0;
}

}  // namespace benchpeer
