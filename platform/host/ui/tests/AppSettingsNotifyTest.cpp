// Changing an application setting tells the event watchers, so that a
// window following the host's colours (the plug-in's Qt palette) updates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"

namespace {

// Checks the notification by count and by content: the watcher counts its calls and, inside each
// one, reads the window colour back from the live settings. The test runs a table of setters past
// one registered watcher, then disables it, and at the end puts back the settings it copied at the
// start.
class SettingsWatcher : public CRhinoEventWatcher {
public:
    void OnAppSettingsChanged() override {
        ++calls;
        seenWindowRed = RhinoApp().AppSettings().UiPaintColorSettings().m_window.Red();
    }
    int calls = 0;
    int seenWindowRed = -1;
};

TEST(AppSettingsNotify, EverySetterTellsTheWatchersOnceAfterTheChange) {
    SettingsWatcher watcher;
    watcher.Register();
    CRhinoAppSettings& settings = RhinoApp().AppSettings();
    // A copy by value: settings refers to the application's own object, which the setters below
    // change.
    const CRhinoAppSettings before = settings;
    const std::vector<std::pair<std::string, std::function<void()>>> setters = {
        {"paint colours",
         [&] {
             CRhinoUiPaintColorSettings colours = settings.UiPaintColorSettings();
             colours.m_window = ON_Color(12, 34, 56);
             settings.SetUiPaintColorSettings(colours);
         }},
        {"appearance", [&] { settings.SetAppearanceSettings(CRhinoAppAppearanceSettings()); }},
        {"general", [&] { settings.SetGeneralSettings(CRhinoAppGeneralSettings()); }},
        {"object snap mode", [&] { settings.SetOsnapMode(4, true); }},
        {"object snaps", [&] { settings.EnableOsnaps(false); }},
        {"grid snap", [&] { settings.EnableGridSnap(true); }},
    };
    for (const auto& [what, set] : setters) {
        // A fresh baseline per setter, so one that notifies twice or not at all fails under its
        // own name.
        const int calls = watcher.calls;
        set();
        EXPECT_EQ(watcher.calls, calls + 1) << what;
    }
    // The watcher saw the new value, not the old one.
    EXPECT_EQ(watcher.seenWindowRed, 12);

    // A disabled watcher hears nothing.
    watcher.Enable(false);
    const int calls = watcher.calls;
    // The table's last entry left grid snap on, so this is a real change and the unmoved count
    // comes from Enable(false).
    settings.EnableGridSnap(false);
    EXPECT_EQ(watcher.calls, calls);
    watcher.UnRegister();
    settings = before;
}

}  // namespace
