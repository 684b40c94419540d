// Stand-in host: the window handle table (see the header).
#include "platform/host/ui/zh_window.h"

#include <cstdint>
#include <map>

namespace {

struct Windows {
    std::map<HWND, void*> byHandle;
    std::uintptr_t next = 1;
};

Windows& Table()
{
    static Windows* w = new Windows;
    return *w;
}

}  // namespace

namespace zh {

HWND RegisterWindow(void* widget)
{
    if (!widget) return nullptr;
    if (HWND h = WindowHandle(widget)) return h;
    Windows& w = Table();
    // Odd values: never the address of anything, never reused.
    HWND h = reinterpret_cast<HWND>((w.next++ << 4) | 1);
    w.byHandle[h] = widget;
    return h;
}

HWND NewWindowHandle()
{
    Windows& w = Table();
    return reinterpret_cast<HWND>((w.next++ << 4) | 1);
}

bool RegisterWindow(HWND hwnd, void* widget)
{
    if (!hwnd) return false;
    if (widget) {
        Table().byHandle[hwnd] = widget;
    } else {
        Table().byHandle.erase(hwnd);
    }
    return true;
}

void UnregisterWindow(HWND hwnd) { Table().byHandle.erase(hwnd); }

void* WindowWidget(HWND hwnd)
{
    auto& m = Table().byHandle;
    auto it = m.find(hwnd);
    return it == m.end() ? nullptr : it->second;
}

HWND WindowHandle(const void* widget)
{
    if (!widget) return nullptr;
    for (const auto& e : Table().byHandle) {
        if (e.second == widget) return e.first;
    }
    return nullptr;
}

}  // namespace zh
