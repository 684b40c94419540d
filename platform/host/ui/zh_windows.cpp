#include "platform/host/ui/zh_windows.h"

#include <map>

namespace zh {
namespace {

std::map<HWND, void*>& Windows()
{
    static std::map<HWND, void*> windows;
    return windows;
}

}  // namespace

void RegisterWindow(HWND hwnd, void* widget)
{
    if (!hwnd) return;
    if (!widget) {
        Windows().erase(hwnd);
        return;
    }
    Windows()[hwnd] = widget;
}

void UnregisterWindow(HWND hwnd)
{
    Windows().erase(hwnd);
}

void* RegisteredWindow(HWND hwnd)
{
    const auto it = Windows().find(hwnd);
    return it == Windows().end() ? nullptr : it->second;
}

}  // namespace zh
