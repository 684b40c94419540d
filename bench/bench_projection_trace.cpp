// Face-by-face tracing of a curve's projection onto the body of 2 x 2 faces
// (one tracing per edge, pieces fitted per face) against OpenCASCADE's
// BRepProj_Projection along the same direction on the same body converted
// beforehand. After the timings it prints both times, their ratio, the
// number of pieces and the largest distance of each result from the body
// (our closest point on the stand-in form, sampled densely).
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepProj_Projection.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BezierCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Dir.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchProjectionPeer.h"
#include "bench/BenchTiming.h"
#include "framework/HevKrConfig.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopProjectCurveTracing.h"
#include "operators/profile/tests/TracingTestSupport.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "topology/HevKrTopEdge.h"

namespace {

// An S through the four quadrants, above the surface.
std::vector<Krx3DPoint> Control() {
    // The outer poles pull the curve without lying on it: at the middle of the parameter range x
    // is (3 + 3*22 + 3*22 + 3) / 8 = 17.25 and y is (5 - 3*2 + 3*22 + 15) / 8 = 10. The curve
    // itself stays within x 3 to 17.25 and y of about 3.7 to 16.3, although two poles have x = 22
    // and one has y = -2.
    const double xy[4][2] = {{3, 5}, {22, -2}, {22, 22}, {3, 15}};
    std::vector<Krx3DPoint> out;
    for (const auto& p : xy) out.emplace_back(p[0], p[1], TracingTest::Height(p[0], p[1]) * 0.3 + 6.0);
    return out;
}

// Members are initialised in the order they are declared, and the constructor body runs after
// them: support needs twins, and the body needs wire. Keep that order when adding or moving a
// field.
struct Inputs {
    OrvaneTestBreps::Twins twins = TracingTest::TwoByTwo();
    HevKrRefPtr<HevKrTopBody> support = UtilityTest::BrepBody(*twins.brep);
    HevKrRefPtr<HevKrTopBody> wire = UtilityTest::WireBody({UtilityTest::Bezier(Control())});
    HevKrRefPtr<HevKrTopEdge> edge;
    TopoDS_Edge occtEdge;
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    Inputs() {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        wire->GetEdges(edges);
        // With no edge in the wire body, edge stays unset and OurTrace would hand that on to
        // SetInput.
        if (!edges.empty()) edge = edges.front();
        const std::vector<Krx3DPoint> c = Control();
        // OpenCASCADE's array is declared from 1, so c[0] goes to poles(1) and c[3] to poles(4).
        // Four poles make a cubic, the same curve that the wire body is built from.
        TColgp_Array1OfPnt poles(1, static_cast<int>(c.size()));
        for (std::size_t i = 0; i < c.size(); ++i) poles(static_cast<int>(i) + 1) = gp_Pnt(c[i][0], c[i][1], c[i][2]);
        occtEdge = BRepBuilderAPI_MakeEdge(Handle(Geom_BezierCurve)(new Geom_BezierCurve(poles))).Edge();
    }
};

// The scene is built by the first call and kept until the program ends, so both sides work on one
// body and one curve, and no later call pays for the conversion.
Inputs& Shared() {
    static Inputs inputs;
    return inputs;
}

// Each call makes a new tracing object, so no result is carried from one run to the next; only the
// inputs and the config are shared. Input and mode have to be set before Trace(), and the curves
// are fetched after it.
std::vector<HevKrRefPtr<KrxCurve>> OurTrace(bool normal) {
    Inputs& in = Shared();
    HevKrTopProjectCurveTracing tracing(in.config.Get());
    tracing.SetInput(in.edge.Get(), in.support.Get(), nullptr);
    tracing.SetProjectionMode(normal, Krx3DDirection(0, 0, -1), 6, 0, false);
    tracing.Trace();
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    tracing.GetCurves(curves);
    return curves;
}

// The timed runs ask for 1 sample to keep the cost of sampling low, while the distance check asks
// for 800. The outer vector's size is what the summary prints as the number of edges.
std::vector<std::vector<gp_Pnt>> TheirProjection(int samples) {
    Inputs& in = Shared();
    return BenchProjectionPeer::Project(in.occtEdge, in.twins.shape, gp_Dir(0, 0, -1), samples);
}

void BM_OurDirectionalTrace(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(OurTrace(false).size());
}
BENCHMARK(BM_OurDirectionalTrace)->Unit(benchmark::kMillisecond);

void BM_OurNormalTrace(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(OurTrace(true).size());
}
BENCHMARK(BM_OurNormalTrace)->Unit(benchmark::kMillisecond);

void BM_OcctBRepProjProjection(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TheirProjection(1).size());
}
BENCHMARK(BM_OcctBRepProjProjection)->Unit(benchmark::kMillisecond);

// Both results are measured against the same ON_Brep, so their largest distances can be compared
// directly.
double FromBody(double x, double y, double z) { return BenchProjectionPeer::FromBrep(*Shared().twins.brep, x, y, z); }

void Summary() {
    constexpr int kRuns = 20;
    const double ours = BenchTiming::SecondsPerRun([] { OurTrace(false); }, kRuns);
    const double oursNormal = BenchTiming::SecondsPerRun([] { OurTrace(true); }, kRuns);
    const double theirs = BenchTiming::SecondsPerRun([] { TheirProjection(1); }, kRuns);
    // Takes 201 points per curve with both ends included: on a domain from 0 to 2, i = 50 gives
    // 0.5 and i = 200 gives 2. An empty list yields 0, which looks like a perfect fit, so read the
    // distance together with the number of pieces.
    const auto largestOurs = [](const std::vector<HevKrRefPtr<KrxCurve>>& curves) {
        double worst = 0.0;
        for (const auto& c : curves) {
            const double a = c->GetStartParameter(), b = c->GetEndParameter();
            for (int i = 0; i <= 200; ++i) {
                double p[3];
                c->Evaluate(a + (b - a) * i / 200, p);
                worst = std::max(worst, FromBody(p[0], p[1], p[2]));
            }
        }
        return worst;
    };
    // These runs are made apart from the timed ones, so neither keeping the curves nor measuring
    // them adds to the printed times.
    const std::vector<HevKrRefPtr<KrxCurve>> directional = OurTrace(false);
    const std::vector<HevKrRefPtr<KrxCurve>> normal = OurTrace(true);
    const std::vector<std::vector<gp_Pnt>> occt = TheirProjection(800);
    double worstOcct = 0.0;
    for (const auto& line : occt)
        for (const gp_Pnt& p : line) worstOcct = std::max(worstOcct, FromBody(p.X(), p.Y(), p.Z()));
    std::printf("\nprojection of a cubic onto the body of 2 x 2 faces along -z (%d runs each)\n", kRuns);
    std::printf("  ours, face by face (directional):   %10.3f ms, %zu pieces, largest distance %.3g\n", ours * 1e3,
                directional.size(), largestOurs(directional));
    std::printf("  ours, face by face (normal):        %10.3f ms, %zu pieces, largest distance %.3g\n",
                oursNormal * 1e3, normal.size(), largestOurs(normal));
    std::printf("  BRepProj_Projection (directional):  %10.3f ms, %zu edges,  largest distance %.3g\n",
                theirs * 1e3, occt.size(), worstOcct);
    // A peer time of 0 prints a ratio of 0 in place of a division by zero. Otherwise 3 ms against
    // 6 ms prints 0.500, and values below 1 mean the tracing is faster.
    std::printf("  ratio ours / theirs (directional):  %10.3f\n", theirs > 0 ? ours / theirs : 0.0);
}

}  // namespace

// Written out because BENCHMARK_MAIN() leaves no place for the summary, which runs after the
// registered benchmarks, whichever of them a filter selects.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Summary();
    benchmark::Shutdown();
    return 0;
}
