/*
 * Keeps a list of shading entries with an index for the current one, and carries out calls on the
 * current shading through that entry. An entry has to be selected first: without one the calls for
 * the current entry change nothing. Building an entry for a feature also subscribes to document
 * events, and from then on changed objects are followed by rebinding, removing or copying the
 * materials in the current entry's list. Making the shading visible recomputes the mappings before
 * the materials are shown. The registry itself lives in one static cell, filled on first use and
 * emptied by DestroyInstance.
 */
#include "analysis/shading/HevKrGlobalShadingInfo.h"

#include "analysis/shading/HevKrShadingHost.h"
#include "framework/HevKrEventHubs.h"
#include "framework/HevKrEventsGeneral.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeature.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"

namespace {

// The one owner of the registry, shared by GetInstance and DestroyInstance. As a function-local
// static it is built on the first call, so it does not depend on the order in which other statics
// are initialised.
HevKrRefPtr<HevKrGlobalShadingInfo>& InstanceCell() {
    static HevKrRefPtr<HevKrGlobalShadingInfo> cell;
    return cell;
}

// An info without an implementation counts as absent, just like a null one. OnChangeObjects tells
// replaced, deleted and new objects apart by this test on the old and new side of a record.
bool Present(const HevKrRefPtr<HevKrFeatureInfo>& info) { return info && info->GetImplPtr() != nullptr; }

// Walks depth first, so members take the place of their container in the order given. For a
// container holding B and a hidden C, followed by D, the target receives B and D. Without host
// services nothing can be tested for hiding or expanded, and the object is added as it is.
void AppendVisible(HevKrShadingHostServices* services, const HevKrRefPtr<HevKrFeatureInfo>& info,
                   HevKrFeatureInput& target) {
    if (!info) {
        return;
    }
    if (services != nullptr) {
        // Tested before the members are fetched: a hidden container drops out with everything in
        // it, whatever the state of its members.
        if (services->IsHidden(info.Get())) {
            return;
        }
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> members;
        if (services->GetContainerMembers(info.Get(), members)) {
            for (const auto& member : members) {
                AppendVisible(services, member, target);
            }
            // The container itself is not added, so one without members contributes nothing.
            return;
        }
    }
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    // The access is given a new copy of the info, not the object held by the source input.
    item->SetFeatureInfo(HevKrMakeRef<HevKrFeatureInfo>(*info).Get());
    target.AddBRepAccess(item.Get());
}

}  // namespace

HevKrGlobalShadingInfo::HevKrGlobalShadingInfo() = default;
HevKrGlobalShadingInfo::~HevKrGlobalShadingInfo() = default;

// The returned reference does not keep the registry alive: after DestroyInstance it must be
// fetched again.
HevKrGlobalShadingInfo& HevKrGlobalShadingInfo::GetInstance() {
    HevKrRefPtr<HevKrGlobalShadingInfo>& cell = InstanceCell();
    if (!cell) {
        cell = HevKrMakeRef<HevKrGlobalShadingInfo>();
        // Done only when the registry is built, so repeated calls do not subscribe a second time.
        cell->Subscribe(HevKrModelEventHandler::Instance(), HevKrParUIInitWB(),
                        &HevKrGlobalShadingInfo::OnInitWorkbench, 0);
    }
    return *cell;
}

void HevKrGlobalShadingInfo::DestroyInstance() {
    HevKrRefPtr<HevKrGlobalShadingInfo>& cell = InstanceCell();
    if (cell) {
        // Both directions are cut before the cell lets go, because another holder of a reference
        // could keep the object alive beyond the reset.
        cell->UnsubscribeAll();
        cell->RemoveAllListeners();
        cell.Reset();
    }
}

// Null for the index -1 and for an index past the end; a slot inside the range may itself be
// empty. The pointer is not owning, so methods that call further into the entry wrap it in a
// reference first.
HevKrFeatureShadingInfo* HevKrGlobalShadingInfo::Current() const {
    if (m_current < 0 || m_current >= GetEntryCount()) {
        return nullptr;
    }
    return m_entries[m_current].Get();
}

HevKrRefPtr<HevKrFeatureShadingInfo> HevKrGlobalShadingInfo::GetEntryAt(int index) const {
    if (index < 0 || index >= GetEntryCount()) {
        return HevKrRefPtr<HevKrFeatureShadingInfo>();
    }
    return m_entries[index];
}

// The first non-empty entry is reused as it stands, and the feature is then not stored. Only when
// there is none does a new entry receive the feature and become current.
void HevKrGlobalShadingInfo::SelectOrCreateEntry(const HevKrRefPtr<HevKrFeature>& feature) {
    for (int i = 0; i < GetEntryCount(); ++i) {
        if (m_entries[i]) {
            m_current = i;
            return;
        }
    }
    auto entry = HevKrMakeRef<HevKrFeatureShadingInfo>();
    entry->SetFeature(feature);
    m_entries.push_back(entry);
    m_current = GetEntryCount() - 1;
    // Reached only for a newly built entry; reusing one leaves the subscriptions as they are.
    SubscribeToDocumentEvents();
}

// Prefers an entry already marked quick. The index moves along during the search, but without a
// match it ends on the entry appended below. No document events are subscribed here.
void HevKrGlobalShadingInfo::SelectQuickEntry() {
    for (int i = 0; i < GetEntryCount(); ++i) {
        if (!m_entries[i]) {
            continue;
        }
        m_current = i;
        if (m_entries[i]->IsQuick()) {
            return;
        }
    }
    auto entry = HevKrMakeRef<HevKrFeatureShadingInfo>();
    entry->MarkQuick();
    m_entries.push_back(entry);
    m_current = GetEntryCount() - 1;
}

void HevKrGlobalShadingInfo::ReleaseQuickEntry() {
    for (int i = 0; i < GetEntryCount(); ++i) {
        if (m_entries[i] && m_entries[i]->IsQuick()) {
            m_current = i;
            // The mark has to go before RemoveCurrentIfUnused runs, since that method keeps quick
            // entries. An entry that also has a feature survives the release and stays current.
            m_entries[i]->ClearQuick();
            break;
        }
    }
    RemoveCurrentIfUnused();
}

// An entry is in use while it has a feature or the quick mark; only when both are missing is it
// erased.
void HevKrGlobalShadingInfo::RemoveCurrentIfUnused() {
    HevKrFeatureShadingInfo* entry = Current();
    if (entry == nullptr || entry->GetFeatureRef() || entry->IsQuick()) {
        return;
    }
    m_entries.erase(m_entries.begin() + m_current);
    // Erasing shifts the later entries down: with A and B and current index 0, the index would now
    // name B. Nothing is current until the next selection.
    m_current = -1;
    UnsubscribeFromDocumentEvents();
}

void HevKrGlobalShadingInfo::SubscribeToDocumentEvents() {
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    Subscribe(&watcher, HevKrEndOpenDocumentEvent(), &HevKrGlobalShadingInfo::OnDocumentEvent, 0);
    Subscribe(&watcher, HevKrChangeObjectsEvent(), &HevKrGlobalShadingInfo::OnDocumentEvent, 0);
    Subscribe(&HevKrFeatureManager::Instance(), HevKrAutomaticUpdateEvent(), &HevKrGlobalShadingInfo::OnDocumentEvent,
              0);
    // Lets UnsubscribeFromDocumentEvents return early when nothing was subscribed, as when only a
    // quick entry existed.
    m_documentSubscribed = true;
}

// The subscription to the model event handler made in GetInstance is not touched.
void HevKrGlobalShadingInfo::UnsubscribeFromDocumentEvents() {
    if (!m_documentSubscribed) {
        return;
    }
    Unsubscribe(&HevKrDocumentEventWatcher::Instance());
    Unsubscribe(&HevKrFeatureManager::Instance());
    m_documentSubscribed = false;
}

// Overwrites the cell in either case, so it becomes null without a current entry.
void HevKrGlobalShadingInfo::GetCurrentEntry(HevKrRefPtr<HevKrFeatureShadingInfo>& cell) const {
    cell = Current();
}

void HevKrGlobalShadingInfo::SubscribeCurrentToDelete(HevKrEventSubscriber* publisher) {
    // The reference keeps the entry alive for the length of the call, even if the registry drops
    // it meanwhile.
    HevKrRefPtr<HevKrFeatureShadingInfo> entry(Current());
    if (entry) {
        entry->SubscribeToDelete(publisher);
    }
}

void HevKrGlobalShadingInfo::SubscribeCurrentToShowHide(HevKrEventSubscriber* publisher) {
    HevKrRefPtr<HevKrFeatureShadingInfo> entry(Current());
    if (entry) {
        entry->SubscribeToShowHide(publisher);
    }
}

// Without a current entry the cell keeps its former content, so callers that test the result pass
// in an empty cell, as UpdateAllMappings does.
void HevKrGlobalShadingInfo::GetCurrentMaterialList(HevKrRefPtr<HevKrSpecialMaterialList>& cell) const {
    HevKrRefPtr<HevKrFeatureShadingInfo> entry(Current());
    if (entry) {
        entry->GetMaterialList(cell);
    }
}

void HevKrGlobalShadingInfo::SetCurrentMaterialList(const HevKrRefPtr<HevKrSpecialMaterialList>& list) {
    HevKrRefPtr<HevKrFeatureShadingInfo> entry(Current());
    if (entry) {
        entry->SetMaterialList(list);
    }
}

void HevKrGlobalShadingInfo::SetCurrentShadingType(int type) {
    if (HevKrFeatureShadingInfo* entry = Current()) {
        entry->SetShadingType(type);
    }
}

int HevKrGlobalShadingInfo::GetCurrentShadingType() const {
    HevKrFeatureShadingInfo* entry = Current();
    // -1 stands for no current entry.
    return entry != nullptr ? entry->GetShadingType() : -1;
}

void HevKrGlobalShadingInfo::SetCurrentLocked(bool locked) {
    if (HevKrFeatureShadingInfo* entry = Current()) {
        entry->SetLocked(locked);
    }
}

void HevKrGlobalShadingInfo::SetCurrentIgnoreShowHide(bool ignore) {
    if (HevKrFeatureShadingInfo* entry = Current()) {
        entry->SetIgnoreShowHide(ignore);
    }
}

void HevKrGlobalShadingInfo::UnlockCurrent() {
    if (HevKrFeatureShadingInfo* entry = Current()) {
        entry->Unlock();
    }
}

void HevKrGlobalShadingInfo::DetachCurrentMaterials(bool, bool) {
    HevKrRefPtr<HevKrFeatureShadingInfo> entry(Current());
    if (entry) {
        entry->DetachMaterials();
    }
}

// The second argument is not read. VisibleChanged is published even if the state was already the
// same or no entry is current.
void HevKrGlobalShadingInfo::SetVisible(bool visible, bool) {
    // Stored before the event goes out, so that a listener asking IsVisible gets the new state.
    m_visible = visible;
    if (visible) {
        // Runs before ShowMaterials, so that the materials appear with coordinates computed for
        // the present state.
        UpdateAllMappings();
    }
    HevKrRefPtr<HevKrFeatureShadingInfo> entry(Current());
    if (entry) {
        entry->ShowMaterials(visible);
    }
    Publish(HevKrEventsGeneral::VisibleChanged(), 0);
}

void HevKrGlobalShadingInfo::ToggleVisible() { SetVisible(!m_visible, false); }

void HevKrGlobalShadingInfo::UpdateAllMappings() {
    HevKrRefPtr<HevKrSpecialMaterialList> list;
    GetCurrentMaterialList(list);
    if (!list) {
        return;
    }
    HevKrShadingHostServices* services = HevKrGetShadingHostServices();
    // A copy: the display may change the list while it maps.
    const auto materials = list->GetMaterials();
    for (const auto& material : materials) {
        if (!material) {
            continue;
        }
        material->Refresh();
        // Each material has its own progress object, destroyed at the end of its pass. It stays
        // null without services, and UpdateMappings is then handed a null pointer.
        std::unique_ptr<HevKrProgressCallbackInterface> progress;
        if (services != nullptr) {
            progress = services->CreateProgress();
        }
        if (progress) {
            // In the language of the message files.
            HevKrWString text;
            if (!GetNlsText("ZorProgress", "UpdateMapping", text)) text = HevKrWString(u"Update mapping");
            progress->SetLabel(ToUtf8StdString(text).c_str());
        }
        material->UpdateMappings(progress.get());
    }
}

void HevKrGlobalShadingInfo::OnDocumentEvent(HevKrEvent& event, HevKrEventSender&, int) {
    if (HevKrIsA<HevKrAutomaticUpdateEvent>(&event)) {
        return;  // the feature manager's result changes follow through the document's own changes
    }
    if (HevKrIsA<HevKrEndOpenDocumentEvent>(&event)) {
        // The detaching comes before the publication, so that a listener which shows a shading in
        // response does not have it detached again.
        DetachCurrentMaterials(false, false);
        Publish(DocumentOpenedEvent(), 0);
        return;
    }
    if (HevKrIsA<HevKrChangeObjectsEvent>(&event)) {
        OnChangeObjects(static_cast<const HevKrChangeObjectsEvent&>(event));
    }
}

// Each record is one of three cases: old and new present means replaced, only old means deleted,
// only new means created. Records that arrive while the shading is hidden are not applied.
void HevKrGlobalShadingInfo::OnChangeObjects(const HevKrChangeObjectsEvent& event) {
    if (!m_visible) {
        return;
    }
    HevKrRefPtr<HevKrFeatureShadingInfo> entry(Current());
    if (!entry) {
        return;
    }
    HevKrRefPtr<HevKrSpecialMaterialList> list;
    entry->GetMaterialList(list);
    if (!list) {
        return;
    }
    for (const HevKrModificationInfo& record : event.GetObjects()) {
        const bool oldValid = Present(record.GetOld());
        const bool newValid = Present(record.GetNew());
        if (oldValid && newValid) {
            for (const auto& material : list->GetMaterials()) {
                if (material && material->IsFor(record.GetOld())) {
                    // A material on every object of the document stays on
                    // all of them: bound to the new object alone, it would
                    // leave the other objects in the mode without a
                    // material and stand, stale, before the next shading.
                    material->Rebind(record.GetNew(), true, m_documentWide || material->AppliesToAllObjects());
                    // One record rebinds at most one material, the first that matches the old
                    // object.
                    break;
                }
            }
        } else if (oldValid) {
            // A deletion is acted on only when the list holds a single material, bound to just the
            // deleted object.
            if (list->GetCount() == 1) {
                HevKrRefPtr<HevKrSpecialMaterial> only = list->GetAt(0);
                if (only && !only->AppliesToAllObjects() && only->IsFor(record.GetOld())) {
                    // Detached while the list still holds it, then removed.
                    only->Detach(0);
                    list->RemoveAt(0);
                }
            }
        } else if (newValid) {
            HevKrRefPtr<HevKrSpecialMaterial> first = list->GetAt(0);
            if (first && first->AppliesToAllObjects()) {
                // Already the new object's material. A copy bound to the
                // new object alone would first switch the whole document
                // out of the mode.
                first->Rebind(record.GetNew(), true, true);
            } else if (first) {
                // The first material serves as the pattern: a new object gets a copy of it, bound
                // to that object and appended, while the first keeps its own binding.
                auto copy = HevKrMakeRef<HevKrSpecialMaterial>(*first);
                copy->Rebind(record.GetNew(), false, m_documentWide);
                list->Append(copy);
            }
        }
    }
}

// A null target ends the call at once, while a null source still empties the target.
void HevKrGlobalShadingInfo::CopyVisibleInput(const HevKrRefPtr<HevKrFeatureInput>& source,
                                              const HevKrRefPtr<HevKrFeatureInput>& target) {
    if (!target) {
        return;
    }
    // Taken before the target is emptied: the source may be the target.
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects;
    if (source) {
        for (const auto& item : source->GetItems()) {
            if (item && item->GetFeatureInfo() != nullptr) {
                objects.emplace_back(item->GetFeatureInfo());
            }
        }
    }
    // The objects collected above hold their own references, so emptying an input that is also the
    // source loses none of them.
    target->RemoveAllBRepAccesses();
    HevKrShadingHostServices* services = HevKrGetShadingHostServices();
    for (const auto& object : objects) {
        AppendVisible(services, object, *target);
    }
}

void HevKrGlobalShadingInfo::OnInitWorkbench(HevKrParUIInitWB&, HevKrEventSender&, int) {
    // The entries would be reconciled with the current view's document, but
    // the current view's document cell stays empty by design (the view
    // facade keeps no document of its own), and without a document there is
    // nothing to reconcile.
}
