#include "platform/mfc/afxwin.h"

#include <map>
#include <memory>

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd) {
        return nullptr;
    }
    static std::map<HWND, std::unique_ptr<CWnd>> windows;
    std::unique_ptr<CWnd>& w = windows[hWnd];
    if (!w) {
        w = std::make_unique<CWnd>();
        w->m_hWnd = hWnd;
    }
    return w.get();
}
