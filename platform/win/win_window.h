// Stands in for the Windows API: windows as message procedures. A window made
// here is a handle whose messages go to its procedure, with a parent and a
// style; nothing is drawn. Messages to a handle that names no live window of
// this table (a dead one, or a handle another module made up) reach nobody
// and answer 0, as on Windows.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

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
// The parent given at creation or by SetParent; null for a top-level window
// or a handle that names no window.
HWND GetParent(HWND hWnd);

// The window functions of a program that takes over the host's main window.
// They work on any non-null handle: a window of this table, a window of the
// host program (zh_window.h) or a handle made up. Each handle keeps a state:
// style, parent, visibility, show state (normal, maximised, minimised), its
// rectangle when normal and its rectangle now, both in screen coordinates
// (headless a parent does not move its children). A handle met for the first
// time is a visible, normal top-level window of style WS_OVERLAPPEDWINDOW at
// (0, 0, 1024, 768); a window of this table starts with its creation style
// and parent, visible when that style holds WS_VISIBLE. A maximised window
// headless covers the work area (0, 0, 1920, 1080); a minimised one keeps its
// normal rectangle. Every call is recorded (zh::WindowCalls). When the host
// program has installed a window backend (zh::SetWinBackend), calls for a
// handle it knows also act on its widget, and what the widget shows answers
// the queries.
//
// Shows, hides, maximises, minimises or restores the window: SW_HIDE,
// SW_SHOWNORMAL (SW_NORMAL), SW_SHOWNOACTIVATE and SW_SHOWDEFAULT (normal),
// SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOWMINNOACTIVE, SW_FORCEMINIMIZE
// (minimised; one that was maximised comes back maximised on SW_RESTORE),
// SW_SHOWMAXIMIZED (SW_MAXIMIZE), SW_SHOW and SW_SHOWNA (shown in its state),
// SW_RESTORE. Activation does not change here. Answers whether the window
// was visible before; another command or a null handle changes nothing.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// GWL_STYLE: the style, WS_VISIBLE set while the window is visible; 0 for
// another index or a null handle.
LONG GetWindowLongW(HWND hWnd, int nIndex);
// GWL_STYLE: sets the style and answers the one before. WS_VISIBLE in the
// new style is ignored (visibility changes through ShowWindow and
// SetWindowPlacement). 0 and nothing changed for another index or a null
// handle.
LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong);
// Makes hWndNewParent (null: none, a top-level window) the window's parent;
// the style is left as it is. Answers the parent before (null when it had
// none, or for a null handle or a window made its own parent or ancestor,
// when nothing changes).
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
// The show state (SW_SHOWNORMAL, SW_SHOWMAXIMIZED or SW_SHOWMINIMIZED, also
// for a hidden window), the normal rectangle, the positions and flags last
// set (WPF_RESTORETOMAXIMIZED while a minimised window was maximised
// before); fills length. FALSE for a null handle or record.
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
// Sets the normal rectangle, then shows the window in showCmd as ShowWindow
// does. FALSE, nothing changed, for a null handle or record or a length
// other than sizeof(WINDOWPLACEMENT).
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
// The window's rectangle now, in screen coordinates. FALSE for a null
// handle or rectangle.
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
// The active top-level window: set by SetForegroundWindow and SetFocus; null
// at first and after it was hidden or destroyed.
HWND GetForegroundWindow();
// Activates the window (FALSE for a null handle).
BOOL SetForegroundWindow(HWND hWnd);
// Gives the window the keyboard focus and activates its top-level ancestor;
// answers the window that had the focus (null when none). A null handle takes
// the focus away.
HWND SetFocus(HWND hWnd);
HWND GetFocus();
// Visible, and so are all its ancestors.
BOOL IsWindowVisible(HWND hWnd);

namespace zh {

// A new window: its messages go to the procedure, which must not be null.
// The parent may be any handle (the host's main window, another window) or
// null. The handle is never reused.
HWND CreateWindowHandle(HWND parent, DWORD style, WNDPROC procedure);
// The style given at creation (0 for a handle that names no window).
DWORD WindowStyle(HWND hWnd);
// How many windows of this table are alive (tests check that nothing leaks).
int LiveWindowCount();

// The state a handle keeps (see ShowWindow above).
struct WindowState {
    DWORD style = WS_OVERLAPPEDWINDOW;  // without WS_VISIBLE
    HWND parent = nullptr;
    bool visible = true;
    UINT showCmd = SW_SHOWNORMAL;  // SW_SHOWNORMAL, SW_SHOWMAXIMIZED or SW_SHOWMINIMIZED
    UINT flags = 0;                // WINDOWPLACEMENT::flags
    POINT minPosition{-1, -1};
    POINT maxPosition{-1, -1};
    RECT normal{0, 0, 1024, 768};
    RECT rect{0, 0, 1024, 768};
};

// The host program's side of the window functions: zorhost acts on the
// widget registered for a handle. Each call answers false when no widget
// stands behind the handle; the function then works on the kept state only.
class WinBackend {
public:
    virtual ~WinBackend();
    // Shows or hides the widget in the show state (ShowWindow's commands).
    virtual bool Show(HWND hWnd, int nCmdShow) = 0;
    // Gives the widget the window flags of the style (child, caption, frame).
    virtual bool ApplyStyle(HWND hWnd, DWORD style) = 0;
    // Makes the widget behind the new parent (none for null) the widget's
    // parent.
    virtual bool ApplyParent(HWND hWnd, HWND newParent) = 0;
    // Gives the widget the normal rectangle, then shows it in showCmd.
    virtual bool ApplyPlacement(HWND hWnd, const WINDOWPLACEMENT& placement) = 0;
    // Activates the widget's window (and, with focus, gives it the focus).
    virtual bool Activate(HWND hWnd, bool focus) = 0;
    // What the widget shows now: overwrites visibility, show state, normal
    // rectangle and rectangle; the style bits WS_CHILD, WS_CAPTION and
    // WS_THICKFRAME too when withStyle (until the style was first set).
    virtual bool Read(HWND hWnd, WindowState& state, bool withStyle) = 0;
    // The handle of the program's active window and of the widget with the
    // keyboard focus; false when the program does not know (headless).
    virtual bool Foreground(HWND& hWnd) = 0;
    virtual bool Focus(HWND& hWnd) = 0;
};

// The backend in use (not owned); null removes it.
void SetWinBackend(WinBackend* backend);
WinBackend* CurrentWinBackend();

// One call of the window functions above, as it was made: the function's
// name, the handle it was called for (null for GetForegroundWindow and
// GetFocus), SetParent's new parent, and the other arguments as numbers in
// order: ShowWindow {nCmdShow}; GetWindowLongW {nIndex}; SetWindowLongW
// {nIndex, dwNewLong}; SetWindowPlacement {length, flags, showCmd,
// ptMinPosition.x, .y, ptMaxPosition.x, .y, rcNormalPosition.left, .top,
// .right, .bottom}; none for the others.
struct WindowCall {
    std::string operation;
    HWND window = nullptr;
    HWND other = nullptr;
    std::vector<long long> arguments;
};
// The calls since the last clear, oldest first.
const std::vector<WindowCall>& WindowCalls();
void ClearWindowCalls();
// The record as text, one line per call: "ShowWindow main 0",
// "SetParent main null". Handles print by the names given, other handles as
// "#1", "#2"... in the order they first appear, null as "null".
std::vector<std::string> WindowCallLines(const std::map<HWND, std::string>& names = {});
// Forgets every handle's state, the foreground and focus windows (the
// record stays).
void ResetWindowStates();

}  // namespace zh
