// Interpolation-table evaluation: value and the first three derivatives of
// a component range at pre-generated parameters, random and increasing, as
// the tracer and the table's callers evaluate it (Evaluate of orders 0 to 3
// at one parameter), against evaluating the same quintic Hermite piece
// directly (binary search of the span, the span's coefficients from the two
// rows, the four polynomials). One iteration evaluates every parameter of the
// set; the time per parameter is reported. The program replaces the global
// operator new to count heap allocations: after a first call the table's
// evaluation must allocate nothing.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/fitting/KrxInterpol.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

// ------------------------------------------------------------ allocation count

namespace {
// Compares evaluation of an interpolation table with a direct evaluation of the same quintic
// pieces, and counts heap allocations on the way. GetFixture feeds identical samples to the table
// and to plain arrays; the Run functions time one evaluator each over the same parameters. After
// its timing, RunOurs also records allocations and the largest difference in g_checks. The
// reporter then joins times and checks by the text of CaseName, so registration, checks and table
// must all use that name.
std::atomic<long> g_allocations{0};

// A request for zero bytes becomes one byte, because malloc(0) may return null, which would look
// like a failure here. Relaxed order is enough, as the counter guards no other data.
void* CountedAllocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* CountedAllocateAligned(std::size_t size, std::align_val_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at alignment 64
    // become (100 + 63) / 64 * 64 = 128.
    const std::size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
// The nothrow forms report failure by null; an exception leaving a noexcept function would end the
// program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAllocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAllocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return CountedAllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return CountedAllocateAligned(size, a); }
// free takes blocks from both malloc and aligned_alloc, so all the delete forms can share it. They
// have to be replaced together with the new forms, or memory would go back to a different
// allocator.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr int kSamples = 1000;
constexpr int kParameterCount = 4096;

// The samples of a smooth vector function (values, first and second
// derivatives per component) at uneven parameters, and the parameter sets.
struct Fixture {
    int dimension = 0;
    std::vector<double> x;
    // For each sample the d values come first, then the d first and the d second derivatives. With
    // d = 3, the first derivative of component 1 at sample 2 is at 2 * 9 + 3 + 1 = 22.
    std::vector<double> rows;  // 3 d per sample
    KrxInterpol table;
    std::vector<double> randomParameters;
    std::vector<double> monotoneParameters;
};

// Each dimension gets one fixture, built on the first request and kept to the end. Callers fetch
// it before their timed loop, so building it is not timed.
Fixture& GetFixture(int dimension) {
    static std::map<int, std::unique_ptr<Fixture>> cache;
    std::unique_ptr<Fixture>& slot = cache[dimension];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        Fixture& f = *slot;
        f.dimension = dimension;
        std::mt19937 gen(1234u + static_cast<unsigned>(dimension));
        std::uniform_real_distribution<double> gap(0.5, 1.5);
        double t = 0.0;
        f.table.Reset(kSamples, dimension, true);
        std::vector<double> v(dimension), d1(dimension), d2(dimension);
        for (int i = 0; i < kSamples; ++i) {
            f.x.push_back(t);
            for (int j = 0; j < dimension; ++j) {
                const double w = 0.3 + 0.05 * j;
                // The derivatives below are the exact ones of this sine, so the three rows of a
                // sample agree with each other.
                v[j] = std::sin(w * t + j);
                d1[j] = w * std::cos(w * t + j);
                d2[j] = -w * w * std::sin(w * t + j);
            }
            f.rows.insert(f.rows.end(), v.begin(), v.end());
            f.rows.insert(f.rows.end(), d1.begin(), d1.end());
            f.rows.insert(f.rows.end(), d2.begin(), d2.end());
            f.table.AddSample(t, v.data(), d1.data(), d2.data());
            // The gaps lie between 0.5 and 1.5, so the parameters strictly increase; the binary
            // search and the division by the span length in EvaluateDirect depend on that.
            t += gap(gen);
        }
        // Drawn between the first and last sample, so no evaluation extrapolates.
        std::uniform_real_distribution<double> in(f.x.front(), f.x.back());
        for (int i = 0; i < kParameterCount; ++i) {
            f.randomParameters.push_back(in(gen));
        }
        // The same numbers in sorted order, so the two access cases differ only in the order of
        // the look-ups.
        f.monotoneParameters = f.randomParameters;
        std::sort(f.monotoneParameters.begin(), f.monotoneParameters.end());
    }
    return *slot;
}

// Value and three derivatives of every component through the table.
inline void EvaluateOurs(KrxInterpol& table, double x, int d, double* out) {
    table.Evaluate(x, 0, d, 0, out);
    table.Evaluate(x, 0, d, 1, out + d);
    table.Evaluate(x, 0, d, 2, out + 2 * d);
    table.Evaluate(x, 0, d, 3, out + 3 * d);
}

// The same through one location and the four reads of the located span.
inline void EvaluateOursLocated(KrxInterpol& table, double x, int d, double* out) {
    // The four reads take no parameter and use the span and position left by this call, so it must
    // come first and be repeated for each x.
    table.Locate(x, 0, d);
    table.EvaluateValues(0, d, out);
    table.EvaluateFirstDerivatives(0, d, out + d);
    table.EvaluateSecondDerivatives(0, d, out + 2 * d);
    table.EvaluateThirdDerivatives(0, d, out + 3 * d);
}

// The same directly: the span by binary search, the quintic Hermite
// coefficients of each component from the two rows, the four polynomials.
inline void EvaluateDirect(const Fixture& f, double x, double* out) {
    const int d = f.dimension;
    const int n = static_cast<int>(f.x.size());
    int k = static_cast<int>(std::upper_bound(f.x.begin(), f.x.end(), x) - f.x.begin()) - 1;
    // With samples at 0, 1, 2.5 and 3, x = 1.2 gives k = 1. At x = 3 the search runs to the end
    // and gives 3, which is clamped to 2, so the last sample is evaluated as t = 1 of the last
    // span.
    k = std::clamp(k, 0, n - 2);
    const double h = f.x[k + 1] - f.x[k];
    const double t = (x - f.x[k]) / h;
    const double* a = &f.rows[static_cast<size_t>(k) * 3 * d];
    const double* b = a + 3 * d;
    const double ih = 1.0 / h;
    for (int j = 0; j < d; ++j) {
        // The polynomial runs in t from 0 to 1, so first derivatives are scaled by h and second
        // ones by h * h.
        const double y0 = a[j], p0 = h * a[d + j], q0 = h * h * a[2 * d + j];
        const double y1 = b[j], p1 = h * b[d + j], q1 = h * h * b[2 * d + j];
        const double D = y1 - y0;
        const double c0 = y0, c1 = p0, c2 = 0.5 * q0;
        // c0 to c2 fix value and derivatives at t = 0; c3 to c5 are solved from the three
        // conditions at t = 1. For a step from 0 to 1 with all derivatives zero they are 10, -15
        // and 6, and t = 0.5 gives 1.25 - 0.9375 + 0.1875 = 0.5.
        const double c3 = 10.0 * D - 6.0 * p0 - 4.0 * p1 - 1.5 * q0 + 0.5 * q1;
        const double c4 = -15.0 * D + 8.0 * p0 + 7.0 * p1 + 1.5 * q0 - q1;
        const double c5 = 6.0 * D - 3.0 * p0 - 3.0 * p1 - 0.5 * q0 + 0.5 * q1;
        out[j] = c0 + t * (c1 + t * (c2 + t * (c3 + t * (c4 + t * c5))));
        // Each derivative order takes one factor 1 / h to get from t back to x.
        out[d + j] = (c1 + t * (2.0 * c2 + t * (3.0 * c3 + t * (4.0 * c4 + t * 5.0 * c5)))) * ih;
        out[2 * d + j] = (2.0 * c2 + t * (6.0 * c3 + t * (12.0 * c4 + t * 20.0 * c5))) * ih * ih;
        out[3 * d + j] = (6.0 * c3 + t * (24.0 * c4 + t * 60.0 * c5)) * ih * ih * ih;
    }
}

struct Case {
    int dimension;
    bool monotone;
};

std::vector<Case> AllCases() { return {{3, false}, {3, true}, {13, false}, {13, true}}; }

std::string CaseName(const Case& c) {
    return "/d" + std::to_string(c.dimension) + (c.monotone ? "/monotone" : "/random");
}

struct Check {
    // Stays -1 until RunOurs has counted, so it cannot be mistaken for a count of zero.
    long allocationsAfterFirst = -1;
    double maxDifference = 0.0;
};
std::map<std::string, Check> g_checks;

// The timed loop: every parameter of the case through one evaluator
// evaluate(x, out), out holding the value and three derivatives.
template <class Evaluate>
void TimeEvaluations(benchmark::State& state, const std::vector<double>& xs, int dimension, Evaluate evaluate) {
    // Allocated once before the loop, so the timed part has no allocation of its own.
    std::vector<double> out(static_cast<size_t>(4 * dimension));
    for (auto _ : state) {
        for (double x : xs) {
            evaluate(x, out.data());
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
}

const std::vector<double>& ParametersOf(const Fixture& f, const Case& c) {
    return c.monotone ? f.monotoneParameters : f.randomParameters;
}

void RunOurs(benchmark::State& state, const Case& c) {
    Fixture& f = GetFixture(c.dimension);
    const std::vector<double>& xs = ParametersOf(f, c);
    TimeEvaluations(state, xs, c.dimension,
                    [&](double x, double* out) { EvaluateOurs(f.table, x, c.dimension, out); });
    // Allocations after a first call, and agreement with the direct form.
    Check& check = g_checks[CaseName(c)];
    std::vector<double> out(static_cast<size_t>(4 * c.dimension));
    std::vector<double> direct(out.size());
    // This first call lets the table make any buffers it needs before the count is read; the
    // output vectors and the name string are already made by then.
    EvaluateOurs(f.table, xs[0], c.dimension, out.data());
    const long before = g_allocations.load();
    for (int round = 0; round < 3; ++round) {
        for (double x : xs) {
            EvaluateOurs(f.table, x, c.dimension, out.data());
        }
    }
    // Covers 3 * 4096 = 12,288 parameters with four Evaluate calls each. The counter is global to
    // the program, so nothing else that allocates may be put between the two reads.
    check.allocationsAfterFirst = g_allocations.load() - before;
    for (double x : xs) {
        EvaluateOurs(f.table, x, c.dimension, out.data());
        EvaluateDirect(f, x, direct.data());
        for (size_t i = 0; i < out.size(); ++i) {
            // The 1 in the divisor makes the measure absolute near zero and relative for large
            // values: a difference of 1e-9 counts as 1e-9 at 0 and as 1e-12 at 999. The maximum is
            // kept over repeated calls of RunOurs for the same case.
            check.maxDifference =
                std::max(check.maxDifference, std::fabs(out[i] - direct[i]) / (1.0 + std::fabs(direct[i])));
        }
    }
}

void RunOursLocated(benchmark::State& state, const Case& c) {
    Fixture& f = GetFixture(c.dimension);
    TimeEvaluations(state, ParametersOf(f, c), c.dimension,
                    [&](double x, double* out) { EvaluateOursLocated(f.table, x, c.dimension, out); });
}

void RunDirect(benchmark::State& state, const Case& c) {
    Fixture& f = GetFixture(c.dimension);
    TimeEvaluations(state, ParametersOf(f, c), c.dimension, [&](double x, double* out) { EvaluateDirect(f, x, out); });
}

void RegisterAll() {
    for (const Case& c : AllCases()) {
        // The lambdas copy the case, because the vector from AllCases() is gone when the
        // benchmarks run.
        benchmark::RegisterBenchmark(("BM_Table" + CaseName(c)).c_str(),
                                     [c](benchmark::State& state) { RunOurs(state, c); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_TableLocated" + CaseName(c)).c_str(),
                                     [c](benchmark::State& state) { RunOursLocated(state, c); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_Direct" + CaseName(c)).c_str(),
                                     [c](benchmark::State& state) { RunDirect(state, c); })
            ->Unit(benchmark::kMicrosecond);
    }
}

class RatioReporter : public BenchTableReporter {
public:
    RatioReporter() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\ninterpolation table, %d samples: value and three derivatives per parameter\n", kSamples);
        std::printf("%-4s %-9s %12s %12s %8s %8s %12s %8s %14s %12s\n", "d", "access", "table (ns)",
                    "direct (ns)", "ratio", "goal", "located (ns)", "ratio", "allocations", "max diff");
        for (const Case& c : AllCases()) {
            const double* ours = TimeOf("BM_Table" + CaseName(c));
            const double* located = TimeOf("BM_TableLocated" + CaseName(c));
            const double* direct = TimeOf("BM_Direct" + CaseName(c));
            // A row needs all three times, which a name filter on the command line can prevent;
            // the last test guards the divisions by the direct time.
            if (ours == nullptr || located == nullptr || direct == nullptr || *direct <= 0.0) {
                continue;
            }
            // Turns microseconds for a whole parameter set into nanoseconds per parameter: 409.6
            // becomes 100. It relies on the unit set in RegisterAll.
            const double scale = 1000.0 / kParameterCount;
            const auto it = g_checks.find(CaseName(c));
            const Check check = it == g_checks.end() ? Check() : it->second;
            const double ratio = *ours / *direct;
            std::printf("%-4d %-9s %12.1f %12.1f %8.2f %8s %12.1f %8.2f %14ld %12.2e\n", c.dimension,
                        c.monotone ? "monotone" : "random", *ours * scale, *direct * scale, ratio,
                        ratio <= 2.0 ? "met" : "missed", *located * scale, *located / *direct,
                        check.allocationsAfterFirst, check.maxDifference);
        }
        std::printf("(table: Evaluate of orders 0 to 3; located: one Locate and the four reads; allocations:\n"
                    " heap allocations during %d evaluations after the first call)\n",
                    3 * kParameterCount);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Registration has to come before the run, which knows only the benchmarks registered by then.
    RegisterAll();
    RatioReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
