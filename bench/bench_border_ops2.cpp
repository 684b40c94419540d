// The border's offset, curve projection onto breps, retrim and tessellation against
// the OpenCASCADE classes they use, called directly on shapes converted beforehand, in
// the same run: the ratio border / direct is the border's overhead. The offset,
// projection and retrim rows twice: the same input again and again (its twin used,
// only the results converted) and "_Cold", every call a first one (the input's twin
// dropped before it: conversion both ways). Then our projections onto meshes (rays
// on the mesh tree) against a loop over every triangle, on meshes of 10^3 to 10^6
// triangles: time per ray. Last, our plane sections of the test B-reps (the face tracer)
// against OpenCASCADE's section of their twins.
// Last, the retrim against the OpenCASCADE calls it wraps (the edges projected onto
// the new surface, the face built, its 3-D curves and ShapeFix_Face) on the same
// face converted beforehand, in one process pinned to one core, the two alternating:
// with the input's twin kept and cold. Ours / peer as min and median of 9 runs; goal
// at most 1.0.
#include <benchmark/benchmark.h>

#include "bench/BenchPeer.h"

#include "bench/BenchWavedPatch.h"
#include "operators/base/HevKrSectionGeometry.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepProj_Projection.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeFix_Face.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <ShapeConstruct_ProjectCurveOnSurface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Shared by the border calls and the direct ones, and by the conversions before them, so that both
// sides of a ratio work to the same tolerance.
constexpr double kTol = 0.001;

ON_NurbsSurface Patch(int n, double x0, double y0)
{
    return WavedPatch(n, x0, y0, 0.1, 3.0, 2.0);
}

// One gently waved bicubic face, 1 x 1.
std::unique_ptr<ON_Brep> Face()
{
    auto b = std::make_unique<ON_Brep>();
    b->NewFace(Patch(6, 0.0, 0.0));
    b->SetTolerancesBoxesAndFlags();
    return b;
}

// A cubic with six control points at z = 2. Their x and y lie between 0.05 and 0.95, and a clamped
// B-spline stays in the hull of its control points, so seen along -Z the whole curve falls inside
// the 1 x 1 face.
std::unique_ptr<ON_NurbsCurve> CurveAbove()
{
    std::unique_ptr<ON_NurbsCurve> c(ON_NurbsCurve::New(3, false, 4, 6));
    const double p[6][2] = {{0.05, 0.1}, {0.3, 0.5}, {0.45, 0.2}, {0.6, 0.8}, {0.8, 0.4}, {0.95, 0.9}};
    for (int i = 0; i < 6; ++i) c->SetCV(i, ON_3dPoint(p[i][0], p[i][1], 2.0));
    c->MakeClampedUniformKnotVector(1.0);
    return c;
}

// Every call a first one: the input's twin dropped (outside the timing) before it.
void DropTwin(benchmark::State& state, const ON_Brep& brep, bool cold)
{
    // The warm rows leave before the timer is touched, since pausing and resuming has a cost of
    // its own that would show in short iterations.
    if (!cold) return;
    state.PauseTiming();
    brep.BorderTwin().Drop();
    state.ResumeTiming();
}

// The distance 0.05 and kTol have to match those in BM_Offset_Direct. Deleting the resulting breps
// is part of the measured time.
void Offset_Border(benchmark::State& state, bool cold)
{
    const auto brep = Face();
    for (auto _ : state) {
        DropTwin(state, *brep, cold);
        ON_SimpleArray<ON_Brep*> out, blends, walls;
        if (!RhinoOffsetBrep(*brep, 0.05, kTol, false, true, out, blends, walls)) state.SkipWithError("offset failed");
        for (int i = 0; i < out.Count(); ++i) delete out[i];
    }
}

void BM_Offset_Direct(benchmark::State& state)
{
    const auto brep = Face();
    TopoDS_Shape shape;
    if (!zh::ToShape(*brep, kTol, shape)) {
        state.SkipWithError("conversion failed");
        return;
    }
    for (auto _ : state) {
        BRepOffsetAPI_MakeOffsetShape mk;
        // Skin mode offsets the shape without hollowing it into a solid. The join type extends
        // neighbouring offset faces until they meet, where the arc type would put rounded pieces
        // between them.
        mk.PerformByJoin(shape, 0.05, kTol, BRepOffset_Skin, Standard_False, Standard_False, GeomAbs_Intersection);
        if (!mk.IsDone()) state.SkipWithError("offset failed");
        // Converting the result is timed too, so the direct side also ends with NURBS geometry.
        // Standard_True asks for a copy of the geometry.
        BRepBuilderAPI_NurbsConvert nc(mk.Shape(), Standard_True);
        benchmark::DoNotOptimize(nc.Shape());
    }
}

void ProjectCurve_Border(benchmark::State& state, bool cold)
{
    const auto brep = Face();
    const auto curve = CurveAbove();
    // Both input arrays hold plain pointers into brep and curve, which therefore have to outlive
    // the loop.
    ON_SimpleArray<const ON_Brep*> breps;
    breps.Append(brep.get());
    ON_SimpleArray<const ON_Curve*> curves;
    curves.Append(curve.get());
    for (auto _ : state) {
        DropTwin(state, *brep, cold);
        ON_SimpleArray<ON_Curve*> out;
        ON_SimpleArray<int> bi, ci;
        if (!RhinoProjectCurvesToBreps(breps, curves, ON_3dVector(0, 0, -1), out, bi, ci, kTol))
            state.SkipWithError("projection failed");
        for (int i = 0; i < out.Count(); ++i) delete out[i];
    }
}

void BM_ProjectCurve_Direct(benchmark::State& state)
{
    const auto brep = Face();
    const auto curve = CurveAbove();
    TopoDS_Shape shape;
    if (!zh::ToShape(*brep, kTol, shape)) {
        state.SkipWithError("conversion failed");
        return;
    }
    // The curve is converted and wrapped into a wire once, ahead of the loop, so the timed part
    // holds the projection and the walk over its results.
    const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(zh::ToBSplineCurve(*curve)).Edge()).Wire();
    for (auto _ : state) {
        // The constructor computes the projection; the loop below steps through the resulting
        // wires, and their count gives the optimizer something it has to keep.
        BRepProj_Projection proj(wire, shape, gp_Dir(0, 0, -1));
        int n = 0;
        for (; proj.More(); proj.Next()) ++n;
        benchmark::DoNotOptimize(n);
    }
}

// The face with two holes moved onto its surface lifted by 0.0002.
struct RetrimInput {
    OrvaneTestBreps::Twins twins;
    // A separate copy owned here. The brep's own surface stays where it is, so the edges to be
    // projected still lie on the old position.
    std::unique_ptr<ON_Surface> moved;
    RetrimInput() : twins(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles))
    {
        moved.reset(twins.brep->m_F[0].SurfaceOf()->DuplicateSurface());
        // The lift is a fifth of kTol (0.0002 against 0.001), so the old edges are still within
        // tolerance of the new surface.
        moved->Transform(ON_Xform::TranslationTransformation(ON_3dVector(0.0, 0.0, 0.0002)));
    }
};

void Retrim_Border(benchmark::State& state, bool cold)
{
    RetrimInput in;
    for (auto _ : state) {
        DropTwin(state, *in.twins.brep, cold);
        // Each call returns a new brep that the caller deletes. The input face and the moved
        // surface are used again in the next iteration.
        ON_Brep* r = RhinoRetrimSurface(in.twins.brep->m_F[0], *in.moved, kTol);
        if (!r) state.SkipWithError("retrim failed");
        delete r;
    }
}

// The OpenCASCADE calls a retrim wraps, on the face converted beforehand.
struct DirectRetrim {
    TopoDS_Face old;
    Handle(Geom_Surface) gs;
    // If the conversion fails, both members stay null. Run tests for that and returns false, so
    // the failure surfaces in the benchmark or the table.
    explicit DirectRetrim(const RetrimInput& in)
    {
        TopoDS_Shape shape;
        zh::ShapeIndexMaps maps;
        if (!zh::ToShape(*in.twins.brep, kTol, shape, &maps)) return;
        // An explorer combines the orientation of the shape it starts from with those of its
        // parts. Taking the face as forward yields the wires as stored in it, even if the face
        // sits reversed in the shape.
        old = TopoDS::Face(maps.faces[0].Oriented(TopAbs_FORWARD));
        gs = zh::ToGeomSurface(*in.moved);
    }
    // Builds a fresh face in each call and leaves old and gs in place for the next one: project
    // each edge, collect the edges into wires, add the 3-D curves, then repair the face.
    bool Run() const
    {
        if (old.IsNull() || gs.IsNull()) return false;
        ShapeConstruct_ProjectCurveOnSurface projector;
        // The projector is set to the new surface once and then serves the edges of every wire.
        projector.Init(gs, kTol);
        BRep_Builder bb;
        TopoDS_Face nf;
        bb.MakeFace(nf, gs, kTol);
        // The outer boundary and the holes are treated alike, one new wire for each old one.
        for (TopExp_Explorer wx(old, TopAbs_WIRE); wx.More(); wx.Next()) {
            TopoDS_Wire nw;
            bb.MakeWire(nw);
            // This explorer follows the edges by their connection along the wire, where a plain
            // TopExp_Explorer would give them in stored order. It uses the face to find its way.
            for (BRepTools_WireExplorer ex(TopoDS::Wire(wx.Current()), old); ex.More(); ex.Next()) {
                // The curve and its range f to l belong to the forward edge, so the projection is
                // done in that direction. The orientation is put back when the edge is added: a
                // reversed edge over [0, 2] is projected over [0, 2] and then enters the new wire
                // reversed.
                const TopoDS_Edge e = TopoDS::Edge(ex.Current().Oriented(TopAbs_FORWARD));
                double f = 0.0, l = 0.0;
                Handle(Geom_Curve) c3 = BRep_Tool::Curve(e, f, l);
                Handle(Geom2d_Curve) c2;
                // A degenerate edge, such as one at a pole, has no 3-D curve and so nothing to
                // project.
                if (c3.IsNull() || !projector.Perform(c3, f, l, c2)) continue;
                // The edge is defined by its 2-D curve on gs alone and has no 3-D curve yet. It
                // also gets end vertices of its own, not shared with its neighbours in the wire.
                BRepBuilderAPI_MakeEdge me(c2, gs, f, l);
                if (me.IsDone()) bb.Add(nw, me.Edge().Oriented(ex.Current().Orientation()));
            }
            bb.Add(nf, nw);
        }
        // Has to follow the loop, when all wires are in the face: it computes the missing 3-D
        // curves from the 2-D ones. ShapeFix_Face then works on edges that have both.
        BRepLib::BuildCurves3d(nf, kTol);
        ShapeFix_Face fix(nf);
        fix.SetPrecision(kTol);
        fix.Perform();
        return !fix.Face().IsNull();
    }
};

void BM_Retrim_Direct(benchmark::State& state)
{
    // Input and conversion are set up before the loop, so the timed part is Run alone.
    RetrimInput in;
    const DirectRetrim direct(in);
    for (auto _ : state)
        if (!direct.Run()) state.SkipWithError("retrim failed");
}

// Compares the same two operations as the retrim benchmarks, once with the twin kept and once
// cold. The peer works on a shape converted in advance and has no twin to drop, so its second
// member is null in both rows.
void PrintRetrimTable()
{
    RetrimInput in;
    const DirectRetrim direct(in);
    benchpeer::PrintHeader("RhinoRetrimSurface against the OpenCASCADE calls it wraps, the face with two holes");
    const benchpeer::Side peer{[&] { return direct.Run(); }, nullptr};
    for (const bool cold : {false, true}) {
        const benchpeer::Side ours{[&] {
                                       // The unique_ptr frees the result within the run, as the
                                       // explicit delete in Retrim_Border does, so both ways of
                                       // measuring include the release.
                                       std::unique_ptr<ON_Brep> r(RhinoRetrimSurface(in.twins.brep->m_F[0], *in.moved, kTol));
                                       return r != nullptr;
                                   },
                                   cold ? std::function<void()>([&] { in.twins.brep->BorderTwin().Drop(); })
                                        : std::function<void()>()};
        benchpeer::Print(benchpeer::Compare(cold ? "lifted by 0.0002, cold" : "lifted by 0.0002, twin kept", ours, peer));
    }
}

void BM_Mesh_Border(benchmark::State& state)
{
    const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    ON_MeshParameters mp;
    // The angle limit is left at its default here; BM_Mesh_Direct reads that default from a fresh
    // ON_MeshParameters to stay equal. The 0.002 is written out in both places and has to be
    // changed in both.
    mp.m_tolerance = 0.002;
    for (auto _ : state) {
        ON_SimpleArray<ON_Mesh*> meshes;
        if (!zh::MeshBrepFaces(*tw.brep, mp, meshes)) state.SkipWithError("tessellation failed");
        for (int i = 0; i < meshes.Count(); ++i) delete meshes[i];
    }
}

void BM_Mesh_Direct(benchmark::State& state)
{
    const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    TopoDS_Shape shape;
    zh::ShapeIndexMaps maps;
    if (!zh::ToShape(*tw.brep, kTol, shape, &maps)) {
        state.SkipWithError("conversion failed");
        return;
    }
    const ON_MeshParameters defaults;
    for (auto _ : state) {
        state.PauseTiming();
        // Removes the triangulation left by the previous iteration, which the mesher would
        // otherwise find good enough and keep.
        BRepTools::Clean(shape);
        state.ResumeTiming();
        for (const TopoDS_Face& f : maps.faces) BRepMesh_IncrementalMesh mesher(f, 0.002, false, defaults.m_refine_angle, false);
    }
}

// A waved height field of about `triangles` triangles over [0, 10]^2.
ON_Mesh Terrain(long triangles)
{
    // A grid of n x n cells has 2 n^2 triangles, so n is the root of half the wanted number, cut
    // to an integer. 1000 gives n = 22 and 968 triangles, 1000000 gives n = 707 and 999698. The
    // floor of 2 means at least 8.
    const int n = std::max(2, static_cast<int>(std::sqrt(triangles / 2.0)));
    ON_Mesh mesh(2 * n * n, (n + 1) * (n + 1), false, false);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = 10.0 * i / n, y = 10.0 * j / n;
            // Writing at index VertexCount() appends. With i as the inner loop, grid point (i, j)
            // gets index j * (n + 1) + i, which the triangle loop below relies on.
            mesh.SetVertex(mesh.VertexCount(), ON_3dPoint(x, y, 0.5 * std::sin(x) * std::cos(0.7 * y)));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Index a is the lower left corner of the cell. Both triangles share the diagonal from
            // a to a + n + 2 and run counter-clockwise seen from above. For n = 2 the first cell
            // gives (0, 1, 4) and (0, 4, 3).
            const int a = j * (n + 1) + i;
            mesh.SetTriangle(mesh.FaceCount(), a, a + 1, a + n + 2);
            mesh.SetTriangle(mesh.FaceCount(), a, a + n + 2, a + n + 1);
        }
    return mesh;
}

ON_3dPointArray Rays(int count)
{
    // The fixed seed gives the same points in each run, and a smaller count gives the first points
    // of a larger one. The range 0.1 to 9.9 keeps clear of the terrain's border, and z = 3 lies
    // above its greatest height of 0.5.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.1, 9.9);
    ON_3dPointArray points;
    for (int i = 0; i < count; ++i) points.Append(ON_3dPoint(u(rng), u(rng), 3.0));
    return points;
}

void PerRay(benchmark::State& state, int rays)
{
    // This is the requested number, not the number built: the row for 1000 runs on 968 triangles.
    state.counters["triangles"] = static_cast<double>(state.range(0));
    // 256 rays in each of 100 iterations taking 0.0512 s are 500000 rays per second, inverted to 2
    // microseconds per ray.
    state.counters["s_per_ray"] =
        benchmark::Counter(rays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MeshPoints_Tree(benchmark::State& state)
{
    const ON_Mesh mesh = Terrain(state.range(0));
    mesh.MeshTree();  // built once, as the document's meshes keep theirs
    const ON_3dPointArray points = Rays(256);
    ON_SimpleArray<const ON_Mesh*> meshes;
    meshes.Append(&mesh);
    for (auto _ : state) {
        ON_3dPointArray out;
        ON_SimpleArray<int> index;
        if (!RhinoProjectPointsToMeshes(meshes, points, ON_3dVector(0, 0, -1), out, index, kTol))
            state.SkipWithError("no hit");
    }
    PerRay(state, points.Count());
}

void BM_MeshPoints_Brute(benchmark::State& state)
{
    const ON_Mesh mesh = Terrain(state.range(0));
    // Each ray tests every triangle, so the large meshes get fewer rays: 4 rays on a million
    // triangles are about 4 million tests per iteration, where 64 would be 64 million. PerRay
    // divides by the count, so the rows remain comparable.
    const int rays = state.range(0) >= 100000 ? 4 : 64;
    const ON_3dPointArray points = Rays(rays);
    for (auto _ : state) {
        int hits = 0;
        for (int r = 0; r < points.Count(); ++r) {
            // A vertical segment from z = 103 down to z = -97, long enough to pass through the
            // whole height of the terrain.
            const ON_Line line(points[r] + ON_3dVector(0, 0, 100), points[r] - ON_3dVector(0, 0, 100));
            for (int fi = 0; fi < mesh.FaceCount(); ++fi) {
                const ON_MeshFace& f = mesh.m_F[fi];
                ON_3dPoint bc[2];
                double t[2];
                // A ray through a shared edge may count for both triangles. That does no harm, as
                // the sum merely keeps the tests from being optimized away.
                hits += ON_IntersectLineAndTriangle(mesh.Vertex(f.vi[0]), mesh.Vertex(f.vi[1]), mesh.Vertex(f.vi[2]),
                                                    line, 0.0, bc, t) != 0;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    PerRay(state, rays);
}

void BM_MeshCurve_Tree(benchmark::State& state)
{
    const ON_Mesh mesh = Terrain(state.range(0));
    // Asks for the tree before timing starts, so that building it does not fall into the first
    // iteration.
    mesh.MeshTree();
    std::unique_ptr<ON_NurbsCurve> c(ON_NurbsCurve::New(3, false, 4, 6));
    // The control points of CurveAbove scaled by ten in x and y, which keeps the curve over the 10
    // x 10 terrain.
    const double p[6][2] = {{0.5, 1}, {3, 5}, {4.5, 2}, {6, 8}, {8, 4}, {9.5, 9}};
    for (int i = 0; i < 6; ++i) c->SetCV(i, ON_3dPoint(p[i][0], p[i][1], 3.0));
    c->MakeClampedUniformKnotVector(1.0);
    ON_SimpleArray<const ON_Mesh*> meshes;
    meshes.Append(&mesh);
    ON_SimpleArray<const ON_Curve*> curves;
    curves.Append(c.get());
    for (auto _ : state) {
        ON_SimpleArray<ON_Curve*> out;
        ON_SimpleArray<int> mi, ci;
        if (!RhinoProjectCurvesToMeshes(meshes, curves, ON_3dVector(0, 0, -1), out, mi, ci, kTol))
            state.SkipWithError("no projection");
        for (int i = 0; i < out.Count(); ++i) delete out[i];
    }
    state.counters["triangles"] = static_cast<double>(state.range(0));
}

// 0: the cylinder with a hole cut across its axis; 1: the face with two holes cut
// through both holes; 2: the face with four holes cut obliquely.
struct SectionInput {
    OrvaneTestBreps::Twins twins;
    ON_Plane plane;
    // Kind and plane are picked by the same index and have to stay in step when a case is added.
    // The index is not checked, so the registered arguments must stay within 0 to 2.
    explicit SectionInput(int which)
    {
        const OrvaneTestBreps::Kind kinds[3] = {OrvaneTestBreps::Kind::CylinderWithHole,
                                               OrvaneTestBreps::Kind::FaceWithTwoHoles,
                                               OrvaneTestBreps::Kind::FaceWithFourHoles};
        twins = OrvaneTestBreps::Make(kinds[which]);
        const ON_Plane planes[3] = {ON_Plane(ON_3dPoint(0, 0, 1.0), ON_3dVector(0, 0, 1)),
                                    ON_Plane(ON_3dPoint(0, 1.4, 0), ON_3dVector(0, 1, 0)),
                                    ON_Plane(ON_3dPoint(5, 4, 0), ON_3dVector(0.2, 1, 0.1))};
        plane = planes[which];
    }
};

void BM_Section_Ours(benchmark::State& state)
{
    SectionInput in(static_cast<int>(state.range(0)));
    // The reference is made from the plain pointer to the brep in the input, so the input has to
    // live as long as the loop.
    const GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::NotOwned(in.twins.brep.get());
    for (auto _ : state) {
        const auto pieces = SectionBrepByPlane(brep, in.plane);
        if (pieces.empty()) state.SkipWithError("no section");
    }
}

void BM_Section_Occt(benchmark::State& state)
{
    SectionInput in(static_cast<int>(state.range(0)));
    // Built from the origin and normal of the plane that BM_Section_Ours cuts with. The in-plane
    // axes may differ, which does not change where the plane meets the shape.
    const gp_Pln pln(gp_Pnt(in.plane.origin.x, in.plane.origin.y, in.plane.origin.z),
                     gp_Dir(in.plane.zaxis.x, in.plane.zaxis.y, in.plane.zaxis.z));
    for (auto _ : state) {
        BRepAlgoAPI_Section section(in.twins.shape, pln);
        section.Build();
        benchmark::DoNotOptimize(section.Shape());
    }
}

}  // namespace

BENCHMARK(BM_Section_Ours)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Section_Occt)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// BENCHMARK registers a function taking the state alone and reports it by name, so each value of
// the cold flag gets a small wrapper of its own.
void BM_Offset_Border(benchmark::State& state) { Offset_Border(state, false); }
void BM_Offset_Border_Cold(benchmark::State& state) { Offset_Border(state, true); }
void BM_ProjectCurve_Border(benchmark::State& state) { ProjectCurve_Border(state, false); }
void BM_ProjectCurve_Border_Cold(benchmark::State& state) { ProjectCurve_Border(state, true); }
void BM_Retrim_Border(benchmark::State& state) { Retrim_Border(state, false); }
void BM_Retrim_Border_Cold(benchmark::State& state) { Retrim_Border(state, true); }

BENCHMARK(BM_Offset_Border)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Offset_Border_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Offset_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectCurve_Border)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectCurve_Border_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectCurve_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retrim_Border)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retrim_Border_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retrim_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_Border)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_Direct)->Unit(benchmark::kMillisecond);
// The tree rows are shown in microseconds and the brute ones in milliseconds, with different
// numbers of rays, so compare them by s_per_ray and not by the time column.
BENCHMARK(BM_MeshPoints_Tree)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshPoints_Brute)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshCurve_Tree)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A main of its own instead of BENCHMARK_MAIN, so that the retrim table can be handed over as a
// callback.
int main(int argc, char** argv) { return benchpeer::RunPinned(argc, argv, PrintRetrimTable); }
