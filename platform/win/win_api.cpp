/*
 * Answers key, cursor and mouse-capture calls from one process-wide state record instead of real
 * devices. The setters write that record and the queries read it back. The cursor position has two
 * ways in: SetCursorPos stores it and then calls the pointer follower, while
 * NoteCursorPosFromPointer stores it and calls nothing. The follower is held apart from the
 * record, so a reset does not drop it.
 */
#include "platform/win/win_api.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

struct InputState {
    std::array<bool, 256> down{};
    std::array<bool, 256> toggled{};
    POINT cursorPos{0, 0};
    HCURSOR cursor = nullptr;
    HWND capture = nullptr;
};

InputState& State()
{
    static InputState state;
    return state;
}

zh::PointerFollower& Follower()
{
    static zh::PointerFollower follower;
    return follower;
}

bool IsDown(int vKey)
{
    if (vKey < 0 || vKey > 255) {
        return false;
    }
    const InputState& s = State();
    // With only VK_LSHIFT down, VK_SHIFT reads as down and VK_RSHIFT as up.
    switch (vKey) {
    case VK_SHIFT:
        return s.down[VK_SHIFT] || s.down[VK_LSHIFT] || s.down[VK_RSHIFT];
    case VK_CONTROL:
        return s.down[VK_CONTROL] || s.down[VK_LCONTROL] || s.down[VK_RCONTROL];
    case VK_MENU:
        return s.down[VK_MENU] || s.down[VK_LMENU] || s.down[VK_RMENU];
    default:
        return s.down[static_cast<std::size_t>(vKey)];
    }
}

// As a signed 16-bit value this is -32768, so a down key can be tested by mask or as less than
// zero.
constexpr SHORT kDownBit = static_cast<SHORT>(0x8000);

struct StandardCursor {
    WORD id;
    HICON__ handle;
};

// The address of an entry's handle is the HCURSOR given out, so entries must stay in place while
// the program runs.
StandardCursor g_standardCursors[] = {
    {32512, {32512}}, {32513, {32513}}, {32514, {32514}}, {32515, {32515}},
    {32646, {32646}}, {32648, {32648}}, {32649, {32649}},
};

}  // namespace

SHORT GetAsyncKeyState(int vKey)
{
    return IsDown(vKey) ? kDownBit : static_cast<SHORT>(0);
}

SHORT GetKeyState(int nVirtKey)
{
    SHORT r = IsDown(nVirtKey) ? kDownBit : static_cast<SHORT>(0);
    if (nVirtKey >= 0 && nVirtKey <= 255 && State().toggled[static_cast<std::size_t>(nVirtKey)]) {
        r = static_cast<SHORT>(r | 1);
    }
    return r;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint) {
        return FALSE;
    }
    *lpPoint = State().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Stored before the follower runs, so a follower that asks for the position gets the new one.
    State().cursorPos = POINT{x, y};
    // A copy: the follower may replace itself while it runs.
    const zh::PointerFollower follower = Follower();
    if (follower) {
        follower(x, y);
    }
    return TRUE;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR previous = State().cursor;
    State().cursor = hCursor;
    return previous;
}

HCURSOR GetCursor()
{
    return State().cursor;
}

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName)
{
    if (hInstance != nullptr) {
        return nullptr;
    }
    // A standard cursor is named by a small integer in the pointer itself; a larger value is a
    // real string pointer.
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(lpCursorName);
    if (value > 0xFFFF) {
        return nullptr;  // named cursor resources: none headless
    }
    for (StandardCursor& c : g_standardCursors) {
        if (c.id == value) {
            return &c.handle;
        }
    }
    return nullptr;
}

HWND SetCapture(HWND hWnd)
{
    InputState& s = State();
    HWND before = s.capture;
    s.capture = hWnd;
    return before;
}

BOOL ReleaseCapture()
{
    State().capture = nullptr;
    return TRUE;
}

HWND GetCapture() { return State().capture; }

namespace zh {

void SetKeyDown(int vKey, bool down)
{
    if (vKey < 0 || vKey > 255) {
        return;
    }
    InputState& s = State();
    const std::size_t k = static_cast<std::size_t>(vKey);
    // Only a change from up to down flips the toggle: down, down, up, down flips it twice, and
    // auto-repeat leaves it alone.
    if (down && !s.down[k]) {
        s.toggled[k] = !s.toggled[k];
    }
    s.down[k] = down;
}

void ResetInputState()
{
    State() = InputState{};
}

void NoteCursorPosFromPointer(int x, int y)
{
    State().cursorPos = POINT{x, y};
}

PointerFollower SetPointerFollower(PointerFollower follower)
{
    PointerFollower previous = std::move(Follower());
    Follower() = std::move(follower);
    return previous;
}

}  // namespace zh
