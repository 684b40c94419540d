// The context menu of a 3D tool or handle as a native popup menu over the
// host's main window. The menu model makes a fresh window each time it shows
// the menu, fills it entry by entry and tracks it at a screen position; the
// popup's command reaches this window as WM_COMMAND, which is mapped back to
// the model's entry index.
//
// Command identifiers are handed out 0, 1, 2 ... in the order entries are
// appended, so they differ from the model's entry indices wherever the model
// skips an entry (hidden entries, command entries, which add nothing here).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/HevKrString.h"
#include "interaction/tools/HevKrUIContextMenuImpl.h"
#include "platform/mfc/afxwin.h"

class HevKrUIContextMenuMFC : public CFrameWnd, public HevKrUIContextMenuPresenter {
public:
    // A child window of the host's main window, with an empty popup menu.
    explicit HevKrUIContextMenuMFC(HevKrUIContextMenuImpl* model);
    ~HevKrUIContextMenuMFC() override;

    // The text of the key in the message table, as entry of the given index.
    void AppendItem(const HevKrString& key, const HevKrString& messageTable, int entryIndex);
    void AppendItemText(const HevKrWString& text, int entryIndex);
    void AppendSeparator();
    // For the first entry recorded with the index; an index never appended
    // changes nothing. A disabled entry is disabled, not greyed.
    void SetItemCheck(int entryIndex, bool check);
    void SetItemEnabled(int entryIndex, bool enabled) override;
    // Tracks the popup at the screen point, the right button choosing too;
    // answers the host's result, 0 without a menu. Nothing of this window is
    // touched once the popup closed: the choice may have replaced it.
    int ShowAt(int x, int y);
    // Empties the menu and the identifier map, then forgets the model and
    // the menu: every later call does nothing.
    void CloseMenu();

    // WM_COMMAND: the entry of the first pair holding the identifier (low
    // 16 bits of wParam) goes to the model's OnItemChosen. Every message then
    // goes to the default procedure.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The popup menu; null after CloseMenu.
    HMENU GetMenuHandle() const { return m_menu ? m_menu->GetSafeHmenu() : nullptr; }
    const std::vector<std::pair<std::int32_t, std::int32_t>>& GetEntryMap() const { return m_entries; }

    // What the model asks of its popup, in this window's terms.
    void AddKeyedItem(int kind, const HevKrString& key, const HevKrString& messageGroup, int index) override;
    void AddTextItem(const HevKrWString& text, int index) override;
    void AddCommandItem(const HevKrString& name, int value, int index) override;
    void AddSeparator() override;
    void SetItemChecked(int index, bool checked) override;
    void Clear() override;
    int Track(int screenX, int screenY) override;

    // Makes this window the popup of every context menu model.
    static void Install();
    static void Uninstall();

private:
    // The command identifier of the first pair with the entry index; false
    // when the entry was never appended.
    bool FindIdentifier(int entryIndex, UINT& id) const;
    void Record(int entryIndex);

    HevKrUIContextMenuImpl* m_model;
    CWnd* m_parent;
    std::unique_ptr<CMenu> m_menu;
    // (command identifier, entry index) in append order.
    std::vector<std::pair<std::int32_t, std::int32_t>> m_entries;
    std::int32_t m_nextId = 0;
    // Cleared when the window goes: a choice may destroy it from inside its
    // own WindowProc.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
