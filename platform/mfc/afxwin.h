// Stands in for MFC: CWnd (a window object over a window handle), CMenu over
// the menu model, CWinThread/CWinApp (a plug-in's application object, which
// sees input messages first), and the module-state switch, which does
// nothing here (one module state per process).
#pragma once

#include <vector>

#include "platform/win/win_menu.h"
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

// A menu object; it destroys the menu it holds when destroyed, unless the
// menu was detached.
class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    virtual ~CMenu();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;

    HMENU m_hMenu = nullptr;
};

class CWinThread {
public:
    virtual ~CWinThread() = default;
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message before it is dispatched; TRUE when it was handled and must
    // go no further. The base handles nothing.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
};

// The application object of a module (the plug-in's library carries one).
// Each registers itself while it lives; the host offers every key and mouse
// message to the registered objects before its views see it.
class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCWSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    LPCWSTR m_pszAppName = nullptr;
};

// The module state switch: one module state per process here.
struct AFX_MODULE_STATE {};
AFX_MODULE_STATE* AfxGetStaticModuleState();
AFX_MODULE_STATE* AfxGetAppModuleState();
#define AFX_MANAGE_STATE(p) ((void)(p))

namespace zh {

// The live application objects, in construction order.
const std::vector<CWinApp*>& ApplicationObjects();
// Offers a message to each application object in order; true when one
// handled it (the others are not asked then). An exception thrown by a
// handler counts as not handled.
bool PreTranslateMessageToApps(MSG* msg);

}  // namespace zh
