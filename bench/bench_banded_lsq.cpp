// Banded least squares: a cubic B-spline fitted to 3 n samples (x, y, z) by
// the banded orthogonal factorisation, from 100 to 100,000 control points,
// against the dense Householder solve of the same entries up to 1000 control
// points. Each iteration copies the band in (the factorisation works in
// place) and solves the three coordinate columns. After the runs a table
// gives the time per unknown of the banded solve (flat when the cost grows
// linearly) and the dense/banded ratio where both ran. A constrained case
// (end points held, the middle sample bounded) runs through the band's own
// factorisation up to 100,000 control points as well.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"

namespace {

constexpr int kOrder = 4;
constexpr int kColumns = 3;

struct Problem {
    int n = 0;
    int m = 0;
    KrxBandedMatrix band;
    std::vector<double> rhs;  // m x 3
};

// Non-zero basis values of a clamped uniform B-spline (Cox-de Boor).
int Basis(const std::vector<double>& t, int n, double u, double* out) {
    int span = kOrder - 1;
    // Uniform interior knots: the span follows from u directly.
    const int spans = n - kOrder + 1;
    span = std::min(kOrder - 1 + static_cast<int>(u * spans), n - 1);
    double left[kOrder];
    double right[kOrder];
    out[0] = 1.0;
    for (int j = 1; j < kOrder; ++j) {
        left[j] = u - t[static_cast<size_t>(span + 1 - j)];
        right[j] = t[static_cast<size_t>(span + j)] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double tmp = out[r] / (right[r + 1] + left[j - r]);
            out[r] = saved + right[r + 1] * tmp;
            saved = left[j - r] * tmp;
        }
        out[j] = saved;
    }
    return span - kOrder + 1;
}

const Problem& GetProblem(int n) {
    static std::map<int, Problem> cache;
    Problem& p = cache[n];
    if (p.n == 0) {
        p.n = n;
        p.m = 3 * n;
        const int spans = n - kOrder + 1;
        std::vector<double> t;
        for (int i = 0; i < kOrder; ++i) {
            t.push_back(0.0);
        }
        for (int i = 1; i < spans; ++i) {
            t.push_back(static_cast<double>(i) / spans);
        }
        for (int i = 0; i < kOrder; ++i) {
            t.push_back(1.0);
        }
        p.band.ResizeBand(p.m, n, kOrder, false);
        p.band.ZeroValues();
        p.rhs.resize(static_cast<size_t>(p.m) * kColumns);
        for (int i = 0; i < p.m; ++i) {
            const double u = static_cast<double>(i) / (p.m - 1);
            p.band.SetRowStart(i, Basis(t, n, u, p.band.GetRowData(i)));
            p.rhs[static_cast<size_t>(i * 3)] = std::cos(6.0 * u);
            p.rhs[static_cast<size_t>(i * 3 + 1)] = std::sin(6.0 * u);
            p.rhs[static_cast<size_t>(i * 3 + 2)] = u * (1.0 - u) + 0.01 * std::sin(400.0 * u);
        }
    }
    return p;
}

void BM_BandedLeastSquares(benchmark::State& state) {
    const Problem& p = GetProblem(static_cast<int>(state.range(0)));
    KrxBandedMatrix work;
    std::vector<double> x;
    for (auto _ : state) {
        work = p.band;
        x = p.rhs;
        const bool ok = work.SolveInPlaceMultiple(x.data(), kColumns);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["unknowns"] = p.n;
    state.counters["per_unknown"] =
        benchmark::Counter(static_cast<double>(p.n), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_DenseLeastSquares(benchmark::State& state) {
    const Problem& p = GetProblem(static_cast<int>(state.range(0)));
    std::vector<double> dense(static_cast<size_t>(p.m) * p.n);
    p.band.CopyToDense(dense.data());
    std::vector<double> x;
    for (auto _ : state) {
        KrxFullMatrix full(p.m, p.n, dense.data());
        x = p.rhs;
        const int ok = full.SolveColumns(x.data(), kColumns);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["unknowns"] = p.n;
}

// One coordinate column with the first and last control points held and the
// middle one bounded from above: three constraint rows over all unknowns.
void BM_ConstrainedBandedLeastSquares(benchmark::State& state) {
    const Problem& p = GetProblem(static_cast<int>(state.range(0)));
    KrxFullMatrix c(3, p.n);
    c.SetZero();
    c.Set(0, 0, 1.0);
    c.Set(1, p.n - 1, 1.0);
    c.Set(2, p.n / 2, 1.0);
    Krx2AxesArray bounds;
    bounds.Resize(3, 2, false);
    const double limits[3][2] = {{1.0, 1.0}, {0.5, 0.5}, {-1e300, 0.0}};
    for (int i = 0; i < 3; ++i) {
        bounds.GetData()[2 * i] = limits[i][0];
        bounds.GetData()[2 * i + 1] = limits[i][1];
    }
    KrxBandedMatrix work;
    std::vector<double> x(static_cast<size_t>(p.m));
    for (auto _ : state) {
        work = p.band;
        for (int i = 0; i < p.m; ++i) {
            x[static_cast<size_t>(i)] = p.rhs[static_cast<size_t>(i) * kColumns];
        }
        const bool ok = work.SolveWithConstraints(x.data(), c, bounds, nullptr);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["unknowns"] = p.n;
}

BENCHMARK(BM_ConstrainedBandedLeastSquares)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BandedLeastSquares)->Apply(TableSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DenseLeastSquares)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

class TableReporter : public BenchTableReporter {
public:
    TableReporter() : BenchTableReporter(Clock::Real, false) {}

    void PrintTable() const override {
        std::printf("\n%10s %14s %16s %14s %10s\n", "unknowns", "banded (us)", "ns per unknown", "dense (us)",
                    "ratio");
        for (int n : kTableSizes) {
            const double* banded = TimeOf("BM_BandedLeastSquares/" + std::to_string(n));
            if (banded == nullptr) {
                continue;
            }
            std::printf("%10d %14.1f %16.1f", n, *banded, 1000.0 * *banded / n);
            PrintTimeAndRatio(TimeOf("BM_DenseLeastSquares/" + std::to_string(n)), *banded);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    TableReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
