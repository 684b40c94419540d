/*
 * Keeps the display lists in one vector and turns their contents into the visibility of host
 * objects and layers. Most editing calls change the lists alone; ApplyVisibleLists and
 * ApplyListVisibility then carry that state to the document, and ShowOnlyList does both in one
 * call. Lookups by id go through m_byId, an index over m_lists that is invalidated when lists are
 * removed. Document and feature-manager events come in through the subscriptions made by the
 * constructor: a change of objects is passed to the lists as modification records, and a document
 * close empties the manager.
 */
#include "model/features/HevKrDisplayListManager.h"

#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrIdentifiedItems.h"
#include "model/features/HevKrLayer.h"
#include "model/features/HevKrPartDocument.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace {

// The runtime serial numbers of the objects the lists hold, compared as
// ContainsObject compares them; one pass over the lists instead of one scan
// of every list per document object.
std::unordered_set<int> SerialsOfLists(const std::vector<const HevKrDisplayList*>& lists) {
    // An object held by several lists enters the set once, so lists holding {10, 11} and {11, 12}
    // give {10, 11, 12}. With no lists the set is empty, which ApplyVisibleLists takes as nothing
    // to show.
    std::unordered_set<int> serials;
    for (const HevKrDisplayList* list : lists) {
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : list->GetStoredOperator().GetVisibleObjects()) {
            // A null reference has no serial number to give and is passed over.
            if (info) serials.insert(info->GetRuntimeSerialNumber());
        }
    }
    return serials;
}

// Hides the object by its own attribute as well: an object on a hidden layer
// counts as hidden already, and would otherwise come back when its layer is
// shown again although no visible list holds it.
void HideObject(HevKrFeatureInfo& object) {
    object.SetVisible(false);
    object.SetAttributeVisible(false);
}

// The list becomes the only active one; an activated list is shown as well.
bool ActivateOnly(const HevKrDisplayListManager::ListVector& lists, const HevKrRefPtr<HevKrDisplayList>& list) {
    return HevKrActivateOnlyItem(lists, list, [](HevKrDisplayList& activated) { activated.SetVisible(true); });
}

}  // namespace

HevKrDisplayListManager& HevKrDisplayListManager::GetInstance() {
    // The instance is built by the first call, and its constructor subscribes, so this manager
    // receives no events before somebody has asked for it.
    static HevKrDisplayListManager instance;
    return instance;
}

HevKrDisplayListManager::HevKrDisplayListManager() { SubscribeToDocumentEvents(); }

HevKrDisplayListManager::~HevKrDisplayListManager() = default;

void HevKrDisplayListManager::SubscribeToDocumentEvents() {
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    Subscribe(&watcher, HevKrCloseDocumentEvent(), &HevKrDisplayListManager::OnCloseDocument, 0);
    Subscribe(&watcher, HevKrChangeObjectsEvent(), &HevKrDisplayListManager::OnChangeObjects, 0);
    // Automatic updates share the handler of the change-objects events, so they too are dropped by
    // its test of the event code.
    Subscribe(&HevKrFeatureManager::Instance(), HevKrAutomaticUpdateEvent(), &HevKrDisplayListManager::OnChangeObjects,
              0);
}

void HevKrDisplayListManager::OnCloseDocument(HevKrCloseDocumentEvent&, HevKrEventSender&, int) {
    // Both steps belong together: restarting the counter while old lists stayed in the vector
    // could hand out ids that are still in use.
    HevKrDisplayList::ResetIdCounter();
    ClearLists();
}

void HevKrDisplayListManager::OnChangeObjects(HevKrChangeObjectsEvent& event, HevKrEventSender&, int) {
    if (event.GetCode() != HevKrDocEvChangeObjects) {
        return;
    }
    // A copy: a list's handling may lead to further events.
    const HevKrModificationList records = event.GetObjects();
    ApplyModificationsToLists(records);
}

// ---------------------------------------------------------------- lists

int HevKrDisplayListManager::SmallestFreeId() const { return m_byId.SmallestFreeId(m_lists); }

HevKrRefPtr<HevKrDisplayList> HevKrDisplayListManager::CreateEmptyList() {
    auto list = HevKrMakeRef<HevKrDisplayList>();
    if (list->GetId() == 0) {
        // The free id is looked for while the new list is still outside m_lists, so its own 0
        // takes no part in the search.
        list->SetId(SmallestFreeId());
    }
    m_lists.push_back(list);
    return list;
}

int HevKrDisplayListManager::NewList(const HevKrWString& baseName) {
    // The name is settled before the list joins m_lists, so the list can't collide with itself.
    // With "View.1" and "View.3" present, the base name "View" gives "View.2".
    const HevKrWString name = MakeUniqueName(baseName);
    auto list = HevKrMakeRef<HevKrDisplayList>();
    if (list->GetId() == 0) {
        list->SetId(SmallestFreeId());
    }
    list->SetListName(name);
    // The list records what the document shows at this moment, which is why creating it needs no
    // apply step afterwards.
    list->CaptureDocumentState();
    list->SetVisible(true);
    m_lists.push_back(list);
    // This comes after the push_back because the helper works on the lists it is handed, and the
    // new one has to be among them.
    ActivateOnly(m_lists, list);
    return list->GetId();
}

bool HevKrDisplayListManager::DeleteList(int id) {
    // The index is dropped before the vector changes, so that a later FindList can't be answered
    // from an entry for the erased list. It is dropped even when no list has the id.
    m_byId.Invalidate();
    return HevKrEraseItemById(m_lists, id);
}

HevKrRefPtr<HevKrDisplayList> HevKrDisplayListManager::FindList(int id) const { return m_byId.Find(m_lists, id); }

HevKrRefPtr<HevKrDisplayList> HevKrDisplayListManager::FindListByName(const HevKrWString& name) const {
    return HevKrFindItemByName(m_lists, name, &HevKrDisplayList::GetListName);
}

HevKrWString HevKrDisplayListManager::MakeUniqueName(const HevKrWString& baseName) const {
    return HevKrUniqueItemName(m_lists, baseName, &HevKrDisplayList::GetListName);
}

void HevKrDisplayListManager::GetListInfos(std::vector<HevKrDisplayListInfo>& out) const {
    for (const HevKrRefPtr<HevKrDisplayList>& list : m_lists) {
        HevKrDisplayListInfo info;
        info.id = list->GetId();
        info.name = list->GetListName();
        info.visible = list->IsVisible();
        info.active = list->IsActive();
        out.push_back(info);
    }
}

int HevKrDisplayListManager::GetActiveIndex() const { return HevKrActiveItemIndex(m_lists); }

bool HevKrDisplayListManager::IsListActive(int id) const {
    HevKrRefPtr<HevKrDisplayList> list = FindList(id);
    return list && list->IsActive();
}

void HevKrDisplayListManager::GetVisibleLists(ListVector& out) const {
    out.clear();
    for (const HevKrRefPtr<HevKrDisplayList>& list : m_lists) {
        if (list->IsVisible()) {
            out.push_back(list);
        }
    }
}

bool HevKrDisplayListManager::RenameList(int id, const HevKrWString& name) {
    HevKrRefPtr<HevKrDisplayList> list = FindList(id);
    if (!list) {
        return false;
    }
    list->SetListName(name);
    return true;
}

bool HevKrDisplayListManager::GetListCamera(int id, HevKrViewCamera& camera) const {
    HevKrRefPtr<HevKrDisplayList> list = FindList(id);
    return list && list->GetCamera(camera);
}

void HevKrDisplayListManager::SetListCamera(int id, const HevKrViewCamera& camera) {
    // An unknown id is ignored silently here; unlike RenameList or SetListVisible, this call gives
    // the caller no answer to test.
    if (HevKrRefPtr<HevKrDisplayList> list = FindList(id)) {
        list->SetCamera(camera);
    }
}

bool HevKrDisplayListManager::SetListVisible(int id, bool visible) {
    HevKrRefPtr<HevKrDisplayList> list = FindList(id);
    if (!list) {
        return false;
    }
    // Only the flag of the list changes. To make the document follow, the caller goes on to
    // ApplyListVisibility with the same id, which reads this flag to decide between showing and
    // hiding.
    list->SetVisible(visible);
    return true;
}

bool HevKrDisplayListManager::SetActiveList(int id) {
    // An unknown id changes nothing: it must not leave every list inactive.
    HevKrRefPtr<HevKrDisplayList> target = FindList(id);
    if (!target) {
        return false;
    }
    return ActivateOnly(m_lists, target);
}

bool HevKrDisplayListManager::ShowOnlyList(int id) {
    // An unknown id changes nothing: otherwise every list would be switched
    // off and every object of the document hidden.
    HevKrRefPtr<HevKrDisplayList> target = FindList(id);
    if (!target) {
        return false;
    }
    bool changed = false;
    for (const HevKrRefPtr<HevKrDisplayList>& list : m_lists) {
        // The comparison is by object and not by id. If two lists both carry id 3, the first one
        // is the target and the second is switched off like the rest.
        const bool visible = list == target;
        if (list->IsVisible() != visible) {
            list->SetVisible(visible);
            changed = true;
        }
    }
    if (changed) {
        // One visible list is left at this point, so the layer branch of ApplyVisibleLists is
        // taken and the layers follow the list as well.
        ApplyVisibleLists(true);
    }
    return changed;
}

bool HevKrDisplayListManager::AddObjectsToList(int id, const InfoList& objects) {
    HevKrRefPtr<HevKrDisplayList> list = FindList(id);
    if (!list) {
        return false;
    }
    bool added = false;
    for (const HevKrRefPtr<HevKrFeatureInfo>& object : objects) {
        // The test runs again for each object, after the earlier ones were added, so a reference
        // that occurs twice in the input is added once. If the list already holds all of them the
        // answer is false, the same as for an unknown id.
        if (object && !list->ContainsObject(*object)) {
            list->AddVisibleObject(*object, false);
            added = true;
        }
    }
    return added;
}

bool HevKrDisplayListManager::MoveObjectsToList(int id, const InfoList& objects) {
    // An unknown id changes nothing: the objects would otherwise leave every
    // visible list without landing anywhere.
    HevKrRefPtr<HevKrDisplayList> target = FindList(id);
    if (!target) {
        return false;
    }
    bool changed = false;
    // Take an object in visible list B and hidden list C that is moved to A: it is added to A,
    // taken out of B and stays in C. The target gets the objects even if it is hidden itself.
    for (const HevKrRefPtr<HevKrDisplayList>& list : m_lists) {
        for (const HevKrRefPtr<HevKrFeatureInfo>& object : objects) {
            if (!object) {
                continue;
            }
            if (list == target) {
                if (!list->ContainsObject(*object)) {
                    list->AddVisibleObject(*object, false);
                    changed = true;
                }
            } else if (list->IsVisible() && list->ContainsObject(*object)) {
                // The removal stands on the left of the "or" on purpose: with the operands
                // swapped, a true "changed" would short-circuit and the object would stay in the
                // list.
                changed = list->RemoveVisibleObject(*object) || changed;
            }
        }
    }
    return changed;
}

bool HevKrDisplayListManager::ListContainsObject(int id, const HevKrFeatureInfo& object) const {
    HevKrRefPtr<HevKrDisplayList> list = FindList(id);
    return list && list->ContainsObject(object);
}

bool HevKrDisplayListManager::IsInVisibleList(const HevKrFeatureInfo& object) const {
    return std::any_of(m_lists.begin(), m_lists.end(), [&object](const HevKrRefPtr<HevKrDisplayList>& list) {
        return list->IsVisible() && list->ContainsObject(object);
    });
}

bool HevKrDisplayListManager::InOtherList(const HevKrDisplayList* list, const HevKrFeatureInfo& object,
                                          bool visibleOnly) const {
    return std::any_of(m_lists.begin(), m_lists.end(), [&](const HevKrRefPtr<HevKrDisplayList>& other) {
        // The list to leave out is recognised by its address, so another list with the same id
        // still counts as an other list. A null list leaves none out.
        return other.Get() != list && (!visibleOnly || other->IsVisible()) && other->ContainsObject(object);
    });
}

bool HevKrDisplayListManager::IsOnlyInList(int id, const HevKrFeatureInfo& object, bool visibleOnly) const {
    HevKrRefPtr<HevKrDisplayList> list = FindList(id);
    // For an object held by list 1 and by hidden list 2, the answer for list 1 is true with
    // visibleOnly and false without it.
    return list && list->ContainsObject(object) && !InOtherList(list.Get(), object, visibleOnly);
}

bool HevKrDisplayListManager::IsLayerInVisibleList(int layerIndex) const {
    return std::any_of(m_lists.begin(), m_lists.end(), [layerIndex](const HevKrRefPtr<HevKrDisplayList>& list) {
        return list->IsVisible() && list->IsLayerVisible(layerIndex);
    });
}

// ---------------------------------------------------------------- applying

void HevKrDisplayListManager::ApplyVisibleLists(bool withLayers) {
    ListVector visibleLists;
    GetVisibleLists(visibleLists);
    // With no visible list, or with several, the layers keep their state and only the objects are
    // brought into line below.
    if (withLayers && visibleLists.size() == 1) {
        const HevKrDisplayList& shown = *visibleLists.front();
        HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
        {
            // The active layer first, so that a layer that is to be hidden
            // is no longer the current one.
            HevKrLayerIterator iterator(document.Get());
            const int active = shown.GetActiveLayer();
            for (HevKrRefPtr<HevKrLayer> layer = iterator.First(); layer; layer = iterator.Next()) {
                if (layer->GetIndex() == active) {
                    layer->SetVisible(true);
                    layer->MakeCurrent();
                    // The search ends at the first layer with the wanted index. If the document
                    // has no such layer, the current layer stays as it is.
                    break;
                }
            }
        }
        // A second iterator starts the walk again from the first layer, since the search above may
        // have stopped half-way.
        HevKrLayerIterator iterator(document.Get());
        for (HevKrRefPtr<HevKrLayer> layer = iterator.First(); layer; layer = iterator.Next()) {
            const bool visible = shown.IsLayerVisible(layer->GetIndex());
            if (layer->IsVisible() != visible) {
                layer->SetVisible(visible);
            }
        }
    }
    // These are borrowed pointers; visibleLists holds the references that keep the lists alive
    // until the function ends.
    std::vector<const HevKrDisplayList*> shownLists;
    for (const HevKrRefPtr<HevKrDisplayList>& list : visibleLists) shownLists.push_back(list.Get());
    const std::unordered_set<int> shownObjects = SerialsOfLists(shownLists);
    for (const HevKrRefPtr<HevKrFeatureInfo>& object : HevKrCollectDocumentObjects(false)) {
        // When no list is visible the set is empty, so this test fails for each object and the
        // whole document is hidden.
        const bool visible = shownObjects.count(object->GetRuntimeSerialNumber()) != 0;
        if (visible) {
            object->SetVisible(true);
        } else {
            HideObject(*object);
        }
    }
}

void HevKrDisplayListManager::ApplyListVisibility(int id) {
    HevKrRefPtr<HevKrDisplayList> list = FindList(id);
    if (!list) {
        return;
    }
    // The direction comes from the flag of the list, so the flag has to be set before this call.
    const bool shown = list->IsVisible();
    if (shown) {
        HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
        HevKrLayerIterator iterator(document.Get());
        for (HevKrRefPtr<HevKrLayer> layer = iterator.First(); layer; layer = iterator.Next()) {
            // Layers are only ever switched on here. Another visible list may depend on a layer
            // this list does not name, so such a layer is left alone.
            if (!layer->IsVisible() && list->IsLayerVisible(layer->GetIndex())) {
                layer->SetVisible(true);
            }
        }
    }
    // This set limits the walk below: an object the list does not hold keeps its visibility,
    // whatever the other lists say.
    const std::unordered_set<int> ownObjects = SerialsOfLists({list.Get()});
    std::vector<const HevKrDisplayList*> otherShown;
    for (const HevKrRefPtr<HevKrDisplayList>& other : m_lists) {
        if (other.Get() != list.Get() && other->IsVisible()) otherShown.push_back(other.Get());
    }
    // The other lists matter only when hiding, so a shown list skips that pass. Suppose list 1
    // holds {10, 11} and visible list 2 holds {11}: switching list 1 off hides 10, while 11 stays
    // because it is found in this set.
    const std::unordered_set<int> otherObjects = shown ? std::unordered_set<int>() : SerialsOfLists(otherShown);
    for (const HevKrRefPtr<HevKrFeatureInfo>& object : HevKrCollectDocumentObjects(false)) {
        const int serial = object->GetRuntimeSerialNumber();
        if (ownObjects.count(serial) == 0) {
            continue;
        }
        if (shown) {
            if (!object->IsVisible()) {
                object->SetVisible(true);
            }
        } else if (object->IsNotHidden() && otherObjects.count(serial) == 0) {
            HideObject(*object);
        }
    }
}

void HevKrDisplayListManager::ApplyModificationsToLists(const HevKrModificationList& records) {
    // A copy of the vector: a list may be released by a handler meanwhile.
    const ListVector lists = m_lists;
    for (const HevKrRefPtr<HevKrDisplayList>& list : lists) {
        list->ApplyModifications(records);
    }
}

void HevKrDisplayListManager::ClearLists() {
    // The index goes first, so that it does not outlast the lists it was built over.
    m_byId.Invalidate();
    m_lists.clear();
}
