// Stands in for MFC: CWnd (a window object over a window handle, or a window
// of its own whose messages reach its WindowProc), CFrameWnd, CMenu over the
// menu model, CWinThread/CWinApp (a plug-in's application object, which sees
// input messages first), and the module-state switch, which does nothing
// here (one module state per process).
#pragma once

#include <vector>

#include "platform/win/win_menu.h"
#include "platform/win/win_types.h"

class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys the window the object made (the object's WindowProc no
    // longer runs then: WM_DESTROY goes to the default procedure).
    virtual ~CWnd();

    HWND GetSafeHwnd() const { return m_hWnd; }

    // The window object of a handle: for a window a CWnd created, that
    // object while it lives; for any other handle the same object for the
    // life of the process (MFC would make a temporary one; keeping it is the
    // safe reading, since callers may hold the pointer). Null for a null handle.
    static CWnd* FromHandle(HWND hWnd);

    // Makes the object's window (class and title are not kept; the rectangle
    // places nothing headless): a child of the parent's window when a parent
    // is given. Its messages reach WindowProc until it is destroyed. FALSE
    // when the object has a window already.
    BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID = 0);
    // Destroys the window made by Create; FALSE when there is none.
    BOOL DestroyWindow();
    // The message through the object's WindowProc (SendMessageW).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Every message of the object's window; the base passes it to
    // DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default procedure (handles nothing, answers 0); a derived window
    // may route it elsewhere.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;

private:
    // The procedure of the windows Create makes: their object's WindowProc.
    static LRESULT OwnWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool m_ownsWindow = false;
};

// A frame window: a CWnd here (no frame, menu bar or layout headless).
class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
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
