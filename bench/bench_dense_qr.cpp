// Dense least squares: our pivoted Householder QR solve against Eigen's
// ColPivHouseholderQR on the same problems, from 60 x 20 to 2000 x 400.
// Each iteration copies the matrix in (the factorisation works in place) and
// solves one right-hand side. After the runs a table gives the time ratio
// (ours / Eigen) per size, from the fastest repetition of each side: on a
// loaded machine the minimum is the steadiest figure. Run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true so
// that both sides see the same load. The counter "vs_peer" is the largest
// difference between our solution and Eigen's, relative to the largest
// component of Eigen's.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"

namespace {

struct Problem {
    int rows = 0;
    int columns = 0;
    std::vector<double> a;  // row-major
    std::vector<double> b;
    Eigen::MatrixXd ea;
    Eigen::VectorXd eb;
};

const Problem& GetProblem(int rows, int columns) {
    static std::map<std::pair<int, int>, Problem> cache;
    Problem& p = cache[{rows, columns}];
    if (p.rows == 0) {
        std::mt19937 gen(20261216u + static_cast<unsigned>(rows * 7 + columns));
        std::uniform_real_distribution<double> dist(-1.0, 1.0);
        p.rows = rows;
        p.columns = columns;
        p.a.resize(static_cast<size_t>(rows) * columns);
        p.b.resize(static_cast<size_t>(rows));
        for (double& v : p.a) {
            v = dist(gen);
        }
        for (double& v : p.b) {
            v = dist(gen);
        }
        p.ea.resize(rows, columns);
        p.eb.resize(rows);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                p.ea(i, j) = p.a[static_cast<size_t>(i) * columns + j];
            }
            p.eb(i) = p.b[i];
        }
    }
    return p;
}

double Residual(const Problem& p, const double* x) {
    double s = 0.0;
    for (int i = 0; i < p.rows; ++i) {
        double r = -p.b[i];
        for (int j = 0; j < p.columns; ++j) {
            r += p.a[static_cast<size_t>(i) * p.columns + j] * x[j];
        }
        s += r * r;
    }
    return std::sqrt(s);
}

void BM_KrxQR(benchmark::State& state) {
    const Problem& p = GetProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    KrxFullMatrix m(p.rows, p.columns);
    std::vector<double> x(p.b.size());
    for (auto _ : state) {
        m.ResetState();
        m.SetData(p.rows, p.columns, p.a.data());
        x = p.b;
        const int result = m.SolveQR(x.data(), nullptr, true, nullptr);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["residual"] = Residual(p, x.data());
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(p.ea);
    const Eigen::VectorXd peer = qr.solve(p.eb);
    double difference = 0.0;
    double largest = 0.0;
    for (int j = 0; j < p.columns; ++j) {
        difference = std::max(difference, std::fabs(x[j] - peer(j)));
        largest = std::max(largest, std::fabs(peer(j)));
    }
    state.counters["vs_peer"] = largest > 0.0 ? difference / largest : difference;
}

void BM_EigenColPivQR(benchmark::State& state) {
    const Problem& p = GetProblem(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(p.rows, p.columns);
    Eigen::VectorXd x;
    for (auto _ : state) {
        qr.compute(p.ea);
        x = qr.solve(p.eb);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["residual"] = Residual(p, x.data());
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({60, 20})->Args({200, 50})->Args({500, 100})->Args({1000, 200})->Args({2000, 400});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_KrxQR)->Apply(Sizes);
BENCHMARK(BM_EigenColPivQR)->Apply(Sizes);

// Console output as usual, then the ratio table over the fastest runs.
class RatioReporter : public BenchTableReporter {
public:
    RatioReporter() : BenchTableReporter(Clock::Real, false) {}

    void PrintTable() const override {
        std::printf("\n%-12s %14s %14s %8s\n", "size", "ours (us)", "Eigen (us)", "ratio");
        for (const char* size : {"60/20", "200/50", "500/100", "1000/200", "2000/400"}) {
            const double* ours = FastestOf(std::string("BM_KrxQR/") + size);
            const double* peer = FastestOf(std::string("BM_EigenColPivQR/") + size);
            if (ours == nullptr || peer == nullptr || *peer <= 0.0) {
                continue;
            }
            std::printf("%-12s %14.1f %14.1f %8.2f\n", size, *ours, *peer, *ours / *peer);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
