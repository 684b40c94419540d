// Stands in for the Windows API: windows as message procedures. A window made
// here is a handle whose messages go to its procedure, with a parent and a
// style; nothing is drawn. Messages to a handle that names no live window of
// this table (a dead one, or a handle another module made up) reach nobody
// and answer 0, as on Windows.
#pragma once

#include "platform/win/win_types.h"

// Sends the message to the window's procedure and answers its result; 0 for
// a handle that names no live window.
LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// The default procedure: handles nothing, answers 0.
LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Sends WM_DESTROY to the window, then the handle names no window any more
// (its children stay, without a parent). FALSE for a handle that names none.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
// The parent given at creation; null for a top-level window or a handle that
// names no window.
HWND GetParent(HWND hWnd);

namespace zh {

// A new window: its messages go to the procedure, which must not be null.
// The parent may be any handle (the host's main window, another window) or
// null. The handle is never reused.
HWND CreateWindowHandle(HWND parent, DWORD style, WNDPROC procedure);
// The style given at creation (0 for a handle that names no window).
DWORD WindowStyle(HWND hWnd);
// How many windows of this table are alive (tests check that nothing leaks).
int LiveWindowCount();

}  // namespace zh
