#include "platform/mfc/afxwin.h"

#include <map>
#include <memory>

#include "platform/win/win_window.h"

namespace {

// The objects behind the windows CWnd::Create made.
std::map<HWND, CWnd*>& OwnWindows()
{
    static auto* windows = new std::map<HWND, CWnd*>;
    return *windows;
}

}  // namespace

LRESULT CWnd::OwnWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& own = OwnWindows();
    const auto it = own.find(hWnd);
    if (it == own.end()) return DefWindowProcW(hWnd, message, wParam, lParam);
    CWnd* window = it->second;
    const LRESULT result = window->WindowProc(message, wParam, lParam);
    if (message == WM_DESTROY) {
        // Destroyed by its handle: the object keeps no dead window.
        own.erase(hWnd);
        window->m_hWnd = nullptr;
        window->m_ownsWindow = false;
    }
    return result;
}

CWnd::~CWnd()
{
    if (m_ownsWindow) {
        // Forgotten first: a derived object is gone by now.
        OwnWindows().erase(m_hWnd);
        ::DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
}

BOOL CWnd::Create(LPCWSTR, LPCWSTR, DWORD dwStyle, const RECT&, CWnd* pParentWnd, UINT)
{
    if (m_hWnd) return FALSE;
    HWND h = zh::CreateWindowHandle(pParentWnd ? pParentWnd->m_hWnd : nullptr, dwStyle, &CWnd::OwnWindowProc);
    if (!h) return FALSE;
    m_hWnd = h;
    m_ownsWindow = true;
    OwnWindows()[h] = this;
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    // WM_DESTROY reaches WindowProc, then the object lets the window go.
    return m_ownsWindow ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd) {
        return nullptr;
    }
    const auto& own = OwnWindows();
    const auto found = own.find(hWnd);
    if (found != own.end()) {
        return found->second;
    }
    static std::map<HWND, std::unique_ptr<CWnd>> windows;
    std::unique_ptr<CWnd>& w = windows[hWnd];
    if (!w) {
        w = std::make_unique<CWnd>();
        w->m_hWnd = hWnd;
    }
    return w.get();
}

#include <algorithm>

CMenu::~CMenu()
{
    if (m_hMenu) ::DestroyMenu(m_hMenu);
}

BOOL CMenu::CreateMenu()
{
    if (m_hMenu) return FALSE;
    m_hMenu = ::CreateMenu();
    return m_hMenu ? TRUE : FALSE;
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu) return FALSE;
    m_hMenu = ::CreatePopupMenu();
    return m_hMenu ? TRUE : FALSE;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu) return FALSE;
    const BOOL ok = ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    return ok;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !::IsMenu(hMenu)) return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

BOOL CWinThread::InitInstance() { return TRUE; }
int CWinThread::ExitInstance() { return 0; }
BOOL CWinThread::PreTranslateMessage(MSG*) { return FALSE; }

namespace {
std::vector<CWinApp*>& Apps()
{
    // Never destroyed: application objects of plug-ins leave it at exit.
    static auto* apps = new std::vector<CWinApp*>;
    return *apps;
}
}  // namespace

CWinApp::CWinApp(LPCWSTR lpszAppName) : m_pszAppName(lpszAppName) { Apps().push_back(this); }

CWinApp::~CWinApp()
{
    auto& a = Apps();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    static AFX_MODULE_STATE state;
    return &state;
}

AFX_MODULE_STATE* AfxGetAppModuleState() { return AfxGetStaticModuleState(); }

namespace zh {

const std::vector<CWinApp*>& ApplicationObjects() { return Apps(); }

bool PreTranslateMessageToApps(MSG* msg)
{
    if (!msg) return false;
    // A copy: a handler may construct or destroy application objects.
    const std::vector<CWinApp*> apps = Apps();
    for (CWinApp* app : apps) {
        try {
            if (app->PreTranslateMessage(msg)) return true;
        } catch (...) {
            // A handler that throws did not handle the message.
        }
    }
    return false;
}

}  // namespace zh
