// What the host services wire up when installed: the view controller
// switches the view compass, the shading host brings the current lights,
// and the message filter and view manipulator come and go with the UI
// services.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/shading/HevKrShadingFacades.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUI3DViewCompassImpl.h"
#include "host/services/HevKrUI3DViewManipulatorRHN.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrViewController.h"
#include "interaction/commands/HevKrViewControllerImpl.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "platform/host/document/rhinoSdk.h"

// The shading host's own header also names a colour-map class of its own;
// the two install calls are all this test needs of it.
void HevKrInstallShadingHost();
void HevKrUninstallShadingHost();

namespace {

namespace fs = std::filesystem;

class HostServicesWiring : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zh_wiring_" + std::to_string(getpid()));
        fs::create_directories(dir);
        setenv("APPDATA", dir.c_str(), 1);
        HevKrInstallParSettings();
        zh::App::NewDocument();
        HevKrInstallUIHostServices();
    }
    void TearDown() override {
        HevKrUI3DViewCompassImpl::DestroyInstance();
        DisplayOptions(false);
        HevKrRemoveUIHostServices();
        unsetenv("APPDATA");
        fs::remove_all(dir);
    }
    static void DisplayOptions(bool on) {
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"CadSystemUiEnableDisplayOptions"))->SetBool(on);
    }
    fs::path dir;
};

TEST_F(HostServicesWiring, TheViewControllerSwitchesTheCompassByAvailabilityAndSwitch) {
    HevKrUI3DViewCompassImpl* compass = HevKrUI3DViewCompassImpl::CreateInstance(7.0);
    compass->SetActive(true);
    HevKrViewController controller;
    // Neither the running UI nor the display options: the navigator is off.
    EXPECT_FALSE(compass->IsActive());
    DisplayOptions(true);
    EXPECT_TRUE(compass->IsActive());  // "ViewNavigator" is on by default
    controller.GetParameterList()->GetValue(HevKrWString(u"ViewNavigator"))->SetBool(false);
    controller.GetImpl()->ApplySwitches(false);
    EXPECT_FALSE(compass->IsActive());
    controller.GetParameterList()->GetValue(HevKrWString(u"ViewNavigator"))->SetBool(true);
    controller.GetImpl()->ApplySwitches(false);
    EXPECT_TRUE(compass->IsActive());
    DisplayOptions(false);
    EXPECT_FALSE(compass->IsActive());
    // Without a compass the controller's steps are skipped.
    HevKrUI3DViewCompassImpl::DestroyInstance();
    DisplayOptions(true);
    controller.GetImpl()->ApplySwitches(true);
}

TEST_F(HostServicesWiring, TheShadingHostBringsTheLightsOfTheActiveView) {
    HevKrCurrentLights& lights = HevKrCurrentLights::GetInstance();
    HevKrInstallShadingHost();
    Krx3DVector direction;
    const bool withHost = lights.GetLightDirection(0, direction);
    EXPECT_FALSE(lights.GetLightDirection(8, direction));  // beyond the eight lights
    HevKrUninstallShadingHost();
    EXPECT_FALSE(lights.GetLightDirection(0, direction));
    // The active view's mode has lights in the stand-in, so the host side
    // answers while installed.
    EXPECT_TRUE(withHost);
}

TEST_F(HostServicesWiring, TheManipulatorFollowsTheUiServices) {
    EXPECT_TRUE(HevKrUI3DViewManipulatorRHN::GetInstance().IsEnabled());
    HevKrRemoveUIHostServices();
    EXPECT_FALSE(HevKrUI3DViewManipulatorRHN::GetInstance().IsEnabled());
    HevKrInstallUIHostServices();
    EXPECT_TRUE(HevKrUI3DViewManipulatorRHN::GetInstance().IsEnabled());
}

TEST_F(HostServicesWiring, TheCurrentViewFacadeSeesHoveredHandles) {
    HevKrUI3DHandleImpl::ResetHoveredCount();
    auto handle = HevKrMakeRef<HevKrUI3DHandleImpl>(nullptr, HevKrString("H"), nullptr, 2, 0, 0);
    HevKrCurrentView view;
    EXPECT_FALSE(view.IsAnyHandleHovered());
    handle->BeginHover(Krx3DPoint(), Krx3DPoint());
    EXPECT_TRUE(view.IsAnyHandleHovered());
    view.ResetHoveredHandles();
    EXPECT_FALSE(view.IsAnyHandleHovered());
    EXPECT_EQ(HevKrUI3DHandleImpl::GetHoveredCount(), 0);
    handle->ResetHover();
    HevKrUI3DHandleImpl::ResetHoveredCount();
}

}  // namespace
