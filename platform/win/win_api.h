// Stands in for the Windows API: key state and cursor functions. Headless, a
// key table takes the place of the keyboard: the input backend writes it
// before it delivers an input event, and tests write it directly (zh::SetKeyDown).
#pragma once

#include <functional>

#include "platform/win/win_types.h"

// High bit (0x8000) set while the key is down. VK_SHIFT, VK_CONTROL and VK_MENU
// are down while either of their left or right keys is.
SHORT GetAsyncKeyState(int vKey);
// High bit as GetAsyncKeyState; low bit the key's toggle state, which flips
// each time the key goes down (as for Caps Lock).
SHORT GetKeyState(int nVirtKey);

// The cursor position in screen coordinates; FALSE for a null pointer.
BOOL GetCursorPos(LPPOINT lpPoint);
// Sets the position, and moves the program's pointer there too when a
// pointer follower is installed (zh::SetPointerFollower).
BOOL SetCursorPos(int x, int y);
// Makes the cursor current; answers the one current before (null at first).
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// The standard cursors (IDC_ARROW and the other IDC_* ids) for a null
// instance, each always the same handle; null for anything else.
HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName);

// The window that takes the mouse input until released; the window that
// had it before is answered (null at first). Headless a window is a handle
// the caller made up; nothing checks it.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

namespace zh {

// Writes the key table: vKey (0..255) goes down or up. Other codes are ignored.
void SetKeyDown(int vKey, bool down);
// All keys up, toggle states cleared, cursor position (0, 0), no current
// cursor, no capture. The pointer follower stays.
void ResetInputState();

// On Windows the cursor SetCursorPos moves is the one pointer every window
// reads: a toolkit's pop-up opened "at the cursor" opens where the program
// put it. Here the cursor is a position of its own; a program whose windows
// read a pointer of their own (Qt's) installs a follower that moves that
// pointer to each position SetCursorPos is given. Answers the follower
// replaced; an empty function removes it.
using PointerFollower = std::function<void(int x, int y)>;
PointerFollower SetPointerFollower(PointerFollower follower);
// A position the program's own pointer reported (its mouse events): the
// cursor takes it and the follower is not called, for the pointer is there
// already, or has moved on since, and must not be pulled back.
void NoteCursorPosFromPointer(int x, int y);

}  // namespace zh
