// The window functions a program uses to take over the host's main window and
// give it back: show states, the style word, the parent, the placement, the
// rectangle, activation and focus. Headless they keep a state per handle and
// record every call; a host program's backend acts on its widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/win_window.h"

namespace {

class WindowFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        zh::ResetWindowStates();
        zh::ClearWindowCalls();
    }
    void TearDown() override
    {
        zh::SetWinBackend(nullptr);
        zh::ResetWindowStates();
        zh::ClearWindowCalls();
    }
};

// Handles of nobody's table, as the host's main window is headless.
HWND MadeUp(std::uintptr_t n) { return reinterpret_cast<HWND>(0x70000 + (n << 4)); }

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

WINDOWPLACEMENT Placement(UINT showCmd, RECT normal, UINT flags = 0)
{
    WINDOWPLACEMENT p{};
    p.length = sizeof(WINDOWPLACEMENT);
    p.flags = flags;
    p.showCmd = showCmd;
    p.ptMinPosition = POINT{-1, -1};
    p.ptMaxPosition = POINT{-1, -1};
    p.rcNormalPosition = normal;
    return p;
}

TEST_F(WindowFunctions, WindowsValuesOfTheConstants)
{
    EXPECT_EQ(SW_HIDE, 0);
    EXPECT_EQ(SW_SHOWNORMAL, 1);
    EXPECT_EQ(SW_SHOWMINIMIZED, 2);
    EXPECT_EQ(SW_SHOWMAXIMIZED, 3);
    EXPECT_EQ(SW_SHOW, 5);
    EXPECT_EQ(SW_RESTORE, 9);
    EXPECT_EQ(GWL_STYLE, -16);
    EXPECT_EQ(WS_CHILD, 0x40000000L);
    EXPECT_EQ(WS_CAPTION, 0x00C00000L);
    EXPECT_EQ(WS_THICKFRAME, 0x00040000L);
    EXPECT_EQ(WS_VISIBLE, 0x10000000L);
    EXPECT_EQ(WS_OVERLAPPEDWINDOW, 0x00CF0000L);
    EXPECT_EQ(WPF_RESTORETOMAXIMIZED, 2);
}

// A handle met for the first time is a visible, normal overlapped window.
TEST_F(WindowFunctions, AFirstSeenHandleIsAVisibleNormalOverlappedWindow)
{
    const HWND h = MadeUp(1);
    EXPECT_EQ(GetWindowLongW(h, GWL_STYLE), 0x00CF0000L | 0x10000000L);
    EXPECT_TRUE(IsWindowVisible(h));
    WINDOWPLACEMENT p{};
    ASSERT_TRUE(GetWindowPlacement(h, &p));
    EXPECT_EQ(p.length, sizeof(WINDOWPLACEMENT));
    EXPECT_EQ(p.showCmd, 1u);
    EXPECT_TRUE(SameRect(p.rcNormalPosition, RECT{0, 0, 1024, 768}));
    RECT r{};
    ASSERT_TRUE(GetWindowRect(h, &r));
    EXPECT_TRUE(SameRect(r, RECT{0, 0, 1024, 768}));
    EXPECT_EQ(GetParent(h), nullptr);
}

// Taking the window over and giving it back, as a full-window program does:
// hidden, its style and placement saved, made a frameless child, then the
// saved style and placement restored. Every call is in the record in order.
TEST_F(WindowFunctions, TakingAWindowOverAndGivingItBackRestoresItsStateAndRecordsEveryCall)
{
    const HWND host = MadeUp(2);
    const HWND holder = MadeUp(3);
    const RECT before{100, 50, 900, 650};
    WINDOWPLACEMENT start = Placement(SW_SHOWNORMAL, before);
    ASSERT_TRUE(SetWindowPlacement(host, &start));
    zh::ClearWindowCalls();

    EXPECT_TRUE(ShowWindow(host, SW_HIDE));  // was visible
    const LONG saved = GetWindowLongW(host, GWL_STYLE);
    EXPECT_EQ(saved, 0x00CF0000L);           // no WS_VISIBLE once hidden
    WINDOWPLACEMENT placement{};
    ASSERT_TRUE(GetWindowPlacement(host, &placement));
    EXPECT_EQ(placement.showCmd, 1u);        // a hidden window keeps its show state
    const LONG child = (saved | 0x40000000L) & ~(0x00C00000L | 0x00040000L);
    EXPECT_EQ(SetWindowLongW(host, GWL_STYLE, child), saved);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(host, &r));
    EXPECT_TRUE(SameRect(r, before));
    EXPECT_EQ(SetParent(host, holder), nullptr);
    EXPECT_EQ(GetParent(host), holder);
    EXPECT_EQ(GetWindowLongW(host, GWL_STYLE), 0x40000000L | 0x00080000L | 0x00020000L | 0x00010000L);

    EXPECT_EQ(SetWindowLongW(host, GWL_STYLE, saved), child);
    EXPECT_EQ(SetParent(host, nullptr), holder);
    ASSERT_TRUE(SetWindowPlacement(host, &placement));
    EXPECT_TRUE(IsWindowVisible(host));
    EXPECT_EQ(GetWindowLongW(host, GWL_STYLE), 0x00CF0000L | 0x10000000L);
    ASSERT_TRUE(GetWindowRect(host, &r));
    EXPECT_TRUE(SameRect(r, before));
    EXPECT_EQ(GetParent(host), nullptr);

    const std::vector<std::string> expected = {
        "ShowWindow host 0",
        "GetWindowLongW host -16",
        "GetWindowPlacement host",
        "SetWindowLongW host -16 " + std::to_string(child),
        "GetWindowRect host",
        "SetParent host holder",
        "GetWindowLongW host -16",
        "SetWindowLongW host -16 " + std::to_string(saved),
        "SetParent host null",
        "SetWindowPlacement host " + std::to_string(sizeof(WINDOWPLACEMENT)) + " 0 1 -1 -1 -1 -1 100 50 900 650",
        "IsWindowVisible host",
        "GetWindowLongW host -16",
        "GetWindowRect host",
    };
    EXPECT_EQ(zh::WindowCallLines({{host, "host"}, {holder, "holder"}}), expected);
    ASSERT_EQ(zh::WindowCalls().size(), expected.size());
    EXPECT_EQ(zh::WindowCalls()[5].operation, "SetParent");
    EXPECT_EQ(zh::WindowCalls()[5].window, host);
    EXPECT_EQ(zh::WindowCalls()[5].other, holder);
    EXPECT_EQ(zh::WindowCalls()[0].arguments, (std::vector<long long>{0}));
}

// Each saved show state comes back through SetWindowPlacement; a maximised
// window covers the headless work area, a minimised one keeps its normal
// rectangle.
TEST_F(WindowFunctions, ThePlacementBringsBackNormalMaximisedAndMinimised)
{
    struct Case {
        int show;
        UINT placed;
        RECT rect;
    };
    const RECT normal{10, 20, 410, 320};
    const Case cases[] = {
        {SW_SHOWNORMAL, 1, normal},
        {SW_SHOWMAXIMIZED, 3, RECT{0, 0, 1920, 1080}},
        {SW_SHOWMINIMIZED, 2, normal},
    };
    std::uintptr_t n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        const HWND h = MadeUp(++n);
        WINDOWPLACEMENT set = Placement(SW_SHOWNORMAL, normal);
        ASSERT_TRUE(SetWindowPlacement(h, &set));
        ShowWindow(h, c.show);
        ShowWindow(h, SW_HIDE);
        WINDOWPLACEMENT saved{};
        ASSERT_TRUE(GetWindowPlacement(h, &saved));
        EXPECT_EQ(saved.showCmd, c.placed);
        EXPECT_TRUE(SameRect(saved.rcNormalPosition, normal));
        // Something else in between: the window is made normal elsewhere.
        WINDOWPLACEMENT other = Placement(SW_HIDE, RECT{0, 0, 50, 50});
        ASSERT_TRUE(SetWindowPlacement(h, &other));
        EXPECT_FALSE(IsWindowVisible(h));
        ASSERT_TRUE(SetWindowPlacement(h, &saved));
        EXPECT_TRUE(IsWindowVisible(h));
        WINDOWPLACEMENT now{};
        ASSERT_TRUE(GetWindowPlacement(h, &now));
        EXPECT_EQ(now.showCmd, c.placed);
        EXPECT_TRUE(SameRect(now.rcNormalPosition, normal));
        RECT r{};
        ASSERT_TRUE(GetWindowRect(h, &r));
        EXPECT_TRUE(SameRect(r, c.rect));
    }
}

// Minimising a maximised window remembers it: SW_RESTORE brings it back
// maximised, and the placement says so; from normal it restores to normal.
TEST_F(WindowFunctions, AMinimisedMaximisedWindowRestoresToMaximised)
{
    const HWND h = MadeUp(20);
    ShowWindow(h, SW_SHOWMAXIMIZED);
    ShowWindow(h, SW_MINIMIZE);
    WINDOWPLACEMENT p{};
    ASSERT_TRUE(GetWindowPlacement(h, &p));
    EXPECT_EQ(p.showCmd, 2u);
    EXPECT_EQ(p.flags & 2u, 2u);
    ShowWindow(h, SW_RESTORE);
    ASSERT_TRUE(GetWindowPlacement(h, &p));
    EXPECT_EQ(p.showCmd, 3u);
    EXPECT_EQ(p.flags & 2u, 0u);
    ShowWindow(h, SW_RESTORE);
    ASSERT_TRUE(GetWindowPlacement(h, &p));
    EXPECT_EQ(p.showCmd, 1u);
    ShowWindow(h, SW_SHOWMINIMIZED);
    ShowWindow(h, SW_RESTORE);
    ASSERT_TRUE(GetWindowPlacement(h, &p));
    EXPECT_EQ(p.showCmd, 1u);
}

// ShowWindow answers the visibility before; SW_SHOW keeps the show state; a
// command Windows does not have changes nothing.
TEST_F(WindowFunctions, ShowWindowAnswersTheVisibilityBefore)
{
    const HWND h = MadeUp(30);
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_FALSE(ShowWindow(h, SW_HIDE));
    EXPECT_FALSE(ShowWindow(h, 99));
    EXPECT_FALSE(IsWindowVisible(h));
    ShowWindow(h, SW_SHOWMAXIMIZED);
    ShowWindow(h, SW_HIDE);
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    WINDOWPLACEMENT p{};
    ASSERT_TRUE(GetWindowPlacement(h, &p));
    EXPECT_EQ(p.showCmd, 3u);
    EXPECT_FALSE(ShowWindow(nullptr, SW_SHOW));
}

// A window is visible only while its ancestors are.
TEST_F(WindowFunctions, AWindowInAHiddenParentIsNotVisible)
{
    const HWND parent = MadeUp(40);
    const HWND child = MadeUp(41);
    SetParent(child, parent);
    EXPECT_TRUE(IsWindowVisible(child));
    ShowWindow(parent, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_EQ(GetWindowLongW(child, GWL_STYLE) & 0x10000000L, 0x10000000L);
}

// SetParent answers the parent before and refuses a cycle; windows of the
// message table see the new parent too, and their style word is theirs.
TEST_F(WindowFunctions, SetParentAnswersThePreviousParentAndRefusesACycle)
{
    const HWND a = MadeUp(50);
    const HWND b = MadeUp(51);
    const HWND c = MadeUp(52);
    EXPECT_EQ(SetParent(b, a), nullptr);
    EXPECT_EQ(SetParent(c, b), nullptr);
    EXPECT_EQ(SetParent(a, c), nullptr);  // a inside its own grandchild
    EXPECT_EQ(GetParent(a), nullptr);
    EXPECT_EQ(SetParent(c, a), b);
    EXPECT_EQ(GetParent(c), a);
    EXPECT_EQ(SetParent(nullptr, a), nullptr);

    const HWND made = zh::CreateWindowHandle(a, WS_CHILD, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    EXPECT_EQ(GetWindowLongW(made, GWL_STYLE), 0x40000000L);
    EXPECT_FALSE(IsWindowVisible(made));
    EXPECT_EQ(SetParent(made, b), a);
    EXPECT_EQ(GetParent(made), b);
    SetWindowLongW(made, GWL_STYLE, WS_CAPTION);
    EXPECT_EQ(zh::WindowStyle(made), static_cast<DWORD>(WS_CAPTION));
    DestroyWindow(made);
}

// Malformed calls: a placement record of the wrong length, null records and
// handles, and indexes other than GWL_STYLE change nothing.
TEST_F(WindowFunctions, MalformedCallsChangeNothing)
{
    const HWND h = MadeUp(60);
    WINDOWPLACEMENT p = Placement(SW_HIDE, RECT{1, 2, 3, 4});
    p.length = 0;
    EXPECT_FALSE(SetWindowPlacement(h, &p));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_FALSE(SetWindowPlacement(h, nullptr));
    EXPECT_FALSE(GetWindowPlacement(h, nullptr));
    EXPECT_FALSE(GetWindowRect(h, nullptr));
    EXPECT_FALSE(GetWindowPlacement(nullptr, &p));
    EXPECT_EQ(SetWindowLongW(h, -20, 5), 0);
    EXPECT_EQ(GetWindowLongW(h, -20), 0);
    EXPECT_EQ(GetWindowLongW(nullptr, GWL_STYLE), 0);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(h, &r));
    EXPECT_TRUE(SameRect(r, RECT{0, 0, 1024, 768}));
    // WS_VISIBLE in a new style does not show a hidden window.
    ShowWindow(h, SW_HIDE);
    SetWindowLongW(h, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_FALSE(IsWindowVisible(h));
}

// Focus and activation: SetFocus answers the window that had the focus and
// activates the top-level ancestor; hiding the active window leaves none
// active.
TEST_F(WindowFunctions, FocusActivatesTheTopLevelAncestor)
{
    const HWND top = MadeUp(70);
    const HWND inner = MadeUp(71);
    const HWND other = MadeUp(72);
    SetParent(inner, top);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(SetFocus(inner), nullptr);
    EXPECT_EQ(GetFocus(), inner);
    EXPECT_EQ(GetForegroundWindow(), top);
    EXPECT_TRUE(SetForegroundWindow(other));
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(SetFocus(top), inner);
    EXPECT_EQ(GetForegroundWindow(), top);
    ShowWindow(top, SW_HIDE);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_FALSE(SetForegroundWindow(nullptr));
}

// A backend that stands for a host program with one widget.
class OneWidgetBackend : public zh::WinBackend {
public:
    explicit OneWidgetBackend(HWND known) : m_known(known) {}
    bool Show(HWND h, int cmd) override { return note(h, "Show " + std::to_string(cmd)); }
    bool ApplyStyle(HWND h, DWORD style) override { return note(h, "ApplyStyle " + std::to_string(style)); }
    bool ApplyParent(HWND h, HWND) override { return note(h, "ApplyParent"); }
    bool ApplyPlacement(HWND h, const WINDOWPLACEMENT& p) override
    {
        return note(h, "ApplyPlacement " + std::to_string(p.showCmd));
    }
    bool Activate(HWND h, bool focus) override { return note(h, focus ? "Focus" : "Activate"); }
    bool Read(HWND h, zh::WindowState& s, bool withStyle) override
    {
        if (h != m_known) return false;
        s.rect = widgetRect;
        s.visible = widgetVisible;
        if (withStyle) s.style = (s.style & ~static_cast<DWORD>(WS_CAPTION)) | 0;  // a frameless widget
        return true;
    }
    bool Foreground(HWND& h) override
    {
        h = m_known;
        return true;
    }
    bool Focus(HWND&) override { return false; }

    std::vector<std::string> actions;
    RECT widgetRect{5, 6, 7, 8};
    bool widgetVisible = true;

private:
    bool note(HWND h, const std::string& what)
    {
        if (h != m_known) return false;
        actions.push_back(what);
        return true;
    }
    HWND m_known;
};

// With a backend, calls for its widget's handle act on the widget and the
// widget answers the queries; other handles keep to the kept state, and
// every call is still recorded.
TEST_F(WindowFunctions, ABackendActsOnItsWidgetAndAnswersTheQueries)
{
    const HWND widget = MadeUp(80);
    const HWND plain = MadeUp(81);
    OneWidgetBackend backend(widget);
    zh::SetWinBackend(&backend);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(widget, &r));
    EXPECT_TRUE(SameRect(r, RECT{5, 6, 7, 8}));
    EXPECT_EQ(GetWindowLongW(widget, GWL_STYLE), (0x00CF0000L & ~0x00C00000L) | 0x10000000L);
    backend.widgetVisible = false;
    EXPECT_FALSE(IsWindowVisible(widget));
    ShowWindow(widget, SW_SHOWMAXIMIZED);
    SetWindowLongW(widget, GWL_STYLE, WS_CHILD);
    // Once set, the style is what was set.
    EXPECT_EQ(GetWindowLongW(widget, GWL_STYLE), 0x40000000L);
    SetParent(widget, plain);
    WINDOWPLACEMENT p = Placement(SW_SHOWNORMAL, RECT{0, 0, 10, 10});
    SetWindowPlacement(widget, &p);
    SetFocus(widget);
    EXPECT_EQ(GetForegroundWindow(), widget);
    EXPECT_EQ(backend.actions, (std::vector<std::string>{"Show 3", "ApplyStyle 1073741824", "ApplyParent",
                                                         "ApplyPlacement 1", "Focus"}));
    backend.actions.clear();
    ShowWindow(plain, SW_HIDE);
    SetWindowLongW(plain, GWL_STYLE, WS_CHILD);
    EXPECT_TRUE(backend.actions.empty());
    ASSERT_TRUE(GetWindowRect(plain, &r));
    EXPECT_TRUE(SameRect(r, RECT{0, 0, 1024, 768}));
    EXPECT_FALSE(IsWindowVisible(plain));
    EXPECT_EQ(zh::WindowCalls().size(), 14u);
    zh::SetWinBackend(nullptr);
    EXPECT_EQ(zh::CurrentWinBackend(), nullptr);
}

// Handles without a name print by first appearance.
TEST_F(WindowFunctions, UnnamedHandlesPrintInTheOrderTheyFirstAppear)
{
    const HWND a = MadeUp(90);
    const HWND b = MadeUp(91);
    SetParent(b, a);
    ShowWindow(a, SW_HIDE);
    GetForegroundWindow();
    SetFocus(nullptr);
    EXPECT_EQ(zh::WindowCallLines(), (std::vector<std::string>{"SetParent #1 #2", "ShowWindow #2 0",
                                                               "GetForegroundWindow", "SetFocus null"}));
    EXPECT_EQ(zh::WindowCallLines({{a, "main"}}),
              (std::vector<std::string>{"SetParent #1 main", "ShowWindow main 0", "GetForegroundWindow", "SetFocus null"}));
}

}  // namespace
