// The poly tool's context menu in a host view: the tool makes its frame
// "FixPolyToolContextFrame" on its own menu and listens to it, so a right
// click on a leg of the polygon plus the scripted choice publishes the
// entry's event and the tool's handler acts on the polygon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIContextMenuMFC.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cphandles/HevKrUI3DPolyToolContext.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"
#include "ToolContextMenuTestSupport.h"
#include "PolyToolEntryTestSupport.h"

namespace {

std::string PolyMenuText(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

std::string PolyMenuMouse(const char* action, int x, int y) {
    return std::string("mouse ") + action + " right " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// What the frame publishes and what the (unbound) tool reports.
class PolyMenuRecorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(PolyMenuRecorder, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* frame, HevKrEventSubscriber* tool) {
        Subscribe(frame, HevKrMeshPlaneAdjustEvent(), &PolyMenuRecorder::OnAdjust, 0);
        Subscribe(frame, HevKrPolyInvertEvent(), &PolyMenuRecorder::OnInvert, 0);
        Subscribe(tool, HevKrMeshChangeEvent(), &PolyMenuRecorder::OnChange, 0);
    }
    void OnAdjust(HevKrMeshPlaneAdjustEvent& e, HevKrEventSender&, int) { adjustModes.push_back(e.mode); }
    void OnInvert(HevKrPolyInvertEvent&, HevKrEventSender&, int) { ++inverts; }
    void OnChange(HevKrMeshChangeEvent&, HevKrEventSender&, int) { ++changes; }
    std::vector<int> adjustModes;
    int inverts = 0;
    int changes = 0;
};

class PolyContextMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_test::StartObliqueView(view));
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        zh::SetMenuPresenter(&presenter);
        HevKrUIContextMenuMFC::Install();
        zh::ClearInputLog();

        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        // The tool of a joined polygon: it holds a bent polygon of five
        // points without a curve list.
        tool = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), false, true);
        root->AddChild(tool.Get());
        polygon = {Krx3DPoint(-6, -2, 0), Krx3DPoint(-3, 1, 1), Krx3DPoint(0, -1, -1), Krx3DPoint(3, 2, 2),
                   Krx3DPoint(6, 0, -1)};
        tool->SetPoints(polygon);
        tool->Show(true);
        recorder = HevKrMakeRef<PolyMenuRecorder>();
        recorder->Listen(tool->GetContextFrame(), tool.Get());
    }
    void TearDown() override {
        recorder->UnsubscribeAll();
        tool->Disconnect();
        root->Disconnect();
        tool_menu_test::StopMenuServices();
    }
    HevKrUI3DHandleHostImpl* PolyHost() const {
        return dynamic_cast<HevKrUI3DHandleHostImpl*>(tool->GetPolyHandle()->GetHost());
    }
    int EntryId(const char* text) const { return tool_menu_test::EntryId(tool->GetContextFrame(), text); }
    // Moves the cursor over the middle of the leg from point a to point b,
    // stepping round it until the polygon is hovered.
    bool AimAtLeg(const Krx3DPoint& a, const Krx3DPoint& b, int& x, int& y) {
        return tool_menu_test::AimAtSegment(*view, PolyHost(), a, b, x, y);
    }
    std::vector<Krx3DPoint> Held() const {
        std::vector<Krx3DPoint> held;
        tool->GetPolyHandle()->GetPolygonPoints(held);
        return held;
    }

    CRhinoView* view = nullptr;
    zh::ScriptedMenuPresenter presenter;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DPolyTool> tool;
    HevKrRefPtr<PolyMenuRecorder> recorder;
    std::vector<Krx3DPoint> polygon;
};

TEST_F(PolyContextMenu, TheToolMakesItsFrameOnItsOwnMenu) {
    HevKrRefPtr<HevKrUIContextMenu> menu;
    tool->GetContextMenu(menu, HevKrString());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetFrameCount(), 1);
    EXPECT_EQ(menu->GetFrame(0), tool->GetContextFrame());
    EXPECT_EQ(PolyMenuText(tool->GetContextFrame()->GetName()), "FixPolyToolContextFrame");
    EXPECT_EQ(tool->GetContextFrame()->GetMarkerSymbol(), 11);
    EXPECT_TRUE(PolyForce2DChecked(*tool));
    // An unbound tool keeps the entries that need its own curve disabled.
    EXPECT_FALSE(menu->GetImplementation()->FindItem(EntryId("PolyForce2D"))->enabled);
    EXPECT_FALSE(menu->GetImplementation()->FindItem(EntryId("Harmonize"))->enabled);
    EXPECT_TRUE(menu->GetImplementation()->FindItem(EntryId("Invert"))->enabled);
}

TEST_F(PolyContextMenu, ARightClickOnALegAndTheChoicePlaneAdjustTheWholePolygon) {
    int x = 0, y = 0;
    ASSERT_TRUE(AimAtLeg(polygon[1], polygon[2], x, y)) << "the polygon is never under the cursor";
    const int id = EntryId("PolyPlaneAdjustAll");
    ASSERT_GE(id, 0);
    ASSERT_TRUE(zh::RunMacro("menu " + std::to_string(id) + "\n" + PolyMenuMouse("down", x, y) +
                                 PolyMenuMouse("up", x, y),
                             "click"));
    EXPECT_EQ(presenter.PopupCount(), 1);
    EXPECT_EQ(recorder->adjustModes, (std::vector<int>{1}));
    // The tool's handler: planar modelling on, the polygon adjusted into one
    // plane, and (unbound) the change reported once.
    EXPECT_EQ(tool->GetPlanarMode(), 1);
    EXPECT_TRUE(PolyForce2DChecked(*tool));
    EXPECT_EQ(recorder->changes, 1);
    const std::vector<Krx3DPoint> after = Held();
    ASSERT_EQ(after.size(), polygon.size());
    const Krx3DVector n = (after[1] - after[0]).Cross(after[2] - after[0]);
    ASSERT_GT(n.Length(), 1e-6);
    for (size_t k = 3; k < after.size(); ++k) {
        EXPECT_LT(std::fabs(n.GetNormalized().Dot(after[k] - after[0])), 1e-9) << k;
    }
    // The bent polygon was not planar before.
    const Krx3DVector n0 = (polygon[1] - polygon[0]).Cross(polygon[2] - polygon[0]).GetNormalized();
    EXPECT_GT(std::fabs(n0.Dot(polygon[3] - polygon[0])), 0.1);
}

TEST_F(PolyContextMenu, ARightClickBesideThePolygonOpensNothing) {
    zh::RunMacro("mouse move left 3 3\nmenu " + std::to_string(EntryId("Invert")) + "\n" +
                     PolyMenuMouse("down", 3, 3) + PolyMenuMouse("up", 3, 3),
                 "click");
    EXPECT_EQ(presenter.PopupCount(), 0);
    EXPECT_EQ(recorder->inverts, 0);
    EXPECT_TRUE(recorder->adjustModes.empty());
}

TEST_F(PolyContextMenu, TheSilentlySetValuesShowInTheNextFrame) {
    HevKrUI3DPolyHandleRep* rep = tool->GetPolyHandle()->GetPolyRep();
    ASSERT_NE(rep, nullptr);
    auto markers = [&] {
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
        int shown = 0;
        for (int k = 0; k < static_cast<int>(polygon.size()); ++k) {
            HevKrUI3DMeshPointRep* p = rep->GetPointRep(k);
            auto* impl = p != nullptr ? dynamic_cast<HevKrUI3DHandleRepImpl*>(p->GetImpl()) : nullptr;
            const int items = impl != nullptr ? impl->GetDrawableContainer()->GetCount() : 0;
            shown += items - (p != nullptr ? p->GetLineCount() : 0);
        }
        return shown;
    };
    EXPECT_EQ(markers(), 5);
    // Symbol 10 hides the markers: the frame takes it without an event, the
    // tool hands it to the polygon's drawable itself.
    tool->BindMarkerSymbol(HevKrWString(u"PolyMarkerSymbol"));
    tool->OnSupportInt(HevKrWString(u"PolyMarkerSymbol"), 10, -1);
    EXPECT_EQ(tool->GetContextFrame()->GetMarkerSymbol(), 10);
    EXPECT_EQ(markers(), 0);
    tool->OnSupportInt(HevKrWString(u"PolyMarkerSymbol"), 11, -1);
    EXPECT_EQ(tool->GetContextFrame()->GetMarkerSymbol(), 11);
    EXPECT_EQ(markers(), 5);
    // "PolyForce2D": joining keeps the polygon three-dimensional, and the
    // next popup shows the toggle off.
    HevKrRefPtr<HevKrUIContextMenu> menu;
    tool->GetContextMenu(menu, HevKrString());
    EXPECT_TRUE(menu->GetImplementation()->FindItem(EntryId("PolyForce2D"))->checked);
    tool->SetJoinMode(true);
    EXPECT_FALSE(menu->GetImplementation()->FindItem(EntryId("PolyForce2D"))->checked);
    EXPECT_TRUE(recorder->adjustModes.empty());
    EXPECT_EQ(recorder->inverts, 0);
}

}  // namespace
