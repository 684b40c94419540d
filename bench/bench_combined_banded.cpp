// Combined matrix with banded blocks: two banded row groups of n unknowns
// each (width 4, 2 n rows), three shared columns coupling them, and an
// extra matrix of five rows on the shared columns, from n = 100 to 100,000.
// Each iteration copies the assembled matrix (the solve works in place) and
// solves it; a second case factorises once and searches a
// Levenberg-Marquardt step for a radius of half the Gauss-Newton step (one
// damped solve per trial). The same matrix with the bands held as full
// blocks of the same entries runs up to n = 1000. After the runs a table
// gives the time per unknown of the banded solve (flat when the cost grows
// linearly) and the full/banded ratio where both ran. One untimed round
// before the timed ones gives the work matrix its storage, as the repeated
// solves of an iteration find it; the large sizes run a single timed round.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxCombinedMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"

namespace {

constexpr int kWidth = 4;
constexpr int kShared = 3;
constexpr int kExtraRows = 5;
constexpr int kBlocks = 2;

struct Problem {
    int n = 0;
    KrxCombinedMatrix banded;
    std::unique_ptr<KrxCombinedMatrix> full;  // only where it is affordable
    std::vector<double> rhs;
};

std::vector<double> Values(int count, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> v(static_cast<size_t>(count));
    for (double& x : v) x = dist(gen);
    return v;
}

void Fill(KrxFullMatrix* m, int rows, int cols, unsigned seed) {
    const std::vector<double> v = Values(rows * cols, seed);
    m->ResetState();
    m->Resize(rows, cols, false);
    std::copy(v.begin(), v.end(), m->GetData());
}

// Block j: 2 n rows, starts spread evenly, a dominant middle entry.
void FillBlock(KrxCombinedMatrix& c, int j, int n, bool banded) {
    const int rows = 2 * n;
    const std::vector<double> v = Values(rows * kWidth, 100u + static_cast<unsigned>(j));
    auto start = [&](int r) { return static_cast<int>(static_cast<long>(r) * (n - kWidth) / (rows - 1)); };
    if (banded) {
        KrxBandedMatrix* band = c.GetBandedBlock(j);
        band->ResizeBand(rows, n, kWidth, false);
        for (int r = 0; r < rows; ++r) {
            band->SetRowStart(r, start(r));
            for (int p = 0; p < kWidth; ++p)
                band->GetRowData(r)[p] = v[static_cast<size_t>(r * kWidth + p)] + (p == kWidth / 2 ? 2.0 : 0.0);
        }
    } else {
        KrxFullMatrix* f = c.GetFullBlock(j);
        f->ResetState();
        f->Resize(rows, n, false);
        f->SetZero();
        for (int r = 0; r < rows; ++r)
            for (int p = 0; p < kWidth; ++p)
                f->Set(r, start(r) + p, v[static_cast<size_t>(r * kWidth + p)] + (p == kWidth / 2 ? 2.0 : 0.0));
    }
    Fill(c.GetCouplingBlock(j), rows, kShared, 200u + static_cast<unsigned>(j));
}

void Build(KrxCombinedMatrix& c, int n, bool banded) {
    for (int j = 0; j < kBlocks; ++j) FillBlock(c, j, n, banded);
    Fill(c.GetExtraMatrix(), kExtraRows, kShared, 300);
    if (c.Finalize() != 0) std::fprintf(stderr, "finalising failed at n = %d\n", n);
}

Problem& GetProblem(int n) {
    static std::map<int, Problem> cache;
    Problem& p = cache[n];
    if (p.n == 0) {
        p.n = n;
        Build(p.banded, n, true);
        if (n <= 1000) {
            p.full.reset(new KrxCombinedMatrix());
            Build(*p.full, n, false);
        }
        p.rhs = Values(p.banded.GetRowCount(), 400);
    }
    return p;
}

void Solve(benchmark::State& state, bool banded) {
    Problem& p = GetProblem(static_cast<int>(state.range(0)));
    const KrxCombinedMatrix& source = banded ? p.banded : *p.full;
    KrxCombinedMatrix work;
    std::vector<double> x;
    auto round = [&]() {
        work = source;
        x = p.rhs;
        return work.SolveInPlace(x.data());
    };
    round();
    for (auto _ : state) {
        const int code = round();
        benchmark::DoNotOptimize(code);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["unknowns"] = kBlocks * p.n + kShared;
}

void BM_CombinedBandedSolve(benchmark::State& state) { Solve(state, true); }
void BM_CombinedFullBlockSolve(benchmark::State& state) { Solve(state, false); }

void BM_CombinedBandedStep(benchmark::State& state) {
    Problem& p = GetProblem(static_cast<int>(state.range(0)));
    KrxCombinedMatrix work;
    std::vector<double> b, x;
    int trials = 0;
    auto round = [&]() {
        work = p.banded;
        b = p.rhs;
        x.assign(static_cast<size_t>(work.GetColumnCount()), 0.0);
        work.FactorAndSolve(b.data(), x.data());
        double norm = 0.0;
        for (double v : x) norm += v * v;
        norm = std::sqrt(norm);
        double length = 0.0, par = 0.0;
        const int found = work.ComputeLevenbergMarquardtStep(b.data(), x.data(), &length, 0.5 * norm, &par, 0.1);
        trials = work.GetHistoryLength();
        return found;
    };
    round();
    for (auto _ : state) {
        const int found = round();
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["unknowns"] = kBlocks * p.n + kShared;
    state.counters["trials"] = trials;
}

BENCHMARK(BM_CombinedBandedSolve)->Apply(TableSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombinedBandedStep)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombinedFullBlockSolve)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

class TableReporter : public BenchTableReporter {
public:
    TableReporter() : BenchTableReporter(Clock::Real, false) {}

    void PrintTable() const override {
        std::printf("\n%10s %14s %16s %14s %16s %14s %10s\n", "block n", "solve (us)", "ns per unknown",
                    "step (us)", "ns per unknown", "full (us)", "ratio");
        for (int n : kTableSizes) {
            const double* solve = TimeOf("BM_CombinedBandedSolve/" + std::to_string(n));
            if (solve == nullptr) continue;
            const double unknowns = kBlocks * n + kShared;
            std::printf("%10d %14.1f %16.1f", n, *solve, 1000.0 * *solve / unknowns);
            const double* step = TimeOf("BM_CombinedBandedStep/" + std::to_string(n));
            if (step != nullptr) {
                std::printf(" %14.1f %16.1f", *step, 1000.0 * *step / unknowns);
            } else {
                std::printf(" %14s %16s", "-", "-");
            }
            PrintTimeAndRatio(TimeOf("BM_CombinedFullBlockSolve/" + std::to_string(n)), *solve);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    TableReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
