// The profile operator's whole run (extraction, guide preparation, frames,
// families, the segment solve and fit, the result body), filled as the
// profile feature fills it with its default settings (cubic along and
// across, sections sampled for the fit), against OpenCASCADE's
// BRepOffsetAPI_MakePipeShell sweeping the same profile along the same
// spine. Run it pinned to one core (taskset -c N); every case is repeated
// five times and the table gives ours / peer as the ratio of the fastest and
// of the median runs.
//
// Scenes (the first argument):
// - 0, 1, 2: a planar cubic in the XY plane waving along X, cut to its first
//   1, 4 and 16 spans, so that every span carries the same shape; a circle of
//   radius 2 about the spine start, across the start tangent (tolerance
//   0.005);
// - 3: a circle of radius 5 along a one-turn cubic helix (radius 40, pitch
//   30, 40 control points), in the plane normal to the helix (tolerance
//   0.01);
// - 4: a circle of radius 2 along a 3-D cubic of 6 spans through the points
//   (12 i, 5 sin 0.9 i, 3 cos 0.6 i) (tolerance 0.005).
// With the guide (the second argument 1) the guide is the spine lifted by
// the radius along Z and the circle starts on it: the peer takes it as its
// auxiliary curve; without one the peer keeps Z as its binormal. The goals:
// at most 1.5 times the peer's time, and time linear in the spans.
//
// Per case, after the timed runs, the result's faces are counted and its
// deviation from the exact tube (every sampled point at the radius from the
// spine, by brute force against a dense polyline of the spine) is measured
// ("deviation", against the tolerance). Two copies of each scene, one
// lifted along Z, are swept in turn, so no timed run starts from the curves
// the run before it has just placed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/profile/tests/ProfileSweepPeer.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr int kBenchSweepScenes = 5;
const char* const kBenchSweepNames[kBenchSweepScenes] = {"planar 1", "planar 4", "planar 16", "helix", "3-D 6"};

// A cubic through the control points on uniform knots of the given spans.
HevKrRefPtr<KrxNurbsMonoForm> BenchSweepCubic(int spans, const std::vector<Krx3DPoint>& points) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(k);
        mults.push_back(k == 0 || k == spans ? 4 : 1);
    }
    return ProfileSweepTest::Curve(4, knots, mults, points);
}

HevKrRefPtr<KrxNurbsMonoForm> BenchSweepSpine(int scene) {
    if (scene == 3) return ProfileSweepTest::Helix(40.0, 30.0, 1.0, 37);
    std::vector<Krx3DPoint> points;
    if (scene == 4) {
        for (int i = 0; i < 9; ++i) points.emplace_back(12.0 * i, 5.0 * std::sin(0.9 * i), 3.0 * std::cos(0.6 * i));
        return BenchSweepCubic(6, points);
    }
    const int spans = scene == 0 ? 1 : scene == 1 ? 4 : 16;
    for (int i = 0; i < spans + 3; ++i) points.emplace_back(10.0 * i, 6.0 * std::sin(0.8 * i), 0.0);
    return BenchSweepCubic(spans, points);
}

double BenchSweepRadius(int scene) { return scene == 3 ? 5.0 : 2.0; }
double BenchSweepTolerance(int scene) { return scene == 3 ? 0.01 : 0.005; }

struct BenchSweepScene {
    HevKrRefPtr<KrxNurbsMonoForm> spine, profile, guide;
    ProfileSweepTest::Sweep sweep;
    TopoDS_Wire peerSpine, peerProfile, peerGuide;
    double radius, tolerance;

    // lift moves the whole scene along Z (the same sweep elsewhere).
    BenchSweepScene(int scene, bool withGuide, double lift = 0.0)
        : radius(BenchSweepRadius(scene)), tolerance(BenchSweepTolerance(scene)) {
        spine = BenchSweepSpine(scene);
        if (lift != 0.0) spine->Transform(Krx3x3Matrix(), Krx3DVector(0, 0, lift));
        Krx3DPoint p;
        Krx3DVector tangent;
        ProfileSweepTest::PointAndTangent(*spine, spine->GetStartParameter(), p, tangent);
        Krx3DVector across = tangent.Cross(Krx3DVector(0, 0, 1));
        across.Normalize();
        // The circle starts on the side of Z, in the plane normal to the
        // spine (where the spine climbs, its start leans off Z).
        Krx3DVector up = across.Cross(tangent);
        up.Normalize();
        profile = ProfileSweepTest::ExactCircle(p, radius, up, across);
        sweep.spine = ProfileSweepTest::CurveBody(spine);
        sweep.profile = ProfileSweepTest::CurveBody(profile);
        sweep.approxTolerance = tolerance;
        // The profile feature's default orders: cubic along and across.
        sweep.orderTypeProfile = 1;
        sweep.orderTypeSpine = 1;
        sweep.approxDerivatives = false;
        peerSpine = ProfileSweepPeer::Wire(*spine);
        peerProfile = ProfileSweepPeer::Wire(*profile);
        if (withGuide) {
            guide = HevKrMakeRef<KrxNurbsMonoForm>(*spine);
            guide->Transform(Krx3x3Matrix(), Krx3DVector(0, 0, radius));
            sweep.guide = ProfileSweepTest::CurveBody(guide);
            peerGuide = ProfileSweepPeer::Wire(*guide);
        }
    }
};

void BM_ProfileSweep(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const bool withGuide = state.range(1) != 0;
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    // Two copies of the scene, one lifted, swept in turn: a run may keep
    // what it found for curves it has just seen, and each timed run is to
    // start from curves other than the last run's.
    const BenchSweepScene scenes[2] = {BenchSweepScene(scene, withGuide), BenchSweepScene(scene, withGuide, 1.0)};
    bool made = true;
    HevKrRefPtr<HevKrTopObject> results[2];
    int errorCode = 0;
    int turn = 0;
    for (auto _ : state) {
        HevKrRefPtr<HevKrProfileTopOperator320> op = scenes[turn].sweep.Make();
        results[turn] = scenes[turn].sweep.Run(*op);
        errorCode = op->errorCode;
        made = made && static_cast<bool>(results[turn]);
        benchmark::DoNotOptimize(results[turn].Get());
        turn = 1 - turn;
    }
    if (!made) {
        state.SkipWithError(("the profile run made no result, errorCode " + std::to_string(errorCode)).c_str());
        return;
    }
    state.counters["faces"] = static_cast<double>(ProfileSweepTest::ResultSurfaces(results[0]).size());
    const ProfileSweepTest::DensePolyline axis(*scenes[0].spine, 20000);
    state.counters["deviation"] = ProfileSweepTest::CanalDeviation(results[0], axis, scenes[0].radius);
}

void BM_PipeShellPeer(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const bool withGuide = state.range(1) != 0;
    const BenchSweepScene s(scene, withGuide);
    bool made = true;
    TopoDS_Shape shape;
    for (auto _ : state) {
        shape = ProfileSweepPeer::Pipe(s.peerSpine, s.peerProfile, withGuide ? &s.peerGuide : nullptr, s.tolerance);
        made = made && !shape.IsNull();
        benchmark::DoNotOptimize(shape);
    }
    if (!made) {
        state.SkipWithError("BRepOffsetAPI_MakePipeShell failed");
        return;
    }
    state.counters["faces"] = ProfileSweepPeer::FaceCount(shape);
}

// Ours and the peer per scene, alone and with the guide: the fastest and
// the median times, their ratios, and ours per span of the planar spines.
class BenchSweepTable : public BenchTableReporter {
public:
    BenchSweepTable() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\nProfile sweep against the pipe shell (ms; ours / peer of the fastest and of the median runs)\n");
        std::printf("%-10s %6s %10s %10s %10s %10s %9s %9s\n", "scene", "guide", "ours min", "peer min", "ours med",
                    "peer med", "min", "median");
        for (int guide : {0, 1}) {
            for (int scene = 0; scene < kBenchSweepScenes; ++scene) {
                const std::string arg = "/" + std::to_string(scene) + "/" + std::to_string(guide) + "/repeats:5";
                const double* oursMin = FastestOf("BM_ProfileSweep" + arg);
                const double* peerMin = FastestOf("BM_PipeShellPeer" + arg);
                const double* oursMedian = TimeOf("BM_ProfileSweep" + arg);
                const double* peerMedian = TimeOf("BM_PipeShellPeer" + arg);
                if (oursMin == nullptr && peerMin == nullptr) continue;
                std::printf("%-10s %6d", kBenchSweepNames[scene], guide);
                for (const double* t : {oursMin, peerMin, oursMedian, peerMedian}) {
                    if (t != nullptr) {
                        std::printf(" %10.3f", *t);
                    } else {
                        std::printf(" %10s", "-");
                    }
                }
                for (const auto& pair : {std::make_pair(oursMin, peerMin), std::make_pair(oursMedian, peerMedian)}) {
                    if (pair.first != nullptr && pair.second != nullptr && *pair.second > 0.0) {
                        std::printf(" %9.2f", *pair.first / *pair.second);
                    } else {
                        std::printf(" %9s", "-");
                    }
                }
                std::printf("\n");
            }
        }
    }
};

void BenchSweepArguments(benchmark::internal::Benchmark* b) {
    for (int guide : {0, 1}) {
        for (int scene = 0; scene < kBenchSweepScenes; ++scene) b->Args({scene, guide});
    }
}

}  // namespace

BENCHMARK(BM_ProfileSweep)->Apply(BenchSweepArguments)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeShellPeer)->Apply(BenchSweepArguments)->Repetitions(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BenchSweepTable reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
