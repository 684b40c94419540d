// Stands in for the Windows API: menus, kept as a menu model that the host's
// menu bar shows (zh::MenuPresenter: Qt menus in zorhost, read directly in
// tests), and the locale query the Qt start-up makes.
//
// A menu is a list of items: strings with a command id, separators, and
// popups (an item opening another menu, which the item owns: destroying or
// deleting it destroys the popup too). Items are found by command id
// (MF_BYCOMMAND, searching popups depth first) or by position
// (MF_BYPOSITION). Check and enable states keep the Windows values
// (MF_CHECKED; MF_GRAYED, MF_DISABLED). Calls on a handle that names no live
// menu fail as on Windows (FALSE, -1, or 0xFFFFFFFF for the state calls).
#pragma once

#include <string>
#include <vector>

#include "platform/win/win_types.h"

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and every popup it holds.
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
// MF_POPUP: uIDNewItem is the popup's HMENU, which must be a live menu not
// held by another item. MF_SEPARATOR: no id, no text.
BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
// Inserts before the item at uPosition (MF_BYPOSITION; a position past the
// end appends) or before the item with that id (MF_BYCOMMAND).
BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
// Removes the item; its popup is destroyed.
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// Removes the item; its popup stays alive and the caller owns it.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// Answers the previous check state (MF_CHECKED or MF_UNCHECKED), or
// 0xFFFFFFFF when there is no such item.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
// uEnable: MF_ENABLED, MF_GRAYED or MF_DISABLED with MF_BYCOMMAND or
// MF_BYPOSITION. Answers the previous state or -1 (no such item).
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
// The item's flags (MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR,
// MF_POPUP), or 0xFFFFFFFF.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuItemCount(HMENU hMenu);
// The id of the item at the position; 0xFFFFFFFF for a popup, a separator
// answers 0.
UINT GetMenuItemID(HMENU hMenu, int nPos);
HMENU GetSubMenu(HMENU hMenu, int nPos);
// Copies the item's text (truncated to cchMax - 1 units, terminated);
// answers the units copied. A null buffer answers the text's length.
int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags);

// Shows the popup at the screen point and tracks it until an item is chosen
// or the popup is dismissed; the current zh::MenuPresenter does the showing
// (none: dismissed at once). Only an enabled string item of the menu (or of
// a popup inside it) can be chosen: any other answer counts as dismissed.
// With TPM_RETURNCMD the chosen id is answered (0: nothing chosen) and no
// message is sent; otherwise the owner window receives WM_COMMAND with the
// id in the low 16 bits of wParam (lParam 0) before the call answers, and
// the answer is TRUE whether something was chosen or not. 0 for a handle
// that names no menu or an owner that is not a live window (win_window.h).
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);

// The ISO 639 language name of a language id, for LOCALE_SISO639LANGNAME:
// 1031 "de", 1033 "en". With cchData 0 answers the size needed (with the
// terminator); otherwise copies the name and answers the units written.
// 0 for another id or another query, or a buffer too small.
int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);

namespace zh {

// One item of a menu, as the menu bar shows it.
struct MenuItem {
    enum Kind { String, Separator, Popup };
    Kind kind = String;
    UINT id = 0;
    std::u16string text;
    bool checked = false;
    bool grayed = false;
    bool disabled = false;
    HMENU popup = nullptr;
};

// The items of a live menu in order; false for a handle that names none.
bool GetMenuItems(HMENU hMenu, std::vector<MenuItem>& items);

// How many menus are alive (tests check that nothing leaks).
int LiveMenuCount();

// Whether a popup can answer the id: the menu, or a popup inside it, holds a
// string item with that id that is neither greyed nor disabled.
bool IsChoosableMenuItem(HMENU hMenu, UINT id);

}  // namespace zh

namespace zh {

// Shows the host's menus: Qt menus in zorhost, a double in tests. The menu
// bar's plug-in menus are the host's (rhinoSdkPlugIn.h); the presenter reads
// their items from the model whenever it shows them, so check marks and
// enable states set later show as they are.
class MenuPresenter {
public:
    virtual ~MenuPresenter();
    // A plug-in menu was added to or removed from the host's menu bar.
    virtual void MenuBarChanged() = 0;
    // Shows a popup menu at the screen point until a choice: true with the
    // chosen item's id, false when the popup was dismissed. The base shows
    // nothing and answers false.
    virtual bool TrackPopup(HMENU menu, int x, int y, UINT& chosen);
    // A choice given ahead, which the next popup answers (a scripted
    // presenter takes it; the base, which asks nobody, refuses it).
    virtual bool LoadChoice(UINT id);
};

// The presenter in use (null: none; the menu bar is then only a model).
void SetMenuPresenter(MenuPresenter* presenter);
MenuPresenter* CurrentMenuPresenter();

}  // namespace zh
