// One drag step of the plane tool against the bare pick of the same view:
// - the drag step: a mouse move of the headless driver while the X arrow is
//   held, through the handle's host side, the tool's six input filters (all
//   bound to dialog settings), the tool's step (every handle follows) and the
//   commit of the frame into a dialog group of 300 parameters;
// - the peer: a mouse move over the same view without a button, which asks
//   the display conduit for the handle under the cursor;
// - both with 10, 100 and 1,000 further handles of the tool in the view.
// A table after the runs gives both times per handle count and how they grow
// from 100 to 1,000 handles (goal for the view pick: at most 12 times).
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

struct PlaneBenchScene {
    explicit PlaneBenchScene(int extraHandles) {
        host_test::StartObliqueView(view);
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();

        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        auto plane = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Plane"), HevKrParKindFrame);
        plane->SetDoubles({0, 0, 1, 1, 0, 0, 0, 0, 0});
        group->AddParameter(plane);
        // The settings of the six filters, then doubles up to 300 parameters.
        const char16_t* settings[] = {u"AttSwitch", u"AttFactor", u"StaticSwitch", u"StaticValue", u"Discrete"};
        const int kinds[] = {HevKrParKindBool, HevKrParKindDouble, HevKrParKindBool, HevKrParKindDouble,
                             HevKrParKindBool};
        for (int i = 0; i < 5; ++i) {
            auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(settings[i]), kinds[i]);
            if (kinds[i] == HevKrParKindBool) {
                v->SetBool(false);
            } else {
                v->SetDouble(i == 1 ? 1.0 : 0.0);
            }
            group->AddParameter(v);
        }
        for (int i = group->GetChildCount(); i < 300; ++i) {
            std::u16string name = u"Value";
            for (char c : std::to_string(i)) {
                name.push_back(static_cast<char16_t>(c));
            }
            auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name.c_str()), HevKrParKindDouble);
            v->SetDouble(i);
            group->AddParameter(v);
        }
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        root->SetParameter(group.Get());
        tool = HevKrMakeRef<HevKrUI3DPlaneTool>(root.Get(), HevKrString("PlaneTool"), HevKrWString(u"Plane"), 15.0,
                                                false, true, false, false, 1, 0);
        tool->BindAttenuationSwitch(HevKrWString(u"AttSwitch"));
        tool->BindAttenuationFactor(HevKrWString(u"AttFactor"));
        tool->BindStaticSwitch(HevKrWString(u"StaticSwitch"));
        tool->BindStaticValue(HevKrWString(u"StaticValue"));
        tool->BindDiscreteSwitch(HevKrWString(u"Discrete"));
        tool->InitFromParameter();
        // Further handles of the tool: short lines away from the gumball.
        HevKrRefPtr<HevKrUI3DToolCont> container;
        tool->GetContainer(container);
        for (int i = 0; i < extraHandles; ++i) {
            auto rep = HevKrMakeRef<HevKrUI3DHandleRep>(container.Get(), false, HevKrUI3DHandleAttrImpl(), 0, 0);
            const double x = 3.0 + (i % 30) * 0.2, y = 3.0 + (i / 30) * 0.2;
            rep->AddLine(Krx3DPoint(x, y, 0), Krx3DPoint(x + 0.1, y, 0));
            extra.push_back(HevKrMakeRef<HevKrUI3DHandle>(tool.Get(), HevKrString("Extra"), 13, rep.Get(),
                                                          HevKrWString(), 1, false, false, false, false));
        }
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
        // Aim at the X arrow: along the screen image of X from the origin.
        const ON_3dPoint o = host_test::ScreenOf(*view, Krx3DPoint(0, 0, 0));
        const ON_3dPoint e = host_test::ScreenOf(*view, Krx3DPoint(1, 0, 0));
        const double len = std::hypot(e.x - o.x, e.y - o.y);
        auto* host = dynamic_cast<HevKrUI3DHandleHostImpl*>(tool->GetHandle(HevKrUI3DPlaneTool::kMoveX)->GetHost());
        for (int step = 0; step < 400 && host != nullptr; ++step) {
            x = static_cast<int>(std::lround(o.x + (e.x - o.x) / len * step));
            y = static_cast<int>(std::lround(o.y + (e.y - o.y) / len * step));
            zh::RunMacro(host_test::LeftMouseItem("move", x, y), "aim");
            if (host->GetImpl()->IsHovered()) {
                aimed = true;
                break;
            }
        }
    }
    ~PlaneBenchScene() {
        for (auto& h : extra) {
            h->Disconnect();
        }
        tool->Disconnect();
        root->Disconnect();
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        zh::ResetInputState();
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DPlaneTool> tool;
    std::vector<HevKrRefPtr<HevKrUI3DHandle>> extra;
    int x = 0, y = 0;
    bool aimed = false;
};

void BM_PlaneToolDragStep(benchmark::State& state) {
    PlaneBenchScene scene(static_cast<int>(state.range(0)));
    if (!scene.aimed) {
        state.SkipWithError("the X arrow was not found under the cursor");
        return;
    }
    zh::RunMacro(host_test::LeftMouseItem("down", scene.x, scene.y), "press");
    int k = 0;
    for (auto _ : state) {
        ++k;
        zh::RunMacro(host_test::LeftMouseItem("move", scene.x + (k % 2 == 0 ? 3 : 5), scene.y), "step");
    }
    zh::RunMacro(host_test::LeftMouseItem("up", scene.x + 3, scene.y), "release");
}
BENCHMARK(BM_PlaneToolDragStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PlaneToolViewPick(benchmark::State& state) {
    PlaneBenchScene scene(static_cast<int>(state.range(0)));
    int k = 0;
    for (auto _ : state) {
        ++k;
        zh::RunMacro(host_test::LeftMouseItem("move", scene.x + (k % 2 == 0 ? 3 : 5), scene.y), "hover");
    }
}
BENCHMARK(BM_PlaneToolViewPick)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

class PlaneToolTable : public BenchTableReporter {
public:
    PlaneToolTable() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\n%-34s %14s %14s\n", "further handles", "drag [us]", "view pick [us]");
        for (int n : {10, 100, 1000}) {
            const std::string arg = "/" + std::to_string(n);
            std::printf("%-34d", n);
            Cell(TimeOf("BM_PlaneToolDragStep" + arg));
            Cell(TimeOf("BM_PlaneToolViewPick" + arg));
            std::printf("\n");
        }
        std::printf("%-34s", "growth, 1,000 / 100 handles");
        Growth("BM_PlaneToolDragStep", 100, 1000);
        Growth("BM_PlaneToolViewPick", 100, 1000);
        std::printf("\n");
    }

};

}  // namespace

int main(int argc, char** argv) {
    PlaneToolTable table;
    return RunBenchmarksWithTable(argc, argv, table);
}
