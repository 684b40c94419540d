// The message filter between the host's views and the interaction layer,
// fed by the headless driver: keyboard and system-key events with the key
// numbers of a German keyboard, releases, mouse routing to the radial menu,
// the view manipulator and the 3D tools, capture, double-click editing and
// the switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrEventHandlerRHN.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "interaction/tools/HevKrRadialMenuStarter.h"
#include "host/services/HevKrUI3DViewManipulatorRHN.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrUiController.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

// One recorded event, system-key or plain. The number stays at -1 for a plain event, so a plain Q
// is {false, 81, -1} and its system event is {true, 81, 12}.
struct KeySeen {
    bool system = false;
    int key = 0;
    int number = -1;
    bool shift = false;
    // Shift is left out of the comparison, so an expected list says nothing about it. A test that
    // cares about Shift has to read the field itself.
    bool operator==(const KeySeen& o) const {
        return system == o.system && key == o.key && number == o.number;
    }
};

class KeyRecorder : public HevKrEventSubscriber {
public:
    // Records in order of arrival, so the tests can check that the plain event comes before the
    // system one. Events that are not keyboard events are dropped.
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        auto* key = dynamic_cast<HevKrKeyboardEvent*>(&event);
        if (key == nullptr) {
            return;
        }
        // A system-key event also passes the cast above, so this second cast is what tells the two
        // kinds apart. Without it a system event would be recorded as plain and lose its number.
        auto* sys = dynamic_cast<HevKrKeyboardSysKeyEvent*>(&event);
        seen.push_back({sys != nullptr, key->key, sys != nullptr ? sys->keyNumber : -1, key->shift});
        // Only a plain event is ever marked as handled. A system event keeps the flag it came
        // with, so takePlain cannot influence what the filter returns for a key such as F5.
        if (sys == nullptr && takePlain) {
            key->handled = true;
        }
    }
    std::vector<KeySeen> seen;
    bool takePlain = false;
};

class MouseRecorder : public HevKrEventSubscriber {
public:
    // The flag is assigned both ways: with take false, the recorder also resets a handled flag
    // that was already set.
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (auto* mouse = dynamic_cast<HevKrMouseEventRHN*>(&event)) {
            kinds.push_back(mouse->kind);
            mouse->handled = take;
        }
    }
    std::vector<int> kinds;
    bool take = false;
};

class FakeRadialMenu : public HevKrRadialMenuStarter::Menu {
public:
    bool IsShown() const override { return shown; }
    bool Open() override {
        ++opened;
        shown = true;
        return true;
    }
    bool PassMouse(int code) override {
        passed.push_back(code);
        if (code == 7) {
            shown = false;
        }
        return true;
    }
    void Hide() override { shown = false; }
    bool shown = false;
    int opened = 0;
    std::vector<int> passed;
};

// Options live in a global instance, so a value set here outlasts the test unless TearDown puts it
// back to false.
void SetOption(const char16_t* key, bool on) {
    HevKrGlobalOptions::Instance()->GetOption(HevKrWString(key))->SetBool(on);
}

// The running flag is a value of the UI controller and not a global option, so clearing kSwitches
// does not clear it; TearDown resets it separately.
void SetRunning(bool on) { HevKrUiController::GetInstance().GetValue(HevKrWString(u"OrvaneUiIsRunning"))->SetBool(on); }

// Used both to clear the switches after each test and to check that setting CadSystemUiEnableAll
// sets the whole list. A switch missing here would escape both.
const char16_t* const kSwitches[] = {u"CadSystemUiEnableRadialMenu", u"CadSystemUiEnableEditFeatureDoubleClick",
                                     u"CadSystemUiEnable3DViewManipulator", u"CadSystemUiEnableContextMenuExtention",
                                     u"CadSystemUiEnableAll"};

class EventHandler : public ::testing::Test {
protected:
    // The handler, the keyboard handler and the mouse listener are shared instances, so whatever
    // is registered or switched on here has to be undone in TearDown.
    void SetUp() override {
        zh::App::NewDocument();
        HevKrInstallUIHostServices();
        handler = &HevKrEventHandlerRHN::GetInstance();
        // Subscribing with a plain keyboard event is enough to receive the system-key events as
        // well; the tests rely on this one subscription for both kinds.
        HevKrKeyboardEventHandler::Instance()->AddListenerEvent(keys.Get(), HevKrKeyboardEvent());
        HevKrMouseEventListenerRHN& listener = HevKrMouseEventListenerRHN::GetInstance();
        listener.Enable();
        listener.AddListenerEvent(mice.Get(), listener.GetKey());
    }
    void TearDown() override {
        HevKrKeyboardEventHandler::Instance()->RemoveListener(keys.Get());
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        for (const char16_t* key : kSwitches) {
            SetOption(key, false);
        }
        SetRunning(false);
        HevKrRadialMenuStarter::Instance().SetMenu(3, nullptr);
        // The editors of the double-click test capture its local counters by reference. Replacing
        // them here keeps a later double-click from calling into a stack frame that is gone.
        HevKrEventHandlerRHN::SetDoubleClickEditors({});
        HevKrRemoveUIHostServices();
        zh::ResetInputState();
    }
    // Describes a whole keystroke: the driver turns one such item into a press and a release.
    static zh::InputItem Key(int key, bool shift = false) {
        zh::InputItem item;
        item.kind = zh::InputKind::Key;
        item.key = key;
        item.shift = shift;
        return item;
    }
    static zh::InputItem Mouse(zh::MouseAction action, zh::MouseButton button, int x, int y, bool ctrl = false,
                               bool alt = false) {
        zh::InputItem item;
        item.kind = zh::InputKind::Mouse;
        item.mouseAction = action;
        item.mouseButton = button;
        item.x = x;
        item.y = y;
        item.ctrl = ctrl;
        item.alt = alt;
        return item;
    }
    // Builds a raw message for calling the filter directly, without the driver. The position is in
    // screen coordinates, so tests convert view points with ClientToScreen first. The window
    // handle stays null unless the test sets one.
    static MSG Message(UINT id, WPARAM w, int screenX = 0, int screenY = 0) {
        MSG msg{};
        msg.message = id;
        msg.wParam = w;
        msg.pt = POINT{screenX, screenY};
        return msg;
    }

    HevKrEventHandlerRHN* handler = nullptr;
    HevKrRefPtr<KeyRecorder> keys = HevKrMakeRef<KeyRecorder>();
    HevKrRefPtr<MouseRecorder> mice = HevKrMakeRef<MouseRecorder>();
};

// The position in the table is the expected key number, so the order of the insertions matters: F1
// to F12 take 0 to 11, Q starts at 12, A at 24, Y at 37 and the number pad at 47.
TEST_F(EventHandler, EveryKeyOfTheTableGetsItsNumberAfterAPlainEvent) {
    // The key numbers run along the rows of a German keyboard.
    std::vector<int> table;
    for (int f = 112; f <= 123; ++f) table.push_back(f);
    for (char c : std::string("QWERTZUIOP")) table.push_back(c);
    table.insert(table.end(), {186, 187});
    for (char c : std::string("ASDFGHJKL")) table.push_back(c);
    table.insert(table.end(), {192, 222, 191, 226});
    for (char c : std::string("YXCVBNM")) table.push_back(c);
    table.insert(table.end(), {188, 190, 189});
    for (int n = 96; n <= 105; ++n) table.push_back(n);
    // Stops the test if an edit to the rows above adds or loses a key, which would shift each
    // number after it.
    ASSERT_EQ(table.size(), 57u);
    for (size_t number = 0; number < table.size(); ++number) {
        SCOPED_TRACE(table[number]);
        keys->seen.clear();
        ASSERT_TRUE(zh::DeliverInputMessage(Key(table[number])));
        std::vector<KeySeen> expected;
        // The function keys, numbers 0 to 11, have a system event only. From Q on, the plain event
        // comes first: Q gives {false, 81, -1} and then {true, 81, 12}. The release that follows
        // must add nothing.
        if (number > 11) {
            expected.push_back({false, table[number], -1});
        }
        expected.push_back({true, table[number], static_cast<int>(number)});
        EXPECT_EQ(keys->seen, expected);
    }
    // The cases people meet: Q, F5 and the German Y and Z.
    for (const auto& c : std::vector<std::pair<int, int>>{{81, 12}, {116, 4}, {89, 37}, {90, 17}}) {
        keys->seen.clear();
        zh::DeliverInputMessage(Key(c.first));
        ASSERT_FALSE(keys->seen.empty());
        EXPECT_EQ(keys->seen.back().number, c.second);
    }
    // Keys outside the table send nothing.
    keys->seen.clear();
    // 'A' - 1 is 64, directly below the letter codes, so it catches a range check that starts one
    // too low.
    for (int other : {13, 32, 'A' - 1, 200}) {
        zh::DeliverInputMessage(Key(other));
    }
    EXPECT_TRUE(keys->seen.empty());
}

TEST_F(EventHandler, AHandledPlainEventKeepsTheSystemKeyBack) {
    keys->takePlain = true;
    // True means the message is consumed. The recorder took the plain event, so the list holds
    // that one entry and no system event with number 12.
    EXPECT_TRUE(handler->FilterMessage(Message(WM_KEYDOWN, 'Q'), false));
    EXPECT_EQ(keys->seen, (std::vector<KeySeen>{{false, 'Q', -1}}));
    keys->seen.clear();
    // F5 has no plain event to take.
    EXPECT_FALSE(handler->FilterMessage(Message(WM_KEYDOWN, VK_F5), false));
    EXPECT_EQ(keys->seen, (std::vector<KeySeen>{{true, VK_F5, 4}}));
}

TEST_F(EventHandler, OnlyShiftAndControlReleasesSendAnEvent) {
    for (int key : std::vector<int>{VK_SHIFT, VK_CONTROL, 'Q', VK_F5, VK_MENU}) {
        SCOPED_TRACE(key);
        keys->seen.clear();
        // A release is passed on to the host even when it has sent an event, hence false for each
        // key.
        EXPECT_FALSE(handler->FilterMessage(Message(WM_KEYUP, static_cast<WPARAM>(key)), false));
        EXPECT_EQ(keys->seen.size(), key == VK_SHIFT || key == VK_CONTROL ? 1u : 0u);
    }
    keys->seen.clear();
    zh::DeliverInputMessage(Key(VK_SHIFT, true));  // down and up
    // Shift has no key number, yet its press sends an event too, so one keystroke gives two
    // entries.
    ASSERT_EQ(keys->seen.size(), 2u);
    EXPECT_TRUE(keys->seen[0].shift);
    // A system character goes out as it is.
    keys->seen.clear();
    handler->FilterMessage(Message(262, 'x'), false);
    // The code stays the lowercase 'x' and is not turned into the key code 'X', and no system-key
    // event follows.
    EXPECT_EQ(keys->seen, (std::vector<KeySeen>{{false, 'x', -1}}));
}

TEST_F(EventHandler, BadMessagesAreLeftToTheHost) {
    // Key values beyond 255, among them -1, which becomes the largest WPARAM, then an unknown
    // message id carrying a valid key, and a command message. Each has to come back false without
    // an event.
    for (const MSG& msg : {Message(WM_KEYDOWN, 300), Message(WM_KEYDOWN, static_cast<WPARAM>(-1)),
                           Message(0x7FFF, 81), Message(WM_COMMAND, 5), Message(WM_KEYUP, 70000)}) {
        EXPECT_FALSE(handler->FilterMessage(msg, false));
    }
    EXPECT_TRUE(keys->seen.empty());
    std::string why;
    // 256 is the first value past the one-byte key range, and here the driver itself refuses it.
    EXPECT_FALSE(zh::DeliverInputMessage(Key(256), &why));
    // Mouse messages outside the active view, or for another window.
    mice->take = true;
    // Because the recorder would take any mouse event, a false result together with an empty list
    // shows that the tools were never asked.
    EXPECT_FALSE(handler->FilterMessage(Message(WM_LBUTTONDOWN, MK_LBUTTON, -5000, -5000), false));
    MSG foreign = Message(WM_MOUSEMOVE, 0);
    CRhinoView* view = RhinoApp().ActiveView();
    POINT inside{10, 10};
    view->ClientToScreen(&inside);
    // The point lies inside the active view, so the foreign window handle is the only reason left
    // to turn the message down.
    foreign.pt = inside;
    foreign.hwnd = reinterpret_cast<HWND>(0x1234);
    EXPECT_FALSE(handler->FilterMessage(foreign, false));
    EXPECT_TRUE(mice->kinds.empty());
}

TEST_F(EventHandler, MouseMessagesReachTheToolsUnlessASelectionRuns) {
    mice->take = true;
    EXPECT_TRUE(zh::DeliverInputMessage(Mouse(zh::MouseAction::Move, zh::MouseButton::Left, 40, 40)));
    EXPECT_EQ(mice->kinds, (std::vector<int>{1}));
    CRhinoView* view = RhinoApp().ActiveView();
    POINT p{40, 40};
    view->ClientToScreen(&p);
    // The second argument tells the filter that a selection is running. The same move that was
    // consumed above now goes to the host, and the tools do not see it.
    EXPECT_FALSE(handler->FilterMessage(Message(WM_MOUSEMOVE, 0, p.x, p.y), true));  // a selection runs
    EXPECT_EQ(mice->kinds.size(), 1u);
    // A move with a button down at the last position is ignored.
    zh::DeliverInputMessage(Mouse(zh::MouseAction::Down, zh::MouseButton::Left, 50, 50));
    // The count is taken after the press, so the checks below do not depend on how many events the
    // press itself produced.
    const size_t before = mice->kinds.size();
    zh::DeliverInputMessage(Mouse(zh::MouseAction::Move, zh::MouseButton::Left, 50, 50));
    EXPECT_EQ(mice->kinds.size(), before);
    // Two pixels away from the press, so this counts as a real move and reaches the tools.
    zh::DeliverInputMessage(Mouse(zh::MouseAction::Move, zh::MouseButton::Left, 52, 50));
    EXPECT_EQ(mice->kinds.size(), before + 1);
    EXPECT_TRUE(handler->IsMouseCaptured());  // a tool took a move with the button down
    zh::DeliverInputMessage(Mouse(zh::MouseAction::Up, zh::MouseButton::Left, 52, 50));
    EXPECT_FALSE(handler->IsMouseCaptured());
}

TEST_F(EventHandler, ControlAltRightOpensRadialMenuThreeAndCapturesUntilRelease) {
    auto menu = std::make_shared<FakeRadialMenu>();
    // The test keeps its own reference to the menu, so it can read the log after the menu has
    // closed.
    HevKrRadialMenuStarter::Instance().SetMenu(3, menu);
    SetOption(u"CadSystemUiEnableRadialMenu", true);
    EXPECT_TRUE(handler->IsRadialMenuOn());
    zh::DeliverInputMessage(Mouse(zh::MouseAction::Down, zh::MouseButton::Right, 60, 60, true, true));
    EXPECT_EQ(menu->opened, 1);
    EXPECT_TRUE(handler->IsMouseCaptured());
    // Checks the capture held by Windows as well as the handler's own state; both have to be
    // released together at the end.
    EXPECT_NE(GetCapture(), nullptr);
    EXPECT_TRUE(mice->kinds.empty());  // the tools never saw it
    zh::DeliverInputMessage(Mouse(zh::MouseAction::Move, zh::MouseButton::Right, 70, 60, true, true));
    zh::DeliverInputMessage(Mouse(zh::MouseAction::Up, zh::MouseButton::Right, 70, 60, true, true));
    // The press that opens the menu is not passed on to it. The move arrives as 6 and the release
    // as 7, on which the fake closes.
    EXPECT_EQ(menu->passed, (std::vector<int>{6, 7}));
    EXPECT_FALSE(handler->IsMouseCaptured());
    EXPECT_EQ(GetCapture(), nullptr);

    // Shown with its switch off: nothing is handled, not even by the tools.
    menu->shown = true;
    SetOption(u"CadSystemUiEnableRadialMenu", false);
    mice->take = true;
    CRhinoView* view = RhinoApp().ActiveView();
    POINT p{20, 20};
    view->ClientToScreen(&p);
    EXPECT_FALSE(handler->FilterMessage(Message(WM_MOUSEMOVE, 0, p.x, p.y), false));
    EXPECT_TRUE(mice->kinds.empty());
}

TEST_F(EventHandler, ADoubleClickEditsOnlyWithItsSwitch) {
    int analysisCalls = 0, featureCalls = 0;
    bool analysisFound = false;
    // The first editor is asked first, and the second only if the first returns false.
    HevKrEventHandlerRHN::SetDoubleClickEditors({[&](int, int) {
                                                     ++analysisCalls;
                                                     return analysisFound;
                                                 },
                                                 [&](int, int) {
                                                     ++featureCalls;
                                                     return true;
                                                 }});
    CRhinoView* view = RhinoApp().ActiveView();
    POINT p{30, 30};
    view->ClientToScreen(&p);
    const MSG dbl = Message(WM_LBUTTONDBLCLK, MK_LBUTTON, p.x, p.y);
    EXPECT_FALSE(handler->FilterMessage(dbl, false));  // editing off: the host gets it
    EXPECT_EQ(analysisCalls + featureCalls, 0);
    SetOption(u"CadSystemUiEnableEditFeatureDoubleClick", true);
    EXPECT_TRUE(handler->FilterMessage(dbl, false));
    EXPECT_EQ(analysisCalls, 1);
    EXPECT_EQ(featureCalls, 1);
    // Now the first editor accepts the click, so the second is skipped and its count stays at 1.
    analysisFound = true;
    EXPECT_TRUE(handler->FilterMessage(dbl, false));
    EXPECT_EQ(featureCalls, 1);
}

TEST_F(EventHandler, TheRunningUiTurnsEverySwitchOnAndEnableAllSetsTheOptions) {
    EXPECT_FALSE(handler->IsRadialMenuOn());
    SetOption(u"CadSystemUiEnable3DViewManipulator", true);
    EXPECT_TRUE(handler->IsViewManipulatorOn());
    EXPECT_FALSE(handler->IsDoubleClickEditingOn());
    SetRunning(true);
    EXPECT_TRUE(handler->IsRadialMenuOn());
    EXPECT_TRUE(handler->IsDoubleClickEditingOn());
    EXPECT_TRUE(handler->IsViewManipulatorOn());
    EXPECT_TRUE(HevKrEventHandlerRHN::ReadSwitch(u"CadSystemUiEnableContextMenuExtention"));
    // The running flag only overrides the switches while it is set and does not write the options:
    // the two that were off go off again, and the manipulator stays on through its own option.
    SetRunning(false);
    EXPECT_FALSE(handler->IsRadialMenuOn());
    EXPECT_FALSE(handler->IsDoubleClickEditingOn());
    EXPECT_TRUE(handler->IsViewManipulatorOn());

    SetOption(u"CadSystemUiEnableAll", true);
    for (const char16_t* key : kSwitches) {
        // Unlike the running flag, this switch writes through to the options themselves.
        EXPECT_TRUE(HevKrGlobalOptions::Instance()->GetOption(HevKrWString(key))->GetBool());
    }
    EXPECT_TRUE(handler->IsRadialMenuOn());
    EXPECT_TRUE(handler->IsDoubleClickEditingOn());
    SetOption(u"CadSystemUiEnableAll", false);
    // Clearing it also clears the manipulator option, although that one had been set on its own
    // before.
    EXPECT_FALSE(handler->IsViewManipulatorOn());
    EXPECT_TRUE(handler->CreateHostDialog());
    // A second call must succeed as well, so callers may repeat it.
    EXPECT_TRUE(handler->CreateHostDialog());
}

TEST_F(EventHandler, AnAltDragThroughTheFilterTurnsTheView) {
    SetOption(u"CadSystemUiEnable3DViewManipulator", true);
    mice->take = true;
    CRhinoView* view = RhinoApp().ActiveView();
    // A copy of the direction before the drag; the check at the end measures how far the new
    // direction lies from it.
    const ON_3dVector before = view->ActiveViewport().VP().CameraDirection();
    // Alt without Control and with the left button belongs to the manipulator; Control, Alt and
    // the right button open the radial menu.
    zh::DeliverInputMessage(Mouse(zh::MouseAction::Down, zh::MouseButton::Left, 80, 80, false, true));
    zh::DeliverInputMessage(Mouse(zh::MouseAction::Move, zh::MouseButton::Left, 90, 80, false, true));
    EXPECT_TRUE(handler->IsMouseCaptured());
    zh::DeliverInputMessage(Mouse(zh::MouseAction::Up, zh::MouseButton::Left, 90, 80, false, true));
    EXPECT_FALSE(handler->IsMouseCaptured());
    const ON_3dVector after = view->ActiveViewport().VP().CameraDirection();
    EXPECT_GT((after - before).Length(), 1e-3);
    // The manipulator took every message: the tools saw none.
    EXPECT_TRUE(mice->kinds.empty());
    // A null event only has to return; there is no result to check.
    HevKrUI3DViewManipulatorRHN::GetInstance().OnMouseEvent(nullptr);
}

}  // namespace
