// The popup window of a context menu model in Qt: a QMenu holding one action
// per shown item, in the model's order, each action carrying the item's
// index in the model's whole list (hidden items keep theirs). Radio and
// toggle items are checkable; a chosen action reaches the model's
// OnItemChosen once the menu has closed.
#pragma once

#include <QPointer>

#include <map>
#include <memory>

#include "interaction/tools/HevKrUIContextMenuImpl.h"

class QAction;
class QMenu;

class ZorContextMenuPopup : public HevKrUIContextMenuMFC {
public:
    explicit ZorContextMenuPopup(HevKrUIContextMenuImpl* model);
    ~ZorContextMenuPopup() override;

    // The label of a keyed item: the key's text in the message group, the
    // key itself when the group has none.
    void AddKeyedItem(int kind, const HevKrString& key, const HevKrString& messageGroup, int index) override;
    void AddTextItem(const HevKrWString& text, int index) override;
    // The label of a command item: the caption of the UI command of that
    // name, else the name.
    void AddCommandItem(const HevKrString& name, int value, int index) override;
    void AddSeparator() override;
    // Unknown indices are ignored.
    void SetItemChecked(int index, bool checked) override;
    void SetItemEnabled(int index, bool enabled) override;
    void Clear() override;
    // Shows the menu at the screen position until it closes; answers the
    // chosen item's index, -1 when none was chosen.
    int Track(int screenX, int screenY) override;

    QMenu* GetMenu() const { return m_menu.get(); }
    // The action of an item index; null when the item is not shown.
    QAction* GetAction(int index) const;

    // Makes this the popup of every context menu model.
    static void Install();
    static void Uninstall();

private:
    QAction* Add(const QString& label, int index, bool checkable);

    HevKrUIContextMenuImpl* m_model;
    std::unique_ptr<QMenu> m_menu;
    std::map<int, QAction*> m_actions;
};
