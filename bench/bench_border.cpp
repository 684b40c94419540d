// The OpenCASCADE border of the host stand-in.
// - zh::ToShape and zh::FromShape on breps of 1 to 1,000 untrimmed bicubic faces of
//   4x4 to 64x64 control points: time per face and per control point (growth should
//   be linear in both).
// - The twin check (zh::ToShapeCached on an unchanged brep: the image of its content
//   built and compared) against the conversion it saves, with the image's and the
//   shape's memory.
// - RhinoBrepSplit, RhinoBrepTrim, RhinoJoinBreps and RhinoIntersectBreps against
//   the OpenCASCADE calls they make (BRepAlgoAPI_Splitter, BRepBuilderAPI_Sewing,
//   BRepAlgoAPI_Section) on the same shapes converted once beforehand: the ratio
//   border / direct is the border's overhead. Each border row twice: the same inputs
//   operated on again and again, as a fillet run does (the inputs' twins are used,
//   only the results are converted), and "_Cold", every call a first one (the inputs'
//   twins dropped before it, so both directions are converted).
// - Last, the join against BRepBuilderAPI_Sewing of the same faces converted
//   beforehand, in one process pinned to one core, the two alternating: warm and
//   cold, along an edge both faces share exactly and along one the neighbour has
//   lifted by 0.004 (within the join tolerance 0.01). Ours / peer as min and
//   median of 9 runs; goal at most 1.0.
#include <benchmark/benchmark.h>

#include "bench/BenchPeer.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <TopTools_ListOfShape.hxx>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// A bicubic patch of n x n control points over [x0, x0 + 1] x [y0, y0 + 1], gently
// waved, u along x and v along y; its control points at x = x0 lifted by `lift`.
ON_NurbsSurface Patch(int n, double x0, double y0, double z0, double lift = 0.0)
{
    ON_NurbsSurface s(3, false, 4, 4, n, n);
    s.MakeClampedUniformKnotVector(0, 1.0 / (n - 3));
    s.MakeClampedUniformKnotVector(1, 1.0 / (n - 3));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = static_cast<double>(i) / (n - 1), y = static_cast<double>(j) / (n - 1);
            s.SetCV(i, j, ON_3dPoint(x0 + x, y0 + y,
                                     z0 + (i == 0 ? lift : 0.0) + 0.05 * std::sin(6.0 * (x0 + x)) * std::cos(5.0 * (y0 + y))));
        }
    return s;
}

// faces untrimmed faces of n x n control points laid out in a grid (not joined).
std::unique_ptr<ON_Brep> Faces(int faces, int n)
{
    auto b = std::make_unique<ON_Brep>();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(faces))));
    for (int k = 0; k < faces; ++k) b->NewFace(Patch(n, 1.5 * (k % side), 1.5 * (k / side), 0.0));
    b->SetTolerancesBoxesAndFlags();
    return b;
}

void Rates(benchmark::State& state, int faces, int n)
{
    state.counters["faces"] = faces;
    state.counters["s_per_face"] =
        benchmark::Counter(faces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["s_per_cp"] = benchmark::Counter(static_cast<double>(faces) * n * n,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_ToShape(benchmark::State& state)
{
    const int faces = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
    std::unique_ptr<ON_Brep> b = Faces(faces, n);
    for (auto _ : state) {
        TopoDS_Shape shape;
        if (!zh::ToShape(*b, 0.001, shape)) state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(shape);
    }
    Rates(state, faces, n);
}

void BM_FromShape(benchmark::State& state)
{
    const int faces = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
    std::unique_ptr<ON_Brep> b = Faces(faces, n);
    TopoDS_Shape shape;
    zh::ShapeIndexMaps maps;
    if (!zh::ToShape(*b, 0.001, shape, &maps)) state.SkipWithError("conversion failed");
    for (auto _ : state) {
        std::unique_ptr<ON_Brep> back(zh::FromFaces(maps.faces, 0.001));
        if (!back) state.SkipWithError("conversion back failed");
        benchmark::DoNotOptimize(back.get());
    }
    Rates(state, faces, n);
}

void SizeArgs(benchmark::internal::Benchmark* b)
{
    for (int n : {4, 8, 16, 32, 64}) b->Args({1, n});
    for (int faces : {10, 100, 1000}) b->Args({faces, 4});
    b->Args({100, 16});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ToShape)->Apply(SizeArgs);
BENCHMARK(BM_FromShape)->Apply(SizeArgs);

// The cached conversion of an unchanged brep: its image built and compared with the
// twin's. Counters: the image's bytes and the heap bytes one conversion holds.
void BM_TwinCheck(benchmark::State& state)
{
    const int faces = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
    std::unique_ptr<ON_Brep> b = Faces(faces, n);
    std::size_t held = 0;
    {
        const std::size_t before = mallinfo2().uordblks;
        TopoDS_Shape shape;
        zh::ShapeIndexMaps maps;
        zh::ToShape(*b, 0.001, shape, &maps);
        held = mallinfo2().uordblks - before;
    }
    TopoDS_Shape first;
    if (!zh::ToShapeCached(*b, 0.001, first)) state.SkipWithError("conversion failed");
    for (auto _ : state) {
        TopoDS_Shape shape;
        zh::ShapeIndexMaps maps;
        if (!zh::ToShapeCached(*b, 0.001, shape, &maps) || !shape.IsSame(first)) state.SkipWithError("twin not used");
        benchmark::DoNotOptimize(shape);
    }
    Rates(state, faces, n);
    state.counters["image_bytes"] = static_cast<double>(8 * zh::BorderTwinImageWords(*b));
    state.counters["shape_bytes"] = static_cast<double>(held);
}

BENCHMARK(BM_TwinCheck)->Apply(SizeArgs);

// The operations' inputs: a waved 16 x 16 patch body of four faces side by side,
// a vertical fence through it, a second body sharing its edge for the join.
struct Inputs {
    std::unique_ptr<ON_Brep> body, fence, neighbour, nearNeighbour, plane;
    TopoDS_Shape bodyShape, fenceShape, neighbourShape, nearNeighbourShape, planeShape;
    Inputs()
    {
        body = std::make_unique<ON_Brep>();
        body->NewFace(Patch(16, 0.0, 0.0, 0.0));
        neighbour = std::make_unique<ON_Brep>();
        neighbour->NewFace(Patch(16, 1.0, 0.0, 0.0));
        nearNeighbour = std::make_unique<ON_Brep>();
        nearNeighbour->NewFace(Patch(16, 1.0, 0.0, 0.0, 0.004));
        ON_NurbsSurface f(3, false, 2, 2, 2, 2);
        f.MakeClampedUniformKnotVector(0);
        f.MakeClampedUniformKnotVector(1);
        f.SetCV(0, 0, ON_3dPoint(0.55, -0.5, -1));
        f.SetCV(1, 0, ON_3dPoint(0.45, 1.5, -1));
        f.SetCV(0, 1, ON_3dPoint(0.55, -0.5, 1));
        f.SetCV(1, 1, ON_3dPoint(0.45, 1.5, 1));
        fence = std::make_unique<ON_Brep>();
        fence->NewFace(f);
        ON_NurbsSurface p(3, false, 2, 2, 2, 2);
        p.MakeClampedUniformKnotVector(0);
        p.MakeClampedUniformKnotVector(1);
        p.SetCV(0, 0, ON_3dPoint(-1, -1, 0.01));
        p.SetCV(1, 0, ON_3dPoint(2, -1, 0.01));
        p.SetCV(0, 1, ON_3dPoint(-1, 2, 0.03));
        p.SetCV(1, 1, ON_3dPoint(2, 2, 0.03));
        plane = std::make_unique<ON_Brep>();
        plane->NewFace(p);
        for (ON_Brep* b : {body.get(), neighbour.get(), nearNeighbour.get(), fence.get(), plane.get()})
            b->SetTolerancesBoxesAndFlags();
        zh::ToShape(*body, 0.001, bodyShape);
        zh::ToShape(*fence, 0.001, fenceShape);
        zh::ToShape(*neighbour, 0.01, neighbourShape);
        zh::ToShape(*nearNeighbour, 0.01, nearNeighbourShape);
        zh::ToShape(*plane, 0.001, planeShape);
    }
};

const Inputs& TheInputs()
{
    static const Inputs inputs;
    return inputs;
}

// Every call a first one: the inputs' twins dropped (outside the timing) before it.
void DropTwins(benchmark::State& state, std::initializer_list<const ON_Brep*> breps, bool cold)
{
    if (!cold) return;
    state.PauseTiming();
    for (const ON_Brep* b : breps) b->BorderTwin().Drop();
    state.ResumeTiming();
}

void Split_Border(benchmark::State& state, bool cold)
{
    const Inputs& in = TheInputs();
    for (auto _ : state) {
        DropTwins(state, {in.body.get(), in.fence.get()}, cold);
        ON_SimpleArray<ON_Brep*> pieces;
        if (!RhinoBrepSplit(*in.body, *in.fence, 0.001, pieces)) state.SkipWithError("split failed");
        for (int i = 0; i < pieces.Count(); ++i) delete pieces[i];
    }
}

void Trim_Border(benchmark::State& state, bool cold)
{
    const Inputs& in = TheInputs();
    for (auto _ : state) {
        DropTwins(state, {in.body.get(), in.fence.get()}, cold);
        ON_SimpleArray<ON_Brep*> pieces;
        if (RhinoBrepTrim(*in.body, *in.fence, 0.001, pieces) != 1) state.SkipWithError("trim failed");
        for (int i = 0; i < pieces.Count(); ++i) delete pieces[i];
    }
}

void BM_SplitOrTrim_Direct(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    for (auto _ : state) {
        BRepAlgoAPI_Splitter splitter;
        TopTools_ListOfShape args, tools;
        args.Append(in.bodyShape);
        tools.Append(in.fenceShape);
        splitter.SetArguments(args);
        splitter.SetTools(tools);
        splitter.SetFuzzyValue(0.001);
        splitter.SetRunParallel(false);
        splitter.SetNonDestructive(true);
        splitter.Build();
        benchmark::DoNotOptimize(splitter.Shape());
    }
}

void Join_Border(benchmark::State& state, bool cold)
{
    const Inputs& in = TheInputs();
    ON_SimpleArray<ON_Brep*> breps;
    breps.Append(in.body.get());
    breps.Append(in.neighbour.get());
    for (auto _ : state) {
        DropTwins(state, {in.body.get(), in.neighbour.get()}, cold);
        std::unique_ptr<ON_Brep> joined(RhinoJoinBreps(breps, 0.01));
        if (!joined) state.SkipWithError("join failed");
    }
}

void BM_Join_Direct(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    for (auto _ : state) {
        BRepBuilderAPI_Sewing sewing(0.01, true, true, true, false);
        sewing.Add(in.bodyShape);
        sewing.Add(in.neighbourShape);
        sewing.Perform();
        benchmark::DoNotOptimize(sewing.SewedShape());
    }
}

void Intersect_Border(benchmark::State& state, bool cold)
{
    const Inputs& in = TheInputs();
    for (auto _ : state) {
        DropTwins(state, {in.body.get(), in.plane.get()}, cold);
        ON_SimpleArray<ON_Curve*> curves;
        if (!RhinoIntersectBreps(*in.body, *in.plane, 0.001, curves) || curves.Count() == 0)
            state.SkipWithError("intersection failed");
        for (int i = 0; i < curves.Count(); ++i) delete curves[i];
    }
}

void BM_Intersect_Direct(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    for (auto _ : state) {
        BRepAlgoAPI_Section section(in.bodyShape, in.planeShape, false);
        section.Approximation(true);
        section.ComputePCurveOn1(false);
        section.ComputePCurveOn2(false);
        section.SetFuzzyValue(0.001);
        section.SetRunParallel(false);
        section.Build();
        benchmark::DoNotOptimize(section.Shape());
    }
}

void BM_Split_Border(benchmark::State& state) { Split_Border(state, false); }
void BM_Split_Border_Cold(benchmark::State& state) { Split_Border(state, true); }
void BM_Trim_Border(benchmark::State& state) { Trim_Border(state, false); }
void BM_Trim_Border_Cold(benchmark::State& state) { Trim_Border(state, true); }
void BM_Join_Border(benchmark::State& state) { Join_Border(state, false); }
void BM_Join_Border_Cold(benchmark::State& state) { Join_Border(state, true); }
void BM_Intersect_Border(benchmark::State& state) { Intersect_Border(state, false); }
void BM_Intersect_Border_Cold(benchmark::State& state) { Intersect_Border(state, true); }

BENCHMARK(BM_Split_Border)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split_Border_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trim_Border)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trim_Border_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitOrTrim_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join_Border)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join_Border_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intersect_Border)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intersect_Border_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intersect_Direct)->Unit(benchmark::kMillisecond);

// The join against the sewing it would make, as a table.
void PrintJoinTable()
{
    const Inputs& in = TheInputs();
    benchpeer::PrintHeader("RhinoJoinBreps against BRepBuilderAPI_Sewing, two 16 x 16 patches, tolerance 0.01");
    for (const bool lifted : {false, true}) {
        const ON_Brep* other = lifted ? in.nearNeighbour.get() : in.neighbour.get();
        const TopoDS_Shape& otherShape = lifted ? in.nearNeighbourShape : in.neighbourShape;
        ON_SimpleArray<ON_Brep*> breps;
        breps.Append(in.body.get());
        breps.Append(const_cast<ON_Brep*>(other));
        const benchpeer::Side peer{[&] {
                                       BRepBuilderAPI_Sewing sewing(0.01, true, true, true, false);
                                       sewing.Add(in.bodyShape);
                                       sewing.Add(otherShape);
                                       sewing.Perform();
                                       return !sewing.SewedShape().IsNull();
                                   },
                                   nullptr};
        for (const bool cold : {false, true}) {
            const benchpeer::Side ours{[&] {
                                           std::unique_ptr<ON_Brep> joined(RhinoJoinBreps(breps, 0.01));
                                           return joined != nullptr;
                                       },
                                       cold ? std::function<void()>([&] {
                                           in.body->BorderTwin().Drop();
                                           other->BorderTwin().Drop();
                                       })
                                            : std::function<void()>()};
            const std::string name = std::string(lifted ? "neighbour lifted 0.004" : "shared edge") +
                                     (cold ? ", cold" : ", twins kept");
            benchpeer::Print(benchpeer::Compare(name, ours, peer));
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return benchpeer::RunPinned(argc, argv, PrintJoinTable); }
