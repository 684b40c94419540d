// The four-sided matching of the middle patch of a 3 x 3 grid (lifted by 0.3
// and tilted 3 degrees) onto its four neighbours, against OpenCASCADE's
// BRepOffsetAPI_MakeFilling rebuilding that patch with G1 constraints on the
// same four neighbours. Counters: the largest distance and normal angle
// each reports for its own result (the matching's GetMaxDeviations, the
// filling's G0Error and G1Error).
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/surfaces/HevKr4SideMatchOperator.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "testing/OrvaneMatchGrid.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrRefPtr<HevKrTopObject>;

// Prepares one scene of a lifted and tilted middle patch with its four neighbours, once in the
// kernel's own bodies and once as OpenCASCADE faces, and times a matching or filling of it.
// MatchScene wraps the patches of the grid as bodies and the facing boundary curves as wires;
// FillingScene converts the same neighbours and picks the facing edge of each face. In both, index
// k means the same neighbour for edge and support, so the two arrays must be filled and passed on
// in step. The scenes are built before the timed loops, which therefore measure operators and not
// set-up.
struct MatchScene {
    OrvaneMatchGrid::Grid grid = OrvaneMatchGrid::MakeGrid();
    Holder middle;
    Holder edges[4], bodies[4];
    MatchScene() {
        middle = Holder(UtilityTest::SurfaceBody(grid.patch[1][1]));
        for (int k = 0; k < 4; ++k) {
            const OrvaneMatchGrid::Neighbour& n = OrvaneMatchGrid::Neighbours()[k];
            const HevKrRefPtr<KrxNurbsDiPar>& s = grid.patch[n.i][n.j];
            bodies[k] = Holder(UtilityTest::SurfaceBody(s));
            edges[k] = Holder(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(s->GetBoundaryCurve(n.facingSide))}));
        }
    }
};

struct FillingScene {
    TopoDS_Face faces[4];
    TopoDS_Edge edges[4];
    explicit FillingScene(const OrvaneMatchGrid::Grid& grid) {
        for (int k = 0; k < 4; ++k) {
            // The same neighbour order as in MatchScene, so index k names the same patch on both
            // sides of the comparison.
            const OrvaneMatchGrid::Neighbour& n = OrvaneMatchGrid::Neighbours()[k];
            const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*grid.patch[n.i][n.j]);
            faces[k] = BRepBuilderAPI_MakeFace(twin, 1e-7);
            double u0, u1, v0, v1;
            twin->Bounds(u0, u1, v0, v1);
            // The face's edge on the facing boundary: the one whose middle
            // lies on that iso-line.
            const double isoU = n.facingSide == 0 ? u0 : u1, isoV = n.facingSide == 1 ? v0 : v1;
            // Sides 0 and 3 are the lines of constant u at u0 and u1, sides 1 and 2 the lines of
            // constant v at v0 and v1. For side 3 the probe point is (u1, middle of v), and isoV
            // is computed but not used.
            const bool alongV = n.facingSide == 0 || n.facingSide == 3;
            double best = 1e300;
            for (TopExp_Explorer e(faces[k], TopAbs_EDGE); e.More(); e.Next()) {
                const TopoDS_Edge edge = TopoDS::Edge(e.Current());
                double a, b;
                const Handle(Geom_Curve) c = BRep_Tool::Curve(edge, a, b);
                // A degenerated edge has no 3D curve, so it has no middle point to compare.
                if (c.IsNull()) continue;
                const gp_Pnt m = c->Value(0.5 * (a + b));
                const gp_Pnt q = twin->Value(alongV ? isoU : 0.5 * (u0 + u1), alongV ? 0.5 * (v0 + v1) : isoV);
                const double d = m.Distance(q);
                // The edge on the wanted boundary gives a distance near zero, the other edges a
                // clearly larger one. The edge has to come from the face itself, because the
                // filling needs its representation on that support face for the G1 condition.
                if (d < best) {
                    best = d;
                    edges[k] = edge;
                }
            }
        }
    }
};

void BM_FourSideMatch(benchmark::State& state) {
    const int continuity = static_cast<int>(state.range(0));
    MatchScene scene;
    auto config = HevKrMakeRef<HevKrConfig>();
    double distance = 0.0, angle = 0.0, curvature = 0.0, g3 = 0.0;
    for (auto _ : state) {
        // The operator is created and given its inputs inside the loop, so each iteration times a
        // complete matching with construction, as BM_FillingG1 does with its filling.
        HevKrRefPtr<HevKr4SideMatchOperator> op = CreateFourSideMatchOperator(config, HevKrRefPtr<HevKrJournal>());
        op->SetInputBody(scene.middle);
        op->SetSides(scene.edges[0], scene.bodies[0], scene.edges[1], scene.bodies[1], scene.edges[2],
                     scene.bodies[2], scene.edges[3], scene.bodies[3]);
        op->SetContinuities(continuity, continuity, continuity, continuity);
        op->SetTolerances(0.001, 0.00872664626, 0.1, 0.1);
        benchmark::DoNotOptimize(op->Execute());
        op->GetMaxDeviations(distance, angle, curvature, g3);
    }
    state.counters["distance"] = distance;
    state.counters["angle"] = angle;
}

void BM_FillingG1(benchmark::State& state) {
    const OrvaneMatchGrid::Grid grid = OrvaneMatchGrid::MakeGrid();
    const FillingScene scene(grid);
    double distance = 0.0, angle = 0.0;
    for (auto _ : state) {
        BRepOffsetAPI_MakeFilling filling;
        for (int k = 0; k < 4; ++k) filling.Add(scene.edges[k], scene.faces[k], GeomAbs_G1);
        filling.Build();
        benchmark::DoNotOptimize(filling.IsDone());
        if (filling.IsDone()) {
            distance = filling.G0Error();
            angle = filling.G1Error();
        } else {
            // The errors are read only from a finished filling. After SkipWithError the loop must
            // be left by hand.
            state.SkipWithError("the filling failed");
            break;
        }
    }
    state.counters["distance"] = distance;
    state.counters["angle"] = angle;
}

// What one side costs: the edge matching operator's measure and its G1 run
// on side 1 of the moved middle patch.
HevKrRefPtr<HevKrMatchingOperator> SideMatching(const MatchScene& scene, HevKrConfig* config) {
    HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(config);
    const HevKrRefPtr<KrxNurbsDiPar>& middle = scene.grid.patch[1][1];
    // Boundary 0 of the middle patch is paired with entry 0 of the scene, so the order of
    // Neighbours() decides which patch it is matched to.
    const Holder edge(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(middle->GetBoundaryCurve(0))}));
    op->SetInput(edge.Get(), scene.middle.Get(), scene.edges[0].Get(), scene.bodies[0].Get());
    op->Continuity = 1;
    return op;
}

void BM_SideMeasure(benchmark::State& state) {
    MatchScene scene;
    auto config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrMatchingOperator> op = SideMatching(scene, config.Get());
    for (auto _ : state) {
        double d, a, c, g;
        // The operator is set up once before the loop, so only the measuring is timed, unlike
        // BM_FourSideMatch.
        op->MeasureDeviations(d, a, c, g, -1, false);
        benchmark::DoNotOptimize(d);
    }
}

void BM_SideRun(benchmark::State& state) {
    MatchScene scene;
    auto config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrMatchingOperator> op = SideMatching(scene, config.Get());
    for (auto _ : state) benchmark::DoNotOptimize(op->Run());
}

}  // namespace

BENCHMARK(BM_SideMeasure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideRun)->Unit(benchmark::kMillisecond);
// The argument becomes the continuity of all four sides. The run with 1 is the one to hold against
// BM_FillingG1; the run with 2 has no filling beside it.
BENCHMARK(BM_FourSideMatch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillingG1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
