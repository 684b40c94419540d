// The tracing of one curve onto scanned cylinder meshes of about 1e4, 1e5
// and 1e6 triangles (the mesh and its face tree made once, outside the
// timing), against the brute-force projection of the same number of
// samples (every triangle tested for every sample) on the smallest mesh.
// The tracing should grow by at most three times per tenfold triangles
// and stay under 0.2 s at 1e6. Measured on one core: 10.1, 32.4 and 98.3 ms
// (3.2x and 3.0x per tenfold) while the face tree kept the triangles
// across its octant planes in its upper nodes; 4.9, 5.5 and 6.8 ms (1.1x
// and 1.2x) since they go down to the octant of their centre.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "operators/base/HevKrSTLOperatorSet.h"
#include "kernel/curves/KrxKnotVector.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/HevKrTopProjectCurveSTLTracing.h"
#include "testing/KrxMeshBruteForce.h"
#include "testing/KrxScanCylinder.h"
#include "topology/HevKrTopEdge.h"

namespace {

struct TracingScene {
    HevKrRefPtr<KrxSTLModel> mesh;
    HevKrRefPtr<HevKrTopBody> wire;
    HevKrRefPtr<HevKrTopEdge> edge;
    HevKrRefPtr<KrxCurve> curve;
};

// Cells per side for about the given number of triangles (two per cell).
int CellsFor(long triangles) { return static_cast<int>(std::lround(std::sqrt(triangles / 2.0))); }

TracingScene MakeScene(long triangles) {
    TracingScene s;
    ScanCylinder::Shape shape;
    shape.angleCells = shape.heightCells = CellsFor(triangles);
    std::unique_ptr<ON_Mesh> host = ScanCylinder::Make(shape);
    s.mesh = MakeSTLModelFromMesh(*host);
    s.mesh->PrepareForProjection();
    s.curve = UtilityTest::Bezier(
        {Krx3DPoint(-30, -45, 80), Krx3DPoint(15, -15, 80), Krx3DPoint(15, 15, 80), Krx3DPoint(-30, 45, 80)});
    s.wire = UtilityTest::WireBody({s.curve});
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    s.wire->GetEdges(edges);
    s.edge = edges.front();
    return s;
}

const Krx3DDirection kBenchDown(0.0, 0.0, -1.0);

int TraceOnce(const TracingScene& s) {
    HevKrRefPtr<HevKrTopProjectCurveSTLTracing> tracer = HevKrMakeRef<HevKrTopProjectCurveSTLTracing>(nullptr);
    tracer->SetInput(s.edge.Get(), s.mesh.Get(), nullptr);
    tracer->SetProjection(false, kBenchDown, 6, 1);
    tracer->Run();
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    tracer->GetResultCurves(curves);
    return static_cast<int>(curves.size());
}

void BM_MeshTracing(benchmark::State& state) {
    const TracingScene scene = MakeScene(state.range(0));
    int pieces = 0;
    for (auto _ : state) {
        pieces = TraceOnce(scene);
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["triangles"] = scene.mesh->GetFaceCount();
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_MeshTracing)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The tracing's samples of one piece (the curve's sample parameters at the
// level its maximum points ask for), projected by testing every triangle.
void BM_BruteForceSamples(benchmark::State& state) {
    const TracingScene scene = MakeScene(state.range(0));
    std::vector<double> parameters;
    scene.curve->GetKnotVector()->GetSampleParameters(parameters, 6, true, 0, 0);
    std::vector<Krx3DPoint> points;
    for (const double t : parameters) {
        double p[3];
        scene.curve->Evaluate(t, p);
        points.emplace_back(p[0], p[1], p[2]);
    }
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Krx3DPoint& q : points) {
            Krx3DPoint hit;
            if (MeshBruteForce::LineHit(*scene.mesh, q, Krx3DVector(0, 0, -1), hit) >= 0.0) ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["triangles"] = scene.mesh->GetFaceCount();
    state.counters["samples"] = static_cast<double>(points.size());
    state.counters["hits"] = hits;
}
BENCHMARK(BM_BruteForceSamples)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
