/*
 * Keeps a menu's items and mirrors them into a popup presenter that can be thrown away and
 * refilled from the list. Callers address items by id, the presenter by list position, and IndexOf
 * translates between the two. Show announces the menu, builds and fills a new presenter and runs
 * it; a choice comes back through OnItemChosen and leaves as an event. State changes are stored in
 * the item first, so a later fill repeats them.
 */
#include "interaction/tools/HevKrUIContextMenuImpl.h"

#include "framework/HevKrEventsCmd.h"

namespace {
// One maker serves all menus. As a local static it is constructed on first use, so it can be
// installed even during static initialisation.
HevKrUIContextMenuImpl::PresenterMaker& Maker() {
    static HevKrUIContextMenuImpl::PresenterMaker maker;
    return maker;
}
}  // namespace

void HevKrUIContextMenuImpl::SetPresenterMaker(PresenterMaker maker) { Maker() = std::move(maker); }

HevKrUIContextMenuImpl::~HevKrUIContextMenuImpl() {
    if (m_presenter) {
        m_presenter->Clear();
    }
}

std::unique_ptr<HevKrUIContextMenuPresenter> HevKrUIContextMenuImpl::MakePresenter() {
    if (!Maker()) {
        return nullptr;
    }
    return Maker()(m_context, this);
}

// Ids are not checked for duplicates. The new item is last in the list, which lets callers
// complete it through back().
void HevKrUIContextMenuImpl::Append(int kind, const HevKrString& key, const HevKrString& group, int id) {
    Item item;
    item.kind = kind;
    item.id = id;
    item.key = key;
    item.messageTable = group;
    m_items.push_back(item);
}

void HevKrUIContextMenuImpl::AddRadioItem(const HevKrString& key, const HevKrString& messageGroup, int id) {
    Append(kRadio, key, messageGroup, id);
}

void HevKrUIContextMenuImpl::AddRadioItemText(const HevKrWString& text, int id) {
    Append(kRadio, HevKrString(), HevKrString(), id);
    m_items.back().text = text;
    m_items.back().hasText = true;
}

void HevKrUIContextMenuImpl::AddPlainItem(const HevKrString& key, const HevKrString& messageGroup, int id) {
    Append(kPlain, key, messageGroup, id);
}

void HevKrUIContextMenuImpl::AddCommandItem(const HevKrString& commandName, int value, int id) {
    Append(kCommand, commandName, HevKrString(), id);
    m_items.back().value = value;
}

void HevKrUIContextMenuImpl::AddToggleItem(const HevKrString& key, const HevKrString& messageGroup, int id) {
    Append(kToggle, key, messageGroup, id);
}

void HevKrUIContextMenuImpl::SetSeparatorAfterLast() {
    if (!m_items.empty()) {
        // The mark belongs to the item, so the separator disappears with it when the item is
        // hidden.
        m_items.back().separatorAfter = true;
    }
}

int HevKrUIContextMenuImpl::IndexOf(int id) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer leads into the item vector, so adding an item can invalidate it.
const HevKrUIContextMenuImpl::Item* HevKrUIContextMenuImpl::FindItem(int id) const {
    const int index = IndexOf(id);
    return index < 0 ? nullptr : &m_items[static_cast<size_t>(index)];
}

void HevKrUIContextMenuImpl::SetChecked(int id, bool checked) {
    const int index = IndexOf(id);
    if (index < 0) {
        return;
    }
    Item& item = m_items[static_cast<size_t>(index)];
    if (item.kind != kRadio && item.kind != kToggle) {
        return;
    }
    item.checked = checked;
    // While shown from a handle the popup is rebuilt at the next Show.
    if (!m_fromHandle && m_presenter) {
        m_presenter->SetItemChecked(index, checked);
    }
}

void HevKrUIContextMenuImpl::SetEnabled(int id, bool enabled) {
    const int index = IndexOf(id);
    if (index < 0) {
        return;
    }
    m_items[static_cast<size_t>(index)].enabled = enabled;
    if (!m_fromHandle && m_presenter) {
        m_presenter->SetItemEnabled(index, enabled);
    }
}

// Counts list positions, not ids: with ids 10, 11, 12, 13, a first id of 11 and a count of 2 reach
// 11 and 12. A count past the end stops at the last item. The popup stays as it is until
// RebuildIfChanged or the next Show.
void HevKrUIContextMenuImpl::SetVisible(bool visible, int firstId, int count) {
    const int first = IndexOf(firstId);
    if (first < 0) {
        return;
    }
    for (size_t i = static_cast<size_t>(first); i < m_items.size() && count > 0; ++i, --count) {
        if (m_items[i].visible != visible) {
            m_items[i].visible = visible;
            m_visibilityChanged = true;
        }
    }
}

void HevKrUIContextMenuImpl::RebuildIfChanged() {
    if (!m_visibilityChanged) {
        return;
    }
    // The presenter has no call to hide an item, so a changed selection needs a new one. Without a
    // presenter there is nothing to redo, as Show fills from the current items.
    if (m_presenter) {
        m_presenter = MakePresenter();
        FillPresenter();
    }
    m_visibilityChanged = false;
}

void HevKrUIContextMenuImpl::FillPresenter() {
    if (!m_presenter) {
        return;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (!item.visible) {
            continue;
        }
        // The index counts hidden items too: with item 0 hidden, the first one added carries index
        // 1, and OnItemChosen can use it directly on the list.
        const int index = static_cast<int>(i);
        switch (item.kind) {
        case kRadio:
            if (item.hasText) {
                m_presenter->AddTextItem(item.text, index);
            } else {
                m_presenter->AddKeyedItem(item.kind, item.key, item.messageTable, index);
            }
            m_presenter->SetItemChecked(index, item.checked);
            break;
        case kPlain:
            m_presenter->AddKeyedItem(item.kind, item.key, item.messageTable, index);
            break;
        case kCommand:
            m_presenter->AddCommandItem(item.key, item.value, index);
            break;
        case kToggle:
            m_presenter->AddKeyedItem(item.kind, item.key, item.messageTable, index);
            m_presenter->SetItemChecked(index, item.checked);
            break;
        default:
            break;
        }
        // Check and enabled states are set by index, so they follow the call that adds the item.
        m_presenter->SetItemEnabled(index, item.enabled);
        if (item.separatorAfter) {
            m_presenter->AddSeparator();
        }
    }
}

int HevKrUIContextMenuImpl::Show(int screenX, int screenY, bool fromHandle) {
    // Keeps the model alive if an event handler or the running popup drops the last other
    // reference.
    const HevKrRefPtr<HevKrUIContextMenuImpl> keep(this);
    m_fromHandle = fromHandle;
    if (!m_items.empty()) {
        // Published before the popup is filled, so changes that handlers make to the items still
        // appear in it.
        Publish(HevKrUIContextActivateEvent(), 0);
    }
    if (m_presenter) {
        m_presenter->Clear();
    }
    m_presenter = MakePresenter();
    FillPresenter();
    if (!m_presenter) {
        return 0;
    }
    return m_presenter->Track(screenX, screenY);
}

void HevKrUIContextMenuImpl::ClosePresenter() {
    if (m_presenter) {
        m_presenter->Clear();
        m_presenter.reset();
    }
}

// The new presenter starts without items; FillPresenter has to follow before it can show them.
void HevKrUIContextMenuImpl::RenewPresenter() {
    if (m_presenter) {
        m_presenter = MakePresenter();
    }
}

void HevKrUIContextMenuImpl::OnItemChosen(int index) {
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        return;
    }
    const HevKrRefPtr<HevKrUIContextMenuImpl> keep(this);
    // A copy, because handlers of the event may change the list while the event is being
    // published.
    const Item item = m_items[static_cast<size_t>(index)];
    if (item.kind == kCommand) {
        HevKrUIContextCmdCreateEvent event(item.key, item.id);
        Publish(event, 0);
    } else {
        HevKrUIContextItemEvent event(item.id);
        Publish(event, 0);
    }
}

// Takes the same path as a pick in the popup. True means that the id was found, not that a handler
// acted on it.
bool HevKrUIContextMenuImpl::ChooseItem(int id) {
    const int index = IndexOf(id);
    if (index < 0) {
        return false;
    }
    OnItemChosen(index);
    return true;
}
