// Connects a few global options to what they steer: the feature manager's
// automatic and dynamic update, the view controller's update alert and the
// commands of the three radial menus. Each new value is applied at once;
// all of them are applied once when the controller is made.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUiCommand.h"

class HevKrGlobalOptionController : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrGlobalOptionController, HevKrEventSubscriber)
    HevKrGlobalOptionController();
    ~HevKrGlobalOptionController() override;

    void OnUpdateAutomatic(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnDynamicUpdate(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnUpdateAlert(HevKrEvent& event, HevKrEventSender& sender, int code);
    // Rebuilds radial menu 1, 2 or 3 (the code) from its option.
    void OnRadialMenuCommands(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnDebugOption(HevKrEvent& event, HevKrEventSender& sender, int code);

    // What rebuilds a radial menu: its number and the commands of its ring
    // (the maker adds the menu's fixed centre command). The plug-in installs
    // it with the radial-menu factory at load (empty: nothing is rebuilt).
    using RadialMenuSetter = std::function<void(int menu, const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands)>;
    static void SetRadialMenuCommands(RadialMenuSetter setter);

private:
    void ApplyUpdateAutomatic();
    void ApplyDynamicUpdate();
    void ApplyUpdateAlert();
    void ApplyRadialMenu(int menu);
};
