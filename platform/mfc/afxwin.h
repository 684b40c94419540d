// Stands in for MFC: CWnd, a window object over a window handle.
#pragma once

#include "platform/win/win_types.h"

class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd() = default;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // The window object of a handle: the same object for the same handle for
    // the life of the process (MFC would make a temporary one; keeping it is
    // the safe reading, since callers may hold the pointer). Null for a null handle.
    static CWnd* FromHandle(HWND hWnd);

    HWND m_hWnd = nullptr;
};
