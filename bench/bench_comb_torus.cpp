// The comb geometry of the curvature analysis on a rational torus patch (the
// torus (60, 15), a quarter turn around the axis and the tube's outer half,
// as OpenCASCADE's exact B-spline form), 10 iso-curves of 10 teeth each way
// and 10 x 100, against the peer's work for the same points: OpenCASCADE's
// iso-curve of the same surface and its curve properties (GeomLProp_CLProps,
// point and curvature) at every point the comb evaluates, the teeth and the
// envelope between them. Goal: at most 2x the peer. The comb on a bicubic
// of the same size is measured beside it.
#include <benchmark/benchmark.h>

#include <GeomLProp_CLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <vector>

#include "analysis/computations/HevKrCurvatureCombGeometry.h"
#include "analysis/computations/tests/HostSurfacesFromOcct.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

namespace {

Handle(Geom_BSplineSurface) BenchTorus()
{
    Handle(Geom_Surface) torus = new Geom_ToroidalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 60.0, 15.0);
    return HostSurfacesFromOcct::BSplineOf(torus, 0.0, 1.5707963267948966, -1.5707963267948966, 1.5707963267948966);
}

// The tip count of every comb both ways: the points the comb evaluates.
std::vector<int> CombPoints(const HevKrRefPtr<HevKrTopBody>& body, int samples)
{
    std::vector<int> counts;
    for (int direction : {0, 1}) {
        HevKrTopObjectList bases, tips;
        CombExtremes extremes;
        ComputeCurvatureCombs({body}, 3, 0, 10, samples, direction, false, KrxMatPlane(), bases, tips, extremes);
        for (const HevKrRefPtr<HevKrTopObject>& tip : tips) {
            const GeometryRef<ON_Object> object = GetONObjectOf(tip.Get());
            const auto* curve = ON_PolylineCurve::Cast(object.object);
            counts.push_back(curve != nullptr ? curve->PointCount() : 0);
        }
    }
    return counts;
}

void RunComb(benchmark::State& state, const HevKrRefPtr<HevKrTopBody>& body)
{
    const int samples = static_cast<int>(state.range(0));
    std::size_t combs = 0;
    for (auto _ : state) {
        for (int direction : {0, 1}) {
            HevKrTopObjectList bases, tips;
            CombExtremes extremes;
            ComputeCurvatureCombs({body}, 3, 0, 10, samples, direction, false, KrxMatPlane(), bases, tips,
                                  extremes);
            combs += tips.size();
            benchmark::DoNotOptimize(extremes.maximum);
        }
    }
    int points = 0;
    for (int count : CombPoints(body, samples)) points += count;
    state.counters["points"] = points;
    benchmark::DoNotOptimize(combs);
}

void BM_CombGeometryRationalTorus(benchmark::State& state)
{
    RunComb(state, MakeBodyFromBrep(HostSurfacesFromOcct::HostBrep(*BenchTorus())));
}
BENCHMARK(BM_CombGeometryRationalTorus)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_CombGeometryBicubic(benchmark::State& state)
{
    RunComb(state, OrvaneCurvedPatches::Body({OrvaneCurvedPatches::Hood()}));
}
BENCHMARK(BM_CombGeometryBicubic)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The peer: per comb the iso-curve and its properties at as many even points
// as the comb evaluates.
void RunPeer(benchmark::State& state, const Handle(Geom_BSplineSurface)& surface, const HevKrRefPtr<HevKrTopBody>& body)
{
    const int samples = static_cast<int>(state.range(0));
    const std::vector<int> counts = CombPoints(body, samples);
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    double sum = 0.0;
    int points = 0;
    for (auto _ : state) {
        std::size_t comb = 0;
        points = 0;
        for (int direction : {0, 1}) {
            for (int k = 0; k < 10 && comb < counts.size(); ++k, ++comb) {
                const double c = direction == 0 ? u0 + k * (u1 - u0) / 9 : v0 + k * (v1 - v0) / 9;
                const Handle(Geom_Curve) iso = direction == 0 ? surface->UIso(c) : surface->VIso(c);
                const double t0 = direction == 0 ? v0 : u0, t1 = direction == 0 ? v1 : u1;
                const int n = counts[comb];
                GeomLProp_CLProps props(iso, 2, 1e-12);
                for (int i = 0; i < n; ++i) {
                    props.SetParameter(t0 + (t1 - t0) * i / std::max(n - 1, 1));
                    sum += props.Value().X() + props.Curvature();
                }
                points += n;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = points;
}

void BM_PeerIsoCurvePropertiesRationalTorus(benchmark::State& state)
{
    const Handle(Geom_BSplineSurface) torus = BenchTorus();
    RunPeer(state, torus, MakeBodyFromBrep(HostSurfacesFromOcct::HostBrep(*torus)));
}
BENCHMARK(BM_PeerIsoCurvePropertiesRationalTorus)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_PeerIsoCurvePropertiesBicubic(benchmark::State& state)
{
    const HevKrRefPtr<KrxNurbsDiPar> hood = OrvaneCurvedPatches::Hood();
    RunPeer(state, OrvaneOcctTwins::SurfaceTwin(*hood), OrvaneCurvedPatches::Body({hood}));
}
BENCHMARK(BM_PeerIsoCurvePropertiesBicubic)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
