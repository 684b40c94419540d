// Surface smoothing time against the size of the control net: square nets of
// 10 x 10 to 60 x 60 cubic control points of a gently curved surface with
// noise, faired with fixed outer rings (types 0 and 2) and with boundary-curve
// fairing and boundary tangent equations (type 11). Reported per size: passes
// made, deviation reached, time of one smoothing and per pass, and the growth
// exponent of the time against the control-point count between neighbouring
// sizes. No peer: a table of our own growth.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fitting/KrxSmoothSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {10, 20, 30, 40, 50, 60};
// Type, tolerance and model scale per row of cases. The regularity weight
// starts at the tolerance's value, so the last case (the surface 1000 times
// larger, tolerance 10) regularises hard enough to need several passes.
struct Case {
    int type;
    double tolerance;
    double scale;
};
constexpr Case kCases[] = {{0, 0.005, 1.0}, {2, 0.005, 1.0}, {11, 0.005, 1.0}, {0, 10.0, 1000.0}};

KrxKnotVector UniformKnots(int order, int n) {
    const int spans = n - order + 1;
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mult.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mult.data());
}

KrxNurbsDiPar NoisySurface(int n, double scale) {
    const KrxKnotVector k = UniformKnots(4, n);
    std::mt19937 rng(12345u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> net;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double u = k.GetGrevilleAbscissa(i), v = k.GetGrevilleAbscissa(j);
            net.push_back(scale * u);
            net.push_back(scale * (v + 0.1 * u));
            net.push_back(scale * (0.3 * std::sin(3.0 * u) + 0.2 * std::cos(2.5 * v) + 0.01 * unit(rng)));
        }
    }
    return KrxNurbsDiPar(net, k, k, 3, false);
}

struct Figures {
    int passes = 0;
    int result = -1;
    double deviation = -1.0;
};

std::map<std::string, Figures> g_figures;

std::string CaseName(const Case& c, int n) {
    char tolerance[32];
    std::snprintf(tolerance, sizeof(tolerance), "%g", c.tolerance);
    return "/type" + std::to_string(c.type) + "/tol" + tolerance + "/scale" + std::to_string(int(c.scale)) + "/" +
           std::to_string(n);
}

void RunSmoothing(benchmark::State& state, const Case& c, int n) {
    const KrxNurbsDiPar reference = NoisySurface(n, c.scale);
    KrxNurbsDiPar working;
    KrxSmoothSurf smoother;
    Figures f;
    for (auto _ : state) {
        f.result = smoother.Smooth(&reference, &working, c.tolerance, 0, 4, 1, c.type);
        benchmark::DoNotOptimize(&working);
    }
    f.passes = smoother.GetPassCount();
    f.deviation = smoother.GetDeviation();
    g_figures[CaseName(c, n)] = f;
}

class SmoothingReporter : public BenchTableReporter {
public:
    SmoothingReporter() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\nsurface smoothing of n x n cubic nets (time in ms; result 0 within the tolerance, "
                    "1 above it)\n");
        for (const Case& c : kCases) {
            std::printf("type %d, tolerance %g, model scale %g\n", c.type, c.tolerance, c.scale);
            std::printf("  %5s %8s %6s %7s %11s %10s %10s %8s\n", "n", "points", "result", "passes", "deviation",
                        "time", "per pass", "growth");
            double previousTime = 0.0;
            int previousPoints = 0;
            for (int n : kSizes) {
                const std::string name = CaseName(c, n);
                const auto it = g_figures.find(name);
                const double* time = TimeOf("BM_SurfaceSmoothing" + name);
                if (it == g_figures.end() || time == nullptr) {
                    continue;
                }
                const Figures& f = it->second;
                const int points = n * n;
                char growth[32] = "-";
                if (previousTime > 0.0 && *time > 0.0) {
                    std::snprintf(growth, sizeof(growth), "%.2f",
                                  std::log(*time / previousTime) / std::log(double(points) / previousPoints));
                }
                std::printf("  %5d %8d %6d %7d %11.3e %10.2f %10.2f %8s\n", n, points, f.result, f.passes,
                            f.deviation, *time, f.passes > 0 ? *time / f.passes : *time, growth);
                previousTime = *time;
                previousPoints = points;
            }
        }
        std::printf("(growth: exponent of the time against the control-point count from the size above)\n");
    }
};

void RegisterAll() {
    for (const Case& c : kCases) {
        for (int n : kSizes) {
            benchmark::RegisterBenchmark(("BM_SurfaceSmoothing" + CaseName(c, n)).c_str(),
                                         [c, n](benchmark::State& state) { RunSmoothing(state, c, n); })
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    SmoothingReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
