// Deviation measures on a pair of bicubic faces: ComputeMinMaxDistance (edge
// and face samples at the Greville abscissae, their midpoints and the knots)
// and HevKrTopFaceDeviation (a 20 x 20 grid) against OpenCASCADE's
// BRepExtrema_DistShapeShape from each of the same sample points to the
// reference face. The time per sample is reported as the counter
// "per_sample" (seconds per sample); after the runs a summary prints the
// ratios and the misses against a brute force (dense sampling of the
// reference refined by the kernel's projection) over the same parameters.
#include <benchmark/benchmark.h>

#include "operators/base/HevKrTopDeviationOperator.h"
#include "analysis/computations/HevKrTopFaceDeviation.h"
#include "operators/base/tests/DeviationTestSupport.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Shared by the operator's constructor argument and by the grid built in ThePair, so the kernel,
// the peer and the brute force are all meant to measure the same 20 x 20 = 400 points.
constexpr int kGrid = 20;

// One measured face and one reference face, with the points sampled on the measured one. The peer
// shape is the reference again in OpenCASCADE form, so distances from either library answer the
// same question.
struct Pair {
    HevKrRefPtr<KrxNurbsDiPar> measured;
    HevKrRefPtr<KrxNurbsDiPar> reference;
    TraceTestSurfaces::FaceBody measuredBody;
    TraceTestSurfaces::FaceBody referenceBody;
    TopoDS_Face peer;
    std::vector<Krx3DPoint> minMaxSamples;  // the face grid of ComputeMinMaxDistance
    int edgeSamples = 0;
    std::vector<Krx3DPoint> gridSamples;    // the face deviation's grid
};

// Built once, on the first call, by the lambda that initialises the static. The benchmarks fetch
// it before their timed loops, so the setup is not measured. They all share this one object, and a
// change made through the reference would reach the later runs and the final summary.
Pair& ThePair() {
    static Pair pair = [] {
        Pair p;
        // Kept in a variable because the kernel reference and the OpenCASCADE face must come from
        // the same description; otherwise the peer would be measured against another surface.
        const DeviationTest::Spec refSpec = DeviationTest::Bicubic(-4.0, 1.5, 0.5, 18.0, -4.0);
        p.measured = DeviationTest::Kernel(DeviationTest::Bicubic(0.0, 0.0, 1.0));
        p.reference = DeviationTest::Kernel(refSpec);
        p.measuredBody = TraceTestSurfaces::MakeFace(p.measured);
        p.referenceBody = TraceTestSurfaces::MakeFace(p.reference);
        p.peer = DeviationTest::Occt(refSpec);
        std::vector<double> us, vs;
        p.measured->GetKnotVectorU().GetSampleParameters(us, 2, true, 0, 0);
        p.measured->GetKnotVectorV().GetSampleParameters(vs, 2, true, 0, 0);
        // Every u is paired with every v, giving us.size() * vs.size() face points.
        for (double u : us) {
            for (double v : vs) {
                const double uv[2] = {u, v};
                Krx3DPoint q;
                p.measured->EvaluatePointTo(uv, q);
                p.minMaxSamples.push_back(q);
            }
        }
        // The four boundary edges carry the same knot vectors.
        p.edgeSamples = static_cast<int>(2 * us.size() + 2 * vs.size());
        for (int i = 0; i < kGrid; ++i) {
            for (int j = 0; j < kGrid; ++j) {
                // Dividing by 19 rather than 20 makes both ends part of the grid: index 0 gives 0,
                // index 10 about 0.526 and index 19 exactly 1. The inner index j drives u.
                const double uv[2] = {j / (kGrid - 1.0), i / (kGrid - 1.0)};
                Krx3DPoint q;
                p.measured->EvaluatePointTo(uv, q);
                p.gridSamples.push_back(q);
            }
        }
        return p;
    }();
    return pair;
}

std::map<std::string, double>& PerSample() {
    static std::map<std::string, double> times;
    return times;
}

void Record(benchmark::State& state, const std::string& name, int samples) {
    // The library multiplies the value by the iteration count and divides by the time; the invert
    // flag then turns the rate round. With 400 samples, 10 iterations and 2 s, that is 2,000
    // samples per second, reported as 0.0005 s per sample.
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    PerSample()[name] = samples;
}

void BM_ComputeMinMaxDistance(benchmark::State& state) {
    Pair& p = ThePair();
    double minimum = 0.0, maximum = 0.0;
    for (auto _ : state) {
        // A new operator for each iteration keeps results of the previous one out, and its
        // construction is part of the measured time.
        HevKrTopDeviationOperator op;
        op.ComputeMinMaxDistance(p.measuredBody.body, p.referenceBody.body, false, minimum, maximum, nullptr);
        benchmark::DoNotOptimize(maximum);
    }
    // The edge samples are counted here because the operator visits them too. The peer run
    // measures the face points alone and records only those, so the two compare per sample, not by
    // total time.
    Record(state, "minmax", static_cast<int>(p.minMaxSamples.size()) + p.edgeSamples);
}

void BM_PeerMinMaxSamples(benchmark::State& state) {
    Pair& p = ThePair();
    for (auto _ : state) {
        double sum = 0.0;
        for (const Krx3DPoint& q : p.minMaxSamples) {
            // Summing and then passing the sum to DoNotOptimize keeps the compiler from dropping
            // the distance calls.
            sum += DeviationTest::PeerDistance(p.peer, q);
        }
        benchmark::DoNotOptimize(sum);
    }
    Record(state, "peer_minmax", static_cast<int>(p.minMaxSamples.size()));
}

void BM_FaceDeviation(benchmark::State& state) {
    Pair& p = ThePair();
    for (auto _ : state) {
        // The reference face comes before the measured one here, the reverse of the order in
        // ComputeMinMaxDistance.
        HevKrTopFaceDeviation op(kGrid, p.referenceBody.face, p.measuredBody.face, false);
        benchmark::DoNotOptimize(op.Execute());
    }
    Record(state, "face", kGrid * kGrid);
}

void BM_PeerFaceGrid(benchmark::State& state) {
    Pair& p = ThePair();
    for (auto _ : state) {
        double sum = 0.0;
        for (const Krx3DPoint& q : p.gridSamples) {
            sum += DeviationTest::PeerDistance(p.peer, q);
        }
        benchmark::DoNotOptimize(sum);
    }
    Record(state, "peer_face", kGrid * kGrid);
}

BENCHMARK(BM_ComputeMinMaxDistance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerMinMaxSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceDeviation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerFaceGrid)->Unit(benchmark::kMillisecond);

// Misses: answers farther from the brute force than 1e-9.
void PrintMisses() {
    Pair& p = ThePair();
    // Distances are not negative, so the first sample replaces all three starting values unless
    // its distance is zero, where largest already holds the right answer.
    double lo = 1e300, hi = -1.0, largest = 0.0;
    int peerMisses = 0;
    for (const Krx3DPoint& q : p.minMaxSamples) {
        const double d = DeviationTest::Nearest(*p.reference, q);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
        peerMisses += std::fabs(DeviationTest::PeerDistance(p.peer, q) - d) > 1e-9 ? 1 : 0;
    }
    for (const Krx3DPoint& q : p.gridSamples) {
        const double d = DeviationTest::Nearest(*p.reference, q);
        largest = std::max(largest, d);
        peerMisses += std::fabs(DeviationTest::PeerDistance(p.peer, q) - d) > 1e-9 ? 1 : 0;
    }
    // The timed runs keep no answers, so both operators run once more here for the comparison.
    HevKrTopDeviationOperator op;
    double minimum = 0.0, maximum = 0.0;
    op.ComputeMinMaxDistance(p.measuredBody.body, p.referenceBody.body, false, minimum, maximum, nullptr);
    HevKrTopFaceDeviation face(kGrid, p.referenceBody.face, p.measuredBody.face, false);
    face.Execute();
    // Each comparison adds 0 or 1, so the result lies between 0 and 3: minimum, maximum and
    // largest face deviation. The peer is judged on every sample instead, which is why the two
    // printed totals differ.
    const int ourMisses = (std::fabs(minimum - lo) > 1e-9) + (std::fabs(maximum - hi) > 1e-9) +
                          (std::fabs(face.GetLargestDistance() - largest) > 1e-9);
    std::printf("\nmin/max: ours %.12g / %.12g, brute force %.12g / %.12g\n", minimum, maximum, lo, hi);
    std::printf("face deviation: ours %.12g, brute force %.12g\n", face.GetLargestDistance(), largest);
    std::printf("misses (> 1e-9 from brute force): ours %d of 3 answers, peer %d of %zu samples\n", ourMisses,
                peerMisses, p.minMaxSamples.size() + p.gridSamples.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so anything left is a mistyped option and
    // ends the program before a long run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintMisses();
    return 0;
}
