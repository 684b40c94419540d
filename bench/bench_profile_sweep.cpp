// The profile operator's whole run (extraction, guide preparation, frames,
// families, the segment solve and fit, the result body), filled as the
// profile feature fills it with its default settings (cubic along and
// across, sections sampled for the fit), against OpenCASCADE's
// BRepOffsetAPI_MakePipeShell sweeping the same profile along the same
// spine, over a family of spines (ProfileSweepFamily.h): helices with their
// control points on the helix and fitted to points of it, of several pitches
// and turns, a planar S-curve, waving planar spines of 1, 4 and 16 spans and
// a 3-D cubic; each alone and with a guide (the peer takes it as its
// auxiliary curve; without one the peer keeps Z as its binormal). The
// profile is the exact circle in the plane normal to the spine at its start;
// the radius 5 on the helices (tolerance 0.01), 2 elsewhere (0.005).
//
// Both results are first checked against the exact sweep, the canal
// surface of the radius about the spine, by the same dense measurement
// (every face sampled, and the exact sections between the spine's knots
// projected onto the faces): a member where either is off by more than the
// tolerance is not timed, and the table says which side and by how much.
// Then ours and the peer alternate run by run in this process after an
// untimed first run (7 runs a side), each side sweeping two copies of the
// member in turn (one lifted along Z), so no timed run starts from the
// curves the run before it has just placed. The table gives ours / peer of
// the fastest and of the median runs. Goal: at most 1.5 on every member.
//
// Run it pinned to one core (taskset -c N). With --benchmark_filter the
// registered benchmarks run instead of the table (one member and side each,
// BM_ProfileSweep/<member>/<guide> and BM_PipeShellPeer/<member>/<guide>),
// for a profiler.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchPeer.h"
#include "operators/profile/tests/ProfileSweepFamily.h"
#include "operators/profile/tests/ProfileSweepPeer.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"
#include "topology/HevKrTopFactory.h"

namespace {

using ProfileSweepFamily::Member;

const std::vector<Member>& Members() {
    static const std::vector<Member> members = ProfileSweepFamily::Family();
    return members;
}

// One member swept both ways on the same B-splines.
struct Scene {
    HevKrRefPtr<KrxNurbsMonoForm> spine, profile, guide;
    ProfileSweepTest::Sweep sweep;
    TopoDS_Wire peerSpine, peerProfile, peerGuide;
    double radius, tolerance;
    bool withGuide;

    // lift moves the whole scene along Z (the same sweep elsewhere).
    Scene(const Member& m, bool guided, double lift = 0.0)
        : radius(m.radius), tolerance(m.tolerance), withGuide(guided) {
        spine = HevKrMakeRef<KrxNurbsMonoForm>(*m.spine);
        if (lift != 0.0) spine->Transform(Krx3x3Matrix(), Krx3DVector(0, 0, lift));
        profile = ProfileSweepFamily::StartCircle(*spine, radius);
        sweep.spine = ProfileSweepTest::CurveBody(spine);
        sweep.profile = ProfileSweepTest::CurveBody(profile);
        sweep.approxTolerance = tolerance;
        // The profile feature's default orders: cubic along and across.
        sweep.orderTypeProfile = 1;
        sweep.orderTypeSpine = 1;
        sweep.approxDerivatives = false;
        peerSpine = ProfileSweepPeer::Wire(*spine);
        peerProfile = ProfileSweepPeer::Wire(*profile);
        if (guided) {
            guide = ProfileSweepFamily::Guide(*spine, radius);
            sweep.guide = ProfileSweepTest::CurveBody(guide);
            peerGuide = ProfileSweepPeer::Wire(*guide);
        }
    }

    HevKrRefPtr<HevKrTopObject> Ours() const {
        HevKrRefPtr<HevKrProfileTopOperator320> op = sweep.Make();
        return sweep.Run(*op);
    }

    TopoDS_Shape Peer() const {
        return ProfileSweepPeer::Pipe(peerSpine, peerProfile, withGuide ? &peerGuide : nullptr, tolerance);
    }
};

void BM_ProfileSweep(benchmark::State& state) {
    const Member& m = Members()[static_cast<std::size_t>(state.range(0))];
    const Scene scenes[2] = {Scene(m, state.range(1) != 0), Scene(m, state.range(1) != 0, 1.0)};
    int turn = 0;
    bool made = true;
    for (auto _ : state) {
        const HevKrRefPtr<HevKrTopObject> result = scenes[turn].Ours();
        made = made && static_cast<bool>(result);
        benchmark::DoNotOptimize(result.Get());
        turn = 1 - turn;
    }
    if (!made) state.SkipWithError("the profile run made no result");
}

void BM_PipeShellPeer(benchmark::State& state) {
    const Member& m = Members()[static_cast<std::size_t>(state.range(0))];
    const Scene scenes[2] = {Scene(m, state.range(1) != 0), Scene(m, state.range(1) != 0, 1.0)};
    int turn = 0;
    bool made = true;
    for (auto _ : state) {
        const TopoDS_Shape shape = scenes[turn].Peer();
        made = made && !shape.IsNull();
        benchmark::DoNotOptimize(shape);
        turn = 1 - turn;
    }
    if (!made) state.SkipWithError("BRepOffsetAPI_MakePipeShell failed");
}

void Arguments(benchmark::internal::Benchmark* b) {
    for (int guide : {0, 1}) {
        for (int i = 0; i < static_cast<int>(Members().size()); ++i) b->Args({i, guide});
    }
}

BENCHMARK(BM_ProfileSweep)->Apply(Arguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeShellPeer)->Apply(Arguments)->Unit(benchmark::kMillisecond);

void Table() {
    const int runs = 7;
    benchpeer::PrintHeader("Profile sweep against BRepOffsetAPI_MakePipeShell, the same B-splines", runs);
    std::vector<std::string> notes;
    for (int guide : {0, 1}) {
        for (const Member& m : Members()) {
            const std::string name = m.name + (guide ? ", guide" : "");
            const Scene scenes[2] = {Scene(m, guide != 0), Scene(m, guide != 0, 1.0)};
            const ProfileSweepTest::DensePolyline axis(*scenes[0].spine, 20000);
            // The untimed first runs, checked against the exact sweep.
            const HevKrRefPtr<HevKrTopObject> ours = scenes[0].Ours();
            const TopoDS_Shape peer = scenes[0].Peer();
            const ProfileSweepFamily::Check a =
                ProfileSweepFamily::Measure(ProfileSweepFamily::ResultTwins(ours), *scenes[0].spine, m.radius, axis);
            const ProfileSweepFamily::Check b =
                ProfileSweepFamily::Measure(ProfileSweepFamily::ShapeSurfaces(peer), *scenes[0].spine, m.radius, axis);
            char line[256];
            std::snprintf(line, sizeof line, "  %-44s faces %d / %d; off the tube %.1e / %.1e; section miss %.1e / %.1e",
                          name.c_str(), a.faces, b.faces, a.offTube, b.offTube, a.sectionMiss, b.sectionMiss);
            notes.push_back(line);
            auto why = [&](const ProfileSweepFamily::Check& c) -> std::string {
                if (c.faces == 0) return "no result";
                if (c.offTube > m.tolerance) return "off the exact sweep by " + std::to_string(c.offTube);
                if (c.sectionMiss > m.tolerance) return "misses the exact sections by " + std::to_string(c.sectionMiss);
                return "";
            };
            const std::string oursWrong = why(a), peerWrong = why(b);
            if (!oursWrong.empty() || !peerWrong.empty()) {
                std::printf("  %-44s not compared: %s%s%s\n", name.c_str(),
                            oursWrong.empty() ? "" : ("ours " + oursWrong).c_str(),
                            !oursWrong.empty() && !peerWrong.empty() ? "; " : "",
                            peerWrong.empty() ? "" : ("the peer " + peerWrong).c_str());
                continue;
            }
            int oursTurn = 0, peerTurn = 0;
            const benchpeer::Side oursSide{[&] {
                                               const bool ok = static_cast<bool>(scenes[oursTurn].Ours());
                                               oursTurn = 1 - oursTurn;
                                               return ok;
                                           },
                                           {}};
            const benchpeer::Side peerSide{[&] {
                                               const bool ok = !scenes[peerTurn].Peer().IsNull();
                                               peerTurn = 1 - peerTurn;
                                               return ok;
                                           },
                                           {}};
            benchpeer::Print(benchpeer::Compare(name, oursSide, peerSide, runs));
        }
    }
    std::printf("\nAgainst the exact sweep (dense; ours / peer):\n");
    for (const std::string& n : notes) std::printf("%s\n", n.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    bool filtered = false;
    for (int i = 1; i < argc; ++i) filtered = filtered || std::strncmp(argv[i], "--benchmark_filter", 18) == 0;
    benchpeer::PinToOneCore();
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (filtered) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        Table();
    }
    benchmark::Shutdown();
    return 0;
}
