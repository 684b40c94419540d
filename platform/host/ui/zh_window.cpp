// Stand-in host: the window handle table (see the header).
#include "platform/host/ui/zh_window.h"

#include <cstdint>
#include <map>

namespace {

struct Windows {
    std::map<HWND, void*> byHandle;
    std::uintptr_t next = 1;
};

Windows& WindowTable()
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
    Windows& w = WindowTable();
    // Odd values: never the address of anything, never reused.
    HWND h = reinterpret_cast<HWND>((w.next++ << 4) | 1);
    w.byHandle[h] = widget;
    return h;
}

HWND NewWindowHandle()
{
    Windows& w = WindowTable();
    return reinterpret_cast<HWND>((w.next++ << 4) | 1);
}

bool RegisterWindow(HWND hwnd, void* widget)
{
    if (!hwnd) return false;
    if (widget) {
        WindowTable().byHandle[hwnd] = widget;
    } else {
        WindowTable().byHandle.erase(hwnd);
    }
    return true;
}

void UnregisterWindow(HWND hwnd) { WindowTable().byHandle.erase(hwnd); }

void* WindowWidget(HWND hwnd)
{
    auto& m = WindowTable().byHandle;
    auto it = m.find(hwnd);
    return it == m.end() ? nullptr : it->second;
}

HWND WindowHandle(const void* widget)
{
    if (!widget) return nullptr;
    for (const auto& e : WindowTable().byHandle) {
        if (e.second == widget) return e.first;
    }
    return nullptr;
}

}  // namespace zh
