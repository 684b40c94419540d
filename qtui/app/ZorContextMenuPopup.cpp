/*
 * Turns a context menu model into a QMenu and reports the user's choice back. The methods that add
 * items work out a label and end in Add(), which stores the item's index both in the action, for
 * Track() to read, and in m_actions, for the checked and enabled setters. Install() registers a
 * maker that creates a popup for the model it is handed.
 */
#include "qtui/app/ZorContextMenuPopup.h"

#include <QAction>
#include <QMenu>
#include <QPoint>

#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrMessageFile.h"

namespace {

QString FromWide(const HevKrWString& text) {
    return QString::fromUtf16(text.GetData(), static_cast<int>(text.GetLength()));
}

QString FromNarrow(const HevKrString& text) { return QString::fromUtf8(text.GetData()); }

}  // namespace

ZorContextMenuPopup::ZorContextMenuPopup(HevKrUIContextMenuImpl* model)
    : m_model(model), m_menu(std::make_unique<QMenu>()) {}

ZorContextMenuPopup::~ZorContextMenuPopup() = default;

// The menu owns the action; m_actions only points to it. A repeated index leaves both actions in
// the menu, but the lookup finds the later one.
QAction* ZorContextMenuPopup::Add(const QString& label, int index, bool checkable) {
    QAction* action = m_menu->addAction(label);
    action->setData(index);
    action->setCheckable(checkable);
    m_actions[index] = action;
    return action;
}

void ZorContextMenuPopup::AddKeyedItem(int kind, const HevKrString& key, const HevKrString& messageGroup,
                                       int index) {
    HevKrWString text;
    const QString label = LookupNlsText(messageGroup, key, text) ? FromWide(text) : FromNarrow(key);
    Add(label, index, kind == HevKrUIContextMenuImpl::kRadio || kind == HevKrUIContextMenuImpl::kToggle);
}

void ZorContextMenuPopup::AddTextItem(const HevKrWString& text, int index) {
    // Text items are radio items.
    Add(FromWide(text), index, true);
}

void ZorContextMenuPopup::AddCommandItem(const HevKrString& name, int /*value*/, int index) {
    const std::string path = name.GetData();
    const HevKrRefPtr<HevKrUiCommand> command = HevKrUiCommandList::GetInstance().FindCommand(path);
    const QString label =
        command && !command->GetCaption().empty() ? QString::fromStdString(command->GetCaption()) : FromNarrow(name);
    Add(label, index, false);
}

void ZorContextMenuPopup::AddSeparator() { m_menu->addSeparator(); }

QAction* ZorContextMenuPopup::GetAction(int index) const {
    const auto it = m_actions.find(index);
    return it == m_actions.end() ? nullptr : it->second;
}

// Command items are not checkable, so they show no check mark whatever is set here.
void ZorContextMenuPopup::SetItemChecked(int index, bool checked) {
    if (QAction* action = GetAction(index)) {
        action->setChecked(checked);
    }
}

void ZorContextMenuPopup::SetItemEnabled(int index, bool enabled) {
    if (QAction* action = GetAction(index)) {
        action->setEnabled(enabled);
    }
}

// QMenu::clear() deletes the actions it owns, so the map is emptied with it; GetAction() would
// otherwise return dangling pointers.
void ZorContextMenuPopup::Clear() {
    m_menu->clear();
    m_actions.clear();
}

int ZorContextMenuPopup::Track(int screenX, int screenY) {
    // exec() blocks until the menu closes and returns null when it is dismissed, which becomes -1.
    const QAction* chosen = m_menu->exec(QPoint(screenX, screenY));
    const int index = chosen != nullptr ? chosen->data().toInt() : -1;
    // The model may replace or close this popup while it handles the choice:
    // nothing of this object is touched after the call.
    HevKrUIContextMenuImpl* model = m_model;
    if (index >= 0 && model != nullptr) {
        // Holds a reference through the call, so the model outlives its own handler even if that
        // drops the last other one.
        const HevKrRefPtr<HevKrUIContextMenuImpl> keep(model);
        model->OnItemChosen(index);
    }
    return index;
}

void ZorContextMenuPopup::Install() {
    HevKrUIContextMenuImpl::SetPresenterMaker(
        [](const HevKrString&, HevKrUIContextMenuImpl* model) -> std::unique_ptr<HevKrUIContextMenuMFC> {
            return std::make_unique<ZorContextMenuPopup>(model);
        });
}

void ZorContextMenuPopup::Uninstall() { HevKrUIContextMenuImpl::SetPresenterMaker({}); }
