#include "interaction/tools/HevKrUIContextMenuImpl.h"

#include "framework/HevKrEventsCmd.h"

void HevKrUIContextMenuImpl::Append(int kind, const HevKrString& key, const HevKrString& table, int id) {
    Item item;
    item.kind = kind;
    item.id = id;
    item.key = key;
    item.messageTable = table;
    m_items.push_back(item);
}

void HevKrUIContextMenuImpl::AddCheckedItem(const HevKrString& key, const HevKrString& messageTable, int id) {
    Append(43, key, messageTable, id);
}

void HevKrUIContextMenuImpl::AddCommandItem(const HevKrString& key, const HevKrString& messageTable, int id) {
    Append(41, key, messageTable, id);
}

void HevKrUIContextMenuImpl::AddRadioItem(const HevKrString& key, const HevKrString& messageTable, int id) {
    Append(40, key, messageTable, id);
}

void HevKrUIContextMenuImpl::AddRadioTextItem(const HevKrWString& text, int id) {
    Append(40, HevKrString(), HevKrString(), id);
    m_items.back().text = text;
    m_items.back().hasText = true;
}

void HevKrUIContextMenuImpl::MarkSeparator() {
    if (!m_items.empty()) {
        m_items.back().separatorAfter = true;
    }
}

HevKrUIContextMenuImpl::Item* HevKrUIContextMenuImpl::FindItemById(int id) {
    for (Item& item : m_items) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

const HevKrUIContextMenuImpl::Item* HevKrUIContextMenuImpl::FindItem(int id) const {
    return const_cast<HevKrUIContextMenuImpl*>(this)->FindItemById(id);
}

void HevKrUIContextMenuImpl::SetItemChecked(int id, bool checked) {
    Item* item = FindItemById(id);
    if (item != nullptr && (item->kind == 40 || item->kind == 43)) {
        item->checked = checked;
    }
}

void HevKrUIContextMenuImpl::SetItemEnabled(int id, bool enabled) {
    if (Item* item = FindItemById(id)) {
        item->enabled = enabled;
    }
}

bool HevKrUIContextMenuImpl::ChooseItem(int id) {
    const Item* item = FindItemById(id);
    if (item == nullptr || (item->kind != 40 && item->kind != 41 && item->kind != 43)) {
        return false;
    }
    const HevKrRefPtr<HevKrUIContextMenuImpl> keep(this);
    HevKrUIContextItemEvent event(id);
    Publish(event, 0);
    return true;
}

bool HevKrUIContextMenuImpl::Activate() {
    if (m_items.empty()) {
        return false;
    }
    Publish(HevKrUIContextActivateEvent(), 0);
    return true;
}
