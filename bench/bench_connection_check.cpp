// The connection-check geometry against OpenCASCADE's
// LocalAnalysis_SurfaceContinuity (order G2) at the same samples of the same
// surfaces. The check measures at the samples and then searches each edge
// for its largest G0, G1 and G2 (a bounded search between the samples); the
// peer measures at the samples only. Goal: at most 1.5x the peer at the
// samples.
//
// The registered benchmarks run the bulging strip (16 shared edges whose
// gap, crease and curvature vary along them) at 1, 20 and 40 samples, all
// four levels asked as the analysis asks them. The table then runs the
// family: strips of bicubic patches sharing 1, 4 and 16 edges, the crease constant, varying smoothly (with a gap that comes and
// goes) or with a narrow bump between two samples, and the bulging strip, at
// 1, 20 and 40 samples, ours asked up to G2 as the peer is; ours and the peer
// in one process pinned to one core, the sides alternating: ours / peer as
// min and median of 9 runs. The check keeps its conversions of unchanged
// faces and trims for the next check; the rows "first check" measure each
// member at 20 samples on a new copy of its brep every time (copied before
// the call, not timed), so that every face and trim is converted again.
#include <benchmark/benchmark.h>

#include "bench/BenchPeer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/computations/HevKrConnectionGeometry.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneCreaseStrips.h"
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

// The peer at the samples of every edge of a strip of patches meeting on iso
// lines (side u = 1 of patch e against side u = 0 of patch e + 1), the
// samples as the check places them along side 1.
double PeerAtSamplesOf(const std::vector<Handle(Geom_BSplineSurface)>& surfaces, int samples) {
    double sum = 0.0;
    for (std::size_t e = 0; e + 1 < surfaces.size(); ++e) {
        for (int k = 0; k < samples; ++k) {
            const double v = samples > 1 ? static_cast<double>(k) / (samples - 1) : 0.0;
            LocalAnalysis_SurfaceContinuity peer(surfaces[e], 1.0, v, surfaces[e + 1], 0.0, v, GeomAbs_G2);
            if (peer.IsDone()) {
                sum += peer.C0Value() + peer.G1Angle() + peer.G2CurvatureGap();
            }
        }
    }
    return sum;
}

void PrintTable() {
    struct Member {
        std::string name;
        OrvaneTestBreps::Description d;
    };
    std::vector<Member> members;
    using OrvaneCreaseStrips::Crease;
    for (const int edges : {1, 4, 16}) {
        for (const Crease c : {Crease::Constant, Crease::Smooth, Crease::Bump}) {
            members.push_back({std::to_string(edges) + " edges, " + OrvaneCreaseStrips::CreaseName(c),
                               OrvaneCreaseStrips::CreaseStrip(edges, c, c == Crease::Smooth ? 0.02 : 0.0)});
        }
    }
    members.push_back({"16 edges, bulging", OrvaneTestBreps::BulgingStrip(kBenchEdges + 1)});
    double sink = 0.0;
    benchpeer::PrintHeader(
        "ComputeConnectionPolylines up to G2 against LocalAnalysis_SurfaceContinuity (G2) at the samples");
    for (const Member& member : members) {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(member.d);
        const ON_Brep original(*twins.brep);
        const std::vector<HevKrRefPtr<HevKrTopBody>> bodies{
            MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()))};
        std::vector<Handle(Geom_BSplineSurface)> surfaces;
        for (const auto& face : member.d.faces) {
            surfaces.push_back(OrvaneTestBreps::ToOcctSurface(face.surface));
        }
        for (const int samples : {1, 20, 40}) {
            const benchpeer::Side ours{[&] {
                                           ConnectionPolylineLists lists;
                                           ContinuityExtremes records;
                                           ComputeConnectionPolylines(bodies, samples, false, 2, 1.0, 0.01, 0.5, 1.0,
                                                                      1.0, lists, records);
                                           sink += records[0].value;
                                           return true;
                                       },
                                       nullptr};
            const benchpeer::Side peer{[&] {
                                           sink += PeerAtSamplesOf(surfaces, samples);
                                           return true;
                                       },
                                       nullptr};
            benchpeer::Print(benchpeer::Compare(member.name + ", " + std::to_string(samples) + " samples", ours, peer));
        }
        // A first check: a new copy of the brep before every call (the two
        // copies before it kept alive, so that the new one's faces and trims
        // lie elsewhere in memory and are converted afresh).
        std::vector<HevKrRefPtr<HevKrTopBody>> copies;
        const benchpeer::Side first{[&] {
                                        ConnectionPolylineLists lists;
                                        ContinuityExtremes records;
                                        ComputeConnectionPolylines({copies.back()}, 20, false, 2, 1.0, 0.01, 0.5,
                                                                   1.0, 1.0, lists, records);
                                        sink += records[0].value;
                                        return true;
                                    },
                                    [&] {
                                        if (copies.size() >= 3) {
                                            copies.erase(copies.begin());
                                        }
                                        copies.push_back(MakeBodyFromBrep(
                                            GeometryRef<ON_Brep>::Owning(new ON_Brep(original))));
                                    }};
        const benchpeer::Side peer{[&] {
                                       sink += PeerAtSamplesOf(surfaces, 20);
                                       return true;
                                   },
                                   nullptr};
        benchpeer::Print(benchpeer::Compare(member.name + ", 20 samples, first check", first, peer));
    }
    benchmark::DoNotOptimize(sink);
}

}  // namespace

int main(int argc, char** argv) { return benchpeer::RunPinned(argc, argv, PrintTable); }
