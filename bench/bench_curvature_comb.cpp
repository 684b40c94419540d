// Curvature combs of a degree-5 B-spline curve at 10^4 samples against the
// same curvature evaluations by OpenCASCADE's curve properties on the exactly
// converted curve. Goal: the comb at most twice the peer's time.
#include <benchmark/benchmark.h>

#include <GeomLProp_CLProps.hxx>
#include <Geom_BSplineCurve.hxx>

#include <cmath>
#include <random>

#include "analysis/computations/Curvature_Comb.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

constexpr int kSamples = 10000;

Handle(Geom_BSplineCurve) Quintic() {
    std::mt19937 rng(5);
    return OrvaneTestBreps::RandomClampedCurve(rng, 5, 16, 1.0);
}

void BM_CurvatureComb(benchmark::State& state) {
    const Handle(Geom_BSplineCurve) bs = Quintic();
    const GeometryRef<ON_Curve> curve = GeometryRef<ON_Curve>::Owning(OrvaneTestBreps::ToOnCurve(*bs));
    for (auto _ : state) {
        Curvature_Comb engine;
        engine.SetCurve(curve);
        engine.SetSamples(kSamples);
        engine.Compute();
        ON_SimpleArray<ON_Polyline*> bases, combs;
        engine.GetPolylines(bases, combs);
        benchmark::DoNotOptimize(combs[0]->Array());
        delete bases[0];
        delete combs[0];
    }
    state.SetItemsProcessed(state.iterations() * (kSamples + 1));
}
BENCHMARK(BM_CurvatureComb)->Unit(benchmark::kMillisecond);

void BM_OcctCurveProperties(benchmark::State& state) {
    const Handle(Geom_BSplineCurve) bs = Quintic();
    const double t0 = bs->FirstParameter(), t1 = bs->LastParameter();
    for (auto _ : state) {
        // The same work per sample: point, curvature and its direction, the
        // point and the tip stored.
        std::vector<gp_Pnt> bases, tips;
        bases.reserve(kSamples + 1);
        tips.reserve(kSamples + 1);
        GeomLProp_CLProps props(bs, 2, 1e-12);
        for (int i = 0; i <= kSamples; ++i) {
            props.SetParameter(t0 + i * (t1 - t0) / kSamples);
            const double k = props.Curvature();
            gp_Dir n(1, 0, 0);
            if (k > 1e-12) props.Normal(n);
            bases.push_back(props.Value());
            tips.push_back(props.Value().Translated(gp_Vec(n) * -k));
        }
        benchmark::DoNotOptimize(bases.data());
        benchmark::DoNotOptimize(tips.data());
    }
    state.SetItemsProcessed(state.iterations() * (kSamples + 1));
}
BENCHMARK(BM_OcctCurveProperties)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
