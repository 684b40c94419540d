// The display lists of the running plug-in, in creation order (or stream
// order after a document was read), and what they make the user see: host
// objects and layers are shown and hidden according to the lists that are
// switched on, one list is the active one that collects newly created
// objects, and every list follows objects that the host or a feature update
// replaces. The display-list command drives it; the data stream writes and
// reads its lists.
//
// Lists are addressed by id; where several lists carry the same id, the first
// is meant. Operations on an id that no list has change nothing and answer
// false, -1 or null. On every document close the lists go and the id counter
// restarts, so a newly opened document's lists start again at List id 1.
//
// One manager per process (GetInstance). User-interface thread only; the
// event handlers run while the document event watcher or the feature manager
// publishes.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrIdentifiedItems.h"

#include <vector>

// The summary row of a display list handed to dialogs.
struct HevKrDisplayListInfo {
    int id = 0;
    HevKrWString name;
    bool visible = false;
    bool active = false;
};

class HevKrDisplayListManager : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrDisplayListManager, HevKrEventSubscriber)

    using ListVector = std::vector<HevKrRefPtr<HevKrDisplayList>>;
    using InfoList = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;

    static HevKrDisplayListManager& GetInstance();

    // Subscribes to the document events (see SubscribeToDocumentEvents).
    HevKrDisplayListManager();
    ~HevKrDisplayListManager() override;
    HevKrDisplayListManager(const HevKrDisplayListManager&) = delete;
    HevKrDisplayListManager& operator=(const HevKrDisplayListManager&) = delete;

    // Appends a list with default parameters (for the stream reader, which
    // then restores its id and fills its parameters).
    HevKrRefPtr<HevKrDisplayList> CreateEmptyList();
    // A new visible list named MakeUniqueName(baseName) holding the current
    // document's visible layers, current layer and visible objects, made the
    // only active one; its id. Nothing is applied to the document.
    int NewList(const HevKrWString& baseName);
    // Removes the list, keeping the order of the others; objects and layers
    // are not touched.
    bool DeleteList(int id);
    HevKrRefPtr<HevKrDisplayList> FindList(int id) const;
    // The first list whose name equals the name exactly.
    HevKrRefPtr<HevKrDisplayList> FindListByName(const HevKrWString& name) const;
    // baseName + ".n" for the smallest n >= 1 that no list is named; never
    // the base name itself.
    HevKrWString MakeUniqueName(const HevKrWString& baseName) const;
    ListVector GetLists() const { return m_lists; }
    // Appends one row per list in order.
    void GetListInfos(std::vector<HevKrDisplayListInfo>& out) const;
    int GetListCount() const { return static_cast<int>(m_lists.size()); }
    // The position of the first active list; -1 when none.
    int GetActiveIndex() const;
    bool IsListActive(int id) const;
    // Empties the vector and fills it with the visible lists.
    void GetVisibleLists(ListVector& out) const;
    // No uniqueness check.
    bool RenameList(int id, const HevKrWString& name);
    // False when the list is not found or has no camera stored.
    bool GetListCamera(int id, HevKrViewCamera& camera) const;
    void SetListCamera(int id, const HevKrViewCamera& camera);
    // Sets "Visible" only; nothing is applied.
    bool SetListVisible(int id, bool visible);
    // Makes the list the only active one (and visible); true when it was not
    // active. An unknown id changes nothing. Nothing is applied.
    bool SetActiveList(int id);
    // Makes the list the only visible one and, when that changed anything,
    // applies the visible lists with their layers. False, with nothing
    // changed, for an unknown id or when the list was the only visible one.
    bool ShowOnlyList(int id);
    // Adds every reference the list does not hold yet; true when one was
    // added.
    bool AddObjectsToList(int id, const InfoList& objects);
    // Adds the objects to the list and takes them out of the other visible
    // lists (hidden lists keep theirs); true when anything changed. An
    // unknown id changes nothing.
    bool MoveObjectsToList(int id, const InfoList& objects);
    bool ListContainsObject(int id, const HevKrFeatureInfo& object) const;
    // Some visible list contains the object.
    bool IsInVisibleList(const HevKrFeatureInfo& object) const;
    // The list contains the object and no other list does (with visibleOnly:
    // no other visible list).
    bool IsOnlyInList(int id, const HevKrFeatureInfo& object, bool visibleOnly) const;
    bool IsLayerInVisibleList(int layerIndex) const;
    // With withLayers and exactly one visible list, its layers become the
    // visible ones and its active layer the current one. Then every object of
    // the document (hidden and locked ones included) is shown exactly when a
    // visible list contains it.
    void ApplyVisibleLists(bool withLayers);
    // After a list was switched on or off: a shown list shows its hidden
    // layers and objects; a hidden list hides its objects that no other
    // visible list contains. Layers are never hidden here.
    void ApplyListVisibility(int id);
    void ApplyModificationsToLists(const HevKrModificationList& records);
    void ClearLists();

    // Subscribes to the close-document and change-objects events of the
    // document event watcher and the automatic-update events of the feature
    // manager; made again after the watcher dropped its subscribers.
    void SubscribeToDocumentEvents();
    // Restarts the id counter and releases all lists.
    void OnCloseDocument(HevKrCloseDocumentEvent& event, HevKrEventSender& sender, int code);
    // Change-objects events (code 6) only: every list applies the records.
    void OnChangeObjects(HevKrChangeObjectsEvent& event, HevKrEventSender& sender, int code);

private:
    int SmallestFreeId() const;
    bool InOtherList(const HevKrDisplayList* list, const HevKrFeatureInfo& object, bool visibleOnly) const;

    ListVector m_lists;
    HevKrItemIdIndex<HevKrDisplayList> m_byId;
};
