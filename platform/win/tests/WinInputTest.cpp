// The key table, cursor functions and window objects of the Windows stand-in.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/mfc/afxwin.h"
#include "platform/win/win_api.h"

namespace {

// The input state belongs to the process, so it is reset before and after each test. An installed
// pointer follower survives the reset, and a test that sets one has to remove it itself.
class WinInput : public ::testing::Test {
protected:
    void SetUp() override { zh::ResetInputState(); }
    void TearDown() override { zh::ResetInputState(); }
};

// Looks at the high bit alone, the one that means the key is down, so other bits in the answer do
// not matter.
bool Down(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

TEST_F(WinInput, VirtualKeyCodesKeepTheirWindowsValues)
{
    struct Case {
        int code, value;
    };
    const Case cases[] = {
        {VK_SHIFT, 16},    {VK_CONTROL, 17},   {VK_MENU, 18},       {VK_ESCAPE, 27},   {VK_RETURN, 13},
        {VK_SPACE, 32},    {VK_LEFT, 37},      {VK_DELETE, 46},     {VK_NUMPAD0, 96},  {VK_NUMPAD9, 105},
        {VK_F1, 112},      {VK_F12, 123},      {VK_LSHIFT, 160},    {VK_RCONTROL, 163},{VK_OEM_1, 186},
        {VK_OEM_3, 192},   {VK_OEM_4, 219},    {VK_OEM_7, 222},     {VK_OEM_102, 226},
    };
    // The expected values are literals, so a constant that drifts fails here even if the code
    // using it stays consistent.
    for (const Case& c : cases) EXPECT_EQ(c.code, c.value);
}

TEST_F(WinInput, KeyTableSetsTheHighBit)
{
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    zh::SetKeyDown('A', true);
    EXPECT_TRUE(Down('A'));
    EXPECT_LT(GetAsyncKeyState('A'), 0);  // high bit of a SHORT: negative
    EXPECT_FALSE(Down('B'));
    zh::SetKeyDown('A', false);
    EXPECT_FALSE(Down('A'));
    // Codes outside 0..255 are never down and never written.
    zh::SetKeyDown(300, true);
    zh::SetKeyDown(-1, true);
    EXPECT_FALSE(Down(300));
    EXPECT_FALSE(Down(-1));
}

TEST_F(WinInput, GenericModifiersFollowTheirLeftAndRightKeys)
{
    struct Case {
        int side, generic;
    };
    const Case cases[] = {{VK_LCONTROL, VK_CONTROL}, {VK_RCONTROL, VK_CONTROL}, {VK_LSHIFT, VK_SHIFT},
                          {VK_RSHIFT, VK_SHIFT},     {VK_LMENU, VK_MENU},       {VK_RMENU, VK_MENU}};
    for (const Case& c : cases) {
        // Left and right keys share a generic code; a key left down by an earlier row could keep
        // that code down and hide a failure.
        zh::ResetInputState();
        zh::SetKeyDown(c.side, true);
        EXPECT_TRUE(Down(c.generic)) << c.side;
        EXPECT_TRUE((GetKeyState(c.generic) & 0x8000) != 0);
        zh::SetKeyDown(c.side, false);
        EXPECT_FALSE(Down(c.generic));
    }
    // The link runs one way: pressing the generic code by itself does not press a left key.
    zh::SetKeyDown(VK_CONTROL, true);
    EXPECT_TRUE(Down(VK_CONTROL));
    EXPECT_FALSE(Down(VK_LCONTROL));
}

TEST_F(WinInput, KeyStateToggleFlipsOnEachPress)
{
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    zh::SetKeyDown(VK_CAPITAL, true);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    zh::SetKeyDown(VK_CAPITAL, true);  // held: no new press
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    zh::SetKeyDown(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 0x8000, 0);
    // The low bit went from 0 to 1 at the first press and stayed there through the repeat and the
    // release; this second real press turns it back to 0.
    zh::SetKeyDown(VK_CAPITAL, true);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

// The program's own pointer follows every position set, in order, while a
// follower is installed; the reset keeps it; removed, nothing follows.
TEST_F(WinInput, SetCursorPosMovesTheInstalledPointerFollower)
{
    std::vector<std::pair<int, int>> followed;
    // The answer tells whether a follower was installed before: false here, true at the removal
    // near the end.
    EXPECT_FALSE(zh::SetPointerFollower([&](int x, int y) { followed.emplace_back(x, y); }));
    EXPECT_TRUE(SetCursorPos(120, 45));
    EXPECT_TRUE(SetCursorPos(-3, 700));
    zh::ResetInputState();
    EXPECT_TRUE(SetCursorPos(5, 6));
    const std::vector<std::pair<int, int>> expected{{120, 45}, {-3, 700}, {5, 6}};
    EXPECT_EQ(followed, expected);
    POINT p{0, 0};
    EXPECT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);

    // A follower that replaces itself while it runs finishes its call.
    int inner = 0;
    // The running lambda replaces the stored follower and then still uses its capture of followed,
    // so the callable being run must outlive its replacement. The move to (1, 1) runs this outer
    // lambda and the move to (2, 2) only the new one, which leaves inner at 1.
    zh::SetPointerFollower([&](int, int) {
        zh::SetPointerFollower([&](int, int) { ++inner; });
        followed.clear();
    });
    EXPECT_TRUE(SetCursorPos(1, 1));
    EXPECT_TRUE(SetCursorPos(2, 2));
    EXPECT_EQ(inner, 1);

    // A position the pointer itself reported is the cursor's, and the
    // pointer is not moved to it.
    zh::NoteCursorPosFromPointer(40, 50);
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 50);

    // Both followers capture locals by reference, so none may stay installed when the test
    // returns.
    EXPECT_TRUE(zh::SetPointerFollower(nullptr));
    EXPECT_TRUE(SetCursorPos(9, 9));
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(followed.empty());
}

TEST_F(WinInput, CursorPositionAndCurrentCursor)
{
    // Starts at -1 so that the 0 below must have been written by the call.
    POINT p{-1, -1};
    EXPECT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 0);
    EXPECT_TRUE(SetCursorPos(120, 45));
    EXPECT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 120);
    EXPECT_EQ(p.y, 45);
    EXPECT_FALSE(GetCursorPos(nullptr));

    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(wait, arrow);
    // A number that is no known system cursor and a cursor given by name both answer null.
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, u"custom"), nullptr);

    // SetCursor answers the cursor it replaces; after the fixture's reset there is none, hence
    // null.
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);
}

TEST(MfcWindow, FromHandleKeepsOneObjectPerHandle)
{
    // Only the addresses count, as two distinct handles. Being static, the objects keep them for
    // the whole run, so no later object can turn up under a handle that already has its CWnd.
    static char a, b;
    HWND ha = reinterpret_cast<HWND>(&a), hb = reinterpret_cast<HWND>(&b);
    CWnd* wa = CWnd::FromHandle(ha);
    ASSERT_NE(wa, nullptr);
    EXPECT_EQ(wa->GetSafeHwnd(), ha);
    EXPECT_EQ(CWnd::FromHandle(ha), wa);
    EXPECT_NE(CWnd::FromHandle(hb), wa);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

TEST(WinCapture, AnswersThePreviousWindowUntilReleased)
{
    // This test does not use the fixture, so it clears any capture left by another test itself.
    // The reset at the end checks that resetting also drops a capture.
    zh::ResetInputState();
    static char a, b;
    HWND ha = reinterpret_cast<HWND>(&a), hb = reinterpret_cast<HWND>(&b);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SetCapture(ha), nullptr);
    EXPECT_EQ(GetCapture(), ha);
    EXPECT_EQ(SetCapture(hb), ha);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    SetCapture(ha);
    zh::ResetInputState();
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
