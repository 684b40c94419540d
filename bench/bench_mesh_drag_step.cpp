// One drag step of a control point through the net's point move handle, on
// nets of 4 x 4, 10 x 10 and 20 x 20 points: the handle's drag step from its
// host side (the tool's input filters, the move of the picked point with
// every point selected, carried by law 2 along and across), the write-back
// of the whole point list into the bound parameter and the commit, which
// shows the new net in the net drawable and the manipulation data again.
// The fit of the surface through the dragged net and its apply to the
// surface come with the control-net tool; they are not part of this step.
//
// Peer, in the same run: OpenCASCADE's GeomAPI_PointsToBSplineSurface
// interpolating the same grid of points (what the fit of the step will
// compare with).
#include <benchmark/benchmark.h>

#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshToolLink.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "platform/host/document/rhinoSdk.h"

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
        HevKrUI3DHandle::SetHostMaker([this](HevKrUI3DToolContHost*, const HevKrString&, HevKrUI3DHandleRepHost*, int,
                                             int, int) {
            auto made = HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new BenchNetHost());
            host = made.Get();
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

void BM_PeerInterpolation(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<Krx3DPoint> grid = BenchGrid(n);
    TColgp_Array2OfPnt points(1, n, 1, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const Krx3DPoint& p = grid[static_cast<size_t>(i * n + j)];
            points.SetValue(i + 1, j + 1, gp_Pnt(p.GetX(), p.GetY(), p.GetZ()));
        }
    }
    for (auto _ : state) {
        GeomAPI_PointsToBSplineSurface fit;
        fit.Interpolate(points);
        benchmark::DoNotOptimize(fit.IsDone());
    }
    state.counters["points"] = n * n;
}

}  // namespace

BENCHMARK(BM_MeshDragStep)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerInterpolation)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
