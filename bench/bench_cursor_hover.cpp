// A hover of the 3D cursor over a tool of 10, 100 and 1,000 handles, each
// made with its cursor (active, as the control-point handles make theirs),
// in an oblique perspective view with the host services and the host's mouse
// input on: one mouse move without a button onto the next handle, which asks
// the display conduit for the handle under the mouse among all the handles
// and the parts of their cursors (the shown cursor sits over its handle, so
// the mouse leaves one of its parts), ends the hover there (the cursor hides
// when the mouse is away from it), and shows, places and turns the new
// handle's cursor. The handles are drawn as point markers of model size. Goals: under 1 ms at 100 handles, linear growth.
// The table after the runs gives the time per hover and per handle, and the
// same hovers over handles made without a cursor.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DCursorHandle.h"
#include "interaction/handles/HevKrUI3DHandle.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

class PointHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(PointHandle, HevKrUI3DHandle)
    PointHandle(HevKrUI3DTool* tool, HevKrUI3DHandleRep* rep, int index, bool withCursor)
        : HevKrUI3DHandle(tool, HevKrString(("Point" + std::to_string(index)).c_str()), 12, rep, HevKrWString(), 2,
                          false, true, true, withCursor) {}
};

struct CursorScene {
    CursorScene(int count, bool withCursor) {
        host_test::StartObliqueView(view);
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 0, 0);
        HevKrRefPtr<HevKrUI3DToolCont> container;
        tool->GetContainer(container);
        // The handles cover the same region of the view whatever their count.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int k = 0; k < count; ++k) {
            const Krx3DPoint p(24.0 * (k % side) / side - 12.0, 20.0 * (k / side) / side - 10.0, 0.0);
            auto rep = HevKrMakeRef<HevKrUI3DMoveAbsHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), 0, false);
            rep->MoveTo(p, 0.0, 0);
            auto handle = HevKrMakeRef<PointHandle>(tool.Get(), rep.Get(), k, withCursor);
            handle->SetCursorActive(true);
            handle->SetCursorMode(1);
            handle->SetAxis(Krx3DAxis(p));
            handles.push_back(handle);
            points.push_back(p);
        }
        tool->Show(true);
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
        // The pixel where each handle shows hovered, searched on squares
        // growing around the image of its point.
        // The cursors stay hidden while the handles are searched.
        for (auto& h : handles) {
            h->cursorOnHover = false;
        }
        for (size_t k = 0; k < handles.size(); ++k) {
            const ON_3dPoint s = host_test::ScreenOf(*view, points[k]);
            const int x0 = static_cast<int>(std::lround(s.x)), y0 = static_cast<int>(std::lround(s.y));
            bool found = false;
            for (int r = 0; r <= 6 && !found; ++r) {
                for (int dy = -r; dy <= r && !found; ++dy) {
                    for (int dx = -r; dx <= r && !found; ++dx) {
                        if (std::abs(dx) != r && std::abs(dy) != r) {
                            continue;
                        }
                        zh::RunMacro(host_test::LeftMouseItem("move", x0 + dx, y0 + dy), "aim");
                        if (Hovered(k)) {
                            pixels.emplace_back(x0 + dx, y0 + dy);
                            found = true;
                        }
                    }
                }
            }
            if (!found) {
                std::printf("handle %zu at pixel %d %d not found\n", k, x0, y0);
                pixels.emplace_back(x0, y0);
                aimed = false;
            }
        }
        for (auto& h : handles) {
            h->cursorOnHover = true;
        }
        // Away from every handle.
        zh::RunMacro(host_test::LeftMouseItem("move", 5, 5), "away");
    }
    ~CursorScene() {
        for (auto& h : handles) {
            h->Disconnect();
        }
        handles.clear();
        tool->Disconnect();
        tool.Reset();
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        zh::ResetInputState();
    }
    bool Hovered(size_t k) const {
        auto* host = dynamic_cast<HevKrUI3DHandleHostImpl*>(handles[k]->GetHost());
        return host != nullptr && host->GetImpl()->IsHovered();
    }
    void MoveOnto(size_t k) const {
        zh::RunMacro(host_test::LeftMouseItem("move", pixels[k].first, pixels[k].second), "hover");
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrUI3DTool> tool;
    std::vector<HevKrRefPtr<PointHandle>> handles;
    std::vector<Krx3DPoint> points;
    std::vector<std::pair<int, int>> pixels;
    bool aimed = true;
};

// withCursor false: the same hovers of handles made without a cursor, the
// pick and hover logic that the cursor adds to.
void HoverSteps(benchmark::State& state, bool withCursor) {
    const int count = static_cast<int>(state.range(0));
    CursorScene scene(count, withCursor);
    // A stride through the handles, so that every hover lands elsewhere.
    const size_t stride = count > 7 ? 7 : 1;
    size_t k = 0;
    scene.MoveOnto(k);
    if (!scene.aimed) {
        state.SkipWithError("a handle was not found under the mouse");
        return;
    }
    const auto ok = [&](size_t j) {
        return withCursor ? scene.handles[j]->GetCursor() != nullptr && scene.handles[j]->GetCursor()->IsShown()
                          : scene.Hovered(j);
    };
    if (!ok(k)) {

        state.SkipWithError("the first handle is not hovered with its cursor shown");
        return;
    }
    int shown = 0;
    for (auto _ : state) {
        k = (k + stride) % scene.handles.size();
        scene.MoveOnto(k);
        shown += ok(k) ? 1 : 0;

    }
    state.counters["handles"] = count;
    state.counters["shown"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
}
void BM_CursorHover(benchmark::State& state) { HoverSteps(state, true); }
BENCHMARK(BM_CursorHover)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_HoverWithoutCursor(benchmark::State& state) { HoverSteps(state, false); }
BENCHMARK(BM_HoverWithoutCursor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

class CursorHoverTable : public BenchTableReporter {
public:
    CursorHoverTable() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\n%-12s %14s %16s %20s\n", "handles", "hover [us]", "per handle [ns]", "no cursor [us]");
        for (int count : {10, 100, 1000}) {
            const double* t = TimeOf("BM_CursorHover/" + std::to_string(count));
            std::printf("%-12d", count);
            Cell(t);
            const double perHandle = t != nullptr ? *t * 1000.0 / count : 0.0;
            Cell(t != nullptr ? &perHandle : nullptr);
            Cell(TimeOf("BM_HoverWithoutCursor/" + std::to_string(count)));
            std::printf("\n");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    CursorHoverTable table;
    return RunBenchmarksWithTable(argc, argv, table);
}
