// A right click on a tool's handle opens the tool's context menu through the
// native popup window, and the entry chosen acts on the tool: here the plane
// tool's origin handle, its menu answered by a scripted choice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUIContextMenuMFC.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

std::string Mouse(const char* action, const char* button, int x, int y) {
    return std::string("mouse ") + action + " " + button + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

class ToolContextMenuClick : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_test::StartObliqueView(view));
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        zh::SetMenuPresenter(&presenter);
        HevKrUIContextMenuMFC::Install();

        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        auto plane = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Plane"), HevKrParKindFrame);
        plane->SetDoubles({0, 0, 1, 1, 0, 0, 0, 0, 0});
        group->AddParameter(plane);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        root->SetParameter(group.Get());
        // Menu flags 0: no "Normal" entry.
        tool = HevKrMakeRef<HevKrUI3DPlaneTool>(root.Get(), HevKrString("PlaneTool"), HevKrWString(u"Plane"), 15.0,
                                                false, true, false, false, 0, 0);
        tool->InitFromParameter();
    }
    void TearDown() override {
        tool->Disconnect();
        root->Disconnect();
        HevKrUIContextMenuMFC::Uninstall();
        zh::SetMenuPresenter(nullptr);
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        zh::ResetInputState();
    }
    // Moves the cursor out from the origin's pixel until the handle is
    // hovered; false when it never is.
    bool Aim(int index, int& x, int& y) {
        auto* host = dynamic_cast<HevKrUI3DHandleHostImpl*>(tool->GetHandle(index)->GetHost());
        if (host == nullptr) return false;
        const ON_3dPoint o = host_test::ScreenOf(*view, Krx3DPoint(0, 0, 0));
        for (int r = 0; r < 12; ++r) {
            for (int k = 0; k < 8; ++k) {
                x = static_cast<int>(std::lround(o.x + r * std::cos(k * 0.785398)));
                y = static_cast<int>(std::lround(o.y + r * std::sin(k * 0.785398)));
                zh::RunMacro(Mouse("move", "left", x, y), "aim");
                if (host->GetImpl()->IsHovered()) return true;
            }
        }
        return false;
    }

    CRhinoView* view = nullptr;
    zh::ScriptedMenuPresenter presenter;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DPlaneTool> tool;
};

TEST_F(ToolContextMenuClick, ARightClickOnThePlaneToolsOriginOpensItsMenuAndTheChoiceTurnsTheFrame) {
    int x = 0, y = 0;
    ASSERT_TRUE(Aim(HevKrUI3DPlaneTool::kPosition, x, y)) << "the origin handle is never under the cursor";
    // The popup's command 1 is the menu's second entry, "SetY": the axes
    // become (Z, X, Y) of the world, the origin stays.
    ASSERT_TRUE(zh::RunMacro("menu 1\n" + Mouse("down", "right", x, y) + Mouse("up", "right", x, y), "click"));
    EXPECT_EQ(presenter.PopupCount(), 1);
    Krx3DVector ax, ay, az;
    tool->GetFrame().GetAxes(ax, ay, az);
    const double want[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    const Krx3DVector got[3] = {ax, ay, az};
    for (int a = 0; a < 3; ++a) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[a][k], want[a][k], 1e-12) << "axis " << a;
        }
    }
    Krx3DPoint origin;
    tool->GetFrame().GetOrigin(origin);
    EXPECT_NEAR(origin.GetX(), 0.0, 1e-12);
    EXPECT_NEAR(origin.GetY(), 0.0, 1e-12);
    EXPECT_NEAR(origin.GetZ(), 0.0, 1e-12);
}

// Every handle of the tool that has a host side holds the tool's menu: asked
// to show its context menu, each one pops the menu up (dismissed, since no choice is loaded),
// and the frame stays as it was.
TEST_F(ToolContextMenuClick, EveryHandleOfTheToolShowsItsMenu) {
    ASSERT_NE(tool->GetContextMenu(), nullptr);
    int handles = 0;
    for (int i = 0; i < HevKrUI3DPlaneTool::kHandleCount; ++i) {
        HevKrUI3DHandle* handle = tool->GetHandle(i);
        auto* host = handle ? dynamic_cast<HevKrUI3DHandleHostImpl*>(handle->GetHost()) : nullptr;
        if (host == nullptr) continue;
        ++handles;
        host->GetImpl()->ShowContextMenu(10, 10);
        EXPECT_EQ(presenter.PopupCount(), handles) << "handle " << i << " shows no menu";
    }
    // The position handle, the arrows, turns, planes and scales among them.
    EXPECT_GT(handles, 10);
    Krx3DVector ax, ay, az;
    tool->GetFrame().GetAxes(ax, ay, az);
    EXPECT_NEAR(az[2], 1.0, 1e-12);
}

}  // namespace
