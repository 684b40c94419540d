// Cost of the exact conversions between the kernel and the host per control
// point, for growing sizes: a cubic curve and a bicubic surface (rational,
// simple interior knots), each converted kernel -> host and host -> kernel,
// the result created and destroyed inside the timed loop. The conversions
// copy knots and control points once, so the time per control point should
// stay flat as the size grows. After the runs a table gives the time per
// control point of the four conversions for every size.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "topology/HevKrONConversions.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A clamped knot vector of order 4 on [0, 1] for n control points.
KrxKnotVector UniformKnots(int n) {
    const int inner = n - 4;
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int i = 0; i <= inner + 1; ++i) {
        knots.push_back(static_cast<double>(i) / (inner + 1));
        multiplicities.push_back(i == 0 || i == inner + 1 ? 4 : 1);
    }
    return KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

std::vector<double> RationalValues(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i) {
        const double w = 1.0 + 0.5 * unit(rng);
        values.push_back(w * unit(rng));
        values.push_back(w * unit(rng));
        values.push_back(w * unit(rng));
        values.push_back(w);
    }
    return values;
}

KrxNurbsMonoForm* MakeCurve(int n) {
    return new KrxNurbsMonoForm(RationalValues(n, 7), UniformKnots(n), 4, 1, true);
}

// Side of a square net with about n control points.
int Side(int n) { return std::max(4, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n))))); }

KrxNurbsDiPar* MakeSurface(int n) {
    const int side = Side(n);
    const KrxKnotVector knots = UniformKnots(side);
    return new KrxNurbsDiPar(RationalValues(side * side, 8), knots, knots, 4, true);
}

void BM_CurveKernelToHost(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KrxNurbsMonoForm* curve = MakeCurve(n);
    for (auto _ : state) {
        std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(curve));
        benchmark::DoNotOptimize(host.get());
    }
    state.SetItemsProcessed(state.iterations() * n);
    curve->Release();
}

void BM_CurveHostToKernel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KrxNurbsMonoForm* curve = MakeCurve(n);
    std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(curve));
    for (auto _ : state) {
        KrxNurbsMonoForm* back = ONNurbsCurveToMonoForm(host.get(), false);
        benchmark::DoNotOptimize(back);
        back->Release();
    }
    state.SetItemsProcessed(state.iterations() * n);
    curve->Release();
}

void BM_SurfaceKernelToHost(benchmark::State& state) {
    const int side = Side(static_cast<int>(state.range(0)));
    KrxNurbsDiPar* surface = MakeSurface(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface);
        benchmark::DoNotOptimize(host.object);
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    surface->Release();
}

void BM_SurfaceHostToKernel(benchmark::State& state) {
    const int side = Side(static_cast<int>(state.range(0)));
    KrxNurbsDiPar* surface = MakeSurface(static_cast<int>(state.range(0)));
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface);
    for (auto _ : state) {
        KrxNurbsDiPar* back = ONNurbsSurfaceToDiPar(host.Get());
        benchmark::DoNotOptimize(back);
        back->Release();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    surface->Release();
}

BENCHMARK(BM_CurveKernelToHost)->Apply(TableSizes);
BENCHMARK(BM_CurveHostToKernel)->Apply(TableSizes);
BENCHMARK(BM_SurfaceKernelToHost)->Apply(TableSizes);
BENCHMARK(BM_SurfaceHostToKernel)->Apply(TableSizes);

// Time per control point (ns) of every conversion and size.
class PerControlPointReporter : public BenchTableReporter {
public:
    PerControlPointReporter() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\nExact conversions, time per control point (ns); surfaces use the nearest square net\n");
        std::printf("%10s %14s %14s %14s %14s\n", "points", "curve K->host", "curve host->K", "surf K->host",
                    "surf host->K");
        for (int n : kTableSizes) {
            const int square = Side(n) * Side(n);
            std::printf("%10d", n);
            PrintPerPoint("BM_CurveKernelToHost", n, n);
            PrintPerPoint("BM_CurveHostToKernel", n, n);
            PrintPerPoint("BM_SurfaceKernelToHost", n, square);
            PrintPerPoint("BM_SurfaceHostToKernel", n, square);
            std::printf("\n");
        }
    }

private:
    void PrintPerPoint(const char* name, int arg, int points) const {
        const double* time = TimeOf(std::string(name) + "/" + std::to_string(arg));
        if (time != nullptr && points > 0) {
            std::printf(" %14.2f", *time / points);
        } else {
            std::printf(" %14s", "-");
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    PerControlPointReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
