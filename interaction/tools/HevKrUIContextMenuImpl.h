// The menu model behind a context menu: the flat, ordered list of its items
// with their ids, keys or texts, check and enabled states and separator
// marks. A chosen item is published as HevKrUIContextItemEvent. The host's
// popup window shows this model; tests drive it directly.
#pragma once

#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

class HevKrUIContextMenuImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUIContextMenuImpl, HevKrEventSubscriber)
    struct Item {
        int kind = 0;  // 40 radio choice, 41 command, 43 check
        int id = 0;
        HevKrString key;
        HevKrString messageTable;
        HevKrWString text;  // shown unchanged when the item has no key
        bool hasText = false;
        bool checked = false;
        bool enabled = true;
        bool separatorAfter = false;
    };

    explicit HevKrUIContextMenuImpl(const HevKrString& name) : m_name(name) {}

    virtual void AddCheckedItem(const HevKrString& key, const HevKrString& messageTable, int id);
    virtual void AddCommandItem(const HevKrString& key, const HevKrString& messageTable, int id);
    virtual void AddRadioItem(const HevKrString& key, const HevKrString& messageTable, int id);
    virtual void AddRadioTextItem(const HevKrWString& text, int id);
    // A separator after the last item; nothing without items.
    virtual void MarkSeparator();
    // On the first item with the id, radio and check items only.
    virtual void SetItemChecked(int id, bool checked);
    virtual void SetItemEnabled(int id, bool enabled);
    // The user chose the item: publishes its id when the item is one of
    // the three kinds; an id the menu lacks is refused (false).
    virtual bool ChooseItem(int id);
    // Before the menu is shown; false (and nothing published) without items.
    virtual bool Activate();

    const HevKrString& GetName() const { return m_name; }
    const std::vector<Item>& GetItems() const { return m_items; }
    const Item* FindItem(int id) const;

private:
    void Append(int kind, const HevKrString& key, const HevKrString& table, int id);
    Item* FindItemById(int id);

    HevKrString m_name;
    std::vector<Item> m_items;
};
