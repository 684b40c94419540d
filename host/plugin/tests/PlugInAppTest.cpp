// The plug-in's application object: the host's key messages reach the
// message filter through it, and only what the filter consumed is kept
// from the host.
#include <gtest/gtest.h>

#include <vector>

#include "host/plugin/ZorPlugInApp.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

class PlugInAppKeys : public HevKrEventSubscriber {
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        auto* key = dynamic_cast<HevKrKeyboardEvent*>(&event);
        if (key == nullptr) {
            return;
        }
        const bool system = dynamic_cast<HevKrKeyboardSysKeyEvent*>(&event) != nullptr;
        seen.push_back(system ? -key->key : key->key);
        if (!system && take) {
            key->handled = true;
        }
    }
    std::vector<int> seen;  // plain keys, system keys negated
    bool take = false;
};

MSG PlugInAppKey(WPARAM key) {
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return msg;
}

TEST(PlugInApp, KeyMessagesPassTheFilterAndOnlyConsumedOnesStop) {
    zh::App::NewDocument();
    HevKrInstallUIHostServices();
    const HevKrRefPtr<PlugInAppKeys> keys = HevKrMakeRef<PlugInAppKeys>();
    HevKrKeyboardEventHandler::Instance()->AddListenerEvent(keys.Get(), HevKrKeyboardEvent());
    {
        CZorPlugInApp app;
        EXPECT_TRUE(app.InitInstance());
        MSG q = PlugInAppKey('Q');
        // Nobody took the plain event: the system key follows and the host
        // still gets the message.
        EXPECT_FALSE(zh::PreTranslateMessageToApps(&q));
        EXPECT_EQ(keys->seen, (std::vector<int>{'Q', -'Q'}));
        keys->seen.clear();
        keys->take = true;
        EXPECT_TRUE(zh::PreTranslateMessageToApps(&q));
        EXPECT_EQ(keys->seen, (std::vector<int>{'Q'}));
        // Enter is no key of the filter's table: it reaches the host.
        keys->seen.clear();
        MSG enter = PlugInAppKey(VK_RETURN);
        EXPECT_FALSE(zh::PreTranslateMessageToApps(&enter));
        EXPECT_TRUE(keys->seen.empty());
        EXPECT_FALSE(app.PreTranslateMessage(nullptr));
    }
    // Without the application object nothing reaches the filter.
    keys->seen.clear();
    MSG q = PlugInAppKey('Q');
    EXPECT_FALSE(zh::PreTranslateMessageToApps(&q));
    EXPECT_TRUE(keys->seen.empty());
    HevKrKeyboardEventHandler::Instance()->RemoveListener(keys.Get());
    HevKrRemoveUIHostServices();
    zh::ResetInputState();
}

}  // namespace
