// One drag step of a control point on nets of 4 x 4, 10 x 10 and 20 x 20
// points, in two forms:
//
// - The point move handle's step alone, under a stand-in tool that writes no
//   surface: the tool's input filters, the move of the picked point with
//   every point selected, carried by law 2 along and across, the write-back
//   of the whole point list into the bound parameter and the commit, which
//   shows the new net in the net drawable and the manipulation data again.
// - The whole step through the control-net tool bound to a "NurbsSurface"
//   list with modelling type 1: the same handle step, and the tool turning
//   the dragged net back into the surface (interpolation at the Greville
//   parameters) and writing it into the list, the commit re-reading it.
//
// Beside them, in the same run, the fit alone (the tool's ApplyNetPoints on
// the shown net with one point moved) and the peer: OpenCASCADE's
// GeomAPI_PointsToBSplineSurface interpolating the same grid of points. The
// table after the runs holds the goals: the fit at most twice the peer's
// time, a whole step on the 10 x 10 net under 30 ms, the whole step growing
// with the net no faster than the fit.
#include <benchmark/benchmark.h>

#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTable.h"

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshToolLink.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "model/features/HevKrParFactory.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/OrvaneMeshTools.h"
#include "testing/OrvaneStoredNet.h"

namespace {

// The host side of the benchmark's handle: it keeps the frame the drag
// steps are taken at.
class BenchNetHost : public HevKrUI3DHandleHost {
    HEVKR_DECLARE_CLASS(BenchNetHost, HevKrUI3DHandleHost)
    void GetAxis(Krx3DAxis& frame) const override { frame = m_frame; }
    void SetAxis(const Krx3DAxis& frame) override { m_frame = frame; }
    void GetHoverPoint(Krx3DPoint& point) const override { m_frame.GetOrigin(point); }

private:
    Krx3DAxis m_frame;
};

class BenchMeshTool : public HevKrUI3DTool, public HevKrUI3DMeshToolLink {
    HEVKR_DECLARE_CLASS(BenchMeshTool, HevKrUI3DTool)
    BenchMeshTool() : HevKrUI3DTool(HevKrString("Mesh"), 0, 0) {}
    void ComputeRowPlane(const Krx3DPoint& point, KrxMatPlane& plane, int, int) override {
        plane = KrxMatPlane(point, Krx3DVector(0, 0, 1));
    }
};

std::vector<Krx3DPoint> BenchGrid(int n) {
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = -12.0 + 24.0 * j / (n - 1);
            const double y = -8.0 + 16.0 * i / (n - 1);
            pts.emplace_back(x, y, 1.5 * std::cos(0.2 * x) * std::sin(0.2 * y + 0.3));
        }
    }
    return pts;
}

struct NetScene {
    NetScene() {
        host_test::StartObliqueView(view);
        HevKrInstallUIHostServices();
        // Every handle of a tool gets a host; the point handle's is kept.
        HevKrUI3DHandle::SetHostMaker([this](HevKrUI3DToolContHost*, const HevKrString& name,
                                             HevKrUI3DHandleRepHost*, int, int, int) {
            auto made = HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new BenchNetHost());
            if (name == HevKrString("MeshHandle")) {
                host = made.Get();
            }
            return made;
        });
    }
    ~NetScene() {
        HevKrUI3DHandle::SetHostMaker(nullptr);
        HevKrRemoveUIHostServices();
    }
    CRhinoView* view = nullptr;
    HevKrUI3DHandleHost* host = nullptr;
};

void BM_MeshDragStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    NetScene scene;
    const std::vector<Krx3DPoint> grid = BenchGrid(n);
    auto group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"NurbsSrfCtrlPoints"), HevKrParKindSurfacePoints);
    std::vector<double> xyz;
    for (const Krx3DPoint& p : grid) {
        xyz.insert(xyz.end(), {p.GetX(), p.GetY(), p.GetZ()});
    }
    value->SetDoubles(xyz);
    group->AddParameter(value);
    auto root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    auto tool = HevKrMakeRef<BenchMeshTool>();
    tool->SetMoveMode(1);
    HevKrRefPtr<HevKrUI3DToolCont> container;
    tool->GetContainer(container);
    auto rep = HevKrMakeRef<HevKrUI3DMeshHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), false);
    auto handle = HevKrMakeRef<HevKrUI3DMeshPosHandle>(tool.Get(), HevKrString("MeshHandle"), rep.Get(),
                                                       HevKrWString(u"NurbsSrfCtrlPoints"));
    handle->SetNetSize(n, n);
    handle->SetLinePickEnabled(false);
    root->AddChild(tool.Get());
    root->Connect(group.Get());
    root->InitFromParameter();
    handle->GetManipData().SetSelection(std::vector<char>(static_cast<size_t>(n * n), 1));

    // Hover the middle point, press there.
    const int r = n / 2, c = n / 3;
    const Krx3DPoint start = grid[static_cast<size_t>(r * n + c)];
    handle->Preactivate(start, true, false, true);
    HevKrUI3DHandleHost* host = scene.host;
    host->Publish(HevKrUIDlgChangeValueEvent(1), 0);
    if (handle->GetPickRow() != r || handle->GetPickColumn() != c || !handle->IsOnPoint()) {
        state.SkipWithError("the middle point was not picked");
    }
    int k = 0;
    for (auto _ : state) {
        Krx3DAxis frame;
        host->GetAxis(frame);
        const double step = (k++ % 2 == 0) ? 0.05 : -0.05;
        Krx3DPoint o;
        frame.GetOrigin(o);
        frame.SetOrigin(Krx3DPoint(o.GetX() + step, o.GetY() + 0.5 * step, o.GetZ()));
        host->SetAxis(frame);
        host->Publish(HevKrUIDlgChangeValueEvent(2), 0);
    }
    host->Publish(HevKrUIDlgChangeValueEvent(3), 0);
    benchmark::DoNotOptimize(value->GetDoubles().data());
    state.counters["points"] = n * n;
    handle->Disconnect();
    handle.Reset();
    root->Disconnect();
}

// ---------------------------------------------------------------- the whole step

// An n x n cubic net on uniform knots over [0, n - 3] in both directions.
double Height(double x, double y) { return 3.0 * std::sin(0.21 * x) * std::cos(0.17 * y) + 0.01 * x * y; }

void StoreSurface(const HevKrRefPtr<HevKrParList>& list, int n) { OrvaneStoreCubicGrid(list, n, 0.0, Height); }

// The control-net tool bound to a dialog group that holds the surface list,
// in an oblique view, its net shown and every point selected.
struct ToolScene {
    explicit ToolScene(int n) {
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsSurface"), surface);
        StoreSurface(surface, n);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        group->AddParameter(surface);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        tool = OrvaneMeshTool("Mesh", true, false);
        tool->SetMoveMode(1);
        root->AddChild(tool.Get());
        tool->SetNetSize(n, n);
        root->Connect(group.Get());
        root->InitFromParameter();
        handle = tool->GetMeshHandle();
        handle->SetLinePickEnabled(false);
        handle->GetManipData().SetSelection(std::vector<char>(static_cast<size_t>(n * n), 1));
        // The net the handle shows and drags, the points of the list: with
        // modelling type 1 the surface is fitted through them at the
        // Greville parameters.
        handle->GetNetPoints(shown);
    }
    ~ToolScene() {
        tool->Disconnect();
        root->Disconnect();
    }

    NetScene view;
    HevKrRefPtr<HevKrParList> surface;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DMeshTool> tool;
    HevKrUI3DMeshPosHandle* handle = nullptr;
    std::vector<Krx3DPoint> shown;
};

// True when the surface in the list goes through the handle's net at the
// Greville parameters of both directions.
bool Interpolates(const HevKrRefPtr<HevKrParList>& list, const HevKrUI3DMeshPosHandle& handle, int n) {
    HevKrRefPtr<KrxNurbsDiPar> s;
    HevKrParNurbsDiParAccess access(list);
    if (!access.GetSurface(s) || s->GetNumberOfControlPointsU() != n || s->GetNumberOfControlPointsV() != n) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double uv[2] = {s->GetKnotVectorU().GetGrevilleAbscissa(i),
                                  s->GetKnotVectorV().GetGrevilleAbscissa(j)};
            Krx3DPoint q;
            s->EvaluatePointTo(uv, q);
            if (!((q - handle.GetNetPoint(i, j)).Length() < 1e-9)) {
                return false;
            }
        }
    }
    return true;
}

void BM_MeshToolDragStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ToolScene scene(n);
    HevKrUI3DMeshPosHandle* handle = scene.handle;
    HevKrUI3DHandleHost* host = scene.view.host;
    if (host == nullptr || handle->GetRows() != n || handle->GetColumns() != n) {
        state.SkipWithError("the tool shows no net");
        return;
    }
    const int r = n / 2, c = n / 3;
    const Krx3DPoint start = handle->GetNetPoint(r, c);
    handle->Preactivate(start, true, false, true);
    host->Publish(HevKrUIDlgChangeValueEvent(1), 0);
    if (handle->GetPickRow() != r || handle->GetPickColumn() != c || !handle->IsOnPoint()) {
        state.SkipWithError("the middle point was not picked");
    }
    int k = 0;
    for (auto _ : state) {
        Krx3DAxis frame;
        host->GetAxis(frame);
        const double step = (k++ % 2 == 0) ? 0.05 : -0.05;
        Krx3DPoint o;
        frame.GetOrigin(o);
        frame.SetOrigin(Krx3DPoint(o.GetX() + step, o.GetY() + 0.5 * step, o.GetZ() + step));
        host->SetAxis(frame);
        host->Publish(HevKrUIDlgChangeValueEvent(2), 0);
    }
    // A step that did not fit the surface measured nothing: the stored
    // surface goes through the dragged net at the Greville parameters.
    if (!Interpolates(scene.surface, *handle, n)) {
        state.SkipWithError("the step wrote no surface through the dragged net");
    }
    host->Publish(HevKrUIDlgChangeValueEvent(3), 0);
    state.counters["points"] = n * n;
}

void BM_MeshToolFit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ToolScene scene(n);
    std::vector<Krx3DPoint> net = scene.shown;
    const size_t moved = static_cast<size_t>((n / 2) * n + n / 3);
    bool ok = !net.empty();
    int step = 0;
    for (auto _ : state) {
        net[moved] = scene.shown[moved] + Krx3DVector(0.0, 0.0, 0.01 * (step++ % 50));
        ok = scene.tool->ApplyNetPoints(net, false) && ok;
    }
    if (!ok) {
        state.SkipWithError("the tool wrote nothing");
    }
    state.counters["points"] = n * n;
}

void BM_PeerInterpolation(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ToolScene scene(n);
    TColgp_Array2OfPnt points(1, n, 1, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const Krx3DPoint& p = scene.shown[static_cast<size_t>(i * n + j)];
            points.SetValue(i + 1, j + 1, gp_Pnt(p.GetX(), p.GetY(), p.GetZ()));
        }
    }
    const Krx3DPoint moved = scene.shown[static_cast<size_t>((n / 2) * n + n / 3)];
    int step = 0;
    for (auto _ : state) {
        points.SetValue(n / 2 + 1, n / 3 + 1, gp_Pnt(moved.GetX(), moved.GetY(), moved.GetZ() + 0.01 * (step++ % 50)));
        GeomAPI_PointsToBSplineSurface fit;
        fit.Interpolate(points);
        benchmark::DoNotOptimize(fit.IsDone());
    }
    state.counters["points"] = n * n;
}


// ---------------------------------------------------------------- the table

constexpr int kSizes[] = {4, 10, 20};

class DragStepTable : public BenchTableReporter {
public:
    DragStepTable() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\n%-8s %14s %14s %14s %14s %10s\n", "net", "handle [us]", "whole [us]", "fit [us]",
                    "peer [us]", "fit/peer");
        bool fitOk = true;
        for (int n : kSizes) {
            const std::string arg = "/" + std::to_string(n);
            std::printf("%-8s", (std::to_string(n) + " x " + std::to_string(n)).c_str());
            Cell(TimeOf("BM_MeshDragStep" + arg));
            Cell(TimeOf("BM_MeshToolDragStep" + arg));
            const double* fit = TimeOf("BM_MeshToolFit" + arg);
            const double* peer = TimeOf("BM_PeerInterpolation" + arg);
            Cell(fit);
            Cell(peer);
            if (fit != nullptr && peer != nullptr && *peer > 0.0) {
                std::printf(" %9.2fx\n", *fit / *peer);
                fitOk = fitOk && *fit <= 2.0 * *peer;
            } else {
                std::printf(" %10s\n", "-");
                fitOk = false;
            }
        }
        std::printf("\n%-22s %14s %14s %14s\n", "growth", "handle", "whole", "fit");
        bool growthOk = true;
        for (const auto& span : {std::pair<int, int>{4, 10}, {10, 20}}) {
            std::printf("%-22s", (std::to_string(span.second) + " / " + std::to_string(span.first)).c_str());
            Growth("BM_MeshDragStep", span.first, span.second);
            Growth("BM_MeshToolDragStep", span.first, span.second);
            Growth("BM_MeshToolFit", span.first, span.second);
            std::printf("\n");
            const double g = Ratio("BM_MeshToolDragStep", span.first, span.second);
            const double f = Ratio("BM_MeshToolFit", span.first, span.second);
            growthOk = growthOk && g > 0.0 && f > 0.0 && g <= f;
        }
        const double* whole10 = TimeOf("BM_MeshToolDragStep/10");
        const bool wholeOk = whole10 != nullptr && *whole10 < 30000.0;
        std::printf("\n%-50s %s\n", "goal: fit at most 2x the peer, every net", fitOk ? "PASS" : "FAIL");
        std::printf("%-50s %s\n", "goal: whole step on 10 x 10 under 30,000 us", wholeOk ? "PASS" : "FAIL");
        std::printf("%-50s %s\n", "goal: whole step grows no faster than the fit", growthOk ? "PASS" : "FAIL");
    }

private:
    // The growth of `name`'s time from argument `from` to `to`; 0 when
    // either did not run.
    double Ratio(const std::string& name, int from, int to) const {
        const double* a = TimeOf(name + "/" + std::to_string(from));
        const double* b = TimeOf(name + "/" + std::to_string(to));
        return a != nullptr && b != nullptr && *a > 0.0 ? *b / *a : 0.0;
    }
};

}  // namespace

BENCHMARK(BM_MeshDragStep)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshToolDragStep)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshToolFit)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerInterpolation)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    DragStepTable table;
    return RunBenchmarksWithTable(argc, argv, table);
}
