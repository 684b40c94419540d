// The tessellation behind the border: zh::MeshBrepFaces against
// BRepMesh_IncrementalMesh called directly per face on the same shape converted
// once beforehand (triangulations cleaned before each run), on a sphere and on
// grids of trimmed-free waved bicubic faces. The ratio border / direct is the
// border's overhead (conversion on every call, our own evaluation of every vertex
// and normal). Counters: time per face and per triangle.
#include <benchmark/benchmark.h>

#include "bench/BenchWavedPatch.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_border_mesh.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>

#include <cmath>
#include <memory>

namespace {

ON_NurbsSurface Patch(int n, double x0, double y0)
{
    return WavedPatch(n, x0, y0, 0.2, 6.0, 5.0);
}

// Face k goes to column k % side and row k / side at a pitch of 1.5, side being the square root
// rounded up. 16 faces fill a 4 x 4 grid; 5 faces would give side 3, with three in the first row
// and two in the second.
std::unique_ptr<ON_Brep> Grid(int faces)
{
    auto b = std::make_unique<ON_Brep>();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(faces))));
    for (int k = 0; k < faces; ++k) b->NewFace(Patch(8, 1.5 * (k % side), 1.5 * (k / side)));
    b->SetTolerancesBoxesAndFlags();
    return b;
}

std::unique_ptr<ON_Brep> Sphere()
{
    // FromShape returns a raw pointer; the unique_ptr takes it over.
    ON_Brep* b = zh::FromShape(BRepPrimAPI_MakeSphere(5.0).Shape(), 1e-6);
    return std::unique_ptr<ON_Brep>(b);
}

std::unique_ptr<ON_Brep> Input(int which) { return which == 0 ? Sphere() : Grid(which); }

// Both benchmarks read these two limits. With different limits on each side the triangle counts
// would part and the ratio of the times would mean nothing.
constexpr double kSag = 0.002;
constexpr double kAngle = 0.35;

// Both totals are for one iteration. The rate flag multiplies by the iteration count and divides
// by the time, and the invert flag turns that over: 16 faces in 10 iterations taking 0.8 s are 200
// faces per second, shown as 0.005 s per face.
void Counters(benchmark::State& state, int faces, long triangles)
{
    state.counters["faces"] = faces;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["s_per_face"] =
        benchmark::Counter(faces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["s_per_tri"] = benchmark::Counter(static_cast<double>(triangles),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_Mesh_Border(benchmark::State& state)
{
    auto brep = Input(static_cast<int>(state.range(0)));
    ON_MeshParameters mp;
    mp.m_tolerance = kSag;
    mp.m_refine_angle = kAngle;
    long triangles = 0;
    for (auto _ : state) {
        ON_SimpleArray<ON_Mesh*> meshes;
        if (!zh::MeshBrepFaces(*brep, mp, meshes)) state.SkipWithError("tessellation failed");
        // Restarted in each iteration, so that Counters gets the count of one run and not the sum
        // over all of them.
        triangles = 0;
        for (int i = 0; i < meshes.Count(); ++i) {
            triangles += meshes[i]->FaceCount();
            delete meshes[i];
        }
    }
    Counters(state, brep->FaceCount(), triangles);
}

void BM_Mesh_Direct(benchmark::State& state)
{
    auto brep = Input(static_cast<int>(state.range(0)));
    TopoDS_Shape shape;
    zh::ShapeIndexMaps maps;
    if (!zh::ToShape(*brep, 1e-3, shape, &maps)) {
        state.SkipWithError("conversion failed");
        return;
    }
    long triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The triangulation of the previous iteration is still attached to the faces, and the
        // mesher keeps one that already meets its limits. Without the cleaning, later iterations
        // would measure next to no work.
        BRepTools::Clean(shape);
        state.ResumeTiming();
        triangles = 0;
        for (const TopoDS_Face& f : maps.faces) {
            // The constructor does the meshing. The first false makes the deflection an absolute
            // length, the second keeps the mesher from running in parallel.
            BRepMesh_IncrementalMesh mesher(f, kSag, false, kAngle, false);
            TopLoc_Location loc;
            const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(f, loc);
            if (!t.IsNull()) triangles += t->NbTriangles();
        }
    }
    Counters(state, brep->FaceCount(), triangles);
}

}  // namespace

// 0: the sphere; n > 0: n waved faces.
BENCHMARK(BM_Mesh_Border)->Arg(0)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_Direct)->Arg(0)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
