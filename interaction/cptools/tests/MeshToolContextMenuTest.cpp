// The net tool's context menu in a host view: a right click on the net opens
// the tool's frame "FixMeshToolContextFrame" through the host's popup, the
// scripted choice publishes the entry's event; a choice the popup lacks, a
// right click beside the net and a choice with no popup window are logged or
// change nothing. The values the frame takes silently show in the next
// frame because the tool refreshes its drawable itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIContextMenuMFC.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshToolContext.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"
#include "ToolContextMenuTestSupport.h"

namespace {

std::string NetMenuText(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

std::string NetMenuMouse(const char* action, int x, int y) {
    return std::string("mouse ") + action + " right " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// What the tool's frame publishes, by class name.
class NetMenuRecorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(NetMenuRecorder, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* f) {
        Subscribe(f, HevKrMeshInvertEvent(), &NetMenuRecorder::On<HevKrMeshInvertEvent>, 0);
        Subscribe(f, HevKrMeshInsertKnotEvent(), &NetMenuRecorder::On<HevKrMeshInsertKnotEvent>, 0);
        Subscribe(f, HevKrMeshPlaneFixEvent(), &NetMenuRecorder::On<HevKrMeshPlaneFixEvent>, 0);
        Subscribe(f, HevKrMeshPlaneAdjustEvent(), &NetMenuRecorder::On<HevKrMeshPlaneAdjustEvent>, 0);
        Subscribe(f, HevKrMarkerSymbolEvent(), &NetMenuRecorder::On<HevKrMarkerSymbolEvent>, 0);
        Subscribe(f, HevKrMeshAdjustViewEvent(), &NetMenuRecorder::On<HevKrMeshAdjustViewEvent>, 0);
    }
    template <class Event>
    void On(Event& e, HevKrEventSender&, int) {
        log.emplace_back(e.GetTypeDescriptor()->name, e.GetTypeDescriptor()->length);
    }
    std::vector<std::string> log;
};

class NetContextMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_test::StartObliqueView(view));
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        zh::SetMenuPresenter(&presenter);
        HevKrUIContextMenuMFC::Install();
        zh::ClearInputLog();

        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        // The net of a joined surface: the tool holds it without a surface
        // list, a 3 x 4 net around the origin in the plane z = 0.
        tool = HevKrMakeRef<HevKrUI3DMeshTool>(nullptr, HevKrString("Mesh"), HevKrWString(), HevKrWString(),
                                               HevKrWString(), HevKrWString(), false, true);
        root->AddChild(tool.Get());
        tool->SetNetSize(3, 4);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                net.emplace_back(-4.5 + 3.0 * j, -3.0 + 3.0 * i, 0.0);
            }
        }
        tool->SetNetPoints(net);
        tool->ApplyStoredVisibility();
        recorder = HevKrMakeRef<NetMenuRecorder>();
        recorder->Listen(tool->GetContextFrame());
    }
    void TearDown() override {
        tool->Disconnect();
        root->Disconnect();
        tool_menu_test::StopMenuServices();
    }
    HevKrUI3DHandleHostImpl* NetHost() const {
        return dynamic_cast<HevKrUI3DHandleHostImpl*>(tool->GetMeshHandle()->GetHost());
    }
    // The menu id of the frame's entry.
    int EntryId(const char* text) const { return tool_menu_test::EntryId(tool->GetContextFrame(), text); }
    // Moves the cursor over the middle of the net line from point a to
    // point b, stepping round it until the net is hovered.
    bool AimAtLine(const Krx3DPoint& a, const Krx3DPoint& b, int& x, int& y) {
        return tool_menu_test::AimAtSegment(*view, NetHost(), a, b, x, y);
    }
    bool LogHas(const std::string& part) const {
        const auto& log = zh::InputLog();
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    std::vector<Krx3DPoint> Held() const {
        std::vector<Krx3DPoint> held;
        tool->GetMeshHandle()->GetNetPoints(held);
        return held;
    }

    CRhinoView* view = nullptr;
    zh::ScriptedMenuPresenter presenter;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DMeshTool> tool;
    HevKrRefPtr<NetMenuRecorder> recorder;
    std::vector<Krx3DPoint> net;
};

TEST_F(NetContextMenu, OnlyThePointHandleHoldsTheMenuOfTheToolsFrame) {
    HevKrRefPtr<HevKrUIContextMenu> menu;
    tool->GetContextMenu(menu, HevKrString());
    ASSERT_EQ(menu->GetFrameCount(), 1);
    EXPECT_EQ(menu->GetFrame(0), tool->GetContextFrame());
    EXPECT_EQ(NetMenuText(menu->GetName()), "MeshContextMenu");
    EXPECT_EQ(NetMenuText(tool->GetContextFrame()->GetName()), "FixMeshToolContextFrame");
    // Built by the tool: marker symbol 11, "Force2D" off, and the entries
    // that need a surface list disabled for this unbound tool.
    EXPECT_EQ(tool->GetContextFrame()->GetMarkerSymbol(), 11);
    EXPECT_FALSE(tool->GetContextFrame()->GetForce2D());
    EXPECT_FALSE(menu->GetImplementation()->FindItem(EntryId("InsertKnot"))->enabled);
    EXPECT_TRUE(menu->GetImplementation()->FindItem(EntryId("Invert"))->enabled);
    EXPECT_TRUE(recorder->log.empty());

    ASSERT_NE(NetHost(), nullptr);
    NetHost()->GetImpl()->ShowContextMenu(10, 10);
    EXPECT_EQ(presenter.PopupCount(), 1);
    // No other handle of the tool opens it.
    int others = 0;
    for (HevKrUI3DHandle* h : {static_cast<HevKrUI3DHandle*>(tool->GetExtrapolHandle(0)),
                               static_cast<HevKrUI3DHandle*>(tool->GetOrderHandle(true)),
                               static_cast<HevKrUI3DHandle*>(tool->GetFixHandle(0))}) {
        auto* host = h != nullptr ? dynamic_cast<HevKrUI3DHandleHostImpl*>(h->GetHost()) : nullptr;
        if (host != nullptr) {
            ++others;
            host->GetImpl()->ShowContextMenu(10, 10);
        }
    }
    EXPECT_GT(others, 0);
    EXPECT_EQ(presenter.PopupCount(), 1);
}

TEST_F(NetContextMenu, ARightClickOnTheNetOpensTheFrameAndTheChoicePublishesItsEvent) {
    int x = 0, y = 0;
    ASSERT_TRUE(AimAtLine(net[4], net[5], x, y)) << "the net is never under the cursor";
    const std::vector<Krx3DPoint> before = Held();
    ASSERT_TRUE(zh::RunMacro("menu " + std::to_string(EntryId("Invert")) + "\n" + NetMenuMouse("down", x, y) +
                                 NetMenuMouse("up", x, y),
                             "click"));
    EXPECT_EQ(presenter.PopupCount(), 1);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"HevKrMeshInvertEvent"}));
    // The tool does not react to the frame's events yet: the net stays.
    const std::vector<Krx3DPoint> after = Held();
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].DistanceTo(before[k]), 0.0) << k;
    }
}

TEST_F(NetContextMenu, AChoiceThePopupLacksIsLoggedAndChangesNothing) {
    int x = 0, y = 0;
    ASSERT_TRUE(AimAtLine(net[4], net[5], x, y));
    const std::vector<Krx3DPoint> before = Held();
    const bool force2D = tool->GetContextFrame()->GetForce2D();
    zh::RunMacro("menu 999\n" + NetMenuMouse("down", x, y) + NetMenuMouse("up", x, y), "click");
    EXPECT_EQ(presenter.PopupCount(), 1);
    EXPECT_TRUE(LogHas("the popup has no item to choose with this id"));
    EXPECT_TRUE(recorder->log.empty());
    EXPECT_EQ(tool->GetContextFrame()->GetForce2D(), force2D);
    // A disabled entry is no choice either (the popup ended the hover: the
    // cursor comes over the net again first).
    zh::ClearInputLog();
    zh::RunMacro("mouse move left 3 3\n", "leave");
    ASSERT_TRUE(AimAtLine(net[4], net[5], x, y));
    zh::RunMacro("menu " + std::to_string(EntryId("InsertKnot")) + "\n" + NetMenuMouse("down", x, y) +
                     NetMenuMouse("up", x, y),
                 "click");
    EXPECT_EQ(presenter.PopupCount(), 2);
    EXPECT_TRUE(recorder->log.empty());
    const std::vector<Krx3DPoint> after = Held();
    for (size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].DistanceTo(before[k]), 0.0) << k;
    }
}

TEST_F(NetContextMenu, ARightClickBesideTheNetOpensNothing) {
    // A pixel in the view's corner, far from every net line and point.
    zh::RunMacro("mouse move left 3 3\nmenu " + std::to_string(EntryId("Invert")) + "\n" + NetMenuMouse("down", 3, 3) +
                     NetMenuMouse("up", 3, 3),
                 "click");
    EXPECT_FALSE(NetHost()->GetImpl()->IsHovered());
    EXPECT_EQ(presenter.PopupCount(), 0);
    EXPECT_TRUE(recorder->log.empty());
}

TEST_F(NetContextMenu, AChoiceWithNoPopupWindowIsLoggedAndDropped) {
    zh::SetMenuPresenter(nullptr);
    EXPECT_FALSE(zh::RunMacro("menu 3\n", "menu"));
    EXPECT_TRUE(LogHas("no popup menu can be shown here"));
    EXPECT_TRUE(recorder->log.empty());
    zh::SetMenuPresenter(&presenter);
}

TEST_F(NetContextMenu, TheSilentlySetValuesShowInTheNextFrame) {
    HevKrUI3DMeshHandleRep* rep = tool->GetMeshHandle()->GetNetRep();
    ASSERT_NE(rep, nullptr);
    auto markers = [&] {
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
        int shown = 0;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                HevKrUI3DMeshPointRep* p = rep->GetPoints()->GetPointRep(i, j);
                auto* impl = dynamic_cast<HevKrUI3DHandleRepImpl*>(p->GetImpl());
                const int items = impl != nullptr ? impl->GetDrawableContainer()->GetCount() : 0;
                shown += items - p->GetLineCount();
            }
        }
        return shown;
    };
    EXPECT_EQ(markers(), 12);
    // Symbol 10 hides the markers: the frame stores it without an event,
    // the tool hands it to the net's drawable.
    tool->SetMarkerSymbol(10);
    EXPECT_EQ(tool->GetContextFrame()->GetMarkerSymbol(), 10);
    EXPECT_EQ(markers(), 0);
    tool->SetMarkerSymbol(11);
    EXPECT_EQ(markers(), 12);
    // "Force2D": the next popup shows the entry checked.
    tool->SetForce2D(true);
    HevKrRefPtr<HevKrUIContextMenu> menu;
    tool->GetContextMenu(menu, HevKrString());
    EXPECT_TRUE(menu->GetImplementation()->FindItem(EntryId("Force2D"))->checked);
    EXPECT_TRUE(recorder->log.empty());
}

}  // namespace
