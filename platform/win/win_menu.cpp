// Stands in for the Windows API: the menu model (see the header).
#include "platform/win/win_menu.h"

#include "platform/win/win_window.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// The kind decides which fields count: a String uses id, a Popup uses popup and keeps id 0, and a
// Separator keeps only its state bits.
struct Item {
    zh::MenuItem::Kind kind = zh::MenuItem::String;
    UINT id = 0;
    std::u16string text;
    UINT state = 0;  // MF_CHECKED | MF_GRAYED | MF_DISABLED
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<Item> items;
    bool held = false;  // a popup item of another menu owns it
};

// The map owns the menus. Items name their submenus by handle, not pointer, so each use goes
// through Find. Counting from 1 keeps null out of the handles: the first is 16, the second 32.
struct Model {
    std::map<HMENU, std::unique_ptr<Menu>> menus;
    std::uintptr_t next = 1;
};

Model& TheModel()
{
    // Never destroyed: menus held by objects of other libraries are
    // destroyed at exit, after this library's own statics.
    static Model* model = new Model;
    return *model;
}

// Null and destroyed handles both give null. The pointer stays good while other menus come and go,
// since each menu has its own heap block.
Menu* Find(HMENU h)
{
    if (!h) return nullptr;
    auto& m = TheModel().menus;
    auto it = m.find(h);
    return it == m.end() ? nullptr : it->second.get();
}

HMENU NewMenu()
{
    Model& m = TheModel();
    // Handles are never reused, so a stale handle never names a new menu.
    HMENU h = reinterpret_cast<HMENU>(m.next++ * 16);
    m.menus[h] = std::make_unique<Menu>();
    return h;
}

// Destroys the menu and the popups below it. Items elsewhere that name h are not touched, so
// callers detach it first.
void Destroy(HMENU h)
{
    auto& m = TheModel().menus;
    auto it = m.find(h);
    if (it == m.end()) return;
    // Taken out of the map before the recursion, which erases further entries; the local pointer
    // keeps the item list alive for the loop.
    std::unique_ptr<Menu> menu = std::move(it->second);
    m.erase(it);
    for (const Item& item : menu->items) {
        if (item.popup) Destroy(item.popup);
    }
}

// The item by command id (depth first through popups) or position.
Item* Locate(HMENU h, UINT which, UINT flags, Menu** owner = nullptr, size_t* index = nullptr)
{
    // By position only this menu is searched. By command a popup is searched before the items
    // after it: with id 7 inside the popup at index 0 and again at index 1, the inner one is found
    // and owner is the submenu. The out parameters are written only on success.
    Menu* menu = Find(h);
    if (!menu) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (which >= menu->items.size()) return nullptr;
        if (owner) *owner = menu;
        if (index) *index = which;
        return &menu->items[which];
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        Item& item = menu->items[i];
        // The kind is tested too because separators and popups keep id 0, which would otherwise
        // match a search for command 0.
        if (item.kind == zh::MenuItem::String && item.id == which) {
            if (owner) *owner = menu;
            if (index) *index = i;
            return &item;
        }
        if (item.popup) {
            if (Item* inner = Locate(item.popup, which, flags, owner, index)) return inner;
        }
    }
    return nullptr;
}

// Fills the item but does not mark the popup as held; Insert does that once its own checks have
// passed. MF_SEPARATOR is tested first and so wins over MF_POPUP.
bool MakeItem(UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR text, Item& item)
{
    item.state = uFlags & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    if (uFlags & MF_SEPARATOR) {
        item.kind = zh::MenuItem::Separator;
        return true;
    }
    if (text) item.text = text;
    if (uFlags & MF_POPUP) {
        HMENU popup = reinterpret_cast<HMENU>(uIDNewItem);
        Menu* sub = Find(popup);
        // A menu held twice would be destroyed twice.
        if (!sub || sub->held) return false;
        item.kind = zh::MenuItem::Popup;
        item.popup = popup;
        return true;
    }
    item.kind = zh::MenuItem::String;
    item.id = static_cast<UINT>(uIDNewItem);
    return true;
}

// The walk ends because Insert refuses cycles. If A holds B, putting A into B asks Contains(A, B),
// gets true and is refused.
bool Contains(HMENU outer, HMENU inner)
{
    if (outer == inner) return true;
    Menu* m = Find(outer);
    if (!m) return false;
    for (const Item& item : m->items) {
        if (item.popup && Contains(item.popup, inner)) return true;
    }
    return false;
}

BOOL Insert(HMENU hMenu, size_t at, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    Menu* menu = Find(hMenu);
    if (!menu) return FALSE;
    Item item;
    if (!MakeItem(uFlags, uIDNewItem, lpNewItem, item)) return FALSE;
    // A menu inside itself would never end.
    if (item.popup && Contains(item.popup, hMenu)) return FALSE;
    // Marked only after the last check, so a refused insert leaves the popup free to go elsewhere.
    if (item.popup) Find(item.popup)->held = true;
    // A position past the end appends: 0xFFFFFFFF in a menu of three items becomes 3.
    at = std::min(at, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), item);
    return TRUE;
}

BOOL Remove(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroyPopup)
{
    Menu* owner = nullptr;
    size_t index = 0;
    if (!Locate(hMenu, uPosition, uFlags, &owner, &index)) return FALSE;
    // Copied before the erase, which invalidates the reference, because the popup handle is still
    // needed below.
    Item item = owner->items[index];
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (item.popup) {
        if (destroyPopup) {
            Destroy(item.popup);
        } else if (Menu* sub = Find(item.popup)) {
            // The detached popup lives on and can be inserted again; until then its handle is the
            // caller's to destroy.
            sub->held = false;
        }
    }
    return TRUE;
}

}  // namespace

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU hMenu)
{
    Menu* m = Find(hMenu);
    if (!m) return FALSE;
    // Detach it from a menu holding it, so no item names a dead menu.
    if (m->held) {
        // A menu does not record its parent, so the holder is found by going through all menus.
        for (auto& entry : TheModel().menus) {
            auto& items = entry.second->items;
            items.erase(std::remove_if(items.begin(), items.end(),
                                       [hMenu](const Item& i) { return i.popup == hMenu; }),
                        items.end());
        }
    }
    Destroy(hMenu);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu) { return Find(hMenu) ? TRUE : FALSE; }

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    Menu* menu = Find(hMenu);
    if (!menu) return FALSE;
    return Insert(hMenu, menu->items.size(), uFlags, uIDNewItem, lpNewItem);
}

BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    if (uFlags & MF_BYPOSITION) return Insert(hMenu, uPosition, uFlags & ~MF_BYPOSITION, uIDNewItem, lpNewItem);
    Menu* owner = nullptr;
    size_t index = 0;
    // Here uPosition is a command id. The item may sit in a nested popup, and the new one then
    // goes in front of it there, not in hMenu.
    if (!Locate(hMenu, uPosition, MF_BYCOMMAND, &owner, &index)) return FALSE;
    // Locate gives the owning menu as a pointer, while Insert takes a handle, so the map is
    // searched for it.
    for (auto& entry : TheModel().menus) {
        if (entry.second.get() == owner) return Insert(entry.first, index, uFlags, uIDNewItem, lpNewItem);
    }
    return FALSE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Remove(hMenu, uPosition, uFlags, true); }
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Remove(hMenu, uPosition, uFlags, false); }

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    // One argument carries both the way of addressing the item and its new check state.
    Item* item = Locate(hMenu, uIDCheckItem, uCheck & MF_BYPOSITION);
    if (!item) return 0xFFFFFFFFu;
    const DWORD previous = item->state & MF_CHECKED;
    item->state = (item->state & ~static_cast<UINT>(MF_CHECKED)) | (uCheck & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    Item* item = Locate(hMenu, uIDEnableItem, uEnable & MF_BYPOSITION);
    // Kept apart from 0, which means the item was found and was enabled.
    if (!item) return -1;
    const UINT mask = MF_GRAYED | MF_DISABLED;
    const BOOL previous = static_cast<BOOL>(item->state & mask);
    item->state = (item->state & ~mask) | (uEnable & mask);
    return previous;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    const Item* item = Locate(hMenu, uId, uFlags & MF_BYPOSITION);
    if (!item) return 0xFFFFFFFFu;
    // MakeItem stores only the check and enable bits, so the kind is added to the answer here.
    UINT state = item->state;
    if (item->kind == zh::MenuItem::Separator) state |= MF_SEPARATOR;
    if (item->kind == zh::MenuItem::Popup) state |= MF_POPUP;
    return state;
}

int GetMenuItemCount(HMENU hMenu)
{
    const Menu* m = Find(hMenu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    const Menu* m = Find(hMenu);
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return 0xFFFFFFFFu;
    const Item& item = m->items[static_cast<size_t>(nPos)];
    // A popup has no command id to give; a separator falls through and answers 0.
    if (item.kind == zh::MenuItem::Popup) return 0xFFFFFFFFu;
    return item.id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    const Menu* m = Find(hMenu);
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return nullptr;
    return m->items[static_cast<size_t>(nPos)].popup;
}

// A null buffer asks for the length without the terminator. Otherwise cchMax counts the
// terminator: "Open" with cchMax 3 stores "Op" and returns 2.
int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags)
{
    const Item* item = Locate(hMenu, uIDItem, flags & MF_BYPOSITION);
    if (!item) return 0;
    const int length = static_cast<int>(item->text.size());
    if (!lpString) return length;
    if (cchMax <= 0) return 0;
    const int n = std::min(length, cchMax - 1);
    std::copy(item->text.begin(), item->text.begin() + n, lpString);
    lpString[n] = u'\0';
    return n;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*)
{
    if (!Find(hMenu) || !IsWindow(hWnd)) return 0;
    UINT chosen = 0;
    zh::MenuPresenter* presenter = zh::CurrentMenuPresenter();
    // The presenter fills chosen before it is checked; a greyed, disabled or unknown id counts as
    // no choice.
    const bool taken = presenter && presenter->TrackPopup(hMenu, x, y, chosen) && zh::IsChoosableMenuItem(hMenu, chosen);
    if (uFlags & TPM_RETURNCMD) return taken ? static_cast<BOOL>(chosen) : 0;
    // The command is sent before the call returns, and the menu is not touched afterwards, so the
    // handler may destroy it.
    if (taken) SendMessageW(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData)
{
    if (LCType != LOCALE_SISO639LANGNAME) return 0;
    const char16_t* name = nullptr;
    if (Locale == 1031) name = u"de";
    if (Locale == 1033) name = u"en";
    if (!name) return 0;
    // Two letters and the terminator. A size of 0 asks for this count; a size of 2 returns 0 and
    // writes nothing.
    const int needed = 3;
    if (cchData == 0) return needed;
    if (!lpLCData || cchData < needed) return 0;
    std::copy(name, name + needed, lpLCData);
    return needed;
}

namespace zh {

bool GetMenuItems(HMENU hMenu, std::vector<MenuItem>& items)
{
    // Cleared before the lookup, so an unknown menu leaves an empty list, not the old one.
    // Submenus come back as handles for the caller to list in turn.
    items.clear();
    const Menu* m = Find(hMenu);
    if (!m) return false;
    for (const Item& i : m->items) {
        MenuItem out;
        out.kind = i.kind;
        out.id = i.id;
        out.text = i.text;
        out.checked = (i.state & MF_CHECKED) != 0;
        out.grayed = (i.state & MF_GRAYED) != 0;
        out.disabled = (i.state & MF_DISABLED) != 0;
        out.popup = i.popup;
        items.push_back(out);
    }
    return true;
}

int LiveMenuCount() { return static_cast<int>(TheModel().menus.size()); }

bool IsChoosableMenuItem(HMENU hMenu, UINT id)
{
    // The first match decides: if a greyed item comes before an enabled one with the same id, the
    // answer is false.
    const Item* item = Locate(hMenu, id, MF_BYCOMMAND);
    return item && item->kind == MenuItem::String && (item->state & (MF_GRAYED | MF_DISABLED)) == 0;
}

}  // namespace zh

namespace zh {

namespace {
// The presenter is not owned here; whoever sets it keeps it alive.
MenuPresenter*& Presenter()
{
    static MenuPresenter* presenter = nullptr;
    return presenter;
}
}  // namespace

MenuPresenter::~MenuPresenter()
{
    // Only the current presenter clears the slot, so destroying one already replaced leaves its
    // successor in place.
    if (Presenter() == this) Presenter() = nullptr;
}

// A presenter that does not override this makes no choice, and TrackPopupMenu then sends no
// command.
bool MenuPresenter::TrackPopup(HMENU, int, int, UINT&) { return false; }
bool MenuPresenter::LoadChoice(UINT) { return false; }

void SetMenuPresenter(MenuPresenter* presenter) { Presenter() = presenter; }
MenuPresenter* CurrentMenuPresenter() { return Presenter(); }

}  // namespace zh
