/*
 * Keeps one cloned element per element of a parameter array and hands parameter changes on to the
 * clones. Events of the bound array and calls routed down by a list end in Distribute, which pairs
 * element i with m_items[i], clones the prototype where an item is lacking and lets Notify pick
 * the handler. Removals go through OnArrayModify, which also renumbers the items that follow. An
 * item's position in m_items, its name and its owner index must agree, since the parent list sorts
 * by name and lookups use the index.
 */
#include "interaction/tools/HevKrUIArray.h"

#include <cstdio>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "model/parameters/HevKrParArray.h"

HevKrUIArray::HevKrUIArray(HevKrUIBase* prototype, HevKrUIList* parent, const HevKrWString& arrayParameterName)
    : HevKrUIBase(parent, prototype != nullptr ? prototype->GetName() : HevKrString(),
                  prototype != nullptr ? prototype->GetKind() : 0),
      m_prototype(prototype),
      m_arrayParameterName(arrayParameterName) {}

// The parent list holds its own references to the items, so they are unlisted here; otherwise they
// would live on with a link to a dead array. ClearTreeLinks cuts that link also for items held
// elsewhere.
HevKrUIArray::~HevKrUIArray() {
    for (const auto& item : m_items) {
        if (item->GetParent() != nullptr) {
            item->GetParent()->RemoveChild(item.Get());
        }
        item->ClearTreeLinks();
    }
    if (m_prototype) {
        m_prototype->ClearTreeLinks();
    }
    DropParameter();
    RemoveAllListeners();
}

HevKrString HevKrUIArray::ItemName(int index) const {
    char digits[16];
    // Zero padding makes byte order equal index order up to 99999: in an array called Row, index 3
    // gives Row00003, which sorts before Row00012. The buffer takes any 32-bit int, at most 11
    // characters and the terminator.
    std::snprintf(digits, sizeof digits, "%05d", index);
    std::string name(GetName().GetData(), static_cast<size_t>(GetName().GetLength()));
    name += digits;
    return HevKrString(name.c_str());
}

HevKrUIBase* HevKrUIArray::GetItem(int index) const {
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    return m_items[static_cast<size_t>(index)].Get();
}

void HevKrUIArray::DropParameter() {
    if (m_arrayParameter) {
        Unsubscribe(m_arrayParameter.Get());
        m_arrayParameter.Reset();
    }
    SetParameter(nullptr);
}

void HevKrUIArray::Connect(HevKrParBase* group) {
    // Dropping first keeps a second Connect from subscribing twice, and leaves the array unbound
    // when a lookup below fails.
    DropParameter();
    auto* list = dynamic_cast<HevKrParList*>(group);
    if (list == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    list->FindParameter(m_arrayParameterName, found, -1);
    auto* array = dynamic_cast<HevKrParArray*>(found.Get());
    if (array == nullptr) {
        // Nothing of that name: the array stays unbound and hears nothing.
        return;
    }
    m_arrayParameter = array;
    SetParameter(array);
    Subscribe(array, HevKrParModifyEvent(), &HevKrUIArray::OnModifyEvent, 0);
    Subscribe(array, HevKrParUIChangeVisible(), &HevKrUIArray::OnVisibleEvent, 0);
    Subscribe(array, HevKrParUIChangeEnable(), &HevKrUIArray::OnEnableEvent, 0);
    Subscribe(array, HevKrParUIChangeAttr(), &HevKrUIArray::OnAttrEvent, 0);
    Subscribe(array, HevKrParUIChangeDynAttr(), &HevKrUIArray::OnDynAttrEvent, 0);
    Subscribe(array, HevKrParUIChangeVariant(), &HevKrUIArray::OnVariantEvent, 0);
}

namespace {
// Null when the sender is no parameter; OnArrayModify, OnArrayVisible and Distribute ignore null.
HevKrParBase* SenderParameter(HevKrEventSender& sender) { return dynamic_cast<HevKrParBase*>(sender.Get()); }
}  // namespace

void HevKrUIArray::OnModifyEvent(HevKrParModifyEvent& event, HevKrEventSender& sender, int) {
    OnArrayModify(SenderParameter(sender), event);
}
void HevKrUIArray::OnVisibleEvent(HevKrEvent&, HevKrEventSender& sender, int) { OnArrayVisible(SenderParameter(sender)); }
void HevKrUIArray::OnEnableEvent(HevKrEvent&, HevKrEventSender& sender, int) {
    OnChangeEnable(SenderParameter(sender), false);
}
void HevKrUIArray::OnAttrEvent(HevKrEvent&, HevKrEventSender& sender, int) {
    OnChangeAttr(SenderParameter(sender), false);
}
void HevKrUIArray::OnDynAttrEvent(HevKrEvent&, HevKrEventSender& sender, int) {
    OnChangeDynAttr(SenderParameter(sender), false);
}
void HevKrUIArray::OnVariantEvent(HevKrEvent&, HevKrEventSender& sender, int) {
    OnChangeVariant(SenderParameter(sender), false);
}

void HevKrUIArray::Suppress(bool suppressed) {
    // The copy holds references, so an item's handler may add or remove items while the loop runs.
    // The other loops over a copy rely on the same.
    const auto items = m_items;
    for (const auto& item : items) {
        item->Suppress(suppressed);
    }
}

void HevKrUIArray::InitFromParameter() {
    const auto items = m_items;
    for (const auto& item : items) {
        item->InitFromParameter();
    }
}

void HevKrUIArray::ResetParameterId() {
    const auto items = m_items;
    for (const auto& item : items) {
        item->ResetParameterId();
    }
}

void HevKrUIArray::Disconnect() {
    const auto items = m_items;
    for (const auto& item : items) {
        item->Disconnect();
    }
    if (m_prototype) {
        m_prototype->Disconnect();
    }
    DropParameter();
    RemoveAllListeners();
}

// An array gives no copy of itself, so as the prototype of another array it makes AddItem return
// false.
void HevKrUIArray::Clone(HevKrRefPtr<HevKrUIBase>& out) const { out.Reset(); }

bool HevKrUIArray::AddItem(int elementIndex) {
    if (!m_prototype) {
        return false;
    }
    HevKrRefPtr<HevKrUIBase> item;
    m_prototype->Clone(item);
    if (!item) {
        return false;
    }
    // The name is set before SetParent because the list files a child under the name it has at
    // that moment, and the clone may still carry the prototype's.
    item->m_name = ItemName(elementIndex);
    item->SetParent(GetParent());
    m_items.push_back(item);
    item->SetOwnerArray(this, GetItemCount() - 1);
    // Comes last, once parent and owner index are set, because FindParameter on the item goes
    // through them.
    item->InitFromParameter();
    return true;
}

bool HevKrUIArray::IsOwnArray(const HevKrParBase* parameter) const {
    if (parameter == nullptr) {
        return false;
    }
    if (parameter == m_arrayParameter.Get()) {
        return true;
    }
    // The name test accepts the array while nothing is bound yet, and another array object of the
    // same name; an empty name matches nothing here.
    return m_arrayParameterName.GetLength() > 0 && dynamic_cast<const HevKrParArray*>(parameter) != nullptr &&
           parameter->GetName() == m_arrayParameterName;
}

void HevKrUIArray::Notify(HevKrUIBase* item, HevKrParBase* parameter, Notice notice) {
    switch (notice) {
        case Notice::Modify: item->OnParModify(parameter, false); break;
        case Notice::Visible: item->OnChangeVisible(parameter, false); break;
        case Notice::Enable: item->OnChangeEnable(parameter, false); break;
        case Notice::Attr: item->OnChangeAttr(parameter, false); break;
        case Notice::DynAttr: item->OnChangeDynAttr(parameter, false); break;
        case Notice::Variant: item->OnChangeVariant(parameter, false); break;
    }
}

void HevKrUIArray::Distribute(HevKrParBase* parameter, Notice notice) {
    if (parameter == nullptr) {
        return;
    }
    // An item's handler may release the last outside reference to this array; keep holds it until
    // the loop is done.
    const HevKrRefPtr<HevKrUIArray> keep(this);
    if (auto* array = dynamic_cast<HevKrParArray*>(parameter)) {
        if (!IsOwnArray(array)) {
            // The elements of another array are not this array's: copies of
            // the prototype bound to them would find none of their values
            // and show at the origin.
            return;
        }
        const HevKrRefPtr<HevKrParArray> keepArray(array);
        // With 4 elements and 2 items, elements 0 and 1 go to their items, while 2 and 3 get new
        // ones, which are initialised in AddItem and not through Notify. With fewer elements than
        // items the surplus items are left alone: removal comes through OnArrayModify.
        for (int i = 0; i < array->GetCount(); ++i) {
            HevKrRefPtr<HevKrParList> element;
            array->GetElement(i, element);
            if (i < GetItemCount()) {
                const HevKrRefPtr<HevKrUIBase> item = m_items[static_cast<size_t>(i)];
                Notify(item.Get(), element.Get(), notice);
            } else if (notice != Notice::DynAttr) {
                if (!AddItem(i)) {
                    return;  // no copy to be had: no item can come
                }
            } else {
                // A dynamic attribute change makes no items, and the elements after this one have
                // none either.
                break;
            }
        }
        return;
    }
    if (!parameter->IsInsideArray()) {
        const auto items = m_items;
        for (const auto& item : items) {
            Notify(item.Get(), parameter, notice);
        }
    }
}

void HevKrUIArray::OnParModify(HevKrParBase* parameter, bool) { Distribute(parameter, Notice::Modify); }
void HevKrUIArray::OnChangeVisible(HevKrParBase* parameter, bool) { Distribute(parameter, Notice::Visible); }
void HevKrUIArray::OnChangeEnable(HevKrParBase* parameter, bool) { Distribute(parameter, Notice::Enable); }
void HevKrUIArray::OnChangeAttr(HevKrParBase* parameter, bool) { Distribute(parameter, Notice::Attr); }
void HevKrUIArray::OnChangeDynAttr(HevKrParBase* parameter, bool) { Distribute(parameter, Notice::DynAttr); }
void HevKrUIArray::OnChangeVariant(HevKrParBase* parameter, bool) { Distribute(parameter, Notice::Variant); }

void HevKrUIArray::OnParModify(HevKrParBase* parameter) {
    // A false flag means changed values, so this ends in Distribute and removes nothing.
    const HevKrParModifyEvent event(false, -1);
    OnArrayModify(parameter, event);
}

void HevKrUIArray::OnArrayVisible(HevKrParBase* parameter) {
    if (parameter != nullptr) {
        OnChangeVisible(parameter, false);
    }
}

void HevKrUIArray::OnArrayModify(HevKrParBase* parameter, const HevKrParModifyEvent& event) {
    if (parameter == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUIArray> keep(this);
    if (!event.flag) {
        OnParModify(parameter, false);
        return;
    }
    if (!IsOwnArray(parameter)) {
        return;  // another array lost elements: the items stay
    }
    HevKrUIList* parent = GetParent();
    if (event.index < 0) {
        std::vector<HevKrRefPtr<HevKrUIBase>> items;
        // The swap empties m_items before any item is disconnected, so handlers see an array
        // without items, while the local vector keeps the items alive.
        items.swap(m_items);
        for (const auto& item : items) {
            if (parent != nullptr) {
                parent->RemoveChildNamed(item.Get());
            }
            item->Disconnect();
        }
        return;
    }
    if (event.index >= GetItemCount()) {
        // No such item: nothing to take away.
        return;
    }
    const int removedAt = event.index;
    const HevKrRefPtr<HevKrUIBase> removed = m_items[static_cast<size_t>(removedAt)];
    removed->Disconnect();
    if (parent != nullptr) {
        parent->RemoveChildNamed(removed.Get());
    }
    m_items.erase(m_items.begin() + removedAt);
    // Going upwards frees each name just in time: after removing 1 from items 0 to 3, item 2 takes
    // the name ending in 00001, then item 3 the one ending in 00002. Downwards, item 3 would meet
    // 00002 still listed and be refused.
    for (int i = removedAt; i < GetItemCount(); ++i) {
        const HevKrRefPtr<HevKrUIBase> item = m_items[static_cast<size_t>(i)];
        if (parent != nullptr) {
            // Unlisted while it still has its old name, by which the list finds it; SetParent then
            // files it under the new one.
            parent->RemoveChildNamed(item.Get());
        }
        item->m_name = ItemName(i);
        item->SetParent(parent);
        item->SetOwnerArray(this, i);
    }
}
