// The moves part of one drag step of a control point: the manipulation
// data carries the net by the modelling laws, on nets of 4 x 4, 10 x 10 and
// 20 x 20 points. A step is a point move with every point selected (laws 2
// and 5), a line move along a row, and a point move with planar rows kept and
// a mirror symmetric net kept symmetric. The goal of the whole drag step
// (moves, write-back and fit, under 30 ms on 10 x 10) leaves the moves a
// small share; they grow with the number of points.
#include <benchmark/benchmark.h>

#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include <cmath>
#include <vector>

namespace {

std::vector<Krx3DPoint> BenchNet(int n, bool flat) {
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = -30.0 + 60.0 * j / (n - 1) + 0.2 * std::sin(1.0 * i);
            const double y = 40.0 * i / (n - 1);
            const double z = flat ? 0.0 : 5.0 * std::cos(0.05 * x) * std::sin(0.1 * y + 0.3);
            pts.emplace_back(x, y, z);
        }
    }
    return pts;
}

// kind 0: point move; 1: line move; 2: point move with planar rows and
// symmetry.
void NetMoveStep(benchmark::State& state, int kind, int law) {
    const int n = static_cast<int>(state.range(0));
    // A net mirror symmetric at x = 0 for the symmetry run.
    std::vector<Krx3DPoint> pts = BenchNet(n, kind == 2);
    if (kind == 2) {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n / 2; ++j) {
                const Krx3DPoint& p = pts[static_cast<size_t>(i * n + n - 1 - j)];
                pts[static_cast<size_t>(i * n + j)] = Krx3DPoint(-p[0], p[1], p[2]);
            }
        }
    }
    HevKrUI3DMeshManipData data;
    data.SetNet(n, n, pts);
    data.SetLaw(true, law);
    data.SetLaw(false, law);
    if (kind != 1) {
        data.SetSelection(std::vector<char>(static_cast<size_t>(n * n), 1));
    }
    if (kind == 2) {
        data.EnablePlanarKeeping();
        data.UseAutomaticSymmetryPlane();
        data.SetSymmetryOn(true);
    }
    const int r = n / 2;
    const int c = n / 3;
    const Krx3DPoint start = pts[static_cast<size_t>(r * n + c)];
    data.SetPick(kind != 1, true, r, c, start, 0.3);
    bool first = true;
    double phase = 0.0;
    for (auto _ : state) {
        phase += 0.01;
        const Krx3DPoint position = start + Krx3DVector(0.5 * std::sin(phase), 0.3 * std::cos(phase), 0.2);
        data.Move(position, first, false);
        data.SetReferencePoint(position);
        first = false;
        benchmark::DoNotOptimize(data.points.data());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}

void BM_NetPointMoveLinear(benchmark::State& state) { NetMoveStep(state, 0, 2); }
void BM_NetPointMoveCosine(benchmark::State& state) { NetMoveStep(state, 0, 5); }
void BM_NetLineMove(benchmark::State& state) { NetMoveStep(state, 1, 3); }
void BM_NetPointMovePlanarSymmetric(benchmark::State& state) { NetMoveStep(state, 2, 2); }

}  // namespace

BENCHMARK(BM_NetPointMoveLinear)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetPointMoveCosine)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetLineMove)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetPointMovePlanarSymmetric)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
