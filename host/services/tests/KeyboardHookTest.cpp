// Keys through the views' pre-translation hook: the virtual keys of a German
// keyboard become key codes, the plain event goes first and can take the key,
// the modifiers are those of the moment the key was delivered, and a
// shortcut bound to the key runs.
#include <gtest/gtest.h>

#include <string>

#include "framework/HevKrGlobalOptions.h"
#include "host/services/HevKrKeyboardHookRHN.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "interaction/tools/HevKrShortcutHandler.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "platform/win/win_api.h"

namespace {

class CountingCommand : public HevKrUiCommand {
    HEVKR_DECLARE_CLASS(CountingCommand, HevKrUiCommand)
    CountingCommand() = default;
    ~CountingCommand() override = default;
    bool DoExecute() override {
        ++runs;
        return true;
    }
    int runs = 0;
};

// Records the keyboard events in the order they come; takes plain ones
// when asked.
class KeyboardHookKeyRecorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(KeyboardHookKeyRecorder, HevKrEventSubscriber)
    KeyboardHookKeyRecorder() {
        Subscribe(HevKrKeyboardEventHandler::Instance(), HevKrKeyboardEvent(), &KeyboardHookKeyRecorder::OnKey, 0);
    }
    ~KeyboardHookKeyRecorder() override { UnsubscribeAll(); }
    void OnKey(HevKrKeyboardEvent& event, HevKrEventSender&, int) {
        const auto* sys = dynamic_cast<HevKrKeyboardSysKeyEvent*>(&event);
        seen.push_back(sys != nullptr ? sys->keyNumber : -100);
        ctrl = event.control;
        if (sys == nullptr && takePlain) {
            event.handled = true;
        }
    }
    std::vector<int> seen;
    bool ctrl = false;
    bool takePlain = false;
};

TEST(KeyboardHook, VirtualKeysMapToTheKeyNamesOfTheirPosition) {
    // Every letter key lands on the code whose name is that letter.
    for (int vk = 'A'; vk <= 'Z'; ++vk) {
        const int code = HevKrKeyCodeFromVirtualKey(vk);
        ASSERT_GE(code, 12) << static_cast<char>(vk);
        EXPECT_EQ(HevKrKeyName(code), std::string(1, static_cast<char>(vk)));
    }
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(HevKrKeyName(HevKrKeyCodeFromVirtualKey(VK_F1 + i)), "F" + std::to_string(i + 1));
    }
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(HevKrKeyName(HevKrKeyCodeFromVirtualKey(VK_NUMPAD0 + d)), std::to_string(d));
    }
    EXPECT_EQ(HevKrKeyName(HevKrKeyCodeFromVirtualKey(VK_OEM_1)), "\xC3\x9C");
    EXPECT_EQ(HevKrKeyName(HevKrKeyCodeFromVirtualKey(VK_OEM_102)), "<");
    EXPECT_EQ(HevKrKeyName(HevKrKeyCodeFromVirtualKey(VK_OEM_MINUS)), "-");
    EXPECT_EQ(HevKrKeyCodeFromVirtualKey(VK_RETURN), -1);
    EXPECT_EQ(HevKrKeyCodeFromVirtualKey(VK_SHIFT), -1);
    EXPECT_EQ(HevKrKeyCodeFromVirtualKey(300), -1);
}

class KeysThroughHook : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        HevKrInstallUIHostServices();
        // The command registry is the process's and keeps the first command
        // of a path: the shortcuts must reach these two.
        undo = HevKrMakeRef<CountingCommand>();
        HevKrUiCommandList::GetInstance().RemoveCommand("document/undo");
        HevKrUiCommandList::GetInstance().AddCommand("document/undo", undo);
        zoom = HevKrMakeRef<CountingCommand>();
        HevKrUiCommandList::GetInstance().RemoveCommand("view/zoomExtents");
        HevKrUiCommandList::GetInstance().AddCommand("view/zoomExtents", zoom);
    }
    void TearDown() override {
        HevKrUiCommandList::GetInstance().RemoveCommand("document/undo");
        HevKrUiCommandList::GetInstance().RemoveCommand("view/zoomExtents");
        HevKrRemoveUIHostServices();
        zh::ResetInputState();
    }
    static bool Deliver(int key, bool ctrl) {
        zh::InputItem item;
        item.kind = zh::InputKind::Key;
        item.key = key;
        item.ctrl = ctrl;
        return zh::DeliverInputMessage(item);
    }
    HevKrRefPtr<CountingCommand> undo, zoom;
};

TEST_F(KeysThroughHook, PlainEventFirstThenTheShortcut) {
    const auto handler = HevKrMakeRef<HevKrShortcutHandler>();
    handler->SetEnabled(true);
    const auto recorder = HevKrMakeRef<KeyboardHookKeyRecorder>();

    ASSERT_TRUE(Deliver('Z', true));
    EXPECT_EQ(undo->runs, 1);
    EXPECT_EQ(recorder->seen, (std::vector<int>{-100, 17}));
    EXPECT_TRUE(recorder->ctrl);

    // A subscriber taking the plain event keeps the shortcut from running.
    recorder->seen.clear();
    recorder->takePlain = true;
    ASSERT_TRUE(Deliver('Z', true));
    EXPECT_EQ(undo->runs, 1);
    EXPECT_EQ(recorder->seen, (std::vector<int>{-100}));

    // A function key has no plain event: F2 by macro runs its command.
    recorder->seen.clear();
    zh::ResetInputState();
    EXPECT_TRUE(zh::RunMacro("key 113\n", "keys"));
    EXPECT_EQ(zoom->runs, 1);
    EXPECT_EQ(recorder->seen, (std::vector<int>{1}));
}

TEST_F(KeysThroughHook, UnmappedAndOutOfRangeKeysAreRefusedOrPassedOn) {
    const auto handler = HevKrMakeRef<HevKrShortcutHandler>();
    handler->SetEnabled(true);
    const auto recorder = HevKrMakeRef<KeyboardHookKeyRecorder>();
    MSG enter{nullptr, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    EXPECT_FALSE(HevKrPreTranslateKeyMessage(enter));
    MSG up{nullptr, WM_KEYUP, 'Z', 1, 0, {0, 0}};
    EXPECT_FALSE(HevKrPreTranslateKeyMessage(up));
    std::string why;
    zh::InputItem item;
    item.kind = zh::InputKind::Key;
    item.key = 256;
    EXPECT_FALSE(zh::DeliverInputMessage(item, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(recorder->seen.empty());
    EXPECT_EQ(undo->runs, 0);
}

}  // namespace
