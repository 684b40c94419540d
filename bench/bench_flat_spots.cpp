// The flat-spot search over about 10^5 parameter samples (the vertices of
// the analysis mesh of a bicubic face with a flat middle), plain and refined,
// against OpenCASCADE's surface curvatures (GeomLProp_SLProps) at the same
// samples with the same candidate test. Goal: the plain search at most 2x
// the peer. The refined search runs the point flatness check on every
// candidate; its time is reported beside, with the candidate count.
#include <benchmark/benchmark.h>

#include <GeomLProp_SLProps.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/computations/HevKrTopFlatSpotOperator.h"
#include "operators/base/HevKrTopTessellateBody.h"
#include "framework/HevKrConfig.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

// A radius above this counts as flat; in the peer's loop, one above half of it, 5,000, already
// makes a candidate.
constexpr double kLimit = 10000.0;
constexpr double kSag = 6.8539e-4;

// The tessellation is built from raw pointers to the body and the config, so all three are held
// together. Members are destroyed in reverse order, which releases the tessellation before the two
// it was given.
struct FlatSpotBenchFace {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    HevKrRefPtr<HevKrTopBody> body;
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopTessellateBody> tessellation;
    // Interleaved parameter pairs: sample k sits at 2k and 2k + 1, hence the size() / 2 wherever
    // samples are counted.
    std::vector<double> samples;
    double sag = 0.0;
};

// The face with the sag that gives it 100,673 samples (about 10^5).
const FlatSpotBenchFace& Face() {
    // Built once, on the first call, and shared by the three benchmarks. They call Face() before
    // their loops, so the tessellation stays out of the measured time.
    static const FlatSpotBenchFace face = [] {
        FlatSpotBenchFace f;
        f.surface = OrvaneCurvedPatches::FlatMiddleBicubic(400.0, 4.0);
        f.body = OrvaneCurvedPatches::Body({f.surface});
        f.sag = kSag;
        f.tessellation = HevKrMakeRef<HevKrTopTessellateBody>(f.body.Get(), f.config.Get());
        f.tessellation->SetTolerance(f.sag);
        f.tessellation->Execute();
        const auto faces = OrvaneCurvedPatches::Faces(f.body.Get());
        f.tessellation->GetSamples(faces[0].Get(), f.samples);
        return f;
    }();
    return face;
}

void ClearFlatPoints() {
    HevKrRefPtr<HevKrTopFlatPoints> store;
    HevKrTopFlatPoints::GetInstance(store);
    store->Clear();
}

void BM_FlatSpotSearchPlain(benchmark::State& state) {
    const FlatSpotBenchFace& f = Face();
    HevKrTopFlatSpotOperator search(f.config.Get());
    search.SetInputs(f.body.Get(), f.tessellation.Get());
    search.SetRadii(kLimit, 10.0);
    int flat = 0;
    for (auto _ : state) {
        // Only the search is timed; emptying the shared store, needed before each pass, is not.
        state.PauseTiming();
        ClearFlatPoints();
        state.ResumeTiming();
        flat = search.SearchFace(0);
        benchmark::DoNotOptimize(flat);
    }
    state.counters["samples"] = static_cast<double>(f.samples.size() / 2);
    state.counters["flat"] = flat;
    state.counters["sag"] = f.sag;
    // Scaled by the sample count, the rate reads as samples per second and compares directly
    // across the three benchmarks.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(f.samples.size() / 2));
}
BENCHMARK(BM_FlatSpotSearchPlain)->Unit(benchmark::kMillisecond);

void BM_FlatSpotSearchRefined(benchmark::State& state) {
    const FlatSpotBenchFace& f = Face();
    HevKrTopFlatSpotOperator search(f.config.Get());
    search.SetInputs(f.body.Get(), f.tessellation.Get());
    search.SetRadii(kLimit, 10.0);
    int flat = 0;
    std::size_t candidates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearFlatPoints();
        state.ResumeTiming();
        // Each chunk returns its own count, so the sum has to start from zero in each pass.
        flat = 0;
        const int steps = search.GetFaceStepCount(0);
        for (int c = 0; c < steps; ++c) {
            flat += search.CheckFaceChunk(0, c);
        }
        benchmark::DoNotOptimize(flat);
        // The candidate count is read back from the store outside the timing, and before the next
        // pass clears it.
        state.PauseTiming();
        HevKrRefPtr<HevKrTopFlatPoints> store;
        HevKrTopFlatPoints::GetInstance(store);
        std::vector<double> coordinates, values;
        std::vector<int> indices;
        int count = 0;
        store->GetFaceData(0, coordinates, count, indices, values);
        candidates = indices.size();
        state.ResumeTiming();
    }
    state.counters["samples"] = static_cast<double>(f.samples.size() / 2);
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["flat"] = flat;
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(f.samples.size() / 2));
}
BENCHMARK(BM_FlatSpotSearchRefined)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: the same samples, the smallest principal radius by
// OpenCASCADE, the same candidate and flat tests, the candidates kept.
void BM_OcctSurfaceCurvatures(benchmark::State& state) {
    const FlatSpotBenchFace& f = Face();
    const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*f.surface);
    int flat = 0;
    for (auto _ : state) {
        std::vector<int> indices;
        std::vector<double> values;
        indices.reserve(600);
        values.reserve(600);
        flat = 0;
        // Curvature needs second derivatives, hence the order 2. The object is created without a
        // point, so SetParameters must run before the curvature is queried.
        GeomLProp_SLProps props(twin, 2, 1e-12);
        for (std::size_t k = 0; 2 * k + 1 < f.samples.size(); ++k) {
            props.SetParameters(f.samples[2 * k], f.samples[2 * k + 1]);
            // This value stays where the curvature is undefined, so such a sample passes both
            // tests below and counts as flat.
            double radius = 1.0e30;
            if (props.IsCurvatureDefined()) {
                // The larger absolute curvature gives the smaller radius: 0.02 and -0.005 give c =
                // 0.02 and a radius of 50. A c of 1e-8 or less skips the division, which zero
                // would break, and takes 1e30.
                const double c = std::max(std::fabs(props.MaxCurvature()), std::fabs(props.MinCurvature()));
                radius = c > 1e-8 ? 1.0 / c : 1.0e30;
            }
            // A radius of 6,000 is kept with the value 0.6 but is not flat; 20,000 is kept with
            // 2.0 and counted. Both comparisons are strict, so exactly 10,000 is only a candidate.
            if (radius > 0.5 * kLimit) {
                indices.push_back(static_cast<int>(k));
                values.push_back(radius / kLimit);
                if (radius > kLimit) {
                    ++flat;
                }
            }
        }
        // Nothing else reads the two vectors, so without these calls the compiler could drop the
        // work that fills them.
        benchmark::DoNotOptimize(indices.data());
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["samples"] = static_cast<double>(f.samples.size() / 2);
    state.counters["flat"] = flat;
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(f.samples.size() / 2));
}
BENCHMARK(BM_OcctSurfaceCurvatures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
