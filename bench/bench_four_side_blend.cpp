// The four-sided blend against OpenCASCADE's plate filling on the same four
// boundaries with G1 constraints on their faces (a cylinder region of
// radius 30 bounded by two rulings and two arcs, a bicubic patch's
// boundaries, and the fillet's gap against an adapter), and the blend's growth with 1, 4 and 16 spans per side
// (boundaries kept exactly as iso-curves of a carrier with that many
// spans). Prints the time per patch and, after the runs, the errors each
// side reaches and the fitted growth exponent.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/continuity/tests/PatchNetSupport.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

struct Region {
    KrxNurbsDiPar carrier;
    double u0, u1, v0, v1;
};

KrxNurbsDiPar Bicubic() {
    const KrxKnotVector k = PCurveTestSupport::Knots(4, {0, 1}, {4, 4});
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 10.0 * i / 3.0, y = 10.0 * j / 3.0;
            net.insert(net.end(), {x + 0.3 * j, y - 0.2 * i, 1.5 * std::sin(0.3 * x + 0.2 * y) + 0.05 * x * y});
        }
    }
    return KrxNurbsDiPar(net, k, k, 3, false);
}

// A wavy bicubic carrier with `spans` spans per direction over [0, 1]^2.
KrxNurbsDiPar Spans(int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 0; i <= spans; ++i) {
        knots.push_back(double(i) / spans);
        mults.push_back(i == 0 || i == spans ? 4 : 1);
    }
    const KrxKnotVector k = PCurveTestSupport::Knots(4, knots, mults);
    const int n = k.GetNumberOfControlPoints();
    std::vector<double> net;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = 20.0 * k.GetGrevilleAbscissa(i), y = 20.0 * k.GetGrevilleAbscissa(j);
            net.insert(net.end(), {x, y, 2.0 * std::sin(0.25 * x) * std::cos(0.2 * y)});
        }
    }
    return KrxNurbsDiPar(net, k, k, 3, false);
}

Region Cylinder() { return {PCurveTestSupport::QuarterCylinder(30.0, 40.0), 0.2, 0.8, 0.2, 0.8}; }
Region BicubicRegion() { return {Bicubic(), 0.0, 1.0, 0.0, 1.0}; }
// The fillet's gap against an adapter (radius 5 between two plates at 90
// degrees, the adapter 20 long across the wall's contact line): the closing
// patch is bounded by the two strips' end sections (quarter circles of
// radius 5, 20 apart), the line where it meets the adapter and the line on
// the floor, each with its face's tangent plane, which is the fillet
// cylinder's along all four: the whole quarter cylinder of radius 5 and
// length 20 as the carrier.
Region AdapterGap() { return {PCurveTestSupport::QuarterCylinder(5.0, 20.0), 0.0, 1.0, 0.0, 1.0}; }

HevKrRefPtr<KrxCurve> OnSurface(const KrxNurbsDiPar& s, double ua, double va, double ub, double vb) {
    return HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(PCurveTestSupport::Segment2D(ua, va, ub, vb), s));
}

struct Outcome {
    int status = 0;
    double position = 0.0, angle = 0.0, curvature = 0.0;
    int controlPoints = 0;
};

Outcome RunBlend(const Region& r, bool keepExact) {
    HevKrRefPtr<KrxCurve> c[4] = {OnSurface(r.carrier, r.u0, r.v0, r.u0, r.v1),
                                  OnSurface(r.carrier, r.u1, r.v0, r.u1, r.v1),
                                  OnSurface(r.carrier, r.u0, r.v0, r.u1, r.v0),
                                  OnSurface(r.carrier, r.u0, r.v1, r.u1, r.v1)};
    HevKrConfig* config = new HevKrConfig();
    Outcome o;
    {
        Krx4SideBlend blend(c[0].Get(), c[1].Get(), c[2].Get(), c[3].Get(), config);
        if (keepExact) {
            blend.SetKeepExact(true, true, true, true, false, false);
        }
        KrxNurbsDiPar patch;
        o.status = blend.Compute(patch, nullptr);
        blend.GetDeviations(&o.position, &o.angle, &o.curvature);
        o.controlPoints = patch.GetNumberOfControlPointsU() * patch.GetNumberOfControlPointsV();
    }
    config->Release();
    return o;
}

Outcome RunFilling(const Region& r) {
    const TopoDS_Face face =
        BRepBuilderAPI_MakeFace(OrvaneOcctTwins::SurfaceTwin(r.carrier), r.u0, r.u1, r.v0, r.v1, 1e-7);
    BRepOffsetAPI_MakeFilling filling;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
        filling.Add(TopoDS::Edge(e.Current()), face, GeomAbs_G1);
    }
    filling.Build();
    Outcome o;
    o.status = filling.IsDone() ? 1 : 0;
    if (filling.IsDone()) {
        o.position = filling.G0Error();
        o.angle = filling.G1Error();
    }
    return o;
}

void BM_BlendCylinder(benchmark::State& state) {
    const Region r = Cylinder();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunBlend(r, false).status);
    }
}
void BM_FillingCylinder(benchmark::State& state) {
    const Region r = Cylinder();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunFilling(r).status);
    }
}
void BM_BlendBicubic(benchmark::State& state) {
    const Region r = BicubicRegion();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunBlend(r, false).status);
    }
}
void BM_FillingBicubic(benchmark::State& state) {
    const Region r = BicubicRegion();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunFilling(r).status);
    }
}
void BM_BlendAdapterGap(benchmark::State& state) {
    const Region r = AdapterGap();
    for (auto _ : state) benchmark::DoNotOptimize(RunBlend(r, false).status);
}

void BM_FillingAdapterGap(benchmark::State& state) {
    const Region r = AdapterGap();
    for (auto _ : state) benchmark::DoNotOptimize(RunFilling(r).status);
}

void BM_BlendSpans(benchmark::State& state) {
    const Region r{Spans(static_cast<int>(state.range(0))), 0.0, 1.0, 0.0, 1.0};
    for (auto _ : state) {
        const Outcome o = RunBlend(r, true);
        benchmark::DoNotOptimize(o.status);
        state.counters["points"] = o.controlPoints;
    }
}

BENCHMARK(BM_BlendCylinder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillingCylinder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendBicubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillingBicubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendAdapterGap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillingAdapterGap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendSpans)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

double Seconds(const Region& r, bool blend, bool keepExact) {
    const auto t0 = std::chrono::steady_clock::now();
    int runs = 0;
    double elapsed = 0.0;
    do {
        if (blend) {
            RunBlend(r, keepExact);
        } else {
            RunFilling(r);
        }
        ++runs;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } while (elapsed < 0.5 && runs < 50);
    return elapsed / runs;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nFour-sided blend against plate filling (G1 on the carriers; tolerances 0.001, 0.1 deg):\n");
    const struct {
        const char* name;
        Region r;
    } rows[] = {{"cylinder r30", Cylinder()}, {"bicubic", BicubicRegion()}, {"adapter gap", AdapterGap()}};
    for (const auto& row : rows) {
        const Outcome b = RunBlend(row.r, false);
        const Outcome f = RunFilling(row.r);
        const double tb = Seconds(row.r, true, false), tf = Seconds(row.r, false, false);
        // The blend without its figures, for the measurement's cost.
        Krx4SideBlend::benchmarkWithoutFigures = true;
        const double tn = Seconds(row.r, true, false);
        Krx4SideBlend::benchmarkWithoutFigures = false;
        const double tb2 = Seconds(row.r, true, false);
        std::printf("  %-13s blend %7.2f ms (status %d, position %.2e, angle %.2e) | filling %7.2f ms "
                    "(position %.2e, angle %.2e) | ratio %.2f | with / without figures %.3f\n",
                    row.name, 1e3 * tb, b.status, b.position, b.angle, 1e3 * tf, f.position, f.angle, tb / tf,
                    std::min(tb, tb2) / tn);
    }
    std::printf("\nGrowth with spans per side (exact iso-curve boundaries of a bicubic carrier):\n");
    double previous = 0.0;
    int previousSpans = 0;
    for (int spans : {1, 4, 16}) {
        const Region r{Spans(spans), 0.0, 1.0, 0.0, 1.0};
        const Outcome o = RunBlend(r, true);
        const double t = Seconds(r, true, true);
        std::printf("  %2d spans: %8.2f ms, %d control points, status %d, angle %.2e", spans, 1e3 * t,
                    o.controlPoints, o.status, o.angle);
        if (previousSpans > 0) {
            std::printf(", exponent %.2f", std::log(t / previous) / std::log(double(spans) / previousSpans));
        }
        std::printf("\n");
        previous = t;
        previousSpans = spans;
    }
    return 0;
}
