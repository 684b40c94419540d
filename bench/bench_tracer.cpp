// The curve tracer as the split-line, inflection and reflection analyses run
// it on every viewer update: per face, each level traced and its curves
// built. "per_level" is the time of one level on one face (goal: under
// 1 ms). The "Fresh" runs make a new tracer per update, so they include the
// face's sampling; the others reuse the tracer and its samples, as an
// analysis does across the levels of one face.
#include <benchmark/benchmark.h>

#include "analysis/computations/HevKrCrvTraceFunctional.h"
#include "analysis/computations/HevKrCurveTracer.h"
#include "operators/base/tests/TraceTestSurfaces.h"

#include <cmath>

namespace {

using namespace TraceTestSurfaces;

struct Setup {
    FaceBody face;
    HevKrRefPtr<HevKrCrvTraceFunctional> functional;
};

Setup MakeSetup(int which) {
    Setup s;
    const double centre[3] = {0.0, 0.0, 0.0};
    switch (which) {
        case 0: {  // split line on a sphere band
            s.face = MakeFace(SphereBand(50.0, centre, 0.2, 1.3), -1);
            s.functional = HevKrMakeRef<HevKrSplitlineFunctional>(Krx3DVector(0, 0, 1), Krx3DPoint(),
                                                                  -std::sin(40.0 * kPi / 180.0));
            s.functional->SetLevels(1, 1.0);
            break;
        }
        case 1: {  // closed split line in a bowl
            s.face = MakeFace(Bowl());
            s.functional = HevKrMakeRef<HevKrSplitlineFunctional>(Krx3DVector(0, 0, 1), Krx3DPoint(),
                                                                  -std::sin(60.0 * kPi / 180.0));
            s.functional->SetLevels(1, 1.0);
            break;
        }
        case 2: {  // inflection lines of a wave, three lines
            s.face = MakeFace(SineWave(5.0));
            s.functional = HevKrMakeRef<HevKrCurvatureFunctional>(4, Krx3DVector(1, 0, 0), 0.0);
            s.functional->SetLevels(1, 1.0);
            break;
        }
        default: {  // three reflection lines in a plane
            s.face = MakeFace(Square(5.0));
            s.functional = HevKrMakeRef<HevKrReflectionFunctional>(Krx3DVector(1, 0, 0), Krx3DPoint(0, -3, 5),
                                                                   Krx3DVector(0, 1, 0), Krx3DPoint(0, 0, 10));
            s.functional->SetLevels(3, 3.0);
            break;
        }
    }
    return s;
}

// One viewer update: every level of the functional on the face (without
// the curves: only the polylines, to show what the fitting costs).
int TraceFace(HevKrCurveTracer& tracer, const Setup& s, bool curves = true) {
    int levels = 0;
    if (!s.functional->Begin()) {
        return 0;
    }
    do {
        tracer.Run(s.face.face.Get(), s.face.orientation);
        if (curves) {
            benchmark::DoNotOptimize(tracer.GetCurves().size());
        }
        ++levels;
    } while (s.functional->Next());
    return levels;
}

void Report(benchmark::State& state, int levels) {
    state.counters["levels"] = levels;
    state.counters["per_level"] = benchmark::Counter(static_cast<double>(levels) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Tracer(benchmark::State& state) {
    const Setup s = MakeSetup(static_cast<int>(state.range(0)));
    const double tolerance = state.range(1) == 0 ? 0.01 : 0.001;
    HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(tolerance, 6, 1e-6);
    tracer->SetFunctional(s.functional.Get());
    int levels = 0;
    for (auto _ : state) {
        levels = TraceFace(*tracer, s);
    }
    Report(state, levels);
}

void BM_TracerPolylinesOnly(benchmark::State& state) {
    const Setup s = MakeSetup(static_cast<int>(state.range(0)));
    const double tolerance = state.range(1) == 0 ? 0.01 : 0.001;
    HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(tolerance, 6, 1e-6);
    tracer->SetFunctional(s.functional.Get());
    int levels = 0;
    for (auto _ : state) {
        levels = TraceFace(*tracer, s, false);
    }
    Report(state, levels);
}

void BM_TracerFresh(benchmark::State& state) {
    const double tolerance = state.range(1) == 0 ? 0.01 : 0.001;
    int levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh face handle too: its surface cache is part of the cost.
        const Setup s = MakeSetup(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(tolerance, 6, 1e-6);
        tracer->SetFunctional(s.functional.Get());
        levels = TraceFace(*tracer, s);
    }
    Report(state, levels);
}

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"face", "tol"});
    for (int face = 0; face < 4; ++face) {
        for (int tol = 0; tol < 2; ++tol) {
            b->Args({face, tol});
        }
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Tracer)->Apply(Cases);
BENCHMARK(BM_TracerPolylinesOnly)->Apply(Cases);
BENCHMARK(BM_TracerFresh)->Apply(Cases);

}  // namespace

BENCHMARK_MAIN();
