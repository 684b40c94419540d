// Picking and dragging costs of the 3D user interface:
// - PickObject of a face under a pixel (Patch pick) in documents of 10, 100
//   and 1,000 test B-reps (box, cylinder with a hole, face with two holes in
//   a grid), against OpenCASCADE's IntCurvesFace_ShapeIntersector (which
//   classifies its hits with BRepClass_FaceClassifier) loaded once with the
//   twins, along the same frustum line;
// - the display conduit's pick over 100, 1,000 and 10,000 drawables (one
//   mouse move asks it once);
// - one drag step through a tool's six input filters, bare and as the
//   tool's own HandleDrag.
// A table after the runs gives the pick times and how they grow for ten
// times the objects (100 to 1,000; for the conduit also 1,000 to 10,000).
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/services/HevKrPickRequest.h"
#include "host/services/HevKrUI3DDisplayRHN.h"
#include "interaction/tools/HevKrUI3DFilter.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

struct PickScene {
    std::vector<TopoDS_Shape> shapes;
    std::vector<std::unique_ptr<IntCurvesFace_ShapeIntersector>> peers;
    HevKrPickRequest request;
    ON_Line line;
};

// n B-reps in a grid of cells 6 units apart, seen from above; the pixel
// looks at the first box.
PickScene& Scene(int n) {
    // The last scene is kept while the benchmark of its size runs.
    static int lastN = -1;
    static std::unique_ptr<PickScene> slot;
    if (lastN == n && slot) {
        return *slot;
    }
    lastN = n;
    slot = std::make_unique<PickScene>();
    PickScene& scene = *slot;
    zh::App::NewDocument();
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    const OrvaneTestBreps::Kind kinds[] = {OrvaneTestBreps::Kind::Box, OrvaneTestBreps::Kind::CylinderWithHole,
                                           OrvaneTestBreps::Kind::FaceWithTwoHoles};
    int side = 1;
    while (side * side < n) {
        ++side;
    }
    std::vector<OrvaneTestBreps::Twins> made;
    for (const auto kind : kinds) {
        made.push_back(OrvaneTestBreps::Make(kind));
    }
    for (int i = 0; i < n; ++i) {
        const double dx = 6.0 * (i % side), dy = 6.0 * (i / side);
        const OrvaneTestBreps::Twins& t = made[static_cast<size_t>(i % 3)];
        ON_Brep copy(*t.brep);
        copy.Transform(ON_Xform::TranslationTransformation(ON_3dVector(dx, dy, 0.0)));
        doc->AddBrepObject(copy);
        gp_Trsf move;
        move.SetTranslation(gp_Vec(dx, dy, 0.0));
        scene.shapes.push_back(BRepBuilderAPI_Transform(t.shape, move, true).Shape());
        scene.peers.push_back(std::make_unique<IntCurvesFace_ShapeIntersector>());
        scene.peers.back()->Load(scene.shapes.back(), 1e-9);
    }
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    CRhinoView* view = views[0];
    doc->SetActiveView(view);
    ON_Viewport vp = view->ActiveViewport().VP();
    vp.SetProjection(ON::parallel_view);
    const double extent = 6.0 * side;
    vp.SetCameraLocation(ON_3dPoint(0.5 * extent, 0.5 * extent, 100.0));
    vp.SetCameraDirection(ON_3dVector(0, 0, -1));
    vp.SetCameraUp(ON_3dVector(0, 1, 0));
    vp.SetFrustum(-0.6 * extent, 0.6 * extent, -0.45 * extent, 0.45 * extent, 1.0, 400.0);
    view->ActiveViewport().SetVP(vp);
    // The pixel that shows the middle of the first box's top.
    ON_Xform w2s;
    vp.GetXform(ON::world_cs, ON::screen_cs, w2s);
    const ON_3dPoint s = w2s * ON_3dPoint(0.5, 0.5, 10.0);
    POINT p{static_cast<LONG>(s.x), static_cast<LONG>(s.y)};
    view->ClientToScreen(&p);
    scene.request.SetKind(HevKrPickRequest::kPatch);
    scene.request.SetScreenPoint(p.x, p.y);
    HevKrPickLine(scene.request, scene.line);
    return scene;
}

void BM_PickObject(benchmark::State& state) {
    PickScene& scene = Scene(static_cast<int>(state.range(0)));
    int hits = 0;
    for (auto _ : state) {
        ON_3dPoint point;
        hits += PickObject(scene.request, point) != nullptr;
    }
    state.counters["hit"] = hits > 0;
}
BENCHMARK(BM_PickObject)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PeerShapeIntersector(benchmark::State& state) {
    PickScene& scene = Scene(static_cast<int>(state.range(0)));
    const gp_Lin lin(gp_Pnt(scene.line.from.x, scene.line.from.y, scene.line.from.z),
                     gp_Dir(scene.line.to.x - scene.line.from.x, scene.line.to.y - scene.line.from.y,
                            scene.line.to.z - scene.line.from.z));
    int hits = 0;
    for (auto _ : state) {
        double best = -1e300;
        for (auto& peer : scene.peers) {
            peer->Perform(lin, -1e10, 1e10);
            for (int i = 1; i <= peer->NbPnt(); ++i) {
                best = std::max(best, peer->WParameter(i));
            }
        }
        hits += best > -1e300;
    }
    state.counters["hit"] = hits > 0;
}
BENCHMARK(BM_PeerShapeIntersector)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ConduitPick(benchmark::State& state) {
    HevKrUI3DDisplayRHN conduit;
    const int id = conduit.CreateContainer();
    const int n = static_cast<int>(state.range(0));
    // Points, lines and arrows around the cursor line but not under it.
    for (int i = 0; i < n; ++i) {
        const double x = 50.0 + i % 100, y = 50.0 + i / 100;
        switch (i % 3) {
        case 0:
            conduit.AddObject(
                std::make_unique<HevKrUI3DPointRHN>(Krx3DPoint(x, y, 0), Krx3DPoint(), false, false, true));
            break;
        case 1:
            conduit.AddObject(std::make_unique<HevKrUI3DFixedLineRHN>(Krx3DPoint(x, y, 0), Krx3DPoint(x + 1, y, 0),
                                                                      Krx3DPoint(), false, false, false));
            break;
        default:
            conduit.AddObject(std::make_unique<HevKrUI3DFixedWorkPlaneRHN>(
                KrxMatPlane(Krx3DPoint(x, y, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)), false));
            break;
        }
    }
    const Krx3DLine line(Krx3DPoint(0, 0, 100), Krx3DPoint(0, 0, -100));
    for (auto _ : state) {
        double score = 1e30;
        Krx3DPoint q;
        benchmark::DoNotOptimize(conduit.Pick(id, line, 10.0, q, score));
    }
}
BENCHMARK(BM_ConduitPick)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A handle with every filter flag set, stepping by 0.5.
class BenchHandle : public HevKrUI3DFilterHandle {
    HEVKR_DECLARE_CLASS(BenchHandle, HevKrUI3DFilterHandle)
    bool HasFilterFlag(int) const override { return true; }
    void GetConstraintState(bool& plane, bool& line, KrxMatPlane&, Krx3DDirection&, Krx3DLine&) const override {
        plane = line = false;
    }
    double GetHandleValue() const override { return 0.5; }
    bool SetNumericValue(bool, double) override { return false; }
    void SetSnapActive(bool) override {}
    void ResetSnap() override {}
    bool PickObject(bool) override { return false; }
    void WriteParameterValues(bool, int, int, int, int, double, double) override {}
    void SetSnapState(int) override {}
    int GetDirectionMode() const override { return 0; }
    HevKrUI3DPointSnapContext* GetPointSnapContext() override { return nullptr; }
    HevKrUI3DDirSnapContext* GetDirSnapContext() override { return nullptr; }
};

void BM_FilterStep(benchmark::State& state) {
    std::vector<HevKrRefPtr<HevKrUI3DFilter>> filters = {
        HevKrMakeRef<HevKrUI3DDiscreteFilter>(), HevKrMakeRef<HevKrUI3DStaticFilter>(),
        HevKrMakeRef<HevKrUI3DGeoFilter>(),      HevKrMakeRef<HevKrUI3DGeoDirFilter>(),
        HevKrMakeRef<HevKrUI3DAttenuationFilter>(), HevKrMakeRef<HevKrUI3DStepFilter>()};
    const auto handle = HevKrMakeRef<BenchHandle>();
    for (auto& f : filters) {
        f->SetStartAxis(Krx3DAxis());
    }
    double x = 0.0;
    for (auto _ : state) {
        x += 0.01;
        const Krx3DAxis current(Krx3DPoint(x, 0.3, 0.1));
        bool applied = false;
        for (auto& f : filters) {
            f->SetHandleContext(handle.Get(), 0, applied);
            f->SetCurrentAxis(current);
            int s = 2;
            bool changed = false;
            if (!applied && f->Apply(s, 0, changed)) {
                applied = true;
            }
        }
        Krx3DAxis result;
        filters[5]->GetResultAxis(result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_FilterStep)->Unit(benchmark::kMicrosecond);

// The same step as a tool takes it: the tool's HandleDrag with its own six
// filters and the handle taking the filtered frame, Ctrl held (attenuation
// and geometry snapping switched on at the first step).
class BenchFrameHandle : public BenchHandle {
    HEVKR_DECLARE_CLASS(BenchFrameHandle, BenchHandle)
    void SetFrame(const Krx3DAxis& frame) override { last = frame; }
    Krx3DAxis last;
};

void BM_ToolDragStep(benchmark::State& state) {
    const auto tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("BenchTool"), 0, 0);
    const auto handle = HevKrMakeRef<BenchFrameHandle>();
    Krx3DAxis frame;
    int s = 1;
    tool->HandleDrag(handle.Get(), frame, s, 1);
    double x = 0.0;
    for (auto _ : state) {
        x += 0.01;
        frame = Krx3DAxis(Krx3DPoint(x, 0.3, 0.1));
        s = 2;
        tool->HandleDrag(handle.Get(), frame, s, 1);
        benchmark::DoNotOptimize(handle->last);
    }
}
BENCHMARK(BM_ToolDragStep)->Unit(benchmark::kMicrosecond);

class PickingTable : public BenchTableReporter {
public:
    PickingTable() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\n%-34s %14s %14s\n", "objects", "PickObject", "peer [us]");
        for (int n : {10, 100, 1000}) {
            std::printf("%-34d", n);
            Cell(TimeOf("BM_PickObject/" + std::to_string(n)));
            Cell(TimeOf("BM_PeerShapeIntersector/" + std::to_string(n)));
            std::printf("\n");
        }
        std::printf("%-34s", "growth, 1,000 / 100");
        Growth("BM_PickObject", 100, 1000);
        Growth("BM_PeerShapeIntersector", 100, 1000);
        std::printf("\n\n%-34s %14s\n", "drawables", "conduit [us]");
        for (int n : {100, 1000, 10000}) {
            std::printf("%-34d", n);
            Cell(TimeOf("BM_ConduitPick/" + std::to_string(n)));
            std::printf("\n");
        }
        std::printf("%-34s", "growth, 1,000 / 100");
        Growth("BM_ConduitPick", 100, 1000);
        std::printf("\n%-34s", "growth, 10,000 / 1,000");
        Growth("BM_ConduitPick", 1000, 10000);
        std::printf("\n");
    }

};

}  // namespace

int main(int argc, char** argv) {
    PickingTable table;
    return RunBenchmarksWithTable(argc, argv, table);
}
