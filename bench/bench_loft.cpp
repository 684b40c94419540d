// Surface from two curves: our loft (extraction of both chains, common knot
// vector, patch and face, joined body) against OpenCASCADE's ruled
// BRepOffsetAPI_ThruSections through the same two curves (wires made once
// beforehand). After the timings it prints both times, their ratio and the
// largest distance between the two surfaces, sampled both ways on 21 x 21
// grids.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchTiming.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/surfaces/HevKrSrfFromCurvesTopOperator.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

using namespace UtilityTest;

// The second polygon is the first one shifted by (0.3, -0.2, 2.5), for example (1, 2, 0.5) becomes
// (1.3, 1.8, 3.0), so the ruled surface between the curves is a plain translation of the first
// curve. Four points each make cubic Bezier curves.
const std::vector<Krx3DPoint> kFirst = {{0, 0, 0}, {1, 2, 0.5}, {3, 2, -0.5}, {4, 0, 0}};
const std::vector<Krx3DPoint> kSecond = {{0.3, -0.2, 2.5}, {1.3, 1.8, 3.0}, {3.3, 1.8, 2.0}, {4.3, -0.2, 2.5}};

TopoDS_Wire OcctWire(const std::vector<Krx3DPoint>& pts) {
    // OpenCASCADE arrays are given their bounds and start at 1 here, hence the i + 1 below. The
    // degree follows from the pole count: 4 poles, degree 3.
    TColgp_Array1OfPnt poles(1, static_cast<int>(pts.size()));
    for (std::size_t i = 0; i < pts.size(); ++i)
        poles.SetValue(static_cast<int>(i) + 1, gp_Pnt(pts[i][0], pts[i][1], pts[i][2]));
    Handle(Geom_BezierCurve) c = new Geom_BezierCurve(poles);
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c).Edge()).Wire();
}

// Both libraries' inputs come from the same two point lists, so a difference between the results
// stems from the lofts and not from the data.
struct Inputs {
    HevKrRefPtr<HevKrTopBody> first = WireBody({Bezier(kFirst)});
    HevKrRefPtr<HevKrTopBody> second = WireBody({Bezier(kSecond)});
    TopoDS_Wire wireA = OcctWire(kFirst);
    TopoDS_Wire wireB = OcctWire(kSecond);
};

// Built on the first call and reused by every later one, including the runs in Summary.
Inputs& Shared() {
    static Inputs inputs;
    return inputs;
}

// The body comes back through result; the operator itself is returned because Summary reads its
// patches after the run.
HevKrRefPtr<HevKrSrfFromCurvesTopOperator220> OurLoft(HevKrRefPtr<HevKrTopObject>& result) {
    Inputs& in = Shared();
    auto op = HevKrMakeRef<HevKrSrfFromCurvesTopOperator220>(nullptr);
    op->SetInputs(in.first.Get(), in.second.Get(), nullptr, nullptr, {}, {}, nullptr, nullptr);
    op->Run(result);
    return op;
}

Handle(Geom_Surface) TheirLoft() {
    // The flags ask for a shell instead of a solid, and for ruled faces instead of a smoothed
    // approximation.
    BRepOffsetAPI_ThruSections thru(Standard_False, Standard_True);
    thru.AddWire(Shared().wireA);
    thru.AddWire(Shared().wireB);
    thru.Build();
    if (!thru.IsDone()) return nullptr;
    TopExp_Explorer ex(thru.Shape(), TopAbs_FACE);
    // Each wire has a single edge, so the first face is the whole loft. A failed build or a shape
    // without faces gives a null handle.
    return ex.More() ? BRep_Tool::Surface(TopoDS::Face(ex.Current())) : nullptr;
}

void BM_OurLoft(benchmark::State& state) {
    for (auto _ : state) {
        HevKrRefPtr<HevKrTopObject> result;
        OurLoft(result);
        benchmark::DoNotOptimize(result.Get());
    }
}
BENCHMARK(BM_OurLoft)->Unit(benchmark::kMicrosecond);

void BM_OcctThruSections(benchmark::State& state) {
    for (auto _ : state) {
        Handle(Geom_Surface) s = TheirLoft();
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_OcctThruSections)->Unit(benchmark::kMicrosecond);

void Summary() {
    constexpr int kRuns = 200;
    const double ours = BenchTiming::SecondsPerRun(
        [] {
            HevKrRefPtr<HevKrTopObject> r;
            OurLoft(r);
        },
        kRuns);
    const double theirs = BenchTiming::SecondsPerRun([] { TheirLoft(); }, kRuns);
    HevKrRefPtr<HevKrTopObject> result;
    auto op = OurLoft(result);
    Handle(Geom_Surface) a = op->GetPatches().empty() ? nullptr : OrvaneOcctTwins::SurfaceTwin(*op->GetPatches()[0]);
    Handle(Geom_Surface) b = TheirLoft();
    // Stays -1 in the printout when either surface is null, which keeps "not compared" apart from
    // a true distance of 0.
    double worst = -1.0;
    if (!a.IsNull() && !b.IsNull()) {
        double u0, u1, v0, v1, a0, a1, b0, b1;
        b->Bounds(u0, u1, v0, v1);
        // Despite their names, b0 and b1 are the V range of surface a, not bounds of b.
        a->Bounds(a0, a1, b0, b1);
        worst = 0.0;
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j) {
                // Projection makes the check independent of how each surface is parametrized. Both
                // directions are needed, since one surface could cover only part of the other and
                // still show no distance one way.
                GeomAPI_ProjectPointOnSurf toA(b->Value(u0 + (u1 - u0) * i / 20, v0 + (v1 - v0) * j / 20), a);
                GeomAPI_ProjectPointOnSurf toB(a->Value(a0 + (a1 - a0) * i / 20, b0 + (b1 - b0) * j / 20), b);
                // A sample with no perpendicular foot on the other surface has no solution, and
                // LowerDistance would throw, so it is left out of the maximum.
                if (toA.NbPoints() > 0) worst = std::max(worst, toA.LowerDistance());
                if (toB.NbPoints() > 0) worst = std::max(worst, toB.LowerDistance());
            }
    }
    std::printf("\nloft of two cubic curves (%d runs each)\n", kRuns);
    std::printf("  ours (extraction, knots, patch, face, join): %10.1f us\n", ours * 1e6);
    std::printf("  BRepOffsetAPI_ThruSections (ruled):          %10.1f us\n", theirs * 1e6);
    // Below 1 means our loft is faster.
    std::printf("  ratio ours / theirs:                          %10.4f\n", theirs > 0 ? ours / theirs : 0.0);
    std::printf("  largest distance between the surfaces:        %10.3g\n", worst);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Does its own timing, so it prints even when a benchmark filter skips the registered runs.
    Summary();
    benchmark::Shutdown();
    return 0;
}
