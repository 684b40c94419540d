// The four-sided fill of long boundaries kept exactly, against
// BRepOffsetAPI_MakeFilling on the same four curves, in one process pinned
// to one core, the two sides alternating: four wavy cubics of n control
// points each around a 100 x 100 square (n = 16, 32, 48, 60, 64, 100),
// so that the patch needs n control points per direction. Prints ours /
// peer as min and median per n, the growth of both from 16 to 64, and each
// patch's largest distance from its boundaries (dense samples projected onto
// the patch by OpenCASCADE, for both results alike).
#include <benchmark/benchmark.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "bench/BenchPeer.h"
#include "operators/segments/tests/HFillTestSupport.h"
#include "testing/KrxTestCurves.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

using namespace HFillTest;

constexpr double kPi = 3.14159265358979323846;

// Four cubics head to tail around the square, each of n control points on
// uniform knots, waving up and down (n / 4 waves, zero at the corners) and
// sideways, so that no coarser curve follows them.
struct LongSides {
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves;
    std::vector<Handle(Geom_BSplineCurve)> twins;
    Handles bodies;
};

const LongSides& Sides(int n) {
    static std::map<int, LongSides> cache;
    auto found = cache.find(n);
    if (found != cache.end()) return found->second;
    const double c[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    LongSides out;
    for (int s = 0; s < 4; ++s) {
        const double* a = c[s];
        const double* b = c[(s + 1) % 4];
        const double nx = (b[1] - a[1]) / 100.0, ny = -(b[0] - a[0]) / 100.0;
        std::vector<double> points;
        for (int k = 0; k < n; ++k) {
            const double t = static_cast<double>(k) / (n - 1);
            const double waves = std::max(1, n / 4) + 0.5 * s;
            const double z = (3.0 + s) * std::sin(waves * kPi * t) * std::sin(kPi * t);
            const double out = 2.0 * std::sin(2.0 * kPi * t) * std::sin(kPi * t * (1 + s % 2));
            points.insert(points.end(), {a[0] + t * (b[0] - a[0]) + out * nx, a[1] + t * (b[1] - a[1]) + out * ny, z});
        }
        HevKrRefPtr<KrxNurbsMonoForm> curve = KrxTestCurves::Polynomial(points, 4);
        out.curves.push_back(curve);
        out.twins.push_back(OrvaneOcctTwins::CurveTwin(*curve));
        out.bodies.push_back(CurveBody(curve));
    }
    return cache.emplace(n, std::move(out)).first->second;
}

HevKrRefPtr<KrxNurbsDiPar> RunFill(int n) {
    auto fill = MakeFill(Sides(n).bodies, {0, 0, 0, 0});
    fill->SetTolerances(0.001, NewNormalTolerance(), 0.1, 0.1);
    fill->SetKnotFlags(true, true, true, true, false, false);
    fill->Run();
    return ResultSurface(*fill);
}

TopoDS_Face MakeFilling(int n) {
    BRepOffsetAPI_MakeFilling filling;
    for (const Handle(Geom_BSplineCurve)& c : Sides(n).twins) filling.Add(BRepBuilderAPI_MakeEdge(c).Edge(), GeomAbs_C0);
    filling.Build();
    return filling.IsDone() ? TopoDS::Face(filling.Shape()) : TopoDS_Face();
}

double BoundaryDeviation(int n, const Handle(Geom_Surface) & surface) {
    if (surface.IsNull()) return -1.0;
    double largest = 0.0;
    for (const Handle(Geom_BSplineCurve)& c : Sides(n).twins) {
        const int samples = 8 * n;
        for (int i = 0; i <= samples; ++i) {
            const double t = c->FirstParameter() + (c->LastParameter() - c->FirstParameter()) * i / samples;
            GeomAPI_ProjectPointOnSurf foot(c->Value(t), surface);
            largest = std::max(largest, foot.NbPoints() > 0 ? foot.LowerDistance() : 1e300);
        }
    }
    return largest;
}

void BM_FillCounts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RunFill(static_cast<int>(state.range(0))).Get());
}
void BM_MakeFillingCounts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MakeFilling(static_cast<int>(state.range(0))).IsNull());
}
BENCHMARK(BM_FillCounts)->Arg(16)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFillingCounts)->Arg(16)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);

void Table() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = 5;
    benchpeer::PrintHeader("Fill of long exact boundaries against BRepOffsetAPI_MakeFilling (C0)", runs);
    std::map<int, benchpeer::Row> rows;
    for (int n : {16, 32, 48, 60, 64, 100}) {
        const benchpeer::Side ours{[n] { return RunFill(n).Get() != nullptr; }, {}};
        const benchpeer::Side peer{[n] { return !MakeFilling(n).IsNull(); }, {}};
        char name[64];
        std::snprintf(name, sizeof name, "%d control points per side", n);
        rows[n] = benchpeer::Compare(name, ours, peer, runs, 0.01);
        benchpeer::Print(rows[n]);
    }
    std::printf("\nGrowth from 16 to 64 control points (min): ours %.2fx, peer %.2fx\n",
                rows[64].ours.min / rows[16].ours.min, rows[64].peer.min / rows[16].peer.min);
    std::printf("\nLargest boundary distance (8 n samples per side, projected onto the patch):\n");
    for (int n : {16, 60, 100}) {
        const HevKrRefPtr<KrxNurbsDiPar> ours = RunFill(n);
        const TopoDS_Face peer = MakeFilling(n);
        std::printf("  n = %3d: ours %.2e (%d x %d control points), peer %.2e\n", n,
                    BoundaryDeviation(n, ours ? Handle(Geom_Surface)(OrvaneOcctTwins::SurfaceTwin(*ours)) : Handle(Geom_Surface)()),
                    ours ? ours->GetNumberOfControlPointsU() : 0, ours ? ours->GetNumberOfControlPointsV() : 0,
                    BoundaryDeviation(n, peer.IsNull() ? Handle(Geom_Surface)() : BRepAdaptor_Surface(peer).Surface().Surface()));
    }
}

}  // namespace

int main(int argc, char** argv) { return benchpeer::RunPinned(argc, argv, Table); }
