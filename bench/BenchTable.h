// Shared by the benchmark programs: a console reporter that also keeps the
// time per iteration of every run for the table printed after all runs,
// and the main body that runs the benchmarks and then prints that table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class BenchTableReporter : public benchmark::ConsoleReporter {
public:
    enum class Clock { Real, Cpu };

    // `clock`: which time per iteration is kept. With `keepMedian` and
    // --benchmark_repetitions the median is kept; otherwise the time of the
    // last run of that name.
    BenchTableReporter(Clock clock, bool keepMedian) : m_clock(clock), m_keepMedian(keepMedian) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.iterations > 0 &&
                                (!m_keepMedian || run.repetitions <= 1);
            const bool median =
                m_keepMedian && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (single || median) {
                m_times[run.run_name.str()] =
                    m_clock == Clock::Real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            }
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const double time = run.GetAdjustedRealTime();
                const auto it = m_fastest.find(run.run_name.str());
                if (it == m_fastest.end() || time < it->second) {
                    m_fastest[run.run_name.str()] = time;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The table over the kept times, printed once all runs are done.
    virtual void PrintTable() const = 0;

protected:
    // The kept time of the run `name`; null when it did not run.
    const double* TimeOf(const std::string& name) const {
        const auto it = m_times.find(name);
        return it == m_times.end() ? nullptr : &it->second;
    }

    // A table cell of 15 columns: the time, or "-" when it did not run.
    static void Cell(const double* time) {
        if (time != nullptr) {
            std::printf(" %14.1f", *time);
        } else {
            std::printf(" %14s", "-");
        }
    }

    // A cell with the growth of `name`'s time from argument `from` to `to`.
    void Growth(const std::string& name, int from, int to) const {
        const double* a = TimeOf(name + "/" + std::to_string(from));
        const double* b = TimeOf(name + "/" + std::to_string(to));
        if (a != nullptr && b != nullptr && *a > 0.0) {
            std::printf(" %13.1fx", *b / *a);
        } else {
            std::printf(" %14s", "-");
        }
    }

    // The fastest real time per iteration of the run `name` over its
    // repetitions; null when it did not run.
    const double* FastestOf(const std::string& name) const {
        const auto it = m_fastest.find(name);
        return it == m_fastest.end() ? nullptr : &it->second;
    }

    // Ends a table row with a time and its ratio to `base` (dashes when the
    // time is missing or `base` is not positive).
    static void PrintTimeAndRatio(const double* time, double base) {
        if (time != nullptr && base > 0.0) {
            std::printf(" %14.1f %10.1f\n", *time, *time / base);
        } else {
            std::printf(" %14s %10s\n", "-", "-");
        }
    }

    // Kept time per run name, in the unit the benchmark reports.
    std::map<std::string, double> m_times;
    // Fastest real time per iteration of every run name over its repetitions.
    std::map<std::string, double> m_fastest;

private:
    Clock m_clock;
    bool m_keepMedian;
};

// The sizes 100, 300, 1000, ... 100,000 as the arguments of a benchmark.
constexpr int kTableSizes[] = {100, 300, 1000, 3000, 10000, 30000, 100000};
inline void TableSizes(benchmark::internal::Benchmark* b) {
    for (int n : kTableSizes) {
        b->Arg(n);
    }
}

// The body of a benchmark program's main: runs the registered benchmarks
// through `reporter`, then prints its table.
inline int RunBenchmarksWithTable(int argc, char** argv, BenchTableReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
