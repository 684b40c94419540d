// Keyboard shortcuts: which key combinations reach which table, keys that
// are consumed without a command, the enabled switch, and the shortcut
// texts following the option lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "interaction/tools/HevKrShortcutHandler.h"

namespace {

// Stands in for a real command under a registered path. The count is the proof that a key press
// reached that command, since a handled key alone doesn't show that anything ran.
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

// Counts whatever event it is sent without looking at the content, so a test can tell that a
// command notified its listeners.
class EventCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(EventCounter, HevKrEventSubscriber)
    EventCounter() = default;
    ~EventCounter() override = default;
    void OnEvent(HevKrEvent&, HevKrEventSender&) override { ++count; }
    int count = 0;
};

// Leaves a CountingCommand registered under the path and returns that same object. One from an
// earlier test is reused, with its old count still in it, which is why SetUp zeroes the runs.
HevKrRefPtr<CountingCommand> Register(const std::string& path) {
    auto& registry = HevKrUiCommandList::GetInstance();
    if (auto found = registry.FindCommand(path)) {
        if (auto* counting = dynamic_cast<CountingCommand*>(found.Get())) {
            return HevKrRefPtr<CountingCommand>(counting);
        }
        // Another test of this program registered the path with a command
        // of its own (the radial menu tests use "document/undo"): count here.
        registry.RemoveCommand(path);
    }
    auto command = HevKrMakeRef<CountingCommand>();
    registry.AddCommand(path, command);
    return command;
}

// The option belongs to the global options instance, so a value written through it is seen by
// later tests too until it is put back.
HevKrRefPtr<HevKrParUIValue> Option(const char16_t* key) {
    return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(key));
}

// Publishes the system-key event as the host hook does; answers handled.
bool Press(int code, bool ctrl, bool shift = false, bool alt = false) {
    // The event takes its modifiers as alt, shift, ctrl, the reverse of this function's own
    // parameters. All are bools, so a swapped pair would still compile.
    HevKrKeyboardSysKeyEvent event(0, alt, shift, ctrl, code);
    return HevKrKeyboardEventHandler::Instance()->Dispatch(event);
}

class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        undo = Register("document/undo");
        zoom = Register("view/zoomExtents");
        other = Register("test/other");
        keypad = Register("test/keypad");
        // The registry lives for the whole process: each test counts its own
        // runs.
        for (CountingCommand* command : {undo.Get(), zoom.Get(), other.Get(), keypad.Get()}) {
            command->runs = 0;
        }
        // Taken before the test body can edit the table; TearDown writes it back even when an
        // ASSERT ended the test early.
        savedCtrl = Option(u"KeyboardCommandsModifierCtrl")->GetStdStrings();
    }
    void TearDown() override { Option(u"KeyboardCommandsModifierCtrl")->SetStdStrings(savedCtrl); }

    HevKrRefPtr<CountingCommand> undo, zoom, other, keypad;
    std::vector<std::string> savedCtrl;
};

// Codes are places in the key table, not characters. F keys start at 0, so F2 is 1 and F5 is 4.
// The top letter row follows from Q at 12: Q, W, E, R, T, Z gives 17.
constexpr int kZ = 17, kQ = 12, kF2 = 1, kF4 = 3, kF5 = 4;

TEST_F(Shortcuts, KeyNamesFollowTheGermanLayout) {
    EXPECT_EQ(HevKrKeyName(0), "F1");
    EXPECT_EQ(HevKrKeyName(11), "F12");
    EXPECT_EQ(HevKrKeyName(kZ), "Z");
    // The UTF-8 bytes of the German U umlaut, the key right of P: ten places after Q, 12 + 10 =
    // 22.
    EXPECT_EQ(HevKrKeyName(22), "\xC3\x9C");
    EXPECT_EQ(HevKrKeyName(37), "Y");
    EXPECT_EQ(HevKrKeyName(47), "0");
    EXPECT_EQ(HevKrKeyName(56), "9");
    // Names exist for codes 0 to 56. Both neighbours of that range give an empty name.
    EXPECT_EQ(HevKrKeyName(57), "");
    EXPECT_EQ(HevKrKeyName(-1), "");
}

TEST_F(Shortcuts, KeyCombinationsChooseTheTableOrAreLeftAlone) {
    const auto handler = HevKrMakeRef<HevKrShortcutHandler>();
    handler->SetEnabled(true);
    struct Case {
        const char* what;
        int code;
        bool ctrl, shift, alt;
        // Kept apart from the run counts because a key can be consumed while no command runs, as
        // in the rows with an empty entry or an empty table.
        bool handled;
        int undoRuns, zoomRuns;
    };
    const Case cases[] = {
        {"Ctrl+Z", kZ, true, false, false, true, 1, 0},
        {"Ctrl+Alt+Z", kZ, true, false, true, false, 0, 0},
        {"Alt+F4", kF4, false, false, true, false, 0, 0},
        {"Shift+F5", kF5, false, true, false, false, 0, 0},
        {"F2", kF2, false, false, false, true, 0, 1},
        {"Z alone", kZ, false, false, false, false, 0, 0},
        {"Ctrl+Q, empty entry", kQ, true, false, false, true, 0, 0},
        {"Ctrl+Shift+Z, empty table", kZ, true, true, false, true, 0, 0},
        {"code 57", 57, true, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counters add up over the rows, so each row compares the difference: undo has already
        // run once after the first row.
        const int undoBefore = undo->runs, zoomBefore = zoom->runs;
        EXPECT_EQ(Press(c.code, c.ctrl, c.shift, c.alt), c.handled);
        EXPECT_EQ(undo->runs - undoBefore, c.undoRuns);
        EXPECT_EQ(zoom->runs - zoomBefore, c.zoomRuns);
    }
}

TEST_F(Shortcuts, NothingWhileTheWorkbenchIsInactive) {
    const auto handler = HevKrMakeRef<HevKrShortcutHandler>();
    // A new handler starts disabled and lets keys through until it is switched on.
    EXPECT_FALSE(handler->IsEnabled());
    EXPECT_FALSE(Press(kZ, true));
    handler->SetEnabled(true);
    EXPECT_TRUE(Press(kZ, true));
    handler->SetEnabled(false);
    EXPECT_FALSE(Press(kZ, true));
    // Of the three presses only the one made while enabled counts.
    EXPECT_EQ(undo->runs, 1);
}

TEST_F(Shortcuts, CtrlOnTheKeypadUsesCodes47To56) {
    auto list = Option(u"KeyboardCommandsModifierCtrl")->GetStdStrings();
    // Stops the test before the loop could write past the end: the highest index used is 56, the
    // last of 57 entries.
    ASSERT_EQ(list.size(), 57u);
    for (int code = 47; code <= 56; ++code) {
        list[code] = "test/keypad";
    }
    // The list is an edited copy, so nothing changes until it is written back. Here that happens
    // before the handler exists; the next test does it while one is running.
    Option(u"KeyboardCommandsModifierCtrl")->SetStdStrings(list);
    const auto handler = HevKrMakeRef<HevKrShortcutHandler>();
    handler->SetEnabled(true);
    for (int code = 47; code <= 56; ++code) {
        EXPECT_TRUE(Press(code, true));
        EXPECT_FALSE(Press(code, false));  // without Ctrl only F1 to F12
    }
    // Ten codes, 47 to 56, each pressed once with Ctrl. The command also carries one text per
    // binding, in table order, so code 47 comes first as "Ctrl+0".
    EXPECT_EQ(keypad->runs, 10);
    EXPECT_EQ(keypad->GetShortcutTexts().size(), 10u);
    EXPECT_EQ(keypad->GetShortcutTexts().front(), "Ctrl+0");
}

TEST_F(Shortcuts, TheShortcutTextMovesWithTheBinding) {
    const auto handler = HevKrMakeRef<HevKrShortcutHandler>();
    handler->SetEnabled(true);
    const auto hasText = [](const HevKrRefPtr<CountingCommand>& c, const std::string& text) {
        const auto& texts = c->GetShortcutTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(hasText(undo, "Ctrl+Z"));
    EXPECT_TRUE(hasText(zoom, "F2"));
    EXPECT_FALSE(hasText(other, "Ctrl+Z"));

    const auto undoViews = HevKrMakeRef<EventCounter>();
    const auto otherViews = HevKrMakeRef<EventCounter>();
    undo->AddListenerEvent(undoViews.Get(), HevKrEvent());
    other->AddListenerEvent(otherViews.Get(), HevKrEvent());

    auto list = Option(u"KeyboardCommandsModifierCtrl")->GetStdStrings();
    // Replacing this one entry has to do two things: take the text from the old command and give
    // it to the new one.
    list[kZ] = "test/other";
    Option(u"KeyboardCommandsModifierCtrl")->SetStdStrings(list);

    EXPECT_FALSE(hasText(undo, "Ctrl+Z"));
    EXPECT_TRUE(hasText(other, "Ctrl+Z"));
    // At least one, as the test does not fix how many notifications a change of the table causes.
    EXPECT_GE(undoViews->count, 1);
    EXPECT_GE(otherViews->count, 1);
    EXPECT_TRUE(Press(kZ, true));
    EXPECT_EQ(other->runs, 1);
    EXPECT_EQ(undo->runs, 0);
    // The commands stay in the registry after the test while the counters end with it, so the
    // subscriptions are taken back here.
    undo->RemoveListener(undoViews.Get());
    other->RemoveListener(otherViews.Get());
}

TEST_F(Shortcuts, AnUnregisteredPathLeavesTheKeyConsumedWithNothingRun) {
    auto list = Option(u"KeyboardCommandsModifierCtrl")->GetStdStrings();
    list[kQ] = "test/nowhere";
    Option(u"KeyboardCommandsModifierCtrl")->SetStdStrings(list);
    const auto handler = HevKrMakeRef<HevKrShortcutHandler>();
    handler->SetEnabled(true);
    // No command is found for the path, yet the press below is still handled, just like an empty
    // entry in the Ctrl table.
    EXPECT_EQ(handler->GetCommand(HevKrShortcutHandler::Ctrl, kQ), nullptr);
    EXPECT_TRUE(Press(kQ, true));
}

}  // namespace
