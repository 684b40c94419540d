// The connection-check geometry on a strip of 17 patches (16 shared edges
// whose gap, crease and curvature vary along them) at 20 samples per edge,
// against OpenCASCADE's LocalAnalysis_SurfaceContinuity (order G2) at the
// same samples of the same surfaces. Goal: at most 2x the peer at 20
// samples; 1 and 40 samples part the cost per edge (the trims' curves on
// their faces, the first, global projection) from the cost per sample.
//
// The check also scans G2 densely along every edge (KrxContactScanCount
// points and the golden refinement of its three largest maxima): the second
// peer measures those points too (G2 only), so that the two do the same
// number of measurements.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "analysis/computations/HevKrConnectionGeometry.h"
#include "kernel/continuity/KrxContactCurvature.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

#include <GeomAbs_Shape.hxx>
#include <Geom_BSplineSurface.hxx>
#include <LocalAnalysis_SurfaceContinuity.hxx>

namespace {

constexpr int kBenchEdges = 16;

void BM_ConnectionCheckGeometry(benchmark::State& state) {
    OrvaneTestBreps::Twins strip = OrvaneTestBreps::Build(OrvaneTestBreps::BulgingStrip(kBenchEdges + 1));
    const std::vector<HevKrRefPtr<HevKrTopBody>> bodies{
        MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(strip.brep.release()))};
    const int samples = static_cast<int>(state.range(0));
    std::size_t teeth = 0;
    for (auto _ : state) {
        ConnectionPolylineLists lists;
        ContinuityExtremes records;
        ComputeConnectionPolylines(bodies, samples, false, 3, 1.0, 0.01, 0.5, 1.0, 1.0, lists, records);
        teeth = lists[5].size() + lists[6].size() + lists[7].size() + lists[8].size();
        benchmark::DoNotOptimize(records[0].value);
    }
    state.counters["edges"] = kBenchEdges;
    state.counters["teeth"] = static_cast<double>(teeth);
}
BENCHMARK(BM_ConnectionCheckGeometry)->Arg(20)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

// The peer's faces of the strip the check measures.
std::vector<Handle(Geom_BSplineSurface)> PeerStrip() {
    const OrvaneTestBreps::Description d = OrvaneTestBreps::BulgingStrip(kBenchEdges + 1);
    std::vector<Handle(Geom_BSplineSurface)> surfaces;
    for (const auto& face : d.faces) {
        surfaces.push_back(OrvaneTestBreps::ToOcctSurface(face.surface));
    }
    return surfaces;
}

// The peer's position, angle and curvature figures at the check's samples of
// edge e.
double PeerAtSamples(const std::vector<Handle(Geom_BSplineSurface)>& surfaces, int e, int samples) {
    double sum = 0.0;
    for (int k = 0; k < samples; ++k) {
        const double v = samples > 1 ? static_cast<double>(k) / (samples - 1) : 0.0;
        LocalAnalysis_SurfaceContinuity peer(surfaces[e], 1.0, v, surfaces[e + 1], 0.0, v, GeomAbs_G2);
        if (peer.IsDone()) {
            sum += peer.C0Value() + peer.G1Angle() + peer.G2CurvatureGap();
        }
    }
    return sum;
}

void BM_LocalAnalysisSurfaceContinuityPeer(benchmark::State& state) {
    const std::vector<Handle(Geom_BSplineSurface)> surfaces = PeerStrip();
    const int samples = static_cast<int>(state.range(0));
    double sum = 0.0;
    for (auto _ : state) {
        for (int e = 0; e < kBenchEdges; ++e) {
            sum += PeerAtSamples(surfaces, e, samples);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["edges"] = kBenchEdges;
}
BENCHMARK(BM_LocalAnalysisSurfaceContinuityPeer)->Arg(20)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_LocalAnalysisSurfaceContinuityPeerSamePoints(benchmark::State& state) {
    const std::vector<Handle(Geom_BSplineSurface)> surfaces = PeerStrip();
    const int samples = static_cast<int>(state.range(0));
    // The dense scan of a one-span edge and its refinement (3 maxima, 22
    // evaluations each), G2 only.
    const int dense = std::max(KrxContactScanCount(1), 4 * std::max(samples - 1, 1) + 1) + 3 * 22;
    double sum = 0.0;
    for (auto _ : state) {
        for (int e = 0; e < kBenchEdges; ++e) {
            sum += PeerAtSamples(surfaces, e, samples);
            for (int k = 0; k < dense; ++k) {
                const double v = static_cast<double>(k) / (dense - 1);
                LocalAnalysis_SurfaceContinuity peer(surfaces[e], 1.0, v, surfaces[e + 1], 0.0, v, GeomAbs_G2);
                if (peer.IsDone()) {
                    sum += peer.G2CurvatureGap();
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["edges"] = kBenchEdges;
    state.counters["points"] = samples + dense;
}
BENCHMARK(BM_LocalAnalysisSurfaceContinuityPeerSamePoints)->Arg(20)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
