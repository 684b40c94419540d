// The view controller's light gizmo: hidden while neither the workbench runs
// nor the display options are enabled, whatever its switch says; once
// enabled it shows in a shaded mode only, follows its switch, takes the
// active view's first light when shown, and a second creation replaces the
// first tool.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/shading/HevKrShadingFacades.h"
#include "framework/HevKrGlobalOptions.h"
#include "host/services/HevKrCurrentLightsImpl.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "host/services/tests/ViewControllerTestSupport.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrViewController.h"
#include "interaction/commands/HevKrViewControllerImpl.h"
#include "interaction/handles/HevKrUI3DLightRotateHandle.h"
#include "interaction/tools/HevKrUI3DLightTool.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

namespace fs = std::filesystem;

class ViewControllerLightTool : public ::testing::Test {
protected:
    void SetUp() override {
        static int run = 0;
        dir = fs::temp_directory_path() /
              ("zh_view_light_" + std::to_string(getpid()) + "_" + std::to_string(++run));
        fs::create_directories(dir);
        setenv("APPDATA", dir.c_str(), 1);
        HevKrInstallParSettings();
        zh::App::NewDocument();
        // The registry keeps a taken name's command for the process's life.
        host_test::ForgetViewControllerCommands();
        HevKrInstallCurrentLights();
        DisplayOptions(false);
    }
    void TearDown() override {
        DisplayOptions(false);
        HevKrRemoveCurrentLights();
        unsetenv("APPDATA");
        fs::remove_all(dir);
    }
    static void DisplayOptions(bool on) {
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"CadSystemUiEnableDisplayOptions"))->SetBool(on);
    }
    // The system's wireframe (1) or shaded (2) mode, or the host's shaded
    // mode (3), in the active view, told to the controller as a mode change.
    static void ShowMode(HevKrViewController& controller, int mode) {
        HevKrDisplayManagerAttributes::GetInstance().SetUpDisplayModes();
        const ON_UUID id = mode == 1   ? HevKrDisplayManagerAttributes::GetWireframeModeId()
                           : mode == 2 ? HevKrDisplayManagerAttributes::GetShadedModeId()
                                       : CRhinoDisplayAttrsMgr::ShadedModeId();
        RhinoApp().ActiveView()->ActiveViewport().SetDisplayModeId(id);
        controller.GetImpl()->OnDisplayModeChanged(std::string());
    }
    static void Switch(HevKrViewController& controller, bool on) {
        controller.GetParameterList()->GetValue(HevKrWString(u"LightTool"))->SetBool(on);
        controller.GetImpl()->ApplySwitches(false);
    }
    // Shown: the tool's flag and the drawing of each handle.
    static bool Shown(const HevKrUI3DLightTool& tool) {
        bool all = tool.IsVisible();
        for (int i = 0; i < 3; ++i) {
            all = all && tool.GetHandleRep(i) != nullptr && tool.GetHandleRep(i)->IsShown();
        }
        return all;
    }
    fs::path dir;
};

TEST_F(ViewControllerLightTool, HiddenWhileNotAllowedWhateverItsSwitch) {
    HevKrViewController controller;
    controller.CreateLightTool();
    HevKrUI3DLightTool* tool = controller.GetImpl()->GetLightTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetName(), HevKrString("LightTool1"));
    EXPECT_EQ(tool->GetParent(), nullptr);
    EXPECT_TRUE(tool->IsAttached());
    EXPECT_EQ(tool->GetLightIndex(), 0u);
    EXPECT_DOUBLE_EQ(tool->GetSize(), 100.0);
    for (int mode : {2, 3, 1}) {
        ShowMode(controller, mode);
        for (bool on : {true, false, true}) {
            Switch(controller, on);
            EXPECT_FALSE(Shown(*tool)) << "mode " << mode << ", switch " << on;
        }
    }
}

TEST_F(ViewControllerLightTool, ShownInShadedModesFollowingItsSwitchWithTheViewsLight) {
    HevKrViewController controller;
    controller.CreateLightTool();
    HevKrUI3DLightTool* tool = controller.GetImpl()->GetLightTool();
    ASSERT_NE(tool, nullptr);
    ShowMode(controller, 2);
    // The first light of the view shines along d.
    Krx3DVector d(1.0, -2.0, -3.0);
    d = d * (1.0 / d.Length());
    ASSERT_TRUE(HevKrCurrentLights::GetInstance().SetLightDirection(0, d));
    Switch(controller, true);
    EXPECT_FALSE(Shown(*tool));

    DisplayOptions(true);
    EXPECT_TRUE(Shown(*tool));
    // Shown, it took the light: the sphere stands where the light comes from.
    Krx3DVector x, y, z;
    tool->GetHandle(HevKrUI3DLightTool::kSphere)->GetFrame().GetAxes(x, y, z);
    EXPECT_NEAR((z + d).Length(), 0.0, 1e-9);

    ShowMode(controller, 1);
    EXPECT_FALSE(Shown(*tool));
    ShowMode(controller, 3);
    EXPECT_TRUE(Shown(*tool));
    Switch(controller, false);
    EXPECT_FALSE(Shown(*tool));
    Switch(controller, true);
    EXPECT_TRUE(Shown(*tool));
    // "LightTool" is enabled only while the tool can show.
    EXPECT_TRUE(controller.GetParameterList()->GetUIValue(HevKrWString(u"LightTool"))->IsEnabled());
    ShowMode(controller, 1);
    EXPECT_FALSE(controller.GetParameterList()->GetUIValue(HevKrWString(u"LightTool"))->IsEnabled());
    ShowMode(controller, 2);
    DisplayOptions(false);
    EXPECT_FALSE(Shown(*tool));
}

TEST_F(ViewControllerLightTool, ASecondCreationReplacesTheFirstTool) {
    HevKrViewController controller;
    const int before = HevKrUI3DHandle::GetLiveCount();
    controller.CreateLightTool();
    const HevKrRefPtr<HevKrUI3DLightTool> first(controller.GetImpl()->GetLightTool());
    ASSERT_TRUE(first);
    EXPECT_EQ(HevKrUI3DHandle::GetLiveCount(), before + 3);
    controller.CreateLightTool();
    HevKrUI3DLightTool* second = controller.GetImpl()->GetLightTool();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.Get());
    // The first one let its handles go: one tool's handles are left.
    EXPECT_EQ(first->GetHandle(HevKrUI3DLightTool::kSphere), nullptr);
    EXPECT_EQ(first->GetChildCount(), 0);
    EXPECT_EQ(HevKrUI3DHandle::GetLiveCount(), before + 3);
}

}  // namespace
