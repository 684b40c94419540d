// One drag step of three 3D tools, each against the bare pick of the same
// view measured in the same run (a mouse move without a button, which asks
// the display conduit for the handle under the cursor), as the plane tool's
// benchmark does:
// - the flange gauge tool: its 13 handles, the input filters and the commits
//   through a dialog group of 300 parameters while its rotate arc is dragged
//   (the angle is committed, every other handle follows); alone, and as 10,
//   100 and 1,000 clones in one element array (each commit reaches every
//   clone);
// - the light tool's sphere handle turning host light 0 of the active view;
// - the ruler's measuring handle grabbed on its Z ruler's line (as the view
//   drew it), showing its measurement at every step.
// Goals: a drag step at most 3 times the pick and under 1 ms; the flange
// tool's drag growing linearly with its clones.
//
// And the context menu of a tool through the native popup window: a menu
// model of 100 entries (plain keyed entries, toggles, radio texts, a
// separator every tenth) shown, which makes a fresh window, fills it entry by
// entry and tracks the popup; the popup answers the last entry's identifier,
// which reaches the window as WM_COMMAND and is mapped back to the model's
// entry, whose item event is published. Goal: under 1 ms.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/shading/HevKrShadingFacades.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrCurrentLightsImpl.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DDrawablesRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIContextMenuMFC.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/handles/HevKrUI3DLengthHandle.h"
#include "interaction/handles/HevKrUI3DLightRotateHandle.h"
#include "interaction/handles/HevKrUI3DRulerHandle.h"
#include "interaction/tools/HevKrUI3DFlangeTool.h"
#include "interaction/tools/HevKrUI3DLightTool.h"
#include "interaction/tools/HevKrUI3DRulerTool.h"
#include "interaction/tools/HevKrUIArray.h"
#include "interaction/tools/HevKrUIContextMenuImpl.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"
#include "platform/win/win_menu.h"

namespace {

std::u16string Numbered(const char16_t* stem, int i) {
    std::u16string name = stem;
    for (char c : std::to_string(i)) {
        name.push_back(static_cast<char16_t>(c));
    }
    return name;
}

// An oblique perspective view of a new document with the host services and
// the host's mouse input on, and a dialog group padded to 300 parameters.
struct ToolScene {
    ToolScene() {
        host_test::StartObliqueView(view);
        const ON_3dVector look = view->ActiveViewport().VP().CameraDirection();
        cameraDirection = Krx3DVector(look.x, look.y, look.z);
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    }
    ~ToolScene() {
        root->Disconnect();
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        zh::ResetInputState();
    }
    HevKrRefPtr<HevKrParUIValue> Add(const char16_t* name, int kind) {
        auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
        group->AddParameter(v);
        return v;
    }
    // Doubles after the named settings, up to 300 parameters.
    void Pad() {
        for (int i = group->GetChildCount(); i < 300; ++i) {
            Add(Numbered(u"Value", i).c_str(), HevKrParKindDouble)->SetDouble(i);
        }
        root->SetParameter(group.Get());
    }
    void Frame() const {
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
    }
    void Screen(const Krx3DPoint& p, double& x, double& y) const {
        const ON_3dPoint s = host_test::ScreenOf(*view, p);
        x = s.x;
        y = s.y;
    }
    static bool Hovered(HevKrUI3DHandle* handle) {
        auto* host = dynamic_cast<HevKrUI3DHandleHostImpl*>(handle->GetHost());
        return host != nullptr && host->GetImpl()->IsHovered();
    }
    // The pixel where one of the handles shows hovered, searched on squares
    // growing around the image of the point.
    bool AimAround(const std::function<bool()>& hovered, const Krx3DPoint& p, int radius, int step = 1) {
        double cx = 0, cy = 0;
        Screen(p, cx, cy);
        const int x0 = static_cast<int>(std::lround(cx)), y0 = static_cast<int>(std::lround(cy));
        for (int r = 0; r <= radius; r += step) {
            for (int dy = -r; dy <= r; dy += step) {
                for (int dx = -r; dx <= r; dx += step) {
                    if (std::abs(dx) != r && std::abs(dy) != r) {
                        continue;
                    }
                    zh::RunMacro(host_test::LeftMouseItem("move", x0 + dx, y0 + dy), "aim");
                    if (hovered()) {
                        x = x0 + dx;
                        y = y0 + dy;
                        return true;
                    }
                }
            }
        }
        return false;
    }
    CRhinoView* view = nullptr;
    Krx3DVector cameraDirection;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    int x = 0, y = 0;
};

// Presses at the aimed pixel, then each iteration moves the cursor between
// two points near it (so the drag neither runs away nor stands still).
void DragSteps(benchmark::State& state, ToolScene& scene, int dx, int dy) {
    zh::RunMacro(host_test::LeftMouseItem("down", scene.x, scene.y), "press");
    int k = 0;
    for (auto _ : state) {
        ++k;
        const int f = k % 2 == 0 ? 3 : 5;
        zh::RunMacro(host_test::LeftMouseItem("move", scene.x + dx * f, scene.y + dy * f), "step");
    }
    zh::RunMacro(host_test::LeftMouseItem("up", scene.x + dx * 3, scene.y + dy * 3), "release");
}

void PickSteps(benchmark::State& state, ToolScene& scene, int dx, int dy) {
    int k = 0;
    for (auto _ : state) {
        ++k;
        const int f = k % 2 == 0 ? 3 : 5;
        zh::RunMacro(host_test::LeftMouseItem("move", scene.x + dx * f, scene.y + dy * f), "hover");
    }
}

// ---- the flange gauge tool, alone (0) or as clones in one element array

struct FlangeScene : ToolScene {
    explicit FlangeScene(int clones) {
        Add(u"FlangePos1Tool", HevKrParKindPoint)->SetDoubles({0.0, 0.0, 0.0});
        angle = Add(u"Angle1", HevKrParKindDouble);
        angle->SetMinimum(-10.0);
        angle->SetStepSize(0.0);
        auto length = Add(u"Length1", HevKrParKindDouble);
        length->SetMinimum(-100.0);
        length->SetStepSize(0.0);
        length->SetDouble(4.0);
        Add(u"TensionScaleA1", HevKrParKindDouble)->SetDouble(1.0);
        Add(u"SchachtMass", HevKrParKindBool)->SetBool(false);
        Pad();
        auto make = [](HevKrUIList* parent) {
            auto tool = HevKrMakeRef<HevKrUI3DFlangeTool>(parent, HevKrString("Length1Tool"),
                                                          HevKrWString(u"FlangePos1Tool"), HevKrWString(u"Angle1"),
                                                          HevKrWString(u"Length1"), 15.0, true, true, false, true, true,
                                                          2, 0);
            tool->BindScale(HevKrWString(u"TensionScaleA1"));
            tool->BindCosAngle(HevKrWString(u"SchachtMass"));
            return tool;
        };
        if (clones == 0) {
            tools.push_back(make(root.Get()));
            tools.back()->Connect(group.Get());
            tools.back()->InitFromParameter();
        } else {
            prototype = make(nullptr);
            array = HevKrMakeRef<HevKrUIArray>(prototype.Get(), root.Get(), HevKrWString(u"FlangeToolArray"));
            for (int i = 0; i < clones; ++i) {
                array->AddItem(i);
            }
            array->Connect(group.Get());
            for (int i = 0; i < array->GetItemCount(); ++i) {
                auto* item = dynamic_cast<HevKrUI3DFlangeTool*>(array->GetItem(i));
                if (item != nullptr) {
                    item->Connect(group.Get());
                    item->InitFromParameter();
                    tools.emplace_back(item);
                }
            }
        }
        // The dialog's tool is the active one: its handles take the cursor.
        for (auto& t : tools) {
            t->HighlightHandles(true);
        }
        Frame();
        const Krx3DAxis frame = tools.empty() ? Krx3DAxis() : tools.front()->GetPositionFrame();
        Krx3DPoint o;
        Krx3DVector gx, gy, gz;
        frame.GetOrigin(o);
        frame.GetAxes(gx, gy, gz);
        // Any tool's rotate arc (outer or inner): a drag turns the gauge,
        // commits the angle and every other handle follows. The clones lie on
        // one another. Searched on squares around the gauge's origin.
        auto rotateHovered = [this] {
            for (auto& t : tools) {
                if (Hovered(t->GetOuterRotateHandle()) || Hovered(t->GetInnerRotateHandle())) {
                    return true;
                }
            }
            return false;
        };
        // The pixel found once serves the later runs of the same scene.
        static std::map<int, std::pair<int, int>> found;
        const auto known = found.find(clones);
        if (known != found.end()) {
            x = known->second.first;
            y = known->second.second;
            zh::RunMacro(host_test::LeftMouseItem("move", x, y), "aim");
            aimed = rotateHovered();
        }
        if (!aimed) {
            aimed = !tools.empty() && AimAround(rotateHovered, o, 400, 3);
            if (aimed) {
                found[clones] = {x, y};
            }
        }
        if (aimed) {
            // Steps of a few pixels across the bisector of X and Y.
            double ox = 0, oy = 0, ex = 0, ey = 0;
            Screen(o, ox, oy);
            Screen(o + gx - gy, ex, ey);
            const double len = std::hypot(ex - ox, ey - oy);
            dx = static_cast<int>(std::lround((ex - ox) / len));
            dy = static_cast<int>(std::lround((ey - oy) / len));
        }
    }
    ~FlangeScene() {
        for (auto& t : tools) {
            t->Disconnect();
        }
        tools.clear();
        if (array) {
            array->Disconnect();
        }
        if (prototype) {
            prototype->Disconnect();
        }
    }
    std::vector<HevKrRefPtr<HevKrUI3DFlangeTool>> tools;
    HevKrRefPtr<HevKrUI3DFlangeTool> prototype;
    HevKrRefPtr<HevKrUIArray> array;
    HevKrRefPtr<HevKrParUIValue> angle;
    bool aimed = false;
    int dx = 1, dy = 0;
};

void BM_FlangeToolDragStep(benchmark::State& state) {
    FlangeScene scene(static_cast<int>(state.range(0)));
    if (!scene.aimed) {
        state.SkipWithError("the flange gauge's rotate arc was not found under the cursor");
        return;
    }
    DragSteps(state, scene, scene.dx, scene.dy);
    if (!(std::abs(scene.angle->GetDouble()) > 1e-9)) {
        state.SkipWithError("the drag did not turn the gauge");
    }
}
BENCHMARK(BM_FlangeToolDragStep)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FlangeToolViewPick(benchmark::State& state) {
    FlangeScene scene(static_cast<int>(state.range(0)));
    if (!scene.aimed) {
        state.SkipWithError("the flange gauge's rotate arc was not found under the cursor");
        return;
    }
    PickSteps(state, scene, scene.dx, scene.dy);
}
BENCHMARK(BM_FlangeToolViewPick)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// ---- the light tool's sphere handle on host light 0

struct LightScene : ToolScene {
    LightScene() {
        Pad();
        HevKrInstallCurrentLights();
        // A light from near the camera puts the sphere's point in sight.
        const Krx3DVector towards = cameraDirection * -1.0 + Krx3DVector(0.05, 0.03, -0.04);
        HevKrCurrentLights::GetInstance().SetLightDirection(0, towards * (-1.0 / towards.Length()));
        HevKrCurrentLights::GetInstance().SetLightIntensity(0, 0.2);
        tool = HevKrMakeRef<HevKrUI3DLightTool>(nullptr, HevKrString("LightTool1"), HevKrWString(), 100.0, 0u);
        tool->ShowAsStored();
        tool->SyncFromLight();
        Frame();
        HevKrUI3DLightRotateHandle* sphere = tool->GetHandle(HevKrUI3DLightTool::kSphere);
        auto* impl = dynamic_cast<HevKrUI3DHandleRepImpl*>(tool->GetHandleRep(HevKrUI3DLightTool::kSphere)->GetImpl());
        HevKrUI3DContRepRHN* items = impl != nullptr ? impl->GetDrawableContainer() : nullptr;
        const auto* point =
            items != nullptr ? dynamic_cast<const HevKrUI3DPointRHN*>(items->GetAt(1)) : nullptr;
        aimed = point != nullptr && AimAround([sphere] { return Hovered(sphere); }, point->lastDrawn, 8);
    }
    ~LightScene() {
        tool->Disconnect();
        tool.Reset();
        HevKrRemoveCurrentLights();
    }
    HevKrRefPtr<HevKrUI3DLightTool> tool;
    bool aimed = false;
};

void BM_LightToolDragStep(benchmark::State& state) {
    LightScene scene;
    if (!scene.aimed) {
        state.SkipWithError("the light's sphere handle was not found under the cursor");
        return;
    }
    Krx3DVector before, after;
    HevKrCurrentLights::GetInstance().GetLightDirection(0, before);
    DragSteps(state, scene, -2, 1);
    HevKrCurrentLights::GetInstance().GetLightDirection(0, after);
    if (!((after - before).Length() > 1e-6)) {
        state.SkipWithError("the drag did not turn the host light");
    }
}
BENCHMARK(BM_LightToolDragStep)->Unit(benchmark::kMicrosecond);

void BM_LightToolViewPick(benchmark::State& state) {
    LightScene scene;
    if (!scene.aimed) {
        state.SkipWithError("the light's sphere handle was not found under the cursor");
        return;
    }
    PickSteps(state, scene, -2, 1);
}
BENCHMARK(BM_LightToolViewPick)->Unit(benchmark::kMicrosecond);

// ---- the ruler's measuring handle

struct RulerScene : ToolScene {
    RulerScene() {
        Add(u"RulerToolParameter", HevKrParKindPoint)->SetDoubles({0.0, 0.0, 0.0});
        Pad();
        tool = HevKrMakeRef<HevKrUI3DRulerTool>(root.Get(), HevKrString("RulerTool"),
                                                HevKrWString(u"RulerToolParameter"));
        root->AddChild(tool.Get());
        tool->Show(true);
        tool->SetCoorMode(1);
        tool->SetPosition(Krx3DPoint(3, 3, 0));
        tool->HighlightHandles(true);
        // The rulers take the cursor where the view drew them.
        Frame();
        measuring = tool->GetRulerHandle();
        // On the Z ruler, away from the position handle at the origin.
        aimed = AimAround([this] { return Hovered(measuring); }, Krx3DPoint(3, 3, 1.5), 8);
    }
    // The drawables of the measuring handle's drawing: 3 rulers, and 8 more
    // while a measurement shows.
    int DrawableCount() const {
        HevKrRefPtr<HevKrUI3DHandleRep> rep;
        measuring->GetRep(rep);
        auto* impl = rep ? dynamic_cast<HevKrUI3DHandleRepImpl*>(rep->GetImpl()) : nullptr;
        HevKrUI3DContRepRHN* items = impl != nullptr ? impl->GetDrawableContainer() : nullptr;
        return items != nullptr ? items->GetCount() : -1;
    }
    ~RulerScene() {
        tool->Disconnect();
        tool.Reset();
    }
    HevKrRefPtr<HevKrUI3DRulerTool> tool;
    HevKrUI3DRulerHandle* measuring = nullptr;
    bool aimed = false;
};

void BM_RulerDragStep(benchmark::State& state) {
    RulerScene scene;
    if (!scene.aimed) {
        state.SkipWithError("the ruler's line was not found under the cursor");
        return;
    }
    zh::RunMacro(host_test::LeftMouseItem("down", scene.x, scene.y), "press");
    int k = 0;
    for (auto _ : state) {
        ++k;
        const int f = k % 2 == 0 ? 3 : 5;
        zh::RunMacro(host_test::LeftMouseItem("move", scene.x + 2 * f, scene.y - 2 * f), "step");
    }
    const bool measured = scene.DrawableCount() == 3 + 8;
    zh::RunMacro(host_test::LeftMouseItem("up", scene.x + 6, scene.y - 6), "release");
    if (!measured) {
        state.SkipWithError("the drag showed no measurement");
    }
}
BENCHMARK(BM_RulerDragStep)->Unit(benchmark::kMicrosecond);

void BM_RulerViewPick(benchmark::State& state) {
    RulerScene scene;
    if (!scene.aimed) {
        state.SkipWithError("the ruler's line was not found under the cursor");
        return;
    }
    // Along the Z ruler's line.
    PickSteps(state, scene, 0, -2);
}
BENCHMARK(BM_RulerViewPick)->Unit(benchmark::kMicrosecond);

// ---- the context-menu window

// Answers every popup with one identifier, as a person choosing it would.
class AnsweringPopups : public zh::MenuPresenter {
public:
    void MenuBarChanged() override {}
    bool TrackPopup(HMENU, int, int, UINT& chosen) override {
        chosen = answer;
        return true;
    }
    UINT answer = 0;
};

class ChoiceCounter : public HevKrEventSubscriber {
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (auto* item = dynamic_cast<HevKrUIContextItemEvent*>(&event)) {
            ++chosen;
            last = item->itemId;
        }
    }
    long chosen = 0;
    int last = -1;
};

void BM_ContextMenuWindow(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    AnsweringPopups popups;
    zh::SetMenuPresenter(&popups);
    HevKrUIContextMenuMFC::Install();
    auto model = HevKrMakeRef<HevKrUIContextMenuImpl>(HevKrString("BenchMenu"));
    auto counter = HevKrMakeRef<ChoiceCounter>();
    model->AddListenerEvent(counter.Get(), HevKrUIContextItemEvent());
    for (int i = 0; i < entries; ++i) {
        const std::string key = "BenchMenu.Entry" + std::to_string(i);
        switch (i % 3) {
        case 0:
            model->AddPlainItem(key.c_str(), "BenchMenuTable", 1000 + i);
            break;
        case 1:
            model->AddToggleItem(key.c_str(), "BenchMenuTable", 1000 + i);
            model->SetChecked(1000 + i, i % 2 == 0);
            break;
        default: {
            std::u16string text = u"Entry ";
            for (char c : std::to_string(i)) {
                text.push_back(static_cast<char16_t>(c));
            }
            model->AddRadioItemText(HevKrWString(text.c_str()), 1000 + i);
            break;
        }
        }
        if (i % 10 == 9) {
            model->SetSeparatorAfterLast();
        }
    }
    // Every entry is shown: the last one has the last identifier.
    popups.answer = static_cast<UINT>(entries - 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->Show(10, 10, false));
    }
    if (counter->chosen != static_cast<long>(state.iterations()) || counter->last != 1000 + entries - 1) {
        state.SkipWithError("the choice did not reach the last entry");
    }
    model->ClosePresenter();
    model->RemoveAllListeners();
    HevKrUIContextMenuMFC::Uninstall();
    zh::SetMenuPresenter(nullptr);
}
BENCHMARK(BM_ContextMenuWindow)->Arg(100)->Unit(benchmark::kMicrosecond);

class ToolsTable : public BenchTableReporter {
public:
    ToolsTable() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\n%-40s %14s %14s %14s\n", "one drag step", "drag [us]", "view pick [us]", "drag / pick");
        Row("flange gauge tool", "BM_FlangeToolDragStep/0", "BM_FlangeToolViewPick/0");
        for (int n : {10, 100, 1000}) {
            const std::string arg = "/" + std::to_string(n);
            Row(("flange gauge tool, " + std::to_string(n) + " clones").c_str(), "BM_FlangeToolDragStep" + arg,
                "BM_FlangeToolViewPick" + arg);
        }
        Row("light tool, sphere on host light 0", "BM_LightToolDragStep", "BM_LightToolViewPick");
        Row("ruler, measuring handle", "BM_RulerDragStep", "BM_RulerViewPick");
        std::printf("%-40s", "flange growth, 100 / 10 clones");
        Growth("BM_FlangeToolDragStep", 10, 100);
        Growth("BM_FlangeToolViewPick", 10, 100);
        std::printf("\n%-40s", "flange growth, 1,000 / 100 clones");
        Growth("BM_FlangeToolDragStep", 100, 1000);
        Growth("BM_FlangeToolViewPick", 100, 1000);
        std::printf("\n\n%-40s %14s %14s\n", "", "time [us]", "goal [us]");
        std::printf("%-40s", "context-menu window, 100 entries");
        Cell(TimeOf("BM_ContextMenuWindow/100"));
        std::printf(" %14.1f\n", 1000.0);
    }

private:
    void Row(const char* what, const std::string& drag, const std::string& pick) const {
        std::printf("%-40s", what);
        const double* d = TimeOf(drag);
        const double* p = TimeOf(pick);
        Cell(d);
        Cell(p);
        if (d != nullptr && p != nullptr && *p > 0.0) {
            std::printf(" %13.2fx", *d / *p);
        } else {
            std::printf(" %14s", "-");
        }
        std::printf("\n");
    }
};

}  // namespace

int main(int argc, char** argv) {
    ToolsTable table;
    return RunBenchmarksWithTable(argc, argv, table);
}
