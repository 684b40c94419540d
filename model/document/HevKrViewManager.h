// The saved views of the running plug-in, in creation order (or stream order
// after a document was read). The named-views command creates, stores,
// renames, activates and deletes views through it and reads and writes the
// host viewport itself; the data stream writes and reads the views. Views are
// addressed by id; where several views carry the same id, the first is meant.
// Operations on an id that no view has do nothing and answer false, -1 or
// null. On every document close the views go and the id counter restarts.
//
// One manager per process (GetInstance). User-interface thread only.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrIdentifiedItems.h"
#include "model/document/HevKrView.h"

#include <vector>

// The summary row of a view handed to dialogs.
struct HevKrViewInfo {
    int id = 0;
    HevKrWString name;
    bool active = false;
};

class HevKrViewManager : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrViewManager, HevKrEventSubscriber)

    using ViewList = std::vector<HevKrRefPtr<HevKrView>>;

    static HevKrViewManager& GetInstance();

    // Subscribes to the document event watcher (see SubscribeToDocumentEvents).
    HevKrViewManager();
    ~HevKrViewManager() override;
    HevKrViewManager(const HevKrViewManager&) = delete;
    HevKrViewManager& operator=(const HevKrViewManager&) = delete;

    // Appends a view with default parameters (for the stream reader, which
    // then restores its id and fills its parameters).
    HevKrRefPtr<HevKrView> CreateEmptyView();
    // A new view named MakeUniqueName(baseName), made the only active one;
    // its id. The camera is stored afterwards with SetViewCamera.
    int NewView(const HevKrWString& baseName);
    // Removes the view, keeping the order of the others.
    bool DeleteView(int id);
    HevKrRefPtr<HevKrView> FindView(int id) const;
    // The first view whose name equals the name exactly.
    HevKrRefPtr<HevKrView> FindViewByName(const HevKrWString& name) const;
    // baseName + ".n" for the smallest n >= 1 that no view is named; never
    // the base name itself.
    HevKrWString MakeUniqueName(const HevKrWString& baseName) const;
    ViewList GetViews() const { return m_views; }
    // Appends one row per view in order.
    void GetViewInfos(std::vector<HevKrViewInfo>& out) const;
    int GetViewCount() const { return static_cast<int>(m_views.size()); }
    // The position of the first active view; -1 when none.
    int GetActiveIndex() const;
    bool IsViewActive(int id) const;
    // No uniqueness check.
    bool RenameView(int id, const HevKrWString& name);
    // False when the view is not found or has no camera stored.
    bool GetViewCamera(int id, HevKrViewCamera& camera) const;
    void SetViewCamera(int id, const HevKrViewCamera& camera);
    // Makes the view the only active one; true when it was not active. An
    // unknown id changes nothing (false). No viewport is touched.
    bool SetActiveView(int id);
    void ClearViews();

    // Subscribes to the close-document event of the document event watcher;
    // made again after the watcher dropped its subscribers.
    void SubscribeToDocumentEvents();
    // Restarts the id counter and releases all views.
    void OnCloseDocument(HevKrCloseDocumentEvent& event, HevKrEventSender& sender, int code);

private:
    int SmallestFreeId() const;

    ViewList m_views;
    HevKrItemIdIndex<HevKrView> m_byId;
};
