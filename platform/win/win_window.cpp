/*
 * Keeps a process-wide table of windows and answers the Windows window calls from it. A window
 * made here has an entry with its procedure, and messages are delivered through that entry; a
 * second map keeps a show state for each handle the window functions have met, made here or not.
 * The functions that change a window record the call, bring the kept state up to date from the
 * backend, change it, then let the backend act and read back what its widget shows. Without a
 * backend, or for a handle it does not know, the kept state alone is the answer.
 */
#include "platform/win/win_window.h"

#include <cstdint>
#include <map>
#include <sstream>

namespace {

struct Window {
    HWND parent = nullptr;
    // Holds WS_VISIBLE as it stood at creation or at the last SetWindowLongW; ShowWindow does not
    // touch it.
    DWORD style = 0;
    WNDPROC procedure = nullptr;
};

// What the window functions keep per handle.
struct KeptState {
    zh::WindowState state;
    // The style was set through SetWindowLongW: from then on it is what was
    // set, not what the host program's widget shows.
    bool styleSet = false;
};

// A handle can be in states without being in live (a host window or a made-up handle). Parents of
// live windows are stored in both maps, so a change of parent has to reach both.
struct Windows {
    std::map<HWND, Window> live;
    // Only counts up, so no handle value comes back: 1 gives the handle 0x13, 2 gives 0x23.
    std::uintptr_t next = 1;
    std::map<HWND, KeptState> states;
    HWND foreground = nullptr;
    HWND focus = nullptr;
    std::vector<zh::WindowCall> calls;
    zh::WinBackend* backend = nullptr;
};

Windows& Table()
{
    // Never destroyed: windows may be destroyed by static objects at exit.
    static auto* table = new Windows;
    return *table;
}

// Looks only among live windows, so a handle that merely has a kept state answers null. The
// pointer stays good while other entries come and go, and dies with its own entry.
const Window* Find(HWND hWnd)
{
    const auto& live = Table().live;
    const auto it = live.find(hWnd);
    return it == live.end() ? nullptr : &it->second;
}

}  // namespace

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    const Window* w = Find(hWnd);
    if (!w) return 0;
    // A copy: the procedure may destroy its own window.
    const WNDPROC procedure = w->procedure;
    return procedure(hWnd, Msg, wParam, lParam);
}

LRESULT DefWindowProcW(HWND, UINT, WPARAM, LPARAM) { return 0; }

BOOL DestroyWindow(HWND hWnd)
{
    if (!Find(hWnd)) return FALSE;
    // Sent while the handle is still live, so the procedure can still query its window and parent.
    // The procedure may change the table, which is why the erase below goes by key and not by an
    // iterator taken earlier.
    SendMessageW(hWnd, WM_DESTROY, 0, 0);
    Windows& table = Table();
    auto& live = table.live;
    live.erase(hWnd);
    for (auto& entry : live) {
        if (entry.second.parent == hWnd) entry.second.parent = nullptr;
    }
    table.states.erase(hWnd);
    // The kept states hold their own copy of the parent; left alone, GetParent would answer a dead
    // handle for windows outside the live map.
    for (auto& entry : table.states) {
        if (entry.second.state.parent == hWnd) entry.second.state.parent = nullptr;
    }
    if (table.foreground == hWnd) table.foreground = nullptr;
    if (table.focus == hWnd) table.focus = nullptr;
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return Find(hWnd) ? TRUE : FALSE; }

// The live entry decides; the kept state serves handles from elsewhere. It uses find, so asking
// about an unknown handle does not create a state for it. The call is not recorded.
HWND GetParent(HWND hWnd)
{
    if (const Window* w = Find(hWnd)) return w->parent;
    const auto& states = Table().states;
    const auto it = states.find(hWnd);
    return it == states.end() ? nullptr : it->second.state.parent;
}

namespace zh {

// Sends no WM_CREATE: the procedure hears nothing until someone sends it a message.
HWND CreateWindowHandle(HWND parent, DWORD style, WNDPROC procedure)
{
    if (!procedure) return nullptr;
    Windows& table = Table();
    // Odd values ending in binary 0011: never an address, never one of the
    // host program's widget handles (zh_window.h, ending in 0001).
    HWND h = reinterpret_cast<HWND>((table.next++ << 4) | 3);
    table.live[h] = Window{parent, style, procedure};
    KeptState kept;
    // Visibility is kept apart from the style bits: WS_CHILD | WS_VISIBLE (0x50000000) is stored
    // as style 0x40000000 with visible true.
    kept.state.style = style & ~static_cast<DWORD>(WS_VISIBLE);
    kept.state.visible = (style & WS_VISIBLE) != 0;
    kept.state.parent = parent;
    table.states[h] = kept;
    return h;
}

DWORD WindowStyle(HWND hWnd)
{
    const Window* w = Find(hWnd);
    return w ? w->style : 0;
}

int LiveWindowCount() { return static_cast<int>(Table().live.size()); }

}  // namespace zh

// The window functions -------------------------------------------------------

namespace {

constexpr RECT kHeadlessWorkArea{0, 0, 1920, 1080};

// The window functions call this before checking their arguments, so refused calls are on record
// too. The record grows until ClearWindowCalls.
void Record(const char* operation, HWND window, HWND other = nullptr, std::vector<long long> arguments = {})
{
    Table().calls.push_back(zh::WindowCall{operation, window, other, std::move(arguments)});
}

// Creates the default state when the handle is met for the first time. References into the map
// survive later insertions, so callers may hold one state while asking for another.
KeptState& Kept(HWND hWnd)
{
    return Table().states[hWnd];
}

// The kept state brought up to date with what the host program's widget
// shows, when there is one.
zh::WindowState& Current(HWND hWnd)
{
    KeptState& kept = Kept(hWnd);
    // The widget's style bits are taken only until SetWindowLongW has set a style. The result is
    // ignored: with no widget behind the handle the kept state stands.
    if (zh::WinBackend* backend = Table().backend) backend->Read(hWnd, kept.state, !kept.styleSet);
    return kept.state;
}

// The rectangle the state shows the window in.
void PlaceHeadless(zh::WindowState& s)
{
    s.rect = s.showCmd == SW_SHOWMAXIMIZED ? kHeadlessWorkArea : s.normal;
}

// ShowWindow's effect on the kept state; false for an unknown command.
bool ShowInState(zh::WindowState& s, int nCmdShow)
{
    switch (nCmdShow) {
    case SW_HIDE:
        // showCmd is left alone, so a maximised window that is hidden comes back maximised on
        // SW_SHOW.
        s.visible = false;
        break;
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWDEFAULT:
        s.visible = true;
        s.showCmd = SW_SHOWNORMAL;
        s.flags &= ~static_cast<UINT>(WPF_RESTORETOMAXIMIZED);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        // A window already minimised matches neither test and keeps its flag: maximise, minimise,
        // minimise again, then SW_RESTORE still ends maximised.
        if (s.showCmd == SW_SHOWMAXIMIZED) s.flags |= WPF_RESTORETOMAXIMIZED;
        else if (s.showCmd == SW_SHOWNORMAL) s.flags &= ~static_cast<UINT>(WPF_RESTORETOMAXIMIZED);
        s.visible = true;
        s.showCmd = SW_SHOWMINIMIZED;
        break;
    case SW_SHOWMAXIMIZED:
        s.visible = true;
        s.showCmd = SW_SHOWMAXIMIZED;
        break;
    case SW_SHOW:
    case SW_SHOWNA:
        s.visible = true;
        break;
    case SW_RESTORE:
        s.visible = true;
        // Only a minimised window can return to maximised; SW_RESTORE on a maximised one makes it
        // normal.
        if (s.showCmd == SW_SHOWMINIMIZED && (s.flags & WPF_RESTORETOMAXIMIZED)) {
            s.showCmd = SW_SHOWMAXIMIZED;
        } else {
            s.showCmd = SW_SHOWNORMAL;
        }
        s.flags &= ~static_cast<UINT>(WPF_RESTORETOMAXIMIZED);
        break;
    default:
        return false;
    }
    PlaceHeadless(s);
    return true;
}

// Compares the exact handle, so hiding a child leaves its top-level window in the foreground. The
// focus is not touched.
void ForgetHidden(HWND hWnd)
{
    Windows& table = Table();
    if (table.foreground == hWnd) table.foreground = nullptr;
}

HWND TopLevelOf(HWND hWnd)
{
    HWND top = hWnd;
    // A parent chain never loops (SetParent refuses a cycle); the bound is
    // for chains made through other means.
    for (int i = 0; i < 1000; ++i) {
        const HWND parent = GetParent(top);
        if (!parent) break;
        top = parent;
    }
    return top;
}

}  // namespace

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    Record("ShowWindow", hWnd, nullptr, {nCmdShow});
    if (!hWnd) return FALSE;
    // Reads the widget first, so the answer tells what was really on screen before the call.
    zh::WindowState& s = Current(hWnd);
    const bool wasVisible = s.visible;
    if (!ShowInState(s, nCmdShow)) return wasVisible ? TRUE : FALSE;
    if (zh::WinBackend* backend = Table().backend) {
        // The state was already changed as if headless; when a widget took the command, what it
        // shows now replaces that.
        if (backend->Show(hWnd, nCmdShow)) backend->Read(hWnd, s, !Kept(hWnd).styleSet);
    }
    if (!s.visible) ForgetHidden(hWnd);
    return wasVisible ? TRUE : FALSE;
}

LONG GetWindowLongW(HWND hWnd, int nIndex)
{
    Record("GetWindowLongW", hWnd, nullptr, {nIndex});
    if (!hWnd || nIndex != GWL_STYLE) return 0;
    const zh::WindowState& s = Current(hWnd);
    // A handle never met before, without a backend, answers 0x00CF0000 | 0x10000000 = 0x10CF0000.
    return static_cast<LONG>(s.style | (s.visible ? static_cast<DWORD>(WS_VISIBLE) : 0));
}

LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong)
{
    Record("SetWindowLongW", hWnd, nullptr, {nIndex, static_cast<long long>(dwNewLong)});
    if (!hWnd || nIndex != GWL_STYLE) return 0;
    zh::WindowState& s = Current(hWnd);
    const LONG before = static_cast<LONG>(s.style | (s.visible ? static_cast<DWORD>(WS_VISIBLE) : 0));
    // Where LONG has 64 bits, a negative value brings sign bits along: 0xFFFFFFFF80000000 is cut
    // back to 0x80000000 (WS_POPUP).
    s.style = static_cast<DWORD>(dwNewLong) & 0xFFFFFFFFul & ~static_cast<DWORD>(WS_VISIBLE);
    KeptState& kept = Kept(hWnd);
    kept.styleSet = true;
    // Keeps the live entry in step, since WindowStyle and ResetWindowStates read the style from
    // there.
    if (Window* w = const_cast<Window*>(Find(hWnd))) w->style = s.style | (s.visible ? WS_VISIBLE : 0);
    if (zh::WinBackend* backend = Table().backend) {
        // Read without the style, so the widget cannot overwrite what was just set.
        if (backend->ApplyStyle(hWnd, s.style)) backend->Read(hWnd, s, false);
    }
    return before;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    Record("SetParent", hWndChild, hWndNewParent);
    if (!hWndChild) return nullptr;
    HWND ancestor = hWndNewParent;
    // Walks up from the new parent, itself included. If A is the parent of B, SetParent(A, B)
    // visits B, then A, and is refused before anything changes.
    for (int i = 0; ancestor && i < 1000; ++i) {
        if (ancestor == hWndChild) return nullptr;  // a window inside itself
        ancestor = GetParent(ancestor);
    }
    zh::WindowState& s = Current(hWndChild);
    const HWND before = GetParent(hWndChild);
    s.parent = hWndNewParent;
    // GetParent answers from the live entry first, so writing only the kept state would leave a
    // live window with its old parent.
    if (Window* w = const_cast<Window*>(Find(hWndChild))) w->parent = hWndNewParent;
    if (zh::WinBackend* backend = Table().backend) {
        if (backend->ApplyParent(hWndChild, hWndNewParent)) backend->Read(hWndChild, s, !Kept(hWndChild).styleSet);
    }
    return before;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl)
{
    Record("GetWindowPlacement", hWnd);
    if (!hWnd || !lpwndpl) return FALSE;
    const zh::WindowState& s = Current(hWnd);
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    lpwndpl->flags = s.flags;
    lpwndpl->showCmd = s.showCmd;
    lpwndpl->ptMinPosition = s.minPosition;
    lpwndpl->ptMaxPosition = s.maxPosition;
    lpwndpl->rcNormalPosition = s.normal;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl)
{
    if (!lpwndpl) {
        Record("SetWindowPlacement", hWnd);
        return FALSE;
    }
    const WINDOWPLACEMENT& p = *lpwndpl;
    Record("SetWindowPlacement", hWnd, nullptr,
           {p.length, p.flags, p.showCmd, p.ptMinPosition.x, p.ptMinPosition.y, p.ptMaxPosition.x, p.ptMaxPosition.y,
            p.rcNormalPosition.left, p.rcNormalPosition.top, p.rcNormalPosition.right, p.rcNormalPosition.bottom});
    if (!hWnd || p.length != sizeof(WINDOWPLACEMENT)) return FALSE;
    zh::WindowState& s = Current(hWnd);
    // Worked out on a copy: the new rectangle must be in place before ShowInState derives the
    // current one from it.
    zh::WindowState next = s;
    next.normal = p.rcNormalPosition;
    next.minPosition = p.ptMinPosition;
    next.maxPosition = p.ptMaxPosition;
    next.flags = p.flags & static_cast<UINT>(WPF_SETMINPOSITION | WPF_RESTORETOMAXIMIZED);
    // An unknown command keeps the show state but still takes the new rectangle and positions, and
    // the call answers TRUE. ShowInState may also alter the restore flag: minimising a normal
    // window clears it, and the step below puts the record's flag back, so a later SW_RESTORE
    // maximises.
    if (!ShowInState(next, static_cast<int>(p.showCmd))) PlaceHeadless(next);
    // The restore-to-maximised flag is the record's, whatever the command.
    next.flags = (next.flags & ~static_cast<UINT>(WPF_RESTORETOMAXIMIZED)) |
                 (p.flags & static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
    s = next;
    if (zh::WinBackend* backend = Table().backend) {
        if (backend->ApplyPlacement(hWnd, p)) backend->Read(hWnd, s, !Kept(hWnd).styleSet);
    }
    if (!s.visible) ForgetHidden(hWnd);
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    Record("GetWindowRect", hWnd);
    if (!hWnd || !lpRect) return FALSE;
    *lpRect = Current(hWnd).rect;
    return TRUE;
}

HWND GetForegroundWindow()
{
    Record("GetForegroundWindow", nullptr);
    Windows& table = Table();
    HWND h = nullptr;
    // The backend's answer is stored, so the last known window is given when the backend cannot
    // tell.
    if (table.backend && table.backend->Foreground(h)) table.foreground = h;
    return table.foreground;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    Record("SetForegroundWindow", hWnd);
    if (!hWnd) return FALSE;
    Windows& table = Table();
    const HWND top = TopLevelOf(hWnd);
    table.foreground = top;
    if (table.backend) table.backend->Activate(top, false);
    return TRUE;
}

HWND SetFocus(HWND hWnd)
{
    Record("SetFocus", hWnd);
    Windows& table = Table();
    HWND before = table.focus;
    if (table.backend) {
        // The focus may have moved without SetFocus, so the backend's answer goes before the
        // stored one.
        HWND h = nullptr;
        if (table.backend->Focus(h)) before = h;
    }
    table.focus = hWnd;
    // A null handle leaves the foreground window as it was.
    if (hWnd) {
        table.foreground = TopLevelOf(hWnd);
        if (table.backend) table.backend->Activate(hWnd, true);
    }
    return before;
}

HWND GetFocus()
{
    Record("GetFocus", nullptr);
    Windows& table = Table();
    HWND h = nullptr;
    if (table.backend && table.backend->Focus(h)) table.focus = h;
    return table.focus;
}

BOOL IsWindowVisible(HWND hWnd)
{
    Record("IsWindowVisible", hWnd);
    if (!hWnd) return FALSE;
    HWND h = hWnd;
    for (int i = 0; h && i < 1000; ++i) {
        // An ancestor met here for the first time gets a default state and so counts as visible. A
        // visible child of a hidden parent answers FALSE.
        if (!Current(h).visible) return FALSE;
        h = GetParent(h);
    }
    return TRUE;
}

namespace zh {

WinBackend::~WinBackend()
{
    // Only the backend in use removes itself; destroying an older one after a new one was
    // installed leaves the new one in place.
    if (Table().backend == this) Table().backend = nullptr;
}

void SetWinBackend(WinBackend* backend) { Table().backend = backend; }
WinBackend* CurrentWinBackend() { return Table().backend; }

// Answers the record itself, not a copy: later calls add to it and ClearWindowCalls empties it.
const std::vector<WindowCall>& WindowCalls() { return Table().calls; }
void ClearWindowCalls() { Table().calls.clear(); }

std::vector<std::string> WindowCallLines(const std::map<HWND, std::string>& names)
{
    std::map<HWND, std::string> known = names;
    int unnamed = 0;
    const auto name = [&](HWND h) -> std::string {
        if (!h) return "null";
        auto it = known.find(h);
        // Numbers start anew with each call of this function, so "#1" may be a different handle in
        // two listings.
        if (it == known.end()) it = known.emplace(h, "#" + std::to_string(++unnamed)).first;
        return it->second;
    };
    std::vector<std::string> lines;
    for (const WindowCall& c : Table().calls) {
        std::ostringstream line;
        line << c.operation;
        if (c.operation != "GetForegroundWindow" && c.operation != "GetFocus") line << ' ' << name(c.window);
        if (c.operation == "SetParent") line << ' ' << name(c.other);
        for (long long a : c.arguments) line << ' ' << a;
        lines.push_back(line.str());
    }
    return lines;
}

void ResetWindowStates()
{
    Windows& table = Table();
    table.states.clear();
    // Live windows are seeded again from their own entries, so a parent or style set since
    // creation survives while rectangles, positions and show state return to the defaults. One
    // created with WS_VISIBLE and then only hidden by ShowWindow is visible again. Other handles
    // start over when next met.
    for (const auto& entry : table.live) {
        KeptState kept;
        kept.state.style = entry.second.style & ~static_cast<DWORD>(WS_VISIBLE);
        kept.state.visible = (entry.second.style & WS_VISIBLE) != 0;
        kept.state.parent = entry.second.parent;
        table.states[entry.first] = kept;
    }
    table.foreground = nullptr;
    table.focus = nullptr;
}

}  // namespace zh
