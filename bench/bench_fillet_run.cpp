// The whole fillet run of the operator (segments, fitting, gaps, improver,
// trims, assembly, join with the trimmed supports) on two 100 x 100 planes
// meeting at 90 degrees with radius 5, against OpenCASCADE's
// BRepFilletAPI_MakeFillet on the same supports; then the same run on
// planes split into n strip faces across the fillet (n = 4, 16, 64), to see
// how the time grows with the face count. Prints both times, their ratio,
// the radius error of our fillet face (largest |distance to the closed-form
// centre line - r| over 50 x 10 samples) and the run's fitting deviation.
#include <benchmark/benchmark.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr double kRadius = 5.0;
constexpr double kSide = 100.0;

// The floor z = 0 (y in [0, 100]) or the wall y = 0 (z in [0, 100]) as n
// faces, each 100 / n along x, joined into one body.
HevKrRefPtr<HevKrTopBody> Support(bool wall, int n) {
    std::vector<HevKrRefPtr<HevKrTopObject>> strips;
    for (int k = 0; k < n; ++k) {
        const double o[3] = {kSide * k / n, 0, 0}, du[3] = {1, 0, 0};
        const double floorDir[3] = {0, 1, 0}, wallDir[3] = {0, 0, 1};
        strips.push_back(HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(
            fillet_test::MakePlane(o, du, wall ? wallDir : floorDir, 0.0, kSide / n, 0.0, kSide))));
    }
    if (n == 1) return HevKrRefPtr<HevKrTopBody>(strips[0]);
    HevKrTopAssembleOperator assemble(strips, nullptr);
    assemble.SetTolerances(0.01, 0.001);
    assemble.Execute();
    HevKrRefPtr<HevKrTopObject> joined;
    int count = 0;
    assemble.GetResultInfo(joined, count);
    return HevKrRefPtr<HevKrTopBody>(joined);
}

struct Outcome {
    bool done = false;
    int trimmed = 0;
    double deviation = -1.0;
    double radiusError = -1.0;
};

Outcome RunOurs(int n, bool measure) {
    Outcome out;
    HevKrRefPtr<HevKrTopFilletOperator> op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
    HevKrTopFilletOperator310& run = static_cast<HevKrTopFilletOperator310&>(*op);
    run.SetRadii(kRadius, kRadius, 1.5, 0);
    run.support1 = HevKrRefPtr<HevKrTopObject>(Support(false, n));
    run.support2 = HevKrRefPtr<HevKrTopObject>(Support(true, n));
    // The floor's faces face up (+z), the wall's -y (x cross z): the fillet
    // lies above the floor and in front of the wall.
    run.support1Orientation = 1;
    run.support2Orientation = -1;
    run.firstAttempt = true;
    run.SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    run.SetTrimOptions(1, 1, 0);
    out.done = run.Run(out.trimmed);
    out.deviation = run.resultDeviation;
    if (!out.done || !measure || !run.resultCopy) return out;
    TopoDS_Shape shape;
    const ON_Brep* brep = OperatorTest::BrepOf(run.resultCopy.Get());
    if (brep == nullptr || !zh::ToShape(*brep, 1e-6, shape)) return out;
    out.radiusError = 0.0;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const BRepAdaptor_Surface surface(face, false);
        for (int i = 0; i < 50; ++i) {
            for (int j = 0; j < 10; ++j) {
                const gp_Pnt p = surface.Value(u0 + (u1 - u0) * i / 49.0, v0 + (v1 - v0) * j / 9.0);
                out.radiusError =
                    std::max(out.radiusError, std::fabs(std::hypot(p.Y() - kRadius, p.Z() - kRadius) - kRadius));
            }
        }
    }
    return out;
}

void BM_OurRun(benchmark::State& state) {
    GetBoundTopFactory(nullptr);
    const int n = static_cast<int>(state.range(0));
    Outcome out;
    for (auto _ : state) {
        out = RunOurs(n, false);
        benchmark::DoNotOptimize(out.done);
    }
    if (!out.done) state.SkipWithError("the run gave no result");
}

void BM_Peer(benchmark::State& state) {
    const fillet_peer::Shell shell = fillet_peer::Wedge(kSide);
    if (!shell.error.empty()) {
        state.SkipWithError(shell.error.c_str());
        return;
    }
    for (auto _ : state) {
        const fillet_peer::Fillet f = fillet_peer::MakeFillet(shell, kRadius);
        benchmark::DoNotOptimize(f.faces.size());
    }
}

BENCHMARK(BM_OurRun)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer)->Unit(benchmark::kMillisecond);

template <class F>
double BestMilliseconds(F call) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int batch = 0; batch < 5; ++batch) {
        const Clock::time_point start = Clock::now();
        call();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GetBoundTopFactory(nullptr);
    const fillet_peer::Shell shell = fillet_peer::Wedge(kSide);
    const double tPeer = BestMilliseconds([&] {
        const fillet_peer::Fillet f = fillet_peer::MakeFillet(shell, kRadius);
        benchmark::DoNotOptimize(f.faces.size());
    });
    std::printf("\nFillet run, two planes at 90 degrees, radius %g, both supports trimmed and joined\n"
                "(best of 5 runs, ms; peer: BRepFilletAPI_MakeFillet on the common edge)\n",
                kRadius);
    std::printf("  %-10s %10s %10s %9s %14s %12s\n", "faces", "ours", "peer", "ratio", "radius error", "deviation");
    double first = -1.0;
    for (int n : {1, 4, 16, 64}) {
        const Outcome out = RunOurs(n, true);
        if (!out.done) {
            std::printf("  %-10d the run gave no result\n", n);
            continue;
        }
        const double t = BestMilliseconds([&] { benchmark::DoNotOptimize(RunOurs(n, false).done); });
        if (first < 0.0) first = t;
        std::printf("  %-10d %10.2f %10.2f %9.2f %14.2e %12.2e   time / (n log2(2n)) of n = 1: %.2f%s\n", n, t,
                    tPeer, t / tPeer, out.radiusError, out.deviation, t / (first * n * std::log2(2.0 * n)),
                    n == 1 && t > 2.0 * tPeer ? "  (above the goal of 2)" : "");
    }
    return 0;
}
