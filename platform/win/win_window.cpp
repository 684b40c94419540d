#include "platform/win/win_window.h"

#include <cstdint>
#include <map>

namespace {

struct Window {
    HWND parent = nullptr;
    DWORD style = 0;
    WNDPROC procedure = nullptr;
};

struct Windows {
    std::map<HWND, Window> live;
    std::uintptr_t next = 1;
};

Windows& Table()
{
    // Never destroyed: windows may be destroyed by static objects at exit.
    static auto* table = new Windows;
    return *table;
}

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
    SendMessageW(hWnd, WM_DESTROY, 0, 0);
    auto& live = Table().live;
    live.erase(hWnd);
    for (auto& entry : live) {
        if (entry.second.parent == hWnd) entry.second.parent = nullptr;
    }
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return Find(hWnd) ? TRUE : FALSE; }

HWND GetParent(HWND hWnd)
{
    const Window* w = Find(hWnd);
    return w ? w->parent : nullptr;
}

namespace zh {

HWND CreateWindowHandle(HWND parent, DWORD style, WNDPROC procedure)
{
    if (!procedure) return nullptr;
    Windows& table = Table();
    // Odd values ending in binary 0011: never an address, never one of the
    // host program's widget handles (zh_window.h, ending in 0001).
    HWND h = reinterpret_cast<HWND>((table.next++ << 4) | 3);
    table.live[h] = Window{parent, style, procedure};
    return h;
}

DWORD WindowStyle(HWND hWnd)
{
    const Window* w = Find(hWnd);
    return w ? w->style : 0;
}

int LiveWindowCount() { return static_cast<int>(Table().live.size()); }

}  // namespace zh
